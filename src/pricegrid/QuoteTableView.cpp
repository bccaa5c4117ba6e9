/*
 * Connects one quote grid to the controls that decide what it lists: the board strip at the
 * bottom, the left tab window with its column sets, the popup menus, layout panes and the group
 * remembered in the configuration file. A choice ends in the grid's group being set up and
 * initialised, the grid being sized and loaded, and a data request going out. m_strCurClass and
 * m_strCurGroup remember what is shown so that menus can tick it, and m_nLastTab remembers where
 * the strip returns when a popup is cancelled. The sort is held twice, in the grid for the arrow
 * and in its group for the request, and both must agree. Once a precious-metals board exists in a
 * layout pane, it takes over requests, incoming data, wheel and keys from the grid.
 */
#include "src/pricegrid/QuoteTableView.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/DlgBatOper.h"
#include "src/pricegrid/GridView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/PricegridResources.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/XInfoTip.h"
#include "src/stockdb/Stock.h"
#include "src/widgets/ScrollWnd.h"
#include "src/widgets/DuiSimpleTabWnd.h"
#include "src/widgets/TabWnd.h"
#include "src/shellhost/LayoutView.h"
#include "src/stockdb/UserDefMark.h"
#include "src/pricegrid/Lv2TradeToolMng.h"
#include "src/pricegrid/UserDefMarkDlg.h"

#include "outside/bcmenu/BCMenu.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/Spawn.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// First command id of the filled block menu. An id minus 100 is the position in m_arrBlockItems,
// so id 137 is entry 37; LoadBlockMenu and BlockChoice must use the same base.
constexpr UINT kBlockMenuFirst = 100;
// The ids start above 0 because TrackPopupMenu with TPM_RETURNCMD answers 0 for a cancelled menu,
// which must not look like the first group.
constexpr int kClassMenuFirst = 100;
// Entries per menu column: ShowClassMenu starts a new column at entries 16, 32, 48 and so on, so
// that a long class does not run off the screen.
constexpr int kClassMenuColumn = 16;
constexpr const char* kQuoteTableViewSection = "QuoteTableGROUP";
// Group type of the fallback board. LoadGroup and layout_load set it together with the system
// class and kAShareName when a stored entry cannot be used; the three values belong together.
constexpr DWORD kAShareGroupId = 8194;
constexpr const char* kAShareName = "沪深A股";
constexpr const char* kBrandClass = "Talmere指数";

// OnSelSystemGroup looks a board up by id, hands index to the group's MakeGroup, and copies cls
// and grp into m_strCurClass and m_strCurGroup. An empty cls marks a plain system board: SelectTab
// looks for an entry to tick in the boards popup just in that case, comparing the entry's text
// with grp.
struct SystemBoard {
    UINT id;
    short index;
    const char* cls;
    const char* grp;
};
// The boards the board tabs and their menu select, by command id.
constexpr SystemBoard kSystemBoards[] = {
    {appstate::kCmdMarketShanghaiA, 1, "", "上证Ａ股"},
    {appstate::kCmdMarketShanghaiB, 2, "", "上证Ｂ股"},
    {appstate::kCmdMarketShenzhenA, 3, "", "深证Ａ股"},
    {appstate::kCmdMarketShenzhenB, 4, "", "深证Ｂ股"},
    {appstate::kCmdMarketA, 8, "", "沪深Ａ股"},
    {appstate::kCmdMarketB, 9, "", "沪深Ｂ股"},
    {appstate::kCmdMarketFunds, 11, "", "沪深基金"},
    {appstate::kCmdMarketAllStocks, 0, "", "全部股票"},
    {appstate::kCmdMarketAllIndexes, 7, "", "所有指数"},
    {appstate::kCmdMarketSme, 12, "", "中小企业"},
    {appstate::kCmdMarketHShares, 14, "", "H股"},
    {appstate::kCmdMarketChiNext, 15, "", "创 业 板"},
    {appstate::kCmdMarketIndustryIndexes, 16, kBrandClass, "Talmere行业指数"},
    {appstate::kCmdMarketConceptIndexes, 17, kBrandClass, "概念指数"},
};

// The block menu's class popups in filling order: position in "Blockgroup", class, column.
struct BlockClass {
    // Counted from 0 among the popups under "Blockgroup". RegisterMenus creates them in the order
    // 指数, 风格, 概念, 地区, 行业, so moving a popup there means changing the positions here.
    int position;
    const char* cls;
    // Number of groups in one menu column before LoadBlockMenu breaks to the next; 概念 gets taller
    // columns than the rest.
    int column;
};
// The order of the rows also decides the order of the ids: the groups of 行业 take the first ones
// from 100, then come those of 地区, and 指数板块 takes the last.
constexpr BlockClass kBlockClasses[] = {
    {4, "行业", 16}, {3, "地区", 16}, {2, "概念", 26}, {1, "风格", 16}, {0, "指数板块", 16},
};
// The class of the tab that pops the block menu, and the class of the concept indices'
// constituents.
constexpr const char* kBlockTabClass = "板块";
constexpr const char* kConceptIndexClass = "概念指数";

// The left tab window's entries: key and text.
struct LeftTabEntry {
    // The key is also the entry's position in kLeftTabEntries: AddStartegyTemplate indexes the
    // array with kStrategyKey. A new entry must keep key and position equal.
    unsigned key;
    const char* text;
};
constexpr LeftTabEntry kLeftTabEntries[] = {
    {0, "沪深行情"}, {1, "行情报价"}, {2, "财务数据"},   {3, "资金流向"},
    {4, "DDE决策"},  {5, "决策"},     {6, "津贵所行情"},
};
// An entry key, not a type. The strategy tab is added apart from the typed tabs, behind the last
// of them.
constexpr unsigned kStrategyKey = 5;
constexpr unsigned kDdeKey = 4;
// A left tab type, not an entry key: EntryOfType turns type 5 into entry 6, while entry 5 is the
// strategy tab's text.
constexpr int kPreciousType = 5;

// The entry a left tab type shows; null for types without one.
const LeftTabEntry* EntryOfType(int type) {
    if (type == 0) return &kLeftTabEntries[g_UseGJSHQ ? 0 : 1];
    // Type 0 has two possible texts, at entries 0 and 1, so the other types sit one place further
    // on: type 3 shows entry 4, "DDE决策", and type 5 shows entry 6, "津贵所行情".
    if (type >= 1 && type <= 5) return &kLeftTabEntries[type + 1];
    return nullptr;
}

CDuiSimpleTabWnd::t_LeftTabInfo InfoOf(const LeftTabEntry& entry) {
    CDuiSimpleTabWnd::t_LeftTabInfo info;
    info.id = entry.key;
    info.name = entry.text;
    return info;
}

// The layout pane menu: item, text and what it shows (a system board or a class's first group).
struct LayoutItem {
    // The menu id and the board are separate because some entries have a layout command of their
    // own: kCmdLayoutBrandIndustry, for one, shows the board kCmdMarketIndustryIndexes.
    // do_layoutmenu tests board first and falls back to cls.
    UINT id;
    const char* text;
    UINT board;       // 0: a class
    const char* cls;  // the class of a class item
};
constexpr LayoutItem kLayoutItems[] = {
    {appstate::kCmdMarketA, "A股", appstate::kCmdMarketA, nullptr},
    {appstate::kCmdMarketShanghaiA, "上证A股", appstate::kCmdMarketShanghaiA, nullptr},
    {appstate::kCmdMarketShanghaiB, "上证B股", appstate::kCmdMarketShanghaiB, nullptr},
    {appstate::kCmdMarketShenzhenA, "深证A股", appstate::kCmdMarketShenzhenA, nullptr},
    {appstate::kCmdMarketShenzhenB, "深证B股", appstate::kCmdMarketShenzhenB, nullptr},
    {appstate::kCmdMarketSme, "中小板", appstate::kCmdMarketSme, nullptr},
    {appstate::kCmdMarketChiNext, "创业板", appstate::kCmdMarketChiNext, nullptr},
    {appstate::kCmdLayoutIndustries, "行业", 0, "行业"},
    {appstate::kCmdLayoutRegions, "地区", 0, "地区"},
    {appstate::kCmdLayoutConcepts, "概念", 0, "概念"},
    {appstate::kCmdLayoutBrandIndustry, "Talmere行业", appstate::kCmdMarketIndustryIndexes, nullptr},
    {appstate::kCmdLayoutConceptIndexes, "概念指数", appstate::kCmdMarketConceptIndexes, nullptr},
};
// The favourites and the user class have no row in kLayoutItems, so set_quotetable_node does not
// list them; do_layoutmenu has its own tests for these two ids.
constexpr UINT kLayoutFavourites = appstate::kCmdFavourites;
constexpr UINT kLayoutUserClass = appstate::kCmdLayoutUserClass;

// Row-menu pictures (bitmaps of the terminal program) by command.
struct MenuPicture {
    UINT command;
    int bitmap;
};
constexpr MenuPicture kMenuPictures[] = {
    {appstate::kCmdIntraday, 238},      {appstate::kCmdPeriodChart, 237},
    {appstate::kCmdVolumeByPrice, 239}, {appstate::kCmdOverlayStock, 347},
    {appstate::kCmdGroupsOfStock, 271}, {appstate::kCmdAddToFavourites, 350},
    {appstate::kCmdAddToGroup, 272},    {appstate::kCmdReplay, 348},
};

CString ConfigFile() {
    return g_MyGetFilePath(FILE_CONFIG_SYS);
}

// The popup of a menu whose item text equals name, or null.
CMenu* PopupNamed(CMenu& menu, const char* name) {
    const int n = static_cast<int>(menu.GetMenuItemCount());
    for (int i = 0; i < n; ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // The first item with this text decides. GetSubMenu answers null for an item that opens no
        // popup, so callers must be ready for null even when the text is found.
        if (text == name) return menu.GetSubMenu(i);
    }
    return nullptr;
}

// Builds menu 213 (boards and blocks) and menu 5012 (row menu) in code and registers them as
// resources of the module, once per process however many views are made. The constructor calls it,
// so both menus can be loaded by the time OnCreate runs.
void RegisterMenus() {
    static bool done = false;
    if (done) return;
    done = true;
    using platform::ui::MenuTemplate;
    using Item = platform::ui::MenuTemplateItem;
    const Item sep = Item::Separator();
    MenuTemplate boards;
    // The popups of menu 213 are found later by their text through PopupNamed, so "SysGroup" and
    // "Blockgroup" act as keys and must not be translated or renamed on their own.
    boards.items.push_back(Item(
        "SysGroup",
        {Item("上证Ａ股", appstate::kCmdMarketShanghaiA), Item("上证Ｂ股", appstate::kCmdMarketShanghaiB),
         sep, Item("深证Ａ股", appstate::kCmdMarketShenzhenA),
         Item("深证Ｂ股", appstate::kCmdMarketShenzhenB), sep, Item("沪深Ａ股", appstate::kCmdMarketA),
         Item("沪深Ｂ股", appstate::kCmdMarketB), sep, Item("所有股票", appstate::kCmdMarketAllStocks),
         Item("所有指数", appstate::kCmdMarketAllIndexes), sep, Item("中小企业", appstate::kCmdMarketSme),
         Item("创 业 板", appstate::kCmdMarketChiNext)}));
    boards.items.push_back(Item(
        "SysGroup2",
        {Item("上证Ａ股", appstate::kCmdMarketShanghaiA), Item("上证Ｂ股", appstate::kCmdMarketShanghaiB),
         sep, Item("深证Ａ股", appstate::kCmdMarketShenzhenA),
         Item("深证Ｂ股", appstate::kCmdMarketShenzhenB), sep, Item("沪深Ａ股", appstate::kCmdMarketA),
         Item("沪深Ｂ股", appstate::kCmdMarketB), sep, Item("沪深基金", appstate::kCmdMarketFunds), sep,
         Item("中小企业", appstate::kCmdMarketSme)}));
    // Each class popup starts with one placeholder entry, since a popup needs an item to exist as
    // one. LoadBlockMenu appends the real groups behind it and then removes position 0.
    boards.items.push_back(
        Item("Blockgroup", {Item("指数板块", {Item("指数保留位置", appstate::kCmdReservedIndexBoard)}),
                            Item("风格板块", {Item("风格保留位置", appstate::kCmdStyleReserved)}),
                            Item("概念板块", {Item("概念保留位置", appstate::kCmdConceptReserved)}),
                            Item("地区板块", {Item("地区保留位置", appstate::kCmdRegionReserved)}),
                            Item("行业板块", {Item("行业保留位置", appstate::kCmdReservedIndexBoard)})}));
    HINSTANCE module = pricegrid::ResourceModule();
    platform::ui::SetMenuResource(module, MAKEINTRESOURCE(213), boards);

    // The mark ids have to run without a gap: SetMarkMenuCheck reaches mark type 1 at
    // ID_MARK_FIRST and type 7, the text mark, at ID_MARK_FIRST + 6. The message table likewise
    // routes ID_MARK_NONE through kCmdMarkManager as one range.
    const Item marks(
        "标记当前证券",
        {Item("取消标记", CGridModule::ID_MARK_NONE), sep, Item("标记1", CGridModule::ID_MARK_FIRST),
         Item("标记2", CGridModule::ID_MARK_FIRST + 1), Item("标记3", CGridModule::ID_MARK_FIRST + 2),
         Item("标记4", CGridModule::ID_MARK_FIRST + 3), Item("标记5", CGridModule::ID_MARK_FIRST + 4),
         Item("标记6", CGridModule::ID_MARK_FIRST + 5), sep, Item("标记文字", CGridModule::ID_MARK_TEXT),
         Item("标记管理", CQuoteTableView::kCmdMarkManager)});
    const Item addFav("加入到自选股(&Z)\t    Alt+Z", appstate::kCmdAddToFavourites);
    const Item addTo("加入到板块...\t    Ctrl+Z", appstate::kCmdAddToGroup);
    const Item del("从当前板块删除...\t    Del", appstate::kCmdDeleteFromGroup);
    const Item bat("批量操作...\t", appstate::kCmdBatchOperation);
    MenuTemplate rclick;
    rclick.items.push_back(Item(
        "BRClick",
        {Item("打开\t    F5", CQuoteTableView::kCmdOpen), Item("多股同列", CQuoteTableView::kCmdMultiStock),
         Item("报价内容切换\t    Tab", appstate::kCmdSwitchColumns),
         Item("股票类型切换\t    []", appstate::kCmdNextBoard), sep,
         Item("分时明细\t    F1", appstate::kCmdTicks), Item("分价表\t    F2", appstate::kCmdVolumeByPrice),
         Item("个股资料\t    F10", appstate::kCmdCompanyInfo), sep,
         Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock), marks, addFav, addTo, del, sep, bat}));
    // The two popups of menu 5012 are chosen by position, not by name: 0 is the full menu and 1
    // the short one for a layout pane (layout view type 1). OnCreate and set_layout_view_type both
    // depend on this order.
    rclick.items.push_back(Item("BRClickLayout", {marks, addFav, addTo, del, bat}));
    platform::ui::SetMenuResource(module, MAKEINTRESOURCE(5012), rclick);
}

}  // namespace

CQuoteTableView::CQuoteTableView() {
    // The two values run opposite ways: 1 in the configuration means that the navigation shows,
    // while mode 0 here is the mode with the left tab window and mode 1 the one without it.
    m_nLeftTableMode = g_MySysConfig.IsShowLeftNavigation == 1 ? 0 : 1;
    RegisterMenus();
}

CQuoteTableView::~CQuoteTableView() {
    // The tip is held by a plain pointer and belongs to this view, unlike the strip, scroll bar,
    // menu and board, which are held by unique_ptr.
    delete m_pTip;
    m_pTip = nullptr;
}

// ---- CPanelView ----

// The precious-metals board of a layout pane shows the metals server's ranking alone: the
// grid's stock rows would have no quotes for its column set.
void CQuoteTableView::RequestData() {
    if (m_pGjsBoard) {
        m_pGjsBoard->RequestData();
        return;
    }
    // The group is initialised again before this request. OnTimer and Resize call the grid's
    // RequestData directly and so ask with the group as it stands.
    m_Grid.m_Group.init();
    m_Grid.RequestData();
}

void CQuoteTableView::RemoveData(int nFlag) {
    // Does not stop at the board as RequestData and ProcData do: the grid and its Lv2 manager are
    // told as well, so that giving up data reaches whichever of them asked for it.
    if (m_pGjsBoard) m_pGjsBoard->RemoveData(nFlag);
    if (m_Grid.m_pLv2Mng) m_Grid.m_pLv2Mng->RemoveData(nFlag);
    m_Grid.RemoveData(nFlag);
}

void CQuoteTableView::ProcData(int nFlag) {
    if (m_pGjsBoard) {
        m_pGjsBoard->ProcData(nFlag);
        return;
    }
    m_Grid.ProcData(nFlag);
}

void CQuoteTableView::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (m_pGjsBoard) {
        m_pGjsBoard->MouseWheel(nFlags, zDelta, pt);
        return;
    }
    m_Grid.MouseWheel(zDelta);
}

int CQuoteTableView::Input(CString text) {
    return m_Grid.Input(text);
}

void CQuoteTableView::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    // Follows a row chosen in another pane. Messages of other types or without data are dropped,
    // and so is one this view sent itself, which would otherwise make it answer its own choice.
    if (!msg || msg->sender == this || msg->type != 5 || !msg->data) return;
    const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
    CString cls = row->className ? row->className : "";
    CString grp = row->groupName ? row->groupName : "";
    // Names that reach the group folder must be plain names; anything else shows the A shares.
    if (blocksets::CheckGroupName(cls) != blocksets::kNameOk ||
        blocksets::CheckGroupName(grp) != blocksets::kNameOk) {
        OnSelSystemGroup(appstate::kCmdMarketA);
        return;
    }
    // The overload with a stock id is used so that the list opens on the page that holds the
    // chosen row, with that row selected.
    OnSelNonSystemGroup(cls, grp, row->positionId);
}

// ---- creation and geometry ----

int CQuoteTableView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The steps below build on each other: strip, left tabs, tab texts, remembered group, grid,
    // scroll bar, tip, menu, first request. Returning -1 tells Windows to give up the window.
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // The grid needs its owner and view before anything below makes it work, so these two come
    // first.
    m_Grid.m_pOwner = this;
    m_Grid.m_pView = this;
    // Bottom mode 1 has no strip, so m_pTab stays null there; that is why so many methods test it
    // before use.
    if (m_nBottomTableMode == 0 || m_nBottomTableMode == 2) CreateTabWnd();
    CreateTemplTabWnd();
    // Must run after the strip exists, because it fills the tabs, and before LoadGroup, which
    // checks the saved tab number against m_arrTab: with no tabs yet, any saved number would fall
    // back to 0.
    InitModule();
    LoadBlockMenu();
    // The same flag guards SaveGroup in OnDestroy, so a view that did not read the remembered
    // group does not overwrite it either.
    if (!m_bNoLoadAndSave) LoadGroup();
    // Mode 2 has a single tab that names the group shown. It is filled after LoadGroup because the
    // name and type come from the group.
    if (m_nBottomTableMode == 2) FillTabOneItem(m_Grid.m_Group.m_strGroupName, 1);
    m_Grid.init();
    if (m_nBottomTableMode == 0) {
        m_pScroll = std::make_unique<CHScrollWnd>();
        m_pScroll->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kScrollId);
        const int columns = m_Grid.GetFieldCount();
        // The last position is the column count minus 5, since four columns stay fixed: with 20
        // columns the positions are 0 to 15, and at 15 column 19 is the first one after the fixed
        // ones. Fewer than 5 columns give an empty range.
        m_pScroll->SetScrollRange(0, columns >= 5 ? columns - 5 : 0);
        m_pScroll->SetScrollPos(0);
    }
    // The tip exists before anything below may end creation, so relaying never meets a null.
    m_pTip = new CXInfoTip;
    m_pTip->Create(this);
    m_pTip->SetShowDelay(50);
    // The table's balloons open to the right of the pointer (its cells start at its left edge).
    m_pTip->SetPointerSide(TipPointer::Left);

    // LoadMenu searches the current resource module, so this module is set for the call and the
    // previous one put back at once. The other menu loads and the dialogs in this view follow the
    // same pattern.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(pricegrid::ResourceModule());
    m_pRMenu = std::make_unique<BCMenu>();
    m_pRMenu->LoadMenu(5012);
    AfxSetResourceHandle(previous);
    m_pRSubMenu = m_pRMenu->GetSubMenu(get_layout_view_type() == 1 ? 1 : 0);
    if (!m_pRSubMenu) return 0;
    SetMenuImages();

    // The table opens on the day's gainers. The sort is set before the one request goes out, so
    // the first rows shown are already the sorted list under its arrow.
    ShowNonSystemGroup(m_strCurClass, m_strCurGroup, true);
    // set_quotetable_nodeGjs may run before the window exists; ShowGjsBoard then does nothing but
    // the flag stays set, and the board is made here.
    if (m_bGjsBoard) ShowGjsBoard();
    return 0;
}

void CQuoteTableView::CreateTabWnd() {
    m_pTab = std::make_unique<CTabWnd>();
    // Created at the strip's height so that the first fill measures the items as they show.
    m_pTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, kStripHeight), this, kTabId);
    m_pImages = std::make_unique<CImageList>();
    // Picture 0 of this list is the marker shown on tabs that pop a menu, the ones with id 0. The
    // list is a member because the strip goes on using it after this method returns.
    m_pImages->Create(13, 16, ILC_MASK | ILC_COLOR4, 3, 0);
    if (auto* icon = static_cast<HICON>(::LoadImage(
            pricegrid::ResourceModule(), MAKEINTRESOURCE(pricegrid::kTabMenuIcon), IMAGE_ICON, 13, 16, 0))) {
        // An image list keeps its own copy of an icon, so the loaded one can be destroyed right
        // after. It was loaded without LR_SHARED, which makes destroying it the caller's duty.
        m_pImages->Add(icon);
        ::DestroyIcon(icon);
    }
    m_pTab->SetImageList(m_pImages.get());
}

// Runs during creation, before the group is loaded. It marks the block menu stale, so SelectTab
// rebuilds that menu when it is next opened unless LoadBlockMenu has run in between, as it does in
// OnCreate.
void CQuoteTableView::InitModule() {
    if (m_nBottomTableMode == 0) FillTabItem();
    // The block groups may have changed with the base data.
    m_bBlockMenuStale = true;
    CGroup::MakeElfGroup();
    // Resetting the strategy mode and reloading the strategy data go together here, in
    // LoadBaseData and in the switch to column set 1; SelectStrategy does the same pair with the
    // mode at 1.
    m_bStrategyMode = 0;
    m_Grid.m_Group.m_StrategyData.Load();
}

void CQuoteTableView::OnDestroy() {
    if (m_pGjsBoard) m_pGjsBoard->RemoveData(1);
    // Child windows still exist while WM_DESTROY is handled, so SaveGroup can still ask the strip
    // which tab is selected. It has to stay ahead of the base class call.
    if (!m_bNoLoadAndSave) SaveGroup();
    CPanelView::OnDestroy();
}

void CQuoteTableView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Resize(cx, cy, 0, 1);
    if (m_pGjsBoard && m_pGjsBoard->GetSafeHwnd()) m_pGjsBoard->MoveWindow(0, 0, cx, cy, TRUE);
}

// Lays out strip, scroll bar and left tabs and works out m_rcGrid. The two size arguments are not
// used, the client rectangle is read instead. widthDelta corrects the strip's width after a tab's
// text changed, and sizeModule says whether the grid is laid out as well.
void CQuoteTableView::Resize(int, int, int widthDelta, int sizeModule) {
    const int L = m_nLeftTableMode;
    const int B = m_nBottomTableMode;
    const bool tab = m_pTab && ::IsWindow(m_pTab->m_hWnd);
    const bool scroll = m_pScroll && ::IsWindow(m_pScroll->m_hWnd);
    const bool left = m_pLeftTab && ::IsWindow(m_pLeftTab->GetHWND());
    int leftOffset = 0;
    int strip = 0;
    // Each tested pair of modes names the windows it needs and leaves the layout alone while one
    // of them is missing, as during creation. With left mode 1 and bottom mode 1 nothing is taken
    // off and the grid gets the whole client area.
    if (L == 0 && B == 0) {
        if (!tab || !scroll || !left) return;
        leftOffset = kLeftWidth;
        strip = kStripHeight;
    } else if (L == 0 && B == 1) {
        if (!left) return;
        leftOffset = kLeftWidth;
    } else if (L == 1 && B == 0) {
        if (!tab || !scroll) return;
        strip = kStripHeight;
    } else if (L == 1 && B == 2) {
        if (!tab) return;
        if (scroll && m_pScroll->IsWindowVisible()) m_pScroll->ShowWindow(SW_HIDE);
        strip = kStripHeight;
    }
    CRect rc;
    GetClientRect(&rc);
    const int x0 = L == 1 ? 0 : kLeftWidth;
    if (B == 0) {
        // The strip is as wide as its tabs together and the scroll bar gets the rest of the line.
        // With no left tabs, a client width of 1000 and tabs of 400 in sum, the strip covers 0 to
        // 400 and the scroll bar starts at 400 with a width of 600.
        int width = 0;
        for (int i = 0; i < m_pTab->GetItemCount(); ++i) {
            CRect item;
            m_pTab->GetItemRect(i, &item);
            width += item.Width();
        }
        // A correction of 200 pixels or more in either direction is left out, so an unusually long
        // name cannot push the scroll bar away.
        if (std::abs(widthDelta) < 200) width += widthDelta;
        m_pTab->MoveWindow(x0, rc.bottom - kStripHeight, width, kStripHeight);
        m_pScroll->MoveWindow(x0 + width, rc.bottom - kStripHeight, rc.right - width - x0, kStripHeight);
    } else if (B == 2) {
        m_pTab->MoveWindow(x0, rc.bottom - kStripHeight, rc.right - x0, kStripHeight);
    }
    if (left) {
        // A window without tabs stays hidden (nothing to choose from).
        if (L == 1 || m_pLeftTab->GetCount() == 0) {
            m_pLeftTab->ShowWindow(false, false);
        } else if (L == 0) {
            m_pLeftTab->ShowWindow(true, false);
            m_pLeftTab->ResizeClient(-1, rc.Height());
        }
    }
    m_rcGrid = rc;
    m_rcGrid.left = leftOffset;
    m_rcGrid.bottom -= strip;
    // With sizeModule 0 just m_rcGrid is brought up to date and the grid keeps its layout until
    // the caller sizes it, as SetLetfTabTypeShow does after changing the bottom mode.
    if (sizeModule) {
        const short rows = m_Grid.m_nRowsPerPage;
        m_Grid.Size(m_rcGrid);
        // A new request goes out when the number of rows on a page has changed, not for each step
        // of a window being dragged wider.
        if (rows != m_Grid.m_nRowsPerPage) m_Grid.RequestData();
    }
}

void CQuoteTableView::OnPaint() {
    // The paint DC is made even when the board covers the pane: its BeginPaint validates the area,
    // and without that Windows would send WM_PAINT again and again.
    CPaintDC dc(this);
    if (m_pGjsBoard) return;  // the board covers the pane
    CMemDC mem(&dc, m_rcGrid);
    m_Grid.Draw(&mem, 1);
}

void CQuoteTableView::OnTimer(UINT_PTR nIDEvent) {
    // Timer 1 works as a one-shot: the first tick requests the data and stops the timer.
    if (nIDEvent == 1) {
        m_Grid.RequestData();
        KillTimer(1);
    }
    CPanelView::OnTimer(nIDEvent);
}

void CQuoteTableView::OnHScroll() {
    if (m_nBottomTableMode != 0 || !m_pScroll) return;
    const int p = m_pScroll->GetScrollPos();
    // Accepts positions 0 to the column count minus 5, the range set on the scroll bar: with 20
    // columns 15 passes and 16 does not. An unchanged position is dropped too, which spares a
    // layout and repaint for a notice without movement.
    if (p < 0 || p >= m_Grid.GetFieldCount() - 4 || p == m_Grid.m_nColScroll) return;
    m_Grid.m_nColScroll = static_cast<short>(p);
    m_Grid.Size(m_rcGrid);
    InvalidateRect(&m_Grid.m_rect, FALSE);
    m_pScroll->Invalidate(TRUE);
}

void CQuoteTableView::OnBoardTabChange(NMHDR*, LRESULT* pResult) {
    if (m_pTab) SelectTab(m_pTab->GetCurSel());
    *pResult = 0;
}

void CQuoteTableView::OnColumnScroll(NMHDR*, LRESULT* pResult) {
    OnHScroll();
    *pResult = 0;
}

// ---- pointer and keys ----

void CQuoteTableView::OnMouseMove(UINT nFlags, CPoint point) {
    m_Grid.MouseMove(point);
    int column = 0;
    int row = 0;
    if (m_Grid.GetCurColRow(point, column, row)) {
        // Column 2 is tested for the text mark, the other columns for the Lv2 mark. A handler
        // answers 1 when it has registered a balloon; if neither does, the tool is withdrawn so
        // that the old balloon does not stay over a cell without a mark.
        const int shown = column == 2 ? OnMouseMoveUserDefMarkCell(column, row, point)
                                      : OnMouseMoveLv2MarkCell(column, row, point);
        if (!shown && m_pTip) m_pTip->UnregisterTool(this);
    }
    CPanelView::OnMouseMove(nFlags, point);
}

void CQuoteTableView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_Grid.LButtonDown(point);
    // Comes after the grid has handled the press, so that the linked panes hear of the stock now
    // selected and not of the previous one.
    pricegrid::TellLayoutSelected(this, m_Grid.SelectedStock());
    CPanelView::OnLButtonDown(nFlags, point);
}

void CQuoteTableView::OnLButtonUp(UINT nFlags, CPoint point) {
    m_Grid.LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void CQuoteTableView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    m_Grid.LButtonDblClk(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CQuoteTableView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pGjsBoard && m_pGjsBoard->GetSafeHwnd()) {
        m_pGjsBoard->SendMessage(WM_KEYDOWN, nChar, 0);
        CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == VK_TAB) {
        if (LeftTabShown()) m_pLeftTab->SetActiveNext();
    } else if (nChar == VK_LEFT || nChar == VK_RIGHT) {
        // The arrow keys do not scroll the grid directly. They go to the scroll bar, whose
        // WM_HSCROLL notice reaches OnColumnScroll and from there OnHScroll, so bar and grid keep
        // one position.
        if (m_pScroll && ::IsWindow(m_pScroll->m_hWnd)) m_pScroll->SendMessage(WM_KEYDOWN, nChar, 0);
    } else if (nChar == 219) {
        // 219 and 221 are the virtual key codes of [ and ] on a US keyboard, the keys named in the
        // row menu: the first steps back through the boards, the second forward.
        ModuleTypeSwitch(0);
    } else if (nChar == 221) {
        ModuleTypeSwitch(1);
    } else {
        m_Grid.KeyDown(nChar);
    }
    // The high bit of GetKeyState means that the key is down. This test stands outside the chain
    // above, so the grid has already been given the Q when the dialog opens.
    if (nChar == 'Q' && (::GetKeyState(VK_CONTROL) & 0x8000)) EditMarkText();
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQuoteTableView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pGjsBoard) {
        CPanelView::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    m_Grid.KeyUp(nChar);
    if (nChar == VK_DELETE) {
        // Removal happens on key release, so holding Delete does not remove one stock after
        // another. The lock is taken at construction and held until the block ends, which keeps
        // two removals from rewriting a group file at once.
        CSingleLock lock(&m_mtxDelete, TRUE);
        OnDeleteStockFromGroup();
    }
    CPanelView::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CQuoteTableView::PreTranslateMessage(MSG* pMsg) {
    // The tip has to see mouse messages before they are dispatched; this is the one place where
    // they pass through for it.
    if (m_pTip) m_pTip->RelayEvent(pMsg);
    return CPanelView::PreTranslateMessage(pMsg);
}

LRESULT CQuoteTableView::OnUpdateGrid(WPARAM, LPARAM) {
    InvalidateRect(&m_Grid.m_rect, FALSE);
    return 0;
}

LRESULT CQuoteTableView::OnUpdateGridPage(WPARAM, LPARAM) {
    RequestData();
    return 0;
}

// ---- board tabs ----

void CQuoteTableView::AddTab(const char* text, int id) {
    CQuoteTableTabItem item;
    // A text longer than the item's buffer is cut but stays terminated. The id decides what a
    // click does: 0 pops a menu, kFavouritesTab shows the favourites, anything else is taken as a
    // board command.
    std::snprintf(item.text, sizeof item.text, "%s", text);
    item.id = id;
    m_arrTab.push_back(item);
}

// Four fixed tabs come first, then one for each class from GetClassQuoteTable. Several methods
// address tabs by position, for example 1 to 3 for the fixed boards, 6 for the block menu and 7
// for the favourites, so the order of the tabs is part of their contract.
void CQuoteTableView::FillTabItem() {
    m_arrTab.clear();
    if (m_pTab) m_pTab->DeleteAllItems();
    AddTab("品种分类", 0);
    AddTab("Ａ股", appstate::kCmdMarketA);
    AddTab("中小板", appstate::kCmdMarketSme);
    AddTab("创业板", appstate::kCmdMarketChiNext);
    CStringArray classes;
    CGroup::GetClassQuoteTable(classes);
    for (int i = 0; i < classes.GetSize(); ++i) {
        const CString& cls = classes[i];
        // The brand class is shown under a shorter text. The command id, not the text, tells
        // SelectTab what to show.
        if (cls == kBrandClass)
            AddTab("特色指数", appstate::kCmdMarketIndustryIndexes);
        else if (cls == "概念指数")
            AddTab(cls, appstate::kCmdMarketConceptIndexes);
        else if (cls == CGroup::kFavouritesClass)
            AddTab(cls, kFavouritesTab);
        else
            AddTab(cls, 0);
    }
    if (!m_pTab) return;
    for (size_t i = 0; i < m_arrTab.size(); ++i) {
        const CQuoteTableTabItem& item = m_arrTab[i];
        if (item.id == 0)
            m_pTab->InsertItem(TCIF_TEXT | TCIF_IMAGE, static_cast<int>(i), item.text, 0, 0);
        else
            m_pTab->InsertItem(static_cast<int>(i), item.text);
    }
    m_pTab->SendMessage(WM_PAINT);
}

void CQuoteTableView::FillTabOneItem(CString text, int repaint) {
    if (text == "Talmere行业指数") text = "特色指数";
    m_arrTab.clear();
    if (!m_pTab) return;
    m_pTab->DeleteAllItems();
    // The single tab of mode 2 takes its id from the group's type. Type 0 makes it a menu tab, and
    // a click then lists the groups of the class whose name it was given; do_layoutmenu prepares
    // the group with this in mind.
    AddTab(text, static_cast<int>(m_Grid.m_Group.m_dwType));
    if (m_arrTab.back().id == 0)
        m_pTab->InsertItem(TCIF_TEXT | TCIF_IMAGE, 0, m_arrTab.back().text, 0, 0);
    else
        m_pTab->InsertItem(0, m_arrTab.back().text);
    m_pTab->SetCurSel(0);
    if (repaint) m_pTab->Invalidate(FALSE);
}

void CQuoteTableView::SelectStripTab(int index) {
    // Moves just the highlight and loads nothing; callers show the list themselves. In mode 2 it
    // does nothing, as there is one tab. An index out of range, such as -1 from TabOfClass, is
    // ignored.
    if (m_nBottomTableMode == 0 && m_pTab && index >= 0 && index < m_pTab->GetItemCount())
        m_pTab->SetCurSel(index);
}

// Finds the tab that stands for a class, selects it and remembers it as the tab to return to.
// Without such a tab it answers -1 and leaves both the strip and m_nLastTab as they were.
int CQuoteTableView::SelectClassTab(const CString& cls) {
    const int tab = TabOfGroupClass(cls);
    if (tab >= 0) {
        m_nLastTab = tab;
        SelectStripTab(tab);
    }
    return tab;
}

DWORD CQuoteTableView::GetGroupKind() const {
    return m_Grid.m_Group.m_dwType;
}

LONG CQuoteTableView::SelectedStock() const {
    // Answers -1 unless the selected row is both among the rows shown and inside the line pool;
    // the two counts are kept separately, so one check does not replace the other.
    const int row = m_Grid.m_nSelRow;
    if (m_Grid.m_nShowRows <= 0 || row < 0 || row >= m_Grid.m_nShowRows || row >= m_Grid.m_arrLine.GetSize())
        return -1;
    const auto* line = static_cast<const CGridLine*>(m_Grid.m_arrLine[row]);
    return line ? line->m_lStockID : -1;
}

int CQuoteTableView::TabOfClass(const CString& cls) const {
    // Compares with the names kept in m_arrTab, not with what the strip displays. LabelTab changes
    // just the strip, so a class is still found after its tab has taken the name of a group.
    for (size_t i = 0; i < m_arrTab.size(); ++i)
        if (cls == m_arrTab[i].text) return static_cast<int>(i);
    return -1;
}

bool CQuoteTableView::IsBlockClass(const CString& cls) {
    if (cls == kConceptIndexClass) return true;
    for (const BlockClass& bc : kBlockClasses)
        if (cls == bc.cls) return true;
    return false;
}

int CQuoteTableView::BlockTab() const {
    const int tab = TabOfClass(kBlockTabClass);
    // The tab counts just when its id is 0, meaning that it pops a menu; a tab of that name
    // carrying a board command would not list blocks.
    return tab >= 0 && m_arrTab[static_cast<size_t>(tab)].id == 0 ? tab : -1;
}

int CQuoteTableView::TabOfGroupClass(const CString& cls) const {
    // A block (of the classes the 板块 tab's menu lists, or a concept index's constituents)
    // stands under the block tab, which then names it: under the tab of the concept indices'
    // own list, or under the tab shown before, it would be taken for what that tab shows.
    if (IsBlockClass(cls))
        if (const int tab = BlockTab(); tab >= 0) return tab;
    return TabOfClass(cls);
}

UINT CQuoteTableView::TrackAboveTab(CMenu* menu, int index) {
    CRect item;
    m_pTab->GetItemRect(index, &item);
    CRect rc;
    GetClientRect(&rc);
    // The tab's rectangle is relative to the strip, so the left tab window's width is added when
    // that window shows. The y value is the strip's upper edge, and TPM_BOTTOMALIGN lets the menu
    // grow upwards from there.
    CPoint pt(item.left + (m_nLeftTableMode == 0 ? kLeftWidth : 0), rc.bottom - kStripHeight);
    ClientToScreen(&pt);
    return static_cast<UINT>(menu->TrackPopupMenu(
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this));
}

// Decides by id first and by position second. Favourites and boards are shown at once. Id 0 pops a
// menu: in mode 0 the system boards at position 0 and the block classes at position 6, otherwise
// the groups of the tab's own class, which is also what the single tab of mode 2 does.
void CQuoteTableView::SelectTab(int index) {
    if (m_nBottomTableMode != 0 && m_nBottomTableMode != 2) return;
    if (index < 0 || index >= static_cast<int>(m_arrTab.size())) return;
    const int id = m_arrTab[static_cast<size_t>(index)].id;
    if (id == kFavouritesTab) {
        // m_nLastTab needs no setting here: showing the group passes through ShowClassTab, and
        // SelectClassTab stores the tab it finds.
        OnSelNonSystemGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
        return;
    }
    if (id != 0) {
        OnSelSystemGroup(static_cast<UINT>(id));
        m_nLastTab = index;
        return;
    }
    if (!m_pTab) return;
    if (m_nBottomTableMode == 0 && index == 0) {
        CMenu menu;
        HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(pricegrid::ResourceModule());
        menu.LoadMenu(213);
        AfxSetResourceHandle(previous);
        CMenu* popup = PopupNamed(menu, "SysGroup");
        UINT choice = 0;
        if (popup) {
            // An empty class means that a system board is shown, so its entry can be ticked.
            // Separators have no text and are skipped by the empty test.
            if (m_strCurClass.IsEmpty()) {
                for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
                    CString text;
                    popup->GetMenuString(i, text, MF_BYPOSITION);
                    if (!text.IsEmpty() && text == m_strCurGroup)
                        popup->CheckMenuItem(i, MF_BYPOSITION | MF_CHECKED);
                }
            }
            choice = TrackAboveTab(popup, index);
        }
        if (!choice) {
            // The click has already moved the strip to this tab. Since nothing was chosen, the
            // highlight goes back to the tab whose list is still on screen.
            SelectStripTab(m_nLastTab);
            return;
        }
        OnSelSystemGroup(choice);
    } else if (m_nBottomTableMode == 0 && index == 6) {
        // The block menu is rebuilt on opening, and just when it is marked stale; otherwise the
        // menu and its id list from the last filling are used again.
        if (m_bBlockMenuStale) LoadBlockMenu();
        CMenu* popup = PopupNamed(m_BlockMenu, "Blockgroup");
        const UINT choice = popup ? TrackAboveTab(popup, index) : 0;
        if (!choice) {
            SelectStripTab(m_nLastTab);
            return;
        }
        if (!OnMenuBlockExternCmd(choice)) return;
        m_nLastTab = index;
        // OnMenuBlockExternCmd may have moved the highlight to the strip's last tab, so the tab
        // that was clicked is selected once more.
        SelectStripTab(index);
    } else {
        ShowClassMenu(index);
        return;
    }
    m_nLastTab = index;
}

void CQuoteTableView::ShowClassMenu(int index) {
    // The class name comes from m_arrTab because the strip may display the group chosen last
    // instead.
    const CString cls = m_arrTab[static_cast<size_t>(index)].text;
    CStringArray groups;
    CGroup::GetGroup(cls, groups);
    CMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < groups.GetSize(); ++i) {
        UINT flags = MF_STRING;
        if (i > 0 && i % kClassMenuColumn == 0) flags |= MF_MENUBARBREAK;
        // A group is ticked when both names match, because two classes may hold groups of the same
        // name.
        if (cls == m_strCurClass && groups[i] == m_strCurGroup) flags |= MF_CHECKED;
        menu.AppendMenu(flags, static_cast<UINT_PTR>(kClassMenuFirst + i), groups[i]);
    }
    const UINT choice = TrackAboveTab(&menu, index);
    const int i = static_cast<int>(choice) - kClassMenuFirst;
    if (!choice || i < 0 || i >= groups.GetSize()) {
        SelectStripTab(m_nLastTab);
        return;
    }
    const CString grp = groups[i];
    // The tab gets the group's name before the group is shown, so ShowClassTab later finds the
    // label already right and the strip is measured once.
    LabelTab(index, grp);
    SelectStripTab(m_nLastTab);
    OnSelNonSystemGroup(cls, grp);
    m_nLastTab = index;
}

CString CQuoteTableView::StripText(int index) const {
    if (!m_pTab) return {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    m_pTab->GetItem(index, &item);
    return item.pszText ? CString(item.pszText) : CString();
}

void CQuoteTableView::LabelTab(int index, const CString& text) {
    if (!m_pTab || index < 0 || index >= m_pTab->GetItemCount()) return;
    // The old length is read before the label is replaced; it is needed below to work out how much
    // wider or narrower the strip becomes.
    const int oldLength = StripText(index).GetLength();
    // The strip's records are replaced whole: the tab keeps its menu marker picture.
    TCITEM item{};
    m_pTab->GetItem(index, &item);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", text.GetString());
    item.pszText = buffer;
    m_pTab->SetItem(index, &item);
    // The strip grows or shrinks with the text, as the class menu's choice makes it.
    if (text.GetLength() != oldLength) {
        CRect rc;
        GetClientRect(&rc);
        // Estimates the change at 6.5 pixels per character: going from 4 to 10 characters gives
        // (10 - 4) * 13 / 2 = 39 more pixels. The last argument 0 leaves the grid's own layout
        // untouched, since just the line at the bottom changes.
        Resize(rc.Width(), rc.Height(), (text.GetLength() - oldLength) * 13 / 2, 0);
    }
}

bool CQuoteTableView::IsClassTab(int index) const {
    if (index < 0 || index >= static_cast<int>(m_arrTab.size())) return false;
    if (m_arrTab[static_cast<size_t>(index)].id != 0) return false;
    // Tabs 0 and 6 of the standard strip pop the system boards and the block classes.
    return !(m_nBottomTableMode == 0 && (index == 0 || index == 6));
}

void CQuoteTableView::ShowClassTab(const CString& cls, const CString& grp) {
    const int tab = SelectClassTab(cls);
    // The block tab serves several classes, so it is given the name of the group shown whenever it
    // differs. An ordinary class tab is handled more sparingly below.
    if (tab >= 0 && tab == BlockTab() && IsBlockClass(cls)) {
        if (StripText(tab) != grp) LabelTab(tab, grp);
        return;
    }
    if (!IsClassTab(tab)) return;
    // A class tab that names the group last chosen from its menu names the group shown now:
    // a group shown from elsewhere (a selection result, a block list) must not sit under the
    // name of another. A tab still naming its class names it rightly and stays.
    const CString label = StripText(tab);
    if (label != cls && label != grp) LabelTab(tab, grp);
}

// Clears the sort in both places. Resetting the grid's pair alone would remove the arrow while the
// request still asked for a sorted list.
void CQuoteTableView::ResetSort() {
    m_Grid.m_nSortCol = 0;
    m_Grid.m_nSortDir = 0;
    m_Grid.m_Group.m_nSortID = 0;
    m_Grid.m_Group.m_cSortDir = 0;
}

// The gainers' sort: the server sorts the list by 涨幅% descending, and the title arrow and the
// client's page sort stand on the column that shows 涨幅%, so that the mark, the request and the
// rows agree. Without such a column no arrow shows and the page keeps the server's order.
void CQuoteTableView::SortByRise() {
    constexpr short kRise = 63;
    m_Grid.m_Group.m_nSortID = kRise;
    // 0xFF is the byte form of -1, the same descending direction that the grid keeps in
    // m_nSortDir.
    m_Grid.m_Group.m_cSortDir = static_cast<char>(0xFF);
    m_Grid.m_nSortCol = 0;
    m_Grid.m_nSortDir = 0;
    for (int i = 0; i < m_Grid.GetFieldCount(); ++i) {
        const CGridField* field = m_Grid.GetField(i);
        if (field && field->m_nFieldID == kRise) {
            m_Grid.m_nSortCol = static_cast<short>(i);
            m_Grid.m_nSortDir = -1;
            break;
        }
    }
}

void CQuoteTableView::RefreshGrid() {
    // Sizing can change the number of rows on a page, so it comes before the rows are loaded and
    // requested.
    m_Grid.Size(m_Grid.m_rect);
    m_Grid.Load();
    m_Grid.RequestData();
}

// Shows one of the system boards. It does not move the strip; callers set the highlight
// themselves. The sort is dropped and the list starts at the first row.
void CQuoteTableView::OnSelSystemGroup(UINT id) {
    // The precious metals are a page of the parent, not a group of this grid: the parent gets the
    // command and the grid's group stays as it was.
    if (id == kPrecious) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kCmdCommodityRanking, 0);
        return;
    }
    for (const SystemBoard& board : kSystemBoards) {
        if (board.id != id) continue;
        // MakeGroup sets up the group behind the list, while the two names below are for the ticks
        // in the menus. An id that is not in the table changes neither.
        m_Grid.m_Group.MakeGroup(board.index);
        m_strCurClass = board.cls;
        m_strCurGroup = board.grp;
        break;
    }
    ResetSort();
    m_Grid.m_Group.init();
    m_Grid.m_nFirstRow = 0;
    if (LeftTabShown()) {
        // This is a position in the left tab window. At position 2, LoadBaseData puts column set 2
        // back before the rows are requested.
        const int active = LeftTabActive();
        if (active == 1) {
            m_bStrategyMode = 0;
            m_Grid.m_Group.m_StrategyData.Load();
        } else if (active == 2) {
            LoadBaseData();
        }
    }
    RefreshGrid();
}

void CQuoteTableView::SelSystemGroup(UINT id) {
    SelectStripTab(0);
    OnSelSystemGroup(id);
}

// Turns a shortcut number into a board command and the strip position to highlight: code 8, for
// example, highlights tab 2 and shows the board of kCmdMarketSme. A code without a row changes
// nothing.
void CQuoteTableView::SetGroup(short code) {
    struct Shortcut {
        short code;
        UINT command;
        int tab;
    };
    static constexpr Shortcut kShortcuts[] = {
        {1, appstate::kCmdMarketShanghaiA, 0}, {2, appstate::kCmdMarketShanghaiB, 0},
        {3, appstate::kCmdMarketShenzhenA, 0}, {4, appstate::kCmdMarketShenzhenB, 0},
        {5, appstate::kCmdMarketBoard5, 0},    {6, appstate::kCmdMarketBoard6, 0},
        {7, appstate::kCmdMarketA, 1},         {8, appstate::kCmdMarketSme, 2},
        {9, appstate::kCmdMarketFunds, 7},     {13, 1, 0},
    };
    for (const Shortcut& s : kShortcuts) {
        if (s.code != code) continue;
        SelectStripTab(s.tab);
        OnSelSystemGroup(s.command);
        return;
    }
}

short CQuoteTableView::MakeGroupByInputStr(CString text) {
    // The text is tried on a throwaway group, so input that names no board leaves the grid's group
    // alone. Index 0 means no match. The method itself answers 0 in both cases.
    CGroup probe;
    const short index = probe.QuoteTableMakeGroupByInputStr(text);
    if (index) MakeGroupSorting(index);
    return 0;
}

// Shows a board by its MakeGroup index, sorted by the day's rise, whereas OnSelSystemGroup shows
// it unsorted. An index that is not listed returns before anything has been changed.
void CQuoteTableView::MakeGroupSorting(short index) {
    switch (index) {
        case 1:
            m_strCurGroup = "上证Ａ股";
            break;
        case 2:
            m_strCurGroup = "上证Ｂ股";
            break;
        case 3:
            m_strCurGroup = "深证Ａ股";
            break;
        case 4:
            m_strCurGroup = "深证Ｂ股";
            break;
        case 8:
            m_strCurGroup = "沪深A股";
            break;
        case 11:
            m_strCurGroup = "沪深基金";
            break;
        case 12:
            m_strCurGroup = "中小板";
            break;
        case 15:
            m_strCurGroup = "创 业 板";
            break;
        case 7:
        case 9:
        case 10:
        case 13:
        case 14:
            break;
        default:
            return;
    }
    m_Grid.m_Group.MakeGroup(index);
    // The sort is set before the request goes out, so the first reply already comes in the right
    // order.
    SortByRise();
    m_Grid.m_Group.init();
    m_Grid.m_nFirstRow = 0;
    m_Grid.RequestData();
    m_strCurClass = "";
    SelectStripTab(0);
}

void CQuoteTableView::FirstIndustryGroup(int tab) {
    CStringArray groups;
    CGroup::GetGroup("行业", groups);
    if (groups.GetSize() == 0 || tab < 0 || tab >= static_cast<int>(m_arrTab.size())) return;
    OnSelNonSystemGroup("行业", groups[0]);
    // Showing the group chooses a tab by its class; this puts the highlight on the position the
    // key stepping expects, so that the next press continues from there.
    SelectStripTab(tab);
}

// Steps through the strip by key. Forwards the order is 0 (A shares), 1 A shares, 2 中小板, 3 创业板, 4
// industry indices, 5 concept indices, 6 first industry group, 7 favourites, then 0 again;
// backwards it is the reverse. From a tab beyond 10, both directions lead to tab 1.
void CQuoteTableView::ModuleTypeSwitch(int next) {
    if (m_nBottomTableMode != 0 || !m_pTab) return;
    const int c = m_pTab->GetCurSel();
    const UINT id = c >= 0 && c < static_cast<int>(m_arrTab.size())
                        ? static_cast<UINT>(m_arrTab[static_cast<size_t>(c)].id)
                        : 0;
    // The board is shown first and the highlight set second, because OnSelSystemGroup does not
    // touch the strip.
    auto show = [this](UINT board, int tab) {
        OnSelSystemGroup(board);
        SelectStripTab(tab);
    };
    auto favourites = [this] {
        OnSelNonSystemGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
        SelectStripTab(7);
    };
    if (c > 10) {
        show(appstate::kCmdMarketA, 1);
    } else if (next) {
        if (id == kFavouritesTab)
            show(appstate::kCmdMarketA, 0);
        else if (id == appstate::kCmdMarketIndustryIndexes)
            show(appstate::kCmdMarketConceptIndexes, 5);
        else if (id == appstate::kCmdMarketConceptIndexes)
            FirstIndustryGroup(c + 1);
        else if (c == 0)
            show(appstate::kCmdMarketA, 1);
        else if (id == appstate::kCmdMarketA)
            show(appstate::kCmdMarketSme, 2);
        else if (id == appstate::kCmdMarketSme)
            show(appstate::kCmdMarketChiNext, 3);
        else if (id == appstate::kCmdMarketChiNext)
            show(appstate::kCmdMarketIndustryIndexes, 4);
        else if (c == 6)
            favourites();
    } else {
        if (id == kFavouritesTab)
            FirstIndustryGroup(c - 1);
        else if (id == appstate::kCmdMarketA)
            show(appstate::kCmdMarketA, 0);
        else if (id == appstate::kCmdMarketConceptIndexes)
            show(appstate::kCmdMarketIndustryIndexes, 4);
        else if (c == 6)
            show(appstate::kCmdMarketConceptIndexes, 5);
        else if (c == 0)
            favourites();
        else if (id == appstate::kCmdMarketIndustryIndexes)
            show(appstate::kCmdMarketChiNext, 3);
        else if (id == appstate::kCmdMarketChiNext)
            show(appstate::kCmdMarketSme, 2);
        else if (id == appstate::kCmdMarketSme)
            show(appstate::kCmdMarketA, 1);
    }
}

// ---- block menu ----

void CQuoteTableView::LoadBlockMenu() {
    // The old menu is destroyed before LoadMenu attaches a new one to the same object. The id list
    // is emptied with it, since ids are positions in that list and would otherwise point to groups
    // of the old menu.
    if (m_BlockMenu.GetSafeHmenu()) m_BlockMenu.DestroyMenu();
    m_arrBlockItems.clear();
    m_bBlockMenuStale = false;
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(pricegrid::ResourceModule());
    m_BlockMenu.LoadMenu(213);
    AfxSetResourceHandle(previous);
    CMenu* blocks = PopupNamed(m_BlockMenu, "Blockgroup");
    if (!blocks) return;
    // One run of ids from 100 across the five classes, so a large class never spills into the
    // next one's ids; the choice is looked up in m_arrBlockItems.
    for (const BlockClass& bc : kBlockClasses) {
        CMenu* popup = blocks->GetSubMenu(bc.position);
        if (!popup) continue;
        CStringArray groups;
        CGroup::GetGroup(bc.cls, groups);
        for (int i = 0; i < groups.GetSize(); ++i) {
            UINT flags = MF_STRING;
            if (i > 0 && i % bc.column == 0) flags |= MF_MENUBARBREAK;
            // The id is taken before the entry is added, which keeps id - 100 equal to the entry's
            // index. If 行业 has 50 groups they get 100 to 149, and 地区 starts at 150.
            const UINT id = kBlockMenuFirst + static_cast<UINT>(m_arrBlockItems.size());
            popup->AppendMenu(flags, id, groups[i]);
            m_arrBlockItems.push_back({bc.cls, groups[i]});
        }
        // Takes out the placeholder now that the real groups stand behind it. A class without
        // groups is left with an empty popup.
        popup->RemoveMenu(0, MF_BYPOSITION);
    }
}

bool CQuoteTableView::BlockChoice(UINT id, CString& cls, CString& grp) const {
    // The lower bound is tested first because the subtraction is unsigned and would wrap to a huge
    // number for an id below 100. With 50 entries, 100 to 149 are valid and 150 is refused.
    if (id < kBlockMenuFirst || id - kBlockMenuFirst >= m_arrBlockItems.size()) return false;
    const BlockItem& item = m_arrBlockItems[id - kBlockMenuFirst];
    cls = item.cls;
    grp = item.grp;
    return true;
}

// Answers 1 when the id belongs to the menu, even if the group has since disappeared and nothing
// is shown, and 0 for a foreign id. SelectTab uses the difference to decide whether the click was
// handled.
int CQuoteTableView::OnMenuBlockExternCmd(UINT id) {
    CString cls;
    CString grp;
    if (!BlockChoice(id, cls, grp)) return 0;
    // The class may have changed since the menu was filled: show the group only while it exists.
    if (CGroup::ExistGroup(cls, grp)) {
        // The last tab is a default; showing the group moves the highlight on if a tab for its
        // class exists.
        if (m_pTab) SelectStripTab(m_pTab->GetItemCount() - 1);
        OnSelNonSystemGroup(cls, grp);
    }
    return 1;
}

// ---- groups by name ----

void CQuoteTableView::OnSelNonSystemGroup(CString cls, CString grp) {
    ShowNonSystemGroup(cls, grp, false);
}

// The common path for showing a group by name. The group's type is left as it stands, so OnCreate
// can pass through here with a remembered system board, whose type LoadGroup has just set.
void CQuoteTableView::ShowNonSystemGroup(const CString& cls, const CString& grp, bool byRise) {
    if (byRise)
        SortByRise();
    else
        ResetSort();
    m_Grid.m_Group.m_strClassName = cls;
    m_Grid.m_Group.m_strGroupName = grp;
    m_Grid.m_Group.init();
    m_Grid.m_nFirstRow = 0;
    // Column set 2 has to be in place before RefreshGrid lays out and requests the rows.
    if (LeftTabShown() && LeftTabActive() == 2) LoadBaseData();
    RefreshGrid();
    m_strCurClass = cls;
    m_strCurGroup = grp;
    ShowClassTab(cls, grp);
}

// Finds the stock in the group's list and opens its page. With 20 rows a page, index 45 gives page
// 45 / 20 = 2, first row 40 and selected row 45 - 40 = 5. The group must have been initialised
// before, as its stock list is searched.
void CQuoteTableView::PositionOn(LONG stockId) {
    const int count = static_cast<int>(m_Grid.m_Group.m_arrStock.GetSize());
    int i = count;
    for (int k = 0; k < count; ++k) {
        if (m_Grid.m_Group.m_arrStock[k] && m_Grid.m_Group.m_arrStock[k]->GetID() == stockId) {
            i = k;
            break;
        }
    }
    // Before the grid has been sized the rows per page may be 0; using 1 then avoids a division by
    // zero.
    const int n = m_Grid.m_nRowsPerPage > 0 ? m_Grid.m_nRowsPerPage : 1;
    const int p = i / n;
    for (int k = 0; k < p; ++k) m_Grid.KeyDown(VK_NEXT);
    // First row and selection are written outright after the page-down keys, so the result does
    // not depend on where those keys ended up.
    m_Grid.m_nFirstRow = static_cast<short>(n * p);
    m_Grid.m_nSelRow = static_cast<short>(i - n * p);
}

// Shows a group with one stock selected. Type 0 marks it as a group found by its names. The sort
// is cleared first, because the position is counted in the group's own order and a sorted list
// would show another stock there.
void CQuoteTableView::OnSelNonSystemGroup(CString cls, CString grp, LONG stockId) {
    const int tab = SelectClassTab(cls);
    ResetSort();
    m_Grid.m_Group.m_dwType = 0;
    m_Grid.m_Group.m_strClassName = cls;
    m_Grid.m_Group.m_strGroupName = grp;
    m_Grid.m_Group.init();
    // Needs the stock list, so it follows init, and it comes before Load and the request so that
    // both work on the right page.
    PositionOn(stockId);
    if (LeftTabShown() && LeftTabActive() == 2) LoadBaseData();
    m_Grid.Size(m_Grid.m_rect);
    m_strCurClass = cls;
    m_strCurGroup = grp;
    if (tab >= 0) ShowClassTab(cls, grp);
    m_Grid.Load();
    m_Grid.RequestData();
}

void CQuoteTableView::OnSelNonSystemGroupWithSort(CString cls, CString grp) {
    // Same steps as showing a group by name, but sorted by the day's rise, with the type set to 0
    // and without laying the grid out again.
    SortByRise();
    m_Grid.m_Group.m_dwType = 0;
    m_Grid.m_Group.m_strClassName = cls;
    m_Grid.m_Group.m_strGroupName = grp;
    m_Grid.m_Group.init();
    m_Grid.m_nFirstRow = 0;
    m_Grid.Load();
    m_Grid.RequestData();
    m_strCurClass = cls;
    m_strCurGroup = grp;
    ShowClassTab(cls, grp);
}

void CQuoteTableView::SetGroup(CString cls, CString grp) {
    // Takes just the favourites pair; other names are ignored.
    if (cls == CGroup::kFavouritesClass && grp == CGroup::kFavouritesClass) OnSelNonSystemGroup(cls, grp);
}

void CQuoteTableView::OnDeleteStockFromGroup() {
    const int row = m_Grid.m_nSelRow;
    if (row < 0 || row >= m_Grid.m_nShowRows) return;
    const LONG id = m_Grid.Line(row)->m_lStockID;
    const CString cls = m_Grid.m_Group.m_strClassName;
    const CString grp = m_Grid.m_Group.m_strGroupName;
    // Deleting means rewriting the group's members, which is allowed for favourites and the user's
    // own groups. The row menu greys its delete entry by the same test, but the Delete key arrives
    // here without passing the menu.
    if (cls != CGroup::kFavouritesClass && cls != CGroup::kUserClass) {
        AfxMessageBox("只能删除自定义和自选股的板块股票！", MB_OK);
        return;
    }
    CPtrArray members;
    int found = -1;
    for (int k = 0; k < m_Grid.m_Group.m_arrStock.GetSize(); ++k) {
        CStock* stock = m_Grid.m_Group.m_arrStock[k];
        // members collects what remains, and leaving the stock out is what deletes it. If the list
        // holds the id twice, both go.
        if (stock && stock->GetID() == id)
            found = k;
        else
            members.Add(stock);
    }
    // The selected row no longer belongs to the group, so nothing is rewritten.
    if (found < 0) return;
    // The favourites marks are re-read from the rewritten group below (g_MyReadAllZXG).
    CGroup::CreateGroup(cls, grp, members);
    m_Grid.m_Group.init();
    g_MyReadAllZXG();
    // The selection is corrected before Load, so the page loaded is the one the user will see.
    FixSelectionAfterRemoval(row, static_cast<int>(members.GetSize()));
    m_Grid.Load();
    m_Grid.RequestData();
}

// Acts when the last visible row was removed and the page reaches the end of the list. With 20
// rows a page and first row 40, removing row 4 of 5 selects row 3. If row 0 was alone on that
// page, the view goes back to first row 20 with row 19 selected.
void CQuoteTableView::FixSelectionAfterRemoval(int row, int total) {
    const int n = m_Grid.m_nRowsPerPage;
    if (row != m_Grid.m_nShowRows - 1 || m_Grid.m_nFirstRow + n - 1 < total) return;
    if (m_Grid.m_nSelRow > 0) {
        --m_Grid.m_nSelRow;
    } else if (m_Grid.m_nFirstRow >= n) {
        m_Grid.m_nFirstRow = static_cast<short>(m_Grid.m_nFirstRow - n);
        m_Grid.m_nSelRow = static_cast<short>(n - 1);
    }
}

void CQuoteTableView::OnBatOper() {
    CDlgBatOper dialog(this);
    // The two-column display shows two pages' worth of rows side by side, so the dialog is offered
    // up to twice as many stocks. It gets just the rows on screen, not the whole group.
    const int limit = m_Grid.m_bTwoColumn ? m_Grid.m_nRowsPerPage * 2 : m_Grid.m_nRowsPerPage;
    for (int i = 0; i < m_Grid.m_nShowRows && i < limit; ++i)
        dialog.m_arrStockID.Add(m_Grid.Line(i)->m_lStockID);
    dialog.m_strClassName = m_Grid.m_Group.m_strClassName;
    dialog.m_strGroupName = m_Grid.m_Group.m_strGroupName;
    dialog.m_pMarkManager = m_Grid.m_pMarkMng;
    dialog.m_pNotifyWnd = this;
    // The dialog's template belongs to the blocksets module, not to this one, hence a different
    // handle from the other dialogs here.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(blocksets::ModuleHandle());
    dialog.DoModal();
    // The dialog may have changed the group whichever way it was closed, so its answer is not
    // looked at: group, favourites marks and selection are brought up to date in any case.
    m_Grid.m_Group.init();
    g_MyReadAllZXG();
    FixSelectionAfterRemoval(m_Grid.m_nSelRow, static_cast<int>(m_Grid.m_Group.m_arrStock.GetSize()));
    AfxSetResourceHandle(previous);
    m_Grid.Load();
    m_Grid.RequestData();
}

void CQuoteTableView::OnCaseCmd() {
    // m_strTime holds the address of the strategy's page; while it is empty the command does
    // nothing.
    const CString address = m_Grid.m_Group.m_StrategyData.m_strTime;
    if (address.IsEmpty()) return;
    // The text comes from a downloaded data file: only web addresses are opened.
    if (address.Left(7).CompareNoCase("http://") != 0 && address.Left(8).CompareNoCase("https://") != 0) {
        OutputDebugString("CQuoteTableView: strategy address refused (not http or https)");
        return;
    }
    ::ShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOW);
}

void CQuoteTableView::SetGroupGjs(CString cls, CString grp) {
    const int active = LeftTabActive();
    // Stays -1 when the left window is missing or its active tab is the strategy tab, which has no
    // type; then neither the way out of the metals nor the way into them applies.
    const int activeType =
        active >= 0 && active < static_cast<int>(m_arrLeftTabType.size()) ? m_arrLeftTabType[active] : -1;
    auto leavePrecious = [&] {
        if (activeType != kPreciousType) return;
        // Has to come before the strip is used: in the main view with the metals switched on,
        // going back to type 0 also sets bottom mode 0, and SelectStripTab works in that mode
        // alone.
        ActivateLeftTab(0);
        SetLetfTabTypeShow(0);
    };
    if (cls == CGroup::kFavouritesClass && grp == CGroup::kFavouritesClass) {
        leavePrecious();
        SelectStripTab(8);
        OnSelNonSystemGroup(cls, grp);
    } else if (cls == "沪深行情" && grp == "沪深行情") {
        leavePrecious();
        SelectStripTab(1);
        OnSelSystemGroup(appstate::kCmdMarketShenzhenA);
    } else if (cls == "津贵所行情" && grp == "津贵所行情") {
        if (activeType != 0) return;
        // Reached from type 0 alone. Type 5 is then shown explicitly, which in the main view hides
        // the strip and hands over to the parent's ranking page.
        ActivateLeftTab(1);
        SetLetfTabTypeShow(kPreciousType);
    }
}

void CQuoteTableView::StrategyPosition(LONG stockId) {
    m_Grid.m_nFirstRow = 0;
    // The page-down key wraps at the server's total, which still describes the previous group
    // until the first reply: PositionOn sets the stock's page outright.
    PositionOn(stockId);
}

// Both strategy overloads end here. cls is an output: whatever the caller passed is replaced by
// the strategy class. threeArgs tells whether stockId is meant to be used.
void CQuoteTableView::SelectStrategy(CString& cls, const CString& grp, LONG stockId, bool threeArgs) {
    cls = CGroup::kStrategyClass;
    if (m_nBottomTableMode == 0) SelectStripTab(10);
    ResetSort();
    m_Grid.m_Group.m_dwType = 0;
    m_Grid.m_Group.m_strClassName = cls;
    m_Grid.m_Group.m_strGroupName = grp;
    m_bStrategyMode = 1;
    m_Grid.m_Group.m_StrategyData.Load();
    m_Grid.m_Group.init();
    AddStartegyTemplate(grp);
    // Set directly because the strategy tab, standing behind the typed tabs, is ignored by
    // OnTemplTabSelChange and so switches no columns by itself. The scroll range below depends on
    // the column count of this set.
    m_Grid.SetType(3);
    m_Grid.Size(m_rcGrid);
    m_Grid.m_nColScroll = 0;
    const int columns = m_Grid.GetFieldCount();
    if (m_nBottomTableMode == 0 && m_pScroll) m_pScroll->SetScrollRange(0, columns >= 5 ? columns - 5 : 0);
    if (m_pScroll && (!threeArgs || m_nBottomTableMode == 0)) m_pScroll->SetScrollPos(0);
    m_Grid.Size(m_Grid.m_rect);
    m_Grid.m_nFirstRow = 0;
    m_Grid.Load();
    m_Grid.RequestData();
    if (threeArgs) {
        StrategyPosition(stockId);
        // The stock is remembered for one more call: the next selection without a stock opens on
        // it again and then clears the memory with -1.
        m_lStrategyStock = stockId;
    } else if (m_lStrategyStock != -1) {
        StrategyPosition(m_lStrategyStock);
        m_lStrategyStock = -1;
    }
    m_strCurClass = CGroup::kStrategyClass;
    m_strCurGroup = grp;
    SelectClassTab(m_strCurClass);
}

void CQuoteTableView::OnSelStrategyGroup(CString& cls, CString& grp) {
    SelectStrategy(cls, grp, -1, false);
}

void CQuoteTableView::OnSelStrategyGroup(CString& cls, CString& grp, LONG stockId) {
    SelectStrategy(cls, grp, stockId, true);
}

void CQuoteTableView::AddStartegyTemplate(const CString&) {
    if (!LeftTabShown()) return;
    // The strategy tab follows the tabs of the types; an earlier one is replaced, never a type's.
    const int types = static_cast<int>(m_arrLeftTabType.size());
    // With five types a count of 6 means that a strategy tab is already there and is dropped; a
    // count of 5 means that the new one is simply added.
    if (m_pLeftTab->GetCount() > types) m_pLeftTab->DelLast();
    m_pLeftTab->AddItem(InfoOf(kLeftTabEntries[kStrategyKey]));
    ActivateLeftTab(m_pLeftTab->GetCount() - 1);
}

void CQuoteTableView::DelStrategyTemplate() {
    if (!m_pLeftTab) return;
    const int strategy = static_cast<int>(m_arrLeftTabType.size());
    // Goes on just when exactly one tab stands behind the typed ones. With five types that is a
    // count of 6; at 5 there is nothing to delete, and a type's tab must not be taken instead.
    if (m_pLeftTab->GetCount() != strategy + 1) return;
    // Asked before the deletion, because afterwards the window can no longer tell whether the
    // removed tab was the active one.
    const bool wasActive = m_pLeftTab->GetActive() == strategy;
    m_pLeftTab->DelLast();
    if (wasActive) ActivateLeftTab(0);
}

void CQuoteTableView::OnSelDDEGroup(int column, int order) {
    if (m_pLeftTab) {
        // Looks the tab up by key, since its position depends on which types were added. Without
        // that tab the current type is shown again.
        const int index = m_pLeftTab->GetItemIndex(kDdeKey);
        if (index >= 0)
            ActivateLeftTab(index);
        else {
            LRESULT result = 0;
            OnTemplTabSelChange(nullptr, &result);
        }
    }
    // Sorting comes last: switching the left tab can clear the sort, and it changes which field
    // the column number stands for.
    SortByColumn(column, order);
}

// ---- the remembered group ----

int CQuoteTableView::SaveGroup() {
    // A layout pane does not touch the remembered group; its choice goes into the workspace file
    // through layout_save.
    if (get_layout_view_type() != 0) return 1;
    const CString file = ConfigFile();
    char number[32];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(m_Grid.m_Group.m_dwType));
    ::WritePrivateProfileString(kQuoteTableViewSection, "GROUPID", number, file);
    ::WritePrivateProfileString(kQuoteTableViewSection, "CLASS", m_Grid.m_Group.m_strClassName, file);
    ::WritePrivateProfileString(kQuoteTableViewSection, "GROUP", m_Grid.m_Group.m_strGroupName, file);
    std::snprintf(number, sizeof number, "%d", m_pTab ? m_pTab->GetCurSel() : 0);
    ::WritePrivateProfileString(kQuoteTableViewSection, "TABSEL", number, file);
    return 1;
}

int CQuoteTableView::LoadGroup() {
    CGroup& group = m_Grid.m_Group;
    if (get_layout_view_type() != 0) {
        // In a layout the view starts on the A shares without reading the configuration file.
        group.m_dwType = kAShareGroupId;
        group.m_strClassName = CGroup::kSystemClass;
        group.m_strGroupName = kAShareName;
        m_strCurClass = group.m_strClassName;
        m_strCurGroup = group.m_strGroupName;
        SelectStripTab(0);
        return 1;
    }
    const CString file = ConfigFile();
    char buffer[260];
    ::GetPrivateProfileString(kQuoteTableViewSection, "GROUPID", "", buffer, sizeof buffer, file);
    DWORD id = static_cast<DWORD>(std::atoi(buffer));
    ::GetPrivateProfileString(kQuoteTableViewSection, "CLASS", "", buffer, sizeof buffer, file);
    CString cls = buffer;
    ::GetPrivateProfileString(kQuoteTableViewSection, "GROUP", "", buffer, sizeof buffer, file);
    CString grp = buffer;
    bool restoreTab = true;
    // A stored entry may name the class twice instead of a group; for the system class and the
    // brand class this leads to the A shares below.
    const bool bothSystem = cls == CGroup::kSystemClass && grp == CGroup::kSystemClass;
    const bool bothBrand = cls == kBrandClass && grp == kBrandClass;
    // A name that could not be a group folder or file is a damaged entry.
    const bool unsafe = (!cls.IsEmpty() && cls != CGroup::kSystemClass &&
                         blocksets::CheckGroupName(cls) != blocksets::kNameOk) ||
                        (!grp.IsEmpty() && id == 0 && blocksets::CheckGroupName(grp) != blocksets::kNameOk);
    // Two kinds of entry are replaced: a class name standing in for a group, and a name that fails
    // the check or is missing while the type is 0. With a nonzero type an empty name is accepted.
    // In both cases restoreTab is cleared, so tab 0 is selected instead of the saved one, which
    // belonged to the rejected list.
    if (bothSystem || bothBrand) {
        id = kAShareGroupId;
        grp = kAShareName;
        restoreTab = false;
    } else if (unsafe || (id == 0 && (cls.IsEmpty() || grp.IsEmpty()))) {
        cls = CGroup::kSystemClass;
        id = kAShareGroupId;
        grp = kAShareName;
        restoreTab = false;
    }
    group.m_dwType = id;
    group.m_strClassName = cls;
    group.m_strGroupName = grp;
    // OnCreate takes these two names, not the group's fields, for the first list it shows, so they
    // must be set here.
    m_strCurClass = group.m_strClassName;
    m_strCurGroup = group.m_strGroupName;
    int tab = 0;
    if (restoreTab) {
        tab = static_cast<int>(::GetPrivateProfileInt(kQuoteTableViewSection, "TABSEL", 0, file));
        // The classes, and with them the number of tabs, may have changed since the tab was saved.
        if (tab < 0 || tab >= static_cast<int>(m_arrTab.size())) tab = 0;
    }
    SelectStripTab(tab);
    m_nLastTab = tab;
    return 1;
}

// ---- left tab window ----

int CQuoteTableView::SetShowTabNum(int n) {
    // Adds the types from 0 up to n - 1, so 3 gives 0, 1 and 2. The precious-metals type 5 lies
    // outside this range. CreateTemplTabWnd turns the list into tabs, so the types belong there
    // before the view is created.
    if (n < 1 || n > 5) return 0;
    for (int type = 0; type < n; ++type) AddLeftTabType(type);
    return 1;
}

void CQuoteTableView::AddLeftTabType(int type) {
    // A type has at most one tab; adding it again changes nothing.
    if (std::find(m_arrLeftTabType.begin(), m_arrLeftTabType.end(), type) == m_arrLeftTabType.end())
        m_arrLeftTabType.push_back(type);
}

bool CQuoteTableView::LeftTabShown() const {
    return m_nLeftTableMode == 0 && m_pLeftTab && ::IsWindow(m_pLeftTab->GetHWND());
}

int CQuoteTableView::LeftTabActive() {
    // Answers for a hidden window as well, whereas LeftTabShown also asks whether the mode shows
    // it. -1 stands for no window.
    return m_pLeftTab && ::IsWindow(m_pLeftTab->GetHWND()) ? m_pLeftTab->GetActive() : -1;
}

void CQuoteTableView::CreateTemplTabWnd() {
    m_pLeftTab = std::make_unique<CDuiSimpleTabWnd>();
    if (!m_pLeftTab->Create(m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                            0, kLeftWidth, 0)) {
        m_pLeftTab.reset();
        return;
    }
    // The window reports clicks through this callback. It captures this view, which owns the
    // window.
    m_pLeftTab->SetClickCallBackFun([this](CDuiSimpleTabWnd::t_LeftTabInfo&) {
        LRESULT result = 0;
        OnTemplTabSelChange(nullptr, &result);
    });
    // The tabs follow the order of m_arrLeftTabType, and OnTemplTabSelChange uses a tab's position
    // as an index into that list, so the two orders must stay the same.
    for (int type : m_arrLeftTabType)
        if (const LeftTabEntry* entry = EntryOfType(type)) m_pLeftTab->AddItem(InfoOf(*entry));
    if (m_arrLeftTabType.empty())
        m_pLeftTab->ShowWindow(false, false);
    else
        m_pLeftTab->SetActiveIndex(0);
}

void CQuoteTableView::ActivateLeftTab(int index) {
    if (!m_pLeftTab || !::IsWindow(m_pLeftTab->GetHWND())) return;
    // Selecting another tab runs the change through the window's callback; an active tab
    // raises no notice, so the change runs here.
    if (m_pLeftTab->GetActive() != index && index >= 0 && index < m_pLeftTab->GetCount()) {
        m_pLeftTab->SetActiveIndex(index);
        return;
    }
    // An index outside the window ends here as well: the selection stays and the current tab's
    // type is shown again.
    LRESULT result = 0;
    OnTemplTabSelChange(nullptr, &result);
}

void CQuoteTableView::OnTemplTabSelChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int index = LeftTabActive();
    // The strategy tab's position equals the number of types, so this test also stops it:
    // selecting it changes no column set.
    if (index < 0 || index >= m_pLeftTab->GetCount() || index >= static_cast<int>(m_arrLeftTabType.size()))
        return;
    const int type = m_arrLeftTabType[static_cast<size_t>(index)];
    if (type >= 0) SetLetfTabTypeShow(type);
}

// Goes back to the first scrolled column and fits the bar to the current column count. It must
// follow SetType, because the new set decides that count.
void CQuoteTableView::ResetColumnScroll() {
    m_Grid.m_nColScroll = 0;
    if (m_nBottomTableMode != 0 || !m_pScroll) return;
    const int columns = m_Grid.GetFieldCount();
    m_pScroll->SetScrollRange(0, columns >= 5 ? columns - 5 : 0);
    m_pScroll->SetScrollPos(0);
}

// Switches the column set and shows the current list again under it. A type outside 0 to 5 is
// refused with 0.
int CQuoteTableView::SetLetfTabTypeShow(int type) {
    if (type < 0 || type > kPreciousType) return 0;
    // No row of the old column set may show: the pool's lines of a page are blanked.
    const int blank = std::min<int>(m_Grid.m_nRowsPerPage, static_cast<int>(m_Grid.m_arrLine.GetSize()));
    for (int i = 0; i < blank; ++i) m_Grid.Line(i)->Clear();
    if (type == 1) {
        m_bStrategyMode = 0;
        m_Grid.m_Group.m_StrategyData.Load();
    }
    m_Grid.SetType(static_cast<short>(type));
    ResetColumnScroll();
    // The columns from 4 on hold other fields in another set, so a sort on column 7 would land on
    // an unrelated field and is dropped. A sort on columns 0 to 3 is kept at this point.
    if (m_Grid.m_nSortCol > 3) ResetSort();
    // In the main view with the metals switched on, the bottom mode follows the type: type 5 hides
    // strip and scroll bar and goes to the parent's page, while the other types bring both back.
    if (g_UseGJSHQ == 1 && get_layout_view_type() == 0) {
        if (type == kPreciousType) {
            SetBottomTableMode(1);
            OnSelSystemGroup(kPrecious);
            m_Grid.Size(m_rcGrid);
            if (m_hWnd) InvalidateRect(&m_Grid.m_rect, FALSE);
            return 1;
        }
        SetBottomTableMode(0);
    }
    const int sel = m_pTab ? m_pTab->GetCurSel() : -1;
    // The list is chosen anew from the selected tab. Id 0 names no list of its own, so the group
    // already set is refreshed instead.
    const int id =
        sel >= 0 && sel < static_cast<int>(m_arrTab.size()) ? m_arrTab[static_cast<size_t>(sel)].id : 0;
    if (id == kFavouritesTab) {
        OnSelNonSystemGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
    } else if (id != 0) {
        OnSelSystemGroup(static_cast<UINT>(id));
    } else if (m_nLastTab >= 0 && m_nLastTab < static_cast<int>(m_arrTab.size()) &&
               m_arrTab[static_cast<size_t>(m_nLastTab)].text[0] != '\0') {
        RefreshGrid();
    }
    m_Grid.Size(m_rcGrid);
    if (m_hWnd) InvalidateRect(&m_Grid.m_rect, FALSE);
    return 1;
}

// Leaves the strategy mode and installs column set 2. It requests nothing; its callers do that
// once the group is ready.
void CQuoteTableView::LoadBaseData() {
    m_bStrategyMode = 0;
    m_Grid.m_Group.m_StrategyData.Load();
    m_Grid.SetType(2);
    m_Grid.Size(m_rcGrid);
    ResetColumnScroll();
}

// ---- modes ----

int CQuoteTableView::SetLeftTableMode(int mode) {
    const bool valid = mode == 0 || mode == 1;
    // An unknown mode becomes 0 and the answer 0 reports it; SetBottomTableMode treats its
    // argument in the same way.
    m_nLeftTableMode = valid ? mode : 0;
    return valid ? 1 : 0;
}

int CQuoteTableView::SetBottomTableMode(int mode) {
    if (mode < 0 || mode > 2) {
        m_nBottomTableMode = 0;
        return 0;
    }
    m_nBottomTableMode = mode;
    // Before the window exists the mode is just stored, and OnCreate builds the windows it calls
    // for.
    if (!m_hWnd || !::IsWindow(m_hWnd)) return 1;
    CRect rc;
    GetClientRect(&rc);
    Resize(rc.Width(), rc.Height(), 0, 0);
    if (m_pTab && ::IsWindow(m_pTab->m_hWnd)) m_pTab->ShowWindow(mode == 1 ? SW_HIDE : SW_SHOW);
    if (m_pScroll && ::IsWindow(m_pScroll->m_hWnd)) m_pScroll->ShowWindow(mode == 0 ? SW_SHOW : SW_HIDE);
    return 1;
}

void CQuoteTableView::ApplyConfig() {
    m_nLeftTableMode = g_MySysConfig.IsShowLeftNavigation == 1 ? 0 : 1;
    CRect rc;
    GetClientRect(&rc);
    Resize(rc.Width(), rc.Height(), 0, 1);
    if (m_pTab && ::IsWindow(m_pTab->m_hWnd)) {
        m_pTab->ApplyConfig();
        m_pTab->Invalidate(FALSE);
    }
    if (m_pScroll && ::IsWindow(m_pScroll->m_hWnd)) m_pScroll->Invalidate(FALSE);
    RequestData();
}

void CQuoteTableView::set_layout_view_type(int type) {
    CPanelView::set_layout_view_type(type);
    // The grid keeps its own copy of the type, so both must be set through this method.
    m_Grid.m_layout_view_type = type;
    // Before creation there is no menu yet; OnCreate then picks the popup by the same rule.
    if (m_pRMenu && m_pRMenu->GetSafeHmenu()) m_pRSubMenu = m_pRMenu->GetSubMenu(type == 1 ? 1 : 0);
}

void CQuoteTableView::set_runing_layout_flag(int flag) {
    CPanelView::set_runing_layout_flag(flag);
    m_Grid.m_runing_layout_flag = flag;
}

// ---- layouts ----

void CQuoteTableView::layout_save(const char* file, const char* section) {
    // Writes the five values that layout_load reads back under the same keys. Without a file or
    // section there is nowhere to write, so nothing happens.
    if (!file || !*file || !section || !*section) return;
    char number[32];
    std::snprintf(number, sizeof number, "%d", m_nLeftTableMode);
    ::WritePrivateProfileString(section, "MODE_LEFT", number, file);
    std::snprintf(number, sizeof number, "%d", m_nBottomTableMode);
    ::WritePrivateProfileString(section, "MODE_BOTTOM", number, file);
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(m_Grid.m_Group.m_dwType));
    ::WritePrivateProfileString(section, "DW_GROUP", number, file);
    ::WritePrivateProfileString(section, "DW_CLASSNAME", m_Grid.m_Group.m_strClassName, file);
    ::WritePrivateProfileString(section, "DW_GROUPNAME", m_Grid.m_Group.m_strGroupName, file);
}

void CQuoteTableView::layout_load(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char buffer[260];
    CPanelView* current = g_MyChildView ? g_MyChildView->m_pCurView : nullptr;
    // Inside a layout, or while no view is current, the pane goes without left tabs whatever the
    // file says; the stored value counts just when another kind of view is current.
    if (!current || current->IsKindOf(RUNTIME_CLASS(CLayoutView))) {
        SetLeftTableMode(1);
    } else {
        ::GetPrivateProfileString(section, "MODE_LEFT", "0", buffer, sizeof buffer, file);
        SetLeftTableMode(std::atoi(buffer));
    }
    ::GetPrivateProfileString(section, "MODE_BOTTOM", "0", buffer, sizeof buffer, file);
    const int bottom = std::atoi(buffer);
    // Stored directly, without the resizing and showing that SetBottomTableMode does; a value
    // outside 0 to 2 becomes 0.
    m_nBottomTableMode = bottom >= 0 && bottom <= 2 ? bottom : 0;
    ::GetPrivateProfileString(section, "DW_GROUP", "0", buffer, sizeof buffer, file);
    DWORD id = static_cast<DWORD>(std::strtoul(buffer, nullptr, 10));
    ::GetPrivateProfileString(section, "DW_CLASSNAME", "", buffer, sizeof buffer, file);
    CString cls = buffer;
    ::GetPrivateProfileString(section, "DW_GROUPNAME", "", buffer, sizeof buffer, file);
    CString grp = buffer;
    // Workspace files are shared between users: names that could leave the group folder give
    // the layout's default board.
    auto unsafe = [](CString name) {
        return !name.IsEmpty() && name != CGroup::kSystemClass &&
               blocksets::CheckGroupName(name) != blocksets::kNameOk;
    };
    if (unsafe(cls) || unsafe(grp)) {
        id = kAShareGroupId;
        cls = CGroup::kSystemClass;
        grp = kAShareName;
    }
    m_Grid.m_Group.m_dwType = id;
    m_Grid.m_Group.m_strClassName = cls;
    m_Grid.m_Group.m_strGroupName = grp;
}

void CQuoteTableView::set_quotetable_node(CMenu* menu, int checkedId) {
    if (!menu) return;
    for (const LayoutItem& item : kLayoutItems) {
        UINT flags = MF_STRING;
        if (static_cast<int>(item.id) == checkedId) flags |= MF_CHECKED;
        menu->AppendMenu(flags, item.id, item.text);
    }
}

bool CQuoteTableView::is_can_do_layoutmenu(UINT id) {
    for (const LayoutItem& item : kLayoutItems)
        if (item.id == id) return true;
    return false;
}

// Applies a pane menu choice to a view: first the modes, then the list, then the window. An item
// shows either a board or the first group of a class; the favourites and the user class have ids
// of their own.
void CQuoteTableView::do_layoutmenu(UINT id, CQuoteTableView* view) {
    if (!view) return;
    // A pane has no left tabs and a strip with a single tab.
    view->m_nLeftTableMode = 1;
    view->m_nBottomTableMode = 2;
    const LayoutItem* item = nullptr;
    for (const LayoutItem& candidate : kLayoutItems)
        if (candidate.id == id) item = &candidate;
    CGroup& group = view->m_Grid.m_Group;
    const char* cls = item ? item->cls : nullptr;
    if (id == kLayoutUserClass) cls = CGroup::kUserClass;
    if (item && item->board) {
        view->OnSelSystemGroup(item->board);
        view->FillTabOneItem(group.m_strGroupName, 1);
    } else if (cls) {
        group.m_strGroupName = cls;
        // Type 0 makes FillTabOneItem create a menu tab. It is labelled with the class, so a click
        // lists that class's groups through ShowClassMenu.
        group.m_dwType = 0;
        CStringArray groups;
        CGroup::GetGroup(cls, groups);
        if (groups.GetSize() > 0) {
            group.m_strClassName = cls;
            view->OnSelNonSystemGroup(cls, groups[0]);
        }
        // A class without groups keeps the rows shown until a group is chosen.
        view->FillTabOneItem(cls, 1);
    } else if (id == kLayoutFavourites) {
        group.m_strGroupName = CGroup::kFavouritesClass;
        // FillTabOneItem takes the tab's id from this type, and SelectTab recognises the
        // favourites by that id.
        group.m_dwType = kFavouritesTab;
        view->OnSelNonSystemGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
        view->FillTabOneItem(CGroup::kFavouritesClass, 1);
    }
    // Without a window just the choice is stored; layout, painting and the request below need one.
    if (!view->m_hWnd || !::IsWindow(view->m_hWnd)) return;
    view->m_Grid.init();
    CRect rc;
    view->GetClientRect(&rc);
    view->Resize(rc.Width(), rc.Height(), 0, 0);
    view->Invalidate(TRUE);
    view->m_Grid.RequestData();
}

void CQuoteTableView::set_quotetable_nodeGjs() {
    // Left mode 1 and bottom mode 1 together leave the whole client area to the ranking.
    m_nLeftTableMode = 1;
    SetBottomTableMode(1);
    m_Grid.SetType(kPreciousType);
    if (get_layout_view_type() != 1) {
        OnSelSystemGroup(kPrecious);
        return;
    }
    // The layout's parent has no commodity ranking page to switch to: the pane holds the
    // ranking, also when its layout is read again from its workspace file.
    m_bGjsBoard = true;
    ShowGjsBoard();
}

void CQuoteTableView::ShowGjsBoard() {
    // May be called before creation or more than once: it waits for the window, builds the board
    // the first time and afterwards just moves and shows it.
    if (!m_bGjsBoard || !GetSafeHwnd()) return;
    // The grid gives up its data before the board takes its place, because from then on ProcData
    // passes nothing to the grid.
    m_Grid.RemoveData(1);
    CRect rc;
    GetClientRect(&rc);
    if (!m_pGjsBoard) {
        m_pGjsBoard = std::make_unique<grid_view>(g_MyGetControlID());
        if (!m_pGjsBoard->Create(rc, this, kGjsBoardId)) {
            // Several methods take a non-null pointer as the sign that the board is in charge, so
            // a failed creation must leave it null and the grid goes on serving the pane.
            m_pGjsBoard.reset();
            return;
        }
        // A contract the user picks leads the pane's link group, as a row of the table does;
        // the lead contract the ranking announces by itself (no row selected) does not.
        m_pGjsBoard->RegCbSelStock([this](int id) {
            if (m_pGjsBoard && m_pGjsBoard->list.get_select().row > 0)
                pricegrid::TellLayoutSelected(this, id);
        });
    } else {
        m_pGjsBoard->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }
    m_pGjsBoard->ShowWindow(SW_SHOW);
    Invalidate(FALSE);
}

// ---- menus and commands ----

void CQuoteTableView::SetMenuImages() {
    if (!m_pRMenu) return;
    // White counts as the pictures' background just while they are added; the setting is taken
    // back at the end.
    m_pRMenu->SetBitmapBackground(0xFFFFFF);
    // The pictures are the terminal program's bitmaps; an item the menu lacks is skipped.
    for (const MenuPicture& picture : kMenuPictures)
        m_pRMenu->ModifyODMenu(nullptr, picture.command, picture.bitmap);
    m_pRMenu->HighlightMenuItem(appstate::kCmdAddToFavourites);
    m_pRMenu->UnSetBitmapBackground();
}

void CQuoteTableView::SetMarkMenuCheck(long type) {
    if (!m_pRSubMenu) return;
    // Old ticks are cleared first, since the same menu serves row after row. Then type 3 ticks
    // ID_MARK_FIRST + 2 and type 7 ID_MARK_FIRST + 6; type 0 leaves them all clear. MF_BYCOMMAND
    // also finds items in nested popups, which matters because the marks sit in one.
    for (UINT id = CGridModule::ID_MARK_FIRST; id <= CGridModule::ID_MARK_TEXT; ++id)
        m_pRSubMenu->CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
    if (type >= 1 && type <= 7)
        m_pRSubMenu->CheckMenuItem(CGridModule::ID_MARK_FIRST + static_cast<UINT>(type - 1),
                                   MF_BYCOMMAND | MF_CHECKED);
}

void CQuoteTableView::SetMenuItemCheck(CMenu* menu, CString cls) {
    if (!menu) return;
    const int n = static_cast<int>(menu->GetMenuItemCount());
    for (int i = 0; i < n; ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text == m_strCurGroup && cls == m_strCurClass)
            menu->CheckMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_CHECKED);
    }
}

void CQuoteTableView::OnMyRButtonUp(UINT nFlags, CPoint pt) {
    // The board's contracts are no stock rows: the stock-list menu has nothing to offer them,
    // while a layout being edited still gets its pane menu.
    if (m_pGjsBoard) {
        CPanelView::OnRButtonUp(nFlags, pt);
        return;
    }
    const int row = m_Grid.RButtonUp(pt);
    // The click hit no row. On a title from column 2 on, and with column set 0 showing, it offers
    // to exchange the column instead.
    if (row < 0) {
        const short column = m_Grid.Point2Col(pt);
        if (column >= 2 && m_Grid.GetCurType() == 0) SwitchColumn(column, pt);
        return;
    }
    if (m_pRSubMenu) {
        const CString& cls = m_Grid.m_Group.m_strClassName;
        const bool userGroup = cls == CGroup::kFavouritesClass || cls == CGroup::kUserClass;
        m_pRSubMenu->EnableMenuItem(appstate::kCmdDeleteFromGroup,
                                    MF_BYCOMMAND | (userGroup ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
        const LONG type = row < m_Grid.m_arrLine.GetSize() ? m_Grid.Line(row)->m_lMarkType : 0;
        SetMarkMenuCheck(type);
        m_pRMenu->HighlightMenuItem(appstate::kCmdAddToFavourites);
        // The point is copied because the base class call below still needs client coordinates.
        CPoint screen = pt;
        ClientToScreen(&screen);
        m_pRSubMenu->TrackPopupMenu(TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    CPanelView::OnRButtonUp(nFlags, pt);
}

void CQuoteTableView::SwitchColumn(short column, CPoint pt) {
    CMenu menu;
    menu.CreatePopupMenu();
    const int count = m_Grid.GetFieldCount();
    // The item ids are the column numbers themselves. Columns 0 to 3 are not offered, so a
    // cancelled menu, which answers 0, cannot be mistaken for a column; ExchangeColumns refuses
    // it.
    for (int k = 4; k < count; ++k) {
        UINT flags = MF_STRING;
        if (k == column) flags |= MF_GRAYED;
        menu.AppendMenu(flags, static_cast<UINT_PTR>(k),
                        CStock::Field2String(m_Grid.GetField(k)->m_nFieldID));
    }
    CPoint screen = pt;
    ClientToScreen(&screen);
    const int choice = static_cast<int>(menu.TrackPopupMenu(
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    if (!ExchangeColumns(column, choice)) return;
    // The person chose the new order: it is kept now, not only when the table goes.
    m_Grid.SaveType(m_Grid.GetCurType());
    m_Grid.Size(m_rcGrid);
    InvalidateRect(&m_Grid.m_rect, FALSE);
    m_Grid.RequestData();
}

bool CQuoteTableView::ExchangeColumns(int clicked, int chosen) {
    const int count = m_Grid.GetFieldCount();
    // Only the scrolled columns trade places, and never with themselves; both must be slots
    // of the rows' values.
    if (chosen <= 3 || chosen >= count || clicked <= 1 || clicked >= count || chosen == clicked) return false;
    if (chosen >= CGridLine::kValues || clicked >= CGridLine::kValues) return false;
    // Titles and values move together. Exchanging the fields alone would put old values under the
    // wrong titles until new data came in.
    std::swap(m_Grid.m_arrField[chosen], m_Grid.m_arrField[clicked]);
    for (int i = 0; i < m_Grid.m_arrLine.GetSize(); ++i)
        std::swap(m_Grid.Line(i)->m_fValue[chosen], m_Grid.Line(i)->m_fValue[clicked]);
    // The sort stays with its field: if column 6 is sorted and trades with column 9, the sorted
    // column becomes 9. The group's sort id names the field and needs no change.
    if (m_Grid.m_nSortCol == chosen)
        m_Grid.m_nSortCol = clicked;
    else if (m_Grid.m_nSortCol == clicked)
        m_Grid.m_nSortCol = chosen;
    return true;
}

// The view runs these commands and still passes each on (its handlers answer FALSE), so that
// routing goes on past it as well; the strategy case command and the notifications of its own
// controls end here.
const platform::ui::MessageTable* CQuoteTableView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CQuoteTableView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CQuoteTableView::OnTabKeyCommand>(kCmdTabKey),
        Map::Command<&CQuoteTableView::OnNextBoardCommand>(kCmdNextBoard),
        Map::Command<&CQuoteTableView::OnChildViewCommand>(appstate::kCmdTicks),
        Map::Command<&CQuoteTableView::OnChildViewCommand>(appstate::kCmdVolumeByPrice),
        Map::Command<&CQuoteTableView::OnChildViewCommand>(appstate::kCmdCompanyInfo),
        Map::CommandRange<&CQuoteTableView::OnChildViewCommand>(appstate::kCmdAddToFavourites,
                                                                appstate::kCmdGroupsOfStock),
        Map::CommandRange<&CQuoteTableView::OnMarkCommand>(CGridModule::ID_MARK_NONE, kCmdMarkManager),
        Map::Command<&CQuoteTableView::OnMultiStockCommand>(kCmdMultiStock),
        Map::Command<&CQuoteTableView::OnOpenCommand>(kCmdOpen),
        Map::Command<&CQuoteTableView::OnBatchCommand>(kCmdBatch),
        Map::Message<&CQuoteTableView::OnUpdateGrid>(WM_UPDATE_GRID),
        Map::Message<&CQuoteTableView::OnUpdateGridPage>(kMsgUpdateGridPage),
        Map::Command<&CQuoteTableView::OnCaseCmd>(kCaseCmdId),
        Map::Notify<&CQuoteTableView::OnBoardTabChange>(kTabId, TCN_SELCHANGE),
        Map::Notify<&CQuoteTableView::OnTemplTabSelChange>(kLeftTabId, TCN_SELCHANGE),
        Map::Notify<&CQuoteTableView::OnColumnScroll>(kScrollId, WM_HSCROLL),
    };
    // Built once and shared by the views; what it does not list is looked up in the table of
    // CPanelView.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

bool CQuoteTableView::TakesCommands() const {
    // A command the view itself sends to the child view comes back here: it is not run twice.
    return g_MyChildView && !m_bRoutingCommand;
}

BOOL CQuoteTableView::OnTabKeyCommand(UINT) {
    // Replays the command as a key press, so menu and keyboard share the handling in OnKeyDown,
    // including the case of a pane that shows the metals board.
    if (TakesCommands()) SendMessage(WM_KEYDOWN, VK_TAB, 0);
    return FALSE;
}

BOOL CQuoteTableView::OnNextBoardCommand(UINT) {
    if (TakesCommands()) SendMessage(WM_KEYDOWN, 221, 0);
    return FALSE;
}

BOOL CQuoteTableView::OnChildViewCommand(UINT nID) {
    if (TakesCommands() && get_layout_view_type() == 0 && ::IsWindow(g_MyChildView->m_hWnd)) {
        // SendMessage returns after the child view has finished with the command, so the flag
        // covers exactly the time in which the command could come back here through TakesCommands.
        m_bRoutingCommand = true;
        g_MyChildView->SendMessage(WM_COMMAND, nID, 0);
        m_bRoutingCommand = false;
    }
    return FALSE;
}

BOOL CQuoteTableView::OnMarkCommand(UINT nID) {
    if (TakesCommands()) OnComdMark(static_cast<long>(nID));
    return FALSE;
}

BOOL CQuoteTableView::OnMultiStockCommand(UINT) {
    // The command is run as a typed code through the grid's Input, the same entry that this view's
    // own Input uses.
    if (TakesCommands()) m_Grid.Input("11");
    return FALSE;
}

BOOL CQuoteTableView::OnOpenCommand(UINT) {
    if (TakesCommands()) m_Grid.Input("05");
    return FALSE;
}

BOOL CQuoteTableView::OnBatchCommand(UINT) {
    if (TakesCommands() && get_layout_view_type() == 0) OnBatOper();
    return FALSE;
}

// Sets the arrow's column and the field the server sorts by in one go, then starts at the first
// row. If column 5 shows field 63, m_nSortCol is 5 and m_nSortID is 63. A column outside the set
// gives sort id 0, as in ResetSort.
void CQuoteTableView::SortByColumn(int column, int direction) {
    m_Grid.m_nSortCol = column;
    m_Grid.m_nSortDir = direction;
    m_Grid.m_nFirstRow = 0;
    const CGridField* field =
        column >= 0 && column < m_Grid.GetFieldCount() ? m_Grid.GetField(column) : nullptr;
    m_Grid.m_Group.m_nSortID = field ? field->m_nFieldID : 0;
    m_Grid.m_Group.m_cSortDir = static_cast<char>(direction);
    m_Grid.m_Group.init();
    m_Grid.RequestData();
}

void CQuoteTableView::OnSortField(short column, short direction) {
    // The first tab is activated before sorting, because the switch may clear the sort and the
    // column number refers to the set that is then showing.
    if (m_pLeftTab) ActivateLeftTab(0);
    SortByColumn(column, direction);
    Invalidate(TRUE);
    if (g_MyChildView && ::IsWindow(g_MyChildView->m_hWnd)) g_MyChildView->SetFocus();
    SetFocus();
}

void CQuoteTableView::OnGotoTeSeTechsColumn(short column, short sortColumn) {
    if (LeftTabShown()) ActivateLeftTab(1);
    m_Grid.m_nSortCol = sortColumn;
    // Scrolls so that the column is the first one after the four fixed ones: column 12 gives
    // position 8. Columns 0 to 4 give 0, as they are visible without scrolling.
    m_Grid.m_nColScroll = static_cast<short>(std::max(0, column - 4));
    if (m_nBottomTableMode == 0 && m_pScroll) m_pScroll->SetScrollPos(m_Grid.m_nColScroll);
    m_Grid.Size(m_rcGrid);
    m_Grid.m_nSortDir = -1;
    m_Grid.m_nFirstRow = 0;
    const CGridField* field =
        sortColumn >= 0 && sortColumn < m_Grid.GetFieldCount() ? m_Grid.GetField(sortColumn) : nullptr;
    m_Grid.m_Group.m_nSortID = field ? field->m_nFieldID : 0;
    m_Grid.m_Group.m_cSortDir = static_cast<char>(0xFF);
    m_Grid.m_Group.init();
    m_Grid.RequestData();
    Invalidate(TRUE);
    if (g_MyChildView && ::IsWindow(g_MyChildView->m_hWnd)) g_MyChildView->SetFocus();
    SetFocus();
}

// ---- marks ----

void CQuoteTableView::EditMarkText() {
    // The selected row may lie outside the rows shown, for instance in an empty list; then there
    // is no stock to mark.
    const int row = m_Grid.m_nSelRow;
    if (row < 0 || row >= m_Grid.m_nShowRows) return;
    char text[CAddUserDefMarkDlg::kBufferSize] = {};
    if (m_Grid.m_pMarkMng) m_Grid.m_pMarkMng->GetDataText(m_Grid.Line(row)->m_lStockID, text);
    // Makes sure that the text ends inside the buffer before it is handed to the dialog.
    text[sizeof text - 1] = '\0';
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(pricegrid::ResourceModule());
    CAddUserDefMarkDlg dialog(this);
    dialog.SetText(text);
    const INT_PTR answer = dialog.DoModal();
    AfxSetResourceHandle(previous);
    if (answer != IDOK) return;
    // Clearing the text is the way to remove a mark: an empty answer sets ID_MARK_NONE instead of
    // storing a text mark without text.
    if (dialog.GetText().IsEmpty())
        m_Grid.SetUserDefMark(row, CGridModule::ID_MARK_NONE, "");
    else
        m_Grid.SetUserDefMark(row, CGridModule::ID_MARK_TEXT, dialog.GetText());
}

void CQuoteTableView::OnComdMark(long command) {
    const int row = m_Grid.m_nSelRow;
    if (row < 0 || row >= m_Grid.m_nShowRows) return;
    const UINT id = static_cast<UINT>(command);
    // The range covers 取消标记 and the numbered marks, which need no further input. The text mark
    // asks for its text first, and the manager works on the whole set of marks.
    if (id >= CGridModule::ID_MARK_NONE && id < CGridModule::ID_MARK_TEXT) {
        m_Grid.SetUserDefMark(row, id, "");
    } else if (id == CGridModule::ID_MARK_TEXT) {
        EditMarkText();
    } else if (id == kCmdMarkManager) {
        HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(pricegrid::ResourceModule());
        CUserDefMarkMngDlg dialog(this);
        dialog.m_pMarkMng = m_Grid.m_pMarkMng;
        dialog.DoModal();
        AfxSetResourceHandle(previous);
        // The manager may have changed marks of several stocks, so the marks of the rows are
        // brought up to date once it closes.
        m_Grid.UpdateDefuserMark();
    }
}

int CQuoteTableView::OnMouseMoveLv2MarkCell(int, int row, CPoint& pt) {
    if (!m_pTip || row < 0 || row >= m_Grid.m_arrLine.GetSize()) return 0;
    const CGridLine* line = m_Grid.Line(row);
    // The mark's rectangle is kept in client coordinates, like the mouse point, and is converted
    // to screen coordinates further down just for the tip. A line without a stock has nothing to
    // show.
    if (!line->m_lStockID || !CRect(line->m_rcMark).PtInRect(pt)) return 0;
    char text[512];
    std::snprintf(text, sizeof text, "%s ", line->m_szName);
    // The statistics are appended behind the name already in the buffer, whose full size is passed
    // along as the limit. Without an Lv2 manager the balloon shows the name alone.
    if (m_Grid.m_pLv2Mng) m_Grid.m_pLv2Mng->AppendLv2StatText(line->m_lStockID, text, sizeof text);
    CRect rc(line->m_rcMark);
    ClientToScreen(&rc);
    m_pTip->RegisterToolText(this, text, rc);
    return 1;
}

int CQuoteTableView::OnMouseMoveUserDefMarkCell(int, int row, CPoint& pt) {
    if (!m_pTip || row < 0 || row >= m_Grid.m_arrLine.GetSize()) return 0;
    const CGridLine* line = m_Grid.Line(row);
    // Type 7 is the text mark, the one kind with a text worth a balloon; the numbered marks answer
    // 0 here. The pointer must also be on the mark's own rectangle, not just somewhere in the
    // cell.
    if (!line->m_lStockID || line->m_lMarkType != 7 || !CRect(line->m_rcSecond).PtInRect(pt)) return 0;
    char mark[CAddUserDefMarkDlg::kBufferSize] = {};
    if (m_Grid.m_pMarkMng) m_Grid.m_pMarkMng->GetDataText(line->m_lStockID, mark);
    mark[sizeof mark - 1] = '\0';
    CString text;
    // The hint names Ctrl+Q, which OnKeyDown handles; key and text must be changed together.
    text.Format("%s %s (按CTRL+Q标记文字)", line->m_szName, mark);
    CRect rc(line->m_rcSecond);
    ClientToScreen(&rc);
    m_pTip->RegisterToolText(this, text, rc);
    return 1;
}

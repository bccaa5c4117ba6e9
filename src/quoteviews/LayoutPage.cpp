#include "src/quoteviews/LayoutPage.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"

#include <algorithm>
#include <cstdio>

namespace quoteviews {

LayoutPageHooks& TheLayoutPageHooks() {
    static LayoutPageHooks hooks;
    return hooks;
}

}  // namespace quoteviews

namespace {

using namespace quoteviews;

constexpr UINT kTabStripId = 1;
constexpr DWORD kTabStripExtraStyle = 0x20;
constexpr int kDoubleClickSwitch = static_cast<int>(appstate::kCmdLayoutDoubleClick);
constexpr LONG kMetalsStock = 4395001;
constexpr LONG kRedChartStock = 600475;
constexpr DWORD kLayoutPageMetalsKind = 0x800;

// Appends a sub-menu built by fill and hands it to the parent menu.
template <class Fill>
void AppendSubMenu(CMenu* parent, const char* caption, Fill fill) {
    CMenu sub;
    sub.CreatePopupMenu();
    fill(&sub);
    parent->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.Detach()), caption);
}

void AppendCode(CMenu* menu, UINT code, UINT checked) {
    const char* text = PaneMenuText(code);
    menu->AppendMenu(MF_STRING | (code == checked ? MF_CHECKED : MF_UNCHECKED), code, text ? text : "");
}

void AppendCodes(CMenu* menu, std::initializer_list<UINT> codes, UINT checked) {
    for (UINT code : codes) AppendCode(menu, code, checked);
}

CWnd* MainFrame() {
    CWnd* frame = g_Skinshell;
    return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

// A level-2 pane chosen under level-1 quotes makes nothing and leaves the cell empty: the person
// is told why, and which setting gives level-2 quotes.
void ExplainLevelTwoPane(CWnd* owner, UINT code) {
    const char* name = PaneMenuText(code);
    CString text;
    text.Format(
        "“%s”只在Level2行情下显示。当前以Level1行情登录，此单元不显示内容。\n\n"
        "改用Level2行情：在程序目录的 config_main.ini 中把 [登录配置] 的 HQ类型 设为 2，"
        "然后重新启动。",
        name ? name : "Level2");
    if (owner && owner->GetSafeHwnd())
        owner->MessageBox(text, "定制版面", MB_OK | MB_ICONINFORMATION);
    else
        ::MessageBox(nullptr, text, "定制版面", MB_OK | MB_ICONINFORMATION);
}

void PostListChanged() {
    if (CWnd* frame = MainFrame()) frame->PostMessage(kLayoutListChangedMsg, 0, 0);
}

}  // namespace

CLayoutPage::CLayoutPage() {
    m_layout_view_type = 1;
    m_runing_layout_flag = 1;
    m_pTree = NewTree();
}

CLayoutPage::~CLayoutPage() {
    // The caches' trees and the shown tree go with their panes; windows are gone by now.
    m_UserCache.clear();
    m_SystemCache.clear();
    m_pTree.reset();
}

std::unique_ptr<ILayoutTree> CLayoutPage::NewTree() {
    auto make = TheLayoutPageHooks().makeTree;
    std::unique_ptr<ILayoutTree> tree = make ? make() : nullptr;
    if (tree) tree->SetOwner(this);
    return tree;
}

CString CLayoutPage::LayoutPath(const CString& name) {
    CString path;
    path.Format("%s%s.ws", g_MyGetFilePath(14).GetString(), name.GetString());
    return path;
}

CString CLayoutPage::ShortcutOf(const CString& name) {
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i)
        if (g_MyLayoutItemArray[i].m_strName == name) return g_MyLayoutItemArray[i].m_strShortCut;
    return CString();
}

bool CLayoutPage::IsEntryLayout() const {
    auto get = TheLayoutPageHooks().getEntryLayout;
    const CString entry = get ? get() : CString();
    if (entry.IsEmpty()) return false;
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i)
        if (g_MyLayoutItemArray[i].m_strName == m_strName) return m_strName.CompareNoCase(entry) == 0;
    return false;
}

// ---- showing layouts ----

int CLayoutPage::Load(CString path, CString name, bool system) {
    if (path.IsEmpty() || name.IsEmpty()) return 0;
    if (name == m_strName && system == m_bSystem) {
        if (GetSafeHwnd()) {
            SendMessage(WM_SIZE, SIZE_RESTORED, 0);
            Invalidate();
        }
        return 1;
    }
    if (m_pTree) {
        m_pTree->ShowTreeNode(FALSE, m_lStockID);
        // A tree without a name can never be asked for again: it is let go, not cached.
        if (!m_strName.IsEmpty())
            (m_bSystem ? m_SystemCache : m_UserCache).emplace_back(std::move(m_pTree), m_strName);
        m_pTree.reset();
    }
    m_strName = name;
    Cache& cache = system ? m_SystemCache : m_UserCache;
    auto cached =
        std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry.second == name; });
    if (cached != cache.end()) {
        m_pTree = std::move(cached->first);
        cache.erase(cached);
        const CRect rc = get_tree_rect();
        m_pTree->Size(rc.left, rc.top, rc.right, rc.bottom);
        m_pTree->ShowTreeNode(TRUE, m_lStockID);
    } else {
        m_pTree = NewTree();
        if (m_pTree) m_pTree->Load(path);
        if (name == "gjs_Monitor") {
            const CStock* stock = g_MyGetStock(m_lStockID);
            if (stock && !(stock->m_dwType & kLayoutPageMetalsKind)) m_lStockID = kMetalsStock;
        } else if (name == "特色红图") {
            m_lStockID = kRedChartStock;
        }
        SetStockID(m_lStockID);
        RequestData();
    }
    m_bNewLayout = false;
    m_runing_layout_flag = 1;
    update_layout_tab();
    if (m_pTree) m_pTree->SetStockID(m_lStockID);
    if (system != m_bSystem) {
        m_bSystem = system;
        Relayout();
    }
    if (GetSafeHwnd()) Invalidate();
    if (m_pTab && m_pTab->GetCurSel() != 0) {
        m_arrHistory.push_back(m_pTab->GetCurSel());
        if (m_arrHistory.size() > kHistoryLimit)
            m_arrHistory.erase(m_arrHistory.begin(), m_arrHistory.begin() + kHistoryTrim);
    }
    return 1;
}

void CLayoutPage::update_layout_tab() {
    if (!m_pTab) return;
    auto get = TheLayoutPageHooks().getEntryLayout;
    const CString entry = get ? get() : CString();
    m_pTab->SetRedraw(FALSE);
    m_pTab->DeleteAllItems();
    m_pTab->InsertItem(0, "定制面板");
    int selected = 0;
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
        const CString& itemName = g_MyLayoutItemArray[i].m_strName;
        m_pTab->InsertItem(static_cast<int>(i) + 1, itemName == entry ? itemName + "(初始)" : itemName);
        if (!m_strName.IsEmpty() && !m_bSystem && itemName == m_strName) selected = static_cast<int>(i) + 1;
    }
    m_pTab->SetCurSel(selected);
    m_pTab->SetRedraw(TRUE);
    m_pTab->Invalidate();
}

bool CLayoutPage::roll_back_view() {
    if (m_bHistoryReseeded && m_arrHistory.size() > 2) {
        m_bHistoryReseeded = false;
        m_arrHistory.erase(m_arrHistory.begin());
    }
    const int count = m_pTab ? m_pTab->GetItemCount() : 0;
    const int current = m_pTab ? m_pTab->GetCurSel() : 0;
    int previous = 0;
    const size_t rounds = m_arrHistory.size();
    for (size_t i = 0; i < rounds && !m_arrHistory.empty(); ++i) {
        const int index = m_arrHistory.back();
        m_arrHistory.pop_back();
        if (index >= 0 && index < count && index != current) {
            if (m_arrHistory.empty() && previous != 0) {
                m_arrHistory.push_back(previous);
                m_bHistoryReseeded = true;
            }
            m_pTab->SetCurSel(index);
            if (!get_runing_layout_flag()) OnSaveLayout(false);
            if (CWnd* frame = MainFrame())
                frame->SendMessage(WM_COMMAND, MAKEWPARAM(kOpenLayoutCommandBase + index, 0), 0);
            return true;
        }
        previous = index;
    }
    if (m_arrHistory.empty() && previous != 0) {
        m_arrHistory.push_back(previous);
        m_bHistoryReseeded = true;
    }
    return true;
}

bool CLayoutPage::is_need_show_bar() const {
    return g_show_layoutview_bar && !m_bSystem;
}

CRect CLayoutPage::get_tree_rect() {
    if (!GetSafeHwnd()) return CRect();
    CRect rc;
    GetClientRect(&rc);
    if (is_need_show_bar()) rc.top = kLayoutPaneTop;
    return rc;
}

bool CLayoutPage::is_can_deal_common_id(UINT id) {
    // The page takes the charts' commands, so that they stay inside the layout (the child view
    // would otherwise act on them itself, or open the main quote page for them).
    return GetMessageTable()->HandlesCommand(id) || COLQuotesView::is_can_deal_common_id(id) ||
           (g_pPeriodChartCanDeal && g_pPeriodChartCanDeal(id));
}

void CLayoutPage::Relayout() {
    if (!GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
}

// ---- saving, renaming, deleting ----

void CLayoutPage::OnSaveLayout(bool saveAs) {
    SaveLayout(saveAs);
}

bool CLayoutPage::SaveLayout(bool saveAs) {
    if (m_bSystem) return false;
    if (!m_bNewLayout && m_strName.IsEmpty()) return false;
    CString name = m_strName;
    CString shortcut = ShortcutOf(name);
    const bool entry = IsEntryLayout();
    if (saveAs || m_bNewLayout) {
        auto make = TheLayoutPageHooks().makeSaveDialog;
        std::unique_ptr<ILayoutSaveDialog> dialog = make ? make() : nullptr;
        if (!dialog || !dialog->Run(name, shortcut, false)) return false;
    }
    // A refused save (the tree says why) keeps the layout's name, mode and file as they were.
    if (!m_pTree || !m_pTree->Save(LayoutPath(name), shortcut)) return false;
    if (entry && name != m_strName)
        if (auto set = TheLayoutPageHooks().setEntryLayout) set(name);
    m_strName = name;
    m_runing_layout_flag = 1;
    m_bNewLayout = false;
    if (GetSafeHwnd()) Invalidate();
    return true;
}

void CLayoutPage::OnRenameLayout() {
    RenameLayout();
}

bool CLayoutPage::RenameLayout() {
    if (m_bSystem || m_strName.IsEmpty()) return false;
    auto make = TheLayoutPageHooks().makeSaveDialog;
    std::unique_ptr<ILayoutSaveDialog> dialog = make ? make() : nullptr;
    CString name = m_strName;
    CString shortcut;
    if (!dialog || !dialog->Run(name, shortcut, true)) return false;
    const bool entry = IsEntryLayout();
    // The new file is written first; the old one goes only once the new one exists, so a
    // refused save loses nothing and keeps the old name.
    if (!m_pTree || !m_pTree->Save(LayoutPath(name), shortcut)) return false;
    if (name != m_strName) ::DeleteFile(LayoutPath(m_strName));
    m_strName = name;
    if (entry)
        if (auto set = TheLayoutPageHooks().setEntryLayout) set(name);
    return true;
}

bool CLayoutPage::DeleteLayout() {
    if (m_bSystem) return false;
    if (IsEntryLayout()) {
        ::MessageBox(nullptr, "你设置的初始版面不能删除", "提示", MB_OK);
        return false;
    }
    CString text;
    text.Format("确定要删除版面[%s]吗?", m_strName.GetString());
    if (::MessageBox(nullptr, text, "定制版面", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    if (m_strName.IsEmpty()) return true;
    if (m_pTree) m_pTree->DelAllSubNode();
    ::DeleteFile(LayoutPath(m_strName));
    m_strName.Empty();
    return true;
}

void CLayoutPage::new_layout() {
    if (m_bSystem) {
        m_strName.Empty();
        m_bSystem = false;
        Relayout();
    }
    if (!get_runing_layout_flag()) OnSaveLayout(false);
    m_strName.Empty();
    m_bNewLayout = true;
    m_runing_layout_flag = 0;
    if (m_pTree) m_pTree->DelAllSubNode();
    update_layout_tab();
}

// ---- panel-view protocol ----

void CLayoutPage::RequestData() {
    if (m_pTree) m_pTree->RequestData();
}

void CLayoutPage::RemoveData(int nFlag) {
    if (m_pTree) m_pTree->RemoveData(nFlag);
}

void CLayoutPage::ProcData(int nFlag) {
    if (m_pTree) m_pTree->ProcData(nFlag);
}

void CLayoutPage::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    if (m_pTree) m_pTree->SetStockID(lStockID);
}

void CLayoutPage::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (m_pTree) m_pTree->MouseWheel(nFlags, zDelta, pt);
}

int CLayoutPage::Input(CString text) {
    return m_pTree ? m_pTree->Input(text) : 0;
}

void CLayoutPage::SwitchByRow(const ST_PANEVIEW_ROW* row) {
    if (row->isStock) {
        SetStockID(row->stockId);
    } else if (row->className && row->groupName && m_pTree) {
        m_pTree->ChangeGroup(row->className, row->groupName, row->positionId);
    }
}

void CLayoutPage::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || !msg->data || !msg->sender || msg->sender == this) return;
    const int switchType = get_intra_swith_type();
    switch (msg->type) {
        case 0:
            if (switchType != kDoubleClickSwitch) SwitchByRow(static_cast<const ST_PANEVIEW_ROW*>(msg->data));
            break;
        case 1:
            if (switchType != kDoubleClickSwitch)
                Input("05");
            else
                SwitchByRow(static_cast<const ST_PANEVIEW_ROW*>(msg->data));
            break;
        default:
            if (m_pTree)
                for (CPanelView* pane : m_pTree->WindowPanes()) pane->DoPaneViewMsg(msg);
            break;
    }
}

const platform::ui::MessageTable* CLayoutPage::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CLayoutPage>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CLayoutPage::OnLayoutStatistics>(kLayoutStatCommand),
        Map::Notify<&CLayoutPage::OnTabStripChange>(kTabStripId, TCN_SELCHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CLayoutView::GetMessageTable());
    return &kTable;
}

BOOL CLayoutPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const BOOL taken = CLayoutView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A command routed to the page ends here, taken or not: the charts' commands stay inside the
    // layout.
    return nCode == CN_COMMAND && !pHandlerInfo ? TRUE : taken;
}

void CLayoutPage::OnLayoutStatistics() {
    ::MessageBox(nullptr, "自定义面板的区间统计", "", MB_OK);
}

// ---- the editing menu ----

void CLayoutPage::BuildEditMenu(CMenu* menu, const LayoutMenuState& state) {
    const UINT checked = state.chartType;
    AppendSubMenu(menu, "设置单元类型", [&](CMenu* types) {
        AppendSubMenu(types, "行情报价", [&](CMenu* quotes) {
            AppendCode(quotes, 1, checked);
            AppendSubMenu(quotes, "固定市场报价", [&](CMenu* boards) {
                CQuoteTableView::set_quotetable_node(boards, static_cast<int>(checked));
            });
        });
        AppendCode(types, 10, checked);
        AppendSubMenu(types, "分时图",
                      [&](CMenu* m) { CWrap_OLQuotesView().AddIndexMenu(m, static_cast<int>(checked)); });
        AppendSubMenu(types, "分析图",
                      [&](CMenu* m) { CWrap_HisQuotes().AddIndexMenu(m, static_cast<int>(checked)); });
        AppendSubMenu(types, "分时成交明细", [&](CMenu* m) { AppendCodes(m, {6, 7}, checked); });
        AppendSubMenu(types, "分价表", [&](CMenu* m) { AppendCodes(m, {8, 9}, checked); });
        AppendCodes(types, {11, 72, 12, 14, 22, 26, 70, 73, 90, 91, 92}, checked);
        if (g_UseGJSHQ) {
            AppendSubMenu(types, "贵金属", [&](CMenu* m) { AppendCodes(m, {93, 94, 95, 97, 96}, checked); });
            types->AppendMenu(MF_SEPARATOR);
        }
        AppendSubMenu(types, "优化的股票池", [&](CMenu* m) { AppendCodes(m, {85, 86, 87, 88}, checked); });
        types->AppendMenu(MF_SEPARATOR);
        AppendSubMenu(types, "深度分析组件", [&](CMenu* m) {
            AppendCodes(m, {25, 78, 28, 24, 76}, checked);
        });
        AppendSubMenu(types, "研究终端组件", [&](CMenu* m) { AppendCodes(m, {23, 83, 75, 77}, checked); });
        AppendSubMenu(types, "Level2", [&](CMenu* m) { AppendCodes(m, {15, 17, 18, 27}, checked); });
    });
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kInsertLeft, "左插入");
    menu->AppendMenu(MF_STRING, kInsertRight, "右插入");
    menu->AppendMenu(MF_STRING, kInsertTop, "上插入");
    menu->AppendMenu(MF_STRING, kInsertBottom, "下插入");
    menu->AppendMenu(MF_SEPARATOR);
    AppendSubMenu(menu, "加入分组", [&](CMenu* groups) {
        for (int group = 1; group <= 5; ++group) {
            char text[16];
            std::snprintf(text, sizeof text, "分组%d", group);
            groups->AppendMenu(MF_STRING | (group == state.moduleId ? MF_CHECKED : MF_UNCHECKED),
                               kGroupBase + group, text);
        }
    });
    const UINT unitState = state.unitDeletable ? MF_ENABLED : MF_GRAYED;
    menu->AppendMenu(MF_STRING | unitState, kDeleteUnit, "删除当前单元");
    menu->AppendMenu(MF_STRING | unitState, kDeleteAllUnits, "删除所有单元");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kSaveLayout, "保存当前版面");
    const UINT layoutState = state.named ? MF_ENABLED : MF_GRAYED;
    menu->AppendMenu(MF_STRING | layoutState, kRenameLayout, "修改版面名称");
    menu->AppendMenu(MF_STRING | layoutState, kDeleteLayout, "删除当前版面");
}

void CLayoutPage::DoMenuCommand(UINT id, LAYOUT_UNIT* target) {
    if (!id || !m_pTree || !target) return;
    switch (id) {
        case kInsertLeft:
        case kInsertRight:
        case kInsertTop:
        case kInsertBottom: {
            const CRect rc = m_pTree->GetUnitRect(target);
            m_pTree->InsertNode(target, static_cast<int>(id - kInsertLeft));
            if (GetSafeHwnd()) InvalidateRect(&rc);
            break;
        }
        case kDeleteUnit:
            m_pTree->DelNode(target);
            break;
        case kDeleteAllUnits:
            m_pTree->DelAllSubNode();
            break;
        // The frame reloads its layout list only when a file changed.
        case kSaveLayout:
            if (SaveLayout(false)) PostListChanged();
            break;
        case kRenameLayout:
            if (RenameLayout()) PostListChanged();
            break;
        case kDeleteLayout:
            if (DeleteLayout()) PostListChanged();
            break;
        default:
            if (id > kGroupBase && id <= kGroupBase + 5) {
                m_pTree->SetNodeModule(target, static_cast<int>(id - kGroupBase));
            } else {
                m_pTree->SetNodeModule(target, 1);
                m_pTree->SetNodeChart(target, id);
                if (IsLevelTwoPane(id) && g_MyHQType == 1) ExplainLevelTwoPane(this, id);
            }
            break;
    }
}

void CLayoutPage::RunEditMenu(CPoint client) {
    if (!m_pTree) return;
    LAYOUT_UNIT* target = m_pTree->FindNode(client);
    if (!target) return;
    LayoutMenuState state;
    state.chartType = m_pTree->GetChartType(target);
    state.moduleId = m_pTree->GetModuleID(target);
    state.unitDeletable = !m_pTree->IsEmptyRoot(target);
    state.named = !m_strName.IsEmpty();
    CMenu menu;
    menu.CreatePopupMenu();
    BuildEditMenu(&menu, state);
    CPoint screen = client;
    ClientToScreen(&screen);
    const UINT id = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    menu.DestroyMenu();
    DoMenuCommand(id, target);
}

// ---- window ----

int CLayoutPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CLayoutView::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, WS_CLIPCHILDREN);
    if (m_pTree) m_pTree->SetOwner(this);
    m_pTab = std::make_unique<CTabWnd>();
    if (m_pTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), this, kTabStripId))
        m_pTab->ModifyStyle(0, kTabStripExtraStyle);
    update_layout_tab();
    return 0;
}

void CLayoutPage::OnDestroy() {
    RemoveData(1);
    m_pTree.reset();
    m_UserCache.clear();
    m_SystemCache.clear();
    m_arrHistory.clear();
    if (m_pTab && m_pTab->GetSafeHwnd()) m_pTab->DestroyWindow();
    m_pTab.reset();
    CLayoutView::OnDestroy();
}

void CLayoutPage::OnSize(UINT nType, int cx, int cy) {
    CLayoutView::OnSize(nType, cx, cy);
    GetClientRect(&m_rcPanes);
    const CRect client = m_rcPanes;
    if (is_need_show_bar()) {
        if (m_pTab && m_pTab->GetSafeHwnd())
            m_pTab->MoveWindow(client.left, client.top, client.right - client.left,
                               kLayoutTabHeight - client.top);
        if (m_pTree) m_pTree->Size(client.left, kLayoutPaneTop, client.right, client.bottom);
        m_rcPanes.top = kLayoutPaneTop;
    } else {
        if (m_pTab && m_pTab->GetSafeHwnd()) m_pTab->MoveWindow(0, 0, 0, 0);
        if (m_pTree) m_pTree->Size(client.left, client.top, client.right, client.bottom);
    }
}

void CLayoutPage::OnPaint() {
    CPaintDC dc(this);
    if (m_pTree) m_pTree->Draw(&dc);
    if (is_need_show_bar()) {
        CRect client;
        GetClientRect(&client);
        CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(client.left, client.top + kLayoutTabHeight);
        dc.LineTo(client.right, client.top + kLayoutTabHeight);
        dc.SelectObject(old);
    }
}

void CLayoutPage::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pTree) m_pTree->MouseMove(point);
    if (!m_bTrackingLeave) {
        platform::ui::RequestMouseNotices(m_hWnd);
        m_bTrackingLeave = true;
    }
    CLayoutView::OnMouseMove(nFlags, point);
}

void CLayoutPage::OnMouseLeave() {
    m_bTrackingLeave = false;
    if (m_pTree) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        m_pTree->MouseLeave(pt);
    }
    CLayoutView::OnMouseLeave();
}

void CLayoutPage::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bTrackingLeave) {
        platform::ui::CancelMouseLeave(m_hWnd);
        m_bTrackingLeave = false;
    }
    CLayoutView::OnLButtonDown(nFlags, point);
}

void CLayoutPage::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pTree) m_pTree->LButtonUp(point);
    CLayoutView::OnLButtonUp(nFlags, point);
}

void CLayoutPage::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pTree) m_pTree->LButtonDblClk(point);
    CLayoutView::OnLButtonDblClk(nFlags, point);
}

void CLayoutPage::OnRButtonUp(UINT nFlags, CPoint point) {
    if (!get_runing_layout_flag()) RunEditMenu(point);
    CLayoutView::OnRButtonUp(nFlags, point);
}

void CLayoutPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pTree) m_pTree->KeyDown(nChar);
    CLayoutView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CLayoutPage::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pTree) m_pTree->KeyUp(nChar);
    CLayoutView::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CLayoutPage::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
        case WM_LBUTTONDOWN:
            if (m_pTree) {
                m_pTree->ClearActive();
                CPoint pt = pMsg->pt;
                ScreenToClient(&pt);
                if (LAYOUT_UNIT* leaf = m_pTree->FindNode(pt)) m_pTree->SetActive(leaf);
                m_pTree->LButtonDown(pt);
            }
            break;
        case WM_RBUTTONUP:
            if (!get_runing_layout_flag()) {
                CPoint pt;
                ::GetCursorPos(&pt);
                ScreenToClient(&pt);
                RunEditMenu(pt);
                return TRUE;
            }
            break;
        case WM_RBUTTONDOWN:
            if (!get_runing_layout_flag() && get_layout_view_type() == 1) return TRUE;
            break;
        default:
            break;
    }
    return CLayoutView::PreTranslateMessage(pMsg);
}

void CLayoutPage::OnTabPicked(int index) {
    if (index != 0) {
        const bool wasNew = m_bNewLayout;
        if (!get_runing_layout_flag()) OnSaveLayout(false);
        if (wasNew) {
            g_MyLoadLayoutItem(g_MyLayoutItemArray);
            update_layout_tab();
        } else if (CWnd* frame = MainFrame()) {
            frame->SendMessage(WM_COMMAND, MAKEWPARAM(kOpenLayoutCommandBase + index, 0), 0);
        }
        return;
    }
    if (CWnd* frame = MainFrame()) {
        CRect strip;
        m_pTab->GetWindowRect(&strip);
        frame->SendMessage(kLayoutMenuMsg, static_cast<WPARAM>(strip.left),
                           static_cast<LPARAM>(strip.bottom));
    }
    Invalidate();
}

void CLayoutPage::OnTabStripChange(NMHDR*, LRESULT*) {
    if (m_pTab) OnTabPicked(m_pTab->GetCurSel());
}

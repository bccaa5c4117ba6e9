/*
 * Turns a numeric pane code into a live pane inside a layout cell. One table maps each code to a
 * menu text and a maker, and SetNodeChart uses it in two ways: codes of the three pane families
 * keep a fitting pane and re-target it through hooks, while other codes replace the pane. In both
 * cases a new pane is made, given its window by CreatePane, handed the tree's stock and asked for
 * data. Makers and hooks can be swapped at run time, and later panes use the new ones.
 */
#include "src/quoteviews/LayoutFactory.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/capflow/FundsPanels.h"
#include "src/chipdist/CostMngView.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/infodoc/TxtView.h"
#include "src/newsmarks/MinePanels.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/pickpool/OptPoolViews.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/BargainView.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/quotepanels/StockLinker.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/spotintraday/OLQuotesG.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "views/auxfeed/AuxfeedPanels.h"
#include "views/capflowbase/CapflowBase.h"
#include "views/depthpanels/DepthPanels.h"
#include "views/genericpane/CommonViewerView.h"
#include "views/rankboard/SortGridView.h"
#include "views/ratingboard/StarView.h"
#include "views/sectorwatch/BlockViews.h"
#include "views/worthscope/WorthPanels.h"

#include <map>
#include <new>

namespace quoteviews {

namespace {

// Bit tested in a stock's m_dwType: 0x801 & 0x800 is non-zero and passes, 0x001 & 0x800 is 0 and
// does not.
constexpr DWORD kMetalsKind = 0x800;

// An entry may have an empty maker, for instance after SetPaneMaker was given one. Such a code is
// left out of PaneCodes and NewPane returns null for it. The text is a bare pointer and must
// outlive the table.
struct PaneEntry {
    UINT code;
    const char* menuText;  // null: the code has no menu item (workspace files only)
    PaneMaker make;
};

// Fits classes that need no constructor argument or later setup; others get a lambda of their own
// in the table. The caller owns the returned pane until it has been given a window.
template <class T>
PaneMaker Make() {
    return [] { return static_cast<CPanelView*>(new T); };
}

// The flag is captured by value, as the maker runs long after this call returns. Codes 8 and 9
// share the class and differ only in this flag, 1 and 0.
PaneMaker MakeVolumeByPrice(int showIn) {
    return [showIn] {
        auto* view = new CBarPVView;
        view->set_show_in_flag(showIn);
        return static_cast<CPanelView*>(view);
    };
}

// The period chart comes from a library above this one; the terminal installs its maker.
PaneMaker MakeMetalsHistoryPlaceholder() {
    return [] {
        return static_cast<CPanelView*>(
            new CPlaceholderPage("贵金属走势图", "CHisQuotesView", "periodchart"));
    };
}

// The order here is the order in which PaneCodes lists the codes.
std::vector<PaneEntry> DefaultEntries() {
    std::vector<PaneEntry> entries = {
        {1, "所用市场报价", Make<CQuoteTableView>()},
        {appstate::kCmdMarketA, "A股", Make<CQuoteTableView>()},
        {appstate::kCmdMarketShanghaiA, "上证A股", Make<CQuoteTableView>()},
        {appstate::kCmdMarketShanghaiB, "上证B股", Make<CQuoteTableView>()},
        {appstate::kCmdMarketShenzhenA, "深证A股", Make<CQuoteTableView>()},
        {appstate::kCmdMarketShenzhenB, "深证B股", Make<CQuoteTableView>()},
        {appstate::kCmdMarketSme, "中小板", Make<CQuoteTableView>()},
        {appstate::kCmdMarketChiNext, "创业板", Make<CQuoteTableView>()},
        {appstate::kCmdLayoutIndustries, "行业", Make<CQuoteTableView>()},
        {appstate::kCmdLayoutRegions, "地区", Make<CQuoteTableView>()},
        {appstate::kCmdLayoutConcepts, "概念", Make<CQuoteTableView>()},
        {appstate::kCmdLayoutBrandIndustry, "Talmere行业", Make<CQuoteTableView>()},
        {appstate::kCmdLayoutConceptIndexes, "概念指数", Make<CQuoteTableView>()},
        {10, "综合排名", Make<CSortGridView>()},
    };
    int count = 0;
    const WrapIndexItem* items = WrapIndexItems(&count);
    // Both wrapper classes are built from the same item list. An item with offset 2 becomes
    // kFollowId + 2 of the intraday wrapper here and kFollowId + 2 of the history wrapper in the
    // next loop. An item without a caption gets the plain chart's text.
    for (int i = 0; i < count; ++i)
        entries.push_back({static_cast<UINT>(CWrap_OLQuotesView::kFollowId + items[i].offset),
                           items[i].caption ? items[i].caption : "普通分时", Make<CWrap_OLQuotesView>()});
    for (int i = 0; i < count; ++i)
        entries.push_back({static_cast<UINT>(CWrap_HisQuotes::kFollowId + items[i].offset),
                           items[i].caption ? items[i].caption : "普通分时走势图", Make<CWrap_HisQuotes>()});
    // Codes 29 and 84 carry no menu text but make the same classes as 77 and 85, so a workspace
    // file naming them still gets a pane.
    const PaneEntry rest[] = {
        {6, "单列成交明细", Make<CSBarView>()},
        {7, "多列成交明细", Make<CBargainView>()},
        {8, "单列分价表", MakeVolumeByPrice(1)},
        {9, "多列分价表", MakeVolumeByPrice(0)},
        {11, "普通行情信息",
         [] {
             // The mode and drag flag are set while the pane has no window yet; CreatePane comes
             // later.
             auto* view = new CL1QuoteView;
             view->SetMode(0);
             view->m_bDragLeft = 1;
             return static_cast<CPanelView*>(view);
         }},
        {72, "基本数据", [] { return static_cast<CPanelView*>(new CTxtView(true)); }},
        {12, "成交统计", Make<CFundsStatMngView>()},
        {14, "个股大单", Make<CStockBigBarView>()},
        {22, "值", Make<CStockFinanceView>()},
        {26, "通用数据", [] { return static_cast<CPanelView*>(new CommonViewerView(true)); }},
        {70, "移动筹码", Make<CCostMngView>()},
        {73, "关联股票", Make<CStockLinker>()},
        {90, "板块监控", Make<CBlockBarView>()},
        {91, "板块轮动", Make<CBlockRoundView>()},
        {92, "实时行情播报", Make<CRtimeHqBroadCastView>()},
        {93, "贵金属即时行情", Make<CL1QuoteViewG>()},
        {94, "贵金属分析图", Make<COLQuotesG>()},
        {95, "贵金属分价表", Make<CSBarViewG>()},
        {97, "贵金属走势图", MakeMetalsHistoryPlaceholder()},
        {96, "贵金属报价牌", Make<CQuoteTableView>()},
        {85, "优化的股票池(全)", Make<COptPoolView>()},
        {86, "板块股票池", Make<COptPool_block_view>()},
        {87, "短线股票池", Make<COptPool_shortterm_View>()},
        {88, "近期股票池", Make<COptPool_recent_view>()},
        {25, "区间资金", Make<CFundsStatCoreMngView>()},
        {78, "星空图", Make<CStarView>()},
        {28, "热门板块报表", Make<CGroupStatView>()},
        {24, "主力资金", Make<CFundsStatMngView>()},
        {76, "统计", Make<CNewFundsStatMngView>()},
        {23, "私募",
         [] {
             auto* view = new CSMAnalysisMng;
             view->m_bDragLeft = 0;
             return static_cast<CPanelView*>(view);
         }},
        {83, "题材", Make<CStockThemeView>()},
        {75, "财务分析", Make<CStockFinanceAnalView>()},
        {77, "动态估值", Make<CDynamicValueView>()},
        {15, "十档买卖盘", Make<CL2QuoteView>()},
        {17, "Level2逐笔成交", Make<CL2TickView>()},
        {18, "Level2委托队列", Make<CL2QueueOrderView>()},
        {27, "深圳个股逐笔委托", Make<CL2EachOrderView>()},
        {29, nullptr, Make<CDynamicValueView>()},
        {84, nullptr, Make<COptPoolView>()},
    };
    entries.insert(entries.end(), std::begin(rest), std::end(rest));
    return entries;
}

// The map holds positions and not pointers, because adding an entry can move the whole vector. The
// three hook sets are indexed by the PaneFamily value minus one, so their order must follow that
// enum.
struct Table {
    std::vector<PaneEntry> entries = DefaultEntries();
    std::map<UINT, size_t> byCode;
    PaneFamilyHooks families[3];

    Table() {
        // If a code were listed twice, the later entry would win the lookup, while PaneCodes would
        // still list both.
        for (size_t i = 0; i < entries.size(); ++i) byCode[entries[i].code] = i;
        // isKind checks the class, but apply casts without a check. A maker installed for a family
        // code must therefore return that family's class, or matching hooks must be installed with
        // SetPaneFamilyHooks.
        families[0] = {[](CPanelView* p) { return dynamic_cast<CQuoteTableView*>(p) != nullptr; },
                       [](UINT code, CPanelView* p) {
                           CQuoteTableView::do_layoutmenu(code, static_cast<CQuoteTableView*>(p));
                       }};
        families[1] = {[](CPanelView* p) { return dynamic_cast<CWrap_OLQuotesView*>(p) != nullptr; },
                       [](UINT code, CPanelView* p) {
                           static_cast<CWrap_OLQuotesView*>(p)->OnIndexMenu(static_cast<int>(code));
                       }};
        families[2] = {[](CPanelView* p) { return dynamic_cast<CWrap_HisQuotes*>(p) != nullptr; },
                       [](UINT code, CPanelView* p) {
                           static_cast<CWrap_HisQuotes*>(p)->OnIndexMenu(static_cast<int>(code));
                       }};
    }
    // The pointer holds only until an entry is added.
    PaneEntry* Find(UINT code) {
        auto it = byCode.find(code);
        return it == byCode.end() ? nullptr : &entries[it->second];
    }
};

// The table lives for the process; it is used and changed on the user-interface thread only.
Table& TheTable() {
    static Table table;
    return table;
}

// SetNodeChart makes sure that the tree has a metals stock before opening one of these. Code 96 is
// not among them and has its own step there.
bool IsMetalsCode(UINT code) {
    return code == 93 || code == 94 || code == 95 || code == 97;
}

// A new pane of the code, null when the code has none or memory ran out.
CPanelView* NewPane(UINT code) {
    PaneEntry* entry = TheTable().Find(code);
    if (!entry || !entry->make) return nullptr;
    // Only a lack of memory becomes null; other exceptions from a pane's constructor reach the
    // caller.
    try {
        return entry->make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Gives a new pane its window inside the layout; false (pane deleted) when creation failed.
bool CreatePane(ILayoutPaneSite* site, CPanelView* pane) {
    // Both flags are set before Create, so message handlers that run during creation already see
    // them.
    pane->set_runing_layout_flag(1);
    pane->set_layout_view_type(1);
    const int id = site->NextChildID();
    if (!pane->Create(site->GetRect(), site->GetOwner(), static_cast<UINT>(id))) {
        // The caller's pointer dangles after this, so on false it must return without touching the
        // pane, as both calls in SetNodeChart do.
        delete pane;
        return false;
    }
    return true;
}

}  // namespace

// The tests run in this order and the first match decides. None sends SetNodeChart down the path
// that replaces the pane.
PaneFamily PaneFamilyOf(UINT code) {
    if (CQuoteTableView::is_can_do_layoutmenu(code)) return PaneFamily::QuoteTable;
    if (CWrap_OLQuotesView::IsIndexMenuId(code)) return PaneFamily::Intraday;
    if (CWrap_HisQuotes::IsIndexMenuId(code)) return PaneFamily::History;
    return PaneFamily::None;
}

PaneMaker PaneMakerOf(UINT code) {
    PaneEntry* entry = TheTable().Find(code);
    return entry ? entry->make : PaneMaker();
}

// Returns the former maker so that the caller can put it back; for an unknown code that is an
// empty one, and the code joins the table without a menu text. Panes already open are not
// affected.
PaneMaker SetPaneMaker(UINT code, PaneMaker maker) {
    Table& table = TheTable();
    PaneEntry* entry = table.Find(code);
    if (!entry) {
        table.entries.push_back({code, nullptr, {}});
        // Taken after the push: with 60 entries before, the new one sits at position 60.
        table.byCode[code] = table.entries.size() - 1;
        entry = &table.entries.back();
    }
    PaneMaker previous = std::move(entry->make);
    entry->make = std::move(maker);
    return previous;
}

PaneFamilyHooks SetPaneFamilyHooks(PaneFamily family, PaneFamilyHooks hooks) {
    // None has no hook set; its index would fall outside the array.
    if (family == PaneFamily::None) return {};
    PaneFamilyHooks& slot = TheTable().families[static_cast<int>(family) - 1];
    PaneFamilyHooks previous = std::move(slot);
    slot = std::move(hooks);
    return previous;
}

std::vector<UINT> PaneCodes() {
    std::vector<UINT> codes;
    for (const PaneEntry& entry : TheTable().entries)
        if (entry.make) codes.push_back(entry.code);
    return codes;
}

// Null means either an unknown code or one without a menu item.
const char* PaneMenuText(UINT code) {
    PaneEntry* entry = TheTable().Find(code);
    return entry ? entry->menuText : nullptr;
}

bool IsLevelTwoPane(UINT code) {
    return code == 15 || code == 17 || code == 18;
}

// Returns 0 only for a null site. The result is 1 even when no pane could be made, so a caller
// that needs to know must ask the site for its pane.
int SetNodeChart(ILayoutPaneSite* site, UINT code) {
    if (!site) return 0;
    Table& table = TheTable();
    const PaneFamily family = PaneFamilyOf(code);
    if (family != PaneFamily::None) {
        const PaneFamilyHooks& hooks = table.families[static_cast<int>(family) - 1];
        // A pane of the same family is kept and only re-targeted, whatever code it had.
        if (site->GetPane() && !(hooks.isKind && hooks.isKind(site->GetPane()))) site->DestroyPane();
        // Read again because the old pane may just have been destroyed; null now means that a new
        // one is needed.
        CPanelView* pane = site->GetPane();
        if (!pane) {
            pane = NewPane(code);
            if (!pane || !CreatePane(site, pane)) return 1;
        }
        // Also done for a kept pane, so that the site takes the new code. The hook then re-targets
        // the pane before the stock is set and data requested.
        site->SetPane(pane, code);
        if (hooks.apply) hooks.apply(code, pane);
        pane->SetStockID(site->GetTreeStockID());
        pane->RequestData();
        return 1;
    }

    if (site->GetPane()) {
        // The same code again is no reload: the pane stays as it is and no data is requested.
        if (site->GetChartType() == code) return 1;
        site->DestroyPane();
    }
    // The old pane is already gone here, so a refused level-2 code leaves the cell empty.
    if (IsLevelTwoPane(code) && g_MyHQType == 1) return 1;
    if (IsMetalsCode(code)) {
        const CStock* stock = g_MyGetStock(site->GetTreeStockID());
        // Changes the stock of the tree, not just of this pane, and must come before the pane is
        // given the tree's stock below.
        if (!stock || !(stock->m_dwType & kMetalsKind)) site->SetTreeStockID(kMetalsDefaultStock);
    }
    CPanelView* pane = NewPane(code);
    if (!pane || !CreatePane(site, pane)) return 1;
    if (code == 96) {
        // The cast is checked because SetPaneMaker may have installed another class for this code.
        if (auto* table96 = dynamic_cast<CQuoteTableView*>(pane)) table96->set_quotetable_nodeGjs();
    }
    pane->SetStockID(site->GetTreeStockID());
    pane->RequestData();
    // The site learns of the pane only once its window exists, so a failed creation leaves no
    // pointer to a deleted pane behind.
    site->SetPane(pane, code);
    return 1;
}

}  // namespace quoteviews

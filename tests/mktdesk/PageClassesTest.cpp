// The pages the terminal makes, class by class: every view type of the child view's factory
// and every pane code of the layouts gets, from the page makers the program registers at
// start-up, a page of the class it names whenever that class exists; the outside libraries'
// stand-ins show their own page, never the generic placeholder. Only the classes no library
// provides are left to the placeholder. The ranking codes open the ranking pane.
#include "BuiltPagesFixture.h"

#include "src/capflow/FundsPanels.h"
#include "src/chipdist/CostMngView.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/infodoc/TxtView.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/newsmarks/MinePanels.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pickpool/OptPoolViews.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/BargainView.h"
#include "src/quotepanels/DayView.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/quotepanels/StockLinker.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/spotintraday/OLQuotesG.h"
#include "src/webpanels/QuanJingView.h"
#include "src/webpanels/YiJianXuanGu.h"
#include "views/auxfeed/AuxfeedPanels.h"
#include "views/capflowbase/CapflowBase.h"
#include "views/depthpanels/DepthPanels.h"
#include "views/genericpane/CommonViewerView.h"
#include "views/tileview/MultiStockView.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "views/rankboard/SortGridView.h"
#include "views/ratingboard/StarView.h"
#include "views/sectorwatch/BlockViews.h"
#include "views/worthscope/WorthPanels.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace {

using namespace childviewtest;

// What a page must be: exactly one class, or (for a maker whose class is the program's own)
// a kind of one.
struct Made {
    std::string name;
    std::function<bool(CPanelView*)> test;
};

template <class T>
Made Exactly(const char* name) {
    return {name, [](CPanelView* page) { return page && std::type_index(typeid(*page)) == typeid(T); }};
}

template <class T>
Made KindOf(const char* name) {
    return {name, [](CPanelView* page) { return dynamic_cast<T*>(page) != nullptr; }};
}

// The page classes the view factory's table names, by name. nullopt: no library provides the
// class, so the factory shows the generic placeholder naming it.
const std::map<std::string, std::optional<Made>>& FactoryClasses() {
    static const std::map<std::string, std::optional<Made>> classes = {
        {"CQuoteTableView", Exactly<CQuoteTableView>("CQuoteTableView")},
        {"CWebPageMngCtrl", Exactly<CWebPageMngCtrl>("CWebPageMngCtrl")},
        {"CWebPageMngCtrlEx", Exactly<CWebPageMngCtrlEx>("CWebPageMngCtrlEx")},
        {"CSortGridView", Exactly<CSortGridView>("CSortGridView")},
        {"CMainHQView", Exactly<CMainHQView>("CMainHQView")},
        {"CMultiStockView", Exactly<CMultiStockView>("CMultiStockView")},
        {"CTxtView", Exactly<CTxtView>("CTxtView")},
        {"CBargainView", Exactly<CBargainView>("CBargainView")},
        {"CBarPVView", Exactly<CBarPVView>("CBarPVView")},
        {"CDayView", Exactly<CDayView>("CDayView")},
        {"CLayoutView", Exactly<CLayoutPage>("CLayoutPage")},
        {"CValueRaderView", Exactly<CValueRaderView>("CValueRaderView")},
        {"CSMAnalysisMng", Exactly<CSMAnalysisMng>("CSMAnalysisMng")},
        {"CommonViewerView", Exactly<CommonViewerView>("CommonViewerView")},
        {"CGroupStatView", Exactly<CGroupStatView>("CGroupStatView")},
        {"CStarView", Exactly<CStarView>("CStarView")},
        {"CYiJianXuanGu", Exactly<CYiJianXuanGu>("CYiJianXuanGu")},
        {"CQuanJIngView", Exactly<CQuanJIngView>("CQuanJIngView")},
        {"CQuoteTablePackingView", Exactly<CQuoteTablePackingView>("CQuoteTablePackingView")},
    };
    return classes;
}

// The pane class of each layout pane code.
std::optional<Made> PaneClass(UINT code) {
    if (code == 1 || code == 96 || (code >= 30050 && code <= 30071))
        return Exactly<CQuoteTableView>("CQuoteTableView");
    if (CWrap_OLQuotesView::IsIndexMenuId(code)) return Exactly<CWrap_OLQuotesView>("CWrap_OLQuotesView");
    if (CWrap_HisQuotes::IsIndexMenuId(code)) return Exactly<CWrap_HisQuotes>("CWrap_HisQuotes");
    static const std::map<UINT, Made> panes = {
        {10, Exactly<CSortGridView>("CSortGridView")},
        {6, Exactly<CSBarView>("CSBarView")},
        {7, Exactly<CBargainView>("CBargainView")},
        {8, Exactly<CBarPVView>("CBarPVView")},
        {9, Exactly<CBarPVView>("CBarPVView")},
        {11, Exactly<CL1QuoteView>("CL1QuoteView")},
        {72, Exactly<CTxtView>("CTxtView")},
        {12, Exactly<CFundsStatMngView>("CFundsStatMngView")},
        {14, Exactly<CStockBigBarView>("CStockBigBarView")},
        {22, Exactly<CStockFinanceView>("CStockFinanceView")},
        {26, Exactly<CommonViewerView>("CommonViewerView")},
        {70, Exactly<CCostMngView>("CCostMngView")},
        {73, Exactly<CStockLinker>("CStockLinker")},
        {90, Exactly<CBlockBarView>("CBlockBarView")},
        {91, Exactly<CBlockRoundView>("CBlockRoundView")},
        {92, Exactly<CRtimeHqBroadCastView>("CRtimeHqBroadCastView")},
        {93, Exactly<CL1QuoteViewG>("CL1QuoteViewG")},
        {94, Exactly<COLQuotesG>("COLQuotesG")},
        {95, Exactly<CSBarViewG>("CSBarViewG")},
        // The terminal's own period chart view of the layouts.
        {97, KindOf<CHisQuotesView>("CHisQuotesView")},
        {85, Exactly<COptPoolView>("COptPoolView")},
        {86, Exactly<COptPool_block_view>("COptPool_block_view")},
        {87, Exactly<COptPool_shortterm_View>("COptPool_shortterm_View")},
        {88, Exactly<COptPool_recent_view>("COptPool_recent_view")},
        {25, Exactly<CFundsStatCoreMngView>("CFundsStatCoreMngView")},
        {78, Exactly<CStarView>("CStarView")},
        {28, Exactly<CGroupStatView>("CGroupStatView")},
        {24, Exactly<CFundsStatMngView>("CFundsStatMngView")},
        {76, Exactly<CNewFundsStatMngView>("CNewFundsStatMngView")},
        {23, Exactly<CSMAnalysisMng>("CSMAnalysisMng")},
        {83, Exactly<CStockThemeView>("CStockThemeView")},
        {75, Exactly<CStockFinanceAnalView>("CStockFinanceAnalView")},
        {77, Exactly<CDynamicValueView>("CDynamicValueView")},
        {29, Exactly<CDynamicValueView>("CDynamicValueView")},
        {15, Exactly<CL2QuoteView>("CL2QuoteView")},
        {17, Exactly<CL2TickView>("CL2TickView")},
        {18, Exactly<CL2QueueOrderView>("CL2QueueOrderView")},
        {27, Exactly<CL2EachOrderView>("CL2EachOrderView")},
        {84, Exactly<COptPoolView>("COptPoolView")},
    };
    const auto it = panes.find(code);
    if (it == panes.end()) return std::nullopt;
    return it->second;
}

std::string ClassOf(CPanelView* page) {
    return page ? typeid(*page).name() : "nothing";
}

using PageClassesTest = BuiltPagesTest;

TEST_F(PageClassesTest, EveryViewTypeMakesThePageOfItsClass) {
    int made = 0;
    for (int type = -1; type <= 99; ++type) {
        const mktdesk::ViewTypeRow& row = mktdesk::FactoryRow(type);
        if (!row.className) continue;  // a type without a page
        SCOPED_TRACE(testing::Message() << "type " << type << " " << row.className);
        const auto known = FactoryClasses().find(row.className);
        ASSERT_NE(known, FactoryClasses().end()) << "a class the table does not know";
        std::unique_ptr<CPanelView> page(shellhost::MakeRegisteredPage(row.className));
        if (!known->second) {
            // No library provides it: the factory shows the placeholder naming the class.
            EXPECT_EQ(page, nullptr) << ClassOf(page.get());
            continue;
        }
        ASSERT_NE(page, nullptr) << "no page is registered for the class";
        EXPECT_TRUE(known->second->test(page.get())) << "made " << ClassOf(page.get());
        EXPECT_NE(std::type_index(typeid(*page)), std::type_index(typeid(CPlaceholderPage)));
        ++made;
    }
    EXPECT_GT(made, 40);
}

TEST_F(PageClassesTest, EveryLayoutPaneCodeMakesThePaneOfItsClass) {
    const std::vector<UINT> codes = quoteviews::PaneCodes();
    ASSERT_FALSE(codes.empty());
    for (UINT code : codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const std::optional<Made> want = PaneClass(code);
        ASSERT_TRUE(want.has_value()) << "a code the table does not know";
        const quoteviews::PaneMaker make = quoteviews::PaneMakerOf(code);
        ASSERT_TRUE(make);
        std::unique_ptr<CPanelView> pane(make());
        EXPECT_TRUE(want->test(pane.get())) << "want " << want->name << ", made " << ClassOf(pane.get());
        EXPECT_NE(std::type_index(typeid(*pane)), std::type_index(typeid(CPlaceholderPage)));
    }
    // The K-line wrapper's chart is the terminal's period chart view.
    ASSERT_TRUE(CWrap_HisQuotes::s_HisChart.make);
    std::unique_ptr<CPanelView> chart(CWrap_HisQuotes::s_HisChart.make());
    EXPECT_NE(dynamic_cast<CHisQuotesView*>(chart.get()), nullptr) << ClassOf(chart.get());
}

// The ranking codes open the ranking pane, a pop-up holding the ranking grid of the outside
// library, which is told the code.
TEST_F(PageClassesTest, ARankingCodeOpensTheRankingPane) {
    view->Input("81");
    hl::PumpPending(100);
    CPanelView* shown = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            auto* pane = dynamic_cast<CPopDlgForPaneView*>(CWnd::FromHandlePermanent(hwnd));
            if (!pane || !::IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<CPanelView**>(found) = pane->get_pane_view();
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&shown));
    auto* grid = dynamic_cast<CSortGridView*>(shown);
    ASSERT_NE(grid, nullptr) << "the ranking pane is shown with the ranking grid";
    EXPECT_EQ(grid->GroupIndex(), 1) << "81: the Shanghai A shares";
    EXPECT_EQ(grid->GetGroupKind(), 0x2u);
}

}  // namespace

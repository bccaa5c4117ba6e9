// The layout pane factory and the chart wrappers: which class each pane type code makes, which
// code changes keep a pane, the quote-type and precious-metals rules, window ids, and the
// wrappers' index choice, data gating, layout keys and window placing.
#include "PanelsFixture.h"
#include "ShellhostTest.h"

#include "src/newsmarks/MinePanels.h"
#include "src/chipdist/CostMngView.h"
#include "src/appstate/GlobalState.h"
#include "views/capflowbase/CapflowBase.h"
#include "views/worthscope/WorthPanels.h"
#include "src/capflow/FundsPanels.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/infodoc/TxtView.h"
#include "src/pickpool/OptPoolViews.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/BargainView.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/quotepanels/StockLinker.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/spotintraday/OLQuotesG.h"
#include "src/stockdb/Stock.h"
#include "views/auxfeed/AuxfeedPanels.h"
#include "views/depthpanels/DepthPanels.h"
#include "views/genericpane/CommonViewerView.h"
#include "views/rankboard/SortGridView.h"
#include "views/ratingboard/StarView.h"
#include "views/sectorwatch/BlockViews.h"

#include "platform/controls/Menu.h"
#include "platform/core/Profile.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace layoutfactorytest {
namespace {

namespace hl = platform::display::headless;
namespace qv = quoteviews;
using Strings = std::vector<std::string>;

// A pane that records its calls, named by the class it stands in for.
class RecPane : public CPlaceholderPage {
public:
    // The class name is what ClassName() returns later, and it is how the fake family hooks and
    // ClassOf recognise the pane.
    explicit RecPane(const char* className) : CPlaceholderPage("pane", className, "test") {}
};

// One leaf of a tree as the factory sees it, on a host window.
class FakeSite : public qv::ILayoutPaneSite {
public:
    explicit FakeSite(CWnd* owner) : m_pOwner(owner) {}
    // Deletes the last pane with its window. Because host outlives each site in these tests, the
    // parent window is still there at this point.
    ~FakeSite() { DestroyPane(); }

    CPanelView* GetPane() override { return pane; }
    UINT GetChartType() override { return chartType; }
    CRect GetRect() override { return CRect(0, 0, 300, 200); }
    // The old pane is not freed here, so DestroyPane has to come first or the pane would be lost.
    // This is also the one place where chartType changes after construction.
    void SetPane(CPanelView* p, UINT code) override {
        pane = p;
        chartType = code;
    }
    // Only a real pane is counted, so destroyed tells how many windows were replaced. The window
    // is destroyed before the object that wraps it. chartType is left alone, which is why an
    // emptied leaf still reports its former code.
    void DestroyPane() override {
        if (!pane) return;
        pane->DestroyWindow();
        delete pane;
        pane = nullptr;
        ++destroyed;
    }
    CWnd* GetOwner() override { return m_pOwner; }
    LONG GetTreeStockID() override { return stock; }
    void SetTreeStockID(LONG id) override { stock = id; }
    // Counts up from 0 and is not wound back when a pane is destroyed.
    int NextChildID() override { return nextId++; }

    CPanelView* pane = nullptr;
    UINT chartType = 0;
    LONG stock = 1;
    int nextId = 0;
    int destroyed = 0;

private:
    CWnd* m_pOwner;
};

// Gives null for a null pane and for one that is not a recording pane, so callers that are not
// sure of the type must test the result.
RecPane* Rec(CPanelView* pane) {
    return dynamic_cast<RecPane*>(pane);
}

// Swaps the makers of some codes for recording panes and the family hooks for ones that know
// them by class name, and puts everything back afterwards.
class ScopedFakeMakers {
public:
    explicit ScopedFakeMakers(const std::map<UINT, const char*>& codes) {
        for (const auto& [code, className] : codes) {
            // A structured binding cannot be captured by a lambda before C++20, hence the plain
            // copy. It copies the pointer and not the text, so the names in the map must outlive
            // this object; the tests pass string literals.
            const char* name = className;
            // SetPaneMaker hands back the maker it replaces, and m_saved keeps it for the
            // destructor.
            m_saved[code] =
                qv::SetPaneMaker(code, [name] { return static_cast<CPanelView*>(new RecPane(name)); });
        }
        // All three families are replaced whatever codes were passed in, because the real hooks
        // would not know a RecPane.
        Family(qv::PaneFamily::QuoteTable, "CQuoteTableView");
        Family(qv::PaneFamily::Intraday, "CWrap_OLQuotesView");
        Family(qv::PaneFamily::History, "CWrap_HisQuotes");
    }
    Strings applied;  // "<class> <code>" for every re-targeted pane

    // Maker and hooks can be moved out, since the object is at its end. Each code goes back to the
    // maker it had before the test.
    ~ScopedFakeMakers() {
        for (auto& [code, maker] : m_saved) qv::SetPaneMaker(code, std::move(maker));
        for (auto& [family, hooks] : m_families) qv::SetPaneFamilyHooks(family, std::move(hooks));
    }

private:
    // Installs two hooks for a family. The first says whether a pane belongs to it, by comparing
    // class names; the second is called to give a pane its code and here just notes the call in
    // applied. The second one captures this, so the object must stay at its address until the
    // destructor has removed the hooks.
    void Family(qv::PaneFamily family, const char* className) {
        std::string name = className;
        m_families[family] = qv::SetPaneFamilyHooks(
            family,
            {[name](CPanelView* p) { return Rec(p) && name == Rec(p)->ClassName().GetString(); },
             [this](UINT code, CPanelView* p) {
                 applied.push_back(std::string(Rec(p)->ClassName().GetString()) + " " + std::to_string(code));
             }});
    }
    std::map<UINT, qv::PaneMaker> m_saved;
    std::map<qv::PaneFamily, qv::PaneFamilyHooks> m_families;
};

class FactoryTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // The two stocks serve the precious-metals rule: an ordinary A share, and a contract of
        // kind STOCK_GJS that the rule has to leave alone.
        paneltest::AddStock(600000, "浦发银行", STOCK_SH_A, 8.0f);
        paneltest::AddStock(4000001, "黄金T+D", STOCK_GJS, 400.0f);
        // Tests switch the global quote mode, so its value is kept here and put back in TearDown.
        m_savedHQType = g_MyHQType;
        ASSERT_TRUE(host.Make(RECT{0, 0, 400, 300}));
    }
    void TearDown() override {
        g_MyHQType = m_savedHQType;
        host.DestroyWindow();
        PanelsFixture::TearDown();
    }

    shelltest::HostWnd host;

private:
    LONG m_savedHQType = 1;
};

// The class a pane is, by the names of the classes the factory makes.
std::string ClassOf(CPanelView* pane) {
    if (auto* placeholder = dynamic_cast<CPlaceholderPage*>(pane))
        return placeholder->ClassName().GetString();
    if (dynamic_cast<CSortGridView*>(pane)) return "CSortGridView";
    if (dynamic_cast<CStarView*>(pane)) return "CStarView";
    if (dynamic_cast<CNewFundsStatMngView*>(pane)) return "CNewFundsStatMngView";
    if (dynamic_cast<CFundsStatMngView*>(pane)) return "CFundsStatMngView";
    if (dynamic_cast<CQuoteTableView*>(pane)) return "CQuoteTableView";
    if (dynamic_cast<CWrap_OLQuotesView*>(pane)) return "CWrap_OLQuotesView";
    if (dynamic_cast<CWrap_HisQuotes*>(pane)) return "CWrap_HisQuotes";
    if (dynamic_cast<CSBarView*>(pane)) return "CSBarView";
    if (dynamic_cast<CStockBigBarView*>(pane)) return "CStockBigBarView";
    if (dynamic_cast<CBargainView*>(pane)) return "CBargainView";
    if (dynamic_cast<CBarPVView*>(pane)) return "CBarPVView";
    if (dynamic_cast<CL1QuoteView*>(pane)) return "CL1QuoteView";
    if (dynamic_cast<CStockFinanceView*>(pane)) return "CStockFinanceView";
    if (dynamic_cast<CStockLinker*>(pane)) return "CStockLinker";
    if (dynamic_cast<CGroupStatView*>(pane)) return "CGroupStatView";
    if (dynamic_cast<COLQuotesG*>(pane)) return "COLQuotesG";
    if (dynamic_cast<COptPoolView*>(pane)) return "COptPoolView";
    if (dynamic_cast<COptPool_block_view*>(pane)) return "COptPool_block_view";
    if (dynamic_cast<COptPool_shortterm_View*>(pane)) return "COptPool_shortterm_View";
    if (dynamic_cast<COptPool_recent_view*>(pane)) return "COptPool_recent_view";
    if (dynamic_cast<CTxtView*>(pane)) return "CTxtView";
    if (dynamic_cast<CCostMngView*>(pane)) return "CCostMngView";
    if (dynamic_cast<CSMAnalysisMng*>(pane)) return "CSMAnalysisMng";
    if (dynamic_cast<CStockThemeView*>(pane)) return "CStockThemeView";
    if (dynamic_cast<CommonViewerView*>(pane)) return "CommonViewerView";
    if (dynamic_cast<CL2QuoteView*>(pane)) return "CL2QuoteView";
    if (dynamic_cast<CL2TickView*>(pane)) return "CL2TickView";
    if (dynamic_cast<CL2QueueOrderView*>(pane)) return "CL2QueueOrderView";
    if (dynamic_cast<CL2EachOrderView*>(pane)) return "CL2EachOrderView";
    if (dynamic_cast<CL1QuoteViewG*>(pane)) return "CL1QuoteViewG";
    if (dynamic_cast<CSBarViewG*>(pane)) return "CSBarViewG";
    if (dynamic_cast<CBlockBarView*>(pane)) return "CBlockBarView";
    if (dynamic_cast<CBlockRoundView*>(pane)) return "CBlockRoundView";
    if (dynamic_cast<CRtimeHqBroadCastView*>(pane)) return "CRtimeHqBroadCastView";
    if (dynamic_cast<CFundsStatCoreMngView*>(pane)) return "CFundsStatCoreMngView";
    if (dynamic_cast<CStockFinanceAnalView*>(pane)) return "CStockFinanceAnalView";
    if (dynamic_cast<CDynamicValueView*>(pane)) return "CDynamicValueView";
    // No expected name equals this, so a pane of an unlisted class fails the comparison and does
    // not pass unnoticed.
    return "?";
}

TEST_F(FactoryTest, EveryCodeMakesItsClassOnce) {
    // Several codes may share a class: 8 and 9 both make a CBarPVView and differ in a flag that is
    // checked at the end of this test.
    std::map<UINT, std::string> want = {
        {1, "CQuoteTableView"},
        {10, "CSortGridView"},
        {6, "CSBarView"},
        {7, "CBargainView"},
        {8, "CBarPVView"},
        {9, "CBarPVView"},
        {11, "CL1QuoteView"},
        {72, "CTxtView"},
        {12, "CFundsStatMngView"},
        {14, "CStockBigBarView"},
        {22, "CStockFinanceView"},
        {26, "CommonViewerView"},
        {70, "CCostMngView"},
        {73, "CStockLinker"},
        {90, "CBlockBarView"},
        {91, "CBlockRoundView"},
        {92, "CRtimeHqBroadCastView"},
        {93, "CL1QuoteViewG"},
        {94, "COLQuotesG"},
        {95, "CSBarViewG"},
        {97, "CHisQuotesView"},
        {96, "CQuoteTableView"},
        {85, "COptPoolView"},
        {86, "COptPool_block_view"},
        {87, "COptPool_shortterm_View"},
        {88, "COptPool_recent_view"},
        {25, "CFundsStatCoreMngView"},
        {78, "CStarView"},
        {28, "CGroupStatView"},
        {24, "CFundsStatMngView"},
        {76, "CNewFundsStatMngView"},
        {23, "CSMAnalysisMng"},
        {83, "CStockThemeView"},
        {75, "CStockFinanceAnalView"},
        {77, "CDynamicValueView"},
        {15, "CL2QuoteView"},
        {17, "CL2TickView"},
        {18, "CL2QueueOrderView"},
        {27, "CL2EachOrderView"},
        {29, "CDynamicValueView"},
        {84, "COptPoolView"},
    };
    // The board codes have gaps. 30054 and 30066 lie between listed ones and are checked below as
    // codes that make nothing.
    for (UINT code : {30056, 30050, 30051, 30052, 30053, 30062, 30065, 30067, 30068, 30069, 30070, 30071})
        want[code] = "CQuoteTableView";
    // Both chart ranges include their ends and hold eleven codes: the first for a chart that
    // follows the stock, then ten fixed indexes. They are the same numbers as the ids of the index
    // menus.
    for (UINT code = 32; code <= 42; ++code) want[code] = "CWrap_OLQuotesView";
    for (UINT code = 50; code <= 60; ++code) want[code] = "CWrap_HisQuotes";

    std::set<UINT> seen;
    for (UINT code : qv::PaneCodes()) {
        EXPECT_TRUE(seen.insert(code).second) << "code listed twice: " << code;
        // The maker returns a new pane that the caller owns. No window is created for it, so
        // deleting it is enough.
        std::unique_ptr<CPanelView> pane(qv::PaneMakerOf(code)());
        ASSERT_NE(pane, nullptr) << code;
        // For a code that is missing from want, operator[] adds an empty name, so the mismatch
        // shows up here and not in the size check.
        EXPECT_EQ(ClassOf(pane.get()), want[code]) << code;
    }
    // Catches the opposite case, a code that is expected but that the factory does not list.
    EXPECT_EQ(seen.size(), want.size());
    // Codes without a class make nothing.
    for (UINT code : {0u, 2u, 5u, 13u, 16u, 31u, 43u, 61u, 89u, 98u, 30054u, 30066u})
        EXPECT_FALSE(qv::PaneMakerOf(code)) << code;

    // The class-specific set-up comes with the pane.
    struct SetUp {
        UINT code;
        // The static casts in these checks rely on the class test above, which has already tied
        // each code to its class.
        std::function<bool(CPanelView*)> holds;
    } setUps[] = {
        {8, [](CPanelView* p) { return static_cast<CBarPVView*>(p)->get_show_in_flag() == 1; }},
        {9, [](CPanelView* p) { return static_cast<CBarPVView*>(p)->get_show_in_flag() == 0; }},
        {11, [](CPanelView* p) { return p->m_bDragLeft == 1; }},
        {23, [](CPanelView* p) { return p->m_bDragLeft == 0; }},
        {72, [](CPanelView* p) { return static_cast<CTxtView*>(p)->IsEmbedded(); }},
        {26, [](CPanelView* p) { return static_cast<CommonViewerView*>(p)->Flag(); }},
    };
    for (const SetUp& s : setUps) {
        std::unique_ptr<CPanelView> pane(qv::PaneMakerOf(s.code)());
        EXPECT_TRUE(s.holds(pane.get())) << s.code;
    }
}

// A pane keeps its window when the new code belongs to its own family and is then given the new
// code through the family's hook. The quote tables are not symmetrical: the market table (1) can
// become a board (30050), but going from a board to 1 makes a new window. Code 1 itself is not
// re-targeted, so it leaves no entry in applied.
TEST_F(FactoryTest, FamiliesKeepTheirWindowOtherCodesReplaceIt) {
    ScopedFakeMakers fakes({{1, "CQuoteTableView"},
                            {30050, "CQuoteTableView"},
                            {30065, "CQuoteTableView"},
                            {33, "CWrap_OLQuotesView"},
                            {35, "CWrap_OLQuotesView"},
                            {50, "CWrap_HisQuotes"},
                            {14, "CStockBigBarView"}});
    struct Case {
        const char* name;
        UINT first, second;
        bool sameWindow;
        Strings applied;  // the family's re-targeting of the second code
    } cases[] = {
        {"board to board", 30050, 30065, true, {"CQuoteTableView 30050", "CQuoteTableView 30065"}},
        {"market table to board", 1, 30050, true, {"CQuoteTableView 30050"}},
        {"board to market table", 30050, 1, false, {"CQuoteTableView 30050"}},
        {"index to index", 33, 35, true, {"CWrap_OLQuotesView 33", "CWrap_OLQuotesView 35"}},
        {"intraday to period chart", 33, 50, false, {"CWrap_OLQuotesView 33", "CWrap_HisQuotes 50"}},
        {"the same code twice", 14, 14, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of fakes serves all the cases, so entries of the previous case have to go.
        fakes.applied.clear();
        FakeSite site(&host);
        site.stock = 600000;
        ASSERT_EQ(qv::SetNodeChart(&site, c.first), 1);
        CPanelView* first = site.pane;
        ASSERT_NE(first, nullptr);
        // The stock must be set before the request, or the pane would ask for data of the wrong
        // stock.
        EXPECT_EQ(Rec(first)->Calls(), (Strings{"SetStockID 600000", "RequestData"}));
        // Read now because the second SetNodeChart may delete first. The handle is compared along
        // with the address, since a new pane could be placed at the address of the deleted one.
        const HWND firstWindow = first->m_hWnd;
        Rec(first)->ClearCalls();
        ASSERT_EQ(qv::SetNodeChart(&site, c.second), 1);
        EXPECT_EQ(site.chartType, c.second);
        ASSERT_NE(site.pane, nullptr);
        EXPECT_EQ(site.pane == first && site.pane->m_hWnd == firstWindow, c.sameWindow);
        EXPECT_EQ(site.destroyed, c.sameWindow ? 0 : 1);
        EXPECT_EQ(fakes.applied, c.applied);
        // A kept pane is told the stock again, except for the code it already had.
        const Strings told = c.first == c.second ? Strings{} : Strings{"SetStockID 600000", "RequestData"};
        // The record was cleared for the first pane, and a new pane starts with an empty one, so
        // the same two calls are expected in both situations. Repeating code 14 leaves it empty.
        EXPECT_EQ(Rec(site.pane)->Calls(), told);
    }
}

TEST_F(FactoryTest, WindowIdsCountUpAndAreNeverReused) {
    ScopedFakeMakers fakes({{14, "CStockBigBarView"}, {22, "CStockFinanceView"}, {30050, "CQuoteTableView"}});
    // One site is used for the whole run because the id counter belongs to it. The six codes give
    // 0, 1, 2, 3, 3, 4.
    FakeSite site(&host);
    std::vector<int> ids;
    for (UINT code : {14u, 22u, 14u, 30050u, 30050u, 22u}) {
        qv::SetNodeChart(&site, code);
        ids.push_back(site.pane->GetDlgCtrlID());
        // The pane is a direct child of the owner window that the site returns.
        EXPECT_EQ(site.pane->GetParent(), &host);
        EXPECT_EQ(site.pane->get_runing_layout_flag(), 1);
        EXPECT_EQ(site.pane->get_layout_view_type(), 1);
    }
    // The kept quote table keeps its id; every new pane takes the next one.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 3, 4}));
    // Without a site there is nothing to change, and 0 is the result that sets this apart from the
    // calls that return 1.
    EXPECT_EQ(qv::SetNodeChart(nullptr, 14), 0);
}

// Two rules are tested. Codes 15 and 17 make a pane only when g_MyHQType is 2, whereas 27 is made
// under 1 as well. Codes 93 and 97 need a stock of the metals kind: with 600000, or with 777,
// which is not in the table, the tree's stock becomes 4395001, while 4000001 is kept. Code 22
// leaves even the unknown 777 in place.
TEST_F(FactoryTest, QuoteTypeAndPreciousMetalsRules) {
    ScopedFakeMakers fakes({{14, "CStockBigBarView"},
                            {15, "CL2QuoteView"},
                            {17, "CL2TickView"},
                            {27, "CL2EachOrderView"},
                            {93, "CL1QuoteViewG"},
                            {97, "CHisQuotesView"},
                            {22, "CStockFinanceView"}});
    struct Case {
        const char* name;
        LONG hqType;
        LONG stock;
        UINT code;
        const char* made;  // null: the leaf stays empty
        LONG treeStock;    // the tree's stock afterwards, which the pane is told
    } cases[] = {
        {"level-2 board under level-1 quotes", 1, 600000, 15, nullptr, 600000},
        {"level-2 ticks under level-1 quotes", 1, 600000, 17, nullptr, 600000},
        {"each order is not level-2 only", 1, 600000, 27, "CL2EachOrderView", 600000},
        {"level-2 board under level-2 quotes", 2, 600000, 15, "CL2QuoteView", 600000},
        {"metals pane on an A share", 1, 600000, 93, "CL1QuoteViewG", 4395001},
        {"metals chart on an unknown stock", 1, 777, 97, "CHisQuotesView", 4395001},
        {"metals pane on a metals contract", 1, 4000001, 93, "CL1QuoteViewG", 4000001},
        {"other panes leave the stock", 1, 777, 22, "CStockFinanceView", 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MyHQType = c.hqType;
        FakeSite site(&host);
        site.stock = c.stock;
        // The leaf is filled first, so that the second call has a pane to destroy. The count of 1
        // below then holds even where nothing new is made.
        ASSERT_EQ(qv::SetNodeChart(&site, 14), 1);
        ASSERT_EQ(qv::SetNodeChart(&site, c.code), 1);
        EXPECT_EQ(site.destroyed, 1);
        EXPECT_EQ(site.stock, c.treeStock);
        if (!c.made) {
            // The leaf is empty and keeps its old code, which a save writes back.
            EXPECT_EQ(site.pane, nullptr);
            EXPECT_EQ(site.chartType, 14u);
            continue;
        }
        ASSERT_NE(site.pane, nullptr);
        EXPECT_EQ(ClassOf(site.pane), c.made);
        // The pane is told the stock as it stands after the rule, for example 4395001 and not
        // 600000 for code 93.
        EXPECT_EQ(Rec(site.pane)->Calls(),
                  (Strings{"SetStockID " + std::to_string(c.treeStock), "RequestData"}));
    }
    // A code without a class empties the leaf too.
    FakeSite site(&host);
    qv::SetNodeChart(&site, 14);
    // The result is 1 although the leaf ends up empty, so a caller cannot tell from it whether a
    // pane was made.
    EXPECT_EQ(qv::SetNodeChart(&site, 30054), 1);
    EXPECT_EQ(site.pane, nullptr);
    EXPECT_EQ(site.chartType, 14u);
}

// ---- wrappers ----

CPanelView* MakeRecordingChart() {
    return new RecPane("CHisQuotesView");
}

class WrapperTest : public FactoryTest {
protected:
    void SetUp() override {
        FactoryTest::SetUp();
        m_saved = CWrap_HisQuotes::s_HisChart;
        // All hooks are emptied before the maker is set, so the wrappers run with the recording
        // chart and no other hook. The struct is static and shared by every wrapper, which is why
        // it is saved first.
        CWrap_HisQuotes::s_HisChart = {};
        CWrap_HisQuotes::s_HisChart.make = MakeRecordingChart;
        file = (testsupport::ProgramFolder() / "wrap_test.ws").string();
        // A file left by an earlier run would supply keys to the test that expects none.
        std::filesystem::remove(file);
    }
    void TearDown() override {
        // The hooks are restored before the base fixture ends, so later tests get the real chart
        // again.
        CWrap_HisQuotes::s_HisChart = m_saved;
        std::filesystem::remove(file);
        FactoryTest::TearDown();
    }
    // Null if the wrapped chart is not a recording pane. The chart belongs to the wrapper, so the
    // pointer must not outlive it.
    static RecPane* Chart(CWrap_HisQuotes& w) { return Rec(w.Chart()); }
    // Reads one key back from the layout file. A missing file, section or key gives "", the
    // default passed in, so "not written" can be tested in the same way as a value.
    std::string Key(const char* section, const char* key) {
        char value[64] = {};
        ::GetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
        return value;
    }

    std::string file;

private:
    qv::HisChartHooks m_saved;
};

TEST_F(WrapperTest, AFixedIndexIgnoresStockChangesAndAsksAgainOnceAfterRemoval) {
    CWrap_HisQuotes w;
    // 54 is the fourth index item (50 + 4), which stands for stock 10. Choosing it sets the stock
    // on the chart and requests the data at once.
    w.OnIndexMenu(54);
    EXPECT_EQ(w.GetStockID(), 10);
    EXPECT_EQ(Chart(w)->Calls(), (Strings{"SetStockID 10", "RequestData"}));
    Chart(w)->ClearCalls();
    // What a layout does on a stock change and on every broadcast.
    w.SetStockID(600000);
    w.RequestData();
    w.ProcData(1);
    w.RequestData();
    // Both requests are dropped, since the menu choice has already asked, and the stock change is
    // ignored. Incoming data still goes through to the chart.
    EXPECT_EQ(Chart(w)->Calls(), (Strings{"ProcData 1"}));
    Chart(w)->ClearCalls();
    w.RemoveData(1);
    w.RequestData();
    w.RequestData();
    // Giving up the data allows one further request: of the two calls above, the first is passed
    // on and the second is not.
    EXPECT_EQ(Chart(w)->Calls(), (Strings{"RemoveData 1", "RequestData"}));
    // A new wrapper (type 0) follows nothing and asks nothing until it gave up its data.
    CWrap_HisQuotes fresh;
    fresh.SetStockID(600000);
    fresh.RequestData();
    EXPECT_EQ(Chart(fresh)->Calls(), Strings{});
    // Following: every change and request goes through.
    w.OnIndexMenu(50);
    // Drops what the switch to following recorded, so that only the stock change and the request
    // after it are compared.
    Chart(w)->ClearCalls();
    w.SetStockID(600000);
    w.RequestData();
    EXPECT_EQ(Chart(w)->Calls(), (Strings{"SetStockID 600000", "RequestData"}));
}

TEST_F(WrapperTest, IndexItemsGiveTheirStocks) {
    // The offset counts from the first id of each range, and one table serves both wrappers:
    // offset 4 is id 54 for the history chart and id 36 for the intraday chart, and both give
    // stock 10.
    struct Case {
        int offset;
        LONG stock;
    } cases[] = {{1, 1},       {2, 1399106}, {3, 1399001}, {4, 10},      {5, 1399300},
                 {6, 1395003}, {7, 2},       {8, 3},       {9, 1399107}, {10, 1399108}};
    for (const Case& c : cases) {
        // A new wrapper per item makes the calls of one choice the whole record.
        CWrap_HisQuotes history;
        history.OnIndexMenu(50 + c.offset);
        EXPECT_EQ(history.GetStockID(), c.stock) << c.offset;
        EXPECT_EQ(Chart(history)->Calls(), (Strings{"SetStockID " + std::to_string(c.stock), "RequestData"}));
        CWrap_OLQuotesView intraday;
        intraday.OnIndexMenu(32 + c.offset);
        EXPECT_EQ(intraday.GetStockID(), c.stock) << c.offset;
    }
    // An id outside the table keeps the stored stock.
    CWrap_HisQuotes history;
    history.OnIndexMenu(54);
    history.OnIndexMenu(61);
    EXPECT_EQ(history.GetStockID(), 10);
    // Both ends of each range count as menu ids, and the numbers next to them do not.
    EXPECT_TRUE(CWrap_HisQuotes::IsIndexMenuId(50) && CWrap_HisQuotes::IsIndexMenuId(60));
    EXPECT_FALSE(CWrap_HisQuotes::IsIndexMenuId(49) || CWrap_HisQuotes::IsIndexMenuId(61));
    EXPECT_TRUE(CWrap_OLQuotesView::IsIndexMenuId(32) && CWrap_OLQuotesView::IsIndexMenuId(42));
    EXPECT_FALSE(CWrap_OLQuotesView::IsIndexMenuId(31) || CWrap_OLQuotesView::IsIndexMenuId(43));
}

TEST_F(WrapperTest, TheIndexMenuListsTheItemsAndChecksTheCurrentOne) {
    CWrap_OLQuotesView w;
    CMenu menu;
    menu.CreatePopupMenu();
    // The second argument is the current type, whose item gets the check mark.
    w.AddIndexMenu(&menu, 36);
    std::vector<int> ids;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(static_cast<int>(menu.GetMenuItemID(static_cast<int>(i))));
    // Separators read as id 0.
    EXPECT_EQ(ids, (std::vector<int>{32, 0, 33, 34, 0, 35, 36, 37, 38, 0, 39, 40, 0, 41, 42}));
    // GetMenuState returns all bits set for an id that the menu does not have, so this check
    // relies on the id list above having shown that 36 exists.
    EXPECT_EQ(menu.GetMenuState(36, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(32, MF_BYCOMMAND) & MF_CHECKED, 0u);
    CString text;
    menu.GetMenuString(32, text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text.GetString()), "普通分时");
    // The index of the small and medium enterprise board is named as the board is everywhere.
    menu.GetMenuString(38, text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text.GetString()), "中小板");
    menu.DestroyMenu();
}

TEST_F(WrapperTest, LayoutKeysRoundTrip) {
    // Without keys: type 0 and the Shanghai composite.
    CWrap_HisQuotes empty;
    empty.layout_load(file.c_str(), "UNIT0");
    EXPECT_EQ(empty.IndexType(), 0);
    EXPECT_EQ(empty.GetStockID(), 1);
    // The defaults are applied to the chart like a fixed index, with a request, and only then does
    // the chart read its own settings from the same section.
    EXPECT_EQ(Chart(empty)->Calls(), (Strings{"SetStockID 1", "RequestData", "layout_load UNIT0"}));

    CWrap_HisQuotes fixed;
    fixed.OnIndexMenu(55);
    fixed.layout_save(file.c_str(), "UNIT1");
    // A null file name or section writes nothing. UNIT9 is looked up below to show that the first
    // of these two calls left no key.
    fixed.layout_save(nullptr, "UNIT9");
    fixed.layout_save(file.c_str(), nullptr);
    EXPECT_EQ(Key("UNIT1", "HisQuotes_type"), "55");
    // 55 is the fifth index item, so its stock 1399300 is stored next to the type.
    EXPECT_EQ(Key("UNIT1", "HisQuotes_stock"), "1399300");
    EXPECT_EQ(Key("UNIT9", "HisQuotes_type"), "");
    EXPECT_EQ(Chart(fixed)->CountCalls("layout_save UNIT1"), 1);

    CWrap_HisQuotes following;
    following.OnIndexMenu(50);
    // In following mode the stock passes to the chart, and that is the number the save has to pick
    // up.
    following.SetStockID(600000);
    following.layout_save(file.c_str(), "UNIT2");
    // A following chart's stock is the chart's own.
    EXPECT_EQ(Key("UNIT2", "HisQuotes_stock"), "600000");

    CWrap_HisQuotes loaded;
    loaded.layout_load(file.c_str(), "UNIT1");
    EXPECT_EQ(loaded.IndexType(), 55);
    // Type and stock both come from the file, as this wrapper has had no menu choice.
    EXPECT_EQ(loaded.GetStockID(), 1399300);
    CWrap_HisQuotes loadedFollowing;
    loadedFollowing.layout_load(file.c_str(), "UNIT2");
    // The stored type is 50, which is what makes the wrapper follow. Unlike the fixed type, it
    // sends no request on loading.
    EXPECT_TRUE(loadedFollowing.IsFollowing());
    // Until the layout gives it its stock, a following chart shows the Shanghai composite.
    EXPECT_EQ(Chart(loadedFollowing)->Calls(), (Strings{"SetStockID 1", "layout_load UNIT2"}));

    CWrap_OLQuotesView intraday;
    intraday.OnIndexMenu(36);
    intraday.layout_save(file.c_str(), "UNIT3");
    EXPECT_EQ(Key("UNIT3", "olquotes_type"), "36");
    EXPECT_EQ(Key("UNIT3", "olquotes_stock"), "10");
    // The intraday wrapper has keys of its own and leaves those of the history wrapper unset in
    // its section.
    EXPECT_EQ(Key("UNIT3", "HisQuotes_type"), "");
    CWrap_OLQuotesView intradayLoaded;
    intradayLoaded.layout_load(file.c_str(), "UNIT3");
    EXPECT_EQ(intradayLoaded.IndexType(), 36);
    EXPECT_EQ(intradayLoaded.GetStockID(), 10);
}

TEST_F(WrapperTest, TheChartTakesTheWrappersPlaceAndFollowsIt) {
    CWrap_HisQuotes w;
    // The rectangle is given by its edges: 200 wide and 150 high, with its corner at 10,20.
    ASSERT_TRUE(w.Create(CRect(10, 20, 210, 170), &host, 7));
    RecPane* chart = Chart(w);
    ASSERT_TRUE(chart->GetSafeHwnd());
    // The chart has its own fixed id and not the 7 given to the wrapper. Its parent is the host,
    // so chart and wrapper are siblings, and hiding or moving the wrapper does not reach the chart
    // unless the wrapper passes it on.
    EXPECT_EQ(chart->GetDlgCtrlID(), static_cast<int>(qv::kWrappedChartId));
    EXPECT_EQ(chart->GetParent(), &host);
    EXPECT_EQ(chart->get_layout_view_type(), 1);
    // GetWindowRect answers in screen coordinates, so the result is converted to the host's client
    // area, where it can be compared with the rectangles passed in.
    auto inHost = [&](CWnd* wnd) {
        CRect rc;
        wnd->GetWindowRect(&rc);
        host.ScreenToClient(&rc);
        return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
               std::to_string(rc.bottom);
    };
    EXPECT_EQ(inHost(chart), "10,20,210,170");
    EXPECT_EQ(inHost(&w), "0,0,0,0");
    // The layout moves the pane: the chart goes there, the wrapper back to nothing.
    w.MoveWindow(50, 60, 250, 160);
    // MoveWindow takes a position and a size, so the right edge is 50 + 250 = 300 and the bottom
    // edge is 60 + 160 = 220.
    EXPECT_EQ(inHost(chart), "50,60,300,220");
    EXPECT_EQ(inHost(&w), "0,0,0,0");
    w.ShowWindow(SW_HIDE);
    // The wrapper has no area of its own, so showing and hiding mean something only if they are
    // passed on to the chart.
    EXPECT_FALSE(chart->IsWindowVisible());
    w.ShowWindow(SW_SHOW);
    EXPECT_TRUE(chart->IsWindowVisible());
    chart->ClearCalls();
    w.SendMessage(WM_KEYDOWN, 65, 0);
    w.SendMessage(WM_KEYUP, 65, 0);
    // Key messages arrive at the chart with both parameters unchanged, the key first and then the
    // 0.
    EXPECT_EQ(chart->Calls(), (Strings{"WM_KEYDOWN 65 0", "WM_KEYUP 65 0"}));
    // The wrapper is a local, so its window is destroyed before it goes out of scope and before
    // TearDown destroys the host.
    w.DestroyWindow();
}

}  // namespace
}  // namespace layoutfactorytest

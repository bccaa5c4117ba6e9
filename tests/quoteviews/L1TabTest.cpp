// The level-1 side tab: captions by stock kind and fund mode, the panel of each position, the
// index chart's stock and its request rule, the tab kept or moved on an index-like change,
// the keys, SetCurSel clamping, the chart without a right-click menu; a picture with the real
// panels.
#include "PanelsFixture.h"
#include "SideTabsFixture.h"

#include "src/quoteviews/L1TabWnd.h"
#include "src/quoteviews/SideTabs.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using sidetest::Captions;
using sidetest::Placeholder;

// The id decides the index that the index chart is expected to show: 1000002 leads to 1399001,
// while 600036 and 600000 both lead to index 1.
constexpr LONG kShanghaiShare = 600036;
constexpr LONG kShanghaiShare2 = 600000;
constexpr LONG kShenzhenShare = 1000002;
constexpr LONG kIndex = 1399001;
constexpr LONG kIndustryIndex = 3880001;

// The view lives on the heap, and m is borrowed from it, so m is valid only between SetUp and the
// delete in TearDown.
class L1TabTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        view = new CL1TabWnd;
        // A failed Create ends SetUp here with m still null, and googletest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(view->Create(CRect(0, 0, 240, 300), &pageHost, 9));
        m = view->Module();
    }
    void TearDown() override {
        // The window goes first, then the object, then the base fixture, because pageHost is the
        // parent of this window.
        view->DestroyWindow();
        delete view;
        SideTabsFixture::TearDown();
    }
    // The class of the panel shown, "" for none.
    std::string Shown() const {
        // The cast also gives null for a panel that is not a CPlaceholderPage, so "" can mean
        // either no panel or a real one.
        auto* page = dynamic_cast<CPlaceholderPage*>(m->m_pCurPanel);
        return page ? std::string(page->ClassName().GetString()) : "";
    }
    Placeholder* Current() const { return dynamic_cast<Placeholder*>(m->m_pCurPanel); }
    // The order matters. SetCurSel moves the highlight without changing the current tab, so the
    // number is written into the module first, and RDNew then brings up the panel for it.
    void Choose(int tab) {
        m->m_nCurTab = static_cast<short>(tab);
        view->SetCurSel(tab);
        view->RDNew();
    }

    CL1TabWnd* view = nullptr;
    CL1TabMoudle* m = nullptr;
};

TEST_F(L1TabTest, CaptionsFollowTheStockKindAndTheFundMode) {
    const std::vector<std::string> standard{"笔", "价", "势", "指", "个", "值"};
    const std::vector<std::string> indexLike{"笔", "价", "势", "指", "值"};
    // This differs from indexLike in the last caption alone, so in the final case it proves that
    // the strip was left as it was and not refilled for the index.
    const std::vector<std::string> fiveStandard{"笔", "价", "势", "指", "个"};
    struct Case {
        int newFundMode;
        std::vector<LONG> stocks;
        std::vector<std::string> captions;  // after the last stock
    } cases[] = {
        {0, {kShanghaiShare}, standard},
        {0, {kIndex}, indexLike},
        {0, {kIndustryIndex}, indexLike},
        {0, {kIndex, kShenzhenShare}, standard},
        {1, {kShanghaiShare}, fiveStandard},
        // The refill happens only from a six-tab strip: the five standard captions stay.
        {1, {kShanghaiShare, kIndex}, fiveStandard},
    };
    for (const Case& c : cases) {
        g_UseNewFundMode = c.newFundMode;
        // A new tab per case keeps strips apart, since the captions depend on the stocks that came
        // before and not just on the last one. The mode is set first so that creation already runs
        // under it.
        CL1TabWnd tab;
        ASSERT_TRUE(tab.Create(CRect(0, 0, 240, 300), &pageHost, 10));
        for (LONG id : c.stocks) tab.SetStockID(id);
        EXPECT_EQ(Captions(tab.Module()->m_wndTab), c.captions) << c.newFundMode << " " << c.stocks.back();
        tab.DestroyWindow();
    }
    // The mode is a global, and the last case leaves it at 1.
    g_UseNewFundMode = 0;
}

TEST_F(L1TabTest, EachPositionShowsItsPanelOnEitherStrip) {
    // On the six-tab strip the id is 101 plus the position. The index strip has no big-order tab,
    // so its position 4 shows the finance panel under the same id 106 that position 5 has for a
    // share. A position past the end, 6 for a share or 5 for an index, shows nothing. The row with
    // kIndex and 5 must stay last, because the checks after the loop start from that empty state.
    struct Case {
        LONG stock;
        int tab;
        const char* panel;
        UINT id;
    } cases[] = {
        {kShanghaiShare, 0, "CSBarView", 101},
        {kShanghaiShare, 1, "CBarPVView", 102},
        {kShanghaiShare, 2, "OLQuotesView_force_and_index", 103},
        {kShanghaiShare, 3, "OLQuotesView_force_and_index", 104},
        {kShanghaiShare, 4, "CStockBigBarView", 105},
        {kShanghaiShare, 5, "CStockFinanceView", 106},
        {kShanghaiShare, 6, "", 0},
        {kIndex, 4, "CStockFinanceView", 106},
        {kIndex, 5, "", 0},
    };
    for (const Case& c : cases) {
        view->SetStockID(c.stock);
        Choose(c.tab);
        EXPECT_EQ(Shown(), c.panel) << c.stock << " tab " << c.tab;
        if (!m->m_pCurPanel) continue;
        EXPECT_EQ(static_cast<UINT>(m->m_pCurPanel->GetDlgCtrlID()), c.id);
        EXPECT_TRUE(m->m_pCurPanel->IsWindowVisible());
        CRect rc;
        m->m_pCurPanel->GetWindowRect(&rc);
        // The view is 300 high, and the panel gets what the caption strip leaves.
        EXPECT_EQ(rc.Height(), 300 - CL1TabMoudle::kStripHeight);
    }
    // Only the panel shown is visible (none on the index strip's position 5); a quote panel
    // gets the bottom line on.
    EXPECT_EQ(m->m_pCurPanel, nullptr);
    Choose(0);
    int visible = 0;
    // The null test is needed because a slot in m_pPanels can be empty.
    for (auto& panel : m->m_pPanels) visible += panel && panel->IsWindowVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(m->m_pPanels[CL1TabMoudle::kTrades]->m_bBorderBottom, 1);
}

TEST_F(L1TabTest, SwitchingCancelsTheOldPanelAndRequestsTheNewOne) {
    view->SetStockID(kShanghaiShare);
    Choose(0);
    Placeholder* trades = Current();
    ASSERT_NE(trades, nullptr);
    // Clearing here drops the calls made while tab 0 was opened, so the record below holds nothing
    // but the effect of the switch.
    trades->ClearCalls();
    Choose(1);
    EXPECT_EQ(trades->Calls(), (std::vector<std::string>{"RemoveData 0"}));
    EXPECT_FALSE(trades->IsWindowVisible());
    EXPECT_EQ(Current()->CountCalls("SetStockID 600036"), 2);  // the panel, then the module's step 4
    EXPECT_EQ(Current()->CountCalls("RequestData"), 1);
}

TEST_F(L1TabTest, TheIndexChartFollowsTheMarketAndIsNotAskedAgainWithinIt) {
    view->SetStockID(kShenzhenShare);
    Choose(3);
    EXPECT_EQ(Current()->GetStockID(), kIndex);
    view->SetStockID(kShanghaiShare);
    EXPECT_EQ(Current()->GetStockID(), 1);
    // The request for index 1 goes out before the record is cleared. A count of 0 further down
    // therefore means that moving to the second Shanghai share asked for nothing.
    view->RequestData();
    Current()->ClearCalls();
    // Another Shanghai share on tab 3: the same index, no new request.
    view->SetStockID(kShanghaiShare2);
    view->RequestData();
    EXPECT_EQ(Current()->CountCalls("RequestData"), 0);
    EXPECT_EQ(Current()->GetStockID(), 1);
    // The tab's own chart shows the stock itself.
    Choose(2);
    EXPECT_EQ(Current()->GetStockID(), kShanghaiShare2);
}

TEST_F(L1TabTest, ATabOfFourOrMoreIsKeptOrMovedWhenTheStockBecomesIndexLike) {
    struct Case {
        int tab;
        LONG to;
        int tabAfter;
        const char* panel;
    } cases[] = {
        {4, kIndex, 4, "CStockFinanceView"},  // big orders -> the index strip's finance
        {5, kIndex, 4, "CStockFinanceView"},  // no position 5 on the index strip
        {2, kIndex, 2, "OLQuotesView_force_and_index"},
    };
    for (const Case& c : cases) {
        // A share brings the six-tab strip back, without which position 5 could not be chosen.
        view->SetStockID(kShanghaiShare);
        Choose(c.tab);
        view->SetStockID(c.to);
        EXPECT_EQ(view->get_TabType(), c.tabAfter) << c.tab;
        EXPECT_EQ(m->m_wndTab.GetCurSel(), c.tabAfter) << c.tab;
        EXPECT_EQ(Shown(), c.panel) << c.tab;
        view->SetStockID(kShanghaiShare2);
    }
}

// The cases form one walk, each starting where the last one ended: minus wraps from 0 to 5, plus
// wraps back to 0 and goes on to 1, the up key returns 0 and stays on 1, minus returns to 0, and
// Home changes nothing. Reordering the rows breaks the expected tabs.
TEST_F(L1TabTest, KeysStepTheTabsWithWrapAndScrollTradesOnTabZeroOnly) {
    view->SetStockID(kShanghaiShare);
    Choose(0);
    struct Case {
        UINT key;
        int result;
        int tabAfter;
    } cases[] = {
        {VK_SUBTRACT, 1, 5}, {VK_ADD, 1, 0},      {VK_ADD, 1, 1},
        {VK_UP, 0, 1},       {VK_SUBTRACT, 1, 0}, {VK_HOME, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->KeyDown(c.key), c.result) << c.key;
        EXPECT_EQ(view->get_TabType(), c.tabAfter) << c.key;
        EXPECT_EQ(m->m_wndTab.GetCurSel(), c.tabAfter) << c.key;
    }
    Current()->ClearCalls();
    view->KeyDown(VK_DOWN);
    // 40 is the value of VK_DOWN, passed on unchanged to the panel.
    EXPECT_EQ(Current()->Calls(), (std::vector<std::string>{"KeyDown 40"}));
    Choose(1);
    Current()->ClearCalls();
    view->KeyDown(VK_DOWN);
    EXPECT_TRUE(Current()->Calls().empty());
}

TEST_F(L1TabTest, SetCurSelClampsAndLeavesThePanelAlone) {
    view->SetStockID(kShanghaiShare);
    Choose(1);
    // With six tabs the highest index is 5, so 99 ends there and -3 ends at 0. Only the highlight
    // moves: the current tab and its panel stay at 1.
    view->SetCurSel(99);
    EXPECT_EQ(m->m_wndTab.GetCurSel(), 5);
    EXPECT_EQ(view->get_TabType(), 1);
    EXPECT_EQ(Shown(), "CBarPVView");
    view->SetCurSel(-3);
    EXPECT_EQ(m->m_wndTab.GetCurSel(), 0);
}

TEST_F(L1TabTest, TheSameStockAgainChangesNothingAndReviewGoesToTabZero) {
    view->SetStockID(kShanghaiShare);
    Choose(1);
    Current()->ClearCalls();
    view->SetStockID(kShanghaiShare);
    EXPECT_TRUE(Current()->Calls().empty());
    // Starting a review leaves tab 1 for tab 0, so the Review call below reaches the panel of tab
    // 0.
    view->StartReview();
    EXPECT_EQ(view->get_TabType(), 0);
    EXPECT_EQ(Shown(), "CSBarView");
    Current()->ClearCalls();
    view->Review(93500);
    EXPECT_EQ(Current()->Calls(), (std::vector<std::string>{"Review 93500"}));
}

TEST_F(L1TabTest, SortKindTwoMovesAShareToTheEmptyPosition) {
    view->SetStockID(kShanghaiShare);
    Choose(1);
    EXPECT_EQ(view->SetHQTypeSort(2), 1);
    // Position 6 is one past the last tab of a share, so no panel is shown. An index on tab 1
    // stays where it is, although the call returns 1 both times.
    EXPECT_EQ(view->get_TabType(), 6);
    EXPECT_EQ(m->m_pCurPanel, nullptr);
    view->SetStockID(kIndex);
    Choose(1);
    EXPECT_EQ(view->SetHQTypeSort(2), 1);
    EXPECT_EQ(view->get_TabType(), 1);
}

TEST(L1TabChart, TheSideChartSwallowsRightClicksOnly) {
    // The chart needs no window or fixture here, as the answer depends on the message number
    // alone. A true result means the message is consumed and goes no further.
    OLQuotesView_force_and_index chart;
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP}) {
        MSG msg{};
        msg.message = message;
        EXPECT_TRUE(chart.PreTranslateMessage(&msg)) << message;
    }
    MSG msg{};
    msg.message = WM_LBUTTONDOWN;
    EXPECT_FALSE(chart.PreTranslateMessage(&msg));
}

class L1TabPictureTest : public sidetest::SideTabsFixture {
protected:
    bool UsePlaceholders() const override { return false; }
};

TEST_F(L1TabPictureTest, EachTabPicture) {
    CL1TabWnd view;
    view.SetOffsetRect(1, 0, 0, 0);
    ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
    view.SetStockID(kShanghaiShare);
    for (int tab : {0, 1, 2, 3, 4, 5}) {
        // The same order as in L1TabTest::Choose: the module's tab number first, then the
        // highlight, then the panel.
        view.Module()->m_nCurTab = static_cast<short>(tab);
        view.SetCurSel(tab);
        view.RDNew();
        // Queued messages are handled before saving, so that painting caused by the switch gets
        // into the picture.
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(
            pageHost.m_hWnd,
            (testsupport::PictureFolder() / ("level1_side_tab_" + std::to_string(tab) + ".png")).string()));
    }
    view.DestroyWindow();
}

}  // namespace

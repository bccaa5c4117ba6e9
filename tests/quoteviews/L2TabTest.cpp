// The level-2 side tab: captions by stock kind, the panel of each position with the shared
// id 103, the tick grid made at once, the tab kept or moved on an index-like change, SetCurSel
// showing the current tab's panel, the double-click to the tick page; a picture.
#include "SideTabsFixture.h"

#include "src/quoteviews/L2TabWnd.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using sidetest::Captions;
using sidetest::Placeholder;
using Strings = std::vector<std::string>;

// The view is a member, so each test starts with a new one, and m points into it.
class L2TabTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
        m = view.Module();
    }
    void TearDown() override {
        // The child window is destroyed before the base fixture takes down its parent, pageHost.
        view.DestroyWindow();
        SideTabsFixture::TearDown();
    }
    std::string Shown() const {
        auto* page = dynamic_cast<CPlaceholderPage*>(m->m_pCurPanel);
        return page ? std::string(page->ClassName().GetString()) : "";
    }
    Placeholder* Current() const { return dynamic_cast<Placeholder*>(m->m_pCurPanel); }
    void Choose(int tab) {
        // SetCurSel shows the panel of the module's current tab and not of its argument, so the
        // number has to be written first. Without this line just the highlight would move.
        m->m_nCurTab = static_cast<short>(tab);
        view.SetCurSel(tab);
    }

    CL2TabWnd view;
    CL2TabMoudle* m = nullptr;
};

TEST_F(L2TabTest, TheTickGridExistsFromTheStartAndCaptionsFollowTheStock) {
    // No stock has been set yet: the grid and the six captions come from Create alone.
    EXPECT_EQ(Shown(), "CSBarViewL2");
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"笔", "价", "指", "队", "个", "值"}));
    view.SetStockID(3880001);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"笔", "价", "指", "值"}));
    view.SetStockID(600036);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"笔", "价", "指", "队", "个", "值"}));
}

TEST_F(L2TabTest, EachPositionShowsItsPanel) {
    // The id does not identify a panel, since 103 is used by the index chart and by the finance
    // panel, so the class name is compared as well. On tab 2 the panel's stock is the index of the
    // market: 1 for 600036 and 1399001 for 1000002. An index has four tabs, so its position 3 is
    // finance and position 4 is empty.
    struct Case {
        LONG stock;
        int tab;
        const char* panel;
        int id;
        LONG panelStock;
    } cases[] = {
        {600036, 0, "CSBarViewL2", 106, 600036},
        {600036, 1, "CBarPVView", 10001, 600036},
        {600036, 2, "COLQuotesView", 103, 1},
        {1000002, 2, "COLQuotesView", 103, 1399001},
        {600036, 3, "CL2QueueOrderView", 105, 600036},
        {600036, 4, "CStockBigBarView", 101, 600036},
        {600036, 5, "CStockFinanceView", 103, 600036},
        {1, 3, "CStockFinanceView", 103, 1},
        {1, 4, "", 0, 0},
    };
    for (const Case& c : cases) {
        view.SetStockID(c.stock);
        Choose(c.tab);
        EXPECT_EQ(Shown(), c.panel) << c.stock << " tab " << c.tab;
        if (!m->m_pCurPanel) continue;
        EXPECT_EQ(m->m_pCurPanel->GetDlgCtrlID(), c.id);
        EXPECT_EQ(m->m_pCurPanel->GetStockID(), c.panelStock);
        EXPECT_TRUE(m->m_pCurPanel->IsWindowVisible());
    }
}

// The index strip ends at position 3. A share's tab 3 keeps its number but changes from the order
// queue to finance, tab 5 moves down to 3, and tab 1 keeps both number and panel.
TEST_F(L2TabTest, ATabOfThreeOrMoreIsKeptOrMovedOnAnIndexLikeChange) {
    struct Case {
        int tab;
        int tabAfter;
        const char* panel;
    } cases[] = {{3, 3, "CStockFinanceView"}, {5, 3, "CStockFinanceView"}, {1, 1, "CBarPVView"}};
    for (const Case& c : cases) {
        // Going back to a share restores the six tabs, so that position 5 exists for the next
        // case.
        view.SetStockID(600036);
        Choose(c.tab);
        view.SetStockID(1);
        EXPECT_EQ(view.get_type(), c.tabAfter) << c.tab;
        EXPECT_EQ(m->m_wndTab.GetCurSel(), c.tabAfter) << c.tab;
        EXPECT_EQ(Shown(), c.panel) << c.tab;
    }
}

TEST_F(L2TabTest, SetCurSelHighlightsButShowsTheCurrentTabsPanel) {
    view.SetStockID(600036);
    Placeholder* ticks = Current();
    ticks->ClearCalls();
    // The module's tab is still 0, so the highlight goes to 4 while the tick grid stays on show.
    view.SetCurSel(4);
    EXPECT_EQ(m->m_wndTab.GetCurSel(), 4);
    EXPECT_EQ(Shown(), "CSBarViewL2");
    // Leaving tab 0 cancels the grid's view with RemoveData(0) and hides it.
    Choose(1);
    // The count covers everything since ClearCalls, both the SetCurSel(4) above and the switch to
    // tab 1.
    EXPECT_EQ(ticks->CountCalls("RemoveData 0"), 2);
    EXPECT_FALSE(ticks->IsWindowVisible());
    view.SetCurSel(99);
    EXPECT_EQ(m->m_wndTab.GetCurSel(), 5);
}

TEST_F(L2TabTest, ADoubleClickOnTabZeroOpensTheTickPage) {
    paneltest::PageRecordingChildView pages;
    paneltest::RecordingPage page;
    pages.m_pCurView = &page;
    // The module just borrows this pointer. It is set back to null at the end because pages and
    // page are locals, which are gone before TearDown destroys the view.
    m->m_pChildView = &pages;
    view.SetStockID(600036);
    m->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(pages.calls, (Strings{"ActivePanelView(6,0)"}));
    EXPECT_EQ(page.calls, (Strings{"SetStockID(600036)"}));
    Choose(1);
    m->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    // The size is still 1, so the double-click on tab 1 opened nothing.
    EXPECT_EQ(pages.calls.size(), 1u);
    m->m_pChildView = nullptr;
}

class L2TabPictureTest : public sidetest::SideTabsFixture {
protected:
    bool UsePlaceholders() const override { return false; }
};

TEST_F(L2TabPictureTest, APicture) {
    CL2TabWnd view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
    view.SetStockID(600036);
    // Position 3 is the order queue of a share. It is written directly, as SetCurSel would
    // otherwise leave the tick grid in the picture.
    view.Module()->m_nCurTab = 3;
    view.SetCurSel(3);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / "level2_side_tab.png").string()));
    view.DestroyWindow();
}

}  // namespace

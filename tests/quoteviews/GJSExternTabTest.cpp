// The precious-metals side panel: the stock kinds, the board over the trades for a contract
// (94 pixels at a 12-pixel cell), other stocks leaving the panels alone, the fan-out; a picture.
#include "SideTabsFixture.h"

#include "src/quoteviews/GJSExternTabWnd.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using sidetest::Placeholder;
using Strings = std::vector<std::string>;

// An id that KindOf puts in kind 3, the kind for which the panels are placed and shown.
constexpr LONG kGJSExternTabTestMetal = 4000001;

// The view is a child of pageHost and its two panels are placeholders that record calls, so a test
// drives the view and then reads through m what reached them. The base fixture comes up before the
// view's window and goes down after it, because pageHost is that window's parent.
class GJSExternTabTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
        m = view.Module();
    }
    void TearDown() override {
        view.DestroyWindow();
        SideTabsFixture::TearDown();
    }
    // Gives null when the module holds something other than a Placeholder, so the layout test
    // asserts on it before use.
    Placeholder* Board() const { return dynamic_cast<Placeholder*>(m->m_pBoard.get()); }
    Placeholder* Trades() const { return dynamic_cast<Placeholder*>(m->m_pTrades.get()); }
    // Window rectangles are in screen coordinates; converting them to the module's client area
    // keeps the expected values independent of where the host stands.
    CRect Place(CWnd* w) const {
        CRect rc;
        w->GetWindowRect(&rc);
        m->ScreenToClient(&rc);
        return rc;
    }

    CGJSExternTabWnd view;
    CGJSExternTabMoudle* m = nullptr;
};

TEST_F(GJSExternTabTest, StockKindsLaterTestsWin) {
    struct Case {
        LONG id;
        int kind;
    } cases[] = {{600036, 0}, {1, 1}, {3880001, 1}, {510050, 2}, {kGJSExternTabTestMetal, 3}, {999999, 0}};
    for (const Case& c : cases) EXPECT_EQ(CGJSExternTabMoudle::KindOf(c.id), c.kind) << c.id;
}

TEST_F(GJSExternTabTest, AContractPlacesTheBoardOverTheTradesOtherStocksLeaveThemAlone) {
    ASSERT_NE(Board(), nullptr);
    EXPECT_FALSE(Board()->IsWindowVisible());
    view.SetStockID(600036);
    EXPECT_FALSE(Board()->IsWindowVisible());
    EXPECT_FALSE(Trades()->IsWindowVisible());

    // The cell height must be in place before the contract arrives and the panels are laid out.
    // The trades take what the board leaves, 300 - 94 = 206 pixels.
    g_MyChildView->m_nCharHeight = 12;
    view.SetStockID(kGJSExternTabTestMetal);
    EXPECT_TRUE(Board()->IsWindowVisible());
    EXPECT_TRUE(Trades()->IsWindowVisible());
    EXPECT_EQ(Place(Board()), CRect(0, 0, 240, 94));
    EXPECT_EQ(Place(Trades()), CRect(0, 94, 240, 300));
    EXPECT_EQ(Board()->m_bDragLeft, 1);

    // Back on a share the panels stay where and as they were.
    view.SetStockID(600036);
    EXPECT_TRUE(Board()->IsWindowVisible());
    EXPECT_EQ(Place(Board()), CRect(0, 0, 240, 94));
}

TEST_F(GJSExternTabTest, TheProtocolReachesBothPanelsOnce) {
    view.SetStockID(kGJSExternTabTestMetal);
    Board()->ClearCalls();
    Trades()->ClearCalls();
    view.SetStockID(kGJSExternTabTestMetal);  // the same stock: nothing
    view.RequestData();
    view.ProcData(1);
    view.RemoveData(0);
    view.ApplyConfig();
    EXPECT_EQ(view.KeyDown(VK_DOWN), 0);
    view.StartReview();
    // The lists are compared whole: the repeated stock, KeyDown and StartReview must leave no
    // entry, and the arguments 1 and 0 must come through unchanged.
    const Strings expected{"RequestData", "ProcData 1", "RemoveData 0", "ApplyConfig"};
    EXPECT_EQ(Board()->Calls(), expected);
    EXPECT_EQ(Trades()->Calls(), expected);
}

class GJSExternTabPictureTest : public sidetest::SideTabsFixture {
protected:
    // With placeholders off, the picture shows the panels' own drawing.
    bool UsePlaceholders() const override { return false; }
};

TEST_F(GJSExternTabPictureTest, APicture) {
    CGJSExternTabWnd view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 240, 300), &pageHost, 9));
    view.SetStockID(kGJSExternTabTestMetal);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "metals_side_panel.png").string()));
    view.DestroyWindow();
}

}  // namespace

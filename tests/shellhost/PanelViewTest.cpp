// CPanelView: edge drags with their XOR guide lines and notices, cursors, right clicks handed
// to the parent, and the review and offset bookkeeping of the base.
#include "ShellhostTest.h"

#include "src/panelbase/PanelView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using shelltest::HostWnd;
using shelltest::kGuideColor;
using shelltest::kHostColor;

constexpr COLORREF kXored = kHostColor ^ kGuideColor;

class ProbeView : public CPanelView {
public:
    void RequestData() override { calls.push_back("RequestData"); }
    void RemoveData(int flag) override { calls.push_back("RemoveData(" + std::to_string(flag) + ")"); }
    std::vector<std::string> calls;
};

// The host is a borderless window at screen (100, 100), 400 x 300; the view sits at (100, 50)
// to (300, 250) of the host's client area.
class PanelViewTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(host.Make(RECT{100, 100, 500, 400}));
        ASSERT_TRUE(view.Create(CRect(100, 50, 300, 250), &host, 9));
        Drain();
        host.Forget();
    }
    // A point of the view's client area on the screen.
    POINT At(int x, int y) { return hl::ClientToScreenPt(view.m_hWnd, POINT{x, y}); }
    // The host's pixel at (x, 280): under the view's bottom edge, on every vertical guide line.
    COLORREF HostColumn(int x) { return hl::ClientPixel(host.m_hWnd, POINT{x, 280}); }
    COLORREF HostRow(int y) { return hl::ClientPixel(host.m_hWnd, POINT{20, y}); }
    void Press(POINT p) {
        hl::MouseDown(p);
        Drain();
    }
    void Move(POINT p) {
        hl::MouseMove(p);
        Drain();
    }
    void Release(POINT p) {
        hl::MouseUp(p);
        Drain();
    }

    HostWnd host;
    ProbeView view;
};

TEST_F(PanelViewTest, DraggingTheLeftEdgeDrawsAndErasesTheGuideLineAndPostsTheNewWidth) {
    view.m_bDragLeft = 1;
    Press(At(1, 100));
    EXPECT_EQ(view.m_bDraggingLeft, 1);
    EXPECT_EQ(::GetCapture(), view.m_hWnd);
    EXPECT_EQ(Display().LastCursor(), g_MyCursorVSplt);

    Move(At(-40, 100));  // host x 60
    EXPECT_EQ(view.m_nSplitX, 60);
    EXPECT_EQ(HostColumn(60), kXored);
    EXPECT_EQ(hl::ClientPixel(host.m_hWnd, POINT{60, 0}), kXored);  // across the whole client height
    EXPECT_EQ(HostColumn(59), kHostColor);

    Move(At(-60, 100));  // the old line goes, the new one follows
    EXPECT_EQ(HostColumn(60), kHostColor);
    EXPECT_EQ(HostColumn(40), kXored);

    // Released 100 pixels left of the view's left edge: the view is to be 300 wide.
    Release(At(-100, 100));
    EXPECT_EQ(HostColumn(40), kHostColor);
    EXPECT_EQ(HostColumn(0), kHostColor);
    EXPECT_EQ(view.m_bDraggingLeft, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    auto notices = host.Of(WM_PANEVIEW_LEFT_DRAGGED);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, reinterpret_cast<WPARAM>(view.m_hWnd));
    EXPECT_EQ(notices[0].lParam, 300);
    EXPECT_EQ(host.Of(WM_PANEVIEW_TOP_DRAGGED).size(), 0u);
}

TEST_F(PanelViewTest, ReleasingAHundredPixelsLeftOfTheRightEdgeAsksForWidthHundred) {
    view.m_bDragLeft = 1;
    Press(At(0, 10));
    Move(At(50, 10));
    Release(At(100, 10));
    auto notices = host.Of(WM_PANEVIEW_LEFT_DRAGGED);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].lParam, 100);
    EXPECT_EQ(HostColumn(150), kHostColor);
}

TEST_F(PanelViewTest, AGripTwoPixelsWideStartsADragOnlyOnEnabledEdges) {
    struct Case {
        int dragLeft, dragTop;
        POINT press;
        bool left, top;
    };
    const Case cases[] = {
        {1, 0, {2, 100}, true, false},   // 2 pixels in: on the edge
        {1, 0, {3, 100}, false, false},  // 3 pixels in: not
        {0, 0, {0, 100}, false, false},  // edge not enabled
        {0, 1, {50, 2}, false, true},   {0, 1, {50, 3}, false, false},
        {1, 1, {1, 1}, true, true},  // the corner starts both
        {1, 1, {1, 50}, true, false},
    };
    for (const Case& c : cases) {
        view.m_bDragLeft = c.dragLeft;
        view.m_bDragTop = c.dragTop;
        Press(At(c.press.x, c.press.y));
        EXPECT_EQ(view.m_bDraggingLeft, c.left ? 1 : 0) << c.press.x << "," << c.press.y;
        EXPECT_EQ(view.m_bDraggingTop, c.top ? 1 : 0) << c.press.x << "," << c.press.y;
        Release(At(c.press.x, c.press.y));
        EXPECT_EQ(view.m_bDraggingLeft + view.m_bDraggingTop, 0);
    }
}

TEST_F(PanelViewTest, TheCornerDragDrawsBothLinesAndPostsWidthThenHeight) {
    view.m_bDragLeft = 1;
    view.m_bDragTop = 1;
    Press(At(1, 1));
    Move(At(-20, -30));  // host (80, 20)
    EXPECT_EQ(HostColumn(80), kXored);
    EXPECT_EQ(HostRow(20), kXored);
    Release(At(-20, -30));
    EXPECT_EQ(HostColumn(80), kHostColor);
    EXPECT_EQ(HostRow(20), kHostColor);
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_PANEVIEW_LEFT_DRAGGED, WM_PANEVIEW_TOP_DRAGGED}));
    EXPECT_EQ(host.Of(WM_PANEVIEW_LEFT_DRAGGED)[0].lParam, 220);
    EXPECT_EQ(host.Of(WM_PANEVIEW_TOP_DRAGGED)[0].lParam, 230);
}

TEST_F(PanelViewTest, HoveringOverAnEnabledEdgeShowsTheSplitCursorAndLeavingRestoresTheArrow) {
    view.m_bDragLeft = 1;
    Move(At(1, 100));
    EXPECT_EQ(Display().LastCursor(), g_MyCursorVSplt);
    EXPECT_EQ(view.m_bTracking, 1);
    Move(At(40, 100));
    EXPECT_EQ(Display().LastCursor(), g_MyCursorArrow);
    Move(At(1, 100));
    Move(POINT{1900, 1060});  // away: the leave notice
    EXPECT_EQ(view.m_bTracking, 0);
    EXPECT_EQ(Display().LastCursor(), g_MyCursorArrow);
}

TEST_F(PanelViewTest, WithoutAParentAnEdgeDragDrawsNothingAndPostsNothing) {
    view.m_pParent = nullptr;
    view.m_bDragLeft = 1;
    Press(At(0, 100));
    EXPECT_EQ(Display().LastCursor(), g_MyCursorVSplt);
    Move(At(-40, 100));
    EXPECT_EQ(HostColumn(60), kHostColor);
    Release(At(-40, 100));
    EXPECT_EQ(host.Of(WM_PANEVIEW_LEFT_DRAGGED).size(), 0u);
    EXPECT_EQ(view.m_bDraggingLeft, 0);
}

TEST_F(PanelViewTest, ANoticeToAParentThatIsGoneIsDroppedHarmlessly) {
    // The parent object stays, its window is gone before the notice is handled.
    HostWnd other;
    ASSERT_TRUE(other.Make(RECT{600, 100, 900, 400}));
    ProbeView child;
    ASSERT_TRUE(child.Create(CRect(50, 50, 250, 250), &other, 3));
    child.m_bDragLeft = 1;
    Drain();
    hl::MouseDown(hl::ClientToScreenPt(child.m_hWnd, POINT{0, 10}));
    Drain();
    hl::MouseUp(hl::ClientToScreenPt(child.m_hWnd, POINT{-30, 10}));
    // Handle the release only: the posted notice is still queued when the parent goes.
    MSG msg;
    while (::PeekMessage(&msg, child.m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) ::DispatchMessage(&msg);
    ::DestroyWindow(other.m_hWnd);
    Drain();
    EXPECT_EQ(other.Of(WM_PANEVIEW_LEFT_DRAGGED).size(), 0u);
}

TEST_F(PanelViewTest, ARightClickGoesToTheParentUnlessTheViewRunsInALayout) {
    hl::Click(At(30, 40), 1);
    Drain();
    auto ups = host.Of(WM_RBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 130);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 90);
    host.Forget();
    view.set_runing_layout_flag(1);
    EXPECT_EQ(view.get_runing_layout_flag(), 1);
    hl::Click(At(30, 40), 1);
    Drain();
    EXPECT_EQ(host.Of(WM_RBUTTONUP).size(), 0u);
}

TEST_F(PanelViewTest, ReviewTakesTheStocksHolderOrRunsWithoutOne) {
    g_MyRemoveStocks();
    CStock* stock = new CStock;
    stock->m_cMarket = 1;
    stock->m_lCode = 2;
    stock->Init();
    g_MyInsetStock(stock);

    view.StartReview();  // stock id -1
    EXPECT_EQ(view.m_pReviewData, nullptr);
    EXPECT_EQ(view.m_bReview, 1);
    EXPECT_EQ(view.m_nReviewStamp, 1);
    EXPECT_EQ(view.calls, std::vector<std::string>{"RemoveData(1)"});
    view.EndReview();
    EXPECT_EQ(view.calls.back(), "RequestData");

    view.SetStockID(1000002);
    view.m_bPopupSuspended = 1;
    view.StartReview();
    ASSERT_NE(view.m_pReviewData, nullptr);
    EXPECT_EQ(stock->m_arrDataMng.GetSize(), 1);
    view.EndReview();
    EXPECT_EQ(view.m_pReviewData, nullptr);
    EXPECT_EQ(stock->m_arrDataMng.GetSize(), 0);
    g_MyRemoveStocks();
}

TEST_F(PanelViewTest, BaseDefaultsAndTheOffsetOrder) {
    ProbeView fresh;
    EXPECT_EQ(fresh.GetStockID(), -1);
    EXPECT_EQ(fresh.m_nSplitX, -1);
    EXPECT_EQ(fresh.m_nSplitY, -1);
    EXPECT_EQ(fresh.get_layout_view_type(), 0);
    EXPECT_EQ(fresh.m_pParent, nullptr);
    EXPECT_EQ(view.m_pParent, &host);
    EXPECT_EQ(fresh.Input("600000") + fresh.KeyDown(VK_RETURN), 0);
    fresh.SetModuleID(12);
    EXPECT_EQ(fresh.GetModuleID(), 12);
    // The second and third arguments land crosswise.
    fresh.SetOffsetRect(1, 2, 3, 4);
    EXPECT_EQ(fresh.m_nOffset1, 1);
    EXPECT_EQ(fresh.m_nOffset2, 3);
    EXPECT_EQ(fresh.m_nOffset3, 2);
    EXPECT_EQ(fresh.m_nOffset4, 4);
    // A pane message reaches a derived view through the base pointer.
    struct Receiver : CPanelView {
        void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
            if (msg->sender != this) seen = msg->type;
        }
        int seen = -1;
    } receiver;
    LONG stockId = 1000002;
    ST_PANEVIEW_MSG msg{&fresh, 1, &stockId};
    CPanelView* page = &receiver;
    page->DoPaneViewMsg(&msg);
    EXPECT_EQ(receiver.seen, 1);
    msg.sender = &receiver;
    msg.type = 0;
    page->DoPaneViewMsg(&msg);
    EXPECT_EQ(receiver.seen, 1);
}

}  // namespace

// The stock view (red border one pixel thinner than the window layer's, maximised in its parent
// when shown) and the stock child frame, both made by run-time class.

#include "SkinTestSupport.h"

#include "src/skinshell/SkinFrameWnd.h"
#include "src/skinshell/StockFrameParts.h"

#include "platform/user/Window.h"

#include <memory>

namespace hl = platform::display::headless;
using skintest::HostWnd;
using skintest::SkinTest;

namespace {

// Creates windows inside a host and checks the frames they get, by measured rectangles and by
// pixels read back from the headless display. The border test makes a plain window and a view with
// the same styles and rectangle, then derives the view's expected client area from the plain one.
// The second test lets a child frame create the view from a creation context. In this constant
// SWP_FRAMECHANGED has the client area calculated again although position and size stay as they
// are.
constexpr UINT kRecalculateFrame = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

class StockFramePartsTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 500, 400)));
    }
    void TearDown() override {
        host_.DestroyWindow();
        SkinTest::TearDown();
    }

    // The client rectangle in window coordinates.
    static CRect ClientInWindow(CWnd& wnd) {
        CRect window, client;
        wnd.GetWindowRect(&window);
        wnd.GetClientRect(&client);
        wnd.ClientToScreen(&client);
        // Both rectangles are in screen coordinates by now, so taking off the window's corner
        // leaves the border widths: a left of 2 means two pixels of border on that side.
        client.OffsetRect(-window.left, -window.top);
        return client;
    }

    HostWnd host_;
};

TEST_F(StockFramePartsTest, TheViewsBorderIsOnePixelThinnerAndRed) {
    struct Case {
        const char* name;
        DWORD style, exStyle;
    } cases[] = {
        {"client edge", 0, WS_EX_CLIENTEDGE},
        {"border and client edge", WS_BORDER, WS_EX_CLIENTEDGE},
        {"no border", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect rect(20, 20, 220, 170);
        CWnd plain;
        ASSERT_TRUE(plain.CreateEx(c.exStyle, nullptr, "plain", WS_CHILD | c.style, rect, &host_, 1));
        // The plain window goes through the same frame change as the view below, so both insets
        // come from the same kind of calculation.
        plain.SetWindowPos(nullptr, 0, 0, 0, 0, kRecalculateFrame);
        const CRect plainInset = ClientInWindow(plain);
        plain.DestroyWindow();

        auto* view = static_cast<CStockView*>(RUNTIME_CLASS(CStockView)->CreateObject());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->CreateEx(c.exStyle, nullptr, "view", WS_CHILD | c.style, rect, &host_, 2));
        // Creation asks for the client area without valid rectangles; a frame change asks with.
        view->SetWindowPos(nullptr, 0, 0, 0, 0, kRecalculateFrame);
        // A thinner border gives the client area one pixel more on each side: if the plain 200 x
        // 150 window yields (2, 2, 198, 148), the view must yield (1, 1, 199, 149). Without a
        // border there is nothing to thin and the two must be equal.
        CRect expected = plainInset;
        if (plainInset.left > 0) expected.InflateRect(1, 1);
        const CRect got = ClientInWindow(*view);
        EXPECT_EQ(got, expected) << got.left << "," << got.top << "," << got.right << "," << got.bottom
                                 << " plain " << plainInset.left << "," << plainInset.top << ","
                                 << plainInset.right << "," << plainInset.bottom;

        // A wParam of 1 asks for the whole frame to be painted, not just an update region.
        view->SendMessage(WM_NCPAINT, 1, 0);
        if (expected.left > 0) {
            CPoint origin(0, 0);
            view->ClientToScreen(&origin);
            CRect window;
            view->GetWindowRect(&window);
            // The window's corner and the band's last pixel before the client area.
            const POINT corner{window.left - origin.x, window.top - origin.y};
            EXPECT_EQ(hl::ClientPixel(view->m_hWnd, corner), RGB(255, 0, 0));
            EXPECT_EQ(hl::ClientPixel(view->m_hWnd, POINT{-1, 10}), RGB(255, 0, 0));
            EXPECT_NE(hl::ClientPixel(view->m_hWnd, POINT{0, 10}), RGB(255, 0, 0));
        }
        // Shown, it fills its parent.
        view->ShowWindow(SW_SHOW);
        hl::PumpPending();
        EXPECT_TRUE(view->IsZoomed());
        CRect placed, hostClient;
        view->GetWindowRect(&placed);
        host_.ScreenToClient(&placed);
        host_.GetClientRect(&hostClient);
        EXPECT_EQ(placed, hostClient);
        view->DestroyWindow();  // deletes itself
    }
}

TEST_F(StockFramePartsTest, AChildFrameMadeByClassHoldsAStockView) {
    auto* frame = new myMdiFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "mdi", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    auto* child = static_cast<CStockChildFrame*>(RUNTIME_CLASS(CStockChildFrame)->CreateObject());
    ASSERT_TRUE(child && child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)));
    CCreateContext context;
    // The child frame makes its view from this class during its own creation and gives it the id
    // AFX_IDW_PANE_FIRST, by which the test finds it below.
    context.m_pNewViewClass = RUNTIME_CLASS(CStockView);
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              CRect(0, 0, 300, 200), frame, &context));
    hl::PumpPending();
    CWnd* pane = child->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CStockView)));
    EXPECT_EQ(frame->MDIGetActive(), child);
    frame->DestroyWindow();
}

}  // namespace

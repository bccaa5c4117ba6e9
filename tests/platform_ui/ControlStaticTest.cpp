// Static controls: text layout, mouse transparency and SS_NOTIFY, owner draw, and colours from
// the parent's WM_CTLCOLORSTATIC (including the system-colour brushes of the default handling).
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/Static.h"
#include "platform/user/SysMetrics.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;

namespace {

class StaticTest : public ControlTest {};

TEST_F(StaticTest, ClicksPassThroughUnlessNotifying) {
    CStatic plain, notifying;
    ASSERT_TRUE(plain.Create("标签", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{10, 10, 110, 30}, &host, 100));
    ASSERT_TRUE(
        notifying.Create("链接", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{10, 40, 110, 60}, &host, 101));
    // A plain static lets the click through to its parent.
    EXPECT_EQ(::WindowFromPoint(hl::ClientToScreenPt(plain.m_hWnd, POINT{5, 5})), host.m_hWnd);
    ClickControl(notifying.m_hWnd);
    hl::DoubleClick(hl::ClientToScreenPt(notifying.m_hWnd, POINT{5, 5}));
    hl::PumpPending();
    EXPECT_EQ(host.Codes(101), (std::vector<UINT>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    EXPECT_EQ(::SendMessage(plain.m_hWnd, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(DLGC_STATIC));
}

TEST_F(StaticTest, ParentColoursAndDefaultBrushes) {
    CStatic label;
    ASSERT_TRUE(label.Create("红底", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &host, 100));
    hl::PumpPending();
    // The default handling answers with the button-face system-colour brush.
    EXPECT_EQ(hl::ClientPixel(label.m_hWnd, POINT{98, 2}), ::GetSysColor(COLOR_BTNFACE));
    CBrush red(RGB(255, 0, 0));
    host.ctlBrush = red;
    label.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(label.m_hWnd, POINT{98, 2}), RGB(255, 0, 0));
    // A system-colour pseudo-brush (index + 1) answers too.
    host.ctlBrush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    label.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(label.m_hWnd, POINT{98, 2}), ::GetSysColor(COLOR_WINDOW));
    host.ctlBrush = nullptr;
}

class DrawnStatic : public CStatic {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++draws;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
    }
};

TEST_F(StaticTest, OwnerDrawAndTextLayout) {
    DrawnStatic drawn;
    ASSERT_TRUE(drawn.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, RECT{10, 10, 60, 40}, &host, 100));
    hl::PumpPending();
    EXPECT_GE(drawn.draws, 1);
    EXPECT_EQ(hl::ClientPixel(drawn.m_hWnd, POINT{10, 10}), RGB(0, 128, 0));
    // Right-aligned text leaves the left side empty; SS_CENTERIMAGE centres a line vertically.
    CStatic right;
    ASSERT_TRUE(right.Create("12", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, RECT{10, 60, 210, 100},
                             &host, 101));
    hl::PumpPending();
    bool inkLeft = false, inkRight = false, inkTop = false;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 40; ++y) {
            if (hl::ClientPixel(right.m_hWnd, POINT{x, y}) == face) continue;
            if (x < 150)
                inkLeft = true;
            else
                inkRight = true;
            if (y < 8) inkTop = true;
        }
    }
    EXPECT_FALSE(inkLeft);
    EXPECT_TRUE(inkRight);
    EXPECT_FALSE(inkTop);
}

}  // namespace

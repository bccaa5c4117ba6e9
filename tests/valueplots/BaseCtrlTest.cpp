// The drawn base control of the chart libraries and the layout rectangles: the content
// rectangle of both flavours, the window class and names, the fund-flow border sides, the
// background after a resize, and the bands of the standard layout and of a chart's own layout.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/DynamicValueWnd.h"
#include "src/valueplots/base/BaseCtrl.h"
#include "src/valueplots/base/LayoutRects.h"

#include "platform/core/Geometry.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Window.h"

#include <string>
#include <vector>

namespace hl = platform::display::headless;
using valuetest::ChartTest;
using valuetest::RecordingCanvas;

namespace {

class BaseCtrlTest : public ChartTest {};

struct BandCase {
    const char* name;
    CRect (CGrowup_rect::*band)(LPRECT);
    CRect expected;
};

TEST(GrowupRect, StandardBandsOver300By200) {
    CGrowup_rect rect(nullptr);
    rect.m_rect = RECT{0, 0, 300, 200};
    const BandCase cases[] = {
        {"top band", &CGrowup_rect::GetTopBand, CRect(0, 0, 300, 32)},
        {"bottom band", &CGrowup_rect::GetBottomBand, CRect(0, 160, 300, 200)},
        {"left column", &CGrowup_rect::GetLeftColumn, CRect(0, 52, 25, 160)},
        {"side column", &CGrowup_rect::GetSideColumn, CRect(25, 52, 65, 160)},
        {"lower band", &CGrowup_rect::GetLowerBand, CRect(0, 140, 295, 160)},
        {"upper band", &CGrowup_rect::GetUpperBand, CRect(0, 120, 295, 140)},
        {"plot", &CGrowup_rect::GetPlotRect, CRect(65, 55, 280, 120)},
        {"middle", &CGrowup_rect::GetMiddleRect, CRect(0, 32, 300, 160)},
        {"inner", &CGrowup_rect::GetInnerRect, CRect(5, 37, 295, 160)},
    };
    for (const BandCase& c : cases) {
        RECT out{-1, -1, -1, -1};
        EXPECT_EQ((rect.*c.band)(&out), c.expected) << c.name;
        EXPECT_EQ(CRect(out), c.expected) << c.name << " (the caller's rectangle)";
    }
}

TEST(GrowupRect, AnOverriddenBandMovesEverythingBuiltOnIt) {
    // The valuation chart has no bottom band: its plot reaches 22 pixels from the bottom.
    CDynamicValue_rect rect(nullptr);
    rect.m_rect = RECT{0, 0, 600, 300};
    RECT out;
    EXPECT_EQ(rect.GetBottomBand(&out), CRect(0, 300, 600, 300));
    EXPECT_EQ(rect.GetLowerBand(&out), CRect(0, 298, 595, 300));
    EXPECT_EQ(rect.GetLeftColumn(&out), CRect(0, 36, 25, 300));
    EXPECT_EQ(rect.GetSideColumn(&out), CRect(25, 36, 65, 300));
    EXPECT_EQ(rect.GetPlotRect(&out), CRect(65, 39, 580, 278));
    EXPECT_EQ(rect.GetMiddleRect(&out), CRect(0, 32, 600, 300));
}

TEST_F(BaseCtrlTest, ContentRectangleOfEachFlavourAt400By200) {
    struct Case {
        CBaseCtrl::Flavour flavour;
        CRect content;
        const char* windowName;
    } cases[] = {
        // An eighth of 400 off the left, an eighth of 350 off the right, an eighth of 200 off
        // the top, a quarter of 175 off the bottom, then the 5-pixel margins.
        {CBaseCtrl::Flavour::ValueCharts, CRect(55, 30, 352, 152), "_Histogram_"},
        {CBaseCtrl::Flavour::FlowCharts, CRect(5, 5, 395, 195), "__CCirculationCtrl__"},
    };
    for (const Case& c : cases) {
        CBaseCtrl ctrl(c.flavour);
        ASSERT_EQ(ctrl.Create(&host_, CRect(10, 10, 410, 210), 77), 1);
        ctrl.CalcContentRect();
        EXPECT_EQ(ctrl.ContentRect(), c.content) << c.windowName;
        EXPECT_EQ(ctrl.ClientRectField(), CRect(0, 0, 400, 200));
        char name[64] = {};
        ::GetClassName(ctrl.m_hWnd, name, sizeof name);
        EXPECT_STREQ(name, "__UiBaseCtrl__") << "whatever class Create names";
        CString text;
        ctrl.GetWindowText(text);
        EXPECT_STREQ(text, c.windowName);
        EXPECT_EQ(ctrl.GetDlgCtrlID(), 77);
        EXPECT_TRUE(ctrl.GetStyle() & WS_VISIBLE);
        EXPECT_EQ(ctrl.ParentWindow(), c.flavour == CBaseCtrl::Flavour::ValueCharts ? &host_ : nullptr);
    }
}

TEST_F(BaseCtrlTest, ClearDataBeforeCreateAndDeletionDestroysTheWindow) {
    HWND hwnd = nullptr;
    {
        CBaseCtrl ctrl;
        EXPECT_EQ(ctrl.ClearData(), 1) << "no window yet: nothing to invalidate";
        EXPECT_EQ(ctrl.Init(), 1);
        ASSERT_EQ(ctrl.Create(&host_, CRect(0, 0, 50, 50), 1), 1);
        hwnd = ctrl.m_hWnd;
        EXPECT_TRUE(::IsWindow(hwnd));
    }
    EXPECT_FALSE(::IsWindow(hwnd));
}

// A border test control: the fund-flow flavour with settable sides.
class BorderedCtrl : public CBaseCtrl {
public:
    BorderedCtrl() : CBaseCtrl(Flavour::FlowCharts) {}
};

TEST_F(BaseCtrlTest, FlowBorderSidesLieInsideTheClientArea) {
    BorderedCtrl ctrl;
    ASSERT_EQ(ctrl.Create(&host_, CRect(0, 0, 100, 60), 1), 1);
    ctrl.SetBorderWidth(3);
    ctrl.SetBorderColor(RGB(1, 2, 3));
    {
        RecordingCanvas canvas(100, 60);
        ctrl.DrawAll(&canvas.dc);
        EXPECT_EQ(ctrl.ContentRect(), CRect(5, 5, 95, 55)) << "the fund-flow flavour lays out as it draws";
        std::vector<RECT> lines = valuetest::LinesOf(canvas.Calls(platform::DrawKind::Line), RGB(1, 2, 3));
        ASSERT_EQ(lines.size(), 4u);
        const RECT expected[] = {{0, 0, 0, 60}, {0, 0, 100, 0}, {99, 0, 99, 60}, {0, 59, 100, 59}};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(CRect(lines[i]), CRect(expected[i])) << "side " << i;
        for (const auto& call : canvas.Calls(platform::DrawKind::Line)) EXPECT_EQ(call.penWidth, 3);
    }
    ctrl.SetBorderLineEnable(0, 0, 0, 0);
    {
        RecordingCanvas canvas(100, 60);
        ctrl.DrawAll(&canvas.dc);
        EXPECT_TRUE(canvas.Calls(platform::DrawKind::Line).empty()) << canvas.recorder->Dump();
    }
    ctrl.SetBorderLineEnable(0, 1, 0, 0);
    RecordingCanvas canvas(100, 60);
    ctrl.DrawAll(&canvas.dc);
    EXPECT_EQ(canvas.Calls(platform::DrawKind::Line).size(), 1u) << "only the top side";
}

TEST_F(BaseCtrlTest, ValueFlavourDrawsNoBorderAndKeepsItsBackgroundAfterSizing) {
    CBaseCtrl ctrl;
    ASSERT_EQ(ctrl.Create(&host_, CRect(20, 20, 120, 80), 1), 1);
    {
        RecordingCanvas canvas(100, 60);
        ctrl.DrawAll(&canvas.dc);
        EXPECT_TRUE(canvas.Calls(platform::DrawKind::Line).empty());
        const auto fills = canvas.Calls(platform::DrawKind::FillRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(CRect(fills[0].rect), CRect(0, 0, 100, 60));
        EXPECT_EQ(fills[0].color, RGB(0, 0, 0));
    }
    // Grown, the control is invalidated and paints its new area in its back colour (the system
    // erases nothing).
    Pump();
    ctrl.MoveWindow(20, 20, 200, 120);
    ASSERT_TRUE(hl::PumpUntil([&] {
        return hl::ClientPixel(ctrl.m_hWnd, POINT{190, 110}) == RGB(0, 0, 0);
    })) << std::hex
        << hl::ClientPixel(ctrl.m_hWnd, POINT{190, 110});
    EXPECT_EQ(hl::ClientPixel(ctrl.m_hWnd, POINT{0, 0}), RGB(0, 0, 0));
    EXPECT_EQ(ctrl.ContentRect(), CRect(25 + 5, 15 + 5, 200 - 21 - 5, 120 - 26 - 5))
        << "the value flavour lays out at every paint";
}

}  // namespace

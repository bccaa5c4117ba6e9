// The market participation chart and the fund-flow flavour of the base control: border sides,
// the pies' layout (wide and short windows), slice angles, the joining lines, share ranges and
// the texts drawn with and without data.

#include "FlowTestSupport.h"

#include "src/flowplots/FundParticipation.h"

#include <cmath>

using flowtest::FlowCanvas;
using flowtest::FlowChartTest;

namespace {

class ParticipationTest : public FlowChartTest {};

TEST_F(ParticipationTest, BorderSidesLieInsideTheClientArea) {
    CFundParticipation chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 200), 1), 1);
    // The content lies 5 pixels inside the client area: 400 x 200 leaves 5 to 395 and 5 to 195.
    chart.CalcContentRect();
    EXPECT_EQ(chart.ContentRect(), CRect(5, 5, 395, 195));

    chart.SetBorderWidth(3);
    chart.SetBorderColor(RGB(1, 2, 3));
    FlowCanvas canvas(400, 200);
    chart.DrawAll(&canvas.dc);
    std::vector<RECT> lines;
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == RGB(1, 2, 3)) {
            EXPECT_EQ(call.penWidth, 3);
            // The RECT is just a carrier for two end points: left and top hold the start, right
            // and bottom the end. The checks below also fix the drawing order: left, top, right,
            // bottom.
            lines.push_back(RECT{call.points[0].x, call.points[0].y, call.points[1].x, call.points[1].y});
        }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(CRect(lines[0]), CRect(0, 0, 0, 200));      // left
    EXPECT_EQ(CRect(lines[1]), CRect(0, 0, 400, 0));      // top
    EXPECT_EQ(CRect(lines[2]), CRect(399, 0, 399, 200));  // right, one pixel inside
    EXPECT_EQ(CRect(lines[3]), CRect(0, 199, 400, 199));  // bottom, one pixel inside

    chart.SetBorderLineEnable(0, 0, 0, 0);
    // Without this the four border lines of the first drawing would still be found.
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    for (const auto& call : canvas.Calls(platform::DrawKind::Line)) EXPECT_NE(call.penColor, RGB(1, 2, 3));
}

TEST_F(ParticipationTest, PiesFollowTheWindowShape) {
    // The expected numbers fit together: x1 - r1 is 16 in both rows (94 - 78 and 50 - 34), and the
    // centres are 189 apart in both. Both pies share one centre height, so RightY is compared with
    // y1 too.
    struct Case {
        int w, h;
        int x1, y1, x2;
        float r1, r2;
    } cases[] = {
        // W 390: r1 0.2 W, r2 0.125 W.
        {400, 200, 94, 109, 283, 78.0f, 48.75f},
        // Chart height 91 < 2 r1: r1 = 91 * 9 / 24 = 34, r2 = (395 - 50 - 34) / 4 = 77.75 > r1,
        // so r2 = 0.7 r1.
        {400, 120, 50, 69, 239, 34.0f, 23.8f},
    };
    for (const Case& c : cases) {
        CFundParticipation chart;
        ASSERT_EQ(chart.Create(&host_, CRect(0, 0, c.w, c.h), 1), 1);
        chart.CalcContentRect();
        EXPECT_EQ(chart.LeftX(), c.x1) << c.h;
        EXPECT_EQ(chart.LeftY(), c.y1) << c.h;
        EXPECT_EQ(chart.RightX(), c.x2) << c.h;
        EXPECT_EQ(chart.RightY(), c.y1) << c.h;
        EXPECT_NEAR(chart.LeftRadius(), c.r1, 1e-4) << c.h;
        EXPECT_NEAR(chart.RightRadius(), c.r2, 1e-4) << c.h;
    }
}

TEST_F(ParticipationTest, SlicesFaceTheRightPie) {
    // Angles are in degrees, 3.6 per percent. Main and long slices are centred on 0, retail and
    // short ones on 180. Retail 60 sweeps 216 and starts at 180 - 108 = 72; main 40 sweeps 144 and
    // starts at 360 - 72 = 288, just where retail ends. A full slice starts at 360 - 180 = 180.
    struct Case {
        float retail, main, lng, shrt;
        float retailStart, retailSweep, mainStart, mainSweep, longStart, longSweep, shortStart, shortSweep;
    } cases[] = {
        {60, 40, 30, 70, 72, 216, 288, 144, 306, 108, 54, 252},
        {0, 0, 0, 0, 90, 180, 270, 180, 270, 180, 90, 180},  // no data: halves
        {0, 100, 100, 0, 180, 0, 180, 360, 180, 360, 180, 0},
    };
    for (const Case& c : cases) {
        // No window is created: the slices depend on the shares alone.
        CFundParticipation chart;
        chart.SetRetailData(c.retail);
        chart.SetMainData(c.main);
        chart.SetLongMainData(c.lng);
        chart.SetShortMainData(c.shrt);
        chart.ComputeSlices();
        using S = CFundParticipation;
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kRetail).start, c.retailStart);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kRetail).sweep, c.retailSweep);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kMain).start, c.mainStart);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kMain).sweep, c.mainSweep);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kLong).start, c.longStart);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kLong).sweep, c.longSweep);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kShort).start, c.shortStart);
        EXPECT_FLOAT_EQ(chart.SliceAt(S::kShort).sweep, c.shortSweep);
    }
}

TEST_F(ParticipationTest, SharesOutsideZeroToHundredAreIgnored) {
    CFundParticipation chart;
    chart.SetRetailData(30);
    // An out-of-range share is dropped, not clamped: the value stays 30 instead of becoming 100.
    // The limit of 100 itself is accepted.
    chart.SetRetailData(150);
    EXPECT_EQ(chart.Retail(), 30);
    chart.SetRetailData(-1);
    EXPECT_EQ(chart.Retail(), 30);
    chart.SetMainData(100);
    EXPECT_EQ(chart.Main(), 100);
    chart.ClearData();
    EXPECT_EQ(chart.Retail(), 0);
    EXPECT_EQ(chart.Main(), 0);
}

TEST_F(ParticipationTest, JoiningLinesTouchBothPies) {
    CFundParticipation chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 200), 1), 1);
    // The centres and radii read next come from this layout step, which here runs without any
    // drawing.
    chart.CalcContentRect();
    const double x1 = chart.LeftX(), y1 = chart.LeftY(), x2 = chart.RightX(), y2 = chart.RightY();
    const double r1 = chart.LeftRadius(), r2 = chart.RightRadius();
    for (float main : {100.0f, 40.0f, 10.0f}) {
        chart.SetMainData(main);
        chart.SetRetailData(100 - main);
        chart.ComputeSlices();
        // Holds two lines as x, y pairs: p[0] to p[3] run from the start to the end of the upper
        // line, p[4] to p[7] do the same for the lower one.
        double p[8];
        chart.JoiningLines(p);
        // Starts on the left circle, symmetric about its centre line.
        EXPECT_NEAR(std::hypot(p[0] - x1, p[1] - y1), r1, 1e-3) << main;
        // Equal and opposite heights relative to the centre make the two starting points mirror
        // images.
        EXPECT_NEAR(p[1] - y1, -(p[5] - y1), 1e-9) << main;
        // Ends on the right circle.
        EXPECT_NEAR(std::hypot(p[2] - x2, p[3] - y2), r2, 1e-3) << main;
        EXPECT_NEAR(std::hypot(p[6] - x2, p[7] - y2), r2, 1e-3) << main;
        // The lines run from the left pie to the right one.
        EXPECT_LT(p[0], p[2]) << main;
    }
    // The retail share still holds 90 from the loop's last round; the checks below follow the main
    // share.
    chart.SetMainData(100);
    chart.ComputeSlices();
    double p[8];
    chart.JoiningLines(p);
    EXPECT_NEAR(p[0], x1, 1e-9) << "a full main slice: from the top and the bottom of the circle";
    // y grows downwards, so y1 - r1 is the top of the left circle and y1 + r1 the bottom.
    EXPECT_NEAR(p[1], y1 - r1, 1e-4);
    EXPECT_NEAR(p[5], y1 + r1, 1e-4);
    // From there the upper line is tangent to the right circle: it meets its radius at a right angle.
    const double dot = (p[2] - p[0]) * (p[2] - x2) + (p[3] - p[1]) * (p[3] - y2);
    EXPECT_NEAR(dot / (std::hypot(p[2] - p[0], p[3] - p[1]) * r2), 0, 1e-3);
}

TEST_F(ParticipationTest, TextsWithAndWithoutData) {
    CFundParticipation chart;
    ASSERT_EQ(chart.Create(&host_, CRect(10, 10, 410, 210), 1), 1);
    FlowCanvas canvas(400, 200);
    chart.DrawAll(&canvas.dc);
    const COLORREF title = 0xC0C0C0;
    for (const char* t : {"市场参与分析", "散户", "主力", "长线", "短线"})
        EXPECT_EQ(canvas.Text(t).textColor, title) << t;
    EXPECT_EQ(canvas.Text("0%").textColor, title) << "every share shows 0 %";

    chart.SetRetailData(35);
    chart.SetMainData(65);
    chart.SetLongMainData(100);
    chart.SetShortMainData(0);
    // The checks for absent texts need an empty record, since the first drawing did show them.
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_EQ(canvas.Text("35%").textColor, 0u) << "figures on the slices take the back colour";
    const auto full = canvas.Text("100%");
    // Read after DrawAll, so the values belong to the picture just drawn. The radius is cut to
    // whole pixels: in a 400 x 200 window, 48.75 becomes 48 and the text box spans 283 - 48 = 235
    // to 283 + 48 = 331.
    const int x2 = chart.RightX(), r2 = static_cast<int>(chart.RightRadius());
    EXPECT_EQ(full.rect.left, x2 - r2) << "a long share of 100 is centred in the right pie";
    EXPECT_EQ(full.rect.right, x2 + r2);
    EXPECT_FALSE(canvas.HasText("短线")) << "no short part";

    chart.SetRetailData(0);
    chart.SetMainData(100);
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_FALSE(canvas.HasText("散户")) << "a main share of 100 leaves no retail text";

    chart.SetRetailData(38);
    chart.SetMainData(62);
    chart.SetLongMainData(45);
    chart.SetShortMainData(55);
    chart.ReDraw();
    // A second chart without data stands to the right of the first, so one picture shows both
    // states. Both charts must still exist when it is saved.
    CFundParticipation empty;
    ASSERT_EQ(empty.Create(&host_, CRect(420, 10, 820, 210), 2), 1);
    empty.ReDraw();
    SavePicture("flowplots_participation");
}

}  // namespace

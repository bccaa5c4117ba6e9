// The main-force technique ring: segment angles clockwise from the top, quarters without data,
// a single full segment, corners and the outward shift, the radius rule, and the texts.

#include "FlowTestSupport.h"

#include "src/flowplots/MainSkillAnal.h"

#include <cmath>

using flowtest::FlowCanvas;
using flowtest::FlowChartTest;

namespace {

class SkillTest : public FlowChartTest {};

TEST_F(SkillTest, SegmentsRunClockwiseFromTheTop) {
    using S = CMainSkillAnal;
    struct Case {
        double instantSell, pendingSell, instantBuy, pendingBuy;
        float starts[4], sweeps[4];  // pending sell, instant sell, pending buy, instant buy
    } cases[] = {
        {10, 10, 10, 10, {270, 0, 90, 180}, {90, 90, 90, 90}},
        {0, 0, 0, 0, {270, 0, 90, 180}, {90, 90, 90, 90}},
        {0, 0, 25, 0, {270, 270, 270, 270}, {0, 0, 0, 360}},
        {30, 10, 40, 20, {270, 306, 54, 126}, {36, 108, 72, 144}},
    };
    for (const Case& c : cases) {
        CMainSkillAnal chart;
        ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 240), 1), 1);
        chart.CalcContentRect();
        chart.SetSellData1(c.instantSell);
        chart.SetSellData2(c.pendingSell);
        chart.SetBuyData1(c.instantBuy);
        chart.SetBuyData2(c.pendingBuy);
        chart.ComputeSegments();
        for (int i = S::kPendingSell; i <= S::kInstantBuy; ++i) {
            EXPECT_NEAR(chart.SegmentAt(i).start, c.starts[i], 1e-3) << c.instantSell << " segment " << i;
            EXPECT_NEAR(chart.SegmentAt(i).sweep, c.sweeps[i], 1e-3) << c.instantSell << " segment " << i;
        }
    }
}

TEST_F(SkillTest, SegmentsArePushedOutwardAlongTheirMiddle) {
    CMainSkillAnal chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 240), 1), 1);
    chart.CalcContentRect();
    chart.SetSellData1(10);
    chart.SetSellData2(10);
    chart.SetBuyData1(10);
    chart.SetBuyData2(10);
    chart.ComputeSegments();
    const double r = chart.OuterRadius();
    const double kRad = 3.14159265358979 / 180;
    for (int i = 0; i < 4; ++i) {
        const auto& s = chart.SegmentAt(i);
        const double mid = (s.start + s.sweep / 2) * kRad;
        EXPECT_NEAR(s.cx, chart.CenterX() + r / 4 * std::cos(mid), 1e-3) << i;
        EXPECT_NEAR(s.cy, chart.CenterY() + r / 4 * std::sin(mid), 1e-3) << i;
        EXPECT_NEAR(s.inner, 0.6 * r, 1e-4);
        // Outer start and inner end on their circles at the start and end angles.
        EXPECT_NEAR(s.corners[0][0], s.cx + r * std::cos(s.start * kRad), 1e-3) << i;
        EXPECT_NEAR(s.corners[0][1], s.cy + r * std::sin(s.start * kRad), 1e-3) << i;
        EXPECT_NEAR(s.corners[2][0], s.cx + 0.6 * r * std::cos((s.start + s.sweep) * kRad), 1e-3) << i;
        EXPECT_NEAR(s.corners[2][1], s.cy + 0.6 * r * std::sin((s.start + s.sweep) * kRad), 1e-3) << i;
    }
    // The pending-sell quarter (top right) moves up and to the right.
    EXPECT_GT(chart.SegmentAt(CMainSkillAnal::kPendingSell).cx, chart.CenterX());
    EXPECT_LT(chart.SegmentAt(CMainSkillAnal::kPendingSell).cy, chart.CenterY());
}

TEST_F(SkillTest, RadiusFitsTheChartHeight) {
    struct Case {
        int w, h;
        float radius;
    } cases[] = {
        {400, 300, 58.5f},  // 0.15 x 390
        {800, 200, 57.0f},  // 0.9 x 171 < 2 x 118.5: a third of 171
    };
    for (const Case& c : cases) {
        CMainSkillAnal chart;
        ASSERT_EQ(chart.Create(&host_, CRect(0, 0, c.w, c.h), 1), 1);
        chart.CalcContentRect();
        EXPECT_FLOAT_EQ(chart.OuterRadius(), c.radius) << c.w;
    }
}

TEST_F(SkillTest, TextsAndTheNegativeAmountsIgnored) {
    CMainSkillAnal chart;
    ASSERT_EQ(chart.Create(&host_, CRect(10, 10, 410, 250), 1), 1);
    FlowCanvas canvas(400, 240);
    chart.DrawAll(&canvas.dc);
    EXPECT_EQ(canvas.Text("瞬间买入").textColor, 0x0504C8u);
    EXPECT_EQ(canvas.Text("挂单买入").textColor, 0x757BFFu);
    EXPECT_EQ(canvas.Text("   (万元)").textColor, 0xFE9700u);
    EXPECT_TRUE(canvas.HasText("0")) << "each amount shows 0";

    chart.SetBuyData1(1234.4);
    chart.SetSellData1(-5);
    chart.SetSellData1(880.6);
    chart.SetSellData1(-1);
    chart.SetSellData2(455);
    chart.SetBuyData2(730);
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_TRUE(canvas.HasText("1234"));
    EXPECT_TRUE(canvas.HasText("881")) << "a negative amount is ignored";
    chart.ReDraw();
    CMainSkillAnal empty;
    ASSERT_EQ(empty.Create(&host_, CRect(420, 10, 820, 250), 2), 1);
    empty.ReDraw();
    SavePicture("flowplots_skill");
}

}  // namespace

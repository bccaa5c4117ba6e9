// The pie chart: radii shared by the two totals, the totalling and its refusals, slice regions
// for a quarter, a half, three quarters and a whole pie, the money texts, and the information
// tip: opened by a click on a slice, filled with the item's texts, closed by a click outside it.

#include "PlotTestSupport.h"

#include "src/plotctl/PieChartCtrl.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagPieChartData Slice(double value, const char* name, int id, int pie) {
    tagPieChartData s{};
    s.dValue = value;
    std::strncpy(s.szName, name, sizeof s.szName - 1);
    s.nId = id;
    s.nPie = pie;
    return s;
}

CPieChartCtrl::tagPieData Drawn(double start, double end) {
    CPieChartCtrl::tagPieData d{};
    d.dStart = start;
    d.dEnd = end;
    d.nLeft = 100;
    d.nTop = 100;
    d.nRadius = 60;  // centre (160, 160)
    return d;
}

}  // namespace

TEST(PieMathTest, RadiiShareTheLargestInProportionToTheTotals) {
    const auto l = CPieChartCtrl::LayoutFor(200, 200, 300, 100);
    EXPECT_EQ(l.rMax, 50);
    EXPECT_EQ(l.rIn, 37);
    EXPECT_EQ(l.rOut, 12);
    EXPECT_EQ(l.inCorner.x, 63);
    EXPECT_EQ(l.inCorner.y, 13);
    EXPECT_EQ(l.outCorner.x, 88);
    EXPECT_EQ(l.outCorner.y, 138);
    const auto none = CPieChartCtrl::LayoutFor(200, 200, 300, 0);
    EXPECT_EQ(none.rIn, 0);
    EXPECT_EQ(none.rOut, 0);
}

TEST(PieMathTest, TotallingNeedsTwoSlicesAndBothTotals) {
    CPieChartCtrl pie;
    tagPieChartData in = Slice(300, "A", 1, 0), out = Slice(100, "A", 1, 1);
    tagPieChartData negative = Slice(-1, "B", 2, 0), unnamed = Slice(5, "", 2, 0);
    EXPECT_EQ(pie.SetData(negative), 0);
    EXPECT_EQ(pie.SetData(unnamed), 0);
    EXPECT_EQ(pie.SetData(in), 1);
    EXPECT_EQ(pie.Play(), 0);  // one slice
    tagPieChartData in2 = Slice(100, "B", 2, 0);
    EXPECT_EQ(pie.SetData(in2), 1);
    EXPECT_EQ(pie.Play(), 0);  // no outflow yet
    EXPECT_EQ(pie.SetData(out), 1);
    EXPECT_EQ(pie.Play(), 1);
    EXPECT_DOUBLE_EQ(pie.Inflow(), 400);
    EXPECT_DOUBLE_EQ(pie.Outflow(), 100);
    EXPECT_EQ(pie.Play(), 0);            // nothing changed since
    EXPECT_EQ(pie.SelectPieById(1), 0);  // nothing drawn yet
    for (int i = 3; i < CPieChartCtrl::kMaxSlices; ++i) {
        tagPieChartData s = Slice(1, "C", i, 1);
        ASSERT_EQ(pie.SetData(s), 1) << i;
    }
    tagPieChartData extra = Slice(1, "D", 99, 1);
    EXPECT_EQ(pie.SetData(extra), 0);
    pie.Init();
    EXPECT_DOUBLE_EQ(pie.Inflow(), 0);
    EXPECT_EQ(pie.HighlightedId(), -1);
}

TEST(PieMathTest, SliceRegionsCoverTheirSweep) {
    const double pi = 3.14159265358979;
    struct Case {
        double start, end;
        POINT inside;
        POINT outside;
    } cases[] = {
        {0, pi / 2, {180, 140}, {140, 140}},       // quarter: top right only
        {0, pi, {190, 160}, {130, 160}},           // half: the right half
        {pi, 2 * pi, {130, 170}, {190, 150}},      // the other half
        {0, 3 * pi / 2, {140, 180}, {140, 140}},   // three quarters: all but top left
        {pi / 4, pi / 2, {190, 150}, {170, 120}},  // an eighth right of 45 degrees
    };
    for (const Case& c : cases) {
        CRgn region;
        ASSERT_TRUE(CPieChartCtrl::SliceRegion(Drawn(c.start, c.end), &region)) << c.start << "-" << c.end;
        EXPECT_TRUE(region.PtInRegion(c.inside)) << c.start << "-" << c.end;
        EXPECT_FALSE(region.PtInRegion(c.outside)) << c.start << "-" << c.end;
        EXPECT_FALSE(region.PtInRegion(POINT{160, 95})) << "outside the circle";
    }
    CRgn whole;
    ASSERT_TRUE(CPieChartCtrl::SliceRegion(Drawn(0, 6.2831852), &whole));
    for (POINT p : {POINT{160, 102}, POINT{102, 160}, POINT{217, 160}, POINT{160, 160}})
        EXPECT_TRUE(whole.PtInRegion(p));
    EXPECT_FALSE(whole.PtInRegion(POINT{105, 105}));
    CRgn nothing;
    EXPECT_FALSE(CPieChartCtrl::SliceRegion(Drawn(1, 1), &nothing));
}

TEST(PieMathTest, MoneyTexts) {
    EXPECT_EQ(CPieChartCtrl::MoneyText(12345), "1.23万");
    EXPECT_EQ(CPieChartCtrl::MoneyText(9999.5), "9999.50");
    EXPECT_EQ(CPieChartCtrl::MoneyText(0), "0.00");
}

class PieChartTest : public PlotTest {};

TEST_F(PieChartTest, WholePieHasNoEdgesAndTotalsAreWritten) {
    CPieChartCtrl pie;
    tagPieChartData in = Slice(12345, "全部", 1, 0), out = Slice(9999.5, "全部", 1, 1);
    pie.SetData(in);
    pie.SetData(out);
    ASSERT_EQ(pie.Play(), 1);
    Canvas canvas(300, 300);
    canvas.Draw(pie);
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), platform::GbkToUtf8("1.23万"))) << canvas.Dump();
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "9999.50"));
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), platform::GbkToUtf8("主力流入")));
    // No slice edge: nothing in the edge colour on the upper circle's radius.
    const auto& drawn = pie.DrawnSlices();
    ASSERT_EQ(drawn.size(), 2u);
    const int cx = drawn[0].nLeft + drawn[0].nRadius, cy = drawn[0].nTop + drawn[0].nRadius;
    for (int y = cy - drawn[0].nRadius + 3; y < cy; ++y) EXPECT_NE(canvas.At(cx, y), RGB(192, 192, 0)) << y;
}

TEST_F(PieChartTest, ClickOpensTheTipAndAClickOutsideClosesIt) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 520, 420)));
    CPieChartCtrl pie;
    ASSERT_EQ(pie.Create(&host, CRect(10, 10, 310, 310), 3), 1);
    EXPECT_EQ(plottest::ClassOf(pie.m_hWnd), "__PieChartCtrl__");
    for (auto s : {Slice(300, "银行", 1, 0), Slice(100, "煤炭", 2, 0), Slice(150, "银行", 1, 1),
                   Slice(50, "煤炭", 2, 1)})
        pie.SetData(s);
    ASSERT_EQ(pie.Play(), 1);
    Pump();
    ASSERT_EQ(pie.DrawnSlices().size(), 4u);
    // Upper circle: radius 50 round (150, 75); bank covers the first three quarters.
    hl::ClickClient(pie.m_hWnd, CPoint(170, 65));
    ASSERT_TRUE(hl::PumpUntil([&] { return pie.TipWindow() != nullptr; }));
    EXPECT_EQ(pie.HighlightedId(), 1);
    EXPECT_EQ(pie.TipTitle(), "银行");
    EXPECT_EQ(pie.TipInflow(), "300.00");
    EXPECT_EQ(pie.TipOutflow(), "150.00");
    const HWND tip = pie.TipWindow();
    EXPECT_EQ(plottest::ClassOf(tip), "__InfoTip__Wnd__CLS__");
    EXPECT_EQ(::GetCapture(), tip);
    RECT at{};
    ::GetWindowRect(tip, &at);
    EXPECT_EQ(at.right - at.left, 150);
    EXPECT_EQ(at.bottom - at.top, 80);
    Pump();
    EXPECT_TRUE(plottest::SavePicture(host, "pie"));
    EXPECT_TRUE(hl::SaveWindowPng(tip, (testsupport::PictureFolder() / "plotctl_pie_tip.png").string()));

    // A press outside the tip closes it; the click goes on to the window under the pointer.
    hl::Click(hl::ClientToScreenPt(host.m_hWnd, CPoint(400, 300)));
    ASSERT_TRUE(hl::PumpUntil([&] { return !::IsWindow(tip); }));
    EXPECT_NE(::GetCapture(), tip);
    EXPECT_EQ(pie.SelectPieById(2), 1);
    ASSERT_TRUE(hl::PumpUntil([&] { return pie.TipWindow() != nullptr; }));
    EXPECT_EQ(pie.TipTitle(), "煤炭");
    // The application losing the activation closes the tip too.
    const HWND second = pie.TipWindow();
    ::SendMessage(second, WM_ACTIVATEAPP, FALSE, 0);
    ASSERT_TRUE(hl::PumpUntil([&] { return !::IsWindow(second); }));
    EXPECT_EQ(pie.SelectPieById(1), 1);
    pie.Init();
    EXPECT_EQ(pie.TipWindow(), nullptr);
}

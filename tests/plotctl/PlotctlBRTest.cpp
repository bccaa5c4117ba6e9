// The holding-ratio chart: spoke angles and polar positions, the block setters and their
// refusals, the selection rules, what a painting draws for one and for four blocks, the hit test
// over the areas a painting stores, and the double-click notice to the parent.

#include "PlotTestSupport.h"

#include "src/plotctl/PlotctlBR.h"

#include "platform/core/CodePage.h"
#include "platform/core/Time.h"

#include <cstring>
#include <string>
#include <vector>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagmyBRData Block(const char* name, float ratio) {
    tagmyBRData b{};
    std::strncpy(b.szName, name, sizeof b.szName - 1);
    b.fRatio = ratio;
    return b;
}

tagBlocksInfo Group(const char* title, const char* select) {
    tagBlocksInfo info{};
    info.nReserved = 77;
    std::strncpy(info.szTitle, title, sizeof info.szTitle - 1);
    std::strncpy(info.szSelectName, select, sizeof info.szSelectName - 1);
    return info;
}

void InitBlocks(plotctlBR& chart, const std::vector<tagmyBRData>& blocks, const tagBlocksInfo& info) {
    CArray<tagmyBRData> list;
    for (const tagmyBRData& b : blocks) list.Add(b);
    chart.Init(list, info);
}

}  // namespace

TEST(PlotctlBRMathTest, SpokeAnglesAccumulateInSinglePrecision) {
    struct Case {
        int blocks;
        std::vector<UINT> angles;
    } cases[] = {
        {0, {}}, {1, {}}, {2, {180}}, {4, {90, 180, 270}}, {7, {51, 102, 154, 205, 257, 308}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plotctlBR::SpokeAngles(c.blocks), c.angles) << c.blocks << " blocks";
}

TEST(PlotctlBRMathTest, PolarPointsClockwiseFromTheTop) {
    const CPoint centre(100, 100);
    struct Case {
        int r, a;
        bool ok;
        CPoint at;
    } cases[] = {
        {10, 0, true, {100, 90}},   {10, 90, true, {110, 100}}, {10, 180, true, {100, 110}},
        {10, 270, true, {90, 100}}, {10, 45, true, {107, 93}},  {10, 360, true, {100, 90}},
        {0, 123, true, {100, 100}}, {-1, 0, false, {}},         {10, -1, false, {}},
        {10, 361, false, {}},
    };
    for (const Case& c : cases) {
        CPoint p(-1, -1);
        EXPECT_EQ(plotctlBR::PolarPoint(centre, c.r, c.a, &p), c.ok) << "r " << c.r << " a " << c.a;
        if (c.ok) {
            EXPECT_EQ(p, c.at) << "r " << c.r << " a " << c.a;
        }
    }
}

TEST(PlotctlBRMathTest, SettersAndTheirRefusals) {
    plotctlBR chart;
    InitBlocks(chart, {Block("Bank", 10), Block("steel", 20), Block("bank", 30)}, Group("资金", ""));
    tagmyBRData out{};
    EXPECT_EQ(chart.GetCurBlockData(out), 0);  // nothing selected

    tagmyBRData byName = Block("BANK", 55);
    EXPECT_EQ(chart.SetData(byName), 1);  // first match only, case ignored
    tagmyBRData empty = Block("", 1);
    tagmyBRData unknown = Block("coal", 1);
    EXPECT_EQ(chart.SetData(empty), 0);
    EXPECT_EQ(chart.SetData(unknown), 0);
    tagmyBRData byIndex = Block("steel2", 21);
    EXPECT_EQ(chart.SetData(-1, byIndex), 0);
    EXPECT_EQ(chart.SetData(3, byIndex), 0);
    EXPECT_EQ(chart.SetData(1, empty), 0);
    EXPECT_EQ(chart.SetData(1, byIndex), 1);

    CString title31(std::string(31, 'T').c_str()), title32(std::string(32, 'T').c_str());
    EXPECT_EQ(chart.SetTitle(title31), 1);
    EXPECT_EQ(chart.SetTitle(title32), 0);
    tagBlocksInfo info{};
    chart.GetBlocksInfo(info);
    EXPECT_EQ(std::string(info.szTitle), std::string(31, 'T'));
    EXPECT_EQ(info.nReserved, 77);  // kept and returned untouched
}

TEST(PlotctlBRMathTest, PreselectionTakesTheLastMatchAndStaysValid) {
    plotctlBR chart;
    InitBlocks(chart, {Block("A", 1), Block("b", 2), Block("B", 3)}, Group("t", "b"));
    EXPECT_EQ(chart.Selection(), 2);
    tagmyBRData out{};
    ASSERT_EQ(chart.GetCurBlockData(out), 1);
    EXPECT_FLOAT_EQ(out.fRatio, 3);
    // A group without the name keeps the selection while it still names a block...
    InitBlocks(chart, {Block("X", 1), Block("Y", 2), Block("Z", 3)}, Group("t", "none"));
    EXPECT_EQ(chart.Selection(), 2);
    // ...and drops it when the new group is too small for it.
    InitBlocks(chart, {Block("X", 1)}, Group("t", ""));
    EXPECT_EQ(chart.Selection(), -1);
    EXPECT_EQ(chart.GetCurBlockData(out), 0);
    Canvas canvas(400, 400);
    canvas.Draw(chart);
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), platform::GbkToUtf8("当前所选行业:     主力占盘比:     ")));
}

class PlotctlBRTest : public PlotTest {
protected:
    // Rows, then a square chart of 300 x 300 centred at (180, 215).
    static constexpr int kW = 360, kH = 390;
};

TEST_F(PlotctlBRTest, OneBlockDrawsRingsAndNameButNoScaleOrMarker) {
    plotctlBR chart;
    InitBlocks(chart, {Block("煤炭", 40)}, Group("行业", ""));
    Canvas canvas(kW, kH);
    canvas.Draw(chart);
    EXPECT_EQ(canvas.Calls(platform::DrawKind::Ellipse).size(), 8u) << canvas.Dump();
    const auto texts = canvas.Calls(platform::DrawKind::Text);
    const platform::DrawCall* name = plottest::FindText(texts, platform::GbkToUtf8("煤炭"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->points[0].x, 180);  // centred above the top of the circle
    EXPECT_EQ(canvas.Calls(platform::DrawKind::Blit).size(), 0u);
    EXPECT_TRUE(chart.MarkerAreas()[0].rc.right == 0);
}

TEST_F(PlotctlBRTest, FourBlocksPlaceNamesAndMarkersAndHitThem) {
    plotctlBR chart;
    InitBlocks(chart, {Block("east", 10), Block("south", 20), Block("west", 30), Block("north", 50)},
               Group("t", ""));
    Canvas canvas(kW, kH);
    canvas.Draw(chart);
    const CPoint c(180, 215);
    const int R = 150;
    const auto texts = canvas.Calls(platform::DrawKind::Text);
    const platform::DrawCall* east = plottest::FindText(texts, "east");
    const platform::DrawCall* west = plottest::FindText(texts, "west");
    ASSERT_TRUE(east && west);
    // At 90 and 270 degrees the names are centred vertically on the spoke end.
    const int half = (chart.NameAreas()[0].rc.bottom - chart.NameAreas()[0].rc.top) / 2;
    EXPECT_EQ(east->points[0], CPoint(c.x + R + 8, c.y - half)) << canvas.Dump();
    EXPECT_EQ(west->points[0], CPoint(c.x - R - 5, c.y - half));
    EXPECT_EQ(chart.NameAreas()[2].rc.right, c.x - R - 5);  // right-aligned name area

    // Range 0 … 50 (max starts at 0, min at 100 and comes down to 10): radii are R·|v − 10| / 40.
    const RECT north = chart.MarkerAreas()[3].rc;
    EXPECT_EQ(north.left, c.x - 6);
    EXPECT_EQ(north.top, c.y - R - 6);
    const RECT eastMarker = chart.MarkerAreas()[0].rc;
    EXPECT_EQ(eastMarker.left, c.x - 6);  // ratio 10 is the minimum: the centre
    EXPECT_EQ(
        canvas.Calls(platform::DrawKind::Blit).size() + canvas.Calls(platform::DrawKind::AlphaBlend).size(),
        4u)
        << canvas.Dump();
    // The scale writes 7 values; none within 0.005 of zero here.
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "45.00"));
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "15.00"));

    // Markers win over names; a point on nothing is a miss.
    EXPECT_EQ(chart.HitTest(CPoint(c.x, c.y - R)), 3);
    EXPECT_EQ(chart.HitTest(CPoint(chart.NameAreas()[1].rc.left + 1, chart.NameAreas()[1].rc.top + 1)), 1);
    EXPECT_EQ(chart.HitTest(CPoint(5, kH - 5)), -1);
}

TEST_F(PlotctlBRTest, NegativeRatiosKeepZeroAsTheOuterRing) {
    plotctlBR chart;
    InitBlocks(chart, {Block("a", -10), Block("b", -30), Block("c", -20)}, Group("t", ""));
    Canvas canvas(kW, kH);
    canvas.Draw(chart);
    // max stays 0, min -30: h = 3.75, the first tick reads -3.75.
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "-3.75")) << canvas.Dump();
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "-26.25"));
}

TEST_F(PlotctlBRTest, ClicksSelectAndDoubleClickTellsTheParent) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 100 + kW + 20, 100 + kH + 20)));
    plotctlBR chart;
    ASSERT_EQ(chart.Create(&host, CRect(10, 10, 10 + kW, 10 + kH), 77), 1);
    EXPECT_EQ(plottest::ClassOf(chart.m_hWnd), "__ChartBRCtrl__");
    InitBlocks(chart, {Block("银行", 12.5f), Block("钢铁", 30), Block("煤炭", 48), Block("有色", 22)},
               Group("主力占盘比", ""));
    CTime when(2026, 12, 15, 14, 35, 0);
    chart.SetUpdateTime(when);
    Pump();  // paints and stores the areas
    ASSERT_NE(chart.MarkerAreas()[2].rc.right, 0);
    const CRect marker = chart.MarkerAreas()[2].rc;
    const CPoint onMarker = marker.CenterPoint();

    hl::ClickClient(chart.m_hWnd, onMarker);
    Pump();
    EXPECT_EQ(chart.Selection(), 2);
    EXPECT_EQ(CWnd::GetFocus(), &chart);
    EXPECT_EQ(host.Count(plotctlBR::kBlockDoubleClicked), 0);

    hl::DoubleClick(hl::ClientToScreenPt(chart.m_hWnd, onMarker));
    ASSERT_TRUE(hl::PumpUntil([&] { return host.Count(plotctlBR::kBlockDoubleClicked) > 0; }));
    EXPECT_EQ(host.notes.back().wParam, 0u);
    EXPECT_EQ(host.notes.back().lParam, 0);
    tagmyBRData out{};
    ASSERT_EQ(chart.GetCurBlockData(out), 1);
    EXPECT_STREQ(out.szName, "煤炭");
    EXPECT_TRUE(plottest::SavePicture(host, "br"));
}

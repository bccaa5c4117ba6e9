// The main-force fund flow panel: bar lengths, the label column, the texts and colours of the
// rows, ranks, and the setters' ranges.

#include "FlowTestSupport.h"

#include "src/flowplots/FlowDrawing.h"
#include "src/flowplots/MainFundInOut.h"

using flowtest::FlowCanvas;
using flowtest::FlowChartTest;

namespace {

class FundInOutTest : public FlowChartTest {};

// The first rectangle filled with a colour.
RECT FilledWith(const FlowCanvas& canvas, COLORREF color) {
    // The colour may sit in either field of a recorded fill, so both are compared. The first match
    // in drawing order wins.
    for (const auto& call : canvas.Calls(platform::DrawKind::FillRect))
        if (call.color == color || call.brushColor == color) return call.rect;
    ADD_FAILURE() << "nothing filled with " << std::hex << color << "\n" << canvas.recorder->Dump();
    return RECT{0, 0, 0, 0};
}

// The width of a text in the panel's text font.
int TextWidth(FlowCanvas& canvas, const char* text) {
    CFont font;
    // Must match the font the panel uses for its texts; otherwise the expected left edge of the
    // bars would be off.
    flowplots::MakeFont(font, 12, "宋体");
    CFont* old = canvas.dc.SelectObject(&font);
    const int width = canvas.dc.GetTextExtent(CString(text)).cx;
    // Takes the font out of the context before it is destroyed at the end of the function.
    canvas.dc.SelectObject(old);
    return width;
}

// The larger flow gets the full 300 and the other its share: 100 of 300 gives 100. Two zero flows
// give 2 each, so there is no division by zero to answer for, while a single zero flow gives 0.
TEST(FundInOutBarTest, BarsAreProportionalToTheLargerFlow) {
    struct Case {
        double in, out;
        int inLength, outLength;
    } cases[] = {
        {300, 100, 300, 100}, {100, 300, 100, 300}, {0, 0, 2, 2},
        {0, 50, 0, 300},      {50, 0, 300, 0},      {299.5, 100, 300, 100},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so an output left unset fails.
        int a = -1, b = -1;
        CMainFundInOut::BarLengths(c.in, c.out, 300, a, b);
        EXPECT_EQ(a, c.inLength) << c.in << "/" << c.out;
        EXPECT_EQ(b, c.outLength) << c.in << "/" << c.out;
    }
}

TEST_F(FundInOutTest, RowsShowTheFlowsInTheirColours) {
    CMainFundInOut chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 220), 1), 1);
    chart.SetFundData(300, 100);
    chart.SetNetValuePercent(-2.25f);
    chart.SetMainAvePrice(12.5f);
    chart.SetMainControl(37);
    chart.SetPerRank(3);
    FlowCanvas canvas(400, 220);
    chart.DrawAll(&canvas.dc);
    // COLORREF values are written as 0xBBGGRR: 0x0000FF is red, 0xC8C800 a cyan and 0x00FFFF
    // yellow.
    EXPECT_EQ(canvas.Text("300").textColor, 0x0000FFu) << "inflow in the buy text colour";
    EXPECT_EQ(canvas.Text("100").textColor, 0xC8C800u) << "outflow in the sell inside colour";
    EXPECT_EQ(canvas.Text("200").textColor, 0x0000FFu) << "a positive net inflow";
    EXPECT_TRUE(canvas.HasText("净流入平均价："));
    EXPECT_EQ(canvas.Text("12.50").textColor, 0x00FFFFu);
    EXPECT_EQ(canvas.Text("-2.2%").textColor, 0xC8C800u) << "a negative ratio";
    EXPECT_TRUE(canvas.HasText("3"));
    EXPECT_TRUE(canvas.HasText("-")) << "a control rank below 1 shows a dash";
    EXPECT_TRUE(canvas.HasText("37"));
    EXPECT_EQ(canvas.Text("  (万元)").textColor, 0xFE9700u);

    // Bars: after the label column, the inflow fills the space, the outflow a third of it.
    const CRect& c = chart.ChartRect();
    const RECT in = FilledWith(canvas, 0x0000F0), out = FilledWith(canvas, 0xC8C800);
    EXPECT_EQ(in.left, c.left + TextWidth(canvas, "主力流入：999999"));
    EXPECT_EQ(out.left, in.left);
    // The space for bars ends 10 pixels before the right edge of the chart area. With 300 against
    // 100 the inflow takes it whole and the outflow a third, cut to whole pixels.
    const int space = c.right - 10 - in.left;
    EXPECT_EQ(in.right - in.left, space);
    EXPECT_EQ(out.right - out.left, space / 3);
    EXPECT_GT(out.top, in.bottom) << "one row under the other";

    chart.SetFundData(100, 300);
    // Text and HasText search the whole record, so calls from the previous drawing would satisfy
    // the checks if they stayed.
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_TRUE(canvas.HasText("净流出平均价："));
    EXPECT_EQ(canvas.Text("-200").textColor, 0xC8C800u);

    // Flows are rounded half up before they are shown and subtracted.
    chart.SetFundData(299.5, 99.4);
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_TRUE(canvas.HasText("300"));
    EXPECT_TRUE(canvas.HasText("99"));
    EXPECT_TRUE(canvas.HasText("201"));
}

TEST_F(FundInOutTest, AWideInflowWidensTheLabelColumn) {
    CMainFundInOut chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 220), 1), 1);
    chart.SetFundData(2000000, 5);
    FlowCanvas canvas(400, 220);
    chart.DrawAll(&canvas.dc);
    // Seven digits exceed the six-digit sample that sets the usual column width. The next check
    // makes sure the label really is wider, or the bar position would prove nothing.
    const int wide = TextWidth(canvas, "主力流入：2000000");
    EXPECT_GT(wide, TextWidth(canvas, "主力流入：999999"));
    EXPECT_EQ(FilledWith(canvas, 0x0000F0).left, chart.ChartRect().left + wide)
        << "the bars start after the widest label";
}

TEST_F(FundInOutTest, RanksAndRangesBeforeAndAfterClearing) {
    CMainFundInOut chart;
    ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 220), 1), 1);
    FlowCanvas canvas(400, 220);
    chart.DrawAll(&canvas.dc);
    EXPECT_TRUE(canvas.HasText("10")) << "the ratio rank starts at 10";

    chart.SetFundData(-5, 7);
    EXPECT_EQ(chart.Inflow(), 0) << "a negative flow is ignored";
    EXPECT_EQ(chart.Outflow(), 7);
    // Clearing sets the ratio rank to 0 and not back to its starting 10, so the text 10 has to
    // vanish from the next drawing.
    chart.ClearData();
    EXPECT_EQ(chart.RatioRank(), 0);
    canvas.recorder->Clear();
    chart.DrawAll(&canvas.dc);
    EXPECT_FALSE(canvas.HasText("10"));

    // From here on the values only fill the saved picture. It is taken while the chart, a local
    // object, still has its window.
    chart.SetTitle("贵州茅台 600519");
    chart.SetFundData(52340, 41875);
    chart.SetNetValuePercent(6.3f);
    chart.SetMainAvePrice(1688.5f);
    chart.SetMainControl(42);
    chart.SetPerRank(17);
    chart.SetControlRank(230);
    chart.ReDraw();
    SavePicture("flowplots_fund_in_out");
}

}  // namespace

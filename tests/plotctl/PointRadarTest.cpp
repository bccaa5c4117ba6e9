// The point radar: layout and transforms, stocks replaced by identity and the 3001st refused,
// the visible list (bounds included, the active block last), zoom limits per axis, drag limits,
// the gate polygon, axis numbers without a negative zero, the cached layer after ClearData, the
// information line under the mouse, the menu commands and Escape, and a picture.

#include "PlotTestSupport.h"

#include "src/plotctl/PointRadarCtrl.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <cstdio>
#include <cstring>
#include <string>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagPointRadarItemData RadarStock(char market, const char* code, double x, double y, int block = 0,
                                 const char* name = "S") {
    tagPointRadarItemData item{};
    item.market = market;
    std::snprintf(item.code, sizeof item.code, "%s", code);
    std::snprintf(item.name, sizeof item.name, "%s", name);
    item.x = x;
    item.y = y;
    item.blockId = block;
    return item;
}

// 650 x 430 client: axis rectangle (50, 80, 650, 400), W = 600, H = 320; origin (110, 368),
// plot lengths 480 and 256.
constexpr int kW = 650, kH = 430;

}  // namespace

TEST(PointRadarMathTest, LayoutAndTransforms) {
    CPointRadarCtrl radar;
    EXPECT_FALSE(radar.Layout(CRect(0, 0, 300, 50)));
    ASSERT_TRUE(radar.Layout(CRect(0, 0, kW, kH)));
    EXPECT_EQ(radar.PlotRect(), CRect(110, 112, 590, 368));
    EXPECT_EQ(radar.ScreenX(0), 110);
    EXPECT_EQ(radar.ScreenX(100), 590);
    EXPECT_EQ(radar.ScreenX(50), 350);
    EXPECT_EQ(radar.ScreenY(-10), 368);
    EXPECT_EQ(radar.ScreenY(10), 112);
    EXPECT_EQ(radar.ScreenY(0), 240);
    EXPECT_DOUBLE_EQ(radar.ValueX(350), 50);
    EXPECT_DOUBLE_EQ(radar.ValueY(240), 0);
    // The gate starts at the west point and is bounded by the plot's right and top.
    radar.SetWestGate(60, 3);
    const auto gate = radar.GatePolygon();
    ASSERT_EQ(gate.size(), 5u);
    EXPECT_EQ(gate[0].x, radar.ScreenX(60));
    EXPECT_EQ(gate[0].y, radar.ScreenY(3));
    EXPECT_EQ(gate[3].x, 590);
    EXPECT_EQ(gate[3].y, 112);
}

TEST(PointRadarMathTest, StocksByIdentityAndTheVisibleList) {
    CPointRadarCtrl radar;
    EXPECT_EQ(radar.SetData(RadarStock(1, "600000", 10, 1)), 1);
    EXPECT_EQ(radar.SetData(RadarStock(0, "600000", 20, 2)), 1);     // another market: another stock
    EXPECT_EQ(radar.SetData(RadarStock(1, "600000", 30, 3, 7)), 1);  // replaces the first in place
    ASSERT_EQ(radar.Items().size(), 2u);
    EXPECT_DOUBLE_EQ(radar.Items()[0].x, 30);
    for (int i = 2; i < CPointRadarCtrl::kMaxItems; ++i) {
        char code[11];
        std::snprintf(code, sizeof code, "%06d", i);
        ASSERT_EQ(radar.SetData(RadarStock(2, code, 1, 1)), 1);
    }
    EXPECT_EQ(radar.SetData(RadarStock(3, "999999", 1, 1)), 0);    // a 3001st stock
    EXPECT_EQ(radar.SetData(RadarStock(0, "600000", 0, -10)), 1);  // replacing still works

    CPointRadarCtrl small;
    for (auto s : {RadarStock(1, "A", 0, -10, 7), RadarStock(1, "B", 100, 10), RadarStock(1, "C", 100.01, 0),
                   RadarStock(1, "D", 50, -10.5), RadarStock(1, "E", 50, 0)})
        small.SetData(s);
    small.ActiveBlockByInfo(7, "银行");
    small.RebuildVisible();
    ASSERT_EQ(small.Visible().size(), 3u);
    EXPECT_STREQ(small.Visible()[0].code, "B");
    EXPECT_STREQ(small.Visible()[1].code, "E");
    EXPECT_STREQ(small.Visible()[2].code, "A");  // the active block comes last, on top
}

TEST(PointRadarMathTest, ZoomAndDragLimits) {
    CPointRadarCtrl radar;
    ASSERT_TRUE(radar.Layout(CRect(0, 0, kW, kH)));
    // Right to left and bottom to top gives the normalised rectangle.
    radar.ZoomTo(CRect(350, 240, 230, 176));
    EXPECT_DOUBLE_EQ(radar.XMin(), 25);
    EXPECT_DOUBLE_EQ(radar.XMax(), 50);
    EXPECT_DOUBLE_EQ(radar.YMin(), 0);
    EXPECT_DOUBLE_EQ(radar.YMax(), 5);
    // A vertical span whose eighth would be 0.1 or less keeps the y range; x still changes.
    radar.ZoomTo(CRect(110, 112, 350, 150));
    EXPECT_DOUBLE_EQ(radar.YMin(), 0);
    EXPECT_DOUBLE_EQ(radar.YMax(), 5);
    EXPECT_DOUBLE_EQ(radar.XMax(), 37.5);
    // A rectangle outside the plot changes nothing.
    radar.ZoomTo(CRect(0, 0, 50, 50));
    EXPECT_DOUBLE_EQ(radar.XMax(), 37.5);
}

class PointRadarTest : public PlotTest {};

TEST_F(PointRadarTest, NumbersLayerMouseAndCommands) {
    EXPECT_EQ(CPointRadarCtrl::AxisNumber(-0.004, 2), "0.00");
    EXPECT_EQ(CPointRadarCtrl::AxisNumber(-0.006, 2), "-0.01");
    EXPECT_EQ(CPointRadarCtrl::AxisNumber(2.5, 2), "2.50");

    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kW + 20, 40 + kH + 20)));
    CPointRadarCtrl radar;
    ASSERT_EQ(radar.Create(&host, CRect(10, 10, 10 + kW, 10 + kH), 9), 1);
    EXPECT_EQ(plottest::ClassOf(radar.m_hWnd), "__PointRadarCtrl__");
    EXPECT_NE(radar.ZoomCursor(), nullptr);
    const struct {
        const char* code;
        const char* name;
        double x, y;
        int block;
    } stocks[] = {{"600000", "浦发银行", 80, 6.2, 1}, {"000001", "平安银行", 45, -3.1, 1},
                  {"600519", "贵州茅台", 20, 0, 2},   {"601398", "工商银行", 90, 9.5, 3},
                  {"000002", "万科A", 66, 2.2, 2},    {"300750", "宁德时代", 30, -7.7, 3},
                  {"002594", "比亚迪", 72, 4.4, 1},   {"601318", "中国平安", 55, -0.8, 2}};
    for (const auto& s : stocks) radar.SetData(RadarStock(1, s.code, s.x, s.y, s.block, s.name));
    radar.ActiveBlockByInfo(3, "银行");
    CTime when(2026, 12, 15, 10, 5, 0);
    radar.SetUpdateTime(when);
    EXPECT_EQ(radar.Play(), 1);
    Pump();

    // The mouse over a disc names its stock.
    hl::MoveToClient(radar.m_hWnd, CPoint(radar.ScreenX(80), radar.ScreenY(6.2)));
    Pump();
    EXPECT_NE(radar.InfoText().find("600000"), std::string::npos) << radar.InfoText();
    EXPECT_NE(radar.InfoText().find("6.20"), std::string::npos);
    EXPECT_TRUE(plottest::SavePicture(host, "point_radar"));

    // After ClearData alone the cached layer still shows the old discs.
    Canvas canvas(kW, kH);
    canvas.Draw(radar);
    const COLORREF disc = canvas.At(radar.ScreenX(90), radar.ScreenY(9.5));
    radar.ClearData();
    canvas.Draw(radar);
    EXPECT_EQ(canvas.At(radar.ScreenX(90), radar.ScreenY(9.5)), disc);
    radar.Play();
    canvas.Draw(radar);
    EXPECT_NE(canvas.At(radar.ScreenX(90), radar.ScreenY(9.5)), disc);

    // Commands and Escape.
    radar.SendMessage(WM_COMMAND, CPointRadarCtrl::kDragMode, 0);
    EXPECT_EQ(radar.MouseMode(), 1);
    radar.SendMessage(WM_COMMAND, CPointRadarCtrl::kSmallPoints, 0);
    EXPECT_FALSE(radar.BigPoints());
    radar.ZoomTo(CRect(350, 240, 230, 176));
    EXPECT_DOUBLE_EQ(radar.XMax(), 50);
    radar.SetFocus();
    hl::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_DOUBLE_EQ(radar.XMin(), 0);
    EXPECT_DOUBLE_EQ(radar.XMax(), 100);
    EXPECT_DOUBLE_EQ(radar.YMin(), -10);
}

TEST_F(PointRadarTest, DragStopsAtTheEdges) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kW + 20, 40 + kH + 20)));
    CPointRadarCtrl radar;
    ASSERT_EQ(radar.Create(&host, CRect(10, 10, 10 + kW, 10 + kH), 9), 1);
    radar.ZoomTo(CRect(230, 176, 350, 240));  // x 25 … 50, y 0 … 5
    radar.SendMessage(WM_COMMAND, CPointRadarCtrl::kDragMode, 0);
    // Dragging right by 240 pixels asks for x min = 25 − 240 · 25 / 480 = 12.5.
    hl::MouseDown(hl::ClientToScreenPt(radar.m_hWnd, CPoint(200, 200)));
    hl::MouseMove(hl::ClientToScreenPt(radar.m_hWnd, CPoint(440, 200)));
    Pump();
    EXPECT_DOUBLE_EQ(radar.XMin(), 12.5);
    EXPECT_DOUBLE_EQ(radar.XMax(), 37.5);
    // Further right would go below 0: it stops at 0.
    hl::MouseMove(hl::ClientToScreenPt(radar.m_hWnd, CPoint(589, 200)));
    Pump();
    EXPECT_GE(radar.XMin(), 0);
    hl::MouseUp(hl::ClientToScreenPt(radar.m_hWnd, CPoint(589, 200)));
    Pump();
    // Dragging down by 128 pixels raises y min by 128 · 5 / 256 = 2.5; up to 10 at most.
    hl::MouseDown(hl::ClientToScreenPt(radar.m_hWnd, CPoint(300, 150)));
    hl::MouseMove(hl::ClientToScreenPt(radar.m_hWnd, CPoint(300, 278)));
    Pump();
    EXPECT_DOUBLE_EQ(radar.YMin(), 2.5);
    EXPECT_DOUBLE_EQ(radar.YMax(), 7.5);
    hl::MouseUp(hl::ClientToScreenPt(radar.m_hWnd, CPoint(300, 278)));
}

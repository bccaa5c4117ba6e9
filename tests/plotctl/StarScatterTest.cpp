// The energy star map and the value radar scatter: refused records and the 3001-stock limit, the
// ranges fitted to the data (at least 5 wide), drags bounded by the fitted ranges, the kind
// message, the information line (first stored disc wins on the star map, the top one on the
// value radar), disc colours by the change, the value radar's gate after fitting, the border,
// the minimum heights, and a picture of each.

#include "PlotTestSupport.h"

#include "src/plotctl/ChartProxies.h"
#include "src/plotctl/PointStartCtrl.h"
#include "src/plotctl/RoePointCtrl.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"

#include <cstdio>
#include <string>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagmyStarData StarStock(const char* code, float energy, float netBuy, float change, const char* name = "S") {
    tagmyStarData s{};
    s.market = 1;
    std::snprintf(s.code, sizeof s.code, "%s", code);
    std::snprintf(s.name, sizeof s.name, "%s", name);
    s.checkValue1 = 1;
    s.checkFlag = 1;
    s.netBuy = netBuy;
    s.energy = energy;
    s.checkValue2 = 1;
    s.change = change;
    return s;
}

tagPointRadarItemData RoeStock(const char* code, double growth, double ratio, int block = 0,
                               const char* name = "S") {
    tagPointRadarItemData item{};
    item.market = 0;
    std::snprintf(item.code, sizeof item.code, "%s", code);
    std::snprintf(item.name, sizeof item.name, "%s", name);
    item.x = growth;
    item.y = ratio;
    item.blockId = block;
    return item;
}

constexpr int kStarW = 640, kStarH = 420;

class StarScatterTest : public PlotTest {};

TEST(StarMapDataTest, RefusedRecordsAndTheStockLimit) {
    CPointStartCtrl star;
    ASSERT_EQ(star.SetData(StarStock("600000", 5, 2, 1)), 1);
    struct Case {
        int flag;
        float check1, check2;
    } refused[] = {{0, 1, 1}, {1, -1, 1}, {1, 1, -0.5f}};
    for (const Case& c : refused) {
        tagmyStarData s = StarStock("600000", 9, 9, 1);
        s.checkFlag = c.flag;
        s.checkValue1 = c.check1;
        s.checkValue2 = c.check2;
        EXPECT_EQ(star.SetData(s), 0) << c.flag << " " << c.check1 << " " << c.check2;
    }
    ASSERT_EQ(star.Stars().size(), 1u);
    EXPECT_EQ(star.Stars()[0].energy, 5) << "a refused record leaves the stored one";
    EXPECT_EQ(star.SetData(StarStock("600000", 7, 3, -1)), 1);
    EXPECT_EQ(star.Stars().size(), 1u) << "the same stock is replaced";
    EXPECT_EQ(star.Items()[0].x, 7);

    for (int i = 1; i < 3001; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", i);
        ASSERT_EQ(star.SetData(StarStock(code, i % 30, i % 11, 1)), 1) << i;
    }
    EXPECT_EQ(star.Stars().size(), 3001u) << "the 3001st stock is accepted";
    EXPECT_EQ(star.SetData(StarStock("999999", 1, 1, 1)), 0) << "the 3002nd is refused";
}

TEST(StarMapDataTest, RangesFollowTheDataAtLeastFiveWide) {
    struct Case {
        std::vector<std::pair<float, float>> stocks;  // energy, net buying
        double xMin, xMax, yMin, yMax;
    } cases[] = {
        {{{10, 3}}, 7.5, 12.5, 0.5, 5.5},  // one stock: 5 wide around it
        {{{2, 1}, {9, 2}}, 2, 9, -1, 4},   // energies 7 apart: exactly their span
        {{}, 0, 27, 0.76, 12.97},          // none: the defaults stay
    };
    for (const Case& c : cases) {
        CPointStartCtrl star;
        int n = 0;
        for (const auto& [energy, net] : c.stocks)
            star.SetData(StarStock(std::to_string(++n).c_str(), energy, net, 1));
        star.Play();
        ASSERT_TRUE(star.Layout(CRect(0, 0, kStarW, kStarH)));
        EXPECT_DOUBLE_EQ(star.FullXMin(), c.xMin);
        EXPECT_DOUBLE_EQ(star.FullXMax(), c.xMax);
        EXPECT_DOUBLE_EQ(star.FullYMin(), c.yMin);
        EXPECT_DOUBLE_EQ(star.FullYMax(), c.yMax);
        EXPECT_DOUBLE_EQ(star.XMin(), c.xMin) << "the view shows the fitted ranges";
        EXPECT_DOUBLE_EQ(star.YMax(), c.yMax);
    }
    CPointStartCtrl star;
    EXPECT_FALSE(star.Layout(CRect(0, 0, 300, 25)));
    EXPECT_TRUE(star.Layout(CRect(0, 0, 300, 26)));
}

TEST_F(StarScatterTest, StarMapDragKindMessageAndInformationLine) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kStarW + 20, 40 + kStarH + 20)));
    CPointStartCtrl star;
    ASSERT_EQ(star.Create(&host, CRect(10, 10, 10 + kStarW, 10 + kStarH), 5), 1);
    EXPECT_EQ(plottest::ClassOf(star.m_hWnd), "__RosePointCtrl__");
    star.SetData(StarStock("600000", 4, 123456789.0f, 2.5f, "浦发银行"));
    star.SetData(StarStock("600001", 4, 123456789.0f, -1, "邯郸钢铁"));  // on top of the first
    star.SetData(StarStock("000002", 20, 5000, 0, "万科A"));
    star.Play();
    Pump();

    // Two discs at one place: the one stored first names itself; large funds get a unit.
    hl::MoveToClient(star.m_hWnd, CPoint(star.ScreenX(4), star.ScreenY(123456789.0)));
    Pump();
    const std::string info = platform::GbkToUtf8(star.InfoText());
    EXPECT_NE(info.find("600000"), std::string::npos) << info;
    EXPECT_NE(info.find(platform::GbkToUtf8("主力能量:4.00")), std::string::npos) << info;
    EXPECT_NE(info.find(platform::GbkToUtf8("亿")), std::string::npos) << info;
    hl::MoveToClient(star.m_hWnd, CPoint(star.ScreenX(20), star.ScreenY(5000)));
    Pump();
    EXPECT_NE(star.InfoText().find("5000.00"), std::string::npos) << "small funds as a plain number";

    // Discs by the sign of the change: up red, down green, unchanged grey.
    Canvas canvas(kStarW, kStarH);
    canvas.Draw(star);
    const COLORREF down = canvas.At(star.ScreenX(4), star.ScreenY(123456789.0));
    const COLORREF flat = canvas.At(star.ScreenX(20), star.ScreenY(5000));
    EXPECT_GT(GetGValue(down), GetRValue(down)) << "the later, falling stock is drawn on top";
    EXPECT_EQ(GetRValue(flat), GetGValue(flat));
    EXPECT_NE(flat, RGB(0, 0, 0));
    // The border lies on the client rectangle.
    bool border = false;
    for (const auto& call : canvas.Calls(platform::DrawKind::Rectangle))
        if (CRect(call.rect) == CRect(0, 0, kStarW, kStarH) && call.penColor == RGB(182, 0, 0)) border = true;
    EXPECT_TRUE(border);

    // The kind message: 12 or 14 switch the axis title for good.
    EXPECT_EQ(star.SendMessage(CPointStartCtrl::kKindMessage, 12, 0), 0);
    EXPECT_EQ(star.AxisTitle(), CString("强庄能量"));
    star.SendMessage(CPointStartCtrl::kKindMessage, 3, 0);
    EXPECT_EQ(star.AxisTitle(), CString("强庄能量"));

    // Zoomed in, a drag cannot leave the fitted ranges; "全部显示" returns to them.
    const double fullXMin = star.FullXMin(), fullXMax = star.FullXMax();
    const CRect plot = star.PlotRect();
    star.ZoomTo(CRect(plot.left + 100, plot.top + 50, plot.left + 200, plot.top + 120));
    const double width = star.XMax() - star.XMin();
    star.SendMessage(WM_COMMAND, CPointRadarCtrl::kDragMode, 0);
    for (int i = 0; i < 3; ++i) {
        hl::MouseDown(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.left + 10, plot.top + 10)));
        hl::MouseMove(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.right - 1, plot.bottom - 1)));
        Pump();
        EXPECT_GE(star.XMin(), fullXMin);
        hl::MouseUp(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.right - 1, plot.bottom - 1)));
        Pump();
    }
    EXPECT_DOUBLE_EQ(star.XMin(), fullXMin) << "dragged right: stops at the fitted low end";
    hl::MouseDown(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.right - 1, plot.bottom - 1)));
    hl::MouseMove(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.left, plot.top)));
    Pump();
    EXPECT_LE(star.XMax(), fullXMax + 1e-9);
    EXPECT_NEAR(star.XMax() - star.XMin(), width, 1e-9);
    hl::MouseUp(hl::ClientToScreenPt(star.m_hWnd, CPoint(plot.left, plot.top)));
    star.SendMessage(WM_COMMAND, CPointRadarCtrl::kShowAll, 0);
    EXPECT_DOUBLE_EQ(star.XMin(), fullXMin);
    EXPECT_DOUBLE_EQ(star.XMax(), fullXMax);
}

TEST_F(StarScatterTest, StarMapPicture) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kStarW + 20, 40 + kStarH + 20)));
    CProxy_PointStartCtrl proxy;
    ASSERT_EQ(proxy.Create(&host, CRect(10, 10, 10 + kStarW, 10 + kStarH), 5), 1);
    proxy.Init();
    const char* names[] = {"浦发银行", "平安银行", "贵州茅台", "工商银行",
                           "万科A",    "宁德时代", "比亚迪",   "中国平安"};
    for (int i = 0; i < 60; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        const float energy = 2 + (i * 37 % 100) / 5.0f;
        const float net = 1e7f * ((i * 53 % 90) - 30) / 10.0f;
        proxy.SetData(StarStock(code, energy, net, (i % 3) - 1.0f, names[i % 8]));
    }
    CTime when(2026, 12, 15, 14, 55, 0);
    proxy.SetUpdateTime(when);
    EXPECT_EQ(proxy.Play(), 1);
    Pump();
    EXPECT_TRUE(plottest::SavePicture(host, "energy_star_map"));
}

TEST_F(StarScatterTest, ValueRadarGateAfterFitting) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kStarW + 20, 40 + kStarH + 20)));
    CRoePointCtrl roe;
    ASSERT_EQ(roe.Create(&host, CRect(10, 10, 10 + kStarW, 10 + kStarH), 6), 1);
    EXPECT_EQ(plottest::ClassOf(roe.m_hWnd), "__RosePointCtrl__");
    roe.SetGate(5, 8);  // before Play: lost to the fitting
    roe.SetData(RoeStock("600000", -20, 2.5, 1, "浦发银行"));
    roe.SetData(RoeStock("000001", 35, 9, 2, "平安银行"));
    roe.SetData(RoeStock("600519", 12, 1.2, 2, "贵州茅台"));
    roe.Play();
    EXPECT_DOUBLE_EQ(roe.FullXMin(), -20);
    EXPECT_DOUBLE_EQ(roe.FullXMax(), 35);
    EXPECT_DOUBLE_EQ(roe.FullYMin(), 1.2);
    EXPECT_DOUBLE_EQ(roe.FullYMax(), 9);
    EXPECT_TRUE(roe.GateRect().IsRectEmpty()) << "fitting empties the gate";
    EXPECT_DOUBLE_EQ(roe.GateX(), 35);

    roe.SetGate(10, 3);
    const CRect gate = roe.GateRect();
    EXPECT_EQ(gate, CRect(roe.ScreenX(10), roe.ScreenY(3), roe.ScreenX(35), roe.ScreenY(1.2)));
    // A corner outside the plot is cut to it.
    roe.SetGate(-100, 100);
    const CRect plot = roe.PlotRect();
    EXPECT_EQ(roe.GateRect(), CRect(plot.left, plot.top, roe.ScreenX(35), roe.ScreenY(1.2)));
    roe.SetGate(10, 3);
    Canvas canvas(kStarW, kStarH);
    canvas.Draw(roe);
    bool filled = false;
    for (const auto& call : canvas.Calls(platform::DrawKind::FillRect))
        if (CRect(call.rect) == gate && call.brushColor == RGB(66, 61, 6)) filled = true;
    EXPECT_TRUE(filled) << canvas.Dump();

    // The top disc names itself: the active block's, drawn last.
    roe.SetData(RoeStock("601398", 12, 1.2, 7, "工商银行"));
    roe.ActiveBlockByInfo(7, "银行");
    roe.Play();
    canvas.Draw(roe);
    hl::MoveToClient(roe.m_hWnd, CPoint(roe.ScreenX(12), roe.ScreenY(1.2)));
    Pump();
    EXPECT_NE(roe.InfoText().find("601398"), std::string::npos) << roe.InfoText();
    EXPECT_FALSE(roe.Layout(CRect(0, 0, 300, 40)));
    EXPECT_TRUE(roe.Layout(CRect(0, 0, 300, 41)));
}

TEST_F(StarScatterTest, ValueRadarFacadeAndPicture) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(40, 40, 40 + kStarW + 20, 40 + kStarH + 20)));
    CProxy_RoePointCtrl proxy;
    ASSERT_EQ(proxy.Create(&host, CRect(10, 10, 10 + kStarW, 10 + kStarH), 6), 1);
    proxy.Init();
    for (int i = 0; i < 3000; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", i);
        ASSERT_EQ(proxy.SetData(RoeStock(code, (i * 37 % 120) - 30, 0.5 + (i * 53 % 100) / 9.0, i % 5)), 1);
    }
    EXPECT_EQ(proxy.SetData(RoeStock("999999", 1, 1)), 0) << "the 3001st stock is refused";
    proxy.Init();
    for (int i = 0; i < 90; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", i);
        proxy.SetData(RoeStock(code, (i * 37 % 120) - 30, 0.5 + (i * 53 % 100) / 9.0, i % 5));
    }
    proxy.ActiveBlockByInfo(3, "半导体");
    proxy.SetCoordinateShaftLineColor(RGB(0, 255, 0));  // no such colour on this control
    EXPECT_EQ(proxy.Play(), 1);
    proxy.SetGate(40, 4);
    Pump();
    EXPECT_TRUE(plottest::SavePicture(host, "value_radar"));
}

}  // namespace

// The three static bars: the risk gauge (arrows only for levels 1 to 5, placed over their zone),
// the position bar (percent texts, gradient fill and its limits) and the pressure and support bar
// (bars only with all five prices, lengths in proportion to the highest); their setters' range
// rules; and a picture of each.

#include "PlotTestSupport.h"

#include "src/plotctl/PositionBar.h"
#include "src/plotctl/PrssureSupportCtrl.h"
#include "src/plotctl/RiskBar.h"

#include "platform/core/CodePage.h"

#include <string>
#include <vector>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;

namespace {

std::string U8Gbk(const char* gbk) {
    return platform::GbkToUtf8(gbk);
}

std::vector<platform::DrawCall> FillsOf(const Canvas& canvas, COLORREF color) {
    std::vector<platform::DrawCall> out;
    for (const platform::DrawCall& c : canvas.Calls(platform::DrawKind::FillRect))
        if (c.color == color || c.brushColor == color) out.push_back(c);
    return out;
}

}  // namespace

class GaugeBarsTest : public PlotTest {};

TEST_F(GaugeBarsTest, RiskArrowsOnlyForLevelsOneToFive) {
    struct Case {
        int longLevel, shortLevel;
        size_t arrows;
    } cases[] = {{-1, -1, 0}, {0, 100, 0}, {6, 1, 1}, {3, 5, 2}};
    for (const Case& c : cases) {
        plotctlRiskBar bar;
        bar.SetData(c.longLevel, 1);
        bar.SetData(c.shortLevel, 2);
        Canvas canvas(400, 200);
        canvas.Draw(bar);
        EXPECT_EQ(canvas.Calls(platform::DrawKind::Polygon).size(), c.arrows)
            << c.longLevel << "/" << c.shortLevel;
    }
    plotctlRiskBar bar;
    bar.SetData(101, 1);
    bar.SetData(-2, 2);
    bar.SetData(3, 7);
    EXPECT_EQ(bar.LongLevel(), -1);
    EXPECT_EQ(bar.ShortLevel(), -1);
    bar.SetData(100, 2);
    EXPECT_EQ(bar.ShortLevel(), 100);  // stored, though no arrow shows it
}

TEST_F(GaugeBarsTest, RiskArrowSitsOverTheMiddleOfItsZone) {
    plotctlRiskBar bar;
    bar.SetData(3, 1);
    bar.SetData(5, 2);
    Canvas canvas(400, 200);
    canvas.Draw(bar);
    // Zone rectangles: the five fills between the two texts.
    std::vector<RECT> zones;
    for (COLORREF zone :
         {RGB(104, 207, 0), RGB(180, 225, 12), RGB(228, 193, 7), RGB(245, 127, 1), RGB(252, 59, 1)}) {
        auto fills = FillsOf(canvas, zone);
        ASSERT_EQ(fills.size(), 1u) << canvas.Dump();
        zones.push_back(fills[0].rect);
    }
    const auto arrows = canvas.Calls(platform::DrawKind::Polygon);
    ASSERT_EQ(arrows.size(), 2u);
    const int longTip = arrows[0].points[2].x, shortTip = arrows[1].points[2].x;
    EXPECT_NEAR(longTip, (zones[2].left + zones[2].right) / 2, 1);
    EXPECT_NEAR(shortTip, (zones[4].left + zones[4].right) / 2, 1);
    EXPECT_LT(arrows[0].points[2].y, zones[2].top);     // pointing down onto the strip
    EXPECT_GT(arrows[1].points[2].y, zones[4].bottom);  // pointing up from below
}

TEST_F(GaugeBarsTest, PositionTextsAndFills) {
    CPositionBar bar;
    bar.SetData(0, 1);    // "0%" over an empty column
    bar.SetData(100, 2);  // full column
    bar.SetData(101, 3);  // refused: stays -1
    bar.SetData(50, 4);   // no such column
    EXPECT_EQ(bar.Position(3), -1);
    Canvas canvas(350, 300);
    canvas.Draw(bar);
    const auto texts = canvas.Texts();
    EXPECT_TRUE(plottest::HasText(texts, "0%")) << canvas.Dump();
    EXPECT_TRUE(plottest::HasText(texts, "100%"));
    EXPECT_FALSE(plottest::HasText(texts, "-1%"));
    EXPECT_TRUE(plottest::HasText(texts, U8Gbk("持仓分析")));
    // One gradient, for the 100 % column: from its top + 0 to one pixel above its bottom,
    // one pixel in from each side. Chart (35, 45, 315, 260), column width 40, column 2 at 155.
    const auto blits = canvas.Calls(platform::DrawKind::Blit);
    ASSERT_EQ(blits.size(), 1u) << canvas.Dump();
    EXPECT_EQ(blits[0].rect.left, 156);
    EXPECT_EQ(blits[0].rect.right, 194);
    EXPECT_EQ(blits[0].rect.top, 75);
    EXPECT_EQ(blits[0].rect.bottom, 259);
}

TEST(PositionGradientTest, RowsMoveByTheirShareOfWhatIsLeft) {
    const auto rows = CPositionBar::GradientRows(RGB(180, 0, 0), RGB(230, 230, 230), 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], RGB(180, 0, 0));
    // d = 4: red += (50 + 2) / 4 = 13, green += (230 + 2) / 4 = 58.
    EXPECT_EQ(rows[1], RGB(193, 58, 58));
    EXPECT_EQ(rows[3], RGB(218, 173, 173));
    EXPECT_TRUE(CPositionBar::GradientRows(RGB(1, 2, 3), RGB(4, 5, 6), 0).empty());
}

TEST_F(GaugeBarsTest, PressureBarsNeedAllFivePricesAndScaleToTheHighest) {
    CPrssureSupportCtrl bar;
    const float prices[5] = {12, 11, 10, 6, 0};
    for (int level = 1; level <= 5; ++level) bar.SetPriceData(prices[level - 1], level);
    Canvas canvas(500, 200);
    canvas.Draw(bar);
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), U8Gbk("12.00元"))) << canvas.Dump();
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), U8Gbk("中期支撑")));
    EXPECT_TRUE(FillsOf(canvas, RGB(59, 144, 255)).empty());  // no bars yet

    bar.SetPriceData(1000.5f, 5);
    EXPECT_FLOAT_EQ(bar.Price(5), 0);
    bar.SetPriceData(-1, 5);
    bar.SetPriceData(6, 0);
    EXPECT_FLOAT_EQ(bar.Price(5), 0);
    bar.SetPriceData(6, 5);
    canvas.Clear();
    canvas.Draw(bar);
    // Zones of 100 px from x = 1; the bars end at the weak zone's right edge (300); L = 500 −
    // text width (198) − 20 = 282.
    const auto pressure = FillsOf(canvas, RGB(86, 196, 2));
    ASSERT_EQ(pressure.size(), 2u) << canvas.Dump();
    EXPECT_EQ(pressure[0].rect.right, 300);
    EXPECT_EQ(pressure[0].rect.left, 300 - 282);  // the highest: full length
    EXPECT_EQ(pressure[0].rect.bottom - pressure[0].rect.top, 5);
    const auto support = FillsOf(canvas, RGB(59, 144, 255));
    ASSERT_EQ(support.size(), 2u);
    EXPECT_EQ(support[1].rect.left, 300 - 141);  // half the highest: half the length
    bar.SetPriceData(1000, 1);
    EXPECT_FLOAT_EQ(bar.Price(1), 1000);
}

TEST_F(GaugeBarsTest, Pictures) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(10, 10, 1290, 330)));
    plotctlRiskBar risk;
    CPositionBar position;
    CPrssureSupportCtrl pressure;
    ASSERT_EQ(risk.Create(&host, CRect(10, 10, 410, 310), 1), 1);
    ASSERT_EQ(position.Create(&host, CRect(420, 10, 770, 310), 2), 1);
    ASSERT_EQ(pressure.Create(&host, CRect(780, 60, 1270, 260), 3), 1);
    EXPECT_EQ(plottest::ClassOf(risk.m_hWnd), "__plotctlRiskBar__");
    EXPECT_EQ(plottest::ClassOf(position.m_hWnd), "__myPositionBar__");
    EXPECT_EQ(plottest::ClassOf(pressure.m_hWnd), "__myPrssureSupportCtrl__");
    risk.SetData(2, 1);
    risk.SetData(4, 2);
    risk.ReDraw();
    position.SetData(80, 1);
    position.SetData(55, 2);
    position.SetData(20, 3);
    position.ReDraw();
    const float prices[5] = {13.6f, 12.9f, 12.1f, 11.4f, 10.2f};
    for (int level = 1; level <= 5; ++level) pressure.SetPriceData(prices[level - 1], level);
    pressure.ReDraw();
    EXPECT_TRUE(plottest::SavePicture(host, "gauge_bars"));
}

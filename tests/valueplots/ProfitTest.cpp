// The profitability chart: the distribution setter and its axes, the axis labels, the stock's
// ROE marker, the stars, what Init keeps, and a picture of the chart.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/ProfitWnd.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

using testsupport::U8;
using valuetest::ChartTest;
using valuetest::RecordingCanvas;

namespace {

// Entry i of both distributions belongs to label i. Each distribution adds up to 100 and the
// highest share in both is 40, which sets the value axis in the tests below.
int g_profitLabels[] = {0, 5, 10, 15, 20};
int g_profitIndustry[] = {10, 40, 25, 15, 10};
int g_profitMarket[] = {20, 30, 40, 8, 2};

class ProfitTest : public ChartTest {
protected:
    void MakeChart(int w = 400, int h = 300) {
        ASSERT_EQ(chart_.Create(&host_, CRect(0, 0, w, h), 8), 1);
        Pump();
    }
    CProfitWnd chart_;
};

// Five labels make four steps on the class axis. The value axis takes the highest share plus 6
// percent in five steps: 40 * 1.06 = 42.4, so a step is 8.48.
TEST(ProfitData, DistributionSetsTheAxes) {
    CProfitWnd chart;
    EXPECT_DOUBLE_EQ(chart.YAxis().step, 5.0) << "0% to 25% before any data";
    chart.SetDistribution(g_profitIndustry, g_profitMarket, g_profitLabels, 5);
    EXPECT_EQ(chart.XAxis().count, 4);
    EXPECT_DOUBLE_EQ(chart.YAxis().start, 0);
    EXPECT_DOUBLE_EQ(chart.YAxis().step, 40 * 1.06 / 5);
    EXPECT_EQ(chart.Labels(), (std::vector<int>{0, 5, 10, 15, 20}));

    chart.SetDistribution(nullptr, g_profitMarket, g_profitLabels, 5);
    chart.SetDistribution(g_profitIndustry, nullptr, g_profitLabels, 5);
    chart.SetDistribution(g_profitIndustry, g_profitMarket, nullptr, 5);
    EXPECT_EQ(chart.Industry().size(), 5u) << "a null array changes nothing";

    // A count of 0 is not treated like a null array: it clears the data and sets the axes to 8
    // steps and 0 to 1.06. A single class also gives 8 steps, where labels minus one would be 0.
    chart.SetDistribution(g_profitIndustry, g_profitMarket, g_profitLabels, 0);
    EXPECT_TRUE(chart.Industry().empty());
    EXPECT_EQ(chart.XAxis().count, 8);
    EXPECT_DOUBLE_EQ(chart.YAxis().step, 1.06 / 5) << "0 to 1.06";
    chart.SetDistribution(g_profitIndustry, g_profitMarket, g_profitLabels, 1);
    EXPECT_EQ(chart.XAxis().count, 8);
}

TEST(ProfitData, MarkerPositionBetweenTheClassTicks) {
    CProfitWnd chart;
    chart.SetDistribution(g_profitIndustry, g_profitMarket, g_profitLabels, 5);
    // 65 and 315 are the plot of a chart 400 pixels wide, from 65 to 380. With a step of 78.75, a
    // rate of 12 lies 2/5 of the way from tick 2 (10) to tick 3 (15), so at 65 + 2.4 * 78.75 =
    // 254.
    const double left = 65, width = 315, step = width / 4;
    struct Case {
        int rate;
        double x;
    } cases[] = {
        {12, left + 2.4 * step},  // between the ticks labelled 10 and 15
        {10, left + 2 * step},   {0, left}, {15, left + 3 * step},
        {18, left + 5 * step},  // above the fourth label: one step right of the "ROE" tick
        {30, left + 5 * step},
    };
    for (const Case& c : cases) {
        chart.SetCompanyRate(c.rate, 3);
        EXPECT_DOUBLE_EQ(chart.MarkerX(left, width), c.x) << "ROE " << c.rate;
    }
    // A negative rate hides the marker, yet the star level passed along still takes effect.
    chart.SetCompanyRate(-1, 2);
    EXPECT_FALSE(chart.MarkerShown());
    EXPECT_EQ(chart.m_nStarLevel, 2);
}

TEST_F(ProfitTest, AxisLabelsCurvesAndMarker) {
    MakeChart();
    chart_.SetDistribution(g_profitIndustry, g_profitMarket, g_profitLabels, 5);
    chart_.SetCompanyRate(12, 3);
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    for (const char* label :
         {"0.0%", "8.5%", "17.0%", "25.4%", "33.9%", "42.4%", "0", "5", "10", "15", "ROE"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label << "\n" << canvas.recorder->Dump();
    EXPECT_EQ(canvas.FindText("20"), nullptr) << "the fifth tick reads ROE";
    // The plot is 65..380 by 55..220.
    const auto axis = valuetest::LinesOf(canvas.Calls(platform::DrawKind::Line), chart_.m_attr.axis_color);
    ASSERT_GE(axis.size(), 2u);
    // LinesOf packs a line's two ends into a RECT, the start in left and top, the end in right and
    // bottom; this one is the vertical axis. CRect is used because a plain RECT has no comparison.
    EXPECT_EQ(CRect(axis[0]), CRect(65, 55, 65, 220));
    const auto market =
        valuetest::LinesOf(canvas.Calls(platform::DrawKind::Line), chart_.m_attr.market_color);
    ASSERT_EQ(market.size(), 5u) << "a legend line and four segments";
    EXPECT_EQ(market.back().right, 380) << "the last point stands over the ROE tick";
    // The last market share is 2 of 42.4 on a plot 165 pixels high: 220 - 7.78 = 212.22, cut to
    // 212.
    EXPECT_EQ(market.back().bottom, static_cast<int>(220 - 2 / (5 * 40 * 1.06 / 5) * 165));
    std::vector<platform::DrawCall> marker;
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == chart_.m_attr.stock_color && call.penWidth == 2) marker.push_back(call);
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0].points[0].x, static_cast<int>(65 + 2.4 * 315 / 4));
    EXPECT_EQ(marker[0].points[0].y, 55);
    EXPECT_EQ(marker[0].points[1].y, 220);

    chart_.Init();
    RecordingCanvas after(400, 300);
    chart_.DrawAll(&after.dc);
    EXPECT_NE(after.FindText("42.4%"), nullptr) << "Init keeps the range of the last data";
    EXPECT_EQ(after.FindText("ROE"), nullptr);
    EXPECT_TRUE(valuetest::LinesOf(after.Calls(platform::DrawKind::Line), chart_.m_attr.stock_color).size() ==
                1)
        << "only the legend line of the marker";
}

TEST_F(ProfitTest, BeforeAnyDataTheAxisReadsZeroToTwentyFivePercent) {
    MakeChart();
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    for (const char* label : {"0.0%", "5.0%", "10.0%", "15.0%", "20.0%", "25.0%"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label;
    // FindText compares whole texts, so the legends below, which contain ROE, do not count as the
    // tick label.
    EXPECT_EQ(canvas.FindText("ROE"), nullptr);
    for (const char8_t* legend : {u8" 行业ROE分布", u8" 市场ROE分布", u8" 该股ROE"})
        EXPECT_NE(canvas.FindText(U8(legend)), nullptr);
}

TEST_F(ProfitTest, StarCountFollowsTheLevel) {
    MakeChart();
    RecordingCanvas measure(10, 10);
    measure.dc.SelectObject(&chart_.m_attr.title_font);
    const int firstStar = measure.dc.GetTextExtent("盈利能力", 8).cx + 65;
    // This rounds (400 - firstStar) / 37 up, so a star cut off by the right edge counts: if
    // firstStar were 150, 286 / 37 gives 7 stars, the last at 372.
    const size_t fitting = static_cast<size_t>((400 - firstStar + 36) / 37);  // stars starting left of 400
    struct Case {
        int level;
        size_t stars;
    } cases[] = {{3, 5}, {0, 5}, {-2, 5}, {6, 6}, {1000000, fitting}};
    // Levels up to five, zero and negatives included, show five stars; above that the level is the
    // number of stars until the band is full.
    for (const Case& c : cases) {
        chart_.SetCompanyRate(-1, c.level);
        RecordingCanvas canvas(400, 300);
        chart_.DrawAll(&canvas.dc);
        size_t stars = 0;
        for (const auto& b : canvas.Calls(platform::DrawKind::Blit))
            if (b.rect.top < 32 && b.rect.right - b.rect.left == 34) ++stars;
        EXPECT_EQ(stars, c.stars) << "level " << c.level << " (a huge level is bounded by the band)";
    }
}

TEST_F(ProfitTest, WithoutStarImagesOnlyTheTitleIsDrawn) {
    MakeChart();
    chart_.SetCompanyRate(-1, 3);
    // Only the filled star's image goes, yet the empty stars must vanish with it.
    chart_.m_attr.star_on.DeleteObject();
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    EXPECT_NE(canvas.FindText(U8(u8"盈利能力")), nullptr);
    for (const auto& b : canvas.Calls(platform::DrawKind::Blit)) EXPECT_GE(b.rect.top, 32) << "no star";
}

TEST_F(ProfitTest, Picture) {
    MakeChart(520, 320);
    int labels[] = {-10, -5, 0, 5, 10, 15, 20, 25, 30};
    int industry[] = {2, 4, 9, 18, 28, 20, 10, 6, 3};
    int market[] = {5, 8, 14, 22, 19, 13, 9, 6, 4};
    chart_.SetDistribution(industry, market, labels, 9);
    chart_.SetCompanyRate(12, 4);
    chart_.m_explainText.Assign("该股净资产收益率高于行业和市场的多数公司，盈利能力较强。");
    chart_.Invalidate();
    SavePicture("valueplots_profit");
}

}  // namespace

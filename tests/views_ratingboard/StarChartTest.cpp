// The star chart's data on small tables: the axis spans (nice steps, zero kept for signed
// figures, far outliers cut off and drawn at the edge, one value or none), tick labels, who
// becomes a point (the market's traded stocks with both figures; a missing or meaningless P/E
// counted out), the tones, and the places and hit test in a plot.
#include "views/ratingboard/StarChart.h"

#include "src/datalink/MarketValuesFeed.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using ratingboard::AxisScale;
using ratingboard::ScaleOf;
using ratingboard::StarChart;
using ratingboard::StarPoint;
using ratingboard::Tone;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(StarScale, NiceStepsZeroKeptAndFarOutliersCut) {
    struct Case {
        const char* what;
        std::vector<double> values;
        bool keepZero;
        double lo, hi, step;
    } cases[] = {
        {"plain", {1, 2, 3, 4, 5}, false, 1, 5, 1},
        {"zero kept", {1, 2, 3, 4, 5}, true, 0, 5, 1},
        {"signed", {-3.2, -1, 0.5, 2.7}, true, -4, 4, 2},
        {"one value", {7, 7, 7}, false, 6, 8, 0.5},
        {"a far outlier", {1, 2, 3, 4, 5, 6, 7, 8, 1000}, false, 0, 20, 5},
        {"small figures", {0.012, 0.034, 0.051}, false, 0.01, 0.06, 0.01},
        {"no value", {}, false, 0, 1, 0.5},
    };
    for (const Case& c : cases) {
        const AxisScale s = ScaleOf(c.values, c.keepZero);
        EXPECT_NEAR(s.lo, c.lo, 1e-9) << c.what;
        EXPECT_NEAR(s.hi, c.hi, 1e-9) << c.what;
        EXPECT_NEAR(s.step, c.step, 1e-12) << c.what;
        ASSERT_FALSE(s.ticks.empty()) << c.what;
        EXPECT_NEAR(s.ticks.front(), s.lo, 1e-9) << c.what;
        EXPECT_NEAR(s.ticks.back(), s.hi, 1e-9) << c.what;
        EXPECT_EQ(s.ticks.size(), static_cast<size_t>(std::lround((s.hi - s.lo) / s.step)) + 1) << c.what;
        EXPECT_LE(s.ticks.size(), 12u) << c.what;
    }
}

TEST(StarScale, TickLabels) {
    struct Case {
        double value, step;
        int16_t field;
        const char* text;
    } cases[] = {
        {1.5e8, 5e7, 6, "1.5亿"}, {2e8, 1e8, 6, "2亿"},  {5e7, 1e7, 6, "5000万"},  {0, 1e7, 6, "0"},
        {-2, 2, 63, "-2"},        {0.5, 0.5, 63, "0.5"}, {0.25, 0.05, 71, "0.25"}, {-1e-9, 1, 63, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ratingboard::TickText(c.value, c.step, c.field).GetString()), c.text)
            << c.value;
}

// One stock as the feed holds it.
struct Quote {
    LONG id;
    float price, prevClose, volume, rise, turnover, pe;
};

class StarChartTest : public testing::Test {
protected:
    void SetUp() override {
        for (LONG id : {600001, 600002, 600003, 600004, 600005, 600006, 1, 1000001}) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(id / 1000000);
            stock->m_lCode = id % 1000000;
            stock->SetName("测试");
            g_MyInsetStock(stock);
        }
        chart.SetMask(STOCK_SH_A);
    }
    void TearDown() override { g_MyRemoveStocks(); }
    void Put(const Quote& q) {
        const std::map<int16_t, float> by{{2, q.price}, {0, q.prevClose}, {5, q.volume},
                                          {63, q.rise}, {71, q.turnover}, {70, q.pe}};
        std::vector<float> values;
        for (int16_t f : feed.Fields()) values.push_back(by.count(f) ? by.at(f) : 1.0f);
        feed.Put(q.id, values.data());
    }
    std::vector<LONG> Ids() const {
        std::vector<LONG> ids;
        for (const StarPoint& p : chart.Points()) ids.push_back(p.id);
        return ids;
    }
    int Axis(int16_t field) const {
        for (int a = 0; a < ratingboard::kAxisCount; ++a)
            if (ratingboard::kAxes[static_cast<size_t>(a)].field == field) return a;
        return -1;
    }

    datalink::MarketValuesFeed feed{ratingboard::FeedFields()};
    StarChart chart;
};

TEST_F(StarChartTest, AMissingFigureLeavesAStockOutAndIsCounted) {
    Put({600001, 11.0f, 10.0f, 500, 10.0f, 1.5f, 15.0f});
    Put({600002, 9.0f, 10.0f, 500, -10.0f, 2.5f, 0.0f});  // no earnings: no P/E
    Put({600003, 10.0f, 10.0f, 500, 0.0f, 0.5f, -5.0f});  // a loss: no P/E
    Put({600004, 10.2f, 10.0f, 500, 2.0f, 0.8f, kNaN});
    Put({600005, 0.0f, 10.0f, 0, -100.0f, 0.0f, 30.0f});  // suspended
    Put({600006, 10.5f, 10.0f, 500, 5.0f, 3.0f, 25.0f});
    Put({1, 3100.0f, 3000.0f, 900000, 3.3f, 1.0f, 0.0f});   // an index: not of the market
    Put({1000001, 12.0f, 10.0f, 500, 20.0f, 9.0f, 50.0f});  // another board
    ASSERT_TRUE(chart.SetAxes(Axis(63), Axis(70)));
    chart.Build(feed);
    EXPECT_EQ(Ids(), (std::vector<LONG>{600001, 600006}));
    EXPECT_EQ(chart.LeftOut(), 4);
    EXPECT_EQ(chart.Points()[1].y, 25.0);

    // Without the P/E, only the suspended stock is out; the tones follow the price.
    ASSERT_TRUE(chart.SetAxes(Axis(63), Axis(71)));
    chart.Build(feed);
    EXPECT_EQ(Ids(), (std::vector<LONG>{600001, 600002, 600003, 600004, 600006}));
    EXPECT_EQ(chart.LeftOut(), 1);
    EXPECT_EQ(chart.Points()[0].tone, Tone::Up);
    EXPECT_EQ(chart.Points()[1].tone, Tone::Down);
    EXPECT_EQ(chart.Points()[2].tone, Tone::Flat);
    // A signed figure across keeps 0 inside the span.
    EXPECT_LE(chart.XScale().lo, -10.0);
    EXPECT_GE(chart.XScale().hi, 10.0);
    EXPECT_FALSE(chart.SetAxes(ratingboard::kAxisCount, 0));
}

TEST_F(StarChartTest, AFarOutlierSitsAtTheEdgeAndTheRestKeepTheirRoom) {
    // Turnover of a few per cent, one stock at 900 %: the span stays near the others.
    const float turnover[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 900.0f};
    LONG id = 600001;
    for (float t : turnover) Put({id++, 10.5f, 10.0f, 500, 5.0f, t, 20.0f});
    ASSERT_TRUE(chart.SetAxes(Axis(63), Axis(71)));
    chart.Build(feed);
    ASSERT_EQ(chart.Points().size(), 6u);
    EXPECT_LT(chart.YScale().hi, 20.0);
    int outliers = 0;
    for (const StarPoint& p : chart.Points()) outliers += p.outlier;
    EXPECT_EQ(outliers, 1);
    EXPECT_TRUE(chart.Points()[5].outlier);

    const CRect plot(100, 50, 601, 451);
    // The outlier on the top edge; the others inside, the lowest on the bottom row when the span
    // starts at its value.
    EXPECT_EQ(chart.Place(chart.Points()[5], plot).y, plot.top);
    for (size_t i = 0; i < 5; ++i) {
        const CPoint at = chart.Place(chart.Points()[i], plot);
        EXPECT_TRUE(plot.PtInRect(at)) << i;
        EXPECT_GT(at.y, plot.top) << i;
    }
    EXPECT_EQ(chart.Place(chart.Points()[0], plot).y, chart.YScale().ToPixel(1.0, plot.bottom - 1, plot.top));

    // The hit test: the dot nearest within the radius, none beyond it.
    const CPoint third = chart.Place(chart.Points()[2], plot);
    ASSERT_TRUE(chart.Nearest(CPoint(third.x + 2, third.y + 1), plot, 6).has_value());
    EXPECT_EQ(chart.Points()[*chart.Nearest(CPoint(third.x + 2, third.y + 1), plot, 6)].id, 600003);
    EXPECT_FALSE(chart.Nearest(CPoint(plot.left + 1, plot.top + 1), plot, 6).has_value());
}

}  // namespace

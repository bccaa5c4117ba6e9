// The dynamic valuation's arithmetic: closes taken forward through ex-rights events, each day
// valued with the reports out by then, the bands and today's place among them; and the value
// radar's scores of a stock and of its industry's average.
#include "views/worthscope/ValuationBands.h"
#include "views/worthscope/ValueRadar.h"

#include "src/appstate/FinanceData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using worthscope::Bands;
using worthscope::DayClose;
using worthscope::RadarFigures;
using worthscope::Report;

CPowerData Event(int32_t date, float bonus, float cash) {
    CPowerData e{};
    e.m_lDate = date;
    e.m_fBonus = bonus;
    e.m_fCash = cash;
    return e;
}

TEST(ValuationBands, ClosesForwardThroughTheEvents) {
    const std::vector<DayClose> closes = {
        {20230103, 20.0f}, {20230104, 21.0f}, {20230301, 10.5f}, {20230302, 10.4f}};
    // A 10-for-10 bonus on 20230301, cash of 1 yuan per 10 shares on 20230302.
    const std::vector<CPowerData> events = {Event(20230301, 10, 0), Event(20230302, 0, 1)};
    const std::vector<DayClose> adjusted = worthscope::ForwardAdjusted(closes, events);
    EXPECT_FLOAT_EQ(adjusted[0].close, 9.9f);  // halved, then 0.1 off
    EXPECT_FLOAT_EQ(adjusted[1].close, 10.4f);
    EXPECT_FLOAT_EQ(adjusted[2].close, 10.4f);  // the bonus day itself is after it: only the cash
    EXPECT_FLOAT_EQ(adjusted[3].close, 10.4f);  // nothing after the newest
    EXPECT_EQ(worthscope::ForwardAdjusted(closes, {}).back().close, 10.4f);
}

TEST(ValuationBands, EachDayWithTheReportsOutByThen) {
    auto report = [](int32_t period, int32_t published, float netProfit, float equity) {
        Report r;
        r.period = period;
        r.published = published;
        r.netProfit = netProfit;
        r.equity = equity;
        r.totalShares = 10;
        return r;
    };
    // Newest first: the 2023 half year (out 20230820) and 2022's year and half year.
    const std::vector<Report> reports = {report(20230630, 20230820, 6, 50),
                                         report(20221231, 20230320, 10, 40),
                                         report(20220630, 20220820, 5, 30)};
    const std::vector<DayClose> closes = {{20220101, 9}, {20230401, 12}, {20230821, 22}};
    const auto series = worthscope::RatioSeries(closes, reports);
    ASSERT_EQ(series.size(), 2u) << "a day before any report is not valued";
    // Under the year's report: 12 over earnings of 1.0 a share, over a book of 4.
    EXPECT_EQ(series[0].date, 20230401);
    EXPECT_FLOAT_EQ(series[0].pe, 12.0f);
    EXPECT_FLOAT_EQ(series[0].pb, 3.0f);
    // The half year that came out the day before: trailing 0.6 + 1.0 - 0.5 = 1.1.
    EXPECT_FLOAT_EQ(series[1].pe, 22.0f / 1.1f);
    EXPECT_FLOAT_EQ(series[1].pb, 22.0f / 5.0f);
    // A loss over the last four quarters: no price-earnings ratio that day.
    std::vector<Report> losing = reports;
    losing[0].netProfit = -6;
    EXPECT_FLOAT_EQ(worthscope::RatioSeries(closes, losing)[1].pe, 0.0f);
}

TEST(ValuationBands, BandsAndTodaysPlace) {
    // 1 .. 10, a day without a ratio (0) and one not a number, today 8.
    std::vector<float> values;
    for (int i = 1; i <= 10; ++i) values.push_back(static_cast<float>(i));
    values.push_back(0.0f);
    values.push_back(NAN);
    values.push_back(8.0f);
    const Bands b = worthscope::BandsOf(values);
    EXPECT_EQ(b.count, 11);
    EXPECT_FLOAT_EQ(b.least, 1);
    EXPECT_FLOAT_EQ(b.largest, 10);
    EXPECT_FLOAT_EQ(b.median, 6);  // the sixth of 1..10 and the second 8
    EXPECT_FLOAT_EQ(b.p20, 3);     // 2 of 10 steps in
    EXPECT_FLOAT_EQ(b.p80, 8);
    EXPECT_FLOAT_EQ(b.current, 8);
    EXPECT_FLOAT_EQ(b.currentRank, 7.0f * 100 / 11);  // seven values below 8
    // Between two values by distance.
    EXPECT_FLOAT_EQ(worthscope::Percentile({10, 20}, 25), 12.5f);
    EXPECT_FLOAT_EQ(worthscope::Percentile({7}, 80), 7);
    // Today without a ratio: the bands stand, today has no place.
    const Bands noToday = worthscope::BandsOf({3, 5, 0});
    EXPECT_EQ(noToday.count, 2);
    EXPECT_FLOAT_EQ(noToday.current, 0);
    EXPECT_FLOAT_EQ(noToday.currentRank, 0);
    EXPECT_EQ(worthscope::BandsOf({0, -2}).count, 0);
}

TEST(ValueRadar, ScoresOfAStockAndItsIndustry) {
    EXPECT_FLOAT_EQ(worthscope::ScoreBetween(35, 60, 10), 50) << "lower is better";
    EXPECT_FLOAT_EQ(worthscope::ScoreBetween(5, 60, 10), 100) << "clamped";
    EXPECT_FLOAT_EQ(worthscope::ScoreBetween(-30, -20, 40), 0);

    RadarFigures f;
    f.pe = 35;           // 50
    f.pb = 4.5f;         // 50
    f.growth = 10;       // 50
    f.roe = 12.5f;       // 50
    f.debtRatio = 20;    // 100
    f.currentRatio = 1;  // 0
    f.momentum = 15;     // 100
    const auto s = worthscope::ScoresOf(f);
    const float want[5] = {50, 50, 50, 50, 100};
    for (int a = 0; a < 5; ++a) {
        EXPECT_FLOAT_EQ(s.score[static_cast<size_t>(a)], want[a]) << worthscope::kRadarAxisNames[a];
        EXPECT_TRUE(s.held[static_cast<size_t>(a)]);
    }
    // A loss: the valuation rests on the book alone; no figures at all: not held.
    RadarFigures losing = f;
    losing.pe = -12;
    EXPECT_FLOAT_EQ(worthscope::ScoresOf(losing).score[0], 50);
    const auto none = worthscope::ScoresOf(RadarFigures{});
    for (int a = 0; a < 5; ++a) EXPECT_FALSE(none.held[static_cast<size_t>(a)]);

    // The industry: the mean of what its members have; a loss-maker's ratio left out; its
    // momentum is the industry index's.
    RadarFigures a, b, c;
    a.pe = 20;
    b.pe = 40;
    c.pe = -5;
    a.growth = 10;
    c.growth = 30;
    a.momentum = 50;  // a member's own momentum is not the industry's
    const RadarFigures avg = worthscope::IndustryAverage({a, b, c}, 4.0f);
    EXPECT_FLOAT_EQ(*avg.pe, 30);
    EXPECT_FLOAT_EQ(*avg.growth, 20);
    EXPECT_FALSE(avg.roe.has_value());
    EXPECT_FLOAT_EQ(*avg.momentum, 4);

    std::vector<float> closes(21, 10.0f);
    closes.back() = 11.0f;
    EXPECT_FLOAT_EQ(*worthscope::TwentyDayChange(closes), 10.0f);
    closes.pop_back();
    EXPECT_FALSE(worthscope::TwentyDayChange(closes).has_value()) << "twenty closes are not twenty days";
}

}  // namespace

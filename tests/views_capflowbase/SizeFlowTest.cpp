// The order-size series: what a first answer, a push and a new day's answer leave held, the
// amounts of a range of minutes, the split into the four sizes and the total with their bars,
// and the statistics range's text.
#include "views/capflowbase/SizeFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using capflowbase::SizeAmounts;
using capflowbase::SizeFlowSeries;

// A record whose sizes bought 1, 2, 3, 4 and sold 0.5, 1, 1.5, 2 times `scale`.
FundFlowRecord Record(float scale) {
    FundFlowRecord r;
    for (int i = 0; i < 4; ++i) {
        r.SetSlot(3 + i, scale * static_cast<float>(i + 1));
        r.SetSlot(9 + i, scale * 0.5f * static_cast<float>(i + 1));
    }
    return r;
}

capflow::SeriesReply Reply(int first, std::vector<float> scales) {
    capflow::SeriesReply reply;
    reply.kind = capflow::kSizeSeriesKind;
    reply.first = first;
    reply.count = static_cast<int>(scales.size());
    reply.stored = true;
    for (float s : scales) reply.records.push_back(Record(s));
    return reply;
}

TEST(SizeFlowSeries, AnswersPushesAndANewDay) {
    SizeFlowSeries series;
    // The day so far: positions 0 to 3.
    EXPECT_EQ(series.Store(Reply(0, {1, 2, 3, 4})), 0);
    ASSERT_EQ(series.Count(), 4);
    EXPECT_FLOAT_EQ(series.Latest().buy[0], 4);
    // A push: the last minute again (grown) and a new one; only from position 3 on changed.
    EXPECT_EQ(series.Store(Reply(3, {4.5f, 5})), 3);
    ASSERT_EQ(series.Count(), 5);
    EXPECT_FLOAT_EQ(series.At(3).buy[0], 4.5f);
    EXPECT_FLOAT_EQ(series.At(2).buy[0], 3);
    // A push that skips a position (a lost frame): the gap holds the last known totals.
    EXPECT_EQ(series.Store(Reply(7, {8})), 5);
    ASSERT_EQ(series.Count(), 8);
    EXPECT_FLOAT_EQ(series.At(6).buy[0], 5);
    // A new day's first answer is shorter: what the old day had beyond it goes.
    EXPECT_EQ(series.Store(Reply(0, {0.5f, 1})), 0);
    EXPECT_EQ(series.Count(), 2);
    EXPECT_FLOAT_EQ(series.Latest().buy[3], 4);
    // A reply for another receiver carries no values and changes nothing.
    capflow::SeriesReply foreign = Reply(0, {9});
    foreign.stored = false;
    EXPECT_EQ(series.Store(foreign), -1);
    EXPECT_EQ(series.Count(), 2);
    // Positions beyond the day are not kept.
    EXPECT_EQ(series.Store(Reply(240, {7, 8, 9})), 2);
    EXPECT_EQ(series.Count(), capflowbase::kDayPositions);
}

TEST(SizeFlowSeries, TheAmountsOfARange) {
    SizeFlowSeries series;
    series.Store(Reply(0, {1, 3, 6, 10}));
    struct Case {
        int first, last;
        float bought;  // extra-large orders
    } cases[] = {
        {0, 3, 10},   // from the open: the running total itself
        {1, 3, 9},    // positions 1 to 3: the total less what position 0 held
        {2, 2, 3},    // one minute
        {0, 99, 10},  // beyond the held positions: up to the newest
        {3, 1, 0},    // backwards: nothing
    };
    for (const Case& c : cases) {
        const SizeAmounts a = series.Range(c.first, c.last);
        EXPECT_FLOAT_EQ(a.buy[0], c.bought) << c.first << ".." << c.last;
    }
    EXPECT_FLOAT_EQ(SizeFlowSeries().Range(0, 10).Buy(), 0) << "nothing held";
}

TEST(SizeFlowSplit, SizesTotalAndBars) {
    SizeAmounts a;
    a.buy = {600, 200, 100, 0};
    a.sell = {200, 200, 300, 0};
    const auto rows = capflowbase::SplitRows(a);
    EXPECT_STREQ(rows[0].name, "超大单");
    EXPECT_STREQ(rows[4].name, "合计");
    EXPECT_FLOAT_EQ(rows[0].net, 400);
    EXPECT_FLOAT_EQ(rows[2].net, -200);
    EXPECT_FLOAT_EQ(rows[4].buy, 900);
    EXPECT_FLOAT_EQ(rows[4].sell, 700);
    EXPECT_FLOAT_EQ(rows[4].net, 200);
    // The bar: what was bought of the size's turnover, the turnover against the largest size.
    EXPECT_DOUBLE_EQ(rows[0].buyShare, 0.75);
    EXPECT_DOUBLE_EQ(rows[0].scale, 1.0);
    EXPECT_DOUBLE_EQ(rows[1].scale, 0.5);
    // A size without turnover: an even bar of no length.
    EXPECT_DOUBLE_EQ(rows[3].buyShare, 0.5);
    EXPECT_DOUBLE_EQ(rows[3].scale, 0.0);
}

TEST(SizeFlowTexts, RangeAndAmounts) {
    EXPECT_EQ(std::string(capflowbase::RangeText(0, -1).GetString()), "09:30-");
    EXPECT_EQ(std::string(capflowbase::RangeText(0, 0).GetString()), "09:30-09:30");
    EXPECT_EQ(std::string(capflowbase::RangeText(0, 45).GetString()), "09:30-10:15");
    // The afternoon: position 121 is 13:01.
    EXPECT_EQ(std::string(capflowbase::RangeText(30, 121).GetString()), "10:00-13:01");
    EXPECT_EQ(std::string(capflowbase::AmountText(123456789.0f, true).GetString()), "1.23亿");
    EXPECT_EQ(std::string(capflowbase::AmountText(-45678.0f, true).GetString()), "-4.6万");
    EXPECT_EQ(std::string(capflowbase::AmountText(5.0f, false).GetString()), "-");
}

}  // namespace

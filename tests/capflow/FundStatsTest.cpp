// The statistics of a range and the number texts of the fund-flow panels.
#include "src/capflow/FundStats.h"

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the path from eight accumulated figures to the fund-flow panels: the figures become
// shares and order counts, these fill the ring values, and the ring values become segment angles.
// Ranges with nothing on one or both sides follow, then the number texts, which are compared
// exactly.
TEST(FundStats, SharesOfBuyAndSellAmounts) {
    // The first four are total buy, total sell, main buy and main sell. Shares are taken of buy
    // plus sell, 400: main buy is 120 / 400 = 0.3, and retail is the rest of its side, (300 - 120)
    // / 400 = 0.45.
    const float acc[8] = {300, 100, 120, 40, 50, 30, 20, 10};
    const FundStatResult r = capflow::ResultFromAccumulators(acc);
    EXPECT_DOUBLE_EQ(r.netAmount, 200);
    EXPECT_FLOAT_EQ(r.mainBuyShare, 0.3f);
    EXPECT_FLOAT_EQ(r.retailBuyShare, 0.45f);
    EXPECT_FLOAT_EQ(r.mainSellShare, 0.1f);
    EXPECT_FLOAT_EQ(r.retailSellShare, 0.15f);
    EXPECT_FLOAT_EQ(r.retailBuyOrders, 30);
    EXPECT_FLOAT_EQ(r.retailSellOrders, 20);

    FundRingData ring{};
    ASSERT_TRUE(capflow::BuildRingData(r, ring));
    EXPECT_FLOAT_EQ(ring[1] + ring[2] + ring[3] + ring[4], 1.0f);  // the amount ring closes
    EXPECT_FLOAT_EQ(ring[11] + ring[12] + ring[13] + ring[14], 1.0f);
    EXPECT_FLOAT_EQ(ring[7], 120);  // main buy share x (buy + sell)
    // The order ring divides by all orders, 50 + 30 = 80.
    EXPECT_FLOAT_EQ(ring[11], 20.0f / 80.0f);

    // Segments join end to end from 90 degrees: the first sweeps 0.45 x 360 = 162, so the second
    // starts at 252, and the last ends a full turn on, at 450.
    const auto segments = capflow::RingSegments(ring[3], ring[1], ring[2], ring[4]);
    EXPECT_FLOAT_EQ(segments[0].start, 90);
    EXPECT_FLOAT_EQ(segments[0].sweep, 0.45f * 360);
    EXPECT_FLOAT_EQ(segments[1].start, 90 + 0.45f * 360);
    EXPECT_NEAR(segments[3].start + segments[3].sweep, 450, 0.01);
}

TEST(FundStats, EmptyAndOneSidedRanges) {
    const struct {
        float acc[8];
        bool drawn;
        float mainBuy, retailSell;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, false, capflow::kNoShare, capflow::kNoShare},
        // No main-force buying: its share has no value, retail takes the whole buy side.
        {{100, 0, 0, 0, 0, 0, 0, 0}, true, capflow::kNoShare, capflow::kNoShare},
        // Orders that sum to zero give zero order shares, not a division by zero.
        {{100, 100, 50, 50, 0, 0, 0, 0}, true, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        const FundStatResult r = capflow::ResultFromAccumulators(c.acc);
        EXPECT_FLOAT_EQ(r.mainBuyShare, c.mainBuy);
        EXPECT_FLOAT_EQ(r.retailSellShare, c.retailSell);
        FundRingData ring{};
        EXPECT_EQ(capflow::BuildRingData(r, ring), c.drawn);
        // Holds for undrawn rings too, and where a share is kNoShare.
        for (int i = 1; i <= 14; ++i) EXPECT_GE(ring[static_cast<size_t>(i)], 0) << i;
    }
    const float oneSided[8] = {100, 0, 0, 0, 0, 0, 0, 0};
    FundRingData ring{};
    capflow::BuildRingData(capflow::ResultFromAccumulators(oneSided), ring);
    EXPECT_FLOAT_EQ(ring[3], 1.0f);
}

TEST(FundStats, NumberTexts) {
    // Limits and signs differ by function: FormatAmount keeps a large negative in 万, while
    // FormatFlowRounded goes by size and gives -1.23亿. FormatWan takes a value already in 万, so
    // 25000 reads 2.5亿.
    const struct {
        CString (*format)(double);
        double value;
        const char* text;
    } cases[] = {
        {capflow::FormatAmount, -250000000, "-25000.0万"},  // only amounts above 1e8 switch to 亿
        {capflow::FormatAmount, 100000000, "10000.0万"},
        {capflow::FormatAmount, 123456789, "1.2亿"},
        {capflow::FormatTradeCount, 9999, "9999笔"},
        {capflow::FormatTradeCount, 10000, "1.0万笔"},
        {capflow::FormatTradeCount, 100000000, "1.00亿笔"},
        {capflow::FormatTurnover, 99999.4, "99999"},
        {capflow::FormatTurnover, 234567890, "2.35亿"},
        {capflow::FormatTurnover, 123456, "12.35万"},
        {capflow::FormatFlowShort, 0.004, "0"},
        {capflow::FormatFlowShort, -0.004, "0"},
        {capflow::FormatFlowShort, 56000, "5.6万"},
        {capflow::FormatFlowShort, 250000000, "2.5亿"},
        {capflow::FormatFlowRounded, -123456789, "-1.23亿"},
        {capflow::FormatFlowRounded, 12345, "1.2万"},
        {capflow::FormatFlowRounded, 9999.4, "9999"},
        {capflow::FormatWan, 25000, "2.5亿"},
        {capflow::FormatWan, 9000, "9000.0万"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.format(c.value).GetString(), c.text) << c.value;
}

}  // namespace

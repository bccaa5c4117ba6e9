// WINNER and COST: the holding-cost distribution on hand-made bars (no tradable shares, so the
// turnover base is five times the largest volume), and the results of a calculation that
// starts after bar 0.

#include "FormulaTestUtil.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

namespace {

using namespace formulatest;

class WinnerCostTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveStocks();
        CStock* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = 600000;
        stock->Init();
        g_MyInsetStock(stock);
    }
    void TearDown() override { g_MyRemoveStocks(); }

    static std::vector<float> Values(BoundIndicator& bound, const char* expression, int first = 0) {
        LineResult r;
        EXPECT_EQ(bound.Code(expression, &r, first), 0) << expression;
        return r.values;
    }
};

TEST_F(WinnerCostTest, OneBarSpreadsEvenlyOverItsBins) {
    // Low 10, high 11: 101 bins of 0.01, each holding 1000 / 101.
    BoundIndicator bound({Bar(20240102, 10, 11, 10, 10.5f, 1000)});
    const float share = 1000.0f / 101;
    float half = 0;
    for (int i = 0; i < 50; ++i) half += share;
    const std::pair<const char*, float> cases[] = {
        {"WINNER(10.5)", half / 1000},  // bins 0..49, the upper edge of bin 49 is 10.5
        {"WINNER(11)", 1},
        {"WINNER(10)", 0},
        {"WINNER(9)", 0},
        {"COST(0)", 10},
        {"COST(100)", 11},
        {"COST(50)", 10.51f},    // upward: bin 50 passes half, its upper edge
        {"COST(50.5)", 10.52f},  // downward from bin 99: bins 99..50 hold more than 49.5 %
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_NEAR(Values(bound, expression)[0], expected, 1e-5) << expression;
}

TEST_F(WinnerCostTest, OlderVolumeDecaysByTurnover) {
    // Base 5 x 1000: the first bar keeps 80 % when the second is added.
    BoundIndicator bound(
        {Bar(20240102, 10, 10.99f, 10, 10.5f, 1000), Bar(20240103, 12, 12.99f, 12, 12.5f, 1000)});
    const std::vector<float> v = Values(bound, "WINNER(11.5)");
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_NEAR(v[1], 800.0f / 1800.0f, 1e-5);
}

TEST_F(WinnerCostTest, ACalculationFromALaterBarWritesEachBarItsOwnResult) {
    BoundIndicator bound;
    const std::vector<CHisDay>& bars = bound.bars();
    const std::vector<float> highest = Values(bound, "COST(100)", 3);
    const std::vector<float> lowest = Values(bound, "COST(0)", 3);
    float h = bars[3].m_fHigh, l = bars[3].m_fLow;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(highest[i], 0.0f);
        EXPECT_EQ(lowest[i], 0.0f);
    }
    for (size_t i = 3; i < bars.size(); ++i) {
        h = std::max(h, bars[i].m_fHigh);
        l = std::min(l, bars[i].m_fLow);
        EXPECT_EQ(highest[i], h) << i;
        EXPECT_EQ(lowest[i], l) << i;
    }
}

TEST_F(WinnerCostTest, Errors) {
    BoundIndicator bound;
    EXPECT_EQ(bound.Code("WINNER(CLOSE,1)"), 11);
    EXPECT_EQ(bound.Code("WINNER 1"), 7);
    BoundIndicator unknown(FixtureBars(), 600999);
    EXPECT_EQ(unknown.Code("WINNER(10)"), 19);
}

}  // namespace

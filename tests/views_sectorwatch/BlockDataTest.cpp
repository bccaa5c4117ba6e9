// What the block pages compute, on small tables: the classes offered, a block's weighted change
// and leading stock, a stock's daily changes across an ex-rights day, the ranks with ties, and
// the rotation table with a block that has a missing day.
#include "views/sectorwatch/BlockData.h"

#include "src/appstate/FinanceData.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Blocks given by (class, block) -> member ids (null entries for ids the table lacks).
class Blocks : public blocksets::GroupStatSource {
public:
    struct Block {
        std::string cls;
        std::string name;
        std::vector<LONG> members;
    };
    std::vector<Block> blocks;
    std::vector<std::string> extraClasses;

    void Classes(CStringArray& out) override {
        for (const std::string& c : extraClasses) out.Add(c.c_str());
        for (const Block& b : blocks) {
            bool seen = false;
            for (int i = 0; i < out.GetSize(); ++i) seen = seen || out[i] == b.cls.c_str();
            if (!seen) out.Add(b.cls.c_str());
        }
    }
    void Groups(const CString& cls, CStringArray& out) override {
        for (const Block& b : blocks)
            if (cls == b.cls.c_str()) out.Add(b.name.c_str());
    }
    void Members(const CString& cls, const CString& name, CPtrArray& out) override {
        for (const Block& b : blocks) {
            if (cls != b.cls.c_str() || name != b.name.c_str()) continue;
            for (LONG id : b.members) out.Add(g_MyGetStock(id));
        }
    }
};

class BlockDataTest : public ::testing::Test {
protected:
    void TearDown() override {
        g_MyRemoveStocks();
        g_MymapFinanceData.RemoveAll();
    }
    // A stock with its previous close, price and total shares (0: none given).
    static void Stock(LONG id, const char* name, float prev, float price, float shares) {
        auto* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName(name);
        stock->Init();
        stock->m_dwType = id / 1000000 == 0 ? STOCK_SH_A : STOCK_SZ_A;
        stock->m_fValue[0] = prev;
        stock->m_fValue[2] = price;
        stock->m_fValue[90] = shares;
        g_MyInsetStock(stock);
    }
};

TEST_F(BlockDataTest, TheClassesOfMarketBlocksComeIndustryConceptRegionFirst) {
    Blocks source;
    source.extraClasses = {"地区", "自选",   "概念",     "Talmere指数", "行业",
                           "决策", "自定义", "概念指数", "主题"};
    const std::vector<CString> classes = sectorwatch::BlockClasses(source);
    std::vector<std::string> names;
    for (const CString& c : classes) names.emplace_back(c.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"行业", "概念", "地区", "主题"}));
}

// The weighted change weights each member's change by its total shares (from the finance table
// where no quote gave them); the leader is the member that rose most; the bars come best first
// and only of the class asked for.
TEST_F(BlockDataTest, BarsWeighTheMembersByTheirSharesAndNameTheLeader) {
    Stock(600036, "招商银行", 10.0f, 11.0f, 300);  // +10 %
    Stock(600000, "浦发银行", 8.0f, 8.4f, 100);    // +5 %
    Stock(1000002, "万科", 9.0f, 8.82f, 0);        // -2 %, shares from the finance table
    Stock(600001, "邯郸钢铁", 5.0f, 4.5f, 50);     // -10 %
    Stock(600002, "齐鲁石化", 5.0f, 5.0f, 50);     // 0
    Stock(600003, "无价股票", 5.0f, 0.0f, 50);     // no price yet
    FinanceData_t finance{};
    finance.m_fData[0] = 600;
    g_MymapFinanceData.SetAt(1000002, finance);

    Blocks source;
    source.blocks = {
        {"行业", "钢铁", {600001, 600002, 600003}},
        {"行业", "银行", {600036, 600000, 1000002, 999998}},
        {"概念", "芯片", {600036}},
    };
    std::vector<GROUPSTAT> bars;
    sectorwatch::BuildBlockBars(source, "行业", bars);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_STREQ(bars[0].szName, "银行");
    EXPECT_NEAR(bars[0].fWeightedRise, (0.10 * 300 + 0.05 * 100 - 0.02 * 600) / 1000, 1e-6);
    EXPECT_EQ(bars[0].nLeaderID, 600036);
    EXPECT_STREQ(bars[0].szLeaderName, "招商银行");
    EXPECT_STREQ(bars[1].szName, "钢铁");
    // The stock without a price counts in the shares, not in the changes.
    EXPECT_NEAR(bars[1].fWeightedRise, (-0.10 * 50) / 150, 1e-6);
    EXPECT_EQ(bars[1].nLeaderID, 0) << "nothing rose: no leader";
    EXPECT_EQ(g_MyGetStock(1000002)->m_fValue[90], 600.0f);
}

// A block's change that is no number (a member's figure from the server was none) puts it after
// the others, which keep their order by change.
TEST_F(BlockDataTest, BarsWithoutAChangeGoLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float rises[] = {0.01f, nan, 0.03f, 0.02f, nan, -0.01f, 0.05f, 0.025f};
    std::vector<GROUPSTAT> bars;
    for (size_t i = 0; i < std::size(rises); ++i) {
        GROUPSTAT bar{};
        bar.nStockCount = static_cast<int16_t>(i);
        bar.fWeightedRise = rises[i];
        bars.push_back(bar);
    }
    sectorwatch::SortBlockBars(bars);
    std::vector<int> order;
    for (const GROUPSTAT& bar : bars) order.push_back(bar.nStockCount);
    EXPECT_EQ(order, (std::vector<int>{6, 2, 7, 3, 0, 5, 1, 4}));
}

// The pushed values go into the stock table, which every page reads: a value that is no number
// leaves the one the stock had; a stock the table lacks is passed over.
TEST_F(BlockDataTest, PushedValuesThatAreNoNumbersLeaveTheStockTableAsItWas) {
    Stock(600000, "浦发银行", 8.0f, 8.4f, 100);
    g_MyGetStock(600000)->m_fValue[5] = 1000;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    datalink::MarketValuesFeed feed({2, 5, 6});
    const float pushed[] = {nan, 2000, inf};
    feed.Put(600000, pushed);
    const float other[] = {1, 2, 3};
    feed.Put(999999, other);
    sectorwatch::StoreQuotes(feed, {0, 1});
    const CStock* stock = g_MyGetStock(600000);
    EXPECT_EQ(stock->m_fValue[2], 8.4f);
    EXPECT_EQ(stock->m_fValue[5], 2000.0f);
    EXPECT_EQ(stock->m_fValue[6], 0.0f);
}

// Each day from the close before it; an ex-rights event between two bars adjusts that close;
// bars out of order and bars without a close are passed over.
TEST_F(BlockDataTest, DailyChangesTakeTheAdjustedCloseBefore) {
    auto bar = [](LONG date, float close) {
        CHisDay d{};
        d.m_lDate = date;
        d.m_fClose = close;
        return d;
    };
    const std::vector<CHisDay> bars = {bar(20240102, 10.0f), bar(20240103, 10.5f), bar(20240102, 9.0f),
                                       bar(20240104, 10.2f), bar(20240105, 0.0f),  bar(20240108, 10.4f)};
    CPowerData cash{};
    cash.m_lDate = 20240104;
    cash.m_fCash = 5.0f;  // 0.5 a share: the close before becomes 10.0
    const std::vector<sectorwatch::DayChange> changes = sectorwatch::DailyChanges(bars, {cash});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].date, 20240103);
    EXPECT_NEAR(changes[0].change, 0.05, 1e-6);
    EXPECT_EQ(changes[1].date, 20240104);
    EXPECT_NEAR(changes[1].change, 0.02, 1e-6);
}

TEST_F(BlockDataTest, RanksShareTiesAndSkipMissingValues) {
    struct Case {
        std::vector<double> values;
        std::vector<int> ranks;
    } const cases[] = {
        {{0.01, 0.03, kNaN, 0.03, -0.02}, {3, 1, 0, 1, 4}},
        {{0.0, 0.0, 0.0}, {1, 1, 1}},
        {{kNaN}, {0}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sectorwatch::Ranks(c.values), c.ranks);
}

// The table's dates are the last ones any member traded; a block whose members did not trade on
// a date has no change and no rank there, and its total compounds the days it has; the rows go by
// the total, blocks without one last.
TEST_F(BlockDataTest, RotationRanksEachDayAndOrdersByTheTotal) {
    using sectorwatch::DayChange;
    using sectorwatch::RotationBlock;
    using sectorwatch::RotationMember;
    const std::vector<RotationBlock> blocks = {
        {"甲", {{100, {{1, 0.01}, {2, 0.02}, {3, -0.01}, {4, 0.00}}}}},
        {"乙", {{300, {{2, 0.04}, {3, 0.01}, {4, 0.00}}}, {100, {{2, 0.00}, {3, 0.01}, {4, 0.04}}}}},
        {"丙", {{50, {{2, -0.01}, {4, 0.00}}}}},  // no trading on day 3
        {"丁", {}},                               // no member
    };
    const sectorwatch::Rotation table = sectorwatch::BuildRotation(blocks, 3);
    EXPECT_EQ(table.dates, (std::vector<int32_t>{2, 3, 4}));
    ASSERT_EQ(table.rows.size(), 4u);
    std::vector<std::string> order;
    for (const sectorwatch::RotationRow& row : table.rows) order.emplace_back(row.name.GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"乙", "甲", "丙", "丁"}));

    const sectorwatch::RotationRow& b = table.rows[0];
    EXPECT_NEAR(b.change[0], 0.03, 1e-9);  // (300 x 4 % + 100 x 0) / 400
    EXPECT_NEAR(b.change[1], 0.01, 1e-9);
    EXPECT_NEAR(b.change[2], 0.01, 1e-9);
    EXPECT_EQ(b.rank, (std::vector<int>{1, 1, 1}));
    EXPECT_NEAR(b.total, 1.03 * 1.01 * 1.01 - 1, 1e-9);
    EXPECT_EQ(b.totalRank, 1);

    const sectorwatch::RotationRow& a = table.rows[1];
    EXPECT_EQ(a.rank, (std::vector<int>{2, 2, 2})) << "day 4: 甲 and 丙 tie at 0";
    const sectorwatch::RotationRow& c = table.rows[2];
    EXPECT_TRUE(std::isnan(c.change[1]));
    EXPECT_EQ(c.rank, (std::vector<int>{3, 0, 2}));
    EXPECT_NEAR(c.total, 0.99 * 1.00 - 1, 1e-9);
    const sectorwatch::RotationRow& d = table.rows[3];
    EXPECT_TRUE(std::isnan(d.total));
    EXPECT_EQ(d.totalRank, 0);
    EXPECT_EQ(d.rank, (std::vector<int>{0, 0, 0}));

    // More days asked for than traded: every date there is.
    EXPECT_EQ(sectorwatch::BuildRotation(blocks, 20).dates, (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace

// The ranking of small tables: each table's order by its figure and direction with ties by stock
// id, who takes part (the market's traded stocks: no index, no other board, no suspended stock,
// no figure that is not a number), the rows a new ranking reports as changed, and the selection
// moving between rows and tables.
#include "views/rankboard/RankingBoard.h"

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

using rankboard::ChangedRow;
using rankboard::Move;
using rankboard::RankingBoard;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One stock's quote as the feed holds it.
struct Quote {
    LONG id;
    float price, prevClose, volume;
    float rise, speed, amplitude, ratio, orderRatio, amount;
};

// Tables, by index: 0 涨幅, 1 跌幅, 2 涨速, 3 跌速, 4 振幅, 5 量比, 6 委比前, 7 委比后, 8 总金额.
class RankingBoardTest : public testing::Test {
protected:
    void SetUp() override {
        // Shanghai A shares, a Shanghai index and a Shenzhen A share, as the stock table types them.
        for (LONG id : {600001, 600002, 600003, 600004, 600005, 600006, 1, 1000001}) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(id / 1000000);
            stock->m_lCode = id % 1000000;
            stock->SetName("测试");
            g_MyInsetStock(stock);
        }
        ASSERT_EQ(g_MyGetStock(600001)->m_dwType & STOCK_SH_A, STOCK_SH_A);
        ASSERT_EQ(g_MyGetStock(1)->m_dwType & STOCK_SH_A, 0u);
        board.SetMask(STOCK_SH_A);
        board.SetRows(4);
    }
    void TearDown() override { g_MyRemoveStocks(); }

    void Put(const Quote& q) {
        std::map<int16_t, float> by{{2, q.price},  {0, q.prevClose},   {5, q.volume},
                                    {63, q.rise},  {69, q.speed},      {67, q.amplitude},
                                    {61, q.ratio}, {64, q.orderRatio}, {6, q.amount}};
        std::vector<float> values;
        for (int16_t f : feed.Fields()) values.push_back(by.at(f));
        feed.Put(q.id, values.data());
    }
    std::vector<LONG> Ids(int table) const {
        std::vector<LONG> ids;
        for (const rankboard::RankedRow& row : board.Table(table)) ids.push_back(row.id);
        return ids;
    }

    datalink::MarketValuesFeed feed{rankboard::FeedFields()};
    RankingBoard board;
};

TEST_F(RankingBoardTest, EachTableOrdersByItsFigureWithTiesByStockId) {
    // id, price, close, volume, rise, speed, amplitude, ratio, order ratio, amount
    Put({600001, 11.0f, 10.0f, 500, 10.0f, 0.5f, 12.0f, 0.8f, 100.0f, 5e7f});
    Put({600002, 9.5f, 10.0f, 800, -5.0f, -1.2f, 7.5f, 2.5f, -40.0f, 9e8f});
    Put({600003, 10.2f, 10.0f, 300, 2.0f, 0.5f, 3.0f, 2.5f, 15.0f, 2e6f});
    Put({600004, 10.0f, 10.0f, 100, 0.0f, 0.0f, 1.0f, 0.4f, -100.0f, 1e6f});
    Put({600005, 9.0f, 10.0f, 900, -10.0f, -2.0f, 12.0f, 1.1f, 15.0f, 3e8f});
    Put({600006, 10.2f, 10.0f, 700, 2.0f, 3.1f, 4.0f, 0.9f, -40.0f, 5e7f});
    board.Rank(feed);
    const std::vector<std::vector<LONG>> expected = {
        {600001, 600003, 600006, 600004},  // rise, the tie 600003/600006 by id
        {600005, 600002, 600004, 600003},  // fall: the smallest rise first, the tie again by id
        {600006, 600001, 600003, 600004},  // five-minute rise
        {600005, 600002, 600004, 600001},  // five-minute fall
        {600001, 600005, 600002, 600006},  // amplitude, 12 % twice
        {600002, 600003, 600005, 600006},  // volume ratio, 2.5 twice
        {600001, 600003, 600005, 600002},  // order ratio from the top
        {600004, 600002, 600006, 600003},  // order ratio from the bottom
        {600002, 600005, 600001, 600006},  // amount, 5e7 twice
    };
    for (int t = 0; t < rankboard::kTableCount; ++t)
        EXPECT_EQ(Ids(t), expected[static_cast<size_t>(t)])
            << rankboard::kRankings[static_cast<size_t>(t)].title;
    // A row carries the price, the close it is coloured against and the table's own figure.
    EXPECT_EQ(board.Table(0)[0], (rankboard::RankedRow{600001, 11.0f, 10.0f, 10.0f}));
    EXPECT_EQ(board.Table(8)[0].figure, 9e8f);
    EXPECT_EQ(board.Table(3)[0].figure, -2.0f);
}

TEST_F(RankingBoardTest, OnlyTheMarketsStocksThatTradedTakePart) {
    Put({600001, 10.5f, 10.0f, 500, 5.0f, 0.2f, 6.0f, 1.0f, 10.0f, 1e7f});
    Put({600002, 10.1f, 10.0f, 400, 1.0f, kNaN, 2.0f, 1.0f, 10.0f, 1e7f});  // no five-minute figure yet
    // Suspended: no trade today, no price; its -100 % would otherwise lead the falls.
    Put({600003, 0.0f, 10.0f, 0, -100.0f, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    // Listed but not traded yet: the previous close as price, no volume.
    Put({600004, 10.0f, 10.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, -90.0f, 0.0f});
    Put({1, 3100.0f, 3000.0f, 9e6f, 30.0f, 9.0f, 40.0f, 9.0f, 0.0f, 9e11f});    // the index
    Put({1000001, 12.0f, 10.0f, 900, 20.0f, 9.0f, 25.0f, 9.0f, 99.0f, 9e11f});  // a Shenzhen A share
    board.Rank(feed);
    EXPECT_EQ(Ids(0), (std::vector<LONG>{600001, 600002}));
    EXPECT_EQ(Ids(1), (std::vector<LONG>{600002, 600001}));
    EXPECT_EQ(Ids(2), (std::vector<LONG>{600001})) << "a figure that is not a number leaves that table only";
    EXPECT_EQ(Ids(7), (std::vector<LONG>{600001, 600002}));
    EXPECT_EQ(Ids(8), (std::vector<LONG>{600001, 600002}));

    // Both A-share boards: the Shenzhen share takes part, the index still does not.
    board.SetMask(STOCK_SH_A | STOCK_SZ_A);
    EXPECT_TRUE(board.Table(0).empty()) << "a new market starts empty";
    board.Rank(feed);
    EXPECT_EQ(Ids(0), (std::vector<LONG>{1000001, 600001, 600002}));
    EXPECT_EQ(Ids(8), (std::vector<LONG>{1000001, 600001, 600002}));
}

TEST_F(RankingBoardTest, ANewRankingNamesTheRowsAndCellsThatChanged) {
    board.SetRows(3);
    Put({600001, 11.0f, 10.0f, 500, 10.0f, 0.5f, 12.0f, 0.8f, 50.0f, 5e7f});
    Put({600002, 10.5f, 10.0f, 500, 5.0f, 0.4f, 11.0f, 0.7f, 40.0f, 4e7f});
    Put({600003, 10.2f, 10.0f, 500, 2.0f, 0.3f, 10.0f, 0.6f, 30.0f, 3e7f});
    Put({600004, 10.1f, 10.0f, 500, 1.0f, 0.2f, 9.0f, 0.5f, 20.0f, 2e7f});
    const std::vector<ChangedRow> first = board.Rank(feed);
    EXPECT_EQ(first.size(), 27u) << "every row of every table is new";
    EXPECT_TRUE(board.Rank(feed).empty()) << "nothing moved";

    auto changedIn = [](const std::vector<ChangedRow>& all, int table) {
        std::vector<ChangedRow> out;
        for (const ChangedRow& c : all)
            if (c.table == table) out.push_back(c);
        return out;
    };
    // The leader's price moves, its place does not: only its price cell in the rise table; the
    // amount table (same order) only its figure.
    Put({600001, 11.05f, 10.0f, 500, 10.5f, 0.5f, 12.0f, 0.8f, 50.0f, 5.1e7f});
    std::vector<ChangedRow> moved = board.Rank(feed);
    auto rise = changedIn(moved, 0);
    ASSERT_EQ(rise.size(), 1u);
    EXPECT_EQ(rise[0].row, 0);
    EXPECT_FALSE(rise[0].whole);
    EXPECT_TRUE(rise[0].price);
    EXPECT_TRUE(rise[0].figure);
    auto amount = changedIn(moved, 8);
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_TRUE(amount[0].price && amount[0].figure && !amount[0].whole);
    EXPECT_TRUE(changedIn(moved, 1).empty()) << "the falls do not show the leader";
    auto ratio = changedIn(moved, 5);
    ASSERT_EQ(ratio.size(), 1u) << "the volume ratio table shows the leader's price";
    EXPECT_TRUE(ratio[0].price && !ratio[0].figure);

    // The fourth stock climbs to second: rows 1 and 2 change stock, row 0 stays.
    Put({600004, 10.8f, 10.0f, 500, 8.0f, 0.2f, 9.0f, 0.5f, 20.0f, 2e7f});
    rise = changedIn(board.Rank(feed), 0);
    ASSERT_EQ(rise.size(), 2u);
    EXPECT_EQ(rise[0].row, 1);
    EXPECT_EQ(rise[1].row, 2);
    EXPECT_TRUE(rise[0].whole && rise[1].whole);
    EXPECT_EQ(Ids(0), (std::vector<LONG>{600001, 600004, 600002}));

    // Fewer rows: nothing is reported for rows no longer kept; a suspension empties a row.
    board.SetRows(2);
    Put({600002, 0.0f, 10.0f, 0, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    Put({600003, 0.0f, 10.0f, 0, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    Put({600004, 0.0f, 10.0f, 0, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    rise = changedIn(board.Rank(feed), 0);
    ASSERT_EQ(rise.size(), 1u);
    EXPECT_EQ(rise[0].row, 1);
    EXPECT_TRUE(rise[0].whole);
    EXPECT_EQ(Ids(0), (std::vector<LONG>{600001}));
}

TEST_F(RankingBoardTest, TheSelectionMovesThroughRowsAndTables) {
    board.SetRows(3);
    Put({600001, 11.0f, 10.0f, 500, 10.0f, 0.5f, 12.0f, 0.8f, 50.0f, 5e7f});
    Put({600002, 10.5f, 10.0f, 500, 5.0f, 0.4f, 11.0f, 0.7f, 40.0f, 4e7f});
    board.Rank(feed);
    struct Step {
        Move move;
        int table, row;
        bool moved;
    } steps[] = {
        {Move::Down, 0, 1, true},
        {Move::Down, 3, 0, true},  // past the last stock: the table below
        {Move::Up, 0, 1, true},
        {Move::Up, 0, 0, true},
        {Move::Up, 0, 0, false},  // top line
        {Move::Left, 0, 0, false},
        {Move::Right, 1, 0, true},
        {Move::Down, 1, 1, true},
        {Move::Right, 2, 1, true},
        {Move::Right, 2, 1, false},
        {Move::NextTable, 3, 0, true},
        {Move::PreviousTable, 2, 0, true},
        {Move::Down, 2, 1, true},
        {Move::Down, 5, 0, true},
        {Move::Down, 5, 1, true},
        {Move::Down, 8, 0, true},
        {Move::Down, 8, 1, true},
        {Move::Down, 8, 1, false},  // bottom line
        {Move::NextTable, 0, 0, true},
        {Move::PreviousTable, 8, 0, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(board.MoveSelection(s.move), s.moved);
        EXPECT_EQ(board.SelectedTable(), s.table);
        EXPECT_EQ(board.SelectedRow(), s.row);
    }
    EXPECT_EQ(board.SelectedStock(), 600001);  // 总金额's first row
    EXPECT_TRUE(board.Select(8, 2));
    EXPECT_EQ(board.SelectedStock(), 0) << "an empty row";
    EXPECT_FALSE(board.Select(9, 0));
    EXPECT_FALSE(board.Select(0, 3));
}

TEST(RankingFields, TheFeedCarriesEveryFigureInOneRequest) {
    const std::vector<int16_t> fields = rankboard::FeedFields();
    EXPECT_EQ(fields, (std::vector<int16_t>{2, 0, 5, 63, 69, 67, 61, 64, 6}));
}

}  // namespace

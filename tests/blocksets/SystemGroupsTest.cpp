// System groups: the index table, the shortcut tables, and the members their masks select from a
// stock table that covers every mask.
#include "GroupTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace grouptest;

// Checks how a group gets its class, mask and name from an index or a shortcut text, and how init
// turns the mask into members. Choosing a group only sets its fields, so the first two tests run
// without stocks. The later tests share a fixture that fills the stock table before each of them;
// they then make a group and call init, or ask the static lookups by group name.
TEST(SystemGroupTable, EveryIndexHasItsMaskAndName) {
    struct Case {
        short index;
        DWORD mask;
        const char* name;
    };
    // Some masks are unions of others: 0x2002 of index 8 is 0x2 of index 1 with 0x2000 of index 3.
    // Indexes without a group, -1 included, give mask 0 and an empty name.
    const Case cases[] = {
        {0, 0x823F47F, "所有股票"},
        {1, 0x2, "上证Ａ股"},
        {2, 0x4, "上证Ｂ股"},
        {3, 0x2000, "深证Ａ股"},
        {4, 0x4000, "深证Ｂ股"},
        {5, 0x30, "上证债券"},
        {6, 0x30000, "深证债券"},
        {7, 0x1001, "所有指数"},
        {8, 0x2002, "沪深A股"},
        {9, 0x4004, "沪深B股"},
        {10, 0, ""},
        {11, 0x8008, "沪深基金"},
        {12, 0x400000, "中小企业"},
        {13, 0x200400, "权证"},
        {14, 0, ""},
        {15, 0x1000000, "创业板"},
        {16, 0x10000000, "行业指数"},
        {17, 0x40000000, "概念指数"},
        {18, 0x6000800, "Harbel银行贵金属"},
        {19, 0, ""},
        {-1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CGroup group;
        // Stale values go in first, so a field that MakeGroup left alone would fail the checks
        // below.
        group.m_strClassName = "自定义";
        group.m_strGroupName = "old";
        group.m_dwType = 0xFF;
        group.MakeGroup(c.index);
        EXPECT_STREQ(group.m_strClassName, "系统板块类");
        EXPECT_EQ(group.m_dwType, c.mask);
        EXPECT_STREQ(group.m_strGroupName, c.name);
        EXPECT_TRUE(group.m_arrStock.IsEmpty());  // members come from init
    }
}

TEST(SystemGroupTable, ShortcutsOpenTheirGroups) {
    struct Case {
        const char* keyboard;
        const char* quoteTable;
        short index;
        DWORD mask;
    };
    // Shortcut order does not follow index order: 88 opens index 12 and 89 opens index 11.
    const Case cases[] = {
        {"81", "61", 1, 0x2},         {"82", "62", 2, 0x4},          {"83", "63", 3, 0x2000},
        {"84", "64", 4, 0x4000},      {"85", "65", 5, 0x30},         {"86", "66", 6, 0x30000},
        {"87", "67", 8, 0x2002},      {"88", "68", 12, 0x400000},    {"89", "69", 11, 0x8008},
        {"811", "611", 13, 0x200400}, {"812", "612", 15, 0x1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        CGroup keyboard;
        EXPECT_EQ(keyboard.MakeGroupByInputStr(c.keyboard), c.index);
        EXPECT_EQ(keyboard.m_dwType, c.mask);
        EXPECT_STREQ(keyboard.m_strGroupName, blocksets::SystemGroupOf(c.index).szName);
        CGroup quote;
        EXPECT_EQ(quote.QuoteTableMakeGroupByInputStr(c.quoteTable), c.index);
        EXPECT_EQ(quote.m_dwType, c.mask);
        // The other table's shortcut is not known here.
        EXPECT_EQ(quote.QuoteTableMakeGroupByInputStr(c.keyboard), 0);
        EXPECT_EQ(quote.m_dwType, c.mask);

        const tag_GroupIndex* row = CGroup::get_shortcut_by_sGroup(c.mask);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->szShortcut, c.keyboard);
        EXPECT_EQ(row->nIndex, c.index);
        EXPECT_STREQ(row->szTitle, blocksets::SystemGroupOf(c.index).szName);
    }

    // No "810"; an unknown text leaves the group as it was; an empty text matches the last row.
    CGroup group;
    group.MakeGroup(5);
    // A prefix, an extra digit and a trailing blank all miss, so the whole text has to match.
    for (const char* text : {"810", "610", "8", "8111", "81 "}) {
        EXPECT_EQ(group.MakeGroupByInputStr(text), 0) << text;
        EXPECT_EQ(group.m_dwType, 0x30u) << text;
    }
    // A return of 0 is ambiguous: here the group of index 0 was selected, above nothing matched.
    // Only the fields tell the two apart.
    EXPECT_EQ(group.MakeGroupByInputStr(""), 0);
    EXPECT_EQ(group.m_dwType, 0x823F47Fu);
    EXPECT_STREQ(group.m_strGroupName, "所有股票");

    // Mask 0 finds the row with empty texts, so a non-null result does not promise a usable
    // shortcut. A mask without a row, such as 0x1001 of index 7, gives null.
    const tag_GroupIndex* last = CGroup::get_shortcut_by_sGroup(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nIndex, 0);
    EXPECT_STREQ(last->szShortcut, "");
    EXPECT_STREQ(last->szTitle, "");
    EXPECT_EQ(CGroup::get_shortcut_by_sGroup(0x1001), nullptr);
}

// Gives every mask of the index table at least one stock to select. The ids are added in ascending
// order, and the expected lists below keep that order.
class SystemGroupMembersTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        const std::pair<LONG, const char*> stocks[] = {
            {1, "上证指数"},       {10107, "国债"},       {510050, "上证基金"},  {580001, "沪权证"},
            {600000, "浦发银行"},  {900901, "沪B股"},     {1000001, "平安银行"}, {1002001, "中小股"},
            {1031001, "深权证"},   {1100001, "深债"},     {1150001, "深基金"},   {1200011, "深B股"},
            {1300750, "宁德时代"}, {1399001, "深证成指"}, {2000700, "港股"},     {3000001, "远期合约"},
            {4395001, "黄金"},     {9392001, "概念指数"}, {9393001, "行业指数"},
        };
        for (const auto& [id, name] : stocks) AddStock(id, name);
    }
};

TEST_F(SystemGroupMembersTest, EachMaskSelectsItsStocksInTableOrder) {
    struct Case {
        short index;
        std::vector<LONG> ids;
    };
    // One stock can be in several groups: 1002001 is in 0, 3, 8 and 12. Index 0 still leaves out
    // the last four stocks of the table, which only 16, 17 and 18 select.
    const Case cases[] = {
        {0,
         {1, 10107, 510050, 580001, 600000, 900901, 1000001, 1002001, 1031001, 1100001, 1150001, 1200011,
          1300750, 1399001, 2000700}},
        {1, {600000}},
        {2, {900901}},
        {3, {1000001, 1002001, 1300750}},
        {4, {1200011}},
        {5, {10107}},
        {6, {1100001}},
        {7, {1, 1399001}},
        {8, {600000, 1000001, 1002001, 1300750}},
        {9, {900901, 1200011}},
        {10, {}},
        {11, {510050, 1150001}},
        {12, {1002001}},
        {13, {580001, 1031001}},
        {14, {}},
        {15, {1300750}},
        {16, {9393001}},
        {17, {9392001}},
        {18, {3000001, 4395001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CGroup group;
        group.MakeGroup(c.index);
        group.init();
        EXPECT_EQ(IdList(group), c.ids);
        EXPECT_EQ(StockIds(group.m_arrStock), c.ids);
        EXPECT_EQ(group.m_header.szMarker[0], 0);
    }
}

// Mask 0x200400 alone would select 580001 and 1031001; the block written here names 580001, so
// init leaves just the other.
TEST_F(SystemGroupMembersTest, WarrantsLeaveOutTheDelistedOnes) {
    WriteBlock("概念", "已退市权证", BlockBytes("概念", "已退市权证", {580001}));
    CGroup warrants;
    warrants.MakeGroupByInputStr("811");
    warrants.init();
    EXPECT_EQ(IdList(warrants), std::vector<LONG>{1031001});

    // Another mask sharing the warrant bits has no exclusion.
    CGroup all;
    all.MakeGroup(0);
    all.init();
    // Positions count from 0 in table order: 1, 10107 and 510050 come before 580001.
    EXPECT_EQ(all.ID2Pos(580001), 3);
}

TEST_F(SystemGroupMembersTest, SystemGroupNamesOfTheStockTable) {
    const CString sys = CGroup::kSystemClass;
    EXPECT_EQ(CGroup::String2DWord("沪A股"), 0x2u);
    EXPECT_EQ(CGroup::String2DWord("全部股票"), 0xFFFFFFFFu);
    // This is the name of index 0 in the index table, yet the lookup by name does not know it and
    // gives 0, so ExistStocks below finds no member under it.
    EXPECT_EQ(CGroup::String2DWord("所有股票"), 0u);
    EXPECT_EQ(CGroup::ExistStocks(sys, "沪A股", 600000), 1);
    EXPECT_EQ(CGroup::ExistStocks(sys, "沪A股", 1000001), 0);
    EXPECT_EQ(CGroup::ExistStocks(sys, "沪A股", 600999), 0);  // not in the table
    EXPECT_EQ(CGroup::ExistStocks(sys, "所有股票", 600000), 0);

    CPtrArray stocks;
    CGroup::GetStock(sys, "深A股", stocks);
    EXPECT_EQ(StockIds(stocks), (std::vector<LONG>{1000001, 1002001, 1300750}));
    // The array still holds three stocks from the call above; an unknown name has to empty it, not
    // leave the old result.
    CGroup::GetStock(sys, "不存在", stocks);
    EXPECT_TRUE(stocks.IsEmpty());
}

}  // namespace

// A stock's ex-rights records: the key the file gives each market's shares, none for an index
// whose key is another market's share's, and the records found whatever the table's size.
#include "src/stockdb/ExRights.h"

#include "src/appstate/FinanceData.h"

#include "StockTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

CPowerData Power(LONG key, LONG date, float cash) {
    CPowerData p{};
    p.m_lStockID = key;
    p.m_lDate = date;
    p.m_fCash = cash;
    return p;
}

// The tests share the global g_MyPowerArray, which SetUp fills with 14 records, two dates for each
// of seven keys. They go in by rising key and, within a key, by rising date, the order in which
// the lookups below expect to read them back.
class ExRightsTest : public testing::Test {
protected:
    void SetUp() override {
        // Keys around the ones asked for, so that a search that strays finds their records.
        for (LONG key : {LONG{0}, LONG{1}, LONG{2}, LONG{600000}, LONG{600001}, LONG{600002}, LONG{1000001}})
            for (LONG date : {20200101, 20210101})
                g_MyPowerArray.Add(Power(key, date, static_cast<float>(key % 7)));
    }
    // The table outlives the fixture object, so without this the next SetUp would add to it and a
    // key would have four records instead of two.
    void TearDown() override { g_MyPowerArray.RemoveAll(); }
};

TEST_F(ExRightsTest, EachMarketsSharesByTheirKeyAndNoIndex) {
    struct Case {
        const char* what;
        signed char market;
        LONG code;
        bool hasKey;
        // Read only when hasKey is true. The 0 in the other rows is a filler, although the table
        // does hold records under key 0.
        LONG key;
    } const cases[] = {
        {"Shanghai share: its id", 0, 600001, true, 600001},
        {"Shenzhen share: its code", 1, 1, true, 1},
        {"Shanghai composite: none (1 is a Shenzhen code)", 0, 1, false, 0},
        {"Shenzhen component index: none", 1, 399001, false, 0},
        {"precious metal: none", 3, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CStock> stock(stocktest::NewStock(c.market, c.code));
        const std::optional<LONG> key = stockdb::ExRightsKey(*stock);
        // Fatal on a mismatch, because *key below must not be read from an empty optional.
        ASSERT_EQ(key.has_value(), c.hasKey);
        if (!c.hasKey) {
            // For Shanghai code 1 the table does hold two records under key 1, so a lookup by the
            // bare code would fail here.
            EXPECT_TRUE(stockdb::ExRightsOf(*stock).empty());
            continue;
        }
        EXPECT_EQ(*key, c.key);
        const std::vector<CPowerData> records = stockdb::ExRightsOf(*stock);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].m_lStockID, c.key);
        EXPECT_EQ(records[0].m_lDate, 20200101);
        EXPECT_EQ(records[1].m_lStockID, c.key);
        EXPECT_EQ(records[1].m_lDate, 20210101);
    }
}

TEST_F(ExRightsTest, LoadedInTheCallersOrderAfterEmptyingIt) {
    const std::unique_ptr<CStock> share(stocktest::NewStock(0, 600002));
    CKlyArray<CPowerData> newestFirst;
    newestFirst.m_bAscend = 0;
    // A leftover under a key the table lacks: if loading only appended, the size would be 3.
    newestFirst.Add(Power(9, 1, 0));
    stockdb::LoadExRights(newestFirst, share.get());
    ASSERT_EQ(newestFirst.GetSize(), 2);
    EXPECT_EQ(newestFirst[0].m_lDate, 20210101);
    EXPECT_EQ(newestFirst[1].m_lDate, 20200101);

    const std::unique_ptr<CStock> index(stocktest::NewStock(0, 1));
    stockdb::LoadExRights(newestFirst, index.get());
    EXPECT_TRUE(newestFirst.IsEmpty());
    // The index has just left the array empty, so it needs a record again for the null stock to
    // have something to clear.
    newestFirst.Add(Power(9, 1, 0));
    stockdb::LoadExRights(newestFirst, nullptr);
    EXPECT_TRUE(newestFirst.IsEmpty());
}

// The first and the last key of the table, and keys between and beyond them.
TEST_F(ExRightsTest, RecordsAtTheTablesEndsAndKeysItLacks) {
    struct Case {
        LONG key;
        size_t count;
    } const cases[] = {{0, 2}, {1000001, 2}, {-5, 0}, {3, 0}, {600003, 0}, {2000000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::span<const CPowerData> records = appstate::PowerRecordsOf(c.key);
        ASSERT_EQ(records.size(), c.count);
        // The count alone would also match two records of a neighbouring key.
        for (const CPowerData& r : records) EXPECT_EQ(r.m_lStockID, c.key);
    }
    // Key 0 had two records in the loop above, so the empty result now comes from the empty table.
    g_MyPowerArray.RemoveAll();
    EXPECT_TRUE(appstate::PowerRecordsOf(0).empty());
}

}  // namespace

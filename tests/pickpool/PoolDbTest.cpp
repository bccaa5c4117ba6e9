// The stock-pool databases: every model's columns as the readers give them (listed stocks take
// live values, others the file's), the failures that keep or cut the list, the dates, ids and
// pattern names, and the composite merge.
#include "src/pickpool/PoolDb.h"
#include "src/pickpool/SelStockMngMode.h"

#include "src/basekit/ConfigKeys.h"

#include "tools/quotesim/PoolDatabases.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string PoolKey(int kind) {
    std::string key;
    util::GetConfigKey("pickpool", pickpool::ModelOf(kind).keyEntry, key);
    return key;
}

// Writes a model's database with picks at a fresh path; returns the path.
std::string WritePoolDb(int kind, const std::vector<quotesim::PoolPick>& picks, const std::string& key) {
    const auto path = testsupport::MakeTempDir("pool") / "model.db";
    testsupport::WriteBytes(path, quotesim::BuildPoolDatabase(kind, picks, key));
    return path.string();
}

quotesim::PoolPick Pick(const char* code, int date, int time, double zf, double a, double b, double c,
                        int type = 0) {
    quotesim::PoolPick p;
    p.obCode = code;
    p.date = date;
    p.time = time;
    p.zf = zf;
    p.a = a;
    p.b = b;
    p.c = c;
    p.type = type;
    return p;
}

class PoolDbTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::InstallConfigKeys(); }
};

TEST_F(PoolDbTest, EveryModelGivesItsColumns) {
    // Stocks outside the stock table keep the file's numbers.
    {
        CHotPoolArray hot;
        ASSERT_TRUE(ReadPoolDb(
            WritePoolDb(0, {Pick("B600000", 20130325, 930, 1.5, 2.5, 3.5, 87.6)}, PoolKey(0)).c_str(), hot));
        ASSERT_EQ(hot.size(), 1u);
        EXPECT_EQ(hot[0].id, 600000);
        EXPECT_STREQ(hot[0].code, "600000");
        EXPECT_STREQ(hot[0].market, "B");
        EXPECT_STREQ(hot[0].name, "") << "not in the stock table";
        EXPECT_STREQ(hot[0].date, "2013-03-25");
        EXPECT_STREQ(hot[0].time, "09:30");
        EXPECT_DOUBLE_EQ(hot[0].zf, 1.5);
        EXPECT_DOUBLE_EQ(hot[0].hsl, 2.5);
        EXPECT_DOUBLE_EQ(hot[0].zhenf, 3.5);
        EXPECT_DOUBLE_EQ(hot[0].std, 87.6);
    }
    {
        CFinPoolArray fund;
        ASSERT_TRUE(ReadPoolDb(
            WritePoolDb(1, {Pick("A000001", 20240105, 1455, -2, 12.5, 0.25, 3)}, PoolKey(1)).c_str(), fund));
        ASSERT_EQ(fund.size(), 1u);
        EXPECT_EQ(fund[0].id, 1000001);
        EXPECT_STREQ(fund[0].market, "A");
        EXPECT_STREQ(fund[0].time, "14:55");
        EXPECT_DOUBLE_EQ(fund[0].jlr, 12.5);
        EXPECT_DOUBLE_EQ(fund[0].jlrb, 0.25);
        EXPECT_DOUBLE_EQ(fund[0].dlnl, 3);
    }
    {
        CKLinePoolArray kline;
        ASSERT_TRUE(ReadPoolDb(WritePoolDb(2,
                                           {Pick("B600001", 20240105, 1000, 0, 9.5, 11.25, 0, 399),
                                            Pick("B600002", 20240105, 1000, 0, 1, 2, 0, 313)},
                                           PoolKey(2))
                                   .c_str(),
                               kline));
        ASSERT_EQ(kline.size(), 2u);
        EXPECT_STREQ(kline[0].type, "多头共振");
        EXPECT_STREQ(kline[1].type, "未知类型");
        EXPECT_DOUBLE_EQ(kline[0].zcw, 9.5);
        EXPECT_DOUBLE_EQ(kline[0].ylw, 11.25);
    }
    {
        COrgPoolArray org;
        ASSERT_TRUE(ReadPoolDb(
            WritePoolDb(3, {Pick("B600003", 20240105, 1000, 0, 4.0, 7.5, 0.125)}, PoolKey(3)).c_str(), org));
        ASSERT_EQ(org.size(), 1u);
        EXPECT_DOUBLE_EQ(org[0].zhpj, 4.0);
        EXPECT_DOUBLE_EQ(org[0].gzd, 7.5);
        EXPECT_DOUBLE_EQ(org[0].eps, 0.125);
    }
}

TEST_F(PoolDbTest, FilesThatCannotBeReadKeepOrCutTheList) {
    CHotPoolArray held(2);
    std::strcpy(held[0].code, "kept");
    // No file: nothing made at the path, the list stays, success.
    const auto missing = testsupport::MakeTempDir("pool") / "none.db";
    EXPECT_TRUE(ReadPoolDb(missing.string().c_str(), held));
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file is not made";
    EXPECT_EQ(held.size(), 2u);
    // Written under another key: cannot be opened, the list stays, success.
    EXPECT_TRUE(ReadPoolDb(
        WritePoolDb(0, {Pick("B600000", 20240105, 930, 1, 1, 1, 1)}, "some-other-key").c_str(), held));
    EXPECT_EQ(held.size(), 2u);
    // Opened, but the model's table is not there: the query fails, the list stays, failure.
    CFinPoolArray fund(1);
    EXPECT_FALSE(
        ReadPoolDb(WritePoolDb(0, {Pick("B600000", 20240105, 930, 1, 1, 1, 1)}, PoolKey(1)).c_str(), fund));
    EXPECT_EQ(fund.size(), 1u);
    EXPECT_STREQ(held[0].code, "kept");
}

TEST(PoolDatesTest, ShiftingSkipsWeekendsAndRefusesBadInput) {
    const struct {
        int date, days, expected;
    } cases[] = {
        {20240108, 0, 20240108},  // the date itself
        {20240108, 1, 20240105},  // Monday by 1: the Friday before
        {20240108, 2, 20240105},  // Monday by 2: Saturday, moved on to Friday
        {20240110, 2, 20240108},  // Wednesday by 2: Monday
        {20240301, 1, 20240229},  // across a leap month
        {20240102, 3, 20231229},  // across the year, off the weekend
        {20240108, -1, 0},       {18991231, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftDateSkipWeekend(c.date, c.days), c.expected) << c.date << " " << c.days;
}

TEST(PoolDatesTest, IdsAndPatternNames) {
    EXPECT_EQ(MakePoolStockId("B", "600000"), 600000);
    EXPECT_EQ(MakePoolStockId("A", "000001"), 1000001);
    EXPECT_EQ(MakePoolStockId("-", "-"), 1000000) << "a missing code";
    const struct {
        const char* code;
        const char* name;
    } names[] = {{"300", "普通共振"}, {"301", "经典锤头"}, {"306", "十字星"}, {"312", "乌云盖顶"},
                 {"399", "多头共振"}, {"313", "未知类型"}, {"", "未知类型"}};
    for (const auto& n : names) {
        char out[64];
        GetPatternName(n.code, out, sizeof out);
        EXPECT_STREQ(out, n.name) << n.code;
    }
}

TEST(PoolCompositeTest, AStockInSeveralListsCountsEachAndKeepsTheEarliestDate) {
    auto hot = [](int id, const char* date) {
        HOTSTOCKPOOLDATA r{};
        r.id = id;
        std::snprintf(r.code, sizeof r.code, "%06d", id % 1000000);
        std::strcpy(r.date, date);
        return r;
    };
    KLineSTOCKPOOLDATA k{};
    k.id = 600001;
    std::strcpy(k.date, "2024-01-03");
    CSynPoolArray list;
    pickpool::MergePoolsIntoComposite(list, {hot(600001, "2024-01-05"), hot(600002, "2024-01-05")}, {}, {k});
    pickpool::MergePoolsIntoComposite(list, {hot(600001, "2024-01-04")}, {}, {});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 600001);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_STREQ(list[0].date, "2024-01-03") << "the earliest of the three";
    EXPECT_EQ(list[1].count, 1);
}

}  // namespace

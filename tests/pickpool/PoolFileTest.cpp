// The pool file: what a whole file gives, which files are refused (and that a refused file
// leaves the cache as it was), the first record of a stock winning, the float fields' truncation,
// and the rows built from the stock table and the file.
#include "PoolFixture.h"

#include "src/pickpool/PoolStockFile.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace pooltest;

class PoolFileTest : public PoolFixture {};

TEST_F(PoolFileTest, WholeFilesAreTakenOthersRefusedWithoutChangingTheCache) {
    const std::string good =
        PoolFileBytes(20140310, 150000, {Record(kBank, 20140310), Record(kSteel, 20140307)});
    struct Case {
        const char* what;
        std::string bytes;
        PoolStockFile::LoadResult result;
        size_t records;  // after the load (a refused file keeps the two of `good`)
    } cases[] = {
        {"header and two records", good, PoolStockFile::LoadResult::Loaded, 2},
        {"header only", PoolFileBytes(20140311, 90000, {}), PoolStockFile::LoadResult::Loaded, 0},
        {"shorter than the header", good.substr(0, 7), PoolStockFile::LoadResult::Refused, 2},
        {"empty", "", PoolStockFile::LoadResult::Refused, 2},
        {"last record cut", good.substr(0, good.size() - 1), PoolStockFile::LoadResult::Refused, 2},
        {"a piece after the records", good + "xyz", PoolStockFile::LoadResult::Refused, 2},
        {"longer than any pool", std::string(pickpool::kMaxPoolFileBytes + 64, '\0'),
         PoolStockFile::LoadResult::Refused, 2},
    };
    for (const Case& c : cases) {
        PoolStockFile& file = PoolStockFile::Instance();
        file.Clear();
        WritePoolFile(good);
        file.Reload();
        WritePoolFile(c.bytes);
        file.Reload();
        const auto* records = file.GetRecords();
        ASSERT_NE(records, nullptr) << c.what;
        EXPECT_EQ(records->size(), c.records) << c.what;
        EXPECT_EQ(PoolStockFile().Parse(c.bytes), c.result) << c.what;
    }
}

TEST_F(PoolFileTest, HeaderAndLookups) {
    PoolStockFile& file = PoolStockFile::Instance();
    // No file: nothing loaded, every getter null.
    EXPECT_EQ(file.GetHeader(), nullptr);
    EXPECT_EQ(file.GetRecords(), nullptr);
    EXPECT_EQ(file.FindRecord(kBank), nullptr);

    WritePoolFile(
        PoolFileBytes(20140310, 150500, {Record(kBank, 20140310, 93500), Record(kBank, 20140301, 100000)}));
    // The first getter loads; the first record of a stock wins.
    const int32_t* header = file.GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[0], 20140310);
    EXPECT_EQ(header[1], 150500);
    ASSERT_NE(file.FindRecord(kBank), nullptr);
    EXPECT_EQ(file.FindRecord(kBank)->selectDate, 20140310);
    EXPECT_EQ(file.FindRecord(kSteel), nullptr);

    // Loaded stays loaded until a reload: a file removed meanwhile is not seen.
    RemovePoolFile();
    EXPECT_NE(file.GetRecords(), nullptr);
    file.Reload();
    EXPECT_EQ(file.GetRecords(), nullptr);
}

TEST_F(PoolFileTest, FloatsAreTruncatedTowardZeroAndUnrepresentableOnesGiveZero) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {{1.9f, 1},
                 {-1.9f, -1},
                 {2.0f, 2},
                 {0.99f, 0},
                 {20140306.0f, 20140306},
                 {3e9f, 0},
                 {-3e9f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) EXPECT_EQ(pickpool::TruncateToInt(c.in), c.out) << c.in;
}

TEST_F(PoolFileTest, RowsTakeTheStockTableAndTheFile) {
    WritePoolFile(PoolFileBytes(20140310, 150000, {Record(kBank, 20140310, 93500, 1.9f)}));
    std::vector<PoolRow> rows;
    BuildPoolRow(rows, g_MyGetStock(kBank));
    BuildPoolRow(rows, g_MyGetStock(kSteel));  // no record: the file's fields stay 0
    BuildPoolRow(rows, nullptr);
    ASSERT_EQ(rows.size(), 2u);
    const PoolRow& bank = rows[0];
    EXPECT_EQ(bank.position, 0);
    EXPECT_EQ(bank.stockId, kBank);
    EXPECT_STREQ(bank.name, "招商银行");
    EXPECT_STREQ(bank.industry, "银行");
    EXPECT_EQ(bank.selectDate, 20140310);
    EXPECT_EQ(bank.selectTime, 93500);
    EXPECT_EQ(bank.daysLong, 3);
    EXPECT_EQ(bank.longShort, 1);  // 1.9 truncated
    EXPECT_EQ(bank.hotDate, 20140306);
    EXPECT_EQ(bank.orgCount, 2);
    EXPECT_EQ(bank.orgDate, 20140304);
    EXPECT_FLOAT_EQ(bank.profit, 1.25f);
    EXPECT_FLOAT_EQ(bank.stage, 4.0f);
    const PoolRow& steel = rows[1];
    EXPECT_EQ(steel.position, 1);
    EXPECT_STREQ(steel.industry, "钢铁");
    EXPECT_EQ(steel.selectDate, 0);
    EXPECT_EQ(steel.longShort, 0);

    // A stock whose industry block is unknown has no industry name.
    g_MyGetStock(kSteel)->m_lIndustryID = 9393999;
    EXPECT_EQ(std::string(GetIndustryName(g_MyGetStock(kSteel)).GetString()), "");
    EXPECT_EQ(std::string(GetIndustryName(nullptr).GetString()), "");
}

TEST_F(PoolFileTest, LongNamesAreCutOnACharacterBoundary) {
    AddStock(600100, "一二三四五六七八九十", STOCK_SH_A)->m_lIndustryID = -1;
    std::vector<PoolRow> rows;
    BuildPoolRow(rows, g_MyGetStock(600100));
    ASSERT_EQ(rows.size(), 1u);
    // 19 bytes fit: nine whole characters, never half of the tenth.
    EXPECT_EQ(std::string(rows[0].name), "一二三四五六七八九");
}

}  // namespace

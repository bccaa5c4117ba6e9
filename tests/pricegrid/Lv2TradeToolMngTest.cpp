// The level-2 trade-status prefixes: SecPrefix.dat records into stock ids, lookups, the decoded
// texts (by kind of stock for X and W) and the files that load nothing or fail.
#include "GridFixture.h"

#include "src/pricegrid/Lv2TradeToolMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tests/support/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace gridtest {
namespace {

namespace fs = std::filesystem;

// One 11-byte record: the code field (cut or zero-padded to 7 bytes) and the four code bytes.
std::string Record(const std::string& code, const char codes[5]) {
    std::string r = code.substr(0, 7);
    r.resize(7, '\0');
    r.append(codes, 4);
    return r;
}

class Lv2TradeToolMngTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveStocks();
        folder = testsupport::MakeTempDir("prefix");
    }
    void TearDown() override { g_MyRemoveStocks(); }
    std::string Write(const std::string& bytes, const char* name = "SecPrefix.dat") {
        const fs::path path = folder / name;
        testsupport::WriteBytes(path, bytes);
        return path.string();
    }
    std::string Text(LONG id) {
        char text[256] = "";
        if (!mng.AppendLv2StatText(id, text, sizeof text)) return "<none>";
        return text;
    }

    fs::path folder;
    Clv2TradeToolMng mng;
};

TEST_F(Lv2TradeToolMngTest, RecordsGiveStockIdsByLetterAndDigits) {
    const std::string file = Record("B000001", "....") + Record("A600000", "....") + Record("", "....") +
                             Record("A60a000", "....") + Record("S000002", "....") + std::string(10, 'x');
    ASSERT_EQ(mng.LoadSecPrefix(Write(file).c_str()), TRUE);
    EXPECT_EQ(mng.Count(), 5) << "a 10-byte tail is no record";
    const struct {
        LONG id;
        int has;
    } cases[] = {
        {600000, 1},                 // A: Shanghai, the code itself
        {1000001, 1},                // any other letter: Shenzhen
        {1000002, 1}, {1000000, 1},  // an empty code field
        {60, 1},                     // a non-digit ends the code
        {1, 0},       {600001, 0},  {2000001, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mng.HasLv2Stat(c.id), c.has) << c.id;

    ASSERT_EQ(mng.LoadSecPrefix(Write(Record("A600000", "....") + "0123456789").c_str()), TRUE);
    EXPECT_EQ(mng.Count(), 1) << "a 21-byte file holds one record";
}

TEST_F(Lv2TradeToolMngTest, FilesThatLoadNothing) {
    ASSERT_EQ(mng.LoadSecPrefix(Write(Record("A600000", "....")).c_str()), TRUE);
    EXPECT_EQ(mng.LoadSecPrefix(Write("").c_str()), TRUE) << "an empty file loads";
    EXPECT_EQ(mng.Count(), 0);

    ASSERT_EQ(mng.LoadSecPrefix(Write(Record("A600000", "....")).c_str()), TRUE);
    EXPECT_EQ(mng.LoadSecPrefix((folder / "missing.dat").string().c_str()), FALSE);
    EXPECT_EQ(mng.Count(), 0) << "a missing file empties the table";

    // A file that exists but cannot be read as one is a failure, not an empty success.
    fs::create_directories(folder / "unreadable.dat");
    EXPECT_EQ(mng.LoadSecPrefix((folder / "unreadable.dat").string().c_str()), FALSE);
    EXPECT_EQ(mng.Count(), 0);
    EXPECT_EQ(mng.LoadSecPrefix(nullptr), FALSE);
}

TEST_F(Lv2TradeToolMngTest, EveryCodeDecodes) {
    AddStock(600001, 0x2);  // neither warrant nor bond
    AddStock(600002, STOCK_SH_WARRANT);
    AddStock(600003, STOCK_SH_BOND);
    const struct {
        const char* codes;
        LONG id;
        const char* text;
    } cases[] = {
        {".AXE", 600001, "正常交易 既可融资也可融券 除权除息 ETF基金 "},
        {"YC.C", 600001, "整天停牌 仅可融资 通常状态 封闭式基金 "},
        {"HSNO", 600001, "暂停交易 仅可融券 新股上市首日 开放式基金 "},
        {"-.MF", 600001, "恢复上市首日 非交易型基金 "},  // unknown suspension and margin codes add nothing
        {"..IL", 600001, "正常交易 当前证券处于发行期间 上市开放式基金 "},
        {"..J.", 600001, "正常交易 公司再融资 其他 "},
        {"..V?", 600001, "正常交易 当日可网络投票 "},
        {"..X.", 600002, "正常交易 行权价格、比例调整起始生效日 其他 "},
        {"..W.", 600002, "正常交易 当日可行权 其他 "},
        {"..X.", 600003, "正常交易 可转债派息除息日 其他 "},
        {"..W.", 600003, "正常交易 当日可回售或赎回 其他 "},
        {"..W.", 600001, "正常交易 当日可申报预受要约 其他 "},
        {"..X.", 600009, "正常交易 除权除息 其他 "},  // not in the stock table: other
    };
    for (const auto& c : cases) {
        char code[16];
        std::snprintf(code, sizeof code, "A%06ld", static_cast<long>(c.id));
        ASSERT_EQ(mng.LoadSecPrefix(Write(Record(code, c.codes)).c_str()), TRUE);
        EXPECT_EQ(Text(c.id), c.text) << c.codes << " " << c.id;
    }
    EXPECT_EQ(Text(600008), "<none>");
    char text[16] = "abc";
    EXPECT_EQ(mng.AppendLv2StatText(600008, text, sizeof text), 0);
    EXPECT_STREQ(text, "abc") << "no record leaves the text";
}

TEST_F(Lv2TradeToolMngTest, TextIsAppendedAndCutOnACharacterBoundary) {
    ASSERT_EQ(mng.LoadSecPrefix(Write(Record("A600000", ".AXE")).c_str()), TRUE);
    char text[12] = "名 ";  // 3 bytes used; room for 8 more and the terminator
    EXPECT_EQ(mng.AppendLv2StatText(600000, text, sizeof text), 1);
    EXPECT_STREQ(text, "名 正常交易");
    char small[3] = "ab";  // full: nothing fits
    EXPECT_EQ(mng.AppendLv2StatText(600000, small, sizeof small), 1);
    EXPECT_STREQ(small, "ab");
}

TEST_F(Lv2TradeToolMngTest, LookupsFindEveryRecordOfAnUnorderedFile) {
    std::string file;
    for (int i = 0; i < 200; ++i) {
        const int code = (i * 7919) % 1000;
        file += Record((i % 2 ? "B" : "A") + std::to_string(100000 + code), "....");
    }
    ASSERT_EQ(mng.LoadSecPrefix(Write(file).c_str()), TRUE);
    for (int i = 0; i < 200; ++i) {
        const int code = (i * 7919) % 1000;
        const LONG id = (i % 2 ? 1000000 : 0) + 100000 + code;
        EXPECT_EQ(mng.HasLv2Stat(id), 1) << id;
        EXPECT_EQ(mng.HasLv2Stat(id + 1000), 0) << id;
    }
}

TEST_F(Lv2TradeToolMngTest, ACompletedDownloadReloadsTheFile) {
    const std::string path = Write(Record("A600000", "...."));
    const struct {
        LPARAM result;
        int count;
    } cases[] = {{-1, 0}, {2, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        mng.LoadSecPrefix(Write("", "empty.dat").c_str());
        mng.DownLoadFileMessageComplete(reinterpret_cast<WPARAM>(path.c_str()), c.result);
        EXPECT_EQ(mng.Count(), c.count) << c.result;
    }
    mng.DownLoadFileMessageComplete(0, 1);
    EXPECT_EQ(mng.Count(), 1) << "no path changes nothing";
}

}  // namespace
}  // namespace gridtest

/*
 * Checks CStock on its own, without the stock table. NewStock sets market, code and name before
 * calling Init, and the tests then read what was derived from them: the type bits, the code texts,
 * the yes/no classifications and the pinyin initials. The initials also depend on global word
 * lists, which PinyinTest loads from files before a stock is built and removes afterwards. Several
 * classifications exist in two forms that give different answers for the same stock, and the tests
 * pin both.
 */
#include "StockTestUtil.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/WordLists.h"

#include <memory>

namespace {

using stocktest::NewStock;

// Since the stock never enters the table, the unique_ptr is its sole owner and frees it at the end
// of the test or expression.
std::unique_ptr<CStock> StockTestMake(signed char market, LONG code, const char* name = "") {
    return std::unique_ptr<CStock>(NewStock(market, code, name));
}

// Market and code choose the group, and a name prefix can add one more bit. For example, market 0
// with code 600001 gives STOCK_SH_A, and a name starting with ST adds STOCK_SH_ST. The prefix
// counts only at the very start, so *ST adds nothing.
TEST(StockTypeTest, Stock2GroupByMarketCodeAndName) {
    struct Case {
        signed char market;
        LONG code;
        const char* name;
        DWORD type;
    };
    const Case cases[] = {
        {0, 1, "上证指数", STOCK_SH_INDEX},
        {0, 999, "", STOCK_SH_INDEX},
        {0, 600000, "浦发银行", STOCK_SH_A},
        {0, 900901, "云赛B股", STOCK_SH_B},
        {0, 929999, "", STOCK_SH_B},
        {0, 510050, "50ETF", STOCK_SH_FUND},
        {0, 100001, "", STOCK_SH_BOND},  // GetType calls this a convertible bond
        {0, 9000, "", STOCK_SH_BOND},
        {0, 700001, "", STOCK_SH_BOND},
        {0, 930001, "", STOCK_SH_BOND},
        {0, 580001, "", STOCK_SH_WARRANT},
        {0, 400001, "", STOCK_4XXXXX},
        {0, 600001, "ST某某", STOCK_SH_A | STOCK_SH_ST},
        {0, 600002, "*ST某某", STOCK_SH_A},
        {0, 600003, "PT某某", STOCK_SH_A | STOCK_SH_PT},
        {0, 600004, "N某某", STOCK_SH_A | STOCK_SH_NEW},
        {0, 600005, "ST", STOCK_SH_A},  // two bytes: no name bit
        {1, 399001, "深证成指", STOCK_SZ_INDEX},
        {1, 1, "平安银行", STOCK_SZ_A},
        {1, 2001, "", STOCK_SZ_A | STOCK_SZ_002},
        {1, 300001, "", STOCK_SZ_A | STOCK_CHINEXT},
        {1, 30001, "", STOCK_SZ_WARRANT},
        {1, 400001, "", STOCK_4XXXXX},
        {1, 200001, "", STOCK_SZ_B},
        {1, 150001, "", STOCK_SZ_FUND},
        {1, 184001, "", STOCK_SZ_FUND},
        {1, 100001, "", STOCK_SZ_BOND},
        {1, 130001, "", STOCK_SZ_BOND},
        {1, 360001, "", STOCK_SZ_BOND},
        {1, 110001, "", STOCK_SZ_CONVERTIBLE},
        {1, 120001, "", STOCK_SZ_CONVERTIBLE},
        {1, 2, "ST万科", STOCK_SZ_A | STOCK_SZ_ST},
        {1, 3, "N万科", STOCK_SZ_A | STOCK_SZ_NEW},
        {1, 4, "PT万科", STOCK_SZ_A | STOCK_SZ_PT},
        {2, 5, "汇丰控股", STOCK_HK},
        {3, 12, "黄金", STOCK_MARKET3 | STOCK_4XXXXX | STOCK_GJS},
        {4, 395001, "", STOCK_GJS},
        {4, 395010, "", 0},
        {9, 393001, "", STOCK_INDUSTRY_INDEX},
        {9, 391500, "", STOCK_REGION_INDEX},
        {9, 392001, "", STOCK_CONCEPT_INDEX},
        {9, 395000, "", STOCK_OTHER_SECTOR_INDEX},
        {9, 390001, "", 0},
        {20, 1, "", 0},
    };
    for (const Case& c : cases) {
        auto stock = StockTestMake(c.market, c.code, c.name);
        // Compares the whole type word, so an extra bit fails just like a missing one. The market
        // is printed as int because a signed char would be streamed as a character.
        EXPECT_EQ(stock->m_dwType, c.type) << int(c.market) << ":" << c.code << " " << c.name;
    }
}

// The first character is the market and the other six are the code. The answers are not
// interchangeable with m_dwType: 1110001 is STOCK_SZ_BOND here but STOCK_SZ_CONVERTIBLE above, and
// 1300001 gives STOCK_CHINEXT without STOCK_SZ_A.
TEST(StockTypeTest, GetTypeOfSevenCharacterCodes) {
    struct Case {
        const char* text;
        int type;
    };
    const Case cases[] = {
        {"0000001", STOCK_SH_INDEX},
        {"0600000", STOCK_SH_A},
        {"0900901", STOCK_SH_B},
        {"0510050", STOCK_SH_FUND},
        {"0000500", STOCK_SH_BOND},
        {"0120001", STOCK_SH_BOND},
        {"0100001", STOCK_SH_CONVERTIBLE},
        {"0201001", STOCK_SH_REPO},
        {"0400001", 0},
        {"1399001", STOCK_SZ_INDEX},
        {"1000001", STOCK_SZ_A},
        {"1200001", STOCK_SZ_B},
        {"1180001", STOCK_SZ_FUND},
        {"1150001", 0},
        {"1110001", STOCK_SZ_BOND},
        {"1120001", STOCK_SZ_CONVERTIBLE},
        {"1300001", STOCK_CHINEXT},
        {"2000005", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CStock::GetType(c.text), c.type) << c.text;
    EXPECT_EQ(CStock::GetType(nullptr), 0);
}

TEST(StockCodeTest, CodeTexts) {
    // GetCode pads a market 2 code to four digits, while GetSHSZCode below pads the same code to
    // six, giving HK000005.
    EXPECT_EQ(StockTestMake(2, 5)->GetCode(), CString("HK0005"));
    EXPECT_EQ(StockTestMake(0, 600000)->GetCode(), CString("600000"));
    EXPECT_EQ(StockTestMake(1, 1)->GetCode(), CString("000001"));
    auto contract = StockTestMake(3, 17, "黄金");
    // For this market 3 stock the text set here replaces the number in GetCode, but GetString
    // still formats m_lCode, 17, as six digits.
    contract->set_code("AU9999");
    EXPECT_EQ(contract->GetCode(), CString("AU9999"));
    EXPECT_EQ(contract->get_code(), CString("AU9999"));
    EXPECT_EQ(contract->GetString(), CString("000017"));

    struct Case {
        signed char market;
        LONG code;
        const char* text;
    };
    // In market 9 the prefix depends on the code as well: 393001 gets HY, 391001 DQ, 392001 GN,
    // and 395000 none.
    const Case prefixed[] = {
        {1, 1, "SZ000001"},      {0, 600000, "SH600000"}, {2, 5, "HK000005"},    {9, 393001, "HY393001"},
        {9, 391001, "DQ391001"}, {9, 392001, "GN392001"}, {9, 395000, "395000"}, {4, 395001, "TG395001"},
        {4, 395010, "395010"},   {3, 7, "000007"},
    };
    for (const Case& c : prefixed)
        EXPECT_EQ(StockTestMake(c.market, c.code)->GetSHSZCode(), CString(c.text)) << c.text;

    EXPECT_EQ(CStock::SHSZCode2ID("SZ000001"), 1000001);
    EXPECT_EQ(CStock::SHSZCode2ID("SH600000"), 600000);
    // The conversion does not reverse GetSHSZCode for market 2: the stock's id is 2000005, but its
    // text comes back as 5.
    EXPECT_EQ(CStock::SHSZCode2ID("HK000005"), 5);            // only ?Z prefixes name a market
    // The ten characters kept are SZ00000112, so the number is 112 and the Z adds 1000000.
    EXPECT_EQ(CStock::SHSZCode2ID("SZ0000011234"), 1000112);  // only the first 10 characters
    EXPECT_EQ(CStock::SHSZCode2ID("S"), 0);
    EXPECT_EQ(CStock::SHSZCode2ID(nullptr), 0);

    EXPECT_EQ(StockTestMake(4, 395001)->GetGJSViewCode(), CString("TJAGOO"));
    EXPECT_EQ(StockTestMake(4, 395006)->GetGJSViewCode(), CString("TJAlOO"));
    EXPECT_EQ(StockTestMake(4, 395007)->GetGJSViewCode(), CString(""));
    EXPECT_EQ(StockTestMake(0, 395001)->GetGJSViewCode(), CString(""));
}

TEST(StockCodeTest, NamesOfTwentyTwoBytesHaveNoTerminator) {
    auto stock = StockTestMake(0, 600000, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(stock->GetName(), CString("ABCDEFGHIJKLMNOPQRSTUV"));
    stock->SetName("短名");
    EXPECT_EQ(stock->GetName(), CString("短名"));
    // Byte 21 held the V of the longer name. It must be cleared, or GetName, which has no
    // terminator to rely on in a full field, could pick up old bytes.
    EXPECT_EQ(stock->m_szName[21], 0);
}

TEST(StockClassTest, MemberAndStaticForms) {
    // The flags stand in the order of the checks in the loop below. Market 0 with code 9000, for
    // instance, sets zq and hand and nothing else.
    struct Case {
        signed char market;
        LONG code;
        BOOL index, shb, fund, zq, qz, hand, price3;
    };
    // Member forms, read from the classified stock.
    const Case members[] = {
        {0, 999, 1, 0, 0, 0, 0, 1, 0},    {0, 1000, 0, 0, 0, 0, 0, 0, 0},   {0, 9000, 0, 0, 0, 1, 0, 1, 0},
        {0, 600000, 0, 0, 0, 0, 0, 0, 0}, {0, 900901, 0, 1, 0, 0, 0, 0, 1}, {0, 900000, 0, 0, 0, 0, 0, 0, 1},
        {0, 510050, 0, 0, 1, 0, 0, 0, 1}, {0, 580001, 0, 0, 0, 0, 1, 1, 1}, {0, 100001, 0, 0, 0, 1, 0, 1, 0},
        {1, 399106, 1, 0, 0, 0, 0, 1, 0}, {1, 160001, 0, 0, 1, 0, 0, 0, 1}, {1, 30001, 0, 0, 0, 0, 1, 0, 1},
        {1, 360001, 0, 0, 0, 1, 0, 0, 0}, {2, 5, 0, 0, 0, 0, 0, 1, 0},      {9, 393001, 1, 0, 0, 0, 0, 1, 0},
        {9, 395000, 0, 0, 0, 0, 0, 0, 0}, {20, 1, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : members) {
        auto s = StockTestMake(c.market, c.code);
        SCOPED_TRACE(testing::Message() << int(c.market) << ":" << c.code);
        // The results are compared for equality, so a member must return exactly 1 for yes;
        // returning a masked type bit would fail.
        EXPECT_EQ(s->IsIndex(), c.index);
        EXPECT_EQ(s->IsSHB(), c.shb);
        EXPECT_EQ(s->IsFund(), c.fund);
        EXPECT_EQ(s->IsZQ(), c.zq);
        EXPECT_EQ(s->IsQZ(), c.qz);
        EXPECT_EQ(s->IsHandUnit(), c.hand);
        EXPECT_EQ(s->IsPrice3Decimal(), c.price3);
    }
}

TEST(StockClassTest, StaticFormsTakeAStockId) {
    // Where the two forms differ, both are kept as they are.
    EXPECT_TRUE(CStock::IsSHB(900000));
    EXPECT_FALSE(CStock::IsSHB(800000));
    EXPECT_TRUE(CStock::IsFund(500123));
    EXPECT_TRUE(CStock::IsFund(550001));
    EXPECT_TRUE(CStock::IsFund(1170001));
    // The member form says yes for the same stock, market 0 with code 510050.
    EXPECT_FALSE(CStock::IsFund(510050));
    EXPECT_TRUE(CStock::IsZQ(9000));
    EXPECT_FALSE(CStock::IsZQ(8999));
    EXPECT_TRUE(CStock::IsZQ(201000));
    EXPECT_TRUE(CStock::IsZQ(1120001));
    EXPECT_TRUE(CStock::IsZQ(1360001));
    EXPECT_FALSE(CStock::IsZQ(1140001));
    EXPECT_TRUE(CStock::IsQZ(580001));
    EXPECT_TRUE(CStock::IsQZ(1031234));
    EXPECT_FALSE(CStock::IsQZ(1040000));
    EXPECT_TRUE(CStock::IsHandUnit(1));
    EXPECT_TRUE(CStock::IsHandUnit(580001));
    EXPECT_TRUE(CStock::IsHandUnit(1399001));
    // Another difference: the member form answers 0 for market 1 with code 360001.
    EXPECT_TRUE(CStock::IsHandUnit(1360001));
    EXPECT_TRUE(CStock::IsHandUnit(2000005));
    EXPECT_FALSE(CStock::IsHandUnit(600000));
    EXPECT_FALSE(CStock::IsHandUnit(1030001));
    EXPECT_TRUE(CStock::IsPrice3Decimal(900901));
    EXPECT_TRUE(CStock::IsPrice3Decimal(589999));
    EXPECT_FALSE(CStock::IsPrice3Decimal(600000));
    EXPECT_TRUE(CStock::IsPrice3Decimal(1030001));
    EXPECT_TRUE(CStock::IsPrice3Decimal(1160001));
    EXPECT_FALSE(CStock::IsPrice3Decimal(1150001));
}

// Pinyin initials with word lists written as the base-data files are.
class PinyinTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyCreateDir("data\\base\\");
        // Each line holds the reading initials followed by the character they belong to. The line
        // with a letter but no character must do no harm.
        stocktest::WriteFile(g_MyGetFilePath(FILE_PPWORD), "CZ重\r\nHX行\r\nZC长\r\nA\r\n");
        stocktest::WriteFile(g_MyGetFilePath(FILE_CWORD), "X鑫\r\nY\r\n");
        g_MyLoadppword();
    }
    // The lists are global, so leaving them loaded would change the spellings of stocks built by
    // later tests.
    void TearDown() override { g_MyRemoveWords(); }

    // The spellings are stored in the stock when it is built, so the word lists must be in their
    // intended state before this call. They are copied out because the stock is freed on return.
    static std::vector<std::string> Spellings(const char* name) {
        auto stock = StockTestMake(0, 600000, name);
        std::vector<std::string> out;
        for (const CString& s : stock->m_arrPY) out.push_back(s.ToStdString());
        return out;
    }
};

TEST_F(PinyinTest, InitialsFromBlocksWordListsAndAscii) {
    using V = std::vector<std::string>;
    // The list line reads HX, yet X comes first: readings are used from the last letter to the
    // first.
    EXPECT_EQ(Spellings("浦发银行"), (V{"PFYX", "PFYH"}));  // 行 has two readings in the list
    EXPECT_EQ(Spellings("上证Ａ股"), V{"SZAG"});            // full-width letter
    EXPECT_EQ(Spellings("鑫科材料"), V{"XKCL"});            // 鑫 only in the single-word list
    EXPECT_EQ(Spellings("st中国"), V{"STZG"});
    EXPECT_EQ(Spellings("*ST50ETF"), V{"ST50ETF"});
    EXPECT_EQ(Spellings("\x81\x41"), V{}) << "a trail byte is never read as a letter";
}

TEST_F(PinyinTest, PolyphonicCharactersMultiplyTheSpellings) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Spellings("重庆"), (V{"ZQ", "CQ"}));
    // Each character multiplies the spellings so far: 行 gives X and H, then 长 appends C to both
    // and Z to both, making 2 * 2 = 4.
    EXPECT_EQ(Spellings("行长"), (V{"XC", "HC", "XZ", "HZ"}));
}

TEST_F(PinyinTest, ReloadedListsAreUsed) {
    g_MyRemoveWords();
    // A character without a reading yields no spelling at all, rather than one empty spelling.
    EXPECT_EQ(Spellings("鑫"), std::vector<std::string>{});
    EXPECT_EQ(Spellings("重"), std::vector<std::string>{"Z"});  // the level-1 block of 重 is Z
}

TEST_F(PinyinTest, SpellingsAreBounded) {
    // Gives one character 16 readings, A to P. Three of them would make 16 * 16 * 16 = 4096
    // spellings without a limit.
    stocktest::WriteFile(g_MyGetFilePath(FILE_PPWORD), "ABCDEFGHIJKLMNOP鑫\r\n");
    g_MyLoadppword();
    auto stock = StockTestMake(0, 600000, "鑫鑫鑫");
    EXPECT_LE(stock->m_arrPY.GetSize(), 256);
    // More than 16 shows that the limit still lets spellings grow past the first character.
    EXPECT_GT(stock->m_arrPY.GetSize(), 16);
}

}  // namespace

// The bytes of the selection's requests and the reading of their replies, and the rule files.

#include "src/condselect/CondStocksRequestDataDlg.h"
#include "src/condselect/SelRuleFile.h"

#include "tests/condselect/CondTestUtil.h"

#include "src/appstate/PacketCodec.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using condtest::Body;
using condtest::RealTimePage;

class CondWireTest : public condtest::CondFixture {};

TEST_F(CondWireTest, RealTimeRequestIsThirtyOneBytes) {
    const std::string body = condselect::RealTimeRequestBody();
    const unsigned char expected[31] = {255, 0, 14, 0, 1,  0, 3,  0, 4,  0, 2,  0, 5,  0, 6, 0,
                                        71,  0, 67, 0, 51, 0, 66, 0, 63, 0, 70, 0, 61, 0, 61};
    ASSERT_EQ(31u, body.size());
    EXPECT_EQ(0, std::memcmp(expected, body.data(), 31));
    const std::vector<char> minute = CCondStocksRequestDataDlg::MinuteRequestBody(1000002);
    const std::vector<char> expectedMinute = {0, 0x0F, 0x42, 0x42, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(expectedMinute, minute);
}

TEST_F(CondWireTest, RealTimePagesFillQuoteFieldsAndSignalAfterTheLastPage) {
    CStock* a = condtest::PutStock(600001);
    CStock* b = condtest::PutStock(1000002);
    CCondStocks engine;
    HANDLE event = engine.DataEvent();
    ResetEvent(event);
    // The unknown stock 600999 is skipped by its 56 bytes; the next row is still read.
    ASSERT_TRUE(engine.TakeRealTimePage(RealTimePage(3, 0, {{600999, 500}, {600001, 100}}).data(),
                                        RealTimePage(3, 0, {{600999, 500}, {600001, 100}}).size()));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
    // Fields 1, 3, 4, 2, 5, 6, 71, 67, 51, 66, 63, 70, 61 in order; the repeated 61 is dropped.
    EXPECT_FLOAT_EQ(100, a->m_fValue[1]);
    EXPECT_FLOAT_EQ(101, a->m_fValue[3]);
    EXPECT_FLOAT_EQ(103, a->m_fValue[2]);
    EXPECT_FLOAT_EQ(112, a->m_fValue[61]);
    // A page with 13 fields changes nothing and signals nothing.
    const std::string wrong = RealTimePage(3, 2, {{1000002, 300}}, 13);
    EXPECT_FALSE(engine.TakeRealTimePage(wrong.data(), wrong.size()));
    EXPECT_FLOAT_EQ(0, b->m_fValue[1]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
    // A page cut short is refused whole.
    const std::string last = RealTimePage(3, 2, {{1000002, 300}});
    EXPECT_FALSE(engine.TakeRealTimePage(last.data(), last.size() - 1));
    EXPECT_FLOAT_EQ(0, b->m_fValue[1]);
    ASSERT_TRUE(engine.TakeRealTimePage(last.data(), last.size()));
    EXPECT_FLOAT_EQ(300, b->m_fValue[1]);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
}

// A 2115 reply for stockId with n bars (short prices: hundredths).
std::string MinuteReply(LONG stockId, int n, bool shortPrices, uint8_t flag = 0) {
    Body b;
    b.I32(stockId).I32(20240119).U8(flag).I16(0).I16(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        b.I32(static_cast<int32_t>(2401190931LL + i));
        for (int p = 0; p < 4; ++p) {
            if (shortPrices)
                b.I16(static_cast<int16_t>(1234 + p));
            else
                b.F32(12.34f + static_cast<float>(p));
        }
        b.F32(1000.0f * (i + 1)).F32(10.0f * (i + 1));
    }
    return b.bytes;
}

TEST_F(CondWireTest, MinuteRepliesAreCheckedBeforeTheyAreRead) {
    condtest::PutStock(600001, STOCK_SH_A);
    condtest::PutStock(600002, 0);
    struct Case {
        LONG stock;
        std::string body;
        bool taken;
        size_t bars;
    };
    const Case cases[] = {
        {600001, MinuteReply(600001, 241, true), true, 241},  // a whole day
        {600001, MinuteReply(600001, 242, true), false, 0},   // more than a day
        {600001, MinuteReply(600001, 0, true), false, 0},
        {600001, MinuteReply(600001, 2, true, 1), false, 0},  // flagged: no data
        {600001, MinuteReply(600002, 2, true), false, 0},     // another stock
        {600002, MinuteReply(600002, 2, false), true, 2},     // 28-byte records
        {600002, MinuteReply(600002, 2, true), false, 0},     // 20-byte records where 28 are due
        {600001, MinuteReply(600001, 3, true).substr(0, 40), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.size());
        std::vector<CHisDay> bars;
        EXPECT_EQ(c.taken,
                  CCondStocksRequestDataDlg::ParseMinuteReply(c.body.data(), c.body.size(), c.stock, bars));
        if (!c.taken) continue;
        ASSERT_EQ(c.bars, bars.size());
        EXPECT_EQ(static_cast<LONG>(2401190931LL), bars[0].m_lDate);
        EXPECT_FLOAT_EQ(12.34f, bars[0].m_fOpen);
        // Hundredths for A shares, floats for the others.
        EXPECT_FLOAT_EQ(c.stock == 600001 ? 12.37f : 15.34f, bars[0].m_fClose);
        EXPECT_FLOAT_EQ(1000, bars[0].m_fAmount);
        EXPECT_FLOAT_EQ(10, bars[0].m_fVolume);
    }
}

TEST_F(CondWireTest, AMinuteFileHoldsExactlyTheLastReply) {
    CStock* stock = condtest::PutStock(600001, STOCK_SH_A);
    condtest::WriteBars(stock->GetMinuteFilePath(), std::vector<CHisDay>(5, condtest::DayBar(1, 1, 1, 1, 1)));
    CCondStocksRequestDataDlg dialog;
    dialog.m_lCurStockId = 600001;
    const std::string reply = MinuteReply(600001, 3, true);
    dialog.TakeMinuteReply(reply.data(), reply.size());
    const std::vector<CHisDay> bars = condtest::ReadBarsFile(stock->GetMinuteFilePath());
    ASSERT_EQ(3u, bars.size());
    EXPECT_FLOAT_EQ(12.35f, bars[2].m_fHigh);
    EXPECT_EQ(0u, bars[2].m_dwReserved);
    // A reply it cannot use leaves the file alone.
    const std::string tooLong = MinuteReply(600001, 242, true);
    dialog.m_lCurStockId = 600001;
    dialog.TakeMinuteReply(tooLong.data(), tooLong.size());
    EXPECT_EQ(3u, condtest::ReadBarsFile(stock->GetMinuteFilePath()).size());
}

TEST_F(CondWireTest, RuleFilesRoundTrip) {
    namespace fs = std::filesystem;
    fs::create_directories(testsupport::ProgramFolder() / "data" / "autostock");
    const std::vector<std::string> names = {"均线金叉", "KDJ买点", "放量"};
    ASSERT_TRUE(condselect::WriteRuleFile("三条", names, 2));
    const CString path = condselect::RuleFilePath("三条");
    const auto bytes = stockdb::detail::ReadFileBytes(path.GetString());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(773u, bytes->size());
    EXPECT_EQ(2, bytes->back());
    const auto rule = condselect::ReadRuleFile("三条");
    ASSERT_TRUE(rule);
    EXPECT_EQ(names, rule->names);
    EXPECT_EQ(2, rule->join.value_or(0));

    struct Case {
        std::string bytes;
        std::vector<std::string> names;
        int join;  // -1: none
    };
    std::string noNul = condselect::RuleFileBytes({"A"}, 1);
    std::memset(noNul.data() + 4, 'N', 256);
    std::string afterNul = condselect::RuleFileBytes({"AB"}, 3);
    afterNul[4 + 3] = 'Z';  // bytes after the first NUL do not count
    const Case cases[] = {
        {std::string("\x01\x00", 2), {}, -1},  // shorter than the count
        {condselect::RuleFileBytes({"A", "B"}, 1).substr(0, 4 + 256 + 10), {"A", "B"}, -1},  // cut in a name
        {condselect::RuleFileBytes({"A"}, 1).substr(0, 260), {"A"}, -1},                     // no join byte
        {noNul, {std::string(256, 'N')}, 1},
        {afterNul, {"AB"}, 3},
        {std::string("\xff\xff\xff\xff", 4), {}, -1},  // a negative count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const condselect::SelRule parsed = condselect::ParseRule(c.bytes);
        EXPECT_EQ(c.names, parsed.names);
        EXPECT_EQ(c.join, parsed.join ? static_cast<int>(*parsed.join) : -1);
    }
    // A name is a file title: no separators, no "..".
    for (const char* bad : {"..", "a\\b", "a/b", ""}) {
        EXPECT_TRUE(condselect::RuleFilePath(bad).IsEmpty()) << bad;
        EXPECT_FALSE(condselect::WriteRuleFile(bad, names, 1));
    }
}

}  // namespace

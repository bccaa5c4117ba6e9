// The level-1 board's data: request bodies, the ids of each mode, the 2003 reply and the
// precious-metals record as tables of replies, the industry name and the board kind.
#include "PanelsFixture.h"

#include "src/quotepanels/QuoteModule.h"
#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/PacketCodec.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quotepanels;
using paneltest::AddStock;

constexpr LONG kQuoteModuleTestShare = 600036;  // Shanghai A share
constexpr LONG kQuoteModuleTestIndex = 1;       // the Shanghai composite
constexpr LONG kQuoteModuleTestGold = 4395001;  // a market-4 contract

std::string Be32(int32_t v) {
    std::string s(4, '\0');
    g_MyInt2Buf(s.data(), &v, 4);
    return s;
}
std::string Be16(int16_t v) {
    std::string s(2, '\0');
    g_MyInt2Buf(s.data(), &v, 2);
    return s;
}
std::string BeFloat(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return Be32(static_cast<int32_t>(bits));
}

// A 2003 reply body: values i * 1.5 + base for n cells.
std::string FieldReply(LONG id, int n, float base) {
    std::string s = Be32(id) + Be16(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) s += BeFloat(base + 1.5f * static_cast<float>(i));
    return s;
}

// A precious-metals packet: 20-byte header, 24-byte head, the record.
std::string GjsPacket(const GjsQuoteRecord& rec, size_t cut = 0) {
    std::string p(20, '\0');
    p += std::string(24, '\0');
    p += GjsQuoteRecordBytes(rec);
    if (cut) p.resize(p.size() - cut);
    return p;
}

class QuoteModuleTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        share = AddStock(kQuoteModuleTestShare, "招商银行", STOCK_SH_A, 10.0f);
        AddStock(kQuoteModuleTestIndex, "上证指数", STOCK_SH_INDEX, 3000.0f);
        gold = AddStock(kQuoteModuleTestGold, "黄金9999", STOCK_GJS, 452.3f);
    }
    std::vector<short> Ids(const CQuoteModule& m) const {
        std::vector<short> ids;
        for (int i = 0; i < m.RequestCount(); ++i) ids.push_back(m.m_Fields[i].m_nFieldID);
        return ids;
    }
    CStock* share = nullptr;
    CStock* gold = nullptr;
};

TEST_F(QuoteModuleTest, RequestBodiesCarryTheCellIdsAndTheRankingGlobals) {
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestShare);
    ASSERT_EQ(m.RequestCount(), 52);
    char buf[200] = {};
    std::vector<short> ids = Ids(m);
    const int length = WriteFieldValueRequest(buf, kQuoteModuleTestShare, ids.data(), 52);
    EXPECT_EQ(length, 110);
    const std::string body(buf, static_cast<size_t>(length));
    EXPECT_EQ(body.substr(0, 6), Be32(kQuoteModuleTestShare) + Be16(52));
    EXPECT_EQ(body.substr(6, 6), Be16(26) + Be16(27) + Be16(24)) << "ask 5 first";
    EXPECT_EQ(body.substr(6 + 2 * 42, 6), Be16(-3) + Be16(-5) + Be16(-4)) << "cells 42 to 44";

    // 801: little-endian, 21 bytes, the quote table's sort field and direction inside.
    const std::string gjs = GjsQuoteRequestBody(4, 12, 1, kQuoteModuleTestGold);
    ASSERT_EQ(gjs.size(), 21u);
    const unsigned char expected[21] = {4, 0, 0x21, 3,    0,    0, 0, 0, 1, 0, 12,
                                        0, 1, 0xF9, 0x0F, 0x43, 0, 0, 0, 0, 0};
    EXPECT_EQ(gjs, std::string(reinterpret_cast<const char*>(expected), 21));
}

TEST_F(QuoteModuleTest, IndexModeAsksForItsRowsOfTheBoardMode) {
    const struct {
        int mode;
        std::vector<short> ids;
    } cases[] = {
        {0, {2, 62, 63, 67, 69, 1, 0, 3, 4, 5, 6, -3, -5, -4}},
        {2, {2, 62, 63, 67, 69, 1, 0, 3, 4, 5, 6}},
        {3, {-3, -5, -4}},
    };
    for (const auto& c : cases) {
        CQuoteModule m;
        m.m_nBoardMode = c.mode;
        m.SetStockID(kQuoteModuleTestIndex);
        EXPECT_EQ(m.m_bIndex, 1);
        EXPECT_EQ(Ids(m), c.ids) << "mode " << c.mode;
    }
    // The ids follow a mode change only at the next stock change.
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestIndex);
    m.m_nBoardMode = 3;
    EXPECT_EQ(m.RequestCount(), 14);
    m.SetStockID(kQuoteModuleTestShare);
    m.SetStockID(kQuoteModuleTestIndex);
    EXPECT_EQ(m.RequestCount(), 3);
}

TEST_F(QuoteModuleTest, FieldValueRepliesAsATable) {
    struct Case {
        const char* what;
        std::string body;
        bool taken;
    };
    const Case cases[] = {
        {"the module's stock and count", FieldReply(kQuoteModuleTestShare, 52, 1.0f), true},
        {"another stock", FieldReply(600000, 52, 1.0f), false},
        {"another count (the index's 14)", FieldReply(kQuoteModuleTestShare, 14, 1.0f), false},
        {"values cut short", FieldReply(kQuoteModuleTestShare, 52, 1.0f).substr(0, 100), false},
        {"head cut short", FieldReply(kQuoteModuleTestShare, 52, 1.0f).substr(0, 5), false},
        {"garbage count", Be32(kQuoteModuleTestShare) + Be16(-1) + std::string(40, 'x'), false},
    };
    for (const Case& c : cases) {
        CQuoteModule m;
        m.SetStockID(kQuoteModuleTestShare);
        m.m_Fields[20].m_fValue = 9.5f;
        EXPECT_EQ(m.ReadFieldValues(*share, c.body.data(), c.body.size()), c.taken) << c.what;
        EXPECT_EQ(m.m_Fields[20].m_fValue, c.taken ? 31.0f : 9.5f) << c.what;
    }
}

TEST_F(QuoteModuleTest, RepliesSaveThePreviousLevelsAndKeepMemberCountsOutOfTheTable) {
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestShare);
    share->m_fValue[0] = 10.0f;
    std::string first = FieldReply(kQuoteModuleTestShare, 52, 1.0f);
    ASSERT_TRUE(m.ReadFieldValues(*share, first.data(), first.size()));
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(m.m_fPrePrice[k], 0.0f) << "the first reply after a stock change saves zeros";
        EXPECT_EQ(m.m_fPreVolume[k], 0.0f);
    }
    EXPECT_EQ(share->m_fValue[26], 1.0f) << "cell 0 (ask 5 price) also goes to the stock table";
    EXPECT_EQ(share->m_fValue[2], 31.0f);
    EXPECT_EQ(m.m_Fields[42].m_fValue, 64.0f) << "the rising members' count is kept in its cell";
    EXPECT_EQ(m.m_Fields[40].m_fPreClose, 10.0f);

    std::string second = FieldReply(kQuoteModuleTestShare, 52, 100.0f);
    ASSERT_TRUE(m.ReadFieldValues(*share, second.data(), second.size()));
    EXPECT_EQ(m.m_fPrePrice[0], 1.0f);    // cell 0
    EXPECT_EQ(m.m_fPreVolume[0], 2.5f);   // cell 1
    EXPECT_EQ(m.m_fPrePrice[9], 28.0f);   // cell 18
    EXPECT_EQ(m.m_fPreVolume[9], 29.5f);  // cell 19
}

TEST_F(QuoteModuleTest, TheMetalsRecordFillsTheBoardAndDerivesTheOrderFigures) {
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestGold);
    GjsQuoteRecord rec;
    rec.stockId = kQuoteModuleTestGold;
    rec.prevClose = 450.0f;
    rec.lastVolume = 3;
    rec.settle = 451;
    rec.open = 449;
    rec.high = 455;
    rec.low = 448;
    rec.last = 454.5f;
    rec.totalVolume = 12000;
    for (int i = 0; i < 5; ++i) {
        rec.askPrice[i] = 454.6f + 0.1f * static_cast<float>(i);
        rec.askVolume[i] = static_cast<float>(10 * (i + 1));  // 150 in all
        rec.bidPrice[i] = 454.4f - 0.1f * static_cast<float>(i);
        rec.bidVolume[i] = static_cast<float>(i + 1);  // 15 in all
    }
    const std::string packet = GjsPacket(rec);
    ASSERT_TRUE(m.ReadGjsRecord(packet.data(), packet.size()));
    const struct {
        int cell;
        float value;
    } expected[] = {
        {8, 454.6f},  {9, 10},   {0, 455.0f}, {1, 50},   {10, 454.4f}, {11, 1},   {19, 5},
        {20, 454.5f}, {21, 451}, {23, 449},   {25, 455}, {26, 12000},  {27, 448}, {28, 3},
        {22, 4.5f},   {29, 0},   {30, 0},     {31, 15},  {32, 150},    {34, 135},
    };
    for (const auto& e : expected) EXPECT_FLOAT_EQ(m.m_Fields[e.cell].m_fValue, e.value) << "cell " << e.cell;
    EXPECT_FLOAT_EQ(m.m_Fields[24].m_fValue, 4.5f * 100 / 450);
    EXPECT_FLOAT_EQ(m.m_Fields[33].m_fValue, 135.0f * 100 / 165);
    EXPECT_EQ(gold->m_fValue[2], 0.0f) << "the stock table is not written";

    // Over a previous close of 0 the change percentage is kept as computed.
    rec.prevClose = 0;
    const std::string flat = GjsPacket(rec);
    ASSERT_TRUE(m.ReadGjsRecord(flat.data(), flat.size()));
    EXPECT_FALSE(std::isfinite(m.m_Fields[24].m_fValue));

    // Another contract, or fewer than the push's 156 record bytes, change nothing.
    rec.stockId = 4395002;
    const std::string other = GjsPacket(rec);
    EXPECT_FALSE(m.ReadGjsRecord(other.data(), other.size()));
    rec.stockId = kQuoteModuleTestGold;
    rec.last = 1;
    EXPECT_TRUE(m.ReadGjsRecord(GjsPacket(rec, 4).data(), GjsPacket(rec, 4).size())) << "156 bytes do";
    EXPECT_FALSE(m.ReadGjsRecord(GjsPacket(rec, 5).data(), GjsPacket(rec, 5).size()));
    EXPECT_EQ(m.m_Fields[20].m_fValue, 1.0f);
}

TEST_F(QuoteModuleTest, OnlySharesShowTheirIndustry) {
    CStock* industry = AddStock(9391010, "银行", 0x10000000);
    CStock* fund = AddStock(500001, "基金金泰", STOCK_SH_FUND);
    share->m_lIndustryID = industry->GetID();
    fund->m_lIndustryID = industry->GetID();
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestShare);
    EXPECT_STREQ(m.m_szIndustry, "银行");
    m.SetStockID(500001);
    EXPECT_STREQ(m.m_szIndustry, "") << "a fund shows none";
    share->m_lIndustryID = -1;
    m.SetStockID(kQuoteModuleTestShare);
    EXPECT_STREQ(m.m_szIndustry, "");
}

TEST_F(QuoteModuleTest, BoardKindsAsATable) {
    const struct {
        LONG id;
        DWORD type;
        int mode;
        BoardKind kind;
    } cases[] = {
        {600001, STOCK_SH_A, 0, BoardKind::Stock},         {500001, STOCK_SH_FUND, 0, BoardKind::Fund},
        {580001, STOCK_SH_WARRANT, 0, BoardKind::Warrant}, {10001, STOCK_SH_BOND, 0, BoardKind::Bond},
        {9391001, 0x10000000, 0, BoardKind::Index},        {9399001, 0x40000000, 0, BoardKind::Index},
        {4395003, STOCK_GJS, 0, BoardKind::Metals},        {4395004, STOCK_GJS, 2, BoardKind::Stock},
        {3400001, STOCK_GJS, 3, BoardKind::Stock},
    };
    for (const auto& c : cases) {
        CStock* s = AddStock(c.id, "x", c.type);
        EXPECT_EQ(BoardKindOf(*s, c.mode), c.kind) << c.id;
    }
}

}  // namespace

namespace {

// A replay record: time, then fields 2 to 27 (last at 4, volume at 16).
std::string ReplayRecord(int32_t time, float last, float volume) {
    std::string r(208, '\0');
    std::memcpy(r.data(), &time, 4);
    std::memcpy(r.data() + 4, &last, 4);
    std::memcpy(r.data() + 16, &volume, 4);
    return r;
}

TEST_F(QuoteModuleTest, ReplayStepsApplyTheRecordsUpToTheirTime) {
    CReviewData holder;
    holder.m_pStock = share;
    holder.m_head[0] = 20261214;
    const float preClose = 9.8f, open = 9.9f, third = 12.5f, fourth = -3.25f;
    std::memcpy(&holder.m_head[1], &preClose, 4);
    std::memcpy(&holder.m_head[2], &open, 4);
    std::memcpy(&holder.m_head[3], &third, 4);
    std::memcpy(&holder.m_head[4], &fourth, 4);
    share->m_dwExtra[0] = share->m_dwExtra[3] = 77;
    for (const auto& r : {ReplayRecord(93000, 10.0f, 1000), ReplayRecord(93100, 10.1f, 1600),
                          ReplayRecord(93200, 10.2f, 2500)})
        holder.Add(r.data());
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestShare);
    m.m_bReview = 1;
    m.m_pReviewData = &holder;
    m.Review(93130);
    EXPECT_EQ(m.m_nReviewPos, 2);
    EXPECT_EQ(share->GetValue(2), 10.1f);
    EXPECT_EQ(share->GetValue(48), 600.0f) << "the last trade: this record's volume less the one before";
    // The board's cells show the replayed values: a stock's board is not left empty.
    int lastCells = 0;
    for (const CField& f : m.m_Fields) {
        if (f.m_nFieldID != 2) continue;
        ++lastCells;
        EXPECT_EQ(f.m_fValue, 10.1f);
        EXPECT_EQ(f.m_fPreClose, preClose);
    }
    EXPECT_GT(lastCells, 0);
    EXPECT_EQ(share->GetValue(0), preClose);
    EXPECT_EQ(share->GetValue(1), open);
    // The head's two further values go to the stock's second and third auxiliary words, as
    // stored; the other words stay.
    float second = 0, third2 = 0;
    std::memcpy(&second, &share->m_dwExtra[1], 4);
    std::memcpy(&third2, &share->m_dwExtra[2], 4);
    EXPECT_EQ(second, third);
    EXPECT_EQ(third2, fourth);
    EXPECT_EQ(share->m_dwExtra[0], 77u);
    EXPECT_EQ(share->m_dwExtra[3], 77u);
    // Earlier than the step before: from the start again.
    m.Review(93000);
    EXPECT_EQ(m.m_nReviewPos, 1);
    EXPECT_EQ(share->GetValue(48), 1000.0f);
    m.m_pReviewData = nullptr;
    m.m_bReview = 0;
}

// A snapshot of the day: time, last, cumulative volume, the side of its step (1 buy, -1 sell)
// and the three best bid and ask volumes.
std::string ReplaySnapshot(int32_t time, float last, float volume, signed char side, float bid, float ask) {
    std::string r = ReplayRecord(time, last, volume);
    r[108] = static_cast<char>(side);
    for (int level = 0; level < 3; ++level) {
        std::memcpy(r.data() + 4 + (9 + 2 * level - 2) * 4, &bid, 4);   // fields 9, 11, 13
        std::memcpy(r.data() + 4 + (19 + 2 * level - 2) * 4, &ask, 4);  // fields 19, 21, 23
    }
    return r;
}

// The board during a replay shows the figures of the replay time, also those its snapshots do
// not carry, whatever the live pushes write into the stock table between two steps: the inner
// volume is what the day sold at the bid up to then and the outer volume the rest, the
// turnover the replayed volume over the tradable shares, the volume ratio the replayed volume
// against the live day's divisor, the price-earnings ratio the replayed price over the day's
// earnings, the order ratio and difference the replayed book's.
TEST_F(QuoteModuleTest, AReplayStepShowsTheFiguresOfTheReplayTimeOnly) {
    FinanceData_t finance{};
    finance.m_fData[1] = 1000;  // tradable A shares, 万
    g_MymapFinanceData.SetAt(kQuoteModuleTestShare, finance);
    CReviewData holder;
    holder.m_pStock = share;
    holder.m_head[0] = 20261214;
    for (const auto& r :
         {ReplaySnapshot(93000, 10.0f, 1000, 1, 30, 10), ReplaySnapshot(93010, 10.1f, 1600, -1, 40, 20),
          ReplaySnapshot(93020, 10.2f, 2500, 1, 50, 10), ReplaySnapshot(93030, 10.1f, 2900, -1, 20, 30)})
        holder.Add(r.data());
    // The live day at 10:00 (minute position 30).
    auto livePush = [&] {
        float* v = share->m_fValue;
        v[2] = 12;
        v[5] = 500000;
        v[51] = 300000;
        v[61] = 2;
        v[70] = 24;  // earnings of 0.5 a share
        v[71] = 5;
    };
    livePush();
    share->m_lTime = 100000;
    CQuoteModule m;
    m.SetStockID(kQuoteModuleTestShare);
    m.StartReview();
    m.m_pReviewData = &holder;
    m.m_bReview = 1;
    auto cell = [&](short field) {
        for (const CField& f : m.m_Fields)
            if (f.m_nFieldID == field) return f.m_fValue;
        return -1.0f;
    };
    const float dayLots = 5000.0f * 241 / 31 / 2;  // the divisor the live ratio of 2 implies
    struct Step {
        LONG time;
        float inner, outer, turnover, ratio, earnings, orderRatio, orderDifference;
    } steps[] = {
        {93025, 600, 1900, 2500 * 100.0f / 1e7f, 25 * 241 / 1 / dayLots, 10.2f / 0.5f,
         (150 - 30) * 100.0f / 180, 120},
        {93035, 1000, 1900, 2900 * 100.0f / 1e7f, 29 * 241 / 1 / dayLots, 10.1f / 0.5f,
         (60 - 90) * 100.0f / 150, -30},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        m.Review(step.time);
        EXPECT_FLOAT_EQ(cell(51), step.inner);
        EXPECT_FLOAT_EQ(cell(66), step.outer);
        EXPECT_FLOAT_EQ(cell(71), step.turnover);
        EXPECT_NEAR(cell(61), step.ratio, 1e-4);
        EXPECT_NEAR(cell(70), step.earnings, 1e-4);
        EXPECT_NEAR(cell(64), step.orderRatio, 1e-4);
        EXPECT_FLOAT_EQ(cell(65), step.orderDifference);
        livePush();  // the live feed goes on writing the table between two steps
    }
    m.m_pReviewData = nullptr;
    m.m_bReview = 0;
    g_MymapFinanceData.RemoveKey(kQuoteModuleTestShare);
}

}  // namespace

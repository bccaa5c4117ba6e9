// The day-bar request and its answer as the quote server sends them: the request's bytes, an
// A share's bars in hundredths and another security's in floats, and the answers that are
// refused whole (cut short, a count out of range, a stock the table lacks).
#include "src/stockdb/BarWire.h"

#include "StockTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutFloat(std::string& s, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    Put(s, bits, 4);
}

// An answer's head and `count` bars (closes 10.01, 10.02, ...; dates from 20240102).
std::string Answer(uint32_t id, int16_t count, int bars, bool shortPrices) {
    std::string s;
    Put(s, id, 4);
    Put(s, 1, 2);
    Put(s, 0, 1);
    Put(s, 300, 2);
    Put(s, 280, 2);
    Put(s, static_cast<uint16_t>(count), 2);
    for (int i = 0; i < bars; ++i) {
        Put(s, static_cast<uint32_t>(20240102 + i), 4);
        for (int k = 0; k < 4; ++k) {
            if (shortPrices)
                Put(s, static_cast<uint32_t>(1001 + i), 2);
            else
                PutFloat(s, 10.01f + 0.01f * static_cast<float>(i));
        }
        PutFloat(s, 5000.0f);
        PutFloat(s, 100.0f);
    }
    return s;
}

class BarWireTest : public testing::Test {
protected:
    void SetUp() override {
        CStock* share = stocktest::NewStock(0, 600000);
        share->m_dwType = STOCK_SH_A;
        g_MyInsetStock(share);
        g_MyInsetStock(stocktest::NewStock(0, 900901));  // a B share: prices as floats
    }
    void TearDown() override { g_MyRemoveStocks(); }
};

TEST_F(BarWireTest, TheRequestIsTheStockKindAndTheTwoCounts) {
    EXPECT_EQ(stockdb::DayBarsRequest(600000, 1, 22, 7),
              std::string("\x00\x09\x27\xC0\x00\x01\x00\x16\x00\x07", 10));
}

TEST_F(BarWireTest, AnAnswersBarsInTheStocksWirePrices) {
    for (const auto& [id, shortPrices] : {std::pair{600000u, true}, std::pair{900901u, false}}) {
        SCOPED_TRACE(id);
        const std::string body = Answer(id, 3, 3, shortPrices);
        const std::optional<stockdb::DayBarsReply> reply =
            stockdb::ReadDayBarsReply(body.data(), body.size(), 22);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->stockId, static_cast<int32_t>(id));
        EXPECT_EQ(reply->kind, 1);
        EXPECT_EQ(reply->total, 300);
        EXPECT_EQ(reply->first, 280);
        ASSERT_EQ(reply->bars.size(), 3u);
        EXPECT_EQ(reply->bars[2].m_lDate, 20240104);
        EXPECT_FLOAT_EQ(reply->bars[2].m_fClose, 10.03f);
        EXPECT_FLOAT_EQ(reply->bars[2].m_fVolume, 100.0f);
    }
}

TEST_F(BarWireTest, AnswersRefusedWhole) {
    struct Case {
        const char* what;
        std::string body;
    } const cases[] = {
        {"a bar cut", Answer(600000, 3, 3, true).substr(0, 17 + 2 * 20 + 12)},
        {"fewer bars than the count", Answer(600000, 4, 3, true)},
        {"a count below zero", Answer(600000, -1, 0, true)},
        {"more bars than asked", Answer(600000, 23, 23, true)},
        {"a stock the table lacks", Answer(600001, 3, 3, true)},
        {"the head cut", Answer(600000, 3, 3, true).substr(0, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(stockdb::ReadDayBarsReply(c.body.data(), c.body.size(), 22).has_value());
    }
}

}  // namespace

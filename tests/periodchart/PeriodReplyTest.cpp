// Replies handed to the K-line controller as bodies: negative-price repair, realignment of an
// older page by shift, and the placement rules of the one-minute window.
#include "PeriodTestSupport.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <memory>

using namespace periodtest;

namespace {

// A 2115 reply: float prices, records (key, price) flat.
std::string MinuteBody(LONG stock, uint32_t time, uint8_t update,
                       const std::vector<std::pair<uint32_t, float>>& bars) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(stock)).U32(time).U8(update).U16(0).U16(static_cast<uint16_t>(bars.size()));
    for (const auto& [key, price] : bars) {
        w.U32(key);
        for (int k = 0; k < 4; ++k) w.F32(price);
        w.F32(price * 100).F32(100);
    }
    return w.Take();
}

// n consecutive minute keys of 2024-01-05 from 9:31, then on into the afternoon.
std::vector<std::pair<uint32_t, float>> Minutes(int first, int n, float price = 10.0f) {
    std::vector<std::pair<uint32_t, float>> out;
    for (int i = first; i < first + n; ++i) {
        // Any increasing keys will do; days change every 241 minutes.
        const uint32_t day = 2401010000u + static_cast<uint32_t>(i / 241) * 10000u;
        out.emplace_back(day + 930u + static_cast<uint32_t>(i % 241), price + static_cast<float>(i) * 0.001f);
    }
    return out;
}

class PeriodReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        AddStandardStocks();
        chart = std::make_unique<CHisQuotes>();
        chart->m_layout_view_type = 1;
    }
    void TearDown() override {
        chart.reset();
        g_MyRemoveStocks();
    }
    bool Take(const std::string& body) { return chart->TakePeriodReply(body.data(), body.size(), 0); }
    bool TakeMinutes(const std::string& body) { return chart->TakeOneMinuteReply(body.data(), body.size()); }
    std::unique_ptr<CHisQuotes> chart;
};

TEST_F(PeriodReplyTest, NegativePricesAreDrawnFlat) {
    const std::vector<LONG> d = Weekdays(6);
    auto key = [&](int i) { return static_cast<uint32_t>(d[static_cast<size_t>(i)]); };
    struct Case {
        const char* what;
        std::vector<Bar> bars;
        float expect;  // the repaired record's four prices
        int at;
    } cases[] = {
        {"after a 10.00 close", {Flat(key(0), 10.0f), Flat(key(1), -1.0f), Flat(key(2), 11.0f)}, 10.0f, 1},
        {"first of the reply: the next positive open", {Flat(key(0), -1.0f), Flat(key(1), 12.0f)}, 12.0f, 0},
        {"nothing positive after it: the previous close",
         {Flat(key(0), -1.0f), Flat(key(1), -2.0f)},
         9.5f,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->SetStockID(600002);
        chart->SetStockID(kShort);
        g_MyGetStock(kShort)->m_fValue[0] = 9.5f;
        chart->m_fPreClose = 9.5f;
        ASSERT_TRUE(Take(PeriodBody(kShort, 1, 0, static_cast<int16_t>(c.bars.size()), 0, c.bars, true)));
        const CHisDay& b = chart->m_Source[static_cast<size_t>(c.at)];
        for (float v : {b.m_fOpen, b.m_fHigh, b.m_fLow, b.m_fClose}) EXPECT_FLOAT_EQ(v, c.expect);
    }
}

TEST_F(PeriodReplyTest, AnOlderPageIsRealignedByShift) {
    const std::vector<LONG> d = Weekdays(100);
    auto bars = [&](int from, int to) {
        std::vector<Bar> out;
        for (int i = from; i < to; ++i)
            out.push_back(Flat(static_cast<uint32_t>(d[static_cast<size_t>(i)]), 10.0f + i));
        return out;
    };
    chart->SetStockID(kStock);
    chart->m_nScreenBars = 5;  // one page is enough for the screen
    ASSERT_TRUE(Take(PeriodBody(kStock, 1, 0, 100, 50, bars(50, 100))));
    ASSERT_EQ(chart->m_nValidFirst, 50);
    ASSERT_EQ(chart->m_nValidEnd, 100);
    // The server now numbers the same bars from 0: its first record is held at index 60.
    ASSERT_TRUE(Take(PeriodBody(kStock, 1, 0, 40, 0, bars(60, 100))));
    EXPECT_EQ(chart->m_nShift, 60);
    EXPECT_EQ(chart->m_nTotal, 100);
    EXPECT_EQ(chart->m_nValidFirst, 50);
    EXPECT_EQ(chart->m_nValidEnd, 100);
    for (int i = 50; i < 100; ++i)
        EXPECT_EQ(chart->m_Source[static_cast<size_t>(i)].m_lDate, d[static_cast<size_t>(i)]);
    // A first record between two held keys lands one after the smaller one.
    auto fresh = std::make_unique<CHisQuotes>();
    fresh->m_layout_view_type = 1;
    fresh->SetStockID(kStock);
    fresh->m_nScreenBars = 5;
    std::vector<Bar> held = bars(50, 100);
    for (Bar& b : held) b.key -= 1;  // held keys are one day earlier than the page's
    std::string first = PeriodBody(kStock, 1, 0, 100, 50, held);
    ASSERT_TRUE(fresh->TakePeriodReply(first.data(), first.size(), 0));
    const std::string page = PeriodBody(kStock, 1, 0, 40, 0, bars(60, 100));
    ASSERT_TRUE(fresh->TakePeriodReply(page.data(), page.size(), 0));
    EXPECT_EQ(fresh->m_nShift, 61);
}

TEST_F(PeriodReplyTest, ATotalTheSeriesCannotHoldIsDropped) {
    chart->SetStockID(kStock);
    ASSERT_TRUE(
        Take(PeriodBody(kStock, 1, 0, 3, 0, {Flat(20230102, 1), Flat(20230103, 1), Flat(20230104, 1)})));
    chart->m_nShift = 100;
    // 32700 + 100 would pass the 16-bit series with its spare slots.
    EXPECT_FALSE(Take(PeriodBody(kStock, 1, 1, 32700, 2, {Flat(20230104, 2)})));
    EXPECT_EQ(chart->m_nTotal, 3);
    EXPECT_EQ(chart->m_nSize, 53);
}

TEST_F(PeriodReplyTest, OneMinuteWindowPlacement) {
    chart->SetStockID(kStock);
    chart->m_nPeriod = periodchart::kPeriod1Min;
    // An oversized first answer keeps the newest bars that fit.
    const auto huge = Minutes(0, 4000);
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240105, 0, huge)));
    EXPECT_EQ(chart->m_nLoadFirst, 0);
    EXPECT_EQ(chart->m_nLoadEnd, periodchart::kOneMinuteNewest);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Source[periodchart::kOneMinuteNewest].m_lDate),
              huge.back().first);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Source[0].m_lDate), huge[4000 - 3134].first);
    EXPECT_EQ(chart->m_nCount, 3134);

    chart->SetStockID(600002);
    chart->SetStockID(kStock);
    const auto today = Minutes(2000, 100);
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240105, 0, today)));
    EXPECT_EQ(chart->m_nLoadFirst, periodchart::kOneMinuteNewest - 99);
    // An update whose first key is the newest held overwrites it; the next one is appended.
    ASSERT_TRUE(
        TakeMinutes(MinuteBody(kStock, 20240105, 1, {{today.back().first, 20.0f}, Minutes(2100, 1)[0]})));
    EXPECT_EQ(chart->m_nLoadEnd, periodchart::kOneMinuteNewest + 1);
    EXPECT_FLOAT_EQ(chart->m_Source[periodchart::kOneMinuteNewest].m_fClose, 20.0f);
    // An update whose first key is not held is dropped.
    EXPECT_FALSE(TakeMinutes(MinuteBody(kStock, 20240105, 1, {{today.front().first - 100000, 1.0f}})));
    // An update that would pass the window is dropped.
    EXPECT_FALSE(TakeMinutes(MinuteBody(kStock, 20240105, 1, Minutes(2101, 500))));
    // An older page newer than the held first bar is ignored; a proper one goes before it.
    EXPECT_FALSE(TakeMinutes(MinuteBody(kStock, 20240104, 0, Minutes(1950, 60))));
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240103, 0, Minutes(1900, 100))));
    EXPECT_EQ(chart->m_nLoadFirst, periodchart::kOneMinuteNewest - 199);
    // A page not older than the oldest time is not used.
    EXPECT_FALSE(TakeMinutes(MinuteBody(kStock, 20240104, 0, Minutes(1800, 100))));
    // An empty older page marks the minutes complete.
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240102, 0, {})));
    EXPECT_EQ(chart->m_nLoadFirst, 0);
}

TEST_F(PeriodReplyTest, OneMinuteOlderPageBeyondTheWindowKeepsTheNewest) {
    chart->SetStockID(kStock);
    chart->m_nPeriod = periodchart::kPeriod1Min;
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240105, 0, Minutes(5000, 3000))));
    ASSERT_EQ(chart->m_nLoadFirst, periodchart::kOneMinuteNewest - 2999);
    const auto older = Minutes(4800, 200);
    ASSERT_TRUE(TakeMinutes(MinuteBody(kStock, 20240104, 0, older)));
    EXPECT_EQ(chart->m_nLoadFirst, 0);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Source[0].m_lDate), older[200 - 134].first);
    for (int i = 1; i <= chart->m_nLoadEnd; ++i)
        ASSERT_LT(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i - 1)]),
                  periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i)]));
}

}  // namespace

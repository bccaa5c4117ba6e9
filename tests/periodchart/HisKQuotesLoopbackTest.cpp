// The reduced K-line controller against the simulator's quote server: its period-data request
// asks for the bars on screen + 210 and the pages load to completion; the one-minute period asks
// for 2115.
#include "PeriodTestSupport.h"
#include "TickerFixture.h"

#include "src/periodchart/HisKQuotes.h"
#include "src/periodchart/RequestWait.h"

#include "src/intradaychart/MinuteWire.h"

#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t BigAt(const std::string& body, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(body[offset + static_cast<size_t>(i)]);
    return v;
}

class HisKQuotesLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        g_MyCurTradeDate = 20240105;
        chart = std::make_unique<CHisKQuotes>();
        view->onProcData = [this] {
            if (chart) chart->ProcData(1);
        };
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex && s.market == quotesim::Exchange::Shanghai && stock == 0)
                stock = static_cast<LONG>(s.id);
        ASSERT_NE(stock, 0);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        chart.reset();
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }
    std::vector<std::string> Bodies(uint16_t type, DWORD id) const {
        std::vector<std::string> out;
        for (const quotesim::ReceivedFrame& f : Frames(type))
            if (f.frame.head.dataId == id && !f.frame.body.empty()) out.push_back(f.frame.body);
        return out;
    }
    int DayBars() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::DayBarCount(*market.Find(static_cast<uint32_t>(stock)));
    }
    bool Loaded() {
        return PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, 5000);
    }
    std::unique_ptr<CHisKQuotes> chart;
    LONG stock = 0;
};

// Up zooms in: whether it took effect.
bool Zooms(CHisKQuotes& chart) {
    const short before = chart.m_nScreenBars;
    chart.KeyDown(VK_UP);
    return chart.m_nScreenBars != before;
}

TEST_F(HisKQuotesLoopbackTest, PeriodDataAsksForTwoHundredTenMoreAndLoads) {
    chart->SetStockID(stock);
    chart->RequestData();
    EXPECT_EQ(chart->m_bLoading, 1);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, 5000));
    const std::vector<std::string> requests = Bodies(periodchart::kPeriodDataType, chart->m_dwPeriodID);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size(), 10u);
    EXPECT_EQ(BigAt(requests[0], 0, 4), static_cast<uint32_t>(stock));
    EXPECT_EQ(BigAt(requests[0], 4, 2), 1u);
    EXPECT_EQ(BigAt(requests[0], 6, 2), 250u);  // 40 on screen + 210
    quotesim::SimStock sim;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        sim = *market.Find(static_cast<uint32_t>(stock));
    }
    const int total = quotesim::DayBarCount(sim);
    EXPECT_EQ(chart->m_nTotal, total);
    EXPECT_EQ(chart->m_nCount, 250);
    EXPECT_EQ(chart->m_nDrawEnd, 250);
    const CHisDay& last = chart->m_Drawn[249];
    const quotesim::SimDayBar newest = quotesim::TradedDayBar(sim, total - 1);
    EXPECT_EQ(last.m_lDate, newest.date);
    EXPECT_NEAR(last.m_fClose, newest.close, 0.005);

    // The one-minute period cancels the period data and asks for the minutes.
    chart->ChangeDataType(6);
    ASSERT_TRUE(
        PumpUntil([&] { return !Bodies(intraday::kOneMinuteType, chart->m_dw1MinID).empty(); }, 3000));
    const std::string minute = Bodies(intraday::kOneMinuteType, chart->m_dw1MinID)[0];
    EXPECT_EQ(BigAt(minute, 0, 4), static_cast<uint32_t>(stock));
    EXPECT_EQ(BigAt(minute, 4, 4), 0u);
}

// A chart whose period-data request gets no bars, or no answer, does not stay locked: the
// server's "no bars" ends the load at once, an unanswered request is given up at its time-out,
// and either way zoom works again and the next period asks anew.
class HisKQuotesWaitTest : public HisKQuotesLoopbackTest {
protected:
    void SetUp() override {
        HisKQuotesLoopbackTest::SetUp();
        m_savedTimeout = periodchart::RequestWait::s_dwTimeout;
    }
    void TearDown() override {
        periodchart::RequestWait::s_dwTimeout = m_savedTimeout;
        HisKQuotesLoopbackTest::TearDown();
    }

private:
    DWORD m_savedTimeout = 0;
};

TEST_F(HisKQuotesWaitTest, ANoBarsAnswerEndsTheLoad) {
    ASSERT_TRUE(server.AddFault("nodata " + std::to_string(stock) + " type=2012 times=1"));
    chart->SetStockID(stock);
    chart->RequestData();
    ASSERT_EQ(chart->m_bLoading, 1);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading; }, 5000));
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_EQ(chart->m_nCount, 0);
    EXPECT_TRUE(Zooms(*chart));
    chart->ChangeDataType(2);  // weeks come from the same day bars: held none, so it asks again
    EXPECT_EQ(chart->m_nPeriod, 2);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Bodies(periodchart::kPeriodDataType, chart->m_dwPeriodID).size(), 2u);
    EXPECT_EQ(chart->m_nTotal, DayBars());
}

// The time-out is read when the user acts, so the test shortens it only once the keys were
// seen held: a slow machine cannot let it run out early.
TEST_F(HisKQuotesWaitTest, AnUnansweredRequestIsGivenUpAfterItsTimeOut) {
    periodchart::RequestWait::s_dwTimeout = 600000;
    ASSERT_TRUE(server.AddFault("ignore type=2012 times=1"));
    chart->SetStockID(stock);
    chart->RequestData();
    ASSERT_TRUE(
        PumpUntil([&] { return !Bodies(periodchart::kPeriodDataType, chart->m_dwPeriodID).empty(); }, 3000));
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(chart->m_bLoading, 1);
    EXPECT_FALSE(Zooms(*chart));  // still waited for
    chart->ChangeDataType(7);
    EXPECT_EQ(chart->m_nPeriod, 1);
    periodchart::RequestWait::s_dwTimeout = 50;
    PumpUntil([] { return false; }, 100);
    chart->ChangeDataType(7);  // five minutes, after the time-out
    EXPECT_EQ(chart->m_nPeriod, 7);
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Zooms(*chart));
}

}  // namespace

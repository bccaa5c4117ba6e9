// The reduced K-line controller against the simulator's quote server: its period-data request
// asks for the bars on screen + 210 and the pages load to completion; the one-minute period asks
// for 2115.
#include "PeriodTestSupport.h"
#include "TickerFixture.h"

#include "src/periodchart/HisKQuotes.h"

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
    std::unique_ptr<CHisKQuotes> chart;
    LONG stock = 0;
};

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

}  // namespace

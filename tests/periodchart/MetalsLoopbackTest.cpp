// The K-line controller's precious-metals path against the simulator's precious-metals server:
// the request bytes, day pages newest first, paging until the chart holds enough bars, the
// live bar of the latest quote, the 30-second refresh of minute periods, period changes, the
// separate 1- and 5-minute series, and answers that must be dropped.
#include "MetalsServerFixture.h"
#include "MetalsTestSupport.h"
#include "PeriodTestSupport.h"

#include "src/basekit/EventCenter.h"
#include "src/formulakit/Indicator.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/PreciousMetals.h"

#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace metalstest;

namespace {

constexpr LONG kCrudeOil = 3400001;  // 美原油连续, market 3

uint32_t LeField(const std::string& body, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(body[offset + static_cast<size_t>(i)]);
    return v;
}

class MetalsLoopbackTest : public metalstest::MetalsServerFixture {
protected:
    // Starts the server (after a test's own answers) and shows the contract.
    void Open(const quotesim::MetalsPeriodOptions& options = {}) {
        quotesim::InstallMetalsPeriods(metals, market, options);
        StartMetals(kCrudeOil);
        if (HasFatalFailure()) return;
        this->options = options;
        chart = std::make_unique<CHisQuotes>();
        chart->m_pOwner = view;
        chart->m_layout_view_type = 1;
        view->onProcData = [this] {
            if (chart && takeReplies) chart->ProcData(1);
        };
        chart->SetStockID(kCrudeOil);
        ASSERT_EQ(chart->m_bGjs, 1);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        chart.reset();
        MetalsServerFixture::TearDown();
    }
    // The bodies of the requests of one type on one slot, in order.
    std::vector<std::string> Requests(uint16_t type, DWORD id) const {
        std::vector<std::string> out;
        for (const quotesim::Frame& f : FramesOf(type))
            if (f.head.dataId == id) out.push_back(f.body);
        return out;
    }
    std::vector<quotesim::MetalsBar> Series(int16_t code) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::MetalsPeriodSeries(*market.FindMetals(kCrudeOil), code, options);
    }
    std::vector<quotesim::MetalsSeriesRecord> MinuteSeries(int step) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::MetalsSeries(*market.FindMetals(kCrudeOil), step);
    }
    LONG Today() const { return static_cast<LONG>(market.TradeDate()); }
    // The latest quote as the server has it now (the record behind the 24-byte head).
    quotesim::MetalsBar Quote() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const auto contracts = quotesim::RankingGjsContracts();
        for (size_t i = 0; i < contracts.size(); ++i) {
            if (contracts[i].id != kCrudeOil) continue;
            const std::string rec = quotesim::GjsQuoteRecord(contracts[i], market, i);
            quotesim::MetalsBar q;
            q.time = LeField(rec, 4, 4);
            std::memcpy(&q.close, rec.data() + 68, 4);
            std::memcpy(&q.volume, rec.data() + 72, 4);
            return q;
        }
        return {};
    }

    quotesim::MetalsPeriodOptions options;
    std::unique_ptr<CHisQuotes> chart;
    bool takeReplies = true;
};

TEST_F(MetalsLoopbackTest, DayPagesComeNewestFirstAndTheLatestQuoteLivesAfterThem) {
    Open();
    int quotes = 0;
    chart->RegCbProcNewDataYy([&quotes] { ++quotes; });
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 1001; }, 5000));

    const std::vector<std::string> pages = Requests(2012, chart->m_dwGjsPeriodID);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0],
              std::string("\x03\x00\x00\x00\x00\x00\x41\xE1\x33\x00\x64\x00\x00\x00\x00\x00\x00\x00", 18));
    const std::vector<quotesim::Frame> latest = FramesOf(2004);
    ASSERT_FALSE(latest.empty());
    EXPECT_EQ(latest[0].order, quotesim::ByteOrder::Little);
    EXPECT_EQ(latest[0].head.mark, 0x0111);
    EXPECT_EQ(latest[0].head.mark2, 0x4000);
    EXPECT_EQ(latest[0].body,
              std::string("\x03\x00\x25\x03\x00\x00\x40\xB4\x01\x00", 10) + std::string(11, '\0'));

    // The newest 500 of the 1000 days before today at 500 .. 999, the live bar of today's quote
    // at 1000.
    const std::vector<quotesim::MetalsBar> days = Series(100);
    ASSERT_EQ(days.size(), 1000u);
    EXPECT_EQ(chart->m_nLoadFirst, 500);
    for (int i : {500, 750, 999}) {
        SCOPED_TRACE(i);
        const CHisDay& b = chart->m_Source[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(b.m_fClose, days[static_cast<size_t>(i)].close);
        EXPECT_FLOAT_EQ(b.m_fLow, days[static_cast<size_t>(i)].low);
        EXPECT_FLOAT_EQ(b.m_fHigh, days[static_cast<size_t>(i)].high);
    }
    EXPECT_EQ(chart->m_Source[999].m_lDate, static_cast<LONG>(quotesim::TradingDaysBack(Today(), 1)));
    EXPECT_EQ(chart->m_Source[1000].m_lDate, Today());
    EXPECT_FLOAT_EQ(chart->m_Source[1000].m_fClose, Quote().close);
    // Each day ends where the next one starts from: the previous close of today's quote is the
    // newest day's close.
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        EXPECT_FLOAT_EQ(market.FindMetals(kCrudeOil)->today.prevClose, days.back().close);
    }
    EXPECT_EQ(chart->m_nCount, 501);
    EXPECT_GE(quotes, 1);

    // Scrolled back far enough, the chart wants more: the page before lands at 0.
    chart->m_nWant = 800;
    chart->RequestDataGjs();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nLoadFirst == 0; }, 5000));
    EXPECT_EQ(LeField(Requests(2012, chart->m_dwGjsPeriodID).back(), 16, 2), 500u);
    EXPECT_FLOAT_EQ(chart->m_Source[0].m_fClose, days[0].close);
    EXPECT_FLOAT_EQ(chart->m_Source[499].m_fClose, days[499].close);
    EXPECT_EQ(chart->m_nTotal, 1001);  // the live bar keeps its place
    EXPECT_EQ(chart->m_nCount, 1001);
    // The whole series is held: nothing more is asked.
    const size_t asked = Requests(2012, chart->m_dwGjsPeriodID).size();
    chart->RequestDataGjs();
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Requests(2012, chart->m_dwGjsPeriodID).size(), asked);

    // Each later quote of the standing request replaces the live bar in place.
    for (int step = 0; step < 3; ++step) {
        const int before = quotes;
        market.Advance();
        const float close = Quote().close;
        ASSERT_TRUE(
            PumpUntil([&] { return quotes > before && chart->m_Source[1000].m_fClose == close; }, 3000));
        EXPECT_EQ(chart->m_nTotal, 1001);
    }
}

// The server counts the contract's volumes in lots, as its quote does: the volume indicator of
// the chart shows them as they stand, the live day's as the quote's total.
TEST_F(MetalsLoopbackTest, TheVolumeIndicatorShowsTheServersLots) {
    Open();
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 1001; }, 5000));
    CIndicator volume;
    volume.m_strName = "VOL";
    volume.m_nStockId = kCrudeOil;
    volume.m_nPeriod = 1;
    volume.m_pBars = chart->m_Source.data();
    volume.m_nBars = chart->m_nTotal;
    volume.m_nDataStart = 0;
    volume.m_nDataEnd = chart->m_nTotal;
    volume.m_arExp.Add(new CExpression("VOLUME", "VOL"));
    volume.AllocMem(chart->m_nTotal);
    volume.Change();
    volume.Calc(0, chart->m_nTotal);
    const CExpression* line = volume.Find("VOLUME");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->m_pValue, nullptr);
    const std::vector<quotesim::MetalsBar> days = Series(100);
    for (int i : {500, 750, 999})
        EXPECT_FLOAT_EQ(line->m_pValue[i], days[static_cast<size_t>(i)].volume) << i;
    EXPECT_FLOAT_EQ(line->m_pValue[1000], Quote().volume) << "the live day";
}

TEST_F(MetalsLoopbackTest, SmallPagesAreAskedForUntilTheChartHolds350Bars) {
    Open({.pageBars = 150});
    chart->RequestData();
    // Three pages and the live bar of the latest quote.
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount == 451; }, 5000));
    PumpUntil([] { return false; }, 100);
    std::vector<uint32_t> offsets;
    for (const std::string& body : Requests(2012, chart->m_dwGjsPeriodID))
        offsets.push_back(LeField(body, 16, 2));
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 150, 300}));
    EXPECT_EQ(chart->m_nLoadFirst, 550);
    EXPECT_EQ(chart->m_nLoadEnd, 1001);
    EXPECT_EQ(chart->m_nCount, 451);
}

TEST_F(MetalsLoopbackTest, AQuoteOlderThanTheNewestBarAddsNothing) {
    Open({.withToday = true});  // the newest day bar (12:00 UTC today) is after today's quotes
    int quotes = 0;
    chart->RegCbProcNewDataYy([&quotes] { ++quotes; });
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount > 0 && quotes >= 1; }, 5000));
    const int before = quotes;
    market.Advance();
    ASSERT_TRUE(PumpUntil([&] { return quotes > before; }, 3000));
    EXPECT_EQ(chart->m_nTotal, 1000);
    EXPECT_EQ(chart->m_nCount, 500);
    EXPECT_EQ(chart->m_Source[999].m_lDate, Today());
}

TEST_F(MetalsLoopbackTest, TheTimerFetchesTheNewestMinutePageAgain) {
    Open();
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount > 0; }, 5000));
    chart->ChangeDataType(periodchart::kPeriod15Min);
    ASSERT_EQ(chart->m_bTimerOn, 1);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount == 500; }, 5000));
    const std::vector<quotesim::MetalsBar> bars = Series(15);
    EXPECT_EQ(chart->m_nLoadFirst, 100);
    EXPECT_FLOAT_EQ(chart->m_Source[599].m_fClose, bars.back().close);

    // A tick runs the event the chart gave the event centre (as the centre's timer does; its
    // window does not outlive the fixtures of earlier tests, so the test runs the event itself).
    for (int tick = 1; tick <= 2; ++tick) {
        chart->m_pTimerEvent->Process();
        EXPECT_EQ(chart->m_Adapter.m_nTotal, 0);  // reset with the request
        ASSERT_TRUE(PumpUntil(
            [&] { return Requests(2115, chart->m_dwGjsMinuteID).size() == size_t(1 + tick); }, 3000));
        const std::string body = Requests(2115, chart->m_dwGjsMinuteID).back();
        EXPECT_EQ(LeField(body, 10, 2), 15u);
        EXPECT_EQ(LeField(body, 16, 2), 0u);
        ASSERT_TRUE(PumpUntil([&] { return chart->m_Adapter.m_nTotal == 600; }, 3000));
        EXPECT_EQ(chart->m_nCount, 500);
        EXPECT_EQ(chart->m_nTotal, 600);
    }
    // Back to days: the timer is gone, and a late tick asks nothing.
    chart->ChangeDataType(periodchart::kPeriodDay);
    EXPECT_EQ(chart->m_bTimerOn, 0);
    const size_t asked = Requests(2115, chart->m_dwGjsMinuteID).size();
    chart->m_pTimerEvent->Process();
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Requests(2115, chart->m_dwGjsMinuteID).size(), asked);
}

TEST_F(MetalsLoopbackTest, EachPeriodIsASeriesOfItsOwn) {
    Open();
    int messages = 0;
    MsgCenter::GetMsgCenter()->RegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &messages,
                                           [&messages](MsgCenter::e_MCT) { ++messages; });
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount > 0; }, 5000));
    struct Step {
        short period;
        uint16_t type;
        int16_t code;
        short screenBars;
        int keyDigits;  // yyyymmdd or yymmddhhmm
    } steps[] = {
        {periodchart::kPeriodWeek, 2012, 200, 380, 8},  {periodchart::kPeriodMonth, 2012, 300, 380, 8},
        {periodchart::kPeriod1Min, 2115, 1, 140, 10},   {periodchart::kPeriod5Min, 2115, 5, 130, 10},
        {periodchart::kPeriod60Min, 2115, 60, 100, 10}, {periodchart::kPeriodYear, 2012, 500, 380, 8},
    };
    int expectedMessages = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        const DWORD slot = s.type == 2012 ? chart->m_dwGjsPeriodID : chart->m_dwGjsMinuteID;
        const size_t before = Requests(s.type, slot).size();
        chart->ChangeDataType(s.period);
        EXPECT_EQ(messages, ++expectedMessages);
        EXPECT_EQ(chart->m_nScreenBars, s.screenBars);
        ASSERT_TRUE(PumpUntil([&] { return Requests(s.type, slot).size() > before; }, 3000));
        const std::string body = Requests(s.type, slot)[before];
        EXPECT_EQ(LeField(body, 10, 2), static_cast<uint32_t>(s.code));
        EXPECT_EQ(LeField(body, 16, 2), 0u);
        const std::vector<quotesim::MetalsBar> series = Series(s.code);
        const int expected = static_cast<int>(std::min<size_t>(series.size(), 500));
        ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount >= expected; }, 5000));
        const CHisDay& newest = chart->m_Source[series.size() - 1];
        EXPECT_FLOAT_EQ(newest.m_fClose, series.back().close);
        const int64_t key = periodchart::KeyOf(newest);
        EXPECT_EQ(std::to_string(key).size(), static_cast<size_t>(s.keyDigits)) << key;
        EXPECT_EQ(chart->m_bTimerOn, s.period >= periodchart::kPeriod5Min ? 1 : 0);
    }
    MsgCenter::GetMsgCenter()->UnRegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &messages);
}

TEST_F(MetalsLoopbackTest, MalformedAnswersAreDroppedAndTheNextGoodOneLoads) {
    struct Case {
        const char* what;
        std::function<std::string(int32_t stock)> body;
    } cases[] = {
        {"count beyond the body",
         [](int32_t stock) { return PeriodAnswer(stock, 100, 1000, DayRecs(20000, 20), 5).substr(20); }},
        {"negative total",
         [](int32_t stock) { return PeriodAnswer(stock, 100, -1, DayRecs(20000, 20)).substr(20); }},
        {"another contract",
         [](int32_t) { return PeriodAnswer(4395001, 100, 1000, DayRecs(20000, 20)).substr(20); }},
        {"another period",
         [](int32_t stock) { return PeriodAnswer(stock, 15, 1000, DayRecs(20000, 20)).substr(20); }},
        {"cut in the head", [](int32_t) { return std::string(12, '\x01'); }},
    };
    size_t which = 0;
    Open();
    metals.OnMessage(2012, [&](quotesim::Session& s, const quotesim::Frame& request) {
        s.Reply(request, cases[which].body(static_cast<int32_t>(LeField(request.body, 6, 4))));
    });
    takeReplies = false;
    for (which = 0; which < std::size(cases); ++which) {
        SCOPED_TRACE(cases[which].what);
        chart->RequestDataGjs();
        ASSERT_TRUE(WaitSlot(chart->m_dwGjsPeriodID));
        chart->ProcData(1);
        EXPECT_EQ(chart->m_nTotal, -1);
        EXPECT_EQ(chart->m_nCount, 0);
        EXPECT_EQ(chart->m_Adapter.m_nReceived, 0);
    }
    quotesim::InstallMetalsPeriods(metals, market);
    takeReplies = true;
    chart->RequestDataGjs();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount >= 500; }, 5000));
}

TEST_F(MetalsLoopbackTest, TheSeparateMinuteSeries) {
    // At 13:00 today's calendar day holds four pages: the small hours of yesterday's metals day
    // and today's from 06:00.
    market.SetClock(market.TradeDate(), 1300);
    Open();
    takeReplies = false;
    const std::vector<quotesim::MetalsSeriesRecord> minutes = MinuteSeries(1);
    const uint32_t todayKey = static_cast<uint32_t>(Today() % 1000000);
    // Today's newest page is placed at once, its newest minute at 4323.
    g_MySystemDate = Today();
    chart->RequestData_1MinuteGjs();
    ASSERT_TRUE(WaitSlot(chart->m_dwGjs1MinID));
    const std::vector<quotesim::Frame> asked = FramesOf(3809);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].order, quotesim::ByteOrder::Big);
    EXPECT_EQ(asked[0].head.mark, 0x0443);
    EXPECT_EQ(asked[0].head.mark2, 0x0001);
    EXPECT_EQ(asked[0].body, std::string("\x00\x33\xE1\x41", 4) + std::string(6, '\0'));
    chart->ProcData_1MinuteGjs();
    EXPECT_EQ(chart->m_nTotal, 7205);
    EXPECT_EQ(chart->m_nLoadEnd, 4323);
    EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst + 1, 200);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[4323]), minutes.back().key);

    // The 5-minute series: its own window.
    chart->Change();
    chart->RequestData_5MinuteGjs();
    ASSERT_TRUE(WaitSlot(chart->m_dwGjs5MinID));
    chart->ProcData_5MinuteGjs();
    EXPECT_EQ(chart->m_nTotal, 6000);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[5400]), MinuteSeries(5).back().key);

    // Seen from the next day, today's pages are gathered: four requests, each older than the
    // last, and the day is placed with the fourth (the hours 04:00 .. 05:59 dropped).
    {
        using namespace std::chrono;
        const LONG d = Today();
        const year_month_day next{
            sys_days{year_month_day{year{d / 10000}, month{static_cast<unsigned>(d / 100 % 100)},
                                    day{static_cast<unsigned>(d % 100)}}} +
            days{1}};
        g_MySystemDate = static_cast<int>(next.year()) * 10000 +
                         static_cast<int>(unsigned(next.month())) * 100 +
                         static_cast<int>(unsigned(next.day()));
    }
    chart->Change();
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(chart->m_nTotal, -1) << page;
        chart->RequestData_1MinuteGjs();
        ASSERT_TRUE(PumpUntil([&] { return FramesOf(3809).size() == size_t(1 + page); }, 3000));
        ASSERT_TRUE(WaitSlot(chart->m_dwGjs1MinID));
        chart->ProcData_1MinuteGjs();
    }
    const std::string fourth = FramesOf(3809).back().body;
    EXPECT_EQ(fourth.substr(8, 2), std::string("\x00\x01", 2));  // an older page
    int today = 0;
    int dropped = 0;
    for (const quotesim::MetalsSeriesRecord& r : minutes) {
        if (r.key / 10000 != todayKey) continue;
        ++today;
        if (r.key % 10000 >= 400 && r.key % 10000 < 600) ++dropped;
    }
    EXPECT_EQ(chart->m_nTotal, 7205);
    EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst + 1, today - dropped);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)]),
              int64_t{todayKey} * 10000);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[4323]), minutes.back().key);
}

}  // namespace

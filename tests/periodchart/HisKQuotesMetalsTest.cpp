// The reduced K-line controller on a precious-metals contract against the simulator's
// precious-metals server: the request bytes of its day (3808), 1-minute (3809) and 5-minute
// (38013) series, their answers read into bars, "08" walking the periods over them, a past
// day's 1-minute pages gathered, and answers that must be dropped without changing anything.
#include "MetalsServerFixture.h"
#include "MetalsTestSupport.h"

#include "src/periodchart/HisKQuotes.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/PreciousMetals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace hiskmetals {

using metalstest::InSlot;
using metalstest::Minutes;
using metalstest::SeriesAnswer;
using metalstest::SeriesRec;

constexpr LONG kOil = 3400001;  // 美原油连续, market 3
// A Tuesday: its calendar day holds the small hours of Monday's metals day too.
constexpr int32_t kToday = 20261215;

uint32_t BeField(const std::string& body, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(body[offset + static_cast<size_t>(i)]);
    return v;
}

// n minute records from 07:00 to 23:59 of consecutive days from 2026-12-01: none of them in the
// night hours the series drop, keys rising.
std::vector<SeriesRec> DayTimeMinutes(int n) {
    std::vector<SeriesRec> out;
    for (int i = 0; i < n; ++i) {
        const int minute = 7 * 60 + i % 1020;
        const auto yymmdd = static_cast<uint32_t>(261201 + i / 1020);
        const float p = 50.0f + static_cast<float>(i % 97) * 0.01f;
        out.push_back({yymmdd * 10000 + static_cast<uint32_t>(minute / 60 * 100 + minute % 60), p, p + 0.1f,
                       p - 0.1f, p});
    }
    return out;
}

// What an answer may change of the chart: compared whole before and after a dropped one.
struct Held {
    short total, loadFirst, loadEnd, validFirst, validEnd, count;
    DWORD oldest;
    int workPages;
    std::vector<CHisDay> source;

    explicit Held(const CHisKQuotes& c)
        : total(c.m_nTotal),
          loadFirst(c.m_nLoadFirst),
          loadEnd(c.m_nLoadEnd),
          validFirst(c.m_nValidFirst),
          validEnd(c.m_nValidEnd),
          count(c.CHisKOwner::m_nCount),
          oldest(c.m_dwOldest1Min),
          workPages(c.m_GjsWork.pages),
          source(c.m_Source) {}
    bool operator==(const Held& o) const {
        return total == o.total && loadFirst == o.loadFirst && loadEnd == o.loadEnd &&
               validFirst == o.validFirst && validEnd == o.validEnd && count == o.count &&
               oldest == o.oldest && workPages == o.workPages && source.size() == o.source.size() &&
               std::memcmp(source.data(), o.source.data(), source.size() * sizeof(CHisDay)) == 0;
    }
};

class HisKQuotesMetalsTest : public metalstest::MetalsServerFixture {
protected:
    void SetUp() override {
        MetalsServerFixture::SetUp();
        if (HasFatalFailure()) return;
        g_MySystemDate = kToday;
        // At 13:00 the calendar day has four pages of one-minute records.
        market.SetClock(kToday, 1300);
        quotesim::InstallMetalsPeriods(metals, market);
        StartMetals(kOil);
        if (HasFatalFailure()) return;
        chart = std::make_unique<CHisKQuotes>();
        view->onProcData = [this] {
            if (chart && takeReplies) chart->ProcData(1);
        };
        chart->SetStockID(kOil);
        ASSERT_EQ(chart->m_bGjs, 1);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        chart.reset();
        MetalsServerFixture::TearDown();
    }
    std::vector<quotesim::MetalsSeriesRecord> Series(int step) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::MetalsSeries(*market.FindMetals(kOil), step);
    }
    // Today's close so far (the contract's last price).
    float Last() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return market.FindMetals(kOil)->last;
    }
    // The server's newest page of a series (at most 200 records of the clock's day) without the
    // night hours the chart drops (1 minute: 04:00-05:59; 5 minutes, kind 7: 04:00-06:59).
    std::vector<quotesim::MetalsSeriesRecord> NewestPage(int step) {
        const std::vector<quotesim::MetalsSeriesRecord> series = Series(step);
        const uint32_t day = series.back().key / 10000;
        std::vector<quotesim::MetalsSeriesRecord> out;
        for (auto it = series.rbegin(); it != series.rend() && it->key / 10000 == day && out.size() < 200;
             ++it)
            out.insert(out.begin(), *it);
        const uint32_t from = step == 1 ? 360 : 356;
        const uint32_t to = step == 1 ? 599 : 699;
        std::erase_if(out, [&](const quotesim::MetalsSeriesRecord& r) {
            return r.key % 10000 >= from && r.key % 10000 <= to;
        });
        return out;
    }
    void Show(short period) {
        chart->CHisKOwner::m_nPeriod = period;
        chart->Change();
        chart->RequestData();
    }

    std::unique_ptr<CHisKQuotes> chart;
    bool takeReplies = true;
};

TEST_F(HisKQuotesMetalsTest, EachPeriodAsksItsSeriesAndReadsTheAnswerIntoBars) {
    const struct Case {
        short period;
        uint16_t type;
        int16_t kind;  // 3808 only
        short total;   // the window the answer opens
        short newest;  // index of the newest bar
        int step;      // minutes per record, 0 for days
        int days;      // days loaded: 40 on screen + 200, or all when they make too few months
    } cases[] = {
        {periodchart::kPeriod1Min, 3809, 0, 7205, 4323, 1, 0},
        {periodchart::kPeriod5Min, 38013, 0, 6000, 5400, 5, 0},
        {periodchart::kPeriod60Min, 38013, 0, 6000, 5400, 5, 0},
        {periodchart::kPeriodDay, 3808, 1, 1000, 999, 0, 240},
        {periodchart::kPeriodMonth, 3808, 1, 1000, 999, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const size_t asked = FramesOf(c.type).size();
        Show(c.period);
        ASSERT_TRUE(PumpUntil([&] { return FramesOf(c.type).size() == asked + 1; }, 30000));
        const quotesim::Frame request = FramesOf(c.type).back();
        EXPECT_EQ(request.order, quotesim::ByteOrder::Big);
        EXPECT_EQ(request.head.mark, 0x0443);
        EXPECT_EQ(request.head.mark2, 0x0001);
        if (c.step) {
            // Stock, no oldest minute yet, no older-page flag.
            EXPECT_EQ(request.body, std::string("\x00\x33\xE1\x41", 4) + std::string(6, '\0'));
        } else {
            // Stock, kind, 40 bars on screen + 200, want 0.
            EXPECT_EQ(request.body, std::string("\x00\x33\xE1\x41\x00\x01\x00\xF0\x00\x00", 10));
        }
        ASSERT_TRUE(PumpUntil(
            [&] {
                return chart->m_nTotal == c.total && chart->CHisKOwner::m_nCount > 0 && !chart->m_bLoading;
            },
            30000));
        EXPECT_EQ(chart->m_bLoading, 0);
        const CHisDay& newest = chart->m_Source[static_cast<size_t>(c.newest)];
        if (c.step) {
            const std::vector<quotesim::MetalsSeriesRecord> page = NewestPage(c.step);
            ASSERT_GT(page.size(), 40u);
            EXPECT_EQ(periodchart::KeyOf(newest), page.back().key);
            EXPECT_FLOAT_EQ(newest.m_fClose, page.back().close);
            EXPECT_FLOAT_EQ(newest.m_fHigh, page.back().high);
            EXPECT_FLOAT_EQ(newest.m_fLow, page.back().low);
            EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst + 1, static_cast<int>(page.size()));
            EXPECT_EQ(chart->m_dwOldest1Min, page.front().key);
            EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)]),
                      page.front().key);
        } else {
            // These pages end with today's day so far.
            EXPECT_EQ(newest.m_lDate, kToday);
            EXPECT_FLOAT_EQ(newest.m_fClose, Last());
            EXPECT_FLOAT_EQ(newest.m_fVolume, 0);
            EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst, c.days);
        }
        // The last drawn bar closes with the newest source bar, and 40 bars are on screen.
        const int count = chart->CHisKOwner::m_nCount;
        EXPECT_FLOAT_EQ(chart->m_Drawn[static_cast<size_t>(count - 1)].m_fClose, newest.m_fClose);
        EXPECT_EQ(chart->m_nScreenBars, 40);
        EXPECT_EQ(chart->CHisKOwner::m_nDrawEnd, count);
        if (c.period == periodchart::kPeriod60Min) {
            EXPECT_GT(count, 1);
            EXPECT_LT(count, static_cast<int>(NewestPage(5).size()) / 6);
        }
        if (c.period == periodchart::kPeriodMonth) {
            // Too few months for the screen at first: older days were asked until all were held.
            std::vector<LONG> months;
            for (int i = chart->m_nLoadFirst; i < chart->m_nLoadEnd; ++i)
                months.push_back(chart->m_Source[static_cast<size_t>(i)].m_lDate / 100);
            months.erase(std::unique(months.begin(), months.end()), months.end());
            EXPECT_EQ(count, static_cast<int>(months.size()));
            EXPECT_GT(FramesOf(3808).size(), asked + 1);
        }
    }
}

TEST_F(HisKQuotesMetalsTest, TypingZeroEightWalksFromYearsIntoTheMinuteSeries) {
    Show(periodchart::kPeriodYear);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 1000 && !chart->m_bLoading; }, 30000));
    const size_t days = FramesOf(3808).size();

    // Year to one minute: the day request is cancelled and the 1-minute series asked.
    EXPECT_EQ(chart->Input("08"), 1);
    EXPECT_EQ(chart->CHisKOwner::m_nPeriod, periodchart::kPeriod1Min);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 7205; }, 30000));
    EXPECT_EQ(FramesOf(3808).size(), days);
    // One minute to five: the 5-minute series.
    EXPECT_EQ(chart->Input("08"), 1);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 6000; }, 30000));
    EXPECT_EQ(FramesOf(38013).size(), 1u);
    const int fives = static_cast<int>(NewestPage(5).size());
    EXPECT_EQ(chart->CHisKOwner::m_nCount, fives);
    // Five to fifteen minutes: the same bars regrouped; when they make fewer than the bars on
    // screen, older minutes are asked for (after the oldest held, not the newest page again).
    EXPECT_EQ(chart->Input("08"), 1);
    EXPECT_EQ(chart->CHisKOwner::m_nPeriod, periodchart::kPeriod15Min);
    const float newest = Series(5).back().close;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int count = chart->CHisKOwner::m_nCount;
            return count > 0 && chart->m_Drawn[static_cast<size_t>(count - 1)].m_fClose == newest;
        },
        30000));
    PumpUntil([] { return false; }, 100);
    const std::vector<quotesim::Frame> fiveMinutes = FramesOf(38013);
    for (size_t i = 1; i < fiveMinutes.size(); ++i)
        EXPECT_EQ(fiveMinutes[i].body.substr(8, 2), std::string("\x00\x01", 2)) << i;
    EXPECT_EQ(chart->m_nTotal, 6000);
    EXPECT_EQ(chart->m_nLoadEnd, 5400);
    const int held = chart->m_nLoadEnd - chart->m_nLoadFirst + 1;
    EXPECT_GE(held, fives);
    EXPECT_LT(chart->CHisKOwner::m_nCount, held / 2);
    EXPECT_GT(chart->CHisKOwner::m_nCount, held / 4);
}

TEST_F(HisKQuotesMetalsTest, APastDaysOneMinutePagesArePlacedWithTheFourth) {
    // Seen from the next day, the quotes' day is a past one: four pages, each older than the last.
    g_MySystemDate = kToday + 1;
    takeReplies = false;
    Show(periodchart::kPeriod1Min);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        if (page > 1) chart->RequestData();
        ASSERT_TRUE(PumpUntil([&] { return FramesOf(3809).size() == size_t(page); }, 30000));
        ASSERT_TRUE(WaitSlot(chart->m_dwGjs1MinID));
        EXPECT_EQ(chart->m_nTotal, -1);
        chart->ProcData(1);
        if (page > 1) {
            EXPECT_EQ(FramesOf(3809).back().body.substr(8, 2), std::string("\x00\x01", 2));
        }
    }
    int today = 0;
    int night = 0;
    for (const quotesim::MetalsSeriesRecord& r : Series(1)) {
        if (r.key / 10000 != static_cast<uint32_t>(kToday % 1000000)) continue;
        ++today;
        if (r.key % 10000 >= 400 && r.key % 10000 < 600) ++night;  // 3:60 .. 5:99
    }
    EXPECT_EQ(chart->m_nTotal, 7205);
    EXPECT_EQ(chart->m_nLoadEnd, 4323);
    EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst + 1, today - night);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)]),
              int64_t{kToday % 1000000} * 10000);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[4323]), Series(1).back().key);
    EXPECT_EQ(chart->m_GjsWork.pages, 0);
}

TEST_F(HisKQuotesMetalsTest, MalformedAnswersAreDroppedAndChangeNothing) {
    Show(periodchart::kPeriod1Min);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 7205; }, 30000));
    const uint32_t day = static_cast<uint32_t>(kToday % 1000000);
    const struct Case {
        const char* what;
        std::function<std::string()> body;
    } cases[] = {
        {"count beyond the body", [&] { return SeriesAnswer(kOil, kToday, 6, 1, Minutes(day, 900, 5), 2); }},
        {"negative count", [&] { return SeriesAnswer(kOil, kToday, 6, 1, {}, -1); }},
        {"another contract", [&] { return SeriesAnswer(4395001, kToday, 6, 1, Minutes(day, 900, 5)); }},
        {"cut in the head", [] { return InSlot(std::string(12, '\x01'), 3809); }},
        {"an older page that is not older",
         [&] { return SeriesAnswer(kOil, kToday, 6, 0, Minutes(day, 2330, 5)); }},
        {"an update of minutes not held",
         [&] { return SeriesAnswer(kOil, kToday, 6, 1, Minutes(day - 1, 900, 5)); }},
    };
    size_t which = 0;
    metals.OnMessage(3809, [&](quotesim::Session& s, const quotesim::Frame& request) {
        s.Reply(request, cases[which].body().substr(periodchart::kGjsFrameHead));
    });
    takeReplies = false;
    const Held before(*chart);
    for (which = 0; which < std::size(cases); ++which) {
        SCOPED_TRACE(cases[which].what);
        chart->RequestData();
        ASSERT_TRUE(WaitSlot(chart->m_dwGjs1MinID));
        chart->ProcData(1);
        EXPECT_TRUE(Held(*chart) == before);
    }
    // A frame whose header claims more than the slot holds, read as the slot would hand it in.
    const std::string good = SeriesAnswer(kOil, kToday, 6, 1, Minutes(day, 2350, 3));
    const std::string body = good.substr(periodchart::kGjsFrameHead);
    for (size_t claimed : {body.size() + 1, body.size() + 100000}) {
        const std::string frame = InSlot(body, 3809, static_cast<int64_t>(claimed));
        EXPECT_FALSE(chart->TakeGjsSeries(frame.data(), frame.size(), true));
        EXPECT_TRUE(Held(*chart) == before);
    }
    EXPECT_FALSE(chart->TakeGjsSeries(good.data(), periodchart::kGjsFrameHead - 1, true));
    EXPECT_TRUE(Held(*chart) == before);
}

TEST_F(HisKQuotesMetalsTest, TruncatedAndOversizedAnswersNeverReachTheChart) {
    Show(periodchart::kPeriod1Min);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 7205; }, 30000));
    const Held before(*chart);
    for (const char* fault : {"truncate 30 type=3809 times=1", "oversize 106497 type=3809 times=1"}) {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(metals.AddFault(fault));
        chart->RequestData();
        // The connection is dropped with the broken frame; the chart keeps what it held.
        ASSERT_TRUE(PumpUntil([&] { return view->m_GJSDataSocket.m_bConnected == 0; }, 30000));
        PumpUntil([] { return false; }, 50);
        EXPECT_TRUE(Held(*chart) == before);
        view->m_GJSDataSocket.DisConnectImpl();
        ConnectMetals(kOil);
    }
    // Connected again, the next answer loads as before.
    chart->Change();
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nTotal == 7205; }, 30000));
    EXPECT_EQ(periodchart::KeyOf(chart->m_Source[4323]), Series(1).back().key);
}

TEST_F(HisKQuotesMetalsTest, NoOneDayCapAndAGatheredDayKeepsItsNewest) {
    // The 241-minute cap of the quote server's one-minute answers is not the metals series'
    // (their day has far more minutes). A gathered past day of more than 1400 keeps its
    // newest 1319 (1259 for kind 7).
    const struct Case {
        const char* what;
        int32_t answerDay;
        int32_t kind;
        int pages;
        int perPage;
        int placed;  // bars placed, 0 for none
    } cases[] = {
        {"today: a page of 300", kToday, 6, 1, 300, 300},
        {"past day of 4 x 300", kToday, 6, 4, 300, 1200},
        {"past day of 4 x 400, kind 6", kToday, 6, 4, 400, 1319},
        {"past day of 4 x 400, kind 7", kToday, 7, 4, 400, 1259},
        {"past day of 3 pages: not yet", kToday, 6, 3, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MySystemDate = c.pages == 1 ? kToday : kToday + 1;
        chart->SetStockID(kOil);
        chart->CHisKOwner::m_nPeriod = periodchart::kPeriod1Min;
        const std::vector<SeriesRec> all = DayTimeMinutes(c.pages * c.perPage);
        for (int page = 0; page < c.pages; ++page) {
            const auto end = all.end() - page * c.perPage;
            const std::vector<SeriesRec> part(end - c.perPage, end);
            const std::string frame = SeriesAnswer(kOil, c.answerDay, c.kind, 0, part);
            ASSERT_TRUE(chart->TakeGjsSeries(frame.data(), frame.size(), true));
        }
        if (c.placed == 0) {
            EXPECT_EQ(chart->m_nTotal, -1);
            EXPECT_EQ(chart->m_GjsWork.pages, c.pages);
            continue;
        }
        EXPECT_EQ(chart->m_nTotal, 7205);
        EXPECT_EQ(chart->m_nLoadEnd - chart->m_nLoadFirst + 1, c.placed);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[4323]), all.back().key);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)]),
                  all[all.size() - static_cast<size_t>(c.placed)].key);
    }
}

}  // namespace hiskmetals

// The precious-metals path of the K-line controller without a server: request bodies, slot
// keys, period codes, how answer pages, latest quotes and the separate 1- and 5-minute series
// land in the source bars, and answers that are refused whole.
#include "MetalsTestSupport.h"
#include "PeriodTestSupport.h"

#include "src/basekit/DateUtil.h"
#include "src/periodchart/HisOilDataAdapter.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace metalstest;

namespace {

constexpr LONG kCrude = 3400001;  // market 3: a precious-metals contract of the K-line chart
// 2026-12-11, a Friday, in days since 1970.
constexpr int64_t kFriday = 20798;

// Records every minute from 07:00 of one day (the hhmm wrapping at midnight), none in the
// small hours 03:56 .. 06:59 that the filters drop.
std::vector<SeriesRec> DayTimeMinutes(uint32_t yymmdd, int n) {
    // The date part stays the same past midnight, so keys fall back to 0000 under the same yymmdd.
    // From 07:00 to 03:55 there are 1256 minutes; a larger n starts again at 07:00 and repeats
    // keys.
    std::vector<SeriesRec> out;
    for (int minute = 7 * 60; static_cast<int>(out.size()) < n; ++minute) {
        // The operators run left to right: minute 1500 gives 25, then 1, then 100, which reads as
        // 01:00.
        const int hhmm = minute / 60 % 24 * 100 + minute % 60;
        // A skipped minute does not add to out, so the loop still ends with exactly n records and
        // the price, taken from out.size(), has no jump across the gap.
        if (hhmm >= 356 && hhmm <= 659) continue;
        const float p = 50.0f + static_cast<float>(out.size()) * 0.01f;
        // The arithmetic has to be unsigned: 261214 * 10000 is 2612140000, which is above the
        // int32 maximum of 2147483647 but fits in uint32.
        out.push_back({yymmdd * 10000 + static_cast<uint32_t>(hhmm), p, p + 0.1f, p - 0.1f, p});
    }
    return out;
}

// Builds the expected key from a timestamp with the date helper, so the expectation names no fixed
// hour. strtoul is used because a ten-digit key such as 2612140800 exceeds a signed 32-bit long,
// at which strtol would stop.
LONG MinuteKey(uint32_t time) {
    const int32_t t = static_cast<int32_t>(time);
    return static_cast<LONG>(std::strtoul(util::GetDate("ymdHi", &t).c_str(), nullptr, 10));
}

class MetalsPeriodTest : public ::testing::Test {
protected:
    // The stocks must be registered before SetStockID selects one. The closing assertion makes
    // sure the chart really took the precious-metals path; if it fails, the test body is not run,
    // but TearDown still is.
    void SetUp() override {
        platform::display::InstallHeadless();
        periodtest::AddStandardStocks();
        // The 78.25 is the close that the series repair falls back on when a page has no usable
        // open at all.
        periodtest::AddStock(kCrude, 0x6000800, 78.25f);
        savedDate = g_MySystemDate;
        chart = std::make_unique<CHisQuotes>();
        chart->m_layout_view_type = 1;
        chart->SetStockID(kCrude);
        ASSERT_EQ(chart->m_bGjs, 1);
    }
    void TearDown() override {
        // The chart goes first, while the stocks it was set to still exist. The system date is a
        // global that several tests overwrite, so it is put back for the next one.
        chart.reset();
        g_MyRemoveStocks();
        g_MySystemDate = savedDate;
    }
    bool Period(const std::string& frame) {
        return chart->TakeGjsPeriodAnswer(frame.data(), frame.size(), 0);
    }
    // A true result means the frame was well formed, not that a bar changed: a quote that is too
    // old or for another stock also returns true.
    bool Latest(const std::string& frame) { return chart->TakeGjsLatestQuote(frame.data(), frame.size(), 0); }
    // The frame does not say which of the two series it holds; the caller's flag decides whether
    // it is laid out as 1-minute or 5-minute bars.
    bool Series(const std::string& frame, bool oneMinute) {
        return chart->TakeGjsSeries(frame.data(), frame.size(), oneMinute);
    }
    // Every source key from first to end - 1.
    std::vector<LONG> Keys(int first, int end) const {
        std::vector<LONG> out;
        for (int i = first; i < end; ++i) out.push_back(chart->m_Source[static_cast<size_t>(i)].m_lDate);
        return out;
    }
    std::unique_ptr<CHisQuotes> chart;
    LONG savedDate = 0;
};

TEST(MetalsWireTest, RequestBodiesAreLittleEndianAtTheirOffsets) {
    // The explicit length of 18 is needed because the body contains zero bytes, which would end a
    // plain C string. 3400001 is 0x33E141, sent as 41 E1 33 00 from byte 6; the code 100 follows
    // at byte 10 and the offset 500 (F4 01) at byte 16.
    EXPECT_EQ(periodchart::EncodeGjsPeriodRequest(kCrude, 100, 500),
              std::string("\x03\x00\x00\x00\x00\x00\x41\xE1\x33\x00\x64\x00\x00\x00\x00\x00\xF4\x01", 18));
    EXPECT_EQ(periodchart::EncodeGjsPeriodRequest(4395001, 60, 0),
              std::string("\x03\x00\x00\x00\x00\x00\xF9\x0F\x43\x00\x3C\x00\x00\x00\x00\x00\x00\x00", 18));
    // The contract travels as its id less 20000001, cut to 16 bits.
    EXPECT_EQ(periodchart::EncodeGjsQuoteRequest(kCrude),
              std::string("\x03\x00\x25\x03\x00\x00\x40\xB4\x01\x00", 10) + std::string(11, '\0'));
}

TEST(MetalsWireTest, PeriodCodesAndSlotKeys) {
    // Listed in the order of the period numbers, which count from 1. The minute codes begin at
    // number 6, so the index, not the size of the code, tells minutes from days and longer.
    const int16_t codes[] = {100, 200, 300, 400, 500, 1, 5, 15, 30, 60};
    for (int period = 1; period <= 10; ++period) {
        const int16_t code = codes[period - 1];
        EXPECT_EQ(periodchart::GjsPeriodCode(period), code);
        EXPECT_EQ(periodchart::GjsCodeIndex(code), period);
        EXPECT_EQ(periodchart::IsDataTypeMin(code), period >= 6) << code;
    }
    // Zero is the answer for an unknown value in both directions, which is why no real period may
    // be numbered 0.
    EXPECT_EQ(periodchart::GjsPeriodCode(0), 0);
    EXPECT_EQ(periodchart::GjsCodeIndex(7), 0);

    // Kinds 0 to 3 stand for slots of 5, 15, 30 and 60 minutes, and the minute is rounded down
    // within its hour: 14:37 becomes 14:35, 14:30, 14:30 and 14:00. A time already on a boundary,
    // such as 09:00, stays as it is.
    struct Case {
        int64_t key;
        int kind;
        int64_t slot;
    } cases[] = {
        {2612141437, 0, 2612141435}, {2612141437, 1, 2612141430}, {2612141437, 2, 2612141430},
        {2612141437, 3, 2612141400}, {2612141459, 1, 2612141445}, {2612140900, 3, 2612140900},
        {2612142359, 0, 2612142355},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHisQuotes::GjsTime2Time(c.key, c.kind, 3), c.slot) << c.key << " kind " << c.kind;
}

TEST(MetalsWireTest, DayRecordsAreReadWithinTheirBody) {
    // countExtra makes the count claim more records than follow, and cut removes bytes from the
    // end of the body. The slot header is added after the cut, so it agrees with the shortened
    // body and only the reader's own bounds checks can notice the damage.
    auto frame = [](int countExtra, size_t cut) {
        BodyWriter w(ByteOrder::Big);
        w.I32(kCrude).U16(1).U8(0).U16(700).U16(698).U16(static_cast<uint16_t>(2 + countExtra));
        // In these records the high comes before the low, the opposite of the period answers, so
        // the two readers cannot share one field order.
        for (int32_t date : {20261210, 20261211})
            w.I32(date).F32(80).F32(81.5f).F32(79).F32(80.5f).U32(1234).U32(99000);
        std::string body = w.Take();
        body.resize(body.size() - cut);
        return InSlot(body, periodchart::kGjsDayType);
    };
    periodchart::GjsDayHead head;
    std::vector<periodchart::GjsDayRecord> days;
    const std::string good = frame(0, 0);
    ASSERT_TRUE(periodchart::ReadGjsDays(good.data(), good.size(), head, days));
    EXPECT_EQ(head.stockId, kCrude);
    EXPECT_EQ(head.total, 700);
    EXPECT_EQ(head.start, 698);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[1].date, 20261211);
    EXPECT_FLOAT_EQ(days[1].high, 81.5f);
    EXPECT_FLOAT_EQ(days[1].low, 79);
    EXPECT_EQ(days[1].value1, 1234u);
    EXPECT_EQ(days[1].value2, 99000u);
    // In turn: a count of three with two records present, a second record three bytes short, a
    // body cut to 9 bytes and so shorter than its 13-byte head, and a frame that ends one byte
    // before the length in its header.
    for (const std::string& bad : {frame(1, 0), frame(0, 3), frame(0, 60), good.substr(0, good.size() - 1)}) {
        days.clear();
        EXPECT_FALSE(periodchart::ReadGjsDays(bad.data(), bad.size(), head, days));
        // Even where the first record is complete, as in the frame cut by three bytes, nothing of
        // it may be left in the output.
        EXPECT_TRUE(days.empty());
    }
}

TEST_F(MetalsPeriodTest, TimedPeriodsKeyEachBarByTheStartOfItsSlot) {
    // What counts is the slot, not the distance: 14:31 and 14:44 share the 14:30 slot, while 14:29
    // and 14:31 are two minutes apart and do not. A first key of -1 is reported as the same
    // period.
    struct Case {
        short period;
        int64_t t1, t2;
        bool same;
    } cases[] = {
        {periodchart::kPeriod15Min, 2612141431, 2612141444, true},
        {periodchart::kPeriod15Min, 2612141429, 2612141431, false},
        {periodchart::kPeriod60Min, 2612141401, 2612141459, true},
        {periodchart::kPeriod5Min, 2612141434, 2612141435, false},
        {periodchart::kPeriod30Min, -1, 2612141435, true},
    };
    for (const Case& c : cases) {
        chart->m_nPeriod = c.period;
        EXPECT_EQ(chart->IsSamePeriod(c.t1, c.t2), c.same) << c.t1 << " " << c.t2;
    }
    // A bar the server stamps 14:37 is drawn as the 14:30 slot of fifteen minutes.
    chart->m_nPeriod = periodchart::kPeriod15Min;
    // Change must follow the assignment of m_nPeriod. It also drops the loaded series, which puts
    // m_nTotal back to -1.
    chart->Change();
    const int32_t base = 1797235200;  // a whole hour
    const uint32_t at = static_cast<uint32_t>(base + 37 * 60);
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 15, 1, {{at, 50, 51, 49, 50.5f, 10, 100}})));
    ASSERT_EQ(chart->m_nCount, 1);
    const int64_t key = periodchart::KeyOf(chart->m_Source[0]);
    // Only the minutes are compared, so the test does not depend on the hour the timestamp is
    // shown as. The source bar keeps the server's 37; subtracting 7 from the key is enough for the
    // drawn bar because 37 to 30 stays within the hour.
    EXPECT_EQ(key % 100, 37);
    EXPECT_EQ(periodchart::KeyOf(chart->m_Drawn[0]), key - 7);
}

TEST_F(MetalsPeriodTest, DayPagesArePlacedBackwardsFromTheEnd) {
    // Newest page first: the last 500 of 1000 days, then the 500 before them.
    const int64_t first = kFriday - 999;
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 100, 1000, DayRecs(first + 500, 500))));
    // The page's place follows from the total and what has already arrived: with nothing received
    // it ends at 1000 and starts at 1000 - 500. The next page then ends at 500 and starts at 0.
    // For these answers m_nLoadEnd is one past the last bar.
    EXPECT_EQ(chart->m_nTotal, 1000);
    EXPECT_EQ(chart->m_nLoadFirst, 500);
    EXPECT_EQ(chart->m_nLoadEnd, 1000);
    EXPECT_EQ(chart->m_Source[500].m_lDate, 20250730);  // noon of each day keeps its date
    EXPECT_EQ(chart->m_Source[999].m_lDate, 20261211);
    // Low comes before high on the wire; each answer bar is one drawn bar.
    EXPECT_FLOAT_EQ(chart->m_Source[999].m_fHigh, chart->m_Source[999].m_fClose + 1);
    EXPECT_FLOAT_EQ(chart->m_Source[999].m_fLow, chart->m_Source[999].m_fClose - 1);
    EXPECT_EQ(chart->m_nCount, 500);

    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 100, 1000, DayRecs(first, 500, 60.0f))));
    EXPECT_EQ(chart->m_nLoadFirst, 0);
    EXPECT_EQ(chart->m_nLoadEnd, 1000);
    EXPECT_EQ(chart->m_nCount, 1000);
    // The older page starts at 60 and the newer one at 80, so these two closes show that each page
    // lies in its own half and neither overwrote the other.
    EXPECT_FLOAT_EQ(chart->m_Source[0].m_fClose, 60.0f);
    EXPECT_FLOAT_EQ(chart->m_Source[500].m_fClose, 80.0f);
    EXPECT_EQ(chart->m_Adapter.m_nReceived, 1000);
    short offset = 0;
    EXPECT_FALSE(chart->m_Adapter.NextOffset(offset));  // the whole series is held
    // The drawn bars keep the prices as they came, high and low not widened.
    EXPECT_FLOAT_EQ(chart->m_Drawn[999].m_fClose, chart->m_Source[999].m_fClose);
}

TEST_F(MetalsPeriodTest, AMinutePageAlwaysEndsAtTheNewestBar) {
    chart->m_nPeriod = periodchart::kPeriod15Min;
    chart->Change();
    std::vector<Rec> recs;
    const uint32_t end = 1797235200;  // 2026-12-14 08:00 UTC
    for (int i = 0; i < 400; ++i)
        recs.push_back({end - static_cast<uint32_t>(399 - i) * 900, 50, 51, 49, 50.5f, 10, 100});
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 15, 600, recs)));
    EXPECT_EQ(chart->m_nTotal, 600);
    // A page of 400 out of 600 bars fills the last 400 places, 200 to 599, and leaves the older
    // ones unloaded.
    EXPECT_EQ(chart->m_nLoadFirst, 200);
    EXPECT_EQ(chart->m_nLoadEnd, 600);
    EXPECT_EQ(chart->m_Source[599].m_lDate, MinuteKey(end));
    // The same page again (the timer's refresh after a reset) lands on the same bars.
    chart->m_Adapter.Reset();
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 15, 600, recs)));
    EXPECT_EQ(chart->m_nLoadFirst, 200);
    EXPECT_EQ(chart->m_nCount, 400);
}

TEST_F(MetalsPeriodTest, LatestQuotesKeepALiveBarAfterTheSeries) {
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 100, 400, DayRecs(kFriday - 399, 400))));
    // Noon on Friday is the very time of the last day record, so the second step below tests the
    // equal case. kFriday is 64 bits wide, which keeps the product from overflowing before the
    // cast.
    const uint32_t newest = static_cast<uint32_t>(kFriday * 86400 + 12 * 3600);
    const uint32_t monday = newest + 3 * 86400 - 3 * 3600;  // Monday 09:00 UTC
    // The steps share one chart and depend on their order. A quote counts only if it is the single
    // record, is for this stock and is later than the last time applied. The first such quote adds
    // bar 401 and later ones rewrite it; monday + 30 comes after monday + 60 has been applied, so
    // its close of 70 must not appear.
    struct Step {
        const char* what;
        std::vector<Quote> quotes;
        short total;      // the series' length after the answer
        float lastClose;  // the close of its last source bar
    } steps[] = {
        {"older than the newest bar", {{kCrude, newest - 3600, 1, 2, 0.5f, 1.5f, 9, 99}}, 400, 83.99f},
        {"as old as the newest bar", {{kCrude, newest, 1, 2, 0.5f, 1.5f, 9, 99}}, 400, 83.99f},
        {"another stock", {{4395001, monday, 1, 2, 0.5f, 1.5f, 9, 99}}, 400, 83.99f},
        {"two records",
         {{kCrude, monday, 1, 2, 0.5f, 1.5f, 9, 99}, {kCrude, monday, 1, 2, 0.5f, 1.5f, 9, 99}},
         400,
         83.99f},
        {"newer: a live bar", {{kCrude, monday, 84, 86, 83, 85, 500, 42500}}, 401, 85},
        {"newer again: the live bar in place",
         {{kCrude, monday + 60, 84, 87, 83, 86.5f, 600, 51900}},
         401,
         86.5f},
        {"between the two: nothing", {{kCrude, monday + 30, 84, 87, 83, 70, 600, 51900}}, 401, 86.5f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(Latest(QuoteAnswer(s.quotes)));
        EXPECT_EQ(chart->m_nTotal, s.total);
        // The series starts at 80 and rises by 0.01 a day, so bar 400 closes at 80 + 399 * 0.01 =
        // 83.99; the tolerance absorbs float rounding.
        EXPECT_NEAR(chart->m_Source[static_cast<size_t>(s.total - 1)].m_fClose, s.lastClose, 0.001);
        EXPECT_EQ(chart->m_nCount, s.total);
    }
    const CHisDay& live = chart->m_Source[400];
    EXPECT_EQ(live.m_lDate, 20261214);
    EXPECT_FLOAT_EQ(live.m_fOpen, 84);
    EXPECT_FLOAT_EQ(live.m_fHigh, 87);
    EXPECT_FLOAT_EQ(live.m_fVolume, 600 * 100) << "the quote's 600 lots in the bars' unit, shares";
    EXPECT_FLOAT_EQ(live.m_fAmount, 51900);
    // A further page keeps the live bar's slot: the series stays one longer than the server's.
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 100, 400, {})));
    EXPECT_EQ(chart->m_nTotal, 401);
}

TEST_F(MetalsPeriodTest, LatestQuotesMakeNoBarForMinutesOrBeforeAnyHistory) {
    const uint32_t monday = static_cast<uint32_t>((kFriday + 3) * 86400 + 9 * 3600);
    const std::string quote = QuoteAnswer({{kCrude, monday, 84, 86, 83, 85, 500, 42500}});
    ASSERT_TRUE(Latest(quote));  // no history yet
    // -1 means that no history has been placed, which is different from an empty series.
    EXPECT_EQ(chart->m_nTotal, -1);
    for (short period : {periodchart::kPeriod1Min, periodchart::kPeriod5Min, periodchart::kPeriod60Min}) {
        chart->m_nPeriod = period;
        chart->Change();
        // The one bar is an hour older than the quote, so the quote would qualify by its time; it
        // is the minute period that keeps it from adding a bar.
        std::vector<Rec> recs{{monday - 3600, 50, 51, 49, 50.5f, 10, 100}};
        ASSERT_TRUE(Period(PeriodAnswer(kCrude, periodchart::GjsPeriodCode(period), 1, recs)));
        ASSERT_TRUE(Latest(quote));
        EXPECT_EQ(chart->m_nTotal, 1) << period;
    }
}

TEST_F(MetalsPeriodTest, MalformedAnswersAreDroppedWhole) {
    ASSERT_TRUE(Period(PeriodAnswer(kCrude, 100, 1000, DayRecs(kFriday - 499, 500))));
    const std::vector<CHisDay> before = chart->m_Source;
    // This is the page that would properly come next, filling bars 0 to 499. If any part of a
    // damaged variant were taken, it would show up in the counters or in the bytes compared below.
    const std::string good = PeriodAnswer(kCrude, 100, 1000, DayRecs(kFriday - 999, 500));
    struct Case {
        const char* what;
        std::string frame;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"header longer than the frame", InSlot(good.substr(20), periodchart::kGjsPeriodType, 20000)},
        {"count beyond the body", PeriodAnswer(kCrude, 100, 1000, DayRecs(kFriday - 999, 10), 3)},
        {"negative count", PeriodAnswer(kCrude, 100, 1000, {}, -1)},
        {"negative total", PeriodAnswer(kCrude, 100, -5, DayRecs(kFriday - 999, 10))},
        {"total beyond the series", PeriodAnswer(kCrude, 100, 40000, DayRecs(kFriday - 999, 10))},
        {"another stock", PeriodAnswer(4395001, 100, 1000, DayRecs(kFriday - 999, 10))},
        {"another period", PeriodAnswer(kCrude, 200, 1000, DayRecs(kFriday - 999, 10))},
        {"no header", std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Period(c.frame)) << c.what;
        EXPECT_EQ(chart->m_Adapter.m_nReceived, 500) << c.what;
        EXPECT_EQ(chart->m_nTotal, 1000) << c.what;
        EXPECT_EQ(chart->m_nLoadFirst, 500) << c.what;
        // Comparing the whole array also catches writes outside the loaded range of 500 to 999,
        // which the counters would not reveal.
        EXPECT_EQ(std::memcmp(before.data(), chart->m_Source.data(), before.size() * sizeof(CHisDay)), 0)
            << c.what;
    }
    const std::string quote = QuoteAnswer({{kCrude, 1797235200, 84, 86, 83, 85, 500, 42500}});
    // The quote is from Monday and the series ends on Friday, so accepting it would raise the
    // total to 1001. The first frame claims a 400-byte body it does not have; the second stops 10
    // bytes after the 20-byte header.
    EXPECT_FALSE(Latest(InSlot(quote.substr(20), periodchart::kGjsQuoteType, 400)));
    EXPECT_FALSE(Latest(quote.substr(0, 30)));
    EXPECT_EQ(chart->m_nTotal, 1000);
    // The body length decides how many records there are: a block with less than a record holds none.
    EXPECT_TRUE(Latest(InSlot(quote.substr(20, 24 + 100), periodchart::kGjsQuoteType)));
    EXPECT_EQ(chart->m_nTotal, 1000);
}

TEST_F(MetalsPeriodTest, SeriesDropTheNightHoursAndRepairEmptyRecords) {
    // A page of today, every minute from 03:50 to 07:09.
    g_MySystemDate = 20261214;
    // The flag decides where the night gap begins: 5-minute series keep records up to 03:55 and
    // 1-minute series up to 03:59. The kind decides where it ends: 07:00 for kind 7 and 06:00 for
    // kind 6. Of the 200 records, 1-minute kind 7 therefore keeps 10 + 10.
    struct Case {
        bool oneMinute;
        int32_t kind;
        int nightKept;     // records kept from 03:50 on before the gap
        int64_t dayFirst;  // the first record kept after the gap
        int dayKept;       // records kept from there to 07:09
    } cases[] = {
        {false, 7, 6, 2612140700, 10},
        {false, 6, 6, 2612140600, 70},
        {true, 7, 10, 2612140700, 10},
        {true, 6, 10, 2612140600, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.oneMinute ? "1 minute" : "5 minutes") << ", kind " << c.kind);
        chart->Change();
        ASSERT_TRUE(
            Series(SeriesAnswer(kCrude, 20261214, c.kind, 0, Minutes(261214, 350, 200)), c.oneMinute));
        // The newest record goes to a fixed slot inside a longer series, and the others are laid
        // out backwards from it. Here m_nLoadEnd is the index of the last bar itself, unlike after
        // a period answer, hence the + 1 below: 20 records ending at 4323 start at 4304.
        const int newest = c.oneMinute ? 4323 : 5400;
        EXPECT_EQ(chart->m_nTotal, c.oneMinute ? 7205 : 6000);
        EXPECT_EQ(chart->m_nLoadEnd, newest);
        const int first = chart->m_nLoadFirst;
        EXPECT_EQ(newest - first + 1, c.nightKept + c.dayKept);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(first)]), 2612140350);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(first + c.nightKept - 1)]),
                  c.oneMinute ? 2612140359 : 2612140355);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(first + c.nightKept)]), c.dayFirst);
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(newest)]), 2612140709);
    }

    // Empty opens: from the last good close, else the first later open, else the previous close.
    chart->Change();
    std::vector<SeriesRec> recs = Minutes(261214, 900, 6);
    recs[0].open = 0;  // nothing good before: the next open above zero (recs[2])
    recs[1].open = 0;
    recs[2].open = 51.5f;
    // The test for an empty open is a small threshold and not equality with zero, so this tiny
    // value is repaired too.
    recs[4].open = 1e-7f;  // the close of recs[3]
    ASSERT_TRUE(Series(SeriesAnswer(kCrude, 20261214, 6, 0, recs), true));
    const int first = chart->m_nLoadFirst;
    auto bar = [&](int i) { return chart->m_Source[static_cast<size_t>(first + i)]; };
    // A repaired record becomes flat: its other prices are replaced along with the open, so the
    // original high does not survive.
    EXPECT_FLOAT_EQ(bar(0).m_fHigh, 51.5f);
    EXPECT_FLOAT_EQ(bar(1).m_fClose, 51.5f);
    EXPECT_FLOAT_EQ(bar(4).m_fOpen, recs[3].close);
    EXPECT_FLOAT_EQ(bar(4).m_fLow, recs[3].close);
    chart->Change();
    std::vector<SeriesRec> empty = Minutes(261214, 900, 2);
    empty[0].open = empty[1].open = 0;
    ASSERT_TRUE(Series(SeriesAnswer(kCrude, 20261214, 6, 0, empty), true));
    EXPECT_FLOAT_EQ(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)].m_fClose, 78.25f);
}

TEST_F(MetalsPeriodTest, APastDaysMinutesArePlacedWithTheirFourthPage) {
    // The pages below are for the day before this date. A page of the current day is placed at
    // once, but those of a past day are held back until four have arrived.
    g_MySystemDate = 20261215;
    // Each kind has a limit on the records placed: 1319 for kind 6 and 1259 for kind 7. Four pages
    // of 300 stay below both; of 1600 records the oldest 281 or 341 are dropped.
    struct Case {
        int32_t kind;
        int perPage;
        size_t placed;
    } cases[] = {{6, 300, 1200}, {6, 400, 1319}, {7, 400, 1259}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.perPage << " a page");
        chart->Change();
        // Pages newest first over 07:00 .. (four pages), none in the filtered hours.
        for (int page = 0; page < 4; ++page) {
            EXPECT_EQ(chart->m_nTotal, -1) << "placed before the fourth page";
            const std::vector<SeriesRec> all = DayTimeMinutes(261214, 4 * c.perPage);
            // Page 0 is the tail of the day: with 300 a page it holds records 900 to 1199, and
            // page 3 holds 0 to 299. The chart has to turn the page order round while keeping the
            // order within each page.
            const std::vector<SeriesRec> part(all.end() - (page + 1) * c.perPage,
                                              all.end() - page * c.perPage);
            ASSERT_TRUE(Series(SeriesAnswer(kCrude, 20261214, c.kind, 0, part), true));
        }
        EXPECT_EQ(chart->m_nTotal, 7205);
        EXPECT_EQ(chart->m_nLoadEnd, 4323);
        EXPECT_EQ(static_cast<size_t>(chart->m_nLoadEnd - chart->m_nLoadFirst + 1), c.placed);
        // The newest records are the ones kept, in order.
        const std::vector<SeriesRec> all = DayTimeMinutes(261214, 4 * c.perPage);
        // With 1600 records the keys wrap at midnight and some occur twice, so the check goes by
        // position: the last record sits at 4323 and record 1600 - placed comes first.
        EXPECT_EQ(chart->m_Source[4323].m_lDate, static_cast<LONG>(all.back().key));
        EXPECT_EQ(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(chart->m_nLoadFirst)]),
                  static_cast<int64_t>(all[all.size() - c.placed].key));
    }
    // A page of another day starts the collection again.
    chart->Change();
    // Two pages of one day and three of the next make five, yet nothing is placed, because the
    // change of day set the count back. The sixth page is the fourth of 20261212 and completes the
    // set.
    for (int32_t day : {20261213, 20261213, 20261212, 20261212, 20261212}) {
        EXPECT_EQ(chart->m_nTotal, -1);
        ASSERT_TRUE(Series(SeriesAnswer(kCrude, day, 6, 0, Minutes(day % 1000000, 900, 10)), true));
    }
    EXPECT_EQ(chart->m_nTotal, -1);
    ASSERT_TRUE(Series(SeriesAnswer(kCrude, 20261212, 6, 0, Minutes(261212, 900, 10)), true));
    EXPECT_EQ(chart->m_nTotal, 7205);
}

TEST_F(MetalsPeriodTest, MalformedSeriesAnswersAreDropped) {
    g_MySystemDate = 20261214;
    EXPECT_FALSE(Series(SeriesAnswer(kCrude, 20261214, 6, 0, Minutes(261214, 900, 5), 2), true));
    EXPECT_FALSE(Series(SeriesAnswer(4395001, 20261214, 6, 0, Minutes(261214, 900, 5)), true));
    // The intact frame is accepted at the end, which shows that the cut alone caused the refusal
    // of its first 30 bytes. It is dated today, so one page is enough to set the 5-minute total of
    // 6000.
    const std::string good = SeriesAnswer(kCrude, 20261214, 6, 0, Minutes(261214, 900, 5));
    EXPECT_FALSE(Series(good.substr(0, 30), false));
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_TRUE(Series(good, false));
    EXPECT_EQ(chart->m_nTotal, 6000);
}

}  // namespace

#include "src/stockdb/Sessions.h"

#include "src/stockdb/Stock.h"

#include "platform/core/Time.h"

#include <atomic>
#include <mutex>

namespace {

// 06:00 to 05:15 of the next calendar day.
constexpr minute_span_s kGjsSpans[] = {{360, 1755}};
// 09:30-11:30 and 13:00-15:00 (Hong Kong's own times are built into the conversions).
constexpr minute_span_s kStockSpans[] = {{570, 690}, {780, 900}};

bool IsGjsMarket(char market) {
    return market == 3 || market == 4;
}

std::mutex g_clockMutex;
tagTimeAck g_clock{};
std::atomic<int> g_minuteDataId{0};

tagTimeAck ReadClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock;
}

}  // namespace

WORD ml_get_total(const minute_span_s* spans, WORD n) {
    unsigned total = 0;
    for (WORD i = 0; i < n; ++i) total += spans[i].end - spans[i].begin;
    return static_cast<WORD>(total);
}

WORD ml_get_seq_from_minute(WORD minute, const minute_span_s* spans, WORD n) {
    if (n == 0 || minute < spans[0].begin || minute > spans[n - 1].end) return 0;
    unsigned passed = 0;
    for (WORD i = 0; i < n; ++i) {
        if (minute < spans[i].begin) return 0;
        if (minute <= spans[i].end) return static_cast<WORD>(minute - spans[i].begin + passed);
        passed += spans[i].end - spans[i].begin;
    }
    return 0;
}

WORD ml_get_minute_from_seq(WORD position, const minute_span_s* spans, WORD n) {
    unsigned left = position;
    for (WORD i = 0; i < n; ++i) {
        const unsigned length = spans[i].end - spans[i].begin;
        if (left <= length) return static_cast<WORD>(spans[i].begin + left);
        left -= length;
    }
    return 0;
}

void ml_get_minute_hu(WORD minute, WORD* hour, WORD* minuteOfHour) {
    WORD h = minute / 60;
    if (h >= 24) h -= 24;
    if (hour) *hour = h;
    if (minuteOfHour) *minuteOfHour = minute % 60;
}

short CStock::Time2Pos(short hhmm, char market) {
    const int h = hhmm / 100;
    const int m = hhmm % 100;
    if (IsGjsMarket(market)) {
        const int minute = h * 60 + m;
        if (minute < 0 || minute > 0xFFFF) return 0;
        return static_cast<short>(ml_get_seq_from_minute(static_cast<WORD>(minute), kGjsSpans, 1));
    }
    if (market == 2) {
        if (hhmm < 1000) return 0;
        if (hhmm < 1230) return static_cast<short>((h - 10) * 60 + m);
        if (hhmm < 1430) return 149;
        if (hhmm <= 1600) return static_cast<short>((h - 14) * 60 + m + 120);
        return 240;
    }
    // The lunch break folds onto position 119 and the close onto 240.
    if (hhmm < 930) return 0;
    if (hhmm < 1130) return static_cast<short>((h - 9) * 60 + m - 30);
    if (hhmm < 1300) return 119;
    if (hhmm <= 1500) return static_cast<short>((h - 13) * 60 + m + 120);
    return 240;
}

short CStock::Pos2Time(short position, char market) {
    if (market == 2) {
        if (position < 0) return 1000;
        if (position < 150) return static_cast<short>((10 + position / 60) * 100 + position % 60);
        if (position <= 240)
            return static_cast<short>((14 + (position - 120) / 60) * 100 + (position - 120) % 60);
        return 1600;
    }
    // A negative position reads as a large unsigned one, past the day's end.
    const WORD minute = IsGjsMarket(market)
                            ? ml_get_minute_from_seq(static_cast<WORD>(position), kGjsSpans, 1)
                            : ml_get_minute_from_seq(static_cast<WORD>(position), kStockSpans, 2);
    WORD hour = 0;
    WORD minuteOfHour = 0;
    ml_get_minute_hu(minute, &hour, &minuteOfHour);
    return static_cast<short>(hour * 100 + minuteOfHour);
}

int CStock::Sec2Min(int hhmmss, char market) {
    const int hhmm = hhmmss / 100;
    if (IsGjsMarket(market)) return hhmm;
    if (market == 2) {
        if (hhmm < 1000) return 1000;
        if (hhmm < 1229) return hhmm;
        if (hhmm < 1430) return 1229;
        if (hhmm > 1600) return 1600;
        return hhmm;
    }
    if (hhmm < 930) return 930;
    if (hhmm <= 1129) return hhmm;
    if (hhmm < 1300) return 1129;
    if (hhmm > 1500) return 1500;
    return hhmm;
}

LONGLONG CStock::Time2Time(LONGLONG time, int period, char market) {
    int width = 5;
    if (period == 1)
        width = 15;
    else if (period == 2)
        width = 30;
    else if (period == 3)
        width = 60;
    const LONGLONG hhmm = time % 10000;
    int p = Time2Pos(static_cast<short>(hhmm), market);
    if (p > 0) p = (p - 1) / width;
    return time - hhmm + Pos2Time(static_cast<short>(width * (p + 1)), market);
}

LONG CStock::Min5Time2Day(LONGLONG time) {
    const LONGLONG d = time / 10000;
    if (d / 10000 != 0) return static_cast<LONG>(d + 20000000);  // yymmdd
    SYSTEMTIME now{};
    platform::GetExchangeTime(&now);
    return static_cast<LONG>(d + static_cast<LONGLONG>(now.wYear) * 10000);  // mmdd: this year
}

WORD CStock::get_total_minute(char market, int) {
    return IsGjsMarket(market) ? ml_get_total(kGjsSpans, 1) : ml_get_total(kStockSpans, 2);
}

WORD CStock::get_ml_step(char market) {
    return IsGjsMarket(market) ? 120 : 60;
}

short CStock::get_ml_segment(char market) {
    return IsGjsMarket(market) ? 12 : 5;
}

void set_time(int, const tagTimeAck* answer) {
    if (!answer) return;
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = *answer;
}

unsigned get_minute(int) {
    const tagTimeAck clock = ReadClock();
    const unsigned long long seconds = static_cast<DWORD>(clock.dwCurrent - clock.dwStart);
    return static_cast<unsigned>((seconds + 30) / 60);
}

int get_minute_from_time(int, unsigned t) {
    const tagTimeAck clock = ReadClock();
    if (t < clock.dwStart) return -1;
    return static_cast<int>((static_cast<unsigned long long>(t) - clock.dwStart) / 60);
}

int get_seq_from_time(int, unsigned t) {
    return get_minute_from_time(0, t);
}

int get_minute_from_seq(int, int position) {
    if (position < 0 || position > 0xFFFF) return 0;
    return ml_get_minute_from_seq(static_cast<WORD>(position), kGjsSpans, 1);
}

void set_minute_data_id(int, int id) {
    g_minuteDataId.store(id, std::memory_order_release);
}

int get_minute_data_id(int) {
    return g_minuteDataId.load(std::memory_order_acquire);
}

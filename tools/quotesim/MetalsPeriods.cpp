#include "tools/quotesim/MetalsPeriods.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

namespace quotesim {

namespace {

constexpr uint16_t kPeriodType = 2012;
constexpr uint16_t kMinuteType = 2115;
constexpr int64_t kDay = 86400;
constexpr int64_t kShanghai = 8 * 3600;

int64_t DaysOf(int32_t date) {
    using namespace std::chrono;
    const year_month_day ymd{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                             day{static_cast<unsigned>(date % 100)}};
    return sys_days{ymd}.time_since_epoch().count();
}

std::chrono::year_month_day CivilOf(int64_t days) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

int32_t DateOf(int64_t days) {
    const auto ymd = CivilOf(days);
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// 1970-01-01 was a Thursday: Monday 0 .. Sunday 6.
int WeekdayOf(int64_t days) {
    return static_cast<int>(((days + 3) % 7 + 7) % 7);
}

// A deterministic price path around the contract's previous close.
float PriceAt(const GjsContract& c, uint64_t salt, int64_t i) {
    const double base = c.prevClose > 0 ? c.prevClose : 100.0;
    const uint64_t h = SeededBits((static_cast<uint64_t>(static_cast<uint32_t>(c.id)) << 24) ^ (salt << 48) ^
                                  static_cast<uint64_t>(i));
    const double wave = 0.06 * std::sin(static_cast<double>(i) * 0.037);
    const double noise = (static_cast<double>(h % 1001) / 1000.0 - 0.5) * 0.01;
    return static_cast<float>(std::round(base * (1 + wave + noise) * 100) / 100);
}

MetalsBar BarAt(const GjsContract& c, uint64_t salt, int64_t i, uint32_t time) {
    MetalsBar b;
    b.time = time;
    b.open = PriceAt(c, salt, i - 1);
    b.close = PriceAt(c, salt, i);
    const uint64_t h = SeededBits(static_cast<uint64_t>(i) * 31 + salt);
    b.high = std::max(b.open, b.close) * (1.0f + 0.001f * static_cast<float>(1 + h % 4));
    b.low = std::min(b.open, b.close) * (1.0f - 0.001f * static_cast<float>(1 + (h >> 8) % 4));
    b.volume = static_cast<float>(500 + (h >> 16) % 1000);
    b.amount = b.volume * b.close;
    return b;
}

std::vector<MetalsBar> DayBars(const GjsContract& c, const MetalsPeriodOptions& o) {
    std::vector<int64_t> days;
    for (int64_t d = DaysOf(o.lastDay); static_cast<int>(days.size()) < o.dayBars; --d)
        if (WeekdayOf(d) < 5) days.push_back(d);
    std::reverse(days.begin(), days.end());
    std::vector<MetalsBar> out;
    for (size_t i = 0; i < days.size(); ++i)
        out.push_back(BarAt(c, 100, days[i], static_cast<uint32_t>(days[i] * kDay + 12 * 3600)));
    return out;
}

// The group of a day bar in a period of weeks (200), months, quarters or years.
int64_t GroupOf(int16_t code, uint32_t time) {
    const int64_t days = static_cast<int64_t>(time) / kDay;
    const auto ymd = CivilOf(days);
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    switch (code) {
        case 200:
            return days - WeekdayOf(days);
        case 300:
            return y * 100 + m;
        case 400:
            return y * 10 + (m - 1) / 3;
        default:
            return y;
    }
}

std::vector<MetalsBar> Gather(const std::vector<MetalsBar>& days, int16_t code) {
    std::vector<MetalsBar> out;
    int64_t group = -1;
    for (const MetalsBar& d : days) {
        const int64_t g = GroupOf(code, d.time);
        if (out.empty() || g != group) {
            out.push_back(d);
            group = g;
            continue;
        }
        MetalsBar& b = out.back();
        b.time = d.time;
        b.high = std::max(b.high, d.high);
        b.low = std::min(b.low, d.low);
        b.close = d.close;
        b.volume += d.volume;
        b.amount += d.amount;
    }
    return out;
}

// yymmddhhmm of a time in Shanghai.
uint32_t KeyOf(int64_t time) {
    const int64_t local = time + kShanghai;
    const int32_t date = DateOf(local / kDay);
    const int64_t minute = local % kDay / 60;
    return static_cast<uint32_t>(date % 1000000) * 10000 +
           static_cast<uint32_t>(minute / 60 * 100 + minute % 60);
}

std::optional<GjsContract> ContractOf(int32_t id) {
    return FindGjsContract(id);
}

}  // namespace

uint32_t MetalsClock(const Market& market) {
    return static_cast<uint32_t>(kGjsPushStart + static_cast<int32_t>(market.StepCount() * 3));
}

std::vector<MetalsBar> MetalsPeriodSeries(const GjsContract& c, int16_t code, uint32_t clock,
                                          const MetalsPeriodOptions& o) {
    switch (code) {
        case 100:
            return DayBars(c, o);
        case 200:
        case 300:
        case 400:
        case 500:
            return Gather(DayBars(c, o), code);
        case 1:
        case 5:
        case 15:
        case 30:
        case 60: {
            const int64_t length = code * 60;
            const int64_t newestEnd = static_cast<int64_t>(clock) / length * length;
            std::vector<MetalsBar> out;
            for (int i = o.minuteBars - 1; i >= 0; --i) {
                const int64_t end = newestEnd - i * length;
                out.push_back(
                    BarAt(c, static_cast<uint64_t>(code), end / length, static_cast<uint32_t>(end)));
            }
            return out;
        }
        default:
            return {};
    }
}

std::optional<std::string> MetalsPeriodAnswer(const std::string& requestBody, uint32_t clock,
                                              const MetalsPeriodOptions& o) {
    BodyReader r(requestBody, ByteOrder::Little);
    int32_t id = 0;
    int16_t code = 0;
    int16_t offset = 0;
    r.Skip(6);
    r.I32(id);
    r.I16(code);
    r.Skip(4);
    r.I16(offset);
    const std::optional<GjsContract> c = ContractOf(id);
    if (!r.Ok() || !c || offset < 0) return std::nullopt;
    const std::vector<MetalsBar> series = MetalsPeriodSeries(*c, code, clock, o);
    const int total = static_cast<int>(series.size());
    const int end = std::max(0, total - offset);
    const int n = std::min(std::max(o.pageBars, 0), end);
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(id).U16(static_cast<uint16_t>(code)).U32(0);
    w.U16(static_cast<uint16_t>(n)).I32(total).U8(0);
    for (int i = end - n; i < end; ++i) {
        const MetalsBar& b = series[static_cast<size_t>(i)];
        w.U32(b.time).F32(b.open).F32(b.low).F32(b.high).F32(b.close).F32(b.volume).F32(b.amount).U32(0);
    }
    return w.Take();
}

std::vector<MetalsSeriesRecord> MetalsSeries(const GjsContract& c, int step, uint32_t clock,
                                             const MetalsPeriodOptions&) {
    // Two whole days before the clock's day and that day up to the clock.
    const int64_t length = step * 60;
    const int64_t local = static_cast<int64_t>(clock) + kShanghai;
    const int64_t first = (local / kDay - 2) * kDay - kShanghai;
    std::vector<MetalsSeriesRecord> out;
    for (int64_t t = first; t <= static_cast<int64_t>(clock); t += length) {
        const MetalsBar b =
            BarAt(c, 1000 + static_cast<uint64_t>(step), t / length, static_cast<uint32_t>(t));
        out.push_back({KeyOf(t), b.open, b.high, b.low, b.close});
    }
    return out;
}

void InstallMetalsPeriods(FrameServer& server, Market& market, MetalsPeriodOptions options) {
    for (uint16_t type : {kPeriodType, kMinuteType}) {
        server.OnMessage(type, [&market, options](Session& s, const Frame& request) {
            uint32_t clock = 0;
            {
                std::lock_guard<std::mutex> lock(market.Mutex());
                clock = MetalsClock(market);
            }
            if (const auto body = MetalsPeriodAnswer(request.body, clock, options)) s.Reply(request, *body);
        });
    }

    server.OnMessage(kMetalsDaysType, [options](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        int32_t id = 0;
        int16_t kind = 0, count = 0, want = 0;
        r.I32(id);
        r.I16(kind);
        r.I16(count);
        r.I16(want);
        const std::optional<GjsContract> c = ContractOf(id);
        if (!r.Ok() || !c || count < 0 || want < 0) return;
        const std::vector<MetalsBar> days = DayBars(*c, options);
        const int total = static_cast<int>(days.size());
        const int begin = std::max(0, total - count - want);
        const int page = std::max(options.pageBars, 1);
        for (int end = total; end > begin; end -= page) {
            const int start = std::max(begin, end - page);
            BodyWriter w(ByteOrder::Big);
            w.I32(id).U16(static_cast<uint16_t>(kind)).U8(0).U16(static_cast<uint16_t>(total));
            w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(end - start));
            for (int i = start; i < end; ++i) {
                const MetalsBar& b = days[static_cast<size_t>(i)];
                w.I32(DateOf(b.time / kDay)).F32(b.open).F32(b.high).F32(b.low).F32(b.close);
                w.U32(static_cast<uint32_t>(b.volume)).U32(static_cast<uint32_t>(b.amount));
            }
            s.Reply(request, w.Take());
        }
    });

    for (uint16_t type : {kMetals1MinSeriesType, kMetals5MinSeriesType}) {
        server.OnMessage(type, [&market, options, type](Session& s, const Frame& request) {
            BodyReader r(request.body, ByteOrder::Big);
            int32_t id = 0;
            uint32_t oldest = 0;
            int16_t older = 0;
            r.I32(id);
            r.U32(oldest);
            r.I16(older);
            const std::optional<GjsContract> c = ContractOf(id);
            if (!r.Ok() || !c) return;
            uint32_t clock = 0;
            {
                std::lock_guard<std::mutex> lock(market.Mutex());
                clock = MetalsClock(market);
            }
            const bool oneMinute = type == kMetals1MinSeriesType;
            const std::vector<MetalsSeriesRecord> series =
                MetalsSeries(*c, oneMinute ? 1 : 5, clock, options);
            size_t end = series.size();
            if (older)
                end = static_cast<size_t>(std::lower_bound(series.begin(), series.end(), oldest,
                                                           [](const MetalsSeriesRecord& rec, uint32_t key) {
                                                               return rec.key < key;
                                                           }) -
                                          series.begin());
            size_t begin = end;
            const uint32_t day = end > 0 ? series[end - 1].key / 10000 : 0;
            while (begin > 0 && end - begin < static_cast<size_t>(std::max(options.seriesPageRecords, 0)) &&
                   series[begin - 1].key / 10000 == day)
                --begin;
            BodyWriter w(ByteOrder::Big);
            w.I32(id).I32(day > 0 ? static_cast<int32_t>(20000000 + day) : 0).I32(oneMinute ? 6 : 7).U32(0);
            w.U8(0).U16(0).U16(static_cast<uint16_t>(end - begin));
            for (size_t i = begin; i < end; ++i) {
                const MetalsSeriesRecord& rec = series[i];
                w.U32(rec.key).F32(rec.open).F32(rec.high).F32(rec.low).F32(rec.close);
            }
            s.Reply(request, w.Take());
        });
    }
}

}  // namespace quotesim

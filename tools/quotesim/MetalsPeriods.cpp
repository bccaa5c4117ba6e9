#include "tools/quotesim/MetalsPeriods.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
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
constexpr uint16_t kPeriodMinuteType = 2115;
constexpr int64_t kDay = 86400;
constexpr int64_t kShanghai = 8 * 3600;

std::chrono::year_month_day CivilOf(int64_t days) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

int32_t DateOfDay(int64_t days) {
    const auto ymd = CivilOf(days);
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// 1970-01-01 was a Thursday: Monday 0 .. Sunday 6.
int WeekdayOfDay(int64_t days) {
    return static_cast<int>(((days + 3) % 7 + 7) % 7);
}

std::vector<MetalsBar> DayBars(const SimStock& c, const MetalsPeriodOptions& o) {
    std::vector<MetalsBar> out;
    const int newest = o.withToday ? 0 : 1;
    for (int back = std::max(o.dayBars, 0) - 1 + newest; back >= newest; --back) {
        const MetalsDay d = MetalsDayBack(c, back);
        MetalsBar b;
        b.time = static_cast<uint32_t>(DayNumber(d.date) * kDay + 12 * 3600);
        b.open = d.open;
        b.high = d.high;
        b.low = d.low;
        b.close = d.close;
        b.volume = static_cast<float>(d.lots);
        b.amount = static_cast<float>(MetalsWireAmount(d.amount));
        out.push_back(b);
    }
    return out;
}

}  // namespace

std::vector<MetalsBar> MetalsSlotBars(const SimStock& c, int back, int length) {
    const DayPlan plan = MetalsPlan(c, back);
    const int upTo = back == 0 ? c.tape.position : plan.last;
    const std::vector<MetalsMinute> minutes = MetalsDayMinutes(c, plan, upTo);
    std::vector<MetalsBar> out;
    for (int first = 0; first <= plan.last; first += length) {
        const int last = std::min(first + length - 1, plan.last);
        if (last > upTo) break;
        MetalsBar b;
        b.time = static_cast<uint32_t>(MetalsMinuteTime(plan.date, last + 1));
        b.open = minutes[static_cast<size_t>(first)].open;
        b.close = minutes[static_cast<size_t>(last)].price;
        b.high = b.open;
        b.low = b.open;
        for (int k = first; k <= last; ++k) {
            const MetalsMinute& m = minutes[static_cast<size_t>(k)];
            b.high = std::max(b.high, m.high);
            b.low = std::min(b.low, m.low);
            b.volume += static_cast<float>(m.lots);
            b.amount += static_cast<float>(MetalsWireAmount(m.amount));
        }
        out.push_back(b);
    }
    return out;
}

namespace {

// The group of a day bar in a period of weeks (200), months, quarters or years.
int64_t GroupOf(int16_t code, uint32_t time) {
    const int64_t days = static_cast<int64_t>(time) / kDay;
    const auto ymd = CivilOf(days);
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    switch (code) {
        case 200:
            return days - WeekdayOfDay(days);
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

}  // namespace

uint32_t MinuteKey(int64_t time) {
    const int64_t local = time + kShanghai;
    const int32_t date = DateOfDay(local / kDay);
    const int64_t minute = local % kDay / 60;
    return static_cast<uint32_t>(date % 1000000) * 10000 +
           static_cast<uint32_t>(minute / 60 * 100 + minute % 60);
}

uint32_t MetalsClock(const Market& market) {
    return static_cast<uint32_t>(market.ClockUnixTime());
}

std::vector<MetalsBar> MetalsPeriodSeries(const SimStock& c, int16_t code, const MetalsPeriodOptions& o) {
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
            // The newest minuteBars bars, today's first, then the days before.
            std::vector<MetalsBar> out;
            const size_t wanted = static_cast<size_t>(std::max(o.minuteBars, 0));
            for (int back = 0; out.size() < wanted && back < 400; ++back) {
                std::vector<MetalsBar> day = MetalsSlotBars(c, back, code);
                out.insert(out.begin(), day.begin(), day.end());
            }
            if (out.size() > wanted) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(wanted));
            return out;
        }
        default:
            return {};
    }
}

std::optional<std::string> MetalsPeriodAnswer(const std::string& requestBody, const Market& market,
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
    const SimStock* c = FindGjsContract(id) ? market.FindMetals(static_cast<uint32_t>(id)) : nullptr;
    if (!r.Ok() || !c || offset < 0) return std::nullopt;
    const std::vector<MetalsBar> series = MetalsPeriodSeries(*c, code, o);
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

std::vector<MetalsSeriesRecord> MetalsSeries(const SimStock& c, int step) {
    // The trade date's day and the two before it, today's up to the clock.
    std::vector<MetalsSeriesRecord> out;
    for (int back = 2; back >= 0; --back) {
        for (const MetalsBar& b : MetalsSlotBars(c, back, step)) {
            const int64_t start = static_cast<int64_t>(b.time) - static_cast<int64_t>(step) * 60;
            out.push_back({MinuteKey(start), b.open, b.high, b.low, b.close});
        }
    }
    return out;
}

void InstallMetalsPeriods(FrameServer& server, Market& market, MetalsPeriodOptions options) {
    for (uint16_t type : {kPeriodType, kPeriodMinuteType}) {
        server.OnMessage(type, [&market, options](Session& s, const Frame& request) {
            std::optional<std::string> body;
            {
                std::lock_guard<std::mutex> lock(market.Mutex());
                body = MetalsPeriodAnswer(request.body, market, options);
            }
            if (body) s.Reply(request, *body);
        });
    }

    server.OnMessage(kMetalsDaysType, [&market, options](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        int32_t id = 0;
        int16_t kind = 0, count = 0, want = 0;
        r.I32(id);
        r.I16(kind);
        r.I16(count);
        r.I16(want);
        if (!r.Ok() || !FindGjsContract(id) || count < 0 || want < 0) return;
        std::vector<MetalsDay> days;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* c = market.FindMetals(static_cast<uint32_t>(id));
            if (!c) return;
            // These pages have no live bar behind them: today's day so far is the newest.
            for (int back = std::max(options.dayBars, 0) - 1; back >= 0; --back)
                days.push_back(MetalsDayBack(*c, back));
        }
        const int total = static_cast<int>(days.size());
        const int begin = std::max(0, total - count - want);
        const int page = std::max(options.pageBars, 1);
        for (int end = total; end > begin; end -= page) {
            const int start = std::max(begin, end - page);
            BodyWriter w(ByteOrder::Big);
            w.I32(id).U16(static_cast<uint16_t>(kind)).U8(0).U16(static_cast<uint16_t>(total));
            w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(end - start));
            for (int i = start; i < end; ++i) {
                const MetalsDay& d = days[static_cast<size_t>(i)];
                w.I32(static_cast<int32_t>(d.date)).F32(d.open).F32(d.high).F32(d.low).F32(d.close);
                w.U32(static_cast<uint32_t>(d.lots)).U32(static_cast<uint32_t>(MetalsWireAmount(d.amount)));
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
            if (!r.Ok() || !FindGjsContract(id)) return;
            const bool oneMinute = type == kMetals1MinSeriesType;
            std::vector<MetalsSeriesRecord> series;
            {
                std::lock_guard<std::mutex> lock(market.Mutex());
                const SimStock* c = market.FindMetals(static_cast<uint32_t>(id));
                if (!c) return;
                series = MetalsSeries(*c, oneMinute ? 1 : 5);
            }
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

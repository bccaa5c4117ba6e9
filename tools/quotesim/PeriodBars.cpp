#include "tools/quotesim/PeriodBars.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace quotesim {

namespace {

int32_t AddCalendarDays(int32_t date, int n) {
    return static_cast<int32_t>(CalendarDaysAfter(static_cast<uint32_t>(date), n));
}

// The reference price of a close after one event (cash off, bonus divided in, rights bought
// at a tenth of the stored rights price per share).
float Adjust(const SimExRights& e, float x) {
    if (e.cash > 0) x -= e.cash / 10;
    if (e.bonus > 0) x /= 1 + e.bonus / 10;
    if (e.rights > 0 && e.rightsPrice > 0) {
        const float s = e.rights / 10;
        x = (e.rightsPrice / 10 * s + x) / (s + 1);
    }
    return x;
}

// The close x before a group of events crossed together, each adjusting from x itself, whose
// adjusted price is y: x times the product of the events' ratios equals y (found by halving).
double Unadjust(const std::vector<const SimExRights*>& group, double y) {
    auto adjusted = [&](double x) {
        double f = 1.0;
        for (const SimExRights* e : group) f *= Adjust(*e, static_cast<float>(x)) / x;
        return x * f;
    };
    double lo = 0;
    double hi = y * 10 + 10;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (adjusted(mid) < y ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

bool HasEvents(const SimStock& s) {
    return !s.isIndex && (s.market == Exchange::Shanghai || s.market == Exchange::Shenzhen);
}

float RoundBarCents(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

// Share capital in 10,000 shares, to the hundred shares.
float RoundCapital(double v) {
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

// The date and the close of day bar i without the day's minutes.
int32_t DayDateAt(const SimStock& s, int i) {
    return static_cast<int32_t>(TradingDaysBack(s.tradeDate, DayBarCount(s) - 1 - i));
}

double DayCloseAt(const SimStock& s, int i) {
    const int back = DayBarCount(s) - 1 - i;
    return back <= 0 ? s.last : PlanOfDay(s, back).close;
}

void PutBarPrice(BodyWriter& w, bool shortPrice, float p) {
    if (shortPrice)
        w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(p * 100))));
    else
        w.F32(p);
}

}  // namespace

std::vector<SimExRights> ExRightsEvents(const SimStock& s) {
    if (!HasEvents(s)) return {};
    const int total = DayBarCount(s);
    auto dateAt = [&](int i) { return DayDateAt(s, i); };
    std::vector<SimExRights> out;
    out.push_back({dateAt(total - 400), 10, 0, 0, 0, 0, 0, total - 400});  // 10-for-10 bonus
    // Three rights per 10 at 70 % of the price before them (the stored price is ten times it).
    const float rightsPrice = std::round(static_cast<float>(DayCloseAt(s, total - 251)) * 7.0f);
    out.push_back({dateAt(total - 250), 0, 3, rightsPrice, 0, 0, 0, total - 250});
    // Cash of a tenth of the price before it, so that the day gaps whatever the price.
    const float cash = std::round(static_cast<float>(DayCloseAt(s, total - 151)) * 10.0f) / 10.0f;
    out.push_back({dateAt(total - 150), 0, 0, 0, cash, 0, 0, total - 150});
    // A Monday bar with a bonus on the Saturday and cash on the Sunday before it: the bar after
    // a weekend at or before bar total - 80.
    int monday = total - 80;
    while (monday > 1 && AddCalendarDays(DayDateAt(s, monday - 1), 3) != DayDateAt(s, monday)) --monday;
    const int32_t mondayDate = dateAt(monday);
    out.push_back({AddCalendarDays(mondayDate, -2), 5, 0, 0, 0, 0, 0, monday});
    out.push_back({AddCalendarDays(mondayDate, -1), 0, 0, 0, 2, 0, 0, monday});
    out.push_back({dateAt(total - 30), 0, 0, 0, 0, 0, 0, total - 30});  // restricted shares listed

    // The capital after each event, worked back from today's: the newest event brings restricted
    // shares to the market, a fifth of the tradable shares after it; before that, a bonus and a
    // rights issue grew every holding, the total and the tradable shares alike, by their shares
    // per 10.
    double totalShares = TotalShares(s);
    double tradable = TradableShares(s);
    for (size_t k = out.size(); k > 0; --k) {
        SimExRights& e = out[k - 1];
        e.totalShares = RoundCapital(totalShares);
        e.floatShares = RoundCapital(tradable);
        if (e.bonus == 0 && e.rights == 0 && e.cash == 0) tradable -= std::round(tradable * 0.2 * 100) / 100;
        const double grown = 1.0 + (e.bonus + e.rights) / 10.0;
        totalShares /= grown;
        tradable /= grown;
    }
    return out;
}

double ExRightsFactor(const SimStock& s, int back) {
    const int i = DayBarCount(s) - 1 - back;
    const std::vector<SimExRights> events = ExRightsEvents(s);
    // Newest events first: every group of events crossed after bar i raises the bar's prices so
    // that the events' adjustment of the close before them gives the series' own price there.
    double factor = 1.0;
    for (size_t k = events.size(); k > 0;) {
        const int bar = events[k - 1].bar;
        if (bar <= i) break;
        std::vector<const SimExRights*> group;
        while (k > 0 && events[k - 1].bar == bar) group.push_back(&events[--k]);
        const double before = DayCloseAt(s, bar - 1);
        factor = Unadjust(group, before * factor) / before;
    }
    return factor;
}

float TradedPrice(float seriesPrice, double factor) {
    return factor == 1.0 ? seriesPrice : RoundBarCents(seriesPrice * static_cast<float>(factor));
}

SimDayBar TradedDayBar(const SimStock& s, int i) {
    SimDayBar b = DayBarAt(s, i);
    const double factor = ExRightsFactor(s, DayBarCount(s) - 1 - i);
    b.open = TradedPrice(b.open, factor);
    b.high = TradedPrice(b.high, factor);
    b.low = TradedPrice(b.low, factor);
    b.close = TradedPrice(b.close, factor);
    return b;
}

std::vector<SimDayBar> FiveMinuteBars(const SimStock& s) {
    std::vector<SimDayBar> bars;
    if (s.metals) {
        // The metals day's slots from 06:00, keyed by their end.
        for (int back = kFiveMinuteDays - 1; back >= 0; --back) {
            for (const MetalsBar& m : MetalsSlotBars(s, back, 5)) {
                SimDayBar b;
                b.date = static_cast<int32_t>(MinuteKey(m.time));
                b.open = m.open;
                b.high = m.high;
                b.low = m.low;
                b.close = m.close;
                b.volume = static_cast<float>(WireVolume(s, m.volume));
                b.amount = m.amount * 100.0f;  // the quote server counts shares: lots x price in cents
                bars.push_back(b);
            }
        }
        return bars;
    }
    for (int back = kFiveMinuteDays - 1; back >= 0; --back) {
        const SimMinuteDay day = back == 0 ? LiveMinuteDay(s) : MinuteDay(s, back);
        const int held = static_cast<int>(day.minutes.size());
        for (int slot = 0; slot < kFiveMinutePerDay; ++slot) {
            // 9:35 takes the opening and the five minutes to it; then five minutes a bar.
            const int first = slot == 0 ? 0 : (slot < 24 ? 5 * slot + 1 : 121 + 5 * (slot - 24));
            const int last = slot < 24 ? 5 * (slot + 1) : first + 4;
            if (first >= held) break;
            const int end = std::min(last, held - 1);
            SimDayBar b;
            b.date = static_cast<int32_t>((day.date % 1000000) * 10000 + PositionTime(last));
            const SimMinute& opening = day.minutes[static_cast<size_t>(first)];
            b.open = opening.barOpen;
            b.high = opening.barHigh;
            b.low = opening.barLow;
            for (int k = first; k <= end; ++k) {
                b.high = std::max(b.high, day.minutes[static_cast<size_t>(k)].barHigh);
                b.low = std::min(b.low, day.minutes[static_cast<size_t>(k)].barLow);
            }
            const SimMinute& closing = day.minutes[static_cast<size_t>(end)];
            const SimMinute* before = first > 0 ? &day.minutes[static_cast<size_t>(first - 1)] : nullptr;
            b.close = closing.price;
            b.volume = static_cast<float>(
                WireVolume(s, static_cast<double>(closing.lots - (before ? before->lots : 0))));
            b.amount = static_cast<float>(closing.yuan - (before ? before->yuan : 0));
            bars.push_back(b);
        }
    }
    return bars;
}

int FiveMinuteCount(const SimStock& s) {
    if (s.metals) return static_cast<int>(FiveMinuteBars(s).size());
    // Whole past days, then today's bars that have begun.
    const int position = s.tape.position;
    int today = 0;
    for (int slot = 0; slot < kFiveMinutePerDay; ++slot) {
        const int first = slot == 0 ? 0 : (slot < 24 ? 5 * slot + 1 : 121 + 5 * (slot - 24));
        if (first <= position) ++today;
    }
    return (kFiveMinuteDays - 1) * kFiveMinutePerDay + today;
}

SimDayBar FiveMinuteBar(const SimStock& s, int i) {
    const std::vector<SimDayBar> bars = FiveMinuteBars(s);
    return i >= 0 && i < static_cast<int>(bars.size()) ? bars[static_cast<size_t>(i)] : SimDayBar{};
}

std::string PeriodReplyBody(const SimStock& s, int16_t kind, uint8_t update, int start, int count) {
    std::vector<SimDayBar> fives;
    if (kind == 6) fives = FiveMinuteBars(s);
    const int total = kind == 6 ? static_cast<int>(fives.size()) : DayBarCount(s);
    start = std::clamp(start, 0, total);
    count = std::clamp(count, 0, total - start);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U16(static_cast<uint16_t>(kind)).U8(update).U16(static_cast<uint16_t>(total));
    w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(count));
    const bool shortPrice = UsesShortPrice(s);
    for (int i = start; i < start + count; ++i) {
        const SimDayBar b = kind == 6 ? fives[static_cast<size_t>(i)] : TradedDayBar(s, i);
        w.I32(b.date);
        for (float p : {b.open, b.high, b.low, b.close}) PutBarPrice(w, shortPrice, p);
        w.F32(b.amount).F32(b.volume);
        if (s.isIndex)
            w.U32(static_cast<uint32_t>(i % 1000));
        else
            w.F32(RoundBarCents(b.close * 1.01f));
    }
    return w.Take();
}

void AddExRightsFiles(std::vector<PackageEntry>& package, const Market& market) {
    // Both files open with an 8-byte head the terminal skips.
    std::string power(8, '\0');
    std::string finance(8, '\0');
    auto put32 = [](std::string& out, uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto putF = [&](std::string& out, float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        put32(out, bits);
    };
    std::lock_guard<std::mutex> lock(market.Mutex());
    for (const SimStock& s : market.Stocks()) {
        if (!HasEvents(s)) continue;
        // The records carry the id the chart looks them up by: Shanghai stock id, Shenzhen code.
        const uint32_t key = s.market == Exchange::Shanghai ? s.id : s.code;
        for (const SimExRights& e : ExRightsEvents(s)) {
            put32(power, key);
            put32(power, static_cast<uint32_t>(e.date));
            for (float v :
                 {e.bonus, e.rights, e.rightsPrice, e.cash, e.totalShares, e.floatShares, 0.0f, 0.0f})
                putF(power, v);
        }
        put32(finance, s.id);
        for (float v : FinanceRow(s)) putF(finance, v);
    }
    package.push_back({"base/power.dat", power});
    package.push_back({"base/Finance.dat", finance});
}

void InstallPeriodData(FrameServer& server, Market& market) {
    server.OnMessage(kPeriodDataType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0;
        int16_t kind = 0, count = 0, want = 0;
        if (!r.U32(id) || !r.I16(kind) || !r.I16(count) || !r.I16(want)) return;
        if (kind != 1 && kind != 6) return;
        if (session.TakeFaultFor(FaultKind::NoData, kPeriodDataType, id)) {
            // No bars of this stock: total and start -1, no records; nothing is pushed later.
            BodyWriter w(ByteOrder::Big);
            w.U32(id).U16(static_cast<uint16_t>(kind)).U8(0).U16(0xFFFF).U16(0xFFFF).U16(0);
            session.Reply(request, w.Take());
            return;
        }
        std::vector<std::string> pages;
        auto sent = std::make_shared<int>(0);  // the series' total in the last answer
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            // The metals spot contracts' charts ask this server too.
            const SimStock* s = market.FindAny(id);
            if (!s) return;
            const int total = kind == 6 ? FiveMinuteCount(*s) : DayBarCount(*s);
            const int first = std::max(0, total - std::max<int>(count, 0) - std::max<int>(want, 0));
            for (int end = total; end > first; end -= kPeriodPageBars) {
                const int start = std::max(first, end - kPeriodPageBars);
                pages.push_back(PeriodReplyBody(*s, kind, 0, start, end - start));
            }
            if (pages.empty()) pages.push_back(PeriodReplyBody(*s, kind, 0, total, 0));
            *sent = total;
        }
        Subscriptions::Answer push = [kind, sent](const Market& m,
                                                  const std::string& body) -> std::optional<std::string> {
            BodyReader br(body, ByteOrder::Big);
            uint32_t sid = 0;
            br.U32(sid);
            const SimStock* s = m.FindAny(sid);
            if (!br.Ok() || !s) return std::nullopt;
            const int total = kind == 6 ? FiveMinuteCount(*s) : DayBarCount(*s);
            // The newest bar, and the bars since the newest one sent, so that a bar that ended
            // between two steps is sent whole.
            const int start = std::clamp(std::min(*sent, total) - 1, 0, std::max(total - 1, 0));
            *sent = total;
            return PeriodReplyBody(*s, kind, 1, start, total - start);
        };
        market.Subscribers().Remember(session, kPeriodDataType, request.head.dataId, request.body, push);
        for (const std::string& page : pages) session.Reply(request, page);
    });
}

}  // namespace quotesim

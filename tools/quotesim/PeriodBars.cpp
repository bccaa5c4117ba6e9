#include "tools/quotesim/PeriodBars.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

namespace quotesim {

namespace {

int32_t AddDays(int32_t date, int n) {
    using namespace std::chrono;
    const year_month_day ymd{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                             day{static_cast<unsigned>(date % 100)}};
    const year_month_day out{sys_days{ymd} + days{n}};
    return static_cast<int>(out.year()) * 10000 + static_cast<int>(static_cast<unsigned>(out.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(out.day()));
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
    double lo = y;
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

float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

void PutPrice(BodyWriter& w, bool shortPrice, float p) {
    if (shortPrice)
        w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(p * 100))));
    else
        w.F32(p);
}

}  // namespace

std::vector<SimExRights> ExRightsEvents(const SimStock& s) {
    if (!HasEvents(s)) return {};
    const int total = DayBarCount(s);
    auto dateAt = [&](int i) { return DayBarAt(s, i).date; };
    const float shares = TradableShares(s);
    std::vector<SimExRights> out;
    out.push_back({dateAt(total - 400), 10, 0, 0, 0, shares * 0.4f, total - 400});  // 10-for-10 bonus
    out.push_back(
        {dateAt(total - 250), 0, 3, 40, 0, shares * 0.55f, total - 250});           // 3 rights per 10 at 4.00
    out.push_back({dateAt(total - 150), 0, 0, 0, 5, shares * 0.55f, total - 150});  // 0.50 cash per share
    // A Monday bar with a bonus on the Saturday and cash on the Sunday before it.
    const int monday = (total - 80) - (total - 80) % 5;
    const int32_t mondayDate = dateAt(monday);
    out.push_back({AddDays(mondayDate, -2), 5, 0, 0, 0, shares * 0.8f, monday});
    out.push_back({AddDays(mondayDate, -1), 0, 0, 0, 2, shares * 0.8f, monday});
    out.push_back({dateAt(total - 30), 0, 0, 0, 0, shares, total - 30});  // share capital only
    return out;
}

float TradableShares(const SimStock& s) {
    return static_cast<float>(10000 + s.code % 997 * 100);
}

SimDayBar TradedDayBar(const SimStock& s, int i) {
    SimDayBar b = DayBarAt(s, i);
    const std::vector<SimExRights> events = ExRightsEvents(s);
    // Newest events first: every group of events crossed after bar i raises the bar's prices so
    // that the events' adjustment of the close before them gives the series' own price there.
    double factor = 1.0;
    for (size_t k = events.size(); k > 0;) {
        const int bar = events[k - 1].bar;
        if (bar <= i) break;
        std::vector<const SimExRights*> group;
        while (k > 0 && events[k - 1].bar == bar) group.push_back(&events[--k]);
        const double before = DayBarAt(s, bar - 1).close;
        factor = Unadjust(group, before * factor) / before;
    }
    if (factor != 1.0) {
        const float f = static_cast<float>(factor);
        b.open = Round2(b.open * f);
        b.high = Round2(b.high * f);
        b.low = Round2(b.low * f);
        b.close = Round2(b.close * f);
    }
    return b;
}

int FiveMinuteCount() {
    return kFiveMinuteDays * kFiveMinutePerDay;
}

SimDayBar FiveMinuteBar(const SimStock& s, uint32_t tradeDate, int i) {
    const int day = i / kFiveMinutePerDay;
    const int slot = i % kFiveMinutePerDay;
    const uint32_t date = TradingDaysBack(tradeDate, kFiveMinuteDays - 1 - day);
    const int minutes = slot < 24 ? 9 * 60 + 35 + slot * 5 : 13 * 60 + 5 + (slot - 24) * 5;
    SimDayBar b;
    b.date = static_cast<int32_t>((date % 1000000) * 10000 +
                                  static_cast<uint32_t>(minutes / 60 * 100 + minutes % 60));
    const float base = s.prevClose > 0 ? s.prevClose : 10.0f;
    const float x = static_cast<float>(i) * 0.05f + static_cast<float>(s.id % 17);
    b.open = Round2(base * (1.0f + 0.05f * std::sin(x)));
    b.close = Round2(base * (1.0f + 0.05f * std::sin(x + 0.05f)));
    b.high = std::max(b.open, b.close) + Round2(base * 0.002f);
    b.low = std::min(b.open, b.close) - Round2(base * 0.002f);
    const uint32_t lots = 50 + (s.id * 7 + static_cast<uint32_t>(i) * 13) % 900;
    b.volume = static_cast<float>(WireVolume(s, lots));
    b.amount = static_cast<float>(lots * 100.0 * b.close);
    return b;
}

std::string PeriodReplyBody(const SimStock& s, int16_t kind, uint32_t tradeDate, uint8_t update, int start,
                            int count) {
    const int total = kind == 6 ? FiveMinuteCount() : DayBarCount(s);
    start = std::clamp(start, 0, total);
    count = std::clamp(count, 0, total - start);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U16(static_cast<uint16_t>(kind)).U8(update).U16(static_cast<uint16_t>(total));
    w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(count));
    const bool shortPrice = UsesShortPrice(s);
    for (int i = start; i < start + count; ++i) {
        SimDayBar b = kind == 6 ? FiveMinuteBar(s, tradeDate, i) : TradedDayBar(s, i);
        if (update && i == total - 1 && s.last > 0) {
            b.close = s.last;
            b.high = std::max(b.high, s.last);
            b.low = std::min(b.low, s.last);
        }
        w.I32(b.date);
        for (float p : {b.open, b.high, b.low, b.close}) PutPrice(w, shortPrice, p);
        w.F32(b.amount).F32(b.volume);
        if (s.isIndex)
            w.U32(static_cast<uint32_t>(i % 1000));
        else
            w.F32(Round2(b.close * 1.01f));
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
                 {e.bonus, e.rights, e.rightsPrice, e.cash, e.floatShares * 2, e.floatShares, 0.0f, 0.0f})
                putF(power, v);
        }
        put32(finance, s.id);
        for (int k = 0; k < 23; ++k) putF(finance, k == 1 ? TradableShares(s) : 0.0f);
    }
    package.push_back({"base/power.dat", power});
    package.push_back({"base/Finance.dat", finance});
}

void InstallPeriodData(FrameServer& server, Market& market, PeriodDataOptions options) {
    server.OnMessage(kPeriodDataType, [&market, options](Session& session, const Frame& request) {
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
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            if (!s) return;
            const int total = kind == 6 ? FiveMinuteCount() : DayBarCount(*s);
            const int first = std::max(0, total - std::max<int>(count, 0) - std::max<int>(want, 0));
            for (int end = total; end > first; end -= kPeriodPageBars) {
                const int start = std::max(first, end - kPeriodPageBars);
                pages.push_back(PeriodReplyBody(*s, kind, options.tradeDate, 0, start, end - start));
            }
            if (pages.empty()) pages.push_back(PeriodReplyBody(*s, kind, options.tradeDate, 0, total, 0));
        }
        Subscriptions::Answer push = [kind, options](const Market& m,
                                                     const std::string& body) -> std::optional<std::string> {
            BodyReader br(body, ByteOrder::Big);
            uint32_t sid = 0;
            br.U32(sid);
            const SimStock* s = m.Find(sid);
            if (!br.Ok() || !s) return std::nullopt;
            const int total = kind == 6 ? FiveMinuteCount() : DayBarCount(*s);
            return PeriodReplyBody(*s, kind, options.tradeDate, 1, total - 1, 1);
        };
        market.Subscribers().Remember(session, kPeriodDataType, request.head.dataId, request.body, push);
        for (const std::string& page : pages) session.Reply(request, page);
    });
}

}  // namespace quotesim

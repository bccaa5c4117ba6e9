#include "tools/quotesim/Minutes.h"

#include "tools/quotesim/FundFlow.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

namespace quotesim {

namespace {

uint64_t SeedKey(uint32_t stock, uint32_t date, uint32_t salt) {
    return (static_cast<uint64_t>(stock) << 32) ^ (static_cast<uint64_t>(date) * 2654435761u) ^
           (uint64_t{salt} << 48);
}

double MinuteUnit(uint32_t stock, uint32_t date, uint32_t salt) {
    return static_cast<double>(SeededBits(SeedKey(stock, date, salt)) >> 11) /
           static_cast<double>(1ull << 53);
}

// A date of a request: yyyymmdd, or the yymmddhhmm key of a minute.
uint32_t DateOfKey(uint32_t key) {
    return key > 99999999u ? 20000000u + key / 10000u : key;
}

void PutMinutePrice(BodyWriter& w, bool shortPrice, float price) {
    if (shortPrice)
        w.U16(static_cast<uint16_t>(std::lround(price * 100.0f)));
    else
        w.F32(price);
}

void PutRecord(BodyWriter& w, const SimStock& s, const SimMinute& m, int type, bool past) {
    PutMinutePrice(w, UsesShortPrice(s), m.price);
    const bool index = s.isIndex;
    switch (type) {
        case 0:
        case 2:
            w.F32(m.volume);
            if (!index) w.F32(m.amount);
            break;
        case 1:
        case 3:
            w.F32(m.volume);
            if (past && type == 3 && index) break;
            if (!index) w.F32(m.amount);
            w.F32(m.a).F32(m.b);
            break;
        case 4:
            w.F32(m.volume).F32(m.amount).F32(m.a).F32(m.b).F32(m.c).F32(m.d);
            break;
        case 5:
            w.F32(m.volume).F32(m.amount).F32(m.a).F32(m.b);
            break;
        case 6:
            w.F32(m.volume).F32(m.amount).F32(m.e);
            break;
        case 16:
            if (!past) w.F32(m.volume).F32(m.amount).F32(m.e);
            break;
        case 64:
            w.F32(m.volume).F32(m.average).F32(m.strength).U16(m.up).U16(m.down);
            break;
        case 65:
            w.F32(m.volume).F32(m.amount).F32(m.average).F32(m.strength).F32(m.a).F32(m.b).F32(m.c).F32(m.d);
            break;
        case 66:
            w.F32(m.volume).F32(m.amount).F32(m.average).F32(m.strength).F32(m.a).F32(m.b);
            break;
        case 67:
            w.F32(m.volume).F32(m.amount).F32(m.average).F32(m.strength).F32(m.a);
            break;
        default:
            break;
    }
}

// Per standing request: how many minutes the client holds.
struct Feed {
    int sent = 0;
};

}  // namespace

float RoundCents(double v) {
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

uint64_t SeededBits(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool UsesShortPrice(const SimStock& stock) {
    return (SnapshotTypeBits(stock) & 0x2002) != 0;
}

SimMinuteDay MinutesOf(const SimStock& s, const DayPlan& plan, const TapeState& upTo) {
    SimMinuteDay day;
    day.date = plan.date;
    day.prevClose = plan.prevClose;
    day.volumeBase =
        static_cast<float>(1 + SeededBits(SeedKey(s.id, day.date, 2)) % (s.isIndex ? 50000 : 500));
    if (upTo.position < 0) return day;
    TapeState tape;
    for (int k = 0; k <= upTo.position; ++k) {
        SimMinute m;
        AdvanceTape(s, plan, tape, k, k == upTo.position ? upTo.tradesOut : 1 << 30);
        // The minute's own trades so far: its first, highest and lowest price.
        m.barOpen = m.barHigh = m.barLow = tape.last;
        const int count = TradesInMinute(s, plan, k);
        const float price = PathPrice(s, plan, k);
        for (int j = 0; j < tape.tradesOut; ++j) {
            const float p = TradePrice(tape.before, price, j, count);
            if (j == 0) m.barOpen = m.barHigh = m.barLow = p;
            m.barHigh = std::max(m.barHigh, p);
            m.barLow = std::min(m.barLow, p);
        }
        m.price = tape.last;
        m.lots = tape.lots;
        m.yuan = tape.amount;
        m.tradesOut = tape.tradeCount;
        m.volume = static_cast<float>(WireVolume(s, static_cast<double>(tape.lots)));
        m.amount = static_cast<float>(tape.amount);
        const uint64_t h = SeededBits(SeedKey(s.id, day.date, 1000 + static_cast<uint32_t>(k)));
        m.a = static_cast<float>(h % 997);
        m.b = static_cast<float>((h >> 10) % 991);
        m.c = static_cast<float>((h >> 20) % 983);
        m.d = static_cast<float>((h >> 30) % 977);
        m.e = static_cast<float>((h >> 40) % 100);
        // The day's amount over its shares so far; an index's, its levels weighted by its volume.
        m.average =
            tape.lots == 0 ? m.price : RoundCents(static_cast<double>(tape.weighted) / (tape.lots * 100.0));
        m.strength = static_cast<float>(static_cast<int>((h >> 48) % 201) - 100);
        if (k % 10 != 0) {
            m.up = static_cast<uint16_t>(1 + (h >> 8) % 500);
            m.down = static_cast<uint16_t>(1 + (h >> 18) % 500);
        }
        day.minutes.push_back(m);
    }
    day.open = tape.open;
    day.high = tape.high;
    day.low = tape.low;
    return day;
}

SimMinuteDay MinuteDay(const SimStock& s, int daysBack) {
    const DayPlan plan = daysBack <= 0 ? s.today : PlanOfDay(s, daysBack);
    SimMinuteDay day = MinutesOf(s, plan, WholeDay(s, plan));
    // A day before an ex-rights event traded at the prices of its day bar; its previous close is
    // the reference price the exchange gave it.
    const double factor = daysBack > 0 ? ExRightsFactor(s, daysBack) : 1.0;
    if (factor != 1.0) {
        for (float* p : {&day.prevClose, &day.open, &day.high, &day.low}) *p = TradedPrice(*p, factor);
        for (SimMinute& m : day.minutes)
            for (float* p : {&m.price, &m.average, &m.barOpen, &m.barHigh, &m.barLow})
                *p = TradedPrice(*p, factor);
    }
    return day;
}

SimMinuteDay MinuteDayOf(const SimStock& s, uint32_t date) {
    const int back = TradingDaysBetween(date, s.tradeDate);
    if (back < 0 || TradingDaysBack(s.tradeDate, back) != date) {
        SimMinuteDay none;
        none.date = date;
        return none;
    }
    return MinuteDay(s, back);
}

SimMinuteDay LiveMinuteDay(const SimStock& s) {
    return MinutesOf(s, s.today, s.tape);
}

int LiveMinuteCount(const Market& market, const MinuteOptions&) {
    return market.LivePosition() + 1;
}

std::string MinuteReplyBody(const SimStock& s, const SimMinuteDay& day, int16_t dataType, uint32_t dateField,
                            uint8_t update, int first, int count, bool pastDay, uint16_t extraCount) {
    const int held = static_cast<int>(day.minutes.size());
    first = std::clamp(first, 0, held);
    count = std::clamp(count, 0, held - first);
    float high = day.open;
    float low = day.open;
    const int shown = pastDay ? held : first + count;
    for (int k = 0; k < shown; ++k) {
        high = std::max(high, day.minutes[static_cast<size_t>(k)].price);
        low = std::min(low, day.minutes[static_cast<size_t>(k)].price);
    }
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U16(static_cast<uint16_t>(dataType)).U32(dateField);
    w.F32(day.prevClose).F32(day.open).F32(high).F32(low).F32(day.volumeBase);
    w.U8(update).U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(count + extraCount));
    for (int k = first; k < first + count; ++k) {
        PutRecord(w, s, day.minutes[static_cast<size_t>(k)], dataType, pastDay);
        // The fund-flow series carry their running totals after the price.
        if (IsFlowKind(dataType)) PutFlowRecord(w, s, day, k, dataType);
    }
    return w.Take();
}

std::string OneMinuteReplyBody(const SimStock& s, const SimMinuteDay& day, uint8_t update, int first,
                               int count, uint16_t extraCount) {
    const int held = static_cast<int>(day.minutes.size());
    first = std::clamp(first, 0, held);
    count = std::clamp(count, 0, held - first);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U32(day.date).U8(update).U16(0).U16(static_cast<uint16_t>(count + extraCount));
    const bool shortPrice = UsesShortPrice(s);
    const uint32_t yymmdd = day.date % 1000000;
    for (int k = first; k < first + count; ++k) {
        const SimMinute& m = day.minutes[static_cast<size_t>(k)];
        const SimMinute* before = k > 0 ? &day.minutes[static_cast<size_t>(k - 1)] : nullptr;
        w.U32(yymmdd * 10000 + PositionTime(k));
        PutMinutePrice(w, shortPrice, m.barOpen);
        PutMinutePrice(w, shortPrice, m.barHigh);
        PutMinutePrice(w, shortPrice, m.barLow);
        PutMinutePrice(w, shortPrice, m.price);
        const int64_t lots = m.lots - (before ? before->lots : 0);
        const int64_t yuan = m.yuan - (before ? before->yuan : 0);
        w.F32(static_cast<float>(yuan)).F32(static_cast<float>(WireVolume(s, static_cast<double>(lots))));
    }
    return w.Take();
}

std::string CallAuctionReplyBody(const SimStock& s, uint8_t update, int first, int count,
                                 uint16_t extraCount) {
    // Ten indicative prices from 9:15 that wander from the previous close to the open the
    // auction ends at.
    const double prev = s.prevClose;
    const double open = s.today.open > 0 ? s.today.open : prev;
    std::vector<float> prices;
    for (int k = 0; k < 10; ++k) {
        const double share = (k + 1) / 10.0;
        const double wobble =
            k == 9 ? 0.0 : prev * 0.01 * (MinuteUnit(s.id, s.tradeDate, 7 + k) - 0.5) * (1.0 - share);
        prices.push_back(RoundCents(prev + (open - prev) * share + wobble));
    }
    const float high = *std::max_element(prices.begin(), prices.end());
    const float low = *std::min_element(prices.begin(), prices.end());
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U16(0).F32(s.prevClose).F32(high).F32(low).F32(0);
    w.U8(update).U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(count + extraCount));
    const bool shortPrice = UsesShortPrice(s);
    for (int k = first; k < first + count; ++k) {
        PutMinutePrice(w, shortPrice, prices[static_cast<size_t>(std::clamp(k, 0, 9))]);
        w.F32(static_cast<float>(100 * (k + 1)));
    }
    return w.Take();
}

namespace {

// Answers a request once; nothing when `make` has no body.
void AnswerOnce(Session& session, const Frame& request, Market& market,
                const std::function<std::optional<std::string>(const Market&)>& make) {
    std::optional<std::string> body;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        body = make(market);
    }
    if (body) session.Reply(request, *body);
}

// The body of a live answer: `count` items of today from `first`, with the update flag.
using LiveBody =
    std::function<std::string(const SimStock& stock, const SimMinuteDay& today,
                              const std::string& requestBody, uint8_t update, int first, int count)>;

// Answers a live request (stock id first in its body) at once and keeps it as a standing
// request: the first answer is the day so far with update flag 0, every later one the last
// minute again and the new ones with update flag 1.
void StandLive(Session& session, const Frame& request, Market& market, uint16_t type, LiveBody make) {
    auto feed = std::make_shared<Feed>();
    Subscriptions::Answer answer = [feed, make](const Market& m,
                                                const std::string& body) -> std::optional<std::string> {
        BodyReader r(body, ByteOrder::Big);
        uint32_t id = 0;
        r.U32(id);
        const SimStock* s = m.Find(id);
        if (!r.Ok() || !s) return std::nullopt;
        const SimMinuteDay today = LiveMinuteDay(*s);
        const int out = static_cast<int>(today.minutes.size());
        const int first = feed->sent == 0 ? 0 : feed->sent - 1;
        const uint8_t update = feed->sent == 0 ? 0 : 1;
        feed->sent = out;
        return make(*s, today, body, update, first, out - first);
    };
    std::optional<std::string> body;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        body = answer(market, request.body);
    }
    if (!body) return;
    market.Subscribers().Remember(session, type, request.head.dataId, request.body, answer);
    session.Reply(request, *body);
}

}  // namespace

void InstallMinutes(FrameServer& server, Market& market, MinuteOptions options) {
    server.OnMessage(kIntradayMinuteType, [&market, options](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t stockId = 0;
        int16_t type = 0;
        uint32_t date = 0;
        int16_t back = 0;
        r.U32(stockId);
        r.I16(type);
        r.U32(date);
        r.I16(back);
        if (!r.Ok()) return;
        if (back > 0 || date != 0) {
            AnswerOnce(session, request, market, [&](const Market& m) -> std::optional<std::string> {
                const SimStock* s = m.Find(stockId);
                if (!s) return std::nullopt;
                // The trade date itself is today as far as it has traded.
                const uint32_t wanted = TradingDaysBack(date != 0 ? date : s->tradeDate, back);
                const SimMinuteDay day = wanted == s->tradeDate ? LiveMinuteDay(*s) : MinuteDayOf(*s, wanted);
                return MinuteReplyBody(*s, day, type, back > 0 ? day.date : date, 0, 0,
                                       static_cast<int>(day.minutes.size()), back > 0,
                                       options.countBeyondBody);
            });
            return;
        }
        StandLive(session, request, market, kIntradayMinuteType,
                  [options](const SimStock& s, const SimMinuteDay& today, const std::string& body,
                            uint8_t update, int first, int count) {
                      const int16_t t = static_cast<int16_t>((static_cast<unsigned char>(body[4]) << 8) |
                                                             static_cast<unsigned char>(body[5]));
                      // Every fund-flow answer is whole: its complete flag is set.
                      const bool flow = IsFlowKind(t);
                      return MinuteReplyBody(s, today, t, 0, flow ? 1 : update, first, count, false,
                                             options.countBeyondBody);
                  });
    });

    server.OnMessage(kOneMinuteBarType, [&market, options](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t stockId = 0;
        uint32_t since = 0;
        int16_t flag = 0;
        r.U32(stockId);
        r.U32(since);
        r.I16(flag);
        if (!r.Ok()) return;
        if (since > 0) {
            AnswerOnce(session, request, market, [&](const Market& m) -> std::optional<std::string> {
                const SimStock* s = m.Find(stockId);
                if (!s) return std::nullopt;
                const SimMinuteDay day = MinuteDayOf(*s, TradingDaysBack(DateOfKey(since), 1));
                return OneMinuteReplyBody(*s, day, 0, 0, static_cast<int>(day.minutes.size()),
                                          options.countBeyondBody);
            });
            return;
        }
        StandLive(session, request, market, kOneMinuteBarType,
                  [options](const SimStock& s, const SimMinuteDay& today, const std::string&, uint8_t update,
                            int first, int count) {
                      return OneMinuteReplyBody(s, today, update, first, count, options.countBeyondBody);
                  });
    });

    server.OnMessage(kCallAuctionType, [&market, options](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t stockId = 0;
        r.U32(stockId);
        if (!r.Ok()) return;
        AnswerOnce(session, request, market, [&](const Market& m) -> std::optional<std::string> {
            const SimStock* s = m.Find(stockId);
            if (!s) return std::nullopt;
            return CallAuctionReplyBody(*s, 0, 0, 10, options.countBeyondBody);
        });
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& session, const Frame& request) {
        market.Subscribers().Forget(session.Id(), request.head.dataId);
    });
}

}  // namespace quotesim

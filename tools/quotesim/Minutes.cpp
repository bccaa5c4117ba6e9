#include "tools/quotesim/Minutes.h"

#include "tools/quotesim/FundFlow.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace quotesim {

namespace {

constexpr int kDayPositions = 241;

uint64_t Mix(uint64_t z) {
    return SeededBits(z);
}

double Unit(uint64_t key) {
    return static_cast<double>(Mix(key) >> 11) / static_cast<double>(1ull << 53);
}

uint64_t Key(uint32_t stock, uint32_t date, uint32_t salt) {
    return (static_cast<uint64_t>(stock) << 32) ^ (static_cast<uint64_t>(date) * 2654435761u) ^
           (uint64_t{salt} << 48);
}

float Round2(double v) {
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

std::chrono::sys_days CalendarDay(uint32_t date) {
    using namespace std::chrono;
    return sys_days{
        year_month_day{year{static_cast<int>(date / 10000)}, month{date / 100 % 100}, day{date % 100}}};
}

uint32_t DateNumber(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    return static_cast<uint32_t>(static_cast<int>(ymd.year()) * 10000 +
                                 static_cast<unsigned>(ymd.month()) * 100 + static_cast<unsigned>(ymd.day()));
}

// The weekday before `day` (Saturdays and Sundays are skipped).
std::chrono::sys_days PreviousTradingDay(std::chrono::sys_days day) {
    using namespace std::chrono;
    do {
        day -= days{1};
    } while (weekday{day} == Saturday || weekday{day} == Sunday);
    return day;
}

// Previous close of the day n trading days back: today's is the market's, each earlier one a
// seeded step away from the next. The days are stepped through once (a year of daily records
// asks for every day of the year).
double PrevCloseBack(const SimStock& s, uint32_t date, int n) {
    double p = s.prevClose > 0 ? s.prevClose : 10.0;
    std::chrono::sys_days day = CalendarDay(date);
    for (int k = 1; k <= n; ++k) {
        day = PreviousTradingDay(day);
        p = Round2(p * (1.0 + (Unit(Key(s.id, DateNumber(day), 1)) - 0.5) * 0.06));
    }
    return p;
}

void PutPrice(BodyWriter& w, bool shortPrice, float price) {
    if (shortPrice)
        w.U16(static_cast<uint16_t>(std::lround(price * 100.0f)));
    else
        w.F32(price);
}

void PutRecord(BodyWriter& w, const SimStock& s, const SimMinute& m, int type, bool past) {
    PutPrice(w, UsesShortPrice(s), m.price);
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

uint64_t SeededBits(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t TradingDaysBack(uint32_t date, int n) {
    std::chrono::sys_days day = CalendarDay(date);
    for (int k = 0; k < n; ++k) day = PreviousTradingDay(day);
    return DateNumber(day);
}

uint32_t PositionTime(int p) {
    const int minute = p <= 120 ? 570 + p : 780 + (p - 120);
    return static_cast<uint32_t>(minute / 60 * 100 + minute % 60);
}

bool UsesShortPrice(const SimStock& stock) {
    return (SnapshotTypeBits(stock) & 0x2002) != 0;
}

SimMinuteDay MinuteDay(const SimStock& s, uint32_t date, int daysBack) {
    SimMinuteDay day;
    day.date = TradingDaysBack(date, daysBack);
    const double prev = PrevCloseBack(s, date, daysBack);
    const double close = daysBack > 0 ? PrevCloseBack(s, date, daysBack - 1) : prev;
    day.prevClose = static_cast<float>(prev);
    day.volumeBase = static_cast<float>(1 + Mix(Key(s.id, day.date, 2)) % (s.isIndex ? 50000 : 500));
    // A seeded walk; a past day is bent so that it ends at its close.
    std::vector<double> walk(kDayPositions, 0.0);
    for (int k = 1; k < kDayPositions; ++k)
        walk[k] = walk[k - 1] + (Unit(Key(s.id, day.date, 100 + k)) - 0.5) * 0.004;
    double lotsSoFar = 0;
    double volume = 0;
    double amount = 0;
    double weighted = 0;
    for (int k = 0; k < kDayPositions; ++k) {
        double ratio = walk[k];
        if (daysBack > 0) ratio += (close / prev - 1.0 - walk[kDayPositions - 1]) * k / (kDayPositions - 1);
        SimMinute m;
        m.price = Round2(std::clamp(prev * (1.0 + ratio), prev * 0.9, prev * 1.1));
        if (daysBack > 0 && k == kDayPositions - 1) m.price = static_cast<float>(close);
        const uint64_t h = Mix(Key(s.id, day.date, 1000 + k));
        const double lots = 1 + static_cast<double>(h % (s.isIndex ? 500000 : 5000));
        lotsSoFar += lots;
        volume += WireVolume(s, lots);
        amount += lots * 100.0 * m.price;
        weighted += lots * m.price;
        m.volume = static_cast<float>(volume);
        m.amount = static_cast<float>(amount);
        m.a = static_cast<float>(h % 997);
        m.b = static_cast<float>((h >> 10) % 991);
        m.c = static_cast<float>((h >> 20) % 983);
        m.d = static_cast<float>((h >> 30) % 977);
        m.e = static_cast<float>((h >> 40) % 100);
        m.average = Round2(weighted / lotsSoFar);
        m.strength = static_cast<float>(static_cast<int>((h >> 48) % 201) - 100);
        if (k % 10 != 0) {
            m.up = static_cast<uint16_t>(1 + (h >> 8) % 500);
            m.down = static_cast<uint16_t>(1 + (h >> 18) % 500);
        }
        day.minutes.push_back(m);
    }
    day.open = day.minutes.front().price;
    day.high = day.low = day.open;
    for (const SimMinute& m : day.minutes) {
        day.high = std::max(day.high, m.price);
        day.low = std::min(day.low, m.price);
    }
    return day;
}

int LiveMinuteCount(const Market& market, const MinuteOptions& options) {
    const uint64_t steps = market.MinutesOut();
    return static_cast<int>(std::min<uint64_t>(kDayPositions - 1, options.openingMinutes + steps));
}

std::string MinuteReplyBody(const SimStock& s, const SimMinuteDay& day, int16_t dataType, uint32_t dateField,
                            uint8_t update, int first, int count, bool pastDay, uint16_t extraCount) {
    first = std::clamp(first, 0, kDayPositions);
    count = std::clamp(count, 0, kDayPositions - first);
    float high = day.open;
    float low = day.open;
    const int shown = pastDay ? kDayPositions : first + count;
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
        if (dataType == kMarketFlowKind || dataType == kStockFlowKind) PutFlowRecord(w, s, day, k, dataType);
    }
    return w.Take();
}

std::string OneMinuteReplyBody(const SimStock& s, const SimMinuteDay& day, uint8_t update, int first,
                               int count, uint16_t extraCount) {
    first = std::clamp(first, 0, kDayPositions);
    count = std::clamp(count, 0, kDayPositions - first);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U32(day.date).U8(update).U16(0).U16(static_cast<uint16_t>(count + extraCount));
    const bool shortPrice = UsesShortPrice(s);
    const uint32_t yymmdd = day.date % 1000000;
    for (int k = first; k < first + count; ++k) {
        const SimMinute& m = day.minutes[static_cast<size_t>(k)];
        const float prev = k > 0 ? day.minutes[static_cast<size_t>(k - 1)].price : day.prevClose;
        w.U32(yymmdd * 10000 + PositionTime(k));
        PutPrice(w, shortPrice, prev);
        PutPrice(w, shortPrice, std::max(prev, m.price));
        PutPrice(w, shortPrice, std::min(prev, m.price));
        PutPrice(w, shortPrice, m.price);
        const float volume = m.volume - (k > 0 ? day.minutes[static_cast<size_t>(k - 1)].volume : 0.0f);
        w.F32(static_cast<float>(LotsOf(s, volume) * 100.0 * m.price)).F32(volume);
    }
    return w.Take();
}

std::string CallAuctionReplyBody(const SimStock& s, uint8_t update, int first, int count,
                                 uint16_t extraCount) {
    BodyWriter w(ByteOrder::Big);
    const float prev = s.prevClose;
    w.U32(s.id).U16(0).F32(prev).F32(Round2(prev * 1.01)).F32(Round2(prev * 0.99)).F32(0);
    w.U8(update).U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(count + extraCount));
    const bool shortPrice = UsesShortPrice(s);
    for (int k = first; k < first + count; ++k) {
        PutPrice(w, shortPrice, Round2(prev * (1.0 + (Unit(Key(s.id, 915, 7 + k)) - 0.5) * 0.02)));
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
void StandLive(Session& session, const Frame& request, Market& market, uint16_t type,
               const MinuteOptions& options, LiveBody make) {
    auto feed = std::make_shared<Feed>();
    Subscriptions::Answer answer =
        [feed, options, make](const Market& m, const std::string& body) -> std::optional<std::string> {
        BodyReader r(body, ByteOrder::Big);
        uint32_t id = 0;
        r.U32(id);
        const SimStock* s = m.Find(id);
        if (!r.Ok() || !s) return std::nullopt;
        const int out = LiveMinuteCount(m, options);
        const int first = feed->sent == 0 ? 0 : feed->sent - 1;
        const uint8_t update = feed->sent == 0 ? 0 : 1;
        feed->sent = out;
        return make(*s, MinuteDay(*s, options.tradeDate, 0), body, update, first, out - first);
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
                const SimMinuteDay day = MinuteDay(*s, date != 0 ? date : options.tradeDate, back);
                return MinuteReplyBody(*s, day, type, back > 0 ? day.date : date, 0, 0, kDayPositions,
                                       back > 0, options.countBeyondBody);
            });
            return;
        }
        StandLive(session, request, market, kIntradayMinuteType, options,
                  [options](const SimStock& s, const SimMinuteDay& today, const std::string& body,
                            uint8_t update, int first, int count) {
                      const int16_t t = static_cast<int16_t>((static_cast<unsigned char>(body[4]) << 8) |
                                                             static_cast<unsigned char>(body[5]));
                      // Every fund-flow answer is whole: its complete flag is set.
                      const bool flow = t == kMarketFlowKind || t == kStockFlowKind;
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
                return OneMinuteReplyBody(*s, MinuteDay(*s, since, 1), 0, 0, kDayPositions - 1,
                                          options.countBeyondBody);
            });
            return;
        }
        StandLive(session, request, market, kOneMinuteBarType, options,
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

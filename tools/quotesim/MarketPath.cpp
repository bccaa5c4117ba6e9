#include "tools/quotesim/MarketPath.h"

#include "tools/quotesim/Market.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quotesim {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr double kTwoPi = 6.283185307179586;

uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Key(uint32_t stock, uint32_t date, uint32_t salt) {
    return (static_cast<uint64_t>(stock) << 32) ^ (static_cast<uint64_t>(date) * 2654435761u) ^
           (uint64_t{salt} << 48);
}

double Unit(uint32_t stock, uint32_t date, uint32_t salt) {
    return static_cast<double>(Mix(Key(stock, date, salt)) >> 11) / static_cast<double>(1ull << 53);
}

sys_days DaysOf(uint32_t date) {
    using namespace std::chrono;
    return sys_days{
        year_month_day{year{static_cast<int>(date / 10000)}, month{date / 100 % 100}, day{date % 100}}};
}

uint32_t DateOf(sys_days d) {
    const year_month_day ymd{d};
    return static_cast<uint32_t>(static_cast<int>(ymd.year()) * 10000 +
                                 static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                                 static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// 0 Monday ... 6 Sunday.
int WeekdayOf(sys_days d) {
    return static_cast<int>((std::chrono::weekday{d}.iso_encoding() + 6) % 7);
}

double Round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

// The seeded level of a stock on a date: two slow waves and a daily wobble. Closes are the
// previous close scaled by the difference of two levels.
double Level(const SimStock& s, uint32_t date) {
    const double day = static_cast<double>(DaysOf(date).time_since_epoch().count());
    const double scale = s.isIndex ? 0.5 : 1.0;
    const double slow = 260.0 + static_cast<double>(s.id % 211);
    const double fast = 40.0 + static_cast<double>(s.id % 37);
    const double phase1 = kTwoPi * Unit(s.id, 0, 11);
    const double phase2 = kTwoPi * Unit(s.id, 0, 12);
    return scale * (0.14 * std::sin(kTwoPi * day / slow + phase1) +
                    0.05 * std::sin(kTwoPi * day / fast + phase2) + 0.04 * (Unit(s.id, date, 13) - 0.5));
}

// The close of the day `back` trading days before the trade date.
double CloseBack(const SimStock& s, int back) {
    const double anchor = s.prevClose > 0 ? s.prevClose : 10.0;
    if (back == 1) return anchor;
    const uint32_t yesterday = TradingDaysBack(s.tradeDate, 1);
    const uint32_t date = TradingDaysBack(s.tradeDate, back);
    return Round2(anchor * std::exp(Level(s, date) - Level(s, yesterday)));
}

// A limit price: the previous close (as the wire carries it, a float) times 110 or 90 per cent,
// rounded to the cent.
float LimitPrice(float prevClose, int percent) {
    return static_cast<float>(std::trunc(static_cast<double>(prevClose) * percent + 0.5) / 100.0);
}

// The run, hold and fall of a day's move around its high or low (see DayMove).
void AddMove(const SimStock& s, DayPlan& p, double up, double down) {
    const double u = Unit(s.id, p.date, 60);
    const DayMove move = u < 0.03   ? DayMove::RunUp
                         : u < 0.06 ? DayMove::RunDown
                         : u < 0.08 ? DayMove::LimitUpOpened
                         : u < 0.09 ? DayMove::LimitDownOpened
                                    : DayMove::None;
    if (move == DayMove::None) return;
    const double prev = p.prevClose;
    // Three to five per cent of the previous close in two to four minutes.
    const double size = prev * (0.03 + 0.02 * Unit(s.id, p.date, 61));
    p.runMinutes = 2 + static_cast<int>(Mix(Key(s.id, p.date, 62)) % 3);
    const double fall = prev * (0.01 + 0.01 * Unit(s.id, p.date, 64));
    double high = p.high, low = p.low;
    switch (move) {
        case DayMove::RunUp:
            high = std::min(up, std::max(high, Round2(std::max(p.open, p.close) + 0.6 * size)));
            p.runFrom = static_cast<float>(std::max(down, Round2(high - size)));
            break;
        case DayMove::RunDown:
            low = std::max(down, std::min(low, Round2(std::min(p.open, p.close) - 0.6 * size)));
            p.runFrom = static_cast<float>(std::min(up, Round2(low + size)));
            break;
        case DayMove::LimitUpOpened:
            high = up;
            p.runFrom = static_cast<float>(std::max(down, Round2(up - size)));
            p.openedAt = static_cast<float>(std::max(down, Round2(up - fall)));
            break;
        case DayMove::LimitDownOpened:
            low = down;
            p.runFrom = static_cast<float>(std::min(up, Round2(down + size)));
            p.openedAt = static_cast<float>(std::min(up, Round2(down + fall)));
            break;
        case DayMove::None:
            break;
    }
    if (move == DayMove::LimitUpOpened || move == DayMove::LimitDownOpened)
        p.holdMinutes = 3 + static_cast<int>(Mix(Key(s.id, p.date, 63)) % 5);
    // The day's range holds every price the move passes.
    const double runFrom = p.runFrom;
    const double openedAt = p.openedAt > 0 ? p.openedAt : runFrom;
    p.high = static_cast<float>(std::max({high, runFrom, openedAt}));
    p.low = static_cast<float>(std::min({low, runFrom, openedAt}));
    p.move = move;
}

bool MovesUp(DayMove move) {
    return move == DayMove::RunUp || move == DayMove::LimitUpOpened;
}

bool IsLimitMove(DayMove move) {
    return move == DayMove::LimitUpOpened || move == DayMove::LimitDownOpened;
}

// The turning points of a day's path in time order: the open, the high and the low (whichever
// comes first), the close, and around the high or low of a day with a move the start of its
// run and for a limit move the end of the hold and the price it falls back to. The segment from
// a straight pin to the next is a line; the others bend by seeded amounts (seeds by `bend`).
struct Pin {
    int at = 0;
    double price = 0;
    bool straight = false;
    int bend = 0;
};
constexpr int kMaxPins = 7;

int DayPins(const DayPlan& p, Pin* out) {
    Pin base[4] = {{0, p.open}, {p.highAt, p.high}, {p.lowAt, p.low}, {p.last, p.close}};
    if (base[1].at > base[2].at) std::swap(base[1], base[2]);
    const int reached = MovesUp(p.move) ? p.highAt : p.lowAt;
    int n = 0;
    for (const Pin& pin : base) {
        if (p.move != DayMove::None && pin.at == reached) {
            out[n++] = {reached - p.runMinutes, p.runFrom, true};
            if (IsLimitMove(p.move)) {
                out[n++] = {reached, pin.price, true};
                out[n++] = {reached + p.holdMinutes, pin.price, true};
                out[n++] = {reached + p.holdMinutes + 1, p.openedAt, false};
                continue;
            }
        }
        out[n++] = {pin.at, pin.price, false};
    }
    for (int i = 0; i < n; ++i) out[i].bend = i;
    return n;
}

// Where a trade of a minute of `count` trades stands: the opening auction at 9:25, the others
// spread over their minute.
int32_t TradeTime(int position, int j, int count) {
    if (position == 0) return 92500;
    return SessionClock((position - 1) * 60 + 60 * (j + 1) / (count + 1));
}

int64_t Cents(float price) {
    return std::llround(static_cast<double>(price) * 100.0);
}

// Yuan that a lot costs at a price: a hundred shares, the price in cents. An index is counted
// the same way, so that its amount over its volume is its average level, as for a stock.
int64_t LotCost(const SimStock&, float price) {
    return Cents(price);
}

// The seeded share of trade j in its minute's lots: mostly small, now and then a big order.
int64_t TradeWeight(const SimStock& s, const DayPlan& plan, int position, int j) {
    const uint64_t h =
        Mix(Key(s.id, plan.date, 5000 + static_cast<uint32_t>(position) * 32 + static_cast<uint32_t>(j)));
    return h % 29 == 0 ? 24 : 1 + static_cast<int64_t>(h % 4);
}

PathTrade MakeTrade(const SimStock& s, const DayPlan& plan, int position, int j, int count, float before,
                    float previousTrade) {
    PathTrade t;
    t.position = position;
    const float price = PathPrice(s, plan, position);
    const int64_t lots = MinuteLots(s, plan, position);
    t.price = TradePrice(before, price, j, count);
    t.time = TradeTime(position, j, count);
    if (position == 0) {
        t.lots = lots;
    } else {
        // Every trade a lot, the rest of the minute's lots shared out by seeded weights.
        int64_t weights = 0;
        int64_t upTo = 0;
        for (int k = 0; k < count; ++k) {
            const int64_t w = TradeWeight(s, plan, position, k);
            weights += w;
            if (k <= j) upTo += w;
        }
        const int64_t w = TradeWeight(s, plan, position, j);
        const int64_t rest = lots - count;
        t.lots = 1 + rest * upTo / weights - rest * (upTo - w) / weights;
    }
    t.side = t.price > previousTrade ? 1 : (t.price < previousTrade ? -1 : 0);
    t.deals = static_cast<int16_t>(
        1 +
        Mix(Key(s.id, plan.date, 9000 + static_cast<uint32_t>(position) * 32 + static_cast<uint32_t>(j))) %
            9);
    return t;
}

}  // namespace

int64_t DayNumber(uint32_t date) {
    return DaysOf(date).time_since_epoch().count();
}

uint32_t TradingDaysBack(uint32_t date, int n) {
    sys_days d = DaysOf(date);
    if (n <= 0) return date;
    // Step back to a weekday first, counting it as the first day back when date was one.
    int weekday = WeekdayOf(d);
    if (weekday >= 5) {
        d -= days{weekday - 4};
        --n;
        weekday = 4;
    }
    // Whole weeks, then the days left within the week (over the weekend when needed).
    d -= days{(n / 5) * 7};
    const int left = n % 5;
    d -= days{left <= weekday ? left : left + 2};
    return DateOf(d);
}

uint32_t TradingDayOnOrBefore(uint32_t date) {
    const sys_days d = DaysOf(date);
    const int weekday = WeekdayOf(d);
    return weekday >= 5 ? DateOf(d - days{weekday - 4}) : date;
}

int TradingDaysBetween(uint32_t older, uint32_t newer) {
    if (older > newer) return -1;
    const sys_days a = DaysOf(older);
    const sys_days b = DaysOf(TradingDayOnOrBefore(newer));
    if (WeekdayOf(a) >= 5) return -1;
    // Weekdays from a (exclusive) to b (inclusive).
    const int total = static_cast<int>((b - a).count());
    const int weeks = total / 7;
    int n = weeks * 5;
    sys_days d = a + days{weeks * 7};
    while (d < b) {
        d += days{1};
        if (WeekdayOf(d) < 5) ++n;
    }
    return n;
}

uint32_t PositionTime(int p) {
    const int minute = p <= 120 ? 570 + p : 780 + (p - 120);
    return static_cast<uint32_t>(minute / 60 * 100 + minute % 60);
}

int32_t SessionClock(int seconds) {
    const int clock = seconds <= 7200 ? 9 * 3600 + 30 * 60 + seconds : 13 * 3600 + (seconds - 7200);
    return clock / 3600 * 10000 + clock / 60 % 60 * 100 + clock % 60;
}

int PositionAt(uint32_t hhmm) {
    const int minute = static_cast<int>(hhmm / 100 * 60 + hhmm % 100);
    if (minute <= 570) return 0;
    if (minute <= 690) return minute - 570;
    if (minute <= 780) return 120;
    return std::min(kSessionMinutes, 120 + (minute - 780));
}

DayPlan PlanOfDay(const SimStock& s, int back, int last) {
    DayPlan p;
    back = std::max(back, 0);
    if (last < 0) last = s.metals ? kMetalsLastPosition : kSessionMinutes;
    p.last = std::max(last, 60);
    p.date = TradingDaysBack(s.tradeDate, back);
    const double prev = CloseBack(s, back + 1);
    const double up = LimitUpPrice(static_cast<float>(prev));
    const double down = LimitDownPrice(static_cast<float>(prev));
    const double close = std::clamp(CloseBack(s, back), down, up);
    const double open = std::clamp(Round2(prev * (1.0 + 0.03 * (Unit(s.id, p.date, 21) - 0.5))), down, up);
    const double high = std::clamp(Round2(std::max(open, close) * (1.0 + 0.012 * Unit(s.id, p.date, 22))),
                                   std::max(open, close), up);
    const double low = std::clamp(Round2(std::min(open, close) * (1.0 - 0.012 * Unit(s.id, p.date, 23))),
                                  down, std::min(open, close));
    p.prevClose = static_cast<float>(prev);
    p.open = static_cast<float>(open);
    p.high = static_cast<float>(high);
    p.low = static_cast<float>(low);
    p.close = static_cast<float>(close);
    // The high and the low at least half an hour apart, and from the open and the close.
    p.highAt = 10 + static_cast<int>(Mix(Key(s.id, p.date, 24)) % static_cast<uint64_t>(p.last - 19));
    p.lowAt = 10 + static_cast<int>(Mix(Key(s.id, p.date, 25)) % static_cast<uint64_t>(p.last - 49));
    if (p.lowAt > p.highAt - 30) p.lowAt += 30;
    if (p.lowAt >= p.highAt && p.lowAt < p.highAt + 30) p.lowAt = p.highAt + 30;
    if (p.lowAt > p.last - 10) p.lowAt = p.highAt - 30;
    if (!s.isIndex && !s.metals) AddMove(s, p, up, down);
    return p;
}

float LimitUpPrice(float prevClose) {
    return LimitPrice(prevClose, 110);
}

float LimitDownPrice(float prevClose) {
    return LimitPrice(prevClose, 90);
}

MoveMinutes MoveMinutesOf(const DayPlan& plan) {
    MoveMinutes m;
    if (plan.move == DayMove::None) return m;
    m.reached = MovesUp(plan.move) ? plan.highAt : plan.lowAt;
    m.runStart = m.reached - plan.runMinutes + 1;
    if (IsLimitMove(plan.move)) m.opened = m.reached + plan.holdMinutes + 1;
    return m;
}

float PathPrice(const SimStock& s, const DayPlan& plan, int position) {
    position = std::clamp(position, 0, plan.last);
    Pin pins[kMaxPins];
    const int n = DayPins(plan, pins);
    int segment = 0;
    while (segment < n - 2 && position > pins[segment + 1].at) ++segment;
    const Pin& a = pins[segment];
    const Pin& b = pins[segment + 1];
    if (position == a.at) return static_cast<float>(a.price);
    if (position == b.at) return static_cast<float>(b.price);
    const double x = static_cast<double>(position - a.at) / (b.at - a.at);
    if (a.straight) return static_cast<float>(Round2(a.price + (b.price - a.price) * x));
    const double range = static_cast<double>(plan.high) - plan.low;
    const double c1 = 0.5 * (Unit(s.id, plan.date, 31 + static_cast<uint32_t>(a.bend)) - 0.5);
    const double c2 = 0.5 * (Unit(s.id, plan.date, 34 + static_cast<uint32_t>(a.bend)) - 0.5);
    const double z = Unit(s.id, plan.date, 100 + position) - 0.5;
    const double bump = range * 4.0 * x * (1.0 - x) * (c1 + c2 * (1.0 - 2.0 * x) + 0.12 * z);
    const double price = a.price + (b.price - a.price) * x + bump;
    // A limit is reached by the run only: the bending stretches stay a cent inside it.
    double low = plan.low, high = plan.high;
    if (plan.move == DayMove::LimitUpOpened) high -= 0.01;
    if (plan.move == DayMove::LimitDownOpened) low += 0.01;
    return static_cast<float>(Round2(std::clamp(price, low, high)));
}

int64_t MinuteLots(const SimStock& s, const DayPlan& plan, int position) {
    // Busier at the open and the close than at midday; the opening auction takes a larger share.
    const double base = s.isIndex ? 20000.0 + static_cast<double>(s.id % 7) * 5000.0
                                  : 200.0 + static_cast<double>(Mix(Key(s.id, 0, 41)) % 2800);
    const double x = static_cast<double>(position) / plan.last - 0.5;
    const double shape = 0.6 + 3.2 * x * x;
    // Some days trade far more than others: half to one and a half the usual, now and then twice.
    const double busy = Unit(s.id, plan.date, 42);
    const double day = 0.5 + busy + 0.5 * busy * busy * busy * Unit(s.id, plan.date, 43);
    const double most = base * shape * day * (position == 0 ? 4.0 : 1.0);
    // The minutes of a move's run and the minute a limit opens trade six to eight times the most
    // of an ordinary minute.
    const MoveMinutes move = MoveMinutesOf(plan);
    if (move.reached >= 0 &&
        ((position >= move.runStart && position <= move.reached) || position == move.opened))
        return 1 + static_cast<int64_t>(most * (6.0 + 2.0 * Unit(s.id, plan.date, 1000 + position)));
    return 1 +
           static_cast<int64_t>(Mix(Key(s.id, plan.date, 1000 + position)) % static_cast<uint64_t>(most + 1));
}

int TradesInMinute(const SimStock& s, const DayPlan& plan, int position) {
    if (position == 0) return 1;
    // Six to twenty a minute, as a level-1 feed of three-second snapshots shows them; never
    // more trades than lots: every trade is at least one lot.
    const int64_t count = 6 + static_cast<int64_t>(Mix(Key(s.id, plan.date, 3000 + position)) % 15);
    return static_cast<int>(std::min(count, MinuteLots(s, plan, position)));
}

float TradePrice(float before, float price, int j, int count) {
    if (j >= count - 1) return price;
    return static_cast<float>(Round2(before + (static_cast<double>(price) - before) * (j + 1) / count));
}

int32_t LastTradeTime(const SimStock& s, const DayPlan& plan, const TapeState& tape) {
    if (tape.position < 0 || tape.tradeCount == 0) return 0;
    int position = tape.position;
    int j = tape.tradesOut - 1;
    if (j < 0) {
        if (--position < 0) return 0;
        j = TradesInMinute(s, plan, position) - 1;
    }
    return TradeTime(position, j, TradesInMinute(s, plan, position));
}

int TradesOutAfter(int tradesInMinute, int sub, int perMinute) {
    if (perMinute <= 0 || sub >= perMinute) return tradesInMinute;
    // Trade j is out once (j + 1) / (count + 1) of the minute has passed.
    return std::min(tradesInMinute, sub * (tradesInMinute + 1) / perMinute);
}

void AdvanceTape(const SimStock& s, const DayPlan& plan, TapeState& tape, int position, int trades,
                 const std::function<void(const PathTrade&, const TapeState&)>& onTrade) {
    position = std::clamp(position, 0, plan.last);
    if (tape.position > position) return;
    if (tape.position < 0) {
        tape = TapeState{};
        tape.position = 0;
        tape.before = plan.prevClose;
        tape.last = plan.prevClose;
    }
    for (;;) {
        const int count = TradesInMinute(s, plan, tape.position);
        const int wanted = tape.position == position ? std::min(trades, count) : count;
        if (!onTrade && tape.tradesOut == 0 && wanted == count) {
            // A whole minute at once: the same totals as its trades one by one.
            const float price = PathPrice(s, plan, tape.position);
            const int64_t lots = MinuteLots(s, plan, tape.position);
            for (int j = 0; j < count; ++j) {
                const float p = TradePrice(tape.before, price, j, count);
                if (tape.tradeCount == 0 && j == 0) tape.open = tape.high = tape.low = p;
                tape.high = std::max(tape.high, p);
                tape.low = std::min(tape.low, p);
            }
            tape.last = price;
            tape.lots += lots;
            tape.amount += lots * LotCost(s, price);
            tape.lastTradeLots =
                MakeTrade(s, plan, tape.position, count - 1, count, tape.before, tape.last).lots;
            tape.tradeCount += count;
            tape.tradesOut = count;
        }
        if (tape.tradesOut < wanted) {
            const PathTrade t = MakeTrade(s, plan, tape.position, tape.tradesOut, count, tape.before,
                                          tape.tradeCount == 0 ? plan.prevClose : tape.last);
            if (tape.tradeCount == 0) tape.open = tape.high = tape.low = t.price;
            tape.last = t.price;
            tape.high = std::max(tape.high, t.price);
            tape.low = std::min(tape.low, t.price);
            tape.lots += t.lots;
            tape.amount += t.lots * LotCost(s, PathPrice(s, plan, tape.position));
            tape.lastTradeLots = t.lots;
            ++tape.tradeCount;
            ++tape.tradesOut;
            if (onTrade) onTrade(t, tape);
            continue;
        }
        if (tape.position >= position) break;
        tape.before = PathPrice(s, plan, tape.position);
        ++tape.position;
        tape.tradesOut = 0;
    }
}

TapeState WholeDay(const SimStock& s, const DayPlan& plan) {
    TapeState tape;
    AdvanceTape(s, plan, tape, plan.last, 1 << 30);
    return tape;
}

void DayTotals(const SimStock& s, const DayPlan& plan, int64_t& lots, int64_t& amount) {
    lots = 0;
    amount = 0;
    for (int k = 0; k <= plan.last; ++k) {
        const int64_t minute = MinuteLots(s, plan, k);
        lots += minute;
        amount += minute * LotCost(s, PathPrice(s, plan, k));
    }
}

std::vector<PathTrade> TradesUpTo(const SimStock& s, const DayPlan& plan, const TapeState& upTo) {
    std::vector<PathTrade> trades;
    if (upTo.position < 0) return trades;
    trades.reserve(static_cast<size_t>(upTo.tradeCount));
    TapeState tape;
    AdvanceTape(s, plan, tape, upTo.position, upTo.tradesOut,
                [&trades](const PathTrade& t, const TapeState&) { trades.push_back(t); });
    return trades;
}

}  // namespace quotesim

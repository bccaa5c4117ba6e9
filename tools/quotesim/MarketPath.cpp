#include "tools/quotesim/MarketPath.h"

#include "tools/quotesim/IndexTurnover.h"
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
double Level(const SimStock& s, uint32_t date, int64_t dayNumber) {
    const double day = static_cast<double>(dayNumber);
    const double scale = s.isIndex ? 0.5 : 1.0;
    const double slow = 260.0 + static_cast<double>(s.id % 211);
    const double fast = 40.0 + static_cast<double>(s.id % 37);
    const double phase1 = kTwoPi * Unit(s.id, 0, 11);
    const double phase2 = kTwoPi * Unit(s.id, 0, 12);
    return scale * (0.14 * std::sin(kTwoPi * day / slow + phase1) +
                    0.05 * std::sin(kTwoPi * day / fast + phase2) + 0.04 * (Unit(s.id, date, 13) - 0.5));
}

// The close of the day `back` trading days before the trade date.
// A day of the history: `back` trading days before the trade date, its date, and the day before
// the trade date, each with its number of days since 1970.
struct HistoryDay {
    int back = 0;
    uint32_t date = 0;
    int64_t number = 0;
    uint32_t yesterday = 0;
    int64_t yesterdayNumber = 0;
};

HistoryDay HistoryDayOf(uint32_t tradeDate, int back) {
    HistoryDay d;
    d.back = back;
    d.date = TradingDaysBack(tradeDate, back);
    d.number = DaysOf(d.date).time_since_epoch().count();
    d.yesterday = TradingDaysBack(tradeDate, 1);
    d.yesterdayNumber = DaysOf(d.yesterday).time_since_epoch().count();
    return d;
}

double CloseOn(const SimStock& s, const HistoryDay& d) {
    const double anchor = s.prevClose > 0 ? s.prevClose : 10.0;
    if (d.back == 1) return anchor;
    return Round2(anchor * std::exp(Level(s, d.date, d.number) - Level(s, d.yesterday, d.yesterdayNumber)));
}

double CloseBack(const SimStock& s, int back) {
    return CloseOn(s, HistoryDayOf(s.tradeDate, back));
}

// A limit price: the previous close (as the wire carries it, a float) times 110 or 90 per cent,
// rounded to the cent.
float LimitPrice(float prevClose, int percent) {
    return static_cast<float>(std::trunc(static_cast<double>(prevClose) * percent + 0.5) / 100.0);
}

bool MovesUp(DayMove move) {
    return move == DayMove::RunUp || move == DayMove::LimitUpOpened;
}

bool IsLimitMove(DayMove move) {
    return move == DayMove::LimitUpOpened || move == DayMove::LimitDownOpened;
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
    // The move is over half an hour before the close at the latest, so that the price comes back
    // to the day's close over many minutes and not in a jump in the last few: the minute before
    // the close is what a chart of several days shows last of a day. The other extreme of the
    // day then keeps half an hour before the move's run.
    int& reached = MovesUp(move) ? p.highAt : p.lowAt;
    int& other = MovesUp(move) ? p.lowAt : p.highAt;
    const int latest = p.last - 30 - (IsLimitMove(move) ? p.holdMinutes + 1 : 0);
    if (reached > latest) {
        reached = latest;
        if (other > reached - 30 - p.runMinutes) other = reached - 30 - p.runMinutes;
    }
    // The day's range holds every price the move passes.
    const double runFrom = p.runFrom;
    const double openedAt = p.openedAt > 0 ? p.openedAt : runFrom;
    p.high = static_cast<float>(std::max({high, runFrom, openedAt}));
    p.low = static_cast<float>(std::min({low, runFrom, openedAt}));
    p.move = move;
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

// What a day's prices depend on beyond the minute: its turning points and the range the bending
// stretches keep to.
struct DayCurve {
    uint32_t id = 0;
    uint32_t date = 0;
    int last = 0;
    Pin pins[kMaxPins];
    int n = 0;
    double range = 0;
    double low = 0;
    double high = 0;
    // An index's level is the sum of many members' prices: it never stands still at its high or
    // low while they trade, so a bend that leaves the range is folded back into it rather than
    // held at the edge.
    bool fold = false;
};

DayCurve CurveOf(const SimStock& s, const DayPlan& plan) {
    DayCurve c;
    c.id = s.id;
    c.date = plan.date;
    c.last = plan.last;
    c.n = DayPins(plan, c.pins);
    c.range = static_cast<double>(plan.high) - plan.low;
    // A limit is reached by the run only: the bending stretches stay a cent inside it.
    c.low = plan.low;
    c.high = plan.high;
    c.fold = s.isIndex;
    if (plan.move == DayMove::LimitUpOpened) c.high -= 0.01;
    if (plan.move == DayMove::LimitDownOpened) c.low += 0.01;
    return c;
}

float CurvePrice(const DayCurve& c, int position) {
    position = std::clamp(position, 0, c.last);
    int segment = 0;
    while (segment < c.n - 2 && position > c.pins[segment + 1].at) ++segment;
    const Pin& a = c.pins[segment];
    const Pin& b = c.pins[segment + 1];
    if (position == a.at) return static_cast<float>(a.price);
    if (position == b.at) return static_cast<float>(b.price);
    const double x = static_cast<double>(position - a.at) / (b.at - a.at);
    if (a.straight) return static_cast<float>(Round2(a.price + (b.price - a.price) * x));
    const double c1 = 0.5 * (Unit(c.id, c.date, 31 + static_cast<uint32_t>(a.bend)) - 0.5);
    const double c2 = 0.5 * (Unit(c.id, c.date, 34 + static_cast<uint32_t>(a.bend)) - 0.5);
    const double z = Unit(c.id, c.date, 100 + position) - 0.5;
    const double bump = c.range * 4.0 * x * (1.0 - x) * (c1 + c2 * (1.0 - 2.0 * x) + 0.12 * z);
    double price = a.price + (b.price - a.price) * x + bump;
    if (c.fold && c.high > c.low) {
        // Reflected at the edges: a triangle wave over the range.
        const double span = c.high - c.low;
        double t = std::fmod(price - c.low, 2.0 * span);
        if (t < 0) t += 2.0 * span;
        price = c.low + (t <= span ? t : 2.0 * span - t);
    }
    return static_cast<float>(Round2(std::clamp(price, c.low, c.high)));
}

// The usual most lots of a stock's minute, before the time of day and the day's mood.
double UsualMost(const SimStock& s) {
    return 200.0 + static_cast<double>(Mix(Key(s.id, 0, 41)) % 2800);
}

// Some days trade far more than others: half to one and a half the usual, now and then twice.
double DayMood(const SimStock& s, uint32_t date) {
    const double busy = Unit(s.id, date, 42);
    return 0.5 + busy + 0.5 * busy * busy * busy * Unit(s.id, date, 43);
}

// Busier at the open and the close than at midday; the opening auction takes a larger share.
double MinuteShape(int position, int last) {
    const double x = static_cast<double>(position) / last - 0.5;
    return (0.6 + 3.2 * x * x) * (position == 0 ? 4.0 : 1.0);
}

// What a stock's minute lots depend on beyond the minute: the usual most of a minute, how busy
// the day is, and the minutes of the day's move.
struct DayLots {
    uint32_t id = 0;
    uint32_t date = 0;
    int last = 0;
    double base = 0;
    double day = 0;
    MoveMinutes move;
};

DayLots LotsOfDay(const SimStock& s, const DayPlan& plan) {
    DayLots d;
    d.id = s.id;
    d.date = plan.date;
    d.last = plan.last;
    d.base = UsualMost(s);
    d.day = DayMood(s, plan.date);
    d.move = MoveMinutesOf(plan);
    return d;
}

int64_t LotsAt(const DayLots& d, int position) {
    const double most = d.base * MinuteShape(position, d.last) * d.day;
    // The minutes of a move's run and the minute a limit opens trade six to eight times the most
    // of an ordinary minute.
    if (d.move.reached >= 0 &&
        ((position >= d.move.runStart && position <= d.move.reached) || position == d.move.opened))
        return 1 + static_cast<int64_t>(most * (6.0 + 2.0 * Unit(d.id, d.date, 1000 + position)));
    return 1 +
           static_cast<int64_t>(Mix(Key(d.id, d.date, 1000 + position)) % static_cast<uint64_t>(most + 1));
}

// The seeded share of trade j in its minute's lots: mostly small, now and then a big order.
int64_t TradeWeight(const SimStock& s, const DayPlan& plan, int position, int j) {
    const uint64_t h =
        Mix(Key(s.id, plan.date, 5000 + static_cast<uint32_t>(position) * 32 + static_cast<uint32_t>(j)));
    return h % 29 == 0 ? 24 : 1 + static_cast<int64_t>(h % 4);
}

// The lots of a minute's first `trades` trades, the minute's `lots` shared out by seeded weights
// (`through` of all `weights` theirs): a stock's every trade at least a lot, an index's trades
// (its level's updates) what they are given, however little.
int64_t LotsThrough(const SimStock& s, int64_t lots, int count, int trades, int64_t through,
                    int64_t weights) {
    const int64_t least = s.isIndex ? 0 : 1;
    return least * trades + (lots - least * count) * through / weights;
}

// The lots of a minute's trades before trade j and up to it.
void TradeShare(const SimStock& s, const DayPlan& plan, int position, int j, int count, int64_t lots,
                int64_t& before, int64_t& upTo) {
    int64_t weights = 0;
    int64_t through = 0;
    for (int k = 0; k < count; ++k) {
        const int64_t w = TradeWeight(s, plan, position, k);
        weights += w;
        if (k <= j) through += w;
    }
    const int64_t w = TradeWeight(s, plan, position, j);
    before = LotsThrough(s, lots, count, j, through - w, weights);
    upTo = LotsThrough(s, lots, count, j + 1, through, weights);
}

// An index of a market on its trade date trades, at each clock step, what its members trade in
// that step; on another day it shares out the minute's turnover.
bool TradesBySteps(const SimStock& s, const DayPlan& plan) {
    return s.isIndex && s.turnover && plan.date == s.turnover->TradeDate();
}

PathTrade MakeTrade(const SimStock& s, const DayPlan& plan, int position, int j, int count, float before,
                    float previousTrade) {
    PathTrade t;
    t.position = position;
    const float price = PathPrice(s, plan, position);
    t.price = TradePrice(before, price, j, count);
    t.time = TradeTime(position, j, count);
    if (TradesBySteps(s, plan)) {
        if (position == 0)
            s.turnover->TodayMinute(s.turnoverSlot, 0, t.lots, t.amount);
        else
            s.turnover->Step(s.turnoverSlot, position, j, t.lots, t.amount);
    } else {
        int64_t lots = 0;
        int64_t amount = 0;
        MinuteTurnover(s, plan, position, lots, amount);
        if (position == 0) {
            t.lots = lots;
            t.amount = amount;
        } else {
            int64_t lotsBefore = 0;
            int64_t lotsUpTo = 0;
            TradeShare(s, plan, position, j, count, lots, lotsBefore, lotsUpTo);
            t.lots = lotsUpTo - lotsBefore;
            t.amount = ShareOf(amount, lots, lotsUpTo) - ShareOf(amount, lots, lotsBefore);
        }
    }
    t.side = t.price > previousTrade ? 1 : (t.price < previousTrade ? -1 : 0);
    t.deals = static_cast<int16_t>(
        1 +
        Mix(Key(s.id, plan.date, 9000 + static_cast<uint32_t>(position) * 32 + static_cast<uint32_t>(j))) %
            9);
    return t;
}

}  // namespace

int64_t ShareOf(int64_t total, int64_t wholeOf, int64_t of) {
    if (wholeOf <= 0) return 0;
    return total / wholeOf * of + total % wholeOf * of / wholeOf;
}

int64_t DayNumber(uint32_t date) {
    return DaysOf(date).time_since_epoch().count();
}

uint32_t CalendarDaysAfter(uint32_t date, int n) {
    return DateOf(DaysOf(date) + days{n});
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
    return CurvePrice(CurveOf(s, plan), position);
}

int64_t MinuteLots(const SimStock& s, const DayPlan& plan, int position) {
    if (!s.isIndex) return LotsAt(LotsOfDay(s, plan), position);
    int64_t lots = 0;
    int64_t amount = 0;
    MinuteTurnover(s, plan, position, lots, amount);
    return lots;
}

int64_t UsualMinuteLots(const SimStock& s, const DayPlan& plan, int position) {
    return LotsAt(LotsOfDay(s, plan), position);
}

void MinuteTurnover(const SimStock& s, const DayPlan& plan, int position, int64_t& lots, int64_t& amount) {
    lots = 0;
    amount = 0;
    if (s.isIndex) {
        if (s.turnover) s.turnover->Minute(s, plan, position, lots, amount);
        return;
    }
    lots = MinuteLots(s, plan, position);
    amount = lots * Cents(PathPrice(s, plan, position));
}

void DayMinutes(const SimStock& s, const DayPlan& plan, int from, int through, int64_t* lots,
                int64_t* amounts) {
    const DayCurve curve = CurveOf(s, plan);
    const DayLots shape = LotsOfDay(s, plan);
    for (int k = std::max(from, 0); k <= std::min(through, plan.last); ++k) {
        lots[k] = LotsAt(shape, k);
        amounts[k] = lots[k] * Cents(CurvePrice(curve, k));
    }
}

void MinuteSteps(const SimStock& s, const DayPlan& plan, int position, int stepsPerMinute, int64_t* lots,
                 int64_t* amounts) {
    std::fill(lots, lots + stepsPerMinute, 0);
    std::fill(amounts, amounts + stepsPerMinute, 0);
    const int64_t minuteLots = MinuteLots(s, plan, position);
    const int64_t cents = Cents(PathPrice(s, plan, position));
    if (position == 0) {
        lots[0] = minuteLots;
        amounts[0] = minuteLots * cents;
        return;
    }
    const int count = TradesInMinute(s, plan, position);
    int64_t weights = 0;
    for (int k = 0; k < count; ++k) weights += TradeWeight(s, plan, position, k);
    int out = 0;
    int64_t through = 0;
    int64_t lotsOut = 0;
    for (int step = 0; step < stepsPerMinute; ++step) {
        const int upTo = TradesOutAfter(count, step + 1, stepsPerMinute);
        if (upTo == out) continue;
        for (; out < upTo; ++out) through += TradeWeight(s, plan, position, out);
        const int64_t lotsNow = LotsThrough(s, minuteLots, count, out, through, weights);
        lots[step] = lotsNow - lotsOut;
        amounts[step] = lots[step] * cents;
        lotsOut = lotsNow;
    }
}

void UsualDayTurnover(const std::vector<const SimStock*>& stocks, int back, int64_t& lots, int64_t& amount) {
    // The shape of the day's minutes added up once: the same for every stock and day.
    static const double shape = [] {
        double sum = 0;
        for (int k = 0; k <= kSessionMinutes; ++k) sum += MinuteShape(k, kSessionMinutes);
        return sum;
    }();
    lots = 0;
    amount = 0;
    if (stocks.empty()) return;
    const HistoryDay day = HistoryDayOf(stocks.front()->tradeDate, std::max(back, 0));
    for (const SimStock* s : stocks) {
        // A minute trades one lot and on average half its most besides.
        const int64_t usual =
            kDayPositions + std::llround(0.5 * UsualMost(*s) * DayMood(*s, day.date) * shape);
        lots += usual;
        amount += usual * Cents(static_cast<float>(CloseOn(*s, day)));
    }
}

int TradesInMinute(const SimStock& s, const DayPlan& plan, int position) {
    if (position == 0) return 1;
    // An index of a market updates its level at every clock step.
    if (s.isIndex && s.turnover) return s.turnover->StepsPerMinute();
    // Six to twenty a minute, as a level-1 feed of three-second snapshots shows them; never
    // more trades than lots for a stock: every trade of a stock is at least one lot.
    const int64_t count = 6 + static_cast<int64_t>(Mix(Key(s.id, plan.date, 3000 + position)) % 15);
    if (s.isIndex) return static_cast<int>(count);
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

int64_t LastTradeLots(const SimStock& s, const DayPlan& plan, const TapeState& tape) {
    if (tape.position < 0 || tape.tradeCount == 0) return 0;
    int position = tape.position;
    int j = tape.tradesOut - 1;
    if (j < 0) {
        if (--position < 0) return 0;
        j = TradesInMinute(s, plan, position) - 1;
    }
    return MakeTrade(s, plan, position, j, TradesInMinute(s, plan, position), 0, 0).lots;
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
            int64_t lots = 0;
            int64_t amount = 0;
            MinuteTurnover(s, plan, tape.position, lots, amount);
            for (int j = 0; j < count; ++j) {
                const float p = TradePrice(tape.before, price, j, count);
                if (tape.tradeCount == 0 && j == 0) tape.open = tape.high = tape.low = p;
                tape.high = std::max(tape.high, p);
                tape.low = std::min(tape.low, p);
            }
            tape.last = price;
            tape.lots += lots;
            tape.amount += amount;
            tape.weighted += lots * Cents(price);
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
            tape.amount += t.amount;
            tape.weighted += t.lots * Cents(PathPrice(s, plan, tape.position));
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
    if (s.isIndex) {
        if (s.turnover) s.turnover->Day(s.turnoverSlot, plan.date, lots, amount);
        return;
    }
    const DayCurve curve = CurveOf(s, plan);
    const DayLots shape = LotsOfDay(s, plan);
    for (int k = 0; k <= plan.last; ++k) {
        const int64_t minute = LotsAt(shape, k);
        lots += minute;
        amount += minute * Cents(CurvePrice(curve, k));
    }
}

std::vector<PathTrade> TradesUpTo(const SimStock& s, const DayPlan& plan, const TapeState& upTo) {
    std::vector<PathTrade> trades;
    if (upTo.position < 0) return trades;
    trades.reserve(static_cast<size_t>(upTo.tradeCount));
    // An index's trades of its trade date, step by step, are worked out for it alone, once.
    if (TradesBySteps(s, plan)) s.turnover->KeepSteps(s.turnoverSlot);
    TapeState tape;
    AdvanceTape(s, plan, tape, upTo.position, upTo.tradesOut,
                [&trades](const PathTrade& t, const TapeState&) { trades.push_back(t); });
    return trades;
}

}  // namespace quotesim

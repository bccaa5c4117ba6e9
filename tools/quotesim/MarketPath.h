#pragma once
// The one path of every security of the simulated market, from which every reply takes its
// prices: the day bars of the history, the minutes of any day, the trades of a minute, and
// the live snapshot of today as far as the market clock has come.
//
// A security's history is anchored at the market's trade date and its previous close: the close
// of the trading day before the trade date is the previous close, and each day's close follows
// from a seeded level (two slow waves and a daily wobble) of that day's date, so day n back is
// the same whatever asks for it. A day's plan fixes its open, high, low and close; its minute
// path runs from the open (position 0, the opening auction at 9:25) through the high and the
// low, each reached at a seeded minute, to the close at 15:00 (position 240), never leaving
// the day's range. Each minute has six to twenty trades (the opening one) that step from the
// minute before to the minute's own price; the last trade of a minute is at the minute's price. Volumes and
// amounts are whole: lots, and yuan as lots times the price in cents, summed trade by trade, so that a day
// bar, the last minute of that day and the trades of that day all add up to the same.
//
// An index's level follows a path of its own, but it trades what its members trade
// (IndexTurnover.h): on its market's trade date, at every clock step, what its members trade in
// that step, so that its trades, minutes and quote are its members' sums at any time; on a day
// before, its members' usual turnover of that day, shared out over its minutes and trades.
//
// Today trades as the market clock moves (TapeState): the snapshot of a stock is its trades so
// far, and the minutes of today are the same trades grouped by minute, the newest minute as far
// as it has traded.

#include <cstdint>
#include <functional>
#include <vector>

namespace quotesim {

struct SimStock;

constexpr int kDayPositions = 241;  // 9:30 (the opening) and the 240 minutes up to 15:00
constexpr int kSessionMinutes = 240;
// The precious-metals day: a minute position a minute from 06:00 (position 0) to 05:14 the next
// morning (position 1394), without a break.
constexpr int kMetalsLastPosition = 1394;
constexpr int kMetalsDayStartMinute = 6 * 60;

// The part `of` of a whole (`wholeOf`) that `total` stands for, rounded down, so that the parts of
// a whole add up to the total: the amount of some of a minute's lots, the lots of some of a day's
// weights. Exact without overflow while total % wholeOf times `of` stays within 64 bits.
int64_t ShareOf(int64_t total, int64_t wholeOf, int64_t of);
// Days since 1970-01-01 of a yyyymmdd date.
int64_t DayNumber(uint32_t date);
// The yyyymmdd date n calendar days after date (before it for a negative n).
uint32_t CalendarDaysAfter(uint32_t date, int n);
// Trading days are Monday to Friday.
uint32_t TradingDaysBack(uint32_t date, int n);
// The trading day on or before date.
uint32_t TradingDayOnOrBefore(uint32_t date);
// n such that TradingDaysBack(newer, n) is older; -1 when older is after newer or no trading day.
int TradingDaysBetween(uint32_t older, uint32_t newer);
// hhmm of a minute position of a Shanghai/Shenzhen day (0 = 9:30, 120 = 11:30, 121 = 13:01).
uint32_t PositionTime(int position);
// hhmmss of a second of the session (0 = 9:30:00, 7200 = 11:30:00, 7201 = 13:00:01).
int32_t SessionClock(int seconds);
// The minute position that an hhmm clock time of the session falls in (the minute ending at or
// after it): 930 and earlier 0, 1500 and later 240, the midday break 120.
int PositionAt(uint32_t hhmm);

// What a stock's day does beyond its open, high, low and close. Most days nothing; now and then
// a stock runs up into its high or down into its low within a few minutes, or touches its limit
// price, holds it a few minutes and falls back from it (the limit opens). The run and the
// opening trade several times the usual volume.
enum class DayMove : uint8_t { None, RunUp, RunDown, LimitUpOpened, LimitDownOpened };

// The day `back` trading days before the stock's trade date (0: the trade date itself).
struct DayPlan {
    uint32_t date = 0;
    float prevClose = 0;
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    int highAt = 0;  // minute positions where the high and the low are reached
    int lowAt = 0;
    int last = kSessionMinutes;  // the day's last minute position (the close)
    // The move of the day: the run takes runMinutes up to the high (RunUp, LimitUpOpened) or the
    // low (RunDown, LimitDownOpened) from runFrom; a limit is held holdMinutes after it is
    // reached, and the minute after that the price falls back to openedAt.
    DayMove move = DayMove::None;
    int runMinutes = 0;
    int holdMinutes = 0;
    float runFrom = 0;
    float openedAt = 0;
};

// The limit prices of a day: ten per cent from the previous close, rounded to the cent (half a
// cent up), as the exchange and the terminal reckon them.
float LimitUpPrice(float prevClose);
float LimitDownPrice(float prevClose);

// The minute positions of a day's move: the first of its run (the price of the minute before is
// runFrom), the minute the high or low is reached, and for a limit move the minute the limit
// opens. -1 each on a day without a move.
struct MoveMinutes {
    int runStart = -1;
    int reached = -1;
    int opened = -1;
};
MoveMinutes MoveMinutesOf(const DayPlan& plan);
// `last`: the last minute position of the day; -1 that of the security's market (kSessionMinutes,
// kMetalsLastPosition for a metals contract).
DayPlan PlanOfDay(const SimStock& stock, int back, int last = -1);

// The price of a minute position (its last trade).
float PathPrice(const SimStock& stock, const DayPlan& plan, int position);
// The lots and the number of trades of a minute position.
int64_t MinuteLots(const SimStock& stock, const DayPlan& plan, int position);
int TradesInMinute(const SimStock& stock, const DayPlan& plan, int position);
// The lots and the amount (yuan) of a minute position: a stock's lots times the minute's price in
// cents; an index's its members' (none for an index made up outside a market).
void MinuteTurnover(const SimStock& stock, const DayPlan& plan, int position, int64_t& lots, int64_t& amount);
// The lots and amounts of the minute positions `from` to `through` of a day of a security that
// is no index, worked out together (as MinuteLots and PathPrice give them one at a time), at
// their positions in `lots` and `amounts` (plan.last + 1 long).
void DayMinutes(const SimStock& stock, const DayPlan& plan, int from, int through, int64_t* lots,
                int64_t* amounts);
// The lots a minute of a stock trades (MinuteLots), whatever security `stock` is: the weights an
// index shares a past day's turnover out by.
int64_t UsualMinuteLots(const SimStock& stock, const DayPlan& plan, int position);
// What a stock that is no index trades in each of the `stepsPerMinute` clock steps of a minute
// (the trades that come out in it, TradesOutAfter), lots and yuan; the opening (position 0) in
// its first step.
void MinuteSteps(const SimStock& stock, const DayPlan& plan, int position, int stepsPerMinute, int64_t* lots,
                 int64_t* amounts);
// What stocks that are no index, of one trade date, usually trade together on the day `back`
// trading days before it, worked out from each one's mood and close of the day without its
// minutes: the lots their minutes have on average, at the day's close.
void UsualDayTurnover(const std::vector<const SimStock*>& stocks, int back, int64_t& lots, int64_t& amount);
// Trade j of a minute of `count` trades: a step from the price before the minute towards the
// minute's own price, the last one at it.
float TradePrice(float before, float price, int j, int count);

struct PathTrade {
    int32_t time = 0;  // hhmmss
    float price = 0;
    int64_t lots = 0;
    int64_t amount = 0;  // yuan
    int8_t side = 0;     // 1 at a higher price than the trade before, -1 lower, else 0
    int16_t deals = 0;
    int position = 0;  // the minute position it belongs to
};

// How far a day has traded: the minute position being traded and its trades out, and the
// totals of every trade out so far.
struct TapeState {
    int position = -1;  // -1 before the opening
    int tradesOut = 0;  // trades of `position` out
    float before = 0;   // the price before `position` (the previous minute's price)
    float open = 0;
    float high = 0;
    float low = 0;
    float last = 0;
    int64_t lots = 0;
    int64_t amount = 0;  // yuan: lots x price in cents; an index's, its members' amount
    // Lots x price in cents: a stock's amount; over the lots, an index's average level.
    int64_t weighted = 0;
    int tradeCount = 0;  // trades since the opening
};

// Moves the tape on to `trades` trades of minute `position` (all of them when trades is larger
// than the minute's count), calling onTrade for each trade that comes out, in order. A tape
// already at or beyond that point stays.
void AdvanceTape(const SimStock& stock, const DayPlan& plan, TapeState& tape, int position, int trades,
                 const std::function<void(const PathTrade&, const TapeState&)>& onTrade = {});
// The whole day, every trade out.
TapeState WholeDay(const SimStock& stock, const DayPlan& plan);
// The whole day's lots and amount (what WholeDay adds up, without going through the trades).
void DayTotals(const SimStock& stock, const DayPlan& plan, int64_t& lots, int64_t& amount);
// The trades of a tape state from the opening, in order.
std::vector<PathTrade> TradesUpTo(const SimStock& stock, const DayPlan& plan, const TapeState& upTo);

// The time (hhmmss) of the last trade out on a tape: 0 before the opening, 92500 for the opening
// auction.
int32_t LastTradeTime(const SimStock& stock, const DayPlan& plan, const TapeState& tape);
// The lots of the last trade out on a tape: 0 before the opening.
int64_t LastTradeLots(const SimStock& stock, const DayPlan& plan, const TapeState& tape);

// How many of a minute's trades are out after `sub` of the `perMinute` clock steps of that
// minute (all of them at sub == perMinute).
int TradesOutAfter(int tradesInMinute, int sub, int perMinute);

}  // namespace quotesim

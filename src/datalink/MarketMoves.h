#pragma once
// The rules that find a market's unusual moves in the quote pushes, apart from any window (the
// market monitor and the market radar read the market through them): each push of a stock's
// quote is compared with the push before it, and what changed in between becomes an event.
//
//   快速拉升 / 快速下跌  the rise of the last five minutes (the quote's 涨速%) reaches +/-
//                        rapidPercent of the previous close; again only after it fell back
//                        below half of that
//   涨停 / 跌停          the last price reaches the limit price
//   打开涨停 / 打开跌停  the last price leaves the limit price it stood at
//   大笔买入 / 大笔卖出  a new last trade of at least bigLots lots; a buy when it traded above the
//                        last price before, a sell below, at the same price what the stock's last
//                        price move was (none known: no event)
//   放量                 the lots of the last minute reach surgeRatio times the day's lots per
//                        minute before it (from the sixth minute of the session on); again only
//                        after the ratio fell back below half of that
//
// A stock's first push only sets its state: events are moves seen between pushes, never what a
// stock already stood at when the monitor first saw it. A push that traded nothing new makes no
// trade or volume event.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

class CStock;

namespace datalink {

class MarketValuesFeed;

// The quote fields the rules read of every stock (MarketValuesFeed's columns): last price,
// volume, the last trade's time (field 7) and volume (48), and the rise of the last five minutes
// in percent (69).
constexpr short kPriceField = 2;
constexpr short kVolumeField = 5;
constexpr short kTimeField = 7;
constexpr short kLastVolumeField = 48;
constexpr short kRiseSpeedField = 69;
// Those fields, in that order, for a feed's field list (a reader may ask for more after them).
std::vector<int16_t> MoveFields();

enum class MoveKind : uint8_t {
    RapidRise,
    RapidFall,
    LimitUp,
    LimitDown,
    LimitUpOpened,
    LimitDownOpened,
    BigBuy,
    BigSell,
    VolumeSurge,
};
constexpr int kMoveKindCount = 9;
// The kind's caption ("快速拉升", ...).
const char* MoveKindText(MoveKind kind);
// Whether the kind is a move up (shown red) rather than down (green); 放量 counts as up.
bool IsUpMove(MoveKind kind);
// Every kind ticked.
constexpr uint32_t kAllMoveKinds = (1u << kMoveKindCount) - 1;
constexpr uint32_t KindBit(MoveKind kind) {
    return 1u << static_cast<unsigned>(kind);
}

struct MonitorThresholds {
    float rapidPercent = 2.0f;
    double bigLots = 500;
    float surgeRatio = 5.0f;
    int surgeFromMinute = 5;  // minute positions of the session (0 the opening) before a judgement
};

// One stock as a push showed it.
struct StockQuote {
    LONG stockId = 0;
    int32_t time = 0;  // hhmmss of the last trade
    float last = 0;
    double volume = 0;      // the day's volume in the wire unit
    double lastVolume = 0;  // the last trade's volume in the wire unit
    float riseSpeed = 0;    // the rise of the last five minutes in percent of the previous close
    float limitUp = 0;      // 0: no limits
    float limitDown = 0;
    bool handUnit = false;  // volumes in lots (indices) rather than shares
};

// A stock's quote as the rules read it: the pushed values and, from the stock table, its daily
// limits and volume unit. The limits are the stock's own (CStock::CalculateZDTPrice).
StockQuote QuoteOf(CStock& stock, float last, double volume, int32_t time, double lastVolume,
                   float riseSpeed);

// Where a live table holds the rules' fields, found once; the quote of one of its rows.
class MoveColumns {
public:
    explicit MoveColumns(const MarketValuesFeed& feed);
    // The quote of the row's stock; std::nullopt for a stock the stock table does not hold or one
    // that has not traded yet.
    std::optional<StockQuote> QuoteOfRow(size_t row) const;

private:
    const MarketValuesFeed& m_feed;
    int m_price, m_volume, m_time, m_lastVolume, m_speed;
};

struct MoveEvent {
    int32_t time = 0;  // hhmmss
    LONG stockId = 0;
    MoveKind kind = MoveKind::RapidRise;
    float figure = 0;  // percent, price, lots or ratio by kind
};

// The figure of an event as a list shows it: "+2.35%", "11.06", "856手", "6.2倍".
CString MoveFigureText(const MoveEvent& event);

// Seconds of the session for an hhmmss time: 9:30:00 is 0, 11:30:00 and 13:00:00 are 7200,
// 15:00:00 is 14400; earlier times 0, later 14400.
int SessionSeconds(int32_t hhmmss);

class MoveRules {
public:
    explicit MoveRules(MonitorThresholds thresholds = {});

    // Compares the push with the stock's push before and appends the events it makes.
    void Observe(const StockQuote& quote, std::vector<MoveEvent>& out);
    // Forgets every stock (a new trading day).
    void Reset() { m_states.clear(); }
    const MonitorThresholds& Thresholds() const { return m_thresholds; }

private:
    struct Sample {
        int seconds = 0;
        double volume = 0;
    };
    struct State {
        int32_t time = 0;
        float last = 0;
        double volume = 0;
        int8_t direction = 0;  // the last price move: 1 up, -1 down
        bool atLimitUp = false;
        bool atLimitDown = false;
        bool riseArmed = true;
        bool fallArmed = true;
        bool surgeArmed = true;
        std::deque<Sample> samples;  // the pushes of the last minute and the one before them
    };
    void Judge(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const;
    void JudgeSpeed(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const;
    void JudgeSurge(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const;

    MonitorThresholds m_thresholds;
    std::unordered_map<LONG, State> m_states;
};

// The events so far, kept in time order (equal times in the order they came) and shown newest
// first; at most kMaxEvents, the oldest going first.
class MoveLog {
public:
    static constexpr size_t kMaxEvents = 5000;

    void Add(const MoveEvent& event);
    size_t Size() const { return m_events.size(); }
    // The events of the ticked kinds, newest first.
    std::vector<MoveEvent> Shown(uint32_t kinds) const;
    void Clear() { m_events.clear(); }

private:
    std::deque<MoveEvent> m_events;
};

}  // namespace datalink

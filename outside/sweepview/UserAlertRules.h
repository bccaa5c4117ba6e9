#pragma once
// The user alert's conditions and the rules that judge them, apart from any window.
//
// A condition record holds one stock's alert: a kind (counted from 1), condition bits and four
// thresholds. Bit 0x1 goes with the first threshold (股价高于: the last price at or above it),
// 0x10 with the second (股价低于: at or below it), 0x100 with the third (涨幅超过: the change from
// the previous close at or above that many per cent), 0x1000 with the fourth (跌幅超过: at or
// below minus that many); 0x10000 (大单成交: a trade of at least 500 lots) and 0x100000 (涨跌停:
// the last price reaches a daily limit) have none.
//
// A threshold condition is noticed when a push shows it met and the stock's push before did
// not (the first push judged counts as not met before, and so does one after the threshold
// changed): it is noticed again only after it was no longer met. Large trades and limits are
// the market's move rules' (datalink::MoveRules): seen between pushes, never at the first.

#include "outside/sweepview/RadarNotices.h"

#include "src/datalink/MarketMoves.h"

#include "platform/core/WinDef.h"

#include <unordered_map>
#include <vector>

// One stock's alert conditions.
struct UserRadarCondition {
    LONG lStockID = 0;
    BYTE nKind = 0;  // counted from 1
    int nBits = 0;
    float fValue[4] = {0, 0, 0, 0};
};

namespace sweepview {

// The six switches of the alert editor, in order, and their bits.
constexpr int kAlertBits[6] = {0x1, 0x10, 0x100, 0x1000, 0x10000, 0x100000};
constexpr int kThresholdBits = 0x1111;
constexpr int kAllAlertBits = 0x111111;
// The switches' captions ("股价高于", ..., "涨跌停").
const char* AlertSwitchText(int index);
// A condition as one line of text: "股价高于14.50 涨幅超过5.00% 大单成交"; "无条件" when it has none.
CString ConditionText(const UserRadarCondition& condition);

class UserAlertRules {
public:
    // Judges a push of the condition's stock (q; changePercent the change from the previous
    // close in per cent) and appends the notices it makes.
    void Observe(const UserRadarCondition& condition, const datalink::StockQuote& q, float changePercent,
                 std::vector<RadarNotice>& out);
    // Forgets every stock (the pushes stopped).
    void Reset();

private:
    struct State {
        bool met[4] = {false, false, false, false};
        float judged[4] = {0, 0, 0, 0};  // the threshold each was last judged against
    };
    datalink::MoveRules m_moves;
    std::unordered_map<LONG, State> m_states;
    std::vector<datalink::MoveEvent> m_events;
};

}  // namespace sweepview

/*
 * Judges quote pushes against one stock's condition and writes the notices that follow. Observe
 * compares the four thresholds with what m_states holds from the stock's previous push, then hands
 * the quote to m_moves and filters the resulting events by the condition's last two bits. Since
 * both parts work from one push to the next, pushes have to arrive in order, and Reset clears both
 * memories together.
 */
#include "outside/sweepview/UserAlertRules.h"

#include <cstdio>

namespace sweepview {

namespace {

// Indexed like kAlertBits; the first four indexes are also those of fValue.
constexpr const char* kAlertTexts[6] = {"股价高于", "股价低于", "涨幅超过", "跌幅超过", "大单成交", "涨跌停"};

CString Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Prices travel as floats of whole cents; a tenth of a cent tells a price at its threshold from
// one beside it.
constexpr float kPriceEpsilon = 0.001f;

// Whether threshold condition `index` holds for the last price and the change in per cent.
bool Met(int index, float last, float changePercent, float threshold) {
    // Prices get the tolerance, per cents do not: a change of 4.996 prints as "5.00%" but does not
    // meet a threshold of 5.
    switch (index) {
        case 0:
            return last >= threshold - kPriceEpsilon;
        case 1:
            return last <= threshold + kPriceEpsilon;
        case 2:
            return changePercent >= threshold;
        default:
            return changePercent <= -threshold;
    }
}

// A threshold condition's text: "股价高于14.50", "涨幅超过5.00%".
CString ThresholdText(int index, float value) {
    return CString(kAlertTexts[index]) + Printed(index < 2 ? "%.2f" : "%.2f%%", value);
}

}  // namespace

const char* AlertSwitchText(int index) {
    return index >= 0 && index < 6 ? kAlertTexts[index] : "";
}

CString ConditionText(const UserRadarCondition& c) {
    CString text;
    for (int i = 0; i < 6; ++i) {
        if (!(c.nBits & kAlertBits[i])) continue;
        if (!text.IsEmpty()) text += " ";
        text += i < 4 ? ThresholdText(i, c.fValue[i]) : CString(kAlertTexts[i]);
    }
    return text.IsEmpty() ? CString("无条件") : text;
}

void UserAlertRules::Observe(const UserRadarCondition& c, const datalink::StockQuote& q, float changePercent,
                             std::vector<RadarNotice>& out) {
    if (q.last <= 0) return;  // nothing traded yet
    // A stock seen for the first time gets a fresh State with nothing met, so its first push can
    // already give a notice.
    State& st = m_states[q.stockId];
    for (int i = 0; i < 4; ++i) {
        const float threshold = c.fValue[i];
        // A switched-off condition is stored as not met, so switching it on again while it holds
        // gives a new notice.
        const bool met =
            (c.nBits & kAlertBits[i]) && threshold > 0 && Met(i, q.last, changePercent, threshold);
        // With 股价高于14.50, pushes of 14.48, 14.52, 14.55, 14.40 and 14.50 give notices at 14.52 and
        // at the last 14.50. Raising the threshold to 14.60 while the price is 14.65 gives one
        // more.
        if (met && (!st.met[i] || st.judged[i] != threshold)) {
            RadarNotice n;
            n.time = q.time;
            n.stockId = q.stockId;
            n.what = ThresholdText(i, threshold);
            n.figure = i < 2 ? Printed("%.2f", q.last) : Printed("%+.2f%%", changePercent);
            n.up = i == 0 || i == 2;
            out.push_back(n);
        }
        st.met[i] = met;
        st.judged[i] = threshold;
    }

    m_events.clear();
    // Fed whatever the switches say, so the move rules already know the earlier pushes when the
    // user turns one on.
    m_moves.Observe(q, m_events);
    for (const datalink::MoveEvent& e : m_events) {
        RadarNotice n;
        n.time = e.time;
        n.stockId = e.stockId;
        n.figure = datalink::MoveFigureText(e);
        switch (e.kind) {
            case datalink::MoveKind::BigBuy:
            case datalink::MoveKind::BigSell:
                // This continue belongs to the loop over the events, so the notice is dropped
                // before push_back.
                if (!(c.nBits & kAlertBits[4])) continue;
                n.what = kAlertTexts[4];
                n.up = e.kind == datalink::MoveKind::BigBuy;
                break;
            case datalink::MoveKind::LimitUp:
            case datalink::MoveKind::LimitDown:
                if (!(c.nBits & kAlertBits[5])) continue;
                n.what = e.kind == datalink::MoveKind::LimitUp ? "涨停" : "跌停";
                n.up = e.kind == datalink::MoveKind::LimitUp;
                break;
            default:
                continue;
        }
        out.push_back(n);
    }
}

void UserAlertRules::Reset() {
    m_moves.Reset();
    m_states.clear();
}

}  // namespace sweepview

#pragma once
// Folding the bars of one period (a week, a month, 15 minutes, ...) into the period's bar. The
// period's bar starts as a copy of its first bar (or, walking backwards, its last); each further
// bar widens the high and the low and adds its amount and volume. Walking forwards the close
// moves on to the later bar's; walking backwards the open moves back to the earlier bar's.
// `factor` scales the folded bar's prices (the ex-rights adjustment of older bars); amount and
// volume are never scaled. The date is the caller's: periods are dated by their first or their
// last bar, or by the period's own time.

#include "src/stockdb/StockRecords.h"

#include <algorithm>

namespace stockdb {

// A copy of a bar with its four prices scaled.
inline CHisDay ScaledBar(const CHisDay& bar, float factor) {
    CHisDay out = bar;
    out.m_fOpen = bar.m_fOpen * factor;
    out.m_fHigh = bar.m_fHigh * factor;
    out.m_fLow = bar.m_fLow * factor;
    out.m_fClose = bar.m_fClose * factor;
    return out;
}

inline void FoldLaterBar(CHisDay& period, const CHisDay& later) {
    period.m_fHigh = std::max(period.m_fHigh, later.m_fHigh);
    period.m_fLow = std::min(period.m_fLow, later.m_fLow);
    period.m_fClose = later.m_fClose;
    period.m_fAmount += later.m_fAmount;
    period.m_fVolume += later.m_fVolume;
}

inline void FoldEarlierBar(CHisDay& period, const CHisDay& earlier, float factor) {
    period.m_fHigh = std::max(period.m_fHigh, earlier.m_fHigh * factor);
    period.m_fLow = std::min(period.m_fLow, earlier.m_fLow * factor);
    period.m_fOpen = earlier.m_fOpen * factor;
    period.m_fAmount += earlier.m_fAmount;
    period.m_fVolume += earlier.m_fVolume;
}

}  // namespace stockdb

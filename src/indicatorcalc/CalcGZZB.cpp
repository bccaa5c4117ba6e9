#include "src/indicatorcalc/CalcIndicators.h"

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kCountWindow = 100;  // bars counted by m_pBeatCount
constexpr double kMinPrice = 0.001;
constexpr double kMinLead = 0.001;  // change above the index's change that counts as beating
}  // namespace

void CCalcGZZB::CalcGZZB(short /*unused1*/, short /*unused2*/, short start, short end) {
    if (m_pBars == nullptr || m_pBeat == nullptr || m_pBeatCount == nullptr) return;
    CIndex& index = quoteviews::MarketIndexFor(m_nStockID);
    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, Capacity());

    // A bar beats the index when its change over the previous bar leads the index's change by
    // at least a thousandth. A bar without an index bar takes an index close of 0.
    double previousClose = 0;
    double previousIndexClose = 0;
    for (int i = r.begin; i < r.end; ++i) {
        const double close = m_pBars[i].m_fClose;
        const double indexClose = quoteviews::IndexCloseOn(index, m_pBars[i].m_lDate);
        const bool beats = previousClose >= kMinPrice && previousIndexClose >= kMinPrice &&
                           close / previousClose - indexClose / previousIndexClose >= kMinLead;
        m_pBeat[i] = beats ? 1.0f : 0.0f;
        previousClose = close;
        previousIndexClose = indexClose;
    }

    // Count over the last 100 bars, never reaching before start.
    double beating = 0;
    for (int i = r.begin; i < r.end; ++i) {
        beating += m_pBeat[i];
        if (i - kCountWindow >= r.begin) beating -= m_pBeat[i - kCountWindow];
        m_pBeatCount[i] = static_cast<float>(beating);
    }
}

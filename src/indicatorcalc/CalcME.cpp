#include "src/indicatorcalc/CalcIndicators.h"

#include <cmath>

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kSmoothing = 18;
}  // namespace

void CCalcME::CalcME(short start, short end) {
    if (m_pBars == nullptr || m_pME == nullptr || m_pME1 == nullptr || m_pME2 == nullptr) return;
    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, Capacity());
    for (int i = r.begin; i < r.end; ++i) {
        const CHisDay& bar = m_pBars[i];
        const double mid = (static_cast<double>(bar.m_fOpen) + bar.m_fClose) / 2.0;
        // A bar whose open and close cancel out keeps the value already stored for it.
        if (mid != 0.0)
            m_pME[i] = static_cast<float>((bar.m_fClose - mid) *
                                          std::sqrt(static_cast<double>(bar.m_fVolume)) / mid);
    }
    quoteviews::CalcEMA(m_pME1, m_pME, r.begin, r.end, kSmoothing);
    quoteviews::CalcEMA(m_pME2, m_pME1, r.begin, r.end, kSmoothing);
}

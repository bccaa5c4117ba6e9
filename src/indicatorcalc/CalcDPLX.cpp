#include "src/indicatorcalc/CalcIndicators.h"

#include <algorithm>

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kScaleWindow = 300;  // bars whose largest ratio reads 100
}  // namespace

void CCalcDPLX::CalcDPLX(short start, short end, short lowest, short count) {
    if (m_pBars == nullptr || m_pDPLX == nullptr || m_pDPLX5 == nullptr || m_pDPLX10 == nullptr) return;
    const int capacity = Capacity();
    CIndex& index = quoteviews::MarketIndexFor(m_nStockID);

    // Scale: the largest positive close / index close of the window's bars that have an index
    // bar with a non-zero close.
    const quoteviews::BarRange window =
        quoteviews::ClipRange(std::max(count - kScaleWindow, static_cast<int>(lowest)), count, 0, capacity);
    double largest = 0;
    for (int j = window.begin; j < window.end; ++j) {
        const double indexClose = quoteviews::IndexCloseOn(index, m_pBars[j].m_lDate);
        if (indexClose != 0) largest = std::max(largest, m_pBars[j].m_fClose / indexClose);
    }

    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, capacity);
    if (largest != 0) {
        for (int j = r.begin; j < r.end; ++j) {
            const double indexClose = quoteviews::IndexCloseOn(index, m_pBars[j].m_lDate);
            if (indexClose != 0)
                m_pDPLX[j] = static_cast<float>(m_pBars[j].m_fClose / indexClose * 100.0 / largest);
            else  // no index bar: carry the previous value (bar 0 has none and reads 0)
                m_pDPLX[j] = j > 0 ? m_pDPLX[j - 1] : 0.0f;
        }
    }
    quoteviews::CalcEMA(m_pDPLX5, m_pDPLX, r.begin, r.end, 5);
    quoteviews::CalcEMA(m_pDPLX10, m_pDPLX, r.begin, r.end, 10);
}

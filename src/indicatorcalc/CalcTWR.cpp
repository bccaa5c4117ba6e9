#include "src/indicatorcalc/CalcIndicators.h"

#include <algorithm>

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {}  // namespace

void CCalcTWR::CalcTWR(short start, short end) {
    if (m_pBars == nullptr || m_pDirection == nullptr || m_pUpper == nullptr || m_pLower == nullptr ||
        m_pReversal == nullptr)
        return;
    const int first = std::max<int>(m_nFirst, 0);
    const int last = std::min<int>(m_nCount, Capacity());
    if (first >= last) return;

    int begin = start;
    if (start == m_nFirst) {
        // A run from the first bar starts from that bar's close, heading down.
        const float close = m_pBars[first].m_fClose;
        m_pReversal[first] = m_pLower[first] = m_pUpper[first] = close;
        m_pDirection[first] = 0;
        begin = first + 1;
    }

    float* const R = m_pReversal;
    float* const U = m_pUpper;
    float* const L = m_pLower;
    signed char* const D = m_pDirection;
    // Every bar is decided against the bar before it, so the walk never starts on the first bar.
    const quoteviews::BarRange r = quoteviews::ClipRange(begin, end, first + 1, last);
    for (int i = r.begin; i < r.end; ++i) {
        const float c = m_pBars[i].m_fClose;
        const float previousClose = m_pBars[i - 1].m_fClose;
        if (c == previousClose) {
            R[i] = U[i] = L[i] = c;
            D[i] = D[i - 1];
        } else if (D[i - 1] == 0) {
            if (c < previousClose) {
                R[i] = c >= L[i - 1] ? U[i - 1] : L[i - 1];
                U[i] = R[i];
                L[i] = c;
                D[i] = 0;
            } else if (c <= R[i - 1]) {
                R[i] = c;
                U[i] = c;
                L[i] = L[i - 1];
                D[i] = 0;
            } else {
                R[i] = R[i - 1];
                U[i] = c;
                L[i] = L[i - 1];
                D[i] = 1;
            }
        } else {
            if (c > previousClose) {
                R[i] = c <= U[i - 1] ? L[i - 1] : U[i - 1];
                U[i] = c;
                L[i] = R[i];
                D[i] = 1;
            } else if (c >= R[i - 1]) {
                R[i] = c;
                U[i] = U[i - 1];
                L[i] = c;
                D[i] = 1;
            } else {
                R[i] = R[i - 1];
                U[i] = U[i - 1];
                L[i] = c;
                D[i] = 0;
            }
        }
    }
}

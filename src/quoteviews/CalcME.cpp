/*
 * Measures how far each bar closes from the midpoint of its open and close, relative to that
 * midpoint and weighted by the square root of volume, then smooths the line twice. CalcME fills
 * m_pME, m_pME1 and m_pME2 in that order, each from the one before. AllocMem must have created
 * these owned series from m_nSize first; the bars are only borrowed.
 */
#include "src/quoteviews/CalcIndicators.h"

#include <algorithm>
#include <cmath>

#include "src/quoteviews/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
// In CalcEMA this gives the newest input a weight of 2/19 and the previous output 17/19.
constexpr int kSmoothing = 18;
}

CCalcME::CCalcME()
    : m_nPeriod(1),
      m_pBars(nullptr),
      m_nSize(0),
      m_nFirst(0),
      m_nCount(0),
      m_pME(nullptr),
      m_pME1(nullptr),
      m_pME2(nullptr),
      m_nAllocSize(0) {}

CCalcME::CCalcME(const CCalcME& other) : CCalcME() {
    CopyFrom(other);
}

CCalcME& CCalcME::operator=(const CCalcME& other) {
    if (this != &other) {
        ReleaseSeries();
        CopyFrom(other);
    }
    return *this;
}

CCalcME::~CCalcME() {
    ReleaseSeries();
}

void CCalcME::ReleaseSeries() {
    quoteviews::FreeSeries(m_pME);
    quoteviews::FreeSeries(m_pME1);
    quoteviews::FreeSeries(m_pME2);
    m_nAllocSize = 0;
}

// Clones the series but shares the bars. The old series must already be released, because their
// pointers are overwritten here.
void CCalcME::CopyFrom(const CCalcME& other) {
    m_nPeriod = other.m_nPeriod;
    m_pBars = other.m_pBars;
    m_nSize = other.m_nSize;
    m_nFirst = other.m_nFirst;
    m_nCount = other.m_nCount;
    const int n = other.m_nAllocSize;
    m_pME = quoteviews::CloneSeries(other.m_pME, n);
    m_pME1 = quoteviews::CloneSeries(other.m_pME1, n);
    m_pME2 = quoteviews::CloneSeries(other.m_pME2, n);
    m_nAllocSize = other.m_nAllocSize;
}

int CCalcME::Capacity() const {
    return std::max(0, std::min<int>(m_nSize, m_nAllocSize));
}

void CCalcME::AllocMem() {
    ReleaseSeries();
    const int n = m_nSize;
    m_pME = quoteviews::NewSeries<float>(n);
    m_pME1 = quoteviews::NewSeries<float>(n);
    m_pME2 = quoteviews::NewSeries<float>(n);
    m_nAllocSize = static_cast<short>(std::max(0, n));
}

void CCalcME::Change() {
    const int n = Capacity();
    quoteviews::ZeroSeries(m_pME, n);
    quoteviews::ZeroSeries(m_pME1, n);
    quoteviews::ZeroSeries(m_pME2, n);
}

void CCalcME::CalcME(short start, short end) {
    if (m_pBars == nullptr || m_pME == nullptr || m_pME1 == nullptr || m_pME2 == nullptr) return;
    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, Capacity());
    for (int i = r.begin; i < r.end; ++i) {
        const CHisDay& bar = m_pBars[i];
        // Open 10, close 10.2 and volume 10000 give a midpoint of 10.1 and a value of 0.1 * 100 /
        // 10.1, about 0.99. A falling bar comes out negative, and one closing at its open gives 0.
        const double mid = (static_cast<double>(bar.m_fOpen) + bar.m_fClose) / 2.0;
        // A bar whose open and close cancel out keeps the value already stored for it.
        if (mid != 0.0)
            m_pME[i] = static_cast<float>((bar.m_fClose - mid) *
                                          std::sqrt(static_cast<double>(bar.m_fVolume)) / mid);
    }
    quoteviews::CalcEMA(m_pME1, m_pME, r.begin, r.end, kSmoothing);
    quoteviews::CalcEMA(m_pME2, m_pME1, r.begin, r.end, kSmoothing);
}

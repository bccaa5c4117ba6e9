/*
 * Rates each bar of a stock by its close divided by the market index's close on the same date,
 * scaled against the largest such ratio of a recent window, and smooths the result over 5 and 10
 * bars. The bars are borrowed through m_pBars, while the three output series are owned here.
 * AllocMem sizes them from m_nSize, so m_nSize and AllocMem come before CalcDPLX, which returns at
 * once while the bars or a series are missing.
 */
#include "src/quoteviews/CalcIndicators.h"

#include <algorithm>

#include "src/quoteviews/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kScaleWindow = 300;  // bars whose largest ratio reads 100
}

CCalcDPLX::CCalcDPLX()
    : m_nStockID(-1),
      m_nPeriod(1),
      m_pBars(nullptr),
      m_nSize(0),
      m_nFirst(0),
      m_nCount(0),
      m_pDPLX(nullptr),
      m_pDPLX5(nullptr),
      m_pDPLX10(nullptr),
      m_nAllocSize(0) {}

CCalcDPLX::CCalcDPLX(const CCalcDPLX& other) : CCalcDPLX() {
    CopyFrom(other);
}

CCalcDPLX& CCalcDPLX::operator=(const CCalcDPLX& other) {
    if (this != &other) {
        ReleaseSeries();
        CopyFrom(other);
    }
    return *this;
}

CCalcDPLX::~CCalcDPLX() {
    ReleaseSeries();
}

void CCalcDPLX::ReleaseSeries() {
    quoteviews::FreeSeries(m_pDPLX);
    quoteviews::FreeSeries(m_pDPLX5);
    quoteviews::FreeSeries(m_pDPLX10);
    m_nAllocSize = 0;
}

// Overwrites the series pointers without freeing them, so the target must hold none: the copy
// constructor starts from the null default state and assignment calls ReleaseSeries first. The
// bars stay shared.
void CCalcDPLX::CopyFrom(const CCalcDPLX& other) {
    m_nStockID = other.m_nStockID;
    m_nPeriod = other.m_nPeriod;
    m_pBars = other.m_pBars;
    m_nSize = other.m_nSize;
    m_nFirst = other.m_nFirst;
    m_nCount = other.m_nCount;
    const int n = other.m_nAllocSize;
    m_pDPLX = quoteviews::CloneSeries(other.m_pDPLX, n);
    m_pDPLX5 = quoteviews::CloneSeries(other.m_pDPLX5, n);
    m_pDPLX10 = quoteviews::CloneSeries(other.m_pDPLX10, n);
    m_nAllocSize = other.m_nAllocSize;
}

// Bounds every loop by both sizes, so m_nSize raised to 500 after allocating 300 still gives 300.
int CCalcDPLX::Capacity() const {
    return std::max(0, std::min<int>(m_nSize, m_nAllocSize));
}

void CCalcDPLX::AllocMem() {
    ReleaseSeries();
    const int n = m_nSize;
    m_pDPLX = quoteviews::NewSeries<float>(n);
    m_pDPLX5 = quoteviews::NewSeries<float>(n);
    m_pDPLX10 = quoteviews::NewSeries<float>(n);
    m_nAllocSize = static_cast<short>(std::max(0, n));
}

void CCalcDPLX::Change() {
    const int n = Capacity();
    quoteviews::ZeroSeries(m_pDPLX, n);
    quoteviews::ZeroSeries(m_pDPLX5, n);
    quoteviews::ZeroSeries(m_pDPLX10, n);
}

void CCalcDPLX::CalcDPLX(short start, short end, short lowest, short count) {
    if (m_pBars == nullptr || m_pDPLX == nullptr || m_pDPLX5 == nullptr || m_pDPLX10 == nullptr) return;
    const int capacity = Capacity();
    CIndex& index = quoteviews::MarketIndexFor(m_nStockID);

    // Scale: the largest positive close / index close of the window's bars that have an index
    // bar with a non-zero close.
    const quoteviews::BarRange window =
        quoteviews::ClipRange(std::max(count - kScaleWindow, static_cast<int>(lowest)), count, 0, capacity);
    // If the best ratio in the window is 0.005, a bar closing at 12 against an index of 3000 has
    // 0.004 and reads 80. A bar outside the window can read above 100.
    double largest = 0;
    for (int j = window.begin; j < window.end; ++j) {
        const double indexClose = quoteviews::IndexCloseOn(index, m_pBars[j].m_lDate);
        if (indexClose != 0) largest = std::max(largest, m_pBars[j].m_fClose / indexClose);
    }

    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, capacity);
    // With no usable ratio m_pDPLX keeps its stored values, and the averages below are still
    // computed from them.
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

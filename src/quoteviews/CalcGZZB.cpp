/*
 * Compares a stock with its market index bar by bar, writing a flag of 1 or 0 to m_pBeat and a
 * sliding sum of those flags to m_pBeatCount. Both series belong to the object, while the bars are
 * only pointed to. AllocMem must have sized the series before CalcGZZB does anything, and Change
 * zeroes them without reallocating.
 */
#include "src/quoteviews/CalcIndicators.h"

#include <algorithm>

#include "src/quoteviews/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kCountWindow = 100;  // bars counted by m_pBeatCount
constexpr double kMinPrice = 0.001;
constexpr double kMinLead = 0.001;  // change above the index's change that counts as beating
}  // namespace

CCalcGZZB::CCalcGZZB()
    : m_nStockID(-1),
      m_nPeriod(1),
      m_pBars(nullptr),
      m_nSize(0),
      m_nFirst(0),
      m_nCount(0),
      m_pBeat(nullptr),
      m_pBeatCount(nullptr),
      m_nAllocSize(0) {}

CCalcGZZB::CCalcGZZB(const CCalcGZZB& other) : CCalcGZZB() {
    CopyFrom(other);
}

CCalcGZZB& CCalcGZZB::operator=(const CCalcGZZB& other) {
    if (this != &other) {
        ReleaseSeries();
        CopyFrom(other);
    }
    return *this;
}

CCalcGZZB::~CCalcGZZB() {
    ReleaseSeries();
}

void CCalcGZZB::ReleaseSeries() {
    quoteviews::FreeSeries(m_pBeat);
    quoteviews::FreeSeries(m_pBeatCount);
    m_nAllocSize = 0;
}

// Expects the target to own no series, since the pointers are replaced without being freed; both
// callers see to that.
void CCalcGZZB::CopyFrom(const CCalcGZZB& other) {
    m_nStockID = other.m_nStockID;
    m_nPeriod = other.m_nPeriod;
    m_pBars = other.m_pBars;
    m_nSize = other.m_nSize;
    m_nFirst = other.m_nFirst;
    m_nCount = other.m_nCount;
    const int n = other.m_nAllocSize;
    m_pBeat = quoteviews::CloneSeries(other.m_pBeat, n);
    m_pBeatCount = quoteviews::CloneSeries(other.m_pBeatCount, n);
    m_nAllocSize = other.m_nAllocSize;
}

int CCalcGZZB::Capacity() const {
    return std::max(0, std::min<int>(m_nSize, m_nAllocSize));
}

void CCalcGZZB::AllocMem() {
    ReleaseSeries();
    const int n = m_nSize;
    m_pBeat = quoteviews::NewSeries<float>(n);
    m_pBeatCount = quoteviews::NewSeries<float>(n);
    m_nAllocSize = static_cast<short>(std::max(0, n));
}

void CCalcGZZB::Change() {
    const int n = Capacity();
    quoteviews::ZeroSeries(m_pBeat, n);
    quoteviews::ZeroSeries(m_pBeatCount, n);
}

// Only the last two arguments choose the bars; the first two are ignored.
void CCalcGZZB::CalcGZZB(short /*unused1*/, short /*unused2*/, short start, short end) {
    if (m_pBars == nullptr || m_pBeat == nullptr || m_pBeatCount == nullptr) return;
    CIndex& index = quoteviews::MarketIndexFor(m_nStockID);
    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, 0, Capacity());

    // A bar beats the index when its change over the previous bar leads the index's change by
    // at least a thousandth. A bar without an index bar takes an index close of 0.
    double previousClose = 0;
    // Both previous closes start at 0, below kMinPrice, so the first bar of the run reads 0 even
    // when an earlier bar exists. The same test keeps the divisions below from dividing by zero.
    double previousIndexClose = 0;
    for (int i = r.begin; i < r.end; ++i) {
        const double close = m_pBars[i].m_fClose;
        const double indexClose = quoteviews::IndexCloseOn(index, m_pBars[i].m_lDate);
        // A close going from 10 to 10.3 gives 1.03 and an index going from 3000 to 3030 gives
        // 1.01; the lead of 0.02 passes, so the bar reads 1.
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
        // With a run starting at 0, bar 100 adds its own flag and drops bar 0, leaving bars 1 to
        // 100.
        if (i - kCountWindow >= r.begin) beating -= m_pBeat[i - kCountWindow];
        m_pBeatCount[i] = static_cast<float>(beating);
    }
}

#include "src/indicatorcalc/CalcIndicators.h"

#include <cmath>

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {
constexpr int kSmoothing = 18;

// Every series the calculator owns; allocation, zeroing, copies and freeing go through this list.
using Series = quoteviews::SeriesList<&CCalcME::m_pME, &CCalcME::m_pME1, &CCalcME::m_pME2>;
}  // namespace

CCalcME::CCalcME() = default;

CCalcME::CCalcME(const CCalcME& other) {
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
    Series::Release(*this, m_nAllocSize);
}

void CCalcME::CopyFrom(const CCalcME& other) {
    m_nPeriod = other.m_nPeriod;
    m_pBars = other.m_pBars;
    m_nSize = other.m_nSize;
    m_nFirst = other.m_nFirst;
    m_nCount = other.m_nCount;
    Series::Copy(*this, m_nAllocSize, other, other.m_nAllocSize);
}

int CCalcME::Capacity() const {
    return quoteviews::SeriesCapacity(m_nSize, m_nAllocSize);
}

void CCalcME::AllocMem() {
    Series::Allocate(*this, m_nAllocSize, m_nSize);
}

void CCalcME::Change() {
    Series::Zero(*this, Capacity());
}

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

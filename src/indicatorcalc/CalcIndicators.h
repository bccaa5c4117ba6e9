#pragma once
// The five indicator calculators the period chart embeds. Each turns the chart's bar array into
// per-bar series that the chart draws or hands to its formula indicators as auxiliary series:
//
//   CCalcHRK   trend score from moving-average alignment, stop-and-reverse line, buy/sell/hold marks
//   CCalcTWR   line-break reversal levels and an up/down direction
//   CCalcME    volume-weighted body strength, smoothed twice over 18 bars
//   CCalcDPLX  relative strength against the market index, scaled to its 300-bar maximum
//   CCalcGZZB  how many of the last 100 bars beat the market index
//
// Shared shape: the owner sets the plain members (bar array, its capacity m_nSize, the valid
// range m_nFirst..m_nCount), calls AllocMem after changing m_nSize, Change after reloading the
// bars, then any number of calculations. Bar indexes and lengths are signed 16-bit; every series
// has one entry per bar slot; arithmetic runs in double and each stored value is a float.
//
// Every range a calculation is given is clipped to the series it owns and, for CCalcHRK and
// CCalcTWR, to the valid bars m_nFirst..m_nCount, so a stale cursor or window never reads or
// writes outside the arrays. A calculation whose bar array or series is null returns at once.
//
// Copies are deep: a copied calculator owns series of its own with the same contents.

#include "src/indicatorcalc/CalcSeries.h"

struct CHisDay;

namespace quoteviews {

// The life every calculator shares. Fields holds the calculator's members (the plain ones the
// owner sets and the series), Series (a SeriesList over Fields) names the series it owns: they
// are allocated, zeroed, deep-copied and freed here, so each calculator only calculates.
template <class Fields, class Series>
class CalcOwner : public Fields {
public:
    CalcOwner() = default;
    CalcOwner(const CalcOwner& other) : Fields(other) {
        Series::Copy(*this, m_nAllocSize, other, other.m_nAllocSize);
    }
    CalcOwner& operator=(const CalcOwner& other) {
        if (this != &other) {
            Series::Release(*this, m_nAllocSize);
            Fields::operator=(other);
            Series::Copy(*this, m_nAllocSize, other, other.m_nAllocSize);
        }
        return *this;
    }
    virtual ~CalcOwner() { Series::Release(*this, m_nAllocSize); }

    // Frees the series and allocates each afresh with m_nSize zeroed entries.
    void AllocMem() { Series::Allocate(*this, m_nAllocSize, this->m_nSize); }
    // Zeroes every existing series.
    void Change() { Series::Zero(*this, Capacity()); }

protected:
    // Number of entries every series can be indexed with; bounds every index with m_nSize.
    int Capacity() const { return SeriesCapacity(this->m_nSize, m_nAllocSize); }

private:
    short m_nAllocSize = 0;
};

}  // namespace quoteviews

// The bars every calculator runs over, as its owner sets them.
struct CalcBarFields {
    short m_nPeriod = 1;               // 1 day, 2 week, 3 month, 4 quarter, 5 year, 6..10 minute periods
    const CHisDay* m_pBars = nullptr;  // not owned; at least m_nSize bars
    short m_nSize = 0;                 // capacity of the bar array and length of every series
    short m_nFirst = 0;                // first valid bar
    short m_nCount = 0;                // end of the valid bars
};

// The members of CCalcHRK.
struct CCalcHRKFields : CalcBarFields {
    short* m_pSignal = nullptr;          // final mark per bar
    float* m_pSar = nullptr;             // stop-and-reverse line
    signed char* m_pSarState = nullptr;  // 0 rising, 1 falling, 16 turned up here, 17 turned down here
    float* m_pMA5 = nullptr;
    float* m_pMA10 = nullptr;
    float* m_pMA20 = nullptr;
    float* m_pMA30 = nullptr;
    float* m_pMA60 = nullptr;
    short* m_pScore = nullptr;  // alignment score, -60 .. +50 (30 before enough bars)
    short m_nPosition = 0;      // -1 no mark yet, 0 holding (after a buy), 1 out (after a sell)
    float m_fAccel = 0;         // current SAR acceleration factor
};

// Trend marks: SAR line and states, five moving averages of the close, the alignment score and
// the final mark per bar (1 buy, -1 sell, 2 holding, -2 out, 0 before the first mark).
class CCalcHRK
    : public quoteviews::CalcOwner<
          CCalcHRKFields,
          quoteviews::SeriesList<&CCalcHRKFields::m_pSignal, &CCalcHRKFields::m_pSar,
                                 &CCalcHRKFields::m_pSarState, &CCalcHRKFields::m_pMA5,
                                 &CCalcHRKFields::m_pMA10, &CCalcHRKFields::m_pMA20, &CCalcHRKFields::m_pMA30,
                                 &CCalcHRKFields::m_pMA60, &CCalcHRKFields::m_pScore>> {
public:
    // SAR over the whole valid range, averages and scores over start..end-1, then the mark
    // passes over the whole valid range. Needs every series (AllocMem first).
    void CalcHRK(short start, short end);
    // Stop-and-reverse line and states of bars from+4 .. end-1 (seeded at bar m_nFirst+3 when
    // from is m_nFirst); nothing unless end > m_nFirst + 4.
    void CalcSAR(short from, short end);
    // Moving average of the close over n bars into series (an array of m_nSize entries), for
    // bars start..end-1; bars before m_nFirst count as 0 while the window fills.
    void MAClose(float* series, short n, short start, short end);

private:
    void DeferWeakBuys(int first, int last, int lookEnd);
    void AlternateMarks(int first, int last);
};

// The members of CCalcTWR.
struct CCalcTWRFields : CalcBarFields {
    signed char* m_pDirection = nullptr;
    float* m_pUpper = nullptr;
    float* m_pLower = nullptr;
    float* m_pReversal = nullptr;
};

// Line-break reversal: direction (1 up, 0 down) and the upper, lower and reversal levels.
class CCalcTWR
    : public quoteviews::CalcOwner<
          CCalcTWRFields, quoteviews::SeriesList<&CCalcTWRFields::m_pDirection, &CCalcTWRFields::m_pUpper,
                                                 &CCalcTWRFields::m_pLower, &CCalcTWRFields::m_pReversal>> {
public:
    // Levels of bars start..end-1; a run starting at m_nFirst seeds that bar from its close.
    void CalcTWR(short start, short end);
};

// The members of CCalcME.
struct CCalcMEFields : CalcBarFields {
    float* m_pME = nullptr;   // raw value
    float* m_pME1 = nullptr;  // first smoothing
    float* m_pME2 = nullptr;  // second smoothing
};

// Body strength: (close - mid) * sqrt(volume) / mid with mid = (open + close) / 2, and two
// successive 18-bar exponential smoothings of it.
class CCalcME
    : public quoteviews::CalcOwner<
          CCalcMEFields,
          quoteviews::SeriesList<&CCalcMEFields::m_pME, &CCalcMEFields::m_pME1, &CCalcMEFields::m_pME2>> {
public:
    void CalcME(short start, short end);
};

// The members of CCalcDPLX.
struct CCalcDPLXFields : CalcBarFields {
    int m_nStockID = -1;
    float* m_pDPLX = nullptr;    // scaled relative strength
    float* m_pDPLX5 = nullptr;   // 5-bar smoothing
    float* m_pDPLX10 = nullptr;  // 10-bar smoothing
};

// Relative strength against the Shenzhen component index (stock ids above 1000000) or the
// Shanghai composite, scaled so that the largest ratio of a 300-bar window reads 100.
class CCalcDPLX
    : public quoteviews::CalcOwner<
          CCalcDPLXFields, quoteviews::SeriesList<&CCalcDPLXFields::m_pDPLX, &CCalcDPLXFields::m_pDPLX5,
                                                  &CCalcDPLXFields::m_pDPLX10>> {
public:
    // Series of bars start..end-1, scaled by the largest ratio among the bars
    // max(count - 300, lowest) .. count-1.
    void CalcDPLX(short start, short end, short lowest, short count);
};

// The members of CCalcGZZB.
struct CCalcGZZBFields : CalcBarFields {
    int m_nStockID = -1;
    float* m_pBeat = nullptr;       // 1 where the bar beat the index, else 0
    float* m_pBeatCount = nullptr;  // beating bars among the last 100
};

// Bars that beat the market index (close change at least 0.1 point above the index's change),
// and how many of the last 100 bars did.
class CCalcGZZB
    : public quoteviews::CalcOwner<CCalcGZZBFields, quoteviews::SeriesList<&CCalcGZZBFields::m_pBeat,
                                                                           &CCalcGZZBFields::m_pBeatCount>> {
public:
    // The first two arguments are not used; flags and counts of bars start..end-1, the count
    // window never reaching before start.
    void CalcGZZB(short unused1, short unused2, short start, short end);
};

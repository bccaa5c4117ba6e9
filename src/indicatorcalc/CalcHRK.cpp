#include "src/indicatorcalc/CalcIndicators.h"

#include <algorithm>

#include "src/indicatorcalc/CalcSeries.h"
#include "src/stockdb/StockRecords.h"

namespace {

// The SAR factor is kept in single precision: ten steps of 0.02f stay just below 0.2f, so the
// factor tops out at 0.22.
constexpr float kAccelStep = 0.02f;
constexpr float kAccelLimit = 0.2f;

constexpr signed char kSarRising = 0;
constexpr signed char kSarFalling = 1;
constexpr signed char kSarTurnedUp = 16;
constexpr signed char kSarTurnedDown = 17;

constexpr short kMarkBuy = 1;
constexpr short kMarkSell = -1;
constexpr short kMarkHolding = 2;
constexpr short kMarkOut = -2;

constexpr short kScoreStrong = 30;  // a buy on a bar scoring below this is deferred
constexpr short kScoreFair = 10;

bool IsRising(signed char state) {
    return state == kSarRising || state == kSarTurnedUp;
}

}  // namespace

void CCalcHRK::MAClose(float* series, short n, short start, short end) {
    if (m_pBars == nullptr || series == nullptr || n <= 0) return;
    const int first = std::max<int>(m_nFirst, 0);
    const quoteviews::BarRange r =
        quoteviews::ClipRange(start, end, first, std::min<int>(m_nCount, Capacity()));
    const double len = n;
    for (int i = r.begin; i < r.end; ++i) {
        // Rolling update from the stored previous value; the value before the first valid bar
        // counts as 0, so the first n bars hold the running sum divided by n.
        const double previous = i > first ? series[i - 1] : 0.0;
        double sum = len * previous + m_pBars[i].m_fClose;
        if (i - n >= first) sum -= m_pBars[i - n].m_fClose;
        series[i] = static_cast<float>(sum / len);
    }
}

void CCalcHRK::CalcSAR(short from, short end) {
    if (m_pBars == nullptr || m_pSar == nullptr || m_pSarState == nullptr) return;
    const int first = std::max<int>(m_nFirst, 0);
    const int last = std::min<int>({end, m_nCount, Capacity()});
    if (last <= first + 4) return;
    const CHisDay* bars = m_pBars;
    int begin = std::max<int>(from, first);

    if (begin == first) {
        m_fAccel = kAccelStep;
        const float c1 = bars[first + 1].m_fClose;
        const float c2 = bars[first + 2].m_fClose;
        const float c3 = bars[first + 3].m_fClose;
        signed char state;
        if (c2 > c3)
            state = c1 >= c2 ? kSarFalling : kSarTurnedDown;
        else if (c2 < c3)
            state = c1 <= c2 ? kSarRising : kSarTurnedUp;
        else if (c1 > c2)
            state = kSarFalling;
        else if (c1 < c2)
            state = kSarRising;
        else
            state = kSarTurnedUp;
        float line = IsRising(state) ? bars[first].m_fLow : bars[first].m_fHigh;
        for (int k = first + 1; k <= first + 3; ++k)
            line = IsRising(state) ? std::min(line, bars[k].m_fLow) : std::max(line, bars[k].m_fHigh);
        m_pSarState[first + 3] = state;
        m_pSar[first + 3] = line;
    }

    for (int i = begin + 4; i < last; ++i) {
        const double previous = m_pSar[i - 1];
        if (IsRising(m_pSarState[i - 1])) {
            // The line moves toward the previous bar's high; a close below it turns the line.
            m_pSar[i] = static_cast<float>(previous + m_fAccel * (bars[i - 1].m_fHigh - previous));
            if (bars[i].m_fClose < m_pSar[i]) {
                float high = bars[i - 3].m_fHigh;
                for (int k = i - 2; k <= i; ++k) high = std::max(high, bars[k].m_fHigh);
                m_pSar[i] = high;
                m_pSarState[i] = kSarTurnedDown;
                m_fAccel = kAccelStep;
                continue;
            }
            m_pSarState[i] = kSarRising;
        } else {
            m_pSar[i] = static_cast<float>(previous + m_fAccel * (bars[i - 1].m_fLow - previous));
            if (bars[i].m_fClose > m_pSar[i]) {
                float low = bars[i - 3].m_fLow;
                for (int k = i - 2; k <= i; ++k) low = std::min(low, bars[k].m_fLow);
                m_pSar[i] = low;
                m_pSarState[i] = kSarTurnedUp;
                m_fAccel = kAccelStep;
                continue;
            }
            m_pSarState[i] = kSarFalling;
        }
        if (m_fAccel < kAccelLimit) m_fAccel += kAccelStep;
    }
}

void CCalcHRK::CalcHRK(short start, short end) {
    if (m_pBars == nullptr || m_pSignal == nullptr || m_pSar == nullptr || m_pSarState == nullptr ||
        m_pMA5 == nullptr || m_pMA10 == nullptr || m_pMA20 == nullptr || m_pMA30 == nullptr ||
        m_pMA60 == nullptr || m_pScore == nullptr)
        return;
    const int first = std::max<int>(m_nFirst, 0);
    const int last = std::min<int>(m_nCount, Capacity());

    CalcSAR(m_nFirst, m_nCount);
    MAClose(m_pMA5, 5, start, end);
    MAClose(m_pMA10, 10, start, end);
    MAClose(m_pMA20, 20, start, end);
    MAClose(m_pMA30, 30, start, end);
    MAClose(m_pMA60, 60, start, end);

    if (start == m_nFirst) {
        m_nPosition = -1;
        for (int j = first; j < last; ++j) m_pScore[j] = kScoreStrong;
    }

    // Alignment score: +10 or -10 for each of close >= MA5, close >= MA10, close >= MA20,
    // MA5 >= MA10 and MA10 >= MA20, less 10 unless both long averages are rising.
    const quoteviews::BarRange r = quoteviews::ClipRange(start, end, first + 19, last);
    for (int i = r.begin; i < r.end; ++i) {
        const float close = m_pBars[i].m_fClose;
        int score = 0;
        score += close >= m_pMA5[i] ? 10 : -10;
        score += close >= m_pMA10[i] ? 10 : -10;
        score += close >= m_pMA20[i] ? 10 : -10;
        score += m_pMA5[i] >= m_pMA10[i] ? 10 : -10;
        score += m_pMA10[i] >= m_pMA20[i] ? 10 : -10;
        if (!(m_pMA60[i] > m_pMA60[i - 1] && m_pMA30[i] > m_pMA30[i - 1])) score -= 10;
        m_pScore[i] = static_cast<short>(score);
    }

    // Raw marks from the SAR turns.
    for (int j = first; j < last; ++j) {
        const signed char state = m_pSarState[j];
        m_pSignal[j] = state == kSarTurnedUp ? kMarkBuy : state == kSarTurnedDown ? kMarkSell : 0;
    }

    DeferWeakBuys(first, last, std::min<int>(end, last));
    AlternateMarks(first, last);
}

// A buy on a bar scoring below 30 moves to the first of the next four bars (before lookEnd)
// where the trend has firmed, or is dropped. The walk resumes after a moved buy.
void CCalcHRK::DeferWeakBuys(int first, int last, int lookEnd) {
    const short* score = m_pScore;
    int j = first;
    while (j < last) {
        if (m_pSignal[j] != kMarkBuy || score[j] >= kScoreStrong) {
            ++j;
            continue;
        }
        m_pSignal[j] = 0;
        auto within = [&](int k) { return j + k < lookEnd; };
        auto atLeast = [&](int k, short level) { return score[j + k] >= level; };
        int target = -1;
        if (within(1) && atLeast(1, kScoreStrong)) {
            target = j + 1;
        } else if (within(2) && atLeast(2, kScoreStrong)) {
            target = j + 2;
        } else if (within(3) && atLeast(3, kScoreStrong)) {
            target = j + 3;
        } else if (within(4)) {
            const bool longPeriod = m_nPeriod >= 2 && m_nPeriod <= 5;
            if ((longPeriod && atLeast(4, kScoreStrong)) ||
                (atLeast(2, kScoreFair) && atLeast(4, kScoreStrong)) ||
                (atLeast(1, kScoreFair) && atLeast(2, kScoreFair) && atLeast(3, kScoreFair) &&
                 atLeast(4, kScoreFair)) ||
                (atLeast(1, kScoreFair) && atLeast(3, kScoreFair) && atLeast(4, kScoreStrong)))
                target = j + 4;
        }
        if (target < 0) {
            ++j;
            continue;
        }
        m_pSignal[target] = kMarkBuy;
        j = target + 1;
    }
}

// Buys and sells alternate: a repeated mark is cleared. Bars without a mark then read holding
// (2) after a buy, out (-2) after a sell, and 0 before the first mark.
void CCalcHRK::AlternateMarks(int first, int last) {
    for (int j = first; j < last; ++j) {
        short& mark = m_pSignal[j];
        if (mark == kMarkSell) {
            if (m_nPosition == 1)
                mark = 0;
            else
                m_nPosition = 1;
        } else if (mark == kMarkBuy) {
            if (m_nPosition == 0)
                mark = 0;
            else
                m_nPosition = 0;
        }
        if (mark == 0) mark = m_nPosition == 1 ? kMarkOut : m_nPosition == 0 ? kMarkHolding : 0;
    }
}

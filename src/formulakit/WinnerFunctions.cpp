// WINNER and COST: the distribution of holding costs ("chips") over a price grid, built bar
// by bar. Every bar's volume is spread evenly over the bins of its low..high span, and the
// volume already held decays by the bar's turnover. WINNER(P) is the share of the volume held
// below P, COST(X) the price below which X % of the volume is held. The table is rebuilt on
// every evaluation; the single-precision order of the sums is kept.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace formulakit;

namespace {

// The holding-cost calculator of one WINNER or COST evaluation.
class CChipTable {
public:
    static constexpr int kBins = 1000;

    // Takes bars first..last of the indicator.
    void SetBars(const CHisDay* bars, int first, int last) {
        m_results.clear();
        m_bars.assign(bars + first, bars + last + 1);
    }

    // One value per bar: the share of the volume below price. 0 when nothing can be computed.
    int CalcWinner(float shares, float price) {
        if (!Prepare(shares)) return 0;
        for (const CHisDay& bar : m_bars) {
            Step(bar);
            m_results.push_back(WinnerAt(price));
        }
        return 1;
    }

    // One value per bar: the price below which percent % of the volume lies.
    int CalcCost(float shares, float percent) {
        m_percent = percent;
        if (!Prepare(shares)) return 0;
        for (const CHisDay& bar : m_bars) {
            Step(bar);
            m_results.push_back(CostPrice());
        }
        return 1;
    }

    const std::vector<float>& Results() const { return m_results; }

private:
    void Reset() {
        m_results.clear();
        std::fill(std::begin(m_bin), std::end(m_bin), 0.0f);
        m_low = m_high = m_step = m_total = m_lowest = m_highest = 0;
        m_firstBin = m_lastBin = -1;
    }

    bool Prepare(float shares) {
        Reset();
        if (m_bars.empty()) return false;
        m_low = m_bars[0].m_fLow;
        m_high = m_bars[0].m_fHigh;
        float maxVolume = m_bars[0].m_fVolume;
        for (const CHisDay& bar : m_bars) {
            m_low = std::min(m_low, bar.m_fLow);
            m_high = std::max(m_high, bar.m_fHigh);
            maxVolume = std::max(maxVolume, bar.m_fVolume);
        }
        m_step = (m_high - m_low) / kBins;
        if (m_step < 0.01f) m_step = 0.01f;
        m_base = shares < maxVolume ? 5 * maxVolume : shares;
        if (m_base <= 0) return false;
        m_lowest = m_bars[0].m_fLow;
        m_highest = m_bars[0].m_fHigh;
        return true;
    }

    void Step(const CHisDay& bar) {
        Decay(1 - bar.m_fVolume / m_base);
        AddBar(bar);
    }

    bool Usable() const {
        return m_firstBin >= 0 && m_firstBin < kBins && m_lastBin >= 0 && m_lastBin < kBins;
    }

    int PriceBin(float price) const {
        if (m_step <= 0) return 0;
        const double b = std::trunc(static_cast<double>((price - m_low) / m_step));
        if (!(b >= 0)) return 0;  // NaN too
        return b > kBins - 1 ? kBins - 1 : static_cast<int>(b);
    }

    float BinPrice(int bin) const {
        if (bin < m_firstBin) return m_lowest;
        if (bin >= m_lastBin) return m_highest;
        return static_cast<float>(bin + 1) * m_step + m_low;
    }

    void Decay(float factor) {
        if (!Usable()) return;
        for (int i = m_firstBin; i <= m_lastBin; ++i) m_bin[i] *= factor;
        m_total *= factor;
    }

    void AddBar(const CHisDay& bar) {
        const int lo = PriceBin(bar.m_fLow);
        const int hi = PriceBin(bar.m_fHigh);
        const float share = bar.m_fVolume / static_cast<float>(std::abs(hi - lo) + 1);
        for (int i = std::min(lo, hi); i <= std::max(lo, hi); ++i) m_bin[i] += share;
        if (m_firstBin == -1 || m_firstBin > lo) m_firstBin = lo;
        if (m_lastBin == -1 || m_lastBin < hi) m_lastBin = hi;
        m_total += bar.m_fVolume;
        m_lowest = std::min(m_lowest, bar.m_fLow);
        m_highest = std::max(m_highest, bar.m_fHigh);
    }

    float WinnerAt(float price) const {
        if (!Usable() || m_total <= 0) return 0;
        if (price >= m_high) return 1;
        if (price <= m_low) return 0;
        float sum = 0;
        for (int i = m_firstBin; i <= m_lastBin; ++i) {
            sum += m_bin[i];
            if (price <= BinPrice(i)) return sum / m_total;
        }
        return 1;
    }

    float CostPrice() const {
        if (!Usable() || m_total <= 0) return m_lowest;
        if (m_percent <= 0) return BinPrice(-1);
        if (m_percent >= 100) return BinPrice(m_lastBin);
        const float c = m_percent / 100;
        float sum = 0;
        if (m_percent <= 50) {
            for (int i = m_firstBin; i <= m_lastBin; ++i) {
                sum += m_bin[i];
                if (c <= sum / m_total) return BinPrice(i);
            }
        } else {
            for (int j = m_lastBin - 1; j >= m_firstBin; --j) {
                sum += m_bin[j];
                if (c > 1 - sum / m_total) return BinPrice(j + 1);
            }
        }
        return BinPrice(m_lastBin);
    }

    float m_percent = 50;
    std::vector<float> m_results;
    float m_bin[kBins] = {};
    float m_low = 0, m_high = 0, m_step = 0, m_total = 0, m_lowest = 0, m_highest = 0;
    float m_base = 0;
    int m_firstBin = -1, m_lastBin = -1;
    std::vector<CHisDay> m_bars;
};

}  // namespace

// Winner ::= ("WINNER" | "COST") "(" exp ")"   (only the argument's lead value is used)
BYTE CIndicator::ReadWINNER(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    FloatArray a(*this);
    short fA = first, lA = last;
    BYTE tA = kModeSeries;
    code = EvalArg(*this, a, fA, lA, tA, true);
    if (code) return code;
    const float value = LeadValue(a, tA, fA);

    const CStock* stock = g_MyGetStock(m_nStockId);
    if (!stock) return kErrStock;
    const float shares = stock->GetFinanceValue(94) * 10000;

    const int from = std::max<int>(first, 0);
    const int to = std::min<int>(last, m_nBars - 1);
    shape = 1;
    first = fA;
    last = lA;
    if (!m_pBars || to < from) return kOk;
    CChipTable table;
    table.SetBars(m_pBars, from, to);
    if (func == F_WINNER)
        table.CalcWinner(shares, value);
    else
        table.CalcCost(shares, value);
    // Result j belongs to bar from + j.
    const std::vector<float>& results = table.Results();
    for (int i = std::max<int>(fA, from); i <= lA && i - from < static_cast<int>(results.size()); ++i)
        result[i] = results[static_cast<size_t>(i - from)];
    return kOk;
}

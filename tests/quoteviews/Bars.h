#pragma once
// Small bar sets for the calculator tests.

#include <vector>

#include "src/stockdb/StockRecords.h"

namespace quoteviews_test {

// A bar of one day: open = close, high and low `spread` away from it, volume 100.
inline CHisDay Bar(float close, float spread = 0.5f, int date = 20240101) {
    CHisDay bar{};
    bar.m_lDate = date;
    bar.m_fOpen = close;
    bar.m_fHigh = close + spread;
    bar.m_fLow = close - spread;
    bar.m_fClose = close;
    bar.m_fVolume = 100;
    return bar;
}

// Bars of consecutive dates from the given closes.
inline std::vector<CHisDay> BarsFromCloses(const std::vector<float>& closes, float spread = 0.5f) {
    std::vector<CHisDay> bars;
    for (size_t i = 0; i < closes.size(); ++i)
        bars.push_back(Bar(closes[i], spread, 20240101 + static_cast<int>(i)));
    return bars;
}

// Points a calculator at bars[0 .. size) with all of them valid and its series allocated.
template <class Calc>
void Attach(Calc& calc, const std::vector<CHisDay>& bars) {
    calc.m_pBars = bars.data();
    calc.m_nSize = static_cast<short>(bars.size());
    calc.m_nFirst = 0;
    calc.m_nCount = static_cast<short>(bars.size());
    calc.AllocMem();
    calc.Change();
}

}  // namespace quoteviews_test

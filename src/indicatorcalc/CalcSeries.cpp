#include "src/indicatorcalc/CalcSeries.h"

#include "src/stockdb/Index.h"

namespace quoteviews {

void CalcEMA(float* out, const float* in, int start, int end, int n) {
    if (out == nullptr || in == nullptr || start < 0 || end <= start) return;
    const double older = n - 1;
    const double divisor = n + 1;
    if (divisor == 0) return;
    if (end - start == 1) {
        // Update of the newest bar alone: continue from the output already stored before it.
        const double previous = start > 0 ? out[start - 1] : in[start];
        out[start] = static_cast<float>((older * previous + 2.0 * in[start]) / divisor);
        return;
    }
    double previous = in[start];
    for (int i = start; i < end; ++i) {
        out[i] = static_cast<float>((older * previous + 2.0 * in[i]) / divisor);
        previous = out[i];
    }
}

CIndex& MarketIndexFor(int stockId) {
    return stockId > 1000000 ? g_MyIndexSZ : g_MyIndexSH;
}

double IndexCloseOn(CIndex& index, int date) {
    const CHisDay* day = index.GetDay(date);
    return day != nullptr ? day->m_fClose : 0.0;
}

}  // namespace quoteviews

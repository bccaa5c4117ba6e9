// Chip distribution over a 1,000-bar window, as the chart recomputes it on every cursor move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/chipdist/CostCalc.h"
#include "src/stockdb/StockRecords.h"

namespace {

// A deterministic random walk of day bars: daily ranges of a few percent around a price
// drifting between roughly 8 and 16, volumes of about 1 % of the float shares.
std::vector<CHisDay> MakeBars(int count) {
    std::vector<CHisDay> bars(static_cast<size_t>(count));
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    };
    double price = 12.0;
    for (int i = 0; i < count; ++i) {
        CHisDay& bar = bars[static_cast<size_t>(i)];
        const double open = price;
        price = std::clamp(price * (1.0 + (next() - 0.5) * 0.06), 8.0, 16.0);
        const double high = std::max(open, price) * (1.0 + next() * 0.02);
        const double low = std::min(open, price) * (1.0 - next() * 0.02);
        bar.m_lDate = 20200101 + i;
        bar.m_fOpen = static_cast<float>(open);
        bar.m_fHigh = static_cast<float>(high);
        bar.m_fLow = static_cast<float>(low);
        bar.m_fClose = static_cast<float>(price);
        bar.m_fVolume = static_cast<float>(1.0e6 * (0.5 + next()));
        bar.m_fAmount = bar.m_fVolume * bar.m_fClose;
    }
    return bars;
}

void BM_CostCalc_1000Bars(benchmark::State& state) {
    constexpr int kBars = 1200;
    constexpr int kWindow = 1000;
    const std::vector<CHisDay> bars = MakeBars(kBars);
    CCostCalc calc;
    int cursor = kWindow;
    for (auto _ : state) {
        // The cursor moves along the chart: the window always holds 1,000 bars.
        const int end = cursor + 1;
        benchmark::DoNotOptimize(calc.Calc(bars.data(), end - kWindow, end, 1.0e8f, kBars));
        benchmark::DoNotOptimize(calc.price50);
        if (++cursor >= kBars) cursor = kWindow;
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_CostCalc_1000Bars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

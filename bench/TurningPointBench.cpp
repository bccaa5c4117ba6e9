// The turning-point and stop-and-reverse functions of the formula engine (ZIG, PEAK/TROUGH,
// SAR) over a market of 2,000 stocks of 1,000 random-walk day bars: one indicator object bound
// to each stock in turn, as a chart does when the stock changes. The counter "bars/s" counts
// bars of one stock times the stocks per second of wall time.

#include "src/formulakit/Indicator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStocks = 2000;
constexpr int kBars = 1000;

const std::vector<std::vector<CHisDay>>& Market() {
    static const std::vector<std::vector<CHisDay>> market = [] {
        std::mt19937 rng(20240101);
        std::normal_distribution<float> step(0.0f, 0.015f);
        std::uniform_real_distribution<float> range(0.0f, 0.02f);
        std::vector<std::vector<CHisDay>> all(kStocks, std::vector<CHisDay>(kBars));
        for (auto& bars : all) {
            float close = 5.0f + static_cast<float>(rng() % 5000) / 100.0f;
            for (int k = 0; k < kBars; ++k) {
                CHisDay& b = bars[k];
                const float open = close;
                close = std::max(0.5f, close * (1.0f + step(rng)));
                b.m_lDate = 20200101 + k;
                b.m_fOpen = open;
                b.m_fClose = close;
                b.m_fHigh = std::max(open, close) * (1.0f + range(rng));
                b.m_fLow = std::min(open, close) * (1.0f - range(rng));
                b.m_fVolume = 100000.0f + static_cast<float>(rng() % 900000);
                b.m_fAmount = b.m_fVolume * close;
            }
        }
        return all;
    }();
    return market;
}

struct Formula {
    const char* name;
    std::vector<std::pair<const char*, const char*>> lines;
};

const Formula kFormulas[] = {
    {"ZIG", {{"Z", "ZIG(3,5)"}}},
    {"PEAK", {{"P", "PEAK(1,5,1)"}, {"T", "TROUGHBARS(2,5,2)"}}},
    {"SAR", {{"S", "SAR(10,2,20)"}, {"T", "SARTURN(10,2,20)"}}},
};

void Reused(benchmark::State& state, const Formula* formula) {
    const auto& market = Market();
    CIndicator indicator;
    indicator.m_strName = formula->name;
    for (const auto& [name, expression] : formula->lines)
        indicator.m_arExp.Add(new CExpression(name, expression));
    indicator.AllocMem(kBars);
    for (auto _ : state) {
        for (int s = 0; s < kStocks; ++s) {
            indicator.m_nStockId = 600000 + s;
            indicator.m_pBars = const_cast<CHisDay*>(market[s].data());
            indicator.m_nBars = kBars;
            indicator.m_nDataStart = 0;
            indicator.m_nDataEnd = kBars;
            indicator.Change();
            indicator.Calc(0, kBars);
            benchmark::DoNotOptimize(indicator.m_arExp[0]->m_pValue[kBars - 1]);
        }
        for (INT_PTR i = 0; i < indicator.m_arExp.GetSize(); ++i)
            if (!indicator.m_arExp[i]->m_bValid) state.SkipWithError("a statement did not evaluate");
    }
    state.counters["bars/s"] = benchmark::Counter(static_cast<double>(kStocks) * kBars,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Formula& f : kFormulas)
        benchmark::RegisterBenchmark((std::string("Reused/") + f.name).c_str(), Reused, &f)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

// The market gauge's recomputation, run on every scroll or zoom of its period chart: the twenty
// formulas and the score vectors over 1,000 bars through the formula engine, beside the same
// twenty lines and scores written out by hand in C++. After the runs the program prints the
// ratio gauge / hand-written lines (what interpreting the formulas may cost) and whether the
// gauge stays within one 60 Hz frame (16 ms) on one core.

#include "bench/BenchChildView.h"
#include "src/quotepanels/DaPanMaLiBiao.h"

#include "src/appstate/GlobalState.h"
#include "src/periodchart/HisQuotes.h"

#include "platform/display/Headless.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kBars = 1000;
constexpr double kFrameSeconds = 0.016;

using benchsupport::BenchChildView;

std::vector<CHisDay> Bars() {
    std::vector<CHisDay> bars;
    for (int i = 0; i < kBars; ++i) {
        const float close =
            10.0f + 2.0f * std::sin(static_cast<float>(i) / 17.0f) + 0.01f * static_cast<float>(i % 7);
        CHisDay d{};
        d.m_lDate = 20200101 + i;
        d.m_fOpen = close - 0.05f;
        d.m_fHigh = close + 0.1f;
        d.m_fLow = close - 0.12f;
        d.m_fClose = close;
        d.m_fVolume = static_cast<float>(1e5 * (1 + i % 11));
        d.m_fAmount = d.m_fVolume * close;
        bars.push_back(d);
    }
    return bars;
}

struct World {
    World() {
        platform::display::InstallHeadless();
        // The gauge loads its images from the program folder: a private one with them.
        benchsupport::UseProgramFolderWithSkins("mktdesk_market_gauge_bench", MK_BIN_DIR);
        child = std::make_unique<BenchChildView>();
        CModule::m_pChildView = child.get();
        quotes = std::make_unique<CHisQuotes>();
        quotes->m_Drawn = Bars();
        quotes->m_nCount = kBars;
        quotes->m_Drawn.resize(kBars + 50);
        quotes->m_nSize = static_cast<short>(quotes->m_Drawn.size());
        quotes->m_nDrawFirst = 0;
        quotes->m_nDrawEnd = kBars;
        gauge = std::make_unique<CDaPanMaLiBiao>();
        gauge->Init();
        gauge->SetHistoryQuote(quotes.get());
    }
    std::unique_ptr<BenchChildView> child;
    std::unique_ptr<CHisQuotes> quotes;
    std::unique_ptr<CDaPanMaLiBiao> gauge;
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_GaugeReCaleData(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(w.gauge->ReCaleData());
    if (w.gauge->m_Scores.size() != kBars) state.SkipWithError("the gauge scored nothing");
}
BENCHMARK(BM_GaugeReCaleData)->Unit(benchmark::kMillisecond);

// The gauge's twenty lines written out by hand over the same bars, each a plain loop into an
// array as a chart keeps its lines (averages as running sums, the exponential and smoothed
// averages as recurrences, the nine-bar extremes over their window), then the same scoring:
// what a program that knew the formulas in advance would compute, as fast as it can.
struct Lines {
    std::vector<float> ma18, ma9, ma5, jxxs, qz1, jx1, jx2, qz2, dif, dea, macd, zeroup, macdjc, qz3, rsv, k,
        d, j, qz4, cwml;
    std::vector<float> close, ema12, ema26;  // working lines
    std::vector<int> scores, trends;
};

void Average(const std::vector<CHisDay>& bars, int n, std::vector<float>& out) {
    double sum = 0;
    for (int i = 0; i < kBars; ++i) {
        sum += bars[static_cast<size_t>(i)].m_fClose;
        if (i >= n) sum -= bars[static_cast<size_t>(i - n)].m_fClose;
        out[static_cast<size_t>(i)] = static_cast<float>(sum / std::min(i + 1, n));
    }
}

void Exponential(const float* in, int n, float* out) {
    const float a = 2.0f / static_cast<float>(n + 1);
    out[0] = in[0];
    for (int i = 1; i < kBars; ++i) out[i] = a * in[i] + (1 - a) * out[i - 1];
}

void Smoothed(const float* in, int n, int m, float* out) {
    const float a = static_cast<float>(m) / static_cast<float>(n);
    out[0] = in[0];
    for (int i = 1; i < kBars; ++i) out[i] = a * in[i] + (1 - a) * out[i - 1];
}

void WriteOut(const std::vector<CHisDay>& bars, Lines& l) {
    const auto n = static_cast<size_t>(kBars);
    for (std::vector<float>* v : {&l.ma18, &l.ma9, &l.ma5,  &l.jxxs,   &l.qz1,    &l.jx1,   &l.jx2,  &l.qz2,
                                  &l.dif,  &l.dea, &l.macd, &l.zeroup, &l.macdjc, &l.qz3,   &l.rsv,  &l.k,
                                  &l.d,    &l.j,   &l.qz4,  &l.cwml,   &l.close,  &l.ema12, &l.ema26})
        v->resize(n);
    Average(bars, 18, l.ma18);
    Average(bars, 9, l.ma9);
    Average(bars, 5, l.ma5);
    for (size_t i = 0; i < n; ++i) l.close[i] = bars[i].m_fClose;
    Exponential(l.close.data(), 12, l.ema12.data());
    Exponential(l.close.data(), 26, l.ema26.data());
    for (size_t i = 0; i < n; ++i) l.dif[i] = l.ema12[i] - l.ema26[i];
    Exponential(l.dif.data(), 9, l.dea.data());
    for (size_t i = 0; i < n; ++i) {
        float low = bars[i].m_fLow, high = bars[i].m_fHigh;
        for (size_t b = i >= 8 ? i - 8 : 0; b < i; ++b) {
            low = std::min(low, bars[b].m_fLow);
            high = std::max(high, bars[b].m_fHigh);
        }
        l.rsv[i] = high > low ? (bars[i].m_fClose - low) / (high - low) * 100 : 0;
    }
    Smoothed(l.rsv.data(), 3, 1, l.k.data());
    Smoothed(l.k.data(), 3, 1, l.d.data());
    for (size_t i = 0; i < n; ++i) {
        const float* m = l.ma18.data();
        l.jxxs[i] =
            i >= 4 && m[i] > m[i - 1] && m[i - 1] > m[i - 2] && m[i - 2] > m[i - 3] && m[i - 3] > m[i - 4];
        l.qz1[i] = l.jxxs[i] ? 30 : 10;
        l.jx1[i] = l.ma5[i] > l.ma9[i] ? 10 : 0;
        l.jx2[i] = l.ma5[i] > l.ma9[i] ? 5 : 0;
        l.qz2[i] = l.jxxs[i] ? l.jx1[i] : l.jx2[i];
        l.macd[i] = (l.dif[i] - l.dea[i]) * 2;
        l.zeroup[i] = l.dif[i] > 0;
        l.macdjc[i] = l.zeroup[i] ? 25 : 15;
        l.qz3[i] = l.dif[i] > l.dea[i] ? l.macdjc[i] : 5;
        l.j[i] = 3 * l.k[i] - 2 * l.d[i];
        l.qz4[i] = l.j[i] > l.k[i] && l.j[i] > l.d[i] ? 15 : 0;
        l.cwml[i] = l.qz1[i] + l.qz2[i] + l.qz3[i] + l.qz4[i];
    }
    quotepanels::MaLiScoreBars(l.cwml.data(), 0, kBars, l.scores, l.trends);
}

void BM_TwentyLinesByHand(benchmark::State& state) {
    World& w = TheWorld();
    Lines lines;
    for (auto _ : state) {
        WriteOut(w.quotes->m_Drawn, lines);
        benchmark::DoNotOptimize(lines.scores.data());
    }
    if (lines.scores.size() != static_cast<size_t>(kBars)) state.SkipWithError("no scores written out");
}
BENCHMARK(BM_TwentyLinesByHand)->Unit(benchmark::kMillisecond);

// The ratio, then the frame budget of the gauge itself.
class GaugeReporter : public benchsupport::RatioReporter {
public:
    GaugeReporter()
        : RatioReporter("BM_GaugeReCaleData", "BM_TwentyLinesByHand", 40.0,
                        "gauge scores / its twenty lines written out") {}
    void Finalize() override {
        RatioReporter::Finalize();
        const double s = Seconds("BM_GaugeReCaleData");
        if (s < 0) return;
        std::printf("gauge scores over %d bars = %.3f ms (budget %.1f ms): %s\n", kBars, s * 1e3,
                    kFrameSeconds * 1e3, s <= kFrameSeconds ? "within" : "OVER");
    }
};

}  // namespace

int main(int argc, char** argv) {
    GaugeReporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

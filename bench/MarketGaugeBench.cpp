// The market gauge's recomputation, run on every scroll or zoom of its period chart: the twenty
// formulas and the score vectors over 1,000 bars, beside an MA(C,5) of the same bars. After the
// runs the program prints the ratio gauge / MA(C,5) and whether the gauge stays within one
// 60 Hz frame (16 ms) on one core.

#include "bench/BenchChildView.h"
#include "src/quotepanels/DaPanMaLiBiao.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/periodchart/HisQuotes.h"

#include "platform/display/Headless.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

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
        ma.m_arExp.Add(new CExpression("MA5", "MA(C,5)"));
        ma.m_pBars = quotes->m_Drawn.data();
        ma.m_nBars = quotes->m_nSize;
        ma.m_nDataStart = 0;
        ma.m_nDataEnd = kBars;
        ma.AllocMem(quotes->m_nSize);
    }
    std::unique_ptr<BenchChildView> child;
    std::unique_ptr<CHisQuotes> quotes;
    std::unique_ptr<CDaPanMaLiBiao> gauge;
    CIndicator ma;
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

void BM_MovingAverage5(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(w.ma.Calc(0, kBars));
}
BENCHMARK(BM_MovingAverage5)->Unit(benchmark::kMillisecond);

// The ratio, then the frame budget of the gauge itself.
class GaugeReporter : public benchsupport::RatioReporter {
public:
    GaugeReporter()
        : RatioReporter("BM_GaugeReCaleData", "BM_MovingAverage5", 40.0, "gauge scores / MA(C,5)") {}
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

// The K-line chart at 1600 x 900: 1,000 day bars as candles with three moving averages, a volume
// pane and a MACD pane (the indicators' values computed first), painted by the controller's Draw
// (the panes' drawing passes, the date strip and the tags) into one memory context, beside a bare
// drawing of the same picture through the same drawing interface with the fewest calls (the calls
// of one recorded frame planned once by colour and pen: CallReplay.h), checked to give the chart's
// very pixels. And one cursor move: the cross-hair erased and drawn again in the three panes and
// the three title lines redrawn through memory contexts.

#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include "bench/BenchChildView.h"
#include "bench/CallReplay.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kBars = 1000;
constexpr LONG kShare = 600000;
constexpr float kNo = formulakit::kNoValue;

// Wraps a finished series as an indicator output, so no formula has to run. m_nFirst becomes the
// index of the first value above kNo, for example 4 for a 5-bar average, or stays kNoFirst if
// there is none. Sizes and indexes are stored as short, so a series must not exceed 32767 values.
CExpression* Output(short style, const std::vector<float>& values) {
    auto* e = new CExpression;
    e->m_nStyle = style;
    e->AllocMem(static_cast<short>(values.size()));
    short first = formulakit::kNoFirst;
    for (size_t i = 0; i < values.size(); ++i) {
        e->m_pValue[i] = values[i];
        if (values[i] > kNo && first == formulakit::kNoFirst) first = static_cast<short>(i);
    }
    e->m_nFirst = first;
    e->m_nEnd = static_cast<short>(values.size());
    e->m_bValid = 1;
    return e;
}

// The first n - 1 entries keep kNo, as no full window exists yet: with n = 5, out[4] is the mean
// of v[0] to v[4], and at i = 5 v[0] leaves the sum. The sum is a double to limit the rounding
// that builds up over the run.
std::vector<float> Average(const std::vector<float>& v, int n) {
    std::vector<float> out(v.size(), kNo);
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sum += v[i];
        if (i >= static_cast<size_t>(n)) sum -= v[i - n];
        if (i + 1 >= static_cast<size_t>(n)) out[i] = static_cast<float>(sum / n);
    }
    return out;
}

// Each value weighs 2 / (n + 1), for n = 12 that is 2 / 13. Seeding with v[0] makes out[0] equal
// v[0], so unlike Average the result has no leading gap. An empty series gives an empty result.
std::vector<float> Ema(const std::vector<float>& v, int n) {
    std::vector<float> out(v.size());
    float e = v.empty() ? 0 : v[0];
    for (size_t i = 0; i < v.size(); ++i) out[i] = e = (2 * v[i] + (n - 1) * e) / (n + 1);
    return out;
}

struct World {
    benchsupport::BenchChildView view;
    std::unique_ptr<CHisQuotes> chart = std::make_unique<CHisQuotes>();
    std::vector<CHisChartModule*> panes;
    CDC frame;
    CBitmap bitmap;

    World() {
        platform::display::InstallHeadless();
        for (int i = 0; i < 64; ++i)
            g_MyUiColor[i] = RGB((i * 37) & 0xFF, (200 - i * 3) & 0xFF, (i * 11) & 0xFF);
        // Overrides the entry the loop has just set to RGB(0, 200, 0).
        g_MyUiColor[0] = RGB(0, 0, 0);
        auto* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = kShare;
        stock->SetName("测试股票");
        stock->Init();
        g_MyInsetStock(stock);
        view.CreateFonts();
        // The metrics the child view measures when it is first sized.
        view.m_nCharWidth = view.m_nDigitWidth = 7;
        view.m_nCharHeight = view.m_nDigitHeight = 14;
        // A static pointer to a member of this World, so it is valid only as long as the World
        // lives.
        CModule::m_pChildView = &view;

        CHisQuotes& q = *chart;
        q.m_lStockID = kShare;
        q.m_rect = CRect(0, 0, kWidth, kHeight);
        // 50 slots more than there are bars: m_nSize below is 1050, while m_nCount and the drawn
        // range stop at 1000. m_KHit gets the same length, one entry per slot.
        q.m_Drawn.assign(kBars + 50, CHisDay{});
        std::vector<float> closes;
        std::vector<float> volumes;
        float price = 10;
        for (int i = 0; i < kBars; ++i) {
            CHisDay& b = q.m_Drawn[static_cast<size_t>(i)];
            // Simply counts up from 20200101, so the numbers rise without gaps but are not all
            // calendar dates.
            b.m_lDate = 20200101 + i;
            b.m_fOpen = price;
            b.m_fClose = price * (1.0f + 0.02f * std::sin(i * 0.37f) + 0.01f * std::cos(i * 1.7f));
            b.m_fHigh = std::max(b.m_fOpen, b.m_fClose) * (1.0f + 0.005f * static_cast<float>(1 + i % 3));
            b.m_fLow = std::min(b.m_fOpen, b.m_fClose) * (1.0f - 0.005f * static_cast<float>(1 + i % 4));
            b.m_fVolume = 1e5f * (2 + std::sin(i * 0.11f));
            price = b.m_fClose;
            closes.push_back(b.m_fClose);
            volumes.push_back(b.m_fVolume);
        }
        q.m_nSize = static_cast<short>(q.m_Drawn.size());
        q.m_KHit.assign(q.m_Drawn.size(), periodchart::CandleHit{});
        q.m_nCount = kBars;
        q.m_nDrawFirst = 0;
        q.m_nDrawEnd = kBars;
        q.m_nScreenBars = kBars;
        q.m_nCursorPos = -1;

        auto* ma = new CIndicator;
        ma->m_strName = "MA";
        ma->m_nPlace = 1;
        for (int n : {5, 10, 20}) {
            ma->m_arExp.Add(Output(1, Average(closes, n)));
            auto* p = new CParam;
            p->m_nDefault = static_cast<short>(n);
            ma->m_arParam.Add(p);
        }
        auto* vol = new CIndicator;
        vol->m_strName = "VOL";
        vol->m_arExp.Add(Output(2, volumes));
        vol->m_arExp.Add(Output(1, Average(volumes, 5)));
        vol->m_arExp.Add(Output(1, Average(volumes, 10)));
        auto* macd = new CIndicator;
        macd->m_strName = "MACD";
        const std::vector<float> fast = Ema(closes, 12);
        const std::vector<float> slow = Ema(closes, 26);
        std::vector<float> diff(closes.size());
        // Both averages start at closes[0], so diff, dea and bar are all 0 at the first bar.
        for (size_t i = 0; i < diff.size(); ++i) diff[i] = fast[i] - slow[i];
        const std::vector<float> dea = Ema(diff, 9);
        std::vector<float> bar(closes.size());
        for (size_t i = 0; i < bar.size(); ++i) bar[i] = 2 * (diff[i] - dea[i]);
        macd->m_arExp.Add(Output(1, diff));
        macd->m_arExp.Add(Output(1, dea));
        macd->m_arExp.Add(Output(3, bar));

        CIndicator* inds[] = {ma, vol, macd};
        // One entry per pane, in the order of inds; the three heights add up to 900, the same as
        // kHeight. They are set before q.Size runs.
        const int weights[] = {500, 200, 200};
        for (int k = 0; k < 3; ++k) {
            auto* pane = new CHisChartModule;
            pane->m_pHisQuotes = &q;
            pane->m_bMainChart = k == 0;
            pane->m_pInd = inds[k];
            pane->m_nHeight = weights[k];
            q.m_arrChart.Add(pane);
            panes.push_back(pane);
        }
        q.m_nLoadEnd = kBars;  // the date strip labels loaded bars
        q.Size(CRect(0, 0, kWidth, kHeight));
        // Comes after each pane has its indicator and the chart its bar range, and stays outside
        // the timed loops.
        for (CHisChartModule* pane : panes) pane->MakeMaxMin();
        frame.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        // A new memory context holds only a 1 x 1 monochrome bitmap, so painting needs this one
        // selected. It is not selected back, as the World is never destroyed.
        frame.SelectObject(&bitmap);
    }

    // The whole chart through the controller: panes, date strip, tags.
    void Paint(CDC* dc) { chart->Draw(dc, 1); }
};

// Built on the first call and shared by all benchmarks here, so a change one of them makes to the
// chart is seen by the next. It is deliberately left allocated, and no destructor runs at exit.
World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_PaneFrame(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.Paint(&w.frame);
}
BENCHMARK(BM_PaneFrame)->Unit(benchmark::kMillisecond);

// ---- the bare reference: one recorded frame drawn again with the fewest calls --------------------

void BM_BareFrame(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static makes the recording and the pixel check run only once, and outside the timed loop.
    static benchsupport::CallReplay* bare = [] {
        World& w = TheWorld();
        auto rec = std::make_shared<platform::DcRecorder>();
        w.frame.SetRecorder(rec);
        w.Paint(&w.frame);
        // Detached before the replay is built, so later paints into the shared context are not
        // recorded and do not pay for it.
        w.frame.SetRecorder(nullptr);
        auto* replay = new benchsupport::CallReplay(rec->Calls(), kWidth, kHeight, false);
        replay->Draw();
        // w.frame still holds the picture just painted, which is what the replay is compared with.
        // One differing pixel ends the program, since a ratio between two different pictures would
        // mean nothing.
        if (const size_t differ = replay->Differing(&w.frame)) {
            std::fprintf(stderr, "the reference's picture differs from the chart's in %zu pixels\n", differ);
            std::abort();
        }
        return replay;
    }();
    for (auto _ : state) bare->Draw();
    state.counters["calls"] = static_cast<double>(bare->Calls());
    state.counters["replayed"] = static_cast<double>(bare->Replayed());
    state.counters["texts"] = static_cast<double>(bare->Texts());
    state.counters["drawn"] = static_cast<double>(bare->FrameCalls());
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

// ---- cursor move ---------------------------------------------------------------------------------

void CursorMove(World& w, short to) {
    CHisQuotes& q = *w.chart;
    q.DrawCheckLine(&w.frame);
    q.m_nCursorPos = to;
    q.m_nCursorY = 100 + to % 300;
    q.DrawCheckLine(&w.frame);
    q.DrawCheck(&w.frame);
}

void BM_CursorMove(benchmark::State& state) {
    World& w = TheWorld();
    w.Paint(&w.frame);
    w.chart->m_nCursorPos = 10;
    short to = 11;
    for (auto _ : state) {
        CursorMove(w, to);
        // Runs through bars 1 to 990 and starts again: 989 gives 990, 990 gives 1. Each position
        // stays within the 1000 bars.
        to = static_cast<short>(to % 990 + 1);
    }
    // Back to the value set in World, so that later frames of the shared chart are painted without
    // a cursor.
    w.chart->m_nCursorPos = -1;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

// Adds a second verdict to the frame ratio. The names passed here and to Seconds must match the
// benchmark functions, or their times cannot be found.
class Reporter : public benchsupport::RatioReporter {
public:
    Reporter()
        : RatioReporter("BM_PaneFrame", "BM_BareFrame", 1.5,
                        "K-line frame through the panes' drawing / same picture in the fewest calls") {}
    void Finalize() override {
        RatioReporter::Finalize();
        const double move = Seconds("BM_CursorMove");
        const double frame = Seconds("BM_PaneFrame");
        // Without a usable time for both benchmarks, as when a filter leaves one out, no verdict
        // is printed.
        if (move < 0 || frame <= 0) return;
        // Both limits must hold: 0.4 ms beside a 5 ms frame is 8 % and within, but beside a 3 ms
        // frame it is 13.3 % and OVER.
        const bool within = move <= 1e-3 && move <= 0.1 * frame;
        std::printf("cursor move = %.3f ms, %.1f %% of a frame (budget 1 ms and 10 %%): %s\n", move * 1e3,
                    100 * move / frame, within ? "within" : "OVER");
    }
};

}  // namespace

int main(int argc, char** argv) {
    Reporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

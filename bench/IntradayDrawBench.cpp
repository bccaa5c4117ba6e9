// The intraday chart's full frame at 1600 x 900: one 240-minute day with price, average and two
// overlays, the volume pane and the fund-flow sub-chart (and again with the bid/ask sub-chart),
// painted through Redraw (window context, off-screen context, copy back), beside a bare drawing of
// the same picture through the same drawing interface with the fewest calls (the calls of one
// recorded Redraw planned once by colour and pen: CallReplay.h), checked to give the chart's very
// pixels, that is then copied out the same way. And one cursor move: the cross-hair erased and
// drawn in three panes, the read-out box and the sub-chart's read-out line.
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include "bench/CallReplay.h"
#include "bench/RatioReporter.h"
#include "platform/user/PaintRecording.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kMinutes = 240;
constexpr LONG kShare = 600000;
constexpr LONG kOverlays[] = {600001, 600002};

Minute DayMinute(int i, float close) {
    Minute m{};
    m.fPrice = close * (1.0f + 0.02f * std::sin(i / 23.0f) + 0.006f * std::cos(i / 5.0f));
    m.fVolume = 20000.0f * (i + 1) + 3000.0f * static_cast<float>(i % 7) * i;
    m.fAmount = m.fVolume * close;
    m.fValueA = 5e5f + 2e5f * std::sin(i / 17.0f);
    m.fValueB = 5e5f + 2e5f * std::cos(i / 13.0f);
    m.fValueC = 3e7f * std::sin(i / 30.0f) + 1e6f * i;
    m.fValueD = 2e7f * std::cos(i / 25.0f) + 8e5f * i;
    return m;
}

void AddStock(LONG id) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName("测试股票");
    stock->Init();
    stock->m_dwType = 0x2;
    stock->m_fValue[0] = 10.0f;
    g_MyInsetStock(stock);
}

class Host : public CWnd {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

struct World {
    Host host;
    std::unique_ptr<COLQuotes> chart;

    World() {
        platform::display::InstallHeadless();
        for (int i = 0; i < 64; ++i)
            g_MyUiColor[i] = RGB((i * 37) & 0xFF, (200 - i * 3) & 0xFF, (i * 11) & 0xFF);
        g_MyUiColor[0] = RGB(0, 0, 0);
        AddStock(kShare);
        for (LONG id : kOverlays) AddStock(id);
        host.CreateEx(0, nullptr, "intraday", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        platform::display::headless::PumpPending();
        chart = std::make_unique<COLQuotes>();
        chart->m_pOwner = &host;
        chart->m_bSettingsOwner = 1;
        chart->SetStockID(kShare);
        chart->set_DataType(4);
        chart->Size(CRect(0, 0, kWidth, kHeight));
        for (int i = 0; i < kMinutes; ++i) chart->m_Minutes[static_cast<size_t>(i)] = DayMinute(i, 10.0f);
        chart->m_nReceived = kMinutes;
        chart->m_fDay[1] = chart->m_Minutes[0].fPrice;
        chart->m_fDay[2] = 10.3f;
        chart->m_fDay[3] = 9.7f;
        for (int k = 0; k < 2; ++k) {
            chart->RefStocks_Add(kOverlays[k]);
            COLQuotesRefStocks* ref = chart->m_RefStocks.GetRefStocksByIndex(k);
            ref->m_bNewRequest = 0;
            ref->m_fDay[0] = 10.0f;
            ref->m_nReceived = kMinutes;
            for (int i = 0; i < kMinutes; ++i) ref->m_pMinutes[i] = DayMinute(i * (k + 2) / 2 + 30, 10.0f);
        }
        chart->Calc(0, kMinutes);
    }

    void Type(short type) {
        if (chart->GetDataType() == type) return;
        chart->set_DataType(type);
        chart->AnaCalc(0, kMinutes);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_RedrawFundFlow(benchmark::State& state) {
    World& w = TheWorld();
    w.Type(4);
    for (auto _ : state) w.chart->Redraw();
}
BENCHMARK(BM_RedrawFundFlow)->Unit(benchmark::kMillisecond);

void BM_RedrawBidAsk(benchmark::State& state) {
    World& w = TheWorld();
    w.Type(1);
    for (auto _ : state) w.chart->Redraw();
}
BENCHMARK(BM_RedrawBidAsk)->Unit(benchmark::kMillisecond);

// ---- the bare reference: one recorded frame drawn again with the fewest calls --------------------

// The calls of one Redraw (what the off-screen context drew, placed where the copy put them),
// replayed onto an image that is then copied out as the chart's paint copies its picture.
void BM_BareFrame(benchmark::State& state) {
    static benchsupport::CallReplay* bare = [] {
        World& w = TheWorld();
        w.Type(4);
        auto rec = std::make_shared<platform::DcRecorder>();
        platform::ui::RecordWindowDrawing(w.host.GetSafeHwnd(), rec);
        w.chart->Redraw();
        platform::ui::RecordWindowDrawing(w.host.GetSafeHwnd(), nullptr);
        auto* replay = new benchsupport::CallReplay(rec->Calls(), kWidth, kHeight, true);
        replay->Draw();
        CDC* window = w.host.GetDC();
        const size_t differ = replay->Differing(window);
        w.host.ReleaseDC(window);
        if (differ) {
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

// One cursor move as the mouse handling does it: the old cross-hair inverted away, the new one
// inverted in, the read-out box (on its own window context, composed off-screen) and the
// sub-chart's read-out line.
void CursorMove(COLQuotes& chart, CDC* dc, short to) {
    chart.DrawCheckLine(dc);
    chart.m_CheckPos = to;
    chart.m_nCursorY = chart.m_PChart.m_rect.top + 40 + to % 100;
    chart.DrawCheckLine(dc);
    chart.m_PChart.DrawCheck(nullptr, to, 0);
    if (COLQuotesPane* sub = chart.SubChart()) sub->DrawCheck(dc, to, 1);
}

void BM_CursorMove(benchmark::State& state) {
    World& w = TheWorld();
    w.Type(4);
    COLQuotes& chart = *w.chart;
    chart.m_bCursorShown = 1;
    chart.m_CheckPos = 10;
    CDC* dc = w.host.GetDC();
    // Once, recorded: the move repaints no pane.
    auto rec = std::make_shared<platform::DcRecorder>();
    dc->SetRecorder(rec);
    CursorMove(chart, dc, 11);
    dc->SetRecorder(nullptr);
    for (const auto& call : rec->CallsOf(platform::DrawKind::FillRect)) {
        const CRect r(call.rect);
        for (const CRect pane : {chart.m_PChart.m_rect, chart.m_VChart.m_rect, chart.SubChart()->m_rect})
            if (r == pane) {
                std::fprintf(stderr, "a cursor move repainted a pane\n");
                std::abort();
            }
    }
    short pos = 12;
    for (auto _ : state) {
        CursorMove(chart, dc, pos);
        pos = static_cast<short>(pos % 230 + 1);
    }
    w.host.ReleaseDC(dc);
    chart.m_bCursorShown = 0;
    chart.m_CheckPos = -1;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_RedrawFundFlow", "BM_BareFrame", 1.5,
                                         "intraday frame through Redraw / same picture in the fewest calls");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

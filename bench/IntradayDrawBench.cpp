// The intraday chart's full frame at 1600 x 900: one 240-minute day with price, average and two
// overlays, the volume pane and the fund-flow sub-chart (and again with the bid/ask sub-chart),
// painted through Redraw (window context, off-screen context, copy back), beside a bare
// Cairo/Pango drawing of the same lines, bars, grid lines and texts into an image that is then
// copied the same way. And one cursor move: the cross-hair erased and drawn in three panes, the
// read-out box and the sub-chart's read-out line.

#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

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

// Pango takes UTF-8 (the chart's own texts are GBK and converted at the edge).
const char* Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// ---- the bare reference --------------------------------------------------------------------------

struct Bare {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    std::vector<float> price, avg, over[2], vol, netA, netB, diff, change;
    PangoFontDescription* font = pango_font_description_from_string("Arial 9px");

    Bare() {
        for (int i = 0; i < kMinutes; ++i) {
            const Minute m = DayMinute(i, 10.0f);
            price.push_back(m.fPrice);
            avg.push_back(10.0f + 0.01f * std::sin(i / 40.0f));
            for (int k = 0; k < 2; ++k) over[k].push_back(DayMinute(i * (k + 2) / 2 + 30, 10.0f).fPrice);
            vol.push_back(20000.0f + 3000.0f * static_cast<float>(i % 7));
            netA.push_back(m.fValueA - m.fValueB);
            netB.push_back(m.fValueC - m.fValueD);
            diff.push_back(netA.back() - netB.back());
            change.push_back(i ? diff.back() - diff[static_cast<size_t>(i - 1)] : diff.back());
        }
    }
    ~Bare() {
        pango_font_description_free(font);
        cairo_surface_destroy(frame);
        cairo_surface_destroy(screen);
    }

    static void Colour(cairo_t* cr, int i) {
        cairo_set_source_rgb(cr, ((i * 37) & 0xFF) / 255.0, ((200 - i * 3) & 0xFF) / 255.0,
                             ((i * 11) & 0xFF) / 255.0);
    }
    static void HLine(cairo_t* cr, double x1, double x2, double y) {
        cairo_move_to(cr, x1, y + 0.5);
        cairo_line_to(cr, x2, y + 0.5);
    }
    static void VLine(cairo_t* cr, double x, double y1, double y2) {
        cairo_move_to(cr, x + 0.5, y1);
        cairo_line_to(cr, x + 0.5, y2);
    }
    void Text(cairo_t* cr, PangoLayout* layout, const char* text, int x, int y) {
        pango_layout_set_text(layout, text, -1);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    }
    void Series(cairo_t* cr, const std::vector<float>& v, double top, double h, double lo, double hi,
                int colour) {
        Colour(cr, colour);
        for (int i = 0; i < kMinutes; ++i) {
            const double x = 50 + i * 1500.0 / kMinutes,
                         y = top + (hi - v[static_cast<size_t>(i)]) / (hi - lo) * h;
            i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
        }
        cairo_stroke(cr);
    }

    void Draw() {
        cairo_t* cr = cairo_create(frame);
        cairo_set_line_width(cr, 1);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        Colour(cr, 0);
        cairo_paint(cr);
        // frame and grid: 3 panes of rows, 8 vertical lines each (4 of them dotted)
        Colour(cr, 6);
        const double panes[3][2] = {{20, 430}, {450, 660}, {660, 870}};
        for (const auto& p : panes) {
            cairo_rectangle(cr, 50.5, p[0] + 0.5, 1500, p[1] - p[0]);
            for (int r = 0; r < 14; ++r) HLine(cr, 51, 1549, p[0] + r * (p[1] - p[0]) / 14);
            for (int k = 0; k < 8; ++k) VLine(cr, 50 + k * 187.5, p[0], p[1]);
        }
        cairo_stroke(cr);
        const double dash[] = {1, 3};
        cairo_set_dash(cr, dash, 2, 0);
        for (const auto& p : panes)
            for (int k = 0; k < 8; ++k) VLine(cr, 144 + k * 187.5, p[0], p[1]);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        // price, average, overlays
        Series(cr, price, 20, 410, 9.7, 10.3, 23);
        Series(cr, avg, 20, 410, 9.7, 10.3, 24);
        Series(cr, over[0], 20, 410, 9.7, 10.3, 25);
        Series(cr, over[1], 20, 410, 9.7, 10.3, 26);
        // volume bars and sub-chart bars
        Colour(cr, 8);
        for (int i = 0; i < kMinutes; ++i)
            cairo_rectangle(cr, 50 + i * 6.25, 660 - vol[static_cast<size_t>(i)] / 50000.0 * 200, 1,
                            vol[static_cast<size_t>(i)] / 50000.0 * 200);
        cairo_fill(cr);
        for (int i = 0; i < kMinutes; ++i) {
            Colour(cr, change[static_cast<size_t>(i)] >= 0 ? 3 : 4);
            VLine(cr, 50 + i * 6.25, 765, 765 - change[static_cast<size_t>(i)] / 4e6 * 50);
            cairo_stroke(cr);
        }
        Series(cr, netB, 680, 180, -6e7, 6e7, 23);
        Series(cr, netA, 680, 180, -6e7, 6e7, 24);
        cairo_set_line_width(cr, 2);
        Series(cr, diff, 680, 180, -6e7, 6e7, 25);
        // texts: 2 x 14 price labels, 8 volume labels, 4 sub-chart labels, 5 times, title, read-out
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font);
        char text[64];
        Colour(cr, 3);
        for (int r = 0; r < 14; ++r) {
            std::snprintf(text, sizeof text, "%.2f", 10.3 - r * 0.6 / 14);
            Text(cr, layout, text, 4, 14 + r * 29);
            std::snprintf(text, sizeof text, "%.2f%%", 3.0 - r * 6.0 / 14);
            Text(cr, layout, text, 1554, 14 + r * 29);
        }
        for (int r = 0; r < 8; ++r) {
            std::snprintf(text, sizeof text, " %d ", 800 - r * 100);
            Text(cr, layout, text, 1554, 444 + r * 26);
        }
        for (int r = 0; r < 4; ++r) Text(cr, layout, Utf8(u8" 1.5万 "), 4, 680 + r * 45);
        for (int j = 0; j < 5; ++j) Text(cr, layout, "10:30", 30 + j * 375, 876);
        Text(cr, layout, Utf8(u8"测试股票  分时 成交量"), 50, 2);
        Text(cr, layout, Utf8(u8"资金流向  主力 = -45.4万  散户 = 33.6万  主力-散户 = 79.0万"), 52, 662);
        g_object_unref(layout);
        cairo_destroy(cr);
        // the copy back
        cairo_t* out = cairo_create(screen);
        cairo_set_source_surface(out, frame, 0, 0);
        cairo_paint(out);
        cairo_destroy(out);
        cairo_surface_flush(screen);
    }
};

void BM_BareCairoFrame(benchmark::State& state) {
    static Bare bare;
    for (auto _ : state) bare.Draw();
}
BENCHMARK(BM_BareCairoFrame)->Unit(benchmark::kMillisecond);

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
    benchsupport::RatioReporter reporter("BM_RedrawFundFlow", "BM_BareCairoFrame", 1.5,
                                         "intraday frame through Redraw / bare Cairo and Pango");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

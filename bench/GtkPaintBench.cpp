// A full repaint of a 1600 x 900 window on the GTK display (invalidate, WM_PAINT through the
// window layer, presented by GTK) beside a bare Cairo paint of the same picture into a plain
// GTK window, in the same run. The picture is a quote page: a dark background, 40 row bands and
// 12 columns of coloured numbers a row, drawn by the window with FillRect and DrawText; the bare
// side fills the same bands and draws the same texts from glyphs shaped once (GlyphPeer.h). Needs
// an X display: run it on the desktop or under `xvfb-run -a build/bench/bench_gtk_paint`. The CPU
// column (every thread of the process) is the cost, and the ratio compares it; the time column
// also holds the frame clock's pacing, which both sides wait for alike.

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"

#include "platform/display/GtkDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kBands = 40;
constexpr int kColumns = 12;

platform::display::GtkDisplay* g_gtk = nullptr;

// The picture: a dark background with coloured bands, as a quote table's rows fill a view, and the
// rows' texts.
RECT Band(int i) {
    int h = kHeight / kBands;
    return RECT{10, i * h + 1, kWidth - 10, i * h + h - 1};
}

COLORREF BandColour(int i) {
    return i % 2 ? RGB(0, 0, 0) : RGB(16, 16, 24);
}

RECT Cell(int row, int column) {
    const RECT band = Band(row);
    const int w = (kWidth - 20) / kColumns;
    return RECT{10 + column * w + 4, band.top, 10 + (column + 1) * w - 4, band.bottom};
}

void CellText(int row, int column, char* text, size_t size, COLORREF& colour) {
    std::snprintf(text, size, "%d.%02d", 10 + (row * 7 + column * 13) % 90, (row + column) % 100);
    colour = column % 3 == 0 ? RGB(255, 60, 60) : column % 3 == 1 ? RGB(60, 255, 60) : RGB(255, 255, 0);
}

HFONT CellFont() {
    static HFONT font = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    return font;
}

// The brushes a view keeps (made once, as the bare side makes no objects either).
struct Brushes {
    Brushes() {
        back = CreateSolidBrush(RGB(0, 0, 0));
        for (int i = 0; i < kBands; ++i) bands[i] = CreateSolidBrush(BandColour(i));
    }
    HBRUSH back;
    HBRUSH bands[kBands];
};

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    static Brushes brushes;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brushes.back);
        HGDIOBJ oldFont = SelectObject(dc, CellFont());
        SetBkMode(dc, TRANSPARENT);
        char text[32];
        for (int i = 0; i < kBands; ++i) {
            RECT r = Band(i);
            FillRect(dc, &r, brushes.bands[i]);
            for (int c = 0; c < kColumns; ++c) {
                COLORREF colour;
                CellText(i, c, text, sizeof text, colour);
                SetTextColor(dc, colour);
                RECT cell = Cell(i, c);
                DrawText(dc, text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
        SelectObject(dc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_PlatformFullRepaint(benchmark::State& state) {
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "GtkPaintBench";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "GtkPaintBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
    platform::ui::PumpUntil([&] { return g_gtk->PresentCount() > 0; }, 5000);
    for (auto _ : state) {
        int presents = g_gtk->PresentCount();
        InvalidateRect(hwnd, nullptr, FALSE);
        platform::ui::PumpUntil([&] { return g_gtk->PresentCount() > presents; }, 5000);
    }
    DestroyWindow(hwnd);
    platform::ui::PumpUntil([] { return false; }, 50);
}
BENCHMARK(BM_PlatformFullRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

struct Bare {
    std::unique_ptr<benchsupport::GlyphPeer> peer;
    int draws = 0;
};

gboolean BareDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bare->peer->Screen(), 0, 0);
    cairo_paint(cr);
    ++bare->draws;
    return TRUE;
}

// The same page: the bands filled and the texts drawn by a plain Cairo loop.
std::unique_ptr<benchsupport::GlyphPeer> MakePeer() {
    auto peer = std::make_unique<benchsupport::GlyphPeer>(kWidth, kHeight, RGB(0, 0, 0));
    CFont font;
    font.Attach(CellFont());
    char text[32];
    for (int i = 0; i < kBands; ++i) {
        peer->AddFill(Band(i), BandColour(i));
        for (int c = 0; c < kColumns; ++c) {
            COLORREF colour;
            CellText(i, c, text, sizeof text, colour);
            peer->Add(&font, text, Cell(i, c), DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
        }
    }
    font.Detach();
    return peer;
}

void BM_BareCairoPaint(benchmark::State& state) {
    Bare bare;
    bare.peer = MakePeer();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_window_resize(GTK_WINDOW(window), kWidth, kHeight);
    g_signal_connect(window, "draw", G_CALLBACK(BareDraw), &bare);
    gtk_widget_show(window);
    while (bare.draws == 0) g_main_context_iteration(nullptr, TRUE);
    for (auto _ : state) {
        int draws = bare.draws;
        bare.peer->Draw();
        gtk_widget_queue_draw(window);
        while (bare.draws == draws) g_main_context_iteration(nullptr, TRUE);
    }
    gtk_widget_destroy(window);
}
BENCHMARK(BM_BareCairoPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "bench_gtk_paint needs an X display: run it under xvfb-run -a\n");
        return 0;
    }
    g_gtk = platform::display::InstallGtk(platform::display::GtkDisplay::Open());
    if (!g_gtk) {
        std::fprintf(stderr, "cannot open the GTK display %s\n", display);
        return 1;
    }
    benchsupport::RatioReporter reporter("BM_PlatformFullRepaint/process_time",
                                         "BM_BareCairoPaint/process_time", 1.5,
                                         "GTK page repaint / bare Cairo of the same page");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

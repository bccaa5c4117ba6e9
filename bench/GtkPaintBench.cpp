// A full repaint of a 1600 x 900 window on the GTK display (invalidate, WM_PAINT through the
// window layer, presented by GTK) beside a bare Cairo paint of the same picture into a plain
// GTK window, in the same run. Needs an X display: run it on the desktop or under
// `xvfb-run -a build/bench/bench_gtk_paint`. The CPU column is the cost; the time column
// also holds the frame clock's pacing, which both share.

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
constexpr int kBands = 60;

platform::display::GtkDisplay* g_gtk = nullptr;

// The picture: a dark background with coloured bands, as a quote table's rows fill a view.
RECT Band(int i) {
    int h = kHeight / kBands;
    return RECT{10, i * h + 1, kWidth - 10, i * h + h - 1};
}

COLORREF BandColour(int i) {
    return RGB((i * 37) & 0xFF, (i * 91) & 0xFF, 160);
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
        for (int i = 0; i < kBands; ++i) {
            RECT r = Band(i);
            FillRect(dc, &r, brushes.bands[i]);
        }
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
BENCHMARK(BM_PlatformFullRepaint)->Unit(benchmark::kMillisecond);

struct Bare {
    cairo_surface_t* surface = nullptr;
    int draws = 0;
};

gboolean BareDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bare->surface, 0, 0);
    cairo_paint(cr);
    ++bare->draws;
    return TRUE;
}

void BM_BareCairoPaint(benchmark::State& state) {
    Bare bare;
    bare.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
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
        cairo_t* cr = cairo_create(bare.surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (int i = 0; i < kBands; ++i) {
            RECT r = Band(i);
            COLORREF c = BandColour(i);
            cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_mark_dirty(bare.surface);
        gtk_widget_queue_draw(window);
        while (bare.draws == draws) g_main_context_iteration(nullptr, TRUE);
    }
    gtk_widget_destroy(window);
    cairo_surface_destroy(bare.surface);
}
BENCHMARK(BM_BareCairoPaint)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

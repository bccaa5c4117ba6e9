// A 1600 x 900 owner-drawn grid of 40 rows on the headless display: scrolling it by one row
// (ScrollWindowEx, then the paint of the uncovered row) beside what a scroll cannot avoid: the
// rows' pixels moved up one row in a surface of the same size (a plain memmove per line, what
// any scroll of a window's back buffer pays) and the paint of one row. The grid draws only the
// rows that meet the paint's clip, as the quote table does. A full repaint of the window is
// measured too. After the runs the program prints the ratio scroll / (move + one row)
// (budget: 1.5) and, for information, scroll / full repaint.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kRows = 40;
constexpr int kRowHeight = kHeight / kRows;  // 22 (the last 20 pixels are the footer)
constexpr int kColumns = 12;

class GridWnd : public CWnd {
public:
    int first = 0;  // the record shown in row 0

    GridWnd() { m_font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"); }

    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CFont* old = dc->SelectObject(&m_font);
        dc->SetBkMode(TRANSPARENT);
        const int colWidth = kWidth / kColumns;
        char text[32];
        for (int r = 0; r < kRows; ++r) {
            CRect row(0, r * kRowHeight, kWidth, (r + 1) * kRowHeight);
            if (!dc->RectVisible(&row)) continue;
            int record = first + r;
            dc->FillSolidRect(&row, record % 2 ? RGB(0, 0, 0) : RGB(16, 16, 24));
            for (int c = 0; c < kColumns; ++c) {
                std::snprintf(text, sizeof text, "%d.%02d", 10 + (record * 7 + c * 13) % 90,
                              (record + c) % 100);
                dc->SetTextColor(c % 3 == 0   ? RGB(255, 60, 60)
                                 : c % 3 == 1 ? RGB(60, 255, 60)
                                              : RGB(255, 255, 0));
                CRect cell(c * colWidth + 4, row.top, (c + 1) * colWidth - 4, row.bottom);
                dc->DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            }
            dc->FillSolidRect(0, row.bottom - 1, kWidth, 1, RGB(60, 0, 0));
        }
        dc->SelectObject(old);
        EndPaint(&ps);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CFont m_font;
};

GridWnd& Grid() {
    static GridWnd* grid = [] {
        platform::display::InstallHeadless();
        auto* g = new GridWnd;
        g->CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        platform::display::headless::PumpPending();
        return g;
    }();
    return *grid;
}

void BM_FullRepaint(benchmark::State& state) {
    GridWnd& g = Grid();
    HWND h = g.GetSafeHwnd();
    for (auto _ : state) {
        ++g.first;
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
    GridWnd& g = Grid();
    HWND h = g.GetSafeHwnd();
    RECT rows{0, 0, kWidth, kRows * kRowHeight};
    for (auto _ : state) {
        ++g.first;
        ScrollWindowEx(h, 0, -kRowHeight, &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
        UpdateWindow(h);
    }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

// What a scroll must do at least: the rows' pixels moved up by a row in a surface of the window's
// size, and one row painted.
void BM_MoveRowsAndPaintOneRow(benchmark::State& state) {
    GridWnd& g = Grid();
    HWND h = g.GetSafeHwnd();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    unsigned char* bits = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const RECT lastRow{0, (kRows - 1) * kRowHeight, kWidth, kRows * kRowHeight};
    for (auto _ : state) {
        ++g.first;
        for (int y = 0; y < (kRows - 1) * kRowHeight; ++y)
            std::memmove(bits + static_cast<size_t>(y) * stride,
                         bits + static_cast<size_t>(y + kRowHeight) * stride,
                         static_cast<size_t>(kWidth) * 4);
        benchmark::ClobberMemory();
        InvalidateRect(h, &lastRow, FALSE);
        UpdateWindow(h);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_MoveRowsAndPaintOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_ScrollOneRow", "BM_MoveRowsAndPaintOneRow", 1.5,
                                         "scroll one row / (move the rows + paint one row)");
    reporter.AddRatio("BM_ScrollOneRow", "BM_FullRepaint", 1.0, "scroll one row / full repaint");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

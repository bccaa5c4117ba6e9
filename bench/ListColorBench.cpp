// A CListCtrlColor page of 40 rows x 10 columns on the headless display, repainted whole, with
// 1,000 colour records (cell back and text colours, column back and text colours, including
// repeats that the first record shadows and records for rows off the page), beside the same
// page without records. After the runs the program prints the ratio with / without
// (budget: 1.5).

#include "src/widgets/ListCtrlColor.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRows = 40;
constexpr int kCols = 10;
constexpr int kRecords = 1000;

void Fill(CListCtrlColor& list) {
    for (int c = 0; c < kCols; ++c) list.InsertColumn(c, "列", LVCFMT_RIGHT, 70);
    char text[32];
    for (int r = 0; r < kRows; ++r) {
        std::snprintf(text, sizeof text, "60%04d", r);
        list.InsertItem(r, text);
        for (int c = 1; c < kCols; ++c) {
            std::snprintf(text, sizeof text, "%d.%02d", r * 3 + c, (r * 7 + c) % 100);
            list.SetItemText(r, c, text);
        }
    }
    list.SetRowHeigt(18);
}

void AddRecords(CListCtrlColor& list) {
    int added = 0;
    for (int c = 0; c < kCols && added < kRecords; ++c, added += 2) {
        list.SetColColor(c, RGB(20 * c, 0, 0));
        list.SetColTextColor(c, RGB(0, 20 * c, 0));
    }
    // Cells of the page and beyond it (rows up to 80), with some repeats.
    for (int i = 0; added < kRecords; ++i) {
        const int row = (i * 7) % (2 * kRows), col = i % kCols;
        if (i % 2 == 0)
            list.SetItemColor(col, row, RGB(0, 0, i % 256));
        else
            list.SetItemTextColor(col, row, RGB(i % 256, 255, 0));
        ++added;
    }
}

struct Windows {
    CWnd host;
    CListCtrlColor plain;
    CListCtrlColor coloured;
};

Windows& Made() {
    static Windows* w = [] {
        platform::display::InstallHeadless();
        auto* made = new Windows;
        made->host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1420, 800, nullptr, nullptr);
        made->plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 710, 800), &made->host, 1);
        made->coloured.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(710, 0, 1420, 800), &made->host, 2);
        Fill(made->plain);
        Fill(made->coloured);
        AddRecords(made->coloured);
        platform::display::headless::PumpPending();
        return made;
    }();
    return *w;
}

void Repaint(benchmark::State& state, HWND h) {
    benchsupport::RepaintEachIteration(state, h);
}

void BM_ListPage1000Records(benchmark::State& state) {
    Repaint(state, Made().coloured.m_hWnd);
}
BENCHMARK(BM_ListPage1000Records)->Unit(benchmark::kMicrosecond);

void BM_ListPageNoRecords(benchmark::State& state) {
    Repaint(state, Made().plain.m_hWnd);
}
BENCHMARK(BM_ListPageNoRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_ListPage1000Records", "BM_ListPageNoRecords", 1.5,
                                         "40x10 page with 1,000 colour records / without");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

// A CListCtrlColor page of 40 rows x 10 columns on the headless display, repainted whole, with
// 1,000 colour records (cell back and text colours, column back and text colours, including
// repeats that the first record shadows and records for rows off the page), beside the same
// page without records; and lists with the same kind of records filling a 1920 x 1080 and a
// 2560 x 1440 page, each beside its cached-glyph peer (GlyphPeer.h: the texts of one repaint
// drawn by a plain Cairo loop from glyphs shaped once). After the runs the program prints the
// ratios with / without and page / peer (budget: 1.5).

#include "src/widgets/ListCtrlColor.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"
#include "platform/user/PaintRecording.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 40;
constexpr int kCols = 10;
constexpr int kRecords = 1000;

void Fill(CListCtrlColor& list, int rows = kRows, int cols = kCols) {
    for (int c = 0; c < cols; ++c) list.InsertColumn(c, "列", LVCFMT_RIGHT, 70);
    char text[32];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(text, sizeof text, "60%04d", r);
        list.InsertItem(r, text);
        for (int c = 1; c < cols; ++c) {
            std::snprintf(text, sizeof text, "%d.%02d", r * 3 + c, (r * 7 + c) % 100);
            list.SetItemText(r, c, text);
        }
    }
    list.SetRowHeigt(18);
}

void AddRecords(CListCtrlColor& list, int rows = kRows, int cols = kCols) {
    int added = 0;
    for (int c = 0; c < cols && added < kRecords; ++c, added += 2) {
        list.SetColColor(c, RGB(20 * c, 0, 0));
        list.SetColTextColor(c, RGB(0, 20 * c, 0));
    }
    // Cells of the page and beyond it (rows up to twice the page), with some repeats.
    for (int i = 0; added < kRecords; ++i) {
        const int row = (i * 7) % (2 * rows), col = i % cols;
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

// A coloured list filling a whole page of a screen, with its peer.
struct SizedList {
    CWnd host;
    CListCtrlColor list;
    std::unique_ptr<benchsupport::GlyphPeer> peer;
    int cells = 0;

    SizedList(int width, int height) {
        Made();
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, width, height), &host, 1);
        const int rows = height / 18, cols = width / 70;
        cells = rows * cols;
        Fill(list, rows, cols);
        AddRecords(list, rows, cols);
        platform::display::headless::PumpPending();
        peer = std::make_unique<benchsupport::GlyphPeer>(width, height, RGB(255, 255, 255));
        peer->AddRecorded(platform::ui::RecordRepaint(list.m_hWnd)->Calls());
    }
};

SizedList& Page(int height) {
    static SizedList* p1080 = nullptr;
    static SizedList* p1440 = nullptr;
    if (height == 1440) return *(p1440 ? p1440 : (p1440 = new SizedList(2560, 1440)));
    return *(p1080 ? p1080 : (p1080 = new SizedList(1920, 1080)));
}

void BM_Page(benchmark::State& state) {
    SizedList& p = Page(static_cast<int>(state.range(0)));
    Repaint(state, p.list.m_hWnd);
    state.counters["cells"] = p.cells;
}
BENCHMARK(BM_Page)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_Peer(benchmark::State& state) {
    SizedList& p = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) p.peer->Draw();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
BENCHMARK(BM_Peer)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_ListPage1000Records", "BM_ListPageNoRecords", 1.5,
                                         "40x10 page with 1,000 colour records / without");
    reporter.AddRatio("BM_Page/1080", "BM_Peer/1080", 1.5,
                      "1080p coloured list page / its cached-glyph peer");
    reporter.AddRatio("BM_Page/1440", "BM_Peer/1440", 1.5,
                      "1440p coloured list page / its cached-glyph peer");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

// The data grid window on the headless display, repainted whole on a 1920 x 1080 page (45 rows of
// 20 columns) and on a 2560 x 1440 page (as many rows and columns as fit): each cell asked of the
// parent through the cell notification, then filled and drawn. Beside each, its cached-glyph peer
// (GlyphPeer.h: the texts one repaint drew, in the same places, fonts, colours and clips, drawn
// by a plain Cairo loop from glyphs shaped once) and, on the 1080p page, a window whose paint is a
// fill and DrawText of the same 900 texts. After the runs the program prints the ratios grid
// repaint / peer and grid repaint / plain texts (budget: 1.5).

#include "outside/tablectl/DataGrid.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Paint.h"

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumnWidth = 95;

struct Cell {
    std::string text;
    COLORREF colour;
};

// rows x columns texts: a code, a name and signed numbers per row.
std::vector<Cell> MakeCells(int rows, int columns) {
    static const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车",
                                         "中国国贸", "首创股份", "上海电力"};
    std::vector<Cell> out;
    char text[32];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            COLORREF colour = RGB(255, 255, 80);
            if (c == 0) {
                std::snprintf(text, sizeof text, "%06d", 600000 + r);
            } else if (c == 1) {
                std::snprintf(text, sizeof text, "%s", kNames[r % 6]);
            } else {
                const double v = ((r * 37 + c * 11) % 2001 - 1000) / 100.0;
                std::snprintf(text, sizeof text, "%+.2f", v);
                colour = v > 0 ? RGB(255, 60, 60) : v < 0 ? RGB(0, 230, 0) : RGB(220, 220, 220);
            }
            out.push_back(Cell{text, colour});
        }
    }
    return out;
}

CFont& CellFont() {
    static CFont* font = [] {
        auto* f = new CFont;
        f->CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        return f;
    }();
    return *font;
}

// The grid's parent: answers every cell from the table.
class Parent : public CWnd {
public:
    const std::vector<Cell>* cells = nullptr;
    int rows = 0, columns = 0;
    int cellRequests = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
            if (r->hdr.code == kGridCellText && r->C >= 0 && r->C < rows && r->A >= 0 && r->A < columns) {
                ++cellRequests;
                const Cell& cell = (*cells)[static_cast<size_t>(r->C * columns + r->A)];
                std::memcpy(r->text, cell.text.c_str(), cell.text.size() + 1);
                r->crText = cell.colour;
            }
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The reference: the same fill and the same texts where the grid puts them.
class PlainTexts : public CWnd {
public:
    const std::vector<Cell>* cells = nullptr;
    int rows = 0, columns = 0;
    int rowHeight = 20;
    int headHeight = 20;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CMemDC mem(&dc, client);
        mem.FillSolidRect(&client, RGB(0, 0, 0));
        mem.SetBkMode(TRANSPARENT);
        CFont* old = mem.SelectObject(&CellFont());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const Cell& cell = (*cells)[static_cast<size_t>(r * columns + c)];
                CRect rc(c * kColumnWidth + 3, headHeight + r * rowHeight, (c + 1) * kColumnWidth - 3,
                         headHeight + (r + 1) * rowHeight);
                mem.SetTextColor(cell.colour);
                mem.DrawText(cell.text.c_str(), static_cast<int>(cell.text.size()), &rc,
                             (c == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
        mem.SelectObject(old);
    }
};

struct Page {
    Parent parent;
    CDataGrid grid;
    PlainTexts plain;
    std::vector<Cell> cells;
    std::unique_ptr<benchsupport::GlyphPeer> peer;
    int rows = 0, columns = 0;

    // rows 0: as many as fit.
    Page(int width, int height, int fixedRows) {
        platform::display::InstallHeadless();
        columns = width / kColumnWidth;
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        grid.Create(CRect(0, 0, width, height), &parent, 1);
        grid.m_GridModule.SetTextFontCell(&CellFont());
        grid.m_GridModule.SetTextFontHead(&CellFont());
        for (int c = 0; c < columns; ++c) {
            char title[16];
            std::snprintf(title, sizeof title, "col%d", c);
            grid.InsertColumn(c, title, c == 0 ? 1 : 2, kColumnWidth);
        }
        grid.SetStyle(0x40011111);
        rows = fixedRows ? fixedRows : (height - grid.HeaderHeight()) / grid.RowHeight();
        cells = MakeCells(rows, columns);
        parent.cells = &cells;
        parent.rows = rows;
        parent.columns = columns;
        grid.SetItemCount(rows);
        plain.cells = &cells;
        plain.rows = rows;
        plain.columns = columns;
        plain.rowHeight = grid.RowHeight();
        plain.headHeight = grid.HeaderHeight();
        plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        platform::display::headless::PumpPending();
        // The measured repaint must ask for every cell.
        parent.cellRequests = 0;
        grid.Invalidate(FALSE);
        grid.UpdateWindow();
        if (parent.cellRequests != rows * columns) {
            std::fprintf(stderr, "the grid asked for %d cells, not %d\n", parent.cellRequests,
                         rows * columns);
            std::abort();
        }
        // The peer: the texts of one repaint, as recorded.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        grid.Paint(&dc);
        dc.SelectObject(old);
        peer = std::make_unique<benchsupport::GlyphPeer>(width, height, RGB(0, 0, 0));
        peer->AddRecorded(recorder->Calls());
        if (peer->Texts() < static_cast<size_t>(rows * columns)) {
            std::fprintf(stderr, "the grid drew %zu texts for %d cells\n", peer->Texts(), rows * columns);
            std::abort();
        }
    }
};

Page& ThePage(int height) {
    static Page* p1080 = nullptr;
    static Page* p1440 = nullptr;
    if (height == 1440) return *(p1440 ? p1440 : (p1440 = new Page(2560, 1440, 0)));
    return *(p1080 ? p1080 : (p1080 = new Page(1920, 1080, 45)));
}

void BM_GridRepaint(benchmark::State& state) {
    Page& p = ThePage(static_cast<int>(state.range(0)));
    benchsupport::RepaintEachIteration(state, p.grid.GetSafeHwnd());
    state.counters["cells"] = p.rows * p.columns;
}
BENCHMARK(BM_GridRepaint)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_Peer(benchmark::State& state) {
    Page& p = ThePage(static_cast<int>(state.range(0)));
    for (auto _ : state) p.peer->Draw();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
BENCHMARK(BM_Peer)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_Plain900Texts(benchmark::State& state) {
    benchsupport::RepaintEachIteration(state, ThePage(1080).plain.GetSafeHwnd());
}
BENCHMARK(BM_Plain900Texts)->Unit(benchmark::kMillisecond);

class Reporter : public benchsupport::RatioReporter {
public:
    Reporter()
        : RatioReporter("BM_GridRepaint/1080", "BM_Plain900Texts", 1.5,
                        "grid repaint of 900 cells / fill + 900 DrawText") {}
    void Finalize() override {
        RatioReporter::Finalize();
        for (const char* size : {"1080", "1440"}) {
            const double grid = Seconds(std::string("BM_GridRepaint/") + size);
            const double peer = Seconds(std::string("BM_Peer/") + size);
            if (grid < 0 || peer <= 0) continue;
            std::printf("%sp grid repaint / its cached-glyph peer = %.3f (budget 1.50): %s\n", size,
                        grid / peer, grid / peer <= 1.5 ? "within" : "OVER");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Reporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

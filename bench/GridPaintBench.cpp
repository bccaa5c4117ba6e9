// A 1920 x 1080 grid window on the headless display holding 45 rows of 20 columns, repainted
// whole: each of the 900 cells asked of the parent through the cell notification, then filled
// and drawn; beside a window of the same size whose paint is a fill and DrawText of the same 900
// texts in the same places, colours and font. After the runs the program prints the ratio grid
// repaint / plain texts (budget: 1.5).

#include "outside/tablectl/DataGrid.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRows = 45;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 95;

struct Cell {
    std::string text;
    COLORREF colour;
};

// The 900 texts: a code, a name and 18 signed numbers per row.
const std::vector<Cell>& Cells() {
    static const std::vector<Cell> cells = [] {
        static const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车",
                                             "中国国贸", "首创股份", "上海电力"};
        std::vector<Cell> out;
        char text[32];
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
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
    }();
    return cells;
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
    int cellRequests = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
            if (r->hdr.code == kGridCellText && r->C >= 0 && r->C < kRows && r->A >= 0 && r->A < kColumns) {
                ++cellRequests;
                const Cell& cell = Cells()[r->C * kColumns + r->A];
                std::memcpy(r->text, cell.text.c_str(), cell.text.size() + 1);
                r->crText = cell.colour;
            }
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The reference: the same fill and the same 900 texts where the grid puts them.
class PlainTexts : public CWnd {
public:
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
        const std::vector<Cell>& cells = Cells();
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const Cell& cell = cells[r * kColumns + c];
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

struct World {
    Parent parent;
    CDataGrid grid;
    PlainTexts plain;

    World() {
        platform::display::InstallHeadless();
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        grid.Create(CRect(0, 0, kWidth, kHeight), &parent, 1);
        grid.m_GridModule.SetTextFontCell(&CellFont());
        grid.m_GridModule.SetTextFontHead(&CellFont());
        for (int c = 0; c < kColumns; ++c) {
            char title[16];
            std::snprintf(title, sizeof title, "col%d", c);
            grid.InsertColumn(c, title, c == 0 ? 1 : 2, kColumnWidth);
        }
        grid.SetStyle(0x40011111);
        grid.SetItemCount(kRows);
        plain.rowHeight = grid.RowHeight();
        plain.headHeight = grid.HeaderHeight();
        plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        platform::display::headless::PumpPending();
        // The measured repaint must ask for every one of the 900 cells.
        parent.cellRequests = 0;
        grid.Invalidate(FALSE);
        grid.UpdateWindow();
        if (parent.cellRequests != kRows * kColumns) {
            std::fprintf(stderr, "the grid asked for %d cells, not %d\n", parent.cellRequests,
                         kRows * kColumns);
            std::abort();
        }
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_GridRepaint900Cells(benchmark::State& state) {
    World& w = TheWorld();
    HWND h = w.grid.GetSafeHwnd();
    benchsupport::RepaintEachIteration(state, h);
}
BENCHMARK(BM_GridRepaint900Cells)->Unit(benchmark::kMillisecond);

void BM_Plain900Texts(benchmark::State& state) {
    World& w = TheWorld();
    HWND h = w.plain.GetSafeHwnd();
    benchsupport::RepaintEachIteration(state, h);
}
BENCHMARK(BM_Plain900Texts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_GridRepaint900Cells", "BM_Plain900Texts", 1.5,
                                         "grid repaint of 900 cells / fill + 900 DrawText");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

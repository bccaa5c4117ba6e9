// The hot-sector report's grid repainted whole with 40 rows of its 10 columns, each cell's text
// and colours asked of the report through the cell notification; beside a window of the same
// size whose paint is a fill and DrawText of the same 400 texts in the same places, colours and
// font. After the runs the program prints the ratio report repaint / plain texts (budget: 1.5).

#include "bench/BenchChildView.h"
#include "src/quoteviews/GroupStat.h"
#include "src/quoteviews/GroupStatView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 1000;
constexpr int kRows = 40;

// Forty blocks of three stocks each, rising and falling by turns.
class Blocks : public blocksets::GroupStatSource {
public:
    Blocks() {
        for (int b = 0; b < kRows; ++b) {
            for (int i = 0; i < 3; ++i) {
                auto* stock = new CStock;
                const LONG id = 600000 + b * 3 + i;
                stock->m_cMarket = 0;
                stock->m_lCode = id;
                stock->SetName("测试股票");
                stock->m_fValue[0] = 10;
                stock->m_fValue[2] = 10 + static_cast<float>((b * 7 + i * 3) % 21 - 10) / 10;
                stock->m_fValue[5] = 12345.0f * (i + 1);
                stock->m_fValue[6] = 1.2e8f * (b + 1);
                stock->m_fValue[70] = 18;
                stock->m_fValue[71] = 2.5f;
                stock->m_fValue[90] = 1e8f;
                g_MyInsetStock(stock);
            }
        }
    }
    void Classes(CStringArray& out) override { out.Add("行业"); }
    void Groups(const CString&, CStringArray& out) override {
        for (int b = 0; b < kRows; ++b) {
            char name[16];
            std::snprintf(name, sizeof name, "板块%02d", b);
            out.Add(name);
        }
    }
    void Members(const CString&, const CString& name, CPtrArray& out) override {
        const int b = std::atoi(name.GetString() + 4);
        for (int i = 0; i < 3; ++i) out.Add(g_MyGetStock(600000 + b * 3 + i));
    }
};

struct Text {
    CRect rc;
    std::string text;
    COLORREF colour;
    UINT format;
};

// The reference: the same fill and texts where the grid puts them.
class PlainTexts : public CWnd {
public:
    std::vector<Text> texts;
    CFont* font = nullptr;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CMemDC mem(&dc, client);
        mem.FillSolidRect(&client, g_MyUiColor[0]);
        mem.SetBkMode(TRANSPARENT);
        CFont* old = mem.SelectObject(font);
        for (const Text& t : texts) {
            CRect rc = t.rc;
            mem.SetTextColor(t.colour);
            mem.DrawText(t.text.c_str(), static_cast<int>(t.text.size()), &rc, t.format);
        }
        mem.SelectObject(old);
    }
};

struct World {
    CWnd host;
    Blocks blocks;
    CGroupStatView view;
    PlainTexts plain;
    CFont font;

    World() {
        platform::display::InstallHeadless();
        benchsupport::LoadShippedColours(MK_BIN_DIR);
        font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        view.Module()->m_pSource = &blocks;
        view.Create(CRect(0, 0, kWidth, kHeight), &host, 9);
        CGroupStatModule& m = *view.Module();
        m.m_Grid.m_GridModule.SetTextFontCell(&font);
        m.m_Grid.m_GridModule.SetTextFontHead(&font);
        m.m_TabWnd.SetCurSel(0);
        m.Rebuild();
        m.Refilter(true);
        platform::display::headless::PumpPending();
        if (m.m_Grid.m_nVisibleRows < kRows) {
            std::fprintf(stderr, "the grid shows %d rows, not %d\n", m.m_Grid.m_nVisibleRows, kRows);
            std::abort();
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < quoteviews::kGroupStatColumns; ++c) {
                const auto cell = quoteviews::GroupStatCellOf(m.m_arrShown[r], r, c, false);
                const CRect column = m.m_Grid.ColumnRect(c);
                const CRect row = m.m_Grid.RowRect(r);
                plain.texts.push_back(Text{
                    CRect(column.left + 3, row.top, column.right - 3, row.bottom), cell.text.GetString(),
                    cell.crText, (c == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX});
            }
        }
        plain.font = &font;
        CRect grid;
        m.m_Grid.GetClientRect(&grid);
        plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, grid.Width(), grid.Height(), nullptr,
                       nullptr);
        platform::display::headless::PumpPending();
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_ReportRepaint400Cells(benchmark::State& state) {
    benchsupport::RepaintEachIteration(state, TheWorld().view.Module()->m_Grid.GetSafeHwnd());
}
BENCHMARK(BM_ReportRepaint400Cells)->Unit(benchmark::kMillisecond);

void BM_Plain400Texts(benchmark::State& state) {
    benchsupport::RepaintEachIteration(state, TheWorld().plain.GetSafeHwnd());
}
BENCHMARK(BM_Plain400Texts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_ReportRepaint400Cells", "BM_Plain400Texts", 1.5,
                                         "hot-sector report repaint of 400 cells / fill + 400 DrawText");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

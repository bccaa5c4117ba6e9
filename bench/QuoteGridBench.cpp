// The quote grid over the whole market (about 6,000 securities) on a 1920 x 1080 page of 50 rows:
//   - a full repaint: CGridModule::Draw of the page into a CMemDC, on the 1080p page and on a
//     2560 x 1440 page, each beside its cached-glyph peer (GlyphPeer.h: the page's texts drawn by a
//     plain Cairo loop from glyphs shaped once), and beside a fill and DrawText of the same cell
//     texts in the same places and colours (recorded from the grid once); a sweep painting every
//     row page by page beside the fill and DrawText of every page;
//   - a page of a 3840 x 2160 window drawn twice: the second repaint must find every text in the
//     text cache;
//   - a title click on 代码 and on 总股本 (both ordered by the client): the click (re-ordering the
//     group), the page fill, the request body and the first page's drawing, beside std::sort of
//     the same number of (value, id) pairs.
// After the runs the program prints the ratios against their budgets (page 1.5x its peer and 1.5x
// its texts, re-ordering 10x std::sort) and whether a page and a click stay within one 60 Hz frame.

#include "bench/GridBenchSetUp.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/pricegrid/QuoteTableModule.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/MemDC.h"

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"
#include "tools/quotesim/Market.h"
#include "platform/gdi/Font.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFrameSeconds = 0.016;

// One text as the grid drew it.
struct Text {
    std::string gbk;
    CRect rect;
    COLORREF colour;
    UINT flags;
};

struct World {
    const quotesim::Market market{quotesim::Market::Full{}};
    benchsupport::GridBenchSetUp setUp{market, MK_BIN_DIR};
    CWnd window;
    CQuoteTableModule grid;
    std::vector<std::vector<Text>> pages;  // the texts of every page, page by page
    int members = 0;

    World() {
        for (const quotesim::SimStock& s : market.Stocks()) {
            FinanceData_t finance{};
            finance.m_lStockID = static_cast<LONG>(s.id);
            finance.m_fData[0] = static_cast<float>((s.code * 7919u) % 100000u) * 1000.0f;  // 总股本
            g_MymapFinanceData.SetAt(finance.m_lStockID, finance);
        }

        window.CreateEx(0, nullptr, "quote table", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                        nullptr);
        grid.m_pOwner = &window;
        grid.SetType(0);
        grid.m_Group.m_strClassName = CGroup::kSystemClass;
        grid.m_Group.m_strGroupName = "全部";
        grid.m_Group.m_dwType = 0xFFFFFFFF;
        grid.m_Group.m_nSortID = -2;
        grid.m_Group.m_cSortDir = 1;
        grid.m_Group.init();
        members = static_cast<int>(grid.m_Group.m_arrStock.GetSize());
        grid.m_bTitleSort = 1;
        grid.Size(CRect(0, 0, kWidth, kHeight));
        int visible = 0;
        for (int k = 0; k < grid.GetFieldCount(); ++k) visible += grid.GetField(k)->m_bVisible;
        std::printf("market: %d securities in the group, %d rows a page, %d visible columns\n", members,
                    grid.m_nRowsPerPage, visible);
        if (members < 5000 || grid.m_nRowsPerPage != 50) std::abort();

        // The texts of every page, as the grid draws them.
        for (int first = 0; first < members; first += grid.m_nRowsPerPage) {
            ShowPage(first);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
            CBitmap* old = dc.SelectObject(&bitmap);
            auto recorder = std::make_shared<platform::DcRecorder>();
            dc.SetRecorder(recorder);
            grid.Draw(&dc, 1);
            dc.SelectObject(old);
            std::vector<Text> texts;
            for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
                texts.push_back(
                    Text{platform::Utf8ToGbk(call.text), CRect(call.rect), call.textColor, call.flags});
            pages.push_back(std::move(texts));
        }
        ShowPage(0);
    }

    void ShowPage(int first) {
        grid.m_nFirstRow = static_cast<short>(first);
        grid.Load();
    }

    CFont* Font() { return &setUp.child.m_fontSys1; }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// The grid over the same group on a page of another size, with its peer.
struct SizedPage {
    CWnd window;
    CQuoteTableModule grid;
    int width, height;
    std::unique_ptr<benchsupport::GlyphPeer> peer;

    SizedPage(int w, int h) : width(w), height(h) {
        World& world = TheWorld();
        window.CreateEx(0, nullptr, "quote table", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr);
        grid.m_pOwner = &window;
        grid.SetType(0);
        grid.m_Group.m_strClassName = world.grid.m_Group.m_strClassName;
        grid.m_Group.m_strGroupName = world.grid.m_Group.m_strGroupName;
        grid.m_Group.m_dwType = world.grid.m_Group.m_dwType;
        grid.m_Group.m_nSortID = -2;
        grid.m_Group.m_cSortDir = 1;
        grid.m_Group.init();
        grid.m_bTitleSort = 1;
        grid.Size(CRect(0, 0, w, h));
        grid.m_nFirstRow = 0;
        grid.Load();
        // The page's texts as the grid draws them, for the peer.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        CBitmap* old = dc.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        grid.Draw(&dc, 1);
        dc.SelectObject(old);
        peer = std::make_unique<benchsupport::GlyphPeer>(w, h, g_MyUiColor[0]);
        peer->AddRecorded(recorder->Calls());
    }

    // As the quote table view paints: the module into an off-screen context over the window.
    void Paint() {
        CClientDC dc(&window);
        CMemDC mem(&dc, CRect(0, 0, width, height));
        grid.Draw(&mem, 1);
    }
};

SizedPage& Page(int height) {
    static SizedPage* p1080 = nullptr;
    static SizedPage* p1440 = nullptr;
    static SizedPage* p2160 = nullptr;
    if (height == 1080) return *(p1080 ? p1080 : (p1080 = new SizedPage(1920, 1080)));
    if (height == 1440) return *(p1440 ? p1440 : (p1440 = new SizedPage(2560, 1440)));
    return *(p2160 ? p2160 : (p2160 = new SizedPage(3840, 2160)));
}

void BM_Page(benchmark::State& state) {
    SizedPage& page = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) page.Paint();
    state.counters["texts"] = static_cast<double>(page.peer->Texts());
}
BENCHMARK(BM_Page)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_PeerPage(benchmark::State& state) {
    SizedPage& page = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) page.peer->Draw();
    state.counters["texts"] = static_cast<double>(page.peer->Texts());
}
BENCHMARK(BM_PeerPage)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

// The page of the largest window, painted twice: what the second paint had to make anew.
struct LargestPageRepaint {
    size_t texts = 0;
    uint64_t made = 0;
    size_t entries = 0;
    size_t capacity = 0;
};
LargestPageRepaint RepaintLargestPage() {
    SizedPage& page = Page(2160);
    page.Paint();
    const platform::gdi::TextCacheCounters before = platform::gdi::TextCacheCountersOfThread();
    page.Paint();
    const platform::gdi::TextCacheCounters after = platform::gdi::TextCacheCountersOfThread();
    return LargestPageRepaint{page.peer->Texts(), after.made - before.made, after.entries, after.capacity};
}

// The grid's page into an off-screen context over the window.
void PaintGrid(World& w) {
    CClientDC dc(&w.window);
    const CRect rc(0, 0, kWidth, kHeight);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, g_MyUiColor[0]);
    w.grid.Draw(&mem, 1);
}

// The reference: the same texts filled and drawn one by one.
void PaintTexts(World& w, const std::vector<Text>& texts) {
    CClientDC dc(&w.window);
    const CRect rc(0, 0, kWidth, kHeight);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, g_MyUiColor[0]);
    CFont* old = mem.SelectObject(w.Font());
    mem.SetBkMode(TRANSPARENT);
    for (const Text& t : texts) {
        CRect cell = t.rect;
        mem.FillSolidRect(&cell, g_MyUiColor[0]);
        mem.SetTextColor(t.colour);
        mem.DrawText(t.gbk.c_str(), static_cast<int>(t.gbk.size()), &cell, t.flags);
    }
    mem.SelectObject(old);
}

void BM_GridPage(benchmark::State& state) {
    World& w = TheWorld();
    w.ShowPage(0);
    for (auto _ : state) PaintGrid(w);
}
BENCHMARK(BM_GridPage)->Unit(benchmark::kMillisecond);

void BM_TextPage(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) PaintTexts(w, w.pages.front());
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond);

void BM_GridSweep(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        for (int first = 0; first < w.members; first += w.grid.m_nRowsPerPage) {
            w.ShowPage(first);
            PaintGrid(w);
        }
    }
    w.ShowPage(0);
}
BENCHMARK(BM_GridSweep)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::FixedIterations(3));

void BM_TextSweep(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        for (const std::vector<Text>& page : w.pages) PaintTexts(w, page);
}
BENCHMARK(BM_TextSweep)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::FixedIterations(3));

// A click on the title of the column holding the field; each click flips the direction, so
// every iteration re-orders the whole group.
CPoint TitleOf(World& w, short id) {
    for (int k = 0; k < w.grid.GetFieldCount(); ++k) {
        const CGridField* f = w.grid.GetField(k);
        if (f->m_nFieldID == id && f->m_bVisible) return CPoint((f->m_nLeft + f->m_nRight) / 2, 5);
    }
    std::fprintf(stderr, "no visible column %d\n", id);
    std::abort();
}

// The field 总股本 is not among the default columns: it takes the last visible column's place.
void UseSharesColumn(World& w) {
    for (int k = w.grid.GetFieldCount() - 1; k >= 0; --k) {
        if (!w.grid.GetField(k)->m_bVisible) continue;
        w.grid.GetField(k)->m_nFieldID = 90;
        return;
    }
}

void ClickToPaintedPage(benchmark::State& state, short id, bool reorderOnly) {
    World& w = TheWorld();
    UseSharesColumn(w);
    const CPoint title = TitleOf(w, id);
    char body[65536];
    size_t bytes = 0;
    for (auto _ : state) {
        w.grid.LButtonDown(title);
        if (reorderOnly) continue;
        w.grid.Load();
        bytes += static_cast<size_t>(std::max(0, w.grid.BuildRequest().Write(body, sizeof body)));
        PaintGrid(w);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["members"] = static_cast<double>(w.grid.m_Group.m_arrStock.GetSize());
}

void BM_ClickCode(benchmark::State& state) {
    ClickToPaintedPage(state, -2, false);
}
BENCHMARK(BM_ClickCode)->Unit(benchmark::kMillisecond);

void BM_ClickShares(benchmark::State& state) {
    ClickToPaintedPage(state, 90, false);
}
BENCHMARK(BM_ClickShares)->Unit(benchmark::kMillisecond);

void BM_ReorderCode(benchmark::State& state) {
    ClickToPaintedPage(state, -2, true);
}
BENCHMARK(BM_ReorderCode)->Unit(benchmark::kMillisecond);

void BM_ReorderShares(benchmark::State& state) {
    ClickToPaintedPage(state, 90, true);
}
BENCHMARK(BM_ReorderShares)->Unit(benchmark::kMillisecond);

void BM_StdSortPairs(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<std::pair<float, LONG>> source;
    for (INT_PTR i = 0; i < w.grid.m_Group.m_arrStock.GetSize(); ++i) {
        const CStock* stock = w.grid.m_Group.m_arrStock.GetAt(i);
        source.emplace_back(stock->GetFinanceValue(90), stock->GetID());
    }
    bool descending = false;
    for (auto _ : state) {
        std::vector<std::pair<float, LONG>> pairs = source;
        if (descending)
            std::sort(pairs.begin(), pairs.end(), std::greater<>());
        else
            std::sort(pairs.begin(), pairs.end());
        descending = !descending;
        benchmark::DoNotOptimize(pairs.data());
    }
}
BENCHMARK(BM_StdSortPairs)->Unit(benchmark::kMillisecond);

class Reporter : public benchsupport::RatioReporter {
public:
    Reporter()
        : RatioReporter("BM_GridPage", "BM_TextPage", 1.5, "grid page / fill + DrawText of its texts") {}
    void Finalize() override {
        RatioReporter::Finalize();
        Ratio("BM_Page/1080", "BM_PeerPage/1080", 1.5, "1080p grid page / its cached-glyph peer");
        Ratio("BM_Page/1440", "BM_PeerPage/1440", 1.5, "1440p grid page / its cached-glyph peer");
        const LargestPageRepaint largest = RepaintLargestPage();
        std::printf(
            "2160p page repaint: %zu texts, cache %zu of %zu entries; made anew = %llu (budget 0): %s\n",
            largest.texts, largest.entries, largest.capacity, static_cast<unsigned long long>(largest.made),
            largest.made == 0 ? "within" : "OVER");
        Ratio("BM_GridSweep/iterations:3", "BM_TextSweep/iterations:3", 1.5,
              "grid sweep / fill + DrawText of every page");
        Ratio("BM_ReorderCode", "BM_StdSortPairs", 10, "re-ordering by code / std::sort");
        Ratio("BM_ReorderShares", "BM_StdSortPairs", 10, "re-ordering by total shares / std::sort");
        for (const char* name : {"BM_GridPage", "BM_ClickCode", "BM_ClickShares"}) {
            const double s = Seconds(name);
            if (s >= 0)
                std::printf("%s = %.2f ms (budget 16 ms): %s\n", name, s * 1000,
                            s <= kFrameSeconds ? "within" : "OVER");
        }
    }

private:
    void Ratio(const char* measured, const char* reference, double budget, const char* label) const {
        const double m = Seconds(measured);
        const double r = Seconds(reference);
        if (m < 0 || r <= 0) return;
        std::printf("%s = %.3f (budget %.2f): %s\n", label, m / r, budget,
                    m / r <= budget ? "within" : "OVER");
    }
};

}  // namespace

int main(int argc, char** argv) {
    Reporter reporter;
    const int result = benchsupport::RunWithRatio(argc, argv, reporter);
    if (const std::string folder = benchsupport::PictureFolder(); !folder.empty()) {
        SizedPage& page = Page(1080);
        page.Paint();
        page.peer->Draw();
        if (!platform::display::headless::SaveWindowPng(page.window.m_hWnd,
                                                        folder + "/quote_grid_page.png") ||
            !page.peer->WritePng(folder + "/quote_grid_peer.png"))
            std::fprintf(stderr, "the pictures could not be written to %s\n", folder.c_str());
    }
    return result;
}

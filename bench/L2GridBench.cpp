// The level-2 trade grid's hot path: a repaint of a page of 50 trades, each of its 250 cells
// asked of the module through the grid's cell notification, beside a window whose paint is a
// fill and DrawText of the same texts in the same places, colours and font, and beside its
// cached-glyph peer (GlyphPeer.h: the same texts drawn by a plain Cairo loop from glyphs shaped
// once). The grid shows at most 50 trades on any screen, so this page is its 1080p and its 1440p
// page alike. After the runs the program prints the ratios grid repaint / plain texts and grid
// repaint / peer (budget: 1.5; the repaint itself within 8 ms on one core).

#include "bench/BenchChildView.h"
#include "src/quoteviews/SBarViewL2.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kStock = 600036;
constexpr int kRows = 50;
constexpr int kTotal = 3000;
constexpr int kWidth = 260;

using benchsupport::BenchChildView;

// A 2007 reply body: the newest kRows of kTotal trades, prices in hundredths.
std::string TradesReply() {
    std::string s;
    auto be = [&s](uint64_t v, int width) { benchsupport::AppendBigEndian(s, v, width); };
    be(kStock, 4);
    be(0, 1);
    be(kTotal, 2);
    be(kTotal - kRows, 2);
    be(kRows, 2);
    for (int i = kTotal - kRows; i < kTotal; ++i) {
        be(benchsupport::TradeTime(i), 4);
        be(static_cast<uint16_t>(1000 + (i * 7) % 9 - 4), 2);
        be(std::bit_cast<uint32_t>(static_cast<float>(i % 11 == 0 ? 80000 : 100 * (1 + i % 17))), 4);
        be(static_cast<uint8_t>(i % 3 - 1), 1);
        be(static_cast<uint16_t>(i % 5), 2);
    }
    return s;
}

struct Text {
    std::string gbk;
    CRect rect;
    COLORREF colour;
    UINT flags;
};

CFont& GridFont() {
    static CFont* font = [] {
        auto* f = new CFont;
        f->CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        return f;
    }();
    return *font;
}

// The reference: the same fill and the same texts where the grid puts them.
class PlainTexts : public CWnd {
public:
    std::vector<Text> texts;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CMemDC mem(&dc, client);
        mem.FillSolidRect(&client, RGB(0, 0, 0));
        mem.SetBkMode(TRANSPARENT);
        CFont* old = mem.SelectObject(&GridFont());
        for (const Text& t : texts) {
            mem.SetTextColor(t.colour);
            CRect rc = t.rect;
            mem.DrawText(t.gbk.c_str(), static_cast<int>(t.gbk.size()), &rc, t.flags);
        }
        mem.SelectObject(old);
    }
};

struct World {
    BenchChildView* child;
    CWnd host;
    CSBarViewL2 view;
    PlainTexts plain;
    std::unique_ptr<benchsupport::GlyphPeer> peer;
    int height = 0;

    World() {
        platform::display::InstallHeadless();
        benchsupport::LoadShippedColours(MK_BIN_DIR);
        child = new BenchChildView;  // publishes itself to the modules
        child->CreateFonts();
        auto* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = kStock;
        stock->SetName("招商银行");
        stock->Init();
        stock->m_dwType = STOCK_SH_A;
        stock->m_fValue[0] = 10.0f;
        g_MyInsetStock(stock);
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 400, nullptr, nullptr);
        view.Create(CRect(0, 0, kWidth, 400), &host, 9);
        CDataGrid& grid = view.Module()->m_Grid;
        height = grid.HeaderHeight() + kRows * grid.RowHeight() + 2;
        host.MoveWindow(0, 0, kWidth, height);
        view.MoveWindow(0, 0, kWidth, height);
        view.SetStockID(kStock);
        const std::string reply = TradesReply();
        CSBarViewL2Moudle& m = *view.Module();
        if (!m.ReadReply(reply.data(), reply.size(), 1) || m.m_nPage != kRows ||
            grid.m_nVisibleRows < kRows || grid.GetItemCount() != kRows) {
            std::fprintf(stderr, "the page is not %d rows (page %d, %d visible, %d held)\n", kRows, m.m_nPage,
                         grid.m_nVisibleRows, grid.GetItemCount());
            std::abort();
        }
        platform::display::headless::PumpPending();
        // The reference texts: what one repaint of the grid draws.
        CDC target;
        CBitmap bitmap;
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kWidth, height, 1, 32, nullptr);
        target.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        target.SetRecorder(recorder);
        grid.Paint(&target);
        target.SetRecorder(nullptr);
        peer = std::make_unique<benchsupport::GlyphPeer>(kWidth, height, RGB(0, 0, 0));
        peer->AddRecorded(recorder->Calls());
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
            plain.texts.push_back(Text{platform::Utf8ToGbk(call.text), CRect(call.rect), call.textColor,
                                       call.flags | DT_NOPREFIX});
        if (plain.texts.size() < static_cast<size_t>(kRows * 5)) {
            std::fprintf(stderr, "the grid drew %zu texts\n", plain.texts.size());
            std::abort();
        }
        plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, height, nullptr, nullptr);
        platform::display::headless::PumpPending();
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_L2GridRepaint(benchmark::State& state) {
    World& w = TheWorld();
    benchsupport::RepaintEachIteration(state, w.view.Module()->m_Grid.GetSafeHwnd());
}
BENCHMARK(BM_L2GridRepaint)->Unit(benchmark::kMillisecond);

void BM_Peer(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.peer->Draw();
    state.counters["texts"] = static_cast<double>(w.peer->Texts());
}
BENCHMARK(BM_Peer)->Unit(benchmark::kMillisecond);

void BM_PlainTexts(benchmark::State& state) {
    World& w = TheWorld();
    benchsupport::RepaintEachIteration(state, w.plain.GetSafeHwnd());
}
BENCHMARK(BM_PlainTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_L2GridRepaint", "BM_PlainTexts", 1.5,
                                         "level-2 grid repaint of 50 trades / fill + DrawText of its texts");
    reporter.AddRatio("BM_L2GridRepaint", "BM_Peer", 1.5, "level-2 grid repaint / its cached-glyph peer");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

// The daily-bar list's hot path: a full page (40 rows x 10 columns of a 1,000-bar history)
// drawn into a CMemDC, beside a fill and DrawText of the same texts in the same places and
// colours; and the list filling a 1920 x 1080 and a 2560 x 1440 page, each beside its
// cached-glyph peer (GlyphPeer.h: the page's texts drawn by a plain Cairo loop from glyphs shaped
// once). After the runs the program prints the ratios page / plain texts and page / peer
// (budget: 1.5; the page itself within 8 ms on one core).

#include "bench/BenchChildView.h"
#include "src/quotepanels/DayModule.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"

#include "bench/GlyphPeer.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two fixtures, both built on first use and never freed, feed the timed loops. World registers the
// stock, loads one encoded reply and draws its page once through a recorder, so that the plain
// loop can replay the same texts, places and colours. Page loads the same reply into modules of
// two larger sizes, each measured beside its peer. The fixtures are fetched before the timed loops
// start, and main pairs the results by benchmark name.
constexpr LONG kStock = 600036;
constexpr int kBars = 1000;

using benchsupport::BenchChildView;

// A 2008 reply body with every bar.
std::string BarsReply() {
    std::string s;
    auto be = [&s](uint64_t v, int width) { benchsupport::AppendBigEndian(s, v, width); };
    // The header takes 4 + 2 + 1 + 2 + 2 + 2 = 13 bytes and each bar 4 + 4 * 2 + 4 + 4 = 20, so
    // the reply is 13 + 1000 * 20 = 20013 bytes. Field order and widths must agree with what
    // ReadReply expects.
    be(kStock, 4);
    be(1, 2);
    be(0, 1);
    be(kBars, 2);
    be(0, 2);
    be(kBars, 2);
    for (int i = 0; i < kBars; ++i) {
        // The day number rises strictly from bar to bar: bar 27 adds 28 to the base, bar 28 adds
        // 100 + 0 + 1 = 101.
        be(static_cast<uint32_t>(20200101 + (i / 28) * 100 + i % 28 + 1), 4);
        // The close stays within 970 to 1029, for example bar 10 gives 1000 + 70 % 60 - 30 = 980.
        // With the offsets below, every price lies between 945 and 1049 and fits its two bytes.
        const int close = 1000 + (i * 7) % 60 - 30;
        for (int p : {close - 10, close + 20, close - 25, close}) be(static_cast<uint16_t>(p), 2);
        // The float's bit pattern is sent; a plain cast to an integer would send a different
        // value.
        be(std::bit_cast<uint32_t>(static_cast<float>(1e6 * (1 + i % 13))), 4);
        be(std::bit_cast<uint32_t>(static_cast<float>(5e4 * (1 + i % 9))), 4);
    }
    return s;
}

struct Text {
    std::string gbk;
    CRect rect;
    COLORREF colour;
};

struct World {
    BenchChildView* child;
    // Built before the constructor body runs, and kept because the larger pages read it again.
    std::string reply = BarsReply();
    CDayModule module;
    CDC target;
    CBitmap bitmap;
    CRect area;
    std::vector<Text> texts;

    World() {
        platform::display::InstallHeadless();
        benchsupport::LoadShippedColours(MK_BIN_DIR);
        child = new BenchChildView;  // publishes itself to the modules
        child->CreateFonts();
        child->m_nCharWidth = 8;
        child->m_nCharHeight = 16;
        child->m_nBigCharHeight = 16;
        auto* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = kStock;
        stock->SetName("招商银行");
        stock->Init();
        stock->m_dwType = STOCK_SH_A;
        stock->m_fValue[0] = 10.0f;
        g_MyInsetStock(stock);
        // The height is 24 + 17 * 41 = 721 pixels; the check below requires that this yields
        // exactly 40 rows with the character sizes set above.
        area = CRect(0, 0, 1100, 24 + 17 * 41);
        module.SetStockID(kStock);
        module.Size(area);
        const bool read = module.ReadReply(reply.data(), reply.size(), 0);
        // A page of another size would make the ratio meaningless, so setup stops here. The shown
        // bars run from m_nFirst up to but not including m_nLast.
        if (!read || module.m_nRowsPerPage != 40 || module.m_nLast - module.m_nFirst != 40) {
            std::fprintf(stderr, "the page is not 40 rows (%d rows, %d .. %d)\n", module.m_nRowsPerPage,
                         module.m_nFirst, module.m_nLast);
            std::abort();
        }
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(area.Width(), area.Height(), 1, 32, nullptr);
        target.SelectObject(&bitmap);
        // The recorder is attached for a single draw and detached before anything is timed, so
        // recording costs the benchmarks nothing. The local shared pointer keeps the recorded
        // calls readable after the detach.
        auto recorder = std::make_shared<platform::DcRecorder>();
        target.SetRecorder(recorder);
        module.Draw(&target, 1);
        target.SetRecorder(nullptr);
        // The recorded texts are UTF-8; they are converted to GBK once here, so the plain loop
        // does not pay for the conversion.
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
            texts.push_back(Text{platform::Utf8ToGbk(call.text), CRect(call.rect), call.textColor});
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

using SizedPage = benchsupport::ModulePage<CDayModule>;

// Each size is created on its first request and then reused. Any height other than 1440 selects
// the 1920 x 1080 page.
SizedPage& Page(int height) {
    static SizedPage* p1080 = nullptr;
    static SizedPage* p1440 = nullptr;
    const auto load = [](auto& module, const CRect& area) {
        // Fetching the world first makes sure that the display, fonts, stock and reply exist
        // before this module loads its data.
        World& w = TheWorld();
        module.SetStockID(kStock);
        module.Size(area);
        if (!module.ReadReply(w.reply.data(), w.reply.size(), 0)) std::abort();
    };
    if (height == 1440) return *(p1440 ? p1440 : (p1440 = new SizedPage(2560, 1440, load)));
    return *(p1080 ? p1080 : (p1080 = new SizedPage(1920, 1080, load)));
}

void BM_Page(benchmark::State& state) {
    SizedPage& p = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) p.Paint();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
// The argument becomes part of the benchmark's name, as in BM_Page/1080, which main must spell the
// same way.
BENCHMARK(BM_Page)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_Peer(benchmark::State& state) {
    SizedPage& p = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) p.peer->Draw();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
BENCHMARK(BM_Peer)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_DayListPage(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // The memory context is created and destroyed in every iteration, here and in the plain
        // loop, so both sides of the ratio carry its cost.
        CMemDC mem(&w.target, w.area);
        w.module.Draw(&mem, 1);
    }
}
BENCHMARK(BM_DayListPage)->Unit(benchmark::kMillisecond);

void BM_PlainTexts(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CMemDC mem(&w.target, w.area);
        mem.FillSolidRect(&w.area, RGB(0, 0, 0));
        mem.SetBkMode(TRANSPARENT);
        CFont* old = mem.SelectObject(&w.child->m_fontSys2);
        for (const Text& t : w.texts) {
            mem.SetTextColor(t.colour);
            // DrawText takes a modifiable rectangle, so it gets a copy and the recorded one stays
            // the same for every iteration.
            CRect rc = t.rect;
            mem.DrawText(t.gbk.c_str(), static_cast<int>(t.gbk.size()), &rc,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // The context must let go of the shared font before it is destroyed at the end of the
        // iteration.
        mem.SelectObject(old);
    }
}
BENCHMARK(BM_PlainTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_DayListPage", "BM_PlainTexts", 1.5,
                                         "daily-list page / fill + DrawText of its texts");
    reporter.AddRatio("BM_Page/1080", "BM_Peer/1080", 1.5, "1080p daily-list page / its cached-glyph peer");
    reporter.AddRatio("BM_Page/1440", "BM_Peer/1440", 1.5, "1440p daily-list page / its cached-glyph peer");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

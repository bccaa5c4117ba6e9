// The tick list's hot paths: a full page (4 blocks x 40 rows of a 1,000-trade day) drawn into a
// CMemDC, beside a fill and DrawText of the same texts in the same places, colours and fonts;
// the list filling a 1920 x 1080 and a 2560 x 1440 page, each beside its cached-glyph peer
// (GlyphPeer.h: the page's texts drawn by a plain Cairo loop from glyphs shaped once); and the
// merge of a 1,000-trade reply into an empty list. After the runs the program prints the ratios
// page / plain texts and page / peer (budget: 1.5; the page itself within 8 ms on one core).

#include "bench/BenchChildView.h"
#include "src/quotepanels/BargainModule.h"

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

constexpr LONG kStock = 600036;
constexpr int kWidth = 1000;
constexpr int kTrades = 1000;

using benchsupport::BenchChildView;

// A 2007 reply body with every trade of the day.
std::string DayReply() {
    std::string s;
    auto be = [&s](uint64_t v, int width) { benchsupport::AppendBigEndian(s, v, width); };
    be(kStock, 4);
    be(0, 1);
    be(kTrades, 2);
    be(0, 2);
    be(kTrades, 2);
    for (int i = 0; i < kTrades; ++i) {
        be(benchsupport::TradeTime(i), 4);
        be(static_cast<uint16_t>(1000 + (i * 7) % 9 - 4), 2);  // hundredths
        be(std::bit_cast<uint32_t>(static_cast<float>(i % 13 == 0 ? 80000 : 100 * (1 + i % 17))), 4);
        be(static_cast<uint8_t>(i % 3 - 1), 1);
        be(static_cast<uint16_t>(i % 5), 2);
    }
    return s;
}

struct Text {
    std::string gbk;
    CRect rect;
    COLORREF colour;
    UINT format;
    CFont* font;
};

struct World {
    BenchChildView* child;
    CBargainModule module;
    CDC target;
    CBitmap bitmap;
    CRect area;
    std::string reply = DayReply();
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
        area = CRect(0, 0, kWidth, 24 + 17 * 41);
        module.Size(area);
        module.SetStockID(kStock);
        // The newest page ends on the newest trade (three blocks and a part); one page back is full.
        const bool read = module.ReadTickReply(reply.data(), reply.size(), 0);
        module.KeyDown(VK_PRIOR);
        if (module.m_nRowsPerColumn != 40 || !read || module.m_nEndShown - module.m_nFirstShown != 160) {
            std::fprintf(stderr, "the page is not 4 x 40 rows (%d rows, %d .. %d, total %d)\n",
                         module.m_nRowsPerColumn, module.m_nFirstShown, module.m_nEndShown, module.m_nTotal);
            std::abort();
        }
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(area.Width(), area.Height(), 1, 32, nullptr);
        target.SelectObject(&bitmap);
        // The reference texts: what the page draws, recorded once.
        auto recorder = std::make_shared<platform::DcRecorder>();
        target.SetRecorder(recorder);
        module.Draw(&target, 1);
        target.SetRecorder(nullptr);
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
            CFont* font = call.fontHeight == -12 ? &child->m_fontArial12 : &child->m_fontSys1;
            texts.push_back(Text{platform::Utf8ToGbk(call.text), CRect(call.rect), call.textColor,
                                 DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, font});
        }
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

using SizedPage = benchsupport::ModulePage<CBargainModule>;

SizedPage& Page(int height) {
    static SizedPage* p1080 = nullptr;
    static SizedPage* p1440 = nullptr;
    const auto load = [](auto& module, const CRect& area) {
        World& w = TheWorld();
        module.Size(area);
        module.SetStockID(kStock);
        if (!module.ReadTickReply(w.reply.data(), w.reply.size(), 0)) std::abort();
    };
    if (height == 1440) return *(p1440 ? p1440 : (p1440 = new SizedPage(2560, 1440, load)));
    return *(p1080 ? p1080 : (p1080 = new SizedPage(1920, 1080, load)));
}

void BM_Page(benchmark::State& state) {
    SizedPage& p = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) p.Paint();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
BENCHMARK(BM_Page)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_Peer(benchmark::State& state) {
    SizedPage& p = Page(static_cast<int>(state.range(0)));
    for (auto _ : state) p.peer->Draw();
    state.counters["texts"] = static_cast<double>(p.peer->Texts());
}
BENCHMARK(BM_Peer)->Arg(1080)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_TickListPage(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CMemDC mem(&w.target, w.area);
        w.module.Draw(&mem, 1);
    }
}
BENCHMARK(BM_TickListPage)->Unit(benchmark::kMillisecond);

void BM_PlainTexts(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CMemDC mem(&w.target, w.area);
        mem.FillSolidRect(&w.area, RGB(0, 0, 0));
        mem.SetBkMode(TRANSPARENT);
        CFont* old = mem.GetCurrentFont();
        for (const Text& t : w.texts) {
            mem.SelectObject(t.font);
            mem.SetTextColor(t.colour);
            CRect rc = t.rect;
            mem.DrawText(t.gbk.c_str(), static_cast<int>(t.gbk.size()), &rc, t.format);
        }
        mem.SelectObject(old);
    }
}
BENCHMARK(BM_PlainTexts)->Unit(benchmark::kMillisecond);

void BM_Merge1000TickReply(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CBargainModule fresh;
        fresh.Size(w.area);
        fresh.SetStockID(kStock);
        benchmark::DoNotOptimize(fresh.ReadTickReply(w.reply.data(), w.reply.size(), 0));
    }
}
BENCHMARK(BM_Merge1000TickReply)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_TickListPage", "BM_PlainTexts", 1.5,
                                         "tick-list page / fill + DrawText of its texts");
    reporter.AddRatio("BM_Page/1080", "BM_Peer/1080", 1.5, "1080p tick-list page / its cached-glyph peer");
    reporter.AddRatio("BM_Page/1440", "BM_Peer/1440", 1.5, "1440p tick-list page / its cached-glyph peer");
    const int result = benchsupport::RunWithRatio(argc, argv, reporter);
    if (const std::string folder = benchsupport::PictureFolder(); !folder.empty())
        if (!Page(1080).WritePngs(folder + "/tick_list_1080"))
            std::fprintf(stderr, "the pictures could not be written to %s\n", folder.c_str());
    return result;
}

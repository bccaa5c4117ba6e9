// The main quote page at 1600 x 900 with its real parts (intraday chart, level-1 board, finance
// summary, level-1 side tab, linked-stock strip, extended analysis tabs): one Page Down step
// (every part's SetStockID, the layout and a repaint of the whole page; nothing is requested, the
// session is not connected) beside the repaint alone. After the runs the program prints the
// ratio step / repaint (budget: 2).

#include "src/quoteviews/MainHQView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/user/Msg.h"
#include "platform/user/Paint.h"

#include "bench/BenchChildView.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kStocks = 40;

struct World {
    benchsupport::BenchChildView* child;
    CWnd host;
    CMainHQView page;

    World() {
        platform::display::InstallHeadless();
        // The panels load their images from the program folder: a private one with them.
        benchsupport::UseProgramFolderWithSkins("mktdesk_main_hq_page_bench", MK_BIN_DIR);
        child = new benchsupport::BenchChildView;  // publishes itself to the modules
        child->CreateFonts();
        g_MyHQType = 1;
        for (int i = 0; i < kStocks; ++i) {
            auto* stock = new CStock;
            stock->m_cMarket = 0;
            stock->m_lCode = 600000 + i;
            stock->SetName("测试股票");
            stock->Init();
            stock->m_dwType = STOCK_SH_A;
            stock->m_fValue[0] = 10.0f;
            stock->m_fValue[2] = 10.0f + static_cast<float>(i % 7) / 10;
            g_MyInsetStock(stock);
        }
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        page.Create(CRect(0, 0, kWidth, kHeight), &host, 7);
        page.SetStockID(600000);
        platform::display::headless::PumpPending();
        if (!page.get_main_char() || !page.get_L1TabWnd()) {
            std::fprintf(stderr, "the page has no intraday chart or side tab\n");
            std::abort();
        }
        page.KeyDown(VK_NEXT);
        if (page.Module()->GetStockID() == 600000 || page.get_main_char()->GetStockID() == 600000) {
            std::fprintf(stderr, "Page Down does not move through the %d stocks\n", kStocks);
            std::abort();
        }
    }
    void Repaint() {
        RedrawWindow(host.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_PageDownStep(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.page.KeyDown(VK_NEXT);
        w.Repaint();
    }
    w.page.KeyUp(VK_NEXT);
}
BENCHMARK(BM_PageDownStep)->Unit(benchmark::kMillisecond);

void BM_PageRepaint(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.Repaint();
}
BENCHMARK(BM_PageRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_PageDownStep", "BM_PageRepaint", 2.0,
                                         "main quote page Page Down step / repaint alone");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

// A push on the whole market (about 6,000 securities; the page's market 沪深A股, 5,000 of them)
// at the simulator's push rate (twenty steps a minute), taken by two pages of a 1920 x 1080
// window:
//   - the ranking page: the live table's change pages of one step read into its feed, the nine
//     tables ranked again, and the paint of what changed (the window's update area);
//   - the quote table sorted by 涨幅 on the server: the update frame of its 50-row page read
//     into the grid, and the paint of the grid as its view repaints it on every push.
// The replies are the simulator's own answers of successive steps, made before the runs and
// taken in turn, so both pages see the same market moving. After the runs the program prints the
// ranking page's push against the quote table's (budget 1.5x).

#include "bench/GridBenchSetUp.h"
#include "bench/SortedTable.h"
#include "views/rankboard/SortGridView.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ValuesByFields.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/pricegrid/QuoteTableModule.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"
#include "tools/quotesim/GroupStat.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSteps = 40;        // pushes made before the runs, taken in turn
constexpr short kGroupIndex = 8;  // 沪深A股
constexpr short kRiseField = 63;

struct World {
    quotesim::Market market{quotesim::Market::Full{}};
    benchsupport::GridBenchSetUp setUp{market, MK_BIN_DIR};
    // The ranking page.
    CWnd rankHost;
    CSortGridView ranking;
    std::vector<std::vector<std::string>> rankPushes;  // per step, the live table's change pages
    // The quote table's grid.
    CWnd tableWindow;
    CQuoteTableModule grid;
    std::vector<std::string> tablePushes;  // per step, the page's update frame (empty: none)
    size_t rankRows = 0, tableRows = 0;    // rows the pushes carry, in all

    World() {
        market.SetStepsPerMinute(20);

        rankHost.CreateEx(0, nullptr, "ranking", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                          nullptr);
        ranking.Create(CRect(0, 0, kWidth, kHeight), &rankHost, 12);
        ranking.SetGroup(kGroupIndex);
        benchsupport::ShowSortedTable(tableWindow, grid, kGroupIndex, kRiseField, kWidth, kHeight);

        // The first answers: the ranking page's whole list, the table's whole page.
        const std::vector<int16_t> fields = rankboard::FeedFields();
        const std::string liveRequest =
            datalink::LiveValuesBody(ranking.GetGroupKind(), fields.data(), static_cast<int>(fields.size()));
        quotesim::Subscriptions::PacketAnswer live = quotesim::MakeLiveGroupStatAnswer();
        for (const std::string& page : live(market, liveRequest))
            ranking.Feed().ApplyReply(page.data(), page.size());
        ranking.RankNow();
        ::UpdateWindow(ranking.m_hWnd);
        const std::string tableRequest = grid.BuildRequest().Bytes();
        quotesim::Subscriptions::Answer snapshot = quotesim::MakeSnapshotAnswer();
        const std::optional<std::string> page = snapshot(market, tableRequest);
        if (!page) std::abort();
        grid.ApplyReply(page->data(), page->size(), 1);
        if (grid.m_nShowRows < 40 || ranking.Board().Table(0).empty()) {
            std::fprintf(stderr, "the pages did not fill (%d rows)\n", grid.m_nShowRows);
            std::abort();
        }
        // The pushes of the steps after.
        for (int step = 0; step < kSteps; ++step) {
            market.Step();
            rankPushes.push_back(live(market, liveRequest));
            for (const std::string& p : rankPushes.back()) rankRows += RowsOf(p, 9);
            const std::optional<std::string> update = snapshot(market, tableRequest);
            tablePushes.push_back(update.value_or(std::string()));
            if (update) {
                pricegrid::QuoteSnapshotReply reply;
                if (pricegrid::QuoteSnapshotReply::Read(update->data(), update->size(), reply))
                    tableRows += reply.lines.size();
            }
        }
        std::printf(
            "market: %d members; a push carries %.0f rows to the ranking page, %.1f to the table's page\n",
            static_cast<int>(grid.m_Group.m_arrStock.GetSize()), static_cast<double>(rankRows) / kSteps,
            static_cast<double>(tableRows) / kSteps);
    }

    // The rows of a values-by-field page (its count at bytes 5-6).
    static size_t RowsOf(const std::string& page, size_t head) {
        if (page.size() < head) return 0;
        return static_cast<size_t>(static_cast<unsigned char>(page[5]) << 8 |
                                   static_cast<unsigned char>(page[6]));
    }

    // The quote table view's paint after a push: its grid, which the push invalidated whole,
    // drawn off-screen over the grid's rectangle.
    void PaintGrid() {
        CClientDC dc(&tableWindow);
        CMemDC mem(&dc, grid.m_rect);
        grid.Draw(&mem, 1);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_RankingPush(benchmark::State& state) {
    World& w = TheWorld();
    size_t step = 0;
    for (auto _ : state) {
        for (const std::string& page : w.rankPushes[step])
            w.ranking.Feed().ApplyReply(page.data(), page.size());
        w.ranking.RankNow();
        ::UpdateWindow(w.ranking.m_hWnd);
        step = (step + 1) % w.rankPushes.size();
    }
}
BENCHMARK(BM_RankingPush)->Unit(benchmark::kMillisecond);

void BM_QuoteTablePush(benchmark::State& state) {
    World& w = TheWorld();
    size_t step = 0;
    for (auto _ : state) {
        const std::string& update = w.tablePushes[step];
        if (!update.empty()) w.grid.ApplyReply(update.data(), update.size(), 1);
        w.PaintGrid();
        step = (step + 1) % w.tablePushes.size();
    }
}
BENCHMARK(BM_QuoteTablePush)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_RankingPush", "BM_QuoteTablePush", 1.5,
                                         "ranking page push / quote table push");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

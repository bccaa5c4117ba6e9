// A file-kind run of the history download dialog (optimisation information) over 6,000 stocks
// whose files the data server answers "unchanged", on loopback. Measured: the whole run through
// the dialog (start button, the worker, one posted text per stock, the status line and the
// progress bar, until the run's end message). Reference: the same fetches by a file fetcher in a
// plain loop. The dialog's share of the time is what it adds over the fetches themselves.
//
// Both sides make the same 6,000 requests per run and write no file; each checks that. The
// repetitions of the two take turns in a random order rather than running one block after the
// other, so a machine that gets busier or quieter while the program runs weighs on both alike.

#include "src/stockdb/AfterDownDataDialog.h"
#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/sysdialogs/DownPages.h"

#include "src/appstate/GlobalState.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/afx/TabCtrl.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kStocks = 6000;
constexpr int32_t kFileTime = 1700000000;

class CountingDialog : public CAfterDownDataDialog {
public:
    int ends = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kDownOverMessage) ++ends;
        return CAfterDownDataDialog::WindowProc(message, wParam, lParam);
    }
};

// Whether any stock's local file was written since the fixture made it: a file fetched again
// carries the server's time.
bool AnyFileRewritten(const std::vector<CStock*>& stocks) {
    for (CStock* stock : stocks) {
        struct stat status {};
        if (::stat(platform::ToNativePath(stock->GetOptInfoFilePathLocal().GetString()).c_str(), &status) !=
                0 ||
            status.st_mtime == kFileTime)
            return true;
    }
    return false;
}

struct Fixture {
    quotesim::DataServer data;
    quotesim::HttpServer http;
    std::vector<CStock*> stocks;

    Fixture() {
        const std::filesystem::path home = benchsupport::ProcessTempFolder("bench_after_download");
        std::filesystem::create_directories(home / "defineuser" / "blocks");
        setenv("MKTDESK_HOME", home.c_str(), 1);
        appstate::InitExePath();
        platform::display::InstallHeadless();
        for (int i = 0; i < kStocks; ++i) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(i % 2);
            stock->m_lCode = (i % 2 ? 1 : 600000) + i;
            stock->SetName("股票");
            stock->Init();
            stock->m_dwType = i % 2 ? STOCK_SZ_A : STOCK_SH_A;
            g_MyInsetStock(stock);
            stocks.push_back(g_MyGetStock(stock->GetID()));
            // The same bytes on both sides, the local copy not older: "unchanged".
            data.SetFile(stock->GetOptInfoFilePathRemote().GetString(), "optimisation", kFileTime);
            const std::filesystem::path local(
                platform::ToNativePath(stock->GetOptInfoFilePathLocal().GetString()));
            std::filesystem::create_directories(local.parent_path());
            std::ofstream(local, std::ios::binary) << "optimisation";
        }
        data.Install(http);
        http.Start();
        std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(http.Port()));
        g_MyIsConnectedInfoSvr = 1;
        g_MyCurTradeDate = 20240415;
        sysdialogs::InstallDownloadPages();
    }
};

Fixture& Setup() {
    static Fixture fixture;
    return fixture;
}

void BM_DialogFileRun(benchmark::State& state) {
    Fixture& f = Setup();
    CountingDialog dialog;
    {
        platform::ui::ScopedResourceLibrary resources(CAfterDownDataDialog::kLibraryName);
        if (!dialog.Create(CAfterDownDataDialog::IDD, nullptr)) {
            state.SkipWithError("no dialog");
            return;
        }
    }
    dialog.ShowWindow(SW_SHOW);
    dialog.m_pTab->SetCurSel(6);
    dialog.OnSelchangeDowndataTab();
    auto* page = static_cast<CDownPageBase*>(dialog.m_pPageWnd[6]);
    page->OnCheck1();
    if (page->m_wndList.GetItemCount() != static_cast<int>(f.stocks.size())) state.SkipWithError("list");
    platform::display::headless::PumpPending();
    const size_t requests = f.http.RequestCount();
    for (auto _ : state) {
        const int before = dialog.ends;
        dialog.m_dwLastClick = GetTickCount() - 1000;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CAfterDownDataDialog::IDC_START, BN_CLICKED), 0);
        platform::ui::PumpUntil([&] { return dialog.ends > before; }, 600000);
        platform::display::headless::PumpPending();
    }
    CString status;
    dialog.m_status.GetWindowText(status);
    char expected[128];
    std::snprintf(expected, sizeof expected, "下载完成. 共下载%d个文件，成功%d个。", kStocks, kStocks);
    if (status != expected) state.SkipWithError("the run did not end as expected");
    if (f.http.RequestCount() - requests != static_cast<size_t>(kStocks) * state.iterations())
        state.SkipWithError("not one request per stock and run");
    if (AnyFileRewritten(f.stocks)) state.SkipWithError("a file was fetched again");
    dialog.DestroyWindow();
    state.counters["stocks"] = kStocks;
}
BENCHMARK(BM_DialogFileRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(3));

void BM_FetcherLoop(benchmark::State& state) {
    Fixture& f = Setup();
    const size_t requests = f.http.RequestCount();
    for (auto _ : state) {
        CFileFetcher fetcher;
        int unchanged = 0;
        for (CStock* stock : f.stocks) {
            unchanged += fetcher.DownloadByPath(g_MyWebAddr, stock->GetOptInfoFilePathRemote(),
                                                stock->GetOptInfoFilePathLocal()) == 0;
        }
        if (unchanged != kStocks) state.SkipWithError("not every file unchanged");
    }
    if (f.http.RequestCount() - requests != static_cast<size_t>(kStocks) * state.iterations())
        state.SkipWithError("not one request per stock and run");
    state.counters["stocks"] = kStocks;
}
BENCHMARK(BM_FetcherLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(3));

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_DialogFileRun/iterations:3/real_time",
                                         "BM_FetcherLoop/iterations:3/real_time", 1.1,
                                         "dialog run / fetcher loop");
    // The two take turns (see above); a flag given on the command line still decides.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return benchsupport::RunWithRatio(count, args.data(), reporter);
}

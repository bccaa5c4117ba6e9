// The trading-software downloader on a 20 MB package over loopback. Measured: the transfer on
// its worker with the progress posted to a window and handled there, the body hashed as it
// arrives and checked against its listed size and SHA-256, the file put in place. Reference: the
// platform's plain download of the same address into a file, then the file's size and SHA-256
// checked (a downloaded program is never run unchecked, so the check is part of the job, not
// something the downloader adds). What the downloader adds over the simplest checked download
// must stay within 1.2 times; BM_PlainDownload beside it shows the transfer alone.

#include "src/basekit/FileHash.h"
#include "src/mktdesk/TradeTransfer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/TradePack.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/net/UrlDownload.h"
#include "platform/user/MessageLoop.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr size_t kPackageBytes = 20 * 1024 * 1024;

// Counts what the transfer posts and takes the percentage as the download dialog does.
class ProgressWindow : public CWnd {
public:
    mktdesk::TradeTransfer* transfer = nullptr;
    int progress = 0;
    int lastPercent = 0;
    bool finished = false;

    ProgressWindow() { CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~ProgressWindow() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == mktdesk::TradeTransfer::kMsgProgress) {
            ++progress;
            lastPercent = transfer->TakeProgress();
            return 0;
        }
        if (message == mktdesk::TradeTransfer::kMsgFinished) {
            finished = true;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Fixture {
    quotesim::HttpServer http;
    std::string url;
    std::string target;
    util::FileHash expected;

    Fixture() {
        const std::filesystem::path home = benchsupport::ProcessTempFolder("bench_trade_download");
        std::filesystem::create_directories(home / "tradepack");
        setenv("MKTDESK_HOME", home.c_str(), 1);
        platform::display::InstallHeadless();
        std::string bytes(kPackageBytes, '\0');
        uint32_t x = 12345;
        for (char& c : bytes) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        expected = *util::ParseFileHash(quotesim::TradePackHashLine(bytes));
        quotesim::InstallTradePack(http, {{"big.zip", std::move(bytes)}});
        http.Start();
        url = http.BaseUrl() + quotesim::TradePackRoute("big.zip");
        target = platform::FromNativePath((home / "tradepack" / "big.zip").string());
        // One transfer before any is timed, so that whichever benchmark runs first does not pay
        // for the server's first answer and the file's first allocation alone.
        platform::DownloadUrlToFile(url.c_str(), target.c_str());
    }
};

Fixture& Setup() {
    static Fixture fixture;
    return fixture;
}

void BM_Downloader(benchmark::State& state) {
    Fixture& f = Setup();
    ProgressWindow window;
    for (auto _ : state) {
        window.finished = false;
        mktdesk::TradeTransfer transfer;
        window.transfer = &transfer;
        transfer.Start(f.url.c_str(), f.target.c_str(), f.expected, window.GetSafeHwnd());
        platform::ui::PumpUntil([&] { return window.finished; }, 600000);
        if (transfer.Wait().outcome != mktdesk::TransferOutcome::Verified)
            state.SkipWithError("not verified");
    }
    if (window.lastPercent != 100) state.SkipWithError("progress did not reach 100");
    state.counters["progress_posts"] = window.progress;
}
BENCHMARK(BM_Downloader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(10));

void BM_PlainDownload(benchmark::State& state) {
    Fixture& f = Setup();
    for (auto _ : state) {
        if (!platform::DownloadUrlToFile(f.url.c_str(), f.target.c_str()).Succeeded())
            state.SkipWithError("download failed");
    }
}
BENCHMARK(BM_PlainDownload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(10));

void BM_PlainDownloadChecked(benchmark::State& state) {
    Fixture& f = Setup();
    for (auto _ : state) {
        if (!platform::DownloadUrlToFile(f.url.c_str(), f.target.c_str()).Succeeded())
            state.SkipWithError("download failed");
        if (util::HashFile(f.target.c_str()) != f.expected) state.SkipWithError("not verified");
    }
}
BENCHMARK(BM_PlainDownloadChecked)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(10));

// The downloader's own work without the window: the same transfer, hashed and checked, on the
// calling thread. Beside BM_Downloader it shows what the worker and the user-interface loop
// running beside it cost.
void BM_DownloaderCore(benchmark::State& state) {
    Fixture& f = Setup();
    for (auto _ : state) {
        const auto report = mktdesk::TradeTransfer::Run(f.url.c_str(), f.target.c_str(), f.expected, {}, {});
        if (report.outcome != mktdesk::TransferOutcome::Verified) state.SkipWithError("not verified");
    }
}
BENCHMARK(BM_DownloaderCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::FixedIterations(10));

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_Downloader/iterations:10/real_time",
                                         "BM_PlainDownloadChecked/iterations:10/real_time", 1.2,
                                         "downloader / plain download checked");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}

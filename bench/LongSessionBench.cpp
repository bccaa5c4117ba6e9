// A long session of the terminal and its memory: the real `mktdesk` logged in against quotesim's
// whole market (6,000 stocks and funds beside the indices) in this process, two charts open as a
// person opens them (a stock's intraday chart from the quote table and its K-line chart, shown by
// turns, with a look at the quote table now and then), and an hour of quotes pushed at a live
// market's pace: quotesim's clock runs 20 market steps to a simulated minute, and the steps come
// three a second (each step answers every standing request of the program again: the quote
// table's page, the charts, the panels); a step whose pushes the program has not taken by the
// next tick (its loop idle) makes the next wait, and is counted as late.
//
// Every simulated minute the program's resident memory is read from /proc/<pid>/status (VmRSS,
// and the peak VmHWM); the figures are printed (the first minutes, the middle, the end, the
// peak) with the growth from the end of the warm-up (the first half hour) to the end, which
// should stay small: a session that keeps growing holds on to what it was sent. The program's CPU
// time over the session (utime + stime of /proc/<pid>/stat) is printed per push.
//
// Run on demand (not part of the tests): build/bench/bench_long_session; MK_LONG_SESSION_MINUTES
// sets another length (a trading day is 240 minutes); MK_BENCH_SMOKE=1 runs the warm-up and a minute unpaced.
// To see what a growth holds, attach a heap profiler to the program once the warm-up is printed (its pid is
// printed first), e.g. `heaptrack -p <pid>`, and read the allocations still held at the end.

#include "tests/acceptance/Harness.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace acceptance {

namespace {

using LongClock = std::chrono::steady_clock;

constexpr int kSessionMinutes = 60;
constexpr size_t kTradedSecurities = 6000;
constexpr uint32_t kPushesPerMinute = 20;
constexpr int kPushesPerSecond = 3;
// The warm-up: every view has been shown (the charts' turns and the table's looks repeat every
// half hour) and the text caches have filled to their bound (each push brings new prices, so new
// texts, until the oldest are let go); what grows after it is held.
constexpr int kWarmUpMinutes = 30;
// The stock's two charts are shown by turns, each for this many simulated minutes; every
// kTableEvery minutes the quote table is looked at instead.
constexpr int kMinutesPerChart = 5;
constexpr int kTableEvery = 15;
// Growth after the warm-up that counts as holding on to pushes (kB).
constexpr long kGrowthLimitKb = 4096;
constexpr int kLongTabBarId = 1000;
constexpr int kLongChildViewId = 1;
// The tab bar's quote-table tab and the stock page's tab (the third), client x.
constexpr int kQuoteTableTab = 69;
constexpr int kStockPageTab = 69 + 2 * 143;

struct MemorySample {
    int minute = 0;
    long rssKb = 0;
    long hwmKb = 0;
};

// VmRSS and VmHWM of a process in kB; false when it cannot be read.
bool ReadMemory(pid_t pid, MemorySample& sample) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status) return false;
    std::string line;
    bool rss = false, hwm = false;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long kb = 0;
        fields >> key >> kb;
        if (key == "VmRSS:") rss = static_cast<bool>(fields), sample.rssKb = kb;
        if (key == "VmHWM:") hwm = static_cast<bool>(fields), sample.hwmKb = kb;
    }
    return rss && hwm;
}

// CPU time (user + system) of a process in milliseconds; negative when it cannot be read.
double CpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold spaces) in parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void PrintSample(const char* label, const MemorySample& s) {
    std::printf("  %-9s minute %3d: VmRSS %7ld kB, VmHWM %7ld kB\n", label, s.minute, s.rssKb, s.hwmKb);
}

}  // namespace

TEST_P(Acceptance, BenchLongSessionMemory) {
    if (IsGtk()) GTEST_SKIP() << "the headless display is the benchmark's";
    int minutes = kSessionMinutes;
    if (const char* text = std::getenv("MK_LONG_SESSION_MINUTES"); text && std::atoi(text) > kWarmUpMinutes)
        minutes = std::atoi(text);
    const char* smokeText = std::getenv("MK_BENCH_SMOKE");
    const bool smoke = smokeText && *smokeText == '1';
    if (smoke) minutes = kWarmUpMinutes + 1;

    // The whole market, made up to 6,000 stocks and funds (indices not counted).
    servers = std::make_unique<Servers>(0);
    servers->market.SetStepsPerMinute(kPushesPerMinute);
    size_t traded = 0;
    for (const quotesim::SimStock& s : servers->market.Stocks()) traded += s.isIndex ? 0 : 1;
    if (traded < kTradedSecurities) servers->market.AddStocks(kTradedSecurities - traded);
    traded = 0;
    for (const quotesim::SimStock& s : servers->market.Stocks()) traded += s.isIndex ? 0 : 1;
    ASSERT_GE(traded, kTradedSecurities);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());

    // The quote table, then a stock from it: its intraday chart (Enter), then its K-line chart
    // (F5); during the session F5 turns the stock's page from one chart to the other and back, and
    // now and then the quote table is looked at for a minute.
    const Window frame = MainFrame();
    const Window tabs = Child(frame, "*", kLongTabBarId);
    ASSERT_TRUE(tabs);
    Click(tabs, kQuoteTableTab, 10);
    ASSERT_TRUE(Idle());
    Window view;
    for (const Window& c : Children(frame))
        if (c.id == kLongChildViewId && c.visible && c.parent == frame.handle) view = c;
    ASSERT_TRUE(view);
    // The first row of the page the server sent.
    ASSERT_TRUE(TablePageShown(view));
    Click(view, 60, 20);
    ASSERT_TRUE(Idle());
    Key(keys::Enter);
    auto showing = [&](const char* panel) {
        return WaitFor([&] { return DrawnJoined(view).find(panel) != std::string::npos; }, 30000);
    };
    const std::string intradayPanel = U8(u8"资金分析");
    const std::string klinePanel = U8(u8"资金流向");
    ASSERT_TRUE(showing(intradayPanel.c_str()));
    ASSERT_TRUE(Idle());
    Png(frame, "intraday");
    Key(keys::F5);
    ASSERT_TRUE(showing(klinePanel.c_str()));
    ASSERT_TRUE(Idle());
    Png(frame, "kline");
    bool kline = true;

    const pid_t pid = ProgramPid();
    std::vector<MemorySample> samples;
    MemorySample start;
    ASSERT_TRUE(ReadMemory(pid, start));
    std::printf("program pid %d\n", static_cast<int>(pid));
    PrintSample("logged in", start);
    std::fflush(stdout);

    const auto t0 = LongClock::now();
    const double cpu0 = CpuMs(pid);
    size_t replies = 0;
    size_t pushes = 0, late = 0;
    const auto tick = std::chrono::microseconds(1000000 / kPushesPerSecond);
    auto next = t0;
    for (int minute = 1; minute <= minutes; ++minute) {
        for (uint32_t push = 0; push < kPushesPerMinute; ++push) {
            replies += servers->market.Advance();
            ++pushes;
            ASSERT_TRUE(Idle(30000)) << "minute " << minute;
            if (smoke) continue;
            next += tick;
            if (LongClock::now() > next) {
                ++late;
                next = LongClock::now();
            } else {
                std::this_thread::sleep_until(next);
            }
        }
        if (minute % kTableEvery == 0) {
            // The next minute's pushes reach the quote table.
            Click(tabs, kQuoteTableTab, 10);
            ASSERT_TRUE(Idle(30000));
        } else if (minute % kTableEvery == 1 && minute > 1) {
            // Back to the stock's page through its tab.
            Click(tabs, kStockPageTab, 10);
            ASSERT_TRUE(showing(kline ? klinePanel.c_str() : intradayPanel.c_str())) << "minute " << minute;
        } else if (minute % kMinutesPerChart == 0) {
            Key(keys::F5);
            kline = !kline;
            ASSERT_TRUE(showing(kline ? klinePanel.c_str() : intradayPanel.c_str())) << "minute " << minute;
        }
        MemorySample s;
        s.minute = minute;
        ASSERT_TRUE(ReadMemory(pid, s)) << "the program ended at minute " << minute;
        samples.push_back(s);
        if (minute <= kWarmUpMinutes || minute % 10 == 0) {
            PrintSample("sample", s);
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(LongClock::now() - t0).count();
    const double cpuMs = CpuMs(pid) - cpu0;
    // The stock's page as the session leaves it (the quote table may be the one shown).
    Click(tabs, kStockPageTab, 10);
    EXPECT_TRUE(showing(kline ? klinePanel.c_str() : intradayPanel.c_str()));
    Png(frame, "end");

    const MemorySample& warm = samples[kWarmUpMinutes - 1];
    const MemorySample& middle = samples[samples.size() / 2];
    const MemorySample& end = samples.back();
    std::printf(
        "long session: %d simulated minutes of %zu securities (%zu stocks and funds), %u pushes a "
        "minute, %s, %zu pushes, %zu replies sent, in %.1f s; %zu pushes late\n",
        minutes, servers->market.Stocks().size(), traded, kPushesPerMinute,
        smoke ? "unpaced" : "three pushes a second", pushes, replies, seconds, late);
    std::printf(
        "program CPU per push = %.3f ms (budget 333 ms, the time between pushes): %s; %.0f ms in all, "
        "%.1f replies a push\n",
        cpuMs / static_cast<double>(pushes),
        cpuMs / static_cast<double>(pushes) <= 1000.0 / kPushesPerSecond ? "within" : "OVER", cpuMs,
        static_cast<double>(replies) / static_cast<double>(pushes));
    PrintSample("first", samples.front());
    PrintSample("warm", warm);
    PrintSample("middle", middle);
    PrintSample("end", end);
    std::printf("memory growth after the warm-up = %ld kB (budget %ld kB; peak VmHWM %ld kB): %s\n",
                end.rssKb - warm.rssKb, kGrowthLimitKb, end.hwmKb,
                end.rssKb - warm.rssKb <= kGrowthLimitKb ? "steady" : "GROWS");
    std::fflush(stdout);
    EXPECT_LE(end.rssKb - warm.rssKb, kGrowthLimitKb);
    KillProgram();
}

}  // namespace acceptance

// The terminal's start-up and its first chart, as a person meets them: the real `mktdesk` in a
// program folder of its own against quotesim in this process, driven through the acceptance
// harness.
//
//   start-up       from the program's start (its fork) to the logged-in main frame painted
//                  (the main window shown and the loop idle), the sign-in on the page included;
//   code to chart  from Enter on a code typed into the quote table to the stock's page with its
//                  chart painted.
//
// Each figure (the median of the rounds) is printed beside the time quotesim's handlers took to
// answer the requests of the same span, against the budgets start-up <= 1 s + server and code to
// chart <= 100 ms + server, on both displays (GTK under an Xvfb of its own; --gtest_filter=*Headless
// runs one). Pin it for steady figures: taskset -c 5,6 build/bench/bench_startup

#include "tests/acceptance/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace acceptance {

namespace {

using BenchClock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr double kStartBudgetMs = 1000;
constexpr double kChartBudgetMs = 100;

double Ms(BenchClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const std::vector<double>& program, const std::vector<double>& server,
            double budgetMs) {
    const double p = Median(program);
    const double s = Median(server);
    std::printf("%-14s median %8.1f ms (rounds:", what, p);
    for (double v : program) std::printf(" %.1f", v);
    std::printf("), quotesim's own %.1f ms; budget %.0f ms + quotesim = %.1f ms: %s\n", s, budgetMs,
                budgetMs + s, p <= budgetMs + s ? "within" : "OVER");
    std::fflush(stdout);
}

}  // namespace

TEST_P(Acceptance, BenchStartUpAndCodeToChart) {
    // On GTK the stock's page after Enter is not seen yet (the search bar's choice through XTest
    // keys): the headless figures are the benchmark's; MK_BENCH_GTK=1 tries the GTK one.
    if (IsGtk() && !std::getenv("MK_BENCH_GTK")) GTEST_SKIP() << "set MK_BENCH_GTK=1 for the GTK display";
    ASSERT_TRUE(servers->Start());
    auto serverTime = [&] {
        return servers->quote.HandlingTime() + servers->gjs.HandlingTime() + servers->http.HandlingTime();
    };
    std::vector<double> start, startServer, chart, chartServer;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh program folder each round, laid out before the clock starts.
        keepFolder = false;
        PrepareFolder();
        keepFolder = true;

        // LogIn's steps, each timed: where the start-up's time goes.
        const auto server0 = serverTime();
        const auto t0 = BenchClock::now();
        ASSERT_TRUE(StartProgram());
        const auto tChannel = BenchClock::now();
        Window dialog;
        ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 20000));
        const auto tDialog = BenchClock::now();
        ASSERT_TRUE(WaitFor([&] { return TraceHas("the code list is complete"); }, 20000));
        const auto tCodes = BenchClock::now();
        ASSERT_TRUE(SignInOnPage(dialog));
        ASSERT_TRUE(WaitFor([&] { return bool(MainFrame()); }, 20000));
        const auto tFrame = BenchClock::now();
        ASSERT_TRUE(Idle());
        const auto t1 = BenchClock::now();
        start.push_back(Ms(t1 - t0));
        startServer.push_back(Ms(serverTime() - server0));
        std::printf(
            "round %d: channel %.0f, login dialog %.0f, code list %.0f, main frame %.0f, idle %.0f ms\n",
            round, Ms(tChannel - t0), Ms(tDialog - t0), Ms(tCodes - t0), Ms(tFrame - t0), Ms(t1 - t0));

        // The quote table, then a code typed into it.
        const Window frame = MainFrame();
        const Window view = QuoteTableView();
        ASSERT_TRUE(view);
        Click(view, 400, 300);
        ASSERT_TRUE(Idle());
        Type("600000");
        ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
        ASSERT_TRUE(Idle());

        const auto server1 = serverTime();
        const auto t2 = BenchClock::now();
        Key(keys::Enter);
        ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600000|") != std::string::npos; }));
        const auto t3 = BenchClock::now();
        chart.push_back(Ms(t3 - t2));
        chartServer.push_back(Ms(serverTime() - server1));
        if (round == 0) Png(frame, "chart");
        KillProgram();
    }
    Report("start-up", start, startServer, kStartBudgetMs);
    Report("code to chart", chart, chartServer, kChartBudgetMs);
}

}  // namespace acceptance

// The terminal's start-up and its first chart, as a person meets them: the real `mktdesk` in a
// program folder of its own against quotesim in this process, driven through the acceptance
// harness.
//
//   start-up       from the program's start (its fork) to the logged-in main frame painted
//                  (the main window shown, the loop idle and, on GTK, the X server showing the
//                  window on top), the sign-in on the page included;
//   code to chart  from Enter on a code typed into the quote table to the stock's intraday chart
//                  drawn with the stock's minutes: the program traces the moment it draws a
//                  stock's minutes for the first time (on its monotonic clock, which is this
//                  process's steady clock), so the span ends at that event, not at a poll.
//
// On GTK each round also runs the start-up's reference after the program, on the same
// display and cores: a bare WebKitGTK program with none of our code (startup_reference, from
// BareWebSignIn.cpp) that starts, loads the same sign-in page from the same quotesim and runs its
// sign-in script, timed from its fork to the page's end of the web login. Where the engine alone
// takes longer than the budget, the start-up is within when it is within 1.2 times the
// reference's median of the same run.
//
// quotesim runs in this process. Beside the program it answers the whole start-up (the quote
// session, the code list, the pages), beside the reference only the page: on the programs' own
// cores that is work the reference never competes with. MK_BENCH_SERVER_CPUS (a list as taskset
// takes it, e.g. "5" or "4,5"; scripts/bench --server-cpus) puts quotesim's threads on those
// cores instead, so both programs have their cores to themselves and the server; every round
// says where quotesim ran.
//
// Each figure (the median of the rounds) is printed beside the time quotesim's handlers took to
// answer the requests of the same span, against the budgets start-up <= 1 s + server and code to
// chart <= 100 ms + server, on both displays (GTK under an Xvfb of its own, where Xvfb is
// installed; --gtest_filter=*Headless runs one). MK_BENCH_SMOKE=1 runs one round; MK_BENCH_TRACE=1
// prints the program's timed trace of the first round's start-up (the web pages' steps) and its
// trace from Enter to the chart. Pin it for
// steady figures: taskset -c 5,6 build/bench/bench_startup

#include "tests/acceptance/Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace acceptance {

namespace {

using BenchClock = std::chrono::steady_clock;

int Rounds() {
    const char* smoke = std::getenv("MK_BENCH_SMOKE");
    return smoke && *smoke == '1' ? 1 : 5;
}
constexpr double kStartBudgetMs = 1000;
constexpr double kChartBudgetMs = 100;
// Where the engine alone takes longer than the start-up's budget: the start-up against the bare
// engine's reference of the same run.
constexpr double kStartReferenceFactor = 1.2;
// The reference's time limit (it gives up by itself after 60 s).
constexpr int kReferenceLimitMs = 90000;
// The sign-in page as the program's login dialog asks for it.
constexpr const char* kSignInPagePath = "/zhongduan/index.php?s=/index/user/login/theme/rwpm";

// The cores of a list as taskset takes it ("5", "4,5", "2-3,6"); false when the text is not one or
// names no core.
bool ParseCpuList(const std::string& text, cpu_set_t* cpus) {
    CPU_ZERO(cpus);
    size_t at = 0;
    while (at < text.size()) {
        char* end = nullptr;
        const long first = std::strtol(text.c_str() + at, &end, 10);
        if (end == text.c_str() + at || first < 0 || first >= CPU_SETSIZE) return false;
        long last = first;
        at = static_cast<size_t>(end - text.c_str());
        if (at < text.size() && text[at] == '-') {
            last = std::strtol(text.c_str() + at + 1, &end, 10);
            if (end == text.c_str() + at + 1 || last < first || last >= CPU_SETSIZE) return false;
            at = static_cast<size_t>(end - text.c_str());
        }
        for (long cpu = first; cpu <= last; ++cpu) CPU_SET(static_cast<int>(cpu), cpus);
        if (at < text.size() && text[at++] != ',') return false;
    }
    return CPU_COUNT(cpus) > 0;
}

// Starts the servers; with MK_BENCH_SERVER_CPUS their threads run on those cores (a thread made
// by a server's thread inherits its cores, so the sessions' threads follow). `where` says where
// they run, for the report.
bool StartServers(Servers& servers, std::string* where) {
    const char* list = std::getenv("MK_BENCH_SERVER_CPUS");
    if (!list || !*list) {
        *where = "quotesim beside the programs, on their cores";
        return servers.Start();
    }
    cpu_set_t serverCpus, own;
    if (!ParseCpuList(list, &serverCpus)) {
        *where = std::string("MK_BENCH_SERVER_CPUS is not a list of cores: ") + list;
        return false;
    }
    if (pthread_getaffinity_np(pthread_self(), sizeof own, &own) != 0 ||
        pthread_setaffinity_np(pthread_self(), sizeof serverCpus, &serverCpus) != 0) {
        *where = std::string("quotesim cannot run on cores ") + list;
        return false;
    }
    const bool started = servers.Start();
    // This thread forks the programs: it goes back to theirs.
    const bool back = pthread_setaffinity_np(pthread_self(), sizeof own, &own) == 0;
    *where = std::string("quotesim on cores ") + list + ", apart from the programs";
    return started && back;
}

double Ms(BenchClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const std::string& what, const std::vector<double>& program, const std::vector<double>& server,
            double budgetMs) {
    const double p = Median(program);
    const double s = Median(server);
    std::printf("%s = %.1f ms (budget %.0f ms + quotesim's own %.1f ms): %s; rounds:", what.c_str(), p,
                budgetMs, s, p <= budgetMs + s ? "within" : "OVER");
    for (double v : program) std::printf(" %.1f", v);
    std::printf("\n");
    std::fflush(stdout);
}

#ifdef MK_STARTUP_REFERENCE
// Runs the bare engine's reference once on `url`: ms from its fork to the page's end of the web
// login (the reference says when on the monotonic clock, this process's steady clock); negative
// when it failed (`why` says how).
double RunReference(const std::string& url, std::string* why) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        *why = "pipe failed";
        return -1;
    }
    const auto t0 = BenchClock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execl(MK_STARTUP_REFERENCE, MK_STARTUP_REFERENCE, url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    if (child < 0) {
        close(out[0]);
        *why = "fork failed";
        return -1;
    }
    std::string text;
    pollfd p{out[0], POLLIN, 0};
    const auto limit = t0 + std::chrono::milliseconds(kReferenceLimitMs);
    while (BenchClock::now() < limit) {
        const int left = static_cast<int>(Ms(limit - BenchClock::now()));
        if (poll(&p, 1, std::max(left, 1)) <= 0) break;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const size_t at = text.find("signed in at ");
    if (at == std::string::npos) {
        *why = "the reference did not sign in (status " + std::to_string(status) + "): " + text;
        return -1;
    }
    return std::strtod(text.c_str() + at + std::strlen("signed in at "), nullptr) - Ms(t0.time_since_epoch());
}
#endif

// The start-up's phases as the program traces them (on its monotonic clock, this process's steady
// clock), by the first line that holds each text; in ms from `t0`, "-" where there is none.
std::string Phases(const std::vector<std::string>& trace, double t0) {
    static const struct {
        const char* name;
        const char* text;
    } kPhases[] = {
        {"display open", "start-up: the display is open"},
        {"login dialog made", "CCustomLoginDlg: shown, the sign-in page is made"},
        {"login dialog on the screen", "page view: the windows shown so far are on the screen"},
        {"engine loaded", "page view: the web engine loaded"},
        {"sign-in view made", "page view: view made"},
        {"sign-in page load started", "page view: load started"},
        {"web login finished", "CMainFrame: the web login has finished"},
        {"hidden parts made", "CMainFrame: the hidden parts are made"},
        {"main window shown", "start-up: the main window is shown"},
    };
    std::string text;
    for (const auto& phase : kPhases) {
        double at = -1;
        for (const std::string& line : trace) {
            if (line.find(phase.text) == std::string::npos) continue;
            const size_t t = line.rfind(" at ");
            if (t != std::string::npos) at = std::strtod(line.c_str() + t + 4, nullptr) - t0;
            break;
        }
        char item[96];
        if (at >= 0)
            std::snprintf(item, sizeof item, "%s%s %.0f", text.empty() ? "" : ", ", phase.name, at);
        else
            std::snprintf(item, sizeof item, "%s%s -", text.empty() ? "" : ", ", phase.name);
        text += item;
    }
    return text;
}

// The program's monotonic time (ms) in its trace of the stock's chart first drawn with its
// minutes, after the trace mark; negative while there is none.
double ChartDrawnAt(const std::vector<std::string>& trace, const std::string& code) {
    const std::string prefix = "intraday chart: " + code + " drawn with ";
    for (const std::string& line : trace) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        const size_t t = line.find(" at ", at + prefix.size());
        if (t != std::string::npos) return std::strtod(line.c_str() + t + 4, nullptr);
    }
    return -1;
}

}  // namespace

TEST_P(Acceptance, BenchStartUpAndCodeToChart) {
    std::string serverPlace;
    ASSERT_TRUE(StartServers(*servers, &serverPlace)) << serverPlace;
    std::printf("%s\n", serverPlace.c_str());
    auto serverTime = [&] {
        return servers->quote.HandlingTime() + servers->gjs.HandlingTime() + servers->http.HandlingTime();
    };
    std::vector<double> start, startServer, chart, chartServer, reference;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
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
        // The program says when it has shown its main window; only then is it asked for it, so
        // that the wait does not have the program list its windows fifty times a second while
        // it starts (the reference is not asked anything either).
        ASSERT_TRUE(WaitFor([&] { return TraceHas("start-up: the main window is shown"); }, 20000));
        Window mainFrame;
        ASSERT_TRUE(WaitFor([&] { return bool(mainFrame = MainFrame()); }, 20000));
        const auto tFrame = BenchClock::now();
        ASSERT_TRUE(Idle());
        const auto tIdle = BenchClock::now();
        // On GTK the clock stops once the X server shows the main window on top (the display
        // maps a window only once it is painted): what a person sees, not only what the program
        // has done.
        if (IsGtk()) {
            ASSERT_TRUE(ShownOnTop(mainFrame));
        }
        const auto t1 = BenchClock::now();
        start.push_back(Ms(t1 - t0));
        startServer.push_back(Ms(serverTime() - server0));
        std::printf(
            "round %d: channel %.0f, login dialog %.0f, code list %.0f, main frame %.0f, idle %.0f, "
            "on screen %.0f ms\n",
            round, Ms(tChannel - t0), Ms(tDialog - t0), Ms(tCodes - t0), Ms(tFrame - t0), Ms(tIdle - t0),
            Ms(t1 - t0));
        std::printf("round %d: the program's phases (ms): %s\n", round,
                    Phases(Trace(0), Ms(t0.time_since_epoch())).c_str());
        if (round == 0 && std::getenv("MK_BENCH_TRACE")) {
            // The program's timed trace lines of the start-up (the web pages' steps), in ms
            // from the program's start.
            std::printf("the program's timed trace of the start-up:\n");
            for (const std::string& line : Trace(0)) {
                const size_t at = line.rfind(" at ");
                if (at == std::string::npos || line.compare(line.size() - 3, 3, " ms") != 0) continue;
                const double ms = std::strtod(line.c_str() + at + 4, nullptr) - Ms(t0.time_since_epoch());
                std::printf("  %7.1f  %s\n", ms, line.substr(0, at).c_str());
            }
        }

        // The quote table, then a code typed into it.
        const Window frame = MainFrame();
        const Window view = QuoteTableView();
        ASSERT_TRUE(view);
        Click(view, 400, 300);
        ASSERT_TRUE(Idle());
        Type("600000");
        ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
        ASSERT_TRUE(Idle());

        const size_t mark = TraceMark();
        const auto server1 = serverTime();
        const auto t2 = BenchClock::now();
        Key(keys::Enter);
        double drawnAt = -1;
        ASSERT_TRUE(WaitFor([&] { return (drawnAt = ChartDrawnAt(Trace(mark), "600000")) >= 0; }))
            << "the stock's chart was not drawn with its minutes";
        chartServer.push_back(Ms(serverTime() - server1));
        chart.push_back(drawnAt - Ms(t2.time_since_epoch()));
        if (round == 0 && std::getenv("MK_BENCH_TRACE")) {
            // What the program said between the key and its chart (where the time goes).
            std::printf("the program's trace from Enter to the chart:\n");
            for (const std::string& line : Trace(mark)) std::printf("  %s\n", line.c_str());
        }
        if (round == 0) Png(frame, "chart");
        KillProgram();
#ifdef MK_STARTUP_REFERENCE
        if (IsGtk()) {
            // The bare engine's reference, on the same display and cores, once the program is
            // gone (quotesim's pushes would keep it busy beside the reference).
            std::string why;
            const double ms = RunReference(
                "http://127.0.0.1:" + std::to_string(servers->http.Port()) + kSignInPagePath, &why);
            ASSERT_GE(ms, 0) << why;
            reference.push_back(ms);
            std::printf("round %d: bare engine's reference signed in at %.0f ms\n", round, ms);
        }
#endif
    }
    const std::string display = IsGtk() ? " (GTK)" : " (headless)";
    Report("start-up" + display, start, startServer, kStartBudgetMs);
    if (!reference.empty()) {
        const double p = Median(start), r = Median(reference), s = Median(startServer);
        std::printf("bare engine's reference (GTK) = %.1f ms (the reference of the GTK start-up); rounds:",
                    r);
        for (double v : reference) std::printf(" %.1f", v);
        std::printf("\n");
        std::printf(
            "start-up (GTK) against the bare engine's reference = %.1f ms / %.1f ms = %.2f (budget %.1f "
            "where the reference alone is over 1 s + quotesim's own): %s\n",
            p, r, p / r, kStartReferenceFactor,
            p <= kStartBudgetMs + s || p <= kStartReferenceFactor * r ? "within" : "OVER");
        std::fflush(stdout);
    }
    Report("code to chart drawn" + display, chart, chartServer, kChartBudgetMs);
}

}  // namespace acceptance

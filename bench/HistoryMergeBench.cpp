// Merging one year of downloaded day records into 4,000 local day files, as an all-stocks day
// download does after its transfers: each file holds three years of weekdays, the download brings
// the last year (its first weeks overlap the local records and replace them). The files reach a
// steady state after the first pass, so every iteration does the same work: check the order of
// the downloaded records (sorted when the server sent them out of order), read the local file's
// end records, merge, and replace the file atomically.

#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/Stock.h"

#include "src/appstate/GlobalState.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 4000;

// Weekdays from first (a Monday as yyyymmdd counted from 2021-01-04) on, count of them.
std::vector<CHisDay> Weekdays(int startDayIndex, int count) {
    std::vector<CHisDay> bars;
    CTime day(2021, 1, 4, 12, 0, 0);
    day = CTime(day.GetTime() + static_cast<time_t>(startDayIndex) * 86400);
    while (static_cast<int>(bars.size()) < count) {
        const int weekday = day.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
        if (weekday != 1 && weekday != 7) {
            CHisDay bar{};
            bar.m_lDate = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
            bar.m_fOpen = bar.m_fHigh = bar.m_fLow = bar.m_fClose =
                10.0f + static_cast<float>(bars.size() % 50) / 10;
            bar.m_fVolume = 1.0e5f;
            bar.m_fAmount = 1.0e6f;
            bars.push_back(bar);
        }
        day = CTime(day.GetTime() + 86400);
    }
    return bars;
}

struct Fixture {
    std::vector<std::string> paths;
    std::vector<CHisDay> year;  // the downloaded records

    Fixture() {
        const std::filesystem::path home = benchsupport::ProcessTempFolder("bench_history_merge");
        std::filesystem::create_directories(home);
        setenv("MKTDESK_HOME", home.c_str(), 1);
        appstate::InitExePath();
        const std::vector<CHisDay> local = Weekdays(0, 3 * 250);
        year = Weekdays(2 * 365 + 300, 250);  // starts inside the local range
        // The smoke run merges a few files only: it shows that the merge runs, not how fast.
        const int files = benchsupport::SmokeRun() ? 100 : kFiles;
        for (int i = 0; i < files; ++i) {
            CStock stock;
            stock.m_cMarket = static_cast<signed char>(i % 2);
            stock.m_lCode = 600000 + i;
            paths.push_back(std::string(stock.GetDayFilePath().GetString()));
            stock.SaveDay(paths.back().c_str(), local.data(), static_cast<short>(local.size()));
        }
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// range(0): 0 records in ascending order, 1 in descending order (sorted before the merge).
void BM_MergeYearIntoDayFiles(benchmark::State& state) {
    Fixture& f = Files();
    std::vector<CHisDay> answer = f.year;
    if (state.range(0) == 1) std::reverse(answer.begin(), answer.end());
    CGetbjDlg engine;
    engine.SetDownType(CGetbjDlg::kDay);
    std::vector<CHisDay> scratch(answer.size());
    const int length = static_cast<int>(answer.size() * sizeof(CHisDay));
    for (auto _ : state) {
        for (const std::string& path : f.paths) {
            // The engine merges the answer buffer it fetched; give it a fresh copy each time.
            std::memcpy(scratch.data(), answer.data(), static_cast<size_t>(length));
            if (engine.MergeToFile(reinterpret_cast<char*>(scratch.data()), length, path.c_str()) != 1)
                state.SkipWithError("merge failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.paths.size()));
    state.counters["files"] = static_cast<double>(f.paths.size());
}
BENCHMARK(BM_MergeYearIntoDayFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

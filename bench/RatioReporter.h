#pragma once
// A console reporter that, after the runs, prints the ratio of two benchmarks' times per
// iteration against a budget: the way a benchmark program states "within N times its
// reference, measured in the same run".

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

// True in the smoke run of the bench programs (scripts/bench --smoke, MK_BENCH_SMOKE=1): each
// benchmark runs one short iteration, to show that it still runs, not how fast.
inline bool SmokeRun() {
    const char* v = std::getenv("MK_BENCH_SMOKE");
    return v && *v == '1';
}

namespace detail {
inline std::vector<std::filesystem::path>& TempFolders() {
    static auto* folders = new std::vector<std::filesystem::path>;
    return *folders;
}
inline void RemoveTempFolders() {
    for (const std::filesystem::path& folder : TempFolders()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}
}  // namespace detail

// A fresh folder of this process under the temporary folder (<name>_<pid>), removed when the
// program ends: processes of one benchmark program may run side by side.
inline std::filesystem::path ProcessTempFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (detail::TempFolders().empty()) std::atexit(&detail::RemoveTempFolders);
    detail::TempFolders().push_back(folder);
    return folder;
}

// The folder named by MK_BENCH_PICTURES, where a program that draws a page writes it (and its
// reference's) as PNG after its runs, for a person to look at; empty when not asked for.
inline std::string PictureFolder() {
    const char* v = std::getenv("MK_BENCH_PICTURES");
    return v && *v ? std::string(v) : std::string();
}

// A benchmark's fixed iteration count, one in the smoke run.
inline int FixedIterations(int n) {
    return SmokeRun() ? 1 : n;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints "<label> = ratio (budget b): within|OVER" for measured / reference.
    RatioReporter(std::string measured, std::string reference, double budget, std::string label)
        : m_measured(std::move(measured)),
          m_reference(std::move(reference)),
          m_budget(budget),
          m_label(std::move(label)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the medians decide (a busy machine disturbs single runs);
        // else the single run's time per iteration. A benchmark is timed by the CPU time of the
        // thread that runs it: on cores shared with other work the wall clock also counts the
        // time the others ran, which says nothing of our cost and differs between the measured
        // side and its reference. A benchmark declared on the wall clock (UseRealTime: its work
        // runs on other threads or waits for a peer) keeps that clock; one measured by the
        // process's CPU time (MeasureProcessCPUTime) counts every thread of it.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const std::string& clock = run.run_name.time_type;
            const bool wall = clock.find("real_time") != std::string::npos ||
                              clock.find("manual_time") != std::string::npos;
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_fromMedian.count(name))
                m_ns[name] = (wall ? run.real_accumulated_time : run.cpu_accumulated_time) /
                             static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_fromMedian.insert(name);
                m_ns[name] = (wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
                             benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A further ratio printed after the first, in the same form.
    void AddRatio(std::string measured, std::string reference, double budget, std::string label) {
        m_more.push_back(Line{std::move(measured), std::move(reference), budget, std::move(label)});
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintRatio(m_measured, m_reference, m_budget, m_label);
        for (const Line& l : m_more) PrintRatio(l.measured, l.reference, l.budget, l.label);
    }

protected:
    // "<label> = ratio (budget b): within|OVER" for measured / reference, when both ran.
    void PrintRatio(const std::string& measured, const std::string& reference, double budget,
                    const std::string& label) const {
        const double m = Seconds(measured), r = Seconds(reference);
        if (m < 0 || r <= 0) return;
        std::printf("%s = %.3f (budget %.2f): %s\n", label.c_str(), m / r, budget,
                    m / r <= budget ? "within" : "OVER");
    }

    // Seconds per iteration of a benchmark (its median with repetitions; CPU time unless it runs
    // on the wall clock), or a negative number when it did not run.
    double Seconds(const std::string& name) const {
        auto it = m_ns.find(name);
        return it == m_ns.end() ? -1.0 : it->second;
    }

private:
    struct Line {
        std::string measured, reference;
        double budget;
        std::string label;
    };
    std::vector<Line> m_more;
    std::string m_measured, m_reference;
    double m_budget;
    std::string m_label;
    std::map<std::string, double> m_ns;  // seconds per iteration
    std::set<std::string> m_fromMedian;
};

// Runs the program's benchmarks with a RatioReporter; the body of a benchmark program's main.
inline int RunWithRatio(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport

#pragma once
// A console reporter that, after the runs, prints the ratio of two benchmarks' times per
// iteration against a budget: the way a benchmark program states "within N times its
// reference, measured in the same run".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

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
        // else the single run's time per iteration.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_fromMedian.count(name))
                m_ns[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_fromMedian.insert(name);
                m_ns[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto measured = m_ns.find(m_measured);
        auto reference = m_ns.find(m_reference);
        if (measured == m_ns.end() || reference == m_ns.end() || reference->second <= 0) return;
        const double ratio = measured->second / reference->second;
        std::printf("%s = %.3f (budget %.2f): %s\n", m_label.c_str(), ratio, m_budget,
                    ratio <= m_budget ? "within" : "OVER");
    }

protected:
    // Seconds per iteration of a benchmark (its median with repetitions), or a negative number
    // when it did not run.
    double Seconds(const std::string& name) const {
        auto it = m_ns.find(name);
        return it == m_ns.end() ? -1.0 : it->second;
    }

private:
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

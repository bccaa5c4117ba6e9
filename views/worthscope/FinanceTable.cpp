/*
 * Turns the finance reports into what the key-figure table shows. A constant table of rows pairs
 * each label with a getter and a kind; MetricText runs the getter and writes the number in the
 * style of its kind, and MetricBars runs the same getter over several reports to get bar values
 * and their direction. Nothing is kept between calls.
 */
#include "views/worthscope/FinanceTable.h"

#include "src/appstate/NumberFormat.h"

#include <algorithm>

namespace worthscope {

const FinanceMetric kFinanceMetricRows[kFinanceMetrics] = {
    {"营业收入", [](const Report& r) { return r.revenue; }, MetricKind::Amount},
    {"净利润", [](const Report& r) { return r.netProfit; }, MetricKind::Amount},
    {"毛利率", [](const Report& r) { return r.GrossMargin(); }, MetricKind::Percent},
    {"净资产收益率", [](const Report& r) { return r.Roe(); }, MetricKind::Percent},
    {"资产负债率", [](const Report& r) { return r.DebtRatio(); }, MetricKind::Percent},
    {"每股收益", [](const Report& r) { return r.Eps(); }, MetricKind::PerShare},
};

CString MetricText(const FinanceMetric& metric, const Report& report) {
    const float v = metric.value(report);
    CString text;
    switch (metric.kind) {
        case MetricKind::Amount:
            // The getter delivers 10,000 yuan and the formatter takes yuan: 123400 becomes
            // 1234000000, written as 12.34亿.
            return g_MyformatAmount(v * 10000.0f);
        case MetricKind::Percent:
            text.Format("%.2f%%", static_cast<double>(v));
            return text;
        case MetricKind::PerShare:
            text.Format("%.3f", static_cast<double>(v));
            return text;
    }
    return text;
}

std::vector<MetricBar> MetricBars(const FinanceMetric& metric, const std::vector<Report>& reports,
                                  int count) {
    std::vector<MetricBar> bars;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const size_t n = std::min(reports.size(), static_cast<size_t>(std::max(count, 0)));
    // The reports are newest first, so counting down puts the oldest bar first; k stops at 1
    // because an unsigned index cannot go below 0.
    for (size_t k = n; k > 0; --k) {
        const size_t i = k - 1;
        MetricBar bar;
        bar.report = reports[i].Name();
        bar.value = metric.value(reports[i]);
        // Without a report a year earlier the mark keeps its 0, the same as for an equal value.
        if (const Report* before = YearEarlier(reports, i)) {
            const float then = metric.value(*before);
            bar.againstYearBefore = bar.value > then ? 1 : (bar.value < then ? -1 : 0);
        }
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace worthscope

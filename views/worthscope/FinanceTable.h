#pragma once
// The finance analysis' table without a window: the key figures of a report (revenue, net
// profit, gross margin, return on equity, debt ratio, earnings per share) as the rows, their
// texts with the terminal's units, and the bars of the last reports of a row.

#include "views/worthscope/FinanceReports.h"

#include "platform/core/CString.h"

#include <vector>

namespace worthscope {

enum class MetricKind { Amount, Percent, PerShare };

struct FinanceMetric {
    const char* label;
    float (*value)(const Report&);  // amounts in 10,000 yuan
    MetricKind kind;
};

constexpr int kFinanceMetrics = 6;
extern const FinanceMetric kFinanceMetricRows[kFinanceMetrics];

// A figure as the table writes it: amounts with 万/亿 ("12.34亿"), percentages with two
// decimals ("23.45%"), per-share figures with three ("0.512").
CString MetricText(const FinanceMetric& metric, const Report& report);

// One bar: the report's value and whether it is up (1), down (-1) or without (0) the same
// period a year before.
struct MetricBar {
    CString report;
    float value = 0;
    int againstYearBefore = 0;
};
// The bars of the last `count` reports, oldest first.
std::vector<MetricBar> MetricBars(const FinanceMetric& metric, const std::vector<Report>& reports, int count);

}  // namespace worthscope

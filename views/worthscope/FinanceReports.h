#pragma once
// A company's finance reports as the data server keeps them beside its F10 texts
// ("f10-web/history/<shase|sznse>/base/<code>.fin"), from the same record the F10 texts and the
// finance file "Finance.dat" are written from, so the figures the value views show are those
// of F10 and of the finance summary.
//
// The file, little-endian: a 16-byte head ("MKFR", the record size as u16 at byte 4, the record
// count as u16 at byte 10), then the reports newest first, each of the record size (at least
// kReportRecordBytes): i32 period end and i32 publication date (yyyymmdd), then 14 floats:
// revenue, operating cost, main profit, total profit, net profit and operating cash flow of the
// year to date, then at the period's end total assets, equity, capital reserve, undistributed
// profit, current assets, current liabilities, quick assets (all in 10,000 yuan) and the share
// capital the per-share figures are taken on (10,000 shares).
//
// The reader takes the file whole or not at all: a wrong magic, a record size below the
// record's, a count beyond kMaxReports or records the bytes do not hold refuse it.

#include "platform/core/CString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace worthscope {

constexpr size_t kReportHeadBytes = 16;
constexpr size_t kReportRecordBytes = 64;
constexpr int kMaxReports = 200;

struct Report {
    int32_t period = 0;     // yyyymmdd, the quarter's last day
    int32_t published = 0;  // yyyymmdd
    float revenue = 0;
    float operatingCost = 0;
    float mainProfit = 0;
    float totalProfit = 0;
    float netProfit = 0;
    float operatingCash = 0;
    float assets = 0;
    float equity = 0;
    float reserve = 0;
    float undistributed = 0;
    float currentAssets = 0;
    float currentLiabilities = 0;
    float quickAssets = 0;
    float totalShares = 0;

    int Quarter() const { return period / 100 % 100 / 3; }  // 1 to 4
    float Eps() const;
    float BookPerShare() const;
    float GrossMargin() const;  // %
    float Roe() const;          // %, of the year to date
    float DebtRatio() const;    // %
    float CurrentRatio() const;
    // "2023三季", "2023年报": the report's short name, and "2023三季报" its whole one.
    CString Name() const;
    CString FullName() const;
};

// The reports of a file, newest first; nothing when the file is refused.
std::optional<std::vector<Report>> ReadReports(std::string_view bytes);

// Over reports newest first:
// the report of the same quarter a year before reports[i], or null;
const Report* YearEarlier(const std::vector<Report>& reports, size_t i);
// the growth of the net profit of reports[i] over it, % (nullopt without it or a loss then);
std::optional<float> ProfitGrowth(const std::vector<Report>& reports, size_t i);
// the earnings per share of the four quarters up to reports[i] (nullopt without them);
std::optional<float> TrailingEps(const std::vector<Report>& reports, size_t i);
// the return on equity of reports[i] for a whole year: the year to date scaled to four quarters.
float AnnualRoe(const Report& report);
// the newest report published on or before a date (yyyymmdd), or -1.
int ReportOn(const std::vector<Report>& reports, int32_t date);

}  // namespace worthscope

/*
 * Parses a report file into records and derives ratios from them. ReadReports keeps the file's
 * order, and the functions after it rely on that being newest first: a higher index is an older
 * report, so earlier periods are looked for only behind index i. Ratios of a single report are 0
 * when their divisor is not positive, while lookups and figures that need another report give
 * null, nullopt or -1 when it is absent.
 */
#include "views/worthscope/FinanceReports.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

namespace worthscope {

// Both amounts are in units of 10,000, so the quotient is yuan per share as it stands: 50,000 over
// 20,000 gives 2.5.
float Report::Eps() const {
    return totalShares > 0 ? netProfit / totalShares : 0.0f;
}

float Report::BookPerShare() const {
    return totalShares > 0 ? equity / totalShares : 0.0f;
}

float Report::GrossMargin() const {
    return revenue > 0 ? (revenue - operatingCost) * 100.0f / revenue : 0.0f;
}

float Report::Roe() const {
    return equity > 0 ? netProfit * 100.0f / equity : 0.0f;
}

float Report::DebtRatio() const {
    return assets > 0 ? (assets - equity) * 100.0f / assets : 0.0f;
}

float Report::CurrentRatio() const {
    return currentLiabilities > 0 ? currentAssets / currentLiabilities : 0.0f;
}

namespace {

// A quarter outside 1 to 4 leaves the year alone; 20230930 is quarter 3 and takes names[2].
CString Named(int32_t period, int quarter, const char* const (&names)[4]) {
    CString text;
    text.Format("%d%s", period / 10000, quarter >= 1 && quarter <= 4 ? names[quarter - 1] : "");
    return text;
}

}  // namespace

CString Report::Name() const {
    static constexpr const char* kNames[4] = {"一季", "中报", "三季", "年报"};
    return Named(period, Quarter(), kNames);
}

CString Report::FullName() const {
    static constexpr const char* kNames[4] = {"一季报", "中报", "三季报", "年报"};
    return Named(period, Quarter(), kNames);
}

std::optional<std::vector<Report>> ReadReports(std::string_view bytes) {
    platform::ByteReader r(bytes.data(), bytes.size(), platform::ByteOrder::Little);
    uint16_t recordSize = 0, spare = 0, count = 0;
    // The magic and the four u16 fields take 12 bytes, so the skip ends at byte 16, where the
    // records begin.
    if (!r.Expect("MKFR") || !r.U16(recordSize) || !r.U16(spare) || !r.U16(spare) || !r.U16(count) ||
        !r.Skip(kReportHeadBytes - 12)) {
        OutputDebugString("worthscope: finance reports without their head, refused");
        return std::nullopt;
    }
    if (recordSize < kReportRecordBytes || count > kMaxReports ||
        static_cast<size_t>(count) * recordSize > r.Remaining()) {
        OutputDebugString("worthscope: finance reports whose records the file does not hold, refused");
        return std::nullopt;
    }
    std::vector<Report> reports(count);
    for (Report& rep : reports) {
        float* const values[14] = {&rep.revenue,       &rep.operatingCost, &rep.mainProfit,
                                   &rep.totalProfit,   &rep.netProfit,     &rep.operatingCash,
                                   &rep.assets,        &rep.equity,        &rep.reserve,
                                   &rep.undistributed, &rep.currentAssets, &rep.currentLiabilities,
                                   &rep.quickAssets,   &rep.totalShares};
        r.I32(rep.period);
        r.I32(rep.published);
        for (float* v : values) r.F32(*v);
        // Passes over what a longer record holds after the known fields: 8 bytes for a record size
        // of 72. The size check above keeps this unsigned difference from wrapping.
        r.Skip(recordSize - kReportRecordBytes);
    }
    if (!r.Ok()) return std::nullopt;
    return reports;
}

const Report* YearEarlier(const std::vector<Report>& reports, size_t i) {
    if (i >= reports.size()) return nullptr;
    // Taking 10000 off a yyyymmdd date lowers only the year: 20240930 becomes 20230930.
    const int32_t wanted = reports[i].period - 10000;
    for (size_t j = i + 1; j < reports.size(); ++j)
        if (reports[j].period == wanted) return &reports[j];
    return nullptr;
}

std::optional<float> ProfitGrowth(const std::vector<Report>& reports, size_t i) {
    const Report* before = YearEarlier(reports, i);
    if (!before || before->netProfit <= 0) return std::nullopt;
    return (reports[i].netProfit / before->netProfit - 1.0f) * 100.0f;
}

std::optional<float> TrailingEps(const std::vector<Report>& reports, size_t i) {
    if (i >= reports.size()) return std::nullopt;
    const Report& now = reports[i];
    if (now.Quarter() == 4) return now.Eps();
    // This year to date, plus last year's whole year, less last year to the same quarter.
    const Report* same = YearEarlier(reports, i);
    const Report* lastYear = nullptr;
    // For 20240930 this is 20231231. With 3.0 a share so far this year, 3.5 for last year and 2.5
    // up to last year's third quarter, the result is 4.0.
    const int32_t yearEnd = (now.period / 10000 - 1) * 10000 + 1231;
    for (size_t j = i + 1; j < reports.size() && !lastYear; ++j)
        if (reports[j].period == yearEnd) lastYear = &reports[j];
    if (!same || !lastYear) return std::nullopt;
    return now.Eps() + lastYear->Eps() - same->Eps();
}

float AnnualRoe(const Report& report) {
    const int q = report.Quarter();
    // A half-year return of 6% becomes 12%; a full year stays as it is.
    return q >= 1 && q <= 4 ? report.Roe() * 4.0f / static_cast<float>(q) : report.Roe();
}

int ReportOn(const std::vector<Report>& reports, int32_t date) {
    // The first hit is the newest one already out. With reports published on 20240830 and
    // 20240425, the date 20240601 gives index 1, so a day is not valued on figures still
    // unpublished then.
    for (size_t i = 0; i < reports.size(); ++i)
        if (reports[i].published <= date) return static_cast<int>(i);
    return -1;
}

}  // namespace worthscope

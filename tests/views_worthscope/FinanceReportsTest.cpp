// The finance-report file: read whole from the simulator's record or refused, the figures of a
// report, the trailing four quarters' earnings and the growth over a year before, and the
// table's texts and bars.
#include "views/worthscope/FinanceReports.h"
#include "views/worthscope/FinanceTable.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using worthscope::Report;

Report Make(int32_t period, float netProfit, float revenue = 0) {
    Report r;
    r.period = period;
    r.published = period + 100;  // a month on (the day of month kept: not a date test)
    r.netProfit = netProfit;
    r.revenue = revenue;
    r.totalShares = 100;
    r.equity = 1000;
    r.assets = 2500;
    return r;
}

TEST(FinanceReports, TheSimulatorsFileReadsBackWhole) {
    const quotesim::Market market(1, 40);
    const quotesim::SimCompany c = quotesim::CompanyOf(*market.Find(600000));
    const std::string bytes = quotesim::ReportFileBytes(c);
    const auto reports = worthscope::ReadReports(bytes);
    ASSERT_TRUE(reports.has_value());
    ASSERT_EQ(reports->size(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
        EXPECT_EQ(static_cast<uint32_t>((*reports)[i].period), c.reports[i].period);
        EXPECT_FLOAT_EQ((*reports)[i].Eps(), c.reports[i].Eps());
        EXPECT_FLOAT_EQ((*reports)[i].GrossMargin(), c.reports[i].GrossMargin());
        EXPECT_FLOAT_EQ((*reports)[i].DebtRatio(), c.reports[i].DebtRatio());
    }
    EXPECT_FLOAT_EQ(*worthscope::TrailingEps(*reports, 0), quotesim::TrailingEps(c, 0));

    // Damaged files are refused.
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    std::string smallRecord = bytes;
    smallRecord[4] = 60;
    std::string overCount = bytes;
    overCount[10] = static_cast<char>(bytes[10] + 1);
    const std::string cutHead = bytes.substr(0, 12);
    for (const std::string& bad : {badMagic, smallRecord, overCount, cutHead, std::string()})
        EXPECT_FALSE(worthscope::ReadReports(bad).has_value());
    // A larger record size (a later file) is read by its own size.
    std::string wider = bytes.substr(0, worthscope::kReportHeadBytes);
    wider[4] = 68;
    wider[10] = 2;
    wider += bytes.substr(worthscope::kReportHeadBytes, 64) + std::string(4, '\x7f');
    wider += bytes.substr(worthscope::kReportHeadBytes + 64, 64) + std::string(4, '\x7f');
    const auto two = worthscope::ReadReports(wider);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ((*two)[1].period, (*reports)[1].period);
}

TEST(FinanceReports, TrailingEarningsAndGrowth) {
    // Newest first: 2023 three quarters, half, first quarter, 2022 year, three quarters, ...
    const std::vector<Report> reports = {Make(20230930, 90),  Make(20230630, 60), Make(20230331, 25),
                                         Make(20221231, 100), Make(20220930, 75), Make(20220630, 50)};
    // Three quarters of 2023 (0.9) + 2022 whole (1.0) - three quarters of 2022 (0.75).
    EXPECT_FLOAT_EQ(*worthscope::TrailingEps(reports, 0), 1.15f);
    EXPECT_FLOAT_EQ(*worthscope::TrailingEps(reports, 3), 1.0f) << "a year's report is its own";
    EXPECT_FALSE(worthscope::TrailingEps(reports, 2).has_value()) << "no first quarter of 2022";
    EXPECT_FLOAT_EQ(*worthscope::ProfitGrowth(reports, 0), 20.0f);
    EXPECT_FLOAT_EQ(*worthscope::ProfitGrowth(reports, 1), 20.0f);
    EXPECT_FALSE(worthscope::ProfitGrowth(reports, 3).has_value());
    std::vector<Report> loss = reports;
    loss[4].netProfit = -5;
    EXPECT_FALSE(worthscope::ProfitGrowth(loss, 0).has_value()) << "no growth over a loss";
    // The whole year's return on equity of three quarters.
    EXPECT_FLOAT_EQ(worthscope::AnnualRoe(reports[0]), 9.0f * 4 / 3);
    // Reports by the day they came out.
    EXPECT_EQ(worthscope::ReportOn(reports, 20231030), 0);
    EXPECT_EQ(worthscope::ReportOn(reports, 20231029), 1);
    EXPECT_EQ(worthscope::ReportOn(reports, 20220101), -1);
    EXPECT_EQ(std::string(reports[0].Name().GetString()), "2023三季");
    EXPECT_EQ(std::string(reports[3].FullName().GetString()), "2022年报");
}

TEST(FinanceTable, TextsAndBars) {
    Report r = Make(20230930, 12345.6f, 123456.7f);
    r.operatingCost = 98765.4f;
    const struct {
        int metric;
        const char* text;
    } cases[] = {
        {0, "12.35亿"},   // revenue: 10,000 yuan
        {1, "1.23亿"},    // net profit
        {2, "20.00%"},    // gross margin
        {3, "1234.56%"},  // return on equity (a fixture's equity)
        {4, "60.00%"},    // debt ratio
        {5, "123.456"},   // earnings per share
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            std::string(worthscope::MetricText(worthscope::kFinanceMetricRows[c.metric], r).GetString()),
            c.text)
            << worthscope::kFinanceMetricRows[c.metric].label;

    const std::vector<Report> reports = {Make(20230930, 90),  Make(20230630, 40), Make(20230331, 25),
                                         Make(20221231, 100), Make(20220930, 75), Make(20220630, 50)};
    const auto bars = worthscope::MetricBars(worthscope::kFinanceMetricRows[1], reports, 8);
    ASSERT_EQ(bars.size(), 6u);  // all there are, oldest first
    EXPECT_EQ(std::string(bars.front().report.GetString()), "2022中报");
    EXPECT_FLOAT_EQ(bars.back().value, 90);
    EXPECT_EQ(bars.back().againstYearBefore, 1);   // 90 over 75
    EXPECT_EQ(bars[4].againstYearBefore, -1);      // 40 under 50
    EXPECT_EQ(bars.front().againstYearBefore, 0);  // nothing a year before
    EXPECT_EQ(worthscope::MetricBars(worthscope::kFinanceMetricRows[1], reports, 2).size(), 2u);
}

}  // namespace

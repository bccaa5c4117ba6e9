// One record per company: the F10 texts, the block files, the finance file and the quote board
// say the same of a stock (its industry, region, share capital and figures), the report file
// carries the reports the finance file's newest row is taken from, and the reports follow the
// exchanges' calendar.
#include "tools/quotesim/Company.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The text after `label` up to the end of its line (blanks trimmed) in a category's text.
std::string After(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return "";
    size_t from = at + label.size();
    size_t end = from;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text.compare(end, 2, "  ") != 0)
        ++end;
    while (from < end && text[from] == ' ') ++from;
    return text.substr(from, end - from);
}

std::string Category(const std::vector<std::pair<std::string, std::string>>& categories, const char* title) {
    for (const auto& [t, text] : categories)
        if (t == title) return text;
    return "";
}

std::string Fixed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The finance file's row of a stock, as the package ships it (8-byte head, 96-byte rows).
std::vector<float> ShippedRow(const std::vector<quotesim::PackageEntry>& package, uint32_t id) {
    for (const quotesim::PackageEntry& e : package) {
        if (e.name != "base/Finance.dat") continue;
        for (size_t at = 8; at + 96 <= e.data.size(); at += 96) {
            uint32_t key = 0;
            std::memcpy(&key, e.data.data() + at, 4);
            if (key != id) continue;
            std::vector<float> row(23);
            std::memcpy(row.data(), e.data.data() + at + 4, 92);
            return row;
        }
    }
    return {};
}

TEST(CompanyTest, OneStockIsTheSameEverywhere) {
    // The quote server's market of the terminal's demonstration: the stocks users compared.
    const quotesim::Market market(1, 300);
    std::map<uint32_t, std::pair<std::string, std::string>> blocksOf;  // industry, region
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market))
        for (uint32_t id : b.ids) {
            if (b.className == "行业") blocksOf[id].first = b.name;
            if (b.className == "地区") blocksOf[id].second = b.name;
        }
    std::vector<quotesim::PackageEntry> package;
    quotesim::AddExRightsFiles(package, market);
    for (uint32_t id : {600158u, 1000030u, 600000u, 1300001u}) {
        const quotesim::SimStock* s = market.Find(id);
        ASSERT_NE(s, nullptr) << id;
        SCOPED_TRACE(s->codeText);
        const auto categories = quotesim::F10Categories(market, *s);
        const std::string latest = Category(categories, "最新提示");
        const std::string profile = Category(categories, "公司概况");
        const std::vector<float> row = quotesim::FinanceRow(*s);
        // Industry and region: the blocks'.
        ASSERT_FALSE(blocksOf[id].first.empty());
        EXPECT_EQ(After(latest, "所属行业:"), blocksOf[id].first);
        EXPECT_EQ(After(profile, "所属行业:"), blocksOf[id].first);
        EXPECT_EQ(After(profile, "所属地区:"), blocksOf[id].second);
        // Share capital and the newest figures: the finance file's, as shipped and as the quote
        // board's fields give them.
        EXPECT_EQ(ShippedRow(package, id), row);
        EXPECT_EQ(After(latest, "总股本:"), Fixed("%.2f万股", row[0]));
        EXPECT_EQ(After(latest, "流通A股:"), Fixed("%.2f万股", row[1]));
        EXPECT_EQ(After(latest, "每股收益:").substr(0, Fixed("%.3f元", row[10]).size()),
                  Fixed("%.3f元", row[10]));
        EXPECT_EQ(After(latest, "每股净资产:"), Fixed("%.2f元", row[5]));
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(*s, 90), row[0]);
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(*s, 91), row[1]);
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(*s, 101), row[10]);
        // The price-earnings ratio over the trailing earnings of the same reports.
        const quotesim::SimCompany c = quotesim::CompanyOf(*s);
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(*s, 70), s->last / quotesim::TrailingEps(c, 0));
        // The report file's newest report is the row's.
        ASSERT_FALSE(c.reports.empty());
        EXPECT_FLOAT_EQ(c.reports.front().Eps(), row[10]);
        EXPECT_FLOAT_EQ(c.reports.front().equity, row[16]);
        EXPECT_FLOAT_EQ(c.reports.front().totalShares, row[0]);
    }
}

TEST(CompanyTest, ReportsFollowTheCalendar) {
    quotesim::Market market(1, 40);
    const struct {
        uint32_t tradeDate;
        uint32_t newest;
    } cases[] = {
        {20240105, 20230930},  // the year's report comes in March
        {20240401, 20231231},  // out by the 28th of March
        {20240603, 20240331}, {20240905, 20240630}, {20241104, 20240930},
    };
    for (const auto& c : cases) {
        market.SetClock(c.tradeDate, 1000);
        const quotesim::SimStock& s = *market.Find(600000);
        const quotesim::SimCompany company = quotesim::CompanyOf(s);
        ASSERT_EQ(company.reports.size(), static_cast<size_t>(quotesim::kReportCount));
        const quotesim::SimReport& newest = company.reports.front();
        EXPECT_EQ(newest.period, c.newest) << c.tradeDate;
        EXPECT_LE(newest.published, c.tradeDate);
        // The finance file: the date the report came out (a float holds it) and its quarter.
        const std::vector<float> row = quotesim::FinanceRow(s);
        EXPECT_EQ(static_cast<uint32_t>(row[21]), newest.published);
        EXPECT_EQ(static_cast<uint32_t>(row[22]), c.newest / 100 % 100);
        // Each report a quarter before the one after it, its year to date growing in the year.
        for (size_t i = 1; i < company.reports.size(); ++i) {
            const quotesim::SimReport& later = company.reports[i - 1];
            const quotesim::SimReport& r = company.reports[i];
            EXPECT_EQ(later.Quarter() == 1 ? 4 : later.Quarter() - 1, r.Quarter());
            if (later.Quarter() != 1) {
                EXPECT_GT(later.revenue, r.revenue) << later.period;
            }
            EXPECT_LT(r.published, later.published);
            EXPECT_EQ(r.published % 2, 0u);
        }
    }
    // A year's report: its trailing earnings are its own.
    market.SetClock(20240401, 1000);
    const quotesim::SimCompany c = quotesim::CompanyOf(*market.Find(600000));
    EXPECT_FLOAT_EQ(quotesim::TrailingEps(c, 0), c.reports.front().Eps());
    // Three quarters: this year to date, the last year whole, less last year's three quarters.
    EXPECT_FLOAT_EQ(quotesim::TrailingEps(c, 1),
                    c.reports[1].Eps() + c.reports[4].Eps() - c.reports[5].Eps());
    EXPECT_EQ(quotesim::CompanyOf(*market.Find(1)).reports.size(), 0u) << "an index has no company";
}

TEST(CompanyTest, TheReportFile) {
    const quotesim::Market market(1, 40);
    const quotesim::SimStock& s = *market.Find(600000);
    const quotesim::SimCompany c = quotesim::CompanyOf(s);
    const std::string bytes = quotesim::ReportFileBytes(c);
    ASSERT_EQ(bytes.size(), quotesim::kReportHeadSize + quotesim::kReportRecordSize * c.reports.size());
    EXPECT_EQ(bytes.compare(0, 4, "MKFR"), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), c.reports.size());
    uint32_t period = 0;
    float netProfit = 0;
    std::memcpy(&period, bytes.data() + quotesim::kReportHeadSize, 4);
    std::memcpy(&netProfit, bytes.data() + quotesim::kReportHeadSize + 8 + 4 * 4, 4);
    EXPECT_EQ(period, c.reports.front().period);
    EXPECT_FLOAT_EQ(netProfit, c.reports.front().netProfit);
    EXPECT_EQ(quotesim::ReportServerPath(s), "f10-web/history/shase/base/600000.fin");
}

}  // namespace

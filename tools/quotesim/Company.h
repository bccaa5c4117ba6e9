#pragma once
// One record per listed company, the single source of what the servers say about it: its share
// capital, its finance reports of the last five years and its place in the industry, region and
// concept blocks. The F10 texts (F10Texts.h), the block files (Snapshot.h), the finance file
// "base/Finance.dat", the quote board's finance fields (90 to 113) and price-earnings ratio (70),
// and the finance-report files of the data server are all written from it, so a stock's
// industry, capital, region and figures agree wherever the terminal shows them.
//
// The reports are those out on the trade date, newest first: quarterly, with the figures of
// the year to date as Chinese reports give them (the first quarter, the half year, three
// quarters, the whole year), published by the exchanges' deadlines (the first quarter in April,
// the half year in August, three quarters in October, the year in March of the next). The
// profits are sized on the previous close, so that the price-earnings ratio of a company stays
// where its draw puts it while the price moves.
//
// The finance-report file of a company on the data server,
// "f10-web/history/<shase|sznse>/base/<code>.fin", little-endian: a 16-byte head ("MKFR", the
// record size as u16 at byte 4, the record count as u16 at byte 10), then the reports newest
// first, kReportRecordSize bytes each: i32 period end, i32 publication date (both yyyymmdd),
// then 14 floats in the order of SimReport below (amounts in 10,000 yuan, shares in 10,000).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quotesim {

class DataServer;
class Market;
struct SimStock;

constexpr int kReportCount = 20;
constexpr size_t kReportHeadSize = 16;
constexpr size_t kReportRecordSize = 64;

struct SimReport {
    uint32_t period = 0;     // yyyymmdd, the last day of the quarter
    uint32_t published = 0;  // yyyymmdd, always an even day: a float field holds it exactly
    // The year to date.
    float revenue = 0;
    float operatingCost = 0;
    float mainProfit = 0;
    float totalProfit = 0;
    float netProfit = 0;
    float operatingCash = 0;
    // At the end of the period.
    float assets = 0;
    float equity = 0;
    float reserve = 0;
    float undistributed = 0;
    float currentAssets = 0;
    float currentLiabilities = 0;
    float quickAssets = 0;
    float totalShares = 0;  // the capital the per-share figures are taken on

    int Quarter() const { return static_cast<int>(period / 100 % 100) / 3; }  // 1 to 4
    float Eps() const { return totalShares > 0 ? netProfit / totalShares : 0.0f; }
    float BookPerShare() const { return totalShares > 0 ? equity / totalShares : 0.0f; }
    float GrossMargin() const { return revenue > 0 ? (revenue - operatingCost) * 100.0f / revenue : 0.0f; }
    float Roe() const { return equity > 0 ? netProfit * 100.0f / equity : 0.0f; }
    float DebtRatio() const { return assets > 0 ? (assets - equity) * 100.0f / assets : 0.0f; }
};

struct SimCompany {
    float totalShares = 0;  // 10,000 shares
    float tradableA = 0;
    float tradableB = 0;
    std::vector<SimReport> reports;  // newest first; empty for an index
};

// Where a stock stands among the named blocks (GBK names; empty when it is in none).
struct SimPlacement {
    std::string industry;
    std::string region;
    std::string conceptName;
    uint32_t industryId = 0;  // the block's sector index
    uint32_t regionId = 0;
};

// Tradable and total shares of the stock (10,000 shares) as the finance file gives them.
float TradableShares(const SimStock& stock);
float TotalShares(const SimStock& stock);
// The company of a share of either exchange; an index has none (empty reports).
SimCompany CompanyOf(const SimStock& stock);
// The report of the same quarter a year earlier than reports[i], or null.
const SimReport* YearEarlier(const SimCompany& company, size_t i);
// Net profit growth of reports[i] over the same period a year before, in percent (0 without it).
float ProfitGrowth(const SimCompany& company, size_t i);
// The earnings per share of the last four quarters up to reports[i] (0 without them).
float TrailingEps(const SimCompany& company, size_t i);

// Every stock's place in the named blocks, and one stock's (empty for a stock in none).
std::unordered_map<uint32_t, SimPlacement> Placements(const Market& market);
SimPlacement PlacementOf(const Market& market, uint32_t stockId);

// The stock's row of the finance file: the 23 values of field ids 90 to 113 (94 left out),
// from the newest report; all 0 for an index.
std::vector<float> FinanceRow(const SimStock& stock);
// The value of a finance field id 90 to 113 (94: the tradable shares of the stock's class).
float FinanceValue(const SimStock& stock, int16_t field);
// The price-earnings ratio at a price: over the trailing earnings per share; 0 for an index
// and for a company without earnings.
float PriceEarnings(const SimStock& stock, float price);

// The finance-report file of a company and its path on the data server.
std::string ReportFileBytes(const SimCompany& company);
std::string ReportServerPath(const SimStock& stock);
// Stores the report file of every share on the data server.
void InstallReportFiles(DataServer& data, const Market& market);

}  // namespace quotesim

/*
 * Works out a share's capital, quarterly reports and ratios on demand from its id, code, previous
 * close and trade date. CompanyOf does the bulk: it finds the newest published quarter, draws the
 * company's ratios, builds single quarters backwards in time and sums them into year-to-date
 * reports, newest first. The finance row, the price-earnings ratio and the report files all read
 * that result, which keeps them in agreement. Industry, region and concept come separately, from
 * the market's named blocks.
 */
#include "tools/quotesim/Company.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace quotesim {

namespace {

// Where this is false, CompanyOf returns no reports, FinanceValue gives 0 and InstallReportFiles
// stores no file.
bool Listed(const SimStock& s) {
    return !s.isIndex && (s.market == Exchange::Shanghai || s.market == Exchange::Shenzhen);
}

// Shanghai codes from 900000 up and Shenzhen codes 200000 to 209999 (200012 / 10000 = 20) count
// their tradable shares as B instead of A.
bool BShare(const SimStock& s) {
    return (s.market == Exchange::Shanghai && s.code >= 900000) ||
           (s.market == Exchange::Shenzhen && s.code / 10000 == 20);
}

// A stable draw of the company in [low, high).
double Draw(const SimStock& s, uint32_t salt, double low, double high) {
    // The salt keeps one company's figures apart. The per-quarter series start 50 or 100 apart and
    // cover 23 quarters, so their salts don't meet; a new series needs a base of its own, and a
    // changed salt changes the published figures.
    const uint64_t bits = SeededBits((static_cast<uint64_t>(s.id) << 24) ^ (uint64_t{salt} * 0x9E3779B1u));
    return low + (high - low) * static_cast<double>(bits >> 11) / static_cast<double>(1ull << 53);
}

// The quarter must be 1 to 4, as it indexes the table: year 2014, quarter 2 gives 20140000 + 630 =
// 20140630.
uint32_t QuarterEnd(int year, int quarter) {
    static constexpr uint32_t kEnds[4] = {331, 630, 930, 1231};
    return static_cast<uint32_t>(year) * 10000 + kEnds[quarter - 1];
}

// The report of a quarter comes out in the month after it (the year's in March of the next),
// on an even day between the 10th and the 28th.
uint32_t PublishedOn(const SimStock& s, int year, int quarter) {
    static constexpr uint32_t kMonths[4] = {4, 8, 10, 3};
    const int publishYear = quarter == 4 ? year + 1 : year;
    // The draw is cut to 0 to 9, hence days 10, 12 up to 28. The day has to stay even because
    // FinanceRow stores the date in a float, which above 16,777,216 holds only even whole numbers.
    const uint32_t day =
        10 + 2 * static_cast<uint32_t>(Draw(s, 50 + static_cast<uint32_t>(year * 4 + quarter), 0, 10));
    return static_cast<uint32_t>(publishYear) * 10000 + kMonths[quarter - 1] * 100 + day;
}

// How the year's profit falls on its quarters.
constexpr double kSeason[4] = {0.22, 0.26, 0.25, 0.27};

}  // namespace

// Between 10,000 and 109,600 (in 10,000 shares): code 600000 leaves 803 modulo 997, so 10,000 +
// 80,300 = 90,300.
float TradableShares(const SimStock& s) {
    return static_cast<float>(10000 + s.code % 997 * 100);
}

// The factor runs from 1.2 to 2.1, so the total stays above the tradable part. For code 600000 the
// remainder by 7 is 2, the factor 1.5 and the total 135,450.
float TotalShares(const SimStock& s) {
    return std::round(TradableShares(s) * (1.2f + static_cast<float>(s.code % 7) * 0.15f));
}

// Nothing is cached: each call rebuilds all the reports, so a caller that needs several figures
// should keep the result.
SimCompany CompanyOf(const SimStock& s) {
    SimCompany c;
    if (!Listed(s)) return c;
    c.totalShares = TotalShares(s);
    (BShare(s) ? c.tradableB : c.tradableA) = TradableShares(s);

    // The newest quarter whose report is out on the trade date.
    const uint32_t today = s.tradeDate ? s.tradeDate : kDefaultTradeDate;
    // Starts at the trade year's last quarter and steps back until a report is out. On 20140315
    // the first quarter of 2014 is still to come; the 2013 year report counts if its day is the
    // 10th to the 14th, otherwise the third quarter of 2013 is the newest.
    int year = static_cast<int>(today / 10000);
    int quarter = 4;
    while (PublishedOn(s, year, quarter) > today || QuarterEnd(year, quarter) > today) {
        if (--quarter == 0) {
            quarter = 4;
            --year;
        }
    }

    // The draws: the price-earnings ratio the profits are sized for, the growth of profit a
    // year, margins, return on equity, debt and liquidity.
    const double price = s.prevClose > 0 ? s.prevClose : 10.0;
    const double pe = Draw(s, 1, 8.0, 60.0);
    const double growth = Draw(s, 2, -0.2, 0.4);
    const double netMargin = Draw(s, 3, 0.04, 0.28);
    // Drawn on top of the net margin, so that gross margin exceeds it.
    const double grossMargin = netMargin + Draw(s, 4, 0.08, 0.3);
    const double roe = Draw(s, 5, 0.05, 0.24);
    const double debt = Draw(s, 6, 0.25, 0.75);
    const double currentRatio = Draw(s, 7, 1.0, 2.5);
    // Yuan a share times 10,000 shares gives 10,000 yuan: a price of 10, 135,450 shares and a
    // ratio of 20 make 67,725.
    const double yearProfit = price * c.totalShares / pe;  // 10,000 yuan in the newest year

    // Single quarters oldest first, then the year-to-date figures; the equity at each end
    // builds up from the profit kept.
    struct Quarterly {
        int year, quarter;
        double profit, revenue, margin;
    };
    // Three quarters more than reported, so that the oldest report's year to date is whole.
    constexpr int kQuarters = kReportCount + 3;
    std::vector<Quarterly> quarters(kQuarters);
    for (int k = kQuarters - 1, y = year, q = quarter; k >= 0; --k) {
        // Earlier years are scaled back by the growth: at 0.25, two years before the newest is
        // divided by 1.5625. Growth is drawn from -0.2 up, so the base stays positive.
        const double level = yearProfit / std::pow(1.0 + growth, year - y);
        const double noise = Draw(s, 100 + static_cast<uint32_t>(y * 4 + q), 0.9, 1.1);
        const double profit = level * kSeason[q - 1] * noise;
        const double margin = netMargin * Draw(s, 200 + static_cast<uint32_t>(y * 4 + q), 0.92, 1.08);
        // Revenue follows from profit, not the other way round; the margin is at least about
        // 0.037, so the division holds.
        quarters[static_cast<size_t>(k)] = {y, q, profit, profit / margin, margin};
        if (--q == 0) {
            q = 4;
            --y;
        }
    }
    const double newestEquity = yearProfit / roe;
    double equity = newestEquity;
    std::vector<double> equities(kQuarters);
    for (int k = kQuarters - 1; k >= 0; --k) {
        equities[static_cast<size_t>(k)] = equity;
        // Stepping back a quarter takes off the 40% of its profit that was kept: equity 1000 with
        // profit 100 was 960 before. The floor of a fifth keeps equity positive when profits are
        // large beside it.
        equity = std::max(equity * 0.2, equity - 0.4 * quarters[static_cast<size_t>(k)].profit);
    }
    c.reports.reserve(kReportCount);
    // Runs from the newest quarter down to index 3, which gives the newest-first order that
    // YearEarlier and the callers of front() rely on.
    for (int k = kQuarters - 1; k >= kQuarters - kReportCount; --k) {
        const Quarterly& q = quarters[static_cast<size_t>(k)];
        SimReport r;
        r.period = QuarterEnd(q.year, q.quarter);
        r.published = PublishedOn(s, q.year, q.quarter);
        double profit = 0, revenue = 0;
        // Adds the quarters of the same year up to this one, so a third-quarter report sums three
        // and a year report four.
        for (int j = k; j >= 0 && quarters[static_cast<size_t>(j)].year == q.year; --j) {
            profit += quarters[static_cast<size_t>(j)].profit;
            revenue += quarters[static_cast<size_t>(j)].revenue;
        }
        const double gross =
            grossMargin * Draw(s, 300 + static_cast<uint32_t>(q.year * 4 + q.quarter), 0.95, 1.05);
        // The shift is drawn by year, so a year's quarters share one debt ratio. It must stay
        // below 1 for the assets: equity 600 at a ratio of 0.4 gives 600 / 0.6 = 1000.
        const double debtNow =
            std::clamp(debt + Draw(s, 400 + static_cast<uint32_t>(q.year), -0.04, 0.04), 0.1, 0.9);
        const double eq = equities[static_cast<size_t>(k)];
        const double assets = eq / (1.0 - debtNow);
        r.revenue = static_cast<float>(revenue);
        r.operatingCost = static_cast<float>(revenue * (1.0 - gross));
        r.netProfit = static_cast<float>(profit);
        r.totalProfit = static_cast<float>(profit * 1.25);
        r.mainProfit = static_cast<float>(profit * 1.45);
        r.operatingCash = static_cast<float>(profit * Draw(s, 500 + static_cast<uint32_t>(k), 0.9, 1.5));
        r.assets = static_cast<float>(assets);
        r.equity = static_cast<float>(eq);
        r.reserve = static_cast<float>(eq * 0.22);
        r.undistributed = static_cast<float>(eq * 0.31);
        // Of liabilities of 400, 240 are current; at a current ratio of 1.5 current assets are 360
        // and quick assets 252. FinanceRow's division gives the drawn ratio back.
        r.currentLiabilities = static_cast<float>((assets - eq) * 0.6);
        r.currentAssets = static_cast<float>((assets - eq) * 0.6 * currentRatio);
        r.quickAssets = static_cast<float>((assets - eq) * 0.6 * currentRatio * 0.7);
        r.totalShares = c.totalShares;
        c.reports.push_back(r);
    }
    return c;
}

// The pointer leads into the company's own report list, so the company must outlive it. Taking
// 10000 off the period turns 20140331 into 20130331.
const SimReport* YearEarlier(const SimCompany& c, size_t i) {
    if (i >= c.reports.size()) return nullptr;
    const uint32_t wanted = c.reports[i].period - 10000;
    for (size_t j = i + 1; j < c.reports.size(); ++j)
        if (c.reports[j].period == wanted) return &c.reports[j];
    return nullptr;
}

// Net profit of 120 after 100 gives 20. An earlier profit of zero or less also gives 0, since a
// percentage of it has no meaning.
float ProfitGrowth(const SimCompany& c, size_t i) {
    const SimReport* before = YearEarlier(c, i);
    if (!before || before->netProfit <= 0) return 0.0f;
    return (c.reports[i].netProfit / before->netProfit - 1.0f) * 100.0f;
}

float TrailingEps(const SimCompany& c, size_t i) {
    // This year to date, plus last year's whole year, less last year to the same quarter.
    if (i >= c.reports.size()) return 0.0f;
    const SimReport& now = c.reports[i];
    // A year report already covers four quarters.
    if (now.Quarter() == 4) return now.Eps();
    const SimReport* same = YearEarlier(c, i);
    const SimReport* lastYear = nullptr;
    for (size_t j = i + 1; j < c.reports.size(); ++j)
        if (c.reports[j].period == (now.period / 10000 - 1) * 10000 + 1231) lastYear = &c.reports[j];
    // With either report absent the sum would cover the wrong months, so no figure is given. With
    // both, 0.10 now, 1.00 last year and 0.08 in the same quarter make 1.02.
    if (!same || !lastYear) return 0.0f;
    return now.Eps() + lastYear->Eps() - same->Eps();
}

// Block classes other than industry and region fall to the concept, and a stock in several of
// those keeps the name of the last one listed.
std::unordered_map<uint32_t, SimPlacement> Placements(const Market& market) {
    std::unordered_map<uint32_t, SimPlacement> out;
    for (const NamedBlock& block : NamedBlocks(market)) {
        for (uint32_t id : block.ids) {
            SimPlacement& p = out[id];
            if (block.className == "行业") {
                p.industry = block.name;
                p.industryId = block.indexId;
            } else if (block.className == "地区") {
                p.region = block.name;
                p.regionId = block.indexId;
            } else {
                p.conceptName = block.name;
            }
        }
    }
    return out;
}

// Builds the whole map for one stock; a loop over stocks should call Placements once instead.
SimPlacement PlacementOf(const Market& market, uint32_t stockId) {
    const auto all = Placements(market);
    const auto it = all.find(stockId);
    return it == all.end() ? SimPlacement{} : it->second;
}

// Fields 90 to 92 sit at 0 to 2 and index 3 stays 0. With 94 left out, fields from 95 on sit at
// their id less 91.
std::vector<float> FinanceRow(const SimStock& s) {
    std::vector<float> row(23, 0.0f);
    const SimCompany c = CompanyOf(s);
    if (c.reports.empty()) return row;
    const SimReport& r = c.reports.front();
    row[0] = c.totalShares;  // 90
    row[1] = c.tradableA;    // 91
    row[2] = c.tradableB;    // 92
    row[4] = r.assets;       // 95 total assets (10,000 yuan)
    row[5] = r.BookPerShare();
    row[6] = r.totalProfit;
    row[7] = r.mainProfit;
    row[8] = r.netProfit;
    row[9] = r.undistributed;
    row[10] = r.Eps();                          // 101
    row[11] = r.Eps() * 0.97f;                  // 102 after deductions
    row[12] = r.undistributed / c.totalShares;  // 103
    row[13] = ProfitGrowth(c, 0);               // 104 (%)
    row[14] = r.reserve;                        // 105
    row[15] = r.reserve / c.totalShares;        // 106
    row[16] = r.equity;                         // 107
    row[17] = r.operatingCash / c.totalShares;  // 108
    row[18] = r.DebtRatio();                    // 109 (%)
    row[19] = r.currentLiabilities > 0 ? r.currentAssets / r.currentLiabilities : 0.0f;  // 110
    row[20] = r.currentLiabilities > 0 ? r.quickAssets / r.currentLiabilities : 0.0f;    // 111
    row[21] = static_cast<float>(r.published);           // 112 the date it came out
    row[22] = static_cast<float>(r.period / 100 % 100);  // 113 the quarter's last month
    return row;
}

float FinanceValue(const SimStock& s, int16_t field) {
    if (field < 90 || field > 113 || !Listed(s)) return 0.0f;
    // The capital needs no report: the quote table asks for it on every row of every page.
    switch (field) {
        case 90:
            return TotalShares(s);
        case 91:
            return BShare(s) ? 0.0f : TradableShares(s);
        case 92:
            return BShare(s) ? TradableShares(s) : 0.0f;
        case 93:
            return 0.0f;
        case 94:
            return TradableShares(s);
        default:
            break;
    }
    const std::vector<float> row = FinanceRow(s);
    // Field 95 reads index 4 and 113 reads 22, the last; the switch above has already answered 90
    // to 94.
    return row[static_cast<size_t>(field - 91)];
}

// Profits are sized on the previous close, so the ratio moves with the price passed in: 12 over
// earnings of 0.5 gives 24.
float PriceEarnings(const SimStock& s, float price) {
    const SimCompany c = CompanyOf(s);
    const float eps = TrailingEps(c, 0);
    return eps > 0 && price > 0 ? price / eps : 0.0f;
}

// Head bytes that aren't set here stay zero.
std::string ReportFileBytes(const SimCompany& c) {
    std::string out(kReportHeadSize, '\0');
    std::memcpy(out.data(), "MKFR", 4);
    out[4] = static_cast<char>(kReportRecordSize & 0xFF);
    out[5] = static_cast<char>(kReportRecordSize >> 8);
    out[10] = static_cast<char>(c.reports.size() & 0xFF);
    out[11] = static_cast<char>(c.reports.size() >> 8);
    auto put32 = [&out](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto putF = [&](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        put32(bits);
    };
    for (const SimReport& r : c.reports) {
        put32(r.period);
        put32(r.published);
        // Two dates and these 14 floats make 8 + 56 = 64 bytes, which must equal
        // kReportRecordSize. The order is the file format.
        for (float v : {r.revenue, r.operatingCost, r.mainProfit, r.totalProfit, r.netProfit, r.operatingCash,
                        r.assets, r.equity, r.reserve, r.undistributed, r.currentAssets, r.currentLiabilities,
                        r.quickAssets, r.totalShares})
            putF(v);
    }
    return out;
}

std::string ReportServerPath(const SimStock& stock) {
    return F10ServerPath(stock, ".fin");
}

void InstallReportFiles(DataServer& data, const Market& market) {
    std::vector<SimStock> stocks;
    {
        // The list is copied under the lock and the files are built after it is released, so the
        // market isn't held up meanwhile.
        std::lock_guard<std::mutex> lock(market.Mutex());
        stocks = market.Stocks();
    }
    for (const SimStock& stock : stocks) {
        if (!Listed(stock)) continue;
        data.SetFile(ReportServerPath(stock), ReportFileBytes(CompanyOf(stock)), kF10FileTime);
    }
}

}  // namespace quotesim

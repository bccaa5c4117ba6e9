// Whatever the terminal shows a stock's figures from, the simulator says the same: the share
// capital and the distributions of the ex-rights file, the finance file, the quote board and the
// company texts; a past day's prices in its day bar, its minutes and its trades; the boards the
// terminal's menus name and the indices of those boards; and the company texts never tell of a
// day after the trade date.
#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace sources_agree {

// A trade date late in a year (its reports, distributions and listings all lie behind it), in the
// market the terminal's demonstration runs.
constexpr uint32_t kTradeDate = 20261218;

struct PowerRecord {
    uint32_t date = 0;
    float bonus = 0, rights = 0, rightsPrice = 0, cash = 0, total = 0, tradable = 0;
};

std::vector<quotesim::PackageEntry> Package(const quotesim::Market& market) {
    std::vector<quotesim::PackageEntry> package;
    quotesim::AddExRightsFiles(package, market);
    return package;
}

const std::string& FileOf(const std::vector<quotesim::PackageEntry>& package, const char* name) {
    static const std::string none;
    for (const quotesim::PackageEntry& e : package)
        if (e.name == name) return e.data;
    return none;
}

// The records of "base/power.dat" under a key (8-byte head, 40-byte records).
std::vector<PowerRecord> PowerOf(const std::vector<quotesim::PackageEntry>& package, uint32_t key) {
    const std::string& bytes = FileOf(package, "base/power.dat");
    std::vector<PowerRecord> out;
    for (size_t at = 8; at + 40 <= bytes.size(); at += 40) {
        uint32_t id = 0;
        std::memcpy(&id, bytes.data() + at, 4);
        if (id != key) continue;
        PowerRecord r;
        std::memcpy(&r.date, bytes.data() + at + 4, 4);
        float v[6];
        std::memcpy(v, bytes.data() + at + 8, sizeof v);
        r = {r.date, v[0], v[1], v[2], v[3], v[4], v[5]};
        out.push_back(r);
    }
    return out;
}

// The row of "base/Finance.dat" of a stock (8-byte head, 96-byte rows).
std::vector<float> FinanceOf(const std::vector<quotesim::PackageEntry>& package, uint32_t id) {
    const std::string& bytes = FileOf(package, "base/Finance.dat");
    for (size_t at = 8; at + 96 <= bytes.size(); at += 96) {
        uint32_t key = 0;
        std::memcpy(&key, bytes.data() + at, 4);
        if (key != id) continue;
        std::vector<float> row(23);
        std::memcpy(row.data(), bytes.data() + at + 4, 92);
        return row;
    }
    return {};
}

std::string TextOf(const std::vector<std::pair<std::string, std::string>>& categories, const char* title) {
    for (const auto& [t, text] : categories)
        if (t == title) return text;
    return "";
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t end = text.find("\r\n", from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    return lines;
}

// A word of a line and the columns it takes: in the texts' font of fixed width a GBK character
// is two columns, its two bytes, so byte offsets are columns.
struct Word {
    size_t begin = 0;
    size_t end = 0;
    std::string text;
};

std::vector<Word> WordsOf(const std::string& line) {
    std::vector<Word> words;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Word w;
        w.begin = i;
        while (i < line.size() && line[i] != ' ') ++i;
        w.end = i;
        w.text = line.substr(w.begin, w.end - w.begin);
        words.push_back(w);
    }
    return words;
}

// The table of a category whose heading line begins with `firstTitle`: the heading and the lines
// under it up to an empty one.
std::vector<std::string> TableOf(const std::string& text, const std::string& firstTitle) {
    std::vector<std::string> table;
    for (const std::string& line : LinesOf(text)) {
        if (table.empty()) {
            const std::vector<Word> words = WordsOf(line);
            if (!words.empty() && words.front().text == firstTitle) table.push_back(line);
            continue;
        }
        if (line.empty()) break;
        table.push_back(line);
    }
    return table;
}

std::string Fixed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string DateText(uint32_t date) {
    return Fixed("%.0f", date / 10000) + "-" + Fixed("%02.0f", date / 100 % 100) + "-" +
           Fixed("%02.0f", date % 100);
}

// yyyymmdd of a "yyyy-mm-dd" at `at`, 0 when there is none.
uint32_t DateAt(const std::string& text, size_t at) {
    if (at + 10 > text.size() || text[at + 4] != '-' || text[at + 7] != '-') return 0;
    for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[at + k] < '0' || text[at + k] > '9') return 0;
    return static_cast<uint32_t>(std::atoi(text.substr(at, 4).c_str()) * 10000 +
                                 std::atoi(text.substr(at + 5, 2).c_str()) * 100 +
                                 std::atoi(text.substr(at + 8, 2).c_str()));
}

// The market at 10:30 of a trade date.
struct MarketOn {
    explicit MarketOn(uint32_t date) { market.SetClock(date, 1030); }
    quotesim::Market market{1, 300};
};

// One stock of each board of the two exchanges.
constexpr uint32_t kStocks[] = {600000u, 1000001u, 1002001u, 1300001u};

}  // namespace sources_agree

namespace {

using namespace sources_agree;

// The share capital after every change and every distribution: one history, read from the
// ex-rights file (the K-line's marks and its tip), the finance file and the quote board (today's
// capital) and the company texts (股本结构, 分红扩股, 增发配股). Restricted shares coming to the
// market raise the tradable shares; nothing lowers them.
TEST(SourcesAgreeTest, CapitalAndDistributionsAreOneHistory) {
    const MarketOn on(kTradeDate);
    const quotesim::Market& market = on.market;
    const std::vector<quotesim::PackageEntry> package = Package(market);
    for (uint32_t id : kStocks) {
        const quotesim::SimStock* found = market.Find(id);
        ASSERT_NE(found, nullptr) << id;
        const quotesim::SimStock& s = *found;
        SCOPED_TRACE(s.codeText);
        const std::vector<PowerRecord> power =
            PowerOf(package, s.market == quotesim::Exchange::Shanghai ? s.id : s.code);
        const std::vector<quotesim::SimExRights> events = quotesim::ExRightsEvents(s);
        ASSERT_EQ(power.size(), events.size());
        ASSERT_GE(power.size(), 4u);
        const std::vector<float> row = FinanceOf(package, s.id);
        ASSERT_EQ(row.size(), 23u);
        // Today's capital: the newest record's, the finance file's and the quote board's.
        EXPECT_FLOAT_EQ(power.back().total, row[0]);
        EXPECT_FLOAT_EQ(power.back().tradable, row[1]);
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(s, 90), row[0]);
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(s, 91), row[1]);
        for (size_t k = 1; k < power.size(); ++k) {
            EXPECT_GE(power[k].total, power[k - 1].total) << power[k].date;
            EXPECT_GE(power[k].tradable, power[k - 1].tradable) << power[k].date;
            EXPECT_LE(power[k].tradable, power[k].total) << power[k].date;
        }

        const auto categories = quotesim::F10Categories(market, s);
        // 股本结构: every change of capital, newest first, then the listing.
        std::vector<PowerRecord> changes;
        for (size_t k = power.size(); k > 0; --k) {
            const PowerRecord& r = power[k - 1];
            if (r.bonus > 0 || r.rights > 0 || r.cash == 0) changes.push_back(r);
        }
        const std::vector<std::string> shares = TableOf(TextOf(categories, "股本结构"), "变动日期");
        ASSERT_EQ(shares.size(), 1 + changes.size() + 1);
        for (size_t k = 0; k < changes.size(); ++k) {
            const std::vector<Word> w = WordsOf(shares[k + 1]);
            ASSERT_EQ(w.size(), 5u) << shares[k + 1];
            EXPECT_EQ(w[0].text, DateText(changes[k].date));
            EXPECT_EQ(w[1].text, Fixed("%.2f", changes[k].total));
            EXPECT_EQ(w[2].text, Fixed("%.2f", changes[k].tradable));
            EXPECT_EQ(w[3].text, Fixed("%.2f", static_cast<double>(changes[k].total) - changes[k].tradable));
            EXPECT_EQ(w[4].text, changes[k].rights > 0  ? "配股"
                                 : changes[k].bonus > 0 ? "送股"
                                                        : "限售股上市");
        }
        // 分红扩股: every bonus and cash distribution, newest first, on its ex-date.
        std::vector<PowerRecord> paid;
        for (size_t k = power.size(); k > 0; --k)
            if (power[k - 1].rights == 0 && (power[k - 1].bonus > 0 || power[k - 1].cash > 0))
                paid.push_back(power[k - 1]);
        const std::string dividends = TextOf(categories, "分红扩股");
        const std::vector<std::string> plans = TableOf(dividends, "年度");
        ASSERT_EQ(plans.size(), 1 + paid.size()) << dividends;
        for (size_t k = 0; k < paid.size(); ++k) {
            const std::vector<Word> w = WordsOf(plans[k + 1]);
            ASSERT_EQ(w.size(), 4u) << plans[k + 1];
            EXPECT_EQ(w[3].text, DateText(paid[k].date));
            const std::string plan =
                paid[k].bonus > 0 ? Fixed("10送%g股", paid[k].bonus) : Fixed("10派%.2f元", paid[k].cash);
            EXPECT_EQ(w[1].text.rfind(plan, 0), 0u) << w[1].text;
            EXPECT_LT(DateAt(w[2].text, 0), paid[k].date);  // the register closes before it
        }
        // 增发配股: the rights issue, at its price per share.
        for (const PowerRecord& r : power) {
            if (r.rights == 0) continue;
            const std::string issue = DateText(r.date) + "  " + Fixed("10配%g股", r.rights) + ", " +
                                      Fixed("配股价%.2f元", r.rightsPrice / 10);
            EXPECT_NE(dividends.find(issue), std::string::npos) << issue << "\n" << dividends;
        }
    }
}

// A past day traded at one set of prices: the K-line's day bar, the intraday minutes and the
// trades of that day agree, also for the days before the ex-rights events (whose prices the
// events later cut) and on the events' days.
TEST(SourcesAgreeTest, APastDayHasOnePriceInEveryReply) {
    const MarketOn on(kTradeDate);
    const quotesim::Market& market = on.market;
    for (uint32_t id : kStocks) {
        const quotesim::SimStock* found = market.Find(id);
        ASSERT_NE(found, nullptr) << id;
        const quotesim::SimStock& s = *found;
        const int total = quotesim::DayBarCount(s);
        std::vector<int> days = {1, 3};
        for (const quotesim::SimExRights& e : quotesim::ExRightsEvents(s)) {
            days.push_back(total - 1 - e.bar);      // the day that crosses it
            days.push_back(total - 1 - e.bar + 1);  // the day before it
        }
        for (int back : days) {
            const quotesim::SimDayBar bar = quotesim::TradedDayBar(s, total - 1 - back);
            const std::string what = s.codeText + " " + std::to_string(bar.date);
            const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, back);
            ASSERT_EQ(day.minutes.size(), 241u) << what;
            EXPECT_EQ(static_cast<int32_t>(day.date), bar.date) << what;
            EXPECT_FLOAT_EQ(day.minutes.front().price, bar.open) << what;
            EXPECT_FLOAT_EQ(day.minutes.back().price, bar.close) << what;
            EXPECT_FLOAT_EQ(day.high, bar.high) << what;
            EXPECT_FLOAT_EQ(day.low, bar.low) << what;
            EXPECT_FLOAT_EQ(day.minutes.back().volume, bar.volume) << what;
            const std::vector<quotesim::SimDayTick> trades = quotesim::DayTicks(s, day.date);
            ASSERT_FALSE(trades.empty()) << what;
            EXPECT_FLOAT_EQ(trades.back().price, bar.close) << what;
            float high = 0;
            for (const quotesim::SimDayTick& t : trades) high = std::max(high, t.price);
            EXPECT_FLOAT_EQ(high, bar.high) << what;
        }
    }
}

// The boards the terminal's menus and tabs name each hold shares (type bits of the quote table's
// system groups: 上证Ａ股, 深证Ａ股, 中小企业, 创业板, 所有指数), and the SME board's two indices
// trade what its shares trade.
TEST(SourcesAgreeTest, EveryBoardTheMenusNameHoldsShares) {
    MarketOn on(kTradeDate);
    quotesim::Market& market = on.market;
    for (int i = 0; i < 30; ++i) market.Step();
    for (uint32_t mask : {0x2u, 0x2000u, 0x400000u, 0x1000000u, 0x1001u}) {
        int held = 0;
        for (const quotesim::SimStock& s : market.Stocks())
            held += (quotesim::SnapshotTypeBits(s) & mask) != 0;
        EXPECT_GT(held, 5) << std::hex << mask;
    }
    double smeLots = 0;
    for (const quotesim::SimStock& s : market.Stocks())
        if (!s.isIndex && (quotesim::SnapshotTypeBits(s) & 0x400000))
            smeLots += quotesim::LotsOf(s, s.volume);
    ASSERT_GT(smeLots, 0);
    for (uint32_t index : {1399005u, 1399101u}) {
        const quotesim::SimStock* found = market.Find(index);
        ASSERT_NE(found, nullptr) << index;
        const quotesim::SimStock& s = *found;
        EXPECT_DOUBLE_EQ(quotesim::LotsOf(s, s.volume), smeLots) << s.codeText;
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(s, 5), static_cast<float>(smeLots)) << s.codeText;
    }
}

// The company texts are written before the trade date's trading: the price they give is the
// last close, said as such with its date, and no date they give lies on or after the trade date.
TEST(SourcesAgreeTest, CompanyTextsTellOfNothingAfterTheTradeDate) {
    for (uint32_t date : {kTradeDate, quotesim::kDefaultTradeDate}) {
        const MarketOn on(date);
        const quotesim::Market& market = on.market;
        for (uint32_t id : kStocks) {
            const quotesim::SimStock* found = market.Find(id);
            ASSERT_NE(found, nullptr) << id;
            const quotesim::SimStock& s = *found;
            SCOPED_TRACE(s.codeText + " " + std::to_string(date));
            const auto categories = quotesim::F10Categories(market, s);
            const std::string latest = TextOf(categories, "最新提示");
            EXPECT_NE(latest.find("  前收盘价: " + Fixed("%.2f元", s.prevClose) + "(" +
                                  DateText(quotesim::TradingDaysBack(date, 1)) + ")"),
                      std::string::npos)
                << latest;
            int notices = 0;
            for (const auto& [title, text] : categories) {
                for (size_t at = 0; at < text.size(); ++at) {
                    const uint32_t when = DateAt(text, at);
                    if (when == 0) continue;
                    EXPECT_LT(when, date) << title << ": " << text.substr(at, 40);
                    notices += title == "最新提示";
                }
            }
            EXPECT_GE(notices, 5) << latest;
        }
    }
}

// The tables of the company texts line up: every cell under its column's title, numbers ending
// where their title ends, words beginning where theirs begins, whatever the width of a report's
// name ("(中报)", "(三季报)").
TEST(SourcesAgreeTest, CompanyTablesLineUpUnderTheirTitles) {
    const MarketOn on(kTradeDate);
    const quotesim::Market& market = on.market;
    const struct {
        const char* category;
        const char* firstTitle;
    } tables[] = {{"财务分析", "报告期"}, {"股东研究", "名次"}, {"股本结构", "变动日期"},
                  {"分红扩股", "年度"},   {"高管治理", "姓名"}, {"经营分析", "项目"},
                  {"行业分析", "公司"}};
    for (uint32_t id : kStocks) {
        const quotesim::SimStock* found = market.Find(id);
        ASSERT_NE(found, nullptr) << id;
        const auto categories = quotesim::F10Categories(market, *found);
        for (const auto& t : tables) {
            SCOPED_TRACE(std::to_string(id) + " " + t.category);
            const std::vector<std::string> table = TableOf(TextOf(categories, t.category), t.firstTitle);
            ASSERT_GE(table.size(), 3u);
            const std::vector<Word> titles = WordsOf(table.front());
            for (size_t r = 1; r < table.size(); ++r) {
                const std::vector<Word> cells = WordsOf(table[r]);
                ASSERT_EQ(cells.size(), titles.size()) << table[r];
                for (size_t c = 0; c < cells.size(); ++c)
                    EXPECT_TRUE(cells[c].begin == titles[c].begin || cells[c].end == titles[c].end)
                        << "column " << c << ": " << table.front() << "\n"
                        << table[r];
            }
        }
    }
}

}  // namespace

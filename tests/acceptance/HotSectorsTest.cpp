// The hot-sector report as a person opens it: 资讯 → 热点板块报告 opens on the concept indices'
// tab (概念指数板块), whose rows are the concept indices of the base data, each reckoned from its
// constituents' quotes as the server has them: the best average rise on top, its share of rising
// members and its leading stock. Its 所有 tab holds the block of the industry indices too, whose
// amount is a part of the market's; its members are indices, which have no share capital, so it
// shows no weighted rise; its turnover and P/E average its industries' (their shares' together),
// and an index leads.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

struct HotRow {
    std::string name;  // UTF-8
    double rise = 0;   // the members' average rise
    int up = 0;
    int members = 0;
    std::string leader;                 // UTF-8, empty when none rose
    double turnover = 0, earnings = 0;  // the members' averages
};

// A block's row as the report reckons it from its members' prices on the server (the caller
// holds the market's lock).
HotRow RowOf(const quotesim::Market& market, const std::string& gbkName, const std::vector<uint32_t>& ids) {
    HotRow row;
    row.name = platform::GbkToUtf8(gbkName);
    row.members = static_cast<int>(ids.size());
    double sum = 0, best = 0;
    int valid = 0;
    for (uint32_t id : ids) {
        const float prev = quotesim::FieldValue(market, id, 0), last = quotesim::FieldValue(market, id, 2);
        if (prev == 0 || last == 0) continue;
        const double rise = static_cast<double>(last) / prev - 1;
        sum += rise;
        ++valid;
        row.turnover += quotesim::FieldValue(market, id, 71);
        row.earnings += quotesim::FieldValue(market, id, 70);
        if (rise > 0) ++row.up;
        if (rise > best) {
            best = rise;
            row.leader = platform::GbkToUtf8(market.Find(id)->name);
        }
    }
    row.rise = valid ? sum / valid : 0;
    if (valid) {
        row.turnover /= valid;
        row.earnings /= valid;
    }
    return row;
}

// The concept indices' rows as the report reckons them from the server's prices.
std::vector<HotRow> ConceptIndexRows(quotesim::Market& market) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    std::vector<HotRow> rows;
    for (const quotesim::NamedBlock& block : quotesim::ConceptIndexBlocks(market))
        rows.push_back(RowOf(market, block.name, block.ids));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HotRow& a, const HotRow& b) { return a.rise > b.rise; });
    return rows;
}

// The texts right of `at` on its line, left to right.
std::vector<std::string> LineOf(const std::vector<DrawnText>& texts, const DrawnText& at) {
    std::vector<const DrawnText*> line;
    for (const DrawnText& t : texts)
        if (t.y == at.y && t.x > at.x) line.push_back(&t);
    std::sort(line.begin(), line.end(), [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const DrawnText* t : line) out.push_back(t->text);
    return out;
}

// The line of the report's row `n` (from 1) whose name is `name`; empty when it is not drawn.
std::vector<std::string> RowLine(const std::vector<DrawnText>& texts, int n, const std::string& name) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d  ", n);
    for (const DrawnText& t : texts)
        if (t.text == head + name) return LineOf(texts, t);
    return {};
}

}  // namespace

TEST_P(Acceptance, HotSectorReportOpensOnTheConceptIndicesWithTheirFigures) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The first start's base data bring the block files, the concept indices' among them.
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(groups / U8(u8"概念指数")); }, 30000));
    const Window frame = MainFrame();
    ASSERT_TRUE(QuoteTableView());

    ASSERT_TRUE(OpenMenuBar(U8(u8"资讯")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"热点板块报告")));
    ASSERT_TRUE(MenusClosed());

    // The tab it opens on names the concept indices, and its rows are theirs, the best first.
    const std::vector<HotRow> expected = ConceptIndexRows(servers->market);
    ASSERT_FALSE(expected.empty());
    const HotRow& top = expected.front();
    std::vector<std::string> line;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        line = RowLine(texts, 1, top.name);
        return line.size() >= 9;
    })) << top.name
        << " | " << DrawnJoined(ChildView()).substr(0, 1500);
    const std::string shown = DrawnJoined(ChildView());
    EXPECT_NE(shown.find(U8(u8"热门板块报表 － 概念指数板块")), std::string::npos) << shown.substr(0, 600);
    char rise[32], ratio[32];
    std::snprintf(rise, sizeof rise, "%.2f", top.rise * 100);
    std::snprintf(ratio, sizeof ratio, "%d/%d", top.up, top.members);
    EXPECT_EQ(line[0], rise);
    EXPECT_EQ(line[2], ratio);
    EXPECT_EQ(line.back(), top.leader.empty() ? line.back() : "  " + top.leader);
    // Every concept index has its row on that tab.
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        bool found = false;
        for (int n = 1; n <= static_cast<int>(expected.size()) && !found; ++n)
            found = !RowLine(texts, n, expected[i].name).empty();
        EXPECT_TRUE(found) << expected[i].name;
    }
    Png(frame, "hot_sectors_concept_indices");

    // Tab 所有, sorted by 市场比% (a first click sorts downwards): the block of the industry
    // indices comes first, as it holds every industry, yet it trades no more than the market.
    const Window view = ChildView();
    auto click = [&](const std::string& text) {
        for (const DrawnText& t : Drawn(view)) {
            int x = 0, y = 0;
            if (t.text != text || !ClientPointOf(view, t, x, y)) continue;
            Click(view, x + 6, y + 6);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(click(U8(u8"所有"))) << DrawnJoined(view).substr(0, 600);
    ASSERT_TRUE(WaitFor(
        [&] { return DrawnJoined(view).find(U8(u8"热门板块报表 － 所有板块")) != std::string::npos; }));
    ASSERT_TRUE(click(U8(u8"市场比%")));
    HotRow industries;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        industries = RowOf(servers->market, "Talmere行业指数", quotesim::IndustryIndexIds(servers->market));
    }
    ASSERT_TRUE(WaitFor([&] {
        line = RowLine(Drawn(view), 1, industries.name);
        return line.size() >= 9;
    })) << DrawnJoined(view).substr(0, 1500);
    // 涨幅 加权涨幅% 涨股比 成交量 成交金额 市场比% 换手率% 市盈率 领涨股票
    std::snprintf(rise, sizeof rise, "%.2f", industries.rise * 100);
    std::snprintf(ratio, sizeof ratio, "%d/%d", industries.up, industries.members);
    EXPECT_EQ(line[0], rise);
    EXPECT_EQ(line[1], U8(u8"－"));
    EXPECT_EQ(line[2], ratio);
    EXPECT_GT(CellNumber(line[5]), 0);
    EXPECT_LE(CellNumber(line[5]), 100);
    // An industry index's turnover and P/E are its member shares' together; the block's the
    // average of its indices'.
    EXPECT_GT(CellNumber(line[6]), 0);
    EXPECT_NEAR(CellNumber(line[6]), industries.turnover, 0.0051);
    EXPECT_NEAR(CellNumber(line[7]), industries.earnings, 0.0051);
    ASSERT_FALSE(industries.leader.empty());
    EXPECT_EQ(line[8], "  " + industries.leader);
    Png(frame, "hot_sectors_all");
    KillProgram();
}

}  // namespace acceptance

namespace acceptance {

// A double click on a concept index's row opens the quote table on that index's constituents,
// the very shares the row was reckoned from, under the block tab named after the index.
TEST_P(Acceptance, HotSectorRowOpensItsBlocksSharesUnderItsName) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(groups / U8(u8"概念指数")); }, 30000));
    ASSERT_TRUE(QuoteTableView());
    ASSERT_TRUE(OpenMenuBar(U8(u8"资讯")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"热点板块报告")));
    ASSERT_TRUE(MenusClosed());

    const std::vector<HotRow> rows = ConceptIndexRows(servers->market);
    ASSERT_FALSE(rows.empty());
    const HotRow& top = rows.front();
    const Window view = ChildView();
    DrawnText head;
    char number[16];
    std::snprintf(number, sizeof number, "%3d  ", 1);
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(view))
            if (t.text == number + top.name) head = t;
        return !head.text.empty();
    })) << DrawnJoined(view).substr(0, 800);
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(view, head, x, y));
    DoubleClick(view, x + 20, y + 6);

    // The table lists the index's constituents, as many as the row counted.
    std::vector<uint32_t> members;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const quotesim::NamedBlock& b : quotesim::ConceptIndexBlocks(servers->market))
            if (platform::GbkToUtf8(b.name) == top.name) members = b.ids;
    }
    ASSERT_EQ(static_cast<int>(members.size()), top.members);
    std::vector<std::string> expected;
    for (uint32_t id : members) {
        char code[8];
        std::snprintf(code, sizeof code, "%06u", id % 1000000);
        expected.push_back(code);
    }
    std::sort(expected.begin(), expected.end());
    GridPage page;
    EXPECT_TRUE(WaitFor([&] {
        page = ReadGridPage(Drawn(ChildView()));
        std::vector<std::string> codes = page.Codes();
        std::sort(codes.begin(), codes.end());
        return codes == expected;
    })) << DescribePage(page);
    // The bottom strip names the block, below the rows.
    int lowest = 0;
    for (const GridPage::Row& r : page.rows) lowest = std::max(lowest, r.y);
    EXPECT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(ChildView()))
            if (t.text == top.name && t.y > lowest) return true;
        return false;
    })) << DrawnJoined(ChildView()).substr(0, 1500);
    Png(MainFrame(), "hot_sector_block_opened");
    KillProgram();
}

}  // namespace acceptance

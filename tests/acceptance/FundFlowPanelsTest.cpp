// Fund statistics: typing 03 opens the Shanghai composite, whose extended column shows what the
// market bought and sold today by order size (资金统计) over the industries ranked by net inflow
// (行业统计), with the simulator's figures; a double click on an industry opens it, and the band
// then shows that industry's flow. A layout of the person's own shows a stock's order-book
// analysis (区间资金) beside the market's large trades as they happen (实时行情播报).

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/MarketTrades.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace acceptance {

namespace {

constexpr uint32_t kShanghaiComposite = 1;
constexpr int kFundStatsId = 2005;
constexpr int kIndustryStatsId = 2006;
constexpr int kChildViewOfLayoutsId = 1;
constexpr int kLayoutPageOfViewId = 30;

// An amount as the terminal writes it: 亿 with two decimals beyond 100 million, 万 with one
// beyond 10,000, else the whole yuan.
std::string Amount(double v) {
    char text[64];
    if (std::fabs(v) > 1e8)
        std::snprintf(text, sizeof text, "%.2f%s", v / 1e8, U8(u8"亿").c_str());
    else if (std::fabs(v) > 1e4)
        std::snprintf(text, sizeof text, "%.1f%s", v / 1e4, U8(u8"万").c_str());
    else
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
    return text;
}

}  // namespace

TEST_P(Acceptance, FundStatisticsOfTheMarketAndItsIndustries) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The block files of the first start name each industry's members.
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(groups / U8(u8"行业") / U8(u8"银行.blk")); }, 30000));
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));

    Type("03");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    Window band, industries;
    ASSERT_TRUE(WaitFor([&] {
        band = Child(frame, "*", kFundStatsId);
        industries = Child(frame, "*", kIndustryStatsId);
        return band && band.visible && industries && industries.visible;
    })) << "the index page's extended column";

    // The market's order sizes: the simulator's amounts of the index's turnover.
    quotesim::SizeFlow flow;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        flow = quotesim::TodaySizeFlow(*servers->market.Find(kShanghaiComposite));
    }
    const char8_t* sizes[4] = {u8"超大单", u8"大单", u8"中单", u8"小单"};
    std::string drawn;
    ASSERT_TRUE(WaitFor([&] {
        drawn = DrawnJoined(band);
        for (int i = 0; i < 4; ++i) {
            if (drawn.find("|" + U8(sizes[i]) + "|") == std::string::npos) return false;
            if (drawn.find("|" + Amount(flow.buy[i]) + "|") == std::string::npos) return false;
            if (drawn.find("|" + Amount(flow.sell[i]) + "|") == std::string::npos) return false;
        }
        return drawn.find(U8(u8"统计区间 09:30-")) != std::string::npos;
    })) << drawn;

    // The industries by net inflow, the simulator's ranking, each with its leading stock.
    std::vector<std::pair<std::string, std::string>> ranked;  // industry, leader (UTF-8)
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        std::vector<const quotesim::SimStock*> sectors;
        for (const quotesim::SimStock& s : servers->market.Stocks())
            if (quotesim::SnapshotTypeBits(s) & 0x10000000) sectors.push_back(&s);
        std::stable_sort(
            sectors.begin(), sectors.end(), [](const quotesim::SimStock* a, const quotesim::SimStock* b) {
                const float va = quotesim::SnapshotValue(*a, 140), vb = quotesim::SnapshotValue(*b, 140);
                return va != vb ? va > vb : a->id < b->id;
            });
        const std::vector<quotesim::NamedBlock> blocks = quotesim::NamedBlocks(servers->market);
        for (const quotesim::SimStock* s : sectors) {
            std::string leader;
            float best = -1e9f;
            for (const quotesim::NamedBlock& b : blocks) {
                if (b.indexId != s->id) continue;
                for (uint32_t id : b.ids) {
                    const quotesim::SimStock* m = servers->market.Find(id);
                    const float change = quotesim::SnapshotValue(*m, 63);
                    if (change > best) {
                        best = change;
                        leader = platform::GbkToUtf8(m->name);
                    }
                }
            }
            ranked.emplace_back(platform::GbkToUtf8(s->name), leader);
        }
    }
    ASSERT_GE(ranked.size(), 3u);
    std::vector<DrawnText> texts;
    auto yOf = [&](const std::string& text) {
        for (const DrawnText& t : texts)
            if (t.text == text) return t.y;
        return -1;
    };
    // The table is the view's grid (its child 1).
    Window grid;
    ASSERT_TRUE(WaitFor([&] { return bool(grid = Child(industries, "*", 1)); }));
    ASSERT_TRUE(WaitFor([&] {
        texts = Drawn(grid);
        for (size_t i = 0; i < 3; ++i)
            if (yOf(ranked[i].first) < 0 || yOf(ranked[i].second) < 0) return false;
        return yOf(ranked[0].first) < yOf(ranked[1].first) && yOf(ranked[1].first) < yOf(ranked[2].first);
    })) << DrawnJoined(grid);
    // The leader stands on its industry's row.
    EXPECT_EQ(yOf(ranked[0].second), yOf(ranked[0].first));
    Png(frame, "fund_statistics_index");

    // A double click on the first industry opens it: the band then shows the industry's flow.
    DrawnText first;
    for (const DrawnText& t : texts)
        if (t.text == ranked[0].first) first = t;
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(grid, first, x, y));
    DoubleClick(grid, x + 4, y + 6);
    quotesim::SizeFlow industryFlow;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const quotesim::SimStock& s : servers->market.Stocks())
            if (platform::GbkToUtf8(s.name) == ranked[0].first &&
                (quotesim::SnapshotTypeBits(s) & 0x10000000))
                industryFlow = quotesim::TodaySizeFlow(s);
    }
    ASSERT_TRUE(WaitFor([&] {
        const Window now = Child(frame, "*", kFundStatsId);
        drawn = now ? DrawnJoined(now) : "";
        return drawn.find("|" + Amount(industryFlow.buy[0]) + "|") != std::string::npos;
    })) << drawn;
    Png(frame, "fund_statistics_industry");
    KillProgram();
}

TEST_P(Acceptance, OrderBookAnalysisAndTheBroadcastInALayout) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(TablePageShown(QuoteTableView()));
    Window view;
    auto findView = [&] {
        for (const Window& c : Children(frame))
            if (c.id == kChildViewOfLayoutsId && c.visible && c.parent == frame.handle) view = c;
        return bool(view);
    };
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    // A new empty layout, split in two: the order-book analysis on the left, the broadcast on
    // the right.
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] {
        if (!findView()) return false;
        for (const Window& c : Children(view))
            if (c.id == kLayoutPageOfViewId && c.visible) return true;
        return false;
    }));
    const int w = view.rect.Width(), h = view.rect.Height();
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"深度分析组件"), U8(u8"区间资金")}));
    ASSERT_TRUE(paneMenu(3 * w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"实时行情播报")}));

    // The broadcast: the market's newest large trade on its first row, as the simulator has it.
    std::string drawn;
    ASSERT_TRUE(WaitFor(
        [&] {
            quotesim::MarketTrade newest;
            std::string name;
            {
                std::lock_guard<std::mutex> lock(servers->market.Mutex());
                std::unordered_map<uint32_t, quotesim::TapeState> seen;
                const std::vector<quotesim::MarketTrade> trades =
                    quotesim::LatestLargeTrades(servers->market, seen, 1);
                if (trades.empty()) return false;
                newest = trades.back();
                name = platform::GbkToUtf8(servers->market.Find(newest.stockId)->name);
            }
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", newest.time / 10000, newest.time / 100 % 100,
                          newest.time % 100);
            // The first row under the column titles: the time and the stock's name.
            const std::vector<DrawnText> texts = Drawn(view);
            drawn = DrawnJoined(view);
            const int middle = view.rect.left - frame.rect.left + w / 2;
            int titles = -1;
            for (const DrawnText& t : texts)
                if (t.x > middle && t.text == U8(u8"涨幅")) titles = t.y;
            if (titles < 0) return false;
            int firstY = 1 << 30;
            std::string firstTime, firstName;
            for (const DrawnText& t : texts) {
                if (t.x <= middle || t.y <= titles || t.y > firstY) continue;
                if (t.text.size() == 8 && t.text[2] == ':' && t.text[5] == ':') {
                    firstY = t.y;
                    firstTime = t.text;
                }
            }
            for (const DrawnText& t : texts)
                if (t.x > middle && t.y == firstY && t.text == name) firstName = t.text;
            return firstTime == time && firstName == name;
        },
        30000))
        << drawn;

    // The order-book analysis of the layout's stock: its active buying and selling today are the
    // simulator's order-size totals of that stock.
    ASSERT_TRUE(WaitFor(
        [&] {
            drawn = DrawnJoined(view);
            if (drawn.find(U8(u8"|盘口分析|")) == std::string::npos) return false;
            std::lock_guard<std::mutex> lock(servers->market.Mutex());
            for (const quotesim::SimStock& s : servers->market.Stocks()) {
                if (!quotesim::BroadcastsTrades(s)) continue;
                const quotesim::SizeFlow f = quotesim::TodaySizeFlow(s);
                const float buy = f.buy[0] + f.buy[1] + f.buy[2] + f.buy[3];
                const float sell = f.sell[0] + f.sell[1] + f.sell[2] + f.sell[3];
                if (buy <= 0) continue;
                if (drawn.find(U8(u8"|主动买 ") + Amount(buy) + "|") != std::string::npos &&
                    drawn.find(U8(u8"|主动卖 ") + Amount(sell) + "|") != std::string::npos)
                    return true;
            }
            return false;
        },
        30000))
        << drawn;
    Png(frame, "fund_statistics_layout");
    KillProgram();
}

}  // namespace acceptance

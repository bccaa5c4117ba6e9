// The pages that show a whole market, over the whole market (about 6,000 securities):
//   - typed 81 and Enter, the ranking pane shows the Shanghai A shares' nine rankings, each led by
//     the stock the quote server's sort puts first; a push moves them; a double-click on a row
//     opens that stock's page in the main window;
//   - the star chart chosen for a pane of a new custom layout (设置单元类型 › 深度分析组件 ›
//     星空图) shows every A share as a dot, names the one under the mouse in a tip, and a click on
//     a dot shows that stock in the layout's quote board.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace acceptance {

namespace {

struct Ranking {
    const char8_t* caption;
    int16_t field;
    int direction;
};

const Ranking kRankings[] = {
    {u8"今日涨幅排名", 63, -1},   {u8"今日跌幅排名", 63, 1},   {u8"5分钟涨速排名", 69, -1},
    {u8"5分钟跌速排名", 69, 1},   {u8"今日振幅排名", 67, -1},  {u8"今日量比排名", 61, -1},
    {u8"今日委比前排名", 64, -1}, {u8"今日委比后排名", 64, 1}, {u8"今日总金额排名", 6, -1},
};

std::string Caption(const Ranking& r) {
    return std::string(reinterpret_cast<const char*>(r.caption));
}

// The code of the stock the quote server's sort of a mask's stocks puts first.
std::string ServerLeader(const quotesim::Market& market, uint32_t mask, int16_t field, int direction) {
    const quotesim::SimStock* best = nullptr;
    float bestValue = 0;
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (!(quotesim::SnapshotTypeBits(s) & mask)) continue;
        const float v = quotesim::SnapshotValue(s, field);
        if (!best || (direction > 0 ? v < bestValue : v > bestValue) || (v == bestValue && s.id < best->id)) {
            best = &s;
            bestValue = v;
        }
    }
    return best ? best->codeText : std::string();
}

bool IsCode(const std::string& text) {
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The third of the pane a text is drawn in. A table's caption may be drawn from its table's left
// edge, which lies at the third's edge rounded down: a few pixels are allowed for it.
int ThirdOf(int x, int left, int width) {
    return std::clamp((x - left + 3) * 3 / std::max(width, 1), 0, 2);
}

// The first code drawn below each caption in its third of the pane: each table's leader.
std::map<std::string, DrawnText> Leaders(const std::vector<DrawnText>& texts, int left, int width) {
    std::map<std::string, DrawnText> leaders;
    for (const Ranking& r : kRankings) {
        const std::string caption = Caption(r);
        for (const DrawnText& c : texts) {
            if (c.text != caption) continue;
            const int column = ThirdOf(c.x, left, width);
            const DrawnText* first = nullptr;
            for (const DrawnText& t : texts) {
                if (!IsCode(t.text) || t.y <= c.y || ThirdOf(t.x, left, width) != column) continue;
                if (!first || t.y < first->y) first = &t;
            }
            if (first) leaders[caption] = *first;
        }
    }
    return leaders;
}

}  // namespace

TEST_P(Acceptance, TheRankingPaneRanksTheMarketAndOpensAStock) {
    servers = std::make_unique<Servers>(0);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    Type("81");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    ASSERT_TRUE(WaitFor([&] { return Child(SearchBar(), "Edit").caption == "81"; }));
    Key(keys::Enter);
    Window pane;
    ASSERT_TRUE(WaitFor([&] { return bool(pane = TopLevel(U8(u8"综合排名"))); }));
    ASSERT_TRUE(ShownOnTop(pane));
    Window grid;
    ASSERT_TRUE(WaitFor([&] { return bool(grid = Child(pane, "*", 121)); }));
    // The drawn texts are in the pane's coordinates; the tables share out the page's width.
    const int gridLeft = grid.rect.left - pane.rect.left;

    // Every table led by the stock the server's sort of the Shanghai A shares puts first.
    auto led = [&](std::string& why) {
        const std::vector<DrawnText> texts = Drawn(pane);
        const std::map<std::string, DrawnText> leaders = Leaders(texts, gridLeft, grid.rect.Width());
        why.clear();
        for (const Ranking& r : kRankings) {
            const std::string want = ServerLeader(servers->market, 0x2, r.field, r.direction);
            const auto it = leaders.find(Caption(r));
            if (it == leaders.end() || it->second.text != want)
                why += Caption(r) + " shows " + (it == leaders.end() ? "nothing" : it->second.text) +
                       ", want " + want + "; ";
        }
        return why.empty();
    };
    std::string why;
    ASSERT_TRUE(WaitFor([&] { return led(why); }, 20000)) << why << DrawnJoined(pane).substr(0, 800);
    EXPECT_NE(DrawnJoined(pane).find(U8(u8"上证Ａ股  综合排名")), std::string::npos);
    ShownPng(pane, "ranking_81");

    // A push: the tables follow the market.
    servers->Advance();
    servers->Advance();
    ASSERT_TRUE(WaitFor([&] { return led(why); }, 20000)) << "after a push: " << why;

    // A double-click on the leader of 今日涨幅排名 opens its page in the main window.
    const std::map<std::string, DrawnText> leaders = Leaders(Drawn(pane), gridLeft, grid.rect.Width());
    const DrawnText leader = leaders.at(Caption(kRankings[0]));
    const quotesim::SimStock* stock = nullptr;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == leader.text && s.market == quotesim::Exchange::Shanghai) stock = &s;
    ASSERT_NE(stock, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(grid, leader, x, y));
    DoubleClick(grid, x + 4, y + 4);
    const std::string name = platform::GbkToUtf8(stock->name);
    const Window child = ChildView();
    std::string shown;
    EXPECT_TRUE(WaitFor([&] {
        shown = DrawnJoined(child);
        return shown.find(U8(u8"统计区间")) != std::string::npos && shown.find(name) != std::string::npos &&
               shown.find(leader.text) != std::string::npos;
    })) << name
        << " " << leader.text << ": " << shown.substr(0, 800);
    // The pane has given way to the page it opened.
    EXPECT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"综合排名")); }));
    Png(frame, "ranking_opened");

    // Typed again, the ranking comes back; a code typed over it opens the keyboard search bar, and
    // its stock's page shows in the main window with the pane out of the way again.
    Type("81");
    ASSERT_TRUE(WaitFor([&] { return Child(SearchBar(), "Edit").caption == "81"; }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return bool(pane = TopLevel(U8(u8"综合排名"))); }));
    ASSERT_TRUE(WaitFor([&] { return bool(grid = Child(pane, "*", 121)); }));
    Click(grid, grid.rect.Width() / 2, 5);
    ASSERT_TRUE(Idle());
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return Child(SearchBar(), "Edit").caption == "600000"; }))
        << "the keyboard search bar opens over the pane";
    Key(keys::Enter);
    std::string first;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == "600000" && s.market == quotesim::Exchange::Shanghai)
            first = platform::GbkToUtf8(s.name);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(ChildView()).find(first) != std::string::npos; }));
    EXPECT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"综合排名")); }));
    Png(frame, "ranking_typed_code_opened");
}

TEST_P(Acceptance, TheStarChartShowsTheMarketNamesADotAndShowsItsStock) {
    servers = std::make_unique<Servers>(0);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(QuoteTableView());

    // A new layout of two panes: the star chart on the left, the quote board on the right.
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    Window view;
    ASSERT_TRUE(WaitFor([&] {
        view = ChildView();
        return view && DrawnJoined(view).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    }));
    const int w = view.rect.Width(), h = view.rect.Height();
    auto paneMenu = [&](int px, int py, const std::vector<std::string>& path) {
        RightClick(view, px, py);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"深度分析组件"), U8(u8"星空图")}));
    ASSERT_TRUE(paneMenu(7 * w / 8, h / 2, {U8(u8"设置单元类型"), U8(u8"普通行情信息")}));

    // Every A share of the market is a dot: the band counts them.
    size_t shares = 0;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        shares += (quotesim::SnapshotTypeBits(s) & 0x2002) != 0;
    const std::string count = U8(u8"显示 ") + std::to_string(shares) + U8(u8" 只");
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(count) != std::string::npos; }, 20000))
        << count << ": " << DrawnJoined(view).substr(0, 800);
    EXPECT_NE(DrawnJoined(view).find(U8(u8"横轴: 涨幅% ▼")), std::string::npos);
    Png(frame, "star_chart");

    // A red dot of a rising stock in the left pane: a whole filled dot (five pixels square),
    // searched from the bottom up, away from the hollow marks of far values at the top edge.
    const Rect plot{view.rect.left - frame.rect.left + 80, view.rect.top - frame.rect.top + 60,
                    view.rect.left - frame.rect.left + w / 2 - 40, view.rect.top - frame.rect.top + h - 60};
    const std::vector<uint32_t> pixels = ShownPixels(view, plot);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(plot.Width() * plot.Height()));
    auto wholeDot = [&](int px, int py) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (pixels[static_cast<size_t>((py + dy) * plot.Width() + px + dx)] != 0xFF3232) return false;
        return true;
    };
    int dotX = -1, dotY = -1;
    for (int py = plot.Height() - 3; py >= 2 && dotX < 0; py -= 3)
        for (int px = 2; px < plot.Width() - 2; ++px)
            if (wholeDot(px, py)) {
                dotX = px;
                dotY = py;
                break;
            }
    ASSERT_GE(dotX, 0) << "no red dot";
    const int cx = plot.left + dotX - (view.rect.left - frame.rect.left);
    const int cy = plot.top + dotY - (view.rect.top - frame.rect.top);
    Move(view, cx, cy);
    Window tip;
    // The tip: a small window of its own beside the pointer.
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& t : Windows())
            if (t.visible && t.parent.empty() && t.handle != frame.handle &&
                DrawnJoined(t).find(U8(u8"涨幅 +")) != std::string::npos) {
                tip = t;
                return true;
            }
        return false;
    })) << "no tip over the dot";
    // The tip names a stock by its code; its rise is the market's.
    std::string code;
    for (const DrawnText& t : Drawn(tip))
        for (size_t i = 0; i + 6 <= t.text.size(); ++i)
            if (code.empty() && IsCode(t.text.substr(i, 6))) code = t.text.substr(i, 6);
    ASSERT_FALSE(code.empty()) << DrawnJoined(tip);
    Png(frame, "star_tip");

    // A double-click on the dot (the layout's default way of passing a stock on): the layout's
    // quote board shows that stock.
    const quotesim::SimStock* stock = nullptr;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == code && (quotesim::SnapshotTypeBits(s) & 0x2002)) stock = &s;
    ASSERT_NE(stock, nullptr) << code;
    DoubleClick(view, cx, cy);
    const std::string name = platform::GbkToUtf8(stock->name);
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(view).find(name) != std::string::npos; }))
        << name << ": " << DrawnJoined(view).substr(0, 800);
    Png(frame, "star_opened");
}

}  // namespace acceptance

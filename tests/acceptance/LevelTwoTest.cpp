// The level-2 panels as a person meets them, the terminal set to level-2 quotes: a stock's main
// quote page shows the ten-level board at the top of its side column, whose best five levels
// are the stock's level-1 order book as the server has it; the side tab's 队 shows the order
// queues at the best levels, the strip under the chart its 逐笔成交 tape, whose newest trade is
// the server's and the one the side column's tick list ends with; a market step moves the board
// on. A custom layout's level-2 cells: empty under level-1 quotes, with the terminal saying why,
// and showing the server's book and queues once the README's setting gives level-2 quotes.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/LevelTwo.h"
#include "tools/quotesim/Ticks.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace acceptance {

namespace {

// The texts drawn on the line of `at` to its right (within `reach` pixels), left to right.
std::vector<std::string> LineRightOf(const std::vector<DrawnText>& texts, const DrawnText* at,
                                     int reach = 400) {
    std::vector<const DrawnText*> line;
    if (at) {
        for (const DrawnText& t : texts)
            if (t.y == at->y && t.x > at->x && t.x < at->x + reach) line.push_back(&t);
    }
    std::sort(line.begin(), line.end(), [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const DrawnText* t : line) out.push_back(t->text);
    return out;
}

// The same, right of the last text `label` drawn.
std::vector<std::string> LineAfter(const std::vector<DrawnText>& texts, const std::string& label,
                                   int reach = 400) {
    const DrawnText* at = nullptr;
    for (const DrawnText& t : texts)
        if (t.text == label) at = &t;
    return LineRightOf(texts, at, reach);
}

std::string TwoDecimals(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string LotsOfShares(float shares) {
    return std::to_string(static_cast<long long>(shares / 100.0f + 0.5f));
}

// Whether the ten-level board among `texts` is the server's book of the stock: its best five
// levels the stock's level-1 book (the field values the level-1 board shows), the other five
// following them; else why not. A board `wide` (a layout's cell) spreads its columns further.
bool BoardMatches(const std::vector<DrawnText>& texts, Servers& servers, uint32_t id, std::string& why,
                  bool wide = false) {
    std::lock_guard<std::mutex> lock(servers.market.Mutex());
    for (int k = 0; k < 10; ++k) {
        for (bool ask : {true, false}) {
            const auto field = static_cast<int16_t>((k < 5 ? 8 + 2 * k : 28 + 2 * (k - 5)) + (ask ? 10 : 0));
            const char8_t* const circled[] = {u8"①", u8"②", u8"③", u8"④", u8"⑤",
                                              u8"⑥", u8"⑦", u8"⑧", u8"⑨", u8"⑩"};
            const std::string label = U8(ask ? u8"卖" : u8"买") + U8(circled[k]);
            const std::vector<std::string> line = LineAfter(texts, label, wide ? 2000 : 400);
            const std::string price = TwoDecimals(quotesim::FieldValue(servers.market, id, field));
            const std::string lots =
                LotsOfShares(quotesim::FieldValue(servers.market, id, static_cast<int16_t>(field + 1)));
            if (line.size() < 2 || line[0] != price || line[1] != lots) {
                why = label + ": " +
                      (line.empty() ? "nothing" : line[0] + " " + (line.size() > 1 ? line[1] : "")) +
                      ", the server's " + price + " " + lots;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST_P(Acceptance, LevelTwoBoardQueuesAndTicksOfAStock) {
    // The terminal set to level-2 quotes in its settings.
    keepFolder = true;
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    testsupport::WriteBytes(Folder() / "config_main.ini",
                            platform::Utf8ToGbk(U8(u8"[登录配置]\r\nHQ类型=2\r\n")));
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();

    // A stock of the quote table opened on its main quote page.
    Window view = QuoteTableView();
    ASSERT_TRUE(view);
    GridPage page;
    ASSERT_TRUE(TablePageShown(view, &page)) << DescribePage(page);
    ASSERT_FALSE(page.rows.empty());
    const std::string code = page.rows.front().code;
    const quotesim::SimStock* sim = nullptr;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == code && !s.isIndex) sim = &s;
    ASSERT_NE(sim, nullptr) << code;
    // The first row, below the title row, opened with Enter (in level-2 quotes the panel beside
    // the chart opens on another tab than the level-1 page's, so the page is known by its board).
    Click(view, 60, 30);
    ASSERT_TRUE(Idle());
    Key(keys::Enter);

    // The ten-level board: its best five levels are the stock's level-1 book (the field values
    // the level-1 board shows), the other five follow them.
    auto boardMatches = [&](std::string& why) {
        return BoardMatches(Drawn(ChildView()), *servers, sim->id, why);
    };
    std::string why;
    ASSERT_TRUE(WaitFor([&] { return boardMatches(why); }, 20000)) << why;
    Png(frame, "level2_page");

    // Under the board the side column's tick list ends with the server's newest trade, the one the
    // 逐笔成交 tape shows last further down: its row starts with the trade's minute when the
    // trade opens the minute, else with its seconds.
    quotesim::SimTick newest;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        newest = quotesim::TicksOf(*sim).back();
    }
    char minute[16], second[16];
    std::snprintf(minute, sizeof minute, "%02d:%02d", newest.time / 10000, newest.time / 100 % 100);
    std::snprintf(second, sizeof second, ":%02d", newest.time % 100);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        const int sideColumn = frame.rect.Width() * 3 / 4;  // drawn texts are in the frame's coordinates
        const DrawnText* last = nullptr;
        for (const DrawnText& t : texts) {
            // The seconds are indented under the minute.
            const std::string text = t.text.substr(std::min(t.text.find_first_not_of(' '), t.text.size()));
            if (t.x > sideColumn && (text == minute || text == second) && (!last || t.y > last->y)) last = &t;
        }
        const std::vector<std::string> line = LineRightOf(texts, last);
        return line.size() >= 2 && line[0] == TwoDecimals(newest.price) &&
               line[1] == LotsOfShares(newest.volume);
    })) << minute
        << " " << second << " " << TwoDecimals(newest.price) << " "
        << DrawnJoined(ChildView()).substr(0, 1200);

    // The side tab's 队: the queues at the best levels with their order counts.
    auto clickText = [&](const std::string& text) {
        for (const DrawnText& t : Drawn(ChildView())) {
            if (t.text != text) continue;
            int x = 0, y = 0;
            if (!ClientPointOf(ChildView(), t, x, y)) return false;
            Click(ChildView(), x + 4, y + 6);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return clickText(U8(u8"队")); })) << DrawnJoined(ChildView()).substr(0, 800);
    quotesim::SimDepth depth;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        depth = quotesim::DepthOf(*sim);
    }
    const std::string askOrders = std::to_string(depth.asks[0].orders) + U8(u8"笔");
    const std::string bidOrders = std::to_string(depth.bids[0].orders) + U8(u8"笔");
    ASSERT_TRUE(WaitFor([&] {
        const std::string shown = DrawnJoined(ChildView());
        return shown.find(U8(u8"卖一")) != std::string::npos && shown.find(askOrders) != std::string::npos &&
               shown.find(bidOrders) != std::string::npos;
    })) << askOrders
        << " " << bidOrders << " " << DrawnJoined(ChildView()).substr(0, 800);

    // The strip under the chart: 逐笔成交, whose newest trade is the tick list's.
    ASSERT_TRUE(WaitFor([&] { return clickText(U8(u8"逐笔成交")); }))
        << DrawnJoined(ChildView()).substr(0, 800);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", newest.time / 10000, newest.time / 100 % 100,
                  newest.time % 100);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> line = LineAfter(Drawn(ChildView()), time);
        return !line.empty() && line[0] == TwoDecimals(newest.price);
    })) << time
        << " " << TwoDecimals(newest.price) << " " << DrawnJoined(ChildView()).substr(0, 1200);
    Png(frame, "level2_queues_and_ticks");

    // A market step: the board follows the server's new book.
    servers->Advance();
    ASSERT_TRUE(WaitFor([&] { return boardMatches(why); }, 20000)) << why;
    KillProgram();
}

// The level-2 cells of a custom layout, reached as the README tells a person: signed in at
// level-1 quotes (the demonstration account as shipped), 十档买卖盘 leaves its cell empty and the
// terminal says why and which setting gives level-2 quotes; with that setting (HQ类型=2 under
// [登录配置] in config_main.ini, which `scripts/run --level2` writes) and a new start, the
// layout's 十档买卖盘 shows the server's book of the stock last looked at and Level2委托队列 its
// queues.
TEST_P(Acceptance, LevelTwoCellsOfALayoutTheWayTheReadmeTells) {
    keepFolder = true;
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    Window view = ChildView();
    ASSERT_TRUE(view);
    auto layoutsMenu = [&](const std::string& item) {
        return OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) && ChooseMenuItem(item) &&
               MenusClosed();
    };
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    const std::string blank = U8(u8"空白单元，点击右键进行设置!");

    // Level-1 quotes: the cell stays empty and the terminal says why.
    ASSERT_TRUE(layoutsMenu(U8(u8"新建空白版面")));
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(blank) != std::string::npos; }))
        << DrawnJoined(view).substr(0, 600);
    int w = view.rect.Width(), h = view.rect.Height();
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"设置单元类型"), "Level2", U8(u8"十档买卖盘")}));
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = MessageBox(U8(u8"只在Level2行情下显示"))); }));
    const std::string said = DrawnJoined(box);
    EXPECT_NE(said.find(U8(u8"十档买卖盘")), std::string::npos) << said;
    EXPECT_NE(said.find(U8(u8"HQ类型 设为 2")), std::string::npos) << said;
    Png(box, "level1_layout_level2_cell");
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"只在Level2行情下显示")); }));
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(blank) != std::string::npos; }));
    KillProgram();

    // The setting the README names (the login wrote HQ类型=1), then a new start.
    const std::filesystem::path settings = Folder() / "config_main.ini";
    std::string text = testsupport::ReadBytes(settings);
    const std::string level1 = platform::Utf8ToGbk(U8(u8"HQ类型=1"));
    const size_t at = text.find(level1);
    ASSERT_NE(at, std::string::npos) << "the login keeps the quote type";
    text.replace(at, level1.size(), platform::Utf8ToGbk(U8(u8"HQ类型=2")));
    testsupport::WriteBytes(settings, text);
    ASSERT_TRUE(LogIn());
    frame = MainFrame();
    ASSERT_TRUE(TablePageShown(QuoteTableView()));

    // A stock looked at, then a new layout, which takes it.
    constexpr uint32_t kShare = 600000;
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    std::string why;
    ASSERT_TRUE(WaitFor([&] { return BoardMatches(Drawn(ChildView()), *servers, kShare, why); }, 20000))
        << why;
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(layoutsMenu(U8(u8"新建空白版面")));
    view = ChildView();
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(blank) != std::string::npos; }))
        << DrawnJoined(view).substr(0, 600);
    w = view.rect.Width();
    h = view.rect.Height();
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), "Level2", U8(u8"十档买卖盘")}));
    ASSERT_TRUE(paneMenu(3 * w / 4, h / 2, {U8(u8"设置单元类型"), "Level2", U8(u8"Level2委托队列")}));
    EXPECT_FALSE(MessageBox(U8(u8"只在Level2行情下显示")));

    // The board is the server's book of the stock, the queues its best levels' orders.
    ASSERT_TRUE(WaitFor([&] { return BoardMatches(Drawn(view), *servers, kShare, why, true); }, 20000))
        << why << " " << DrawnJoined(view).substr(0, 1500);
    quotesim::SimDepth depth;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        depth = quotesim::DepthOf(*servers->market.Find(kShare));
    }
    const std::string askOrders = std::to_string(depth.asks[0].orders) + U8(u8"笔");
    const std::string bidOrders = std::to_string(depth.bids[0].orders) + U8(u8"笔");
    ASSERT_TRUE(WaitFor([&] {
        const std::string shown = DrawnJoined(view);
        return shown.find(U8(u8"卖一")) != std::string::npos && shown.find(askOrders) != std::string::npos &&
               shown.find(bidOrders) != std::string::npos;
    })) << askOrders
        << " " << bidOrders << " " << DrawnJoined(view).substr(0, 800);
    Png(frame, "level2_layout_cells");
    KillProgram();
}

}  // namespace acceptance

// The level-2 panels as a person meets them, the terminal set to level-2 quotes: a stock's main
// quote page shows the ten-level board at the top of its side column, whose best five levels
// are the stock's level-1 order book as the server has it; the side tab's 队 shows the order
// queues at the best levels, the strip under the chart its 逐笔成交 tape, whose newest trade is
// the server's and the one the side column's tick list ends with; a market step moves the board
// on.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/LevelTwo.h"
#include "tools/quotesim/Ticks.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace acceptance {

namespace {

// The texts drawn on the line of `at` to its right, left to right.
std::vector<std::string> LineRightOf(const std::vector<DrawnText>& texts, const DrawnText* at) {
    std::vector<const DrawnText*> line;
    if (at) {
        for (const DrawnText& t : texts)
            if (t.y == at->y && t.x > at->x && t.x < at->x + 400) line.push_back(&t);
    }
    std::sort(line.begin(), line.end(), [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const DrawnText* t : line) out.push_back(t->text);
    return out;
}

// The same, right of the last text `label` drawn.
std::vector<std::string> LineAfter(const std::vector<DrawnText>& texts, const std::string& label) {
    const DrawnText* at = nullptr;
    for (const DrawnText& t : texts)
        if (t.text == label) at = &t;
    return LineRightOf(texts, at);
}

std::string TwoDecimals(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string LotsOfShares(float shares) {
    return std::to_string(static_cast<long long>(shares / 100.0f + 0.5f));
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
        const std::vector<DrawnText> texts = Drawn(ChildView());
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (int k = 0; k < 10; ++k) {
            for (bool ask : {true, false}) {
                const auto field =
                    static_cast<int16_t>((k < 5 ? 8 + 2 * k : 28 + 2 * (k - 5)) + (ask ? 10 : 0));
                const char8_t* const circled[] = {u8"①", u8"②", u8"③", u8"④", u8"⑤",
                                                  u8"⑥", u8"⑦", u8"⑧", u8"⑨", u8"⑩"};
                const std::string label = U8(ask ? u8"卖" : u8"买") + U8(circled[k]);
                const std::vector<std::string> line = LineAfter(texts, label);
                const std::string price = TwoDecimals(quotesim::FieldValue(servers->market, sim->id, field));
                const std::string lots = LotsOfShares(
                    quotesim::FieldValue(servers->market, sim->id, static_cast<int16_t>(field + 1)));
                if (line.size() < 2 || line[0] != price || line[1] != lots) {
                    why = label + ": " +
                          (line.empty() ? "nothing" : line[0] + " " + (line.size() > 1 ? line[1] : "")) +
                          ", the server's " + price + " " + lots;
                    return false;
                }
            }
        }
        return true;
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

}  // namespace acceptance

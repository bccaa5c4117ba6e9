// The information mine on the charts: the intraday chart marks the day's news items along the top
// of the price pane at their minutes, only those the market clock has passed; the pointer on a
// mark shows the item in a tooltip, a double click opens the information bar on it (a single
// click does not), and the 资讯 menu's 信息地雷 closes and opens the bar. The K-line chart marks
// each day's news over its bar, with the same tooltip and double click.

#include "tests/acceptance/Harness.h"

#include <chrono>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The marks of the news items are images of this size standing one pixel below the price
// pane's top; the pane is the first framed rectangle the chart draws.
constexpr int kMarkWidth = 18;
constexpr int kMarkHeight = 16;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_P(Acceptance, InformationMineOnTheCharts) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));

    // The chart repaints as the market steps (once a second, as a server pushes) and as the news
    // arrives: its price pane (the first framed rectangle of the window that draws the price line),
    // the line and the marks.
    struct Drawing {
        std::string chart;
        Rect pane;
        int lastMinuteX = -1;  // the right end of the price line
        std::vector<Rect> marks;
    } drawn;
    auto stepped = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Record(frame)) return false;
            if (std::chrono::steady_clock::now() - stepped >= std::chrono::seconds(1)) {
                servers->Advance();
                stepped = std::chrono::steady_clock::now();
            }
            Idle();
            drawn = Drawing{};
            const std::vector<DrawnCall> calls = Recorded();
            for (const DrawnCall& c : calls)
                if (c.kind == "Polyline" && c.colour == 0xFFFFFF && drawn.chart.empty())
                    drawn.chart = c.window;
            for (const DrawnCall& c : calls) {
                if (c.kind == "FrameRect" && c.window == drawn.chart) {
                    drawn.pane = c.rect;
                    break;
                }
            }
            for (const DrawnCall& c : calls) {
                if (c.window != drawn.chart) continue;
                if (c.kind == "Polyline" && c.colour == 0xFFFFFF) drawn.lastMinuteX = c.rect.right;
                if (c.kind == "AlphaBlend" && c.rect.Width() == kMarkWidth &&
                    c.rect.Height() == kMarkHeight && c.rect.top == drawn.pane.top + 1 &&
                    c.rect.left > drawn.pane.left - 5 && c.rect.right < drawn.pane.right + kMarkWidth)
                    drawn.marks.push_back(c.rect);
            }
            return drawn.lastMinuteX > 0 && !drawn.marks.empty();
        },
        30000));
    // The server's clock stands at 10:00: its 09:35 item is marked, its 13:05 item is not out yet,
    // so no mark stands right of the last minute traded.
    ASSERT_EQ(drawn.marks.size(), 1u);
    const Rect mark = drawn.marks[0];
    EXPECT_LE(mark.left + 5, drawn.lastMinuteX);
    Png(frame, "mine_mark");

    Window chart;
    for (const Window& c : Children(frame))
        if (c.handle == drawn.chart) chart = c;
    ASSERT_TRUE(chart);
    // The information bar: the frame's child that names the shown list on its caption strip.
    Window bar;
    for (const Window& c : Children(frame))
        if (c.id == 59398 && c.caption.empty()) bar = c;
    ASSERT_TRUE(bar);
    auto barShown = [&] {
        for (const Window& c : Children(frame))
            if (c.handle == bar.handle) return c.visible;
        return false;
    };
    EXPECT_FALSE(barShown());

    // The pointer comes to rest on the mark in one move: its caption in the chart's tooltip.
    int x = 0, y = 0;
    ASSERT_TRUE(
        ClientPointOf(chart, DrawnText{mark.left + kMarkWidth / 2, mark.top + kMarkHeight / 2, 0, ""}, x, y));
    Move(chart, x, y);
    Window tipWindow;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Windows())
            if (w.visible && w.cls == "tooltips_class32" && Contains(w.caption, U8(u8"信息地雷")))
                tipWindow = w;
        return bool(tipWindow);
    }));
    std::string tip = tipWindow.caption;
    Png(tipWindow, "mine_tip");
    EXPECT_TRUE(Contains(tip, U8(u8"实时信息地雷(双击进入查看)"))) << tip;
    EXPECT_TRUE(Contains(tip, U8(u8"09:35  "))) << tip;
    EXPECT_TRUE(Contains(tip, U8(u8"盘中异动"))) << tip;

    // A single click on the mark leaves the bar closed; a double click opens it on that item.
    Click(chart, x, y);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(barShown());
    DoubleClick(chart, x, y);
    ASSERT_TRUE(WaitFor(barShown));
    std::string list;
    ASSERT_TRUE(WaitFor([&] { return Contains(list = DrawnJoined(bar), U8(u8"盘中异动")); })) << list;
    EXPECT_TRUE(Contains(list, U8(u8"实时信息地雷"))) << list;
    EXPECT_FALSE(Contains(list, U8(u8"重大合同"))) << list;  // not published at the server's clock
    Png(frame, "mine_bar");

    // 资讯 › 信息地雷 closes the bar, and opens it again.
    for (const bool shown : {false, true}) {
        ASSERT_TRUE(OpenMenuBar(U8(u8"资讯")));
        ASSERT_TRUE(ChooseMenuItem(U8(u8"信息地雷")));
        ASSERT_TRUE(WaitFor([&] { return barShown() == shown; })) << shown;
    }

    // The K-line chart marks the news of each day with an asterisk over its bar; today's holds
    // the items out so far.
    Key(keys::F5);
    Window kline;
    DrawnText star;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& c : Children(frame)) {
            if (!c.visible || c.rect.left != chart.rect.left || c.rect.top != chart.rect.top) continue;
            int rightmost = -1;
            for (const DrawnText& t : Drawn(c))
                if (t.text == "*" && t.x > rightmost) {
                    rightmost = t.x;
                    star = t;
                    kline = c;
                }
            if (rightmost >= 0) return true;
        }
        return false;
    }));
    // The asterisk stands at the left of its 14-pixel square; bars narrower than that overlap the
    // squares, the older day's first, so the pointer goes to the right end of today's.
    ASSERT_TRUE(ClientPointOf(kline, star, x, y));
    x += 12;
    y += 7;
    Move(kline, x, y);
    tipWindow = Window{};
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Windows())
            if (w.visible && w.cls == "tooltips_class32" && Contains(w.caption, U8(u8"历史信息地雷")))
                tipWindow = w;
        return bool(tipWindow);
    }));
    EXPECT_TRUE(Contains(tipWindow.caption, U8(u8"盘中异动"))) << tipWindow.caption;
    EXPECT_FALSE(Contains(tipWindow.caption, U8(u8"重大合同"))) << tipWindow.caption;
    Png(tipWindow, "kline_mine_tip");
    // A double click shows the history list in the bar.
    DoubleClick(kline, x, y);
    ASSERT_TRUE(WaitFor([&] { return Contains(list = DrawnJoined(bar), U8(u8"历史信息地雷")); })) << list;
    EXPECT_TRUE(Contains(list, U8(u8"盘中异动"))) << list;
    Png(frame, "kline_mine_bar");

    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

}  // namespace acceptance

// The K-line chart as an analyst uses it, keyboard first: 后复权 prices that stay what they are
// however far the chart is zoomed out, the logarithmic axis with its labels, the pane-count keys,
// and the tools of the right-button menu.

#include "tests/acceptance/Harness.h"

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace acceptance {

namespace {

// The first "MA5=..." the chart's title line drew, as text ("" when none).
std::string Ma5(const std::string& drawn) {
    static const std::regex kMa5("MA5=([0-9]+\\.[0-9]+)");
    std::smatch m;
    return std::regex_search(drawn, m, kMa5) ? m[1].str() : std::string();
}

}  // namespace

// 600010 with Ctrl+B reads one MA5; eight ↓ later (the chart has fetched far older bars) and
// eight ↑ after that, the newest bar's MA5 is the same.
TEST_P(Acceptance, BackAdjustedPricesDoNotMoveWhenTheChartZoomsOut) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    Type("600010");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600010|") != std::string::npos; }));
    size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return TraceHas("period chart: 600010 drawn with ", mark); }, 20000));
    ASSERT_TRUE(Idle());

    KeyDown(keys::Control);
    Key('B');
    KeyUp(keys::Control);
    // The MA5 once the chart has its bars in the new mode: the same over many looks in a row
    // (the older bars come in pages after the key).
    std::string first;
    int same = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(view);
        const std::string now = Ma5(drawn);
        same = drawn.find(U8(u8"后复权")) != std::string::npos && !now.empty() && now == first ? same + 1 : 0;
        first = now;
        return same >= 10 && Idle(2000);
    }));
    Png(frame, "kline_back_adjusted");
    for (int i = 0; i < 8; ++i) {
        Key(keys::Down);
        ASSERT_TRUE(Idle());
    }
    Png(frame, "kline_back_adjusted_zoomed_out");
    EXPECT_EQ(Ma5(DrawnJoined(view)), first);
    for (int i = 0; i < 8; ++i) {
        Key(keys::Up);
        ASSERT_TRUE(Idle());
    }
    EXPECT_EQ(Ma5(DrawnJoined(view)), first);
    KillProgram();
}

// The right-button menu's tools on the first stock's K-line: 对数坐标 keeps price labels on the
// axis, and 历史同步回忆 with the cross-hair on a bar opens that day's intraday window.
TEST_P(Acceptance, TheKLineMenusAxisAndDayTools) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    const size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return TraceHas(" drawn with ", mark); }, 20000));
    ASSERT_TRUE(Idle());

    // The price labels right of the main pane (numbers with two decimals), and the percentages
    // of the logarithmic axis.
    static const std::regex kPrice("^ ?[0-9]+\\.[0-9]{2}$");
    static const std::regex kPercent("^ ?-?[0-9]+%$");
    auto axisLabels = [&](const std::regex& pattern) {
        int n = 0;
        for (const DrawnText& t : Drawn(view))
            if (t.x > 700 && t.x < 1100 && t.y < 450 && std::regex_match(t.text, pattern)) ++n;
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return axisLabels(kPrice) >= 3; }));
    // Five-minute bars and back to days (92, 96), as an analyst pages through periods: the chart
    // has taken new data since it was opened. A period typed while the chart still loads is not
    // taken: it is typed again, as a person would.
    const std::pair<const char*, std::string> periods[] = {{"92", U8(u8"(5分钟")}, {"96", U8(u8"(日线")}};
    for (const auto& [code, title] : periods) {
        ASSERT_TRUE(WaitFor([&] {
            if (DrawnJoined(view).find(title) != std::string::npos) return Idle(2000);
            Type(code);
            if (!WaitFor([&] { return bool(SearchBar()); }, 5000)) return false;
            Key(keys::Enter);
            Idle(3000);
            return false;
        })) << code;
    }
    ASSERT_TRUE(WaitFor([&] { return axisLabels(kPrice) >= 3; }));
    RightClick(view, 500, 200);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"主图坐标")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"对数坐标")));
    ASSERT_TRUE(MenusClosed());
    EXPECT_TRUE(WaitFor([&] { return axisLabels(kPrice) >= 3 && axisLabels(kPercent) >= 1; }))
        << DrawnJoined(view).substr(0, 800);
    Png(frame, "kline_logarithmic_axis");
    RightClick(view, 500, 200);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"主图坐标")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"普通坐标")));
    ASSERT_TRUE(MenusClosed());

    // The cross-hair on a bar (Left: the newest, Left again: the day before), then 历史同步回忆:
    // that day's intraday window.
    auto dayWindow = [&] {
        for (const Window& w : Windows())
            if (w.visible && w.caption.find(U8(u8"分时走势")) != std::string::npos) return w;
        return Window{};
    };
    EXPECT_FALSE(dayWindow());
    Key(keys::Left);
    Key(keys::Left);
    ASSERT_TRUE(Idle());
    RightClick(view, 450, 250);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"历史同步回忆")));
    Window day;
    EXPECT_TRUE(WaitFor([&] { return bool(day = dayWindow()); }));
    if (day) Png(day, "history_recall_window");
    KillProgram();
}

// Alt+6, Alt+1, Alt+4 on the first stock's K-line: four panes, the three sub-panes of one height and the
// main pane not towering over them (as the default proportions would have them).
TEST_P(Acceptance, PaneCountKeysLeaveTheSubPanesReadable) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    const size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return TraceHas(" drawn with ", mark); }, 20000));
    ASSERT_TRUE(Idle());
    constexpr unsigned kAlt = 0x12;
    for (unsigned digit : {'6', '1', '4'}) {
        KeyDown(kAlt);
        Key(digit);
        KeyUp(kAlt);
        ASSERT_TRUE(Idle());
    }
    Png(frame, "four_panes_after_six_and_one");
    // The rows of the panes' title lines (the main pane's names the stock and period), and of
    // the date strip under the last pane (its period name).
    std::vector<int> rows;
    ASSERT_TRUE(WaitFor([&] {
        rows.clear();
        int main = -1, volume = -1, macd = -1, rsi = -1, strip = -1;
        std::vector<int> periodNames;
        for (const DrawnText& t : Drawn(view)) {
            int x = 0;
            int y = 0;
            if (!ClientPointOf(view, t, x, y)) continue;
            if (t.text.find(U8(u8"(日线")) != std::string::npos) main = y;
            if (t.text == U8(u8"成交量")) volume = y;
            if (t.text == U8(u8"平滑异同平均")) macd = y;
            if (t.text == U8(u8"相对强弱指标")) rsi = y;
            if (t.text == U8(u8"日线")) periodNames.push_back(y);
        }
        for (int y : periodNames)
            if (y > rsi && rsi > 0) strip = y;
        rows = {main, volume, macd, rsi, strip};
        return main >= 0 && volume > main && macd > volume && rsi > macd && strip > rsi;
    })) << DrawnJoined(view).substr(0, 600);
    const int mainHeight = rows[1] - rows[0];
    for (size_t i = 2; i < rows.size(); ++i) {
        const int sub = rows[i] - rows[i - 1];
        EXPECT_NEAR(sub, rows[2] - rows[1], 6) << i;
        EXPECT_LE(mainHeight, sub * 2) << "main pane " << mainHeight << ", sub-pane " << sub;
    }
    KillProgram();
}

}  // namespace acceptance

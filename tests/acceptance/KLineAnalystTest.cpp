// The K-line chart as an analyst uses it, keyboard first: 后复权 prices that stay what they are
// however far the chart is zoomed out, the logarithmic axis with its labels, the pane-count keys,
// and the tools of the right-button menu.

#include "tests/acceptance/Harness.h"

#include <regex>
#include <string>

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
    std::string first;
    ASSERT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(view);
        first = Ma5(drawn);
        return drawn.find(U8(u8"后复权")) != std::string::npos && !first.empty() && Idle(2000);
    }));
    first = Ma5(DrawnJoined(view));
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

// The right-button menu's tools on 600000's K-line: 对数坐标 keeps price labels on the axis,
// and 历史同步回忆 with the cross-hair on a bar opens that day's intraday window.
TEST_P(Acceptance, TheKLineMenusAxisAndDayTools) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600000|") != std::string::npos; }));
    const size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return TraceHas("period chart: 600000 drawn with ", mark); }, 20000));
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

}  // namespace acceptance

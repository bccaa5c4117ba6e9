// Ex-rights adjustment on the K-line chart: the base data of the first start bring the market's
// ex-rights events; Ctrl+B adjusts the day bars for them (后复权) and the prices change; Ctrl+B
// again shows the prices as traded.

#include "tests/acceptance/Harness.h"

#include <filesystem>
#include <string>

namespace acceptance {

namespace {

constexpr int kExRightsTabBarId = 1000;
constexpr int kExRightsChildViewId = 1;

}  // namespace

TEST_P(Acceptance, ExRightsAdjustment) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The base data package of the first start holds the ex-rights file; the terminal keeps it
    // (a file it cannot read would be deleted).
    const std::filesystem::path power = Folder() / "data" / "base" / "power.dat";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(power); }, 30000));

    const Window frame = MainFrame();
    const Window tabs = Child(frame, "*", kExRightsTabBarId);
    ASSERT_TRUE(tabs);
    Click(tabs, 69, 10);
    ASSERT_TRUE(Idle());
    Window view;
    for (const Window& c : Children(frame))
        if (c.id == kExRightsChildViewId && c.visible && c.parent == frame.handle) view = c;
    ASSERT_TRUE(view);

    // The first stock of the table, its intraday chart, then its K-line chart.
    Click(view, 60, 20);
    ASSERT_TRUE(Idle());
    Key(keys::Enter);
    std::string shown;
    ASSERT_TRUE(WaitFor([&] {
        return (shown = DrawnJoined(view)).find(U8(u8"资金分析")) != std::string::npos;
    })) << shown.substr(0, 600);
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] {
        return (shown = DrawnJoined(view)).find(U8(u8"资金流向")) != std::string::npos;
    })) << shown.substr(0, 600);

    const Rect chart{60, 20, 1380, 530};
    auto steady = [&](std::string& digest) {
        int same = 0;
        return WaitFor(
            [&] {
                const std::string now = Digest(view, chart);
                same = !now.empty() && now == digest ? same + 1 : 0;
                digest = now;
                return same >= 8;
            },
            20000);
    };
    // Ctrl with a letter; the texts the chart drew meanwhile are kept.
    std::string titles;
    auto ctrl = [&](unsigned letter) {
        ASSERT_TRUE(Record(view));
        KeyDown(keys::Control);
        Key(letter);
        KeyUp(keys::Control);
        ASSERT_TRUE(Idle());
        titles.clear();
        for (const DrawnCall& c : Recorded())
            if (c.kind == "Text" && c.text.find(U8(u8"日线")) != std::string::npos) titles += c.text + "|";
    };

    std::string traded;
    ASSERT_TRUE(steady(traded));
    Png(frame, "kline_as_traded");

    // Adjusted for the events: every bar after an event is priced as if it had not happened.
    ctrl('B');
    std::string adjusted;
    ASSERT_TRUE(WaitFor([&] { return steady(adjusted) && adjusted != traded; }, 30000));
    Png(frame, "kline_adjusted");
    // The main pane's title says how the prices are adjusted.
    EXPECT_NE(titles.find(U8(u8"后复权")), std::string::npos) << titles;

    // Again: the prices as traded.
    ctrl('B');
    std::string again;
    ASSERT_TRUE(WaitFor([&] { return steady(again) && again != adjusted; }, 30000));
    Png(frame, "kline_as_traded_again");
    EXPECT_EQ(again, traded);
    EXPECT_NE(titles.find(U8(u8"日线")), std::string::npos);
    EXPECT_EQ(titles.find(U8(u8"复权")), std::string::npos) << titles;

    KillProgram();
}

}  // namespace acceptance

// Ex-rights adjustment on the K-line chart: the base data of the first start bring the market's
// ex-rights events; Ctrl+B adjusts the day bars for them (后复权) and the prices change; Ctrl+B
// again shows the prices as traded.

#include "tests/acceptance/Harness.h"

#include <filesystem>
#include <string>

namespace acceptance {

TEST_P(Acceptance, ExRightsAdjustment) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The base data package of the first start holds the ex-rights file; the terminal keeps it
    // (a file it cannot read would be deleted).
    const std::filesystem::path power = Folder() / "data" / "base" / "power.dat";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(power); }, 30000));

    const Window frame = MainFrame();
    // The first stock of the table, its intraday chart, then its K-line chart.
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    std::string shown;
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
    // Ctrl with a letter, with what the chart draws from then on recorded.
    auto ctrl = [&](unsigned letter) {
        ASSERT_TRUE(Record(view));
        KeyDown(keys::Control);
        Key(letter);
        KeyUp(keys::Control);
    };
    // The main pane's titles drawn since the last Ctrl (the recording ends).
    auto titles = [&] {
        std::string drawn;
        for (const DrawnCall& c : Recorded())
            if (c.kind == "Text" && c.text.find(U8(u8"日线")) != std::string::npos) drawn += c.text + "|";
        return drawn;
    };

    // The information mine's marks ("*" over the bars of the stock's news days) come from the
    // data server by a download of their own, at no fixed time after the bars: the pictures are
    // compared once they are in.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const DrawnText& t : Drawn(view))
                if (t.text == "*") return true;
            return false;
        },
        30000))
        << DrawnJoined(view).substr(0, 600);
    std::string traded;
    ASSERT_TRUE(steady(traded));
    Png(frame, "kline_as_traded");
    // What the chart writes, and where: prices on the axis, the title's values, the dates.
    auto chartTexts = [&] {
        std::string texts;
        for (const DrawnText& t : Drawn(view)) {
            int x = 0;
            int y = 0;
            if (ClientPointOf(view, t, x, y) && x >= chart.left && x < chart.right && y >= chart.top &&
                y < chart.bottom)
                texts += std::to_string(x) + "," + std::to_string(y) + " " + t.text + "|";
        }
        return texts;
    };
    const std::string tradedTexts = chartTexts();

    // Adjusted for the events: every bar after an event is priced as if it had not happened.
    ctrl('B');
    std::string adjusted;
    ASSERT_TRUE(WaitFor([&] { return steady(adjusted) && adjusted != traded; }, 30000));
    Png(frame, "kline_adjusted");
    // The main pane's title says how the prices are adjusted.
    const std::string adjustedTitles = titles();
    EXPECT_NE(adjustedTitles.find(U8(u8"后复权")), std::string::npos) << adjustedTitles;

    // Again: the prices as traded.
    ctrl('B');
    std::string again;
    ASSERT_TRUE(WaitFor([&] { return steady(again) && again != adjusted; }, 30000));
    Png(frame, "kline_as_traded_again");
    // The same prices, values and dates where they were. (Not pixel for pixel: 后复权 brought the
    // stock's whole history, and the moving averages, running sums over all the bars held, may
    // now round a line one pixel elsewhere.)
    EXPECT_EQ(chartTexts(), tradedTexts);
    const std::string tradedTitles = titles();
    EXPECT_NE(tradedTitles.find(U8(u8"日线")), std::string::npos);
    EXPECT_EQ(tradedTitles.find(U8(u8"复权")), std::string::npos) << tradedTitles;

    KillProgram();
}

}  // namespace acceptance

// From the table to charts: Enter on a row of the quote table opens the stock's intraday chart,
// F5 its K-line chart; the period tabs change the bars; the arrow keys and the mouse move the
// cross-hair with the value bar (查价) shown, Escape hides both.

#include "tests/acceptance/Harness.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The period tabs above the K-line chart (client coordinates of the child view): the days and
// months tabs, the row through their texts and the row of the chosen tab's underline.
constexpr int kChartsDaysTab = 330;
constexpr int kChartsMonthsTab = 374;
constexpr int kChartsTabMiddle = 14;
constexpr int kChartsTabUnderline = 22;

}  // namespace

TEST_P(Acceptance, TableToCharts) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    // A row of the table, clicked, then Enter: the stock's page with its intraday chart (the
    // intraday fund panel beside it).
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    std::string shown;
    Png(frame, "intraday");

    // F5: the K-line chart (with the K-line fund panel).
    const Rect chart{60, 20, 1380, 530};
    ASSERT_TRUE(WaitFor([&] { return !Digest(view, chart).empty(); }));
    const std::string intraday = Digest(view, chart);
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] {
        return (shown = DrawnJoined(view)).find(U8(u8"资金流向")) != std::string::npos;
    })) << shown.substr(0, 600);
    ASSERT_TRUE(WaitFor([&] { return Digest(view, chart) != intraday; }));
    Png(frame, "kline_days");

    // The chart as it stays once its data are in: the same picture over several looks in a row.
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
    // The period tabs above the chart: the chosen one is underlined in red.
    auto chosen = [&](int x) {
        const std::optional<uint32_t> colour = Pixel(view, x, kChartsTabUnderline);
        return colour && (*colour >> 16) > 0x70 && ((*colour >> 8) & 0xFF) < 0x40;
    };
    ASSERT_TRUE(WaitFor([&] { return chosen(kChartsDaysTab); }));
    EXPECT_FALSE(chosen(kChartsMonthsTab));
    std::string days;
    ASSERT_TRUE(steady(days));
    // Months, then days again.
    Click(view, kChartsMonthsTab, kChartsTabMiddle);
    ASSERT_TRUE(WaitFor([&] { return chosen(kChartsMonthsTab) && !chosen(kChartsDaysTab); }));
    std::string months;
    ASSERT_TRUE(WaitFor([&] { return steady(months) && months != days; }));
    Png(frame, "kline_months");
    Click(view, kChartsDaysTab, kChartsTabMiddle);
    ASSERT_TRUE(WaitFor([&] { return chosen(kChartsDaysTab) && !chosen(kChartsMonthsTab); }));
    std::string plain;
    ASSERT_TRUE(WaitFor([&] { return steady(plain) && plain != months; }));
    Png(frame, "kline_days_again");

    // The cross-hair: Right shows it on the first bar with the value bar; Right again and the
    // mouse move it over the chart; Escape hides both.
    // The value bar floats in a window of its own, which takes the stock's name as its title
    // once the bar shows values; the bar inside it keeps the text 查价.
    auto valueBar = [&] {
        for (const Window& w : Windows()) {
            if (!w.visible) continue;
            for (const Window& c : Children(w))
                if (c.caption == U8(u8"查价") && c.visible) return w;
        }
        return Window{};
    };
    EXPECT_FALSE(valueBar());
    Key(keys::Right);
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = valueBar()); }));
    std::string onFirst;
    ASSERT_TRUE(WaitFor([&] { return (onFirst = Digest(view, chart)) != plain; }));
    Png(frame, "cross_hair_first_bar");
    Png(bar, "value_bar");
    Key(keys::Right);
    ASSERT_TRUE(WaitFor([&] { return Digest(view, chart) != onFirst; }));
    std::string onSecond;
    ASSERT_TRUE(steady(onSecond));
    // The pointer moved over the chart as a person moves it, in small steps.
    int step = 0;
    ASSERT_TRUE(WaitFor([&] {
        Move(view, 700 + (step++ % 4) * 12, 300);
        return Digest(view, chart) != onSecond;
    }));
    Png(frame, "cross_hair_mouse");
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !valueBar(); }));

    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

}  // namespace acceptance

namespace acceptance {

namespace {

// Whether the K-line chart drew `code` with its bars after the trace mark (the chart traces the
// first frame of each stock's bars).
bool KLineDrawn(const std::vector<std::string>& trace, const std::string& code) {
    const std::string prefix = "period chart: " + code + " drawn with ";
    for (const std::string& line : trace)
        if (line.find(prefix) != std::string::npos) return true;
    return false;
}

// The codes of the K-line frames traced after the mark, in order.
std::vector<std::string> KLineDrawnCodes(const std::vector<std::string>& trace) {
    const std::string prefix = "period chart: ";
    std::vector<std::string> codes;
    for (const std::string& line : trace) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos && line.find(" drawn with ", at) != std::string::npos)
            codes.push_back(line.substr(at + prefix.size(), 6));
    }
    return codes;
}

}  // namespace

// A code typed over the K-line chart: the chart draws that stock's bars once its reply is in
// (nothing else to wait for), and two codes typed one right after the other end with the
// second's bars, the first's late reply never drawn over them.
TEST_P(Acceptance, KLineFollowsATypedCode) {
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
    size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return KLineDrawn(Trace(mark), "600000"); }, 20000))
        << "the K-line chart did not draw 600000's bars";
    ASSERT_TRUE(Idle());

    const Rect chart{60, 20, 700, 400};
    const std::string before = Digest(view, chart);
    Type("000001");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    mark = TraceMark();
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return KLineDrawn(Trace(mark), "000001"); }, 20000))
        << "the K-line chart did not draw 000001's bars";
    ASSERT_TRUE(WaitFor([&] { return Digest(view, chart) != before; }));
    Png(frame, "kline_000001");

    // Two codes at once: only the second one's bars are drawn after it was typed.
    ASSERT_TRUE(Idle());
    mark = TraceMark();
    Type("000002");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    Type("600004");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    const size_t second = TraceMark();
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return KLineDrawn(Trace(second), "600004"); }, 20000))
        << "the K-line chart did not draw 600004's bars";
    ASSERT_TRUE(Idle());
    const std::vector<std::string> drawn = KLineDrawnCodes(Trace(mark));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), "600004");
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "600004"), 1);
    Png(frame, "kline_600004");
    KillProgram();
}

}  // namespace acceptance

namespace acceptance {

namespace {

constexpr int kChipPaneId = 2000;   // the chip distribution pane of the extended strip
constexpr int kExtendedTabsId = 1;  // the strip's tabs, beside it in the same module

// The day the chip distribution names ("成交分布, 日期: 2024-02-17" gives "2024-02-17"); empty
// while it names none.
std::string ChipDay(const std::string& drawn) {
    const std::string head = U8(u8"成交分布, 日期: ");
    const size_t at = drawn.find(head);
    if (at == std::string::npos) return {};
    return drawn.substr(at + head.size(), 10);
}

}  // namespace

// The chip distribution beside the K-line shows the newest day of a stock just opened, even
// with the pointer left over the chart where it pointed at an older day of the previous stock;
// once the pointer moves over the new bars it follows them.
TEST_P(Acceptance, ChipDistributionOfANewStockStartsAtItsNewestDay) {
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
    size_t mark = TraceMark();
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return KLineDrawn(Trace(mark), "600000"); }, 20000));

    // The strip's 筹码 tab.
    Window chip, tabs;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(frame))
            if (w.id == kChipPaneId) chip = w;
        if (!chip) return false;
        for (const Window& w : Children(frame))
            if (w.id == kExtendedTabsId && w.parent == chip.parent && w.visible) tabs = w;
        return bool(tabs);
    })) << "the extended strip of the K-line page";
    DrawnText chipTab;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(tabs))
            if (t.text == U8(u8"筹码")) chipTab = t;
        return !chipTab.text.empty();
    }));
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(tabs, chipTab, x, y));
    Click(tabs, x + 4, y + 4);
    std::string newest;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(frame))
            if (w.id == kChipPaneId) chip = w;
        return chip.visible && !(newest = ChipDay(DrawnJoined(chip))).empty();
    })) << "the chip distribution of the newest day";

    // The pointer on an older bar: the chip follows it.
    std::string pointed;
    int step = 0;
    ASSERT_TRUE(WaitFor([&] {
        Move(view, 300 + (step++ % 4) * 6, 300);
        pointed = ChipDay(DrawnJoined(chip));
        return !pointed.empty() && pointed != newest;
    })) << newest;
    Png(frame, "chip_pointed_day");

    // Another stock typed while the pointer stays where it is.
    Type("600004");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    mark = TraceMark();
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return KLineDrawn(Trace(mark), "600004"); }, 20000));
    std::string shown;
    ASSERT_TRUE(WaitFor([&] { return (shown = ChipDay(DrawnJoined(chip))) == newest; }, 15000))
        << "the chip shows " << shown << ", the pointed day was " << pointed << ", the newest " << newest;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ChipDay(DrawnJoined(chip)), newest) << "a push keeps the newest day";
    Png(frame, "chip_new_stock");

    // The pointer moved over the new bars: the chip follows it again.
    step = 0;
    ASSERT_TRUE(WaitFor([&] {
        Move(view, 300 + (step++ % 4) * 6, 310);
        shown = ChipDay(DrawnJoined(chip));
        return !shown.empty() && shown != newest;
    }));
    KillProgram();
}

}  // namespace acceptance

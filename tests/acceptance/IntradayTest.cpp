// The intraday chart driven from the keyboard: a typed code opens the stock's page, Alt+3 shows
// three days; the cross-hair walks the
// minutes one by one with the arrow keys, across the boundary between two days both ways, stays
// where the keys put it while the day's minutes come in, and Home and End take it to the first
// and the last minute shown; Escape hides it and leaves the page open.
//
// The chart's automatic overlays: 自动叠加对应大盘 and 自动叠加对应行业 overlay a stock's market
// index and industry, never an index on itself nor a stock's industry on an index; after a normal
// exit and a new start they are there again.

#include "tests/acceptance/Harness.h"

#include <string>
#include <utility>
#include <vector>

namespace acceptance {

namespace {

constexpr unsigned kAltKey = 0x12;

bool Shows(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The cross-hair's read-out box as a person reads it: the day ("12/16") under 日期 and the minute
// ("9:30") under 时间; empty while no read-out is drawn.
struct ChartReadout {
    std::string day, minute;
    bool operator==(const ChartReadout&) const = default;
};

ChartReadout ReadoutOf(const std::vector<DrawnText>& texts) {
    ChartReadout r;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        if (texts[i].text != U8(u8"日期")) continue;
        r.day = texts[i + 1].text;
        // The minute's label stands in the same column below it.
        for (size_t j = i + 2; j + 1 < texts.size(); ++j)
            if (texts[j].text == U8(u8"时间") && texts[j].x == texts[i].x) {
                r.minute = texts[j + 1].text;
                break;
            }
        break;
    }
    return r;
}

std::string Describe(const ChartReadout& r) {
    return r.day.empty() ? std::string("(no read-out)") : r.day + " " + r.minute;
}

// The names of the stocks overlaid on the intraday chart, as its title line shows them after the
// stock's own name ("恒信机械  分时 ", the volume legend, the limit prices, then each overlay).
std::vector<std::string> OverlaysInTitle(const std::vector<DrawnText>& texts) {
    const std::string head = U8(u8"分时 ");
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i].text;
        if (t.size() < head.size() || t.compare(t.size() - head.size(), head.size(), head) != 0) continue;
        std::vector<std::string> names;
        for (size_t j = i + 1; j < texts.size() && texts[j].y == texts[i].y; ++j) {
            std::string name = texts[j].text;
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name == U8(u8"成") || name == U8(u8"交") || name == U8(u8"量") ||
                name.rfind(U8(u8"涨停:"), 0) == 0 || name.rfind(U8(u8"跌停:"), 0) == 0)
                continue;
            names.push_back(name);
        }
        return names;
    }
    return {};
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return "[" + out + "]";
}

// "9:30" → 570, minutes of the day.
int MinuteOfDay(const std::string& hm) {
    const size_t colon = hm.find(':');
    if (colon == std::string::npos) return -1;
    return std::stoi(hm.substr(0, colon)) * 60 + std::stoi(hm.substr(colon + 1));
}

}  // namespace

// The intraday scenarios: a stock's page opened by typing its code over the quote table.
class IntradayCharts : public Acceptance {
protected:
    // The quote table in front, clicked, as a person starts there.
    bool TableInFront() {
        const Window table = QuoteTableView();
        if (!table || !TablePageShown(table)) return false;
        Click(table, 400, 300);
        return Idle();
    }
    // The stock's page with its intraday chart, typed as a person does; whether its title came.
    bool OpenByTyping(const std::string& code, const std::string& title) {
        Type(code);
        if (!WaitFor([&] { return bool(SearchBar()); })) return false;
        Key(keys::Enter);
        return WaitFor([&] { return Shows(DrawnJoined(ChildView()), title + U8(u8"  分时 ")); });
    }
    std::vector<std::string> Overlays() { return OverlaysInTitle(Drawn(ChildView())); }
    // Waits until the title shows exactly these overlays.
    bool OverlaysAre(const std::vector<std::string>& names) {
        return WaitFor([&] { return Overlays() == names; }, 15000);
    }
    // Right-click on the chart, 叠加股票, and the item.
    bool ChooseOverlayItem(const std::string& item) {
        const Window view = ChildView();
        RightClick(view, view.rect.Width() / 5, view.rect.Height() / 4);
        return ChooseMenuItem(U8(u8"叠加股票")) && ChooseMenuItem(item) && MenusClosed();
    }
};

TEST_P(IntradayCharts, MultiDayIntradayByKeysOnly) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(TableInFront());
    ASSERT_TRUE(OpenByTyping("600000", U8(u8"恒信机械")));
    const Window view = ChildView();
    ASSERT_TRUE(Idle());

    // Alt+3: three days, the two before today named under their part of the time axis.
    KeyDown(kAltKey);
    Key('3');
    KeyUp(kAltKey);
    std::string shown;
    ASSERT_TRUE(WaitFor([&] { return Shows(shown = DrawnJoined(view), U8(u8"最近3日分时")); })) << shown;
    ASSERT_TRUE(Idle());

    auto readout = [&] { return ReadoutOf(Drawn(view)); };
    // Right: the cross-hair on today's first minute.
    Key(keys::Right);
    ChartReadout today;
    ASSERT_TRUE(WaitFor([&] { return !(today = readout()).day.empty(); })) << Describe(today);
    EXPECT_EQ(today.minute, "9:30") << Describe(today);
    Png(frame, "intraday_3days_today_first");

    // Left: the last minute the day before shows (14:59: a day has 240 minutes from 9:30, the
    // lunch break left out), then back with Right.
    Key(keys::Left);
    ChartReadout before;
    ASSERT_TRUE(WaitFor([&] { return !((before = readout()) == today); })) << Describe(before);
    EXPECT_NE(before.day, today.day) << Describe(before);
    EXPECT_EQ(before.minute, "14:59") << Describe(before);
    Png(frame, "intraday_3days_previous_last");
    Key(keys::Right);
    ChartReadout back;
    ASSERT_TRUE(WaitFor([&] { return (back = readout()) == today; })) << Describe(back);

    // Right walks the morning's minutes one at a time.
    ChartReadout at = today;
    for (int i = 0; i < 12; ++i) {
        Key(keys::Right);
        ChartReadout next;
        ASSERT_TRUE(WaitFor([&] { return !((next = readout()) == at); })) << i << ": " << Describe(next);
        EXPECT_EQ(next.day, at.day);
        EXPECT_EQ(MinuteOfDay(next.minute), MinuteOfDay(at.minute) + 1)
            << Describe(at) << " -> " << Describe(next);
        at = next;
    }

    // Home: the first minute of the first day; End: the newest minute of today.
    Key(keys::Home);
    ChartReadout first;
    ASSERT_TRUE(WaitFor([&] { return !((first = readout()) == at); })) << Describe(first);
    EXPECT_EQ(first.minute, "9:30");
    EXPECT_NE(first.day, today.day);
    EXPECT_NE(first.day, before.day);
    Png(frame, "intraday_3days_home");
    Key(keys::End);
    ChartReadout last;
    ASSERT_TRUE(WaitFor([&] { return !((last = readout()) == first); })) << Describe(last);
    EXPECT_EQ(last.day, today.day);

    // Left from the newest minute, and the market moves on: the cross-hair stays where the key put it.
    Key(keys::Left);
    ChartReadout stepped;
    ASSERT_TRUE(WaitFor([&] { return !((stepped = readout()) == last); })) << Describe(stepped);
    for (int i = 0; i < 3; ++i) {
        servers->Advance();
        ASSERT_TRUE(Idle());
    }
    EXPECT_EQ(readout(), stepped) << Describe(readout());

    // Escape: the cross-hair goes, the page stays.
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return readout().day.empty(); }));
    EXPECT_TRUE(Shows(DrawnJoined(view), U8(u8"最近3日分时")));
    Png(frame, "intraday_3days_escape");
    KillProgram();
}

// Named for the settings a chart keeps over a restart: its automatic overlays.
TEST_P(IntradayCharts, ChartSettingsKeptOverARestartAutomaticOverlays) {
    ASSERT_TRUE(servers->Start());
    keepFolder = true;
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(TableInFront());
    const std::string stock = U8(u8"恒信机械"), composite = U8(u8"上证指数"), industry = U8(u8"机械");
    ASSERT_TRUE(OpenByTyping("600000", stock));
    EXPECT_TRUE(OverlaysAre({})) << Joined(Overlays());

    ASSERT_TRUE(ChooseOverlayItem(U8(u8"自动叠加对应大盘")));
    EXPECT_TRUE(OverlaysAre({composite})) << Joined(Overlays());
    ASSERT_TRUE(ChooseOverlayItem(U8(u8"自动叠加对应行业")));
    EXPECT_TRUE(OverlaysAre({composite, industry})) << Joined(Overlays());
    Png(MainFrame(), "overlays_set");

    // The composite index itself: neither itself nor the stock's industry over it.
    ASSERT_TRUE(OpenByTyping("03", composite));
    EXPECT_TRUE(OverlaysAre({})) << Joined(Overlays());
    Png(MainFrame(), "overlays_on_the_index");
    // Back on the stock, both again.
    ASSERT_TRUE(OpenByTyping("600000", stock));
    EXPECT_TRUE(OverlaysAre({composite, industry})) << Joined(Overlays());
    ASSERT_TRUE(ExitProgram());

    // A new start on the same program folder: the stock's chart comes with both.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(TableInFront());
    ASSERT_TRUE(OpenByTyping("600000", stock));
    EXPECT_TRUE(OverlaysAre({composite, industry})) << Joined(Overlays());
    Png(MainFrame(), "overlays_after_restart");
    EXPECT_TRUE(ExitProgram());
}

INSTANTIATE_TEST_SUITE_P(Displays, IntradayCharts, ::testing::Values(Display::Headless, Display::Gtk),
                         DisplayName);

}  // namespace acceptance

// Abrupt endings: a formula written in the formula editor and confirmed with 确定, and the
// indicator a chart pane was given by typing its name, are on disk at once. A logout (SIGTERM)
// and a power cut (SIGKILL) right after leave them there: the next start offers the formula and
// draws the pane with it.

#include "tests/acceptance/Harness.h"

#include <csignal>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// Texts drawn that begin with `head`.
bool DrewText(const std::vector<DrawnCall>& calls, const std::string& head) {
    for (const DrawnCall& c : calls)
        if (c.kind == "Text" && c.text.rfind(head, 0) == 0) return true;
    return false;
}

}  // namespace

TEST_P(Acceptance, FormulasAndPaneChoicesSurviveALogoutAndAKill) {
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    // The main quote page laid out by an earlier run, its K-line chart with two panes.
    testsupport::WriteBytes(Folder() / "config_hq.ini", "[MainHQView]\nBARWINWIDTH=262\n");
    testsupport::WriteBytes(Folder() / "config_HisQuotes.ini",
                            "[HisQuotes]\nChartNum=2\nChart1=MA\nChart1H=600\nChart2=VOL\nChart2H=400\n");
    keepFolder = true;

    // The first row's stock on the K-line chart.
    Window view;
    auto openKLine = [&] {
        view = QuoteTableView();
        if (!view || !OpenFirstRowCharts(view)) return false;
        Key(keys::F5);
        return Idle();
    };
    std::vector<DrawnCall> calls;

    // A formula and the pane's choice of it, then a logout: the session's end sends SIGTERM.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    ASSERT_TRUE(WriteFormula("FTERM", "TT:CLOSE*2;", "abrupt_editor_FTERM"));
    ASSERT_TRUE(ChooseByTyping("FTERM"));
    ASSERT_TRUE(DrawnWholeWith(view, {"TT="}, calls));
    ASSERT_TRUE(EndProgram(SIGTERM));

    // The next start offers the formula and draws the pane with it; another formula chosen,
    // then the power goes.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    ASSERT_TRUE(DrawnWholeWith(view, {"TT="}, calls)) << "the pane's choice did not survive SIGTERM";
    ASSERT_TRUE(WriteFormula("FKILL", "KK:CLOSE/2;", "abrupt_editor_FKILL"));
    ASSERT_TRUE(ChooseByTyping("FKILL"));
    ASSERT_TRUE(DrawnWholeWith(view, {"KK="}, calls));
    EXPECT_FALSE(DrewText(calls, "TT="));
    ASSERT_TRUE(EndProgram(SIGKILL));

    // Both formulas are there, and the pane keeps its last choice.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    ASSERT_TRUE(DrawnWholeWith(view, {"KK="}, calls)) << "the pane's choice did not survive SIGKILL";
    Png(MainFrame(), "abrupt_after_kill");
    ASSERT_TRUE(ChooseByTyping("FTERM"));
    EXPECT_TRUE(DrawnWholeWith(view, {"TT="}, calls)) << "the formula of the first run is gone";
    ASSERT_TRUE(ChooseByTyping("FKILL"));
    EXPECT_TRUE(DrawnWholeWith(view, {"KK="}, calls)) << "the formula of the second run is gone";
    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

// The parameters of a system indicator set through 调整指标参数 (MACD's SHORT 12 -> 8): the
// chart shows the new values as soon as the list is confirmed, with no key pressed, and the
// values are the indicator's again after a power cut (SIGKILL) and after a normal exit.
TEST_P(Acceptance, IndicatorParametersShowAtOnceAndSurviveAKillAndAnExit) {
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    testsupport::WriteBytes(Folder() / "config_HisQuotes.ini",
                            "[HisQuotes]\nChartNum=2\nChart1=MA\nChart1H=600\nChart2=MACD\nChart2H=400\n");
    keepFolder = true;
    const std::string kMacdTitle = U8(u8"平滑异同平均");
    Window view;
    auto openKLine = [&] {
        view = QuoteTableView();
        if (!view || !OpenFirstRowCharts(view)) return false;
        Key(keys::F5);
        return WaitFor([&] { return DrawnJoined(view).find(kMacdTitle) != std::string::npos; });
    };
    // MACD's title: its description, then its parameters.
    auto macdShows = [&](const std::string& values) {
        return WaitFor(
            [&] { return DrawnJoined(view).find(kMacdTitle + "|(" + values + ")") != std::string::npos; });
    };

    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    ASSERT_TRUE(macdShows("12,26,9")) << DrawnJoined(view).substr(0, 800);
    // The MACD pane, right-clicked below its title: 当前指标 → 调整指标参数.
    DrawnText title;
    for (const DrawnText& t : Drawn(view))
        if (t.text == kMacdTitle && title.text.empty()) title = t;
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(view, title, x, y));
    RightClick(view, x + 10, y + 40);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"当前指标")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"调整指标参数")));
    Window list, rows;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Windows()) {
            if (!w.visible || !w.parent.empty()) continue;
            if (Window l = Child(w, "SysListView32", 1011)) {
                list = w;
                rows = l;
                return true;
            }
        }
        return false;
    }));
    // SHORT, the first row, then 修改(E): 8 typed into the box's current value, 确认.
    DrawnText shortRow;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(rows))
            if (t.text == "SHORT") shortRow = t;
        return !shortRow.text.empty();
    })) << DrawnJoined(rows);
    ASSERT_TRUE(ClientPointOf(rows, shortRow, x, y));
    Click(rows, x + 4, y + 4);
    ASSERT_TRUE(Idle());
    ClickCentre(Child(list, "Button", 1007));
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = TopLevel(U8(u8"修改参数"))) && box.visible; }));
    const Window value = Child(box, "Edit", 1011);
    ASSERT_TRUE(value);
    ClickCentre(value);
    Key(keys::End);
    for (int i = 0; i < 6; ++i) Key(keys::Back);
    Type("8");
    ASSERT_TRUE(WaitFor([&] { return Child(box, "Edit", 1011).caption == "8"; }));
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"修改参数")); }));

    // 确认(K) on the list: what the chart paints from then on, no key pressed, shows the values.
    ASSERT_TRUE(Record(view));
    Window confirm;
    ASSERT_TRUE(WaitFor([&] { return bool(confirm = Child(list, "Button", 1)); }));
    ClickCentre(confirm);
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Windows())
            if (w.handle == list.handle && w.visible) return false;
        return true;
    }));
    ASSERT_TRUE(Idle());
    bool redrawn = false;
    for (const DrawnCall& c : Recorded())
        redrawn = redrawn || (c.kind == "Text" && c.text.rfind("(8,26,9)", 0) == 0);
    EXPECT_TRUE(redrawn) << "the chart still shows the old parameters until a key is pressed";
    Png(MainFrame(), "parameters_confirmed");

    // The power goes; the next start draws MACD with the values set.
    ASSERT_TRUE(EndProgram(SIGKILL));
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    EXPECT_TRUE(macdShows("8,26,9")) << "lost at a power cut: " << DrawnJoined(view).substr(0, 800);
    // A normal exit and start: the values again.
    EXPECT_TRUE(ExitProgram());
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(openKLine());
    EXPECT_TRUE(macdShows("8,26,9")) << "lost at an exit: " << DrawnJoined(view).substr(0, 800);
    Png(MainFrame(), "parameters_after_restart");
    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

}  // namespace acceptance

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

}  // namespace acceptance

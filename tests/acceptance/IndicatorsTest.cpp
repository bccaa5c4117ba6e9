// Indicators on the K-line chart, left with two panes by an earlier run: the shipped MA lines
// over the candles and the volume pane below, each pane's title with its outputs' values in their
// line colours and the lines drawn inside the pane in those colours; then MACD, a person's own
// formula and a formula with a line that no longer calculates, each chosen by typing its name,
// in the lower pane. The formula dialogs are not built, so the user's formulas are in the user
// indicator file before the start, as the formula editor stores them; the checker's messages are
// checked with the checker.

#include "tests/acceptance/Harness.h"

#include "tools/sysindi/SystemIndicatorTable.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace acceptance {

// The scenario's helpers have a namespace of their own: the suite's files are compiled together.
namespace indicatorscenario {

// A formula of the user's. `stored`, when not empty, replaces its first line's expression after
// the check: a line the file holds that no longer calculates (it names an indicator since
// deleted), as an older file can hold.
struct UserFormula {
    sysindi::IndicatorSource source;
    std::string stored;
};

// Writes the user indicator file of the program folder with the user's formulas, checked and
// stored as the formula editor stores accepted formulas; empty on success, else why not. The
// formula engine works in this test process's own program folder (which gets the tokenizer module
// and the keys file of `folder`); the file written there is then copied into `folder`.
std::string WriteUserFormulas(const std::filesystem::path& folder, const std::vector<UserFormula>& formulas) {
    namespace fs = std::filesystem;
    const fs::path own = testsupport::ProgramFolder();
    std::error_code ec;
    // The prepared program folder holds the build's tokenizer module and keys file; a module
    // copied by an earlier scenario stays (it may be loaded).
    for (const char* name : {"tokenizer.so", "config_keys.ini"})
        fs::copy_file(folder / name, own / name, fs::copy_options::skip_existing, ec);
    fs::create_directories(own / "defineuser" / "indi", ec);
    fs::remove(own / "defineuser" / "indi" / "uindi.dat", ec);
    if (!appstate::InitExePath()) return "the test's program folder cannot be used";
    std::string error;
    g_MyInitIndicator();
    for (const UserFormula& f : formulas) {
        CIndicator* indicator = sysindi::Compile(f.source, error);
        if (!indicator) break;
        indicator->m_SysIndex = 0;
        indicator->m_IsEditable = 1;
        if (!f.stored.empty() && indicator->m_arExp.GetSize() > 0)
            indicator->m_arExp[0]->m_strExp = f.stored.c_str();
        if (g_MyIndicatorArray[g_MyAddIndicator(indicator)] != indicator) {
            delete indicator;
            error = f.source.name + ": the name is taken";
            break;
        }
    }
    if (error.empty()) g_MySaveIndicator();
    g_MyRemoveIndicators();
    if (!error.empty()) return error;
    fs::create_directories(folder / "defineuser" / "indi", ec);
    fs::copy_file(own / "defineuser" / "indi" / "uindi.dat", folder / "defineuser" / "indi" / "uindi.dat",
                  fs::copy_options::overwrite_existing, ec);
    return ec ? "no user indicator file written: " + ec.message() : std::string();
}

// The texts drawn that begin with `head`, in the order drawn.
std::vector<DrawnCall> TextsStartingWith(const std::vector<DrawnCall>& calls, const std::string& head) {
    std::vector<DrawnCall> found;
    for (const DrawnCall& c : calls)
        if (c.kind == "Text" && c.text.rfind(head, 0) == 0) found.push_back(c);
    return found;
}

// Straight lines the window drew wholly between the two rows (in the colour, when given), whether
// drawn one by one or as the segments of a polyline.
int LinesBetween(const std::vector<DrawnCall>& calls, const std::string& window, int top, int bottom,
                 std::optional<uint32_t> colour = std::nullopt) {
    int lines = 0;
    for (const DrawnCall& c : calls)
        if (c.window == window && (c.kind == "Line" || c.kind == "Polyline") && c.rect.top >= top &&
            c.rect.bottom <= bottom && (!colour || c.colour == *colour))
            lines += c.segments;
    return lines;
}

// Each output's line is drawn in its pane in the colour its title value is written in: at
// least `segments` line segments of that colour between the two rows.
void ExpectLinesInTitleColours(const std::vector<DrawnCall>& calls, const std::vector<std::string>& outputs,
                               int top, int bottom, int segments) {
    for (const std::string& o : outputs) {
        SCOPED_TRACE(o);
        const std::vector<DrawnCall> found = TextsStartingWith(calls, o);
        ASSERT_FALSE(found.empty());
        const DrawnCall& title = found.front();
        EXPECT_GE(LinesBetween(calls, title.window, top, bottom, title.colour), segments);
    }
}

// Every output's title text carries a number after its name, not the "---" of no value.
void ExpectValues(const std::vector<DrawnCall>& calls, const std::vector<std::string>& outputs) {
    for (const std::string& o : outputs) {
        SCOPED_TRACE(o);
        const std::vector<DrawnCall> found = TextsStartingWith(calls, o);
        ASSERT_FALSE(found.empty());
        const std::string& text = found.front().text;
        ASSERT_GT(text.size(), o.size());
        const char first = text[o.size()];
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(first)) || first == '-') << text;
        EXPECT_EQ(text.find("---"), std::string::npos) << text;
    }
}

// The drawn texts, for a failure message.
std::string Summary(const std::vector<DrawnCall>& calls) {
    std::string all;
    for (const DrawnCall& c : calls)
        if (c.kind == "Text" && all.size() < 1500) all += c.text + "|";
    return all;
}

}  // namespace indicatorscenario

TEST_P(Acceptance, Indicators) {
    using namespace indicatorscenario;
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    UserFormula mine;
    mine.source.name = "HLMID";
    mine.source.desc = U8(u8"高低中值");
    mine.source.params = {{"N", 1, 100, 5}};
    mine.source.source = "MID:(HIGH+LOW)/2;\r\nAVG:MA(MID,N);";
    UserFormula broken;
    broken.source.name = "BROKEN";
    broken.source.desc = U8(u8"失效公式");
    broken.source.source = "GONE:MA(CLOSE,5);\r\nHALF:CLOSE/2;";
    broken.stored = "QQQQ.X+1";
    ASSERT_EQ(WriteUserFormulas(Folder(), {mine, broken}), "");
    // An earlier run left the main quote page laid out and its K-line chart with two panes, MA
    // over VOL (a first start gives it four).
    testsupport::WriteBytes(Folder() / "config_hq.ini", "[MainHQView]\nBARWINWIDTH=262\n");
    testsupport::WriteBytes(Folder() / "config_HisQuotes.ini",
                            "[HisQuotes]\nChartNum=2\nChart1=MA\nChart1H=600\nChart2=VOL\nChart2H=400\n");
    keepFolder = true;
    ASSERT_TRUE(LogIn());

    const Window frame = MainFrame();
    // A row of the quote table, Enter (the intraday chart), F5: the K-line chart.
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    Key(keys::F5);

    // What the chart draws when it draws itself whole.
    auto drawnWith = [&](const std::vector<std::string>& heads, std::vector<DrawnCall>& calls) {
        return DrawnWholeWith(view, heads, calls);
    };

    // The shipped indicators: the four moving averages over the candles, the volume pane below.
    std::vector<DrawnCall> calls;
    ASSERT_TRUE(drawnWith({"MA5=", "VOLUME="}, calls)) << Summary(calls);
    Png(frame, "kline_system_indicators");
    ExpectValues(calls, {"MA5=", "MA10=", "MA20=", "MA60=", "VOLUME=", "MAVOL1=", "MAVOL2="});
    const DrawnCall maTitle = TextsStartingWith(calls, "MA5=").front();
    const DrawnCall volTitle = TextsStartingWith(calls, "VOLUME=").front();
    EXPECT_EQ(TextsStartingWith(calls, "MA60=").front().rect.top, maTitle.rect.top);
    EXPECT_EQ(TextsStartingWith(calls, "MAVOL2=").front().rect.top, volTitle.rect.top);
    ASSERT_LT(maTitle.rect.bottom, volTitle.rect.top);
    // Lines (candles and indicator lines) in both panes: the main pane's band runs from its
    // title to the volume pane's title, the volume pane's from its title down.
    EXPECT_GT(LinesBetween(calls, maTitle.window, maTitle.rect.bottom, volTitle.rect.top), 100);
    EXPECT_GT(LinesBetween(calls, volTitle.window, volTitle.rect.bottom, volTitle.rect.bottom + 1000), 50);
    ExpectLinesInTitleColours(calls, {"MA5=", "MA10=", "MA20=", "MA60="}, maTitle.rect.bottom,
                              volTitle.rect.top, 40);
    ExpectLinesInTitleColours(calls, {"MAVOL1=", "MAVOL2="}, volTitle.rect.bottom,
                              volTitle.rect.bottom + 1000, 40);

    // MACD typed on the chart: the search bar offers it, Enter puts it into the lower pane.
    auto choose = [&](const std::string& name) { return ChooseByTyping(name); };
    ASSERT_TRUE(choose("MACD"));
    ASSERT_TRUE(drawnWith({"DIF=", "DEA=", "MACD=", "MA5="}, calls)) << Summary(calls);
    Png(frame, "kline_macd");
    ExpectValues(calls, {"DIF=", "DEA=", "MACD=", "MA5="});
    EXPECT_TRUE(TextsStartingWith(calls, "VOLUME=").empty());
    EXPECT_EQ(TextsStartingWith(calls, "DIF=").front().rect.top, volTitle.rect.top);
    ExpectLinesInTitleColours(calls, {"DIF=", "DEA="}, volTitle.rect.bottom, volTitle.rect.bottom + 1000, 40);

    // The person's own formula, typed the same way: its description and both outputs' values in
    // the lower pane's title, its lines in their colours.
    ASSERT_TRUE(choose("HLMID"));
    ASSERT_TRUE(drawnWith({"MID=", "AVG="}, calls)) << Summary(calls);
    Png(frame, "kline_user_formula");
    ExpectValues(calls, {"MID=", "AVG="});
    EXPECT_FALSE(TextsStartingWith(calls, U8(u8"高低中值")).empty()) << Summary(calls);
    EXPECT_TRUE(TextsStartingWith(calls, "DIF=").empty());
    EXPECT_EQ(TextsStartingWith(calls, "MID=").front().rect.top, volTitle.rect.top);
    ExpectLinesInTitleColours(calls, {"MID=", "AVG="}, volTitle.rect.bottom, volTitle.rect.bottom + 1000, 40);

    // A formula whose line no longer calculates: that line shows no value and draws nothing,
    // the formula's other line still draws.
    ASSERT_TRUE(choose("BROKEN"));
    ASSERT_TRUE(drawnWith({"GONE=", "HALF="}, calls)) << Summary(calls);
    Png(frame, "kline_broken_formula");
    const std::vector<DrawnCall> gone = TextsStartingWith(calls, "GONE=");
    EXPECT_EQ(gone.front().text.find("---"), 5u) << gone.front().text;
    ExpectValues(calls, {"HALF="});
    ExpectLinesInTitleColours(calls, {"HALF="}, volTitle.rect.bottom, volTitle.rect.bottom + 1000, 40);
    EXPECT_EQ(LinesBetween(calls, gone.front().window, volTitle.rect.bottom, volTitle.rect.bottom + 1000,
                           gone.front().colour),
              0);

    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

}  // namespace acceptance

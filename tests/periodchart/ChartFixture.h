/*
 * Lets chart tests run without a real screen or the rest of the program: each collaborator is
 * replaced by an object that gives preset answers and records its calls. SetUp connects these to
 * the chart and to static members of CHisQuotes, and TearDown takes the static ones out again
 * before the fixture's members die. Panes come from a factory set in SetUp, which is why a test
 * can treat each one as scripted. A test sets the answers, drives the chart and then reads the
 * logs. The page object is only declared here, so a test that needs it has to attach it.
 */
#pragma once
// The K-line chart fixture: a controller hosted by a headless window over a fresh settings file,
// registered indicators for the default panes, panes whose hit tests a test scripts, and fakes
// for the main quote page, the panel view, the statistics dialog, the indicator chooser and the
// three tooltips.
#include "PaneFixture.h"

#include "src/periodchart/HisQuotesHost.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace charttest {

using namespace panetest;
namespace hl = platform::display::headless;

// A pane whose hit tests answer as the test says (the pane rectangle for PtInChart unless set).
class ScriptedPane : public CHisChartModule {
public:
    // An empty function falls back to the real hit test, so tests that do not care about the zones
    // need no script.
    int PtInChart(CPoint pt) override { return chartCode ? chartCode(pt) : CHisChartModule::PtInChart(pt); }
    int PtIsInKLine(CPoint, short& index) override {
        // The index is written on a miss as well, so a caller that ignores the result would see
        // -1.
        index = bar;
        return bar >= 0 ? 1 : 0;
    }
    int PtInCQ(CPoint, int& index) override {
        index = cq;
        return cq >= 0 ? 1 : 0;
    }
    // The default rectangle is empty and contains no point, so there is no close button until a
    // test sets one.
    int PtInCloseBtn(CPoint pt) override { return closeBtn.PtInRect(pt) ? 1 : 0; }
    bool PtInInfoMine(CPoint, int& index) override {
        index = mine;
        return mine >= 0;
    }
    int PtInLeftAxe(CPoint) override { return leftAxe; }
    CString GetYAxeTip(int y) override {
        CString text;
        // Returns the asked coordinate as text, so a test can tell from the tip which y reached
        // the pane.
        text.Format("%d", y);
        return text;
    }
    int OnCmdMsg(UINT id) override {
        // The command is only noted and reported as handled; the base class does not get it.
        commands.push_back(id);
        return 1;
    }
    std::function<int(CPoint)> chartCode;
    short bar = -1;
    int cq = -1;
    int mine = -1;
    int leftAxe = 0;
    CRect closeBtn{0, 0, 0, 0};
    std::vector<UINT> commands;
};

// Actions go into one log in the order they happen, while the three chart flags are plain values
// that can be preset and read back without leaving an entry.
struct FakePage : IHisQuotesPage {
    void ChaneHisWndNum(int detach) override { calls.push_back("detach " + std::to_string(detach)); }
    void OnSizeChange() override { calls.push_back("size change"); }
    void CostMouseMove(int pos, float value) override {
        // The value is cut to a whole number, so position 3 with 12.75 is logged as "cost 3 12".
        calls.push_back("cost " + std::to_string(pos) + " " + std::to_string(static_cast<int>(value)));
    }
    int Input(CString text) override {
        calls.push_back(std::string("input ") + text.GetString());
        return 1;
    }
    int get_flag_of_large_chart() override { return large; }
    void set_flag_of_large_char(int f) override { large = f; }
    int get_flag_of_mid_chart() override { return middle; }
    void set_flag_of_mid_char(int f) override { middle = f; }
    int get_flag_of_large_chart_vert() override { return vertical; }
    void set_flag_of_large_char_vert(int f) override { vertical = f; }
    void Resize(int w, int h) override {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    // A fixed size, independent of the 900x600 host window.
    CRect GetClientRect() override { return CRect(0, 0, 1000, 700); }
    void RequestDataOnResize() override { calls.push_back("request"); }
    int large = 0, middle = 0, vertical = 0;
    std::vector<std::string> calls;
};

struct FakePanel : IHisQuotesPanel {
    void SaveModelToIni() override { ++saves; }
    void KeepLayout() override { ++layoutKeeps; }
    void HideAxisTip(int which) override { hidden.push_back(which); }
    CString GetMineCaption(int, int, int) override { return "mine"; }
    int saves = 0;
    int layoutKeeps = 0;
    std::vector<int> hidden;
};

// Reports itself as open at all times, and logs a highlight as list, kind and index, for example
// "1,2,0".
struct FakeMineBar : IHisMineBar {
    void TakeMineData(IHisQuotesPanel* p) override { panel = p; }
    bool IsOpen() override { return true; }
    void HiLightItem(int list, int kind, int index) override {
        calls.push_back(std::to_string(list) + "," + std::to_string(kind) + "," + std::to_string(index));
    }
    IHisQuotesPanel* panel = nullptr;
    std::vector<std::string> calls;
};

struct FakeStatDialog : IHisStatDialog {
    // Returns at once without a modal loop, so the test goes on and can inspect the copied
    // request.
    void DoModal(const HisStatRequest& r) override { requests.push_back(r); }
    std::vector<HisStatRequest> requests;
};

// Stands for the person's choice: an empty answer means cancelled and leaves the name untouched,
// any other is returned as chosen. The kind is recorded in both cases.
struct FakeChooser : IHisIndicatorChooser {
    bool Choose(int kind, CString& name) override {
        kinds.push_back(kind);
        if (answer.empty()) return false;
        name = answer.c_str();
        return true;
    }
    std::string answer;
    std::vector<int> kinds;
};

// One tooltip's recorded calls: "text:<t>", "rect:<l,t,r,b>", "relay".
struct FakeTip : IHisToolTip {
    // The log belongs to the fixture and is shared by all tips, so each entry starts with the tool
    // id, as in "2 text:abc" or "2 show".
    explicit FakeTip(std::vector<std::string>* log) : log(log) {}
    bool HasWindow() override { return created; }
    void Create(CWnd*, const CRect&, UINT id) override {
        // From here on HasWindow answers true, so a caller that asks first creates each tip once.
        created = true;
        toolId = id;
    }
    void UpdateTipText(const CString& text, CWnd*, UINT id) override {
        log->push_back(std::to_string(id) + " text:" + text.GetString());
    }
    void SetToolRect(CWnd*, UINT id, const CRect& rc) override {
        // An empty rectangle is logged as hiding the tip; the coordinates themselves are not kept.
        log->push_back(std::to_string(id) + (rc.IsRectEmpty() ? " hide" : " show"));
    }
    void RelayEvent(MSG*) override {}
    std::vector<std::string>* log;
    bool created = false;
    UINT toolId = 0;
};

class Host : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr) != FALSE;
    }
};

class ChartTest : public PaneTest {
protected:
    // The base class goes first because view and chart come from it. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        PaneTest::SetUp();
        ASSERT_TRUE(m_host.Make());
        // Settings saved by an earlier test would change the chart's starting state. Removing a
        // file that is not there is no error.
        std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
        // This and the two globals below outlive a single test, so they are set afresh each time.
        CHisQuotes::s_tip = {};
        g_MyPeriod = 30218;
        g_MyFuQuanType = periodchart::kCmdUnadjusted;
        for (const char* name : {"MA", "MA2"}) g_MyAddIndicator(MakeIndicator(name, {}, {}, 1));
        for (const char* name : {"VOL", "MACD", "RSI", "KDJ", "BIAS", "DPCW", "BSL", "WR"})
            g_MyAddIndicator(MakeIndicator(name, {}));
        view->m_nCharWidth = 7;  // the axis strip's width unit
        view->m_nCharHeight = 14;
        view->m_nDigitWidth = 7;
        chart->m_pOwner = &m_host;
        chart->m_lStockID = kStock;
        // P() casts without a check and relies on each pane coming from this factory.
        chart->m_fnMakePane = [] { return new ScriptedPane; };
        chart->m_pPanel = &panel;
        CHisQuotes::s_pStatDialog = &stat;
        CHisQuotes::s_pIndicatorChooser = &chooser;
        // The maker captures this fixture, so it must not stay registered once the test is over.
        periodchart::SetToolTipMaker([this] { return std::make_unique<FakeTip>(&tips); });
    }
    void TearDown() override {
        // Order matters: first the static hooks into the fixture are cleared, then the chart goes
        // while the window it points to still exists, then the window. The pump handles what is
        // still queued before the base class cleans up.
        periodchart::SetToolTipMaker(nullptr);
        CHisQuotes::s_pStatDialog = nullptr;
        CHisQuotes::s_pIndicatorChooser = nullptr;
        CHisQuotes::s_tip = {};
        chart.reset();
        m_host.DestroyWindow();
        hl::PumpPending();
        PaneTest::TearDown();
    }
    // Opens the settings by path on each call, to look at what is stored in the file.
    static CINIOperater Ini() { return CINIOperater(periodchart::SettingsFilePath()); }
    ScriptedPane* P(int i) const { return static_cast<ScriptedPane*>(chart->Pane(i)); }
    int PaneCount() const { return static_cast<int>(chart->m_arrChart.GetSize()); }
    // The names come in pane order, so one comparison checks both which panes exist and how they
    // are arranged.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int i = 0; i < PaneCount(); ++i) out.emplace_back(chart->Pane(i)->m_strIndName.GetString());
        return out;
    }
    // n day bars (weekdays from 2023-01-02) loaded as one answer, the newest shown.
    void LoadDays(int n, float price = 10) {
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(n);
        // Prices rise by 0.01 a day and start again every 50 bars: with price 10, bar 49 is at
        // 10.49 and bar 50 at 10.00 again. Neighbouring bars thus differ while the range stays
        // small.
        for (int i = 0; i < n; ++i)
            bars.push_back(
                Flat(static_cast<uint32_t>(dates[static_cast<size_t>(i)]), price + 0.01f * (i % 50)));
        // A failed assertion leaves only this helper; the calling test continues.
        ASSERT_TRUE(periodtest::Load(*chart, bars));
    }
    // The key stays down until Ctrl(false) is called, so a test has to pair the calls. Pumping
    // makes sure the change has been handled before the next input.
    static void Ctrl(bool down) {
        if (down)
            hl::KeyDown(VK_CONTROL);
        else
            hl::KeyUp(VK_CONTROL);
        hl::PumpPending();
    }
    Host m_host;
    FakePage page;
    FakePanel panel;
    FakeStatDialog stat;
    FakeChooser chooser;
    // One log for all tips, so the order of calls across them can be checked too.
    std::vector<std::string> tips;
};

}  // namespace charttest

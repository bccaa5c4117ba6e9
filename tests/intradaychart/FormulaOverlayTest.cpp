// The formula indicator over the intraday price: attaching a one-minute copy of a registered
// indicator, choosing it through 40011 (the first choice waits for the one-minute data, a later
// one computes and tells the view its name with message 1124), removing it with 40012, and the
// scope table per stock kind.
#include "ChartDrawFixture.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include <cstring>
#include <string>
#include <vector>

namespace charttest {
namespace {

namespace hl = platform::display::headless;

// A window that takes the indicator names of message 1124 (and frees them, as the view does).
class NameSink : public CWnd {
public:
    bool Make() { return CreateEx(0, nullptr, "sink", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 1124) {
            char* name = reinterpret_cast<char*>(wParam);
            names.emplace_back(name);
            delete[] name;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> names;
};

class FormulaOverlayTest : public ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        for (const char* name : {"MA5", "IKDJ", "BSL"}) {
            auto* ind = new CIndicator;
            ind->m_strName = name;
            ind->m_nPlace = 1;
            g_MyAddIndicator(ind);
        }
        auto* own = new CIndicator;  // an own-pane indicator is never offered over the price
        own->m_strName = "VOLX";
        own->m_nPlace = 0;
        g_MyAddIndicator(own);
        ASSERT_TRUE(m_sink.Make());
    }
    void TearDown() override {
        CPChart::s_pChooseIndicator = nullptr;
        m_sink.DestroyWindow();
        hl::PumpPending();
        g_MyRemoveIndicators();
        ChartDrawTest::TearDown();
    }
    NameSink m_sink;
    static inline const char* s_choice = "MA5";
};

TEST_F(FormulaOverlayTest, AttachingACopyOfARegisteredIndicator) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    CPChart& pane = chart->m_PChart;
    pane.SetIndicator("MA5", 0);
    ASSERT_NE(pane.GetIndicator(), nullptr);
    EXPECT_NE(pane.GetIndicator(), g_MyGetIndicator("MA5", 0));  // a copy
    EXPECT_EQ(pane.GetIndicator()->m_nPeriod, 6);                // one-minute bars
    EXPECT_TRUE(pane.HasFormula());
    pane.SetIndicator("NOSUCH", 0);
    EXPECT_EQ(pane.GetIndicator(), nullptr);
    EXPECT_FALSE(pane.HasFormula());
    EXPECT_STREQ(pane.m_strIndicator.GetString(), "NOSUCH");
}

TEST_F(FormulaOverlayTest, ChoosingAndRemovingThroughTheCommands) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_pOwner = &m_sink;
    CPChart& pane = chart->m_PChart;
    // Cancelled: nothing changes.
    CPChart::s_pChooseIndicator = [](CWnd*, CString&, short&) { return false; };
    EXPECT_EQ(chart->OnCmdMsg(40011), 1);
    EXPECT_EQ(pane.GetIndicator(), nullptr);

    CPChart::s_pChooseIndicator = [](CWnd*, CString& name, short& type) {
        name = s_choice;
        type = 0;
        return true;
    };
    chart->OnCmdMsg(40011);
    ASSERT_NE(pane.GetIndicator(), nullptr);
    EXPECT_TRUE(pane.GetIndicator()->m_strName == "MA5");
    hl::PumpPending();
    EXPECT_TRUE(m_sink.names.empty());  // the first one waits for the one-minute data

    s_choice = "IKDJ";
    chart->OnCmdMsg(40011);
    ASSERT_NE(pane.GetIndicator(), nullptr);
    EXPECT_TRUE(pane.GetIndicator()->m_strName == "IKDJ");
    EXPECT_EQ(pane.GetIndicator()->m_bIndexData, 1);
    hl::PumpPending();
    EXPECT_EQ(m_sink.names, std::vector<std::string>{"IKDJ"});
    // The walk marks what it passes: only the index indicators calculate over the index.
    EXPECT_EQ(g_MyGetIndicator("MA5", 0)->m_bIndexData, 0);

    // An own-pane indicator is not offered.
    s_choice = "VOLX";
    chart->OnCmdMsg(40011);
    EXPECT_TRUE(pane.GetIndicator()->m_strName == "IKDJ");
    s_choice = "MA5";

    chart->OnCmdMsg(40012);
    EXPECT_EQ(pane.GetIndicator(), nullptr);
    EXPECT_FALSE(pane.HasFormula());
}

// Without a chooser of its own the chart asks the formula library's selection dialog, for a
// main-chart indicator; no dialog or a cancel changes nothing.
TEST_F(FormulaOverlayTest, TheFormulaLibrarysChooserPicksTheIndicator) {
    struct Chooser : IDlgSelectIndicator {
        INT_PTR result;
        bool* askedMain;
        Chooser(INT_PTR r, bool* main) : result(r), askedMain(main) {}
        INT_PTR DoModal(bool mainChart, CString& name, short& type) override {
            *askedMain = mainChart;
            name = "MA5";
            type = 0;
            return result;
        }
    };
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_pOwner = &m_sink;
    CPChart& pane = chart->m_PChart;
    auto& makers = formulakit::FormulaDialogs();
    const auto saved = makers.selectIndicator;
    makers.selectIndicator = nullptr;
    chart->OnCmdMsg(40011);
    EXPECT_EQ(pane.GetIndicator(), nullptr);
    bool askedMain = false;
    for (INT_PTR result : {IDCANCEL, IDOK}) {
        makers.selectIndicator = [result, &askedMain] {
            return std::make_unique<Chooser>(result, &askedMain);
        };
        chart->OnCmdMsg(40011);
        EXPECT_TRUE(askedMain);
        EXPECT_EQ(pane.GetIndicator() != nullptr, result == IDOK);
    }
    EXPECT_TRUE(pane.GetIndicator()->m_strName == "MA5");
    makers.selectIndicator = saved;
}

TEST_F(FormulaOverlayTest, ScopeTablePerStockKind) {
    const struct {
        LONG id;
        const char* indicator;
        bool outOfScope;
    } cases[] = {
        {kShare, "MA5", false}, {kShare, "IKDJ", true},  {kShare, "BSL", false},
        {kIndex, "MA5", false}, {kIndex, "IKDJ", false}, {kIndex, "BSL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.indicator);
        auto chart = Chart(c.id, CRect(0, 0, 800, 600));
        chart->m_PChart.SetIndicator(c.indicator, 0);
        EXPECT_EQ(chart->m_PChart.IndicatorOutOfScope(), c.outOfScope);
    }
}

}  // namespace
}  // namespace charttest

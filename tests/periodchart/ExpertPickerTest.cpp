// The colour K-line and trading-system commands with the terminal's own indicator picker: the
// formula library's dialog opens over the command's kind of indicator, and what the user picks
// there (or cancels) is what the price pane shows.
#include "ChartFixture.h"

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/SetParamDlg.h"
#include "src/formulakit/SmallFormulaDlgs.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include "PickerSupport.h"
#include "tests/formulakit/FormulaDlgHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charttest {
namespace {

CIndicator* ExpertIndicator(const char* name, const char* desc, short type) {
    CIndicator* ind = MakeIndicator(name, {});
    ind->m_strDesc = desc;
    ind->m_MainType = type;
    ind->m_IsEditable = 1;
    ind->m_SysIndex = 1;
    return ind;
}

class ExpertPickerTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        testsupport::InstallSkinImages();
        g_MyAddIndicator(ExpertIndicator("WCK", "五彩甲", 3));
        g_MyAddIndicator(ExpertIndicator("WCL", "五彩乙", 3));
        g_MyAddIndicator(ExpertIndicator("JYX", "系统甲", 2));
        chart->CreateChart();
        chart->Size(CRect(0, 0, 700, 420));
        // As the terminal runs: no chooser of the chart's own, the formula library's dialogs.
        CHisQuotes::s_pIndicatorChooser = nullptr;
        m_savedDialogs = formulakit::FormulaDialogs();
        formulakit::InstallFormulaDialogMakers();
    }
    void TearDown() override {
        formulakit::FormulaDialogs() = m_savedDialogs;
        ChartTest::TearDown();
    }

private:
    formulakit::FormulaDialogMakers m_savedDialogs;
};

TEST_F(ExpertPickerTest, TheCommandsOpenThePickerOverTheirKindAndSetWhatIsPicked) {
    struct Case {
        const char* what;
        UINT command;
        std::vector<std::string> tree;
        const char* pick;  // the item clicked
        UINT button;       // then OK or Cancel
        int result;
        const char* colour;  // the price pane's colour K-line indicator afterwards, "" none
        const char* system;  // and its trading system
    };
    const std::vector<std::string> colours{"五彩K线", "WCK 五彩甲(系统)", "WCL 五彩乙(系统)"};
    const std::vector<std::string> systems{"交易系统", "JYX 系统甲(系统)"};
    const Case cases[] = {
        {"colour K-lines, the second picked", 33061, colours, "WCL", IDOK, 1, "WCL", ""},
        {"trading systems, one picked", 33062, systems, "JYX", IDOK, 1, "WCL", "JYX"},
        {"another colour K-line picked, then cancelled", 33061, colours, "WCK", IDCANCEL, 0, "WCL", "JYX"},
        {"colour K-lines, the first picked", 33061, colours, "WCK", IDOK, 1, "WCK", "JYX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pickertest::PickerVisit visit{c.pick, static_cast<int>(c.button)};
        formuladlg::Script script(visit.Steps());
        EXPECT_EQ(chart->OnCmdMsg(c.command), c.result);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(visit.tree, c.tree);
        EXPECT_EQ(visit.selected.rfind(c.pick, 0), 0u) << visit.selected;
        const CIndicator* colour = P(0)->m_pIndWckx;
        const CIndicator* system = P(0)->m_pIndJyxt;
        EXPECT_EQ(colour ? std::string(colour->m_strName.GetString()) : "", c.colour);
        EXPECT_EQ(system ? std::string(system->m_strName.GetString()) : "", c.system);
    }
}

}  // namespace
}  // namespace charttest

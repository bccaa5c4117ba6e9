// What every fund-flow chart's picture shares: the title in the title font, the other texts in
// the text font, and the context's own font and text colour given back afterwards.

#include "FlowTestSupport.h"

#include "src/flowplots/FundParticipation.h"
#include "src/flowplots/MainFundInOut.h"
#include "src/flowplots/MainFundPosition.h"
#include "src/flowplots/MainSkillAnal.h"

#include <functional>
#include <memory>
#include <string>

using flowtest::FlowCanvas;
using flowtest::FlowChartTest;

namespace {

class ChartTextTest : public FlowChartTest {};

// A chart of one kind with the given title.
template <class Chart>
std::unique_ptr<CBaseCtrl> TitledChart(const char* title) {
    auto chart = std::make_unique<Chart>();
    chart->SetTitle(title);
    return chart;
}

TEST_F(ChartTextTest, TitleAndTextFontsAndTheContextGivenBack) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<CBaseCtrl>(const char*)> make;
    } charts[] = {
        {"participation", TitledChart<CFundParticipation>},
        {"fund in/out", TitledChart<CMainFundInOut>},
        {"position", TitledChart<CMainFundPosition>},
        {"technique", TitledChart<CMainSkillAnal>},
    };
    const std::string title = "标题样本";
    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBaseCtrl> chart = c.make(title.c_str());
        ASSERT_EQ(chart->Create(&host_, CRect(0, 0, 420, 260), 1), 1);
        chart->SetTitleFontHeight(21);
        chart->SetFontHeight(13);
        FlowCanvas canvas(420, 260);
        CFont own;
        own.CreatePointFont(300, "Arial");
        CFont* before = canvas.dc.SelectObject(&own);
        canvas.dc.SetTextColor(RGB(0x12, 0x34, 0x56));
        chart->DrawAll(&canvas.dc);

        EXPECT_EQ(canvas.Text(title).fontHeight, 21);
        int inTextFont = 0;
        for (const auto& call : canvas.Calls(platform::DrawKind::Text))
            if (call.fontHeight == 13) ++inTextFont;
        EXPECT_GT(inTextFont, 0) << canvas.recorder->Dump();
        EXPECT_EQ(canvas.dc.GetCurrentFont(), &own);
        EXPECT_EQ(canvas.dc.GetTextColor(), RGB(0x12, 0x34, 0x56));
        canvas.dc.SelectObject(before);
    }
}

}  // namespace

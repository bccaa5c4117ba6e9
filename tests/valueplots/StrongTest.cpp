// The robustness chart: the value range and its unit, the value labels (the whole-number middle
// label cut to fit), the year labels, where the bars stand and how they are shaded, and a
// picture of the chart.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/StrongWnd.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "support/TestSupport.h"

#include <cctype>
#include <string>
#include <vector>

using testsupport::U8;
using valuetest::ChartTest;
using valuetest::RecordingCanvas;

namespace {

constexpr STRING_DATA kNoYear{0, 0, 0, false};

TEST(StrongData, RangeAndUnitFromTheValidYears) {
    struct Case {
        const char* name;
        STRING_DATA latest;
        bool yi;
        double start, step;
    } cases[] = {
        {"past one 亿元", {50000, 8000, -2000, true}, true, -0.21, (5.25 + 0.21) / 5},
        {"below one 亿元", {9000, 0, 3000, true}, false, 0, 9450.0 / 5},
        {"two equal figures", {800, 800, 100, true}, false, 0, 168},
        {"all negative", {-100, -200, -50, true}, false, -210, 42},
        {"no valid year", {50000, 8000, -2000, false}, false, 0, 21},
    };
    for (const Case& c : cases) {
        CStrong_wnd chart;
        chart.SetYears(2016, c.latest, kNoYear, kNoYear, kNoYear);
        EXPECT_EQ(chart.InYi(), c.yi) << c.name;
        EXPECT_STREQ(chart.Unit(), c.yi ? "亿元" : "万元") << c.name;
        EXPECT_NEAR(chart.YAxis().start, c.start, 1e-12) << c.name;
        EXPECT_NEAR(chart.YAxis().step, c.step, 1e-12) << c.name;
    }
}

TEST(StrongData, AllFiguresZeroKeepThePreviousRange) {
    CStrong_wnd chart;
    chart.SetYears(2015, {800, 800, 100, true}, kNoYear, kNoYear, kNoYear);
    chart.SetYears(2016, {0, 0, 0, true}, {0, 0, 0, true}, kNoYear, kNoYear);
    EXPECT_DOUBLE_EQ(chart.YAxis().step, 168);
    EXPECT_EQ(chart.ReportYear(), 2016);
    chart.Init();
    EXPECT_FALSE(chart.Year(0).valid);
    EXPECT_EQ(chart.ReportYear(), 2016) << "Init keeps the year, unit and range";
    EXPECT_DOUBLE_EQ(chart.YAxis().step, 168);
}

class StrongTest : public ChartTest {
protected:
    void MakeChart(int w = 400, int h = 300) {
        ASSERT_EQ(chart_.Create(&host_, CRect(0, 0, w, h), 9), 1);
        Pump();
    }
    // The value labels drawn left of the plot, top to bottom reversed (tick 0 first).
    static std::vector<std::string> ValueLabels(RecordingCanvas& canvas) {
        std::vector<std::string> out;
        for (const auto& call : canvas.Calls(platform::DrawKind::Text))
            if (call.points[0].x < 65 && call.points[0].y > 32 && call.points[0].y < 230 &&
                !call.text.empty() &&
                (std::isdigit(static_cast<unsigned char>(call.text[0])) || call.text[0] == '-'))
                out.push_back(call.text);
        return out;
    }
    CStrong_wnd chart_;
};

TEST_F(StrongTest, ValueLabelsInEachUnit) {
    MakeChart();
    struct Case {
        STRING_DATA latest;
        std::vector<std::string> labels;
    } cases[] = {
        {{50000, 8000, -2000, true}, {"-0.21", "0.88", "1.97", "3", "4.16", "5.25"}},
        {{800, 800, 100, true}, {"0", "168", "336", "504", "672", "840"}},
        {{50000, 8000, -2000, false}, {"0", "21", "42", "63", "84", "105"}},
    };
    for (const Case& c : cases) {
        chart_.SetYears(2016, c.latest, kNoYear, kNoYear, kNoYear);
        RecordingCanvas canvas(400, 300);
        chart_.DrawAll(&canvas.dc);
        EXPECT_EQ(ValueLabels(canvas), c.labels) << canvas.recorder->Dump();
    }
}

TEST_F(StrongTest, TheMiddleLabelIsCutToStayOutOfTheLeftColumn) {
    MakeChart();
    // A large font makes the six-digit middle label wider than the 34 pixels left of the ticks.
    chart_.m_attr.value_font.DeleteObject();
    valueplots::CreateChartFont(chart_.m_attr.value_font, 18);
    chart_.SetYears(2016, {2100000000, 1, 1, true}, kNoYear, kNoYear, kNoYear);
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    const std::vector<std::string> labels = ValueLabels(canvas);
    ASSERT_EQ(labels.size(), 6u) << canvas.recorder->Dump();
    const std::string& middle = labels[3];
    ASSERT_GT(middle.size(), 2u);
    EXPECT_EQ(middle.substr(middle.size() - 2), "..") << middle;
    EXPECT_EQ(middle.substr(0, 1), "1") << "the front of 132300 stays";
    const platform::DrawCall* call = canvas.FindText(middle);
    ASSERT_NE(call, nullptr);
    EXPECT_GE(call->points[0].x, 25) << "cut until it clears the left column";
    EXPECT_EQ(call->points[0].x + (call->rect.right - call->rect.left), 65 - 6) << "right-aligned";
}

TEST_F(StrongTest, BarsStandInTheirYearSlotsAndAreShaded) {
    MakeChart();
    chart_.SetYears(2016, {6000, 2500, 3000, true}, kNoYear, kNoYear, {1000, -400, 200, true});
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    for (const char* label : {"13-12", "14-12", "15-12", "16-12"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label;
    // Width 400: slots of 78.75 pixels, bars 18 wide: the oldest year's bars start at 71, 95
    // and 119, the latest year's at 307, 331 and 355; each bar is two shaded halves of 9.
    std::vector<int> lefts;
    for (const auto& b : canvas.Calls(platform::DrawKind::Blit))
        if (b.rect.right - b.rect.left == 9 && b.rect.top >= 55) lefts.push_back(b.rect.left);
    EXPECT_EQ(lefts, (std::vector<int>{71, 80, 95, 104, 119, 128, 307, 316, 331, 340, 355, 364}))
        << canvas.recorder->Dump();
    // The zero line and a bar's shading: black at the outer edges, the bar colour in the middle.
    const int y0 = static_cast<int>(chart_.YAxis().ValueToPixel(0));
    const int y = y0 - 3;
    EXPECT_EQ(canvas.dc.GetPixel(307, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(316, y), chart_.m_attr.revenue_color);
    EXPECT_NE(canvas.dc.GetPixel(324, y), chart_.m_attr.revenue_color);
    // The negative operating profit of the oldest year hangs below the zero line.
    EXPECT_EQ(canvas.dc.GetPixel(104, y0 + 2), chart_.m_attr.operating_profit_color);
    EXPECT_NE(canvas.dc.GetPixel(104, y0 - 2), chart_.m_attr.operating_profit_color);
}

TEST_F(StrongTest, WithoutAReportYearTheAxisReadsTime) {
    MakeChart();
    RecordingCanvas canvas(400, 300);
    chart_.DrawAll(&canvas.dc);
    const platform::DrawCall* time = canvas.FindText(U8(u8"时间"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->points[0].x, 65 + 15);
    EXPECT_EQ(time->points[0].y, 220 + 2);
    EXPECT_EQ(ValueLabels(canvas), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_NE(canvas.FindText(U8(u8"万\n元")), nullptr) << "the unit stands one character a line";
}

TEST_F(StrongTest, Picture) {
    MakeChart(520, 320);
    chart_.m_nStarLevel = 3;
    chart_.SetYears(2016, {186000, 24000, 26500, true}, {162000, 19800, 21000, true},
                    {141000, 8200, -3500, true}, {120500, 15000, 15800, true});
    chart_.m_explainText.Assign("营业收入连续四年增长，2014年利润一度为负，近两年盈利恢复。");
    chart_.Invalidate();
    SavePicture("valueplots_robustness");
}

}  // namespace

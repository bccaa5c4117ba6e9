// The growth chart: how the two series are cleaned and the axes fitted, the dotted segment
// across a missing year, the year labels, the empty chart's axes, the stars after the title,
// and a picture of the chart.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/GrowupWnd.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using testsupport::U8;
using valuetest::ChartTest;
using valuetest::RecordingCanvas;

namespace {

// Both end years are included and come oldest first, with the rate growing by slope for each year
// after from: Years(2010, 2014, 4, 3) gives 4, 7, 10, 13 and 16. The default slope of 0 makes a
// flat series.
std::vector<GROWUP_RATE> Years(int from, int to, double rate = 10, double slope = 0) {
    std::vector<GROWUP_RATE> out;
    for (int y = from; y <= to; ++y) out.push_back({y, rate + slope * (y - from)});
    return out;
}

std::vector<int> YearsOf(const std::vector<GROWUP_RATE>& series) {
    std::vector<int> out;
    for (const GROWUP_RATE& r : series) out.push_back(r.year);
    return out;
}

// The count expected of the year axis is its number of steps, the newest year minus the oldest
// over both series: 2015 - 2009 = 6 for seven years. A single year still gives 1, not 0. A
// repeated year is kept once, and when dropping the year 0 record leaves revenue empty, the first
// year is -1 though net profit still holds 2014.
TEST(GrowthData, SeriesAreCleanedAndTheYearAxisFitted) {
    struct Case {
        const char* name;
        std::vector<GROWUP_RATE> revenue, netProfit;
        std::vector<int> revenueYears, netProfitYears;  // newest first
        int count;
        int firstYear;
    } cases[] = {
        {"2009-2015 and 2010-2015",
         Years(2009, 2015),
         Years(2010, 2015),
         {2015, 2014, 2013, 2012, 2011, 2010, 2009},
         {2015, 2014, 2013, 2012, 2011, 2010},
         6,
         2009},
        {"eleven years keep the latest eight",
         Years(2005, 2015),
         Years(2005, 2015),
         {2015, 2014, 2013, 2012, 2011, 2010, 2009, 2008},
         {2015, 2014, 2013, 2012, 2011, 2010, 2009, 2008},
         7,
         2008},
        {"one year of a year twice",
         {{2013, 1}, {2012, 2}, {2013, 3}},
         {{2013, 4}},
         {2013, 2012},
         {2013},
         1,
         2012},
        {"one year only", {{2014, 5}}, {{2014, 6}}, {2014}, {2014}, 1, 2014},
        {"a record of year 0 alone goes", {{0, 5}}, {{2014, 6}}, {}, {2014}, 1, -1},
    };
    // Each case needs a new chart: axes survive a later call that has an empty series, so a shared
    // chart would carry one case's axes into the next.
    for (const Case& c : cases) {
        CGrowup_wnd chart;
        chart.SetGrowthData(c.revenue, c.netProfit);
        EXPECT_EQ(YearsOf(chart.Revenue()), c.revenueYears) << c.name;
        EXPECT_EQ(YearsOf(chart.NetProfit()), c.netProfitYears) << c.name;
        EXPECT_EQ(chart.XAxis().count, c.count) << c.name;
        EXPECT_EQ(chart.FirstYear(), c.firstYear) << c.name;
    }
}

// The range takes in zero, is stretched by 5 percent at an end that is not zero, and is cut into
// six steps: 40 becomes 42, so the step is 42 / 6 = 7, and -30 becomes -31.5 with the top at 0, so
// the step is 31.5 / 6 = 5.25. With nothing but zeros the axis runs from -1 to 0, which keeps the
// step above zero.
TEST(GrowthData, PercentageAxisFromTheRates) {
    struct Case {
        const char* name;
        std::vector<GROWUP_RATE> revenue, netProfit;
        double start, step;
    } cases[] = {
        {"all between 5 and 40", {{2014, 5}, {2015, 40}}, {{2015, 20}}, 0, 7},
        {"all between -30 and -5", {{2014, -30}, {2015, -5}}, {{2015, -10}}, -31.5, 5.25},
        {"all zero", {{2015, 0}}, {{2015, 0}}, -1, 1.0 / 6},
        {"across zero", {{2014, -10}, {2015, 50}}, {{2015, 0}}, -10.5, (52.5 + 10.5) / 6},
    };
    for (const Case& c : cases) {
        CGrowup_wnd chart;
        chart.SetGrowthData(c.revenue, c.netProfit);
        EXPECT_DOUBLE_EQ(chart.YAxis().start, c.start) << c.name;
        EXPECT_DOUBLE_EQ(chart.YAxis().step, c.step) << c.name;
    }
}

// The first call fits rates from 5 to 40, so start is 0 and step 7. The second brings rates of
// -50, which would pull the start down to -52.5 if the axes were fitted again; the empty net
// profit prevents that, while the revenue list is still replaced.
TEST(GrowthData, WithoutNetProfitTheAxesStayButRevenueIsKept) {
    CGrowup_wnd chart;
    chart.SetGrowthData(Years(2010, 2015, 5, 7), Years(2010, 2015, 5, 7));
    const ValueAxis x = chart.XAxis(), y = chart.YAxis();
    chart.SetGrowthData(Years(2001, 2003, -50), {});
    EXPECT_EQ(chart.Revenue().size(), 3u);
    EXPECT_EQ(chart.XAxis().count, x.count);
    EXPECT_DOUBLE_EQ(chart.YAxis().start, y.start);
    EXPECT_DOUBLE_EQ(chart.YAxis().step, y.step);
    chart.Init();
    EXPECT_TRUE(chart.Revenue().empty());
    EXPECT_DOUBLE_EQ(chart.YAxis().step, y.step) << "Init keeps the axes";
}

class GrowupTest : public ChartTest {
protected:
    void MakeChart(int w = 600, int h = 300) {
        ASSERT_EQ(chart_.Create(&host_, CRect(0, 0, w, h), 7), 1);
        Pump();
    }
    CGrowup_wnd chart_;
};

TEST_F(GrowupTest, AMissingYearIsCrossedByADottedSegment) {
    MakeChart();
    std::vector<GROWUP_RATE> revenue = {{2010, 12}, {2011, 18}, {2013, 25}, {2014, 9}};
    chart_.SetGrowthData(revenue, Years(2010, 2014, 4, 3));
    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    std::vector<int> styles;
    // Lines spanning exactly 10 pixels to the right are left out, so that just the segments
    // between years are compared: 2010-2011 solid, 2011-2013 dotted, 2013-2014 solid.
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == chart_.m_attr.revenue_color && call.points[0].x != call.points[1].x - 10)
            styles.push_back(call.penStyle);
    EXPECT_EQ(styles, (std::vector<int>{PS_SOLID, PS_DOT, PS_SOLID})) << canvas.recorder->Dump();
    // Each record has its dot and the missing 2012 gets none, so the dotted segment carries no dot
    // between its ends.
    int dots = 0;
    for (const auto& call : canvas.Calls(platform::DrawKind::Ellipse))
        if (call.brushColor == chart_.m_attr.revenue_color) ++dots;
    EXPECT_EQ(dots, 4);
    std::vector<int> netStyles;
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == chart_.m_attr.net_profit_color && call.points[1].x - call.points[0].x != 10)
            netStyles.push_back(call.penStyle);
    EXPECT_EQ(netStyles, std::vector<int>(4, PS_SOLID));
}

TEST_F(GrowupTest, YearLabelsAndPercentLabels) {
    MakeChart();
    chart_.SetGrowthData(Years(2009, 2015, 5, 5), Years(2010, 2015, 10, 2));
    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    for (const char* label : {"09-12", "10-12", "11-12", "12-12", "13-12", "14-12", "15-12"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label << "\n" << canvas.recorder->Dump();
    // Rates 5 to 35: 0% to 36.75% in six steps, whole numbers.
    for (const char* label : {"0%", "6%", "12%", "18%", "24%", "31%", "37%"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label;
    // The bottom of the plot lies 80 pixels above the chart's lower edge, at 300 - 80 = 220; the
    // label's top plus half its height must land there.
    const platform::DrawCall* zero = canvas.FindText("0%");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->points[0].y + (zero->rect.bottom - zero->rect.top) / 2, 220)
        << "centred on the axis bottom";
}

TEST_F(GrowupTest, OnANarrowChartYearLabelsSkipRatherThanOverlap) {
    MakeChart(260, 240);
    chart_.SetGrowthData(Years(2008, 2015, 5, 3), Years(2008, 2015, 8, 1));
    RecordingCanvas canvas(260, 240);
    chart_.DrawAll(&canvas.dc);
    std::vector<platform::DrawCall> labels;
    for (const auto& call : canvas.Calls(platform::DrawKind::Text))
        if (call.points[0].y == 240 - 74) labels.push_back(call);
    ASSERT_GE(labels.size(), 2u) << canvas.recorder->Dump();
    EXPECT_LT(labels.size(), 8u) << "eight labels do not fit in 165 pixels";
    EXPECT_EQ(labels.front().text, "08-12");
    EXPECT_EQ(labels.back().text, "15-12") << "the last year is always labelled";
    // The last label stays out of the loop because it is drawn whatever room is left; the gap of 8
    // pixels is demanded between the labels before it.
    for (size_t i = 1; i + 1 < labels.size(); ++i)
        EXPECT_GE(labels[i].rect.left, labels[i - 1].rect.right + 8) << labels[i].text;
}

TEST_F(GrowupTest, AnEmptyChartShowsZeroToSixtyPercentAndTime) {
    MakeChart(400, 260);
    RecordingCanvas canvas(400, 260);
    chart_.DrawAll(&canvas.dc);
    for (const char* label : {"0%", "10%", "20%", "30%", "40%", "50%", "60%"})
        EXPECT_NE(canvas.FindText(label), nullptr) << label;
    const platform::DrawCall* time = canvas.FindText(U8(u8"时间"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->points[0].x, 80);
    EXPECT_EQ(time->points[0].y, 260 - 78);
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::Ellipse).empty());
}

TEST_F(GrowupTest, StarLevelThreeShowsThreeFilledAndTwoEmptyStars) {
    MakeChart();
    chart_.m_nStarLevel = 3;
    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    const auto blits = canvas.Calls(platform::DrawKind::Blit);
    // Star images are told from other blits by their width of 34 pixels and a top inside the
    // 32-pixel title band.
    std::vector<RECT> stars;
    for (const auto& b : blits)
        if (b.rect.top < 32 && b.rect.right - b.rect.left == 34) stars.push_back(b.rect);
    ASSERT_EQ(stars.size(), 5u) << canvas.recorder->Dump();
    // The title's width decides where the stars begin, so it is measured with the chart's own
    // title font. The stars then follow every 37 pixels, 34 for the image and 3 between.
    canvas.dc.SelectObject(&chart_.m_attr.title_font);
    const int titleWidth = canvas.dc.GetTextExtent("成长性", 6).cx;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stars[i].left, titleWidth + 65 + i * 37) << "star " << i;
        EXPECT_EQ(stars[i].top, 2);
        // The middle of a filled star is gold, of an empty one the title band shows through.
        const COLORREF middle = canvas.dc.GetPixel(stars[i].left + 17, 17);
        EXPECT_EQ(GetRValue(middle) > 200 && GetBValue(middle) < 100, i < 3)
            << "star " << i << " " << std::hex << middle;
        EXPECT_NE(canvas.dc.GetPixel(stars[i].left, 2), RGB(1, 1, 1)) << "the key colour stays out";
    }
}

TEST_F(GrowupTest, Picture) {
    MakeChart();
    chart_.m_nStarLevel = 4;
    chart_.m_growthText.Assign("近八年营业收入保持较快增长，净利润增速在2012年后回落，整体成长性良好。");
    std::vector<GROWUP_RATE> revenue = {{2008, 22}, {2009, 15}, {2010, 31}, {2011, 26},
                                        {2013, 18}, {2014, 12}, {2015, 16}};
    std::vector<GROWUP_RATE> net = {{2008, 35}, {2009, -8}, {2010, 42}, {2011, 20},
                                    {2012, 6},  {2013, 10}, {2014, -4}, {2015, 9}};
    chart_.SetGrowthData(revenue, net);
    // The star level and the text are written straight into the members, so a repaint is asked for
    // here; SavePicture pumps messages first, which lets it happen before the window is saved.
    chart_.Invalidate();
    SavePicture("valueplots_growth");
}

}  // namespace

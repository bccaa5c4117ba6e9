// The main-force position chart: the records array, date ranges, where the zero line goes for
// data on one or both sides, the interval-change text, the legend, and many records.

#include "FlowTestSupport.h"

#include "src/flowplots/MainFundPosition.h"

#include <cmath>

using flowtest::FlowCanvas;
using flowtest::FlowChartTest;

namespace {

tagPositionData Point(float price, float total, float lng, float shrt) {
    return tagPositionData{20260316, price, total, lng, shrt};
}

class PositionTest : public FlowChartTest {};

TEST(PositionRecordsTest, IndexesAndDatesAreChecked) {
    CMainFundPosition chart;
    tagPositionData a = Point(1, 2, 3, 4), b = Point(5, 6, 7, 8);
    EXPECT_EQ(chart.AddPositionData(a), 1);
    EXPECT_EQ(chart.SetAt(1, b), 0);
    EXPECT_EQ(chart.SetAt(-1, b), 0);
    EXPECT_EQ(chart.SetAt(0, b), 1);
    EXPECT_EQ(chart.Records()[0].price, 5);
    EXPECT_EQ(chart.RemoveAt(1), 0);
    EXPECT_EQ(chart.RemoveAt(0), 1);
    EXPECT_TRUE(chart.Records().empty());

    struct Case {
        unsigned long start, end, storedStart, storedEnd;
    } cases[] = {
        {20260101, 20260301, 20260101, 20260301},
        {19000101, 22001230, 20260101, 20260301},  // both outside: the previous stay
        {19000102, 22001229, 19000102, 22001229},
    };
    for (const Case& c : cases) {
        chart.SetDate(c.start, c.end);
        EXPECT_EQ(chart.StartDate(), c.storedStart);
        EXPECT_EQ(chart.EndDate(), c.storedEnd);
    }
}

TEST(PositionRecordsTest, IntervalChangeRoundsHalvesAwayFromZero) {
    struct Case {
        double price;
        const char* text;
    } cases[] = {{-1.125, "区间涨幅 -1.13%"},
                 {2.5, "区间涨幅 2.50%"},
                 {0.125, "区间涨幅 0.13%"},
                 {0, "区间涨幅 0.00%"}};
    for (const Case& c : cases)
        EXPECT_STREQ(static_cast<LPCTSTR>(CMainFundPosition::IntervalText(c.price)), c.text);
}

TEST_F(PositionTest, ZeroLineSitsWhereTheDataLeavesRoom) {
    struct Case {
        std::vector<tagPositionData> records;
        bool ticksAbove, ticksBelow;
    } cases[] = {
        {{Point(1, 2, 3, 4), Point(2, 3, 1, 1)}, true, false},          // all positive: near the bottom
        {{Point(-1, -2, -3, -4), Point(-2, -1, -1, -1)}, false, true},  // all negative: at the top
        {{Point(-1, 2, 3, -4)}, true, true},                            // both sides: in the middle
        {{}, true, true},                                               // none: in the middle
    };
    for (const Case& c : cases) {
        CMainFundPosition chart;
        ASSERT_EQ(chart.Create(&host_, CRect(0, 0, 400, 240), 1), 1);
        for (tagPositionData r : c.records) chart.AddPositionData(r);
        FlowCanvas canvas(400, 240);
        chart.DrawAll(&canvas.dc);
        EXPECT_EQ(chart.TopTickY() < chart.ZeroY(), c.ticksAbove) << c.records.size();
        EXPECT_EQ(chart.BottomTickY() > chart.ZeroY(), c.ticksBelow) << c.records.size();
        EXPECT_EQ(chart.LeftAxisX(), chart.ChartRect().left + 3);
    }
}

TEST_F(PositionTest, TextsLegendAndManyRecords) {
    CMainFundPosition chart;
    ASSERT_EQ(chart.Create(&host_, CRect(10, 10, 820, 420), 1), 1);
    chart.SetDate(20260105, 20260313);
    chart.SetLongExplain("长期");
    chart.SetShortExplain("短期");
    for (int i = 0; i < 1500; ++i) {
        const float t = i / 1500.0f;
        tagPositionData r = Point(8 * std::sin(t * 6) - 1.125f * t, 6 * std::sin(t * 4 + 1),
                                  4 * std::cos(t * 5), 3 * std::sin(t * 9 + 2));
        chart.AddPositionData(r);
    }
    tagPositionData last = Point(-1.125f, 1, 1, 1);
    chart.AddPositionData(last);
    FlowCanvas canvas(810, 410);
    chart.DrawAll(&canvas.dc);
    EXPECT_TRUE(canvas.HasText("2026/1/5 - 2026/3/13"));
    EXPECT_EQ(canvas.Text("区间涨幅 -1.13%").textColor, 0x00C6FFu);
    EXPECT_EQ(canvas.Text("长期").textColor, 0x0000FFu) << "the long legend text in the long colour";
    EXPECT_EQ(canvas.Text("短期").textColor, 0xFF00FFu);
    EXPECT_EQ(canvas.Text("价格").textColor, 0x999900u);
    EXPECT_EQ(canvas.Text("主力合计").textColor, 0x0000C0u);

    // A fresh chart with a readable number of records for the picture.
    chart.RemoveAll();
    for (int i = 0; i < 40; ++i) {
        tagPositionData r = Point(0.4f * i - 3 + 2 * std::sin(i / 3.0f), 5 * std::sin(i / 7.0f),
                                  3 * std::sin(i / 5.0f), 2 * std::cos(i / 4.0f));
        chart.AddPositionData(r);
    }
    chart.ReDraw();
    SavePicture("flowplots_position");
}

}  // namespace

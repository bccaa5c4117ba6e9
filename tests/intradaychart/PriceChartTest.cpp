// The chart's layout and its price pane: averages, the symmetric scale, the coordinate
// mappings, and the recorded grid and axis labels.
#include "ChartDrawFixture.h"

#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/sweepview/Radar.h"
#include "outside/tablectl/Field.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace charttest {
namespace {

using platform::DrawKind;

// Lays out an 800 by 600 chart for several flag combinations and compares every pane edge. The
// numbers hold only for the fixed text metrics, so the line height is asserted first: if it
// differed, all rectangles below would be off for a reason unrelated to the split.
TEST_F(ChartDrawTest, SizeSplitsTheChartArea) {
    // Stand-in metrics without a child view: line height 14, character 7, digit height 12.
    ASSERT_EQ(intraday::Metrics().lineHeight, 14);
    // Worked split: the owner's panes run from 17 to 587, 570 high, so two thirds is 380 and the
    // price pane ends at 397. With the fund flow, half is 285 (to 302), a quarter is 142 after
    // truncation (to 444), and the last pane takes the remainder, 143. Without a time axis the
    // height is 583, whose two thirds truncate to 388, giving 405.
    const struct {
        const char* what;
        int owner, border, rightAxis, timeAxis;
        short type;
        CRect price, volume, sub;
    } cases[] = {
        {"owner, no sub-chart: 2/3", 1, 0, 1, 1, 0, {49, 17, 751, 397}, {49, 397, 751, 587}, {}},
        {"owner, fund flow: 1/2, 1/4, 1/4",
         1,
         0,
         1,
         1,
         4,
         {49, 17, 751, 302},
         {49, 302, 751, 444},
         {49, 444, 751, 587}},
        {"bordered, no title, no right axis", 0, 1, 0, 1, 0, {50, 1, 799, 391}, {50, 391, 799, 586}, {}},
        {"no time axis", 1, 0, 1, 0, 64, {49, 17, 751, 405}, {49, 405, 751, 600}, {}},
        {"unknown type behaves like 0", 1, 0, 1, 1, 99, {49, 17, 751, 397}, {49, 397, 751, 587}, {}},
    };
    // The flags are written straight into the fields and Size is not called afterwards, so
    // set_DataType must come last: it is the call that lays the panes out again with them.
    for (const auto& c : cases) {
        auto chart = Chart(kShare, CRect(0, 0, 800, 600));
        chart->m_bSettingsOwner = c.owner;
        chart->m_bBorder = c.border;
        chart->m_bRightAxis = c.rightAxis;
        chart->m_bTimeAxis = c.timeAxis;
        chart->set_DataType(c.type);
        EXPECT_EQ(chart->m_PChart.m_rect, c.price) << c.what;
        EXPECT_EQ(chart->m_VChart.m_rect, c.volume) << c.what;
        // A type without a sub-chart yields a null pointer here, which is compared as an empty
        // rectangle to match the {} in the table.
        COLQuotesPane* sub = chart->SubChart();
        EXPECT_EQ(sub ? sub->m_rect : CRect(), c.sub) << c.what;
        EXPECT_EQ(chart->GetChartRect(), c.price) << c.what;
    }
}

// Six cells compete for a row 300 wide, so the test covers a cell cut off at the edge and one that
// starts beyond it.
TEST_F(ChartDrawTest, TheFieldRowTakesTheTitleLine) {
    auto chart = Chart(kShare, CRect(0, 0, 300, 400));
    chart->m_bSettingsOwner = 1;
    const short ids[] = {-1, 5, 7, 8, 9, 10};
    for (short id : ids) {
        auto cell = std::make_unique<CField>();
        cell->m_nFieldID = id;
        chart->m_Fields.push_back(std::move(cell));
    }
    // The cells get their rectangles from Size, so it has to run after the row has been filled.
    chart->Size(CRect(0, 0, 300, 400));
    EXPECT_EQ(chart->m_PChart.m_rect.top, 14);  // one line, no separate title line
    // Left edges are a running sum of the full widths, while right edges are capped at 300. The
    // fifth cell would end at 249 + 56 = 305 and is cut to 300; the sixth still starts at 305, so
    // its left exceeds its right and the rectangle counts as empty.
    const CRect expected[] = {{0, 0, 56, 14},    {56, 0, 137, 14},  {137, 0, 193, 14},
                              {193, 0, 249, 14}, {249, 0, 300, 14}, {305, 0, 300, 14}};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(chart->m_Fields[i]->m_rect, expected[i]) << "cell " << i;
}

// Checks the average price as amount divided by volume in shares, where the size of a volume unit
// depends on the stock. Share: 10200 / 1000 = 10.2. Bond: 10150 / (10 * 10) = 101.5. The index
// does not divide at all but uses the average that comes with the minute.
TEST_F(ChartDrawTest, AveragesUseTheVolumeUnitOfTheStock) {
    const struct {
        const char* what;
        LONG id;
        float volume, amount, expected;
    } cases[] = {
        {"shares", kShare, 1000, 10200, 10.2f},
        {"bond in hands of ten", kBond, 10, 10150, 101.5f},
        {"index: its carried value, clamped to the day high", kIndex, 100, 310000, 3030.0f},
    };
    for (const auto& c : cases) {
        auto chart = Chart(c.id, CRect(0, 0, 800, 600));
        const float close = chart->m_fDay[0];
        // Volume and amount grow by the same factor, so the second minute has the same quotient as
        // the first: 20400 / 2000 is again 10.2. For the index the expected 3030 is the fed price,
        // 3000 * 1.01, and not the 3050 it carries.
        Feed(*chart, 2, [&](int i) {
            Minute m{};
            m.fPrice = close * 1.01f;
            m.fVolume = c.volume * static_cast<float>(i + 1);
            m.fAmount = c.amount * static_cast<float>(i + 1);
            m.fAvgPrice = 3050.0f;
            return m;
        });
        // The day's range is opened wide before recalculating, because the expected 10.2 and 101.5
        // lie above the fed prices of 10.1 and 101 and a clamp to the day's high would hide the
        // division being tested.
        chart->m_fDay[2] = std::max(chart->m_fDay[2], 3100.0f);
        chart->m_fDay[3] = 1;
        chart->Calc(0, 2);
        EXPECT_NEAR(chart->m_Minutes[1].fAvgPrice, c.expected, 0.01f) << c.what;
    }
    // Hong Kong hand-unit volumes are shares today but hundreds on a past day.
    auto hk = Chart(kHongKong, CRect(0, 0, 800, 600));
    // Today's volume is taken as it stands: 50000 / 1000 = 50.
    Feed(*hk, 1, [](int) { return Minute{50, 1000, 50000, 0, 0, 0, 0, 0, 0, 0, 0, 0}; });
    EXPECT_NEAR(hk->m_Minutes[0].fAvgPrice, 50.0f, 0.001f);
    // The past day gives the same price with a hundred times the amount: 5000000 / (1000 * 100) =
    // 50. Its high and low are set far apart so that they cannot limit the result.
    tagHISMINUTE day{};
    day.nEnd = 1;
    day.fHigh = 100;
    day.fLow = 0.1f;
    day.minutes[0] = Minute{50, 1000, 5000000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    hk->m_PChart.CalcHis(&day);
    EXPECT_NEAR(day.minutes[0].fAvgPrice, 50.0f, 0.001f);
    // A minute without volume keeps the previous average; minute 0 takes the previous close.
    day.nEnd = 2;
    // Both minutes are emptied again, which also wipes the average of 50 left by the previous
    // call; the 49 found afterwards can then come only from the previous close, handed on from
    // minute 0 to minute 1.
    day.fPreClose = 49;
    day.minutes[0] = Minute{};
    day.minutes[1] = Minute{};
    hk->m_PChart.CalcHis(&day);
    EXPECT_EQ(day.minutes[0].fAvgPrice, 49.0f);
    EXPECT_EQ(day.minutes[1].fAvgPrice, 49.0f);
}

// The scale reaches equally far above and below the base, as far as the larger of the two
// deviations. With the open 10.2 as base, the high is 0.1 away and the low 0.3, so the scale is
// 10.2 plus and minus 0.3, or 9.9 to 10.5. A day without movement still gets seven price steps
// each way: 0.07 for the share, 0.007 for the fund.
TEST_F(ChartDrawTest, ThePriceScaleIsSymmetricAboutTheBase) {
    const struct {
        const char* what;
        LONG id;
        float open, high, low;
        int basePriceType, axisType, bidChart;
        float bidHigh, bidLow;
        float max, min;
    } cases[] = {
        {"flat day", kShare, 10, 10, 10, 0, 0, 0, 0, 0, 10.07f, 9.93f},
        {"flat fund", kFund, 1, 1, 1, 0, 0, 0, 0, 0, 1.007f, 0.993f},
        {"open as base", kShare, 10.2f, 10.3f, 9.9f, 1, 0, 0, 0, 0, 10.5f, 9.9f},
        {"limit prices", kShare, 10, 10.3f, 9.9f, 0, 1, 0, 0, 0, 11.0f, 9.0f},
        {"limit prices ignored for an index", kIndex, 3000, 3000, 3000, 0, 1, 0, 0, 0, 3000.07f, 2999.93f},
        {"limit prices ignored for a bond", kBond, 100, 100, 100, 0, 1, 0, 0, 0, 100.07f, 99.93f},
        {"call auction widens", kShare, 10, 10.1f, 10, 0, 0, 1, 10.5f, 9.8f, 10.5f, 9.5f},
    };
    // In the auction case the bid high is 0.5 from the base of 10 and the bid low 0.2, so 0.5 wins
    // and the minimum becomes 9.5 although nothing traded there. The other rows leave the bids at
    // zero with the auction chart off, and those zeros must not pull the scale down.
    for (const auto& c : cases) {
        auto chart = Chart(c.id, CRect(0, 0, 800, 600));
        chart->m_nBasePriceType = c.basePriceType;
        chart->m_nAxisType = c.axisType;
        chart->m_nBidChart = c.bidChart;
        chart->m_fDay[1] = c.open;
        chart->m_fDay[2] = c.high;
        chart->m_fDay[3] = c.low;
        chart->m_fBid[0] = c.bidHigh;
        chart->m_fBid[1] = c.bidLow;
        chart->m_PChart.MakeMaxMin();
        EXPECT_NEAR(chart->m_PChart.m_fMax, c.max, 1e-3f) << c.what;
        EXPECT_NEAR(chart->m_PChart.m_fMin, c.min, 1e-3f) << c.what;
    }
}

// Overlays are compared by percentage: 8.64 / 8.0 is a rise of 8 percent, which on this stock's
// base of 10 is 10.8. The lower end mirrors it at 9.2, even though neither stock fell.
TEST_F(ChartDrawTest, AnOverlayThatRoseEightPercentWidensTheScale) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_fDay[2] = 10.1f;
    chart->m_fDay[3] = 10.0f;
    ASSERT_EQ(chart->RefStocks_Add(kOverlay), 1);
    COLQuotesRefStocks* ref = chart->m_RefStocks.GetRefStocksByIndex(0);
    ref->m_bNewRequest = 0;
    ref->m_fDay[0] = 8.0f;
    ref->m_fDay[2] = 8.64f;
    ref->m_fDay[3] = 8.0f;
    chart->adjust_coordinate_max_min();
    EXPECT_NEAR(chart->m_PChart.m_fMax, 10.8f, 1e-4f);
    EXPECT_NEAR(chart->m_PChart.m_fMin, 9.2f, 1e-4f);
}

// Pins the mapping between price and pixel row in both directions. The pane covers rows 17 to 396,
// since the rectangle's bottom of 397 is exclusive, so there are 379 steps; the middle price lands
// on 17 + 189.5, truncated to 206.
TEST_F(ChartDrawTest, PriceRowsAndValues) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 800, 600));
    CPChart& p = chart->m_PChart;
    ASSERT_EQ(p.m_rect, CRect(49, 17, 751, 397));
    p.m_fMax = 10.07f;
    p.m_fMin = 9.93f;
    // Clamping is not symmetric: a price above the scale stops at row 18, one below the top edge,
    // while a price below it stops on the last row, 396.
    const struct {
        float value;
        int clamp, y;
    } rows[] = {{10.07f, 0, 17}, {9.93f, 0, 396}, {10.0f, 0, 206}, {20.0f, 1, 18}, {0.0f, 1, 396}};
    for (const auto& r : rows) EXPECT_EQ(p.Value2Y(r.value, r.clamp), r.y) << r.value;
    EXPECT_NEAR(p.Y2Value(17), 10.07f, 1e-5f);
    EXPECT_NEAR(p.Y2Value(396), 9.93f, 1e-5f);
    EXPECT_EQ(chart->Value2Y(10.07f), 17);
    // A range of 0.01 or less puts every price in the middle.
    p.m_fMax = 10.005f;
    // The range is now 0.005, too small to divide by sensibly. The middle is taken from the pane's
    // full height, 17 + 380 / 2 = 207, and even 3.0 lands there. Strong2Y has its own scale of
    // -100 to 100, so it still reaches both edges.
    p.m_fMin = 10.0f;
    EXPECT_EQ(p.Value2Y(10.005f, 0), 207);
    EXPECT_EQ(p.Value2Y(3.0f, 1), 207);
    EXPECT_EQ(p.Strong2Y(100, 0), 17);
    EXPECT_EQ(p.Strong2Y(-100, 0), 396);
}

// The left-axis labels DrawFrame paints: texts whose box lies left of the pane, top to bottom.
struct Label {
    std::string text;
    COLORREF colour;
    RECT box;
};
// The labels keep the order in which they were painted and are not sorted, so the tests that read
// the first, middle and last entry depend on DrawFrame painting from the top down.
std::vector<Label> LeftLabels(const platform::DcRecorder& rec, int paneLeft) {
    std::vector<Label> labels;
    for (const auto& call : rec.CallsOf(DrawKind::Text))
        if (call.rect.right <= paneLeft) labels.push_back({call.text, call.textColor, call.rect});
    return labels;
}

// The flat scale of 9.93 to 10.07 spans 14 steps of 0.01, which makes 14 divisions. Label j reads
// 10.07 - 0.01 * j, so label 7 is the base and label 13 is 9.94; the line at 9.93 stays bare.
TEST_F(ChartDrawTest, GridLabelsOfAFlatDay) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 800, 600));
    chart->m_PChart.MakeMaxMin();
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFrame(&canvas.dc, 1, 1);
    const auto labels = LeftLabels(*canvas.rec, 49);
    // 14 divisions at most; the bottom line is not labelled.
    ASSERT_EQ(labels.size(), 14u);
    EXPECT_EQ(labels.front().text, "10.07");
    EXPECT_EQ(labels[7].text, "10.00");
    EXPECT_EQ(labels.back().text, "9.94");
    // Labels above the base, the base itself and those below it use three different palette
    // entries, so this also shows that the base is recognised at exactly index 7.
    for (size_t j = 0; j < labels.size(); ++j)
        EXPECT_EQ(labels[j].colour, g_MyUiColor[j < 7 ? 3 : (j == 7 ? 5 : 4)]) << j;
    // Right axis: percentages against the base, symmetric.
    std::vector<std::string> right;
    for (const auto& call : canvas.rec->CallsOf(DrawKind::Text))
        if (call.rect.left >= 751) right.push_back(call.text);
    // The top line is 0.07 above a base of 10, hence 0.70%.
    ASSERT_EQ(right.size(), 14u);
    EXPECT_EQ(right.front(), "0.70%");
    EXPECT_EQ(right[7], "0.00%");
    // The owner's top label is centred on the top line.
    EXPECT_LT(labels.front().box.top, 17);
}

// On the settings owner's chart the top corner icons sit over the right axis's top: the top
// line's percentage goes just under them rather than under them, and keeps its text.
TEST_F(ChartDrawTest, TheTopPercentageKeepsClearOfTheCornerIcons) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 800, 600));
    chart->m_PChart.MakeMaxMin();
    const CRect icons = chart->TopCornerIcons();
    // An empty icon rectangle would intersect nothing, and the overlap loop below would then pass
    // without testing anything.
    ASSERT_FALSE(icons.IsRectEmpty());
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFrame(&canvas.dc, 1, 1);
    std::vector<platform::DrawCall> right;
    for (const auto& call : canvas.rec->CallsOf(DrawKind::Text))
        if (call.rect.left >= chart->m_PChart.m_rect.right) right.push_back(call);
    ASSERT_EQ(right.size(), 14u);
    EXPECT_EQ(right.front().text, "0.70%");
    EXPECT_EQ(right.front().rect.top, icons.bottom);
    // Every percentage is tested, not just the first, because moving the top one down must not be
    // the only thing that keeps the column off the icons.
    for (const auto& call : right) {
        CRect box(call.rect);
        CRect covered;
        EXPECT_FALSE(covered.IntersectRect(box, icons)) << call.text;
    }
    canvas.WritePng("intraday_top_percentage_under_icons.png");
}

TEST_F(ChartDrawTest, FewTicksGiveAnOddCountAndTheMiddleLabelIsTheBase) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->Size(CRect(0, 0, 800, 600));  // not the owner and not in a layout
    CPChart& p = chart->m_PChart;
    p.m_fMax = 10.045f;
    p.m_fMin = 9.955f;
    p.m_fBasePrice = 10.0f;
    Canvas canvas(800, 600);
    p.DrawFrame(&canvas.dc, 1, 1);
    const auto labels = LeftLabels(*canvas.rec, p.m_rect.left);
    ASSERT_EQ(labels.size(), 9u);  // 9 ticks of 0.01: 9 divisions, the bottom unlabelled
    EXPECT_EQ(labels[4].text, "10.00");
    EXPECT_EQ(labels[4].colour, g_MyUiColor[5]);
    EXPECT_EQ(labels[5].colour, g_MyUiColor[4]);
    // Off the owner and off a layout, the top label sits under the line, with the maximum.
    EXPECT_GE(labels.front().box.top, p.m_rect.top);
    EXPECT_EQ(labels.front().text, "10.05");
    // The middle line is doubled one pixel above it.
    const int mid = static_cast<int>(p.m_rect.top + static_cast<float>(p.m_rect.Height() - 1) * 4 / 9);
    // Both end points are compared, so a vertical line that merely starts or ends in this row is
    // not counted.
    int atMid = 0;
    for (const auto& call : canvas.rec->CallsOf(DrawKind::Line))
        if (call.points[0].y == mid - 1 && call.points[1].y == mid - 1) ++atMid;
    EXPECT_EQ(atMid, 1);
}

// The high is 30 from the base of 3000 and the low only 10, so the top line is 3030. Its text is
// expected with a space on each side, which matters to anyone comparing label strings exactly.
TEST_F(ChartDrawTest, IndexLevelsAreLabelledWithoutDecimals) {
    auto chart = Chart(kIndex, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 800, 600));
    chart->m_fDay[2] = 3030;
    chart->m_fDay[3] = 2990;
    chart->m_PChart.MakeMaxMin();
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFrame(&canvas.dc, 1, 1);
    const auto labels = LeftLabels(*canvas.rec, 49);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, " 3030 ");
    for (const auto& label : labels) EXPECT_EQ(label.text.find('.'), std::string::npos) << label.text;
}

// A precious-metals contract priced above 1000 is no index level: its price labels keep the
// contract's two decimals, so that lines less than a unit apart are told apart.
TEST_F(ChartDrawTest, AMetalsContractAboveAThousandKeepsItsDecimals) {
    constexpr LONG kGold = 3400002;
    AddStock(kGold, 0x800, 2045.1f);
    auto chart = Chart(kGold, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 800, 600));
    chart->m_fDay[2] = 2068.4f;
    chart->m_fDay[3] = 2041.3f;
    chart->m_PChart.MakeMaxMin();
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFrame(&canvas.dc, 1, 1);
    const auto labels = LeftLabels(*canvas.rec, 49);
    ASSERT_GE(labels.size(), 4u);
    std::vector<std::string> texts;
    for (const auto& label : labels) {
        texts.push_back(label.text);
        // The missing point has to be caught first: with npos the subtraction wraps round and
        // yields the length of the whole text instead of a number of decimals.
        const size_t dot = label.text.find('.');
        ASSERT_NE(dot, std::string::npos) << label.text;
        EXPECT_EQ(label.text.size() - dot - 1, 2u) << label.text;
    }
    // A set drops duplicates, so equal sizes mean that all label texts differ.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size())
        << "no two labels alike";
    canvas.WritePng("intraday_metals_price_axis.png");
}

// Horizontal lines of a pen colour and style, as (y, x1, x2).
std::vector<std::vector<int>> Horizontal(const platform::DcRecorder& rec, COLORREF colour, int style) {
    // Pen colour and style together separate the level lines from the grid and the price curve,
    // which go to the same recorder.
    std::vector<std::vector<int>> lines;
    for (const auto& call : rec.CallsOf(DrawKind::Line))
        if (call.penColor == colour && call.penStyle == style && call.points[0].y == call.points[1].y)
            lines.push_back({call.points[0].y, call.points[0].x, call.points[1].x});
    return lines;
}

// Bit 0x1 switches on the upper alert level and 0x10 the lower, so 0x11 sets both. The lower alert
// shares palette entry 13 with the pressure line; if the level of 9.0 were drawn, it would appear
// as a second line in the last comparison.
TEST_F(ChartDrawTest, AlertAndPressureLinesSpanTheReceivedMinutes) {
    CUserRadar radar;
    UserRadarCondition alert;
    alert.lStockID = kShare;
    alert.nBits = 0x11;
    alert.fValue[0] = 10.05f;  // inside the scale: drawn
    alert.fValue[1] = 9.0f;    // below the scale minimum: not drawn
    radar.m_arrCondition.push_back(alert);
    g_MypUserRadar = &radar;
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    auto pressure = std::make_unique<CField>();
    pressure->m_nFieldID = 52;
    pressure->m_fValue = 9.95f;
    chart->m_Fields.push_back(std::move(pressure));
    chart->Size(CRect(0, 0, 800, 600));
    Feed(*chart, 30, [](int i) {
        return Minute{10.0f + 0.002f * static_cast<float>(i % 5),
                      100.0f * (i + 1),
                      1000.0f * (i + 1),
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0};
    });
    // The pressure level of 9.95 must lie inside the scale, or its expected row would be
    // meaningless.
    ASSERT_LT(chart->m_PChart.m_fMin, 9.95f);
    Canvas canvas(800, 600);
    chart->m_PChart.DrawPrice(&canvas.dc);
    // The lines end at the last of the 30 minutes fed, index 29, and not at the right edge of the
    // pane.
    const int x1 = chart->Pos2X(0), x2 = chart->Pos2X(29);
    EXPECT_EQ(Horizontal(*canvas.rec, g_MyUiColor[25], PS_DOT),
              (std::vector<std::vector<int>>{{chart->m_PChart.Value2Y(10.05f, 1), x1, x2}}));
    EXPECT_EQ(Horizontal(*canvas.rec, g_MyUiColor[13], PS_DOT),
              (std::vector<std::vector<int>>{{chart->m_PChart.Value2Y(9.95f, 1), x1, x2}}));
    // The global points at a local object, so it has to be reset before that object goes away.
    g_MypUserRadar = nullptr;
}

// An alert level outside the price scale, or one the alert does not set, draws no line: clamped
// to the pane's edge it would read as a price there (the volume pane's top edge).
TEST_F(ChartDrawTest, AlertLevelsOutsideTheScaleDrawNoLine) {
    struct Case {
        const char* what;
        int bits;
        float upper, lower;
        bool upperLine, lowerLine;
    };
    // A level whose bit is not set is left at 0. The cases cover each level alone, on either side
    // of the scale, and both together.
    const Case cases[] = {
        {"upper below the scale", 0x1, 9.0f, 0, false, false},
        {"upper above the scale", 0x1, 11.5f, 0, false, false},
        {"lower alone, inside", 0x10, 0, 10.004f, false, true},
        {"lower above the scale", 0x10, 0, 11.5f, false, false},
        {"both inside", 0x11, 10.006f, 10.002f, true, true},
    };
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->Size(CRect(0, 0, 800, 600));
    Feed(*chart, 30, [](int i) {
        return Minute{10.0f + 0.002f * static_cast<float>(i % 5),
                      100.0f * (i + 1),
                      1000.0f * (i + 1),
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0};
    });
    // One chart serves all cases, since an alert changes only what is drawn; the scale can
    // therefore be read once.
    const float low = chart->m_PChart.m_fMin, high = chart->m_PChart.m_fMax;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUserRadar radar;
        UserRadarCondition alert;
        alert.lStockID = kShare;
        alert.nBits = c.bits;
        alert.fValue[0] = c.upper;
        alert.fValue[1] = c.lower;
        radar.m_arrCondition.push_back(alert);
        g_MypUserRadar = &radar;
        // The inside levels run from 10.002 to 10.006, so these bounds guarantee that a missing
        // line is not due to the scale.
        ASSERT_LT(low, 10.0f);
        ASSERT_GT(high, 10.008f);
        Canvas canvas(800, 600);
        chart->m_PChart.DrawPrice(&canvas.dc);
        // Reset before the line counts are asserted, because a failed ASSERT returns at once and
        // the radar lives only for this pass. Those counts in turn must hold before element 0 is
        // read.
        g_MypUserRadar = nullptr;
        const auto upper = Horizontal(*canvas.rec, g_MyUiColor[25], PS_DOT);
        const auto lower = Horizontal(*canvas.rec, g_MyUiColor[13], PS_DOT);
        ASSERT_EQ(upper.size(), c.upperLine ? 1u : 0u);
        ASSERT_EQ(lower.size(), c.lowerLine ? 1u : 0u);
        if (c.upperLine) {
            EXPECT_EQ(upper[0][0], chart->m_PChart.Value2Y(c.upper, 1));
        }
        if (c.lowerLine) {
            EXPECT_EQ(lower[0][0], chart->m_PChart.Value2Y(c.lower, 1));
        }
    }
}

// Each minute of the index gives one stick from the zero line to its strength. A strength of 0
// still produces a line, and it takes the colour of the positive ones.
TEST_F(ChartDrawTest, IndexStrengthSticksAndTheCallAuctionLine) {
    auto index = Chart(kIndex, CRect(0, 0, 800, 600), 64);
    Feed(*index, 3, [](int i) {
        Minute m{};
        m.fPrice = 3000;
        m.fVolume = 100.0f * (i + 1);
        const float strength[] = {40, -20, 0};
        m.fStrength = strength[i];
        return m;
    });
    Canvas canvas(800, 600);
    index->m_PChart.DrawStrong(&canvas.dc);
    const auto sticks = canvas.rec->CallsOf(DrawKind::Line);
    ASSERT_EQ(sticks.size(), 3u);
    const int y0 = index->m_PChart.Strong2Y(0, 1);
    const COLORREF colours[] = {g_MyUiColor[3], g_MyUiColor[4], g_MyUiColor[3]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sticks[i].points[0].y, y0) << i;
        EXPECT_EQ(sticks[i].penColor, colours[i]) << i;
    }
    EXPECT_EQ(sticks[0].points[1].y, index->m_PChart.Strong2Y(40, 1));
    // The call-auction line: its first positive point is a pixel, then the line goes on.
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_nBidChart = 1;
    chart->m_nBidCount = 4;
    // The leading zero is no price and is skipped. Index 1 has nothing before it to connect to and
    // becomes the pixel; the steps from 1 to 2 and from 2 to 3 give the two lines.
    const float prices[] = {0, 10.02f, 10.04f, 10.01f};
    for (int i = 0; i < 4; ++i) chart->m_Bid[i].fPrice = prices[i];
    chart->m_PChart.MakeMaxMin();
    Canvas bid(800, 600);
    chart->m_PChart.DrawBid(&bid.dc);
    const auto pixels = bid.rec->CallsOf(DrawKind::Pixel);
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0].points[0].x, chart->Pos2XBid(1));
    EXPECT_EQ(bid.rec->CallsOf(DrawKind::Line).size(), 2u);
}

}  // namespace
}  // namespace charttest

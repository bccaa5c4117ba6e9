// The volume pane and the five fund-flow sub-charts: series, scales, rows, bar colours and the
// read-out lines.
#include "ChartDrawFixture.h"

#include "src/intradaychart/ChartText.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace charttest {
namespace {

using platform::DrawKind;
using testsupport::U8;

// The volume is the day's running total, not the minute's own; fMinVolume stays 0 here and is
// derived by the chart from neighbouring totals. Values A to E stay 0 unless a test sets them.
Minute Cumulative(float price, float volume) {
    Minute m{};
    m.fPrice = price;
    m.fVolume = volume;
    m.fAmount = volume * price;
    return m;
}

std::vector<std::string> TextsRightOf(const platform::DcRecorder& rec, int x) {
    std::vector<std::string> texts;
    for (const auto& call : rec.CallsOf(DrawKind::Text))
        if (call.rect.left >= x) texts.push_back(call.text);
    return texts;
}

TEST_F(ChartDrawTest, MinuteVolumesNeverGoBelowZero) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    // The third total drops from 300 to 250, which gives 0 instead of -50. The fourth is measured
    // against 250, not against the earlier peak of 300, so it gives 150.
    const float cumulative[] = {100, 300, 250, 400};
    Feed(*chart, 4, [&](int i) { return Cumulative(10, cumulative[i]); });
    const float expected[] = {100, 200, 0, 150};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chart->m_Minutes[static_cast<size_t>(i)].fMinVolume, expected[i]) << i;
    EXPECT_EQ(chart->m_VChart.m_fMax, 200.0f);
    // A past day is turned into minute volumes the same way and widens the scale when shown.
    chart->m_nDays = 2;
    // Totals of 500, 1000 and 1500 make 500 in each minute, more than today's 200. m_nDays is
    // already 2 at this point, so the day counts as shown when the scale is worked out.
    tagHISMINUTE* day =
        AddPastDay(*chart, 20240104, 3, [](int i) { return Cumulative(10, 500.0f * (i + 1)); });
    EXPECT_EQ(day->minutes[2].fMinVolume, 500.0f);
    EXPECT_EQ(chart->m_VChart.m_fMax, 500.0f);
}

TEST_F(ChartDrawTest, VolumeRowsAndLabels) {
    // A hand is 100 shares. Without volume the top of 8 rows stands for 8 x 200 = 1600 shares,
    // printed as 16, and each lower row is 2 hands less. With a maximum of 3 even the top row is
    // 0.03 hands, which prints as 0.
    const struct {
        const char* what;
        float max;
        std::vector<std::string> labels;
    } cases[] = {
        {"no volume: (n - i) x 200 in hands",
         0,
         {" 16 ", " 14 ", " 12 ", " 10 ", " 8 ", " 6 ", " 4 ", " 2 "}},
        {"a maximum of 3: three rows", 3, {" 0 ", " 0 ", " 0 "}},
    };
    for (const auto& c : cases) {
        auto chart = Chart(kShare, CRect(0, 0, 800, 600));
        chart->m_VChart.m_fMax = c.max;
        Canvas canvas(800, 600);
        chart->m_VChart.DrawFrame(&canvas.dc, 1, 1);
        EXPECT_EQ(TextsRightOf(*canvas.rec, chart->m_VChart.m_rect.right), c.labels) << c.what;
    }
    // Rows never exceed 8; labels are the values of their rows, from the maximum down.
    auto big = Chart(kShare, CRect(0, 0, 800, 600));
    big->m_VChart.m_fMax = 80000;
    Canvas canvas(800, 600);
    big->m_VChart.DrawFrame(&canvas.dc, 1, 1);
    const auto labels = TextsRightOf(*canvas.rec, big->m_VChart.m_rect.right);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels.front(), " 800 ");
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_VChart.m_fMax = 0;
    // A maximum of 0 leaves nothing to divide by, so the value goes to the middle of the pane.
    EXPECT_EQ(chart->m_VChart.Value2Y(123, 0),
              (chart->m_VChart.m_rect.top + chart->m_VChart.m_rect.bottom) / 2);
}

TEST_F(ChartDrawTest, VerticalGridLinesStandAtTheLastMinuteOfEachHour) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    const CRect rc = chart->m_VChart.m_rect;
    Canvas canvas(800, 600);
    chart->m_VChart.DrawFrame(&canvas.dc, 1, 0);
    std::vector<int> xs;
    // Keeps only lines that run the full height of the pane, which leaves out the horizontal rows.
    // The x values stay in drawing order, and the comparison relies on that.
    for (const auto& call : canvas.rec->CallsOf(DrawKind::Line))
        if (call.points[0].y == rc.top && call.points[1].y == rc.bottom) xs.push_back(call.points[0].x);
    // Positions count from 0, so the 60th minute is 59 and the last of 240 is 239. Position -1
    // gives the line that stands before the first minute.
    std::vector<int> expected = {chart->Pos2X(-1)};
    for (short pos : {59, 119, 179, 239}) expected.push_back(chart->Pos2X(pos));
    EXPECT_EQ(xs, expected);
}

TEST_F(ChartDrawTest, VolumeBarColours) {
    const struct {
        const char* what;
        LONG id;
        int colourVol;
        std::vector<int> entries;  // scheme entry of each bar
    } cases[] = {
        {"stock, plain volume colour", kShare, 0, {8, 8, 8}},
        {"stock, coloured by direction", kShare, 1, {3, 3, 4}},
        {"index always by direction", kIndex, 0, {3, 3, 4}},
    };
    for (const auto& c : cases) {
        g_MySysConfig.IsShowOLColorVol = c.colourVol;
        auto chart = Chart(c.id, CRect(0, 0, 800, 600));
        const float close = chart->m_fDay[0];
        // The prices lie 1%, 2% and 0% above m_fDay[0]. The third is level with m_fDay[0] but
        // below the minute before it and takes entry 4, while the two rising ones take entry 3.
        const float prices[] = {close * 1.01f, close * 1.02f, close * 1.0f};
        Feed(*chart, 3, [&](int i) { return Cumulative(prices[i], 1000.0f * (i + 1)); });
        Canvas canvas(800, 600);
        chart->m_VChart.DrawVolumn(&canvas.dc);
        // Maps each bar's colour back to its scheme entry. Entries 3, 4 and 8 must have different
        // colours, or one bar would be listed twice; a bar in another colour is not listed, so the
        // shorter list fails the comparison.
        std::vector<int> entries;
        for (const auto& call : canvas.rec->CallsOf(DrawKind::FillRect))
            for (int e : {3, 4, 8})
                if (call.color == g_MyUiColor[e]) entries.push_back(e);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
    // Call-auction bars never take the index rule.
    g_MySysConfig.IsShowOLColorVol = 0;
    auto index = Chart(kIndex, CRect(0, 0, 800, 600));
    index->m_nBidCount = 2;
    // The entries are written straight into m_Bid, so the count and the scale are set by hand too.
    // The price rises from 2990 to 3010, yet both bars keep the plain volume colour.
    index->m_Bid[0] = Cumulative(2990, 500);
    index->m_Bid[1] = Cumulative(3010, 800);
    index->m_VChart.m_fMax = 1000;
    Canvas canvas(800, 600);
    index->m_VChart.DrawBid(&canvas.dc);
    const auto bars = canvas.rec->CallsOf(DrawKind::FillRect);
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& bar : bars) EXPECT_EQ(bar.color, g_MyUiColor[8]);
}

// ---- sub-charts ----------------------------------------------------------------------------------

TEST_F(ChartDrawTest, BidAskPowerScalesAndDifferenceRows) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 1);
    auto& sub = chart->m_2LineChart;
    // B - A gives -300, 300 and 0 for the three minutes. The line scale takes the largest value of
    // either side, 600 from B in the second minute, while the differences have their own range of
    // -300 to 300.
    Feed(*chart, 3, [](int i) {
        Minute m = Cumulative(10, 100.0f * (i + 1));
        const float a[] = {500, 300, 400}, b[] = {200, 600, 400};
        m.fValueA = a[i];
        m.fValueB = b[i];
        return m;
    });
    EXPECT_EQ(sub.m_Series[0][1], -300.0f);
    EXPECT_EQ(sub.m_fMax, 600.0f);
    EXPECT_EQ(sub.m_fDiffMax, 300.0f);
    EXPECT_EQ(sub.m_fDiffMin, -300.0f);
    const int top2 = sub.Top2();
    // The differences use the middle half of the lower area: the largest sits a quarter below its
    // top and the smallest a quarter above its bottom, q being that quarter in whole pixels.
    const int q = (sub.m_rect.bottom - top2 - 1) / 4;
    EXPECT_EQ(sub.Diff2Y(300), top2 + q);
    EXPECT_EQ(sub.Diff2Y(-300), sub.m_rect.bottom - q);
    // Equal values draw one pixel in the flat colour on the zero row.
    Canvas canvas(800, 600);
    sub.DrawAll(&canvas.dc);
    const auto pixels = canvas.rec->CallsOf(DrawKind::Pixel);
    bool flat = false;
    for (const auto& p : pixels) flat |= p.points[0].y == sub.Diff2Y(0) && p.color == g_MyUiColor[5];
    EXPECT_TRUE(flat);
    // A difference range below 1 puts every difference in the middle of the difference area.
    sub.m_fDiffMax = 0.5f;
    sub.m_fDiffMin = 0;
    EXPECT_EQ(sub.Diff2Y(0.5f), (top2 + q + sub.m_rect.bottom - q) / 2);
}

TEST_F(ChartDrawTest, BidAskPowerWithoutVolumeDrawsItsFrameOnly) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 1);
    auto& sub = chart->m_2LineChart;
    sub.MakeMaxMin();
    ASSERT_EQ(sub.m_fMax, 0.0f);
    Canvas canvas(800, 600);
    sub.DrawFrame(&canvas.dc, 1, 1);
    const auto texts = canvas.rec->Texts();
    ASSERT_FALSE(texts.empty());
    const int n = static_cast<int>(texts.size());
    // Without volume the first label stands for 100 per row, for example 800 with 8 rows. The row
    // count is taken from the texts, which holds as long as each row draws exactly one.
    EXPECT_EQ(texts.front(), FormatAxisVolume(0, 0, static_cast<float>(n * 100)).GetString());
    canvas.rec->Clear();
    sub.DrawAll(&canvas.dc);
    EXPECT_EQ(canvas.rec->Size(), 0u);
}

TEST_F(ChartDrawTest, VolumeRatioRepeatsWithoutABase) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 2);
    auto& sub = chart->m_1LineChart;
    // m_fDay[4] is the divisor of the ratio. At 0 no ratio can be worked out, so the minutes stay
    // at 0 and the scale runs from 0 to 2.
    chart->m_fDay[4] = 0;
    Feed(*chart, 3, [](int i) { return Cumulative(10, 1000.0f * (i + 1)); });
    EXPECT_EQ(sub.m_Series[0][0], 0.0f);
    EXPECT_EQ(sub.m_Series[0][2], 0.0f);
    EXPECT_EQ(sub.m_fMax, 2.0f);
    EXPECT_EQ(sub.m_fMin, 0.0f);
    chart->m_fDay[4] = 240000;
    chart->Calc(0, 3);
    // 240 positions x 2000 so far / 2 minutes / 240000
    EXPECT_FLOAT_EQ(sub.m_Series[0][1], 1.0f);
    // A past day's ratios use its own base and are read out on its slot.
    chart->m_nDays = 2;
    // Two days of 240 minutes make 480 positions. The past day takes the first 240, so position 1
    // in DrawCheck below is its second minute, not today's.
    chart->m_nDrawPos = 480;
    tagHISMINUTE* day = AddPastDay(*chart, 20240104, 2, [](int i) { return Cumulative(10, 3e6f * (i + 1)); });
    // Today's base of 240000 would give 240 x 3000000 / 1 / 240000 = 3000; 720 comes from the
    // day's own base of 1000000. The second minute gives 720 again, as total and elapsed minutes
    // both double.
    EXPECT_FLOAT_EQ(day->fSeries2[0], 720.0f);
    EXPECT_FLOAT_EQ(sub.m_fMax, 720.0f);
    Canvas canvas(800, 600);
    sub.DrawCheck(&canvas.dc, 1, 1);
    EXPECT_EQ(canvas.rec->Texts(), (std::vector<std::string>{U8(u8"量比指标  "), "720.00"}));
}

TEST_F(ChartDrawTest, BoardMoneyShareAndBars) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 5);
    auto& sub = chart->m_Bar1LineChart;
    const float a[] = {0, 300, 300, 900}, b[] = {0, 100, 100, 100};
    Feed(*chart, 4, [&](int i) {
        Minute m = Cumulative(10, 100.0f * (i + 1));
        m.fValueA = a[i];
        m.fValueB = b[i];
        return m;
    });
    // The share is A / (A + B) over the running totals: 300 / 400 = 0.75, then 900 / 1000 = 0.9.
    // The first minute would be 0 / 0 and gets 0.
    EXPECT_EQ(sub.m_Series[0][0], 0.0f);  // nothing bought or sold yet
    EXPECT_EQ(sub.m_Series[0][1], 0.75f);
    EXPECT_EQ(sub.m_Series[0][3], 0.9f);
    EXPECT_EQ(sub.m_fBarMax, 600.0f);  // the largest increase (A: 300 -> 900)
    EXPECT_FLOAT_EQ(sub.m_fRatioMax, 0.9f);
    Canvas canvas(800, 600);
    // The amounts are those of this minute alone, 900 - 300 = 600 and 100 - 100 = 0, whereas the
    // percentage is the share of the totals.
    sub.DrawCheck(&canvas.dc, 3, 1);
    EXPECT_EQ(canvas.rec->Texts(),
              (std::vector<std::string>{U8(u8"盘面资金  "), U8(u8"买金额 =  600   "), U8(u8"卖金额 =  0   "),
                                        U8(u8"买金额% = 90.00%  ")}));
    // Every share 0: no share line at all.
    auto flat = Chart(kShare, CRect(0, 0, 800, 600), 5);
    Feed(*flat, 2, [](int i) { return Cumulative(10, 100.0f * (i + 1)); });
    EXPECT_EQ(flat->m_Bar1LineChart.m_fRatioMax, 0.0f);
    EXPECT_EQ(flat->m_Bar1LineChart.m_fBarMax, 2.0f);
    Canvas none(800, 600);
    flat->m_Bar1LineChart.DrawAll(&none.dc);
    for (const auto& call : none.rec->Calls()) EXPECT_NE(call.penColor, g_MyUiColor[23]);
}

TEST_F(ChartDrawTest, LongShortBarsCollapseWhenEveryValueIsNegative) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 6);
    auto& sub = chart->m_1BarChart;
    Feed(*chart, 3, [](int i) {
        Minute m = Cumulative(10, 100.0f * (i + 1));
        m.fValueE = -10.0f * (i + 1);
        return m;
    });
    // m_fBarMax is the largest signed value, -10, and m_fAbsMax the largest magnitude, 30.
    // Positions are scaled by the first, and as it is not positive, 30 falls on the middle row.
    EXPECT_EQ(sub.m_fBarMax, -10.0f);
    EXPECT_EQ(sub.m_fAbsMax, 30.0f);
    const int mid = sub.Top2() + sub.H2() / 2;
    EXPECT_EQ(sub.Value2Y(30, 1, 0), mid);
    Canvas canvas(800, 600);
    sub.DrawCheck(&canvas.dc, 2, 1);
    EXPECT_EQ(canvas.rec->Texts(), (std::vector<std::string>{U8(u8"多空博弈  "), U8(u8"多空% = -30  ")}));
    // Rows: percentages of the absolute maximum.
    canvas.rec->Clear();
    sub.DrawFrame(&canvas.dc, 1, 1);
    const auto texts = canvas.rec->Texts();
    // Four rows with two texts each, one of the two padded with spaces. Values are multiplied by
    // 100: the top row, 30, reads 3000.0%, and the fourth, a quarter of it, 750.0%.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], " 3000.0% ");
    EXPECT_EQ(texts[1], "3000.0%");
    EXPECT_EQ(texts[6], " 750.0% ");
}

TEST_F(ChartDrawTest, FundFlowSeriesAndReadout) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 4);
    auto& sub = chart->m_Bar4LineChart;
    Feed(*chart, 2, [](int i) {
        Minute m = Cumulative(10, 100.0f * (i + 1));
        m.fValueA = 50000.0f * (i + 1);
        m.fValueB = 20000;
        m.fValueC = 10000;
        m.fValueD = 40000.0f * (i + 1);
        return m;
    });
    // first net A - B, second net C - D, their difference, its change
    EXPECT_EQ(sub.m_Series[0][1], 80000.0f);
    EXPECT_EQ(sub.m_Series[1][1], -70000.0f);
    EXPECT_EQ(sub.m_Series[2][1], 150000.0f);
    EXPECT_EQ(sub.m_Series[3][1], 90000.0f);
    EXPECT_EQ(sub.m_fMax, 150000.0f);
    EXPECT_EQ(sub.m_fBarMax, 90000.0f);
    EXPECT_EQ(sub.CalcHis(nullptr), 0);
    Canvas canvas(800, 600);
    sub.DrawCheck(&canvas.dc, 1, 1);
    const auto texts = canvas.rec->CallsOf(DrawKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].text, U8(u8"主力 =  -7.0万   "));
    EXPECT_EQ(texts[1].textColor, g_MyUiColor[23]);
    EXPECT_EQ(texts[2].text, U8(u8"散户 =  8.0万   "));
    EXPECT_EQ(texts[2].textColor, g_MyUiColor[24]);
    EXPECT_EQ(texts[3].text, U8(u8"主力-散户 =  15.0万   "));
    EXPECT_EQ(texts[3].textColor, g_MyUiColor[25]);
    // Each text starts where the previous one ended.
    EXPECT_LT(texts[0].rect.left, texts[1].rect.left);
}

TEST_F(ChartDrawTest, MiddleBasedRowsOfTheSubCharts) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 5);
    auto& money = chart->m_Bar1LineChart;
    auto& flow = chart->m_Bar4LineChart;
    // The chart was made for type 5, so the flow chart is sized by hand. Sharing the money chart's
    // rectangle makes the rows worked out below hold for both.
    flow.Size(money.m_rect);
    const int top2 = money.Top2(), h2 = money.H2(), mid = top2 + h2 / 2, bottom = money.m_rect.bottom;
    money.m_fBarMax = 100;
    flow.m_fMax = 100;
    flow.m_fBarMax = 100;
    // For the money chart the third argument picks the side of the middle, 1 up and 0 down. With 1
    // as the second argument, a value beyond the maximum is held one pixel inside the area; 300 of
    // 100 would otherwise lie 1.5 x h2 from the middle.
    const struct {
        const char* what;
        int got, want;
    } rows[] = {
        {"up half", money.Value2Y(50, 0, 1), mid - static_cast<int>(50.0f / 100 * h2 / 2)},
        {"down half", money.Value2Y(50, 0, 0), mid + static_cast<int>(50.0f / 100 * h2 / 2)},
        {"up beyond, clamped", money.Value2Y(300, 1, 1), top2 + 1},
        {"down beyond, clamped", money.Value2Y(300, 1, 0), bottom - 1},
        {"signed net below the middle", flow.Value2Y(-100, 0), mid + h2 / 2},
        {"bars use a quarter", flow.Value2Y_Diff(100, 0), mid - h2 / 4},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    // Y2Value gives magnitudes on both sides for the money chart, signed values for the flow.
    const int c = h2 / 2;
    EXPECT_FLOAT_EQ(money.Y2Value(top2 + c + c / 2), static_cast<float>(c / 2) / c * 100);
    EXPECT_FLOAT_EQ(money.Y2Value(top2 + c - c / 2), static_cast<float>(c / 2) / c * 100);
    EXPECT_FLOAT_EQ(flow.Y2Value(top2 + c + c / 2), -static_cast<float>(c / 2) / c * 100);
    // A maximum of 0 or less keeps every value on the middle row.
    money.m_fBarMax = 0;
    EXPECT_EQ(money.Value2Y(50, 1, 1), mid);
}

TEST_F(ChartDrawTest, ReadoutLinesWithoutCursorShowTheLastMinuteOfASingleDay) {
    const struct {
        short type;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {U8(u8"买卖力道  "), U8(u8"委买量 =  5   "), U8(u8"委卖量 =  2   "), U8(u8"委差 =  3 ")}},
        {3, {U8(u8"委托变化  ")}},
        {16, {U8(u8"统计图1  "), U8(u8"多空% = 7  ")}},
    };
    for (const auto& c : cases) {
        auto chart = Chart(kShare, CRect(0, 0, 800, 600), c.type);
        // 500 and 200 are read out divided by 100, as 5 and 2, and 7.6 is cut to 7, not rounded to
        // 8.
        Feed(*chart, 2, [](int i) {
            Minute m = Cumulative(10, 100.0f * (i + 1));
            m.fValueA = 500;
            m.fValueB = 200;
            m.fValueE = 7.6f;
            return m;
        });
        Canvas canvas(800, 600);
        chart->SubChart()->Draw(&canvas.dc, 1);
        const auto texts = canvas.rec->Texts();
        // Draw records other texts before the read-out, so just the last ones are compared.
        // std::min keeps the start inside the vector when fewer texts were drawn than expected;
        // the comparison then fails instead of reading out of range.
        std::vector<std::string> line(texts.end() - static_cast<long>(std::min(texts.size(), c.texts.size())),
                                      texts.end());
        EXPECT_EQ(line, c.texts) << c.type;
    }
}

}  // namespace
}  // namespace charttest

// The dynamic valuation chart: zoom-range arithmetic, series fitting, the first paint's
// selection, the date axis of a 10-record series, zooming, panning with the hand tool, the
// selector buttons, tracking with the crosshair and the legend row, the title pieces, and a
// picture of the chart.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/DynamicValueWnd.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ctime>
#include <string>
#include <vector>

namespace hl = platform::display::headless;
using testsupport::U8;
using valuetest::ChartTest;
using valuetest::RecordingCanvas;

namespace {

// Drives a chart window through mouse input and checks both the state it exposes and the draw
// calls it sends to a recording canvas. The ZoomRange tests need no window and fill in the fields
// by hand. The others share a fixture whose MakeChart creates the window and runs the first paint,
// which has to come before clicks are sent because that paint picks the current series. Slot 0 is
// the market, 1 the stock and 2 the industry. Expected positions come mostly from the chart's own
// axis and fonts, so they follow the font metrics instead of fixed numbers.
constexpr int64_t kMay22Noon = 1463889600;  // 2016-05-22 12:00 in Shanghai

// n daily records from 22 May 2016, prices rising with the day.
std::vector<DYNAMIC_VALUE_DATA> DailyRecords(int n, double base = 10) {
    std::vector<DYNAMIC_VALUE_DATA> out;
    for (int i = 0; i < n; ++i) {
        // The close is a weekly sawtooth on a slow rise: with base 10, day 6 gives 10 + 3 + 0.3 =
        // 13.3 and day 7 falls back to 10 + 0 + 0.35 = 10.35. The other three prices are the same
        // in each record.
        const double close = base + (i % 7) * 0.5 + i * 0.05;
        out.push_back({kMay22Noon + i * 86400LL, close, base + 1.5, base + 4, base - 1});
    }
    return out;
}

// The zoom is applied to each side of the centre, not to the whole width: 0.1 gives 50 - 10 to 50
// + 10. The window therefore starts to shrink only below 0.5, and 0.7 still shows everything. Both
// 1.5 and 0.9995 are stored back as 1.
TEST(ZoomRange, VisibleRangeFromZoomAndCentre) {
    struct Case {
        double zoom;
        double low, high;  // expected visible range over 0..100, centre 50
        double zoomAfter;
    } cases[] = {
        {1.0, 0, 100, 1},    {1.5, 0, 100, 1},
        {0.9995, 0, 100, 1}, {0.7, 0, 100, 0.7},  // 50 +- 70 is limited to the range
        {0.49, 1, 99, 0.49}, {0.1, 40, 60, 0.1},
    };
    for (const auto& c : cases) {
        ZoomRange z;
        z.low = 0;
        z.high = 100;
        z.centre = 50;
        z.zoom = c.zoom;
        z.RecomputeVisible();
        EXPECT_DOUBLE_EQ(z.visibleLow, c.low) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(z.visibleHigh, c.high) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(z.zoom, c.zoomAfter) << "zoom " << c.zoom;
    }
}

// A pan that would cross an end is cut there and keeps its width: forward 70 from 40..60 would end
// at 130, so the high end becomes 100 and the low end 80. A window narrower than 5 grows inwards
// from the end it hits, so 2..4 becomes 0..5. A negative distance changes nothing.
TEST(ZoomRange, PanningStopsAtTheEndsAndKeepsTheMinimumWidth) {
    struct Case {
        const char* name;
        double visibleLow, visibleHigh, d;
        bool forward;
        double low, high;  // expected
    } cases[] = {
        {"back within the range", 40, 60, 10, false, 30, 50},
        {"back past the oldest record", 40, 60, 50, false, 0, 20},
        {"forward past the latest record", 40, 60, 70, true, 80, 100},
        {"forward within the range", 40, 60, 5.5, true, 45.5, 65.5},
        {"already at the oldest", 0, 20, 5, false, 0, 20},
        {"already at the latest", 80, 100, 5, true, 80, 100},
        {"negative distance", 40, 60, -5, true, 40, 60},
        {"a narrow range widens at the oldest end", 2, 4, 5, false, 0, 5},
        {"a narrow range widens at the latest end", 96, 98, 5, true, 95, 100},
    };
    for (const auto& c : cases) {
        ZoomRange z;
        z.low = 0;
        z.high = 100;
        z.visibleLow = c.visibleLow;
        z.visibleHigh = c.visibleHigh;
        z.centre = (c.visibleLow + c.visibleHigh) / 2;
        z.Pan(c.d, c.forward);
        EXPECT_DOUBLE_EQ(z.visibleLow, c.low) << c.name;
        EXPECT_DOUBLE_EQ(z.visibleHigh, c.high) << c.name;
        // The centre has to move with the window. RecomputeVisible works outwards from the centre,
        // so a stale one would make the next zoom jump back to the place before the pan.
        EXPECT_DOUBLE_EQ(z.centre, (c.low + c.high) / 2) << c.name;
    }
}

// Holds the chart under test and the helpers that turn client coordinates into handled mouse
// input. The host window and Pump come from ChartTest.
class DynamicValueTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // The dates on the axis and in the legend are local dates, so the zone is fixed here. The
        // base time is 04:00 UTC, and a zone more than four hours behind UTC would show 21 May
        // instead of 22 May. tzset makes the C library pick up the changed variable.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
    // A 600 x 300 chart at the host's origin, painted once (which selects the stock).
    void MakeChart() {
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in the same test may just follow from this one.
        ASSERT_EQ(chart_.Create(&host_, CRect(0, 0, 600, 300), 5), 1);
        Pump();
        ASSERT_NE(chart_.CurrentSeries(), nullptr) << "the first paint selects a series";
    }
    // The input helpers take screen positions, while the tests think in client pixels of the
    // chart.
    POINT Screen(int x, int y) { return hl::ClientToScreenPt(chart_.m_hWnd, POINT{x, y}); }
    void ClickAt(int x, int y) {
        hl::Click(Screen(x, y));
        Pump();
    }
    // Input is queued and the chart reads the cursor's position when it handles each message,
    // so every step is handled before the next one moves the cursor.
    void Drag(int x1, int x2, int y) {
        hl::MouseMove(Screen(x1, y));
        Pump();
        hl::MouseDown(Screen(x1, y));
        Pump();
        hl::MouseMove(Screen(x2, y));
        Pump();
        hl::MouseUp(Screen(x2, y));
        Pump();
    }
    CSize Measure(CFont& font, const char* text) {
        // A small canvas is enough, because measuring text depends on the selected font and not on
        // the size of the surface.
        RecordingCanvas canvas(10, 10);
        canvas.dc.SelectObject(&font);
        return canvas.dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
    }
    // The three icons start 98 pixels from the right edge of the 600 pixel chart and lie 32 apart.
    // The extra 5 puts each click inside its icon, at x = 507, 539 and 571. A chart of another
    // width needs other values.
    static constexpr int kZoomOutX = 600 - 98 + 5, kZoomInX = 600 - 98 + 32 + 5, kHandX = 600 - 98 + 64 + 5;

    // As a member of the derived class the chart is destroyed before the host window in ChartTest,
    // which is its parent.
    CDynamicValue_wnd chart_;
};

// No window is created here, so this also shows that SetSeries works on a chart without one. The
// records come in the order day 2, day 0, day 1 to prove that the sort is done inside.
TEST_F(DynamicValueTest, SetSeriesSortsFitsAndShowsTheLatestRecord) {
    std::vector<DYNAMIC_VALUE_DATA> records = {
        {kMay22Noon + 2 * 86400, 12, 11, 14, 8},
        {kMay22Noon, 10, 11, 20, 9},
        {kMay22Noon + 86400, 11, 11, 13, 7.5},
    };
    chart_.SetSeries(2, records);
    // The reference is kept across the later SetSeries calls, so the checks below see the same
    // series change in place.
    const ValueSeries& s = chart_.Series(2);
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0].time, kMay22Noon);
    EXPECT_EQ(s.records[2].time, kMay22Noon + 2 * 86400);
    EXPECT_DOUBLE_EQ(s.valueTop, 20 * 1.05) << "the highest of all four prices";
    EXPECT_DOUBLE_EQ(s.valueBottom, 7.5 * 0.95) << "the lowest of all four prices";
    EXPECT_EQ(s.shown.time, kMay22Noon + 2 * 86400);
    // The range counts records, so its high end is 3 for three records and not the last index 2.
    // VisibleRecords later has to limit the index for that reason.
    EXPECT_DOUBLE_EQ(s.range.high, 3);
    EXPECT_DOUBLE_EQ(s.range.visibleHigh, 3);
    EXPECT_DOUBLE_EQ(s.range.centre, 1.5);
    EXPECT_EQ(s.index, 2);

    chart_.SetSeries(2, {});
    EXPECT_TRUE(s.records.empty());
    EXPECT_DOUBLE_EQ(s.valueTop, 20 * 1.05) << "an empty list keeps the ranges";
    EXPECT_EQ(s.shown.time, kMay22Noon + 2 * 86400) << "and the shown record";

    // Slots outside 0 to 2 are ignored. Slot 2 is still empty from the call above and slot 0 was
    // never filled, so a record landing in either would show.
    chart_.SetSeries(3, records);
    chart_.SetSeries(-1, records);
    EXPECT_TRUE(s.records.empty());
    EXPECT_TRUE(chart_.Series(0).records.empty());
}

TEST_F(DynamicValueTest, TenRecordsSpreadOverSevenDateIntervals) {
    MakeChart();
    chart_.SetSeries(1, DailyRecords(10));
    Pump();
    EXPECT_EQ(chart_.PlotRect(), CRect(65, 39, 580, 278));
    int first = -1, last = -1;
    ASSERT_TRUE(chart_.VisibleRecords(&first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9) << "visible high 10 is limited to the last record";
    EXPECT_EQ(chart_.XAxis().count, 7);
    // The axis runs over the indexes 0 to 9 and is split into seven equal parts, so one step is 9
    // / 7, about 1.29 records. A tick therefore need not fall on a whole record.
    EXPECT_DOUBLE_EQ(chart_.XAxis().step, 9.0 / 7);

    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    // The first date label belongs to record 0, the last to record 9; both are shown with a
    // two-digit year and centred by the width of the four-digit one.
    const platform::DrawCall* firstLabel = canvas.FindText("16-5-22");
    ASSERT_NE(firstLabel, nullptr) << canvas.recorder->Dump();
    // The drawn text is two characters shorter than the text used for centring, so measuring the
    // drawn text would give a different x.
    EXPECT_EQ(firstLabel->points[0].x, 65 - Measure(chart_.m_attr.date_font, "2016-5-22").cx / 2);
    EXPECT_EQ(firstLabel->points[0].y, 300 - 16);
    const platform::DrawCall* lastLabel = canvas.FindText("16-5-31");
    ASSERT_NE(lastLabel, nullptr);
    EXPECT_EQ(lastLabel->points[0].x, 580 - Measure(chart_.m_attr.date_font, "2016-5-31").cx / 2 - 6)
        << "the last label sits 6 pixels further left";
    // Eight date ticks below the axis and seven price ticks left of it.
    const auto ticks = valuetest::LinesOf(canvas.Calls(platform::DrawKind::Line), chart_.m_attr.axis_color);
    int dateTicks = 0, priceTicks = 0;
    // Each line is kept as a start and an end point in a RECT. A price tick runs outwards from x =
    // 65 to x = 62, so its right is smaller than its left, and normalising the rectangles would
    // break the match.
    for (const RECT& t : ticks) {
        if (t.top == 278 && t.bottom == 281) ++dateTicks;
        if (t.left == 65 && t.right == 62) ++priceTicks;
    }
    EXPECT_EQ(dateTicks, 8);
    EXPECT_EQ(priceTicks, 7);
    // The close-price line is two pixels wide and touches every record.
    int closeSegments = 0;
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        if (call.penColor == chart_.m_attr.close_color && call.penWidth == 2) ++closeSegments;
    // Ten records are joined by nine segments. The pen width belongs to the test because other
    // lines could use the same colour.
    EXPECT_EQ(closeSegments, 9);
}

TEST_F(DynamicValueTest, ZoomClicksNarrowTheVisibleRangeButNeverBelowFiveRecords) {
    MakeChart();
    chart_.SetSeries(1, DailyRecords(100));
    Pump();
    const ZoomRange& z = chart_.Series(1).range;
    // The click is split into press and release here, since ClickAt would hide the state in
    // between. The zoom is checked after the release.
    hl::MouseDown(Screen(kZoomInX, 10));
    Pump();
    EXPECT_EQ(chart_.m_nPressedIcon, 1) << "the pressed icon is lit until the release";
    hl::MouseUp(Screen(kZoomInX, 10));
    Pump();
    EXPECT_EQ(chart_.m_nPressedIcon, -1);
    EXPECT_DOUBLE_EQ(z.zoom, 0.7);
    // The first click leaves the view as it was: 50 - 70 and 50 + 70 are both cut to the range.
    // The second makes 0.7 x 0.7 = 0.49 and is the first to narrow it.
    EXPECT_DOUBLE_EQ(z.visibleLow, 0);
    EXPECT_DOUBLE_EQ(z.visibleHigh, 100);
    ClickAt(kZoomInX, 10);
    EXPECT_DOUBLE_EQ(z.zoom, 0.49);
    EXPECT_NEAR(z.visibleLow, 1, 1e-9);
    EXPECT_NEAR(z.visibleHigh, 99, 1e-9);
    ClickAt(kZoomOutX, 10);
    // Zooming out multiplies by 1.2, which does not undo a zoom in by 0.7: 0.49 becomes 0.588, and
    // 50 - 58.8 is cut to 0 again.
    EXPECT_DOUBLE_EQ(z.zoom, 0.49 * 1.2);
    EXPECT_DOUBLE_EQ(z.visibleLow, 0);

    chart_.SetSeries(1, DailyRecords(8));
    ClickAt(kZoomInX, 10);
    ClickAt(kZoomInX, 10);
    const ZoomRange& small = chart_.Series(1).range;
    // The floor applies to the zoom factor, 5 / 8 = 0.625. As the factor counts for each side, 4 -
    // 5 and 4 + 5 are cut to 0 and 8 and all eight records stay visible.
    EXPECT_DOUBLE_EQ(small.zoom, 5.0 / 8) << "0.49 x 8 records is below 5";
    EXPECT_DOUBLE_EQ(small.visibleLow, 0);
    EXPECT_DOUBLE_EQ(small.visibleHigh, 8);
}

TEST_F(DynamicValueTest, DraggingWithTheHandPansTowardsOlderRecords) {
    MakeChart();
    chart_.SetSeries(1, DailyRecords(100));
    // Three clicks give 0.7 x 0.7 x 0.7 = 0.343, a window of 15.7 to 84.3. It leaves room on both
    // sides, and without that room a pan would have nowhere to go.
    for (int i = 0; i < 3; ++i) ClickAt(kZoomInX, 10);
    const ZoomRange& z = chart_.Series(1).range;
    ASSERT_NEAR(z.visibleLow, 50 - 34.3, 1e-9);

    Drag(300, 330, 150);
    EXPECT_NEAR(z.visibleLow, 50 - 34.3, 1e-9) << "without the hand tool a drag pans nothing";

    ClickAt(kHandX, 10);
    ASSERT_TRUE(chart_.Series(1).dragMode);
    hl::MouseMove(Screen(300, 150));
    Pump();
    EXPECT_EQ(platform::display::InstallHeadless().LastCursor(), ::LoadCursor(nullptr, IDC_HAND));

    // The axis is copied before the drag because panning changes it. The distance in records has
    // to be read from the scale in force when the button went down.
    const ValueAxis before = chart_.XAxis();
    const double records = before.PixelToValue(330) - before.PixelToValue(300);
    Drag(300, 330, 150);
    EXPECT_NEAR(z.visibleLow, 50 - 34.3 - records, 1e-9) << "30 pixels span " << records << " records";
    EXPECT_NEAR(z.visibleHigh, 50 + 34.3 - records, 1e-9);

    // With about 68 records over 515 pixels, a drag of 460 pixels covers about 61 records, far
    // more than the room left on the older side. The second drag starts at the end and must not
    // move past it.
    Drag(100, 560, 150);
    Drag(100, 560, 150);
    EXPECT_DOUBLE_EQ(z.visibleLow, 0) << "the oldest end stops the pan";
    EXPECT_GE(z.visibleHigh, 5);
    int first, last;
    ASSERT_TRUE(chart_.VisibleRecords(&first, &last));
    EXPECT_EQ(first, 0);

    ClickAt(kHandX, 10);
    EXPECT_FALSE(chart_.Series(1).dragMode);
}

TEST_F(DynamicValueTest, SelectorButtonsAndTheEmptyThirdSlot) {
    MakeChart();
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(1)) << "the first paint shows the stock";
    EXPECT_EQ(chart_.m_nSelectedButton, 1);
    ClickAt(10, 10);
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(0));
    EXPECT_EQ(chart_.m_nSelectedButton, 0);
    // The point lies where a third button would follow the other two. The series has to stay the
    // market, which the click before selected.
    ClickAt(150, 15);
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(0)) << "the third slot has no button";
    ClickAt(80, 10);
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(1));
    chart_.SelectSeries(2);
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(2)) << "the industry only through SelectSeries";
    chart_.SelectSeries(3);
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(2));
}

// Filling a series switches to it when its slot equals the index of the current series. The empty
// stock still has index 0, so filling slot 0 matches. Once the stock holds records its index is 1,
// and filling slot 2 leaves it current.
TEST_F(DynamicValueTest, FillingTheMarketWhileTheStockIsStillEmptySwitchesToTheMarket) {
    MakeChart();
    chart_.SetSeriesNames("上证指数", "银行", "平安银行");
    chart_.SetSeries(0, DailyRecords(20));
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(0))
        << "an empty series has index 0 until it first gets records";
    ASSERT_NE(chart_.CurrentSeries()->name, nullptr);
    EXPECT_STREQ(chart_.CurrentSeries()->name->Text(), "上证指数");
    // Once the stock has records, filling another series no longer switches.
    chart_.SelectSeries(1);
    chart_.SetSeries(1, DailyRecords(5));
    chart_.SetSeries(2, DailyRecords(7));
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(1));
}

// The arguments come in the order market, industry, stock, while the slots are 0, 2 and 1. The
// call for slot 5 is ignored.
TEST_F(DynamicValueTest, NamesGoToTheirSeriesAndFollowTheCurrentOne) {
    MakeChart();
    chart_.SetSeriesNames("上证指数", "银行", "平安银行");
    EXPECT_STREQ(chart_.NameText(0), "上证指数");
    EXPECT_STREQ(chart_.NameText(2), "银行");
    EXPECT_STREQ(chart_.NameText(1), "平安银行");
    chart_.SetSeriesNames(nullptr, nullptr, "万科A");
    EXPECT_STREQ(chart_.NameText(0), "上证指数") << "a null name keeps the old one";
    EXPECT_STREQ(chart_.NameText(1), "万科A");
    chart_.SetSeriesName(5, "x");
    chart_.SetSeriesName(2, "地产");
    EXPECT_STREQ(chart_.NameText(2), "地产");
    chart_.Init();
    EXPECT_STREQ(chart_.NameText(1), "") << "Init empties the stock's name";
    EXPECT_STREQ(chart_.NameText(0), "上证指数");
}

TEST_F(DynamicValueTest, TitlePiecesWithAndWithoutAName) {
    MakeChart();
    RecordingCanvas bare(600, 300);
    chart_.DrawAll(&bare.dc);
    const int titleWidth = Measure(chart_.m_attr.title_font, "动态估值").cx;
    const platform::DrawCall* space = bare.FindText(" ");
    ASSERT_NE(space, nullptr) << bare.recorder->Dump();
    EXPECT_EQ(space->textColor, chart_.m_attr.name_color);
    // The title is centred in the room between x = 203, right of the buttons, and x = 497, left of
    // the icons. That room is 294 pixels wide, and half of what the text leaves over goes in front
    // of it.
    EXPECT_EQ(space->rect.left, 203 + (600 - 103 - 203 - titleWidth) / 2)
        << "centred by the fixed words alone";
    const platform::DrawCall* dash = bare.FindText("- ");
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->textColor, RGB(64, 202, 20));
    ASSERT_NE(bare.FindText(U8(u8"动态估值")), nullptr);

    chart_.SetSeriesName(1, "平安银行");
    RecordingCanvas named(600, 300);
    chart_.DrawAll(&named.dc);
    const platform::DrawCall* name = named.FindText(U8(u8"平安银行 "));
    ASSERT_NE(name, nullptr) << named.recorder->Dump();
    // With a name the whole line is measured as one string, though it is drawn in pieces, so the
    // first piece starts where the joined text would.
    const int fullWidth = Measure(chart_.m_attr.title_font, "平安银行 - 动态估值").cx;
    EXPECT_EQ(name->rect.left, 203 + (600 - 103 - 203 - fullWidth) / 2);
}

TEST_F(DynamicValueTest, TrackingShowsTheRecordUnderTheMouseAndTheCrosshair) {
    MakeChart();
    std::vector<DYNAMIC_VALUE_DATA> records = DailyRecords(10);
    // A close of 12.5 sets the latest record apart from the generated ones and shows that the
    // legend writes two decimals.
    records[9].close_price = 12.5;
    records[9].time = kMay22Noon + 9 * 86400LL;
    chart_.SetSeries(1, records);
    Pump();
    {
        RecordingCanvas canvas(600, 300);
        chart_.DrawAll(&canvas.dc);
        const platform::DrawCall* date = canvas.FindText(" 2016-5-31 ");
        ASSERT_NE(date, nullptr) << canvas.recorder->Dump();
        EXPECT_EQ(date->rect.left, 75);
        const platform::DrawCall* close = canvas.FindText(U8(u8"收盘价 12.50 "));
        ASSERT_NE(close, nullptr) << "the legend shows the latest record";
        EXPECT_EQ(close->rect.left,
                  75 + std::max<int>(90, Measure(chart_.m_attr.readout_font, " 2016-5-31 ").cx));
        EXPECT_EQ(close->textColor, chart_.m_attr.close_color);
    }
    // Double click: tracking on; the record under the mouse (index 2 at its x) is shown.
    hl::DoubleClick(Screen(300, 150));
    Pump();
    ASSERT_TRUE(chart_.Series(1).tracking);
    // Record 2 lies at 65 + 2 x 515 / 9 = 179.4. The cast drops the fraction, so one pixel is
    // added to land on the right side of the record, at 180.
    const int x2 = static_cast<int>(chart_.XAxis().ValueToPixel(2)) + 1;
    hl::MouseMove(Screen(x2, 150));
    Pump();
    EXPECT_EQ(chart_.Series(1).shown.time, records[2].time);
    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    EXPECT_NE(canvas.FindText(" 2016-5-24 "), nullptr);
    const auto cross = valuetest::LinesOf(canvas.Calls(platform::DrawKind::Line), chart_.m_attr.cross_color);
    ASSERT_EQ(cross.size(), 2u);
    // The horizontal line ends one pixel beyond the plot's right edge of 580. The vertical one
    // starts at 54, 15 pixels below the plot's top, and ends on the axis.
    EXPECT_EQ(CRect(cross[0]), CRect(65, 150, 581, 150));
    EXPECT_EQ(CRect(cross[1]), CRect(x2, 54, x2, 278));
    SavePicture("valueplots_dynamic_tracking");

    hl::DoubleClick(Screen(x2, 150));
    Pump();
    EXPECT_FALSE(chart_.Series(1).tracking);
    EXPECT_EQ(chart_.Series(1).shown.time, records[2].time) << "the shown record stays";
}

TEST_F(DynamicValueTest, AbsurdPricesAndLongNamesStillDrawSoundly) {
    MakeChart();
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<DYNAMIC_VALUE_DATA> records = DailyRecords(6);
    records[1] = {kMay22Noon + 86400, nan, 1e300, inf, -1e300};
    // Sorting by time moves this record from index 4 to the end, which makes it the latest and so
    // the one shown in the legend.
    records[4].time = std::numeric_limits<int64_t>::max();  // no local date: shown as 0-0-0
    chart_.SetSeries(1, records);
    const std::string name(600, 'N');
    chart_.SetSeriesName(1, name.c_str());
    RecordingCanvas canvas(600, 300);
    chart_.DrawAll(&canvas.dc);
    for (platform::DrawKind kind : {platform::DrawKind::Line, platform::DrawKind::Text})
        for (const auto& call : canvas.Calls(kind))
            for (const POINT& p : call.points) {
                // Infinite or huge prices must not reach the drawing calls as wild coordinates.
                // The bound is far outside the 600 x 300 chart, so it allows drawing past the
                // edges but not a runaway value.
                EXPECT_LE(std::abs(p.x), 1000000) << canvas.recorder->Dump();
                EXPECT_LE(std::abs(p.y), 1000000);
            }
    bool ellipsised = false;
    for (const auto& call : canvas.Calls(platform::DrawKind::Text))
        if (call.text.rfind(std::string(10, 'N'), 0) == 0) ellipsised = call.text.ends_with("...");
    EXPECT_TRUE(ellipsised) << "the long name ends in an ellipsis before the icons\n"
                            << canvas.recorder->Dump();
    EXPECT_NE(canvas.FindText(" 0-0-0 "), nullptr) << "the latest record has no local date";
}

TEST_F(DynamicValueTest, PictureOfAStockWithNames) {
    MakeChart();
    chart_.SetSeriesNames("上证指数", "银行", "平安银行");
    std::vector<DYNAMIC_VALUE_DATA> stock;
    for (int i = 0; i < 60; ++i) {
        const double wave = 11 + 1.6 * std::sin(i / 6.0) + i * 0.03;
        stock.push_back({kMay22Noon + i * 86400LL, wave, 11.5 + i * 0.01, 13.8, 9.2});
    }
    // The stock has to be filled first. Filling the market while the stock is empty would switch
    // to the market, and the checks below expect the stock.
    chart_.SetSeries(1, stock);
    chart_.SetSeries(0, DailyRecords(60, 2800));
    Pump();
    EXPECT_EQ(chart_.CurrentSeries(), &chart_.Series(1));
    SavePicture("valueplots_dynamic");
    // The stock's button is drawn selected: its corner has the selected button's colours.
    EXPECT_NE(hl::ClientPixel(chart_.m_hWnd, POINT{75, 8}), hl::ClientPixel(chart_.m_hWnd, POINT{10, 8}));
}

}  // namespace

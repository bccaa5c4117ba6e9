// The cursor: read-out box rows per stock kind and day slot, the cross-hair's inverting
// round trip, the information-mine markers; and the chart's title, time axis and pictures.
#include "ChartDrawFixture.h"

#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace charttest {
namespace {

using platform::DrawKind;
using testsupport::U8;

// Texts of the read-out box (left of the price pane), in order.
std::vector<std::string> BoxTexts(const platform::DcRecorder& rec, int paneLeft) {
    std::vector<std::string> texts;
    for (const auto& call : rec.CallsOf(DrawKind::Text))
        if (call.rect.right <= paneLeft) texts.push_back(call.text);
    return texts;
}

// The box texts alternate label and value, so the even entries are the labels: 18 texts give 9
// labels. Any other text drawn left of the pane would break the pairing.
std::vector<std::string> Labels(const std::vector<std::string>& texts) {
    std::vector<std::string> labels;
    for (size_t i = 0; i < texts.size(); i += 2) labels.push_back(texts[i]);
    return labels;
}

// The frame height is checked apart from the labels because neither follows from the other: an
// index has six labels in a frame of 10 lines, metals have seven in one of 18. A line is 15 pixels
// and the border adds one, so 18 lines give 271.
TEST_F(ChartDrawTest, ReadoutRowsPerStockKind) {
    const struct {
        const char* what;
        LONG id;
        short type;
        int boxLines;  // 2 x rows
        std::vector<const char8_t*> labels;
    } cases[] = {
        {"stock",
         kShare,
         0,
         18,
         {u8"时间", u8"价格", u8"均价", u8"涨跌", u8"涨幅", u8"现手", u8"总量", u8"换手", u8"成交额"}},
        {"index", kIndex, 0, 10, {u8"时间", u8"指数", u8"涨跌", u8"涨幅", u8"总量", u8"成交额"}},
        {"index chart", kIndex, 64, 8, {u8"时间", u8"指数", u8"涨跌", u8"涨幅"}},
        {"metals", kMetals, 0, 18, {u8"时间", u8"价格", u8"涨跌", u8"涨幅", u8"现手", u8"总量", u8"成交额"}},
    };
    for (const auto& c : cases) {
        auto chart = Chart(c.id, CRect(0, 0, 800, 600), c.type);
        const float close = chart->m_fDay[0] > 0 ? chart->m_fDay[0] : 10.0f;
        Feed(*chart, 10, [&](int i) { return DayMinute(i, close); });
        // DrawCheck draws nothing while this flag is 0, and position 5 must be among the ten
        // minutes fed.
        chart->m_bCursorShown = 1;
        Canvas canvas(800, 600);
        chart->m_PChart.DrawCheck(&canvas.dc, 5, 1);
        std::vector<std::string> expected;
        for (const char8_t* label : c.labels) expected.push_back(U8(label));
        EXPECT_EQ(Labels(BoxTexts(*canvas.rec, chart->m_PChart.m_rect.left)), expected) << c.what;
        const auto frames = canvas.rec->CallsOf(DrawKind::FrameRect);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        EXPECT_EQ(frames[0].rect.bottom - frames[0].rect.top, 15 * c.boxLines + 1) << c.what;
    }
}

// Values stand at the odd entries, so texts[2k + 1] belongs to row k of the stock's nine labels: 3
// is the price, 9 the percentage, 13 the total volume and 15 the turnover.
TEST_F(ChartDrawTest, ReadoutValuesOfAStockMinute) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    // fVolume is a running total of 1000, 2000 and 3000 shares. At position 2 the minute's own
    // volume is therefore 3000 - 2000 = 1000 shares, or 10 hands of 100, and the total so far is
    // 30 hands.
    Feed(*chart, 3, [](int i) {
        Minute m{};
        m.fPrice = i == 2 ? 10.5f : 10.2f;
        m.fVolume = 1000.0f * (i + 1);
        m.fAmount = m.fVolume * 10.3f;
        return m;
    });
    chart->m_bCursorShown = 1;
    Canvas canvas(800, 600);
    chart->m_PChart.DrawCheck(&canvas.dc, 2, 1);
    const auto texts = BoxTexts(*canvas.rec, chart->m_PChart.m_rect.left);
    ASSERT_EQ(texts.size(), 18u);
    EXPECT_EQ(texts[1], "9:32");
    EXPECT_EQ(texts[3], "10.50");
    EXPECT_EQ(texts[9], "5.00%");
    EXPECT_EQ(texts[11], "10");   // the minute's 1000 shares in hands
    EXPECT_EQ(texts[13], "30");   // 3000 shares so far: never below the last volume
    EXPECT_EQ(texts[15], "-  ");  // no tradable-share figure
}

// Ten minutes fill positions 0 to 9, so 10 is the first without data, and 240 is the first past a
// share's day. The last case asks for a valid position, which leaves the flag as the sole reason
// for drawing nothing.
TEST_F(ChartDrawTest, NoReadoutWithoutAReceivedMinute) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    Feed(*chart, 10, [](int i) { return DayMinute(i); });
    const struct {
        const char* what;
        int cursorMode;
        short pos;
    } cases[] = {
        {"beyond the received minutes", 1, 10},
        {"beyond the day", 1, 240},
        {"negative", 1, -1},
        {"not in cursor mode", 0, 3},
    };
    for (const auto& c : cases) {
        chart->m_bCursorShown = c.cursorMode;
        Canvas canvas(800, 600);
        chart->m_PChart.DrawCheck(&canvas.dc, c.pos, 1);
        EXPECT_EQ(canvas.rec->Size(), 0u) << c.what;
    }
}

// The days lie side by side in slots of 240 positions, the oldest on the left: 5 falls in January
// 3, 245 = 240 + 5 in January 4 and 485 = 480 + 5 in the current day. Past days are added newest
// first, so the oldest is last in m_HisDays.
TEST_F(ChartDrawTest, AThreeDayReadoutShowsEachSlotsOwnDay) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 0, 3);
    Feed(*chart, 10, [](int i) { return DayMinute(i); });
    tagHISMINUTE* previous = AddPastDay(*chart, 20240104, 240, [](int i) { return DayMinute(i, 9.0f); });
    tagHISMINUTE* older = AddPastDay(*chart, 20240103, 240, [](int i) { return DayMinute(i, 11.0f); });
    // The price colour has to come from the slot's own fPreClose; entry 3 of g_MyUiColor marks a
    // rise and 4 a fall. Prices built round 11.0 are a fall against 12.0, but would be a rise
    // against a close of 10.
    previous->fPreClose = 9.0f;
    older->fPreClose = 12.0f;  // the older day fell against its own close
    chart->m_bCursorShown = 1;
    const struct {
        short pos;
        const char* date;
        int priceEntry;
    } cases[] = {{5, "01/03", 4}, {245, "01/04", 3}, {485, "01/05", 3}};
    for (const auto& c : cases) {
        Canvas canvas(800, 600);
        chart->m_PChart.DrawCheck(&canvas.dc, c.pos, 1);
        const auto calls = canvas.rec->CallsOf(DrawKind::Text);
        ASSERT_GE(calls.size(), 6u) << c.pos;
        // With several days a date row comes before the time row, which moves the price value from
        // entry 3 to entry 5.
        EXPECT_EQ(calls[0].text, U8(u8"日期"));
        EXPECT_EQ(calls[1].text, c.date) << c.pos;
        EXPECT_EQ(calls[5].textColor, g_MyUiColor[c.priceEntry]) << c.pos;
    }
    // A slot whose day is not loaded paints nothing.
    chart->m_HisDays.pop_back();
    // The entry taken off the back was January 3, the day of the first slot, so position 5 now has
    // no data behind it.
    Canvas canvas(800, 600);
    chart->m_PChart.DrawCheck(&canvas.dc, 5, 1);
    EXPECT_EQ(canvas.rec->Size(), 0u);
}

TEST_F(ChartDrawTest, TheCrossHairDrawnTwiceRestoresThePicture) {
    auto chart = Chart(kShare, CRect(0, 0, 640, 480), 4);
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 640, 480));
    Feed(*chart, 120, [](int i) { return DayMinute(i); });
    Canvas canvas(640, 480);
    chart->Draw(&canvas.dc, 1);
    std::vector<COLORREF> before;
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) before.push_back(canvas.Pixel(x, y));
    chart->m_CheckPos = 60;
    chart->m_nCursorY = chart->m_PChart.m_rect.top + 40;
    const int x = chart->Pos2X(60);
    chart->DrawCheckLine(&canvas.dc);
    // before[0] is the corner pixel (0, 0). Without this check a DrawCheckLine that drew nothing
    // at all would pass the comparison below.
    EXPECT_NE(canvas.Pixel(x, chart->m_PChart.m_rect.top + 10), before[0]);
    // m_CheckPos and m_nCursorY must be the same as in the first call; otherwise this one would
    // invert other pixels and leave the first cross on the picture.
    chart->DrawCheckLine(&canvas.dc);
    std::vector<COLORREF> after;
    for (int y = 0; y < 480; y += 3)
        for (int xx = 0; xx < 640; xx += 3) after.push_back(canvas.Pixel(xx, y));
    EXPECT_EQ(before, after);
    // A negative position draws nothing.
    canvas.rec->Clear();
    chart->m_CheckPos = -1;
    chart->DrawCheckLine(&canvas.dc);
    EXPECT_EQ(canvas.rec->Size(), 0u);
}

// Marker places go from clock time through Time2Pos to a chart position, then through Pos2X to a
// pixel. Visible and hidden mines are indexed separately: the hidden one at 10:00 is 0 in its own
// list, the visible one at 14:00 is 1 in the other.
TEST_F(ChartDrawTest, InformationMineMarkersAreHitByTheirBoxes) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    FakeInfoBar bar;
    FakeMines mines;
    chart->m_pMineData = &mines;
    const CRect& rc = chart->m_PChart.m_rect;
    const int x935 = chart->Pos2X(CStock::Time2Pos(935, 0));
    const int x1000 = chart->Pos2X(CStock::Time2Pos(1000, 0));
    int index = -1;
    EXPECT_EQ(chart->m_PChart.PtInInfoMine(CPoint(x935, rc.top + 5), index), 0);  // no bar yet
    // The pointer is static and shared by the charts, so the call above relies on it being null
    // when the test starts.
    COLQuotes::s_pInfoBar = &bar;
    // A box spans x - 5 up to but not including x + 11, 16 pixels in all, hence the hit at x - 5
    // and the miss at x + 11.
    const struct {
        const char* what;
        CPoint pt;
        int mine, hidden, index;
    } cases[] = {
        {"on the first marker", {x935, rc.top + 5}, 1, 0, 0},
        {"box starts 5 left", {x935 - 5, rc.top + 1}, 1, 0, 0},
        {"box ends 11 right", {x935 + 11, rc.top + 5}, 0, 0, -1},
        {"hidden list one row lower", {x1000, rc.top + 20}, 0, 1, 0},
        {"afternoon marker", {chart->Pos2X(CStock::Time2Pos(1400, 0)), rc.top + 16}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // Reset on each pass, so that an index left by the case before cannot pass for a new hit.
        index = -1;
        EXPECT_EQ(chart->m_PChart.PtInInfoMine(c.pt, index), c.mine) << c.what;
        int hiddenIndex = -1;
        EXPECT_EQ(chart->m_PChart.PtInHideInfo(c.pt, hiddenIndex), c.hidden) << c.what;
        EXPECT_EQ(c.mine ? index : (c.hidden ? hiddenIndex : -1), c.index) << c.what;
    }
    // Another stock's mines, or the bar on another data type: no markers.
    mines.stock = kOverlay;
    EXPECT_EQ(chart->m_PChart.PtInInfoMine(CPoint(x935, rc.top + 5), index), 0);
    // Put back first, so that the bar's data type is the one condition left that can hide the
    // marker.
    mines.stock = kShare;
    bar.dataType = 1;
    EXPECT_EQ(chart->m_PChart.PtInInfoMine(CPoint(x935, rc.top + 5), index), 0);
    (void)x1000;
}

// ---- title and time axis -------------------------------------------------------------------------

std::vector<std::string> StripTexts(const platform::DcRecorder& rec, int top) {
    std::vector<std::string> texts;
    for (const auto& call : rec.CallsOf(DrawKind::Text))
        if (call.rect.top >= top) texts.push_back(call.text);
    return texts;
}

// The metals day starts at 6:00 and runs past midnight, so the labels wrap from 22:00 to 0:00 and
// are expected in axis order. Widths 449 and 450 pin both sides of the limit; at 600 all twelve
// two-hour labels fit.
TEST_F(ChartDrawTest, MetalsTimeLabelsThinOutBelow450Pixels) {
    const struct {
        int width;
        std::vector<std::string> labels;
    } cases[] = {
        {449, {"6:00", "8:00", "12:00", "16:00", "20:00", "0:00", "4:00"}},
        // From 450 pixels every segment may be labelled, as far as the labels do not run into
        // each other.
        {450, {"6:00", "8:00", "10:00", "14:00", "18:00", "22:00", "2:00", "4:00"}},
        {600,
         {"6:00", "8:00", "10:00", "12:00", "14:00", "16:00", "18:00", "20:00", "22:00", "0:00", "2:00",
          "4:00"}},
    };
    for (const auto& c : cases) {
        auto chart = Chart(kMetals, CRect(0, 0, c.width, 300));
        Canvas canvas(c.width, 300);
        chart->DrawTimeAxis(&canvas.dc, 1);
        EXPECT_EQ(StripTexts(*canvas.rec, chart->m_rcDraw.bottom), c.labels) << c.width;
    }
}

TEST_F(ChartDrawTest, TimeLabelsNeverRunTogether) {
    // Narrow metals and share charts: every label drawn keeps a gap of half a digit or more from
    // the one before it, the first time is always there.
    for (const auto& [stock, width] : std::vector<std::pair<LONG, int>>{
             {kMetals, 380}, {kMetals, 300}, {kMetals, 449}, {kShare, 160}, {kShare, 120}}) {
        auto chart = Chart(stock, CRect(0, 0, width, 300));
        Canvas canvas(width, 300);
        chart->DrawTimeAxis(&canvas.dc, 1);
        const auto calls = canvas.rec->CallsOf(DrawKind::Text);
        ASSERT_FALSE(calls.empty()) << width;
        EXPECT_EQ(calls[0].text, stock == kMetals ? "6:00" : "9:30") << width;
        // GetTextExtent measures in the font selected into the DC, so the axis font must be set
        // before the widths below are taken.
        canvas.dc.SelectObject(intraday::Metrics().axis);
        const int gap = std::max(2, intraday::Metrics().digitWidth / 2);
        int lastRight = INT_MIN;
        for (const auto& call : calls) {
            // The rectangle may be wider than its text, so the text's real span is rebuilt from
            // the centre and the measured width. A text 28 wide centred on 100 covers 86 to 114;
            // with a gap of 3, the next one of that width may be centred no nearer than 131.
            const int centre = (call.rect.left + call.rect.right) / 2;
            const int half = canvas.dc.GetTextExtent(call.text.c_str()).cx / 2;
            if (lastRight != INT_MIN) {
                EXPECT_GE(centre - half, lastRight + gap) << width << " " << call.text;
            }
            lastRight = centre + half;
        }
    }
}

// The first of the three slots has no day loaded and gets no label, which leaves two: the past
// day's date at 240 and the current day's opening time at 480. The tolerance of 2 pixels absorbs
// rounding.
TEST_F(ChartDrawTest, MultiDayLabelsStandAtEachDaysFirstPosition) {
    auto chart = Chart(kShare, CRect(0, 0, 800, 600), 0, 3);
    AddPastDay(*chart, 20240104, 240, [](int i) { return DayMinute(i); });  // only the previous day
    Canvas canvas(800, 600);
    chart->DrawTimeAxis(&canvas.dc, 1);
    const auto calls = canvas.rec->CallsOf(DrawKind::Text);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "01/04");
    EXPECT_EQ(calls[1].text, "9:30");
    // Each label is centred on its day's first position.
    EXPECT_NEAR((calls[0].rect.left + calls[0].rect.right) / 2.0, chart->Pos2X(240), 2);
    EXPECT_NEAR((calls[1].rect.left + calls[1].rect.right) / 2.0, chart->Pos2X(480), 2);
    // Metals days are labelled at their own day length.
    auto metals = Chart(kMetals, CRect(0, 0, 800, 600), 0, 2);
    // 100 minutes are loaded, yet the next label belongs at 1395, the full length of a metals day:
    // a slot's width does not depend on how many minutes its day holds.
    AddPastDay(*metals, 20240104, 100, [](int i) { return DayMinute(i, 380.0f); });
    Canvas m(800, 600);
    metals->DrawTimeAxis(&m.dc, 1);
    const auto mcalls = m.rec->CallsOf(DrawKind::Text);
    ASSERT_EQ(mcalls.size(), 2u);
    EXPECT_NEAR((mcalls[1].rect.left + mcalls[1].rect.right) / 2.0, metals->Pos2X(1395), 2);
}

TEST_F(ChartDrawTest, TitlePiecesAreClippedToTheTitleLine) {
    // A global setting that adds the two limit prices to the title. It is set back to 0 at the end
    // because other tests share the object.
    g_MySysConfig.IsShowOLUpDownPrice = 1;
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_bSettingsOwner = 1;
    ASSERT_EQ(chart->RefStocks_Add(kOverlay), 1);
    Canvas canvas(800, 600);
    chart->DrawTitle(&canvas.dc);
    std::vector<std::string> texts = canvas.rec->Texts();
    const std::vector<std::string> expected = {
        U8(u8"测试股票  分时 "), U8(u8"成"),         U8(u8"交"),       U8(u8"量 "),
        U8(u8"涨停:11.00 "),     U8(u8"跌停:9.00 "), U8(u8"浦发银行 ")};
    EXPECT_EQ(texts, expected);
    const auto calls = canvas.rec->CallsOf(DrawKind::Text);
    EXPECT_EQ(calls[4].textColor, g_MyUiColor[3]);
    EXPECT_EQ(calls[5].textColor, g_MyUiColor[4]);
    // A narrow chart cuts the title at its right edge: 7 characters + 16 pixels inside.
    auto narrow = Chart(kShare, CRect(0, 0, 160, 300));
    narrow->m_bSettingsOwner = 1;
    Canvas small(160, 300);
    small.dc.SetRecorder(nullptr);
    narrow->DrawTitle(&small.dc);
    // 160 - 49 - 16 = 95, so columns 95 to 159 must stay black over the 17 rows of the title line.
    // ASSERT stops at the first wrong pixel instead of reporting up to 1105 of them.
    for (int y = 0; y < 17; ++y)
        for (int x = 160 - 7 * 7 - 16; x < 160; ++x)
            ASSERT_EQ(small.Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
    g_MySysConfig.IsShowOLUpDownPrice = 0;
}

// The chart is built directly because the Chart helper gives it a stock. m_bBorder accounts for
// the second call; a title, axis or pane call would raise the count above 2.
TEST_F(ChartDrawTest, AChartWithoutAStockPaintsItsBackgroundAndBorderOnly) {
    COLQuotes chart;
    chart.m_bBorder = 1;
    chart.m_bSettingsOwner = 1;
    chart.Size(CRect(0, 0, 300, 200));
    Canvas canvas(300, 200);
    chart.Draw(&canvas.dc, 1);
    const auto calls = canvas.rec->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, DrawKind::FillRect);
    EXPECT_EQ(calls[1].kind, DrawKind::FrameRect);
}

TEST_F(ChartDrawTest, TheOwnerDrawsItsCornerIconsAndMineMarkersWithoutTheKeyColour) {
    auto chart = Chart(kShare, CRect(0, 0, 400, 300));
    chart->m_bSettingsOwner = 1;
    chart->Size(CRect(0, 0, 400, 300));
    FakeInfoBar bar;
    FakeMines mines;
    COLQuotes::s_pInfoBar = &bar;
    chart->m_pMineData = &mines;
    Canvas canvas(400, 300);
    chart->Draw(&canvas.dc, 1);
    // Checks a rectangle for the icons' key colour and counts the pixels that differ from the
    // background, g_MyUiColor[0]. The count is needed because an empty rectangle would pass the
    // key colour check as well.
    const auto drawn = [&](const CRect& rc) {
        int painted = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                EXPECT_NE(canvas.Pixel(x, y), RGB(128, 0, 0)) << x << "," << y;
                painted += canvas.Pixel(x, y) != g_MyUiColor[0];
            }
        return painted;
    };
    EXPECT_GT(drawn(chart->get_arrow_left_down()), 20);
    EXPECT_GT(drawn(chart->get_arrow_left_down_double()), 20);
    EXPECT_GT(drawn(CRect(383, 283, 398, 298)), 20);
    const int x = chart->Pos2X(CStock::Time2Pos(935, 0));
    const int top = chart->m_PChart.m_rect.top;
    EXPECT_GT(drawn(CRect(x - 5, top + 2, x + 11, top + 16)), 20);
    // The stock's kind bit 0x800 (a metals contract) hides the icons.
    auto metals = Chart(kMetals, CRect(0, 0, 400, 300));
    metals->m_bSettingsOwner = 1;
    Canvas plain(400, 300);
    metals->Draw(&plain.dc, 1);
    // On a chart 400 wide the first corner icon would cover columns 384 to 399 from row 2 down, so
    // this pixel lies inside it.
    EXPECT_EQ(plain.Pixel(390, 8), g_MyUiColor[0]);
}

// Tab indexes differ from data types, so the mapped index is what gets compared with GetCurSel.
// From tab 0 the types 0, 4, 4, 2, 0 map to 0, 3, 3, 1, 0; the first 0 and the second 4 find their
// tab already selected, which leaves 3, 1, 0.
TEST_F(ChartDrawTest, ADataTypeSwitchSelectsItsTabOnlyWhenAnotherIsSelected) {
    struct Tabs : IOLQuotesTabRow {
        int GetCurSel() override { return current; }
        void SetCurSel(int index) override {
            // current has to follow the selection, otherwise the repeated type 4 would select tab
            // 3 again.
            current = index;
            selected.push_back(index);
        }
        int Turn_TabSel_from_DataType(short type) override { return type == 4 ? 3 : type == 2 ? 1 : 0; }
        int current = 0;
        std::vector<int> selected;
    } tabs;
    auto chart = Chart(kShare, CRect(0, 0, 800, 600));
    chart->m_pTabRow = &tabs;
    for (short type : {0, 4, 4, 2, 0}) chart->set_DataType(type);
    EXPECT_EQ(tabs.selected, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(chart->SubChart(), nullptr);  // back to type 0: no sub-chart, the panes laid out again
    EXPECT_EQ(chart->m_VChart.m_rect.bottom, chart->m_rcDraw.bottom);
}

TEST_F(ChartDrawTest, CornerIconsFollowTheChartSizeFlags) {
    COLQuotes chart;
    chart.Size(CRect(0, 0, 300, 200));
    EXPECT_EQ(chart.get_arrow_left_down(), CRect(284, 2, 300, 18));
    EXPECT_EQ(chart.get_arrow_left_down_double(), CRect(264, 2, 280, 18));
    EXPECT_EQ(chart.get_arrow_down_up(), CRect(283, 188, 298, 203));
    // In these cases the first image is 3 once m_bLargeChart is not 0, the second is 4 when it is
    // 2 or m_bMiddleChart is set, and the third is 0 while m_bLargeChartVert is set.
    const struct {
        int large, middle, vert;
        int images[3];
    } cases[] = {{0, 0, 0, {2, 5, 1}}, {1, 0, 1, {3, 5, 0}}, {2, 0, 0, {3, 4, 1}}, {0, 1, 0, {2, 4, 1}}};
    for (const auto& c : cases) {
        chart.m_bLargeChart = c.large;
        chart.m_bMiddleChart = c.middle;
        chart.m_bLargeChartVert = c.vert;
        EXPECT_EQ(chart.ArrowLeftDownImage(), c.images[0]);
        EXPECT_EQ(chart.ArrowLeftDownDoubleImage(), c.images[1]);
        EXPECT_EQ(chart.ArrowDownUpImage(), c.images[2]);
    }
}

}  // namespace
}  // namespace charttest

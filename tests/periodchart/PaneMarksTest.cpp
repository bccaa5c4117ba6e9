// The main pane's marks: ex-rights icons placed by their event dates, the highest and lowest
// labels, and the positions of the information-mine and diary marks.
#include "PaneFixture.h"

#include "platform/gdi/DcRecorder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace periodtest;
using namespace panetest;
using platform::DrawCall;
using platform::DrawKind;

namespace {

// A controller whose bar column of a date is the column of the bar carrying that date (the
// controller's own mapping comes with its coordinates); it records the dates asked.
class DatedChart : public CHisQuotes {
public:
    // The search is linear and the first bar with the date wins. Both sides are compared as
    // unsigned 32-bit values because minute dates such as 2301040930 lie above the signed limit of
    // 2147483647 and may be held as negative numbers.
    int Time2X(LONG date) override {
        // Recorded before the search, so a date that no bar carries is still listed among those
        // asked.
        asked.push_back(static_cast<uint32_t>(date));
        for (int i = 0; i < m_nCount; ++i)
            if (static_cast<uint32_t>(m_Drawn[static_cast<size_t>(i)].m_lDate) == static_cast<uint32_t>(date))
                return Pos2X(static_cast<short>(i));
        return -1;
    }
    // Grows with each call, in call order; a test that compares it has to clear it just before the
    // drawing it examines.
    std::vector<uint32_t> asked;
};

// The braces zero the remaining fields, so a record has no cash or other terms until a test sets
// them.
CPowerData Event(LONG date) {
    CPowerData p{};
    p.m_lDate = date;
    return p;
}

class PaneMarksTest : public PaneTest {
protected:
    void SetUp() override {
        // The base set-up runs first; the chart assigned afterwards replaces whatever the base
        // left in that member.
        PaneTest::SetUp();
        chart = std::make_unique<DatedChart>();
        chart->m_rect = chart->m_rcChart = CRect(0, 0, 460, 400);
        canvas = std::make_unique<Canvas>(460, 300, RGB(0, 0, 0));
        // The tests need both results of a drawing: the recorder's list of calls and the pixels on
        // the canvas, which some of them read back with GetPixel.
        canvas->dc.SetRecorder(rec);
    }
    // Valid while chart holds the DatedChart made in SetUp. A test that puts a plain CHisQuotes
    // there must not call this, as the cast is unchecked.
    DatedChart& Dated() { return static_cast<DatedChart&>(*chart); }
    // Bars on the given dates.
    void LoadDates(const std::vector<uint32_t>& dates) {
        // Equal closes of 10 give lows of 9.7 or 9.8 and highs of 10.2 or 10.3, so the bars fit
        // the 9 to 11 price range that the ex-rights tests set on the pane.
        std::vector<CHisDay> bars = Bars(std::vector<float>(dates.size(), 10.0f));
        for (size_t i = 0; i < dates.size(); ++i) bars[i].m_lDate = static_cast<LONG>(dates[i]);
        Load(bars);
    }
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    std::unique_ptr<Canvas> canvas;
};

// The test looks at the dates the pane passes to Time2X while drawing, not at pixels: an event
// that is skipped, or never reached, leaves no entry.
TEST_F(PaneMarksTest, ExRightsMarksByEventDate) {
    struct Case {
        const char* what;
        short period;
        std::vector<uint32_t> bars;
        std::vector<LONG> events;  // newest first
        std::vector<uint32_t> asked;
    };
    // In the first case 20240302 is later than the last bar and is passed over, 20230302 is looked
    // up, and 20220302 precedes the first bar, which ends the walk before 20210302. In the second,
    // 20230104 becomes 230104 * 10000 + 930 = 2301040930. In the third, month and day 0104 do
    // match the bars, so it is the year 2021 that rules the event out.
    const Case cases[] = {
        {"three years, the middle one shown: the newest skipped, the walk ends at the oldest",
         1,
         {20230301, 20230302, 20230303},
         {20240302, 20230302, 20220302, 20210302},
         {20230302}},
        {"5-minute bars with the year: the event's day at 09:30",
         7,
         {2301040925u, 2301040930u, 2301040935u},
         {20230104},
         {2301040930u}},
        {"minute bars without the year and an event of a past year: nothing",
         7,
         {1040925, 1040930, 1040935},
         {20210104},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_nPeriod = c.period;
        LoadDates(c.bars);
        chart->m_Power.RemoveAll();
        chart->m_Power.m_bAscend = 0;  // newest first, as the controller keeps them
        for (LONG d : c.events) chart->m_Power.Add(Event(d));
        // Cleared after loading and filling, so that the list holds the lookups of DrawCQ alone.
        Dated().asked.clear();
        auto pane = MakePane(1, CRect(0, 0, 400, 250));
        pane->m_fMax = 11;
        pane->m_fMin = 9;
        pane->DrawCQ(&canvas->dc);
        // Comparing whole vectors checks the order and the number of lookups too, so a second
        // lookup of the same date would fail.
        EXPECT_EQ(Dated().asked, c.asked);
    }
}

// Ex-rights records closer together than a mark is wide (several in one bar of a long period,
// or neighbouring bars narrower than the mark) share one mark, so that no mark covers another;
// the shared mark's tip gives a line for each of its records.
TEST_F(PaneMarksTest, RecordsCloserThanAMarkShareOneMarkWithEachOnesTip) {
    // The controller's own placing: an event lies on the first bar dated on or after it.
    chart = std::make_unique<CHisQuotes>();
    // The new controller has none of the rectangles that SetUp gave the old one, and the bar
    // columns used below depend on them.
    chart->m_rect = chart->m_rcChart = CRect(0, 0, 460, 400);
    chart->m_nPeriod = 3;  // monthly bars, dated on the month's last trading day
    std::vector<uint32_t> months;
    // Sixty bars from 20190128 to 20231228. Index 50 gives 2019 + 4 and month 50 % 12 + 1 = 3, so
    // 20230328; index 49 is 20230228 and index 20 is 20200928.
    for (int i = 0; i < 60; ++i)
        months.push_back(static_cast<uint32_t>((2019 + i / 12) * 10000 + (i % 12 + 1) * 100 + 28));
    LoadDates(months);
    auto pane = MakePane(1, CRect(0, 0, 400, 250));
    pane->m_fMax = 11;
    pane->m_fMin = 9;
    // The sharing at bars 50 and 49 is meaningful only if neighbouring columns are less than the
    // 16 pixels of a mark apart.
    ASSERT_LT(chart->Pos2X(1) - chart->Pos2X(0), 16) << "bars narrower than a mark";
    // Newest first: two records in one month, one in the month before, one far back.
    const struct {
        // The day replaces the day of the bar's own date. It must not exceed 28, or the event
        // would fall to the next month's bar. The cash amounts differ from each other because they
        // serve below to tell the records apart.
        int bar, day;
        float cash;
    } records[] = {{50, 15, 1}, {50, 5, 2}, {49, 28, 3}, {20, 10, 4}};
    chart->m_Power.RemoveAll();
    chart->m_Power.m_bAscend = 0;
    chart->m_cPowerType = 0;
    for (const auto& r : records) {
        // Dividing and multiplying by 100 strips the day: 20230328 becomes 20230300, and adding 15
        // gives 20230315, which lies on the bar of 20230328.
        CPowerData p = Event(static_cast<LONG>(months[static_cast<size_t>(r.bar)] / 100 * 100 + r.day));
        p.m_fCash = r.cash;
        chart->m_Power.Add(p);
    }
    // Makes sure that both records of the same month were kept; otherwise a single mark would
    // prove nothing about sharing.
    ASSERT_EQ(chart->m_Power.GetSize(), 4);

    rec->Clear();
    pane->DrawCQ(&canvas->dc);
    // Each icon shows up as one AlphaBlend call, so the rectangles of those calls are the marks in
    // drawing order.
    std::vector<CRect> marks;
    for (const DrawCall& call : rec->Calls())
        if (call.kind == DrawKind::AlphaBlend) marks.push_back(call.rect);
    const int bottom = 250;
    // A mark is a 16-pixel cell, 8 to each side of the column, with its lower edge on the pane's
    // bottom. The shared mark is centred on bar 50, the newest of its records, not between bars 50
    // and 49.
    const std::vector<CRect> expected = {
        CRect(chart->Pos2X(50) - 8, bottom - 16, chart->Pos2X(50) + 8, bottom),
        CRect(chart->Pos2X(20) - 8, bottom - 16, chart->Pos2X(20) + 8, bottom),
    };
    EXPECT_EQ(marks, expected) << "one mark for the three records at bars 50 and 49, one for bar 20";

    // The first point is one pixel inside the left edge of the shared mark and the second is the
    // middle of the single one, so a corner and a centre are both tried.
    const struct {
        const char* what;
        CPoint at;
        std::vector<float> cash;  // the records whose lines the tip holds
    } tips[] = {
        {"the shared mark", CPoint(chart->Pos2X(50) - 7, bottom - 2), {1, 2, 3}},
        {"the single mark", CPoint(chart->Pos2X(20), bottom - 8), {4}},
    };
    for (const auto& t : tips) {
        SCOPED_TRACE(t.what);
        CStringArray lines;
        ASSERT_EQ(pane->GetTip(t.at, lines), 1);
        std::vector<std::string> shown, wanted;
        for (INT_PTR k = 0; k < lines.GetSize(); ++k) shown.push_back(lines[k].GetString());
        // The expected lines are built by finding each record through its cash amount. The prefix
        // is the one shown for adjustment type 0, which was set above.
        for (float cash : t.cash)
            for (INT_PTR k = 0; k < chart->m_Power.GetSize(); ++k)
                if (chart->m_Power[k].m_fCash == cash)
                    wanted.push_back(std::string("不除权") + chart->m_Power[k].FormatText().GetString());
        // Sorting both sides leaves the order of the tip's lines open and checks just their
        // content and number.
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        int index = -1;
        EXPECT_EQ(pane->PtInCQ(t.at, index), 1);
    }
    canvas->Save("pane_exrights_marks_shared.png");
}

// The ex-rights mark reads as what it is: the character 权 in white on a badge, centred on the
// event's bar and standing on the pane's foot, in a colour of its own for each adjustment.
TEST_F(PaneMarksTest, TheExRightsMarkIsTheCharacterOnABadge) {
    testsupport::InstallSkinImages();
    chart->m_nPeriod = 1;
    LoadDates({20230301, 20230302, 20230303});
    chart->m_Power.RemoveAll();
    chart->m_Power.m_bAscend = 0;
    chart->m_Power.Add(Event(20230302));
    auto pane = MakePane(1, CRect(0, 0, 400, 250));
    pane->m_fMax = 11;
    pane->m_fMin = 9;
    const int left = chart->Pos2X(1) - 8, top = 250 - 16;
    std::vector<COLORREF> badges;
    for (BYTE type : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Wiped for each type: the count of stray pixels takes anything not black as drawn, and
        // the previous badge would otherwise remain underneath.
        canvas->dc.FillSolidRect(0, 0, 460, 300, RGB(0, 0, 0));
        chart->m_cPowerType = type;
        pane->DrawCQ(&canvas->dc);
        // This sample has to hit the badge's fill and not a stroke, since the filled count below
        // compares pixels with it.
        const COLORREF badge = canvas->dc.GetPixel(left + 3, top + 3);
        int white = 0, filled = 0, outside = 0;
        // The scan covers a 4-pixel border around the 16 by 16 cell. It reaches row 253, below the
        // pane's bottom at 250 but still on the 300-row canvas, so spilling under the foot is
        // noticed as well.
        for (int y = top - 4; y < top + 20; ++y)
            for (int x = left - 4; x < left + 20; ++x) {
                const COLORREF p = canvas->dc.GetPixel(x, y);
                const bool inCell = x >= left && x < left + 16 && y >= top && y < top + 16;
                if (!inCell && p != RGB(0, 0, 0)) ++outside;
                // An exact match, so blended pixels at the edges of strokes do not count; the
                // minimum of 15 refers to full-strength ones.
                if (p == RGB(0xF0, 0xF0, 0xF0)) ++white;
                if (p == badge) ++filled;
            }
        EXPECT_NE(badge, RGB(0, 0, 0));
        EXPECT_GE(white, 15) << "the character's strokes";
        EXPECT_GE(filled, 60) << "the badge around them";
        EXPECT_EQ(outside, 0) << "the mark keeps to its cell";
        badges.push_back(badge);
        if (type == 0) canvas->Save("pane_exrights_mark.png");
    }
    EXPECT_NE(badges[0], badges[1]);
    EXPECT_NE(badges[1], badges[2]);
    EXPECT_NE(badges[0], badges[2]);
}

TEST_F(PaneMarksTest, HighestAndLowestLabels) {
    struct Case {
        const char* what;
        std::vector<float> highs;
        int price3;
        // Zero stands for a right edge computed from the last bar's column, which is known once
        // the bars are loaded.
        int paneRight;
        int highBar;
        int side;  // +1 label right of the bar, -1 left of it
        const char* text;
    };
    const Case cases[] = {
        {"equal highs: the leftmost", {12, 12.5f, 12.5f, 11}, 0, 400, 1, 1, "12.50"},
        {"three decimals", {12, 12.5f, 11, 11}, 1, 400, 1, 1, "12.500"},
        {"near the right edge: pointing from the left", {11, 11, 11, 12.5f}, 0, 0, 3, -1, "12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        std::vector<CHisDay> bars = Bars(std::vector<float>(c.highs.size(), 10.0f));
        // Only the highs change. The lows stay at 9.7 and 9.8, so the lowest label is drawn in
        // each case and comes second.
        for (size_t i = 0; i < bars.size(); ++i) bars[i].m_fHigh = c.highs[i];
        Load(bars);
        chart->m_bPrice3Decimal = c.price3;
        // With 20 pixels beyond the last bar and the text starting 10 away from it, too little
        // room is left on the right, which forces the label to the other side.
        const int right = c.paneRight ? c.paneRight : chart->Pos2X(3) + 20;
        auto pane = MakePane(1, CRect(0, 0, right, 250));
        pane->m_fMax = 13;
        pane->m_fMin = 9;
        pane->DrawMinMax(&canvas->dc);
        const auto texts = rec->CallsOf(DrawKind::Text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, c.text);
        const int x = chart->Pos2X(static_cast<short>(c.highBar));
        const int y = pane->Value2Y(c.highs[static_cast<size_t>(c.highBar)], 1);
        EXPECT_EQ(texts[0].points[0].x, x + c.side * 10);
        EXPECT_EQ(texts[0].points[0].y, y + 1);
        if (c.side < 0) {
            EXPECT_NEAR(texts[0].rect.right, x - 10, 1);  // right-aligned, ending left of the bar
        } else {
            EXPECT_EQ(texts[0].rect.left, x + 10);
        }
        const auto lines = rec->CallsOf(DrawKind::Line);
        // The indices below rely on drawing order: the highest's lines come first and the lowest's
        // begin at index 3.
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0].points[1].x, x + c.side * 10);
        EXPECT_EQ(lines[0].points[1].y, y + kTitle / 2);        // the highest's line slants down
        EXPECT_EQ(lines[3].points[1].y, lines[3].points[0].y);  // the lowest's line is level
    }
}

TEST_F(PaneMarksTest, MineAndDiaryPositionsInsideThePaneOnly) {
    LoadDates({20230301, 20230302, 20230303});
    // The top of 20 shows that the mine mark is measured from the pane and not from the canvas.
    auto pane = MakePane(1, CRect(0, 20, 400, 250));
    POINT pt{};
    ASSERT_TRUE(pane->get_mine_point_by_date(20230302, pt));
    EXPECT_EQ(pt.x, chart->Pos2X(1) - 8);
    EXPECT_EQ(pt.y, 20 + kTitle + 1);
    ASSERT_TRUE(pane->get_MineDiraryRecord_point_by_date(20230302, pt));
    EXPECT_EQ(pt.y, 250 - 17);
    EXPECT_FALSE(pane->get_mine_point_by_date(20230309, pt));  // no bar: column -1
    // With the pane's left edge exactly on the column, the position is refused: the edge itself
    // counts as outside.
    pane->Size(CRect(chart->Pos2X(1), 20, 400, 250));          // the column on the left edge
    EXPECT_FALSE(pane->get_mine_point_by_date(20230302, pt));
}

TEST_F(PaneMarksTest, MineAsterisksAndDiaryIconsOfTheHostViewsMineData) {
    LoadDates({20230301, 20230302, 20230303, 20230306});
    chart->m_lStockID = kStock;
    HostView view;
    ASSERT_TRUE(view.Make());
    chart->m_pView = &view;
    FakeMine mine;
    // The first list feeds the asterisks, here at bars 1 and 3, and the second the diary icons, at
    // bars 0 and 2.
    mine.dates[0] = {20230302, 20230306, 20230228};  // the last has no bar
    mine.dates[1] = {20230301, 20230303};
    bool periodView = true;
    // Data is handed out for this one host and while periodView is set, which lets a case play a
    // host of another kind.
    CHisChartModule::s_fnMineData = [&](CPanelView* host) -> IHisMineData* {
        return periodView && host == &view ? &mine : nullptr;
    };
    auto pane = MakePane(1, CRect(0, 20, 400, 250));
    g_MyUiColor[25] = RGB(250, 200, 0);
    g_MyUiColor[0] = RGB(0, 0, 0);
    struct Case {
        const char* what;
        std::function<void()> set;
        size_t stars, diaries;
    };
    const Case cases[] = {
        {"the stock's mine data", [] {}, 2, 2},
        {"precious metals: diaries only", [&] { chart->m_lStockID = mine.stock = 3000005; }, 0, 2},
        {"mine data of another security", [&] { mine.stock = kStockSz; }, 0, 0},
        {"a host that is no period-chart view", [&] { periodView = false; }, 0, 0},
        {"a hidden host: asterisks only", [&] { view.ShowWindow(SW_HIDE); }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change shared state, so the stock, the flag and the window are put back before
        // the case applies its own change.
        chart->m_lStockID = mine.stock = kStock;
        periodView = true;
        view.ShowWindow(SW_SHOW);
        c.set();
        rec->Clear();
        canvas->dc.FillSolidRect(0, 0, 460, 300, RGB(0, 0, 0));
        pane->DrawMineHisRecord(&canvas->dc);
        pane->DrawMineDiraryRecord(&canvas->dc);
        const auto texts = rec->CallsOf(DrawKind::Text);
        ASSERT_EQ(texts.size(), c.stars);
        for (size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(texts[k].text, "*");
            EXPECT_EQ(texts[k].textColor, RGB(250, 200, 0));
            // The choice between bars 1 and 3 holds because a case has either two asterisks or
            // none.
            EXPECT_EQ(texts[k].points[0].x, chart->Pos2X(k == 0 ? 1 : 3) - 8);
            EXPECT_EQ(texts[k].points[0].y, 20 + kTitle + 1);
        }
        // Diary icons: image 6 of the title icons standing 17 pixels above the bottom.
        size_t diaries = 0;
        // Reads one pixel in the bar's column, 8 rows below the icon's top, and takes any colour
        // other than the cleared black for an icon.
        for (int bar : {0, 2})
            if (canvas->dc.GetPixel(chart->Pos2X(static_cast<short>(bar)), 250 - 17 + 8) != RGB(0, 0, 0))
                ++diaries;
        EXPECT_EQ(diaries, c.diaries);
    }
    // The view is a local while the chart belongs to the fixture and outlives it, so the pointer
    // must not remain.
    chart->m_pView = nullptr;
}

TEST_F(PaneMarksTest, TheDrawingPassMarksTheMineOnTheMainPaneOnly) {
    LoadDates({20230301, 20230302, 20230303});
    chart->m_lStockID = kStock;
    HostView view;
    ASSERT_TRUE(view.Make());
    chart->m_pView = &view;
    FakeMine mine;
    mine.dates[0] = {20230302};
    CHisChartModule::s_fnMineData = [&](CPanelView*) -> IHisMineData* { return &mine; };
    // One number serves three ends: the kind of pane, the indicator's place and the count of
    // asterisks expected.
    for (int main : {1, 0}) {
        SCOPED_TRACE(main);
        rec->Clear();
        auto pane = MakePane(main, CRect(0, 20, 400, 250));
        pane->m_pInd = MakeIndicator("MA", {{1, {10, 10, 10}}}, {}, main ? 1 : 0);
        pane->m_fMax = 12;
        pane->m_fMin = 8;
        pane->Draw(&canvas->dc, 0);
        // The pass draws title texts too, so the asterisks are picked out by comparing the whole
        // text.
        const auto texts = rec->Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "*"), main);
    }
    chart->m_pView = nullptr;
}

}  // namespace

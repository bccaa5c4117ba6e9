// The K-line pane's painting: price series (candles, bars, close line, trend candles, arrows),
// the plain output styles with their hit positions and selection dots, and the drawing pass
// with its colour cycle, security-kind restriction and inverting cursor.
#include "PaneFixture.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include <vector>

using namespace periodtest;
using namespace panetest;
using platform::DrawCall;
using platform::DrawKind;

namespace {

// Marks a bar at which an output has no value. The tests put it inside a series to make gaps, and
// expect no circle, stick or hit position at such a bar.
constexpr float kNo = formulakit::kNoValue;

// Builds one bar with the fields that are not given set to zero. The date is the same for each bar
// built here, so a test that matches bars by date has to overwrite m_lDate, as OverlayBars does.
CHisDay Day(float open, float high, float low, float close, float volume = 1000) {
    CHisDay b{};
    b.m_lDate = 20230102;
    b.m_fOpen = open;
    b.m_fHigh = high;
    b.m_fLow = low;
    b.m_fClose = close;
    b.m_fVolume = volume;
    return b;
}

using XY = std::pair<int, int>;
// Turns points into pairs because a plain POINT has no equality operator. Pairs and vectors of
// pairs can go straight into EXPECT_EQ, which also prints them when they differ.
XY P(const POINT& p) {
    return {p.x, p.y};
}
std::vector<XY> P(const std::vector<POINT>& pts) {
    std::vector<XY> out;
    for (const POINT& p : pts) out.push_back(P(p));
    return out;
}

// Compares the four edges exactly, so a body that is one pixel too wide or one row too short
// fails.
bool SameRect(const RECT& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Fixture for painting tests: the canvas paints real pixels while the recorder attached to its DC
// keeps a list of the calls. Tests look mostly at the calls (kind, points, pen, brush) and read
// pixels back only for the inverting cursor. The recorder gathers calls until it is cleared, so a
// test with several cases calls rec->Clear() before each one.
class PaneDrawTest : public PaneTest {
protected:
    // The base set-up runs first, then the palette entries the checks rely on are fixed. Entry 0
    // is the background, 1 the rising colour and 2 the falling colour; they must stay different,
    // because a recorded colour is how a test tells which branch was taken. The canvas comes after
    // the palette since it is created with entry 0.
    void SetUp() override {
        PaneTest::SetUp();
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[1] = RGB(255, 60, 60);
        g_MyUiColor[2] = RGB(0, 200, 200);
        g_MyUiColor[6] = RGB(150, 0, 0);
        g_MyUiColor[10] = RGB(200, 200, 200);
        canvas = std::make_unique<Canvas>(460, 400, g_MyUiColor[0]);
        canvas->dc.SetRecorder(rec);
    }
    // A pane over 0..400 x 40..252 with the range fixed at max..min.
    std::unique_ptr<Pane> RangedPane(int main, float max, float min) {
        // The range is written straight into the pane, so MakeMaxMin is not needed and the rows do
        // not depend on the loaded data. Expected rows come from the pane's own Value2Y, so the
        // tests check which value is drawn where and not the scaling itself.
        auto pane = MakePane(main, CRect(0, 40, 400, 252));
        pane->m_fMax = max;
        pane->m_fMin = min;
        return pane;
    }
    std::vector<DrawCall> Calls(DrawKind kind) const { return rec->CallsOf(kind); }
    // The straight lines drawn, whether one call drew each or one call several.
    std::vector<DrawCall> Segments() const { return rec->Segments(); }
    // Half the width of a candle body in pixels, truncated: 11 pixels per bar give 11 / 2.75 = 4,
    // and 2.5 pixels give 0, a body one pixel wide. It reads the current bar width, so call it
    // after the controller's rectangle and bar count are set.
    int HalfBodyOf() const { return static_cast<int>(chart->WidthPerPos() / 2.75f); }
    // Candle bodies: rectangles filled or outlined in the rising or falling colour.
    size_t Bodies() const {
        // Bodies are recognised by colour alone, so any other rectangle in entry 1 or 2 would be
        // counted too. Filled and outlined bodies both count once, which lets a test ask whether
        // candles were drawn without caring about their direction.
        size_t n = 0;
        for (const DrawCall& c : rec->Calls())
            if ((c.kind == DrawKind::FillRect || c.kind == DrawKind::FrameRect) &&
                (c.brushColor == g_MyUiColor[1] || c.brushColor == g_MyUiColor[2]))
                ++n;
        return n;
    }
    // Zero-length lines of a 5-pixel pen: the selection dots, by column.
    std::vector<int> DotColumns() const {
        // A dot is recognised by its shape: a line whose two ends are equal, drawn with a pen 5
        // wide. Both conditions are needed, since an output line may also be 5 wide. The result
        // keeps the drawing order, so it can be compared with an ordered list of columns.
        std::vector<int> xs;
        for (const DrawCall& c : rec->CallsOf(DrawKind::Line))
            if (c.penWidth == 5 && c.points[0].x == c.points[1].x && c.points[0].y == c.points[1].y)
                xs.push_back(c.points[0].x);
        return xs;
    }
    // Converts bar indices to columns with the chart's present layout. The indices count from the
    // start of the loaded data and not from the first bar on screen, so a chart scrolled to bar
    // 100 is asked for 101 and not 1.
    std::vector<int> Columns(std::initializer_list<int> bars) const {
        std::vector<int> xs;
        for (int i : bars) xs.push_back(chart->Pos2X(static_cast<short>(i)));
        return xs;
    }
    // The pen colours of the recorded lines, consecutive repeats taken once.
    std::vector<COLORREF> LineColours(const std::vector<COLORREF>& among) const {
        // Pens outside the given set are skipped before the comparison with the last entry, so a
        // grid line between two segments of an output does not split its run. Five segments of one
        // output become one entry, and two neighbouring outputs of the same colour would also
        // merge into one.
        std::vector<COLORREF> out;
        for (const DrawCall& c : rec->Segments()) {
            if (std::find(among.begin(), among.end(), c.penColor) == among.end()) continue;
            if (out.empty() || out.back() != c.penColor) out.push_back(c.penColor);
        }
        return out;
    }
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    std::unique_ptr<Canvas> canvas;
};

// ---- price series -----------------------------------------------------------------------------------

TEST_F(PaneDrawTest, CandleGeometryAndHitRecords) {
    struct Case {
        int width;  // controller width: (width - 25) / 10 pixels per bar
        int half;
    };
    // The half width follows from the bar width: (50 - 25) / 10 = 2.5 pixels truncates to 0, and
    // (135 - 25) / 10 = 11 pixels gives 4. The narrow case checks that a body shrinks to a single
    // column and does not vanish.
    const Case cases[] = {{50, 0}, {135, 4}};  // 2.5 and 11 pixels per bar
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        rec->Clear();
        Load({Day(11, 11.5f, 9.5f, 10),         // falling: filled
              Day(10.5f, 11, 10, 10.5f),        // open = close: outlined, rising
              Day(10.2f, 10.2f, 10.2f, 10.2f),  // high and low on one row
              Day(10, 11, 9.8f, 11)});          // rising: outlined
        // The bar count and the rectangle together give the pixels per bar, so both must be in
        // place before Pos2X or DrawKLine is called.
        chart->m_nScreenBars = 10;
        chart->m_rect = chart->m_rcChart = CRect(0, 0, c.width, 400);
        auto pane = RangedPane(1, 12, 9);
        pane->DrawKLine(&canvas->dc);
        const auto fills = Calls(DrawKind::FillRect);
        const auto frames = Calls(DrawKind::FrameRect);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(frames.size(), 3u);
        auto row = [&](float v) { return pane->Value2Y(v, 1); };
        const int x0 = chart->Pos2X(0);
        // The right and bottom edges of a rectangle are exclusive, hence the + 1 on both. With a
        // half width of 4 the body covers 9 columns centred on the bar, and the row of the close
        // is still part of it.
        EXPECT_TRUE(SameRect(fills[0].rect, CRect(x0 - c.half, row(11), x0 + c.half + 1, row(10) + 1)));
        EXPECT_EQ(fills[0].brushColor, g_MyUiColor[2]);
        const int x1 = chart->Pos2X(1);
        // With open equal to close both edges fall on the same row, and the + 1 leaves a body one
        // row high where there would otherwise be an empty rectangle.
        EXPECT_TRUE(
            SameRect(frames[0].rect, CRect(x1 - c.half, row(10.5f), x1 + c.half + 1, row(10.5f) + 1)));
        EXPECT_EQ(frames[0].brushColor, g_MyUiColor[1]);
        // Bar 0 is the only filled one, so the outlines 0, 1 and 2 belong to bars 1, 2 and 3; this
        // one is the rising last bar.
        EXPECT_EQ(frames[2].brushColor, g_MyUiColor[1]);
        const auto& hit = chart->m_KHit;
        EXPECT_EQ(hit[0].x, x0);
        EXPECT_EQ(hit[0].top, row(11.5f));
        EXPECT_EQ(hit[0].bottom, row(9.5f));
        // When high and low share a row, the hit record is widened by one row on each side.
        // Without that its top would equal its bottom and the bar would offer no height to hit.
        EXPECT_EQ(hit[2].top, row(10.2f) - 1);
        EXPECT_EQ(hit[2].bottom, row(10.2f) + 1);
        // The shadows of the falling candle in the falling colour: close up to the high, open
        // down to the low.
        const auto lines = rec->Segments();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].penColor, g_MyUiColor[2]);
        EXPECT_EQ(lines[0].points[0].y, row(10));
        EXPECT_EQ(lines[0].points[1].y, row(11.5f));
        EXPECT_EQ(lines[1].points[0].y, row(11));
        EXPECT_EQ(lines[1].points[1].y, row(9.5f));
    }
}

TEST_F(PaneDrawTest, ColourKLineOutputChoosesTheColours) {
    struct Case {
        float signal;
        COLORREF fill;   // the falling bar
        COLORREF frame;  // the rising bar
    };
    // The table is a local that is built when the test runs, after SetUp has fixed the palette.
    // Made static at file level, it would pick up the entries before they are set.
    const Case cases[] = {{0.5f, g_MyUiColor[2], g_MyUiColor[2]}, {1.0f, g_MyUiColor[1], g_MyUiColor[1]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        rec->Clear();
        Load({Day(11, 11.5f, 9.5f, 10), Day(10, 11, 9.8f, 11)});
        auto pane = RangedPane(1, 12, 9);
        // The second output decides the colour: 1 gives both bars the rising colour and 0.5 gives
        // both the falling one. Only the colour is taken over. The shape still follows the prices,
        // so bar 0 stays filled and bar 1 stays outlined in both cases.
        pane->m_pIndWckx = MakeIndicator("WCKX", {{0, {1, 1}}, {1, {c.signal, c.signal}}});
        pane->DrawKLine(&canvas->dc);
        ASSERT_EQ(Calls(DrawKind::FillRect).size(), 1u);
        EXPECT_EQ(Calls(DrawKind::FillRect)[0].brushColor, c.fill);
        ASSERT_EQ(Calls(DrawKind::FrameRect).size(), 1u);
        EXPECT_EQ(Calls(DrawKind::FrameRect)[0].brushColor, c.frame);
        // Bars follow the same output.
        rec->Clear();
        pane->DrawBLine(&canvas->dc);
        EXPECT_EQ(Calls(DrawKind::Line)[0].penColor, c.fill);
    }
}

TEST_F(PaneDrawTest, SelectedPriceSeriesGetsDotsOnEveryNthBar) {
    Load(Bars(std::vector<float>(130, 10.0f)));
    // The shown window is set by hand to bars 100 up to but not including 125. That is why the
    // expected dots stop at 121: the next step of four would be bar 125, which is outside.
    chart->m_nDrawFirst = 100;
    chart->m_nDrawEnd = 125;
    chart->m_nScreenBars = 25;
    auto pane = RangedPane(1, 11, 9);
    pane->DrawKLine(&canvas->dc);
    EXPECT_TRUE(DotColumns().empty());
    // The same drawing is repeated with only the selection flag changed, so the dots found now can
    // come from nothing else.
    chart->m_bKLineSel = 1;
    rec->Clear();
    pane->DrawKLine(&canvas->dc);
    EXPECT_EQ(DotColumns(), Columns({101, 105, 109, 113, 117, 121}));
    const auto dots = Calls(DrawKind::Line);
    // The last line recorded is expected to be a white dot placed at the top of the hit record,
    // the position that the same DrawKLine call stored for that bar.
    EXPECT_EQ(dots.back().penColor, RGB(255, 255, 255));
    EXPECT_EQ(dots.back().points[0].y, chart->m_KHit[121].top);
}

TEST_F(PaneDrawTest, BarsAndCloseLine) {
    Load({Day(11, 11.5f, 9.5f, 10), Day(10, 11, 9.8f, 11)});
    chart->m_nScreenBars = 10;
    chart->m_rect = chart->m_rcChart = CRect(0, 0, 135, 400);  // 11 pixels per bar: ticks 5 long
    auto pane = RangedPane(1, 12, 9);
    auto row = [&](float v) { return pane->Value2Y(v, 1); };
    pane->DrawBLine(&canvas->dc);
    auto lines = Calls(DrawKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    const int x0 = chart->Pos2X(0);
    EXPECT_EQ(P(lines[0].points[0]), (XY{x0, row(9.5f)}));
    // GDI leaves out the last pixel of a line. The vertical runs upwards from the low, so it has
    // to aim one row above the high for the row of the high itself to be painted.
    EXPECT_EQ(P(lines[0].points[1]), (XY{x0, row(11.5f) - 1}));
    EXPECT_EQ(P(lines[1].points[0]), (XY{x0, row(10)}));
    EXPECT_EQ(P(lines[1].points[1]), (XY{x0 + 5, row(10)}));
    EXPECT_EQ(lines[0].penColor, g_MyUiColor[2]);
    EXPECT_EQ(lines[2].penColor, g_MyUiColor[1]);
    EXPECT_TRUE(Calls(DrawKind::FillRect).empty());

    rec->Clear();
    pane->DrawPLine(&canvas->dc);
    lines = Calls(DrawKind::Line);
    // Two closes make one segment. It is drawn with entry 1 although the first bar is falling, so
    // the close line does not change colour with the direction of the bars.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(P(lines[0].points[0]), (XY{x0, row(10)}));
    EXPECT_EQ(P(lines[0].points[1]), (XY{chart->Pos2X(1), row(11)}));
    EXPECT_EQ(lines[0].penColor, g_MyUiColor[1]);
}

TEST_F(PaneDrawTest, ArrowPointsScaleWithTheSize) {
    struct Case {
        int up;
        float size;
        std::vector<XY> points;
    };
    // The tip comes first, then the outline around the head and the shaft. The head reaches out by
    // the size, the shaft by a third of it, and the whole is twice the size deep: 9 gives 9, 3 and
    // 18. A size of 0 draws the same arrow as 3. For the down arrow of size 4 the shaft is 4 / 3,
    // truncated to 1, and the points run the other way round.
    const Case cases[] = {
        {1, 9, {{50, 50}, {41, 59}, {47, 59}, {47, 68}, {53, 68}, {53, 59}, {59, 59}}},  // 18 deep, 18 wide
        {1, 3, {{50, 50}, {47, 53}, {49, 53}, {49, 56}, {51, 56}, {51, 53}, {53, 53}}},
        {1, 0, {{50, 50}, {47, 53}, {49, 53}, {49, 56}, {51, 56}, {51, 53}, {53, 53}}},
        {0, 4, {{50, 50}, {54, 46}, {51, 46}, {51, 42}, {49, 42}, {49, 46}, {46, 46}}},  // 4/3: truncated
    };
    // A bare pane without a range or an indicator is enough, because the position, direction,
    // colour and size are all passed as arguments.
    Pane pane;
    for (const Case& c : cases) {
        rec->Clear();
        pane.DrawArrow(&canvas->dc, CPoint(50, 50), c.up, RGB(1, 2, 3), c.size);
        const auto polys = Calls(DrawKind::Polygon);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(P(polys[0].points), c.points) << c.size;
        EXPECT_EQ(polys[0].brushColor, RGB(1, 2, 3));
    }
}

TEST_F(PaneDrawTest, TrendCandlesFollowScoreAndStrength) {
    // bar: score, 5- and 10-bar strength averages; expected colour and arrow.
    struct Step {
        short score;
        float ma5, ma10;
        bool rising;
        int arrow;  // 1 up, 0 down, -1 none
    };
    // The direction is a state carried from bar to bar. It turns up only when the score is
    // positive and the 5-bar average is above the 10-bar one, as at bar 2; at bar 1 the averages
    // disagree and the falling state stays. An arrow marks a change of state only, so bar 3 has
    // none, and neither has bar 0, which has no earlier state to differ from.
    const Step steps[] = {
        {-5, 1, 2, false, -1},                        // falling from bar 0 on: no arrow
        {5, 1, 2, false, -1},                         // positive score, averages disagree: keeps falling
        {5, 2, 1, true, 1},                           // turns up
        {5, 2, 1, true, -1},   {-5, 1, 2, false, 0},  // turns down
        {0, 1, 1, false, -1},
    };
    const int n = static_cast<int>(std::size(steps));
    // The closes are all the same, so the colours expected below have to come from the score and
    // the averages and not from the prices.
    Load(Bars(std::vector<float>(n, 10.0f)));
    // AllocMem takes no argument and works from m_nSize, so the size must be set first, and the
    // series can be filled only after the allocation.
    chart->m_CalcHRK.m_nSize = chart->m_nSize;
    chart->m_CalcHRK.AllocMem();
    chart->m_CalcDPLX.m_nSize = chart->m_nSize;
    chart->m_CalcDPLX.AllocMem();
    for (int i = 0; i < n; ++i) {
        chart->m_CalcHRK.m_pScore[i] = steps[i].score;
        chart->m_CalcDPLX.m_pDPLX5[i] = steps[i].ma5;
        chart->m_CalcDPLX.m_pDPLX10[i] = steps[i].ma10;
    }
    auto pane = RangedPane(1, 11, 9);
    pane->DrawHRLine(&canvas->dc);
    std::vector<COLORREF> bodies;
    for (const DrawCall& c : rec->Calls())
        if (c.kind == DrawKind::FillRect || c.kind == DrawKind::FrameRect) bodies.push_back(c.brushColor);
    ASSERT_EQ(bodies.size(), static_cast<size_t>(n));
    std::vector<XY> tips;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(bodies[i], g_MyUiColor[steps[i].rising ? 1 : 2]) << i;
        const int x = chart->Pos2X(static_cast<short>(i));
        const CHisDay& b = chart->m_Drawn[i];
        // The tip stands two pixels clear of the bar: an up arrow below the low, a down arrow
        // above the high. Rows grow downwards, hence + 2 for the low and - 2 for the high.
        if (steps[i].arrow == 1) tips.push_back(XY{x, pane->Value2Y(b.m_fLow, 1) + 2});
        if (steps[i].arrow == 0) tips.push_back(XY{x, pane->Value2Y(b.m_fHigh, 1) - 2});
    }
    const auto arrows = Calls(DrawKind::Polygon);
    ASSERT_EQ(arrows.size(), tips.size());
    // Point 0 of an arrow's polygon is its tip, as ArrowPointsScaleWithTheSize fixes, so comparing
    // that one point checks both the column and the distance from the bar.
    for (size_t k = 0; k < tips.size(); ++k) EXPECT_EQ(P(arrows[k].points[0]), tips[k]);
    EXPECT_TRUE(DotColumns().empty());  // no hit records, no selection dots
}

TEST_F(PaneDrawTest, TrendCandlesNeedTheSignalSeries) {
    Load(Bars({10, 10.5f}));
    auto pane = RangedPane(1, 11, 9);
    // The score and the averages have not been allocated here. The call must then leave without
    // painting anything, and not fall back to ordinary candles.
    pane->DrawHRLine(&canvas->dc);
    EXPECT_EQ(rec->Size(), 0u);
}

// ---- output styles ----------------------------------------------------------------------------------

TEST_F(PaneDrawTest, LineWidthAndColourCodes) {
    struct Case {
        short width;
        int colour;
        size_t lines;
        int penWidth;
        COLORREF pen;
    };
    const COLORREF cycle = g_MyUiColor[24];
    // A width of 0 or -2 draws nothing, 12 gives a pen of 1, and 1 and 3 are taken as they are.
    // For the colour, -1 means that the output has none of its own and the one passed in is used.
    // Zero is a real colour, black, so it cannot serve as that marker. Five values give four
    // segments.
    const Case cases[] = {
        {0, -1, 0, 0, 0},           {12, -1, 4, 1, cycle}, {3, -1, 4, 3, cycle},
        {1, 0, 4, 1, RGB(0, 0, 0)}, {-2, -1, 0, 0, 0},
    };
    Load(Bars(std::vector<float>(5, 10.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        rec->Clear();
        auto pane = RangedPane(0, 11, 9);
        pane->m_pInd = MakeIndicator("L", {{1, {10, 10.2f, 10.4f, 10.6f, 10.8f}}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        e->m_nWidth = c.width;
        e->m_nColor = c.colour;
        pane->DrawLine(&canvas->dc, cycle, e->m_pValue, e->m_nFirst, e);
        const auto lines = Segments();
        ASSERT_EQ(lines.size(), c.lines);
        for (const DrawCall& l : lines) {
            EXPECT_EQ(l.penWidth, c.penWidth);
            EXPECT_EQ(l.penColor, c.pen);
        }
    }
}

TEST_F(PaneDrawTest, LineBridgesGapsAndRecordsHitPositions) {
    Load(Bars(std::vector<float>(10, 10.0f)));
    auto pane = RangedPane(0, 20, 0);
    std::vector<float> v = {1, 2, 3, 4, 5, kNo, kNo, kNo, 9, 10};
    pane->m_pInd = MakeIndicator("L", {{1, v}});
    CExpression* e = pane->m_pInd->m_arExp[0];
    // Hit positions are expected only for an output that has hit testing on, and its records must
    // be sized for the bars before drawing. The reset also leaves x at 0, which is how a bar
    // without a position is recognised below.
    e->m_bHitTest = 1;
    e->ResetHitRecords(10);
    pane->DrawLine(&canvas->dc, RGB(9, 9, 9), e->m_pValue, e->m_nFirst, e);
    const auto lines = Segments();
    // Seven of the ten bars have values, which makes six segments. Segments 0 to 3 join bars 0 to
    // 4, segment 4 bridges the gap from bar 4 to bar 8, and segment 5 joins bars 8 and 9.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].points[0].x, chart->Pos2X(4));
    EXPECT_EQ(lines[4].points[1].x, chart->Pos2X(8));
    const int y8 = pane->Value2Y(9, 1);
    EXPECT_EQ(e->m_pHitRec[8].x, chart->Pos2X(8));
    EXPECT_EQ(e->m_pHitRec[8].top, y8);
    // The hit area of an output line starts at the value's row and reaches 10 rows down, whatever
    // the width of the pen.
    EXPECT_EQ(e->m_pHitRec[8].bottom, y8 + 10);
    EXPECT_EQ(e->m_pHitRec[6].x, 0);  // no value, no hit position
}

TEST_F(PaneDrawTest, SelectionDotsEveryTenthOrFourthBar) {
    struct Case {
        int shown;
        std::vector<int> bars;
    };
    // The spacing depends on how many bars are shown: with 100 it is ten bars, with 20 it is four.
    // In both cases the first dot is on bar 1 and not on bar 0.
    const Case cases[] = {{100, {1, 11, 21, 31, 41, 51, 61, 71, 81, 91}}, {20, {1, 5, 9, 13, 17}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        rec->Clear();
        Load(Bars(std::vector<float>(c.shown, 10.0f)));
        // The controller grows by 4 pixels for each loaded bar, on top of the 25 that the bar
        // width leaves out, so the 100-bar case is not squeezed into the width of the 20-bar one.
        chart->m_rect = chart->m_rcChart = CRect(0, 0, 25 + 4 * c.shown, 400);
        auto pane = RangedPane(0, 20, 0);
        pane->m_pInd = MakeIndicator("L", {{1, std::vector<float>(c.shown, 5.0f)}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        e->m_bHitTest = 1;
        e->ResetHitRecords(c.shown);
        e->m_bSelected = 1;
        pane->DrawLine(&canvas->dc, RGB(9, 9, 9), e->m_pValue, e->m_nFirst, e);
        std::vector<int> xs;
        for (int i : c.bars) xs.push_back(chart->Pos2X(static_cast<short>(i)));
        EXPECT_EQ(DotColumns(), xs);
    }
}

TEST_F(PaneDrawTest, CirclesOfTheWidthCode) {
    struct Case {
        short width;
        int radius;  // 0: none drawn
    };
    // A width of 0 draws no circles, 12 and 1 both give a radius of 3, and 5 is used directly. The
    // same code 12 means a pen of 1 for a line, so the width is read differently by each style.
    const Case cases[] = {{0, 0}, {12, 3}, {1, 3}, {5, 5}};
    Load(Bars({10, 10, 10}));
    for (const Case& c : cases) {
        rec->Clear();
        auto pane = RangedPane(0, 20, 0);
        pane->m_pInd = MakeIndicator("C", {{6, {5, kNo, 7}}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        e->m_nWidth = c.width;
        pane->DrawCircle(&canvas->dc, RGB(7, 7, 7), e);
        const auto circles = Calls(DrawKind::Ellipse);
        if (c.radius == 0) {
            EXPECT_TRUE(circles.empty()) << c.width;
            continue;
        }
        // The middle bar has no value, so only two circles are expected and the second one belongs
        // to bar 2.
        ASSERT_EQ(circles.size(), 2u) << c.width;
        const int x = chart->Pos2X(2);
        const int y = pane->Value2Y(7, 1);
        EXPECT_TRUE(SameRect(circles[1].rect, CRect(x - c.radius, y - c.radius, x + c.radius, y + c.radius)));
        EXPECT_EQ(circles[1].penColor, RGB(7, 7, 7));
    }
}

TEST_F(PaneDrawTest, VolumeBarsFollowThePricesAndSkipPreciousMetals) {
    Load({Day(11, 11.5f, 9.5f, 10, 500), Day(10, 11, 9.8f, 11, 400)});
    for (LONG id : {kStock, kStockSz}) {
        rec->Clear();
        chart->m_lStockID = id;
        // The kind of security is set on the stock's own record, while the prices and volumes stay
        // as they were. The second pass therefore differs from the first only in the security
        // shown, and it must paint nothing at all.
        if (id == kStockSz) g_MyGetStock(id)->m_dwType = STOCK_GJS;
        auto pane = RangedPane(0, 600, 0);
        pane->m_pInd = MakeIndicator("VOL", {{2, {500, 400}}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        pane->DrawVolumn(&canvas->dc, e->m_pValue, e->m_nFirst, e);
        if (id == kStockSz) {
            EXPECT_EQ(rec->Size(), 0u);
            continue;
        }
        const auto fills = Calls(DrawKind::FillRect);
        const auto frames = Calls(DrawKind::FrameRect);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(fills[0].brushColor, g_MyUiColor[2]);  // the falling day, though its volume is higher
        // A volume bar runs from the row of its value down to the bottom edge of the pane. Its
        // colour and shape follow the day's open and close, as for candles: filled when falling,
        // outlined when rising.
        EXPECT_EQ(fills[0].rect.top, pane->Value2Y(500, 1));
        EXPECT_EQ(fills[0].rect.bottom, pane->m_rect.bottom);
        EXPECT_EQ(frames[0].brushColor, g_MyUiColor[1]);
    }
}

TEST_F(PaneDrawTest, PositionBarBands) {
    // The values sit on and just past the band edges. Below zero is red; 0 and 25 are both green,
    // so 25 still belongs to the lowest band; 25.5 is already blue; 50.5 and 75 are yellow.
    const std::vector<float> v = {25, 25.5f, 75, -1, 0, 50.5f};
    const COLORREF want[] = {RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                             RGB(255, 0, 0), RGB(0, 128, 0), RGB(255, 255, 0)};
    Load(Bars(std::vector<float>(v.size(), 10.0f)));
    auto pane = RangedPane(0, 100, -10);
    pane->m_pInd = MakeIndicator("POSB", {{10, v}});
    CExpression* e = pane->m_pInd->m_arExp[0];
    // The output is marked as selected on purpose: this style is expected to show no selection
    // dots even then.
    e->m_bSelected = 1;
    pane->DrawPosStick(&canvas->dc, e->m_pValue, e->m_nFirst, e);
    const auto fills = Calls(DrawKind::FillRect);
    ASSERT_EQ(fills.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(fills[i].brushColor, want[i]) << v[i];
    EXPECT_TRUE(DotColumns().empty());
}

TEST_F(PaneDrawTest, SticksToTheZeroRow) {
    Load(Bars({10, 10, 10}));
    auto pane = RangedPane(0, 2, -2);
    pane->m_pInd = MakeIndicator("MACD", {{3, {1, -1, kNo}}, {4, {1.5f, 0.5f, -0.5f}}});
    CExpression* red = pane->m_pInd->m_arExp[0];
    CExpression* stick = pane->m_pInd->m_arExp[1];
    red->m_nColor = RGB(1, 1, 1);  // the output's colour is not used
    pane->DrawColorStick(&canvas->dc, red->m_pValue, red->m_nFirst, red);
    auto lines = Calls(DrawKind::Line);
    // The bar without a value gives no stick. The other two are coloured by sign, 1 in the rising
    // colour and -1 in the falling one, and the negative stick ends on the row of zero.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].penColor, g_MyUiColor[1]);
    EXPECT_EQ(lines[1].penColor, g_MyUiColor[2]);
    EXPECT_EQ(lines[1].points[1].y, pane->Value2Y(0, 1));
    rec->Clear();
    // The output's own colour is set here as well, but the sticks must use the colour passed in.
    // DrawLine works the other way round and lets the output's colour win.
    stick->m_nColor = RGB(1, 1, 1);
    pane->DrawStick(&canvas->dc, RGB(4, 4, 4), stick->m_pValue, stick->m_nFirst, stick);
    lines = Calls(DrawKind::Line);
    ASSERT_EQ(lines.size(), 3u);
    for (const DrawCall& l : lines) EXPECT_EQ(l.penColor, RGB(4, 4, 4));
}

TEST_F(PaneDrawTest, LineBreakBoxes) {
    struct Case {
        float upper, lower, middle;
        signed char direction;
        std::vector<DrawKind> kinds;
        std::vector<COLORREF> colours;
    };
    // The middle price splits the box. At the upper price only the outlined rising box is left,
    // and at the lower price only the filled falling one. Between them both are drawn, rising
    // above and falling below, and the direction makes no difference: the last two rows differ in
    // nothing else.
    const Case cases[] = {
        {12, 10, 12, 1, {DrawKind::FrameRect}, {g_MyUiColor[1]}},
        {12, 10, 10, 0, {DrawKind::FillRect}, {g_MyUiColor[2]}},
        {12, 10, 11, 1, {DrawKind::FrameRect, DrawKind::FillRect}, {g_MyUiColor[1], g_MyUiColor[2]}},
        {12, 10, 11, 0, {DrawKind::FrameRect, DrawKind::FillRect}, {g_MyUiColor[1], g_MyUiColor[2]}},
    };
    Load(Bars({10}));
    chart->m_CalcTWR.m_nSize = chart->m_nSize;
    chart->m_CalcTWR.AllocMem();
    for (const Case& c : cases) {
        rec->Clear();
        chart->m_CalcTWR.m_pUpper[0] = c.upper;
        chart->m_CalcTWR.m_pLower[0] = c.lower;
        chart->m_CalcTWR.m_pReversal[0] = c.middle;
        chart->m_CalcTWR.m_pDirection[0] = c.direction;
        auto pane = RangedPane(1, 13, 9);
        // The output only holds a 1 for the bar. The prices of the boxes come from the chart's
        // m_CalcTWR series filled above.
        pane->m_pInd = MakeIndicator("TWR", {{5, {1}}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        pane->DrawTWR(&canvas->dc, e->m_pValue, e->m_nFirst, e);
        std::vector<DrawKind> kinds;
        std::vector<COLORREF> colours;
        // The whole list of calls is compared and not just the rectangles, so any extra line or
        // dot from DrawTWR would fail the test.
        for (const DrawCall& d : rec->Calls()) {
            kinds.push_back(d.kind);
            colours.push_back(d.brushColor);
        }
        EXPECT_EQ(kinds, c.kinds) << c.middle;
        EXPECT_EQ(colours, c.colours) << c.middle;
        if (c.kinds.size() == 2) {
            const auto calls = rec->Calls();
            // The bottom edge is exclusive, so the upper box stops right where the lower one
            // starts, without a gap or a shared row. Only the last box adds 1, to take in the row
            // of the lower price.
            EXPECT_EQ(calls[0].rect.bottom, pane->Value2Y(11, 1));
            EXPECT_EQ(calls[1].rect.top, pane->Value2Y(11, 1));
            EXPECT_EQ(calls[1].rect.bottom, pane->Value2Y(10, 1) + 1);
        }
    }
}

// ---- dot styles, trade-system marks and strength signals --------------------------------------------

TEST_F(PaneDrawTest, DotStyles) {
    Load(Bars(std::vector<float>(5, 10.0f)));
    struct Case {
        short style;
        std::vector<float> values;
        DrawKind kind;
        size_t count;
        int penStyle;
    };
    const Case cases[] = {
        {7, {5, kNo, 6, kNo, kNo}, DrawKind::Line, 4, PS_SOLID},    // two crosses of two lines
        {8, {5, kNo, 6, kNo, kNo}, DrawKind::Region, 2, PS_SOLID},  // filled inside
        {13, {5, kNo, 6, kNo, kNo}, DrawKind::Ellipse, 2, PS_DOT},  // dotted outline
        {9, {kNo, kNo, 6, kNo, kNo}, DrawKind::Line, 1, PS_SOLID},  // one stick, nothing joined
        {9, {5, kNo, 6, kNo, kNo}, DrawKind::Line, 3, PS_SOLID},    // two sticks and a join
    };
    for (const Case& c : cases) {
        rec->Clear();
        auto pane = RangedPane(0, 10, -10);
        pane->m_pInd = MakeIndicator("D", {{c.style, c.values}});
        pane->m_pInd->m_arExp[0]->m_nEnd = 4;
        pane->Draw(&canvas->dc, 0);
        const auto calls = Calls(c.kind);
        size_t n = 0;
        for (const DrawCall& call : calls)
            if (c.kind != DrawKind::Line || call.penColor == g_MyUiColor[23]) ++n;
        EXPECT_EQ(n, c.count) << c.style;
        if (c.kind == DrawKind::Ellipse) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls[0].penStyle, c.penStyle);
        }
    }
    // COLORBAR: above zero rising from the value down to zero, exactly zero an empty falling bar.
    rec->Clear();
    auto pane = RangedPane(0, 10, -10);
    pane->m_pInd = MakeIndicator("CB", {{11, {5, 0, -5}}});
    pane->Draw(&canvas->dc, 0);
    std::vector<DrawCall> bars;
    for (const DrawCall& call : Calls(DrawKind::FillRect))
        if (call.brushColor == g_MyUiColor[1] || call.brushColor == g_MyUiColor[2]) bars.push_back(call);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].brushColor, g_MyUiColor[1]);
    EXPECT_EQ(bars[0].rect.bottom, pane->Value2Y(0, 1));
    EXPECT_EQ(bars[1].brushColor, g_MyUiColor[2]);
    EXPECT_EQ(bars[1].rect.top, bars[1].rect.bottom);
    EXPECT_EQ(bars[2].rect.bottom, pane->Value2Y(-5, 1));
}

TEST_F(PaneDrawTest, TradeSystemMarksAndSignalBars) {
    Load(Bars({10, 10.5f, 10.2f, 10.8f, 10.6f, 10.1f}));
    auto pane = RangedPane(1, 12, 9);
    // The four outputs are told apart by name, and each gives a 1 on a single bar: 0, 1, 2 and 4.
    // So there must be exactly one mark in each list, and its column shows which output it came
    // from.
    CIndicator* jyxt = MakeIndicator(
        "JYXT",
        {{1, {1, 0, 0, 0, 0, 0}}, {1, {0, 1, 0, 0, 0, 0}}, {1, {0, 0, 1, 0, 0, 0}}, {1, {0, 0, 0, 0, 1, 0}}});
    const char* names[] = {"ENTERLONG", "EXITLONG", "ENTERSHORT", "EXITSHORT"};
    for (int k = 0; k < 4; ++k) jyxt->m_arExp[k]->m_strName = names[k];
    pane->m_pIndJyxt = jyxt;
    pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
    pane->Draw(&canvas->dc, 0);
    const int bars[] = {0, 1, 2, 4};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(pane->m_arSignRect[k].GetSize(), 1) << names[k];
        const CRect r = pane->m_arSignRect[k][0];
        const int x = chart->Pos2X(static_cast<short>(bars[k]));
        const CHisDay& b = chart->m_Drawn[bars[k]];
        EXPECT_EQ(r.left, x - 8);
        // The two entry marks (k = 0 and 2) hang one row below the low, and the two exit marks
        // stand above the high. The offsets of 8 and 17 fit a mark 16 pixels in size, centred on
        // the bar and one row clear of it.
        EXPECT_EQ(r.top, k % 2 == 0 ? pane->Value2Y(b.m_fLow, 1) + 1 : pane->Value2Y(b.m_fHigh, 1) - 17);
    }
    // US bars while the signals are on: falling after ENTERSHORT until EXITSHORT or ENTERLONG.
    rec->Clear();
    pane->m_bBSL = 1;
    // The series kind is switched on the same indicator: 2 draws bars where 1 drew candles.
    // Together with m_bBSL this sends the drawing through the signal colours.
    pane->m_pInd->m_nPlace = 2;
    pane->Draw(&canvas->dc, 0);
    std::vector<COLORREF> pens;
    for (const DrawCall& call : Calls(DrawKind::Line))
        if (call.penColor == g_MyUiColor[1] || call.penColor == g_MyUiColor[2]) pens.push_back(call.penColor);
    ASSERT_EQ(pens.size(), 12u);            // a bar and a tick each
    const int want[] = {1, 2, 2, 2, 1, 1};  // enter long, exit long, enter short, kept, exit short, kept
    // A bar's vertical is recorded before its tick, so entry 2 * i is the vertical of bar i.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pens[2 * i], g_MyUiColor[want[i]]) << i;
}

TEST_F(PaneDrawTest, StrengthSignalCandlesColourBySign) {
    // Two equal falling bars are followed by two equal rising ones. Only the first of each pair
    // gets a signal below, so the second shows what the same prices look like without one.
    Load({Day(11, 11.5f, 9.5f, 10), Day(11, 11.5f, 9.5f, 10), Day(10, 11, 9.8f, 11), Day(10, 11, 9.8f, 11)});
    auto pane = RangedPane(1, 12, 9);
    pane->m_pInd = MakeIndicator(
        "BSL", {{29, {1, 1, 1, 1}, {{1, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}}}, {}, 1);
    pane->m_pInd->m_arExp[0]->m_strName = "SIG";
    pane->Draw(&canvas->dc, 0);  // the display is off: "BSL" draws no signal candles
    EXPECT_EQ(Bodies(), 4u);
    EXPECT_FALSE(Calls(DrawKind::FrameRect).empty());  // ordinary candles: rising ones hollow
    rec->Clear();
    pane->m_bBSL = 1;
    pane->Draw(&canvas->dc, 0);
    std::vector<COLORREF> fills;
    for (const DrawCall& call : Calls(DrawKind::FillRect))
        if (call.brushColor == g_MyUiColor[1] || call.brushColor == g_MyUiColor[2])
            fills.push_back(call.brushColor);
    const std::vector<COLORREF> want = {g_MyUiColor[1], g_MyUiColor[2], g_MyUiColor[2], g_MyUiColor[1]};
    EXPECT_EQ(fills, want);  // signed rising, own falling, signed falling, own rising; all solid
    EXPECT_TRUE(Calls(DrawKind::FrameRect).empty());
}

TEST_F(PaneDrawTest, StrengthSignalSwitch) {
    Load(Bars({10, 10.5f, 10.2f}));
    for (const char* name : {"IKDJ", "MA", "BSL", "KDJ"}) {
        CIndicator* ind = MakeIndicator(name, {{1, {1, 2, 3}}}, {}, std::string(name) == "KDJ" ? 0 : 1);
        ind->m_bIndexData = 1;
        ASSERT_GE(g_MyAddIndicator(ind), 0);
    }
    auto pane = RangedPane(1, 12, 9);
    pane->SetIndicator("MA", 0);
    pane->AllocMem();
    pane->Calc(0, 3);
    // The call works as a switch. The first one turns the signals on, shows BSL and repaints; the
    // second turns them off and brings back the indicator that was shown before, here MA.
    pane->AddStrengeIndSig(0, -1);
    EXPECT_EQ(pane->m_bBSL, 1);
    EXPECT_EQ(pane->m_strIndName, "BSL");
    EXPECT_EQ(pane->repaints, 1);
    EXPECT_EQ(g_MyGetIndicator("IKDJ", 0)->m_bIndexData, 1);
    EXPECT_EQ(g_MyGetIndicator("KDJ", 0)->m_bIndexData,
              1);  // not a price indicator: untouched on the main pane
    pane->AddStrengeIndSig(0, -1);
    EXPECT_EQ(pane->m_bBSL, 0);
    EXPECT_EQ(pane->m_strIndName, "MA");
    // A forced call for another stock only sets the forced flag.
    pane->m_bSignReady = 0;
    pane->AddStrengeIndSig(1, 123456);
    EXPECT_EQ(pane->m_bSignReady, 1);
    // The count is still the 2 from the two switches above, so the forced call for another stock
    // has not repainted the pane.
    EXPECT_EQ(pane->repaints, 2);
    EXPECT_EQ(pane->m_strIndName, "MA");
}

TEST_F(PaneDrawTest, TheStrengthSwitchPostsTheChosenIndicatorToTheHostView) {
    Load(Bars({10, 10.5f, 10.2f}));
    for (const char* name : {"MA", "BSL"})
        ASSERT_GE(g_MyAddIndicator(MakeIndicator(name, {{1, {1, 2, 3}}}, {}, 1)), 0);
    HostView view;
    ASSERT_TRUE(view.Make());
    chart->m_pView = &view;
    auto pane = RangedPane(1, 12, 9);
    pane->SetIndicator("MA", 0);
    pane->AllocMem();
    pane->Calc(0, 3);
    // Both switches happen before any message is delivered. The pane is back on MA by the time the
    // queue is pumped, so the view can receive BSL first only if each message carries its own
    // name.
    pane->AddStrengeIndSig(0, -1);
    pane->AddStrengeIndSig(0, -1);
    // The names are posted and not sent, so the view has seen nothing until the pending messages
    // are pumped.
    platform::display::headless::PumpPending();
    EXPECT_EQ(view.names, (std::vector<std::string>{"BSL", "MA"}));
    // Inside a custom layout the view is not told.
    chart->m_layout_view_type = 2;
    pane->AddStrengeIndSig(0, -1);
    platform::display::headless::PumpPending();
    EXPECT_EQ(view.names.size(), 2u);
    // A view without its window gets nothing; the name is not left behind.
    chart->m_layout_view_type = 0;
    // The chart still points to the view after its window is gone, so having a view is not enough:
    // the switch also has to find that there is no window to post to.
    view.DestroyWindow();
    pane->AddStrengeIndSig(0, -1);
    EXPECT_EQ(view.names.size(), 2u);
    // The view is a local of this test, while the chart belongs to the fixture and outlives it.
    // Clearing the pointer keeps the chart from holding a destroyed object.
    chart->m_pView = nullptr;
}

// ---- overlays ---------------------------------------------------------------------------------------

// An overlay's bars on the given dates, flat at price.
std::vector<CHisDay> OverlayBars(const std::vector<LONG>& dates, float price) {
    std::vector<CHisDay> out;
    for (LONG d : dates) {
        // The close is 0.2 above the open, so each overlay bar is rising and its candle is
        // outlined. At a price of 10 the close is 10.2, the value the close line is checked
        // against.
        CHisDay b = Day(price, price + 0.5f, price - 0.5f, price + 0.2f);
        b.m_lDate = d;
        out.push_back(b);
    }
    return out;
}

TEST_F(PaneDrawTest, OverlaysMatchDatesAndScaleOnThePercentageAxis) {
    std::vector<CHisDay> bars = Bars({10, 10, 10, 10});  // dates 20230102 .. 20230105
    Load(bars);
    AddOverlay(600002, OverlayBars({20230102, 20230104, 20230105}, 10));  // suspended on the 3rd
    struct Case {
        BYTE kind;
        DrawKind drawn;
        size_t count;  // calls of that kind
    };
    // The overlay has three of the four dates. That makes three outlined candles, or three bars of
    // two lines each, or a close line with two segments.
    const Case cases[] = {{1, DrawKind::FrameRect, 3}, {2, DrawKind::Line, 6}, {3, DrawKind::Line, 2}};
    for (const Case& c : cases) {
        rec->Clear();
        // The range goes down to 4 so that the halved price of 5.1, used with the percentage axis
        // below, falls inside the pane as well.
        auto pane = RangedPane(1, 12, 4);
        pane->m_pInd = MakeIndicator("MA", {}, {}, c.kind);
        pane->DrawRefStocks(&canvas->dc);
        const auto calls = Calls(c.drawn);
        ASSERT_EQ(calls.size(), c.count) << int(c.kind);
        for (const DrawCall& call : calls)
            EXPECT_EQ(call.kind == DrawKind::Line ? call.penColor : call.brushColor, RGB(192, 192, 192));
        if (c.kind == 1) {
            // Rectangle 1 is the overlay's second bar, dated the 4th. It has to stand at the main
            // chart's bar 2; placed by its own index it would land on the 3rd.
            EXPECT_EQ(calls[1].rect.left, chart->Pos2X(2) - HalfBodyOf());  // no candle on the 3rd
        }
        if (c.kind == 3) {
            // The close line joins across the gap.
            EXPECT_EQ(calls[0].points[1].x, chart->Pos2X(2));
            EXPECT_EQ(calls[0].points[1].y, pane->Value2Y(10.2f, 1));
        }
    }
    // The percentage axis divides by the overlay's ratio: twice the main open draws at half.
    rec->Clear();
    chart->m_nAxisType = 1;
    chart->m_RefStocks.SetAxisRatio(0, 2.0f);
    auto pane = RangedPane(1, 12, 4);
    pane->m_pInd = MakeIndicator("MA", {}, {}, 3);
    pane->DrawRefStocks(&canvas->dc);
    ASSERT_FALSE(Calls(DrawKind::Line).empty());
    // The overlay's close of 10.2 divided by its ratio of 2 is 5.1, and that is the price whose
    // row the line starts on.
    EXPECT_EQ(Calls(DrawKind::Line)[0].points[0].y, pane->Value2Y(5.1f, 1));
    // Nothing over a Hong Kong security.
    rec->Clear();
    chart->m_lStockID = 2000700;
    pane->DrawRefStocks(&canvas->dc);
    EXPECT_EQ(rec->Size(), 0u);
}

TEST_F(PaneDrawTest, MinuteCandleOverlaysNeedTheFirstShownDate) {
    std::vector<CHisDay> bars = Bars({10, 10, 10});
    const uint32_t minutes[] = {2301020935u, 2301020940u, 2301020945u};  // past the signed range
    // The values do not fit a signed 32-bit number, so the cast turns them negative: 2301020935
    // becomes -1993946361. Dates must therefore be matched in a way that still works for negative
    // values.
    for (size_t i = 0; i < bars.size(); ++i) bars[i].m_lDate = static_cast<LONG>(minutes[i]);
    Load(bars);
    chart->m_nPeriod = periodchart::kPeriod5Min;
    AddOverlay(600002, OverlayBars({static_cast<LONG>(2301020940u), static_cast<LONG>(2301020945u)}, 10));
    struct Case {
        BYTE kind;
        size_t calls;
    };
    // The overlay lacks the first shown bar, 2301020935. Candles are then left out altogether,
    // while the other kinds still draw the two bars that match: two lines for each bar, or one
    // segment joining the closes.
    for (const Case& c : {Case{1, 0}, Case{2, 4}, Case{3, 1}}) {
        rec->Clear();
        auto pane = RangedPane(1, 12, 4);
        pane->m_pInd = MakeIndicator("MA", {}, {}, c.kind);
        pane->DrawRefStocks(&canvas->dc);
        EXPECT_EQ(rec->Size(), c.calls) << int(c.kind);
    }
}

// ---- drawing pass -----------------------------------------------------------------------------------

TEST_F(PaneDrawTest, OutputsTakeTheLineColoursInTurn) {
    struct Case {
        std::vector<short> styles;
        std::vector<int> entries;  // scheme entries of the drawn lines, in order
    };
    // There are five colours, entries 23 to 27, so the sixth output starts again at 23. In the
    // second row style 0 is passed over without using up a colour, while style 32 uses up entry 26
    // without drawing a line in it, so the next line gets 27.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1}, {23, 24, 25, 26, 27, 23, 24}},
        {{1, 1, 0, 1, 32, 1, 1, 1}, {23, 24, 25, 27, 23, 24}},  // 0 takes no colour, 32 takes one
    };
    Load(Bars(std::vector<float>(6, 10.0f)));
    std::vector<COLORREF> cycle;
    for (int k = 23; k <= 27; ++k) cycle.push_back(g_MyUiColor[k]);
    for (const Case& c : cases) {
        rec->Clear();
        std::vector<Line> outputs;
        for (size_t k = 0; k < c.styles.size(); ++k)
            outputs.push_back({c.styles[k], {1, 2, 1, 2, 1, static_cast<float>(k)}});
        auto pane = RangedPane(0, 10, 0);
        pane->m_pInd = MakeIndicator("SEVEN", outputs);
        pane->Draw(&canvas->dc, 1);
        std::vector<COLORREF> want;
        for (int e : c.entries) want.push_back(g_MyUiColor[e]);
        // Each output's segments shrink to one entry. Neighbouring outputs have different colours,
        // so none are merged and the list shows the order in which the colours were handed out.
        EXPECT_EQ(LineColours(cycle), want);
    }
}

TEST_F(PaneDrawTest, SeriesKindAndRestrictedIndicators) {
    struct Case {
        LONG stock;
        const char* indicator;
        int main;
        BYTE place;
        bool candles;
        bool lines;
        const char* message;
    };
    // Two rules meet here. The place value decides whether a price series is drawn, even in a sub
    // pane. The indicator's name together with the security decides whether its outputs are drawn:
    // DPLX is refused for security 1 and ADL for an ordinary stock. The message is expected only
    // in a sub pane.
    const Case cases[] = {
        {kStock, "MA", 1, 1, true, true, nullptr},
        {kStock, "MA", 1, 0, false, true, nullptr},  // kind 0: no candles, even in the main pane
        {kStock, "CDL", 0, 1, true, true, nullptr},  // candles in a sub pane
        {1, "DPLX", 0, 0, false, false, "此指标只支持个股!"},
        {1, "DPLX", 1, 1, true, false, nullptr},  // the main pane keeps its series, shows no message
        {kStock, "DPLX", 0, 0, false, true, nullptr},
        {kStock, "ADL", 0, 0, false, false, "此指标只支持大盘!"},
        {1, "ADL", 0, 0, false, true, nullptr},
    };
    Load(Bars({10, 10.5f, 10.2f, 10.8f}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock << " " << c.indicator << " main " << c.main);
        rec->Clear();
        chart->m_lStockID = c.stock;
        auto pane = RangedPane(c.main, 12, 8);
        // The values are the same for each row of the table, so a missing line can only come from
        // the restriction and not from the data.
        pane->m_pInd = MakeIndicator(c.indicator, {{1, {10, 10.2f, 10.4f, 10.6f}}}, {}, c.place);
        pane->Draw(&canvas->dc, 1);
        EXPECT_EQ(Bodies() > 0, c.candles);
        EXPECT_EQ(LineColours({g_MyUiColor[23]}).size(), c.lines ? 1u : 0u);
        const auto texts = rec->Texts();  // UTF-8
        auto shows = [&texts](const char* gbk) {
            // The literals are handed over as GBK and the recorder returns UTF-8, so they are
            // converted before comparing. Without that no message would ever be found.
            return std::find(texts.begin(), texts.end(), platform::GbkToUtf8(gbk)) != texts.end();
        };
        if (c.message) {
            EXPECT_TRUE(shows(c.message));
        }
        // Looks for both messages, so a row that expects none also fails if the wrong one appears.
        EXPECT_EQ(shows("此指标只支持个股!") || shows("此指标只支持大盘!"), c.message != nullptr);
    }
}

TEST_F(PaneDrawTest, PaneWithoutIndicatorShowsCandlesOnlyInTheMainPane) {
    Load(Bars({10, 10.5f, 10.2f}));
    for (int main : {1, 0}) {
        rec->Clear();
        auto pane = RangedPane(main, 11, 9);
        // No indicator is set, so there is no place value to ask for a price series, and the main
        // flag alone decides whether the candles appear.
        pane->Draw(&canvas->dc, 1);
        EXPECT_EQ(Bodies(), main == 1 ? 3u : 0u);
    }
}

TEST_F(PaneDrawTest, CursorLinesDrawnTwiceRestoreThePixels) {
    Load(Bars({10, 10.5f, 10.2f, 10.8f}));
    auto pane = RangedPane(1, 12, 8);
    pane->m_pInd = MakeIndicator("MA", {{1, {10, 10.2f, 10.4f, 10.6f}}}, {}, 1);
    pane->Draw(&canvas->dc, 1);
    auto snapshot = [&] {
        std::vector<COLORREF> px;
        for (int y = 40; y < 252; y += 3)
            for (int x = 0; x < 400; x += 2) px.push_back(canvas->dc.GetPixel(x, y));
        return px;
    };
    const auto before = snapshot();
    const int x = chart->Pos2X(2);
    const COLORREF under = canvas->dc.GetPixel(x, 200);
    rec->Clear();
    pane->DrawCheckLine(&canvas->dc, 2, 150);
    ASSERT_EQ(Calls(DrawKind::Line).size(), 2u);
    // R2_NOT inverts the pixels under the pen and ignores its colour. Drawing the same lines a
    // second time inverts them back, so the cursor can be removed without repainting the pane.
    EXPECT_EQ(Calls(DrawKind::Line)[0].rop2, R2_NOT);
    EXPECT_NE(canvas->dc.GetPixel(x, 200), under);
    pane->DrawCheckLine(&canvas->dc, 2, 150);
    EXPECT_EQ(snapshot(), before);
    // The raster operation must be put back after the call. If R2_NOT stayed selected, whatever is
    // drawn next on this DC would invert pixels too.
    EXPECT_EQ(canvas->dc.GetROP2(), R2_COPYPEN);
    // No cursor, and a cursor row outside the pane only draws the vertical line.
    rec->Clear();
    pane->DrawCheckLine(&canvas->dc, -1, 150);
    EXPECT_EQ(rec->Size(), 0u);
    // Row 300 lies below the pane's bottom edge at 252, so the horizontal line is left out while
    // the vertical one still marks bar 1.
    pane->DrawCheckLine(&canvas->dc, 1, 300);
    EXPECT_EQ(Calls(DrawKind::Line).size(), 1u);
}

// ---- pictures -----------------------------------------------------------------------------------------

TEST_F(PaneDrawTest, PicturesOfThePriceSeriesAndIndicatorPanes) {
    std::vector<float> closes;
    for (int i = 0; i < 60; ++i)
        closes.push_back(10 + 1.5f * std::sin(i / 6.0f) + 0.02f * static_cast<float>(i));
    std::vector<CHisDay> bars = Bars(closes);
    Load(bars);
    auto average = [&](int n) {
        std::vector<float> ma(closes.size(), kNo);
        // The first n - 1 bars have no full window and keep the no-value mark, so a 5-bar average
        // starts at bar 4. Its line then begins there and is not drawn from zero.
        for (size_t i = n - 1; i < closes.size(); ++i) {
            float s = 0;
            for (int k = 0; k < n; ++k) s += closes[i - k];
            ma[i] = s / static_cast<float>(n);
        }
        return ma;
    };
    chart->m_CalcHRK.m_nSize = chart->m_CalcDPLX.m_nSize = chart->m_nSize;
    chart->m_CalcHRK.AllocMem();
    chart->m_CalcDPLX.AllocMem();
    // Starts at bar 1 because each bar is compared with the one before. The 5-bar average is set
    // to 2 or 1 around a fixed 1.5, so it always agrees with the score and the trend turns
    // whenever the closes do.
    for (int i = 1; i < 60; ++i) {
        const bool up = closes[i] > closes[i - 1];
        chart->m_CalcHRK.m_pScore[i] = up ? 10 : -10;
        chart->m_CalcDPLX.m_pDPLX5[i] = up ? 2.0f : 1.0f;
        chart->m_CalcDPLX.m_pDPLX10[i] = 1.5f;
    }
    // Two overlays a little below and above the main prices.
    for (float f : {0.93f, 1.06f}) {
        std::vector<CHisDay> other = bars;
        // The four prices are scaled together, which keeps the shape and the dates of the bars and
        // only moves the overlay up or down.
        for (CHisDay& b : other) {
            b.m_fOpen *= f;
            b.m_fHigh *= f;
            b.m_fLow *= f;
            b.m_fClose *= f;
        }
        AddOverlay(f < 1 ? 600002 : 600003, other);
    }
    const char* names[] = {"candles", "bars", "close_line", "trend_candles"};
    for (BYTE kind = 1; kind <= 4; ++kind) {
        Canvas picture(460, 300, g_MyUiColor[0]);
        auto pane = MakePane(1, CRect(0, 0, 430, 300));
        pane->m_pInd = MakeIndicator("MA", {{1, average(5)}, {1, average(10)}, {1, average(20)}}, {}, kind);
        // These panes take their range from the data, unlike those of RangedPane, so the range has
        // to be worked out after the indicator is set and before Draw.
        pane->MakeMaxMin();
        chart->m_nCursorPos = 30;
        chart->m_nCursorY = 120;
        pane->Draw(&picture.dc, 1);
        EXPECT_TRUE(picture.Save(std::string("kline_main_") + names[kind - 1] + ".png"));
    }
    // Takes the cursor away again; the bar position set in the loop would otherwise still be there
    // for the panes drawn next.
    chart->m_nCursorPos = -1;
    std::vector<float> volume;
    std::vector<float> diff;
    std::vector<float> dea;
    std::vector<float> macd;
    for (size_t i = 0; i < bars.size(); ++i) {
        volume.push_back(bars[i].m_fVolume);
        diff.push_back(std::sin(static_cast<float>(i) / 6.0f));
        dea.push_back(std::sin((static_cast<float>(i) - 3) / 6.0f));
        // Twice the distance between the two lines, positive while diff is above dea. At bar 0
        // diff is 0 and dea is sin(-0.5), about -0.48, so the first stick is about 0.96 high and
        // takes the rising colour.
        macd.push_back(2 * (diff.back() - dea.back()));
    }
    Canvas panes(460, 300, g_MyUiColor[0]);
    auto vol = MakePane(0, CRect(0, 0, 430, 150));
    vol->m_pInd = MakeIndicator("VOL", {{2, volume}, {1, std::vector<float>(volume.size(), 4000)}});
    vol->MakeMaxMin();
    vol->Draw(&panes.dc, 1);
    // The second pane starts at row 150, where the first one ends, so both share one canvas
    // without overlapping and are saved as one picture.
    auto pMacd = MakePane(0, CRect(0, 150, 430, 300));
    pMacd->m_pInd = MakeIndicator("MACD", {{1, diff}, {1, dea}, {3, macd}});
    pMacd->MakeMaxMin();
    pMacd->Draw(&panes.dc, 1);
    EXPECT_TRUE(panes.Save("kline_vol_macd.png"));
}

}  // namespace

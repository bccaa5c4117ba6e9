// What the chip distribution module draws: the legend lines stacked from the bottom with their
// two-part bars, the placeholder texts without a result, the header, the rows of each view and
// the marker lines; and the panel view's picture against a chart.
#include "ChipFixture.h"

#include "src/chipdist/CostMngView.h"
#include "src/chipdist/CostMode.h"

#include "src/appstate/GlobalState.h"

#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using platform::DrawCall;
using platform::DrawKind;
using testsupport::U8;

class CostDrawTest : public chiptest::ChipFixture {
protected:
    // Draws the module into a recorded canvas of its size.
    void DrawInto(paneltest::Canvas& canvas) {
        canvas.Clear();
        Mode().Draw(&canvas.dc, 1);
    }
    // The legend's text calls, bottom line first.
    std::vector<DrawCall> LegendTexts(const paneltest::Canvas& canvas) const {
        std::vector<DrawCall> out;
        for (const DrawCall& call : canvas.Calls(DrawKind::Text))
            if (call.rect.left == Mode_().m_rcText.left + 1) out.push_back(call);
        return out;
    }
    const CCostMode& Mode_() const { return *mode; }
};

TEST_F(CostDrawTest, WithoutAResultTheLegendShowsItsPlaceholders) {
    CCostMode& m = Mode();
    m.Size(CRect(0, 0, 240, 400));
    paneltest::Canvas canvas(240, 400);
    DrawInto(canvas);
    const std::vector<DrawCall> lines = LegendTexts(canvas);
    const std::vector<std::string> want = {
        "+-15  ---",        "+-10 ---",         "+-5 ---",
        U8(u8"所有:  ---"), U8(u8"100天: ---"), U8(u8"50天:--- "),
        U8(u8"20天:--- "),  U8(u8"价位:--- "),  U8(u8"成交分布---, 日期:--- "),
    };
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].text, want[i]) << i;
        EXPECT_EQ(lines[i].textColor, RGB(128, 128, 128));
    }
    // No rows, no markers without a result.
    EXPECT_TRUE(canvas.Calls(DrawKind::Polyline).empty());
}

TEST_F(CostDrawTest, LegendLinesStackUpwardsWithTheirShareBars) {
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    CCostMode& m = Mode();
    m.Size(CRect(0, 0, 240, 400));
    m.OnCursorMove(290, 0.0f);
    paneltest::Canvas canvas(240, 400);
    DrawInto(canvas);
    const std::vector<DrawCall> lines = LegendTexts(canvas);
    ASSERT_EQ(lines.size(), 9u);
    const CCostCalc& c = m.m_calc;
    char text[64];
    std::snprintf(text, sizeof text, "+-15 %.02f%%", c.band15);
    EXPECT_EQ(lines[0].text, text);
    EXPECT_EQ(lines[3].text, U8(u8"所有: 100.00%"));
    std::snprintf(text, sizeof text, "%.02f", c.curPrice);
    EXPECT_EQ(lines[7].text, U8(u8"价位 ") + text);
    EXPECT_EQ(lines[8].text, U8(u8"成交分布, 日期: 2020-03-91"));  // the bar's date field as it stands

    // Each line sits on the previous one; the first ends 1 pixel above the bottom and is drawn
    // on an opaque background, the others transparently.
    EXPECT_EQ(lines[0].rect.bottom, 399);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rect.bottom, lines[i - 1].rect.top) << i;
    EXPECT_EQ(lines[0].bkMode, OPAQUE);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].bkMode, TRANSPARENT) << i;

    // The bar of "所有": from the middle, the profit part (below the close) in the falling colour,
    // then the rest in the rising colour; 100 % is 30 pixels.
    std::vector<DrawCall> bars;
    for (const DrawCall& fill : canvas.Calls(DrawKind::FillRect))
        if (fill.rect.top == lines[3].rect.top + 2 && fill.rect.bottom == lines[3].rect.bottom - 2)
            bars.push_back(fill);
    ASSERT_EQ(bars.size(), 2u);
    const int x1 = static_cast<int>(120 + c.profitAll * 30 / 100);
    EXPECT_EQ(bars[0].rect.left, 120);
    EXPECT_EQ(bars[0].rect.right, x1);
    EXPECT_EQ(bars[0].color, g_MyUiColor[4]);
    EXPECT_EQ(bars[1].rect.left, x1);
    EXPECT_EQ(bars[1].rect.right, static_cast<int>(x1 + (c.shareAll - c.profitAll) * 30 / 100));
    EXPECT_EQ(bars[1].color, g_MyUiColor[3]);
}

TEST_F(CostDrawTest, EachViewDrawsItsRowsAndMarkers) {
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    CCostMode& m = Mode();
    m.Size(CRect(0, 0, 240, 400));
    m.OnCursorMove(290, 0.0f);
    paneltest::Canvas canvas(240, 400);

    // Distribution view: every all-chips row in red from x = 0, the recent windows over them,
    // the earlier curve as one 2-pixel polyline, the dotted close line across the whole width.
    DrawInto(canvas);
    // Row bars: horizontal 1-pixel lines from x = 0, counted by pen colour.
    auto rowsIn = [&](COLORREF pen) {
        int n = 0;
        for (const DrawCall& line : canvas.Calls(DrawKind::Line))
            if (line.penColor == pen && line.penStyle == PS_SOLID && line.penWidth == 1 &&
                line.points[0].x == 0 && line.points[0].y == line.points[1].y && line.points[0].y >= m.m_yTop)
                ++n;
        return n;
    };
    const tagCostConfig& cfg = m.m_config;
    ASSERT_EQ(cfg.colDay1, static_cast<int32_t>(RGB(255, 0, 0)))
        << "the first window shares the all-chips red";
    EXPECT_EQ(rowsIn(RGB(255, 0, 0)), static_cast<int>(m.m_points[CCostMode::kPointsAll].size() +
                                                       m.m_points[CCostMode::kPointsRecent1].size()));
    EXPECT_EQ(rowsIn(static_cast<COLORREF>(cfg.colDay3)),
              static_cast<int>(m.m_points[CCostMode::kPointsRecent3].size()));
    EXPECT_GT(m.m_points[CCostMode::kPointsRecent3].size(), 0u);
    const std::vector<DrawCall> curves = canvas.Calls(DrawKind::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].penWidth, 2);
    EXPECT_EQ(curves[0].points.size(), m.m_points[CCostMode::kPointsEarlier].size());
    bool closeLine = false;
    for (const DrawCall& line : canvas.Calls(DrawKind::Line))
        if (line.penStyle == PS_DOT && line.points[0].y == m.m_yCur && line.points[0].x == 0 &&
            line.points[1].x == 240)
            closeLine = true;
    EXPECT_TRUE(closeLine);

    // Profit/loss view: only the all-chips rows, in the win and loss colours by their side of
    // the close.
    m.m_nMode = 1;
    DrawInto(canvas);
    int win = 0, lost = 0;
    for (const DrawCall& line : canvas.Calls(DrawKind::Line)) {
        if (line.points[0].y != line.points[1].y || line.points[0].x != 0) continue;
        if (line.penColor == static_cast<COLORREF>(cfg.colWin)) ++win;
        if (line.penColor == static_cast<COLORREF>(cfg.colLost)) ++lost;
    }
    int above = 0;
    for (const tagPointInfoCost& p : m.m_points[CCostMode::kPointsAll]) above += p.kind;
    EXPECT_EQ(lost, above);
    EXPECT_EQ(win + lost, static_cast<int>(m.m_points[CCostMode::kPointsAll].size()));
    EXPECT_TRUE(canvas.Calls(DrawKind::Polyline).empty());
}

}  // namespace

// The chip distribution module: which bars each cursor move computes over, when the bar copy is
// renewed, the rows and marker rows it lays out (one-price and zero-height bands included), the
// header buttons, the settings path of the third button, and what it draws.
#include "ChipFixture.h"

#include "src/chipdist/CostConfig.h"
#include "src/chipdist/CostMode.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Dialog.h"
#include "platform/core/Profile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using chiptest::kStock;

class CostModeTest : public chiptest::ChipFixture {};

TEST_F(CostModeTest, EachCursorMoveComputesTheWindowEndingAtItsBar) {
    SetBars(chiptest::WaveBars(500));
    // The window runs from the first visible bar to the cursor bar, reaching 100 bars further
    // left (down to bar 0) when the cursor is within 100 bars of the left edge; a cursor past
    // the visible end is pulled back to the last visible bar.
    const struct {
        short first, end, bar;
        size_t units;   // bars in the window
        unsigned date;  // the date of its last bar
    } cases[] = {
        {0, 300, 250, 251, 20200101 + 250},    // far from the edge: from the first visible bar
        {150, 250, 240, 191, 20200101 + 240},  // 90 bars in: from bar 50
        {150, 250, 249, 200, 20200101 + 249},  // 99 bars in: from bar 50
        {150, 350, 250, 101, 20200101 + 250},  // exactly 100 bars in: from the first visible bar
        {50, 150, 60, 61, 20200101 + 60},      // the reach stops at bar 0
        {0, 100, -5, 1, 20200101},             // a negative bar is bar 0
        {300, 400, 450, 200, 20200101 + 399},  // past the end: the last visible bar
    };
    for (const auto& c : cases) {
        Show(c.first, c.end);
        Mode().OnCursorMove(c.bar, 10.0f);
        EXPECT_EQ(Mode().m_calc.units.size(), c.units) << c.first << ".." << c.end << " at " << c.bar;
        EXPECT_EQ(Mode().m_calc.date, c.date) << c.first << ".." << c.end << " at " << c.bar;
        EXPECT_GT(Mode().m_calc.total, 0) << "the index fallback of 15 x the largest volume applies";
    }
    // A cursor exactly at the visible end leaves the previous result on screen.
    Show(0, 100);
    Mode().OnCursorMove(40, 10.0f);
    Mode().OnCursorMove(100, 10.0f);
    EXPECT_EQ(Mode().m_calc.date, 20200101u + 40);
}

TEST_F(CostModeTest, NothingIsComputedForAnotherStockOrAnEmptyChart) {
    SetBars(chiptest::WaveBars(200));
    Show(0, 200);
    Mode();
    quotes->m_nValidFirst = -1;  // nothing loaded yet
    Mode().OnCursorMove(150, 10.0f);
    EXPECT_EQ(Mode().m_calc.date, 0u);
    quotes->m_nValidFirst = 0;
    quotes->m_lStockID = 600000;  // the chart already shows another stock
    Mode().OnCursorMove(150, 10.0f);
    EXPECT_EQ(Mode().m_calc.date, 0u);
    quotes->m_lStockID = kStock;
    Mode().OnCursorMove(150, 10.0f);
    EXPECT_EQ(Mode().m_calc.date, 20200101u + 150);

    // Unbound (the host let go of its chart), cursor moves read nothing.
    Mode().BindHisQuotes(nullptr);
    EXPECT_EQ(Mode().m_pHisQuotes, nullptr);
    quotes.reset();
    Mode().OnCursorMove(10, 10.0f);
    EXPECT_EQ(Mode().m_calc.date, 20200101u + 150);
}

TEST_F(CostModeTest, ReloadedBarsWithTheSameRangeAreCopiedAgain) {
    SetBars(chiptest::WaveBars(200));
    Show(0, 200);
    Mode().OnCursorMove(199, 10.0f);
    const float before = Mode().m_calc.curPrice;
    // The chart reloads (another adjustment, a live update of the last bar) without moving its
    // visible range: the distribution follows the new bars, not a stale copy.
    std::vector<CHisDay> bars = chiptest::WaveBars(200);
    for (CHisDay& d : bars) {
        d.m_fOpen *= 0.5f;
        d.m_fHigh *= 0.5f;
        d.m_fLow *= 0.5f;
        d.m_fClose *= 0.5f;
    }
    SetBars(bars);
    Mode().OnCursorMove(199, 10.0f);
    EXPECT_FLOAT_EQ(Mode().m_calc.curPrice, before * 0.5f);
    bars[199].m_fClose += 0.05f;
    SetBars(bars);
    Mode().OnCursorMove(199, 10.0f);
    EXPECT_FLOAT_EQ(Mode().m_calc.curPrice, bars[199].m_fClose);
}

TEST_F(CostModeTest, TheBandIsReadFromTheChartPane) {
    SetBars(chiptest::WaveBars(200));
    Show(0, 200);
    Mode().OnCursorMove(100, 0.0f);  // a price of 0 always re-reads the band
    const int h = CharHeight();
    EXPECT_EQ(Mode().m_nCellMargin, h + 1);
    EXPECT_EQ(Mode().m_yTop, pane->m_rect.top + h + 1);
    EXPECT_EQ(Mode().m_yBottom, pane->m_rect.bottom - h);
    EXPECT_FLOAT_EQ(Mode().m_fTopPrice, pane->Y2Value(Mode().m_yTop));
    EXPECT_FLOAT_EQ(Mode().m_fBottomPrice, pane->Y2Value(Mode().m_yBottom));
    // A positive price re-reads it only while the cached band is unusable.
    pane->m_rect = CRect(0, 0, 300, 200);
    Mode().OnCursorMove(100, 10.0f);
    EXPECT_EQ(Mode().m_yBottom, 412 - h);
    Mode().ReadChartExtent();
    EXPECT_EQ(Mode().m_yBottom, 200 - h);
}

// Rows of every list lie in the band and within 1/1.2 of the width; every band row whose price the bars
// traded at has an earlier-distribution point; rows above the close are marked as loss; the marker rows
// follow the prices downward.
TEST_F(CostModeTest, RowsAndMarkersFollowTheDistributionsOwnScale) {
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    CCostMode& m = Mode();
    m.Size(CRect(0, 0, 240, 412));
    m.OnCursorMove(290, 0.0f);
    m.LayoutPoints();
    const CCostCalc& c = m.m_calc;
    const int rows = m.m_yBottom - m.m_yTop;
    ASSERT_GT(rows, 100);
    const double f = (c.maxPrice - c.minPrice) / rows;

    double widest = 0;
    for (int list = 0; list < CCostMode::kPointLists; ++list) {
        for (const tagPointInfoCost& p : m.m_points[list]) {
            EXPECT_GE(p.y, m.m_yTop) << list;
            EXPECT_LT(p.y, m.m_yBottom) << list;
            if (list != CCostMode::kPointsEarlier) {
                EXPECT_GE(p.x, 1.0) << "thinner rows are left out";
            }
            // The scale leaves a fifth of headroom over the fullest bin.
            EXPECT_LE(p.x, 240 / 1.2 + 1e-6) << list;
            const double price = c.maxPrice - (p.y - m.m_yTop) * f;
            EXPECT_EQ(p.kind, c.curPrice < price ? 1 : 0) << p.y;
        }
    }
    for (int list = 0; list < CCostMode::kPointLists; ++list)
        for (const tagPointInfoCost& p : m.m_points[list]) widest = std::max(widest, p.x);
    EXPECT_GT(widest, 240 / 1.2 / 2) << "the rows use the width";
    // The earlier curve has one point per row inside the traded range, top to bottom.
    int inRange = 0;
    for (int i = m.m_yTop; i < m.m_yBottom; ++i) {
        const float price = c.maxPrice - static_cast<float>(i - m.m_yTop) * static_cast<float>(f);
        if (price >= c.lowestLow && price <= c.highestHigh) ++inRange;
    }
    EXPECT_EQ(static_cast<int>(m.m_points[CCostMode::kPointsEarlier].size()), inRange);
    // The recent windows are parts of all chips: never longer than the all-chips row.
    EXPECT_LE(m.m_points[CCostMode::kPointsRecent3].size(), m.m_points[CCostMode::kPointsAll].size());

    auto rowOf = [&](float v) { return static_cast<int>(m.m_yTop + (c.maxPrice - v) / f); };
    EXPECT_EQ(m.m_yCur, rowOf(c.curPrice));
    EXPECT_EQ(m.m_y50, rowOf(c.price50));
    EXPECT_LE(m.m_y80, m.m_y50);
    EXPECT_LE(m.m_y50, m.m_y20);
    EXPECT_GE(m.m_y20, m.m_yTop);
    EXPECT_LE(m.m_y20, m.m_yBottom);
}

TEST_F(CostModeTest, OnePriceAndZeroHeightBandsLayOutSafely) {
    const struct {
        const char* what;
        std::vector<CHisDay> bars;
        CRect pane;
        bool rows;
    } cases[] = {
        // Every chip at one price: a zero-wide scale. One row, on the band's middle, with the
        // close and the 20/50/80 % prices marked there.
        {"one price", chiptest::FlatBars(150, 10.0f), CRect(0, 0, 300, 412), true},
        // A pane too short for a band: nothing to lay out, no markers.
        {"zero height", chiptest::WaveBars(150), CRect(0, 0, 300, 0), false},
    };
    for (const auto& k : cases) {
        mode.reset();
        pane->m_rect = k.pane;
        if (!k.rows) pane->m_rect.bottom = 2 * CharHeight() + 1;
        SetBars(k.bars);
        Show(0, 150);
        CCostMode& m = Mode();
        m.Size(CRect(0, 0, 240, 412));
        m.OnCursorMove(149, 0.0f);
        ASSERT_NE(m.m_calc.date, 0u) << k.what;
        m.LayoutPoints();
        if (!k.rows) {
            EXPECT_EQ(m.m_yBottom, m.m_yTop) << k.what;
            for (const auto& list : m.m_points) EXPECT_TRUE(list.empty()) << k.what;
            for (int row : {m.m_yCur, m.m_yRef, m.m_y20, m.m_y50, m.m_y80}) EXPECT_EQ(row, -1) << k.what;
            continue;
        }
        const int middle = m.m_yTop + (m.m_yBottom - m.m_yTop) / 2;
        ASSERT_EQ(m.m_points[CCostMode::kPointsAll].size(), 1u) << k.what;
        EXPECT_EQ(m.m_points[CCostMode::kPointsAll][0].y, middle);
        EXPECT_NEAR(m.m_points[CCostMode::kPointsAll][0].x, 240 / 1.2, 1.0);
        for (int row : {m.m_yCur, m.m_y20, m.m_y50, m.m_y80}) EXPECT_EQ(row, middle) << k.what;
    }
}

TEST_F(CostModeTest, ButtonsSitAtTheTopRight) {
    const struct {
        int yTop;
        int side;
    } cases[] = {{0, 14}, {13, 11}};
    for (const auto& k : cases) {
        CCostMode m;
        m.m_yTop = k.yTop;
        m.Size(CRect(0, 0, 200, 400));
        // From the right edge (x = 199) leftwards, each button 2 pixels left of the next.
        EXPECT_EQ(m.m_rcButton[2], CRect(197 - k.side, 1, 197, 1 + k.side));
        EXPECT_EQ(m.m_rcButton[1], CRect(195 - 2 * k.side, 1, 195 - k.side, 1 + k.side));
        EXPECT_EQ(m.m_rcButton[0], CRect(193 - 3 * k.side, 1, 193 - 2 * k.side, 1 + k.side));
        EXPECT_EQ(m.m_rcText, CRect(0, 0, 200, 400));
    }
    // Under 5 pixels high nothing is laid out.
    CCostMode flat;
    flat.Size(CRect(0, 0, 200, 4));
    EXPECT_TRUE(flat.m_rcButton[0].IsRectNull());
}

// A module whose settings dialog answers with a prepared record.
class AnsweringMode : public CCostMode {
public:
    INT_PTR EditConfig(tagCostConfig& config) override {
        ++asked;
        if (!answer) return IDCANCEL;
        config = *answer;
        return IDOK;
    }
    const tagCostConfig* answer = nullptr;
    int asked = 0;
};

TEST_F(CostModeTest, HeaderButtonsSwitchTheViewAndOpenTheSettings) {
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    AnsweringMode m;
    m.BindHisQuotes(quotes.get());
    m.Size(CRect(0, 0, 200, 400));
    m.OnCursorMove(200, 10.0f);  // 100 bars in: the window starts at the first visible bar
    const CPoint centre[3] = {m.m_rcButton[0].CenterPoint(), m.m_rcButton[1].CenterPoint(),
                              m.m_rcButton[2].CenterPoint()};
    m.LButtonDown(centre[1]);
    EXPECT_EQ(m.m_nMode, 1);
    m.LButtonDown(centre[0]);
    EXPECT_EQ(m.m_nMode, 0);
    m.LButtonDown(CPoint(5, 200));  // elsewhere
    EXPECT_EQ(m.m_nMode, 0);
    EXPECT_EQ(m.asked, 0);

    // Cancel changes nothing.
    const unsigned units = static_cast<unsigned>(m.m_calc.units.size());
    m.LButtonDown(centre[2]);
    EXPECT_EQ(m.asked, 1);
    EXPECT_EQ(m.m_calc.nDay1, 100);

    // OK: the record is kept and written, positive day counts reach the calculator and the last
    // cursor bar is computed again; a count of 0 is written but not passed on.
    tagCostConfig edited = m.m_config;
    edited.nDay1 = 150;
    edited.nDay3 = 0;
    edited.col50pes = static_cast<int32_t>(RGB(1, 2, 3));
    m.answer = &edited;
    m.LButtonDown(centre[2]);
    EXPECT_EQ(m.m_config.nDay1, 150);
    EXPECT_EQ(m.m_calc.nDay1, 150);
    EXPECT_EQ(m.m_calc.nDay3, 20);
    EXPECT_GT(m.m_calc.units.size(), units) << "the window now reaches 150 bars left";
    tagCostConfig reread = chipdist::CostConfigDefaults();
    chipdist::ReadCostConfig(chipdist::CostConfigPath(), reread);
    EXPECT_EQ(reread.nDay1, 150);
    EXPECT_EQ(reread.nDay3, 0);
    EXPECT_EQ(reread.col50pes, static_cast<int32_t>(RGB(1, 2, 3)));
}

TEST_F(CostModeTest, RemoveDataResetsTheHeader) {
    CCostMode& m = Mode();
    m.Size(CRect(0, 0, 200, 400));
    m.m_nMode = 1;
    m.RemoveData(0);
    EXPECT_EQ(m.m_nMode, 0);
    EXPECT_EQ(m.GetStockID(), -1);
    EXPECT_EQ(m.m_pStock, nullptr);
    EXPECT_TRUE(m.m_rcButton[0].IsRectNull());
    EXPECT_EQ(m.m_btnColor[2], RGB(0, 160, 160));
    EXPECT_EQ(m.m_btnColor[0], RGB(255, 239, 219));
}

}  // namespace

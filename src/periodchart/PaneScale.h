#pragma once
// Pieces shared by the full and the reduced K-line pane: the range-widening rule, the grid step,
// the sub-pane grid anchored at zero, and the axes.
#include "src/formuladraw/FormulaDraw.h"

#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include "platform/core/CString.h"

#include <functional>
#include <vector>

class CBrush;
class CDC;

namespace periodchart {

// One range being widened: the first contribution replaces both ends, later ones widen. A value
// that is not finite is left out, so that the scale and its loops only ever see finite ends.
struct Widen {
    float& max;
    float& min;
    bool first = true;
    void Add(float hi, float lo, bool withLow = true);
    void Both(float v) { Add(v, v); }
};

// Snaps a raw step up to the first ladder entry at or above it (10 above them all): the price
// ladder (0.01 ... 5) or the indicator ladder (0.1 ... 7.5).
void AdjustToLadder(float& value, bool priceLadder);

// The grid step for rows over maximum .. minimum, and the minimum cut to its leading digit.
// narrowRule: a step below 1 over a minimum above 1000 is taken from the maximum instead;
// maxDivisions bounds the divisions by 10 (-1 for none).
void ScaleStep(float maximum, float minimum, short rows, bool priceLadder, bool narrowRule, int maxDivisions,
               float& base, float& step);

// The automatic grid of an indicator pane, anchored at 0: lines at multiples of the step up to
// the maximum and down to the minimum, labels in the strip, values at or above 100000 divided
// by 10 until below and the divisor shown in an "X%d" box at the bottom of the strip.
struct ZeroGrid {
    CRect plot;    // bottom already moved up by one
    CRect labels;  // the label strip
    int textHeight = 0;
    int rows = 0;
    float step = 0;
    float max = 0;
    float min = 0;
    bool decimals = false;
    COLORREF boxFill = 0;
    COLORREF boxFrame = 0;
    std::function<int(float)> row;  // value -> pixel row
    std::function<void(int)> line;  // a grid line at a row
};
// Draws the grid; returns the divisor of the labels (1 when none).
int DrawZeroGrid(CDC* pDC, const ZeroGrid& grid);

// The zero-anchored grid of either K-line pane's indicator: as many rows as the plot's height
// at textHeight allows (the count kept in the pane's m_nAxeDiv), at most five, the step of the
// pane's own rule over its range, labels with the indicator's decimals, the box in boxFill and
// boxFrame. Returns the labels' divisor, 0 when no row or step fits and nothing is drawn.
template <class Pane>
int DrawPaneZeroGrid(CDC* pDC, Pane& pane, const CRect& plot, const CRect& labels, int textHeight,
                     COLORREF boxFill, COLORREF boxFrame, std::function<void(int)> line) {
    int rows = plot.Height() / (textHeight + 5);
    pane.m_nAxeDiv = static_cast<short>(rows);
    if (rows > 5) rows = 5;
    float base = 0;
    float step = 0;
    if (rows > 0) pane.GetScaledVal(pane.m_fMax, pane.m_fMin, static_cast<short>(rows), base, step);
    if (rows <= 0 || step <= 0) return 0;
    ZeroGrid grid;
    grid.plot = plot;
    grid.labels = labels;
    grid.textHeight = textHeight;
    grid.rows = rows;
    grid.step = step;
    grid.max = pane.m_fMax;
    grid.min = pane.m_fMin;
    grid.decimals = pane.m_pInd->m_bDecimal != 0;
    grid.boxFill = boxFill;
    grid.boxFrame = boxFrame;
    grid.row = [&pane](float v) { return pane.Value2Y(v, 0); };
    grid.line = std::move(line);
    return DrawZeroGrid(pDC, grid);
}

// The decimals of a price label.
enum class LabelDecimals {
    ByMagnitude,  // a stock's price or an index level: none from 1000 up, one from 100 up, else two
    Two,          // a precious-metals contract keeps its two decimals at any price
    Three,        // a security priced to the tenth of a cent
};
// The label decimals of a security by its three-decimal flag and whether it is a metals contract.
LabelDecimals PriceLabelDecimals(bool threeDecimals, bool metalsContract);
// A price label with those decimals; lead goes in front.
CString PriceLabel(float v, LabelDecimals decimals, const char* lead);
// Takes the sign off a number text that reads as zero ("-0.00" becomes "0.00").
void DropNegativeZero(CString& text);

// An axis label as it fits width on dc: as given when it fits; otherwise without its leading
// blanks, then with one decimal fewer at a time (rounded), so that a label too wide for its
// strip never loses its last digits; the shortest form when none fits.
CString FitLabel(CDC* dc, const CString& text, int width);

// The linear price axis: one row per text height + 5 of the plot (at most 10), the step from
// scale, lines at base + k * step above the base up to the maximum, at most rows of them,
// labels vertically centred in the strip.
struct PriceAxis {
    PriceAxis(CRect plotRect, int right, float maximum, float minimum, LabelDecimals labelDecimals,
              const char* leadText = "")
        : plot(plotRect),
          labelRight(right),
          max(maximum),
          min(minimum),
          decimals(labelDecimals),
          lead(leadText) {}
    CRect plot;
    int labelRight = 0;
    float max = 0;
    float min = 0;
    LabelDecimals decimals = LabelDecimals::ByMagnitude;
    const char* lead = "";
    std::function<void(float max, float min, short rows, float& base, float& step)> scale;
    std::function<int(float)> row;
    std::function<void(int)> line;
};
// Draws the axis with the context's font; returns the rows that fit before the cap of 10.
int DrawPriceAxis(CDC* pDC, const PriceAxis& axis);

// The percentage axis of the main pane: marks at whole multiples of a power-of-two step (in
// percent of the reference price, at least 2), the step the first that spreads highPct ..
// lowPct over at most rows rows. Marks go up from the reference (0 %) while below the maximum,
// then down while above the minimum, and only at positive prices. None over a range that is not
// finite or would need a step beyond 2^32 %; at most kMaxPercentMarks on either side.
struct PercentMark {
    long long percent;
    float price;
};
constexpr int kMaxPercentMarks = 200;
std::vector<PercentMark> PercentMarks(float maximum, float minimum, float reference, float highPct,
                                      float lowPct, int rows);

// Candles, bars and polylines are the formula drawing's.
using formuladraw::DrawBar;
using formuladraw::DrawCandle;
using formuladraw::Polyline;

}  // namespace periodchart

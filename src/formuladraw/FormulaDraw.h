#pragma once
// How a chart pane draws an indicator's output lines: the value styles 1 to 13 (line, volume
// bars, red/green sticks, sticks, circles, cross dots, point dots, line-and-stick, position bars,
// up/down bars, dotted dots) with their selection dots, and the formula drawing commands 20 to 40
// (PLOYLINE ... FILLRGN) from what the formula engine left in the line. One implementation for
// every pane that shows formula outputs: the K-line pane and the intraday price pane.
//
// A caller implements IFormulaPane for its pane and provides:
//   - the bar window: FirstBar() .. EndBar() (end excluded) and BarShown(i), whether bar i is
//     inside the pane's series (0 <= i < count);
//   - coordinates: BarX(i), the column of bar i; ValueY(v), the clamped pixel row of a value;
//     PaneRect(), the pane rectangle; BarWidth(), pixels per bar; ChartWidth() and TextRight(),
//     the chart's width and the right edge that DRAWTEXT may not cross;
//   - the value scale ScaleMax()/ScaleMin() and SetScale (DRAWTEXT_FIX and DRAWNUMBER repair a
//     0..0 scale);
//   - the pane's bars through Bar(i, prices) (volume colours, position bars) and
//     HasBars(); MetalsContract() (no volume bars for precious-metals contracts);
//   - text: TextFont() (the 12-pixel song font, may be null) and LineHeight() (the large-font
//     line height that keeps numbers inside the pane);
//   - DrawIcon(pDC, image, topLeft, cell): image (from 0) of the formula icon strip cut into
//     cells of the size, transparent;
//   - Tips(): the indicator's tip records whose rectangles DRAWHITTIP fills (may be null);
//   - RecordHit: the hit-record sink; the default writes the line's own hit records;
//   - for DRAWSIGN: SignFont() (the K-line pane's 12-pixel Arial font), DrawMark(pDC, image,
//     topLeft), an image of the pane's 16-pixel mark strip (11 entry, 12 exit, 13 turning
//     price), and ReferencePrice(), the row of the final mark. Their defaults: the text font,
//     no marks, 0;
//   - Rules(): where the K-line pane and the intraday pane draw a command differently (see
//     DrawRules); the default is the K-line pane's.
// Colours 1 and 2 of the scheme (g_MyUiColor) draw rising and falling parts.
// User-interface thread only.
#include "platform/core/Collections.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"
#include "platform/gdi/GdiClasses.h"

#include <climits>
#include <memory>
#include <vector>

class CBrush;
class CDC;
class CFont;
class CExpression;
struct tagHisTechInfoFile;

namespace formuladraw {

struct BarPrices {
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
};

using TipRecords = CArray<tagHisTechInfoFile, const tagHisTechInfoFile&>;

// The few places where the two charts draw a command differently. The defaults are the K-line
// pane's; IntradayRules() gives the intraday price pane's.
struct DrawRules {
    // STICKLINE half width: pixels per bar / stickDivisor, times factor / 2 for a positive factor.
    float stickDivisor = 3.75f;
    // Intraday: a factor of 0 or below takes the plain width and a width truncated to 0 is one
    // pixel; K-line: a factor of 0 gives a one-column stick, a negative one the plain width.
    bool stickDefaultWidth = false;
    // DRAWTEXT: cut at the chart's right edge (K-line) or not drawn at a bar where it would cross
    // it (intraday); its top stands textRise rows above the price's row.
    bool clipTextAtRight = true;
    int textRise = 6;
    // DRAWBMP: the picture centred on the bar (K-line) or with its left edge on it (intraday).
    bool centreBitmap = true;
    // DRAWGBK with colours: K-line, a vertical gradient (horizontal with the flag) interpolated
    // per strip; intraday, one colour without the flag and a horizontal gradient stepped column
    // by column with it.
    bool steppedGradient = false;
    // DRAWSIGN's turning price only with the headline shown (K-line) or always (intraday).
    bool turningPriceWithHeadline = true;
    // Cell size of the formula icon strip for DRAWHITTIP's icon and DRAWSIGN's final mark.
    int markIconCell = 18;
};
const DrawRules& IntradayRules();

// The columns of a pane's bar window FirstBar() .. EndBar() - 1, worked out once for a run of
// bars: the column of each shown bar.
struct BarColumns {
    static constexpr int kHidden = INT_MIN;
    int first = 0;
    int end = 0;
    std::vector<int> x;  // from bar `first` on; kHidden for a bar not shown
    bool Shown(int i) const { return i >= first && i < end && x[static_cast<size_t>(i - first)] != kHidden; }
    int X(int i) const { return x[static_cast<size_t>(i - first)]; }
};

class IFormulaPane {
public:
    virtual ~IFormulaPane() = default;

    // The bar window's columns from FirstBar, EndBar, BarShown and BarX: made for the caller, or,
    // while a ColumnPass of the pane is open, the table made when it opened.
    std::shared_ptr<const BarColumns> Columns() const;
    // A pane pass that draws many outputs (or a price series and outputs) over the same bars maps
    // them to columns once: while the object lives, nothing may change the bar window or the
    // columns.
    class ColumnPass {
    public:
        explicit ColumnPass(IFormulaPane& pane);
        ~ColumnPass();
        ColumnPass(const ColumnPass&) = delete;
        ColumnPass& operator=(const ColumnPass&) = delete;

    private:
        IFormulaPane& m_pane;
        std::shared_ptr<const BarColumns> m_outer;
    };

    virtual int FirstBar() const = 0;
    virtual int EndBar() const = 0;
    virtual bool BarShown(int i) const = 0;
    virtual int BarX(int i) const = 0;
    virtual int ValueY(float value) const = 0;
    // ValueY of each of values[0 .. count - 1] into rows[0 .. count - 1], for a run of values that
    // a pane may map faster at once; a value without a value (formulakit::kNoValue and below) gets
    // row 0.
    virtual void ValueRows(const float* values, int count, int* rows) const;
    virtual CRect PaneRect() const = 0;
    virtual float BarWidth() const = 0;
    virtual int ChartWidth() const = 0;
    virtual int TextRight() const = 0;

    virtual float ScaleMax() const = 0;
    virtual float ScaleMin() const = 0;
    virtual void SetScale(float maximum, float minimum) = 0;

    virtual bool HasBars() const = 0;
    virtual bool Bar(int i, BarPrices& prices) const = 0;
    virtual bool MetalsContract() const = 0;

    virtual CFont* TextFont() const = 0;
    virtual int LineHeight() const = 0;
    // Image of the formula icon strip cut into cells of the size (18 or 16 pixels).
    virtual void DrawIcon(CDC* pDC, int image, CPoint topLeft, int cell) = 0;
    virtual TipRecords* Tips() = 0;

    // Stores bar i's hit position (x, y1, y2) in the line when it keeps hit positions.
    virtual void RecordHit(CExpression* line, int i, int x, int y1, int y2);

    virtual CFont* SignFont() const { return TextFont(); }
    virtual void DrawMark(CDC*, int, CPoint) {}
    virtual float ReferencePrice() const { return 0; }

    virtual const DrawRules& Rules() const;

private:
    std::shared_ptr<const BarColumns> MakeColumns() const;
    std::shared_ptr<const BarColumns> m_passColumns;
};

// Half the body width of a candle or bar: pixels per bar / 2.75.
int HalfBody(const IFormulaPane& pane);
// Selection dots fall on the shown bars i with i mod step = 1: a tenth of the shown bars, at
// least 4.
int SelectionStep(const IFormulaPane& pane);

// A candle at column x with half body width w and the rows of its prices: the body between
// open and close filled (fill) or outlined with the brush, then the shadows with the selected
// pen from the close up to the high and from the open down to the low.
void DrawCandle(CDC* pDC, int x, int w, int open, int high, int low, int close, CBrush& brush, bool fill);
// Candles drawn as DrawCandle draws them, one after another, with their shadows gathered into one
// PolyPolyline per run of candles in one pen: Add each candle with its pen selected and a brush
// of the pen's colour, Flush before another pen is selected and at the end. Bodies and shadows of
// one colour give the same pixels in either order, so the picture is that of DrawCandle's.
class CandleShadows {
public:
    void Add(CDC* pDC, int x, int w, int open, int high, int low, int close, CBrush& brush, bool fill);
    void Flush(CDC* pDC);

private:
    std::vector<POINT> m_points;
    std::vector<DWORD> m_counts;
};
// Rising and falling pens and brushes of one call: scheme entries 1 and 2.
struct RiseFallColours {
    RiseFallColours();
    CPen upPen;
    CPen downPen;
    CBrush upBrush;
    CBrush downBrush;
    CPen& Pen(bool up) { return up ? upPen : downPen; }
    // Selects the rising or falling pen unless `selected` (the pen last selected) is it already.
    void Select(CDC* pDC, bool up, HGDIOBJ& selected);
    CBrush& Brush(bool up) { return up ? upBrush : downBrush; }
};
// A body at column x with half width w between two rows: filled, or outlined one pixel wide.
void DrawBody(CDC* pDC, int x, int w, int top, int bottom, CBrush& brush, bool fill);
// A bar from the low's row up to the high's (that row left out) and the close tick to its right.
void DrawBar(CDC* pDC, int x, int low, int high, int close, int tick);
// Joins points in order: a move to the first, lines to the others.
struct Polyline {
    bool started = false;
    void To(CDC* pDC, int x, int y);
};
// The same line gathered and drawn by Finish in one Polyline call where the pen is one pixel wide
// (the pixels of the moves and line-tos); a wider pen draws it segment by segment as it goes, as
// the ends of separate segments round it.
class LinePath {
public:
    // `points`: how many points the line may have at most (room made at once), 0 where unknown.
    explicit LinePath(int penWidth, size_t points = 0) : m_gather(penWidth <= 1) {
        if (m_gather) m_points.reserve(points);
    }
    void To(CDC* pDC, int x, int y) {
        if (m_gather)
            m_points.push_back(POINT{x, y});
        else
            m_line.To(pDC, x, y);
    }
    void Finish(CDC* pDC);

private:
    bool m_gather;
    Polyline m_line;
    std::vector<POINT> m_points;
};

// Draws one output by its style in the line colour; false for a style drawn elsewhere (5, the
// line-break boxes) or not at all.
bool DrawOutput(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);

// ---- value styles ----
void DrawLine(CDC* pDC, IFormulaPane& pane, COLORREF colour, const float* values, short first,
              CExpression* line);
void DrawVolumn(CDC* pDC, IFormulaPane& pane, const float* values, CExpression* line);
void DrawColorStick(CDC* pDC, IFormulaPane& pane, const float* values, short first, CExpression* line);
void DrawStick(CDC* pDC, IFormulaPane& pane, COLORREF colour, const float* values, short first,
               CExpression* line);
void DrawCircle(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawCrossDot(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawPointDot(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawLineDot(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawLineStick(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawPosStick(CDC* pDC, IFormulaPane& pane, const float* values, CExpression* line);
void DrawColorBar(CDC* pDC, IFormulaPane& pane, CExpression* line);
// White dots at the recorded hit positions of every step-th bar of a selected line.
void DrawSelLine(CDC* pDC, IFormulaPane& pane, CExpression* line);

// ---- drawing commands ----
void DrawFunc_PolyLine(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Line(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_KLine(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_StickLine(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Band(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_ICon(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Text(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Text_Fix(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Number_Fix(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_HitTipInfo(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
// The trade sign: headline, turning-price tag, entry and exit marks with their tip rectangles,
// and the final mark.
void DrawFunc_Sign(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Bmp(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Gbk(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);
void DrawFunc_Fillrgn(CDC* pDC, IFormulaPane& pane, COLORREF colour, CExpression* line);

}  // namespace formuladraw

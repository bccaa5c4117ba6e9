// The value styles of an indicator's output lines, their selection dots, the shapes they share
// with the price series, and the dispatch of a line by its style.
#include "src/formuladraw/FormulaDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <functional>

namespace formuladraw {

namespace {

constexpr float kNoValue = formulakit::kNoValue;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The index is not checked; the callers here pass 1 for rising and 2 for falling.
COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

// Checks only the upper bound and the value, so the caller must make sure that i is not negative
// and m_pValue is not null.
bool HasValue(const CExpression* e, int i) {
    return i < e->m_nLen && e->m_pValue[i] > kNoValue;
}

// Pen width of a line output: width codes 2..10 are pixels, others 1.
int PenWidth(const CExpression* e) {
    return e && e->m_nWidth >= 2 && e->m_nWidth <= 10 ? e->m_nWidth : 1;
}

// A negative m_nColor means the line has no colour of its own; then, or without a line, the
// caller's colour is used.
COLORREF OutputColour(const CExpression* e, COLORREF fallback) {
    return e && e->m_nColor >= 0 ? static_cast<COLORREF>(e->m_nColor) : fallback;
}

// The bars of a dot style: with a value, from the first to the last valid bar; records hits.
template <class Fn>
void ForEachDot(IFormulaPane& p, CExpression* e, Fn&& draw) {
    if (!e->m_pValue) return;
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        if (!p.BarShown(i) || i < e->m_nFirst || i > e->m_nEnd || i >= e->m_nLen ||
            e->m_pValue[i] <= kNoValue)
            continue;
        const int x = p.BarX(i);
        const int y = p.ValueY(e->m_pValue[i]);
        draw(i, x, y);
        // The hit span runs ten rows down from the value's row: a dot at row 120 records 120 to
        // 130.
        p.RecordHit(e, i, x, y, y + 10);
    }
}

int DotWidth(const CExpression* e) {
    return e->m_nWidth >= 2 && e->m_nWidth <= 10 ? e->m_nWidth : 1;
}

// Filled circles outlined with a pen of the style (point dots and dotted dots).
void DrawDots(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e, int penStyle) {
    if (!pDC || !e || e->m_nWidth <= 0) return;
    const COLORREF c = OutputColour(e, colour);
    const int r = DotWidth(e);
    // The line's width sets the radius, not the pen: GDI draws PS_DOT as dots only with a pen one
    // pixel wide.
    CPen pen(penStyle, 1, c);
    CBrush brush(c);
    CPen* oldPen = pDC->SelectObject(&pen);
    // With the null brush Ellipse draws just the outline; the region fill beneath it gives the
    // solid disc.
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    ForEachDot(p, e, [&](int, int x, int y) {
        CRgn inside;
        if (inside.CreateEllipticRgn(x - r, y - r, x + r, y + r)) pDC->FillRgn(&inside, &brush);
        pDC->Ellipse(x - r, y - r, x + r, y + r);
    });
    // The old objects go back before the local pen is destroyed, since GDI cannot properly delete
    // an object still selected. The selection dots come last so that they lie on top and use the
    // hit positions just recorded.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    DrawSelLine(pDC, p, e);
}

}  // namespace

// The colours are read at construction, so an instance kept across a change of scheme would go on
// drawing in the old ones.
RiseFallColours::RiseFallColours()
    : upPen(PS_SOLID, 1, Palette(1)),
      downPen(PS_SOLID, 1, Palette(2)),
      upBrush(Palette(1)),
      downBrush(Palette(2)) {}

void RiseFallColours::Select(CDC* pDC, bool up, HGDIOBJ& selected) {
    // Through the handle: a per-bar choice of pen needs no wrapper for the pen it replaces.
    const HGDIOBJ pen = Pen(up).m_hObject;
    // The caller must start `selected` with the handle really in the device context, as
    // DrawColorStick does with upPen, and must put the original pen back itself; a wrong start
    // value would skip a needed selection.
    if (pen == selected) return;
    pDC->SelectObject(pen);
    selected = pen;
}

void DrawBody(CDC* pDC, int x, int w, int top, int bottom, CBrush& brush, bool fill) {
    // FillRect and FrameRect leave out the right and bottom edges, hence the + 1: x = 100 and w =
    // 3 cover columns 97 to 103, and the bottom row is included.
    const CRect rc(x - w, top, x + w + 1, bottom + 1);
    if (fill)
        pDC->FillRect(&rc, &brush);
    else
        pDC->FrameRect(&rc, &brush);
}

void IFormulaPane::RecordHit(CExpression* e, int i, int x, int y1, int y2) {
    // Callers may pass a null line or one that keeps no hits; the call then does nothing, as it
    // does for a bar outside the hit buffer.
    if (!e || !e->m_bHitTest || !e->m_pHitRec || i < 0 || i >= e->HitLen()) return;
    e->m_pHitRec[i] = HitRecord{x, y1, y2};
}

void IFormulaPane::ValueRows(const float* values, int count, int* rows) const {
    // Row 0 is only a filler that cannot be told from a real row 0, so users must test the value
    // itself, as DrawLine does.
    for (int k = 0; k < count; ++k) rows[k] = values[k] > kNoValue ? ValueY(values[k]) : 0;
}

std::shared_ptr<const BarColumns> IFormulaPane::MakeColumns() const {
    auto c = std::make_shared<BarColumns>();
    c->first = FirstBar();
    // An end before the first bar is raised to it, so the size below cannot go negative and wrap
    // to a huge one: first 5, end 3 gives an empty table at 5.
    c->end = std::max(EndBar(), c->first);
    c->x.resize(static_cast<size_t>(c->end - c->first));
    for (int i = c->first; i < c->end; ++i)
        c->x[static_cast<size_t>(i - c->first)] = BarShown(i) ? BarX(i) : BarColumns::kHidden;
    return c;
}

std::shared_ptr<const BarColumns> IFormulaPane::Columns() const {
    // Outside a pass each call builds a new table. The shared pointer keeps the table alive for
    // the caller even if the pass closes meanwhile.
    return m_passColumns ? m_passColumns : MakeColumns();
}

// The table of an enclosing pass is set aside in m_outer and put back by the destructor, so nested
// passes must end in reverse order, as scoped objects do. For the outermost pass m_outer is null,
// which returns the pane to building tables on demand.
IFormulaPane::ColumnPass::ColumnPass(IFormulaPane& pane)
    : m_pane(pane), m_outer(std::move(pane.m_passColumns)) {
    m_pane.m_passColumns = m_pane.MakeColumns();
}

IFormulaPane::ColumnPass::~ColumnPass() {
    m_pane.m_passColumns = std::move(m_outer);
}

const DrawRules& IFormulaPane::Rules() const {
    static const DrawRules kKLine;
    return kKLine;
}

const DrawRules& IntradayRules() {
    // Built once, on the first call. A field added to DrawRules keeps its K-line default here
    // unless it is also set in this list.
    static const DrawRules kIntraday = [] {
        DrawRules r;
        r.stickDivisor = 2.75f;
        r.stickDefaultWidth = true;
        r.clipTextAtRight = false;
        r.textRise = 0;
        r.centreBitmap = false;
        r.steppedGradient = true;
        r.turningPriceWithHeadline = false;
        r.markIconCell = 16;
        return r;
    }();
    return kIntraday;
}

int HalfBody(const IFormulaPane& p) {
    // The cast truncates: 8 pixels per bar give 2.9, so 2, and a body 5 columns wide. Below 2.75
    // pixels the result is 0 and the body is a single column.
    return static_cast<int>(p.BarWidth() / 2.75f);
}

int SelectionStep(const IFormulaPane& p) {
    const int n = (p.EndBar() - p.FirstBar()) / 10;
    // The floor of 4 also keeps the modulo in DrawSelLine from dividing by zero. 120 bars give
    // step 12; 30 bars give 3, raised to 4.
    return n < 4 ? 4 : n;
}

// ---- shapes -------------------------------------------------------------------------------------

void DrawCandle(CDC* pDC, int x, int w, int open, int high, int low, int close, CBrush& brush, bool fill) {
    // Rows grow downward, so the body's top is the higher price. Fill therefore has to go with a
    // close at or below the open; otherwise top and bottom would be swapped.
    DrawBody(pDC, x, w, fill ? open : close, fill ? close : open, brush, fill);
    // For an outlined candle the two lines stay clear of the hollow body. For a filled one they
    // run through it, which does not show as long as the pen has the brush's colour.
    pDC->MoveTo(x, close);
    pDC->LineTo(x, high);
    pDC->MoveTo(x, open);
    pDC->LineTo(x, low);
}

void CandleShadows::Add(CDC* pDC, int x, int w, int open, int high, int low, int close, CBrush& brush,
                        bool fill) {
    DrawBody(pDC, x, w, fill ? open : close, fill ? close : open, brush, fill);
    // Each candle adds two separate two-point lines; the counts must always add up to the number
    // of points, because PolyPolyline reads the points by them.
    m_points.insert(m_points.end(), {POINT{x, close}, POINT{x, high}, POINT{x, open}, POINT{x, low}});
    m_counts.insert(m_counts.end(), {2, 2});
}

void CandleShadows::Flush(CDC* pDC) {
    // The lines take the pen selected now, not the one at Add. Clearing afterwards keeps a second
    // Flush from drawing them again.
    if (!m_counts.empty())
        pDC->PolyPolyline(m_points.data(), m_counts.data(), static_cast<int>(m_counts.size()));
    m_points.clear();
    m_counts.clear();
}

void DrawBar(CDC* pDC, int x, int low, int high, int close, int tick) {
    pDC->MoveTo(x, low);
    // LineTo leaves out its end pixel, so stopping at high - 1 still paints the high's row: low 50
    // and high 40 paint rows 50 to 40.
    pDC->LineTo(x, high - 1);
    pDC->MoveTo(x, close);
    pDC->LineTo(x + tick, close);
}

void Polyline::To(CDC* pDC, int x, int y) {
    // The line continues from the device context's current position, so nothing else may move that
    // position between two calls.
    if (started)
        pDC->LineTo(x, y);
    else
        pDC->MoveTo(x, y);
    started = true;
}

void LinePath::Finish(CDC* pDC) {
    // With a wide pen no points were gathered and this does nothing. A single point draws nothing
    // in either mode.
    if (m_points.size() >= 2) pDC->Polyline(m_points.data(), static_cast<int>(m_points.size()));
    m_points.clear();
}

// ---- dispatch -----------------------------------------------------------------------------------

bool DrawOutput(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    // True means that the style has a drawing routine, not that anything was painted: a line
    // without values still returns true.
    if (!e) return false;
    switch (e->m_nStyle) {
        case 1:
            DrawLine(pDC, p, colour, e->m_pValue, e->m_nFirst, e);
            return true;
        case 2:
            DrawVolumn(pDC, p, e->m_pValue, e);
            return true;
        case 3:
            DrawColorStick(pDC, p, e->m_pValue, e->m_nFirst, e);
            return true;
        case 4:
            DrawStick(pDC, p, colour, e->m_pValue, e->m_nFirst, e);
            return true;
        case 6:
            DrawCircle(pDC, p, colour, e);
            return true;
        case 7:
            DrawCrossDot(pDC, p, colour, e);
            return true;
        case 8:
            DrawPointDot(pDC, p, colour, e);
            return true;
        case 9:
            DrawLineStick(pDC, p, colour, e);
            return true;
        case 10:
            DrawPosStick(pDC, p, e->m_pValue, e);
            return true;
        case 11:
            DrawColorBar(pDC, p, e);
            return true;
        case 13:
            DrawLineDot(pDC, p, colour, e);
            return true;
        default:
            break;
    }
    using Command = void (*)(CDC*, IFormulaPane&, COLORREF, CExpression*);
    struct Entry {
        short style;
        Command draw;
    };
    static constexpr Entry kCommands[] = {
        {20, &DrawFunc_PolyLine},   {21, &DrawFunc_Line},    {22, &DrawFunc_KLine}, {23, &DrawFunc_StickLine},
        {24, &DrawFunc_Band},       {25, &DrawFunc_ICon},    {26, &DrawFunc_Text},  {27, &DrawFunc_Text_Fix},
        {28, &DrawFunc_HitTipInfo}, {29, &DrawFunc_Sign},    {30, &DrawFunc_Bmp},   {31, &DrawFunc_Gbk},
        {33, &DrawFunc_Number_Fix}, {40, &DrawFunc_Fillrgn},
    };
    for (const Entry& c : kCommands) {
        if (c.style != e->m_nStyle) continue;
        c.draw(pDC, p, colour, e);
        return true;
    }
    return false;
}

// ---- value styles ---------------------------------------------------------------------------------

void DrawLine(CDC* pDC, IFormulaPane& p, COLORREF colour, const float* values, short first, CExpression* e) {
    if (!values) return;
    // A width below 1 hides the line, and with it the hit records and selection dots. Without a
    // line object the width is 1.
    if (e && e->m_nWidth < 1) return;
    CPen pen(PS_SOLID, PenWidth(e), OutputColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    const std::shared_ptr<const BarColumns> columns = p.Columns();
    const int start = std::max<int>(columns->first, first);
    // Without a line object the values must reach to the end of the window. Window 100 to 200,
    // first 120 and length 180 map bars 120 to 179 in one call.
    const int stop = e ? std::min<int>(columns->end, e->m_nLen) : columns->end;
    std::vector<int> rows(static_cast<size_t>(std::max(stop - start, 0)));
    if (!rows.empty()) p.ValueRows(values + start, static_cast<int>(rows.size()), rows.data());
    LinePath line(PenWidth(e), rows.size());
    for (int i = start; i < stop; ++i) {
        // Bars without a value are left out, not treated as breaks, so the line joins the valid
        // points on both sides of a gap.
        if (!columns->Shown(i) || values[i] <= kNoValue) continue;
        const int x = columns->X(i);
        const int y = rows[static_cast<size_t>(i - start)];
        line.To(pDC, x, y);
        p.RecordHit(e, i, x, y, y + 10);
    }
    // Must come while the pen is still selected: a one-pixel line is only drawn here.
    line.Finish(pDC);
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawVolumn(CDC* pDC, IFormulaPane& p, const float* values, CExpression* e) {
    if (!values || !p.HasBars() || p.MetalsContract()) return;
    RiseFallColours c;
    const int w = HalfBody(p);
    const int bottom = p.PaneRect().bottom;
    const std::shared_ptr<const BarColumns> columns = p.Columns();
    for (int i = columns->first; i < columns->end; ++i) {
        BarPrices bar;
        if (!columns->Shown(i) || (e && i >= e->m_nLen) || !p.Bar(i, bar)) continue;
        const int x = columns->X(i);
        const int y = p.ValueY(values[i]);
        // An unchanged bar counts as rising and is outlined; only a close below the open is
        // filled. The body stops at bottom - 1 because the pane's bottom edge is exclusive.
        const bool falling = bar.open > bar.close;
        DrawBody(pDC, x, w, y, bottom - 1, c.Brush(!falling), falling);
        p.RecordHit(e, i, x, y, bottom);
    }
    DrawSelLine(pDC, p, e);
}

void DrawColorStick(CDC* pDC, IFormulaPane& p, const float* values, short first, CExpression* e) {
    if (!values) return;
    RiseFallColours c;
    CPen* old = pDC->SelectObject(&c.upPen);
    HGDIOBJ selected = c.upPen.m_hObject;
    const int zero = p.ValueY(0);
    const std::shared_ptr<const BarColumns> columns = p.Columns();
    for (int i = std::max<int>(columns->first, first); i < columns->end; ++i) {
        if (!columns->Shown(i) || values[i] <= kNoValue || (e && i >= e->m_nLen)) continue;
        const int x = columns->X(i);
        const int y = p.ValueY(values[i]);
        // Zero takes the falling pen, but its stick has no length and paints nothing.
        c.Select(pDC, values[i] > 0, selected);
        pDC->MoveTo(x, y);
        pDC->LineTo(x, zero);
        p.RecordHit(e, i, x, y, y + 10);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawStick(CDC* pDC, IFormulaPane& p, COLORREF colour, const float* values, short first, CExpression* e) {
    if (!values) return;
    // Takes the passed colour and one pixel; the line object only limits the bars and receives the
    // hits.
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = pDC->SelectObject(&pen);
    const int zero = p.ValueY(0);
    const std::shared_ptr<const BarColumns> columns = p.Columns();
    for (int i = std::max<int>(columns->first, first); i < columns->end; ++i) {
        if (!columns->Shown(i) || values[i] <= kNoValue || (e && i >= e->m_nLen)) continue;
        const int x = columns->X(i);
        const int y = p.ValueY(values[i]);
        pDC->MoveTo(x, y);
        pDC->LineTo(x, zero);
        p.RecordHit(e, i, x, y, y + 10);
    }
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawCircle(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!e || !pDC || !e->m_pValue || e->m_nWidth <= 0) return;
    // Widths 2 to 10 are the radius; 1 or anything above 10 gives 3, where the other dot styles
    // fall back to 1.
    const int r = e->m_nWidth >= 2 && e->m_nWidth <= 10 ? e->m_nWidth : 3;
    CPen pen(PS_SOLID, 1, OutputColour(e, colour));
    CPen* oldPen = pDC->SelectObject(&pen);
    // CIRCLEDOT circles are hollow.
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    for (int i = std::max<int>(p.FirstBar(), e->m_nFirst); i < p.EndBar(); ++i) {
        if (!p.BarShown(i) || i > e->m_nEnd || !HasValue(e, i)) continue;
        const int x = p.BarX(i);
        const int y = p.ValueY(e->m_pValue[i]);
        pDC->Ellipse(x - r, y - r, x + r, y + r);
        p.RecordHit(e, i, x, y, y + 10);
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    DrawSelLine(pDC, p, e);
}

void DrawCrossDot(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!pDC || !e || e->m_nWidth <= 0) return;
    CPen pen(PS_SOLID, DotWidth(e), OutputColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    ForEachDot(p, e, [pDC](int, int x, int y) {
        // The cross has a fixed size; the line's width changes only the thickness of its strokes.
        pDC->MoveTo(x - 3, y - 3);
        pDC->LineTo(x + 3, y + 3);
        pDC->MoveTo(x + 3, y - 3);
        pDC->LineTo(x - 3, y + 3);
    });
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawPointDot(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    DrawDots(pDC, p, colour, e, PS_SOLID);
}

void DrawLineDot(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    DrawDots(pDC, p, colour, e, PS_DOT);
}

void DrawLineStick(CDC* pDC, IFormulaPane& p, COLORREF colour, CExpression* e) {
    if (!pDC || !e || e->m_nWidth <= 0) return;
    CPen pen(PS_SOLID, DotWidth(e), OutputColour(e, colour));
    CPen* old = pDC->SelectObject(&pen);
    const int zero = p.ValueY(0);
    bool previous = false;
    CPoint last;
    ForEachDot(p, e, [&](int, int x, int y) {
        pDC->MoveTo(x, zero);
        pDC->LineTo(x, y);
        if (previous) {
            // The stick has just moved the current position, so the connecting line must return to
            // the previous point first. Points on both sides of a gap are joined.
            pDC->MoveTo(last);
            pDC->LineTo(x, y);
        }
        last = CPoint(x, y);
        previous = true;
    });
    pDC->SelectObject(old);
    DrawSelLine(pDC, p, e);
}

void DrawPosStick(CDC* pDC, IFormulaPane& p, const float* values, CExpression* e) {
    if (!values || !p.HasBars()) return;
    CBrush green(RGB(0, 128, 0));
    CBrush blue(RGB(0, 0, 255));
    CBrush yellow(RGB(255, 255, 0));
    CBrush red(RGB(255, 0, 0));
    const int w = HalfBody(p);
    const int bottom = p.PaneRect().bottom;
    for (int i = p.FirstBar(); i < p.EndBar(); ++i) {
        if (!p.BarShown(i) || (e && i >= e->m_nLen)) continue;
        const float v = values[i];
        // Upper limits belong to the lower band: 25 is green, 50 blue, 75 yellow. Red takes the
        // rest, including negative values.
        CBrush& band = v >= 0 && v <= 25   ? green
                       : v > 25 && v <= 50 ? blue
                       : v > 50 && v <= 75 ? yellow
                                           : red;
        DrawBody(pDC, p.BarX(i), w, p.ValueY(v), bottom - 1, band, true);
    }
}

void DrawColorBar(CDC* pDC, IFormulaPane& p, CExpression* e) {
    if (!pDC || !e || !e->m_pValue) return;
    CBrush up(Palette(1));
    CBrush down(Palette(2));
    const int w = HalfBody(p);
    const int zero = p.ValueY(0);
    ForEachDot(p, e, [&](int i, int x, int y) {
        const bool above = e->m_pValue[i] > 0;
        // The edges are swapped below zero so that top stays above bottom. With zero at row 60, a
        // value at row 40 fills rows 40 to 59 and one at row 80 fills 60 to 79.
        const CRect rc(x - w, above ? y : zero, x + w + 1, above ? zero : y);
        pDC->FillRect(&rc, above ? &up : &down);
    });
    DrawSelLine(pDC, p, e);
}

void DrawSelLine(CDC* pDC, IFormulaPane& p, CExpression* e) {
    // Dots need recorded hit positions, which is why the styles call this after their own loop and
    // why a line without a hit buffer shows none.
    if (!e || e->m_bSelected != 1 || !e->m_pValue || !e->m_pHitRec) return;
    CPen white(PS_SOLID, 5, kWhite);
    CPen* old = pDC->SelectObject(&white);
    const int n = SelectionStep(p);
    for (int i = std::max<int>(p.FirstBar(), 0); i < p.EndBar(); ++i) {
        if (!p.BarShown(i) || i % n != 1 || !HasValue(e, i) || i >= e->HitLen()) continue;
        pDC->MoveTo(e->m_pHitRec[i].x, e->m_pHitRec[i].top);
        // A line of no length in the 5-pixel pen paints one round dot. With step 12 the dots fall
        // on bars 1, 13, 25 and so on.
        pDC->LineTo(e->m_pHitRec[i].x, e->m_pHitRec[i].top);
    }
    pDC->SelectObject(old);
}

}  // namespace formuladraw

// The K-line pane's price series (candles, bars with a close tick, close line, trend candles and
// their arrows) and the line-break boxes, the one output style that reads the controller's
// calculators; the other styles are the shared formula drawing's.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <array>

namespace {

// Draws the price series of the K-line pane and the line-break boxes. Each drawing method walks
// the shown bars, turns index and price into pixels and chooses between rise and fall colours from
// a formula output, from open and close, or from the calculators' trend data. The candle series
// also stores every drawn bar's position in the chart's shared hit list, which its selection dots
// read afterwards. Methods that change the pen keep track of the selected handle and put the
// caller's pen back at the end.
constexpr float kNoValue = formulakit::kNoValue;
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

}  // namespace

// ---- shared geometry ----------------------------------------------------------------------------

int CHisChartModule::HalfBody() const {
    return formuladraw::HalfBody(*this);
}

// Takes the first valid output with a positive style and values. Null makes the candle and bar
// series fall back to comparing open and close.
const CExpression* CHisChartModule::ColourKLineOutput() const {
    if (!m_pIndWckx) return nullptr;
    for (INT_PTR k = 0; k < m_pIndWckx->m_arExp.GetSize(); ++k) {
        const CExpression* e = m_pIndWckx->m_arExp[k];
        if (e->m_nStyle > 0 && e->m_bValid && e->m_pValue) return e;
    }
    return nullptr;
}

// True when at least one of the given bits is set; an unknown stock or a pane without quotes gives
// false.
bool CHisChartModule::SecurityIs(DWORD typeBits) const {
    const CStock* stock = m_pHisQuotes ? g_MyGetStock(m_pHisQuotes->m_lStockID) : nullptr;
    return stock && (stock->m_dwType & typeBits) != 0;
}

// ---- price series ---------------------------------------------------------------------------------

void CHisChartModule::DrawKLine(CDC* pDC) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    // The hit list is indexed by bar, so it must be at least as long as m_Drawn before the loop
    // writes to it. It is only ever enlarged here.
    if (q.m_KHit.size() < q.m_Drawn.size()) q.m_KHit.resize(q.m_Drawn.size());
    formuladraw::RiseFallColours c;
    CPen* old = pDC->SelectObject(&c.upPen);
    HGDIOBJ selected = c.upPen.m_hObject;
    const CExpression* colour = ColourKLineOutput();
    const int w = HalfBody();
    const CHisDay* bars = Bars();
    const RowScale rows = Rows();
    const std::shared_ptr<const formuladraw::BarColumns> columns = Columns();
    formuladraw::CandleShadows candles;
    for (int i = columns->first; i < columns->end; ++i) {
        if (!columns->Shown(i)) continue;
        const CHisDay& b = bars[i];
        const int x = columns->X(i);
        const int o = rows.Row(b.m_fOpen, 1);
        const int h = rows.Row(b.m_fHigh, 1);
        const int l = rows.Row(b.m_fLow, 1);
        const int cl = rows.Row(b.m_fClose, 1);
        // A bar whose high and low share a row gets one more pixel on each side, so row 100
        // becomes 99 to 101 and the entry still has some height.
        q.m_KHit[i] = h == l ? periodchart::CandleHit{x, h - 1, l + 1} : periodchart::CandleHit{x, h, l};
        const bool falling = b.m_fOpen > b.m_fClose;
        bool up = !falling;
        // An output value of exactly 1 means rise. Bars beyond the end of the output take the fall
        // colour.
        if (colour) up = i < colour->m_nLen && colour->m_pValue[i] == 1.0f;
        // Candles are collected and drawn in batches, so those waiting must go out before the pen
        // changes, or they would take the colour of the next one.
        if (c.Pen(up).m_hObject != selected) candles.Flush(pDC);
        c.Select(pDC, up, selected);
        // The falling flag still comes from open and close, even when a formula output has picked
        // the pen and brush.
        candles.Add(pDC, x, w, o, h, l, cl, c.Brush(up), falling);
    }
    // Draws the last batch while its pen is still selected.
    candles.Flush(pDC);
    pDC->SelectObject(old);
    if (q.m_bKLineSel != 1) return;
    CPen white(PS_SOLID, 5, kWhite);
    old = pDC->SelectObject(&white);
    const int n = formuladraw::SelectionStep(*this);
    for (int i = std::max<int>(q.m_nDrawFirst, 0); i < q.m_nDrawEnd; ++i) {
        // With a step of 5 the dots fall on bars 1, 6 and 11. Counting by absolute index keeps
        // them on the same bars when the chart scrolls, as long as the step is unchanged.
        if (!ValidBar(i) || i % n != 1) continue;
        // A line from a point to itself with the 5 pixel pen leaves a round dot at the top of the
        // bar.
        pDC->MoveTo(q.m_KHit[i].x, q.m_KHit[i].top);
        pDC->LineTo(q.m_KHit[i].x, q.m_KHit[i].top);
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawBLine(CDC* pDC) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    formuladraw::RiseFallColours c;
    CPen* old = pDC->SelectObject(&c.upPen);
    HGDIOBJ selected = c.upPen.m_hObject;
    const CExpression* colour = ColourKLineOutput();
    const int tick = static_cast<int>(q.WidthPerPos() / 2);
    const CHisDay* bars = Bars();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const CHisDay& b = bars[i];
        // Colours follow the same rule as the candles: the formula output decides if there is one,
        // and an unchanged price counts as a rise.
        const bool up =
            colour ? i < colour->m_nLen && colour->m_pValue[i] == 1.0f : !(b.m_fOpen > b.m_fClose);
        c.Select(pDC, up, selected);
        periodchart::DrawBar(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(b.m_fLow, 1), Value2Y(b.m_fHigh, 1),
                             Value2Y(b.m_fClose, 1), tick);
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawPLine(CDC* pDC) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen pen(PS_SOLID, 1, Palette(1));
    CPen* old = pDC->SelectObject(&pen);
    periodchart::Polyline line;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i)
        if (ValidBar(i)) line.To(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(Bars()[i].m_fClose, 1));
    pDC->SelectObject(old);
}

void CHisChartModule::DrawHRLine(CDC* pDC) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    const CCalcHRK& hrk = q.m_CalcHRK;
    const CCalcDPLX& dplx = q.m_CalcDPLX;
    // Both series must exist before anything is drawn, although only the score is read below.
    if (!hrk.m_pSignal || !hrk.m_pScore) return;
    // Bars beyond a series count as having no strength averages: the trend state decides there.
    auto score = [&](int i) { return i < hrk.m_nSize ? hrk.m_pScore[i] : 0; };
    // Missing averages are reported as two zeros. Neither is then greater than the other, so such
    // a bar cannot turn the trend.
    auto strength = [&](int i, float& ma5, float& ma10) {
        const bool have = dplx.m_pDPLX5 && dplx.m_pDPLX10 && i < dplx.m_nSize;
        ma5 = have ? dplx.m_pDPLX5[i] : 0;
        ma10 = have ? dplx.m_pDPLX10[i] : 0;
    };
    formuladraw::RiseFallColours c;
    CPen* old = pDC->SelectObject(&c.upPen);
    HGDIOBJ selected = c.upPen.m_hObject;
    const int w = HalfBody();
    bool rising = score(0) > 0;
    const CHisDay* bars = Bars();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const CHisDay& b = bars[i];
        float ma5 = 0;
        float ma10 = 0;
        strength(i, ma5, ma10);
        const bool turnsUp = score(i) > 0 && ma10 < ma5;
        const bool turnsDown = score(i) < 0 && ma10 > ma5;
        // A turn needs the score and the averages to agree. Score 2 with ma5 1.2 and ma10 1.0
        // gives up; score 2 with ma5 0.9 and ma10 1.0 is neither turn, so the colour follows the
        // trend carried over from earlier bars.
        const bool up = turnsUp ? true : turnsDown ? false : rising;
        c.Select(pDC, up, selected);
        const int x = q.Pos2X(static_cast<short>(i));
        const int o = Value2Y(b.m_fOpen, 1);
        const int h = Value2Y(b.m_fHigh, 1);
        const int l = Value2Y(b.m_fLow, 1);
        const int cl = Value2Y(b.m_fClose, 1);
        // These are pixel rows, which grow downwards: an open row smaller than the close row means
        // the price fell.
        periodchart::DrawCandle(pDC, x, w, o, h, l, cl, c.Brush(up), o < cl);
        // An arrow marks only the bar where the trend flips; later bars that confirm the same
        // direction draw none. The up arrow hangs below the low and the down arrow stands above
        // the high, clear of the candle by two pixels.
        if (!rising && turnsUp) {
            DrawArrow(pDC, CPoint(x, l + 2), 1, Palette(1), static_cast<float>(w));
            rising = true;
        } else if (rising && turnsDown) {
            DrawArrow(pDC, CPoint(x, h - 2), 0, Palette(2), static_cast<float>(w));
            rising = false;
        }
    }
    pDC->SelectObject(old);
}

// The outline is stored for an up arrow with its tip at the origin, and negating both coordinates
// turns it into a down arrow. The scale is size / 3 but at least 1: size 6 doubles it, so with the
// tip at (100, 50) the corner (-3, 3) lands at (94, 56) for up and at (106, 44) for down.
void CHisChartModule::DrawArrow(CDC* pDC, CPoint tip, int up, unsigned long colour, float size) {
    static constexpr std::array<POINT, 7> kUp = {{{0, 0}, {-3, 3}, {-1, 3}, {-1, 6}, {1, 6}, {1, 3}, {3, 3}}};
    const float s = size / 3 > 1 ? size / 3 : 1;
    std::array<POINT, 7> pts{};
    for (size_t k = 0; k < kUp.size(); ++k) {
        const int sign = up ? 1 : -1;
        pts[k].x = tip.x + static_cast<int>(static_cast<float>(sign * kUp[k].x) * s);
        pts[k].y = tip.y + static_cast<int>(static_cast<float>(sign * kUp[k].y) * s);
    }
    CPen pen(PS_SOLID, 1, static_cast<COLORREF>(colour));
    CBrush brush(static_cast<COLORREF>(colour));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->SetPolyFillMode(ALTERNATE);
    pDC->Polygon(pts.data(), static_cast<int>(pts.size()));
    // Pen and brush are locals, so the previous ones are selected again before these are
    // destroyed.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CHisChartModule::DrawChannelCostLine(CDC* pDC, float* values, short first) {
    if (!values || !m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    const signed char* states = q.m_CalcHRK.m_pSarState;
    formuladraw::RiseFallColours c;
    CPen* old = pDC->SelectObject(&c.upPen);
    HGDIOBJ selected = c.upPen.m_hObject;
    bool started = false;
    // Starts at the later of the first shown bar and the first bar that has a value.
    for (int i = std::max<int>(q.m_nDrawFirst, first); i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const int y = Value2Y(values[i], 1);
        // The first valid bar only sets the starting point. Each later segment takes its colour
        // from the bar at its right end.
        if (!started) {
            pDC->MoveTo(x, y);
            started = true;
            continue;
        }
        // Bars without a state count as state 0 and so get the rise colour.
        const int state = states && i < q.m_CalcHRK.m_nSize ? states[i] : 0;
        c.Select(pDC, state == 0 || state == 16, selected);
        pDC->LineTo(x, y);
    }
    pDC->SelectObject(old);
}

// ---- output styles ------------------------------------------------------------------------------

void CHisChartModule::DrawTWR(CDC* pDC, float* values, short first, CExpression* e) {
    if (!values || !m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    const CCalcTWR& twr = q.m_CalcTWR;
    // All four series are read for each box, so nothing is drawn unless they all exist.
    if (!twr.m_pUpper || !twr.m_pLower || !twr.m_pReversal || !twr.m_pDirection) return;
    formuladraw::RiseFallColours c;
    const int w = HalfBody();
    for (int i = std::max<int>(q.m_nDrawFirst, first); i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i) || i >= twr.m_nSize) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const float upper = twr.m_pUpper[i];
        const float lower = twr.m_pLower[i];
        const float middle = twr.m_pReversal[i];
        const int t = Value2Y(upper, 1);
        const int l = Value2Y(lower, 1);
        // When the reversal price lies on an edge there is nothing to split, and one box takes the
        // colour of the direction.
        if (middle == upper || middle == lower) {
            const bool up = twr.m_pDirection[i] == 1;
            formuladraw::DrawBody(pDC, x, w, t, l, c.Brush(up), !up);
        } else {
            const int m = Value2Y(middle, 1);
            // The upper box stops one row short of the reversal row, so the two do not overlap:
            // rows 100, 120 and 140 give a rise box from 100 to 119 and a fall box from 120 to
            // 140.
            formuladraw::DrawBody(pDC, x, w, t, m - 1, c.upBrush, false);
            formuladraw::DrawBody(pDC, x, w, m, l, c.downBrush, true);
        }
        // The hit entry spans the whole box, split or not, and is recorded for each drawn bar
        // before the selection is drawn.
        RecordHit(e, i, x, t, l);
    }
    DrawSelLine(pDC, e);
}

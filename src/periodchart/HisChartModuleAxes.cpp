// The K-line pane's value rows, grid step, frame and price axes (linear, percentage,
// logarithmic).
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cmath>
#include <cstdint>

namespace {

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

using periodchart::PriceLabel;

// The measured height depends on the font selected in pDC, so the caller has to select the label
// font first, as DrawFrame and Draw do.
int TextHeight(CDC* pDC) {
    return pDC->GetTextExtent("0", 1).cy;
}

}  // namespace

// ---- value rows -----------------------------------------------------------------------------------

int CHisChartModule::TitleHeight() const {
    return m_pChildView ? m_pChildView->m_nDigitHeight : 0;
}

// The plot starts one row below the title; the main chart also gives up a title's height at the
// bottom. With m_rect rows 100 to 400 and a title of 15 it runs from 116 to 400, or to 385 on the
// main chart.
CRect CHisChartModule::PlotRect() const {
    CRect plot = m_rect;
    plot.top += TitleHeight() + 1;
    if (m_bMainChart) plot.bottom -= TitleHeight();
    return plot;
}

// Gives the rows between which m_fMax and m_fMin are spread, for both Rows and Y2Value, so that
// drawing and reading back share one span. The top is one row below PlotRect's top, and a "POS"
// indicator starts 16 rows lower still.
void CHisChartModule::ValueRows(int& top, int& bottom) const {
    top = m_rect.top + TitleHeight() + 2;
    // Only a three-letter name can be "POS": the length first, as this runs for every value.
    if (m_pInd && m_pInd->m_strName.GetLength() == 3 && m_pInd->m_strName == "POS") top += 16;
    bottom = m_rect.bottom;
    if (m_bMainChart) bottom -= TitleHeight();
}

periodchart::LabelDecimals CHisChartModule::LabelDecimals() const {
    return periodchart::PriceLabelDecimals(m_pHisQuotes && m_pHisQuotes->m_bPrice3Decimal, MetalsContract());
}

// This tells only that the logarithmic axis is chosen. Callers also test m_fMin > 0 before taking
// logarithms.
bool CHisChartModule::LogAxis() const {
    return m_bMainChart && m_pHisQuotes && m_pHisQuotes->m_nAxisType == 2;
}

// Takes a snapshot of the scale for converting many values. It does not follow later changes of
// m_fMax or m_fMin, which is why SetScale takes a new one.
CHisChartModule::RowScale CHisChartModule::Rows() const {
    RowScale r;
    ValueRows(r.top, r.bottom);
    r.max = static_cast<double>(m_fMax);
    r.span = static_cast<double>(m_fMax) - m_fMin;
    // A zero or negative minimum has no usable logarithm, so the pane then falls back to linear
    // rows; logMax and logSpan are filled in only when log is true.
    r.log = LogAxis() && m_fMin > 0;
    if (r.log) {
        r.logMax = std::log10(static_cast<double>(m_fMax));
        r.logSpan = r.logMax - std::log10(static_cast<double>(m_fMin));
    }
    return r;
}

// Turns a row back into a value. Linear: with values 10 to 20 on rows 100 to 300, row 150 gives 20
// + 10 * (-50) / 200 = 17.5. Logarithmic: with values 1 to 100 the middle row gives 10, not 50.5.
// A row outside the span is not clamped but extrapolated.
float CHisChartModule::Y2Value(int y) {
    int top = 0;
    int bottom = 0;
    ValueRows(top, bottom);
    const int height = bottom - top;
    // A pane squeezed to no height would divide by zero below, so the middle of the range stands
    // for its single row.
    if (height == 0) return (m_fMax + m_fMin) / 2;
    if (LogAxis() && m_fMin > 0) {
        const float f = static_cast<float>(y - top) / static_cast<float>(height);
        const double hi = std::log10(static_cast<double>(m_fMax));
        const double lo = std::log10(static_cast<double>(m_fMin));
        return static_cast<float>(std::pow(10.0, hi - (hi - lo) * f));
    }
    return m_fMax + (m_fMax - m_fMin) * static_cast<float>(top - y) / static_cast<float>(height);
}

// ---- grid step ------------------------------------------------------------------------------------

void CHisChartModule::GetAdjustValue(float& value) {
    periodchart::AdjustToLadder(value, m_bMainChart != 0);
}

void CHisChartModule::GetScaledVal(float maximum, float minimum, short rows, float& base, float& step) {
    // Stored before the step is worked out; DrawFrame_KLine_Normal later replaces it with the
    // count it gets back from DrawPriceAxis.
    m_nAxeDiv = rows;
    periodchart::ScaleStep(maximum, minimum, rows, m_bMainChart != 0, true, 10, base, step);
}

// ---- frame ----------------------------------------------------------------------------------------

void CHisChartModule::DrawGridLine(CDC* pDC, const CRect& plot, int y) {
    if (m_pChildView) m_pChildView->DrawDotLine(pDC, 1, 3, plot.left + 1, y, plot.right - 1, y);
}

void CHisChartModule::DrawLabel(CDC* pDC, const CString& text, CRect rc, UINT format) {
    pDC->DrawText(periodchart::FitLabel(pDC, text, rc.Width()), &rc, format);
}

// Draws the borders, then one of three label schemes: the indicator's own axis values if it has
// some, the price axis when m_nPlace is positive, otherwise the zero grid. Day separators come
// last. Without an indicator or bars only the borders appear. drawLines governs the first and
// third schemes; the price axes draw their lines regardless.
void CHisChartModule::DrawFrame(CDC* pDC, int drawLines, int erase) {
    if (!m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    const CRect controller = q.m_rect;
    CRect plot = PlotRect();
    // Clears the label column between the pane and the controller's right edge, so labels of an
    // earlier scale do not show through the new ones, which are drawn with a transparent
    // background.
    if (erase)
        pDC->FillSolidRect(CRect(m_rect.right, m_rect.top + 2, controller.right, m_rect.bottom), Palette(0));
    plot.bottom -= 1;
    if (q.m_pView) {
        CPen border(PS_SOLID, 1, Palette(6));
        CPen* old = pDC->SelectObject(&border);
        pDC->MoveTo(m_rect.right, m_rect.bottom);
        pDC->LineTo(m_rect.right, m_rect.top);
        pDC->MoveTo(controller.right, m_rect.bottom - 1);
        pDC->LineTo(m_rect.left, m_rect.bottom - 1);
        pDC->SelectObject(old);
    }
    // Leaving here needs no clean-up: the border pen has already been deselected and the font is
    // not yet selected.
    if (!m_pInd || q.m_nCount <= 0) return;

    // The font goes in before TextHeight is called, since the spacing of the labels is derived
    // from it.
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    CPen pen(PS_SOLID, 1, Palette(6));
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->SetTextColor(Palette(6));
    pDC->SetBkMode(TRANSPARENT);
    const int th = TextHeight(pDC);
    const CRect labels(plot.right + 1, plot.top, controller.right - 1, plot.bottom);
    bool completed = true;

    if (m_pInd->m_arAxe.GetSize() > 0) {
        // Starting from the bottom edge also drops a label that would sit less than one text
        // height above it.
        int last = plot.bottom;
        for (INT_PTR k = 0; k < m_pInd->m_arAxe.GetSize(); ++k) {
            const float v = m_pInd->m_arAxe[k]->m_nValue;
            const int y = Value2Y(v, 0);
            if (y <= plot.top || y >= plot.bottom) continue;
            // A value too close to the last one drawn loses its grid line as well as its label.
            // With th 12 and the last at row 280, row 270 is skipped and row 265 is kept.
            if (std::abs(y - last) < th) continue;
            last = y;
            if (drawLines) DrawGridLine(pDC, plot, y);
            CString text;
            // Fewer decimals as the magnitude grows, whatever the sign: 1234.6 prints as 1235,
            // 123.46 as 123.5 and 5.678 as 5.68.
            text.Format(std::fabs(v) >= 1000 ? "%.0f" : std::fabs(v) >= 100 ? "%.1f" : "%.2f", v);
            CRect rc(labels.left, std::max<int>(y - th / 2, plot.top), labels.right, 0);
            rc.bottom = rc.top + th;
            UINT align = DT_TOP;
            // A box reaching below the plot is moved up until it fits. With th 12 and a bottom of
            // 300, row 296 gives 290 to 302, which becomes 288 to 300.
            if (rc.bottom > plot.bottom) {
                rc.OffsetRect(0, plot.bottom - rc.bottom);
                align = DT_BOTTOM;
            }
            DrawLabel(pDC, text, rc, DT_SINGLELINE | DT_LEFT | align);
        }
    } else if (m_pInd->m_nPlace > 0) {
        DrawFrame_KLine(pDC, controller, plot);
    } else {
        const int divisor =
            periodchart::DrawPaneZeroGrid(pDC, *this, plot, labels, th, Palette(0), Palette(6), [&](int y) {
                if (drawLines) DrawGridLine(pDC, plot, y);
            });
        // Only a positive divisor is kept, and GetYAxeTip divides the cursor's value by it.
        // Otherwise the previous m_nAxeMul stays and the day separators are left out.
        completed = divisor > 0;
        if (completed) m_nAxeMul = divisor;
    }
    if (completed) DrawVerticalSplitLine(pDC);
    // The pen is a local object, so it must be out of the device context before its destructor
    // deletes it.
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

// Marks the first bar of a new day on the one- and five-minute charts. The day is cut out of the
// date: 2406151030 / 10000 is 240615, and % 100 leaves 15. The loop starts one past the first
// shown bar because a bar is compared with the one before it.
void CHisChartModule::DrawVerticalSplitLine(CDC* pDC) {
    if (!m_pHisQuotes || !m_pChildView) return;
    CHisQuotes& q = *m_pHisQuotes;
    if (q.m_nPeriod != periodchart::kPeriod1Min && q.m_nPeriod != periodchart::kPeriod5Min) return;
    if (q.m_nCount <= 0) return;
    const CHisDay* bars = Bars();
    // Minute dates are yymmddhhmm: past the signed range from 2022 on, so read unsigned.
    auto day = [bars](int i) { return static_cast<uint32_t>(bars[i].m_lDate) / 10000 % 100; };
    for (int i = q.m_nDrawFirst + 1; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i) || !ValidBar(i - 1) || day(i) == day(i - 1)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        m_pChildView->DrawDotLine(pDC, 1, 3, x, m_rect.top + TitleHeight() + 1, x, m_rect.bottom - 1);
    }
}

// DrawFrame calls this with pen, font and text colour already selected; Draw does the same itself
// when the pane has no indicator. controllerRect only supplies the right edge of the label column.
void CHisChartModule::DrawFrame_KLine(CDC* pDC, CRect controllerRect, CRect plot) {
    if (!m_pHisQuotes) return;
    switch (m_pHisQuotes->m_nAxisType) {
        case 1:
            DrawFrame_KLine_Percent(pDC, controllerRect, plot);
            break;
        case 2:
            DrawFrame_KLine_Log(pDC, controllerRect, plot);
            break;
        default:
            DrawFrame_KLine_Normal(pDC, controllerRect, plot);
            break;
    }
}

// Lends the shared axis routine this pane's step, row and line functions. The callbacks capture
// locals by reference, so axis must not outlive this call.
void CHisChartModule::DrawFrame_KLine_Normal(CDC* pDC, CRect controllerRect, CRect plot) {
    periodchart::PriceAxis axis(plot, controllerRect.right - 1, m_fMax, m_fMin, LabelDecimals(), " ");
    axis.scale = [this](float hi, float lo, short rows, float& base, float& step) {
        GetScaledVal(hi, lo, rows, base, step);
    };
    axis.row = [this](float v) { return Value2Y(v, 0); };
    axis.line = [&](int y) { DrawGridLine(pDC, plot, y); };
    // The cap of 10 is applied after drawing, because axis.scale goes through GetScaledVal, which
    // writes m_nAxeDiv itself.
    m_nAxeDiv = static_cast<short>(std::min(periodchart::DrawPriceAxis(pDC, axis), 10));
}

// Measures changes from the open of the first usable shown bar and widens m_fMax and m_fMin until
// the comparison stocks fit. It therefore has to run before the price series and outputs are
// drawn, which Draw ensures by calling DrawFrame first.
void CHisChartModule::DrawFrame_KLine_Percent(CDC* pDC, CRect controllerRect, CRect plot) {
    CHisQuotes& q = *m_pHisQuotes;
    const int th = TextHeight(pDC);
    // One row per text height plus a gap, 12 at most: height 200 with th 12 gives 200 / 13 = 15,
    // cut to 12. A plot lower than one row gets no marks and no widening.
    int rows = plot.Height() / (th + 1);
    if (rows <= 0) return;
    if (rows > 12) rows = 12;
    int ref = q.m_nDrawFirst;
    if (!ValidBar(ref)) return;
    const CHisDay* bars = Bars();
    while (ValidBar(ref) && bars[ref].m_fOpen <= 0) ++ref;
    if (!ValidBar(ref)) return;
    // The lower limit keeps the divisions by r from blowing up on a tiny open.
    const float r = std::max(bars[ref].m_fOpen, 0.001f);
    float highPct = m_fMax / r - 1;
    float lowPct = m_fMin / r - 1;

    CHisQuotesRefStocksMgr& refs = q.m_RefStocks;
    if (q.m_lStockID / 1000000 != 2) {
        const LONG refDate = bars[ref].m_lDate;
        const int end = q.m_nDrawEnd < q.m_nCount ? q.m_nDrawEnd : q.m_nCount - 1;
        for (int s = 0; s < refs.GetSize(); ++s) {
            const CHisDay* data = refs.RequestData(s);
            const int size = refs.RequestDataSize(s);
            if (!data || size <= 0) continue;
            int j = refs.RequestDataBeginPos(s);
            // Minute bars must match the reference bar's time exactly, searched from the newest
            // back to the begin position; a stock without that minute is left out. Other periods
            // start from the begin position.
            if (q.m_nPeriod >= periodchart::kPeriod1Min) {
                int found = -1;
                for (int b = size - 1; b >= j; --b)
                    if (data[b].m_lDate == refDate) {
                        found = b;
                        break;
                    }
                if (found < 0) continue;
                j = found;
            }
            // Compared unsigned, since minute dates can lie beyond the signed range and would
            // otherwise order as negative numbers.
            auto after = [refDate](LONG d) {
                return static_cast<uint32_t>(d) >= static_cast<uint32_t>(refDate);
            };
            while (j < size && !(after(data[j].m_lDate) && data[j].m_fOpen > 0)) ++j;
            if (j >= size) continue;
            const float open = data[j].m_fOpen;
            refs.SetAxisRatio(s, open / r);
            float lo = open;
            float hi = open;
            refs.GetMinMax(s, data[j].m_lDate, bars[end].m_lDate, lo, hi);
            // Widens the scale in terms of the main stock's price. With a reference open of 10 and
            // m_fMax 12 the high is 20%; a stock that opened at 50 and reached 65 is at 30%, so
            // m_fMax becomes 13.
            if (hi / open - 1 > highPct) {
                highPct = hi / open - 1;
                m_fMax = (highPct + 1) * bars[ref].m_fOpen;
            }
            if (lo / open - 1 < lowPct) {
                lowPct = lo / open - 1;
                m_fMin = (lowPct + 1) * bars[ref].m_fOpen;
            }
        }
    }
    auto mark = [&](long long p, float price, COLORREF colour) {
        const int y = Value2Y(price, 1);
        DrawGridLine(pDC, plot, y);
        pDC->SetTextColor(colour);
        CString text;
        text.Format(" %d%%", static_cast<int>(p));
        CRect rc(plot.right + 1, y - th / 2, controllerRect.right - 1, y - th / 2 + th);
        DrawLabel(pDC, text, rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    };
    // The marks are computed after the loop over the comparison stocks, so they cover the widened
    // range. Zero, rises and falls have a colour each.
    for (const periodchart::PercentMark& m :
         periodchart::PercentMarks(m_fMax, m_fMin, r, highPct, lowPct, rows))
        mark(m.percent, m.price, m.percent == 0 ? Palette(5) : m.percent > 0 ? Palette(3) : Palette(4));
}

// The caller must have checked m_pHisQuotes, as DrawFrame_KLine does. A result of 0 means that no
// candidate price lies on screen, and the axis is then left undrawn.
float CHisChartModule::LogAxisBase() const {
    const CHisQuotes& q = *m_pHisQuotes;
    auto shown = [&](float price) { return price > 0 && price >= m_fMin && price <= m_fMax; };
    // The chart's reference price anchors the steps when it lies among the prices on screen. It
    // is 1.0 after every change of data and may be a price of another period or adjustment, so
    // the newest shown bar's previous close (or its close) stands in, and the axis always has
    // its grid and labels.
    if (shown(q.m_fPreClose)) return q.m_fPreClose;
    const int end = std::min<int>(q.m_nDrawEnd, q.m_nCount);
    // Runs from the newest shown bar to the oldest and tries a bar's previous close before its
    // close. The end is also limited by m_nCount.
    for (int i = end - 1; i >= std::max<int>(q.m_nDrawFirst, 0); --i) {
        const CHisDay& bar = q.m_Drawn[static_cast<size_t>(i)];
        if (shown(bar.m_fPreClose)) return bar.m_fPreClose;
        if (shown(bar.m_fClose)) return bar.m_fClose;
    }
    return 0;
}

void CHisChartModule::DrawFrame_KLine_Log(CDC* pDC, CRect controllerRect, CRect plot) {
    // No logarithmic grid without positive prices to take logarithms of.
    if (m_fMin <= 0 || m_fMax <= 0) return;
    const float b = LogAxisBase();
    if (b <= 0) return;
    const int th = TextHeight(pDC);
    const periodchart::LabelDecimals decimals = LabelDecimals();
    // Steps from the base price by a constant factor, upwards for sign 1 and downwards for -1.
    // Both walks start at the base itself, where n is 0.
    auto walk = [&](float factor, int sign) {
        float s = b;
        int n = 0;
        int last = 0;
        do {
            const int y = Value2Y(s, 0);
            // Away from the base the walk ends at the plot's edge; a base on the edge itself
            // draws no line there and goes on inwards.
            if (sign > 0 ? y <= plot.top : y >= plot.bottom - 1) break;
            // Here continue jumps to the loop's condition, so the price limits and the cap of 100
            // steps still end the walk.
            if (sign > 0 ? y >= plot.bottom - 1 : y <= plot.top) {
                s *= factor;
                ++n;
                continue;
            }
            DrawGridLine(pDC, plot, y);
            // A label takes two text lines, price and percentage, so with th 12 the next one needs
            // a gap of more than 27 rows. The grid line is drawn even where its label has no room.
            const bool room = sign > 0 ? last - y > 2 * th + 3 : y - last > 2 * th + 3;
            if (last == 0 || room) {
                last = y;
                CRect rc(plot.right + 1, y - th / 2, controllerRect.right - 1, y - th / 2 + th);
                DrawLabel(pDC, PriceLabel(s, decimals, " "), rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
                if (n > 0) {
                    CString text;
                    // The change from the base price itself: n steps of a tenth compound.
                    text.Format(" %d%%", static_cast<int>(std::lround((s / b - 1.0f) * 100.0f)));
                    rc.OffsetRect(0, th);
                    DrawLabel(pDC, text, rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
                }
            }
            s *= factor;
            ++n;
        } while ((sign > 0 ? m_fMax > s : m_fMin < s) && n < 100);
    };
    // From a base of 10 the lines go up to 11 and 12.1, labelled 10% and 21%, and down to 9 and
    // 8.1, labelled -10% and -19%.
    walk(1.1f, 1);
    walk(0.9f, -1);
}

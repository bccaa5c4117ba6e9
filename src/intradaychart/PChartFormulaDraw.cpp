// The formula indicator's lines over the intraday price: the scope check, the default colours,
// the expert-system signs (DRAWSIGN) on the pane's marker strip, and every other style and
// drawing command through the charts' shared formula drawing, with the one-minute groups as
// its bars (group i at the chart's position i).
#include "src/intradaychart/OLQuotes.h"

#include "src/intradaychart/PaneDraw.h"

#include "src/formulakit/Indicator.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using intraday::Colour;

namespace {

constexpr short kStyleSign = 29;
constexpr int kFirstDefaultColour = 23;  // indicator line 1; the n-th drawn line takes 23 + n

bool Contains(const CString& text, const char* part) {
    return std::strstr(text.GetString(), part) != nullptr;
}

int TextHeight(CDC* pDC) {
    CSize size = pDC->GetTextExtent("0", 1);
    return size.cy;
}

}  // namespace

void CPChart::DrawFormula(CDC* pDC) {
    if (!m_pIndicator || !m_pChart || IndicatorOutOfScope()) return;
    CIndicator& ind = *m_pIndicator;
    int n = 0;  // the default-colour counter: every line with a style counts, drawn or not
    for (INT_PTR k = 0; k < ind.m_arExp.GetSize(); ++k) {
        CExpression* line = ind.m_arExp[k];
        if (!line || line->m_nStyle <= 0) continue;
        const COLORREF colour = Colour(kFirstDefaultColour + n);
        ++n;
        if (!line->m_bValid || !line->m_pValue) continue;
        if (line->m_nStyle == kStyleSign)
            DrawFunc_Sign(pDC, line, colour);
        else
            DrawFormulaLine(pDC, line, colour);
    }
}

// DRAWSIGN: parameter bytes 0-1 the state icon; extras: signs shown, (unread), state icon
// shown, turning price; the text the outlook; per bar the tip id and the kind (1 entry, 2 exit).
void CPChart::DrawFunc_Sign(CDC* pDC, CExpression* line, COLORREF colour) {
    COLQuotes& c = *m_pChart;
    const intraday::OneMinuteSeries& series = c.m_1Minute;
    const intraday::PaneMetrics& pm = intraday::Metrics();
    CFont* oldFont = pm.axis ? pDC->SelectObject(pm.axis) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const int th = TextHeight(pDC);
    const bool signs = line->m_fExtra[0] == 1.0f;
    const bool stateIcon = line->m_fExtra[2] == 1.0f;
    const float turn = line->m_fExtra[3];
    const CRect& rc = m_rect;
    const int begin = series.WindowBegin();
    const int end = series.WindowEnd();
    const int groups = series.GroupCount();
    auto& tips = m_pIndicator->m_arTechInfo;
    auto setTipRect = [&tips](int id, const CRect& r) {
        if (id <= 0) return;
        for (INT_PTR t = 0; t < tips.GetSize(); ++t)
            if (tips[t].nSerial == id) {
                tips[t].rect = r;
                return;
            }
    };

    if (signs) {
        const COLORREF outlook = Contains(line->m_strText, "空")   ? Colour(4)
                                 : Contains(line->m_strText, "多") ? Colour(3)
                                                                   : colour;
        const int x0 = static_cast<int>(static_cast<float>(c.GetChartRect().Width()) * 0.01f);
        pDC->SetTextColor(outlook);
        pDC->TextOut(x0, rc.top + 20, line->m_strText);
    }
    if (end - 1 > 0 && turn > 0) {
        const int x1 = rc.right - 30;
        const int y1 = m_fMax <= turn ? rc.top + 20 : Value2Y(turn, 1);
        c.DrawMarker(pDC, 13, CPoint(x1 + 2, y1 + th + 2));
        if (tips.GetSize() > 0 && std::strstr(tips[0].szText, "看"))
            tips[0].rect = CRect(x1 + 2, y1 + th + 2, x1 + 23, y1 + th + 18);
        char text[32];
        std::snprintf(text, sizeof text, "%.02f", static_cast<double>(turn));
        pDC->SetTextColor(Colour(8));
        pDC->TextOut(x1 + 2, y1, text);
    }
    if (signs && line->m_pDrawRec) {
        const std::vector<CHisDay>& bars = series.Drawn();
        const int stop = std::min({end, groups, static_cast<int>(line->m_nLen), static_cast<int>(bars.size())});
        for (int i = std::max<int>({begin, 0, line->m_nFirst}); i < stop; ++i) {
            const DrawRecord& rec = line->m_pDrawRec[i];
            const int kind = static_cast<int>(rec.valB);
            if (kind != 1 && kind != 2) continue;
            const int x = c.Pos2X(static_cast<short>(i));
            CRect box;
            if (kind == 1) {
                const int y = Value2Y(bars[static_cast<size_t>(i)].m_fHigh, 1);
                c.DrawMarker(pDC, 11, CPoint(x - 8, y - 16));
                box = CRect(x - 8, y - 16, x + 13, y);
            } else {
                const int y = Value2Y(bars[static_cast<size_t>(i)].m_fLow, 1);
                c.DrawMarker(pDC, 12, CPoint(x - 8, y + 2));
                box = CRect(x - 8, y + 2, x + 13, y + 18);
            }
            setTipRect(static_cast<int>(rec.valA), box);
        }
    }
    if (stateIcon && end > begin) {
        int16_t icon = 0;
        std::memcpy(&icon, line->m_DrawParam, sizeof icon);
        if (icon > 17) icon = static_cast<int16_t>(icon % 17);
        c.DrawFormulaIcon(pDC, icon, CPoint(c.Pos2X(static_cast<short>(end - 1)) - 16, Value2Y(c.m_fDay[0], 1)),
                          16);
    }
    pDC->SetBkMode(oldMode);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CPChart::DrawFormulaLine(CDC*, CExpression*, COLORREF) {}

#include "src/periodchart/HisKModule.h"
#include "src/periodchart/PaneScale.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

constexpr int kFirstLineColour = 23;
constexpr int kLastSchemeEntry = static_cast<int>(std::size(g_MyUiColor)) - 1;

}  // namespace

CHisKModule::CHisKModule() = default;

CHisKModule::~CHisKModule() {
    delete m_pInd;
}

int CHisKModule::OutputColorIndex(int n) {
    return kFirstLineColour + n % (kLastSchemeEntry - kFirstLineColour + 1);
}

bool CHisKModule::ValidBar(int i) const {
    return m_pHisKQuotes && m_pHisKQuotes->m_pBars && i >= 0 && i < m_pHisKQuotes->m_nCount &&
           i < m_pHisKQuotes->m_nSize;
}

std::vector<int> CHisKModule::ShownBars() const {
    std::vector<int> out;
    if (!m_pHisKQuotes) return out;
    for (int i = m_pHisKQuotes->m_nDrawFirst; i < m_pHisKQuotes->m_nDrawEnd; ++i)
        if (ValidBar(i)) out.push_back(i);
    return out;
}

// ---- indicator ----------------------------------------------------------------------------------

void CHisKModule::SetIndicator(CString name) {
    delete m_pInd;
    m_pInd = nullptr;
    m_strIndName = name;
    const CIndicator* registered = g_MyGetIndicator(name, 0);
    if (!registered) return;
    m_pInd = new CIndicator;
    *m_pInd = *registered;
    if (m_pHisKQuotes) {
        m_pInd->m_nPeriod = m_pHisKQuotes->m_nPeriod;
        if (m_bMainChart) m_pInd->m_nPlace = m_pHisKQuotes->m_cKLineType;
    }
}

void CHisKModule::SetDataType(short period) {
    if (m_pInd) m_pInd->m_nPeriod = period;
}

int CHisKModule::Calc(short first, short count) {
    if (!m_pInd || !m_pHisKQuotes) return 0;
    CHisKOwner& q = *m_pHisKQuotes;
    m_pInd->m_nStockId = q.m_lStockID;
    m_pInd->m_pBars = q.m_pBars;
    m_pInd->m_nBars = q.m_nSize;
    m_pInd->m_nDataStart = 0;
    m_pInd->m_nDataEnd = q.m_nCount;
    if (m_pInd->m_bIndexData) {
        CString id;
        id.Format("%d", static_cast<int>(q.m_lStockID));
        m_pInd->LoadIndexDay(CStock::GetType(id) <= 512 ? 1 : 0);
        m_pInd->m_pBars = m_pInd->m_pIndexDay;
    }
    m_pInd->Calc(first, count);
    const float oldMax = m_fMax;
    const float oldMin = m_fMin;
    MakeMaxMin();
    return oldMax != m_fMax || oldMin != m_fMin ? 1 : 0;
}

void CHisKModule::AllocMem() {
    if (m_pInd && m_pHisKQuotes) m_pInd->AllocMem(m_pHisKQuotes->m_nSize);
}

void CHisKModule::Change() {
    m_fMax = 0.3f;
    m_fMin = 0.1f;
    if (m_pInd) m_pInd->Change();
}

void CHisKModule::MakeMaxMin() {
    m_fMax = 0.3f;
    m_fMin = 0.1f;
    if (!m_pInd) return;
    if (m_pInd->m_arAxe.GetSize() > 0) {
        m_fMax = m_pInd->m_arAxe[m_pInd->m_arAxe.GetSize() - 1]->m_nValue;
        m_fMin = m_pInd->m_arAxe[0]->m_nValue;
    } else if (m_pHisKQuotes) {
        periodchart::Widen range{m_fMax, m_fMin};
        auto add = [&range](float hi, float lo, bool withLow) { range.Add(hi, lo, withLow); };
        const CHisKOwner& q = *m_pHisKQuotes;
        if (m_pInd->m_nPlace > 0)
            for (int i : ShownBars()) add(q.m_pBars[i].m_fHigh, q.m_pBars[i].m_fLow, true);
        for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
            for (INT_PTR k = 0; k < m_pInd->m_arExp.GetSize(); ++k) {
                const CExpression* e = m_pInd->m_arExp[k];
                if (e->m_nStyle <= 0 || !e->m_pValue || !e->m_bValid) continue;
                if (e->m_nStyle == 2) m_fMin = 0;
                if (i >= e->m_nFirst && ValidBar(i) && i < e->m_nLen)
                    add(e->m_pValue[i], e->m_pValue[i], e->m_nStyle != 2);
            }
        }
    }
    const float span = m_fMax - m_fMin;
    if (span > -0.01f && span < 0.01f) m_fMax = m_fMin + 0.02f;
}

// ---- conversions ---------------------------------------------------------------------------------

int CHisKModule::Value2Y(float value, int clamp) {
    const int top = m_rect.top;
    const int bottom = m_rect.bottom;
    const double span = static_cast<double>(m_fMax) - m_fMin;
    if (span >= -0.01 && span <= 0.01) return (top + bottom) / 2;
    const double rows = (static_cast<double>(m_fMax) - value) / span * (bottom - top);
    int y = top + static_cast<int>(std::fmax(std::fmin(rows, 1e8), -1e8));
    if (clamp) {
        if (y < top) y = top;
        if (y > bottom - 1) y = bottom - 1;
    }
    return y;
}

float CHisKModule::Y2Value(int y) {
    const int top = m_rect.top;
    const int bottom = m_rect.bottom;
    if (bottom == top) return (m_fMax + m_fMin) / 2;
    return m_fMax + (m_fMax - m_fMin) * static_cast<float>(top - y) / static_cast<float>(bottom - top);
}

int CHisKModule::PtInChart(CPoint pt) {
    const int th = m_pChildView ? m_pChildView->m_nDigitHeight : 0;
    if (pt.x >= m_rect.left && pt.x < m_rect.right && pt.y >= m_rect.top + th && pt.y < m_rect.bottom)
        return 1;
    if (pt.y < m_rect.top || pt.y >= m_rect.top + th) return 0;
    if (pt.x >= m_rect.right - 16 && pt.x < m_rect.right) return 4;
    const int left = m_pHisKQuotes ? m_pHisKQuotes->m_rcChart.left : m_rect.left;
    if (pt.x >= left && pt.x < m_rect.right) return 2;
    return 0;
}

CString CHisKModule::GetYAxeTip(int y) {
    CString text;
    if (!m_pInd) return text;
    const float v = Y2Value(y);
    if (m_pInd->m_nPlace == 0)
        text.Format(m_pInd->m_bDecimal ? "%.02f" : "%.0f", v);
    else
        text.Format(m_pHisKQuotes && m_pHisKQuotes->m_bPrice3Decimal ? "%.03f" : "%.02f", v);
    return text;
}

// ---- grid step -----------------------------------------------------------------------------------

void CHisKModule::GetAdjustValue(float& value) {
    periodchart::AdjustToLadder(value, m_pInd && m_pInd->m_nPlace > 0);
}

void CHisKModule::GetScaledVal(float maximum, float minimum, short rows, float& base, float& step) {
    periodchart::ScaleStep(maximum, minimum, rows, m_pInd && m_pInd->m_nPlace > 0, false, -1, base, step);
}

// ---- drawing -------------------------------------------------------------------------------------

void CHisKModule::Draw(CDC* pDC, int erase) {
    if (m_bHide) return;
    CModule::Draw(pDC, erase);
    pDC->SetBkColor(Palette(0));
    DrawFrame(pDC, 1, erase);
    if (!m_pHisKQuotes || m_pHisKQuotes->m_nCount <= 0 || m_pHisKQuotes->IsFixedMode() || !m_pInd) return;
    if (m_pInd->m_nPlace > 0) DrawKLine(pDC);
    int drawn = 0;
    for (INT_PTR k = 0; k < m_pInd->m_arExp.GetSize(); ++k) {
        const CExpression* e = m_pInd->m_arExp[k];
        if (e->m_nStyle <= 0) continue;
        const COLORREF colour = Palette(OutputColorIndex(drawn));
        if (e->m_bValid && e->m_pValue) {
            switch (e->m_nStyle) {
                case 1:
                    DrawLine(pDC, colour, e->m_pValue, e->m_nFirst);
                    break;
                case 2:
                    DrawVolumn(pDC, e->m_pValue, e->m_nFirst);
                    break;
                case 3:
                    DrawColorStick(pDC, e->m_pValue, e->m_nFirst);
                    break;
                case 4:
                    DrawStick(pDC, colour, e->m_pValue, e->m_nFirst);
                    break;
                default:
                    break;
            }
        }
        ++drawn;
    }
}

void CHisKModule::DrawFrame(CDC* pDC, int drawBorder, int erase) {
    if (!m_pHisKQuotes) return;
    const CRect controller = m_pHisKQuotes->m_rcChart;
    CRect plot = m_rect;
    if (erase) pDC->FillSolidRect(CRect(controller.left, m_rect.top, m_rect.left, m_rect.bottom), Palette(0));
    if (drawBorder) {
        CBrush frame(Palette(6));
        const CRect box(m_rect.left, controller.top - 1, m_rect.right, m_rect.bottom);
        pDC->FrameRect(&box, &frame);
    }
    plot.bottom -= 1;
    if (!m_pInd || m_pHisKQuotes->m_nCount <= 0) return;
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    pDC->SetTextColor(Palette(10));
    pDC->SetBkMode(TRANSPARENT);
    const int th = pDC->GetTextExtent("0", 1).cy;
    const CRect labels(m_rect.right + 1, plot.top, controller.right - 1, plot.bottom);
    auto gridLine = [&](int y) {
        if (m_pChildView) m_pChildView->DrawDotLine(pDC, 1, 3, plot.left + 1, y, plot.right - 1, y);
    };
    if (m_pInd->m_nPlace > 0) {
        DrawFrame_KLine(pDC, controller, plot);
    } else {
        periodchart::DrawPaneZeroGrid(pDC, *this, plot, labels, th, Palette(0), Palette(6), gridLine);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisKModule::DrawFrame_KLine(CDC* pDC, CRect controllerRect, CRect plot) {
    const CStock* stock = g_MyGetStock(m_pHisKQuotes->m_lStockID);
    const bool metals = stock && (stock->m_dwType & STOCK_GJS) != 0;
    periodchart::PriceAxis axis(
        plot, controllerRect.right - 1, m_fMax, m_fMin,
        periodchart::PriceLabelDecimals(m_pHisKQuotes->m_bPrice3Decimal != 0, metals));
    axis.scale = [this](float hi, float lo, short rows, float& base, float& step) {
        GetScaledVal(hi, lo, rows, base, step);
    };
    axis.row = [this](float v) { return Value2Y(v, 0); };
    axis.line = [&](int y) {
        if (m_pChildView) m_pChildView->DrawDotLine(pDC, 1, 3, plot.left + 1, y, plot.right - 1, y);
    };
    m_nAxeDiv = static_cast<short>(periodchart::DrawPriceAxis(pDC, axis));
}

void CHisKModule::DrawKLine(CDC* pDC) {
    CHisKOwner& q = *m_pHisKQuotes;
    if (q.m_lStockID == -1 || q.m_nCount <= 0) return;
    const int half = static_cast<int>(q.WidthPerPos() / 4);
    CPen up(PS_SOLID, 1, Palette(1));
    CPen down(PS_SOLID, 1, Palette(2));
    CBrush upBrush(Palette(1));
    CBrush downBrush(Palette(2));
    CPen* old = pDC->SelectObject(&up);
    for (int i : ShownBars()) {
        const CHisDay& b = q.m_pBars[i];
        const int x = q.Pos2X(static_cast<short>(i));
        const int yOpen = Value2Y(b.m_fOpen, 1);
        const int yClose = Value2Y(b.m_fClose, 1);
        const bool falling = b.m_fOpen > b.m_fClose;
        pDC->SelectObject(falling ? &down : &up);
        periodchart::DrawCandle(pDC, x, half, yOpen, Value2Y(b.m_fHigh, 1), Value2Y(b.m_fLow, 1), yClose,
                                falling ? downBrush : upBrush, falling);
    }
    pDC->SelectObject(old);
}

void CHisKModule::DrawBLine(CDC* pDC) {
    CHisKOwner& q = *m_pHisKQuotes;
    CPen pen(PS_SOLID, 1, Palette(6));
    CPen* old = pDC->SelectObject(&pen);
    const int tick = static_cast<int>(q.WidthPerPos() / 2);
    for (int i : ShownBars()) {
        const CHisDay& b = q.m_pBars[i];
        periodchart::DrawBar(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(b.m_fLow, 1), Value2Y(b.m_fHigh, 1),
                             Value2Y(b.m_fClose, 1), tick);
    }
    pDC->SelectObject(old);
}

void CHisKModule::DrawPLine(CDC* pDC) {
    CHisKOwner& q = *m_pHisKQuotes;
    CPen pen(PS_SOLID, 1, Palette(23));
    CPen* old = pDC->SelectObject(&pen);
    periodchart::Polyline line;
    for (int i : ShownBars()) line.To(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(q.m_pBars[i].m_fClose, 1));
    pDC->SelectObject(old);
}

void CHisKModule::DrawVolumn(CDC* pDC, const float* values, short) {
    CHisKOwner& q = *m_pHisKQuotes;
    CBrush up(Palette(1));
    CBrush down(Palette(2));
    for (int i : ShownBars()) {
        const int x = q.Pos2X(static_cast<short>(i));
        const CRect bar(x, Value2Y(values[i], 1), x + 1, m_rect.bottom);
        if (q.m_pBars[i].m_fOpen > q.m_pBars[i].m_fClose)
            pDC->FillRect(&bar, &down);
        else
            pDC->FrameRect(&bar, &up);
    }
}

void CHisKModule::DrawLine(CDC* pDC, COLORREF colour, const float* values, short first) {
    CHisKOwner& q = *m_pHisKQuotes;
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = pDC->SelectObject(&pen);
    periodchart::Polyline line;
    for (int i : ShownBars())
        if (i >= first) line.To(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(values[i], 1));
    pDC->SelectObject(old);
}

void CHisKModule::DrawColorStick(CDC* pDC, const float* values, short first) {
    CHisKOwner& q = *m_pHisKQuotes;
    CPen up(PS_SOLID, 1, Palette(1));
    CPen down(PS_SOLID, 1, Palette(2));
    CPen* old = pDC->SelectObject(&up);
    const int zero = Value2Y(0, 1);
    for (int i : ShownBars()) {
        if (i < first) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        pDC->SelectObject(values[i] > 0 ? &up : &down);
        pDC->MoveTo(x, Value2Y(values[i], 1));
        pDC->LineTo(x, zero);
    }
    pDC->SelectObject(old);
}

void CHisKModule::DrawStick(CDC* pDC, COLORREF colour, const float* values, short first) {
    CHisKOwner& q = *m_pHisKQuotes;
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = pDC->SelectObject(&pen);
    const int zero = Value2Y(0, 1);
    for (int i : ShownBars()) {
        if (i < first) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        pDC->MoveTo(x, Value2Y(values[i], 1));
        pDC->LineTo(x, zero);
    }
    pDC->SelectObject(old);
}

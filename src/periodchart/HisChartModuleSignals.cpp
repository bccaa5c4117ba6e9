// The K-line pane's trade-system entry and exit marks, the strength-signal switch with its
// coloured candles and US bars, and the help button.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <array>
#include <cstdio>
#include <new>

namespace {

constexpr float kNoValue = formulakit::kNoValue;
constexpr UINT kMsgIndicatorChosen = WM_USER + 100;  // 1124: wParam a 64-byte name the view frees
constexpr int kUpArrowIcon = 7;
constexpr int kDownArrowIcon = 8;

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

// The four trade-system lines, by name; null where the indicator has none.
struct TradeLines {
    enum { EnterLong, ExitLong, EnterShort, ExitShort };
    std::array<const CExpression*, 4> line{};
    explicit TradeLines(const CIndicator& ind) {
        static constexpr const char* kNames[] = {"ENTERLONG", "EXITLONG", "ENTERSHORT", "EXITSHORT"};
        for (INT_PTR k = 0; k < ind.m_arExp.GetSize(); ++k) {
            const CExpression* e = ind.m_arExp[k];
            if (e->m_nStyle <= 0 || !e->m_bValid || !e->m_pValue) continue;
            for (size_t n = 0; n < line.size(); ++n)
                if (e->m_strName == kNames[n]) line[n] = e;
        }
    }
    bool On(int which, int i) const {
        const CExpression* e = line[static_cast<size_t>(which)];
        return e && i < e->m_nLen && e->m_pValue[i] == 1.0f;
    }
};

}  // namespace

// ---- trade system ------------------------------------------------------------------------------

void CHisChartModule::DrawTradeExpert(CDC* pDC) {
    for (auto& list : m_arSignRect) list.RemoveAll();
    if (!m_pIndJyxt || !m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    const TradeLines lines(*m_pIndJyxt);
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const int x = q.Pos2X(static_cast<short>(i));
        const int yh = Value2Y(Bars()[i].m_fHigh, 1);
        const int yl = Value2Y(Bars()[i].m_fLow, 1);
        for (int which :
             {TradeLines::EnterLong, TradeLines::ExitLong, TradeLines::EnterShort, TradeLines::ExitShort}) {
            if (!lines.On(which, i)) continue;
            const bool enter = which == TradeLines::EnterLong || which == TradeLines::EnterShort;
            const CRect mark =
                enter ? CRect(x - 8, yl + 1, x + 8, yl + 17) : CRect(x - 8, yh - 17, x + 8, yh - 1);
            m_ImageList.Draw(pDC, enter ? kUpArrowIcon : kDownArrowIcon, mark.TopLeft(), ILD_TRANSPARENT);
            m_arSignRect[which].Add(mark);
        }
    }
}

// ---- strength signals ----------------------------------------------------------------------------

void CHisChartModule::AddStrengeIndSig(int mode, LONG stockId) {
    if (mode == 0)
        m_bBSL = !m_bBSL;
    else
        m_bSignReady = 1;
    const CString target = m_bBSL ? "BSL" : "MA";
    if (!m_pInd || !m_pHisQuotes || m_pHisQuotes->m_nCount <= 0) return;
    if (mode == 1 && stockId != m_pInd->m_nStockId) return;
    for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
        CIndicator* ind = g_MyIndicatorArray[k];
        if (m_bMainChart && ind->m_nPlace == 0) continue;
        ind->m_bIndexData = ind->m_strName == "IKDJ" || ind->m_strName == "IMACD" ? 1 : 0;
        if (ind->m_strName != target) continue;
        SetIndicator(target, 0);
        AllocMem();
        Calc(0, m_pHisQuotes->m_nCount);
        Repaint();
        if (m_pHisQuotes->m_layout_view_type == 0) NotifyIndicatorChosen(target);
        return;
    }
    if (m_pIndJyxt) Repaint();
}

void CHisChartModule::NotifyIndicatorChosen(const CString& name) {
    CPanelView* view = m_pHisQuotes ? m_pHisQuotes->m_pView : nullptr;
    if (!view || !view->GetSafeHwnd()) return;
    // The view frees the name; when the post fails nobody else will.
    char* block = new (std::nothrow) char[64];
    if (!block) return;
    std::snprintf(block, 64, "%s", name.GetString());
    if (!view->PostMessage(kMsgIndicatorChosen, reinterpret_cast<WPARAM>(block), 0)) delete[] block;
}

void CHisChartModule::DrawKLineStrengeIndSig(CDC* pDC) {
    if (!m_pInd || !m_pHisQuotes || !Bars()) return;
    if (m_pInd->m_strName == "BSL" && !m_bBSL) return;
    const INT_PTR outputs = m_pInd->m_arExp.GetSize();
    if (outputs == 0) return;
    const CExpression* sign = nullptr;
    for (INT_PTR k = 0; k < outputs && !sign; ++k) {
        const CExpression* e = m_pInd->m_arExp[k];
        if (e->m_nStyle == 29 && e->m_pValue && e->m_bValid) sign = e;
    }
    if (!sign) sign = m_pInd->m_arExp[outputs - 1];
    if (sign->m_strName.IsEmpty()) return;
    CHisQuotes& q = *m_pHisQuotes;
    CPen upPen(PS_SOLID, 1, Palette(1));
    CPen downPen(PS_SOLID, 1, Palette(2));
    CBrush upBrush(Palette(1));
    CBrush downBrush(Palette(2));
    CPen* old = pDC->SelectObject(&upPen);
    const int w = HalfBody();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const CHisDay& b = Bars()[i];
        const float signal = sign->m_pDrawRec && i < sign->m_nLen ? sign->m_pDrawRec[i].valA : 0;
        const bool up = signal == 1.0f ? true : signal == 2.0f ? false : !(b.m_fOpen > b.m_fClose);
        pDC->SelectObject(up ? &upPen : &downPen);
        const int o = Value2Y(b.m_fOpen, 1);
        const int c = Value2Y(b.m_fClose, 1);
        // Solid bodies from the upper to the lower of the open's and close's rows, both included;
        // the shadows run through the body in its own colour.
        periodchart::DrawCandle(pDC, q.Pos2X(static_cast<short>(i)), w, std::min(o, c), Value2Y(b.m_fHigh, 1),
                                Value2Y(b.m_fLow, 1), std::max(o, c), up ? upBrush : downBrush, true);
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawBLineStrengeIndSig(CDC* pDC) {
    if (!m_pIndJyxt || !m_pHisQuotes || !Bars()) return;
    for (auto& list : m_arSignRect) list.RemoveAll();
    CHisQuotes& q = *m_pHisQuotes;
    const TradeLines lines(*m_pIndJyxt);
    CPen downPen(PS_SOLID, 1, Palette(2));
    CPen upPen(PS_SOLID, 1, Palette(1));
    CPen* old = pDC->SelectObject(&upPen);
    const int tick = static_cast<int>(q.WidthPerPos() / 2);
    int state = 0;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        for (int which :
             {TradeLines::EnterLong, TradeLines::ExitLong, TradeLines::EnterShort, TradeLines::ExitShort})
            if (lines.On(which, i)) state = which;
        pDC->SelectObject(state == 1 || state == 2 ? &downPen : &upPen);
        const CHisDay& b = Bars()[i];
        periodchart::DrawBar(pDC, q.Pos2X(static_cast<short>(i)), Value2Y(b.m_fLow, 1), Value2Y(b.m_fHigh, 1),
                             Value2Y(b.m_fClose, 1), tick);
    }
    pDC->SelectObject(old);
}

void CHisChartModule::DrawManual(CDC* pDC, CIndicator*) {
    if (!m_pHisQuotes) return;
    const int digit = m_pChildView ? m_pChildView->m_nDigitHeight : 0;
    CRect rc(m_rect.right, m_rect.top, m_pHisQuotes->m_rect.right, m_rect.top + digit + 4);
    pDC->FillSolidRect(rc, Palette(0));
    rc.top -= 1;
    CBrush frame(Palette(6));
    pDC->FrameRect(&rc, &frame);
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontArial12) : nullptr;
    pDC->SetTextColor(Palette(m_bHelpHot == 1 ? 7 : 6));
    if (m_bHelpHot == 1) rc.OffsetRect(1, 1);
    pDC->DrawText("    帮助", -1, &rc, DT_SINGLELINE | DT_VCENTER);
    if (oldFont) pDC->SelectObject(oldFont);
}

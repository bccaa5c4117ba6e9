#include "src/intradaychart/PaneDraw.h"

#include "src/intradaychart/OLQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/gdi/Dc.h"

namespace intraday {

COLORREF Colour(int i) {
    return (i >= 0 && i < 64) ? g_MyUiColor[i] : 0;
}

const PaneMetrics& Metrics() {
    static PaneMetrics metrics;
    CChildView* view = CModule::m_pChildView;
    if (view && view->m_nCharHeight > 0) {
        metrics.chart = &view->m_fontSys1;
        metrics.axis = &view->m_fontArial12;
        metrics.read1 = &view->m_fontSys2;
        metrics.read2 = &view->m_fontSys3;
        metrics.lineHeight = view->m_nCharHeight;
        metrics.charWidth = view->m_nCharWidth;
        metrics.digitWidth = view->m_nDigitWidth;
        metrics.digitHeight = view->m_nDigitHeight;
        metrics.song12 = &view->m_fontSong12;
        metrics.bigLineHeight = view->m_nBigCharHeight;
        return metrics;
    }
    // Without a measured child view (a chart drawn on its own): fonts of the same kinds and the
    // metrics they have at the terminal's default sizes.
    static CFont chart, axis, read;
    if (!chart.GetSafeHandle()) {
        chart.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        axis.CreateFont(-12, 0, 0, 0, 200, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        read.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    }
    metrics = PaneMetrics{&chart, &axis, &read, &read, 14, 7, 7, 12, &chart, 16};
    return metrics;
}

void DotLine(CDC* pDC, int x1, int y1, int x2, int y2) {
    IOLQuotesTickWindow* window = COLQuotes::s_pTickWindow;
    if (window && window->IsVisible()) {
        window->DrawDotLine(pDC, 1, 3, x1, y1, x2, y2);
        return;
    }
    if (CModule::m_pChildView) CModule::m_pChildView->DrawDotLine(pDC, 1, 3, x1, y1, x2, y2);
}

void FrameBox(CDC* pDC, const CRect& rc) {
    CBrush frame(Colour(6));
    pDC->FrameRect(&rc, &frame);
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

int Text(CDC* pDC, const CString& text, CRect rc, COLORREF colour, UINT format) {
    pDC->SetTextColor(colour);
    pDC->DrawText(text, &rc, format | DT_SINGLELINE | DT_VCENTER);
    return pDC->GetTextExtent(text).cx;
}

}  // namespace intraday

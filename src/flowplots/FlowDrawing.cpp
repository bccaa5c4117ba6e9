#include "src/flowplots/FlowDrawing.h"

#include "src/valueplots/base/ChartResources.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace flowplots {

void MakeFont(CFont& font, int height, const CString& face) {
    chartpack::CreateChartFont(font, height, 0, static_cast<LPCTSTR>(face));
}

void DrawLine(CDC* dc, const char* text, int left, int top, int right, int bottom, UINT align) {
    RECT rc{left, top, right, bottom};
    dc->DrawText(text, -1, &rc, align | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void SplitTitleBand(const CRect& content, int height, CRect& title, CRect& chart) {
    title.SetRect(content.left, content.top, content.right, content.top + height);
    chart.SetRect(content.left, content.top + height + 1, content.right, content.bottom);
}

ChartText::ChartText(CDC* dc, int titleHeight, int textHeight, const CString& face)
    : m_dc(dc), m_oldFont(dc->GetCurrentFont()), m_oldColor(dc->GetTextColor()) {
    dc->SetBkMode(TRANSPARENT);
    MakeFont(titleFont, titleHeight, face);
    MakeFont(textFont, textHeight, face);
}

ChartText::~ChartText() {
    m_dc->SelectObject(m_oldFont);
    m_dc->SetTextColor(m_oldColor);
}

void ChartText::DrawTitle(const char* title, const CRect& band, COLORREF colour, UINT align) {
    m_dc->SelectObject(&titleFont);
    m_dc->SetTextColor(colour);
    DrawLine(m_dc, title, band.left, band.top, band.right, band.bottom, align);
}

CString Percent(double share) {
    CString text;
    text.Format("%.0f%%", share);
    return text;
}

}  // namespace flowplots

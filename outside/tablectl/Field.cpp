#include "outside/tablectl/Field.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

CChildView* CField::m_pChildView = nullptr;

CString CField::StatusBarFloatText(float value, int threeDecimals, int sign) {
    CString text;
    const char* format =
        threeDecimals ? (sign && value > 0 ? "+%.3f" : "%.3f") : (sign && value > 0 ? "+%.2f" : "%.2f");
    text.Format(format, static_cast<double>(value));
    return text;
}

void CField::DrawStatusBarFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font,
                                CFont* /*companion*/, int threeDecimals, int sign) {
    if (!pDC) return;
    CFont* previous = font ? pDC->SelectObject(font) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->SetTextColor(colour);
    const CString text = StatusBarFloatText(value, threeDecimals, sign);
    pDC->DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
    if (previous) pDC->SelectObject(previous);
}

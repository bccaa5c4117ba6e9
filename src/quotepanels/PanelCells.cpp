#include "src/quotepanels/PanelCells.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quotepanels {

CFont* PanelFont() {
    return CModule::m_pChildView ? &CModule::m_pChildView->m_fontSys1 : nullptr;
}

int PanelLineHeight() {
    const int h = CModule::m_pChildView ? CModule::m_pChildView->m_nCharHeight : 0;
    return h > 0 ? h : 12;
}

int PanelCharWidth() {
    const int c = CModule::m_pChildView ? CModule::m_pChildView->m_nCharWidth : 0;
    return c > 0 ? c : 6;
}

int PriceDecimals(const CStock* stock) {
    return stock && stock->IsPrice3Decimal() ? 3 : 2;
}

CString PriceText(float price, int decimals) {
    if (!std::isfinite(price) || price <= 0) return "--";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(price));
    return text;
}

CString ChangeText(float change, int decimals) {
    if (!std::isfinite(change)) return "--";
    char text[32];
    const double rounded = std::round(static_cast<double>(change) * std::pow(10.0, decimals));
    std::snprintf(text, sizeof text, rounded > 0 ? "+%.*f" : "%.*f", decimals,
                  rounded == 0 ? 0.0 : static_cast<double>(change));
    return text;
}

CString PercentText(float percent) {
    if (!std::isfinite(percent)) return "--";
    char text[32];
    const double rounded = std::round(static_cast<double>(percent) * 100.0);
    std::snprintf(text, sizeof text, rounded > 0 ? "+%.2f%%" : "%.2f%%",
                  rounded == 0 ? 0.0 : static_cast<double>(percent));
    return text;
}

COLORREF MoveColour(float value, float reference) {
    if (!(value > 0) || !(reference > 0)) return g_MyUiColor[kSchemeFlat];
    if (value > reference + 0.0005f) return g_MyUiColor[kSchemeRise];
    if (value < reference - 0.0005f) return g_MyUiColor[kSchemeFall];
    return g_MyUiColor[kSchemeFlat];
}

void DrawCellText(CDC* pDC, const CRect& rc, const CString& text, COLORREF colour, UINT align) {
    if (!pDC || rc.IsRectEmpty()) return;
    pDC->SetTextColor(colour);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect cell = rc;
    pDC->DrawText(text, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
    pDC->SetBkMode(oldMode);
}

int TextWidth(CDC* pDC, const CString& text) {
    return pDC ? pDC->GetTextExtent(text).cx : 0;
}

CRect ListColumns::TitleRect(int c) const {
    if (c < 0 || c >= columns) return {};
    const int left = area.left + c * columnWidth;
    return CRect(left, area.top, left + columnWidth, area.top + rowHeight);
}

CRect ListColumns::ItemRect(int slot) const {
    if (slot < 0 || slot >= PageSize()) return {};
    const CRect title = TitleRect(slot / rows);
    const int top = title.bottom + (slot % rows) * rowHeight;
    return CRect(title.left, top, title.right, top + rowHeight);
}

ListColumns LayOutColumns(const CRect& area, int rowHeight, int minColumnWidth) {
    ListColumns l;
    l.area = area;
    l.rowHeight = std::max(1, rowHeight);
    l.columns = std::max(1, area.Width() / std::max(1, minColumnWidth));
    l.columnWidth = area.Width() / l.columns;
    l.rows = std::max(0, area.Height() / l.rowHeight - 1);
    return l;
}

}  // namespace quotepanels

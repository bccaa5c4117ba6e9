#include "src/plotctl/HistogramCtrl.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
constexpr int kOrigin = 50;
}  // namespace

myHistogramCtrl::myHistogramCtrl() : CChartWnd("__HistogramCtrl__", "__myHistogramCtrl__", false) {}

int myHistogramCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(parent, rect, id);
}

myHistogramCtrl::BarSpan myHistogramCtrl::BarAt(int i, int n, int cw) {
    const int a = cw / (3 * n + 1);
    const int left = kOrigin + (i + 1) * a + i * 2 * a;
    return {left, left + 2 * a};
}

int myHistogramCtrl::Init() {
    m_bars.clear();
    m_nHighlight = -1;
    return 1;
}

int myHistogramCtrl::SetData(tagHistogramData& bar) {
    if (static_cast<int>(m_bars.size()) >= kMaxBars || !(bar.dX > 0) || !(bar.dY > 0) ||
        !std::isfinite(bar.dX) || !std::isfinite(bar.dY))
        return 0;
    m_bars.push_back(bar);
    m_bChanged = true;
    return 1;
}

void myHistogramCtrl::SortAndRescale() {
    for (size_t i = 0; i < m_bars.size(); ++i)
        for (size_t j = i + 1; j < m_bars.size(); ++j)
            if (m_bars[j].dX < m_bars[i].dX) std::swap(m_bars[i], m_bars[j]);
    m_dLargest = 0;
    for (const tagHistogramData& b : m_bars) m_dLargest = std::max(m_dLargest, b.dY);
    m_bChanged = false;
}

int myHistogramCtrl::Play() {
    if (m_bChanged) SortAndRescale();
    if (m_hWnd) Invalidate();
    return 1;
}

int myHistogramCtrl::SetIndex(int id) {
    m_nLastId = id;
    m_bIdGiven = true;
    int found = -1;
    for (size_t i = 0; i < m_bars.size(); ++i)
        if (m_bars[i].nId == id) found = static_cast<int>(i);
    if (found >= 0) m_nHighlight = found;
    if (m_hWnd) Invalidate();
    return found >= 0 ? 1 : 0;
}

void myHistogramCtrl::Store(COLORREF& member, COLORREF color) {
    member = color;
    if (m_hWnd) Invalidate();
}

void myHistogramCtrl::DisplayGird(bool show) {
    m_bGrid = show;
    if (m_hWnd) Invalidate();
}

void myHistogramCtrl::SetYTitle(char* title) {
    m_yTitle.assign(title ? title : "", title ? strnlen(title, kMaxTitle) : 0);
    if (m_hWnd) Invalidate();
}

void myHistogramCtrl::SetXTitle(char* title) {
    m_xTitle.assign(title ? title : "", title ? strnlen(title, kMaxTitle) : 0);
    if (m_hWnd) Invalidate();
}

void myHistogramCtrl::DrawChart(CDC* pDC, const CRect& client) {
    const int W = client.Width(), H = client.Height();
    // The frame is the context's default black pen around the background.
    CBrush back(m_crBack);
    CBrush* oldBrush = pDC->SelectObject(&back);
    CPen* oldPen = static_cast<CPen*>(pDC->SelectStockObject(BLACK_PEN));
    pDC->Rectangle(&client);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);

    if (m_bChanged) SortAndRescale();
    const int cw = W - 75, ch = H - 70;
    const int n = static_cast<int>(m_bars.size());
    if (n > 0) {
        m_nGap = cw / (3 * n + 1);
        m_nBarWidth = 2 * m_nGap;
    }
    const int bottom = kOrigin + ch;
    if (m_bGrid) {
        for (int k = 0; k <= 5; ++k)
            DrawDashLine(pDC, 1, m_crGrid, kOrigin, kOrigin + k * (ch / 5), W - 3, kOrigin + k * (ch / 5));
        for (int k = 0; k <= 5; ++k)
            DrawDashLine(pDC, 1, m_crGrid, kOrigin + k * (cw / 5), 0, kOrigin + k * (cw / 5), bottom);
    }
    if (!(W - 50 > 30 && H - 50 > 30)) return;

    DrawSolidLine(pDC, 1, m_crAxis, kOrigin, H - 20, W - 5, H - 20);
    DrawSolidLine(pDC, 1, m_crAxis, kOrigin, 5, kOrigin, H - 20);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_crNumbers);
    const UINT oldAlign = pDC->SetTextAlign(TA_RIGHT);
    char text[64];
    for (int k = 0; k <= 5; ++k) {
        double value = k * m_dLargest / 5;
        if (value < 0 && value > -0.06) value = 0;
        std::snprintf(text, sizeof text, "%.1f", value);
        pDC->TextOut(kOrigin - 1, kOrigin + (5 - k) * ch / 5 - 7, text, static_cast<int>(std::strlen(text)));
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);

    for (int i = 0; i < n; i += 2) {
        const BarSpan bar = BarAt(i, n, cw);
        std::snprintf(text, sizeof text, "%0.2lf", m_bars[i].dX);
        plotctl::DrawCaption(pDC, text, CRect(bar.left - m_nGap, bottom, bar.right + m_nGap, bottom + 50),
                             DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS, 13, true, m_crNumbers);
    }
    const SIZE ySize = plotctl::CaptionExtent(pDC, m_yTitle.c_str(), 13, true);
    plotctl::DrawCaption(pDC, m_yTitle.c_str(), CRect(kOrigin - ySize.cx, 5, kOrigin, 5 + ySize.cy),
                         DT_SINGLELINE, 13, true, m_crTitles);
    const SIZE xSize = plotctl::CaptionExtent(pDC, m_xTitle.c_str(), 13, true);
    plotctl::DrawCaption(pDC, m_xTitle.c_str(),
                         CRect(W - 5 - xSize.cx, bottom + 5, W - 5, bottom + 5 + xSize.cy), DT_SINGLELINE, 13,
                         true, m_crTitles);
    for (int i = 0; i < n && m_dLargest > 0; ++i) {
        const BarSpan bar = BarAt(i, n, cw);
        const int top = platform::PixelOf(kOrigin + ch - ch * m_bars[i].dY / m_dLargest);
        pDC->FillSolidRect(CRect(bar.left, top, bar.right, bottom),
                           i == m_nHighlight ? m_crHighlight : m_crBar);
    }
}

/*
 * Paints a risk gauge between its two captions, with a title above and an explanation below. The
 * setters only store values; Layout derives three stacked rectangles from the client height, and
 * DrawChart fills them, leaving the middle one to DrawGauge. DrawGauge measures its captions with
 * whatever font is selected, so it depends on DrawChart having chosen the 12 point size argument
 * first.
 */
#include "src/plotctl/RiskBar.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstring>

namespace {
constexpr char kLongText[] = "中长期风险区间";
constexpr char kShortText[] = "短期风险区间";
}  // namespace

plotctlRiskBar::plotctlRiskBar()
    : CFramedPanelWnd("__plotctlRiskBar__"),
      m_strTitle("大盘风险分析"),
      m_strComment(
          "   "
          "该刻度从左至右，标识大盘的风险程序，绿色为风险度低，红色为风险度高区域，两个箭头分别代表中长期风险"
          "区间和"
          "短期风险区间，投资者可按照自己的投资风险选取适合自己的操作方式"),
      m_crZones{RGB(104, 207, 0), RGB(180, 225, 12), RGB(228, 193, 7), RGB(245, 127, 1), RGB(252, 59, 1)} {}

void plotctlRiskBar::SetData(int level, int which) {
    // Values up to 100 are stored, but DrawGauge shows an arrow only for 1 to 5. Storing 0
    // therefore hides an arrow, as does the initial -1.
    if (level < 0 || level > 100) return;
    if (which == 1)
        m_nLong = level;
    else if (which == 2)
        m_nShort = level;
}

void plotctlRiskBar::SetLineColor(COLORREF color, int which) {
    if (which == 1)
        m_crLongArrow = color;
    else if (which == 2)
        m_crShortArrow = color;
}

void plotctlRiskBar::Layout(const CRect& c) {
    // A height of 200 gives s = 40: title 5 to 45, strip 45 to 125, comment 145 to 200.
    const int s = c.Height() / 5;
    m_rcTitle.SetRect(c.left + 3, c.top + 5, c.right, c.top + 5 + s);
    m_rcStrip.SetRect(c.left + 20, m_rcTitle.bottom, c.right - 30, m_rcTitle.bottom + 2 * s);
    m_rcComment.SetRect(c.left + 20, static_cast<int>(m_rcStrip.bottom + 0.5 * s), c.right - 30, c.bottom);
}

void plotctlRiskBar::DrawChart(CDC* pDC, const CRect& client) {
    DrawFrame(pDC, client);

    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
    const COLORREF oldBk = pDC->SetBkColor(m_crBack);
    const COLORREF oldColor = pDC->SetTextColor(m_crTitle);
    // Only this first call's result is kept, since it is the font the caller had selected; the
    // second call would return the title font.
    CFont* oldFont = SelectAxisFont(pDC, 14);
    pDC->TextOut(m_rcTitle.left + 5, m_rcTitle.top + 5, m_strTitle);
    SelectAxisFont(pDC, 12);
    pDC->SetTextColor(m_crText);
    CRect comment = m_rcComment;
    pDC->DrawText(m_strComment, &comment, DT_WORDBREAK);
    DrawGauge(pDC);
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkColor(oldBk);
    pDC->SetTextAlign(oldAlign);
}

void plotctlRiskBar::DrawGauge(CDC* pDC) {
    const CSize e1 = pDC->GetTextExtent(kLongText, static_cast<int>(std::strlen(kLongText)));
    const CSize e2 = pDC->GetTextExtent(kShortText, static_cast<int>(std::strlen(kShortText)));
    // The zones share what the captions leave over: a strip 300 wide with captions of 84 and 72
    // has b = 144 and z = 28.8.
    const int b = m_rcStrip.Width() - (e1.cx + e2.cx);
    const double z = b / 5.0;
    const int x0 = m_rcStrip.left + e1.cx;
    const int y = m_rcStrip.top + m_rcStrip.Height() / 2 - 5;

    pDC->SetTextAlign(TA_RIGHT);
    // The length counts bytes, two for one Chinese character in GBK.
    pDC->TextOut(x0 - 5, y - 1, "低", 2);
    pDC->SetTextAlign(TA_LEFT);
    pDC->TextOut(m_rcStrip.right - e2.cx + 5, y - 1, "高", 2);
    for (int i = 0; i < 5; ++i)
        pDC->FillSolidRect(CRect(static_cast<int>(x0 + i * z), y, static_cast<int>(x0 + (i + 1) * z), y + 10),
                           m_crZones[i]);
    // In MFC, FillSolidRect leaves its fill colour as the background colour, which would otherwise
    // show behind the captions.
    pDC->SetBkColor(m_crBack);

    pDC->TextOut(m_rcStrip.left, m_rcStrip.top, kLongText, static_cast<int>(std::strlen(kLongText)));
    auto arrow = [&](int level, COLORREF color, int fromX, int Y, int stemEnd, int tipY) {
        // Subtracting half a zone puts the arrow at the zone's centre: with b = 144, level 1 lies
        // 14 pixels right of x0 and level 5 lies 129.
        const int X = static_cast<int>(x0 + (level / 5.0) * b - z / 2);
        CPen pen(PS_SOLID, 1, color);
        CBrush brush(color);
        CPen* oldPen = pDC->SelectObject(&pen);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        pDC->MoveTo(fromX, Y);
        pDC->LineTo(X, Y);
        pDC->LineTo(X, stemEnd);
        const POINT tri[3] = {{X - 5, stemEnd}, {X + 5, stemEnd}, {X, tipY}};
        pDC->Polygon(tri, 3);
        // The old objects go back before pen and brush are destroyed, as GDI objects must not be
        // deleted while selected.
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    };
    if (m_nLong >= 1 && m_nLong <= 5)
        arrow(m_nLong, m_crLongArrow, x0, m_rcStrip.top + e1.cy / 2, y - 11, y - 2);

    pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    pDC->TextOut(m_rcStrip.right, m_rcStrip.bottom, kShortText, static_cast<int>(std::strlen(kShortText)));
    pDC->SetTextAlign(TA_LEFT);
    if (m_nShort >= 1 && m_nShort <= 5)
        arrow(m_nShort, m_crShortArrow, m_rcStrip.right - e2.cx, m_rcStrip.bottom - e2.cy / 2, y + 21,
              y + 12);
}

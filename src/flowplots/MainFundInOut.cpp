/*
 * Lays out a panel of six text rows under a caption, with two bars beside the first two rows. The
 * setters store the figures, and DrawContent rounds the flows, measures the labels to find where
 * the bars may start, and asks BarLengths for their sizes before DrawRaisedBar paints them. Row
 * positions derive from the height of the selected text font, so the font must be selected before
 * anything is measured.
 */
#include "src/flowplots/MainFundInOut.h"

#include "src/flowplots/FlowDrawing.h"
#include "src/skinshell/base/SkinDraw.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>

namespace {

// Adds a half and truncates, which rounds correctly only for values >= 0: 2.5 gives 3. SetFundData
// keeps negative flows out.
int Rounded(double v) {
    return static_cast<int>(v + 0.5);
}

}  // namespace

CMainFundInOut::CMainFundInOut() : CTitledFlowChart(23, "") {
    m_nFontHeight = 12;
    m_strFontName = "宋体";
}

// The two sides are judged separately: (-1, 500) keeps the former inflow and stores 500 as
// outflow.
void CMainFundInOut::SetFundData(double inflow, double outflow) {
    if (inflow >= 0) m_dInflow = inflow;
    if (outflow >= 0) m_dOutflow = outflow;
}

void CMainFundInOut::SetMainControl(float value) {
    if (value >= 0 && value <= 100) m_fControl = value;
}

void CMainFundInOut::SetMainAvePrice(float value) {
    if (value >= 0) m_fPrice = value;
}

// The title goes too, so the client must set it again. Ranks of 0 are shown as "-".
int CMainFundInOut::ClearData() {
    m_dInflow = m_dOutflow = 0;
    m_fRatio = m_fControl = m_fPrice = 0;
    m_nRatioRank = m_nControlRank = 0;
    m_strTitle.Empty();
    return CBaseCtrl::ClearData();
}

// The larger flow fills the space and the other is scaled to it: 300 in and 150 out over 200
// pixels give 200 and 100. Equal positive flows both get the full length. Each branch proves its
// divisor positive, given flows >= 0; two zero flows get stubs of 2 pixels.
void CMainFundInOut::BarLengths(double inflow, double outflow, int space, int& inLength, int& outLength) {
    if (outflow < inflow) {
        inLength = space;
        outLength = platform::PixelOf(space * outflow / inflow);
    } else if (outflow > 0) {
        outLength = space;
        inLength = platform::PixelOf(space * inflow / outflow);
    } else {
        inLength = outLength = 2;
    }
}

// Shades from the outside colour at both edges to the inside colour in the middle. At a height of
// 32 the gradients cover rows 0 to 14 and 17 to 31, and the first fill shows through as a plain
// band between them. Below 16 the band shrinks to nothing.
void CMainFundInOut::DrawRaisedBar(CDC* dc, const CRect& r, COLORREF inside, COLORREF outside) {
    const COLORREF oldBack = dc->GetBkColor();
    dc->FillSolidRect(&r, inside);
    const int h = r.Height();
    RECT upper{r.left, r.top, r.right, r.top + h / 2 - h / 32};
    g_DrawGradientV(dc->GetSafeHdc(), outside, inside, &upper);
    RECT lower{r.left, r.top + h / 2 - h / 32 + h / 16, r.right, r.bottom};
    g_DrawGradientV(dc->GetSafeHdc(), inside, outside, &lower);
    dc->SetBkColor(oldBack);
}

void CMainFundInOut::DrawContent(CDC* dc) {
    if (!dc) return;
    flowplots::ChartText texts(dc, m_nTitleFontHeight, m_nFontHeight, m_strFontName);

    // Title band with a rule across the whole width under it.
    texts.DrawTitle(m_strTitle, m_rcTitle, m_crText, DT_LEFT | DT_VCENTER);
    {
        CPen rule(PS_SOLID, 1, m_crBorder);
        CPen* old = dc->SelectObject(&rule);
        dc->MoveTo(m_rcClient.left, m_rcTitle.bottom);
        dc->LineTo(m_rcClient.right, m_rcTitle.bottom);
        // The pen must leave the device context before it is destroyed at the end of the block.
        dc->SelectObject(old);
    }

    const CRect& c = m_rcChart;
    // The caption is drawn and measured before the text font is selected below, so its height, not
    // a row's, sets where the rows begin.
    dc->TextOut(c.left, c.top + 2, m_strCaption);
    const CSize caption = dc->GetTextExtent(m_strCaption);
    dc->SetTextColor(m_crSellText);
    dc->TextOut(c.left + caption.cx, c.top + 2, "  (万元)");
    const int y0 = c.top + caption.cy + 10;

    dc->SelectObject(&texts.textFont);
    const int lh = dc->GetTextExtent("万元", 4).cy + 4;
    auto row = [&](int k) { return y0 + k * lh; };
    // Draws text at x on row k in a colour; the x where it ends.
    auto put = [&](int x, int k, const CString& text, COLORREF color) {
        dc->SetTextColor(color);
        flowplots::DrawLine(dc, text, x, row(k), c.right, row(k) + lh, DT_LEFT | DT_TOP);
        return x + dc->GetTextExtent(text).cx;
    };
    CString text;
    // The net figure below is taken from these rounded values so that the three printed numbers
    // agree: 10.5 and 4.4 print as 11 and 4 with a net of 7, although 6.1 would round to 6.
    const int inflow = Rounded(m_dInflow), outflow = Rounded(m_dOutflow);

    int x = put(c.left, 0, "主力流入：", m_crText);
    text.Format("%d", inflow);
    put(x, 0, text, m_crBuyText);
    x = put(c.left, 1, "主力流出：", m_crText);
    text.Format("%d", outflow);
    put(x, 1, text, m_crSellInside);

    // The bars start after the widest label of the two rows (at least that of 999999).
    CString a, b;
    a.Format("主力流入：%d", inflow);
    b.Format("主力流出：%d", outflow);
    // The fixed six-digit sample keeps the bars' left edge in place while the figures are shorter
    // than that.
    const int labels = std::max({dc->GetTextExtent(a).cx, dc->GetTextExtent(b).cx,
                                 dc->GetTextExtent(CString("主力流入：999999")).cx});
    const int barLeft = c.left + labels;
    // Leaves 10 pixels free at the right. In a narrow panel this can be negative; scaled lengths
    // then are too, and the tests below skip those bars.
    const int space = (c.right - 10) - barLeft;
    int inLength, outLength;
    BarLengths(m_dInflow, m_dOutflow, space, inLength, outLength);
    // Slightly less than a row, so the bars do not touch: a row of 16 gives a bar of 13.
    const int barHeight = static_cast<int>(0.9 * lh) - 1;
    if (inLength > 0)
        DrawRaisedBar(dc, CRect(barLeft, row(0), barLeft + inLength, row(0) + barHeight), m_crBuyInside,
                      m_crBuyOutside);
    if (outLength > 0)
        DrawRaisedBar(dc, CRect(barLeft, row(1), barLeft + outLength, row(1) + barHeight), m_crSellInside,
                      m_crSellOutside);

    const int net = inflow - outflow;
    x = put(c.left, 2, "净流入：", m_crText);
    text.Format("%d", net);
    put(x, 2, text, net < 0 ? m_crSellInside : m_crBuyText);

    // A net of exactly 0 counts as an inflow, both in this label and in the colour above.
    x = put(c.left, 3, net < 0 ? "净流出平均价：" : "净流入平均价：", m_crText);
    text.Format("%.2f", m_fPrice);
    x = put(x, 3, text, m_crFigure);
    put(x, 3, "元", m_crText);

    const int rankX = c.left + (c.right - c.left) * 2 / 3;
    // Room for four digits, so the closing word stands in the same column in both rank rows
    // however short the figure is.
    const int rankField = dc->GetTextExtent("9999", 4).cx;
    auto rank = [&](int k, int value) {
        int rx = put(rankX, k, "排名 ", m_crText);
        CString figure;
        if (value < 1)
            figure = "-";
        else
            figure.Format("%d", value);
        put(rx, k, figure, m_crFigure);
        put(rx + rankField, k, "名", m_crText);
    };
    x = put(c.left, 4, "净流入占比：", m_crText);
    text.Format("%.1f%%", m_fRatio);
    put(x, 4, text, m_fRatio >= 0 ? m_crBuyText : m_crSellInside);
    rank(4, m_nRatioRank);

    x = put(c.left, 5, "资金操纵度：", m_crText);
    text.Format("%.0f", m_fControl);
    put(x, 5, text, m_crFigure);
    rank(5, m_nControlRank);
}

/*
 * Collects dated amounts into eight columns and paints each column as two pies whose radii and
 * slices follow the amounts. SetData only stores, and Play asks for the repaint. Each paint runs
 * Layout and then BuildSegments, in that order because the segments need the column rectangles and
 * the common radius; DrawColumn then reads the finished segments. Nothing derived has to be kept
 * up to date between paints.
 */
#include "src/plotctl/PriceRadarCtrl.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kPriceRadarCtrlTurn = 6.2831852;
constexpr COLORREF kSegmentLine = RGB(200, 200, 200);
constexpr COLORREF kPie = RGB(182, 0, 0);
constexpr COLORREF kSelected = RGB(192, 192, 0);
constexpr COLORREF kSeparator = RGB(182, 0, 0);
constexpr COLORREF kLabel = RGB(192, 192, 0);
constexpr int kLabelFontHeight = 12;
constexpr UINT kLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

// Angles start at the top and run clockwise, because x takes the sine and y the negative cosine.
// For a pie at 0, 0 with radius 50, angle 0 gives (50, 0) and a quarter turn gives about (100,
// 50).
POINT OnPie(const CPriceRadarCtrl::tagPieData& s, double angle) {
    const int r = s.nRadius;
    return POINT{platform::PixelOf(s.nLeft + r + r * std::sin(angle)),
                 platform::PixelOf(s.nTop + r - r * std::cos(angle))};
}

}  // namespace

CPriceRadarCtrl::CPriceRadarCtrl()
    : CChartWnd("__PriceRadarCtrl__", "__myPriceRadarCtrl__", false),
      m_crBorders{RGB(182, 0, 0), RGB(182, 0, 0), RGB(182, 0, 0), RGB(182, 0, 0)} {}

int CPriceRadarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(parent, rect, id);
}

// Drops the data, the rectangles and the selection; title, colours and heights stay as set.
void CPriceRadarCtrl::Init() {
    m_nSelected = -1;
    m_nRadius = 0;
    for (Column& c : m_columns) c = Column{};
    if (m_hWnd) Invalidate();
}

// Refuses zero, negative, infinite and NaN amounts and unknown columns, which keeps the totals of
// a filled column above zero. Items are appended without a search, so giving the same one twice
// counts it twice.
int CPriceRadarCtrl::SetData(tagPriceRadarItemData item) {
    if (!(item.amount > 0) || !std::isfinite(item.amount) || item.column < 0 || item.column >= kColumns)
        return 0;
    m_columns[item.column].items.push_back(item);
    return 1;
}

void CPriceRadarCtrl::Play() {
    if (m_hWnd) Invalidate();
}

// A negative id is ignored, so this method cannot clear the selection; Init does that.
void CPriceRadarCtrl::SetSelectId(int id) {
    if (id < 0) return;
    Store(m_nSelected, id);
}

void CPriceRadarCtrl::SetTitleText(char* text) {
    // Null gives an empty title. Reading stops after 254 bytes, so a longer text is cut there,
    // possibly inside a multibyte character.
    m_title.assign(text ? text : "", text ? strnlen(text, 254) : 0);
    if (m_hWnd) Invalidate();
}

void CPriceRadarCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Invalidate();
}

// Works from right to left with each column taking an eighth of the width. With 805 pixels, w is
// 100, column 0 spans 705 to 805, and column 7 starts at 0 and so takes the 5 spare pixels. On
// false the rectangles and the radius keep their former values.
bool CPriceRadarCtrl::Layout(const CRect& client) {
    if (client.Height() <= m_nTitleHeight) return false;
    const int w = client.Width() / kColumns;
    const int top = client.top + m_nTitleHeight, bottom = client.bottom;
    const int h = bottom - top;
    if (h / 2 <= m_nLabelHeight) return false;
    for (int i = 0; i < kColumns; ++i) {
        Column& c = m_columns[i];
        int left = client.right - (i + 1) * w;
        int right = left + w;
        // Neighbours overlap by one pixel so that they share an edge. This reads the previous
        // column's rectangle, so the loop must count upwards.
        if (i > 0) right = m_columns[i - 1].rcColumn.left + 1;
        if (i == kColumns - 1) left = client.left;
        c.rcColumn.SetRect(left, top, right, bottom);
        c.rcTopLabel.SetRect(left, top, right, top + m_nLabelHeight);
        c.rcBottomLabel.SetRect(left, bottom - m_nLabelHeight - 1, right, bottom);
        c.rcUpper.SetRect(left, c.rcTopLabel.bottom - 1, right, top + h / 2);
        c.rcLower.SetRect(left, c.rcUpper.bottom - 1, right, bottom - m_nLabelHeight);
    }
    // Column 0 has the plain width w and the other columns are at least as wide, so a radius that
    // fits here fits everywhere.
    m_nRadius = std::min(m_columns[0].rcUpper.Width(), m_columns[0].rcUpper.Height()) / 2;
    return true;
}

// The first pass over the items sums each side, the second turns running sums into angles. Layout
// must have succeeded before, as the radius and the areas come from it.
void CPriceRadarCtrl::BuildSegments() {
    for (Column& c : m_columns) {
        c.segments.clear();
        c.dUpperTotal = c.dLowerTotal = 0;
        c.nUpperRadius = c.nLowerRadius = 0;
        // A column without items has no pies (its radii would be 0 / 0).
        if (c.items.empty()) continue;
        for (const tagPriceRadarItemData& item : c.items)
            (item.side == 0 ? c.dUpperTotal : c.dLowerTotal) += item.amount;
        const double total = c.dUpperTotal + c.dLowerTotal;
        // Amounts so large that their sum is no number cannot be shared out: no pies.
        if (!std::isfinite(total)) continue;
        // The two radii share the common radius in proportion to the totals: with a radius of 40,
        // totals of 300 above and 100 below give 30 and 10.
        c.nUpperRadius = platform::PixelOf(m_nRadius * c.dUpperTotal / total);
        c.nLowerRadius = platform::PixelOf(m_nRadius * c.dLowerTotal / total);
        double upperSum = 0, lowerSum = 0;
        for (const tagPriceRadarItemData& item : c.items) {
            // Side 0 is the upper pie and any other value the lower one. Each side has its own
            // running sum, so the sides may come mixed.
            const bool upper = item.side == 0;
            double& sum = upper ? upperSum : lowerSum;
            double sideTotal = upper ? c.dUpperTotal : c.dLowerTotal;
            if (sideTotal <= 0) sideTotal = 1;
            const CRect& area = upper ? c.rcUpper : c.rcLower;
            const int r = upper ? c.nUpperRadius : c.nLowerRadius;
            tagPieData s{};
            // A slice starts at the exact angle where the previous one on its side ended. Amounts
            // of 100 and 300 give a quarter turn, 0 to 1.57, and then 1.57 to 6.28.
            s.dStart = sum / sideTotal * kPriceRadarCtrlTurn;
            sum += item.amount;
            s.dEnd = sum / sideTotal * kPriceRadarCtrlTurn;
            s.nLeft = area.left + (area.Width() - 2 * r) / 2;
            s.nTop = area.top + (area.Height() - 2 * r) / 2;
            s.nRadius = r;
            s.item = item;
            c.segments.push_back(s);
        }
    }
}

// Below 10000 in size the number is printed with two decimals. Above that the formatter gets the
// absolute value and the minus sign is put back in front; if it fails, the plain decimals are
// used.
std::string CPriceRadarCtrl::DifferenceText(double d) {
    char text[256];
    char big[200];
    if (std::fabs(d) < 10000) {
        std::snprintf(text, sizeof text, "%0.2lf", d);
    } else if (g_MyFormatBigNumber(big, 199, std::fabs(d))) {
        std::snprintf(text, sizeof text, d < 0 ? "-%.200s" : "%.200s", big);
    } else {
        std::snprintf(text, sizeof text, "%0.2lf", d);
    }
    return text;
}

void CPriceRadarCtrl::DrawChart(CDC* pDC, const CRect& client) {
    pDC->FillSolidRect(&client, m_crBack);
    const CRect strip(client.left, client.top, client.right, client.top + m_nTitleHeight);
    pDC->FillSolidRect(&strip, m_crTitleBack);
    CRect titleRect = strip;
    titleRect.DeflateRect(5, 5);
    plotctl::DrawCaption(pDC, m_title.c_str(), titleRect, 0x8024, m_nTitleFontHeight, true, m_crTitleFont);
    // When the window is too low for pies and labels, painting ends here with the background and
    // title strip alone.
    if (!Layout(client)) return;
    BuildSegments();
    for (const Column& c : m_columns)
        if (!c.segments.empty()) DrawColumn(pDC, c);

    const int top = client.top + m_nTitleHeight;
    const int w = client.Width() / kColumns;
    for (int i = 1; i <= 7; ++i) DrawSolidLine(pDC, 1, kSeparator, i * w, top, i * w, client.bottom);
    const int middle = top + (client.Height() - m_nTitleHeight) / 2;
    for (int y : {middle, top + m_nLabelHeight, client.bottom - m_nLabelHeight})
        DrawSolidLine(pDC, 1, kSeparator, client.left, y, client.right, y);
    const COLORREF borders[4] = {m_crBorders[0], m_crBorders[1], m_crBorders[2], m_crBorders[3]};
    // The borders come last so that they lie on top of the separator lines, which run to the
    // edges.
    plotctl::DrawBorders(pDC, client, borders);
}

void CPriceRadarCtrl::DrawColumn(CDC* pDC, const Column& c) {
    CBrush pie(kPie), selected(kSelected);
    CBrush* oldBrush = pDC->SelectObject(&pie);
    CPen* oldPen = static_cast<CPen*>(pDC->SelectStockObject(NULL_PEN));
    // All segments of one side carry the same circle, so this paints the full disc in the base
    // colour; the slices and lines then go on top.
    for (const tagPieData& s : c.segments)
        pDC->Ellipse(s.nLeft + 1, s.nTop + 1, s.nLeft + 2 * s.nRadius + 1, s.nTop + 2 * s.nRadius + 1);

    CPen line(PS_SOLID, 1, kSegmentLine);
    for (const tagPieData& s : c.segments) {
        const POINT centre{s.nLeft + s.nRadius, s.nTop + s.nRadius};
        const POINT a = OnPie(s, s.dStart), b = OnPie(s, s.dEnd);
        if (s.item.segmentId != m_nSelected) {
            DrawSmoothLine(pDC->GetSafeHdc(), centre.x, centre.y, a.x, a.y, kSegmentLine);
            DrawSmoothLine(pDC->GetSafeHdc(), centre.x, centre.y, b.x, b.y, kSegmentLine);
        } else if (s.dEnd - s.dStart > 0.01) {
            // The pen from an earlier selected slice may still be in the DC, and Pie would outline
            // the slice with it.
            pDC->SelectStockObject(NULL_PEN);
            pDC->SelectObject(&selected);
            // Pie runs counter-clockwise by default while the angles here grow clockwise, so the
            // end point b is passed first. If both points coincide GDI draws the whole ellipse:
            // right for a side with a single item, wrong for a sliver, which the 0.01 radian limit
            // above helps to keep out.
            pDC->Pie(s.nLeft, s.nTop, s.nLeft + 2 * s.nRadius, s.nTop + 2 * s.nRadius, b.x, b.y, a.x, a.y);
            pDC->SelectObject(&line);
            pDC->MoveTo(centre);
            pDC->LineTo(a);
            pDC->MoveTo(centre);
            pDC->LineTo(b);
        }
    }

    char text[64];
    for (const tagPieData& s : c.segments) {
        // The date comes from the upper items alone, so a column with only lower items shows none.
        // Each upper item writes to the same label.
        if (s.item.side != 0) continue;
        const int year = s.item.date / 10000;
        // For 20240315 the year is 2024, the month 202403 - 202400 = 3 and the day 315 - 300 = 15,
        // printed as "2024.03.15".
        const int month = s.item.date / 100 - year * 100;
        const int day = s.item.date % 10000 - month * 100;
        std::snprintf(text, sizeof text, "%d.%.2d.%.2d", year, month, day);
        plotctl::DrawCaption(pDC, text, c.rcTopLabel, kLabelFormat, kLabelFontHeight, false, kLabel);
    }
    const std::string difference = DifferenceText(c.dUpperTotal - c.dLowerTotal);
    plotctl::DrawCaption(pDC, difference.c_str(), c.rcBottomLabel, kLabelFormat, kLabelFontHeight, false,
                         kLabel);

    // The black ring is drawn after the slices to cover the outer ends of their lines; the null
    // brush keeps the inside as painted.
    CPen outline(PS_SOLID, 3, RGB(0, 0, 0));
    pDC->SelectObject(&outline);
    pDC->SelectStockObject(NULL_BRUSH);
    for (const tagPieData& s : c.segments)
        pDC->Ellipse(s.nLeft + 1, s.nTop + 1, s.nLeft + 2 * s.nRadius + 1, s.nTop + 2 * s.nRadius + 1);
    // The old pen and brush go back before the local ones are destroyed, as GDI objects must not
    // be deleted while selected.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

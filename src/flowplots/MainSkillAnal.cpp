/*
 * Turns four trade amounts into a ring of four segments with a name and figure beside each. The
 * setters only store amounts; every DrawContent call works out the segments afresh from them and
 * from the centre and radius that CalcContentRect left, so the layout must run before drawing.
 * GDI+ paints the shapes first, then GDI writes the labels around them.
 */
#include "src/flowplots/MainSkillAnal.h"

#include "src/flowplots/FlowDrawing.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Gdiplus.h"

#include <cmath>

namespace {

constexpr double kMainSkillAnalDegree = 0.017453292222222222;

Gdiplus::Color MainSkillAnalSolid(COLORREF c) {
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CMainSkillAnal::CMainSkillAnal() : CTitledFlowChart(18, "主力手法分析") {}

// Data 1 is the instant amount and 2 the pending one, for sells and buys alike. A negative value
// or NaN fails the test and leaves the earlier amount in place.
void CMainSkillAnal::SetSellData1(double v) {
    if (v >= 0) m_dInstantSell = v;
}
void CMainSkillAnal::SetSellData2(double v) {
    if (v >= 0) m_dPendingSell = v;
}
void CMainSkillAnal::SetBuyData1(double v) {
    if (v >= 0) m_dInstantBuy = v;
}
void CMainSkillAnal::SetBuyData2(double v) {
    if (v >= 0) m_dPendingBuy = v;
}

int CMainSkillAnal::ClearData() {
    m_dInstantSell = m_dPendingSell = m_dInstantBuy = m_dPendingBuy = 0;
    for (Segment& s : m_segments) s = Segment{};
    return CBaseCtrl::ClearData();
}

void CMainSkillAnal::CalcContentRect() {
    CTitledFlowChart::CalcContentRect();
    const CRect& c = m_rcContent;
    const int h = m_rcChart.Height();
    m_fOuter = 0.15f * c.Width();
    // The radius is 15% of the content width unless that diameter exceeds 90% of the chart height;
    // then it is a third of the height in whole pixels. Width 400 and chart height 100: 2 * 60 =
    // 120 > 90, so 33.
    if (0.9 * h < 2 * m_fOuter) m_fOuter = static_cast<float>(h / 3);
    m_nCenterX = m_rcChart.left + m_rcChart.Width() / 2;
    m_nCenterY = m_rcChart.top + h / 2;
}

void CMainSkillAnal::ComputeSegments() {
    // Same order as SegmentIndex; the colour arrays in DrawContent repeat it, so all must change
    // together.
    const double amounts[4] = {m_dPendingSell, m_dInstantSell, m_dPendingBuy, m_dInstantBuy};
    const double total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
    double starts[4], sweeps[4];
    if (total > 0) {
        double at = 0, used = 0;
        for (int i = 0; i < 4; ++i) {
            // The last part takes what is left of 360, so rounding cannot leave the ring open.
            // Amounts 10, 20, 30, 40 give sweeps 36, 72, 108, 144 and, counted from the top,
            // starts 270, 306, 18, 126.
            sweeps[i] = i < 3 ? amounts[i] / total * 360 : 360 - used;
            starts[i] = at - 90;
            if (starts[i] < 0) starts[i] += 360;
            at += sweeps[i];
            used += sweeps[i];
        }
    } else {
        // Equal quarters in the same order from the top; this branch also avoids dividing by a
        // zero total.
        const double quarters[4] = {270, 0, 90, 180};
        for (int i = 0; i < 4; ++i) {
            starts[i] = quarters[i];
            sweeps[i] = 90;
        }
    }
    const double r = m_fOuter;
    for (int i = 0; i < 4; ++i) {
        Segment& s = m_segments[i];
        s.start = static_cast<float>(starts[i]);
        s.sweep = static_cast<float>(sweeps[i]);
        s.outer = static_cast<float>(r);
        s.inner = static_cast<float>(0.6 * r);
        // The centre moves a quarter radius along the segment's middle angle, which opens the gaps
        // between parts. Pixel rows grow downward, so increasing angles run clockwise here as in
        // GDI+.
        const double bisector = (starts[i] + sweeps[i] / 2) * kMainSkillAnalDegree;
        const double cx = m_nCenterX + r / 4 * std::cos(bisector);
        const double cy = m_nCenterY + r / 4 * std::sin(bisector);
        s.cx = static_cast<float>(cx);
        s.cy = static_cast<float>(cy);
        double e = starts[i] + sweeps[i];
        if (e > 360) e -= 360;
        const double a = starts[i] * kMainSkillAnalDegree, b = e * kMainSkillAnalDegree;
        const double corners[4][3] = {{r, a, 0}, {r, b, 0}, {0.6 * r, b, 0}, {0.6 * r, a, 0}};
        for (int k = 0; k < 4; ++k) {
            s.corners[k][0] = static_cast<float>(cx + corners[k][0] * std::cos(corners[k][1]));
            s.corners[k][1] = static_cast<float>(cy + corners[k][0] * std::sin(corners[k][1]));
        }
    }
}

void CMainSkillAnal::DrawContent(CDC* dc) {
    if (!dc) return;
    ComputeSegments();
    flowplots::ChartText texts(dc, m_nTitleFontHeight, m_nFontHeight, m_strFontName);
    texts.DrawTitle(m_strTitle, m_rcTitle, m_crText, DT_LEFT | DT_TOP);
    const int after = m_rcTitle.left + dc->GetTextExtent(m_strTitle).cx;
    dc->SetTextColor(m_crUnit);
    flowplots::DrawLine(dc, "   (万元)", after, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom,
                        DT_LEFT | DT_TOP);

    const bool any = m_dPendingSell != 0 || m_dInstantSell != 0 || m_dPendingBuy != 0 || m_dInstantBuy != 0;
    const COLORREF lines[4] = {m_crPendingSellLine, m_crInstantSellLine, m_crPendingBuyLine,
                               m_crInstantBuyLine};
    const COLORREF fills[4] = {m_crPendingSellFill, m_crInstantSellFill, m_crPendingBuyFill,
                               m_crInstantBuyFill};
    {
        // The Graphics object lives only in this block, so GDI+ is done with the device context
        // before GDI writes the labels.
        Gdiplus::Graphics g(dc->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        for (int i = 0; i < 4; ++i) {
            const Segment& s = m_segments[i];
            if (s.sweep == 0) continue;
            Gdiplus::GraphicsPath path;
            // Walks the outline: inner start to outer start, along the outer arc, in to the inner
            // end, and back along the inner arc with a negative sweep.
            path.AddLine(s.corners[3][0], s.corners[3][1], s.corners[0][0], s.corners[0][1]);
            path.AddArc(s.cx - s.outer, s.cy - s.outer, 2 * s.outer, 2 * s.outer, s.start, s.sweep);
            path.AddLine(s.corners[1][0], s.corners[1][1], s.corners[2][0], s.corners[2][1]);
            path.AddArc(s.cx - s.inner, s.cy - s.inner, 2 * s.inner, 2 * s.inner, s.start + s.sweep,
                        -s.sweep);
            path.CloseFigure();
            Gdiplus::Pen pen(MainSkillAnalSolid(lines[i]), 1);
            if (any) {
                Gdiplus::SolidBrush brush(MainSkillAnalSolid(fills[i]));
                g.FillPath(&brush, &path);
            } else {
                pen.SetDashStyle(Gdiplus::DashStyleDash);
            }
            g.DrawPath(&pen, &path);
        }
    }

    dc->SelectObject(&texts.textFont);
    const CSize t = dc->GetTextExtent(m_strInstantBuy);
    const int tw = t.cx, th = t.cy;
    const int x = m_nCenterX, y = m_nCenterY;
    // A segment reaches its radius plus the quarter-radius shift from the centre, 1.25 radii in
    // all, so labels start where the ring can end: radius 33 gives 41.
    const int gap = static_cast<int>(1.25 * m_fOuter);
    const CRect& c = m_rcChart;
    CString amount;
    auto figure = [&](double v) {
        amount.Format("%.0f", v);
        return amount;
    };
    dc->SetTextColor(m_crInstantBuyFill);
    // In each pair the figure's rectangle lies one text line below the name's. The four corners
    // match the quarters of the ring drawn without amounts.
    flowplots::DrawLine(dc, m_strInstantBuy, c.left, c.top, x - gap, y, DT_RIGHT | DT_VCENTER);
    flowplots::DrawLine(dc, figure(m_dInstantBuy), x - gap - tw, c.top + th, x - gap, y + th,
                        DT_CENTER | DT_VCENTER);
    dc->SetTextColor(m_crPendingBuyLine);
    flowplots::DrawLine(dc, m_strPendingBuy, c.left, y - th, x - gap, c.bottom - th, DT_RIGHT | DT_VCENTER);
    flowplots::DrawLine(dc, figure(m_dPendingBuy), x - gap - tw, y, x - gap, c.bottom,
                        DT_CENTER | DT_VCENTER);
    dc->SetTextColor(m_crInstantSellFill);
    flowplots::DrawLine(dc, m_strInstantSell, x + gap, y - th, c.right, c.bottom - th, DT_LEFT | DT_VCENTER);
    flowplots::DrawLine(dc, figure(m_dInstantSell), x + gap, y, x + gap + tw, c.bottom,
                        DT_CENTER | DT_VCENTER);
    dc->SetTextColor(m_crPendingSellFill);
    flowplots::DrawLine(dc, m_strPendingSell, x + gap, c.top, c.right, y, DT_LEFT | DT_VCENTER);
    flowplots::DrawLine(dc, figure(m_dPendingSell), x + gap, c.top + th, x + gap + tw, y + th,
                        DT_CENTER | DT_VCENTER);
}

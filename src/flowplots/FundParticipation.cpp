/*
 * Turns four percentage shares into two linked pies and paints them with their labels. The setters
 * only store figures. CalcContentRect fixes the centres and radii, ComputeSlices turns the shares
 * into angles, and JoiningLines works from both, so the layout must have run before a drawing and
 * ComputeSlices before JoiningLines. DrawContent recomputes the slices each time, then paints the
 * shapes with GDI+ and the texts with GDI on top. Zero shares are replaced by 50 for the geometry
 * only; the stored figures stay zero, which is how the drawing code recognises missing data.
 */
#include "src/flowplots/FundParticipation.h"

#include "src/flowplots/FlowDrawing.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Gdiplus.h"

#include <algorithm>
#include <cmath>

namespace {

// Radians per degree: the slices are kept in degrees for GDI+, while std::sin and std::cos take
// radians.
constexpr double kDegree = 0.017453292222222222;

// A NaN fails both comparisons, so it is refused like any figure outside the range and the setter
// keeps the former share.
bool InShareRange(float v) {
    return v >= 0 && v <= 100;
}

Gdiplus::Color Opaque(COLORREF c, BYTE alpha = 255) {
    return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CFundParticipation::CFundParticipation() : CTitledFlowChart(18, "市场参与分析") {}

void CFundParticipation::SetRetailData(float v) {
    if (InShareRange(v)) m_fRetail = v;
}
void CFundParticipation::SetMainData(float v) {
    if (InShareRange(v)) m_fMain = v;
}
void CFundParticipation::SetLongMainData(float v) {
    if (InShareRange(v)) m_fLong = v;
}
void CFundParticipation::SetShortMainData(float v) {
    if (InShareRange(v)) m_fShort = v;
}

// With all shares at zero the next drawing shows the dashed placeholder; the colours and
// explanation texts are not reset here.
int CFundParticipation::ClearData() {
    m_fRetail = m_fMain = m_fLong = m_fShort = 0;
    return CBaseCtrl::ClearData();
}

// Horizontal measures come from the content rectangle, vertical ones from the chart rectangle.
// With w = 400 and h = 200 the radii are 80 and 50, and the centres lie 92 and 286 right of the
// content's left edge. With h = 120 the left pie would not fit, so r1 becomes 45; r2 first comes
// out at 74.5 and is then cut to 31.5.
void CFundParticipation::CalcContentRect() {
    CTitledFlowChart::CalcContentRect();
    const CRect& c = m_rcContent;
    const int w = c.Width();
    float r1 = 0.2f * w;
    float r2 = 0.125f * w;
    const int h = m_rcChart.Height();
    const bool shortChart = h < 2 * r1;
    if (shortChart) r1 = static_cast<float>(h * 9 / 24);
    m_nLeftX = static_cast<int>(c.left + r1 + 0.03 * w);
    m_nLeftY = (m_rcChart.bottom - m_rcChart.top) / 2 + m_rcChart.top;
    if (shortChart) r2 = static_cast<float>((c.right - m_nLeftX - r1) * 0.25);
    // Keeps the right pie smaller than the left one, whichever way the two radii were found.
    if (r1 <= r2) r2 = 0.7f * r1;
    m_nRightX = static_cast<int>(0.485 * w + m_nLeftX);
    m_nRightY = m_nLeftY;
    m_fLeftRadius = r1;
    m_fRightRadius = r2;
}

// Centres the main slice on the positive x axis so that it faces the right pie, with retail
// filling the rest. For main 40 and retail 60, main runs from 288 degrees over 144 to 72, and
// retail from 72 over 216 back to 288. A circle closes only when its two shares add up to 100,
// which the setters leave to the client.
void CFundParticipation::ComputeSlices() {
    float retail = m_fRetail, main = m_fMain;
    if (retail == 0 && main == 0) retail = main = 50;
    const float m = main * 3.6f;
    m_slices[kRetail] = {m / 2, retail * 3.6f, float(m_nLeftX), float(m_nLeftY), m_fLeftRadius};
    m_slices[kMain] = {360 - m / 2, m, float(m_nLeftX), float(m_nLeftY), m_fLeftRadius};
    float lng = m_fLong, shrt = m_fShort;
    if (lng == 0 && shrt == 0) lng = shrt = 50;
    // The long slice is likewise centred on the right-hand side and the short one on the left,
    // which is why their labels stand on those sides.
    m_slices[kLong] = {360 - lng * 1.8f, lng * 3.6f, float(m_nRightX), float(m_nRightY), m_fRightRadius};
    m_slices[kShort] = {lng * 1.8f, shrt * 3.6f, float(m_nRightX), float(m_nRightY), m_fRightRadius};
}

// Starts at the corners of the main slice, or at the top and bottom of the left pie once the slice
// spans a half circle or more, and ends on the rim of the right pie. With main 50, radii 80 and 50
// and centres 194 apart, phi is about 81.4 degrees and the ends lie 7.5 right of the right centre
// and 49.4 above and below it.
void CFundParticipation::JoiningLines(double out[8]) const {
    const double a = m_slices[kMain].sweep / 2.0;
    const double r1 = m_fLeftRadius, r2 = m_fRightRadius;
    double e = 0, f = r1;
    if (a < 90) {
        e = std::fabs(std::cos(a * kDegree)) * r1;
        f = std::sin(a * kDegree) * r1;
    }
    const double x1 = m_nLeftX, y1 = m_nLeftY, x2 = m_nRightX, y2 = m_nRightY;
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + f * f);
    double phi = 3.1415926;
    // The clamps keep both arguments in the domain of acos and asin when the pies overlap; the
    // test on d avoids a division by zero.
    if (d > 0) phi -= std::acos(std::clamp(r2 / d, -1.0, 1.0)) + std::asin(std::clamp(f / d, -1.0, 1.0));
    const double ex = x2 + r2 * std::cos(phi), ey = r2 * std::sin(phi);
    const double lines[8] = {x1 + e, y1 - f, ex, y2 - ey, x1 + e, y1 + f, ex, y2 + ey};
    for (int i = 0; i < 8; ++i) out[i] = lines[i];
}

void CFundParticipation::DrawContent(CDC* dc) {
    if (!dc) return;
    ComputeSlices();
    flowplots::ChartText texts(dc, m_nTitleFontHeight, m_nFontHeight, m_strFontName);
    texts.DrawTitle(m_strTitle, m_rcTitle, m_crTitle, DT_LEFT | DT_TOP);

    const bool noLeft = m_fRetail == 0 && m_fMain == 0;
    {
        // The block ends the life of the GDI+ object before the GDI text calls below use the same
        // device context.
        Gdiplus::Graphics g(dc->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const COLORREF colors[4] = {m_crRetail, m_crMain, m_crLong, m_crShort};
        for (int i = 0; i < 4; ++i) {
            const Slice& s = m_slices[i];
            // The left pie is filled once retail or main has a figure, the right one only when
            // there is a main force to split. Retail 100 with main 0 thus gives a solid left pie
            // and a dashed right one.
            const bool filled = i < 2 ? !noLeft : m_fMain != 0;
            const Gdiplus::RectF box(s.cx - s.radius, s.cy - s.radius, 2 * s.radius, 2 * s.radius);
            if (filled) {
                Gdiplus::SolidBrush brush(Opaque(colors[i]));
                g.FillPie(&brush, box, s.start, s.sweep);
            } else {
                Gdiplus::Pen pen(Opaque(colors[i]), 1);
                pen.SetDashStyle(Gdiplus::DashStyleDash);
                g.DrawArc(&pen, box, s.start, s.sweep);
                Gdiplus::Pen diameter(Opaque(colors[i], 150), 1);
                diameter.SetDashStyle(Gdiplus::DashStyleDash);
                g.DrawLine(&diameter, s.cx, s.cy - s.radius, s.cx, s.cy + s.radius);
            }
        }
        // The two lines from the main-force slice to the right pie.
        const float mainFigure = noLeft ? 50 : m_fMain;
        // A missing left pie counts as main 50 here, matching the substitute in ComputeSlices; a
        // real main share of 0 has no slice to join and gets no lines.
        if (mainFigure > 0) {
            double p[8];
            JoiningLines(p);
            Gdiplus::Pen gray(Gdiplus::Color(255, 100, 100, 100), 1);
            g.DrawLine(&gray, float(p[0]), float(p[1]), float(p[2]), float(p[3]));
            g.DrawLine(&gray, float(p[4]), float(p[5]), float(p[6]), float(p[7]));
        }
    }

    dc->SelectObject(&texts.textFont);
    // Labels on a filled slice take the background colour to stand out; on a dashed pie that would
    // make them vanish, so they use the title colour.
    const COLORREF onSlice = noLeft ? m_crTitle : m_crBack;
    const int x1 = m_nLeftX, y1 = m_nLeftY, x2 = m_nRightX, y2 = m_nRightY;
    const int r1 = static_cast<int>(m_fLeftRadius), r2 = static_cast<int>(m_fRightRadius);
    const CRect& c = m_rcChart;
    const float mainFigure = noLeft ? 50 : m_fMain;
    const float longFigure = noLeft ? 50 : m_fLong;
    const float shortFigure = noLeft ? 50 : m_fShort;
    // Measured after the text font is selected. Ending a bottom-aligned rectangle at y2 + h / 2
    // centres the line on y2.
    const int h = dc->GetTextExtent("55%", 3).cy;

    if (m_fRetail > 0 || noLeft) {
        dc->SetTextColor(onSlice);
        flowplots::DrawLine(dc, m_strRetail, c.left, c.top, x1, y1 - 3, DT_RIGHT | DT_BOTTOM);
        flowplots::DrawLine(dc, flowplots::Percent(m_fRetail), c.left, y1, x1 - 4, c.bottom,
                            DT_RIGHT | DT_TOP);
    }
    if (mainFigure > 0) {
        dc->SetTextColor(onSlice);
        flowplots::DrawLine(dc, m_strMain, x1 + r1 / 4, c.top, x1 + r1, y1 - 3, DT_LEFT | DT_BOTTOM);
        flowplots::DrawLine(dc, flowplots::Percent(m_fMain), x1 + r1 / 4, y1, x1 + r1, c.bottom,
                            DT_LEFT | DT_TOP);
    }
    if (shortFigure > 0) {
        dc->SetTextColor(m_crTitle);
        flowplots::DrawLine(dc, m_strShort, x1 + r1, c.top, x2 - r2, y2 - 3, DT_RIGHT | DT_BOTTOM);
        flowplots::DrawLine(dc, m_strMain, x1 + r1, y2, x2 - r2, c.bottom, DT_RIGHT | DT_TOP);
        dc->SetTextColor(m_fShort == 0 ? m_crTitle : onSlice);
        // A share of 100 fills the whole pie, so its figure is centred; otherwise it stays in the
        // slice's own half.
        if (m_fShort == 100)
            flowplots::DrawLine(dc, flowplots::Percent(m_fShort), x2 - r2, c.top, x2 + r2, y2 + h / 2,
                                DT_CENTER | DT_BOTTOM);
        else
            flowplots::DrawLine(dc, flowplots::Percent(m_fShort), x2 - r2, c.top, x2 - 3, y2 + h / 2,
                                DT_RIGHT | DT_BOTTOM);
    }
    if (longFigure > 0) {
        dc->SetTextColor(m_crTitle);
        flowplots::DrawLine(dc, m_strLong, x2 + r2, c.top, c.right, y2 - 3, DT_LEFT | DT_BOTTOM);
        flowplots::DrawLine(dc, m_strMain, x2 + r2, y2, c.right, c.bottom, DT_LEFT | DT_TOP);
        dc->SetTextColor(m_fLong == 0 ? m_crTitle : onSlice);
        if (m_fLong == 100)
            flowplots::DrawLine(dc, flowplots::Percent(m_fLong), x2 - r2, c.top, x2 + r2, y2 + h / 2,
                                DT_CENTER | DT_BOTTOM);
        else
            flowplots::DrawLine(dc, flowplots::Percent(m_fLong), x2 + 4, c.top, x2 + r2, y2 + h / 2,
                                DT_LEFT | DT_BOTTOM);
    }
}

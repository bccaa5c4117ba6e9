#include "src/periodchart/PaneScale.h"

#include "platform/core/CString.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>
#include <cmath>
#include <limits>

namespace periodchart {

namespace {

// A value that can stand on a scale: a finite one. (The formulas' "no value" is finite; the panes
// that leave it out of their range test for it themselves.)
bool OnScale(float v) {
    return std::isfinite(v);
}

}  // namespace

void Widen::Add(float hi, float lo, bool withLow) {
    // What cannot stand on a scale widens nothing: the axis loops need finite ends.
    const bool hiOn = OnScale(hi);
    const bool loOn = withLow && OnScale(lo);
    if (!hiOn && !loOn) return;
    if (!hiOn) hi = lo;
    if (withLow && !loOn) lo = hi;
    if (first) {
        max = hi;
        if (withLow) min = lo;
    } else {
        max = std::max(max, hi);
        if (withLow) min = std::min(min, lo);
    }
    first = false;
}

void AdjustToLadder(float& value, bool priceLadder) {
    static constexpr float kPrice[] = {0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5};
    static constexpr float kIndicator[] = {0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 1, 1.5f, 2,
                                           2.5f, 3,    3.5f,  4,    4.5f,  5, 6,    7.5f};
    auto snap = [&value](const auto& ladder) {
        for (float entry : ladder)
            if (value <= entry) {
                value = entry;
                return;
            }
        value = 10;
    };
    if (priceLadder)
        snap(kPrice);
    else
        snap(kIndicator);
}

void ScaleStep(float maximum, float minimum, short rows, bool priceLadder, bool narrowRule, int maxDivisions,
               float& base, float& step) {
    base = std::isfinite(minimum) ? minimum : 0.0f;
    step = 0;
    // No grid over a range that is not finite: no step could be found for it, nor a base.
    if (rows <= 0 || !std::isfinite(maximum) || !std::isfinite(minimum)) return;
    float s = (maximum - minimum) / static_cast<float>(rows);
    // Ends of opposite signs near the limits of the number range differ by more than it holds.
    if (!std::isfinite(s)) s = std::numeric_limits<float>::max();
    if (narrowRule && s < 1 && minimum > 1000) s = maximum / static_cast<float>(rows);
    int n = 0;
    while (s > 10 && (maxDivisions < 0 || n < maxDivisions)) {
        s /= 10;
        ++n;
    }
    AdjustToLadder(s, priceLadder);
    const double wide = static_cast<double>(s) * std::pow(10.0, n);
    if (!(wide > 0 && wide <= std::numeric_limits<float>::max())) return;
    step = static_cast<float>(wide);
    float m = minimum;
    int c = 0;
    while (m > 10) {
        m /= 10;
        ++c;
    }
    base = static_cast<float>(std::trunc(static_cast<double>(m)) * std::pow(10.0, c));
}

int DrawZeroGrid(CDC* pDC, const ZeroGrid& g) {
    if (!std::isfinite(g.max) || !std::isfinite(g.min) || !std::isfinite(g.step) || g.step <= 0) return 0;
    float step = g.step;
    // The divisor stops at 10^9, the last power of ten an int holds; larger values keep digits.
    constexpr int kMaxDivisor = 1000000000;
    int mul = 1;
    for (float m = g.max; m >= 100000 && mul < kMaxDivisor; m /= 10) {
        step /= 10;
        mul *= 10;
    }
    const int th = g.textHeight;
    auto line = [&](float v) {
        const int y = g.row(static_cast<float>(mul) * v);
        if (y < g.plot.top || y > g.plot.bottom - 1) return false;
        g.line(y);
        CString text;
        if (g.decimals)
            text.Format(std::fabs(v) >= 1000 ? "%.0f" : std::fabs(v) >= 100 ? "%.1f" : "%.2f", v);
        else
            text.Format("%ld", platform::ClampedTruncate<long>(v));
        CRect rc(g.labels.left, y - th / 2, g.labels.right, y - th / 2 + th);
        UINT align = DT_TOP;
        if (rc.bottom > g.plot.bottom) {
            rc.OffsetRect(0, g.plot.bottom - rc.bottom);
            align = DT_BOTTOM;
        }
        pDC->DrawText(FitLabel(pDC, text, rc.Width()), &rc, DT_SINGLELINE | DT_LEFT | align);
        return true;
    };
    const float fm = static_cast<float>(mul);
    int k = g.min >= 0 ? 1 : 0;
    int drawn = k;
    while (g.max / fm > static_cast<float>(k) * step && drawn <= g.rows && k < 1000) {
        if (line(static_cast<float>(k) * step)) ++drawn;
        ++k;
    }
    k = 1;
    drawn = 1;
    while (g.min / fm < -static_cast<float>(k) * step && drawn <= g.rows && k <= 999) {
        if (line(-static_cast<float>(k) * step)) ++drawn;
        ++k;
    }
    if (mul > 1) {
        const CRect box(g.labels.left - 1, g.plot.bottom - th + 1, g.labels.right + 1, g.plot.bottom + 1);
        pDC->FillSolidRect(box, g.boxFill);
        pDC->Draw3dRect(box, g.boxFrame, g.boxFrame);
        pDC->SetBkColor(g.boxFill);
        CString text;
        text.Format("X%d", mul);
        CRect rc = box;
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    return mul;
}

LabelDecimals PriceLabelDecimals(bool threeDecimals, bool metalsContract) {
    if (threeDecimals) return LabelDecimals::Three;
    return metalsContract ? LabelDecimals::Two : LabelDecimals::ByMagnitude;
}

CString PriceLabel(float v, LabelDecimals decimals, const char* lead) {
    CString text;
    const char* format = "%s%.2f";
    if (decimals == LabelDecimals::Three)
        format = "%s%.3f";
    else if (decimals == LabelDecimals::ByMagnitude)
        format = v >= 1000 ? "%s%.0f" : v >= 100 ? "%s%.1f" : "%s%.2f";
    text.Format(format, lead, v);
    return text;
}

void DropNegativeZero(CString& text) {
    // A value that rounds to zero is written without a sign: "-0.00" reads as a fall.
    static const char kNegativeZero[] = "-0.0000000000";
    const int n = text.GetLength();
    if (n > 1 && n <= static_cast<int>(sizeof kNegativeZero - 1) && std::strncmp(text, kNegativeZero, n) == 0)
        text = text.Mid(1);
}

CString FitLabel(CDC* dc, const CString& text, int width) {
    if (!dc) return text;
    auto fits = [dc, width](const CString& t) { return dc->GetTextExtent(t).cx <= width; };
    if (fits(text)) return text;
    CString shorter = text;
    shorter.TrimLeft(' ');
    if (fits(shorter)) return shorter;
    // A number with decimals, maybe followed by a sign such as "%": fewer decimals, rounded.
    const std::string plain = shorter.GetString();
    const size_t dot = plain.find('.');
    size_t end = dot == std::string::npos ? 0 : dot + 1;
    while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') ++end;
    if (dot == std::string::npos || end == dot + 1) return shorter;
    const double value = std::strtod(plain.c_str(), nullptr);
    const std::string tail = plain.substr(end);
    for (int decimals = static_cast<int>(end - dot - 2); decimals >= 0; --decimals) {
        shorter.Format("%.*f%s", decimals, value, tail.c_str());
        if (fits(shorter)) return shorter;
    }
    return shorter;
}

int DrawPriceAxis(CDC* pDC, const PriceAxis& a) {
    const int th = pDC->GetTextExtent("0", 1).cy;
    const int fitted = a.plot.Height() / (th + 5);
    if (fitted <= 0) return fitted;
    const int rows = std::min(fitted, 10);
    float base = 0;
    float step = 0;
    a.scale(a.max, a.min, static_cast<short>(rows), base, step);
    if (!std::isfinite(a.max) || !std::isfinite(a.min) || !std::isfinite(base) || !std::isfinite(step) ||
        step <= 0)
        return fitted;
    // The lines between the minimum and the maximum: from the last step at or under the
    // minimum (the base may lie far below it), never more than the rows and two.
    const double from = std::floor((static_cast<double>(a.min) - base) / step);
    const double first = std::max(1.0, std::min(from, 1e15));
    int drawn = 1;
    for (double k = first;
         k < first + rows + 2 && a.max > base + static_cast<float>(k) * step && drawn <= rows; ++k) {
        const float v = base + static_cast<float>(k) * step;
        const int y = a.row(v);
        if (y < a.plot.top || y > a.plot.bottom - 1) continue;
        a.line(y);
        CRect rc(a.plot.right + 1, y - th / 2, a.labelRight, y - th / 2 + th);
        pDC->DrawText(FitLabel(pDC, PriceLabel(v, a.decimals, a.lead), rc.Width()), &rc,
                      DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        ++drawn;
    }
    return fitted;
}

std::vector<PercentMark> PercentMarks(float maximum, float minimum, float reference, float highPct,
                                      float lowPct, int rows) {
    std::vector<PercentMark> marks;
    // No grid over a range that is not finite, nor with steps too many to walk.
    if (rows <= 0 || !std::isfinite(maximum) || !std::isfinite(minimum) || !std::isfinite(reference))
        return marks;
    const double t = (static_cast<double>(highPct) - lowPct) * 100 / rows;
    if (!std::isfinite(t) || t >= 4294967296.0) return marks;
    long long step = 2;
    while (static_cast<double>(step) < t) step *= 2;
    // The reference lies inside the range, so each side holds about rows marks; the bound keeps a
    // range far from the reference from making marks without end.
    long long p = 0;
    float price = reference;
    for (int n = 0; n < kMaxPercentMarks && maximum > price && price > 0; ++n) {
        marks.push_back({p, price});
        p += step;
        price = (static_cast<float>(p) / 100 + 1) * reference;
    }
    p = -step;
    price = (1 - static_cast<float>(step) / 100) * reference;
    for (int n = 0; n < kMaxPercentMarks && minimum < price && price > 0; ++n) {
        marks.push_back({p, price});
        p -= step;
        price = (static_cast<float>(p) / 100 + 1) * reference;
    }
    return marks;
}

}  // namespace periodchart

// DcDevice: lines, shapes, rectangle fills, pixels and regions. Aliased, with the GDI pixel
// rules described in DcDevice.h; the binary raster operation applies to pens and brushes
// (FillRect, FillSolidRect and FillRgn use plain copies, as Windows does).

#include "platform/gdi/DcDevice.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/RasterOps.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Dash patterns of one-pixel pens in pixels, on/off alternating, as Windows draws them.
struct DashPattern {
    // Entries of lengths in use. It is even in each pattern below, so a period starts with an on
    // run and ends with an off run, and periods can follow each other without merging runs.
    int count;
    int lengths[6];
};
const DashPattern kDash = {2, {18, 6}};
const DashPattern kDot = {2, {3, 3}};
const DashPattern kDashDot = {4, {9, 6, 3, 6}};
const DashPattern kDashDotDot = {6, {9, 3, 3, 3, 3, 3}};
const DashPattern kAlternate = {2, {1, 1}};

// The "on" pixels of one period of a dash pattern as a bit mask (periods are at most 32 long).
uint32_t DashMask(const DashPattern& p, int& total) {
    // Bit i stands for pixel i of the period. For kDot the first three pixels set bits 0 to 2 and
    // the next three set none, giving mask 0x7 and total 6. The limit of 32 on total keeps the
    // shift within the width of the mask.
    uint32_t mask = 0;
    total = 0;
    for (int i = 0; i < p.count; ++i)
        for (int k = 0; k < p.lengths[i] && total < 32; ++k, ++total)
            if ((i & 1) == 0) mask |= 1u << total;
    return mask;
}

// Calls fn(x, y) for every pixel of the line from p to q, end point excluded. The minor
// coordinate is the exact one rounded half away from the start, so each pixel is the one
// nearest the ideal line. With a window, only the steps that can land in it are walked; the
// pixels visited are exactly those of the whole line (the walk starts mid-line with the same
// error term), so clipping never shifts a line.
template <typename Fn>
void ForEachLinePixel(POINT p, POINT q, const RECT* window, Fn&& fn) {
    // Widened before subtracting, because the difference of two 32-bit coordinates can need 33
    // bits.
    int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // A line at exactly 45 degrees counts as x-major, and SolidLineInside must break the tie the
    // same way to draw the same pixels.
    bool xMajor = adx >= ady;
    int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    // With the end point excluded, a line from a point to itself has no pixels. Returning here
    // also keeps the divisions below away from zero.
    if (major == 0) return;
    int64_t first = 0, last = major;  // steps [first, last)
    if (window) {
        // Steps whose major coordinate lies in the window, then those whose ideal minor
        // coordinate is within a pixel of it.
        auto clampRange = [&](int64_t origin, int step, int64_t lo, int64_t hi) {  // coordinate in [lo, hi)
            // Solves lo <= origin + step * i < hi for i, as a half-open range. Walking left from
            // 10 with a window of [3, 8) gives a = 3 and b = 8, so the steps kept visit 7 down to
            // 3.
            int64_t a = step > 0 ? lo - origin : origin - (hi - 1);
            int64_t b = step > 0 ? hi - origin : origin - lo + 1;
            first = std::max(first, a);
            last = std::min(last, b);
        };
        const RECT& w = *window;
        if (xMajor)
            clampRange(p.x, sx, w.left, w.right);
        else
            clampRange(p.y, sy, w.top, w.bottom);
        if (minor > 0 && first < last) {
            int64_t origin = xMajor ? p.y : p.x;
            int step = xMajor ? sy : sx;
            // The window is widened by one on both sides because the walk rounds the ideal minor
            // coordinate to a pixel.
            int64_t lo = (xMajor ? w.top : w.left) - 1, hi = (xMajor ? w.bottom : w.right) + 1;
            // minor offset m is reached near step m * major / minor.
            int64_t mLo = step > 0 ? lo - origin : origin - hi;
            int64_t mHi = step > 0 ? hi - origin : origin - lo;
            // The bounds are loose, so fn can still receive pixels outside the window and must
            // test them itself. For (0,0) to (100,10) and the single row 5, the range becomes
            // steps 39 to 71, while the row itself is hit by steps 45 to 54.
            first = std::max(first, mLo * major / minor - 1);
            last = std::min(last, mHi * major / minor + 2);
        } else if (minor == 0) {
            // An exactly horizontal or vertical line keeps one minor coordinate, so it is either
            // in the window's range for its whole length or not at all.
            int64_t c = xMajor ? p.y : p.x;
            if (c < (xMajor ? w.top : w.left) || c >= (xMajor ? w.bottom : w.right)) return;
        }
        if (first >= last) return;
    }
    // Error term after `first` steps: 2 * i * minor + major against 2 * major.
    int64_t num = 2 * first * minor + major;
    int64_t off = num / (2 * major);
    int64_t acc = num - off * 2 * major;
    int64_t x = xMajor ? p.x + sx * first : p.x + sx * off;
    int64_t y = xMajor ? p.y + sy * off : p.y + sy * first;
    for (int64_t i = first; i < last; ++i) {
        // The step passed on counts from p and not from the first visible pixel, so a dash pattern
        // keeps its phase when the line is clipped.
        fn(static_cast<int>(x), static_cast<int>(y), i);
        if (xMajor)
            x += sx;
        else
            y += sy;
        // As minor is at most major, acc stays below 4 * major here and a single subtraction
        // brings it back into range.
        acc += 2 * minor;
        if (acc >= 2 * major) {
            acc -= 2 * major;
            if (xMajor)
                y += sy;
            else
                x += sx;
        }
    }
}

// Coordinates far outside any surface are clamped before rasterising so that a wild value
// cannot make a line walk billions of pixels.
constexpr long kCoordLimit = 1 << 24;
// The two coordinates are limited separately, so (20000000, 5) becomes (16777216, 5) and a line
// with such an end changes its slope.
inline POINT ClampPoint(POINT p) {
    if (p.x >= -kCoordLimit && p.x <= kCoordLimit && p.y >= -kCoordLimit && p.y <= kCoordLimit) return p;
    return POINT{static_cast<LONG>(std::clamp<long>(p.x, -kCoordLimit, kCoordLimit)),
                 static_cast<LONG>(std::clamp<long>(p.y, -kCoordLimit, kCoordLimit))};
}

// An upright one-pixel run of n pixels from px down, a row (stride) apart. Stride and colour come
// as values: a store through px cannot alias them, so the loop keeps them in registers.
void FillColumn(uint32_t* px, ptrdiff_t stride, int n, uint32_t colour, int rop) {
    // A zero or negative n writes nothing, so callers can pass the length of an interval that
    // clipping has emptied. The copy case has its own loop because it need not read the
    // destination.
    if (rop == R2_COPYPEN) {
        for (; n > 0; --n, px += stride) *px = colour;
    } else {
        for (; n > 0; --n, px += stride) *px = ApplyRop2(rop, colour, *px);
    }
}

// Clips the segment p->q to the rectangle (Liang-Barsky on the ideal line), keeping the
// parametrisation so the pixels drawn are the ones the whole line would draw. Returns false when
// nothing of the segment can be visible. Only used to skip work, never to move endpoints.
bool SegmentMayBeVisible(POINT p, POINT q, const RECT& r) {
    // This compares the segment's bounding box with the rectangle, allowing a pixel of slack.
    // False is certain, but true is not: from (-5,8) to (8,21) the boxes meet {0,0,10,10} although
    // the line passes its corner.
    if (std::max(p.x, q.x) < r.left - 1 || std::min(p.x, q.x) > r.right) return false;
    if (std::max(p.y, q.y) < r.top - 1 || std::min(p.y, q.y) > r.bottom) return false;
    return true;
}

bool InsideRect(POINT p, const RECT& r) {
    // Right and bottom are exclusive, so a point that passes is a pixel of the rectangle and not
    // one beyond its edge.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT RoundPoint(DPoint d) {
    // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2. Rounding therefore
    // does not depend on where a shape lies, and moving it by whole pixels gives the same pixels
    // moved.
    return POINT{static_cast<LONG>(std::floor(d.x + 0.5)), static_cast<LONG>(std::floor(d.y + 0.5))};
}

// The shoelace sum over the closed contour. As y grows downwards, a positive result means
// clockwise on screen: (0,0), (1,0), (1,1), (0,1) gives 1. An empty contour gives 0.
double SignedArea(const std::vector<DPoint>& c) {
    double a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const DPoint &p = c[i], &q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

void AddOriented(std::vector<std::vector<PolyPoint>>& out, std::vector<DPoint> c) {
    // Pieces of a stroke are merged with the WINDING rule, where overlapping contours of opposite
    // direction cancel to zero and leave a hole. Giving them all the same direction makes overlaps
    // add up instead.
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    std::vector<PolyPoint> poly;
    poly.reserve(c.size());
    for (const DPoint& d : c) poly.push_back({d.x, d.y});
    out.push_back(std::move(poly));
}

void AddDisc(std::vector<std::vector<PolyPoint>>& out, DPoint c, double r) {
    // The number of sides grows with the radius: 5 gives 28 sides, and from 62 upwards the limit
    // of 256 applies.
    int n = std::clamp(static_cast<int>(r * 4) + 8, 8, 256);
    std::vector<DPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    AddOriented(out, std::move(pts));
}

// The points of an ellipse arc in logical space: centre c, radii rx, ry, from angle a0 sweeping
// `sweep` radians (positive: counter-clockwise on screen). Points at either end included.
std::vector<DPoint> ArcPoints(DPoint c, double rx, double ry, double a0, double sweep, double deviceScale) {
    // A generous estimate of the length in device pixels, about twice the true one for a circle.
    // Radius 10 at scale 1 with a full sweep gives 125.7 and thus n = 98, so the chords stay
    // shorter than a pixel until the limit of 4096 is reached.
    double perimeter = (std::abs(rx) + std::abs(ry)) * deviceScale * std::abs(sweep);
    int n = std::clamp(static_cast<int>(perimeter * 0.75) + 4, 4, 4096);
    std::vector<DPoint> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    // Both ends are produced, n + 1 points in all, so a full turn repeats its first point at the
    // end and the caller has to drop it.
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        // The sine is subtracted because y grows downwards while angles are counted
        // counter-clockwise.
        pts.push_back({c.x + rx * std::cos(a), c.y - ry * std::sin(a)});
    }
    return pts;
}

}  // namespace

// ---- Lines --------------------------------------------------------------------------------

// The pixels of ForEachLinePixel's walk without a window (the same error term, so the same
// pixels), stepped as a pointer through the surface: the line is known to lie inside the clip.
void DcDevice::SolidLineInside(POINT p, POINT q, uint32_t fg, int rop) {
    const ptrdiff_t stride = m_stride;  // locals: stores through the pixels cannot change them
    // The caller must have checked that m_bits is set and that both ends lie in the clip; nothing
    // here tests it again. Going left, the excluded end is the low one, so from x = 10 to 4 the
    // run is [5, 11).
    if (p.y == q.y) {
        if (p.x != q.x) {
            uint32_t* row = m_bits + static_cast<ptrdiff_t>(p.y + m_origin.y) * stride + m_origin.x;
            if (p.x < q.x)
                FillRowRop2(row, p.x, q.x, fg, rop);
            else
                FillRowRop2(row, q.x + 1, p.x + 1, fg, rop);
        }
        return;
    }
    if (p.x == q.x) {
        // The same shift for an upward line: from y = 10 to 4 it starts at row 5 and covers six
        // rows, leaving out row 4.
        const int y0 = p.y < q.y ? p.y : q.y + 1, y1 = p.y < q.y ? q.y : p.y + 1;
        FillColumn(m_bits + static_cast<ptrdiff_t>(y0 + m_origin.y) * stride + p.x + m_origin.x, stride,
                   y1 - y0, fg, rop);
        return;
    }
    const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    // One row down is m_stride elements of the pixel pointer, so both directions become plain
    // pointer increments.
    const ptrdiff_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -ptrdiff_t(m_stride) : ptrdiff_t(m_stride);
    const ptrdiff_t majorStep = xMajor ? stepX : stepY, minorStep = xMajor ? stepY : stepX;
    uint32_t* px = m_bits + static_cast<ptrdiff_t>(p.y + m_origin.y) * m_stride + p.x + m_origin.x;
    // This is the error term of ForEachLinePixel for step 0, where num is just major. Another
    // starting value would round differently and move some pixels.
    int64_t acc = major;
    if (rop == R2_COPYPEN) {
        for (int64_t i = 0; i < major; ++i) {
            *px = fg;
            // After the last step px points at the pixel of q, which is left unwritten; it belongs
            // to the next segment or to the caller.
            px += majorStep;
            acc += 2 * minor;
            if (acc >= 2 * major) {
                acc -= 2 * major;
                px += minorStep;
            }
        }
        return;
    }
    for (int64_t i = 0; i < major; ++i) {
        *px = ApplyRop2(rop, fg, *px);
        px += majorStep;
        acc += 2 * minor;
        if (acc >= 2 * major) {
            acc -= 2 * major;
            px += minorStep;
        }
    }
}

// Draws one segment without its end pixel, clipped and with the pen's dash pattern. The counter
// holds the pattern's phase in pixels: it is read at the start and advanced by the segment's
// length, so passing the same counter for consecutive segments runs the dashes round the corners.
void DcDevice::CosmeticLine(POINT p, POINT q, const gdi::PenObject& pen, int& styleCounter) {
    if (!m_bits) return;
    p = ClampPoint(p);
    q = ClampPoint(q);
    int rop = m_attr.rop2;
    uint32_t fg = PenPixel(pen);
    int style = pen.BaseStyle();
    const DashPattern* dash = nullptr;
    // A wide geometric pen keeps dash null here and is treated as solid, as are the styles that
    // have no case below.
    if (pen.width <= 1 || !pen.geometric) {
        switch (style) {
            case PS_DASH:
                dash = &kDash;
                break;
            case PS_DOT:
                dash = &kDot;
                break;
            case PS_DASHDOT:
                dash = &kDashDot;
                break;
            case PS_DASHDOTDOT:
                dash = &kDashDotDot;
                break;
            case PS_ALTERNATE:
                dash = &kAlternate;
                break;
            default:
                break;
        }
    }
    // A segment out of sight still has to advance the phase; otherwise the dashes of the visible
    // segments after it would shift as the picture scrolls.
    if (!SegmentMayBeVisible(p, q, m_clipRect)) {
        long steps = std::max(std::labs(long(q.x) - p.x), std::labs(long(q.y) - p.y));
        // Any multiple of every pattern period (24, 6, 2) keeps the phase.
        styleCounter = static_cast<int>((styleCounter + steps) % 720720);
        return;
    }
    // The solid shortcuts return without advancing the counter, because a solid line has no phase
    // to carry on.
    if (!dash) {
        if (p.y == q.y) {
            if (p.x < q.x)
                FillSpan(p.y, p.x, q.x, fg, rop);
            else if (q.x < p.x)
                FillSpan(p.y, q.x + 1, p.x + 1, fg, rop);
            return;
        }
        // The column is written straight to memory without consulting m_clip, which is right only
        // while the clip is a single rectangle.
        if (p.x == q.x && m_clipIsRect) {
            if (p.x < m_clipRect.left || p.x >= m_clipRect.right) return;
            int y0 = p.y < q.y ? p.y : q.y + 1, y1 = p.y < q.y ? q.y : p.y + 1;
            // When the column lies above or below the clip, y1 ends up at or below y0 and
            // FillColumn draws nothing.
            y0 = std::max(y0, static_cast<int>(m_clipRect.top));
            y1 = std::min(y1, static_cast<int>(m_clipRect.bottom));
            FillColumn(m_bits + static_cast<ptrdiff_t>(y0 + m_origin.y) * m_stride + p.x + m_origin.x,
                       m_stride, y1 - y0, fg, rop);
            return;
        }
        if (m_clipIsRect && InsideRect(p, m_clipRect) && InsideRect(q, m_clipRect)) {
            // Every pixel of the line lies in the box of its two ends, so a line whose ends are
            // both inside the clip needs no test per pixel.
            SolidLineInside(p, q, fg, rop);
            return;
        }
    }
    // What arrives here is a dashed line, a solid one under a clip of several rectangles, or a
    // slanted one with an end outside the clip.
    uint32_t bg = PixelFromColor(m_attr.bkColor);
    bool opaque = m_attr.bkMode == OPAQUE;
    int total = 1;
    uint32_t mask = dash ? DashMask(*dash, total) : 1;
    int64_t base = styleCounter;
    ForEachLinePixel(p, q, &m_clipRect, [&](int x, int y, int64_t step) {
        uint32_t colour = fg;
        // For kDot with a counter of 4, steps 0 and 1 use bits 4 and 5 and fall in the gap, and
        // step 2 wraps to bit 0 and is drawn.
        if (dash && !((mask >> ((base + step) % total)) & 1)) {
            // With a transparent background the gaps leave the surface untouched; with an opaque
            // one they are drawn in the background colour, through the same raster operation.
            if (!opaque) return;
            colour = bg;
        }
        // The test per pixel is needed because the range walked can overrun the clip box by a few
        // steps, and a clip that is not a rectangle has holes within its box.
        bool visible = m_clipIsRect ? (x >= m_clipRect.left && x < m_clipRect.right && y >= m_clipRect.top &&
                                       y < m_clipRect.bottom)
                                    : m_clip.Contains(x, y);
        if (!visible) return;
        uint32_t* px = m_bits + static_cast<ptrdiff_t>(y + m_origin.y) * m_stride + x + m_origin.x;
        *px = ApplyRop2(rop, colour, *px);
    });
    long steps = std::max(std::labs(long(q.x) - p.x), std::labs(long(q.y) - p.y));
    styleCounter = static_cast<int>((styleCounter + steps) % 720720);
}

namespace {

// Device width of a pen: one-pixel (cosmetic) pens stay one pixel whatever the mapping.
int DevicePenWidth(const DcDevice& dc, const gdi::PenObject& pen) {
    // Geometric pens and pens wider than one are scaled by the horizontal scale: width 3 at scale
    // 2.5 is 7.5 and rounds to 8. A width of 0 counts as 1, and shrinking does not go below one
    // pixel.
    if (pen.width <= 1 && !pen.geometric) return 1;
    int w = static_cast<int>(std::lround(std::max(pen.width, 1) * dc.ScaleX()));
    return std::max(w, 1);
}

}  // namespace

void DcDevice::StrokeDevicePath(const std::vector<std::vector<DPoint>>& contours,
                                const std::vector<bool>& closed, bool excludeLastPoint) {
    const gdi::PenObject& pen = *m_attr.pen;
    if (pen.IsNull() || !m_bits) return;
    int width = DevicePenWidth(*this, pen);
    // Geometric pens that the mapping shrinks to one pixel are also drawn here, as thin lines
    // without joins or caps.
    if (width <= 1) {
        // One counter serves all contours, so the dash pattern runs on from one contour to the
        // next.
        int counter = 0;
        for (size_t c = 0; c < contours.size(); ++c) {
            const auto& pts = contours[c];
            if (pts.empty()) continue;
            // Each rounded end is reused as the next start, so neighbouring segments share a
            // vertex pixel exactly.
            POINT prev = RoundPoint(pts[0]);
            for (size_t i = 1; i < pts.size(); ++i) {
                POINT cur = RoundPoint(pts[i]);
                CosmeticLine(prev, cur, pen, counter);
                prev = cur;
            }
            // A contour without an entry in closed counts as open.
            bool isClosed = c < closed.size() && closed[c];
            if (isClosed) {
                CosmeticLine(prev, RoundPoint(pts[0]), pen, counter);
            } else if (!excludeLastPoint) {
                // Each segment leaves out its end pixel and the next one draws it, so on an open
                // path just the final pixel is missing. It is added here unless the caller wants
                // it left out, as LineTo and Polyline do.
                FillSpan(prev.y, prev.x, prev.x + 1, PenPixel(pen), m_attr.rop2);
            }
        }
        return;
    }

    // Wide pens: the union of a band along every segment plus the joins and caps, filled once so
    // that raster operations touch every pixel a single time.
    double hw = width / 2.0;
    // Wide pens that are not geometric get round caps and joins whatever their fields say.
    int cap = pen.geometric ? (pen.endCap & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    int join = pen.geometric ? (pen.join & PS_JOIN_MASK) : PS_JOIN_ROUND;
    std::vector<std::vector<PolyPoint>> polys;
    for (size_t c = 0; c < contours.size(); ++c) {
        // Repeated points are dropped first, because a segment without length has no direction for
        // its band or joins. A closed contour that names its first point again at the end loses
        // that copy for the same reason.
        std::vector<DPoint> pts;
        for (const DPoint& d : contours[c])
            if (pts.empty() || d.x != pts.back().x || d.y != pts.back().y) pts.push_back(d);
        bool isClosed = c < closed.size() && closed[c];
        if (isClosed && pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
            pts.pop_back();
        if (pts.empty()) continue;
        // A contour that shrinks to a point shows just its cap: a disc for round, a square with
        // side 2 * hw for square, and nothing for flat.
        if (pts.size() == 1) {
            if (cap == PS_ENDCAP_ROUND)
                AddDisc(polys, pts[0], hw);
            else if (cap == PS_ENDCAP_SQUARE)
                AddOriented(polys, {{pts[0].x - hw, pts[0].y - hw},
                                    {pts[0].x + hw, pts[0].y - hw},
                                    {pts[0].x + hw, pts[0].y + hw},
                                    {pts[0].x - hw, pts[0].y + hw}});
            continue;
        }
        // A closed contour has one more segment, from its last point back to the first.
        size_t segments = isClosed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            DPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len == 0) continue;
            // u is the unit direction and n the normal of length hw. From (0,0) to (10,0) with hw
            // = 2, n is (0,2) and the band covers y from -2 to 2.
            double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
            // A square cap is made by lengthening the first and last band by half the width, so
            // the cap step below adds nothing for it.
            if (!isClosed && cap == PS_ENDCAP_SQUARE) {
                if (i == 0) {
                    a.x -= ux * hw;
                    a.y -= uy * hw;
                }
                if (i + 1 == segments) {
                    b.x += ux * hw;
                    b.y += uy * hw;
                }
            }
            AddOriented(
                polys,
                {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
        // Joins at inner vertices (every vertex of a closed path), caps at the two ends.
        for (size_t i = 0; i < pts.size(); ++i) {
            bool end = !isClosed && (i == 0 || i + 1 == pts.size());
            if (end) {
                if (cap == PS_ENDCAP_ROUND) AddDisc(polys, pts[i], hw);
                continue;
            }
            // A disc at the vertex covers the gap on the outer side of a turn at any angle, so the
            // direction of the turn does not matter.
            if (join == PS_JOIN_ROUND) {
                AddDisc(polys, pts[i], hw);
                continue;
            }
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero at the first vertex.
            DPoint prev = pts[(i + pts.size() - 1) % pts.size()], v = pts[i],
                   next = pts[(i + 1) % pts.size()];
            double d1x = v.x - prev.x, d1y = v.y - prev.y, d2x = next.x - v.x, d2y = next.y - v.y;
            double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
            if (l1 == 0 || l2 == 0) continue;
            // The sign tells which way the path turns. The bands overlap on the inner side and
            // leave a wedge open on the outer one: going right and then down, cross is positive
            // and o1 and o2 lie above and to the right of the vertex.
            double cross = d1x * d2y - d1y * d2x;
            double side = cross > 0 ? -1 : 1;  // the outer side of the turn
            DPoint o1{v.x + side * (-d1y / l1) * hw, v.y + side * (d1x / l1) * hw};
            DPoint o2{v.x + side * (-d2y / l2) * hw, v.y + side * (d2x / l2) * hw};
            if (join == PS_JOIN_MITER) {
                // The two outer normals add up to a vector along the bisector with length 2 * hw *
                // cosHalf. For a right angle with hw = 2, that is (2,-2), cosHalf is 0.707, m is
                // 2.83 and the tip lies 2 pixels out on both axes.
                double bx = o1.x + o2.x - 2 * v.x, by = o1.y + o2.y - 2 * v.y, bl = std::hypot(bx, by);
                double cosHalf = bl / (2 * hw);
                // At 0.1 or less the spike would be ten or more half-widths long, so the join
                // falls through to the bevel. This also avoids dividing by a zero bl when the path
                // turns straight back.
                if (cosHalf > 0.1) {  // miter limit 10, as GDI's default
                    double m = hw / cosHalf;
                    DPoint tip{v.x + bx / bl * m, v.y + by / bl * m};
                    AddOriented(polys, {v, o1, tip, o2});
                    continue;
                }
            }
            AddOriented(polys, {v, o1, o2});
        }
    }
    RECT rows = ClipRows();
    // WINDING turns the overlapping pieces into their union, which relies on AddOriented having
    // given them one direction. The row limit spares rasterising rows outside the clip.
    Region band = Region::FromPolygons(polys, WINDING, &rows);
    uint32_t px = PenPixel(pen);
    for (const RECT& r : band.Rects())
        for (int y = r.top; y < r.bottom; ++y) FillSpan(y, r.left, r.right, px, m_attr.rop2);
}

void DcDevice::FillDevicePolygons(const std::vector<std::vector<DPoint>>& contours, int fillMode) {
    // This fills without drawing or allowing for an outline; DrawClosedShape is the variant that
    // keeps fill and outline apart.
    const gdi::BrushObject& brush = *m_attr.brush;
    if (brush.IsNull()) return;
    std::vector<std::vector<PolyPoint>> polys;
    for (const auto& c : contours) {
        std::vector<PolyPoint> p;
        p.reserve(c.size());
        for (const DPoint& d : c) p.push_back({d.x, d.y});
        polys.push_back(std::move(p));
    }
    RECT rows = ClipRows();
    FillDeviceRegion(Region::FromPolygons(polys, fillMode, &rows), brush, m_attr.rop2);
}

namespace {

// The pixels a one-pixel pen covers along closed device contours (used to keep a shape's fill
// from also covering its outline, so raster operations touch each pixel once).
Region OutlinePixels(const std::vector<std::vector<DPoint>>& contours, const RECT& rows) {
    std::vector<Span> spans;
    for (const auto& c : contours) {
        if (c.empty()) continue;
        for (size_t i = 0; i < c.size(); ++i) {
            // Points are rounded and then clamped, in the order in which StrokeDevicePath and
            // CosmeticLine do it. Any difference here would leave gaps between fill and outline or
            // let them overlap.
            POINT a = ClampPoint(RoundPoint(c[i])), b = ClampPoint(RoundPoint(c[(i + 1) % c.size()]));
            // ForEachLinePixel visits nothing for an edge without length, so its single pixel is
            // added by hand.
            if (a.x == b.x && a.y == b.y) {
                if (a.y >= rows.top && a.y < rows.bottom) spans.push_back({a.y, a.x, a.x + 1});
                continue;
            }
            if (std::max(a.y, b.y) < rows.top || std::min(a.y, b.y) >= rows.bottom) continue;
            ForEachLinePixel(a, b, &rows, [&](int x, int y, int64_t) {
                // The walk can overrun the window by a few steps, so the rows are checked again.
                if (y >= rows.top && y < rows.bottom) spans.push_back({y, x, x + 1});
            });
        }
    }
    return Region::FromSpans(std::move(spans));
}

}  // namespace

// Fills then outlines closed device contours with the current brush and pen.
static void DrawClosedShape(DcDevice& dc, const std::vector<std::vector<DPoint>>& contours, int fillMode) {
    const gdi::PenObject& pen = *dc.Attr().pen;
    const gdi::BrushObject& brush = *dc.Attr().brush;
    if (!brush.IsNull()) {
        std::vector<std::vector<PolyPoint>> polys;
        for (const auto& c : contours) {
            std::vector<PolyPoint> p;
            for (const DPoint& d : c) p.push_back({d.x, d.y});
            polys.push_back(std::move(p));
        }
        RECT rows = dc.ClipRows();
        Region fill = Region::FromPolygons(polys, fillMode, &rows);
        // With R2_XORPEN a pixel covered by both fill and outline would be changed twice. Wide and
        // geometric pens skip the subtraction, and their band is drawn over the edge of the fill.
        if (!pen.IsNull() && pen.width <= 1 && !pen.geometric)
            fill = Region::Combine(fill, OutlinePixels(contours, rows), RGN_DIFF);
        dc.FillDeviceRegion(fill, brush, dc.Attr().rop2);
    }
    // Each contour is closed, so no last pixel has to be added. A null pen needs no test here
    // because StrokeDevicePath returns at once for it.
    dc.StrokeDevicePath(contours, std::vector<bool>(contours.size(), true), false);
}

POINT DcDevice::MoveTo(int x, int y) {
    POINT old = m_attr.curPos;
    // The position is kept in logical units and converted when a line is drawn, so changing the
    // mapping before LineTo also moves the line's start.
    m_attr.curPos = POINT{x, y};
    return old;
}

bool DcDevice::LineTo(int x, int y) {
    POINT from = m_attr.curPos;
    // The position moves on before any early return, so it is updated for a null pen too.
    m_attr.curPos = POINT{x, y};
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Line;
        call.points = {ToDevicePoint(from.x, from.y), ToDevicePoint(x, y)};
        Emit(call);
    }
    const gdi::PenObject& pen = *m_attr.pen;
    if (pen.IsNull()) return true;
    // In a simple mapping a whole-number offset is all the conversion needed, so thin lines skip
    // building a path.
    if (m_simpleMap && pen.width <= 1 && !pen.geometric) {
        // Each LineTo starts the dash pattern afresh, whereas Polyline carries it through its
        // segments.
        int counter = 0;
        ThinSegment(POINT{from.x + m_offset.x, from.y + m_offset.y}, POINT{x + m_offset.x, y + m_offset.y},
                    pen, counter);
        return true;
    }
    // The final true leaves out the end pixel, which keeps this path in step with the thin one
    // above. It matters for pens that come out one pixel wide.
    StrokeDevicePath({{ToDevice(from.x, from.y), ToDevice(x, y)}}, {false}, true);
    return true;
}

void DcDevice::ThinSegment(POINT p, POINT q, const gdi::PenObject& pen, int& styleCounter) {
    // This saves solid lines the clamping and style checks of CosmeticLine. The test of m_bits has
    // to be here because SolidLineInside writes without one, and the counter may stay as it is
    // because a solid pen does not read it.
    if (pen.BaseStyle() == PS_SOLID && m_bits && m_clipIsRect && InsideRect(p, m_clipRect) &&
        InsideRect(q, m_clipRect)) {
        // The chart's lines: solid, one pixel, inside a rectangular clip.
        SolidLineInside(p, q, PenPixel(pen), m_attr.rop2);
        return;
    }
    CosmeticLine(p, q, pen, styleCounter);
}

bool DcDevice::Polyline(const POINT* pts, int count) {
    // Fewer than two points form no line; the call then fails before anything is recorded or
    // drawn.
    if (!pts || count < 2) return false;
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Polyline;
        for (int i = 0; i < count; ++i) call.points.push_back(ToDevicePoint(pts[i].x, pts[i].y));
        Emit(call);
    }
    const gdi::PenObject& pen = *m_attr.pen;
    if (m_simpleMap && pen.width <= 1 && !pen.geometric) {
        // One-pixel lines segment by segment, as LineTo draws each, the pen's pattern running on
        // along the whole line.
        if (pen.IsNull()) return true;
        int counter = 0;
        POINT p{pts[0].x + m_offset.x, pts[0].y + m_offset.y};
        for (int i = 1; i < count; ++i) {
            const POINT q{pts[i].x + m_offset.x, pts[i].y + m_offset.y};
            ThinSegment(p, q, pen, counter);
            p = q;
        }
        return true;
    }
    std::vector<DPoint> c;
    c.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) c.push_back(ToDevice(pts[i].x, pts[i].y));
    StrokeDevicePath({std::move(c)}, {false}, true);
    return true;
}

bool DcDevice::PolylineTo(const POINT* pts, int count) {
    if (!pts || count < 1) return false;
    std::vector<POINT> all;
    all.reserve(static_cast<size_t>(count) + 1);
    // The current position becomes the first point, which is why a count of 1 is enough here while
    // Polyline needs 2.
    all.push_back(m_attr.curPos);
    all.insert(all.end(), pts, pts + count);
    bool ok = Polyline(all.data(), static_cast<int>(all.size()));
    // Read after drawing, so the line starts at the old position and the next one starts at the
    // last point given.
    m_attr.curPos = pts[count - 1];
    return ok;
}

bool DcDevice::PolyPolyline(const POINT* pts, const DWORD* counts, int polylines) {
    if (!pts || !counts || polylines <= 0) return false;
    size_t offset = 0;
    for (int i = 0; i < polylines; ++i) {
        // Counts are checked as the loop reaches them, so polylines before a count below 2 are
        // already drawn when false is returned. Each polyline starts its own dash pattern, and the
        // current position is not changed.
        if (counts[i] < 2) return false;
        Polyline(pts + offset, static_cast<int>(counts[i]));
        offset += counts[i];
    }
    return true;
}

bool DcDevice::Polygon(const POINT* pts, const int* counts, int polygons) {
    if (!pts || !counts || polygons <= 0) return false;
    std::vector<std::vector<DPoint>> contours;
    size_t offset = 0;
    DrawCall call;
    call.kind = DrawKind::Polygon;
    for (int k = 0; k < polygons; ++k) {
        // All counts are checked while the contours are gathered, so a bad one returns before
        // anything is recorded or drawn.
        if (counts[k] < 2) return false;
        std::vector<DPoint> c;
        for (int i = 0; i < counts[k]; ++i) {
            const POINT& p = pts[offset + static_cast<size_t>(i)];
            c.push_back(ToDevice(p.x, p.y));
            if (m_recorder) call.points.push_back(ToDevicePoint(p.x, p.y));
        }
        call.contourSizes.push_back(counts[k]);
        offset += static_cast<size_t>(counts[k]);
        contours.push_back(std::move(c));
    }
    if (m_recorder) Emit(call);
    // The contours are filled together as one shape, so the fill mode decides whether one inside
    // another is a hole.
    DrawClosedShape(*this, contours, m_attr.polyFillMode);
    return true;
}

// ---- Rectangles and ellipses ------------------------------------------------------------------

namespace {

RECT Normalized(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

}  // namespace

bool DcDevice::Rectangle(const RECT& logical) {
    RECT r = Normalized(logical);
    const gdi::PenObject& pen = *m_attr.pen;
    const gdi::BrushObject& brush = *m_attr.brush;
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Rectangle;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        Emit(call);
    }
    bool cosmetic = pen.width <= 1 && !pen.geometric;
    if (m_simpleMap && (pen.IsNull() || cosmetic)) {
        RECT d{r.left + m_offset.x, r.top + m_offset.y, r.right + m_offset.x, r.bottom + m_offset.y};
        // For {0,0,10,10} this fills columns and rows 0 to 8.
        if (pen.IsNull()) {
            // Without a pen the fill stops one pixel short on the right and bottom, as in GDI.
            FillDeviceRect(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, brush, m_attr.rop2);
            return true;
        }
        if (d.right - d.left < 1 || d.bottom - d.top < 1) return true;
        // The fill keeps to the inside of the outline, so a raster operation such as XOR meets
        // each pixel once.
        if (!brush.IsNull())
            FillDeviceRect(RECT{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}, brush, m_attr.rop2);
        int counter = 0;
        // Right and bottom are exclusive, so the corners lie one pixel before them: {0,0,10,5} has
        // corners (0,0), (9,0), (9,4) and (0,4).
        POINT tl{d.left, d.top}, tr{d.right - 1, d.top}, br{d.right - 1, d.bottom - 1},
            bl{d.left, d.bottom - 1};
        // Four sides would run along the same pixels there and back, and with an XOR operation the
        // second pass would undo the first.
        if (d.right - d.left == 1 || d.bottom - d.top == 1) {
            // Degenerate: a single row or column.
            for (int y = d.top; y < d.bottom; ++y) FillSpan(y, d.left, d.right, PenPixel(pen), m_attr.rop2);
            return true;
        }
        // Each side leaves out its end, which is the start of the next, so the corners are drawn
        // once. The shared counter carries dashes round the frame.
        CosmeticLine(tl, tr, pen, counter);
        CosmeticLine(tr, br, pen, counter);
        CosmeticLine(br, bl, pen, counter);
        CosmeticLine(bl, tl, pen, counter);
        return true;
    }
    std::vector<DPoint> c;
    int width = DevicePenWidth(*this, pen);
    double inset = 0;
    // Moving the path inwards by half the pen's width keeps the whole band within the rectangle.
    if (pen.BaseStyle() == PS_INSIDEFRAME && width > 1) inset = width / 2.0;
    if (m_simpleMap) {
        double l = r.left + m_offset.x, t = r.top + m_offset.y, rr = r.right + m_offset.x - 1,
               b = r.bottom + m_offset.y - 1;
        // The 1 taken off above for the last pixel is given back, since the band is measured from
        // the true edge. For edges 0 and 20 and width 4 the path runs from 2 to 18, and the band
        // reaches from 0 to 20.
        if (inset > 0) {
            l += inset;
            t += inset;
            rr = rr + 1 - inset;
            b = b + 1 - inset;
        }
        c = {{l, t}, {rr, t}, {rr, b}, {l, b}};
    } else {
        c = {ToDevice(r.left, r.top), ToDevice(r.right, r.top), ToDevice(r.right, r.bottom),
             ToDevice(r.left, r.bottom)};
    }
    DrawClosedShape(*this, {c}, ALTERNATE);
    return true;
}

namespace {

// The sample-space ellipse of a GDI bounding rectangle: its outline touches the pixels of the
// first and last columns and rows.
void EllipseGeometry(const RECT& r, DPoint& centre, double& rx, double& ry) {
    // For {0,0,10,10} the centre is 4.5 and the radius 4.5, so the curve runs from 0 to 9. A box
    // one pixel wide gets radius 0.
    centre = DPoint{(r.left + r.right - 1) / 2.0, (r.top + r.bottom - 1) / 2.0};
    rx = std::max(0.0, (r.right - r.left - 1) / 2.0);
    ry = std::max(0.0, (r.bottom - r.top - 1) / 2.0);
}

}  // namespace

namespace {

// The pixels of a shape that have a neighbour outside it: a one-pixel outline that is exactly
// as symmetric as the shape.
Region Boundary(const Region& shape) {
    Region inner = shape;
    // A pixel stays in inner when its four direct neighbours are in the shape; diagonal ones do
    // not count. A 3 by 3 square keeps just its centre, so its boundary is the other 8 pixels.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        Region shifted = shape;
        shifted.Offset(dx, dy);
        inner = Region::Combine(inner, shifted, RGN_AND);
    }
    return Region::Combine(shape, inner, RGN_DIFF);
}

}  // namespace

// Ellipses and rounded rectangles with a one-pixel pen in plain mappings are drawn from their
// pixel sets: the shape sampled at pixel centres inside its box, its boundary for the pen, the
// rest for the brush; without a pen the fill is one pixel smaller on the right and bottom, as
// in GDI.
bool DcDevice::DrawAreaShape(const Region& shape, const Region& fillWithoutPen) {
    const gdi::PenObject& pen = *m_attr.pen;
    const gdi::BrushObject& brush = *m_attr.brush;
    // The caller builds both regions beforehand; a null pen uses the smaller one and ignores
    // shape.
    if (pen.IsNull()) {
        if (!brush.IsNull()) FillDeviceRegion(fillWithoutPen, brush, m_attr.rop2);
        return true;
    }
    Region outline = Boundary(shape);
    // Taking the outline out of the fill makes the raster operation meet each pixel once.
    if (!brush.IsNull()) FillDeviceRegion(Region::Combine(shape, outline, RGN_DIFF), brush, m_attr.rop2);
    gdi::BrushObject ink;
    // The outline is a region, so it is filled with a temporary brush in the pen's colour.
    ink.color = ColorFromPixel(PenPixel(pen));
    FillDeviceRegion(outline, ink, m_attr.rop2);
    return true;
}

bool DcDevice::Ellipse(const RECT& logical) {
    RECT r = Normalized(logical);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Ellipse;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        Emit(call);
    }
    // Tested after recording, so an empty ellipse appears in the record but draws nothing.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return true;
    const gdi::PenObject& pen = *m_attr.pen;
    if (m_simpleMap && (pen.IsNull() || (pen.width <= 1 && !pen.geometric))) {
        RECT d{r.left + m_offset.x, r.top + m_offset.y, r.right + m_offset.x, r.bottom + m_offset.y};
        RECT rows = ClipRows();
        return DrawAreaShape(Region::Ellipse(d, &rows),
                             Region::Ellipse(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, &rows));
    }
    DPoint c;
    double rx, ry;
    EllipseGeometry(r, c, rx, ry);
    // The larger of the two scales sets the number of points, so the curve stays smooth along the
    // more enlarged axis.
    std::vector<DPoint> pts = ArcPoints(c, rx, ry, 0, 2 * kPi, std::max(ScaleX(), ScaleY()));
    // A full sweep ends where it began; the repeated point would add an edge without length.
    pts.pop_back();
    for (DPoint& p : pts) p = ToDevice(p.x, p.y);
    DrawClosedShape(*this, {pts}, ALTERNATE);
    return true;
}

bool DcDevice::RoundRect(const RECT& logical, int ellipseWidth, int ellipseHeight) {
    RECT r = Normalized(logical);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::RoundRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        // The corner size is recorded as given, in logical units, while the rectangle is in device
        // coordinates.
        call.points = {POINT{ellipseWidth, ellipseHeight}};
        Emit(call);
    }
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return true;
    double l = r.left, t = r.top, rr = r.right - 1.0, b = r.bottom - 1.0;
    // Radii are held to half the side so that opposite corners cannot cross. A {0,0,100,40} box
    // with a 20 by 60 corner ellipse gets rx = 10 and ry = 19.5 instead of 30.
    double rx = std::min(std::abs(ellipseWidth) / 2.0, (rr - l) / 2.0);
    double ry = std::min(std::abs(ellipseHeight) / 2.0, (b - t) / 2.0);
    if (rx < 0.5 || ry < 0.5) return Rectangle(r);
    const gdi::PenObject& pen = *m_attr.pen;
    if (m_simpleMap && (pen.IsNull() || (pen.width <= 1 && !pen.geometric))) {
        RECT d{r.left + m_offset.x, r.top + m_offset.y, r.right + m_offset.x, r.bottom + m_offset.y};
        RECT rows = ClipRows();
        return DrawAreaShape(Region::RoundRect(d, ellipseWidth, ellipseHeight, &rows),
                             Region::RoundRect(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, ellipseWidth,
                                               ellipseHeight, &rows));
    }
    double scale = std::max(ScaleX(), ScaleY());
    std::vector<DPoint> pts;
    auto add = [&](DPoint c, double a0) {
        auto arc = ArcPoints(c, rx, ry, a0, kPi / 2, scale);
        pts.insert(pts.end(), arc.begin(), arc.end());
    };
    // The corners follow each other counter-clockwise, each arc starting at the angle where the
    // one before ended. The straight sides come from joining the end of one arc to the start of
    // the next, so the order must be kept.
    add({rr - rx, t + ry}, 0);            // top right
    add({l + rx, t + ry}, kPi / 2);       // top left
    add({l + rx, b - ry}, kPi);           // bottom left
    add({rr - rx, b - ry}, 3 * kPi / 2);  // bottom right
    for (DPoint& p : pts) p = ToDevice(p.x, p.y);
    DrawClosedShape(*this, {pts}, ALTERNATE);
    return true;
}

bool DcDevice::ArcShape(int kind, const RECT& logical, POINT start, POINT end) {
    RECT r = Normalized(logical);
    auto drawKind = static_cast<DrawKind>(kind);
    if (m_recorder) {
        DrawCall call;
        call.kind = drawKind;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        call.points = {ToDevicePoint(start.x, start.y), ToDevicePoint(end.x, end.y)};
        Emit(call);
    }
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return true;
    DPoint c;
    double rx, ry;
    EllipseGeometry(r, c, rx, ry);
    // A box one pixel wide or high has a zero radius; 1 stands in for it in the divisions below.
    double erx = rx > 0 ? rx : 1, ery = ry > 0 ? ry : 1;
    // Dividing by the radii turns the direction of the radial into the ellipse's own parameter
    // angle. With radii 20 and 10 and a start at (20,-10) from the centre, the angle is 45 degrees
    // and the curve begins at (14.1,-7.1), on that same radial.
    double a0 = std::atan2(-(start.y - c.y) / ery, (start.x - c.x) / erx);
    double a1 = std::atan2(-(end.y - c.y) / ery, (end.x - c.x) / erx);
    double sweep;
    if (m_attr.arcDirection == AD_CLOCKWISE) {
        sweep = a1 - a0;
        // The sweep is brought into the direction asked for. Equal angles give a full turn and not
        // an empty arc, because zero is adjusted as well.
        if (sweep >= 0) sweep -= 2 * kPi;
    } else {
        sweep = a1 - a0;
        if (sweep <= 0) sweep += 2 * kPi;
    }
    std::vector<DPoint> pts = ArcPoints(c, rx, ry, a0, sweep, std::max(ScaleX(), ScaleY()));
    for (DPoint& p : pts) p = ToDevice(p.x, p.y);
    if (drawKind == DrawKind::Arc) {
        // An arc stays open, is not filled, and includes its last pixel.
        StrokeDevicePath({pts}, {false}, false);
        return true;
    }
    // Adding the centre makes the closing edges the two radials of a pie; without it the contour
    // closes with a straight chord.
    if (drawKind == DrawKind::Pie) pts.push_back(ToDevice(c.x, c.y));
    DrawClosedShape(*this, {pts}, ALTERNATE);
    return true;
}

// ---- Rectangle fills ------------------------------------------------------------------------

namespace {

bool DeviceRectOf(const DcDevice& dc, const RECT& r, RECT& out) {
    // On false, out is left unset: a rectangle may not stay upright and whole-pixel in such a
    // mapping, and callers go on to a polygon or give up.
    if (!dc.SimpleMapping()) return false;
    POINT a = dc.ToDevicePoint(r.left, r.top), b = dc.ToDevicePoint(r.right, r.bottom);
    out = RECT{a.x, a.y, b.x, b.y};
    return true;
}

}  // namespace

bool DcDevice::FillRect(const RECT& r, const gdi::BrushObject* brush) {
    if (!brush) return false;
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::FillRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        Emit(call, brush);
    }
    RECT d;
    if (DeviceRectOf(*this, r, d)) {
        FillDeviceRect(d, *brush, R2_COPYPEN);
        return true;
    }
    // As a polygon, an inverted rectangle would be filled like any other, so it is rejected here.
    if (r.left >= r.right || r.top >= r.bottom) return true;
    std::vector<PolyPoint> poly;
    for (DPoint p : {ToDevice(r.left, r.top), ToDevice(r.right, r.top), ToDevice(r.right, r.bottom),
                     ToDevice(r.left, r.bottom)})
        poly.push_back({p.x, p.y});
    RECT rows = ClipRows();
    FillDeviceRegion(Region::FromPolygons({poly}, ALTERNATE, &rows), *brush, R2_COPYPEN);
    return true;
}

void DcDevice::FillSolidRect(const RECT& given, COLORREF color) {
    // An inverted rectangle is filled as its normalised self (MFC's Draw3dRect relies on it).
    RECT r = Normalized(given);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::FillRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        call.color = color;
        // Made just for the record, so that the call shows the colour drawn and not the brush
        // selected in the context.
        gdi::BrushObject solid;
        solid.color = color;
        Emit(call, &solid);
    }
    uint32_t px = PixelFromColor(color);
    RECT d;
    if (DeviceRectOf(*this, r, d)) {
        FillDeviceRect(d, px, R2_COPYPEN);
        return;
    }
    gdi::BrushObject solid;
    solid.color = color;
    std::vector<PolyPoint> poly;
    for (DPoint p : {ToDevice(r.left, r.top), ToDevice(r.right, r.top), ToDevice(r.right, r.bottom),
                     ToDevice(r.left, r.bottom)})
        poly.push_back({p.x, p.y});
    RECT rows = ClipRows();
    FillDeviceRegion(Region::FromPolygons({poly}, ALTERNATE, &rows), solid, R2_COPYPEN);
}

bool DcDevice::FrameRect(const RECT& r, const gdi::BrushObject* brush) {
    if (!brush) return false;
    // An empty frame returns before the recorder is reached, so it leaves no record.
    if (r.left >= r.right || r.top >= r.bottom) return true;
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::FrameRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        Emit(call, brush);
    }
    RECT d;
    if (DeviceRectOf(*this, r, d)) {
        // The four sides straight on the device: top and bottom rows, then the columns between.
        FillDeviceRect(RECT{d.left, d.top, d.right, d.top + 1}, *brush, R2_COPYPEN);
        // At a height of one the bottom row is the top row, which is already filled. The columns
        // below leave out both rows, so the corners are filled once.
        if (d.bottom - d.top > 1)
            FillDeviceRect(RECT{d.left, d.bottom - 1, d.right, d.bottom}, *brush, R2_COPYPEN);
        if (d.bottom - d.top > 2) {
            FillDeviceRect(RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, *brush, R2_COPYPEN);
            if (d.right - d.left > 1)
                FillDeviceRect(RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, *brush, R2_COPYPEN);
        }
        return true;
    }
    auto saved = m_recorder;
    // FillRect would otherwise record each side as a call of its own. The pointer has to be put
    // back on the way out, so no return may be added in between.
    m_recorder = nullptr;  // the four sides are one recorded call
    // The sides are one logical unit thick in this branch, so they grow with the mapping's scale.
    FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
    if (r.bottom - r.top > 1) FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
    if (r.bottom - r.top > 2) {
        FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
        if (r.right - r.left > 1) FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
    }
    m_recorder = saved;
    return true;
}

bool DcDevice::InvertRect(const RECT& r) {
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::InvertRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        Emit(call);
    }
    RECT d;
    if (DeviceRectOf(*this, r, d)) {
        // R2_NOT takes its result from the destination alone, so the colour passed has no effect.
        // Inverting the same rectangle twice restores it.
        FillDeviceRect(d, 0, R2_NOT);
        return true;
    }
    gdi::BrushObject any;
    std::vector<PolyPoint> poly;
    for (DPoint p : {ToDevice(r.left, r.top), ToDevice(r.right, r.top), ToDevice(r.right, r.bottom),
                     ToDevice(r.left, r.bottom)})
        poly.push_back({p.x, p.y});
    RECT rows = ClipRows();
    FillDeviceRegion(Region::FromPolygons({poly}, ALTERNATE, &rows), any, R2_NOT);
    return true;
}

bool DcDevice::PatBlt(int x, int y, int w, int h, DWORD rop) {
    RECT r{x, y, x + w, y + h};
    // Negative sizes extend to the left or upwards: x = 10 with w = -4 covers 6 to 10.
    r = Normalized(r);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::FillRect;
        POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        call.rop3 = rop;
        Emit(call);
    }
    POINT a = ToDevicePoint(r.left, r.top), b = ToDevicePoint(r.right, r.bottom);
    // Ordered again after conversion, because the mapping can flip an axis.
    RECT d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // The operation's index sits in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
    auto code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // There is no source bitmap in this call, so operations that need one are refused.
    if (Rop3UsesSource(code)) return false;
    const gdi::BrushObject& brush = *m_attr.brush;
    int top = std::max(d.top, m_clipRect.top), bottom = std::min(d.bottom, m_clipRect.bottom);
    switch (code) {
        case 0xF0:  // PATCOPY
            FillDeviceRect(d, brush, R2_COPYPEN);
            return true;
        case 0x5A:  // PATINVERT
            FillDeviceRect(d, brush, R2_XORPEN);
            return true;
        case 0x55:
            FillDeviceRect(d, 0, R2_NOT);
            return true;
        case 0x00:
            FillDeviceRect(d, kOpaque, R2_COPYPEN);
            return true;
        case 0xFF:
            FillDeviceRect(d, kOpaque | kColourBits, R2_COPYPEN);
            return true;
        case 0xAA:
            return true;  // destination unchanged
        default:
            break;
    }
    // The operations without a case of their own combine pattern and destination pixel by pixel. A
    // null brush supplies a pattern with all colour bits clear.
    uint32_t pat = brush.IsNull() ? kOpaque : BrushPixel(brush);
    for (int yy = top; yy < bottom; ++yy)
        m_clip.ClipSpan(yy, d.left, d.right, [&](int x0, int x1) {
            for (int xx = x0; xx < x1; ++xx) {
                uint32_t* px = PixelAt(xx, yy);
                *px = ApplyRop3(code, pat, 0, *px);
            }
        });
    return true;
}

COLORREF DcDevice::SetPixel(int x, int y, COLORREF color) {
    POINT p = ToDevicePoint(x, y);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Pixel;
        call.points = {p};
        call.color = color;
        Emit(call);
    }
    // A clipped pixel is still recorded, but the caller gets CLR_INVALID and nothing is written.
    // The raster operation plays no part here; the colour is stored as it is.
    if (!m_clip.Contains(p.x, p.y)) return CLR_INVALID;
    uint32_t* px = PixelAt(p.x, p.y);
    if (!px) return CLR_INVALID;
    *px = PixelFromColor(color);
    return color & 0xFFFFFF;
}

COLORREF DcDevice::GetPixel(int x, int y) const {
    POINT p = ToDevicePoint(x, y);
    // Reading is subject to the clip as well, so a pixel outside it gives CLR_INVALID even where
    // the surface has one.
    if (!m_clip.Contains(p.x, p.y)) return CLR_INVALID;
    uint32_t* px = PixelAt(p.x, p.y);
    if (!px) return CLR_INVALID;
    BeginDirect();
    return ColorFromPixel(*px);
}

void DcDevice::DrawFocusRect(const RECT& r) {
    // A dotted frame drawn by inverting every other pixel, so a second call removes it.
    RECT d;
    if (!DeviceRectOf(*this, r, d) || d.right - d.left < 1 || d.bottom - d.top < 1) return;
    auto invert = [&](int x, int y) {
        if (!m_clip.Contains(x, y)) return;
        uint32_t* px = PixelAt(x, y);
        // Just the colour bits are flipped and the pixel is kept opaque, so a second pass restores
        // the colour.
        if (px) *px = kOpaque | (~*px & kColourBits);
    };
    for (int x = d.left; x < d.right; ++x) {
        // A pixel is inverted when its distances from the left and top edges add up to an even
        // number, on all four sides, so the dots run evenly round the corners. A 4 by 3 frame gets
        // x = 0 and 2 in the top and bottom rows and just the right pixel in the middle row.
        if (((x - d.left) & 1) == 0) invert(x, d.top);
        // A frame one row high skips this, since inverting the same row twice would leave nothing
        // visible.
        if (d.bottom - 1 > d.top && ((x - d.left + d.bottom - 1 - d.top) & 1) == 0) invert(x, d.bottom - 1);
    }
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        if (((y - d.top) & 1) == 0) invert(d.left, y);
        if (d.right - 1 > d.left && ((y - d.top + d.right - 1 - d.left) & 1) == 0) invert(d.right - 1, y);
    }
}

// ---- Regions --------------------------------------------------------------------------------

namespace {

// A logical region in device coordinates.
Region ToDeviceRegion(const DcDevice& dc, const Region& logical) {
    // A simple mapping just moves the region, by the device position of the logical origin.
    if (dc.SimpleMapping()) {
        Region d = logical;
        POINT o = dc.ToDevicePoint(0, 0);
        d.Offset(o.x, o.y);
        return d;
    }
    std::vector<std::vector<PolyPoint>> polys;
    // Each rectangle becomes a quadrilateral of its own. Their corners are taken in the same
    // order, so the mapping gives them all the same direction and WINDING joins them without
    // holes.
    for (const RECT& r : logical.Rects()) {
        std::vector<PolyPoint> p;
        for (DPoint d : {dc.ToDevice(r.left, r.top), dc.ToDevice(r.right, r.top),
                         dc.ToDevice(r.right, r.bottom), dc.ToDevice(r.left, r.bottom)})
            p.push_back({d.x - 0.5, d.y - 0.5});
        polys.push_back(std::move(p));
    }
    // No row limit is passed, because callers record the bounds of the whole region and not just
    // of its visible part.
    return Region::FromPolygons(polys, WINDING);
}

}  // namespace

bool DcDevice::FillRegion(const Region& logicalRgn, const gdi::BrushObject* brush) {
    if (!brush) return false;
    Region d = ToDeviceRegion(*this, logicalRgn);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Region;
        call.rect = d.Bounds();
        Emit(call);
    }
    // The selected brush is recognised by its address and follows the context's raster operation;
    // any other brush is copied plainly.
    FillDeviceRegion(d, *brush, brush == m_attr.brush.get() ? m_attr.rop2 : R2_COPYPEN);
    return true;
}

bool DcDevice::FrameRegion(const Region& logicalRgn, const gdi::BrushObject* brush, int width, int height) {
    if (!brush || width < 0 || height < 0) return false;
    Region d = ToDeviceRegion(*this, logicalRgn);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Region;
        call.rect = d.Bounds();
        Emit(call);
    }
    // The frame is the region minus the region eroded by width and height.
    Region eroded = d;
    // Each shift starts from the full region and not from the eroded one, so the order does not
    // matter. A {0,0,10,10} region with width 2 and height 1 erodes to {2,1,8,9}; a width of 0
    // gives no frame on the left and right.
    for (auto [dx, dy] :
         {std::pair{-width, 0}, std::pair{width, 0}, std::pair{0, -height}, std::pair{0, height}}) {
        Region shifted = d;
        shifted.Offset(dx, dy);
        eroded = Region::Combine(eroded, shifted, RGN_AND);
    }
    FillDeviceRegion(Region::Combine(d, eroded, RGN_DIFF), *brush, R2_COPYPEN);
    return true;
}

bool DcDevice::InvertRegion(const Region& logicalRgn) {
    Region d = ToDeviceRegion(*this, logicalRgn);
    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Region;
        call.rect = d.Bounds();
        Emit(call);
    }
    // R2_NOT ignores the brush's colour, so a default one will do.
    gdi::BrushObject any;
    FillDeviceRegion(d, any, R2_NOT);
    return true;
}

}  // namespace platform

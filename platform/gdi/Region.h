#pragma once
// Region: a set of pixels held as y-x banded rectangles, the form GDI regions take.
//
// Rectangles are grouped in bands of equal top and bottom; bands are sorted top to bottom and do
// not overlap; inside a band the rectangles are sorted left to right, never overlap and never
// touch (touching ones are merged). Vertically adjacent bands with the same spans are merged too,
// so two regions with the same pixels have the same rectangles and compare equal.
// Coordinates follow the GDI rule: right and bottom are outside.

#include "platform/core/WinDef.h"

#include <vector>

namespace platform {

// One horizontal run of pixels [x0, x1) on row y.
struct Span {
    int y;
    int x0;
    int x1;
};

// A closed polygon in sample space: pixel (x, y) is inside when the point (x, y) is inside,
// with the top-left rule on edges (left and top edges included, right and bottom excluded).
struct PolyPoint {
    double x;
    double y;
};

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { SetRect(r); }

    static Region FromSpans(std::vector<Span> spans);
    // Fills polygons (several closed contours) with ALTERNATE (even-odd) or WINDING (non-zero).
    // `rows`, when given, limits the work to the rows top..bottom-1 (drawing passes its clip).
    static Region FromPolygons(const std::vector<std::vector<PolyPoint>>& contours, int fillMode,
                               const RECT* rows = nullptr);
    // The ellipse inscribed in r, sampled at pixel centres as CreateEllipticRgn does.
    static Region Ellipse(const RECT& r, const RECT* rows = nullptr);
    static Region RoundRect(const RECT& r, int ellipseWidth, int ellipseHeight, const RECT* rows = nullptr);

    void SetRect(const RECT& r);
    void SetEmpty() { m_rects.clear(); }

    bool IsEmpty() const { return m_rects.empty(); }
    bool IsRect() const { return m_rects.size() == 1; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return m_rects; }

    bool Contains(int x, int y) const;
    // True when any pixel of r is in the region.
    bool Intersects(const RECT& r) const;

    void Offset(int dx, int dy);

    // Boolean combination; op is RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY.
    static Region Combine(const Region& a, const Region& b, int op);
    void IntersectRect(const RECT& r);
    void Subtract(const RECT& r);

    // Calls fn(x0, x1) for the parts of row y's run [x0, x1) that lie in the region.
    template <typename Fn>
    void ClipSpan(int y, int x0, int x1, Fn&& fn) const {
        for (size_t i = FirstBandAt(y); i < m_rects.size(); ++i) {
            const RECT& r = m_rects[i];
            if (r.top > y) break;
            if (r.right <= x0) continue;
            if (r.left >= x1) break;
            fn(r.left > x0 ? r.left : x0, r.right < x1 ? r.right : x1);
        }
    }

    bool operator==(const Region& o) const;
    bool operator!=(const Region& o) const { return !(*this == o); }

private:
    // Index of the first rectangle of the band containing row y (or of the first band below).
    size_t FirstBandAt(int y) const;

    std::vector<RECT> m_rects;
};

}  // namespace platform

#include "platform/gdi/Region.h"

#include "platform/gdi/GdiDefs.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Interval {
    int x0;
    int x1;
    bool operator==(const Interval& o) const { return x0 == o.x0 && x1 == o.x1; }
};

// Appends bands top to bottom, merging a band into the one above when it continues it with the
// same intervals, so the result is in canonical form.
class BandBuilder {
public:
    explicit BandBuilder(std::vector<RECT>& out) : m_out(out) {}

    void Add(int top, int bottom, const std::vector<Interval>& ivs) {
        if (ivs.empty() || top >= bottom) return;
        size_t count = m_out.size() - m_prevStart;
        if (m_havePrev && m_out.back().bottom == top && count == ivs.size()) {
            bool same = true;
            for (size_t i = 0; i < count; ++i) {
                const RECT& r = m_out[m_prevStart + i];
                if (r.left != ivs[i].x0 || r.right != ivs[i].x1) {
                    same = false;
                    break;
                }
            }
            if (same) {
                for (size_t i = m_prevStart; i < m_out.size(); ++i) m_out[i].bottom = bottom;
                return;
            }
        }
        m_prevStart = m_out.size();
        m_havePrev = true;
        for (const Interval& iv : ivs) m_out.push_back(RECT{iv.x0, top, iv.x1, bottom});
    }

private:
    std::vector<RECT>& m_out;
    size_t m_prevStart = 0;
    bool m_havePrev = false;
};

// Sorts and merges overlapping or touching intervals.
void Normalize(std::vector<Interval>& ivs) {
    std::sort(ivs.begin(), ivs.end(), [](const Interval& a, const Interval& b) { return a.x0 < b.x0; });
    size_t w = 0;
    for (const Interval& iv : ivs) {
        if (iv.x0 >= iv.x1) continue;
        if (w > 0 && iv.x0 <= ivs[w - 1].x1) {
            ivs[w - 1].x1 = std::max(ivs[w - 1].x1, iv.x1);
        } else {
            ivs[w++] = iv;
        }
    }
    ivs.resize(w);
}

bool Keep(int op, bool inA, bool inB) {
    switch (op) {
        case RGN_AND:
            return inA && inB;
        case RGN_OR:
            return inA || inB;
        case RGN_XOR:
            return inA != inB;
        case RGN_DIFF:
            return inA && !inB;
        default:
            return inA;
    }
}

// Combines two sorted, disjoint interval lists.
void MergeIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b, int op,
                    std::vector<Interval>& out, std::vector<int>& xs) {
    out.clear();
    xs.clear();
    for (const Interval& iv : a) {
        xs.push_back(iv.x0);
        xs.push_back(iv.x1);
    }
    for (const Interval& iv : b) {
        xs.push_back(iv.x0);
        xs.push_back(iv.x1);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        int x0 = xs[k], x1 = xs[k + 1];
        while (ia < a.size() && a[ia].x1 <= x0) ++ia;
        while (ib < b.size() && b[ib].x1 <= x0) ++ib;
        bool inA = ia < a.size() && a[ia].x0 <= x0;
        bool inB = ib < b.size() && b[ib].x0 <= x0;
        if (!Keep(op, inA, inB)) continue;
        if (!out.empty() && out.back().x1 == x0) {
            out.back().x1 = x1;
        } else {
            out.push_back({x0, x1});
        }
    }
}

// The intervals of the band of `rects` that covers row y; `cursor` walks forward through bands.
void BandIntervals(const std::vector<RECT>& rects, size_t& cursor, int y, std::vector<Interval>& out) {
    out.clear();
    while (cursor < rects.size() && rects[cursor].bottom <= y) ++cursor;
    if (cursor >= rects.size() || rects[cursor].top > y) return;
    int top = rects[cursor].top;
    for (size_t j = cursor; j < rects.size() && rects[j].top == top; ++j)
        out.push_back({rects[j].left, rects[j].right});
}

}  // namespace

void Region::SetRect(const RECT& r) {
    m_rects.clear();
    if (r.left < r.right && r.top < r.bottom) m_rects.push_back(r);
}

int Region::Complexity() const {
    if (m_rects.empty()) return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
    if (m_rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = m_rects.front();
    b.bottom = m_rects.back().bottom;
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

size_t Region::FirstBandAt(int y) const {
    // Rectangles are sorted by band; the first one whose bottom lies below y starts the band.
    auto it =
        std::partition_point(m_rects.begin(), m_rects.end(), [y](const RECT& r) { return r.bottom <= y; });
    return static_cast<size_t>(it - m_rects.begin());
}

bool Region::Contains(int x, int y) const {
    for (size_t i = FirstBandAt(y); i < m_rects.size(); ++i) {
        const RECT& r = m_rects[i];
        if (r.top > y || r.left > x) return false;
        if (x < r.right) return true;
    }
    return false;
}

bool Region::Intersects(const RECT& q) const {
    if (q.left >= q.right || q.top >= q.bottom) return false;
    for (size_t i = FirstBandAt(q.top); i < m_rects.size(); ++i) {
        const RECT& r = m_rects[i];
        if (r.top >= q.bottom) break;
        if (r.left < q.right && r.right > q.left) return true;
    }
    return false;
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::Combine(const Region& a, const Region& b, int op) {
    if (op == RGN_COPY) return a;
    // Fast paths for the common clipping cases.
    if (op == RGN_AND && (a.IsEmpty() || b.IsEmpty())) return Region();
    if ((op == RGN_OR || op == RGN_XOR) && b.IsEmpty()) return a;
    if ((op == RGN_OR || op == RGN_XOR) && a.IsEmpty()) return b;
    if (op == RGN_DIFF && (a.IsEmpty() || b.IsEmpty())) return a;
    if (op == RGN_AND && a.IsRect() && b.IsRect()) {
        const RECT &p = a.m_rects[0], &q = b.m_rects[0];
        return Region(RECT{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right),
                           std::min(p.bottom, q.bottom)});
    }

    std::vector<int> ys;
    ys.reserve((a.m_rects.size() + b.m_rects.size()) * 2);
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    BandBuilder builder(result.m_rects);
    std::vector<Interval> ia, ib, merged;
    std::vector<int> xs;
    size_t ca = 0, cb = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        BandIntervals(a.m_rects, ca, ys[k], ia);
        BandIntervals(b.m_rects, cb, ys[k], ib);
        MergeIntervals(ia, ib, op, merged, xs);
        builder.Add(ys[k], ys[k + 1], merged);
    }
    return result;
}

void Region::IntersectRect(const RECT& r) {
    *this = Combine(*this, Region(r), RGN_AND);
}

void Region::Subtract(const RECT& r) {
    *this = Combine(*this, Region(r), RGN_DIFF);
}

Region Region::FromSpans(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Region result;
    BandBuilder builder(result.m_rects);
    std::vector<Interval> row;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        row.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) row.push_back({spans[i].x0, spans[i].x1});
        Normalize(row);
        builder.Add(y, y + 1, row);
    }
    return result;
}

Region Region::FromPolygons(const std::vector<std::vector<PolyPoint>>& contours, int fillMode,
                            const RECT* rows) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = 0, ymax = 0;
    bool any = false;
    for (const auto& c : contours) {
        size_t n = c.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            PolyPoint p = c[i], q = c[(i + 1) % n];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y))
                return Region();
            if (p.y == q.y) continue;
            int dir = 1;
            if (p.y > q.y) {
                std::swap(p, q);
                dir = -1;
            }
            edges.push_back({p.x, p.y, q.x, q.y, dir});
            ymin = any ? std::min(ymin, p.y) : p.y;
            ymax = any ? std::max(ymax, q.y) : q.y;
            any = true;
        }
    }
    if (!any) return Region();
    // Bound the work on absurd coordinates: nothing drawable lies beyond 2^24 pixels.
    constexpr double kLimit = 16777216.0;
    int yStart = static_cast<int>(std::ceil(std::max(ymin, -kLimit)));
    int yEnd = static_cast<int>(std::ceil(std::min(ymax, kLimit)));
    if (rows) {
        yStart = std::max(yStart, static_cast<int>(rows->top));
        yEnd = std::min(yEnd, static_cast<int>(rows->bottom));
    }

    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> crossings;
    std::vector<Interval> row;
    std::vector<const Edge*> active;
    Region result;
    BandBuilder builder(result.m_rects);
    size_t next = 0;
    int y = yStart;
    while (y < yEnd) {
        double fy = y;
        while (next < edges.size() && edges[next].y0 <= fy) active.push_back(&edges[next++]);
        crossings.clear();
        // While every active edge is vertical and none starts or ends, the rows below cross the
        // edges at the same places: they repeat this row's runs, so they make one band with it.
        bool vertical = true;
        double until = next < edges.size() ? std::ceil(edges[next].y0) : static_cast<double>(yEnd);
        size_t w = 0;
        for (const Edge* e : active) {
            if (e->y1 <= fy) continue;  // edge ended above this row
            active[w++] = e;
            double t = (fy - e->y0) / (e->y1 - e->y0);
            crossings.push_back({e->x0 + t * (e->x1 - e->x0), e->dir});
            vertical = vertical && e->x0 == e->x1;
            until = std::min(until, std::ceil(e->y1));
        }
        active.resize(w);
        std::sort(crossings.begin(), crossings.end(),
                  [](const Cross& a, const Cross& b) { return a.x < b.x; });
        row.clear();
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += (fillMode == WINDING) ? crossings[k].dir : 1;
            bool inside = (fillMode == WINDING) ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            double xa = std::max(crossings[k].x, -kLimit), xb = std::min(crossings[k + 1].x, kLimit);
            int x0 = static_cast<int>(std::ceil(xa));
            int x1 = static_cast<int>(std::ceil(xb));
            if (x0 < x1) row.push_back({x0, x1});
        }
        Normalize(row);
        const int stop =
            vertical ? static_cast<int>(std::clamp(until, fy + 1, static_cast<double>(yEnd))) : y + 1;
        builder.Add(y, stop, row);
        y = stop;
    }
    return result;
}

Region Region::Ellipse(const RECT& r, const RECT* rows) {
    int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    if (rr - l < 1 || b - t < 1) return Region();
    double cx = (l + rr) / 2.0, cy = (t + b) / 2.0;
    double rx = (rr - l) / 2.0, ry = (b - t) / 2.0;
    std::vector<Span> spans;
    int y0 = rows ? std::max(t, static_cast<int>(rows->top)) : t;
    int y1 = rows ? std::min(b, static_cast<int>(rows->bottom)) : b;
    for (int y = y0; y < y1; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        double k = 1.0 - dy * dy;
        if (k < 0) continue;
        double hw = rx * std::sqrt(k);
        int x0 = static_cast<int>(std::ceil(cx - hw - 0.5 - 1e-9));
        int x1 = static_cast<int>(std::floor(cx + hw - 0.5 + 1e-9)) + 1;
        x0 = std::max(x0, l);
        x1 = std::min(x1, rr);
        if (x0 < x1) spans.push_back({y, x0, x1});
    }
    return FromSpans(std::move(spans));
}

Region Region::RoundRect(const RECT& r, int ellipseWidth, int ellipseHeight, const RECT* rows) {
    int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    if (rr - l < 1 || b - t < 1) return Region();
    double rx = std::min(std::abs(ellipseWidth), rr - l) / 2.0;
    double ry = std::min(std::abs(ellipseHeight), b - t) / 2.0;
    if (rx < 0.5 || ry < 0.5) return Region(RECT{l, t, rr, b});
    std::vector<Span> spans;
    int y0 = rows ? std::max(t, static_cast<int>(rows->top)) : t;
    int y1 = rows ? std::min(b, static_cast<int>(rows->bottom)) : b;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        double dy = 0;
        if (yc < t + ry)
            dy = (t + ry - yc) / ry;
        else if (yc > b - ry)
            dy = (yc - (b - ry)) / ry;
        double inset = 0;
        if (dy > 0) {
            double k = 1.0 - dy * dy;
            if (k < 0) continue;
            inset = rx - rx * std::sqrt(k);
        }
        int x0 = static_cast<int>(std::ceil(l + inset - 0.5 - 1e-9));
        int x1 = static_cast<int>(std::floor(rr - inset - 0.5 + 1e-9)) + 1;
        x0 = std::max(x0, l);
        x1 = std::min(x1, rr);
        if (x0 < x1) spans.push_back({y, x0, x1});
    }
    return FromSpans(std::move(spans));
}

bool Region::operator==(const Region& o) const {
    if (m_rects.size() != o.m_rects.size()) return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT &a = m_rects[i], &b = o.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

}  // namespace platform

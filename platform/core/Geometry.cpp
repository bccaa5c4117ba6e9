#include "platform/core/Geometry.h"

// Windows only subtracts when the result is still a rectangle: the subtrahend must cover
// the source completely in one direction.
BOOL CRect::SubtractRect(LPCRECT src, LPCRECT sub) {
    CRect s(src);
    if (s.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    CRect cut;
    if (!cut.IntersectRect(src, sub)) {
        *this = s;
        return TRUE;
    }
    if (cut.left == s.left && cut.right == s.right) {
        if (cut.top == s.top)
            s.top = cut.bottom;
        else if (cut.bottom == s.bottom)
            s.bottom = cut.top;
    } else if (cut.top == s.top && cut.bottom == s.bottom) {
        if (cut.left == s.left)
            s.left = cut.right;
        else if (cut.right == s.right)
            s.right = cut.left;
    }
    if (s.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = s;
    return TRUE;
}

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) {
    return SetRect(r, 0, 0, 0, 0);
}
BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
BOOL IsRectEmpty(const RECT* r) {
    return !r || CRect(*r).IsRectEmpty();
}
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && CRect(*a) == *b;
}
BOOL PtInRect(const RECT* r, POINT pt) {
    return r && CRect(*r).PtInRect(pt);
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    static_cast<CRect*>(r)->OffsetRect(dx, dy);
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    static_cast<CRect*>(r)->InflateRect(dx, dy);
    return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    return static_cast<CRect*>(dst)->IntersectRect(a, b);
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    return static_cast<CRect*>(dst)->UnionRect(a, b);
}
BOOL SubtractRect(LPRECT dst, const RECT* src, const RECT* sub) {
    if (!dst || !src || !sub) return FALSE;
    return static_cast<CRect*>(dst)->SubtractRect(src, sub);
}

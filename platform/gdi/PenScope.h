#pragma once
// Drawing with a pen for a scope: PenScope selects a pen it owns into a device context and puts
// the previous one back when it goes; OutlineRect draws a rectangle's closed outline with the
// selected pen.

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace platform {

class PenScope {
public:
    PenScope(CDC* dc, int style, int width, COLORREF colour)
        : m_dc(dc), m_pen(style, width, colour), m_old(dc->SelectObject(&m_pen)) {}
    ~PenScope() { m_dc->SelectObject(m_old); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
};

// The outline of r through its four corners: the right and bottom lines one pixel inside r, as
// FrameRect places them, every corner pixel drawn.
inline void OutlineRect(CDC* dc, const CRect& r) {
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
}

}  // namespace platform

#include "src/valueplots/base/LayoutRects.h"

#include "platform/afx/Wnd.h"

void CmyWndRect::UpdateRect() {
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->GetClientRect(&m_rect);
}

namespace {

CRect Fill(LPRECT rc, int left, int top, int right, int bottom) {
    *rc = RECT{left, top, right, bottom};
    return CRect(*rc);
}

}  // namespace

CRect CGrowup_rect::GetTopBand(LPRECT rc) {
    return Fill(rc, m_rect.left, m_rect.top, m_rect.right, m_rect.top + 32);
}

CRect CGrowup_rect::GetBottomBand(LPRECT rc) {
    return Fill(rc, m_rect.left, m_rect.bottom - 40, m_rect.right, m_rect.bottom);
}

CRect CGrowup_rect::GetLeftColumn(LPRECT rc) {
    RECT t, b;
    GetTopBand(&t);
    GetBottomBand(&b);
    return Fill(rc, t.left, t.bottom + 20, t.left + 25, b.top);
}

CRect CGrowup_rect::GetSideColumn(LPRECT rc) {
    RECT c;
    GetLeftColumn(&c);
    return Fill(rc, c.right, c.top, c.right + 40, c.bottom);
}

CRect CGrowup_rect::GetLowerBand(LPRECT rc) {
    RECT b;
    GetBottomBand(&b);
    return Fill(rc, b.left, b.top - 20, b.right - 5, b.top);
}

CRect CGrowup_rect::GetUpperBand(LPRECT rc) {
    RECT w;
    GetLowerBand(&w);
    return Fill(rc, w.left, w.top - 20, w.right, w.top);
}

CRect CGrowup_rect::GetPlotRect(LPRECT rc) {
    RECT s, u;
    GetSideColumn(&s);
    GetUpperBand(&u);
    return Fill(rc, s.right, s.top + 3, u.right - 15, u.top);
}

CRect CGrowup_rect::GetMiddleRect(LPRECT rc) {
    RECT t, b;
    GetTopBand(&t);
    GetBottomBand(&b);
    return Fill(rc, t.left, t.bottom, t.right, b.top);
}

CRect CGrowup_rect::GetInnerRect(LPRECT rc) {
    RECT m;
    GetMiddleRect(&m);
    return Fill(rc, m.left + 5, m.top + 5, m.right - 5, m.bottom);
}

#include "platform/gdi/MemDC.h"

#include "platform/gdi/GdiClasses.h"

CMemDC::CMemDC(CDC* target, const CRect& rect) {
    Begin(target, rect);
    if (!target) return;  // nothing to draw for; the destructor copies nothing either
    auto* bitmap = new CBitmap;
    // A bitmap of no area stays without a handle: drawing goes nowhere and nothing is copied.
    if (!m_rect.IsRectEmpty()) bitmap->CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    Select(bitmap);
}

CMemDC::CMemDC(CDC* target, const CRect& rect, CBitmap& kept) {
    Begin(target, rect);
    m_ownsBitmap = false;
    if (!target) return;
    if (m_rect.IsRectEmpty()) return;  // no area: drawing goes nowhere and nothing is copied
    BITMAP held{};
    if (!kept.GetSafeHandle() || !kept.GetBitmap(&held) || held.bmWidth != m_rect.Width() ||
        held.bmHeight != m_rect.Height()) {
        kept.DeleteObject();
        kept.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    }
    Select(&kept);
}

void CMemDC::Begin(CDC* target, const CRect& rect) {
    m_rect.SetRectEmpty();
    m_bMemDC = TRUE;
    m_pDC = target;
    if (!target) return;
    CreateCompatibleDC(target);
    m_rect = rect;
}

void CMemDC::Select(CBitmap* bitmap) {
    m_bitmap = bitmap;
    if (m_bitmap->GetSafeHandle()) m_oldBitmap = SelectObject(m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
    // Made compatible with the target, the context records for a recorded window what it draws,
    // at the place the copy at the end puts it (see DcDevice::FollowCopiesOf).
}

CMemDC::~CMemDC() {
    if (m_bMemDC && m_pDC && m_bitmap && m_bitmap->GetSafeHandle() && !m_rect.IsRectEmpty()) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
    }
    if (m_oldBitmap) SelectObject(m_oldBitmap);
    if (m_ownsBitmap) delete m_bitmap;  // deletes the bitmap handle with it
    // The memory context itself goes with the CDC part.
}

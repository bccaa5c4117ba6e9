#include "platform/gdi/MemDC.h"

#include "platform/gdi/DcDevice.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

namespace {

// The calling thread's last off-screen bitmap, kept for the next context of the same size: a
// page painted again and again then neither allocates a page's worth of pixels (fresh memory
// the system must hand over page by page) nor makes and registers a bitmap each time. It is
// cleared to black before it is used again, so a context starts as a fresh bitmap does.
struct KeptBitmap {
    CBitmap* bitmap = nullptr;
    bool busy = false;  // a context inside a context makes a bitmap of its own
    ~KeptBitmap() { delete bitmap; }
};

thread_local KeptBitmap t_kept;

// Whether a compatible bitmap of the target is a colour one (a memory context holding a
// monochrome bitmap makes monochrome ones).
bool MakesColour(CDC* target) {
    platform::DcDevice* d = platform::DcDevice::FromHandle(target->GetSafeHdc());
    return !(d && d->GetType() == platform::DcDevice::Type::Memory && d->Attr().bitmap &&
             d->Attr().bitmap->monochrome);
}

// The kept bitmap (black again when `clear`) when it is free and of the size; else null.
CBitmap* TakeKept(CDC* target, int width, int height, bool clear) {
    KeptBitmap& k = t_kept;
    if (k.busy || !k.bitmap || !MakesColour(target)) return nullptr;
    auto object = platform::gdi::LookupAs<platform::gdi::BitmapObject>(k.bitmap->GetSafeHandle(),
                                                                       platform::gdi::Kind::Bitmap);
    if (!object || object->monochrome || object->width != width || object->height != height ||
        object->selectedIn.load() != 0)
        return nullptr;
    k.busy = true;
    if (!clear) return k.bitmap;
    cairo_surface_flush(object->surface);
    uint32_t* pixels = object->Pixels();
    const int stride = object->StridePixels();
    for (int y = 0; y < height; ++y)
        platform::FillPixels(pixels + static_cast<ptrdiff_t>(y) * stride, width, platform::kOpaque);
    cairo_surface_mark_dirty(object->surface);
    return k.bitmap;
}

}  // namespace

CMemDC::CMemDC(CDC* target, const CRect& rect) {
    Begin(target, rect);
    Make(target, true);
}

CMemDC::CMemDC(CDC* target, const CRect& rect, FilledFirst) {
    Begin(target, rect);
    Make(target, false);
}

void CMemDC::Make(CDC* target, bool clear) {
    if (!target) return;  // nothing to draw for; the destructor copies nothing either
    if (!m_rect.IsRectEmpty()) {
        if (CBitmap* kept = TakeKept(target, m_rect.Width(), m_rect.Height(), clear)) {
            m_ownsBitmap = false;
            m_fromKept = true;
            Select(kept);
            return;
        }
    }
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
    if (m_fromKept) {
        t_kept.busy = false;
    } else if (m_ownsBitmap && m_bitmap && m_bitmap->GetSafeHandle() && !t_kept.busy &&
               !m_rect.IsRectEmpty() && m_bitmap != t_kept.bitmap) {
        // Kept for the thread's next context in place of the one kept before.
        delete t_kept.bitmap;
        t_kept.bitmap = m_bitmap;
    } else if (m_ownsBitmap) {
        delete m_bitmap;  // deletes the bitmap handle with it
    }
    // The memory context itself goes with the CDC part.
}

/*
 * Lets callers paint into a memory bitmap and then shows the result on a target context in one
 * blit, optionally after a transition. CreateDCEx pairs the memory context with a bitmap, and
 * DeleteDCEx copies the rectangle out and parks the bitmap in a per-thread spare that the next
 * surface of equal size picks up. Animation reads the finished surface and draws its frames
 * straight to the target, so it has to run after the painting and before DeleteDCEx. The target is
 * held as a bare pointer and must outlive the surface.
 */
#include "src/basekit/GtkMemDC.h"

#include "platform/core/Sync.h"
#include "platform/gdi/Gdi.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// ---- CgtkBuffBmp --------------------------------------------------------------------------------

CgtkBuffBmp::~CgtkBuffBmp() {
    DeleteObject();
}

int CgtkBuffBmp::CreateCompatibleBitmapEx(CDC* dc, int width, int height) {
    if (!dc || !dc->GetSafeHdc() || width < 0 || height < 0) return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Top-down rows: the surface's own order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel pointer is not kept: the bitmap is used through its handle, which the wrapper owns
    // once attached.
    HBITMAP bitmap = ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return 0;
    return Attach(bitmap);
}

int CgtkBuffBmp::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return CBitmap::CreateCompatibleBitmap(dc, width, height);
}

// ---- CgtkCompatibleDC ---------------------------------------------------------------------------

CgtkCompatibleDC::CgtkCompatibleDC(CDC* dc, CBitmap* bitmap) {
    CreateCompatibleDC(dc);
    if (bitmap && bitmap->GetSafeHandle()) m_hOldBitmap = ::SelectObject(m_hDC, bitmap->GetSafeHandle());
}

CgtkCompatibleDC::~CgtkCompatibleDC() {
    // The caller's bitmap goes back out of the context before the context is deleted; the bitmap
    // itself stays the caller's.
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
    DeleteDC();
}

// ---- CgtkMemDC ----------------------------------------------------------------------------------

namespace {

// The last surface bitmap a CgtkMemDC of this thread gave back, kept for the next one of the
// same size: a view repaints at the same size again and again, and a surface's contents are
// undefined anyway, so reusing it saves allocating and clearing megabytes per paint.
struct SpareSurface {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    // Runs for the thread's own spare when the thread ends, and also for the empty temporary in
    // DeleteDCEx, where the null handle makes it do nothing.
    ~SpareSurface() {
        if (bitmap) ::DeleteObject(bitmap);
    }
};
thread_local SpareSurface t_spare;

}  // namespace

CgtkMemDC::CgtkMemDC(CDC* target, const CRect& rect) {
    CreateDCEx(target, rect);
}

CgtkMemDC::~CgtkMemDC() {
    DeleteDCEx();
}

int CgtkMemDC::CreateDCEx(CDC* target, const CRect& rect) {
    // Must come before the members are overwritten, since a surface still held is copied to the
    // old target and rectangle.
    DeleteDCEx();
    m_pDC = target;
    m_rect = rect;
    CreateCompatibleDC(target);
    m_pBitmap = new CgtkBuffBmp;
    const bool usable = target && target->GetSafeHdc() && rect.right >= 0 && rect.bottom >= 0;
    // The bitmap spans from (0, 0) to the right and bottom edges, not just the rectangle's own
    // size: a rectangle (10, 20, 110, 70) needs 110 x 70 pixels although only 100 x 50 are copied
    // back.
    if (usable && t_spare.bitmap && t_spare.width == rect.right && t_spare.height == rect.bottom) {
        m_pBitmap->Attach(t_spare.bitmap);
        // Ownership has moved to m_pBitmap. Clearing the spare keeps a second surface alive on
        // this thread from taking the same handle.
        t_spare.bitmap = nullptr;
    } else {
        m_pBitmap->CreateCompatibleBitmapEx(target, rect.right, rect.bottom);
    }
    if (m_pBitmap->GetSafeHandle()) m_pOldBitmap = SelectObject(m_pBitmap);
    SetBkMode(TRANSPARENT);
    return 1;
}

int CgtkMemDC::DeleteDCEx() {
    // Makes repeated calls harmless: the destructors of a derived and a base surface both call
    // this, and only the first finds a context.
    if (!m_hDC) return 1;
    if (m_pDC && m_pDC->GetSafeHdc()) {
        // The blit needs the surface bitmap still selected, so it comes before the old one is
        // restored.
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        m_pDC = nullptr;
    }
    // A bitmap can be selected into only one context at a time, so it must leave this one before
    // the spare can serve another.
    if (m_pOldBitmap) SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    if (m_pBitmap->GetSafeHandle()) {
        BITMAP info{};
        m_pBitmap->GetBitmap(&info);
        // The assignment below overwrites the handle without freeing it, so the previous spare is
        // deleted first.
        if (t_spare.bitmap) ::DeleteObject(t_spare.bitmap);
        t_spare = SpareSurface{};
        t_spare.width = info.bmWidth;
        t_spare.height = info.bmHeight;
        // Detaching keeps the delete below from destroying the bitmap that the spare now owns.
        t_spare.bitmap = static_cast<HBITMAP>(m_pBitmap->Detach());
    }
    delete m_pBitmap;
    m_pBitmap = nullptr;
    return DeleteDC();
}

// ---- CgtkAnimationMemDC -------------------------------------------------------------------------

CgtkAnimationMemDC::CgtkAnimationMemDC(CDC* target, CRect* rect)
    : CgtkMemDC(target, rect ? *rect : CRect(0, 0, 0, 0)) {}

CgtkAnimationMemDC::~CgtkAnimationMemDC() {
    DeleteDCEx();
}

// A negative time becomes 0 for Sleep, because -1 converted to DWORD would wait forever; a
// replacement function gets the value unchanged.
void CgtkAnimationMemDC::Pause(int ms) {
    if (m_sleep)
        m_sleep(ms);
    else
        ::Sleep(static_cast<DWORD>(ms < 0 ? 0 : ms));
}

int CgtkAnimationMemDC::Random() {
    return m_random ? m_random() : std::rand();
}

// The surface keeps the rectangle's picture at the rectangle's own position, so the offsets of
// a frame are read from there; for a rectangle at (0, 0) this is the surface's origin.
void CgtkAnimationMemDC::Copy(int dx, int dy, int w, int h, int sx, int sy) {
    m_pDC->BitBlt(dx, dy, w, h, this, m_rect.left + sx, m_rect.top + sy, SRCCOPY);
}

void CgtkAnimationMemDC::Stretch(int dx, int dy, int w, int h) {
    m_pDC->StretchBlt(dx, dy, w, h, this, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), SRCCOPY);
}

// Blends the old picture into the new one, channel by channel. The caller guarantees n >= 1 and a
// non-empty rectangle, which the divisions and buffers rely on.
void CgtkAnimationMemDC::CrossFade(int n, int totalMs) {
    const int w = m_rect.Width(), h = m_rect.Height();
    const int x0 = m_rect.left, y0 = m_rect.top;
    // The old picture from the target, the new one from the surface, both as 32-bit pixels.
    auto grab = [w, h](CDC* dc, int x, int y) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CgtkBuffBmp bmp;
        bmp.CreateCompatibleBitmapEx(dc, w, h);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.BitBlt(0, 0, w, h, dc, x, y, SRCCOPY);
        // bmp is destroyed before mem at the end of the scope, so it has to be deselected by then.
        mem.SelectObject(old);
        std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        bmp.GetBitmapBits(static_cast<DWORD>(px.size() * 4), px.data());
        return px;
    };
    // Both pictures are read before the first frame is drawn, since the frames overwrite the
    // target.
    const std::vector<uint32_t> oldPx = grab(m_pDC, x0, y0);
    const std::vector<uint32_t> newPx = grab(this, x0, y0);

    CDC frameDc;
    frameDc.CreateCompatibleDC(m_pDC);
    CgtkBuffBmp frame;
    frame.CreateCompatibleBitmapEx(m_pDC, w, h);
    CBitmap* old = frameDc.SelectObject(&frame);
    std::vector<uint32_t> mixed(oldPx.size());
    for (int o = 0; o < n; ++o) {
        // The weight of the new picture stays below 255: with n = 4 it is 0, 63, 127, 191. The
        // full picture comes from the last Copy in Animation.
        const uint32_t a = static_cast<uint32_t>(o * 255 / n);
        for (size_t i = 0; i < mixed.size(); ++i) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c0 = (oldPx[i] >> shift) & 0xFF, c1 = (newPx[i] >> shift) & 0xFF;
                // With c0 = 200, c1 = 100 and a = 127 this gives (25600 + 12700) >> 8 = 149.
                out |= (((c0 * (255 - a) + c1 * a) >> 8) & 0xFF) << shift;
            }
            mixed[i] = out;
        }
        frame.SetBitmapBits(static_cast<DWORD>(mixed.size() * 4), mixed.data());
        m_pDC->BitBlt(x0, y0, w, h, &frameDc, 0, 0, SRCCOPY);
        Pause(totalMs / n / 3);
    }
    frameDc.SelectObject(old);
}

void CgtkAnimationMemDC::Animation(int kind, int steps, int totalMs) {
    if (!m_hDC || !m_pDC || !m_pDC->GetSafeHdc()) return;
    const int w = m_rect.Width(), h = m_rect.Height();
    const int x0 = m_rect.left, y0 = m_rect.top;
    int n = steps;
    if (kind == 100) {
        // The unsigned cast keeps the index in range even if a replaced random source returns a
        // negative number. The entry 0 matches no case, so it shows the picture without a
        // transition.
        static constexpr int kChoices[13] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 0};
        kind = kChoices[static_cast<unsigned>(Random()) % 13];
    }
    if (w > 0 && h > 0 && n >= 1) {
        switch (kind) {
            case 1:
            case 3:
            case 9: {
                const int step = h / n;
                // With fewer rows than steps the step is 0 and the loop would never advance.
                if (step <= 0) break;
                for (int y = step; y < h; y += step) {
                    // Kind 1 slides the picture down from the top edge, kind 3 opens it from the
                    // middle and kind 9 stretches it from flat. For h = 100 and y = 20, kind 3
                    // shows rows 40 to 59 in their final place.
                    if (kind == 1)
                        Copy(x0, y0, w, y, 0, h - y);
                    else if (kind == 3)
                        Copy(x0, y0 + h / 2 - y / 2, w, y, 0, h / 2 - y / 2);
                    else
                        Stretch(x0, y0, w, y);
                    Pause(totalMs / n);
                }
                break;
            }
            case 2:
            case 4:
            case 10: {
                const int step = w / n;
                if (step <= 0) break;
                // The same three movements along the width, with the right-hand columns entering
                // first for kind 2.
                for (int x = step; x < w; x += step) {
                    if (kind == 2)
                        Copy(x0, y0, x, h, w - x, 0);
                    else if (kind == 4)
                        Copy(x0 + w / 2 - x / 2, y0, x, h, w / 2 - x / 2, 0);
                    else
                        Stretch(x0, y0, x, h);
                    Pause(totalMs / n);
                }
                break;
            }
            case 5:
            case 6: {
                // The loop below lowers n until each strip can grow by at least one pixel a frame:
                // a length of 100 with n = 20 ends at n = 10, giving strips of 10 that grow by 1.
                // The pause uses the lowered n too.
                const int len = kind == 5 ? h : w;
                while (n > 1 && len / n / n < 1) --n;
                const int band = len / n, bands = len / n, grow = len / n / n;
                if (grow <= 0) break;
                for (int t = grow; t < band; t += grow) {
                    for (int k = 0; k < bands; ++k) {
                        if (kind == 5)
                            Copy(x0, y0 + band * k, w, t, 0, band * k);
                        else
                            Copy(x0 + band * k, y0, t, h, band * k, 0);
                    }
                    Pause(totalMs / n);
                }
                break;
            }
            case 7:
                for (int j = 0; j < n; ++j) {
                    // Multiplying before dividing makes the last frame exactly w x h: a width of
                    // 100 in 3 steps gives 33, 66, 100.
                    Copy(x0, y0, (j + 1) * w / n, (j + 1) * h / n, 0, 0);
                    Pause(totalMs / n);
                }
                break;
            case 8: {
                while (n > 1 && (w / n < 1 || h / n < 1)) --n;
                const int sx = w / n, sy = h / n;
                if (sx <= 0 || sy <= 0) break;
                for (int x = sx, y = sy; y < h; x += sx, y += sy) {
                    Copy(x0, y0, x, y, 0, h - y);
                    Pause(totalMs / n);
                }
                break;
            }
            case 11:
                // Draws half as many random pixels as the rectangle holds, without pauses; points
                // may repeat, and the final Copy fills the gaps.
                for (long i = 0, count = static_cast<long>(w) * h / 2; i < count; ++i) {
                    const int x =
                        static_cast<int>(static_cast<unsigned>(Random()) % static_cast<unsigned>(w));
                    const int y =
                        static_cast<int>(static_cast<unsigned>(Random()) % static_cast<unsigned>(h));
                    Copy(x0 + x, y0 + y, 1, 1, x, y);
                }
                break;
            case 12:
                CrossFade(n, totalMs);
                break;
            default:
                break;
        }
    }
    // Outside the switch, so an unknown kind, a step count below 1 or a step of 0 still ends with
    // the whole picture on the target.
    Copy(x0, y0, w, h, 0, 0);
}

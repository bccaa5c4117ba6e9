/*
 * Implements CImage as the owner of one bitmap handle in the GDI object table, with size and pixel
 * access looked up through that handle on each call. Create, Load and Attach first drop the bitmap
 * held before, and Detach gives it up without deleting it. The drawing methods use the image as
 * the source of a global GDI call, through a memory context they share by a use count. GetDC makes
 * that context on first use and the matching last ReleaseDC removes it, so the two must be
 * balanced.
 */
#include "platform/gdi/Image.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

CImage::~CImage() {
    Destroy();
}

// Null when there is no bitmap or the handle no longer names one, and the size and pixel methods
// turn that into 0, null or CLR_INVALID.
std::shared_ptr<platform::gdi::BitmapObject> CImage::Bitmap() const {
    return platform::gdi::LookupAs<platform::gdi::BitmapObject>(m_hBitmap, platform::gdi::Kind::Bitmap);
}

// The old image is gone even when the call then fails, for example for a bpp of 8.
BOOL CImage::Create(int width, int height, int bpp, DWORD flags) {
    Destroy();
    if (bpp != 24 && bpp != 32) return FALSE;
    // ATL treats a negative height as top-down; both orientations give the same image here.
    if (height < 0) height = -height;
    bool alpha = bpp == 32 && (flags & createAlphaChannel);
    // With an alpha channel the pixels start fully transparent, otherwise opaque black. Asking for
    // alpha at 24 bits has no effect.
    auto b = platform::gdi::NewBitmap(width, height, alpha ? 0 : platform::kOpaque);
    if (!b) return FALSE;
    b->dibSection = true;
    b->hasAlpha = alpha;
    m_hBitmap = reinterpret_cast<HBITMAP>(platform::gdi::Register(b));
    // This is only what GetBPP reports. A 24 bit image still takes 4 bytes a pixel, as GetPitch
    // shows.
    m_bpp = bpp;
    m_alpha = alpha;
    return m_hBitmap != nullptr;
}

// Safe to repeat on an empty image. The transparent colour is not reset, so one set before Load
// still applies to the image loaded.
void CImage::Destroy() {
    if (m_dc) {
        // GDI does not delete a bitmap that is selected into a context, so the old one goes back
        // in before the context and then the bitmap are deleted.
        SelectObject(m_dc, m_dcOldBitmap);
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_dcUses = 0;
    }
    if (m_hBitmap) DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_alpha = false;
    m_bpp = 32;
}

HRESULT CImage::Load(LPCTSTR fileName) {
    Destroy();
    if (!fileName) return E_FAIL;
    auto b = platform::DecodeImageFile(fileName, 0, 0, nullptr, true);
    if (!b) return E_FAIL;
    b->dibSection = true;
    m_alpha = b->hasAlpha;
    m_bpp = 32;
    m_hBitmap = reinterpret_cast<HBITMAP>(platform::gdi::Register(b));
    return m_hBitmap ? S_OK : E_FAIL;
}

// A handle that is not a bitmap leaves the image empty. Otherwise the alpha flag and depth are
// taken from the object, as they decide how Draw and AlphaBlend treat it.
void CImage::Attach(HBITMAP bitmap) {
    Destroy();
    auto b = platform::gdi::LookupAs<platform::gdi::BitmapObject>(bitmap, platform::gdi::Kind::Bitmap);
    if (!b) return;
    m_hBitmap = bitmap;
    m_alpha = b->hasAlpha;
    m_bpp = b->monochrome ? 1 : 32;
}

// The context is taken down as in Destroy, so the caller gets a bitmap that is not selected
// anywhere by this image. From here on the caller has to delete it.
HBITMAP CImage::Detach() {
    if (m_dc) {
        SelectObject(m_dc, m_dcOldBitmap);
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_dcUses = 0;
    }
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    m_alpha = false;
    return h;
}

int CImage::GetWidth() const {
    auto b = Bitmap();
    return b ? b->width : 0;
}

int CImage::GetHeight() const {
    auto b = Bitmap();
    return b ? b->height : 0;
}

// m_bpp keeps its value after Detach, so the handle decides whether there is a depth to report.
int CImage::GetBPP() const {
    return m_hBitmap ? m_bpp : 0;
}

int CImage::GetPitch() const {
    auto b = Bitmap();
    return b ? b->StridePixels() * 4 : 0;
}

void* CImage::GetBits() {
    auto b = Bitmap();
    if (!b) return nullptr;
    // Drawing that cairo still holds back must reach memory before the caller looks at it.
    cairo_surface_flush(b->surface);
    cairo_surface_mark_dirty(b->surface);  // the caller may write
    return b->Pixels();
}

const void* CImage::GetBits() const {
    auto b = Bitmap();
    if (!b) return nullptr;
    cairo_surface_flush(b->surface);
    return b->Pixels();
}

// With a pitch of 256 bytes, pixel (3, 2) lies 2 * 256 + 3 * 4 = 524 bytes from the start. Each
// call looks up the bitmap several times and flushes the surface, so loops over many pixels do
// better to step from GetBits by GetPitch.
void* CImage::GetPixelAddress(int x, int y) {
    auto b = Bitmap();
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return nullptr;
    return static_cast<BYTE*>(GetBits()) + static_cast<ptrdiff_t>(y) * GetPitch() + x * 4;
}

const void* CImage::GetPixelAddress(int x, int y) const {
    auto b = Bitmap();
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return nullptr;
    return static_cast<const BYTE*>(GetBits()) + static_cast<ptrdiff_t>(y) * GetPitch() + x * 4;
}

COLORREF CImage::GetPixel(int x, int y) const {
    const void* p = GetPixelAddress(x, y);
    if (!p) return CLR_INVALID;
    return platform::ColorFromPixel(*static_cast<const uint32_t*>(p));
}

void CImage::SetPixel(int x, int y, COLORREF color) {
    void* p = GetPixelAddress(x, y);
    if (!p) return;
    // Like ATL: the colour bytes change, the alpha byte is left as it is.
    auto* px = static_cast<uint32_t*>(p);
    *px = (*px & platform::kOpaque) | (platform::PixelFromColor(color) & platform::kColourBits);
}

COLORREF CImage::SetTransparentColor(COLORREF color) {
    COLORREF old = m_transparent;
    m_transparent = color;
    return old;
}

// A GDI bitmap can be selected into only one context at a time, so nested calls share one and just
// raise the count. The members involved are mutable so that const drawing methods can do this.
HDC CImage::GetDC() const {
    if (!m_hBitmap) return nullptr;
    if (!m_dc) {
        m_dc = CreateCompatibleDC(nullptr);
        m_dcOldBitmap = SelectObject(m_dc, m_hBitmap);
    }
    ++m_dcUses;
    return m_dc;
}

void CImage::ReleaseDC() const {
    // With two uses outstanding, the first release lowers the count to 1 and returns, and the
    // second reaches 0 and goes on to remove the context. A call without a context does nothing.
    if (!m_dc || --m_dcUses > 0) return;
    SelectObject(m_dc, m_dcOldBitmap);
    DeleteDC(m_dc);
    m_dc = nullptr;
    m_dcUses = 0;
}

// This is the overload that the other Draw forms end in. If the caller already holds a context
// from GetDC, the count goes from 1 to 2 and back, so the caller's context stays valid.
BOOL CImage::Draw(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                  int hSrc) const {
    if (!m_hBitmap || !dest) return FALSE;
    HDC src = GetDC();
    BOOL ok;
    if (m_alpha) {
        // The constant alpha of 0xFF adds no fading, so the pixels' own alpha alone decides the
        // blend.
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
        // The leading :: is needed, as the plain name would find the member function here.
        ok = ::AlphaBlend(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, bf);
    } else if (m_transparent != CLR_INVALID) {
        ok = ::TransparentBlt(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, m_transparent);
    } else {
        ok = ::StretchBlt(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, SRCCOPY);
    }
    ReleaseDC();
    return ok;
}

BOOL CImage::Draw(HDC dest, const RECT& d, const RECT& s) const {
    // Right and bottom are exclusive: left 10 and right 42 give a width of 32.
    return Draw(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                s.bottom - s.top);
}

BOOL CImage::Draw(HDC dest, int xDest, int yDest) const {
    return Draw(dest, xDest, yDest, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC dest, int xDest, int yDest, int wDest, int hDest) const {
    return Draw(dest, xDest, yDest, wDest, hDest, 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC dest, const RECT& d) const {
    return Draw(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::AlphaBlend(HDC dest, int xDest, int yDest, BYTE srcAlpha, BYTE blendOp) const {
    return AlphaBlend(dest, xDest, yDest, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), srcAlpha,
                      blendOp);
}

BOOL CImage::AlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                        int hSrc, BYTE srcAlpha, BYTE blendOp) const {
    if (!m_hBitmap) return FALSE;
    // Without an alpha channel the pixels' alpha bytes are ignored, and srcAlpha alone sets the
    // strength for the whole image.
    BLENDFUNCTION bf{blendOp, 0, srcAlpha, static_cast<BYTE>(m_alpha ? AC_SRC_ALPHA : 0)};
    HDC src = GetDC();
    BOOL ok = ::AlphaBlend(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, bf);
    ReleaseDC();
    return ok;
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, DWORD rop) const {
    return BitBlt(dest, xDest, yDest, GetWidth(), GetHeight(), 0, 0, rop);
}

BOOL CImage::BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                    DWORD rop) const {
    if (!m_hBitmap) return FALSE;
    HDC src = GetDC();
    BOOL ok = ::BitBlt(dest, xDest, yDest, width, height, src, xSrc, ySrc, rop);
    ReleaseDC();
    return ok;
}

BOOL CImage::StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, DWORD rop) const {
    return StretchBlt(dest, xDest, yDest, wDest, hDest, 0, 0, GetWidth(), GetHeight(), rop);
}

BOOL CImage::StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                        int hSrc, DWORD rop) const {
    if (!m_hBitmap) return FALSE;
    HDC src = GetDC();
    BOOL ok = ::StretchBlt(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, rop);
    ReleaseDC();
    return ok;
}

BOOL CImage::TransparentBlt(HDC dest, int xDest, int yDest, int wDest, int hDest,
                            UINT transparentColor) const {
    if (!m_hBitmap) return FALSE;
    // A colour passed in goes before the one set on the image. With neither, the call fails
    // instead of falling back to a plain copy as Draw does, and the image's alpha channel plays no
    // part in the choice.
    COLORREF key = transparentColor != CLR_INVALID ? transparentColor : m_transparent;
    if (key == CLR_INVALID) return FALSE;
    HDC src = GetDC();
    BOOL ok = ::TransparentBlt(dest, xDest, yDest, wDest, hDest, src, 0, 0, GetWidth(), GetHeight(), key);
    ReleaseDC();
    return ok;
}

/*
 * Owns one GDI+ image and draws it whole, in part, scaled or as nine pieces. Each load first
 * destroys the held image, so a load that fails leaves the object empty rather than with its old
 * picture. The CDC draws wrap the context in a Graphics for the call and pass GDI+ results to
 * Note, which keeps a failure until IsNull reports and clears it. The DrawStretchImage overloads
 * all end in StretchNine, which expects an image and leaves the null checks to them.
 */
#include "src/basekit/SkinImage.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/user/Resources.h"

CSkinImage::~CSkinImage() {
    DestroyImage();
}

bool CSkinImage::DestroyImage() {
    try {
        delete m_pImage;
    } catch (...) {
        // Destroying must never fail for the caller.
    }
    m_pImage = nullptr;
    m_drawStatus = 0;
    return true;
}

bool CSkinImage::LoadImageA(const char* path) {
    DestroyImage();
    if (!path) return false;
    // GDI+ takes file names in UTF-16 only, so the GBK path is converted first.
    const std::u16string wide = platform::GbkToUtf16(path);
    m_pImage = new Gdiplus::Image(wide.c_str());
    // A good status alone is not enough: the image must also have pixels, or it is dropped again.
    if (m_pImage->GetLastStatus() == Gdiplus::Ok && m_pImage->Pixels()) return true;
    DestroyImage();
    return false;
}

bool CSkinImage::LoadImageA(void* data, unsigned long length) {
    DestroyImage();
    // Null data is passed on with length 0, whatever length the caller gave. The result is not
    // checked here, so callers ask IsNull before relying on the image.
    m_pImage = new Gdiplus::Bitmap(data, data ? static_cast<size_t>(length) : 0);
    return true;
}

bool CSkinImage::LoadImageA(HINSTANCE module, const char* name) {
    DestroyImage();
    HRSRC found = ::FindResource(module, name, "PNG");
    if (!found) return false;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return false;
    // The image stays in a local until it has proved readable, so m_pImage remains null on each
    // failure path.
    auto* image = new Gdiplus::Bitmap(bytes, size);
    if (image->GetLastStatus() != Gdiplus::Ok || !image->Pixels()) {
        delete image;
        return false;
    }
    m_pImage = image;
    return true;
}

bool CSkinImage::IsNull() {
    if (!m_pImage) return true;
    // The draw failure is read and cleared in one go, so it counts once: after a failed draw on a
    // good image, the first GetWidth gives 0 and the next gives the real width.
    const bool drawFailed = m_drawStatus != Gdiplus::Ok;
    m_drawStatus = Gdiplus::Ok;
    const bool imageFailed = m_pImage->GetLastStatus() != Gdiplus::Ok || !m_pImage->Pixels();
    return drawFailed || imageFailed;
}

int CSkinImage::GetWidth() {
    return IsNull() ? 0 : static_cast<int>(m_pImage->GetWidth());
}

int CSkinImage::GetHeight() {
    return IsNull() ? 0 : static_cast<int>(m_pImage->GetHeight());
}

// A success does not overwrite an earlier failure, so one bad piece among the nine of a stretch
// still shows afterwards.
void CSkinImage::Note(int status) {
    if (status != Gdiplus::Ok) m_drawStatus = status;
}

bool CSkinImage::DrawImage(CDC* dc, int x, int y) {
    if (!m_pImage || !dc) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // The size is passed explicitly in pixels; without it GDI+ would scale the image by its stored
    // resolution.
    Note(g.DrawImage(m_pImage, x, y, static_cast<int>(m_pImage->GetWidth()),
                     static_cast<int>(m_pImage->GetHeight())));
    return true;
}

bool CSkinImage::DrawImage(CDC* dc, int x, int y, int width, int height, int srcX, int srcY) {
    if (!m_pImage || !dc) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // Here width and height measure the source part, and no separate target size is given; the
    // next overload takes both sizes and can scale.
    Note(g.DrawImage(m_pImage, x, y, srcX, srcY, width, height, Gdiplus::UnitPixel));
    return true;
}

bool CSkinImage::DrawImage(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight) {
    if (!m_pImage || !dc) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Note(g.DrawImage(m_pImage, Gdiplus::Rect(x, y, width, height), srcX, srcY, srcWidth, srcHeight,
                     Gdiplus::UnitPixel));
    return true;
}

// The margins are fixed thicknesses, not coordinates. For a 30 by 30 source with margins of 10 and
// a 100 by 50 target, mw and mh are 10, DW is 80 and DH is 30, so the centre goes from 10 by 10 to
// 80 by 30 while the corners stay 10 by 10.
void CSkinImage::StretchNine(Gdiplus::Graphics& g, const RECT& dest, const RECT& src, const RECT& m) {
    const int L = m.left, T = m.top, R = m.right, B = m.bottom;
    const int dl = dest.left, dt = dest.top, dr = dest.right, db = dest.bottom;
    const int sl = src.left, st = src.top, sw = src.right - src.left, sh = src.bottom - src.top;
    const int mw = sw - L - R, mh = sh - T - B;
    const int DW = (dr - dl) - L - R, DH = (db - dt) - T - B;
    struct Piece {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // Rows run top to bottom, each left, middle, right. Right and bottom pieces are placed back
    // from the far target edges, so they stay flush with them.
    const Piece pieces[9] = {
        {dl, dt, L, T, sl, st, L, T},
        {dl + L, dt, DW, T, sl + L, st, mw, T},
        {dr - R, dt, R, T, sl + L + mw, st, R, T},
        {dl, dt + T, L, DH, sl, st + T, L, mh},
        {dl + L, dt + T, DW, DH, sl + L, st + T, mw, mh},
        {dr - R, dt + T, R, DH, sl + L + mw, st + T, R, mh},
        {dl, db - B, L, B, sl, st + T + mh, L, B},
        {dl + L, db - B, DW, B, sl + L, st + T + mh, mw, B},
        {dr - R, db - B, R, B, sl + L + mw, st + T + mh, R, B},
    };
    for (const Piece& p : pieces)
        Note(g.DrawImage(m_pImage, Gdiplus::Rect(p.dx, p.dy, p.dw, p.dh), p.sx, p.sy, p.sw, p.sh,
                         Gdiplus::UnitPixel));
}

bool CSkinImage::DrawStretchImage(CDC* dc, RECT* dest, RECT* src, RECT* margins) {
    if (!m_pImage || !dc || !dest || !margins) return false;
    const RECT whole{0, 0, static_cast<LONG>(m_pImage->GetWidth()), static_cast<LONG>(m_pImage->GetHeight())};
    Gdiplus::Graphics g(dc->GetSafeHdc());
    StretchNine(g, *dest, src ? *src : whole, *margins);
    return true;
}

bool CSkinImage::DrawStretchImage(Gdiplus::Graphics* graphics, RECT* dest, RECT* margins) {
    if (!m_pImage || !graphics || !dest || !margins) return false;
    const RECT whole{0, 0, static_cast<LONG>(m_pImage->GetWidth()), static_cast<LONG>(m_pImage->GetHeight())};
    StretchNine(*graphics, *dest, whole, *margins);
    return true;
}

bool CSkinImage::DrawStretchImage(CDC* dc, RECT* dest, RECT* margins) {
    if (!m_pImage || !dc) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // The Graphics overload checks dest and margins, so they are not tested here.
    return DrawStretchImage(&g, dest, margins);
}

#pragma once
// CImage: the ATL image class over a 32-bit DIB section.
//
// Load decodes PNG, BMP, JPEG or GIF files. As with ATL (which loads through GDI+), an image
// with an alpha channel keeps its colours unpremultiplied in the bits; callers that want exact
// AlphaBlend output premultiply them through GetPixelAddress, as the system does. Draw blends
// with per-pixel alpha when the image has an alpha channel, else uses the transparent colour
// when one is set, else copies.
//
// Bits are stored top-down: GetPitch is positive and GetPixelAddress(x, y) is
// GetBits() + y * GetPitch() + x * 4.

#include "platform/gdi/GdiDefs.h"

#include <memory>

class CString;

namespace platform::gdi {
class BitmapObject;
}

class CImage {
public:
    static constexpr DWORD createAlphaChannel = 0x01;

    CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    ~CImage();

    operator HBITMAP() const { return m_hBitmap; }

    // bpp 24 or 32; the flags may ask for an alpha channel (32 bits only).
    BOOL Create(int width, int height, int bpp, DWORD flags = 0);
    void Destroy();
    // S_OK, or E_FAIL when the file is missing or not an image (the image is then null).
    HRESULT Load(LPCTSTR fileName);
    // Takes over a bitmap made by this layer (the image then owns it).
    void Attach(HBITMAP bitmap);
    HBITMAP Detach();

    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const;
    int GetPitch() const;
    void* GetBits();
    const void* GetBits() const;
    void* GetPixelAddress(int x, int y);
    const void* GetPixelAddress(int x, int y) const;
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    void SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) { SetPixel(x, y, RGB(r, g, b)); }
    bool IsDIBSection() const { return true; }
    bool HasAlphaChannel() const { return m_alpha; }
    // The colour Draw leaves out when the image has no alpha channel; CLR_INVALID for none.
    COLORREF SetTransparentColor(COLORREF color);
    COLORREF GetTransparentColor() const { return m_transparent; }

    BOOL Draw(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
              int hSrc) const;
    BOOL Draw(HDC dest, const RECT& destRect, const RECT& srcRect) const;
    BOOL Draw(HDC dest, int xDest, int yDest) const;
    BOOL Draw(HDC dest, POINT point) const { return Draw(dest, point.x, point.y); }
    BOOL Draw(HDC dest, int xDest, int yDest, int wDest, int hDest) const;
    BOOL Draw(HDC dest, const RECT& destRect) const;

    BOOL AlphaBlend(HDC dest, int xDest, int yDest, BYTE srcAlpha = 0xFF, BYTE blendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                    int hSrc, BYTE srcAlpha = 0xFF, BYTE blendOp = AC_SRC_OVER) const;
    BOOL BitBlt(HDC dest, int xDest, int yDest, DWORD rop = SRCCOPY) const;
    BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                DWORD rop = SRCCOPY) const;
    BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, DWORD rop = SRCCOPY) const;
    BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                    int hSrc, DWORD rop = SRCCOPY) const;
    BOOL TransparentBlt(HDC dest, int xDest, int yDest, int wDest, int hDest,
                        UINT transparentColor = CLR_INVALID) const;

    // A memory context with the image selected; balance with ReleaseDC.
    HDC GetDC() const;
    void ReleaseDC() const;

private:
    std::shared_ptr<platform::gdi::BitmapObject> Bitmap() const;

    HBITMAP m_hBitmap = nullptr;
    int m_bpp = 32;
    bool m_alpha = false;
    COLORREF m_transparent = CLR_INVALID;
    mutable HDC m_dc = nullptr;
    mutable int m_dcUses = 0;
    mutable HGDIOBJ m_dcOldBitmap = nullptr;
};

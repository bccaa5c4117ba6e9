#pragma once
// CSkinImage: one owned GDI+ image, loaded from a file, from image bytes or from a "PNG"
// resource, drawn whole, in part, stretched, or as a nine-part stretch whose corners keep their
// size. Drawing on a context makes a GDI+ graphics object for the call (pixel units, no image
// attributes); it returns false without an image and true otherwise: a failed GDI+ call shows
// as a bad status that the next IsNull (or GetWidth, GetHeight) consumes.
//
// GDI+ is started by the program, not by this class.

#include "platform/gdi/GdiDefs.h"

class CDC;

namespace Gdiplus {
class Image;
class Graphics;
}  // namespace Gdiplus

class CSkinImage {
public:
    CSkinImage() = default;
    virtual ~CSkinImage();
    CSkinImage(const CSkinImage&) = delete;
    CSkinImage& operator=(const CSkinImage&) = delete;

    // Replaces the image with the file's; false (and no image) when it cannot be read.
    bool LoadImageA(const char* path);
    // Replaces the image with one read from a copy of the bytes; true even when the bytes are
    // not an image (IsNull tells).
    bool LoadImageA(void* data, unsigned long length);
    // Replaces the image with the module's resource of that name and type "PNG".
    bool LoadImageA(HINSTANCE module, const char* name);
    bool DestroyImage();

    bool IsNull();
    int GetWidth();
    int GetHeight();
    Gdiplus::Image* GetImage() { return m_pImage; }
    Gdiplus::Image* operator->() { return m_pImage; }

    bool DrawImage(CDC* dc, int x, int y);
    bool DrawImage(CDC* dc, int x, int y, int width, int height, int srcX, int srcY);
    bool DrawImage(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                   int srcHeight);
    // Nine-part stretch; margins hold the fixed left, top, right and bottom sizes.
    bool DrawStretchImage(CDC* dc, RECT* dest, RECT* src, RECT* margins);
    bool DrawStretchImage(Gdiplus::Graphics* graphics, RECT* dest, RECT* margins);
    bool DrawStretchImage(CDC* dc, RECT* dest, RECT* margins);

private:
    void StretchNine(Gdiplus::Graphics& g, const RECT& dest, const RECT& src, const RECT& margins);
    void Note(int status);

    Gdiplus::Image* m_pImage = nullptr;  // owned
    int m_drawStatus = 0;                // the last failed drawing call's status, until asked
};

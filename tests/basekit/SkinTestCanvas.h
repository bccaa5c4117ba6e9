#pragma once
// Drawing fixtures of the skin tests: a memory context on a filled 32-bit bitmap, and image file
// bytes made from a pixel function.

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <functional>
#include <string>

namespace basekittest {

struct Canvas {
    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

// PNG file bytes of an opaque w x h picture.
std::string PngBytes(int w, int h, const std::function<COLORREF(int x, int y)>& pixel);

}  // namespace basekittest

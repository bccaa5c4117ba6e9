/*
 * Makes pictures for tests in memory: a filled bitmap that stays selected in its context while the
 * Canvas lives, and PNG bytes that cairo encodes from a per-pixel function.
 */
#include "SkinTestCanvas.h"

#include <cairo.h>

namespace basekittest {

Canvas::Canvas(int w, int h, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
}

Canvas::~Canvas() {
    // GDI does not delete a bitmap that is still selected, so the old one goes back before the
    // members are destroyed.
    dc.SelectObject(old);
}

std::string PngBytes(int w, int h, const std::function<COLORREF(int x, int y)>& pixel) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = pixel(x, y);
            // COLORREF has red in its low byte and RGB24 has blue there, so RGB(1, 2, 3) is stored
            // as 0xFF010203.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    cairo_surface_mark_dirty(s);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace basekittest

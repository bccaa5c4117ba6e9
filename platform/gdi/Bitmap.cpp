/*
 * Turns image files, image bytes in memory and module resources into bitmap objects by way of a
 * GdkPixbuf. Both decoders end in one conversion step, which scales if asked, checks the pixel
 * format and copies the pixels into a new bitmap. The loaders that return a handle register that
 * bitmap, or set the last error when decoding gave nothing. Resource names go first to one
 * process-wide resolver, guarded by a mutex, which answers with bytes or a path.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/core/Path.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Image dimensions beyond this are refused before any pixel memory is taken.
constexpr int kMaxImageSide = 16384;

// Only borrows `pb`, so the callers still release it. With `straight` the colours are stored as
// they are instead of multiplied by alpha.
std::shared_ptr<gdi::BitmapObject> FromPixbuf(GdkPixbuf* pb, int width, int height, POINT* hotSpot,
                                              bool straight = false) {
    if (!pb) return nullptr;
    if (hotSpot) {
        const gchar* hx = gdk_pixbuf_get_option(pb, "x_hot");
        const gchar* hy = gdk_pixbuf_get_option(pb, "y_hot");
        *hotSpot = POINT{hx ? std::atoi(hx) : 0, hy ? std::atoi(hy) : 0};
    }
    int ow = gdk_pixbuf_get_width(pb), oh = gdk_pixbuf_get_height(pb);
    // Scaling needs both sides positive. A requested size beyond the limit is not refused: the
    // image keeps its own size.
    if (width > 0 && height > 0 && (width != ow || height != oh) && width <= kMaxImageSide &&
        height <= kMaxImageSide) {
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pb, width, height, GDK_INTERP_BILINEAR);
        if (!scaled) return nullptr;
        if (hotSpot && ow > 0 && oh > 0) {
            // The hot spot moves with the pixels: x = 10 in an image 32 wide scaled to 48 becomes
            // 10 * 48 / 32 = 15.
            hotSpot->x = hotSpot->x * width / ow;
            hotSpot->y = hotSpot->y * height / oh;
        }
        // Zero sizes end the recursion after one level, and the null keeps the hot spot just
        // scaled from being overwritten.
        auto bmp = FromPixbuf(scaled, 0, 0, nullptr, straight);
        g_object_unref(scaled);
        return bmp;
    }
    int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    int channels = gdk_pixbuf_get_n_channels(pb);
    bool alpha = gdk_pixbuf_get_has_alpha(pb);
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        gdk_pixbuf_get_bits_per_sample(pb) != 8 || channels < (alpha ? 4 : 3)) {
        return nullptr;
    }
    auto bmp = gdi::NewBitmap(w, h, 0);
    if (!bmp) return nullptr;
    const guchar* src = gdk_pixbuf_read_pixels(pb);
    int srcStride = gdk_pixbuf_get_rowstride(pb);
    uint32_t* dst = bmp->Pixels();
    int dstStride = bmp->StridePixels();
    bool anyTransparent = false;
    for (int y = 0; y < h; ++y) {
        // The source stride counts bytes and the destination stride counts pixels; either row may
        // be padded, so neither is derived from the width.
        const guchar* s = src + static_cast<ptrdiff_t>(y) * srcStride;
        uint32_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < w; ++x, s += channels) {
            uint32_t a = alpha ? s[3] : 255;
            if (a < 255) anyTransparent = true;
            uint32_t r = s[0], g = s[1], b = s[2];
            if (!straight) {
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) /
                // 255 = 100.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written directly, so cairo must be told before it uses the surface again.
    cairo_surface_mark_dirty(bmp->surface);
    // An alpha channel that is 255 throughout still counts as opaque.
    bmp->hasAlpha = anyTransparent;
    return bmp;
}

std::mutex& ResolverMutex() {
    static std::mutex m;
    return m;
}

ResourceImageResolver& Resolver() {
    static ResourceImageResolver r;
    return r;
}

}  // namespace

std::shared_ptr<gdi::BitmapObject> DecodeImageFile(std::string_view windowsPath, int width, int height,
                                                   POINT* hotSpot, bool straightAlpha) {
    if (windowsPath.empty()) return nullptr;
    std::string native = ToNativePath(windowsPath);
    GError* error = nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new_from_file(native.c_str(), &error);
    if (error) g_error_free(error);
    if (!pb) return nullptr;
    auto bmp = FromPixbuf(pb, width, height, hotSpot, straightAlpha);
    g_object_unref(pb);
    return bmp;
}

std::shared_ptr<gdi::BitmapObject> DecodeImageBytes(const void* data, size_t size, int width, int height,
                                                    POINT* hotSpot) {
    if (!data || size == 0) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, &error);
    if (error) {
        g_error_free(error);
        error = nullptr;
    }
    // Closing comes first in the expression so that it also runs after a failed write; the loader
    // must be closed before its last reference goes.
    ok = gdk_pixbuf_loader_close(loader, &error) && ok;
    if (error) g_error_free(error);
    std::shared_ptr<gdi::BitmapObject> bmp;
    // The pixbuf belongs to the loader, so it is converted before the loader is released.
    if (ok) bmp = FromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader), width, height, hotSpot);
    g_object_unref(loader);
    return bmp;
}

HBITMAP LoadBitmapFile(std::string_view windowsPath) {
    auto bmp = DecodeImageFile(windowsPath);
    if (!bmp) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HBITMAP>(gdi::Register(bmp));
}

void SetResourceImageResolver(ResourceImageResolver resolver) {
    std::lock_guard<std::mutex> lock(ResolverMutex());
    Resolver() = std::move(resolver);
}

bool ResolveResourceImage(HINSTANCE module, LPCSTR name, UINT type, ResourceImage& out) {
    ResourceImageResolver r;
    {
        std::lock_guard<std::mutex> lock(ResolverMutex());
        // The resolver is copied under the lock and called outside it, so it may take long or
        // install another resolver without a deadlock.
        r = Resolver();
    }
    return r && r(module, name, type, out);
}

HBITMAP LoadResourceBitmap(HINSTANCE module, LPCSTR name) {
    if (!name) return nullptr;
    ResourceImage img;
    std::shared_ptr<gdi::BitmapObject> bmp;
    // Once the resolver has answered, a failed decode is final: the name is not then tried as a
    // file. An integer id is never read as a string.
    if (ResolveResourceImage(module, name, 0 /* IMAGE_BITMAP */, img)) {
        bmp = img.bytes.empty() ? DecodeImageFile(img.path)
                                : DecodeImageBytes(img.bytes.data(), img.bytes.size());
    } else if (!IsIntResource(name)) {
        bmp = DecodeImageFile(name);
    }
    if (!bmp) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HBITMAP>(gdi::Register(bmp));
}

}  // namespace platform

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    return platform::LoadResourceBitmap(module, name);
}

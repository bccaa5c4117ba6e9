/*
 * Builds icon and cursor objects from bitmaps, files and resources, and draws them through cairo.
 * Each object holds an image, a hot spot and a flag telling icons from cursors, and callers see it
 * as a handle in the GDI object table. Loading decodes the pixels first and registers a handle
 * only once that has worked. Transparency lives in the image's alpha, so CreateIconIndirect folds
 * a separate mask into it and GetIconInfo derives a mask from it again. DrawIcon ends in
 * DrawIconEx, which also reports the icon to a recorder when the context has one.
 */
#include "platform/gdi/Icon.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <cstring>

namespace platform {

namespace {

HICON RegisterIcon(std::shared_ptr<gdi::BitmapObject> image, bool isIcon, POINT hot) {
    if (!image) return nullptr;
    auto icon = std::make_shared<gdi::IconObject>();
    icon->image = std::move(image);
    icon->isIcon = isIcon;
    icon->hotSpot = hot;
    return reinterpret_cast<HICON>(gdi::Register(icon));
}

}  // namespace

std::shared_ptr<gdi::IconObject> LookupIcon(HICON icon) {
    return gdi::LookupAs<gdi::IconObject>(reinterpret_cast<HGDIOBJ>(icon), gdi::Kind::Icon);
}

// The hot spot starts at 0,0 and is handed to the decoder to fill in. A failed decode sets the
// last error and registers nothing, so no handle has to be cleaned up.
HICON LoadIconFile(std::string_view windowsPath, bool cursor, int cx, int cy) {
    POINT hot{0, 0};
    auto image = DecodeImageFile(windowsPath, cx, cy, &hot);
    if (!image) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return RegisterIcon(std::move(image), !cursor, hot);
}

}  // namespace platform

using platform::LookupIcon;

// The size of icons and cursors when LR_DEFAULTSIZE asks for the system size.
constexpr int kDefaultIconSize = 32;

// A colour bitmap is required, while the mask is optional. The result is a new bitmap, so the
// caller's two bitmaps are only read and stay the caller's to delete.
HICON CreateIconIndirect(PICONINFO info) {
    if (!info || !info->hbmColor) return nullptr;
    auto colour =
        platform::gdi::LookupAs<platform::gdi::BitmapObject>(info->hbmColor, platform::gdi::Kind::Bitmap);
    if (!colour) return nullptr;
    auto mask = info->hbmMask ? platform::gdi::LookupAs<platform::gdi::BitmapObject>(
                                    info->hbmMask, platform::gdi::Kind::Bitmap)
                              : nullptr;
    auto image = platform::gdi::NewBitmap(colour->width, colour->height, 0);
    if (!image) return nullptr;
    // Cairo may still hold drawing for this surface, and the loop below reads its memory directly.
    cairo_surface_flush(colour->surface);
    // Mask bits that are set (white) are transparent; a colour bitmap with alpha keeps it.
    for (int y = 0; y < colour->height; ++y)
        for (int x = 0; x < colour->width; ++x) {
            // Rows are StridePixels apart, which may be more than the width. The cast makes the
            // row offset a ptrdiff_t before it is multiplied.
            uint32_t c = colour->Pixels()[static_cast<ptrdiff_t>(y) * colour->StridePixels() + x];
            bool transparent = false;
            // Pixels beyond the edge of a smaller mask count as not masked and keep their colour.
            if (mask && x < mask->width && y < mask->height)
                transparent = (mask->Pixels()[static_cast<ptrdiff_t>(y) * mask->StridePixels() + x] &
                               platform::kColourBits) != 0;
            // For a colour bitmap without alpha, 0x00336699 becomes 0xFF336699 where the mask is
            // black and 0 where it is white. With alpha, an unmasked pixel is copied as it is.
            uint32_t out = transparent ? 0 : (colour->hasAlpha ? c : (platform::kOpaque | c));
            image->Pixels()[static_cast<ptrdiff_t>(y) * image->StridePixels() + x] = out;
        }
    cairo_surface_mark_dirty(image->surface);
    // Set even if the source had no alpha, since the mask's result is now held in the alpha byte.
    image->hasAlpha = true;
    auto icon = std::make_shared<platform::gdi::IconObject>();
    icon->image = image;
    icon->isIcon = info->fIcon != 0;
    icon->hotSpot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return reinterpret_cast<HICON>(platform::gdi::Register(icon));
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
    auto ic = LookupIcon(icon);
    if (!ic || !info) return FALSE;
    // The caller owns the two bitmaps it gets back: a copy of the colours and a mask.
    int w = ic->image->width, h = ic->image->height;
    auto colour = platform::gdi::NewBitmap(w, h, 0);
    // The mask starts out black, meaning opaque, so the loop has to write only the transparent
    // pixels.
    auto mask = platform::gdi::NewBitmap(w, h, platform::kOpaque);
    // Nothing has been registered or written to info yet, so a failure leaves info as it was and
    // the bitmaps go with their shared pointers.
    if (!colour || !mask) return FALSE;
    mask->monochrome = true;
    mask->bitsPerPixel = 1;
    cairo_surface_flush(ic->image->surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = ic->image->Pixels()[static_cast<ptrdiff_t>(y) * ic->image->StridePixels() + x];
            colour->Pixels()[static_cast<ptrdiff_t>(y) * colour->StridePixels() + x] = v;
            // Only an alpha of exactly 0 turns the mask white. A pixel with alpha 0x01 or 0x80
            // stays black there, and its partial alpha survives in the colour bitmap alone.
            if ((v >> 24) == 0)
                mask->Pixels()[static_cast<ptrdiff_t>(y) * mask->StridePixels() + x] = 0xFFFFFFFFu;
        }
    colour->hasAlpha = true;
    cairo_surface_mark_dirty(colour->surface);
    cairo_surface_mark_dirty(mask->surface);
    info->fIcon = ic->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(ic->hotSpot.x);
    info->yHotspot = static_cast<DWORD>(ic->hotSpot.y);
    info->hbmColor = reinterpret_cast<HBITMAP>(platform::gdi::Register(colour));
    info->hbmMask = reinterpret_cast<HBITMAP>(platform::gdi::Register(mask));
    return TRUE;
}

// The lookup comes first so that a handle of another kind, such as a bitmap, is refused instead of
// being unregistered.
BOOL DestroyIcon(HICON icon) {
    if (!LookupIcon(icon)) return FALSE;
    return platform::gdi::Unregister(icon) ? TRUE : FALSE;
}

// The copy has its own handle. The shared pointer keeps the image alive until the last icon using
// it is gone, so destroying one leaves the other drawable.
HICON CopyIcon(HICON icon) {
    auto ic = LookupIcon(icon);
    if (!ic) return nullptr;
    auto copy = std::make_shared<platform::gdi::IconObject>();
    copy->image = ic->image;  // images are never changed after loading, so they can be shared
    copy->isIcon = ic->isIcon;
    copy->hotSpot = ic->hotSpot;
    return reinterpret_cast<HICON>(platform::gdi::Register(copy));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return static_cast<HICON>(LoadImage(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (!name || cx < 0 || cy < 0) return nullptr;
    // Each missing side is filled in separately: 16 by 0 becomes 16 by 32. Bitmaps are left out
    // and keep their own size.
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        if (cx == 0) cx = kDefaultIconSize;
        if (cy == 0) cy = kDefaultIconSize;
    }
    // Runs after the defaults, so a side still 0 here means that no full size was asked for.
    // Without LR_DEFAULTSIZE, 16 by 0 becomes 0 by 0 and the image is decoded at its own size.
    if (cx == 0 || cy == 0) cx = cy = 0;
    if (flags & LR_LOADFROMFILE) {
        // An integer resource id is not a readable string and must not reach the decoder as a
        // path.
        if (platform::IsIntResource(name)) return nullptr;
        if (type == IMAGE_BITMAP) {
            auto bmp = platform::DecodeImageFile(name, cx, cy);
            if (!bmp) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            return platform::gdi::Register(bmp);
        }
        if (type == IMAGE_ICON || type == IMAGE_CURSOR)
            return platform::LoadIconFile(name, type == IMAGE_CURSOR, cx, cy);
        return nullptr;
    }
    platform::ResourceImage res;
    if (!platform::ResolveResourceImage(instance, name, type, res)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    POINT hot{0, 0};
    // A resolved resource gives either bytes in memory or, when there are none, a path to decode
    // from.
    auto image = res.bytes.empty()
                     ? platform::DecodeImageFile(res.path, cx, cy, &hot)
                     : platform::DecodeImageBytes(res.bytes.data(), res.bytes.size(), cx, cy, &hot);
    if (!image) return nullptr;
    if (type == IMAGE_BITMAP) return platform::gdi::Register(image);
    auto icon = std::make_shared<platform::gdi::IconObject>();
    icon->image = image;
    icon->isIcon = type != IMAGE_CURSOR;
    icon->hotSpot = hot;
    return platform::gdi::Register(icon);
}

// Passing 0 for both sides with DI_DEFAULTSIZE draws at 32 by 32 whatever the size of the image.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flickerFreeBrush,
                UINT flags) {
    platform::DcDevice* d = platform::DcDevice::FromHandle(hdc);
    auto ic = LookupIcon(icon);
    if (!d || !ic) return FALSE;
    const auto& img = *ic->image;
    if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : img.width;
    if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : img.height;
    if (cx <= 0 || cy <= 0) return FALSE;
    // The recorded rectangle is in device coordinates. Both corners are converted, so the
    // mapping's scale is included.
    if (d->Record()) {
        platform::DrawCall call;
        call.kind = platform::DrawKind::Icon;
        POINT a = d->ToDevicePoint(x, y), b = d->ToDevicePoint(x + cx, y + cy);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        d->Emit(call);
    }
    if (flickerFreeBrush) {
        RECT r{x, y, x + cx, y + cy};
        auto brush =
            platform::gdi::LookupAs<platform::gdi::BrushObject>(flickerFreeBrush, platform::gdi::Kind::Brush);
        if (brush) {
            // The recorder is taken off during the fill, so the background does not appear as a
            // drawing of its own beside the icon call. It must be put back afterwards, or later
            // drawing would go unrecorded.
            auto rec = d->SwapRecorder(nullptr);
            d->FillRect(r, brush.get());
            d->SwapRecorder(std::move(rec));
        }
    }
    cairo_t* cr = d->AcquireCairo();
    if (!cr) return FALSE;
    platform::DPoint o = d->ToDevice(x, y), e = d->ToDevice(x + cx, y + cy);
    // After these two calls, one user unit is one image pixel. A 32 pixel wide image drawn 48
    // device units wide gets a scale of 1.5, and the drawing below can use 0,0 and the image's own
    // size.
    cairo_translate(cr, o.x, o.y);
    cairo_scale(cr, (e.x - o.x) / img.width, (e.y - o.y) / img.height);
    cairo_surface_flush(img.surface);
    // DI_NORMAL is DI_MASK and DI_IMAGE together, so this branch needs the mask bit alone. Flags
    // with neither bit take the other branch and draw like DI_NORMAL.
    if ((flags & DI_NORMAL) == DI_MASK) {
        // The mask alone: black where the icon is opaque, white elsewhere.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, img.width, img.height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The image's alpha is the coverage for the black, so half-transparent pixels come out
        // grey.
        cairo_mask_surface(cr, img.surface, 0, 0);
    } else {
        cairo_set_source_surface(cr, img.surface, 0, 0);
        // At unscaled width the pixels are taken as they are, and otherwise they are smoothed.
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 (e.x - o.x) == img.width ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        if ((flags & DI_NORMAL) == DI_IMAGE) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    d->ReleaseCairo();
    return TRUE;
}

// The free GDI functions: object creation and queries, and thin forwards to DcDevice.

#include "platform/gdi/Gdi.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using platform::DcDevice;
namespace gdi = platform::gdi;

namespace {

// Resolves a context handle for the functions below. A handle that names no context sets
// ERROR_INVALID_HANDLE and yields null, so a caller has just to test the pointer and return its
// own failure value.
DcDevice* Dev(HDC hdc) {
    DcDevice* d = DcDevice::FromHandle(hdc);
    if (!d) SetLastError(ERROR_INVALID_HANDLE);
    return d;
}

// The result is a shared pointer, so the region stays alive for as long as the calling function
// holds it, even if its handle is deleted meanwhile. A handle of another kind comes back as null,
// and so does an unknown one. Brush and Bmp follow the same pattern.
std::shared_ptr<gdi::RegionObject> Rgn(HRGN h) {
    return gdi::LookupAs<gdi::RegionObject>(reinterpret_cast<HGDIOBJ>(h), gdi::Kind::Region);
}

std::shared_ptr<gdi::BrushObject> Brush(HBRUSH h) {
    return gdi::LookupAs<gdi::BrushObject>(reinterpret_cast<HGDIOBJ>(h), gdi::Kind::Brush);
}

// A brush through the context's recent objects (the fills of a frame reuse a few brushes).
std::shared_ptr<gdi::BrushObject> DcBrush(DcDevice& dc, HBRUSH h) {
    auto o = dc.LookupObject(reinterpret_cast<HGDIOBJ>(h));
    // The context's lookup accepts objects of every kind, so the kind must be checked here before
    // the static cast; a pen handle passed as a brush ends as null instead of being read as a
    // BrushObject.
    if (!o || o->GetKind() != gdi::Kind::Brush) return nullptr;
    return std::static_pointer_cast<gdi::BrushObject>(std::move(o));
}

std::shared_ptr<gdi::BitmapObject> Bmp(HBITMAP h) {
    return gdi::LookupAs<gdi::BitmapObject>(reinterpret_cast<HGDIOBJ>(h), gdi::Kind::Bitmap);
}

template <typename H>
H RegisterAs(std::shared_ptr<gdi::Object> o) {
    // The handle table deals in HGDIOBJ. This turns its result into the typed handle each creation
    // function returns, and a null from the table stays null.
    return reinterpret_cast<H>(gdi::Register(std::move(o)));
}

// Wraps a region value in a new object and registers it. The region creation functions below end
// here, so each call gives the caller a separate handle to delete.
HRGN NewRegion(platform::Region r) {
    auto o = std::make_shared<gdi::RegionObject>();
    o->region = std::move(r);
    return RegisterAs<HRGN>(o);
}

// Text length: count -1 means NUL-terminated; other negative counts are errors.
bool TextArg(LPCSTR text, int count, std::string_view& out) {
    // The view points into the caller's text without copying it, so it is valid just while that
    // buffer is. A count of -1 measures up to the NUL, which is why it needs a non-null pointer.
    if (count < 0) {
        if (count != -1 || !text) return false;
        out = std::string_view(text);
        return true;
    }
    // Null text with a count of zero is accepted and becomes an empty view, while null with a
    // positive count is refused before a view over it could be built.
    if (count > 0 && !text) return false;
    out = std::string_view(text ? text : "", static_cast<size_t>(count));
    return true;
}

}  // namespace

// ---- Objects ------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
    // Stock objects already carry their handle, so nothing is registered here and repeated calls
    // do not create new objects in this function. An index without a stock object gives null.
    auto o = gdi::Stock(index);
    return o ? o->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Deletion removes the handle from the table. An object still held through a shared pointer,
    // for example by a drawing call in progress, lives on until that holder lets go.
    return gdi::Unregister(object) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DcDevice* d = Dev(hdc);
    if (!d) return nullptr;
    return d->SelectObject(object);
}

// Both pen types share one slot in the context, so OBJ_PEN and OBJ_EXTPEN return the same handle
// whichever way the current pen was made. GetObjectType tells the two apart.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DcDevice* d = Dev(hdc);
    if (!d) return nullptr;
    switch (type) {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            return d->CurrentObject(gdi::Kind::Pen);
        case OBJ_BRUSH:
            return d->CurrentObject(gdi::Kind::Brush);
        case OBJ_FONT:
            return d->CurrentObject(gdi::Kind::Font);
        case OBJ_BITMAP:
            return d->CurrentObject(gdi::Kind::Bitmap);
        case OBJ_PAL:
            return d->CurrentObject(gdi::Kind::Palette);
        default:
            return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    // Contexts are looked up apart from the other objects, so they are tried first. FromHandle is
    // called directly rather than through Dev, because a handle that is not a context is normal
    // here and must not set an error.
    if (DcDevice* d = DcDevice::FromHandle(static_cast<HDC>(object)))
        return d->GetType() == DcDevice::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    auto o = gdi::Lookup(object);
    if (!o) return 0;
    switch (o->GetKind()) {
        case gdi::Kind::Pen:
            return static_cast<gdi::PenObject&>(*o).extended ? OBJ_EXTPEN : OBJ_PEN;
        case gdi::Kind::Brush:
            return OBJ_BRUSH;
        case gdi::Kind::Font:
            return OBJ_FONT;
        case gdi::Kind::Bitmap:
            return OBJ_BITMAP;
        case gdi::Kind::Region:
            return OBJ_REGION;
        case gdi::Kind::Palette:
            return OBJ_PAL;
        case gdi::Kind::Icon:
            // Icons live in the same handle table but have no GDI object type, so they report 0
            // just like an unknown handle.
            return 0;
    }
    return 0;
}

int GetObject(HGDIOBJ object, int count, LPVOID buffer) {
    auto o = gdi::Lookup(object);
    if (!o) return 0;
    // Shared size rule for the cases below: a null buffer asks for the size needed, a buffer that
    // is too short gets nothing and returns 0, and otherwise exactly the structure's size is
    // written and returned.
    auto copy = [&](const void* src, int size) {
        if (!buffer) return size;
        if (count < size) return 0;
        std::memcpy(buffer, src, static_cast<size_t>(size));
        return size;
    };
    switch (o->GetKind()) {
        case gdi::Kind::Pen: {
            auto& p = static_cast<gdi::PenObject&>(*o);
            // LOGPEN holds its width in a POINT whose y part carries no meaning, so it is set to
            // zero. CreatePenIndirect likewise reads x alone.
            LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color};
            return copy(&lp, sizeof lp);
        }
        case gdi::Kind::Brush: {
            auto& b = static_cast<gdi::BrushObject&>(*o);
            // For a hatched brush lbHatch returns the hatch index. A pattern brush does not give
            // back its bitmap handle, since the brush stores a private copy of the pixels.
            LOGBRUSH lb{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
            return copy(&lb, sizeof lb);
        }
        case gdi::Kind::Font: {
            auto& f = static_cast<gdi::FontObject&>(*o);
            // A short buffer gets the LOGFONT up to the face name, as Windows allows.
            if (buffer && count > 0 && count < static_cast<int>(sizeof(LOGFONT))) {
                std::memcpy(buffer, &f.lf, static_cast<size_t>(count));
                return count;
            }
            return copy(&f.lf, sizeof f.lf);
        }
        case gdi::Kind::Bitmap: {
            auto& b = static_cast<gdi::BitmapObject&>(*o);
            BITMAP bm{};
            bm.bmWidth = b.width;
            bm.bmHeight = b.height;
            bm.bmPlanes = 1;
            // Monochrome is a property reported to callers, not the storage format: pixels are
            // held as 32-bit words either way. The depth and row width describe the layout
            // GetBitmapBits delivers.
            bm.bmBitsPixel = static_cast<WORD>(b.monochrome ? 1 : b.bitsPerPixel);
            // Monochrome rows are padded to 16 bits: a width of 10 gives (25 / 16) * 2 = 2 bytes,
            // and a width of 17 gives (32 / 16) * 2 = 4. Other bitmaps report four bytes for each
            // pixel.
            bm.bmWidthBytes = b.monochrome ? ((b.width + 15) / 16) * 2 : b.width * 4;
            // Only a DIB section exposes its pixel address. For other bitmaps the pointer is null,
            // and callers have to go through GetBitmapBits.
            bm.bmBits = b.dibSection ? b.Pixels() : nullptr;
            // The larger DIBSECTION is chosen by buffer size. With a null buffer, or one that has
            // room for a BITMAP alone, a section is described by the plain BITMAP below.
            if (b.dibSection && buffer && count >= static_cast<int>(sizeof(DIBSECTION))) {
                DIBSECTION ds{};
                ds.dsBm = bm;
                ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
                ds.dsBmih.biWidth = b.width;
                // A negative height marks rows stored from the top down, the one orientation
                // CreateDIBSection accepts.
                ds.dsBmih.biHeight = -b.height;
                ds.dsBmih.biPlanes = 1;
                ds.dsBmih.biBitCount = 32;
                return copy(&ds, sizeof ds);
            }
            return copy(&bm, sizeof bm);
        }
        case gdi::Kind::Palette: {
            auto& p = static_cast<gdi::PaletteObject&>(*o);
            // For a palette the answer is the number of entries as a 16-bit value, not the entries
            // themselves, so a buffer of two bytes is enough.
            WORD n = static_cast<WORD>(p.entries.size());
            return copy(&n, sizeof n);
        }
        case gdi::Kind::Region:
        case gdi::Kind::Icon:
            return 0;
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    int base = style & PS_STYLE_MASK;
    // The simple styles up to PS_INSIDEFRAME and PS_ALTERNATE pass. PS_USERSTYLE falls between
    // them and is refused, because this function has no argument for the dash array; ExtCreatePen
    // takes one.
    if (base > PS_INSIDEFRAME && base != PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<gdi::PenObject>();
    p->style = base;
    // A negative width is stored as zero. The colour mask on the next line drops the top byte of a
    // COLORREF, so what is stored is plain red, green and blue.
    p->width = std::max(width, 0);
    p->color = color & 0xFFFFFF;
    return RegisterAs<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    if (!brush) return nullptr;
    auto p = std::make_shared<gdi::PenObject>();
    p->extended = true;
    p->geometric = (style & PS_TYPE_MASK) == static_cast<DWORD>(PS_GEOMETRIC);
    p->style = static_cast<int>(style & PS_STYLE_MASK);
    p->endCap = static_cast<int>(style & PS_ENDCAP_MASK);
    p->join = static_cast<int>(style & PS_JOIN_MASK);
    // Geometric pens keep the requested width up to a cap of 10000, which also makes the cast to
    // int lossless. Any other pen type is one unit wide, whatever width was passed.
    p->width = p->geometric ? static_cast<int>(std::min<DWORD>(width, 10000)) : 1;
    p->color = brush->lbStyle == BS_NULL ? 0 : (brush->lbColor & 0xFFFFFF);
    // A null brush turns the pen into PS_NULL. This has to come before the user style test: such a
    // pen then skips the dash array, so missing or oversized arrays no longer matter.
    if (brush->lbStyle == BS_NULL) p->style = PS_NULL;
    if (p->style == PS_USERSTYLE) {
        // User styles need one to 16 lengths. Failing here returns before registration, so the
        // half-built pen is simply released. The lengths are copied, and the caller may free its
        // array.
        if (!styles || styleCount == 0 || styleCount > 16) return nullptr;
        p->userStyle.assign(styles, styles + styleCount);
    }
    return RegisterAs<HPEN>(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<gdi::BrushObject>();
    b->color = color & 0xFFFFFF;
    return RegisterAs<HBRUSH>(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    // An unknown hatch index is refused here, so a BrushObject made by this function has one of
    // the HS_ patterns and drawing code need not check it again.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_shared<gdi::BrushObject>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    return RegisterAs<HBRUSH>(b);
}

// Builds a pattern brush from a bitmap of any depth this layer supports. The copy is held by the
// brush as an object without a handle of its own, so it goes away together with the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto src = Bmp(bitmap);
    if (!src) return nullptr;
    // The brush keeps its own copy: the bitmap may be deleted afterwards.
    auto copy = gdi::NewBitmap(src->width, src->height, 0);
    if (!copy) return nullptr;
    // Pixels are read directly from memory below, so Cairo must first finish any drawing still
    // pending on the surface. The copy goes row by row, with each bitmap's own stride, and moves
    // just the visible width.
    cairo_surface_flush(src->surface);
    for (int y = 0; y < src->height; ++y)
        std::memcpy(copy->Pixels() + static_cast<ptrdiff_t>(y) * copy->StridePixels(),
                    src->Pixels() + static_cast<ptrdiff_t>(y) * src->StridePixels(),
                    static_cast<size_t>(src->width) * 4);
    // The monochrome flag has to be carried over by hand, as the copied 32-bit pixels alone do not
    // say whether the source was a one-bit bitmap.
    copy->monochrome = src->monochrome;
    auto b = std::make_shared<gdi::BrushObject>();
    b->style = BS_PATTERN;
    b->pattern = copy;
    return RegisterAs<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    // The style decides how lbHatch is read: as a hatch index for BS_HATCHED, as a bitmap handle
    // for BS_PATTERN, and not at all for BS_SOLID and BS_NULL.
    switch (lb->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(lb->lbColor);
        case BS_NULL: {
            // A null brush is a real object with a handle. It can be selected and deleted like the
            // others, and callers can tell it from the null return that means failure.
            auto b = std::make_shared<gdi::BrushObject>();
            b->style = BS_NULL;
            return RegisterAs<HBRUSH>(b);
        }
        case BS_HATCHED:
            return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
        case BS_PATTERN:
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        default:
            return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto f = std::make_shared<gdi::FontObject>();
    f->lf = *lf;
    // The caller's face name may fill the whole array without a terminator. Forcing the last byte
    // to zero keeps later reads of the name inside the structure.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return RegisterAs<HFONT>(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // These DWORD arguments are narrowed to the single bytes LOGFONT stores, so just their low
    // eight bits count.
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied. The structure was zeroed above, so the last
    // byte remains the terminator for a longer name; a null name leaves the face empty.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcDevice* d = Dev(hdc);
    if (!d) return nullptr;
    // A memory context's compatible bitmap has the format of the bitmap selected into it: a
    // context still holding its initial 1x1 bitmap gives a monochrome one, as Windows does.
    bool mono = d->GetType() == DcDevice::Type::Memory && d->Attr().bitmap && d->Attr().bitmap->monochrome;
    // A zero width or height gives a 1x1 monochrome bitmap rather than an error. Negative sizes
    // are not handled here and go on to NewBitmap, whose null result is reported as an invalid
    // parameter.
    if (width == 0 || height == 0) {
        width = 1;
        height = 1;
        mono = true;
    }
    auto b = gdi::NewBitmap(width, height, platform::kOpaque);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    b->monochrome = mono;
    // The depth must agree with the monochrome flag: GetObject, GetDeviceCaps and the bit copy
    // functions look at these fields to decide how the 32-bit storage is presented.
    b->bitsPerPixel = mono ? 1 : 32;
    return RegisterAs<HBITMAP>(b);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // One plane with 1, 24 or 32 bits per pixel is supported. Other layouts are refused before
    // anything is allocated.
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32 && bitsPerPixel != 24)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = gdi::NewBitmap(width, height, bitsPerPixel == 1 ? platform::kOpaque : platform::kOpaque);
    if (!b) return nullptr;
    b->monochrome = bitsPerPixel == 1;
    // 24-bit input is widened on the way in, so the bitmap afterwards counts as a 32-bit one and
    // GetBitmapBits returns four bytes per pixel for it.
    b->bitsPerPixel = static_cast<int>(bitsPerPixel == 1 ? 1 : 32);
    // The bitmap is registered before its bits are filled in because SetBitmapBits finds it
    // through the handle.
    HBITMAP h = RegisterAs<HBITMAP>(b);
    if (bits) {
        LONG bytes = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 * height : width * 4 * height;
        if (bitsPerPixel == 24) bytes = ((width * 3 + 1) / 2) * 2 * height;
        if (bitsPerPixel == 24) {
            // Rows of 24-bit pixels padded to words.
            const auto* src = static_cast<const BYTE*>(bits);
            // Three bytes per pixel, rounded up to an even count: a width of 3 gives (10 / 2) * 2
            // = 10 bytes, of which 9 hold pixels and one is padding.
            int rowBytes = ((width * 3 + 1) / 2) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The source stores blue, green, red. The third byte therefore moves to bits
                    // 16 to 23 and the first stays lowest, with the opaque value added because the
                    // source has no alpha.
                    const BYTE* p = src + static_cast<ptrdiff_t>(y) * rowBytes + x * 3;
                    b->Pixels()[static_cast<ptrdiff_t>(y) * b->StridePixels() + x] =
                        platform::kOpaque | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                }
            // Cairo has to be told about pixels written behind its back, or it may go on using
            // cached contents. SetBitmapBits does this itself for the other depths.
            cairo_surface_mark_dirty(b->surface);
        } else {
            SetBitmapBits(h, static_cast<DWORD>(bytes), bits);
        }
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    // The bmWidthBytes field is not consulted: rows are taken to have the padding CreateBitmap
    // works out from width and depth.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // The output pointer is cleared first, so each failure return below leaves the caller with
    // null rather than a stale address.
    if (bits) *bits = nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only top-down 32-bit sections map onto a drawing surface without copying.
    if (h.biBitCount != 32 || h.biHeight >= 0 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The height was checked to be negative above, so negating it gives the number of rows. Row 0
    // is then the top row both in the caller's view and on the surface.
    auto b = gdi::NewBitmap(h.biWidth, -h.biHeight, 0);
    if (!b) return nullptr;
    // Callers of a section compute row addresses themselves as width times four bytes. A surface
    // with any extra padding per row would shear their image, so it is refused.
    if (cairo_image_surface_get_stride(b->surface) != b->width * 4) return nullptr;
    b->dibSection = true;
    // The caller owns the meaning of the fourth byte in a section. With this flag set,
    // SetBitmapBits stores it as given instead of forcing the pixel opaque.
    b->hasAlpha = true;
    // The address refers to the bitmap's own memory, which is what makes direct drawing possible.
    // It must not be used once the bitmap object is gone.
    if (bits) *bits = b->Pixels();
    return RegisterAs<HBITMAP>(b);
}

// Copies pixels out in the layout GetObject describes: packed bits for monochrome bitmaps, four
// bytes per pixel otherwise. With null bits it returns the full size needed; otherwise it returns
// the bytes written, at most count.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits) {
    auto b = Bmp(bitmap);
    if (!b || count < 0) return 0;
    cairo_surface_flush(b->surface);
    if (b->monochrome) {
        int rowBytes = ((b->width + 15) / 16) * 2;
        LONG total = static_cast<LONG>(rowBytes) * b->height;
        if (!bits) return total;
        auto* out = static_cast<BYTE*>(bits);
        LONG n = std::min(count, total);
        // The loop below just sets bits for pixels that are not black, so the output has to start
        // as zeros. Row padding stays zero for the same reason.
        std::memset(out, 0, static_cast<size_t>(n));
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x) {
                // The leftmost pixel is the highest bit of its byte. Pixel x = 10 of row 0 lands
                // in byte 1 with mask 0x80 >> 2 = 0x20. Bytes beyond the caller's count are
                // skipped.
                LONG idx = static_cast<LONG>(y) * rowBytes + x / 8;
                if (idx >= n) continue;
                // A pixel with any colour bit set becomes 1, and only pure black becomes 0. The
                // alpha part is masked out, as otherwise every opaque pixel would read as white.
                if (b->Pixels()[static_cast<ptrdiff_t>(y) * b->StridePixels() + x] & platform::kColourBits)
                    out[idx] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        return n;
    }
    LONG total = static_cast<LONG>(b->width) * 4 * b->height;
    if (!bits) return total;
    LONG n = std::min(count, total);
    auto* out = static_cast<BYTE*>(bits);
    // Output position is turned back into a row and column, because the surface may have padding
    // between rows that the caller must not see. With width 5, byte 24 is pixel 6, which is row 1,
    // column 1.
    for (LONG i = 0; i < n; i += 4) {
        LONG px = i / 4;
        int y = static_cast<int>(px / b->width), x = static_cast<int>(px % b->width);
        uint32_t v = b->Pixels()[static_cast<ptrdiff_t>(y) * b->StridePixels() + x];
        // The last step may be partial: for a count of 10 the third pixel contributes two bytes,
        // so the copy never runs past the caller's buffer.
        size_t m = static_cast<size_t>(std::min<LONG>(4, n - i));
        std::memcpy(out + i, &v, m);
    }
    return n;
}

// The counterpart of GetBitmapBits, with the same two layouts. Pixels beyond the supplied bytes
// keep their old contents, so a short count updates just the beginning of the bitmap.
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto b = Bmp(bitmap);
    if (!b || !bits) return 0;
    // Pending drawing must reach memory before pixels are overwritten directly; otherwise it could
    // land on top of the new bits later. The matching mark_dirty call follows after the writes.
    cairo_surface_flush(b->surface);
    const auto* in = static_cast<const BYTE*>(bits);
    LONG done = 0;
    if (b->monochrome) {
        int rowBytes = ((b->width + 15) / 16) * 2;
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x) {
                DWORD idx = static_cast<DWORD>(y) * static_cast<DWORD>(rowBytes) + static_cast<DWORD>(x / 8);
                if (idx >= count) continue;
                // A set bit becomes opaque white and a clear bit opaque black. Storing these two
                // values is what lets GetBitmapBits recover the bit by testing for any colour.
                bool white = (in[idx] >> (7 - x % 8)) & 1;
                b->Pixels()[static_cast<ptrdiff_t>(y) * b->StridePixels() + x] =
                    white ? 0xFFFFFFFFu : platform::kOpaque;
                done = static_cast<LONG>(idx + 1);
            }
    } else {
        DWORD total = static_cast<DWORD>(b->width) * 4 * static_cast<DWORD>(b->height);
        // Rounding down to a multiple of four drops an incomplete trailing pixel: a count of 10
        // writes two pixels and returns 8. GetBitmapBits, in contrast, does hand out partial
        // pixels.
        DWORD n = std::min(count, total) / 4 * 4;
        for (DWORD i = 0; i < n; i += 4) {
            DWORD px = i / 4;
            int y = static_cast<int>(px / static_cast<DWORD>(b->width)),
                x = static_cast<int>(px % static_cast<DWORD>(b->width));
            uint32_t v;
            // The value is copied byte by byte because the caller's buffer need not be aligned for
            // 32-bit reads.
            std::memcpy(&v, in + i, 4);
            b->Pixels()[static_cast<ptrdiff_t>(y) * b->StridePixels() + x] =
                b->hasAlpha ? v : (platform::kOpaque | v);
        }
        done = static_cast<LONG>(n);
    }
    cairo_surface_mark_dirty(b->surface);
    return done;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    auto b = Bmp(bitmap);
    if (!b || !size) return FALSE;
    *size = b->dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old) {
    auto b = Bmp(bitmap);
    if (!b) return FALSE;
    if (old) *old = b->dimension;
    // The dimension is a note kept for the caller, with no effect on width, height or pixels. The
    // old value is handed out before it is overwritten.
    b->dimension = SIZE{width, height};
    return TRUE;
}

// ---- Regions ------------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners may come in any order; swapping puts the smaller value first. CreateRectRgn(10, 0,
    // 2, 5) therefore covers the same area as CreateRectRgn(2, 0, 10, 5).
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return NewRegion(platform::Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(platform::Region::Ellipse(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return NewRegion(
        platform::Region::RoundRect(RECT{left, top, right, bottom}, ellipseWidth, ellipseHeight));
}

// The points of all polygons lie one after another in a single array, and counts says how many
// belong to each. The contours are built separately and then combined under one fill mode.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    std::vector<std::vector<platform::PolyPoint>> contours;
    size_t offset = 0;
    for (int k = 0; k < polygons; ++k) {
        // A negative count stops the whole call. Nothing has been registered by then, so there is
        // no handle to clean up. A count of zero is allowed and adds an empty contour.
        if (counts[k] < 0) return nullptr;
        std::vector<platform::PolyPoint> c;
        for (int i = 0; i < counts[k]; ++i) {
            const POINT& p = points[offset + static_cast<size_t>(i)];
            c.push_back({double(p.x), double(p.y)});
        }
        // Moves to the start of the next polygon. With counts 3 and 4 the first reads points 0 to
        // 2 and the second points 3 to 6.
        offset += static_cast<size_t>(counts[k]);
        contours.push_back(std::move(c));
    }
    return NewRegion(platform::Region::FromPolygons(contours, fillMode));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (count < 0) return nullptr;
    // A single polygon is passed as a list of one, with the address of the local count serving as
    // the counts array. Null points and bad fill modes are caught in the called function.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// The destination must already be a region; its contents are replaced and its handle stays the
// same. The return value describes the resulting shape, or is ERROR if nothing was changed.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = Rgn(dest), a = Rgn(src1);
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // Copy mode uses the first source alone, so it returns before src2 is looked up and a null
    // second handle is acceptable.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Complexity();
    }
    auto b = Rgn(src2);
    if (!b) return ERROR;
    // The result is assigned after Combine has returned, so the destination may also be one of the
    // sources.
    d->region = platform::Region::Combine(a->region, b->region, mode);
    return d->region.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = Rgn(a), rb = Rgn(b);
    // ERROR is zero, so for a BOOL result an invalid handle looks the same as two regions that
    // differ.
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

int OffsetRgn(HRGN rgn, int x, int y) {
    auto r = Rgn(rgn);
    if (!r) return ERROR;
    r->region.Offset(x, y);
    return r->region.Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    auto r = Rgn(rgn);
    if (!r || !rect) return ERROR;
    *rect = r->region.Bounds();
    return r->region.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Rgn(rgn);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    auto r = Rgn(rgn);
    if (!r || !rect) return FALSE;
    // The test works on an ordered copy, because the caller's rectangle is const and may have its
    // edges reversed.
    RECT n = *rect;
    if (n.left > n.right) std::swap(n.left, n.right);
    if (n.top > n.bottom) std::swap(n.top, n.bottom);
    return r->region.Intersects(n) ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = Rgn(rgn);
    if (!r) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Replaces the shape inside the existing object, so a region handle can be reused without
    // deleting it and creating another.
    r->region.SetRect(RECT{left, top, right, bottom});
    return TRUE;
}

// ---- Contexts -----------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC reference) {
    HDC hdc = DcDevice::Create(DcDevice::Type::Memory);
    // The reference is optional. A null or unknown handle still gives a memory context, just
    // without the link made by FollowCopiesOf. FromHandle is used instead of Dev so that this case
    // sets no error.
    const DcDevice* ref = reference ? DcDevice::FromHandle(reference) : nullptr;
    if (DcDevice* d = hdc && ref ? DcDevice::FromHandle(hdc) : nullptr) d->FollowCopiesOf(*ref);
    return hdc;
}

BOOL DeleteDC(HDC hdc) {
    return DcDevice::Destroy(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->SaveDC() : 0;
}

BOOL RestoreDC(HDC hdc, int saved) {
    DcDevice* d = Dev(hdc);
    return d && d->RestoreDC(saved) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DcDevice* d = Dev(hdc);
    // An invalid context does not end the call. It sets the error through Dev, sizes become zero,
    // and the fixed capabilities are still answered.
    SIZE size = d ? d->DeviceSize() : SIZE{0, 0};
    switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
        case DESKTOPHORZRES:
            return size.cx;
        case VERTRES:
        case DESKTOPVERTRES:
            return size.cy;
        case HORZSIZE:
            // Millimetres follow from the fixed 96 pixels per inch: 960 pixels are 10 inches, or
            // 254 mm. A width of 1024 gives 270.9, which MulDiv rounds to 271. This has to stay in
            // step with LOGPIXELSX below.
            return MulDiv(size.cx, 254, 960);
        case VERTSIZE:
            return MulDiv(size.cy, 254, 960);
        case BITSPIXEL:
            // The depth follows the bitmap currently selected, so the answer for one context can
            // change when another bitmap is selected into it.
            return (d && d->Attr().bitmap && d->Attr().bitmap->monochrome) ? 1 : 32;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS:
            return -1;
        case NUMFONTS:
            return 0;
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
            return 0;
        case VREFRESH:
            return 60;
        default:
            return 0;
    }
}

namespace platform {

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    HDC hdc = DcDevice::Create(DcDevice::Type::Surface);
    // Looking the new handle up again also covers a failed creation: no device is found and null
    // is returned before the surface is bound.
    DcDevice* d = DcDevice::FromHandle(hdc);
    if (!d) return nullptr;
    d->BindSurface(surface, origin, clip);
    return hdc;
}

cairo_surface_t* BitmapSurface(HBITMAP bitmap) {
    auto b = Bmp(bitmap);
    // The pointer is borrowed: no Cairo reference is added, and the local shared pointer ends
    // here. The bitmap must be kept alive by its handle or another holder while the surface is in
    // use.
    return b ? b->surface : nullptr;
}

}  // namespace platform

// ---- Attributes ---------------------------------------------------------------------------------

#define MK_ATTR_PAIR(Type, SetName, GetName, field, invalid) \
    Type SetName(HDC hdc, Type value) {                      \
        DcDevice* d = Dev(hdc);                              \
        if (!d) return invalid;                              \
        Type old = d->Attr().field;                          \
        d->Attr().field = value;                             \
        return old;                                          \
    }                                                        \
    Type GetName(HDC hdc) {                                  \
        DcDevice* d = Dev(hdc);                              \
        return d ? d->Attr().field : invalid;                \
    }

// Each pair stores the value as given, without range checks or masking, and the setter returns the
// previous value. The last argument is the result for an invalid context, picked from outside the
// normal range of that attribute.
MK_ATTR_PAIR(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
MK_ATTR_PAIR(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
MK_ATTR_PAIR(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
MK_ATTR_PAIR(int, SetTextCharacterExtra, GetTextCharacterExtra, charExtra, static_cast<int>(0x80000000))
#undef MK_ATTR_PAIR

int SetBkMode(HDC hdc, int mode) {
    DcDevice* d = Dev(hdc);
    // Both valid modes are non-zero, so 0 can serve as the failure result. A bad mode leaves the
    // context unchanged. The other mode setters below follow the same rule with their own ranges.
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = d->Attr().bkMode;
    d->Attr().bkMode = mode;
    return old;
}
int GetBkMode(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().bkMode : 0;
}

int SetROP2(HDC hdc, int rop2) {
    DcDevice* d = Dev(hdc);
    if (!d || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    int old = d->Attr().rop2;
    d->Attr().rop2 = rop2;
    return old;
}
int GetROP2(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().rop2 : 0;
}

int SetPolyFillMode(HDC hdc, int mode) {
    DcDevice* d = Dev(hdc);
    if (!d || (mode != ALTERNATE && mode != WINDING)) return 0;
    int old = d->Attr().polyFillMode;
    d->Attr().polyFillMode = mode;
    return old;
}
int GetPolyFillMode(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().polyFillMode : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
    DcDevice* d = Dev(hdc);
    if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = d->Attr().stretchMode;
    d->Attr().stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().stretchMode : 0;
}

int SetArcDirection(HDC hdc, int direction) {
    DcDevice* d = Dev(hdc);
    if (!d || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
    int old = d->Attr().arcDirection;
    d->Attr().arcDirection = direction;
    return old;
}
int GetArcDirection(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().arcDirection : 0;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    DcDevice* d = Dev(hdc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->Attr().dcBrushColor;
    // Used by the stock DC brush rather than by brushes with a colour of their own. The top byte
    // is dropped here, so the getter side and later calls see a plain colour value.
    d->Attr().dcBrushColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    DcDevice* d = Dev(hdc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->Attr().dcPenColor;
    d->Attr().dcPenColor = color & 0xFFFFFF;
    return old;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DcDevice* d = Dev(hdc);
    if (!d) return FALSE;
    if (old) *old = d->Attr().brushOrg;
    d->Attr().brushOrg = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) {
    DcDevice* d = Dev(hdc);
    if (!d || !org) return FALSE;
    *org = d->Attr().brushOrg;
    return TRUE;
}

// ---- Mapping ------------------------------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
    DcDevice* d = Dev(hdc);
    // The check relies on the mapping modes being numbered without gaps from MM_TEXT to
    // MM_ANISOTROPIC, with 0 left free to signal failure.
    if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    auto& a = d->Attr();
    int old = a.mapMode;
    a.mapMode = mode;
    // The fixed modes have fixed extents at 96 pixels per inch, with y growing upwards.
    switch (mode) {
        case MM_TEXT:
            a.windowExt = SIZE{1, 1};
            a.viewportExt = SIZE{1, 1};
            break;
        case MM_LOMETRIC:
            // 254 tenths of a millimetre are one inch, hence 96 pixels: a logical length of 508
            // maps to 192 pixels. The negative viewport height makes larger y values move up. The
            // other fixed modes use their own number of units per inch.
            a.windowExt = SIZE{254, 254};
            a.viewportExt = SIZE{96, -96};
            break;
        case MM_HIMETRIC:
            a.windowExt = SIZE{2540, 2540};
            a.viewportExt = SIZE{96, -96};
            break;
        case MM_LOENGLISH:
            a.windowExt = SIZE{100, 100};
            a.viewportExt = SIZE{96, -96};
            break;
        case MM_HIENGLISH:
            a.windowExt = SIZE{1000, 1000};
            a.viewportExt = SIZE{96, -96};
            break;
        case MM_TWIPS:
            a.windowExt = SIZE{1440, 1440};
            a.viewportExt = SIZE{96, -96};
            break;
        default:
            break;  // isotropic and anisotropic keep their extents until set
    }
    // The device has to be told after the extents are in place, since this is the signal that
    // mode, origins, extents or transform have changed. Each function here that alters one of them
    // makes this call last.
    d->MappingChanged();
    return old;
}

int GetMapMode(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().mapMode : 0;
}

namespace {

// Common body of the four origin functions. The flags select which origin is changed and whether x
// and y replace it or are added to it.
BOOL SetOrg(HDC hdc, LPPOINT old, bool viewport, bool relative, int x, int y) {
    DcDevice* d = Dev(hdc);
    if (!d) return FALSE;
    POINT& org = viewport ? d->Attr().viewportOrg : d->Attr().windowOrg;
    // The reference still holds the previous origin at this point, so the copy for the caller must
    // be made before either branch below changes it.
    if (old) *old = org;
    if (relative) {
        org.x += x;
        org.y += y;
    } else {
        org = POINT{x, y};
    }
    d->MappingChanged();
    return TRUE;
}

// Common body of the two extent functions. Changing either extent in isotropic mode can also
// adjust the viewport extent, so callers should read it back rather than assume the value they
// set.
BOOL SetExt(HDC hdc, int x, int y, LPSIZE old, bool viewport) {
    DcDevice* d = Dev(hdc);
    if (!d) return FALSE;
    auto& a = d->Attr();
    SIZE& ext = viewport ? a.viewportExt : a.windowExt;
    if (old) *old = ext;
    // The previous extent has already been written to old, so a caller under a fixed mode still
    // learns the extent in force although its new values are dropped.
    if (a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) return TRUE;  // ignored, as Windows does
    // Extents serve as divisors in the scale computed below, so a zero is refused before anything
    // is stored. Negative values are allowed and flip the axis.
    if (x == 0 || y == 0) return FALSE;
    ext = SIZE{x, y};
    if (a.mapMode == MM_ISOTROPIC) {
        // Keep one unit the same size on both axes: shrink the viewport extent that would stretch.
        double sx = double(a.viewportExt.cx) / a.windowExt.cx, sy = double(a.viewportExt.cy) / a.windowExt.cy;
        // The larger scale is reduced to the smaller one, keeping its sign. Window 100x100 with
        // viewport 200x100 gives scales 2 and 1, so the viewport width becomes 100. Order matters:
        // starting from 1x1 extents, setting window 200x100 and then viewport 400x200 keeps
        // 400x200, while the reverse order ends with a viewport of 200x100.
        if (std::abs(sx) > std::abs(sy))
            a.viewportExt.cx =
                static_cast<LONG>(std::lround(a.windowExt.cx * std::abs(sy) * (sx < 0 ? -1 : 1)));
        else if (std::abs(sy) > std::abs(sx))
            a.viewportExt.cy =
                static_cast<LONG>(std::lround(a.windowExt.cy * std::abs(sx) * (sy < 0 ? -1 : 1)));
    }
    d->MappingChanged();
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrg(hdc, old, true, false, x, y);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return SetOrg(hdc, old, true, true, dx, dy);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrg(hdc, old, false, false, x, y);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return SetOrg(hdc, old, false, true, dx, dy);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) {
    DcDevice* d = Dev(hdc);
    if (!d || !org) return FALSE;
    *org = d->Attr().viewportOrg;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) {
    DcDevice* d = Dev(hdc);
    if (!d || !org) return FALSE;
    *org = d->Attr().windowOrg;
    return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
    return SetExt(hdc, x, y, old, true);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
    return SetExt(hdc, x, y, old, false);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE ext) {
    DcDevice* d = Dev(hdc);
    if (!d || !ext) return FALSE;
    *ext = d->Attr().viewportExt;
    return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE ext) {
    DcDevice* d = Dev(hdc);
    if (!d || !ext) return FALSE;
    *ext = d->Attr().windowExt;
    return TRUE;
}

int SetGraphicsMode(HDC hdc, int mode) {
    DcDevice* d = Dev(hdc);
    if (!d || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    auto& a = d->Attr();
    // Leaving the advanced mode requires the identity transform, as on Windows.
    if (mode == GM_COMPATIBLE && a.graphicsMode == GM_ADVANCED) {
        const XFORM& f = a.xform;
        // A remaining rotation, scale or offset makes the switch fail with 0 and leaves the mode
        // as it was. The caller has to reset the transform first, for instance with MWT_IDENTITY.
        if (!(f.eM11 == 1 && f.eM12 == 0 && f.eM21 == 0 && f.eM22 == 1 && f.eDx == 0 && f.eDy == 0)) return 0;
    }
    int old = a.graphicsMode;
    a.graphicsMode = mode;
    d->MappingChanged();
    return old;
}

int GetGraphicsMode(HDC hdc) {
    DcDevice* d = Dev(hdc);
    return d ? d->Attr().graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xform) {
    DcDevice* d = Dev(hdc);
    if (!d || !xform || d->Attr().graphicsMode != GM_ADVANCED) return FALSE;
    // A determinant of zero collapses the plane onto a line or point, and no inverse exists to map
    // device points back. The products are taken in double to lose less precision than in float.
    if (double(xform->eM11) * xform->eM22 - double(xform->eM12) * xform->eM21 == 0) return FALSE;
    d->Attr().xform = *xform;
    d->MappingChanged();
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, LPXFORM xform) {
    DcDevice* d = Dev(hdc);
    if (!d || !xform) return FALSE;
    *xform = d->Attr().xform;
    return TRUE;
}

// Combines the current transform with another one in either order, or resets it. It is refused
// outside the advanced mode, as in SetWorldTransform.
BOOL ModifyWorldTransform(HDC hdc, const XFORM* x, DWORD mode) {
    DcDevice* d = Dev(hdc);
    if (!d || d->Attr().graphicsMode != GM_ADVANCED) return FALSE;
    XFORM& cur = d->Attr().xform;
    if (mode == MWT_IDENTITY) {
        cur = XFORM{1, 0, 0, 1, 0, 0};
    } else {
        // The matrix is optional for a reset but needed for both multiplications, and the
        // references below would otherwise be bound to a null pointer.
        if (!x) return FALSE;
        // Row-vector convention: left multiply applies x first.
        const XFORM& a = mode == MWT_LEFTMULTIPLY ? *x : cur;
        // The order changes the result. With a current shift of 10 and x scaling by 2, the point 3
        // becomes 3 * 2 + 10 = 16 with a left multiply and (3 + 10) * 2 = 26 with a right
        // multiply.
        const XFORM& b = mode == MWT_LEFTMULTIPLY ? cur : *x;
        if (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY) return FALSE;
        // One of a and b refers to the current transform itself, so the product is collected in a
        // separate matrix. Writing into cur directly would change factors still needed by later
        // lines.
        XFORM r;
        r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
        r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
        r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
        r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
        // The offset of the first transform passes through the matrix of the second before the
        // second's own offset is added.
        r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
        r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
        cur = r;
    }
    d->MappingChanged();
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    DcDevice* d = Dev(hdc);
    if (!d || (!points && count > 0)) return FALSE;
    // Points are converted in place. A count of zero or less does nothing and succeeds, in which
    // case a null array is accepted too.
    for (int i = 0; i < count; ++i) points[i] = d->ToDevicePoint(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    DcDevice* d = Dev(hdc);
    if (!d || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        platform::DPoint l = d->ToLogical(points[i].x, points[i].y);
        // Halves round upwards on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. Rounding
        // away from zero instead would make the step between neighbouring values uneven around the
        // origin.
        points[i] = POINT{static_cast<LONG>(std::floor(l.x + 0.5)), static_cast<LONG>(std::floor(l.y + 0.5))};
    }
    return TRUE;
}

// ---- Clipping -----------------------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DcDevice* d = Dev(hdc);
    if (!d) return ERROR;
    // A null region is a request in its own right and is passed on together with the mode. A
    // handle that is not null but names no region is an error, and so is not mistaken for it.
    if (!rgn) return d->SelectClip(nullptr, mode);
    auto r = Rgn(rgn);
    if (!r) return ERROR;
    return d->SelectClip(&r->region, mode);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcDevice* d = Dev(hdc);
    return d ? d->IntersectClipRect(RECT{left, top, right, bottom}) : ERROR;
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcDevice* d = Dev(hdc);
    return d ? d->ExcludeClipRect(RECT{left, top, right, bottom}) : ERROR;
}

int OffsetClipRgn(HDC hdc, int x, int y) {
    DcDevice* d = Dev(hdc);
    return d ? d->OffsetClipRgn(x, y) : ERROR;
}

int GetClipBox(HDC hdc, LPRECT rect) {
    DcDevice* d = Dev(hdc);
    return d ? d->GetClipBox(rect) : ERROR;
}

int GetClipRgn(HDC hdc, HRGN rgn) {
    DcDevice* d = Dev(hdc);
    auto r = Rgn(rgn);
    if (!d || !r) return -1;
    // Three results are told apart: -1 for a bad handle, 0 when no clip region is set, and 1 when
    // it was copied. With 0 the caller's region keeps its old contents.
    if (!d->Attr().hasClip) return 0;
    r->region = d->Attr().clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DcDevice* d = Dev(hdc);
    return d && d->PtVisible(x, y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DcDevice* d = Dev(hdc);
    return d && rect && d->RectVisible(*rect) ? TRUE : FALSE;
}

// ---- Drawing ------------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DcDevice* d = Dev(hdc);
    if (!d) return FALSE;
    // The move happens whether or not the caller wants the previous position, which MoveTo returns
    // and which is passed on when old is not null.
    POINT prev = d->MoveTo(x, y);
    if (old) *old = prev;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
    DcDevice* d = Dev(hdc);
    if (!d || !pos) return FALSE;
    *pos = d->Attr().curPos;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DcDevice* d = Dev(hdc);
    return d && d->LineTo(x, y) ? TRUE : FALSE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DcDevice* d = Dev(hdc);
    return d && d->Polyline(points, count) ? TRUE : FALSE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    DcDevice* d = Dev(hdc);
    // The device takes a signed count, so values that would turn negative in the cast are refused
    // first. PolyPolyline limits its number of lines the same way.
    return d && count <= 0x7FFFFFFF && d->PolylineTo(points, static_cast<int>(count)) ? TRUE : FALSE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    DcDevice* d = Dev(hdc);
    return d && polylines <= 0x7FFFFFFF && d->PolyPolyline(points, counts, static_cast<int>(polylines))
               ? TRUE
               : FALSE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DcDevice* d = Dev(hdc);
    // A single polygon is drawn as a polygon list of length one, so this and PolyPolygon share one
    // path through the device.
    return d && d->Polygon(points, &count, 1) ? TRUE : FALSE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    DcDevice* d = Dev(hdc);
    return d && d->Polygon(points, counts, polygons) ? TRUE : FALSE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcDevice* d = Dev(hdc);
    return d && d->Rectangle(RECT{left, top, right, bottom}) ? TRUE : FALSE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DcDevice* d = Dev(hdc);
    return d && d->RoundRect(RECT{left, top, right, bottom}, width, height) ? TRUE : FALSE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DcDevice* d = Dev(hdc);
    return d && d->Ellipse(RECT{left, top, right, bottom}) ? TRUE : FALSE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcDevice* d = Dev(hdc);
    // Arc, Pie and Chord share one device function and differ just in the kind passed. The first
    // point gives the start of the curve and the second its end.
    return d && d->ArcShape(static_cast<int>(platform::DrawKind::Arc), RECT{l, t, r, b}, POINT{xs, ys},
                            POINT{xe, ye});
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcDevice* d = Dev(hdc);
    return d && d->ArcShape(static_cast<int>(platform::DrawKind::Pie), RECT{l, t, r, b}, POINT{xs, ys},
                            POINT{xe, ye});
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcDevice* d = Dev(hdc);
    return d && d->ArcShape(static_cast<int>(platform::DrawKind::Chord), RECT{l, t, r, b}, POINT{xs, ys},
                            POINT{xe, ye});
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcDevice* d = Dev(hdc);
    if (!d || !rect) return 0;
    // A brush "handle" below 32 names a system colour plus one, as window classes use it.
    auto value = reinterpret_cast<uintptr_t>(brush);
    // The value is one more than the colour index, so that 0 stays a null brush: COLOR_WINDOW is 5
    // and arrives as 6. The highest value, 31, maps to index 30, the last entry of the colour
    // table.
    if (value > 0 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
    auto b = DcBrush(*d, brush);
    // The shared pointer keeps the brush alive during the fill while the device gets a plain
    // pointer. FrameRect works alike but does not accept colour values in place of a handle.
    return b && d->FillRect(*rect, b.get()) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcDevice* d = Dev(hdc);
    if (!d || !rect) return 0;
    auto b = DcBrush(*d, brush);
    return b && d->FrameRect(*rect, b.get()) ? 1 : 0;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DcDevice* d = Dev(hdc);
    return d && rect && d->InvertRect(*rect) ? TRUE : FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    DcDevice* d = Dev(hdc);
    if (!d || !rect) return FALSE;
    d->DrawFocusRect(*rect);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DcDevice* d = Dev(hdc);
    return d && d->PatBlt(x, y, width, height, rop) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcDevice* d = Dev(hdc);
    return d ? d->SetPixel(x, y, color) : CLR_INVALID;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    // CLR_INVALID is the single failure value of SetPixel, so any other colour it returns counts
    // as success.
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DcDevice* d = Dev(hdc);
    return d ? d->GetPixel(x, y) : CLR_INVALID;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    DcDevice* d = Dev(hdc);
    auto r = Rgn(rgn);
    auto b = Brush(brush);
    // The three lookups have all been made by now, and one that failed leaves a null that stops
    // the chain before the device is used.
    return d && r && b && d->FillRegion(r->region, b.get()) ? TRUE : FALSE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
    DcDevice* d = Dev(hdc);
    auto r = Rgn(rgn);
    auto b = Brush(brush);
    return d && r && b && d->FrameRegion(r->region, b.get(), width, height) ? TRUE : FALSE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DcDevice* d = Dev(hdc);
    auto r = Rgn(rgn);
    // Unlike FillRgn this takes no brush argument and paints with the one selected in the context.
    return d && r && d->FillRegion(r->region, d->Attr().brush.get()) ? TRUE : FALSE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    DcDevice* d = Dev(hdc);
    auto r = Rgn(rgn);
    return d && r && d->InvertRegion(r->region) ? TRUE : FALSE;
}

// ---- Text ---------------------------------------------------------------------------------------

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DcDevice* d = Dev(hdc);
    std::string_view s;
    // TextOut does not accept -1 as a request to measure the string. Negative counts are replaced
    // by -2, which TextArg refuses. The extent functions do the same, while DrawText passes its
    // count unchanged and so allows -1.
    if (!d || !TextArg(text, count < 0 ? -2 : count, s)) return FALSE;
    return d->ExtTextOut(x, y, 0, nullptr, s, nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
    DcDevice* d = Dev(hdc);
    // The count is unsigned here, so a caller's -1 arrives as 0xFFFFFFFF and is refused by the
    // upper limit. Null text with a count of zero is valid, which allows a call with just options
    // and a rectangle.
    if (!d || (count > 0 && !text) || count > 0x7FFFFFFF) return FALSE;
    return d->ExtTextOut(x, y, options, rect, std::string_view(text ? text : "", count), dx) ? TRUE : FALSE;
}

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DcDevice* d = Dev(hdc);
    std::string_view s;
    if (!d || !rect || !TextArg(text, count, s)) return 0;
    return d->DrawText(s, rect, format);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    DcDevice* d = Dev(hdc);
    std::string_view s;
    if (!d || !size || !TextArg(text, count < 0 ? -2 : count, s)) return FALSE;
    *size = d->TextExtent(s);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}

// Reports the total size, the extent after each byte, and how many bytes fit into maxExtent. Each
// output is optional, but dx needs room for count entries because it is indexed by byte rather
// than by character.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    DcDevice* d = Dev(hdc);
    std::string_view s;
    if (!d || !TextArg(text, count < 0 ? -2 : count, s)) return FALSE;
    SIZE total = d->TextExtent(s);
    if (size) *size = total;
    // The total has been stored by now, so a caller who wants nothing else avoids the
    // per-character work.
    if (!fit && !dx) return TRUE;
    // Extent after every byte: a double-byte character's two bytes share its end position. The
    // text is laid out once; only text that does not convert character for character (invalid
    // bytes) is measured prefix by prefix.
    std::vector<std::pair<size_t, size_t>> chars;
    for (size_t i = 0; i < s.size();) {
        // A byte from 0x81 to 0xFE takes the next byte with it. The text 41 B0 A1 gives the ranges
        // 0 to 1 and 1 to 3. Such a byte at the very end has no partner and counts as a single
        // character.
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
        chars.emplace_back(i, i + n);
        i += n;
    }
    std::vector<int> offsets;
    if (!s.empty())
        offsets = platform::gdi::CharacterOffsets(d->Font(), platform::GbkToUtf8(s), d->Attr().charExtra);
    // One offset is expected before the first character and one after each. Empty text also comes
    // through here, since no offsets were computed for it; it ends with a single 0 and the loops
    // below do nothing.
    if (offsets.size() != chars.size() + 1) {
        offsets.assign(1, 0);
        for (auto& c : chars) offsets.push_back(d->TextExtent(s.substr(0, c.second)).cx);
    }
    // A character counts as fitting only if those before it did, hence the comparison with its
    // first byte. With ranges 0 to 1, 1 to 3 and 3 to 4, extents 10, 26 and 36 and a limit of 30,
    // the result is 3 bytes. A double-byte character is never split.
    int fitCount = 0;
    for (size_t k = 0; k < chars.size(); ++k) {
        int extent = offsets[k + 1];
        if (dx)
            for (size_t b = chars[k].first; b < chars[k].second; ++b) dx[b] = extent;
        if (maxExtent >= 0 && extent <= maxExtent && fitCount == static_cast<int>(chars[k].first))
            fitCount = static_cast<int>(chars[k].second);
    }
    // A negative limit means no limit, so the whole text counts as fitting.
    if (fit) *fit = maxExtent < 0 ? static_cast<int>(s.size()) : fitCount;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    DcDevice* d = Dev(hdc);
    if (!d || !tm) return FALSE;
    d->GetTextMetrics(tm);
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
    DcDevice* d = Dev(hdc);
    if (!d) return 0;
    const char* name = d->Attr().font->lf.lfFaceName;
    int len = static_cast<int>(strnlen(name, LF_FACESIZE));
    // Without a buffer the result includes room for the terminator, so it can be used as the
    // buffer size. With one, the result is the number of characters copied, not counting the
    // terminator.
    if (!face) return len + 1;
    if (count <= 0) return 0;
    // One byte is set aside for the terminator: with a count of 5, a seven-letter name is cut to
    // four characters plus the zero.
    int n = std::min(len, count - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = 0;
    return n;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths) {
    DcDevice* d = Dev(hdc);
    // The order test comes first so that the unsigned subtraction cannot wrap. The range is
    // limited to 65536 codes, and widths must hold last - first + 1 values.
    if (!d || !widths || last < first || last - first > 0xFFFF) return FALSE;
    for (UINT c = first; c <= last; ++c) {
        // Single bytes are characters of their own; values above 0xFF are double-byte codes.
        char buf[2];
        std::string_view s;
        if (c <= 0xFF) {
            buf[0] = static_cast<char>(c);
            s = std::string_view(buf, 1);
        } else {
            // The high byte is the lead byte and goes first, as in the text itself: 0xB0A1 is
            // measured as the bytes B0 A1. The view is valid just for this pass of the loop, as
            // buf is local to it.
            buf[0] = static_cast<char>((c >> 8) & 0xFF);
            buf[1] = static_cast<char>(c & 0xFF);
            s = std::string_view(buf, 2);
        }
        widths[c - first] = d->TextExtent(s).cx;
    }
    return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) {
    return GetCharWidth32(hdc, first, last, widths);
}

// ---- System colours and their brushes ------------------------------------------------------------

DWORD GetSysColor(int index) {
    // The classic Windows scheme.
    static const COLORREF colors[] = {
        RGB(212, 208, 200),  // COLOR_SCROLLBAR
        RGB(58, 110, 165),   // COLOR_BACKGROUND
        RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
        RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
        RGB(212, 208, 200),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
        RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
        RGB(128, 128, 128),  // COLOR_APPWORKSPACE
        RGB(10, 36, 106),    // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(212, 208, 200),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
        RGB(64, 64, 64),     // COLOR_3DDKSHADOW
        RGB(212, 208, 200),  // COLOR_3DLIGHT
        RGB(0, 0, 0),        // COLOR_INFOTEXT
        RGB(255, 255, 225),  // COLOR_INFOBK
        RGB(181, 181, 181),  // 25 (unused)
        RGB(0, 0, 128),      // COLOR_HOTLIGHT
        RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
        RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
        RGB(10, 36, 106),    // COLOR_MENUHILIGHT
        RGB(212, 208, 200),  // COLOR_MENUBAR
    };
    // Indexes outside the table give 0, which is also the value of black, so a caller cannot tell
    // the two apart from the result.
    if (index < 0 || index >= static_cast<int>(sizeof colors / sizeof colors[0])) return 0;
    return colors[index];
}

// Creates the brush for a system colour on first use and returns the same handle from then on.
// Callers share it and do not own it. The array has one slot more than the colour table, and index
// 31 yields a black brush.
HBRUSH GetSysColorBrush(int index) {
    static std::mutex mutex;
    static HBRUSH brushes[32] = {};
    if (index < 0 || index >= 32) return nullptr;
    // The lock covers both the test and the creation. Without it two threads could each make a
    // brush for the same index, and one handle would be lost.
    std::lock_guard<std::mutex> lock(mutex);
    if (!brushes[index]) {
        auto b = std::make_shared<gdi::BrushObject>();
        b->color = GetSysColor(index) & 0xFFFFFF;
        // The brush is marked as stock before it is registered, so its handle is never visible to
        // other code in an unmarked state. The cached handle must stay valid for later calls.
        b->MarkStock();
        brushes[index] = RegisterAs<HBRUSH>(b);
    }
    return brushes[index];
}

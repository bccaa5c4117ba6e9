/*
 * Keeps image lists in one process-wide table, keyed by handle and guarded by one mutex, and draws
 * or exports their images. Bitmaps and icons enter through the add and replace functions, which
 * turn them into blocks of premultiplied ARGB pixels where a zero pixel is transparent; drawing
 * copies a block out, blends it and hands it to AlphaBlend. The mutex is not recursive, so code
 * holding it must not call another ImageList_ function. Slow pixel work is mostly done outside the
 * lock, after which the list is looked up again by handle. CImageList is a thin object over a
 * handle, and the table records which object is tied to which list.
 */
#include "platform/controls/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/RasterOps.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

using platform::gdi::BitmapObject;
using platform::gdi::Kind;

// Limits that keep a bad size from asking for unbounded memory.
constexpr int kMaxImageSide = 1024;
// Applied per list wherever images are added or the count is set. With the side limit it also
// keeps the strip width cx * n inside an int: 1024 * 65536 is 67108864.
constexpr int kMaxImages = 65536;

// The state behind one handle. ImageList_Add and ImageList_AddMasked also fill a local one with
// just the size and flags, so that CutImages can run without the lock.
struct ListData {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 0;
    COLORREF bk = CLR_NONE;
    // Each inner vector must hold exactly cx * cy pixels, because the drawing code indexes it by
    // the list's size without checking its length.
    std::vector<std::vector<uint32_t>> images;  // premultiplied ARGB, cx * cy each
    HBITMAP strip = nullptr;                    // built on demand for GetImageInfo
    HBITMAP maskStrip = nullptr;
    bool stripDirty = true;
    // Not owned: the object that attached itself through CImageList::Attach. Detach and
    // ImageList_Destroy break the link from either side.
    CImageList* permanent = nullptr;
    // The wrapper FromHandle makes when no object is attached; the list owns it, so it dies with
    // the list.
    std::unique_ptr<CImageList> temporary;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    // 0xFE drops the ILC_MASK bit before comparing: ILC_COLOR32 | ILC_MASK is 0x21, and 0x21 &
    // 0xFE gives 0x20, so a masked 32-bit list still keeps alpha.
    bool KeepsAlpha() const { return (flags & 0xFE) == ILC_COLOR32; }
};

// The mutex covers the map and the contents of every ListData in it, not just the lookups.
struct Table {
    std::mutex mutex;
    std::unordered_map<HIMAGELIST, std::unique_ptr<ListData>> lists;
    uintptr_t next = 1;
};

// The table is allocated once and never freed, so a CImageList destroyed during program exit can
// still lock it and remove its list.
Table& Lists() {
    static auto* t = new Table;
    return *t;
}

// The caller must hold the table's mutex, and the returned pointer is good only while it stays
// held, since another thread may destroy the list afterwards. Gives null for an unknown or null
// handle.
ListData* FindLocked(HIMAGELIST list) {
    auto& t = Lists();
    auto it = t.lists.find(list);
    return it == t.lists.end() ? nullptr : it->second.get();
}

// Must follow every change to the images or their size, or ImageList_GetImageInfo would hand out
// stale strips. Strip handles given out earlier become invalid here.
void ReleaseStrips(ListData& d) {
    if (d.strip) ::DeleteObject(d.strip);
    if (d.maskStrip) ::DeleteObject(d.maskStrip);
    d.strip = d.maskStrip = nullptr;
    d.stripDirty = true;
}

// The shared pointer keeps the bitmap object alive while its pixels are read, independent of the
// handle.
std::shared_ptr<BitmapObject> BitmapOf(HBITMAP h) {
    return platform::gdi::LookupAs<BitmapObject>(h, Kind::Bitmap);
}

// No bounds check: callers keep x and y inside the bitmap. Rows are StridePixels() apart, which
// can be more than the width.
uint32_t PixelAt(const BitmapObject& b, int x, int y) {
    return b.Pixels()[static_cast<ptrdiff_t>(y) * b.StridePixels() + x];
}

// Cuts a bitmap into cx-wide images, with the mask rule given as a function of (x, y, pixel).
template <class IsMasked>
std::vector<std::vector<uint32_t>> CutImages(const ListData& d, const BitmapObject& src,
                                             IsMasked&& isMasked) {
    // Images are taken left to right from the top row. A 70 pixel wide bitmap with cx 16 gives 70
    // / 16 = 4 images, and the last 6 columns are dropped; one narrower than cx gives an empty
    // result.
    std::vector<std::vector<uint32_t>> out;
    if (d.cx <= 0 || d.cy <= 0) return out;
    // Finishes pending cairo drawing, so the pixel memory read directly below is up to date.
    cairo_surface_flush(src.surface);
    int count = src.width / d.cx;
    for (int i = 0; i < count; ++i) {
        std::vector<uint32_t> img(static_cast<size_t>(d.cx) * static_cast<size_t>(d.cy), 0);
        // When the bitmap is lower than cy, the remaining rows keep their initial zero and are
        // transparent.
        for (int y = 0; y < d.cy && y < src.height; ++y) {
            for (int x = 0; x < d.cx; ++x) {
                int sx = i * d.cx + x;
                uint32_t p = PixelAt(src, sx, y);
                uint32_t a = p >> 24;
                uint32_t v;
                // Alpha counts only for a colour bitmap that is marked as having it. A list that
                // doesn't keep alpha turns partly transparent pixels into their full opaque
                // colour, and fully transparent ones into a hole or, without ILC_MASK, opaque
                // black.
                if (src.hasAlpha && !src.monochrome) {
                    if (d.KeepsAlpha())
                        v = p;
                    else if (a == 0)
                        v = d.Masked() ? 0 : platform::kOpaque;
                    else
                        v = platform::PixelFromColor(platform::ColorFromPremultiplied(p));
                } else {
                    // Without usable alpha the top byte says nothing about transparency, so it is
                    // forced to opaque.
                    v = platform::kOpaque | (p & platform::kColourBits);
                }
                // The rule gets the converted pixel v, not the source pixel, so a colour
                // comparison sees what the list would store. Lists without ILC_MASK never consult
                // it.
                if (d.Masked() && isMasked(sx, y, v)) v = 0;
                img[static_cast<size_t>(y) * static_cast<size_t>(d.cx) + static_cast<size_t>(x)] = v;
            }
        }
        out.push_back(std::move(img));
    }
    return out;
}

// Returns the index of the first image added. It is all or nothing: if the batch would pass
// kMaxImages, nothing is added. Also -1 when the list is gone by now or the bitmap yielded no
// image.
int AppendImages(HIMAGELIST list, std::vector<std::vector<uint32_t>> images) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d || images.empty()) return -1;
    if (d->images.size() + images.size() > static_cast<size_t>(kMaxImages)) return -1;
    int first = static_cast<int>(d->images.size());
    for (auto& img : images) d->images.push_back(std::move(img));
    ReleaseStrips(*d);
    return first;
}

// Scales an icon's premultiplied image to cx by cy.
std::vector<uint32_t> IconPixels(HICON icon, int cx, int cy) {
    // An empty result stands for failure here; the caller turns it into -1.
    auto ic = platform::LookupIcon(icon);
    if (!ic || !ic->image || cx <= 0 || cy <= 0) return {};
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(dst);
    // The scale maps the icon's own size onto cx by cy, each axis by itself, so the proportions
    // change when the two shapes differ.
    cairo_scale(cr, static_cast<double>(cx) / ic->image->width, static_cast<double>(cy) / ic->image->height);
    cairo_set_source_surface(cr, ic->image->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    std::vector<uint32_t> out(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(dst));
    // Cairo gives the stride in bytes; dividing by 4 gives pixels. A row may be padded, hence the
    // copy into a tightly packed vector.
    int stride = cairo_image_surface_get_stride(dst) / 4;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) out[static_cast<size_t>(y * cx + x)] = data[y * stride + x];
    cairo_surface_destroy(dst);
    return out;
}

// A registered 32-bit bitmap with alpha holding `pixels` (w by h).
HBITMAP MakeBitmap(const std::vector<uint32_t>& pixels, int w, int h) {
    // `pixels` must be packed, w * h long and premultiplied. The caller owns the returned handle
    // and has to delete it.
    auto b = platform::gdi::NewBitmap(w, h, 0);
    if (!b) return nullptr;
    uint32_t* dst = b->Pixels();
    int stride = b->StridePixels();
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w,
                    dst + static_cast<ptrdiff_t>(y) * stride);
    // The pixels were written behind cairo's back, so it must be told before the surface is used
    // again.
    cairo_surface_mark_dirty(b->surface);
    b->hasAlpha = true;
    return static_cast<HBITMAP>(platform::gdi::Register(b));
}

// Shifts the pixel towards `with` by `percent` and leaves its alpha alone. The colour is first
// scaled by that alpha to stay premultiplied: with c 64, a 128, w 255 and 50 percent, w becomes
// 128 and the result is (64 * 50 + 128 * 50) / 100 = 96. A fully transparent pixel therefore stays
// zero.
uint32_t MixPremultiplied(uint32_t p, COLORREF with, int percent) {
    uint32_t a = p >> 24;
    auto mix = [&](uint32_t c, uint32_t w) {
        return (c * static_cast<uint32_t>(100 - percent) + w * a / 255 * static_cast<uint32_t>(percent)) /
               100;
    };
    uint32_t r = mix((p >> 16) & 0xFF, GetRValue(with));
    uint32_t g = mix((p >> 8) & 0xFF, GetGValue(with));
    uint32_t b = mix(p & 0xFF, GetBValue(with));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A premultiplied pixel laid over an opaque one.
uint32_t OverOpaque(uint32_t p, uint32_t back) {
    // The colour parts already include alpha, so only the background is scaled: alpha 128, part
    // 100 over 200 gives 100 + 200 * 127 / 255 = 199. A zero pixel becomes exactly the background.
    uint32_t a = p >> 24;
    if (a == 255) return p;
    auto over = [&](int shift) {
        uint32_t s = (p >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        return (s + b * (255 - a) / 255) & 0xFF;
    };
    return platform::kOpaque | (over(16) << 16) | (over(8) << 8) | over(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Functions.

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide) return nullptr;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    // The handle is a number used as a table key, not a pointer to the data. The counter never
    // goes back, so a destroyed list's handle fails lookup instead of reaching a newer list. The
    // first one is 0x20000000010.
    auto handle = reinterpret_cast<HIMAGELIST>((uintptr_t{2} << 40) | (t.next++ << 4));
    auto d = std::make_unique<ListData>();
    d->cx = cx;
    d->cy = cy;
    d->flags = flags;
    d->grow = grow;
    // Just a reservation, clamped so that a huge or negative request costs little; the list starts
    // empty and can grow past it.
    d->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 256)));
    t.lists.emplace(handle, std::move(d));
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    // The data is moved out of the table under the lock and torn down after it, when no other call
    // can find the list any more.
    std::unique_ptr<ListData> gone;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        auto it = t.lists.find(list);
        if (it == t.lists.end()) return FALSE;
        gone = std::move(it->second);
        t.lists.erase(it);
    }
    ReleaseStrips(*gone);
    // Clearing the handle keeps the wrapper's destructor, which runs when `gone` is freed, from
    // trying to destroy this list again. The same goes for an attached object that outlives its
    // list.
    if (gone->temporary) gone->temporary->m_hImageList = nullptr;
    if (gone->permanent) gone->permanent->m_hImageList = nullptr;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    return d ? static_cast<int>(d->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    if (count > static_cast<UINT>(kMaxImages)) return FALSE;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return FALSE;
    // Shrinking drops images from the end; growing appends fully transparent ones, meant to be
    // filled through the replace functions.
    d->images.resize(count,
                     std::vector<uint32_t>(static_cast<size_t>(d->cx) * static_cast<size_t>(d->cy), 0));
    ReleaseStrips(*d);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return FALSE;
    if (cx) *cx = d->cx;
    if (cy) *cy = d->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
    if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide) return FALSE;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return FALSE;
    d->cx = cx;
    d->cy = cy;
    // The stored blocks were sized for the old cx and cy, so they can't stay. This happens even
    // when the new size equals the old one.
    d->images.clear();
    ReleaseStrips(*d);
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto src = BitmapOf(image);
    if (!src) return -1;
    auto m = mask ? BitmapOf(mask) : nullptr;
    if (m) cairo_surface_flush(m->surface);
    // Size and flags are copied under the lock so the cutting can run without it; AppendImages
    // then finds the list anew.
    ListData shape;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        ListData* d = FindLocked(list);
        if (!d) return -1;
        shape.cx = d->cx;
        shape.cy = d->cy;
        shape.flags = d->flags;
    }
    // Pixels outside a mask smaller than the image count as unmasked, as does everything when no
    // mask is given.
    auto images = CutImages(shape, *src, [&](int x, int y, uint32_t) {
        return m && x < m->width && y < m->height && (PixelAt(*m, x, y) & platform::kColourBits) != 0;
    });
    return AppendImages(list, std::move(images));
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    auto src = BitmapOf(image);
    if (!src) return -1;
    ListData shape;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        ListData* d = FindLocked(list);
        if (!d) return -1;
        shape.cx = d->cx;
        shape.cy = d->cy;
        shape.flags = d->flags;
    }
    // The CLR_NONE test is needed because its low 24 bits equal white, so white pixels would
    // otherwise vanish. Requiring full alpha keeps partly transparent pixels, whose parts are
    // premultiplied, out of the comparison.
    auto images = CutImages(shape, *src, [&](int, int, uint32_t v) {
        return maskColor != CLR_NONE && (v >> 24) == 0xFF &&
               platform::ColorFromPixel(v) == (maskColor & 0xFFFFFF);
    });
    return AppendImages(list, std::move(images));
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(list, &cx, &cy)) return -1;
    // The icon is scaled before the lock is taken; a bad icon fails here with the list untouched.
    std::vector<uint32_t> pixels = IconPixels(icon, cx, cy);
    if (pixels.empty()) return -1;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return -1;
    if (!d->Masked() && !d->KeepsAlpha()) {
        // A list without masks draws every pixel: transparent icon pixels take the list's
        // background colour (white when it has none).
        uint32_t back = platform::PixelFromColor(d->bk == CLR_NONE ? RGB(255, 255, 255) : d->bk);
        for (uint32_t& p : pixels) p = OverOpaque(p, back);
    }
    ReleaseStrips(*d);
    // Any negative index appends, not just -1. An index at or past the end is refused rather than
    // appended.
    if (index < 0) {
        if (d->images.size() >= static_cast<size_t>(kMaxImages)) return -1;
        d->images.push_back(std::move(pixels));
        return static_cast<int>(d->images.size()) - 1;
    }
    if (static_cast<size_t>(index) >= d->images.size()) return -1;
    d->images[static_cast<size_t>(index)] = std::move(pixels);
    return index;
}

// Runs the new bitmap through a one-off list with the same size and flags, so it is cut and masked
// just as ImageList_Add would do it. Unlike ImageList_ReplaceIcon, a negative index is refused.
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    HIMAGELIST scratch = nullptr;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        ListData* d = FindLocked(list);
        if (!d || index < 0 || static_cast<size_t>(index) >= d->images.size()) return FALSE;
    }
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    UINT flags = 0;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        flags = FindLocked(list)->flags;
    }
    scratch = ImageList_Create(cx, cy, flags, 1, 0);
    if (ImageList_Add(scratch, image, mask) < 0) {
        ImageList_Destroy(scratch);
        return FALSE;
    }
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    ListData* s = FindLocked(scratch);
    BOOL ok = FALSE;
    if (d && s && !s->images.empty() && static_cast<size_t>(index) < d->images.size()) {
        // Just the first image is used when the bitmap is wide enough for several.
        d->images[static_cast<size_t>(index)] = s->images.front();
        ReleaseStrips(*d);
        ok = TRUE;
    }
    // Erased directly because the mutex is held and ImageList_Destroy would lock it again. That is
    // enough here: no strips or wrapper were ever made for the scratch list.
    t.lists.erase(scratch);
    return ok;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return FALSE;
    if (index == -1) {
        d->images.clear();
    } else {
        if (index < 0 || static_cast<size_t>(index) >= d->images.size()) return FALSE;
        // Later images move down by one, so indexes that callers hold past this one now name a
        // different image.
        d->images.erase(d->images.begin() + index);
    }
    ReleaseStrips(*d);
    return TRUE;
}

// The strips stay valid, as they hold the images without any background. CLR_NONE comes back both
// for an unknown list and for one that had no colour.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return CLR_NONE;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    return d ? d->bk : CLR_NONE;
}

// Works on a private copy of the image in a fixed order: blend, background, crop, AlphaBlend. The
// list itself is never changed by drawing.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style) {
    std::vector<uint32_t> pixels;
    int cx = 0, cy = 0;
    bool masked = false;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        ListData* d = FindLocked(list);
        if (!d || index < 0 || static_cast<size_t>(index) >= d->images.size()) return FALSE;
        pixels = d->images[static_cast<size_t>(index)];
        cx = d->cx;
        cy = d->cy;
        // A 32-bit list counts as masked even without ILC_MASK, because its alpha can leave pixels
        // that need a background.
        masked = d->Masked() || d->KeepsAlpha();
        if (bk == CLR_DEFAULT) bk = d->bk;
    }
    // The part is cut from the image's top left corner and never stretched: with cx 16, dx 10
    // draws 10 columns, while dx 40 or 0 draws 16.
    int w = dx > 0 ? std::min(dx, cx) : cx;
    int h = dy > 0 ? std::min(dy, cy) : cy;
    bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
    if (style & ILD_MASK) {
        // The mask: black where the image is, white where it is transparent.
        for (uint32_t& p : pixels) p = (p >> 24) ? platform::kOpaque : 0xFFFFFFFFu;
    } else {
        // Blending comes before the background is filled in, so the tint touches the image and not
        // the colour behind it. ILD_BLEND50 wins if both bits are set, and fg CLR_NONE turns
        // blending off.
        if (style & (ILD_BLEND25 | ILD_BLEND50)) {
            COLORREF with = fg == CLR_DEFAULT || fg == CLR_NONE ? ::GetSysColor(COLOR_HIGHLIGHT) : fg;
            int percent = (style & ILD_BLEND50) ? 50 : 25;
            if (fg != CLR_NONE)
                for (uint32_t& p : pixels) p = MixPremultiplied(p, with, percent);
        }
        if (masked && !transparent) {
            // Masked pixels show the background colour.
            uint32_t back = platform::PixelFromColor(bk);
            for (uint32_t& p : pixels) p = OverOpaque(p, back);
        }
    }
    // Repacks rows from cx to w pixels apart, since MakeBitmap expects packed rows.
    std::vector<uint32_t> part(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(cx), w,
                    part.data() + static_cast<size_t>(row) * static_cast<size_t>(w));
    HBITMAP bmp = MakeBitmap(part, w, h);
    if (!bmp) return FALSE;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    // Full constant alpha, with AC_SRC_ALPHA making the premultiplied pixels decide: zero pixels
    // leave the target as it was, opaque ones replace it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = ::AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h, blend);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
    return ok;
}

// Zero sizes select the whole image and CLR_DEFAULT picks the list's background and the highlight
// colour.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    std::vector<uint32_t> pixels;
    int cx = 0, cy = 0;
    {
        auto& t = Lists();
        std::lock_guard guard(t.mutex);
        ListData* d = FindLocked(list);
        if (!d || index < 0 || static_cast<size_t>(index) >= d->images.size()) return nullptr;
        pixels = d->images[static_cast<size_t>(index)];
        cx = d->cx;
        cy = d->cy;
    }
    // Transparency travels in this bitmap's alpha; no separate mask is passed in ICONINFO.
    HBITMAP colour = MakeBitmap(pixels, cx, cy);
    if (!colour) return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    return icon;
}

// The strips are built on the first request and reused until the images change. The handles belong
// to the list: callers must not delete them or keep them past a change.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
    if (!info) return FALSE;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d || index < 0 || static_cast<size_t>(index) >= d->images.size()) return FALSE;
    // Testing the handle as well means a strip that could not be made is tried again on the next
    // call.
    if (d->stripDirty || !d->strip) {
        ReleaseStrips(*d);
        int n = static_cast<int>(d->images.size());
        std::vector<uint32_t> all(static_cast<size_t>(d->cx) * static_cast<size_t>(n) *
                                  static_cast<size_t>(d->cy));
        std::vector<uint32_t> masks(all.size());
        for (int i = 0; i < n; ++i)
            for (int y = 0; y < d->cy; ++y)
                for (int x = 0; x < d->cx; ++x) {
                    uint32_t p = d->images[static_cast<size_t>(i)][static_cast<size_t>(y * d->cx + x)];
                    // One row of the strip spans all n images. With cx 16 and n 3, pixel (5, 1) of
                    // image 2 lands at 1 * 48 + 2 * 16 + 5 = 85.
                    size_t at = static_cast<size_t>(y) * static_cast<size_t>(d->cx * n) +
                                static_cast<size_t>(i * d->cx + x);
                    all[at] = p;
                    masks[at] = (p >> 24) ? platform::kOpaque : 0xFFFFFFFFu;
                }
        d->strip = MakeBitmap(all, d->cx * n, d->cy);
        if (d->Masked()) d->maskStrip = MakeBitmap(masks, d->cx * n, d->cy);
        d->stripDirty = false;
    }
    info->hbmImage = d->strip;
    info->hbmMask = d->maskStrip;
    info->Unused1 = info->Unused2 = 0;
    info->rcImage = RECT{index * d->cx, 0, (index + 1) * d->cx, d->cy};
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(list);
    if (!d) return nullptr;
    auto handle = reinterpret_cast<HIMAGELIST>((uintptr_t{2} << 40) | (t.next++ << 4));
    // Strips and CImageList links are left at their defaults: sharing the bitmaps would delete
    // them twice, and the copy must be free for another object to attach.
    auto copy = std::make_unique<ListData>();
    copy->cx = d->cx;
    copy->cy = d->cy;
    copy->flags = d->flags;
    copy->grow = d->grow;
    copy->bk = d->bk;
    copy->images = d->images;
    t.lists.emplace(handle, std::move(copy));
    return handle;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask, UINT, UINT) {
    HBITMAP bitmap = platform::LoadResourceBitmap(instance, name);
    // The file path is tried second, and not for an integer id, which is no readable string.
    if (!bitmap && !platform::IsIntResource(name)) bitmap = platform::LoadBitmapFile(name);
    if (!bitmap) return nullptr;
    BITMAP bm{};
    ::GetObject(bitmap, sizeof bm, &bm);
    // Without a width the images are taken as square: a 64 by 16 bitmap gives cx 16 and four
    // images.
    if (cx <= 0) cx = bm.bmHeight;
    HIMAGELIST list = ImageList_Create(cx, bm.bmHeight, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0),
                                       std::max(1, bm.bmWidth / std::max(cx, 1)), grow);
    if (list) ImageList_AddMasked(list, bitmap, mask);
    ::DeleteObject(bitmap);
    return list;
}

// ---------------------------------------------------------------------------------------
// CImageList.

CImageList::~CImageList() {
    // The handle is already null if the list was destroyed through ImageList_Destroy, so nothing
    // is destroyed twice.
    if (m_hImageList) DeleteImageList();
}

// A refused size arrives at Attach as a null handle, which makes this return FALSE.
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
    HINSTANCE library = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    return Attach(ImageList_LoadBitmap(library, lpszBitmapID, cx, nGrow, crMask));
}

BOOL CImageList::Create(CImageList* pImageList) {
    return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

// Keeps the tie one to one: it fails if this object already holds a list or the list already has a
// permanent object. On success the object's destructor will destroy the list.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (!hImageList || m_hImageList) return FALSE;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(hImageList);
    if (!d || d->permanent) return FALSE;
    d->permanent = this;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    if (!list) return nullptr;
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    // A temporary wrapper was never recorded as permanent, so the test keeps it from cutting
    // another object's tie.
    if (ListData* d = FindLocked(list); d && d->permanent == this) d->permanent = nullptr;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach takes and releases the lock before ImageList_Destroy needs it.
    return ImageList_Destroy(Detach());
}

// The result belongs to the list or to whoever attached it, so callers must not delete it.
CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(hImageList);
    if (!d) return nullptr;
    if (d->permanent) return d->permanent;
    if (!d->temporary) {
        d->temporary = std::make_unique<CImageList>();
        // Set directly, because Attach would lock the held mutex again and record the wrapper as
        // permanent.
        d->temporary->m_hImageList = hImageList;
    }
    return d->temporary.get();
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    auto& t = Lists();
    std::lock_guard guard(t.mutex);
    ListData* d = FindLocked(hImageList);
    return d ? d->permanent : nullptr;
}

// With no list attached, the null handle is not in the table, so this and the forwarding methods
// below return their failure value: 0, -1, FALSE, CLR_NONE or null.
int CImageList::GetImageCount() const {
    return ImageList_GetImageCount(m_hImageList);
}
BOOL CImageList::SetImageCount(UINT uNewCount) {
    return ImageList_SetImageCount(m_hImageList, uNewCount);
}
COLORREF CImageList::SetBkColor(COLORREF cr) {
    return ImageList_SetBkColor(m_hImageList, cr);
}
COLORREF CImageList::GetBkColor() const {
    return ImageList_GetBkColor(m_hImageList);
}
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
BOOL CImageList::GetIconSize(int* cx, int* cy) const {
    return ImageList_GetIconSize(m_hImageList, cx, cy);
}

// A null image is refused here, before its handle is asked for; a null mask is allowed and means
// nothing is masked.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    if (!pbmImage) return -1;
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()),
                         pbmMask ? static_cast<HBITMAP>(pbmMask->GetSafeHandle()) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!pbmImage) return -1;
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()), crMask);
}

int CImageList::Add(HICON hIcon) {
    return ImageList_AddIcon(m_hImageList, hIcon);
}
BOOL CImageList::Remove(int nImage) {
    return ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    if (!pbmImage) return FALSE;
    return ImageList_Replace(m_hImageList, nImage, static_cast<HBITMAP>(pbmImage->GetSafeHandle()),
                             pbmMask ? static_cast<HBITMAP>(pbmMask->GetSafeHandle()) : nullptr);
}

int CImageList::Replace(int nImage, HICON hIcon) {
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}
HICON CImageList::ExtractIcon(int nImage) {
    return ImageList_GetIcon(m_hImageList, nImage, 0);
}

// Returns FALSE without a device context. nStyle takes the ILD_ values, and pt is the top left
// corner of the drawn image.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle) : FALSE;
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
                        UINT nStyle) {
    return pDC ? ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk,
                                  clrFg, nStyle)
               : FALSE;
}

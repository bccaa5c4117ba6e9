#pragma once
// The objects behind HGDIOBJ handles (pens, brushes, fonts, bitmaps, regions, palettes) and the
// process-wide handle table.
//
// A handle names a table slot and its generation, so a deleted handle never finds a newer object.
// The table holds a shared reference; a device context holds its own reference to every object
// selected into it, so deleting a selected object (which Windows code sometimes does while
// cleaning up) never leaves the context pointing at freed memory.

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Region.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

struct ResolvedFont;  // Font.h

// Icons and cursors share the table so that their handles can never be confused with others.
enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Region, Palette, Icon };

class Object {
public:
    explicit Object(Kind kind) : m_kind(kind) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Kind GetKind() const { return m_kind; }
    bool IsStock() const { return m_stock; }
    void MarkStock() { m_stock = true; }
    HGDIOBJ Handle() const { return m_handle; }
    void SetHandle(HGDIOBJ h) { m_handle = h; }

private:
    Kind m_kind;
    bool m_stock = false;
    HGDIOBJ m_handle = nullptr;
};

class PenObject final : public Object {
public:
    PenObject() : Object(Kind::Pen) {}
    int style = PS_SOLID;  // PS_SOLID .. PS_ALTERNATE
    int width = 1;         // device pixels; 0 means 1
    COLORREF color = 0;
    int endCap = PS_ENDCAP_ROUND;  // geometric pens only
    int join = PS_JOIN_ROUND;
    bool geometric = false;
    bool extended = false;         // made by ExtCreatePen
    std::vector<DWORD> userStyle;  // PS_USERSTYLE dash lengths
    bool usesDcColour = false;     // the DC_PEN stock pen: drawn in the context's pen colour

    int BaseStyle() const { return style & PS_STYLE_MASK; }
    bool IsNull() const { return BaseStyle() == PS_NULL; }
};

class BitmapObject;

class BrushObject final : public Object {
public:
    BrushObject() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<BitmapObject> pattern;  // BS_PATTERN
    bool usesDcColour = false;              // the DC_BRUSH stock brush: the context's brush colour

    bool IsNull() const { return style == BS_NULL; }
};

class FontObject final : public Object {
public:
    FontObject();
    ~FontObject() override;
    LOGFONT lf{};
    // The installed face, size and metrics, filled on first use by the font mapper (Font.h) and
    // shared by every font object of the same LOGFONT.
    std::once_flag resolveOnce;
    std::shared_ptr<const ResolvedFont> resolved;
};

// A bitmap is a cairo image surface. Monochrome bitmaps hold only black and white pixels and
// convert to colour through a context's text and background colours, as GDI does.
class BitmapObject final : public Object {
public:
    BitmapObject() : Object(Kind::Bitmap) {}
    ~BitmapObject() override;
    cairo_surface_t* surface = nullptr;  // owned
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool monochrome = false;
    bool hasAlpha = false;  // per-pixel alpha loaded from an image file or a DIB section
    bool dibSection = false;
    std::atomic<int> selectedIn{0};  // memory contexts it is selected into
    SIZE dimension{0, 0};            // SetBitmapDimension

    uint32_t* Pixels() const;
    int StridePixels() const;
};

class RegionObject final : public Object {
public:
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

class PaletteObject final : public Object {
public:
    PaletteObject() : Object(Kind::Palette) {}
    std::vector<COLORREF> entries;
};

// An icon or cursor: colour image with per-pixel alpha (the mask folded in) and a hot spot.
class IconObject final : public Object {
public:
    IconObject() : Object(Kind::Icon) {}
    std::shared_ptr<BitmapObject> image;
    bool isIcon = true;
    POINT hotSpot{0, 0};
};

// Registers an object and returns its new handle.
HGDIOBJ Register(std::shared_ptr<Object> object);
// The object behind a handle (null for an unknown or deleted handle).
std::shared_ptr<Object> Lookup(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle, Kind kind) {
    auto o = Lookup(handle);
    if (!o || o->GetKind() != kind) return nullptr;
    return std::static_pointer_cast<T>(std::move(o));
}
// Removes a handle from the table; stock objects stay. False for an unknown handle.
bool Unregister(HGDIOBJ handle);

// The stock object of a GetStockObject index (null for an unknown index).
std::shared_ptr<Object> Stock(int index);

// A new ARGB32 bitmap of the given size filled with `fill` (an opaque pixel value, or 0).
std::shared_ptr<BitmapObject> NewBitmap(int width, int height, uint32_t fill);

// A new ARGB32 image surface whose pixels are not cleared (the caller writes every one); null
// when the size is not one or the memory is not there. Its memory goes with the surface. A
// window's worth of pixels is asked of the system in large pages where it gives them: the first
// writes then cost a few page faults instead of one per 4 KiB.
cairo_surface_t* NewUnclearedSurface(int width, int height);

}  // namespace platform::gdi

#pragma once
// DcDevice: the object behind an HDC, and the one implementation of every drawing operation.
//
// CDC's overloads and the free functions over HDC both forward here, one primitive per
// operation. The device draws on a cairo image surface (a window's back buffer or a memory
// bitmap): the aliased GDI primitives rasterise into spans and write the pixels directly, with
// the context's binary raster operation applied per pixel; text goes through Pango and cairo.
// Every primitive also reports itself to an attached DcRecorder.
//
// Coordinates: logical -> (world transform, GM_ADVANCED) -> (window/viewport mapping) ->
// device. Device (0, 0) is the surface point `origin`; all output is clipped to the surface
// clip given at binding, intersected with the selected clip region (device coordinates).
// Pixel rules are GDI's: a point (x, y) is the pixel whose top-left corner it is, shapes are
// sampled at those points with the top-left rule, so rectangles exclude their right and bottom
// edges and LineTo leaves its end point undrawn.

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RasterOps.h"
#include "platform/gdi/Region.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

namespace gdi {
struct ResolvedFont;
struct TextMask;
}  // namespace gdi

class DcRecorder;
struct DrawCall;

// Everything SaveDC saves and RestoreDC brings back.
struct DcAttributes {
    std::shared_ptr<gdi::PenObject> pen;
    std::shared_ptr<gdi::BrushObject> brush;
    std::shared_ptr<gdi::FontObject> font;
    std::shared_ptr<gdi::BitmapObject> bitmap;  // memory contexts
    std::shared_ptr<gdi::Object> palette;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int charExtra = 0;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    COLORREF dcPenColor = 0;
    COLORREF dcBrushColor = 0xFFFFFF;
    POINT curPos{0, 0};
    POINT brushOrg{0, 0};
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    int graphicsMode = GM_COMPATIBLE;
    XFORM xform{1, 0, 0, 1, 0, 0};
    bool hasClip = false;
    Region clip;  // selected clip region, device coordinates
};

// A point after mapping, in device space (fractional under scaling or rotation).
struct DPoint {
    double x;
    double y;
};

class DcDevice {
public:
    enum class Type : uint8_t { Surface, Memory };

    explicit DcDevice(Type type);
    DcDevice(const DcDevice&) = delete;
    DcDevice& operator=(const DcDevice&) = delete;
    ~DcDevice();

    // ---- Handles ------------------------------------------------------------------------------
    // Registers a new device and returns its handle; the table owns it until Destroy.
    static HDC Create(Type type);
    // The device behind a handle, or null. Inline: every drawing call of a context looks it up.
    static inline DcDevice* FromHandle(HDC hdc);
    static bool Destroy(HDC hdc);
    HDC Handle() const { return m_handle; }
    Type GetType() const { return m_type; }

    // ---- Binding ------------------------------------------------------------------------------
    // Draws on `surface` (referenced, not owned) with device (0, 0) at `origin` and output
    // clipped to `clip` (surface coordinates). Only ARGB32 and RGB24 image surfaces draw.
    bool BindSurface(cairo_surface_t* surface, POINT origin, const RECT& clip);
    // Same, clipped to a region (surface coordinates): window contexts clip away children.
    bool BindSurface(cairo_surface_t* surface, POINT origin, const Region& clip);
    cairo_surface_t* Surface() const { return m_surface; }
    POINT Origin() const { return m_origin; }
    // Size of the drawing area (the bitmap of a memory context, the surface of a window context).
    SIZE DeviceSize() const;

    // ---- Recording ----------------------------------------------------------------------------
    // An explicit recorder: this context's own calls, at its device coordinates.
    void SetRecorder(std::shared_ptr<DcRecorder> recorder) {
        m_recorder = std::move(recorder);
        m_recordsPicture = false;
    }
    // Replaces the recorder alone, keeping what it records for (a picture or not); returns the
    // one it replaces. For drawing that must not show in the recording as calls of its own.
    std::shared_ptr<DcRecorder> SwapRecorder(std::shared_ptr<DcRecorder> recorder) {
        m_recorder.swap(recorder);
        return recorder;
    }
    // For a memory context made compatible with `reference`: when the reference's drawing is
    // recorded as a window's, this context records its own drawing as the picture of its bitmap,
    // and every copy of that picture onto a context recorded as a window's (a window context or
    // another such picture) records those calls there, moved (and scaled) to where the copy lands,
    // before the copy itself. So off-screen drawing, whether through CMemDC or a memory context
    // and bitmap made by hand, shows in a window's recording as texts and shapes rather than as
    // one blit. A plain recorded memory context (a test's canvas) records the copies alone.
    void FollowCopiesOf(const DcDevice& reference);
    // Whether this context's drawing is recorded as a window's: a recorded window context, or
    // an off-screen context recording its picture for one.
    bool RecordsForWindow() const { return m_recorder && (m_type == Type::Surface || m_recordsPicture); }
    const std::shared_ptr<DcRecorder>& Recorder() const { return m_recorder; }

    // ---- State --------------------------------------------------------------------------------
    DcAttributes& Attr() { return m_attr; }
    const DcAttributes& Attr() const { return m_attr; }
    int SaveDC();
    bool RestoreDC(int saved);

    // Selects a pen, brush, font, bitmap or region; returns the previous object's handle
    // (regions: the complexity, as an HGDIOBJ-sized integer), null on failure.
    HGDIOBJ SelectObject(HGDIOBJ handle);
    // The object behind a handle: a pen or brush this context used lately without the object
    // table's lock (charts select and fill with a few of them thousands of times a frame), else
    // the table's. Null for a handle that names nothing.
    std::shared_ptr<gdi::Object> LookupObject(HGDIOBJ handle);

    // ---- Pixels reaching a window ---------------------------------------------------------------
    // Runs `done` once the pixels drawn so far are on a surface context (a window's): at once on a
    // surface context; on a memory context right after the blit that copies it onto one (through
    // any memory contexts between). A memory context that goes away uncopied drops it.
    void WhenOnSurface(std::function<void()> done);
    // After a copy from `src` into this context: what waited for src's pixels waits for these.
    void TakeWhenOnSurface(DcDevice& src);
    HGDIOBJ CurrentObject(gdi::Kind kind) const;

    // ---- Mapping ------------------------------------------------------------------------------
    DPoint ToDevice(double x, double y) const;
    POINT ToDevicePoint(int x, int y) const;
    DPoint ToLogical(double x, double y) const;
    // True when logical to device is a whole-pixel translation (fast paths use m_offset).
    bool SimpleMapping() const { return m_simpleMap; }
    // Device-space lengths of a logical distance along x and y (pen widths, text sizes).
    double ScaleX() const;
    double ScaleY() const;
    void MappingChanged();

    // ---- Clipping -----------------------------------------------------------------------------
    const Region& EffectiveClip() const { return m_clip; }
    // The rows worth rasterising: the clip's rows with one row of margin on each side (so that
    // outlines found from neighbouring rows are right at the clip's edges).
    RECT ClipRows() const {
        return RECT{m_clipRect.left, m_clipRect.top - 1, m_clipRect.right, m_clipRect.bottom + 1};
    }
    // op as in ExtSelectClipRgn; rgn null resets the clip (RGN_COPY). Returns the complexity.
    int SelectClip(const Region* rgn, int op);
    int IntersectClipRect(const RECT& logical);
    int ExcludeClipRect(const RECT& logical);
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(RECT* logical) const;
    bool PtVisible(int x, int y) const;
    bool RectVisible(const RECT& logical) const;

    // ---- Primitives (logical coordinates) -----------------------------------------------------
    POINT MoveTo(int x, int y);
    bool LineTo(int x, int y);
    bool Polyline(const POINT* pts, int count);
    bool PolylineTo(const POINT* pts, int count);
    bool PolyPolyline(const POINT* pts, const DWORD* counts, int polylines);
    bool Polygon(const POINT* pts, const int* counts, int polygons);
    bool Rectangle(const RECT& r);
    bool RoundRect(const RECT& r, int ellipseWidth, int ellipseHeight);
    bool Ellipse(const RECT& r);
    // kind: DrawKind::Arc, ::Pie or ::Chord.
    bool ArcShape(int kind, const RECT& r, POINT start, POINT end);
    bool FillRect(const RECT& r, const gdi::BrushObject* brush);
    void FillSolidRect(const RECT& r, COLORREF color);
    bool FrameRect(const RECT& r, const gdi::BrushObject* brush);
    bool InvertRect(const RECT& r);
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    bool FillRegion(const Region& logicalRgn, const gdi::BrushObject* brush);
    bool FrameRegion(const Region& logicalRgn, const gdi::BrushObject* brush, int width, int height);
    bool InvertRegion(const Region& logicalRgn);
    void DrawFocusRect(const RECT& r);

    // ---- Blits ----------------------------------------------------------------------------------
    bool StretchBlt(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh, DWORD rop);
    bool TransparentBlt(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                        COLORREF key);
    bool AlphaBlend(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend);
    // A copy (blend false) or alpha blend (blend true) through a rotating world transform.
    bool TransformedBlit(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                         bool blend, BYTE constantAlpha);
    bool GradientFill(const TRIVERTEX* vertices, ULONG count, const void* mesh, ULONG meshCount, ULONG mode);

    // ---- Text -----------------------------------------------------------------------------------
    const gdi::ResolvedFont& Font() const;
    // ExtTextOut with GBK text; dx (optional) gives the advance of every byte's character.
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx);
    // Extent of GBK text in logical units (TEXTMETRIC height, advance width plus character extra).
    SIZE TextExtent(std::string_view text) const;
    // DrawText with GBK text; returns the height of the text, and updates *rect with DT_CALCRECT.
    int DrawText(std::string_view text, RECT* rect, UINT format);
    void GetTextMetrics(TEXTMETRIC* tm) const;

    // ---- Pixel access (device coordinates; for blits and tests) ---------------------------------
    // The pixel word at device (x, y), or null outside the surface.
    uint32_t* PixelAt(int x, int y) const;
    // Call before reading or writing pixels directly, and after drawing on them with cairo.
    void BeginDirect() const;
    void EndDirect() const;
    // A cairo context on the surface, translated to device coordinates and clipped to the
    // effective clip. Owned by the device; balance with ReleaseCairo.
    cairo_t* AcquireCairo();
    void ReleaseCairo();

    // ---- Internals shared by the primitive files ----------------------------------------------
    // Fills row y, device x in [x0, x1), clipped, with a solid pixel under `rop2`.
    void FillSpan(int y, int x0, int x1, uint32_t pixel, int rop2);
    // Fills row y with a brush (solid, hatch or pattern) under `rop2`.
    void FillSpanBrush(int y, int x0, int x1, const gdi::BrushObject& brush, int rop2);
    void FillDeviceRect(const RECT& device, uint32_t pixel, int rop2);
    // The device rectangle filled with a brush under `rop2`, inside the clip.
    void FillDeviceRect(const RECT& device, const gdi::BrushObject& brush, int rop2);
    void FillDeviceRegion(const Region& device, const gdi::BrushObject& brush, int rop2);
    // A 1-pixel line in device space from p to q, end point excluded, with the pen's style.
    void CosmeticLine(POINT p, POINT q, const gdi::PenObject& pen, int& styleCounter);
    // A solid 1-pixel line from p to q (device space, end point excluded) whose ends both lie
    // inside a rectangular clip, under `rop`.
    void SolidLineInside(POINT p, POINT q, uint32_t fg, int rop);
    // One segment of a one-pixel cosmetic pen in device space, its end left out.
    void ThinSegment(POINT p, POINT q, const gdi::PenObject& pen, int& styleCounter);
    // Strokes a device-space path (list of contours, closed or not) with the current pen.
    void StrokeDevicePath(const std::vector<std::vector<DPoint>>& contours, const std::vector<bool>& closed,
                          bool excludeLastPoint);
    // Fills device-space contours with the current brush.
    void FillDevicePolygons(const std::vector<std::vector<DPoint>>& contours, int fillMode);
    // Draws a closed shape given as its device pixel set (pen on its boundary, brush inside).
    bool DrawAreaShape(const Region& shape, const Region& fillWithoutPen);
    uint32_t PenPixel(const gdi::PenObject& pen) const {
        return PixelFromColor(pen.usesDcColour ? m_attr.dcPenColor : pen.color);
    }
    uint32_t BrushPixel(const gdi::BrushObject& brush) const {
        return PixelFromColor(brush.usesDcColour ? m_attr.dcBrushColor : brush.color);
    }
    bool Record() const { return m_recorder != nullptr; }
    // Fills a call's common fields (colours, pen, brush or `brush`, font) and records it.
    void Emit(DrawCall& call, const gdi::BrushObject* brush = nullptr) const;
    // For a copy from `src`'s device rectangle `srcArea` to this context's device rectangle
    // `destArea` (either may run backwards: a mirrored copy): when `src` records a picture and
    // this context records for a window, the picture's calls are recorded here where the copy
    // puts them. Fills of `transparentKey` (a key-colour copy) leave nothing and are left out.
    // A plain copy (SRCCOPY) over this picture's whole bitmap starts the picture afresh.
    void RecordCopiedPicture(const DcDevice& src, RECT srcArea, RECT destArea, DWORD rop3,
                             const COLORREF* transparentKey = nullptr) const;

private:
    void UpdateClip();
    // Text straight into the surface's pixels: the context has them, maps logical to device by a
    // whole-pixel translation, records nothing, and the font is neither rotated nor decorated.
    bool DrawsTextDirectly(const gdi::ResolvedFont& f) const;
    // DrawText of one line with nothing to take out, break or shorten, for a context that draws
    // text directly; returns the text's height as DrawText does.
    int DrawTextCell(std::string_view text, const RECT& rect, UINT format, const gdi::ResolvedFont& f,
                     int lineHeight);
    // ExtTextOut (without per-character advances) for a context that draws text directly.
    bool ExtTextOutDirect(int x, int y, UINT options, const RECT* rect, std::string_view text);
    // Device box `box` filled with `pixel` inside the clip and, when given, the device rectangle
    // `limit`.
    void FillDeviceBox(RECT box, const RECT* limit, uint32_t pixel);
    // The colour painted through a run's coverage whose cell origin is device point (x, y), inside
    // the clip and, when given, the device rectangle `limit`.
    void PaintCoverage(const gdi::TextMask& mask, int x, int y, const RECT* limit, COLORREF colour);
    // Whether a device rectangle covers the whole drawing area.
    bool CoversDevice(const RECT& device) const;
    void BindBitmap(const std::shared_ptr<gdi::BitmapObject>& bitmap);

    Type m_type;
    HDC m_handle = nullptr;
    cairo_surface_t* m_surface = nullptr;  // referenced
    uint32_t* m_bits = nullptr;
    int m_stride = 0;  // in pixels
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    POINT m_origin{0, 0};
    Region m_meta;  // surface clip, device coordinates
    Region m_clip;  // effective clip, device coordinates
    RECT m_clipRect{0, 0, 0, 0};
    bool m_clipIsRect = true;

    DcAttributes m_attr;
    std::vector<DcAttributes> m_saved;

    bool m_simpleMap = true;
    POINT m_offset{0, 0};  // logical -> device translation when m_simpleMap

    std::shared_ptr<DcRecorder> m_recorder;
    bool m_recordsPicture = false;  // m_recorder holds the picture of the selected bitmap
    cairo_t* m_cairo = nullptr;
    int m_cairoDepth = 0;
    // LookupObject's pens and brushes, each with the table's deletion count when it was last
    // known to be alive.
    struct Recent {
        std::shared_ptr<gdi::Object> object;
        uint64_t alive = 0;
    };
    std::array<Recent, 4> m_recent;
    size_t m_recentNext = 0;
    std::vector<std::function<void()>> m_whenOnSurface;
};

// ---- The handle table (DcDevice.cpp makes and frees devices; lookups take no lock) -------------
namespace dctable {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1024;
constexpr uintptr_t kDcTag = uintptr_t(0x3) << 40;

struct Slot {
    std::atomic<DcDevice*> device{nullptr};
    std::atomic<uint32_t> generation{1};
};

// Chunks of slots, never freed once made; constant-initialised, so reading needs no guard.
extern std::atomic<Slot*> g_chunks[kMaxChunks];

// A handle packs its slot index plus one (low 20 bits) and the slot's generation (above).
inline bool Split(HDC hdc, uint32_t& index, uint32_t& generation) {
    auto v = reinterpret_cast<uintptr_t>(hdc);
    if ((v & ~((uintptr_t(1) << 40) - 1)) != kDcTag) return false;
    uintptr_t idx = v & 0xFFFFF;
    if (idx == 0 || idx > kChunkSize * kMaxChunks) return false;
    index = static_cast<uint32_t>(idx - 1);
    generation = static_cast<uint32_t>((v >> 20) & 0xFFFFF);
    return true;
}

inline Slot* SlotAt(uint32_t index) {
    Slot* chunk = g_chunks[index >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
}

}  // namespace dctable

inline DcDevice* DcDevice::FromHandle(HDC hdc) {
    uint32_t index, generation;
    if (!dctable::Split(hdc, index, generation)) return nullptr;
    dctable::Slot* slot = dctable::SlotAt(index);
    if (!slot || (slot->generation.load(std::memory_order_acquire) & 0xFFFFF) != generation) return nullptr;
    return slot->device.load(std::memory_order_acquire);
}

}  // namespace platform

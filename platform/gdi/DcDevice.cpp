// DcDevice: handles, binding, saved states, mapping, clipping, object selection and the span
// writers every primitive ends in.

#include "platform/gdi/DcDevice.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDeletions.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace platform {

// ---- Handle table ---------------------------------------------------------------------------
// Drawing calls look their device up on every call, so lookups take no lock: slots live in
// chunks that are never freed, and a handle carries its slot's generation.
namespace dctable {
// Keeps everything a drawing call needs from its context: handle, bound surface, attributes,
// mapping and clip. Create hands out a handle, BindSurface or BindBitmap attaches pixels, and
// logical coordinates pass through ToDevice before FillSpan and its relatives write them inside
// m_clip. The mapping shortcut and the effective clip are derived values, so MappingChanged and
// UpdateClip must run after the attributes they come from change. Raw pixel writes belong between
// BeginDirect and EndDirect. Where a recorder is attached, Emit and RecordCopiedPicture keep a
// list of calls alongside the pixels.
std::atomic<Slot*> g_chunks[kMaxChunks] = {};
}  // namespace dctable

namespace {

using dctable::kChunkBits;
using dctable::kChunkSize;
using dctable::kDcTag;
using dctable::kMaxChunks;
using dctable::SlotAt;
using DcSlot = dctable::Slot;

// State for handing out slots, touched only under the mutex; lookups go to the chunks directly and
// do not need it.
struct DcTable {
    std::mutex mutex;
    // Slots handed out at least once. It only grows, while released slots come back through
    // freeList.
    uint32_t used = 0;
    std::vector<uint32_t> freeList;
};

DcTable& Table() {
    static DcTable* table = new DcTable;  // never destroyed: contexts may be released during exit
    return *table;
}

bool SplitDc(HDC hdc, uint32_t& index, uint32_t& generation) {
    return dctable::Split(hdc, index, generation);
}

}  // namespace

// Takes a released slot if there is one, otherwise the next unused one, and returns null when the
// table is full. The device is built before the lock is taken, so its construction does not hold
// up other threads.
HDC DcDevice::Create(Type type) {
    auto* device = new DcDevice(type);
    DcTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        if (t.used >= kChunkSize * kMaxChunks) {
            delete device;
            return nullptr;
        }
        index = t.used++;
        // A chunk is allocated when its first slot is needed. The release store makes its
        // initialised slots visible to readers that take no lock.
        if (!dctable::g_chunks[index >> kChunkBits].load())
            dctable::g_chunks[index >> kChunkBits].store(new DcSlot[kChunkSize], std::memory_order_release);
    }
    DcSlot* slot = SlotAt(index);
    // Generation in bits 20 to 39 and index + 1 below it, so the low part is never zero. Slot 0
    // first gives the tag with 1; after one release the same slot gives the tag with 0x100001, and
    // the old handle no longer matches.
    uint32_t gen = slot->generation.load() & 0xFFFFF;
    auto hdc = reinterpret_cast<HDC>(kDcTag | (uintptr_t(gen) << 20) | (uintptr_t(index) + 1));
    device->m_handle = hdc;
    // Published last, once the device knows its handle, so a thread that finds the device sees it
    // complete.
    slot->device.store(device, std::memory_order_release);
    return hdc;
}

// Invalidates the handle under the lock and deletes the device afterwards. A second call with the
// same handle fails on the generation.
bool DcDevice::Destroy(HDC hdc) {
    uint32_t index, generation;
    if (!SplitDc(hdc, index, generation)) return false;
    DcDevice* device = nullptr;
    {
        DcTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        DcSlot* slot = SlotAt(index);
        if (!slot || (slot->generation.load() & 0xFFFFF) != generation) return false;
        device = slot->device.exchange(nullptr);
        if (!device) return false;
        // The generation moves on before the slot is offered again, so the next owner's handle
        // differs from this one.
        slot->generation.fetch_add(1);
        t.freeList.push_back(index);
    }
    // Outside the lock, because the destructor releases cairo objects and shared resources and
    // needs nothing from the table.
    delete device;
    return true;
}

// ---- Construction and binding -----------------------------------------------------------------

namespace {

// One bitmap serves all memory contexts. It is marked as stock so that SelectObject accepts it
// even while other contexts have it selected.
std::shared_ptr<gdi::BitmapObject> DefaultBitmap() {
    // The 1x1 monochrome bitmap a new memory context starts with.
    static std::shared_ptr<gdi::BitmapObject> bmp = [] {
        auto b = gdi::NewBitmap(1, 1, 0xFF000000u);
        b->monochrome = true;
        b->bitsPerPixel = 1;
        b->MarkStock();
        gdi::Register(b);
        return b;
    }();
    return bmp;
}

template <typename T>
std::shared_ptr<T> StockAs(int index) {
    return std::static_pointer_cast<T>(gdi::Stock(index));
}

}  // namespace

// Starts with stock objects, so pen, brush, font and palette are set before the first drawing
// call. A memory context gets pixels at once; the other types have none until BindSurface is
// called.
DcDevice::DcDevice(Type type) : m_type(type) {
    m_attr.pen = StockAs<gdi::PenObject>(BLACK_PEN);
    m_attr.brush = StockAs<gdi::BrushObject>(WHITE_BRUSH);
    m_attr.font = StockAs<gdi::FontObject>(SYSTEM_FONT);
    m_attr.palette = gdi::Stock(DEFAULT_PALETTE);
    if (type == Type::Memory) BindBitmap(DefaultBitmap());
}

// The cairo context goes before the surface reference held by this device. Lowering selectedIn
// frees the bitmap for selection into another context.
DcDevice::~DcDevice() {
    if (m_cairo) cairo_destroy(m_cairo);
    if (m_attr.bitmap) m_attr.bitmap->selectedIn.fetch_sub(1);
    if (m_surface) cairo_surface_destroy(m_surface);
}

// The clip is given in surface coordinates, not relative to the origin.
bool DcDevice::BindSurface(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    return BindSurface(surface, origin, Region(clip));
}

// Replaces the surface and everything derived from it. Only ARGB32 and RGB24 image surfaces in
// good state are accepted; otherwise the device is left without pixels, with an empty clip, and
// false is returned. The application's own clip in m_attr survives and is applied again at the
// end.
bool DcDevice::BindSurface(cairo_surface_t* surface, POINT origin, const Region& clip) {
    // A cairo context belongs to the surface it was made for, so it cannot outlive the change.
    if (m_cairo) {
        cairo_destroy(m_cairo);
        m_cairo = nullptr;
        m_cairoDepth = 0;
    }
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_bits = nullptr;
    m_stride = m_surfaceWidth = m_surfaceHeight = 0;
    m_origin = origin;
    m_meta.SetEmpty();
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_format_t fmt = cairo_image_surface_get_format(surface);
        if (fmt == CAIRO_FORMAT_ARGB32 || fmt == CAIRO_FORMAT_RGB24) {
            m_surface = cairo_surface_reference(surface);
            m_bits = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
            // Counted in pixels rather than bytes, because the rows are addressed through uint32_t
            // pointers.
            m_stride = cairo_image_surface_get_stride(surface) / 4;
            m_surfaceWidth = cairo_image_surface_get_width(surface);
            m_surfaceHeight = cairo_image_surface_get_height(surface);
            // Cut to the surface first and then shifted into device space. With origin (100, 50)
            // the surface clip 100, 50, 300, 150 becomes 0, 0, 200, 100. Span writers rely on this
            // cut, as they check nothing but the clip.
            m_meta = Region::Combine(clip, Region(RECT{0, 0, m_surfaceWidth, m_surfaceHeight}), RGN_AND);
            m_meta.Offset(-origin.x, -origin.y);
        }
    }
    UpdateClip();
    return m_surface != nullptr;
}

void DcDevice::BindBitmap(const std::shared_ptr<gdi::BitmapObject>& bitmap) {
    // Another bitmap is another picture: nothing recorded so far is on it.
    if (m_recordsPicture && m_recorder && bitmap != m_attr.bitmap) m_recorder->Clear();
    // The old bitmap's count drops before the pointer is replaced, so m_attr.bitmap must still
    // name the bitmap that is really selected when this is called.
    if (m_attr.bitmap) m_attr.bitmap->selectedIn.fetch_sub(1);
    m_attr.bitmap = bitmap;
    bitmap->selectedIn.fetch_add(1);
    BindSurface(bitmap->surface, POINT{0, 0}, RECT{0, 0, bitmap->width, bitmap->height});
}

// For a memory context this is the bitmap's size; for others it is the extent of the clip given at
// binding, before any application clip.
SIZE DcDevice::DeviceSize() const {
    if (m_type == Type::Memory && m_attr.bitmap) return SIZE{m_attr.bitmap->width, m_attr.bitmap->height};
    RECT b = m_meta.Bounds();
    return SIZE{b.right - b.left, b.bottom - b.top};
}

// ---- Saved states ---------------------------------------------------------------------------

int DcDevice::SaveDC() {
    // Returns the new depth as the level to restore, starting at 1; 0 reports failure once 4096
    // states are held.
    if (m_saved.size() >= 4096) return 0;
    m_saved.push_back(m_attr);
    return static_cast<int>(m_saved.size());
}

bool DcDevice::RestoreDC(int saved) {
    // Negative values count back from the most recent save, as Windows does.
    int depth = static_cast<int>(m_saved.size());
    // With 3 saved states, -1 means level 3 and -3 means level 1, while a positive 2 means level 2
    // itself. Zero and anything beyond the depth fail without a change.
    int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth) return false;
    DcAttributes restored = std::move(m_saved[static_cast<size_t>(target - 1)]);
    // The restored level and all later ones are dropped, so each saved state can be restored once.
    m_saved.resize(static_cast<size_t>(target - 1));
    // Only the current bitmap counts as selected; saved states merely keep theirs alive.
    std::shared_ptr<gdi::BitmapObject> current = m_attr.bitmap;
    std::shared_ptr<gdi::BitmapObject> wanted = restored.bitmap;
    m_attr = std::move(restored);
    // The current bitmap is put back for a moment so that BindBitmap lowers the count of the right
    // one and then binds the saved one with its surface.
    m_attr.bitmap = current;
    if (m_type == Type::Memory && wanted && wanted != current) BindBitmap(wanted);
    // The restored attributes bring their own mapping and clip, so both derived values are rebuilt
    // even when the bitmap stays the same.
    MappingChanged();
    UpdateClip();
    return true;
}

// ---- Objects --------------------------------------------------------------------------------

std::shared_ptr<gdi::Object> DcDevice::LookupObject(HGDIOBJ handle) {
    if (!handle) return nullptr;
    // Read before the table is asked, so a deletion after that question moves the count on.
    const uint64_t now = gdi::DeletionCount();
    for (Recent& r : m_recent) {
        if (!r.object || r.object->Handle() != handle) continue;
        if (r.alive == now) return r.object;
        // Something was deleted since: whether it was this object only the table knows.
        auto obj = gdi::Lookup(handle);
        // The same object is confirmed for the new count. Otherwise the entry is emptied, which
        // also lets go of an object the table no longer knows under this handle.
        if (obj == r.object)
            r.alive = now;
        else
            r = Recent{};
        return obj;
    }
    auto obj = gdi::Lookup(handle);
    if (obj && (obj->GetKind() == gdi::Kind::Pen || obj->GetKind() == gdi::Kind::Brush)) {
        // The entries are overwritten in turn. Each holds a shared reference, so a deleted pen or
        // brush can stay in memory until its entry is replaced or emptied.
        m_recent[m_recentNext] = Recent{obj, now};
        m_recentNext = (m_recentNext + 1) % m_recent.size();
    }
    return obj;
}

// Runs the callback at once on a surface context; on any other it waits until the pixels have been
// copied on.
void DcDevice::WhenOnSurface(std::function<void()> done) {
    if (!done) return;
    if (m_type == Type::Surface)
        done();
    else
        m_whenOnSurface.push_back(std::move(done));
}

// Hands the waiting callbacks to the context that received the pixels. Through two memory contexts
// to a surface they move along twice and run at the last copy.
void DcDevice::TakeWhenOnSurface(DcDevice& src) {
    if (&src == this || src.m_whenOnSurface.empty()) return;
    std::vector<std::function<void()>> waiting;
    // The list is taken out before the loop, because a callback may run at once and could add to
    // the source's list while it is being walked.
    waiting.swap(src.m_whenOnSurface);
    for (std::function<void()>& done : waiting) WhenOnSurface(std::move(done));
}

// Returns the handle of the object replaced, or null on failure. A region is the exception: it
// returns the clip's complexity in the form of a handle.
HGDIOBJ DcDevice::SelectObject(HGDIOBJ handle) {
    auto obj = LookupObject(handle);
    if (!obj) return nullptr;
    HGDIOBJ old = nullptr;
    switch (obj->GetKind()) {
        case gdi::Kind::Pen:
            old = m_attr.pen ? m_attr.pen->Handle() : nullptr;
            m_attr.pen = std::static_pointer_cast<gdi::PenObject>(obj);
            return old;
        case gdi::Kind::Brush:
            old = m_attr.brush ? m_attr.brush->Handle() : nullptr;
            m_attr.brush = std::static_pointer_cast<gdi::BrushObject>(obj);
            return old;
        case gdi::Kind::Font:
            old = m_attr.font ? m_attr.font->Handle() : nullptr;
            m_attr.font = std::static_pointer_cast<gdi::FontObject>(obj);
            return old;
        case gdi::Kind::Bitmap: {
            // Other contexts draw on a surface given to them, so there is no bitmap to exchange.
            if (m_type != Type::Memory) return nullptr;
            auto bmp = std::static_pointer_cast<gdi::BitmapObject>(obj);
            // Tested before the selection count, which this context's own selection has already
            // raised.
            if (bmp == m_attr.bitmap) return handle;
            // A bitmap can be selected into one memory context at a time.
            if (bmp->selectedIn.load() > 0 && !bmp->IsStock()) return nullptr;
            old = m_attr.bitmap ? m_attr.bitmap->Handle() : nullptr;
            BindBitmap(bmp);
            return old;
        }
        case gdi::Kind::Region: {
            auto rgn = std::static_pointer_cast<gdi::RegionObject>(obj);
            // The region is copied into the clip, so later changes to the object have no effect
            // here.
            int result = SelectClip(&rgn->region, RGN_COPY);
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
        }
        case gdi::Kind::Palette:
        case gdi::Kind::Icon:
            return nullptr;
    }
    return nullptr;
}

HGDIOBJ DcDevice::CurrentObject(gdi::Kind kind) const {
    const gdi::Object* o = nullptr;
    switch (kind) {
        case gdi::Kind::Pen:
            o = m_attr.pen.get();
            break;
        case gdi::Kind::Brush:
            o = m_attr.brush.get();
            break;
        case gdi::Kind::Font:
            o = m_attr.font.get();
            break;
        case gdi::Kind::Bitmap:
            o = m_attr.bitmap.get();
            break;
        case gdi::Kind::Palette:
            o = m_attr.palette.get();
            break;
        case gdi::Kind::Region:
        case gdi::Kind::Icon:
            break;
    }
    return o ? o->Handle() : nullptr;
}

const gdi::ResolvedFont& DcDevice::Font() const {
    return gdi::Resolve(*m_attr.font);
}

// ---- Mapping --------------------------------------------------------------------------------

void DcDevice::MappingChanged() {
    const XFORM& f = m_attr.xform;
    bool identityWorld =
        m_attr.graphicsMode != GM_ADVANCED || (f.eM11 == 1 && f.eM12 == 0 && f.eM21 == 0 && f.eM22 == 1 &&
                                               f.eDx == std::floor(f.eDx) && f.eDy == std::floor(f.eDy));
    m_simpleMap = m_attr.mapMode == MM_TEXT && identityWorld;
    if (m_simpleMap) {
        int wx = m_attr.graphicsMode == GM_ADVANCED ? static_cast<int>(f.eDx) : 0;
        int wy = m_attr.graphicsMode == GM_ADVANCED ? static_cast<int>(f.eDy) : 0;
        // For example, a viewport origin of 10, a window origin of 3 and a world shift of 5 add up
        // to an offset of 12.
        m_offset = POINT{m_attr.viewportOrg.x - m_attr.windowOrg.x + wx,
                         m_attr.viewportOrg.y - m_attr.windowOrg.y + wy};
    }
}

DPoint DcDevice::ToDevice(double x, double y) const {
    if (m_simpleMap) return DPoint{x + m_offset.x, y + m_offset.y};
    if (m_attr.graphicsMode == GM_ADVANCED) {
        const XFORM& f = m_attr.xform;
        // The world transform comes first and its result then goes through window and viewport;
        // the other order would scale the shift differently.
        double wx = x * f.eM11 + y * f.eM21 + f.eDx;
        double wy = x * f.eM12 + y * f.eM22 + f.eDy;
        x = wx;
        y = wy;
    }
    double sx = 1, sy = 1;
    if (m_attr.mapMode != MM_TEXT) {
        // A window extent of zero is taken as 1 to avoid the division. With window extent 100,
        // viewport extent 200, window origin 10 and viewport origin 5, x = 30 gives (30 - 10) * 2
        // + 5 = 45.
        sx = double(m_attr.viewportExt.cx) / (m_attr.windowExt.cx ? m_attr.windowExt.cx : 1);
        sy = double(m_attr.viewportExt.cy) / (m_attr.windowExt.cy ? m_attr.windowExt.cy : 1);
    }
    return DPoint{(x - m_attr.windowOrg.x) * sx + m_attr.viewportOrg.x,
                  (y - m_attr.windowOrg.y) * sy + m_attr.viewportOrg.y};
}

POINT DcDevice::ToDevicePoint(int x, int y) const {
    if (m_simpleMap) return POINT{x + m_offset.x, y + m_offset.y};
    DPoint d = ToDevice(x, y);
    // Halves go upwards on both sides of zero, 2.5 to 3 and -2.5 to -2, so shifting a shape across
    // zero does not change its rounded size.
    return POINT{static_cast<LONG>(std::floor(d.x + 0.5)), static_cast<LONG>(std::floor(d.y + 0.5))};
}

// Undoes ToDevice in reverse order: first viewport and window, then the world transform.
DPoint DcDevice::ToLogical(double x, double y) const {
    if (m_simpleMap) return DPoint{x - m_offset.x, y - m_offset.y};
    double sx = 1, sy = 1;
    if (m_attr.mapMode != MM_TEXT) {
        sx = double(m_attr.viewportExt.cx) / (m_attr.windowExt.cx ? m_attr.windowExt.cx : 1);
        sy = double(m_attr.viewportExt.cy) / (m_attr.windowExt.cy ? m_attr.windowExt.cy : 1);
        // A zero viewport extent has no inverse; a factor of 1 avoids dividing by zero.
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
    }
    double px = (x - m_attr.viewportOrg.x) / sx + m_attr.windowOrg.x;
    double py = (y - m_attr.viewportOrg.y) / sy + m_attr.windowOrg.y;
    if (m_attr.graphicsMode == GM_ADVANCED) {
        const XFORM& f = m_attr.xform;
        double det = double(f.eM11) * f.eM22 - double(f.eM12) * f.eM21;
        // A world transform that flattens the plane cannot be inverted, so its step is left out
        // and the page coordinates are returned.
        if (det != 0) {
            double tx = px - f.eDx, ty = py - f.eDy;
            px = (tx * f.eM22 - ty * f.eM21) / det;
            py = (ty * f.eM11 - tx * f.eM12) / det;
        }
    }
    return DPoint{px, py};
}

// The length of a logical unit step along x in device pixels. Measuring the length keeps it right
// under rotation: a quarter turn that doubles sizes still gives 2.
double DcDevice::ScaleX() const {
    if (m_simpleMap) return 1.0;
    DPoint a = ToDevice(0, 0), b = ToDevice(1, 0);
    return std::hypot(b.x - a.x, b.y - a.y);
}

double DcDevice::ScaleY() const {
    if (m_simpleMap) return 1.0;
    DPoint a = ToDevice(0, 0), b = ToDevice(0, 1);
    return std::hypot(b.x - a.x, b.y - a.y);
}

// ---- Clipping -------------------------------------------------------------------------------

void DcDevice::UpdateClip() {
    m_clip = m_attr.hasClip ? Region::Combine(m_meta, m_attr.clip, RGN_AND) : m_meta;
    m_clipIsRect = m_clip.Rects().size() <= 1;
    m_clipRect = m_clip.Bounds();
}

int DcDevice::SelectClip(const Region* rgn, int op) {
    if (!rgn) {
        // No region means removing the clip, which makes sense only for a copy; any other
        // operation is an error and changes nothing.
        if (op != RGN_COPY) return ERROR;
        m_attr.hasClip = false;
        m_attr.clip.SetEmpty();
    } else if (op == RGN_COPY || !m_attr.hasClip) {
        // Combining with "no clip" means combining with the whole surface.
        Region base = m_attr.hasClip ? m_attr.clip : m_meta;
        m_attr.clip = op == RGN_COPY ? *rgn : Region::Combine(base, *rgn, op);
        m_attr.hasClip = true;
    } else {
        m_attr.clip = Region::Combine(m_attr.clip, *rgn, op);
    }
    // The surface part is applied again here, so a union cannot open the clip beyond the surface.
    UpdateClip();
    return m_clip.Complexity();
}

namespace {
RECT DeviceRectOf(const DcDevice& dc, const RECT& r) {
    // A mapping that flips an axis swaps the edges, so they are sorted: at a factor of -1, top 10
    // and bottom 20 become -20 and -10.
    POINT a = dc.ToDevicePoint(r.left, r.top), b = dc.ToDevicePoint(r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
}  // namespace

// Under a context without a clip this cuts the whole surface down to the rectangle, as SelectClip
// supplies that base.
int DcDevice::IntersectClipRect(const RECT& logical) {
    Region r(DeviceRectOf(*this, logical));
    return SelectClip(&r, RGN_AND);
}

int DcDevice::ExcludeClipRect(const RECT& logical) {
    Region r(DeviceRectOf(*this, logical));
    return SelectClip(&r, RGN_DIFF);
}

int DcDevice::OffsetClipRgn(int dx, int dy) {
    // Only the application's clip moves. Without one nothing changes, and the complexity of the
    // surface part is returned.
    if (m_attr.hasClip) {
        int sdx = static_cast<int>(std::lround(dx * ScaleX())),
            sdy = static_cast<int>(std::lround(dy * ScaleY()));
        m_attr.clip.Offset(sdx, sdy);
        UpdateClip();
    }
    return m_clip.Complexity();
}

int DcDevice::GetClipBox(RECT* logical) const {
    RECT b = m_clip.Bounds();
    if (logical) {
        // The bounds go back through the inverse mapping and are sorted, because a flipped axis
        // swaps the corners.
        DPoint a = ToLogical(b.left, b.top), c = ToLogical(b.right, b.bottom);
        logical->left = static_cast<LONG>(std::lround(std::min(a.x, c.x)));
        logical->top = static_cast<LONG>(std::lround(std::min(a.y, c.y)));
        logical->right = static_cast<LONG>(std::lround(std::max(a.x, c.x)));
        logical->bottom = static_cast<LONG>(std::lround(std::max(a.y, c.y)));
    }
    return m_clip.Complexity();
}

bool DcDevice::PtVisible(int x, int y) const {
    POINT p = ToDevicePoint(x, y);
    return m_clip.Contains(p.x, p.y);
}

bool DcDevice::RectVisible(const RECT& logical) const {
    return m_clip.Intersects(DeviceRectOf(*this, logical));
}

// ---- Pixels ---------------------------------------------------------------------------------

uint32_t* DcDevice::PixelAt(int x, int y) const {
    if (!m_bits) return nullptr;
    int sx = x + m_origin.x, sy = y + m_origin.y;
    if (sx < 0 || sy < 0 || sx >= m_surfaceWidth || sy >= m_surfaceHeight) return nullptr;
    return m_bits + static_cast<ptrdiff_t>(sy) * m_stride + sx;
}

// cairo may hold drawing back, so it is flushed before the pixels are touched directly.
void DcDevice::BeginDirect() const {
    if (m_surface) cairo_surface_flush(m_surface);
}

// Tells cairo that the pixels changed behind its back; otherwise it may go on using cached
// content.
void DcDevice::EndDirect() const {
    if (m_surface) cairo_surface_mark_dirty(m_surface);
}

// Fills columns x0 up to but not including x1 of one device row. It leaves flushing and marking to
// the caller, so a series of spans needs that only once.
void DcDevice::FillSpan(int y, int x0, int x1, uint32_t pixel, int rop2) {
    if (!m_bits || x0 >= x1) return;
    uint32_t* row = m_bits + static_cast<ptrdiff_t>(y + m_origin.y) * m_stride + m_origin.x;
    // With a single clip rectangle two comparisons replace the walk through the region.
    if (m_clipIsRect) {
        if (y < m_clipRect.top || y >= m_clipRect.bottom) return;
        int a = std::max(x0, static_cast<int>(m_clipRect.left)),
            b = std::min(x1, static_cast<int>(m_clipRect.right));
        if (a < b) FillRowRop2(row, a, b, pixel, rop2);
        return;
    }
    m_clip.ClipSpan(y, x0, x1, [&](int a, int b) { FillRowRop2(row, a, b, pixel, rop2); });
}

namespace {

// Hatch patterns are 8x8 with the foreground in the brush colour; bit 7 is the leftmost pixel.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The remainder of a negative number is negative in C++, so -3 against 8 is turned into 5. Without
// it, pixels left of or above the brush origin would index outside the pattern.
inline int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

// Patterns are anchored at the brush origin rather than at the span, so rows and neighbouring
// shapes filled separately join without a seam. Solid brushes, and pattern brushes without a
// bitmap, take the faster one-colour path.
void DcDevice::FillSpanBrush(int y, int x0, int x1, const gdi::BrushObject& brush, int rop2) {
    if (brush.style == BS_NULL) return;
    if (brush.style == BS_SOLID || (brush.style == BS_PATTERN && !brush.pattern)) {
        FillSpan(y, x0, x1, BrushPixel(brush), rop2);
        return;
    }
    if (!m_bits || x0 >= x1) return;
    uint32_t* row = m_bits + static_cast<ptrdiff_t>(y + m_origin.y) * m_stride + m_origin.x;
    auto paint = [&](int a, int b) {
        for (int x = a; x < b; ++x) {
            uint32_t px;
            if (brush.style == BS_HATCHED) {
                // Keeps an out-of-range hatch number inside the table of six patterns.
                int hatch = std::clamp(brush.hatch, 0, 5);
                uint8_t bits = kHatch[hatch][Mod(y - m_attr.brushOrg.y, 8)];
                // Column 1 of a row with the bits 0x40 looks at bit 6, which is set, and so takes
                // the brush colour.
                bool fg = (bits >> (7 - Mod(x - m_attr.brushOrg.x, 8))) & 1;
                if (fg) {
                    px = PixelFromColor(brush.color);
                } else {
                    // In transparent mode the gaps are skipped altogether, so the raster operation
                    // is not applied to them either.
                    if (m_attr.bkMode == TRANSPARENT) continue;
                    px = PixelFromColor(m_attr.bkColor);
                }
            } else {
                const gdi::BitmapObject& pat = *brush.pattern;
                int px_ = Mod(x - m_attr.brushOrg.x, pat.width), py_ = Mod(y - m_attr.brushOrg.y, pat.height);
                uint32_t v = pat.Pixels()[static_cast<ptrdiff_t>(py_) * pat.StridePixels() + px_];
                // White bits take the background colour and black bits the text colour, as with
                // monochrome sources in blits.
                if (pat.monochrome)
                    px = PixelFromColor((v & kColourBits) ? m_attr.bkColor : m_attr.textColor);
                else
                    px = kOpaque | v;
            }
            row[x] = ApplyRop2(rop2, px, row[x]);
        }
    };
    if (m_clipIsRect) {
        if (y < m_clipRect.top || y >= m_clipRect.bottom) return;
        int a = std::max(x0, static_cast<int>(m_clipRect.left)),
            b = std::min(x1, static_cast<int>(m_clipRect.right));
        if (a < b) paint(a, b);
        return;
    }
    m_clip.ClipSpan(y, x0, x1, paint);
}

// Fills a device rectangle in one colour. A clip of several rectangles goes row by row through
// FillSpan; a single one is applied once to the whole box.
void DcDevice::FillDeviceRect(const RECT& r, uint32_t pixel, int rop2) {
    int top = std::max(r.top, m_clipRect.top), bottom = std::min(r.bottom, m_clipRect.bottom);
    if (!m_clipIsRect) {
        for (int y = top; y < bottom; ++y) FillSpan(y, r.left, r.right, pixel, rop2);
        return;
    }
    // A rectangular clip cuts every row alike: the columns are found once.
    const int left = std::max(r.left, m_clipRect.left), right = std::min(r.right, m_clipRect.right);
    // Tested before the row pointer is formed, so neither a missing surface nor an empty box leads
    // to address arithmetic.
    if (!m_bits || left >= right || top >= bottom) return;
    const ptrdiff_t stride = m_stride;  // a local: stores through row cannot change it
    uint32_t* row = m_bits + static_cast<ptrdiff_t>(top + m_origin.y) * stride + m_origin.x;
    if (rop2 == R2_COPYPEN && right - left <= 4) {
        // Narrow boxes (a chart's bars and frames): a store or a few per row beat a call per row.
        const uint32_t v = kOpaque | pixel;
        for (int y = top; y < bottom; ++y, row += stride)
            for (int x = left; x < right; ++x) row[x] = v;
        return;
    }
    for (int y = top; y < bottom; ++y, row += stride) FillRowRop2(row, left, right, pixel, rop2);
}

void DcDevice::FillDeviceRect(const RECT& r, const gdi::BrushObject& brush, int rop2) {
    if (brush.style == BS_NULL) return;
    if (brush.style == BS_SOLID || (brush.style == BS_PATTERN && !brush.pattern)) {
        // A solid brush has one colour for every row.
        FillDeviceRect(r, BrushPixel(brush), rop2);
        return;
    }
    // Cutting the rows to the clip's bounds first spares a tall rectangle the calls for rows that
    // cannot show.
    int top = std::max(r.top, m_clipRect.top), bottom = std::min(r.bottom, m_clipRect.bottom);
    for (int y = top; y < bottom; ++y) FillSpanBrush(y, r.left, r.right, brush, rop2);
}

void DcDevice::FillDeviceRegion(const Region& device, const gdi::BrushObject& brush, int rop2) {
    for (const RECT& r : device.Rects()) FillDeviceRect(r, brush, rop2);
}

// ---- Recording ------------------------------------------------------------------------------

namespace {
// Calls an off-screen picture holds at most (a full window's paint is a few thousand).
constexpr size_t kMaxPictureCalls = 50000;
}  // namespace

// Gives a memory context its own recorder when the reference records for a window, so that what is
// drawn off screen can be handed on by RecordCopiedPicture when it is copied.
void DcDevice::FollowCopiesOf(const DcDevice& reference) {
    if (m_type != Type::Memory || !reference.RecordsForWindow()) return;
    m_recorder = std::make_shared<DcRecorder>();
    m_recordsPicture = true;
}

// Uses the bitmap's size and ignores the clip.
bool DcDevice::CoversDevice(const RECT& device) const {
    const SIZE size = DeviceSize();
    return device.left <= 0 && device.top <= 0 && device.right >= size.cx && device.bottom >= size.cy;
}

// Adds the calls that made up the source's picture to this recorder, moved and scaled as the
// pixels are. Sources that record no picture add nothing, though a full plain copy has by then
// already cleared the old picture.
void DcDevice::RecordCopiedPicture(const DcDevice& src, RECT from, RECT to, DWORD rop3,
                                   const COLORREF* transparentKey) const {
    if (!RecordsForWindow()) return;
    // A plain copy over the whole bitmap replaces the picture that was there.
    const RECT toNormal{std::min(to.left, to.right), std::min(to.top, to.bottom), std::max(to.left, to.right),
                        std::max(to.top, to.bottom)};
    if (m_recordsPicture && rop3 == SRCCOPY && CoversDevice(toNormal)) m_recorder->Clear();
    // A copy within one context is left out, since adding to the list while walking through it
    // would be unsound.
    if (!src.m_recordsPicture || !src.m_recorder || &src == this) return;
    const int fromW = from.right - from.left, fromH = from.bottom - from.top;
    if (fromW == 0 || fromH == 0) return;
    const double kx = double(to.right - to.left) / fromW, ky = double(to.bottom - to.top) / fromH;
    // From 0 to 100 copied onto 10 to 210 gives a factor of 2, so x = 30 lands at 10 + 60 = 70. A
    // mirrored copy has a negative factor.
    auto mapX = [&](LONG x) { return static_cast<LONG>(std::lround(to.left + (x - from.left) * kx)); };
    auto mapY = [&](LONG y) { return static_cast<LONG>(std::lround(to.top + (y - from.top) * ky)); };
    // Each call is taken by value, so the source keeps its own picture unchanged and can be copied
    // again.
    for (DrawCall call : src.m_recorder->Calls()) {
        // A solid fill in the key colour is the background that the transparent copy leaves out;
        // kept in the list, it would seem to cover what lies beneath.
        if (transparentKey && call.kind == DrawKind::FillRect && call.brushStyle == BS_SOLID &&
            call.brushColor == *transparentKey)
            continue;
        if (call.kind == DrawKind::RoundRect) {
            // Its point is the corners' size, not a place.
            for (POINT& p : call.points)
                p = POINT{static_cast<LONG>(std::lround(p.x * std::abs(kx))),
                          static_cast<LONG>(std::lround(p.y * std::abs(ky)))};
        } else {
            for (POINT& p : call.points) p = POINT{mapX(p.x), mapY(p.y)};
        }
        const LONG l = mapX(call.rect.left), r = mapX(call.rect.right), t = mapY(call.rect.top),
                   b = mapY(call.rect.bottom);
        // Sorted again, because a negative factor swaps the edges.
        call.rect = RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
        m_recorder->Add(std::move(call));
    }
}

// Completes a call with the current pen, brush, colours and modes and appends it. The call may be
// moved from, so the caller should not use it afterwards. A brush passed in takes the place of the
// selected one.
void DcDevice::Emit(DrawCall& call, const gdi::BrushObject* brush) const {
    if (!m_recorder) return;
    const gdi::PenObject& pen = *m_attr.pen;
    if (!brush) brush = m_attr.brush.get();
    call.penStyle = pen.style;
    call.penWidth = pen.width;
    call.penColor = ColorFromPixel(PenPixel(pen));
    call.brushStyle = brush->style;
    call.brushColor = ColorFromPixel(BrushPixel(*brush));
    call.textColor = m_attr.textColor;
    call.bkColor = m_attr.bkColor;
    call.bkMode = m_attr.bkMode;
    call.rop2 = m_attr.rop2;
    // The font is resolved only for text, so other calls avoid that work. The height is the one
    // requested in the logical font, while face, weight and slant come from the resolved font.
    if (call.kind == DrawKind::Text) {
        const gdi::ResolvedFont& f = Font();
        call.fontFace = f.faceUtf8;
        call.fontHeight = m_attr.font->lf.lfHeight;
        call.fontWeight = f.tm.tmWeight;
        call.fontItalic = f.tm.tmItalic != 0;
    }
    // A solid fill over the whole bitmap hides everything drawn on it before. A buffer kept
    // for long and drawn on bit by bit keeps a bounded picture: past the limit it starts afresh.
    if (m_recordsPicture &&
        ((call.kind == DrawKind::FillRect && call.brushStyle == BS_SOLID && CoversDevice(call.rect)) ||
         m_recorder->Size() >= kMaxPictureCalls))
        m_recorder->Clear();
    // Added after any clearing, so the covering fill becomes the first entry of the new picture.
    m_recorder->Add(std::move(call));
}

}  // namespace platform

/*
 * Keeps the process-wide table that turns GDI handles into shared objects, and builds bitmaps and
 * the stock objects. Register puts an object in a slot and gives it a handle, Lookup checks a
 * handle and returns a shared reference, and Unregister empties the slot. One mutex guards the
 * slots and the free list, while the deletion count is atomic and read without it. Bitmaps get
 * their pixels from NewUnclearedSurface, and the stock set is built and registered on the first
 * call to Stock.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDeletions.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::gdi {

Object::~Object() = default;

FontObject::FontObject() : Object(Kind::Font) {}

FontObject::~FontObject() = default;

// Drops this object's reference to the surface. For surfaces made by NewUnclearedSurface, the last
// reference also frees the pixel memory.
BitmapObject::~BitmapObject() {
    if (surface) cairo_surface_destroy(surface);
}

// Writing through this pointer bypasses cairo, so flush the surface before and mark it dirty
// after, as NewBitmap does.
uint32_t* BitmapObject::Pixels() const {
    return surface ? reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)) : nullptr;
}

// Cairo counts the stride in bytes; dividing by the 4 bytes of a pixel lets row y start at
// Pixels() + y * stride.
int BitmapObject::StridePixels() const {
    return surface ? cairo_image_surface_get_stride(surface) / 4 : 0;
}

namespace {

// Handles pack a slot index (low 20 bits, plus one so that no handle is null) and the slot's
// generation (above), so a stale handle of a deleted object never names a newer one.
constexpr uintptr_t kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
// The generation fills bits 20 to 39, so everything from bit 40 up must equal this tag, which
// SplitHandle checks.
constexpr uintptr_t kTag = uintptr_t(0x4) << 40;  // keeps GDI handles apart from small integers

struct Slot {
    std::shared_ptr<Object> object;
    uint32_t generation = 1;
};

struct Table {
    std::mutex mutex;
    std::atomic<uint64_t> deletions{0};
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};

Table& GetTable() {
    static Table* table = new Table;  // never destroyed: handles may be released during exit
    return *table;
}

// Slot 0 in generation 1 gives 0x40000100001: the tag, then 1 shifted by 20, then index 0 plus
// one.
HGDIOBJ MakeHandle(uint32_t index, uint32_t generation) {
    uintptr_t v = kTag | (uintptr_t(generation & 0xFFFFF) << kIndexBits) | (uintptr_t(index) + 1);
    return reinterpret_cast<HGDIOBJ>(v);
}

// Checks the form only. Whether the slot exists and the generation is current is for the caller to
// test under the lock.
bool SplitHandle(HGDIOBJ h, uint32_t& index, uint32_t& generation) {
    auto v = reinterpret_cast<uintptr_t>(h);
    if ((v & ~((uintptr_t(1) << 40) - 1)) != kTag) return false;
    uintptr_t idx = v & kIndexMask;
    if (idx == 0) return false;
    index = static_cast<uint32_t>(idx - 1);
    generation = static_cast<uint32_t>((v >> kIndexBits) & 0xFFFFF);
    return true;
}

}  // namespace

HGDIOBJ Register(std::shared_ptr<Object> object) {
    if (!object) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        // The highest index is kIndexMask - 1, so that index plus one still fits in 20 bits. A
        // full table returns null.
        if (t.slots.size() >= kIndexMask) return nullptr;
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    // Taken after emplace_back, which may move the slots and would leave an earlier reference
    // dangling.
    Slot& s = t.slots[index];
    HGDIOBJ h = MakeHandle(index, s.generation);
    object->SetHandle(h);
    s.object = std::move(object);
    return h;
}

// The reference is copied under the lock, so the object outlives an Unregister on another thread
// for as long as the caller holds it.
std::shared_ptr<Object> Lookup(HGDIOBJ handle) {
    uint32_t index, generation;
    if (!SplitHandle(handle, index, generation)) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (index >= t.slots.size()) return nullptr;
    Slot& s = t.slots[index];
    if ((s.generation & 0xFFFFF) != generation) return nullptr;
    return s.object;
}

uint64_t DeletionCount() {
    return GetTable().deletions.load(std::memory_order_acquire);
}

bool Unregister(HGDIOBJ handle) {
    uint32_t index, generation;
    if (!SplitHandle(handle, index, generation)) return false;
    // Locals are destroyed in reverse order, so declaring this before the lock makes the object's
    // destructor run after the mutex is released.
    std::shared_ptr<Object> doomed;  // released outside the lock
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (index >= t.slots.size()) return false;
    Slot& s = t.slots[index];
    if ((s.generation & 0xFFFFF) != generation || !s.object) return false;
    // Reports success but leaves the slot, the handle and the deletion count as they were.
    if (s.object->IsStock()) return true;  // stock objects are never deleted
    doomed = std::move(s.object);
    // Counts the removal from the table; the object itself may live on through references obtained
    // from Lookup.
    t.deletions.fetch_add(1, std::memory_order_acq_rel);
    // Makes old handles to this slot fail the generation check before the slot is reused.
    ++s.generation;
    t.freeList.push_back(index);
    return true;
}

namespace {

// From this size on, pixel memory is aligned to and advised as large pages.
constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

// Returns a surface that owns its pixels, or null for a bad size or failed allocation. The
// contents are undefined, so the caller must write every pixel.
cairo_surface_t* NewUnclearedSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    const int bytesPerRow = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (bytesPerRow <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height);
    void* pixels = nullptr;
    // A 1920 by 1080 surface needs 8,294,400 bytes and is rounded up to four pages of 2 MiB,
    // 8,388,608 bytes.
    if (bytes >= kLargePage) {
        // Rounded up to whole large pages, so that the advice covers all of it.
        const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        if (posix_memalign(&pixels, kLargePage, rounded) != 0) pixels = nullptr;
        // Only a hint: the memory is usable even if the kernel declines, so the result is not
        // checked.
        if (pixels) madvise(pixels, rounded, MADV_HUGEPAGE);
    } else {
        pixels = std::malloc(bytes);
    }
    if (!pixels) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, bytesPerRow);
    // Cairo identifies user data by the key's address, so the key must be static. Attaching free
    // to it releases the pixels with the surface.
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &ownedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        // On this path the pixels were never attached, so destroying the surface does not free
        // them and they are freed separately.
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return surface;
}

std::shared_ptr<BitmapObject> NewBitmap(int width, int height, uint32_t fill) {
    // The pixels are written below, every one of them: they are not cleared first (cairo's own
    // allocation would clear a window's worth of pixels that the fill then writes again).
    cairo_surface_t* surface = NewUnclearedSurface(width, height);
    if (!surface) return nullptr;
    auto bmp = std::make_shared<BitmapObject>();
    bmp->surface = surface;
    bmp->width = width;
    bmp->height = height;
    cairo_surface_flush(bmp->surface);
    uint32_t* px = bmp->Pixels();
    int stride = bmp->StridePixels();
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying so that the row offset is not computed in int.
        uint32_t* row = px + static_cast<size_t>(y) * stride;
        if (fill == 0)
            std::memset(row, 0, static_cast<size_t>(width) * 4);
        else
            FillPixels(row, width, fill);
    }
    cairo_surface_mark_dirty(bmp->surface);
    return bmp;
}

namespace {

std::shared_ptr<Object> MakePen(int style, COLORREF color) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->color = color;
    return p;
}

std::shared_ptr<Object> MakeBrush(UINT style, COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->color = color;
    return b;
}

std::shared_ptr<Object> MakeFont(const char* face, int height, int weight) {
    auto f = std::make_shared<FontObject>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = GB2312_CHARSET;
    // Copies at most 31 bytes and never touches the last one, so the terminator of a long name
    // depends on lfFaceName starting out zeroed.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

struct StockSet {
    std::shared_ptr<Object> objects[20];
    StockSet() {
        objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
        objects[WHITE_PEN] = MakePen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = MakePen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = MakePen(PS_NULL, 0);
        // The fonts of a Chinese Windows desktop: the dialog and control font is 9-point SimSun,
        // the system font a 16-pixel cell.
        objects[OEM_FIXED_FONT] = MakeFont("Terminal", -12, FW_NORMAL);
        objects[ANSI_FIXED_FONT] = MakeFont("Courier New", -13, FW_NORMAL);
        objects[ANSI_VAR_FONT] = MakeFont("MS Sans Serif", -11, FW_NORMAL);
        objects[SYSTEM_FONT] = MakeFont("System", 16, FW_BOLD);
        objects[DEVICE_DEFAULT_FONT] = MakeFont("System", 16, FW_BOLD);
        objects[DEFAULT_PALETTE] = std::make_shared<PaletteObject>();
        objects[SYSTEM_FIXED_FONT] = MakeFont("Fixedsys", 16, FW_NORMAL);
        objects[DEFAULT_GUI_FONT] = MakeFont("宋体", -12, FW_NORMAL);
        objects[DC_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
        static_cast<BrushObject&>(*objects[DC_BRUSH]).usesDcColour = true;
        objects[DC_PEN] = MakePen(PS_SOLID, 0);
        static_cast<PenObject&>(*objects[DC_PEN]).usesDcColour = true;
        for (auto& o : objects) {
            if (!o) continue;
            // Marked before registration, so no handle to a stock object exists while Unregister
            // could still delete it.
            o->MarkStock();
            Register(o);
        }
    }
};

}  // namespace

// Index 9 yields null just as an index out of range does, so callers must check the result.
std::shared_ptr<Object> Stock(int index) {
    static StockSet* set = new StockSet;  // lives for the process, as stock objects do
    if (index < 0 || index >= 20) return nullptr;
    return set->objects[index];
}

}  // namespace platform::gdi

/*
 * Collects what windows have to repaint, hands out device contexts onto the cairo surface of their
 * top-level window, and gets the drawn pixels to the display. Invalidation adds to a window's
 * update and erase regions and lists it with its queue; a paint pass then sends WM_NCPAINT and
 * WM_PAINT, and BeginPaint takes the regions over as the clip of the DC. ReleaseDC merges the DC's
 * dirty rectangle into the top-level window, and FlushPresents reports it at the end of the pass.
 * Window state is guarded by the table lock and DC records by DcMutex; messages are sent with
 * neither held, because handlers call back into these functions.
 */
#include "platform/user/Paint.h"
#include "platform/user/PaintRecording.h"

#include "platform/user/Caret.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiObject.h"
#include "platform/user/Display.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <unordered_map>

namespace platform::ui {

// When this returns false, the callers here go on as if no region had been given.
bool WindowShape(HRGN rgn, Region* out);  // WindowRegion.cpp
// Declared early because UpdateTree calls it from the unnamed namespace while its definition
// follows outside. It returns whether WM_PAINT is still wanted after the frame was drawn.
bool ServiceNcPaint(HWND hwnd);

namespace {

// Rectangles that only touch count as disjoint, and each empty result is the zero rectangle:
// {0,0,10,10} with {10,0,20,10} would give left 10 and right 10, so {0,0,0,0} comes back.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}
bool Empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
RECT Offset(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// An empty operand is passed over rather than merged, otherwise a zero rectangle would stretch the
// result to the corner at 0,0.
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
// The stored client rectangle is relative to the parent; this is the same size with its corner at
// 0,0, the coordinates update regions are kept in.
RECT ClientBounds(const WindowData* w) {
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}
// Takes the region by value, so the caller's own region stays where it was.
Region Offsetted(Region r, int dx, int dy) {
    r.Offset(dx, dy);
    return r;
}

// Every device context handed out for a window, with a reference on the surface it draws
// on, so a DC kept across a resize never draws on freed pixels.
struct DcRecord {
    // Null for a DC on the screen.
    HWND hwnd;
    // Also null for a screen DC, which is why ReleaseDC presents nothing for one.
    HWND top;
    // The record owns one cairo reference, taken in MakeDc and given back in ReleaseDC.
    cairo_surface_t* surface;
    // Starts as the bounds of the DC's clip, so the whole visible part counts as drawn however
    // little the caller paints.
    RECT dirty;  // surface coordinates
};

// Allocated once and not destroyed, so it can still be locked while static objects are being torn
// down at exit. The maps below are kept the same way.
std::mutex& DcMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<HDC, DcRecord>& DcRecords() {
    static auto* map = new std::unordered_map<HDC, DcRecord>;
    return *map;
}
// Windows whose device contexts record their drawing. Guarded by DcMutex.
std::unordered_map<HWND, std::shared_ptr<platform::DcRecorder>>& RecordedWindows() {
    static auto* map = new std::unordered_map<HWND, std::shared_ptr<platform::DcRecorder>>;
    return *map;
}

// The top-level windows the calling thread drew on and has not presented yet.
thread_local std::vector<HWND> t_presentTops;

// LockWindowUpdate's window (one at a time in the whole system, as on Windows) and whether
// anything tried to draw on it while it was locked. Guarded by the table lock.
HWND g_lockedWindow = nullptr;
// Handing out a DC with a non-empty clip already counts as drawing, whether or not the caller then
// paints.
bool g_lockedDrawnOn = false;

// Made at first use with the desktop size of that moment and kept for the life of the process. The
// minimum of 1 keeps both sides usable when the desktop rectangle is empty.
cairo_surface_t* ScreenSurface() {
    static cairo_surface_t* surface = [] {
        RECT d = CurrentDisplay().DesktopRect();
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          std::max(1, static_cast<int>(d.right - d.left)),
                                          std::max(1, static_cast<int>(d.bottom - d.top)));
    }();
    return surface;
}

// The surface is borrowed from the top-level window here; MakeDc takes the reference that a DC
// needs. Adding origin turns the DC's coordinates into surface ones, which is what clip is already
// in.
struct DcPlace {
    cairo_surface_t* surface = nullptr;
    HWND top = nullptr;
    POINT origin{0, 0};
    Region clip;
};

// Where a window's DC draws: its top-level surface, the surface point of its (client or
// window) origin, and the visible part of it in surface coordinates. Table lock held.
bool PlaceDcLocked(WindowData* w, bool clientArea, const Region* clientClip, DcPlace* place) {
    HWND topHwnd = TopLevelOf(w->hwnd);
    WindowData* top = LookupWindow(topHwnd);
    // The surface is made or resized here on demand, so asking for a DC is enough to give a
    // top-level window its pixels.
    if (!top || !SurfaceForDrawingLocked(top)) return false;
    POINT topOrigin = WindowOriginOnScreen(top);
    POINT winOrigin = WindowOriginOnScreen(w);
    POINT cliOrigin = ClientOriginOnScreen(w);
    // Both points are on the screen, and their difference is the place on the surface: a top-level
    // window at (100,100) with the client area at (108,130) gives the origin (8,30).
    POINT origin = clientArea ? POINT{cliOrigin.x - topOrigin.x, cliOrigin.y - topOrigin.y}
                              : POINT{winOrigin.x - topOrigin.x, winOrigin.y - topOrigin.y};
    RECT area = clientArea ? Offset(ClientBounds(w), origin.x, origin.y)
                           : RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                                  origin.y + (w->rect.bottom - w->rect.top)};
    // Inside every ancestor's client area.
    for (WindowData* a = LookupWindow(w->parent); a; a = LookupWindow(a->parent)) {
        // Each ancestor's client area is brought into the same surface coordinates before it
        // narrows the area.
        POINT ao = ClientOriginOnScreen(a);
        RECT ac = Offset(ClientBounds(a), ao.x - topOrigin.x, ao.y - topOrigin.y);
        area = Intersect(area, ac);
    }
    area = Intersect(area, RECT{0, 0, top->surface->width, top->surface->height});
    Region clip(area);
    // The caller's region is relative to the DC's origin, so it is shifted onto the surface before
    // it cuts the clip.
    if (clientClip) clip = Region::Combine(clip, Offsetted(*clientClip, origin.x, origin.y), RGN_AND);
    if (!clip.IsEmpty()) {
        // Takes out the other window's full rectangle, frame included.
        auto subtractWindow = [&](WindowData* o) {
            POINT oo = WindowOriginOnScreen(o);
            RECT r{oo.x - topOrigin.x, oo.y - topOrigin.y,
                   oo.x - topOrigin.x + (o->rect.right - o->rect.left),
                   oo.y - topOrigin.y + (o->rect.bottom - o->rect.top)};
            clip.Subtract(r);
        };
        // A window without WS_CLIPCHILDREN, or a DC for the whole window, may draw over the
        // children.
        if (clientArea && (w->style & WS_CLIPCHILDREN)) {
            for (HWND c : w->children) {
                WindowData* cw = LookupWindow(c);
                if (cw && (cw->style & WS_VISIBLE)) subtractWindow(cw);
            }
        }
        // Siblings above the window (and above each ancestor) that clip it.
        for (WindowData* x = w; x && x->parent; x = LookupWindow(x->parent)) {
            if (!(x->style & WS_CLIPSIBLINGS)) continue;
            WindowData* p = LookupWindow(x->parent);
            if (!p) break;
            for (HWND s : p->children) {
                // Children are listed topmost first, so those met before x lie above it and those
                // after it cannot cover it.
                if (s == x->hwnd) break;
                WindowData* sw = LookupWindow(s);
                if (sw && (sw->style & WS_VISIBLE)) subtractWindow(sw);
            }
        }
        // The region needs no shift: it is relative to the top-level window's corner, which is
        // also the surface's point 0,0.
        Region shape;
        if (top->windowRgn && WindowShape(top->windowRgn, &shape))
            clip = Region::Combine(clip, shape, RGN_AND);
    }
    // A window held by LockWindowUpdate shows nothing drawn on it; it is redrawn when unlocked.
    if (PaintHeldLocked(w)) {
        if (!clip.IsEmpty()) g_lockedDrawnOn = true;
        // The DC is still handed out, with nothing to draw on, so painting code runs as usual
        // while the window is held.
        clip.SetEmpty();
    }
    place->surface = top->surface->surface;
    place->top = topHwnd;
    place->origin = origin;
    place->clip = std::move(clip);
    return true;
}

// Shared by GetDC, GetWindowDC, GetDCEx and BeginPaint. A null hwnd means the screen; an unknown
// window gives a null DC. The table lock is let go before DcMutex is taken, so the two are not
// nested. A DC from here has to go through ReleaseDC, or its surface reference stays held and its
// drawing is not presented.
HDC MakeDc(HWND hwnd, bool clientArea, const Region* clientClip) {
    DcPlace place;
    if (!hwnd) {
        place.surface = ScreenSurface();
        RECT d = CurrentDisplay().DesktopRect();
        place.clip = Region(RECT{0, 0, d.right - d.left, d.bottom - d.top});
    } else {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w || !PlaceDcLocked(w, clientArea, clientClip, &place)) return nullptr;
    }
    HDC hdc = DcDevice::Create(DcDevice::Type::Surface);
    DcDevice* dev = DcDevice::FromHandle(hdc);
    if (!dev) return nullptr;
    dev->BindSurface(place.surface, place.origin, place.clip);
    cairo_surface_reference(place.surface);
    std::lock_guard guard(DcMutex());
    if (hwnd) {
        // The recorder is attached as the DC is made, so a DC handed out before recording began is
        // not picked up.
        auto recorded = RecordedWindows().find(hwnd);
        if (recorded != RecordedWindows().end()) dev->SetRecorder(recorded->second);
    }
    DcRecords()[hdc] = DcRecord{hwnd, place.top, place.surface, place.clip.Bounds()};
    return hdc;
}

// Notes pixels of a top-level window to present at the end of the paint pass. Table lock held.
void NoteDrawnLocked(HWND topHwnd, const RECT& dirty) {
    WindowData* top = LookupWindow(topHwnd);
    if (!top || Empty(dirty)) return;
    if (top->threadId != CurrentThreadId()) {
        // Drawn from another thread: that thread's loop may never pass an idle point.
        CurrentDisplay().SurfaceUpdated(topHwnd, dirty);
        return;
    }
    // An empty presentDirty means the window is not in the list yet, so it enters once per pass.
    // Two DCs that drew {0,0,10,10} and {20,0,30,10} end as one entry with {0,0,30,10}.
    if (Empty(top->presentDirty)) t_presentTops.push_back(topHwnd);
    top->presentDirty = Union(top->presentDirty, dirty);
}

// The region a caller passes (rect or HRGN, client coordinates), or the whole client area.
Region AreaOf(const WindowData* w, const RECT* rect, HRGN rgn) {
    Region area;
    // The region wins over the rectangle. A handle that yields no region falls through to the
    // rectangle, and a null rectangle to the whole client area.
    if (rgn && WindowShape(rgn, &area)) return Region::Combine(area, Region(ClientBounds(w)), RGN_AND);
    return Region(rect ? Intersect(*rect, ClientBounds(w)) : ClientBounds(w));
}

// How far invalidation goes down the tree: None stays at the window, Unclipped stops at each
// window with WS_CLIPCHILDREN, and All goes through those too.
enum class Children { None, Unclipped, All };

// Adds the region to the window's pending update, then does the same for the visible children it
// overlaps, each in its own client coordinates. A window that is not really visible collects
// nothing, nor do its children. With frames set, children repaint their non-client part even when
// client and window rectangles agree.
void InvalidateRegionLocked(WindowData* w, const Region& clientRgn, bool erase, Children children,
                            bool frames) {
    if (!w || !IsReallyVisible(w)) return;
    Region r = Region::Combine(clientRgn, Region(ClientBounds(w)), RGN_AND);
    if (r.IsEmpty()) return;
    w->updateRgn = Region::Combine(w->updateRgn, r, RGN_OR);
    // Without erase, an erase request that is already pending stays; it is not withdrawn.
    if (erase) w->eraseRgn = Region::Combine(w->eraseRgn, r, RGN_OR);
    MarkPaintPendingLocked(w);
    if (children == Children::None || (children == Children::Unclipped && (w->style & WS_CLIPCHILDREN)))
        return;
    RECT bounds = r.Bounds();
    for (HWND c : w->children) {
        WindowData* cw = LookupWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        // A quick test on the bounds before the dearer region work. The child's rectangle is in
        // this window's client coordinates, as the region is.
        if (Empty(Intersect(bounds, cw->rect))) continue;
        Region overlap = Region::Combine(r, Region(cw->rect), RGN_AND);
        if (overlap.IsEmpty()) continue;
        // A child whose client area fills its rectangle has no frame to draw.
        bool hasFrame = cw->client.left != cw->rect.left || cw->client.top != cw->rect.top ||
                        cw->client.right != cw->rect.right || cw->client.bottom != cw->rect.bottom;
        if (hasFrame || frames) {
            cw->ncPaint = true;
            MarkPaintPendingLocked(cw);
        }
        // Now relative to the child's client area. With a child at {10,10,60,60} and its client at
        // {12,12,58,58}, an overlap of {10,10,30,30} becomes {-2,-2,18,18}, and the call below
        // trims it to {0,0,18,18}.
        overlap.Offset(-cw->client.left, -cw->client.top);
        InvalidateRegionLocked(cw, overlap, erase, children, frames);
    }
}

// Takes the region off both the update and the erase region. A pending frame or internal paint is
// left alone, so the window can still be due afterwards.
void ValidateRegionLocked(WindowData* w, const Region& clientRgn, bool children) {
    if (!w) return;
    w->updateRgn = Region::Combine(w->updateRgn, clientRgn, RGN_DIFF);
    w->eraseRgn = Region::Combine(w->eraseRgn, clientRgn, RGN_DIFF);
    if (!children) return;
    for (HWND c : w->children) {
        WindowData* cw = LookupWindow(c);
        if (!cw) continue;
        Region overlap = Region::Combine(clientRgn, Region(cw->rect), RGN_AND);
        if (overlap.IsEmpty()) continue;
        overlap.Offset(-cw->client.left, -cw->client.top);
        ValidateRegionLocked(cw, overlap, true);
    }
}

// Copies the pixels of `dest - (dx, dy)` to `dest` on a surface; dest in surface coordinates,
// lying with its source inside the surface. Rows are walked so that no source row is
// overwritten before it is read.
void MovePixels(cairo_surface_t* surface, const Region& dest, int dx, int dy) {
    if (dest.IsEmpty() || (dx == 0 && dy == 0)) return;
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without them it may work from stale data.
    cairo_surface_flush(surface);
    unsigned char* bits = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    auto rects = dest.Rects();
    // Rectangles whose sources lie in other rectangles' destinations move in the scroll's order.
    if (dy > 0 || (dy == 0 && dx > 0)) std::reverse(rects.begin(), rects.end());
    for (const RECT& r : rects) {
        // Trims the destination so that its source stays on the surface. On one 100 pixels wide,
        // dx = 10 limits it to x from 10 to 100, and dx = -10 to x from 0 to 90.
        RECT d = Intersect(
            r, RECT{std::max(0, dx), std::max(0, dy), width + std::min(0, dx), height + std::min(0, dy)});
        if (Empty(d)) continue;
        // Four bytes a pixel, as in the ARGB32 surfaces.
        size_t bytes = static_cast<size_t>(d.right - d.left) * 4;
        // With dy = 0 the source and destination share a row and may overlap, which memmove allows
        // and memcpy does not.
        auto copyRow = [&](int y) {
            std::memmove(bits + static_cast<size_t>(y) * stride + static_cast<size_t>(d.left) * 4,
                         bits + static_cast<size_t>(y - dy) * stride + static_cast<size_t>(d.left - dx) * 4,
                         bytes);
        };
        // Moving down starts at the bottom: with dy = 2, row 5 takes row 3 before row 3 is
        // replaced by row 1. Moving up needs the opposite order.
        if (dy > 0)
            for (int y = d.bottom - 1; y >= d.top; --y) copyRow(y);
        else
            for (int y = d.top; y < d.bottom; ++y) copyRow(y);
    }
    cairo_surface_mark_dirty(surface);
}

// Sets a GDI region object to `value`; the complexity, or ERROR when hrgn is no region.
int StoreRegion(HRGN hrgn, const Region& value) {
    auto r = gdi::LookupAs<gdi::RegionObject>(hrgn, gdi::Kind::Region);
    if (!r) return ERROR;
    r->region = value;
    return value.Complexity();
}

// WM_NCPAINT and WM_ERASEBKGND for what a window has pending, without WM_PAINT.
void EraseNow(HWND hwnd) {
    bool nc = false;
    Region erase;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        // A held window keeps its frame flag and erase region, so nothing is lost before it is
        // unlocked.
        if (!w || PaintHeldLocked(w)) return;
        nc = w->ncPaint;
        // Cleared before the message goes out, so a request made by the handler itself is kept for
        // the next round.
        w->ncPaint = false;
        erase = std::move(w->eraseRgn);
        w->eraseRgn.SetEmpty();
    }
    // WPARAM 1 in place of a region handle asks for the whole frame.
    if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (erase.IsEmpty()) return;
    if (HDC hdc = MakeDc(hwnd, true, &erase)) {
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        ReleaseDC(hwnd, hdc);
    }
}

// The windows that have still to paint where the window lies, in the order the loop's paint
// pass takes them (parents before children, siblings top first), the window's own descendants
// left out: ancestors that draw over their children, siblings laid over the window or over an
// ancestor. Painted before them, the window would be covered by their paint and, validated, never
// drawn again.
std::vector<HWND> PaintsToComeFirstLocked(const WindowData* w) {
    std::vector<HWND> first;
    const POINT wo = WindowOriginOnScreen(w);
    // Screen coordinates, so that windows at different levels can be compared.
    const RECT area{wo.x, wo.y, wo.x + (w->rect.right - w->rect.left), wo.y + (w->rect.bottom - w->rect.top)};
    std::vector<HWND> stack{TopLevelOf(w->hwnd)};
    while (!stack.empty()) {
        const WindowData* x = LookupWindow(stack.back());
        stack.pop_back();
        // Skipping a window before its children are pushed leaves out its whole subtree. That is
        // how the window's own descendants and the content of hidden windows drop out.
        if (!x || x == w || !(x->style & WS_VISIBLE)) continue;
        if (x->threadId == CurrentThreadId() && PaintDueLocked(x) && !PaintHeldLocked(x)) {
            const POINT xo = ClientOriginOnScreen(x);
            const RECT inX{area.left - xo.x, area.top - xo.y, area.right - xo.x, area.bottom - xo.y};
            // Looks at the regions alone: a window due only for its frame or an internal paint is
            // not put first.
            if (x->updateRgn.Intersects(inX) || x->eraseRgn.Intersects(inX)) first.push_back(x->hwnd);
        }
        // Pushed bottom first so that the topmost child is popped next.
        for (auto it = x->children.rbegin(); it != x->children.rend(); ++it) stack.push_back(*it);
    }
    return first;
}

// Paints the window now if it has something due, then (with children) its descendants,
// parents first.
void UpdateTree(HWND hwnd, bool children) {
    // The list is built under the lock and painted without it, as the handlers may change the
    // window tree.
    std::vector<HWND> order;
    {
        std::lock_guard guard(TableMutex());
        // In the loop's order here too: what would paint over the window paints first (only
        // what overlaps the window; windows elsewhere keep their updates for the loop).
        if (WindowData* w = LookupWindow(hwnd); w && PaintDueLocked(w)) order = PaintsToComeFirstLocked(w);
        // The windows that come first end here. The loop below starts at this index, so their
        // children are not added.
        const size_t own = order.size();
        order.push_back(hwnd);
        // The list grows while it is walked, hence an index and not iterators. New children go to
        // the end, so each parent stands before its own children.
        for (size_t i = own; children && i < order.size(); ++i) {
            WindowData* w = LookupWindow(order[i]);
            if (!w) continue;
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) order.push_back(*it);
        }
    }
    for (HWND h : order) {
        bool due;
        {
            // Asked again for each window, because an earlier handler may have destroyed, hidden
            // or already painted it. Windows of other threads are left to their own loops.
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(h);
            due = w && w->threadId == CurrentThreadId() && PaintDueLocked(w) && !PaintHeldLocked(w);
        }
        if (!due) continue;
        // When the frame was all that was due, no WM_PAINT follows.
        if (ServiceNcPaint(h)) SendMessage(h, WM_PAINT, 0, 0);
        AfterPaintDispatch(h);
    }
    // The caller asked for an update now, so the pixels are presented here and do not wait for the
    // loop.
    FlushPresents();
}

}  // namespace

// paintListed keeps a window from being added to its queue's paint list twice; for one already
// there, the queue is just told that painting is pending.
void MarkPaintPendingLocked(WindowData* w) {
    if (!w || !w->queue) return;
    if (w->paintListed) {
        w->queue->MarkPaintPending();
        return;
    }
    w->paintListed = true;
    w->queue->AddPaintWindow(w->hwnd);
}

// A pending erase alone does not make a window due. Updates on a window that is not visible are
// kept but do not count until it shows.
bool PaintDueLocked(const WindowData* w) {
    return w && (!w->updateRgn.IsEmpty() || w->internalPaint || w->ncPaint) && IsReallyVisible(w);
}

// Walks up the parents, so locking a window holds its descendants as well.
bool PaintHeldLocked(const WindowData* w) {
    if (!g_lockedWindow) return false;
    for (const WindowData* x = w; x; x = LookupWindow(x->parent))
        if (x->hwnd == g_lockedWindow) return true;
    return false;
}

void FlushPresents() {
    if (t_presentTops.empty()) return;
    std::vector<HWND> tops;
    // The list is emptied before the display is told, so anything noted during those calls goes
    // into a fresh list and not the one being walked.
    tops.swap(t_presentTops);
    for (HWND h : tops) {
        RECT dirty{};
        {
            std::lock_guard guard(TableMutex());
            WindowData* top = LookupWindow(h);
            // The window may have been destroyed since it was drawn on.
            if (!top) continue;
            dirty = top->presentDirty;
            // Has to be emptied along with the list, or NoteDrawnLocked would take the window as
            // still listed and not add it again.
            top->presentDirty = RECT{0, 0, 0, 0};
        }
        if (!Empty(dirty)) CurrentDisplay().SurfaceUpdated(h, dirty);
    }
}

// A null rectangle means the whole client area. With children set, the update goes down as far as
// the first window with WS_CLIPCHILDREN on each path.
void InvalidateLocked(WindowData* w, const RECT* clientRect, bool erase, bool children) {
    if (!w || !IsReallyVisible(w)) return;
    RECT r = clientRect ? Intersect(*clientRect, ClientBounds(w)) : ClientBounds(w);
    if (Empty(r)) return;
    InvalidateRegionLocked(w, Region(r), erase, children ? Children::Unclipped : Children::None, false);
}

// Reaches the children even under WS_CLIPCHILDREN, and asks for the background of each to be
// erased.
void InvalidateTreeLocked(WindowData* w) {
    if (!w || !IsReallyVisible(w)) return;
    InvalidateRegionLocked(w, Region(ClientBounds(w)), true, Children::All, false);
}

// Repaints what w uncovered in its parent; the rectangle is in the parent's client coordinates. If
// the parent does not clip its children, the first call already reaches the siblings. Otherwise
// they are gone through one by one.
void InvalidateExposedLocked(WindowData* w, const RECT& rectInParent) {
    WindowData* p = LookupWindow(w->parent);
    if (!p) return;
    InvalidateLocked(p, &rectInParent, true, true);
    if (!(p->style & WS_CLIPCHILDREN)) return;
    // The parent does not paint under its children: siblings under the exposed area repaint.
    for (HWND s : p->children) {
        WindowData* sw = LookupWindow(s);
        if (!sw || sw == w || !(sw->style & WS_VISIBLE)) continue;
        RECT overlap = Intersect(rectInParent, sw->rect);
        if (Empty(overlap)) continue;
        RECT inSibling = Offset(overlap, -sw->client.left, -sw->client.top);
        // The exposed part may lie on the sibling's frame, which a client update does not cover.
        sw->ncPaint = true;
        MarkPaintPendingLocked(sw);
        InvalidateLocked(sw, &inSibling, true, true);
    }
}

// The regions were trimmed to the client size of their time. After a shrink from 200 to 150 pixels
// wide, the strip from 150 to 200 would stay pending though it no longer exists.
void ClipUpdateToClientLocked(WindowData* w) {
    const RECT client = ClientBounds(w);
    w->updateRgn.IntersectRect(client);
    w->eraseRgn.IntersectRect(client);
}

// Child windows draw on the surface of their top-level window and keep none themselves. A hidden
// window without a surface gets none here; it is made when something draws on it or the window
// shows.
void EnsureSurfaceLocked(WindowData* w) {
    if (w->parent) {
        w->surface.reset();
        return;
    }
    if (!w->surface && !(w->style & WS_VISIBLE)) return;
    SurfaceForDrawingLocked(w);
}

WindowSurface* SurfaceForDrawingLocked(WindowData* w) {
    if (w->parent) return nullptr;
    // A window may be zero pixels wide or high; the surface is at least 1 by 1.
    int width = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
    int height = std::max(1, static_cast<int>(w->rect.bottom - w->rect.top));
    // At an unchanged size the same surface is returned, so the pointer and pixels hold until the
    // window is resized.
    if (w->surface && w->surface->width == width && w->surface->height == height) return w->surface.get();
    // The one made ahead for this size, else a new one. One made ahead for another size (the
    // show's, PrepareShowWindow) is kept while the hidden window draws at its present size, and
    // given up once the window is shown.
    std::unique_ptr<WindowSurface> fresh;
    if (w->preparedSurface && w->preparedSurface->width == width && w->preparedSurface->height == height)
        fresh = std::move(w->preparedSurface);
    else
        fresh = NewWhiteSurface(width, height);
    if (w->style & WS_VISIBLE) w->preparedSurface.reset();
    if (w->surface) {
        // Keep what was drawn; the new area is invalidated by the caller.
        cairo_t* cr = cairo_create(fresh->surface);
        // Copied at 0,0 without scaling: a larger surface stays white to the right and below, a
        // smaller one cuts off the rest.
        cairo_surface_flush(w->surface->surface);
        cairo_set_source_surface(cr, w->surface->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(fresh->surface);
    }
    w->surface = std::move(fresh);
    return w->surface.get();
}

std::unique_ptr<WindowSurface> NewWhiteSurface(int width, int height) {
    auto fresh = std::make_unique<WindowSurface>();
    // Painted white below: not cleared first.
    fresh->surface = gdi::NewUnclearedSurface(width, height);
    // Falls back to a plain cairo surface when no uncleared one could be had.
    if (!fresh->surface) fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    fresh->width = width;
    fresh->height = height;
    cairo_t* cr = cairo_create(fresh->surface);
    // Opaque white over every pixel, which an uncleared surface needs because its content is
    // undefined until then.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(fresh->surface);
    return fresh;
}

// Clears the internal paint request even when the handler did not call BeginPaint, or WM_PAINT
// would come again without end. The update region is not touched: a window that did not validate
// it stays due.
void AfterPaintDispatch(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    if (WindowData* w = LookupWindow(hwnd)) w->internalPaint = false;
}

void PaintPendingWindows() {
    // The limit ends the pass when a window keeps invalidating itself in its own WM_PAINT, which
    // would otherwise trap the thread here.
    for (int guardCount = 0; guardCount < 10000; ++guardCount) {
        MSG msg;
        // The filter takes WM_PAINT alone, so posted messages and input keep their place for the
        // main loop.
        if (!PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) break;
        DispatchMessage(&msg);
    }
    FlushPresents();
}

// Sends WM_NCPAINT to a window whose frame needs drawing (called by the loop before WM_PAINT).
bool ServiceNcPaint(HWND hwnd) {
    bool nc = false;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return false;
        nc = w->ncPaint;
        w->ncPaint = false;
    }
    if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    std::lock_guard guard(TableMutex());
    // Looked up again, since the WM_NCPAINT handler may have destroyed the window or changed its
    // update.
    WindowData* w = LookupWindow(hwnd);
    return w && (!w->updateRgn.IsEmpty() || w->internalPaint);
}

// A null recorder ends the recording. The entry is read when a DC is made, so it has to be in
// place before the window paints.
void RecordWindowDrawing(HWND hwnd, std::shared_ptr<platform::DcRecorder> recorder) {
    std::lock_guard guard(DcMutex());
    if (recorder)
        RecordedWindows()[hwnd] = std::move(recorder);
    else
        RecordedWindows().erase(hwnd);
}

// RDW_UPDATENOW paints before RedrawWindow returns, so the recorder is complete when handed back.
// DCs made for hwnd itself go into it; children that repaint along with it have their own DCs,
// looked up under their own handles. A window that is not visible yields an empty recording. A
// recorder set earlier for the window is replaced and not restored.
std::shared_ptr<platform::DcRecorder> RecordRepaint(HWND hwnd) {
    auto recorder = std::make_shared<platform::DcRecorder>();
    RecordWindowDrawing(hwnd, recorder);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RecordWindowDrawing(hwnd, nullptr);
    return recorder;
}

}  // namespace platform::ui

using namespace platform::ui;
using platform::DcDevice;
using platform::Region;

// Returns TRUE for an existing window even when it is hidden and nothing was noted. A null hwnd is
// refused.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) return FALSE;
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    InvalidateLocked(w, rect, erase != FALSE, true);
    return TRUE;
}

// A null region stands for the whole client area.
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (!hwnd) return FALSE;
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    InvalidateRegionLocked(w, AreaOf(w, nullptr, rgn), erase != FALSE, Children::Unclipped, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        // The whole window: nothing of the update stays, whatever it held.
        w->internalPaint = false;
        w->updateRgn.SetEmpty();
        w->eraseRgn.SetEmpty();
        return TRUE;
    }
    // Part of the window: an internal paint request stays, and children keep their updates.
    ValidateRegionLocked(w, AreaOf(w, rect, nullptr), false);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    if (!rgn) {
        // As in ValidateRect, validating everything also drops the internal paint request, while a
        // pending frame stays.
        w->internalPaint = false;
        w->updateRgn.SetEmpty();
        w->eraseRgn.SetEmpty();
        return TRUE;
    }
    ValidateRegionLocked(w, AreaOf(w, nullptr, rgn), false);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    RECT bounds{};
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        // Read before erasing, as the erase handler may invalidate or validate and so change the
        // answer.
        bounds = w->updateRgn.Bounds();
    }
    if (erase) EraseNow(hwnd);
    if (rect) *rect = bounds;
    return Empty(bounds) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Region update;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return ERROR;
        update = w->updateRgn;
    }
    if (erase) EraseNow(hwnd);
    // The caller supplies an existing region object to be overwritten; with any other handle the
    // result is ERROR.
    return StoreRegion(rgn, update);
}

// Descendants are painted too, and the call returns after their handlers have run.
BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    UpdateTree(hwnd, true);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    if (!hwnd) return FALSE;
    Children children = Children::None;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        // RDW_ALLCHILDREN wins over RDW_NOCHILDREN when both are given. With neither, a window
        // that clips its children is redrawn alone.
        children = (flags & RDW_ALLCHILDREN)                                  ? Children::All
                   : (flags & RDW_NOCHILDREN) || (w->style & WS_CLIPCHILDREN) ? Children::None
                                                                              : Children::Unclipped;
        Region area = AreaOf(w, rect, rgn);
        if (flags & RDW_INVALIDATE) {
            InvalidateRegionLocked(w, area, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
            // The frames argument above concerns the children; the window's own frame is marked
            // here.
            if (flags & RDW_FRAME) {
                w->ncPaint = true;
                MarkPaintPendingLocked(w);
            }
        }
        if (flags & RDW_INTERNALPAINT) {
            w->internalPaint = true;
            MarkPaintPendingLocked(w);
        }
        if (flags & RDW_VALIDATE) {
            // Runs after the invalidation, so with both flags set the area ends up validated.
            ValidateRegionLocked(w, area, children != Children::None);
            if (flags & RDW_NOFRAME) w->ncPaint = false;
            if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
        }
        // Pending background erasing in the area is dropped (the caller draws the background).
        if ((flags & RDW_NOERASE) && !(flags & RDW_ERASE))
            w->eraseRgn = Region::Combine(w->eraseRgn, area, RGN_DIFF);
    }
    // Outside the lock, because both paths send messages. RDW_UPDATENOW takes precedence, as a
    // full paint includes the erasing.
    if (flags & RDW_UPDATENOW)
        UpdateTree(hwnd, children != Children::None);
    else if (flags & RDW_ERASENOW)
        EraseNow(hwnd);
    return TRUE;
}

// Moves the pixels that can be moved and reports the rest as uncovered. In a 100 by 100 client
// area fully on screen, dy = -10 moves rows 10 to 100 up to 0 to 90 and leaves {0,90,100,100}. The
// returned value is the complexity of that region, or ERROR for an unknown window.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
                   LPRECT updateRect, UINT flags) {
    std::vector<HWND> children;
    Region uncovered;
    // Hidden before the move, or the caret's image would be copied along with the pixels. It is
    // shown again only if this call hid it, which keeps hide and show paired.
    bool hidCaret = HideCaret(hwnd) != FALSE;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) {
            if (hidCaret) ShowCaret(hwnd);
            return ERROR;
        }
        RECT client = ClientBounds(w);
        RECT scroll = scrollRect ? Intersect(*scrollRect, client) : client;
        RECT area = clipRect ? Intersect(scroll, *clipRect) : scroll;
        // Pixels move only where both the source and the destination show on screen.
        DcPlace place;
        Region visible;
        if (IsReallyVisible(w) && PlaceDcLocked(w, true, nullptr, &place)) {
            visible = std::move(place.clip);
            // Back to client coordinates, in which the rest of the calculation is done. For a
            // window that cannot be seen the region stays empty, nothing moves and the whole area
            // is uncovered.
            visible.Offset(-place.origin.x, -place.origin.y);
        }
        Region source = Region::Combine(visible, Region(scroll), RGN_AND);
        // Cut by the visible part a second time: a pixel must also land where the window shows,
        // not under a sibling.
        Region moved = Region::Combine(Offsetted(source, dx, dy), visible, RGN_AND);
        moved.IntersectRect(area);
        if (!moved.IsEmpty()) {
            MovePixels(place.surface, Offsetted(moved, place.origin.x, place.origin.y), dx, dy);
            RECT b = moved.Bounds();
            NoteDrawnLocked(place.top, Offset(b, place.origin.x, place.origin.y));
        }
        uncovered = Region(area);
        uncovered = Region::Combine(uncovered, moved, RGN_DIFF);
        // What was already invalid moves with the pixels.
        auto scrollPending = [&](Region& pending) {
            Region inside = Region::Combine(pending, Region(scroll), RGN_AND);
            inside.Offset(dx, dy);
            inside.IntersectRect(area);
            // The old place is cleared before the shifted part is added. With dy = -10, a pending
            // {0,50,100,60} becomes {0,40,100,50}; what was pending outside the area stays.
            pending.Subtract(area);
            pending = Region::Combine(pending, inside, RGN_OR);
        };
        scrollPending(w->updateRgn);
        scrollPending(w->eraseRgn);
        if (flags & SW_INVALIDATE)
            InvalidateRegionLocked(w, uncovered, (flags & SW_ERASE) != 0, Children::None, false);
        if (flags & SW_SCROLLCHILDREN) {
            // Gathered now and moved later, since SetWindowPos must run without the table lock
            // held here.
            for (HWND c : w->children) {
                WindowData* cw = LookupWindow(c);
                if (cw && (!scrollRect || !Empty(Intersect(cw->rect, scroll)))) children.push_back(c);
            }
        }
    }
    for (HWND c : children) {
        RECT r;
        {
            std::lock_guard guard(TableMutex());
            WindowData* cw = LookupWindow(c);
            if (!cw) continue;
            // Read afresh for each child, because moving an earlier one may have run code that
            // moved or destroyed this one.
            r = cw->rect;
        }
        SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hidCaret) ShowCaret(hwnd);
    if (updateRect) *updateRect = uncovered.Bounds();
    if (updateRgn) StoreRegion(updateRgn, uncovered);
    return uncovered.Complexity();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    // Children move along only when the whole client area scrolls; with a rectangle given they
    // stay in place.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0u : static_cast<UINT>(SW_SCROLLCHILDREN));
    return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != ERROR;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
              LPRECT updateRect) {
    DcDevice* dev = DcDevice::FromHandle(hdc);
    if (!dev || !dev->Surface()) return FALSE;
    // Logical rectangles to device ones; the scroll amounts are logical too.
    auto toDevice = [&](const RECT& r) {
        POINT a = dev->ToDevicePoint(r.left, r.top);
        POINT b = dev->ToDevicePoint(r.right, r.bottom);
        // A mapping may flip an axis, so the corners are sorted again after conversion.
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    // The distance between two converted points leaves the mapping's offset out. If x maps to 2x +
    // 10, dx = 5 gives 20 - 10 = 10 device pixels.
    POINT o0 = dev->ToDevicePoint(0, 0);
    POINT o1 = dev->ToDevicePoint(dx, dy);
    int ddx = o1.x - o0.x;
    int ddy = o1.y - o0.y;
    const Region& clip = dev->EffectiveClip();
    RECT scroll = scrollRect ? toDevice(*scrollRect) : clip.Bounds();
    RECT area = clipRect ? Intersect(scroll, toDevice(*clipRect)) : scroll;
    Region source = Region::Combine(clip, Region(scroll), RGN_AND);
    // As in ScrollWindowEx, a pixel must be inside the clip both before and after the move.
    Region moved = Region::Combine(Offsetted(source, ddx, ddy), clip, RGN_AND);
    moved.IntersectRect(area);
    // Clip and rectangles are relative to the DC's origin, so MovePixels needs them shifted onto
    // the surface.
    POINT origin = dev->Origin();
    // The pixels are changed behind the DC's back, so the move is bracketed by BeginDirect and
    // EndDirect.
    dev->BeginDirect();
    MovePixels(dev->Surface(), Offsetted(moved, origin.x, origin.y), ddx, ddy);
    dev->EndDirect();
    Region uncovered = Region::Combine(Region(area), moved, RGN_DIFF);
    uncovered.IntersectRect(clip.Bounds());
    // Results are in the DC's logical coordinates (device ones under the plain mapping).
    platform::DPoint l0 = dev->ToLogical(0, 0);
    uncovered.Offset(static_cast<int>(l0.x), static_cast<int>(l0.y));
    if (updateRgn) StoreRegion(updateRgn, uncovered);
    if (updateRect) *updateRect = uncovered.Bounds();
    std::lock_guard guard(DcMutex());
    // Noted on the DC and presented when it is released. A DC without a record is scrolled all the
    // same.
    auto it = DcRecords().find(hdc);
    if (it != DcRecords().end()) {
        RECT b = moved.Bounds();
        it->second.dirty = Union(it->second.dirty, Offset(b, origin.x, origin.y));
    }
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    HWND unlocked = nullptr;
    bool redraw = false;
    {
        std::lock_guard guard(TableMutex());
        // A lock left by a window that has since been destroyed does not stand in the way of a new
        // one.
        if (hwnd) {
            // One window at a time, as on Windows.
            if (g_lockedWindow && LookupWindow(g_lockedWindow)) return FALSE;
            if (!LookupWindow(hwnd)) return FALSE;
            g_lockedWindow = hwnd;
            g_lockedDrawnOn = false;
            return TRUE;
        }
        // A null hwnd unlocks. The state is copied and reset first, so the window no longer counts
        // as held when its repaint is queued.
        unlocked = g_lockedWindow;
        redraw = g_lockedDrawnOn;
        g_lockedWindow = nullptr;
        g_lockedDrawnOn = false;
        WindowData* w = LookupWindow(unlocked);
        if (!w) return TRUE;
        // What was drawn while locked never showed: the window is drawn again. Updates held
        // back meanwhile are due now.
        if (redraw) InvalidateRegionLocked(w, Region(ClientBounds(w)), true, Children::All, false);
        if (w->queue) w->queue->MarkPaintPending();
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    if (!ps) return nullptr;
    *ps = PAINTSTRUCT{};
    bool nc;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return nullptr;
        nc = w->ncPaint;
        w->ncPaint = false;
    }
    // The frame comes before the client area. ServiceNcPaint has usually sent this already; the
    // flag is still set when BeginPaint is reached another way.
    if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    Region update;
    Region erase;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return nullptr;
        // Taking the regions over is what validates the window. An invalidation during painting
        // starts a new region and leads to another WM_PAINT.
        update = std::move(w->updateRgn);
        erase = std::move(w->eraseRgn);
        w->updateRgn.SetEmpty();
        w->eraseRgn.SetEmpty();
        RECT caret{0, 0, 0, 0};
        CaretBeforePaint(hwnd, &caret);
        // The caret's rectangle joins the update, so the painter also redraws what lies beneath
        // it.
        if (!Empty(caret)) update = Region::Combine(update, Region(caret), RGN_OR);
        w->internalPaint = false;
        w->inPaint = true;
    }
    // Clipped to the update: with an empty region the painter still gets a DC, but nothing it
    // draws shows.
    HDC hdc = MakeDc(hwnd, true, &update);
    ps->hdc = hdc;
    ps->rcPaint = update.Bounds();
    ps->fErase = FALSE;
    if (!erase.IsEmpty() && hdc) {
        // The background is erased only where it was asked for; fErase tells the painter that
        // the erase handler left it undone.
        if (HDC eraseDc = MakeDc(hwnd, true, &erase)) {
            ps->fErase =
                SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(eraseDc), 0) ? FALSE : TRUE;
            ReleaseDC(hwnd, eraseDc);
        }
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    {
        std::lock_guard guard(TableMutex());
        if (WindowData* w = LookupWindow(hwnd)) w->inPaint = false;
    }
    // Releasing the DC is what notes the drawn area for presentation, so a BeginPaint without
    // EndPaint would leave it unpresented.
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
    // Last, once the painter's DC is gone and inPaint is cleared.
    CaretAfterPaint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    return MakeDc(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    return MakeDc(hwnd, false, nullptr);
}

// DCX_WINDOW is the one flag that is looked at; it sets the origin to the window's corner instead
// of the client area's. The clip region is taken relative to that same origin.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    constexpr DWORD DCX_WINDOW = 0x00000001;
    Region r;
    if (clip && WindowShape(clip, &r)) return MakeDc(hwnd, !(flags & DCX_WINDOW), &r);
    return MakeDc(hwnd, !(flags & DCX_WINDOW), nullptr);
}

// The window argument is not used, as the record knows where the DC belongs. An unknown DC, or one
// already released, gives 0.
int ReleaseDC(HWND, HDC dc) {
    DcRecord record;
    {
        std::lock_guard guard(DcMutex());
        auto it = DcRecords().find(dc);
        if (it == DcRecords().end()) return 0;
        // Copied out and erased in one step under the lock, so of two releases of the same DC one
        // alone gets to free it.
        record = it->second;
        DcRecords().erase(it);
    }
    // The device goes first, while the record's reference still keeps the surface it is bound to
    // alive.
    DcDevice::Destroy(dc);
    cairo_surface_flush(record.surface);
    cairo_surface_destroy(record.surface);
    // Presented once per top-level window when the paint pass ends (FlushPresents).
    if (record.top && !Empty(record.dirty)) {
        std::lock_guard guard(TableMutex());
        NoteDrawnLocked(record.top, record.dirty);
    }
    return 1;
}

// Null both for a screen DC and for a handle that has no record.
HWND WindowFromDC(HDC dc) {
    std::lock_guard guard(DcMutex());
    auto it = DcRecords().find(dc);
    return it == DcRecords().end() ? nullptr : it->second.hwnd;
}

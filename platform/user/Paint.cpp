#include "platform/user/Paint.h"

#include "platform/user/Caret.h"
#include "platform/gdi/DcDevice.h"
#include "platform/user/Display.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

#include <algorithm>
#include <cairo.h>
#include <unordered_map>

namespace platform::ui {

bool WindowShape(HRGN rgn, Region* out);  // WindowRegion.cpp

namespace {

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
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
RECT ClientBounds(const WindowData* w) {
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Every device context handed out for a window, with a reference on the surface it draws
// on, so a DC kept across a resize never draws on freed pixels.
struct DcRecord {
    HWND hwnd;
    HWND top;
    cairo_surface_t* surface;
    RECT dirty;  // surface coordinates
};

std::mutex& DcMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<HDC, DcRecord>& DcRecords() {
    static auto* map = new std::unordered_map<HDC, DcRecord>;
    return *map;
}

cairo_surface_t* ScreenSurface() {
    static cairo_surface_t* surface = [] {
        RECT d = CurrentDisplay().DesktopRect();
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          std::max(1, static_cast<int>(d.right - d.left)),
                                          std::max(1, static_cast<int>(d.bottom - d.top)));
    }();
    return surface;
}

struct DcPlace {
    cairo_surface_t* surface = nullptr;
    HWND top = nullptr;
    POINT origin{0, 0};
    Region clip;
};

// Where a window's DC draws: its top-level surface, the surface point of its (client or
// window) origin, and the visible part of it in surface coordinates. Table lock held.
bool PlaceDcLocked(WindowData* w, bool clientArea, const RECT* clientClip, DcPlace* place) {
    HWND topHwnd = TopLevelOf(w->hwnd);
    WindowData* top = LookupWindow(topHwnd);
    if (!top || !top->surface) return false;
    POINT topOrigin = WindowOriginOnScreen(top);
    POINT winOrigin = WindowOriginOnScreen(w);
    POINT cliOrigin = ClientOriginOnScreen(w);
    POINT origin = clientArea ? POINT{cliOrigin.x - topOrigin.x, cliOrigin.y - topOrigin.y}
                              : POINT{winOrigin.x - topOrigin.x, winOrigin.y - topOrigin.y};
    RECT area = clientArea ? Offset(ClientBounds(w), origin.x, origin.y)
                           : RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                                  origin.y + (w->rect.bottom - w->rect.top)};
    if (clientClip) area = Intersect(area, Offset(*clientClip, origin.x, origin.y));
    // Inside every ancestor's client area.
    for (WindowData* a = LookupWindow(w->parent); a; a = LookupWindow(a->parent)) {
        POINT ao = ClientOriginOnScreen(a);
        RECT ac = Offset(ClientBounds(a), ao.x - topOrigin.x, ao.y - topOrigin.y);
        area = Intersect(area, ac);
    }
    area = Intersect(area, RECT{0, 0, top->surface->width, top->surface->height});
    Region clip(area);
    if (!clip.IsEmpty()) {
        auto subtractWindow = [&](WindowData* o) {
            POINT oo = WindowOriginOnScreen(o);
            RECT r{oo.x - topOrigin.x, oo.y - topOrigin.y,
                   oo.x - topOrigin.x + (o->rect.right - o->rect.left),
                   oo.y - topOrigin.y + (o->rect.bottom - o->rect.top)};
            clip = Region::Combine(clip, Region(r), RGN_DIFF);
        };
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
                if (s == x->hwnd) break;
                WindowData* sw = LookupWindow(s);
                if (sw && (sw->style & WS_VISIBLE)) subtractWindow(sw);
            }
        }
        Region shape;
        if (top->windowRgn && WindowShape(top->windowRgn, &shape))
            clip = Region::Combine(clip, shape, RGN_AND);
    }
    place->surface = top->surface->surface;
    place->top = topHwnd;
    place->origin = origin;
    place->clip = std::move(clip);
    return true;
}

HDC MakeDc(HWND hwnd, bool clientArea, const RECT* clientClip) {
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
    DcRecords()[hdc] = DcRecord{hwnd, place.top, place.surface, place.clip.Bounds()};
    return hdc;
}

bool NeedsPaint(const WindowData* w) {
    return !Empty(w->update) || w->internalPaint || w->ncPaint;
}

}  // namespace

void InvalidateLocked(WindowData* w, const RECT* clientRect, bool erase, bool children) {
    if (!w || !IsReallyVisible(w)) return;
    RECT bounds = ClientBounds(w);
    RECT r = clientRect ? Intersect(*clientRect, bounds) : bounds;
    if (Empty(r)) return;
    w->update = Union(w->update, r);
    if (erase) w->erase = true;
    if (w->queue) w->queue->MarkPaintPending();
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : w->children) {
        WindowData* cw = LookupWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT overlap = Intersect(r, cw->rect);
        if (Empty(overlap)) continue;
        RECT inChild = Offset(overlap, -cw->client.left, -cw->client.top);
        if (cw->client.left != cw->rect.left || cw->client.top != cw->rect.top ||
            cw->client.right != cw->rect.right || cw->client.bottom != cw->rect.bottom)
            cw->ncPaint = true;
        InvalidateLocked(cw, &inChild, erase, true);
        if (cw->ncPaint && cw->queue) cw->queue->MarkPaintPending();
    }
}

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
        sw->ncPaint = true;
        InvalidateLocked(sw, &inSibling, true, true);
    }
}

void EnsureSurfaceLocked(WindowData* w) {
    if (w->parent) {
        w->surface.reset();
        return;
    }
    int width = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
    int height = std::max(1, static_cast<int>(w->rect.bottom - w->rect.top));
    if (w->surface && w->surface->width == width && w->surface->height == height) return;
    auto fresh = std::make_unique<WindowSurface>();
    fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    fresh->width = width;
    fresh->height = height;
    cairo_t* cr = cairo_create(fresh->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (w->surface) {
        // Keep what was drawn; the new area is invalidated by the caller.
        cairo_surface_flush(w->surface->surface);
        cairo_set_source_surface(cr, w->surface->surface, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(fresh->surface);
    w->surface = std::move(fresh);
}

void AfterPaintDispatch(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    if (WindowData* w = LookupWindow(hwnd)) w->internalPaint = false;
}

void PaintPendingWindows() {
    ThreadQueue& q = ThreadQueue::Current();
    for (int guardCount = 0; guardCount < 10000; ++guardCount) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) break;
        DispatchMessage(&msg);
    }
    (void)q;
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
    WindowData* w = LookupWindow(hwnd);
    return w && NeedsPaint(w);
}

}  // namespace platform::ui

using namespace platform::ui;
using platform::DcDevice;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) return FALSE;
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    InvalidateLocked(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    platform::Region r;
    if (rgn && WindowShape(rgn, &r)) {
        RECT b = r.Bounds();
        return InvalidateRect(hwnd, &b, erase);
    }
    return InvalidateRect(hwnd, nullptr, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
        w->internalPaint = false;
        return TRUE;
    }
    RECT r = Intersect(*rect, w->update);
    if (Empty(r)) return TRUE;
    // The update area is kept as a rectangle: validating a part leaves what remains only when
    // that is itself a rectangle (a strip along one side).
    RECT u = w->update;
    if (r.left <= u.left && r.right >= u.right) {
        if (r.top <= u.top && r.bottom >= u.bottom)
            u = RECT{0, 0, 0, 0};
        else if (r.top <= u.top)
            u.top = r.bottom;
        else if (r.bottom >= u.bottom)
            u.bottom = r.top;
    } else if (r.top <= u.top && r.bottom >= u.bottom) {
        if (r.left <= u.left)
            u.left = r.right;
        else if (r.right >= u.right)
            u.right = r.left;
    }
    w->update = Empty(u) ? RECT{0, 0, 0, 0} : u;
    if (Empty(w->update)) w->erase = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    platform::Region r;
    if (rgn && WindowShape(rgn, &r)) {
        RECT b = r.Bounds();
        return ValidateRect(hwnd, &b);
    }
    return ValidateRect(hwnd, nullptr);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->update;
    return Empty(w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    // The window then its descendants, parents first, each painted at once if it needs it.
    std::vector<HWND> order{hwnd};
    {
        std::lock_guard guard(TableMutex());
        for (size_t i = 0; i < order.size(); ++i) {
            WindowData* w = LookupWindow(order[i]);
            if (!w) continue;
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) order.push_back(*it);
        }
    }
    if (!IsWindow(hwnd)) return FALSE;
    for (HWND h : order) {
        bool owned;
        {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(h);
            owned = w && w->threadId == CurrentThreadId() && IsReallyVisible(w);
        }
        if (!owned) continue;
        if (ServiceNcPaint(h)) SendMessage(h, WM_PAINT, 0, 0);
        AfterPaintDispatch(h);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    if (!hwnd) return FALSE;
    RECT r{};
    const RECT* area = rect;
    platform::Region region;
    if (!rect && rgn && WindowShape(rgn, &region)) {
        r = region.Bounds();
        area = &r;
    }
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        bool children =
            (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
        if (flags & RDW_INVALIDATE) {
            InvalidateLocked(w, area, (flags & RDW_ERASE) != 0, false);
            if (children) {
                std::vector<WindowData*> stack{w};
                while (!stack.empty()) {
                    WindowData* x = stack.back();
                    stack.pop_back();
                    for (HWND c : x->children) {
                        WindowData* cw = LookupWindow(c);
                        if (!cw) continue;
                        InvalidateLocked(cw, nullptr, (flags & RDW_ERASE) != 0, false);
                        if (flags & RDW_FRAME) cw->ncPaint = true;
                        stack.push_back(cw);
                    }
                }
            }
            if (flags & RDW_FRAME) {
                w->ncPaint = true;
                if (w->queue) w->queue->MarkPaintPending();
            }
        }
        if (flags & RDW_INTERNALPAINT) {
            w->internalPaint = true;
            if (w->queue) w->queue->MarkPaintPending();
        }
        // Pending background erasing is dropped (the caller has drawn the background).
        if ((flags & RDW_NOERASE) && !(flags & RDW_ERASE)) w->erase = false;
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(hwnd, area);
        if (flags & RDW_NOFRAME) {
            std::lock_guard guard(TableMutex());
            if (WindowData* w = LookupWindow(hwnd)) w->ncPaint = false;
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    std::vector<HWND> children;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        RECT area = scrollRect ? *scrollRect : ClientBounds(w);
        if (clipRect) area = Intersect(area, *clipRect);
        // The pixels are drawn again rather than moved: the whole scrolled area is invalidated.
        InvalidateLocked(w, &area, true, false);
        if (!scrollRect) children = w->children;
    }
    for (HWND c : children) {
        RECT r;
        {
            std::lock_guard guard(TableMutex());
            WindowData* cw = LookupWindow(c);
            if (!cw) continue;
            r = cw->rect;
        }
        SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

BOOL LockWindowUpdate(HWND) {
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
    if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    RECT update;
    bool erase;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return nullptr;
        update = w->update;
        erase = w->erase;
        CaretBeforePaint(hwnd, &update);
        w->update = RECT{0, 0, 0, 0};
        w->erase = false;
        w->internalPaint = false;
        w->inPaint = true;
    }
    HDC hdc = MakeDc(hwnd, true, &update);
    ps->hdc = hdc;
    ps->rcPaint = update;
    ps->fErase = TRUE;
    if (erase && hdc && !Empty(update)) {
        // fErase tells the painter that the background still has to be drawn.
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    } else {
        ps->fErase = FALSE;
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    {
        std::lock_guard guard(TableMutex());
        if (WindowData* w = LookupWindow(hwnd)) w->inPaint = false;
    }
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
    CaretAfterPaint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    return MakeDc(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    return MakeDc(hwnd, false, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    constexpr DWORD DCX_WINDOW = 0x00000001;
    platform::Region r;
    if (clip && WindowShape(clip, &r)) {
        RECT b = r.Bounds();
        return MakeDc(hwnd, !(flags & DCX_WINDOW), &b);
    }
    return MakeDc(hwnd, !(flags & DCX_WINDOW), nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    DcRecord record;
    {
        std::lock_guard guard(DcMutex());
        auto it = DcRecords().find(dc);
        if (it == DcRecords().end()) return 0;
        record = it->second;
        DcRecords().erase(it);
    }
    DcDevice::Destroy(dc);
    cairo_surface_flush(record.surface);
    cairo_surface_destroy(record.surface);
    if (record.top && !Empty(record.dirty)) CurrentDisplay().SurfaceUpdated(record.top, record.dirty);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    std::lock_guard guard(DcMutex());
    auto it = DcRecords().find(dc);
    return it == DcRecords().end() ? nullptr : it->second.hwnd;
}

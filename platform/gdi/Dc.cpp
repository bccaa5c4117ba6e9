/*
 * Implements CDC, an object around device context handles that forwards its calls to the global
 * GDI functions. Drawing goes to m_hDC, while m_hAttribDC answers queries such as colours, mapping
 * and text extents; Attach and FromHandle set both to the same handle. Attribute setters write to
 * both when they differ, so that measuring agrees with drawing. An owning object is listed in a
 * process-wide map under a mutex, and FromHandle looks there before it makes a temporary wrapper
 * kept per thread. Deleting goes through Detach, which unlists the object before the context
 * itself is destroyed.
 */
#include "platform/gdi/Dc.h"

#include "platform/core/CString.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/OnWindow.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

using platform::DcDevice;

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// CDC objects that own or have attached a context, by handle.
std::mutex& DcOwnerMutex() {
    static std::mutex m;
    return m;
}
// The map is allocated once and not freed, so a CDC with static lifetime can still unlist itself
// while the program exits.
std::unordered_map<HDC, CDC*>& DcOwners() {
    static auto* map = new std::unordered_map<HDC, CDC*>;
    return *map;
}

// Temporary wrappers made by FromHandle on this thread; they never delete their context.
struct TempDcs {
    std::unordered_map<HDC, std::unique_ptr<CDC>> map;
    ~TempDcs() { Clear(); }
    void Clear() {
        // With null handles the destructor has nothing to act on: DeleteDC returns at once and
        // Detach skips the owner map.
        for (auto& [h, dc] : map) dc->m_hDC = dc->m_hAttribDC = nullptr;
        map.clear();
    }
};
// Being thread-local, this map needs no lock, and a wrapper's pointer must not be passed to
// another thread that may outlive this one.
TempDcs& Temps() {
    thread_local TempDcs temps;
    return temps;
}

}  // namespace

CDC::CDC() = default;

// An attached context is deleted along with the object; a caller that wants to keep it must call
// Detach first.
CDC::~CDC() {
    if (m_owned) {
        DeleteDC();
    } else {
        Detach();
    }
}

DcDevice* CDC::Out() const {
    return DcDevice::FromHandle(m_hDC);
}

DcDevice* CDC::Attrib() const {
    return DcDevice::FromHandle(m_hAttribDC);
}

// ---- Handles ----------------------------------------------------------------------------------

CDC* CDC::FromHandle(HDC hdc) {
    // An owner is returned whichever thread attached the handle. Otherwise the thread's wrapper is
    // reused, so repeated calls give the same pointer until DeleteTempMap, DeleteDC for that
    // handle on this thread, or the thread's end.
    if (!hdc) return nullptr;
    {
        std::lock_guard<std::mutex> lock(DcOwnerMutex());
        auto it = DcOwners().find(hdc);
        if (it != DcOwners().end()) return it->second;
    }
    auto& temps = Temps().map;
    auto it = temps.find(hdc);
    if (it != temps.end()) return it->second.get();
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hdc;
    // The wrapper is held by pointer in the map, so this address stays valid when later insertions
    // rehash the map.
    CDC* raw = dc.get();
    temps.emplace(hdc, std::move(dc));
    return raw;
}

// Pointers that FromHandle took from this thread's temporary map are dangling after this; pointers
// to owners are not affected.
void CDC::DeleteTempMap() {
    Temps().Clear();
}

BOOL CDC::Attach(HDC hdc) {
    // An object that already holds a context refuses a second one, since overwriting the handle
    // would lose the first.
    if (!hdc || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = hdc;
    m_owned = true;
    std::lock_guard<std::mutex> lock(DcOwnerMutex());
    // If another CDC was listed for this handle, the newest one replaces it; Detach allows for
    // that.
    DcOwners()[hdc] = this;
    return TRUE;
}

// Gives the handle, and the duty to delete it, back to the caller. The separate attribute handle,
// if there is one, is simply forgotten and not deleted.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        std::lock_guard<std::mutex> lock(DcOwnerMutex());
        auto it = DcOwners().find(h);
        // The entry is erased only if it names this object, so a CDC that was replaced in the map,
        // or one that merely wraps the handle, does not unlist the owner.
        if (it != DcOwners().end() && it->second == this) DcOwners().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!h) return FALSE;
    // Attach fails when this object already holds a context; the new one then has no owner and
    // must be deleted here.
    if (!Attach(h)) {
        ::DeleteDC(h);
        return FALSE;
    }
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Unlisting comes before deletion, so FromHandle cannot find this object under a handle that
    // is already gone.
    HDC h = Detach();
    // A temporary wrapper of this handle on this thread must not outlive it.
    auto& temps = Temps().map;
    if (auto it = temps.find(h); it != temps.end()) {
        it->second->m_hDC = it->second->m_hAttribDC = nullptr;
        // If DeleteDC was called on the temporary wrapper itself, this line destroys the current
        // object. From here on only the local `h` may be used, no members.
        temps.erase(it);
    }
    return ::DeleteDC(h);
}

BOOL CDC::AttachToSurface(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    // The new context is made before the old one is deleted, so a failure leaves the object as it
    // was.
    HDC h = platform::CreateSurfaceDC(surface, origin, clip);
    if (!h) return FALSE;
    // Attach refuses an object that holds a context, hence the deletion first.
    if (m_hDC) DeleteDC();
    return Attach(h);
}

// Without a device for the handle, `done` is dropped and not called, so callers cannot count on it
// running.
void platform::WhenOnWindow(CDC* dc, std::function<void()> done) {
    if (DcDevice* d = dc ? DcDevice::FromHandle(dc->m_hDC) : nullptr) d->WhenOnSurface(std::move(done));
}

// The recorder is handed to the device of the output context, not kept in this object; with no
// device it is dropped.
void CDC::SetRecorder(std::shared_ptr<platform::DcRecorder> recorder) {
    if (DcDevice* d = Out()) d->SetRecorder(std::move(recorder));
}

// Saves the output context alone. Attributes of a separate attribute context are not part of the
// saved state.
int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int savedDC) {
    return ::RestoreDC(m_hDC, savedDC);
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hAttribDC, index);
}

// ---- Objects ----------------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen) {
    // A null argument selects nothing. Otherwise the result wraps the object that was selected
    // before, which the caller normally selects back when done.
    if (!pen) return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush) return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}

int CDC::SelectObject(CRgn* rgn) {
    if (!rgn) return ERROR;
    // For a region GDI returns a region type code in place of a previous object, so the handle
    // value is converted to an integer and not wrapped.
    return static_cast<int>(reinterpret_cast<intptr_t>(::SelectObject(m_hDC, rgn->m_hObject)));
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    return ::SelectObject(m_hDC, object);
}

// An index with no stock object leaves the current selection alone and gives null.
CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, stock));
}

// The current object is read from the output context, the same one that SelectObject changes.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// ---- Attributes -------------------------------------------------------------------------------
// Setters go to the output context and, when it is a different one, to the attribute context.

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hAttribDC);
}
COLORREF CDC::SetBkColor(COLORREF color) {
    // The test for a different handle matters for the result: setting one context twice would
    // report the new colour as the previous one. The value returned is the output context's, also
    // when the two differed before.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetBkColor(m_hAttribDC, color);
    return ::SetBkColor(m_hDC, color);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hAttribDC);
}
int CDC::SetBkMode(int mode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetBkMode(m_hAttribDC, mode);
    return ::SetBkMode(m_hDC, mode);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hAttribDC);
}
COLORREF CDC::SetTextColor(COLORREF color) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetTextColor(m_hAttribDC, color);
    return ::SetTextColor(m_hDC, color);
}
int CDC::GetROP2() const {
    return ::GetROP2(m_hAttribDC);
}
int CDC::SetROP2(int drawMode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetROP2(m_hAttribDC, drawMode);
    return ::SetROP2(m_hDC, drawMode);
}
UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(m_hAttribDC);
}
UINT CDC::SetTextAlign(UINT flags) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetTextAlign(m_hAttribDC, flags);
    return ::SetTextAlign(m_hDC, flags);
}
int CDC::GetTextCharacterExtra() const {
    return ::GetTextCharacterExtra(m_hAttribDC);
}
int CDC::SetTextCharacterExtra(int charExtra) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetTextCharacterExtra(m_hAttribDC, charExtra);
    return ::SetTextCharacterExtra(m_hDC, charExtra);
}
int CDC::GetPolyFillMode() const {
    return ::GetPolyFillMode(m_hAttribDC);
}
int CDC::SetPolyFillMode(int mode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetPolyFillMode(m_hAttribDC, mode);
    return ::SetPolyFillMode(m_hDC, mode);
}
int CDC::GetStretchBltMode() const {
    return ::GetStretchBltMode(m_hAttribDC);
}
int CDC::SetStretchBltMode(int mode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetStretchBltMode(m_hAttribDC, mode);
    return ::SetStretchBltMode(m_hDC, mode);
}
int CDC::GetArcDirection() const {
    return ::GetArcDirection(m_hAttribDC);
}
int CDC::SetArcDirection(int direction) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetArcDirection(m_hAttribDC, direction);
    return ::SetArcDirection(m_hDC, direction);
}
// This colour and the pen colour below go to the output context only.
COLORREF CDC::SetDCBrushColor(COLORREF color) {
    return ::SetDCBrushColor(m_hDC, color);
}
COLORREF CDC::SetDCPenColor(COLORREF color) {
    return ::SetDCPenColor(m_hDC, color);
}
// Unlike the viewport and window origins, the brush origin is both read from and set on the output
// context.
CPoint CDC::GetBrushOrg() const {
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT p{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::SetBrushOrg(POINT point) {
    return SetBrushOrg(point.x, point.y);
}

// ---- Mapping ----------------------------------------------------------------------------------

int CDC::GetMapMode() const {
    return ::GetMapMode(m_hAttribDC);
}
int CDC::SetMapMode(int mode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetMapMode(m_hAttribDC, mode);
    return ::SetMapMode(m_hDC, mode);
}
CPoint CDC::GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT p{0, 0};
    // The previous origin of the attribute context is not wanted, so null is passed; the caller
    // gets the output context's.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetViewportOrgEx(m_hAttribDC, x, y, nullptr);
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::SetViewportOrg(POINT point) {
    return SetViewportOrg(point.x, point.y);
}
CPoint CDC::OffsetViewportOrg(int width, int height) {
    POINT p{0, 0};
    // Offsets add up, so the check for a separate context is essential here: on a shared handle,
    // an offset of 10 would otherwise move the origin by 20.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::OffsetViewportOrgEx(m_hAttribDC, width, height, nullptr);
    ::OffsetViewportOrgEx(m_hDC, width, height, &p);
    return CPoint(p);
}
CSize CDC::GetViewportExt() const {
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s);
}
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE s{0, 0};
    // Both contexts need the same extents, or sizes measured through one would not match what is
    // drawn through the other.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, nullptr);
    ::SetViewportExtEx(m_hDC, cx, cy, &s);
    return CSize(s);
}
CSize CDC::SetViewportExt(SIZE size) {
    return SetViewportExt(size.cx, size.cy);
}
CPoint CDC::GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT p{0, 0};
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetWindowOrgEx(m_hAttribDC, x, y, nullptr);
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(POINT point) {
    return SetWindowOrg(point.x, point.y);
}
CPoint CDC::OffsetWindowOrg(int width, int height) {
    POINT p{0, 0};
    // As with the viewport, an offset must reach each context exactly once.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::OffsetWindowOrgEx(m_hAttribDC, width, height, nullptr);
    ::OffsetWindowOrgEx(m_hDC, width, height, &p);
    return CPoint(p);
}
CSize CDC::GetWindowExt() const {
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s);
}
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE s{0, 0};
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, nullptr);
    ::SetWindowExtEx(m_hDC, cx, cy, &s);
    return CSize(s);
}
CSize CDC::SetWindowExt(SIZE size) {
    return SetWindowExt(size.cx, size.cy);
}
int CDC::GetGraphicsMode() const {
    return ::GetGraphicsMode(m_hAttribDC);
}
int CDC::SetGraphicsMode(int mode) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetGraphicsMode(m_hAttribDC, mode);
    return ::SetGraphicsMode(m_hDC, mode);
}
BOOL CDC::SetWorldTransform(const XFORM* xform) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetWorldTransform(m_hAttribDC, xform);
    return ::SetWorldTransform(m_hDC, xform);
}
BOOL CDC::GetWorldTransform(XFORM* xform) const {
    return ::GetWorldTransform(m_hAttribDC, xform);
}
BOOL CDC::ModifyWorldTransform(const XFORM* xform, DWORD mode) {
    // A multiplication accumulates like an offset, so a shared context must get it only once.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::ModifyWorldTransform(m_hAttribDC, xform, mode);
    return ::ModifyWorldTransform(m_hDC, xform, mode);
}

void CDC::DPtoLP(LPPOINT points, int count) const {
    ::DPtoLP(m_hAttribDC, points, count);
}
// A RECT is laid out as two POINTs, (left, top) and (right, bottom), hence the cast and the count
// of 2. The corners are not put back in order, so a mapping that flips an axis can leave top
// greater than bottom.
void CDC::DPtoLP(LPRECT rect) const {
    ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2);
}
void CDC::DPtoLP(LPSIZE size) const {
    if (!size) return;
    // A size has no position, so it is converted as the distance between two points. With an
    // origin offset of (100, 50) and no scaling, 30 by 20 becomes (-100, -50) and (-70, -30),
    // whose difference is again 30 by 20.
    POINT p[2] = {{0, 0}, {size->cx, size->cy}};
    ::DPtoLP(m_hAttribDC, p, 2);
    size->cx = std::abs(p[1].x - p[0].x);
    size->cy = std::abs(p[1].y - p[0].y);
}
void CDC::LPtoDP(LPPOINT points, int count) const {
    ::LPtoDP(m_hAttribDC, points, count);
}
void CDC::LPtoDP(LPRECT rect) const {
    ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2);
}
void CDC::LPtoDP(LPSIZE size) const {
    if (!size) return;
    POINT p[2] = {{0, 0}, {size->cx, size->cy}};
    ::LPtoDP(m_hAttribDC, p, 2);
    // The absolute value removes the sign that a flipped axis brings: if y = 20 maps to -20, the
    // height is still 20.
    size->cx = std::abs(p[1].x - p[0].x);
    size->cy = std::abs(p[1].y - p[0].y);
}

// ---- Clipping ---------------------------------------------------------------------------------

int CDC::GetClipBox(LPRECT rect) const {
    // Clipping is read and changed on the output context alone, as it limits drawing and not
    // measuring.
    return ::GetClipBox(m_hDC, rect);
}
int CDC::SelectClipRgn(CRgn* rgn) {
    // A null region is passed on as a null handle, which in GDI removes the clip region.
    return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr);
}
int CDC::SelectClipRgn(CRgn* rgn, int mode) {
    return ::ExtSelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, mode);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT r) {
    // ERROR is the region code for failure, so a null rectangle reads like a failed call and
    // leaves the clip unchanged.
    return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT r) {
    return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}
int CDC::OffsetClipRgn(int x, int y) {
    return ::OffsetClipRgn(m_hDC, x, y);
}
int CDC::OffsetClipRgn(SIZE size) {
    return OffsetClipRgn(size.cx, size.cy);
}
BOOL CDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}
BOOL CDC::PtVisible(POINT point) const {
    return PtVisible(point.x, point.y);
}
BOOL CDC::RectVisible(LPCRECT rect) const {
    return ::RectVisible(m_hDC, rect);
}

// ---- Lines and shapes -------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const {
    // The position is read from the attribute context, which is why MoveTo, LineTo and TextOut
    // carry it over there.
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return CPoint(p);
}
CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::MoveTo(POINT point) {
    return MoveTo(point.x, point.y);
}
BOOL CDC::LineTo(int x, int y) {
    // The attribute context only has its position moved to the end point; drawing the line there
    // too would put it on the wrong surface.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point) {
    return LineTo(point.x, point.y);
}
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT s, POINT e) {
    // The rectangle overloads of the shapes return FALSE for a null rectangle and draw nothing.
    return r && Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Polyline(const POINT* points, int count) {
    return ::Polyline(m_hDC, points, count);
}
BOOL CDC::PolylineTo(const POINT* points, int count) {
    // The count becomes unsigned, so a negative one is refused first: -1 would turn into
    // 4294967295 points.
    return count >= 0 && ::PolylineTo(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
    return polylines >= 0 && ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT s, POINT e) {
    return r && Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Ellipse(LPCRECT r) {
    return r && Ellipse(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT s, POINT e) {
    return r && Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Polygon(const POINT* points, int count) {
    return ::Polygon(m_hDC, points, count);
}
BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygons) {
    return ::PolyPolygon(m_hDC, points, counts, polygons);
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT r) {
    return r && Rectangle(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT p) {
    return r && RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y);
}

// ---- Fills and frames -------------------------------------------------------------------------

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    // Without a brush nothing is drawn, and since there is no result the caller is not told.
    if (brush) ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (brush) ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::InvertRect(LPCRECT rect) {
    ::InvertRect(m_hDC, rect);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (!rect) return;
    // The background colour stays set to `color` afterwards, as MFC's version leaves it.
    ::SetBkColor(m_hDC, color);
    // The device fills the rectangle directly, so neither the selected brush nor the raster
    // operation is passed along.
    if (DcDevice* d = Out()) d->FillSolidRect(*rect, color);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Negative sizes are not rejected here: they give a rectangle whose right or bottom lies
    // before its left or top. Draw3dRect uses this.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
                   bottomRight);
}
// The edges share no pixels. For x = 10, y = 20, cx = 5, cy = 4, the top covers columns 10 to 13
// and the left rows 20 to 22. The width of -1 gives the span from 15 back to 14, which is column
// 14, and the height of -1 gives row 23. The top right and bottom left corners thus take
// `bottomRight`, and the device's fill has to accept reversed rectangles.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    ::DrawFocusRect(m_hDC, rect);
}

void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT lastRect, SIZE lastSize, CBrush* brush,
                       CBrush* lastBrush) {
    // The frame is the rectangle minus its inside shrunk by size; it is drawn by inverting
    // through the brush (a half-tone checkerboard by default), so drawing it again removes it.
    static const WORD kHalftone[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    // The bitmap and brush live until the function returns, because `brush` and `lastBrush` may
    // point at the local brush while painting.
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, kHalftone);
    CBrush halftone;
    halftone.CreatePatternBrush(&pattern);
    if (!brush) brush = &halftone;
    // This follows the default for `brush`, so that leaving out both makes them equal and allows
    // the single XOR pass below.
    if (!lastBrush) lastBrush = brush;

    // Returns a region handle the caller must delete. The inner rectangle lies within the outer
    // one, so XOR leaves just the border: 10 by 10 with a size of 2 keeps 100 - 36 = 64 pixels,
    // while a size of 5 leaves no inside and keeps all 100.
    auto frame = [](LPCRECT r, SIZE s) {
        CRgn outer, inner, result;
        outer.CreateRectRgnIndirect(r);
        CRect in(r);
        in.DeflateRect(s.cx, s.cy);
        // A border as thick as the rectangle leaves no inside: the frame fills it whole.
        if (in.left >= in.right || in.top >= in.bottom) in.SetRectEmpty();
        inner.CreateRectRgnIndirect(&in);
        // CombineRgn needs an existing region to write its result to, so an empty one is made
        // first.
        result.CreateRectRgn(0, 0, 0, 0);
        result.CombineRgn(&outer, &inner, RGN_XOR);
        // Detaching keeps the region alive when the local `result` is destroyed.
        return static_cast<HRGN>(result.Detach());
    };
    HRGN newRgn = rect ? frame(rect, size) : nullptr;
    // For now this is the same handle as `newRgn`, not a copy; the cleanup at the end depends on
    // knowing that.
    HRGN updateRgn = newRgn;
    HRGN lastRgn = nullptr;
    if (lastRect) {
        lastRgn = frame(lastRect, lastSize);
        // With one brush, pixels in both frames would be inverted twice and end unchanged. If an
        // edge moves from columns 0 and 1 to columns 1 and 2, only 0 and 2 need inverting, which
        // avoids flicker in column 1.
        if (newRgn && brush == lastBrush) {
            // Only the difference changes: XOR of the two frames.
            updateRgn = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(updateRgn, lastRgn, newRgn, RGN_XOR);
        }
    }
    // Painting replaces the clip region, so the caller's state is saved here and restored after
    // the last pass.
    int saved = SaveDC();
    auto paint = [&](HRGN rgn, CBrush* b) {
        if (!rgn) return;
        ::SelectClipRgn(m_hDC, rgn);
        // The blit covers the clip's bounding box and the clip cuts it down to the frame, so no
        // separate blit is needed for each side.
        RECT box;
        ::GetClipBox(m_hDC, &box);
        HGDIOBJ old = ::SelectObject(m_hDC, b->m_hObject);
        ::PatBlt(m_hDC, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
        ::SelectObject(m_hDC, old);
    };
    // Two passes are needed when the brushes differ, since each frame must be inverted with the
    // brush that drew it. The same branch serves a drag that ends: with no new frame, the old one
    // is erased and the second call does nothing. The other branch paints a first frame, or the
    // difference of two.
    if (lastRgn && (brush != lastBrush || !newRgn)) {
        paint(lastRgn, lastBrush);
        paint(newRgn, brush);
    } else {
        paint(updateRgn, brush);
    }
    RestoreDC(saved);
    // The update region is deleted separately only if it was made for the XOR; otherwise it is
    // `newRgn`, and its handle would be deleted twice.
    if (updateRgn && updateRgn != newRgn) ::DeleteObject(updateRgn);
    if (newRgn) ::DeleteObject(newRgn);
    if (lastRgn) ::DeleteObject(lastRgn);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) {
    return ::DrawEdge(m_hDC, rect, edge, flags);
}
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    return ::DrawFrameControl(m_hDC, rect, type, state);
}
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    // A null region or brush gives FALSE before either is dereferenced; the region calls that
    // follow do likewise.
    return rgn && brush &&
           ::FillRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
}
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int width, int height) {
    return rgn && brush &&
           ::FrameRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject), static_cast<HBRUSH>(brush->m_hObject), width,
                      height);
}
BOOL CDC::InvertRgn(CRgn* rgn) {
    return rgn && ::InvertRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject));
}
BOOL CDC::PaintRgn(CRgn* rgn) {
    return rgn && ::PaintRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject));
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
}
COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::GetPixel(POINT point) const {
    return GetPixel(point.x, point.y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    return ::SetPixel(m_hDC, x, y, color);
}
COLORREF CDC::SetPixel(POINT point, COLORREF color) {
    return SetPixel(point.x, point.y, color);
}
BOOL CDC::SetPixelV(int x, int y, COLORREF color) {
    return ::SetPixelV(m_hDC, x, y, color);
}
BOOL CDC::SetPixelV(POINT point, COLORREF color) {
    return SetPixelV(point.x, point.y, color);
}
BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}
BOOL CDC::DrawIcon(POINT point, HICON icon) {
    return DrawIcon(point.x, point.y, icon);
}

// ---- Blits ------------------------------------------------------------------------------------

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop) {
    // A null source is allowed here because some raster operations, such as PATCOPY and BLACKNESS,
    // use no source pixels.
    return ::BitBlt(m_hDC, x, y, width, height, srcDC ? srcDC->m_hDC : nullptr, xSrc, ySrc, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, srcDC ? srcDC->m_hDC : nullptr, xSrc, ySrc, srcWidth,
                        srcHeight, rop);
}
BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, UINT transparentColor) {
    // This blit and AlphaBlend cannot work without source pixels, so a null source fails at once.
    return srcDC && ::TransparentBlt(m_hDC, x, y, width, height, srcDC->m_hDC, xSrc, ySrc, srcWidth,
                                     srcHeight, transparentColor);
}
BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BLENDFUNCTION blend) {
    return srcDC &&
           ::AlphaBlend(m_hDC, x, y, width, height, srcDC->m_hDC, xSrc, ySrc, srcWidth, srcHeight, blend);
}
BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG count, PVOID mesh, ULONG meshCount, DWORD mode) {
    return ::GradientFill(m_hDC, vertices, count, mesh, meshCount, mode);
}

// ---- Text -------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    // With TA_UPDATECP, text output starts at the current position and moves it on, but only in
    // the output context. The new position is read back and copied, so that GetCurrentPosition,
    // which asks the attribute context, sees it.
    if (m_hAttribDC && m_hAttribDC != m_hDC && (GetTextAlign() & TA_UPDATECP)) {
        // Keep the attribute context's current position in step.
        BOOL ok = ::TextOut(m_hDC, x, y, text, count);
        POINT p{0, 0};
        ::GetCurrentPositionEx(m_hDC, &p);
        ::MoveToEx(m_hAttribDC, p.x, p.y, nullptr);
        return ok;
    }
    return ::TextOut(m_hDC, x, y, text, count);
}
BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dxWidths) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dxWidths);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dxWidths) {
    return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dxWidths);
}
// The rectangle is not const because DT_CALCRECT makes the call write the measured bounds into it.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    return ::DrawText(m_hDC, text, count, rect, format);
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    // Starting from zero means a failed measurement yields an empty size, as the call's result is
    // not checked.
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, text, count, &s);
    return CSize(s);
}
CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text.GetString(), text.GetLength());
}
// Measures with the output context, for callers that need the extent as it will be drawn even when
// a separate attribute context is in use.
CSize CDC::GetOutputTextExtent(LPCTSTR text, int count) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &s);
    return CSize(s);
}
CSize CDC::GetOutputTextExtent(const CString& text) const {
    return GetOutputTextExtent(text.GetString(), text.GetLength());
}
BOOL CDC::GetTextExtentExPoint(LPCTSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                               LPSIZE size) const {
    return ::GetTextExtentExPoint(m_hAttribDC, text, count, maxExtent, fit, dx, size);
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
    return ::GetTextMetrics(m_hAttribDC, metrics);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC metrics) const {
    return ::GetTextMetrics(m_hDC, metrics);
}
int CDC::GetTextFace(int count, LPTSTR faceName) const {
    return ::GetTextFace(m_hAttribDC, count, faceName);
}
int CDC::GetTextFace(CString& faceName) const {
    // The buffer starts zeroed, so if the call writes nothing the name becomes an empty string; a
    // longer face name is cut to fit LF_FACESIZE.
    char buf[LF_FACESIZE] = {};
    int n = ::GetTextFace(m_hAttribDC, LF_FACESIZE, buf);
    faceName = buf;
    return n;
}
// Both ends of the range are included, so `buffer` needs lastChar - firstChar + 1 entries: 26 for
// 'A' to 'Z'.
BOOL CDC::GetCharWidth(UINT firstChar, UINT lastChar, LPINT buffer) const {
    return ::GetCharWidth32(m_hAttribDC, firstChar, lastChar, buffer);
}

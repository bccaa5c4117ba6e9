/*
 * Wraps drawing object handles in C++ classes and maps a handle back to its wrapper. The creation
 * members call the global function of the same purpose and pass the result to Attach, which
 * records the wrapper in an owner table shared by the whole process under a mutex. FromHandle
 * consults that table first, then a table of temporary wrappers private to the calling thread, and
 * makes a temporary one if both miss. Destruction runs through DeleteObject, which detaches the
 * handle before deleting it. Temporary wrappers and stock objects set the handle field directly,
 * so they never enter the owner table.
 */
#include "platform/gdi/GdiClasses.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiObject.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// Wrappers that own a handle, by handle (any thread may look them up).
std::mutex& OwnerMutex() {
    // Built on first use, so a wrapper that is itself a global object can attach its handle during
    // static initialisation, whatever the order of the source files.
    static std::mutex m;
    return m;
}
std::unordered_map<HGDIOBJ, CGdiObject*>& Owners() {
    // Allocated once and never freed: wrappers with static lifetime may be destroyed late in
    // program exit and still need a live table to detach from.
    static auto* map = new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return *map;
}

// Temporary wrappers made by FromHandle on this thread; they never delete their handle.
struct TempMap {
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    ~TempMap() { Clear(); }
    void Clear() {
        // Nulling the handle first makes each wrapper's destructor return early from DeleteObject.
        // Without this, clearing the map would delete handles that belong to someone else.
        for (auto& [h, o] : map) o->m_hObject = nullptr;
        map.clear();
    }
};
TempMap& TempObjects() {
    // One map per thread, so it needs no lock. Its destructor clears it when the thread ends, and
    // pointers to its wrappers die with it.
    thread_local TempMap temps;
    return temps;
}

// If two wrappers attach the same handle, the later one replaces the earlier in the table and is
// the one lookups return.
void AddOwner(HGDIOBJ h, CGdiObject* o) {
    std::lock_guard<std::mutex> lock(OwnerMutex());
    Owners()[h] = o;
}

void RemoveOwner(HGDIOBJ h, CGdiObject* o) {
    std::lock_guard<std::mutex> lock(OwnerMutex());
    auto it = Owners().find(h);
    // The entry goes only if it still names this wrapper. If A and then B attached the same
    // handle, the entry names B, and detaching A must leave it. A wrapper that was never
    // registered, such as one for a stock object, also removes nothing.
    if (it != Owners().end() && it->second == o) Owners().erase(it);
}

// Finds or makes the wrapper for a handle; null gives null. The downcasts are unchecked, so a
// caller asking for a specific T must pass a handle of that kind.
template <typename T>
T* WrapperFor(HGDIOBJ h) {
    if (!h) return nullptr;
    {
        // The lock covers just the table lookup and is released at the end of this block. It does
        // not keep the returned wrapper alive: the owner may still be destroyed on another thread.
        std::lock_guard<std::mutex> lock(OwnerMutex());
        auto it = Owners().find(h);
        if (it != Owners().end()) return static_cast<T*>(it->second);
    }
    auto& temps = TempObjects().map;
    auto it = temps.find(h);
    if (it != temps.end()) return static_cast<T*>(it->second.get());
    std::unique_ptr<CGdiObject> w;
    // The generic lookup builds the concrete class for the handle's kind, not a bare CGdiObject.
    // The entry is cached, and a later CPen::FromHandle on the same handle casts it to CPen, which
    // is valid only if it was made as one.
    if constexpr (std::is_same_v<T, CGdiObject>) {
        auto o = platform::gdi::Lookup(h);
        // A handle that Lookup does not know is treated as a palette, so the result is still a
        // wrapper and not null.
        switch (o ? o->GetKind() : platform::gdi::Kind::Palette) {
            case platform::gdi::Kind::Pen:
                w = std::make_unique<CPen>();
                break;
            case platform::gdi::Kind::Brush:
                w = std::make_unique<CBrush>();
                break;
            case platform::gdi::Kind::Font:
                w = std::make_unique<CFont>();
                break;
            case platform::gdi::Kind::Bitmap:
                w = std::make_unique<CBitmap>();
                break;
            case platform::gdi::Kind::Region:
                w = std::make_unique<CRgn>();
                break;
            default:
                w = std::make_unique<CPalette>();
                break;
        }
    } else {
        w = std::make_unique<T>();
    }
    // Set directly and not through Attach, which would register this wrapper as an owner that
    // other threads could find.
    w->m_hObject = h;
    T* raw = static_cast<T*>(w.get());
    temps.emplace(h, std::move(w));
    return raw;
}

}  // namespace

// ---- CGdiObject -------------------------------------------------------------------------------

CGdiObject::~CGdiObject() {
    DeleteObject();
}

// Takes ownership. A null handle is refused, so a failed creation function passed straight in
// comes out as FALSE with the wrapper unchanged. A wrapper that already holds a handle refuses a
// second one; call DeleteObject or Detach before reusing it.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject || m_hObject) return FALSE;
    m_hObject = hObject;
    AddOwner(hObject, this);
    return TRUE;
}

// Gives the handle up without deleting it, so the caller becomes responsible for it. Returns null
// if the wrapper was empty.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) RemoveOwner(h, this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first takes the wrapper out of the owner table before the handle dies, so no
    // lookup can pair it with a deleted handle. The wrapper ends up empty even if the deletion
    // fails.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int count, LPVOID buffer) const {
    return ::GetObject(m_hObject, count, buffer);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

// FromHandle on the same stock handle does not return this wrapper, since it is not registered.
// The destructor still passes the handle to the global DeleteObject, which leaves stock objects
// alone and returns TRUE.
BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = ::GetStockObject(index);
    if (!h || m_hObject) return FALSE;
    // Stock objects are shared: wrap without taking ownership.
    m_hObject = h;
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return WrapperFor<CGdiObject>(hObject);
}

// Affects the calling thread only. Pointers that FromHandle returned for unowned handles dangle
// afterwards, so they must not be kept across this call.
void CGdiObject::DeleteTempMap() {
    TempObjects().Clear();
}

// ---- CPen -------------------------------------------------------------------------------------

BOOL CPen::CreatePen(int penStyle, int width, COLORREF color) {
    return Attach(::CreatePen(penStyle, width, color));
}

BOOL CPen::CreatePen(int penStyle, int width, const LOGBRUSH* brush, int styleCount, const DWORD* style) {
    // A negative count is clamped to 0 before the cast; otherwise -1 would become 4294967295 style
    // entries.
    return Attach(::ExtCreatePen(static_cast<DWORD>(penStyle), static_cast<DWORD>(width), brush,
                                 static_cast<DWORD>(std::max(styleCount, 0)), style));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN logPen) {
    return Attach(::CreatePenIndirect(logPen));
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    return ::GetObject(m_hObject, sizeof(LOGPEN), logPen);
}

CPen* CPen::FromHandle(HPEN hPen) {
    return WrapperFor<CPen>(hPen);
}

// ---- CBrush -----------------------------------------------------------------------------------

CBrush::CBrush(CBitmap* bitmap) {
    // The result is dropped here: with a null bitmap or a failed creation the brush simply holds
    // no handle.
    CreatePatternBrush(bitmap);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    return Attach(::CreateHatchBrush(index, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    return Attach(::CreateBrushIndirect(logBrush));
}

// Creates a separate brush instead of using GetSysColorBrush, because this wrapper will delete
// what it holds and the system brushes are shared. The colour is read once, at creation.
BOOL CBrush::CreateSysColorBrush(int index) {
    return Attach(::CreateSolidBrush(GetSysColor(index)));
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), logBrush);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return WrapperFor<CBrush>(hBrush);
}

// ---- CFont ------------------------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    return Attach(::CreateFontIndirect(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// lfHeight carries tenths of a point here, as CreatePointFontIndirect expects, so 120 means 12
// points.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so a longer name is cut
    // and still ends in NUL.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// The input lfHeight is in tenths of a point: 120 gives 96 * 120 / 720 = 16 pixels and a final
// height of -16. The work is done on a copy, so the caller's structure keeps its value.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
    if (!logFont) return FALSE;
    LOGFONT lf = *logFont;
    // Tenths of a point to pixels at 96 per inch; the character height, hence negative. Through a
    // context, the height is converted to its logical units.
    int pixels = MulDiv(96, lf.lfHeight, 720);
    if (dc && dc->m_hAttribDC) {
        // Converts two points and takes their difference, so that the context's origins cancel out
        // and only the scale remains.
        POINT pts[2] = {{0, 0}, {0, pixels}};
        ::DPtoLP(dc->m_hAttribDC, pts, 2);
        pixels = pts[1].y - pts[0].y;
    }
    // In a mapping mode whose y axis points up the difference comes out negative; taking the
    // absolute value first keeps the final height from turning positive, which would mean cell
    // height.
    lf.lfHeight = -std::abs(pixels);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    return ::GetObject(m_hObject, sizeof(LOGFONT), logFont);
}

CFont* CFont::FromHandle(HFONT hFont) {
    return WrapperFor<CFont>(hFont);
}

// ---- CBitmap ----------------------------------------------------------------------------------

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bitmap) {
    return Attach(::CreateBitmapIndirect(bitmap));
}

// The numeric id travels in the pointer value itself, the usual Win32 convention for integer
// resource names; it does not point at a string.
BOOL CBitmap::LoadBitmap(UINT resourceId) {
    return Attach(
        platform::LoadResourceBitmap(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(resourceId))));
}

BOOL CBitmap::LoadBitmap(LPCTSTR resourceName) {
    return Attach(platform::LoadResourceBitmap(nullptr, resourceName));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    return ::GetObject(m_hObject, sizeof(BITMAP), bitmap);
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
}

DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    return static_cast<DWORD>(
        ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
}

CSize CBitmap::SetBitmapDimension(int width, int height) {
    // Starts at zero so that the result is a defined 0 by 0 if the call writes nothing.
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), width, height, &old);
    return CSize(old);
}

CSize CBitmap::GetBitmapDimension() const {
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return WrapperFor<CBitmap>(hBitmap);
}

// ---- CRgn -------------------------------------------------------------------------------------

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
    return Attach(::CreateEllipticRgnIndirect(rect));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int polyFillMode) {
    return Attach(::CreatePolygonRgn(points, count, polyFillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int polyFillMode) {
    return Attach(::CreatePolyPolygonRgn(points, counts, polygons, polyFillMode));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

// Reshapes the existing region in place, so the handle stays the same. The wrapper must already
// hold a region, since none is created here.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT rect) {
    if (rect) SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// This wrapper's region is the destination and must exist beforehand; the combination overwrites
// its contents. A null source wrapper is passed on as a null handle.
int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int combineMode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject), src1 ? static_cast<HRGN>(src1->m_hObject) : nullptr,
                        src2 ? static_cast<HRGN>(src2->m_hObject) : nullptr, combineMode);
}

int CRgn::CopyRgn(const CRgn* src) {
    // RGN_COPY reads only the first source, so the second may be null.
    return CombineRgn(src, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other ? ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject)) : FALSE;
}

int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y);
}

int CRgn::OffsetRgn(POINT point) {
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT rect) const {
    return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const {
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const {
    return ::RectInRegion(static_cast<HRGN>(m_hObject), rect);
}

CRgn* CRgn::FromHandle(HRGN hRgn) {
    return WrapperFor<CRgn>(hRgn);
}

// Agrees with the generic lookup, which also wraps palettes as CPalette, so either form can reuse
// the other's cached wrapper.
CPalette* CPalette::FromHandle(HPALETTE hPalette) {
    return WrapperFor<CPalette>(hPalette);
}

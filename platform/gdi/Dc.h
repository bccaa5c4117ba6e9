#pragma once
// CDC: the MFC device context. Every member is a thin forward to the context's device
// (DcDevice), the same primitive the free GDI function of that name uses.
//
// Output goes to m_hDC and attribute queries read m_hAttribDC, as in MFC; the two are the same
// context unless a caller sets them apart. A CDC that created or attached its context deletes it
// when destroyed (DeleteDC); FromHandle wrappers never do.
//
// Window contexts: CPaintDC, CClientDC and CWindowDC bind a CDC to their window's surface with
// AttachToSurface (or take an HDC made by platform::CreateSurfaceDC). Memory contexts come from
// CreateCompatibleDC and draw on the bitmap selected into them.
//
// Kept on purpose: FillSolidRect leaves the background colour set to its colour, as MFC's does;
// Rectangle and Ellipse with a null pen fill one pixel less on the right and bottom, as GDI does.

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/gdi/GdiClasses.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

class CString;
class CWnd;

namespace platform {
class DcRecorder;
class DcDevice;
}  // namespace platform

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)

public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    // ---- Handles and creation ---------------------------------------------------------------
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The CDC that owns hdc, or a temporary wrapper (freed by DeleteTempMap).
    static CDC* PASCAL FromHandle(HDC hdc);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Creates a context of its own on `surface` (referenced, not owned): device (0, 0) maps to the
    // surface point `origin`, all output is clipped to `clip` (surface coordinates).
    BOOL AttachToSurface(cairo_surface_t* surface, POINT origin, const RECT& clip);
    // Records every drawing call of this context into `recorder` (null stops recording). Drawing
    // goes on as usual.
    void SetRecorder(std::shared_ptr<platform::DcRecorder> recorder);
    int SaveDC();
    BOOL RestoreDC(int savedDC);
    int GetDeviceCaps(int index) const;
    BOOL IsPrinting() const { return FALSE; }
    // The window this context draws on (null for memory contexts).
    CWnd* GetWindow() const;

    // ---- Objects ------------------------------------------------------------------------------
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* rgn);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* SelectPalette(CPalette*, BOOL) { return nullptr; }
    UINT RealizePalette() { return 0; }

    // ---- Attributes ---------------------------------------------------------------------------
    COLORREF GetBkColor() const;
    virtual COLORREF SetBkColor(COLORREF color);
    int GetBkMode() const;
    int SetBkMode(int mode);
    COLORREF GetTextColor() const;
    virtual COLORREF SetTextColor(COLORREF color);
    int GetROP2() const;
    int SetROP2(int drawMode);
    UINT GetTextAlign() const;
    UINT SetTextAlign(UINT flags);
    int GetTextCharacterExtra() const;
    int SetTextCharacterExtra(int charExtra);
    int GetPolyFillMode() const;
    int SetPolyFillMode(int mode);
    int GetStretchBltMode() const;
    int SetStretchBltMode(int mode);
    int GetArcDirection() const;
    int SetArcDirection(int direction);
    COLORREF SetDCBrushColor(COLORREF color);
    COLORREF SetDCPenColor(COLORREF color);
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point);

    // ---- Mapping ------------------------------------------------------------------------------
    int GetMapMode() const;
    virtual int SetMapMode(int mode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    virtual CPoint OffsetViewportOrg(int width, int height);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint OffsetWindowOrg(int width, int height);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size);
    int GetGraphicsMode() const;
    int SetGraphicsMode(int mode);
    BOOL SetWorldTransform(const XFORM* xform);
    BOOL GetWorldTransform(XFORM* xform) const;
    BOOL ModifyWorldTransform(const XFORM* xform, DWORD mode);
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;

    // ---- Clipping -----------------------------------------------------------------------------
    virtual int GetClipBox(LPRECT rect) const;
    int SelectClipRgn(CRgn* rgn);
    int SelectClipRgn(CRgn* rgn, int mode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT rect);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT rect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size);
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const;
    virtual BOOL RectVisible(LPCRECT rect) const;

    // ---- Lines and shapes ---------------------------------------------------------------------
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT rect);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT rect, POINT point);

    // ---- Fills and frames ---------------------------------------------------------------------
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect);
    // Outline of the rectangle moved during a drag: the old frame (lastRect, lastSize) is
    // inverted away and the new one inverted in, through a half-tone pattern by default.
    void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT lastRect, SIZE lastSize, CBrush* brush = nullptr,
                      CBrush* lastBrush = nullptr);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int width, int height);
    BOOL InvertRgn(CRgn* rgn);
    BOOL PaintRgn(CRgn* rgn);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color);
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL SetPixelV(POINT point, COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon);

    // ---- Blits --------------------------------------------------------------------------------
    BOOL BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, UINT transparentColor);
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, BLENDFUNCTION blend);
    BOOL GradientFill(TRIVERTEX* vertices, ULONG count, PVOID mesh, ULONG meshCount, DWORD mode);

    // ---- Text ---------------------------------------------------------------------------------
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count,
                            LPINT dxWidths);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dxWidths);
    virtual int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const;
    BOOL GetTextExtentExPoint(LPCTSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) const;
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const;
    int GetTextFace(int count, LPTSTR faceName) const;
    int GetTextFace(CString& faceName) const;
    BOOL GetCharWidth(UINT firstChar, UINT lastChar, LPINT buffer) const;

protected:
    // The device of m_hDC (output) and of m_hAttribDC (queries), or null.
    platform::DcDevice* Out() const;
    platform::DcDevice* Attrib() const;

private:
    bool m_owned = false;  // DeleteDC on destruction
};

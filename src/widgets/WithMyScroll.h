#pragma once
// CWithMyScroll<Base>: a scrolling control (a list view or a rich edit, Base) that draws its
// vertical scroll bar itself, in a dark flat style, in its own non-client area.
//
// The window's own bar is moved to the left (WS_EX_LEFTSCROLLBAR) and the client area reaches
// over it, so the system bar lies outside the window and is never seen; 18 pixels at the right
// stay non-client for the drawn bar. The bar stands 2 pixels in from the window's right, top and
// bottom edges: m_barColor behind, m_lineColor for its frame, the two arrow boxes of 17 pixels
// with their triangles, and the thumb. It is painted into a picture of the window's size whose
// key colour RGB(254, 0, 0) is left out when the picture is copied over the window, so nothing
// but the bar's strip changes. It is drawn again after every non-client paint and after every
// message that changed the vertical scroll state.
//
// Mouse on the bar (clicks there reach the control as client messages; the control itself never
// sees them): a press on the up or the down arrow scrolls a line every 5 ms (timers 1 and 2), a
// press on the track above or below the thumb a page every 10 ms (timers 3 and 4), each step
// followed by SB_ENDSCROLL, while the button is held and the pointer stays on that part; the up
// steps stop at the top. A press on the thumb drags it: every 10 ms (timer 20) the control is
// sent SB_THUMBTRACK to the position under the thumb's new place (at most 0x7FFF at a time, so a
// 16-bit thumb message always reaches), and the release ends with SB_ENDSCROLL. Timers 21 and 22
// scroll one line up or down per tick until the top or the last page (the keyboard repeat of the
// message list). Every scroll request is posted to the control as WM_VSCROLL with lParam 0.
//
// Messages handled: WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
// WM_LBUTTONUP, WM_CAPTURECHANGED, WM_TIMER (1-4, 20, 21, 22), WM_MOUSEWHEEL, WM_VSCROLL,
// WM_KEYDOWN, LB_ADDSTRING, LB_DELETESTRING; all of them, and everything else, also reach Base.

#include "platform/afx/Wnd.h"
#include "platform/controls/ScrollBar.h"

#include <functional>

namespace widgets {

// The drawn bar's rectangle and thumb length, in window coordinates.
struct MyScrollGeom {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int thumbLen = 0;
};

constexpr int kMyScrollArea = 18;   // the non-client strip at the right
constexpr int kMyScrollArrow = 17;  // each arrow box
constexpr int kMyScrollMargin = 2;  // the bar's distance from the window's edges
constexpr COLORREF kMyScrollKey = RGB(254, 0, 0);

constexpr UINT_PTR kMyScrollLineUpTimer = 1;
constexpr UINT_PTR kMyScrollLineDownTimer = 2;
constexpr UINT_PTR kMyScrollPageUpTimer = 3;
constexpr UINT_PTR kMyScrollPageDownTimer = 4;
constexpr UINT_PTR kMyScrollDragTimer = 20;
constexpr UINT_PTR kMyScrollKeyUpTimer = 21;
constexpr UINT_PTR kMyScrollKeyDownTimer = 22;

// The thumb's length on a bar of bar.bottom - bar.top pixels: the whole bar when the range is
// empty, else (height - 54) * page / (max - min), at most height - 34. Not above 0: no thumb.
int MyThumbLength(const MyScrollGeom& bar, const SCROLLINFO& si);
// The thumb's top for geom (with its thumbLen), or -1 when there is no thumb: the content fits
// the page (nothing to scroll) or the thumb has no length.
int MyThumbTop(const MyScrollGeom& geom, const SCROLLINFO& si);
// The position for a thumb whose top was at startTop (position startPos) when the drag began and
// is now at thumbTop: the thumb's travel over the free track, scaled to the range.
int MyDragPosition(const MyScrollGeom& geom, const SCROLLINFO& si, int startPos, int startTop, int thumbTop);

// The parts of the bar a press can land on.
enum class MyScrollPart { None, UpArrow, DownArrow, TrackAbove, TrackBelow, Thumb };
MyScrollPart MyScrollHitTest(const MyScrollGeom& geom, const SCROLLINFO& si, POINT windowPt);

// What the drawn bar keeps, and its handling; CWithMyScroll joins it to a control class.
class CMyScrollCore {
public:
    COLORREF m_barColor = RGB(44, 44, 44);
    COLORREF m_lineColor = RGB(146, 146, 146);
    MyScrollGeom m_geom;   // of the last computation
    int m_dragOffset = 0;  // thumb top less the pointer's y when a drag began

    // True when the control has its vertical bar (WS_VSCROLL); the system bar is then put at the
    // left (WS_EX_LEFTSCROLLBAR), where the client area covers it.
    BOOL HasVScroll();
    // The bar in screen coordinates: the window's right - 19 to right - 2, top + 2 to bottom - 2.
    CRect GetBarRect();
    static CRect GetUpArrowRect(const CRect& bar);
    static CRect GetDownArrowRect(const CRect& bar);
    // Stores the bar and the thumb's length in m_geom.
    void CalcThumbRect(const CRect& bar, const SCROLLINFO& si);
    // The thumb's top for m_geom (-1: no thumb).
    int CalcThumbPos(const SCROLLINFO& si);
    // The control's vertical scroll state; true when its maximum is not below its position.
    BOOL CanScroll();
    // Draws the bar over the window now.
    void DrawVScrollBar();

protected:
    explicit CMyScrollCore(CWnd& self) : m_self(self) {}
    ~CMyScrollCore() = default;
    CMyScrollCore(const CMyScrollCore&) = delete;
    CMyScrollCore& operator=(const CMyScrollCore&) = delete;

    // The message handling; `base` runs the control's own window procedure.
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<LRESULT(UINT, WPARAM, LPARAM)>& base);

private:
    SCROLLINFO Info() const;
    // The bar in window coordinates as the mouse finds it, with the thumb computed.
    MyScrollGeom HitGeom(const SCROLLINFO& si);
    POINT CursorInWindow() const;
    bool Press(POINT windowPt);
    void Release();
    void Tick(UINT_PTR id);
    void PostScroll(UINT code, int pos = 0);
    void RedrawIfChanged();

    CWnd& m_self;
    UINT_PTR m_pressTimer = 0;  // the timer of the part held, 0 when none
    int m_dragStartPos = 0;     // the position and the thumb's top when the drag began
    int m_dragStartTop = 0;
    SCROLLINFO m_drawn{};  // the state the bar was last drawn for
    bool m_drawnValid = false;
    bool m_changingStyle = false;
};

}  // namespace widgets

// Base: a CWnd-derived control class (CListCtrl, CRichEditCtrl or one of theirs).
template <class Base>
class CWithMyScroll : public Base, public widgets::CMyScrollCore {
public:
    CWithMyScroll() : widgets::CMyScrollCore(static_cast<CWnd&>(*this)) {}
    ~CWithMyScroll() override = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return Handle(message, wParam, lParam,
                      [this](UINT m, WPARAM w, LPARAM l) { return Base::WindowProc(m, w, l); });
    }
};

#pragma once
// Dark, flat scroll bars over a scrolling window (a list, a rich edit).
//
// g_AttachSkinScroll wraps the window in a frame, CSkinScrollWnd: the frame takes the window's
// place in its parent (same rectangle, same control id), holds it in an inner clipping child
// ("LIMIT") that cuts off the window's own scroll bars, and lays two drawn bars, CSkinScrollBar,
// over their place. The bars follow the window's scroll state (read after every erase, after every
// scroll the frame forwards and every 500 ms) and turn clicks and drags into ordinary WM_VSCROLL
// and WM_HSCROLL messages for the window. The wrapped window's GWLP_USERDATA holds its frame
// while it is wrapped; destroying the window unwraps it (g_DetachSkinScroll) and puts it back in
// the frame's place under the frame's parent.
//
// A bar keeps its own SCROLLINFO (SBM_SETSCROLLINFO / SBM_GETSCROLLINFO); it never uses the
// system control's state. Messages a bar sends its parent: WM_VSCROLL or WM_HSCROLL with the
// code in the low word (the position in the high word for SB_THUMBTRACK and SB_THUMBPOSITION)
// and its own handle in lParam. A press on an arrow or on the track repeats after 500 ms every
// 100 ms (timers 200 and 100) while the pointer stays on the pressed part.

#include "platform/afx/ScrollBar.h"
#include "platform/afx/Wnd.h"

namespace skinscroll {

// Parts of a bar: the scroll codes they send.
constexpr int kNoPart = -1;
constexpr int kFirstArrow = 0;   // SB_LINEUP
constexpr int kSecondArrow = 1;  // SB_LINEDOWN
constexpr int kTrackBefore = 2;  // SB_PAGEUP
constexpr int kTrackAfter = 3;   // SB_PAGEDOWN
constexpr int kThumb = 5;        // SB_THUMBTRACK

constexpr int kThickness = 18;
constexpr int kMinThumb = 6;

// Where the parts of a bar lie along its axis (pixels from the bar's start).
struct BarGeometry {
    int length = 0;      // L
    int arrow = 0;       // each arrow's length
    int track = 0;       // L - 2T, at least 0
    int thumbStart = 0;  // the thumb is [thumbStart, thumbStart + thumb)
    int thumb = 0;       // 0: no thumb

    int ThumbEnd() const { return thumbStart + thumb; }
};

// The geometry a bar is drawn with: no thumb when the track is 5 pixels or less, or when there
// is nothing to scroll (everything fits the page).
BarGeometry DrawGeometry(int length, int thickness, const SCROLLINFO& si);
// The geometry hit testing and dragging use: the thumb is only dropped for a short track.
BarGeometry HitGeometry(int length, int thickness, const SCROLLINFO& si);
// The part at `along` pixels from the bar's start (kNoPart before the start).
int HitTest(int length, int thickness, const SCROLLINFO& si, int along);
// The position for a thumb dragged `offset` pixels from where the drag began at `startPos`.
int DragPosition(int length, int thickness, const SCROLLINFO& si, int startPos, int offset);

}  // namespace skinscroll

class CSkinScrollBar : public CScrollBar {
public:
    CSkinScrollBar();
    ~CSkinScrollBar() override = default;
    CSkinScrollBar(const CSkinScrollBar&) = delete;
    CSkinScrollBar& operator=(const CSkinScrollBar&) = delete;

    // The bar keeps its position and becomes `thickness` wide (vertical) or high (horizontal).
    void SetThickness(int thickness);
    bool IsVertical() const;
    // Draws the whole bar now (through a window device context).
    void Redraw();
    // Draws the bar into dc (client coordinates), in its current state.
    void DrawBar(CDC* dc);

    int m_thickness = 0;
    int m_length = 0;
    SCROLLINFO m_si{};
    int m_dragging = 0;
    POINT m_dragStart{0, 0};
    int m_dragStartPos = 0;
    int m_pressedPart = skinscroll::kNoPart;
    int m_repeating = 0;
    int m_hoverPart = skinscroll::kNoPart;
    int m_paused = 0;
    int m_tracking = 0;
    COLORREF m_bkColor = 0x2C2C2C;
    COLORREF m_lineColor = 0x929292;
    COLORREF m_darkColor = 0x646464;

    static constexpr UINT_PTR kDelayTimer = 200;   // the first 500 ms of a press
    static constexpr UINT_PTR kRepeatTimer = 100;  // every 100 ms after it

protected:
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseLeave() override;

private:
    int Along(POINT pt) const { return IsVertical() ? pt.y : pt.x; }
    void SendScroll(UINT code, int pos);
    void MoveHandling(const POINT* pt);
    void RepeatTick();
};

class CSkinScrollWnd : public CWnd {
public:
    static constexpr const char* kWindowText = "SkinScrollBarFrame";
    static constexpr UINT kHorzBarId = 100;
    static constexpr UINT kVertBarId = 101;
    static constexpr UINT kLimitId = 200;
    static constexpr UINT_PTR kFollowTimer = 100;  // compares the window's scroll state every 500 ms
    static constexpr UINT kRelayoutMessage = WM_USER + 100;

    CSkinScrollWnd() = default;
    ~CSkinScrollWnd() override = default;
    CSkinScrollWnd(const CSkinScrollWnd&) = delete;
    CSkinScrollWnd& operator=(const CSkinScrollWnd&) = delete;

    // The wrapped window (the child of m_limit), null when there is none.
    CWnd* GetHosted() const;
    // Reads the wrapped window's scroll state of one direction into its bar when it differs.
    void FollowBar(int bar, bool enable);

    int m_thickness = skinscroll::kThickness;
    CSkinScrollBar m_hBar;
    CSkinScrollBar m_vBar;
    CWnd m_limit;
    int m_busy = 0;
    int m_corner = 0;
    WNDPROC m_oldWndProc = nullptr;

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    // kRelayoutMessage: wParam the wrapped window has a vertical bar, lParam it is on the left.
    LRESULT OnRelayoutMessage(WPARAM wParam, LPARAM lParam);

private:
    // A scroll message from one of the frame's own bars goes on to the wrapped window; false for
    // any other sender.
    bool FromOwnBar(UINT message, UINT code, UINT pos, CScrollBar* bar);
    // Sends a bar's scroll code on to the wrapped window (pos: the whole thumb position).
    void ForwardScroll(UINT message, UINT code, int pos);
    static constexpr int kThumbStep = 0x7FFF;  // the farthest a 16-bit thumb message can move
    void Relayout(bool hasVScroll, bool leftScroll);

    friend LRESULT SkinScrollSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT SkinScrollSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Wraps `window` in a new frame and returns the frame; null when the window has no window
// handle or no parent, or is wrapped already.
CSkinScrollWnd* g_AttachSkinScroll(CWnd* window);
// Unwraps `window` (nothing when it is not wrapped); always 1.
int g_DetachSkinScroll(CWnd* window);

// The frame of a window wrapped by g_AttachSkinScroll; null for any other window.
CWnd* g_GetSkinScrollFrame(CWnd* window);

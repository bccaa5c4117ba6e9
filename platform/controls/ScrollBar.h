#pragma once
// Scroll bars: the "ScrollBar" control class and the scroll bars of windows with WS_HSCROLL or
// WS_VSCROLL, drawn in their non-client area.
//
// Both kinds keep a range, a page and a position (SCROLLINFO). A press on an arrow or on the
// track sends SB_LINE*/SB_PAGE* and repeats while the button is held; dragging the thumb sends
// SB_THUMBTRACK with the tracked position, then SB_THUMBPOSITION; every press ends with
// SB_ENDSCROLL. The bar never moves its own position: the receiver calls SetScrollPos, as on
// Windows. A control sends WM_HSCROLL/WM_VSCROLL to its parent with its handle in lParam; a
// window's own bars send them to the window with lParam null.
//
// A window's bar appears when SetScrollInfo/SetScrollRange gives it something to scroll (range
// wider than the page) and disappears otherwise, unless SIF_DISABLENOSCROLL keeps it shown
// disabled. ShowScrollBar shows or hides it outright. The vertical bar stands beside the client
// area as the window's WM_NCCALCSIZE placed it: at its right, or at its left with
// WS_EX_LEFTSCROLLBAR. GetScrollInfo's track position is the dragged thumb's while the thumb is
// held, else the position.
//
// The control answers SBM_SETPOS, SBM_GETPOS, SBM_SETRANGE, SBM_SETRANGEREDRAW, SBM_GETRANGE,
// SBM_ENABLE_ARROWS, SBM_SETSCROLLINFO and SBM_GETSCROLLINFO; styles SBS_HORZ and SBS_VERT;
// with the focus the arrow, Page Up/Down, Home and End keys scroll.

#include "platform/core/Geometry.h"
#include "platform/user/Msg.h"

#include <optional>

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;
constexpr DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr DWORD SBS_RIGHTALIGN = 0x0004;
constexpr DWORD SBS_SIZEBOX = 0x0008;
constexpr DWORD SBS_SIZEGRIP = 0x0010;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
constexpr UINT ESB_DISABLE_LEFT = 0x0001;
constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
constexpr UINT ESB_DISABLE_UP = 0x0001;
constexpr UINT ESB_DISABLE_DOWN = 0x0002;
constexpr UINT ESB_DISABLE_LTUP = ESB_DISABLE_LEFT;
constexpr UINT ESB_DISABLE_RTDN = ESB_DISABLE_RIGHT;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// bar: SB_HORZ/SB_VERT (the window's own bars) or SB_CTL (hwnd is a scroll-bar control).
// Returns the new position.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// Returns the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

namespace platform::ui {

// Registers "ScrollBar" (done with the other control classes).
void RegisterScrollBarClass();

// Draws the WS_VSCROLL/WS_HSCROLL bars of a window (and the corner between them) into its
// non-client area. Called by the default non-client painting.
void PaintWindowScrollBars(HWND hwnd);
// Runs the press-and-track loop of a window's own bar after WM_NCLBUTTONDOWN on HTVSCROLL or
// HTHSCROLL (screen point). Returns when the button comes up.
void TrackWindowScrollBar(HWND hwnd, int hitTest, POINT screenPt);

// Layout of a scroll bar of `length` pixels along and `thickness` across: the two arrow
// buttons, the thumb's offset and length (0 when there is no room or nothing to scroll).
struct ScrollBarLayout {
    int arrow = 0;
    int thumbStart = 0;  // from the bar's start
    int thumbLength = 0;
    int trackStart = 0;
    int trackEnd = 0;
};
ScrollBarLayout LayoutScrollBar(int length, int thickness, const SCROLLINFO& info, bool enabled);
// The scroll position for a thumb whose start is at `thumbStart` (pixels from the bar's start).
int ScrollPosFromThumb(const ScrollBarLayout& layout, const SCROLLINFO& info, int thumbStart);
// Draws a bar into r (vertical or horizontal) with its state.
// pressedPart: 0 none, 1 start arrow, 2 start page, 3 thumb, 4 end page, 5 end arrow;
// thumbOverride: the thumb's start while it is dragged (-1: from the position).
void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& info, UINT disabledArrows,
                   bool enabled, int pressedPart, int thumbOverride = -1);

// The thumb position of a WM_HSCROLL / WM_VSCROLL with SB_THUMBTRACK or SB_THUMBPOSITION, as
// Windows controls read it: the high word of wParam, which every sender fills in (the window's
// own bar, a scroll-bar control, or a frame that draws a bar of its own over the window). The
// word holds 16 bits; over a wider range of the window's bar `bar` the rest comes from that bar:
// while its thumb is dragged its 32-bit track position, else the value with those low 16 bits
// nearest to its position (so a bar drawn over the window can still drag through a long text).
int ThumbPosition(HWND hwnd, int bar, WPARAM wParam);

// The position a WM_HSCROLL / WM_VSCROLL code asks for, from the current position `pos`: a
// line or a page back or on, the thumb's track position, or either end (`first`, `last`).
// Nothing for codes that do not move (SB_ENDSCROLL and the like). The caller clamps.
inline std::optional<int> ScrollCodeTarget(UINT code, int pos, int line, int page, int trackPos, int first,
                                           int last) {
    switch (code) {
        case SB_LINEUP:
            return pos - line;
        case SB_LINEDOWN:
            return pos + line;
        case SB_PAGEUP:
            return pos - page;
        case SB_PAGEDOWN:
            return pos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return trackPos;
        case SB_TOP:
            return first;
        case SB_BOTTOM:
            return last;
        default:
            return std::nullopt;
    }
}

}  // namespace platform::ui

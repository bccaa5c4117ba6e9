#pragma once
// The painting cycle: invalid areas, WM_PAINT, BeginPaint/EndPaint and window device contexts.
//
// A window's update area is a region (client coordinates): two separate invalidated
// rectangles stay two, and BeginPaint clips the painting to exactly that region. The part
// invalidated with erasing is kept apart, and WM_ERASEBKGND gets a context clipped to it alone.
// Children draw into their top-level window's surface: a window DC maps the window's client
// (0,0) to its place in that surface and clips to the window, its ancestors' client areas,
// and, with WS_CLIPCHILDREN/WS_CLIPSIBLINGS, away from children and siblings.
//
// Each thread keeps a list of its windows with pending updates; the loop takes WM_PAINT from
// that list (parents before children) and, when the paint pass is over, presents each
// top-level window it drew on once. Scrolling moves the pixels already on the surface and
// invalidates only what was uncovered (or could not be moved because it did not show).

#include "platform/user/Msg.h"

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Copies the update region into rgn (client coordinates); returns its complexity.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// UpdateWindow and RedrawWindow with RDW_UPDATENOW paint the window at once; the windows that
// still have to paint over it (a parent without WS_CLIPCHILDREN, a sibling laid over it) paint
// their part first, in the loop's order, so their paint does not cover it afterwards.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
constexpr UINT SW_SCROLLCHILDREN = 0x0001;  // children in the scrolled area move along
constexpr UINT SW_INVALIDATE = 0x0002;      // the uncovered area becomes invalid
constexpr UINT SW_ERASE = 0x0004;           // ... with its background erased
constexpr UINT SW_SMOOTHSCROLL = 0x0010;    // accepted; scrolling is immediate
// Returns the uncovered region's complexity (ERROR for a bad window); it is also stored in
// updateRgn and its bounds in updateRect when given.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
                   LPRECT updateRect, UINT flags);
// Moves pixels of a device context (logical coordinates); the uncovered part goes to
// updateRgn/updateRect. Nothing is invalidated.
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
              LPRECT updateRect);
// Holds the painting of one window (and its children) until LockWindowUpdate(NULL); drawing
// on it meanwhile does not show, and it is drawn again when unlocked. FALSE while another
// window is locked.
BOOL LockWindowUpdate(HWND hwnd);

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Device contexts on a window's client area (GetDC) or whole window (GetWindowDC);
// every one must be given back with ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);

namespace platform::ui {

// Paints everything pending on the calling thread at once (WM_NCPAINT, WM_ERASEBKGND,
// WM_PAINT through the window procedures), as a loop would when idle.
void PaintPendingWindows();

}  // namespace platform::ui

#pragma once
// The painting cycle: invalid areas, WM_PAINT, BeginPaint/EndPaint and window device contexts.
//
// A window's update area is kept as the bounding rectangle of what was invalidated (client
// coordinates). Children draw into their top-level window's surface: a window DC maps the
// window's client (0,0) to its place in that surface and clips to the window, its ancestors'
// client areas, and, with WS_CLIPCHILDREN/WS_CLIPSIBLINGS, away from children and siblings.

#include "platform/user/Msg.h"

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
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

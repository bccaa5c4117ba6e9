#pragma once
// Functions shared between the files of platform/user (not part of its public interface).

#include "platform/user/Msg.h"

namespace platform::ui {

struct WindowData;
struct WindowSurface;

// Message loop (MessageLoop.cpp).
LRESULT CallProcGuarded(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DeliverToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Non-client geometry (NonClient.cpp): frame thickness on each side for the styles.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
// Default WM_NCHITTEST for a window (screen point).
LRESULT DefaultHitTest(HWND hwnd, POINT screenPt);
// Default WM_NCPAINT, WM_SYSCOMMAND and non-client button handling.
void DefaultNcPaint(HWND hwnd, bool active);
LRESULT DefaultSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT DefaultNcLButtonDown(HWND hwnd, WPARAM hitTest, LPARAM screenPos);
// Fills MINMAXINFO with the defaults for the window's styles.
void DefaultMinMaxInfo(HWND hwnd, MINMAXINFO* info);

// Painting (Paint.cpp). The functions named ...Locked want the table lock held by the caller.
// Marks part of a window's client area invalid (null: all).
void InvalidateLocked(WindowData* w, const RECT* clientRect, bool erase, bool children);
// Marks the whole client area of the window and of every visible descendant invalid (erased),
// with the frames of descendants that have one.
void InvalidateTreeLocked(WindowData* w);
// Puts the window on its thread's list of windows with pending updates (frame, internal paint).
void MarkPaintPendingLocked(WindowData* w);
// Whether the window has something to paint (update area, frame, internal paint) and shows.
bool PaintDueLocked(const WindowData* w);
// Whether LockWindowUpdate holds the painting of the window (it or an ancestor is locked).
bool PaintHeldLocked(const WindowData* w);
// Presents every top-level window the calling thread drew on since the last call, once each.
void FlushPresents();
// Marks a rectangle of a window's parent (or, for top-level windows, nothing) invalid,
// children included, after the window moved, resized or was hidden.
void InvalidateExposedLocked(WindowData* w, const RECT& rectInParent);
// Cuts the window's update and erase areas to its client area (after its size changed): no
// part outside it can be painted, so none may stay pending.
void ClipUpdateToClientLocked(WindowData* w);
// Resizes a top-level window's surface to its window rectangle, keeping the old pixels. A hidden
// window that has no surface yet gets none here: it gets it when it is shown or first drawn on
// (SurfaceForDrawingLocked), so the hidden windows a program makes ahead pay nothing for pixels,
// and a window sized before it is shown never copies pixels nobody drew.
void EnsureSurfaceLocked(WindowData* w);
// The surface a top-level window is drawn on, made (white, at the window's size) when it has
// none yet; null for a child window.
WindowSurface* SurfaceForDrawingLocked(WindowData* top);
// A new white surface of this size.
std::unique_ptr<WindowSurface> NewWhiteSurface(int width, int height);
void AfterPaintDispatch(HWND hwnd);

// Input state (Input.cpp).
void NoteMessageRetrieved(const MSG& msg);
void ForgetWindowInput(HWND hwnd);  // a window is going away: focus, capture, activation, tracking
void NoteWindowHidden(HWND hwnd);   // a window was hidden: the leave of a tracked window inside it
void ActivateOtherWindow(HWND leaving);

// Window shapes (WindowRegion.cpp): SetWindowRgn regions are drawing-layer regions.
bool PointInWindowRegion(HRGN rgn, int x, int y);  // window coordinates
void DeleteWindowRegion(HRGN rgn);
int CopyWindowRegion(HRGN dst, HRGN src);

// Resource registry (Resources.cpp): a cursor from a library's resources, or null.
HCURSOR FindResourceCursor(HINSTANCE instance, LPCSTR name);

}  // namespace platform::ui

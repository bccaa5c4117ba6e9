#pragma once
// Drawing a module at once, not waiting for a paint message: the charts' redraws and the tick
// lists' new rows go through one off-screen copy of the module's rectangle on its window.

class CBitmap;
class CModule;
class CWnd;

namespace intraday {

// Draws the module (erasing) into a memory context over its rectangle of the window's client
// area, text backgrounds transparent, then copies it onto the window in one blit. Nothing when
// the window is null or gives no context. With `kept`, the memory context draws on that bitmap,
// which the module keeps from one redraw to the next (a module whose Draw paints its whole
// rectangle: see CMemDC).
void DrawOffscreen(CModule& module, CWnd* window, CBitmap* kept = nullptr);

}  // namespace intraday

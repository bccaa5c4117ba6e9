#pragma once
// A window's non-client area: its window and client rectangles in window coordinates (origin at
// the window's top-left corner), and the fill of the area between them with one colour, on the
// window's own context.

#include "platform/gdi/GdiDefs.h"

class CRect;
class CWnd;

namespace skinshell {

void NonClientRects(CWnd* wnd, CRect* window, CRect* client);
void FillNonClient(CWnd* wnd, COLORREF colour);

}  // namespace skinshell

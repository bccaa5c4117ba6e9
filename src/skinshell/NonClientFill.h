#pragma once
// Fills a window's non-client area (the window rectangle less the client rectangle) with one
// colour, on the window's own context.

#include "platform/gdi/GdiDefs.h"

class CWnd;

namespace skinshell {

void FillNonClient(CWnd* wnd, COLORREF colour);

}  // namespace skinshell

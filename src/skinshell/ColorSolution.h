#pragma once
// The skinned frame's colour scheme: one process-wide record of fourteen colours, read and
// written directly by the frame, its bars and buttons (no repaint follows a change).

#include "platform/gdi/GdiDefs.h"

struct tagColorSolution {
    COLORREF clrMainBarStart;       // menu-bar and title-button gradient, top
    COLORREF clrMainBarEnd;         // and bottom
    COLORREF clrMenuText;           // menu buttons' text
    COLORREF clrMenuPressBk;        // menu buttons' pressed background (stored only)
    COLORREF clrTitle;              // title button's text
    COLORREF clrHelpText;           // right-hand buttons' text
    COLORREF clrHelpPressBk;        // right-hand buttons' pressed background (stored only)
    COLORREF clrTabBarBk;           // tab tool bar background
    COLORREF clrTabSelectedBk;      // selected tab item
    COLORREF clrTabMouseOnBk;       // hovered tab item
    COLORREF clrTabText;            // tab item text
    COLORREF clrTabBorderSelected;  // selected tab item outline
    COLORREF clrTabBorderMouseOn;   // hovered tab item outline
    COLORREF clrStatusBk;           // stock status bar background
};
static_assert(sizeof(tagColorSolution) == 14 * 4);

// The one record; the first call writes the defaults. User-interface thread only.
tagColorSolution* g_get_color_solution();

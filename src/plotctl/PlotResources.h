#pragma once
// plotctl's resources: the library's module ("plotctl.dll") with the marker bitmaps and the hand
// cursor the build draws under definesys\plotctl\ of the program folder.

#include "platform/core/WinDef.h"

namespace plotctl {

enum PlotResourceId : UINT {
    IDB_BR_MARKER = 3002,    // holding-ratio chart marker, 14 x 14, white key
    IDB_MINUTE_MARK = 3006,  // minute line mark, 12 x 10, white key
    IDC_PLOT_HAND = 3008,    // the hand over a clickable block
};

// The library's module; its images are registered on the first call.
HINSTANCE ResourceModule();
// A bitmap of the library (caller owns it), or null when its file is missing.
HBITMAP LoadPlotBitmap(UINT id);
// The hand cursor (kept once loaded), or the arrow when its file is missing.
HCURSOR HandCursor();

}  // namespace plotctl

#pragma once
// plotctl's resources: the library's module ("plotctl.dll") with the disc bitmaps and the hand
// cursor the build draws under definesys\plotctl\ of the program folder.

#include "platform/core/WinDef.h"

namespace plotctl {

// The discs, 16 x 16: big ones 10 pixels across, small ones 6; white around them (black around
// the unchanged ones).
enum PlotResourceId : UINT {
    IDB_DISC_DOWN_BIG = 3000,
    IDB_DISC_DOWN_SMALL = 3001,
    IDB_DISC_UP_BIG = 3002,  // also the holding-ratio chart's marker
    IDB_DISC_UP_SMALL = 3003,
    IDB_DISC_FLAT_BIG = 3004,
    IDB_DISC_FLAT_SMALL = 3005,
    IDB_DISC_ACTIVE_BIG = 3006,  // also the minute line's mark
    IDB_DISC_ACTIVE_SMALL = 3007,
    IDC_PLOT_HAND = 3008,  // the hand over a clickable block
    // A further pair of discs the library carries (blue, big and small) for clients that mark
    // points of their own; none of the library's controls draws them.
    IDB_DISC_MARK_BIG = 3011,
    IDB_DISC_MARK_SMALL = 3012,
};

// The library's module; its images are registered on the first call.
HINSTANCE ResourceModule();
// A bitmap of the library (caller owns it), or null when its file is missing.
HBITMAP LoadPlotBitmap(UINT id);
// The hand cursor (kept once loaded), or the arrow when its file is missing.
HCURSOR HandCursor();

}  // namespace plotctl

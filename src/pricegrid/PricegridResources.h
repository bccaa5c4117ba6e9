#pragma once
// pricegrid's resources: the library's module ("pricegrid.dll") with its cursors, drawn by the
// build under definesys\pricegrid\ of the program folder.

#include "platform/core/WinDef.h"

namespace pricegrid {

// The library's module, its cursors registered on first use.
HINSTANCE ResourceModule();
// A cursor of the library by id (CGridModule::IDC_COLUMN_BORDER, IDC_ROW_DRAG); null when its
// file is missing.
HCURSOR LoadGridCursor(UINT id);

}  // namespace pricegrid

#pragma once
// pricegrid's resources: the library's module ("pricegrid.dll") with its cursors and the board
// tabs' menu marker, drawn by the build under definesys\pricegrid\ of the program folder, and
// its menus (registered by the quote-table view).

#include "platform/core/WinDef.h"

namespace pricegrid {

// The board tabs' menu marker (13 x 16), image 0 of the quote table's tab image list.
constexpr UINT kTabMenuIcon = 5004;

// The library's module, its cursors registered on first use.
HINSTANCE ResourceModule();
// A cursor of the library by id (CGridModule::IDC_COLUMN_BORDER, IDC_ROW_DRAG); null when its
// file is missing.
HCURSOR LoadGridCursor(UINT id);

}  // namespace pricegrid

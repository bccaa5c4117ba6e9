#pragma once
// shellhost's resources: the library's module handle ("shellhost.dll") with its image
// resources, drawn by the build under definesys\shellhost\ of the program folder.

#include "platform/core/WinDef.h"

namespace shellhost {

// The one-pixel-wide, 24-pixel-high row icon of the system state list (it sets the row height).
constexpr UINT IDI_STATE_ROW = 5040;

// The library's module, its image resources registered on first use.
HINSTANCE ResourceModule();

}  // namespace shellhost

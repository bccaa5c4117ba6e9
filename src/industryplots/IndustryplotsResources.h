#pragma once
// industryplots' resources: the library's module ("industryplots.dll") with the bitmaps the build
// draws under definesys\industryplots\ of the program folder.

#include "platform/core/WinDef.h"

class CBitmap;

namespace industryplots {

constexpr const char* kLibraryName = "industryplots.dll";

// The industry list's check boxes (15 x 15 on white, the transparent colour) and clear button.
constexpr UINT IDB_CHECK_OFF = 4000;
constexpr UINT IDB_CHECK_ON = 4001;
constexpr UINT IDB_CLEAR = 4002;          // 44 x 19
constexpr UINT IDB_CLEAR_PRESSED = 4003;  // 44 x 19

// Loads the four bitmaps from the library's own resources (the library is the current resource
// module for the duration, the previous one restored). A bitmap that cannot be loaded stays
// without a handle.
void LoadListBitmaps(CBitmap& checkOff, CBitmap& checkOn, CBitmap& clear, CBitmap& clearPressed);

}  // namespace industryplots

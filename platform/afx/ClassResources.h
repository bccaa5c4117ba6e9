#pragma once
// The class library's own resources, as the framework's library carries them: the split cursors
// its splitter windows show. They live in the resource library "afx.dll", registered when the
// application layer starts, so a lookup along the resource chain (AfxFindResourceHandle, then
// LoadCursor on the library it names) finds them after every library of the program. The images
// are drawn by the build into the program folder (definesys\afx\) and read when loaded.

#include "platform/user/Msg.h"

// Cursor ids of the class library.
constexpr UINT AFX_IDC_HSPLITBAR = 30980;  // moving left and right (over an upright split bar)
constexpr UINT AFX_IDC_VSPLITBAR = 30981;  // moving up and down (over a lying split bar)

namespace platform::afx {

// The class library's resource library (registered on the first call).
HINSTANCE ClassLibraryResources();

}  // namespace platform::afx

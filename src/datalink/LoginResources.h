#pragma once
// The resources of the login library ("datalink.dll"): the dialog templates of the login
// dialogs and of the node and network dialogs, and the link buttons' hand cursor. The bridge
// makes the library the resource module while it creates a login dialog; the child view does
// the same around its modal run.

#include "platform/core/WinDef.h"

namespace datalink {

constexpr const char* kResourceLibraryName = "datalink.dll";

// Templates and resource ids.
constexpr UINT IDD_DEFAULT_LOGIN = 131;
constexpr UINT IDD_ADD_NODE = 8001;
constexpr UINT IDD_NET_SETTING = 8002;
constexpr UINT IDD_METALS_LOGIN = 8008;
constexpr UINT IDD_CUSTOM_LOGIN = 8009;
constexpr UINT IDC_HAND_LINK = 8007;  // 32 x 32 pointing hand, hot spot (5, 0)

// The library's handle, its templates and cursor registered on first use.
HINSTANCE LoginResources();

}  // namespace datalink

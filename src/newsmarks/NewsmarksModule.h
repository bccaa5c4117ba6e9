#pragma once
// The library's resources: the dialog templates of the trade-log editor and its two insert
// dialogs, registered under "newsmarks.dll" on first use. CModuleResources makes the library the
// current resource library for a scope.

#include "platform/core/WinDef.h"
#include "platform/user/Resources.h"

namespace newsmarks {

constexpr UINT IDD_MINEFLOAT = 5008;
constexpr UINT IDD_TRADELOG = 5009;
constexpr UINT IDD_INSERTLINK = 5010;
constexpr UINT IDD_INSERTPIC = 5011;

// The editor.
constexpr UINT IDC_LOG_TITLE = 5000;
constexpr UINT IDC_LOG_TEXT = 5010;
constexpr UINT IDC_LOG_INSERTLINK = 5004;
constexpr UINT IDC_LOG_INSERTPIC = 5005;
constexpr UINT IDC_LOG_DATE = 121;
// The link dialog.
constexpr UINT IDC_LINK_TEXT = 5008;
constexpr UINT IDC_LINK_ADDRESS = 5009;
// The picture dialog.
constexpr UINT IDC_PIC_ADDRESS = 5001;
constexpr UINT IDC_PIC_LINKCHECK = 5005;
constexpr UINT IDC_PIC_BROWSE = 5006;
constexpr UINT IDC_PIC_LINKADDRESS = 5007;

HINSTANCE ModuleHandle();

class CModuleResources : public platform::ui::ScopedResourceLibrary {
public:
    CModuleResources() : ScopedResourceLibrary(ModuleHandle()) {}
};

}  // namespace newsmarks

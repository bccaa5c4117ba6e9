#pragma once
// The resource library of the settings dialog: "appstate.dll" in the platform's per-library
// resource registry, holding the templates of the dialog (338) and of its colour (181), general
// (339) and common-indicator (340) pages, and bitmap 342 (the 16-pixel indicator image on
// magenta, drawn by the build under definesys\appstate), and the templates of the download
// dialog's pages (DownPages.h).
//
// ModuleHandle registers all of it on first use; the dialog and pages call it while they are
// constructed. CModuleResources makes the library the current one for a scope, as the terminal
// does around the modal run.

#include "platform/core/WinDef.h"
#include "platform/user/Resources.h"

namespace sysdialogs {

constexpr UINT IDD_SYSCONFIG = 338;
constexpr UINT IDD_DLGCOLOR = 181;
constexpr UINT IDD_SYSSETTING = 339;
constexpr UINT IDD_TECHS = 340;
constexpr UINT IDB_INDICATOR = 342;

constexpr UINT IDC_SYSCONFIG_CANCEL = 1017;

constexpr UINT IDC_COLOR_SCHEME = 1171;
constexpr UINT IDC_COLOR_SLOTS = 1172;
constexpr UINT IDC_COLOR_OTHER = 1173;
constexpr UINT IDC_COLOR_FIRST = 1190;  // 24 colour buttons, 1190-1213
constexpr int kColorButtons = 24;

constexpr UINT IDC_SETTING_FIRSTCHECK = 1261;  // 13 check boxes, 1261-1273
constexpr int kSettingChecks = 13;
constexpr UINT IDC_SETTING_HIDDENCHECK = 1268;
constexpr UINT IDC_SETTING_REFRESH3 = 1002;  // 1002-1004: 3, 6, 9 seconds
constexpr UINT IDC_SETTING_CHARTS4 = 1005;   // 1005-1007: 4, 9, 16 charts
constexpr UINT IDC_SETTING_TRADEPATH = 1319;
constexpr UINT IDC_SETTING_BROWSE = 1318;

constexpr UINT IDC_TECHS_ALL = 1276;
constexpr UINT IDC_TECHS_ADD = 1277;
constexpr UINT IDC_TECHS_DELETE = 1278;
constexpr UINT IDC_TECHS_UP = 1279;
constexpr UINT IDC_TECHS_DOWN = 1280;
constexpr UINT IDC_TECHS_USED = 1241;

// The library's module handle; registers the library on the first call.
HINSTANCE ModuleHandle();

// The library's name in the resource registry.
constexpr const char* kLibraryName = "appstate.dll";

// The library, registered first, is the current resource library while this lives; the
// previous one comes back.
class CModuleResources : public platform::ui::ScopedResourceLibrary {
public:
    CModuleResources() : ScopedResourceLibrary((ModuleHandle(), kLibraryName)) {}
};

}  // namespace sysdialogs

#pragma once
// The updater's resources: the six dialog templates, the about string, the program icon and
// the welcome picture of the server dialog, registered in the executable's resource library.
// The images are drawn by the build (tools/skinart, set "patcher") into the program folder.

#include "platform/core/WinDef.h"

namespace patcher {

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_PATCHER_DIALOG = 102;
constexpr UINT IDD_CHECK_SERVER = 129;
constexpr UINT IDD_UNPACK_ALL = 130;
constexpr UINT IDD_UPDATE_FILES = 131;
constexpr UINT IDD_ERROR_INFO_TIP = 133;

// Images and strings.
constexpr UINT IDR_MAINFRAME = 128;  // the program icon (32 x 32, and 16 x 16 for captions)
constexpr UINT IDB_WELCOME = 134;    // the picture at the left of the server dialog
constexpr UINT IDS_ABOUTBOX = 101;   // "关于 patcher(&A)..."
constexpr UINT IDM_ABOUTBOX = 0x0010;

// Controls.
constexpr UINT IDC_SERVER_LIST = 1001;
constexpr UINT IDC_SERVER_STATE = 1004;
constexpr UINT IDC_FILE_LIST = 1005;
constexpr UINT IDC_TOTAL_PROGRESS = 1008;
constexpr UINT IDC_FILE_PROGRESS = 1009;
constexpr UINT IDC_CURRENT_STEP = 1010;
constexpr UINT IDC_UNPACK_PROGRESS = 1011;
constexpr UINT IDC_UNPACK_STEP = 1012;
constexpr UINT IDC_INSTALL_STEP = 1013;
constexpr UINT IDC_NOTES = 1015;
constexpr UINT IDC_ERROR_TEXT = 1019;

// Program-folder paths of the drawn images (Windows style).
constexpr const char* kIconPath = "definesys\\patcher\\patcher32.png";
constexpr const char* kSmallIconPath = "definesys\\patcher\\patcher16.png";
constexpr const char* kWelcomePath = "definesys\\patcher\\welcome.bmp";

// Registers everything above (once per process; later calls do nothing).
void RegisterPatcherResources();

// The program icon at 32 x 32 (big) or 16 x 16 (small); null when the image is missing.
HICON LoadPatcherIcon(bool big);

}  // namespace patcher

#pragma once
// The group library as a resource library: "blocksets.dll" in the platform's per-library
// resource registry, holding the dialog templates of its own dialogs (the keyboard search bar
// 144, the progress dialog 130, the mark-text dialog 9007 and the group dialogs), their images
// (bitmap 3010 and icon 216, drawn by the build under definesys\blocksets), and the window
// layer's answer to the group operations' prompts ("组名太长！", the overwrite question), which it
// installs with blocksets::SetPromptHandler.
//
// ModuleHandle registers all of it on first use; every window class of this library calls it
// while it is constructed, as an extension library registers itself when it is loaded.
// CModuleResources makes the library the current resource library for a scope.

#include "platform/core/WinDef.h"
#include "platform/user/Resources.h"

namespace blocksets {

constexpr UINT IDD_INPUTBAR = 144;
constexpr UINT IDD_SCHEDULE = 130;
constexpr UINT IDD_MARKTEXT = 9007;
constexpr UINT IDD_SELECTGROUP = 3022;
constexpr UINT IDD_SELSTOCK = 248;
constexpr UINT IDD_SETGROUP = 3001;
constexpr UINT IDD_APPENDTOGROUP = 524;
constexpr UINT IDD_NEWGROUP = 370;
constexpr UINT IDD_BATOPER = 9006;
constexpr UINT IDD_INGROUP = 226;

// Control ids of the templates.
constexpr UINT IDC_INPUT_LIST = 1049;
constexpr UINT IDC_INPUT_EDIT = 1058;
constexpr UINT IDC_SCHEDULE_TEXT = 1001;
constexpr UINT IDC_SCHEDULE_PROGRESS = 1016;
constexpr UINT IDC_MARKTEXT_EDIT = 9003;
// The group buttons and the tree, shared by the group dialogs.
constexpr UINT IDC_GROUP_NEW = 1002;
constexpr UINT IDC_GROUP_NEWCLASS = 1003;
constexpr UINT IDC_GROUP_RENAME = 1004;
constexpr UINT IDC_GROUP_DELETE = 1005;
constexpr UINT IDC_GROUP_TREE = 1010;
constexpr UINT IDC_SELGROUP_FRAME = 1006;
constexpr UINT IDC_SELSTOCK_TAB = 1242;
constexpr UINT IDC_SELSTOCK_CATEGORY = 1245;
constexpr UINT IDC_SELSTOCK_STOCKS = 1193;
constexpr UINT IDC_SELSTOCK_ALL = 1310;
constexpr UINT IDC_SETGROUP_STOCKS = 1001;
constexpr UINT IDC_SETGROUP_STOCKFRAME = 1117;
constexpr UINT IDC_SETGROUP_IMPORT = 1271;
constexpr UINT IDC_SETGROUP_EXPORT = 1272;
constexpr UINT IDC_SETGROUP_ADD = 1273;
constexpr UINT IDC_SETGROUP_REMOVE = 1274;
constexpr UINT IDC_SETGROUP_CLEAR = 1275;
constexpr UINT IDC_APPEND_LIST = 1289;
constexpr UINT IDC_NEWGROUP_NAME = 1290;
constexpr UINT IDC_BATOPER_LIST = 1013;
constexpr UINT IDC_BATOPER_GROUP = 9004;
constexpr UINT IDC_BATOPER_DELETE = 1174;
constexpr UINT IDC_BATOPER_ALL = 1175;
constexpr UINT IDC_BATOPER_NONE = 1176;
constexpr UINT IDC_BATOPER_MARK = 1177;
constexpr UINT IDC_BATOPER_INVERT = 1179;
constexpr UINT IDC_INGROUP_LIST = 1241;

// The images of the group dialogs: bitmap 3010 (a strip of 16-pixel images on magenta, image 8
// a stock, image 9 a category) and icon 216 (a group).
constexpr UINT IDB_GROUP_IMAGES = 3010;
constexpr UINT IDI_GROUP = 216;
constexpr int kStockImage = 8;
constexpr int kCategoryImage = 9;
constexpr COLORREF kGroupImagesKey = RGB(255, 0, 255);
// The group maintenance tree takes its images on a green key.
constexpr COLORREF kGroupTreeKey = RGB(0, 255, 0);

// Bitmap 3010 with its key-coloured background in `key` (a list made with that key colour
// leaves it out); the caller owns the bitmap. Null when it does not load.
HBITMAP LoadGroupImages(COLORREF key);

// Adds the group dialogs' templates to the library (ModuleHandle does it).
void RegisterGroupDialogTemplates(HINSTANCE library);

// The library's module handle; registers the library on the first call.
HINSTANCE ModuleHandle();

// The prompt handler ModuleHandle installs: a message box owned by the active window, caption
// "信息" when none is given.
int ShowPromptBox(const char* text, const char* caption, UINT style);

// The library is the current resource library while this lives; the previous one comes back.
class CModuleResources : public platform::ui::ScopedResourceLibrary {
public:
    CModuleResources() : ScopedResourceLibrary(ModuleHandle()) {}
};

}  // namespace blocksets

/*
 * Builds the updater's dialog templates in memory and registers them, with the about string and
 * the paths of two images, under numeric ids in one resource library. Each template function
 * starts with Frame and appends its controls through Add, and the finished template goes straight
 * to the platform's resource table. That registration has to happen before a dialog, string or
 * image is looked up by its id, so LoadPatcherIcon triggers it first itself. Controls that change
 * while the program runs carry an IDC_ id, and the rest share kNoId.
 */
#include "src/patcher/PatcherResources.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Progress.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "src/patcher/PathFunctions.h"

#include <mutex>

namespace patcher {

namespace {

using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// Several items in one dialog have this same id, so a lookup by it cannot single one out. Give a
// control its own id before addressing it.
constexpr UINT kNoId = 0xFFFF;  // controls the code never addresses

// The updater's dialogs are centred, and all their controls visible.
DialogTemplate Frame(const char* caption, int width, int height, DWORD extraStyle = 0) {
    return platform::ui::DialogFrame(caption, width, height,
                                     platform::ui::kModalDialogStyle | DS_CENTER | extraStyle);
}

// The rectangle holds left, top, width and height, not right and bottom: DlgRect(268, 162, 52, 15)
// ends at 320, which leaves 9 units in a dialog 329 wide.
void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    platform::ui::AddDialogItem(t, cls, id, text, r, style | WS_VISIBLE);
}

// Shared by the notes boxes of the main and the error dialog. ES_READONLY blocks typing but still
// lets the user select and copy the text.
constexpr DWORD kNotesStyle = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER;

DialogTemplate CheckServerTemplate() {
    DialogTemplate t = Frame("系统自动更新程序 V1.0", 329, 185, WS_MINIMIZEBOX);
    // "#134" refers to a resource by number and has to match IDB_WELCOME.
    Add(t, "Static", kNoId, "#134", DlgRect(0, 0, 109, 185), SS_BITMAP);
    Add(t, "Static", kNoId,
        "   欢迎使用自动更新程序，该程序将使用互联网升级您的程序，请确认系统已经联接上互联网。",
        DlgRect(120, 12, 200, 36), SS_LEFT);
    Add(t, "Static", kNoId, "请选择下面升级服务器地址", DlgRect(120, 60, 200, 10), SS_LEFT);
    // The height of 80 includes the dropped list. Open, it reaches down to 74 + 80 = 154 and
    // covers the state text below for that time.
    Add(t, "ComboBox", IDC_SERVER_LIST, "", DlgRect(120, 74, 200, 80),
        CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    // SS_NOPREFIX shows an ampersand in the text as it is; without it the character would vanish
    // and underline the next one.
    Add(t, "Static", IDC_SERVER_STATE, "当前状态:", DlgRect(120, 98, 200, 40), SS_LEFT | SS_NOPREFIX);
    Add(t, "Static", kNoId, "", DlgRect(114, 152, 210, 1), SS_ETCHEDHORZ);
    Add(t, "Button", IDOK, "确定", DlgRect(206, 162, 52, 15), BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(268, 162, 52, 15), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

DialogTemplate PatcherTemplate() {
    DialogTemplate t = Frame("检查下载更新文件", 327, 295, WS_MINIMIZEBOX);
    Add(t, "Button", kNoId, "更新内容", DlgRect(7, 5, 313, 92), BS_GROUPBOX);
    Add(t, "RICHEDIT", IDC_NOTES, "", DlgRect(14, 18, 299, 73), kNotesStyle);
    Add(t, "Button", kNoId, "文件列表:", DlgRect(7, 101, 313, 86), BS_GROUPBOX);
    // LBS_NOINTEGRALHEIGHT keeps the box exactly 67 high instead of shrinking it to whole rows, so
    // it ends at 181, 6 units above the bottom of its group box (101 + 86 = 187).
    Add(t, "ListBox", IDC_FILE_LIST, "", DlgRect(14, 114, 299, 67),
        WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_TABSTOP);
    Add(t, "Button", kNoId, "", DlgRect(7, 191, 313, 74), BS_GROUPBOX);
    Add(t, "Static", kNoId, "当前操作:", DlgRect(14, 204, 40, 10), SS_LEFT);
    // The line is only 10 units high, so a long step is cut off at the right rather than wrapped
    // out of sight.
    Add(t, "Static", IDC_CURRENT_STEP, "", DlgRect(56, 204, 257, 10), SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    Add(t, "Static", kNoId, "当前进度:", DlgRect(14, 224, 40, 10), SS_LEFT);
    Add(t, "msctls_progress32", IDC_FILE_PROGRESS, "", DlgRect(56, 222, 257, 12), PBS_SMOOTH | WS_BORDER);
    Add(t, "Static", kNoId, "总进度:", DlgRect(14, 244, 40, 10), SS_LEFT);
    Add(t, "msctls_progress32", IDC_TOTAL_PROGRESS, "", DlgRect(56, 242, 257, 12), PBS_SMOOTH | WS_BORDER);
    Add(t, "Button", IDOK, "立即更新", DlgRect(196, 272, 56, 16), BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(t, "Button", IDCANCEL, "退出更新", DlgRect(262, 272, 56, 16), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

DialogTemplate UnpackTemplate() {
    DialogTemplate t = Frame("正在解压缩更新文件...", 252, 62);
    Add(t, "msctls_progress32", IDC_UNPACK_PROGRESS, "", DlgRect(10, 12, 232, 14), PBS_SMOOTH | WS_BORDER);
    Add(t, "Static", IDC_UNPACK_STEP, "", DlgRect(10, 34, 232, 20), SS_LEFT | SS_NOPREFIX);
    return t;
}

DialogTemplate UpdateFilesTemplate() {
    DialogTemplate t = Frame("正在备份与更新文件...", 260, 76);
    Add(t, "Static", IDC_INSTALL_STEP, "", DlgRect(10, 10, 240, 56), SS_LEFT | SS_NOPREFIX);
    return t;
}

DialogTemplate ErrorInfoTipTemplate() {
    DialogTemplate t = Frame("升级有错误发生:", 267, 186);
    Add(t, "Static", IDC_ERROR_TEXT, "", DlgRect(7, 7, 253, 24), SS_LEFT | SS_NOPREFIX);
    // Uses the same id as the notes box of the main dialog. Ids need to be unique only within one
    // dialog, so look the control up through the right parent.
    Add(t, "RICHEDIT", IDC_NOTES, "", DlgRect(7, 34, 253, 124), kNotesStyle);
    Add(t, "Button", IDOK, "确定", DlgRect(108, 164, 50, 15), BS_DEFPUSHBUTTON | WS_TABSTOP);
    return t;
}

DialogTemplate AboutTemplate() {
    DialogTemplate t = Frame("关于 patcher", 235, 55);
    // "#128" has to match IDR_MAINFRAME, the icon registered below.
    Add(t, "Static", kNoId, "#128", DlgRect(11, 17, 20, 20), SS_ICON);
    Add(t, "Static", kNoId, "patcher 1.0 版", DlgRect(40, 10, 119, 8), SS_LEFT | SS_NOPREFIX);
    Add(t, "Static", kNoId, "版权所有 (C) 2026", DlgRect(40, 25, 119, 8), SS_LEFT);
    Add(t, "Button", IDOK, "确定", DlgRect(178, 7, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    return t;
}

}  // namespace

void RegisterPatcherResources() {
    static std::once_flag once;
    // Concurrent first callers wait here until the registration is complete. If it throws, the
    // flag stays unset and the next call tries again.
    std::call_once(once, [] {
        HINSTANCE library = platform::ui::ResourceLibrary(nullptr);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_CHECK_SERVER), CheckServerTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_PATCHER_DIALOG), PatcherTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_UNPACK_ALL), UnpackTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_UPDATE_FILES), UpdateFilesTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_ERROR_INFO_TIP), ErrorInfoTipTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_ABOUTBOX), AboutTemplate());
        platform::ui::SetStringResource(library, IDS_ABOUTBOX, "关于 patcher(&A)...");
        // The folder ends with a backslash, so the relative image paths can be appended directly.
        const CString folder = GetProgramFolder();
        platform::ui::SetImageResourceFile(library, RT_ICON, MAKEINTRESOURCE(IDR_MAINFRAME),
                                           std::string(folder + kIconPath));
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_WELCOME),
                                           std::string(folder + kWelcomePath));
    });
}

// The big icon comes from the registered resource, the small one straight from its file. By Win32
// rules LoadIcon returns a shared handle that must not be destroyed, while LoadImage without
// LR_SHARED creates a new icon on each call, so keep the small one rather than loading it
// repeatedly.
HICON LoadPatcherIcon(bool big) {
    RegisterPatcherResources();
    if (big) return ::LoadIcon(platform::ui::ResourceLibrary(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME));
    return static_cast<HICON>(
        ::LoadImage(nullptr, GetProgramFolder() + kSmallIconPath, IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
}

}  // namespace patcher

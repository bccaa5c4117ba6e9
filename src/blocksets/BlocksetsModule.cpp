#include "src/blocksets/BlocksetsModule.h"

#include "src/blocksets/GroupPrompt.h"

#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/Static.h"
#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <string>
#include <utility>

namespace blocksets {

namespace {

// The vocabulary of the dialog templates below.
using namespace platform::ui;

// The keyboard search bar: no caption, the result list above the typed text.
DialogTemplate InputBarTemplate() {
    DialogTemplate t = DialogFrame("", 150, 172, WS_POPUP | WS_BORDER | DS_MODALFRAME);
    AddDialogItem(t, "ListBox", IDC_INPUT_LIST, "", DlgRect(3, 3, 144, 148),
                  WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
                      LBS_NOINTEGRALHEIGHT);
    AddDialogItem(t, "Edit", IDC_INPUT_EDIT, "", DlgRect(1, 153, 147, 17),
                  WS_VISIBLE | ES_AUTOHSCROLL | ES_UPPERCASE);
    return t;
}

// The progress dialog of the indicator sort.
DialogTemplate ScheduleTemplate() {
    DialogTemplate t = DialogFrame("Stock", 220, 66);
    AddDialogItem(t, "Static", IDC_SCHEDULE_TEXT, "", DlgRect(8, 8, 204, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "msctls_progress32", IDC_SCHEDULE_PROGRESS, "", DlgRect(8, 22, 204, 12),
                  WS_VISIBLE | WS_BORDER);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(162, 44, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

// The mark-text dialog.
DialogTemplate MarkTextTemplate() {
    DialogTemplate t = DialogFrame("标记文字", 263, 142);
    AddDialogItem(t, "Edit", IDC_MARKTEXT_EDIT, "", DlgRect(7, 7, 249, 106),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Button", IDOK, "删除标记", DlgRect(7, 120, 60, 15), WS_TABSTOP | BS_PUSHBUTTON);
    AddDialogItem(t, "Button", 3, "添加标记", DlgRect(128, 120, 60, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(196, 120, 60, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

HINSTANCE Register() {
    HINSTANCE library = platform::ui::ResourceLibrary("blocksets.dll");
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_INPUTBAR), InputBarTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SCHEDULE), ScheduleTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_MARKTEXT), MarkTextTemplate());
    RegisterGroupDialogTemplates(library);
    const std::string folder = platform::ProgramFolder() + "\\definesys\\blocksets\\";
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_GROUP_IMAGES),
                                       folder + "group_images.bmp");
    platform::ui::SetImageResourceFile(library, RT_ICON, MAKEINTRESOURCE(IDI_GROUP), folder + "group.png");
    SetPromptHandler(&ShowPromptBox);
    return library;
}

}  // namespace

HINSTANCE ModuleHandle() {
    static HINSTANCE library = Register();
    return library;
}

HBITMAP LoadGroupImages(COLORREF key) {
    HBITMAP strip = ::LoadBitmap(ModuleHandle(), MAKEINTRESOURCE(IDB_GROUP_IMAGES));
    if (!strip || key == kGroupImagesKey) return strip;
    BITMAP info{};
    ::GetObject(strip, sizeof info, &info);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, strip);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (::GetPixel(dc, x, y) == kGroupImagesKey) ::SetPixel(dc, x, y, key);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return strip;
}

int ShowPromptBox(const char* text, const char* caption, UINT style) {
    return ::MessageBox(::GetActiveWindow(), text ? text : "", caption ? caption : "信息", style);
}

}  // namespace blocksets

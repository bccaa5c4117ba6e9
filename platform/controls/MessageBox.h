#pragma once
// Message boxes: ::MessageBox, CWnd::MessageBox and AfxMessageBox, drawn by us as modal
// dialogs with the usual buttons (MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL,
// MB_YESNO, MB_RETRYCANCEL, MB_CANCELTRYCONTINUE), icons (MB_ICONERROR, MB_ICONQUESTION,
// MB_ICONWARNING, MB_ICONINFORMATION) and default button (MB_DEFBUTTON1..4). The owner is
// disabled while the box is up; Enter picks the focused button (the default one at first), Tab
// and the arrow keys move between buttons, the underlined letters choose directly, Escape and
// the close box answer IDCANCEL when the box has a Cancel button (IDOK for a lone OK) and are
// ignored otherwise. Button labels are Chinese ("确定", "取消", "是(&Y)", ...).
//
// AfxMessageBox owns the box by the application's main window, takes the application name as
// caption and adds MFC's default icons (exclamation for OK and OK/Cancel, question for Yes/No
// boxes). The string-id form loads the text from the resource library, with the class
// library's own prompts (AFX_IDP_...) built in.
//
// For tests, SetMessageBoxResponder answers boxes without showing them, and every box is kept
// in a log (TakeMessageBoxLog) whether it was shown or answered. The installed exception
// reporter of platform/core (CException::ReportError, file errors) shows its text this way too.

#include "platform/user/Msg.h"
#include "platform/controls/TestResponder.h"

#include <functional>
#include <string>
#include <vector>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_USERICON = 0x00000080;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_NOFOCUS = 0x00008000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;
constexpr UINT MB_SERVICE_NOTIFICATION = 0x00200000;

// Returns the button chosen (IDOK, IDCANCEL, IDYES, ...); 0 when the box could not be shown.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBox(owner, text, caption, type);
}

namespace platform::ui {

struct MessageBoxInfo {
    HWND owner = nullptr;
    std::string text;          // GBK
    std::string caption;       // GBK
    UINT type = 0;             // MB_ flags
    std::vector<int> buttons;  // the ids offered, left to right
    int defaultButton = 0;     // the id Enter picks at first
};

// Answers message boxes without showing them: the responder gets the box and returns the id
// of the button "pressed" (0: show the box after all). Null removes the responder. Returns the
// previous responder.
using MessageBoxResponder = std::function<int(const MessageBoxInfo&)>;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// The boxes shown or answered since the last call, oldest first (the log keeps the last 256).
std::vector<MessageBoxInfo> TakeMessageBoxLog();

// Sets a responder for the life of the object and restores the previous one after.
using ScopedMessageBoxResponder = ScopedResponder<MessageBoxResponder, &SetMessageBoxResponder>;

}  // namespace platform::ui

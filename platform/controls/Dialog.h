#pragma once
// Dialogs: the dialog window class ("#32770") and its default procedure, dialogs built from a
// template (platform::ui::DialogTemplate), dialog units, the keyboard handling of the dialog
// manager, and CDialog.
//
// Building: the template's size is the client area in dialog units; the dialog's font (the
// template's face and point size, "宋体" when none is named) gives the base units (x: average
// width of the Latin letters, y: the font's height), and one dialog unit is base.x / 4 pixels
// across and base.y / 8 down. Controls are created in template order, which is their tab order,
// each gets the dialog's font, then the dialog hears WM_INITDIALOG; when that answers TRUE the
// first tab stop takes the focus.
//
// Keyboard (IsDialogMessage, which CDialog::PreTranslateMessage calls): Tab and Shift+Tab move
// among the WS_TABSTOP controls (also into child windows with WS_EX_CONTROLPARENT, such as a
// property sheet inside a dialog); the arrow keys move within a WS_GROUP group and check an auto
// radio button they land on; Enter sends the command of the focused push button, else of the
// default button (DM_GETDEFID; IDOK when none); Escape sends IDCANCEL; Alt+letter, or a plain
// letter when the focused control takes no characters, works the control whose text has that
// &-mnemonic. A control keeps the keys its WM_GETDLGCODE answer asks for. An edit that gets the
// focus this way has its text selected. WM_CLOSE becomes IDCANCEL.
//
// Modal (DoModal): the owner (the parent given, else the main window) is disabled, the dialog is
// created and the window's modal loop runs until EndDialog; then the owner is enabled again,
// the dialog destroyed and its result returned. Timers, sockets, posted and sent messages keep
// running in the loop, and modal dialogs nest.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"
#include "platform/user/Resources.h"

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// Window words of dialogs (the DLGWINDOWEXTRA block).
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));
constexpr int DWL_DLGPROC = DWLP_DLGPROC;
constexpr int DWL_USER = DWLP_USER;
constexpr int DLGWINDOWEXTRA = 30;

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Dialogs from templates: by resource name or id in a library (FindDialogTemplate), or given
// directly. Modeless forms return the dialog; DialogBox forms run the modal loop and return the
// EndDialog result (-1 when the template is missing).
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent,
                               DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent,
                               DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE when the message was meant for the dialog (or one of its controls) and has been handled:
// navigated, or translated and dispatched. The caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Base units of the system font (LOWORD across, HIWORD down).
LONG GetDialogBaseUnits();
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

namespace platform::ui {

// A template item's rectangle from the x, y, width and height a dialog editor shows.
constexpr RECT DlgRect(int x, int y, int cx, int cy) {
    return RECT{x, y, x + cx, y + cy};
}

// Pixels per 4 horizontal and 8 vertical dialog units for a template font.
SIZE DialogBaseUnits(const std::string& faceGbk, int pointSize);
// Dialog units to pixels with those base units.
RECT DialogUnitsToPixels(const RECT& units, SIZE base);

// Whether hwnd is a dialog window (of the dialog class).
bool IsDialogWindow(HWND hwnd);
// Makes the push button that has the focus look like the default button, or, when the focus
// is elsewhere, the dialog's default button (the dialog manager's rule as the focus moves).
void UpdateDefaultButton(HWND dialog, HWND focus);
// Creates a dialog window and its controls from a template and sends WM_INITDIALOG; `attach`,
// when given, is the higher layer's object for the window, which creates it through
// g_dialogObjectCreateHook and so sees its first message (CDialog and CPropertySheet pass their
// CWnd).
HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc,
                        LPARAM param, void* attach);
// Creates the window of a dialog for the object a higher layer keeps for it; returns the window
// or null. Installed by the application layer (CWnd::CreateEx of that object).
using DialogObjectCreateHook = HWND (*)(void* object, DWORD exStyle, LPCSTR className, LPCSTR caption,
                                        DWORD style, int x, int y, int width, int height, HWND parent,
                                        LPVOID param);
extern DialogObjectCreateHook g_dialogObjectCreateHook;
// The owner a top-level dialog gets for `parent`: the parent's top-level window.
HWND DialogOwnerFor(HWND parent);
// Whether the dialog was the active window when EndDialog hid it.
bool DialogWasActiveAtEnd(HWND dialog);
// Gives a dialog control the focus as the dialog manager does (an edit gets its text selected,
// the default button follows).
void DialogSetFocus(HWND dialog, HWND control);

}  // namespace platform::ui

// Makes the dialog class and its procedure available (done by RegisterStandardControls).
namespace platform::ui {
void RegisterDialogClass();
}  // namespace platform::ui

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

#include "platform/ui/ControlBase.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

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
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param);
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
constexpr RECT DlgRect(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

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
// when given, becomes the window's CWnd before its first message (CPropertySheet uses this).
HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
                        CWnd* attach);
// Gives a dialog control the focus as the dialog manager does (an edit gets its text selected,
// the default button follows).
void DialogSetFocus(HWND dialog, HWND control);

}  // namespace platform::ui

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless creation from the template given to the constructor or named here.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr,
                                void* lpDialogInit = nullptr);

    // Modal run; returns the EndDialog result, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Sets a template to use instead of a resource for the next DoModal.
    BOOL InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr,
                           void* lpDialogInit = nullptr);
    // Ends a modal run (or hides a modeless dialog) with this result.
    void EndDialog(int nResult);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    // The default OK reads and checks the controls (UpdateData(TRUE)) and ends with IDOK; the
    // default Cancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // CCmdTarget overrides: IDOK and IDCANCEL commands run OnOK and OnCancel.
    const platform::ui::MessageTable* GetMessageTable() const override;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    const platform::ui::DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    HWND m_hWndTop = nullptr;

protected:
    // Called just before OnInitDialog.
    virtual void PreInitDialog();
    // The owner a modal run disables (m_pParentWnd's top-level window, else the main window).
    HWND PreModal();
    void PostModal();
    // The template of m_lpszTemplateName (or m_lpDialogTemplate), or null.
    const platform::ui::DialogTemplate* FindTemplate() const;

private:
    std::string m_templateNameStore;  // keeps a string template name alive
};

// Makes the dialog class and its procedure available (done by RegisterStandardControls).
namespace platform::ui {
void RegisterDialogClass();
}  // namespace platform::ui

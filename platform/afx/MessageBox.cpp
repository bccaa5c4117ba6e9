/*
 * Shows message boxes and supplies their text, caption, icon and owner window. Prompts given by id
 * are read from the string resources, with built-in texts for the standard data-entry errors when
 * the resource is absent. The AfxMessageBox overloads meet in the one taking text, which asks
 * BoxOwner for the window the box should block.
 */
#include "platform/afx/MessageBox.h"

#include "platform/afx/App.h"
#include "platform/afx/DataExchange.h"
#include "platform/user/Input.h"
#include "platform/user/Ownership.h"
#include "platform/user/Window.h"

namespace platform::ui {

// Returns null for an id it does not know; the callers here turn that into an empty string.
const char* BuiltInPrompt(UINT id) {
    switch (id) {
        case AFX_IDP_PARSE_INT:
            return "请输入一个整数。";
        case AFX_IDP_PARSE_REAL:
            return "请输入一个数字。";
        case AFX_IDP_PARSE_INT_RANGE:
            return "请输入一个在 %1 和 %2 之间的整数。";
        case AFX_IDP_PARSE_REAL_RANGE:
            return "请输入一个在 %1 和 %2 之间的数字。";
        case AFX_IDP_PARSE_STRING_SIZE:
            return "请输入不超过 %1 个字符。";
        case AFX_IDP_PARSE_RADIO_BUTTON:
            return "请选择一个按钮。";
        case AFX_IDP_PARSE_BYTE:
            return "请输入一个在 0 和 255 之间的整数。";
        case AFX_IDP_PARSE_UINT:
            return "请输入一个正整数。";
        case AFX_IDP_PARSE_DATETIME:
            return "请输入日期和/或时间。";
        case AFX_IDP_PARSE_CURRENCY:
            return "请输入货币值。";
        default:
            return nullptr;
    }
}

int ReportException(LPCSTR message, UINT type) {
    // Chosen before AfxMessageBox sees the type, so a yes/no box gets the exclamation mark here
    // and not the question mark.
    if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    return AfxMessageBox(message ? message : "", type);
}

}  // namespace platform::ui

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // Unlike AfxMessageBox, this form is owned by the window itself and adds no default icon.
    if (!lpszCaption) lpszCaption = AfxGetAppName();
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : "", nType);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    // MFC's default icons for the common boxes.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL:
                nType |= MB_ICONEXCLAMATION;
                break;
            case MB_YESNO:
            case MB_YESNOCANCEL:
                nType |= MB_ICONQUESTION;
                break;
            default:
                break;
        }
    }
    LPCTSTR caption = AfxGetAppName();
    return ::MessageBox(platform::ui::BoxOwner(), lpszText, caption ? caption : "", nType);
}

HWND platform::ui::BoxOwner() {
    HWND owner = nullptr;
    // The main window may itself be a child, so its top-level ancestor is taken.
    if (CWnd* main = AfxGetMainWnd()) owner = ::GetAncestor(SafeHwnd(main), GA_ROOT);
    // The window the person uses owns the box: the active window of the thread, else the main
    // window's pop-up in use (a modal dialog running over it while another program has the
    // focus), so that the box stays above that dialog and not under it.
    HWND active = ::GetActiveWindow();
    // A disabled or hidden window is passed over, as it could not serve as owner of a box in front
    // of the user.
    if (active && ::IsWindowEnabled(active) && ::IsWindowVisible(active)) return active;
    return owner ? platform::ui::LastActivePopupOf(owner) : nullptr;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    if (!text.LoadString(nIDPrompt)) {
        const char* builtIn = platform::ui::BuiltInPrompt(nIDPrompt);
        text = builtIn ? builtIn : "";
    }
    // A help id of -1 means "same as the prompt".
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    // With null as second argument, a %2 in the text is replaced by nothing.
    AfxFormatString2(rString, nIDS, lpsz1, nullptr);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    CString format;
    if (!format.LoadString(nIDS)) {
        const char* builtIn = platform::ui::BuiltInPrompt(nIDS);
        format = builtIn ? builtIn : "";
    }
    // "%1 - %2" with "1" and "10" becomes "1 - 10".
    format.Replace("%1", lpsz1 ? lpsz1 : "");
    format.Replace("%2", lpsz2 ? lpsz2 : "");
    // Assigned last, so lpsz1 and lpsz2 may point into rString's old text.
    rString = format;
}

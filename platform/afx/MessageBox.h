#pragma once
// AfxMessageBox and the prompt formatting of the application layer, over ::MessageBox
// (platform/controls/MessageBox.h).

#include "platform/controls/MessageBox.h"

class CString;

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Loads string nIDS and puts lpsz1 (lpsz2) for "%1" ("%2").
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);

namespace platform::ui {
// Shows a failure of the file layer (CException::ReportError) as the application's message box.
int ReportException(LPCSTR message, UINT type);
// The owner of a box raised without naming one (AfxMessageBox's): the active window of the
// thread, else the main window's pop-up in use (the modal dialog running over it), else the main
// window; null without a main window.
HWND BoxOwner();
// The text of one of the class library's own prompts (AFX_IDP_...), or null.
const char* BuiltInPrompt(UINT id);
}  // namespace platform::ui

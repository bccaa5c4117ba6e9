/*
 * Shows a text file in a rich edit control as a centred column and offers select-all and copy by
 * menu and keyboard. ApplyFile loads the text, ApplyColor sets the colours and SetTextCenter
 * indents the text present at that moment for the current client width, so it has to run again
 * after a resize. Double clicks and Escape go to the owner remembered in Create.
 */
#include "src/widgets/TxtRichEdit.h"
#include "src/widgets/TxtFont.h"

#include "outside/bcmenu/BCMenu.h"

#include "platform/core/File.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A client 800 pixels wide at 96 dpi gives (800 - 500) / 2 = 150 pixels, and 150 * 1440 / 96 =
// 2250 twips.
long widgets::CenterIndentTwips(int clientWidth, int dpi) {
    if (dpi <= 0) return 0;
    // A client narrower than the column starts the text at its left edge: a negative indent
    // would put the beginning of every line out of sight.
    const long pixels = std::max(0, (clientWidth - 500) / 2);
    return pixels * 1440 / dpi;
}

int CTxtRichEdit::Create(DWORD dwStyle, CRect rect, CWnd* pParentWnd, UINT nID) {
    // Stored before the window exists, so handlers that run during creation already find the
    // owner.
    m_pOwner = pParentWnd;
    return CRichEditCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

int CTxtRichEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CRichEditCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    widgets::CreateTxtFont(m_font);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    return 0;
}

void CTxtRichEdit::ApplyColor(COLORREF back, COLORREF text) {
    m_crBack = back;
    m_crText = text;
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.dwEffects = 0;  // automatic colour off
    cf.crTextColor = text;
    SetDefaultCharFormat(cf);
    // FALSE selects the given colour instead of the system's window colour.
    SetBackgroundColor(FALSE, back);
}

// Returns 1 once the text is set, otherwise 0 with the shown text unchanged. The path is stored
// before the file is opened, so m_szFilePath names the last file tried, even if opening it failed.
int CTxtRichEdit::ApplyFile(char* path) {
    if (!path) return 0;
    const size_t length = std::strlen(path);
    // An equal length is refused too, because the copy below needs one more byte for the closing
    // zero.
    if (length >= widgets::kMaxTextFilePath) return 0;
    std::memcpy(m_szFilePath, path, length + 1);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    std::vector<char> text;
    try {
        const ULONGLONG size = file.GetLength();
        if (size > widgets::kMaxTextFileBytes) return 0;
        // Zero-filled and 10 bytes longer: the text ends at the file's end or its first zero.
        text.assign(static_cast<size_t>(size) + 10, '\0');
        UINT got = 0;
        while (got < size) {
            const UINT n = file.Read(text.data() + got, static_cast<UINT>(size) - got);
            // The file can become shorter after GetLength; the zeros already in the buffer then
            // end the text.
            if (n == 0) break;
            got += n;
        }
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    SetWindowText(text.data());
    return 1;
}

long CTxtRichEdit::PixelsToTwips(long pixels, short vertical) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? pixels * 1440 / dpi : 0;
}

void CTxtRichEdit::SetTextCenter() {
    // SetParaFormat works on the selected paragraphs, so the whole text is selected first; the
    // last call drops the selection and returns to the start.
    SetSel(0, GetTextLength());
    CRect client;
    GetClientRect(&client);
    const long indent = PixelsToTwips(std::max(0, (client.Width() - 500) / 2), 0);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    pf.dxStartIndent = indent;
    pf.dxOffset = indent;
    SetParaFormat(pf);
    SetSel(0, 0);
}

void CTxtRichEdit::SelectAllAndFocus() {
    SetSel(0, -1);
    SetFocus();
}

void CTxtRichEdit::PopTextMenu(POINT point) {
    // The point arrives in client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(&point);
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kTxtMenuSelectAll, "全选");
    menu.AppendMenu(MF_STRING, kTxtMenuCopy, "复制        Ctrl+C");
    // TPM_RETURNCMD hands the choice back as the result and no WM_COMMAND is sent, so it is
    // carried out right here.
    const UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, point.x, point.y, this));
    if (command == kTxtMenuSelectAll)
        SelectAllAndFocus();
    else if (command == kTxtMenuCopy)
        SendMessage(WM_COPY);
}

BOOL CTxtRichEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && ::GetKeyState(VK_CONTROL) < 0) {
        // wParam is a virtual-key code, so Shift and Caps Lock make no difference. The message
        // still goes on to the base class.
        if (pMsg->wParam == 'C') SendMessage(WM_COPY);
        if (pMsg->wParam == 'A') SelectAllAndFocus();
    }
    return CRichEditCtrl::PreTranslateMessage(pMsg);
}

BOOL CTxtRichEdit::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTxtRichEdit::OnLButtonDblClk(UINT, CPoint) {
    // No word selection: the owner decides what a double click does.
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(kTxtRichEditDblClk, 0, 0);
}

void CTxtRichEdit::OnRButtonUp(UINT nFlags, CPoint point) {
    // The menu runs its own loop, so the base class sees the release after it has closed.
    PopTextMenu(point);
    CRichEditCtrl::OnRButtonUp(nFlags, point);
}

void CTxtRichEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The owner hears of Escape before the control handles the key; 27 is the value of VK_ESCAPE.
    if (nChar == VK_ESCAPE && m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(kTxtRichEditEscape, 27, 0);
    CRichEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

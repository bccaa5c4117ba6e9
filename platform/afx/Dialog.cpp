/*
 * Runs dialogs built from templates and gives CWnd its helpers for dialog controls. Modeless
 * creation goes through Create and CreateIndirect; DoModal picks an owner in PreModal, creates the
 * window, runs the modal loop and returns the result that EndDialog left. WM_INITDIALOG arrives in
 * OnWndMsg, which calls PreInitDialog and OnInitDialog and then may centre the window. The OK and
 * Cancel commands reach OnOK and OnCancel through the message table. Both creation paths share the
 * template name, the direct template pointer and the parent stored in the object.
 */
#include "platform/afx/Dialog.h"

#include "platform/afx/MessageTable.h"

#include "platform/afx/Button.h"
#include "platform/afx/Edit.h"
#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/Ownership.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// ---------------------------------------------------------------------------------------
// CWnd's dialog-control members.

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Tries each id from first to last, so the group needs ascending ids: with 1001 to 1003 and the
// second button checked the result is 1002. No checked button, or an empty range, gives 0.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    }
    return 0;
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, SafeHwnd(pWndCtl), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, SafeHwnd(pWndCtl), bPrevious));
}
// Returns the icon that was set before. TRUE and FALSE match ICON_BIG (1) and ICON_SMALL (0).
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0));
}

// ---------------------------------------------------------------------------------------
// CDialog.

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

// A name may be a number packed into the pointer by MAKEINTRESOURCE, which must not be read as
// text. A real string is copied, and m_lpszTemplateName then points into that copy, so the two
// must change together. A number also becomes the help id: 102 gives m_nIDHelp 102.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        m_templateNameStore = lpszTemplateName;
        m_lpszTemplateName = m_templateNameStore.c_str();
    } else {
        m_lpszTemplateName = lpszTemplateName;
        if (lpszTemplateName) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
}

CDialog::~CDialog() = default;

// A template set directly wins over the name; with neither, the result is null and creation fails.
const platform::ui::DialogTemplate* CDialog::FindTemplate() const {
    if (m_lpDialogTemplate) return m_lpDialogTemplate;
    if (!m_lpszTemplateName) return nullptr;
    HINSTANCE lib = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    return platform::ui::FindDialogTemplate(lib, m_lpszTemplateName);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        m_templateNameStore = lpszTemplateName;
        m_lpszTemplateName = m_templateNameStore.c_str();
    } else {
        m_lpszTemplateName = lpszTemplateName;
    }
    if (IS_INTRESOURCE(m_lpszTemplateName) && m_lpszTemplateName && !m_nIDHelp)
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
    // Drops a template left by InitModalIndirect, which FindTemplate would otherwise prefer to the
    // name just given.
    m_lpDialogTemplate = nullptr;
    const platform::ui::DialogTemplate* t = FindTemplate();
    if (!t) return FALSE;
    return CreateIndirect(t, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd, void*) {
    if (!lpDialogTemplate) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND parent = SafeHwnd(pParentWnd);
    // Without a parent a modeless dialog belongs to the main window, as the class library has
    // it: it stays above the main window while the person works in either.
    CWnd* main = AfxGetMainWnd();
    // The main window is not taken as owner when it is this very dialog, since a window cannot own
    // itself.
    if (!parent && !(lpDialogTemplate->style & WS_CHILD) && main != this) parent = SafeHwnd(main);
    if (!(lpDialogTemplate->style & WS_CHILD)) parent = platform::ui::DialogOwnerFor(parent);
    HINSTANCE lib =
        m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : AfxGetResourceHandle();
    return platform::ui::CreateDialogWindow(lib, *lpDialogTemplate, parent, nullptr, 0, this) != nullptr;
}

// Stores the pointer without copying, so the template must stay alive through DoModal. It stays in
// force until another call here or Create replaces it.
BOOL CDialog::InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd,
                                void*) {
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

HWND CDialog::PreModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = SafeHwnd(parent);
    // The owner has to be a top-level window, so a parent that is a child control or view is
    // swapped for its root.
    if (owner) owner = ::GetAncestor(owner, GA_ROOT);
    // Without a parent, a dialog belongs to the main window's last active pop-up, as the class
    // library has it: the modeless dialog the person used, or the modal dialog running over the
    // main window. It stays above that window and gives the activation back to it.
    if (!m_pParentWnd && owner) owner = platform::ui::LastActivePopupOf(owner);
    if (owner == m_hWnd) owner = nullptr;
    m_hWndTop = owner;
    return owner;
}

void CDialog::PostModal() {
    m_hWndTop = nullptr;
}

INT_PTR CDialog::DoModal() {
    const platform::ui::DialogTemplate* t = FindTemplate();
    // An object whose window already exists cannot be run modally a second time.
    if (!t || m_hWnd) return -1;
    HWND owner = PreModal();
    platform::ui::ModalOwnerHold hold(owner);
    m_nModalResult = -1;
    // Set before creation because OnInitDialog may already call EndDialog; the flag is then
    // cleared and the loop below is skipped, while the result is kept.
    m_nFlags |= WF_CONTINUEMODAL;
    HINSTANCE lib =
        m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : AfxGetResourceHandle();
    // Works on a copy so that removing WS_CHILD, which a modal window cannot have, leaves the
    // template unchanged for other uses.
    platform::ui::DialogTemplate shown = *t;
    shown.style &= ~WS_CHILD;
    HWND hwnd = platform::ui::CreateDialogWindow(lib, shown, owner, nullptr, 0, this);
    if (hwnd && (m_nFlags & WF_CONTINUEMODAL)) {
        DWORD flags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
        RunModalLoop(flags);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Has to be read before the dialog is hidden, since hiding an active window moves the
    // activation.
    bool wasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
    wasActive = wasActive || platform::ui::DialogWasActiveAtEnd(m_hWnd);
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The order matters: hide the dialog, let go of the owner, activate the owner, and only then
    // destroy the dialog, so the activation does not pass to some other window.
    hold.Release();
    // The owner takes the activation back from a dialog that had it.
    if (owner && (wasActive || !::GetActiveWindow())) ::SetActiveWindow(owner);
    if (m_hWnd) DestroyWindow();
    PostModal();
    return m_nModalResult;
}

// A modal dialog (unowned, or its owner disabled) that its initialisation neither showed nor
// moved opens centred on its owner, as the class library does after WM_INITDIALOG on Windows;
// a modeless dialog stays where its template puts it.
static void CenterUnplacedModal(HWND dialog, const RECT& before) {
    // The initialisation may have destroyed the window.
    if (!dialog || !::IsWindow(dialog)) return;
    if (::GetWindowLong(dialog, GWL_STYLE) & (WS_VISIBLE | WS_CHILD)) return;
    RECT now{};
    ::GetWindowRect(dialog, &now);
    // Only the top left corner is compared, so a dialog that merely changed its size is still
    // centred.
    if (now.left != before.left || now.top != before.top) return;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    if (owner && ::IsWindowEnabled(owner)) return;
    platform::ui::CenterWindow(dialog, nullptr);
}

// The first flag covers a running loop, the second the time before it starts. The window is not
// destroyed here: DoModal does that after its loop, and the owner of a modeless dialog must call
// DestroyWindow itself.
void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
// A nonzero lParam tells WM_NEXTDLGCTL that wParam is a control handle; with 0, as in NextDlgCtrl
// and PrevDlgCtrl, wParam is a direction.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT nID) {
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}
void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

void CDialog::PreInitDialog() {}

BOOL CDialog::OnInitDialog() {
    // Members go into the controls; a failure here ends the dialog, as MFC does.
    if (!UpdateData(FALSE)) {
        ::OutputDebugString("UpdateData failed during dialog initialisation");
        // DoModal then returns -1, the same value as when the dialog could not be created.
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    // A failed check keeps the dialog open so the user can correct the field.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Escape in a multi-line edit (which keeps every key) still cancels the dialog, as MFC's
    // dialogs arrange, unless the Cancel button is disabled.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        (::GetWindowLong(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
        char cls[16];
        // Style bits mean different things in each window class, so the ES_MULTILINE bit alone
        // does not prove an edit. A class name too long for the buffer is cut to 15 characters and
        // still cannot equal "Edit".
        if (::GetClassName(pMsg->hwnd, cls, sizeof cls) && CString(cls).CompareNoCase("Edit") == 0) {
            HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
            if (!cancel || ::IsWindowEnabled(cancel)) {
                SendMessage(WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            }
        }
    }
    UINT m = pMsg->message;
    // Only keyboard and mouse messages go to IsDialogMessage. TRUE from it means the message has
    // been handled and must not be dispatched again.
    if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST)) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_INITDIALOG: {
            // Position and visibility are noted before the handlers run, so that afterwards a
            // dialog they moved, or one that was visible from the start, is left where it is.
            RECT before{};
            ::GetWindowRect(m_hWnd, &before);
            const bool wasVisible = (GetStyle() & WS_VISIBLE) != 0;
            PreInitDialog();
            BOOL r = OnInitDialog();
            if (pResult) *pResult = r;
            if (!wasVisible) CenterUnplacedModal(m_hWnd, before);
            return TRUE;
        }
        case WM_SETFONT: {
            OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
            LRESULT r = Default();
            if (pResult) *pResult = r;
            return TRUE;
        }
        default:
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

// Commands not listed here continue to CWnd's table, which is linked as the parent. The table is
// static, so all dialogs share one and the returned pointer stays valid.
const platform::ui::MessageTable* CDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDialog::OnOK>(IDOK),
        Map::Command<&CDialog::OnCancel>(IDCANCEL),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

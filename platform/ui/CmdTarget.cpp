/*
 * Gives command targets a default route for commands and a nesting wait cursor, and lets a CCmdUI
 * push a command's state into the control it stands for. The routing call forwards to a second
 * method that here handles nothing. DoUpdate asks the target for an update handler first and only
 * then probes for a command handler. The wait cursor keeps its count per thread, so each Begin
 * needs an End on the same thread.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/Input.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CCmdTarget::OnCmdMsgMap(UINT, int, void*, AFX_CMDHANDLERINFO*) { return FALSE; }

namespace {
thread_local int t_waitCount = 0;
thread_local HCURSOR t_cursorBeforeWait = nullptr;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
    if (t_waitCount++ == 0) t_cursorBeforeWait = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
    if (t_waitCount > 0 && --t_waitCount == 0) ::SetCursor(t_cursorBeforeWait ? t_cursorBeforeWait : ::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
    if (t_waitCount > 0) ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    if (m_pOther) {
        // A control that loses input while it has the focus hands it to the next control.
        if (!bOn && ::GetFocus() == m_pOther->GetSafeHwnd()) {
            if (CWnd* parent = m_pOther->GetParent()) parent->SetFocus();
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    m_nCheck = nCheck;
    // BM_SETCHECK: buttons take it; other windows ignore the message.
    if (m_pOther) m_pOther->SendMessage(0x00F1, static_cast<WPARAM>(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pOther && lpszText) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || !pTarget) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An update handler that called Enable has the last word. Otherwise the command is probed: in
    // MFC routing a non-null info asks whether a handler exists instead of running it.
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

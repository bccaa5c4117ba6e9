#include "platform/afx/CmdTarget.h"

#include "platform/user/Input.h"
#include "platform/controls/Menu.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CCmdTarget::OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return platform::ui::DispatchTableCommand(this, GetMessageTable(), nID, nCode, pExtra, pHandlerInfo);
}

const platform::ui::MessageTable* CCmdTarget::GetMessageTable() const {
    return nullptr;
}

namespace {
thread_local int t_waitCount = 0;
thread_local HCURSOR t_cursorBeforeWait = nullptr;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
    if (t_waitCount++ == 0) t_cursorBeforeWait = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
    if (t_waitCount > 0 && --t_waitCount == 0)
        ::SetCursor(t_cursorBeforeWait ? t_cursorBeforeWait : ::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
    if (t_waitCount > 0) ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    if (m_pMenu) {
        // A popup item is left alone: its state follows its own commands.
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control that loses input while it has the focus hands it to the next control.
        if (!bOn && ::GetFocus() == SafeHwnd(m_pOther)) {
            if (CWnd* parent = m_pOther->GetParent()) parent->SetFocus();
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    m_nCheck = nCheck;
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    // BM_SETCHECK: buttons take it; other windows ignore the message.
    if (m_pOther) m_pOther->SendMessage(0x00F1, static_cast<WPARAM>(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu && !m_pSubMenu) {
        // A radio item shows a bullet instead of a check mark.
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE)) {
            info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
            m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
        }
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!lpszText) return;
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // The item keeps its state and id; only the text changes.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | MF_HILITE | 0xFF00);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        return;
    }
    if (m_pOther) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || !pTarget) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

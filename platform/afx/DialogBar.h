#pragma once
// CDialogBar: a control bar built from a dialog template: the template's controls on a bar
// whose size is the template's (m_sizeDefault). Docked at the top or bottom it stretches
// across the frame with the template's height; at the left or right, down the frame with
// the template's width; floating, it keeps the template's size.
// Idle updates: each control with a command id hears CN_UPDATE_COMMAND_UI through a CCmdUI
// whose m_pOther is the control (Enable enables the window, SetCheck checks a button,
// SetText sets its text); controls nobody handles are disabled when the frame asks so.
// The controls' WM_COMMAND and WM_NOTIFY go on to the owner frame like every bar's.

#include "platform/afx/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)

public:
    CDialogBar();

    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    CSize m_sizeDefault{0, 0};

    // CControlBar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
};

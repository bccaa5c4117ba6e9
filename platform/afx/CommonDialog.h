#pragma once
// CCommonDialog: the MFC class over the window class of platform/controls/CommonDialog.h.

#include "platform/afx/Dialog.h"
#include "platform/controls/CommonDialog.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)

public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr);

    // CDialog overrides: the common dialogs end with OK only when their own checks pass.
    void OnOK() override;
    void OnCancel() override;
};

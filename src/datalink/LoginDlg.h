#pragma once
// CLoginDlg: the default login dialog (template 131) of the editions outside the bridge's
// table. This is its placeholder: it takes the bridge's five operations and does nothing with
// them; its modal run shows the template until it is closed.

#include "src/datalink/LoginDlgProxy.h"

class CLoginDlg : public CLoginDlgBase {
    DECLARE_DYNAMIC(CLoginDlg)

public:
    explicit CLoginDlg(CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    // CLoginDlgBase overrides
    void SetProgressText(CString text) override;
    void EnableInputs() override;
    void StartFastestSearch() override;
    void OnSpeedResult(int status, int delay, float load) override;
    void ShowPrompt(const char* text) override;
};

#pragma once
// CPromptExitDlg: what the main frame asks before the terminal closes. A page of the web
// service (the exit page, with the edition, the agent and the user code in its query) above
// three buttons, left to right "重新登录" (3), "退出" (1) and "取消" (2); DoModal gives the
// button's id. The prompt takes the main window's caption.
//
// Sizes in pixels: 610 x 360, centred on its parent; the page fills (0, 0)-(610, 310); the
// buttons are 74 x 22 at y = 310, at x = 280, 380 and 480.

#include "platform/afx/Button.h"
#include "platform/afx/Dialog.h"

#include <memory>

class CmyWebBrowser2;

namespace mktdesk {
class ExitPrompt;
}

class CPromptExitDlg : public CDialog {
public:
    static constexpr UINT IDD = 177;
    static constexpr UINT kRelogin = 3;

    explicit CPromptExitDlg(CWnd* pParent = nullptr);
    ~CPromptExitDlg() override;

    // The exit page's address without its query, built by every constructor from
    // vexourl.ini of the program folder.
    static CString m_strExitPageUrl;
    // The address the page is opened with.
    static CString MakePageAddress();

    CButton m_btnRelogin;
    CButton m_btnExit;
    CButton m_btnCancel;
    CmyWebBrowser2* m_pBrowser = nullptr;

    // CDialog overrides
    BOOL OnInitDialog() override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The re-login button: the dialog ends with kRelogin.
    void OnRelogin();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

namespace mktdesk {
// The frame's exit prompt over CPromptExitDlg; Close ends a shown prompt as Cancel.
std::unique_ptr<ExitPrompt> MakeExitPrompt();
}  // namespace mktdesk

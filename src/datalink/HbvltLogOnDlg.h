#pragma once
// CHbvltLogOnDlg: the login dialog of the precious-metals editions (template 8008): a native
// window of 470 x 320 pixels drawn over its background picture, with picture fields for the
// account and the password, the red server box, a drawn remember box, a status line, picture
// buttons for login, registration and close and two links (change password, forgotten
// password). It is dragged by its background.
//
// Its login step (LogIn) and its remember flag (m_bRemember) are what the login command works
// with; a fastest-server search changes the selection only when no server answers (then to
// the saved server). Pictures are files under definesys\images\gjs of the program folder.

#include "src/datalink/ComboBoxCheck.h"
#include "src/datalink/LoginDlgProxy.h"
#include "src/datalink/LoginSearch.h"
#include "src/datalink/ProxySocket.h"
#include "src/datalink/SkinBtn.h"
#include "src/datalink/TestServer.h"

#include "platform/gdi/GdiClasses.h"

#include <vector>

class CButtonHperlink;
class CPicEditCtrl;
class CPopDlgForPaneView;

class CHbvltLogOnDlg : public CLoginDlgBase {
    DECLARE_DYNAMIC(CHbvltLogOnDlg)

public:
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 320;
    static constexpr int kStatusBytes = 800;

    explicit CHbvltLogOnDlg(CWnd* pParent = nullptr);
    ~CHbvltLogOnDlg() override;

    // CLoginDlgBase overrides
    void SetProgressText(CString text) override;
    void EnableInputs() override;
    void StartFastestSearch() override;
    void OnSpeedResult(int status, int delay, float load) override;
    void ShowPrompt(const char* text) override;

    // The login step: the typed account and the chosen server into the login variables, the
    // remembered-login file and the flag, then the quote session connects. Stops with a
    // message in the status line when the account's lengths or the server are not right.
    // Returns whether the session was asked to connect.
    bool LogIn();

    // The login command (8032, Enter): the prompt cleared, then the login step.
    void LoginCommand();

    // CDialog overrides
    BOOL OnInitDialog() override;
    void OnOK() override { LoginCommand(); }

    CChildView* ChildViewPtr() const { return m_pChildView; }

    CProxySocket m_proxyTest;  // never started by this dialog
    int m_bProxyTesting = 0;
    int m_nProxyTicks = 0;
    std::vector<ServerNode> m_servers;
    CTestServer m_tester;
    datalink::FastestSearch m_search;
    CPopDlgForPaneView* m_pPopup = nullptr;
    char m_statusText[kStatusBytes] = {};
    CComboBoxCheck m_cmbServer;
    CPicEditCtrl* m_pAccountEdit = nullptr;   // owned
    CPicEditCtrl* m_pPasswordEdit = nullptr;  // owned
    CSkinBtn m_btnLogin;
    CSkinBtn m_btnRegister;
    CSkinBtn m_btnClose;
    CButtonHperlink* m_pLinkChangePwd = nullptr;  // owned
    CButtonHperlink* m_pLinkForgotPwd = nullptr;  // owned
    CRect m_rcRemember;
    CFont m_font13;
    CRect m_rcStatus;
    int m_bRemember = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // 8032 login, 8031 change password, 3 registration, 8033 forgotten password.
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnChangePasswordLink();
    void OnRegisterButton();
    void OnForgotPasswordLink();
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    void SearchDone(const std::vector<ServerNode>& ranked);
    CString ImagePath(const char* name) const;
};

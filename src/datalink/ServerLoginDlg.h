#pragma once
// CServerLoginDlg: what the standard and the customised login dialogs share. Both carry the
// same native controls (server box 1003, user 8000, password 1002, remember box 1204,
// automatic-choice box 1248, status line 8024) over the server list of config_svr.ini, and
// handle the same commands and messages the same way:
//
//   107   network settings, then a proxy test (timer 100, 500 ms; it gives up after 60 ticks)
//   1248  automatic choice on: the fastest-server search starts 50 ms later (timer 105, once)
//   8001  close (IDCANCEL); Enter and the login buttons call DoLogin
//   1126  close the open web pop-up; 1129 fill in an account; 1147 remember an account
//   18165 connection failed: say so and give the inputs back
//   18172 a server was chosen (speed-test dialog or search): it becomes the saved server
//
// The server list has one writer at a time: the search and the speed-test dialog never run
// together (the dialogs stop the search or disable the speed-test link).

#include "src/datalink/LoginDlgProxy.h"
#include "src/datalink/LoginSearch.h"
#include "src/datalink/ProxySocket.h"
#include "src/datalink/ServerNode.h"
#include "src/datalink/TestServer.h"

#include "outside/deskcore/CheckBoxBase.h"
#include "outside/deskcore/XPCombox.h"
#include "outside/deskcore/XPEditBox.h"
#include "platform/afx/Static.h"
#include "platform/gdi/GdiClasses.h"

#include <functional>
#include <vector>

class CPopDlgForPaneView;

class CServerLoginDlg : public CLoginDlgBase {
    DECLARE_DYNAMIC(CServerLoginDlg)

public:
    static constexpr UINT_PTR kProxyTimer = 100;
    static constexpr UINT_PTR kSearchTimer = 105;
    static constexpr int kProxyTickLimit = 60;

    CServerLoginDlg(UINT nIDTemplate, CWnd* pParent);
    ~CServerLoginDlg() override;

    // CLoginDlgBase overrides
    void EnableInputs() override;
    void StartFastestSearch() override;
    void OnSpeedResult(int status, int delay, float load) override;

    // The login action of Enter and the login buttons; nothing here.
    virtual void DoLogin() {}
    void OnOK() override { DoLogin(); }

    // Tests the proxy of g_MyProxyAddr and g_MyProxyPort: connects and ticks timer 100.
    void StartProxyTest();

    CXPCombox m_cmbServer;
    CXPEditBox m_editUser;
    CXPEditBox m_editPassword;
    CXPCheckBox m_chkRemember;
    CXPCheckBox m_chkAutoSelect;
    CPopDlgForPaneView* m_pPopup = nullptr;  // the open web pop-up
    CProxySocket m_proxyTest;
    int m_bProxyTesting = 0;
    int m_nProxyTicks = 0;
    std::vector<ServerNode> m_servers;
    CTestServer m_tester;
    datalink::FastestSearch m_search;
    CFont m_font14;
    CStatic m_stcStatus;
    char m_szStatus[800] = {};

protected:
    // Whether the automatic-choice box shows the search that starts with the dialog. The
    // customised dialog ticks it (its login writes the box back as the search setting); the
    // standard dialog starts the search with the box left clear.
    enum class AutoChoiceAtStart { Ticked, LeftClear };
    // The steps of OnInitDialog both dialogs take: the tester's receiver, the server list, the
    // remembered account, the boxes' colours, the search or the saved server, the remember box.
    void PrepareInputs(AutoChoiceAtStart autoChoice);
    // Binds the shared controls.
    void DoDataExchange(CDataExchange* pDX) override;
    void SetInputsEnabled(BOOL enable);
    const platform::ui::MessageTable* GetMessageTable() const override;
    // 自动选择主站: the server box goes while the search runs.
    void OnAutoSelectClicked();
    void OnCloseButton();
    // The web pages' messages (1126 close the pop-up, 1129 fill in and 1147 remember an
    // account), the failed connection (18165) and the chosen server (18172).
    LRESULT OnWebClosePopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebFillAccount(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebSaveAccount(WPARAM wParam, LPARAM lParam);
    LRESULT OnConnectFailed(WPARAM wParam, LPARAM lParam);
    LRESULT OnServerChosenMessage(WPARAM wParam, LPARAM lParam);
    // The socket's notify messages, served before anything else.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override;

    // The server box with the names the list gained since it was filled.
    void UpdateServerBox(const std::function<void()>& change);
    void AppendNewServersToBox();
    void ApplyChosenServer();
    // Runs a web page of the given kind in a modal pop-up; the browser manager points at this
    // dialog meanwhile and at the main window afterwards.
    void OpenWebPopup(long kind, const char* caption, int width, int height);
    void CloseWebPopup();
    // After a page filled in an account (1129).
    virtual void AccountFilled() = 0;
    // The fastest-server search started or ended.
    virtual void SearchRunning(bool) {}
    // The search has ended and the box names the server it chose (or the saved one).
    virtual void SearchSettled() {}
    // Stops the search, runs the speed-test dialog over the server list and puts the servers it
    // added into the box.
    void RunSpeedTestDialog(bool networkChoice);

private:
    void LoadServerList();
    void ServerChosen(const ServerNode& node);
    void SearchDone(const std::vector<ServerNode>& ranked);
    void SelectSavedServer();
    void NetworkSettings();
    void ProxyTick();
    void FillAccount(WPARAM record, bool remember);
};

namespace datalink {
// Runs a web page of the given kind in a modal pop-up over owner, with `open` pointing at it
// meanwhile; the browser manager points at owner meanwhile and at the main window afterwards,
// also when the pop-up cannot open.
void RunWebPopup(CWnd* owner, CPopDlgForPaneView*& open, long kind, const char* caption, int width,
                 int height);
// The remembered user name (passport.dat) into g_MyUserCode, for the password-change page.
void TakeRememberedUserCode();
// Copies text into a fixed field of maxBytes + 1 bytes, cut on a character boundary.
void CopyFieldText(char* dst, size_t maxBytes, const CString& text);
}  // namespace datalink

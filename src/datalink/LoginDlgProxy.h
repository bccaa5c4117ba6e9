#pragma once
// CLoginDlgProxy: the login bridge. The child view owns one; the sessions report connection
// progress, failures and prompts through it, and the speed tester may report to it
// (CIServerObj). It passes every call on to the login dialog it holds.
//
// The login dialogs themselves come later; until then the bridge makes no dialog:
// m_pLoginDlg stays null and every forwarding call does nothing, as a bridge whose dialog could
// not be made behaves. A dialog given to the bridge is owned and deleted by it.

#include "src/datalink/TestServer.h"

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

class CChildView;
class CLoginDlgProxy;

// What the bridge calls on a login dialog; every login dialog derives from it.
class CLoginDlgBase : public CDialog {
public:
    using CDialog::CDialog;

    virtual void SetProgressText(CString text) = 0;
    virtual void EnableInputs() = 0;
    virtual void StartFastestSearch() = 0;
    virtual void OnSpeedResult(int status, int delay, float load) = 0;
    virtual void ShowPrompt(const char* text) = 0;

    CLoginDlgProxy* m_pProxy = nullptr;  // the bridge that owns the dialog
    CChildView* m_pChildView = nullptr;  // set by the bridge's set_child_view
};

class CLoginDlgProxy : public CIServerObj {
public:
    CLoginDlgProxy();
    // The bridge deletes its dialog, so it is never copied.
    CLoginDlgProxy(const CLoginDlgProxy&) = delete;
    CLoginDlgProxy& operator=(const CLoginDlgProxy&) = delete;
    ~CLoginDlgProxy();

    // Stores view in the dialog (when there is one) and in the bridge.
    void set_child_view(CChildView* view);
    CChildView* get_child_view() { return m_pChildView; }

    // Forwarded to the dialog; nothing without one.
    void setProgressState(CString text);
    void InitEnableState();
    void StartSelectHost();
    void OnTestResult(int status, int delay, float load) override;
    void set_promt_str(const char* text);

    CLoginDlgBase* m_pLoginDlg = nullptr;  // owned
    CChildView* m_pChildView = nullptr;
};

#pragma once
// CLoginDlgProxy: the login bridge. The child view owns one; at construction it creates the
// login dialog of the edition (g_MySysVerType) and owns it. The sessions report connection
// progress, failures and prompts through it, and the speed tester reports to it (CIServerObj);
// it passes every call on to its dialog, and does nothing when it has none.
//
//   90, 91                                     precious-metals dialog (CHbvltLogOnDlg)
//   15, 70-73, 100, 101, 105, 106, 301,
//   700-703, 801-805                           customised dialog (CCustomLoginDlg)
//   any other                                  default dialog (CLoginDlg)

#include "src/datalink/TestServer.h"

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

class CChildView;
class CLoginDlgProxy;

// What the bridge and the child view use of a login dialog: the five operations the bridge
// forwards, and the modal run (CDialog::DoModal). Every login dialog derives from it.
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

namespace datalink {

enum class LoginDialogKind { PreciousMetals, Custom, Default };
// The dialog an edition uses.
LoginDialogKind LoginDialogKindOf(int edition);

}  // namespace datalink

class CLoginDlgProxy : public CIServerObj {
public:
    // Creates the dialog of the edition (no window yet), with the login library as the
    // resource module meanwhile; the customised dialog also gets its skin images.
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

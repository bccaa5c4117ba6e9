/*
 * Chooses the login dialog that fits the edition and stands between it and the code that reports
 * to it. The constructor registers the login resources, creates one dialog and keeps it as a
 * CLoginDlgBase, so the forwarding methods need not know which kind they talk to. Each of them
 * checks m_pLoginDlg first, because the pointer is null when creation failed and again while the
 * dialog is being destroyed.
 */
#include "src/datalink/LoginDlgProxy.h"

#include "src/datalink/CustomLoginDlg.h"
#include "src/datalink/HbvltLogOnDlg.h"
#include "src/datalink/LoginDlg.h"
#include "src/datalink/LoginResources.h"

#include "src/appstate/GlobalState.h"

#include "platform/user/Resources.h"

#include <algorithm>
#include <new>

namespace datalink {

// Editions missing from both lists fall through to the default dialog: 90 gives PreciousMetals, 73
// gives Custom and 74 gives Default.
LoginDialogKind LoginDialogKindOf(int edition) {
    static constexpr int kCustom[] = {15,  70,  71,  72,  73,  100, 101, 105, 106, 301,
                                      700, 701, 702, 703, 801, 802, 803, 804, 805};
    if (edition == 90 || edition == 91) return LoginDialogKind::PreciousMetals;
    if (std::find(std::begin(kCustom), std::end(kCustom), edition) != std::end(kCustom))
        return LoginDialogKind::Custom;
    return LoginDialogKind::Default;
}

}  // namespace datalink

CLoginDlgProxy::CLoginDlgProxy() {
    // Called for its registration, not its handle: the templates must be in place before a dialog
    // is created from them.
    datalink::LoginResources();
    CLoginDlgBase* dialog = nullptr;
    CCustomLoginDlg* custom = nullptr;
    {
        // The inner block limits how long the library serves as the resource module; it ends
        // before the skin images are set.
        platform::ui::ScopedResourceLibrary resources(datalink::kResourceLibraryName);
        switch (datalink::LoginDialogKindOf(g_MySysVerType)) {
            case datalink::LoginDialogKind::PreciousMetals:
                dialog = new (std::nothrow) CHbvltLogOnDlg(nullptr);
                break;
            case datalink::LoginDialogKind::Custom:
                dialog = custom = new (std::nothrow) CCustomLoginDlg(nullptr);
                break;
            case datalink::LoginDialogKind::Default:
                dialog = new (std::nothrow) CLoginDlg(nullptr);
                break;
        }
    }
    // A failed nothrow allocation leaves m_pLoginDlg null, and the bridge stays usable but silent.
    if (!dialog) return;
    dialog->m_pProxy = this;
    m_pLoginDlg = dialog;
    if (custom) {
        const CString images = CString(g_MyExePath) + "definesys\\images\\";
        custom->SetBkImage(0, images + "custom2\\dlglogin_bk.png");
        custom->SetBtnImage(1, images + "custom2\\dlglogin_btn_login.bmp");
        custom->SetBtnImage(6, images + "custom2\\dlglogin_btn_login2.bmp");
        custom->SetBtnImage(4, images + "custom2\\dlglogin_btn_close.bmp");
        custom->SetBtnImage(3, images + "custom\\dlglogin_btn_net.bmp");
        custom->SetBtnImage(2, images + "custom\\dlglogin_btn_net.bmp");
        custom->SetBtnImage(5, images + "custom2\\dlglogin_btn_reg.bmp");
    }
    m_pChildView = nullptr;
}

CLoginDlgProxy::~CLoginDlgProxy() {
    // The window's last messages can bring the session's reports here while the dialog is being
    // destroyed: they find no dialog.
    CLoginDlgBase* dialog = m_pLoginDlg;
    m_pLoginDlg = nullptr;
    delete dialog;
}

void CLoginDlgProxy::set_child_view(CChildView* view) {
    // The dialog holds its own copy of the pointer, so writing the bridge's m_pChildView directly
    // would leave the dialog with the old view.
    if (m_pLoginDlg) m_pLoginDlg->m_pChildView = view;
    m_pChildView = view;
}

void CLoginDlgProxy::setProgressState(CString text) {
    if (m_pLoginDlg) m_pLoginDlg->SetProgressText(text);
}

void CLoginDlgProxy::InitEnableState() {
    if (m_pLoginDlg) m_pLoginDlg->EnableInputs();
}

void CLoginDlgProxy::StartSelectHost() {
    if (m_pLoginDlg) m_pLoginDlg->StartFastestSearch();
}

void CLoginDlgProxy::OnTestResult(int status, int delay, float load) {
    if (m_pLoginDlg) m_pLoginDlg->OnSpeedResult(status, delay, load);
}

void CLoginDlgProxy::set_promt_str(const char* text) {
    if (m_pLoginDlg) m_pLoginDlg->ShowPrompt(text);
}

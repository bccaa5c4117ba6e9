/*
 * Makes the two picture buttons and three links together with the dialog, takes the dialog
 * template from the login resources, and lets data exchange bind each control to its window.
 */
#include "src/datalink/PictureLoginDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/ButtonMyPicture.h"
#include "src/datalink/LoginResources.h"

#include "platform/afx/DataExchange.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CPictureLoginDlg, CServerLoginDlg)

CPictureLoginDlg::CPictureLoginDlg(UINT nIDTemplate, CWnd* pParent)
    : CServerLoginDlg(nIDTemplate, pParent),
      m_pBtnClose(new CButtonMyPicture),
      m_pBtnLogin(new CButtonMyPicture),
      m_pLinkSpeed(new CButtonHperlink),
      m_pLinkNetwork(new CButtonHperlink),
      m_pLinkPassword(new CButtonHperlink) {
    // Must be set before the window is made, because the dialog is built from this template.
    m_lpDialogTemplate =
        platform::ui::FindDialogTemplate(datalink::LoginResources(), MAKEINTRESOURCE(nIDTemplate));
}

CPictureLoginDlg::~CPictureLoginDlg() {
    // Data exchange binds these objects by reference and takes no ownership, so they are freed
    // here.
    delete m_pBtnClose;
    delete m_pBtnLogin;
    delete m_pLinkSpeed;
    delete m_pLinkNetwork;
    delete m_pLinkPassword;
}

void CPictureLoginDlg::DoDataExchange(CDataExchange* pDX) {
    CServerLoginDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 101, *m_pBtnLogin);
    DDX_Control(pDX, 8001, *m_pBtnClose);
    DDX_Control(pDX, 108, *m_pLinkSpeed);
    DDX_Control(pDX, 107, *m_pLinkNetwork);
    DDX_Control(pDX, 8005, *m_pLinkPassword);
}

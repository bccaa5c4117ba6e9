#pragma once
// CPictureLoginDlg: what the standard and the customised login dialogs share: their template,
// taken from the library's resources, and the controls both draw over their pictures: the
// picture login (101) and close (8001) buttons and the speed-test (108), network-settings (107)
// and change-password (8005) links. The controls are made with the dialog and subclassed by its
// data exchange; each dialog sets their looks.

#include "src/datalink/ServerLoginDlg.h"

class CButtonHperlink;
class CButtonMyPicture;

class CPictureLoginDlg : public CServerLoginDlg {
    DECLARE_DYNAMIC(CPictureLoginDlg)

public:
    CPictureLoginDlg(UINT nIDTemplate, CWnd* pParent);
    ~CPictureLoginDlg() override;

    CButtonMyPicture* m_pBtnClose = nullptr;     // 8001, owned
    CButtonMyPicture* m_pBtnLogin = nullptr;     // 101
    CButtonHperlink* m_pLinkSpeed = nullptr;     // 108
    CButtonHperlink* m_pLinkNetwork = nullptr;   // 107
    CButtonHperlink* m_pLinkPassword = nullptr;  // 8005

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

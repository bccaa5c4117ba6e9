#pragma once
// CDlgNewGroup: the small "新建板块" dialog (template 370) in which the user types a group name
// (edit 1290, at most kMaxNameChars characters, also while typing). The caller may set
// m_strTitle as the caption before DoModal and reads m_strName after IDOK.

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

class CDlgNewGroup : public CDialog {
    DECLARE_DYNAMIC(CDlgNewGroup)

public:
    static constexpr int kMaxNameChars = 32;

    explicit CDlgNewGroup(CWnd* pParent = nullptr);

    CString m_strName;
    CString m_strTitle;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // Takes the edit box into m_strName and ends with IDOK.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

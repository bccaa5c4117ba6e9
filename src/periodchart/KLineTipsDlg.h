#pragma once
// CKLineTipsDlg: the usage notes of one indicator in a read-only text box, captioned
// "<name>指数用法"; "关闭" ends it. A period-chart pane opens it from its title-line tips button
// (CHisChartModule::s_fnTipsDialog, ShowKLineTips below). User-interface thread only.

#include "src/periodchart/LibraryDialog.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/RichEdit.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

namespace periodchart {
constexpr UINT IDD_KLINE_TIPS = 6008;
constexpr UINT IDC_TIPS_TEXT = 5012;
}  // namespace periodchart

class CKLineTipsDlg : public periodchart::CLibraryDialog<CDialog> {
public:
    explicit CKLineTipsDlg(CWnd* pParent = nullptr);
    ~CKLineTipsDlg() override;

    void SetIndName(CString name);
    void SetIndTips(CString usage);

    CRichEditCtrl m_edit;
    CString m_strIndName;
    CString m_strIndTips;
    CFont m_font;

protected:
    BOOL OnInitDialog() override;
};

namespace periodchart {
// Shows the usage notes of an indicator modally, without a parent.
void ShowKLineTips(const CString& name, const CString& usage);
}  // namespace periodchart

// The usage-tips dialog: its template (6008) and its initialisation.
#include "src/periodchart/KLineTipsDlg.h"
#include "src/periodchart/PeriodchartModule.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/user/Resources.h"

namespace {

// 256 x 149 dialog units, "MS Shell Dlg" 8: the text box above the close button.
void RegisterTemplate() {
    // The static is initialised on the first call only, so later dialogs reuse the template
    // already registered for the module.
    static const bool done = [] {
        platform::ui::DialogTemplate dialog = platform::ui::DialogFrame(
            "指数用法", 256, 149, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
        dialog.items = {
            {"Button", IDCANCEL, "关闭", RECT{199, 133, 249, 147}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            {"RichEdit20A", periodchart::IDC_TIPS_TEXT, "", RECT{7, 2, 249, 132},
             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
        };
        platform::ui::SetDialogTemplate(periodchart::ModuleHandle(),
                                        MAKEINTRESOURCE(periodchart::IDD_KLINE_TIPS), dialog);
        return true;
    }();
    (void)done;
}

}  // namespace

CKLineTipsDlg::CKLineTipsDlg(CWnd* pParent) : CLibraryDialog(periodchart::IDD_KLINE_TIPS, pParent) {
    // The template is built in code, so it has to be registered before DoModal or Create looks it
    // up by its number.
    RegisterTemplate();
}

CKLineTipsDlg::~CKLineTipsDlg() = default;

void CKLineTipsDlg::SetIndName(CString name) {
    m_strIndName = name;
}

void CKLineTipsDlg::SetIndTips(CString usage) {
    m_strIndTips = usage;
}

BOOL CKLineTipsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The controls exist only once the base OnInitDialog has run, and m_edit must be attached
    // before the font and text below can reach the box.
    m_edit.SubclassDlgItem(periodchart::IDC_TIPS_TEXT, this);
    CString caption;
    caption.Format("%s指数用法", m_strIndName.GetString());
    SetWindowText(caption);
    // The size is in tenths of a point, so 100 gives 10 points. The font is a member because the
    // control does not own it and goes on drawing with it after this method returns.
    m_font.CreatePointFont(100, "宋体");
    m_edit.SetFont(&m_font, FALSE);
    m_edit.SetWindowText(m_strIndTips);
    return TRUE;
}

namespace periodchart {

// Name and text must be set before DoModal, since OnInitDialog reads them once while the window
// opens.
void ShowKLineTips(const CString& name, const CString& usage) {
    CKLineTipsDlg dialog;
    dialog.SetIndName(name);
    dialog.SetIndTips(usage);
    dialog.DoModal();
}

}  // namespace periodchart

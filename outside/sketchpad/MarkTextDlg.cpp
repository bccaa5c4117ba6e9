#include "outside/sketchpad/MarkTextDlg.h"

#include "outside/sketchpad/BoxTool.h"
#include "outside/sketchpad/ToolChart.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"

namespace {

platform::ui::DialogTemplate MarkTextTemplate() {
    using namespace platform::ui;
    DialogTemplate t = DialogFrame("文字标注", 186, 62);
    AddDialogItem(t, "Static", static_cast<UINT>(-1), "标注文字:", DlgRect(7, 9, 40, 10),
                  WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", CMarkTextDlg::kEditId, "", DlgRect(48, 7, 131, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(72, 38, 50, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(129, 38, 50, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

}  // namespace

CMarkTextDlg::CMarkTextDlg(CWnd* pParent) : m_pParent(pParent) {}

INT_PTR CMarkTextDlg::DoModal() {
    static const platform::ui::DialogTemplate kTemplate = MarkTextTemplate();
    InitModalIndirect(&kTemplate, m_pParent);
    return CDialog::DoModal();
}

BOOL CMarkTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The stored mark keeps at most kMaxMarkText bytes: the box takes no more.
    SendDlgItemMessage(kEditId, EM_LIMITTEXT, sketchpad::kMaxMarkText, 0);
    if (CWnd* edit = GetDlgItem(kEditId)) GotoDlgCtrl(edit);
    return FALSE;  // the focus is in the box
}

void CMarkTextDlg::OnOK() {
    GetDlgItemText(kEditId, m_strText);
    m_strText.Trim();
    EndDialog(IDOK);
}

namespace sketchpad {

bool AskMarkText(CToolChart* chart, CString& text) {
    CWnd* parent = chart && chart->m_pOwner && chart->m_pOwner->GetSafeHwnd() ? chart->m_pOwner : nullptr;
    CMarkTextDlg dlg(parent);
    if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty()) return false;
    text = dlg.m_strText;
    return true;
}

}  // namespace sketchpad

/*
 * Shows an indicator's parameters as rows of name, default and value in slot m_nPeriod, and lets
 * the user change that value. DoModal takes the indicator in, OnInitDialog builds the columns, and
 * FillParamList draws the rows from m_indicator. An edit writes to the CParam first and then
 * refills the list, so the list is only a view. The last function registers the dialog factories
 * with FormulaDialogs().
 */
#include "src/formulakit/SetParamDlg.h"

#include "src/formulakit/FormulaDialog.h"
#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaPropertyDlgs.h"
#include "src/formulakit/SmallFormulaDlgs.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"

IMPLEMENT_DYNAMIC(CSetParamDlg, CFormulaModalDlg)

CSetParamDlg::CSetParamDlg(CWnd* pParent) : CFormulaModalDlg(IDD, formulakit::SetParamTemplate(), pParent) {}

CSetParamDlg::~CSetParamDlg() = default;

INT_PTR CSetParamDlg::DoModal(CWnd* parent, CIndicator& indicator) {
    // The maker below constructs the dialog without a parent, so the owner window is supplied
    // here, before the run starts.
    m_pParentWnd = parent;
    m_indicator = indicator;
    const INT_PTR result = CMyDialog::DoModal();
    if (result == IDOK) indicator = m_indicator;
    return result;
}

const platform::ui::MessageTable* CSetParamDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSetParamDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CSetParamDlg::OnButtonEdit>(IDC_BUTTON_EDIT, BN_CLICKED),
        Map::Notify<&CSetParamDlg::OnDblclkListParam>(IDC_LIST_PARAM, NM_DBLCLK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CSetParamDlg::DoDataExchange(CDataExchange* pDX) {
    CFormulaModalDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_PARAM, m_listParam);
    DDX_Control(pDX, IDC_BUTTON_EDIT, m_btnEdit);
}

BOOL CSetParamDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CenterWindow();
    CRect rc;
    m_listParam.GetWindowRect(&rc);
    // The name takes two quarters and each value column one: a list 404 pixels wide gives columns
    // of 200, 100 and 100.
    const int quarter = (rc.Width() - 4) / 4;
    m_listParam.InsertColumn(0, "参数名称", LVCFMT_LEFT, 2 * quarter);
    m_listParam.InsertColumn(1, "缺省值", LVCFMT_LEFT, quarter);
    m_listParam.InsertColumn(2, "当前值", LVCFMT_LEFT, quarter);
    FillParamList();
    return TRUE;
}

// Pairs with OnButtonEdit, which turns 0 back into -1: a stored -1 shows as 0 and is stored as -1
// again on OK, while 12 passes through unchanged both ways.
short CSetParamDlg::ShownValue(const CParam& param, short slot) {
    const short value = param.GetParam(slot);
    return value < 0 ? 0 : value;
}

void CSetParamDlg::FillParamList() {
    m_listParam.DeleteAllItems();
    // Rows go in at the parameter's own array index; OnButtonEdit uses the row number as that
    // index, so sorting the list would make it edit the wrong parameter.
    for (INT_PTR i = 0; i < m_indicator.m_arParam.GetSize(); ++i) {
        const CParam* param = m_indicator.m_arParam[i];
        const int row = m_listParam.InsertItem(static_cast<int>(i), param->m_strName);
        CString text;
        text.Format("%d", param->m_nDefault);
        m_listParam.SetItemText(row, 1, text);
        text.Format("%d", ShownValue(*param, m_indicator.m_nPeriod));
        m_listParam.SetItemText(row, 2, text);
    }
}

void CSetParamDlg::OnButtonEdit() {
    const int row = formulakit::SelectedListRow(m_listParam, m_indicator.m_arParam.GetSize());
    // No selected row, as after a double click on empty space, ends the edit here.
    if (row < 0) return;
    CParam* param = m_indicator.m_arParam[row];
    CParamDlg dlg(this);
    dlg.m_strTitle = "修改参数";
    dlg.m_bValueOnly = 1;
    dlg.m_strName = param->m_strName;
    dlg.m_nDefault = param->m_nDefault;
    dlg.m_nValue = ShownValue(*param, m_indicator.m_nPeriod);
    if (dlg.DoModal() != IDOK) return;
    const short value = dlg.m_nValue == 0 ? static_cast<short>(-1) : dlg.m_nValue;
    // Only the slot of the current period is written. An unset slot, which starts from its
    // default, therefore gets that default as its own value when the user just confirms.
    param->SetParam(m_indicator.m_nPeriod, value);
    // The refill deletes every row and with it the selection, so a further edit needs a row
    // selected again.
    FillParamList();
}

void CSetParamDlg::OnDblclkListParam(NMHDR*, LRESULT* pResult) {
    OnButtonEdit();
    if (pResult) *pResult = 0;
}

namespace formulakit {

// Each maker builds a new dialog on every call and hands its ownership to the caller; running this
// again just sets the same makers.
void InstallFormulaDialogMakers() {
    FormulaDialogMakers& makers = FormulaDialogs();
    makers.selectIndicator = [] { return std::make_unique<CDlgSelectIndicator>(); };
    makers.setParam = [] { return std::make_unique<CSetParamDlg>(); };
    makers.password = [] { return std::make_unique<CDlgInputPassword>(); };
    makers.formula = [] { return std::make_unique<CFormulaDialog>(); };
}

}  // namespace formulakit

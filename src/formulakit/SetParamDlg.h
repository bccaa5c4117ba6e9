#pragma once
// CSetParamDlg: the current values of an indicator's parameters for one period slot. The
// dialog works on its own copy (m_indicator): the caller assigns its indicator before the run
// and takes the copy back after IDOK. "修改(E)" or a double click opens the parameter dialog
// for the selected row with only the current value editable; a 0 typed there is stored as -1,
// an explicit zero, so the default no longer applies to that slot.

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/SmallFormulaDlgs.h"

#include "outside/deskcore/BeautifulListCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"

class CSetParamDlg : public CFormulaModalDlg, public ISetParamDlg {
    DECLARE_DYNAMIC(CSetParamDlg)

public:
    static constexpr UINT IDD = 141;
    static constexpr UINT IDC_LIST_PARAM = 1011;
    static constexpr UINT IDC_BUTTON_EDIT = 1007;

    explicit CSetParamDlg(CWnd* pParent = nullptr);
    ~CSetParamDlg() override;

    using CMyDialog::DoModal;
    // The charts' entry: runs over a copy of indicator and hands the copy back on IDOK.
    INT_PTR DoModal(CWnd* parent, CIndicator& indicator) override;

    BOOL OnInitDialog() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    void FillParamList();
    void OnButtonEdit();
    // The current value a row shows and the parameter dialog starts from: the slot's value (the
    // default when unset), a negative one as 0.
    static short ShownValue(const CParam& param, short slot);

    CIndicator m_indicator;
    CBeautifulListCtrl m_listParam;
    CmyXPButton m_btnEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDblclkListParam(NMHDR* pNMHDR, LRESULT* pResult);
};

namespace formulakit {

// Installs the makers of the indicator choice, the parameter dialog, the password prompt and
// the formula editor.
void InstallFormulaDialogMakers();

}  // namespace formulakit

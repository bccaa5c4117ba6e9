#pragma once
// CSynthesisDialog: the modeless 综合选股 dialog (template 6005). The user picks any formula of
// the registry in a tree (four tabs: by group, all, system, user), builds conditions from its
// output lines (first line, comparison, second line or a number, a start date, the typed
// parameter values), ticks the scope and runs the engine in composite mode. A one-second poll
// follows the run; at its end the dialog shows the counts, stores the hits as 自定义\智能选股 and
// makes the quote table show it. Closing stops the engine and hides the window.
//
// A condition is an IndicatorCondInfo owned by the dialog: a copy of the formula with the
// typed parameter values and one appended output line comparing two of its lines. The engine
// copies the records when a run starts.

#include "src/condselect/ParamPanel.h"
#include "src/condselect/SelectionDialog.h"

#include "outside/deskcore/MyTreeCtrl.h"
#include "outside/deskcore/StaticBase.h"
#include "platform/afx/Button.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Edit.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/TabCtrl.h"

#include <memory>
#include <vector>

class CSynthesisDialog : public CSelectionDialog<CDialog> {
    DECLARE_DYNAMIC(CSynthesisDialog)

public:
    static constexpr UINT IDD = condselect::kCompositeTemplate;

    explicit CSynthesisDialog(CWnd* pParent = nullptr);
    ~CSynthesisDialog() override;

    // Trees and condition boxes.
    void FullFormulaGroupTree();
    void FullFormulaAllTree();
    void FullFormulaSystemTree();
    void FullFormulaUserTree();
    // Refills the tree of the current tab; the type and group codes are not used.
    void FullFormulaCurTab(short type, short group);
    void InitCond1();
    void InitCond2();
    void InitCond3();
    void CreateParamEdit();
    void HideAllControl();

    // Handlers (public so that tests drive them as the controls would).
    void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelchangedSelconditionTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBnClickedButtonUse();
    void OnBnClickedButtonFormula();
    void OnBnClickedAddcondition();
    void OnBnClickedDelcondition();
    void OnBnClickedExcuselstock();
    void OnBnClickedFuquan();
    void OnBnClickedCancel();
    void OnSelchangeComboVar1();
    LRESULT NotfifySelOver(WPARAM wParam, LPARAM lParam) override;

    // ---- members ----
    CTabCtrl m_tab;
    CMyTreeCtrl m_treeFormula;
    CIndicator* m_pSelIndicator = nullptr;  // the registry's formula, not owned
    condselect::ParamSlots m_slots{56};
    CComboBox m_cmbVar1;
    CComboBox m_cmbVar2;
    CComboBox m_cmbCompare;
    std::vector<std::unique_ptr<IndicatorCondInfo>> m_vConditions;
    CDateTimeCtrl m_date;
    CListCtrl m_lstConditions;
    CButton m_btnRun;
    CComboBox m_cmbPeriod;
    CEdit m_editResult;
    int m_nCombination = 0;  // 0 every condition (相与), 1 any (相或)
    int m_bFuquan = 0;
    CStaticBase m_stNote;

protected:
    const platform::ui::MessageTable* GetMessageTable() const override;
    // CDialog overrides
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // CWnd overrides
    void OnPaint() override;
    // CSelectionDialog overrides: the stopped run's poll ends and the run button is free again.
    void StopForClosing() override;

private:
    void DrawParam(CDC* dc);
};

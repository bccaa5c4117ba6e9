#pragma once
// CAutoSelectDialog: the modeless 智能选股 dialog (template 403). The user picks condition
// formulas in the condition tree, sets their parameters in the panel, lists them as numbered
// conditions joined by AND or OR, ticks the scope, chooses a period and options and runs the
// engine. A one-second poll follows the run; at its end the dialog shows the counts, stores
// the hits as the group 自定义\<target> (智能选股, or the group chosen for 选股入板块) and makes
// the quote table show it. The condition list can be saved to and loaded from rule files.
//
// The condition list holds the registry's own indicators; a run judges copies of them (the
// engine copies them when it starts), so adding conditions during a run changes nothing in it.

#include "src/condselect/ParamPanel.h"
#include "src/condselect/SelRules.h"
#include "src/condselect/SelectionDialog.h"

#include "outside/deskcore/BeautifulListCtrl.h"
#include "outside/deskcore/CheckBoxBase.h"
#include "outside/deskcore/MyTreeCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPCombox.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/DateTime.h"
#include "platform/core/Collections.h"

class CAutoSelectDialog : public CSelectionDialog<CMyDialog> {
    DECLARE_DYNAMIC(CAutoSelectDialog)

public:
    static constexpr UINT IDD = condselect::kSmartTemplate;

    explicit CAutoSelectDialog(CWnd* pParent = nullptr);
    ~CAutoSelectDialog() override;

    // Handlers (public so that tests drive them as the controls would).
    void OnAddcondition();
    void OnDelcondition();
    void OnAndButton();
    void OnOrButton();
    void OnExcuselStock();
    void OnAddModule();
    void OnSaverule();
    void OnLoadrule();
    void OnVarperio();
    void OnFuquan();
    void OnHisdate();
    void OnSelchangedSelconditionTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClickSelscopeTree(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT NotfifySelOver(WPARAM wParam, LPARAM lParam) override;

    // ---- members ----
    int m_bFuquan = 1;     // 精确复权
    int m_bVarPeriod = 0;  // 使用涨跌不定周期
    int m_bHisDate = 0;    // 历史阶段选股
    CIndicator* m_pCurIndicator = nullptr;
    char m_cJoin = 1;           // 1 AND, 2 OR
    CPtrArray m_arrConditions;  // the registry's indicators, one per row (not owned)
    LONG m_lStartDate = 0;
    LONG m_lEndDate = 0;
    condselect::ParamSlots m_slots{50};

    CMyTreeCtrl m_treeCondition;
    CBeautifulListCtrl m_lstConditions;
    CXPEditBox m_editJoin;
    CXPEditBox m_editResult;
    CXPCombox m_cmbPeriod;
    CDateTimeCtrl m_dateBegin;
    CDateTimeCtrl m_dateEnd;
    CCheckBoxBase m_chkVarPeriod;
    CCheckBoxBase m_chkFuquan;
    CCheckBoxBase m_chkHisDate;
    CmyXPButton m_buttons[8];

protected:
    const platform::ui::MessageTable* GetMessageTable() const override;
    // CDialog overrides
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // CWnd overrides
    void OnPaint() override;

private:
    // Steps 2 to 11 of a run; intoGroup keeps the target name and asks by its own rows.
    void StartRun(bool intoGroup);
    void DrawParam(CDC* dc);
    void AppendRow(CIndicator* indicator);
    void RefreshJoin();
};

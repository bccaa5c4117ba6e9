#pragma once
// The indicator template dialogs of the K-line panel view.
// CIndModelMangeDlg (template 5006, "指标模板管理"): lists the templates and renames, deletes
// and reorders them in the list; "确定" writes the list back in its order when anything changed.
// CIndModelSaveDlg (template 5007, "另存为指标模板"): stores the chart's current panes as a new
// template ("保存") or over the selected one ("替换"), at once.
// Both run modally on the user-interface thread with the period chart library as the resource
// module; the caller sets the target view first.

#include "src/periodchart/IndModel.h"

#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"

#include "platform/afx/ListCtrl.h"

#include <vector>

class CHisQuotesView;

namespace periodchart {
constexpr UINT IDD_IND_MODEL_MANAGE = 5006;
constexpr UINT IDD_IND_MODEL_SAVE = 5007;
constexpr UINT IDC_MODEL_SAVE_LIST = 5001;
constexpr UINT IDC_MODEL_MANAGE_LIST = 5002;
constexpr UINT IDC_MODEL_SAVE = 5004;
constexpr UINT IDC_MODEL_BIND_PERIOD = 5005;
constexpr UINT IDC_MODEL_UP = 5006;
constexpr UINT IDC_MODEL_DOWN = 5007;
constexpr UINT IDC_MODEL_RENAME = 5008;
constexpr UINT IDC_MODEL_DELETE = 5009;
constexpr UINT IDC_MODEL_NAME = 4286;
}  // namespace periodchart

// What both template dialogs hold: the target view, the template list, the name box and the
// OK and Cancel buttons, bound in that order.
class CIndModelDlgBase : public CMyDialog {
public:
    CHisQuotesView* m_pView = nullptr;  // the target view, not owned
    CListCtrl m_List;

protected:
    CIndModelDlgBase(UINT idd, UINT listId, CWnd* pParent);
    ~CIndModelDlgBase() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CmyXPButton m_btnOK, m_btnCancel;
    CXPEditBox m_edName;

private:
    UINT m_nListId;
};

class CIndModelMangeDlg : public CIndModelDlgBase {
public:
    explicit CIndModelMangeDlg(CWnd* pParent = nullptr);
    ~CIndModelMangeDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRename();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();

    int m_bChanged = 0;
    std::vector<tagTechModeMng> m_arrModel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // LVN_ITEMCHANGED of the list: a selected row's name goes to the name box.
    void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    int SelectedRow() const;
    void MoveRow(int from, int to);
    CmyXPButton m_btnUp, m_btnDown, m_btnRename, m_btnDelete;
};

class CIndModelSaveDlg : public CIndModelDlgBase {
public:
    explicit CIndModelSaveDlg(CWnd* pParent = nullptr);
    ~CIndModelSaveDlg() override;

    BOOL OnInitDialog() override;
    // "替换": the selected row's template from the chart.
    void OnOK() override;
    // "保存": a new template, or the one of the same name after a question.
    void OnSave();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // A double click on the list's header with a row selected asks whether to replace it.
    BOOL OnHeaderDblClk(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    CString EnteredName() const;
    int BoundPeriod() const;
    CmyXPButton m_btnSave;
};

namespace periodchart {
// Fills a template list: the two columns and one row per template of the file (item data = its
// number); the manager also gets the records.
void FillTemplateList(CListCtrl& list, std::vector<tagTechModeMng>* records);
}  // namespace periodchart

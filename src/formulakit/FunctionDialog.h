#pragma once
// CFunctionDialog: the function picker "插入函数" (template 386). Categories of the built-in
// function catalogue on the left (row 0 all of them), the functions of the chosen category on
// the right, sortable by a click on a column header, and the explanation of the function whose
// row changed last below them. After IDOK m_pResult names the picked catalogue entry; the
// dialog never owns or changes catalogue entries.
//
// The sort state lives in two window properties of the function list, "SORT_COLUMN" (0 or 1)
// and "SORT_DIRECTION" (0 ascending, 1 descending), set to column 0 and direction 1 at start:
// a click on the column sorted last flips the direction, a click on the other column sorts it
// with the stored direction.
//
// User-interface thread only.

#include "src/formulakit/SmallFormulaDlgs.h"

#include "outside/deskcore/XPEditBox.h"
#include "platform/afx/ListCtrl.h"
#include "platform/core/CString.h"

struct FUN_ITEM;

namespace formulakit {
// The explanation of a catalogue entry: the brief, then "\r\n用法\r\n" and the usage when there is
// one, then "\r\n  例如:" and the example when there is one.
CString FunctionExplanation(const FUN_ITEM& item);
}  // namespace formulakit

class CFunctionDialog : public CFormulaModalDlg {
    DECLARE_DYNAMIC(CFunctionDialog)

public:
    static constexpr UINT IDD = 386;
    static constexpr UINT IDC_FUNCTION_NAME = 1318;
    static constexpr UINT IDC_FUNCTION_TYPE = 1241;
    static constexpr UINT IDC_EXPLANATION = 1325;
    static constexpr const char* kSortColumn = "SORT_COLUMN";
    static constexpr const char* kSortDirection = "SORT_DIRECTION";

    explicit CFunctionDialog(CWnd* pParent = nullptr);
    ~CFunctionDialog() override;

    BOOL OnInitDialog() override;
    // Takes the first selected function; without one the dialog stays open.
    void OnOK() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // Refills the function list with the entries of a category (0: all), in catalogue order,
    // and clears the explanation.
    void FillFunc(int category);
    // Shows the explanation of a row of the function list; other rows do nothing.
    void FillFuncTipe(int row);
    // Sorts the function list as a click on the header of column c does.
    void SortByColumn(int column);

    FUN_ITEM* m_pResult = nullptr;  // out: the picked entry
    CListCtrl m_listFunction;
    CListCtrl m_listType;
    CXPEditBox m_editExplanation;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnItemchangedFunctionType(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemchangedFunctionName(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNMDblclkFunctionName(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLvnColumnclickFunctionName(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBnClickedOk();

private:
    static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM sortParams);
};

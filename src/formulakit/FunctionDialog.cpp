/*
 * Lets the user pick an entry of g_MyFunsMng and hands it back as a pointer. Function rows carry
 * that pointer as item data, so the explanation and the result come from a row without a lookup by
 * name. A change in the category list leads to FillFunc, a change in the function list to
 * FillFuncTipe, and a header click to SortByColumn. The OK button and a double click both end in
 * OnOK, which stores the result before it closes the dialog. The catalogue has to be loaded before
 * the dialog opens.
 */
#include "src/formulakit/FunctionDialog.h"

#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/FunctionCatalogue.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/user/Window.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFunctionDialog, CFormulaModalDlg)

namespace formulakit {

// An empty usage or example drops its heading too: brief "B", no usage and example "E" give "B\r\n
// 例如:E".
CString FunctionExplanation(const FUN_ITEM& item) {
    CString text = item.brief;
    if (!item.usage.IsEmpty()) text += "\r\n用法\r\n" + item.usage;
    if (!item.example.IsEmpty()) text += "\r\n  例如:" + item.example;
    return text;
}

}  // namespace formulakit

namespace {

// What the comparison of two rows needs: the list, the column and the direction.
struct SortParams {
    CListCtrl* list;
    int column;
    int direction;
};

// The integer is the handle value itself, not something it points to. GetProp returns null for a
// property that was never set, which reads as 0.
int PropertyValue(HWND wnd, const char* name) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(::GetProp(wnd, name)));
}

void SetPropertyValue(HWND wnd, const char* name, int value) {
    ::SetProp(wnd, name, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)));
}

}  // namespace

CFunctionDialog::CFunctionDialog(CWnd* pParent)
    : CFormulaModalDlg(IDD, formulakit::FunctionPickerTemplate(), pParent) {}

CFunctionDialog::~CFunctionDialog() = default;

const platform::ui::MessageTable* CFunctionDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CFunctionDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CFunctionDialog::OnItemchangedFunctionType>(IDC_FUNCTION_TYPE, LVN_ITEMCHANGED),
        Map::Notify<&CFunctionDialog::OnItemchangedFunctionName>(IDC_FUNCTION_NAME, LVN_ITEMCHANGED),
        Map::Notify<&CFunctionDialog::OnNMDblclkFunctionName>(IDC_FUNCTION_NAME, NM_DBLCLK),
        Map::Notify<&CFunctionDialog::OnLvnColumnclickFunctionName>(IDC_FUNCTION_NAME, LVN_COLUMNCLICK),
        Map::Control<&CFunctionDialog::OnBnClickedOk>(IDOK, BN_CLICKED),
    };
    // Built on the first call and shared by all instances. Messages without an entry above go on
    // to the table of CMyDialog.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CFunctionDialog::DoDataExchange(CDataExchange* pDX) {
    CFormulaModalDlg::DoDataExchange(pDX);
    // The list and edit members have no window until these calls attach them to the template's
    // controls.
    DDX_Control(pDX, IDC_FUNCTION_NAME, m_listFunction);
    DDX_Control(pDX, IDC_FUNCTION_TYPE, m_listType);
    DDX_Control(pDX, IDC_EXPLANATION, m_editExplanation);
}

BOOL CFunctionDialog::OnInitDialog() {
    // Has to come first: the base call creates the control bindings that the lines below use.
    CMyDialog::OnInitDialog();
    // Categories are inserted in number order, so a row index in this list is the category number.
    // OnItemchangedFunctionType relies on that.
    for (int c = 0; c < CFunctionManager::kCategoryCount; ++c)
        m_listType.InsertItem(c, CFunctionManager::CategoryTitle(c));
    SetPropertyValue(m_listFunction.m_hWnd, kSortColumn, 0);
    SetPropertyValue(m_listFunction.m_hWnd, kSortDirection, 1);
    m_listFunction.InsertColumn(0, "函数名", LVCFMT_LEFT, 110);
    m_listFunction.InsertColumn(1, "函数说明", LVCFMT_LEFT, 130);
    m_listFunction.SetExtendedStyle(m_listFunction.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    FillFunc(0);
    return TRUE;
}

void CFunctionDialog::FillFunc(int category) {
    m_listFunction.DeleteAllItems();
    // Counts accepted entries only, so the first match of a category lands in row 0 whatever its
    // catalogue index is.
    int row = 0;
    for (int i = 0; i < g_MyFunsMng.GetCount(); ++i) {
        FUN_ITEM* item = g_MyFunsMng.GetFun(i);
        if (!item || (category != 0 && item->category != category)) continue;
        m_listFunction.InsertItem(row, item->name);
        m_listFunction.SetItemText(row, 1, item->title);
        // The list borrows the pointer; the catalogue keeps ownership.
        m_listFunction.SetItemData(row, reinterpret_cast<DWORD_PTR>(item));
        ++row;
    }
    // Cleared after the fill, so no explanation of a row from the previous category stays behind.
    m_editExplanation.SetWindowText("");
}

void CFunctionDialog::FillFuncTipe(int row) {
    // Also turns away the index -1 that list notifications use when no single row is meant.
    if (row < 0 || row >= m_listFunction.GetItemCount()) return;
    const FUN_ITEM* item = reinterpret_cast<const FUN_ITEM*>(m_listFunction.GetItemData(row));
    if (!item) return;
    m_editExplanation.SetWindowText(formulakit::FunctionExplanation(*item));
}

void CFunctionDialog::OnOK() {
    // The choice is read from the list's selection, not from the explanation shown, which may
    // belong to another row.
    const int row = formulakit::SelectedListRow(m_listFunction, m_listFunction.GetItemCount());
    if (row < 0) return;
    FUN_ITEM* item = reinterpret_cast<FUN_ITEM*>(m_listFunction.GetItemData(row));
    if (!item) return;
    // Set only on this path, so after a cancel m_pResult still has the value it had before.
    m_pResult = item;
    EndDialog(IDOK);
}

void CFunctionDialog::OnBnClickedOk() {
    OnOK();
}

void CFunctionDialog::OnItemchangedFunctionType(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (change && change->iItem >= 0) FillFunc(change->iItem);
    if (pResult) *pResult = 0;
}

void CFunctionDialog::OnItemchangedFunctionName(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (change) FillFuncTipe(change->iItem);
    if (pResult) *pResult = 0;
}

void CFunctionDialog::OnNMDblclkFunctionName(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // A double click outside the rows gives iItem -1 and leaves the explanation alone. OnOK then
    // decides by the selection, not by the clicked index.
    if (click) FillFuncTipe(click->iItem);
    OnOK();
    if (pResult) *pResult = 0;
}

void CFunctionDialog::OnLvnColumnclickFunctionName(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (click) SortByColumn(click->iSubItem);
    if (pResult) *pResult = 0;
}

void CFunctionDialog::SortByColumn(int column) {
    HWND list = m_listFunction.m_hWnd;
    const int stored = PropertyValue(list, kSortColumn);
    int direction = PropertyValue(list, kSortDirection);
    // From the initial state (column 0, direction 1), a click on column 0 flips the direction to 0
    // and sorts ascending. A click on column 1 instead keeps 1 and sorts descending; a second
    // click there sorts ascending.
    if (column == stored) {
        direction = direction == 0 ? 1 : 0;
        SetPropertyValue(list, kSortDirection, direction);
    }
    SetPropertyValue(list, kSortColumn, column);
    // A local is enough, because SortItems returns only when the sorting is done.
    SortParams params{&m_listFunction, column, direction};
    m_listFunction.SortItems(&CFunctionDialog::CompareRows, reinterpret_cast<DWORD_PTR>(&params));
}

int CALLBACK CFunctionDialog::CompareRows(LPARAM first, LPARAM second, LPARAM sortParams) {
    const auto* params = reinterpret_cast<const SortParams*>(sortParams);
    auto textOf = [params](LPARAM data) {
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = data;
        const int row = params->list->FindItem(&find);
        return row < 0 ? CString() : params->list->GetItemText(row, params->column);
    };
    const CString a = textOf(first);
    const CString b = textOf(second);
    // Compares bytes, not dictionary order, so upper-case letters come before lower-case ones.
    const int order = std::strcmp(a.GetString(), b.GetString());
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    // For "ABS" against "MA" sign is -1: direction 0 returns -1 and puts "ABS" first, direction 1
    // returns 1 and puts it after "MA".
    return params->direction == 0 ? sign : -sign;
}

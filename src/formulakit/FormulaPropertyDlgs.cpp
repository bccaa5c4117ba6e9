/*
 * Runs the property dialog of a formula, the small dialog for one parameter, and the pages on
 * which parameter numbers are typed. CFormulaDlg shows the parameters, axis positions and
 * expressions of m_indicator in three lists. Its buttons pass through shared templates that open
 * an item dialog, change the array behind the list and report success, after which the handler
 * refills that list. Row numbers and array indexes are the same thing throughout, so each change
 * to an array has to be followed by its refill. Confirmed item changes reach m_indicator at once,
 * not when the property dialog itself is closed.
 */
#include "src/formulakit/FormulaPropertyDlgs.h"

#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaResources.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

// The second argument must name the direct base class, because runtime type checks such as
// IsKindOf climb this chain.
IMPLEMENT_DYNAMIC(CFormulaDlg, CMyDialog)
IMPLEMENT_DYNAMIC(CParamDlg, CFormulaItemDlg)
IMPLEMENT_DYNAMIC(CParamPageBase, CDialog)
IMPLEMENT_DYNAMIC(CParamPage1, CParamPageBase)
IMPLEMENT_DYNAMIC(CParamPage2, CParamPageBase)
IMPLEMENT_DYNAMIC(CParamPage3, CMyDialog)

namespace {

// Measures the outer window rectangle, borders included, not the client area.
int WindowWidth(const CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc.Width();
}

// The format must consume exactly one int: Number(80, "_%d") gives "_80".
CString Number(int value, const char* format = "%d") {
    CString text;
    text.Format(format, value);
    return text;
}

// What the three lists' dialogs show of an item, and what they give back.
void ToDialog(const CParam& param, CParamDlg& dlg) {
    // The overloads of ToDialog and FromDialog are picked by the item and dialog types, which is
    // how the templates below serve all three lists. A new item type needs its own pair.
    dlg.m_strName = param.m_strName;
    dlg.m_nDefault = param.m_nDefault;
}
void FromDialog(const CParamDlg& dlg, CParam& param) {
    // The dialog's m_nValue is not carried over; only the name and the default belong to the
    // definition edited here.
    param.m_strName = dlg.m_strName;
    param.m_nDefault = dlg.m_nDefault;
}
void ToDialog(const CAxeValue& axe, CAxeValueDlg& dlg) {
    dlg.m_nValue = axe.m_nValue;
    dlg.m_bCritical = axe.m_bCritical;
}
void FromDialog(const CAxeValueDlg& dlg, CAxeValue& axe) {
    // The position is stored as a short, so only -32768 to 32767 comes back unchanged.
    axe.m_nValue = static_cast<short>(dlg.m_nValue);
    axe.m_bCritical = dlg.m_bCritical ? 1 : 0;
}
void ToDialog(const CExpression& exp, CExpressionDlg& dlg) {
    dlg.m_strName = exp.m_strName;
    dlg.m_strExpression = exp.m_strExp;
    dlg.m_nStyle = exp.m_nStyle;
}
void FromDialog(const CExpressionDlg& dlg, CExpression& exp) {
    exp.m_strName = dlg.m_strName;
    exp.m_strExp = dlg.m_strExpression;
    exp.m_nStyle = static_cast<short>(dlg.m_nStyle);
}

// Appends the item the dialog describes; false when it was cancelled.
template <class Dialog, class Item>
bool AddItem(CWnd* parent, const char* title, CTypedPtrArray<CPtrArray, Item*>& items) {
    Dialog dlg(parent);
    dlg.m_strTitle = title;
    if (dlg.DoModal() != IDOK) return false;
    // The item is allocated only after OK, so a cancelled dialog leaves nothing to free. The array
    // takes the raw pointer, and DeleteItem later frees it.
    auto* item = new Item;
    FromDialog(dlg, *item);
    items.Add(item);
    return true;
}

// Lets the dialog change the item; false when it was cancelled.
template <class Dialog, class Item>
bool EditItem(CWnd* parent, const char* title, Item& item) {
    Dialog dlg(parent);
    dlg.m_strTitle = title;
    // Has to precede DoModal, because the dialog fills its controls from these members while it
    // opens. The item itself stays untouched until OK.
    ToDialog(item, dlg);
    if (dlg.DoModal() != IDOK) return false;
    FromDialog(dlg, item);
    return true;
}

// Removes and frees the item of a row (-1: none selected, nothing happens).
template <class Item>
bool DeleteItem(CTypedPtrArray<CPtrArray, Item*>& items, int row) {
    if (row < 0) return false;
    Item* item = items[row];
    // The pointer is fetched before the removal because later items move down: with three items,
    // removing row 1 puts the former item 2 there. Freeing comes last, so the array never holds a
    // dead pointer.
    items.RemoveAt(row);
    delete item;
    return true;
}

}  // namespace

using formulakit::SelectedListRow;

// ---- CFormulaDlg ----------------------------------------------------------------------------

CFormulaDlg::CFormulaDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    // Only the address is stored, so the template object must outlive the dialog.
    m_lpDialogTemplate = &formulakit::FormulaPropertyTemplate();
}

CFormulaDlg::~CFormulaDlg() = default;

const platform::ui::MessageTable* CFormulaDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CFormulaDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CFormulaDlg::OnDblclkListParam>(IDC_LIST_PARAM, NM_DBLCLK),
        Map::Notify<&CFormulaDlg::OnDblclkListAxe>(IDC_LIST_AXE, NM_DBLCLK),
        Map::Notify<&CFormulaDlg::OnDblclkListExp>(IDC_LIST_EXP, NM_DBLCLK),
        Map::Control<&CFormulaDlg::OnButtonParamAdd>(IDC_PARAM_ADD, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonParamDel>(IDC_PARAM_DEL, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonParamEdit>(IDC_PARAM_EDIT, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonAxeAdd>(IDC_AXE_ADD, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonAxeDel>(IDC_AXE_DEL, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonAxeEdit>(IDC_AXE_EDIT, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonExpAdd>(IDC_EXP_ADD, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonExpDel>(IDC_EXP_DEL, BN_CLICKED),
        Map::Control<&CFormulaDlg::OnButtonExpEdit>(IDC_EXP_EDIT, BN_CLICKED),
    };
    // Chained to the table of CMyDialog, so messages without an entry here still reach the base
    // handlers. The table is built once and shared by all instances.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CFormulaDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_PARAM, m_listParam);
    DDX_Control(pDX, IDC_LIST_AXE, m_listAxe);
    DDX_Control(pDX, IDC_LIST_EXP, m_listExp);
    // The position in this array decides which member wraps which button: index 5 is IDC_AXE_EDIT,
    // 9 is IDOK and 10 is IDCANCEL. The array size, the loop bound and m_buttons must agree when a
    // button is added.
    const UINT buttons[11] = {IDC_PARAM_ADD, IDC_PARAM_DEL, IDC_PARAM_EDIT, IDC_AXE_ADD,
                              IDC_AXE_DEL,   IDC_AXE_EDIT,  IDC_EXP_ADD,    IDC_EXP_DEL,
                              IDC_EXP_EDIT,  IDOK,          IDCANCEL};
    for (int i = 0; i < 11; ++i) DDX_Control(pDX, static_cast<int>(buttons[i]), m_buttons[i]);
    // The two texts and two checks travel between controls and dialog members; none of the
    // handlers here copies them to m_indicator.
    DDX_Text(pDX, IDC_EDIT_NAME, m_strText1);
    DDX_Text(pDX, IDC_EDIT_DESC, m_strText2);
    DDX_Check(pDX, IDC_CHECK_1, m_bCheck1);
    DDX_Check(pDX, IDC_CHECK_2, m_bCheck2);
}

// Holds nothing back, so Enter and Escape keep their usual dialog meaning, unlike in
// CParamPageBase.
BOOL CFormulaDlg::PreTranslateMessage(MSG* pMsg) {
    return CMyDialog::PreTranslateMessage(pMsg);
}

BOOL CFormulaDlg::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which attaches the list members to
    // their windows; the calls below need those windows.
    CMyDialog::OnInitDialog();
    CenterWindow();
    // A list 304 wide gives (304 - 4) / 3 = 100, hence columns of 200 and 100. The columns must
    // exist before the fills write text into column 1.
    const int third = (WindowWidth(m_listParam) - 4) / 3;
    m_listParam.InsertColumn(0, "参数名称", LVCFMT_LEFT, 2 * third);
    m_listParam.InsertColumn(1, "缺省值", LVCFMT_LEFT, third);
    m_listAxe.InsertColumn(0, "坐标位置", LVCFMT_LEFT, WindowWidth(m_listAxe) - 4);
    m_listExp.InsertColumn(0, "公式名称", LVCFMT_LEFT, 60);
    m_listExp.InsertColumn(1, "表达式", LVCFMT_LEFT, 340);
    FillParamList();
    FillAxeList();
    FillExpList();
    return TRUE;
}

// Rebuilds the list so that row i shows array element i. The delete and edit handlers use the
// selected row directly as an index, so the list must not be sorted on its own.
void CFormulaDlg::FillParamList() {
    m_listParam.DeleteAllItems();
    for (INT_PTR i = 0; i < m_indicator.m_arParam.GetSize(); ++i) {
        const CParam* param = m_indicator.m_arParam[i];
        const int row = m_listParam.InsertItem(static_cast<int>(i), param->m_strName);
        m_listParam.SetItemText(row, 1, Number(param->m_nDefault));
    }
}

void CFormulaDlg::FillAxeList() {
    m_listAxe.DeleteAllItems();
    for (INT_PTR i = 0; i < m_indicator.m_arAxe.GetSize(); ++i) {
        const CAxeValue* axe = m_indicator.m_arAxe[i];
        // A critical position is marked by an underscore: 80 shows as "_80", otherwise as "80".
        m_listAxe.InsertItem(static_cast<int>(i), Number(axe->m_nValue, axe->m_bCritical ? "_%d" : "%d"));
    }
}

void CFormulaDlg::FillExpList() {
    m_listExp.DeleteAllItems();
    for (INT_PTR i = 0; i < m_indicator.m_arExp.GetSize(); ++i) {
        const CExpression* exp = m_indicator.m_arExp[i];
        const int row = m_listExp.InsertItem(static_cast<int>(i), exp->m_strName);
        // Style 0 is shown with a colon, any other style with an equals sign: "MA(C,5)" becomes ":
        // MA(C,5)" or "= MA(C,5)". The prefix exists in the list only, not in m_strExp.
        const CString text = CString(exp->m_nStyle == 0 ? ": " : "= ") + exp->m_strExp;
        m_listExp.SetItemText(row, 1, text);
    }
}

void CFormulaDlg::OnButtonParamAdd() {
    if (AddItem<CParamDlg>(this, "增加参数", m_indicator.m_arParam)) FillParamList();
}

void CFormulaDlg::OnButtonParamDel() {
    // A negative row needs no test here, since DeleteItem returns false for it and the refill is
    // skipped.
    if (DeleteItem(m_indicator.m_arParam, SelectedListRow(m_listParam, m_indicator.m_arParam.GetSize())))
        FillParamList();
}

void CFormulaDlg::OnButtonParamEdit() {
    const int row = SelectedListRow(m_listParam, m_indicator.m_arParam.GetSize());
    // The row is tested first because the array is indexed and dereferenced in the same condition;
    // EditItem has no check of its own.
    if (row >= 0 && EditItem<CParamDlg>(this, "修改参数", *m_indicator.m_arParam[row])) FillParamList();
}

void CFormulaDlg::OnButtonAxeAdd() {
    if (AddItem<CAxeValueDlg>(this, "增加坐标线位置", m_indicator.m_arAxe)) FillAxeList();
}

void CFormulaDlg::OnButtonAxeDel() {
    if (DeleteItem(m_indicator.m_arAxe, SelectedListRow(m_listAxe, m_indicator.m_arAxe.GetSize())))
        FillAxeList();
}

void CFormulaDlg::OnButtonAxeEdit() {
    const int row = SelectedListRow(m_listAxe, m_indicator.m_arAxe.GetSize());
    if (row >= 0 && EditItem<CAxeValueDlg>(this, "修改坐标线位置", *m_indicator.m_arAxe[row])) FillAxeList();
}

void CFormulaDlg::OnButtonExpAdd() {
    if (AddItem<CExpressionDlg>(this, "增加表达式", m_indicator.m_arExp)) FillExpList();
}

void CFormulaDlg::OnButtonExpDel() {
    if (DeleteItem(m_indicator.m_arExp, SelectedListRow(m_listExp, m_indicator.m_arExp.GetSize())))
        FillExpList();
}

void CFormulaDlg::OnButtonExpEdit() {
    const int row = SelectedListRow(m_listExp, m_indicator.m_arExp.GetSize());
    if (row >= 0 && EditItem<CExpressionDlg>(this, "修改表达式", *m_indicator.m_arExp[row])) FillExpList();
}

// Acts on the list's selection, as the edit button does, and does not read the row from the
// notification.
void CFormulaDlg::OnDblclkListParam(NMHDR*, LRESULT* pResult) {
    OnButtonParamEdit();
    if (pResult) *pResult = 0;
}

void CFormulaDlg::OnDblclkListAxe(NMHDR*, LRESULT* pResult) {
    OnButtonAxeEdit();
    if (pResult) *pResult = 0;
}

void CFormulaDlg::OnDblclkListExp(NMHDR*, LRESULT* pResult) {
    OnButtonExpEdit();
    if (pResult) *pResult = 0;
}

// ---- CParamDlg ------------------------------------------------------------------------------

CParamDlg::CParamDlg(CWnd* pParent) : CFormulaItemDlg(IDD, formulakit::ParamTemplate(), pParent) {}

CParamDlg::~CParamDlg() = default;

void CParamDlg::DoDataExchange(CDataExchange* pDX) {
    CFormulaItemDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_VALUE, m_editValue);
    DDX_Control(pDX, IDC_EDIT_DEFAULT, m_editDefault);
    DDX_Control(pDX, IDC_EDIT_NAME, m_editName);
    // Disabling a field does not stop its exchange: its text is still read back on OK, so locked
    // fields return what they showed.
    DDX_Text(pDX, IDC_EDIT_NAME, m_strName);
    DDX_Text(pDX, IDC_EDIT_DEFAULT, m_nDefault);
    DDX_Text(pDX, IDC_EDIT_VALUE, m_nValue);
}

BOOL CParamDlg::OnInitDialog() {
    CFormulaItemDlg::OnInitDialog();
    // Read once while the dialog opens, so a caller must set m_bValueOnly before DoModal. AddItem
    // and EditItem leave it as constructed.
    if (m_bValueOnly) {
        m_editName.EnableWindow(FALSE);
        m_editDefault.EnableWindow(FALSE);
    } else {
        m_editValue.EnableWindow(FALSE);
    }
    return TRUE;
}

// ---- parameter pages ------------------------------------------------------------------------

CParamPageBase::CParamPageBase(UINT nIDTemplate, int firstRow, CWnd* pParent)
    : CDialog(nIDTemplate, pParent) {
    // firstRow only selects the template; the control ids bound in DoDataExchange are the same for
    // each page.
    m_lpDialogTemplate = &formulakit::ParamPageTemplate(firstRow);
    // The owner creates the page by its number: the library's templates must be registered.
    formulakit::ResourceModule();
}

CParamPageBase::~CParamPageBase() = default;

void CParamPageBase::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // m_edits holds the four names at 0 to 3, then three numbers per row. Row 2, column 1 is
    // control IDC_NUMBER_FIRST + 7 and lands in m_edits[11]; the last index is 15.
    for (int r = 0; r < 4; ++r) {
        DDX_Control(pDX, static_cast<int>(IDC_NAME_FIRST + r), m_edits[r]);
        for (int c = 0; c < 3; ++c)
            DDX_Control(pDX, static_cast<int>(IDC_NUMBER_FIRST + 3 * r + c), m_edits[4 + 3 * r + c]);
    }
}

// Judges single characters, not the number they form, so "1-2" passes. Control characters other
// than backspace are refused, including 22, which Ctrl+V sends.
bool CParamPageBase::NumericCharAllowed(WPARAM ch) {
    return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == VK_BACK;
}

BOOL CParamPageBase::PreTranslateMessage(MSG* pMsg) {
    // TRUE marks the message as handled. Passed on, the keys would become IDCANCEL and IDOK and
    // could end the page on its own.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    // Only direct children of the page are filtered, and the inclusive id range below leaves the
    // name fields open to any character.
    if (pMsg->message == WM_CHAR && pMsg->hwnd && ::GetParent(pMsg->hwnd) == m_hWnd) {
        const int id = ::GetDlgCtrlID(pMsg->hwnd);
        if (id >= static_cast<int>(IDC_NUMBER_FIRST) && id <= static_cast<int>(IDC_NUMBER_LAST) &&
            !NumericCharAllowed(pMsg->wParam))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Derives from CMyDialog, so the key handling and edit fields of CParamPageBase do not apply to
// this page.
CParamPage3::CParamPage3(CWnd* pParent) : CMyDialog(IDD, pParent) {
    m_lpDialogTemplate = &formulakit::EmptyPageTemplate();
}

CParamPage3::~CParamPage3() = default;

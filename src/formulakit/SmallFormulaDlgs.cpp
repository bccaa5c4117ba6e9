/*
 * Runs the formula library's small modal dialogs, moving data between their controls and public
 * members. The shared base binds OK and Cancel in DoDataExchange, and each derived dialog calls
 * its base there before binding its own controls. The indicator picker fills a tree from
 * g_MyIndicatorArray, whose items lead back to their CIndicator. The picker and the password
 * prompt also have a DoModal that copies results to the caller's variables on IDOK only.
 */
#include "src/formulakit/SmallFormulaDlgs.h"

#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/WipeString.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"

IMPLEMENT_DYNAMIC(CFormulaModalDlg, CMyDialog)
IMPLEMENT_DYNAMIC(CDlgSelectIndicator, CFormulaModalDlg)
IMPLEMENT_DYNAMIC(CDlgInputPassword, CFormulaModalDlg)
IMPLEMENT_DYNAMIC(CFormulaItemDlg, CFormulaModalDlg)
IMPLEMENT_DYNAMIC(CAxeValueDlg, CFormulaItemDlg)
IMPLEMENT_DYNAMIC(CExpressionDlg, CFormulaItemDlg)

using namespace formulakit;

namespace formulakit {

int SelectedListRow(const CListCtrl& list, INT_PTR count) {
    POSITION pos = list.GetFirstSelectedItemPosition();
    if (!pos) return -1;
    const int row = list.GetNextSelectedItem(pos);
    // The row will index the caller's array, so a list longer than the array must not pass: row 3
    // with a count of 3 gives -1.
    return row >= 0 && row < count ? row : -1;
}

}  // namespace formulakit

// ---- CFormulaModalDlg -----------------------------------------------------------------------

CFormulaModalDlg::CFormulaModalDlg(UINT nIDTemplate, const platform::ui::DialogTemplate& dialogTemplate,
                                   CWnd* pParent)
    : CMyDialog(nIDTemplate, pParent) {
    // Only the address is kept, so the template must live at least until the dialog has been
    // created from it.
    m_lpDialogTemplate = &dialogTemplate;
}

CFormulaModalDlg::~CFormulaModalDlg() = default;

void CFormulaModalDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// ---- CDlgSelectIndicator --------------------------------------------------------------------

CDlgSelectIndicator::CDlgSelectIndicator(CWnd* pParent)
    : CFormulaModalDlg(IDD, formulakit::SelectIndicatorTemplate(), pParent) {}

CDlgSelectIndicator::~CDlgSelectIndicator() = default;

INT_PTR CDlgSelectIndicator::DoModal(bool mainChart, CString& name, short& type) {
    // Both inputs must be set before the run, because OnInitDialog chooses the tree's contents
    // from them.
    m_bMainChart = mainChart ? 1 : 0;
    m_nType = type;
    const INT_PTR result = CMyDialog::DoModal();
    // IDOK does not prove a choice: with the root or a group selected, OnOK leaves the name empty,
    // so callers must test it.
    if (result == IDOK) {
        name = m_strSelName;
        type = m_nType;
    }
    return result;
}

const platform::ui::MessageTable* CDlgSelectIndicator::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgSelectIndicator>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CDlgSelectIndicator::OnDblclkTreeIndicator>(IDC_TREE_INDICATOR, NM_DBLCLK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CDlgSelectIndicator::DoDataExchange(CDataExchange* pDX) {
    CFormulaModalDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE_INDICATOR, m_tree);
}

BOOL CDlgSelectIndicator::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // The image list is a member because a tree control does not own its list; it has to live as
    // long as the tree shows it.
    SetFormulaTreeImages(m_tree, m_imageList, 4, 0);
    InitIndicatorTree();
    return TRUE;
}

void CDlgSelectIndicator::InitIndicatorTree() {
    m_tree.DeleteAllItems();
    enum class Mode { Candles, Systems, MainChart, Technical };
    Mode mode = Mode::Technical;
    const char* rootLabel = "技术指标";
    // The type is tested before the main-chart flag: type 3 with the flag set still lists candle
    // formulas, and the flag counts only for types other than 2 and 3.
    if (m_nType == 3) {
        mode = Mode::Candles;
        rootLabel = "五彩K线";
    } else if (m_nType == 2) {
        mode = Mode::Systems;
        rootLabel = "交易系统";
    } else if (m_bMainChart) {
        mode = Mode::MainChart;
        rootLabel = "主图指标";
    }
    const HTREEITEM root = m_tree.InsertItem(rootLabel, kTreeImageRoot, kTreeImageRoot);
    const bool markSystem = mode == Mode::Candles || mode == Mode::Systems;
    // No lock image here: the picker's list has the first four images only.
    auto addFormula = [&](CIndicator* ind, HTREEITEM parent) {
        // A zero m_SysIndex marks a user formula, labelled so in every mode; the system mark
        // appears only among candle formulas and trading systems.
        const char* format = !ind->m_SysIndex ? "%s %s(用户)" : markSystem ? "%s %s(系统)" : "%s %s";
        InsertFormulaItem(m_tree, parent, ind, format, ind->m_SysIndex ? kTreeImageSystem : kTreeImageUser);
    };
    if (mode == Mode::Technical) {
        for (int code = 0; code < kTechnicalGroupCount; ++code) {
            const char* label = TechnicalGroupLabel(code);
            const HTREEITEM group = m_tree.InsertItem(label, kTreeImageGroup, kTreeImageGroup, root);
            // The subtype comes from the label's text, so a group's label and what
            // g_MyGetIndicatorType recognises must change together, or its formulas go missing.
            const short subType = g_MyGetIndicatorType(label);
            for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
                CIndicator* ind = g_MyIndicatorArray[k];
                // Formulas with m_nPlace 1 are left out here because the main-chart mode offers
                // them. A group without matches still appears, empty.
                if (ind->m_IsEditable && ind->m_MainType == 0 && ind->m_SubType == subType &&
                    ind->m_nPlace != 1)
                    addFormula(ind, group);
            }
        }
    } else {
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
            CIndicator* ind = g_MyIndicatorArray[k];
            bool offered = false;
            switch (mode) {
                case Mode::Candles:
                    offered = ind->m_IsEditable && ind->m_MainType == 3;
                    break;
                case Mode::Systems:
                    offered = ind->m_IsEditable && ind->m_MainType == 2;
                    break;
                default:
                    // This mode accepts each main type but 2 and, unlike the others, does not look
                    // at m_IsEditable.
                    offered = ind->m_MainType != 2 && ind->m_nPlace == 1;
                    break;
            }
            if (offered) addFormula(ind, root);
        }
    }
    m_tree.Expand(root, TVE_EXPAND);
    // Scrolls the root back to the top, since expanding a long list can move it out of view.
    m_tree.SelectSetFirstVisible(root);
}

CIndicator* CDlgSelectIndicator::ItemIndicator(HTREEITEM item) const {
    return TreeItemIndicator(m_tree, item);
}

void CDlgSelectIndicator::OnOK() {
    // Cleared first so that a name from an earlier run cannot come back when the selected item
    // carries no formula.
    m_strSelName.Empty();
    if (CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem())) {
        m_strSelName = ind->m_strName;
        m_nType = ind->m_MainType;
    }
    EndDialog(IDOK);
}

// Unlike OK, a double click on the root or a group leaves the dialog open, so those items can be
// expanded and collapsed with the mouse.
void CDlgSelectIndicator::OnDblclkTreeIndicator(NMHDR*, LRESULT* pResult) {
    m_strSelName.Empty();
    if (CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem())) {
        m_strSelName = ind->m_strName;
        EndDialog(IDOK);
    }
    if (pResult) *pResult = 0;
}

// ---- CDlgInputPassword ----------------------------------------------------------------------

CDlgInputPassword::CDlgInputPassword(CWnd* pParent)
    : CFormulaModalDlg(IDD, formulakit::InputPasswordTemplate(), pParent) {}

// Covers callers that use the inherited DoModal and read m_strPassword themselves, where the wipe
// in the overload below does not run.
CDlgInputPassword::~CDlgInputPassword() {
    platform::WipeString(m_strPassword);
}

INT_PTR CDlgInputPassword::DoModal(CString& typed) {
    const INT_PTR result = CMyDialog::DoModal();
    if (result == IDOK) typed = m_strPassword;
    // Must follow the copy to typed, and runs after a cancel as well.
    platform::WipeString(m_strPassword);
    return result;
}

void CDlgInputPassword::DoDataExchange(CDataExchange* pDX) {
    CFormulaModalDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_PASSWORD, m_edit);
    DDX_Text(pDX, IDC_EDIT_PASSWORD, m_strPassword);
}

BOOL CDlgInputPassword::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_edit.LimitText(128);
    m_edit.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
}

void CDlgInputPassword::OnOK() {
    // When the transfer from the controls fails, the dialog stays open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// ---- CFormulaItemDlg ------------------------------------------------------------------------

CFormulaItemDlg::~CFormulaItemDlg() = default;

BOOL CFormulaItemDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CenterWindow();
    // The title is read once, here, so the caller must set it before DoModal.
    SetWindowText(m_strTitle);
    return TRUE;
}

// ---- CAxeValueDlg ---------------------------------------------------------------------------

CAxeValueDlg::CAxeValueDlg(CWnd* pParent) : CFormulaItemDlg(IDD, formulakit::AxeValueTemplate(), pParent) {}

CAxeValueDlg::~CAxeValueDlg() = default;

void CAxeValueDlg::DoDataExchange(CDataExchange* pDX) {
    CFormulaItemDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_VALUE, m_edit);
    DDX_Text(pDX, IDC_EDIT_VALUE, m_nValue);
    DDX_Check(pDX, IDC_CHECK_CRITICAL, m_bCritical);
}

void CAxeValueDlg::OnOK() {
    // Text that cannot be read as a number fails the transfer and keeps the dialog open, unlike a
    // number that is too large.
    if (!UpdateData(TRUE)) return;
    // The limit itself is accepted: 10000 ends with IDOK, 10001 brings the message.
    if (m_nValue <= kMaxValue) {
        EndDialog(IDOK);
        return;
    }
    MessageBox("请输入一个0到10000之间的数 ", nullptr, MB_ICONINFORMATION);
    // m_nValue still holds the refused number afterwards, so callers must check for IDOK before
    // using it.
    EndDialog(IDCANCEL);
}

// ---- CExpressionDlg -------------------------------------------------------------------------

CExpressionDlg::CExpressionDlg(CWnd* pParent)
    : CFormulaItemDlg(IDD, formulakit::ExpressionTemplate(), pParent) {}

CExpressionDlg::~CExpressionDlg() = default;

void CExpressionDlg::DoDataExchange(CDataExchange* pDX) {
    CFormulaItemDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_NAME, m_editName);
    DDX_Control(pDX, IDC_EDIT_EXPRESSION, m_editExpression);
    DDX_Text(pDX, IDC_EDIT_NAME, m_strName);
    DDX_Text(pDX, IDC_EDIT_EXPRESSION, m_strExpression);
    // Stores the position of the checked button within its group, not its control id: the first
    // button gives 0, the fifth 4. The buttons' order in the template thus fixes the style codes.
    DDX_Radio(pDX, IDC_RADIO_STYLE, m_nStyle);
}

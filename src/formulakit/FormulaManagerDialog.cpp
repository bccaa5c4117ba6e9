/*
 * Runs the formula manager window: a tree of the formulas in g_MyIndicatorArray, filtered by four
 * tabs, with buttons to create, edit, delete, import and export them. The handlers start from the
 * selected tree item, which ItemIndicator turns into a CIndicator or null; editing and exporting
 * also ask ConfirmPassword first. After creating, editing or importing, FullFormulaCurTab refills
 * the tree, while deletion takes out its one item. Formulas are passed around as plain pointers,
 * so a deleted one is kept alive by RetireIndicator.
 */
#include "src/formulakit/FormulaManagerDialog.h"

#include "src/formulakit/FormulaDialog.h"
#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaExportFile.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/SmallFormulaDlgs.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/WipeString.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CFormulaManagerDialog, CMyDialog)

namespace formulakit {

// Takes over a formula that has left g_MyIndicatorArray and keeps it until the program ends, so
// pointers to it that are still held stay valid. Call it once per formula and after the removal: a
// second call with the same pointer would give it two owners and free it twice at exit. Null is
// ignored.
void RetireIndicator(CIndicator* indicator) {
    static std::vector<std::unique_ptr<CIndicator>> retired;
    if (indicator) retired.emplace_back(indicator);
}

}  // namespace formulakit

namespace {

// The order is fixed by the switch in FullFormulaCurTab, which takes the tab index as the choice
// of fill.
const char* const kTabs[] = {"公式组", "全  部", "系  统", "用  户"};
// The export writes a name without extension as ".ind"; the filter lists those and the ".dat"
// files of earlier exports, so that what is exported is offered again by the import.
constexpr const char* kFileFilter = "指标文件 (*.ind;*.dat)|*.ind;*.dat|所有文件 (*.*)|*.*||";

}  // namespace

CFormulaManagerDialog::CFormulaManagerDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {
    // The address is kept, which works because the template is a static that outlives the dialog.
    m_lpDialogTemplate = &formulakit::FormulaManagerTemplate();
}

CFormulaManagerDialog::~CFormulaManagerDialog() = default;

const platform::ui::MessageTable* CFormulaManagerDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CFormulaManagerDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CFormulaManagerDialog::OnNew>(IDC_NEW, BN_CLICKED),
        Map::Control<&CFormulaManagerDialog::OnUpdate>(IDC_UPDATE, BN_CLICKED),
        Map::Control<&CFormulaManagerDialog::OnDelete>(IDC_DELETE, BN_CLICKED),
        Map::Control<&CFormulaManagerDialog::OnExportFormula>(IDC_EXPORT, BN_CLICKED),
        Map::Control<&CFormulaManagerDialog::OnImportFormula>(IDC_IMPORT, BN_CLICKED),
        Map::Notify<&CFormulaManagerDialog::OnSelchangeTab>(IDC_TAB, TCN_SELCHANGE),
        Map::Notify<&CFormulaManagerDialog::OnDblclkIndicatorTree>(IDC_TREE, NM_DBLCLK),
        Map::Notify<&CFormulaManagerDialog::OnSelchangedIndicatorTree>(IDC_TREE, TVN_SELCHANGED),
    };
    // Chained to the base table, so messages without an entry here can still reach CMyDialog's
    // handlers. Table and entries are static because the returned pointer outlives the call.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CFormulaManagerDialog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
    DDX_Control(pDX, IDC_TREE, m_tree);
    DDX_Control(pDX, IDC_UPDATE, m_btnUpdate);
    DDX_Control(pDX, IDC_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_NEW, m_btnNew);
    DDX_Control(pDX, IDC_IMPORT, m_btnImport);
    DDX_Control(pDX, IDC_EXPORT, m_btnExport);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CFormulaManagerDialog::OnInitDialog() {
    // Comes first because, as in MFC, it runs DoDataExchange; until then m_tab, m_tree and the
    // buttons have no window.
    CMyDialog::OnInitDialog();
    // No formula is chosen yet; OnSelchangedIndicatorTree enables these two when one is.
    m_btnUpdate.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(FALSE);
    for (int i = 0; i < 4; ++i) m_tab.InsertItem(i, kTabs[i]);
    formulakit::SetFormulaTreeImages(m_tree, m_imageList, 5, 1);
    FullFormulaGroupTree();
    if (HTREEITEM first = m_tree.GetRootItem()) m_tree.Expand(first, TVE_EXPAND);
    return TRUE;
}

// Callers take null to mean that the item is no formula or that nothing is selected.
CIndicator* CFormulaManagerDialog::ItemIndicator(HTREEITEM item) const {
    return formulakit::TreeItemIndicator(m_tree, item);
}

void CFormulaManagerDialog::FillTree(Fill fill) {
    if (fill == Fill::User) {
        // The user fill traces every formula once per technical group, as it always did.
        for (int g = 0; g < formulakit::kTechnicalGroupCount; ++g)
            for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
                const CIndicator* ind = g_MyIndicatorArray[k];
                CString line;
                line.Format("\r\n %s m_MainType= %d m_IsEditable  = %d  m_SubType = %d m_SysIndex = %d",
                            ind->m_strName.GetString(), ind->m_MainType, ind->m_IsEditable, ind->m_SubType,
                            ind->m_SysIndex);
                ::OutputDebugString(line);
            }
    }
    // The number behind Fill goes straight to FillFormulaTree, so the enumerators' values must
    // agree with what that function expects.
    formulakit::FillFormulaTree(m_tree, static_cast<int>(fill));
}

void CFormulaManagerDialog::FullFormulaGroupTree() {
    FillTree(Fill::Group);
}
void CFormulaManagerDialog::FullFormulaAllTree() {
    FillTree(Fill::All);
}
void CFormulaManagerDialog::FullFormulaSystemTree() {
    FillTree(Fill::System);
}
void CFormulaManagerDialog::FullFormulaUserTree() {
    FillTree(Fill::User);
}

// Refills the tree for the current tab, then opens it at the given type and group. Both are looked
// up again by caption through g_MyGetIndicatorType, not by an HTREEITEM taken before the refill.
// If the group is not found the view goes to the type's root item, and if the type is not found
// the tree stays as filled.
void CFormulaManagerDialog::FullFormulaCurTab(short type, short group) {
    switch (m_tab.GetCurSel()) {
        case 0:
            FullFormulaGroupTree();
            break;
        case 1:
            FullFormulaAllTree();
            break;
        case 2:
            FullFormulaSystemTree();
            break;
        case 3:
            FullFormulaUserTree();
            break;
        default:
            break;
    }
    HTREEITEM root = m_tree.GetRootItem();
    while (root && g_MyGetIndicatorType(m_tree.GetItemText(root)) != type)
        root = m_tree.GetNextSiblingItem(root);
    if (!root) return;
    HTREEITEM child = m_tree.GetChildItem(root);
    while (child && g_MyGetIndicatorType(m_tree.GetItemText(child)) != group)
        child = m_tree.GetNextSiblingItem(child);
    m_tree.Expand(root, TVE_EXPAND);
    if (child) {
        m_tree.Expand(child, TVE_EXPAND);
        m_tree.SelectSetFirstVisible(child);
    } else {
        m_tree.SelectSetFirstVisible(root);
    }
    m_tree.Invalidate(FALSE);
}

void CFormulaManagerDialog::OnSelchangedIndicatorTree(NMHDR*, LRESULT* pResult) {
    const CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem());
    // Two separate flags: a formula that is editable but has a nonzero m_SysIndex can be changed
    // and not deleted.
    m_btnUpdate.EnableWindow(ind && ind->m_IsEditable);
    m_btnDelete.EnableWindow(ind && !ind->m_SysIndex);
    if (pResult) *pResult = 0;
}

void CFormulaManagerDialog::OnDblclkIndicatorTree(NMHDR*, LRESULT* pResult) {
    // Posted, not called, so the tree finishes its double-click handling before OnUpdate opens a
    // modal dialog.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE, BN_CLICKED), reinterpret_cast<LPARAM>(m_btnUpdate.m_hWnd));
    if (pResult) *pResult = 0;
}

void CFormulaManagerDialog::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
    FullFormulaCurTab(0, -1);
    if (pResult) *pResult = 0;
}

// True if the formula has no password or the right one is typed. Cancelling returns false without
// a message, while a wrong password is reported. The typed text is wiped before the answer is
// acted on, so no return after the prompt leaves it behind.
bool CFormulaManagerDialog::ConfirmPassword(const CIndicator& indicator) {
    if (indicator.m_strPassword.IsEmpty()) return true;
    CString typed;
    INT_PTR answer = IDCANCEL;
    {
        CDlgInputPassword prompt;
        // The cast picks the DoModal of the interface, which takes the string to fill.
        answer = static_cast<IDlgInputPassword&>(prompt).DoModal(typed);
    }
    const bool right = answer == IDOK && indicator.CheckPassword(typed);
    platform::WipeString(typed);
    if (answer != IDOK) return false;
    if (!right) {
        MessageBox("密码错误!", nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CFormulaManagerDialog::OnNew() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        MessageBox("请在左边公式树中选定一个与新建公式类型相同的结点!", nullptr, MB_OK);
        return;
    }
    // These defaults stay in force when a top-level item is selected, which has neither a formula
    // nor a parent to take them from. For a group item the type comes from the parent's caption
    // and the group from its own.
    short type = 0;
    short group = 7;
    if (const CIndicator* ind = ItemIndicator(item)) {
        type = ind->m_MainType;
        group = ind->m_SubType;
    } else if (const HTREEITEM parent = m_tree.GetParentItem(item)) {
        type = g_MyGetIndicatorType(m_tree.GetItemText(parent));
        group = g_MyGetIndicatorType(m_tree.GetItemText(item));
    }
    CFormulaDialog editor(nullptr);
    editor.SetTarget(type, group);
    if (editor.DoModal() == IDOK) FullFormulaCurTab(type, group);
}

void CFormulaManagerDialog::OnUpdate() {
    CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem());
    if (!ind || !ConfirmPassword(*ind)) return;
    CFormulaDialog editor(nullptr);
    editor.SetTarget(ind);
    // Type and group are read after the editor has closed, so the tree opens where the formula
    // belongs then.
    if (editor.DoModal() == IDOK) FullFormulaCurTab(ind->m_MainType, ind->m_SubType);
}

void CFormulaManagerDialog::OnDelete() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    const CIndicator* ind = ItemIndicator(item);
    if (!ind) return;
    if (MessageBox("确定删除选择指标?", nullptr, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
        CIndicator* candidate = g_MyIndicatorArray[k];
        if (candidate->m_MainType == ind->m_MainType && candidate->m_SubType == ind->m_SubType &&
            candidate->m_strName == ind->m_strName) {
            // Removal comes before the save, so that the formula is no longer in the array by
            // then, and before RetireIndicator takes ownership. The loop ends here because the
            // later indices have shifted.
            g_MyIndicatorArray.RemoveAt(k);
            m_tree.DeleteItem(item);
            formulakit::RetireIndicator(candidate);
            formulakit::SaveUserIndicatorsOrSay(GetSafeHwnd());
            return;
        }
    }
}

void CFormulaManagerDialog::OnExportFormula() {
    const CIndicator* ind = ItemIndicator(m_tree.GetSelectedItem());
    if (!ind || !ind->m_IsEditable) {
        MessageBox("请选中可编辑的指标!", nullptr, MB_OK);
        return;
    }
    if (!ConfirmPassword(*ind)) return;
    // The formula's name is offered as the file name only when it is one.
    const CString initial = platform::IsSafeName(ind->m_strName.GetString()) ? ind->m_strName : CString();
    CFileDialog chooser(FALSE, "ind", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    if (chooser.DoModal() != IDOK) return;
    const CString path = chooser.GetPathName();
    CString message;
    // Success returns at once without a message; the two failures fill message and go on to the
    // box below.
    switch (formulakit::ExportFormulaFile(*ind, path)) {
        case formulakit::ExportResult::Written:
            return;
        case formulakit::ExportResult::NoKey:
            message = "缺少指标文件的密钥设置,无法导出公式!";
            break;
        case formulakit::ExportResult::WriteFailed:
            message.Format("无法写入文件 %s!", path.GetString());
            break;
    }
    MessageBox(message, nullptr, MB_OK | MB_ICONERROR);
}

void CFormulaManagerDialog::OnImportFormula() {
    CFileDialog chooser(TRUE, "ind", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    if (chooser.DoModal() != IDOK) return;
    const CString path = chooser.GetPathName();
    formulakit::ImportedFormulas imported = formulakit::ReadFormulaFile(path);
    if (imported.status == formulakit::ImportStatus::Invalid) {
        MessageBox("非法指标文件,请检查指标文件!", nullptr, MB_OK);
        return;
    }
    if (imported.status == formulakit::ImportStatus::OpenFailed) {
        CString message;
        message.Format("无法打开文件 %s!", path.GetString());
        MessageBox(message, nullptr, MB_OK | MB_ICONERROR);
    }
    for (std::unique_ptr<CIndicator>& record : imported.records) {
        bool exists = false;
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize() && !exists; ++k) {
            const CIndicator* other = g_MyIndicatorArray[k];
            // Name and type decide, the group does not: a formula of the same name in another
            // group of that type also blocks the import.
            exists = other->m_strName == record->m_strName && other->m_MainType == record->m_MainType;
        }
        if (exists) {
            CString message;
            message.Format("%s 在同类型指标中已存在!", record->m_strName.GetString());
            MessageBox(message, nullptr, MB_OK);
            continue;
        }
        CIndicator* added = record.get();
        const int index = g_MyAddIndicator(added);
        // Ownership passes to the array only if the returned slot really holds this object;
        // otherwise record keeps it and frees it when imported goes away.
        if (index >= 0 && g_MyIndicatorArray[index] == added) record.release();
    }
    formulakit::SaveUserIndicatorsOrSay(GetSafeHwnd());
    FullFormulaCurTab(0, -1);
}

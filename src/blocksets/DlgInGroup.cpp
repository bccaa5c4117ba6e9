/*
 * Finds the groups that contain one stock and lets the user jump to them. OnInitDialog walks
 * classes and their groups, tests the block files for m_lStockID and adds a list row together with
 * an entry in m_arrClass and m_arrGroup. Row numbers index those two arrays, so rows and entries
 * must be added together and never sorted apart. Both a double click and OK end in ShowGroup,
 * which hands the stored names to the current panel view.
 */
#include "src/blocksets/DlgInGroup.h"

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupShowTarget.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"

IMPLEMENT_DYNAMIC(CDlgInGroup, CDialog)

CDlgInGroup::CDlgInGroup(CWnd* pParent) : CDialog(blocksets::IDD_INGROUP, pParent) {
    blocksets::ModuleHandle();
}

int CDlgInGroup::IfInGroupFile(CString path, unsigned long id) {
    return blocksets::BlockFileListsId(path, static_cast<DWORD>(id)) ? 1 : 0;
}

INT_PTR CDlgInGroup::DoModal() {
    blocksets::CModuleResources resources;
    return CDialog::DoModal();
}

BOOL CDlgInGroup::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_wndList.SubclassDlgItem(blocksets::IDC_INGROUP_LIST, this);
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_wndList.InsertColumn(0, "板块大类", LVCFMT_CENTER, 80);
    m_wndList.InsertColumn(1, "板块名称", LVCFMT_CENTER, 150);
    const CStock* stock = g_MyGetStock(m_lStockID);
    m_strStockName = stock ? stock->GetName() : CString();

    CStringArray classes;
    CGroup::GetClass(classes);
    for (const CString& cls : classes) {
        CStringArray groups;
        CGroup::GetGroup(cls, groups);
        for (const CString& group : groups) {
            const CString path = blocksets::BlockFilePath(cls, group);
            // An empty path means there is no file to look into, so the group is skipped before
            // any read.
            if (path.IsEmpty() ||
                !IfInGroupFile(path, static_cast<unsigned long>(static_cast<DWORD>(m_lStockID))))
                continue;
            // Inserting at the current item count appends the row, which keeps it level with the
            // entries added to the arrays just below.
            const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), cls);
            m_wndList.SetItemText(row, 1, group);
            m_arrClass.Add(cls);
            m_arrGroup.Add(group);
        }
    }
    return TRUE;
}

void CDlgInGroup::ShowGroup(int row) {
    // Rejects rows outside the stored names and the case where no child view exists.
    if (row < 0 || row >= m_arrClass.GetSize() || !g_MyChildView) return;
    // The panel is switched first because m_pCurView is read afterwards. A current view that does
    // not implement CGroupShowTarget makes the cast null, and nothing is opened.
    g_MyChildView->ActivePanelView(0, 1);
    if (auto* target = dynamic_cast<CGroupShowTarget*>(g_MyChildView->m_pCurView))
        target->OnSelNonSystemGroup(m_arrClass[row], m_arrGroup[row], m_lStockID);
}

void CDlgInGroup::OnDblclkListModule(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // A double click on the empty area of the list reports item -1 and is ignored.
    if (item && item->iItem >= 0) ShowGroup(item->iItem);
    if (pResult) *pResult = 0;
}

void CDlgInGroup::OnOK() {
    // Several selected rows are shown one after the other from top to bottom; with none selected
    // the dialog just closes.
    for (int row = 0; row < m_wndList.GetItemCount(); ++row)
        if (m_wndList.GetItemState(row, LVIS_SELECTED) == LVIS_SELECTED) ShowGroup(row);
    EndDialog(IDOK);
}

const platform::ui::MessageTable* CDlgInGroup::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgInGroup>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CDlgInGroup::OnDblclkListModule>(blocksets::IDC_INGROUP_LIST, NM_DBLCLK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

// Answering HTCAPTION makes Windows treat a press on the dialog's own surface as a title bar drag.
// The list and the button are windows of their own and still get their clicks.
LRESULT CDlgInGroup::OnNcHitTest(CPoint) {
    return HTCAPTION;
}

/*
 * Decides what a click on a strip button does and which rows its filter lets through. The two
 * filter buttons end in the table's ApplyFilter, while the save button hands the ids of the shown
 * rows to the group dialog. The table flips switchedOn before it calls OnClicked, so the handlers
 * here see the new state. Both dialogs run through replaceable function pointers.
 */
#include "src/pickpool/FilterButtons.h"

#include "src/pickpool/DlgFilterSetting.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/PoolFilter.h"

#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/blocksets/Group.h"

#include "platform/user/Resources.h"

namespace {

INT_PTR RunFilterDialog(CDetailTable_FilterBtn* button) {
    // Declared before the dialog, so it is still in scope while the dialog is built, run and
    // destroyed.
    platform::ui::ScopedResourceLibrary resources(pickpool::kResourceLibrary);
    pickpool::RegisterResources();
    CDlgFilterSetting dialog(nullptr);
    dialog.m_pButton = button;
    return dialog.DoModal();
}

INT_PTR RunSaveToGroup(const std::vector<int32_t>& ids) {
    CAppendStockToGroupDlg dialog(nullptr);
    dialog.m_nMode = 2;
    for (int32_t id : ids) dialog.m_arrStockID.Add(static_cast<DWORD>(id));
    return dialog.DoModal();
}

pickpool::FilterDialogRunner g_filterDialogRunner = &RunFilterDialog;
pickpool::SaveToGroupRunner g_saveToGroupRunner = &RunSaveToGroup;

}  // namespace

namespace pickpool {
void SetFilterDialogRunner(FilterDialogRunner runner) {
    // Null puts the default runner back, so the pointer can be called without a check.
    g_filterDialogRunner = runner ? runner : &RunFilterDialog;
}
void SetSaveToGroupRunner(SaveToGroupRunner runner) {
    g_saveToGroupRunner = runner ? runner : &RunSaveToGroup;
}
}  // namespace pickpool

// Keeps the address of the object the accessor returns, so that filter has to outlive the button.
CDetailTable_FilterBtn::CDetailTable_FilterBtn(CString caption_, int filterChoice)
    : caption(caption_), filter(filterChoice ? &g_PoolFilterUser() : &g_PoolFilterAuto()) {}

bool CDetailTable_FilterBtn::IsFilterChoice() {
    return true;
}

bool CDetailTable_FilterBtn::FilterRow(const PoolRow* row) {
    if (!row) return false;
    if (!switchedOn) return true;
    return filter->Accepts(*row);
}

void CDetailTable_FilterBtn::OnClicked(COptPool_detail_table*) {}

CDetailTable_FilterBtn_optimise::CDetailTable_FilterBtn_optimise()
    : CDetailTable_FilterBtn("自动最优化过滤条件", 0) {}

void CDetailTable_FilterBtn_optimise::OnClicked(COptPool_detail_table* table) {
    if (table) table->ApplyFilter(this);
}

CDetailTable_FilterBtn_custom::CDetailTable_FilterBtn_custom()
    : CDetailTable_FilterBtn("自定义过滤条件", 1) {}

void CDetailTable_FilterBtn_custom::OnClicked(COptPool_detail_table* table) {
    if (!table) return;
    // Off here means this very click switched the filter off: the rows are filtered again and no
    // dialog opens.
    if (!switchedOn) {
        table->ApplyFilter(this);
        return;
    }
    if (g_filterDialogRunner(this) == IDOK) table->ApplyFilter(this);
}

CDetailTable_FilterBtn_save_to_block::CDetailTable_FilterBtn_save_to_block()
    : CDetailTable_FilterBtn("保存到板块", 1) {}

bool CDetailTable_FilterBtn_save_to_block::IsFilterChoice() {
    return false;
}

void CDetailTable_FilterBtn_save_to_block::OnClicked(COptPool_detail_table* table) {
    if (!table) return;
    std::vector<int32_t> ids;
    // Without a source the list stays empty and the runner is still called.
    if (COptPool_tab_moudleBase* source = table->GetSource())
        for (const PoolRow& row : source->m_shownRows) ids.push_back(row.stockId);
    if (g_saveToGroupRunner(ids) != IDOK) return;
    g_MyReadAllZXG();
    if (table->GetSafeHwnd()) table->Invalidate();
}

/*
 * Supplies the helpers the selection dialogs share: date conversion, filling of the period box and
 * condition list, storing and showing the result group, and the hooks that open other dialogs.
 * Hits go through StoreResultGroup into a group of the class kResultClass, and ShowResultGroup
 * then points the quote table at that group. RealSelHooks builds the set of functions that run the
 * real dialogs, and SelHooks keeps one such set for the whole program, handed out by reference.
 */
#include "src/condselect/SelCommon.h"

#include "src/condselect/RuleFileDialogs.h"
#include "src/condselect/SelDialogHooks.h"
#include "src/condselect/SelDialogIds.h"
#include "src/condselect/SelRules.h"

#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/blocksets/Group.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorUseDlg.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/AfterDownDataDialog.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/ComboBox.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/MessageBox.h"
#include "platform/core/Time.h"
#include "platform/user/Resources.h"

namespace condselect {

LONG LocalToday() {
    SYSTEMTIME now{};
    // The day is the one platform::GetExchangeTime reports, so it changes when that clock does.
    platform::GetExchangeTime(&now);
    return DateOf(now);
}

LONG DateOf(const SYSTEMTIME& time) {
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305, so dates compare correctly as plain
    // numbers.
    return static_cast<LONG>(time.wYear) * 10000 + time.wMonth * 100 + time.wDay;
}

SYSTEMTIME Midnight(LONG date) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date / 10000);
    // For 20240305, dividing by 100 gives 202403 and the remainder by 100 gives month 3.
    time.wMonth = static_cast<WORD>(date / 100 % 100);
    time.wDay = static_cast<WORD>(date % 100);
    return time;
}

void FillPeriodBox(CComboBox& box) {
    box.ResetContent();
    // InsertString keeps the given position even in a sorted box, so entry i stays kPeriodTexts[i]
    // and kDayEntry selects the right text.
    for (int i = 0; i < kPeriodEntries; ++i) box.InsertString(i, kPeriodTexts[i]);
    box.SetCurSel(kDayEntry);
}

void AddConditionColumns(CListCtrl& list, int shift) {
    CRect client;
    list.GetClientRect(&client);
    const int w = client.Width();
    // With a client width of 300 and a shift of 40 the columns are 110 and 190 wide. The list
    // needs its final size before this call, as the widths are computed once.
    list.InsertColumn(0, "编号", LVCFMT_LEFT, w / 2 - shift);
    list.InsertColumn(1, "条件列表", LVCFMT_LEFT, w / 2 + shift);
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void AppendConditionRow(CListCtrl& list, const CString& text) {
    const int row = list.GetItemCount();
    CString number;
    number.Format("%d", row + 1);
    // The row must exist before its second column can be set.
    list.InsertItem(row, number);
    list.SetItemText(row, 1, text);
}

bool StoreResultGroup(CWnd* owner, const CString& group, CDWordArray& ids) {
    // The class has to exist before a group can be created in it.
    if (!CGroup::ExistClass(kResultClass)) CGroup::CreateClass(kResultClass);
    if (CGroup::CreateGroup(kResultClass, group, ids)) return true;
    CString text;
    text.Format("选股结果无法保存到板块 %s\\%s", kResultClass, group.GetString());
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONWARNING);
    return false;
}

void ShowResultGroup(const CString& group) {
    if (!g_MyChildView) return;
    g_MyChildView->ActivePanelView(0, 1);
    // The cast comes after the switch because it tests the view current by then; if that is not a
    // quote table page, nothing more happens.
    if (auto* table = dynamic_cast<CQuoteTablePage*>(g_MyChildView->m_pCurView))
        table->OnSelNonSystemGroup(kResultClass, group);
}

SelDialogHooks RealSelHooks() {
    SelDialogHooks hooks;
    hooks.chooseGroup = []() -> std::optional<CString> {
        CAppendStockToGroupDlg dialog(nullptr);
        if (dialog.DoModal() != IDOK) return std::nullopt;
        return dialog.m_strChosenGroup;
    };
    hooks.downloadHistory = [] {
        CAfterDownDataDialog dialog(nullptr);
        dialog.DoModal();
    };
    hooks.saveRuleName = [](CWnd* parent, const CString& proposed) -> std::optional<CString> {
        CSaveSelConditonDialog dialog(parent);
        dialog.m_strName = proposed;
        if (dialog.DoModal() != IDOK) return std::nullopt;
        return dialog.m_strName;
    };
    hooks.pickRuleName = [](CWnd* parent) -> std::optional<CString> {
        CSelStockFileDialog dialog(parent);
        // OK with nothing selected counts as a cancel, so callers never receive an empty name.
        if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty()) return std::nullopt;
        return dialog.m_strName;
    };
    hooks.showUsage = [](const CIndicator& formula) {
        CIndicatorUseDlg dialog(nullptr);
        dialog.SetIndicatorName(formula.m_strName);
        dialog.SetUsageText(formula.m_strUsage);
        dialog.DoModal();
    };
    hooks.askPassword = [](CString& typed) -> INT_PTR {
        // The maker may be unset or return null; both end as IDCANCEL, the same answer as a
        // dismissed prompt.
        const auto& make = formulakit::FormulaDialogs().password;
        std::unique_ptr<IDlgInputPassword> dialog = make ? make() : nullptr;
        if (!dialog) return IDCANCEL;
        formulakit::ResourceModule();
        // The prompt's resources belong to formulakit.dll, not condselect.dll; the scope lasts
        // until DoModal has returned.
        platform::ui::ScopedResourceLibrary resources("formulakit.dll");
        return dialog->DoModal(typed);
    };
    return hooks;
}

SelDialogHooks& SelHooks() {
    // Filled on first use; a hook replaced through the returned reference stays replaced for later
    // callers.
    static SelDialogHooks hooks = RealSelHooks();
    return hooks;
}

}  // namespace condselect

#include "src/mktdesk/ChildViewDialogs.h"

#include "src/mktdesk/SettingLayoutEnterDlg.h"

#include "src/formulakit/FormulaManagerDialog.h"

#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/condselect/AutoSelectDialog.h"
#include "src/condselect/SynthesisDialog.h"
#include "src/intradaychart/DlgPlayStock.h"
#include "src/pickpool/SelStockMngView.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/DlgInGroup.h"
#include "src/blocksets/InputBarDlg.h"
#include "src/blocksets/SelectGroupDlg.h"
#include "src/notices/PopMsgDlg.h"
#include "src/stockdb/AfterDownDataDialog.h"
#include "src/sysdialogs/SysConfigDlg.h"

#include "views/tapewatch/MarketMonitorDlg.h"
#include "src/sysdialogs/SysDialogsModule.h"

namespace mktdesk {
namespace {

class RealChildViewDialogs final : public ChildViewDialogs {
    CInputBarDlg* m_pOpenBar = nullptr;  // the search bar while it runs

public:
    bool RunSearchBar(CWnd* parent, const SearchBarRequest& request, SearchBarChoice& chosen) override {
        // Keys typed quickly after the first reach the window that had the keyboard before the
        // bar took it, and come back here while the bar is open: they belong in that bar (a
        // second bar over it would take its place and lose what the first one holds). A bar
        // that has been answered (Enter) takes no more: what follows starts a bar of its own.
        if (m_pOpenBar && ::IsWindow(m_pOpenBar->GetSafeHwnd()) && m_pOpenBar->ContinueModal()) {
            m_pOpenBar->AddChar(request.firstChar);
            return false;
        }
        // The bar's template lives in the group library.
        blocksets::CModuleResources resources;
        CInputBarDlg bar(parent);
        bar.m_nFirstChar = request.firstChar;
        bar.m_nBottomMargin = request.bottomMargin;
        bar.SetOffsetXY(request.popupPoint);
        m_pOpenBar = &bar;
        const INT_PTR result = bar.DoModal();
        m_pOpenBar = nullptr;
        if (result != IDOK || !bar.m_pCurResult) return false;
        chosen.kind = bar.m_pCurResult->m_nKind;
        chosen.key = bar.m_pCurResult->m_strKey;
        chosen.text = bar.m_pCurResult->m_strText;
        return true;
    }

    bool RunAddToGroup(CWnd* parent, LONG stockId) override {
        CAppendStockToGroupDlg dialog(parent);
        dialog.m_nMode = 0;
        dialog.m_lStockID = stockId;
        return dialog.DoModal() == IDOK;
    }

    void RunGroupMembership(CWnd* parent, LONG stockId) override {
        CDlgInGroup dialog(parent);
        dialog.m_lStockID = stockId;
        dialog.DoModal();
    }

    bool RunChooseGroups(CWnd* parent, std::vector<std::pair<CString, CString>>& chosen) override {
        CSelectGroupDlg dialog(parent);
        dialog.m_nMode = 1;
        if (dialog.DoModal() != IDOK) return false;
        for (const SelectedGroup& group : dialog.m_arrResult)
            chosen.emplace_back(group.m_strClassName, group.m_strGroupName);
        return true;
    }

    bool RunSettings(CWnd* parent) override {
        sysdialogs::CModuleResources resources;
        CSysConfigDlg dialog(parent);
        return dialog.DoModal() == IDOK;
    }

    void RunHistoryDownload(CWnd* parent) override {
        // The dialog makes its own library's resources current for the run.
        CAfterDownDataDialog dialog(parent);
        dialog.DoModal();
    }

    // The modeless selection dialogs, created over the frame, centred and shown.
    CDialog* MakeConditionSelection(CWnd* parent) override {
        return ShowSelection(new CAutoSelectDialog(parent), parent);
    }
    CDialog* MakeCombinedSelection(CWnd* parent) override {
        return ShowSelection(new CSynthesisDialog(parent), parent);
    }

    // The intraday replay dialog, owned by the main quote page it steers.
    CDialog* MakeReplayDialog(CWnd* pageWnd) override { return new CDlgPlayStock(pageWnd); }

    bool RunStartLayout(CWnd* parent, StartLayoutChoice& chosen) override {
        CSettingLayoutEnterDlg dialog(parent);
        if (dialog.DoModal() != IDOK) return false;
        chosen.useAtStartUp = dialog.m_nUseLayout != 0;
        chosen.shortcut = dialog.m_strShortCut;
        return true;
    }

    void RunFormulaManager(CWnd* parent) override {
        CFormulaManagerDialog dialog(parent);
        dialog.DoModal();
    }

    // The stock selection manager: modeless and without a parent, made with its library's
    // resources current.
    CDialog* MakeStockSelectionManager(CWnd*) override { return pickpool::MakeSelStockMngDlg(); }
    // The market monitor's window, from its outside library.
    CDialog* MakeMarketMonitor(CWnd* parent) override { return CMarketMonitorMngDlg::Make(parent); }
    void StartPopupMessages() override { CPopMsgDlg::start_pop_msg(); }
    void ShowPopupMessages() override { CPopMsgDlg::show_pop_mag_window(); }

    // The pop-up message service goes with the child view: its worker stops here.
    ~RealChildViewDialogs() override { CPopMsgDlg::delete_this(); }

private:
    template <class Dialog>
    static CDialog* ShowSelection(Dialog* dialog, CWnd* parent) {
        if (!dialog->Create(parent)) {
            delete dialog;
            return nullptr;
        }
        dialog->ShowWindow(SW_SHOW);
        dialog->CenterWindow();
        return dialog;
    }
};

}  // namespace

std::unique_ptr<ChildViewDialogs> MakeRealChildViewDialogs() {
    return std::make_unique<RealChildViewDialogs>();
}

}  // namespace mktdesk

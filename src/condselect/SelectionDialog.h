#pragma once
// CSelectionDialog: what the two modeless selection dialogs (智能选股 on the skinned CMyDialog,
// 综合选股 on the plain CDialog) share, over the dialog class each is built on: the engine and
// the state of a run (the scope's stocks, the hits, the target group, the progress bar), the
// scope tree with the image list of the dialog's trees, and the one-second poll that follows a
// run. Each dialog says in NotfifySelOver what the poll does at a run's end; the run routines
// of SelRun.h read these members by name. Closing stops the engine; a closing dialog reports
// nothing.
//
// The dialogs stop the engine in their own destructors, before their own members go.

#include "src/condselect/CondStocks.h"
#include "src/condselect/SelDialogIds.h"
#include "src/condselect/SelScope.h"
#include "src/condselect/SelTrees.h"

#include "platform/afx/Progress.h"
#include "platform/afx/TreeCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"
#include "platform/user/Resources.h"

#include <set>

template <class Base>
class CSelectionDialog : public Base {
public:
    CSelectionDialog(UINT nIDTemplate, CWnd* pParent) : Base(nIDTemplate, pParent), m_nTemplate(nIDTemplate) {
        condselect::SelResources();
    }

    // Creates the modeless window from the dialog's template (hidden until shown).
    BOOL Create(CWnd* pParent) {
        platform::ui::ScopedResourceLibrary resources(condselect::kLibraryName);
        return Base::Create(m_nTemplate, pParent);
    }
    using Base::Create;

    // Reads the ticked scope into m_setScope and m_arrStockIds.
    void GetAllStocks() {
        condselect::CollectScope(condselect::ReadScopeTicks(m_treeScope), m_setScope, m_arrStockIds);
    }
    // The poll of timer 1, as the timer runs it.
    void Poll() {
        m_CondStocks.QueryStatus(&m_Status);
        NotfifySelOver(0, 0);
    }
    // The poll's report (also message kMsgSelOver): the progress, and at a run's end its result.
    virtual LRESULT NotfifySelOver(WPARAM wParam, LPARAM lParam) = 0;

    CImageList m_ImageList;
    CTreeCtrl m_treeScope;
    CCondStocks m_CondStocks;
    CondStocksSTATUS m_Status;
    CProgressCtrl m_progress;
    CDWordArray m_arrStockIds;
    std::set<DWORD> m_setScope;
    CDWordArray m_arrHits;
    CString m_strGroupName;
    short m_nPeriod = 1;
    int m_bResultShown = 0;
    int m_bClosing = 0;  // a closing dialog reports nothing

protected:
    // Stops the engine as the dialog closes.
    virtual void StopForClosing() {
        m_CondStocks.Stop();
        m_bClosing = 1;
    }

    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override {
        if (nIDEvent == condselect::kPollTimer) Poll();
        Base::OnTimer(nIDEvent);
    }
    void OnClose() override {
        StopForClosing();
        Base::OnClose();
    }

private:
    UINT m_nTemplate;
};

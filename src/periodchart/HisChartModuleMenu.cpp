// The pane's indicator commands from the chart's right-button menu: choose the main indicator,
// show its usage notes, adjust its parameters, edit its formula; and the items the pane adds to
// a menu. The formula library's dialogs run with its resources current. A changed indicator is
// written over the registered one of its name (technical type 0), so later panes start with it.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/CommandIds.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorParamFile.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/core/WipeString.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

// Carries out the pane's indicator commands and adds its items to a menu. A command first runs its
// dialog, if it has one, and a cancelled dialog leaves before anything is stored or redrawn.
// Confirmed parameter and formula changes sit in the pane's own indicator, are then copied to the
// registered one and saved, and last of all the pane is recalculated and repainted. Choosing
// another indicator replaces the pane's indicator instead and redraws the whole view.
constexpr UINT kCmdSelectIndicator = appstate::kCmdChooseIndicator;
constexpr UINT kCmdEditFormula = appstate::kCmdEditIndicatorFormula;
constexpr UINT kCmdAdjustParams = appstate::kCmdIndicatorParameters;
constexpr UINT kCmdUsageNotes = appstate::kCmdIndicatorNotes;
constexpr UINT kMenuSetIndicator = appstate::kCmdPaneSetIndicator;
constexpr UINT kMenuSetParams = appstate::kCmdPaneSetParameters;
constexpr UINT kMenuAnalysis = appstate::kCmdPaneAnalysis;

// The formula library's resources for the lifetime of one dialog.
class FormulaResources : public platform::ui::ScopedResourceLibrary {
public:
    FormulaResources() : ScopedResourceLibrary("formulakit") {}
};

bool IsIndexIndicator(const CString& name) {
    return name == "IKDJ" || name == "IMACD";
}

}  // namespace

// Copies from m_pInd, so the pane's indicator must already hold the change when this is called.
// Nothing is copied or saved when no indicator of that name is registered, or when the pane is
// using the registered object itself.
void CHisChartModule::UpdateRegisteredIndicator() {
    if (!m_pInd) return;
    CIndicator* registered = g_MyGetIndicator(m_pInd->m_strName, 0);
    if (!registered || registered == m_pInd) return;
    *registered = *m_pInd;
    // What the user confirmed reaches the disk at once: a user's formula its formula file, the
    // parameters of any other indicator the parameter file.
    formulakit::KeepIndicatorChange(m_pChildView ? m_pChildView->GetSafeHwnd() : nullptr, *registered);
}

// Memory is allocated before the calculation, which runs over all m_nCount bars and not just the
// shown ones. With wholeView the child view is invalidated and painted at once; otherwise only
// this pane is repainted.
void CHisChartModule::Refresh(bool wholeView) {
    if (m_pHisQuotes) {
        AllocMem();
        Calc(0, m_pHisQuotes->m_nCount);
    }
    if (!m_pInd) return;
    if (!wholeView) {
        Repaint();
        return;
    }
    CChildView* view = m_pChildView;
    if (!view || !view->GetSafeHwnd()) return;
    view->Invalidate(TRUE);
    view->UpdateWindow();
}

// Returns 0 for an unknown command, for a selection that was cancelled or not found, and for a
// password that was cancelled or wrong. The other paths return 1, even where there was nothing to
// do.
int CHisChartModule::OnCmdMsg(UINT id) {
    formulakit::FormulaDialogMakers& dialogs = formulakit::FormulaDialogs();
    switch (id) {
        case kCmdSelectIndicator: {
            if (!dialogs.selectIndicator) return 0;
            CString name;
            short type = 0;
            {
                // Declared before the dialog, so the dialog is destroyed first, while the
                // library's resources are still current. The inner block then ends their use
                // before the chart is redrawn.
                const FormulaResources resources;
                std::unique_ptr<IDlgSelectIndicator> dialog = dialogs.selectIndicator();
                if (!dialog || dialog->DoModal(m_bMainChart != 0, name, type) != IDOK) return 0;
            }
            for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
                CIndicator* ind = g_MyIndicatorArray[k];
                // The main pane does not accept indicators with place 0, even when the name
                // matches.
                if (m_bMainChart && ind->m_nPlace == 0) continue;
                // The flag is refreshed on each entry the loop reaches, up to and including the
                // chosen one, so it is set before SetIndicator runs.
                ind->m_bIndexData = IsIndexIndicator(ind->m_strName) ? 1 : 0;
                if (ind->m_strName != name) continue;
                SetIndicator(name, type);
                Refresh(true);
                if (m_pHisQuotes && m_pHisQuotes->m_layout_view_type == 0 && HostIsChartView())
                    NotifyIndicatorChosen(name);
                return 1;
            }
            return 0;
        }
        case kCmdUsageNotes: {
            if (!m_pInd) return 1;
            CString usage = m_pInd->m_strUsage;
            // Notes made up only of white space count as empty and open no message box.
            usage.TrimRight();
            if (usage.IsEmpty()) return 1;
            const CString caption = m_pInd->m_strName + " - " + m_pInd->m_strDesc;
            CWnd* host = m_pHisQuotes ? m_pHisQuotes->m_pView : nullptr;
            if (host && host->GetSafeHwnd())
                host->MessageBox(usage, caption, MB_OK);
            else
                ::MessageBox(nullptr, usage, caption, MB_OK);
            return 1;
        }
        case kCmdAdjustParams: {
            if (!m_pInd || !dialogs.setParam) return 1;
            // The dialog works on a copy, so cancelling leaves the pane's indicator as it was.
            CIndicator edited;
            edited = *m_pInd;
            {
                const FormulaResources resources;
                std::unique_ptr<ISetParamDlg> dialog = dialogs.setParam();
                if (!dialog || dialog->DoModal(m_pChildView, edited) != IDOK) return 1;
            }
            *m_pInd = edited;
            UpdateRegisteredIndicator();
            Refresh(false);
            // The pane is painted by the chart's own window: it shows the new values now, not
            // at the next key.
            if (CWnd* host = m_pHisQuotes ? m_pHisQuotes->HostWindow() : nullptr) {
                host->InvalidateRect(&m_rect, FALSE);
                host->UpdateWindow();
            }
            return 1;
        }
        case kCmdEditFormula: {
            if (!m_pInd || m_pInd->m_arExp.GetSize() == 0) return 1;  // nothing to edit
            if (!m_pInd->m_strPassword.IsEmpty()) {
                CString typed;
                // Starts as a cancel, so a password dialog that cannot be made ends the command
                // just as a cancelled one does.
                INT_PTR answer = IDCANCEL;
                {
                    const FormulaResources resources;
                    std::unique_ptr<IDlgInputPassword> dialog =
                        dialogs.password ? dialogs.password() : nullptr;
                    if (dialog) answer = dialog->DoModal(typed);
                }
                const bool accepted = answer == IDOK && m_pInd->CheckPassword(typed);
                // The typed text is wiped right after the check, ahead of the returns below, so
                // neither a cancel nor a wrong password leaves it behind.
                platform::WipeString(typed);
                if (answer != IDOK) return 0;
                if (!accepted) {
                    ::MessageBox(nullptr, "密码错误!", "提示", MB_OK | MB_ICONERROR);
                    return 0;
                }
            }
            {
                const FormulaResources resources;
                std::unique_ptr<IFormulaDialog> dialog = dialogs.formula ? dialogs.formula() : nullptr;
                if (!dialog) return 1;
                // The dialog receives the pane's own indicator, unlike the parameter command, so
                // there is no copy to assign back after IDOK.
                dialog->SetTarget(m_pInd);
                if (dialog->DoModal() != IDOK) return 1;
            }
            UpdateRegisteredIndicator();
            Refresh(false);
            return 1;
        }
        default:
            return 0;
    }
}

// The pane's own popup is destroyed and made anew on each call, even when menu is null. The items
// are appended to the menu passed in, and the two that name the indicator appear only if the pane
// has one.
void CHisChartModule::AddMenu(CMenu* menu, CPoint) {
    if (m_pMenu && m_pMenu->GetSafeHmenu()) m_pMenu->DestroyMenu();
    m_pMenu = std::make_unique<CMenu>();
    m_pMenu->CreatePopupMenu();
    if (!menu) return;
    if (m_pInd) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kMenuSetIndicator, "设置" + m_strIndName);
        menu->AppendMenu(MF_STRING, kMenuSetParams, "设置" + m_strIndName + "参数");
    }
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kMenuAnalysis, "分析指标\tCtrl+I");
}

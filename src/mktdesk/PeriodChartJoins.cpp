/*
 * Hands the period charts their dialogs and the frame a maker for the value bar, through static
 * members and a callback, and takes the bar down at exit.
 */
#include "src/mktdesk/PeriodChartJoins.h"

#include "src/mktdesk/MainFrame.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisStatDlg.h"
#include "src/periodchart/KLineTipsDlg.h"
#include "src/periodchart/ValueBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Frame.h"

namespace mktdesk {

void JoinPeriodCharts(FrameParts& parts) {
    CHisQuotes::s_pStatDialog = periodchart::StatDialog();
    CHisChartModule::s_fnTipsDialog = &periodchart::ShowKLineTips;
    parts.makeValueBar = [](CWnd* frame, CPoint position) -> CWnd* {
        return periodchart::MakeFloatingValueBar(dynamic_cast<CFrameWnd*>(frame), position);
    };
}

// Both pointers are cleared before the window goes, so code run by its destruction finds no
// half-dead bar. With no bar, or on a second call, nothing happens.
void DeleteValueBar() {
    CValueBar* bar = g_MypWndValueBar;
    if (!bar) return;
    if (CHisQuotes::s_pValueBar == bar) CHisQuotes::s_pValueBar = nullptr;
    g_MypWndValueBar = nullptr;
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
    delete bar;
}

}  // namespace mktdesk

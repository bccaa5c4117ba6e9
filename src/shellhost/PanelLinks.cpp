#include "src/shellhost/PanelLinks.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

namespace shellhost {

CChildView* PanelsChildView() {
    return CModule::m_pChildView ? CModule::m_pChildView : g_MyChildView;
}

CClientSocket* ChildQuoteSession() {
    CChildView* view = PanelsChildView();
    return view ? &view->m_DataSocket : nullptr;
}

CClientSocket* ChildGjsSession() {
    CChildView* view = PanelsChildView();
    return view ? &view->m_GJSDataSocket : nullptr;
}

void TellLayout(CPanelView* sender, int type, const ST_PANEVIEW_ROW& row) {
    CChildView* view = PanelsChildView();
    if (!view || !view->m_pCurView) return;
    ST_PANEVIEW_ROW payload = row;
    ST_PANEVIEW_MSG msg{sender, type, &payload};
    view->m_pCurView->DoPaneViewMsg(&msg);
}

void TellLayoutStock(CPanelView* sender, int type, LONG stockId) {
    ST_PANEVIEW_ROW row;
    row.stockId = stockId;
    row.isStock = 1;
    row.positionId = 1;
    TellLayout(sender, type, row);
}

void PostOpenStock(LONG stockId) {
    if (CChildView* view = PanelsChildView(); view && view->GetSafeHwnd())
        view->PostMessage(appstate::kMsgOpenStock, static_cast<WPARAM>(stockId), 0);
}

}  // namespace shellhost

#include "src/newsmarks/StockTacticsView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CStockTacticsModule, CDrawnModuleWnd)
IMPLEMENT_DYNAMIC(CStockTacticsView, CPanelView)

// ---- CStockTacticsModule ----

CStockTacticsModule::CStockTacticsModule() : m_dataId(g_MyGetControlID()) {}

void CStockTacticsModule::SetStockID(LONG lStockID) {
    if (lStockID != m_lStockID) m_lStockID = lStockID;
}

void CStockTacticsModule::DrawPanel(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, g_MyUiColor[6]);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc->FillSolidRect(&inner, g_MyUiColor[0]);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(g_MyUiColor[10]);
    dc->DrawText(kCaption, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CStockTacticsModule::OnSize(UINT, int, int) {}

#include "src/quoteviews/SideTabs.h"

#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PanelView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"

namespace quoteviews {

SidePanelMaker g_pSidePanelMaker = nullptr;

bool IsIndexLike(const CStock* stock) {
    if (!stock) return false;
    return stock->IsIndex() ||
           (stock->m_dwType & (STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX | STOCK_CONCEPT_INDEX)) != 0;
}

LONG MarketIndexOf(LONG stockId) {
    return stockId < 1000000 ? kShanghaiComposite : kShenzhenComponent;
}

SideStockKind SideStockKindOf(LONG stockId) {
    const CStock* stock = g_MyGetStock(stockId);
    if (!stock) return SideStockKind::Other;
    SideStockKind kind = SideStockKind::Other;
    if (IsIndexLike(stock)) kind = SideStockKind::IndexLike;
    if (stock->IsFund()) kind = SideStockKind::Fund;
    if (stock->m_dwType & STOCK_GJS) kind = SideStockKind::Metals;
    return kind;
}

CRect SideInnerRect(CPanelView* view) {
    CRect client;
    view->GetClientRect(&client);
    return CRect(client.left + view->m_nOffset1, client.top + view->m_nOffset2,
                 client.right - view->m_nOffset3, client.bottom - view->m_nOffset4);
}

void PaintSideMargins(CPanelView* view, CBrush* brush) {
    CPaintDC dc(view);
    CRect client;
    view->GetClientRect(&client);
    const struct {
        int flag;
        int width;
        CRect strip;
    } sides[4] = {
        {view->m_bBorderLeft, view->m_nOffset1,
         CRect(client.left, client.top, client.left + view->m_nOffset1, client.bottom)},
        {view->m_bBorderRight, view->m_nOffset3,
         CRect(client.right - view->m_nOffset3, client.top, client.right, client.bottom)},
        {view->m_bBorderTop, view->m_nOffset2,
         CRect(client.left, client.top, client.right, client.top + view->m_nOffset2)},
        {view->m_bBorderBottom, view->m_nOffset4,
         CRect(client.left, client.bottom - view->m_nOffset4, client.right, client.bottom)},
    };
    for (const auto& side : sides) {
        if (side.flag != 1 || side.width <= 0) continue;
        CMemDC mem(&dc, side.strip);
        mem.FillRect(&side.strip, brush);
    }
}

bool CreateSideStrip(CTabWnd& strip, CWnd* parent) {
    if (!strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), parent, kSideStripId)) return false;
    strip.ModifyStyle(0, 0x20);
    return true;
}

CPanelView* MakeVolumeByPricePanel() {
    CPanelView* view = MakeSidePanel<CBarPVView>("CBarPVView");
    if (auto* table = dynamic_cast<CBarPVView*>(view)) table->set_show_in_flag(1);
    return view;
}

CPanelView* MakeBigOrdersPanel() {
    return MakeSidePanel<CStockBigBarView>("CStockBigBarView");
}

CPanelView* MakeFinancePanel() {
    return MakeSidePanel<CStockFinanceView>("CStockFinanceView");
}

void DestroySidePanel(std::unique_ptr<CPanelView>& panel) {
    if (!panel) return;
    panel->RemoveData(1);
    if (panel->GetSafeHwnd()) panel->DestroyWindow();
    panel.reset();
}

void MakeCompactChart(COLQuotesView* chart) {
    COLQuotes* module = chart ? chart->GetChart() : nullptr;
    if (!module) return;
    module->m_bBorder = 1;
    module->m_bRightAxis = 0;
    module->m_bTimeAxis = 0;
    module->set_DataType(0);
}

}  // namespace quoteviews

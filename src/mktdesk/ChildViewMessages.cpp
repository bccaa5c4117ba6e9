// The child view's private window messages, the base-data reload, the left tab strip's clicks,
// the formula window's toggle and the two border lines it paints.

#include "src/appstate/CommandIds.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/FormulaPane.h"
#include "src/mktdesk/IndustryMarks.h"
#include "src/mktdesk/MyChildView.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Window.h"

namespace {

using namespace appstate;
using namespace mktdesk::viewtype;
constexpr int kBorderColour = 6;

}  // namespace

LRESULT CMyChildView::OnBaseDataReadyMessage(WPARAM, LPARAM) {
    ReloadBaseData();
    if (g_MyScrollInfoStatus) g_MyScrollInfoStatus->SetNotice(CString());
    return 0;
}

LRESULT CMyChildView::OnBaseDataMissingMessage(WPARAM, LPARAM) {
    // Said on the information bar, where it stays in sight without holding up the person's work
    // (a box would stop whatever they started while the download was failing).
    OutputDebugString("CMyChildView: the base data are missing; the information bar says so");
    if (g_MyScrollInfoStatus) g_MyScrollInfoStatus->SetNotice(kBaseDataMissingNotice);
    return 0;
}

LRESULT CMyChildView::OnOpenStockMessage(WPARAM wParam, LPARAM) {
    const LONG stock = static_cast<LONG>(wParam);
    if (!g_MyGetStock(stock)) return 0;
    ActivePanelView(kMainQuote, 0);
    if (m_nViewType == kMainQuote && m_pCurView) {
        m_pCurView->SetStockID(stock);
        m_pCurView->RequestData();
        if (mktdesk::HasLiveWindow(m_pCurView)) m_pCurView->SetFocus();
    }
    return 0;
}

LRESULT CMyChildView::OnPopupViewMessage(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0 || lParam == 1) OnRegisterPopupView(wParam, lParam);
    return 0;
}

LRESULT CMyChildView::OnForcedOffLineMessage(WPARAM, LPARAM) {
    m_pHost->ExitForcedOffLine();
    return 0;
}

void CMyChildView::ReloadBaseData() {
    g_MyLoadppword();
    // The names take the readings of the word lists just loaded now, not at the next code list:
    // the lists of a first start arrive after the code list was read.
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i)
        if (CStock* stock = g_MyStocksArray.GetAt(i)) stock->MakePY();
    g_MyInitIndicator();
    g_MyLoadFinance();
    mktdesk::MarkFavouritesAndIndustries();
    g_MyLoadPower();
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        CPanelView* page = m_arrPages[i];
        if (page->m_nPageType != 0 || page->m_bInPopup) continue;
        if (auto* table = dynamic_cast<CQuoteTablePage*>(page)) table->InitModule();
        if (mktdesk::HasLiveWindow(page)) page->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
        break;
    }
    OutputDebugString("CMyChildView: the base data are reloaded");
}

void CMyChildView::OnLeftTabClick(int type, const CString& text) {
    if (m_bSelectingLeftTab) return;
    if (text == "指标树") {
        ToggleFormulaWindow();
        return;
    }
    UINT command = 0;
    switch (type) {
        case kMainQuote:
            command = text == "分时图" ? kCmdIntraday : kCmdPeriodChart;
            break;
        case 5:
            command = kCmdCompanyInfo;
            break;
        case 6:
            command = kCmdTicks;
            break;
        case 7:
            command = kCmdVolumeByPrice;
            break;
        default:
            return;
    }
    // The frame routes the command back here after its own table.
    if (CWnd* frame = GetParent(); mktdesk::HasLiveWindow(frame)) frame->SendMessage(WM_COMMAND, command, 0);
}

void CMyChildView::ToggleFormulaWindow() {
    CWnd* formula = m_pFormulaWnd->Window();
    if (!mktdesk::HasLiveWindow(formula)) return;
    const bool wasVisible = formula->IsWindowVisible() != FALSE;
    formula->ShowWindow(wasVisible ? SW_HIDE : SW_SHOW);
    if (wasVisible)
        m_bFormulaReopen = 0;
    else
        m_pFormulaWnd->FreshFormulaTree();
    LayoutChildWnds();
}

void CMyChildView::DrawBorderLines(CDC& dc, const CRect& client) {
    CPen pen(PS_SOLID, 1, g_MyUiColor[kBorderColour]);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(client.left, client.top);
    dc.LineTo(client.right, client.top);
    dc.MoveTo(client.right, client.bottom - 1);
    dc.LineTo(client.left - 1, client.bottom - 1);
    dc.SelectObject(old);
}

// The K-line controller's side of the single-stock day download.
#include "src/periodchart/DayDownloader.h"
#include "src/periodchart/HisQuotes.h"

// Requests one stock's day data through a loader created on first use and reused; a reply reaches
// the main pane's signals only if its stock is still shown.
void CHisQuotes::RequestDayDownload() {
    if (!m_pDayLoader) m_pDayLoader = std::make_unique<periodchart::CGetbjDlg>();
    m_pDayLoader->SetNotifyWnd(m_pOwner);
    m_pDayLoader->RequestStock(m_lStockID);
}

void CHisQuotes::RecveHisDayBySing(LONG stockId) {
    if (stockId != m_lStockID || m_arrChart.GetSize() == 0) return;
    CHisChartModule* main = Pane(0);
    if (main && main->m_bMainChart) main->AddStrengeIndSig(1, stockId);
}

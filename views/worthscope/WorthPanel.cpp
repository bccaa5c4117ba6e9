/*
 * Keeps the finance reports of one stock for a derived panel and repaints when the stock changes.
 * RequestData reads the local copy first and then queues a download, whose completion message
 * leads back to TakeReportFile, the one place where reports are stored. SetStockID only empties
 * the panel, so RequestData must follow to fill it.
 */
#include "views/worthscope/WorthPanel.h"

#include "views/worthscope/WorthData.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/OffScreenPaint.h"
#include "platform/core/Process.h"

namespace worthscope {

CWorthPanel::~CWorthPanel() {
    if (GetSafeHwnd()) CancelReports(GetSafeHwnd());
}

void CWorthPanel::RequestData() {
    if (const CStock* stock = g_MyGetStock(m_lStockID); stock && GetSafeHwnd()) {
        // A copy from an earlier day serves at once; the downloader brings a newer one.
        if (!m_bReports) TakeReportFile(ReportLocalPath(*stock));
        // Queued even when reports are already held, so a newer file can replace them.
        RequestReports(GetSafeHwnd(), *stock);
    }
    // Runs without a stock or a window too, so an override must check for both itself.
    RequestMore();
}

void CWorthPanel::RemoveData(int nFlag) {
    // A zero flag cancels nothing.
    if (!nFlag) return;
    if (GetSafeHwnd()) CancelReports(GetSafeHwnd());
    CancelMore();
}

void CWorthPanel::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    m_reports.clear();
    // Lets the next RequestData read the new stock's local file.
    m_bReports = false;
    ClearMore();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CWorthPanel::ApplyConfig() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

bool CWorthPanel::TakeReportFile(const CString& localPath) {
    const CStock* stock = g_MyGetStock(m_lStockID);
    // A download queued for the previous stock may finish after the switch; its path differs, so
    // it is dropped.
    if (!stock || localPath != ReportLocalPath(*stock)) return false;
    std::optional<std::vector<Report>> reports = LoadReports(localPath);
    if (!reports) return false;
    // Replaced only after a good load, so a refused file leaves the earlier reports in place. Both
    // members are set before OnReports, which may read them.
    m_reports = std::move(*reports);
    m_bReports = true;
    OnReports();
    return true;
}

LRESULT CWorthPanel::OnDownloaded(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!path) return 0;
    if (!DownloadSucceeded(lParam)) {
        OutputDebugString("worthscope: finance reports not downloaded");
        return 0;
    }
    TakeReportFile(path);
    return 0;
}

void CWorthPanel::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
        dc->FillSolidRect(&client, shellhost::BackColour());
        CFont* old = dc->SelectObject(shellhost::PanelFont());
        Draw(dc, client);
        dc->SelectObject(old);
    });
}

BOOL CWorthPanel::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole background itself, so erasing first would only add flicker.
    return TRUE;
}

void CWorthPanel::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

const platform::ui::MessageTable* CWorthPanel::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CWorthPanel>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CWorthPanel::OnDownloaded>(static_cast<UINT>(kMsgDownLoadFileComplete)),
    };
    // Messages not listed here go on to the base panel's table.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

}  // namespace worthscope

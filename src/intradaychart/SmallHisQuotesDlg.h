#pragma once
// CSmallHisQuotesDlg: the history-intraday window, one for the whole program. It shows one past
// trading day of one stock: the intraday chart of that day on the left and the tick bar of the
// day's trades in the right 208 pixels. The period chart opens it on a day bar; Page Up and
// Page Down move its opener one day back or on, Escape and Enter leave it (while the chart shows
// its cursor, they go to the chart).
//
// The quote connections hand every reply carrying one of its two data ids (the chart's minutes,
// the tick bar's trades) to it alone, through the session hook g_MyCreateSmallHisQuotesDlg
// installs.

#include "src/intradaychart/HisBarModule.h"
#include "src/intradaychart/HisDayDlg.h"
#include "src/intradaychart/OLQuotes.h"

class CSmallHisQuotesDlg : public CHisDayDlg<COLQuotes, CHisBarModule>, public IOLQuotesTickWindow {
public:
    static constexpr UINT IDD = 3011;

    explicit CSmallHisQuotesDlg(CWnd* pParent = nullptr);
    ~CSmallHisQuotesDlg() override;

    // ---- IOLQuotesTickWindow ----
    COLQuotes* GetChart() override { return m_pChart.get(); }
    BOOL IsVisible() override;
    void LocateTicks(LONG hhmm) override { CHisDayDlg::LocateTicks(hhmm); }
    void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) override {
        CHisDayDlg::DrawDotLine(pDC, dash, gap, x1, y1, x2, y2);
    }
    CWnd* GetWindow() override { return this; }

protected:
    // CHisDayDlg overrides
    DWORD ChartDataId() const override { return m_pChart->m_dwLiveID; }
    DWORD TickDataId() const override { return m_pTicks->m_dwDataID; }
    void InitChart(COLQuotes& chart) override { chart.m_nHostMode = COLQuotes::kHostHistoryWindow; }
    bool ChartKeepsKey(UINT key) override;
};

// Returns the program's history-intraday window, creating it (hidden, without a parent) and
// storing it in g_MypSmallHisQuotesDlg the first time.
CSmallHisQuotesDlg* g_MyCreateSmallHisQuotesDlg();

namespace intraday {
// Registers the window's dialog template with the library's resources.
void RegisterSmallHisQuotesTemplate();
}  // namespace intraday

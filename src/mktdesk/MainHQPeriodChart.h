#pragma once
// The main quote page's period (K-line) chart: the K-line panel view CHisQuotesView as the page
// drives its charts, with the page standing in as the K-line controller's host (flags, layout,
// chip distribution, typed codes). The start-up installs the page's chart maker and the period
// chart's command test.

#include "src/quoteviews/MainHQParts.h"

#include <memory>

class CHisQuotesView;
class IHisQuotesPage;

namespace mktdesk {

class MainHQPeriodChart final : public quoteviews::IMainHQChart {
public:
    MainHQPeriodChart();
    ~MainHQPeriodChart() override;
    MainHQPeriodChart(const MainHQPeriodChart&) = delete;
    MainHQPeriodChart& operator=(const MainHQPeriodChart&) = delete;

    CPanelView* View() override;
    CModule* Module() override;
    void SetOverlaySwitch(int on) override { m_nOverlay = on; }
    int OverlaySwitch() override { return m_nOverlay; }
    void SetSizeFlags(int large, int largeVer, int mid) override;
    void SetLargeFlag(int large) override;
    short BarCount() override;
    short CursorPos() override;
    int RefStocksAdd(LONG id) override;
    int RefStocksRemove(LONG id) override;
    int RefStocksFind(LONG id) override;
    void RefStocksRemoveAll() override;
    CHisQuotes* HistoryQuote() override;
    IOLQuotesMineData* MineData() override;
    bool OverlayFlags(bool& market, bool& industry) override;
    void SetHQTypeSort(int type) override;
    short GetDataType() override;
    int GetMainChartStyle() override;
    void EnterReplayData(LONG stockId) override;
    void LeaveReplayData() override;
    int OnMenu(UINT id) override;
    int OnUpdateMenu(CCmdUI* ui) override;

    CHisQuotesView& PanelView();
    // The page the controller reaches once the view's window stands on it; null before.
    IHisQuotesPage* Host() const;

private:
    class KLineView;
    std::unique_ptr<KLineView> m_pView;
    int m_nOverlay = 0;
    LONG m_lHolderStock = -1;
};

// The page's chart maker: the period chart for mode 1, null for mode 0 (the page then makes
// its own intraday chart).
std::unique_ptr<quoteviews::IMainHQChart> MakeMainHQChart(int mode);
// Installs MakeMainHQChart and the period chart's command test for the page.
void InstallMainHQCharts();

}  // namespace mktdesk

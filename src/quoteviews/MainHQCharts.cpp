// The intraday chart as the main quote page drives it, and the two part makers.
#include "src/quoteviews/MainHQParts.h"

#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/ReviewHolder.h"
#include "src/quoteviews/MainHQLayout.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"

namespace quoteviews {

MainHQChartMaker g_pMainHQChartMaker = nullptr;
MainHQTopBarMaker g_pMainHQTopBarMaker = nullptr;

namespace {

class IntradayChart final : public IMainHQChart {
public:
    CPanelView* View() override { return &m_view; }
    CModule* Module() override { return m_view.GetChart(); }
    IOLQuotesMineData* MineData() override { return m_view.get_mine_obj(); }
    void SetOverlaySwitch(int on) override { m_nOverlay = on; }
    int OverlaySwitch() override { return m_nOverlay; }
    bool OverlayFlags(bool& market, bool& industry) override {
        COLQuotes* chart = m_view.GetChart();
        if (!chart) return false;
        market = chart->m_bMarketIndexRef != 0;
        industry = chart->m_bIndustryRef != 0;
        return true;
    }
    void SetSizeFlags(int large, int largeVer, int) override {
        if (COLQuotes* chart = m_view.GetChart()) {
            chart->m_bLargeChart = large;
            chart->m_bLargeChartVert = largeVer;
        }
    }
    void SetLargeFlag(int large) override {
        if (COLQuotes* chart = m_view.GetChart()) chart->m_bLargeChart = large;
    }
    short BarCount() override {
        COLQuotes* chart = m_view.GetChart();
        return chart ? static_cast<short>(chart->LastCursorPos() + 1) : 0;
    }
    short CursorPos() override {
        COLQuotes* chart = m_view.GetChart();
        return chart && chart->m_bCursorShown ? static_cast<short>(chart->m_CheckPos) : -1;
    }
    int RefStocksAdd(LONG id) override {
        return m_view.GetChart() ? m_view.GetChart()->RefStocks_Add(id) : 0;
    }
    int RefStocksRemove(LONG id) override {
        return m_view.GetChart() ? m_view.GetChart()->RefStocks_Remove(id) : 0;
    }
    int RefStocksFind(LONG id) override {
        return m_view.GetChart() ? m_view.GetChart()->RefStocks_Find(id) : 0;
    }
    void RefStocksRemoveAll() override {
        if (COLQuotes* chart = m_view.GetChart()) chart->RefStocks_RemoveAll();
    }
    void EnterReplayData(LONG stockId) override {
        COLQuotes* chart = m_view.GetChart();
        if (!chart) return;
        panelbase::TakeReviewHolder(stockId, chart->m_pReviewData, m_lHolderStock);
    }
    void LeaveReplayData() override {
        COLQuotes* chart = m_view.GetChart();
        if (!chart) return;
        panelbase::ReleaseReviewHolder(chart->m_pReviewData, m_lHolderStock);
        chart->m_bReview = 0;
    }
    int LastReplayTime() override {
        COLQuotes* chart = m_view.GetChart();
        if (!chart || !chart->m_bReview || !chart->m_pReviewData) return 0;
        const CDataMng* holder = chart->m_pReviewData;
        const size_t bytes =
            static_cast<size_t>(std::max(holder->m_nCapacity, 0)) * stockdb::kReplayRecordSize;
        return LastReplayRecordTime(holder->m_pData, bytes, holder->m_nCount);
    }
    int OnMenu(UINT id) override { return m_view.GetChart() ? m_view.GetChart()->OnMenu(id) : 0; }
    int OnUpdateMenu(CCmdUI* ui) override {
        return m_view.GetChart() ? m_view.GetChart()->OnUpdateMenu(ui) : 0;
    }

private:
    COLQuotesView m_view;
    int m_nOverlay = 0;
    LONG m_lHolderStock = -1;
};

}  // namespace

bool (*g_pPeriodChartCanDeal)(UINT id) = nullptr;

bool MainHQChartCanDeal(int mode, UINT id) {
    if (mode == 0) return COLQuotesView::is_can_deal_common_id(id);
    return g_pPeriodChartCanDeal && g_pPeriodChartCanDeal(id);
}

std::unique_ptr<IMainHQChart> MakeIntradayChart() {
    return std::make_unique<IntradayChart>();
}

}  // namespace quoteviews

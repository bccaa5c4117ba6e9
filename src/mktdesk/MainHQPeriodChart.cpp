#include "src/mktdesk/MainHQPeriodChart.h"

#include "src/panelbase/ReviewHolder.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesHost.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/quoteviews/MainHQMoudle.h"

#include "platform/user/Window.h"

namespace mktdesk {

namespace {

// The main quote page as the K-line controller calls it, both as the page hosting the chart
// and as the page above its panel view.
class PageForPeriodChart final : public IHisQuotesPage {
public:
    explicit PageForPeriodChart(CMainHQMoudle& page) : m_page(page) {}

    void ChaneHisWndNum(int detach) override { m_page.ChaneHisWndNum(detach); }
    void OnSizeChange() override { m_page.OnSizeChange(); }
    void CostMouseMove(int pos, float value) override { m_page.CostMouseMove(pos, value); }
    int Input(CString text) override { return m_page.Input(text); }
    int get_flag_of_large_chart() override { return m_page.m_flags.large; }
    void set_flag_of_large_char(int flag) override { m_page.SetLargeFlag(flag); }
    int get_flag_of_mid_chart() override { return m_page.m_flags.mid; }
    void set_flag_of_mid_char(int flag) override { m_page.SetMidFlag(flag); }
    int get_flag_of_large_chart_vert() override { return m_page.m_flags.largeVer; }
    void set_flag_of_large_char_vert(int flag) override { m_page.m_flags.largeVer = flag; }
    void Resize(int width, int height) override { m_page.LayoutPage(width, height); }
    CRect GetClientRect() override {
        CRect rc;
        if (::IsWindow(m_page.GetSafeHwnd())) m_page.GetClientRect(&rc);
        return rc;
    }
    void RequestDataOnResize() override { m_page.RequestDataOnResize(); }

private:
    CMainHQMoudle& m_page;
};

}  // namespace

// The K-line panel view that, once its window stands on the page, gives its controller the
// page as host.
class MainHQPeriodChart::KLineView final : public CHisQuotesView {
public:
    ~KLineView() override {
        // The controller outlives this part of the view: it must not reach the host after it.
        if (CHisQuotes* chart = GetChart()) {
            chart->m_pHostPage = nullptr;
            chart->m_pPageAbove = nullptr;
        }
    }

    std::unique_ptr<PageForPeriodChart> m_pHost;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
        if (CHisQuotesView::OnCreate(lpCreateStruct) == -1) return -1;
        auto* page = dynamic_cast<CMainHQMoudle*>(GetParent());
        CHisQuotes* chart = GetChart();
        if (page && chart) {
            m_pHost = std::make_unique<PageForPeriodChart>(*page);
            chart->m_pHostPage = m_pHost.get();
            chart->m_pPageAbove = m_pHost.get();
        }
        return 0;
    }
};

MainHQPeriodChart::MainHQPeriodChart() : m_pView(std::make_unique<KLineView>()) {}

MainHQPeriodChart::~MainHQPeriodChart() {
    LeaveReplayData();
    if (::IsWindow(m_pView->GetSafeHwnd())) m_pView->DestroyWindow();
}

CHisQuotesView& MainHQPeriodChart::PanelView() {
    return *m_pView;
}

IHisQuotesPage* MainHQPeriodChart::Host() const {
    return m_pView->m_pHost.get();
}

CPanelView* MainHQPeriodChart::View() {
    return m_pView.get();
}

CModule* MainHQPeriodChart::Module() {
    return m_pView->GetChart();
}

void MainHQPeriodChart::SetSizeFlags(int large, int largeVer, int mid) {
    if (CHisQuotes* chart = m_pView->GetChart()) {
        chart->m_bBigChart = large;
        chart->m_bLargeChartVert = largeVer;
        chart->m_bMidChart = mid;
    }
}

void MainHQPeriodChart::SetLargeFlag(int large) {
    if (CHisQuotes* chart = m_pView->GetChart()) chart->m_bBigChart = large;
}

short MainHQPeriodChart::BarCount() {
    const CHisQuotes* chart = m_pView->GetChart();
    return chart ? chart->m_nCount : 0;
}

short MainHQPeriodChart::CursorPos() {
    const CHisQuotes* chart = m_pView->GetChart();
    return chart && chart->m_nCursorPos >= 0 ? chart->m_nCursorPos : -1;
}

int MainHQPeriodChart::RefStocksAdd(LONG id) {
    return m_pView->GetChart() ? m_pView->GetChart()->RefStocks_Add(id) : 0;
}

int MainHQPeriodChart::RefStocksRemove(LONG id) {
    return m_pView->GetChart() ? m_pView->GetChart()->RefStocks_Remove(id) : 0;
}

int MainHQPeriodChart::RefStocksFind(LONG id) {
    return m_pView->GetChart() ? m_pView->GetChart()->RefStocks_Find(id) : 0;
}

void MainHQPeriodChart::RefStocksRemoveAll() {
    if (CHisQuotes* chart = m_pView->GetChart()) chart->RefStocks_RemoveAll();
}

CHisQuotes* MainHQPeriodChart::HistoryQuote() {
    return m_pView->GetChart();
}

IOLQuotesMineData* MainHQPeriodChart::MineData() {
    return m_pView->get_mine_obj();
}

bool MainHQPeriodChart::OverlayFlags(bool& market, bool& industry) {
    const CHisQuotes* chart = m_pView->GetChart();
    if (!chart) return false;
    market = chart->m_bRefGrial != 0;
    industry = chart->m_bRefIndust != 0;
    return true;
}

void MainHQPeriodChart::SetHQTypeSort(int type) {
    m_pView->SetHQTypeSort(type);
}

short MainHQPeriodChart::GetDataType() {
    return m_pView->GetDataType();
}

int MainHQPeriodChart::GetMainChartStyle() {
    const CHisQuotes* chart = m_pView->GetChart();
    return chart ? chart->m_nKLineType : -1;
}

void MainHQPeriodChart::EnterReplayData(LONG stockId) {
    if (CHisQuotes* chart = m_pView->GetChart())
        panelbase::TakeReviewHolder(stockId, chart->m_pReviewData, m_lHolderStock);
}

void MainHQPeriodChart::LeaveReplayData() {
    CHisQuotes* chart = m_pView->GetChart();
    if (!chart) return;
    panelbase::ReleaseReviewHolder(chart->m_pReviewData, m_lHolderStock);
    chart->m_bReview = 0;
}

int MainHQPeriodChart::OnMenu(UINT id) {
    return m_pView->GetChart() ? m_pView->GetChart()->OnMenu(id) : 0;
}

int MainHQPeriodChart::OnUpdateMenu(CCmdUI* ui) {
    return m_pView->GetChart() ? m_pView->GetChart()->OnUpdateMenu(ui) : 0;
}

std::unique_ptr<quoteviews::IMainHQChart> MakeMainHQChart(int mode) {
    if (mode == 1) return std::make_unique<MainHQPeriodChart>();
    return nullptr;
}

void InstallMainHQCharts() {
    quoteviews::g_pMainHQChartMaker = MakeMainHQChart;
    quoteviews::g_pPeriodChartCanDeal = CHisQuotesView::is_can_deal_common_id;
}

}  // namespace mktdesk

#include "src/mktdesk/ChartViewMakers.h"

#include "src/mktdesk/LayoutKlinePane.h"
#include "src/mktdesk/MainHQPeriodChart.h"

#include "src/formulakit/SetParamDlg.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/QuoteTablePackingView.h"

namespace mktdesk {

namespace {

// The ranking pack's charts: an intraday view without its tab row and a period view, both as
// panes of a composite page.
class RankingChartMaker : public pricegrid::RankingChartFactory {
public:
    CPanelView* NewIntradayView() override {
        auto* view = new COLQuotesView;
        view->set_layout_view_type(1);
        view->SetNeedShowTabWnd(0);
        return view;
    }
    void IntradayCreated(CPanelView* view) override {
        if (auto* intraday = dynamic_cast<COLQuotesView*>(view); intraday && intraday->GetChart())
            intraday->GetChart()->m_bSettingsOwner = 0;
    }
    CPanelView* NewPeriodView() override {
        auto* view = new CHisQuotesView;
        view->set_layout_view_type(1);
        return view;
    }
    void RegCbProcNewDataYy(CPanelView* view, std::function<void()> callback) override {
        if (auto* period = dynamic_cast<CHisQuotesView*>(view))
            period->RegCbProcNewDataYy(std::move(callback));
    }
};

}  // namespace

pricegrid::RankingChartFactory& RankingCharts() {
    static RankingChartMaker charts;
    return charts;
}

void InstallChartViewMakers() {
    pricegrid::SetRankingChartFactory(&RankingCharts());
    CHisChartModule::s_fnMineData = [](CPanelView* host) -> IHisMineData* {
        auto* view = dynamic_cast<CHisQuotesView*>(host);
        return view ? view->get_mine_obj() : nullptr;
    };
    InstallLayoutKlinePane();
    // The main quote page's K-line chart.
    InstallMainHQCharts();
    // The charts' indicator choice, parameter and password dialogs.
    formulakit::InstallFormulaDialogMakers();
}

}  // namespace mktdesk

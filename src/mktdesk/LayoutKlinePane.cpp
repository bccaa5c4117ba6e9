#include "src/mktdesk/LayoutKlinePane.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesHost.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/quoteviews/LayoutChipLinks.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/WrapPanes.h"

namespace mktdesk {

namespace {

constexpr UINT kMetalsChartCode = 97;

// The host of a layout's chart as its controller sees it: the chip notifications go to the chip
// panes following the chart; everything else of the main quote page is absent in a layout (the
// controller asks for it only on the main quote page).
class ChipHost final : public IHisQuotesPage {
public:
    quoteviews::IChartChipFollower* follower = nullptr;

    void ChaneHisWndNum(int detach) override {
        if (follower) follower->ChaneHisWndNum(detach);
    }
    void OnSizeChange() override {
        if (follower) follower->OnSizeChange();
    }
    void CostMouseMove(int pos, float value) override {
        if (follower) follower->CostMouseMove(pos, value);
    }
    int Input(CString) override { return 0; }
    int get_flag_of_large_chart() override { return 0; }
    void set_flag_of_large_char(int) override {}
    int get_flag_of_mid_chart() override { return 0; }
    void set_flag_of_mid_char(int) override {}
    int get_flag_of_large_chart_vert() override { return 0; }
    void set_flag_of_large_char_vert(int) override {}
    void Resize(int, int) override {}
    CRect GetClientRect() override { return CRect(); }
    void RequestDataOnResize() override {}
};

// The period chart view of a layout pane: its controller's chip notifications reach the chip
// panes that follow it, and when the bars of another stock or period have come in, those panes
// are shown the newest bar (on the main quote page the page does this when it binds its panel).
class LayoutPeriodView final : public CHisQuotesView {
public:
    ~LayoutPeriodView() override {
        // The controller outlives this part of the view: it must not reach the host after it.
        if (CHisQuotes* chart = GetChart(); chart && chart->m_pHostPage == &m_host)
            chart->m_pHostPage = nullptr;
    }

    void SetChipFollower(quoteviews::IChartChipFollower* follower) {
        m_host.follower = follower;
        m_shown = Shown{};
        if (CHisQuotes* chart = GetChart()) chart->m_pHostPage = follower ? &m_host : nullptr;
    }

    // CPanelView overrides
    void ProcData(int nFlag) override {
        CHisQuotesView::ProcData(nFlag);
        CHisQuotes* chart = GetChart();
        if (!chart || !m_host.follower) return;
        if (chart->m_nCount <= 0) {
            m_shown = Shown{};  // the bars are being loaded again: show the newest once they came
            return;
        }
        // Pages of bars come in one after another; the shown range is set after the last one.
        if (chart->m_bLoading || chart->m_nDrawEnd <= 0) return;
        const Shown now{chart->m_lStockID, chart->m_nPeriod, chart->m_cPowerType};
        if (now == m_shown) return;
        m_shown = now;
        m_host.follower->CostMouseMove(chart->m_nCount - 1, 0.0f);
    }

private:
    // The bars the chip panes were last shown the newest of.
    struct Shown {
        LONG stock = -1;
        short period = -1;
        int power = -1;
        bool operator==(const Shown&) const = default;
    };

    ChipHost m_host;
    Shown m_shown;
};

CPanelView* NewPeriodView() {
    return new LayoutPeriodView;
}

CHisQuotes* ControllerOf(CPanelView* view) {
    auto* period = dynamic_cast<CHisQuotesView*>(view);
    return period ? period->GetChart() : nullptr;
}

}  // namespace

void InstallLayoutKlinePane() {
    quoteviews::HisChartHooks hooks;
    hooks.make = NewPeriodView;
    // The view ties its controller to itself when its window is made and lays it out on every
    // size. A layout's chart is then set up as a layout chart: candles in three panes, whatever
    // the user's own K-line settings hold (a saved layout may give its own style afterwards).
    hooks.afterCreate = [](CPanelView* view) {
        if (CHisQuotes* chart = ControllerOf(view)) chart->InitLayout();
    };
    // The wrappers hand out the information-mine data as the intraday wrapper does: as the
    // information bar's interface.
    hooks.mineObj = [](CPanelView* view) -> void* {
        auto* period = dynamic_cast<CHisQuotesView*>(view);
        IOLQuotesMineData* data = period ? period->get_mine_obj() : nullptr;
        return data;
    };
    hooks.controller = ControllerOf;
    hooks.barCount = [](CPanelView* view) -> short {
        const CHisQuotes* chart = ControllerOf(view);
        return chart ? chart->m_nCount : 0;
    };
    hooks.setChipFollower = [](CPanelView* view, quoteviews::IChartChipFollower* follower) {
        if (auto* period = dynamic_cast<LayoutPeriodView*>(view)) period->SetChipFollower(follower);
    };
    CWrap_HisQuotes::s_HisChart = hooks;
    quoteviews::SetPaneMaker(kMetalsChartCode, [] { return NewPeriodView(); });
}

}  // namespace mktdesk

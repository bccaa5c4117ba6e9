#include "src/mktdesk/LayoutKlinePane.h"

#include "src/periodchart/HisQuotesView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/WrapPanes.h"

namespace mktdesk {

namespace {

constexpr UINT kMetalsChartCode = 97;

CPanelView* NewPeriodView() {
    return new CHisQuotesView;
}

}  // namespace

void InstallLayoutKlinePane() {
    quoteviews::HisChartHooks hooks;
    hooks.make = NewPeriodView;
    // The view ties its controller to itself when its window is made and lays it out on every
    // size; the wrapper places it, so nothing is left to do after creation.
    hooks.afterCreate = nullptr;
    // The wrappers hand out the information-mine data as the intraday wrapper does: as the
    // information bar's interface.
    hooks.mineObj = [](CPanelView* view) -> void* {
        auto* period = dynamic_cast<CHisQuotesView*>(view);
        IOLQuotesMineData* data = period ? period->get_mine_obj() : nullptr;
        return data;
    };
    CWrap_HisQuotes::s_HisChart = hooks;
    quoteviews::SetPaneMaker(kMetalsChartCode, [] { return NewPeriodView(); });
}

}  // namespace mktdesk

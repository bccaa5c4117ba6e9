#include "src/mktdesk/BuiltPages.h"

#include "src/holderstats/SMAnalysisMng.h"
#include "src/infodoc/TxtView.h"
#include "src/mktdesk/ChartMineData.h"
#include "src/mktdesk/ChartViewMakers.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/BargainView.h"
#include "src/quotepanels/DayView.h"
#include "src/quotepanels/StockLinkerMode.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/LayoutJoins.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/mktdesk/Config.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/MainHQTopTab.h"
#include "src/quoteviews/MainHQView.h"
#include "src/shellhost/PageRegistry.h"
#include "src/webpanels/QuanJingView.h"
#include "src/webpanels/YiJianXuanGu.h"
#include "views/genericpane/CommonViewerView.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "views/rankboard/SortGridView.h"
#include "views/ratingboard/StarView.h"
#include "views/tileview/MultiStockView.h"
#include "views/worthscope/ValueRaderView.h"

namespace mktdesk {

void RegisterBuiltPages() {
    // The child view's quote table shows the first two column-set tabs on its left.
    shellhost::RegisterPageClass("CQuoteTableView", [] {
        auto* table = new CQuoteTableView;
        table->SetShowTabNum(2);
        return table;
    });
    shellhost::RegisterPageClass("CQuoteTablePackingView", [] { return new CQuoteTablePackingView; });
    shellhost::RegisterPageClass("CBargainView", [] { return new CBargainView; });
    shellhost::RegisterPageClass("CBarPVView", [] { return new CBarPVView; });
    shellhost::RegisterPageClass("CDayView", [] { return new CDayView; });
    shellhost::RegisterPageClass("CTxtView", [] { return new CTxtView(false); });
    shellhost::RegisterPageClass("CSMAnalysisMng", [] { return new CSMAnalysisMng; });
    shellhost::RegisterPageClass("CGroupStatView", [] { return new CGroupStatView; });
    quoteviews::TheLayoutPageHooks().getEntryLayout = [] { return g_MyGetEnteryLayout(); };
    quoteviews::TheLayoutPageHooks().setEntryLayout = [](const CString& name) { g_MySetEnteryLayout(name); };
    // The layout page's tree, pane factory and save dialog.
    quoteviews::InstallLayoutJoins();
    shellhost::RegisterPageClass("CLayoutView", [] { return new CLayoutPage; });
    shellhost::RegisterPageClass("CMainHQView", [] { return new CMainHQView; });
    // The page's top tab bar (periods, ex-rights, overlays, favourites, drawing, chart size).
    quoteviews::g_pMainHQTopBarMaker = quoteviews::MakeMainHQTopBar;
    // The intraday chart reaches the page it stands in.
    COLQuotes::s_pPageOf = CMainHQView::IntradayHostOf;
    // The quote table hands the main quote page its group and asks for the group's sort values.
    pricegrid::SetMainQuotePageCalls({[](CPanelView* page, CGroup& group) {
                                          if (auto* main = dynamic_cast<CMainHQView*>(page))
                                              main->SetGroup(group);
                                      },
                                      [](CPanelView* page) {
                                          if (auto* main = dynamic_cast<CMainHQView*>(page))
                                              main->Request_QueryValueByFields();
                                      }});
    // Opening a member of the related blocks hands the block to the main quote page first, so
    // that its page keys walk the block.
    quotepanels::SetMainPageSetGroupHook([](CPanelView* page, CGroup& group) {
        if (auto* main = dynamic_cast<CMainHQView*>(page)) main->SetGroup(group);
    });
    // The child view's web pages are of kind -1.
    shellhost::RegisterPageClass("CWebPageMngCtrl", [] { return new CWebPageMngCtrl(-1); });
    shellhost::RegisterPageClass("CWebPageMngCtrlEx", [] { return new CWebPageMngCtrlEx; });
    shellhost::RegisterPageClass("CHisQuotesView", [] { return new CHisQuotesView; });
    shellhost::RegisterPageClass("CQuanJIngView", [] { return new CQuanJIngView; });
    shellhost::RegisterPageClass("CYiJianXuanGu", [] { return new CYiJianXuanGu; });
    // The pages of the outside view libraries: the ranking grid (also the pop-up pane of the
    // ranking codes), the star chart and the general data viewer.
    shellhost::RegisterPageClass("CSortGridView", [] { return new CSortGridView; });
    shellhost::RegisterPageClass("CStarView", [] { return new CStarView; });
    shellhost::RegisterPageClass("CommonViewerView", [] { return new CommonViewerView(true); });
    // The multi-stock page; the quote table hands it its group before the stock.
    shellhost::RegisterPageClass("CMultiStockView", [] { return new CMultiStockView; });
    pricegrid::SetMultiStockCalls({[](CPanelView* page, CGroup& group) {
        if (auto* multi = dynamic_cast<CMultiStockView*>(page)) multi->SetGroup(group);
    }});
    // The value radar of the current stock (view type 14).
    shellhost::RegisterPageClass("CValueRaderView", [] { return new CValueRaderView; });
    InstallChartViewMakers();
    InstallChartMineData();
}

LONG QuoteTableSelectedStock(CPanelView* page) {
    auto* table = dynamic_cast<CQuoteTablePage*>(page);
    return table ? table->SelectedStock() : -1;
}

LONG TextPageStock(CPanelView* page) {
    auto* text = dynamic_cast<CTxtView*>(page);
    return text ? text->GetCurrentStock() : -1;
}

}  // namespace mktdesk

// The general data viewer as view type 24 ("个股信息") of the terminal's child view, against the
// quote simulator and its stock-information pages: the command opens it with its two inputs, it
// asks for its data set itself, the page shows the current stock and follows the chosen row, and
// a double-click opens the row's stock on the main quote page.
#include "BuiltPagesFixture.h"

#include "views/genericpane/CommonViewerView.h"
#include "outside/tablectl/DataGrid.h"
#include "outside/webhost/MyWebBrowser2.h"

#include "src/appstate/CommandIds.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/DataSets.h"

#include <cstdio>

namespace {

using namespace childviewtest;

class GenericViewerPageTest : public WebServicePageTest {
protected:
    GenericViewerPageTest() : WebServicePageTest("INFO") {}

    void InstallWebService(quotesim::HttpServer& service) override {
        quotesim::InstallStockInfoPages(service, market);
    }

    std::string AddressOf(LONG stock) const {
        char code[16];
        std::snprintf(code, sizeof code, "%06ld", static_cast<long>(g_MyGetStock(stock)->m_lCode));
        return web.BaseUrl() + "/sstock/ggcx/" + code + ".shtml?pgv_ref=fi_quote_my_select";
    }
};

TEST_F(GenericViewerPageTest, ItsCommandOpensTheDataSetAndTheStocksPage) {
    const LONG current = view->GetStockID();
    view->SendMessage(WM_COMMAND, appstate::kCmdGenericViewer, 0);
    ASSERT_EQ(view->m_nViewType, 24);
    auto* viewer = dynamic_cast<CommonViewerView*>(view->m_pCurView);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->DataSetId(), quotesim::kStockInfoDataSet);
    ASSERT_TRUE(hl::PumpUntil([&] { return viewer->Table().RowCount() > 0; }, 10000));
    std::optional<quotesim::DataSet> set;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        set = quotesim::MakeDataSet(market, quotesim::kStockInfoDataSet);
    }
    ASSERT_TRUE(set);
    ASSERT_EQ(viewer->Table().RowCount(), static_cast<int>(set->rows.size()));
    EXPECT_EQ(viewer->Table().StockOf(0), static_cast<LONG>(set->rows[0].stockId));
    // The page of the stock current when it opened.
    EXPECT_EQ(std::string(viewer->Web()->GetLocationURL().GetString()), AddressOf(current));
    EXPECT_TRUE(viewer->Web()->IsWindowVisible());
    // The chosen row takes the page along.
    CDataGrid* grid = viewer->Grid();
    const CRect row = grid->RowRect(1);
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 10, row.CenterPoint().y));
    grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 10, row.CenterPoint().y));
    const LONG second = viewer->Table().StockOf(1);
    EXPECT_EQ(std::string(viewer->Web()->GetLocationURL().GetString()), AddressOf(second));
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(200);
    EXPECT_TRUE(hl::SaveWindowPng(
        parent.m_hWnd, (testsupport::PictureFolder() / "generic_viewer_page_1600x900.png").string()));
    // A double-click opens it on the main quote page.
    grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 10, row.CenterPoint().y));
    ASSERT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(view->m_pCurView->GetStockID(), second);
}

}  // namespace

// The multi-stock page as view type 4 of the terminal's child view, against the quote simulator:
// the quote table's "多股同列" hands it the table's group and stock, Ctrl+M's command opens it on
// the stock of the page before, the chart commands switch its tiles, and a double-click opens
// the chosen stock on the main quote page.
#include "BuiltPagesFixture.h"

#include "views/tileview/MultiStockView.h"

#include "src/appstate/CommandIds.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

namespace {

using namespace childviewtest;

class MultiStockPageTest : public BuiltPagesTest {
protected:
    CQuoteTableView* Table() {
        view->ActivePanelView(0, 0);
        return dynamic_cast<CQuoteTableView*>(view->m_pCurView);
    }
    // The table once its first page came, with its row `row` chosen.
    CQuoteTableView* TableOnRow(int row) {
        CQuoteTableView* table = Table();
        if (!table) return nullptr;
        table->RequestData();
        if (!hl::PumpUntil([&] { return table->SelectedStock() > 0; }, 10000)) return nullptr;
        for (int i = 0; i < row; ++i) table->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        return table;
    }
    CMultiStockView* Multi() const { return dynamic_cast<CMultiStockView*>(view->m_pCurView); }
};

TEST_F(MultiStockPageTest, TheTablesMenuItemHandsItTheGroupAndTheStock) {
    CQuoteTableView* table = TableOnRow(4);
    ASSERT_NE(table, nullptr);
    const LONG chosen = table->SelectedStock();
    const CGroup* group = table->ShownGroup();
    ASSERT_NE(group, nullptr);
    table->SendMessage(WM_COMMAND, CQuoteTableView::kCmdMultiStock, 0);
    ASSERT_EQ(view->m_nViewType, 4);
    CMultiStockView* multi = Multi();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetStockID(), chosen);
    EXPECT_EQ(view->GetStockID(), chosen);
    EXPECT_EQ(multi->Group().m_strClassName, group->m_strClassName);
    EXPECT_EQ(multi->Group().m_strGroupName, group->m_strGroupName);
    ASSERT_EQ(multi->Model().Stocks().size(), static_cast<size_t>(group->m_arrStock.GetSize()));
    for (INT_PTR i = 0; i < group->m_arrStock.GetSize(); ++i)
        EXPECT_EQ(multi->Model().Stocks()[static_cast<size_t>(i)], group->m_arrStock[i]->GetID());
    // Its tiles get their minutes through the child view's broadcast.
    ASSERT_TRUE(hl::PumpUntil(
        [&] {
            for (int t = 0; t < multi->Model().TileCount(); ++t)
                if (COLQuotes* chart = multi->IntradayTile(t); !chart || chart->m_nReceived == 0)
                    return false;
            return true;
        },
        10000));
    // The picture in the colours the terminal starts with (the fixture restores its own).
    LoadShippedScheme();
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(200);
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd,
                                  (testsupport::PictureFolder() / "multi_stock_page_1600x900.png").string()));
}

TEST_F(MultiStockPageTest, ASortedTableGivesItsStocksInTheTablesOrder) {
    CQuoteTableView* table = TableOnRow(0);
    ASSERT_NE(table, nullptr);
    const LONG top = table->SelectedStock();
    const CGroup* group = table->ShownGroup();
    ASSERT_NE(group, nullptr);
    // The table shows its group as the server sorts it by a quote field.
    const short field = group->m_nSortID;
    const char direction = group->m_cSortDir;
    ASSERT_GE(field, 0);
    ASSERT_NE(direction, 0);
    table->SendMessage(WM_COMMAND, CQuoteTableView::kCmdMultiStock, 0);
    CMultiStockView* multi = Multi();
    ASSERT_NE(multi, nullptr);
    // Once every stock's value came, the table's first row is the first tile.
    ASSERT_TRUE(hl::PumpUntil([&] { return multi->Model().Selected() == 0; }, 10000));
    EXPECT_EQ(multi->GetStockID(), top);
    EXPECT_EQ(multi->Model().PageStocks()[0], top);
    const std::vector<LONG>& stocks = multi->Model().Stocks();
    EXPECT_EQ(stocks.size(), static_cast<size_t>(group->m_arrStock.GetSize()));
    for (size_t i = 1; i < stocks.size(); ++i) {
        const CStock* before = g_MyGetStock(stocks[i - 1]);
        const CStock* after = g_MyGetStock(stocks[i]);
        ASSERT_LE(
            CStock::CompareKeys(before->MakeSortKey(field), after->MakeSortKey(field), field, direction), 0)
            << i;
    }
}

TEST_F(MultiStockPageTest, CtrlMOpensItOnTheCurrentStockAndTheChartCommandsSwitchItsTiles) {
    CQuoteTableView* table = TableOnRow(2);
    ASSERT_NE(table, nullptr);
    const LONG chosen = table->SelectedStock();
    view->SendMessage(WM_COMMAND, appstate::kCmdMultiStock, 0);
    CMultiStockView* multi = Multi();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetStockID(), chosen);
    // Nobody asked for its data: it does so itself.
    ASSERT_TRUE(hl::PumpUntil(
        [&] { return multi->IntradayTile(0) && multi->IntradayTile(0)->m_nReceived > 0; }, 10000));
    // 分时走势 leaves intraday tiles as they are; K线分析 switches them, and back.
    view->SendMessage(WM_COMMAND, appstate::kCmdIntraday, 0);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kIntradayMode);
    view->SendMessage(WM_COMMAND, appstate::kCmdPeriodChart, 0);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kPeriodMode);
    EXPECT_NE(multi->PeriodTile(0), nullptr);
    view->SendMessage(WM_COMMAND, appstate::kCmdPeriodChart, 0);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kPeriodMode);
    view->SendMessage(WM_COMMAND, appstate::kCmdIntraday, 0);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kIntradayMode);
}

// Ctrl+M again, after the table was switched to another list: the page shown again takes the
// list the table shows now, with the stock chosen there, not the list of its first showing.
TEST_F(MultiStockPageTest, CtrlMAgainFollowsTheListTheTableShowsNow) {
    CQuoteTableView* table = TableOnRow(1);
    ASSERT_NE(table, nullptr);
    view->SendMessage(WM_COMMAND, appstate::kCmdMultiStock, 0);
    ASSERT_NE(Multi(), nullptr);
    const CString first = Multi()->Group().m_strGroupName;

    table = Table();
    ASSERT_NE(table, nullptr);
    table->SelSystemGroup(appstate::kCmdMarketShenzhenA);
    table->RequestData();
    ASSERT_TRUE(hl::PumpUntil(
        [&] {
            const LONG stock = table->SelectedStock();
            return stock > 0 && stock / 1000000 == 1;
        },
        10000));
    table->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    const LONG chosen = table->SelectedStock();
    const CGroup* group = table->ShownGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->m_strGroupName, first);
    view->SendMessage(WM_COMMAND, appstate::kCmdMultiStock, 0);
    CMultiStockView* multi = Multi();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->Group().m_strGroupName, group->m_strGroupName);
    EXPECT_EQ(multi->Model().Stocks().size(), static_cast<size_t>(group->m_arrStock.GetSize()));
    EXPECT_EQ(multi->GetStockID(), chosen);
}

TEST_F(MultiStockPageTest, ADoubleClickOpensTheStockOnTheMainQuotePageWithTheGroup) {
    CQuoteTableView* table = TableOnRow(0);
    ASSERT_NE(table, nullptr);
    table->SendMessage(WM_COMMAND, CQuoteTableView::kCmdMultiStock, 0);
    CMultiStockView* multi = Multi();
    ASSERT_NE(multi, nullptr);
    // The table's order in place (its first row the first tile).
    ASSERT_TRUE(hl::PumpUntil([&] { return multi->Model().Selected() == 0; }, 10000));
    multi->SendMessage(WM_KEYDOWN, VK_F5, 0);  // K-lines: the main page opens on its period chart
    const CRect tile = multi->TileRect(4);
    const LONG stock = multi->Model().PageStocks()[4];
    ASSERT_GT(stock, 0);
    multi->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(tile.CenterPoint().x, tile.CenterPoint().y));
    ASSERT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(view->m_pCurView->GetStockID(), stock);
    auto* main = dynamic_cast<CMainQuotePage*>(view->m_pCurView);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->get_chart_type(), 1);
    // Page Down on the main quote page walks the same stocks: the next tile's.
    view->m_pCurView->KeyDown(VK_NEXT);
    EXPECT_EQ(view->m_pCurView->GetStockID(), multi->Model().Stocks()[5]);
}

}  // namespace

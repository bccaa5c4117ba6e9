// One-click stock picking as view type 36 of the terminal's child view, against the quote
// simulator and its picking service: the page opens, the chain of loads reaches the first
// strategy's stocks, the table shows them with their add-on columns, both charts follow the
// first stock, and a picture of it.
#include "BuiltPagesFixture.h"

#include "src/blocksets/Group.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/webpanels/YiJianXuanGu.h"

#include "tools/quotesim/OneClickPicks.h"

#include <filesystem>

namespace {

using namespace childviewtest;

class YiJianXuanGuPageTest : public WebServicePageTest {
protected:
    YiJianXuanGuPageTest() : WebServicePageTest("FUNC") {}

    void InstallWebService(quotesim::HttpServer& service) override {
        quotesim::InstallOneClickPicks(service);
        // The picked stocks are stored as a group.
        std::filesystem::create_directories(testsupport::ProgramFolder() / "data" / "group");
    }
};

TEST_F(YiJianXuanGuPageTest, ViewType36PicksTheFirstStrategysStocks) {
    ASSERT_EQ(view->ActivePanelView(36, 0), 1);
    auto* page = dynamic_cast<CYiJianXuanGu*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    CDuiYiJianXuanGu& window = page->Window();
    ASSERT_TRUE(
        hl::PumpUntil([&] { return window.TimeLabel() && !window.TimeLabel()->GetText().IsEmpty(); }, 10000));
    EXPECT_STREQ(window.TitleLabel()->GetText(), "均线多头排列");
    EXPECT_EQ(window.LeftTabParent()->GetCount(), quotesim::OneClickBigTypeCount());

    // The table shows the picked group; every stock of it is one the market lists.
    CQuoteTableView* table = page->GetTable();
    EXPECT_STREQ(table->CurGroup(), "一键选股");
    const CGroup* shown = table->ShownGroup();
    ASSERT_GT(shown->m_arrStock.GetSize(), 0);
    for (int i = 0; i < shown->m_arrStock.GetSize(); ++i) {
        const uint32_t id = static_cast<uint32_t>(shown->m_arrStock[i]->GetID());
        EXPECT_NE(market.Find(id), nullptr) << id;
        EXPECT_EQ(table->m_Grid.m_mapAddon.count(id), 1u) << id;
    }
    const LONG first = shown->m_arrStock[0]->GetID();
    EXPECT_EQ(page->GetIntraday()->GetStockID(), first);
    EXPECT_EQ(page->GetPeriod()->GetStockID(), first);
    hl::PumpPending(1500);
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / "yjxg_page.png").string()));
}

}  // namespace

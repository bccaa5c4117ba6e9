// One-click stock picking as view type 36 of the terminal's child view, against the quote
// simulator and its picking service: the page opens, the chain of loads reaches the first
// strategy's stocks, the table shows them with their add-on columns, both charts follow the
// first stock, and a picture of it.
#include "ChildViewFixture.h"

#include "src/appstate/UiColor.h"
#include "src/blocksets/Group.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/shellhost/PageRegistry.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/YiJianXuanGu.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/OneClickPicks.h"

#include "platform/core/Profile.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace childviewtest;

class YiJianXuanGuPageTest : public ChildViewTest {
protected:
    void BeforeView() override {
        mktdesk::RegisterBuiltPages();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        const std::filesystem::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        std::filesystem::create_directories(uic);
        std::filesystem::copy_file(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"),
            uic / std::filesystem::path(u8"传统配色.uic"), std::filesystem::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        quotesim::InstallQuoteMessages(server, market);
        ASSERT_TRUE(server.Start());
        quotesim::InstallOneClickPicks(web);
        ASSERT_TRUE(web.Start());
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(server.Port()) + "\n");
        ::WritePrivateProfileString("INTERFACE_SVR", "FUNC", web.BaseUrl().c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
        std::filesystem::create_directories(testsupport::ProgramFolder() / "data" / "group");
        g_IniChangeDayFlag = 0;
        mktdesk::g_bQuoteInitialDataReceived = false;
    }

    void SetUp() override {
        ChildViewTest::SetUp();
        if (HasFatalFailure()) return;
        for (UINT_PTR id = 1; id <= 4; ++id) ::KillTimer(view->m_hWnd, id);
        ASSERT_TRUE(hl::PumpUntil([] { return mktdesk::g_bQuoteInitialDataReceived; }, 10000));
    }

    void TearDown() override {
        server.Stop();
        ChildViewTest::TearDown();
        web.Stop();
        for (const char* name :
             {"CQuoteTableView", "CQuoteTablePackingView", "CBargainView", "CBarPVView", "CDayView",
              "CWebPageMngCtrl", "CWebPageMngCtrlEx", "CSMAnalysisMng", "CGroupStatView", "CHisQuotesView",
              "CMainHQView", "CLayoutView", "CQuanJIngView", "CYiJianXuanGu"})
            shellhost::UnregisterPageClass(name);
        pricegrid::SetRankingChartFactory(nullptr);
        pricegrid::SetMainQuotePageCalls({});
        quoteviews::g_pMainHQChartMaker = nullptr;
        quoteviews::g_pPeriodChartCanDeal = nullptr;
        quoteviews::g_pMainHQTopBarMaker = nullptr;
        COLQuotes::s_pPageOf = nullptr;
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
        fs::remove(testsupport::ProgramFolder() / "vexourl.ini");
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
    }

    quotesim::Market market{quotesim::Market::Full{}, 11};
    quotesim::FrameServer server;
    quotesim::HttpServer web;
    DWORD m_savedColours[kUiColorSlots] = {};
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

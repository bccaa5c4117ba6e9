// The market panorama as view type 37 of the terminal's child view, against the quote
// simulator and the web service's news feeds: the page opens, its rankings and its news arrive
// through the child view's own sessions, and a picture of it.
#include "ChildViewFixture.h"

#include "src/appstate/UiColor.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/shellhost/PageRegistry.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/QuanJingView.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/NewsFeeds.h"

#include "platform/core/Profile.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace childviewtest;

class QuanJingPageTest : public ChildViewTest {
protected:
    void BeforeView() override {
        mktdesk::RegisterBuiltPages();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        // The shipped scheme: red rises, green falls on black.
        const std::filesystem::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        std::filesystem::create_directories(uic);
        std::filesystem::copy_file(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"),
            uic / std::filesystem::path(u8"传统配色.uic"), std::filesystem::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        quotesim::InstallQuoteMessages(server, market);
        ASSERT_TRUE(server.Start());
        quotesim::InstallNewsFeeds(web, {.count = 40, .firstTime = 1700030000, .timeStep = 540});
        ASSERT_TRUE(web.Start());
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(server.Port()) + "\n");
        ::WritePrivateProfileString("INTERFACE_SVR", "INFO", web.BaseUrl().c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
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
              "CMainHQView", "CLayoutView", "CQuanJIngView"})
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

    static bool Filled(CZongHeRankData* ranking) {
        for (int list = 0; list < 4; ++list) {
            CDuiZongHeList* l = ranking->GetList(list);
            if (!l || l->GetRow(9)->szName[0] == '\0') return false;
        }
        return true;
    }

    quotesim::Market market{quotesim::Market::Full{}, 11};
    quotesim::FrameServer server;
    quotesim::HttpServer web;
    DWORD m_savedColours[kUiColorSlots] = {};
};

TEST_F(QuanJingPageTest, ViewType37OpensThePanoramaAndItsDataArrives) {
    ASSERT_EQ(view->ActivePanelView(37, 0), 1);
    auto* page = dynamic_cast<CQuanJIngView*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    page->RequestData();
    ASSERT_TRUE(
        hl::PumpUntil([&] { return Filled(page->GetRanking(0)) && Filled(page->GetRanking(1)); }, 10000));
    // The Shanghai rise list holds Shanghai shares, largest change first.
    CDuiZongHeList* rise = page->GetRanking(0)->GetList(0);
    for (int row = 0; row < 10; ++row) {
        EXPECT_LT(rise->GetRow(row)->lStockID, 1000000) << row;
        if (row) {
            EXPECT_LE(rise->GetRow(row)->fChange, rise->GetRow(row - 1)->fChange) << row;
        }
    }
    CDuiNewsList* news = page->Window().GetNewsList();
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(hl::PumpUntil([&] { return news->GetLoader(0)->GetCount() == 40; }, 10000));
    // The views sit inside the page.
    CRect pageRect;
    page->GetClientRect(&pageRect);
    for (CPanelView* v : page->Views()) {
        CRect rc;
        v->GetWindowRect(&rc);
        page->ScreenToClient(&rc);
        EXPECT_FALSE(rc.IsRectEmpty());
        EXPECT_TRUE(pageRect.PtInRect(rc.TopLeft()));
    }
    hl::PumpPending(500);
    EXPECT_TRUE(
        hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / "panorama_page.png").string()));

    // Leaving the page stops the feeds.
    ASSERT_EQ(view->ActivePanelView(0, 0), 1);
    hl::PumpPending(200);
    for (int feed = 0; feed < 3; ++feed) EXPECT_FALSE(news->GetLoader(feed)->IsTimerRunning()) << feed;
}

}  // namespace

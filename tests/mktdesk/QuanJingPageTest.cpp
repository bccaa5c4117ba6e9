// The market panorama as view type 37 of the terminal's child view, against the quote
// simulator and the web service's news feeds: the page opens, its rankings and its news arrive
// through the child view's own sessions, and a picture of it.
#include "BuiltPagesFixture.h"

#include "src/webpanels/QuanJingView.h"

#include "tools/quotesim/NewsFeeds.h"

namespace {

using namespace childviewtest;

class QuanJingPageTest : public WebServicePageTest {
protected:
    QuanJingPageTest() : WebServicePageTest("INFO") {}

    void InstallWebService(quotesim::HttpServer& service) override {
        quotesim::InstallNewsFeeds(service, {.count = 40, .firstTime = 1700030000, .timeStep = 540});
    }

    static bool Filled(CZongHeRankData* ranking) {
        for (int list = 0; list < 4; ++list) {
            CDuiZongHeList* l = ranking->GetList(list);
            if (!l || l->GetRow(9)->szName[0] == '\0') return false;
        }
        return true;
    }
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

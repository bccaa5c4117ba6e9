// The K-line controller and its day downloader: the buy/sell signal command and stock changes
// start downloads, the notice reaches the current panel view on the user-interface thread, and
// the panel's answer recalculates the main pane.
#include "ChartFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"

#include "platform/core/Profile.h"
#include "platform/user/MessageLoop.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace charttest;

class NoticePanel : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        if (msg->type == 6) stocks.push_back(static_cast<ST_PANEVIEW_ROW*>(msg->data)->stockId);
    }
    std::vector<int32_t> stocks;
};

class DayDownloadJoinTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        data.Install(http);
        ASSERT_TRUE(http.Start());
        std::snprintf(g_MyWebDataAddr, sizeof(g_MyWebDataAddr), "127.0.0.1");
        g_MyWebDataPort = static_cast<SHORT>(http.Port());
        g_MyCurTradeDate = 20240108;
        settings = std::string(g_MyExePath) + "config_stock_down_time.ini";
        WritePrivateProfileString("DayItem", nullptr, nullptr, settings.c_str());
        g_MyChildView = view.get();
        view->m_pCurView = &panel6;
    }
    void TearDown() override {
        view->m_pCurView = nullptr;
        g_MyChildView = nullptr;
        chart.reset();  // joins the downloader before the server goes
        http.Stop();
        WritePrivateProfileString("DayItem", nullptr, nullptr, settings.c_str());
        ChartTest::TearDown();
    }
    std::vector<std::string> Stocks() const {
        std::vector<std::string> out;
        for (const std::string& q : data.Queries()) out.push_back(q.substr(0, q.find('&', 16)));
        return out;
    }

    quotesim::DataServer data;
    quotesim::HttpServer http;
    NoticePanel panel6;
    std::string settings;
};

TEST_F(DayDownloadJoinTest, SignalCommandAndStockChangesDownloadAndNotify) {
    chart->init();
    ASSERT_GE(PaneCount(), 1);
    ASSERT_EQ(chart->Pane(0)->m_bMainChart, 1);
    // Without the signals a stock change downloads nothing.
    chart->SetStockID(600002);
    platform::ui::PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(data.Queries().empty());

    // The command turns the signals on and downloads the shown stock.
    EXPECT_EQ(chart->OnCmdMsg(32779), 1);
    EXPECT_EQ(chart->Pane(0)->m_bBSL, 1);
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return panel6.stocks.size() == 1; }, 8000));
    EXPECT_EQ(panel6.stocks[0], 600002);
    EXPECT_EQ(Stocks(), std::vector<std::string>{"GetHisDayByDate&0600002"});

    // With the signals on, a stock change downloads the new stock.
    chart->SetStockID(600003);
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return panel6.stocks.size() == 2; }, 8000));
    EXPECT_EQ(panel6.stocks[1], 600003);
    EXPECT_EQ(Stocks().back(), "GetHisDayByDate&0600003");
}

TEST_F(DayDownloadJoinTest, NoticeOfTheShownStockRecalculatesTheMainPane) {
    chart->init();
    chart->SetStockID(600002);
    ASSERT_GE(PaneCount(), 1);
    CHisChartModule* main = chart->Pane(0);
    main->m_bSignReady = 0;
    chart->RecveHisDayBySing(600003);  // another stock's notice
    EXPECT_EQ(main->m_bSignReady, 0);
    chart->RecveHisDayBySing(600002);
    EXPECT_EQ(main->m_bSignReady, 1);
}

}  // namespace

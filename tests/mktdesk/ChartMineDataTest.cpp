// The information mine in the terminal: the charts' data objects through the charts' own
// interfaces, and the information bar in the main frame driven by the charts and the frame.
#include "FrameFixture.h"

#include "src/mktdesk/ChartMineData.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/newsmarks/MineInfo.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Frame.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace frametest;

MINE_INDEX_RECORD MineRec(int32_t date, int32_t time, const char* title) {
    MINE_INDEX_RECORD r{};
    r.pub_date = date;
    r.pub_time = time;
    std::snprintf(r.title, sizeof r.title, "%s", title);
    return r;
}

class ChartMineDataTest : public FrameWindowTest {
protected:
    void SetUp() override {
        FrameWindowTest::SetUp();
        mktdesk::InstallChartMineData();
    }
    void TearDown() override {
        FrameWindowTest::TearDown();
        g_Skinshell = nullptr;
        CHisQuotesView::s_pMakeMineData = nullptr;
        COLQuotesView::s_pMakeMineData = nullptr;
        CHisChartModule::s_fnMineData = nullptr;
    }
};

TEST_F(ChartMineDataTest, ChartsReadTheirListsThroughTheirInterfaces) {
    std::unique_ptr<IHisViewMineData> period = CHisQuotesView::s_pMakeMineData(nullptr);
    std::unique_ptr<IOLQuotesMineData> intraday = COLQuotesView::s_pMakeMineData(nullptr);
    CMineInfoDataObj* p = mktdesk::MineObjectOf(period.get());
    CMineInfoDataObj* d = mktdesk::MineObjectOf(intraday.get());
    ASSERT_TRUE(p && d);
    for (CMineInfoDataObj* obj : {p, d}) {
        obj->m_hisRecords = {MineRec(20130322, 140000, "h0"), MineRec(20130324, 80000, "h1")};
        obj->m_realRecords = {MineRec(20130325, 93500, "r0")};
        obj->m_logRecords = {MineRec(20130301, 101010, "l0")};
    }
    // The period chart's marks: 0 the history, 1 the diary, by date.
    IHisMineData* marks = period.get();
    EXPECT_EQ(marks->GetCount(0), 2);
    EXPECT_EQ(marks->GetDate(0, 1), 20130324);
    EXPECT_EQ(marks->GetCount(1), 1);
    EXPECT_EQ(marks->GetDate(1, 0), 20130301);
    EXPECT_EQ(marks->GetDate(0, 2), 0);  // out of range
    // The intraday chart: 0 today's news, 1 the diary, by time.
    EXPECT_EQ(intraday->GetCount(0), 1);
    EXPECT_EQ(intraday->GetTime(0, 0), 93500);
    EXPECT_EQ(intraday->GetTime(1, 0), 101010);
    EXPECT_EQ(intraday->GetCount(2), 0);
    EXPECT_EQ(std::string(intraday->GetMineCaption(0, 0, 0).GetString()),
              "实时信息地雷(双击进入查看)\n09:35  r0");
    EXPECT_EQ(intraday->GetStockID(), -1);
}

TEST_F(ChartMineDataTest, TheFramesBarFollowsTheChartsData) {
    infoBarFactory = [](CWnd* f) { return mktdesk::MakeMineInfoBar(f); };
    MakeFrame();
    CMainInfoBar* bar = mktdesk::MineInfoBarWindow();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->GetSafeHwnd());
    EXPECT_EQ(g_MypMainInfoBar, bar);
    EXPECT_EQ(::GetParent(bar->GetSafeHwnd()), hwnd);
    EXPECT_FALSE(bar->IsWindowVisible());
    ASSERT_NE(COLQuotes::s_pMineBar, nullptr);
    ASSERT_NE(CHisQuotes::s_pMineBar, nullptr);

    // A chart hands the bar its data and highlights a record.
    std::unique_ptr<IOLQuotesMineData> intraday = COLQuotesView::s_pMakeMineData(nullptr);
    CMineInfoDataObj* obj = mktdesk::MineObjectOf(intraday.get());
    obj->m_realRecords = {MineRec(20130325, 93500, "r0"), MineRec(20130325, 100000, "r1")};
    COLQuotes::s_pMineBar->SetMineData(intraday.get());
    EXPECT_EQ(bar->m_pMineData, obj);
    EXPECT_EQ(COLQuotes::s_pMineBar->GetMineData(), intraday.get());
    bar->show_mine_wnd(1);
    COLQuotes::s_pMineBar->HiLightItem(0, 0, 0);
    EXPECT_EQ(bar->m_view.pList->GetItemCount(), 2);
    EXPECT_EQ(std::string(bar->m_view.pList->ItemText(1).GetString()), "2013-03-25 09:35     r0");
    EXPECT_EQ(COLQuotes::s_pInfoBar->get_data_type(), 0);

    // The chart's data goes: the bar keeps none.
    COLQuotes::s_pMineBar->SetMineData(nullptr);
    EXPECT_EQ(bar->m_pMineData, nullptr);
    EXPECT_EQ(COLQuotes::s_pMineBar->GetMineData(), nullptr);

    // The frame's hide message switches the bar off.
    ::SendMessage(hwnd, CMainInfoBar::kMsgHideBar, 0, 0);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(CHisQuotes::s_pMineBar->IsOpen());
}

}  // namespace

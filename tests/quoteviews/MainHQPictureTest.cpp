// Pictures of the main quote page at 1600 x 900 with its real side panels and intraday chart:
// intraday under level-1, the period chart's place under level-2, the mid and large charts and
// the navigation strip. The period chart's panel view is another library's, so a stand-in panel
// holds its place.
#include "MainHQFakes.h"
#include "SideTabsFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/SysConfig.h"
#include "src/quoteviews/L1TabWnd.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/SideTabs.h"

#include "platform/display/Headless.h"
#include "platform/user/Paint.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace hl = platform::display::headless;

std::unique_ptr<quoteviews::IMainHQChart> PeriodOnly(int mode) {
    return mode == 1 ? mainhqtest::MakeFakeChart(mode) : nullptr;
}

class MainHQPictureTest : public sidetest::SideTabsFixture {
protected:
    bool UsePlaceholders() const override { return false; }
    void SetUp() override {
        SideTabsFixture::SetUp();
        // Installed before any page exists, because MakePage builds the page that asks it for
        // charts.
        quoteviews::g_pMainHQChartMaker = PeriodOnly;
        m_savedNav = g_MySysConfig.isShowNavKLine;
        const CINIOperater ini(CMainHQMoudle::ConfigPath());
        // Drops the settings stored for the page, so values left by an earlier run cannot change
        // the pictures.
        ini.DeleteSection("MainHQView");
        ASSERT_TRUE(host.Make(RECT{0, 0, 1600, 900}));
    }
    void TearDown() override {
        // The page goes first, while its parent window and the chart maker still exist.
        page.reset();
        host.DestroyWindow();
        quoteviews::g_pMainHQChartMaker = nullptr;
        g_MySysConfig.isShowNavKLine = m_savedNav;
        SideTabsFixture::TearDown();
    }
    void MakePage(LONG hqType, int nav) {
        // Both globals are set before the page is constructed and created, so it starts in the
        // wanted quote mode, 1 for level-1 or 2 for level-2.
        g_MyHQType = hqType;
        g_MySysConfig.isShowNavKLine = nav;
        page = std::make_unique<CMainHQView>();
        ASSERT_TRUE(page->Create(CRect(0, 0, 1600, 900), &host, 7));
        page->SetStockID(600036);
    }
    void Save(const char* name) {
        // Paints the host and all its children at once, then handles pending messages, so the
        // picture shows the current state.
        RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending(100);
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    shelltest::HostWnd host;
    std::unique_ptr<CMainHQView> page;
    int m_savedNav = 0;
};

TEST_F(MainHQPictureTest, IntradayLevelOneMidAndLarge) {
    MakePage(1, 0);
    ASSERT_NE(page->get_main_char(), nullptr);
    ASSERT_NE(page->get_L1TabWnd(), nullptr);
    Save("main_hq_intraday_level1.png");
    page->Module()->CycleChartSize();  // mid
    EXPECT_EQ(page->get_flag_of_mid_chart(), 1);
    Save("main_hq_mid.png");
    page->Module()->CycleChartSize();  // large
    EXPECT_EQ(page->get_flag_of_large_chart(), 2);
    // The level-1 tab is hidden by the large chart, not destroyed: the pointer is still valid
    // here.
    EXPECT_FALSE(page->get_L1TabWnd()->IsWindowVisible());
    Save("main_hq_large.png");
}

TEST_F(MainHQPictureTest, PeriodLevelTwoAndTheNavigationStrip) {
    MakePage(2, 1);
    // The size is unchanged; the messages make the host and then the page handle WM_SIZE with the
    // strip switched on.
    host.SendMessage(WM_SIZE, 0, MAKELPARAM(1600, 900));
    page->SendMessage(WM_SIZE, 0, MAKELPARAM(1600, 900));
    Save("main_hq_navigation_strip.png");
    // The code "05" switches from the intraday chart to the period chart, so PeriodOnly is asked
    // for mode 1.
    page->Input("05");
    ASSERT_EQ(page->get_chart_type(), 1);
    ASSERT_NE(page->get_L2TradeBarView(), nullptr);
    EXPECT_EQ(page->get_L1TabWnd(), nullptr);
    EXPECT_EQ(page->Navigation()->m_TabWnd.GetActive(), 1);
    Save("main_hq_period_level2.png");
}

}  // namespace

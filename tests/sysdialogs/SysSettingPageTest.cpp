// The general options page: every check box both ways, the radio groups and values they do not
// show, and the restart notice.
#include "tests/sysdialogs/SettingsFixture.h"

namespace {

namespace hl = settingstest::hl;

int SysConfig::*const kFields[13] = {
    &SysConfig::IsShowOLUpDownPrice,  &SysConfig::IsShowOLTradeChange, &SysConfig::IsShowOLColorVol,
    &SysConfig::IsShowHisOftenTech,   &SysConfig::IsAutoConnectSvr,    &SysConfig::IsTableSelBlodBar,
    &SysConfig::IsExitPopMsg,         &SysConfig::IsReceiveInfoPop,    &SysConfig::IsShowScrollBar,
    &SysConfig::IsShowLeftNavigation, &SysConfig::isShowNavKLine,      &SysConfig::isRepaceVolMoney,
    &SysConfig::isNewFundMoney};

class SysSettingPageTest : public settingstest::SettingsTest {
protected:
    CSysSettingPage& Page() { return m_dlg->m_pageSetting; }
    void Open() {
        OpenDialog();
        ShowPage(2);
        ASSERT_NE(Page().GetSafeHwnd(), nullptr);
    }
    static int Checked(CXPRadioBox (&radios)[3]) {
        for (int i = 0; i < 3; ++i)
            if (radios[i].GetCheck() == BST_CHECKED) return i;
        return -1;
    }
};

TEST_F(SysSettingPageTest, EveryCheckBoxShowsAndWritesItsSettingBothWays) {
    // Odd fields on, even fields off; isNewFundMoney (the last) stays as it is here.
    for (int i = 0; i < 13; ++i) g_MySysConfig.*kFields[i] = i % 2 ? 7 : 0;
    Open();
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(Page().m_chkOptions[i].GetCheck(), i % 2 ? BST_CHECKED : BST_UNCHECKED) << i;
        if (i < 12) Page().m_chkOptions[i].SetCheck(i % 2 ? BST_UNCHECKED : BST_CHECKED);
    }
    EXPECT_FALSE(Page().m_chkOptions[7].IsWindowVisible()) << "the alert option is hidden";
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("general_page")));
    Page().OnOK();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(g_MySysConfig.*kFields[i], i % 2 ? 0 : 1) << i;
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SysSettingPageTest, RadioGroupsShowOnlyTheirValuesAndKeepOthers) {
    struct Case {
        int8_t refresh, charts;
        int refreshShown, chartsShown;
    };
    const Case cases[] = {{3, 16, 0, 2}, {9, 9, 2, 1}, {5, 12, -1, -1}};
    for (const Case& c : cases) {
        g_MySysConfig.RefreshStatusTime = c.refresh;
        g_MySysConfig.MulStockChartCount = c.charts;
        CPropertySheet sheet;
        CSysSettingPage page;
        OpenAlone(sheet, page);
        EXPECT_EQ(Checked(page.m_rdoRefresh), c.refreshShown) << int(c.refresh);
        EXPECT_EQ(Checked(page.m_rdoCharts), c.chartsShown) << int(c.charts);
        page.OnOK();
        EXPECT_EQ(g_MySysConfig.RefreshStatusTime, c.refresh);
        EXPECT_EQ(g_MySysConfig.MulStockChartCount, c.charts);
        sheet.DestroyWindow();
    }
    Open();
    Page().m_rdoRefresh[1].SetCheck(BST_CHECKED, TRUE);
    Page().m_rdoCharts[0].SetCheck(BST_CHECKED, TRUE);
    Page().OnOK();
    EXPECT_EQ(g_MySysConfig.RefreshStatusTime, 6);
    EXPECT_EQ(g_MySysConfig.MulStockChartCount, 4);
}

TEST_F(SysSettingPageTest, ChangingTheNewFundChartShowsTheRestartNotice) {
    Open();
    Page().OnOK();
    EXPECT_TRUE(TakeBoxes().empty()) << "unchanged";
    Page().m_chkOptions[12].SetCheck(BST_CHECKED);
    Page().OnOK();
    EXPECT_EQ(g_MySysConfig.isNewFundMoney, 1);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{CSysSettingPage::kRestartNotice});
}

}  // namespace

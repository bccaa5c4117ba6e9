// The settings dialog: its pages, OK applying every page that was opened and no other, Cancel
// applying none, and a modal run.
#include "tests/sysdialogs/SettingsFixture.h"

namespace {

namespace hl = settingstest::hl;

class SysConfigDlgTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        AddIndicator("MACD", "平滑异同平均");
        AddIndicator("KDJ", "随机指标");
        testsupport::WriteBytes(settingstest::Native(SysIni()), "[UsedIndicator]\r\n指标0=MACD\r\n");
    }
    // Changes the colour page's slot 0 and adds KDJ on the indicator page (when open).
    void ChangeColourAndIndicators() {
        m_dlg->m_pageColor.m_wndSlots.SetCurSel(0);
        m_dlg->m_pageColor.OnColorButton(9);
        if (m_dlg->m_pageTechs.GetSafeHwnd()) {
            m_dlg->m_pageTechs.m_wndAll.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            m_dlg->m_pageTechs.OnAdd();
        }
    }
};

TEST_F(SysConfigDlgTest, HoldsTheSheetAtItsPlaceWithTheFourPages) {
    OpenDialog();
    CRect rc;
    m_dlg->m_sheet.GetWindowRect(&rc);
    m_dlg->ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(5, 10));
    EXPECT_TRUE(m_dlg->m_sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    ASSERT_EQ(m_dlg->m_sheet.GetPageCount(), 4);
    EXPECT_EQ(m_dlg->m_sheet.GetPage(1), &m_dlg->m_pageGroup);
    EXPECT_STREQ(m_dlg->m_pageTechs.Title(), "系统指标 ");
    EXPECT_EQ(m_dlg->m_pageSetting.GetSafeHwnd(), nullptr) << "made when first shown";
}

TEST_F(SysConfigDlgTest, OkAppliesEveryOpenedPageEvenWhenNotShowing) {
    OpenDialog();
    ShowPage(3);
    ChangeColourAndIndicators();
    ShowPage(0);
    ::SendMessage(m_dlg->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    hl::PumpPending();
    DWORD palette[kUiColorSlots] = {};
    g_MyGetDefaultUiColor(palette);
    EXPECT_EQ(g_MyUiColor[0], palette[9]);
    EXPECT_EQ(UsedKey(1), "KDJ");
    EXPECT_EQ(g_MySysConfig.RefreshStatusTime, 3) << "the general page was never opened";
}

TEST_F(SysConfigDlgTest, CancelAppliesNothing) {
    std::memset(g_MyUiColor, 0, sizeof(g_MyUiColor));
    OpenDialog();
    ShowPage(3);
    ChangeColourAndIndicators();
    ::SendMessage(m_dlg->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(sysdialogs::IDC_SYSCONFIG_CANCEL, BN_CLICKED),
                  0);
    hl::PumpPending();
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_EQ(g_MyUiColor[0], 0u);
    EXPECT_EQ(UsedKey(1), "<none>");
    EXPECT_FALSE(std::filesystem::exists(settingstest::Native(CString(g_MyExePath) + "config_custom.ini")));
}

}  // namespace

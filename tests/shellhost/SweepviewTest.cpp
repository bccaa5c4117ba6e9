// The radar stand-in's dialogs and strip as the terminal shows them, each also saved as PNG.
#include "ShellhostTest.h"
#include "ChildViewFixture.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarDialogs.h"
#include "outside/sweepview/RadarStatusBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/user/Resources.h"

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

class SweepviewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        g_MypRadar = &radar;
        g_MypUserRadar = &user;
    }
    void TearDown() override {
        g_MypRadar = nullptr;
        g_MypUserRadar = nullptr;
        UiFixture::TearDown();
    }

    // Creates a dialog modeless from its template in "sweepview.dll", shows it and saves it.
    void Show(CDialog& dialog, UINT id, const char* png) {
        platform::ui::ScopedResourceLibrary resources("sweepview.dll");
        ASSERT_TRUE(dialog.Create(id, nullptr)) << png;
        dialog.ShowWindow(SW_SHOW);
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, PngFolder() + "/" + png)) << png;
    }

    CRadar radar;
    CUserRadar user;
};

TEST_F(SweepviewTest, MarketRadarSettingsShowAndKeepTheWatchedKinds) {
    radar.m_dwPendingCondition = 0x05;  // kinds 1 and 3
    CRadarSetDiaglog dialog;
    Show(dialog, sweepview::kRadarSetDialog, "sweepview_radar_settings.png");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog.IsDlgButtonChecked(static_cast<int>(sweepview::kIdSwitchFirst) + i),
                  (0x05u >> i) & 1u)
            << i;
    dialog.CheckDlgButton(sweepview::kIdSwitchFirst + 5, 1);
    dialog.OnOK();
    EXPECT_EQ(radar.m_dwPendingCondition, 0x25u);
    EXPECT_EQ(radar.m_dwCondition, 0x3Fu) << "in effect only after SetCondition";
    radar.SetCondition();
    EXPECT_EQ(radar.m_dwCondition, 0x25u);
}

TEST_F(SweepviewTest, UserAlertListShowsOneLinePerStock) {
    UserRadarCondition a;
    a.lStockID = 1000001;
    a.nKind = 1;
    a.nBits = 0x11;
    UserRadarCondition b;
    b.lStockID = 1399001;
    b.nKind = 3;
    b.nBits = 0x100000;
    user.m_arrCondition = {a, b};
    CUserRadarSetDialog dialog;
    Show(dialog, sweepview::kUserRadarSetDialog, "sweepview_user_alerts.png");
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdList)->SendMessage(LB_GETCOUNT), 2);
}

TEST_F(SweepviewTest, AlertEditorShowsItsPresetValues) {
    CUserRadarUpdataDialog dialog(1000001, nullptr);
    dialog.m_bSwitch[0] = 1;
    dialog.m_fValue[0] = 12.5f;
    dialog.m_bSwitch[4] = 1;
    dialog.m_nKind = 2;
    Show(dialog, sweepview::kUserRadarUpdataDialog, "sweepview_alert_editor.png");
    EXPECT_EQ(dialog.IsDlgButtonChecked(sweepview::kIdSwitchFirst), 1u);
    EXPECT_EQ(dialog.IsDlgButtonChecked(sweepview::kIdSwitchFirst + 1), 0u);
    EXPECT_EQ(dialog.IsDlgButtonChecked(sweepview::kIdSwitchFirst + 4), 1u);
    CString value;
    dialog.GetDlgItemText(sweepview::kIdThresholdFirst, value);
    EXPECT_EQ(atof(value.GetString()), 12.5);
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdKind)->SendMessage(CB_GETCURSEL), 2);
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdKind)->SendMessage(CB_GETCOUNT), 3);
}

TEST_F(SweepviewTest, RadarStripShowsBothStates) {
    HostWnd host;
    ASSERT_TRUE(host.Make(RECT{300, 300, 500, 320}));
    CRadarStatusBar strip;
    ASSERT_TRUE(strip.Create(CRect(0, 0, 200, 20), &host, 3001, 0));
    radar.m_bOn = 1;
    user.m_bOn = 0;
    strip.Invalidate();
    hl::PumpPending();
    // Each state has a lamp: red while on, grey while off.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, POINT{6, 10}), RGB(255, 60, 60));
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, POINT{106, 10}), RGB(90, 90, 90));
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, PngFolder() + "/sweepview_radar_strip.png"));
    user.m_bOn = 1;
    strip.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, POINT{106, 10}), RGB(255, 60, 60)) << "read at the next paint";
}

TEST_F(SweepviewTest, RadarsTakeTheirIdsAndReplies) {
    EXPECT_NE(radar.m_nRequestID, radar.m_nQuoteTableID);
    EXPECT_NE(radar.m_nRequestID, user.m_nRequestID);
    const datalink::SessionHooks& hooks = datalink::GetSessionHooks();
    ASSERT_TRUE(hooks.radar && hooks.userRadar && hooks.radarTime);
    EXPECT_TRUE(hooks.radar(&radar, static_cast<DWORD>(radar.m_nQuoteTableID)));
    EXPECT_TRUE(hooks.radar(&radar, static_cast<DWORD>(radar.m_nRequestID)));
    EXPECT_FALSE(hooks.radar(&radar, static_cast<DWORD>(user.m_nRequestID)));
    EXPECT_EQ(radar.m_nQuoteTableReceived, 1);
    EXPECT_EQ(radar.m_nReceived, 1);
    EXPECT_TRUE(hooks.userRadar(&user, static_cast<DWORD>(user.m_nRequestID)));
    EXPECT_FALSE(hooks.userRadar(&user, static_cast<DWORD>(radar.m_nRequestID)));
    hooks.radarTime(&radar, 145959);
    EXPECT_EQ(radar.m_lCurTime, 145959);
    // SendData and RemoveData change only the radar's state.
    radar.SendData();
    EXPECT_EQ(radar.m_bRequested, 1);
    radar.RemoveData();
    EXPECT_EQ(radar.m_bRequested, 0);
}

}  // namespace
}  // namespace shelltest

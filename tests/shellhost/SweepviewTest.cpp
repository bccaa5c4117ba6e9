// The radar stand-in's dialogs and strip as the terminal shows them, each also saved as PNG.
#include "ShellhostTest.h"
#include "ChildViewFixture.h"

#include "src/appstate/CommandIds.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarDialogs.h"
#include "outside/sweepview/RadarStatusBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/Button.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

// Publishes two fresh radars through the global pointers for the length of one test. The globals
// do not own them: the radars are members of the fixture, so TearDown clears the pointers before
// the objects go away.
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
        // The dialog templates are looked up in this library only while the object lives, so it
        // has to stay in scope across Create.
        platform::ui::ScopedResourceLibrary resources("sweepview.dll");
        ASSERT_TRUE(dialog.Create(id, nullptr)) << png;
        dialog.ShowWindow(SW_SHOW);
        // Lets the pending paint messages run, so that the saved picture shows the finished
        // dialog.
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
    // The switches have consecutive control ids, and switch i stands for bit i of the condition:
    // 0x05 checks switches 0 and 2 and leaves the other four clear.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog.IsDlgButtonChecked(static_cast<int>(sweepview::kIdSwitchFirst) + i),
                  (0x05u >> i) & 1u)
            << i;
    // Switch 5 adds bit 0x20, which turns 0x05 into 0x25.
    dialog.CheckDlgButton(sweepview::kIdSwitchFirst + 5, 1);
    dialog.OnOK();
    EXPECT_EQ(radar.m_dwPendingCondition, 0x25u);
    // OnOK writes the pending value alone. The value in effect keeps its initial 0x3F, the bits of
    // the six kinds, until SetCondition takes the pending one over.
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
    // The conditions are in place before the dialog is built, because it lists its own copy of
    // them.
    user.m_arrCondition = {a, b};
    CUserRadarSetDialog dialog;
    Show(dialog, sweepview::kUserRadarSetDialog, "sweepview_user_alerts.png");
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdList)->SendMessage(LB_GETCOUNT), 2);
}

TEST_F(SweepviewTest, AlertEditorShowsItsPresetValues) {
    CUserRadarUpdataDialog dialog(1000001, nullptr);
    // The editor's members are set before its window is created, and creation carries them into
    // the controls. Switch 1 is left alone to show that an unset switch comes up clear.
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
    // Comparing as a number leaves the count of decimals in the text open; 12.5 is exact in
    // binary, so equality is fine here.
    EXPECT_EQ(atof(value.GetString()), 12.5);
    // The kind serves directly as the zero-based index into the three entries of the combo box.
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdKind)->SendMessage(CB_GETCURSEL), 2);
    EXPECT_EQ(dialog.GetDlgItem(sweepview::kIdKind)->SendMessage(CB_GETCOUNT), 3);
}

TEST_F(SweepviewTest, AlertEditorAndConditionListNameTheStockAsAPersonKnowsIt) {
    // The stock table is shared by the whole process, so it is emptied before and after; the name
    // in the caption then comes from the record added here.
    g_MyRemoveStocks();
    ASSERT_NE(stockdb::ApplyCodeListRecord(600000, "浦发银行", 8, 10.0f), nullptr);
    CUserRadarUpdataDialog editor(600000, nullptr);
    Show(editor, sweepview::kUserRadarUpdataDialog, "sweepview_alert_editor_600000.png");
    CString caption;
    editor.GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "条件预警 600000 浦发银行");

    UserRadarCondition c;
    c.lStockID = 600000;
    c.nKind = 1;
    // Each condition has its own hex digit, and the digit's position picks the threshold: 0x1 uses
    // fValue[0] (above 14.50), 0x1000 uses fValue[3] (a fall of over 3.00%). The bit 0x100000
    // shows up as a text without a number.
    c.nBits = 0x1 | 0x1000 | 0x100000;
    c.fValue[0] = 14.5f;
    c.fValue[3] = 3;
    user.m_arrCondition = {c};
    CUserRadarSetDialog list;
    Show(list, sweepview::kUserRadarSetDialog, "sweepview_user_alert_lines.png");
    // LB_GETTEXT is given no buffer size, so the array must be long enough for the whole line and
    // its terminating zero.
    char line[128] = {};
    list.GetDlgItem(sweepview::kIdList)->SendMessage(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "600000 浦发银行  股价高于14.50 跌幅超过3.00% 涨跌停");
    g_MyRemoveStocks();
}

TEST_F(SweepviewTest, ConditionListChangesAndRemovesConditionsAndGivesThemBackOnOk) {
    UserRadarCondition a;
    a.lStockID = 600000;
    a.nKind = 1;
    a.nBits = 0x1;
    a.fValue[0] = 14.5f;
    UserRadarCondition b = a;
    b.lStockID = 1000001;
    user.m_arrCondition = {a, b};
    CUserRadarSetDialog dialog;
    Show(dialog, sweepview::kUserRadarSetDialog, "sweepview_user_alerts_edit.png");
    CWnd* list = dialog.GetDlgItem(sweepview::kIdList);

    // 修改 on the first line: the editor comes preset with its condition; a lower price added.
    {
        // Starts at -1, so that an editor that never came up differs from one whose switch is
        // clear (0).
        int presetSwitch = -1;
        // The answer is set up before the command is sent: the editor is modal, so SendMessage
        // returns only after it has closed, and the lambda is the one chance to reach its
        // controls.
        ModalAnswer answer(true, [&](CDialog* editor) {
            auto* e = dynamic_cast<CUserRadarUpdataDialog*>(editor);
            if (!e) return;
            presetSwitch = e->IsDlgButtonChecked(sweepview::kIdSwitchFirst);
            // Switch 1 adds 0x10 to the preset 0x1, giving 0x11, and its threshold goes to
            // fValue[1].
            e->CheckDlgButton(sweepview::kIdSwitchFirst + 1, 1);
            e->SetDlgItemText(sweepview::kIdThresholdFirst + 1, "12.8");
        });
        // The edit and delete commands act on the selected line, so a line is selected before each
        // of them.
        list->SendMessage(LB_SETCURSEL, 0);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(sweepview::kIdEdit, BN_CLICKED), 0);
        ASSERT_EQ(answer.Answered(), 1);
        EXPECT_EQ(presetSwitch, 1);
    }
    EXPECT_EQ(dialog.m_conditions[0].nBits, 0x11);
    EXPECT_EQ(dialog.m_conditions[0].fValue[1], 12.8f);
    EXPECT_EQ(user.m_arrCondition[0].nBits, 0x1) << "nothing given back before OK";

    // 删除 on the second line.
    list->SendMessage(LB_SETCURSEL, 1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(sweepview::kIdDelete, BN_CLICKED), 0);
    // The list line and the stored condition go together, which keeps line numbers usable as
    // indexes into m_conditions.
    EXPECT_EQ(list->SendMessage(LB_GETCOUNT), 1);
    ASSERT_EQ(dialog.m_conditions.size(), 1u);

    // OK replaces the user's conditions with the dialog's copy, so the edit and the deletion
    // arrive in one step.
    dialog.OnOK();
    ASSERT_EQ(user.m_arrCondition.size(), 1u);
    EXPECT_EQ(user.m_arrCondition[0].lStockID, 600000);
    EXPECT_EQ(user.m_arrCondition[0].nBits, 0x11);
}

// The main window as the strip's commands reach it.
class CommandHost : public HostWnd {
public:
    // Notes the command and still passes the message on, so HostWnd's own handling is kept. For a
    // menu command the high word of wParam is 0, so the whole value is the command id.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(static_cast<UINT>(wParam));
        return HostWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

TEST_F(SweepviewTest, RadarStripOffersEveryRadarCommandOnARightClick) {
    CommandHost host;
    ASSERT_TRUE(host.Make(RECT{300, 300, 540, 320}));
    CRadarStatusBar strip;
    ASSERT_TRUE(strip.Create(CRect(0, 0, 240, 20), &host, 3001, 0));
    radar.m_bOn = 1;
    user.m_bOn = 0;
    std::vector<std::pair<UINT, bool>> offered;  // command, checked
    // Stands in for the user: it is called with the menu about to be shown, and the id it returns
    // is the chosen item. It must exist before the right click below.
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(static_cast<int>(i));
            // Separators report id 0 and submenus -1; neither is a command.
            if (id != 0 && id != static_cast<UINT>(-1))
                offered.emplace_back(id, (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0);
        }
        return appstate::kCmdUserRadarSettings;
    });
    strip.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(150, 10));
    hl::PumpPending();
    // The comparison covers the order as well as the check marks; the radar switch alone is
    // checked, because radar.m_bOn is 1 and user.m_bOn is 0.
    const std::vector<std::pair<UINT, bool>> expected = {
        {appstate::kCmdRadarSwitch, true},        {appstate::kCmdRadarSettings, false},
        {appstate::kCmdRadarShow, false},         {appstate::kCmdUserRadarSwitch, false},
        {appstate::kCmdUserRadarSettings, false}, {appstate::kCmdUserRadarShow, false},
    };
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(host.commands, std::vector<UINT>{appstate::kCmdUserRadarSettings});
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
    // Switched as the child view switches it: the strip shows it without being told.
    user.m_bOn = 0;
    // RemoveData is what brings on the repaint, with no Invalidate here, so the flag has to be
    // cleared before it is called.
    user.RemoveData();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, POINT{106, 10}), RGB(90, 90, 90));
    radar.m_bOn = 0;
    radar.RemoveData();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, POINT{6, 10}), RGB(90, 90, 90));
}

TEST_F(SweepviewTest, RadarsTakeTheirIdsAndReplies) {
    // Replies are told apart by id alone, so the ids must differ within a radar and between the
    // two.
    EXPECT_NE(radar.m_nRequestID, radar.m_nQuoteTableID);
    EXPECT_NE(radar.m_nRequestID, user.m_nRequestID);
    const datalink::SessionHooks& hooks = datalink::GetSessionHooks();
    ASSERT_TRUE(hooks.radar && hooks.userRadar && hooks.radarTime);
    EXPECT_TRUE(hooks.radar(&radar, static_cast<DWORD>(radar.m_nQuoteTableID)));
    EXPECT_TRUE(hooks.radar(&radar, static_cast<DWORD>(radar.m_nRequestID)));
    EXPECT_FALSE(hooks.radar(&radar, static_cast<DWORD>(user.m_nRequestID)));
    // Of the three calls above, each accepted one raises its own counter once and the refused one
    // raises neither.
    EXPECT_EQ(radar.m_nQuoteTableReceived, 1);
    EXPECT_EQ(radar.m_nReceived, 1);
    EXPECT_TRUE(hooks.userRadar(&user, static_cast<DWORD>(user.m_nRequestID)));
    EXPECT_FALSE(hooks.userRadar(&user, static_cast<DWORD>(radar.m_nRequestID)));
    hooks.radarTime(&radar, 145959);
    EXPECT_EQ(radar.m_lCurTime, 145959);
    // Without a child view there is no session to ask through.
    radar.SendData();
    // With no child view the request is not marked as made, so no reply is waited for.
    EXPECT_EQ(radar.m_bRequested, 0);
    radar.RemoveData();
    EXPECT_EQ(radar.m_bRequested, 0);
}

}  // namespace
}  // namespace shelltest

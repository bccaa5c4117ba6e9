// The settings dialog: its pages, OK applying every page that was opened and no other, Cancel
// applying none, and a modal run.
#include "tests/sysdialogs/SettingsFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupTree.h"
#include "src/blocksets/SetGroupDlg.h"

#include "platform/afx/Edit.h"
#include "platform/afx/TabCtrl.h"
#include "platform/user/SysMetrics.h"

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

// Every page stays above the dialog's 确定 and 取消; the group page keeps its stock list and
// buttons while a new group is named, commits the name on Enter without closing the dialog,
// and shows whole again when the user comes back to it from another page.
TEST_F(SysConfigDlgTest, TheGroupPageStaysWholeAndTakesANewNameOnEnter) {
    std::filesystem::create_directories(settingstest::Native(g_MyGetFilePath(FILE_GROUP_DIR) + "自定义"));
    CGroup::DeleteGroup("自定义", "新建板块");
    OpenDialog();
    CRect ok;
    m_dlg->GetDlgItem(IDOK)->GetWindowRect(&ok);
    for (int page = 0; page < 4; ++page) {
        ShowPage(page);
        CRect shown;
        m_dlg->m_sheet.GetActivePage()->GetWindowRect(&shown);
        EXPECT_LE(shown.bottom, ok.top) << "page " << page << " reaches down to the buttons";
    }
    // The user comes to the page by its tab, which takes the focus.
    CTabCtrl* tabs = m_dlg->m_sheet.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    CRect tab;
    tabs->GetItemRect(1, &tab);
    hl::ClickClient(tabs->GetSafeHwnd(), tab.CenterPoint());
    hl::PumpPending();
    ASSERT_EQ(m_dlg->m_sheet.GetActiveIndex(), 1);
    CSetGroupDlg& group = m_dlg->m_pageGroup;
    CGroupTree& tree = group.m_wndTree;
    HTREEITEM custom = nullptr;
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == "自定义") custom = item;
    ASSERT_NE(custom, nullptr);
    // As the user does it: a click on the class, then on 新建板块.
    CRect label;
    tree.GetItemRect(custom, &label, TRUE);
    hl::ClickClient(tree.GetSafeHwnd(), label.CenterPoint());
    hl::PumpPending();
    ASSERT_EQ(tree.GetSelectedItem(), custom);
    CRect button;
    group.m_btnNewGroup.GetClientRect(&button);
    hl::ClickClient(group.m_btnNewGroup.GetSafeHwnd(), button.CenterPoint());
    hl::PumpPending();
    ASSERT_NE(tree.m_nEditState, CGroupTreeBase::kNoEdit) << "the new group's name is being typed";
    for (CWnd* button : {&group.m_btnNewGroup, &group.m_btnRename, &group.m_btnDeleteGroup})
        EXPECT_FALSE(button->IsWindowEnabled())
            << "disabled while the name is typed: " << button->GetDlgCtrlID();
    auto whole = [&](const char* when) {
        for (CWnd* part : {static_cast<CWnd*>(&group.m_wndList), static_cast<CWnd*>(&group.m_btnImport),
                           static_cast<CWnd*>(&group.m_btnAdd), static_cast<CWnd*>(&group.m_btnRemove),
                           static_cast<CWnd*>(&group.m_btnClear), static_cast<CWnd*>(&group.m_btnExport)})
            EXPECT_TRUE(part->IsWindowVisible()) << when << " " << part->GetDlgCtrlID();
        // The page's face shows between its controls (no display area painted over it), and a
        // button shows its face.
        CRect page;
        group.GetWindowRect(&page);
        POINT face{page.left + 4, page.top + 4};
        m_dlg->ScreenToClient(&face);
        EXPECT_EQ(hl::ClientPixel(m_dlg->GetSafeHwnd(), face), ::GetSysColor(COLOR_BTNFACE)) << when;
        CRect add;
        group.m_btnAdd.GetWindowRect(&add);
        POINT button{add.left + 3, add.CenterPoint().y};
        m_dlg->ScreenToClient(&button);
        EXPECT_NE(hl::ClientPixel(m_dlg->GetSafeHwnd(), button), ::GetSysColor(COLOR_WINDOW)) << when;
    };
    whole("naming");
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("group_page_naming")));

    // Enter commits the name the tree proposes; the dialog stays open.
    CEdit* edit = tree.GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    hl::PressKey(VK_RETURN);
    hl::PumpPending();
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNoEdit);
    EXPECT_TRUE(CGroup::ExistGroup("自定义", "新建板块"));
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(group.m_btnNewGroup.IsWindowEnabled()) << "the buttons come back after the commit";

    for (int page : {2, 1}) {
        tabs->GetItemRect(page, &tab);
        hl::ClickClient(tabs->GetSafeHwnd(), tab.CenterPoint());
        hl::PumpPending();
    }
    ASSERT_EQ(m_dlg->m_sheet.GetActiveIndex(), 1);
    // A click in the page moves the focus off the tabs.
    CRect root;
    tree.GetItemRect(tree.GetRootItem(), &root, TRUE);
    hl::ClickClient(tree.GetSafeHwnd(), root.CenterPoint());
    hl::PumpPending();
    whole("shown again");
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("group_page_again")));
    CGroup::DeleteGroup("自定义", "新建板块");
}

}  // namespace

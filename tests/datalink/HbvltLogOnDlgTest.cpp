// The precious-metals login dialog: its layout in both editions, the status text cut to its
// buffer, the hit test that drags it by its background and the remember box, the server box
// filled from the list, and its login step with the typed account.
#include "src/datalink/HbvltLogOnDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/PicEditCtrl.h"

#include "src/appstate/INIOperater.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "src/datalink/PasswordFile.h"

#include "tests/datalink/LoginUiSupport.h"
#include "tests/datalink/PopupSupport.h"

#include <cstring>
#include <functional>

namespace {

namespace hl = logintest::hl;
namespace fs = std::filesystem;

class HbvltLogOnDlgTest : public logintest::LoginUiTest {
protected:
    void SetUp() override {
        LoginUiTest::SetUp();
        testsupport::InstallSkinImages();
        for (const char* f : {"config_svr.ini", "config_custom.ini", "passport.dat"})
            fs::remove(testsupport::ProgramFolder() / f);
    }
    CHbvltLogOnDlg& Open(int edition) {
        g_MySysVerType = edition;
        m_bridge = std::make_unique<CLoginDlgProxy>();
        auto* dialog = static_cast<CHbvltLogOnDlg*>(m_bridge->m_pLoginDlg);
        EXPECT_TRUE(dialog->CreateIndirect(dialog->m_lpDialogTemplate, nullptr));
        dialog->ShowWindow(SW_SHOW);
        hl::PumpPending();
        return *dialog;
    }
    void TearDown() override {
        m_bridge.reset();
        LoginUiTest::TearDown();
    }
    std::unique_ptr<CLoginDlgProxy> m_bridge;
};

CRect ChildRect(CWnd& parent, CWnd& child) {
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

TEST_F(HbvltLogOnDlgTest, LayoutOfBothEditions) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini",
                            "[行情服务器列表]\n上海黄金=127.0.0.1:7709:x;1\n天津贵金属=127.0.0.2:7709:x;2\n");
    CINIOperater(datalink::ProgramFile("config_custom.ini"))
        .WriteInt(datalink::kBasicSection, "默认服务器选择", 1);
    for (int edition : {90, 91}) {
        SCOPED_TRACE(edition);
        CHbvltLogOnDlg& dialog = Open(edition);
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), 470);
        EXPECT_EQ(window.Height(), 320);
        EXPECT_EQ(ChildRect(dialog, *dialog.m_pAccountEdit), CRect(210, 100, 452, 134));
        EXPECT_EQ(ChildRect(dialog, *dialog.m_pPasswordEdit), CRect(210, 145, 452, 179));
        EXPECT_TRUE(dialog.m_pPasswordEdit->m_edit.GetStyle() & ES_PASSWORD);
        EXPECT_EQ(dialog.m_pAccountEdit->m_edit.GetDlgCtrlID(), 11);
        EXPECT_EQ(dialog.m_pLinkForgotPwd->m_bNoUnderline, 1);
        EXPECT_EQ(dialog.m_pLinkChangePwd->m_clrText, RGB(255, 255, 255));
        EXPECT_EQ(dialog.m_cmbServer.GetCount(), 2);
        EXPECT_EQ(dialog.m_cmbServer.GetCurSel(), 1);
        EXPECT_STREQ(CINIOperater(datalink::ProgramFile("config_custom.ini"))
                         .GetString(datalink::kBasicSection, "默认服务器", ""),
                     "天津贵金属");
        if (edition == 91) {
            EXPECT_FALSE(dialog.m_btnRegister.IsWindowVisible());
            EXPECT_EQ(ChildRect(dialog, dialog.m_btnLogin), CRect(214, 251, 450, 288));
        } else {
            EXPECT_TRUE(dialog.m_btnRegister.IsWindowVisible());
        }
        ASSERT_TRUE(hl::SaveWindowPng(
            dialog.m_hWnd, logintest::PngPath(edition == 90 ? "metals_login" : "metals_login_91")));
        dialog.DestroyWindow();
        m_bridge.reset();
    }
}

TEST_F(HbvltLogOnDlgTest, EmptyListSelectsNothingAndCopiesNothing) {
    CHbvltLogOnDlg& dialog = Open(90);
    EXPECT_EQ(dialog.m_cmbServer.GetCount(), 0);
    EXPECT_EQ(dialog.m_cmbServer.GetCurSel(), CB_ERR);
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "config_custom.ini") &&
                 CINIOperater(datalink::ProgramFile("config_custom.ini")).HasKeys(datalink::kBasicSection));
}

TEST_F(HbvltLogOnDlgTest, StatusTextIsCutToItsBuffer) {
    CHbvltLogOnDlg& dialog = Open(90);
    const std::string long_text(1000, 'x');
    m_bridge->setProgressState(long_text.c_str());
    EXPECT_EQ(std::strlen(dialog.m_statusText), 799u);
    m_bridge->set_promt_str(nullptr);
    EXPECT_EQ(std::strlen(dialog.m_statusText), 799u);
    m_bridge->set_promt_str("网络已断开");
    EXPECT_STREQ(dialog.m_statusText, "网络已断开");
}

TEST_F(HbvltLogOnDlgTest, BackgroundDragsAndTheRememberBoxToggles) {
    CHbvltLogOnDlg& dialog = Open(90);
    struct Case {
        POINT client;
        LRESULT hit;
    };
    for (const Case& c : {Case{{215, 205}, HTCLIENT}, Case{{340, 220}, HTCLIENT}, Case{{30, 30}, HTCAPTION},
                          Case{{209, 205}, HTCAPTION}, Case{{300, 300}, HTCAPTION}}) {
        SCOPED_TRACE(testing::Message() << c.client.x << "," << c.client.y);
        const POINT screen = hl::ClientToScreenPt(dialog.m_hWnd, c.client);
        EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.hit);
    }
    const int before = dialog.m_bRemember;
    hl::ClickClient(dialog.m_hWnd, POINT{260, 208});
    hl::PumpPending();
    EXPECT_EQ(dialog.m_bRemember, before ? 0 : 1);
}

TEST_F(HbvltLogOnDlgTest, LoginStepTakesTheTypedAccount) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini",
                            "[行情服务器列表]\n上海黄金=127.0.0.1:7709:x;1\n");
    CHbvltLogOnDlg& dialog = Open(90);
    dialog.m_bRemember = 1;
    struct Case {
        const char* user;
        const char* password;
        const char* status;  // nullptr: the account is taken
    };
    for (const Case& c :
         {Case{"ab", "secret", "账号长度为3-20位,请重新输入!"},
          Case{"trader", "pw", "密码长度为3～32位,请重新输入!"}, Case{"trader", "secret", nullptr}}) {
        SCOPED_TRACE(c.user);
        std::strcpy(g_MyHQUserCode, "before");
        dialog.m_pAccountEdit->m_edit.SetWindowText(c.user);
        dialog.m_pPasswordEdit->m_edit.SetWindowText(c.password);
        dialog.LogIn();
        if (c.status) {
            EXPECT_STREQ(dialog.m_statusText, c.status);
            EXPECT_STREQ(g_MyHQUserCode, "before");
        } else {
            EXPECT_STREQ(g_MyHQUserCode, "trader");
            EXPECT_STREQ(g_MyMainSvrName, "上海黄金");
            EXPECT_EQ(g_MyMainSvrPort, 7709);
            EXPECT_EQ(GetLoginPswSaveFlag(), 1);
            EXPECT_FALSE(dialog.m_btnLogin.IsWindowEnabled());
        }
    }
    m_bridge->InitEnableState();
    EXPECT_TRUE(dialog.m_btnLogin.IsWindowEnabled());
    EXPECT_TRUE(dialog.m_cmbServer.IsWindowEnabled());
}

TEST_F(HbvltLogOnDlgTest, OnlyASearchWithoutAnswersChangesTheSelection) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini",
                            "[行情服务器列表]\n上海黄金=127.0.0.1:7709:x;1\n天津贵金属=127.0.0.2:7709:x;2\n");
    CHbvltLogOnDlg& dialog = Open(90);
    datalink::WriteChosenServer("天津贵金属", "127.0.0.2", 7710);
    ASSERT_EQ(dialog.m_cmbServer.GetCurSel(), 0);
    std::vector<ServerNode> ranked = dialog.m_servers;
    ranked[1].nDelay = 12;  // the second answers best
    ranked[0].nDelay = -1;
    std::swap(ranked[0], ranked[1]);
    std::strcpy(g_MyMainSvrIp, "unchanged");
    dialog.m_search.onDone(ranked);
    EXPECT_EQ(dialog.m_cmbServer.GetCurSel(), 0);
    EXPECT_STREQ(g_MyMainSvrIp, "unchanged");

    for (ServerNode& node : ranked) node.nDelay = -1, node.fLoad = 100;
    m_bridge->setProgressState("正在优选主站...");
    dialog.m_search.onDone(ranked);
    EXPECT_EQ(dialog.m_cmbServer.GetCurSel(), 1);
    EXPECT_STREQ(g_MyMainSvrIp, "127.0.0.2");
    EXPECT_EQ(g_MyMainSvrPort, 7710);
    EXPECT_STREQ(dialog.m_statusText, "");
}

TEST_F(HbvltLogOnDlgTest, PageCommandsAndTheBrowserManager) {
    {
        CMyPasswordFile file;
        file.SetUserPassword("remembered", "pw12345");
        file.Save();
    }
    CHbvltLogOnDlg& dialog = Open(90);
    CmyCustomOccManager manager;
    m_pMgr = &manager;
    g_MyChildView = nullptr;
    struct Case {
        UINT command;
        int useMetals;
        long kind;
        const char* caption;
        int width, height;
    };
    const Case cases[] = {{8031, 0, 7, "修改密码", 655, 400},
                          {3, 1, 73, "三秒注册", 568, 353},
                          {3, 0, 73, "三秒注册", 476, 325},
                          {8033, 1, 27, "忘记密码", 568, 348},
                          {8033, 0, 27, "忘记密码", 476, 325}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << "/" << c.useMetals);
        g_UseGJSHQ = c.useMetals;
        manager.SetWndPtr(nullptr);
        const logintest::PopupSeen seen = logintest::RunPopupCommand(dialog, manager, c.command);
        ASSERT_TRUE(seen.opened);
        EXPECT_TRUE(seen.managerOnOwner);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.window.Width(), c.width);
        EXPECT_EQ(seen.window.Height(), c.height);
        EXPECT_EQ(dialog.m_pPopup, nullptr);
        EXPECT_EQ(manager.GetWndPtr(), AfxGetMainWnd());
    }
    EXPECT_STREQ(g_MyUserCode, "remembered");
    g_UseGJSHQ = 0;
    m_pMgr = nullptr;
}

TEST_F(HbvltLogOnDlgTest, RememberBoxEdgesAndTheLoginCommand) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini",
                            "[行情服务器列表]\n上海黄金=127.0.0.1:7709:x;1\n");
    CHbvltLogOnDlg& dialog = Open(90);
    const CRect box = dialog.m_rcRemember;
    struct Case {
        POINT at;
        bool toggles;
    };
    for (const Case& c : {Case{{box.left, box.top}, true}, Case{{box.right - 1, box.bottom - 1}, true},
                          Case{{box.right, box.top + 1}, false}, Case{{box.left + 1, box.bottom}, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        const int before = dialog.m_bRemember;
        dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
        dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(dialog.m_bRemember != before, c.toggles);
    }

    // The login command clears the prompt before the login step, which may set its own.
    struct Login {
        UINT command;
        const char* user;
        const char* prompt;  // what the login step left: the old text is gone in every case
        bool taken;
    };
    for (const Login& c :
         {Login{8032, "trader", "正在连接服务器...", true}, Login{IDOK, "trader", "正在连接服务器...", true},
          Login{8032, "ab", "账号长度为3-20位,请重新输入!", false}}) {
        SCOPED_TRACE(c.user);
        m_bridge->InitEnableState();
        std::memset(dialog.m_statusText, 'x', sizeof dialog.m_statusText - 1);
        dialog.m_pAccountEdit->m_edit.SetWindowText(c.user);
        dialog.m_pPasswordEdit->m_edit.SetWindowText("secret");
        std::strcpy(g_MyHQUserCode, "before");
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        EXPECT_STREQ(dialog.m_statusText, c.prompt);
        EXPECT_STREQ(g_MyHQUserCode, c.taken ? c.user : "before");
        EXPECT_TRUE(dialog.IsWindowVisible());
    }
}

}  // namespace

// The standard login dialog: the server list it reads and the saved server it applies; the
// server chosen by the speed-test dialog or the search (duplicate and prefix names, the
// fall-backs, an empty list); the status line; the messages of the web pages and of the
// connection; the network settings and the proxy test; the pages it opens; its picture.
#include "src/datalink/LoginDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/PasswordFile.h"

#include "src/appstate/INIOperater.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"

#include "tests/datalink/LoginUiSupport.h"
#include "tests/datalink/PopupSupport.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/ProxyServer.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/net/Icmp.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

namespace hl = logintest::hl;
namespace fs = std::filesystem;

// Runs the standard login dialog as a real window on the headless display and checks it through
// its fields, the ini files and the global server settings. A test writes the server list and the
// search switch first and then opens the dialog, which picks them up as it starts; after that it
// sends window messages or calls the dialog directly and reads the results. Work that goes on in
// the background needs the message loop pumped before its outcome shows. This echo function
// answers each ping with success after 5 ms, so no test waits on a real network reply.
std::optional<DWORD> LoginDlgTestQuickEcho(const char*, DWORD, platform::PingStatus* status) {
    if (status) *status = platform::PingStatus::Ok;
    return 5;
}

// Holds the one dialog under test and the helpers that prepare its files and read its results.
// Servers and Search have to come before Open, because the dialog acts on both settings while it
// opens.
class LoginDlgTest : public logintest::LoginUiTest {
public:
    // The base set-up comes first, as it installs the headless display and the program folder's
    // key file. The ini and password files are then removed, so that no server, account or proxy
    // saved by an earlier test is picked up.
    void SetUp() override {
        LoginUiTest::SetUp();
        testsupport::InstallSkinImages();
        CTestServer::SetEchoFunction(&LoginDlgTestQuickEcho);
        for (const char* f : {"config_svr.ini", "config_custom.ini", "config_main.ini", "passport.dat"})
            fs::remove(testsupport::ProgramFolder() / f);
        g_MyIsConnectedInfoSvr = 0;
        g_MySysVerType = 1;
    }
    // The dialog is destroyed first, while the echo function is still installed and before the
    // base class destroys the thread's remaining windows.
    void TearDown() override {
        m_dialog.reset();
        CTestServer::SetEchoFunction(nullptr);
        LoginUiTest::TearDown();
    }

    // Puts the section header in front of the lines. The second argument may open further
    // sections, so the first has to end with a newline to keep the next header on a line of its
    // own.
    void Servers(const std::string& lines, const std::string& more = "") {
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini",
                                "[行情服务器列表]\n" + lines + more);
    }
    // Turns the search for the fastest server at start-up on or off. With it off, the dialog
    // applies the saved server instead.
    void Search(bool on) {
        CINIOperater(datalink::ProgramFile("config_custom.ini"))
            .WriteInt(datalink::kLoginSection, "查找最快服务器", on ? 1 : 0);
    }
    // Creates the dialog modeless from its own template, so the test keeps control and can pump
    // messages itself. The fixture owns the dialog; the reference is valid until m_dialog is reset
    // or replaced.
    CLoginDlg& Open() {
        m_dialog = std::make_unique<CLoginDlg>();
        EXPECT_TRUE(m_dialog->CreateIndirect(m_dialog->m_lpDialogTemplate, nullptr));
        m_dialog->ShowWindow(SW_SHOW);
        return *m_dialog;
    }
    // Opens the ini file anew on each call, so it sees what the dialog has just saved. A missing
    // key gives an empty string.
    std::string Custom(const char* key) {
        return CINIOperater(datalink::ProgramFile("config_custom.ini"))
            .GetString(datalink::kBasicSection, key, "")
            .GetString();
    }
    std::string BoxText() {
        CString text;
        m_dialog->m_cmbServer.GetWindowText(text);
        return text.GetString();
    }
    std::string Status() { return m_dialog->m_szStatus; }

    std::unique_ptr<CLoginDlg> m_dialog;
};

// Runs one list of well-formed and odd lines against several saved indexes, checking the parsed
// nodes, the server applied and the web address that goes with it.
TEST_F(LoginDlgTest, ServerLinesAndTheSavedIndex) {
    const std::string lines =
        "主站=10.0.0.1:8001:x;3\n备站=10.0.0.2:8002:-1\n无端口=10.0.0.3\n:9\n大端口=10.0.0.4:70000:x;1\n";
    const std::string web =
        "[web行情服务器列表1]\nweb服务器IP=10.1.1.1\nweb服务器PORT=8080\n"
        "[web行情服务器列表2]\nweb服务器IP=10.2.2.2\n";
    struct Node {
        const char* name;
        const char* ip;
        int port;
        int parameter;
    };
    const Node expected[] = {{"主站", "10.0.0.1", 8001, 3},
                             {"备站", "10.0.0.2", 8002, 8002},
                             {"无端口", "", 10, 10},  // no ':' after the address: all of it is the tail
                             {"", "", 9, 9},
                             {"大端口", "10.0.0.4", 0, 1}};
    struct Case {
        int savedIndex;
        const char* server;
        const char* webIp;
        int webPort;
    };
    for (const Case& c : {Case{-1, "主站", "10.1.1.1", 8080}, Case{7, "主站", "10.1.1.1", 8080},
                          Case{1, "备站", "10.2.2.2", 80}, Case{2, "无端口", "10.1.1.1", 8080}}) {
        SCOPED_TRACE(c.savedIndex);
        Servers(lines, web);
        Search(false);
        CINIOperater(datalink::ProgramFile("config_custom.ini"))
            .WriteInt(datalink::kBasicSection, "默认服务器选择", c.savedIndex);
        CLoginDlg& dialog = Open();
        ASSERT_EQ(dialog.m_servers.size(), std::size(expected));
        EXPECT_EQ(dialog.m_cmbServer.GetCount(), 5);
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_STREQ(dialog.m_servers[i].szName, expected[i].name);
            EXPECT_STREQ(dialog.m_servers[i].szIp, expected[i].ip);
            EXPECT_EQ(dialog.m_servers[i].nPort, expected[i].port);
            EXPECT_EQ(dialog.m_servers[i].nSvrNo, expected[i].parameter);
            EXPECT_EQ(dialog.m_servers[i].nReserved, 0);
        }
        EXPECT_EQ(Custom("默认服务器"), c.server);
        EXPECT_EQ(Custom("web服务器IP"), c.webIp);
        EXPECT_STREQ(g_MyWebAddr, c.webIp);
        EXPECT_EQ(g_MyWebPort, c.webPort);
        // Closes this dialog before the next round rewrites the files it was opened from.
        m_dialog.reset();
    }
}

// The box and the saved index follow different rules. The box takes the first entry that begins
// with the name, so "主站" selects "主站2" at index 0. The saved index is that of the last entry with
// exactly that name: indexes 1 and 2 match, and 2 is kept.
TEST_F(LoginDlgTest, ChosenServerSelectsTheFirstPrefixAndSavesTheLastIndex) {
    Servers("主站2=10.0.0.1:8001:x;1\n主站=10.0.0.2:8002:x;2\n主站=10.0.0.3:8003:x;3\n");
    Search(false);
    CLoginDlg& dialog = Open();
    ServerNode node{};
    std::snprintf(node.szName, sizeof node.szName, "%s", "主站");
    // An address and port that no list entry has, so the checks below show that the node's own
    // values are saved and not those of the entry with the same name.
    std::snprintf(node.szIp, sizeof node.szIp, "%s", "10.9.9.9");
    node.nPort = 9001;
    // SendMessage returns only after the handler has run, so passing the address of a local node
    // is fine.
    dialog.SendMessage(datalink::WM_SERVER_CHOSEN, reinterpret_cast<WPARAM>(&node), 0);
    EXPECT_EQ(BoxText(), "主站2");
    EXPECT_EQ(Custom("默认服务器选择"), "2");
    EXPECT_EQ(Custom("默认服务器"), "主站");
    EXPECT_EQ(Custom("默认服务器IP"), "10.9.9.9");
    EXPECT_STREQ(g_MyMainSvrIp, "10.9.9.9");
    EXPECT_EQ(g_MyMainSvrPort, 9001);
    EXPECT_TRUE(dialog.m_cmbServer.IsWindowEnabled());
    EXPECT_EQ(Status(), "");
    // A null node does nothing.
    dialog.SendMessage(datalink::WM_SERVER_CHOSEN, 0, 0);
    EXPECT_EQ(Custom("默认服务器选择"), "2");
}

// Feeds one result to a running search of a one-entry list. A load of 20 makes the entry usable; a
// load of 100 counts as full and leads to the fall-backs.
TEST_F(LoginDlgTest, SearchTakesTheBestOrFallsBack) {
    const std::string refusing = std::to_string(testsupport::RefusingLoopbackPort());
    struct Case {
        const char* what;
        std::string lines;
        int delay;
        float load;
        const char* ip;   // g_MyMainSvrIp afterwards
        const char* box;  // the server box's text
    };
    const Case cases[] = {
        {"one usable entry is taken", "甲=127.0.0.1:" + refusing + ":x;1\n", 40, 20.0f, "127.0.0.1", "甲"},
        {"full: the saved server", "甲=127.0.0.1:" + refusing + ":x;1\n", 40, 100.0f, "127.0.0.1", "甲"},
        {"full, no saved address: the profile's", "北京服务器二=:" + refusing + "\n", 40, 100.0f, "",
         "北京服务器二"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Applying a server saves it in this file, so it is removed to keep one case's choice from
        // becoming the next case's saved server.
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
        Servers(c.lines);
        Search(true);
        // A marker: in the last case the expected address is empty, and only an overwritten marker
        // proves that the dialog set it.
        std::strcpy(g_MyMainSvrIp, "before");
        CLoginDlg& dialog = Open();
        EXPECT_FALSE(dialog.m_cmbServer.IsWindowEnabled());
        EXPECT_EQ(Status(), "正在优选主站...");
        // The search starts with the automatic-choice box left clear.
        EXPECT_EQ(dialog.m_chkAutoSelect.GetCheck(), 0);
        // The search starts from the message loop, not inside Open, so messages are pumped until
        // it runs.
        ASSERT_TRUE(hl::PumpUntil([&] { return dialog.m_search.Running(); }));
        EXPECT_FALSE(dialog.m_pLinkSpeed->IsWindowEnabled());  // the list is the search's
        // Hands in the result directly, with a chosen delay and load. The list has a single entry,
        // so this one result is enough to end the search.
        dialog.OnTestResult(0, c.delay, c.load);
        EXPECT_FALSE(dialog.m_search.Running());
        EXPECT_TRUE(dialog.m_pLinkSpeed->IsWindowEnabled());
        EXPECT_STREQ(g_MyMainSvrIp, c.ip);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_TRUE(dialog.m_cmbServer.IsWindowEnabled());
        EXPECT_EQ(Status(), "");
        m_dialog.reset();
    }

    // An empty list: no test, the box stays disabled until the automatic choice is cleared.
    Servers("");
    Search(true);
    CLoginDlg& dialog = Open();
    // Leaves 150 ms in which a search could start, so the check below means that none was begun
    // for the empty list.
    hl::PumpPending(150);
    EXPECT_FALSE(dialog.m_search.Running());
    EXPECT_EQ(dialog.m_cmbServer.GetCount(), 0);
    EXPECT_FALSE(dialog.m_cmbServer.IsWindowEnabled());
    dialog.m_chkAutoSelect.SetCheck(0);
    // SetCheck changes the box without notifying its parent, so the click message is sent by hand
    // to make the dialog react.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1248, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.m_cmbServer.IsWindowEnabled());
}

TEST_F(LoginDlgTest, StatusLineAndConnectionMessages) {
    Servers("甲=10.0.0.1:8001:x;1\n");
    Search(false);
    CLoginDlg& dialog = Open();
    EXPECT_EQ(Status(), "请输入用户名及密码信息.");
    dialog.set_promt_str(nullptr);
    EXPECT_EQ(Status(), "请输入用户名及密码信息.");
    // Cut at 799 bytes, never inside a character.
    dialog.set_promt_str((std::string(798, 'a') + "中文").c_str());
    EXPECT_EQ(Status(), std::string(798, 'a'));
    dialog.setProgressState("x");
    EXPECT_EQ(Status(), "x");

    // Both controls are disabled first, so that finding them enabled afterwards is the work of
    // message 18165.
    dialog.m_cmbServer.EnableWindow(FALSE);
    dialog.m_editUser.EnableWindow(FALSE);
    dialog.SendMessage(18165, 0, 0);
    EXPECT_EQ(Status(), "连接行情服务器失败!");
    EXPECT_TRUE(dialog.m_cmbServer.IsWindowEnabled());
    EXPECT_TRUE(dialog.m_editUser.IsWindowEnabled());

    // Enter and the login button do nothing; the close button ends the dialog.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // The text from the earlier failure is still there, which shows that neither command started
    // anything.
    EXPECT_EQ(Status(), "连接行情服务器失败!");
    // The whole dialog drags the window; the boxes report with their ids.
    CRect window;
    dialog.GetWindowRect(&window);
    // The hit test takes screen coordinates, hence the offset from the window's own corner.
    // HTCAPTION makes the system treat the spot as a title bar.
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 5, window.top + 5)), HTCAPTION);
    EXPECT_EQ(dialog.m_chkAutoSelect.GetDlgCtrlID(), 1248);
    EXPECT_EQ(dialog.m_chkRemember.GetButtonID(), 1204u);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(8001, BN_CLICKED), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

// Opens each page by its command and plays the part of the page by sending its messages from
// inside the popup's run. It then checks which account reaches the boxes, the global user code and
// the password file.
TEST_F(LoginDlgTest, PagesAndTheirAccounts) {
    Servers("甲=10.0.0.1:8001:x;1\n");
    Search(false);
    {
        CMyPasswordFile file;
        // Saved before the dialog opens, so that the dialog starts with a remembered account.
        file.SetUserPassword("remembered", "pw12345");
        file.Save();
    }
    CLoginDlg& dialog = Open();
    CmyCustomOccManager manager;
    // The global points at a local object here, so it is cleared at the end of the test; the
    // dialog itself lives on until TearDown.
    m_pMgr = &manager;
    g_MyChildView = nullptr;
    struct Case {
        UINT command;
        int useMetals;
        long kind;
        const char* caption;
        int width, height;
    };
    // Command 109 opens the same page in two sizes: 568 by 353 with g_UseGJSHQ set, and 476 by 325
    // without it.
    const Case cases[] = {{8005, 0, 7, "修改密码", 568, 353},
                          {109, 1, 73, "三秒注册", 568, 353},
                          {109, 0, 73, "三秒注册", 476, 325}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << "/" << c.useMetals);
        g_UseGJSHQ = c.useMetals;
        CRect grown;
        // The callback runs while the popup is open. The rectangle has to be read before the close
        // message, because the dialog's m_pPopup is null once the popup is gone.
        const logintest::PopupSeen seen = logintest::RunPopupCommand(dialog, manager, c.command, [&] {
            WEB_ACCOUNT_INFO account{};
            std::strcpy(account.szUser, "webuser");
            std::strcpy(account.szPassword, "webpass");
            dialog.SendMessage(webhost::WM_WEB_FILL_ACCOUNT, reinterpret_cast<WPARAM>(&account), 0);
            dialog.m_pPopup->GetWindowRect(&grown);
            dialog.SendMessage(webhost::WM_WEB_CLOSE_POPUP, 0, 0);  // the page closes it
        });
        ASSERT_TRUE(seen.opened);
        EXPECT_TRUE(seen.managerOnOwner);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.caption, c.caption);
        const CRect& before = seen.window;
        EXPECT_EQ(before.Width(), c.width);
        EXPECT_EQ(before.Height(), c.height);
        // The popup grows by 35 on the left and right and by 20 at the top and bottom, so 568 by
        // 353 becomes 638 by 393 around the same centre.
        EXPECT_EQ(grown, CRect(before.left - 35, before.top - 20, before.right + 35, before.bottom + 20));
        EXPECT_EQ(dialog.m_pPopup, nullptr);
        // While a page is open the manager belongs to the dialog; afterwards it has to point back
        // at the main window.
        EXPECT_EQ(manager.GetWndPtr(), AfxGetMainWnd());
    }
    // Filling in the page's account changes only the edit box: the global user code is still the
    // remembered one.
    EXPECT_STREQ(g_MyUserCode, "remembered");
    CString user;
    dialog.m_editUser.GetWindowText(user);
    EXPECT_STREQ(user, "webuser");

    // 1147 keeps the account and shows it; null records do nothing.
    WEB_ACCOUNT_INFO account{};
    std::memset(account.szUser, 'k', sizeof account.szUser);  // no terminator inside the field
    std::strcpy(account.szPassword, "kept-pw");
    dialog.SendMessage(webhost::WM_WEB_SAVE_ACCOUNT, reinterpret_cast<WPARAM>(&account), 0);
    CMyPasswordFile file;
    CString storedUser, storedPassword;
    file.GetUserPassword(storedUser, storedPassword);
    // The stored name may be cut, but it has to consist of the field's own characters. A name
    // longer than 64 would differ from the substring, which shows up reading past the field.
    EXPECT_EQ(std::string(storedUser.GetString()), std::string(64, 'k').substr(0, storedUser.GetLength()));
    EXPECT_STREQ(storedPassword, "kept-pw");
    dialog.m_editPassword.GetWindowText(user);
    EXPECT_STREQ(user, "kept-pw");
    dialog.SendMessage(webhost::WM_WEB_FILL_ACCOUNT, 0, 0);
    dialog.SendMessage(webhost::WM_WEB_SAVE_ACCOUNT, 0, 0);
    dialog.m_editPassword.GetWindowText(user);
    EXPECT_STREQ(user, "kept-pw");
    g_UseGJSHQ = 0;
    m_pMgr = nullptr;
}

// Goes the whole way: the settings are entered in the modal window, saved, and then used to reach
// a quote server through a proxy that asks for a user and password. Both servers start first,
// because their port numbers go into the server list and the settings.
TEST_F(LoginDlgTest, NetworkSettingsStoreTheProxyAndTestIt) {
    quotesim::Market market{1, 720};
    quotesim::FrameServer quote;
    quotesim::InstallQuoteSession(quote, market);
    ASSERT_TRUE(quote.Start());
    quotesim::ProxyOptions options;
    options.user = "pu";
    options.password = "pp-secret";
    quotesim::ProxyServer proxy(options);
    ASSERT_TRUE(proxy.Start());
    Servers("甲=127.0.0.1:" + std::to_string(quote.Port()) + ":x;1\n");
    Search(false);
    CLoginDlg& dialog = Open();
    // Has to be armed before command 107 is sent, since that call does not return until the
    // settings window closes. Returning false makes the action try again until the window is
    // shown.
    logintest::WhileModal([&] {
        HWND found = logintest::FindShownWindow("网络设置");
        if (!found) return false;
        ::CheckRadioButton(found, 8014, 8017, 8017);
        ::SendMessage(found, WM_COMMAND, MAKEWPARAM(8017, BN_CLICKED), 0);
        ::SetDlgItemText(found, 8019, "pu");
        ::SetDlgItemText(found, 8021, "pp-secret");
        ::SetDlgItemText(found, 8018, "127.0.0.1");
        ::SetDlgItemText(found, 8009, std::to_string(proxy.Port()).c_str());
        ::SendMessage(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(107, BN_CLICKED), 0);
    // Button 8017 is the fourth of the group 8014 to 8017, and type 4 is what gets stored.
    EXPECT_EQ(g_MyProxyType, 4);
    EXPECT_STREQ(g_MyProxyAddr, "127.0.0.1");
    // The global is a signed 16-bit value, so the port gets the same cast: 50000, for example,
    // would be held as -15536.
    EXPECT_EQ(g_MyProxyPort, static_cast<SHORT>(proxy.Port()));
    CINIOperater custom(datalink::ProgramFile("config_custom.ini"));
    EXPECT_EQ(custom.GetInt(datalink::kProxySection, "类型", -1), 4);
    EXPECT_STREQ(custom.GetString(datalink::kProxySection, "用户ID", ""), "pu");
    const CString stored = custom.GetString(datalink::kProxySection, "密码", "");
    // The file must not contain the password as typed, while the next check shows that it can
    // still be recovered from what was stored.
    EXPECT_EQ(std::string(stored.GetString()).find("pp-secret"), std::string::npos);
    EXPECT_STREQ(datalink::UnprotectPassword(stored), "pp-secret");
    EXPECT_STREQ(custom.GetString(datalink::kProxySection, "地址", ""), "127.0.0.1");
    // Confirming the settings starts the test by itself. It is still marked as running here, and
    // its end is seen only once messages are pumped, for up to 5 seconds.
    EXPECT_EQ(dialog.m_bProxyTesting, 1);
    ASSERT_TRUE(hl::PumpUntil([&] { return dialog.m_bProxyTesting == 0; }, 5000));
    EXPECT_EQ(Status(), "成功连接代理服务器.");
    // One tunnel on the proxy's side proves that the connection really went through it and not
    // straight to the quote server.
    EXPECT_EQ(proxy.TunnelCount(), 1u);
    // The proxy type is a global, so it is reset to keep later tests from using a proxy that no
    // longer exists.
    g_MyProxyType = 0;
}

// Fills the dialog with servers, a remembered account and a status text, so that the saved picture
// shows it in a typical state.
TEST_F(LoginDlgTest, Picture) {
    Servers("北京主站=10.0.0.1:8001:x;1\n上海主站=10.0.0.2:8001:x;2\n");
    Search(false);
    {
        CMyPasswordFile file;
        file.SetUserPassword("demo", "secret");
        file.Save();
    }
    CLoginDlg& dialog = Open();
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(480, 290));  // the background picture's size
    EXPECT_FALSE(dialog.m_pLinkRegister->IsWindowVisible());
    dialog.set_promt_str("正在连接服务器...");
    // Gives the pending paint messages time to run, so the picture includes the new status text.
    hl::PumpPending(100);
    ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("standard_login")));
}

}  // namespace

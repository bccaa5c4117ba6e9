// The customised login dialog against the simulator's quote server: the login at start that
// stops at the server lookup while the search is on, the search choosing a server and the next
// login accepted; a refused login giving the inputs back; the account's length limits; the
// server the speed-test dialog takes; the proxy test's outcomes by driven timer ticks; the
// accounts the login page hands over (only from the configured service); dragging by the
// page's top strip.
#include "src/datalink/CustomLoginDlg.h"

#include "src/datalink/DataSocket.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/PasswordFile.h"

#include "src/appstate/INIOperater.h"

#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"

#include "tests/datalink/LoginUiSupport.h"
#include "tests/datalink/SessionTestSupport.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/net/Icmp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

namespace {

namespace hl = logintest::hl;
namespace fs = std::filesystem;

constexpr const char* kService = "http://127.0.0.1:18999";

// Every echo answers in 5 ms: the load query decides.
std::optional<DWORD> QuickEcho(const char*, DWORD, platform::PingStatus* status) {
    if (status) *status = platform::PingStatus::Ok;
    return 5;
}

// The sessions' view of the login bridge: the real bridge, through the child view.
class BridgeAdapter final : public datalink::LoginBridge {
public:
    CLoginDlgProxy* proxy = nullptr;
    bool IsDialogOpen() override {
        return proxy && proxy->m_pLoginDlg && ::IsWindow(proxy->m_pLoginDlg->m_hWnd);
    }
    void setProgressState(CString text) override { proxy->setProgressState(text); }
    void set_promt_str(const char* text) override { proxy->set_promt_str(text); }
    void InitEnableState() override { proxy->InitEnableState(); }
};

class LoginView final : public linktest::FakeChildView {
public:
    BridgeAdapter adapter;
    CDataSocket* session = nullptr;
    datalink::LoginBridge* GetLoginBridge() override { return &adapter; }
    CDataSocket* GetDataSocket() override { return session; }
};

// A TCP listener that takes connections and never says anything.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class CustomLoginDlgTest : public logintest::LoginUiTest {
protected:
    void SetUp() override {
        LoginUiTest::SetUp();
        CTestServer::SetEchoFunction(&QuickEcho);
        for (const char* f :
             {"config_svr.ini", "config_custom.ini", "config_main.ini", "vexo.ini", "passport.dat"})
            fs::remove(testsupport::ProgramFolder() / f);
        testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                                std::string("[VEXOURL]\nMSGSERVER=") + kService + "\n");
        g_MyIsConnectedInfoSvr = 0;
    }
    void TearDown() override {
        m_bridge.reset();
        m_session.reset();
        CTestServer::SetEchoFunction(nullptr);
        LoginUiTest::TearDown();
    }

    // Starts the quote server with the installation's account and writes the server list:
    // the simulator first, a refusing port second.
    void StartServer(std::string user = "rizorar527") {
        quotesim::QuoteSessionOptions options;
        options.user = std::move(user);
        options.passwordDigest = linktest::PasswordDigest("907315");
        quotesim::InstallQuoteSession(m_server, m_market, options);
        ASSERT_TRUE(m_server.Start());
        const std::string list =
            "[行情服务器列表]\n测试一=127.0.0.1:" + std::to_string(m_server.Port()) +
            ":x;1\n测试二=127.0.0.1:" + std::to_string(testsupport::RefusingLoopbackPort()) +
            ":x;2\n[web行情服务器列表1]\nweb服务器IP=10.1.1.1\nweb服务器PORT=8080\n";
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_svr.ini", list);
    }

    void SearchAtStart(bool on) {
        CINIOperater(datalink::ProgramFile("config_custom.ini"))
            .WriteInt(datalink::kLoginSection, "查找最快服务器", on ? 1 : 0);
        if (!on) datalink::WriteChosenServer("测试一", "127.0.0.1", m_server.Port());
    }

    // The bridge of edition 700 with its dialog open, connected to the quote session.
    CCustomLoginDlg& Open() {
        m_session = std::make_unique<CDataSocket>();
        m_session->m_hNotifyWnd = m_env.notify.hwnd();
        m_session->m_bFirstLogin = 0;
        g_MySysVerType = 700;
        m_bridge = std::make_unique<CLoginDlgProxy>();
        m_view.adapter.proxy = m_bridge.get();
        m_view.session = m_session.get();
        CClientSocket::m_pChildView = m_view.AsChildView();
        m_bridge->set_child_view(m_view.AsChildView());
        auto* dialog = static_cast<CCustomLoginDlg*>(m_bridge->m_pLoginDlg);
        EXPECT_TRUE(dialog->CreateIndirect(dialog->m_lpDialogTemplate, nullptr));
        return *dialog;
    }

    std::vector<quotesim::Frame> Logins() const {
        std::vector<quotesim::Frame> out;
        for (const auto& r : m_server.Received())
            if (r.frame.head.type == 1800) out.push_back(r.frame);
        return out;
    }

    linktest::SessionEnvironment m_env;
    LoginView m_view;
    quotesim::Market m_market{1, 720};
    quotesim::FrameServer m_server;
    std::unique_ptr<CDataSocket> m_session;
    std::unique_ptr<CLoginDlgProxy> m_bridge;
};

TEST_F(CustomLoginDlgTest, SearchChoosesTheServerForTheNextLogin) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    // The login at start wrote the account but found no server in the box.
    EXPECT_STREQ(g_MyHQUserCode, "rizorar527");
    EXPECT_EQ(std::string(g_MyEncodePassword), linktest::PasswordDigest("907315"));
    EXPECT_EQ(dialog.m_cmbServer.GetCurSel(), CB_ERR);
    EXPECT_FALSE(dialog.m_cmbServer.IsWindowEnabled());
    // The automatic-choice box shows the search, so the login keeps the search on.
    EXPECT_EQ(dialog.m_chkAutoSelect.GetCheck(), 1);
    EXPECT_EQ(CINIOperater(datalink::ProgramFile("config_custom.ini"))
                  .GetInt(datalink::kLoginSection, "查找最快服务器", 0),
              1);

    // The search runs 50 ms later and takes the server that answers.
    ASSERT_TRUE(
        hl::PumpUntil([&] { return dialog.m_search.Index() == 2 && !dialog.m_search.Running(); }, 8000));
    EXPECT_EQ(dialog.m_servers[1].nDelay, -1);
    EXPECT_NE(dialog.m_servers[0].nDelay, -1);
    CString chosen;
    dialog.m_cmbServer.GetWindowText(chosen);
    EXPECT_STREQ(chosen, "测试一");
    EXPECT_FALSE(dialog.m_cmbServer.IsWindowEnabled());  // the login below is under way
    EXPECT_FALSE(dialog.m_cmbServer.IsWindowVisible());  // the page covers the dialog

    // The login of the start, which found no server, runs with the one the search chose: the
    // page gives the person no button to ask again.
    ASSERT_TRUE(hl::PumpUntil([&] { return !Logins().empty(); }, 5000));
    const std::string body = Logins()[0].body;
    EXPECT_EQ(std::string(body.data(), std::strlen("rizorar527")), "rizorar527");
    EXPECT_NE(body.find(linktest::PasswordDigest("907315")), std::string::npos);
    EXPECT_TRUE(hl::PumpUntil([&] { return m_env.view.requestData > 0 || m_view.requestData > 0; }, 5000));
    EXPECT_TRUE(linktest::SessionEnvironment::messageBoxes.empty());
    EXPECT_STREQ(g_MyMainSvrName, "测试一");
    CINIOperater custom(datalink::ProgramFile("config_custom.ini"));
    EXPECT_EQ(custom.GetInt(datalink::kBasicSection, "默认服务器选择", -1), 0);
    EXPECT_STREQ(custom.GetString(datalink::kBasicSection, "web服务器IP", ""), "10.1.1.1");
    EXPECT_STREQ(g_MyWebAddr, "10.1.1.1");
    ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("custom_login")));
}

TEST_F(CustomLoginDlgTest, RefusedLoginGivesTheInputsBack) {
    StartServer("someone-else");
    SearchAtStart(false);
    CCustomLoginDlg& dialog = Open();
    // The saved server is selected and the login at start goes out at once.
    EXPECT_FALSE(dialog.m_cmbServer.IsWindowEnabled());
    ASSERT_TRUE(hl::PumpUntil([&] { return !linktest::SessionEnvironment::messageBoxes.empty(); }, 5000));
    EXPECT_EQ(Logins().size(), 1u);
    EXPECT_TRUE(hl::PumpUntil([&] { return dialog.m_cmbServer.IsWindowEnabled() != 0; }));
    EXPECT_TRUE(dialog.m_editUser.IsWindowEnabled());
    EXPECT_TRUE(dialog.m_chkRemember.IsWindowEnabled());
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));  // the dialog stays and waits
}

TEST_F(CustomLoginDlgTest, AccountLengthsStopOrPass) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    struct Case {
        int userLength;
        int passwordLength;
        bool passes;
    };
    for (const Case& c : {Case{2, 6, false}, Case{21, 6, false}, Case{6, 33, false}, Case{6, 2, false},
                          Case{3, 3, true}, Case{20, 32, true}}) {
        SCOPED_TRACE(testing::Message() << c.userLength << "/" << c.passwordLength);
        const std::string user(static_cast<size_t>(c.userLength), 'u');
        const std::string password(static_cast<size_t>(c.passwordLength), 'p');
        testsupport::WriteBytes(testsupport::ProgramFolder() / "vexo.ini",
                                "[USER]\nHQ_USERNAME=  " + user + " \n");
        std::string keys = testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "config_keys.ini");
        const size_t at = keys.find("QuoteLoginPassword=");
        keys.replace(at, keys.find('\n', at) - at, "QuoteLoginPassword=" + password);
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_keys.ini", keys);
        std::strcpy(g_MyHQUserCode, "before");
        dialog.DoLogin();
        EXPECT_STREQ(g_MyHQUserCode, c.passes ? user.c_str() : "before");
        if (c.passes) {
            EXPECT_EQ(std::string(g_MyUserPw), password.substr(0, 31));
            EXPECT_EQ(std::string(g_MyEncodePassword), linktest::PasswordDigest(password.c_str()));
        }
    }
    // Without the installation's user or password the login stops, and a message box says which
    // entry is missing (the page covers the status line).
    EXPECT_TRUE(linktest::SessionEnvironment::messageBoxes.empty());
    for (const char* key : {"QuoteLoginUser", "QuoteLoginPassword"}) {
        SCOPED_TRACE(key);
        std::string keys = testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "config_keys.ini");
        const size_t at = keys.find(std::string(key) + "=");
        keys.erase(at, keys.find('\n', at) + 1 - at);
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_keys.ini", keys);
        linktest::SessionEnvironment::messageBoxes.clear();
        std::strcpy(g_MyHQUserCode, "before");
        dialog.DoLogin();
        EXPECT_STREQ(g_MyHQUserCode, "before");
        ASSERT_EQ(linktest::SessionEnvironment::messageBoxes.size(), 1u);
        EXPECT_NE(linktest::SessionEnvironment::messageBoxes[0].find(key), std::string::npos);
        EXPECT_NE(linktest::SessionEnvironment::messageBoxes[0].find("config_keys.ini"), std::string::npos);
    }
}

TEST_F(CustomLoginDlgTest, ChosenServerStoresTheLastExactMatch) {
    testsupport::WriteBytes(
        testsupport::ProgramFolder() / "config_svr.ini",
        "[行情服务器列表]\nAlpha=10.0.0.1:8001:x;1\nbeta=10.0.0.2:8002:x;2\nAlpha=10.0.0.3:8003:x;3\n");
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    dialog.m_search.Stop();
    dialog.KillTimer(CCustomLoginDlg::kSearchTimer);
    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c : {Case{"Alpha", 2}, Case{"ALPHA", 0}, Case{"beta", 1}}) {
        SCOPED_TRACE(c.name);
        ServerNode node{};
        std::snprintf(node.szName, sizeof node.szName, "%s", c.name);
        std::snprintf(node.szIp, sizeof node.szIp, "%s", "10.9.9.9");
        node.nPort = 9001;
        dialog.SendMessage(datalink::WM_SERVER_CHOSEN, reinterpret_cast<WPARAM>(&node), 0);
        CINIOperater custom(datalink::ProgramFile("config_custom.ini"));
        EXPECT_EQ(custom.GetInt(datalink::kBasicSection, "默认服务器选择", -1), c.index);
        EXPECT_STREQ(custom.GetString(datalink::kBasicSection, "默认服务器", ""), c.name);
        EXPECT_STREQ(g_MyMainSvrIp, "10.9.9.9");
        EXPECT_EQ(g_MyMainSvrPort, 9001);
    }
}

TEST_F(CustomLoginDlgTest, ProxyTestOutcomes) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    SilentListener silent;
    struct Case {
        const char* what;
        int type;
        uint16_t port;
        int ticks;     // ticks driven
        int state;     // the socket's state after them
        bool testing;  // still testing
    };
    const Case cases[] = {
        {"reached", 0, m_server.Port(), 1, 1, false},
        {"refused", 0, testsupport::RefusingLoopbackPort(), 1, -1, false},
        {"silent proxy: 60 ticks", 4, silent.Port(), 60, 0, true},
        {"silent proxy: the 61st gives up", 4, silent.Port(), 61, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MyProxyType = c.type;
        std::strcpy(g_MyProxyAddr, "127.0.0.1");
        g_MyProxyPort = static_cast<SHORT>(c.port);
        dialog.StartProxyTest();
        dialog.KillTimer(CCustomLoginDlg::kProxyTimer);  // ticks are driven below
        EXPECT_EQ(dialog.m_bProxyTesting, 1);
        if (c.state != 0) {
            ASSERT_TRUE(hl::PumpUntil([&] { return dialog.m_proxyTest.GetTestState() == c.state; }, 5000));
        }
        for (int i = 0; i < c.ticks; ++i) dialog.SendMessage(WM_TIMER, CCustomLoginDlg::kProxyTimer, 0);
        EXPECT_EQ(dialog.m_proxyTest.GetTestState(), c.state);
        EXPECT_EQ(dialog.m_nProxyTicks, c.ticks);
        EXPECT_EQ(dialog.m_bProxyTesting != 0, c.testing);
    }
    g_MyProxyType = 0;
}

TEST_F(CustomLoginDlgTest, AccountsFromTheLoginPageOnlyFromTheService) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    const std::string fill = R"({"msg":1129,"user":"webuser","password":"webpass"})";
    const std::string save = R"({"msg":1147,"user":"keeper","password":"kept-pw"})";
    EXPECT_EQ(webhost::DeliverPageMessage("http://evil.example:80", fill, dialog.m_hWnd),
              webhost::BridgeResult::OriginRefused);
    CString user;
    dialog.m_editUser.GetWindowText(user);
    EXPECT_STRNE(user, "webuser");

    EXPECT_EQ(webhost::DeliverPageMessage(kService, fill, dialog.m_hWnd), webhost::BridgeResult::Sent);
    CString password;
    dialog.m_editUser.GetWindowText(user);
    dialog.m_editPassword.GetWindowText(password);
    EXPECT_STREQ(user, "webuser");
    EXPECT_STREQ(password, "webpass");

    EXPECT_EQ(webhost::DeliverPageMessage(kService, save, dialog.m_hWnd), webhost::BridgeResult::Sent);
    dialog.m_editUser.GetWindowText(user);
    EXPECT_STREQ(user, "keeper");
    CMyPasswordFile file;
    CString storedUser, storedPassword;
    ASSERT_TRUE(file.GetUserPassword(storedUser, storedPassword));
    EXPECT_STREQ(storedUser, "keeper");
    EXPECT_STREQ(storedPassword, "kept-pw");
    // A null record does nothing.
    EXPECT_EQ(dialog.SendMessage(webhost::WM_WEB_FILL_ACCOUNT, 0, 0), 0);
}

TEST_F(CustomLoginDlgTest, PressInThePageTopStripDragsTheDialog) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    HWND content = dialog.m_browser.GetContentWnd()->GetSafeHwnd();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(datalink::DragTargetOf(content), nullptr);
    dialog.SendMessage(WM_TIMER, CCustomLoginDlg::kDragTimer, 0);
    EXPECT_EQ(datalink::DragTargetOf(content), dialog.m_hWnd);

    CRect window;
    dialog.GetWindowRect(&window);
    struct Case {
        int y;
        bool drags;
    };
    for (const Case& c : {Case{10, true}, Case{39, true}, Case{40, false}, Case{200, false}}) {
        SCOPED_TRACE(c.y);
        MSG stale;
        while (::PeekMessage(&stale, dialog.m_hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
        }
        ::SetCursorPos(window.left + 100, window.top + c.y);
        EXPECT_EQ(::SendMessage(content, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(dialog.m_hWnd),
                                MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
                  MA_ACTIVATE);
        MSG msg;
        const bool posted =
            ::PeekMessage(&msg, dialog.m_hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) != 0;
        EXPECT_EQ(posted, c.drags);
        if (posted) {
            EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
        }
    }
}

// The speed-test dialog as the login dialog sees it: it adds a server to the list it was given
// and sends the one the user takes to its parent, or is closed without a choice.
struct FakeSpeedTest final : datalink::SpeedTestDialog {
    static inline std::vector<std::string> calls;
    static inline bool searchRanDuringDialog = false;
    static inline bool chooses = true;
    static inline CCustomLoginDlg* owner = nullptr;
    std::vector<ServerNode>& servers;
    CWnd* parent;
    FakeSpeedTest(std::vector<ServerNode>& list, CWnd* p) : servers(list), parent(p) {}
    void SetNetworkChoice(bool on) override { calls.push_back(on ? "network choice" : "speed test"); }
    INT_PTR DoModal() override {
        searchRanDuringDialog = owner && owner->m_search.Running();
        if (!chooses) return IDCANCEL;
        ServerNode added{};
        std::snprintf(added.szName, sizeof added.szName, "%s", "新站点");
        std::snprintf(added.szIp, sizeof added.szIp, "%s", "127.0.0.1");
        added.nPort = servers.front().nPort;
        added.nSvrNo = -1;
        servers.push_back(added);
        parent->SendMessage(datalink::WM_SERVER_CHOSEN, reinterpret_cast<WPARAM>(&servers.back()), 0);
        return IDOK;
    }
    static std::unique_ptr<datalink::SpeedTestDialog> Make(std::vector<ServerNode>& list, CWnd* p) {
        return std::make_unique<FakeSpeedTest>(list, p);
    }
};

TEST_F(CustomLoginDlgTest, SpeedTestCommandsEndTheSearchAndLogIn) {
    StartServer();
    SearchAtStart(true);
    datalink::SetSpeedTestDialogFactory(&FakeSpeedTest::Make);
    FakeSpeedTest::calls.clear();
    CCustomLoginDlg& dialog = Open();
    FakeSpeedTest::owner = &dialog;
    dialog.StartFastestSearch();  // a search is running when the dialog opens
    ASSERT_TRUE(dialog.m_search.Running());
    struct Case {
        UINT command;
        const char* mode;
    };
    size_t logins = Logins().size();
    for (const Case& c : {Case{108, "speed test"}, Case{3385, "speed test"}, Case{3386, "network choice"}}) {
        SCOPED_TRACE(c.command);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        EXPECT_FALSE(FakeSpeedTest::searchRanDuringDialog);
        EXPECT_FALSE(dialog.m_search.Running());
        ASSERT_EQ(FakeSpeedTest::calls.back(), c.mode);
        // The new server is in the box, chosen, and the login that follows uses it.
        EXPECT_EQ(dialog.m_cmbServer.GetCount(), static_cast<int>(dialog.m_servers.size()));
        CString chosen;
        dialog.m_cmbServer.GetWindowText(chosen);
        EXPECT_STREQ(chosen, "新站点");
        ASSERT_TRUE(hl::PumpUntil([&] { return Logins().size() > logins; }, 5000));
        logins = Logins().size();
        EXPECT_STREQ(g_MyMainSvrName, "新站点");
        m_session->DisConnect();
    }
    datalink::SetSpeedTestDialogFactory(nullptr);
    FakeSpeedTest::owner = nullptr;
}

// The speed-test dialog closed without a choice while the box names no server (the search it
// ended had not chosen yet): the search starts again and the login follows with its choice.
TEST_F(CustomLoginDlgTest, ASpeedTestLeftWithoutAChoiceSearchesAgainAndLogsIn) {
    StartServer();
    SearchAtStart(true);
    datalink::SetSpeedTestDialogFactory(&FakeSpeedTest::Make);
    FakeSpeedTest::chooses = false;
    CCustomLoginDlg& dialog = Open();
    FakeSpeedTest::owner = &dialog;
    // The search of the start is under way (its timer has fired).
    dialog.KillTimer(CCustomLoginDlg::kSearchTimer);
    dialog.StartFastestSearch();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(108, BN_CLICKED), 0);
    EXPECT_FALSE(FakeSpeedTest::searchRanDuringDialog);
    EXPECT_TRUE(Logins().empty());
    EXPECT_TRUE(hl::PumpUntil([&] { return !Logins().empty(); }, 8000));
    EXPECT_STREQ(g_MyMainSvrName, "测试一");
    EXPECT_EQ(dialog.m_servers.size(), 2u);
    datalink::SetSpeedTestDialogFactory(nullptr);
    FakeSpeedTest::chooses = true;
    FakeSpeedTest::owner = nullptr;
}

TEST_F(CustomLoginDlgTest, WithoutTheWebServiceThePageSaysSoAndTheLoginRuns) {
    fs::remove(testsupport::ProgramFolder() / "vexourl.ini");
    StartServer();
    SearchAtStart(false);
    CCustomLoginDlg& dialog = Open();
    EXPECT_EQ(std::string(dialog.m_browser.GetLocationURL().GetString()).find("zhongduan"),
              std::string::npos);
    EXPECT_TRUE(hl::PumpUntil([&] { return !Logins().empty(); }, 5000));
}

// Runs once from a thread timer while a modal loop turns.
std::function<void()> g_whileModal;
void CALLBACK RunWhileModal(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (g_whileModal) g_whileModal();
}

TEST_F(CustomLoginDlgTest, WebPopupsPointThePageRequestsAtTheDialog) {
    StartServer();
    SearchAtStart(true);
    CCustomLoginDlg& dialog = Open();
    CmyCustomOccManager manager;
    m_pMgr = &manager;
    g_MyChildView = nullptr;  // the fake view is no child view the pop-up's page can leave
    {
        CMyPasswordFile file;
        file.SetUserPassword("remembered", "pw12345");
    }
    struct Case {
        UINT command;
        const char* page;
        int width, height;
    };
    for (const Case& c : {Case{8005, "kind/7&uid=remembered", 670, 430}, Case{109, "kind/73", 684, 500}}) {
        SCOPED_TRACE(c.command);
        std::string address;
        CRect window;
        bool managerOnDialog = false;
        g_whileModal = [&] {
            ASSERT_NE(dialog.m_pPopup, nullptr);
            managerOnDialog = manager.GetWndPtr() == &dialog;
            dialog.m_pPopup->GetWindowRect(&window);
            if (auto* view = dynamic_cast<CWebPageMngCtrl*>(dialog.m_pPopup->get_pane_view()))
                address = view->GetPageAddress().GetString();
            // The page asks to close its pop-up.
            webhost::DeliverPageMessage(kService, R"({"msg":1126})", dialog.m_hWnd);
        };
        ::SetTimer(nullptr, 0, 20, &RunWhileModal);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        g_whileModal = nullptr;
        EXPECT_TRUE(managerOnDialog);
        EXPECT_NE(address.find(c.page), std::string::npos) << address;
        EXPECT_EQ(window.Width(), c.width);
        EXPECT_EQ(window.Height(), c.height);
        EXPECT_EQ(dialog.m_pPopup, nullptr);
        EXPECT_NE(manager.GetWndPtr(), &dialog);
    }
    EXPECT_STREQ(g_MyUserCode, "remembered");
    m_pMgr = nullptr;
}

}  // namespace

namespace {

// While the bridge deletes its dialog, the window's last messages can still bring the session's
// reports (a progress text, an enable) to the bridge: they must find no dialog rather than call
// into one that is half destroyed.
CLoginDlgProxy* g_reportingBridge = nullptr;
WNDPROC g_dialogProc = nullptr;
int g_reportsWhileDestroyed = 0;
LRESULT CALLBACK ReportOnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && g_reportingBridge) {
        ++g_reportsWhileDestroyed;
        g_reportingBridge->setProgressState("正在连接服务器...");
        g_reportingBridge->InitEnableState();
    }
    return ::CallWindowProc(g_dialogProc, hwnd, message, wParam, lParam);
}

TEST_F(CustomLoginDlgTest, ReportsWhileTheDialogIsDeletedFindNoDialog) {
    StartServer();
    SearchAtStart(false);
    CCustomLoginDlg& dialog = Open();
    g_dialogProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(dialog.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReportOnDestroy)));
    g_reportingBridge = m_bridge.get();
    g_reportsWhileDestroyed = 0;
    m_bridge.reset();
    g_reportingBridge = nullptr;
    EXPECT_EQ(g_reportsWhileDestroyed, 1);
}

}  // namespace

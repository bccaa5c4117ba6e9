// The fastest-server search over loopback quote servers of the simulator, with scripted echo
// round trips, and the loading of the chosen default server.
#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"
#include "tests/support/TestSupport.h"

#include "platform/afx/App.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

// Taken both when the script is written and when an echo is asked for, so the queue stays whole if
// the two happen on different threads.
std::mutex g_echoLock;
std::deque<DWORD> g_echoes;  // round trips, taken in order by whichever test asks

// Ignores the address and time-out and answers by call order alone. Once the script is used up,
// each further echo counts as timed out, so asking too often shows as a failed ping instead of a
// block.
std::optional<DWORD> ScriptedEcho(const char*, DWORD, platform::PingStatus* status) {
    std::lock_guard<std::mutex> lock(g_echoLock);
    if (g_echoes.empty()) {
        if (status) *status = platform::PingStatus::TimedOut;
        return std::nullopt;
    }
    const DWORD ms = g_echoes.front();
    g_echoes.pop_front();
    if (status) *status = platform::PingStatus::Ok;
    return ms;
}

// Four echoes of each round trip, server after server.
void ScriptEchoes(std::initializer_list<DWORD> perServer) {
    std::lock_guard<std::mutex> lock(g_echoLock);
    g_echoes.clear();
    // {20, 5} becomes 20, 20, 20, 20, 5, 5, 5, 5. A server that asked for fewer than four would
    // leave its remaining times to the next one.
    for (DWORD ms : perServer) g_echoes.insert(g_echoes.end(), 4, ms);
}

std::filesystem::path ServerFile() {
    return testsupport::ProgramFolder() / "config_svr.ini";
}

std::filesystem::path UserFile() {
    return testsupport::ProgramFolder() / "config_custom.ini";
}

// Gives each test a new view with neither a server list nor a user file on disk. Loads come over
// loopback from simulator servers and delays from the echo script, so the numbers in a test fix
// each server's score.
class ServerSearchTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        CTestServer::SetEchoFunction(&ScriptedEcho);
        // Both files go before the view is made, so a list or default left by an earlier test
        // cannot reach it.
        std::filesystem::remove(ServerFile());
        std::filesystem::remove(UserFile());
        ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
    }
    void TearDown() override {
        // The echo function is set through a static call and would outlive the fixture, so it is
        // taken out here.
        CTestServer::SetEchoFunction(nullptr);
        ChildViewFixture::TearDown();
    }

    // A quote server of the simulator answering the load query with `load`.
    uint16_t Server(float load) {
        auto server = std::make_unique<quotesim::FrameServer>();
        quotesim::InstallQuoteSession(*server, market, {.load = load});
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which a function returning
        // the port cannot do.
        EXPECT_TRUE(server->Start());
        const uint16_t port = server->Port();
        // The fixture keeps the server running until the test ends; the port is read first because
        // the move empties the pointer.
        servers.push_back(std::move(server));
        return port;
    }

    // Writes the server list: name=127.0.0.1:port;text per server.
    static void WriteList(const std::vector<std::pair<std::string, uint16_t>>& list) {
        std::string text = "[行情服务器列表]\n";
        for (const auto& [name, port] : list) text += name + "=127.0.0.1:" + std::to_string(port) + ";备用\n";
        testsupport::WriteBytes(ServerFile(), text);
    }

    static CString UserValue(const char* key) {
        // The fallback "(none)" tells a missing key from one stored with an empty value.
        return CINIOperater(CString(g_MyExePath) + "config_custom.ini").GetString("基本配置", key, "(none)");
    }

    // Starts a search and waits until its message 1224 has been handled.
    bool Search() {
        // Counting from the value before the start keeps the message of an earlier search from
        // ending this wait.
        const int before = view->selectServerOk;
        view->StartSelectHost();
        return PumpUntil([&] { return view->selectServerOk > before; }, 20000);
    }

    // Declared before the servers and therefore destroyed after them, as their sessions are
    // installed with it.
    quotesim::Market market{1, 10};
    std::vector<std::unique_ptr<quotesim::FrameServer>> servers;
};

TEST_F(ServerSearchTest, TheBestUsableServerBecomesTheDefault) {
    const uint16_t good = Server(50);  // (20, 50): score 23
    const uint16_t gone = testsupport::RefusingLoopbackPort();
    const uint16_t full = Server(100);  // (15, 100): full
    WriteList({{"电信一", good}, {"不通", gone}, {"满载", full}});
    // The refusing server has the quickest echo (5 ms) and the full one also beats the winner (15
    // against 20), so the choice shows that delay alone does not decide: a refused connection
    // gives delay -1 and load 100 rules a server out.
    ScriptEchoes({20, 5, 15});
    ASSERT_TRUE(Search());
    ASSERT_EQ(view->m_vecServer.size(), 3u);
    EXPECT_EQ(view->m_vecServer[0].nDelay, 20);
    EXPECT_EQ(view->m_vecServer[0].fLoad, 50.0f);
    EXPECT_EQ(view->m_vecServer[1].nDelay, -1);
    EXPECT_EQ(view->m_vecServer[2].fLoad, 100.0f);
    EXPECT_EQ(UserValue("默认服务器"), "电信一");
    EXPECT_EQ(UserValue("默认服务器IP"), "127.0.0.1");
    EXPECT_EQ(UserValue("默认服务器PORT"), CString(std::to_string(good).c_str()));
    // 1224 loaded it into the globals.
    EXPECT_STREQ(g_MyMainSvrName, "电信一");
    EXPECT_STREQ(g_MyMainSvrIp, "127.0.0.1");
    EXPECT_EQ(static_cast<uint16_t>(g_MyMainSvrPort), good);
    EXPECT_EQ(view->m_bTestAllowed, 1);
}

TEST_F(ServerSearchTest, EqualScoresMayEitherWin) {
    WriteList({{"甲", Server(5)}, {"乙", Server(14)}});  // (10, 5) and (9, 14) both score 9
    ScriptEchoes({10, 9});
    ASSERT_TRUE(Search());
    const CString chosen = UserValue("默认服务器");
    EXPECT_TRUE(chosen == "甲" || chosen == "乙") << chosen.GetString();
}

TEST_F(ServerSearchTest, WhenNoServerIsUsableTheOldDefaultIsLoadedAgain) {
    // Written after the view was made, so the globals checked below can only get these values from
    // the handling of message 1224. One server refuses and the other is full, which leaves the
    // search nothing to write over them.
    CINIOperater user(CString(g_MyExePath) + "config_custom.ini");
    user.WriteString("基本配置", "默认服务器", "旧站");
    user.WriteString("基本配置", "默认服务器IP", "10.1.1.1");
    user.WriteInt("基本配置", "默认服务器PORT", 7709);
    WriteList({{"不通", testsupport::RefusingLoopbackPort()}, {"满载", Server(100)}});
    ScriptEchoes({5, 5});
    ASSERT_TRUE(Search());
    EXPECT_EQ(UserValue("默认服务器"), "旧站");
    EXPECT_STREQ(g_MyMainSvrName, "旧站");
    EXPECT_STREQ(g_MyMainSvrIp, "10.1.1.1");
    EXPECT_EQ(g_MyMainSvrPort, 7709);
}

TEST_F(ServerSearchTest, WithoutAnAddressTheApplicationProfileIsUsed) {
    CWinApp app("shellhosttest");
    ASSERT_EQ(AfxGetApp(), &app);
    app.WriteProfileString("基本配置", "默认服务器", "档案站");
    app.WriteProfileString("基本配置", "默认服务器IP", "10.2.2.2");
    // The user file has a name and a port but no address. That drops all three of its values: the
    // name 无地址 and port 7000 are passed over too, and name and address come from the profile.
    CINIOperater user(CString(g_MyExePath) + "config_custom.ini");
    user.WriteString("基本配置", "默认服务器", "无地址");
    user.WriteInt("基本配置", "默认服务器PORT", 7000);
    EXPECT_EQ(view->OnSelectServerOK(0, 0), 0);
    EXPECT_STREQ(g_MyMainSvrName, "档案站");
    EXPECT_STREQ(g_MyMainSvrIp, "10.2.2.2");
    EXPECT_EQ(g_MyMainSvrPort, 8001) << "the profile's port, default 8001";
    // A null key deletes the whole section, so these entries do not stay behind for other tests.
    app.WriteProfileString("基本配置", nullptr, nullptr);
}

TEST_F(ServerSearchTest, LongNamesAreCutToTheirGlobals) {
    CINIOperater user(CString(g_MyExePath) + "config_custom.ini");
    std::string name;
    // At two bytes a character the name has 80 bytes. A cut at 63 would split the 32nd character,
    // so 31 whole ones, 62 bytes, remain. The address below is cut from 19 characters to 15, and
    // the port, never written, becomes 8001.
    for (int i = 0; i < 40; ++i) name += "站";
    user.WriteString("基本配置", "默认服务器", name.c_str());
    user.WriteString("基本配置", "默认服务器IP", "123.123.123.123.123");
    view->OnSelectServerOK(0, 0);
    EXPECT_EQ(std::string(g_MyMainSvrName), name.substr(0, 62)) << "63 bytes, cut before a half character";
    EXPECT_STREQ(g_MyMainSvrIp, "123.123.123.123");
    EXPECT_EQ(g_MyMainSvrPort, 8001);
}

TEST_F(ServerSearchTest, OneSearchAtATimeAndAPauseBetweenTests) {
    const uint16_t a = testsupport::RefusingLoopbackPort();
    WriteList({{"一", a}, {"二", a}, {"三", a}});
    ScriptEchoes({5, 5, 5});
    view->StartSelectHost();
    EXPECT_EQ(view->m_bTestAllowed, 0);
    ASSERT_TRUE(PumpUntil([&] { return !view->results.empty(); }, 10000));
    // A second start while the search runs changes nothing.
    WriteList({{"别的", a}});
    // The file now lists one server, so a list still three long shows that this start did not read
    // it again.
    view->StartSelectHost();
    EXPECT_EQ(view->m_vecServer.size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return view->selectServerOk == 1; }, 20000));
    // Each result but the last leaves the next test to the pause's timer.
    EXPECT_EQ(view->results, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(view->m_vecServer[2].nDelay, -1);
    // Pumps on after the end, so that a second message 1224 would have time to arrive and be
    // counted.
    hl::PumpPending(200);
    EXPECT_EQ(view->selectServerOk, 1) << "one search, one message";
    EXPECT_EQ(view->m_bTestAllowed, 1);
}

TEST_F(ServerSearchTest, AnEmptyListStartsNoTestAndKeepsTheSearchBlocked) {
    testsupport::WriteBytes(ServerFile(), "[行情服务器列表]\n");
    view->StartSelectHost();
    // There is no message to wait for, so a fixed stretch of pumping gives an unwanted one the
    // chance to show up.
    hl::PumpPending(200);
    EXPECT_TRUE(view->m_vecServer.empty());
    EXPECT_EQ(view->selectServerOk, 0);
    EXPECT_EQ(view->m_bTestAllowed, 0);
}

}  // namespace
}  // namespace shelltest

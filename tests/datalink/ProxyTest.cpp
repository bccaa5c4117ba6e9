// The quote session through each kind of proxy of the simulator, the SOCKS5 fallback chain,
// refusals, and the proxy tester.
#include "QuoteFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/ProxySocket.h"
#include "tools/quotesim/ProxyServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using linktest::Pump;
using linktest::PumpFor;

// Appends byte by byte, so zero bytes stay in the string: {5, 1, 0} gives three characters, where
// a C string literal passed on as text would end before the 0.
std::string ProxyTestB(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Matches a whole entry of the list; a text that merely contains the wanted one does not count.
bool ProxyTestContains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

quotesim::ProxyOptions WithUser(const char* user, const char* password) {
    quotesim::ProxyOptions o;
    o.user = user;
    o.password = password;
    return o;
}

// Refuses the SOCKS5 greeting in either form the terminal sends. With refuseTarget set, the SOCKS4
// request that follows fails too, so the fallback chain has nothing left to succeed with.
quotesim::ProxyOptions RefusingGreeting(bool refuseTarget) {
    quotesim::ProxyOptions o;
    o.refuseSocks5Greeting = true;
    o.refuseTarget = refuseTarget;
    return o;
}

quotesim::ProxyOptions PlainHttp200InPieces() {
    quotesim::ProxyOptions o;
    o.httpSuccessReply = "HTTP/1.0 200 OK\r\n\r\n";
    // "HTTP/1.0 " is 9 characters long, so a cut there leaves the status code 200 for the second
    // piece. A reader that judged the reply by its first piece would find no status in it.
    o.splitRepliesAt = 9;
    return o;
}

// Holds the sender thread of one socket right after its first greeting until the user-interface
// thread has taken the proxy's refusal, started the retry (the socket's second attempt) and
// connected again, so that the end of the old step comes after the new attempt has begun.
std::atomic<CClientSocket*> g_heldSocket{nullptr};
// Lets the hold happen a single time, and afterwards tells the test whether the hook held the
// sender at all.
std::atomic<bool> g_senderHeld{false};

// Runs on the sender thread through the handshake hook. The exchange stands last in the condition,
// so a call for another socket or another state does not use up the one hold. The wait is bounded
// by 5 seconds, so a retry that never comes shows as failed expectations instead of a hung test.
void HoldSenderUntilRetried(CClientSocket* socket, short state) {
    if (socket != g_heldSocket || state != 1 || g_senderHeld.exchange(true)) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Both conditions are needed: the attempt count shows that the retry was started, and state 1
    // that the new connection has again reached the step at which a greeting is due.
    while (!(socket->ConnectAttempts() >= 2 && socket->m_nProxyState == 1) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class ProxyTest : public linktest::QuoteFixture {
protected:
    // Writes the global proxy settings, so it has to run before the connect that should use them.
    // The kinds, as the tests use them, are 1 SOCKS4, 2 SOCKS5, 3 HTTP CONNECT, 4 SOCKS5 with a
    // password and 5 HTTP CONNECT with Basic.
    void UseProxy(short kind, const quotesim::ProxyServer& proxy, const char* user = "",
                  const char* password = "") {
        g_MyProxyType = kind;
        std::snprintf(g_MyProxyAddr, sizeof g_MyProxyAddr, "%s", "127.0.0.1");
        // Ports above 32767 turn negative here but keep their 16 bits: 50000 is stored as -15536
        // and is 50000 again when read as unsigned.
        g_MyProxyPort = static_cast<SHORT>(proxy.Port());
        std::snprintf(g_MyProxyUserName, sizeof g_MyProxyUserName, "%s", user);
        std::snprintf(g_MyProxyUserPw, sizeof g_MyProxyUserPw, "%s", password);
    }
};

// One quote server and one client socket serve all the cases, while each case gets a proxy of its
// own. Disconnecting at the end of a pass lets the next LogIn open a fresh connection through the
// next proxy.
TEST_F(ProxyTest, EveryKindCarriesTheSession) {
    struct Case {
        const char* what;
        short kind;
        quotesim::ProxyOptions options;
        const char* user;
        const char* password;
        std::string greeting;  // what the proxy saw first
    };
    const Case cases[] = {
        {"SOCKS4", 1, {}, "", "", ProxyTestB({4, 1})},
        {"SOCKS5", 2, {}, "", "", ProxyTestB({5, 1, 0})},
        {"HTTP CONNECT", 3, {}, "", "", "CONNECT 127.0.0.1:"},
        {"SOCKS5 with password", 4, WithUser("alice", "s3cret"), "alice", "s3cret",
         ProxyTestB({5, 2, 2, 0, 1, 5})},
        {"HTTP CONNECT with Basic", 5, WithUser("alice", "s3cret"), "alice", "s3cret", "CONNECT 127.0.0.1:"},
        {"HTTP reply in two pieces and without the usual words", 3, PlainHttp200InPieces(), "", "",
         "CONNECT"},
    };
    Start();
    for (const Case& c : cases) {
        quotesim::ProxyServer proxy(c.options);
        ASSERT_TRUE(proxy.Start()) << c.what;
        UseProxy(c.kind, proxy, c.user, c.password);
        ASSERT_TRUE(LogIn()) << c.what;
        EXPECT_EQ(proxy.TunnelCount(), 1u) << c.what;
        ASSERT_FALSE(proxy.Handshakes().empty()) << c.what;
        // Compares just the start of the handshake, because what follows holds values that change
        // from run to run, such as the server's port.
        EXPECT_EQ(proxy.Handshakes()[0].substr(0, c.greeting.size()), c.greeting) << c.what;
        EXPECT_EQ(socket->m_nProxyState, 0) << c.what;
        EXPECT_TRUE(
            ProxyTestContains(linktest::SessionEnvironment::barMessages, "代理连接成功，正在等待数据..."))
            << c.what;
        socket->DisConnect();
        // The success text is the same in each case, so one left over from the pass before would
        // satisfy the next check without a new tunnel.
        linktest::SessionEnvironment::barMessages.clear();
    }
    // The server keeps its received frames over the whole loop, so six cases must add up to
    // exactly six logins.
    EXPECT_EQ(Received(CDataSocket::kTypeLogin).size(), 6u);
}

// The socket walks down the chain by itself within one LogIn: SOCKS5 offering no authentication
// (5, 1, 0), SOCKS5 offering password and none (5, 2, 2, 0), then SOCKS4 (4, 1). Each step is a
// new connection, hence three handshakes at the proxy.
TEST_F(ProxyTest, RefusedSocks5GreetingFallsBackToPasswordThenSocks4) {
    Start();
    quotesim::ProxyServer proxy(RefusingGreeting(false));
    ASSERT_TRUE(proxy.Start());
    UseProxy(2, proxy);
    ASSERT_TRUE(LogIn());
    const auto handshakes = proxy.Handshakes();
    ASSERT_EQ(handshakes.size(), 3u);
    EXPECT_EQ(handshakes[0], ProxyTestB({5, 1, 0}));
    EXPECT_EQ(handshakes[1], ProxyTestB({5, 2, 2, 0}));
    EXPECT_EQ(handshakes[2].substr(0, 2), ProxyTestB({4, 1}));
    // The socket's own proxy type has moved from the configured 2 to 1, the kind that worked.
    EXPECT_EQ(socket->m_nProxyType, 1);
    EXPECT_TRUE(linktest::SessionEnvironment::messageBoxes.empty());
}

TEST_F(ProxyTest, SenderLateAfterARefusedGreetingStillGreetsTheRetry) {
    Start();
    quotesim::ProxyServer proxy(RefusingGreeting(false));
    ASSERT_TRUE(proxy.Start());
    UseProxy(2, proxy);
    // The socket to hold and the cleared flag must be in place before the hook is installed, since
    // the hook reads both from the sender thread.
    g_heldSocket = socket.get();
    g_senderHeld = false;
    CClientSocket::SetHandshakeSentHook(&HoldSenderUntilRetried);
    // The result is kept instead of asserted at once: a failing ASSERT returns from the test,
    // which would leave the hook installed for the tests that follow.
    const bool loggedIn = LogIn();
    CClientSocket::SetHandshakeSentHook(nullptr);
    g_heldSocket = nullptr;
    // Without this check the test could pass although the sender was never late.
    EXPECT_TRUE(g_senderHeld);
    ASSERT_TRUE(loggedIn);
    const auto handshakes = proxy.Handshakes();
    ASSERT_EQ(handshakes.size(), 3u);
    EXPECT_EQ(handshakes[1], ProxyTestB({5, 2, 2, 0}));
    EXPECT_EQ(socket->m_nProxyType, 1);
}

TEST_F(ProxyTest, RefusedSocks4EndsTheChainWithAMessage) {
    Start();
    quotesim::ProxyServer proxy(RefusingGreeting(true));
    ASSERT_TRUE(proxy.Start());
    UseProxy(2, proxy);
    // Connects directly because LogIn waits for a complete code list, which cannot come through a
    // proxy that refuses the target. The message box marks the end of the chain instead.
    socket->ConnectSvr();
    ASSERT_TRUE(Pump([&] { return !linktest::SessionEnvironment::messageBoxes.empty(); }));
    EXPECT_EQ(linktest::SessionEnvironment::messageBoxes,
              std::vector<std::string>{"代理连接的支持方式不适用!"});
    PumpFor(100);
    EXPECT_EQ(proxy.Handshakes().size(), 3u);  // no further attempt
    EXPECT_EQ(socket->m_bConnected, 0);
    // With automatic reconnecting left on, the socket could start the chain again after the user
    // has been told that it failed.
    EXPECT_EQ(socket->m_bAutoConnect, 0);
    EXPECT_TRUE(Received(CDataSocket::kTypeLogin).empty());
}

// Silence is noticed by the reply timeout instead of a refusal. In the first case both SOCKS5
// attempts run into the 600 ms limit, so the SOCKS4 attempt begins after about 1.2 seconds.
TEST_F(ProxyTest, SilentProxyIsFailedOverLikeARefusal) {
    struct Case {
        const char* what;
        short kind;
        uint32_t silent;
        size_t attempts;      // connections the proxy saw
        bool loggedIn;        // through the last kind of the chain
        const char* box;      // message box shown, or null
        const char* barText;  // information-bar text expected, or null
    };
    const Case cases[] = {
        {"SOCKS5 silent: password method, then SOCKS4", 2, quotesim::kProxySocks5, 3, true, nullptr, nullptr},
        {"SOCKS4 silent ends the chain", 1, quotesim::kProxySocks4, 1, false, "代理连接的支持方式不适用!",
         nullptr},
        {"HTTP CONNECT silent", 3, quotesim::kProxyHttpConnect, 1, false, nullptr, "代理连接目标服务器失败!"},
    };
    Start();
    for (const Case& c : cases) {
        quotesim::ProxyOptions options;
        options.silentProtocols = c.silent;
        quotesim::ProxyServer proxy(options);
        ASSERT_TRUE(proxy.Start()) << c.what;
        UseProxy(c.kind, proxy);
        linktest::SessionEnvironment::messageBoxes.clear();
        linktest::SessionEnvironment::barMessages.clear();
        // Long enough that a loaded machine's answering proxy is never taken for a silent one;
        // each silent step waits it out.
        socket->m_dwProxyReplyTimeout = 600;
        // Earlier cases may have logged in on the same server, so logins are counted from here.
        const size_t loginsBefore = Received(CDataSocket::kTypeLogin).size();
        // Set anew in each case, because the wait for a failed case looks for 0 and could
        // otherwise be met by the value the previous case left behind.
        socket->m_bAutoConnect = 1;
        socket->ConnectSvr();
        if (c.loggedIn) {
            ASSERT_TRUE(WaitForType(CDataSocket::kTypeLogin, loginsBefore + 1)) << c.what;
            EXPECT_EQ(socket->m_nProxyType, 1) << c.what;
        } else {
            ASSERT_TRUE(Pump([&] {
                return socket->m_bConnected == 0 && socket->m_bConnecting == 0 && socket->m_bAutoConnect == 0;
            })) << c.what;
            PumpFor(300);  // no further attempt comes
            EXPECT_EQ(Received(CDataSocket::kTypeLogin).size(), loginsBefore) << c.what;
        }
        // The wait allows for a handshake the proxy records late; the exact comparison after it
        // catches an attempt too many.
        ASSERT_TRUE(Pump([&] { return proxy.Handshakes().size() >= c.attempts; })) << c.what;
        EXPECT_EQ(proxy.Handshakes().size(), c.attempts) << c.what;
        const auto& boxes = linktest::SessionEnvironment::messageBoxes;
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.what;
        if (c.barText) {
            EXPECT_TRUE(ProxyTestContains(linktest::SessionEnvironment::barMessages, c.barText)) << c.what;
        }
        // Ends the connection while this pass's proxy still exists; the proxy is destroyed at the
        // end of the loop body.
        socket->DisConnect();
    }
}

// Two refusals by the proxy itself: a wrong password, reported in a message box, and an HTTP proxy
// demanding credentials that kind 3 does not send, reported on the information bar. Both must also
// reach the login dialog's progress text, and neither may let a login through.
TEST_F(ProxyTest, RefusedCredentialsAndRefusedTunnel) {
    Start();
    {
        quotesim::ProxyServer proxy(WithUser("alice", "right"));
        ASSERT_TRUE(proxy.Start());
        UseProxy(4, proxy, "alice", "wrong");
        socket->ConnectSvr();
        ASSERT_TRUE(Pump([&] { return !linktest::SessionEnvironment::messageBoxes.empty(); }));
        EXPECT_EQ(linktest::SessionEnvironment::messageBoxes,
                  std::vector<std::string>{"代理连接用户名密码错误!"});
        EXPECT_TRUE(ProxyTestContains(linktest::SessionEnvironment::barMessages, "代理服务器验证失败"));
        EXPECT_TRUE(ProxyTestContains(env.view.bridge.progress, "连接服务器失败，请重新选择服务器。"));
    }
    {
        // An HTTP proxy that wants authorisation the terminal did not send.
        quotesim::ProxyServer proxy(WithUser("alice", "right"));
        ASSERT_TRUE(proxy.Start());
        UseProxy(3, proxy);
        // Both halves expect the same progress text. The one from the wrong password has to go, or
        // the second wait below would be met at once.
        env.view.bridge.progress.clear();
        socket->ConnectSvr();
        ASSERT_TRUE(Pump([&] {
            return ProxyTestContains(linktest::SessionEnvironment::barMessages, "代理连接目标服务器失败!");
        }));
        ASSERT_TRUE(Pump([&] {
            return ProxyTestContains(env.view.bridge.progress, "连接服务器失败，请重新选择服务器。");
        }));
        EXPECT_EQ(socket->m_bConnected, 0);
    }
    EXPECT_TRUE(Received(CDataSocket::kTypeLogin).empty());
}

TEST_F(ProxyTest, SocksTargetGivenByNameIsResolvedHere) {
    Start();
    quotesim::ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    UseProxy(2, proxy);
    // Replaces the numeric address set by Start(), so the socket has a name to resolve.
    socket->SetAddress("localhost", static_cast<short>(server.Port()));
    ASSERT_TRUE(LogIn());
    const std::string last = proxy.Handshakes().back();
    // The recorded handshake holds the 3-byte greeting followed by the connect request: 4 bytes of
    // head, 4 of address and 2 of port, 13 in all.
    ASSERT_GE(last.size(), 13u);
    EXPECT_EQ(last.substr(3, 8), ProxyTestB({5, 1, 0, 1, 127, 0, 0, 1}));
}

// The tester's state is 0 while undecided, 1 after success and -1 after a failure or a lost
// connection. It keeps its last value, so each new connect is preceded by a reset; otherwise the
// wait would end on the old outcome.
TEST_F(ProxyTest, ProxyTesterReportsTheOutcome) {
    Start();
    CProxySocket tester;
    tester.m_hNotifyWnd = env.notify.hwnd();
    tester.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    // Directly.
    tester.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return tester.GetTestState() != 0; }));
    EXPECT_EQ(tester.GetTestState(), 1);
    tester.DisConnect();
    // Through a SOCKS5 proxy.
    quotesim::ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    UseProxy(2, proxy);
    tester.ResetTestState();
    tester.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return tester.GetTestState() != 0; }));
    EXPECT_EQ(tester.GetTestState(), 1);
    EXPECT_TRUE(ProxyTestContains(linktest::SessionEnvironment::barMessages, "连接代理服务器成功!"));
    // Closed by the other side.
    proxy.Stop();
    // No reset and no new connect here: the state has to go from 1 to -1 because the existing
    // tunnel was closed.
    ASSERT_TRUE(Pump([&] { return tester.GetTestState() == -1; }));
    // No proxy listening.
    tester.DisConnect();
    // The state is already -1 from the closed tunnel. The proxy settings still name the stopped
    // proxy's port, so this connect finds no listener.
    tester.ResetTestState();
    tester.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return tester.GetTestState() == -1; }));
    EXPECT_TRUE(ProxyTestContains(linktest::SessionEnvironment::barMessages, "连接代理服务器失败..."));
}

}  // namespace

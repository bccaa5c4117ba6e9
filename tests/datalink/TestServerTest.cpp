// The server speed test with scripted echoes and the simulator's load answers, and the ranking
// of servers by LessNode.
#include "SessionTestSupport.h"

#include "src/datalink/ServerNode.h"
#include "src/datalink/TestServer.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using linktest::Pump;

// Scripted echoes, taken in order by whichever test asks.
struct Echo {
    // Empty when no answer came; the status then tells why.
    std::optional<DWORD> roundTrip;
    platform::PingStatus status;
};
// Guards the script, which the test thread fills while a tester's worker thread takes from it.
std::mutex g_echoLock;
std::deque<Echo> g_echoes;

Echo Answer(DWORD ms) {
    return {ms, platform::PingStatus::Ok};
}
Echo Lost() {
    return {std::nullopt, platform::PingStatus::TimedOut};
}
// Unlike a lost echo, this says that echoes cannot be sent at all, which makes the tester time TCP
// connects instead.
Echo NotPermitted() {
    return {std::nullopt, platform::PingStatus::NotPermitted};
}

// Stands in for the real echo and returns at once, ignoring host and timeout. An exhausted script
// answers as lost, so a test that asks for more echoes than planned shows up as a failed or slower
// server instead of blocking.
std::optional<DWORD> ScriptedEcho(const char*, DWORD, platform::PingStatus* status) {
    std::lock_guard<std::mutex> lock(g_echoLock);
    Echo e = g_echoes.empty() ? Lost() : g_echoes.front();
    if (!g_echoes.empty()) g_echoes.pop_front();
    if (status) *status = e.status;
    return e.roundTrip;
}

void Script(const std::vector<Echo>& echoes) {
    std::lock_guard<std::mutex> lock(g_echoLock);
    // Replaces the whole script, so echoes that an earlier case did not use cannot slip into the
    // next one.
    g_echoes.assign(echoes.begin(), echoes.end());
}

// A loopback port on which nothing listens, and nothing can start listening.
uint16_t ClosedPort() {
    return testsupport::RefusingLoopbackPort();
}

// One call of OnTestResult, together with the thread it came on.
struct Result {
    int status;
    int delay;
    float load;
    std::thread::id thread;
};

class Collector : public CIServerObj {
public:
    // Filled without a lock: results are delivered on the thread that made the tester, which is
    // also the thread that reads them here.
    std::vector<Result> results;
    void OnTestResult(int status, int delay, float load) override {
        results.push_back({status, delay, load, std::this_thread::get_id()});
    }
};

class TestServerTest : public ::testing::Test {
protected:
    // The echo function is set for the class and not for one tester, so TearDown has to take it
    // away again.
    void SetUp() override { CTestServer::SetEchoFunction(&ScriptedEcho); }
    void TearDown() override { CTestServer::SetEchoFunction(nullptr); }

    // Runs one test and waits for its result.
    Result Run(CTestServer& tester, uint16_t port) {
        // Results pile up over the cases of a test, so a new one is recognised by the growing
        // count.
        const size_t before = collector.results.size();
        tester.TestServer("127.0.0.1", static_cast<short>(port), 0);
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a Result.
        EXPECT_TRUE(Pump([&] { return collector.results.size() > before; }));
        // After a timeout with no result at all, back() would be undefined; status -9 matches no
        // case and makes the caller's checks fail.
        return collector.results.empty() ? Result{-9, 0, 0, {}} : collector.results.back();
    }

    linktest::SessionEnvironment env;
    quotesim::Market market{1, 10};
    Collector collector;
};

// The delay is the mean of four echoes, a lost one counting 100: (20 + 100 + 20 + 20) / 4 = 40. A
// second loss fails the test with status 1, delay -1 and load 100, although the server is up and
// would answer the load query.
TEST_F(TestServerTest, EchoesDecideTheDelayOrFailTheTest) {
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market, {.load = 42.5f});
    ASSERT_TRUE(server.Start());
    CTestServer tester;
    tester.SetCallBack(&collector);

    struct Case {
        const char* what;
        std::vector<Echo> echoes;
        int status;
        int delay;
        float load;
    };
    const Case cases[] = {
        {"four answers", {Answer(10), Answer(20), Answer(30), Answer(40)}, 0, 25, 42.5f},
        {"one lost counts 100", {Answer(20), Lost(), Answer(20), Answer(20)}, 0, 40, 42.5f},
        {"an answer after ten seconds counts as lost",
         {Answer(20), Answer(10001), Answer(20), Answer(20)},
         0,
         40,
         42.5f},
        {"two lost", {Lost(), Answer(20), Lost(), Answer(20)}, 1, -1, 100.0f},
        {"name does not resolve", {{std::nullopt, platform::PingStatus::HostNotFound}}, 1, -1, 100.0f},
    };
    for (const Case& c : cases) {
        Script(c.echoes);
        const Result r = Run(tester, server.Port());
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.delay, c.delay) << c.what;
        EXPECT_FLOAT_EQ(r.load, c.load) << c.what;
        // Results arrive on the thread that made the tester.
        EXPECT_EQ(r.thread, std::this_thread::get_id()) << c.what;
    }
}

// Without permission for echoes the delay comes from timed TCP connects. One tester runs the three
// cases, and the last shows that the choice is made anew for each test: once echoes work again it
// returns to them. A closed port gives status 1 here, since already the measuring of the delay
// fails.
TEST_F(TestServerTest, WithoutEchoPermissionTheConnectTimeIsTheDelay) {
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market, {.load = 42.5f});
    ASSERT_TRUE(server.Start());
    const uint16_t closedPort = ClosedPort();
    CTestServer tester;
    tester.SetCallBack(&collector);

    struct Case {
        const char* what;
        std::vector<Echo> echoes;
        uint16_t port;
        int status;
        float load;
        DelayProbe probe;
    };
    const Case cases[] = {
        {"echo refused, server answers", {NotPermitted()}, server.Port(), 0, 42.5f, DelayProbe::TcpConnect},
        {"echo refused, nothing listens", {NotPermitted()}, closedPort, 1, 100.0f, DelayProbe::TcpConnect},
        {"echo allowed again",
         {Answer(7), Answer(7), Answer(7), Answer(7)},
         server.Port(),
         0,
         42.5f,
         DelayProbe::IcmpEcho},
    };
    for (const Case& c : cases) {
        Script(c.echoes);
        // Counted before the run, because the server keeps the frames of earlier cases.
        const size_t loadQueries = server.Received().size();
        const Result r = Run(tester, c.port);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FLOAT_EQ(r.load, c.load) << c.what;
        EXPECT_EQ(tester.GetDelayProbe(), c.probe) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(r.delay, -1) << c.what;
        } else if (c.probe == DelayProbe::TcpConnect) {
            // A loopback connect: well under the 100 ms an unanswered probe counts.
            EXPECT_GE(r.delay, 0) << c.what;
            EXPECT_LT(r.delay, 100) << c.what;
            // The timing connects send nothing: the server gets only the load query.
            EXPECT_EQ(server.Received().size(), loadQueries + 1) << c.what;
        } else {
            // Four echoes of 7 have the mean 7, which shows that the scripted echoes and not a
            // connect gave the delay.
            EXPECT_EQ(r.delay, 7) << c.what;
        }
    }
}

// The echoes succeed in each case, so the outcome hangs on the load query alone. Status 2 means
// that no connection was made, status 3 that one was made but brought no usable reply.
TEST_F(TestServerTest, LoadQueryFailures) {
    quotesim::FrameServer silent;
    silent.AddFault("drop type=1802");  // accepts, then closes without a reply
    ASSERT_TRUE(silent.Start());
    quotesim::FrameServer wrongType;
    // Answers with a type of its own instead of 1802, so the tester has to look at the type and
    // not just take the next frame.
    wrongType.OnMessage(1802, [](quotesim::Session& s, const quotesim::Frame& r) {
        s.Send(1803, 0, std::string(12, '\0'));
        (void)r;
    });
    ASSERT_TRUE(wrongType.Start());
    quotesim::FrameServer shortReply;
    // The type is right, but 4 bytes are too few for the load answer.
    shortReply.OnMessage(1802, [](quotesim::Session& s, const quotesim::Frame& r) { s.Reply(r, "abcd"); });
    ASSERT_TRUE(shortReply.Start());
    const uint16_t closedPort = ClosedPort();

    CTestServer tester;
    tester.SetCallBack(&collector);
    struct Case {
        const char* what;
        uint16_t port;
        int status;
    };
    for (const Case& c :
         {Case{"no listener", closedPort, 2}, Case{"closed without a reply", silent.Port(), 3},
          Case{"another message type", wrongType.Port(), 3}, Case{"short reply", shortReply.Port(), 3}}) {
        // Refilled in each pass, since every test uses up its four echoes.
        Script({Answer(5), Answer(5), Answer(5), Answer(5)});
        const Result r = Run(tester, c.port);
        EXPECT_EQ(r.status, c.status) << c.what;
        // The good echoes alone would give 5; a failed load query discards the delay, so the
        // server cannot be ranked by it.
        EXPECT_EQ(r.delay, -1) << c.what;
        EXPECT_FLOAT_EQ(r.load, 100.0f) << c.what;
    }
}

// The tester keeps fields of the last reply and sends them with its next query, so both runs must
// use the same tester.
TEST_F(TestServerTest, NextTestSendsThePreviousReplysFields) {
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market);
    ASSERT_TRUE(server.Start());
    CTestServer tester;
    tester.SetCallBack(&collector);
    for (int i = 0; i < 2; ++i) {
        Script({Answer(1), Answer(1), Answer(1), Answer(1)});
        EXPECT_EQ(Run(tester, server.Port()).status, 0);
    }
    // Collects the load queries alone, in the order in which the server received them.
    std::vector<std::string> bodies;
    for (const auto& r : server.Received())
        if (r.frame.head.type == 1802) bodies.push_back(r.frame.body);
    ASSERT_EQ(bodies.size(), 2u);
    // 0, 10, 12 first; then what the server answered: 1, 110.
    EXPECT_EQ(bodies[0], std::string("\x00\x00\x00\x00\x00\x0A\x00\x0C", 8));
    EXPECT_EQ(bodies[1], std::string("\x00\x01\x00\x00\x00\x6E\x00\x0C", 8));
}

// A search stopped and started again starts a test while the one before is still echoing: the
// earlier test ends on its own worker and only the newest result is delivered.
TEST_F(TestServerTest, ATestStartedOverARunningOneSupersedesIt) {
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market, {.load = 7.0f});
    ASSERT_TRUE(server.Start());
    CTestServer tester;
    tester.SetCallBack(&collector);
    // Eight equal echoes serve both tests, so it does not matter which of the two takes which.
    Script(std::vector<Echo>(8, Answer(1)));
    // Aimed at a port without a listener, so a result from this test could be told apart from the
    // second one's by its status.
    tester.TestServer("127.0.0.1", static_cast<short>(ClosedPort()), 0);  // would fail: status 2
    tester.TestServer("127.0.0.1", static_cast<short>(server.Port()), 0);
    ASSERT_TRUE(Pump([&] { return !collector.results.empty(); }));
    linktest::PumpFor(1500);  // time for the first test to have ended too
    // Exactly one result: the replaced test must stay silent even when it ends later.
    ASSERT_EQ(collector.results.size(), 1u);
    EXPECT_EQ(collector.results[0].status, 0);
    EXPECT_FLOAT_EQ(collector.results[0].load, 7.0f);
    // Checks the value stored in the tester as well, which the replaced test must not overwrite.
    EXPECT_FLOAT_EQ(tester.m_fLoad, 7.0f);
}

// Tests a list server by server, starting the next from each result, then ranks it.
class ListTester : public CIServerObj {
public:
    // Keeps a reference to the caller's list, which has to outlive the tester, and registers this
    // object as the callback, so it must stay where it is while tests run.
    ListTester(std::vector<ServerNode>& list) : m_list(list) { m_tester.SetCallBack(this); }
    // Needs a list with at least one server, because TestCurrent reads the current entry without a
    // check.
    void Start() { TestCurrent(); }
    bool Done() const { return m_index >= m_list.size(); }

    // The status is not needed: a failed server arrives as delay -1 and load 100, which is what
    // the ranking looks at. The index moves on before the next test starts, and that start happens
    // inside the callback, so the tester has to accept a new test from within its own result.
    void OnTestResult(int, int delay, float load) override {
        m_list[m_index].nDelay = delay;
        m_list[m_index].fLoad = load;
        ++m_index;
        if (!Done()) TestCurrent();
    }

private:
    void TestCurrent() {
        m_tester.TestServer(m_list[m_index].szIp, static_cast<short>(m_list[m_index].nPort), 0);
    }

    std::vector<ServerNode>& m_list;
    size_t m_index = 0;
    CTestServer m_tester;
};

// Every node points to loopback and differs by its port alone; delay and load stay 0 until a
// result is written.
ServerNode TestServerTestNode(const char* name, uint16_t port) {
    ServerNode node{};
    std::snprintf(node.szName, sizeof node.szName, "%s", name);
    std::snprintf(node.szIp, sizeof node.szIp, "%s", "127.0.0.1");
    node.nPort = port;
    return node;
}

// The four servers cover the ranking rules. The full one has the shortest delay, 1, and still
// ranks behind the busy one because its load is 100; the unreachable one comes last with delay -1.
TEST_F(TestServerTest, RankingOfAServerList) {
    quotesim::FrameServer busy;
    quotesim::InstallQuoteSession(busy, market, {.load = 99.0f});
    quotesim::FrameServer idle;
    quotesim::InstallQuoteSession(idle, market, {.load = 0.0f});
    quotesim::FrameServer full;
    quotesim::InstallQuoteSession(full, market, {.load = 100.0f});
    ASSERT_TRUE(busy.Start() && idle.Start() && full.Start());
    const uint16_t gonePort = ClosedPort();

    std::vector<ServerNode> list = {
        TestServerTestNode("满载", full.Port()), TestServerTestNode("不通", gonePort),
        TestServerTestNode("繁忙", busy.Port()), TestServerTestNode("空闲", idle.Port())};
    // The script works because the servers are tested strictly one after another in list order:
    // each takes the next four echoes, the unreachable one included, as its connection is tried
    // after them.
    Script({Answer(1), Answer(1), Answer(1), Answer(1),        // full: delay 1, load 100
            Answer(5), Answer(5), Answer(5), Answer(5),        // gone: no connection
            Answer(30), Answer(30), Answer(30), Answer(30),    // busy: (50 + 270) / 10 = 32
            Answer(20), Answer(20), Answer(20), Answer(20)});  // idle: (5 + 180) / 10 = 18
    ListTester tester(list);
    tester.Start();
    // Four tests run in sequence, so the wait is longer than the usual one.
    ASSERT_TRUE(Pump([&] { return tester.Done(); }, 20000));
    // A stable sort keeps the list order where neither server comes before the other, so the order
    // in which the nodes were entered can matter.
    std::stable_sort(list.begin(), list.end(),
                     [](ServerNode a, ServerNode b) { return LessNode(a, b) != 0; });
    std::vector<std::string> order;
    for (const ServerNode& n : list) order.emplace_back(n.szName);
    EXPECT_EQ(order, (std::vector<std::string>{"空闲", "繁忙", "满载", "不通"}));
    // The measured values must have moved along with the names.
    EXPECT_EQ(list[0].nDelay, 20);
    EXPECT_EQ(list[3].nDelay, -1);
}

TEST_F(TestServerTest, RankingWithoutEchoPermissionPicksByConnectTime) {
    quotesim::FrameServer busy;
    quotesim::InstallQuoteSession(busy, market, {.load = 99.0f});
    quotesim::FrameServer idle;
    quotesim::InstallQuoteSession(idle, market, {.load = 0.0f});
    ASSERT_TRUE(busy.Start() && idle.Start());
    const uint16_t gonePort = ClosedPort();

    std::vector<ServerNode> list = {TestServerTestNode("不通", gonePort),
                                    TestServerTestNode("繁忙", busy.Port()),
                                    TestServerTestNode("空闲", idle.Port())};
    // One refusal for each server: the first one is enough to send a test over to timed connects.
    // A test asking more often would leave later servers with lost echoes and delay -1.
    Script({NotPermitted(), NotPermitted(), NotPermitted()});
    ListTester tester(list);
    tester.Start();
    ASSERT_TRUE(Pump([&] { return tester.Done(); }, 20000));
    std::stable_sort(list.begin(), list.end(),
                     [](ServerNode a, ServerNode b) { return LessNode(a, b) != 0; });
    // Both reachable servers are measured by their connects and come before the closed port.
    EXPECT_GE(list[0].nDelay, 0);
    EXPECT_GE(list[1].nDelay, 0);
    // The unreachable server is entered first, so it has to be moved by the sort and cannot end up
    // last by chance.
    EXPECT_STREQ(list[2].szName, "不通");
    EXPECT_EQ(list[2].nDelay, -1);
    // Loopback connects take about the same time, so the load decides; only a connect slowed
    // by more than the load difference (a heavily loaded machine) may turn the order.
    if (std::abs(list[0].nDelay - list[1].nDelay) <= 5) {
        EXPECT_STREQ(list[0].szName, "空闲");
        EXPECT_STREQ(list[1].szName, "繁忙");
    }
}

// Checks LessNode alone, where 1 means that a comes before b. Pairs are also tried the other way
// round, because a sort needs an order in which two servers never both come first. The delay -1 is
// a mark for unreachable and must not win as the smallest number.
TEST(ServerNodeTest, LessNodeOrder) {
    auto node = [](int delay, float load) {
        ServerNode n{};
        n.nDelay = delay;
        n.fLoad = load;
        return n;
    };
    struct Case {
        ServerNode a;
        ServerNode b;
        int less;
    };
    const Case cases[] = {
        {node(20, 5), node(30, 50), 1},  {node(30, 50), node(20, 5), 0},
        {node(10, 9), node(10, 0), 0},    // 9.9 and 9 have the same integer part
        {node(500, 99), node(-1, 0), 1},  // anything usable before an unreachable server
        {node(-1, 0), node(500, 99), 0}, {node(1, 100), node(900, 99), 0},  // a full server never comes first
        {node(-1, 0), node(1, 100), 0},
    };
    for (Case c : cases) EXPECT_EQ(LessNode(c.a, c.b), c.less);
}

}  // namespace

// The frame server as a client sees it: framing in both byte orders, handlers by type, the
// received-frame log and the fault rules.
#include "tools/quotesim/FrameServer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using quotesim::BodyWriter;
using quotesim::ByteOrder;
using quotesim::FrameHeader;
using quotesim::FrameServer;

constexpr uint32_t kFrameServerTestWaitMs = 3000;

// A blocking test client.
class FrameServerTestClient {
public:
    explicit FrameServerTestClient(uint16_t port)
        : m_fd(quotesim::ConnectLoopback(port, kFrameServerTestWaitMs)) {}
    ~FrameServerTestClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }

    void Send(std::string_view bytes) { ASSERT_TRUE(quotesim::SendAll(m_fd, bytes, m_stop)); }
    void SendFrame(uint16_t type, uint32_t dataId, std::string_view body, ByteOrder order = ByteOrder::Big) {
        FrameHeader head;
        head.type = type;
        head.dataId = dataId;
        Send(quotesim::EncodeFrame(head, body, order));
    }

    // Reads until `count` bytes arrived, the peer closed or the time ran out.
    std::string Read(size_t count, uint32_t timeoutMs = kFrameServerTestWaitMs) {
        std::string out;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[65536];
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            long n = quotesim::ReadSome(m_fd, buffer, std::min(sizeof buffer, count - out.size()),
                                        static_cast<uint32_t>(std::max<long long>(left.count(), 1)), m_stop);
            if (n <= 0) {
                m_closed = n == 0;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    // True when the peer closes within the time (after any bytes it still sends).
    bool WaitClosed(uint32_t timeoutMs = kFrameServerTestWaitMs) {
        Read(1 << 20, timeoutMs);
        return m_closed;
    }

private:
    int m_fd;
    quotesim::StopSignal m_stop;
    bool m_closed = false;
};

FrameHeader HeaderOf(const std::string& bytes, ByteOrder order) {
    return quotesim::DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), order);
}

class FrameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo handler: answers 2000 with the request body reversed.
        m_server.OnMessage(2000, [](quotesim::Session& s, const quotesim::Frame& request) {
            s.Reply(request, std::string(request.body.rbegin(), request.body.rend()));
        });
        ASSERT_TRUE(m_server.Start());
    }

    FrameServer m_server{quotesim::FrameFlavor::Quote};
};

TEST_F(FrameServerTest, AnswersByTypeAndRecordsEveryFrame) {
    FrameServerTestClient client(m_server.Port());
    ASSERT_TRUE(client.Connected());
    // Two frames in one write, the second one's header split from its body.
    FrameHeader a;
    a.type = 2000;
    a.dataId = 7;
    FrameHeader b;
    b.type = 2999;  // no handler: recorded, not answered
    b.dataId = 8;
    std::string both =
        quotesim::EncodeFrame(a, "abc", ByteOrder::Big) + quotesim::EncodeFrame(b, "xyz", ByteOrder::Big);
    client.Send(std::string_view(both).substr(0, 25));
    client.Send(std::string_view(both).substr(25));

    std::string reply = client.Read(23);
    ASSERT_EQ(reply.size(), 23u);
    FrameHeader head = HeaderOf(reply, ByteOrder::Big);
    EXPECT_EQ(head.mark, quotesim::kMark);
    EXPECT_EQ(head.type, 2000);
    EXPECT_EQ(head.dataId, 7u);
    EXPECT_EQ(head.length, 3u);
    EXPECT_EQ(reply.substr(20), "cba");

    ASSERT_TRUE(m_server.WaitForReceived(2, kFrameServerTestWaitMs));
    auto received = m_server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].frame.head.dataId, 7u);
    EXPECT_EQ(received[1].frame.head.type, 2999);
    EXPECT_EQ(received[1].frame.body, "xyz");
    EXPECT_EQ(received[0].session, received[1].session);
    EXPECT_EQ(client.Read(1, 100), "");  // nothing for the unhandled type
}

TEST_F(FrameServerTest, BytesThatAreNoFrameEndTheConnection) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("GET / HTTP/1.1\r\n\r\nxxxx")},
        {"oversized header",
         [] {
             FrameHeader h;
             h.type = 2000;
             std::string frame = quotesim::EncodeFrame(h, "", ByteOrder::Big);
             frame[10] = 0x7F;  // body length 0x7F000000
             return frame;
         }()},
    };
    for (const Case& c : cases) {
        size_t errors = m_server.ProtocolErrors();
        FrameServerTestClient client(m_server.Port());
        client.Send(c.bytes);
        EXPECT_TRUE(client.WaitClosed()) << c.what;
        EXPECT_EQ(m_server.ProtocolErrors(), errors + 1) << c.what;
    }
}

TEST(FrameServerFlavorTest, PreciousMetalsRepliesLittleEndianAndReadsItsBigEndianLogin) {
    FrameServer server(quotesim::FrameFlavor::PreciousMetals);
    server.OnMessage(3800, [](quotesim::Session& s, const quotesim::Frame& request) {
        EXPECT_EQ(request.order, ByteOrder::Big);
        EXPECT_EQ(request.head.mark, quotesim::kGjsLoginMark);
        s.Reply(request, BodyWriter(s.Order()).U32(1).Take());
    });
    ASSERT_TRUE(server.Start());
    FrameServerTestClient client(server.Port());
    FrameHeader login;
    login.mark = quotesim::kGjsLoginMark;
    login.mark2 = quotesim::kGjsLoginMark2;
    login.type = 3800;
    client.Send(quotesim::EncodeFrame(login, "user", ByteOrder::Big));
    std::string reply = client.Read(24);
    ASSERT_EQ(reply.size(), 24u);
    FrameHeader head = HeaderOf(reply, ByteOrder::Little);
    EXPECT_EQ(head.mark, quotesim::kMark);
    EXPECT_EQ(head.mark2, quotesim::kMark2);
    EXPECT_EQ(head.type, 3800);
    EXPECT_EQ(head.length, 4u);
    EXPECT_EQ(reply.substr(20), std::string("\x01\0\0\0", 4));
}

// What the client sees for each fault rule on a 2000 request with body "hello". Times are
// lower bounds (the server waits at least that long), so a busy machine cannot fail them.
TEST_F(FrameServerTest, FaultRulesAsData) {
    const std::string normal = [] {
        FrameHeader h;
        h.type = 2000;
        h.dataId = 1;
        return quotesim::EncodeFrame(h, "olleh", ByteOrder::Big);
    }();
    struct Case {
        const char* rule;
        std::string expected;  // bytes before the connection closes or goes quiet
        bool closes;
        int minElapsedMs;
    } cases[] = {
        {"split 4 pause=10", normal, false, 60},  // 25 bytes: 7 pieces, 6 pauses
        {"truncate 12", normal.substr(0, 12), true, 0},
        {"drop type=2000", "", true, 0},
        {"ignore", "", false, 0},
        {"close type=2000", normal, true, 0},
        {"delay 150", normal, false, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        m_server.ClearFaults();
        ASSERT_TRUE(m_server.AddFault(c.rule));
        FrameServerTestClient client(m_server.Port());
        auto start = std::chrono::steady_clock::now();
        client.SendFrame(2000, 1, "hello");
        std::string got =
            client.Read(normal.size(), c.expected.empty() && !c.closes ? 300 : kFrameServerTestWaitMs);
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(got, c.expected);
        EXPECT_GE(elapsed, std::chrono::milliseconds(c.minElapsedMs));
        if (c.closes) {
            EXPECT_TRUE(client.WaitClosed());
        }
    }
}

TEST_F(FrameServerTest, GarbageAndOversizedRepliesThenNormalOnes) {
    ASSERT_TRUE(m_server.AddFault("garbage 16 times=1"));
    ASSERT_TRUE(m_server.AddFault("oversize 106497 times=1"));
    FrameServerTestClient client(m_server.Port());
    client.SendFrame(2000, 2, "ab");
    std::string garbage = client.Read(16);
    ASSERT_EQ(garbage.size(), 16u);
    EXPECT_FALSE(quotesim::DetectByteOrder(reinterpret_cast<const uint8_t*>(garbage.data())));

    client.SendFrame(2000, 3, "ab");
    std::string oversized = client.Read(22);
    ASSERT_GE(oversized.size(), 20u);
    EXPECT_EQ(HeaderOf(oversized, ByteOrder::Big).length, 106497u);

    // Both rules are spent: the next answer is normal.
    client.SendFrame(2000, 4, "cd");
    std::string next = client.Read(22);
    ASSERT_EQ(next.size(), 22u);
    EXPECT_EQ(HeaderOf(next, ByteOrder::Big).length, 2u);
}

TEST_F(FrameServerTest, RefuseIsLeftToTheHandler) {
    m_server.OnMessage(1800, [](quotesim::Session& s, const quotesim::Frame& request) {
        s.Reply(request, s.TakeFault(quotesim::FaultKind::Refuse, request.head.type) ? "no" : "ok");
    });
    ASSERT_TRUE(m_server.AddFault("refuse type=1800 times=1"));
    FrameServerTestClient client(m_server.Port());
    client.SendFrame(1800, 0, "");
    EXPECT_EQ(client.Read(22).substr(20), "no");
    client.SendFrame(1800, 0, "");
    EXPECT_EQ(client.Read(22).substr(20), "ok");
}

// A rule about one subject (the stock a request names) acts only for it; one without a subject
// acts for any.
TEST_F(FrameServerTest, NoDataRulesActForTheirSubject) {
    m_server.OnMessage(2012, [](quotesim::Session& s, const quotesim::Frame& request) {
        const uint32_t subject = static_cast<uint32_t>(std::stoul(request.body));
        s.Reply(request,
                s.TakeFaultFor(quotesim::FaultKind::NoData, request.head.type, subject) ? "--" : "ok");
    });
    ASSERT_TRUE(m_server.AddFault("nodata 1399001 type=2012 times=2"));
    FrameServerTestClient client(m_server.Port());
    const struct {
        const char* subject;
        const char* answer;
    } steps[] = {{"600000", "ok"}, {"1399001", "--"}, {"600000", "ok"}, {"1399001", "--"}, {"1399001", "ok"}};
    for (const auto& step : steps) {
        client.SendFrame(2012, 0, step.subject);
        EXPECT_EQ(client.Read(22).substr(20), step.answer) << step.subject;
    }
    ASSERT_TRUE(m_server.AddFault("nodata type=2012 times=1"));
    client.SendFrame(2012, 0, "600000");
    EXPECT_EQ(client.Read(22).substr(20), "--");
}

TEST_F(FrameServerTest, BroadcastReachesEveryConnection) {
    FrameServerTestClient first(m_server.Port());
    FrameServerTestClient second(m_server.Port());
    ASSERT_TRUE(m_server.WaitForConnections(2, kFrameServerTestWaitMs));
    EXPECT_EQ(m_server.Broadcast(8888, 9, "push"), 2u);
    for (FrameServerTestClient* c : {&first, &second}) {
        std::string got = c->Read(24);
        ASSERT_EQ(got.size(), 24u);
        EXPECT_EQ(HeaderOf(got, ByteOrder::Big).type, 8888);
        EXPECT_EQ(got.substr(20), "push");
    }
}

TEST(FaultRuleTest, ParsesTheTextForm) {
    struct Case {
        const char* text;
        bool ok;
        quotesim::FaultKind kind;
        int type;
        uint32_t param;
        int times;
    } cases[] = {
        {"split 3", true, quotesim::FaultKind::SplitReplies, -1, 3, -1},
        {"split 3 pause=20", true, quotesim::FaultKind::SplitReplies, -1, 3, -1},
        {"delay 200 type=1800", true, quotesim::FaultKind::DelayRequest, 1800, 200, -1},
        {"drop type=2002 times=1", true, quotesim::FaultKind::DropOnRequest, 2002, 0, 1},
        {"refuse type=1800", true, quotesim::FaultKind::Refuse, 1800, 0, -1},
        {"nodata 1399001 type=2012", true, quotesim::FaultKind::NoData, 2012, 1399001, -1},
        {"oversize 106497", true, quotesim::FaultKind::OversizedReply, -1, 106497, -1},
        {"explode", false, {}, 0, 0, 0},
        {"split x", false, {}, 0, 0, 0},
        {"drop type=70000", false, {}, 0, 0, 0},
        {"drop times=0", false, {}, 0, 0, 0},
        {"split 3 pause=x", false, {}, 0, 0, 0},
        {"", false, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto rule = quotesim::ParseFaultRule(c.text);
        ASSERT_EQ(rule.has_value(), c.ok) << c.text;
        if (!rule) continue;
        EXPECT_EQ(rule->kind, c.kind) << c.text;
        EXPECT_EQ(rule->type, c.type) << c.text;
        EXPECT_EQ(rule->param, c.param) << c.text;
        EXPECT_EQ(rule->times, c.times) << c.text;
        auto again = quotesim::ParseFaultRule(quotesim::DescribeFaultRule(*rule));
        ASSERT_TRUE(again.has_value()) << c.text;
        EXPECT_EQ(again->param, rule->param);
        EXPECT_EQ(again->pauseMs, rule->pauseMs);
    }
}

// A server that goes away mid-session: every open connection ends at once, whatever it was
// doing; while it refuses, new connections end at once; then a client is served as before.
TEST_F(FrameServerTest, DroppedConnectionsEndAndNewOnesAreServed) {
    EXPECT_EQ(m_server.DropConnections(), 0u);
    FrameServerTestClient first(m_server.Port());
    FrameServerTestClient second(m_server.Port());
    ASSERT_TRUE(m_server.WaitForConnections(2, kFrameServerTestWaitMs));
    first.SendFrame(2000, 1, "ab");
    ASSERT_EQ(first.Read(22).size(), 22u);

    EXPECT_EQ(m_server.DropConnections(), 2u);
    EXPECT_TRUE(first.WaitClosed());
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_EQ(m_server.ProtocolErrors(), 0u);

    // While refusing, a client gets in and is shown out at once, uncounted.
    m_server.RefuseConnections(true);
    {
        FrameServerTestClient refused(m_server.Port());
        ASSERT_TRUE(refused.Connected());
        EXPECT_TRUE(refused.WaitClosed());
    }
    EXPECT_EQ(m_server.ConnectionCount(), 2u);
    m_server.RefuseConnections(false);

    FrameServerTestClient again(m_server.Port());
    ASSERT_TRUE(again.Connected());
    again.SendFrame(2000, 2, "cd");
    std::string reply = again.Read(22);
    ASSERT_EQ(reply.size(), 22u);
    EXPECT_EQ(reply.substr(20), "dc");
}

// The handlers' own time is summed; requests nobody handles add nothing.
TEST(FrameServerTimeTest, HandlingTimeSumsWhatTheHandlersTook) {
    FrameServer server;
    server.OnMessage(2000, [](quotesim::Session& s, const quotesim::Frame& request) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        s.Reply(request, "x");
    });
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(server.HandlingTime().count(), 0);
    FrameServerTestClient client(server.Port());
    client.SendFrame(2999, 1, "");  // no handler
    ASSERT_TRUE(server.WaitForReceived(1, kFrameServerTestWaitMs));
    EXPECT_EQ(server.HandlingTime().count(), 0);
    for (uint32_t id = 2; id <= 3; ++id) {
        client.SendFrame(2000, id, "");
        ASSERT_EQ(client.Read(21).size(), 21u);
    }
    // The sum is added after the reply is sent: wait for it rather than race it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.HandlingTime() < std::chrono::milliseconds(80) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(server.HandlingTime(), std::chrono::milliseconds(80));
}

}  // namespace

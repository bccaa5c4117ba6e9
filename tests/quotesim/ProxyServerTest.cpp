// Each proxy mode driven by a minimal client handshake, then a frame through the tunnel.
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/ProxyServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

namespace {

using quotesim::ProxyOptions;
using quotesim::ProxyServer;

constexpr uint32_t kProxyServerTestWaitMs = 3000;

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string PortBytes(uint16_t port) {
    return Bytes({port >> 8, port & 0xFF});
}
const std::string kLoopback = Bytes({127, 0, 0, 1});

class Peer {
public:
    explicit Peer(uint16_t port) : m_fd(quotesim::ConnectLoopback(port, kProxyServerTestWaitMs)) {}
    ~Peer() {
        if (m_fd >= 0) ::close(m_fd);
    }
    void Send(const std::string& bytes) { ASSERT_TRUE(quotesim::SendAll(m_fd, bytes, m_stop)); }
    std::string Read(size_t count) {
        std::string out;
        quotesim::ReadExactly(m_fd, count, out, kProxyServerTestWaitMs, m_stop);
        return out;
    }
    // Reads up to the end of an HTTP head.
    std::string ReadHead() {
        std::string out;
        while (out.find("\r\n\r\n") == std::string::npos && out.size() < 4096) {
            std::string c;
            if (!quotesim::ReadExactly(m_fd, 1, c, kProxyServerTestWaitMs, m_stop)) break;
            out += c;
        }
        return out;
    }
    bool Closed() {
        char c;
        return quotesim::ReadSome(m_fd, &c, 1, kProxyServerTestWaitMs, m_stop) == 0;
    }

private:
    int m_fd;
    quotesim::StopSignal m_stop;
};

// The tunnel's far end: answers type 2000 with "pong".
class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_target.OnMessage(2000, [](quotesim::Session& s, const quotesim::Frame& f) { s.Reply(f, "pong"); });
        ASSERT_TRUE(m_target.Start());
    }

    void ExpectTunnel(Peer& client) {
        quotesim::FrameHeader head;
        head.type = 2000;
        head.dataId = 42;
        client.Send(quotesim::EncodeFrame(head, "ping", quotesim::ByteOrder::Big));
        std::string reply = client.Read(24);
        ASSERT_EQ(reply.size(), 24u);
        EXPECT_EQ(reply.substr(20), "pong");
    }

    quotesim::FrameServer m_target;
};

TEST_F(TunnelTest, Socks4) {
    ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    Peer client(proxy.Port());
    std::string request = Bytes({0x04, 0x01}) + PortBytes(m_target.Port()) + kLoopback + Bytes({0x00});
    client.Send(request);
    std::string reply = client.Read(8);
    EXPECT_EQ(reply.substr(0, 2), Bytes({0x00, 0x5A}));
    ExpectTunnel(client);
    ASSERT_EQ(proxy.Handshakes().size(), 1u);
    EXPECT_EQ(proxy.Handshakes()[0], request);
    EXPECT_EQ(proxy.TunnelCount(), 1u);
}

TEST_F(TunnelTest, Socks5WithoutAuthentication) {
    ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    Peer client(proxy.Port());
    client.Send(Bytes({0x05, 0x01, 0x00}));
    EXPECT_EQ(client.Read(2), Bytes({0x05, 0x00}));
    client.Send(Bytes({0x05, 0x01, 0x00, 0x01}) + kLoopback + PortBytes(m_target.Port()));
    std::string reply = client.Read(10);
    EXPECT_EQ(reply.substr(0, 2), Bytes({0x05, 0x00}));
    ExpectTunnel(client);
}

TEST_F(TunnelTest, Socks5UserPassword) {
    ProxyOptions options;
    options.user = "trader";
    options.password = "s3cret";
    ProxyServer proxy(options);
    ASSERT_TRUE(proxy.Start());
    struct Case {
        std::string password;
        bool accepted;
    } cases[] = {{"s3cret", true}, {"wrong", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        Peer client(proxy.Port());
        client.Send(Bytes({0x05, 0x02, 0x02, 0x00}));
        ASSERT_EQ(client.Read(2), Bytes({0x05, 0x02}));
        client.Send(Bytes({0x01, 6}) + "trader" + std::string(1, static_cast<char>(c.password.size())) +
                    c.password);
        EXPECT_EQ(client.Read(2), Bytes({0x01, c.accepted ? 0x00 : 0x01}));
        if (!c.accepted) {
            EXPECT_TRUE(client.Closed());
            continue;
        }
        client.Send(Bytes({0x05, 0x01, 0x00, 0x01}) + kLoopback + PortBytes(m_target.Port()));
        EXPECT_EQ(client.Read(10).substr(0, 2), Bytes({0x05, 0x00}));
        ExpectTunnel(client);
    }
}

TEST_F(TunnelTest, HttpConnectWithAndWithoutBasic) {
    struct Case {
        const char* what;
        std::string user;
        std::string authorisation;  // header line sent, if any
        const char* expectedStatus;
    } cases[] = {
        {"open proxy", "", "", "200 Connection established"},
        {"basic accepted", "u", "Proxy-Authorization:Basic " + quotesim::Base64Encode("u:p") + "\r\n",
         "200 Connection established"},
        {"basic missing", "u", "", "407"},
        {"basic wrong", "u", "Proxy-Authorization: Basic " + quotesim::Base64Encode("u:x") + "\r\n", "407"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProxyOptions options;
        options.user = c.user;
        options.password = "p";
        ProxyServer proxy(options);
        ASSERT_TRUE(proxy.Start());
        Peer client(proxy.Port());
        client.Send("CONNECT 127.0.0.1:" + std::to_string(m_target.Port()) + " HTTP/1.1\r\n" +
                    c.authorisation + "User-Agent: Stock/3.0\r\n\r\n");
        std::string head = client.ReadHead();
        EXPECT_NE(head.find(c.expectedStatus), std::string::npos) << head;
        if (std::string(c.expectedStatus).rfind("200", 0) == 0) ExpectTunnel(client);
    }
}

TEST_F(TunnelTest, RefusalsAndSplitReplies) {
    {
        ProxyOptions options;
        options.refuseSocks5Greeting = true;
        ProxyServer proxy(options);
        ASSERT_TRUE(proxy.Start());
        Peer client(proxy.Port());
        client.Send(Bytes({0x05, 0x01, 0x00}));
        EXPECT_EQ(client.Read(2), Bytes({0x05, 0xFF}));
        EXPECT_TRUE(client.Closed());
    }
    {
        ProxyOptions options;
        options.refuseTarget = true;
        ProxyServer proxy(options);
        ASSERT_TRUE(proxy.Start());
        Peer client(proxy.Port());
        client.Send(Bytes({0x04, 0x01}) + PortBytes(m_target.Port()) + kLoopback + Bytes({0x00}));
        EXPECT_EQ(client.Read(2), Bytes({0x00, 0x5B}));
    }
    {
        // Only loopback targets are served, whatever the client asks.
        ProxyServer proxy;
        ASSERT_TRUE(proxy.Start());
        Peer client(proxy.Port());
        client.Send(Bytes({0x04, 0x01}) + PortBytes(80) + Bytes({10, 0, 0, 1, 0x00}));
        EXPECT_EQ(client.Read(2), Bytes({0x00, 0x5B}));
    }
    {
        ProxyOptions options;
        options.splitRepliesAt = 1;
        options.httpSuccessReply = "HTTP/1.1 200 OK\r\n\r\n";
        ProxyServer proxy(options);
        ASSERT_TRUE(proxy.Start());
        Peer client(proxy.Port());
        client.Send("CONNECT 127.0.0.1:" + std::to_string(m_target.Port()) + " HTTP/1.1\r\n\r\n");
        EXPECT_EQ(client.ReadHead(), "HTTP/1.1 200 OK\r\n\r\n");
        ExpectTunnel(client);
    }
}

TEST(Base64Test, StandardAlphabetWithPadding) {
    EXPECT_EQ(quotesim::Base64Encode(""), "");
    EXPECT_EQ(quotesim::Base64Encode("f"), "Zg==");
    EXPECT_EQ(quotesim::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(quotesim::Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(quotesim::Base64Encode("user:pass"), "dXNlcjpwYXNz");
    EXPECT_EQ(quotesim::Base64Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

}  // namespace

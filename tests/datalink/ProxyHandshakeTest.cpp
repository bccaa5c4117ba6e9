// Proxy handshake messages and the reading of the proxies' replies.
#include "src/datalink/ProxyHandshake.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using datalink::ProxyReply;

datalink::ProxyTarget Target(short kind) {
    datalink::ProxyTarget t;
    t.kind = kind;
    t.host = "quote.example";
    t.port = 7709;  // 0x1E1D
    t.address = inet_addr("10.1.2.3");
    t.user = "alice";
    t.password = "pw";
    return t;
}

std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

TEST(ProxyHandshakeTest, MessagesOfEachKindAndState) {
    using namespace datalink;
    EXPECT_EQ(BuildProxyMessage(Target(kProxySocks5), 1), B({5, 1, 0}));
    EXPECT_EQ(BuildProxyMessage(Target(kProxySocks5Password), 1), B({5, 2, 2, 0}));
    EXPECT_EQ(BuildProxyMessage(Target(kProxySocks4), 1), B({4, 1, 0x1E, 0x1D, 10, 1, 2, 3, 0}));
    EXPECT_EQ(BuildProxyMessage(Target(kProxyHttp), 1),
              "CONNECT quote.example:7709 HTTP/1.1\r\nUser-Agent: Stock/3.0\r\n\r\n");
    // "alice:pw" in Base64.
    EXPECT_EQ(BuildProxyMessage(Target(kProxyHttpBasic), 1),
              "CONNECT quote.example:7709 HTTP/1.1\r\nProxy-Authorization:Basic YWxpY2U6cHc=\r\n\r\n");
    EXPECT_EQ(BuildProxyMessage(Target(kProxySocks5Password), 2), B({1, 5}) + "alice" + B({2}) + "pw");
    EXPECT_EQ(BuildProxyMessage(Target(kProxySocks5), 3), B({5, 1, 0, 1, 10, 1, 2, 3, 0x1E, 0x1D}));

    // Credentials are not cut to 20 bytes.
    ProxyTarget longUser = Target(kProxySocks5Password);
    longUser.user = std::string(30, 'u');
    EXPECT_EQ(BuildProxyMessage(longUser, 2).size(), 1u + 1 + 30 + 1 + 2);
}

struct ReplyCase {
    const char* what;
    short kind;
    short state;
    std::string bytes;
    ProxyReply expected;
    int consumed;
};

TEST(ProxyHandshakeTest, RepliesAreReadWholeBeforeTheyAreJudged) {
    using namespace datalink;
    const std::string tunnelBytes = "\x01\x11@";
    const ReplyCase cases[] = {
        {"socks5 greeting accepted", kProxySocks5, 1, B({5, 0}), ProxyReply::Accepted, 2},
        {"socks5 greeting half there", kProxySocks5, 1, B({5}), ProxyReply::Incomplete, 0},
        {"socks5 greeting refused", kProxySocks5, 1, B({5, 0xFF}), ProxyReply::Refused, 0},
        {"socks5 asks for a password we did not offer", kProxySocks5, 1, B({5, 2}), ProxyReply::Refused, 0},
        {"password method chosen", kProxySocks5Password, 1, B({5, 2}), ProxyReply::Accepted, 2},
        {"no-auth chosen when a password was offered", kProxySocks5Password, 1, B({5, 0}),
         ProxyReply::Refused, 0},
        {"password accepted", kProxySocks5Password, 2, B({1, 0}), ProxyReply::Accepted, 2},
        {"password refused", kProxySocks5Password, 2, B({1, 1}), ProxyReply::Refused, 0},
        {"socks4 granted, tunnel bytes after it", kProxySocks4, 1,
         B({0, 0x5A, 0x1E, 0x1D, 10, 1, 2, 3}) + tunnelBytes, ProxyReply::Accepted, 8},
        {"socks4 granted, reply in pieces", kProxySocks4, 1, B({0, 0x5A, 0x1E}), ProxyReply::Incomplete, 0},
        {"socks4 rejected", kProxySocks4, 1, B({0, 0x5B}), ProxyReply::Refused, 0},
        {"socks5 connect, ipv4", kProxySocks5, 3, B({5, 0, 0, 1, 1, 2, 3, 4, 0, 80}), ProxyReply::Accepted,
         10},
        {"socks5 connect, address still coming", kProxySocks5, 3, B({5, 0, 0, 1, 1, 2}),
         ProxyReply::Incomplete, 0},
        {"socks5 connect, domain name", kProxySocks5, 3, B({5, 0, 0, 3, 3}) + "abc" + B({0, 80}),
         ProxyReply::Accepted, 10},
        {"socks5 connect, ipv6", kProxySocks5, 3, B({5, 0, 0, 4}) + std::string(18, '\0'),
         ProxyReply::Accepted, 22},
        {"socks5 connect refused", kProxySocks5, 3, B({5, 5, 0, 1}), ProxyReply::Refused, 0},
        {"socks5 connect, unknown address type", kProxySocks5, 3, B({5, 0, 0, 9, 0}), ProxyReply::Refused, 0},
        {"http established", kProxyHttp, 1, "HTTP/1.1 200 Connection established\r\n\r\n" + tunnelBytes,
         ProxyReply::Accepted, 39},
        {"http any 200", kProxyHttpBasic, 1, "HTTP/1.0 200 OK\r\nVia: x\r\n\r\n", ProxyReply::Accepted, 27},
        {"http head not complete", kProxyHttp, 1, "HTTP/1.1 200 Connection established\r\n",
         ProxyReply::Incomplete, 0},
        {"http authorisation needed", kProxyHttp, 1, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
         ProxyReply::Refused, 0},
        {"http 2000 is no 200", kProxyHttp, 1, "HTTP/1.1 2000 Odd\r\n\r\n", ProxyReply::Refused, 0},
        {"not http at all", kProxyHttp, 1, "SSH-2.0-x\r\n\r\n", ProxyReply::Refused, 0},
        {"endless http head", kProxyHttp, 1, "HTTP/1.1 200 " + std::string(kMaxHttpProxyReply, 'a'),
         ProxyReply::Refused, 0},
    };
    for (const ReplyCase& c : cases) {
        int consumed = -1;
        EXPECT_EQ(
            ParseProxyReply(c.kind, c.state, c.bytes.data(), static_cast<int>(c.bytes.size()), &consumed),
            c.expected)
            << c.what;
        if (c.expected == ProxyReply::Accepted) {
            EXPECT_EQ(consumed, c.consumed) << c.what;
        }
    }
}

}  // namespace

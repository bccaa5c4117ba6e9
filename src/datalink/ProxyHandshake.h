#pragma once
// The proxy handshakes of the client socket: the message of each handshake state and the
// reading of the proxy's reply to it.
//
// Proxy kinds: 1 SOCKS4, 2 SOCKS5 without authentication, 3 HTTP CONNECT, 4 SOCKS5 with user
// name and password (RFC 1929), 5 HTTP CONNECT with Basic authorisation. States: 1 greeting
// (SOCKS4 request, CONNECT request), 2 SOCKS5 user name and password, 3 SOCKS5 connect
// request. A reply is read whole before it is judged: SOCKS replies have fixed lengths (the
// SOCKS5 connect reply by its address type), an HTTP reply ends at its blank line; the bytes
// after it belong to the tunnel.

#include <cstdint>
#include <string>

namespace datalink {

enum ProxyKind : short {
    kProxyNone = 0,
    kProxySocks4 = 1,
    kProxySocks5 = 2,
    kProxyHttp = 3,
    kProxySocks5Password = 4,
    kProxyHttpBasic = 5,
};

// The longest HTTP proxy reply head read before the reply counts as refused.
constexpr int kMaxHttpProxyReply = 8192;
// RFC 1929 allows up to 255 bytes for each of the user name and the password.
constexpr size_t kMaxProxyCredential = 255;

struct ProxyTarget {
    short kind = kProxyNone;
    std::string host;  // the server's address as given (dotted text or a name)
    uint16_t port = 0;
    uint32_t address = 0;  // the server's IPv4 address in network byte order (SOCKS)
    std::string user;      // proxy user name and password (kinds 4 and 5)
    std::string password;
};

// The bytes of the message for a handshake state; empty when the kind sends none in it.
std::string BuildProxyMessage(const ProxyTarget& target, short state);

enum class ProxyReply {
    Incomplete,  // more bytes are needed
    Accepted,
    Refused,
};

// Judges the bytes received so far as the reply to the message of `state`. On Accepted,
// *consumed is the reply's length (the bytes after it are the tunnel's).
ProxyReply ParseProxyReply(short kind, short state, const char* data, int length, int* consumed);

}  // namespace datalink

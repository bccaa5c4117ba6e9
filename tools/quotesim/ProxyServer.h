#pragma once
// A loopback proxy: SOCKS4, SOCKS5 (RFC 1928, with the user name and password method of
// RFC 1929) and HTTP CONNECT (with or without Basic authorisation), told apart by the
// client's first byte. After the handshake it relays bytes between the client and the
// target, which must be a 127.0.0.0/8 address. Misbehaviour is given in the options, and
// the bytes every client sent before its tunnel stood are recorded for byte-exact checks.

#include "tools/quotesim/TcpListener.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quotesim {

enum ProxyProtocol : uint32_t {
    kProxySocks4 = 1,
    kProxySocks5 = 2,
    kProxyHttpConnect = 4,
    kProxyAll = 7,
};

struct ProxyOptions {
    uint32_t protocols = kProxyAll;  // others are refused (SOCKS5: 05 FF; others: closed)
    // With a user name, SOCKS5 accepts only the user name/password method and HTTP CONNECT
    // only the matching Basic authorisation (407 otherwise); without, only "no
    // authentication" and no authorisation. SOCKS4 never asks.
    std::string user;
    std::string password;
    bool refuseSocks5Greeting = false;  // answer 05 FF to every SOCKS5 greeting
    bool refuseTarget = false;          // refuse every connect request (SOCKS4 5B, SOCKS5 05, HTTP 502)
    std::string httpSuccessReply = "HTTP/1.1 200 Connection established\r\n\r\n";
    size_t splitRepliesAt = 0;  // handshake replies in two writes split here (0: whole)
    // Protocols whose first request (SOCKS greeting or request, CONNECT head) is read and
    // never answered: the connection is held until the client closes it or the proxy stops.
    uint32_t silentProtocols = 0;
};

class ProxyServer {
public:
    static constexpr uint32_t kHandshakeTimeoutMs = 5000;

    explicit ProxyServer(ProxyOptions options = {});
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;
    ~ProxyServer();

    bool Start(uint16_t port = 0);
    uint16_t Port() const { return m_listener.Port(); }
    void Stop();

    // What each client sent before its tunnel stood (or the handshake ended), in the order the
    // clients connected; a request is on record before the client gets its answer (a
    // connection still in its handshake shows what it has sent up to its last answer).
    std::vector<std::string> Handshakes() const;
    size_t TunnelCount() const;

private:
    void Serve(int fd, const StopSignal& stop);
    // Records what connection `index` has sent so far (seen), then sends bytes.
    bool Reply(int fd, size_t index, const std::string& seen, const std::string& bytes,
               const StopSignal& stop);
    void Record(size_t index, const std::string& seen);
    int Socks4(int fd, size_t index, std::string& seen, const StopSignal& stop);
    int Socks5(int fd, size_t index, std::string& seen, const StopSignal& stop);
    int HttpConnect(int fd, size_t index, std::string& seen, const StopSignal& stop);
    void Relay(int client, int target, const StopSignal& stop);
    // For a protocol told to stay silent: holds the connection until the client closes it and
    // returns true; false (nothing done) otherwise.
    bool StaySilent(uint32_t protocol, int fd, const StopSignal& stop);

    ProxyOptions m_options;
    TcpListener m_listener;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_handshakes;
    size_t m_tunnels = 0;
};

// Standard Base64 with "=" padding.
std::string Base64Encode(std::string_view bytes);

}  // namespace quotesim

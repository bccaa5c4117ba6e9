#include "tools/quotesim/ProxyServer.h"
#include "platform/core/Mbcs.h"

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quotesim {
namespace {

constexpr size_t kMaxUserId = 255;
constexpr size_t kMaxHttpHead = 8192;
constexpr uint32_t kTargetConnectTimeoutMs = 2000;
constexpr int kRelaySliceMs = 50;

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                     static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

ProxyServer::ProxyServer(ProxyOptions options) : m_options(std::move(options)) {}

ProxyServer::~ProxyServer() {
    Stop();
}

bool ProxyServer::Start(uint16_t port) {
    return m_listener.Start(port, [this](int fd, const StopSignal& stop) { Serve(fd, stop); });
}

void ProxyServer::Stop() {
    m_listener.Stop();
}

std::vector<std::string> ProxyServer::Handshakes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handshakes;
}

size_t ProxyServer::TunnelCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tunnels;
}

bool ProxyServer::Reply(int fd, size_t index, const std::string& seen, const std::string& bytes,
                        const StopSignal& stop) {
    // What the client sent is on record before it can read the answer and go on.
    Record(index, seen);
    size_t split = m_options.splitRepliesAt;
    if (split == 0 || split >= bytes.size()) return SendAll(fd, bytes, stop);
    if (!SendAll(fd, std::string_view(bytes).substr(0, split), stop)) return false;
    if (stop.WaitFor(20)) return false;
    return SendAll(fd, std::string_view(bytes).substr(split), stop);
}

void ProxyServer::Record(size_t index, const std::string& seen) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handshakes[index] = seen;
}

void ProxyServer::Serve(int fd, const StopSignal& stop) {
    // Handshakes are kept in the order the connections came, whatever order they end in.
    size_t index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_handshakes.size();
        m_handshakes.emplace_back();
    }
    std::string seen;
    std::string first;
    int target = -1;
    if (ReadExactly(fd, 1, first, kHandshakeTimeoutMs, stop)) {
        seen = first;
        switch (first[0]) {
            case 0x04:
                target = Socks4(fd, index, seen, stop);
                break;
            case 0x05:
                target = Socks5(fd, index, seen, stop);
                break;
            case 'C':
                target = HttpConnect(fd, index, seen, stop);
                break;
            default:
                break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handshakes[index] = seen;
        if (target >= 0) ++m_tunnels;
    }
    if (target < 0) return;
    Relay(fd, target, stop);
    ::close(target);
}

int ProxyServer::Socks4(int fd, size_t index, std::string& seen, const StopSignal& stop) {
    std::string head;
    if (!ReadExactly(fd, 7, head, kHandshakeTimeoutMs, stop)) return -1;
    seen += head;
    // The user id, up to its terminating zero.
    for (size_t n = 0;; ++n) {
        std::string c;
        if (n > kMaxUserId || !ReadExactly(fd, 1, c, kHandshakeTimeoutMs, stop)) return -1;
        seen += c;
        if (c[0] == '\0') break;
    }
    if (!(m_options.protocols & kProxySocks4) || StaySilent(kProxySocks4, fd, stop)) return -1;
    uint8_t command = static_cast<uint8_t>(head[0]);
    uint16_t port = static_cast<uint16_t>(static_cast<uint8_t>(head[1]) << 8 | static_cast<uint8_t>(head[2]));
    uint32_t address;
    std::memcpy(&address, head.data() + 3, 4);
    int target = -1;
    if (command == 1 && !m_options.refuseTarget)
        target = ConnectLoopbackAddress(address, port, kTargetConnectTimeoutMs);
    std::string reply = Bytes({0x00, target >= 0 ? 0x5A : 0x5B});
    reply += head.substr(1, 6);
    if (!Reply(fd, index, seen, reply, stop) || target < 0) {
        if (target >= 0) ::close(target);
        return -1;
    }
    return target;
}

int ProxyServer::Socks5(int fd, size_t index, std::string& seen, const StopSignal& stop) {
    std::string count;
    std::string methods;
    if (!ReadExactly(fd, 1, count, kHandshakeTimeoutMs, stop)) return -1;
    seen += count;
    size_t n = static_cast<uint8_t>(count[0]);
    if (n == 0 || !ReadExactly(fd, n, methods, kHandshakeTimeoutMs, stop)) return -1;
    seen += methods;
    if (StaySilent(kProxySocks5, fd, stop)) return -1;
    bool withPassword = !m_options.user.empty();
    char wanted = withPassword ? 0x02 : 0x00;
    if (!(m_options.protocols & kProxySocks5) || m_options.refuseSocks5Greeting ||
        methods.find(wanted) == std::string::npos) {
        Reply(fd, index, seen, Bytes({0x05, 0xFF}), stop);
        return -1;
    }
    if (!Reply(fd, index, seen, Bytes({0x05, wanted}), stop)) return -1;

    if (withPassword) {
        std::string part;
        if (!ReadExactly(fd, 2, part, kHandshakeTimeoutMs, stop)) return -1;
        seen += part;
        std::string user;
        std::string password;
        std::string length;
        if (!ReadExactly(fd, static_cast<uint8_t>(part[1]), user, kHandshakeTimeoutMs, stop)) return -1;
        seen += user;
        if (!ReadExactly(fd, 1, length, kHandshakeTimeoutMs, stop)) return -1;
        seen += length;
        if (!ReadExactly(fd, static_cast<uint8_t>(length[0]), password, kHandshakeTimeoutMs, stop)) return -1;
        seen += password;
        bool accepted = part[0] == 0x01 && user == m_options.user && password == m_options.password;
        if (!Reply(fd, index, seen, Bytes({0x01, accepted ? 0x00 : 0x01}), stop) || !accepted) return -1;
    }

    std::string request;
    if (!ReadExactly(fd, 4, request, kHandshakeTimeoutMs, stop)) return -1;
    seen += request;
    if (request[0] != 0x05 || request[3] != 0x01) {
        // Only IPv4 targets are served.
        Reply(fd, index, seen, Bytes({0x05, 0x08, 0x00, 0x01, 0, 0, 0, 0, 0, 0}), stop);
        return -1;
    }
    std::string where;
    if (!ReadExactly(fd, 6, where, kHandshakeTimeoutMs, stop)) return -1;
    seen += where;
    uint32_t address;
    std::memcpy(&address, where.data(), 4);
    uint16_t port =
        static_cast<uint16_t>(static_cast<uint8_t>(where[4]) << 8 | static_cast<uint8_t>(where[5]));
    int target = -1;
    if (request[1] == 0x01 && !m_options.refuseTarget) {
        target = ConnectLoopbackAddress(address, port, kTargetConnectTimeoutMs);
    }
    std::string reply = Bytes({0x05, target >= 0 ? 0x00 : (request[1] == 0x01 ? 0x05 : 0x07), 0x00, 0x01});
    reply += where;
    if (!Reply(fd, index, seen, reply, stop) || target < 0) {
        if (target >= 0) ::close(target);
        return -1;
    }
    return target;
}

int ProxyServer::HttpConnect(int fd, size_t index, std::string& seen, const StopSignal& stop) {
    // The head, byte by byte, so that nothing the client sends after it is taken.
    while (seen.size() < kMaxHttpHead && seen.find("\r\n\r\n") == std::string::npos) {
        std::string c;
        if (!ReadExactly(fd, 1, c, kHandshakeTimeoutMs, stop)) return -1;
        seen += c;
    }
    size_t end = seen.find("\r\n\r\n");
    if (end == std::string::npos || !(m_options.protocols & kProxyHttpConnect) ||
        StaySilent(kProxyHttpConnect, fd, stop))
        return -1;
    std::string_view head(seen.data(), end);
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // "CONNECT host:port HTTP/1.x"
    size_t firstSpace = requestLine.find(' ');
    size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (requestLine.substr(0, firstSpace) != "CONNECT" || secondSpace == std::string_view::npos) return -1;
    std::string_view authority = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos) return -1;
    std::string host(authority.substr(0, colon));
    int port = 0;
    for (char c : authority.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 65535) return -1;
        port = port * 10 + (c - '0');
    }

    if (!m_options.user.empty()) {
        const std::string credentials = Base64Encode(m_options.user + ":" + m_options.password);
        bool authorised = false;
        std::string_view rest =
            lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        while (!rest.empty()) {
            size_t next = rest.find("\r\n");
            std::string_view line = rest.substr(0, next);
            size_t c = line.find(':');
            if (c != std::string_view::npos &&
                Lower(platform::TrimBlanks(line.substr(0, c))) == "proxy-authorization") {
                // The scheme name is case-insensitive; the credentials are compared exactly.
                std::string_view value = platform::TrimBlanks(line.substr(c + 1));
                authorised = Lower(value.substr(0, 6)) == "basic " &&
                             platform::TrimBlanks(value.substr(6)) == credentials;
            }
            if (next == std::string_view::npos) break;
            rest.remove_prefix(next + 2);
        }
        if (!authorised) {
            Reply(fd, index, seen,
                  "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                  "realm=\"quotesim\"\r\n"
                  "Content-Length: 0\r\n\r\n",
                  stop);
            return -1;
        }
    }

    in_addr address{};
    int target = -1;
    if (!m_options.refuseTarget && ::inet_pton(AF_INET, host.c_str(), &address) == 1) {
        target = ConnectLoopbackAddress(address.s_addr, static_cast<uint16_t>(port), kTargetConnectTimeoutMs);
    }
    if (target < 0) {
        Reply(fd, index, seen, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", stop);
        return -1;
    }
    if (!Reply(fd, index, seen, m_options.httpSuccessReply, stop)) {
        ::close(target);
        return -1;
    }
    return target;
}

bool ProxyServer::StaySilent(uint32_t protocol, int fd, const StopSignal& stop) {
    if (!(m_options.silentProtocols & protocol)) return false;
    char buffer[256];
    while (!stop.Raised()) {
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, kRelaySliceMs);
        if (rc < 0 && errno != EINTR) break;
        if (rc <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);  // dropped unread
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
    }
    return true;
}

void ProxyServer::Relay(int client, int target, const StopSignal& stop) {
    char buffer[16384];
    while (!stop.Raised()) {
        pollfd fds[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
        int rc = ::poll(fds, 2, kRelaySliceMs);
        if (rc < 0 && errno != EINTR) break;
        if (rc <= 0) continue;
        bool open = true;
        for (int i = 0; i < 2 && open; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0 || !SendAll(fds[1 - i].fd, std::string_view(buffer, static_cast<size_t>(n)), stop))
                open = false;
        }
        if (!open) break;
    }
    ::shutdown(target, SHUT_RDWR);
}

}  // namespace quotesim

/*
 * Builds the bytes sent at each step of a proxy handshake and judges the bytes that come back.
 * BuildProxyMessage gives the text for a kind and state; ParseProxyReply, given the same pair, is
 * asked again as bytes arrive until it answers something other than Incomplete. Nothing is
 * remembered between calls, so the received bytes must be kept from the reply's first byte on.
 * SOCKS4 and HTTP finish with state 1, while SOCKS5 goes on to state 3, by way of state 2 when it
 * uses a password.
 */
#include "src/datalink/ProxyHandshake.h"

#include "src/basekit/Crypto.h"

#include <cstring>
#include <string_view>

namespace datalink {
namespace {

// SOCKS4 wants the port before the address and SOCKS5 after it. The port goes out high byte first:
// 8080 is 0x1F90, so the bytes are 1F 90.
void AppendPortAndAddress(std::string& out, const ProxyTarget& target, bool portFirst) {
    const char port[2] = {static_cast<char>(target.port >> 8), static_cast<char>(target.port & 0xFF)};
    char address[4];
    std::memcpy(address, &target.address, 4);  // already in network byte order
    if (portFirst) out.append(port, 2);
    out.append(address, 4);
    if (!portFirst) out.append(port, 2);
}

// The cut keeps the size within the one length byte of the state 2 message; a size of 300 would be
// sent as 44 and the proxy would misread what follows.
std::string Credential(const std::string& text) {
    return text.size() > kMaxProxyCredential ? text.substr(0, kMaxProxyCredential) : text;
}

// "HTTP/1.x 200" followed by a space or the end of the line: the proxy opened the tunnel.
bool IsHttpSuccess(std::string_view head) {
    if (head.substr(0, 5) != "HTTP/") return false;
    const size_t space = head.find(' ');
    const size_t lineEnd = head.find("\r\n");
    // The space must lie in the status line itself; one found in a later header line does not
    // count.
    if (space == std::string_view::npos || (lineEnd != std::string_view::npos && space > lineEnd))
        return false;
    std::string_view rest = head.substr(space + 1);
    if (rest.substr(0, 3) != "200") return false;
    // The character after the code is checked too, so "2000" is not taken for 200.
    return rest.size() == 3 || rest[3] == ' ' || rest[3] == '\r';
}

}  // namespace

std::string BuildProxyMessage(const ProxyTarget& target, short state) {
    std::string out;
    switch (state) {
        case 1:
            switch (target.kind) {
                case kProxySocks5:
                    // The explicit length is needed because the message holds a zero byte, at
                    // which a plain C string would end.
                    out = std::string("\x05\x01\x00", 3);
                    break;
                case kProxySocks5Password:
                    // Two methods are offered: 2, user name and password, and 0, no
                    // authentication.
                    out = std::string("\x05\x02\x02\x00", 4);
                    break;
                case kProxySocks4:
                    out = std::string("\x04\x01", 2);
                    AppendPortAndAddress(out, target, true);
                    out.push_back('\0');  // empty user id
                    break;
                case kProxyHttp:
                    // The host goes out as text, so a name is left to the proxy to resolve;
                    // target.address is not used for HTTP.
                    out = "CONNECT " + target.host + ":" + std::to_string(target.port) +
                          " HTTP/1.1\r\nUser-Agent: Stock/3.0\r\n\r\n";
                    break;
                case kProxyHttpBasic:
                    out = "CONNECT " + target.host + ":" + std::to_string(target.port) +
                          " HTTP/1.1\r\nProxy-Authorization:Basic " +
                          util::base64Encode(target.user + ":" + target.password) + "\r\n\r\n";
                    break;
                default:
                    break;
            }
            break;
        case 2:
            if (target.kind == kProxySocks5Password) {
                const std::string user = Credential(target.user);
                const std::string password = Credential(target.password);
                out.push_back('\x01');
                // Each text follows its own length byte: user "ab" with password "xyz" gives 01 02
                // 61 62 03 78 79 7A.
                out.push_back(static_cast<char>(user.size()));
                out += user;
                out.push_back(static_cast<char>(password.size()));
                out += password;
            }
            break;
        case 3:
            // Version 5, command connect, a reserved zero and address type 1 (IPv4); with address
            // and port the message is 10 bytes long.
            out = std::string("\x05\x01\x00\x01", 4);
            AppendPortAndAddress(out, target, false);
            break;
        default:
            break;
    }
    return out;
}

ProxyReply ParseProxyReply(short kind, short state, const char* data, int length, int* consumed) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    *consumed = 0;
    // For SOCKS4, 00 5B is refused after two bytes, while 00 5A stays Incomplete until all 8 bytes
    // are there.
    auto fixed = [&](int size, unsigned char first, unsigned char second) {
        // A wrong first or second byte refuses at once; otherwise wait for the whole reply.
        if (length >= 1 && p[0] != first) return ProxyReply::Refused;
        if (length >= 2 && p[1] != second) return ProxyReply::Refused;
        if (length < size) return ProxyReply::Incomplete;
        *consumed = size;
        return ProxyReply::Accepted;
    };

    if (state == 1) {
        switch (kind) {
            case kProxySocks5:
                return fixed(2, 0x05, 0x00);
            case kProxySocks5Password:
                return fixed(2, 0x05, 0x02);
            case kProxySocks4:
                // A SOCKS4 reply starts with 0, not with the version number 4; 0x5A means the
                // request was granted.
                return fixed(8, 0x00, 0x5A);
            case kProxyHttp:
            case kProxyHttpBasic: {
                std::string_view text(data, static_cast<size_t>(length));
                const size_t end = text.find("\r\n\r\n");
                if (end == std::string_view::npos) {
                    // The limit counts only while the blank line is missing, so a proxy that never
                    // ends its head cannot keep the handshake waiting for ever.
                    return length >= kMaxHttpProxyReply ? ProxyReply::Refused : ProxyReply::Incomplete;
                }
                if (!IsHttpSuccess(text.substr(0, end + 2))) return ProxyReply::Refused;
                *consumed = static_cast<int>(end + 4);
                return ProxyReply::Accepted;
            }
            default:
                return ProxyReply::Refused;
        }
    }
    if (state == 2) {
        // RFC 1929: version 1, status 0 for success.
        if (length >= 2 && p[1] != 0x00) return ProxyReply::Refused;
        if (length < 2) return ProxyReply::Incomplete;
        *consumed = 2;
        return ProxyReply::Accepted;
    }
    if (state == 3) {
        if (length >= 1 && p[0] != 0x05) return ProxyReply::Refused;
        if (length >= 2 && p[1] != 0x00) return ProxyReply::Refused;
        // The fifth byte is needed before the size is known, since for a domain name it holds the
        // name's length.
        if (length < 5) return ProxyReply::Incomplete;
        int size = 0;
        switch (p[3]) {
            case 0x01:
                size = 4 + 4 + 2;
                break;
            case 0x03:
                // Four head bytes, the length byte, the name and the port: an 11-byte name makes a
                // reply of 18 bytes.
                size = 4 + 1 + p[4] + 2;
                break;
            case 0x04:
                size = 4 + 16 + 2;
                break;
            default:
                return ProxyReply::Refused;
        }
        if (length < size) return ProxyReply::Incomplete;
        *consumed = size;
        return ProxyReply::Accepted;
    }
    return ProxyReply::Refused;
}

}  // namespace datalink

// The proxies' replies to the client socket's handshake messages (SOCKS4, SOCKS5 with and
// without user name and password, HTTP CONNECT with and without authorisation), judged as
// the bytes arrive: every prefix of the input is judged on its own, from a buffer of exactly
// its length, and an accepted reply must lie inside the bytes held.
//
// Input: byte 0 the proxy kind (0-6, the unknown ones included), byte 1 the handshake state
// (0-4), the rest the proxy's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/datalink/ProxyHandshake.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const short kind = static_cast<short>(data[0] % 7);
    const short state = static_cast<short>(data[1] % 5);
    const size_t length = std::min<size_t>(size - 2, datalink::kMaxHttpProxyReply + 64);
    // Replies are short; beyond the first few hundred bytes only the whole input is judged.
    const size_t prefixes = std::min<size_t>(length, 512);
    for (size_t n = 0; n <= length; n = n < prefixes ? n + 1 : length + 1) {
        std::unique_ptr<char[]> bytes(new char[n > 0 ? n : 1]);
        std::copy(data + 2, data + 2 + n, bytes.get());
        int consumed = -1;
        const datalink::ProxyReply reply =
            datalink::ParseProxyReply(kind, state, bytes.get(), static_cast<int>(n), &consumed);
        if (reply == datalink::ProxyReply::Accepted)
            fuzz::Require(consumed > 0 && consumed <= static_cast<int>(n),
                          "an accepted reply lies inside the bytes");
        if (n == length) break;
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    using namespace std::string_literals;
    auto seed = [](short kind, short state, const std::string& reply) {
        return std::string{static_cast<char>(kind), static_cast<char>(state)} + reply;
    };
    return {
        seed(datalink::kProxySocks4, 1, "\x00\x5A\x1F\x90\x7F\x00\x00\x01"s),
        seed(datalink::kProxySocks4, 1, "\x00\x5B\x00\x00\x00\x00\x00\x00"s),
        seed(datalink::kProxySocks5, 1, "\x05\x00"s),
        seed(datalink::kProxySocks5, 1, "\x05\xFF"s),
        seed(datalink::kProxySocks5Password, 1, "\x05\x02"s),
        seed(datalink::kProxySocks5Password, 2, "\x01\x00"s),
        seed(datalink::kProxySocks5, 3, "\x05\x00\x00\x01\x7F\x00\x00\x01\x1F\x90tunnel"s),
        seed(datalink::kProxySocks5, 3, "\x05\x00\x00\x03\x09localhost\x1F\x90"s),
        seed(datalink::kProxySocks5, 3, "\x05\x00\x00\x04"s + std::string(16, '\x01') + "\x1F\x90"s),
        seed(datalink::kProxyHttp, 1,
             "HTTP/1.1 200 Connection established\r\nProxy-Agent: x\r\n\r\n\x01\x11"s),
        seed(datalink::kProxyHttpBasic, 1, "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"),
        seed(datalink::kProxyHttp, 1, "HTTP/1.1 200 OK\n\n"),
    };
}

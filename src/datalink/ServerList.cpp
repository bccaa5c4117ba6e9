#include "src/datalink/ServerList.h"

#include "platform/core/Profile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace datalink {

namespace {

// Section reads grow to this size at most (a server list is a few kilobytes).
constexpr DWORD kFirstBuffer = 4096;
constexpr DWORD kMaxBuffer = 4u << 20;

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The text before and after the first `sep`; without one, nothing before and all after.
std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char sep) {
    // The separators are ASCII below 0x40, never a GBK trail byte, so a plain search is safe.
    const size_t at = text.find(sep);
    if (at == std::string_view::npos) return {std::string_view(), text};
    return {text.substr(0, at), text.substr(at + 1)};
}

// atoi's reading, saturated to the range of long long so that no text overflows.
long long LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

int ClampToInt(long long value) {
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (value < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
    return static_cast<int>(value);
}

}  // namespace

void CopyGbkBounded(char* dst, size_t maxBytes, std::string_view text) {
    size_t n = 0;
    while (n < text.size() && text[n] != '\0') {
        const size_t width = IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + width > maxBytes) break;
        n += width;
    }
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

ServerNode ParseServerLine(std::string_view line, const ServerLineRules& rules) {
    ServerNode node{};
    const auto [name, rest] = SplitAt(line, '=');
    const auto [address, tail] = SplitAt(rest, ':');
    // A port with nothing after it is read from the whole text (atoi stops at the first
    // non-digit anyway), so "name=address:port" keeps its port.
    const size_t portEnd = tail.find(rules.portEnd);
    const std::string_view portText = portEnd == std::string_view::npos ? tail : tail.substr(0, portEnd);
    CopyGbkBounded(node.szName, sizeof node.szName - 1, name);
    CopyGbkBounded(node.szIp, sizeof node.szIp - 1, address);
    const long long port = LeadingNumber(portText);
    node.nPort = port >= 1 && port <= 65535 ? static_cast<unsigned short>(port) : 0;
    if (rules.testParameter == TestParameterRule::AfterSemicolonOrTail) {
        const size_t semicolon = tail.find(';');
        node.nSvrNo = ClampToInt(
            LeadingNumber(semicolon == std::string_view::npos ? tail : tail.substr(semicolon + 1)));
    }
    return node;
}

std::vector<ServerNode> ReadServerSection(const char* section, const char* file,
                                          const ServerLineRules& rules) {
    std::string buffer;
    DWORD size = kFirstBuffer;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileSection(section, buffer.data(), size, file);
        // A list that did not fit comes back as size - 2; read it again with room to spare.
        if (length < size - 2 || size >= kMaxBuffer) break;
        size *= 2;
    }
    std::vector<ServerNode> list;
    const std::string_view all(buffer.data(), std::min<size_t>(length, buffer.size()));
    size_t i = 0;
    while (i < all.size() && all[i] != '\0') {
        size_t end = all.find('\0', i);
        if (end == std::string_view::npos) end = all.size();
        list.push_back(ParseServerLine(all.substr(i, end - i), rules));
        i = end + 1;
    }
    return list;
}

}  // namespace datalink

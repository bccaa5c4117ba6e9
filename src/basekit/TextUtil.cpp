/*
 * Converts text between the ANSI code page, UTF-8 and UTF-16, and encodes query parameters. All
 * conversions go through ToWide and ToNarrow, with UTF-16 as the middle step between the two byte
 * encodings. An empty string comes back for empty input, for input longer than INT_MAX, and when
 * the platform reports no size.
 */
#include "src/basekit/TextUtil.h"

#include "platform/core/CodePage.h"

#include <climits>

namespace util {

namespace {

// The converted text up to its first NUL. The size the platform asks for is taken first, then
// a buffer one character longer (zero-filled) receives the conversion.
std::u16string ToWide(UINT codePage, const std::string& text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(codePage, 0, text.data(), inLength, nullptr, 0);
    if (needed <= 0) return {};
    std::u16string buffer(static_cast<size_t>(needed) + 1, u'\0');
    MultiByteToWideChar(codePage, 0, text.data(), inLength, buffer.data(), needed);
    // Building from the pointer drops the spare terminator and cuts at an embedded NUL: three
    // converted units 'a', NUL, 'b' return just "a".
    return std::u16string(buffer.c_str());
}

std::string ToNarrow(UINT codePage, const std::u16string& text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(text.size());
    // The two null arguments are required for CP_UTF8, which rejects a default character or a
    // used-default flag.
    const int needed = WideCharToMultiByte(codePage, 0, text.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string buffer(static_cast<size_t>(needed) + 1, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), inLength, buffer.data(), needed, nullptr, nullptr);
    return std::string(buffer.c_str());
}

// Plain ranges keep the result independent of the C locale, so no byte above 0x7F counts as a
// letter.
bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWhiteSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::u16string ANSIToUnicode(const std::string& text) {
    return ToWide(CP_ACP, text);
}
std::string UnicodeToANSI(const std::u16string& text) {
    return ToNarrow(CP_ACP, text);
}
std::u16string UTF8ToUnicode(const std::string& text) {
    return ToWide(CP_UTF8, text);
}
std::string UnicodeToUTF8(const std::u16string& text) {
    return ToNarrow(CP_UTF8, text);
}
std::string UTF8ToANSI(const std::string& text) {
    return UnicodeToANSI(UTF8ToUnicode(text));
}
std::string ANSIToUTF8(const std::string& text) {
    return UnicodeToUTF8(ANSIToUnicode(text));
}

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = ANSIToUTF8(text);
    std::string out;
    // Three output characters per byte is the worst case, so the string need not grow in the loop.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and give a wrong index into
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiAlnum(c)) {
            out.push_back(ch);
        } else if (IsWhiteSpace(c)) {
            out.push_back('+');
        } else {
            // A '-' is 0x2D: the high half gives '2', the low half 13 gives 'D', so "a-b c"
            // becomes "a%2Db+c".
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace util

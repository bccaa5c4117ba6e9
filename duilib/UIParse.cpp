#include "duilib/UIParse.h"
#include "platform/core/Mbcs.h"

#include <cctype>
#include <cstdlib>

namespace DuiLib {
namespace {

bool IsHex(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

DWORD ParseColor(std::string_view text) {
    text = platform::TrimBlanks(text);
    std::string_view digits;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits = text.substr(2);
    else if (!text.empty() && text[0] == '#')
        digits = text.substr(1);
    else {
        if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
        return static_cast<DWORD>(std::strtoul(std::string(text).c_str(), nullptr, 10));
    }
    if (!IsHex(digits) || digits.size() > 8) return 0;
    DWORD value = static_cast<DWORD>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
    if (digits.size() <= 6) value |= 0xFF000000u;
    return value;
}

int ParseInt(std::string_view text) {
    return std::atoi(std::string(text).c_str());
}

RECT ParseRect(std::string_view text) {
    LONG v[4] = {0, 0, 0, 0};
    int i = 0;
    while (i < 4) {
        const size_t comma = text.find(',');
        v[i++] = ParseInt(platform::TrimBlanks(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(std::string_view text) {
    const RECT r = ParseRect(text);
    return SIZE{r.left, r.top};
}

bool ParseBool(std::string_view text) {
    text = platform::TrimBlanks(text);
    return text == "true" || text == "TRUE" || text == "True" || text == "1";
}

std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < list.size() && std::isspace(static_cast<unsigned char>(list[pos]))) ++pos;
    };
    for (;;) {
        skipBlanks();
        if (pos >= list.size()) break;
        const size_t nameStart = pos;
        while (pos < list.size() && list[pos] != '=' && !std::isspace(static_cast<unsigned char>(list[pos])))
            ++pos;
        const std::string name(list.substr(nameStart, pos - nameStart));
        skipBlanks();
        if (name.empty() || pos >= list.size() || list[pos] != '=') break;
        ++pos;
        skipBlanks();
        if (pos >= list.size() || (list[pos] != '"' && list[pos] != '\'')) break;
        const char quote = list[pos++];
        const size_t end = list.find(quote, pos);
        if (end == std::string_view::npos) break;
        pairs.emplace_back(name, std::string(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return pairs;
}

TImageDesc ParseImageDesc(std::string_view text) {
    TImageDesc desc;
    const std::string_view trimmed = platform::TrimBlanks(text);
    if (trimmed.find('=') == std::string_view::npos) {
        desc.file = std::string(trimmed);
        return desc;
    }
    for (const auto& [name, value] : ParseAttributeList(trimmed)) {
        if (name == "file" || name == "res")
            desc.file = value;
        else if (name == "dest")
            desc.dest = ParseRect(value);
        else if (name == "source")
            desc.source = ParseRect(value);
        else if (name == "corner")
            desc.corner = ParseRect(value);
        else if (name == "hole")
            desc.hole = ParseBool(value);
    }
    return desc;
}

bool IsSafeSkinPath(std::string_view relative) {
    if (relative.empty() || relative.size() > 259) return false;
    if (relative[0] == '/' || relative[0] == '\\') return false;
    if (relative.size() >= 2 && relative[1] == ':') return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    for (char c : relative)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace DuiLib

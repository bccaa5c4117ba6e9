#include "src/basekit/ProfileRead.h"

#include "platform/core/Profile.h"

#include <climits>
#include <cstdlib>

namespace util {

namespace {

constexpr DWORD kInitialBuffer = 256;
constexpr DWORD kSectionBuffer = 65535;

}  // namespace

std::string ReadGrowingProfile(const std::function<DWORD(char* buffer, DWORD size)>& read, ProfileCut cut,
                               DWORD maxBuffer) {
    const DWORD slack = static_cast<DWORD>(cut);
    std::string buffer;
    DWORD size = kInitialBuffer;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = read(buffer.data(), size);
        if (length < size - slack || size >= maxBuffer) break;
        size *= 2;
    }
    buffer.resize(length < size ? length : size);
    return buffer;
}

void ForEachProfileName(std::string_view list, const std::function<void(std::string_view name)>& visit) {
    size_t i = 0;
    while (i < list.size() && list[i] != '\0') {
        size_t end = list.find('\0', i);
        if (end == std::string_view::npos) end = list.size();
        visit(list.substr(i, end - i));
        i = end + 1;
    }
}

void ForEachProfileEntry(const char* path, const char* section,
                         const std::function<void(std::string_view key, std::string_view value)>& visit) {
    std::string buffer(kSectionBuffer, '\0');
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBuffer, path);
    const std::string_view list(buffer.data(), length < kSectionBuffer ? length : kSectionBuffer);
    ForEachProfileName(list, [&](std::string_view line) {
        // '=' (0x3D) is never a GBK trail byte, so a plain search finds the first real one.
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos) visit(line.substr(0, eq), line.substr(eq + 1));
    });
}

int ProfileAtoi(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace util

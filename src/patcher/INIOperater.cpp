#include "src/patcher/INIOperater.h"

#include "platform/core/Profile.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr DWORD kBufferStep = 256;
constexpr DWORD kSectionBuffer = 65535;
// No configuration value or name list of the updater comes near this; it bounds the growth.
constexpr DWORD kMaxBuffer = 16u * 1024u * 1024u;

int ToIntLikeAtoi(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

CINIOperater::CINIOperater(const char* path) : m_strPath(path) {}

CINIOperater::~CINIOperater() = default;

CString CINIOperater::GetString(const char* section, const char* key, const char* defaultValue) const {
    std::string buffer;
    DWORD size = kBufferStep;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, m_strPath);
        if (length < size - 1 || size >= kMaxBuffer) break;  // size - 1: the value may have been cut
        size += kBufferStep;
    }
    buffer.resize(length);
    return CString(std::move(buffer));
}

int CINIOperater::GetInt(const char* section, const char* key, int defaultValue) const {
    const CString text = GetString(section, key, "");
    if (text.IsEmpty()) return defaultValue;
    return ToIntLikeAtoi(text);
}

void CINIOperater::WriteString(const char* section, const char* key, const char* value) const {
    WritePrivateProfileString(section, key, value, m_strPath);
}

void CINIOperater::WriteInt(const char* section, const char* key, int value) const {
    CString text;
    text.Format("%d", value);
    WriteString(section, key, text);
}

void CINIOperater::GetSectionNames(std::vector<CString>& names) const {
    names.clear();
    std::string buffer;
    DWORD size = kBufferStep;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileSectionNames(buffer.data(), size, m_strPath);
        if (length < size - 2 || size >= kMaxBuffer) break;  // size - 2: the list was cut
        size += kBufferStep;
    }
    size_t i = 0;
    while (i < length && buffer[i] != '\0') {
        const size_t end = buffer.find('\0', i);
        const size_t stop = end == std::string::npos || end > length ? length : end;
        names.emplace_back(std::string_view(buffer).substr(i, stop - i));
        i = stop + 1;
    }
}

int CINIOperater::GetSectionKeyValues(const char* section, std::vector<CString>& keys,
                                      std::vector<CString>& values) const {
    keys.clear();
    values.clear();
    std::string buffer(kSectionBuffer, '\0');
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBuffer, m_strPath);
    const std::string_view list(buffer.data(), length < kSectionBuffer ? length : kSectionBuffer);
    size_t i = 0;
    while (i < list.size() && list[i] != '\0') {
        size_t end = list.find('\0', i);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view line = list.substr(i, end - i);
        // '=' is never a GBK trail byte, so a plain search finds the first real one.
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos) {
            keys.emplace_back(line.substr(0, eq));
            values.emplace_back(line.substr(eq + 1));
        }
        i = end + 1;
    }
    return static_cast<int>(keys.size());
}

#include "src/appstate/INIOperater.h"

#include "platform/core/Collections.h"
#include "platform/core/Profile.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kInitialBuffer = 256;
// The whole-section read of GetKeysAndValues is limited to this many bytes.
constexpr DWORD kSectionBuffer = 65535;
// Lists and values are never read into a buffer larger than this (a larger ini file is not a
// configuration file of this system).
constexpr DWORD kMaxBuffer = 64u * 1024u * 1024u;

// Appends the names of a NUL-separated list ended by an empty name.
void AppendNameList(const char* list, DWORD length, CStringArray& out) {
    DWORD i = 0;
    while (i < length && list[i] != '\0') {
        const char* name = list + i;
        DWORD n = 0;
        while (i + n < length && name[n] != '\0') ++n;
        out.Add(CString(name, static_cast<int>(n)));
        i += n + 1;
    }
}

// Atoi as the C runtime of the system has it: blanks, optional sign, leading digits; values out
// of range saturate.
int ToIntLikeAtoi(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

CINIOperater::CINIOperater(const CString& filePath) : m_strFilePath(filePath) {}

CINIOperater::~CINIOperater() = default;

bool CINIOperater::HasKeys(const CString& section) const {
    CStringArray keys;
    GetKeys(section, keys);
    return keys.GetSize() > 0;
}

CString CINIOperater::GetString(const CString& section, const CString& key,
                                const CString& defaultValue) const {
    // A value that fills the buffer may have been cut: read again with more room.
    std::string buffer;
    DWORD size = kInitialBuffer;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, m_strFilePath);
        if (length < size - 1 || size >= kMaxBuffer) break;
        size *= 2;
    }
    buffer.resize(length);
    if (buffer.empty()) return defaultValue;
    return CString(std::move(buffer));
}

void CINIOperater::WriteString(const CString& section, const CString& key, const CString& value) const {
    WritePrivateProfileString(section, key, value, m_strFilePath);
}

int CINIOperater::GetInt(const CString& section, const CString& key, int defaultValue) const {
    const CString text = GetString(section, key, "");
    if (text.IsEmpty()) return defaultValue;
    return ToIntLikeAtoi(text);
}

void CINIOperater::WriteInt(const CString& section, const CString& key, int value) const {
    CString text;
    text.Format("%d", value);
    WriteString(section, key, text);
}

void CINIOperater::WriteInts(const CString& section,
                             const std::vector<std::pair<CString, int>>& entries) const {
    std::vector<platform::ProfileEntry> texts;
    texts.reserve(entries.size());
    for (const auto& [key, value] : entries) texts.emplace_back(key.GetString(), std::to_string(value));
    platform::WritePrivateProfileKeys(section, texts, m_strFilePath);
}

void CINIOperater::GetKeys(const CString& section, CStringArray& keys) const {
    keys.RemoveAll();
    std::string buffer;
    DWORD size = kInitialBuffer;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, m_strFilePath);
        if (length < size - 2 || size >= kMaxBuffer) break;  // size - 2 reports a cut list
        size *= 2;
    }
    AppendNameList(buffer.data(), length, keys);
}

void CINIOperater::GetSectionNames(CStringArray& names) const {
    names.RemoveAll();
    std::string buffer;
    DWORD size = kInitialBuffer;
    DWORD length = 0;
    for (;;) {
        buffer.assign(size, '\0');
        length = GetPrivateProfileSectionNames(buffer.data(), size, m_strFilePath);
        if (length < size - 2 || size >= kMaxBuffer) break;
        size *= 2;
    }
    AppendNameList(buffer.data(), length, names);
}

void CINIOperater::DeleteSection(const CString& section) const {
    WritePrivateProfileString(section, nullptr, nullptr, m_strFilePath);
}

int CINIOperater::GetKeysAndValues(const CString& section, CStringArray& keys, CStringArray& values) const {
    keys.RemoveAll();
    values.RemoveAll();
    std::string buffer(kSectionBuffer, '\0');
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBuffer, m_strFilePath);
    const std::string_view list(buffer.data(), length < kSectionBuffer ? length : kSectionBuffer);

    int count = 0;
    size_t i = 0;
    while (i < list.size() && list[i] != '\0') {
        size_t end = list.find('\0', i);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(i, end - i);
        // '=' (0x3D) is never a GBK trail byte, so a plain search is safe here.
        const size_t eq = entry.find('=');
        if (eq != std::string_view::npos) {
            keys.Add(CString(entry.substr(0, eq)));
            values.Add(CString(entry.substr(eq + 1)));
            ++count;
        }
        i = end + 1;
    }
    return count;
}

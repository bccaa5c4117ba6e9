/*
 * Reads and writes one ini file through the private-profile functions. Values and section names
 * are read through util::ReadGrowingProfile, which calls back with a buffer and its size, up to
 * kMaxBuffer. GetInt and WriteInt build on the string methods. The object keeps only the path, so
 * each call goes back to the profile functions.
 */
#include "src/patcher/INIOperater.h"

#include "src/basekit/ProfileRead.h"

#include "platform/core/Profile.h"

#include <string>
#include <string_view>

namespace {

// No configuration value or name list of the updater comes near this; it bounds the growth.
constexpr DWORD kMaxBuffer = 16u * 1024u * 1024u;

}  // namespace

CINIOperater::CINIOperater(const char* path) : m_strPath(path) {}

CINIOperater::~CINIOperater() = default;

CString CINIOperater::GetString(const char* section, const char* key, const char* defaultValue) const {
    return CString(util::ReadGrowingProfile(
        [&](char* out, DWORD size) {
            return GetPrivateProfileString(section, key, defaultValue, out, size, m_strPath);
        },
        util::ProfileCut::Value, kMaxBuffer));
}

int CINIOperater::GetInt(const char* section, const char* key, int defaultValue) const {
    // With an empty default, an absent key and an empty value look alike, and both give
    // defaultValue.
    const CString text = GetString(section, key, "");
    if (text.IsEmpty()) return defaultValue;
    return util::ProfileAtoi(text);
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
    // Section names arrive as one block separated by NUL characters, which a std::string can hold.
    const std::string list = util::ReadGrowingProfile(
        [&](char* out, DWORD size) { return GetPrivateProfileSectionNames(out, size, m_strPath); },
        util::ProfileCut::List, kMaxBuffer);
    util::ForEachProfileName(list, [&](std::string_view name) { names.emplace_back(name); });
}

int CINIOperater::GetSectionKeyValues(const char* section, std::vector<CString>& keys,
                                      std::vector<CString>& values) const {
    keys.clear();
    values.clear();
    util::ForEachProfileEntry(m_strPath, section, [&](std::string_view key, std::string_view value) {
        // Both lists grow together, so keys[i] belongs to values[i].
        keys.emplace_back(key);
        values.emplace_back(value);
    });
    return static_cast<int>(keys.size());
}

/*
 * Gives access to one ini file by passing each call on to the private-profile functions with the
 * stored path. Texts and name lists are read through util::ReadGrowingProfile, which is handed a
 * lambda doing the actual read and a limit of 64 MiB. GetInt and HasKeys build on GetString and
 * GetKeys, and WriteInt on WriteString, so their edge cases follow from those. Array results
 * replace the former content of the caller's arrays.
 */
#include "src/appstate/INIOperater.h"

#include "src/basekit/ProfileRead.h"

#include "platform/core/Collections.h"
#include "platform/core/Profile.h"

#include <string>
#include <string_view>

namespace {

// Lists and values are never read into a buffer larger than this (a larger ini file is not a
// configuration file of this system).
constexpr DWORD kMaxBuffer = 64u * 1024u * 1024u;

// Each name is a view into list, so it is copied into a CString before being stored.
void AppendNames(const std::string& list, CStringArray& out) {
    util::ForEachProfileName(list, [&](std::string_view name) { out.Add(CString(name)); });
}

}  // namespace

CINIOperater::CINIOperater(const CString& filePath) : m_strFilePath(filePath) {}

CINIOperater::~CINIOperater() = default;

// Reads the complete list of names to answer, so a caller that needs the keys anyway should call
// GetKeys directly.
bool CINIOperater::HasKeys(const CString& section) const {
    CStringArray keys;
    GetKeys(section, keys);
    return keys.GetSize() > 0;
}

CString CINIOperater::GetString(const CString& section, const CString& key,
                                const CString& defaultValue) const {
    // The lambda may run more than once with different buffers, so it must do nothing but read.
    std::string buffer = util::ReadGrowingProfile(
        [&](char* out, DWORD size) {
            return GetPrivateProfileString(section, key, defaultValue, out, size, m_strFilePath);
        },
        util::ProfileCut::Value, kMaxBuffer);
    // The read above already supplies the default for a missing key; this line covers a key that
    // is present with nothing after the '='.
    if (buffer.empty()) return defaultValue;
    return CString(std::move(buffer));
}

// An empty value does not delete the key, since only a null pointer does that. GetString will
// nevertheless answer such a key with its default.
void CINIOperater::WriteString(const CString& section, const CString& key, const CString& value) const {
    WritePrivateProfileString(section, key, value, m_strFilePath);
}

int CINIOperater::GetInt(const CString& section, const CString& key, int defaultValue) const {
    // The empty default makes a missing key recognisable, which no number could do. A value such
    // as "abc" is not empty, so it gives 0 and not defaultValue, while "12abc" gives 12.
    const CString text = GetString(section, key, "");
    if (text.IsEmpty()) return defaultValue;
    return util::ProfileAtoi(text);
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
    // Keys and numbers are turned into text first, so that the file is touched by the single call
    // that follows.
    for (const auto& [key, value] : entries) texts.emplace_back(key.GetString(), std::to_string(value));
    platform::WritePrivateProfileKeys(section, texts, m_strFilePath);
}

void CINIOperater::GetKeys(const CString& section, CStringArray& keys) const {
    keys.RemoveAll();
    AppendNames(util::ReadGrowingProfile(
                    [&](char* out, DWORD size) {
                        // A null key name asks for the names of all keys in the section instead of
                        // one value; the result is a list of zero-terminated names, hence
                        // ProfileCut::List.
                        return GetPrivateProfileString(section, nullptr, "", out, size, m_strFilePath);
                    },
                    util::ProfileCut::List, kMaxBuffer),
                keys);
}

void CINIOperater::GetSectionNames(CStringArray& names) const {
    names.RemoveAll();
    AppendNames(
        util::ReadGrowingProfile(
            [&](char* out, DWORD size) { return GetPrivateProfileSectionNames(out, size, m_strFilePath); },
            util::ProfileCut::List, kMaxBuffer),
        names);
}

void CINIOperater::DeleteSection(const CString& section) const {
    // With a null key the function removes the whole section; a null value with a real key would
    // remove just that key.
    WritePrivateProfileString(section, nullptr, nullptr, m_strFilePath);
}

// Both arrays grow together, so keys[i] belongs to values[i]. Pass two different arrays, or keys
// and values would end up mixed in one.
int CINIOperater::GetKeysAndValues(const CString& section, CStringArray& keys, CStringArray& values) const {
    keys.RemoveAll();
    values.RemoveAll();
    int count = 0;
    util::ForEachProfileEntry(m_strFilePath, section, [&](std::string_view key, std::string_view value) {
        keys.Add(CString(key));
        values.Add(CString(value));
        ++count;
    });
    return count;
}

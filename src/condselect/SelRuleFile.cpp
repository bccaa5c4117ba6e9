/*
 * Maps rule names to .ast files and converts rules to and from their bytes. A file holds a 4-byte
 * count, one NUL-padded field of kRuleNameField bytes per condition name, and a final join byte.
 * Writing and reading both take their path from RuleFilePath, whose empty result stands for a
 * refused name.
 */
#include "src/condselect/SelRuleFile.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/FileBytes.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstring>

namespace condselect {

CString RuleFilePath(const CString& name) {
    if (!platform::IsSafeName(name.GetString())) {
        TRACE("condselect: rule name \"%s\" is not a file title\n", name.GetString());
        return CString();
    }
    CString path;
    path.Format("%s\\data\\autostock\\%s.ast", g_MyExePath, name.GetString());
    return path;
}

bool EnsureRuleFolder() {
    // CreateDirectory makes one level at a time, so the parent comes first; a folder that already
    // exists counts as success.
    for (const char* folder : {"%s\\data", "%s\\data\\autostock"}) {
        CString path;
        path.Format(folder, g_MyExePath);
        if (!::CreateDirectory(path.GetString(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

std::string RuleFileBytes(const std::vector<std::string>& names, unsigned char join) {
    // Two names take 4 + 2 * kRuleNameField + 1 bytes; the zero fill supplies the padding.
    std::string bytes(4 + kRuleNameField * names.size() + 1, '\0');
    const int32_t n = static_cast<int32_t>(names.size());
    std::memcpy(bytes.data(), &n, 4);
    for (size_t k = 0; k < names.size(); ++k) {
        // The field always keeps a terminating NUL.
        const size_t length = std::min(names[k].size(), kRuleNameField - 1);
        std::memcpy(bytes.data() + 4 + kRuleNameField * k, names[k].data(), length);
    }
    bytes.back() = static_cast<char>(join);
    return bytes;
}

bool WriteRuleFile(const CString& name, const std::vector<std::string>& names, unsigned char join) {
    const CString path = RuleFilePath(name);
    if (path.IsEmpty()) return false;
    return platform::WriteFileAtomically(path.GetString(), RuleFileBytes(names, join));
}

SelRule ParseRule(std::string_view bytes) {
    SelRule rule;
    if (bytes.size() < 4) return rule;
    int32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    // The count comes from the file, so it is bounded before it drives the loop.
    if (n < 0 || n > kMaxRuleConditions) {
        TRACE("condselect: rule file counts %d conditions\n", n);
        return rule;
    }
    size_t at = 4;
    // A file cut short yields the names read so far; substr shortens the last field to what is
    // left.
    for (int32_t k = 0; k < n && at < bytes.size(); ++k) {
        const std::string_view field = bytes.substr(at, kRuleNameField);
        rule.names.emplace_back(field.substr(0, field.find('\0')));
        at += field.size();
    }
    // The join byte is taken only after all n fields; otherwise rule.join keeps its default.
    if (at < bytes.size() && rule.names.size() == static_cast<size_t>(n))
        rule.join = static_cast<unsigned char>(bytes[at]);
    return rule;
}

std::optional<SelRule> ReadRuleFile(const CString& name) {
    const CString path = RuleFilePath(name);
    if (path.IsEmpty()) return std::nullopt;
    const auto bytes = stockdb::detail::ReadFileBytes(path.GetString());
    // No value means a refused name or an unreadable file, whereas a malformed file still gives a
    // rule, possibly empty.
    if (!bytes) return std::nullopt;
    return ParseRule(*bytes);
}

}  // namespace condselect

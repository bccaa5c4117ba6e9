#include "outside/infozip/ZipShared.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"

#include <cstring>
#include <unistd.h>

namespace infozip {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void Send(ZipCallbackFn callback, LONG code, const std::string& message) {
    if (!callback) return;
    ZipCallbackRecord record{};
    record.lErrorCode = code;
    std::strncpy(record.szMessage, message.c_str(), sizeof(record.szMessage) - 1);
    callback(&record);
}

// Splits GBK text at '\\' and '/' that are whole characters (never a trail byte).
std::vector<std::string_view> SplitGbk(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (platform::IsGbkLeadByte(text[i]) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (IsSeparator(text[i])) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// Each module holds its own copy of the platform code: its path cache goes with the module.
__attribute__((destructor)) static void ReleaseOnUnload() {
    platform::ReleaseFolderCache();
}

void Reporter::Error(LONG code, const std::string& message) const {
    Send(m_callback, code, message);
}

void Reporter::Info(const std::string& message) const {
    Send(m_callback, kZipOk, message);
}

std::string ResolveBlockPath(const char* folder, const char* name) {
    if (!name || !*name) return {};
    if (IsSeparator(name[0])) return platform::ToNativePath(name);
    std::string base;
    if (folder && *folder) {
        base = folder;
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return {};
        base = platform::FromNativePath(cwd);
    }
    // Only an absolute base makes sense here; a relative one would land in the program folder.
    if (!IsSeparator(base[0])) return {};
    return platform::ToNativePath(base + "\\" + name);
}

std::optional<std::vector<std::string>> SafeEntryComponents(std::string_view gbkName, bool& isFolder) {
    isFolder = false;
    if (gbkName.empty() || gbkName.size() > kMaxEntryNameBytes) return std::nullopt;
    if (IsSeparator(gbkName[0])) return std::nullopt;  // absolute
    std::vector<std::string_view> parts = SplitGbk(gbkName);
    isFolder = parts.back().empty();
    std::vector<std::string> components;
    for (std::string_view part : parts) {
        if (part.empty() || part == ".") continue;
        // IsSafeName refuses "..", drives and streams (':'), control characters, wildcards and
        // over-long names.
        if (!platform::IsSafeName(part)) return std::nullopt;
        components.emplace_back(part);
    }
    if (components.empty()) return std::nullopt;
    return components;
}

std::optional<std::string> EntryNameAsGbk(std::string_view rawName, bool utf8Flag) {
    if (!utf8Flag) return std::string(rawName);
    std::u16string wide = platform::Utf8ToUtf16(rawName);
    if (wide.find(u'\uFFFD') != std::u16string::npos) return std::nullopt;
    BOOL usedDefault = FALSE;
    int size = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                   &usedDefault);
    if (size <= 0) return std::nullopt;
    std::string gbk(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(), size, nullptr,
                        &usedDefault);
    if (usedDefault) return std::nullopt;  // a character GBK cannot hold
    return gbk;
}

bool MatchSpec(std::string_view spec, std::string_view name) {
    if (spec == "*.*" || spec == "*") return true;
    // Iterative wildcard match with one backtracking point.
    size_t s = 0, n = 0, starS = std::string_view::npos, starN = 0;
    auto same = [](char a, char b) {
        if (IsSeparator(a) && IsSeparator(b)) return true;
        return FoldAscii(a) == FoldAscii(b);
    };
    while (n < name.size()) {
        if (s < spec.size() && spec[s] == '*') {
            starS = s++;
            starN = n;
        } else if (s < spec.size() && (spec[s] == '?' || same(spec[s], name[n]))) {
            ++s;
            ++n;
        } else if (starS != std::string_view::npos) {
            s = starS + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (s < spec.size() && spec[s] == '*') ++s;
    return s == spec.size();
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

}  // namespace infozip

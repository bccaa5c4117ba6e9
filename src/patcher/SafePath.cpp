/*
 * Checks relative paths before they are used below a root folder, and replaces files without
 * writing through links. A path is split into components, HasLinkBelow follows them on disk from
 * the root, and ReplaceFileWithCopy then puts the new file in place. The link tests rest on lstat,
 * which describes a link itself instead of what it points to. The small text helpers at the end
 * stand on their own.
 */
#include "src/patcher/SafePath.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "src/basekit/FileHash.h"

#include <sys/stat.h>

namespace patcher {

namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// False covers a missing entry as well as any other lstat failure; st is filled only when the
// result is true.
bool LstatNative(const std::string& native, struct stat& st) {
    return !native.empty() && lstat(native.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::vector<std::string>> SplitServerPath(std::string_view path) {
    return util::SplitRelativePath(path);
}

// A smaller count gives a parent folder: {"a", "b", "c"} with count 2 yields "a\b", and count 0
// yields an empty string.
std::string JoinWindows(const std::vector<std::string>& components, size_t count) {
    std::string out;
    for (size_t i = 0; i < components.size() && i < count; ++i) {
        if (i) out += '\\';
        out += components[i];
    }
    return out;
}

bool IsLink(const char* windowsPath) {
    struct stat st;
    return windowsPath && LstatNative(platform::ToNativePath(windowsPath), st) && S_ISLNK(st.st_mode);
}

// The root itself is not tested, only what lies below it. For "C:\app\" and {"a", "b"} the walk
// looks at "C:\app\a", then "C:\app\a\b".
bool HasLinkBelow(const std::string& rootWindows, const std::vector<std::string>& components) {
    std::string path = rootWindows;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    for (const std::string& part : components) {
        path += '\\';
        path += part;
        struct stat st;
        if (!LstatNative(platform::ToNativePath(path), st)) return false;
        // A link whose target is gone is found as well, because lstat does not need the target.
        if (S_ISLNK(st.st_mode)) return true;
    }
    return false;
}

// This overload only splits the text and drops empty components; refusing unsafe names is the work
// of SplitServerPath.
bool HasLinkBelow(const std::string& rootWindows, std::string_view relativeWindows) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < relativeWindows.size(); ++i) {
        const auto c = static_cast<unsigned char>(relativeWindows[i]);
        // Both bytes of a GBK character are taken together, so a trail byte equal to a backslash
        // does not split a name.
        if (c >= 0x81 && c <= 0xFE && i + 1 < relativeWindows.size()) {
            current += relativeWindows[i];
            current += relativeWindows[++i];
        } else if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return HasLinkBelow(rootWindows, parts);
}

bool ReplaceFileWithCopy(const char* source, const char* target) {
    const std::string nativeTarget = platform::ToNativePath(target);
    struct stat targetStat;
    // The mode read here is used again below, when the copy takes over the permissions of the old
    // file.
    const bool targetExists = LstatNative(nativeTarget, targetStat);
    // Never through a link, never over a folder, and a read-only file stays as Windows keeps it.
    if (targetExists &&
        (S_ISLNK(targetStat.st_mode) || S_ISDIR(targetStat.st_mode) || !(targetStat.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The temporary file sits in the target's own folder, so the final rename stays within one
    // file system and needs no second copy.
    const std::string temp = std::string(target) + ".~patcher";
    const std::string nativeTemp = platform::ToNativePath(temp);
    auto removeTemp = [&] {
        // The copy may have inherited a read-only mode, and DeleteFile refuses read-only files.
        chmod(nativeTemp.c_str(), 0600);
        DeleteFile(temp.c_str());
    };
    // A link under the temporary name has to go first, or CopyFile would write to the file it
    // points to.
    if (IsLink(temp.c_str())) DeleteFile(temp.c_str());
    if (!CopyFile(source, temp.c_str(), FALSE)) {
        // The clean-up can change the last error, so the cause of the failure is saved and put
        // back for the caller.
        const DWORD error = GetLastError();
        removeTemp();
        SetLastError(error);
        return false;
    }
    // A replaced file keeps its mode; a new one is writable by its owner and keeps the source's
    // execute bits.
    struct stat tempStat;
    // The mode is set before the rename, so the target appears with its final permissions. For a
    // new file, a copy with mode 0555 becomes 0644 | 0111 = 0755, and one with 0444 becomes 0644.
    if (targetExists)
        chmod(nativeTemp.c_str(), targetStat.st_mode & 07777);
    else if (LstatNative(nativeTemp, tempStat))
        chmod(nativeTemp.c_str(), 0644 | (tempStat.st_mode & 0111));
    if (!MoveFileEx(temp.c_str(), target, MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        removeTemp();
        SetLastError(error);
        return false;
    }
    return true;
}

std::string Trim(std::string_view text) {
    // None of these four values can be a GBK trail byte, so trimming never cuts a character in
    // half.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool IsWebAddress(std::string_view text) {
    auto startsNoCase = [&](std::string_view prefix) {
        return text.size() > prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
    };
    if (!startsNoCase("http://") && !startsNoCase("https://")) return false;
    for (char c : text) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and would be
        // refused as control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    return true;
}

}  // namespace patcher

/*
 * Turns backslash-separated GBK paths into native UTF-8 ones, and builds shell-style path helpers,
 * temporary names and whole-file replacement on top of that. ToNativePath converts the text,
 * flattens it into components and passes them to ResolveCase, which asks the disk and, for names
 * that differ in case, a process-wide cache of folder listings behind its own mutex. Functions
 * that touch files translate their path first. The purely textual helpers stay on the GBK bytes
 * and step over double-byte characters, whose second byte can equal a backslash.
 */
#include "platform/core/Path.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Judges a single byte, so on GBK text the caller must first know that the byte is not the trail
// of a double-byte character.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// ASCII text has the same bytes in GBK and UTF-8, which lets callers skip the conversion.
bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Bytes of 0x80 and above pass through unchanged, so UTF-8 sequences stay intact and the result
// does not depend on the locale.
char FoldPathChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string GbkToUtf8Fast(std::string_view gbk) {
    return IsAscii(gbk) ? std::string(gbk) : GbkToUtf8(gbk);
}

// Splits on both separators (the text is UTF-8 or ASCII here, so any '\\' byte is a separator)
// and resolves "." and ".." by name.
void AppendComponents(std::string_view path, std::vector<std::string_view>& parts) {
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        size_t start = i;
        while (i < path.size() && !IsSeparator(path[i])) ++i;
        // Only trailing separators were left, so there is no further component.
        if (i == start) break;
        // The views point into the caller's text, which must therefore outlive parts.
        std::string_view part = path.substr(start, i - start);
        if (part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to pop and ".." is dropped: "/a/../../b" leaves just
            // "b".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
}

// Directory listings for the case-insensitive lookup. A listing is kept only when the
// folder had not changed for a while before it was read, so that a later change is sure to
// show as a different modification time even on file systems with coarse time stamps.
class FolderCache {
public:
    // The entry of folder whose name equals name ignoring ASCII case (the smallest such name
    // when there are several), or std::nullopt.
    std::optional<std::string> Find(const std::string& folder, std::string_view name) {
        // The stamp is taken before the folder is read. A change made during the read then leaves
        // the stored stamp older than the folder's, and the next lookup reads it again.
        struct stat st;
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        std::string key = Fold(name);
        {
            std::lock_guard guard(m_lock);
            auto it = m_folders.find(folder);
            if (it != m_folders.end() && SameStamp(it->second, st)) {
                auto hit = it->second.names.find(key);
                // A listing that is still valid answers for absent names too, without touching the
                // disk.
                if (hit == it->second.names.end()) return std::nullopt;
                return hit->second;
            }
        }
        // The lock is not held while the folder is read, so a slow disk does not block other
        // lookups. Two threads may read the same folder at once; the later one simply stores its
        // listing over the other's.
        Listing listing;
        listing.dev = st.st_dev;
        listing.ino = st.st_ino;
        listing.mtime = st.st_mtim;
        listing.ctime = st.st_ctim;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        DIR* dir = opendir(folder.c_str());
        if (!dir) return std::nullopt;
        while (dirent* entry = readdir(dir)) {
            std::string_view entryName = entry->d_name;
            if (entryName == "." || entryName == "..") continue;
            std::string folded = Fold(entryName);
            auto [pos, added] = listing.names.emplace(std::move(folded), std::string(entryName));
            // Keeps the bytewise smallest name so that the answer does not depend on the order
            // readdir returns. With "data" and "Data" both present, "Data" wins because 'D' (0x44)
            // sorts before 'd' (0x64).
            if (!added && entryName < pos->second) pos->second = std::string(entryName);
        }
        closedir(dir);
        std::optional<std::string> result;
        if (auto hit = listing.names.find(key); hit != listing.names.end()) result = hit->second;
        // Compares whole seconds: a folder changed at second 100 and read at 102 is not kept, one
        // read at 103 is. The result found above is returned either way.
        if (now.tv_sec - st.st_mtim.tv_sec > 2) {
            std::lock_guard guard(m_lock);
            // A full cache is emptied rather than trimmed; the listings dropped are read again
            // when next needed.
            if (m_folders.size() >= kMaxFolders) m_folders.clear();
            m_folders[folder] = std::move(listing);
        }
        return result;
    }

private:
    static constexpr size_t kMaxFolders = 128;

    // Snapshot of one folder together with the stamp that decides whether it may still be used.
    struct Listing {
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{};
        timespec ctime{};
        std::unordered_map<std::string, std::string> names;  // folded name -> real name
    };

    static std::string Fold(std::string_view s) {
        std::string out(s);
        for (char& c : out) c = FoldPathChar(c);
        return out;
    }

    // Device and inode catch a different folder put at the same path. The change time catches a
    // folder whose modification time was set back by hand, which a comparison of mtime alone would
    // miss.
    static bool SameStamp(const Listing& l, const struct stat& st) {
        return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
               l.mtime.tv_nsec == st.st_mtim.tv_nsec && l.ctime.tv_sec == st.st_ctim.tv_sec &&
               l.ctime.tv_nsec == st.st_ctim.tv_nsec;
    }

    std::mutex m_lock;
    std::unordered_map<std::string, Listing> m_folders;
};

// Hands out the pointer itself by reference, so that ReleaseFolderCache can clear it and Folders
// can fill it again.
FolderCache*& FolderCacheSlot() {
    static FolderCache* cache = new FolderCache;  // kept in a program: used by files closed during exit
    return cache;
}

FolderCache& Folders() {
    FolderCache*& cache = FolderCacheSlot();
    if (!cache) cache = new FolderCache;  // a lookup after ReleaseFolderCache
    return *cache;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name and
// keeps its spelling.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Builds "/a/b/c" from the components, replacing each one that does not exist as given by an
// entry of its folder that matches ignoring ASCII case.
}  // namespace

// The slot is set to null so that a later lookup starts a new cache instead of using the freed
// one. No lock covers the pointer, so no lookup may be running in another thread during this call.
void ReleaseFolderCache() {
    delete FolderCacheSlot();
    FolderCacheSlot() = nullptr;
}

namespace {

// Tries the cheapest check first: the whole path as given, then the parent folder's listing, then
// a walk from the root. If "/data/Images/a.png" exists and "/data/images/a.png" is asked for, the
// parent "/data/images" is no folder, so the walk finds "Images" inside "/data" and then meets
// "a.png" as given.
std::string ResolveCase(const std::vector<std::string_view>& parts) {
    std::string path;
    for (auto part : parts) {
        path += '/';
        path += part;
    }
    if (parts.empty()) return "/";
    if (Exists(path)) return path;

    // Most often only the last component is new or differs in case: try its folder first.
    size_t lastSlash = path.rfind('/');
    std::string parent = lastSlash == 0 ? "/" : path.substr(0, lastSlash);
    if (IsFolder(parent)) {
        // For an entry directly under the root, parent is "/", and adding another slash to it
        // would give "//name".
        if (auto match = Folders().Find(parent, parts.back()))
            return (lastSlash == 0 ? std::string() : parent) + "/" + *match;
        // The folder exists but holds no such name in any case, so the name is kept as given and a
        // file created there gets the spelling asked for.
        return path;
    }

    std::string resolved;
    bool missing = false;
    for (auto part : parts) {
        std::string candidate = resolved + "/" + std::string(part);
        // After the first missing component nothing below it can exist, so the rest is appended
        // without asking the disk.
        if (missing || Exists(candidate)) {
            resolved = std::move(candidate);
            continue;
        }
        // An empty resolved stands for the root, which opendir needs spelled as "/".
        auto match = Folders().Find(resolved.empty() ? std::string("/") : resolved, part);
        if (match) {
            resolved += "/" + *match;
        } else {
            resolved = std::move(candidate);
            missing = true;
        }
    }
    return resolved;
}

// Tells apart the temporary names made by threads of one process; the process id in the name tells
// apart processes.
std::atomic<unsigned> g_tempCounter{0};

// write may take fewer bytes than asked or be interrupted by a signal, so it is repeated until
// nothing is left. On failure errno is still that of write, which WriteFileAtomically relies on.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string ToNativePath(const char* windowsPath) {
    if (!windowsPath) return {};
    // Building a string_view from a null pointer is undefined, hence the test before this call.
    return ToNativePath(std::string_view(windowsPath));
}

std::string ToNativePath(std::string_view windowsPath) {
    if (windowsPath.empty()) return {};
    std::string utf8 = GbkToUtf8Fast(windowsPath);
    std::vector<std::string_view> parts;
    // Declared outside the if because parts keeps views into it until ResolveCase has run.
    std::string folder;
    if (!IsSeparator(utf8[0])) {
        folder = NativeProgramFolder();
        AppendComponents(folder, parts);
    }
    // The program folder's components are already in parts, so a ".." can climb out of it: with
    // "/opt/app" as the program folder, "..\\x" becomes "/opt/x".
    AppendComponents(utf8, parts);
    return ResolveCase(parts);
}

std::string FromNativePath(std::string_view nativePath) {
    std::string out = IsAscii(nativePath) ? std::string(nativePath) : Utf8ToGbk(nativePath);
    // Replacing byte by byte after the conversion cannot hit half a character, since a GBK trail
    // byte is at least 0x40 and '/' is 0x2F.
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// Walks the name character by character. A lead byte takes its trail byte with it, so a trail of
// 0x5C is accepted as part of a character while a lone 0x5C is refused as a separator.
bool IsSafeName(std::string_view name) {
    auto fail = [] {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    };
    // The limit counts bytes, so 200 allows 100 double-byte characters.
    if (name.empty() || name.size() > MaxSafeNameBytes || name == "." || name == "..") return fail();
    for (size_t i = 0; i < name.size(); ++i) {
        auto b = static_cast<unsigned char>(name[i]);
        if (IsGbkLeadByte(name[i])) {
            // A lead byte at the very end has no trail byte, so the name is cut in the middle of a
            // character.
            if (i + 1 >= name.size()) return fail();
            auto trail = static_cast<unsigned char>(name[i + 1]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return fail();
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xFF) return fail();
        // NUL was refused with the other control bytes above; strchr would otherwise match it at
        // the end of the list.
        if (std::strchr("\\/:*?\"<>|", static_cast<char>(b))) return fail();
    }
    return true;
}

// An empty folder gives the bare name, which ToNativePath then takes from the program folder.
std::optional<std::string> SafeJoin(std::string_view folder, std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string path(folder);
    // Whether folder already ends with a separator, looking at whole characters only.
    bool endsWithSeparator = false;
    for (size_t i = 0; i < path.size(); ++i) {
        // Overwritten for each character, so after the loop it describes the last one. A folder
        // ending in the bytes 0x81 0x5C is seen to end in a double-byte character and still gets
        // its separator.
        endsWithSeparator = IsSeparator(path[i]);
        if (IsGbkLeadByte(path[i])) ++i;
    }
    if (!path.empty() && !endsWithSeparator) path += '\\';
    path += name;
    return path;
}

// Works in a strict order: create a new file beside the target, set its mode, write, flush, close,
// rename. The target's name is not touched before the last step, so a failure at an earlier one
// leaves the old content in place. The shared folder matters because rename does not work across
// file systems.
bool WriteFileAtomically(const char* windowsPath, std::string_view bytes, FlushMode flush) {
    std::string target = ToNativePath(windowsPath);
    if (target.empty() || target == "/") {
        // A null or empty path reports ERROR_PATH_NOT_FOUND; a path that resolves to the root
        // reports ERROR_INVALID_NAME.
        SetLastError(windowsPath && *windowsPath ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
        return false;
    }
    struct stat old;
    bool hadOld = stat(target.c_str(), &old) == 0;
    // A folder is not replaced, nor a read-only file (Windows refuses to write one; the
    // rename alone would not).
    if (hadOld && (S_ISDIR(old.st_mode) || !(old.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }

    size_t slash = target.rfind('/');
    std::string folder = target.substr(0, slash + 1);
    std::string name = target.substr(slash + 1);
    // The longest result is a dot, 120 bytes of name and 47 of suffix, 168 bytes in all, below the
    // usual limit of 255.
    if (name.size() > 120) name.resize(120);  // keeps the temporary name inside NAME_MAX

    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), ".%ld.%u.tmp", static_cast<long>(getpid()),
                      g_tempCounter.fetch_add(1));
        temp = folder + "." + name + suffix;
        // O_EXCL refuses a name already in use, perhaps left by an earlier process with the same
        // id; the loop then takes the next counter value. Other errors would recur, so they end
        // it.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int err = errno;
        SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToWin32(err));
        return false;
    }

    bool ok = true;
    // The mode given to open is narrowed by the umask, so the old file's bits are set explicitly.
    // A new file keeps what the umask left.
    if (hadOld) fchmod(fd, old.st_mode & 07777);
    // The flush has to come before the rename, so that the name does not point at data the disk
    // has not received yet.
    if (!WriteAll(fd, bytes) || (flush == FlushMode::FlushToDisk && fsync(fd) != 0)) ok = false;
    // Saved now because close and unlink below may overwrite errno.
    int err = ok ? 0 : errno;
    // close can report a write error that was held back, so its result counts as well. It runs
    // after a failed write too, to free the descriptor.
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        SetLastError(ErrnoToWin32(err));
        return false;
    }
    return true;
}

// Changes separators only: the result is still GBK text, with neither its case nor its starting
// folder resolved, so it is for display and not for opening files.
std::string ShownPath(std::string_view windowsPath) {
    std::string shown(windowsPath);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\\') shown[i] = '/';
        if (IsGbkLeadByte(shown[i])) ++i;  // its trail byte may be '\\'
    }
    return shown;
}

// The suffix is added after the case has been resolved, so the copy lands next to the file
// actually found. Numbering starts with ".bak" and goes on with ".bak2" up to ".bak99".
std::optional<std::string> KeepFileAside(const char* windowsPath) {
    const std::string source = windowsPath ? ToNativePath(windowsPath) : std::string();
    if (source.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    constexpr int kMaxCopies = 99;
    for (int n = 1; n <= kMaxCopies; ++n) {
        std::string suffix = ".bak";
        if (n > 1) suffix += std::to_string(n);
        // The aside name is the source's own name plus an ASCII suffix, in both path forms.
        const std::string target = source + suffix;
        // RENAME_NOREPLACE makes the test for a free name and the move a single step, so a file
        // that appears in between is not overwritten.
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return std::string(windowsPath) + suffix;
        // Only a taken name is worth another number; an error such as a missing source would come
        // back each time.
        if (errno == EEXIST) continue;
        SetLastError(ErrnoToWin32(errno));
        return std::nullopt;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return std::nullopt;
}

// Works on the text alone, without asking the disk. "a\\.\\b/c" becomes "a\\b\\c", "\\..\\b"
// becomes "\\b", and a relative "a\\..\\..\\b" becomes "..\\b".
std::string CanonicalWindowsPath(std::string_view path) {
    // Components are split at whole characters only: a trail byte of 0x5C is not a separator.
    std::vector<std::string_view> parts;
    bool absolute = !path.empty() && IsSeparator(path[0]);
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        size_t start = i;
        while (i < path.size() && !IsSeparator(path[i]))
            i += IsGbkLeadByte(path[i]) && i + 1 < path.size() ? 2 : 1;
        if (i == start) break;
        std::string_view part = path.substr(start, i - start);
        if (part == ".") continue;
        if (part == "..") {
            // A ".." that was kept must not be cancelled by the next one: "..\\.." stays as it is
            // instead of becoming empty.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);  // a relative path may start above its base
            }
            continue;
        }
        parts.push_back(part);
    }
    // A trailing separator is lost here, and a relative path that cancels out, such as "a\\..",
    // gives an empty string. Callers that need either one restore it themselves.
    std::string out;
    if (absolute) out += '\\';
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '\\';
        out += parts[k];
    }
    return out;
}

}  // namespace platform

namespace {

// Index of the last separator that is a whole character, or npos.
size_t LastSeparatorOf(std::string_view s) {
    size_t last = std::string_view::npos;
    // The scan has to run forward: seen from the end, a byte of 0x5C could be a separator or the
    // second half of a character.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' || s[i] == '/') {
            last = i;
        } else if (platform::IsGbkLeadByte(s[i]) && i + 1 < s.size()) {
            ++i;
        }
    }
    return last;
}

bool EndsWithSeparator(std::string_view s) {
    size_t last = LastSeparatorOf(s);
    return last != std::string_view::npos && last + 1 == s.size();
}

// Copies the text with its NUL or nothing at all, so dst keeps its old content when the text does
// not fit.
bool CopyOut(const std::string& text, LPSTR dst, size_t capacity) {
    if (text.size() + 1 > capacity) return false;
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return true;
}

size_t FileNameOffset(std::string_view s) {
    // The last component; a trailing separator belongs to it ("a\\b\\" -> "b\\").
    size_t end = s.size();
    // For "a\\b\\" the search runs over "a\\b" and returns 2. A lone "\\" is not shortened, so its
    // offset is 1, the terminating NUL.
    if (EndsWithSeparator(s) && end > 1) --end;
    size_t last = LastSeparatorOf(s.substr(0, end));
    return last == std::string_view::npos ? 0 : last + 1;
}

// Each later dot replaces the earlier one, so "a.tar.gz" gives 5, the offset of ".gz".
size_t ExtensionOffset(std::string_view s) {
    size_t name = FileNameOffset(s);
    size_t dot = std::string_view::npos;
    for (size_t i = name; i < s.size(); ++i) {
        if (s[i] == '.') {
            dot = i;
        } else if (s[i] == ' ' || s[i] == '\\' || s[i] == '/') {
            dot = std::string_view::npos;  // an extension holds no space and ends the name
        } else if (platform::IsGbkLeadByte(s[i]) && i + 1 < s.size()) {
            ++i;
        }
    }
    // Without an extension the offset is that of the terminating NUL, so callers can point at it,
    // cut there or append there with no special case.
    return dot == std::string_view::npos ? s.size() : dot;
}

}  // namespace

// Folders count as existing too, since only the success of stat matters. A null or empty path
// returns FALSE without setting the last error.
BOOL PathFileExists(LPCSTR path) {
    if (!path || !*path) return FALSE;
    std::string native = platform::ToNativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL PathIsDirectory(LPCSTR path) {
    if (!path || !*path) return FALSE;
    std::string native = platform::ToNativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
    // The value is nonzero but not TRUE, so callers should test it against zero.
    return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}

BOOL PathCanonicalize(LPSTR dst, LPCSTR src) {
    if (!dst || !src) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The result is built in a string of its own, so dst and src may be the same buffer.
    std::string text = platform::CanonicalWindowsPath(src);
    // A path that was only separators stays the root; an empty result is a lone '\\'.
    if (text.empty() && *src) text = "\\";
    if (!CopyOut(text, dst, MAX_PATH)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

// Leading separators of more are dropped, so "\\x" is appended and does not restart at the root.
// An empty path gets no separator and stays relative.
BOOL PathAppend(LPSTR path, LPCSTR more) {
    if (!path || !more) return FALSE;
    std::string joined = path;
    std::string_view tail = more;
    while (!tail.empty() && (tail[0] == '\\' || tail[0] == '/')) tail.remove_prefix(1);
    if (!joined.empty() && !EndsWithSeparator(joined) && !tail.empty()) joined += '\\';
    joined += tail;
    // A ".." in more takes back components of path: "a\\b" with "..\\c" gives "a\\c".
    std::string text = platform::CanonicalWindowsPath(joined);
    // Joining "a" and ".." cancels out completely; the root is returned in place of an empty path.
    if (text.empty() && !joined.empty()) text = "\\";
    if (!CopyOut(text, path, MAX_PATH)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

// Cuts at the last separator, so "a\\b\\" loses just that separator and becomes "a\\b". A bare
// name is removed whole, leaving an empty string.
BOOL PathRemoveFileSpec(LPSTR path) {
    if (!path || !*path) return FALSE;
    std::string_view s = path;
    size_t last = LastSeparatorOf(s);
    if (last == std::string_view::npos) {
        path[0] = '\0';
        return TRUE;
    }
    if (last == 0) {
        // "\\name" keeps the root; "\\" alone has nothing to remove.
        if (s.size() == 1) return FALSE;
        path[1] = '\0';
        return TRUE;
    }
    path[last] = '\0';
    return TRUE;
}

// Both overloads return a pointer into the caller's own buffer, valid as long as that buffer is.
LPSTR PathFindFileName(LPSTR path) {
    if (!path) return nullptr;
    return path + FileNameOffset(path);
}

LPCSTR PathFindFileName(LPCSTR path) {
    if (!path) return nullptr;
    return path + FileNameOffset(path);
}

LPSTR PathFindExtension(LPSTR path) {
    if (!path) return nullptr;
    return path + ExtensionOffset(path);
}

LPCSTR PathFindExtension(LPCSTR path) {
    if (!path) return nullptr;
    return path + ExtensionOffset(path);
}

void PathRemoveExtension(LPSTR path) {
    if (!path) return;
    // Without an extension this writes a NUL over the existing NUL, so the buffer must be writable
    // in either case.
    path[ExtensionOffset(path)] = '\0';
}

BOOL PathRenameExtension(LPSTR path, LPCSTR ext) {
    if (!path || !ext) return FALSE;
    size_t at = ExtensionOffset(path);
    size_t extLength = std::strlen(ext);
    // Checked before anything is written, so path is unchanged on failure.
    if (at + extLength + 1 > static_cast<size_t>(MAX_PATH)) return FALSE;
    // Copies ext with its NUL, which also ends the path. ext must not point into path, since
    // memcpy does not allow overlap.
    std::memcpy(path + at, ext, extLength + 1);
    return TRUE;
}

LPSTR PathAddBackslash(LPSTR path) {
    if (!path) return nullptr;
    size_t length = std::strlen(path);
    if (length == 0 || EndsWithSeparator(std::string_view(path, length))) return path + length;
    // Room is needed for the new separator and the NUL after it.
    if (length + 2 > static_cast<size_t>(MAX_PATH)) return nullptr;
    path[length] = '\\';
    path[length + 1] = '\0';
    return path + length + 1;
}

BOOL MakeSureDirectoryPathExists(LPCSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string_view s = path;
    size_t last = LastSeparatorOf(s);
    if (last == std::string_view::npos) return TRUE;  // a bare file name needs no folder
    std::string native = platform::ToNativePath(s.substr(0, last + 1));
    if (native.empty()) return FALSE;
    // Walk down from the root, creating what is missing. ToNativePath already picked existing
    // folders whatever their case, so the rest can be created as given.
    size_t pos = 1;
    // Starts after the leading slash, as the root needs no creating. For "/a/b" the prefixes are
    // "/a" and "/a/b"; then pos is 5, past the length of 4, and the loop ends.
    while (pos <= native.size()) {
        size_t next = native.find('/', pos);
        if (next == std::string::npos) next = native.size();
        std::string prefix = native.substr(0, next);
        struct stat st;
        // EEXIST from mkdir below counts as success, because another process may create the folder
        // between this stat and that call.
        if (stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return FALSE;
            }
        } else if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            SetLastError(platform::ErrnoToWin32(errno));
            return FALSE;
        }
        pos = next + 1;
    }
    return TRUE;
}

DWORD GetTempPath(DWORD bufferLength, LPSTR buffer) {
    std::string folder = "/tmp";
    // A relative TMPDIR is ignored; path functions here would take it from the program folder.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') folder = tmp;
    std::string text = platform::FromNativePath(folder);
    if (!EndsWithSeparator(text)) text += '\\';
    // The count includes the NUL here and leaves it out on success, so with a buffer given, a
    // result above bufferLength means nothing was copied.
    if (!buffer || text.size() + 1 > bufferLength) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

UINT GetTempFileName(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = pathName;
    if (!base.empty() && !EndsWithSeparator(base)) base += '\\';
    if (prefix) {
        // Up to three characters of the prefix, never half of a double-byte one.
        std::string_view p = prefix;
        size_t n = 0;
        while (n < p.size() && n < 3) n += platform::IsGbkLeadByte(p[n]) && n + 1 < p.size() ? 2 : 1;
        // A double-byte character that starts at the third byte takes n from 2 to 4; stepping back
        // by 2 drops it whole.
        if (n > 3) n -= 2;
        base.append(p.substr(0, n));
    }
    auto build = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%X.TMP", number & 0xFFFF);
        return base + hex;
    };
    // With a number given, the name is only composed: no file is created and the disk is not
    // asked.
    if (unique != 0) {
        std::string name = build(unique);
        if (!CopyOut(name, tempFileName, MAX_PATH)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        return unique & 0xFFFF;
    }
    // Time and process id vary the starting point, so that programs sharing a folder seldom try
    // the same numbers.
    UINT start = static_cast<UINT>((std::time(nullptr) ^ getpid()) & 0xFFFF);
    for (UINT k = 0; k < 0x10000; ++k) {
        UINT number = (start + k) & 0xFFFF;
        // Zero is the failure result, so it cannot serve as a number.
        if (number == 0) continue;
        std::string name = build(number);
        std::string native = platform::ToNativePath(name);
        if (native.empty()) return 0;
        // O_EXCL tests and claims the name in one step, so two processes cannot both get it.
        int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            SetLastError(errno == ENOENT ? ERROR_DIRECTORY : platform::ErrnoToWin32(errno));
            return 0;
        }
        close(fd);
        if (!CopyOut(name, tempFileName, MAX_PATH)) {
            // The caller would not learn the name, so the empty file is removed again.
            unlink(native.c_str());
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        return number;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string full = fileName;
    // ProgramFolder has no trailing separator, and is empty when the program sits in the root, so
    // this join gives one separator in both cases.
    if (full[0] != '\\' && full[0] != '/') full = platform::ProgramFolder() + "\\" + full;
    // Remembered because CanonicalWindowsPath drops a trailing separator; it is put back below and
    // means there is no file part.
    bool trailing = EndsWithSeparator(full);
    std::string text = platform::CanonicalWindowsPath(full);
    if (text.empty()) text = "\\";
    if (trailing && text.size() > 1) text += '\\';
    if (!buffer || text.size() + 1 > bufferLength) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    // Set only once the text is in the buffer, since the pointer refers to it; when the buffer is
    // too small, filePart keeps its old value.
    if (filePart) {
        size_t name = FileNameOffset(text);
        *filePart = trailing ? nullptr : buffer + name;
    }
    return static_cast<DWORD>(text.size());
}

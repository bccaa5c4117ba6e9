/*
 * Takes a GBK file name apart into a folder and a leaf and finds that leaf on a file system that
 * tells upper from lower case. SplitProgramFolderName sends names with a separator through
 * ToNativePath and puts bare names in the program folder; both folders come back with their links
 * resolved. That resolved form is what IsInside needs, since it compares plain text. FindInFolder
 * then gives the spelling that the folder really holds.
 */
#include "platform/core/ProgramFolderPaths.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace platform {

namespace {

char FoldFolderChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldFolderChar(a[i]) != FoldFolderChar(b[i])) return false;
    return true;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// A GBK trail byte can have the value of '\\': in the bytes 0x81 0x5C the 0x5C belongs to the
// character, so the pair is stepped over whole.
bool HasSeparator(std::string_view gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
        if (IsGbkLeadByte(gbk[i]) && i + 1 < gbk.size()) {
            ++i;
            continue;
        }
        if (gbk[i] == '\\' || gbk[i] == '/') return true;
    }
    return false;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsInside(const std::string& path, const std::string& root) {
    if (root.empty() || path.empty()) return false;
    // With root "/opt/app", "/opt/app/x" is inside, but "/opt/app2" is not, since '2' stands where
    // the separator must be. Root "/" already ends in its separator and needs its own case.
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

std::string ProgramFolderReal() {
    return RealPath(NativeProgramFolder());
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
    struct stat st {};
    // The exact spelling wins over entries that differ only in case. lstat does not follow links,
    // so a link with a missing target still counts as an entry.
    if (lstat((folder + "/" + name).c_str(), &st) == 0) return name;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = readdir(dir)) {
        if (EqualsIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

FolderEntry SplitProgramFolderName(const char* gbkName) {
    FolderEntry entry;
    if (!gbkName || !*gbkName) return entry;
    if (HasSeparator(gbkName)) {
        std::string native = ToNativePath(gbkName);
        size_t slash = native.rfind('/');
        if (slash == std::string::npos) return entry;
        // For "/x" the part before the slash is empty, which RealPath would not resolve, so "/" is
        // passed instead.
        entry.folder = RealPath(slash == 0 ? "/" : native.substr(0, slash));
        entry.leaf = native.substr(slash + 1);
    } else {
        if (!IsSafeName(gbkName)) return entry;
        entry.folder = ProgramFolderReal();
        entry.leaf = GbkToUtf8(gbkName);
    }
    return entry;
}

}  // namespace platform

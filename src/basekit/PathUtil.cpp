#include "src/basekit/PathUtil.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <algorithm>

namespace util {

namespace {

// Index of the last backslash at a character boundary, or npos.
size_t LastBackslash(const std::string& path) {
    const char* hit = _mbsrchr(path.c_str(), '\\');
    return hit ? static_cast<size_t>(hit - path.c_str()) : std::string::npos;
}

}  // namespace

const char* GetModulePath() {
    // Filled on first use; a function-local static keeps concurrent first calls safe.
    static const std::string folder = [] {
        std::string path = platform::CanonicalWindowsPath(platform::ProgramFolder());
        if (path.empty() || path.back() != '\\') path.push_back('\\');
        return path;
    }();
    return folder.c_str();
}

std::string GetModulePathEx(const char* name) {
    std::string path = GetModulePath();
    if (name) path += name;
    return path;
}

std::string GetFileDirFromPath(const char* path) {
    if (!path) return {};
    const std::string text = path;
    const size_t pos = LastBackslash(text);
    return pos == std::string::npos ? std::string() : text.substr(0, pos + 1);
}

const char* GetModuleName() {
    static const std::string name = [] {
        const std::string exe = platform::ToWindowsPath(platform::NativeExecutablePath());
        const size_t pos = LastBackslash(exe);
        return pos == std::string::npos ? std::string() : exe.substr(pos + 1);
    }();
    return name.c_str();
}

void DeleteFileAndDirectory(const char* path) {
    if (!path) return;
    DeleteFile(path);
    std::string folder = path;
    for (;;) {
        const size_t pos = LastBackslash(folder);
        if (pos == std::string::npos || pos == 0) return;  // nothing, or only the root, is left
        folder.resize(pos);
        if (!RemoveDirectory(folder.c_str())) return;  // not empty (or not removable)
    }
}

void MakeSureDirectoryExists(const char* path) {
    if (!path) return;
    std::string windowsPath = path;
    // '/' is never a GBK trail byte, so a byte-wise replacement is safe.
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    MakeSureDirectoryPathExists(windowsPath.c_str());
}

}  // namespace util

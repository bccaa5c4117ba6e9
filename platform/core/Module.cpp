#include "platform/core/Module.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// True when the GBK text holds a '\\' or '/' as a whole character.
bool HasSeparator(std::string_view gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
        if (platform::IsGbkLeadByte(gbk[i]) && i + 1 < gbk.size()) {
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

bool IsInside(const std::string& folder, const std::string& root) {
    return folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                              (root == "/" || folder[root.size()] == '/'));
}

// The Windows file name as this platform's module file name: "x.dll" and "x" become "x.so".
std::string ModuleFileName(const std::string& leaf) {
    if (EndsWithIgnoringCase(leaf, ".dll")) return leaf.substr(0, leaf.size() - 4) + ".so";
    if (leaf.find('.') == std::string::npos) return leaf + ".so";
    return leaf;
}

// The entry of folder named name, exactly or ignoring ASCII case; "" when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    struct stat st {};
    if (stat((folder + "/" + name).c_str(), &st) == 0) return name;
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

std::string Fail(DWORD error) {
    SetLastError(error);
    return {};
}

struct LoadedModules {
    std::mutex lock;
    std::unordered_map<void*, int> counts;  // dlopen handle -> LoadLibrary calls not yet freed
};

LoadedModules& Loaded() {
    static auto* modules = new LoadedModules;  // never destroyed: modules may be freed during exit
    return *modules;
}

}  // namespace

namespace platform {

std::string ResolveModulePath(const char* fileName) {
    if (!fileName || !*fileName) return Fail(ERROR_MOD_NOT_FOUND);
    std::string programFolder = RealPath(NativeProgramFolder());
    if (programFolder.empty()) return Fail(ERROR_MOD_NOT_FOUND);

    std::string folder, leaf;
    if (HasSeparator(fileName)) {
        // Only absolute paths: a relative one would depend on where the process happens to be.
        if (fileName[0] != '\\' && fileName[0] != '/') return Fail(ERROR_ACCESS_DENIED);
        std::string native = ToNativePath(fileName);
        size_t slash = native.rfind('/');
        if (native.empty() || slash == std::string::npos || slash + 1 == native.size()) return Fail(ERROR_MOD_NOT_FOUND);
        folder = RealPath(slash == 0 ? "/" : native.substr(0, slash));
        if (folder.empty()) return Fail(ERROR_MOD_NOT_FOUND);
        if (!IsInside(folder, programFolder)) return Fail(ERROR_ACCESS_DENIED);
        leaf = native.substr(slash + 1);
    } else {
        if (!IsSafeName(fileName)) return Fail(ERROR_MOD_NOT_FOUND);
        folder = programFolder;
        leaf = GbkToUtf8(fileName);
    }

    std::string found = FindInFolder(folder, ModuleFileName(leaf));
    if (found.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    std::string path = folder + "/" + found;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(ERROR_MOD_NOT_FOUND);
    return path;
}

}  // namespace platform

HMODULE LoadLibrary(LPCSTR fileName) { return LoadLibraryEx(fileName, nullptr, 0); }

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE file, DWORD flags) {
    if (file || (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))) {
        SetLastError(file ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::string path = platform::ResolveModulePath(fileName);
    if (path.empty()) return nullptr;  // last error set

    LoadedModules& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        OutputDebugString((std::string("LoadLibrary: cannot load ") + platform::FromNativePath(path) + ": " +
                           (why ? why : "unknown error"))
                              .c_str());
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto module = reinterpret_cast<HMODULE>(handle);
    if (loaded.counts[handle]++ == 0) platform::RegisterModulePath(module, path);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    void* handle = reinterpret_cast<void*>(module);
    {
        LoadedModules& loaded = Loaded();
        std::lock_guard guard(loaded.lock);
        if (!module || !loaded.counts.count(handle)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    // Names only: an ordinal (a value below 0x10000 in place of the pointer) has no meaning here.
    if (reinterpret_cast<uintptr_t>(procName) < 0x10000 || !*procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    void* handle = reinterpret_cast<void*>(module);
    LoadedModules& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    auto it = loaded.counts.find(handle);
    if (!module || it == loaded.counts.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--it->second == 0) {
        loaded.counts.erase(it);
        platform::UnregisterModule(module);
    }
    dlclose(handle);
    return TRUE;
}

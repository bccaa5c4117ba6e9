#include "platform/core/Module.h"

#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolderPaths.h"

#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace {

// The Windows file name as this platform's module file name: "x.dll" and "x" become "x.so".
std::string ModuleFileName(const std::string& leaf) {
    if (platform::EndsWithIgnoringCase(leaf, ".dll")) return leaf.substr(0, leaf.size() - 4) + ".so";
    if (leaf.find('.') == std::string::npos) return leaf + ".so";
    return leaf;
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
    std::string programFolder = ProgramFolderReal();
    if (programFolder.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    // Only absolute paths: a relative one would depend on where the process happens to be.
    if (HasSeparator(fileName) && fileName[0] != '\\' && fileName[0] != '/') return Fail(ERROR_ACCESS_DENIED);

    auto [folder, leaf] = SplitProgramFolderName(fileName);
    if (folder.empty() || leaf.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    if (!IsInside(folder, programFolder)) return Fail(ERROR_ACCESS_DENIED);

    std::string found = FindInFolder(folder, ModuleFileName(leaf));
    if (found.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    std::string path = folder + "/" + found;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(ERROR_MOD_NOT_FOUND);
    return path;
}

}  // namespace platform

HMODULE LoadLibrary(LPCSTR fileName) {
    return LoadLibraryEx(fileName, nullptr, 0);
}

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

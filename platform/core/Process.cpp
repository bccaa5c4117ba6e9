/*
 * Answers process-level Windows calls on a Linux system: where the executable and its modules are,
 * how a child ended, who the user and the machine are, and where debug text goes. Module paths sit
 * in a locked table keyed by handle, filled by the register functions and read by
 * GetModuleFileName and GetModuleHandle. A child gets a waitable object that a detached thread
 * marks as ended under the wait-state lock. Paths and names from the system are handled as UTF-8
 * and converted to GBK just before they are copied out.
 */
#include "platform/core/Process.h"

#include "platform/core/CodePage.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The executable's module handle: a fixed value, as an image base would be.
HMODULE const kExecutableModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

// Paths are stored in native form; lock must be held for any use of the map.
struct ModuleTable {
    std::mutex lock;
    std::map<HMODULE, std::string> paths;
};

// The table is never destroyed, so lookups made while the program exits still find it.
ModuleTable& Modules() {
    static auto* table = new ModuleTable;
    return *table;
}

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A module file name reduced for comparison: ASCII lower case, without ".dll", ".exe" or ".so"
// and without a "lib" prefix on ".so" files, so that "Notices.dll" matches "libnotices.so".
std::string ModuleKey(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto endsWith = [&](const char* suffix) {
        size_t n = std::strlen(suffix);
        // The name must be longer than the suffix, so one that is just ".dll" is left alone
        // instead of becoming an empty key.
        return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
    };
    if (endsWith(".dll") || endsWith(".exe")) {
        name.resize(name.size() - 4);
    } else if (endsWith(".so")) {
        name.resize(name.size() - 3);
        // "lib.so" keeps "lib" as its key, since removing the prefix would leave nothing.
        if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    }
    return name;
}

// Copies `text` into a Windows-style out buffer of `size` bytes with GetModuleFileName's rules.
DWORD CopyTruncated(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A result equal to size tells the caller the text was cut. With size 5, "abcde" is stored as
    // "abcd" and returns 5, while "abcd" fits and returns 4.
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
}

// Stands for a child process in waits. Acquire takes nothing away, so once the process has ended,
// every later wait succeeds as well.
class ProcessObject final : public WaitableObject {
public:
    explicit ProcessObject(int pid) : m_pid(pid) {}
    bool IsSignaled(DWORD) const override { return m_ended; }
    AcquireResult Acquire(DWORD) override { return AcquireResult::Acquired; }

    const int m_pid;
    bool m_ended = false;  // guarded by the wait-state lock
    // Written under the same lock as m_ended and just before it, so it holds the real code once
    // m_ended is true.
    DWORD m_exitCode = STILL_ACTIVE;
};

// Keeps lines from different threads from mixing. Like the module table it is not destroyed, so
// output during exit can still use it.
std::mutex& DebugOutputLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// One line of UTF-8 for the debug output: trailing line ends dropped, other control characters
// written as escapes so that a line from outside text cannot drive the terminal.
std::string DebugLine(const std::string& utf8) {
    // Line breaks around a message only separate it from its neighbours, as each message is a
    // line of its own here; those inside it are shown, so that no message fakes a line.
    size_t begin = 0;
    while (begin < utf8.size() && (utf8[begin] == '\n' || utf8[begin] == '\r')) ++begin;
    size_t end = utf8.size();
    while (end > begin && (utf8[end - 1] == '\n' || utf8[end - 1] == '\r')) --end;
    std::string line;
    line.reserve(end - begin + 1);
    for (size_t i = begin; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            // Four characters and a NUL fit: byte 0x1B is written as "\\x1B". Tabs and the bytes
            // of multi-byte characters are passed on unchanged.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            line += escape;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += '\n';
    return line;
}

}  // namespace

// The variable is read on each call, and an empty value counts as off.
bool DebugOutputEnabled() {
    const char* value = std::getenv("MKTDESK_DEBUG");
    return value && *value;
}

std::string NativeExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink adds no NUL and cuts a long result without saying so. A completely filled
        // buffer may therefore be a cut one, and the call is repeated with twice the size, 4096
        // then 8192.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

// MKTDESK_HOME, when set and not empty, takes precedence over the folder of the executable.
// Relative paths in ToNativePath start from the result, so changing this moves them all.
std::string NativeProgramFolder() {
    std::string folder;
    if (const char* home = std::getenv("MKTDESK_HOME"); home && *home) {
        std::error_code ec;
        // A relative value is completed from the current directory; if that fails, the value is
        // used as it stands.
        std::filesystem::path path = std::filesystem::absolute(home, ec);
        folder = (ec ? std::filesystem::path(home) : path).lexically_normal().string();
    } else {
        std::string exe = NativeExecutablePath();
        size_t slash = exe.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : exe.substr(0, slash);
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An executable directly in the root leaves an empty folder here, as its only slash is at
    // position 0.
    return folder.empty() ? "/" : folder;
}

std::string ProgramFolder() {
    std::string folder = ToWindowsPath(NativeProgramFolder());
    // The root, a lone "\\", becomes an empty string, so callers can add "\\name" without doubling
    // the separator.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

std::string ToWindowsPath(const std::string& nativePath) {
    return FromNativePath(nativePath);
}

void RegisterModulePath(HMODULE module, std::string nativePath) {
    // A null handle stands for the executable in GetModuleFileName, so it cannot name an entry
    // here.
    if (!module) return;
    ModuleTable& table = Modules();
    std::lock_guard guard(table.lock);
    // Registering a handle again replaces its path.
    table.paths[module] = std::move(nativePath);
}

// Until this runs the handle still leads to its old path, so it belongs with the unloading of the
// module.
void UnregisterModule(HMODULE module) {
    ModuleTable& table = Modules();
    std::lock_guard guard(table.lock);
    table.paths.erase(module);
}

HANDLE RegisterChildProcess(int pid) {
    siginfo_t info{};
    // Fails unless pid is a child of this process. WNOHANG returns at once if it is still running,
    // and WNOWAIT leaves an ended child unreaped, so that the thread below can still collect its
    // status.
    if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ProcessObject>(pid);
    // The thread holds its own reference to the object, so the child is reaped even if the handle
    // is closed first.
    std::thread([object] {
        int status = 0;
        pid_t result;
        do {
            result = waitpid(object->m_pid, &status, 0);
        } while (result < 0 && errno == EINTR);
        // A normal exit gives its own status and a signal gives 128 plus its number, so a child
        // killed by signal 9 reports 137. If waitpid fails, the code stays 0.
        DWORD code = 0;
        if (result > 0 && WIFEXITED(status))
            code = static_cast<DWORD>(WEXITSTATUS(status));
        else if (result > 0 && WIFSIGNALED(status))
            code = 128 + static_cast<DWORD>(WTERMSIG(status));
        // The code, the flag and the notification share one lock, so a woken waiter sees both
        // values in place.
        WaitStateLock lock;
        object->m_exitCode = code;
        object->m_ended = true;
        object->NotifyWaiters();
    }).detach();
    return RegisterHandle(std::move(object));
}

}  // namespace platform

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
    std::string native;
    if (!module || module == platform::kExecutableModule) {
        std::string exe = platform::NativeExecutablePath();
        if (const char* home = std::getenv("MKTDESK_HOME"); home && *home) {
            // With MKTDESK_HOME set, the folder comes from there and just the file name from the
            // real executable. For the root folder the text before the slash is empty, which
            // avoids "//name".
            std::string folder = platform::NativeProgramFolder();
            native = (folder == "/" ? "" : folder) + "/" + platform::FileNamePart(exe);
        } else {
            native = exe;
        }
    } else {
        platform::ModuleTable& table = platform::Modules();
        std::lock_guard guard(table.lock);
        auto it = table.paths.find(module);
        if (it == table.paths.end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // Copied while the lock is held, as the entry may be removed right after.
        native = it->second;
    }
    return platform::CopyTruncated(platform::ToWindowsPath(native), fileName, size);
}

// Loads nothing; it compares reduced file names, so any folder in moduleName is ignored.
HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName) return platform::kExecutableModule;
    std::string name = moduleName;
    size_t separator = name.find_last_of("\\/");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    std::string key = platform::ModuleKey(name);
    if (key.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    {
        platform::ModuleTable& table = platform::Modules();
        std::lock_guard guard(table.lock);
        // Registered modules are tried before the executable. If two share a key, the one with the
        // lower handle value is returned.
        for (const auto& [handle, path] : table.paths)
            if (platform::ModuleKey(platform::FileNamePart(path)) == key) return handle;
    }
    if (platform::ModuleKey(platform::FileNamePart(platform::NativeExecutablePath())) == key)
        return platform::kExecutableModule;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

// A fixed marker rather than a registered handle; GetExitCodeProcess tests for it before looking
// in the handle table.
HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

void ExitProcess(UINT exitCode) {
    // _exit skips exit handlers and static destructors, and with them the usual flush of stdio, so
    // buffered output is written here first.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (process == GetCurrentProcess()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto object = platform::LookupHandleAs<platform::ProcessObject>(process);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Held while both fields are read, so the code cannot be seen half updated by the waiting
    // thread.
    platform::WaitStateLock lock;
    *exitCode = object->m_ended ? object->m_exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL GetComputerName(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // One byte less than the buffer is offered, so the zero fill leaves a NUL even if the name is
    // cut.
    if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
    std::string name = platform::Utf8ToGbk(host);
    // size counts the NUL: a name of 4 bytes needs 5. On success the length is stored without it,
    // unlike in GetUserName.
    if (!buffer || *size <= name.size()) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserName(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string user;
    // Holds the strings that entry points to, so it must live until the name has been copied.
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    // Falls back from the user database to USER and then to the numeric id, so there is a name
    // even for an id without an account.
    if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name)
        user = found->pw_name;
    else if (const char* env = std::getenv("USER"); env && *env)
        user = env;
    else
        user = std::to_string(geteuid());
    user = platform::Utf8ToGbk(user);
    if (!buffer || *size <= user.size()) {
        *size = static_cast<DWORD>(user.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, user.c_str(), user.size() + 1);
    *size = static_cast<DWORD>(user.size() + 1);
    return TRUE;
}

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::string text = platform::Utf8ToGbk(value);
    // For the value "abc", a size of 3 copies nothing and returns 4, the size needed; a size of 4
    // copies it and returns 3.
    if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

void OutputDebugString(LPCSTR text) {
    if (!text || !platform::DebugOutputEnabled()) return;
    // Converted before the lock is taken, so other threads wait only for the writing itself.
    std::string line = platform::DebugLine(platform::GbkToUtf8(text));
    std::lock_guard guard(platform::DebugOutputLock());
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(STDERR_FILENO, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // There is nowhere to report a failure of the debug output, so the rest of the line is
            // dropped.
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void AfxTrace(LPCSTR format, ...) {
    if (!format || !platform::DebugOutputEnabled()) return;
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return;
    // n leaves out the NUL, so 511 characters still fit; 512 need the larger buffer, which gets
    // 513 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        OutputDebugString(small);
        return;
    }
    std::vector<char> large(static_cast<size_t>(n) + 1);
    // The first vsnprintf has used up args, so the list must be started again for the second pass.
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    OutputDebugString(large.data());
}

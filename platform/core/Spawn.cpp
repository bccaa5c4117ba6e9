/*
 * Starts, finds, watches and ends processes behind Windows-style calls, and also plays sounds,
 * opens web addresses and writes crash reports. CreateProcess, ShellOpen and PlaySound fill a
 * SpawnRequest for Spawn; AdoptChild then records the child so that InfoOf can find it from its
 * handle. Processes opened by id are OpenedProcess objects, each watched by its own thread. The
 * process lists come from /proc, limited to executables in the program folder. Child, sound and
 * override state is shared between threads under mutexes. The crash handler works from buffers
 * that InstallCrashHandler must fill beforehand.
 */
#include "platform/core/Spawn.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Module.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolderPaths.h"
#include "platform/core/Sync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// ---------------------------------------------------------------------------------------------
// Names and folders

using platform::EndsWithIgnoringCase;
using platform::EqualsIgnoringCase;
using platform::FindInFolder;
using platform::IsInside;
using platform::ProgramFolderReal;

// The length test comes first, so a text shorter than the prefix is simply no match.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path without a slash is its own leaf; one that ends in a slash has an empty leaf.
std::string LeafOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The regular-file test is needed because access with X_OK also succeeds for folders that may be
// entered.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable file of a program name: a bare name in the program folder, or a path
// (absolute, or taken from the program folder). "x.exe" names "x" when there is no "x.exe".
// With insideProgramFolder, a program outside the program folder is refused.
std::string ResolveProgram(const char* name, bool insideProgramFolder, DWORD& error) {
    // Preset for the early returns below. It keeps this value on success too, so callers must test
    // the returned path and not the error.
    error = ERROR_FILE_NOT_FOUND;
    if (!name || !*name) return {};
    auto [folder, leaf] = platform::SplitProgramFolderName(name);
    if (folder.empty() || leaf.empty()) return {};
    if (insideProgramFolder && !IsInside(folder, ProgramFolderReal())) {
        error = ERROR_ACCESS_DENIED;
        return {};
    }
    std::string found = FindInFolder(folder, leaf);
    // The exact name wins. Only when it is missing is "Tool.exe" looked up as "Tool", with the
    // last four characters cut off.
    if (found.empty() && EndsWithIgnoringCase(leaf, ".exe"))
        found = FindInFolder(folder, leaf.substr(0, leaf.size() - 4));
    if (found.empty()) return {};
    std::string path = folder + "/" + found;
    if (!IsExecutableFile(path)) {
        error = ERROR_ACCESS_DENIED;
        return {};
    }
    return path;
}

// ---------------------------------------------------------------------------------------------
// Starting programs

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    // A negative result means no descriptor, for instance on a kernel without this call. Callers
    // then fall back to the bare process id.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// Ends a process by SIGKILL, through the descriptor when there is one, since that cannot hit a
// later process with the same id. A process that is already gone counts as success.
bool PidfdKill(int pidfd, pid_t pid) {
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0) return syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0 || errno == ESRCH;
#else
    (void)pidfd;
#endif
    return kill(pid, SIGKILL) == 0 || errno == ESRCH;
}

// What Spawn needs to start one program. When quiet is set, stdFds is ignored.
struct SpawnRequest {
    std::string program;               // native path
    std::vector<std::string> args;     // GBK; args[0] becomes argv[0]
    std::vector<std::string> envUtf8;  // empty: inherit
    // Separate from envUtf8 because an empty custom environment differs from an inherited one.
    bool customEnvironment = false;
    std::string folder;            // native working folder, or empty
    int stdFds[3] = {-1, -1, -1};  // descriptors for 0, 1, 2 (or -1: inherit)
    bool quiet = false;            // standard streams to /dev/null
    bool newSession = false;
};

// posix_spawn with a clean signal state; returns 0 or an errno value.
int Spawn(const SpawnRequest& request, pid_t& pid) {
    std::vector<std::string> argvText;
    // The pointer array is built only after all the strings are in place: growing the vector moves
    // them and would leave earlier pointers dangling.
    for (const std::string& a : request.args) argvText.push_back(platform::GbkToUtf8(a));
    if (argvText.empty()) argvText.push_back(request.program);
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = request.envUtf8;
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added. The standard streams must be set
    // up before the close from 3 upwards, which would otherwise close the source descriptors
    // first.
    for (int i = 0; i < 3; ++i) {
        if (request.quiet) {
            posix_spawn_file_actions_addopen(&actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
        } else if (request.stdFds[i] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, request.stdFds[i], i);
        }
    }
    // Nothing else of this process reaches the program (sockets, lock files, pipes), as with
    // handles that are not inherited on Windows.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Changes the folder in the child alone; the working folder of this process is shared by its
    // threads and stays as it is.
    if (!request.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    // Ignored signals and the blocked mask survive exec. Without this reset a program would start
    // with, say, SIGPIPE ignored or SIGTERM blocked because the calling thread had it so.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGPIPE, SIGALRM,
                    SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (request.newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);

    // The error is the return value, not errno. pid is meaningful only when the result is 0.
    int rc = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(),
                         request.customEnvironment ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// A file that the kernel cannot execute gets its own Windows code; other errors take the general
// mapping.
DWORD SpawnError(int err) {
    return err == ENOEXEC ? ERROR_BAD_EXE_FORMAT : platform::ErrnoToWin32(err);
}

// Children started here, by the kernel object behind their handles, so that they can be ended.
struct ChildRecord {
    // Weak, so that the table does not keep the object alive after its last handle is closed.
    std::weak_ptr<platform::KernelObject> object;
    pid_t pid = 0;
    int pidfd = -1;
};

// Keyed by object address. An address may be used again after its object is gone, so an entry
// counts only while its weak reference has not expired.
struct ChildTable {
    std::mutex lock;
    std::map<const platform::KernelObject*, ChildRecord> children;
};

ChildTable& Children() {
    static auto* table = new ChildTable;  // never destroyed
    return *table;
}

// Registers a new child: its waitable handle (from the process layer, which reaps it) and a
// process descriptor that keeps its id from being reused while it may still be signalled.
HANDLE AdoptChild(pid_t pid) {
    HANDLE handle = platform::RegisterChildProcess(pid);
    if (!handle) return nullptr;
    // The object's address is the key under which InfoOf later finds this child from its handle.
    auto object = platform::LookupHandle(handle);
    ChildTable& table = Children();
    std::lock_guard guard(table.lock);
    // Records of closed handles are cleared out here, on each new child. This comes before the
    // insertion so that a stale record at the same address has its descriptor closed and is not
    // just overwritten.
    for (auto it = table.children.begin(); it != table.children.end();) {
        if (it->second.object.expired()) {
            if (it->second.pidfd >= 0) close(it->second.pidfd);
            it = table.children.erase(it);
        } else {
            ++it;
        }
    }
    table.children[object.get()] = ChildRecord{object, pid, PidfdOpen(pid)};
    return handle;
}

// ---------------------------------------------------------------------------------------------
// Processes opened by id

std::string ExecutableOf(pid_t pid) {
    char buffer[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no terminating NUL, so the string is built from the returned length. The
    // result is empty when the process has gone or its link may not be read.
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    // A program whose file was replaced (an update) still counts as that program.
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux adds this suffix once the file has been unlinked: "/opt/app/tool (deleted)" becomes
    // "/opt/app/tool".
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return path;
}

struct ProcStat {
    pid_t parent = 0;
    DWORD threads = 0;
};

bool ReadProcStat(pid_t pid, ProcStat& out) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    // Closed here, because the local pointer declared below is also named close and hides the
    // function from then on.
    close(fd);
    if (n <= 0) return false;
    buffer[n] = '\0';
    // The command name is in parentheses and may hold anything: read after its last ')'.
    char* close = std::strrchr(buffer, ')');
    if (!close) return false;
    // For "12 (a) b) S 7 ..." scanning starts after the second ')', giving state S and parent 7.
    // All three conversions must succeed, or the process is treated as unreadable.
    char state = 0;
    int parent = 0;
    long threads = 0;
    // Fields after the name: state, ppid, ... num_threads is the 18th after it.
    if (std::sscanf(close + 1, " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %ld",
                    &state, &parent, &threads) != 3)
        return false;
    out.parent = parent;
    out.threads = static_cast<DWORD>(threads);
    return true;
}

// Decides by the folder of the running executable, not by the process name. The path is handed out
// only when the answer is true.
bool IsOurProgram(pid_t pid, const std::string& programFolder, std::string* exe = nullptr) {
    std::string path = ExecutableOf(pid);
    if (path.empty() || !IsInside(FolderOf(path), programFolder)) return false;
    if (exe) *exe = path;
    return true;
}

std::vector<pid_t> OurPrograms() {
    std::vector<pid_t> pids;
    std::string programFolder = ProgramFolderReal();
    DIR* proc = opendir("/proc");
    // Without a known program folder nothing can be matched, so the list is empty.
    if (!proc || programFolder.empty()) {
        if (proc) closedir(proc);
        return pids;
    }
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Skips entries that are not purely a positive number, such as "self" or "meminfo".
        if (pid <= 0 || !end || *end) continue;
        if (IsOurProgram(static_cast<pid_t>(pid), programFolder)) pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    // Ascending ids give callers an order that does not depend on how readdir lists the folder.
    std::sort(pids.begin(), pids.end());
    return pids;
}

// What a monitor thread and its process object share: the descriptors it polls.
struct ProcessMonitor {
    // Readable once the process has ended; -1 when no process descriptor could be had.
    int pidfd = -1;
    // An event counter that the process object writes to when it is destroyed, to wake the thread.
    int cancel = -1;
    // Runs when both the thread and the object have let go, so neither can use a descriptor number
    // that has already been closed and given to something else.
    ~ProcessMonitor() {
        if (pidfd >= 0) close(pidfd);
        if (cancel >= 0) close(cancel);
    }
};

// A process opened by id: waitable, signaled when the process ends. A thread watches the
// process descriptor (or, without one, polls the process's existence) until the process ends or
// the last handle is closed.
class OpenedProcess final : public platform::WaitableObject {
public:
    // Does not start watching. Watch needs an existing shared_ptr to take a weak reference from,
    // so it must be called separately after construction.
    OpenedProcess(pid_t pid, std::string exe) : m_pid(pid), m_exe(std::move(exe)) {}
    ~OpenedProcess() override {
        if (m_monitor && m_monitor->cancel >= 0) {
            uint64_t one = 1;
            // Wakes the monitor thread out of poll so that it ends with the object. Without this
            // it would wait on until the process ended.
            ssize_t ignored = write(m_monitor->cancel, &one, sizeof one);
            (void)ignored;
        }
    }

    // Once set, m_ended is not cleared again, so later waits succeed at once.
    bool IsSignaled(DWORD) const override { return m_ended; }
    // A wait takes nothing away from the object, so any number of waiters can pass after the end.
    platform::AcquireResult Acquire(DWORD) override { return platform::AcquireResult::Acquired; }

    // Starts the detached thread that sets m_ended. Call it once for an object, before its handle
    // is handed out.
    static void Watch(const std::shared_ptr<OpenedProcess>& process) {
        auto monitor = std::make_shared<ProcessMonitor>();
        monitor->pidfd = PidfdOpen(process->m_pid);
        monitor->cancel = eventfd(0, EFD_CLOEXEC);
        process->m_monitor = monitor;
        // The thread holds the object only weakly. A strong reference would keep the destructor,
        // and with it the cancel signal, from running while the process lives.
        std::weak_ptr<OpenedProcess> weak = process;
        pid_t pid = process->m_pid;
        std::thread([monitor, weak, pid] {
            for (;;) {
                pollfd fds[2] = {{monitor->cancel, POLLIN, 0}, {monitor->pidfd, POLLIN, 0}};
                // With a process descriptor the thread sleeps until one of the two events. Without
                // one, only the cancel entry is polled, and every 100 ms the process is looked up
                // by its id.
                int n = poll(fds, monitor->pidfd >= 0 ? 2 : 1, monitor->pidfd >= 0 ? -1 : 100);
                if (n < 0 && errno == EINTR) continue;
                if (fds[0].revents) return;  // the object is gone
                bool ended =
                    monitor->pidfd >= 0 ? fds[1].revents != 0 : (kill(pid, 0) != 0 && errno == ESRCH);
                // Reached after a timeout in the fallback case, when the process still exists.
                if (!ended) continue;
                if (auto object = weak.lock()) {
                    // The flag and the notification happen under one lock, so a waiter cannot
                    // check the flag just before and then miss the wake-up. The lock is declared
                    // after the object reference and is therefore released before it.
                    platform::WaitStateLock lock;
                    object->m_ended = true;
                    object->NotifyWaiters();
                }
                return;
            }
        }).detach();
    }

    pid_t Pid() const { return m_pid; }
    int Pidfd() const { return m_monitor ? m_monitor->pidfd : -1; }
    const std::string& Exe() const { return m_exe; }

private:
    const pid_t m_pid;
    const std::string m_exe;
    // Shared with the monitor thread; null until Watch has run.
    std::shared_ptr<ProcessMonitor> m_monitor;
    bool m_ended = false;  // guarded by the wait-state lock
};

struct ProcessInfo {
    pid_t pid = 0;
    // Borrowed from the object or the child table; users of this structure must not close it.
    int pidfd = -1;
    std::string exe;
};

// The process behind a handle from OpenProcess or CreateProcess.
bool InfoOf(HANDLE handle, ProcessInfo& info) {
    auto object = platform::LookupHandle(handle);
    if (!object) return false;
    // Objects from OpenProcess carry their own data; any other handle must belong to a child in
    // the table.
    if (auto opened = std::dynamic_pointer_cast<OpenedProcess>(object)) {
        info = {opened->Pid(), opened->Pidfd(), opened->Exe()};
        return true;
    }
    ChildTable& table = Children();
    std::lock_guard guard(table.lock);
    auto it = table.children.find(object.get());
    // An expired entry may sit at an address that now belongs to another object, so it is not
    // accepted.
    if (it == table.children.end() || it->second.object.expired()) return false;
    // The path of a child is read from /proc at this moment and is empty once it has ended, while
    // an opened process keeps the path it was opened with.
    info = {it->second.pid, it->second.pidfd, ExecutableOf(it->second.pid)};
    return true;
}

// A process snapshot: its entries and the position of Process32Next.
class ProcessSnapshot final : public platform::KernelObject {
public:
    std::vector<PROCESSENTRY32> entries;
    // Index of the entry that the next call returns; equal to the size when all have been read.
    size_t next = 0;
};

// Serves both Process32First and Process32Next. The caller must set dwSize beforehand, and a
// structure that is too small is refused, as the whole entry is copied into it.
BOOL CopySnapshotEntry(HANDLE snapshot, LPPROCESSENTRY32 entry, bool first) {
    auto object = platform::LookupHandleAs<ProcessSnapshot>(snapshot);
    if (!object || !entry || entry->dwSize < sizeof(PROCESSENTRY32)) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Process32First rewinds, so one snapshot can be walked more than once.
    if (first) object->next = 0;
    if (object->next >= object->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = object->entries[object->next++];
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Web addresses

// A program (native path) that tests set in place of the desktop's own; empty: none.
class ProgramOverride {
public:
    // Returns a copy, so the caller can use the path after the lock is released while another
    // thread sets a new one.
    std::string Get() {
        std::lock_guard guard(m_lock);
        return m_path;
    }
    void Set(const std::string& path) {
        std::lock_guard guard(m_lock);
        m_path = path;
    }

private:
    std::mutex m_lock;
    std::string m_path;
};

ProgramOverride& OpenerOverride() {
    static auto* program = new ProgramOverride;
    return *program;
}

bool IsWebAddress(std::string_view text) {
    std::string_view rest;
    if (StartsWithIgnoringCase(text, "http://"))
        rest = text.substr(7);
    else if (StartsWithIgnoringCase(text, "https://"))
        rest = text.substr(8);
    else
        return false;
    if (rest.empty() || text.size() > 8192) return false;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // Blanks, control characters and DEL are refused; bytes from 0x80 up are let through.
        if (b <= 0x20 || b == 0x7F) return false;
    }
    return true;
}

INT_PTR OpenWebAddress(const std::string& address) {
    std::string opener = OpenerOverride().Get();
    if (opener.empty()) {
        for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"}) {
            // The first candidate that exists and may be executed is taken.
            if (IsExecutableFile(candidate)) {
                opener = candidate;
                break;
            }
        }
    }
    if (opener.empty()) return SE_ERR_NOASSOC;
    SpawnRequest request;
    request.program = opener;
    // Arguments are GBK here, because Spawn converts them to UTF-8. The address is one argument of
    // its own and passes through no shell.
    request.args = {platform::FromNativePath(opener), address};
    request.quiet = true;
    // A session of its own keeps the opener apart from this program's terminal and its signals.
    request.newSession = true;
    pid_t pid = 0;
    if (Spawn(request, pid) != 0) return SE_ERR_NOASSOC;
    if (HANDLE child = platform::RegisterChildProcess(pid))
        CloseHandle(child);  // reaped by the process layer
    // Any value above 32 means success to ShellExecute callers; the SE_ERR codes lie at or below
    // 32.
    return 42;
}

// The common part of ShellExecute and ShellExecuteEx. A web address goes to the desktop's opener;
// anything else must be a program in the program folder. The result is above 32 on success,
// otherwise an SE_ERR code.
INT_PTR ShellOpen(LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, HANDLE* process) {
    // Cleared before the first return, so the caller finds null after a failure and also after a
    // web address, which yields no handle.
    if (process) *process = nullptr;
    if (verb && *verb && !EqualsIgnoringCase(verb, "open")) return SE_ERR_ACCESSDENIED;
    if (!file || !*file) return SE_ERR_FNF;
    if (IsWebAddress(file)) return OpenWebAddress(file);

    // SplitCommandLine reads its first word by the simpler rules for program names. The dummy "x"
    // takes that place, so all real parameters get the quoting rules: -a "b c" becomes x, -a, b c,
    // and x is then dropped.
    std::vector<std::string> params =
        platform::SplitCommandLine((std::string("x ") + (parameters ? parameters : "")).c_str());
    params.erase(params.begin());
    // The browser program with an address as its only parameter opens that address.
    if (EqualsIgnoringCase(file, "iexplore.exe") || EqualsIgnoringCase(file, "iexplore")) {
        // This name does not start a program: without exactly one web address the call is refused.
        if (params.size() == 1 && IsWebAddress(params[0])) return OpenWebAddress(params[0]);
        return SE_ERR_ACCESSDENIED;
    }

    DWORD error = 0;
    std::string program = ResolveProgram(file, true, error);
    if (program.empty()) return error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
    SpawnRequest request;
    request.program = program;
    // argv[0] is the name as the caller gave it, not the resolved path.
    request.args.push_back(file);
    request.args.insert(request.args.end(), params.begin(), params.end());
    // Checked before the start, so that a bad folder gives SE_ERR_PNF and not a general start
    // failure.
    if (directory && *directory) {
        request.folder = platform::ToNativePath(directory);
        struct stat st {};
        if (request.folder.empty() || stat(request.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return SE_ERR_PNF;
    }
    pid_t pid = 0;
    int rc = Spawn(request, pid);
    if (rc != 0) return rc == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED;
    HANDLE child = AdoptChild(pid);
    // A caller that asked for the handle owns it and must close it. Otherwise it is closed here,
    // which does not end the program.
    if (process)
        *process = child;
    else if (child)
        CloseHandle(child);
    return 42;
}

// ---------------------------------------------------------------------------------------------
// Sound

struct SoundState {
    std::mutex lock;
    pid_t playing = 0;  // the asynchronous player still running, or 0
    int playingFd = -1;
};

SoundState& Sound() {
    static auto* state = new SoundState;
    return *state;
}

// Ends the remembered player and forgets it. Calling it with nothing playing does nothing, and a
// player that has already finished is no error.
void StopAsyncSound() {
    SoundState& s = Sound();
    std::lock_guard guard(s.lock);
    if (s.playing) PidfdKill(s.playingFd, s.playing);
    if (s.playingFd >= 0) close(s.playingFd);
    s.playing = 0;
    s.playingFd = -1;
}

bool IsWaveFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[12];
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    // Only the two marks are compared; the four bytes between them are the chunk size and may hold
    // anything. A file shorter than 12 bytes is refused.
    return n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// The player for this machine's audio: the sound server's when one runs, else the ALSA player
// when there is a sound card; none without either.
ProgramOverride& SoundPlayerOverride() {
    static auto* program = new ProgramOverride;
    return *program;
}

std::string SoundPlayer() {
    // An override is returned as it is, without testing that it can be executed.
    if (std::string player = SoundPlayerOverride().Get(); !player.empty()) return player;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The socket in the runtime folder is taken as the sign that a sound server is there.
    if (runtime && *runtime && stat((std::string(runtime) + "/pulse/native").c_str(), &st) == 0 &&
        IsExecutableFile("/usr/bin/paplay"))
        return "/usr/bin/paplay";
    bool card = false;
    if (DIR* dir = opendir("/dev/snd")) {
        while (dirent* e = readdir(dir)) card = card || std::strncmp(e->d_name, "pcmC", 4) == 0;
        closedir(dir);
    }
    // Entries beginning with "pcmC" are the sound devices of a card; without one this player is
    // not tried.
    if (card && IsExecutableFile("/usr/bin/aplay")) return "/usr/bin/aplay";
    return {};
}

// ---------------------------------------------------------------------------------------------
// Crash report (everything the signal handler touches is prepared in advance)

char g_crashFolder[PATH_MAX];
char g_crashPrefix[256];
// Set by the first crashing thread and not reset, since the process ends afterwards.
std::atomic<bool> g_crashWriting{false};
// Static, so that the handler has room even when the crash is an exhausted thread stack.
alignas(16) char g_crashStack[64 * 1024];

// Appends text to a fixed buffer without the C library's formatting (not async-signal-safe).
struct FixedText {
    // Points to the caller's buffer, which must have room for at least one byte. Text that does
    // not fit is cut off, and the result stays NUL-terminated.
    char* data;
    size_t size;
    size_t length = 0;
    void Add(const char* text) {
        while (*text && length + 1 < size) data[length++] = *text++;
        data[length] = '\0';
    }
    // Digits are produced from the last to the first and then copied in reverse. With minDigits 2,
    // the value 7 gives "07"; base 16 turns 255 into "ff".
    void AddNumber(unsigned long long value, int base = 10, int minDigits = 1) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % static_cast<unsigned>(base)];
            value /= static_cast<unsigned>(base);
        } while (value && n < 32);
        while (n < minDigits && n < 32) digits[n++] = '0';
        while (n > 0 && length + 1 < size) data[length++] = digits[--n];
        data[length] = '\0';
    }
};

// Returns literals, so the handler can call it without allocating.
const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGABRT:
            return "SIGABRT (abort)";
        default:
            return "signal";
    }
}

// Civil date of a Unix time, UTC (days-from-civil inverted).
void AddUtcTime(FixedText& out, time_t t) {
    long long days = t / 86400, secs = t % 86400;
    // Division rounds towards zero. For t = -1 it gives day 0 and second -1, which this turns into
    // day -1 and second 86399, that is 23:59:59 of the day before.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Counts from 1 March of year 0, so a leap day falls at the end of a year. For t = 0 the
    // result is 719468 days: era 4, day of era 135080, year of era 369, day of year 306.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long doe = days - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0. Day 306 gives month index 10 and day 1, which becomes January;
    // the year 1969 is then raised by one, giving 1970-01-01.
    long long mp = (5 * doy + 2) / 153;
    long long day = doy - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    out.AddNumber(static_cast<unsigned long long>(year), 10, 4);
    out.Add("-");
    out.AddNumber(static_cast<unsigned long long>(month), 10, 2);
    out.Add("-");
    out.AddNumber(static_cast<unsigned long long>(day), 10, 2);
    out.Add(" ");
    out.AddNumber(static_cast<unsigned long long>(secs / 3600), 10, 2);
    out.Add(":");
    out.AddNumber(static_cast<unsigned long long>(secs / 60 % 60), 10, 2);
    out.Add(":");
    out.AddNumber(static_cast<unsigned long long>(secs % 60), 10, 2);
    out.Add(" UTC");
}

// Continues after short writes and gives up on an error, since the handler has nowhere left to
// report it.
void WriteText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Writes one text report named from the prepared folder and prefix plus two time values, then lets
// the signal end the process. Only calls that do not allocate belong here, as the heap may be the
// thing that broke.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
    // A second thread crashing meanwhile waits: the first one ends the process.
    if (g_crashWriting.exchange(true)) {
        for (;;) pause();
    }
    timespec now{}, boot{};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_BOOTTIME, &boot);

    // The folder is shorter than PATH_MAX and the prefix is at most 255 bytes. With two
    // underscores, up to 20 and 10 digits and the suffix, the name adds at most 291 bytes, so 320
    // is enough.
    char path[PATH_MAX + 320];
    FixedText name{path, sizeof path};
    name.Add(g_crashFolder);
    name.Add(g_crashPrefix);
    name.Add("_");
    name.AddNumber(static_cast<unsigned long long>(now.tv_sec));
    name.Add("_");
    // Milliseconds since boot, wrapping at 32 bits like the system's tick count.
    name.AddNumber((static_cast<unsigned long long>(boot.tv_sec) * 1000 +
                    static_cast<unsigned long long>(boot.tv_nsec) / 1000000) %
                   4294967296ull);
    name.Add(".dmp");

    // O_EXCL refuses an existing name, so an earlier report is not overwritten and a link placed
    // there is not followed.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[512];
        FixedText text{line, sizeof line};
        text.Add("crash report\nsignal ");
        text.AddNumber(static_cast<unsigned long long>(sig));
        text.Add(" ");
        text.Add(SignalName(sig));
        text.Add("\naddress 0x");
        text.AddNumber(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
        text.Add("\ntime ");
        text.AddNumber(static_cast<unsigned long long>(now.tv_sec));
        text.Add(" (");
        AddUtcTime(text, now.tv_sec);
        text.Add(")\npid ");
        text.AddNumber(static_cast<unsigned long long>(getpid()));
        text.Add(" thread ");
        text.AddNumber(static_cast<unsigned long long>(syscall(SYS_gettid)));
        text.Add("\nbacktrace:\n");
        // The header is written before the stack is walked, so it is already in the file if the
        // walk itself fails.
        WriteText(fd, line);
        void* frames[64];
        int count = backtrace(frames, 64);
        // This variant writes straight to the descriptor; backtrace_symbols would allocate memory
        // for its result.
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    } else {
        // No report can be made: the reason goes to standard error instead.
        const int error = errno;
        char line[PATH_MAX + 400];
        FixedText text{line, sizeof line};
        text.Add("Failed to create the mini-dump file '");
        text.Add(path);
        text.Add("' (error ");
        text.AddNumber(static_cast<unsigned long long>(error));
        text.Add(")\n");
        WriteText(2, line);
    }
    // The default action now ends the process by the same signal, so the parent sees a crash.
    signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so it stays pending and takes effect when
    // the handler returns.
    raise(sig);
}

}  // namespace

// =============================================================================================

namespace platform {

// Tells where a program is or would be, without starting it. nativePath is filled in even when
// nothing is found, so it can be shown in a message; only found says whether it can be run.
ProgramLocation LocateProgram(const char* windowsName) {
    ProgramLocation out;
    if (!windowsName || !*windowsName) return out;
    auto [folder, leaf] = SplitProgramFolderName(windowsName);
    std::string native;
    // The name could not be split into folder and leaf, so it is only converted and is not looked
    // up.
    if (folder.empty() || leaf.empty()) {
        native = ToNativePath(windowsName);
    } else {
        DWORD error = 0;
        const std::string found = ResolveProgram(windowsName, false, error);
        out.found = !found.empty();
        native = out.found ? found : folder + "/" + leaf;
    }
    // A missing program is named as it would be started: without the suffix of Windows programs.
    if (!out.found && EndsWithIgnoringCase(native, ".exe")) native.resize(native.size() - 4);
    out.nativePath = Utf8ToGbk(native);
    return out;
}

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> args;
    if (!commandLine) return args;
    std::string_view text(commandLine);
    size_t i = 0, n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    // Multi-byte characters are copied whole: a trail byte is never a quote or a backslash.
    auto copyChar = [&](std::string& out) {
        // A lead byte takes the next byte with it. A GBK trail byte can have the same value as a
        // backslash and must not be read as one.
        if (IsGbkLeadByte(text[i]) && i + 1 < n) out += text[i++];
        out += text[i++];
    };
    while (i < n && isBlank(text[i])) ++i;
    if (i == n) return args;

    // The program name: quoted or up to the first blank, without escapes.
    std::string program;
    if (text[i] == '"') {
        ++i;
        while (i < n && text[i] != '"') copyChar(program);
        if (i < n) ++i;
    } else {
        while (i < n && !isBlank(text[i])) copyChar(program);
    }
    // Added even when empty, so a command line starting with "" still has an entry 0.
    args.push_back(program);

    for (;;) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        std::string arg;
        // Tells whether blanks belong to the argument. Quotes may open and close in the middle of
        // a word: a" "b is one argument.
        bool quoted = false;
        while (i < n) {
            char c = text[i];
            if (!quoted && isBlank(c)) break;
            if (c == '\\') {
                size_t count = 0;
                while (i < n && text[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && text[i] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote toggles quoting;
                    // 2n+1: n backslashes and a literal quote.
                    arg.append(count / 2, '\\');
                    // With three backslashes before a quote, one backslash and a literal quote are
                    // added. With two, one backslash is added and the quote is left for the next
                    // pass, where it toggles quoting.
                    if (count % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    // Backslashes that do not precede a quote stand for themselves, so C:\dir\file
                    // needs no doubling.
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    arg += '"';  // "" inside quotes is a literal quote
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            copyChar(arg);
        }
        // Added even when empty, so "" passes an empty argument. A quote left open runs to the end
        // of the text.
        args.push_back(arg);
    }
    return args;
}

// An empty path brings back the search for the desktop's own opener.
void SetUrlOpenerForTesting(const std::string& nativePath) {
    OpenerOverride().Set(nativePath);
}

// An empty path brings back the choice made in SoundPlayer.
void SetSoundPlayerForTesting(const std::string& nativePath) {
    SoundPlayerOverride().Set(nativePath);
}

// Prepares the report folder and the names, then takes over the fatal signals. Returns false and
// installs nothing when the folder cannot be used or a name is too long for its buffer.
bool InstallCrashHandler(const char* folderWindowsPath, const char* prefix) {
    if (!folderWindowsPath || !*folderWindowsPath) return false;
    std::string folder = ToNativePath(folderWindowsPath);
    std::error_code ec;
    if (folder.empty()) return false;
    // The error code is not examined; the stat below decides whether the folder is there.
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (folder.back() != '/') folder += '/';
    // Without a usable prefix the reports are named after the running executable.
    std::string name =
        prefix && *prefix && IsSafeName(prefix) ? GbkToUtf8(prefix) : LeafOf(NativeExecutablePath());
    // Equal sizes are refused too, because the copies below include the terminating NUL.
    if (folder.size() >= sizeof g_crashFolder || name.size() >= sizeof g_crashPrefix) return false;

    // Everything the handler needs is made ready here: the names, an alternate stack for a
    // stack overflow, and the unwinder (its first use may allocate).
    void* warmUp[4];
    // The result is not used. The first call may load the unwinder and allocate, which must not
    // happen inside the handler.
    backtrace(warmUp, 4);
    sigset_t all;
    sigfillset(&all);
    sigset_t old;
    // Signals to this thread wait during the copy, so that a handler from an earlier installation
    // does not run here on half-written names.
    pthread_sigmask(SIG_BLOCK, &all, &old);
    std::memcpy(g_crashFolder, folder.c_str(), folder.size() + 1);
    std::memcpy(g_crashPrefix, name.c_str(), name.size() + 1);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    stack_t stack{};
    stack.ss_sp = g_crashStack;
    stack.ss_size = sizeof g_crashStack;
    // An alternate stack belongs to the calling thread alone; SA_ONSTACK has no effect in threads
    // that have not set one.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // The handler stays installed while a report is written, so that a second thread crashing
    // meanwhile waits in the handler instead of ending the process before the report is done;
    // the handler itself restores the default action afterwards.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Installed last, when the names and the stack are ready.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &action, nullptr);
    return true;
}

}  // namespace platform

// ---- CreateProcess ----

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                   LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation) {
    if (!processInformation || (!applicationName && !commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (creationFlags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::vector<std::string> args = platform::SplitCommandLine(commandLine);
    // applicationName decides which file runs, while commandLine still supplies the arguments,
    // including argv[0]. Without applicationName the first word of commandLine names the program.
    std::string programName = applicationName ? applicationName : (args.empty() ? std::string() : args[0]);
    DWORD error = 0;
    SpawnRequest request;
    // Programs outside the program folder are allowed here, unlike in ShellOpen.
    request.program = ResolveProgram(programName.c_str(), false, error);
    if (request.program.empty()) {
        SetLastError(error);
        return FALSE;
    }
    request.args = args.empty() ? std::vector<std::string>{programName} : args;
    if (environment) {
        // "name=value\0" ... "\0", read within a bound.
        const char* block = static_cast<const char*>(environment);
        constexpr size_t kMaxEnvironment = 1 << 20;
        size_t at = 0;
        // An empty string ends the block. For "A=1\0B=2\0\0" the entries start at 0 and 4, and the
        // NUL at 8 stops the loop.
        while (at < kMaxEnvironment && block[at]) {
            size_t len = strnlen(block + at, kMaxEnvironment - at);
            request.envUtf8.push_back(platform::GbkToUtf8(std::string_view(block + at, len)));
            at += len + 1;
        }
        // Set even when the block held no entries, so the program then starts with an empty
        // environment and does not inherit ours.
        request.customEnvironment = true;
    }
    if (currentDirectory && *currentDirectory) {
        request.folder = platform::ToNativePath(currentDirectory);
        struct stat st {};
        // Checked here so that the caller gets ERROR_DIRECTORY; inside the spawn a bad folder
        // would look like a failure to start the program.
        if (request.folder.empty() || stat(request.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
    }
    // Handles that are null or invalid leave -1 in place, and that stream is inherited.
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        HANDLE handles[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
        for (int i = 0; i < 3; ++i)
            if (handles[i] && handles[i] != INVALID_HANDLE_VALUE)
                request.stdFds[i] = platform::FileDescriptor(handles[i]);
    }

    pid_t pid = 0;
    if (int rc = Spawn(request, pid); rc != 0) {
        SetLastError(SpawnError(rc));
        return FALSE;
    }
    HANDLE process = AdoptChild(pid);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HANDLE thread = nullptr;
    // A second handle for the same process object, so that the caller can close hProcess and
    // hThread separately.
    DuplicateHandle(nullptr, process, nullptr, &thread, 0, FALSE, 0);
    processInformation->hProcess = process;
    processInformation->hThread = thread;
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);  // the main thread's id is the process id
    return TRUE;
}

// ---- ShellExecute ----

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
    // With no place for a process handle, ShellOpen closes the one it gets.
    return reinterpret_cast<HINSTANCE>(ShellOpen(operation, file, parameters, directory, nullptr));
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
    if (!info || info->cbSize < sizeof(SHELLEXECUTEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE process = nullptr;
    INT_PTR result = ShellOpen(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                               (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? &process : nullptr);
    // Filled in for failures as well, since callers may look at hInstApp instead of the return
    // value.
    info->hInstApp = reinterpret_cast<HINSTANCE>(result);
    // Null unless SEE_MASK_NOCLOSEPROCESS was given and a program was started; opening a web
    // address leaves it null.
    info->hProcess = process;
    if (result <= 32) {
        SetLastError(result == SE_ERR_FNF   ? ERROR_FILE_NOT_FOUND
                     : result == SE_ERR_PNF ? ERROR_PATH_NOT_FOUND
                                            : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// ---- this product's running programs ----

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    // Only process lists are offered; a request without that flag is refused.
    if (!(flags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<ProcessSnapshot>();
    std::string programFolder = ProgramFolderReal();
    for (pid_t pid : OurPrograms()) {
        std::string exe;
        ProcStat stat;
        // Each process is checked again because it may have ended, or its id may have passed to
        // another program, since the list was made.
        if (!IsOurProgram(pid, programFolder, &exe) || !ReadProcStat(pid, stat)) continue;  // ended meanwhile
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        entry.th32ProcessID = static_cast<DWORD>(pid);
        entry.cntThreads = stat.threads;
        entry.th32ParentProcessID = static_cast<DWORD>(stat.parent);
        // A constant, not read from the process.
        entry.pcPriClassBase = 8;
        std::string name = platform::FromNativePath(LeafOf(exe));
        // The entry starts zeroed and at most MAX_PATH - 1 bytes are copied, so the name stays
        // terminated even when it is cut.
        std::strncpy(entry.szExeFile, name.c_str(), MAX_PATH - 1);
        snapshot->entries.push_back(entry);
    }
    return platform::RegisterHandle(std::move(snapshot));
}

BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry) {
    return CopySnapshotEntry(snapshot, entry, true);
}

BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry) {
    return CopySnapshotEntry(snapshot, entry, false);
}

BOOL EnumProcesses(DWORD* processIds, DWORD bytes, DWORD* bytesReturned) {
    if (!processIds || !bytesReturned) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<pid_t> pids = OurPrograms();
    // Whole ids only: 10 bytes have room for two. With three processes running, two ids are
    // returned, *bytesReturned is 8 and the call still succeeds, so a completely filled buffer may
    // mean that there are more.
    size_t room = bytes / sizeof(DWORD);
    size_t count = std::min(room, pids.size());
    for (size_t i = 0; i < count; ++i) processIds[i] = static_cast<DWORD>(pids[i]);
    *bytesReturned = static_cast<DWORD>(count * sizeof(DWORD));
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    pid_t pid = static_cast<pid_t>(processId);
    // Zero and negative ids must stop here: kill would take them as process groups. Ids above the
    // signed range turn negative in the cast and are refused as well.
    if (pid <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Signal 0 sends nothing and only tests whether the process exists and may be signalled.
    if (kill(pid, 0) != 0) {
        SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Allows this process itself, programs running from the program folder, and direct children
    // whatever folder they run from. It fills in the executable's path on success.
    auto allowed = [pid](std::string& exe) {
        if (pid == getpid()) {
            exe = platform::NativeExecutablePath();
            return true;
        }
        if (IsOurProgram(pid, ProgramFolderReal(), &exe)) return true;
        ProcStat stat;
        if (ReadProcStat(pid, stat) && stat.parent == getpid()) {
            exe = ExecutableOf(pid);
            return true;
        }
        return false;
    };
    std::string exe;
    if (!allowed(exe)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto process = std::make_shared<OpenedProcess>(pid, exe);
    // Must come before the second check, because this is where the process descriptor is opened.
    OpenedProcess::Watch(process);
    // The id may have been reused between the check and the descriptor: check again now that
    // the descriptor pins the process.
    std::string again;
    // On refusal the only strong reference goes away, and the destructor tells the monitor thread
    // to stop.
    if (!allowed(again)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return platform::RegisterHandle(std::move(process));
}

// The exit code is used only when the process ends itself. Another process is ended by SIGKILL, so
// its parent sees a death by signal and not this code.
BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    if (process == GetCurrentProcess()) ExitProcess(exitCode);
    ProcessInfo info;
    if (!InfoOf(process, info)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A handle opened by id can also refer to this process, which then takes the normal exit path.
    if (info.pid == getpid()) ExitProcess(exitCode);
    if (!PidfdKill(info.pidfd, info.pid)) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

// Reports exactly one module for any valid process handle. The value is the same for every process
// and cannot be used as an address.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* bytesNeeded) {
    ProcessInfo info;
    if (!bytesNeeded || !InfoOf(process, info)) {
        SetLastError(bytesNeeded ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *bytesNeeded = sizeof(HMODULE);
    if (modules && bytes >= sizeof(HMODULE))
        modules[0] = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
    return TRUE;
}

// Returns the path of the process's executable whichever module is named. The text is cut to size
// - 1 bytes: with size 7, C:\app\x.exe gives C:\app and the result 6.
DWORD GetModuleFileNameEx(HANDLE process, HMODULE, LPSTR fileName, DWORD size) {
    ProcessInfo info;
    if (!fileName || size == 0 || !InfoOf(process, info) || info.exe.empty()) {
        SetLastError(fileName && size ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = platform::ToWindowsPath(info.exe);
    DWORD length = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
    std::memcpy(fileName, path.data(), length);
    fileName[length] = '\0';
    return length;
}

DWORD GetProcessId(HANDLE process) {
    if (process == GetCurrentProcess()) return static_cast<DWORD>(getpid());
    ProcessInfo info;
    if (!InfoOf(process, info)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(info.pid);
}

// ---- sound ----

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    // A null name or SND_PURGE only stops the asynchronous sound and counts as success, even when
    // nothing was playing.
    if (!sound || (flags & SND_PURGE)) {
        StopAsyncSound();
        return TRUE;
    }
    // Only files are played. SND_RESOURCE is compared as a whole because on Windows it consists of
    // more than one bit and shares one with SND_MEMORY.
    if ((flags & (SND_MEMORY | SND_ALIAS)) || (flags & SND_RESOURCE) == SND_RESOURCE) return FALSE;
    std::string path = platform::ToNativePath(sound);
    if (path.empty() || !IsWaveFile(path)) return FALSE;
    std::string player = SoundPlayer();
    if (player.empty()) return FALSE;

    // This comes after the file and the player have been checked, so a request that fails those
    // checks leaves the current sound playing.
    if (!(flags & SND_NOSTOP)) StopAsyncSound();
    SpawnRequest request;
    request.program = player;
    // Arguments are GBK text that the spawn turns into UTF-8: the file goes as its native path.
    request.args = {platform::FromNativePath(player), platform::Utf8ToGbk(path)};
    request.quiet = true;
    pid_t pid = 0;
    if (Spawn(request, pid) != 0) return FALSE;
    HANDLE child = AdoptChild(pid);
    if (!child) return FALSE;
    if (flags & SND_ASYNC) {
        SoundState& s = Sound();
        std::lock_guard guard(s.lock);
        // Remembered only with a process descriptor: a bare id may be reused once the player ends.
        s.playingFd = PidfdOpen(pid);
        // Without a descriptor 0 is stored, so StopAsyncSound will not touch this player and it
        // plays to its end.
        s.playing = s.playingFd >= 0 ? pid : 0;
        // Closing the handle does not stop the player; the descriptor stored above is what a later
        // stop uses.
        CloseHandle(child);
        return TRUE;
    }
    WaitForSingleObject(child, INFINITE);
    // Starts as a failure, so the result is FALSE if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    return code == 0;
}

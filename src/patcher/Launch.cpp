/*
 * Runs a program from a private temporary copy, removes that copy, and opens programs and web
 * links through the shell. StartTemporaryCopy makes a new folder, writes the copy, reads it back
 * and starts it with MKTDESK_HOME set to the installed program folder. RemoveTemporaryCopy, or the
 * handler set by RemoveTemporaryCopyOnSignals, deletes it later, and both first require
 * IsTemporaryCopy and IsPrivateFolder to accept the path. That check needs TMPDIR to name the same
 * folder as when the copy was made.
 */
#include "src/patcher/Launch.h"

#include "platform/core/CodePage.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "src/patcher/SafePath.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace patcher {

namespace {

constexpr const char* kFolderPrefix = "patcher-";
constexpr int kShowNormal = 1;

// Trailing slashes are cut because IsPrivateFolder compares the root as text: "/var/tmp/" becomes
// "/var/tmp".
std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string root = tmp && *tmp ? tmp : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(const std::string& path, std::string& out) {
    out.clear();
    // O_NOFOLLOW makes the open fail when the last component is a link.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// True when folder is a private folder this module made: "<tmp>/patcher-XXXXXX", a real
// folder owned by this user and closed to others.
bool IsPrivateFolder(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder.substr(0, slash) != TemporaryRoot()) return false;
    if (folder.compare(slash + 1, std::strlen(kFolderPrefix), kFolderPrefix) != 0) return false;
    struct stat st;
    // lstat looks at the path itself, so a link to a folder fails the test. Mode 0700 passes,
    // while 0750 fails because 0750 & 077 is 050.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

bool IsTemporaryCopy(const std::string& executablePath) {
    // An empty path stands for the running executable.
    const std::string leaf =
        LeafOf(executablePath.empty() ? platform::NativeExecutablePath() : executablePath);
    std::string withExtension = kTemporaryCopyName;
    withExtension += ".exe";
    return EqualsNoCase(leaf, kTemporaryCopyName) || EqualsNoCase(leaf, withExtension);
}

bool StartTemporaryCopy(const std::string& sourceNative, const char* commandLine,
                        const std::string& programFolderNative, TemporaryCopy* started) {
    std::string source;
    // Read in full before anything is created, so an unreadable source leaves nothing to clean up.
    if (!ReadAll(sourceNative, source)) return false;

    std::string folderTemplate = TemporaryRoot() + "/" + kFolderPrefix + "XXXXXX";
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(folderTemplate.data())) return false;  // mode 0700, a name nobody else has
    const std::string folder = folderTemplate;
    const std::string copy = folder + "/" + kTemporaryCopyName;
    // The file goes first, because rmdir removes only an empty folder. Unlinking a copy that was
    // not created yet does no harm.
    auto fail = [&] {
        unlink(copy.c_str());
        rmdir(folder.c_str());
        return false;
    };

    // O_EXCL insists on creating the file itself, and 0700 lets its owner execute it.
    const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return fail();
    const bool written = WriteAll(fd, source.data(), source.size()) && fsync(fd) == 0;
    // Closed before the start, since Linux refuses to execute a file that is open for writing.
    if (close(fd) != 0 || !written) return fail();
    std::string check;
    if (!ReadAll(copy, check) || check != source) return fail();

    // The copy works on the installed program folder, not on its private one.
    std::string environment;
    const std::string homeEntry = "MKTDESK_HOME=" + programFolderNative;
    // An inherited MKTDESK_HOME is left out, so the block holds only the one added below; 13 is
    // the length of "MKTDESK_HOME=".
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "MKTDESK_HOME=", 13) == 0) continue;
        environment += platform::Utf8ToGbk(*e);
        environment += '\0';
    }
    environment += platform::Utf8ToGbk(homeEntry);
    environment += '\0';
    // Each entry ends in a NUL, and this extra one ends the whole block.
    environment += '\0';

    const std::string program = platform::ToWindowsPath(copy);
    // The quotes keep a path with spaces together as the first argument.
    std::string line = "\"" + program + "\"";
    if (commandLine && *commandLine) line += std::string(" ") + commandLine;
    // CreateProcess takes a writable command line, hence the copy into a vector.
    std::vector<char> lineBuffer(line.begin(), line.end());
    lineBuffer.push_back('\0');
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(program.c_str(), lineBuffer.data(), nullptr, nullptr, FALSE, 0, environment.data(),
                       nullptr, &startup, &info))
        return fail();
    if (started) {
        started->path = copy;
        started->processId = info.dwProcessId;
    }
    // Closing the handles does not end the new process; it only gives up this side's hold on it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

void RemoveTemporaryCopy(const std::string& copyNative) {
    if (!IsTemporaryCopy(copyNative)) return;
    const size_t slash = copyNative.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = copyNative.substr(0, slash);
    if (!IsPrivateFolder(folder)) return;
    unlink(copyNative.c_str());
    // Fails without harm when the folder holds anything besides the copy.
    rmdir(folder.c_str());
}

namespace {

// The copy and its folder for the signal handler, filled before it is installed.
char g_signalCopy[4096];
// Plain arrays, so the handler needs no allocation and no string object.
char g_signalFolder[4096];

// Only async-signal-safe calls: the copy goes, then the process ends by the same signal.
void RemoveCopyAndEnd(int signal) {
    unlink(g_signalCopy);
    rmdir(g_signalFolder);
    ::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so the raised one takes effect, by the default
    // action, once the handler returns.
    raise(signal);
}

}  // namespace

bool RemoveTemporaryCopyOnSignals(const std::string& copyNative) {
    if (!IsTemporaryCopy(copyNative)) return false;
    const size_t slash = copyNative.rfind('/');
    // The path must leave room for its terminator, so at most 4095 bytes; the folder is shorter
    // and fits as well.
    if (slash == std::string::npos || copyNative.size() >= sizeof g_signalCopy) return false;
    const std::string folder = copyNative.substr(0, slash);
    if (!IsPrivateFolder(folder)) return false;
    std::memcpy(g_signalCopy, copyNative.c_str(), copyNative.size() + 1);
    std::memcpy(g_signalFolder, folder.c_str(), folder.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemoveCopyAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return true;
}

bool StartProgram(const std::string& windowsPath) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecute(nullptr, "open", windowsPath.c_str(), nullptr, "", kShowNormal));
    // ShellExecute reports success by a value above 32; lower ones are error codes.
    return result > 32;
}

bool OpenNoteLink(const char* link) {
    if (!link) return false;
    const std::string address = Trim(link);
    // The shell would open a local file or program just as readily, so only web addresses get
    // through.
    if (!IsWebAddress(address)) return false;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, kShowNormal));
    return result > 32;
}

}  // namespace patcher

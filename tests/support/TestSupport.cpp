/*
 * Gives the tests their folders, raw file access, installed program data and a few controlled
 * system conditions. Paths for written data start from ProgramFolder, which takes its place from
 * the environment, while the install helpers copy build output into it. Two classes work by scope:
 * WithoutFileOverride changes the rights of the calling thread until it is destroyed, and
 * FileWrites records file writes in a folder from its construction on.
 */
#include "tests/support/TestSupport.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

// The variable is read once and the path kept, so later changes to it have no effect. If it is
// unset the exception leaves the static uninitialised, and the next call tries again.
const std::filesystem::path& ProgramFolder() {
    static const std::filesystem::path folder = [] {
        const char* home = std::getenv("MKTDESK_HOME");
        if (!home || !*home) throw std::runtime_error("MKTDESK_HOME is not set");
        return std::filesystem::path(home);
    }();
    return folder;
}

// The counter is shared by all hints, so "a" then "b" give "a-0" and "b-1". It restarts with the
// process, so a folder left by an earlier run in the same place is cleared first.
std::filesystem::path MakeTempDir(std::string_view hint) {
    static std::atomic<int> counter{0};
    std::filesystem::path dir =
        ProgramFolder() / "tmp-tests" / (std::string(hint) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the UTF-8 bytes unchanged, so the result does not depend on the encoding of ordinary
// string literals.
std::string U8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The static makes the copy happen once per process. A failed copy throws, which leaves it
// uninitialised, so a later call tries again.
void InstallSkinImages() {
    static const bool installed = [] {
        const std::filesystem::path from = BuildProgramFolder() / "definesys";
        std::filesystem::copy(
            from, ProgramFolder() / "definesys",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    (void)installed;
}

// Unlike InstallSkinImages, a failed copy does not throw: it is stored as false and not tried
// again in this process.
void InstallWebBridge() {
    static const bool installed = [] {
        const std::filesystem::path from = std::filesystem::path(MK_BIN_DIR) / "webext";
        std::error_code error;
        std::filesystem::copy(
            from, ProgramFolder() / "webext",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
            error);
        return !error;
    }();
    (void)installed;
}

// Copies on each call, so a test that changed the file can get the built one back.
void InstallConfigKeys() {
    std::filesystem::copy_file(BuildProgramFolder() / "config_keys.ini", ProgramFolder() / "config_keys.ini",
                               std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path SourceDir() {
    return std::filesystem::path(MK_SOURCE_DIR);
}

std::filesystem::path BuildProgramFolder() {
    return std::filesystem::path(MK_BIN_DIR);
}

std::filesystem::path PictureFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : exe.parent_path();
}

// The socket is bound but never listens, so connecting to its port is refused. Port 0 lets the
// kernel choose a free one, which getsockname then reports.
uint16_t RefusingLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket for a refusing port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a refusing port");
    }
    // The socket is kept open on purpose until the process ends: it holds the port.
    return ntohs(address.sin_port);
}

namespace {

// Version 3 splits the capability sets over two 32 bit elements, hence the array of two; pid 0
// means the calling thread.
bool Capabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    return syscall(SYS_capget, &header, data) == 0;
}

}  // namespace

// Makes file permissions count even for root, which otherwise bypasses them. Only the effective
// set is reduced; the permitted set stays, so the destructor can raise the rights again. It must
// run on the same thread, since capset acts on the calling one.
WithoutFileOverride::WithoutFileOverride() {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (!Capabilities(header, data)) return;
    m_saved[0] = data[0].effective;
    m_saved[1] = data[1].effective;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_changed = syscall(SYS_capset, &header, data) == 0;
}

WithoutFileOverride::~WithoutFileOverride() {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    // The sets are read afresh, so only the effective part is put back and the others stay as they
    // are now.
    if (!m_changed || !Capabilities(header, data)) return;
    data[0].effective = m_saved[0];
    data[1].effective = m_saved[1];
    syscall(SYS_capset, &header, data);
}

FileWrites::FileWrites(const std::filesystem::path& folder) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Counts a file when it is closed after writing or renamed into the folder, so a save through
    // a temporary file is seen under its final name. Subfolders are not watched.
    if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

FileWrites::~FileWrites() {
    if (m_fd >= 0) close(m_fd);
}

// Drains the waiting events into m_names. The descriptor does not block, so read fails once the
// queue is empty and the loop ends.
void FileWrites::Read() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0) {
                // The kernel pads names with zero bytes, which strnlen cuts off. One zero is then
                // added as separator, as a file name cannot contain it.
                m_names.append(e->name, strnlen(e->name, e->len));
                m_names.push_back('\0');
            }
            // Events vary in length: the next one starts after the fixed part and the padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

// Returns the number of writes seen since construction, as m_names is never cleared, or -1 if the
// watch could not be set up. With "a", "b", "a" stored, asking for "a" gives 2.
int FileWrites::Of(const std::string& name) {
    if (m_fd < 0) return -1;
    Read();
    int count = 0;
    for (size_t at = 0; at < m_names.size();) {
        const size_t end = m_names.find('\0', at);
        if (m_names.compare(at, end - at, name) == 0) ++count;
        at = end + 1;
    }
    return count;
}

}  // namespace testsupport

/*
 * Gives Windows socket semantics to plain Linux descriptors. Errors travel through errno: failing
 * system calls leave their code there, WSASetLastError stores a WSA code as the matching errno,
 * and WSAGetLastError translates back through the same table. For that reason helpers that make
 * further system calls after a failure save and restore errno. The Win functions are reached
 * through the overloads and macros of the header, while ConnectWithTimeout, SetKeepAliveValues and
 * ResolveIPv4 build on the helpers here. Apart from errno, the lasting state is the ignored
 * SIGPIPE and one host entry per thread.
 */
#include "platform/net/Winsock.h"

#include "platform/net/SocketUtil.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One pair of the table, which is searched by err in WsaErrorFromErrno and by wsa in
// WSASetLastError. Both take the first match, so row order matters where a WSA code occurs twice:
// WSAEWOULDBLOCK is stored as EWOULDBLOCK, not EINPROGRESS.
struct ErrnoWsa {
    int err;
    int wsa;
};

// errno -> WSA code. The first row for a WSA code is also the errno that WSASetLastError
// stores for it.
constexpr ErrnoWsa kErrorTable[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    // A non-blocking connect on Windows fails with "would block", not "in progress".
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    // Writing to a connection the peer has reset.
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

}  // namespace

namespace platform {

// Accepts either a real errno or a WSA code that WSASetLastError stored unchanged.
// WSAHOST_NOT_FOUND (11001), for example, has no row, so it is kept in errno as 11001 and comes
// back as 11001.
int WsaErrorFromErrno(int err) {
    if (err == 0) return 0;
    // Codes stored by WSASetLastError without an errno equivalent travel as themselves.
    if (err >= WSABASEERR) return err;
    for (const auto& row : kErrorTable) {
        if (row.err == err) return row.wsa;
    }
    // An errno without a row, such as EIO, is reported as an invalid argument, so a failure does
    // not turn into 0.
    return WSAEINVAL;
}

}  // namespace platform

namespace platform::net {

// The disposition belongs to the whole process. Because it is set only once, a SIGPIPE handler the
// program installs afterwards is not replaced by later calls.
void IgnoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

bool SetNonBlocking(int fd, bool on) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    // Only the one bit changes; the other status flags are written back as read. When the mode is
    // already right, the second fcntl is skipped.
    int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

// Also false when the descriptor is invalid. ConnectWithTimeout then goes on to SetNonBlocking,
// which fails and leaves the errno.
bool IsNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

int WinSend(SOCKET s, const char* buf, int len, int flags) {
    // A negative length must stop here, since the cast to size_t would turn it into a huge one. A
    // null buffer is accepted with length 0.
    if (len < 0 || (len > 0 && !buf)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // MSG_NOSIGNAL suppresses SIGPIPE for this call even if IgnoreSigpipe has not run; a broken
    // connection then gives EPIPE, which reads as WSAECONNRESET. The count returned may be smaller
    // than len.
    ssize_t n = ::send(s, static_cast<const void*>(buf), static_cast<size_t>(len), flags | MSG_NOSIGNAL);
    if (n < 0) return SOCKET_ERROR;
    return static_cast<int>(n);
}

int WinRecv(SOCKET s, char* buf, int len, int flags) {
    if (len < 0 || (len > 0 && !buf)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    ssize_t n = ::recv(s, static_cast<void*>(buf), static_cast<size_t>(len), flags);
    if (n < 0) {
        // Kept because the fcntl inside IsNonBlocking can change errno. A non-blocking socket or a
        // MSG_DONTWAIT call with no data gets its EAGAIN back and reads as WSAEWOULDBLOCK.
        int err = errno;
        // A blocking socket that ran into its receive time-out: Windows says "timed out".
        if ((err == EAGAIN || err == EWOULDBLOCK) && !(flags & MSG_DONTWAIT) && !IsNonBlocking(s)) {
            WSASetLastError(WSAETIMEDOUT);
        } else {
            errno = err;
        }
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

// Translates the three sets into a poll list, waits, and rebuilds the sets from the answer. On
// failure the caller's sets are left as they were.
int WinSelect(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    std::vector<pollfd> fds;
    // The first argument is ignored, so the full range of an fd_set is scanned instead of stopping
    // at a caller's limit.
    for (int fd = 0; fd < FD_SETSIZE; ++fd) {
        short events = 0;
        if (readfds && FD_ISSET(fd, readfds)) events |= POLLIN;
        if (writefds && FD_ISSET(fd, writefds)) events |= POLLOUT;
        // POLLPRI stands for "listed in the exception set"; poll reports errors anyway.
        if (exceptfds && FD_ISSET(fd, exceptfds)) events |= POLLPRI;
        if (events) fds.push_back(pollfd{fd, events, 0});
    }
    if (fds.empty() && !timeout) {
        // Windows refuses to wait for nothing forever.
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // Minus one makes poll wait without limit, which is the meaning of a null timeout.
    int timeoutMs = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) {
            WSASetLastError(WSAEINVAL);
            return SOCKET_ERROR;
        }
        // Microseconds are rounded up, so a short wait does not become a busy poll: 1500 gives
        // (1500 + 999) / 1000 = 2 ms, while 0 stays 0. The sum is formed in long long and capped
        // to what poll's int can hold.
        long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
        timeoutMs = static_cast<int>(std::min<long long>(ms, INT32_MAX));
    }
    int rc;
    // Fixed once, so signals that interrupt poll do not lengthen the total wait; each retry gets
    // only the time left, down to 0.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        rc = ::poll(fds.data(), fds.size(), timeoutMs);
        if (rc >= 0 || errno != EINTR) break;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            timeoutMs = static_cast<int>(std::max<long long>(left.count(), 0));
        }
    }
    if (rc < 0) return SOCKET_ERROR;

    // Safe to clear now, since the requests were copied into fds before the wait.
    if (readfds) FD_ZERO(readfds);
    if (writefds) FD_ZERO(writefds);
    if (exceptfds) FD_ZERO(exceptfds);
    int count = 0;
    for (const pollfd& p : fds) {
        bool wantRead = p.events & POLLIN;
        bool wantWrite = p.events & POLLOUT;
        bool wantExcept = p.events & POLLPRI;
        bool failed = p.revents & (POLLERR | POLLNVAL);
        // Hang-ups and errors count as readable, so the caller's next recv picks up the end of the
        // stream or the error instead of waiting on.
        bool readable = wantRead && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
        bool writable = wantWrite && (p.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL));
        // Urgent data alone sets this. The block below adds failures, and only for a descriptor
        // the caller listed in the exception set; without that listing a failed connect shows up
        // as writable.
        bool exceptional = wantExcept && (p.revents & POLLPRI);
        // A failed connect shows in the exception set on Windows and is not writable.
        if (failed && wantExcept) {
            exceptional = true;
            writable = false;
        }
        if (readable) {
            FD_SET(p.fd, readfds);
            ++count;
        }
        if (writable) {
            FD_SET(p.fd, writefds);
            ++count;
        }
        if (exceptional) {
            FD_SET(p.fd, exceptfds);
            ++count;
        }
    }
    // Counts set entries, not descriptors: a socket both readable and writable adds 2. A time-out
    // gives 0 with the sets cleared.
    return count;
}

namespace {

// Per-thread answer of gethostbyname, as Windows keeps it.
struct HostEntryStorage {
    hostent entry{};
    std::string name;
    std::vector<in_addr> addresses;
    std::vector<char*> addressPointers;
    char* noAliases[1] = {nullptr};
};

}  // namespace

hostent* WinGetHostByName(const char* name) {
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    thread_local HostEntryStorage storage;
    addrinfo hints{};
    // Restricted to IPv4, because the entry built below has room only for in_addr values.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    int rc = getaddrinfo(name, nullptr, &hints, &result);
    if (rc != 0) {
        switch (rc) {
            case EAI_AGAIN:
                WSASetLastError(WSATRY_AGAIN);
                break;
            case EAI_FAIL:
                WSASetLastError(WSANO_RECOVERY);
                break;
            case EAI_NODATA:
                WSASetLastError(WSANO_DATA);
                break;
            default:
                // Other resolver failures, including an unknown name, are reported as host not
                // found. These codes have no errno row and are stored as themselves.
                WSASetLastError(WSAHOST_NOT_FOUND);
                break;
        }
        return nullptr;
    }
    storage.addresses.clear();
    // Name and addresses are copied out, so the resolver's list can be freed before the entry is
    // used.
    storage.name = (result && result->ai_canonname) ? result->ai_canonname : name;
    // Keeps the resolver's order, drops repeated addresses and stops at 35 distinct ones.
    for (addrinfo* ai = result; ai && storage.addresses.size() < 35; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
        in_addr a = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
        bool seen = std::any_of(storage.addresses.begin(), storage.addresses.end(),
                                [&](const in_addr& b) { return b.s_addr == a.s_addr; });
        if (!seen) storage.addresses.push_back(a);
    }
    freeaddrinfo(result);
    if (storage.addresses.empty()) {
        WSASetLastError(WSANO_DATA);
        return nullptr;
    }
    storage.addressPointers.clear();
    // Pointers are taken only after the address vector is complete; a push_back in between could
    // move the elements and leave them dangling. The null added next ends the list for callers.
    for (in_addr& a : storage.addresses) storage.addressPointers.push_back(reinterpret_cast<char*>(&a));
    storage.addressPointers.push_back(nullptr);
    storage.entry.h_name = storage.name.data();
    storage.entry.h_aliases = storage.noAliases;
    storage.entry.h_addrtype = AF_INET;
    storage.entry.h_length = sizeof(in_addr);
    storage.entry.h_addr_list = storage.addressPointers.data();
    return &storage.entry;
}

int WinSetSockOpt(SOCKET s, int level, int name, const char* value, int length) {
    if (length < 0 || (length > 0 && !value)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // Windows takes the time-outs as a DWORD of milliseconds (0: none).
    if (level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO) &&
        length == static_cast<int>(sizeof(DWORD))) {
        DWORD ms;
        std::memcpy(&ms, value, sizeof ms);
        timeval tv{};
        tv.tv_sec = ms / 1000;
        // 1500 ms becomes 1 s and 500000 microseconds. Zero gives an empty timeval, which Linux
        // also takes as no time-out.
        tv.tv_usec = (ms % 1000) * 1000;
        return ::setsockopt(s, level, name, static_cast<const void*>(&tv), sizeof tv) == 0 ? 0 : SOCKET_ERROR;
    }
    return ::setsockopt(s, level, name, static_cast<const void*>(value), static_cast<socklen_t>(length)) == 0
               ? 0
               : SOCKET_ERROR;
}

// length is both input and output: the buffer's size on entry, the bytes written on return.
int WinGetSockOpt(SOCKET s, int level, int name, char* value, int* length) {
    if (!length || *length < 0 || (*length > 0 && !value)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO) &&
        *length >= static_cast<int>(sizeof(DWORD)) && *length < static_cast<int>(sizeof(timeval))) {
        timeval tv{};
        socklen_t len = sizeof tv;
        if (::getsockopt(s, level, name, static_cast<void*>(&tv), &len) != 0) return SOCKET_ERROR;
        // The reverse of WinSetSockOpt: 1 s and 500000 microseconds give 1500.
        DWORD ms = static_cast<DWORD>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
        std::memcpy(value, &ms, sizeof ms);
        *length = sizeof ms;
        return 0;
    }
    if (level == SOL_SOCKET && name == SO_ERROR && *length >= static_cast<int>(sizeof(int))) {
        // The pending error as a WSA code.
        int err = 0;
        socklen_t len = sizeof err;
        // Reading SO_ERROR also clears it in the system, so the pending error is delivered once.
        if (::getsockopt(s, level, name, static_cast<void*>(&err), &len) != 0) return SOCKET_ERROR;
        int wsa = platform::WsaErrorFromErrno(err);
        // Copied bytewise, as a char buffer need not be aligned for an int.
        std::memcpy(value, &wsa, sizeof wsa);
        *length = sizeof wsa;
        return 0;
    }
    socklen_t len = static_cast<socklen_t>(*length);
    if (::getsockopt(s, level, name, static_cast<void*>(value), &len) != 0) return SOCKET_ERROR;
    *length = static_cast<int>(len);
    return 0;
}

}  // namespace platform::net

// Errors are the return value itself and are not stored for WSAGetLastError.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
    platform::net::IgnoreSigpipe();
    if (!data) return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    WORD supported = MAKEWORD(2, 2);
    // The major version is the low byte and the minor the high byte, so version 1.1 is 0x0101.
    BYTE major = LOBYTE(versionRequested);
    BYTE minor = HIBYTE(versionRequested);
    if (major == 0) return WSAVERNOTSUPPORTED;
    // Lower versions are granted as asked and higher ones reduced: 1.1 stays 1.1, 3.0 becomes 2.2.
    data->wVersion = (major > 2 || (major == 2 && minor >= 2)) ? supported : versionRequested;
    data->wHighVersion = supported;
    std::strcpy(data->szDescription, "BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 0;
    data->iMaxUdpDg = 0;
    return 0;
}

// Nothing to undo: open sockets stay open and SIGPIPE stays ignored.
int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    return platform::WsaErrorFromErrno(errno);
}

// Stores the errno of the first matching row, or the code itself when no row matches. Zero clears
// the last error.
void WSASetLastError(int error) {
    if (error == 0) {
        errno = 0;
        return;
    }
    for (const auto& row : kErrorTable) {
        if (row.wsa == error) {
            errno = row.err;
            return;
        }
    }
    errno = error;
}

int closesocket(SOCKET s) {
    if (s < 0) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    // Do not repeat a failed close: the number may already belong to a descriptor opened by
    // another thread.
    if (::close(s) != 0) {
        // The descriptor is released even when close reports an error, except for EBADF.
        return SOCKET_ERROR;
    }
    return 0;
}

// FIONBIO reads *argp and leaves it unchanged, while FIONREAD writes it. Other commands fail with
// WSAEINVAL.
int ioctlsocket(SOCKET s, long cmd, unsigned long* argp) {
    if (!argp) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (cmd == static_cast<long>(FIONBIO)) {
        return platform::net::SetNonBlocking(s, *argp != 0) ? 0 : SOCKET_ERROR;
    }
    if (cmd == static_cast<long>(FIONREAD)) {
        int pending = 0;
        if (::ioctl(s, FIONREAD, &pending) != 0) return SOCKET_ERROR;
        *argp = static_cast<unsigned long>(std::max(pending, 0));
        return 0;
    }
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
}

int ioctlsocket(SOCKET s, long cmd, uint32_t* argp) {
    if (!argp) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // Goes through a local because unsigned long is 8 bytes on 64-bit Linux; writing one through
    // the caller's 4-byte pointer would overwrite what lies next to it.
    unsigned long value = *argp;
    int rc = ioctlsocket(s, cmd, &value);
    if (rc == 0) *argp = static_cast<uint32_t>(value);
    return rc;
}

int WSAIoctl(SOCKET s, DWORD code, LPVOID in, DWORD inSize, LPVOID, DWORD, LPDWORD bytesReturned,
             LPVOID overlapped, LPVOID) {
    // Overlapped requests are refused, since the work is done before the call returns and no
    // completion would be signalled.
    if (overlapped) {
        WSASetLastError(WSAEOPNOTSUPP);
        return SOCKET_ERROR;
    }
    if (code != SIO_KEEPALIVE_VALS) {
        WSASetLastError(WSAEOPNOTSUPP);
        return SOCKET_ERROR;
    }
    if (!in || inSize < sizeof(tcp_keepalive)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    tcp_keepalive values;
    std::memcpy(&values, in, sizeof values);
    if (!platform::SetKeepAliveValues(s, values.onoff != 0, values.keepalivetime, values.keepaliveinterval)) {
        return SOCKET_ERROR;
    }
    // The command produces no output data, so the count is 0; the pointer may be null.
    if (bytesReturned) *bytesReturned = 0;
    return 0;
}

namespace platform {

// Starts the connect in non-blocking mode, waits with poll, then reads the outcome from SO_ERROR.
// Each exit after the mode switch runs restore, which puts the blocking mode back.
int ConnectWithTimeout(SOCKET s, const sockaddr* address, int addressLength, DWORD timeoutMs) {
    net::IgnoreSigpipe();
    if (!address || addressLength <= 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    bool wasNonBlocking = net::IsNonBlocking(s);
    if (!wasNonBlocking && !net::SetNonBlocking(s, true)) return SOCKET_ERROR;
    auto restore = [&] {
        // Saved because switching the mode back can change errno, which still holds the reason for
        // the failure.
        int saved = errno;
        if (!wasNonBlocking) net::SetNonBlocking(s, false);
        errno = saved;
    };
    if (::connect(s, address, static_cast<socklen_t>(addressLength)) == 0) {
        restore();
        return 0;
    }
    // Both codes mean the attempt goes on in the background, so the wait below applies; anything
    // else is a final failure.
    if (errno != EINPROGRESS && errno != EINTR) {
        restore();
        return SOCKET_ERROR;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // INFINITE turns into poll's -1. Otherwise the time left is recomputed after each
        // interruption and does not fall below 0.
        int waitMs = timeoutMs == INFINITE ? -1 : static_cast<int>(std::max<long long>(left.count(), 0));
        pollfd p{s, POLLOUT, 0};
        int rc = ::poll(&p, 1, waitMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) {
            restore();
            return SOCKET_ERROR;
        }
        if (rc == 0) {
            // Abandon the attempt, so the socket neither completes later nor blocks a
            // following call until the system gives up on it.
            sockaddr unspecified{};
            // Connecting to AF_UNSPEC is how Linux dissolves a pending association. WSAETIMEDOUT
            // is set after this and restore, so neither can replace it.
            unspecified.sa_family = AF_UNSPEC;
            ::connect(s, &unspecified, sizeof unspecified);
            restore();
            WSASetLastError(WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
        break;
    }
    int err = 0;
    socklen_t len = sizeof err;
    // Poll wakes for a failed connect as well as a completed one; only SO_ERROR tells them apart,
    // with 0 meaning connected.
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    restore();
    if (err != 0) {
        errno = err;
        return SOCKET_ERROR;
    }
    return 0;
}

bool SetKeepAliveValues(SOCKET s, bool on, DWORD idleMs, DWORD intervalMs) {
    int enable = on ? 1 : 0;
    if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &enable, sizeof enable) != 0) return false;
    // The times are left alone when switching off, as they have no effect without keep-alive.
    if (!on) return true;
    // Linux takes whole seconds here: 1500 ms gives (1500 + 999) / 1000 = 2, and 0 is raised to 1.
    auto seconds = [](DWORD ms) { return static_cast<int>(std::max<DWORD>(1, (ms + 999) / 1000)); };
    int idle = seconds(idleMs);
    int interval = seconds(intervalMs);
    return ::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
           ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0;
}

bool ResolveIPv4(const char* hostOrDotted, in_addr* address) {
    if (!hostOrDotted || !address || !*hostOrDotted) return false;
    in_addr_t dotted = ::inet_addr(hostOrDotted);
    if (dotted != INADDR_NONE) {
        address->s_addr = dotted;
        return true;
    }
    hostent* host = net::WinGetHostByName(hostOrDotted);
    if (!host || !host->h_addr_list[0]) return false;
    // Copies the first address out of the per-thread entry, so a later lookup does not change the
    // caller's result.
    std::memcpy(address, host->h_addr_list[0], sizeof *address);
    return true;
}

}  // namespace platform

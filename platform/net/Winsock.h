#pragma once
// Windows Sockets as the system's code calls them, on the BSD sockets of Linux.
//
// A SOCKET is the file descriptor itself, so the BSD calls that behave the same on both
// systems (socket, bind, listen, accept, connect, shutdown, inet_addr, inet_ntoa, htons,
// htonl, ntohs, ntohl, gethostname) are the system's own. Where Windows behaves differently,
// this header supplies the Windows behaviour:
//
//  - error codes: WSAGetLastError returns WSA codes with their Windows values, translated
//    from errno at the moment it is called (so call it right after the failing call, as on
//    Windows); WSASetLastError stores a code the same way;
//  - send/recv: Windows-shaped overloads (char buffer, integer length) never raise SIGPIPE
//    on a closed connection, and a blocking recv that runs into its SO_RCVTIMEO fails with
//    WSAETIMEDOUT as on Windows (Linux reports "would block");
//  - setsockopt/getsockopt (char buffer, int length): SO_RCVTIMEO and SO_SNDTIMEO take a
//    DWORD of milliseconds as Windows does;
//  - select ignores its first argument, as Windows does, and reports a failed non-blocking
//    connect in the exception set when the caller asks for it there;
//  - gethostbyname keeps its answer per thread (the system's keeps it process-wide);
//  - ioctlsocket (FIONBIO, FIONREAD), closesocket, WSAStartup/WSACleanup, and WSAIoctl for
//    SIO_KEEPALIVE_VALS.
//
// select and gethostbyname are function-like macros that route to the versions below; they
// are defined after the system headers, so those keep their own declarations.

#include "platform/core/WinDef.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cstdint>
#include <type_traits>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

using SOCKADDR = sockaddr;
using PSOCKADDR = sockaddr*;
using LPSOCKADDR = sockaddr*;
using SOCKADDR_IN = sockaddr_in;
using PSOCKADDR_IN = sockaddr_in*;
using LPSOCKADDR_IN = sockaddr_in*;
using IN_ADDR = in_addr;
using HOSTENT = hostent;
using PHOSTENT = hostent*;
using LPHOSTENT = hostent*;
using TIMEVAL = timeval;

// Asynchronous notification events (CAsyncSocket::Create/AsyncSelect masks).
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

// shutdown() directions (the same numbers as SHUT_RD/SHUT_WR/SHUT_RDWR).
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Error codes, with their Windows values.
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

constexpr size_t WSADESCRIPTION_LEN = 256;
constexpr size_t WSASYS_STATUS_LEN = 128;
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// WSAIoctl: keep-alive on/off, idle time and probe interval in milliseconds.
constexpr DWORD SIO_KEEPALIVE_VALS = 0x98000004;
struct tcp_keepalive {
    ULONG onoff;
    ULONG keepalivetime;
    ULONG keepaliveinterval;
};

// Always succeeds (nothing to load); asks for version 2.2 or less. Also makes the process
// ignore SIGPIPE, which Windows programs never expect.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

int closesocket(SOCKET s);
// FIONBIO (non-zero: non-blocking) and FIONREAD (bytes waiting).
int ioctlsocket(SOCKET s, long cmd, unsigned long* argp);
int ioctlsocket(SOCKET s, long cmd, uint32_t* argp);
// Only SIO_KEEPALIVE_VALS with a tcp_keepalive input is supported.
int WSAIoctl(SOCKET s, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD bytesReturned,
             LPVOID overlapped, LPVOID completionRoutine);

namespace platform::net {
int WinSend(SOCKET s, const char* buf, int len, int flags);
int WinRecv(SOCKET s, char* buf, int len, int flags);
int WinSelect(int ignored, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
hostent* WinGetHostByName(const char* name);
int WinSetSockOpt(SOCKET s, int level, int name, const char* value, int length);
int WinGetSockOpt(SOCKET s, int level, int name, char* value, int* length);
}  // namespace platform::net

// Windows-shaped send/recv: chosen over the system's for a char buffer and an integer length.
template <typename N>
requires std::is_integral_v<N>
inline int send(SOCKET s, const char* buf, N len, int flags) {
    return platform::net::WinSend(s, buf, static_cast<int>(len), flags);
}
template <typename N>
requires std::is_integral_v<N>
inline int recv(SOCKET s, char* buf, N len, int flags) {
    return platform::net::WinRecv(s, buf, static_cast<int>(len), flags);
}
template <typename N>
requires std::is_integral_v<N>
inline int setsockopt(SOCKET s, int level, int name, const char* value, N length) {
    return platform::net::WinSetSockOpt(s, level, name, value, static_cast<int>(length));
}
inline int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    return platform::net::WinGetSockOpt(s, level, name, value, length);
}

#define select(nfds, readfds, writefds, exceptfds, timeout) \
    ::platform::net::WinSelect((nfds), (readfds), (writefds), (exceptfds), (timeout))
#define gethostbyname(name) ::platform::net::WinGetHostByName(name)

namespace platform {

// Connects a socket (blocking or not) and waits at most timeoutMs for the connection.
// Returns 0, or SOCKET_ERROR with WSAETIMEDOUT, WSAECONNREFUSED, ... as the last error.
// The socket keeps its blocking mode.
int ConnectWithTimeout(SOCKET s, const sockaddr* address, int addressLength, DWORD timeoutMs);

// Turns TCP keep-alive on or off; when on, the first probe goes out after idleMs without
// traffic and the next ones every intervalMs (both rounded up to whole seconds, at least 1).
bool SetKeepAliveValues(SOCKET s, bool on, DWORD idleMs, DWORD intervalMs);

// An IPv4 address in network byte order for dotted text or a host name (first address);
// false when the name does not resolve. Blocking.
bool ResolveIPv4(const char* hostOrDotted, in_addr* address);

// Translates errno values to WSA codes (0 stays 0).
int WsaErrorFromErrno(int err);

}  // namespace platform

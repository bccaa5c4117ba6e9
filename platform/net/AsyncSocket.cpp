/*
 * Wraps a non-blocking descriptor and turns readiness reports from a thread's loop into the On...
 * handler calls. Attach is where a descriptor comes in: it works out the starting state and
 * registers a Watch, whose callback leads to OnReady. OnReady looks at m_state, clears the
 * matching armed flag and calls a handler; Receive, Accept, a blocked Send or AsyncSelect set the
 * flag again. UpdateWatch computes the loop's mask from state, selected events and flags, so it
 * has to run after a change to any of these. Close and Detach cut the Watch off first, which lets
 * a handler close or delete its own socket.
 */
#include "platform/net/AsyncSocket.h"

#include "platform/core/CString.h"
#include "platform/net/SocketUtil.h"
#include "platform/user/FdWatch.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <thread>

// The watch registered with the creating thread's loop. The loop's callback holds it, so a
// notification that is already under way when the socket is closed or deleted finds
// `socket` null and does nothing.
struct CAsyncSocket::Watch {
    CAsyncSocket* socket = nullptr;
    // Zero means that nothing is registered with the loop; StartWatch takes a zero from WatchFd as
    // failure.
    platform::FdWatchId id = 0;
    // The thread that called StartWatch. OnOwnerThread and StopWatch compare against it before
    // touching the loop.
    std::thread::id thread;
    // The mask last handed to the loop, kept so that UpdateWatch can skip calls that change
    // nothing. It starts at 0 because StartWatch registers the descriptor with mask 0.
    uint32_t mask = 0;
};

CAsyncSocket::CAsyncSocket() = default;

// Close is virtual, but from a destructor the version of this class runs, so an override in a
// derived class is not reached from here. Without a handle a watch may still be left, since
// m_hSocket is public and can be cleared from outside; StopWatch then cuts the callback off from
// the dying object.
CAsyncSocket::~CAsyncSocket() {
    if (m_hSocket != INVALID_SOCKET) {
        Close();
    } else {
        StopWatch();
    }
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress) {
    if (!Socket(nSocketType, lEvent)) return FALSE;
    if (!Bind(nSocketPort, lpszSocketAddress)) {
        // The error of Bind is saved first, because Close makes further system calls that could
        // replace it.
        int err = WSAGetLastError();
        Close();
        WSASetLastError(err);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat) {
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // Done before the descriptor exists, so that a later write to a closed connection is reported
    // as an error instead of ending the process by signal.
    platform::net::IgnoreSigpipe();
    int fd = ::socket(nAddressFormat, nSocketType | SOCK_NONBLOCK | SOCK_CLOEXEC, nProtocolType);
    if (fd < 0) return FALSE;
    if (!Attach(fd, lEvent)) {
        // A failed Attach does not close the descriptor, so it is still owned here and must be
        // closed. The error is carried across that close for the caller.
        int err = WSAGetLastError();
        ::close(fd);
        m_hSocket = INVALID_SOCKET;
        WSASetLastError(err);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nSocketPort));
    // A null or empty address binds to every local interface. Other text must be a dotted IPv4
    // address; unlike in Connect, host names are not looked up.
    if (!lpszSocketAddress || !*lpszSocketAddress) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    } else {
        address.sin_addr.s_addr = ::inet_addr(lpszSocketAddress);
        if (address.sin_addr.s_addr == INADDR_NONE) {
            WSASetLastError(WSAEINVAL);
            return FALSE;
        }
    }
    return Bind(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    if (!lpSockAddr || nSockAddrLen <= 0) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    return ::bind(m_hSocket, lpSockAddr, static_cast<socklen_t>(nSockAddrLen)) == 0;
}

BOOL CAsyncSocket::AsyncSelect(long lEvent) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (!OnOwnerThread()) {
        // The loop watch belongs to the creating thread.
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // The new mask is stored before UpdateWatch, which reads it. A mask of 0 leaves a connected or
    // listening socket registered but watched for nothing.
    m_lEvent = lEvent;
    // Selecting again re-enables every event whose condition already holds, as Windows
    // posts such notifications at once.
    m_bReadArmed = true;
    m_bAcceptArmed = true;
    m_bWriteArmed = true;
    UpdateWatch();
    return TRUE;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
    if (!lpszHostAddress) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nHostPort));
    if (!platform::ResolveIPv4(lpszHostAddress, &address.sin_addr)) {
        // As the class library does when the name does not resolve.
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

// Hands the attempt to the system and leaves the outcome to OnReady. The result is FALSE in every
// case: WSAEWOULDBLOCK means that the connect is under way, other errors mean that it was not
// started. A socket in the Idle or Finished state may connect, so a new attempt after a reported
// failure is allowed.
BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (!lpSockAddr || nSockAddrLen <= 0) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    if (!OnOwnerThread()) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (m_state == State::Connecting) {
        WSASetLastError(WSAEALREADY);
        return FALSE;
    }
    if (m_state == State::Connected || m_state == State::Listening) {
        WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    int rc = ::connect(m_hSocket, lpSockAddr, static_cast<socklen_t>(nSockAddrLen));
    // Success, EINPROGRESS and EINTR are treated alike: the attempt counts as started and the loop
    // finds out how it ended. An immediate success therefore still reaches the owner through
    // OnConnect.
    int err = rc == 0 ? 0 : errno;
    switch (err) {
        case 0:
        case EINPROGRESS:
        case EINTR:
            break;
        case ECONNREFUSED:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ETIMEDOUT:
        case ECONNRESET:
            // The system gave the answer at once; Windows tells it through OnConnect.
            m_nPendingConnectError = platform::WsaErrorFromErrno(err);
            break;
        default:
            // Errors outside the list, such as a bad address family, are the caller's own and are
            // returned directly. The state stays as it was and no OnConnect follows.
            errno = err;
            return FALSE;
    }
    m_state = State::Connecting;
    // The state must already be Connecting here, since that is what makes UpdateWatch ask for both
    // read and write readiness.
    UpdateWatch();
    WSASetLastError(WSAEWOULDBLOCK);
    return FALSE;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    if (nBufLen < 0 || (nBufLen > 0 && !lpBuf)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    ssize_t n = ::recv(m_hSocket, lpBuf, static_cast<size_t>(nBufLen), nFlags | MSG_DONTWAIT);
    // errno is saved at once because UpdateWatch below may change it; it is put back before the
    // error return.
    int err = n < 0 ? errno : 0;
    // Receiving re-enables the read notification.
    if (OnOwnerThread() && !m_bReadArmed) {
        m_bReadArmed = true;
        UpdateWatch();
    }
    if (n < 0) {
        errno = err;
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    if (nBufLen < 0 || (nBufLen > 0 && !lpBuf)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // MSG_DONTWAIT keeps the call from blocking even if the descriptor was switched to blocking
    // mode elsewhere, and MSG_NOSIGNAL turns a broken connection into an error return instead of
    // SIGPIPE.
    ssize_t n = ::send(m_hSocket, lpBuf, static_cast<size_t>(nBufLen), nFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
        int err = errno;
        // A send that would block brings a write notification once the socket can send.
        if ((err == EAGAIN || err == EWOULDBLOCK) && OnOwnerThread() && !m_bWriteArmed) {
            m_bWriteArmed = true;
            UpdateWatch();
        }
        errno = err;
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

void CAsyncSocket::Close() {
    // The watch goes before the descriptor. The system may reuse a closed number at once, and a
    // watch still registered for it could then report on an unrelated socket.
    StopWatch();
    if (m_hSocket != INVALID_SOCKET) {
        ::close(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    m_lEvent = 0;
    ResetState(State::Idle);
}

// Enters a state with no stored connect error and all three notifications armed. It does not touch
// the loop, so the caller has to run UpdateWatch or StartWatch afterwards unless the watch is
// already gone.
void CAsyncSocket::ResetState(State state) {
    m_state = state;
    m_nPendingConnectError = 0;
    m_bReadArmed = true;
    m_bWriteArmed = true;
    m_bAcceptArmed = true;
}

BOOL CAsyncSocket::ShutDown(int nHow) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return ::shutdown(m_hSocket, nHow) == 0;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (::listen(m_hSocket, nConnectionBacklog) != 0) return FALSE;
    // From here on read readiness means a waiting connection, so OnReady calls OnAccept instead of
    // probing for data.
    ResetState(State::Listening);
    if (OnOwnerThread()) UpdateWatch();
    return TRUE;
}

// rConnectedSocket must be empty on entry. The new descriptor goes through its Attach, so the
// thread calling Accept becomes the owner of the accepted socket and its loop delivers the
// notifications.
BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    socklen_t length = lpSockAddrLen ? static_cast<socklen_t>(*lpSockAddrLen) : 0;
    int fd = ::accept4(m_hSocket, lpSockAddr, lpSockAddr ? &length : nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    // The accept notification is armed again even if accept4 failed, for instance when the peer
    // had already gone; otherwise the next waiting connection would bring no OnAccept.
    if (OnOwnerThread() && !m_bAcceptArmed) {
        m_bAcceptArmed = true;
        UpdateWatch();
    }
    if (fd < 0) {
        errno = err;
        return FALSE;
    }
    if (lpSockAddr && lpSockAddrLen) *lpSockAddrLen = static_cast<int>(length);
    // The accepted socket inherits the listening socket's events.
    if (!rConnectedSocket.Attach(fd, m_lEvent)) {
        // Attach has failed and left the descriptor to this function, so it is closed here. The
        // error is kept aside because closing may overwrite it.
        err = errno;
        ::close(fd);
        rConnectedSocket.m_hSocket = INVALID_SOCKET;
        errno = err;
        return FALSE;
    }
    return TRUE;
}

// Ownership passes to the object only on success; after FALSE the caller still has to close
// hSocket. The calling thread becomes the owner thread, because StartWatch records it.
BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent) {
    if (hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (!platform::net::SetNonBlocking(hSocket, true)) return FALSE;
    // A watch can remain from an earlier handle that was cleared directly, and it must not report
    // into the new one.
    StopWatch();
    m_hSocket = hSocket;
    m_lEvent = lEvent;
    // What the socket is now decides what can be reported: a connected stream socket may
    // receive and send at once (Windows posts FD_WRITE for it), a fresh one nothing yet.
    int listening = 0;
    int type = SOCK_STREAM;
    socklen_t len = sizeof listening;
    ::getsockopt(hSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len);
    len = sizeof type;
    ::getsockopt(hSocket, SOL_SOCKET, SO_TYPE, &type, &len);
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    // getpeername succeeds only on a connected socket, which tells an accepted stream from a fresh
    // one.
    bool connected = ::getpeername(hSocket, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0;
    m_bStream = type == SOCK_STREAM;
    if (listening) {
        ResetState(State::Listening);
    } else if (connected || !m_bStream) {
        ResetState(State::Connected);
    } else {
        ResetState(State::Idle);
    }
    // Comes last because StartWatch computes the first mask from the handle, events and state set
    // above.
    if (!StartWatch()) {
        m_hSocket = INVALID_SOCKET;
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return TRUE;
}

// Stops the watch before giving up the handle, so the new owner of the descriptor shares it with
// no loop callback of this object. Returns INVALID_SOCKET when there was nothing to detach.
SOCKET CAsyncSocket::Detach() {
    StopWatch();
    SOCKET s = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    m_lEvent = 0;
    ResetState(State::Idle);
    return s;
}

int CAsyncSocket::GetLastError() {
    return WSAGetLastError();
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel) {
    return setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) ==
           0;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel) {
    return getsockopt(m_hSocket, nLevel, nOptionName, static_cast<char*>(lpOptionValue), lpOptionLen) == 0;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument) {
    return ioctlsocket(m_hSocket, lCommand, lpArgument) == 0;
}

namespace {

BOOL AddressToText(const sockaddr_in& address, CString& text, UINT& port) {
    char buffer[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &address.sin_addr, buffer, sizeof buffer)) return FALSE;
    text = buffer;
    port = ntohs(address.sin_port);
    return TRUE;
}

// getpeername or getsockname behind the MFC-shaped overloads: a missing buffer or a negative
// length is WSAEFAULT, and the length is updated only when the query succeeds.
using AddressQuery = int (*)(int, sockaddr*, socklen_t*);
BOOL QueryAddress(AddressQuery query, SOCKET socket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    if (!lpSockAddr || !lpSockAddrLen || *lpSockAddrLen < 0) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    socklen_t length = static_cast<socklen_t>(*lpSockAddrLen);
    // The system call works on a local copy of the length. On input it is the room in the buffer,
    // on output the size of the address.
    if (query(socket, lpSockAddr, &length) != 0) return FALSE;
    *lpSockAddrLen = static_cast<int>(length);
    return TRUE;
}

}  // namespace

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort) {
    sockaddr_in address{};
    int length = sizeof address;
    if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&address), &length)) return FALSE;
    return AddressToText(address, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    return QueryAddress(::getpeername, m_hSocket, lpSockAddr, lpSockAddrLen);
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort) {
    sockaddr_in address{};
    int length = sizeof address;
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length)) return FALSE;
    return AddressToText(address, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    return QueryAddress(::getsockname, m_hSocket, lpSockAddr, lpSockAddrLen);
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

// Without a watch no thread owns the socket, so every thread passes. With one, only the thread
// whose loop holds the registration may change it.
bool CAsyncSocket::OnOwnerThread() const {
    return !m_watch || m_watch->thread == std::this_thread::get_id();
}

// Registers with the calling thread's loop using an empty mask, then lets UpdateWatch set the real
// one. m_watch is stored before that call because UpdateWatch returns at once without it.
bool CAsyncSocket::StartWatch() {
    auto watch = std::make_shared<Watch>();
    watch->socket = this;
    watch->thread = std::this_thread::get_id();
    // The loop's callback keeps the watch record alive; a closed or deleted socket leaves it
    // without a socket, and the callback then removes itself.
    watch->id = platform::WatchFd(m_hSocket, 0, [watch](uint32_t ready) {
        if (!watch->socket) {
            if (watch->id != 0) {
                platform::UnwatchFd(watch->id);
                watch->id = 0;
            }
            return;
        }
        watch->socket->OnReady(ready);
    });
    if (watch->id == 0) return false;
    m_watch = watch;
    UpdateWatch();
    return true;
}

void CAsyncSocket::StopWatch() {
    if (!m_watch) return;
    std::shared_ptr<Watch> watch = std::move(m_watch);
    m_watch.reset();
    // This is the signal that OnReady and the loop callback test: once it is null, the record no
    // longer leads to the object, whoever still holds it.
    watch->socket = nullptr;
    // From another thread the callback removes itself the next time the loop calls it.
    if (watch->id != 0 && watch->thread == std::this_thread::get_id()) {
        platform::UnwatchFd(watch->id);
        watch->id = 0;
    }
}

// Translates state, selected events and armed flags into the loop's mask. For example, a connected
// socket with FD_READ and FD_WRITE selected, waiting for the owner to call Receive and with a
// write notification due, is watched for FdWrite alone.
void CAsyncSocket::UpdateWatch() {
    if (!m_watch || m_hSocket == INVALID_SOCKET) return;
    uint32_t mask = 0;
    switch (m_state) {
        case State::Idle:
        case State::Finished:
            break;
        case State::Connecting:
            // Either readiness ends the connect; an error shows as both.
            mask = platform::FdRead | platform::FdWrite;
            break;
        case State::Listening:
            if (m_bAcceptArmed && (m_lEvent & FD_ACCEPT)) mask |= platform::FdRead;
            break;
        case State::Connected:
            // FD_CLOSE needs read readiness too: the end of a stream shows itself as a read that
            // returns 0 bytes.
            if (m_bReadArmed && (m_lEvent & (FD_READ | FD_CLOSE))) mask |= platform::FdRead;
            if (m_bWriteArmed && (m_lEvent & FD_WRITE)) mask |= platform::FdWrite;
            break;
    }
    Watch& watch = *m_watch;
    if (watch.id != 0 && watch.mask != mask) {
        platform::UpdateFdWatch(watch.id, mask);
        watch.mask = mask;
    }
}

void CAsyncSocket::DeliverConnect(int error) {
    // A failed connect ends the notifications; the owner closes the socket. A connection
    // is followed by a write notification, as on Windows.
    ResetState(error != 0 ? State::Finished : State::Connected);
    UpdateWatch();
    // The handler is the last step, with the state already settled, because it may close the
    // socket or delete the object; no member may be used after it.
    if (m_lEvent & FD_CONNECT) OnConnect(error);
}

void CAsyncSocket::OnReady(uint32_t readyEvents) {
    // This local copy keeps the Watch record alive when a handler deletes the object. After each
    // handler gone() asks the record, not the object, whether it may go on.
    std::shared_ptr<Watch> watch = m_watch;
    if (!watch || m_hSocket == INVALID_SOCKET) return;
    auto gone = [&] { return watch->socket == nullptr; };

    if (m_state == State::Connecting) {
        int error = m_nPendingConnectError;
        if (error == 0) {
            // SO_ERROR gives the result of an asynchronous connect, and reading it also clears it,
            // so it is fetched once and kept.
            int soError = 0;
            socklen_t len = sizeof soError;
            if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
            if (soError != 0) {
                error = platform::WsaErrorFromErrno(soError);
            } else {
                sockaddr_in peer{};
                socklen_t peerLen = sizeof peer;
                if (::getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
                    // Not connected and no error recorded: the attempt was refused before
                    // the error could be read, or the wake-up came early.
                    if (!(readyEvents & platform::FdWrite)) return;
                    error = WSAECONNREFUSED;
                }
            }
        }
        DeliverConnect(error);
        return;
    }

    if (m_state == State::Idle || m_state == State::Finished) return;

    if (readyEvents & platform::FdRead) {
        if (m_state == State::Listening) {
            if (m_bAcceptArmed && (m_lEvent & FD_ACCEPT)) {
                // Disarmed before the handler runs, since Accept inside OnAccept arms it again.
                // Clearing the flag afterwards would undo that and no further connection would be
                // announced.
                m_bAcceptArmed = false;
                UpdateWatch();
                OnAccept(0);
                if (gone()) return;
            }
        } else {
            char probe;
            // Peeks at one byte without taking it, to tell data from the end of the connection or
            // an error. The byte stays for the owner's Receive.
            ssize_t n = ::recv(m_hSocket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            int err = n < 0 ? errno : 0;
            // A result of 0 is the end of a stream, but on a datagram socket it is an empty
            // datagram, which still has to be received.
            if (n > 0 || (n == 0 && !m_bStream)) {
                if (m_bReadArmed && (m_lEvent & FD_READ)) {
                    m_bReadArmed = false;
                    UpdateWatch();
                    OnReceive(0);
                    if (gone()) return;
                } else {
                    // Data waits but only the close is wanted: stop looking until the owner
                    // receives or selects again.
                    m_bReadArmed = false;
                    UpdateWatch();
                }
            } else if (n == 0 || (err != EAGAIN && err != EWOULDBLOCK && err != EINTR)) {
                // Finished is set before OnClose, so UpdateWatch drops the mask to 0 and no later
                // report leads to a second OnClose.
                m_state = State::Finished;
                UpdateWatch();
                if (m_lEvent & FD_CLOSE) OnClose(n == 0 ? 0 : platform::WsaErrorFromErrno(err));
                return;
            }
        }
    }

    // State, flag and mask are read afresh because OnReceive above may have changed them, for
    // example by selecting other events.
    if ((readyEvents & platform::FdWrite) && m_state == State::Connected && m_bWriteArmed &&
        (m_lEvent & FD_WRITE)) {
        // Cleared first for the same reason as for reading: a Send inside OnSend that would block
        // sets the flag again, and that request must survive.
        m_bWriteArmed = false;
        UpdateWatch();
        OnSend(0);
    }
}

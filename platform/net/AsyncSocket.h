#pragma once
// CAsyncSocket: a non-blocking socket whose notifications arrive on the thread that created
// it, through that thread's message loop (platform/user/FdWatch.h).
//
// Notifications follow Windows' asynchronous-select rules:
//  - OnConnect(error) once when a connect started by Connect finishes, with 0 or the WSA
//    error (a connect always completes through the loop, even when the system finished it
//    at once);
//  - OnReceive(0) when data is waiting; no further one until Receive has been called;
//  - OnSend(0) once the socket can send after a connect, after AsyncSelect selects FD_WRITE
//    (calling AsyncSelect again with FD_WRITE asks for a new one as soon as the socket can
//    send), and after a Send that failed with WSAEWOULDBLOCK;
//  - OnClose(error) once when the peer closes (0) or resets the connection; nothing after it;
//  - OnAccept(0) on a listening socket when a connection waits; again after Accept.
// FD_OOB is accepted in masks but never reported: nothing in the system sends urgent data.
// The handle in m_hSocket is a plain descriptor: another thread may send() or recv() on it
// directly; AsyncSelect and the notifications stay with the creating thread. The handlers
// may Close the socket or delete the object.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"
#include "platform/net/Winsock.h"

#include <cstdint>
#include <memory>

class CAsyncSocket {
public:
    enum { receives = 0, sends = 1, both = 2 };
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    // Creates the socket, binds it to the port (0: any) and address (null: any) and selects
    // the events. FALSE with the WSA error as last error on failure.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = kAllEvents,
                LPCTSTR lpszSocketAddress = nullptr);
    // Creates the socket without binding it.
    BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = kAllEvents, int nProtocolType = 0,
                int nAddressFormat = PF_INET);
    BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = nullptr);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);

    // Replaces the selected events (0: none). Only on the creating thread.
    BOOL AsyncSelect(long lEvent = kAllEvents);

    // Starts a connection to dotted IPv4 text or a host name (resolved here, blocking).
    // A non-blocking socket returns FALSE with WSAEWOULDBLOCK; OnConnect tells the outcome.
    BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);

    // As recv/send; SOCKET_ERROR with WSAEWOULDBLOCK when nothing can be done now.
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);

    virtual void Close();
    BOOL ShutDown(int nHow = sends);

    BOOL Listen(int nConnectionBacklog = 5);
    // Takes a waiting connection into rConnectedSocket, which gets this socket's events.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr,
                        int* lpSockAddrLen = nullptr);

    // Takes over an existing socket (made non-blocking) with the given events.
    BOOL Attach(SOCKET hSocket, long lEvent = kAllEvents);
    // Gives the socket up without closing it; no more notifications.
    SOCKET Detach();

    static int GetLastError();

    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
    BOOL IOCtl(long lCommand, DWORD* lpArgument);

    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);

protected:
    // Notification handlers; the base versions do nothing.
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

private:
    struct Watch;

    bool StartWatch();
    void StopWatch();
    void UpdateWatch();
    void OnReady(uint32_t readyEvents);
    void DeliverConnect(int error);
    bool OnOwnerThread() const;

    // What the notifications watch for.
    enum class State {
        Idle,        // created, neither connected nor listening: nothing to report
        Connecting,  // Connect started; OnConnect is due
        Connected,   // a stream connection (or any datagram socket)
        Listening,
        Finished,  // the close (or a failed connect) was reported: nothing more
    };

    void ResetState(State state);

    long m_lEvent = 0;
    std::shared_ptr<Watch> m_watch;  // shared with the loop callback, which outlives a deleted object safely
    State m_state = State::Idle;
    int m_nPendingConnectError = 0;  // a connect that failed at once, reported through the loop
    bool m_bReadArmed = true;
    bool m_bWriteArmed = false;
    bool m_bAcceptArmed = true;
    bool m_bStream = true;  // a stream socket (a datagram's end is no close)
};

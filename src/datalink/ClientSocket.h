#pragma once
// CClientSocket: one TCP connection to a quote server, direct or through a SOCKS4, SOCKS5 or
// HTTP CONNECT proxy, carrying the request/reply slots (CCommData) that views register.
//
// Threads. Notifications, slots, the send queue and frame cutting belong to the thread that
// connects the socket (the user-interface thread). A sender thread of the socket does only the
// send() calls of handshake messages and data frames; everything else it needs is done on the
// user-interface thread through blocking messages to the notify window m_hNotifyWnd, wParam =
// the socket: 2589 AsyncSelect(lParam), 2590 MakeSendPack(), 2591 after_send(lParam), 2593
// DisConnectImpl(). MakeSendPack puts every queued request that fits into one send (up to
// kMaxSendFrame bytes of whole frames), so requests made together leave together. The window behind
// m_hNotifyWnd (the main frame) handles them with HandleNotifyMessage. A short lock keeps the sender's send()
// apart from closing the handle and from the resets of the send counters on connect and disconnect, so bytes
// never go to a descriptor number that was closed and reused.
//
// Receiving. OnReceive reads at most 8192 bytes at a time into the receive buffer and cuts
// frames there: each complete frame is handed to AfterReceive in place (FrameData), and the
// bytes of frames already handled are moved to the front once per read. A header announcing
// more than 0x1A000 body bytes, or more than 0x1A000 bytes waiting, drops the connection.
//
// Proxies. The proxy's replies are collected until complete (ProxyHandshake.h); bytes after a
// reply are the tunnel's and go to the frame reader. A SOCKS target given by name is resolved
// here. A SOCKS5 proxy that refuses the greeting is tried again with the user name and
// password method, then as SOCKS4. A reply that does not come within m_dwProxyReplyTimeout
// counts as a refusal. The handshake state is reset by ConnectSvr and checked, sent and
// recorded by the sender under the send lock, so a step the sender finishes late for an
// earlier attempt never passes for the current one.

#include "src/datalink/CommData.h"
#include "src/datalink/ProxyHandshake.h"
#include "src/stockdb/QuoteLink.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"
#include "platform/net/AsyncSocket.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

class CChildView;

class CClientSocket : public CAsyncSocket, public stockdb::QuoteSocket {
public:
    // Blocking messages to the notify window; wParam is the socket.
    static constexpr UINT kMsgAsyncSelect = 2589;  // lParam: event mask
    static constexpr UINT kMsgMakeSendPack = 2590;
    static constexpr UINT kMsgAfterSend = 2591;  // lParam: bytes sent
    static constexpr UINT kMsgDisConnect = 2593;
    // Read, write and close.
    static constexpr long kSelectEvents = FD_READ | FD_WRITE | FD_CLOSE;
    static constexpr int kMaxRead = 8192;
    static constexpr int kMaxSendFrame = 8192;
    // Longest wait for each reply of a proxy handshake: a proxy that stays silent is failed
    // over as if it had refused.
    static constexpr DWORD kProxyReplyTimeoutMs = 10000;
    // Body of the login request: user code 32, password 64, MAC address 32, edition 16.
    static constexpr int kLoginBodySize = 144;

    CClientSocket();
    ~CClientSocket() override;

    void SetAddress(CString address, short port);
    // Starts a connection (through the proxy of g_MyProxyType); the outcome comes through
    // OnConnect and AfterConnect.
    void ConnectSvr();
    // Has the notify window run DisConnectImpl; nothing without a notify window.
    void DisConnect();
    // Closes the connection, empties the send queue and deletes every slot.
    void DisConnectImpl();
    // Registers a slot (the socket owns it from then on). Without a socket handle the slot is
    // deleted at once and the pointer set to null.
    void AddCommData(CCommData*& slot);
    // Queues a data id for sending unless it is queued already; nothing without a handle.
    void Add2SendQueue(DWORD dataID) override;
    // The first registered slot with that data id, or null.
    CCommData* GetCommDataByID(DWORD dataID);
    // The sender thread's step.
    void fire_send();
    // Counts n bytes of the pending frame as sent.
    void after_send(int n);
    // TCP keep-alive on, idle time ms, probes every 3 s. FALSE when it cannot be set.
    BOOL SetKeepalive(int ms);

    // Connection attempts started by ConnectSvr so far (readable from any thread).
    unsigned ConnectAttempts() const { return m_nConnectAttempt; }
    // Test seam: called on the sender thread right after it has sent the handshake message of
    // `state`, before its step ends. Null (nothing called) unless a test installs one.
    using HandshakeSentHook = void (*)(CClientSocket* socket, short state);
    static void SetHandshakeSentHook(HandshakeSentHook hook);

    // Builds the next frame from the send queue into the send buffer.
    virtual void MakeSendPack();
    // Shows a text in the scrolling information bar.
    virtual void Message(CString text);
    virtual void BeforeConnect() {}
    virtual void AfterConnect(int /*connected*/) {}
    virtual void AfterClose() {}
    // Called whenever a frame header is known.
    virtual void ProcessReceive() {}
    // Called for each complete frame; the frame is at FrameData().
    virtual void AfterReceive() {}

    // The receive path after a read: appends count bytes to the receive buffer and cuts and
    // dispatches every complete frame. OnReceive feeds it what it reads; a benchmark can feed
    // it directly.
    void FeedReceived(const char* data, int count);

    // The notify window's handling of the messages 2589, 2590, 2591 and 2593: true (and the
    // result in *result) when msg is one of them. A message of a socket that is being
    // destroyed is answered without touching it.
    static bool HandleNotifyMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // stockdb::QuoteSocket: what the per-stock data holders use of the slots.
    bool HasCommData(DWORD dataId) override;
    bool AddCommData(DWORD dataId, WORD messageType) override;
    void SetSendBody(DWORD dataId, const char* body, int length) override;
    void SetMessageType(DWORD dataId, WORD messageType) override;

    // The child view that owns the sessions and the login bridge (set by the terminal).
    static CChildView* m_pChildView;

    int m_bConnected = 0;
    int m_bConnecting = 0;
    int m_bAutoConnect = 0;
    DWORD m_nRecvPacks = 0;
    DWORD m_nRecvBytes = 0;
    int m_nSendPacks = 0;
    int m_nSendBytes = 0;
    short m_nProxyType = datalink::kProxySocks5;
    short m_nReconnectCount = 0;
    CString m_strAddress;
    short m_nPort = 0;
    char* m_pRecvBuf;
    int m_nFrameLen = 0;
    int m_nRecvLen = 0;
    char* m_pSendBuf;  // room for the largest frame a slot can build
    int m_nSendLen = 0;
    int m_nSentLen = 0;
    int m_nPendingFrames = 0;  // frames in m_nSendLen, counted into m_nSendPacks once sent
    CPtrArray m_arrCommData;
    CDWordArray m_arrSendQueue;
    std::atomic<short> m_nProxyState{0};
    std::atomic<short> m_nProxySent{-1};
    HANDLE m_hIdleEvent = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hWakeEvent = nullptr;
    std::atomic<HWND> m_hNotifyWnd{nullptr};
    DWORD m_dwProxyReplyTimeout = kProxyReplyTimeoutMs;

protected:
    // CAsyncSocket overrides
    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    void OnConnect(int nErrorCode) override;
    void OnClose(int nErrorCode) override;

    void DeletePackData(DWORD dataID);
    void DeletePacksData();

    // The frame AfterReceive handles: its first header byte, and the bytes held from there
    // on (this frame and any that follow it in the buffer).
    char* FrameData() const { return m_pRecvBuf + m_nFrameOffset; }
    int FrameBytesHeld() const { return m_nRecvLen - m_nFrameOffset; }

    // The precious-metals server writes its frame headers little-endian; its session sets
    // this so that frames are cut by the little-endian body length.
    bool m_bLittleEndianFrames = false;

    // Appends a slot and queues its id without the handle check (the session's login right
    // after a connect).
    void AppendSlotAndQueue(CCommData* slot);
    // The slot of the data id; without one, a new slot with that message type (given to
    // prepare first, when there is one) is registered. Null when it cannot be kept (no socket).
    CCommData* KeepSlot(DWORD dataId, WORD messageType, void (*prepare)(CCommData& slot) = nullptr);
    // A session's login request: the user (at most 32 bytes), the password (at most 64), this
    // machine's address and the edition number, in the 144-byte body both servers read.
    void QueueLoginRequest(CCommData* slot, std::string_view user, std::string_view password);
    // What both sessions do once a connect ends. Connected: directly, requestDirect; through a
    // proxy, the handshake starts (the next write notification) or, once it has ended, the login
    // is sent; then the events are selected again. Not connected: the connection is dropped and
    // the login bridge shows failedText and is enabled again. Returns connected.
    bool ContinueAfterConnect(int connected, const std::function<void()>& requestDirect,
                              const std::function<void()>& requestLogin, const char* failedText);
    // Makes the frame just built into the send buffer the pending one (MakeSendPack).
    // The bytes waiting for the sender: `frames` whole frames, `length` bytes in all.
    void SetPendingFrame(int length, int frames = 1);

    // A counter that changes at every connect and disconnect: a receive loop that sees it
    // change stops, because the buffer it was cutting was reset.
    unsigned m_nConnectionSerial = 0;

private:
    static DWORD WINAPI SenderThreadProc(LPVOID parameter);
    void SenderLoop();
    // A blocking message to the notify window from the sender thread.
    void NotifyWindow(UINT msg, LPARAM lParam);
    // AsyncSelect that keeps the connect notification while connecting.
    void SelectEvents(long events);
    void SendHandshakeMessage();
    void HandleProxyReply();
    // What a refused (or unanswered) reply to the message of `state` brings.
    void RefuseProxy(short state, short kind);
    // The time-out of the reply now awaited (a thread timer of the user-interface thread).
    void StartHandshakeTimer();
    void StopHandshakeTimer();
    void OnHandshakeTimeout();
    static void CALLBACK HandshakeTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void FailProxy();
    void RetryProxy(short kind);
    // Empties the frame, receive and send counts of a connection (m_sendLock held).
    void ResetBuffersLocked();
    bool AppendReceived(const char* data, int count);
    void CutFrames();
    void ProcessBuffered();
    void ReadOnce();

    int m_nFrameOffset = 0;   // start of the frame being handled
    int m_nReceiveDepth = 0;  // re-entrancy of the receive path (a nested message loop)
    bool m_bReceivePending = false;
    bool m_bProxyRetry = false;  // the next ConnectSvr keeps m_nProxyType
    UINT_PTR m_nHandshakeTimer = 0;
    std::atomic<bool> m_bStopping{false};
    std::atomic<unsigned> m_nConnectAttempt{0};
    std::mutex m_sendLock;                // send() against Close() and the counter resets
    datalink::ProxyTarget m_proxyTarget;  // read by the sender under m_sendLock
};

#include "src/datalink/ClientSocket.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"

#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

using datalink::kHeadSize;
using datalink::kPacketBufferSize;

CChildView* CClientSocket::m_pChildView = nullptr;

namespace {

// Data ids registered with a slot of any socket, counted, so that the data-id counter skips
// them after it wraps. Kept beside the slot arrays because the counter may ask from any thread.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<DWORD, int>& Registry() {
    static std::unordered_map<DWORD, int> ids;
    return ids;
}

void RegisterId(DWORD id) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    ++Registry()[id];
}

void UnregisterId(DWORD id) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(id);
    if (it != Registry().end() && --it->second <= 0) Registry().erase(it);
}

bool IsIdRegistered(int id) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return Registry().count(static_cast<DWORD>(id)) != 0;
}

void InstallInUseCheck() {
    static std::once_flag once;
    std::call_once(once, [] { appstate::SetDataIdInUseCheck(&IsIdRegistered); });
}

// Proxy texts of the information bar and the message boxes.
constexpr const char* kTextTunnelling = "通过代理连接目标...";
constexpr const char* kTextAuthenticating = "验证代理服务器口令";
constexpr const char* kTextTunnelReady = "代理连接成功，正在等待数据...";
constexpr const char* kTextHttpRefused = "代理连接目标服务器失败!";
constexpr const char* kTextSocks4Refused = "代理连接的支持方式不适用!";
constexpr const char* kTextPasswordRefused = "代理连接用户名密码错误!";
constexpr const char* kTextPasswordFailed = "代理服务器验证失败";
constexpr const char* kTextNetworkDown = "网络已断开";

std::atomic<CClientSocket::HandshakeSentHook> g_handshakeSentHook{nullptr};

// The sockets whose handshake timer runs, by timer id (timer procedures carry no pointer).
std::mutex& TimerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<UINT_PTR, CClientSocket*>& TimerOwners() {
    static std::unordered_map<UINT_PTR, CClientSocket*> owners;
    return owners;
}

// Event mask of Create: read, write, out-of-band, accept, connect and close.
constexpr long kCreateEvents = 63;

}  // namespace

CClientSocket::CClientSocket()
    : m_pRecvBuf(new char[kPacketBufferSize]()), m_pSendBuf(new char[kHeadSize + kPacketBufferSize]()) {
    InstallInUseCheck();
    m_hIdleEvent = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    m_hWakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, &CClientSocket::SenderThreadProc, this, 0, nullptr);
}

CClientSocket::~CClientSocket() {
    // The sender may be blocked in a message to the notify window of this thread: stop it,
    // close the handle so that nothing more is sent or notified, then wait while serving the
    // messages sent to this thread (HandleNotifyMessage answers them without acting).
    m_bStopping = true;
    StopHandshakeTimer();
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        CAsyncSocket::Close();
    }
    if (m_hThread) {
        SetEvent(m_hWakeEvent);
        while (WaitForSingleObject(m_hThread, 2) == WAIT_TIMEOUT) {
            MSG msg;
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
        CloseHandle(m_hThread);
    }
    CloseHandle(m_hWakeEvent);
    CloseHandle(m_hIdleEvent);
    m_arrSendQueue.RemoveAll();
    DeletePacksData();
    delete[] m_pRecvBuf;
    delete[] m_pSendBuf;
}

DWORD WINAPI CClientSocket::SenderThreadProc(LPVOID parameter) {
    static_cast<CClientSocket*>(parameter)->SenderLoop();
    return 0;
}

void CClientSocket::SenderLoop() {
    for (;;) {
        WaitForSingleObject(m_hWakeEvent, INFINITE);
        if (m_bStopping) break;
        fire_send();
        SetEvent(m_hIdleEvent);
    }
}

void CClientSocket::NotifyWindow(UINT msg, LPARAM lParam) {
    HWND window = m_hNotifyWnd;
    if (window && !m_bStopping) SendMessage(window, msg, reinterpret_cast<WPARAM>(this), lParam);
}

bool CClientSocket::HandleNotifyMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != kMsgAsyncSelect && msg != kMsgMakeSendPack && msg != kMsgAfterSend && msg != kMsgDisConnect)
        return false;
    if (result) *result = 0;
    auto* socket = reinterpret_cast<CClientSocket*>(wParam);
    if (!socket || socket->m_bStopping) return true;
    switch (msg) {
        case kMsgAsyncSelect:
            socket->SelectEvents(static_cast<long>(lParam));
            break;
        case kMsgMakeSendPack:
            socket->MakeSendPack();
            break;
        case kMsgAfterSend:
            socket->after_send(static_cast<int>(lParam));
            break;
        case kMsgDisConnect:
            socket->DisConnectImpl();
            break;
    }
    return true;
}

void CClientSocket::SetHandshakeSentHook(HandshakeSentHook hook) {
    g_handshakeSentHook = hook;
}

void CClientSocket::SetAddress(CString address, short port) {
    m_strAddress = address;
    m_nPort = port;
}

void CClientSocket::ConnectSvr() {
    if (m_bConnecting == 1) return;
    if (m_hSocket == INVALID_SOCKET && !Create(0, SOCK_STREAM, kCreateEvents)) return;
    BeforeConnect();
    m_bConnecting = 1;
    if (!m_bProxyRetry) m_nProxyType = static_cast<short>(g_MyProxyType);
    m_bProxyRetry = false;
    StopHandshakeTimer();

    BOOL started;
    if (m_nProxyType != datalink::kProxyNone) {
        datalink::ProxyTarget target;
        target.kind = m_nProxyType;
        target.host = m_strAddress.GetString();
        target.port = static_cast<uint16_t>(m_nPort);
        target.user.assign(g_MyProxyUserName, strnlen(g_MyProxyUserName, sizeof g_MyProxyUserName));
        target.password.assign(g_MyProxyUserPw, strnlen(g_MyProxyUserPw, sizeof g_MyProxyUserPw));
        const bool socks = m_nProxyType == datalink::kProxySocks4 || m_nProxyType == datalink::kProxySocks5 ||
                           m_nProxyType == datalink::kProxySocks5Password;
        if (socks) {
            // SOCKS carries an IPv4 address: a server given by name is resolved here.
            in_addr address{};
            if (!platform::ResolveIPv4(target.host.c_str(), &address)) {
                OutputDebugString("CClientSocket: the server's name does not resolve for the SOCKS proxy");
                m_bConnecting = 0;
                AfterConnect(0);
                return;
            }
            target.address = address.s_addr;
        }
        {
            // A new attempt: reset under the send lock, so that a handshake step the sender
            // finishes late for the previous attempt can no longer mark this attempt's
            // greeting as sent.
            std::lock_guard<std::mutex> lock(m_sendLock);
            m_proxyTarget = std::move(target);
            m_nProxySent = 0;
            m_nProxyState = 0;
            ++m_nConnectAttempt;
        }
        started = Connect(g_MyProxyAddr, static_cast<uint16_t>(g_MyProxyPort));
    } else {
        ++m_nConnectAttempt;
        started = Connect(m_strAddress, static_cast<uint16_t>(m_nPort));
    }
    // A connect that fails at once (a name that does not resolve, no route) brings no connect
    // notification; it is reported as a failed connection. A socket that is connected already
    // stays as it is.
    if (!started) {
        const int error = GetLastError();
        if (error == WSAEISCONN) {
            m_bConnecting = 0;
        } else if (error != WSAEWOULDBLOCK) {
            m_bConnecting = 0;
            AfterConnect(0);
        }
    }
}

void CClientSocket::DisConnect() {
    HWND window = m_hNotifyWnd;
    if (window) SendMessage(window, kMsgDisConnect, reinterpret_cast<WPARAM>(this), 0);
}

void CClientSocket::DisConnectImpl() {
    StopHandshakeTimer();
    m_bConnecting = 0;
    m_bConnected = 0;
    if (m_hSocket != INVALID_SOCKET) {
        AsyncSelect(0);
        std::lock_guard<std::mutex> lock(m_sendLock);
        Close();
        ResetBuffersLocked();
    }
    m_nFrameOffset = 0;
    ++m_nConnectionSerial;
    m_arrSendQueue.RemoveAll();
    DeletePacksData();
    if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView)) {
        bridge->InitEnableState();
        bridge->set_promt_str(kTextNetworkDown);
    }
}

void CClientSocket::ResetBuffersLocked() {
    m_nFrameLen = 0;
    m_nRecvLen = 0;
    m_nSendLen = 0;
    m_nSentLen = 0;
}

void CClientSocket::AddCommData(CCommData*& slot) {
    if (!slot) return;
    if (m_hSocket == INVALID_SOCKET) {
        delete slot;
        slot = nullptr;
        return;
    }
    m_arrCommData.Add(slot);
    RegisterId(slot->m_Head.dwDataID);
}

void CClientSocket::AppendSlotAndQueue(CCommData* slot) {
    m_arrCommData.Add(slot);
    RegisterId(slot->m_Head.dwDataID);
    m_arrSendQueue.Add(slot->m_Head.dwDataID);
}

CCommData* CClientSocket::KeepSlot(DWORD dataId, WORD messageType, void (*prepare)(CCommData& slot)) {
    if (CCommData* kept = GetCommDataByID(dataId)) return kept;
    auto* slot = new CCommData;
    slot->SetHead(dataId, messageType);
    if (prepare) prepare(*slot);
    AddCommData(slot);
    return slot;
}

void CClientSocket::QueueLoginRequest(CCommData* slot, std::string_view user, std::string_view password) {
    char* body = slot->m_pSendBuf;
    std::memset(body, 0, kLoginBodySize);
    std::memcpy(body, user.data(), std::min<size_t>(user.size(), 32));
    std::memcpy(body + 32, password.data(), std::min<size_t>(password.size(), 64));
    std::memcpy(body + 96, g_MyMainSvrMacAddr, strnlen(g_MyMainSvrMacAddr, 32));
    char version[16] = {};
    std::snprintf(version, sizeof version, "%d", g_MySysVerType);
    std::memcpy(body + 128, version, sizeof version);
    slot->m_nSendLen = kLoginBodySize;
    AppendSlotAndQueue(slot);
}

bool CClientSocket::ContinueAfterConnect(int connected, const std::function<void()>& requestDirect,
                                         const std::function<void()>& requestLogin, const char* failedText) {
    if (!connected) {
        DisConnect();
        if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView)) {
            bridge->setProgressState(failedText);
            bridge->InitEnableState();
        }
        return false;
    }
    if (g_MyProxyType == datalink::kProxyNone) {
        requestDirect();
    } else if (m_nProxyState == 0) {
        m_nProxyState = 1;  // the proxy handshake starts with the next write notification
    } else if (m_nProxyState == 4) {
        m_nProxyState = 0;
        requestLogin();
    }
    AsyncSelect(kSelectEvents);
    return true;
}

void CClientSocket::Add2SendQueue(DWORD dataID) {
    if (m_hSocket == INVALID_SOCKET) return;
    for (DWORD queued : m_arrSendQueue)
        if (queued == dataID) return;
    m_arrSendQueue.Add(dataID);
    SelectEvents(kSelectEvents);
}

void CClientSocket::SelectEvents(long events) {
    // While a connect is under way its notification stays selected: a re-arm the sender asks
    // for after a step of an earlier connection, or a request queued meanwhile, would
    // otherwise drop it and the attempt would never end.
    if (m_bConnecting) events |= FD_CONNECT;
    AsyncSelect(events);
}

CCommData* CClientSocket::GetCommDataByID(DWORD dataID) {
    for (void* p : m_arrCommData) {
        auto* slot = static_cast<CCommData*>(p);
        if (slot->m_Head.dwDataID == dataID) return slot;
    }
    return nullptr;
}

void CClientSocket::DeletePackData(DWORD dataID) {
    for (INT_PTR i = 0; i < m_arrCommData.GetSize(); ++i) {
        auto* slot = static_cast<CCommData*>(m_arrCommData[i]);
        if (slot->m_Head.dwDataID != dataID) continue;
        m_arrCommData.RemoveAt(i);
        UnregisterId(slot->m_Head.dwDataID);
        delete slot;
        return;
    }
}

void CClientSocket::DeletePacksData() {
    // Taken out of the array first: a slot's destructor never reaches back into the socket,
    // but the array stays consistent whatever happens.
    CPtrArray slots;
    slots.Copy(m_arrCommData);
    m_arrCommData.RemoveAll();
    for (void* p : slots) {
        auto* slot = static_cast<CCommData*>(p);
        UnregisterId(slot->m_Head.dwDataID);
        delete slot;
    }
}

BOOL CClientSocket::SetKeepalive(int ms) {
    if (m_hSocket == INVALID_SOCKET || ms < 0) return FALSE;
    return platform::SetKeepAliveValues(m_hSocket, true, static_cast<DWORD>(ms), 3000) ? TRUE : FALSE;
}

void CClientSocket::Message(CString text) {
    const datalink::SessionHooks& hooks = datalink::GetSessionHooks();
    if (g_MyScrollInfoStatus && hooks.infoBarMessage) hooks.infoBarMessage(g_MyScrollInfoStatus, text);
}

// ---- sending ----

void CClientSocket::OnSend(int nErrorCode) {
    if (nErrorCode == 0) {
        if (WaitForSingleObject(m_hIdleEvent, 0) == WAIT_OBJECT_0) {
            SetEvent(m_hWakeEvent);
        } else {
            // The sender is busy: ask for another write notification.
            AsyncSelect(kSelectEvents);
        }
    }
    CAsyncSocket::OnSend(nErrorCode);
}

void CClientSocket::SendHandshakeMessage() {
    short state;
    {
        // Checked, sent and recorded in one step under the lock that ConnectSvr takes to reset
        // the handshake of a new attempt: the record always belongs to the attempt whose
        // message went out.
        std::lock_guard<std::mutex> lock(m_sendLock);
        state = m_nProxyState;
        if (state < 1 || state > 3 || state == m_nProxySent || m_hSocket == INVALID_SOCKET) return;
        const std::string message = datalink::BuildProxyMessage(m_proxyTarget, state);
        size_t sent = 0;
        while (sent < message.size()) {
            int n = send(m_hSocket, message.data() + sent, message.size() - sent, 0);
            if (n <= 0) break;  // a handshake message is a few bytes; a refused send ends in a close
            sent += static_cast<size_t>(n);
        }
        m_nProxySent = state;
    }
    if (HandshakeSentHook hook = g_handshakeSentHook) hook(this, state);
    NotifyWindow(kMsgAsyncSelect, kSelectEvents);
}

void CClientSocket::fire_send() {
    if (m_bStopping) return;
    const short state = m_nProxyState;
    if (state >= 1 && state <= 3) {
        // A handshake step: its message goes out once per state.
        SendHandshakeMessage();
        return;
    }

    int pending;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        pending = m_nSendLen;
    }
    if (pending == 0 && m_hNotifyWnd) NotifyWindow(kMsgMakeSendPack, 0);
    if (m_bStopping) return;

    int sendLen;
    int sentLen;
    int n = 0;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        sendLen = m_nSendLen;
        sentLen = m_nSentLen;
        if (sendLen > kMaxSendFrame || sendLen <= 0 || m_hSocket == INVALID_SOCKET) {
            n = -2;  // nothing sent here
        } else {
            n = send(m_hSocket, m_pSendBuf + sentLen, sendLen - sentLen, 0);
            if (n < 0) error = WSAGetLastError();
        }
    }
    if (sendLen > kMaxSendFrame) {
        DisConnect();
        return;
    }
    if (n == -2) return;
    if (n < 0) {
        if (error != WSAEWOULDBLOCK) {
            DisConnect();
        } else {
            // Windows reports the socket writable again after a send that would block; here the
            // write notification is selected again for that.
            NotifyWindow(kMsgAsyncSelect, kSelectEvents);
        }
        return;
    }
    if (n > 0 && m_hNotifyWnd) {
        NotifyWindow(kMsgAfterSend, n);
        NotifyWindow(kMsgAsyncSelect, kSelectEvents);
    }
}

void CClientSocket::MakeSendPack() {
    if (m_nSendLen != 0) return;
    // The queued requests go out together, as many whole frames as kMaxSendFrame holds, so that
    // a page that asks for ten things at once is not answered one round trip to the sender
    // thread after another. A frame that does not fit waits for the next send; a first frame
    // larger than kMaxSendFrame goes alone (and is refused by the sender, as it always was).
    int length = 0;
    int frames = 0;
    while (!m_arrSendQueue.IsEmpty() && length <= kMaxSendFrame) {
        const DWORD id = m_arrSendQueue[0];
        CCommData* slot = GetCommDataByID(id);
        if (!slot) {
            m_arrSendQueue.RemoveAt(0);  // the slot has gone: its id is dropped
            continue;
        }
        const int frame = kHeadSize + std::max<int>(slot->m_nSendLen, 0);
        if (frames > 0 && length + frame > kMaxSendFrame) break;
        m_arrSendQueue.RemoveAt(0);
        length += slot->ProcSend(m_pSendBuf + length);
        ++frames;
        if (slot->m_Head.wType == 0) DeletePackData(id);  // a cancel is sent once
    }
    if (frames > 0) SetPendingFrame(length, frames);
}

void CClientSocket::SetPendingFrame(int length, int frames) {
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_nSendLen = length;
    m_nSentLen = 0;
    m_nPendingFrames = frames;
}

void CClientSocket::after_send(int n) {
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_nSentLen += n;
    m_nSendBytes += n;
    if (m_nSentLen >= m_nSendLen) {
        m_nSentLen = 0;
        m_nSendLen = 0;
        m_nSendPacks += m_nPendingFrames;
        m_nPendingFrames = 0;
    }
}

// ---- connecting and closing ----

void CClientSocket::OnConnect(int nErrorCode) {
    m_bConnecting = 0;
    if (nErrorCode != 0) {
        AfterConnect(0);
    } else {
        m_arrSendQueue.RemoveAll();
        DeletePacksData();
        m_bConnected = 1;
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            ResetBuffersLocked();
        }
        m_nReconnectCount = 0;
        m_nFrameOffset = 0;
        ++m_nConnectionSerial;
        AfterConnect(1);
        // The session has started a proxy handshake: its replies must come in time.
        const short state = m_nProxyState;
        if (state >= 1 && state <= 3 && m_hSocket != INVALID_SOCKET) StartHandshakeTimer();
    }
    CAsyncSocket::OnConnect(nErrorCode);
}

void CClientSocket::OnClose(int nErrorCode) {
    // Bytes of an unfinished frame are lost with the connection; the trace says how far it got.
    if (m_nRecvLen > 0 && m_nFrameLen > 0)
        AfxTrace("CClientSocket: the connection ended inside a frame (%d of %d bytes)", m_nRecvLen,
                 m_nFrameLen);
    else if (m_nRecvLen > 0)
        AfxTrace("CClientSocket: the connection ended inside a frame header (%d of %d bytes)", m_nRecvLen,
                 kHeadSize);
    else
        AfxTrace("CClientSocket: the server closed the connection (error %d)", nErrorCode);
    DisConnect();
    CAsyncSocket::OnClose(nErrorCode);
}

// ---- receiving ----

void CClientSocket::OnReceive(int nErrorCode) {
    if (nErrorCode == 0) {
        if (m_nReceiveDepth > 0) {
            // A message loop nested inside the handling of a frame: the outer read goes on
            // when that handling returns.
            m_bReceivePending = true;
        } else {
            ++m_nReceiveDepth;
            const unsigned serial = m_nConnectionSerial;
            do {
                m_bReceivePending = false;
                ReadOnce();
            } while (m_bReceivePending && serial == m_nConnectionSerial && m_hSocket != INVALID_SOCKET);
            --m_nReceiveDepth;
        }
    }
    CAsyncSocket::OnReceive(nErrorCode);
}

void CClientSocket::ReadOnce() {
    const int room = kPacketBufferSize - m_nRecvLen;
    if (room >= kMaxRead) {
        // Straight into the buffer.
        const int n = Receive(m_pRecvBuf + m_nRecvLen, kMaxRead);
        if (n == SOCKET_ERROR) {
            if (GetLastError() != WSAEWOULDBLOCK) DisConnect();
            return;
        }
        if (n <= 0) return;  // the close notification follows
        m_nRecvBytes += static_cast<DWORD>(n);
        m_nRecvLen += n;
        ProcessBuffered();
        return;
    }
    char chunk[kMaxRead];
    const int n = Receive(chunk, kMaxRead);
    if (n == SOCKET_ERROR) {
        if (GetLastError() != WSAEWOULDBLOCK) DisConnect();
        return;
    }
    if (n <= 0) return;
    FeedReceived(chunk, n);
}

bool CClientSocket::AppendReceived(const char* data, int count) {
    m_nRecvBytes += static_cast<DWORD>(count);
    if (m_nRecvLen + count > kPacketBufferSize) {
        DisConnect();
        return false;
    }
    std::memcpy(m_pRecvBuf + m_nRecvLen, data, static_cast<size_t>(count));
    m_nRecvLen += count;
    return true;
}

void CClientSocket::FeedReceived(const char* data, int count) {
    if (count <= 0 || !data) return;
    if (AppendReceived(data, count)) ProcessBuffered();
}

void CClientSocket::ProcessBuffered() {
    const short state = m_nProxyState;
    if (state >= 1 && state <= 3) {
        HandleProxyReply();
    } else {
        CutFrames();
    }
}

void CClientSocket::CutFrames() {
    const unsigned serial = m_nConnectionSerial;
    int offset = 0;
    for (;;) {
        const int held = m_nRecvLen - offset;
        if (m_nFrameLen == 0) {
            if (held < kHeadSize) break;
            const char* lengthField = m_pRecvBuf + offset + datalink::kOffLength;
            const uint32_t bodyLength =
                m_bLittleEndianFrames ? datalink::LeU32(lengthField) : datalink::BeU32(lengthField);
            if (bodyLength > static_cast<uint32_t>(kPacketBufferSize)) {
                OutputDebugString("CClientSocket: a frame announces more than 0x1A000 body bytes");
                DisConnect();
                return;
            }
            m_nFrameLen = static_cast<int>(bodyLength) + kHeadSize;
        }
        m_nFrameOffset = offset;
        ProcessReceive();
        if (serial != m_nConnectionSerial) return;
        if (held < m_nFrameLen) break;

        ++m_nRecvPacks;
        AfterReceive();
        // A handler that disconnected (or connected again) has reset the buffer.
        if (serial != m_nConnectionSerial) return;
        offset += m_nFrameLen;
        m_nFrameLen = 0;
        if (offset == m_nRecvLen) break;
    }
    m_nFrameOffset = 0;
    if (offset > 0) {
        const int rest = m_nRecvLen - offset;
        if (rest > 0) std::memmove(m_pRecvBuf, m_pRecvBuf + offset, static_cast<size_t>(rest));
        m_nRecvLen = rest;
    }
}

// ---- proxy handshake ----

void CClientSocket::FailProxy() {
    m_bAutoConnect = 0;
    DisConnect();
}

void CClientSocket::RetryProxy(short kind) {
    m_nProxyType = kind;
    m_bProxyRetry = true;
    ConnectSvr();
}

void CClientSocket::HandleProxyReply() {
    const short kind = m_nProxyType;
    const short state = m_nProxyState;
    int consumed = 0;
    const datalink::ProxyReply reply =
        datalink::ParseProxyReply(kind, state, m_pRecvBuf, m_nRecvLen, &consumed);
    if (reply == datalink::ProxyReply::Incomplete) return;

    const unsigned serial = m_nConnectionSerial;
    if (reply == datalink::ProxyReply::Accepted) {
        // The reply's bytes are used up; what follows belongs to the tunnel.
        const int rest = m_nRecvLen - consumed;
        if (rest > 0) std::memmove(m_pRecvBuf, m_pRecvBuf + consumed, static_cast<size_t>(rest));
        m_nRecvLen = rest;
        if (state == 1 && kind == datalink::kProxySocks5) {
            m_nProxyState = 3;
            StartHandshakeTimer();
            AsyncSelect(kSelectEvents);
            Message(kTextTunnelling);
        } else if (state == 1 && kind == datalink::kProxySocks5Password) {
            m_nProxyState = 2;
            StartHandshakeTimer();
            AsyncSelect(kSelectEvents);
            Message(kTextAuthenticating);
        } else if (state == 2) {
            m_nProxyState = 3;
            StartHandshakeTimer();
            AsyncSelect(kSelectEvents);
            Message(kTextTunnelling);
        } else {
            // SOCKS4 or HTTP greeting, or the SOCKS5 connect request: the tunnel stands.
            StopHandshakeTimer();
            m_nProxyState = 4;
            Message(kTextTunnelReady);
            AfterConnect(1);
            if (serial == m_nConnectionSerial && m_hSocket != INVALID_SOCKET) AsyncSelect(kSelectEvents);
        }
        // Bytes the server sent right behind the proxy's reply.
        if (serial == m_nConnectionSerial && m_nRecvLen > 0) {
            const short now = m_nProxyState;
            if (now == 0 || now == 4)
                CutFrames();
            else
                HandleProxyReply();
        }
        return;
    }
    RefuseProxy(state, kind);
}

void CClientSocket::RefuseProxy(short state, short kind) {
    StopHandshakeTimer();
    switch (state) {
        case 1:
            if (kind == datalink::kProxyHttp || kind == datalink::kProxyHttpBasic) {
                FailProxy();
                Message(kTextHttpRefused);
                AfterConnect(0);
            } else if (kind == datalink::kProxySocks4) {
                FailProxy();
                datalink::ShowMessageBox(kTextSocks4Refused);
            } else if (kind == datalink::kProxySocks5) {
                FailProxy();
                RetryProxy(datalink::kProxySocks5Password);
            } else if (kind == datalink::kProxySocks5Password) {
                FailProxy();
                RetryProxy(datalink::kProxySocks4);
            } else {
                FailProxy();
                AfterConnect(0);
            }
            break;
        case 2:
            FailProxy();
            datalink::ShowMessageBox(kTextPasswordRefused);
            Message(kTextPasswordFailed);
            AfterConnect(0);
            break;
        default:
            FailProxy();
            AfterConnect(0);
            break;
    }
}

void CClientSocket::StartHandshakeTimer() {
    StopHandshakeTimer();
    m_nHandshakeTimer = SetTimer(nullptr, 0, m_dwProxyReplyTimeout, &CClientSocket::HandshakeTimerProc);
    if (m_nHandshakeTimer) {
        std::lock_guard<std::mutex> lock(TimerMutex());
        TimerOwners()[m_nHandshakeTimer] = this;
    }
}

void CClientSocket::StopHandshakeTimer() {
    if (!m_nHandshakeTimer) return;
    KillTimer(nullptr, m_nHandshakeTimer);
    {
        std::lock_guard<std::mutex> lock(TimerMutex());
        TimerOwners().erase(m_nHandshakeTimer);
    }
    m_nHandshakeTimer = 0;
}

void CALLBACK CClientSocket::HandshakeTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    CClientSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(TimerMutex());
        auto it = TimerOwners().find(id);
        if (it != TimerOwners().end()) socket = it->second;
    }
    if (socket) {
        socket->OnHandshakeTimeout();
    } else {
        KillTimer(nullptr, id);
    }
}

void CClientSocket::OnHandshakeTimeout() {
    StopHandshakeTimer();
    const short state = m_nProxyState;
    if (state < 1 || state > 3 || m_hSocket == INVALID_SOCKET) return;
    OutputDebugString("CClientSocket: the proxy did not answer in time; taken as a refusal");
    RefuseProxy(state, m_nProxyType);
}

// ---- stockdb::QuoteSocket ----

bool CClientSocket::HasCommData(DWORD dataId) {
    return GetCommDataByID(dataId) != nullptr;
}

bool CClientSocket::AddCommData(DWORD dataId, WORD messageType) {
    CCommData* slot = new CCommData;
    slot->SetHead(dataId, messageType);
    AddCommData(slot);
    return slot != nullptr;
}

void CClientSocket::SetSendBody(DWORD dataId, const char* body, int length) {
    CCommData* slot = GetCommDataByID(dataId);
    if (!slot) return;
    if (length < 0 || length > kPacketBufferSize || (length > 0 && !body)) {
        OutputDebugString("CClientSocket: request body larger than a slot refused");
        return;
    }
    if (length > 0) std::memcpy(slot->m_pSendBuf, body, static_cast<size_t>(length));
    slot->m_nSendLen = length;
}

void CClientSocket::SetMessageType(DWORD dataId, WORD messageType) {
    if (CCommData* slot = GetCommDataByID(dataId)) slot->m_Head.wType = messageType;
}

/*
 * Turns the outcome of a connection attempt, direct or through a proxy, into the test state and a
 * status text, following the handshake by m_nProxyState.
 */
#include "src/datalink/ProxySocket.h"

#include "src/appstate/GlobalState.h"

void CProxySocket::AfterConnect(int connected) {
    if (!connected) {
        m_nTestState = -1;
        Message(g_MyProxyType != datalink::kProxyNone ? "连接代理服务器失败..." : "连接服务器失败...");
        return;
    }
    if (g_MyProxyType == datalink::kProxyNone) {
        m_nTestState = 1;
        Message("连接服务器成功...");
        return;
    }
    const short state = m_nProxyState;
    if (state == 0) {
        m_nProxyState = 1;  // the handshake starts with the next write notification
    } else if (state >= 1 && state <= 3) {
        // The handshake is still under way, so the test state stays undecided.
        AsyncSelect(kSelectEvents);
    } else if (state == 4) {
        // Back to 0, so that the next connection begins its handshake from the start.
        m_nProxyState = 0;
        m_nTestState = 1;
        AsyncSelect(kSelectEvents);
        Message("连接代理服务器成功!");
    }
}

void CProxySocket::OnClose(int nErrorCode) {
    m_nTestState = -1;
    CClientSocket::OnClose(nErrorCode);
}

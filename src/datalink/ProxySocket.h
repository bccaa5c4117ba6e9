#pragma once
// CProxySocket: a client socket that only tests whether the configured proxy (and through it a
// server) can be reached. Its test state is 0 while undecided (also after ResetTestState), 1
// when the connection, through the proxy handshake when a proxy is set, stands, and -1 when it
// failed or was closed. Its texts go to the scrolling information bar.

#include "src/datalink/ClientSocket.h"

class CProxySocket : public CClientSocket {
public:
    CProxySocket() = default;

    int GetTestState() const { return m_nTestState; }
    void ResetTestState() { m_nTestState = 0; }

    // CClientSocket overrides
    void AfterConnect(int connected) override;

protected:
    // CAsyncSocket overrides
    void OnClose(int nErrorCode) override;

    int m_nTestState = 0;
};

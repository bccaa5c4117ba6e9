#pragma once
// CInternetSession and CHttpConnection: the class library's HTTP client, on libcurl.
//
// A session holds the agent name, the proxy choice and the time-out options; every request
// it opens copies them when it starts. OpenURL and SendRequest block the calling thread
// until the head of the answer is in, then the body is read through CHttpFile. Failures
// are thrown as CInternetException* (m_dwError: ERROR_INTERNET_...). An HTTP error status is
// not a failure: the caller reads it with QueryInfoStatusCode.
//
// Behaviour kept from the Windows internet functions: redirects are followed unless
// INTERNET_FLAG_NO_AUTO_REDIRECT is given; the system proxy settings (here: the http_proxy,
// https_proxy and no_proxy environment variables) apply with the pre-configured access type.
// Deliberate differences: nothing is cached, so RELOAD/NO_CACHE_WRITE change nothing;
// certificate and host name checks of https stay on whatever flags ask
// (INTERNET_FLAG_IGNORE_CERT_* are ignored); only http and https addresses are served.
//
// Cancelling: the session's cancel token (SetCancelToken, or Abort from any thread) ends
// every wait of its requests within about 50 ms with ERROR_INTERNET_OPERATION_CANCELLED;
// a cancelled token keeps failing new requests of the session until it is Reset.

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"
#include "platform/net/InternetException.h"
#include "platform/net/WinInet.h"

#include <memory>
#include <string>

class CHttpFile;
class CHttpConnection;

namespace platform::net {
struct SessionState;
}

class CInternetSession {
public:
    // pstrAgent null: the program's name. dwAccessType: PRE_CONFIG_INTERNET_ACCESS (the
    // environment's proxy), LOCAL_INTERNET_ACCESS (direct) or CERN_PROXY_INTERNET_ACCESS
    // (pstrProxyName, with pstrProxyBypass as a list of hosts to reach directly).
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS,
                              LPCTSTR pstrProxyName = nullptr, LPCTSTR pstrProxyBypass = nullptr,
                              DWORD dwFlags = 0);
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;
    virtual ~CInternetSession();

    // INTERNET_OPTION_CONNECT_TIMEOUT, _CONNECT_RETRIES, _SEND_TIMEOUT/_CONTROL_SEND_TIMEOUT,
    // _RECEIVE_TIMEOUT/_CONTROL_RECEIVE_TIMEOUT, _DATA_SEND_TIMEOUT, _DATA_RECEIVE_TIMEOUT.
    // FALSE (ERROR_INTERNET_INVALID_OPTION) for others.
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
    BOOL QueryOption(DWORD dwOption, DWORD& rValue) const;

    // Opens an http or https address with a GET and waits for the head of the answer.
    // The caller deletes the file. Throws CInternetException* on failure.
    CHttpFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1, DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                       LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLength = 0);

    // A connection object for OpenRequest; no network traffic yet. The caller deletes it.
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);
    // dwFlags INTERNET_FLAG_SECURE selects https.
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);

    virtual void Close();
    DWORD_PTR GetContext() const;

    // The token that cancels this session's requests (shared with the caller).
    void SetCancelToken(const platform::HttpCancelToken& token);
    platform::HttpCancelToken GetCancelToken() const;
    // Cancels the session's requests now and later; safe from any thread.
    void Abort();

private:
    std::shared_ptr<platform::net::SessionState> m_state;
};

class CHttpConnection {
public:
    enum {
        HTTP_VERB_MIN = 0,
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6,
        HTTP_VERB_MAX = 6,
    };

    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;
    virtual ~CHttpConnection();

    // A request object for the object (path and query) on this server; SendRequest sends
    // it. INTERNET_FLAG_NO_AUTO_REDIRECT in dwFlags refuses redirects. The caller deletes it.
    CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = nullptr,
                           LPCTSTR pstrVersion = nullptr, DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = nullptr,
                           LPCTSTR pstrVersion = nullptr, DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

    virtual void Close();

private:
    friend class CInternetSession;
    CHttpConnection(std::shared_ptr<platform::net::SessionState> state, std::string server,
                    INTERNET_PORT port, bool secure, std::string user, std::string password);

    std::shared_ptr<platform::net::SessionState> m_state;
    std::string m_server;
    INTERNET_PORT m_port;
    bool m_secure;
    std::string m_user;
    std::string m_password;
};

/*
 * Implements the session and connection objects that turn caller arguments into HttpRequest values
 * for CHttpFile. Sessions and their connections share one SessionState, whose mutex guards the
 * options, the closed flag and the cancel token. Both OpenURL and OpenRequest go through
 * MakeRequest, which takes a snapshot of that state, and then add their own headers. OpenURL also
 * starts the request before returning, whereas OpenRequest hands back a file that is yet to be
 * sent.
 */
#include "platform/net/InternetSession.h"

#include "platform/net/HttpFile.h"
#include "platform/net/SessionState.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace platform::net {

// Builds a request from the session's current settings. Since the values are copied, a later
// SetOption affects only requests built after it. The function locks the mutex itself, so a caller
// must not already hold it.
HttpRequest SessionState::MakeRequest(const std::string& url, DWORD flags) const {
    HttpRequest request;
    request.url = url;
    request.followRedirects = !(flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    request.userAgent = agent;
    switch (accessType) {
        case INTERNET_OPEN_TYPE_DIRECT:
            request.proxyMode = ProxyMode::Direct;
            break;
        case INTERNET_OPEN_TYPE_PROXY:
            // A proxy access type without a proxy name falls back to a direct connection.
            request.proxyMode = proxy.empty() ? ProxyMode::Direct : ProxyMode::Explicit;
            request.proxy = proxy;
            request.proxyBypass = proxyBypass;
            break;
        // Every other access type, including an unknown value, takes the proxy from the
        // environment.
        default:
            request.proxyMode = ProxyMode::Environment;
            break;
    }
    // Held only for the fields that setters can change while requests are being built; the agent
    // and proxy fields read above are filled in by the session's constructor.
    std::lock_guard<std::mutex> lock(mutex);
    request.connectTimeoutMs = connectTimeoutMs;
    // The option counts attempts in total, with at least one: 0 and 1 both give a single attempt,
    // 3 gives three.
    request.connectAttempts = std::max<DWORD>(connectRetries, 1);
    request.headerTimeoutMs = receiveTimeoutMs;
    request.bodyTimeoutMs = dataReceiveTimeoutMs;
    request.cancel = cancel;
    return request;
}

// Splits a header block at line feeds and appends a copy of each line to what lines already holds.
// Trailing carriage returns and spaces are cut and blank lines dropped, as an empty line would end
// the header section in HTTP. "A: 1\r\n\r\nB: 2" adds "A: 1" and "B: 2". The last line needs no
// line feed.
void AppendHeaderLines(std::string_view text, std::vector<std::string>& lines) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace platform::net

namespace {

// A length of 0 or -1 means the text is null-terminated; any other length is taken as given,
// without looking for a terminator. The result is a view into the caller's buffer, so it must be
// used while that buffer lives.
std::string_view HeaderText(LPCTSTR headers, DWORD length) {
    if (!headers) return {};
    if (length == 0 || length == static_cast<DWORD>(-1)) return std::string_view(headers);
    return std::string_view(headers, length);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
                                   LPCTSTR pstrProxyName, LPCTSTR pstrProxyBypass, DWORD)
    : m_state(std::make_shared<platform::net::SessionState>()) {
    // Without an agent name the program's name is sent, as the class library does.
    m_state->agent = (pstrAgent && *pstrAgent) ? pstrAgent : program_invocation_short_name;
    m_state->context = dwContext;
    m_state->accessType = dwAccessType;
    if (pstrProxyName) m_state->proxy = pstrProxyName;
    // Only a bypass text that is exactly "<local>" is left out; a longer list is stored unchanged.
    if (pstrProxyBypass && std::strcmp(pstrProxyBypass, "<local>") != 0)
        m_state->proxyBypass = pstrProxyBypass;
}

CInternetSession::~CInternetSession() {
    Close();
}

// Stores a value for requests built later. The lock pairs with the one in MakeRequest, so options
// may be set while another thread opens a request.
BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    switch (dwOption) {
        case INTERNET_OPTION_CONNECT_TIMEOUT:
            m_state->connectTimeoutMs = dwValue;
            return TRUE;
        case INTERNET_OPTION_CONNECT_RETRIES:
            m_state->connectRetries = dwValue;
            return TRUE;
        case INTERNET_OPTION_CONTROL_SEND_TIMEOUT:
            m_state->sendTimeoutMs = dwValue;
            return TRUE;
        case INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT:
            m_state->receiveTimeoutMs = dwValue;
            return TRUE;
        case INTERNET_OPTION_DATA_SEND_TIMEOUT:
            m_state->dataSendTimeoutMs = dwValue;
            return TRUE;
        case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
            m_state->dataReceiveTimeoutMs = dwValue;
            return TRUE;
        // Accepted without storing the value, and QueryOption does not know this option.
        case INTERNET_OPTION_CONNECT_BACKOFF:
            return TRUE;
        default:
            SetLastError(ERROR_INTERNET_INVALID_OPTION);
            return FALSE;
    }
}

// On failure rValue keeps whatever the caller had in it.
BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& rValue) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    switch (dwOption) {
        case INTERNET_OPTION_CONNECT_TIMEOUT:
            rValue = m_state->connectTimeoutMs;
            return TRUE;
        case INTERNET_OPTION_CONNECT_RETRIES:
            rValue = m_state->connectRetries;
            return TRUE;
        case INTERNET_OPTION_CONTROL_SEND_TIMEOUT:
            rValue = m_state->sendTimeoutMs;
            return TRUE;
        case INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT:
            rValue = m_state->receiveTimeoutMs;
            return TRUE;
        case INTERNET_OPTION_DATA_SEND_TIMEOUT:
            rValue = m_state->dataSendTimeoutMs;
            return TRUE;
        case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
            rValue = m_state->dataReceiveTimeoutMs;
            return TRUE;
        default:
            SetLastError(ERROR_INTERNET_INVALID_OPTION);
            return FALSE;
    }
}

CHttpFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags, LPCTSTR pstrHeaders,
                                     DWORD dwHeadersLength) {
    {
        // The lock has its own block because MakeRequest locks the same mutex further down, and
        // std::mutex cannot be locked twice by one thread. If the throw happens, unwinding
        // releases it.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->closed) AfxThrowInternetException(dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    }
    if (!pstrURL || !*pstrURL) AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
    std::string_view url(pstrURL);
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        AfxThrowInternetException(dwContext, url.find("://") != std::string_view::npos
                                                 ? ERROR_INTERNET_UNRECOGNIZED_SCHEME
                                                 : ERROR_INTERNET_INVALID_URL);
    }
    platform::net::HttpRequest request = m_state->MakeRequest(std::string(url), dwFlags);
    platform::net::AppendHeaderLines(HeaderText(pstrHeaders, dwHeadersLength), request.headers);
    // The unique_ptr deletes the file if Start throws; ownership passes to the caller only once
    // the request has started.
    std::unique_ptr<CHttpFile> file(new CHttpFile(m_state, request, std::string(), dwContext));
    file->Start();
    return file.release();
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword) {
    // Passes no flags, so requests use plain http unless OpenRequest is given
    // INTERNET_FLAG_SECURE.
    return GetHttpConnection(pstrServer, DWORD{0}, nPort, pstrUserName, pstrPassword);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword) {
    // There is no context parameter here, so the exception carries the session's own.
    if (!pstrServer || !*pstrServer) AfxThrowInternetException(m_state->context, ERROR_INTERNET_INVALID_URL);
    bool secure = dwFlags & INTERNET_FLAG_SECURE;
    // The connection gets its own shared reference to the state and copies of the strings, so it
    // can outlive both the session object and the caller's buffers.
    return new CHttpConnection(m_state, pstrServer, nPort, secure, pstrUserName ? pstrUserName : "",
                               pstrPassword ? pstrPassword : "");
}

// Makes later OpenURL calls throw. It does not touch the cancel token, so stopping requests that
// are under way is the job of Abort.
void CInternetSession::Close() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->closed = true;
}

DWORD_PTR CInternetSession::GetContext() const {
    return m_state->context;
}

// Requests already built hold a copy of the earlier token, so cancelling the new one does not
// reach them through that copy.
void CInternetSession::SetCancelToken(const platform::HttpCancelToken& token) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->cancel = token;
}

platform::HttpCancelToken CInternetSession::GetCancelToken() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->cancel;
}

void CInternetSession::Abort() {
    // Cancel runs on a copy of the token after the lock is released, which relies on copies
    // sharing one cancel state.
    GetCancelToken().Cancel();
}

CHttpConnection::CHttpConnection(std::shared_ptr<platform::net::SessionState> state, std::string server,
                                 INTERNET_PORT port, bool secure, std::string user, std::string password)
    : m_state(std::move(state)),
      m_server(std::move(server)),
      m_port(port),
      m_secure(secure),
      m_user(std::move(user)),
      m_password(std::move(password)) {}

CHttpConnection::~CHttpConnection() {
    Close();
}

void CHttpConnection::Close() {}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags) {
    // Indexed by the HTTP_VERB_ values, so the order must follow that enum: 0 is POST and 6 is
    // UNLINK. The range check below keeps the index inside the table.
    static const char* const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
    if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX)
        AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
    return OpenRequest(kVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion,
                       dwFlags);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR,
                                        DWORD dwFlags) {
    std::string object = (pstrObjectName && *pstrObjectName) ? pstrObjectName : "/";
    if (object.front() != '/') object.insert(object.begin(), '/');
    // Either flag is enough for https; a request cannot turn it off on a secure connection.
    bool secure = m_secure || (dwFlags & INTERNET_FLAG_SECURE);
    std::string url = secure ? "https://" : "http://";
    // A colon in the server name marks an IPv6 address, which needs brackets to keep its colons
    // apart from the port's.
    bool ipv6 = m_server.find(':') != std::string::npos;
    url += ipv6 ? "[" + m_server + "]" : m_server;
    if (m_port != INTERNET_INVALID_PORT_NUMBER) url += ":" + std::to_string(m_port);
    url += object;

    platform::net::HttpRequest request = m_state->MakeRequest(url, dwFlags);
    request.method = (pstrVerb && *pstrVerb) ? pstrVerb : "GET";
    // The credentials travel in their own fields and not in the URL, so they need no escaping
    // there.
    request.user = m_user;
    request.password = m_password;
    if (pstrReferer && *pstrReferer) request.headers.push_back(std::string("Referer: ") + pstrReferer);
    if (ppstrAcceptTypes && *ppstrAcceptTypes) {
        std::string accept = "Accept: ";
        for (LPCTSTR* type = ppstrAcceptTypes; *type; ++type) {
            if (type != ppstrAcceptTypes) accept += ", ";
            accept += *type;
        }
        request.headers.push_back(accept);
    }
    return new CHttpFile(m_state, request, object, dwContext);
}

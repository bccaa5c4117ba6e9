#pragma once
// One HTTP exchange on libcurl, driven on the calling thread.
//
// Start sends the request and returns once the head of the final response is in (redirects
// followed when asked); the body is then pulled through Read/ReadLine as the caller wants
// it. The body is buffered up to kBufferCap bytes: beyond that the transfer is paused until
// the caller reads, so a large answer never piles up in memory. Waits end on the time-outs
// of the request, on its cancel token (looked at every 50 ms) and on Abort.
//
// Time-outs: connectTimeoutMs bounds each connection attempt (name lookup, TCP and TLS);
// up to connectAttempts attempts are made when connecting fails. Once connected,
// headerTimeoutMs bounds any silence before the response head is complete (a request body
// still going out counts as activity) and bodyTimeoutMs any silence while the body arrives
// (0 or INFINITE: no limit).

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

enum class ProxyMode {
    Environment,  // http_proxy, https_proxy, no_proxy as the system configures them
    Direct,       // no proxy at all
    Explicit,     // the proxy named in the request
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::string> headers;  // "Name: value" lines
    std::string body;
    bool followRedirects = true;
    std::string userAgent;
    ProxyMode proxyMode = ProxyMode::Environment;
    std::string proxy;
    std::string proxyBypass;
    std::string user;  // server authentication, when not empty
    std::string password;
    DWORD connectTimeoutMs = 60000;
    DWORD connectAttempts = 1;
    DWORD headerTimeoutMs = 30000;
    DWORD bodyTimeoutMs = 30000;
    uint64_t maxBodyBytes = 0;  // 0: no limit; more fails with ERROR_INTERNET_BODY_TOO_LARGE
    HttpCancelToken cancel;
};

class HttpTransfer {
public:
    static constexpr size_t kBufferCap = 256 * 1024;

    HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    // Sends the request and waits for the response head. false: Error() says why.
    bool Start(const HttpRequest& request);

    // The internet-layer error of the failure that ended the transfer (ERROR_INTERNET_...), 0 if none.
    DWORD Error() const { return m_error; }
    bool Started() const { return m_started; }

    long Status() const { return m_status; }
    const std::string& StatusLine() const { return m_statusLine; }
    // Status line and header lines, each ended by CR LF, then an empty line.
    std::string RawHeaders() const;
    // The value of the last header of that name (case ignored), without surrounding spaces.
    std::optional<std::string> Header(std::string_view name) const;
    // Every value of headers of that name, in order.
    std::vector<std::string> HeaderValues(std::string_view name) const;
    std::optional<uint64_t> ContentLength() const;

    // Reads up to `size` bytes, waiting until they are there or the body ends. Returns the
    // number read (0: end of body), or -1 on an error (Error()).
    long Read(void* buffer, size_t size);
    // Waits until at least one byte is buffered or the body ended; returns the number of
    // buffered bytes (0: end), or -1 on an error.
    long WaitAvailable();
    // Reads one line into `line` (replacing it): the bytes up to and including '\n', at most
    // maxBytes of them. Returns 1 when something was read, 0 at the end of the body, -1 on
    // an error.
    int ReadLine(std::string& line, size_t maxBytes);

    // Ends the transfer now; later reads fail with ERROR_INTERNET_OPERATION_CANCELLED.
    void Abort();

private:
    struct Curl;

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnConnected(void* self, char*, char*, int, int);
    static int OnProgress(void* self, int64_t, int64_t, int64_t, int64_t uploaded);

    bool Configure();
    bool Launch();
    // Runs the transfer until `ready` holds, the transfer ends or fails. false on failure.
    template <typename Ready>
    bool PumpUntil(Ready ready);
    void CollectResult();
    void Fail(DWORD error);
    size_t Buffered() const { return m_buffer.size() - m_readPos; }
    void Consume(size_t count);
    void ResumeIfPaused();

    Curl* m_curl = nullptr;
    HttpRequest m_request;
    bool m_started = false;
    bool m_connected = false;
    bool m_headersDone = false;
    bool m_finished = false;
    bool m_paused = false;
    DWORD m_error = 0;
    DWORD m_attempt = 0;
    long m_status = 0;
    std::string m_statusLine;
    std::vector<std::string> m_headerLines;
    std::string m_buffer;
    size_t m_readPos = 0;
    uint64_t m_bodyBytes = 0;
    int64_t m_lastActivityMs = 0;
    int64_t m_uploaded = 0;
};

// The internet-layer error for a libcurl result.
DWORD InternetErrorFromCurl(int curlCode);

}  // namespace platform::net

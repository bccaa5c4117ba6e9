#pragma once
// HTTP GET for the rest of the terminal: web services (JSON lists, pop-up pages) and any other
// text read from a web address.
//
//   http::SynRequest     blocks the calling thread until the request is done (any thread);
//   http::AsynRequest    queues the request to a pool of three worker threads and returns at
//                        once; the callback runs later on the user-interface thread (through the
//                        event centre), and never after the owner token has been destroyed.
//
// Callers check IsSuccess, ignore failed responses, then read the body (mostly UTF-8 JSON).
// https keeps certificate and host name verification on.

#include "src/basekit/EventCenter.h"

#include <cstdint>
#include <functional>
#include <string>

class CInternetSession;

namespace http {

class HttpResponse {
public:
    // 1 for a status from 200 to 298 inclusive (299 counts as failure), else 0.
    int IsSuccess() const { return m_nHttpCode >= 200 && m_nHttpCode <= 298 ? 1 : 0; }
    // -1 until a request reached the server; 0 when its status could not be read.
    int GetHttpCode() const { return m_nHttpCode; }
    // The body as received, without line feeds and without a leading UTF-8 byte-order mark.
    const std::string& GetBody() const { return m_strBody; }
    // The raw response headers, each line ended by CR LF.
    const std::string& GetHeader() const { return m_strHeader; }

    void SetHttpCode(int code) { m_nHttpCode = code; }
    void SetBody(const std::string& body) { m_strBody = body; }
    void SetHeader(const std::string& header) { m_strHeader = header; }
    // The address actually requested (after the scheme was added); there is no getter.
    void SetUrl(const std::string& url) { m_strUrl = url; }

private:
    int32_t m_nHttpCode = -1;
    std::string m_strBody;
    std::string m_strHeader;
    std::string m_strUrl;
};

using HttpCallback = std::function<void(HttpResponse&)>;

// The callback event of an asynchronous request; always on the heap (Release_ deletes it).
class CHttpBack : public IEvent {
public:
    explicit CHttpBack(HttpCallback callable);

    // IEvent overrides
    void Process() override;  // nothing when the event was cancelled

    HttpResponse& GetResponse() { return m_response; }

protected:
    void Release_() override;

private:
    HttpCallback m_callable;
    HttpResponse m_response;
};

// The request's transfer limits.
constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kSendTimeoutMs = 2000;
constexpr uint32_t kReceiveTimeoutMs = 5000;
constexpr uint32_t kConnectRetries = 3;
// Bodies larger than this fail like a transport error (nothing the terminal reads comes close).
constexpr uint64_t kMaxBodyBytes = 64ull << 20;

// Gives the session the limits above (connect, send and receive time-outs, connect tries): the
// limits of every HTTP session of the terminal, these requests' and the other readers'.
void ApplyTransferLimits(CInternetSession& session);

// 1 when the server answered (whatever its status) and the body arrived whole; 0 when the URL is
// null or the transfer failed (the response's status, body and header are then left as they
// were). An address without "://" within its first nine characters gets "http://" in front.
int SynRequest(const char* url, HttpResponse& response);

// Queues a GET of url; 1 when queued, 0 when url or owner is null (nothing is queued and the
// callback is dropped). The callback runs on the user-interface thread with the response --
// also for a failed transfer (status -1, 100 ms after the failure) -- unless the owner token
// has been destroyed first. Call on the user-interface thread.
int AsynRequest(const char* url, HttpCallback callback, CLifeCycle* owner);

}  // namespace http

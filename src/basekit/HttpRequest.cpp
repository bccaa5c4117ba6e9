#include "src/basekit/HttpRequest.h"

#include "src/basekit/HttpRequestPool.h"

#include "platform/core/Process.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>

namespace http {

namespace {

// Reload from the server, keep the connection, binary transfer.
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY;
static_assert(kOpenFlags == 0x80400002);

// A scheme of up to eight characters ("https", "http") is kept; anything else gets "http://".
constexpr size_t kLastSchemeEnd = 8;
constexpr DWORD kFailurePauseMs = 100;
constexpr UINT kReadChunk = 16 * 1024;

std::string WithScheme(const char* url) {
    std::string address = url;
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos || scheme > kLastSchemeEnd) address.insert(0, "http://");
    return address;
}

void TraceFailure(const std::string& address, CInternetException* error) {
    if (!platform::DebugOutputEnabled()) return;
    char text[256] = {};
    error->GetErrorMessage(text, sizeof text);
    TRACE("http: %s failed: %s\n", address.c_str(), text);
}

// The blocking request; `cancel`, when given, ends its waits from another thread.
int RunRequest(const char* url, HttpResponse& response, const platform::HttpCancelToken* cancel) {
    if (!url) return 0;
    const std::string address = WithScheme(url);
    response.SetUrl(address);

    CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    if (cancel) session.SetCancelToken(*cancel);
    ApplyTransferLimits(session);

    std::unique_ptr<CHttpFile> file;
    std::string body;
    DWORD status = 0;  // stays 0 when the status cannot be read
    CString header;
    try {
        file.reset(session.OpenURL(address.c_str(), 1, kOpenFlags));
        // The body's lines joined without their line feeds (carriage returns stay).
        char chunk[kReadChunk];
        for (;;) {
            const UINT got = file->Read(chunk, kReadChunk);
            if (got == 0) break;
            std::copy_if(chunk, chunk + got, std::back_inserter(body), [](char c) { return c != '\n'; });
            if (body.size() > kMaxBodyBytes) {
                TRACE("http: %s: body larger than %llu bytes, dropped\n", address.c_str(),
                      static_cast<unsigned long long>(kMaxBodyBytes));
                file->Abort();
                session.Close();
                return 0;
            }
        }
        file->QueryInfoStatusCode(status);
        file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, header);
    } catch (CInternetException* error) {
        TraceFailure(address, error);
        error->Delete();
        if (file) file->Close();
        session.Close();
        return 0;
    }

    static const char kBom[] = "\xEF\xBB\xBF";
    if (body.size() > 3 && body.compare(0, 3, kBom) == 0) body.erase(0, 3);
    response.SetBody(body);
    response.SetHttpCode(static_cast<int>(status));
    response.SetHeader(std::string(header.GetString(), static_cast<size_t>(header.GetLength())));
    file->Close();
    session.Close();
    return 1;
}

}  // namespace

void ApplyTransferLimits(CInternetSession& session) {
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
    session.SetOption(INTERNET_OPTION_CONTROL_SEND_TIMEOUT, kSendTimeoutMs);
    session.SetOption(INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, kReceiveTimeoutMs);
    session.SetOption(INTERNET_OPTION_DATA_SEND_TIMEOUT, kSendTimeoutMs);
    session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, kReceiveTimeoutMs);
    session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, kConnectRetries);
}

// ---------------------------------------------------------------------------------------------
// CHttpBack

CHttpBack::CHttpBack(HttpCallback callable) : m_callable(std::move(callable)) {}

void CHttpBack::Process() {
    if (IsInvalid()) return;
    if (m_callable) m_callable(m_response);
}

void CHttpBack::Release_() {
    delete this;
}

// ---------------------------------------------------------------------------------------------
// Requests

int SynRequest(const char* url, HttpResponse& response) {
    return RunRequest(url, response, nullptr);
}

int AsynRequest(const char* url, HttpCallback callback, CLifeCycle* owner) {
    if (!url || !owner) return 0;
    CHttpRequestPool& pool = CHttpRequestPool::Instance();
    auto* event = new CHttpBack(std::move(callback));
    // Recorded here, on the owner's thread: destroying the owner while the request is pending
    // cancels the callback.
    owner->RecordEvent(event);
    if (!pool.Queue(url, event, owner)) {
        event->Release();  // the token's reference remains and frees it
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pool

struct CHttpRequestPool::Shared {
    struct Entry {
        std::string url;
        CHttpBack* event = nullptr;
        CLifeCycle* owner = nullptr;
    };

    std::mutex mutex;
    std::condition_variable wake;      // an entry was queued, or the pool stops
    std::condition_variable ended;     // a worker ended
    std::deque<Entry> queue;           // guarded by mutex
    bool stopped = false;              // guarded by mutex: once set, nothing is queued or posted
    int running = 0;                   // guarded by mutex: workers that have not ended
    platform::HttpCancelToken cancel;  // ends the transfers in flight at teardown
};

void CHttpRequestPool::WorkerMain(std::shared_ptr<Shared> shared) {
    for (;;) {
        Shared::Entry entry;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopped || !shared->queue.empty(); });
            if (shared->stopped) break;  // entries still queued are dropped by the destructor
            entry = std::move(shared->queue.front());
            shared->queue.pop_front();
        }

        if (entry.url.empty()) {
            entry.event->SetInvalid();  // no request, no callback: the delivery only releases it
        } else if (!RunRequest(entry.url.c_str(), entry.event->GetResponse(), &shared->cancel)) {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait_for(lock, std::chrono::milliseconds(kFailurePauseMs),
                                  [&] { return shared->stopped; });
        }

        bool posted = false;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (!shared->stopped) {
                GetEventCenter().PostEvent(entry.event, nullptr);  // recorded in the token when queued
                posted = true;
            }
        }
        if (!posted) {
            entry.event->Release();  // the pool is going away: no callback
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        --shared->running;
    }
    shared->ended.notify_all();
}

CHttpRequestPool::CHttpRequestPool(int threads, DWORD stopWaitMs)
    : m_shared(std::make_shared<Shared>()), m_stopWaitMs(stopWaitMs) {
    // The centre exists before the pool, so it is destroyed after it at process exit.
    GetEventCenter();
    const int count = std::max(threads, 1);
    for (int i = 0; i < count; ++i) {
        try {
            {
                std::lock_guard<std::mutex> lock(m_shared->mutex);
                ++m_shared->running;
            }
            m_threads.emplace_back(&CHttpRequestPool::WorkerMain, m_shared);
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            --m_shared->running;
            TRACE("http: a request worker could not be started\n");
        }
    }
}

CHttpRequestPool::~CHttpRequestPool() {
    std::deque<Shared::Entry> discarded;
    bool allEnded;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->stopped = true;
        discarded.swap(m_shared->queue);
        m_shared->cancel.Cancel();
        m_shared->wake.notify_all();
        allEnded = m_shared->ended.wait_for(lock, std::chrono::milliseconds(m_stopWaitMs),
                                            [&] { return m_shared->running == 0; });
    }
    for (std::thread& thread : m_threads) {
        if (allEnded)
            thread.join();
        else
            thread.detach();  // it keeps its own reference to the shared state
    }
    if (!allEnded)
        TRACE("http: request workers still running after %u ms are left to finish\n",
              static_cast<unsigned>(m_stopWaitMs));
    // Entries never started: no request, no callback; their owner tokens keep their own references.
    for (auto& entry : discarded) entry.event->Release();
}

CHttpRequestPool& CHttpRequestPool::Instance() {
    static CHttpRequestPool pool;
    return pool;
}

bool CHttpRequestPool::Queue(const std::string& url, CHttpBack* event, CLifeCycle* owner) {
    if (!event) return false;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->stopped || m_shared->queue.size() >= kMaxQueued) return false;
        m_shared->queue.push_back(Shared::Entry{url, event, owner});
    }
    m_shared->wake.notify_one();
    return true;
}

int CHttpRequestPool::RunningWorkers() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->running;
}

}  // namespace http

/*
 * Downloads queued files one after another on a single worker thread and reports each result by
 * window message or callback. Requests are added from any thread under m_lock; the worker takes
 * the front one, fetches it with no lock held, then reports it. A second lock covers the
 * reporting, so that removing a receiver can wait for a report in progress. The worker starts
 * paused and serves nothing until it is resumed or stopped. A stop is final for the object: the
 * worker runs through what is still queued and then ends.
 */
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "src/fetchpack/DataServerFetch.h"

#include "platform/core/Afx.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace fetchpack {

namespace {

constexpr auto kIdlePoll = std::chrono::milliseconds(50);

// Cuts to 254 bytes plus the terminator; null becomes an empty string.
void CopyCut(char (&dest)[255], const char* src) {
    std::snprintf(dest, sizeof(dest), "%s", src ? src : "");
}

// Paths of window reports, kept alive for the receivers: a posted message is handled later, on
// another thread, and the receiver never frees it. The store keeps the latest reports of every
// downloader of the process.
const char* KeepWindowReportPath(const char* path) {
    static std::mutex lock;
    static std::deque<std::unique_ptr<std::string>> kept;
    std::lock_guard<std::mutex> guard(lock);
    // Each path lives in its own heap string, so the returned pointer holds until
    // kKeptWindowReports newer paths have pushed it out.
    kept.push_back(std::make_unique<std::string>(path));
    const char* text = kept.back()->c_str();
    if (kept.size() > static_cast<size_t>(kKeptWindowReports)) kept.pop_front();
    return text;
}

// A request of the file at serverPath for localPath, without its receiver.
tagTDownFile FileRequest(const char* serverPath, const char* localPath, LONG localSize, LONG localTime,
                         int key, int extra) {
    // The caller still has to set the receiver and nNotifyKind; the notify kind decides how the
    // result is delivered.
    tagTDownFile r;
    CopyCut(r.szServerPath, serverPath);
    CopyCut(r.szLocalPath, localPath);
    r.lLocalSize = localSize;
    r.lLocalTime = localTime;
    r.nKey = key;
    r.nExtra = extra;
    return r;
}

}  // namespace

class ThreadDownLoadFileImpl {
public:
    ThreadDownLoadFileImpl() : m_worker([this] { Run(); }) {}

    ~ThreadDownLoadFileImpl() {
        // Clearing comes first, otherwise the stopped worker would still serve and report every
        // queued request. The join then waits for the request in hand, its report included.
        Clear();
        Stop();
        if (m_worker.joinable()) m_worker.join();
    }

    void InitServerInfo(const char* host, int port) {
        // The worker copies host and port when it takes a request, so a change applies from the
        // next one on.
        std::lock_guard<std::mutex> guard(m_lock);
        m_host = host ? host : "";
        m_port = port;
    }

    void Add(const tagTDownFile& request, bool atHead, bool replaceSameKey) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (replaceSameKey) {
            auto first = std::find_if(m_queue.begin(), m_queue.end(),
                                      [&](const tagTDownFile& r) { return r.nKey == request.nKey; });
            // The first match is overwritten in place and keeps its turn, whatever atHead says,
            // and later ones with that key are erased. Keys 5, 7, 5 with a new 5 become new 5, 7.
            // Only the key is compared, not the receiver.
            if (first != m_queue.end()) {
                *first = request;
                for (auto it = std::next(first); it != m_queue.end();)
                    it = it->nKey == request.nKey ? m_queue.erase(it) : std::next(it);
                return;
            }
        }
        // The worker is not woken here; when idle it finds the request at its next poll, within
        // about 50 ms.
        if (atHead)
            m_queue.push_front(request);
        else
            m_queue.push_back(request);
    }

    template <typename Match>
    void Remove(Match match) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.remove_if(match);
            // The request being served has already left the queue, so it can only be marked. Its
            // download goes on; just the report is dropped.
            if (m_serving && match(m_current)) m_currentDropped = true;
        }
        // A report of the request being served may be running: wait for it, unless the remove
        // comes from that report's own callback.
        if (std::this_thread::get_id() != m_worker.get_id()) std::lock_guard<std::mutex> wait(m_reportLock);
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.clear();
    }

    void Stop() {
        // The flag is set before the lock is taken and the notify sent under it, so a worker about
        // to wait cannot miss the stop. Lifting the pause is needed too, since a paused worker
        // would not get as far as testing the flag.
        m_stop.store(true);
        m_cancel.Cancel();
        std::lock_guard<std::mutex> guard(m_lock);
        m_paused = false;
        m_wake.notify_all();
    }

    void SetPaused(bool paused) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Ignored after a stop: pausing again could leave the worker waiting forever and block the
        // destructor's join.
        if (m_stop.load()) return;
        m_paused = paused;
        m_wake.notify_all();
    }

    int Count() const {
        std::lock_guard<std::mutex> guard(m_lock);
        // Leaves out the request being served.
        return static_cast<int>(m_queue.size());
    }

private:
    void Run() {
        for (;;) {
            tagTDownFile request;
            std::string host;
            int port = 80;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                // A pause is looked at only here, between requests; a running download finishes
                // first.
                m_wake.wait(guard, [this] { return !m_paused; });
                if (m_queue.empty()) {
                    // The stop is tested only once the queue is empty, so requests still queued at
                    // a stop are each served and reported, normally as stopped.
                    if (m_stop.load()) return;
                    m_wake.wait_for(guard, kIdlePoll, [this] { return m_stop.load(); });
                    continue;
                }
                request = m_queue.front();
                m_queue.pop_front();
                // Copied under the same lock as the pop, so a Remove finds the request either in
                // the queue or as the current one, with no gap between.
                m_current = request;
                m_serving = true;
                m_currentDropped = false;
                host = m_host;
                port = m_port;
            }
            // Runs without m_lock, so adding, removing and counting do not wait for the network.
            const int result = Serve(request, host, port);
            Report(request, result);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // Cleared only after the report, so that a Remove during download or reporting
                // still matches.
                m_serving = false;
            }
            if (!m_stop.load()) {
                std::unique_lock<std::mutex> guard(m_lock);
                // Leaves about 50 ms between two requests, cut short by a stop.
                m_wake.wait_for(guard, kIdlePoll, [this] { return m_stop.load(); });
            }
        }
    }

    int Serve(const tagTDownFile& request, const std::string& host, int port) {
        // A host that names its own port (the web address of the settings may: "host:port")
        // keeps it; another port behind it would make the address invalid.
        char base[300];
        if (host.find(':') != std::string::npos)
            std::snprintf(base, sizeof(base), "http://%s", host.c_str());
        else
            std::snprintf(base, sizeof(base), "http://%s:%d", host.c_str(), port);
        const std::string url = GetFileByPathUrl(base, request.szServerPath, request.lLocalSize,
                                                 request.lLocalTime, request.nExtra);
        if (url.empty()) return -1;  // the server path does not fit the request
        FetchOptions options;
        options.agent = "TyierxwwIDV__037";
        // Only reads the flag and does not clear it, so one stop also ends the requests after this
        // one.
        options.stopRequested = [this] { return m_stop.load(); };
        options.cancel = m_cancel;
        return MapQueued(FetchToFile(url.c_str(), request.szLocalPath, options));
    }

    void Report(const tagTDownFile& request, int result) {
        // Held through the whole report, which is what Remove waits on. m_lock is taken inside it,
        // so no code may take m_reportLock while holding m_lock; Remove releases m_lock first for
        // that reason.
        std::lock_guard<std::mutex> reporting(m_reportLock);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Remove marks first and waits second: either the mark is seen here, or the report is
            // already under way and Remove waits for it. m_lock is then released, so a callback
            // can add or remove requests.
            if (m_currentDropped) return;
        }
        if (request.nNotifyKind == 1) {
            if (request.hWnd)
                ::PostMessage(request.hWnd, kMsgDownLoadFileComplete,
                              reinterpret_cast<WPARAM>(KeepWindowReportPath(request.szLocalPath)), result);
        } else if (request.nNotifyKind == 2 && request.pCallback) {
            // This kind runs on the worker thread, and the path is valid only during the call; a
            // receiver that needs it later has to copy it.
            const std::string path(request.szLocalPath);  // the report's own copy
            try {
                request.pCallback(request.pOwner, kMsgDownLoadFileComplete,
                                  reinterpret_cast<WPARAM>(path.c_str()), result);
            } catch (...) {
                TRACE("download completion callback threw\n");
            }
        }
    }

    mutable std::mutex m_lock;  // queue, host, port, pause, the request being served
    std::mutex m_reportLock;    // held while a report is made
    std::condition_variable m_wake;
    std::list<tagTDownFile> m_queue;
    std::string m_host;
    int m_port = 80;
    // Starts paused, so requests can be queued before the server address is set.
    bool m_paused = true;
    std::atomic<bool> m_stop{false};
    platform::HttpCancelToken m_cancel;
    tagTDownFile m_current;
    bool m_serving = false;
    bool m_currentDropped = false;
    std::thread m_worker;  // last: starts after every other member is built
};

}  // namespace fetchpack

using fetchpack::ThreadDownLoadFileImpl;

CProxy_CThreadDownLoadFile::CProxy_CThreadDownLoadFile() {
    try {
        // Starting the thread can throw, for instance when the system has no resources for one.
        m_pImpl = std::make_unique<ThreadDownLoadFileImpl>();
    } catch (...) {
        m_pImpl.reset();  // no worker: the facade does nothing
    }
}

CProxy_CThreadDownLoadFile::~CProxy_CThreadDownLoadFile() = default;

void CProxy_CThreadDownLoadFile::InitServerInfo(const char* host, int port) {
    if (m_pImpl) m_pImpl->InitServerInfo(host, port);
}

void CProxy_CThreadDownLoadFile::AddDownLoadFileToList_GetFileByPath(HWND hWnd, const char* serverPath,
                                                                     const char* localPath, LONG localSize,
                                                                     LONG localTime, int key, bool atHead,
                                                                     bool replaceSameKey, int extra) {
    if (!m_pImpl) return;
    tagTDownFile r = fetchpack::FileRequest(serverPath, localPath, localSize, localTime, key, extra);
    r.hWnd = hWnd;
    // Marks a window receiver: the result is posted to hWnd, and removal by window matches only
    // this kind.
    r.nNotifyKind = 1;
    m_pImpl->Add(r, atHead, replaceSameKey);
}

void CProxy_CThreadDownLoadFile::AddDownLoadFileToList_GetFileByPath_Moudle(
    void* owner, DownLoadFileCallback callback, const char* serverPath, const char* localPath, LONG localSize,
    LONG localTime, int key, bool atHead, bool replaceSameKey, int extra) {
    if (!m_pImpl) return;
    tagTDownFile r = fetchpack::FileRequest(serverPath, localPath, localSize, localTime, key, extra);
    r.pCallback = callback;
    r.pOwner = owner;
    // Marks a callback receiver, matched on removal by its owner pointer.
    r.nNotifyKind = 2;
    m_pImpl->Add(r, atHead, replaceSameKey);
}

void CProxy_CThreadDownLoadFile::RemoveDownLoadFileToList_GetFileByPath(HWND hWnd) {
    if (m_pImpl)
        m_pImpl->Remove([hWnd](const tagTDownFile& r) { return r.nNotifyKind == 1 && r.hWnd == hWnd; });
}

void CProxy_CThreadDownLoadFile::RemoveDownLoadFileToList_GetFileByPath_Moudle(void* owner) {
    // Once this returns on another thread than the worker's, no callback for this owner is running
    // or will follow from earlier requests, so the owner may be destroyed. The caller must not
    // hold a lock that its callback needs.
    if (m_pImpl)
        m_pImpl->Remove([owner](const tagTDownFile& r) { return r.nNotifyKind == 2 && r.pOwner == owner; });
}

void CProxy_CThreadDownLoadFile::ClearDownFileList() {
    // Drops waiting requests without any report; the one being served goes on and still reports.
    if (m_pImpl) m_pImpl->Clear();
}

void CProxy_CThreadDownLoadFile::StopDownLoad() {
    if (m_pImpl) m_pImpl->Stop();
}

void CProxy_CThreadDownLoadFile::SuspendDownLoad() {
    if (m_pImpl) m_pImpl->SetPaused(true);
}

void CProxy_CThreadDownLoadFile::ResumeDownLoad() {
    if (m_pImpl) m_pImpl->SetPaused(false);
}

int CProxy_CThreadDownLoadFile::GetQueuedCount() const {
    return m_pImpl ? m_pImpl->Count() : 0;
}

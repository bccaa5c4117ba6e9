#pragma once
// The worker pool behind http::AsynRequest (internal to the base library; tests use it too).
//
// Entries (URL, callback event, owner token) wait in a first-in first-out queue; each queued
// entry wakes one worker. Each worker runs one blocking request at a time, then posts the event
// to the event centre, so at most `threads` requests are in flight.
//
// The pool synchronises with the standard library rather than the platform's wait functions: the
// process-wide pool is destroyed at process exit, after the exiting thread's thread-local state
// is gone.
//
// Teardown never kills a thread: the destructor raises the stop flag, cancels the transfers in
// flight (they end within about 50 ms), and waits up to stopWaitMs for the workers to end.
// Entries still queued are discarded without request and without callback, and nothing is
// posted after the destructor has begun. A worker that is somehow still running after the wait
// is left to finish on its own; the state it uses is shared with it, so nothing is freed under it.

#include "src/basekit/HttpRequest.h"

#include "platform/core/WinDef.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace http {

class CHttpRequestPool {
public:
    static constexpr int kThreadCount = 3;
    static constexpr DWORD kStopWaitMs = 500;
    // The most requests that can wait in the queue.
    static constexpr size_t kMaxQueued = 10000;

    explicit CHttpRequestPool(int threads = kThreadCount, DWORD stopWaitMs = kStopWaitMs);
    CHttpRequestPool(const CHttpRequestPool&) = delete;
    CHttpRequestPool& operator=(const CHttpRequestPool&) = delete;
    ~CHttpRequestPool();

    // The process-wide pool, created (with its workers) on first use.
    static CHttpRequestPool& Instance();

    // Appends an entry (the queue takes the event's creator reference); false when the queue is
    // full, in which case nothing changed.
    bool Queue(const std::string& url, CHttpBack* event, CLifeCycle* owner);

    // Workers that have not ended yet (for tests).
    int RunningWorkers() const;

private:
    struct Shared;
    static void WorkerMain(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_threads;
    DWORD m_stopWaitMs;
};

}  // namespace http

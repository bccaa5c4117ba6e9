#pragma once
// The queued data-server downloader: a queue of GetFileByPath requests served one at a time by
// its own worker thread. Each finished request is reported as message 7024 with wParam the
// local path (const char*) and lParam the result code (DownloadResult.h), either posted to a
// window or passed to a callback with an owner pointer (the module form; in the terminal the
// callback is CModule::PostMsgModule, which queues the report for the module-message thread).
//
// The report's path is a copy of its own, never a buffer the next request rewrites: for the
// module form it is valid during the callback (the callback copies what it keeps); for the
// window form it is kept alive in a process-wide store of the latest kKeptWindowReports reports.
// No report is made for a request that was removed, cleared or replaced, and none is made for a
// window or owner after RemoveDownLoadFileToList_... has returned for it, even for the request
// being served at that moment (the remove waits for a report that is being made).
//
// The worker is created paused: nothing is served before the first ResumeDownLoad. A stop
// (StopDownLoad or destruction) cuts off a running transfer within one chunk with -6; the
// worker ends when it finds the queue empty while the stop is in force. The destructor clears
// the queue, stops and waits for the worker.

#include "platform/core/WinDef.h"

#include <memory>

namespace fetchpack {
class ThreadDownLoadFileImpl;
}

// Completion callback of the module form: (owner, 7024, wParam = const char* local path,
// lParam = result code). Its result is ignored.
using DownLoadFileCallback = int(PASCAL*)(void* owner, int msg, WPARAM wParam, LPARAM lParam);

constexpr int kMsgDownLoadFileComplete = 7024;
constexpr int kKeptWindowReports = 1024;

// One queued request, copied whole into and out of the queue.
struct tagTDownFile {
    DownLoadFileCallback pCallback = nullptr;  // module form
    HWND hWnd = nullptr;                       // window form
    void* pOwner = nullptr;                    // module form: callback's first argument
    int nNotifyKind = 0;                       // 1 window form, 2 module form
    char szServerPath[255] = {};               // at most 254 characters, longer input is cut
    char szLocalPath[255] = {};
    LONG lLocalSize = 0;  // caller's local copy: size, 0 when none
    LONG lLocalTime = 0;  // caller's local copy: mtime (seconds since 1970)
    int nKey = 0;         // the replace-same-key rule's identifier
    int nExtra = 0;       // further number sent to the server
};

class CProxy_CThreadDownLoadFile {
public:
    CProxy_CThreadDownLoadFile();
    virtual ~CProxy_CThreadDownLoadFile();
    CProxy_CThreadDownLoadFile(const CProxy_CThreadDownLoadFile&) = delete;
    CProxy_CThreadDownLoadFile& operator=(const CProxy_CThreadDownLoadFile&) = delete;

    // The data server for requests that start from now on. The host keeps its full length; a
    // host that names its own port ("127.0.0.1:18080") is reached there and port is not used.
    void InitServerInfo(const char* host, int port);
    void AddDownLoadFileToList_GetFileByPath(HWND hWnd, const char* serverPath, const char* localPath,
                                             LONG localSize, LONG localTime, int key, bool atHead,
                                             bool replaceSameKey, int extra);
    void AddDownLoadFileToList_GetFileByPath_Moudle(void* owner, DownLoadFileCallback callback,
                                                    const char* serverPath, const char* localPath,
                                                    LONG localSize, LONG localTime, int key, bool atHead,
                                                    bool replaceSameKey, int extra);
    void RemoveDownLoadFileToList_GetFileByPath(HWND hWnd);
    void RemoveDownLoadFileToList_GetFileByPath_Moudle(void* owner);
    void ClearDownFileList();
    void StopDownLoad();
    void SuspendDownLoad();
    void ResumeDownLoad();

    // Number of queued requests (not counting the one being served); for tests and the status.
    int GetQueuedCount() const;

private:
    std::unique_ptr<fetchpack::ThreadDownLoadFileImpl> m_pImpl;
};

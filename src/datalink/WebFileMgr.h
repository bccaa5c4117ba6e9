#pragma once
// CWebFileMgr: brings the local base data up to date after the first login of a run.
//
// A worker thread downloads "<g_MyWebAddr>/newhqdata/HqBaseFile.zip" into
// tmpfile\HqBaseFile.zip (the platform download keeps a file only when the whole answer came
// with a 2xx status), extracts it completely into an emptied tmpfile\zip_temp_file (the unzip
// engine refuses unsafe entry names and links and extracts through a staging folder), and only
// then empties the block sub-folders of data\group\ other than "自选" and "自定义", copies the
// extracted tree over data\, removes the temporary folder, posts 1122 to the child view and
// reloads the stock-style cache. Any failure before the block folders are touched leaves them
// and data\ as they were. Deletion removes symbolic links as links and never follows them.
//
// The web port (g_MyWebPort) is not part of the address: a web server on another port is reached
// only when g_MyWebAddr carries the port itself.
//
// Stopping (StopAndWait, when the terminal closes): the download is cancelled within 50 ms, and
// the worker looks for the stop before each later step, so nothing more changes on disk once it
// has seen it; the one step it finishes once begun is the replacement of the block folders and
// data\, which keeps data\ whole. The worker keeps its own state alive and touches, besides
// files, only objects that are never destroyed (the platform's tables, the stock-style cache), so
// even a worker that outlives the wait touches nothing freed at exit.

#include "platform/core/WinDef.h"

#include <atomic>

class CWebFileMgr {
public:
    // The message posted to the child view when new base files are in place.
    static constexpr unsigned kMsgBaseFilesReady = 1122;
    // ... and when the update failed while no base files are there (a first start without the
    // web server): the person is told, since the groups and the short names are missing.
    static constexpr unsigned kMsgBaseFilesMissing = 1123;

    CWebFileMgr() = default;
    CWebFileMgr(const CWebFileMgr&) = default;
    CWebFileMgr& operator=(const CWebFileMgr&) = default;
    virtual ~CWebFileMgr() = default;

    // Starts the worker unless a run is in progress. The worker does not use the object.
    void InitData();
    void CheckFile() {}

    // The child view's window once it has one (user-interface thread). The first login starts
    // the update before the main window is made: a run that found no view window at its start
    // posts its 1122 here, so the view reloads base files that arrive after its creation; a run
    // that already failed without base files posts its 1123 here.
    static void SetViewWindow(HWND view);

    // Asks a running worker to stop and waits at most waitMs for it to end, handling the calling
    // thread's messages meanwhile. True when no worker runs any more.
    static bool StopAndWait(int waitMs);

    // 1 from InitData until the worker has finished, else 0.
    static std::atomic<int> m_bRunning;
};

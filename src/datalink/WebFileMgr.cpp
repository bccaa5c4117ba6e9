#include "src/datalink/WebFileMgr.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/StockStyleCache.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/InfoZip.h"
#include "src/datalink/SessionLinks.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/net/UrlDownload.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

std::atomic<int> CWebFileMgr::m_bRunning{0};

namespace {

constexpr const char* kPackagePath = "/newhqdata/HqBaseFile.zip";
constexpr const char* kTempFolder = "tmpfile\\zip_temp_file";

bool WebFileMgrIsLink(const CString& path) {
    struct stat st;
    const std::string native = platform::ToNativePath(path.GetString());
    return !native.empty() && lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// g_MyWebAddr with the package's path and a query that no cache answers. An address without a
// scheme is taken as http; the web port is never inserted (the address names its own port).
CString PackageUrl() {
    CString address = g_MyWebAddr;
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
        address = "http://" + address;
    CString query;
    query.Format("?tparam=%lu", static_cast<unsigned long>(GetTickCount()));
    return address + kPackagePath + query;
}

// One run of the worker: what it owns, shared with StopAndWait.
struct UpdateRun {
    platform::HttpCancelToken cancel;
    // The child view's window, taken on the user-interface thread: at the start, or later from
    // SetViewWindow when the run began before the view had one (guarded by RunMutex).
    HWND view = nullptr;
};

// The running worker's state, for StopAndWait. Never destroyed: a worker that outlives the
// terminal's wait still reaches it during exit.
std::mutex& RunMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::shared_ptr<UpdateRun>& CurrentRun() {
    static auto* run = new std::shared_ptr<UpdateRun>;
    return *run;
}

// Extracts every entry of the package into folder with the unzip engine. True only when the
// engine extracted every entry (it refuses unsafe names and links and checks sizes and
// checksums before anything is moved into the folder).
bool Unpack(const CString& package, const CString& folder) {
    if (GetFileAttributes(package) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES)
        return false;
    CInfoZip zip;
    if (!zip.LoadUnzDll()) {
        OutputDebugString("CWebFileMgr: the unzip engine cannot be loaded");
        return false;
    }
    const bool ok = zip.ExtractFiles(package, folder) != 0;
    zip.FreeUnzDll();
    return ok;
}

// Copies the tree below source over destination: folders are created, files replaced;
// symbolic links are left out.
void CopyTree(const CString& source, const CString& destination) {
    CreateDirectory(destination, nullptr);
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(source + "\\*.*", &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name = data.cFileName;
        if (name == "." || name == "..") continue;
        const CString from = source + "\\" + name;
        const CString to = destination + "\\" + name;
        if (WebFileMgrIsLink(from)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from, to);
        } else {
            CopyFile(from, to, FALSE);  // a file that cannot be copied is skipped
        }
    } while (FindNextFile(find, &data));
    FindClose(find);
}

// A failed update when no base files are there: the view is told now, or when it gets its
// window.
std::atomic<bool> g_missingUntold{false};

void ReportFailure(const UpdateRun& run) {
    if (GetFileAttributes(g_MyGetFilePath(FILE_CWORD)) != INVALID_FILE_ATTRIBUTES) return;
    HWND view = nullptr;
    {
        std::lock_guard<std::mutex> hold(RunMutex());
        view = run.view;
        if (!view || !IsWindow(view)) g_missingUntold = true;
    }
    if (view && IsWindow(view)) PostMessage(view, CWebFileMgr::kMsgBaseFilesMissing, 0, 0);
}

bool Stopped(const UpdateRun& run) {
    if (!run.cancel.IsCancelled()) return false;
    OutputDebugString("CWebFileMgr: the base-data update was stopped");
    return true;
}

void RunUpdate(const UpdateRun& run) {
    const CString package = g_MyGetFilePath(FILE_HQBASE_ZIP);
    g_MyCreateDir("tmpfile");
    platform::DownloadOptions options;
    options.cancel = run.cancel;
    const platform::DownloadResult downloaded = platform::DownloadUrlToFile(PackageUrl(), package, options);
    if (Stopped(run)) return;
    if (!downloaded.Succeeded()) {
        OutputDebugString("CWebFileMgr: the base-data package could not be downloaded");
        ReportFailure(run);
        return;
    }

    // A fresh temporary folder, so that nothing of an earlier run is copied along.
    const CString temp = CString(g_MyExePath) + kTempFolder;
    CDataSocket::DeleteDirFile(temp);
    g_MyCreateDir(kTempFolder);
    if (!Unpack(package, temp)) {
        OutputDebugString("CWebFileMgr: the base-data package did not unpack; nothing was changed");
        CDataSocket::DeleteDirFile(temp);
        ReportFailure(run);
        return;
    }
    if (Stopped(run)) {
        CDataSocket::DeleteDirFile(temp);
        return;
    }

    CDataSocket::DeleteDirectory(g_MyGetFilePath(FILE_GROUP_DIR));
    CopyTree(temp, CString(g_MyExePath) + "data");
    CDataSocket::DeleteDirFile(temp);
    if (Stopped(run)) return;
    OutputDebugString("CWebFileMgr: the new base files are in place");
    HWND view = nullptr;
    {
        std::lock_guard<std::mutex> hold(RunMutex());
        view = run.view;
    }
    // A view that gets its window after this point reads the files in place at its creation.
    if (view && IsWindow(view)) PostMessage(view, CWebFileMgr::kMsgBaseFilesReady, 0, 0);
    for (const char* style : {"概念", "风格", "地区"}) g_buf_group_stock.load_style_str(style);
}

}  // namespace

void CWebFileMgr::InitData() {
    int idle = 0;
    if (!m_bRunning.compare_exchange_strong(idle, 1)) return;
    auto run = std::make_shared<UpdateRun>();
    // The child view's window is taken here, on the user-interface thread.
    datalink::ChildViewLink* link = datalink::ChildViewOf(g_MyChildView);
    run->view = link ? link->GetViewWindow() : nullptr;
    {
        std::lock_guard<std::mutex> hold(RunMutex());
        CurrentRun() = run;
    }
    try {
        std::thread([run] {
            try {
                RunUpdate(*run);
            } catch (...) {
                OutputDebugString("CWebFileMgr: the base-data update ended by an exception");
            }
            {
                std::lock_guard<std::mutex> hold(RunMutex());
                if (CurrentRun() == run) CurrentRun().reset();
            }
            m_bRunning = 0;
        }).detach();
    } catch (...) {
        std::lock_guard<std::mutex> hold(RunMutex());
        CurrentRun().reset();
        m_bRunning = 0;
    }
}

void CWebFileMgr::SetViewWindow(HWND view) {
    std::lock_guard<std::mutex> hold(RunMutex());
    if (const std::shared_ptr<UpdateRun>& run = CurrentRun(); run && !run->view) run->view = view;
    if (view && IsWindow(view) && g_missingUntold.exchange(false))
        PostMessage(view, kMsgBaseFilesMissing, 0, 0);
}

bool CWebFileMgr::StopAndWait(int waitMs) {
    {
        std::lock_guard<std::mutex> hold(RunMutex());
        if (const std::shared_ptr<UpdateRun>& run = CurrentRun()) run->cancel.Cancel();
    }
    const auto ended = [] { return m_bRunning.load() == 0; };
    if (ended()) return true;
    // Messages are handled while the worker ends, those already waiting first: windows of other
    // threads may be sending to this thread's windows, and the display keeps being served.
    constexpr int kPollMs = 10;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    platform::ui::PumpUntil([] { return false; }, 0);
    while (!ended()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) {
            OutputDebugString("CWebFileMgr: the base-data worker still runs; it is left to finish");
            return false;
        }
        // A pending WM_QUIT ends the pump at once (it stays queued for the outer loop): then
        // only the clock is waited on.
        if (!platform::ui::PumpUntil(ended, kPollMs) &&
            std::chrono::steady_clock::now() - now < std::chrono::milliseconds(kPollMs))
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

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

#include <cstring>
#include <string>
#include <thread>

std::atomic<int> CWebFileMgr::m_bRunning{0};

namespace {

constexpr const char* kPackagePath = "/newhqdata/HqBaseFile.zip";
constexpr const char* kTempFolder = "tmpfile\\zip_temp_file";

bool IsLink(const CString& path) {
    struct stat st;
    const std::string native = platform::ToNativePath(path.GetString());
    return !native.empty() && lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// g_MyWebAddr with the package's path and a query that no cache answers. An address without a
// scheme is taken as http; an address without a port takes the configured web port (g_MyWebPort)
// unless that is unset or the scheme's usual 80.
CString PackageUrl() {
    CString address = g_MyWebAddr;
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
        address = "http://" + address;
    const int hostStart = address.Find("//") + 2;
    const int pathStart = address.Find('/', hostStart);
    const CString host =
        pathStart < 0 ? address.Mid(hostStart) : address.Mid(hostStart, pathStart - hostStart);
    // The port is kept in a signed 16-bit field: ports above 32767 read back negative.
    const unsigned webPort = static_cast<unsigned short>(g_MyWebPort);
    if (host.Find(':') < 0 && webPort != 0 && webPort != 80) {
        CString port;
        port.Format(":%u", webPort);
        address.Insert(pathStart < 0 ? address.GetLength() : pathStart, port);
    }
    CString url = address + kPackagePath;
    CString query;
    query.Format("?tparam=%lu", static_cast<unsigned long>(GetTickCount()));
    return url + query;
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
        if (IsLink(from)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from, to);
        } else {
            CopyFile(from, to, FALSE);  // a file that cannot be copied is skipped
        }
    } while (FindNextFile(find, &data));
    FindClose(find);
}

void RunUpdate(HWND view) {
    const CString package = g_MyGetFilePath(FILE_HQBASE_ZIP);
    g_MyCreateDir("tmpfile");
    const HRESULT downloaded = URLDownloadToFile(nullptr, PackageUrl(), package, 0, nullptr);
    if (downloaded != S_OK) {
        OutputDebugString("CWebFileMgr: the base-data package could not be downloaded");
        return;
    }

    // A fresh temporary folder, so that nothing of an earlier run is copied along.
    const CString temp = CString(g_MyExePath) + kTempFolder;
    CDataSocket::DeleteDirFile(temp);
    g_MyCreateDir(kTempFolder);
    if (!Unpack(package, temp)) {
        OutputDebugString("CWebFileMgr: the base-data package did not unpack; nothing was changed");
        CDataSocket::DeleteDirFile(temp);
        return;
    }

    CDataSocket::DeleteDirectory(g_MyGetFilePath(FILE_GROUP_DIR));
    CopyTree(temp, CString(g_MyExePath) + "data");
    CDataSocket::DeleteDirFile(temp);
    if (view && IsWindow(view)) PostMessage(view, CWebFileMgr::kMsgBaseFilesReady, 0, 0);
    for (const char* style : {"概念", "风格", "地区"}) g_buf_group_stock.load_style_str(style);
}

}  // namespace

void CWebFileMgr::InitData() {
    int idle = 0;
    if (!m_bRunning.compare_exchange_strong(idle, 1)) return;
    // The child view's window is taken here, on the user-interface thread.
    datalink::ChildViewLink* link = datalink::ChildViewOf(g_MyChildView);
    HWND view = link ? link->GetViewWindow() : nullptr;
    try {
        std::thread([view] {
            try {
                RunUpdate(view);
            } catch (...) {
                OutputDebugString("CWebFileMgr: the base-data update ended by an exception");
            }
            m_bRunning = 0;
        }).detach();
    } catch (...) {
        m_bRunning = 0;
    }
}

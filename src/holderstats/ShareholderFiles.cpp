#include "src/holderstats/ShareholderFiles.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/panelbase/Module.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Process.h"

#include <cstdio>

namespace holderstats {

bool ShareholderDbKey(std::string& key) {
    return util::GetConfigKey("holderstats", "ShareholderDbKey", key);
}

void TraceDbError(int code, const char* message) {
    char text[600];
    std::snprintf(text, sizeof text, "errorCode: %d, errorMessage:%s", code, message);
    OutputDebugString(text);
}

int ReadShareholderDb(const char* path, const char* key, const std::function<void(CRecordstoreDB&)>& read) {
    CRecordstoreDB db;
    try {
        if (!db.open(path, key)) return kRatioNotOpened;
    } catch (const CRecordstoreException& e) {
        TraceDbError(e.errorCode(), e.errorMessage());
        return kRatioNotOpened;
    }
    try {
        read(db);
    } catch (const CRecordstoreException& e) {
        TraceDbError(e.errorCode(), e.errorMessage());
        db.close();
        return kRatioReadError;
    }
    db.close();
    return kRatioLoaded;
}

CString ShareholderLocalPath(const char* name) {
    CString path;
    path.Format("%sdata\\info\\perd\\%s", g_MyExePath, name);
    return path;
}

CString ShareholderServerPath(const char* name) {
    CString path;
    path.Format("\\data\\perd\\%s", name);
    return path;
}

void RequestShareholderFile(CWnd* wnd, const char* server, const char* local, int requestKey) {
    if (!g_MyIsConnectedInfoSvr) return;
    LONG size = 0, mtime = 0;
    CModule::GetLocalFileInfo(local, size, mtime);
    if (g_MyThreadDownFileHQ && wnd->GetSafeHwnd())
        g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(wnd->GetSafeHwnd(), server, local, size,
                                                                  mtime, requestKey, false, true, 0);
}

void DropShareholderFiles(CWnd* wnd) {
    if (g_MyIsConnectedInfoSvr && wnd->GetSafeHwnd() && g_MyThreadDownFileHQ)
        g_MyThreadDownFileHQ->RemoveDownLoadFileToList_GetFileByPath(wnd->GetSafeHwnd());
}

bool IsNewShareholderCopy(const CString& local, WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!path || lParam != 1 || local.CompareNoCase(path) != 0) return false;
    LONG size = 0, mtime = 0;
    return CModule::GetLocalFileInfo(path, size, mtime) && size > 0;
}

}  // namespace holderstats

#include "src/holderstats/ShareholderFiles.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/fetchpack/DownloadResult.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/panelbase/Module.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdio>

namespace holderstats {

namespace {

// The scheme's information text, readable on its background in every scheme the program ships.
constexpr int kNoticeColour = 18;

}  // namespace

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

bool RequestShareholderFile(CWnd* wnd, const char* server, const char* local, int requestKey) {
    if (!g_MyIsConnectedInfoSvr) return false;
    LONG size = 0, mtime = 0;
    CModule::GetLocalFileInfo(local, size, mtime);
    if (!g_MyThreadDownFileHQ || !wnd->GetSafeHwnd()) return false;
    g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(wnd->GetSafeHwnd(), server, local, size, mtime,
                                                              requestKey, false, true, 0);
    return true;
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

bool DownloadNotice::Take(const CString& local, WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    const int result = static_cast<int>(lParam);
    if (!path || local.CompareNoCase(path) != 0 || result == fetchpack::kDownStopped) return false;
    const CString before = Text();
    m_retrying = false;
    m_result = result < 0 ? result : 0;
    return Text() != before;
}

void DownloadNotice::Retrying() {
    m_retrying = true;
    m_result = 0;
}

bool DownloadNotice::Retry(CWnd* wnd, const char* server, const char* local, int requestKey) {
    if (!RequestShareholderFile(wnd, server, local, requestKey)) return false;
    Retrying();
    return true;
}

void DownloadNotice::Clear() {
    m_retrying = false;
    m_result = 0;
}

CString DownloadNotice::Text() const {
    if (m_retrying) return "正在重新下载股东数据...";
    switch (m_result) {
        case 0:
            return CString();
        case fetchpack::kDownTimedOut:
            return "股东数据下载超时：数据服务器没有及时应答。";
        case fetchpack::kDownOpenFailed:
        case fetchpack::kDownConnectFailed:
        case fetchpack::kDownConnectTimeout:
            return "股东数据下载失败：无法连接数据服务器。";
        case fetchpack::kDownLocalFile:
            return "股东数据下载失败：本地文件无法写入。";
        default: {
            CString text;
            text.Format("股东数据下载失败：数据服务器出错（%s）。", fetchpack::DownloadResultText(m_result));
            return text;
        }
    }
}

void DownloadNotice::Draw(CDC& dc, const CRect& where) {
    m_rcRetry.SetRectEmpty();
    if (!Shown()) return;
    const int line = dc.GetTextExtent("股").cy + 6;
    const bool offersRetry = !m_retrying;
    CRect words(where.left, where.CenterPoint().y - (offersRetry ? line : line / 2), where.right, 0);
    words.bottom = words.top + line;
    dc.SetTextColor(g_MyUiColor[kNoticeColour]);
    dc.DrawText(Text(), &words, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (!offersRetry) return;
    // The link: its own words' width, underlined.
    const CSize size = dc.GetTextExtent(kRetryText);
    const int left = where.CenterPoint().x - size.cx / 2;
    m_rcRetry.SetRect(left, words.bottom, left + size.cx, words.bottom + line);
    dc.SetTextColor(g_MyUiColor[kNoticeColour]);
    CRect link = m_rcRetry;
    dc.DrawText(kRetryText, &link, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const int underline = m_rcRetry.CenterPoint().y + size.cy / 2;
    CPen pen(PS_SOLID, 1, g_MyUiColor[kNoticeColour]);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(m_rcRetry.left, underline);
    dc.LineTo(m_rcRetry.right, underline);
    dc.SelectObject(old);
}

bool DownloadNotice::HitsRetry(CPoint point) const {
    return !m_rcRetry.IsRectEmpty() && m_rcRetry.PtInRect(point);
}

}  // namespace holderstats

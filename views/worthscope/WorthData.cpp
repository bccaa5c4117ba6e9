/*
 * Builds the server and local paths of a stock's finance-report file, queues its download for a
 * window, and turns the file and day-bar replies into reports and closes. A caller queues with
 * RequestReports, checks the result code with DownloadSucceeded and then reads the local file with
 * LoadReports. Nothing is kept here between calls; the download queue belongs to the global
 * downloader.
 */
#include "views/worthscope/WorthData.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/ExRights.h"
#include "src/stockdb/Stock.h"

#include "platform/core/ByteReader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"

#include <cstdio>

namespace worthscope {

namespace {

bool HasCompany(const CStock& stock) {
    return !stock.IsIndex() && (stock.m_cMarket == 0 || stock.m_cMarket == 1);
}

}  // namespace

CString ReportServerPath(const CStock& stock) {
    // Any market but 0 gets the sznse folder; RequestReports lets only markets 0 and 1 through to
    // here.
    CString path = stock.m_cMarket == 0 ? "f10-web/history/shase/base/" : "f10-web/history/sznse/base/";
    return path + stock.GetString() + ".fin";
}

CString ReportLocalPath(const CStock& stock) {
    CString path = stock.GetF10FilePath();
    // Only the extension changes, so a name ending in 600000.txt becomes 600000.fin in the same
    // folder.
    const int dot = path.ReverseFind('.');
    if (dot >= 0) path = path.Left(dot);
    return path + ".fin";
}

bool RequestReports(HWND window, const CStock& stock) {
    if (!g_MyThreadDownFileF10 || !window || !HasCompany(stock)) return false;
    const CString local = ReportLocalPath(stock);
    LONG size = 0, time = 0;
    // The size and time of the copy on disk go along with the request.
    CModule::GetLocalFileInfo(local, size, time);
    g_MyThreadDownFileF10->AddDownLoadFileToList_GetFileByPath(window, ReportServerPath(stock), local, size,
                                                               time, 1, false, false, 0);
    return true;
}

void CancelReports(HWND window) {
    if (g_MyThreadDownFileF10 && window)
        g_MyThreadDownFileF10->RemoveDownLoadFileToList_GetFileByPath(window);
}

bool DownloadSucceeded(LPARAM result) {
    return result == 0 || result == 1;
}

std::optional<std::vector<Report>> LoadReports(const CString& localPath) {
    FILE* f = platform::OpenCFile(localPath, "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    size_t n = 0;
    // The limit is tested before each append, so memory stays within one chunk of it: a file of
    // exactly 1048576 bytes is accepted, one byte more is refused below.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() <= kMaxReportFileBytes)
        bytes.append(chunk, n);
    std::fclose(f);
    if (bytes.size() > kMaxReportFileBytes) {
        OutputDebugString("worthscope: finance-report file too large, not read");
        return std::nullopt;
    }
    return ReadReports(bytes);
}

bool ReadDayCloses(const char* body, size_t length, const CStock* stock, std::vector<DayClose>& closes) {
    const std::optional<stockdb::DayBarsReply> reply = stockdb::ReadDayBarsReply(body, length, 0x7FFF);
    if (!stock || !reply || reply->stockId != stock->GetID() || reply->kind != stockdb::kDayBarsKind) {
        OutputDebugString("worthscope: day bars of another stock or cut short, dropped");
        return false;
    }
    // Cleared only after the reply has passed its checks, so a refused reply leaves the caller's
    // closes as they were. Bars without a positive close are left out.
    closes.clear();
    for (const CHisDay& b : reply->bars)
        if (b.m_fClose > 0) closes.push_back({b.m_lDate, b.m_fClose});
    return true;
}

std::vector<DayClose> AdjustedCloses(std::vector<DayClose> closes, const CStock& stock) {
    return ForwardAdjusted(std::move(closes), stockdb::ExRightsOf(stock));
}

}  // namespace worthscope

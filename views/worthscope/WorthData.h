#pragma once
// Where the value views get their data, shared by the three of them:
//   - the finance-report file of the stock (FinanceReports.h), fetched from the data server by
//     the company-information downloader into the stock's F10 folder; the window is told by
//     message 7024 (kMsgDownLoadFileComplete) with the local path;
//   - day bars (the request 2008 of stockdb/BarWire.h, its bars unadjusted), oldest first;
//   - the stock's ex-rights events (stockdb/ExRights.h), by which the closes before each event
//     are taken to today's share capital.

#include "views/worthscope/FinanceReports.h"
#include "views/worthscope/ValuationBands.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <optional>
#include <string>
#include <vector>

class CStock;

namespace worthscope {

// A report file larger than this is no report file.
constexpr size_t kMaxReportFileBytes = 1 << 20;

CString ReportServerPath(const CStock& stock);
CString ReportLocalPath(const CStock& stock);
// Queues the stock's report file at the company-information downloader for the window; false
// when there is no downloader or the stock has no company (an index, a metals contract).
bool RequestReports(HWND window, const CStock& stock);
// Cancels what the window queued.
void CancelReports(HWND window);
// Reads a local report file whole (nullopt when it is missing, too large or refused).
std::optional<std::vector<Report>> LoadReports(const CString& localPath);
// Whether a download report (7024) is a good one: the file is there, fresh or as it was.
bool DownloadSucceeded(LPARAM result);

// Reads a 2008 answer of the stock; false (nothing changed) for another stock or a cut reply.
bool ReadDayCloses(const char* body, size_t length, const CStock* stock, std::vector<DayClose>& closes);

// The closes of a stock (oldest first) taken to today's share capital by its ex-rights events
// (ForwardAdjusted), so that a change across an event day is the holder's, not the price gap's.
std::vector<DayClose> AdjustedCloses(std::vector<DayClose> closes, const CStock& stock);

}  // namespace worthscope

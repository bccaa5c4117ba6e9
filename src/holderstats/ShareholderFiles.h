#pragma once
// What the shareholder modules share about their database files: the key, reading a database
// with one error boundary, and fetching a newer copy through the quote-data download thread.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <string>

class CRecordstoreDB;
class CWnd;

namespace holderstats {

// The download thread's notice that a file is in place: wParam the local path, lParam the result
// (1 a new copy, 0 unchanged on the server, below 0 a failure).
constexpr UINT WM_DOWNLOAD_FINISHED = 7024;

// Results of reading a database: kRatioNotOpened when the file cannot be opened (nothing read);
// kRatioReadError when reading stopped at an error (what was read before it is kept).
enum { kRatioNotOpened = -1, kRatioReadError = 0, kRatioLoaded = 1 };

// The key of the shareholder databases ("[holderstats] ShareholderDbKey" in config_keys.ini).
bool ShareholderDbKey(std::string& key);
// The debugger trace of a database error.
void TraceDbError(int code, const char* message);
// Opens the database at path with key and hands it to read; a database error thrown by open or
// by read is traced and ends the reading. The database is closed before this returns.
int ReadShareholderDb(const char* path, const char* key, const std::function<void(CRecordstoreDB&)>& read);
// Where a shareholder file (a name below the per-stock data folder, such as
// "tenstockholder\\B600036.db") is kept in the program folder, and its path on the data server.
CString ShareholderLocalPath(const char* name);
CString ShareholderServerPath(const char* name);
// Queues a download of server's newer copy of local for wnd (request key requestKey) when the
// information server is connected and wnd has a window.
void RequestShareholderFile(CWnd* wnd, const char* server, const char* local, int requestKey);
// Drops wnd's queued downloads.
void DropShareholderFiles(CWnd* wnd);
// Whether a download notice (the message's wParam and lParam) brought a new copy of local that
// is there and not empty.
bool IsNewShareholderCopy(const CString& local, WPARAM wParam, LPARAM lParam);

}  // namespace holderstats

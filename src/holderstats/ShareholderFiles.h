#pragma once
// What the shareholder modules share about their database files: the key, reading a database
// with one error boundary, and fetching a newer copy through the quote-data download thread.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <string>

class CDC;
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
// information server is connected and wnd has a window; true when it was queued.
bool RequestShareholderFile(CWnd* wnd, const char* server, const char* local, int requestKey);
// Drops wnd's queued downloads.
void DropShareholderFiles(CWnd* wnd);
// Whether a download notice (the message's wParam and lParam) brought a new copy of local that
// is there and not empty.
bool IsNewShareholderCopy(const CString& local, WPARAM wParam, LPARAM lParam);

// What a shareholder module says where its data would be when the download of its file failed
// (the data server did not answer in time, answered with an error, could not be reached), and
// the retry it offers there; while the person's retry is on its way it says so instead. A
// download that brought the file or found the local copy current ends it.
class DownloadNotice {
public:
    // Takes a download report (message 7024) meant for the module's file `local`: a report of
    // another file (a stock shown before) or of a stopped download changes nothing. True when
    // what the notice says changed.
    bool Take(const CString& local, WPARAM wParam, LPARAM lParam);
    // The person asked for the file again.
    void Retrying();
    // Asks wnd's download of the file again (as RequestShareholderFile) and, when it was queued,
    // says so until the answer; true then.
    bool Retry(CWnd* wnd, const char* server, const char* local, int requestKey);
    void Clear();
    bool Shown() const { return m_result < 0 || m_retrying; }
    // What it says ("" when not shown).
    CString Text() const;
    // Draws the words centred in `where`, and below them, after a failure, the retry link
    // (remembered for HitsRetry). The caller has selected the font.
    void Draw(CDC& dc, const CRect& where);
    // Whether a point lies on the retry link last drawn.
    bool HitsRetry(CPoint point) const;
    // The retry link last drawn (empty when none).
    const CRect& RetryRect() const { return m_rcRetry; }

    static constexpr const char* kRetryText = "点击此处重新下载";

private:
    int m_result = 0;  // the failed download's result code; 0 none
    bool m_retrying = false;
    CRect m_rcRetry;
};

}  // namespace holderstats

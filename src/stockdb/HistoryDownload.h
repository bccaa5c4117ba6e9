#pragma once
// The history download engine: brings one stock at a time of the local day, extended day and
// 5-minute files up to date from the data server, and the blocking file fetcher of the history
// download dialog.
//
// For each stock the engine asks the data server for the records of a date range
// ("GetHisDayByDate", "GetHisDayextByDate", "GetHis5MinByDate"), inflates the answer, sorts its
// records and the local file's records by date and merges them into the stock's local file:
// local records before the first downloaded date, all downloaded records, local records after the
// last downloaded date. The file is replaced atomically, so a failed merge leaves the old file as
// it was.
//
// The engine is driven from the dialog's worker thread; StopDownload may be called from any
// thread and cuts off the running transfer within one chunk (2048 bytes). After every stock it
// posts message 1125 (kHisProgressMessage) to the progress window with wParam a heap copy of the
// progress text, which the receiver frees with FreeHisProgressText, and lParam the success
// count. A headless caller may set a progress hook instead or as well.
//
// Result codes of one request (DownHisData): 1 merged, 0 nothing new, -1 the address could not be
// opened, -2 stopped, -3 any other failure of the answer (including one that is not a whole
// number of records), -7 the local file could not be read or replaced. The last stock of a run of
// all stocks records the range end as "EndTime" in config_custom.ini, only when no stock failed.

#include "platform/core/Time.h"
#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CStock;
namespace fetchpack {
class BlockingDownloader;
}

// WM_USER + 101: progress text of the history download.
constexpr UINT kHisProgressMessage = 0x0400 + 101;

// Frees the text that message 1125 carries in wParam (the receiver owns it).
void FreeHisProgressText(WPARAM wParam);

namespace stockdb {
// Why a request failed, in words, for its result code (above): "无法连接数据服务器" and so on.
const char* DownloadFailureText(int result);
// The last line of a run: "下载完成. 共下载n个文件，成功k个。" when none failed; otherwise the
// run is said to have ended with how many failed and why (the last failure's reason).
std::string DownloadSummary(int count, int succeeded, int failed, int lastFailure);
}  // namespace stockdb

// date yyyymmdd -> local midnight of that day. False when the year is outside 1970-2030, the month
// outside 1-12 or the day outside 1-31.
bool DateToTime(int date, CTime& result);

// Reusable buffers for the merges: a list of nodes that is only appended to until FreeAll; a
// node's buffer only grows.
class CHisBufList {
public:
    struct Node {
        char* buffer = nullptr;  // owned by the node
        int capacity = 0;
        bool inUse = false;
        Node* next = nullptr;
    };

    CHisBufList() = default;
    ~CHisBufList();
    CHisBufList(const CHisBufList&) = delete;
    CHisBufList& operator=(const CHisBufList&) = delete;

    // The first free node, marked in use; a new node at the tail when all are in use.
    Node* GetFree();
    void Release(Node* node);
    void ResetAll();
    void FreeAll();
    // Grows the node's buffer to at least bytes (old contents are not kept). False when no
    // memory could be had.
    static bool Reserve(Node* node, int bytes);
    int NodeCount() const;

private:
    mutable std::mutex m_lock;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};

class CGetbjDlg {
public:
    enum Kind { kDay = 1, kDayExt = 2, kMin5 = 3 };
    static constexpr int kLocalFileFailed = -7;

    CGetbjDlg();
    ~CGetbjDlg();
    CGetbjDlg(const CGetbjDlg&) = delete;
    CGetbjDlg& operator=(const CGetbjDlg&) = delete;

    // Any thread: stops the running transfer at its next chunk, or the day loop of the current
    // stock; one stop is consumed by whichever looks first and stays until ResetStop otherwise.
    bool StopDownload();
    bool ResetStop();
    // Clears the counts, the stock count and index and the record-end-date flag.
    void ClearCount();
    // Sets the progress window when none is set yet, then marks every buffer free.
    bool SetNotifyWnd(HWND window);
    void SetDateRange(CTime start, CTime end);
    void SetDownType(int kind);
    // Called on the worker thread after every stock with the progress text and the success count.
    void SetProgressHook(std::function<void(const char* text, int successCount)> hook);

    // One stock each; index is its 0-based position among count stocks of this run. A stock that
    // is not in the stock table is skipped silently.
    void DownDayData(int stockId, int index, int count);
    void DownMin5Data(int stockId, int index, int count);
    void DownDayExtData(int stockId, int index, int count);

    // The request of the current kind for stock over [start, end] into buffer (size bytes);
    // false when something is missing or the address does not fit.
    bool MakeHisUrl(CStock* stock, char* buffer, int size, CTime start, CTime end) const;
    // Fetches url and merges the answer into localPath; the result codes above.
    int DownHisData(const char* url, const char* localPath);
    // Sorts the records (length bytes of whole records of the current kind) and the local file's
    // records, and merges them into the local file at path: 1 merged, -3 not a whole number of
    // records, -7 the local file could not be replaced. Sets the next start after day and
    // extended day merges.
    int MergeToFile(char* records, int length, const char* path);

    int GetSuccessCount() const { return m_nSuccess; }
    int GetFailCount() const { return m_nFail; }
    int GetPassCount() const { return m_nPass; }
    int GetLastResult() const { return m_nLastResult; }
    // The result code of the run's last failed request (0 when none failed).
    int GetLastFailure() const { return m_nLastFailure; }
    CTime GetNextStart() const { return m_tmNextStart; }

    // 1: this run downloads all stocks; its last stock records the range end (the dialog copies
    // its page's all-stocks box here).
    int m_nRecordEndDate = 0;

private:
    bool ConsumeStop();
    int RecordSize() const { return m_nKind == kDayExt ? 260 : 40; }
    int RecordYear(uint32_t value) const;
    bool RecordDateToTime(uint32_t value, CTime& result) const;
    int DownOne(int stockId, int index, int count, int kind);
    void CountResult(int result);
    void PostProgress();
    void SaveEndTime();

    int m_nStockId = -1;
    int m_nKind = kDay;
    CHisBufList m_bufList;
    std::atomic<bool> m_stop{false};
    platform::HttpCancelToken m_cancel;
    CTime m_tmNextStart{0};
    int m_nPass = 0;
    HWND m_hNotify = nullptr;
    CTime m_tmStart{0};
    CTime m_tmEnd{0};
    int m_nSuccess = 0;
    int m_nFail = 0;
    int m_nLastResult = 0;
    int m_nLastFailure = 0;
    char m_szProgress[256] = {};
    int m_nCount = 0;
    int m_nIndex = 0;
    std::function<void(const char*, int)> m_progressHook;
};

// The blocking file fetcher of the download dialog (GetFileByPath and complete addresses).
// Results: 1 downloaded, 0 nothing new (local file unchanged), -1 the address could not be
// opened, -2 stopped, -3 any other failure. The local file is replaced atomically.
class CFileFetcher {
public:
    CFileFetcher();
    ~CFileFetcher();
    CFileFetcher(const CFileFetcher&) = delete;
    CFileFetcher& operator=(const CFileFetcher&) = delete;

    // server: host name or address, optionally ":port", without scheme.
    int DownloadByPath(const char* server, const char* serverPath, const char* localPath);
    int DownloadUrl(const char* url, const char* localPath);
    void Stop();

private:
    std::unique_ptr<fetchpack::BlockingDownloader> m_pDownloader;
};

// The minute-file request of one stock for a trading date (yyyymmdd), carrying the local file's
// size and time: "http://<data server>:<port>/isapi/IsapiSvr.dll?GetHisMinByDate&...". False when
// the stock or buffer is missing or the address does not fit.
bool MakeHisMinUrl(CStock* stock, int tradeDate, int32_t localSize, int32_t localTime, char* buffer,
                   int size);

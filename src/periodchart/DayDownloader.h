#pragma once
// periodchart::CGetbjDlg: the K-line chart's single-stock day downloader. While the main pane
// shows the buy/sell signals, the chart hands it every stock it shows; a worker thread asks the
// data server ("GetHisDayByDate") for the days the stock's local day file lacks, merges them
// into the file (the history engine's merge, serialised with it per file) and records the day
// after the file's last record in "config_stock_down_time.ini" [DayItem]. When the stock is up
// to date (or no progress is made) the chart's panel view gets a type-6 notice
// ({stock id, 1, null, null, 1}) on the user-interface thread and recalculates its main pane.
//
// Threads: RequestStock, SetNotifyWnd and the destructor belong to the user-interface thread,
// which also resolves the stock's file path, settings key and market; the worker never reads
// the stock table. A stop (RequestStock(kStop) or the destructor) cancels the running transfer
// before its next piece, and the destructor joins the worker.

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CHisBufList;
class CWnd;

namespace periodchart {

class CGetbjDlg {
public:
    static constexpr LONG kStop = -100;
    // Receives the stock id of a finished download on the user-interface thread. The default
    // hands the type-6 notice to the child view's current panel view.
    using DoneSink = std::function<void(LONG stockId)>;

    explicit CGetbjDlg(DoneSink sink = {});
    ~CGetbjDlg();
    CGetbjDlg(const CGetbjDlg&) = delete;
    CGetbjDlg& operator=(const CGetbjDlg&) = delete;

    // Keeps the first non-null target; notices are sent only once one is kept.
    bool SetNotifyWnd(CWnd* target);
    // The stock to bring up to date (only the newest request is kept); kStop ends the worker.
    void RequestStock(LONG stockId);

    // The first day to ask for: the stored [DayItem] date (the day after the file's last
    // record), 1990-01-01 without a usable one. As yyyymmdd.
    static int StartDate(const char* storedValue);
    // A valid calendar date yyyymmdd of 1970-2100.
    static bool PlausibleDate(int32_t date);
    // Whether downloaded bytes may be merged: whole 40-byte records, dated within [from, to],
    // prices finite and not negative.
    static bool AcceptableRecords(const char* bytes, size_t length, int from, int to);

private:
    struct Job {
        LONG stockId = -1;
        bool known = false;  // the stock was in the stock table
        int market = 0;
        long code = 0;
        std::string dayFile;
        std::string key;
        int tradeDate = 0;
        std::string settingsFile;
        std::string host;
        int port = 0;
    };

    void Run();
    void Download(const Job& job);
    // One range; true when records were merged.
    bool DownloadRange(const Job& job, int from, int to);
    void NotifyDone(LONG stockId);
    bool Stopping() const { return m_requested.load() == kStop; }

    DoneSink m_sink;
    std::atomic<LONG> m_requested{-1};
    LONG m_handled = -2;  // worker only
    std::atomic<CWnd*> m_target{nullptr};
    std::mutex m_lock;  // guards m_job and the wake-up
    std::condition_variable m_wake;
    Job m_job;
    platform::HttpCancelToken m_cancel;
    std::unique_ptr<CHisBufList> m_buffers;
    std::thread m_worker;
};

}  // namespace periodchart

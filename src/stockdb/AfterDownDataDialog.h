#pragma once
// CAfterDownDataDialog: the after-hours history-data download dialog (template 2002), shown
// modally with no parent by the child view (command 33045) and by the selection dialogs.
//
// Seven tabs (1320), one page each (DownloadPageLink.h), a blue status line (static 1001), a
// progress bar (1321), the start/stop button (1236) and the close button. The dialog validates
// the page showing, snapshots what the run needs (tab, dates, all-stocks box, the listed stock
// ids) and hands it to one worker thread; the worker drives the history download engine (day,
// 5-minute and fund tabs) or a file fetcher of its own (minute, finance, expert-drawing and
// optimisation tabs) and talks to the window only by posted messages:
//
//   1125 (kHisProgressMessage)  wParam a heap copy of a status text (FreeHisProgressText frees
//                               it; empty keeps the line), lParam the bar position (< 0 keeps it)
//   1124 (kDownOverMessage)     wParam 1 when the run finished, 0 when it failed; the run's end
//
// A run over thousands of stocks posts a status per stock. The file kinds post them in bursts
// (the first text at once, then at most every kStatusBurstMs), so the window's thread wakes a few
// times a second rather than once per file. During a run the window holds the latest text and
// bar position and shows them at most every kStatusIntervalMs (a timer shows what a burst left
// held), and shows whatever is held before the run's end. Outside a run a status shows at once.
//
// The done event is the worker's last act, after 1124 is posted; the window joins the thread on
// 1124, so a new run never overlaps the old one. Stop (the button while a run goes) signals the
// cancel event and waits for the done event while still serving messages and painting; the
// button stays disabled until 1124. Closing during a run cancels it and closes on 1124, so the
// current stock or file is finished first. Clicks less than 200 ms after the previous one are
// ignored.
//
// A run in which some stocks failed ends with a red line saying how many failed and why, and the
// start button offers "重试失败项": its next click runs the same kind and dates over the failed
// stocks only. Another tab, or a run without failures, gives the button back its start role.

#include "src/stockdb/DownloadPageLink.h"

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/Progress.h"
#include "platform/afx/Static.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class CGetbjDlg;
class CTabCtrl;

// WM_USER + 100: the end of a download run (the same number as the event centre's own message,
// on another window).
constexpr UINT kDownOverMessage = 0x0400 + 100;

class CAfterDownDataDialog : public CMyDialog {
public:
    static constexpr UINT IDD = 2002;
    static constexpr UINT IDC_TAB = 1320;
    static constexpr UINT IDC_STATUS = 1001;
    static constexpr UINT IDC_PROGRESS = 1321;
    static constexpr UINT IDC_START = 1236;
    static constexpr int kTabs = 7;
    // The 5-minute data reaches back this many days.
    static constexpr int kMin5Days = 10;
    static constexpr DWORD kClickGapMs = 200;
    // The status line and the bar change at most this often during a run.
    static constexpr DWORD kStatusIntervalMs = 200;
    static constexpr UINT_PTR kStatusTimer = 1125;
    // The worker posts the texts of a file-kind run in bursts at most this far apart.
    static constexpr DWORD kStatusBurstMs = kStatusIntervalMs / 4;
    // The library whose resources hold the template.
    static constexpr const char* kLibraryName = "stockdb.dll";

    explicit CAfterDownDataDialog(CWnd* pParent = nullptr);
    ~CAfterDownDataDialog() override;

    // Runs modally with this library's resources current.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // Escape and the close button: closes when idle; during a run cancels it and closes on 1124.
    void OnCancel() override;

    // Button 1236: start, or stop the running download.
    void OnDowndata();
    void OnSelchangeDowndataTab();
    LRESULT OnNotifyDownOver(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownLoadFunFileMessage(WPARAM wParam, LPARAM lParam);

    // The worker's procedure; its argument is the dialog. 1 when the run succeeded, 0 when not.
    static unsigned StartDownload(void* dialog);
    // Tabs 0, 1 and 3 through the engine: 0 when there was nothing to download, else 1.
    int Down_day_Kline_data();
    // Tabs 2, 4, 5 and 6 through the file fetcher: 0 when the id list was empty, else 1.
    int Extern_Fun_download_data();
    // Size in bytes and modification time (seconds since 1970) of a local file: 1 when it
    // exists, else 0 with both 0.
    static int GetLocalFileInfo(const char* path, int32_t& size, int32_t& mtime);
    // Nothing is connected here: whether the information server is reachable.
    int ConnectSvr();
    void DisConnect();
    bool is_user_cancel_download();
    // Posts a copy of text with the bar position to the window (message 1125).
    void send_msg_to_wnd(const char* text, int pos);
    // Posts copy (new[], owned by the message from here on) with the bar position.
    void PostStatusCopy(char* copy, int pos);

    // ---- members ----
    std::unique_ptr<CTabCtrl> m_pTab;
    CProgressCtrl m_progress;
    CStatic m_status;
    CmyXPButton m_btnStart;
    CmyXPButton m_btnClose;
    stockdb::DownloadPages m_pages;
    CWnd* m_pPageWnd[kTabs] = {};
    int m_nCurTab = 0;
    std::unique_ptr<CGetbjDlg> m_pEngine;
    std::vector<LONG> m_arrIds;
    CString m_strResult;
    char m_szStatus[512] = {};
    HANDLE m_hCancel = nullptr;
    HANDLE m_hDone = nullptr;
    int m_bDownloading = 0;
    int m_bCloseRequested = 0;
    DWORD m_dwLastClick = 0;
    // The stocks of the last run whose download failed (written by the worker, read after 1124).
    std::vector<LONG> m_arrFailed;
    // Set after a run with failures: the status line is red and the next start retries them.
    bool m_bRetryFailed = false;

protected:
    // CCmdTarget overrides: the start button, the tab change and the worker's messages.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDestroy() override;

private:
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);

    // What one run reads, taken on the user-interface thread when it starts.
    struct RunSettings {
        int tab = 0;
        CTime start{0};
        CTime end{0};
        int allStocks = 0;
    };

    void StopWorker();
    void FreePendingTexts();
    // Starts the worker over m_arrIds with m_run.
    void StartRun();
    // Turns the retry of the failed stocks on or off (the button's text, the line's colour).
    void SetRetryFailed(bool on);
    void ShowStatus(const char* text, LPARAM pos);
    // Keeps a status to show (an empty text keeps the held one, a negative position too).
    void HoldStatus(const char* text, LPARAM pos);
    // Shows what is held, if anything, and stops the timer.
    void ShowHeldStatus();

    RunSettings m_run;
    std::string m_heldText;
    LPARAM m_heldPos = -1;
    bool m_statusHeld = false;
    bool m_statusTimer = false;
    DWORD m_lastStatusShown = 0;
    HWND m_hSelf = nullptr;  // the window the worker posts to
    std::thread m_worker;
};

#pragma once
// trade_download_dlg: the downloader's progress dialog (caption "安装程序下载", 316 x 65 dialog
// units; OK and Cancel hidden; progress bar 1005).
//
// When shown it waits 200 ms (timer 111), then sets the bar's range to 0-100 and starts the
// transfer on a worker (TradeTransfer). Progress messages move the bar to the transfer's
// newest percentage; a verified end puts the bar at 100, sets the done flag and closes the
// dialog. A transfer that does not verify shows why and closes the dialog without the done
// flag; closing it earlier (Escape, the close box) cancels the transfer and leaves no file
// behind.

#include "platform/afx/Dialog.h"
#include "platform/afx/Progress.h"
#include "src/mktdesk/TradeTransfer.h"

class trade_download_dlg : public CDialog {
public:
    static constexpr UINT IDD = 186;
    static constexpr UINT kProgressId = 1005;
    static constexpr UINT kStartTimer = 111;
    static constexpr UINT kStartDelayMs = 200;

    explicit trade_download_dlg(CWnd* pParent = nullptr);
    ~trade_download_dlg() override;

    mktdesk::TradeTransfer m_downloader;
    CProgressCtrl m_progress;
    CString m_strUrl;
    CString m_strFile;
    util::FileHash m_expected;  // the listed size and SHA-256 of the download
    int m_bDone = 0;
    mktdesk::TransferReport m_report;  // how the transfer ended

    // CDialog overrides
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // The transfer's progress and end.
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnProgressMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFinishedMessage(WPARAM wParam, LPARAM lParam);

protected:
    // CWnd overrides
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void OnFinished();
    bool m_bStarted = false;
};

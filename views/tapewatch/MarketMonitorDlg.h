#pragma once
// CMarketMonitorMngDlg: the market monitor's own window (the terminal's menu command "市场监控"),
// modeless, from template 5001 of "tapewatch.dll": the market monitor page over its client
// area. The terminal makes it once and shows it again on later choices; closing hides it.
//
// While shown, the page takes part in the child view's data broadcasts (registered with message
// 1377, as a pop-up pane is) and asks for the market; hidden, it cancels and leaves them.

#include "views/tapewatch/TapeWatch.h"

#include "platform/afx/Dialog.h"

class CMarketMonitorMngDlg : public CDialog {
    DECLARE_DYNAMIC(CMarketMonitorMngDlg)

public:
    static constexpr UINT IDD = 5001;
    static constexpr UINT kPageId = 101;
    static constexpr const char* kLibraryName = "tapewatch.dll";

    explicit CMarketMonitorMngDlg(CWnd* pParent = nullptr);
    ~CMarketMonitorMngDlg() override;

    // With this library's resources current, modeless; null when the window cannot be made.
    static CMarketMonitorMngDlg* Make(CWnd* pParent);

    CMarketMonitorMng& Page() { return m_page; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    void OnCancel() override;

private:
    // Takes the page into (true) or out of the child view's data broadcasts.
    void Register(bool in);

    CMarketMonitorMng m_page;
    bool m_bRegistered = false;
};

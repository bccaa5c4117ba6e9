#pragma once
// CSysStateDialog: the small modeless window "状态信息" (template 380 of "shellhost.dll")
// listing the program name and version, the quote server with its connection state and
// traffic counters, the user code and, with the precious-metals connection enabled, the
// precious-metals server and its state. Rows 0-6 are rewritten every 2 seconds (timer 2),
// rows 7-10 only while the quote session is connected (they keep their last values after a
// drop), rows 11-14 once when the dialog opens.
//
// Made with new and shown modeless; when its window is gone (after timer 2 is killed) the
// object deletes itself.

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"

#include "platform/afx/ListCtrl.h"
#include "platform/controls/ImageList.h"

class CSysStateDialog : public CMyDialog {
public:
    static constexpr UINT IDD = 380;
    static constexpr UINT IDC_STATE_LIST = 1315;
    static constexpr UINT_PTR kRefreshTimer = 2;
    static constexpr UINT kRefreshPeriod = 2000;

    explicit CSysStateDialog(CWnd* pParent = nullptr);
    ~CSysStateDialog() override;

    BOOL OnInitDialog() override;
    // Rewrites rows 0-6, and rows 7-10 while the quote session is connected.
    void DisplayContent();

    // The text of a byte count: "" for 0, "%dB" below 1024, "%0.2f KB" below 1048576, else
    // (negative counts included) "%0.2f MB".
    static CString SizeText(long long n);

    CListCtrl m_list;
    CmyXPButton m_btnOK;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void SetValue(int row, const CString& text);

    CImageList m_imageList;
};

namespace shellhost {
// Registers template 380 in "shellhost.dll" (once).
void RegisterSysStateTemplate();
}  // namespace shellhost

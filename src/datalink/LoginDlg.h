#pragma once
// CLoginDlg: the standard login dialog (template 131) of the editions outside the bridge's
// table. A borderless window painted from its background picture (dlglogin_bk.bmp of
// definesys\images, whose size it takes), dragged by any point: server box, remembered user
// name and password, remember and automatic-choice boxes, a picture login and close button and
// four links (speed test 108, network settings 107, change password 8005, registration 109,
// shown for edition 9 only). The status line is drawn by the dialog over the picture.
//
// Its login action (DoLogin: Enter and 登录) does nothing; the dialog ends through its close
// button or Escape. The speed-test link is disabled while the fastest-server search runs, so
// the search and the speed-test dialog never work on the server list together.

#include "src/datalink/PictureLoginDlg.h"

class CButtonHperlink;
class CButtonMyPicture;

class CLoginDlg : public CPictureLoginDlg {
    DECLARE_DYNAMIC(CLoginDlg)

public:
    static constexpr COLORREF kLinkColour = RGB(25, 25, 25);
    static constexpr COLORREF kStatusColour = RGB(20, 20, 20);
    static constexpr COLORREF kLoginKey = RGB(0, 255, 0);

    explicit CLoginDlg(CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    // The bridge's operations by this dialog's own names.
    void InitEnableState() { EnableInputs(); }
    void setProgressState(CString text) { set_promt_str(text); }
    // Shows a status text (at most 799 bytes, cut on a character boundary); null does nothing.
    void set_promt_str(const char* text);
    void StartSelectHost() { StartFastestSearch(); }
    void OnTestResult(int status, int delay, float load) { OnSpeedResult(status, delay, load); }

    // CLoginDlgBase overrides
    void SetProgressText(CString text) override { setProgressState(text); }
    void ShowPrompt(const char* text) override { set_promt_str(text); }

    BOOL OnInitDialog() override;

    CBitmap m_bmpLogin;
    CBitmap m_bmpBack;
    CBitmap m_bmpClose;
    CButtonHperlink* m_pLinkRegister = nullptr;  // 109, owned

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnSpeedTestLink();
    void OnChangePasswordLink();
    void OnRegisterLink();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    void AccountFilled() override;
    void SearchRunning(bool running) override;
};

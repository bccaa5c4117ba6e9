#pragma once
// CCustomLoginDlg: the login dialog of the customised editions (template 8009). A web page in
// an embedded browser covers the whole dialog; the user signs in there. The dialog's native
// controls (server box, user and password fields, remember and automatic-choice boxes,
// buttons, status line) are kept up to date but hidden: they carry the quote-server choice and
// the quote account with which the dialog logs the quote session in, right at start and again
// after a failure, a speed test or a login command.
//
// The quote account is the installation's (LoginSettings.h: config_keys.ini, vexo.ini), never
// what is typed. The dialog never ends itself on success: the program ends it when the web
// login is over. The close button and Escape end it with IDCANCEL.
//
// Commands: 101/102 log in; 107 network settings and proxy test; 108 and 3385 speed test,
// then log in; 3386 the same in network-choice mode; 1248 automatic choice; 8001 close; 8005
// change password and 109 registration (web pop-ups). Messages: 1126 close the pop-up; 1129
// fill in an account; 1147 remember an account; 1230 web user ready (1227 asks); 18165
// connection failed; 18172 a server was chosen. Timers: 100 proxy-test tick (500 ms, gives up
// after 60 ticks), 105 start the search (once, 50 ms), 118 lets the page's top 40 pixels drag
// the dialog (once, 1 s after start).

#include "src/datalink/PictureLoginDlg.h"

#include "outside/webhost/MyWebBrowser2.h"
#include "platform/gdi/GdiClasses.h"

class CButtonHperlink;
class CButtonMyPicture;
class CDC;
class CPopDlgForPaneView;
class CSkinImage;

class CCustomLoginDlg : public CPictureLoginDlg {
    DECLARE_DYNAMIC(CCustomLoginDlg)

public:
    static constexpr UINT_PTR kDragTimer = 118;
    static constexpr int kDragStrip = 40;
    static constexpr const char* kLoginPagePath = "/zhongduan/index.php?s=/index/user/login/theme/rwpm";

    explicit CCustomLoginDlg(CWnd* pParent = nullptr);
    ~CCustomLoginDlg() override;

    // Skin images the bridge hands over: background (index 0) and button bitmaps 1-6.
    void SetBkImage(int index, CString path);
    void SetBtnImage(int index, CString path);

    // CLoginDlgBase overrides
    void SetProgressText(CString text) override;  // nothing: the status line is hidden
    void ShowPrompt(const char* text) override;   // nothing

    // Logs the quote session in with the installation's account and the server box's server.
    // Asked while the fastest-server search that starts with the dialog has not yet chosen one
    // (the dialog logs in as it opens, and its page covers the box and the buttons), the login
    // runs as soon as the search has chosen; a search the speed-test dialog ended starts again.
    void DoLogin() override;

    // Copies the bitmap to `at` unchanged.
    void DrawPosImage(CDC* dc, CBitmap* bitmap, CPoint at);

    // CDialog overrides
    BOOL OnInitDialog() override;

    CBitmap m_bitmaps[6];              // 1 login, 2 and 3 network, 4 close, 5 registration, 6 second login
    CSkinImage* m_pBkImage = nullptr;  // owned
    CButtonMyPicture* m_pBtnLogin2 = nullptr;    // 102, owned
    CButtonMyPicture* m_pBtnRegister = nullptr;  // 109, owned
    CmyWebBrowser2 m_browser;
    int m_bWebUserReady = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnSpeedTestLink();
    void OnRestartSpeedTest();
    void OnChangePasswordLink();
    void OnRegisterLink();
    // The page's user is ready (1230); whether it is (1227).
    LRESULT OnWebUserReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebUserQuery(WPARAM wParam, LPARAM lParam);
    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    void AccountFilled() override;
    void SearchSettled() override;

private:
    bool m_bLoginAfterSearch = false;
    void RunSpeedTest(bool networkChoice);
    void HookPageDrag();
};

namespace datalink {
// The drag target a content window's replaced procedure posts to (null: none).
HWND DragTargetOf(HWND content);
}  // namespace datalink

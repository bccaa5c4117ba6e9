#pragma once
// The web page panel views: CWebPageMngCtrl shows one page of the web service in an embedded
// browser (webhost's CmyWebBrowser2) that fills the view; CWebPageMngCtrlEx also opens any
// address with a title. Both are panel views, so the child view and the pop-up pane dialogs
// host them like every other page.
//
// What a panel shows, first match:
//   - the address last opened with OpenUrl or OpenUrlCarryArg;
//   - the address text (SetUrl), when set;
//   - a page kind >= 0: the page of that kind on the message service
//     (<MSGSERVER>/zhongduan/index.php?s=/index/page/kind/<kind>&uid=<user code>);
//   - a page key given through Input: the page of that key
//     (<MSGSERVER>/zhongduan/index.php?s=/index/page/key/<key, UTF-8, URL-encoded>), or,
//     when the key is itself an http or https address, that address;
//   - nothing (the browser stays blank).
// MSGSERVER is key MSGSERVER of section VEXOURL of "vexourl.ini" in the program folder. An
// address set before the view has a window is opened when the window is made.
//
// Page kinds the program uses: -1 pages of the child view (by page key or address), 2
// disclaimer (OpenUrl), 4 pattern picking, 5 hot spots, 7 change password, 8 web pop-up, 9
// account information, 69 contact page, 73 quick registration.

#include "outside/webhost/MyWebBrowser2.h"
#include "src/panelbase/PanelView.h"

class CWebPageMngCtrl : public CPanelView {
    DECLARE_DYNAMIC(CWebPageMngCtrl)

public:
    static constexpr UINT kBrowserID = 100;

    explicit CWebPageMngCtrl(long kind = -1);
    ~CWebPageMngCtrl() override;

    // CPanelView overrides
    BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr) override;
    using CPanelView::Create;
    void RequestData() override;       // shows the page again
    int Input(CString text) override;  // the page key; shows its page; 1

    // The address text: shown instead of the page of the kind or key.
    void SetUrl(CString url) { m_strUrl = url; }
    CString GetUrl() const { return m_strUrl; }
    // Opens `url` as given, its arguments (query) kept.
    void OpenUrlCarryArg(CString url);

    long GetPageKind() const { return m_nKind; }
    CString GetPageKey() const { return m_strKey; }
    // The address the view shows (or shows once its window exists); "" when none.
    CString GetPageAddress() const;
    CmyWebBrowser2* GetBrowser() { return &m_browser; }

protected:
    // Shows the current address in the browser when the window exists.
    void ShowPage();

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    long m_nKind;
    CString m_strKey;     // the page key given through Input
    CString m_strUrl;     // the address text
    CString m_strOpened;  // the address of OpenUrl / OpenUrlCarryArg (wins over the others)
    CmyWebBrowser2 m_browser;
};

class CWebPageMngCtrlEx : public CWebPageMngCtrl {
    DECLARE_DYNAMIC(CWebPageMngCtrlEx)

public:
    CWebPageMngCtrlEx();
    ~CWebPageMngCtrlEx() override;

    // Opens `url` with `title` (the view's window text). kind tells what is opened (0 an
    // address, 2 the disclaimer); every kind shows the address.
    void OpenUrl(int kind, CString url, CString title);
    int GetOpenKind() const { return m_nOpenKind; }
    CString GetTitle() const { return m_strTitle; }

    // CPanelView overrides
    BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr) override;
    using CPanelView::Create;

private:
    int m_nOpenKind = 0;
    CString m_strTitle;
};

namespace htmlpanes {
// The message service's base address (VEXOURL/MSGSERVER of "vexourl.ini"), "" when unset.
CString MessageServerBase();
}  // namespace htmlpanes

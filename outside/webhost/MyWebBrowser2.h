#pragma once
// CmyWebBrowser2: the embedded web browser, a child window that shows one web page.
//
// Its only child is the page's content window, of the class "Internet Explorer_Server",
// which fills it. A press on the page sends that window WM_MOUSEACTIVATE (a dialog that
// replaces its window procedure can, for example, drag itself by the page). The page itself is
// a platform page view (platform/display/PageView.h): a WebKitGTK view on the GTK display, a
// recording page on the headless display; where no web engine draws it, the content window
// shows the page's address and a notice.
//
// Addresses: http, https, about:blank, and local pages inside the program folder (a Windows
// path or a file: address); anything else is refused with a debug trace and the page stays as
// it was. Requests the page posts go to the installed control-site manager's window (else the
// main window) through the page bridge (PageBridge.h), only from a configured service.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

#include <memory>

class CBrowserContentWnd;

// The ready states GetReadyState gives.
constexpr long READYSTATE_UNINITIALIZED = 0;
constexpr long READYSTATE_LOADING = 1;
constexpr long READYSTATE_COMPLETE = 4;

class CmyWebBrowser2 : public CWnd {
    DECLARE_DYNAMIC(CmyWebBrowser2)

public:
    // The window class of the page's content window.
    static constexpr const char* kContentClass = "Internet Explorer_Server";

    CmyWebBrowser2();
    ~CmyWebBrowser2() override;

    // Creates the browser window (usually WS_CHILD, WS_VISIBLE optional) and its content window.
    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    using CWnd::Create;

    // Shows the page at URL (GBK text). The further arguments are accepted and ignored.
    void Navigate(LPCTSTR URL, void* Flags = nullptr, void* TargetFrameName = nullptr,
                  void* PostData = nullptr, void* Headers = nullptr);
    // Shows a document held in memory (GBK text), without an origin (about:blank).
    void LoadHTML(LPCTSTR lpszHtml);
    // Silent: no script dialogs (alerts and confirmations are not shown).
    void SetSilent(BOOL bNewValue);
    BOOL GetSilent() const { return m_bSilent; }
    // The page draws no scroll bars (its content still scrolls by wheel and keys).
    void SetScrollBarsHidden(BOOL bHidden);
    // Whether requests the page posts reach the host at all (on by default); a browser that
    // shows pages of other sites turns it off, so nothing those pages send is obeyed.
    void SetHostBridge(BOOL bOn) { m_bHostBridge = bOn; }
    BOOL GetHostBridge() const { return m_bHostBridge; }
    // The address shown (or being loaded) and the page's title, GBK.
    CString GetLocationURL() const { return m_strUrl; }
    CString GetLocationName() const { return m_strTitle; }
    long GetReadyState() const { return m_nReadyState; }
    BOOL GetBusy() const { return m_nReadyState == READYSTATE_LOADING; }
    // The content window (null before Create).
    CWnd* GetContentWnd() const;

    // Notices, for derived browsers: the page finished loading, the title changed (GBK).
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnTitleChange(LPCTSTR lpszText);

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

private:
    friend class CBrowserContentWnd;
    void PageLoaded(const std::string& utf8Url);
    void PageTitle(const std::string& utf8Title);

    std::unique_ptr<CBrowserContentWnd> m_pContent;
    CString m_strUrl;
    CString m_strTitle;
    long m_nReadyState = READYSTATE_UNINITIALIZED;
    BOOL m_bSilent = FALSE;
    BOOL m_bHostBridge = TRUE;
};

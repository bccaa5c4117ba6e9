#pragma once
// CHtmlView: a web page as a child window (the embedded browser of outside/webhost filling it),
// with the view's navigation and notices; it deletes itself once its window is destroyed, as
// views do, so it is made with new.
//
// CHtmlCtrl: the HTML view as a child control of any window: pages loaded from memory
// (NavigateMemory), the page's context menu kept away, a notice to the parent when a document
// is complete, and a pop-up mode (1) where a double click or Escape closes.
//
// Messages: WM_ERASEBKGND (no erasing), WM_MOUSEACTIVATE (default handling only).
// Notifications to the parent window (sent):
//   1600 (kHtmlDocumentComplete): wParam = the document's address (const char*, GBK, valid only
//        during the send), lParam 0; once per completed document, only after SetMsgHwnd with a
//        non-null window;
//   1125 (kHtmlCtrlClose): 0, 0; mode 1, a left double click or Escape in the page.
// Pages get no way to call the host from this control.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

#include <memory>

class CmyWebBrowser2;
class CHtmlViewBrowser;

constexpr UINT kHtmlDocumentComplete = 1600;
constexpr UINT kHtmlCtrlClose = 1125;

class CHtmlView : public CWnd {
    DECLARE_DYNAMIC(CHtmlView)

public:
    CHtmlView();
    ~CHtmlView() override;

    void Navigate(LPCTSTR lpszURL);
    // The address of the document shown (empty before any navigation).
    CString GetLocationURL() const;
    // Whether a document has been asked for (a navigation or a memory load).
    bool HasDocument() const;
    CmyWebBrowser2* GetBrowser() const;

    virtual void OnBeforeNavigate2(LPCTSTR lpszURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);

protected:
    // Replaces the document with HTML text (GBK).
    void LoadDocument(const CString& html);

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override;

private:
    std::unique_ptr<CHtmlViewBrowser> m_pBrowser;
};

class CHtmlCtrl : public CHtmlView {
    DECLARE_DYNCREATE(CHtmlCtrl)

public:
    CHtmlCtrl() = default;
    explicit CHtmlCtrl(int mode) : m_nMode(mode) {}

    void SetMsgHwnd(HWND hWnd) { m_hMsgWnd = hWnd; }
    // Shows the first `length` bytes of html, up to its first zero byte, as the document. Does
    // nothing before the first navigation (no document yet).
    void NavigateMemory(char* html, int length);
    // Mode other than 1: pages show no scroll bars once complete.
    bool ScrollBarsHidden() const { return m_bScrollBarsHidden; }
    int GetMode() const { return m_nMode; }

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // CHtmlView overrides
    void OnBeforeNavigate2(LPCTSTR lpszURL) override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    HWND m_hMsgWnd = nullptr;
    int m_nMode = 0;
    bool m_bScrollBarsHidden = false;
};

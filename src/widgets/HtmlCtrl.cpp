/*
 * Hosts an embedded browser in a child window and adds a control layer that filters input and
 * reports to the parent. OnCreate makes the browser; before that, navigation does nothing and the
 * address is empty. Completion travels from CHtmlViewBrowser to the view's virtual
 * OnDocumentComplete, where CHtmlCtrl notifies the parent and hides the scroll bars before calling
 * the base.
 */
#include "src/widgets/HtmlCtrl.h"

#include "outside/webhost/MyWebBrowser2.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CHtmlView, CWnd)
IMPLEMENT_DYNCREATE(CHtmlCtrl, CHtmlView)

// The browser inside a view: its notices go to the view.
class CHtmlViewBrowser : public CmyWebBrowser2 {
public:
    explicit CHtmlViewBrowser(CHtmlView* view) : m_pView(view) {}
    // Set when a load is requested, not when it finishes.
    bool m_bHasDocument = false;

    void OnDocumentComplete(LPCTSTR lpszURL) override {
        CmyWebBrowser2::OnDocumentComplete(lpszURL);
        m_pView->OnDocumentComplete(lpszURL);
    }

private:
    CHtmlView* m_pView;  // the view that owns this browser
};

// ---- CHtmlView -------------------------------------------------------------------------

CHtmlView::CHtmlView() = default;
// Defaulted here, where CHtmlViewBrowser is a complete type, because unique_ptr cannot delete an
// incomplete one.
CHtmlView::~CHtmlView() = default;

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pBrowser = std::make_unique<CHtmlViewBrowser>(this);
    CRect rc(0, 0, lpCreateStruct->cx, lpCreateStruct->cy);
    if (!m_pBrowser->Create(nullptr, WS_CHILD | WS_VISIBLE, rc, this, 1)) {
        // Returning -1 makes Windows abandon the window being created, so a view does not stay
        // open without its browser.
        m_pBrowser.reset();
        return -1;
    }
    return 0;
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the browser or its window exists, so both are tested.
    if (m_pBrowser && m_pBrowser->m_hWnd) m_pBrowser->MoveWindow(0, 0, cx, cy);
}

void CHtmlView::PostNcDestroy() {
    // Views free themselves once their window is gone; they are made with new.
    delete this;
}

void CHtmlView::Navigate(LPCTSTR lpszURL) {
    if (!m_pBrowser || !lpszURL) return;
    OnBeforeNavigate2(lpszURL);
    // Set before the call, so a notice raised during the load already finds HasDocument true.
    m_pBrowser->m_bHasDocument = true;
    m_pBrowser->Navigate(lpszURL);
}

void CHtmlView::LoadDocument(const CString& html) {
    if (!m_pBrowser) return;
    m_pBrowser->m_bHasDocument = true;
    m_pBrowser->LoadHTML(html);
}

CString CHtmlView::GetLocationURL() const {
    return m_pBrowser ? m_pBrowser->GetLocationURL() : CString();
}

bool CHtmlView::HasDocument() const {
    return m_pBrowser && m_pBrowser->m_bHasDocument;
}

CmyWebBrowser2* CHtmlView::GetBrowser() const {
    return m_pBrowser.get();
}

void CHtmlView::OnBeforeNavigate2(LPCTSTR) {}
void CHtmlView::OnDocumentComplete(LPCTSTR) {}

// ---- CHtmlCtrl -------------------------------------------------------------------------

void CHtmlCtrl::NavigateMemory(char* html, int length) {
    if (!html || length < 0 || !HasDocument()) return;
    // Never past length; the text ends at its first zero byte.
    const void* zero = std::memchr(html, 0, static_cast<size_t>(length));
    // A zero byte at offset 5 of a 10-byte buffer gives n = 5; without one n is 10, and the
    // std::string copy supplies the terminator that c_str needs.
    const size_t n =
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - html) : static_cast<size_t>(length);
    LoadDocument(CString(std::string(html, n).c_str()));
}

void CHtmlCtrl::OnBeforeNavigate2(LPCTSTR) {
    // Every navigation is allowed (the browser checks addresses itself).
}

void CHtmlCtrl::OnDocumentComplete(LPCTSTR lpszURL) {
    // The stored handle serves only as a switch: the message goes to GetParent(), not to that
    // window.
    if (m_hMsgWnd) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(kHtmlDocumentComplete, reinterpret_cast<WPARAM>(lpszURL), 0);
    }
    // The flag makes this happen once, at the first completed document.
    if (m_nMode != 1 && !m_bScrollBarsHidden) {
        m_bScrollBarsHidden = true;
        if (CmyWebBrowser2* browser = GetBrowser()) browser->SetScrollBarsHidden(TRUE);
    }
    CHtmlView::OnDocumentComplete(lpszURL);
}

BOOL CHtmlCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg) {
        // The modes filter different input: mode 1 lets right clicks through, the others let
        // double clicks and Escape through.
        if (m_nMode == 1) {
            if (pMsg->message == WM_LBUTTONDBLCLK ||
                (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)) {
                // The parent may destroy this control during the send, which deletes the object,
                // so no member is touched afterwards.
                if (CWnd* parent = GetParent()) parent->SendMessage(kHtmlCtrlClose, 0, 0);
                return TRUE;
            }
        } else if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONDBLCLK) {
            return TRUE;  // no context menu
        }
    }
    return CHtmlView::PreTranslateMessage(pMsg);
}

BOOL CHtmlCtrl::OnEraseBkgnd(CDC*) {
    // Claiming the background is erased avoids a flash, since the browser covers the client area.
    return TRUE;
}

int CHtmlCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // Not a frame's view: a click never makes it the active view.
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

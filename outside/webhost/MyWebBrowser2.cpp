/*
 * Shows one web page through two nested windows: the outer browser keeps address, title and ready
 * state, and the inner content window owns the platform page view. Calls go down from the browser
 * through the content window to the view; the view's events come back through the PageHost
 * overrides, which update the browser or pass page requests to the bridge. Text is GBK on the
 * program's side and UTF-8 on the view's. Create must succeed before a page can be loaded; before
 * that, and after the window is destroyed, the loading calls do nothing.
 */
#include "outside/webhost/MyWebBrowser2.h"

#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/display/PageView.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace pd = platform::display;

namespace {

void Trace(const std::string& gbk) {
    ::OutputDebugString(("webhost: " + gbk + "\n").c_str());
}

// The static initialiser runs the registration once per process, however many browsers are
// created, and does not repeat it after a failure.
void RegisterContentClass() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = CmyWebBrowser2::kContentClass;
        return ::RegisterClass(&wc) != 0;
    }();
    (void)registered;
}

// True when the text starts with a scheme of two or more letters ("http:", "about:"); a drive
// letter ("C:") or a path is no address.
bool HasScheme(std::string_view text) {
    size_t colon = text.find(':');
    // For "C:\a.htm" the colon is at 1, so the text counts as a path; for "http:" it is at 4 and
    // the letters before it are checked.
    if (colon == std::string_view::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Digits, '+', '-' and '.' are accepted from the second character on, so a text like "1a:"
        // has no scheme.
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
    }
    return true;
}

// The address to load for what a caller passed (GBK): an address as it is (UTF-8), a Windows
// path as the file: address of its native path.
std::string AddressFor(const char* gbk) {
    std::string_view text(gbk ? gbk : "");
    if (HasScheme(text)) return platform::GbkToUtf8(text);
    std::string native = platform::ToNativePath(text);
    return native.empty() ? std::string() : pd::FileUrlFromNativePath(native);
}

}  // namespace

// The page's content window: owns the page view and turns its events into the browser's
// notices and the page requests into window messages.
class CBrowserContentWnd : public CWnd, private pd::PageHost {
public:
    explicit CBrowserContentWnd(CmyWebBrowser2* browser) : m_browser(browser) {}
    ~CBrowserContentWnd() override = default;

    // The window has to exist first, because the page view is created on its handle. The window
    // takes the parent's present client size; later sizes come from the browser's OnSize.
    BOOL CreateContent(CWnd* parent) {
        RegisterContentClass();
        CRect rc;
        parent->GetClientRect(&rc);
        if (!CWnd::Create(CmyWebBrowser2::kContentClass, "", WS_CHILD | WS_VISIBLE, rc, parent, 0))
            return FALSE;
        m_page = pd::CreatePageView(m_hWnd, this);
        return TRUE;
    }

    pd::PageView* Page() const { return m_page.get(); }

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<CBrowserContentWnd>;
        static constexpr platform::ui::MessageEntry kEntries[] = {
            Map::Message<&CBrowserContentWnd::OnPageEvents>(pd::WM_PAGEVIEW_EVENTS),
        };
        // Chaining to the base table keeps the messages CWnd handles working; this table adds just
        // the page event message.
        static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
        return &kTable;
    }
    // The page view has queued events: they go to the browser now.
    LRESULT OnPageEvents(WPARAM, LPARAM) {
        if (m_page) m_page->DeliverEvents();
        return 0;
    }
    void OnPaint() override {
        // The paint DC is made before the early return because its BeginPaint and EndPaint
        // validate the update region; without them WM_PAINT would keep coming while the engine
        // draws the page.
        CPaintDC dc(this);
        if (m_page && m_page->DrawsPage()) return;
        // No web engine draws the page: its address, and on a desktop a notice.
        CRect rc;
        GetClientRect(&rc);
        // OnEraseBkgnd erases nothing, so the whole client area is filled here before the text is
        // drawn.
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
        CRect line(rc.left + 8, rc.top + 8, rc.right - 8, rc.top + 28);
        CString url = m_browser->GetLocationURL();
        dc.DrawText(url, &line, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        const char* notice = nullptr;
        if (m_page && m_page->Problem() == pd::PageProblem::EngineMissing)
            notice = "网页组件未安装，页面无法显示。";
        if (m_page && m_page->Problem() == pd::PageProblem::EngineFailed)
            notice = "网页组件无法运行，页面无法显示。";
        if (notice) {
            // The address line spans 8 to 28 below the top, so the notice goes from 30 to 50.
            line.OffsetRect(0, 22);
            dc.SetTextColor(RGB(128, 128, 128));
            dc.DrawText(CString(notice), &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        // The previous font goes back into the DC before the DC is released at the end of the
        // function.
        dc.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSetFocus(CWnd*) override {
        if (m_page) m_page->SetFocus(true);
    }
    void OnKillFocus(CWnd*) override {
        if (m_page) m_page->SetFocus(false);
    }
    void OnDestroy() override {
        // The view is released while its window handle still exists. From here on Page() is null,
        // which is why its users test it.
        m_page.reset();
        CWnd::OnDestroy();
    }

private:
    // pd::PageHost overrides
    void PageDocumentComplete(const std::string& url) override { m_browser->PageLoaded(url); }
    void PageTitleChanged(const std::string& title) override { m_browser->PageTitle(title); }
    // Passes a page request on unless the browser's host bridge is off. The target is the
    // installed manager's window; if there is no such manager, or its window is unset or no longer
    // exists, the main window takes its place. The origin check is left to DeliverPageMessage.
    void PageMessage(const std::string& origin, const std::string& json) override {
        if (!m_browser->GetHostBridge()) return;
        CWnd* target = nullptr;
        if (auto* manager = dynamic_cast<CmyCustomOccManager*>(webhost::InstalledOccManager()))
            target = manager->GetWndPtr();
        if (!target || !::IsWindow(target->GetSafeHwnd())) target = AfxGetMainWnd();
        webhost::DeliverPageMessage(origin, json, target ? target->GetSafeHwnd() : nullptr);
    }
    void PagePressed() override {
        // As a pressed page window: the window under the press is asked whether it activates,
        // and a page clicked in its active window takes the keyboard, as a browser control does
        // (showing a page gives it none: the keys stay with the program until the person
        // clicks into it).
        HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
        ::SendMessage(m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                      MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        // The message just sent runs other code, which may destroy this window or activate
        // another, so both are checked again before the focus is taken.
        if (::IsWindow(m_hWnd) && ::GetActiveWindow() == top && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    }
    void PageFocused() override {
        // SetFocus leads to OnSetFocus, which calls the page's SetFocus in turn; the test avoids
        // going round again when the focus is already here.
        if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    }
    void PageEngineFailed() override {
        Trace("the page's web engine failed; its notice is shown: " +
              std::string(m_browser->GetLocationURL()));
        // The repaint makes OnPaint ask the view for its problem again and draw the matching
        // notice.
        Invalidate();
    }

    // Borrowed: the browser owns this window through m_pContent and so outlives it.
    CmyWebBrowser2* m_browser;
    std::unique_ptr<pd::PageView> m_page;
};

IMPLEMENT_DYNAMIC(CmyWebBrowser2, CWnd)

CmyWebBrowser2::CmyWebBrowser2() = default;

// The window is destroyed here, while the object is still a CmyWebBrowser2, so that its own
// OnDestroy runs; from the base destructor the call would no longer reach it.
CmyWebBrowser2::~CmyWebBrowser2() {
    if (m_hWnd) DestroyWindow();
}

// Builds the outer window, then the content window inside it, and succeeds only with both.
// WS_CLIPCHILDREN keeps the outer window from painting over its child.
BOOL CmyWebBrowser2::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                            UINT nID) {
    if (!CWnd::Create(nullptr, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID))
        return FALSE;
    auto content = std::make_unique<CBrowserContentWnd>(this);
    if (!content->CreateContent(this)) {
        DestroyWindow();
        return FALSE;
    }
    // Kept only once complete. Size and focus messages that arrive during creation find no content
    // window and skip it.
    m_pContent = std::move(content);
    return TRUE;
}

void CmyWebBrowser2::Navigate(LPCTSTR URL, void*, void*, void*, void*) {
    if (!m_pContent || !m_pContent->Page()) return;
    std::string address = AddressFor(URL);
    if (!pd::PageUrlAllowed(address)) {
        // The traced address is cut to 200 bytes, as a caller may pass a text of any length.
        Trace("refused to open " + std::string(URL ? URL : "").substr(0, 200));
        return;
    }
    // Address, title and state are set before the view starts, so a completion reported during the
    // call would not be overwritten with LOADING.
    m_strUrl = platform::Utf8ToGbk(address).c_str();
    m_strTitle.Empty();
    m_nReadyState = READYSTATE_LOADING;
    m_pContent->Page()->Navigate(address);
    // Where no engine draws the page, the repaint puts the new address on the content window.
    m_pContent->Invalidate();
}

void CmyWebBrowser2::LoadHTML(LPCTSTR lpszHtml) {
    if (!m_pContent || !m_pContent->Page()) return;
    m_strUrl = "about:blank";
    m_strTitle.Empty();
    m_nReadyState = READYSTATE_LOADING;
    m_pContent->Page()->LoadHtml(platform::GbkToUtf8(lpszHtml ? lpszHtml : ""), "about:blank");
    m_pContent->Invalidate();
}

void CmyWebBrowser2::SetSilent(BOOL bNewValue) {
    m_bSilent = bNewValue ? TRUE : FALSE;
    if (m_pContent && m_pContent->Page()) m_pContent->Page()->SetSilent(m_bSilent != FALSE);
}

void CmyWebBrowser2::SetScrollBarsHidden(BOOL bHidden) {
    if (m_pContent && m_pContent->Page()) m_pContent->Page()->SetScrollBarsHidden(bHidden != FALSE);
}

// Tests the handle as well as the pointer, so callers get a window that can be moved or focused,
// or null.
CWnd* CmyWebBrowser2::GetContentWnd() const {
    return m_pContent && m_pContent->GetSafeHwnd() ? m_pContent.get() : nullptr;
}

void CmyWebBrowser2::OnDocumentComplete(LPCTSTR) {}

void CmyWebBrowser2::OnTitleChange(LPCTSTR) {}

// Address and state are updated before OnDocumentComplete, so a derived handler reads the finished
// state from the getters. An empty address from the view keeps the one set when loading began.
void CmyWebBrowser2::PageLoaded(const std::string& utf8Url) {
    std::string gbk = platform::Utf8ToGbk(utf8Url);
    if (!utf8Url.empty()) m_strUrl = gbk.c_str();
    m_nReadyState = READYSTATE_COMPLETE;
    if (m_pContent) m_pContent->Invalidate();
    OnDocumentComplete(m_strUrl);
}

void CmyWebBrowser2::PageTitle(const std::string& utf8Title) {
    m_strTitle = platform::Utf8ToGbk(utf8Title).c_str();
    OnTitleChange(m_strTitle);
}

void CmyWebBrowser2::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (GetContentWnd()) m_pContent->MoveWindow(0, 0, cx, cy);
}

// The outer window never keeps the keyboard: it passes the focus to the content window, whose
// OnSetFocus passes it to the page.
void CmyWebBrowser2::OnSetFocus(CWnd*) {
    if (GetContentWnd()) m_pContent->SetFocus();
}

BOOL CmyWebBrowser2::OnEraseBkgnd(CDC*) {
    // The content window fills the client area, so erasing behind it would only cause flicker.
    return TRUE;
}

void CmyWebBrowser2::OnDestroy() {
    // The child's handle is destroyed before its object is freed, so its own OnDestroy can still
    // run and release the page view.
    if (m_pContent && m_pContent->GetSafeHwnd()) m_pContent->DestroyWindow();
    m_pContent.reset();
    CWnd::OnDestroy();
}

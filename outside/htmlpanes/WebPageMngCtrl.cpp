#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/TextUtil.h"

#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"

#include <cstdio>
#include <cstring>

namespace htmlpanes {

CString MessageServerBase() {
    std::string file = platform::ProgramFolder() + "\\vexourl.ini";
    char base[260] = {};
    ::GetPrivateProfileString("VEXOURL", "MSGSERVER", "", base, sizeof base, file.c_str());
    return base;
}

}  // namespace htmlpanes

IMPLEMENT_DYNAMIC(CWebPageMngCtrl, CPanelView)

CWebPageMngCtrl::CWebPageMngCtrl(long kind) : m_nKind(kind) {}

CWebPageMngCtrl::~CWebPageMngCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CWebPageMngCtrl::Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName) {
    if (!CPanelView::Create(rc, pParent, nID, lpszClassName)) return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN);
    CRect client;
    GetClientRect(&client);
    if (!m_browser.Create("", WS_CHILD | WS_VISIBLE, client, this, kBrowserID)) return FALSE;
    ShowPage();
    return TRUE;
}

void CWebPageMngCtrl::RequestData() {
    ShowPage();
}

int CWebPageMngCtrl::Input(CString text) {
    m_strKey = text;
    ShowPage();
    return 1;
}

void CWebPageMngCtrl::OpenUrlCarryArg(CString url) {
    m_strOpened = url;
    ShowPage();
}

CString CWebPageMngCtrl::GetPageAddress() const {
    if (!m_strOpened.IsEmpty()) return m_strOpened;
    if (!m_strUrl.IsEmpty()) return m_strUrl;
    CString base = htmlpanes::MessageServerBase();
    if (m_nKind >= 0) {
        std::string user =
            util::UrlEncode(std::string(g_MyUserCode, strnlen(g_MyUserCode, sizeof g_MyUserCode)));
        CString address;
        address.Format("%s/zhongduan/index.php?s=/index/page/kind/%ld&uid=%s", static_cast<LPCTSTR>(base),
                       m_nKind, user.c_str());
        return address;
    }
    if (!m_strKey.IsEmpty()) {
        // A configured page may name its whole address (a pop-up pane's page of another
        // service path): it is opened as it stands, not looked up as a key.
        if (!platform::display::PageOrigin(static_cast<LPCTSTR>(m_strKey)).empty()) return m_strKey;
        std::string key = util::UrlEncode(std::string(static_cast<LPCTSTR>(m_strKey)));
        return base + "/zhongduan/index.php?s=/index/page/key/" + key.c_str();
    }
    return CString();
}

void CWebPageMngCtrl::ShowPage() {
    if (!m_browser.GetSafeHwnd()) return;
    CString address = GetPageAddress();
    if (!address.IsEmpty()) m_browser.Navigate(address);
}

void CWebPageMngCtrl::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_browser.GetSafeHwnd()) m_browser.MoveWindow(0, 0, cx, cy);
}

void CWebPageMngCtrl::OnSetFocus(CWnd*) {
    // The page view keeps the keyboard itself: the terminal's keys (typed codes, Escape, the
    // function keys, Ctrl+Tab) reach the frame while the page is shown. The page takes the
    // keyboard when the person clicks into it (its text fields).
}

BOOL CWebPageMngCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

IMPLEMENT_DYNAMIC(CWebPageMngCtrlEx, CWebPageMngCtrl)

CWebPageMngCtrlEx::CWebPageMngCtrlEx() : CWebPageMngCtrl(-1) {}

CWebPageMngCtrlEx::~CWebPageMngCtrlEx() = default;

void CWebPageMngCtrlEx::OpenUrl(int kind, CString url, CString title) {
    m_nOpenKind = kind;
    m_strTitle = title;
    m_strOpened = url;
    if (m_hWnd) SetWindowText(title);
    ShowPage();
}

BOOL CWebPageMngCtrlEx::Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName) {
    if (!CWebPageMngCtrl::Create(rc, pParent, nID, lpszClassName)) return FALSE;
    if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
    return TRUE;
}

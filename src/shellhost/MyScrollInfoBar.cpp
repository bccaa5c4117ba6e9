#include "src/shellhost/MyScrollInfoBar.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/ScrollNewsBar.h"
#include "src/widgets/SkinButton.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

constexpr DWORD kCommonControlStyles = 0x0B;  // bottom placement, no parent alignment
constexpr DWORD kButtonStyle = 0x50000001;    // child, visible, default push button
constexpr int kMaxMessageWidth = 360;         // a longer message ends in an ellipsis

CString StatusImage(const char* name) {
    return CString(g_MyExePath) + "definesys\\Images\\statusBar\\" + name;
}

void PostToChildView(UINT command) {
    if (g_MyChildView && g_MyChildView->GetSafeHwnd()) g_MyChildView->PostMessage(WM_COMMAND, command, 0);
}

}  // namespace

namespace shellhost {

void InstallInfoBarHook() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.infoBarMessage = [](CMyScrollInfoBar* bar, const CString& text) { bar->SetMessage(text); };
    datalink::SetSessionHooks(hooks);
}

}  // namespace shellhost

CMyScrollInfoBar::CMyScrollInfoBar() {
    m_vecButtons.assign(kButtons, nullptr);
    for (int i = 1; i < kButtons; ++i) m_vecButtons[i] = new CSkinButton;
    shellhost::InstallInfoBarHook();
}

CMyScrollInfoBar::~CMyScrollInfoBar() {
    if (m_hWnd) DestroyWindow();  // OnDestroy takes the buttons' windows and objects
    for (CSkinButton*& button : m_vecButtons) {
        delete button;  // buttons of a bar whose window was never made
        button = nullptr;
    }
    delete m_pNewsBar;  // waits for its worker
    m_pNewsBar = nullptr;
}

CSkinButton* CMyScrollInfoBar::GetButton(int id) const {
    return id > 0 && id < static_cast<int>(m_vecButtons.size()) ? m_vecButtons[id] : nullptr;
}

void CMyScrollInfoBar::PreSubclassWindow() {
    CStatusBar::PreSubclassWindow();
    ModifyStyle(0, kCommonControlStyles);
}

int CMyScrollInfoBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatusBar::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, kCommonControlStyles);

    if (!m_radarStrip.Create(CRect(), this, kRadarStripID, 0)) return -1;
    m_radarStrip.ShowWindow(SW_SHOW);
    if (!m_editSearch.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN, CRect(), this, kSearchBoxID))
        return -1;
    m_editSearch.ShowWindow(SW_SHOW);

    for (int i = 1; i < kButtons; ++i) {
        if (!m_vecButtons[i]->Create("Botton", kButtonStyle, CRect(), this, i)) break;
        m_vecButtons[i]->ShowWindow(SW_SHOW);
    }
    const CString mouse = StatusImage("BackColorMouse.png");
    const CString hit = StatusImage("BackColorHit.png");
    const CString disable = StatusImage("BackColorDisable.png");
    CSkinButton* disclaimer = m_vecButtons[1];
    disclaimer->SetWindowText("免责声明");
    disclaimer->SetTextAlign(0);
    disclaimer->SetIconPath(StatusImage("warning.png"));
    disclaimer->SetButtonImagesPath(nullptr, mouse, hit, disable);
    CSkinButton* messages = m_vecButtons[2];
    messages->SetWindowText("消息");
    messages->SetButtonImagesPath(nullptr, mouse, hit, disable);
    const char* const icons[] = {"StockAlarmOpen.png", "Server_Offline_Default.png", "Search_min.png",
                                 "SearchBarComDefault.png"};
    for (int i = 3; i < kButtons; ++i) {
        m_vecButtons[i]->SetWindowText("");
        m_vecButtons[i]->SetICONLeftOffset(0);
        m_vecButtons[i]->SetIconPath(StatusImage(icons[i - 3]));
    }

    m_fontMessage.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    m_pNewsBar = new CScrollNewsBar;
    m_pNewsBar->Create(m_hWnd, "DUIWnd", 0x56000000, 0, 0, 0, 0, 0);
    return 0;
}

CMyScrollInfoBar::Layout CMyScrollInfoBar::ComputeLayout(const CRect& c, bool hasSearchBox,
                                                         int messageWidth) {
    Layout out;
    auto vc = [&c](int h) { return c.top + (c.Height() - h) / 2; };
    auto at = [](int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); };
    int l = c.left + 10;
    int r = c.right - 12;
    out.buttons[1] = at(l, vc(20), 86, 20);
    l += 86;
    r = c.right - 10;
    out.buttons[4] = at(r - 26, vc(26), 26, 26);
    r -= 26;
    r -= 10;
    out.buttons[3] = at(r - 16, vc(16), 16, 16);
    r -= 16;
    r -= 10;
    out.buttons[2] = at(r - 34, vc(20), 34, 20);
    r -= 34;
    if (hasSearchBox) {
        r -= 10;
        out.search.SetRect(r - 170, vc(20), r, vc(20) + 20);
        out.searchBox = at(out.search.left + 20, out.search.top, 130, out.search.Height());
        out.buttons[5] = at(out.search.left, out.search.top, 20, 20);
        out.buttons[6] = at(out.search.right - 40, out.search.top, 20, 20);
        r -= 170;
    }
    r -= 10;
    out.radar = at(r - 240, c.top + 3, 240, c.Height() - 6);
    r -= 240;
    if (messageWidth > 0) {
        r -= 10;
        out.message = at(r - messageWidth, c.top + 3, messageWidth, c.Height() - 6);
        r -= messageWidth;
    }
    l += 10;
    r -= 10;
    out.news = at(l, c.top + 3, r - l, c.Height() - 6);
    return out;
}

void CMyScrollInfoBar::OnSize(UINT nType, int cx, int cy) {
    CStatusBar::OnSize(nType, cx, cy);
    if (cx == 0 && cy == 0) return;
    LayoutChildren();
}

void CMyScrollInfoBar::LayoutChildren() {
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    const bool hasSearchBox = m_editSearch.GetSafeHwnd() != nullptr;
    const Layout layout = ComputeLayout(client, hasSearchBox, m_nMessageWidth);
    m_rcMessage = layout.message;
    auto place = [](CWnd* w, const CRect& rc) {
        if (w && w->GetSafeHwnd()) w->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    };
    for (int id : {1, 4, 3, 2}) place(GetButton(id), layout.buttons[id]);
    if (hasSearchBox) {
        m_rcSearch = layout.search;
        place(&m_editSearch, layout.searchBox);
        place(GetButton(5), layout.buttons[5]);
        place(GetButton(6), layout.buttons[6]);
    }
    place(&m_radarStrip, layout.radar);
    if (m_pNewsBar && ::IsWindow(m_pNewsBar->GetHWND())) {
        m_pNewsBar->ResizeClient(layout.news.Width(), layout.news.Height());
        ::SetWindowPos(m_pNewsBar->GetHWND(), nullptr, layout.news.left, layout.news.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CMyScrollInfoBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, kBackColor);
    if (!m_rcMessage.IsRectEmpty()) {
        CFont* old = mem.SelectObject(&m_fontMessage);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(kMessageColor);
        CRect rc = m_rcMessage;
        mem.DrawText(StripText(), &rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
        mem.SelectObject(old);
    }
}

void CMyScrollInfoBar::SetMessage(CString text) {
    m_strMessage = text;
    UpdateMessageStrip();
}

void CMyScrollInfoBar::SetNotice(CString text) {
    m_strNotice = text;
    UpdateMessageStrip();
}

const CString& CMyScrollInfoBar::StripText() const {
    // The connection message while the quote session is known to be down; 2 is "not told yet".
    return m_nLastQuote == 0 && !m_strMessage.IsEmpty() ? m_strMessage : m_strNotice;
}

void CMyScrollInfoBar::UpdateMessageStrip() {
    const CString& text = StripText();
    int width = 0;
    if (!text.IsEmpty() && GetSafeHwnd()) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_fontMessage);
        width = std::min<int>(dc.GetTextExtent(text).cx + 8, kMaxMessageWidth);
        dc.SelectObject(old);
    }
    if (width != m_nMessageWidth) {
        m_nMessageWidth = width;
        LayoutChildren();
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL CMyScrollInfoBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyScrollInfoBar::OnDestroy() {
    // The worker is asked to stop and waited for (never killed); the news bar object itself
    // goes with the bar object.
    if (m_pNewsBar) {
        m_pNewsBar->StopWorker();
        m_pNewsBar->WaitWorker();
    }
    for (int i = 1; i < static_cast<int>(m_vecButtons.size()); ++i) {
        if (!m_vecButtons[i]) continue;
        if (m_vecButtons[i]->GetSafeHwnd()) m_vecButtons[i]->DestroyWindow();
        delete m_vecButtons[i];
        m_vecButtons[i] = nullptr;
    }
    m_vecButtons.clear();
    if (m_editSearch.GetSafeHwnd()) m_editSearch.DestroyWindow();
    if (m_radarStrip.GetSafeHwnd()) m_radarStrip.DestroyWindow();
    CStatusBar::OnDestroy();
}

BOOL CMyScrollInfoBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID >= 1 && nID <= 10) return TRUE;
    return CStatusBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMyScrollInfoBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_LBUTTONDOWN && m_editSearch.GetSafeHwnd() &&
        pMsg->hwnd == m_editSearch.GetSafeHwnd()) {
        OpenInputBarDlg();
        return TRUE;
    }
    if (pMsg->message == WM_LBUTTONUP) {
        for (int i = 1; i < static_cast<int>(m_vecButtons.size()); ++i) {
            if (m_vecButtons[i] && m_vecButtons[i]->GetSafeHwnd() &&
                pMsg->hwnd == m_vecButtons[i]->GetSafeHwnd()) {
                RunButtonAction(i);
                break;
            }
        }
    }
    return CStatusBar::PreTranslateMessage(pMsg);
}

void CMyScrollInfoBar::RunButtonAction(int id) {
    switch (id) {
        case 1:
            if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
                main->PostMessage(WM_COMMAND, kDisclaimerCommand, 0);
            break;
        case 2:
            PostToChildView(kPopupMessagesCommand);
            break;
        case 3:
            if (g_MyChildView) g_MyChildView->NotifyRadar(kAlertListRadarCommand);
            break;
        case 4:
            PostToChildView(kSystemStateCommand);
            break;
        case 5:
        case 6:
            OpenInputBarDlg();
            break;
        default:
            break;
    }
}

int CMyScrollInfoBar::SetServerState(int quote, int precious) {
    if (g_UseGJSHQ)
        m_nState = quote ? (precious ? 1 : 2) : (precious ? 3 : 4);
    else
        m_nState = quote ? 1 : 2;
    const bool quoteChanged = quote != m_nLastQuote;
    m_nLastQuote = quote;
    if (quoteChanged) UpdateMessageStrip();
    if (quoteChanged && GetButton(4)) {
        m_strStateIcon = quote ? "Server_Online_Default.png" : "Server_Offline_Default.png";
        GetButton(4)->SetIconPath(StatusImage(m_strStateIcon));
    }
    if (m_nState != m_nLastState) {
        m_nLastState = m_nState;
        return 1;
    }
    return 0;
}

CPoint CMyScrollInfoBar::GetEditLeftBottomPoint() {
    if (!m_editSearch.GetSafeHwnd()) return CPoint(-1, -1);
    CRect rc;
    m_editSearch.GetWindowRect(&rc);
    return CPoint(rc.left - 20, rc.bottom);
}

int CMyScrollInfoBar::OpenInputBarDlg() {
    if (!g_MyChildView || !g_MyChildView->GetSafeHwnd()) return 0;
    g_MyChildView->OnKeyboardChar(0);
    return 1;
}

#include "src/shellhost/ChildView.h"

#include "src/shellhost/ClockModule.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/ServerList.h"
#include "src/panelbase/ChildViewCalls.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PanelView.h"
#include "src/skinshell/base/NonClientFill.h"
#include "src/stockdb/AfterDownDataDialog.h"
#include "src/stockdb/StockTable.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarDialogs.h"

#include "platform/afx/App.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Sync.h"
#include "platform/user/Resources.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kServerSection = "行情服务器列表";
constexpr const char* kBasicSection = "基本配置";
constexpr const char* kDefaultServer = "默认服务器";
constexpr const char* kDefaultServerIp = "默认服务器IP";
constexpr const char* kDefaultServerPort = "默认服务器PORT";
constexpr int kDefaultPort = 8001;
constexpr UINT kNextTestPauseMs = 50;
constexpr const char* kRadarQuestion = "市场雷达没有打开,你是否打开？";
constexpr const char* kUserRadarQuestion = "条件预警没有打开,你是否打开？";

// The pending pauses between two tests, by timer id (thread timers carry no object).
std::unordered_map<UINT_PTR, CChildView*>& PendingTests() {
    static std::unordered_map<UINT_PTR, CChildView*> pending;
    return pending;
}

CString UserFile() {
    return CString(g_MyExePath) + "\\config_custom.ini";
}

}  // namespace

// ---- What the sessions call on the child view -------------------------------------------------

class CChildView::BridgeLink final : public datalink::LoginBridge {
public:
    explicit BridgeLink(CLoginDlgProxy& proxy) : m_proxy(proxy) {}
    bool IsDialogOpen() override { return m_proxy.m_pLoginDlg && ::IsWindow(m_proxy.m_pLoginDlg->m_hWnd); }
    void setProgressState(CString text) override { m_proxy.setProgressState(text); }
    void set_promt_str(const char* text) override { m_proxy.set_promt_str(text); }
    void InitEnableState() override { m_proxy.InitEnableState(); }

private:
    CLoginDlgProxy& m_proxy;
};

class CChildView::SessionLink final : public datalink::ChildViewLink {
public:
    explicit SessionLink(CChildView& view) : m_view(view) {}
    datalink::LoginBridge* GetLoginBridge() override { return m_view.m_pBridgeLink; }
    HWND GetViewWindow() override { return m_view.m_hWnd; }
    void ChildViewsRequestData() override { m_view.ChildViewsRequestData(); }
    void ProcData() override { m_view.ProcData(); }
    void SetServerText(const CString& text) override { m_view.m_strText = text; }
    CGJSDataSocket* GetGJSDataSocket() override { return &m_view.m_GJSDataSocket; }
    CDataSocket* GetDataSocket() override { return &m_view.m_DataSocket; }

    static datalink::ChildViewLink* Of(CChildView* view) { return view ? view->m_pSessionLink : nullptr; }

private:
    CChildView& m_view;
};

namespace shellhost {

void InstallChildViewHook() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.childView = [](CChildView* view) { return CChildView::SessionLinkOf(view); };
    datalink::SetSessionHooks(hooks);
    panelbase::ChildViewCalls calls;
    calls.forgetPanelView = [](CChildView* view, CPanelView* panel) { view->ForgetPanelView(panel); };
    calls.window = [](CChildView* view) -> CWnd* { return view; };
    calls.keyboardChar = [](CChildView* view, int ch) { view->OnKeyboardChar(ch); };
    panelbase::SetChildViewCalls(calls);
    InstallClockHook();
}

}  // namespace shellhost

datalink::ChildViewLink* CChildView::SessionLinkOf(CChildView* view) {
    return SessionLink::Of(view);
}

// ---- Construction ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CChildView, CWnd)

CChildView::CChildView() {
    m_strText = "";
    m_arrPages.SetSize(0);
    m_pSessionLink = new SessionLink(*this);
    m_pBridgeLink = new BridgeLink(m_LoginProxy);
    CModule::m_pChildView = this;
    shellhost::InstallChildViewHook();
    m_bTestAllowed = 1;
}

CChildView::~CChildView() {
    if (m_nNextTestTimer) {
        ::KillTimer(nullptr, m_nNextTestTimer);
        PendingTests().erase(m_nNextTestTimer);
    }
    // The tester may still be measuring; its result must not reach a view that is going.
    m_TestServer.SetCallBack(nullptr);
    if (CModule::m_pChildView == this) CModule::m_pChildView = nullptr;
    if (g_MyChildView == this) g_MyChildView = nullptr;
    if (CClientSocket::m_pChildView == this) CClientSocket::m_pChildView = nullptr;
    delete m_pBridgeLink;
    delete m_pSessionLink;
    m_pBridgeLink = nullptr;
    m_pSessionLink = nullptr;
}

BOOL CChildView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    return TRUE;
}

BOOL CChildView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}

int CChildView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// ---- Do-nothing operations ---------------------------------------------------------------------

void CChildView::RequestData() {}
void CChildView::RemoveData() {}
void CChildView::ProcData() {}
void CChildView::KeyDown(UINT) {}
void CChildView::Char(UINT) {}
void CChildView::Input(CString) {}
void CChildView::ChildViewsRequestData() {}
int CChildView::ActivePanelView(PanelView_Type, int) {
    return 0;
}
void CChildView::RemovePanelView(int) {}
void CChildView::SetWindowTitle(CString) {}
void CChildView::DealToolButton(int) {}
int CChildView::SelectGroup(CString&, CString&) {
    return 0;
}
void CChildView::InitLogin() {}
void CChildView::ClearAllPageExceptShouYe() {}
void CChildView::CheckNewVer(int) {}

LONG CChildView::GetStockID() {
    return InterlockedCompareExchange(&g_MyCurStockID, 0, 0);
}

// ---- Drawing helpers ---------------------------------------------------------------------------

void CChildView::DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) {
    // A step that does not advance would never end the line.
    const int step = dash + gap;
    if (!pDC || step <= 0 || (x1 != x2 && y1 != y2)) return;
    // Every dash a two-point line of its own, all of them in one call: a grid line has hundreds.
    std::vector<POINT> points;
    const int length = x1 == x2 ? y2 - y1 : x2 - x1;
    if (length > 0) points.reserve(2 * static_cast<size_t>((length + step - 1) / step));
    if (x1 == x2) {
        for (int y = y1; y < y2; y += step) {
            points.push_back(POINT{x1, y});
            points.push_back(POINT{x1, std::min(y + dash, y2)});
        }
    } else {
        for (int x = x1; x < x2; x += step) {
            points.push_back(POINT{x, y1});
            points.push_back(POINT{std::min(x + dash, x2), y1});
        }
    }
    if (points.empty()) return;
    const std::vector<DWORD> counts(points.size() / 2, 2);
    pDC->PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
}

LONG CChildView::String2StockID(CString text) {
    const int length = text.GetLength();
    if (length != 7 && length != 8) return -1;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
    }
    const LONG id = static_cast<LONG>(std::atol(text.GetString()));
    return g_MyGetStock(id) ? id : -1;
}

void CChildView::CreateFonts() {
    for (CFont* font : {&m_fontSys1, &m_fontSys2, &m_fontSys3}) {
        font->DeleteObject();
        font->CreatePointFont(10, "System");
    }
    LOGFONT lf{};
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfWidth = 0;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0x32;
    struct Step {
        CFont* font;
        const char* face;
        LONG height;
        LONG weight;
        BYTE charset;
        BYTE underline;
    };
    const Step steps[] = {
        {&m_fontSong16Bold, "宋体", -16, 700, GB2312_CHARSET, 0},
        {&m_fontSystem16, "System", -16, 500, ANSI_CHARSET, 0},
        {&m_fontLink, "SysTem", -14, 500, ANSI_CHARSET, 1},
        {&m_fontArial12, "Arial", -12, 200, ANSI_CHARSET, 0},
        {&m_fontSong12, "宋体", -12, 400, ANSI_CHARSET, 0},
        {&m_fontSong12Bold, "宋体", -12, 700, ANSI_CHARSET, 0},
        {&m_fontSong16BoldAnsi, "宋体", -16, 700, ANSI_CHARSET, 0},
    };
    for (const Step& s : steps) {
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, s.face, LF_FACESIZE - 1);
        lf.lfHeight = s.height;
        lf.lfWeight = s.weight;
        lf.lfCharSet = s.charset;
        lf.lfUnderline = s.underline;
        s.font->DeleteObject();
        s.font->CreateFontIndirect(&lf);
    }
}

// ---- Window handlers ---------------------------------------------------------------------------

void CChildView::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    const short measured = m_nMeasured;
    m_nMeasured = 15;
    if (measured == 15) return;

    CClientDC dc(this);
    auto extent = [&dc](CFont& font, const char* text) {
        if (font.GetSafeHandle()) dc.SelectObject(&font);
        return dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
    };
    CFont* old = dc.GetCurrentFont();
    CSize size = extent(m_fontSys1, "测试");
    m_nCharWidth = (size.cx + 3) / 4;
    m_nCharHeight = size.cy;
    size = extent(m_fontSys2, "0");
    m_nCharWidth = std::max<int>(m_nCharWidth, size.cx);
    m_nCharHeight = std::max<int>(m_nCharHeight, size.cy);

    size = extent(m_fontSong16Bold, "测试");
    m_nBigCharWidth = (size.cx + 3) / 4;
    m_nBigCharHeight = size.cy;
    size = extent(m_fontSystem16, "0");
    m_nBigCharWidth = std::max<int>(m_nBigCharWidth, size.cx);
    m_nBigCharHeight = std::max<int>(m_nBigCharHeight, size.cy);

    size = extent(m_fontSys1, "0");
    m_nDigitWidth = size.cx;
    m_nDigitHeight = size.cy;
    if (old) dc.SelectObject(old);
}

void CChildView::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
    // The client edge takes no room: the client area grows back over it.
    if (bCalcValidRects && lpncsp) ::InflateRect(&lpncsp->rgrc[0], 2, 2);
}

void CChildView::OnNcPaint() {
    CWindowDC dc(this);
    CRect window;
    CRect client;
    skinshell::NonClientRects(this, &window, &client);

    const int toolBar = g_MyMainFrameToolBarHight;
    CRgn outer;
    outer.CreateRectRgn(window.left, window.top + toolBar + 1, window.right, window.bottom);
    CRgn inner;
    inner.CreateRectRgn(client.left, client.top - toolBar, client.right, client.bottom);
    CRgn band;
    band.CreateRectRgn(0, 0, 0, 0);
    band.CombineRgn(&outer, &inner, RGN_DIFF);
    CBrush black(RGB(0, 0, 0));
    dc.FillRgn(&band, &black);
}

void CChildView::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    // Showing a window that is not yet visible sends this message again before it returns;
    // the inner call has nothing more to do.
    if (m_bInShowWindow) return;
    m_bInShowWindow = true;
    ShowWindow(SW_SHOWMAXIMIZED);
    m_bInShowWindow = false;
}

BOOL CChildView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (m_pCurView) m_pCurView->MouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

// ---- Pages -------------------------------------------------------------------------------------

LRESULT CChildView::OnRegisterPopupView(WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<CPanelView*>(wParam);
    if (!view) return 0;
    INT_PTR found = -1;
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        if (m_arrPages[i] == view) found = i;
    }
    if (lParam == 1) {
        if (found < 0) m_arrPages.Add(view);
    } else if (found >= 0) {
        m_arrPages.RemoveAt(found);
    }
    return 0;
}

void CChildView::ForgetPanelView(CPanelView* view) {
    for (INT_PTR i = m_arrPages.GetSize() - 1; i >= 0; --i) {
        if (m_arrPages[i] == view) m_arrPages.RemoveAt(i);
    }
    if (m_pCurView == view) m_pCurView = nullptr;
}

// ---- Radar commands ----------------------------------------------------------------------------

namespace {

template <class Radar>
void NotifySwitch(Radar* radar, int nOff) {
    if (radar->m_pRadarDlg) radar->m_pRadarDlg->NotifySwitch(nOff);
}

// Switching a radar on: its dialog is told, the flag set, then `start` runs.
template <class Radar, class Start>
void TurnOn(Radar* radar, Start start) {
    NotifySwitch(radar, 0);
    radar->m_bOn = 1;
    start();
}

template <class Radar, class Start>
void Toggle(Radar* radar, Start start) {
    if (radar->m_bOn) {
        NotifySwitch(radar, 1);
        radar->m_bOn = 0;
        radar->RemoveData();
    } else {
        TurnOn(radar, start);
    }
}

// After a settings dialog's OK: `apply` at once while the radar is on; else, when the user
// agrees, the radar is switched on and `apply` runs.
template <class Radar, class Apply, class Ask>
void ApplySettings(Radar* radar, Apply apply, Ask ask) {
    if (radar->m_bOn)
        apply();
    else if (ask())
        TurnOn(radar, apply);
}

}  // namespace

void CChildView::OnRadar(UINT nID) {
    platform::ui::ScopedResourceLibrary resources("sweepview.dll");
    CRadar* radar = g_MypRadar;
    CUserRadar* user = g_MypUserRadar;
    auto askRadar = [this] { return MessageBox(kRadarQuestion, "", MB_OKCANCEL | MB_ICONQUESTION) == IDOK; };
    auto askUser = [this] {
        return MessageBox(kUserRadarQuestion, "", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    };
    auto startRadar = [radar] { radar->SendData(); };
    auto applyRadar = [radar] {
        radar->SetCondition();
        radar->SendData();
    };
    auto applyUser = [user] {
        user->UpdateCondition();
        user->SendData();
    };
    switch (nID) {
        case ID_RADAR_SWITCH:
            if (radar) Toggle(radar, startRadar);
            break;
        case ID_RADAR_SETTINGS:
            if (radar && CRadarSetDiaglog().DoModal() == IDOK) ApplySettings(radar, applyRadar, askRadar);
            break;
        case ID_RADAR_SHOW:
            if (!radar) break;
            radar->ShowRadarDlg();
            if (radar->m_bOn) {
                radar->ShowRadarDlg();
            } else if (askRadar()) {
                // Switched on without telling the dialog, which is being shown anyway.
                radar->m_bOn = 1;
                radar->ShowRadarDlg();
                radar->SendData();
            }
            break;
        case ID_USER_RADAR_SWITCH:
            if (user) Toggle(user, applyUser);
            break;
        case ID_USER_RADAR_SETTINGS: {
            if (!user) break;
            // The dialog gives its edited list back on OK; a refused question leaves the
            // conditions as they were.
            const std::vector<UserRadarCondition> before = user->m_arrCondition;
            if (CUserRadarSetDialog().DoModal() != IDOK) break;
            ApplySettings(user, applyUser, [&] {
                if (askUser()) return true;
                user->m_arrCondition = before;
                return false;
            });
            break;
        }
        case ID_USER_RADAR_SHOW:
            if (!user) break;
            if (user->m_bOn) {
                user->ShowRadarDlg();
            } else if (askUser()) {
                TurnOn(user, [user] {
                    user->ShowRadarDlg();
                    user->UpdateCondition();
                    user->SendData();
                });
            }
            break;
        default:
            break;
    }
}

void CChildView::OnUpdateRadar(CCmdUI* pCmdUI) {
    if (!pCmdUI) return;
    if (pCmdUI->m_nID == ID_USER_RADAR_SWITCH)
        pCmdUI->SetCheck(g_MypUserRadar && g_MypUserRadar->m_bOn ? 1 : 0);
    if (pCmdUI->m_nID == ID_RADAR_SWITCH) pCmdUI->SetCheck(g_MypRadar && g_MypRadar->m_bOn ? 1 : 0);
}

void CChildView::SetUserRadar(LONG lStockID) {
    CUserRadar* user = g_MypUserRadar;
    if (!user) return;
    std::vector<UserRadarCondition>& list = user->m_arrCondition;
    auto record = std::find_if(list.begin(), list.end(),
                               [lStockID](const UserRadarCondition& c) { return c.lStockID == lStockID; });
    const INT_PTR index = record == list.end() ? -1 : record - list.begin();

    CUserRadarUpdataDialog editor(lStockID, nullptr);
    if (index >= 0) editor.Preset(list[static_cast<size_t>(index)]);

    platform::ui::ScopedResourceLibrary resources("sweepview.dll");
    if (editor.DoModal() != IDOK) return;
    if (!user->m_bOn) {
        if (MessageBox(kUserRadarQuestion, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        NotifySwitch(user, 0);
        user->m_bOn = 1;
    }

    if (index >= 0) {
        editor.ApplyTo(list[static_cast<size_t>(index)]);
    } else {
        UserRadarCondition c{};
        c.lStockID = lStockID;
        editor.ApplyTo(c);
        list.push_back(c);
    }
    user->UpdateCondition();
    user->SendData();
}

void CChildView::DownDataFile(UINT nID) {
    if (nID != ID_DOWN_DATA_FILE) return;
    CAfterDownDataDialog dialog(nullptr);
    dialog.DoModal();
}

// ---- Server choice and fastest-server search ----------------------------------------------------

int CChildView::GetAllKeysAndValues(CString section, CString& file) {
    m_vecServer = datalink::ReadServerSection(section, file, datalink::ServerLineRules{';'});
    return static_cast<int>(m_vecServer.size());
}

void CChildView::StartSelectHost() {
    if (m_bTestAllowed != 1) return;
    m_bTestAllowed = 0;
    m_TestServer.SetCallBack(this);
    CString file = g_MyGetFilePath(4);
    GetAllKeysAndValues(kServerSection, file);
    m_nTestIndex = 0;
    if (!m_vecServer.empty()) TestCurrentServer();
}

void CChildView::TestCurrentServer() {
    const ServerNode& node = m_vecServer[static_cast<size_t>(m_nTestIndex)];
    m_TestServer.TestServer(node.szIp, static_cast<short>(node.nPort), static_cast<short>(node.nSvrNo));
}

void CChildView::OnTestResult(int, int delay, float load) {
    const int n = static_cast<int>(m_vecServer.size());
    const int i = m_nTestIndex;
    if (i == n - 1) {
        m_vecServer[static_cast<size_t>(i)].nDelay = delay;
        m_vecServer[static_cast<size_t>(i)].fLoad = load;
        std::vector<ServerNode> ranked = m_vecServer;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](ServerNode a, ServerNode b) { return LessNode(a, b) != 0; });
        if (!ranked.empty() && ranked[0].nDelay != -1 && ranked[0].fLoad != 100.0f) {
            CINIOperater ini(UserFile());
            ini.WriteString(kBasicSection, kDefaultServer, ranked[0].szName);
            ini.WriteString(kBasicSection, kDefaultServerIp, ranked[0].szIp);
            ini.WriteInt(kBasicSection, kDefaultServerPort, ranked[0].nPort);
        }
        m_bTestAllowed = 1;
        if (::IsWindow(m_hWnd)) PostMessage(WM_SELECT_SERVER_OK, 0, 0);
        return;
    }
    if (i >= 0 && i < n) {
        m_vecServer[static_cast<size_t>(i)].nDelay = delay;
        m_vecServer[static_cast<size_t>(i)].fLoad = load;
    }
    if (i < n - 1) ScheduleNextTest();
}

void CChildView::ScheduleNextTest() {
    if (m_nNextTestTimer) return;
    m_nNextTestTimer = ::SetTimer(nullptr, 0, kNextTestPauseMs, &CChildView::NextTestTimer);
    if (m_nNextTestTimer) PendingTests()[m_nNextTestTimer] = this;
}

void CALLBACK CChildView::NextTestTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // One shot: the timer ends at its first tick.
    ::KillTimer(nullptr, id);
    auto it = PendingTests().find(id);
    if (it == PendingTests().end()) return;
    CChildView* view = it->second;
    PendingTests().erase(it);
    view->m_nNextTestTimer = 0;
    ++view->m_nTestIndex;
    if (view->m_nTestIndex < static_cast<int>(view->m_vecServer.size())) view->TestCurrentServer();
}

LRESULT CChildView::OnSelectServerOK(WPARAM, LPARAM) {
    CINIOperater ini(UserFile());
    CString name = ini.GetString(kBasicSection, kDefaultServer, "");
    CString ip = ini.GetString(kBasicSection, kDefaultServerIp, "");
    int port = ini.GetInt(kBasicSection, kDefaultServerPort, kDefaultPort);
    if (ip.IsEmpty()) {
        if (CWinApp* app = AfxGetApp()) {
            name = app->GetProfileString(kBasicSection, kDefaultServer, "");
            ip = app->GetProfileString(kBasicSection, kDefaultServerIp, "");
            port = static_cast<int>(app->GetProfileInt(kBasicSection, kDefaultServerPort, kDefaultPort));
        }
    }
    datalink::CopyGbkBounded(g_MyMainSvrName, 63, std::string_view(name.GetString(), name.GetLength()));
    datalink::CopyGbkBounded(g_MyMainSvrIp, 15, std::string_view(ip.GetString(), ip.GetLength()));
    g_MyMainSvrPort = static_cast<SHORT>(port);
    return 0;
}

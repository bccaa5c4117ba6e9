#include "platform/afx/App.h"

#include "platform/afx/Frame.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/MessageTable.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "platform/afx/Wnd.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.GetString();
    }
    m_bAutoDelete = FALSE;
    // The first application object is the program's.
    if (!g_app) g_app = this;
    m_hInstance = AfxGetResourceHandle();
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
    // The application owns these as C-runtime copies (see SetRegistryKey).
    std::free(const_cast<LPTSTR>(m_pszProfileName));
    std::free(const_cast<LPTSTR>(m_pszRegistryKey));
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    return CWinThread::Run();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return FALSE;
    CWnd* mainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(SafeHwnd(mainWnd), pMsg)) return TRUE;
    if (mainWnd) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target && target->GetTopLevelParent() != mainWnd) return mainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        platform::ui::IdleUpdateCmdUI(AfxGetMainWnd());
        return TRUE;
    }
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
    return FALSE;
}

int CWinApp::ExitInstance() {
    return m_nQuitCode;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (nID == ID_APP_EXIT && nCode == CN_COMMAND) {
        if (!pHandlerInfo) OnAppExit();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnAppExit() {
    if (CWnd* mainWnd = AfxGetMainWnd(); mainWnd && ::IsWindow(SafeHwnd(mainWnd)))
        mainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return platform::ui::DispatchTableCommand(this, GetMessageTable(), nID, nCode, pExtra, pHandlerInfo);
}

const platform::ui::MessageTable* CWinApp::GetMessageTable() const {
    return nullptr;
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    return ::LoadCursor(AfxGetResourceHandle(), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const {
    return ::LoadCursor(nullptr, lpszCursorName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : AfxGetResourceHandle();
}

LPCTSTR AfxGetAppName() {
    if (!g_app) return nullptr;
    if (g_app->m_pszAppName) return g_app->m_pszAppName;
    // The title string settles the name for good once the program's resources hold it; until
    // then the program file's name stands in.
    CString title;
    if (title.LoadString(platform::ui::ResourceLibrary(nullptr), AFX_IDS_APP_TITLE) && !title.IsEmpty()) {
        g_app->m_strAppName = title;
        g_app->m_pszAppName = g_app->m_strAppName.GetString();
        return g_app->m_pszAppName;
    }
    static CString exeName;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    exeName = error ? CString() : CString(exe.stem().string().c_str());
    return exeName.GetString();
}

namespace platform::ui {

void IdleUpdateCmdUI(CWnd* mainWnd) {
    if (!mainWnd || !::IsWindow(SafeHwnd(mainWnd)) || !mainWnd->IsWindowVisible()) return;
    // The main window itself (a frame passes it on to its floating bars), then every
    // descendant with an object: bars update their items, frames their delayed layout.
    HWND main = mainWnd->GetSafeHwnd();
    mainWnd->WindowProc(WM_IDLEUPDATECMDUI, TRUE, 0);
    if (CWnd* still = CWnd::FromHandlePermanent(main))
        still->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

int RunApplication(int, char**) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    platform::SetCurrentWinThread(app);
    app->m_nThreadID = ::GetCurrentThreadId();
    if (!app->InitInstance()) {
        // MFC ends a program whose InitInstance fails without running the loop; a main window
        // left behind is destroyed.
        if (app->m_pMainWnd && ::IsWindow(SafeHwnd(app->m_pMainWnd))) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

}  // namespace platform::ui

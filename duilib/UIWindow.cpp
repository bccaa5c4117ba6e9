#include "duilib/UIWindow.h"

#include "duilib/UIControl.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace DuiLib {

CWindowWnd::~CWindowWnd() {
    DestroyDetached();
}

void CWindowWnd::DestroyDetached() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
        const HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        ::DestroyWindow(hWnd);
    }
    m_hWnd = nullptr;
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASS wc{};
    if (::GetClassInfo(CPaintManagerUI::GetInstance(), GetWindowClassName(), &wc)) {
        // A class of that name that is not a kit window's would never reach HandleMessage.
        if (wc.lpfnWndProc == &CWindowWnd::WndProc) return true;
        CDuiString trace;
        trace.Format("DuiLib: window class %s belongs to another window procedure\n", GetWindowClassName());
        ::OutputDebugString(trace.GetString());
        return false;
    }
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClass(&wc) != 0;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int cx, int cy, HMENU hMenu) {
    if (m_hWnd || !RegisterWindowClass()) return nullptr;
    return ::CreateWindowEx(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent,
                            hMenu, CPaintManagerUI::GetInstance(), this);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!m_hWnd) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::Close(UINT nRet) {
    if (m_hWnd) ::PostMessage(m_hWnd, WM_CLOSE, nRet, 0);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!m_hWnd) return;
    RECT rc{};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<LPCREATESTRUCT>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY) {
        const LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
        ::SetWindowLongPtr(hWnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(hWnd);
        return r;
    }
    return self->HandleMessage(uMsg, wParam, lParam);
}

WindowBase::~WindowBase() {
    // The window goes while the manager and this object's members still exist.
    DestroyDetached();
}

LRESULT WindowBase::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

CControlUI* WindowBase::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT WindowBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    const CDuiString skin = GetSkinFile();
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin.GetString(), nullptr, this, &m_PaintManager);
    if (!root) {
        CDuiString trace;
        trace.Format("DuiLib: window %s not created: skin %s not loaded\n", GetWindowClassName(),
                     skin.GetString());
        ::OutputDebugString(trace.GetString());
        return -1;
    }
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    InitDefControl();
    InitWindow();
    m_PaintManager.UpdateLayout();
    return 0;
}

LRESULT WindowBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    BOOL bHandled = FALSE;
    switch (uMsg) {
        case WM_CREATE:
            lRes = OnCreate(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SIZE:
            lRes = OnSize(uMsg, wParam, lParam, bHandled);
            break;
        case WM_MOUSEMOVE:
            lRes = OnMouseMove(uMsg, wParam, lParam, bHandled);
            break;
        case WM_DESTROY:
            lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
            break;
        default:
            break;
    }
    if (bHandled) return lRes;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib

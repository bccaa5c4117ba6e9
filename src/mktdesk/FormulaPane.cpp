/*
 * Gives the child view two forms of its formula window: a plain painted panel, and a wrapper that
 * passes each call on to the formula library's tree window. Both are created as hidden children
 * with height 0, so the owner has to size and show them.
 */
#include "src/mktdesk/FormulaPane.h"

#include "src/formulakit/DuiEmbedFormulaWnd.h"

#include "platform/user/Window.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

namespace mktdesk {

namespace {
constexpr COLORREF kPanelColor = RGB(0x1E, 0x1E, 0x1E);
constexpr COLORREF kTextColor = RGB(0xC0, 0xC0, 0xC0);
constexpr int kInitialWidth = 70;
}  // namespace

bool CFakeFormulaWnd::Create(CWnd* parent) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CWnd::Create(nullptr, nullptr, style, CRect(0, 0, kInitialWidth, 0), parent, 0)) return false;
    // The tree window takes its own width once it exists.
    MoveWindow(0, 0, kWidth, 0, FALSE);
    // The style holds WS_VISIBLE, so the window has to be hidden again after it is created.
    ShowWindow(SW_HIDE);
    return true;
}

void CFakeFormulaWnd::MouseWheel(UINT, short, CPoint) {
    ++m_nWheelTurns;
}

// Reports the background as erased; OnPaint fills the whole client area itself, which avoids a
// flash between the two.
BOOL CFakeFormulaWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CFakeFormulaWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kPanelColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColor);
    CRect title(client.left, client.top + 8, client.right, client.top + 28);
    dc.DrawText(CString("指标树"), &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

CEmbedFormulaPane::CEmbedFormulaPane() : m_pWnd(std::make_unique<CDuiEmbedFormulaWnd>()) {}

// Defaulted here, where CDuiEmbedFormulaWnd is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
CEmbedFormulaPane::~CEmbedFormulaPane() = default;

bool CEmbedFormulaPane::Create(CWnd* parent) {
    if (!parent || !parent->GetSafeHwnd()) return false;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The window takes its own width as it starts.
    if (!m_pWnd->Create(parent->m_hWnd, "DUIWnd", style, 0, 0, 0, kInitialWidth, 0)) return false;
    m_pWnd->ShowWindow(false, false);
    return true;
}

CWnd* CEmbedFormulaPane::Window() {
    const HWND wnd = m_pWnd->GetHWND();
    // The handle is tested as well, because it can outlast its window.
    return wnd && ::IsWindow(wnd) ? CWnd::FromHandle(wnd) : nullptr;
}

int CEmbedFormulaPane::GetWidth() {
    return m_pWnd->GetWidth();
}

void CEmbedFormulaPane::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    m_pWnd->MouseWheel(nFlags, zDelta, pt);
}

void CEmbedFormulaPane::SetClickCloseBtnCallback(std::function<void()> callback) {
    m_pWnd->SetClickCloseBtnCallback(std::move(callback));
}

void CEmbedFormulaPane::FreshFormulaTree() {
    m_pWnd->FreshFormulaTree();
}

}  // namespace mktdesk

/*
 * Implements scrolling twice over: for a scroll bar that is a window of its own, and for a CWnd
 * that owns bars or has controls standing in for them. The CScrollBar methods address their own
 * handle with SB_CTL. The CWnd methods that take a bar number mostly ask BarTarget for a handle
 * and bar code and pass both to the Win32 call, so the choice is made afresh on each call.
 */
#include "platform/afx/ScrollBar.h"

#include "platform/controls/ControlBase.h"

// ---------------------------------------------------------------------------------------
// CWnd's scroll-bar members: a bar standing in as a control (GetScrollBarCtrl) takes the call,
// otherwise the window's own bar does.

namespace {

// Returns the window to address and writes the matching bar code to *bar on both paths, which is
// why callers can leave bar uninitialised. A control is addressed as SB_CTL whichever direction it
// serves.
HWND BarTarget(const CWnd* wnd, int nBar, int* bar) {
    if (CScrollBar* ctrl = wnd->GetScrollBarCtrl(nBar)) {
        *bar = SB_CTL;
        return ctrl->m_hWnd;
    }
    *bar = nBar;
    return wnd->m_hWnd;
}

}  // namespace

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

// ---------------------------------------------------------------------------------------
// CScrollBar.

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const {
    return ::GetScrollPos(m_hWnd, SB_CTL);
}
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) {
    ::ShowScrollBar(m_hWnd, SB_CTL, bShow);
}
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) {
    return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
}
// Passes the structure through as it is, so the caller fills in cbSize and fMask. TRUE means a
// structure was given: the Win32 call returns the thumb position, where 0 is a valid answer.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    if (!lpScrollInfo) return FALSE;
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}
// Sets the size and mask itself, so the structure may arrive uninitialised.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::GetScrollLimit() {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si)) return 0;
    // The furthest position the thumb can reach. Range 0 to 100 with page 10 gives 100 - 9 = 91.
    // Page 0 gives 100, as the inner max stops -1 from raising the limit. A page larger than the
    // range falls back to nMin.
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

// The base answer is that no control stands in, which makes BarTarget choose the window's own bar.
CScrollBar* CWnd::GetScrollBarCtrl(int) const {
    return nullptr;
}

int CWnd::GetScrollPos(int nBar) const {
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    return ::GetScrollPos(h, bar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    return ::SetScrollPos(h, bar, nPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    ::GetScrollRange(h, bar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    ::SetScrollRange(h, bar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    int bar;
    HWND h = BarTarget(this, static_cast<int>(nBar), &bar);
    ::ShowScrollBar(h, bar, bShow);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
    // The two directions may have different targets, so they are handled one by one. The recursion
    // stops after one level, because neither half is SB_BOTH.
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    // A control is greyed or enabled and stays in place; the window's own bar is shown or hidden
    // instead.
    if (CScrollBar* ctrl = GetScrollBarCtrl(nBar)) {
        ctrl->EnableWindow(bEnable);
        return;
    }
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags) {
    int bar;
    HWND h = BarTarget(this, nSBFlags, &bar);
    return ::EnableScrollBar(h, static_cast<UINT>(bar), nArrowFlags);
}

BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw) {
    if (!lpScrollInfo) return FALSE;
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    // Filled in here, so callers of this version set just fMask and the values it selects.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(h, bar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    int bar;
    HWND h = BarTarget(this, nBar, &bar);
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(h, bar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO si{};
    if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE)) return 0;
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

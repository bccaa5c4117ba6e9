/*
 * Paints a status bar from the shared colour scheme and gives its pane area a minimum height.
 * Creation applies the height at once and posts a private message; PreTranslateMessage applies it
 * again when the message loop fetches that message. Painting fills an off-screen DC with the
 * scheme colour and then outlines the panes; erasing is suppressed because that fill covers the
 * whole client area.
 */
#include "src/skinshell/StockStatusBar.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <cstring>

namespace {
constexpr COLORREF kPaneOutline = RGB(255, 0, 0);
constexpr COLORREF kOwnerDrawText = RGB(125, 125, 125);
}  // namespace

BOOL CStockStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    const BOOL result = CStatusBar::SetIndicators(lpIDArray, nIDCount);
    // Each pane's id and width are read back and written unchanged, because SetPaneInfo sets all
    // three values together.
    for (int i = 0; i < nIDCount; ++i) {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        GetPaneInfo(i, id, style, width);
        SetPaneInfo(i, id, style | SBPS_NOBORDERS, width);
    }
    return result;
}

// OnPaint reads the scheme, not m_clrBack, so other bars show the new colour at their next paint.
void CStockStatusBar::SetBackColor(COLORREF colour) {
    m_clrBack = colour;
    g_get_color_solution()->clrStatusBk = colour;
    if (m_hWnd) Invalidate(TRUE);
}

void CStockStatusBar::SetBarHeight(int height) {
    if (m_hWnd) SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height), 0);
}

int CStockStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatusBar::OnCreate(lpCreateStruct) == -1) return -1;
    SetBarHeight(m_nBarHeight);
    // Windows created here are not subclassed, so the second application of the height is
    // posted at creation when subclassing did not post it first.
    PostApplyHeight();
    return 0;
}

void CStockStatusBar::PreSubclassWindow() {
    CStatusBar::PreSubclassWindow();
    PostApplyHeight();
}

// Both PreSubclassWindow and OnCreate come here; the flag lets whichever runs first post, and it
// is not reset afterwards.
void CStockStatusBar::PostApplyHeight() {
    if (m_bHeightPosted) return;
    m_bHeightPosted = true;
    PostMessage(kApplyHeightMessage, 0, 0);
}

BOOL CStockStatusBar::PreTranslateMessage(MSG* pMsg) {
    // Message numbers from WM_USER up are private to a window class, so the handle is compared
    // too. The message still goes on to the base.
    if (pMsg && pMsg->message == kApplyHeightMessage && pMsg->hwnd == m_hWnd) SetBarHeight(m_nBarHeight);
    return CStatusBar::PreTranslateMessage(pMsg);
}

void CStockStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(&dc, &client);
    mem.FillSolidRect(&client, g_get_color_solution()->clrStatusBk);
    DrawAllPanels(&mem);
}

BOOL CStockStatusBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStockStatusBar::OnNcPaint() {}

void CStockStatusBar::DrawAllPanels(CDC* pDC) {
    const int count = static_cast<int>(m_panes.size());
    for (int i = 0; i < count; ++i) DrawPanelByIndex(pDC, i);
}

void CStockStatusBar::DrawPanelByIndex(CDC* pDC, int nIndex) {
    if (!pDC || nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
    CRect item;
    GetItemRect(nIndex, &item);
    // A pane rectangle from 0,0 to 100,25 passes 2,0 to 100,23, leaving a gap at the left and
    // bottom.
    skinshell::DrawFrameRect(pDC, item.left + 2, item.top, item.right, item.bottom - 2, 1, kPaneOutline);
}

void CStockStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
    char text[256] = {};
    // Longer window text is cut to 255 characters plus the terminator.
    if (lpDrawItemStruct->hwndItem) ::GetWindowText(lpDrawItemStruct->hwndItem, text, sizeof text);
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const COLORREF oldColour = dc->SetTextColor(kOwnerDrawText);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(lpDrawItemStruct->rcItem.left + 2, lpDrawItemStruct->rcItem.top, text,
                static_cast<int>(std::strlen(text)));
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

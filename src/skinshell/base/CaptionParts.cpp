/*
 * Paints caption strips and lets a press on them, or on a bar, move the window they belong to. A
 * strip draws itself off-screen in one pass, asking its subclass for colours, and a press on it
 * walks two parents up to find the window to move. A bar sizes itself from its parent and moves
 * that parent directly. Both routes end in DragWindow, which hands the drag to the system.
 */
#include "src/skinshell/base/CaptionParts.h"

#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"

namespace skinshell {

namespace {
constexpr WPARAM kDragMove = 0xF012;  // SC_MOVE with the caption hit code: a drag by the mouse
constexpr int kTitleTextHeight = 12;
constexpr UINT kTitleTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
}  // namespace

// The capture has to be released first, because the system's move loop takes the mouse for itself.
// SendMessage returns only when that loop is over, so callers are held for the whole drag.
void DragWindow(CWnd* window) {
    ::ReleaseCapture();
    if (window) window->SendMessage(WM_SYSCOMMAND, kDragMove, 0);
}

void DragGrandparent(CWnd* child) {
    CWnd* parent = child ? child->GetParent() : nullptr;
    CWnd* grandparent = parent ? parent->GetParent() : nullptr;
    DragWindow(grandparent);
}

// ---- CTitleStrip -------------------------------------------------------------------------------

BOOL CTitleStrip::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= BS_VCENTER;
    return CButton::PreCreateWindow(cs);
}

void CTitleStrip::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CRect client;
    GetClientRect(&client);
    // The record's context is borrowed: FromHandle gives a wrapper that does not own it.
    CMemDC mem(CDC::FromHandle(lpDrawItemStruct->hDC), &client);
    // Asked for at each paint, so a changed scheme shows at the next repaint.
    const Colours colours = StripColours();
    FillVerticalGradient(mem.GetSafeHdc(), colours.top, colours.bottom, &client);
    CString text;
    GetWindowText(text);
    DrawFixedFontText(&mem, text, client, kTitleTextHeight, colours.text, FALSE, kTitleTextFormat);
}

void CTitleStrip::OnLButtonDown(UINT, CPoint) {
    DragGrandparent(this);
}

// Reports the background as erased: DrawItem covers the whole client area, and erasing it
// beforehand would only flicker.
BOOL CTitleStrip::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// ---- CCaptionBar -------------------------------------------------------------------------------

BOOL CCaptionBar::CreateEx(CWnd* parent, DWORD style, int left, int top, int right, int bottom, UINT id) {
    SetBorders(left, top, right, bottom);
    // Keeps the caller's style alone; the extra bits are added just for the window being created.
    m_dwFullStyle = style;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CreateBar(cls, parent, style | m_dwExtraStyle, id)) return FALSE;
    SetWindowText("MenuBar");
    return TRUE;
}

BOOL CCaptionBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, style, m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder, id);
}

CSize CCaptionBar::CalcFixedLayout(BOOL, BOOL) {
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    return CSize(client.Width(), m_nBarHeight);
}

void CCaptionBar::OnLButtonDown(UINT, CPoint) {
    DragWindow(GetParent());
}

}  // namespace skinshell

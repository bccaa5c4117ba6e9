#include "src/legacyctl/TitleButton.h"

#include "src/legacyctl/LegacyResources.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"

namespace legacyctl {

namespace {
constexpr int kTitleTextHeight = 12;
constexpr UINT kTitleTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr WPARAM kDragMove = 0xF012;  // SC_MOVE with the caption hit code: a drag by the mouse
}  // namespace

CTitleButton::CTitleButton() : m_clrGradientTop(ColorRecord()[0]), m_clrGradientBottom(ColorRecord()[1]) {}

BOOL CTitleButton::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= BS_VCENTER;
    return CButton::PreCreateWindow(cs);
}

void CTitleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CRect client;
    GetClientRect(&client);
    // The record's context is borrowed: FromHandle gives a wrapper that does not own it.
    skinshell::CMemDC mem(CDC::FromHandle(lpDrawItemStruct->hDC), &client);
    skinshell::FillVerticalGradient(mem.GetSafeHdc(), m_clrGradientTop, m_clrGradientBottom, &client);
    CString text;
    GetWindowText(text);
    skinshell::DrawFixedFontText(&mem, text, client, kTitleTextHeight, ColorRecord()[4], FALSE,
                                 kTitleTextFormat);
}

void CTitleButton::OnLButtonDown(UINT, CPoint) {
    ::ReleaseCapture();
    CWnd* parent = GetParent();
    if (CWnd* grandparent = parent ? parent->GetParent() : nullptr)
        grandparent->SendMessage(WM_SYSCOMMAND, kDragMove, 0);
}

BOOL CTitleButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

}  // namespace legacyctl

void COwnerDrawBtn::OnLButtonDown(UINT nFlags, CPoint point) {
    CButton::OnLButtonDown(nFlags, point);
}

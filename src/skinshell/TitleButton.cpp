#include "src/skinshell/TitleButton.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/PictureButton.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"

BOOL CTitleButton::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= BS_VCENTER;
    return CButton::PreCreateWindow(cs);
}

void CTitleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(CDC::FromHandle(lpDrawItemStruct->hDC), &client);
    const tagColorSolution* colours = g_get_color_solution();
    skinshell::FillVerticalGradient(mem.GetSafeHdc(), colours->clrMainBarStart, colours->clrMainBarEnd,
                                    &client);
    CString text;
    GetWindowText(text);
    skinshell::DrawFixedFontText(&mem, text, client, 12, colours->clrTitle, FALSE,
                                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CTitleButton::OnLButtonDown(UINT, CPoint) {
    skinshell::DragGrandparent(this);
}

BOOL CTitleButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

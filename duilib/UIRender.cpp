#include "duilib/UIRender.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Image.h"

#include <algorithm>
#include <cstring>

namespace DuiLib {

COLORREF CRenderEngine::ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD argb) {
    if ((argb >> 24) == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    CDC::FromHandle(hDC)->FillSolidRect(&rc, ToColorRef(argb));
}

void CRenderEngine::DrawBorder(HDC hDC, const RECT& rc, const RECT& w, DWORD argb) {
    if ((argb >> 24) == 0) return;
    if (w.left > 0) DrawColor(hDC, RECT{rc.left, rc.top, rc.left + w.left, rc.bottom}, argb);
    if (w.top > 0) DrawColor(hDC, RECT{rc.left, rc.top, rc.right, rc.top + w.top}, argb);
    if (w.right > 0) DrawColor(hDC, RECT{rc.right - w.right, rc.top, rc.right, rc.bottom}, argb);
    if (w.bottom > 0) DrawColor(hDC, RECT{rc.left, rc.bottom - w.bottom, rc.right, rc.bottom}, argb);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD argb, int font,
                             UINT style) {
    if (!text || !*text || !manager) return;
    CDC* dc = CDC::FromHandle(hDC);
    CFont* old = dc->SelectObject(CFont::FromHandle(manager->GetFont(font)));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(ToColorRef(argb));
    dc->DrawText(text, -1, &rc, style | DT_NOPREFIX);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCTSTR text, int font, UINT) {
    if (!text || !*text || !manager) return SIZE{0, 0};
    CDC* dc = CDC::FromHandle(hDC);
    CFont* old = dc->SelectObject(CFont::FromHandle(manager->GetFont(font)));
    const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    dc->SelectObject(old);
    return SIZE{size.cx, size.cy};
}

namespace {

// Copies one part of the image to one part of the destination (scaled when the sizes differ).
void Blit(HDC hDC, const CImage& image, const RECT& dst, const RECT& src) {
    if (dst.right <= dst.left || dst.bottom <= dst.top || src.right <= src.left || src.bottom <= src.top)
        return;
    image.Draw(hDC, dst, src);
}

}  // namespace

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem,
                                    const RECT& rcPaint, LPCTSTR desc) {
    if (!manager || !desc || !*desc) return false;
    const TImageDesc d = ParseImageDesc(desc);
    const CImage* image = manager->GetImage(d.file.c_str());
    if (!image) return false;
    RECT dst = rcItem;
    if (d.dest) {
        dst = RECT{rcItem.left + d.dest->left, rcItem.top + d.dest->top, rcItem.left + d.dest->right,
                   rcItem.top + d.dest->bottom};
        dst.right = std::min(dst.right, rcItem.right);
        dst.bottom = std::min(dst.bottom, rcItem.bottom);
    }
    RECT inter;
    if (!::IntersectRect(&inter, &dst, &rcPaint)) return true;
    RECT src{0, 0, image->GetWidth(), image->GetHeight()};
    if (d.source) {
        src = *d.source;
        src.right = std::min<LONG>(src.right, image->GetWidth());
        src.bottom = std::min<LONG>(src.bottom, image->GetHeight());
    }
    const RECT& c = d.corner;
    if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
        Blit(hDC, *image, dst, src);
        return true;
    }
    // Nine parts: the corners keep their size, the edges stretch along one axis, the middle
    // along both.
    const LONG dx[4] = {dst.left, dst.left + c.left, dst.right - c.right, dst.right};
    const LONG dy[4] = {dst.top, dst.top + c.top, dst.bottom - c.bottom, dst.bottom};
    const LONG sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
    const LONG sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (d.hole && row == 1 && col == 1) continue;
            Blit(hDC, *image, RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]},
                 RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]});
        }
    return true;
}

}  // namespace DuiLib

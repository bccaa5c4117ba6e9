/*
 * Draws the skin's buttons, boxes and arrows, and tracks whether the pointer is over a control.
 * The drawing functions keep no state: the caller fills a Look and they turn it into colours, with
 * disabled overriding the other flags. Hover holds one flag, and its methods return true when that
 * flag flips, so a control knows when to repaint. Track and Recheck both end in Enter or Leave.
 */
#include "outside/deskcore/DeskSkin.h"

#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

namespace deskcore {

using platform::ui::FillSolid;
using platform::ui::FrameSolid;

// The order of the tests is the priority: a disabled control stays grey even when hot or pressed,
// and a focused one keeps the focus colour under the pointer.
COLORREF FrameColor(const Look& look) {
    if (look.disabled) return skin::kFrameDisabled;
    if (look.pressed || look.focused || look.isDefault) return skin::kFrameFocus;
    if (look.hot) return skin::kFrameHot;
    return skin::kFrame;
}

void DrawButtonFace(HDC dc, const RECT& r, const Look& look) {
    COLORREF face = look.disabled  ? skin::kFaceDisabled
                    : look.pressed ? skin::kFacePressed
                    : look.hot     ? skin::kFaceHot
                                   : skin::kFace;
    FillSolid(dc, r, face);
    FrameSolid(dc, r, FrameColor(look));
    if ((look.isDefault || look.focused) && !look.disabled) {
        // One pixel inside the outline, so the ring does not cover the frame just drawn.
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FrameSolid(dc, inner, skin::kDefaultInner);
    }
}

void DrawCheckBox(HDC dc, const RECT& box, int state, const Look& look) {
    FillSolid(dc, box, look.disabled ? skin::kFieldDisabled : look.pressed ? skin::kFaceHot : skin::kField);
    // Focus and default are passed as false, so a focused box keeps its plain or hot outline;
    // pressing still gives the focus colour.
    FrameSolid(dc, box, FrameColor(Look{look.hot, look.pressed, false, look.disabled, false}));
    COLORREF mark = look.disabled ? skin::kTextDisabled : skin::kMark;
    if (state == 1) {
        // A 13-pixel box less 2 on each side leaves 9 x 9 for the check mark. The indeterminate
        // square below is inset by 3, leaving 7 x 7. Other states leave the box empty.
        RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
        platform::ui::DrawCheckGlyph(dc, inner, mark);
    } else if (state == 2) {
        RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        FillSolid(dc, inner, look.disabled ? skin::kFrameDisabled : skin::kDefaultInner);
    }
}

void DrawRadio(HDC dc, const RECT& box, bool checked, const Look& look) {
    COLORREF outline = FrameColor(Look{look.hot, look.pressed, false, look.disabled, false});
    HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
    HBRUSH fill = ::CreateSolidBrush(look.disabled  ? skin::kFieldDisabled
                                     : look.pressed ? skin::kFaceHot
                                                    : skin::kField);
    // The old pen and brush are put back at the end, because a GDI object must not be deleted
    // while it is selected into a DC. The mark's pair is swapped out for the same reason.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, fill);
    ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        COLORREF mark = look.disabled ? skin::kTextDisabled : skin::kMark;
        HPEN markPen = ::CreatePen(PS_SOLID, 1, mark);
        HBRUSH markBrush = ::CreateSolidBrush(mark);
        ::SelectObject(dc, markPen);
        ::SelectObject(dc, markBrush);
        ::Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        ::SelectObject(dc, pen);
        ::SelectObject(dc, fill);
        ::DeleteObject(markPen);
        ::DeleteObject(markBrush);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(fill);
}

void DrawDropButton(HDC dc, const RECT& r, const Look& look) {
    COLORREF face = look.disabled  ? skin::kFaceDisabled
                    : look.pressed ? skin::kFacePressed
                    : look.hot     ? skin::kFaceHot
                                   : skin::kFace;
    FillSolid(dc, r, face);
    // A separating line on the left.
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom},
              look.disabled ? skin::kFrameDisabled : skin::kDefaultInner);
    platform::ui::DrawArrowGlyph(dc, r, platform::ui::Arrow::Down,
                                 look.disabled ? skin::kFrameDisabled : skin::kGlyph);
}

bool Hover::Enter(HWND hwnd) {
    if (m_hot) return false;
    m_hot = true;
    // A TME_LEAVE request is used up by one WM_MOUSELEAVE, so it is made again on every entry.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    ::TrackMouseEvent(&tme);
    return true;
}

bool Hover::Track(HWND hwnd, POINT clientPt) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    // Right and bottom are exclusive: in a client 80 wide, x = 79 is inside and x = 80 is outside.
    bool inside =
        clientPt.x >= r.left && clientPt.y >= r.top && clientPt.x < r.right && clientPt.y < r.bottom;
    return inside ? Enter(hwnd) : Leave();
}

bool Hover::Recheck(HWND hwnd) {
    POINT p{};
    ::GetCursorPos(&p);
    // WindowFromPoint finds the window on top, so a control covered by another window counts as
    // left.
    bool over = ::WindowFromPoint(p) == hwnd;
    return over ? Enter(hwnd) : Leave();
}

bool Hover::Leave() {
    bool was = m_hot;
    m_hot = false;
    return was;
}

}  // namespace deskcore

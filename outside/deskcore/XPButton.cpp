/*
 * Paints push buttons and group boxes in the skin, and leaves other button types to CButton.
 * OnPaint has two paths: a group box gets background, frame and caption and returns early, while a
 * push button gets its face and then one content, which is a bitmap, an icon or the text. The
 * mouse handlers feed m_hover, whose state goes into the Look used for the face, and they repaint
 * only when it changes.
 */
#include "outside/deskcore/XPButton.h"

#include "platform/core/CString.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CmyXPButton, CButton)

using deskcore::Look;
namespace skin = deskcore::skin;

bool CmyXPButton::DrawsItself() const {
    DWORD type = GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX;
}

BOOL CmyXPButton::OnEraseBkgnd(CDC* pDC) {
    if (DrawsItself()) return TRUE;  // the paint covers everything
    return CButton::OnEraseBkgnd(pDC);
}

void CmyXPButton::OnPaint() {
    if (!DrawsItself()) {
        CButton::OnPaint();
        return;
    }
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    CRect r;
    GetClientRect(&r);
    HFONT font = platform::ui::ControlFont(m_hWnd);
    CString text;
    GetWindowText(text);
    DWORD style = GetStyle();
    bool disabled = !IsWindowEnabled();
    if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
        // The parent's background, a thin outline from the middle of the caption line down, and
        // the caption over the line.
        HBRUSH back = platform::ui::ControlColorBrush(m_hWnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &r, back);
        SIZE ts = platform::ui::TextSize(
            dc, font, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
        // The frame's top edge runs through the middle of the caption: text 16 pixels high puts it
        // 8 pixels down.
        int mid = ts.cy / 2;
        RECT frame{r.left, r.top + mid, r.right, r.bottom};
        platform::ui::FrameSolid(dc, frame, disabled ? skin::kFrameDisabled : skin::kGroupLine);
        if (!text.IsEmpty()) {
            // Filling this rectangle breaks the frame line behind the caption. With r.left at 0
            // and text 40 pixels wide, it spans 6 to 52 and the text 9 to 49, leaving 3 pixels
            // clear on each side.
            RECT label{r.left + 6, r.top, r.left + 6 + ts.cx + 6, r.top + ts.cy};
            // A long caption is cut 4 pixels before the right edge, so the corner of the frame
            // stays visible.
            if (label.right > r.right - 4) label.right = r.right - 4;
            ::FillRect(dc, &label, back);
            RECT t{label.left + 3, label.top, label.right, label.bottom};
            platform::ui::DrawTextIn(
                dc, font, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), t,
                DT_LEFT | DT_SINGLELINE | DT_TOP, disabled ? skin::kTextDisabled : skin::kFrameFocus);
        }
        return;
    }
    UINT state = GetState();
    Look look;
    look.hot = m_hover.Hot();
    look.pressed = (state & BST_PUSHED) != 0;
    look.focused = ::GetFocus() == m_hWnd;
    look.disabled = disabled;
    look.isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    deskcore::DrawButtonFace(dc, r, look);
    // The content moves one pixel right and down while pressed, so the button seems to sink.
    int offset = look.pressed ? 1 : 0;
    // A picture button shows its bitmap or icon centred on the face.
    if ((style & BS_BITMAP) && GetBitmap()) {
        BITMAP bm{};
        // If the bitmap cannot be read, only the face is shown; the return below still skips the
        // text.
        if (::GetObject(GetBitmap(), sizeof bm, &bm)) {
            HDC mem = ::CreateCompatibleDC(dc);
            // The bitmap belongs to the button, so it is only borrowed: it is selected out again
            // before the memory DC goes, and is not deleted.
            HGDIOBJ old = ::SelectObject(mem, GetBitmap());
            ::BitBlt(dc, (r.Width() - bm.bmWidth) / 2 + offset, (r.Height() - bm.bmHeight) / 2 + offset,
                     bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        return;
    }
    if ((style & BS_ICON) && GetIcon()) {
        ICONINFO info{};
        // The small-icon size serves when the real size cannot be read, as with a monochrome icon,
        // which has no colour bitmap.
        int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        if (::GetIconInfo(GetIcon(), &info)) {
            BITMAP bm{};
            if (info.hbmColor && ::GetObject(info.hbmColor, sizeof bm, &bm)) {
                // Leaves at least 2 pixels free on each side: a 32-pixel icon on a button 30 wide
                // is drawn 26 wide.
                cx = std::min<int>(bm.bmWidth, r.Width() - 4);
                cy = std::min<int>(bm.bmHeight, r.Height() - 4);
            }
            // GetIconInfo creates new bitmaps that the caller owns; without these deletes each
            // paint would leak two GDI handles.
            if (info.hbmColor) ::DeleteObject(info.hbmColor);
            if (info.hbmMask) ::DeleteObject(info.hbmMask);
        }
        ::DrawIconEx(dc, (r.Width() - cx) / 2 + offset, (r.Height() - cy) / 2 + offset, GetIcon(), cx, cy, 0,
                     nullptr, DI_NORMAL);
        return;
    }
    // The margin keeps the text off the outline and the inner ring, which take the outer 2 pixels.
    RECT t{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
    ::OffsetRect(&t, offset, offset);
    UINT format = DT_CENTER;
    std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (style & BS_MULTILINE) {
        // Centre the wrapped lines as a block.
        RECT calc = t;
        int h =
            platform::ui::DrawTextIn(dc, font, s, calc, DT_CENTER | DT_WORDBREAK | DT_CALCRECT, skin::kText);
        // DT_VCENTER has no effect on wrapped text, so the top is moved by hand: 30 pixels of room
        // and 20 of text move it down 5. Text taller than the room starts at the top.
        t.top += std::max(0, static_cast<int>((t.bottom - t.top - h) / 2));
        format |= DT_WORDBREAK;
    } else {
        format |= DT_VCENTER | DT_SINGLELINE;
    }
    platform::ui::DrawTextIn(dc, font, s, t, format, disabled ? skin::kTextDisabled : skin::kText);
}

void CmyXPButton::OnMouseMove(UINT nFlags, CPoint point) {
    // The hover state is brought up to date before the base class handles the move, and only a
    // change repaints.
    if (m_hover.Track(m_hWnd, point)) Invalidate(FALSE);
    CButton::OnMouseMove(nFlags, point);
}

void CmyXPButton::OnCaptureChanged(CWnd* pWnd) {
    CButton::OnCaptureChanged(pWnd);
    // A press ended: the pointer may have left meanwhile.
    if (m_hover.Recheck(m_hWnd)) Invalidate(FALSE);
}

void CmyXPButton::OnMouseLeave() {
    if (m_hover.Leave()) Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CmyXPButton::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    // Disabled colours are chosen in OnPaint, so the button must be redrawn. No erase is needed,
    // as the face covers it.
    Invalidate(FALSE);
}

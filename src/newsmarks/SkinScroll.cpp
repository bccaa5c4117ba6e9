/*
 * Draws and runs the replacement scroll bars of a window wrapped in a frame. Scroll state flows
 * from the window to a bar: FollowBar and ForwardScroll read its SCROLLINFO and send it to the
 * bar's copy, from which the geometry functions derive both the picture and the hit test. Input
 * flows back: a bar's mouse and timer handlers message the frame, FromOwnBar recovers the full
 * position and ForwardScroll passes it on. SkinScrollSubclassProc adjusts the window's client area
 * and posts a relayout; m_busy mutes it while the frame itself scrolls or moves the window. The
 * frame deletes itself with its window, so the user data and window procedure pointing to it must
 * be taken back first.
 */
#include "src/newsmarks/SkinScroll.h"

#include "src/widgets/ScrollArrow.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>

namespace skinscroll {

namespace {

// Worked example: length 200, thickness 18, range 0 to 99, page 10, position 45. The track is 164,
// the thumb 10 * 164 / 100 = 16, and it starts at 18 + 45 * (164 - 16) / 90 = 92, so it covers
// pixels 92 to 107.
BarGeometry Geometry(int length, int thickness, const SCROLLINFO& si, bool forDrawing) {
    BarGeometry g;
    g.length = length;
    g.track = std::max(length - 2 * thickness, 0);
    // A bar too short for two full arrows and a track splits its length between the arrows: length
    // 30 with thickness 18 gives two arrows of 15.
    g.arrow = g.track == 0 ? length / 2 : thickness;
    // The cast matters: nPage is unsigned, and without it a page larger than the range would wrap
    // to a huge number instead of giving a negative range.
    const int range = si.nMax - si.nMin - static_cast<int>(si.nPage) + 1;
    const int span = si.nMax - si.nMin + 1;
    // While the thumb is dragged nTrackPos holds the dragged position and wins over nPos; -1 means
    // that no drag is going on.
    const int p = si.nTrackPos != -1 ? si.nTrackPos : si.nPos;
    // A range that is not positive means everything fits the page: a drawn bar shows no thumb
    // then, and no division by a zero or negative span or range is ever made.
    if (g.track <= 5 || span <= 0 || (forDrawing && range <= 0)) {
        g.thumb = 0;
    } else {
        // The product is taken in 64 bits because a large page times the track length can exceed
        // an int.
        g.thumb = std::max(static_cast<int>(static_cast<int64_t>(si.nPage) * g.track / span), kMinThumb);
        // The track is at least 6 pixels here, so the minimum thumb fits; this limit matters when
        // the page is larger than the span.
        g.thumb = std::min(g.thumb, g.track);
    }
    // The thumb travels over the track less its own length, so at position 90 of the example it
    // starts at 166 and ends at 182, where the second arrow begins. Without a positive range it is
    // centred; in hit testing it then fills the track, as the page covers the whole span.
    if (range > 0)
        g.thumbStart = g.arrow + static_cast<int>(static_cast<int64_t>(p) * (g.track - g.thumb) / range);
    else
        g.thumbStart = g.arrow + (g.track - g.thumb) / 2;
    return g;
}

}  // namespace

BarGeometry DrawGeometry(int length, int thickness, const SCROLLINFO& si) {
    return Geometry(length, thickness, si, true);
}

BarGeometry HitGeometry(int length, int thickness, const SCROLLINFO& si) {
    return Geometry(length, thickness, si, false);
}

// The parts are tested in order along the axis, so an empty one, such as a missing thumb, is
// passed over. With the thumb at 92 to 107 of a 200 pixel bar, 17 is the first arrow, 18 the track
// before, 107 the thumb, 108 the track after and 182 the second arrow. There is no upper limit: a
// point past the end still counts as the second arrow.
int HitTest(int length, int thickness, const SCROLLINFO& si, int along) {
    if (along < 0) return kNoPart;
    const BarGeometry g = HitGeometry(length, thickness, si);
    if (along < g.arrow) return kFirstArrow;
    if (along < g.thumbStart) return kTrackBefore;
    if (along < g.ThumbEnd()) return kThumb;
    if (along < length - g.arrow) return kTrackAfter;
    return kSecondArrow;
}

// Works from the start of the drag, not from the last move, so rounding does not add up. With 148
// free pixels and a range of 90, a drag of 37 pixels from position 45 moves it by 90 * 37 / 148 =
// 22, to 67.
int DragPosition(int length, int thickness, const SCROLLINFO& si, int startPos, int offset) {
    const BarGeometry g = HitGeometry(length, thickness, si);
    const int free = g.track - g.thumb;
    const int range = si.nMax - si.nMin - static_cast<int>(si.nPage) + 1;
    // A thumb that fills its track has nowhere to go, and this also keeps the division from
    // meeting a zero.
    const int64_t moved = free == 0 ? 0 : static_cast<int64_t>(range) * offset / free;
    int64_t pos = startPos + moved;
    // The upper bound leaves the minimum out, as the thumb's placement does.
    pos = std::min<int64_t>(pos, range);
    // The minimum is applied last so that it wins when everything fits the page and range lies
    // below it.
    pos = std::max<int64_t>(pos, si.nMin);
    return static_cast<int>(pos);
}

}  // namespace skinscroll

using namespace skinscroll;

// ---- CSkinScrollBar ---------------------------------------------------------------------------------

CSkinScrollBar::CSkinScrollBar() {
    // Zero is a valid position, so the zeroed structure would read as a drag to position 0 and pin
    // the thumb there.
    m_si.nTrackPos = -1;
}

// Without a window there is no style to read, and the bar counts as horizontal.
bool CSkinScrollBar::IsVertical() const {
    return GetSafeHwnd() && (GetStyle() & SBS_VERT) != 0;
}

// The thickness is kept even before the window exists, since drawing and hit testing read
// m_thickness. Of the rectangle just the extent along the bar is used; SWP_NOMOVE makes the zero
// position meaningless.
void CSkinScrollBar::SetThickness(int thickness) {
    m_thickness = thickness;
    if (!GetSafeHwnd()) return;
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
    if (IsVertical())
        SetWindowPos(nullptr, 0, 0, thickness, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 0, 0, rc.Width(), thickness, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Paints at once instead of invalidating, so a drag shows its new thumb before the scroll message
// goes out.
void CSkinScrollBar::Redraw() {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    CClientDC dc(this);
    DrawBar(&dc);
}

namespace {

// Draws in the bar's own frame: `across` is x of a vertical bar, `along` its y; a horizontal bar
// swaps them, so its arrows point left and right.
class AxisPainter {
public:
    AxisPainter(CDC* dc, bool vertical) : m_dc(dc), m_vertical(vertical) {}

    POINT P(int across, int along) const { return m_vertical ? POINT{across, along} : POINT{along, across}; }
    // Both corners are mapped and then sorted: (0, 92) to (18, 108) becomes the rectangle 0, 92,
    // 18, 108 in a vertical bar and 92, 0, 108, 18 in a horizontal one.
    void Fill(int a0, int l0, int a1, int l1, COLORREF color) const {
        const POINT p0 = P(a0, l0), p1 = P(a1, l1);
        CRect rc(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y));
        m_dc->FillSolidRect(&rc, color);
    }
    // LineTo leaves out its end pixel. The next segment starts there and draws it, so a figure has
    // to return to its first point to be closed.
    void Poly(std::initializer_list<std::pair<int, int>> pts) const {
        bool first = true;
        for (auto [a, l] : pts) {
            if (first)
                m_dc->MoveTo(P(a, l));
            else
                m_dc->LineTo(P(a, l));
            first = false;
        }
    }
    // The outline every cell gets: (left, top + 1), (right - 1, top + 1), (right - 1,
    // bottom - 1), (left, bottom - 1) and back, with left/right across and top/bottom along.
    void Outline(int left, int top, int right, int bottom) const {
        Poly({{left, top + 1},
              {right - 1, top + 1},
              {right - 1, bottom - 1},
              {left, bottom - 1},
              {left, top + 1}});
    }

    CDC* Dc() const { return m_dc; }
    bool Vertical() const { return m_vertical; }

private:
    CDC* m_dc;
    bool m_vertical;
};

// The pen the caller selected draws the outline and the triangle.
void DrawArrowCell(const AxisPainter& ap, int left, int top, int right, int bottom, bool second,
                   COLORREF back) {
    // The fill comes first, as it would cover the outline and the triangle.
    ap.Fill(left, top, right, bottom, back);
    ap.Outline(left, top, right, bottom);
    widgets::DrawScrollArrowGlyph(ap.Dc(), left, top, right, bottom, second, ap.Vertical());
}

}  // namespace

void CSkinScrollBar::DrawBar(CDC* dc) {
    if (!dc || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    const bool vertical = IsVertical();
    // L is the extent along the bar and T the one across it; everything below is computed in these
    // two and turned by AxisPainter.
    const int L = vertical ? client.Height() : client.Width();
    const int T = vertical ? client.Width() : client.Height();
    CMemDC mem(dc, client);
    // Gives every pixel a colour before the parts are drawn; OnEraseBkgnd erases nothing and
    // relies on this.
    mem.FillSolidRect(&client, m_bkColor);
    AxisPainter ap(&mem, vertical);
    // A bar whose thickness was never set takes the arrow length from its actual width across.
    const BarGeometry g = DrawGeometry(L, m_thickness > 0 ? m_thickness : T, m_si);
    CPen linePen(PS_SOLID, 1, m_lineColor);
    CPen darkPen(PS_SOLID, 1, m_darkColor);
    CPen* old = mem.SelectObject(&linePen);

    // The arrows, pressed while the pointer holds them.
    const bool firstDown = m_pressedPart == kFirstArrow && !m_paused;
    const bool secondDown = m_pressedPart == kSecondArrow && !m_paused;
    mem.SelectObject(firstDown ? &darkPen : &linePen);
    DrawArrowCell(ap, 0, 0, T, g.arrow, false, m_bkColor);
    mem.SelectObject(secondDown ? &darkPen : &linePen);
    DrawArrowCell(ap, 0, L - g.arrow, T, L, true, m_bkColor);

    // The thumb, darker while dragged.
    if (g.thumb > 0) ap.Fill(0, g.thumbStart, T, g.ThumbEnd(), m_dragging ? m_darkColor : m_lineColor);

    // The track on both sides of the thumb: the one before it reaches one pixel higher, the one
    // after it one pixel lower, so their outlines meet the arrows'.
    mem.SelectObject(&darkPen);
    // With arrows of 18, a thumb at 92 to 107 and length 200, this part fills 17 to 91 and is
    // outlined from 18 to 91; the part after the thumb fills 108 to 182 and is outlined from 109
    // to 182.
    const int beforeTop = g.arrow - 1, beforeBottom = g.thumbStart;
    // Holds when the thumb starts beyond the arrow; at the very start of the track there is
    // nothing to draw before it.
    if (beforeBottom > beforeTop + 1) {
        ap.Fill(0, beforeTop, T, beforeBottom, m_bkColor);
        ap.Outline(0, beforeTop, T, beforeBottom);
    }
    // Without a thumb the two parts meet at thumbStart, which for a bar with nothing to scroll is
    // the middle of the track.
    const int afterTop = g.thumb > 0 ? g.ThumbEnd() : g.thumbStart, afterBottom = L - g.arrow + 1;
    if (afterBottom > afterTop + 1) {
        ap.Fill(0, afterTop, T, afterBottom, m_bkColor);
        ap.Outline(0, afterTop, T, afterBottom);
    }
    // The bar's pens go out of scope before the memory context does, and a pen must not be deleted
    // while it is selected.
    mem.SelectObject(old);
}

// The message is sent, not posted, so the window has scrolled by the time this returns. A thumb
// code carries just the low 16 bits, 4464 for position 70000; FromOwnBar finds the rest in
// m_si.nTrackPos, which must therefore be set before the call and cleared after it.
void CSkinScrollBar::SendScroll(UINT code, int pos) {
    CWnd* parent = GetParent();
    if (!parent) return;
    const WPARAM wp = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                          ? MAKEWPARAM(code, static_cast<WORD>(pos))
                          : MAKEWPARAM(code, 0);
    parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, wp, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDBLCLK:
            return 1;  // a double-click acts as the one click its first press was
        // Takes over the members named in the mask, except the track position: nTrackPos belongs
        // to the bar's own drag, and a refresh with SIF_ALL must not disturb it. A nonzero wParam
        // asks for a redraw.
        case SBM_SETSCROLLINFO: {
            const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!info) return 0;
            if (info->fMask & SIF_PAGE) m_si.nPage = info->nPage;
            if (info->fMask & SIF_POS) m_si.nPos = info->nPos;
            if (info->fMask & SIF_RANGE) {
                m_si.nMin = info->nMin;
                m_si.nMax = info->nMax;
            }
            if (wParam) Redraw();
            return 1;
        }
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!info) return 0;
            if (info->fMask & SIF_PAGE) info->nPage = m_si.nPage;
            if (info->fMask & SIF_POS) info->nPos = m_si.nPos;
            if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_si.nTrackPos;
            if (info->fMask & SIF_RANGE) {
                info->nMin = m_si.nMin;
                info->nMax = m_si.nMax;
            }
            return 1;
        }
        default:
            return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

void CSkinScrollBar::OnSize(UINT nType, int cx, int cy) {
    CScrollBar::OnSize(nType, cx, cy);
    // Hit testing and dragging use this stored length, so it has to follow each size change.
    m_length = IsVertical() ? cy : cx;
}

void CSkinScrollBar::OnPaint() {
    CPaintDC dc(this);
    DrawBar(&dc);
}

BOOL CSkinScrollBar::OnEraseBkgnd(CDC*) {
    return TRUE;  // the painting covers every pixel
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
    // With the capture the bar still gets the moves and the release when the pointer leaves it
    // during a drag or a press.
    SetCapture();
    const int part = HitTest(m_length, m_thickness, m_si, Along(point));
    if (part == kThumb) {
        m_dragging = 1;
        m_dragStart = point;
        // Starting from the current position keeps the thumb in place until the pointer really
        // moves it.
        m_si.nTrackPos = m_si.nPos;
        m_dragStartPos = m_si.nPos;
        Redraw();
        return;
    }
    if (part == kNoPart) return;
    m_pressedPart = part;
    // The part constants equal the scroll codes, so the part is sent as it is. This first step
    // comes at once, the next after 500 ms and the following ones every 100 ms.
    SendScroll(static_cast<UINT>(part), 0);
    SetTimer(kDelayTimer, 500, nullptr);
    m_paused = 0;
    Redraw();
}

// A null point means that the pointer has left the bar: it ends neither a drag nor a press, but
// pauses a press because no part is under the pointer.
void CSkinScrollBar::MoveHandling(const POINT* pt) {
    if (m_dragging) {
        if (!pt) return;
        const int offset = Along(*pt) - Along(m_dragStart);
        const int pos = DragPosition(m_length, m_thickness, m_si, m_dragStartPos, offset);
        // nTrackPos doubles as the last position sent, so moves too small to change it cause
        // neither a redraw nor a message.
        if (pos != m_si.nTrackPos) {
            m_si.nTrackPos = pos;
            Redraw();
            SendScroll(SB_THUMBTRACK, pos);
        }
        return;
    }
    const int part = pt ? HitTest(m_length, m_thickness, m_si, Along(*pt)) : kNoPart;
    if (m_pressedPart == kNoPart) {
        // Hovering: the thumb and the arrows look the same hovered as they do otherwise, so
        // only the part is kept.
        m_hoverPart = part;
        return;
    }
    const int paused = part != m_pressedPart ? 1 : 0;
    if (paused != m_paused) {
        m_paused = paused;
        // Of the parts that can be pressed, just the arrows look different when pressed, so a
        // track press needs no redraw.
        if (m_pressedPart == kFirstArrow || m_pressedPart == kSecondArrow) Redraw();
    }
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) {
    // A request for WM_MOUSELEAVE is good for one notification; OnMouseLeave clears the flag so
    // that the next move asks again.
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        m_tracking = ::TrackMouseEvent(&tme) ? 1 : 0;
    }
    MoveHandling(&point);
}

void CSkinScrollBar::OnMouseLeave() {
    m_tracking = 0;
    MoveHandling(nullptr);
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point) {
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    if (m_dragging) {
        // The order matters. The final message needs nTrackPos for the full position, and
        // ForwardScroll answers it by storing the window's real position in nPos. Clearing
        // nTrackPos afterwards lets the redraw show the thumb where the window actually stopped.
        m_dragging = 0;
        SendScroll(SB_THUMBPOSITION, m_si.nTrackPos);
        m_si.nTrackPos = -1;
        m_hoverPart = HitTest(m_length, m_thickness, m_si, Along(point));
        Redraw();
        return;
    }
    if (m_pressedPart != kNoPart) {
        // One of the two timers belongs to a press at a time, and m_repeating tells which one to
        // stop.
        if (m_repeating) {
            KillTimer(kRepeatTimer);
            m_repeating = 0;
        } else {
            KillTimer(kDelayTimer);
        }
        m_pressedPart = kNoPart;
        m_paused = 0;
        Redraw();
    }
}

// A paused press leaves the timer running, so the repeat resumes when the pointer comes back to
// the pressed part.
void CSkinScrollBar::RepeatTick() {
    if (m_paused) return;
    switch (m_pressedPart) {
        case kFirstArrow:
            // nPos is current here because ForwardScroll reads the window's state back after each
            // step.
            if (m_si.nPos == m_si.nMin)
                KillTimer(kRepeatTimer);
            else
                SendScroll(SB_LINEUP, 0);
            break;
        case kSecondArrow:
            if (m_si.nPos == m_si.nMax)
                KillTimer(kRepeatTimer);
            else
                SendScroll(SB_LINEDOWN, 0);
            break;
        case kTrackBefore:
        case kTrackAfter: {
            // A timer message carries no pointer position, so it is fetched here. Paging goes on
            // until the thumb arrives under the pointer.
            POINT pt{};
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            if (HitTest(m_length, m_thickness, m_si, Along(pt)) == kThumb)
                KillTimer(kRepeatTimer);
            else
                SendScroll(static_cast<UINT>(m_pressedPart), 0);
            break;
        }
        default:
            break;
    }
}

void CSkinScrollBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kDelayTimer) {
        // Windows timers repeat by themselves; stopping this one makes it a single delay before
        // the faster timer takes over.
        KillTimer(kDelayTimer);
        if (m_pressedPart == kNoPart) return;
        m_repeating = 1;
        SetTimer(kRepeatTimer, 100, nullptr);
        RepeatTick();
    } else if (nIDEvent == kRepeatTimer) {
        if (m_pressedPart == kNoPart) {
            KillTimer(kRepeatTimer);
            return;
        }
        RepeatTick();
    }
}

// ---- CSkinScrollWnd ---------------------------------------------------------------------------------

CWnd* CSkinScrollWnd::GetHosted() const {
    // The window is looked up on every call rather than stored, so a window that was moved out or
    // destroyed is not found any more.
    if (!m_limit.GetSafeHwnd()) return nullptr;
    HWND child = ::GetWindow(m_limit.GetSafeHwnd(), GW_CHILD);
    return child ? CWnd::FromHandle(child) : nullptr;
}

void CSkinScrollWnd::FollowBar(int bar, bool enable) {
    CWnd* hosted = GetHosted();
    CSkinScrollBar& skin = bar == SB_VERT ? m_vBar : m_hBar;
    if (!hosted || !skin.GetSafeHwnd()) return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(hosted->GetSafeHwnd(), bar, &si)) return;
    // The bar is updated, and so redrawn, just when a value differs; otherwise the periodic check
    // would repaint it every time.
    if (si.nMin != skin.m_si.nMin || si.nMax != skin.m_si.nMax || si.nPos != skin.m_si.nPos ||
        si.nPage != skin.m_si.nPage) {
        si.fMask = SIF_ALL;
        skin.SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    }
    // A window whose content fits gets a disabled bar: maximum 99 with page 100 disables it, page
    // 99 leaves it enabled.
    if (enable) skin.EnableWindow(si.nMax >= static_cast<int>(si.nPage));
}

void CSkinScrollWnd::ForwardScroll(UINT message, UINT code, int pos) {
    CWnd* hosted = GetHosted();
    if (!hosted) return;
    const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    // While this is set the subclass procedure hands messages to the window's own procedure and
    // does nothing more, so the bars are not updated halfway through a scroll.
    m_busy = 1;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        // The message carries 16 bits of the position; the window takes the rest from where it
        // stands. Over a range wider than that, a long jump goes in steps the window can follow.
        const HWND h = hosted->GetSafeHwnd();
        // Going from 0 to 70000 sends 32767, then 65534, then the target itself, so no step is
        // farther than 16 bits can express. The window is checked before each message because
        // handling the previous one may have destroyed it.
        int at = ::GetScrollPos(h, bar);
        while (::IsWindow(h) && std::abs(static_cast<long long>(pos) - at) > kThumbStep) {
            at += pos > at ? kThumbStep : -kThumbStep;
            ::SendMessage(h, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(at)), 0);
        }
        if (::IsWindow(h)) ::SendMessage(h, message, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    } else {
        hosted->SendMessage(message, MAKEWPARAM(code, 0), 0);
    }
    m_busy = 0;
    // During a drag the bar shows its own nTrackPos and needs no answer. After other codes the
    // window's state is read back, since the window decides how far it really went.
    if (code == SB_THUMBTRACK || !GetHosted()) return;
    CSkinScrollBar& skin = message == WM_VSCROLL ? m_vBar : m_hBar;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (::GetScrollInfo(hosted->GetSafeHwnd(), message == WM_VSCROLL ? SB_VERT : SB_HORZ, &si))
        skin.SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
}

// Shrinks the clipping child to the area the drawn bars leave free, so that it cuts off the strip
// where the window's own bars lie.
void CSkinScrollWnd::Relayout(bool hasVScroll, bool leftScroll) {
    CWnd* hosted = GetHosted();
    // Without this the subclass procedure could answer messages raised by these moves with yet
    // another relayout.
    m_busy = 1;
    CRect rc;
    GetClientRect(&rc);
    if (m_hBar.GetSafeHwnd() && m_hBar.IsWindowVisible()) rc.bottom -= m_thickness;
    if (hasVScroll) {
        if (leftScroll)
            rc.left += m_thickness;
        else
            rc.right -= m_thickness;
    }
    m_limit.MoveWindow(&rc);
    if (hosted) {
        // With the bar on the left the clipping child starts one thickness further in; the
        // negative offset cancels that and keeps the window at the frame's edge.
        hosted->SetWindowPos(nullptr, hasVScroll && leftScroll ? -m_thickness : 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_busy = 0;
}

const platform::ui::MessageTable* CSkinScrollWnd::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSkinScrollWnd>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CSkinScrollWnd::OnRelayoutMessage>(kRelayoutMessage),
    };
    // Messages without an entry above go on to the table of CWnd.
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

LRESULT CSkinScrollWnd::OnRelayoutMessage(WPARAM wParam, LPARAM lParam) {
    Relayout(wParam != 0, lParam != 0);
    return 0;
}

bool CSkinScrollWnd::FromOwnBar(UINT message, UINT code, UINT pos, CScrollBar* bar) {
    const HWND from = bar ? bar->GetSafeHwnd() : nullptr;
    if (!from || (from != m_vBar.GetSafeHwnd() && from != m_hBar.GetSafeHwnd())) return false;
    // The bar keeps the whole dragged position; the message has its low 16 bits.
    const CSkinScrollBar& skin = from == m_vBar.GetSafeHwnd() ? m_vBar : m_hBar;
    int whole = static_cast<int>(pos & 0xFFFF);
    // If the low 16 bits agree, the bar's full position replaces them: 4464 in the message and
    // 70000 in nTrackPos give 70000. The check for a negative value passes over the -1 of a bar
    // that is not dragged.
    if (skin.m_si.nTrackPos >= 0 && (skin.m_si.nTrackPos & 0xFFFF) == whole) whole = skin.m_si.nTrackPos;
    ForwardScroll(message, code, whole);
    return true;
}

void CSkinScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!FromOwnBar(WM_VSCROLL, nSBCode, nPos, pScrollBar)) CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CSkinScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!FromOwnBar(WM_HSCROLL, nSBCode, nPos, pScrollBar)) CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSkinScrollWnd::OnDestroy() {
    // Destroyed with its parent: the wrapped window goes too and must not call back.
    if (CWnd* hosted = GetHosted()) {
        const HWND h = hosted->GetSafeHwnd();
        // A parent receives WM_DESTROY while its children still exist, so the window can still be
        // released here. With its old procedure back, its own WM_DESTROY no longer leads to
        // g_DetachSkinScroll. After a detach with a parent the window has already moved out and
        // GetHosted finds nothing.
        if (::GetWindowLongPtr(h, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
            if (m_oldWndProc) ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldWndProc));
            ::SetWindowLongPtr(h, GWLP_USERDATA, 0);
        }
    }
    m_oldWndProc = nullptr;
    CWnd::OnDestroy();
}

void CSkinScrollWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // An empty size is ignored, and so is one that arrives before the clipping child has been
    // created.
    if (cx == 0 || cy == 0 || !m_limit.GetSafeHwnd()) return;
    m_limit.MoveWindow(0, 0, cx, cy);
    // The wrapped window follows the frame; its size change brings the bars' layout back.
    if (CWnd* hosted = GetHosted()) {
        // A left bar keeps the window shifted by one thickness, the same offset that Relayout
        // gives it.
        const bool left = (hosted->GetExStyle() & WS_EX_LEFTSCROLLBAR) && (hosted->GetStyle() & WS_VSCROLL);
        hosted->MoveWindow(left ? -m_thickness : 0, 0, cx, cy);
    }
}

void CSkinScrollWnd::PostNcDestroy() {
    delete this;  // the frame lives as long as its window (its children go before it)
}

void CSkinScrollWnd::OnPaint() {
    CPaintDC dc(this);
    // Where both bars are shown, neither covers the square between their ends, so the frame fills
    // it: 1 is the lower left corner, 2 the lower right one.
    if (m_corner != 1 && m_corner != 2) return;
    CRect rc;
    GetClientRect(&rc);
    const int left = m_corner == 1 ? 0 : rc.right - m_thickness;
    dc.FillSolidRect(left, rc.bottom - m_thickness, m_thickness, m_thickness, RGB(0, 0, 0));
}

BOOL CSkinScrollWnd::OnEraseBkgnd(CDC*) {
    return TRUE;  // the wrapped window and the bars cover the frame
}

void CSkinScrollWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kFollowTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Catches scrolling the window did by itself without an erase. A dragged bar is left alone, as
    // its thumb follows the drag.
    for (int bar : {SB_VERT, SB_HORZ}) {
        CSkinScrollBar& skin = bar == SB_VERT ? m_vBar : m_hBar;
        if (skin.GetSafeHwnd() && skin.IsWindowVisible() && !skin.m_dragging) FollowBar(bar, false);
    }
}

LRESULT SkinScrollSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!frame) return ::DefWindowProc(hwnd, message, wParam, lParam);
    // Read now because g_DetachSkinScroll below clears the member and destroys the frame that
    // holds it.
    const WNDPROC previous = frame->m_oldWndProc;
    if (message == WM_DESTROY) {
        // The window must leave the frame first: destroying the frame with the window still inside
        // would destroy the window a second time during its own WM_DESTROY.
        g_DetachSkinScroll(CWnd::FromHandle(hwnd));
        return previous ? ::CallWindowProc(previous, hwnd, message, wParam, lParam) : 0;
    }
    const LRESULT result = previous ? ::CallWindowProc(previous, hwnd, message, wParam, lParam)
                                    : ::DefWindowProc(hwnd, message, wParam, lParam);
    // The previous procedure may have destroyed the window, and the frame with it.
    if (!::IsWindow(hwnd) || ::GetWindowLongPtr(hwnd, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(frame))
        return result;
    // The checks above come first because the frame may be gone by now, and m_busy must not be
    // read from it then.
    if (frame->m_busy) return result;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE));
    if (message == WM_ERASEBKGND) {
        if (style & WS_VSCROLL) frame->FollowBar(SB_VERT, true);
        if (style & WS_HSCROLL) frame->FollowBar(SB_HORZ, true);
    } else if (message == WM_NCCALCSIZE && wParam) {
        // The previous procedure has already taken off system bars of width b; the difference
        // makes room for bars of width T instead. In a window 300 wide with b = 17 and T = 18, the
        // right edge goes from 283 to 282 and the drawn bar fills 282 to 299.
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (!params) return result;
        RECT& c = params->rgrc[0];
        const int T = frame->m_thickness;
        const int b = ::GetSystemMetrics(SM_CXVSCROLL);
        const bool hasV = (style & WS_VSCROLL) != 0, hasH = (style & WS_HSCROLL) != 0;
        const bool left = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
        if (hasV) {
            if (left)
                c.left -= b - T;
            else
                c.right += b - T;
        }
        if (hasH) c.bottom += ::GetSystemMetrics(SM_CYHSCROLL) - T;
        // The client rectangle is in the coordinates of the clipping child, which lies at the
        // frame's origin.
        if (frame->m_vBar.GetSafeHwnd()) {
            if (hasV) {
                const int x = left ? c.left - T : c.right;
                frame->m_vBar.SetWindowPos(nullptr, x, 0, T, c.bottom,
                                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else {
                frame->m_vBar.ShowWindow(SW_HIDE);
            }
        }
        if (frame->m_hBar.GetSafeHwnd()) {
            if (hasH) {
                const int x = hasV && left ? c.left : 0;
                frame->m_hBar.SetWindowPos(nullptr, x, c.bottom, c.right - x, T,
                                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else {
                frame->m_hBar.ShowWindow(SW_HIDE);
            }
        }
        frame->m_corner = hasV && hasH ? (left ? 1 : 2) : 0;
        // Posted rather than sent: the window is still in the middle of its size calculation, and
        // Relayout moves both it and the clipping child.
        frame->PostMessage(CSkinScrollWnd::kRelayoutMessage, hasV ? 1 : 0, left ? 1 : 0);
    }
    return result;
}

CSkinScrollWnd* g_AttachSkinScroll(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return nullptr;
    const HWND h = window->GetSafeHwnd();
    CWnd* parent = window->GetParent();
    if (!parent || g_GetSkinScrollFrame(window)) return nullptr;
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    const UINT id = static_cast<UINT>(window->GetDlgCtrlID());
    const DWORD style = window->GetStyle();
    const DWORD exStyle = window->GetExStyle();
    // The window's future place inside the frame. Borders move from the window to the frame, so
    // each one takes its width off both sides: an edge of 2 pixels turns 200 by 100 into 196 by
    // 96.
    CRect inner(0, 0, rect.Width(), rect.Height());

    DWORD frameStyle = 0x40000100;
    if (style & WS_VISIBLE) frameStyle |= WS_VISIBLE;
    DWORD frameExStyle = (exStyle & WS_EX_TOOLWINDOW) ? (WS_EX_TOOLWINDOW | WS_EX_TOPMOST) : 0;
    if (style & WS_BORDER) {
        frameStyle |= WS_BORDER;
        window->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        inner.right -= 2 * ::GetSystemMetrics(SM_CXBORDER);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        window->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        inner.right -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        frameExStyle |= WS_EX_CLIENTEDGE;
    }

    auto* frame = new CSkinScrollWnd;
    // The frame takes the window's control id, so a lookup by id in the parent now finds the
    // frame.
    if (!frame->CreateEx(frameExStyle, AfxRegisterWndClass(0), CSkinScrollWnd::kWindowText, frameStyle, rect,
                         parent, id)) {
        delete frame;
        return nullptr;
    }
    frame->m_thickness = kThickness;
    frame->m_limit.Create(nullptr, "LIMIT", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                          CSkinScrollWnd::kLimitId);
    // The bars start hidden; the WM_NCCALCSIZE handling shows those whose scroll style the window
    // has.
    frame->m_hBar.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), frame, CSkinScrollWnd::kHorzBarId);
    frame->m_vBar.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), frame, CSkinScrollWnd::kVertBarId);
    frame->m_hBar.SetThickness(kThickness);
    frame->m_vBar.SetThickness(kThickness);
    CRect client;
    frame->GetClientRect(&client);
    frame->m_limit.MoveWindow(&client);

    window->SetParent(&frame->m_limit);
    ::SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    // The user data has to be in place before the procedure is exchanged: without a frame there,
    // SkinScrollSubclassProc sends messages to DefWindowProc and bypasses the window's own
    // procedure.
    frame->m_oldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinScrollSubclassProc)));
    window->MoveWindow(&inner);
    // The move above recomputes the window's client area only when its size or place changed.
    window->SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    frame->SetTimer(CSkinScrollWnd::kFollowTimer, 500, nullptr);
    return frame;
}

// Reverses g_AttachSkinScroll: the frame's rectangle is noted while it exists, the window is
// released and moved there, and the frame goes last.
int g_DetachSkinScroll(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return 1;
    const HWND h = window->GetSafeHwnd();
    auto* frame = static_cast<CSkinScrollWnd*>(g_GetSkinScrollFrame(window));
    if (!frame) return 1;
    CWnd* parent = frame->GetParent();
    CRect rect;
    frame->GetWindowRect(&rect);
    if (parent) parent->ScreenToClient(&rect);
    if (frame->m_oldWndProc)
        ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frame->m_oldWndProc));
    // The procedure and the user data are restored before the window moves, so messages from
    // SetParent and MoveWindow go straight to its own procedure and no longer touch the frame.
    frame->m_oldWndProc = nullptr;
    ::SetWindowLongPtr(h, GWLP_USERDATA, 0);
    if (parent) {
        window->SetParent(parent);
        window->MoveWindow(&rect);
    }
    frame->DestroyWindow();  // the frame object deletes itself with its window
    return 1;
}

CWnd* g_GetSkinScrollFrame(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return nullptr;
    const HWND h = window->GetSafeHwnd();
    const HWND limit = ::GetParent(h);
    if (!limit) return nullptr;
    // Only a frame whose clipping child holds the window, and that the window's user data names:
    // other code may use the user data.
    auto* frame = dynamic_cast<CSkinScrollWnd*>(CWnd::FromHandlePermanent(::GetParent(limit)));
    // The user data is compared with a frame already found through the parent chain and is never
    // followed as a pointer, so a foreign value there does no harm.
    if (!frame || frame->m_limit.GetSafeHwnd() != limit) return nullptr;
    return ::GetWindowLongPtr(h, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(frame) ? frame : nullptr;
}

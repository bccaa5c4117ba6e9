#include "src/widgets/WithMyScroll.h"

#include "src/widgets/ScrollArrow.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/ListBox.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr int kThumbStep = 0x7FFF;  // the farthest one 16-bit thumb message can move a control

long long ScrollRange(const SCROLLINFO& si) {
    return static_cast<long long>(si.nMax) - si.nMin - static_cast<long long>(si.nPage) + 1;
}

}  // namespace

int MyThumbLength(const MyScrollGeom& bar, const SCROLLINFO& si) {
    const int height = bar.bottom - bar.top;
    int length = height;
    if (si.nMax != si.nMin)
        length = static_cast<int>(static_cast<double>(height - 54) * si.nPage /
                                  (static_cast<double>(si.nMax) - si.nMin));
    return std::min(length, height - 34);
}

int MyThumbTop(const MyScrollGeom& geom, const SCROLLINFO& si) {
    const long long range = ScrollRange(si);
    const int room = geom.bottom - geom.top - geom.thumbLen - 2 * kMyScrollArrow;
    // Everything fits the page (the divisor would be 0 or less), or the bar is too short for a
    // thumb: none is drawn.
    if (range <= 0 || geom.thumbLen <= 0 || room < 0) return -1;
    const double share = std::clamp(static_cast<double>(si.nPos) / static_cast<double>(range), 0.0, 1.0);
    return static_cast<int>(room * share) + geom.top + kMyScrollArrow;
}

int MyDragPosition(const MyScrollGeom& geom, const SCROLLINFO& si, int startPos, int startTop, int thumbTop) {
    const long long range = ScrollRange(si);
    const int room = geom.bottom - geom.top - geom.thumbLen - 2 * kMyScrollArrow;
    if (range <= 0 || room <= 0) return si.nPos;
    const double moved = static_cast<double>(range) * (thumbTop - startTop) / room;
    const long long target = startPos + std::llround(moved);
    return static_cast<int>(std::clamp<long long>(target, si.nMin, si.nMin + range));
}

MyScrollPart MyScrollHitTest(const MyScrollGeom& geom, const SCROLLINFO& si, POINT pt) {
    if (pt.x < geom.left || pt.x >= geom.right || pt.y < geom.top || pt.y >= geom.bottom)
        return MyScrollPart::None;
    if (pt.y < geom.top + kMyScrollArrow) return MyScrollPart::UpArrow;
    const int downTop = geom.bottom - kMyScrollArrow;
    if (pt.y >= downTop) return MyScrollPart::DownArrow;
    const int top = MyThumbTop(geom, si);
    if (top < 0) return MyScrollPart::None;
    if (pt.y < top) return MyScrollPart::TrackAbove;
    if (pt.y < std::min(top + geom.thumbLen, downTop)) return MyScrollPart::Thumb;
    return MyScrollPart::TrackBelow;
}

// ---- CMyScrollCore ------------------------------------------------------------------------------

BOOL CMyScrollCore::HasVScroll() {
    const HWND h = m_self.GetSafeHwnd();
    if (!h || !(m_self.GetStyle() & WS_VSCROLL)) return FALSE;
    if (!m_changingStyle && !(m_self.GetExStyle() & WS_EX_LEFTSCROLLBAR)) {
        // The style change comes back as messages to this window: no second change from them.
        m_changingStyle = true;
        m_self.ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
        m_changingStyle = false;
    }
    return TRUE;
}

CRect CMyScrollCore::GetBarRect() {
    CRect window;
    m_self.GetWindowRect(&window);
    return CRect(window.right - kMyScrollArea - 1, window.top + kMyScrollMargin,
                 window.right - kMyScrollMargin, window.bottom - kMyScrollMargin);
}

CRect CMyScrollCore::GetUpArrowRect(const CRect& bar) {
    return CRect(bar.left, bar.top, bar.right, bar.top + kMyScrollArrow);
}

CRect CMyScrollCore::GetDownArrowRect(const CRect& bar) {
    return CRect(bar.left, bar.bottom - kMyScrollArrow, bar.right, bar.bottom);
}

void CMyScrollCore::CalcThumbRect(const CRect& bar, const SCROLLINFO& si) {
    m_geom = MyScrollGeom{bar.left, bar.top, bar.right, bar.bottom, 0};
    m_geom.thumbLen = MyThumbLength(m_geom, si);
}

int CMyScrollCore::CalcThumbPos(const SCROLLINFO& si) {
    return MyThumbTop(m_geom, si);
}

SCROLLINFO CMyScrollCore::Info() const {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    if (m_self.GetSafeHwnd()) ::GetScrollInfo(m_self.GetSafeHwnd(), SB_VERT, &si);
    return si;
}

BOOL CMyScrollCore::CanScroll() {
    const SCROLLINFO si = Info();
    return si.nMax >= si.nPos;
}

void CMyScrollCore::DrawVScrollBar() {
    const HWND h = m_self.GetSafeHwnd();
    if (!h || !::IsWindowVisible(h)) return;
    CRect window;
    m_self.GetWindowRect(&window);
    const int width = window.Width(), height = window.Height();
    if (width <= 0 || height <= 0) return;
    const SCROLLINFO si = Info();
    m_drawn = si;
    m_drawnValid = true;
    CWindowDC dc(&m_self);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* oldPicture = mem.SelectObject(&picture);
    mem.FillSolidRect(0, 0, width, height, kMyScrollKey);
    if (HasVScroll() && CanScroll()) {
        // The whole strip is the bar's: its margins too, which nothing else paints.
        mem.FillSolidRect(width - kMyScrollArea, 0, kMyScrollArea, height, m_barColor);
        const CRect bar(width - kMyScrollArea, kMyScrollMargin, width - kMyScrollMargin,
                        height - kMyScrollMargin);
        CalcThumbRect(bar, si);
        CBrush line(m_lineColor);
        mem.FrameRect(&bar, &line);
        const CRect up = GetUpArrowRect(bar), down = GetDownArrowRect(bar);
        mem.FrameRect(&up, &line);
        mem.FrameRect(&down, &line);
        CPen pen(PS_SOLID, 1, m_lineColor);
        CPen* oldPen = mem.SelectObject(&pen);
        DrawScrollArrowGlyph(&mem, up.left, up.top, up.right, up.bottom, false, true);
        DrawScrollArrowGlyph(&mem, down.left, down.top, down.right, down.bottom, true, true);
        mem.SelectObject(oldPen);
        const int top = CalcThumbPos(si);
        if (top >= 0) {
            const CRect thumb(bar.left, top, bar.right, std::min(top + m_geom.thumbLen, down.top));
            if (!thumb.IsRectEmpty()) {
                mem.FillSolidRect(&thumb, m_lineColor);
                mem.FrameRect(&thumb, &line);
            }
        }
    }
    dc.TransparentBlt(0, 0, width, height, &mem, 0, 0, width, height, kMyScrollKey);
    mem.SelectObject(oldPicture);
}

MyScrollGeom CMyScrollCore::HitGeom(const SCROLLINFO& si) {
    CRect window;
    m_self.GetWindowRect(&window);
    CRect bar = GetBarRect();
    bar.OffsetRect(-window.left, -window.top);
    CalcThumbRect(bar, si);
    return m_geom;
}

POINT CMyScrollCore::CursorInWindow() const {
    POINT pt{};
    ::GetCursorPos(&pt);
    CRect window;
    m_self.GetWindowRect(&window);
    return POINT{pt.x - window.left, pt.y - window.top};
}

void CMyScrollCore::PostScroll(UINT code, int pos) {
    m_self.PostMessage(WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

bool CMyScrollCore::Press(POINT pt) {
    if (!HasVScroll()) return false;
    CRect window;
    m_self.GetWindowRect(&window);
    // The strip is the bar's: a press anywhere on it never reaches the control, which would take
    // it for a click beside its rows.
    if (pt.x < window.Width() - kMyScrollArea) return false;
    if (!CanScroll()) return true;
    const SCROLLINFO si = Info();
    const MyScrollGeom geom = HitGeom(si);
    const MyScrollPart part = MyScrollHitTest(geom, si, pt);
    UINT_PTR timer = 0;
    UINT period = 10;
    switch (part) {
        case MyScrollPart::UpArrow:
            timer = kMyScrollLineUpTimer;
            period = 5;
            break;
        case MyScrollPart::DownArrow:
            timer = kMyScrollLineDownTimer;
            period = 5;
            break;
        case MyScrollPart::TrackAbove:
            timer = kMyScrollPageUpTimer;
            break;
        case MyScrollPart::TrackBelow:
            timer = kMyScrollPageDownTimer;
            break;
        case MyScrollPart::Thumb:
            timer = kMyScrollDragTimer;
            m_dragStartTop = MyThumbTop(geom, si);
            m_dragStartPos = si.nPos;
            m_dragOffset = m_dragStartTop - pt.y;
            break;
        case MyScrollPart::None:
            return true;
    }
    m_self.SetCapture();
    m_pressTimer = timer;
    m_self.SetTimer(timer, period, nullptr);
    return true;
}

void CMyScrollCore::Release() {
    const UINT_PTR was = m_pressTimer;
    m_pressTimer = 0;
    for (UINT_PTR id : {kMyScrollLineUpTimer, kMyScrollLineDownTimer, kMyScrollPageUpTimer,
                        kMyScrollPageDownTimer, kMyScrollDragTimer})
        m_self.KillTimer(id);
    if (::GetCapture() == m_self.GetSafeHwnd()) ::ReleaseCapture();
    if (was == kMyScrollDragTimer) PostScroll(SB_ENDSCROLL);
}

void CMyScrollCore::Tick(UINT_PTR id) {
    const SCROLLINFO si = Info();
    switch (id) {
        case kMyScrollLineUpTimer:
        case kMyScrollLineDownTimer:
        case kMyScrollPageUpTimer:
        case kMyScrollPageDownTimer: {
            static constexpr MyScrollPart kParts[] = {MyScrollPart::UpArrow, MyScrollPart::DownArrow,
                                                      MyScrollPart::TrackAbove, MyScrollPart::TrackBelow};
            static constexpr UINT kCodes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
            const size_t k = id - kMyScrollLineUpTimer;
            const bool held = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
            if (id != m_pressTimer || !held || !HasVScroll() ||
                MyScrollHitTest(HitGeom(si), si, CursorInWindow()) != kParts[k]) {
                m_self.KillTimer(id);
                return;
            }
            PostScroll(kCodes[k]);
            PostScroll(SB_ENDSCROLL);
            // Upwards there is nothing more once the top is reached.
            if ((id == kMyScrollLineUpTimer || id == kMyScrollPageUpTimer) && si.nPos <= si.nMin)
                m_self.KillTimer(id);
            return;
        }
        case kMyScrollDragTimer: {
            if (id != m_pressTimer) {
                m_self.KillTimer(id);
                return;
            }
            const MyScrollGeom geom = HitGeom(si);
            const int target =
                MyDragPosition(geom, si, m_dragStartPos, m_dragStartTop, CursorInWindow().y + m_dragOffset);
            if (target == si.nPos) return;
            const int step = std::clamp(target - si.nPos, -kThumbStep, kThumbStep);
            PostScroll(SB_THUMBTRACK, si.nPos + step);
            return;
        }
        case kMyScrollKeyUpTimer:
            if (si.nPos <= si.nMin)
                m_self.KillTimer(id);
            else
                PostScroll(SB_LINEUP);
            return;
        case kMyScrollKeyDownTimer:
            if (ScrollRange(si) <= 0 || si.nPos >= si.nMin + ScrollRange(si))
                m_self.KillTimer(id);
            else
                PostScroll(SB_LINEDOWN);
            return;
        default:
            return;
    }
}

void CMyScrollCore::RedrawIfChanged() {
    if (!m_self.GetSafeHwnd() || !HasVScroll()) return;
    const SCROLLINFO si = Info();
    if (m_drawnValid && si.nMin == m_drawn.nMin && si.nMax == m_drawn.nMax && si.nPage == m_drawn.nPage &&
        si.nPos == m_drawn.nPos)
        return;
    DrawVScrollBar();
}

LRESULT CMyScrollCore::Handle(UINT message, WPARAM wParam, LPARAM lParam,
                              const std::function<LRESULT(UINT, WPARAM, LPARAM)>& base) {
    switch (message) {
        case WM_NCCALCSIZE:
            if (wParam && lParam && HasVScroll()) {
                // The system bar, now at the left, goes out of the window; 18 pixels at the right
                // stay for the drawn bar.
                RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
                r.left -= ::GetSystemMetrics(SM_CXVSCROLL);
                r.right -= kMyScrollArea;
            }
            return base(message, wParam, lParam);
        case WM_NCHITTEST: {
            const LRESULT hit = base(message, wParam, lParam);
            // Nothing of the system bar is in the window: what the default finds for it, or
            // nothing at all (the drawn bar's strip), is the client's.
            if (hit == HTNOWHERE || (hit == HTVSCROLL && HasVScroll())) return HTCLIENT;
            return hit;
        }
        case WM_NCPAINT: {
            const LRESULT result = base(message, wParam, lParam);
            DrawVScrollBar();
            return result;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_self.ClientToScreen(&pt);
            CRect window;
            m_self.GetWindowRect(&window);
            if (Press(POINT{pt.x - window.left, pt.y - window.top})) return 0;
            break;
        }
        case WM_LBUTTONUP:
            if (m_pressTimer) {
                Release();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            if (m_pressTimer && reinterpret_cast<HWND>(lParam) != m_self.GetSafeHwnd()) {
                // Someone else took the mouse: the press ends without a release.
                const UINT_PTR was = m_pressTimer;
                m_pressTimer = 0;
                m_self.KillTimer(was);
                if (was == kMyScrollDragTimer) PostScroll(SB_ENDSCROLL);
            }
            break;
        case WM_TIMER:
            // The press timers are the bar's only while a press holds them; the control may use
            // the same numbers for its own.
            if ((m_pressTimer != 0 && wParam == m_pressTimer) || wParam == kMyScrollKeyUpTimer ||
                wParam == kMyScrollKeyDownTimer) {
                Tick(wParam);
                return 0;
            }
            break;
        case LB_ADDSTRING:
        case LB_DELETESTRING:
            if (HasVScroll()) DrawVScrollBar();
            break;
        default:
            break;
    }
    const LRESULT result = base(message, wParam, lParam);
    switch (message) {
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
            if (m_self.GetSafeHwnd()) DrawVScrollBar();
            break;
        case WM_KEYDOWN:
            if ((wParam == VK_UP || wParam == VK_DOWN) && m_self.GetSafeHwnd()) DrawVScrollBar();
            break;
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_CREATE:
        case WM_NCCREATE:
            break;
        default:
            RedrawIfChanged();
            break;
    }
    return result;
}

}  // namespace widgets

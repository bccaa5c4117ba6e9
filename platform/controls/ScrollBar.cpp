#include "platform/controls/ScrollBar.h"

#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

// Parts of a bar, from its start.
enum Part { kNone = 0, kArrowStart, kPageStart, kThumb, kPageEnd, kArrowEnd };

constexpr UINT_PTR kRepeatTimer = 0xFFF0;
constexpr UINT kFirstRepeatMs = 350;
constexpr UINT kRepeatMs = 60;
constexpr int kMinThumb = 8;

SCROLLINFO DefaultInfo() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.nMin = 0;
    si.nMax = 100;
    return si;
}

int MaxScrollPos(const SCROLLINFO& si) {
    int page = static_cast<int>(si.nPage);
    return std::max(si.nMin, si.nMax - std::max(page - 1, 0));
}

// Applies the fields of `in` that its mask names, keeping the Windows rules: the page fits the
// range, the position stays between the minimum and the last full page.
void ApplyInfo(SCROLLINFO& si, const SCROLLINFO& in) {
    if (in.fMask & SIF_RANGE) {
        si.nMin = in.nMin;
        si.nMax = std::max(in.nMin, in.nMax);
    }
    if (in.fMask & SIF_PAGE) si.nPage = in.nPage;
    long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
    if (static_cast<long long>(si.nPage) > span) si.nPage = static_cast<UINT>(span);
    if (in.fMask & SIF_POS) si.nPos = in.nPos;
    si.nPos = std::clamp(si.nPos, si.nMin, MaxScrollPos(si));
}

bool HasSomethingToScroll(const SCROLLINFO& si) {
    if (si.nMax <= si.nMin) return false;
    return static_cast<long long>(si.nPage) <= static_cast<long long>(si.nMax) - si.nMin;
}

// The own bars of windows, by window and bar. Handles carry a generation, so an entry of a
// destroyed window is never found by a new one; stale entries are pruned now and then.
struct WindowBar {
    SCROLLINFO si = DefaultInfo();
    UINT disabledArrows = 0;
    int pressedPart = kNone;
    int trackThumb = -1;
};

std::mutex& BarsMutex() {
    static std::mutex m;
    return m;
}

std::map<std::pair<HWND, int>, WindowBar>& Bars() {
    static auto* bars = new std::map<std::pair<HWND, int>, WindowBar>;
    return *bars;
}

WindowBar ReadBar(HWND hwnd, int bar) {
    std::lock_guard guard(BarsMutex());
    auto it = Bars().find({hwnd, bar});
    return it == Bars().end() ? WindowBar{} : it->second;
}

template <class F>
void UpdateBar(HWND hwnd, int bar, F&& f) {
    std::lock_guard guard(BarsMutex());
    auto& bars = Bars();
    if (bars.size() > 256 && !bars.count({hwnd, bar})) {
        for (auto it = bars.begin(); it != bars.end();) {
            if (!::IsWindow(it->first.first))
                it = bars.erase(it);
            else
                ++it;
        }
    }
    f(bars[{hwnd, bar}]);
}

// Rectangles of a window's own bars in window coordinates (empty when absent).
void WindowBarRects(HWND hwnd, RECT* vbar, RECT* hbar, RECT* corner) {
    *vbar = *hbar = *corner = RECT{};
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    RECT wr{}, client{};
    ::GetWindowRect(hwnd, &wr);
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    RECT c{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + client.right,
           origin.y - wr.top + client.bottom};
    int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
    // The vertical bar beside the client area: at its right, or at its left with
    // WS_EX_LEFTSCROLLBAR.
    const bool left = (static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE)) & WS_EX_LEFTSCROLLBAR) != 0;
    const int barLeft = left ? c.left - cx : c.right;
    if (style & WS_VSCROLL) *vbar = RECT{barLeft, c.top, barLeft + cx, c.bottom};
    if (style & WS_HSCROLL) *hbar = RECT{c.left, c.bottom, c.right, c.bottom + cy};
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL))
        *corner = RECT{barLeft, c.bottom, barLeft + cx, c.bottom + cy};
}

int PartAt(const ScrollBarLayout& layout, int length, int offset) {
    if (offset < 0 || offset >= length) return kNone;
    if (offset < layout.arrow) return kArrowStart;
    if (offset >= length - layout.arrow) return kArrowEnd;
    if (layout.thumbLength > 0) {
        if (offset < layout.thumbStart) return kPageStart;
        if (offset < layout.thumbStart + layout.thumbLength) return kThumb;
        return kPageEnd;
    }
    return kNone;
}

UINT CodeForPart(int part) {
    switch (part) {
        case kArrowStart:
            return SB_LINEUP;
        case kArrowEnd:
            return SB_LINEDOWN;
        case kPageStart:
            return SB_PAGEUP;
        case kPageEnd:
            return SB_PAGEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

// What the press-and-track loop needs of one bar.
struct TrackTarget {
    HWND capture;   // window that holds the capture during the press
    HWND notify;    // receives WM_HSCROLL/WM_VSCROLL
    LPARAM lParam;  // the control's handle, or null for a window's own bar
    bool vertical;
    std::function<RECT()> screenRect;  // the bar on screen
    std::function<SCROLLINFO()> info;
    std::function<UINT()> disabledArrows;
    std::function<void(int part, int thumb, int trackPos)> show;  // redraw with a pressed part
};

void Send(const TrackTarget& t, UINT code, int pos) {
    ::SendMessage(t.notify, t.vertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), t.lParam);
}

void RunTrack(const TrackTarget& t, POINT start) {
    RECT r = t.screenRect();
    int length = t.vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = t.vertical ? r.right - r.left : r.bottom - r.top;
    auto offsetOf = [&](POINT p) { return t.vertical ? p.y - r.top : p.x - r.left; };
    SCROLLINFO si = t.info();
    ScrollBarLayout layout = LayoutScrollBar(length, thickness, si, true);
    int part = PartAt(layout, length, offsetOf(start));
    UINT disabled = t.disabledArrows();
    if (part == kNone) return;
    if ((part == kArrowStart && (disabled & ESB_DISABLE_LTUP)) ||
        (part == kArrowEnd && (disabled & ESB_DISABLE_RTDN)))
        return;
    if (!HasSomethingToScroll(si) && part != kArrowStart && part != kArrowEnd) return;

    ::SetCapture(t.capture);
    int grab = offsetOf(start) - layout.thumbStart;
    int trackPos = si.nPos;
    int thumb = layout.thumbStart;
    bool inside = true;
    t.show(part, part == kThumb ? thumb : -1, trackPos);
    if (part != kThumb) {
        Send(t, CodeForPart(part), 0);
        ::SetTimer(t.capture, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    HWND capture = t.capture;
    for (;;) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (::GetCapture() != capture || !::IsWindow(capture)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            break;
        }
        bool done = false;
        switch (msg.message) {
            case WM_MOUSEMOVE:
            case WM_NCMOUSEMOVE: {
                r = t.screenRect();
                si = t.info();
                layout = LayoutScrollBar(length, thickness, si, true);
                if (part == kThumb) {
                    int newThumb =
                        std::clamp(offsetOf(msg.pt) - grab, layout.trackStart,
                                   std::max(layout.trackStart, layout.trackEnd - layout.thumbLength));
                    int pos = ScrollPosFromThumb(layout, si, newThumb);
                    thumb = newThumb;
                    if (pos != trackPos) {
                        trackPos = pos;
                        t.show(part, thumb, trackPos);
                        Send(t, SB_THUMBTRACK, trackPos);
                    } else {
                        t.show(part, thumb, trackPos);
                    }
                } else {
                    inside = PartAt(layout, length, offsetOf(msg.pt)) == part;
                }
                break;
            }
            case WM_LBUTTONUP:
            case WM_NCLBUTTONUP:
                done = true;
                break;
            case WM_TIMER:
                if (msg.hwnd == capture && msg.wParam == kRepeatTimer) {
                    ::SetTimer(capture, kRepeatTimer, kRepeatMs, nullptr);
                    if (!inside) break;
                    // A page press stops once the thumb has reached the pointer.
                    POINT cur{};
                    ::GetCursorPos(&cur);
                    r = t.screenRect();
                    si = t.info();
                    layout = LayoutScrollBar(length, thickness, si, true);
                    if (PartAt(layout, length, offsetOf(cur)) != part) break;
                    Send(t, CodeForPart(part), 0);
                    break;
                }
                ::DispatchMessage(&msg);
                break;
            case WM_KEYDOWN:
                if (msg.wParam == VK_ESCAPE) done = true;
                break;
            case WM_KEYUP:
            case WM_CHAR:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
                break;
            default:
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
                break;
        }
        if (done) break;
    }
    ::KillTimer(capture, kRepeatTimer);
    if (::GetCapture() == capture) ::ReleaseCapture();
    if (part == kThumb) Send(t, SB_THUMBPOSITION, trackPos);
    Send(t, SB_ENDSCROLL, 0);
    t.show(kNone, -1, trackPos);
}

// ---------------------------------------------------------------------------------------
// The scroll-bar control.

class ScrollBarControl final : public ControlState {
public:
    explicit ScrollBarControl(HWND hwnd) : ControlState(hwnd) {}

    SCROLLINFO si = DefaultInfo();
    UINT disabledArrows = 0;
    int pressedPart = kNone;
    int trackThumb = -1;

    bool Vertical() const { return (Style() & SBS_VERT) != 0; }

    int SetInfo(const SCROLLINFO& in, bool redraw) {
        ApplyInfo(si, in);
        if (in.fMask & SIF_DISABLENOSCROLL) disabledArrows = HasSomethingToScroll(si) ? 0 : ESB_DISABLE_BOTH;
        if (redraw) ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return si.nPos;
    }

    void GetInfo(SCROLLINFO* out) const {
        if (!out) return;
        if (out->fMask & SIF_RANGE) {
            out->nMin = si.nMin;
            out->nMax = si.nMax;
        }
        if (out->fMask & SIF_PAGE) out->nPage = si.nPage;
        if (out->fMask & SIF_POS) out->nPos = si.nPos;
        if (out->fMask & SIF_TRACKPOS) out->nTrackPos = si.nTrackPos;
    }

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = ::BeginPaint(m_hwnd, &ps);
                RECT r{};
                ::GetClientRect(m_hwnd, &r);
                // The parent may colour the track (WM_CTLCOLORSCROLLBAR); the default is our own.
                ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSCROLLBAR);
                DrawScrollBar(dc, r, Vertical(), si, disabledArrows, Enabled(), pressedPart, trackThumb);
                ::EndPaint(m_hwnd, &ps);
                return 0;
            }
            case WM_ERASEBKGND:
                return 1;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: {
                if (Style() & WS_TABSTOP) ::SetFocus(m_hwnd);
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ::ClientToScreen(m_hwnd, &pt);
                TrackTarget t;
                t.capture = m_hwnd;
                t.notify = ::GetParent(m_hwnd);
                t.lParam = reinterpret_cast<LPARAM>(m_hwnd);
                t.vertical = Vertical();
                HWND self = m_hwnd;
                t.screenRect = [self] {
                    RECT r{};
                    ::GetWindowRect(self, &r);
                    return r;
                };
                t.info = [this] { return si; };
                t.disabledArrows = [this] { return disabledArrows; };
                t.show = [this, self](int part, int thumb, int trackPos) {
                    if (!::IsWindow(self)) return;
                    pressedPart = part;
                    trackThumb = thumb;
                    si.nTrackPos = trackPos;
                    ::InvalidateRect(self, nullptr, FALSE);
                    ::UpdateWindow(self);
                };
                if (t.notify) RunTrack(t, pt);
                return 0;
            }
            case WM_KEYDOWN: {
                HWND parent = ::GetParent(m_hwnd);
                UINT code = 0xFFFF;
                switch (wParam) {
                    case VK_UP:
                    case VK_LEFT:
                        code = SB_LINEUP;
                        break;
                    case VK_DOWN:
                    case VK_RIGHT:
                        code = SB_LINEDOWN;
                        break;
                    case VK_PRIOR:
                        code = SB_PAGEUP;
                        break;
                    case VK_NEXT:
                        code = SB_PAGEDOWN;
                        break;
                    case VK_HOME:
                        code = SB_TOP;
                        break;
                    case VK_END:
                        code = SB_BOTTOM;
                        break;
                    default:
                        break;
                }
                if (code != 0xFFFF && parent) {
                    UINT m = Vertical() ? WM_VSCROLL : WM_HSCROLL;
                    ::SendMessage(parent, m, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(m_hwnd));
                    ::SendMessage(parent, m, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(m_hwnd));
                }
                return 0;
            }
            case WM_GETDLGCODE:
                return DLGC_WANTARROWS;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
            case WM_ENABLE:
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return 0;
            case SBM_SETPOS: {
                int old = si.nPos;
                SCROLLINFO in{sizeof in, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
                SetInfo(in, lParam != 0);
                return old;
            }
            case SBM_GETPOS:
                return si.nPos;
            case SBM_SETRANGE:
            case SBM_SETRANGEREDRAW: {
                int old = si.nPos;
                SCROLLINFO in{sizeof in, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0,
                              0,         0};
                SetInfo(in, msg == SBM_SETRANGEREDRAW);
                return old;
            }
            case SBM_GETRANGE:
                if (wParam) *reinterpret_cast<LPINT>(wParam) = si.nMin;
                if (lParam) *reinterpret_cast<LPINT>(lParam) = si.nMax;
                return 0;
            case SBM_ENABLE_ARROWS:
                disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return TRUE;
            case SBM_SETSCROLLINFO:
                if (!lParam) return si.nPos;
                return SetInfo(*reinterpret_cast<LPCSCROLLINFO>(lParam), wParam != 0);
            case SBM_GETSCROLLINFO:
                if (!lParam) return FALSE;
                GetInfo(reinterpret_cast<LPSCROLLINFO>(lParam));
                return TRUE;
            default:
                return Default(msg, wParam, lParam);
        }
    }
};

void ShowOwnBar(HWND hwnd, int bar, bool show) {
    DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    DWORD newStyle = show ? (style | bits) : (style & ~bits);
    if (newStyle == style) return;
    ::SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(newStyle));
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RedrawOwnBars(HWND hwnd) {
    if (::IsWindowVisible(hwnd)) PaintWindowScrollBars(hwnd);
}

}  // namespace

void RegisterScrollBarClass() {
    RegisterControlClass("ScrollBar", &ControlWndProc<ScrollBarControl>, CS_DBLCLKS, IDC_ARROW);
}

ScrollBarLayout LayoutScrollBar(int length, int thickness, const SCROLLINFO& info, bool enabled) {
    ScrollBarLayout l;
    l.arrow = std::max(0, std::min(thickness, length / 2));
    l.trackStart = l.arrow;
    l.trackEnd = length - l.arrow;
    int track = l.trackEnd - l.trackStart;
    if (!enabled || !HasSomethingToScroll(info) || track < kMinThumb) return l;
    long long span = static_cast<long long>(info.nMax) - info.nMin + 1;
    int thumb = info.nPage ? static_cast<int>(track * static_cast<long long>(info.nPage) / span)
                           : std::min(thickness, track);
    thumb = std::clamp(thumb, std::min(kMinThumb, track), track);
    l.thumbLength = thumb;
    long long room = track - thumb;
    long long steps = static_cast<long long>(MaxScrollPos(info)) - info.nMin;
    long long offset = steps > 0 ? (static_cast<long long>(info.nPos) - info.nMin) * room / steps : 0;
    l.thumbStart = l.trackStart + static_cast<int>(std::clamp<long long>(offset, 0, room));
    return l;
}

int ScrollPosFromThumb(const ScrollBarLayout& layout, const SCROLLINFO& info, int thumbStart) {
    long long room = (layout.trackEnd - layout.trackStart) - layout.thumbLength;
    long long steps = static_cast<long long>(MaxScrollPos(info)) - info.nMin;
    if (room <= 0 || steps <= 0) return info.nMin;
    long long offset = std::clamp<long long>(thumbStart - layout.trackStart, 0, room);
    // Rounded to the nearest position, as a dragged thumb settles on the closest step.
    return info.nMin + static_cast<int>((offset * steps + room / 2) / room);
}

void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& info, UINT disabledArrows,
                   bool enabled, int pressedPart, int thumbOverride) {
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    if (length <= 0 || thickness <= 0) return;
    bool scrollable = enabled && HasSomethingToScroll(info) && disabledArrows != ESB_DISABLE_BOTH;
    ScrollBarLayout l = LayoutScrollBar(length, thickness, info, scrollable);
    auto span = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                        : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    FillSolid(dc, r, skin::kTrack);
    if (pressedPart == kPageStart && l.thumbLength)
        FillSolid(dc, span(l.trackStart, l.thumbStart), RGB(210, 210, 210));
    if (pressedPart == kPageEnd && l.thumbLength)
        FillSolid(dc, span(l.thumbStart + l.thumbLength, l.trackEnd), RGB(210, 210, 210));
    // Arrow buttons.
    RECT a1 = span(0, l.arrow), a2 = span(length - l.arrow, length);
    bool startOff = !scrollable || (disabledArrows & ESB_DISABLE_LTUP);
    bool endOff = !scrollable || (disabledArrows & ESB_DISABLE_RTDN);
    if (pressedPart == kArrowStart) FillSolid(dc, a1, skin::kThumbHot);
    if (pressedPart == kArrowEnd) FillSolid(dc, a2, skin::kThumbHot);
    DrawArrowGlyph(dc, a1, vertical ? Arrow::Up : Arrow::Left,
                   startOff ? skin::kBorderDisabled : skin::kGlyph);
    DrawArrowGlyph(dc, a2, vertical ? Arrow::Down : Arrow::Right,
                   endOff ? skin::kBorderDisabled : skin::kGlyph);
    // Thumb, inset from the bar's sides.
    if (l.thumbLength > 0) {
        int start = thumbOverride >= 0 ? thumbOverride : l.thumbStart;
        RECT t = span(start, start + l.thumbLength);
        int inset = std::max(1, thickness / 5);
        if (vertical) {
            t.left += inset;
            t.right -= inset;
            t.top += 1;
            t.bottom -= 1;
        } else {
            t.top += inset;
            t.bottom -= inset;
            t.left += 1;
            t.right -= 1;
        }
        FillSolid(dc, t, pressedPart == kThumb ? skin::kThumbPressed : skin::kThumb);
    }
}

void PaintWindowScrollBars(HWND hwnd) {
    RECT vbar, hbar, corner;
    WindowBarRects(hwnd, &vbar, &hbar, &corner);
    if (IsRectEmpty(&vbar) && IsRectEmpty(&hbar)) return;
    HDC dc = ::GetWindowDC(hwnd);
    if (!dc) return;
    bool enabled = ::IsWindowEnabled(hwnd) != FALSE;
    if (!IsRectEmpty(&vbar)) {
        WindowBar b = ReadBar(hwnd, SB_VERT);
        DrawScrollBar(dc, vbar, true, b.si, b.disabledArrows, enabled, b.pressedPart, b.trackThumb);
    }
    if (!IsRectEmpty(&hbar)) {
        WindowBar b = ReadBar(hwnd, SB_HORZ);
        DrawScrollBar(dc, hbar, false, b.si, b.disabledArrows, enabled, b.pressedPart, b.trackThumb);
    }
    if (!IsRectEmpty(&corner)) FillSolid(dc, corner, ::GetSysColor(COLOR_BTNFACE));
    ::ReleaseDC(hwnd, dc);
}

int ThumbPosition(HWND hwnd, int bar, WPARAM wParam) {
    const int word = HIWORD(wParam);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(hwnd, bar, &si) || (si.nMin >= 0 && si.nMax <= 0xFFFF)) return word;
    const long long base = si.nTrackPos;
    long long value = (base & ~0xFFFFLL) | word;
    if (value - base > 0x8000)
        value -= 0x10000;
    else if (base - value > 0x8000)
        value += 0x10000;
    return static_cast<int>(std::clamp<long long>(value, si.nMin, si.nMax));
}

void TrackWindowScrollBar(HWND hwnd, int hitTest, POINT screenPt) {
    int bar = hitTest == HTVSCROLL ? SB_VERT : hitTest == HTHSCROLL ? SB_HORZ : -1;
    if (bar < 0) return;
    TrackTarget t;
    t.capture = hwnd;
    t.notify = hwnd;
    t.lParam = 0;
    t.vertical = bar == SB_VERT;
    t.screenRect = [hwnd, bar] {
        RECT vbar, hbar, corner, wr{};
        WindowBarRects(hwnd, &vbar, &hbar, &corner);
        ::GetWindowRect(hwnd, &wr);
        RECT r = bar == SB_VERT ? vbar : hbar;
        OffsetRect(&r, wr.left, wr.top);
        return r;
    };
    t.info = [hwnd, bar] { return ReadBar(hwnd, bar).si; };
    t.disabledArrows = [hwnd, bar] { return ReadBar(hwnd, bar).disabledArrows; };
    t.show = [hwnd, bar](int part, int thumb, int trackPos) {
        UpdateBar(hwnd, bar, [&](WindowBar& b) {
            b.pressedPart = part;
            b.trackThumb = thumb;
            b.si.nTrackPos = trackPos;
        });
        RedrawOwnBars(hwnd);
    };
    RunTrack(t, screenPt);
}

}  // namespace platform::ui

using platform::ui::ScrollBarControl;
using platform::ui::StateAs;

namespace {

bool IsOwnBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || !::IsWindow(hwnd)) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(
            ::SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (!IsOwnBar(bar)) return 0;
    SCROLLINFO si{};
    bool disableNoScroll = (info->fMask & SIF_DISABLENOSCROLL) != 0;
    platform::ui::UpdateBar(hwnd, bar, [&](platform::ui::WindowBar& b) {
        platform::ui::ApplyInfo(b.si, *info);
        if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
            // A bar kept shown with nothing to scroll is disabled; one that can scroll again is enabled.
            if (!platform::ui::HasSomethingToScroll(b.si))
                b.disabledArrows = disableNoScroll ? ESB_DISABLE_BOTH : b.disabledArrows;
            else if (b.disabledArrows == ESB_DISABLE_BOTH)
                b.disabledArrows = 0;
        }
        si = b.si;
    });
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool needed = platform::ui::HasSomethingToScroll(si);
        platform::ui::ShowOwnBar(hwnd, bar, needed || disableNoScroll);
    }
    if (redraw) platform::ui::RedrawOwnBars(hwnd);
    return si.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info || !::IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(::SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    if (!IsOwnBar(bar)) return FALSE;
    const platform::ui::WindowBar b = platform::ui::ReadBar(hwnd, bar);
    SCROLLINFO si = b.si;
    // The track position is the dragged thumb's only while the thumb is held; otherwise it is the
    // position, as on Windows.
    if (b.pressedPart != platform::ui::kThumb) si.nTrackPos = si.nPos;
    if (info->fMask & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = si.nPage;
    if (info->fMask & SIF_POS) info->nPos = si.nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = si.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL)
        return static_cast<int>(::SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (bar == SB_CTL) {
        ::SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!::IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar == SB_BOTH) {
        platform::ui::ShowOwnBar(hwnd, SB_BOTH, show != FALSE);
        return TRUE;
    }
    if (!IsOwnBar(bar)) return FALSE;
    platform::ui::ShowOwnBar(hwnd, bar, show != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!::IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) return static_cast<BOOL>(::SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    auto apply = [&](int which) {
        platform::ui::UpdateBar(
            hwnd, which, [&](platform::ui::WindowBar& b) { b.disabledArrows = arrows & ESB_DISABLE_BOTH; });
    };
    if (bar == SB_BOTH || bar == SB_VERT) apply(SB_VERT);
    if (bar == SB_BOTH || bar == SB_HORZ) apply(SB_HORZ);
    platform::ui::RedrawOwnBars(hwnd);
    return TRUE;
}

#include "platform/controls/Slider.h"

#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace platform::ui {

namespace {

constexpr int kThumbAcross = 18;  // the thumb's size across the channel
constexpr int kThumbAlong = 10;   // and along it
constexpr int kChannel = 4;

class SliderControl final : public ControlState {
public:
    explicit SliderControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> PositionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Vertical() const { return (Style() & TBS_VERT) != 0; }
    bool Reversed() const { return (Style() & TBS_REVERSED) != 0; }

    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }

    // The channel's rectangle: across the middle (shifted away from the ticks' side).
    RECT ChannelRect() const {
        RECT c = Client();
        int along = Vertical() ? c.bottom - c.top : c.right - c.left;
        int across = Vertical() ? c.right - c.left : c.bottom - c.top;
        int start = kThumbAlong / 2 + 2, end = std::max(start + 1, along - kThumbAlong / 2 - 2);
        int mid = across / 2;
        DWORD style = Style();
        if (!(style & (TBS_NOTICKS | TBS_BOTH))) mid = (style & TBS_TOP) ? across / 2 + 3 : across / 2 - 3;
        mid = std::clamp(mid, kThumbAcross / 2, std::max(kThumbAcross / 2, across - kThumbAcross / 2));
        if (Vertical()) return RECT{mid - kChannel / 2, start, mid + kChannel / 2, end};
        return RECT{start, mid - kChannel / 2, end, mid + kChannel / 2};
    }

    // Pixel along the channel for a position.
    int PixelOf(int pos) const {
        RECT ch = ChannelRect();
        int a = Vertical() ? ch.top : ch.left, b = Vertical() ? ch.bottom : ch.right;
        long long span = static_cast<long long>(m_max) - m_min;
        long long off = span > 0 ? (static_cast<long long>(pos) - m_min) * (b - a) / span : 0;
        bool flip = Reversed() != (Vertical() && (Style() & TBS_DOWNISLEFT));
        return flip ? b - static_cast<int>(off) : a + static_cast<int>(off);
    }

    int PosAt(int pixel) const {
        RECT ch = ChannelRect();
        int a = Vertical() ? ch.top : ch.left, b = Vertical() ? ch.bottom : ch.right;
        if (b <= a) return m_min;
        bool flip = Reversed() != (Vertical() && (Style() & TBS_DOWNISLEFT));
        long long off = flip ? b - pixel : pixel - a;
        off = std::clamp<long long>(off, 0, b - a);
        long long span = static_cast<long long>(m_max) - m_min;
        return m_min + static_cast<int>((off * span + (b - a) / 2) / (b - a));
    }

    RECT ThumbRect() const {
        RECT ch = ChannelRect();
        int p = PixelOf(m_pos);
        if (Vertical()) {
            int mid = (ch.left + ch.right) / 2;
            return RECT{mid - kThumbAcross / 2, p - kThumbAlong / 2, mid + kThumbAcross / 2,
                        p + kThumbAlong / 2};
        }
        int mid = (ch.top + ch.bottom) / 2;
        return RECT{p - kThumbAlong / 2, mid - kThumbAcross / 2, p + kThumbAlong / 2, mid + kThumbAcross / 2};
    }

    void Notify(UINT code) {
        HWND parent = ::GetParent(m_hwnd);
        if (!parent) return;
        WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(m_pos) : 0;
        ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), pos),
                      reinterpret_cast<LPARAM>(m_hwnd));
    }

    bool SetPos(int pos, bool redraw = true) {
        pos = std::clamp(pos, m_min, m_max);
        if (pos == m_pos) return false;
        m_pos = pos;
        if (redraw) ::InvalidateRect(m_hwnd, nullptr, FALSE);
        return true;
    }

    void Move(UINT code, int target) {
        SetPos(target);
        HWND self = m_hwnd;
        Notify(code);
        if (::IsWindow(self)) Notify(TB_ENDTRACK);
    }

    std::vector<int> Tics() const {
        std::set<int> all(m_tics.begin(), m_tics.end());
        if ((Style() & TBS_AUTOTICKS) && m_freq > 0) {
            for (long long v = m_min; v <= m_max; v += m_freq) all.insert(static_cast<int>(v));
        }
        all.insert(m_min);
        all.insert(m_max);
        return std::vector<int>(all.begin(), all.end());
    }

    void Paint(HDC dc) {
        RECT c = Client();
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &c, brush);
        DWORD style = Style();
        bool disabled = !Enabled();
        RECT ch = ChannelRect();
        FillSolid(dc, ch, skin::kTrack);
        FrameSolid(dc, ch, disabled ? skin::kBorderDisabled : skin::kBorder);
        if ((style & TBS_ENABLESELRANGE) && m_selEnd > m_selStart) {
            int a = PixelOf(m_selStart), b = PixelOf(m_selEnd);
            RECT sel = Vertical() ? RECT{ch.left + 1, std::min(a, b), ch.right - 1, std::max(a, b)}
                                  : RECT{std::min(a, b), ch.top + 1, std::max(a, b), ch.bottom - 1};
            FillSolid(dc, sel, skin::kAccent);
        }
        if (!(style & TBS_NOTICKS)) {
            COLORREF ink = disabled ? skin::kBorderDisabled : skin::kGlyph;
            bool before = (style & (TBS_TOP | TBS_BOTH)) != 0;
            bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
            for (int v : Tics()) {
                int p = PixelOf(v);
                int len = (v == m_min || v == m_max) ? 4 : 3;
                if (Vertical()) {
                    if (before)
                        FillSolid(dc,
                                  RECT{ch.left - kThumbAcross / 2 - 1 - len, p,
                                       ch.left - kThumbAcross / 2 - 1, p + 1},
                                  ink);
                    if (after)
                        FillSolid(dc,
                                  RECT{ch.right + kThumbAcross / 2 + 1, p,
                                       ch.right + kThumbAcross / 2 + 1 + len, p + 1},
                                  ink);
                } else {
                    if (before)
                        FillSolid(dc,
                                  RECT{p, ch.top - kThumbAcross / 2 - 1 - len, p + 1,
                                       ch.top - kThumbAcross / 2 - 1},
                                  ink);
                    if (after)
                        FillSolid(dc,
                                  RECT{p, ch.bottom + kThumbAcross / 2 + 1, p + 1,
                                       ch.bottom + kThumbAcross / 2 + 1 + len},
                                  ink);
                }
            }
        }
        if (!(style & TBS_NOTHUMB)) {
            RECT t = ThumbRect();
            COLORREF fill = disabled     ? skin::kButtonDisabled
                            : m_dragging ? skin::kAccentDark
                            : m_hot      ? skin::kBorderHot
                                         : skin::kAccent;
            FillSolid(dc, t, fill);
            FrameSolid(dc, t, disabled ? skin::kBorderDisabled : skin::kAccentDark);
        }
        if (::GetFocus() == m_hwnd) {
            RECT f = c;
            ::DrawFocusRect(dc, &f);
        }
    }

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_line = 1;
    int m_page = 20;
    int m_freq = 1;
    int m_selStart = 0;
    int m_selEnd = 0;
    std::vector<int> m_tics;
    bool m_dragging = false;
    int m_grab = 0;
    bool m_hot = false;
};

LRESULT SliderControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group :
         {&SliderControl::WindowMessage, &SliderControl::PositionMessage, &SliderControl::SelectionMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Painting, focus, size, the pointer and keys.
std::optional<LRESULT> SliderControl::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SIZE:
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
            RECT t = ThumbRect();
            int along = Vertical() ? pt.y : pt.x;
            if (::PtInRect(&t, pt) && !(Style() & TBS_NOTHUMB)) {
                m_dragging = true;
                m_grab = along - PixelOf(m_pos);
                ::SetCapture(m_hwnd);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return 0;
            }
            // A click on the channel pages toward the pointer.
            int target = PosAt(along);
            bool towardMax = target > m_pos;
            if (target == m_pos) return 0;
            int next = towardMax ? std::min(m_pos + m_page, target) : std::max(m_pos - m_page, target);
            Move(towardMax ? TB_PAGEDOWN : TB_PAGEUP, next);
            return 0;
        }
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_dragging && ::GetCapture() == m_hwnd) {
                int along = (Vertical() ? pt.y : pt.x) - m_grab;
                if (SetPos(PosAt(along))) Notify(TB_THUMBTRACK);
                return 0;
            }
            RECT t = ThumbRect();
            bool hot = ::PtInRect(&t, pt) != FALSE;
            if (hot != m_hot) {
                m_hot = hot;
                if (hot) {
                    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
                    ::TrackMouseEvent(&tme);
                }
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            m_hot = false;
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
                HWND self = m_hwnd;
                Notify(TB_THUMBPOSITION);
                if (::IsWindow(self)) Notify(TB_ENDTRACK);
                if (::IsWindow(self)) NotifyParent(self, NM_RELEASEDCAPTURE);
                if (::IsWindow(self)) ::InvalidateRect(self, nullptr, FALSE);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hwnd) {
                m_dragging = false;
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_KEYDOWN: {
            // Left and Up go toward the minimum, as Windows maps them (the reverse with TBS_DOWNISLEFT).
            bool downIsLeft = (Style() & TBS_DOWNISLEFT) != 0;
            switch (wParam) {
                case VK_LEFT:
                    Move(TB_LINEUP, m_pos - m_line);
                    break;
                case VK_RIGHT:
                    Move(TB_LINEDOWN, m_pos + m_line);
                    break;
                case VK_UP:
                    Move(downIsLeft ? TB_LINEDOWN : TB_LINEUP, downIsLeft ? m_pos + m_line : m_pos - m_line);
                    break;
                case VK_DOWN:
                    Move(downIsLeft ? TB_LINEUP : TB_LINEDOWN, downIsLeft ? m_pos - m_line : m_pos + m_line);
                    break;
                case VK_PRIOR:
                    Move(TB_PAGEUP, m_pos - m_page);
                    break;
                case VK_NEXT:
                    Move(TB_PAGEDOWN, m_pos + m_page);
                    break;
                case VK_HOME:
                    Move(TB_TOP, m_min);
                    break;
                case VK_END:
                    Move(TB_BOTTOM, m_max);
                    break;
                default:
                    break;
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// The position, the range and the tics.
std::optional<LRESULT> SliderControl::PositionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TBM_GETPOS:
            return m_pos;
        case TBM_SETPOS:
        case TBM_SETPOSNOTIFY:
            SetPos(static_cast<int>(lParam), wParam != 0 || msg == TBM_SETPOSNOTIFY);
            if (msg == TBM_SETPOSNOTIFY) Notify(TB_THUMBPOSITION);
            return 0;
        case TBM_GETRANGEMIN:
            return m_min;
        case TBM_GETRANGEMAX:
            return m_max;
        case TBM_SETRANGE:
            m_min = static_cast<SHORT>(LOWORD(lParam));
            m_max = std::max(m_min, static_cast<int>(static_cast<SHORT>(HIWORD(lParam))));
            m_page = std::max(1, (m_max - m_min) / 5);
            m_pos = std::clamp(m_pos, m_min, m_max);
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETRANGEMIN:
            m_min = std::min(static_cast<int>(lParam), m_max);
            m_page = std::max(1, (m_max - m_min) / 5);
            m_pos = std::clamp(m_pos, m_min, m_max);
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETRANGEMAX:
            m_max = std::max(static_cast<int>(lParam), m_min);
            m_page = std::max(1, (m_max - m_min) / 5);
            m_pos = std::clamp(m_pos, m_min, m_max);
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETTIC: {
            int v = static_cast<int>(lParam);
            if (v < m_min || v > m_max) return FALSE;
            m_tics.push_back(v);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TBM_CLEARTICS:
            m_tics.clear();
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_GETTIC: {
            // The tick marks set with TBM_SETTIC, in order (the ends are not among them).
            std::vector<int> t = m_tics;
            std::sort(t.begin(), t.end());
            return wParam < t.size() ? t[wParam] : -1;
        }
        case TBM_GETTICPOS: {
            std::vector<int> t = m_tics;
            std::sort(t.begin(), t.end());
            if (wParam >= t.size()) return -1;
            return PixelOf(t[wParam]);
        }
        case TBM_GETNUMTICS:
            if (Style() & TBS_NOTICKS) return 0;
            return static_cast<LRESULT>(Tics().size());
        case TBM_GETPTICS:
            return 0;
        case TBM_SETTICFREQ:
            m_freq = std::max(1, static_cast<int>(wParam));
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        default:
            return std::nullopt;
    }
}

// The selection, page and line sizes, the thumb and the channel.
std::optional<LRESULT> SliderControl::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TBM_SETSEL:
            m_selStart = static_cast<SHORT>(LOWORD(lParam));
            m_selEnd = static_cast<SHORT>(HIWORD(lParam));
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETSELSTART:
            m_selStart = static_cast<int>(lParam);
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETSELEND:
            m_selEnd = static_cast<int>(lParam);
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_GETSELSTART:
            return m_selStart;
        case TBM_GETSELEND:
            return m_selEnd;
        case TBM_CLEARSEL:
            m_selStart = m_selEnd = 0;
            if (wParam) ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETPAGESIZE: {
            int old = m_page;
            m_page = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETPAGESIZE:
            return m_page;
        case TBM_SETLINESIZE: {
            int old = m_line;
            m_line = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return m_line;
        case TBM_GETTHUMBRECT:
            if (lParam) *reinterpret_cast<LPRECT>(lParam) = ThumbRect();
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam) *reinterpret_cast<LPRECT>(lParam) = ChannelRect();
            return 0;
        case TBM_GETTHUMBLENGTH:
            return kThumbAcross;
        case TBM_SETTHUMBLENGTH:
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterSliderClass() {
    RegisterControlClass("msctls_trackbar32", &ControlWndProc<SliderControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui

/*
 * Draws a flat progress bar and answers the messages that drive it. The message handler turns each
 * request into a change of range, position, step, colour, state or marquee mode. Changes that
 * affect the picture invalidate the window, and the next paint rebuilds the whole client area from
 * the stored fields. Range and position changes go through two small setters that keep low <=
 * position <= high, which the drawing arithmetic relies on. In marquee mode a window timer
 * advances an offset, and painting shows a travelling block in place of the position.
 */
#include "platform/controls/Progress.h"

#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr UINT_PTR kMarqueeTimer = 1;

class ProgressControl final : public ControlState {
public:
    explicit ProgressControl(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_ERASEBKGND:
                // Paint fills the whole client rectangle, so erasing first would just add flicker.
                return 1;
            case WM_PAINT:
            case WM_PRINTCLIENT:
                return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
            case WM_NCPAINT:
                if (PaintFlatNonClient(m_hwnd, false)) return 0;
                return Default(msg, wParam, lParam);
            case WM_TIMER:
                if (wParam == kMarqueeTimer) {
                    // The offset runs 0, 4, 8 up to 996 and back to 0; Paint reduces it again to
                    // the distance the block has to travel.
                    m_marqueeOffset = (m_marqueeOffset + 4) % 1000;
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    return 0;
                }
                return Default(msg, wParam, lParam);
            case PBM_SETRANGE: {
                // The old range is packed before SetRange overwrites it. Each end keeps 16 bits,
                // so a wider range set through PBM_SETRANGE32 does not fit this result;
                // PBM_GETRANGE gives the full values.
                LRESULT old = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
                // The casts to SHORT keep the sign, so a packed low of 0xFFFF is read as -1 and
                // not as 65535.
                SetRange(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
                return old;
            }
            case PBM_SETRANGE32: {
                LRESULT old = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
                SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
                return old;
            }
            case PBM_GETRANGE:
                if (lParam) *reinterpret_cast<PPBRANGE>(lParam) = PBRANGE{m_low, m_high};
                return wParam ? m_low : m_high;
            case PBM_SETPOS: {
                int old = m_pos;
                SetPos(static_cast<int>(wParam));
                return old;
            }
            case PBM_DELTAPOS: {
                int old = m_pos;
                // wParam is unsigned, so the cast to int is what lets a caller move the bar
                // backwards with a negative delta.
                SetPos(m_pos + static_cast<int>(wParam));
                return old;
            }
            case PBM_GETPOS:
                return m_pos;
            case PBM_SETSTEP: {
                int old = m_step;
                m_step = static_cast<int>(wParam);
                return old;
            }
            case PBM_GETSTEP:
                return m_step;
            case PBM_STEPIT: {
                int old = m_pos;
                int next = m_pos + m_step;
                // Past the end the bar starts over from the minimum, as Windows does.
                if (next > m_high) next = m_low + (next - m_high);
                // With a range of 0 to 100, position 95 and step 10, 105 becomes 5; position 5 and
                // step -10 give -5, which becomes 95. A step larger than the range can still fall
                // outside after this, and SetPos clamps it.
                if (next < m_low) next = m_high - (m_low - next);
                SetPos(next);
                return old;
            }
            case PBM_SETBARCOLOR: {
                COLORREF old = m_bar;
                m_bar = static_cast<COLORREF>(lParam);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return old;
            }
            case PBM_GETBARCOLOR:
                return m_bar;
            case PBM_SETBKCOLOR: {
                COLORREF old = m_back;
                m_back = static_cast<COLORREF>(lParam);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return old;
            }
            case PBM_GETBKCOLOR:
                return m_back;
            case PBM_SETMARQUEE:
                m_marquee = wParam != 0;
                // A zero lParam selects 30 ms. Starting again reuses the same timer id, which
                // replaces the running timer instead of adding a second one.
                if (m_marquee)
                    ::SetTimer(m_hwnd, kMarqueeTimer, lParam ? static_cast<UINT>(lParam) : 30, nullptr);
                else
                    ::KillTimer(m_hwnd, kMarqueeTimer);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return TRUE;
            case PBM_SETSTATE: {
                int old = m_state;
                m_state = static_cast<int>(wParam);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return old;
            }
            case PBM_GETSTATE:
                return m_state;
            default:
                return Default(msg, wParam, lParam);
        }
    }

private:
    // A high below low collapses to the single value low. That keeps m_low <= m_high, without
    // which std::clamp has no defined result here and in SetPos.
    void SetRange(int low, int high) {
        m_low = low;
        m_high = std::max(low, high);
        m_pos = std::clamp(m_pos, m_low, m_high);
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    void SetPos(int pos) {
        pos = std::clamp(pos, m_low, m_high);
        // Setting the same position again costs no repaint.
        if (pos == m_pos) return;
        m_pos = pos;
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    void Paint(HDC dc) {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        // CLR_DEFAULT is resolved at paint time, so the fields keep recording whether a caller
        // chose a colour.
        COLORREF back = m_back == CLR_DEFAULT ? skin::kTrack : m_back;
        COLORREF bar = m_bar == CLR_DEFAULT ? skin::kProgress : m_bar;
        // The error and paused states override even a colour set with PBM_SETBARCOLOR.
        if (m_state == PBST_ERROR)
            bar = RGB(218, 38, 38);
        else if (m_state == PBST_PAUSED)
            bar = RGB(218, 203, 38);
        // The one-pixel frame is drawn just when the window has no border style of its own, so
        // that there are not two.
        bool framed = !(::GetWindowLong(m_hwnd, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) &&
                      !(Style() & WS_BORDER);
        FillSolid(dc, r, back);
        RECT in = r;
        if (framed) {
            FrameSolid(dc, r, skin::kBorder);
            ::InflateRect(&in, -1, -1);
        }
        bool vertical = (Style() & PBS_VERTICAL) != 0;
        int length = vertical ? in.bottom - in.top : in.right - in.left;
        if (length <= 0) return;
        if (m_marquee || (Style() & PBS_MARQUEE)) {
            int block = std::max(8, length / 4);
            // The block enters from outside and leaves completely before it starts over. With
            // length 100 the block is 25 and the cycle 125 pixels, so offset 60 gives 60 % 125 -
            // 25 = 35. IntersectRect trims the parts outside the bar.
            int start = (m_marqueeOffset % (length + block)) - block;
            RECT b = vertical ? RECT{in.left, in.bottom - start - block, in.right, in.bottom - start}
                              : RECT{in.left + start, in.top, in.left + start + block, in.bottom};
            ::IntersectRect(&b, &b, &in);
            FillSolid(dc, b, bar);
            return;
        }
        // Computed in 64 bits because high - low and the product with the length can exceed an
        // int. Range 0 to 200, position 50 and length 120 give 50 * 120 / 200 = 30 pixels. An
        // empty range draws no bar and avoids dividing by zero.
        long long span = static_cast<long long>(m_high) - m_low;
        int filled = span > 0 ? static_cast<int>((static_cast<long long>(m_pos) - m_low) * length / span) : 0;
        RECT b = vertical ? RECT{in.left, in.bottom - filled, in.right, in.bottom}
                          : RECT{in.left, in.top, in.left + filled, in.bottom};
        FillSolid(dc, b, bar);
    }

    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_back = CLR_DEFAULT;
    bool m_marquee = false;
    int m_marqueeOffset = 0;
    int m_state = PBST_NORMAL;
};

}  // namespace

void RegisterProgressClass() {
    // The class name is the one Windows uses for its own progress bar, so windows created by that
    // name get this procedure.
    RegisterControlClass("msctls_progress32", &ControlWndProc<ProgressControl>, 0, IDC_ARROW);
}

}  // namespace platform::ui

#include "platform/controls/Spin.h"

#include "platform/core/Time.h"
#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr UINT_PTR kSpinRepeatTimer = 1;
constexpr char kSpinProp[] = "PlatformSpinOfBuddy";

LRESULT BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class SpinControl final : public ControlState {
public:
    explicit SpinControl(HWND hwnd) : ControlState(hwnd) {}
    ~SpinControl() override { ReleaseBuddy(); }

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    WNDPROC buddyProc = nullptr;

    // One step up (+1) or down (-1); false when nothing moved.
    bool Step(int direction) {
        HWND self = m_hwnd;
        ReadBuddy();
        int inc = 1;
        if (!m_accel.empty()) {
            uint64_t held = m_pressStart ? (::GetTickCount64() - m_pressStart) / 1000 : 0;
            for (const UDACCEL& a : m_accel) {
                if (held >= a.nSec) inc = static_cast<int>(a.nInc);
            }
        }
        int delta = direction * inc * (m_upper >= m_lower ? 1 : -1);
        int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
        long long target = static_cast<long long>(m_pos) + delta;
        if (target < lo || target > hi) {
            if (Style() & UDS_WRAP) {
                target = target < lo ? hi : lo;
            } else {
                target = std::clamp<long long>(target, lo, hi);
                if (target == m_pos) return false;
            }
            delta = static_cast<int>(target - m_pos);
        }
        NMUPDOWN nm{};
        nm.iPos = m_pos;
        nm.iDelta = delta;
        if (NotifyParent(self, UDN_DELTAPOS, &nm.hdr)) return false;
        if (!::IsWindow(self)) return false;
        // The parent may change the change.
        target = std::clamp<long long>(static_cast<long long>(m_pos) + nm.iDelta, lo, hi);
        m_pos = static_cast<int>(target);
        WriteBuddy();
        HWND parent = ::GetParent(self);
        if (parent)
            ::SendMessage(parent, (Style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                          reinterpret_cast<LPARAM>(self));
        return true;
    }

private:
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }

    // Which half a client point is on: +1 the upper (right) half, -1 the other, 0 outside.
    int HalfAt(POINT pt) const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        if (!::PtInRect(&r, pt)) return 0;
        if (Horizontal()) return pt.x >= (r.left + r.right) / 2 ? 1 : -1;
        return pt.y < (r.top + r.bottom) / 2 ? 1 : -1;
    }

    bool BuddyIsInt() const { return (Style() & UDS_SETBUDDYINT) && m_buddy && ::IsWindow(m_buddy); }

    // With UDS_SETBUDDYINT the buddy's text is the position; false when it is no number.
    bool ReadBuddy() {
        if (!BuddyIsInt()) return true;
        char text[64];
        int n = ::GetWindowText(m_buddy, text, sizeof text);
        std::string digits;
        for (int i = 0; i < n; ++i) {
            if (text[i] != ',' && text[i] != ' ') digits.push_back(text[i]);
        }
        if (digits.empty()) return false;
        char* end = nullptr;
        long v = std::strtol(digits.c_str(), &end, m_base == 16 ? 16 : 10);
        if (!end || *end) return false;
        int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
        if (v < lo || v > hi) return false;
        m_pos = static_cast<int>(v);
        return true;
    }

    void WriteBuddy() {
        if (!BuddyIsInt()) return;
        char text[32];
        if (m_base == 16) {
            std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(m_pos));
        } else {
            std::string digits = std::to_string(std::abs(m_pos));
            std::string grouped = m_pos < 0 ? "-" : "";
            bool separators = !(Style() & UDS_NOTHOUSANDS);
            for (size_t i = 0; i < digits.size(); ++i) {
                if (separators && i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
                grouped.push_back(digits[i]);
            }
            std::snprintf(text, sizeof text, "%s", grouped.c_str());
        }
        ::SetWindowText(m_buddy, text);
    }

    void ReleaseBuddy() {
        if (m_buddy && buddyProc && ::IsWindow(m_buddy)) {
            ::SetWindowLongPtr(m_buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddyProc));
            ::RemoveProp(m_buddy, kSpinProp);
        }
        buddyProc = nullptr;
    }

    HWND SetBuddy(HWND buddy) {
        HWND old = m_buddy;
        ReleaseBuddy();
        m_buddy = buddy && ::IsWindow(buddy) ? buddy : nullptr;
        if (!m_buddy) return old;
        DWORD style = Style();
        if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
            // The control sits at the buddy's edge; the buddy gives up the room.
            RECT b{}, me{};
            ::GetWindowRect(m_buddy, &b);
            ::GetWindowRect(m_hwnd, &me);
            HWND parent = ::GetParent(m_hwnd);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&b), 2);
            int width = me.right - me.left > 0 ? me.right - me.left : 16;
            int height = b.bottom - b.top;
            if (style & UDS_ALIGNRIGHT) {
                ::MoveWindow(m_buddy, b.left, b.top, std::max<LONG>(0, b.right - b.left - width), height,
                             TRUE);
                ::MoveWindow(m_hwnd, b.right - width, b.top, width, height, TRUE);
            } else {
                ::MoveWindow(m_buddy, b.left + width, b.top, std::max<LONG>(0, b.right - b.left - width),
                             height, TRUE);
                ::MoveWindow(m_hwnd, b.left, b.top, width, height, TRUE);
            }
        }
        if (style & UDS_ARROWKEYS) {
            ::SetProp(m_buddy, kSpinProp, m_hwnd);
            buddyProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(m_buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
        }
        return old;
    }

    void Paint(HDC dc) {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &r, brush);
        RECT a = r, b = r;
        if (Horizontal()) {
            a.right = (r.left + r.right) / 2;  // lower (left)
            b.left = a.right;                  // upper (right)
        } else {
            b.bottom = (r.top + r.bottom) / 2;  // upper (top)
            a.top = b.bottom;                   // lower
        }
        bool disabled = !Enabled();
        ButtonLook lower, upper;
        lower.disabled = upper.disabled = disabled;
        lower.pressed = m_pressed == -1;
        upper.pressed = m_pressed == 1;
        DrawButtonFace(dc, a, lower);
        DrawButtonFace(dc, b, upper);
        COLORREF ink = disabled ? skin::kBorderDisabled : skin::kGlyph;
        DrawArrowGlyph(dc, a, Horizontal() ? Arrow::Left : Arrow::Down, ink);
        DrawArrowGlyph(dc, b, Horizontal() ? Arrow::Right : Arrow::Up, ink);
    }

    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    int m_base = 10;
    HWND m_buddy = nullptr;
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    int m_pressed = 0;
    uint64_t m_pressStart = 0;
};

LRESULT SpinControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            if (Style() & UDS_AUTOBUDDY) SetBuddy(::GetWindow(m_hwnd, GW_HWNDPREV));
            return 0;
        case WM_DESTROY:
            ReleaseBuddy();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            int half = HalfAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (!half) return 0;
            if (m_buddy && ::IsWindow(m_buddy) && ::GetFocus() != m_buddy) ::SetFocus(m_buddy);
            m_pressed = half;
            m_pressStart = ::GetTickCount64();
            ::SetCapture(m_hwnd);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            Step(half);
            if (::IsWindow(m_hwnd)) ::SetTimer(m_hwnd, kSpinRepeatTimer, 400, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kSpinRepeatTimer && m_pressed) {
                ::SetTimer(m_hwnd, kSpinRepeatTimer, 100, nullptr);
                POINT pt{};
                ::GetCursorPos(&pt);
                ::ScreenToClient(m_hwnd, &pt);
                if (HalfAt(pt) == m_pressed) Step(m_pressed);
                return 0;
            }
            return Default(msg, wParam, lParam);
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (m_pressed) {
                m_pressed = 0;
                m_pressStart = 0;
                ::KillTimer(m_hwnd, kSpinRepeatTimer);
                if (msg == WM_LBUTTONUP && ::GetCapture() == m_hwnd) ::ReleaseCapture();
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                HWND parent = ::GetParent(m_hwnd);
                if (parent)
                    ::SendMessage(parent, (Style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                                  MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_pos)),
                                  reinterpret_cast<LPARAM>(m_hwnd));
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_RIGHT)
                Step(1);
            else if (wParam == VK_DOWN || wParam == VK_LEFT)
                Step(-1);
            return 0;
        case WM_ENABLE:
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case UDM_SETRANGE:
            m_upper = static_cast<SHORT>(LOWORD(lParam));
            m_lower = static_cast<SHORT>(HIWORD(lParam));
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
        case UDM_SETRANGE32:
            m_lower = static_cast<int>(wParam);
            m_upper = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = m_lower;
            if (lParam) *reinterpret_cast<int*>(lParam) = m_upper;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = m_pos;
            int v = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam);
            m_pos = std::clamp(v, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
            WriteBuddy();
            return old;
        }
        case UDM_GETPOS: {
            bool ok = ReadBuddy();
            return MAKELONG(static_cast<WORD>(m_pos), ok ? 0 : 1);
        }
        case UDM_GETPOS32: {
            bool ok = ReadBuddy();
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            return m_pos;
        }
        case UDM_SETBUDDY:
            return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(m_buddy);
        case UDM_SETACCEL: {
            auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
            if (!accel || wParam == 0) return FALSE;
            m_accel.assign(accel, accel + wParam);
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto* out = reinterpret_cast<UDACCEL*>(lParam);
            size_t n = std::min<size_t>(wParam, m_accel.size());
            for (size_t i = 0; out && i < n; ++i) out[i] = m_accel[i];
            return static_cast<LRESULT>(m_accel.size());
        }
        case UDM_SETBASE: {
            if (wParam != 10 && wParam != 16) return 0;
            int old = m_base;
            m_base = static_cast<int>(wParam);
            return old;
        }
        case UDM_GETBASE:
            return m_base;
        default:
            return Default(msg, wParam, lParam);
    }
}

// The buddy's Up and Down keys step the control (UDS_ARROWKEYS).
LRESULT BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto spin = static_cast<HWND>(::GetProp(hwnd, kSpinProp));
    auto* state = StateAs<SpinControl>(spin);
    WNDPROC original = state ? state->buddyProc : nullptr;
    if (!original) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        state->Step(wParam == VK_UP ? 1 : -1);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        ::RemoveProp(hwnd, kSpinProp);
        state->buddyProc = nullptr;
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    return ::CallWindowProc(original, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterSpinClass() {
    RegisterControlClass("msctls_updown32", &ControlWndProc<SpinControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui

/*
 * Edits a four-part IP address in a single control made of four child number fields. The control
 * window creates the fields, redirects their messages to FieldProc and paints the dots between
 * them. FieldProc sees keystrokes first and may move the caret to a neighbouring field; edits and
 * focus changes are passed to the parent as coming from the control. Leaving a field applies its
 * range and reports a changed value, with m_reported recording what the parent already knows. The
 * address itself lives in the fields' text, which the address messages read and write.
 */
#include "platform/controls/IPAddress.h"

#include "platform/user/BufferedPaint.h"
#include "platform/controls/Edit.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform::ui {

namespace {

// Window property on each field that holds the control's handle; FieldProc finds its way back to
// the control through it.
constexpr char kOwnerProp[] = "PlatformIPAddressOfField";

LRESULT FieldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class IPAddressControl final : public ControlState {
public:
    explicit IPAddressControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Slots stay null until WM_CREATE fills them, so Layout and the font and enable loops test for
    // null. fieldProcs[i] is the procedure fields[i] had before FieldProc replaced it.
    HWND fields[4] = {};
    WNDPROC fieldProcs[4] = {};

    int IndexOf(HWND h) const {
        for (int i = 0; i < 4; ++i) {
            if (fields[i] == h) return i;
        }
        return -1;
    }
    // Treats the control and its fields as one window, so focus moving among them is not taken for
    // focus entering or leaving.
    bool Ours(HWND h) const { return h == m_hwnd || IndexOf(h) >= 0; }

    std::string Text(int i) const {
        char text[8];
        int n = ::GetWindowText(fields[i], text, sizeof text);
        return std::string(text, static_cast<size_t>(std::max(n, 0)));
    }
    // A blank field gives -1, which keeps it distinct from a field that holds 0.
    int Value(int i) const {
        std::string t = Text(i);
        return t.empty() ? -1 : std::atoi(t.c_str());
    }

    // With atEnd the caret goes after the text; otherwise the whole text is selected, so typing
    // replaces it. SetFocus sends WM_KILLFOCUS to the field losing the focus, so Leave runs for
    // that field before the selection is set here.
    void Focus(int i, bool atEnd) {
        if (i < 0 || i > 3) return;
        ::SetFocus(fields[i]);
        if (atEnd) {
            int n = static_cast<int>(Text(i).size());
            ::SendMessage(fields[i], EM_SETSEL, static_cast<WPARAM>(n), n);
        } else {
            ::SendMessage(fields[i], EM_SETSEL, 0, -1);
        }
    }

    // The caret leaves field i: keep its value in range and tell the parent.
    void Leave(int i) {
        if (i < 0 || i > 3) return;
        int v = Value(i);
        // A blank field is not forced into range. With a range of 16..100, "200" beeps and becomes
        // "100", while an empty field stays empty and counts as -1.
        if (v >= 0) {
            int clamped = std::clamp(v, static_cast<int>(m_low[i]), static_cast<int>(m_high[i]));
            if (clamped != v) {
                ::MessageBeep(0);
                ::SetWindowText(fields[i], std::to_string(clamped).c_str());
                v = clamped;
            }
        }
        // Key handling calls Leave before moving the focus, and WM_KILLFOCUS then calls it again;
        // this test keeps an unchanged value from being reported twice.
        if (v == m_reported[i]) return;
        NMIPADDRESS nm{};
        nm.iField = i;
        nm.iValue = v;
        NotifyParent(m_hwnd, IPN_FIELDCHANGED, &nm.hdr);
        // The parent may answer by changing iValue: a negative number blanks the field, and other
        // values are limited to 0..255 rather than to the field's own range. The window is checked
        // first because the parent may have destroyed it during the notification.
        if (nm.iValue != v && ::IsWindow(m_hwnd)) {
            if (nm.iValue < 0)
                ::SetWindowText(fields[i], "");
            else
                ::SetWindowText(fields[i], std::to_string(std::clamp(nm.iValue, 0, 255)).c_str());
            v = nm.iValue;
        }
        m_reported[i] = v;
    }

    // Keys inside field i; true when handled here.
    bool FieldKey(int i, UINT msg, WPARAM wParam) {
        DWORD start = 0, end = 0;
        ::SendMessage(fields[i], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        auto len = static_cast<DWORD>(Text(i).size());
        if (msg == WM_KEYDOWN) {
            switch (wParam) {
                case VK_RIGHT:
                    // Right crosses to the next field only from the end of the text with nothing
                    // selected; otherwise the edit moves its own caret. Focus selects everything,
                    // so the selection is then collapsed to put the caret before the first digit.
                    if (start == end && end == len && i < 3) {
                        Leave(i);
                        Focus(i + 1, false);
                        ::SendMessage(fields[i + 1], EM_SETSEL, 0, 0);
                        return true;
                    }
                    return false;
                case VK_LEFT:
                    if (start == end && start == 0 && i > 0) {
                        Leave(i);
                        Focus(i - 1, true);
                        return true;
                    }
                    return false;
                case VK_HOME:
                    Leave(i);
                    Focus(0, false);
                    ::SendMessage(fields[0], EM_SETSEL, 0, 0);
                    return true;
                case VK_END:
                    Leave(i);
                    Focus(3, true);
                    return true;
                default:
                    return false;
            }
        }
        if (msg == WM_CHAR) {
            // Dot and space act as separators and are swallowed even when no move follows, as in
            // an empty field or the last one. Typing "10." thus lands in the second field, and a
            // second dot there does nothing.
            if (wParam == '.' || wParam == ' ') {
                if (len > 0 && i < 3) {
                    Leave(i);
                    Focus(i + 1, false);
                }
                return true;
            }
            // Backspace at the start of a field deletes the last digit of the previous one. The
            // character is sent through that field's FieldProc, so if it is empty too, the same
            // step repeats further left until a field has text or field 0 is reached.
            if (wParam == 0x08 && start == end && start == 0) {
                if (i > 0) {
                    Leave(i);
                    Focus(i - 1, true);
                    ::SendMessage(fields[i - 1], WM_CHAR, 0x08, 0);
                }
                return true;
            }
        }
        return false;
    }

    void AfterChar(int i) {
        // Three digits fill a field: on to the next.
        DWORD start = 0, end = 0;
        ::SendMessage(fields[i], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The caret must also be past the third digit: typing 9 between the digits of "12" gives
        // "192" with the caret at 2, and the focus stays.
        if (Text(i).size() >= 3 && end >= 3 && i < 3) {
            Leave(i);
            Focus(i + 1, false);
        }
    }

    void Layout() {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        int w = (c.right - c.left) / 4;
        int h = FontLineHeight(ControlFont(m_hwnd)) + 2;
        int top = std::max(0, (static_cast<int>(c.bottom) - h) / 2);
        for (int i = 0; i < 4; ++i) {
            // Each quarter keeps 3 pixels free on its left and 5 on its right. With a width of
            // 160, w is 40 and the first two fields span 3..35 and 43..75.
            if (fields[i]) ::MoveWindow(fields[i], c.left + i * w + 3, top, std::max(0, w - 8), h, TRUE);
        }
    }

    void Paint(HDC dc) {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        HGDIOBJ old = ::SelectObject(dc, ControlFont(m_hwnd));
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, Enabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        ::FillRect(dc, &c, Enabled() ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
        int w = (c.right - c.left) / 4;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, Enabled() ? ::GetTextColor(dc) : skin::kTextDisabled);
        for (int i = 1; i < 4; ++i) {
            // Exactly the gap Layout leaves between fields i-1 and i, such as 35..43 for w = 40.
            // The offsets here and in Layout must change together.
            RECT dot{c.left + i * w - 5, c.top, c.left + i * w + 3, c.bottom};
            ::DrawText(dc, ".", 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        ::SelectObject(dc, old);
    }

    // Inclusive limits per field, applied when the caret leaves it; IPM_SETRANGE does not touch
    // text already there.
    BYTE m_low[4] = {0, 0, 0, 0};
    BYTE m_high[4] = {255, 255, 255, 255};
    // The value last reported to the parent or set by message, with -1 for blank as in Value.
    int m_reported[4] = {-1, -1, -1, -1};
};

LRESULT IPAddressControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            for (int i = 0; i < 4; ++i) {
                fields[i] = ::CreateWindowEx(
                    0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_NUMBER, 0, 0, 10, 10, m_hwnd,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(i + 1)), nullptr, nullptr);
                // Returning -1 from WM_CREATE makes creation of the whole control fail.
                if (!fields[i]) return -1;
                ::SendMessage(fields[i], EM_LIMITTEXT, 3, 0);
                ::SendMessage(fields[i], WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(m_hwnd)), FALSE);
                ::SetProp(fields[i], kOwnerProp, m_hwnd);
                // The owner property is set before this swap because FieldProc needs it to find
                // the saved procedure; without it, messages would fall through to DefWindowProc.
                fieldProcs[i] = reinterpret_cast<WNDPROC>(
                    ::SetWindowLongPtr(fields[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldProc)));
            }
            Layout();
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_SETFONT:
            Default(msg, wParam, lParam);
            for (HWND f : fields) {
                if (f) ::SendMessage(f, WM_SETFONT, wParam, lParam);
            }
            // The field height comes from the font's line height, so a new font needs a new
            // layout.
            Layout();
            return 0;
        case WM_ENABLE:
            for (HWND f : fields) {
                if (f) ::EnableWindow(f, static_cast<BOOL>(wParam));
            }
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_WANTARROWS;
        case WM_SETFOCUS:
            Focus(0, false);
            return 0;
        case WM_LBUTTONDOWN:
            Focus(0, false);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so erasing first would only add flicker.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_NCPAINT: {
            HWND focus = ::GetFocus();
            if (PaintFlatNonClient(m_hwnd, Ours(focus))) return 0;
            return Default(msg, wParam, lParam);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            // The fields take the control's colours from its parent.
            HWND parent = ::GetParent(m_hwnd);
            // The control's handle replaces the field's in lParam, so the parent recognises the
            // window it created. A zero answer falls back to the default colours.
            LRESULT r = parent ? ::SendMessage(parent, msg, wParam, reinterpret_cast<LPARAM>(m_hwnd)) : 0;
            return r ? r : Default(msg, wParam, lParam);
        }
        case WM_COMMAND: {
            int i = IndexOf(reinterpret_cast<HWND>(lParam));
            if (i < 0) return 0;
            UINT code = HIWORD(wParam);
            // Only text changes are forwarded. The edits' own focus codes are dropped here, since
            // they would also fire on moves between fields; FieldProc sends the control's
            // versions.
            if (code == EN_CHANGE) NotifyCommand(m_hwnd, EN_CHANGE);
            return 0;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            std::string text = Text(0) + "." + Text(1) + "." + Text(2) + "." + Text(3);
            // The buffer size includes the terminator, so at most max - 1 characters are copied. A
            // blank control still yields "...", with a length of 3.
            size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
            text.copy(buffer, n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>((Text(0) + "." + Text(1) + "." + Text(2) + "." + Text(3)).size());
        case IPM_CLEARADDRESS:
            for (int i = 0; i < 4; ++i) {
                ::SetWindowText(fields[i], "");
                m_reported[i] = -1;
            }
            return 0;
        case IPM_SETADDRESS: {
            auto a = static_cast<DWORD>(lParam);
            for (int i = 0; i < 4; ++i) {
                // The first field takes the highest byte: 0xC0A80001 becomes 192, 168, 0 and 1.
                int v = static_cast<int>((a >> (24 - 8 * i)) & 0xFF);
                ::SetWindowText(fields[i], std::to_string(v).c_str());
                // Recording the value as known keeps a later focus change from reporting what the
                // parent set itself.
                m_reported[i] = v;
            }
            return 1;
        }
        case IPM_GETADDRESS: {
            DWORD a = 0;
            int filled = 0;
            for (int i = 0; i < 4; ++i) {
                int v = Value(i);
                if (v >= 0) {
                    ++filled;
                    // Blank fields leave a zero byte and are not counted: 10, blank, blank, 1
                    // gives 0x0A000001 and returns 2, which lets the caller tell blank from 0.
                    a |= static_cast<DWORD>(std::clamp(v, 0, 255)) << (24 - 8 * i);
                }
            }
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = a;
            return filled;
        }
        case IPM_SETRANGE: {
            if (wParam > 3) return FALSE;
            BYTE low = static_cast<BYTE>(lParam & 0xFF), high = static_cast<BYTE>((lParam >> 8) & 0xFF);
            // The low byte of lParam is the lower limit and the next byte the upper, so 0x6410
            // means 16..100. Reversed limits are swapped, which keeps low <= high as std::clamp
            // requires.
            m_low[wParam] = std::min(low, high);
            m_high[wParam] = std::max(low, high);
            return TRUE;
        }
        case IPM_SETFOCUS:
            // An index above 3 selects the last field.
            Focus(static_cast<int>(std::min<WPARAM>(wParam, 3)), false);
            return 0;
        case IPM_ISBLANK:
            for (int i = 0; i < 4; ++i) {
                if (!Text(i).empty()) return FALSE;
            }
            return TRUE;
        default:
            return Default(msg, wParam, lParam);
    }
}

LRESULT FieldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto owner = static_cast<HWND>(::GetProp(hwnd, kOwnerProp));
    auto* state = StateAs<IPAddressControl>(owner);
    int i = state ? state->IndexOf(hwnd) : -1;
    WNDPROC original = i >= 0 ? state->fieldProcs[i] : nullptr;
    if (!original) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_KEYDOWN:
        case WM_CHAR:
            if (state->FieldKey(i, msg, wParam)) return 0;
            if (msg == WM_CHAR) {
                LRESULT r = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
                // The digit must be in the text before AfterChar can count it. Handling it may
                // notify the parent, which could destroy the control, so the owner is checked
                // before state is used again.
                if (wParam >= '0' && wParam <= '9' && ::IsWindow(owner)) state->AfterChar(i);
                return r;
            }
            break;
        case WM_GETDLGCODE: {
            // The dialog keeps Tab; the fields keep digits, dots and arrows.
            LRESULT code = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
            return code;
        }
        case WM_SETFOCUS: {
            LRESULT r = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
            // Here wParam is the window that lost the focus; arriving from the control itself or
            // another of its fields is not announced.
            if (!state->Ours(reinterpret_cast<HWND>(wParam))) {
                NotifyCommand(owner, EN_SETFOCUS);
                ::RedrawWindow(owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            }
            return r;
        }
        case WM_KILLFOCUS: {
            LRESULT r = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
            state->Leave(i);
            // Leave may notify the parent, so the owner is checked again. Here wParam is the
            // window gaining the focus, and moving to another field only commits the value.
            if (::IsWindow(owner) && !state->Ours(reinterpret_cast<HWND>(wParam))) {
                NotifyCommand(owner, EN_KILLFOCUS);
                ::RedrawWindow(owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            }
            return r;
        }
        case WM_NCDESTROY:
            ::RemoveProp(hwnd, kOwnerProp);
            // The original procedure still receives this last message, through the pointer fetched
            // before the property was removed.
            break;
        default:
            break;
    }
    return ::CallWindowProc(original, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterIPAddressClass() {
    RegisterControlClass("SysIPAddress32", &ControlWndProc<IPAddressControl>, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace platform::ui

#include "platform/controls/Button.h"

#include "platform/user/BufferedPaint.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr int kGlyph = 13;

class ButtonControl final : public ControlState {
public:
    explicit ButtonControl(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_GETDLGCODE:
                switch (Type()) {
                    case BS_PUSHBUTTON:
                    case BS_USERBUTTON:
                        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
                    case BS_DEFPUSHBUTTON:
                        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
                    case BS_RADIOBUTTON:
                    case BS_AUTORADIOBUTTON:
                        return DLGC_BUTTON | DLGC_RADIOBUTTON;
                    case BS_GROUPBOX:
                        return DLGC_STATIC;
                    default:
                        return DLGC_BUTTON;
                }
            case WM_NCHITTEST:
                // A group box lets the mouse through to what lies under it.
                return Type() == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
            case WM_ENABLE:
                if (!wParam) SetPushed(false);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return 0;
            case WM_SETTEXT: {
                LRESULT r = Default(msg, wParam, lParam);
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return r;
            }
            case WM_SETFONT:
                Default(msg, wParam, lParam);
                if (lParam) ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT:
            case WM_PRINTCLIENT:
                return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
            case WM_LBUTTONDBLCLK:
                if ((Style() & BS_NOTIFY) || Type() == BS_RADIOBUTTON || Type() == BS_USERBUTTON ||
                    Type() == BS_OWNERDRAW) {
                    NotifyCommand(m_hwnd, BN_DOUBLECLICKED);
                    return 0;
                }
                [[fallthrough]];
            case WM_LBUTTONDOWN:
                if (Type() == BS_GROUPBOX) return 0;
                if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
                ::SetCapture(m_hwnd);
                m_mouseDown = true;
                SetPushed(true);
                return 0;
            case WM_MOUSEMOVE: {
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (m_mouseDown && ::GetCapture() == m_hwnd) SetPushed(Inside(pt));
                if (!m_hot && Type() != BS_GROUPBOX) {
                    m_hot = true;
                    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
                    ::TrackMouseEvent(&tme);
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                }
                return 0;
            }
            case WM_MOUSELEAVE:
                if (m_hot) {
                    m_hot = false;
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                }
                return 0;
            case WM_LBUTTONUP: {
                if (!m_mouseDown) return 0;
                m_mouseDown = false;
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                bool inside = Inside(pt);
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
                SetPushed(false);
                if (inside) Click();
                return 0;
            }
            case WM_CAPTURECHANGED:
                if (m_mouseDown && reinterpret_cast<HWND>(lParam) != m_hwnd) {
                    m_mouseDown = false;
                    SetPushed(false);
                }
                return 0;
            case WM_KEYDOWN:
                if (wParam == VK_SPACE && !(lParam & (1L << 30)) && Type() != BS_GROUPBOX) {
                    m_keyDown = true;
                    SetPushed(true);
                }
                return 0;
            case WM_KEYUP:
                if (wParam == VK_SPACE && m_keyDown) {
                    m_keyDown = false;
                    SetPushed(false);
                    Click();
                }
                return 0;
            case WM_SYSKEYUP:
                if (m_keyDown) {
                    m_keyDown = false;
                    SetPushed(false);
                }
                return Default(msg, wParam, lParam);
            case WM_SETFOCUS:
                m_focused = true;
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                if (Style() & BS_NOTIFY) NotifyCommand(m_hwnd, BN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                m_focused = false;
                if (m_keyDown) {
                    m_keyDown = false;
                    SetPushed(false);
                }
                if (m_mouseDown && ::GetCapture() == m_hwnd) ::ReleaseCapture();
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                if (Style() & BS_NOTIFY) NotifyCommand(m_hwnd, BN_KILLFOCUS);
                return 0;
            case BM_GETCHECK:
                return m_check;
            case BM_SETCHECK: {
                DWORD type = Type();
                int max = (type == BS_3STATE || type == BS_AUTO3STATE) ? 2
                          : (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                             type == BS_AUTORADIOBUTTON || (Style() & BS_PUSHLIKE))
                              ? 1
                              : 0;
                if (max == 0) return 0;
                int value = std::min(static_cast<int>(wParam), max);
                // A checked radio button is the tab stop of its group.
                if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                    DWORD style = Style();
                    DWORD wanted = value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
                    if (wanted != style) ::SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(wanted));
                }
                if (value != m_check) {
                    m_check = value;
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                }
                return 0;
            }
            case BM_GETSTATE:
                return m_check | (m_pushed ? BST_PUSHED : 0) | (m_focused ? BST_FOCUS : 0);
            case BM_SETSTATE:
                SetPushed(wParam != 0);
                return 0;
            case BM_SETSTYLE: {
                DWORD style = (Style() & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
                ::SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
                if (lParam) ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return 0;
            }
            case BM_CLICK:
                // As a press and release of the mouse over the button.
                if (Enabled() && ::IsWindowVisible(m_hwnd)) {
                    ::SendMessage(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                    ::SendMessage(m_hwnd, WM_LBUTTONUP, 0, 0);
                }
                return 0;
            case BM_SETIMAGE: {
                LRESULT old;
                if (wParam == IMAGE_BITMAP) {
                    old = reinterpret_cast<LRESULT>(m_bitmap);
                    m_bitmap = reinterpret_cast<HBITMAP>(lParam);
                } else {
                    old = reinterpret_cast<LRESULT>(m_icon);
                    m_icon = reinterpret_cast<HICON>(lParam);
                }
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return old;
            }
            case BM_GETIMAGE:
                return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                                              : reinterpret_cast<LRESULT>(m_icon);
            default:
                return Default(msg, wParam, lParam);
        }
    }

private:
    DWORD Type() const { return Style() & BS_TYPEMASK; }

    bool Inside(POINT pt) const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return ::PtInRect(&r, pt) != FALSE;
    }

    void SetPushed(bool pushed) {
        if (pushed == m_pushed) return;
        m_pushed = pushed;
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    void Click() {
        HWND self = m_hwnd;
        switch (Type()) {
            case BS_AUTOCHECKBOX:
                ::SendMessage(self, BM_SETCHECK, m_check ? BST_UNCHECKED : BST_CHECKED, 0);
                break;
            case BS_AUTO3STATE:
                ::SendMessage(self, BM_SETCHECK, (m_check + 1) % 3, 0);
                break;
            case BS_AUTORADIOBUTTON: {
                ::SendMessage(self, BM_SETCHECK, BST_CHECKED, 0);
                // The other auto radio buttons of the group clear.
                HWND parent = ::GetParent(self);
                HWND start = ::GetNextDlgGroupItem(parent, self, TRUE);
                HWND sibling = start;
                for (int guard = 0; sibling && guard < 1000; ++guard) {
                    if (sibling != self && (static_cast<DWORD>(::GetWindowLong(sibling, GWL_STYLE)) &
                                            BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                        ::SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
                    sibling = ::GetNextDlgGroupItem(parent, sibling, FALSE);
                    if (sibling == start) break;
                }
                break;
            }
            default:
                break;
        }
        if (::IsWindow(self)) NotifyCommand(self, BN_CLICKED);
    }

    void Paint(HDC dc) {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        DWORD type = Type();
        if (type == BS_OWNERDRAW) {
            UINT state =
                (m_pushed ? ODS_SELECTED : 0) | (m_focused ? ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
            DRAWITEMSTRUCT dis{
                ODT_BUTTON, static_cast<UINT>(CtrlId()), 0, ODA_DRAWENTIRE, state, m_hwnd, dc, r, 0};
            ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                          reinterpret_cast<LPARAM>(&dis));
            return;
        }
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        bool pushLike = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON ||
                        type == BS_PUSHBOX || (Style() & BS_PUSHLIKE);
        if (type == BS_GROUPBOX)
            PaintGroupBox(dc, r);
        else if (pushLike)
            PaintPush(dc, r);
        else
            PaintCheck(dc, r);
        ::SelectObject(dc, oldFont);
    }

    std::string Text() const {
        char buffer[1024];
        int n = ::GetWindowText(m_hwnd, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    }

    UINT TextFormat(UINT defaultAlign) const {
        DWORD style = Style();
        UINT format = 0;
        switch (style & BS_CENTER) {
            case BS_LEFT:
                format |= DT_LEFT;
                break;
            case BS_RIGHT:
                format |= DT_RIGHT;
                break;
            case BS_CENTER:
                format |= DT_CENTER;
                break;
            default:
                format |= defaultAlign;
                break;
        }
        if (style & BS_MULTILINE) {
            format |= DT_WORDBREAK;
        } else {
            format |= DT_SINGLELINE;
            switch (style & BS_VCENTER) {
                case BS_TOP:
                    format |= DT_TOP;
                    break;
                case BS_BOTTOM:
                    format |= DT_BOTTOM;
                    break;
                default:
                    format |= DT_VCENTER;
                    break;
            }
        }
        return format;
    }

    bool DrawImage(HDC dc, const RECT& r, int offset) {
        if ((Style() & BS_BITMAP) && m_bitmap) {
            BITMAP bm{};
            if (!::GetObject(m_bitmap, sizeof bm, &bm)) return false;
            HDC mem = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(mem, m_bitmap);
            int x = r.left + (r.right - r.left - bm.bmWidth) / 2 + offset;
            int y = r.top + (r.bottom - r.top - bm.bmHeight) / 2 + offset;
            ::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
            return true;
        }
        if ((Style() & BS_ICON) && m_icon) {
            int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            ::DrawIconEx(dc, r.left + (r.right - r.left - cx) / 2 + offset,
                         r.top + (r.bottom - r.top - cy) / 2 + offset, m_icon, cx, cy, 0, nullptr, DI_NORMAL);
            return true;
        }
        return false;
    }

    void PaintPush(HDC dc, RECT r) {
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORBTN);
        ::FillRect(dc, &r, brush);
        ButtonLook look;
        look.disabled = !Enabled();
        look.pressed = m_pushed || ((Style() & BS_PUSHLIKE) && m_check);
        look.hot = m_hot && !look.disabled;
        look.isDefault = Type() == BS_DEFPUSHBUTTON;
        look.focused = m_focused;
        DrawButtonFace(dc, r, look);
        int offset = look.pressed ? 1 : 0;
        if (!DrawImage(dc, r, offset)) {
            RECT t{r.left + 4 + offset, r.top + 2 + offset, r.right - 4 + offset, r.bottom - 2 + offset};
            COLORREF color = look.disabled ? skin::kTextDisabled : ::GetTextColor(dc);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, color);
            std::string text = Text();
            ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, TextFormat(DT_CENTER));
        }
        if (m_focused && !look.disabled) {
            RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            ::DrawFocusRect(dc, &f);
        }
    }

    void PaintCheck(HDC dc, RECT r) {
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &r, brush);
        DWORD style = Style();
        bool leftText = (style & BS_LEFTTEXT) != 0;
        int top;
        switch (style & BS_VCENTER) {
            case BS_TOP:
                top = r.top + 1;
                break;
            case BS_BOTTOM:
                top = r.bottom - kGlyph - 1;
                break;
            default:
                top = r.top + (r.bottom - r.top - kGlyph) / 2;
                break;
        }
        RECT box = leftText ? RECT{r.right - kGlyph, top, r.right, top + kGlyph}
                            : RECT{r.left, top, r.left + kGlyph, top + kGlyph};
        ButtonLook look;
        look.disabled = !Enabled();
        look.pressed = m_pushed;
        look.hot = m_hot && !look.disabled;
        DWORD type = Type();
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            DrawRadioGlyph(dc, box, m_check != 0, look);
        else
            DrawCheckBoxGlyph(dc, box, m_check, look);
        RECT t = leftText ? RECT{r.left, r.top, box.left - 4, r.bottom}
                          : RECT{box.right + 4, r.top, r.right, r.bottom};
        std::string text = Text();
        if (text.empty()) return;
        COLORREF color = look.disabled ? skin::kTextDisabled : ::GetTextColor(dc);
        ::SetTextColor(dc, color);
        if (::GetBkMode(dc) == OPAQUE) ::SetBkMode(dc, TRANSPARENT);
        UINT format = TextFormat(DT_LEFT);
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, format);
        if (m_focused) {
            // The focus frame hugs the text.
            RECT calc = t;
            ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
            int h = calc.bottom - calc.top, w = calc.right - calc.left;
            int y = (format & DT_VCENTER) ? t.top + (t.bottom - t.top - h) / 2 : calc.top;
            RECT f{t.left - 1, y - 1, std::min<LONG>(t.left + w + 1, t.right), y + h + 1};
            ::DrawFocusRect(dc, &f);
        }
    }

    void PaintGroupBox(HDC dc, RECT r) {
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        std::string text = Text();
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        int lineY = r.top + tm.tmHeight / 2;
        // Only the frame and the caption are drawn: the box shows what lies behind it.
        RECT frame{r.left, lineY, r.right, r.bottom};
        FrameSolid(dc, frame, RGB(213, 213, 213));
        if (text.empty()) return;
        SIZE size{};
        ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        RECT caption{r.left + 8, r.top, std::min<LONG>(r.left + 8 + size.cx + 6, r.right - 4),
                     r.top + tm.tmHeight};
        ::FillRect(dc, &caption, brush);
        COLORREF color = Enabled() ? ::GetTextColor(dc) : skin::kTextDisabled;
        ::SetTextColor(dc, color);
        ::SetBkMode(dc, TRANSPARENT);
        RECT t{caption.left + 3, caption.top, caption.right, caption.bottom};
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_SINGLELINE | DT_TOP);
    }

    int m_check = 0;
    bool m_pushed = false;
    bool m_focused = false;
    bool m_hot = false;
    bool m_mouseDown = false;
    bool m_keyDown = false;
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
};

}  // namespace

void RegisterButtonClass() {
    RegisterControlClass("Button", &ControlWndProc<ButtonControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui

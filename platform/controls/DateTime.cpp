#include "platform/controls/DateTime.h"

#include "platform/core/Time.h"
#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/controls/OleDateTime.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr int kButton = 18;
constexpr int kCheck = 16;

enum class Kind { Literal, Year, Month, MonthName, Day, DayName, Hour12, Hour24, Minute, Second, AmPm };

struct Field {
    Kind kind = Kind::Literal;
    int width = 1;        // letters in the token (MM is 2)
    std::string literal;  // Literal fields
};

bool Editable(Kind k) {
    return k != Kind::Literal && k != Kind::DayName;
}

std::vector<Field> ParseFormat(const std::string& format) {
    std::vector<Field> out;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            size_t end = format.find('\'', i + 1);
            std::string text = format.substr(i + 1, (end == std::string::npos ? format.size() : end) - i - 1);
            out.push_back(Field{Kind::Literal, 0, text});
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        Kind k = Kind::Literal;
        switch (c) {
            case 'y':
                k = Kind::Year;
                break;
            case 'M':
                k = run >= 3 ? Kind::MonthName : Kind::Month;
                break;
            case 'd':
                k = run >= 3 ? Kind::DayName : Kind::Day;
                break;
            case 'h':
                k = Kind::Hour12;
                break;
            case 'H':
                k = Kind::Hour24;
                break;
            case 'm':
                k = Kind::Minute;
                break;
            case 's':
                k = Kind::Second;
                break;
            case 't':
                k = Kind::AmPm;
                break;
            default:
                break;
        }
        if (k == Kind::Literal) {
            // Other characters (a double-byte one whole) are shown as they are.
            size_t len = (static_cast<unsigned char>(c) >= 0x81 && i + 1 < format.size()) ? 2 : 1;
            out.push_back(Field{Kind::Literal, 0, format.substr(i, len)});
            i += len;
            continue;
        }
        out.push_back(Field{k, static_cast<int>(run), std::string()});
        i += run;
    }
    return out;
}

std::string FieldText(const Field& f, const SYSTEMTIME& st) {
    static const char* const kMonths[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                          "七月", "八月", "九月", "十月", "十一月", "十二月"};
    static const char* const kDaysShort[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    static const char* const kDaysLong[] = {"星期日", "星期一", "星期二", "星期三",
                                            "星期四", "星期五", "星期六"};
    char buf[32];
    auto num = [&](int v, int width) {
        std::snprintf(buf, sizeof buf, width >= 2 ? "%02d" : "%d", v);
        return std::string(buf);
    };
    switch (f.kind) {
        case Kind::Literal:
            return f.literal;
        case Kind::Year:
            if (f.width <= 2) return num(st.wYear % 100, 2);
            std::snprintf(buf, sizeof buf, "%d", st.wYear);
            return buf;
        case Kind::Month:
            return num(st.wMonth, f.width);
        case Kind::MonthName:
            return kMonths[(st.wMonth + 11) % 12];
        case Kind::Day:
            return num(st.wDay, f.width);
        case Kind::DayName: {
            int dow = DayOfWeek(st.wYear, st.wMonth, st.wDay);
            return f.width >= 4 ? kDaysLong[dow] : kDaysShort[dow];
        }
        case Kind::Hour12:
            return num(st.wHour % 12 == 0 ? 12 : st.wHour % 12, f.width);
        case Kind::Hour24:
            return num(st.wHour, f.width);
        case Kind::Minute:
            return num(st.wMinute, f.width);
        case Kind::Second:
            return num(st.wSecond, f.width);
        case Kind::AmPm:
            return st.wHour < 12 ? "上午" : "下午";
    }
    return std::string();
}

long long Stamp(const SYSTEMTIME& st) {
    return ((((static_cast<long long>(st.wYear) * 13 + st.wMonth) * 32 + st.wDay) * 24 + st.wHour) * 60 +
            st.wMinute) *
               60 +
           st.wSecond;
}

SYSTEMTIME Now() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    st.wMilliseconds = 0;
    return st;
}

bool ValidTime(const SYSTEMTIME& st) {
    return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60;
}

class DateTimeControl final : public ControlState {
public:
    explicit DateTimeControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ValueMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    std::string DefaultFormat() const {
        DWORD style = Style();
        if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return "H:mm:ss";
        if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) return "yyyy-M-d";
        if (style & DTS_LONGDATEFORMAT) return "yyyy'年'M'月'd'日'";
        return "yyyy-M-d";
    }
    bool TimeOnly() const { return (Style() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    bool HasSpin() const { return (Style() & DTS_UPDOWN) || TimeOnly(); }
    void Reformat() {
        m_fields = ParseFormat(m_format.empty() ? DefaultFormat() : m_format);
        if (m_current < 0 || m_current >= static_cast<int>(m_fields.size()) ||
            !Editable(m_fields[static_cast<size_t>(m_current)].kind))
            m_current = NextField(-1, 1);
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    int NextField(int from, int direction) const {
        int n = static_cast<int>(m_fields.size());
        for (int i = from + direction; i >= 0 && i < n; i += direction) {
            if (Editable(m_fields[static_cast<size_t>(i)].kind)) return i;
        }
        return from >= 0 && from < n ? from : -1;
    }

    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }
    RECT ButtonRect() const {
        RECT c = Client();
        return RECT{c.right - kButton - 1, c.top + 1, c.right - 1, c.bottom - 1};
    }
    RECT CheckRect() const {
        RECT c = Client();
        int top = (c.bottom - 13) / 2;
        return RECT{c.left + 3, top, c.left + 16, top + 13};
    }
    int TextLeft() const { return Client().left + 4 + ((Style() & DTS_SHOWNONE) ? kCheck : 0); }

    // Left and right edge of every field as drawn.
    std::vector<std::pair<int, int>> FieldSpans(HDC dc) const {
        std::vector<std::pair<int, int>> spans;
        int x = TextLeft();
        for (const Field& f : m_fields) {
            std::string text = FieldText(f, m_time);
            SIZE s{};
            ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
            spans.emplace_back(x, x + s.cx);
            x += s.cx;
        }
        return spans;
    }

    void Clamp(SYSTEMTIME& st) const {
        if (st.wDay > DaysInMonth(st.wYear, st.wMonth))
            st.wDay = static_cast<WORD>(DaysInMonth(st.wYear, st.wMonth));
        if ((m_rangeFlags & GDTR_MIN) && Stamp(st) < Stamp(m_min)) st = m_min;
        if ((m_rangeFlags & GDTR_MAX) && Stamp(st) > Stamp(m_max)) st = m_max;
        st.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
    }

    void Changed() {
        Clamp(m_time);
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        NMDATETIMECHANGE nm{};
        nm.dwFlags = m_none ? GDT_NONE : GDT_VALID;
        nm.st = m_time;
        NotifyParent(m_hwnd, DTN_DATETIMECHANGE, &nm.nmhdr);
    }

    // Steps the current field by delta (wrapping within the field).
    void StepField(int delta) {
        if (m_current < 0 || m_none) return;
        SYSTEMTIME st = m_time;
        auto wrap = [](int v, int lo, int hi) {
            return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1);
        };
        switch (m_fields[static_cast<size_t>(m_current)].kind) {
            case Kind::Year:
                st.wYear = static_cast<WORD>(std::clamp(st.wYear + delta, 1601, 9999));
                break;
            case Kind::Month:
            case Kind::MonthName:
                st.wMonth = static_cast<WORD>(wrap(st.wMonth + delta, 1, 12));
                break;
            case Kind::Day:
                st.wDay = static_cast<WORD>(wrap(st.wDay + delta, 1, DaysInMonth(st.wYear, st.wMonth)));
                break;
            case Kind::Hour12:
            case Kind::Hour24:
                st.wHour = static_cast<WORD>(wrap(st.wHour + delta, 0, 23));
                break;
            case Kind::Minute:
                st.wMinute = static_cast<WORD>(wrap(st.wMinute + delta, 0, 59));
                break;
            case Kind::Second:
                st.wSecond = static_cast<WORD>(wrap(st.wSecond + delta, 0, 59));
                break;
            case Kind::AmPm:
                st.wHour = static_cast<WORD>((st.wHour + 12) % 24);
                break;
            default:
                return;
        }
        m_time = st;
        m_typed.clear();
        Changed();
    }

    // A digit typed into the current field.
    void TypeDigit(int digit) {
        if (m_current < 0 || m_none) return;
        const Field& f = m_fields[static_cast<size_t>(m_current)];
        m_typed.push_back(static_cast<char>('0' + digit));
        int v = std::atoi(m_typed.c_str());
        SYSTEMTIME st = m_time;
        int maxDigits = 2, maxValue = 59;
        switch (f.kind) {
            case Kind::Year:
                maxDigits = f.width <= 2 ? 2 : 4;
                if (static_cast<int>(m_typed.size()) >= maxDigits)
                    st.wYear = static_cast<WORD>(f.width <= 2 ? 2000 + v : std::max(v, 1601));
                maxValue = 9999;
                break;
            case Kind::Month:
            case Kind::MonthName:
                maxValue = 12;
                if (v >= 1 && v <= 12) st.wMonth = static_cast<WORD>(v);
                break;
            case Kind::Day:
                maxValue = DaysInMonth(st.wYear, st.wMonth);
                if (v >= 1 && v <= maxValue) st.wDay = static_cast<WORD>(v);
                break;
            case Kind::Hour24:
                maxValue = 23;
                if (v <= 23) st.wHour = static_cast<WORD>(v);
                break;
            case Kind::Hour12:
                maxValue = 12;
                if (v >= 1 && v <= 12) st.wHour = static_cast<WORD>((v % 12) + (st.wHour >= 12 ? 12 : 0));
                break;
            case Kind::Minute:
                if (v <= 59) st.wMinute = static_cast<WORD>(v);
                break;
            case Kind::Second:
                if (v <= 59) st.wSecond = static_cast<WORD>(v);
                break;
            default:
                return;
        }
        bool done = static_cast<int>(m_typed.size()) >= maxDigits || v * 10 > maxValue;
        m_time = st;
        if (done) {
            m_typed.clear();
            m_current = NextField(m_current, 1);
        }
        Changed();
    }

    void DropDown() {
        if (m_dropped || HasSpin()) return;
        HWND self = m_hwnd;
        NotifyParent(self, DTN_DROPDOWN);
        if (!::IsWindow(self)) return;
        if (!m_cal) {
            m_cal =
                ::CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "SysMonthCal32", "", WS_POPUP | WS_BORDER,
                                 0, 0, 10, 10, ::GetAncestor(m_hwnd, GA_ROOT), nullptr, nullptr, nullptr);
            if (!m_cal) return;
            SetMonthCalOwner(m_cal, m_hwnd);
            ::SendMessage(m_cal, WM_SETFONT,
                          reinterpret_cast<WPARAM>(m_calFont ? m_calFont : ControlFont(m_hwnd)), FALSE);
            for (int i = 0; i < 6; ++i) {
                if (m_calColorSet[i])
                    ::SendMessage(m_cal, MCM_SETCOLOR, static_cast<WPARAM>(i), m_calColor[i]);
            }
        }
        RECT need{};
        ::SendMessage(m_cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
        SYSTEMTIME range[2] = {m_min, m_max};
        ::SendMessage(m_cal, MCM_SETRANGE, m_rangeFlags, reinterpret_cast<LPARAM>(range));
        SYSTEMTIME sel = m_none ? Now() : m_time;
        ::SendMessage(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&sel));
        RECT w{};
        ::GetWindowRect(m_hwnd, &w);
        int width = need.right + 2, height = need.bottom + 2;
        int left = (Style() & DTS_RIGHTALIGN) ? w.right - width : w.left;
        ::SetWindowPos(m_cal, HWND_TOPMOST, left, w.bottom, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        m_dropped = true;
        ::SetCapture(m_hwnd);
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    void CloseUp() {
        if (!m_dropped) return;
        m_dropped = false;
        if (m_cal) ::ShowWindow(m_cal, SW_HIDE);
        if (::GetCapture() == m_hwnd) ::ReleaseCapture();
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        NotifyParent(m_hwnd, DTN_CLOSEUP);
    }

    void Paint(HDC dc) {
        RECT c = Client();
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        bool disabled = !Enabled();
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        COLORREF text = disabled || m_none ? skin::kTextDisabled : ::GetTextColor(dc);
        ::FillRect(dc, &c, disabled ? ::GetSysColorBrush(COLOR_BTNFACE) : brush);
        bool focused = ::GetFocus() == m_hwnd;
        DrawFieldFrame(dc, c, focused || m_dropped, false, disabled);
        if (Style() & DTS_SHOWNONE) {
            ButtonLook look;
            look.disabled = disabled;
            DrawCheckBoxGlyph(dc, CheckRect(), m_none ? 0 : 1, look);
        }
        auto spans = FieldSpans(dc);
        ::SetBkMode(dc, TRANSPARENT);
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        int y = (c.bottom - tm.tmHeight) / 2;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            std::string t = FieldText(m_fields[i], m_time);
            bool current = focused && !m_none && static_cast<int>(i) == m_current && !m_dropped;
            if (current)
                FillSolid(dc, RECT{spans[i].first, y, spans[i].second, y + tm.tmHeight},
                          ::GetSysColor(COLOR_HIGHLIGHT));
            ::SetTextColor(dc, current ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
            ::TextOut(dc, spans[i].first, y, t.c_str(), static_cast<int>(t.size()));
        }
        RECT b = ButtonRect();
        if (HasSpin()) {
            RECT up{b.left, b.top, b.right, (b.top + b.bottom) / 2},
                down{b.left, up.bottom, b.right, b.bottom};
            ButtonLook look;
            look.disabled = disabled;
            DrawButtonFace(dc, up, look);
            DrawButtonFace(dc, down, look);
            DrawArrowGlyph(dc, up, Arrow::Up, disabled ? skin::kBorderDisabled : skin::kGlyph);
            DrawArrowGlyph(dc, down, Arrow::Down, disabled ? skin::kBorderDisabled : skin::kGlyph);
        } else {
            if (m_dropped) FillSolid(dc, b, skin::kButtonPressed);
            DrawArrowGlyph(dc, b, Arrow::Down, disabled ? skin::kBorderDisabled : skin::kGlyph);
        }
        ::SelectObject(dc, oldFont);
    }

    std::string m_format;
    std::vector<Field> m_fields;
    int m_current = -1;
    std::string m_typed;
    SYSTEMTIME m_time = Now();
    bool m_none = false;
    DWORD m_rangeFlags = 0;
    SYSTEMTIME m_min{};
    SYSTEMTIME m_max{};
    HWND m_cal = nullptr;
    bool m_dropped = false;
    HFONT m_calFont = nullptr;
    COLORREF m_calColor[6] = {};
    bool m_calColorSet[6] = {};
};

LRESULT DateTimeControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group :
         {&DateTimeControl::WindowMessage, &DateTimeControl::InputMessage, &DateTimeControl::ValueMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, style, painting, focus, the enabled state and the text.
std::optional<LRESULT> DateTimeControl::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            Reformat();
            return 0;
        case WM_DESTROY:
            if (m_cal) {
                ::DestroyWindow(m_cal);
                m_cal = nullptr;
            }
            return 0;
        case WM_STYLECHANGED:
            Reformat();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            m_typed.clear();
            if (msg == WM_KILLFOCUS) CloseUp();
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            NotifyParent(m_hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            if (!wParam) CloseUp();
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            std::string text;
            if (!m_none)
                for (const Field& f : m_fields) text += FieldText(f, m_time);
            size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), static_cast<size_t>(max - 1)));
            text.copy(buffer, n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: {
            if (m_none) return 0;
            size_t n = 0;
            for (const Field& f : m_fields) n += FieldText(f, m_time).size();
            return static_cast<LRESULT>(n);
        }
        default:
            return std::nullopt;
    }
}

// The pointer, keys and the drop-down calendar's notices.
std::optional<LRESULT> DateTimeControl::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_dropped) {
                RECT cw{};
                ::GetWindowRect(m_cal, &cw);
                POINT screen = pt;
                ::ClientToScreen(m_hwnd, &screen);
                if (::PtInRect(&cw, screen)) {
                    POINT local = screen;
                    ::ScreenToClient(m_cal, &local);
                    ::SendMessage(m_cal, WM_LBUTTONDOWN, MK_LBUTTON,
                                  MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
                } else {
                    CloseUp();
                }
                return 0;
            }
            if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
            RECT b = ButtonRect();
            if (::PtInRect(&b, pt)) {
                if (HasSpin())
                    StepField(pt.y < (b.top + b.bottom) / 2 ? 1 : -1);
                else
                    DropDown();
                return 0;
            }
            RECT check = CheckRect();
            if ((Style() & DTS_SHOWNONE) && pt.x < check.right + 2) {
                m_none = !m_none;
                Changed();
                return 0;
            }
            HDC dc = ::GetDC(m_hwnd);
            HGDIOBJ old = ::SelectObject(dc, ControlFont(m_hwnd));
            auto spans = FieldSpans(dc);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hwnd, dc);
            for (size_t i = 0; i < spans.size(); ++i) {
                if (pt.x >= spans[i].first && pt.x < spans[i].second && Editable(m_fields[i].kind)) {
                    m_current = static_cast<int>(i);
                    m_typed.clear();
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    break;
                }
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (m_dropped && reinterpret_cast<HWND>(lParam) != m_hwnd) CloseUp();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            UINT vk = static_cast<UINT>(wParam);
            if (vk == VK_F4 || (msg == WM_SYSKEYDOWN && vk == VK_DOWN)) {
                if (m_dropped)
                    CloseUp();
                else
                    DropDown();
                return 0;
            }
            if (msg == WM_SYSKEYDOWN) return Default(msg, wParam, lParam);
            if (m_dropped) {
                if (vk == VK_ESCAPE)
                    CloseUp();
                else
                    ::SendMessage(m_cal, WM_KEYDOWN, wParam, lParam);
                return 0;
            }
            switch (vk) {
                case VK_LEFT:
                    m_current = NextField(m_current, -1);
                    m_typed.clear();
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    break;
                case VK_RIGHT:
                    m_current = NextField(m_current, 1);
                    m_typed.clear();
                    ::InvalidateRect(m_hwnd, nullptr, FALSE);
                    break;
                case VK_UP:
                    StepField(1);
                    break;
                case VK_DOWN:
                    StepField(-1);
                    break;
                case VK_SPACE:
                    if (Style() & DTS_SHOWNONE) {
                        m_none = !m_none;
                        Changed();
                    }
                    break;
                default:
                    if (vk >= '0' && vk <= '9') break;  // the digit comes as WM_CHAR
                    break;
            }
            return 0;
        }
        case WM_CHAR:
            if (wParam >= '0' && wParam <= '9' && !m_dropped) TypeDigit(static_cast<int>(wParam - '0'));
            return 0;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHDR*>(lParam);
            if (nm && nm->hwndFrom == m_cal && nm->code == MCN_SELECT) {
                auto* sel = reinterpret_cast<NMSELCHANGE*>(lParam);
                SYSTEMTIME st = m_time;
                st.wYear = sel->stSelStart.wYear;
                st.wMonth = sel->stSelStart.wMonth;
                st.wDay = sel->stSelStart.wDay;
                m_time = st;
                m_none = false;
                HWND self = m_hwnd;
                CloseUp();
                if (::IsWindow(self)) Changed();
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// The time, the range, the format and the calendar's colours and font.
std::optional<LRESULT> DateTimeControl::ValueMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case DTM_GETSYSTEMTIME:
            if (!lParam) return static_cast<LRESULT>(GDT_ERROR);
            if (m_none) return GDT_NONE;
            *reinterpret_cast<LPSYSTEMTIME>(lParam) = m_time;
            return GDT_VALID;
        case DTM_SETSYSTEMTIME: {
            if (wParam == GDT_NONE) {
                if (!(Style() & DTS_SHOWNONE)) return FALSE;
                m_none = true;
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                return TRUE;
            }
            auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!st || !ValidTime(*st)) return FALSE;
            m_time = *st;
            m_time.wMilliseconds = 0;
            m_none = false;
            Clamp(m_time);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case DTM_GETRANGE: {
            auto* range = reinterpret_cast<LPSYSTEMTIME>(lParam);
            if (range) {
                range[0] = m_min;
                range[1] = m_max;
            }
            return m_rangeFlags;
        }
        case DTM_SETRANGE: {
            auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
            m_rangeFlags = range ? static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX) : 0;
            if (range) {
                m_min = range[0];
                m_max = range[1];
            }
            Clamp(m_time);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case DTM_SETFORMAT:
            m_format = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            Reformat();
            return TRUE;
        case DTM_GETMONTHCAL:
            return m_dropped ? reinterpret_cast<LRESULT>(m_cal) : 0;
        case DTM_SETMCCOLOR: {
            if (wParam > 5) return static_cast<LRESULT>(-1);
            COLORREF old = m_calColor[wParam];
            m_calColor[wParam] = static_cast<COLORREF>(lParam);
            m_calColorSet[wParam] = true;
            if (m_cal) ::SendMessage(m_cal, MCM_SETCOLOR, wParam, lParam);
            return old;
        }
        case DTM_GETMCCOLOR:
            return wParam <= 5 ? m_calColor[wParam] : static_cast<COLORREF>(-1);
        case DTM_SETMCFONT:
            m_calFont = reinterpret_cast<HFONT>(wParam);
            if (m_cal) ::SendMessage(m_cal, WM_SETFONT, wParam, lParam);
            return 0;
        case DTM_GETMCFONT:
            return reinterpret_cast<LRESULT>(m_calFont);
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterMonthCalClass();

void RegisterDateTimeClasses() {
    RegisterMonthCalClass();
    RegisterControlClass("SysDateTimePick32", &ControlWndProc<DateTimeControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui

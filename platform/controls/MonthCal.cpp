/*
 * Implements a one-month calendar as a window class, together with the date arithmetic it shares
 * with the date-time picker. Window messages reach MonthCalControl::Proc, which answers the MCM_
 * calls and turns clicks and keys into a candidate date. A user's choice passes through Pick,
 * which checks the range, stores the selection, shows its month and notifies the owner;
 * MCM_SETCURSEL stores a date without notifying. The month on view is kept apart from the
 * selection, so browsing does not change the selected day. Painting and hit testing use the same
 * geometry helpers and walk the same 42 cells, so a layout change reaches both.
 */
#include "platform/controls/MonthCal.h"

#include "platform/core/Time.h"
#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/controls/OleDateTime.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months outside 1 to 12 give 30 instead of indexing past the table. February follows the
    // Gregorian rule: 2024 and 2000 have 29 days, 1900 has 28 because it divides by 100 but not by
    // 400.
    if (month < 1 || month > 12) return 30;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int DayOfWeek(int year, int month, int day) {
    // Sakamoto's method; 0 = Sunday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day shifts just the dates
    // after it. For 15 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 =
    // 5, a Friday. The month must be 1 to 12, as it indexes the table directly.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

// Orders by year, then month, then day. Time and weekday fields are ignored, so a date with a time
// of day equals the same date at midnight.
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    if (a.wYear != b.wYear) return a.wYear < b.wYear ? -1 : 1;
    if (a.wMonth != b.wMonth) return a.wMonth < b.wMonth ? -1 : 1;
    if (a.wDay != b.wDay) return a.wDay < b.wDay ? -1 : 1;
    return 0;
}

namespace {

// Pixel sizes, stacked from the top: title, weekday row, six rows of cells, foot line. kCellW
// serves just the minimum size reported by MCM_GETMINREQRECT; the drawn column width follows the
// client area.
constexpr int kCalendarTitle = 26;
constexpr int kWeekRow = 20;
constexpr int kFoot = 20;
constexpr int kCellH = 18;
constexpr int kCellW = 26;

SYSTEMTIME Today() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return st;
}

SYSTEMTIME MakeDate(int y, int m, int d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // The caller must pass a real date, since nothing is checked here. The weekday is worked out
    // so that receivers of the structure get a complete one.
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
    return st;
}

// The date `days` after st (negative: before).
SYSTEMTIME AddDays(const SYSTEMTIME& st, int days) {
    // A whole day is 1.0 in the DATE value, so the addition crosses month and year ends without
    // special handling: 28 February 2024 plus 2 gives 1 March. The result also carries its
    // weekday.
    COleDateTime t(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    COleDateTime moved(t.m_dt + days);
    SYSTEMTIME out{};
    if (!moved.GetAsSystemTime(out)) return st;
    return out;
}

class MonthCalControl final : public ControlState {
public:
    explicit MonthCalControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    HWND owner = nullptr;

private:
    // A dropped-down calendar reports to the control set by SetMonthCalOwner, any other to its
    // parent window.
    HWND Target() const { return owner ? owner : ::GetParent(m_hwnd); }

    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }
    // Seven equal columns of at least 14 pixels share the width, and GridLeft centres what the
    // division leaves over: a client 195 wide gives columns of 27 and a left edge of (195 - 189) /
    // 2 = 3.
    int CellW() const { return std::max(14, static_cast<int>(Client().right / 7)); }
    int GridLeft() const { return (Client().right - CellW() * 7) / 2; }
    RECT PrevArrow() const { return RECT{4, 4, 24, kCalendarTitle - 4}; }
    RECT NextArrow() const { return RECT{Client().right - 24, 4, Client().right - 4, kCalendarTitle - 4}; }

    // The first cell shows this date (a Sunday on or before the 1st).
    SYSTEMTIME FirstCell() const {
        SYSTEMTIME first = MakeDate(m_year, m_month, 1);
        // Steps back from the 1st to the start of its week; adding 7 keeps the remainder from
        // going negative. March 2024 begins on a Friday (5): with Sunday first the grid opens 5
        // days earlier, on 25 February, and with Monday first (m_firstDay 1) 4 days earlier, on 26
        // February.
        int back = (DayOfWeek(m_year, m_month, 1) - m_firstDay + 7) % 7;
        return AddDays(first, -back);
    }

    RECT CellRect(int index) const {
        int row = index / 7, col = index % 7;
        int x = GridLeft() + col * CellW(), y = kCalendarTitle + kWeekRow + row * kCellH;
        return RECT{x, y, x + CellW(), y + kCellH};
    }

    bool InRange(const SYSTEMTIME& d) const {
        // Both limits are inclusive. A limit counts only while its flag is set, so old values left
        // in m_min or m_max have no effect.
        if ((m_rangeFlags & GDTR_MIN) && CompareDates(d, m_min) < 0) return false;
        if ((m_rangeFlags & GDTR_MAX) && CompareDates(d, m_max) > 0) return false;
        return true;
    }

    void Show(int year, int month) {
        // Callers may step past either end of the year: month 0 of 2024 becomes December 2023, and
        // month 13 becomes January 2025. The selection stays as it was.
        while (month < 1) {
            month += 12;
            --year;
        }
        while (month > 12) {
            month -= 12;
            ++year;
        }
        m_year = std::clamp(year, 1601, 9999);
        m_month = month;
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    void Notify(UINT code) {
        NMSELCHANGE nm{};
        // Start and end are the same day because one date is selected at a time. The structure can
        // live on the stack since SendMessage returns after the handler has run.
        nm.stSelStart = m_sel;
        nm.stSelEnd = m_sel;
        HWND to = Target();
        if (!to) return;
        nm.nmhdr.hwndFrom = m_hwnd;
        nm.nmhdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hwnd));
        nm.nmhdr.code = code;
        ::SendMessage(to, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }

    // The user picked d: select it, show its month, tell the owner.
    void Pick(const SYSTEMTIME& d, bool confirm) {
        if (!InRange(d)) {
            ::MessageBeep(0);
            return;
        }
        // Compared before m_sel is overwritten. Picking the selected day again sends no
        // MCN_SELCHANGE, yet still brings its month into view and can confirm it.
        bool changed = CompareDates(d, m_sel) != 0;
        m_sel = d;
        Show(d.wYear, d.wMonth);
        // The owner's handler may destroy the calendar while it handles MCN_SELCHANGE. The handle
        // is copied beforehand and tested before the second notification is sent.
        HWND self = m_hwnd;
        if (changed) Notify(MCN_SELCHANGE);
        if (confirm && ::IsWindow(self)) Notify(MCN_SELECT);
    }

    void Paint(HDC dc) {
        RECT c = Client();
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        // The whole client is filled first, which is why WM_ERASEBKGND can report the erasing as
        // done.
        FillSolid(dc, c, m_colors[MCSC_BACKGROUND]);
        RECT title{0, 0, c.right, kCalendarTitle};
        FillSolid(dc, title, m_colors[MCSC_TITLEBK]);
        char text[64];
        std::snprintf(text, sizeof text, "%d年%d月", m_year, m_month);
        DrawTextIn(dc, ControlFont(m_hwnd), text, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                   m_colors[MCSC_TITLETEXT]);
        DrawArrowGlyph(dc, PrevArrow(), Arrow::Left, m_colors[MCSC_TITLETEXT]);
        DrawArrowGlyph(dc, NextArrow(), Arrow::Right, m_colors[MCSC_TITLETEXT]);
        static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
        for (int col = 0; col < 7; ++col) {
            RECT r{GridLeft() + col * CellW(), kCalendarTitle, GridLeft() + (col + 1) * CellW(),
                   kCalendarTitle + kWeekRow};
            // The names start at Sunday, so the same m_firstDay offset that FirstCell uses keeps
            // the headings above the right columns.
            DrawTextIn(dc, ControlFont(m_hwnd), kDays[(col + m_firstDay) % 7], r,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE, skin::kAccentDark);
        }
        FillSolid(dc,
                  RECT{GridLeft(), kCalendarTitle + kWeekRow - 1, GridLeft() + 7 * CellW(),
                       kCalendarTitle + kWeekRow},
                  skin::kBorder);
        SYSTEMTIME day = FirstCell();
        SYSTEMTIME today = m_todaySet ? m_today : Today();
        // Six rows are enough: at most 6 days precede the 1st, and 6 + 31 = 37 fits into 42 cells.
        for (int i = 0; i < 42; ++i) {
            RECT r = CellRect(i);
            bool thisMonth = day.wMonth == m_month;
            bool selected = CompareDates(day, m_sel) == 0;
            // Days of the neighbouring months and days outside the range share one ink; the
            // selection colour below overrides it.
            COLORREF ink = !thisMonth || !InRange(day) ? m_colors[MCSC_TRAILINGTEXT] : m_colors[MCSC_TEXT];
            if (selected) {
                FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, skin::kSelection);
                ink = skin::kSelectionText;
            }
            if (CompareDates(day, today) == 0 && !(Style() & MCS_NOTODAYCIRCLE))
                FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, RGB(214, 48, 49));
            std::snprintf(text, sizeof text, "%d", day.wDay);
            DrawTextIn(dc, ControlFont(m_hwnd), text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink);
            day = AddDays(day, 1);
        }
        if (!(Style() & MCS_NOTODAY)) {
            std::snprintf(text, sizeof text, "今天: %d-%d-%d", today.wYear, today.wMonth, today.wDay);
            RECT foot{0, kCalendarTitle + kWeekRow + 6 * kCellH, c.right,
                      kCalendarTitle + kWeekRow + 6 * kCellH + kFoot};
            DrawTextIn(dc, ControlFont(m_hwnd), text, foot, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                       m_colors[MCSC_TEXT]);
        }
        ::SelectObject(dc, oldFont);
    }

    void OnClick(POINT pt) {
        RECT prev = PrevArrow(), next = NextArrow();
        if (::PtInRect(&prev, pt)) {
            Show(m_year, m_month - 1);
            return;
        }
        if (::PtInRect(&next, pt)) {
            Show(m_year, m_month + 1);
            return;
        }
        SYSTEMTIME day = FirstCell();
        for (int i = 0; i < 42; ++i) {
            RECT r = CellRect(i);
            if (::PtInRect(&r, pt)) {
                // A click selects and confirms at once, unlike the arrow keys. A day of a
                // neighbouring month is accepted too and brings that month into view.
                Pick(day, true);
                return;
            }
            day = AddDays(day, 1);
        }
        int footTop = kCalendarTitle + kWeekRow + 6 * kCellH;
        // The foot line reacts over the full width, but just while the style lets Paint draw it.
        if (!(Style() & MCS_NOTODAY) && pt.y >= footTop && pt.y < footTop + kFoot)
            Pick(m_todaySet ? m_today : Today(), true);
    }

    // m_year and m_month are initialised from m_sel, so m_sel must stay declared before them.
    SYSTEMTIME m_sel = Today();
    SYSTEMTIME m_today{};
    bool m_todaySet = false;
    int m_year = m_sel.wYear;
    int m_month = m_sel.wMonth;
    int m_firstDay = 0;  // Sunday
    DWORD m_rangeFlags = 0;
    SYSTEMTIME m_min{};
    SYSTEMTIME m_max{};
    // Indexed by the MCSC_ constants; the initial values follow their order.
    COLORREF m_colors[6] = {RGB(255, 255, 255), RGB(0, 0, 0),       skin::kAccent,
                            RGB(255, 255, 255), RGB(255, 255, 255), RGB(160, 160, 160)};
};

LRESULT MonthCalControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Without this answer a dialog would use the arrow keys to move between its controls,
            // and WM_KEYDOWN would not see them.
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, false)) return 0;
            return Default(msg, wParam, lParam);
        case WM_LBUTTONDOWN:
            // With an owner set the focus is left where it is, so that the control that dropped
            // the calendar down can keep the keyboard.
            if (!owner && ::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
            OnClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                    Pick(AddDays(m_sel, -1), false);
                    break;
                case VK_RIGHT:
                    Pick(AddDays(m_sel, 1), false);
                    break;
                case VK_UP:
                    Pick(AddDays(m_sel, -7), false);
                    break;
                case VK_DOWN:
                    Pick(AddDays(m_sel, 7), false);
                    break;
                case VK_PRIOR:
                case VK_NEXT: {
                    int m = m_sel.wMonth + (wParam == VK_NEXT ? 1 : -1), y = m_sel.wYear;
                    if (m < 1) m = 12, --y;
                    if (m > 12) m = 1, ++y;
                    // The day is cut to the length of the target month: Page Down on 31 March
                    // selects 30 April, because 31 April does not exist.
                    Pick(MakeDate(y, m, std::min<int>(m_sel.wDay, DaysInMonth(y, m))), false);
                    break;
                }
                case VK_HOME:
                    Pick(MakeDate(m_sel.wYear, m_sel.wMonth, 1), false);
                    break;
                case VK_END:
                    Pick(MakeDate(m_sel.wYear, m_sel.wMonth, DaysInMonth(m_sel.wYear, m_sel.wMonth)), false);
                    break;
                case VK_RETURN:
                    Notify(MCN_SELECT);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case MCM_GETCURSEL:
            if (!lParam) return FALSE;
            *reinterpret_cast<LPSYSTEMTIME>(lParam) = m_sel;
            return TRUE;
        case MCM_SETCURSEL: {
            auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // The month is tested first so that DaysInMonth gets a real one. A rejected date
            // returns FALSE and changes nothing.
            if (!st || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
                st->wDay > DaysInMonth(st->wYear, st->wMonth) || !InRange(*st))
                return FALSE;
            // Rebuilt from three fields, which drops the caller's time of day and computes the
            // weekday instead of copying it.
            m_sel = MakeDate(st->wYear, st->wMonth, st->wDay);
            Show(m_sel.wYear, m_sel.wMonth);
            return TRUE;
        }
        case MCM_GETTODAY:
            if (!lParam) return FALSE;
            *reinterpret_cast<LPSYSTEMTIME>(lParam) = m_todaySet ? m_today : Today();
            return TRUE;
        case MCM_SETTODAY:
            if (lParam) {
                m_today = *reinterpret_cast<const SYSTEMTIME*>(lParam);
                m_todaySet = true;
            } else {
                // A null pointer makes the calendar follow the system date again.
                m_todaySet = false;
            }
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case MCM_SETRANGE: {
            auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // A null pointer lifts both limits. Otherwise lParam must point to two dates, minimum
            // first, even when one flag is set, because both are copied.
            m_rangeFlags = range ? static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX) : 0;
            if (range) {
                m_min = range[0];
                m_max = range[1];
            }
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case MCM_GETRANGE: {
            auto* range = reinterpret_cast<LPSYSTEMTIME>(lParam);
            if (range) {
                range[0] = m_min;
                range[1] = m_max;
            }
            return m_rangeFlags;
        }
        case MCM_SETFIRSTDAYOFWEEK: {
            // Sunday, stored as 0, is reported as (0 + 6) % 7 = 6; a request for 0, Monday, is
            // stored as 1.
            LRESULT old = MAKELONG(static_cast<WORD>((m_firstDay + 6) % 7), 0);
            // The message counts 0 as Monday; our cells count 0 as Sunday.
            m_firstDay = (static_cast<int>(lParam) + 1) % 7;
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return old;
        }
        case MCM_GETFIRSTDAYOFWEEK:
            return MAKELONG(static_cast<WORD>((m_firstDay + 6) % 7), 0);
        case MCM_SETCOLOR: {
            // wParam is unsigned, so this one comparison also turns away negative indexes.
            if (wParam > MCSC_TRAILINGTEXT) return static_cast<LRESULT>(-1);
            COLORREF old = m_colors[wParam];
            m_colors[wParam] = static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return old;
        }
        case MCM_GETCOLOR:
            return wParam <= MCSC_TRAILINGTEXT ? m_colors[wParam] : static_cast<COLORREF>(-1);
        case MCM_GETMINREQRECT:
            if (!lParam) return FALSE;
            *reinterpret_cast<LPRECT>(lParam) =
                RECT{0, 0, 7 * kCellW + 8, kCalendarTitle + kWeekRow + 6 * kCellH + kFoot + 2};
            return TRUE;
        case MCM_GETMAXSELCOUNT:
            return 1;
        default:
            return Default(msg, wParam, lParam);
    }
}

}  // namespace

void RegisterMonthCalClass() {
    RegisterControlClass("SysMonthCal32", &ControlWndProc<MonthCalControl>, CS_DBLCLKS, IDC_ARROW);
}

void SetMonthCalOwner(HWND calendar, HWND owner) {
    // A window without MonthCalControl state is left alone. A null owner sends the notifications
    // to the parent again.
    if (auto* s = StateAs<MonthCalControl>(calendar)) s->owner = owner;
}

}  // namespace platform::ui

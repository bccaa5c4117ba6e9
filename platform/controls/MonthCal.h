#pragma once
// Month calendars: the "SysMonthCal32" control class and CMonthCalCtrl, kept simple: one month
// shown at a time with its year and month in the title, arrows to the months before and after,
// the week from Sunday, today marked (and named at the foot unless MCS_NOTODAY).
//
// A click on a day selects it (WM_NOTIFY MCN_SELCHANGE, then MCN_SELECT); the arrows and Page
// Up/Down change the month, the arrow keys move the selected day, Enter confirms it
// (MCN_SELECT). The selection keeps within MCM_SETRANGE's limits. The date-time picker drops one
// down as its calendar.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
constexpr UINT MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
constexpr UINT MCM_GETSELRANGE = MCM_FIRST + 5;
constexpr UINT MCM_SETSELRANGE = MCM_FIRST + 6;
constexpr UINT MCM_GETMONTHRANGE = MCM_FIRST + 7;
constexpr UINT MCM_SETDAYSTATE = MCM_FIRST + 8;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
constexpr UINT MCM_SETCOLOR = MCM_FIRST + 10;
constexpr UINT MCM_GETCOLOR = MCM_FIRST + 11;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_HITTEST = MCM_FIRST + 14;
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;

constexpr int MCSC_BACKGROUND = 0;
constexpr int MCSC_TEXT = 1;
constexpr int MCSC_TITLEBK = 2;
constexpr int MCSC_TITLETEXT = 3;
constexpr int MCSC_MONTHBK = 4;
constexpr int MCSC_TRAILINGTEXT = 5;

constexpr UINT MCN_FIRST = 0U - 746;
constexpr UINT MCN_SELECT = MCN_FIRST;
constexpr UINT MCN_GETDAYSTATE = MCN_FIRST - 1;
constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3;
constexpr UINT MCN_VIEWCHANGE = MCN_FIRST - 4;

// Range flags of MCM_SETRANGE / DTM_SETRANGE and results of GETRANGE.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using LPNMSELCHANGE = NMSELCHANGE*;
using NMSELECT = NMSELCHANGE;
using LPNMSELECT = NMSELCHANGE*;

namespace platform::ui {
void RegisterMonthCalClass();
// A calendar dropped down for another control: its notifications go to `owner`.
void SetMonthCalOwner(HWND calendar, HWND owner);
// Date helpers shared with the date-time picker.
int DaysInMonth(int year, int month);
int DayOfWeek(int year, int month, int day);                 // 0 = Sunday
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b);  // dates only
}  // namespace platform::ui

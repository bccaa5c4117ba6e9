#pragma once
// Date-time pickers: the "SysDateTimePick32" control class and CDateTimeCtrl.
//
// The control shows the date and/or time in fields: DTS_SHORTDATEFORMAT "yyyy-M-d",
// DTS_SHORTDATECENTURYFORMAT the same, DTS_LONGDATEFORMAT "yyyy'年'M'月'd'日'", DTS_TIMEFORMAT
// "H:mm:ss", or the format given with DTM_SETFORMAT (tokens d dd ddd dddd M MM MMM MMMM y yy yyyy
// h hh H HH m mm s ss t tt, text in single quotes). Left/Right move between fields, Up/Down
// change the current field, digits type it; a click picks a field. A date picker without
// DTS_UPDOWN drops a month calendar (F4, Alt+Down or its button; DTN_DROPDOWN, then DTN_CLOSEUP);
// with DTS_UPDOWN small arrows change the current field. DTS_SHOWNONE adds a check box: cleared,
// the control holds no date (GDT_NONE). Every change by the user sends WM_NOTIFY
// DTN_DATETIMECHANGE with the new value; values keep within DTM_SETRANGE's limits. A new
// control holds the current local time.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/MonthCal.h"

constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;
constexpr UINT DTM_SETFORMATA = DTM_SETFORMAT;
constexpr UINT DTM_SETMCCOLOR = DTM_FIRST + 6;
constexpr UINT DTM_GETMCCOLOR = DTM_FIRST + 7;
constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;
constexpr UINT DTM_SETMCFONT = DTM_FIRST + 9;
constexpr UINT DTM_GETMCFONT = DTM_FIRST + 10;

constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

constexpr UINT DTN_FIRST2 = 0U - 753;
constexpr UINT DTN_CLOSEUP = DTN_FIRST2;
constexpr UINT DTN_DROPDOWN = DTN_FIRST2 - 1;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST2 - 6;

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

namespace platform::ui {
void RegisterDateTimeClasses();
}  // namespace platform::ui

/*
 * Wraps the SysMonthCal32 window: nearly every method packs its arguments into one MCM_ message
 * and unpacks the reply. No state is kept here, so the window has to exist before the other
 * methods can get an answer. Selected dates travel as SYSTEMTIME, and the COleDateTime and CTime
 * overloads convert around that form.
 */
#include "platform/afx/MonthCal.h"

#include "platform/controls/OleDateTime.h"
#include "platform/core/Time.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Must come first: a window can only be created from a class name that is already registered.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}
// Carries the date only: whatever time the control reports is dropped and the result is midnight.
// On failure refDateTime keeps its old value.
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    refDateTime = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    return TRUE;
}
BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    refDateTime = CTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* pDateTime) {
    return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}
// A date that does not convert gives FALSE through the short circuit, and no message is sent, so
// the selection stays as it was.
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
    SYSTEMTIME st{};
    return refDateTime.GetAsSystemTime(st) && SetCurSel(&st);
}
BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime) {
    SYSTEMTIME st{};
    return refDateTime.GetAsSystemTime(st) && SetCurSel(&st);
}
BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)));
}
void CMonthCalCtrl::SetToday(const SYSTEMTIME* pDateTime) {
    SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime));
}
// Either limit may be null. Its slot then stays zeroed and its flag unset, and the flags tell the
// control which slots to read. With only pMinRange given, flags is GDTR_MIN and range[1] is
// ignored.
BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    SYSTEMTIME range[2] = {};
    DWORD flags = 0;
    if (pMinRange) {
        range[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange) {
        range[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
// The returned GDTR_ flags say which limits are set; test them before using a date, since an unset
// limit can come back as zeros.
DWORD CMonthCalCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    auto flags = static_cast<DWORD>(SendMessage(MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinRange) *pMinRange = range[0];
    if (pMaxRange) *pMaxRange = range[1];
    return flags;
}
int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const {
    LRESULT r = SendMessage(MCM_GETFIRSTDAYOFWEEK, 0, 0);
    // The high word is nonzero when the first day was set apart from the locale's, hence the
    // inverted test. A reply of 0x00010006 gives *pbLocal FALSE and day 6, Sunday, as days count
    // from 0 for Monday.
    if (pbLocal) *pbLocal = HIWORD(r) == 0;
    return LOWORD(r);
}
BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld) {
    LRESULT r = SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, iDay);
    // Only the previous day is passed on; the high word, which tells whether it differed from the
    // locale's, is dropped.
    if (lpnOld) *lpnOld = LOWORD(r);
    return TRUE;
}
COLORREF CMonthCalCtrl::GetColor(int nRegion) const {
    return static_cast<COLORREF>(SendMessage(MCM_GETCOLOR, static_cast<WPARAM>(nRegion), 0));
}
COLORREF CMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(MCM_SETCOLOR, static_cast<WPARAM>(nRegion), ref));
}
BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
    return static_cast<BOOL>(SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
}

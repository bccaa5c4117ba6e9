/*
 * Wraps the date picker control: methods turn into DTM_ messages and convert between SYSTEMTIME,
 * the form those messages carry, and COleDateTime or CTime. The object keeps no date itself, so
 * the control's window must exist before values are set or read. COleDateTime can say "no date"
 * through its status; CTime cannot, so callers using CTime have to look at the returned flags.
 */
#include "platform/afx/DateTime.h"

#include "platform/controls/OleDateTime.h"
#include "platform/core/Time.h"
#include "platform/gdi/GdiClasses.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class has to be registered before a window can be created by its name.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

// Folds the outcomes into a BOOL and a status: a date gives TRUE and the value, GDT_NONE gives
// TRUE with status null, anything else gives FALSE with status invalid. TRUE alone therefore does
// not mean there is a date.
BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
    SYSTEMTIME st{};
    DWORD r = GetTime(&st);
    if (r == GDT_VALID) {
        timeDest = COleDateTime(st);
        return TRUE;
    }
    if (r == GDT_NONE) {
        timeDest.SetStatus(COleDateTime::null);
        return TRUE;
    }
    timeDest.SetStatus(COleDateTime::invalid);
    return FALSE;
}

// timeDest is written only for GDT_VALID and otherwise keeps its old value, so test the result
// before using it.
DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
    SYSTEMTIME st{};
    DWORD r = GetTime(&st);
    if (r == GDT_VALID) timeDest = CTime(st);
    return r;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
    return static_cast<BOOL>(
        SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
    // The cast selects the SYSTEMTIME overload; a bare nullptr would fit the CTime one equally
    // well.
    if (timeNew.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    // A value that does not convert returns FALSE before any message is sent, so the control keeps
    // its date.
    return timeNew.GetAsSystemTime(st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
    if (!pTimeNew) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    return pTimeNew->GetAsSystemTime(st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
    return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

// A bound counts only when its pointer is set and its value converts. With just a maximum, flags
// is GDTR_MAX and the zeroed range[0] is not marked as a limit.
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
    SYSTEMTIME range[2] = {};
    DWORD flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(range[0])) flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(range[1])) flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    SYSTEMTIME range[2] = {};
    DWORD flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(range[0])) flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(range[1])) flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
    SYSTEMTIME range[2] = {};
    auto flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinRange) {
        if (flags & GDTR_MIN)
            *pMinRange = COleDateTime(range[0]);
        else
            pMinRange->SetStatus(COleDateTime::null);
    }
    if (pMaxRange) {
        if (flags & GDTR_MAX)
            *pMaxRange = COleDateTime(range[1]);
        else
            pMaxRange->SetStatus(COleDateTime::null);
    }
    return flags;
}

// Unlike in the COleDateTime overload, a missing limit leaves the caller's CTime untouched; the
// returned GDTR_ flags tell which were written.
DWORD CDateTimeCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const {
    SYSTEMTIME range[2] = {};
    auto flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinRange && (flags & GDTR_MIN)) *pMinRange = CTime(range[0]);
    if (pMaxRange && (flags & GDTR_MAX)) *pMaxRange = CTime(range[1]);
    return flags;
}

// The calendar exists only while it is dropped down, so null is a normal answer and the result
// must not be kept past the close.
CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const {
    auto cal = reinterpret_cast<HWND>(SendMessage(DTM_GETMONTHCAL, 0, 0));
    return cal ? FromHandleAs<CMonthCalCtrl>(cal) : nullptr;
}
COLORREF CDateTimeCtrl::GetMonthCalColor(int iColor) const {
    return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor), 0));
}
COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), ref));
}
CFont* CDateTimeCtrl::GetMonthCalFont() const {
    auto font = reinterpret_cast<HFONT>(SendMessage(DTM_GETMCFONT, 0, 0));
    return font ? CFont::FromHandle(font) : nullptr;
}
void CDateTimeCtrl::SetMonthCalFont(HFONT hFont, BOOL bRedraw) {
    SendMessage(DTM_SETMCFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}

/*
 * Declares the wrapper through which callers create a date picker and exchange its date, range and
 * calendar look with it. The class adds no data members: the control holds the state, so Create
 * comes before the other calls, and the overloads differ only in the date type they convert.
 */
#pragma once
// CDateTimeCtrl: the MFC class over the window class of platform/controls/DateTime.h.

#include "platform/afx/MonthCal.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/DateTime.h"

class CMonthCalCtrl;
class COleDateTime;
class CTime;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)

public:
    CDateTimeCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // GDT_VALID, or GDT_NONE when the control holds no date.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    BOOL GetTime(COleDateTime& timeDest) const;
    DWORD GetTime(CTime& timeDest) const;
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);  // null: no date (DTS_SHOWNONE)
    BOOL SetTime(const COleDateTime& timeNew);
    // A literal nullptr fits this and the SYSTEMTIME overload alike; cast it, or call SetTime() to
    // clear the date.
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetFormat(LPCTSTR pstrFormat);
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;
    CMonthCalCtrl* GetMonthCalCtrl() const;
    COLORREF GetMonthCalColor(int iColor) const;
    COLORREF SetMonthCalColor(int iColor, COLORREF ref);
    CFont* GetMonthCalFont() const;
    void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE);
};

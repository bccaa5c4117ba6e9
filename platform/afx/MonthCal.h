/*
 * Declares a thin class with no data members: selection, limits and colours live in the window, so
 * calls made before Create or after the window is destroyed have nothing to act on.
 */
#pragma once
// CMonthCalCtrl: the MFC class over the window class of platform/controls/MonthCal.h.

#include "platform/afx/Wnd.h"
#include "platform/controls/MonthCal.h"

// Used only by reference below, so forward declarations are enough here; the source file includes
// the full types.
class COleDateTime;
class CTime;

class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)

public:
    CMonthCalCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL SetCurSel(const SYSTEMTIME* pDateTime);
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL GetToday(LPSYSTEMTIME pDateTime) const;
    void SetToday(const SYSTEMTIME* pDateTime);
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // Either pointer may be null when that limit is not wanted.
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    int GetFirstDayOfWeek(BOOL* pbLocal = nullptr) const;
    BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = nullptr);
    COLORREF GetColor(int nRegion) const;
    COLORREF SetColor(int nRegion, COLORREF ref);
    BOOL GetMinReqRect(RECT* pRect) const;
};

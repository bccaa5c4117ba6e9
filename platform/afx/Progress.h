#pragma once
// CProgressCtrl: the MFC class over the window class of platform/controls/Progress.h.

#include "platform/afx/Wnd.h"
#include "platform/controls/Progress.h"

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    CProgressCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int GetStep() const;
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    COLORREF GetBarColor() const;
    COLORREF SetBkColor(COLORREF clrNew);
    COLORREF GetBkColor() const;
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval);
    int SetState(int iState);
    int GetState() const;
};

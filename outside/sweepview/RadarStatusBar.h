#pragma once
// CRadarStatusBar: the strip of the scrolling information bar that shows the states of the
// market radar and the user alert, read from g_MypRadar and g_MypUserRadar at every paint.

#include "platform/afx/Wnd.h"

class CRadarStatusBar : public CWnd {
public:
    CRadarStatusBar();
    ~CRadarStatusBar() override;

    // A visible child window at rc; n is kept for the owner.
    virtual BOOL Create(CRect rc, CWnd* pParent, UINT nID, int n);

    int m_nStyle = 0;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
};

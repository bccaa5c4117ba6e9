#pragma once
// CRadarStatusBar: the strip of the scrolling information bar that shows the states of the
// market radar and the user alert, read from g_MypRadar and g_MypUserRadar at every paint. A
// click on a state opens its window: the left half the market radar (command 33034), the right
// half the user alert's list (33037). A right click offers every radar command (switch, settings,
// list of each), the switches checked while on. The commands are posted to the main window that
// holds the strip; the pointer is a hand over the strip.

#include "platform/afx/Wnd.h"

class CRadarStatusBar : public CWnd {
public:
    CRadarStatusBar();
    ~CRadarStatusBar() override;

    // A visible child window at rc; n is kept for the owner.
    virtual BOOL Create(CRect rc, CWnd* pParent, UINT nID, int n);
    // Repaints every strip that has a window (a radar was switched).
    static void RefreshAll();

    int m_nStyle = 0;

private:
    void Post(UINT command);

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};

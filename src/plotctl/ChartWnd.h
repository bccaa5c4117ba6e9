#pragma once
// plotctl::CChartWnd: what every chart control of the library shares. Create makes a visible
// child window of the control's own window class (registered once per process when the window
// is first created: double clicks, arrow cursor, the window colour or no background); painting
// goes through an off-screen surface over the client rectangle, filled by DrawChart; background
// erasing is suppressed; a control that wants it takes the keyboard focus when a mouse button
// message (WM_LBUTTONDOWN to WM_RBUTTONDBLCLK) arrives while the focus is elsewhere.

#include "platform/afx/Wnd.h"

namespace plotctl {

class CChartWnd : public CWnd {
public:
    CChartWnd(const CChartWnd&) = delete;
    CChartWnd& operator=(const CChartWnd&) = delete;
    ~CChartWnd() override;

    // Draws the whole control into `pDC` over `client` (top-left 0, 0). Tests call it on a
    // recording context; OnPaint calls it on the off-screen surface.
    virtual void DrawChart(CDC* pDC, const CRect& client) = 0;

protected:
    // className null: the framework's double-click class. nullBrush: no background brush.
    CChartWnd(const char* className, const char* title, bool takesFocus, bool nullBrush = false);
    // 1 when the window was made, else 0.
    int CreateChart(CWnd* parent, const CRect& rect, UINT id);

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    const char* m_className;
    const char* m_title;
    bool m_takesFocus;
    bool m_nullBrush;
};

}  // namespace plotctl

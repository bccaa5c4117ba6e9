#pragma once
// CToolTipEx: a small pop-up that shows a multi-line hint in a rounded light-yellow box without
// taking the focus. The formula editor shows the usage of the function being typed with it.
// Window class "my___tooltip_class"; a tool window owned by its parent, never in the task bar.
// Messages: WM_PAINT, WM_TIMER (timer 1 starts the display time, timer 2 hides), WM_DESTROY.
// User-interface thread only.

#include "platform/afx/Wnd.h"

#include <map>
#include <string>

class CToolTipEx : public CWnd {
    DECLARE_DYNAMIC(CToolTipEx)

public:
    static constexpr int kMaxText = 1023;  // bytes of tip text kept

    CToolTipEx();
    ~CToolTipEx() override;

    static BOOL RegisterWindowClass();
    // A hidden pop-up owned by parent's window.
    BOOL Create(CWnd* parent);
    void SetDelayTime(UINT initialDelay, UINT displayTime);
    // Shows text (lines split at "\n") below and right of the screen point.
    void AddFunTip(const char* text, CPoint screenPoint);
    BOOL AddTool(CWnd* window, const char* text);
    void DelTool(CWnd* window);
    // The owner's pre-translated messages: a mouse move over another window, or any button
    // press, hides the tip.
    void RelayEvent(MSG* message);
    void Show(CPoint point);
    void Hide();
    // Where a box of width x height fits on the screen around point (styles 1 to 4); point is
    // moved to the box's top-left corner.
    int GetShowStyle(CPoint& point, int width, int height) const;

    const std::string& TipText() const { return m_text; }
    CRect Box() const { return m_box; }
    BOOL IsShown() const { return m_bShown; }

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    std::map<HWND, std::string> m_tools;
    std::string m_text;
    CRect m_box{0, 0, 0, 0};
    int m_nLeft = 15, m_nTop = 10, m_nRight = 15, m_nBottom = 13;
    UINT m_nInitialDelay = 500;
    UINT m_nDisplayTime = 2000;
    BOOL m_bTimer1 = FALSE;
    BOOL m_bShown = FALSE;
    int m_nStyle = 1;
    HWND m_hCurrentTool = nullptr;
    COLORREF m_crBackground;
    COLORREF m_crText;
    CWnd* m_pParent = nullptr;
};

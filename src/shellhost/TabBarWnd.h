#pragma once
// CTabBarWnd: the strip of page tabs above the child view, one tab per open page, identified
// by the page's view type. A click selects a tab and tells the parent (WM_NOTIFY, wParam and
// code TCN_SELCHANGE = -551, id = the tab's id); the small cross closes the page through the
// child view (ClosePanelViewByType); the selected tab can be dragged sideways to reorder the
// tabs, and the tabs that make room slide home in steps of timer 0 (10 ms). The bar remembers
// the order in which tabs were selected, so closing the current tab goes back to the one
// selected before it. Tabs that do not fit are drawn past the right edge.
//
// Messages: WM_PAINT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SIZE, WM_MOUSEMOVE, WM_MOUSELEAVE,
// WM_TIMER. The faces are "definesys\Images\tabbar\tabitem_normal.png" and "tabitem_hot.png"
// of the program folder, stretched over each tab with their alpha.

#include "platform/afx/Wnd.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/Image.h"

#include <list>

struct TabInfo {
    UINT nID = 0;  // the page's PanelView_Type
    CRect rcTab;
    CRect rcClose;
    int bSelected = 0;
    CString strText;
    int nOffset = 0;       // pixels the tab is drawn beside its rectangle, moving towards 0
    int nOffsetStart = 0;  // the offset at which the current slide began
};

class CTabBarWnd : public CWnd {
    DECLARE_DYNAMIC(CTabBarWnd)

public:
    static constexpr int kMaxTabWidth = 140;
    static constexpr int kMinTabWidth = 40;
    static constexpr int kMaxTabHeight = 26;
    static constexpr int kTabGap = 2;
    static constexpr UINT kUnclosableID = 20;
    static constexpr UINT_PTR kMoveTimer = 0;
    static constexpr UINT kMoveTimerMs = 10;

    CTabBarWnd();
    ~CTabBarWnd() override;

    BOOL Create(const RECT& rc, CWnd* pParent, UINT nID);
    using CWnd::Create;
    // Moves the bar to rc and repaints (hides the class library's overloads).
    void MoveWindow(const RECT* rc);
    void Init();
    // Selects the tab of id (renamed when text is not null), adding it when there is none,
    // without telling the parent.
    void ActivationTab(const char* text, UINT id);
    void CloseSelTabAndSelPreTab();
    // Selects the tab selected before the current one (the latest other tab of the recent list),
    // telling the parent as a click does; nothing when there is none. No tab is closed.
    void SelectPreviousTab();
    void SetTabText(const char* text, UINT id);
    void SetActiveTabText(const char* text);

    // Read access for the owner and tests.
    int GetTabCount() const { return static_cast<int>(m_arrTabs.GetSize()); }
    const TabInfo* GetTab(int index) const;
    int GetSelIndex() const { return m_nSelIndex; }
    int GetTabWidth() const { return m_nTabWidth; }
    bool IsTimerOn() const { return m_bTimerOn != 0; }
    bool IsDragging() const { return m_bDragging != 0; }

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void AddTab(const char* text, UINT id);
    void SelectTab(int index);
    void SelectTab(TabInfo* tab);
    void SelectTab(UINT id);
    void SelectTab(const CPoint& point);
    void CloseTab(int index);
    bool IsExistTab(UINT id) const { return FindArrayIndex(id) >= 0; }
    int FindArrayIndex(UINT id) const;
    int FindArrayIndex(const TabInfo* tab) const;
    void AddTabListRecord(int index);
    void FlushSizeAndPaint();
    void NotifyParentSelectTab();
    void UnHotTab();
    void SetMoveTimer();
    void KillMoveTimer();
    // Moves a tab's rectangles by dx at once while it is still drawn where it was.
    static void MoveAnimated(TabInfo& tab, int dx);
    TabInfo* SelectedTab() const;
    void DeleteTabs();

    CArray<TabInfo*, TabInfo*> m_arrTabs;  // owned
    std::list<TabInfo*> m_listRecent;      // most recent last; may repeat
    int m_nSelIndex = 0;
    CImage m_imgNormal;
    CImage m_imgHot;
    int m_bQuiet = 0;
    int m_nTabWidth = kMinTabWidth;
    CPoint m_ptDrag{0, 0};
    int m_bDragging = 0;
    int m_bTracking = 0;
    int m_bTimerOn = 0;
};

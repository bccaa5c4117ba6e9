#pragma once
// CTabWnd_Moving: a tab row that keeps working when its tabs are wider than its space. It owns
// a tab window (a CmyGridTab when constructed with true, else a plain CTabWnd) and keeps the
// full list of tabs itself. When every tab fits, the tab window gets the whole rectangle and the
// control's own window (id 333333) shrinks to nothing; otherwise the own window becomes a
// 30-pixel strip with two arrows at the left and the tab window, beside it, shows the tabs from
// "first shown" on. The left-pointing arrow reveals later tabs, the right-pointing one brings
// earlier tabs back.
//
// The tab window is a sibling of the own window and notifies the parent directly
// (WM_NOTIFY TCN_SELCHANGE with the id given to Create); the parent then calls OnTabSelChange
// and reads GetCurSel, which count absolute indices. Owners place the row only through
// my_movewindow. Adding tabs does not lay out again: the arrows appear at the next
// my_movewindow.
//
// Messages handled by the own window: WM_PAINT (the arrows), WM_LBUTTONUP (arrow clicks).

#include "platform/afx/Wnd.h"
#include "platform/controls/TabCtrl.h"

#include <vector>

class CTabWnd;
struct tagTTCITEM;

class CTabWnd_Moving : public CWnd {
    DECLARE_DYNAMIC(CTabWnd_Moving)

public:
    explicit CTabWnd_Moving(bool bGrid = false);
    ~CTabWnd_Moving() override;

    // Creates the tab window (0, 0, 200, 24, id nID) in the scheme's colours, then the own
    // window of class lpszClassName in rect with id 333333; returns the latter's result.
    BOOL Create(CRect rect, CWnd* pParentWnd, UINT nID, LPCSTR lpszClassName);
    // An empty rectangle collapses both windows.
    void my_movewindow(CRect rect);

    // Null or a negative index: 0. Captions are cut to 51 bytes as CTabWnd keeps them.
    int InsertItem(int nItem, TCITEM* pItem);
    int InsertItem(int nItem, LPCSTR lpszItem);
    // No repaint.
    void DeleteAllItems();
    // The tabs the tab window holds now (the shown ones after a rebuild).
    int GetItemCount() const;
    // Absolute indices.
    int GetCurSel() const;
    // No notification; returns what the tab window's SetCurSel returned.
    int SetCurSel(int nItem);
    void OnTabSelChange();

    // Only a grid tab has borders; with a plain tab window they do nothing.
    void set_border_left(bool on);
    void set_border_right(bool on);
    void set_border_top(bool on);
    void set_border_bottom(bool on);

    BOOL IsWindowVisibleMy() const;
    BOOL ShowWindowMy(int nCmdShow);

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // Owners place the row through my_movewindow only.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);

    void init_tab();
    // 15 plus, for every tab from `from` on, its caption width plus 15; 0 without an own
    // window, for a negative `from` or while the tab window holds no tab.
    int calc_width(int from);
    bool is_need_show_self(int cx) { return calc_width(0) > cx; }
    CRect get_left_btn_rc() const;
    CRect get_right_btn_rc() const;
    // Fills the tab window again with the tabs from first shown on.
    void move_tab_item();
    int TabClientWidth() const;
    // The grid tab inside, or null.
    class CmyGridTab* GridTab() const;

    int m_nSel = 0;             // absolute index of the selected tab
    CTabWnd* m_pTab = nullptr;  // owned
    std::vector<tagTTCITEM> m_items;
    int m_nFirst = 0;  // leading tabs not shown
};

#pragma once
// CTabToolBar: a tool bar of large "tab" items, each standing for a popup menu. An item shows
// a 22-pixel icon and under it the text of the menu entry chosen for it; clicking the item
// sends that entry's command to the bar's parent. When the menu has more than one entry an
// arrow at the item's right opens the menu; the entry picked there becomes the item's command
// and text (and the item is selected) without sending anything.
//
// Colours come from the shared scheme (clrTabBarBk ... clrTabBorderMouseOn). A hovered or
// selected item keeps the bar colour; only its outline marks it.

#include "platform/afx/ToolBar.h"
#include "platform/core/CString.h"

#include <vector>

class CTabToolBar : public CToolBar {
public:
    struct tagTabItem {
        HMENU hMenu = nullptr;  // not owned
        UINT nCmdID = 0;
        CString strText;
        int nWidth = 0;
        HICON hIcon = nullptr;  // owned by the bar
    };

    // Layout figures.
    static constexpr int kBarHeight = 80;
    static constexpr int kFirstItemLeft = 10;
    static constexpr int kArrowWidth = 20;
    static constexpr int kIconSize = 22;

    CTabToolBar();
    ~CTabToolBar() override;

    // Appends an item for the menu's first entry; nothing for a null or empty menu.
    void AddBarItem(HMENU menu, int width, HICON icon);
    // The first item of that menu takes the entry's text and command (flags 0: item is the
    // command; MF_BYPOSITION: item is a position). Other flags change nothing.
    void ChangeMenuItemSelect(HMENU menu, UINT item, UINT flags);
    // Selects the first item of that menu; null clears the selection.
    void FocuseItem(HMENU menu);

    void SetBarBk(COLORREF colour);
    void SetSelectedBk(COLORREF colour);
    void SetMouseOnBk(COLORREF colour);
    void SetText(COLORREF colour);
    void SetBorderSelected(COLORREF colour);
    void SetBorderMouseOn(COLORREF colour);

    // The item's rectangle in client coordinates; false past the last item.
    bool GetItemRectByIndex(int index, CRect& rect) const;
    void DrawNormalItem(CDC* pDC, int index);
    void DrawHoverItem(CDC* pDC, int index);

    int GetSelected() const { return m_nSelected; }
    const std::vector<tagTabItem>& Items() const { return m_items; }

    // CToolBar overrides: the parent's client width by 80 (100 x 80 without a parent).
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcLayout(DWORD dwMode, int nLength = -1) override;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcPaint() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // Icon, text and arrow of an item (its background already drawn).
    void DrawItemContent(CDC* pDC, const tagTabItem& item, const CRect& rect);
    static bool HasArrow(const tagTabItem& item);
    CSize BarSize() const;

    std::vector<tagTabItem> m_items;
    int m_nSelected = -1;
    bool m_bTracking = false;
    CBitmap m_bmpArrow;
};

#pragma once
// CComboBoxCheck: the server box of the precious-metals login dialog, an owner-drawn drop-down
// list (CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS) with a red frame and a red drop button. List
// items are 30 pixels high on white; the item under the pointer gets a rounded blue outline.
// Only the two items whose look changes are repainted as the pointer moves over the list.
//
// The box asks its parent to repaint a 2-pixel ring around it (the parent draws what it likes
// there) when the pointer enters or leaves it, when the left button goes down or up on it and
// when the selection changes. It erases no background.

#include "platform/afx/ComboBox.h"
#include "platform/core/Collections.h"
#include "platform/gdi/GdiClasses.h"

struct ComboItem {
    int nState = 0;
    CString strText;   // shown
    CString strValue;  // the same text
    COLORREF clrText = RGB(0, 0, 0);
    int nIndex = 0;  // position in the list
};

class CComboBoxCheck : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxCheck)

public:
    static constexpr int kNoItem = 666666666;
    static constexpr int kItemHeight = 30;
    static constexpr int kButtonWidth = 32;

    CComboBoxCheck();
    ~CComboBoxCheck() override;

    // Adds text to the list and a record for it.
    void AddItem(CString text);

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // CComboBox overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    CArray<ComboItem*, ComboItem*> m_items;  // owned
    int m_bHover = 0;
    int m_bPressed = 0;
    int m_nHotItem = kNoItem;
    int m_nLastHotItem = kNoItem;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Invalidates (without erasing) the box's window rectangle grown by 2 pixels, in the
    // parent's coordinates.
    void RepaintParentRing();
    // The drop list: repaints the old and the new item under the pointer.
    void TrackHotItem(HWND list);
    const ComboItem* ItemAt(int index) const;

    HBRUSH m_hNullBrush = nullptr;
    CPen m_penRed;
    CBrush m_brushRed;
    CBrush m_brushWhite;
    CFont m_font;
};

#pragma once
// CColorListBox: an owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) with fixed
// colours and a thin frame drawn on its parent around it; the result list of the keyboard
// search bar.
//
// Colours: frame (188, 188, 188), background white, text blue, selected items gold
// (255, 215, 0) on blue, disabled items in the system grey-text colour. Item height: the
// system's menu check-mark height. Item data is free for the owner. Tab stops are expanded
// when the list box has LBS_USETABSTOPS.

#include "platform/afx/ListBox.h"

class CDC;

class CColorListBox : public CListBox {
    DECLARE_DYNAMIC(CColorListBox)

public:
    CColorListBox();

    // Adds or inserts a string with its item data; the index, or LB_ERR.
    int AddItem(LPCTSTR lpszText, DWORD_PTR dwData);
    int InsertItem(int nIndex, LPCTSTR lpszText, DWORD_PTR dwData);
    // Sets an item's data and redraws the list at once.
    void SetItemDataRedraw(int nIndex, DWORD_PTR dwData);

    // The one-pixel frame around the window rectangle, enlarged by one pixel, in the parent's
    // client coordinates, on a context of the parent.
    void DrawFrame(CDC* pParentDC);

    // CListBox overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    const COLORREF m_clrFrame;
    const COLORREF m_clrBack;
    const COLORREF m_clrText;
    const COLORREF m_clrSelBack;
    const COLORREF m_clrSelText;

protected:
    // CWnd overrides: the frame goes on the parent before the usual erase.
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

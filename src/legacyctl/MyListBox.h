#pragma once
// CMyListBox: an owner-drawn list box of texts in three colours. Items are added with
// AppendString, which gives each item a copy of its text that the box owns and frees when the
// item is deleted (DeleteItem, through WM_DELETEITEM). An item whose data is not one of the
// box's copies (added some other way) is drawn without text, and deleting it frees nothing.
// Each item is drawn off-screen: the selected or the back colour, then the text from x 4 to the
// item's width - 4 with a path ellipsis. WM_ERASEBKGND fills only the part of the client area
// below the last item. Subclassing adds WS_BORDER, WS_VSCROLL, LBS_NOTIFY and
// LBS_OWNERDRAWFIXED and removes LBS_SORT.

#include "platform/afx/ListBox.h"
#include "platform/core/CString.h"

#include <memory>
#include <vector>

class CMyListBox : public CListBox {
public:
    CMyListBox() = default;
    ~CMyListBox() override;

    void SetColor(COLORREF back, COLORREF selected, COLORREF text);
    // Adds an item at the end whose data is the box's own copy of text; the index, or LB_ERR.
    int AppendString(const CString& text);
    // How many text copies the box holds.
    size_t OwnedCopies() const { return m_copies.size(); }

    // CListBox overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT) override {}
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    // The copy an item's data points at, or null when the data is not one of the box's copies.
    const CString* OwnedText(DWORD_PTR data) const;

    COLORREF m_clrBack = 0xFAD2D2;
    COLORREF m_clrSelected = 0x0000C8;
    COLORREF m_clrText = 0x0A320A;
    std::vector<std::unique_ptr<CString>> m_copies;
};

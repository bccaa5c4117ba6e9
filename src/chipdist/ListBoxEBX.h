#pragma once
// CListBoxEBX: an owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) whose items carry
// their own background and text colours and text format. Each item owns a record made when it
// is inserted and freed when it is deleted (DeleteItem, RemoveAll, WM_DESTROY). An item is drawn
// on its background colour, its text transparently inset by 2 pixels; the focused item gets
// two focus rectangles, and the selection no other highlight. Item height: the fixed height
// + 6, or (fixed height 0) the height of "M" + 6. WM_SYSCOLORCHANGE redraws everything.

#include "platform/afx/ListBox.h"
#include "platform/core/CString.h"

class CListBoxEBX : public CListBox {
    DECLARE_DYNAMIC(CListBoxEBX)

public:
    struct ItemRecord {
        COLORREF background;
        COLORREF text;
        UINT format1;  // ORed into the DrawText format
        UINT format2;
        BOOL enabled;
        DWORD_PTR value;
    };

    CListBoxEBX();
    ~CListBoxEBX() override;

    // Inserts at index (0 .. count); the index, or -1 when the index is outside or a step fails.
    int InsertItem(LPCTSTR text, int index, COLORREF background, COLORREF textColor, UINT format1,
                   UINT format2, BOOL enabled, DWORD_PTR value);
    // Index -1 is the selection; 1 when an item was removed, else 0.
    int DeleteItem(int index);
    using CListBox::DeleteItem;
    void RemoveAll();
    // Index -1 is the selection; null for an empty list or an index out of range.
    ItemRecord* GetItemRecord(int index) const;
    // The height MeasureItem gives.
    int ItemHeight();

    // CListBox overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    int m_nFixedHeight = 0;  // 0: measured

protected:
    // CWnd overrides
    // The item records go with the window.
    void OnDestroy() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // WM_SYSCOLORCHANGE: the list is drawn again in the new colours.
    LRESULT OnSysColorChangeMessage(WPARAM wParam, LPARAM lParam);
};

#pragma once
// CListCtrlColor: an owner-drawn report list with back and text colours per column and per
// cell, a settable row height and cell font, and CHeaderCtrlColor, its header, which paints a
// vertical colour gradient behind the titles and can be made taller by a factor.
//
// Styles: the list adds LVS_OWNERDRAWFIXED itself (created or subclassed) and subclasses its
// own header control.
// Messages: the reflected WM_DRAWITEM (DrawItem) and WM_MEASUREITEM (MeasureItem); the header
// answers WM_PAINT and HDM_LAYOUT.
//
// Colour records are kept in the order given and the first one for a column or cell wins; an
// index beside each list keeps that first colour so that a lookup does not walk the list.

#include "platform/afx/ListCtrl.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CHeaderCtrlColor : public CHeaderCtrl {
    DECLARE_DYNAMIC(CHeaderCtrlColor)

public:
    CHeaderCtrlColor() = default;

    void OnPaint() override;
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);

    std::vector<CString> m_strTitles;  // one per column inserted through the list's InsertColumn
    CString m_strFormat;               // one alignment character per title: '0' left, '1' centre, '2' right
    int m_R = 171, m_G = 199, m_B = 235;
    int m_nGradient = 8;
    float m_fHeight = 1.0f;
    int m_nFontHeight = 12, m_nFontWidth = 0;
    COLORREF m_color = 0;

protected:
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The gradient from the top colour over rc, one row of pixels at a time.
    void FillGradient(CDC& dc, const CRect& rc) const;
};

namespace widgets {

// The DrawText alignment of an alignment character: '0' left, '2' right, anything else centred.
UINT AlignmentOf(char format);

// The colours given for columns or cells, in the order given; the first for a key wins.
class ColorRecords {
public:
    struct Record {
        int32_t row;
        int32_t col;
        COLORREF color;
    };
    void Add(int col, int row, COLORREF color);
    bool Find(int col, int row, COLORREF& color) const;
    void Clear();
    size_t size() const { return m_records.size(); }

private:
    // The first colour per key, in one array probed in order from the key's hash (at most half
    // full): a paint looks up every cell's colours, and this keeps each lookup to a cache line or two.
    struct Slot {
        uint64_t key = 0;
        COLORREF color = 0;
        bool used = false;
    };
    static uint64_t Key(int col, int row) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) | static_cast<uint32_t>(row);
    }
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void Grow();

    std::vector<Record> m_records;
    std::vector<Slot> m_slots;  // a power of two in size, or empty
    size_t m_used = 0;
    int m_shift = 64;
};

}  // namespace widgets

class CListCtrlColor : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlColor)

public:
    CListCtrlColor() = default;

    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    void SetHeaderBKColor(int R, int G, int B, int Gradient);
    void SetHeaderHeight(float Height) { m_Header.m_fHeight = Height; }
    void SetHeaderFontHW(int nHeight, int nWith);
    void SetHeaderTextColor(COLORREF color) { m_Header.m_color = color; }
    int SetTextColor(COLORREF cr);
    void SetFontHW(int nHeight, int nWith);
    void SetRowHeigt(int nHeight);
    void SetColColor(int col, COLORREF color) { m_colColors.Add(col, 0, color); }
    void SetItemColor(int col, int row, COLORREF color) { m_itemColors.Add(col, row, color); }
    void SetColTextColor(int col, COLORREF color) { m_colTextColors.Add(col, 0, color); }
    void SetItemTextColor(int col, int row, COLORREF color) { m_itemTextColors.Add(col, row, color); }
    bool FindColColor(int col, COLORREF& color) const { return m_colColors.Find(col, 0, color); }
    bool FindItemColor(int col, int row, COLORREF& color) const { return m_itemColors.Find(col, row, color); }
    bool FindColTextColor(int col, COLORREF& color) const { return m_colTextColors.Find(col, 0, color); }
    bool FindItemTextColor(int col, int row, COLORREF& color) const {
        return m_itemTextColors.Find(col, row, color);
    }
    // Forgets the cell text colours only.
    void ClearAll() { m_itemTextColors.Clear(); }

    int GetRowHeight() const { return m_nRowHeight; }
    CHeaderCtrlColor& Header() { return m_Header; }

    // CListCtrl overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    void SubclassHeader();
    // The cells' "宋体" font of the size SetFontHW gave, made at the first paint after it.
    CFont& CellFont();

    CHeaderCtrlColor m_Header;
    int m_nRowHeight = 0;
    widgets::ColorRecords m_colColors, m_itemColors, m_colTextColors, m_itemTextColors;
    COLORREF m_color = 0;
    int m_fontHeight = 12, m_fontWidth = 0;
    CFont m_cellFont;
};

#include "src/widgets/ListCtrlColor.h"

#include "src/widgets/ListRowHeight.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/SysMetrics.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CHeaderCtrlColor, CHeaderCtrl)
IMPLEMENT_DYNAMIC(CListCtrlColor, CListCtrl)

namespace {

// A "宋体" font of the given logical height and width, every other field 0.
void MakeSongFont(CFont& font, int height, int width) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    std::strcpy(lf.lfFaceName, "宋体");
    font.CreateFontIndirect(&lf);
}

}  // namespace

namespace widgets {

UINT AlignmentOf(char format) {
    switch (format) {
        case '0':
            return DT_LEFT;
        case '2':
            return DT_RIGHT;
        default:
            return DT_CENTER;
    }
}

void ColorRecords::Add(int col, int row, COLORREF color) {
    m_records.push_back(Record{row, col, color});
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    const uint64_t key = Key(col, row);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used) {
            slot = Slot{key, color, true};
            ++m_used;
            return;
        }
        if (slot.key == key) return;  // an earlier record's colour stays
    }
}

void ColorRecords::Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    const size_t size = old.empty() ? 16 : old.size() * 2;
    m_slots.assign(size, Slot{});
    m_shift = 64 - std::countr_zero(size);
    const size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (!slot.used) continue;
        size_t i = Home(slot.key);
        while (m_slots[i].used) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

bool ColorRecords::Find(int col, int row, COLORREF& color) const {
    if (m_used == 0) return false;
    const uint64_t key = Key(col, row);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.used) return false;
        if (slot.key == key) {
            color = slot.color;
            return true;
        }
    }
}

void ColorRecords::Clear() {
    m_records.clear();
    m_slots.clear();
    m_used = 0;
    m_shift = 64;
}

}  // namespace widgets

// ---- CHeaderCtrlColor ------------------------------------------------------------------

LRESULT CHeaderCtrlColor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HDM_LAYOUT) return OnLayout(wParam, lParam);
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CHeaderCtrlColor::OnLayout(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CHeaderCtrl::WindowProc(HDM_LAYOUT, wParam, lParam);
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (layout && layout->prc && layout->pwpos) {
        const int height = static_cast<int>(static_cast<float>(layout->pwpos->cy) * m_fHeight);
        layout->pwpos->cy = height;
        layout->prc->top = height;
    }
    return result;
}

void CHeaderCtrlColor::FillGradient(CDC& dc, const CRect& rc) const {
    int r = m_R, g = m_G, b = m_B;
    for (int y = rc.top; y <= rc.bottom; ++y) {
        dc.FillSolidRect(rc.left + 1, y, rc.right - rc.left - 1, 1, RGB(r & 0xFF, g & 0xFF, b & 0xFF));
        r = std::max(0, r - m_nGradient);
        g = std::max(0, g - m_nGradient);
        b = std::max(0, b - m_nGradient);
    }
}

void CHeaderCtrlColor::OnPaint() {
    CPaintDC dc(this);
    const int count = GetItemCount();
    CFont font;
    MakeSongFont(font, m_nFontHeight, m_nFontWidth);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_color);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    CRect rc;
    for (int i = 0; i < count; ++i) {
        GetItemRect(i, &rc);
        FillGradient(dc, rc);
        const char format = i < m_strFormat.GetLength() ? m_strFormat[i] : '1';
        const UINT align = widgets::AlignmentOf(format);
        if (format == '0') rc.left += 3;
        if (format == '2') rc.right -= 3;
        rc.OffsetRect(0, (rc.Height() - tm.tmHeight) / 2);
        // A column inserted past the list's InsertColumn has no title: it shows empty.
        if (static_cast<size_t>(i) < m_strTitles.size()) {
            const CString& title = m_strTitles[static_cast<size_t>(i)];
            dc.DrawText(title, title.GetLength(), &rc, align);
        }
    }
    CRect client;
    GetClientRect(&client);
    CRect rest(0, client.top, client.right, client.bottom);
    if (count > 0) {
        GetItemRect(count - 1, &rc);
        rest = CRect(rc.right + 1, rc.top, client.right, rc.bottom);
    }
    if (rest.right > rest.left) FillGradient(dc, rest);
    dc.SelectObject(oldFont);
}

// ---- CListCtrlColor --------------------------------------------------------------------

void CListCtrlColor::PreSubclassWindow() {
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    CListCtrl::PreSubclassWindow();
    SubclassHeader();
    SendMessage(LVM_SETOWNERFILLSROWS, TRUE, 0);
}

int CListCtrlColor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    // A list made by this class gets what a subclassed one gets.
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    SubclassHeader();
    SendMessage(LVM_SETOWNERFILLSROWS, TRUE, 0);
    return 0;
}

void CListCtrlColor::SubclassHeader() {
    if (m_Header.m_hWnd) return;
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && header->m_hWnd) {
        m_Header.SubclassWindow(header->m_hWnd);
    }
}

int CListCtrlColor::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    m_Header.m_strTitles.push_back(lpszColumnHeading ? CString(lpszColumnHeading) : CString());
    char c = '1';
    if (nFormat == LVCFMT_LEFT)
        c = '0';
    else if (nFormat == LVCFMT_CENTER)
        c = '1';
    else if (nFormat == LVCFMT_RIGHT)
        c = '2';
    m_Header.m_strFormat += c;
    return CListCtrl::InsertColumn(nCol, lpszColumnHeading, nFormat, nWidth, nSubItem);
}

void CListCtrlColor::SetHeaderBKColor(int R, int G, int B, int Gradient) {
    m_Header.m_R = R;
    m_Header.m_G = G;
    m_Header.m_B = B;
    m_Header.m_nGradient = Gradient;
}

void CListCtrlColor::SetHeaderFontHW(int nHeight, int nWith) {
    m_Header.m_nFontHeight = nHeight;
    m_Header.m_nFontWidth = nWith;
}

int CListCtrlColor::SetTextColor(COLORREF cr) {
    m_color = cr;
    return 1;
}

void CListCtrlColor::SetFontHW(int nHeight, int nWith) {
    m_fontHeight = nHeight;
    m_fontWidth = nWith;
    m_cellFont.DeleteObject();
}

CFont& CListCtrlColor::CellFont() {
    if (!m_cellFont.GetSafeHandle()) MakeSongFont(m_cellFont, m_fontHeight, m_fontWidth);
    return m_cellFont;
}

void CListCtrlColor::SetRowHeigt(int nHeight) {
    m_nRowHeight = nHeight;
    widgets::RemeasureListRows(this);
}

void CListCtrlColor::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    widgets::MeasureListRow(lpMeasureItemStruct, m_nRowHeight);
}

void CListCtrlColor::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int row = static_cast<int>(lpDrawItemStruct->itemID);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    dc->SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    CFont& cellFont = CellFont();
    const COLORREF back = GetBkColor();
    dc->SetBkMode(TRANSPARENT);
    // The cells' texts are drawn in the cell font, which stays selected from the first text on;
    // the system font is left selected after the last, as each text used to leave it.
    bool cellFontSelected = false;
    // The row's cells, one per column, with their places and texts in one question to the list
    // (a row that is not in the list has none; a list without columns draws no cells). The texts
    // are cut where a 256-byte buffer would cut them.
    LVROWCELL shortRow[64];
    std::vector<LVROWCELL> longRow;
    LVROWCELLS ask{256, static_cast<int>(std::size(shortRow)), shortRow};
    int cells = static_cast<int>(
        SendMessage(LVM_GETROWCELLS, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&ask)));
    if (cells > ask.cCells) {
        longRow.resize(static_cast<size_t>(cells));
        ask.cCells = cells;
        ask.pCells = longRow.data();
        cells = static_cast<int>(
            SendMessage(LVM_GETROWCELLS, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&ask)));
    }
    cells = std::min(cells, ask.cCells);
    const bool report = cells > 0 && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
    for (int col = 0; col < cells; ++col) {
        const LVROWCELL& cell = ask.pCells[col];
        CRect label = cell.rcLabel;
        CRect fill = label;
        if (col == 0) {
            fill.left -= 2;
            // The list leaves the whole row to this paint (see LVM_SETOWNERFILLSROWS): the part
            // of the first column before its label (indent, state image, icon) shows the list's
            // background, as it would under a list that filled the row itself.
            const RECT& bounds = cell.rcBounds;
            if (report && bounds.left < fill.left)
                dc->FillSolidRect(bounds.left, fill.top, fill.left - bounds.left, fill.Height(), back);
        }
        if (selected) {
            dc->FillSolidRect(&fill, ::GetSysColor(COLOR_HIGHLIGHT));
        } else {
            COLORREF color = back;
            // Later colours replace earlier ones: list, then column, then cell.
            FindColColor(col, color);
            FindItemColor(col, row, color);
            dc->FillSolidRect(&fill, color);
        }
        const char format = col < m_Header.m_strFormat.GetLength() ? m_Header.m_strFormat[col] : '1';
        label.OffsetRect(0, (label.Height() - tm.tmHeight) / 2);
        COLORREF textColor = m_color;
        FindColTextColor(col, textColor);
        FindItemTextColor(col, row, textColor);
        dc->SetTextColor(textColor);
        if (!cellFontSelected) {
            dc->SelectObject(&cellFont);
            cellFontSelected = true;
        }
        dc->DrawText(cell.pszText ? cell.pszText : "", cell.cchText, &label, widgets::AlignmentOf(format));
    }
    if (cellFontSelected) dc->SelectStockObject(SYSTEM_FONT);
}

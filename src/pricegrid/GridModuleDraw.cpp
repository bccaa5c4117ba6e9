// The quote grid's layout and painting: columns and rows laid out in the module's rectangle,
// the title row and each row's cells handed to the grid library's cell painter.
#include "src/pricegrid/GridModule.h"

#include "outside/tablectl/Field.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using pricegrid::IsFinanceField;

// Columns at these indexes never show, whatever the width.
bool IsNeverVisible(int index) {
    return index == 10 || index == 11 || index > 22;
}

constexpr DWORD kMixedGroup = 0x8000000;  // the group whose names get 18 characters
constexpr int kNameIndent = 8;            // name cells start this far right of their column
constexpr int kMaxRowsPerPage = 50;
// The colour of the scheme's information text: a damaged group's note is one.
constexpr int kProblemColourSlot = 18;
// The note of a list without members: the table titles' colour.
constexpr int kEmptyNoteColourSlot = 10;
constexpr int kRowsWithoutHeight = 26;

BYTE Channel(COLORREF c, int shift) {
    return static_cast<BYTE>((c >> shift) & 0xFF);
}

}  // namespace

// ---- CGridLine -----------------------------------------------------------------------------------

void CGridLine::DrawGradientW(CDC* pDC, COLORREF from, COLORREF to, const CRect& rc) {
    const int h = rc.bottom - rc.top;
    if (!pDC || h < 1) return;
    int channel[3] = {Channel(from, 0), Channel(from, 8), Channel(from, 16)};
    const int target[3] = {Channel(to, 0), Channel(to, 8), Channel(to, 16)};
    for (int i = 0; i < h; ++i) {
        const int f = h - i;
        pDC->FillSolidRect(rc.left, rc.top + i, rc.Width(), 1, RGB(channel[0], channel[1], channel[2]));
        for (int c = 0; c < 3; ++c) channel[c] += (target[c] + f / 2 - channel[c]) / f;
    }
}

void CGridLine::Draw(CDC* pDC, BOOL selected, COLORREF first, COLORREF second) {
    CGridModule* grid = m_pOwner;
    if (!pDC || !grid) return;
    const COLORREF back = g_MyUiColor[0];
    pDC->FillSolidRect(&m_rect, back);
    // An empty line holds the place of a row the server has yet to send: it shows nothing
    // (no zero code, no zero values) until the reply fills it.
    if (m_lStockID == 0) return;
    CStock* stock = g_MyGetStock(m_lStockID);
    const bool typeZero = grid->m_nTableType == 0;
    // Cells of the right half of a two-column page take the columns moved by half the width.
    const int shift = (grid->m_bTwoColumn && m_nIndex >= grid->m_nRowsPerPage) ? grid->RightHalfShift() : 0;
    const bool bar = g_MySysConfig.IsTableSelBlodBar != 0;

    CField cell;
    cell.m_lStockID = m_lStockID;
    std::memcpy(cell.m_szName, m_szName, sizeof cell.m_szName);
    cell.m_fPreClose = m_fPreClose;
    cell.m_bPrice3Decimal = stock ? stock->IsPrice3Decimal() : 0;
    cell.m_bHandUnit = stock ? stock->IsHandUnit() : 0;
    cell.m_bZQ = stock ? stock->IsZQ() : 0;
    cell.m_bIndex = stock ? stock->IsIndex() : 0;
    cell.m_bFavorite = (m_lStockID > 0 && g_MyZXGGroup.ID2Pos(m_lStockID) >= 0) ? 1 : 0;
    cell.m_fValue130 = m_f130;
    cell.m_bLargeFont = grid->m_bLargeFont;
    cell.m_pModule = grid;

    const int count = std::min(grid->GetFieldCount(), CGridLine::kValues);
    for (int k = 0; k < count; ++k) {
        const CGridField* field = grid->GetField(k);
        if (!field->m_bVisible) continue;
        const short id = field->m_nFieldID;
        float value = 0;
        bool show = true;
        COLORREF background = back;
        int highlight = 0;
        int left = field->m_nLeft + shift;
        int right = field->m_nRight + shift;
        int row = 0;
        if (field->m_bFormula) {
            char name[sizeof field->m_szFormula + 1] = {};  // the field need not be terminated
            std::memcpy(name, field->m_szFormula, sizeof field->m_szFormula);
            value = stock ? static_cast<float>(stock->CalcIndValue(name, 0)) : 0;
        } else if (id == 2 && !selected) {
            value = m_fValue[k];
            background = m_crFlash;
            highlight = 1;
        } else if (id == 0) {
            value = m_fPreClose;
        } else if (id == -12) {
            row = m_nRowNo;
            value = stock ? static_cast<float>(m_lHangYe) : -1.0f;
        } else if (id == -13 || id == -14 || id == -15) {
            value = 0;
        } else if (id == -22 || id == -2) {
            row = m_nRowNo;
            value = m_fValue[k];
        } else if (id == -21 || id == -1) {
            left += kNameIndent;
            right += kNameIndent;
            value = m_fValue[k];
        } else if (id >= 300 && id <= 400) {
            // Slots 0 to 99; 400 names a slot past the end and shows no value.
            const int slot = id - 300;
            show = slot < kValues;
            value = show ? m_fValue[slot] : 0;
            if (id == 302 || id == 308 || id == 318) {
                background = id == 302 ? m_crFlash : id == 308 ? m_crBid : m_crAsk;
                highlight = 1;
            }
        } else {
            value = m_fValue[k];
        }
        if (selected) {
            const CRect rc(field->m_nLeft + shift, m_rect.top, field->m_nRight + shift, m_rect.bottom);
            if (bar)
                DrawGradientW(pDC, first, second, rc);
            else
                pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, g_MyUiColor[13]);
        }
        if (!show) continue;
        cell.m_nFieldID = id;
        cell.m_fValue = value;
        cell.m_crBack = background;
        cell.m_nRow = row;
        cell.m_nMarkType = typeZero ? m_lMarkType : 0;
        cell.m_nL2Status = typeZero ? m_lLv2Stat : 0;
        cell.Size(CRect(left, m_rect.top, right, m_rect.bottom));
        cell.Draw(pDC, highlight, 0);
        if (typeZero && k == 1) m_rcMark = cell.m_rcMark;
        if (typeZero && k == 2) m_rcSecond = cell.m_rcSecond;
    }
}

// ---- CGridModule: layout -------------------------------------------------------------------------

int CGridModule::RightHalfShift() const {
    return (m_rect.left + m_rect.right) / 2 + 1 - m_rect.left;
}

void CGridModule::Size(CRect rc) {
    CModule::Size(rc);
    int charWidth = 0;
    int charHeight = 0;
    if (m_pChildView) {
        charWidth = m_bLargeFont ? m_pChildView->m_nBigCharWidth : m_pChildView->m_nCharWidth;
        charHeight = m_bLargeFont ? m_pChildView->m_nBigCharHeight : m_pChildView->m_nCharHeight;
    }
    m_nRowHeight = static_cast<short>(charHeight + 6);
    if (m_nRowHeight <= 0)
        m_nRowsPerPage = kRowsWithoutHeight;
    else
        m_nRowsPerPage = static_cast<short>(std::clamp(rc.Height() / m_nRowHeight - 1, 1, kMaxRowsPerPage));

    const int width = m_bTwoColumn ? rc.Width() / 2 : rc.Width();
    const int limit = rc.left + width;
    int x = rc.left;
    for (int i = 0; i < GetFieldCount(); ++i) {
        CGridField* field = GetField(i);
        const short id = field->m_nFieldID;
        field->m_nLeft = static_cast<short>(x);
        int chars = field->m_nWidth;
        if (IsFinanceField(id)) chars = m_Group.m_StrategyData.GetValueWidth(id);
        if (chars == 0) chars = CStock::GetValueWidth(id);
        if (id == -1 && m_Group.m_dwType == kMixedGroup) chars = 18;
        if (id == 57 || id == 58) chars = 12;
        const bool candidate = i < 4 || i >= m_nColScroll + 4;
        if (!candidate) {
            field->m_bVisible = 0;
        } else if (x >= limit) {
            field->m_bVisible = 0;
            x = limit;
        } else if (IsNeverVisible(i)) {
            field->m_bVisible = 0;
        } else {
            field->m_bVisible = 1;
            x += chars * charWidth + 2;
        }
        field->m_nRight = static_cast<short>(IsNeverVisible(i) ? field->m_nLeft : x);
    }

    const int page = std::min(PageRows(), kLines);
    const int middle = (rc.left + rc.right) / 2;
    for (int i = 0; i < page && i < m_arrLine.GetSize(); ++i) {
        CGridLine* line = Line(i);
        const bool rightHalf = m_bTwoColumn && i >= m_nRowsPerPage;
        line->m_rect.left = !m_bTwoColumn ? rc.left : rightHalf ? middle + 1 : rc.left;
        line->m_rect.right = !m_bTwoColumn ? rc.right : rightHalf ? rc.right : middle;
        line->m_rect.top = rc.top + m_nRowHeight * (i % m_nRowsPerPage + 1);
        line->m_rect.bottom = line->m_rect.top + m_nRowHeight - 1;
    }
}

// ---- CGridModule: drawing ------------------------------------------------------------------------

void CGridModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    const int page = std::min(PageRows(), kLines);
    {
        // The background: every row drawn below fills its own rectangle first, so the module's
        // fill leaves the rows out (a page of a large window is several megabytes of pixels).
        std::vector<CRect> rows;
        for (int i = 0; i < m_nShowRows && i < page; ++i) rows.push_back(Line(i)->m_rect);
        DrawBackground(pDC, flag, rows);
    }
    CFont* font = nullptr;
    if (m_pChildView) font = m_bLargeFont ? &m_pChildView->m_fontSong16Bold : &m_pChildView->m_fontSys1;
    CFont* old = (font && font->GetSafeHandle()) ? pDC->SelectObject(font) : nullptr;

    const int halves = m_bTwoColumn ? 2 : 1;
    CField title;
    for (int k = 0; k < GetFieldCount(); ++k) {
        const CGridField* field = GetField(k);
        if (!field->m_bVisible) continue;
        const short id = field->m_nFieldID;
        CString text;
        char align = 'R';
        if (field->m_bFormula) {
            text = CString(field->m_szFormula,
                           static_cast<int>(::strnlen(field->m_szFormula, sizeof field->m_szFormula)));
        } else if (id < -199 || IsFinanceField(id)) {
            text = m_Group.m_StrategyData.Field2String(id);
            if (m_Group.m_StrategyData.GetDTAlign(id) == 0) align = 'L';
        } else {
            text = CStock::Field2String(id);
        }
        if (id == -1) align = 'L';
        const int arrow = k == m_nSortCol ? m_nSortDir : 0;
        for (int half = 0; half < halves; ++half) {
            const int shift = half ? RightHalfShift() : 0;
            title.Size(CRect(field->m_nLeft + shift, m_rect.top, field->m_nRight + shift,
                             m_rect.top + m_nRowHeight - 1));
            title.DrawTitle(pDC, text, arrow, align);
        }
    }

    for (int i = 0; i < m_nShowRows && i < page; ++i) {
        CGridLine* line = Line(i);
        line->m_nRowNo = static_cast<short>(m_nFirstRow + i + 1);
        line->Draw(pDC, line->m_nIndex == m_nSelRow, m_crSel[0], m_crSel[1]);
    }
    if (m_nShowRows == 0 && m_Group.m_strProblem.IsEmpty() && m_Group.m_arrStock.GetSize() == 0 &&
        m_Group.m_arrID.GetSize() == 0 && g_MyStocksArray.GetSize() > 0 && m_nRowHeight > 0 &&
        2 * m_nRowHeight <= m_rect.Height()) {
        // A list without members (once the market's code list is in) says so where its first
        // row would be, rather than leaving a bare table that looks as if its page had not come.
        CString note;
        if (m_Group.m_strClassName == CGroup::kFavouritesClass)
            note = "自选股中还没有股票：在报价表或分析图中按 Alt+Z，可把当前股票加入自选股。";
        else if (!m_Group.m_strGroupName.IsEmpty())
            note = m_Group.m_strGroupName + " 中没有证券。";
        else
            note = "这个板块中没有证券。";
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(static_cast<COLORREF>(g_MyUiColor[kEmptyNoteColourSlot]));
        CRect rc(m_rect.left + 8, m_rect.top + m_nRowHeight + 4, m_rect.right - 8,
                 m_rect.top + 2 * m_nRowHeight + 4);
        pDC->DrawText(note, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (m_nShowRows == 0 && !m_Group.m_strProblem.IsEmpty()) {
        // An empty group whose file was damaged says so where its first rows would be, a
        // sentence a row, so that the name of the copy kept aside is not cut off in a narrow
        // table.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(static_cast<COLORREF>(g_MyUiColor[kProblemColourSlot]));
        const char* const kKeptAside = "；原文件已另存为";
        const int cut = static_cast<int>(std::strlen("；"));
        CString rest = m_Group.m_strProblem;
        for (int row = 1; !rest.IsEmpty() && (row + 1) * m_nRowHeight <= m_rect.Height(); ++row) {
            const int end = rest.Find(kKeptAside);
            const CString sentence = end < 0 ? rest : rest.Left(end + cut);
            rest = end < 0 ? CString() : rest.Mid(end + cut);
            CRect rc(m_rect.left + 8, m_rect.top + row * m_nRowHeight + 4, m_rect.right - 8,
                     m_rect.top + (row + 1) * m_nRowHeight + 4);
            pDC->DrawText(sentence, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    }
    if (old) pDC->SelectObject(old);
}

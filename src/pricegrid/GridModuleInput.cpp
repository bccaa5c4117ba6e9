// The quote grid's pointer and key input: hit tests, selection, column-border resizing, row
// dragging in user groups, opening other views on the selected stock and user marks.
#include "src/pricegrid/GridModule.h"

#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/PricegridResources.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/UserDefMark.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

constexpr int kBorderZone = 2;       // pixels left of a column's right edge that grab its border
constexpr int kDragLineOffset = 23;  // the resize line starts this much lower unless spanning all

bool IsUserGroup(const CGroup& group) {
    return group.m_strClassName == CGroup::kFavouritesClass || group.m_strClassName == CGroup::kUserClass;
}

}  // namespace

// ---- Hit tests -----------------------------------------------------------------------------------

short CGridModule::Point2Pos(CPoint pt) const {
    if (m_nRowHeight <= 0) return -1;
    int a = (pt.y - m_rect.top - m_nRowHeight) / m_nRowHeight;
    if (a < 0) return -1;
    if (m_bTwoColumn && pt.x > (m_rect.left + m_rect.right) / 2) a += m_nRowsPerPage;
    if (a >= m_nShowRows || a >= kLines) return -1;
    CRect rc(Line(a)->m_rect);
    rc.InflateRect(1, 1);
    return rc.PtInRect(pt) ? static_cast<short>(a) : -1;
}

short CGridModule::Point2Col(CPoint pt) const {
    if (pt.y - m_rect.top - m_nRowHeight >= 0) return -1;
    for (int k = 0; k < GetFieldCount(); ++k) {
        const CGridField* field = GetField(k);
        if (field->m_bVisible && field->m_nLeft <= pt.x && pt.x <= field->m_nRight)
            return static_cast<short>(k);
    }
    return -1;
}

CRect CGridModule::Pos2Rect(int row) const {
    if (row < 0 || row >= m_arrLine.GetSize()) return CRect(0, 0, 0, 0);
    return CRect(Line(row)->m_rect);
}

int CGridModule::GetCurColRow(CPoint pt, int& column, int& row) const {
    for (int k = 1; k <= 2 && k < GetFieldCount(); ++k) {
        const CGridField* field = GetField(k);
        if (pt.x < field->m_nLeft || pt.x > field->m_nRight) continue;
        if (pt.y < m_rect.top || pt.y > m_rect.bottom - 1) continue;
        const short pos = Point2Pos(pt);
        if (pos < 0) return 0;
        column = k;
        row = pos;
        return 1;
    }
    return 0;
}

// ---- Mouse ---------------------------------------------------------------------------------------

void CGridModule::LButtonDown(CPoint pt) {
    const short pos = Point2Pos(pt);
    if (pos >= 0) {
        if (pos != m_nSelRow) {
            m_nSelRow = pos;
            NotifyOwner();
        }
        if (IsUserGroup(m_Group) && m_Group.m_nSortID == 0) {
            m_nDragRow = m_nSelRow;
            m_nDragFirstRow = m_nFirstRow;
        }
    } else if (m_bTitleSort && pt.y >= m_rect.top && pt.y <= m_rect.top + m_nRowHeight - 1) {
        // The title cell under the point, in the right half too on a two-column page.
        const int halves = m_bTwoColumn ? 2 : 1;
        for (int k = 0; k < GetFieldCount(); ++k) {
            const CGridField* field = GetField(k);
            if (!field->m_bVisible) continue;
            bool hit = false;
            for (int half = 0; half < halves && !hit; ++half) {
                const int shift = half ? (m_rect.left + m_rect.right) / 2 + 1 : 0;
                hit = field->m_nLeft + shift <= pt.x && pt.x <= field->m_nRight + shift;
            }
            if (hit) {
                TitleClick(k);
                break;
            }
        }
    }
    if (m_bOverBorder) {
        ::SetCursor(pricegrid::LoadGridCursor(IDC_COLUMN_BORDER));
        m_bResizing = 1;
    }
}

void CGridModule::DrawResizeLine(int x) {
    if (!m_pOwner || !::IsWindow(m_pOwner->m_hWnd)) return;
    const CRect line(x, m_rect.top + (m_nDragLineMode < 0 ? 0 : kDragLineOffset), x + 1, m_rect.bottom);
    const CRect last(m_rcDragLine);
    CClientDC dc(m_pOwner);
    dc.DrawDragRect(&line, CSize(1, 1), last.IsRectEmpty() ? nullptr : &last, CSize(1, 1));
    m_rcDragLine = line;
}

void CGridModule::MouseMove(CPoint pt) {
    if (m_bResizing) {
        ::SetCursor(pricegrid::LoadGridCursor(IDC_COLUMN_BORDER));
        DrawResizeLine(pt.x);
        return;
    }
    m_bOverBorder = 0;
    for (int k = 0; k < GetFieldCount(); ++k) {
        const CGridField* field = GetField(k);
        if (!field->m_bVisible) continue;
        if (pt.x < field->m_nRight - kBorderZone || pt.x > field->m_nRight) continue;
        if (pt.y < m_rect.top || pt.y > m_rect.bottom - 1) continue;
        ::SetCursor(pricegrid::LoadGridCursor(IDC_COLUMN_BORDER));
        m_bOverBorder = 1;
        m_nResizeX = pt.x;
        m_nResizeCol = k;
        m_nDragLineMode = -1;
        return;
    }
    if (m_nDragRow >= 0) ::SetCursor(pricegrid::LoadGridCursor(IDC_ROW_DRAG));
}

void CGridModule::LButtonUp(CPoint pt) {
    if (m_bResizing) {
        if (m_nResizeCol >= 0 && m_nResizeCol < GetFieldCount()) {
            CGridField* field = GetField(m_nResizeCol);
            const int delta = pt.x - m_nResizeX;
            const int width = field->m_nRight - field->m_nLeft;
            // Column 0 may shrink past its width; the others refuse it.
            if (m_nResizeCol == 0 || -delta <= width) {
                field->m_nRight = static_cast<short>(field->m_nRight + delta);
                int x = field->m_nRight;
                for (int k = m_nResizeCol + 1; k < GetFieldCount(); ++k) {
                    CGridField* next = GetField(k);
                    const int w = next->m_nRight - next->m_nLeft;
                    next->m_nLeft = static_cast<short>(x);
                    next->m_nRight = static_cast<short>(x + w);
                    x = next->m_nRight;
                }
            }
        }
        m_bResizing = 0;
        m_rcDragLine = RECT{};
        NotifyOwner();
    }
    if (m_nDragRow >= 0) {
        const short pos = Point2Pos(pt);
        if (pos >= 0) EndRowDrag(pos);
        ::SetCursor(g_MyCursorArrow ? g_MyCursorArrow : ::LoadCursor(nullptr, IDC_ARROW));
        m_nDragRow = -1;
    }
}

void CGridModule::EndRowDrag(int target) {
    if (target == m_nDragRow) return;
    const int source = m_nDragFirstRow + m_nDragRow;
    int to = m_nFirstRow + target;
    m_nDragFirstRow = 0;
    const int ids = static_cast<int>(m_Group.m_arrID.GetSize());
    const int stocks = static_cast<int>(m_Group.m_arrStock.GetSize());
    if (source < 0 || source >= ids || source >= stocks) return;
    to = std::clamp(to, 0, std::min(ids, stocks));
    const int removeAt = source >= to ? source + 1 : source;
    m_Group.m_arrID.InsertAt(to, m_Group.m_arrID.GetAt(source));
    m_Group.m_arrID.RemoveAt(removeAt);
    m_Group.m_arrStock.InsertAt(to, m_Group.m_arrStock.GetAt(source));
    m_Group.m_arrStock.RemoveAt(removeAt);
    if (!m_Group.CreateGroup()) OutputDebugString("CGridModule: the dragged group could not be written");
    m_Group.init();
    Load();
    RequestData();
}

int CGridModule::RButtonUp(CPoint pt) {
    const short pos = Point2Pos(pt);
    if (pos >= 0 && pos != m_nSelRow) {
        m_nSelRow = pos;
        NotifyOwner();
    }
    return pos;
}

void CGridModule::LButtonDblClk(CPoint pt) {
    const short pos = Point2Pos(pt);
    if (pos < 0) return;
    if (pos != m_nSelRow) {
        m_nSelRow = pos;
        NotifyOwner();
    }
    OpenSelected();
}

// ---- Keys and typed codes ------------------------------------------------------------------------

LONG CGridModule::SelectedStock() const {
    if (m_nSelRow < 0 || m_nSelRow >= m_nShowRows) return 0;
    return Line(m_nSelRow)->m_lStockID;
}

int CGridModule::OpenSelected() {
    const LONG stockId = SelectedStock();
    // A row still waiting for the server's page holds no stock: there is nothing to open.
    if (stockId <= 0 || !m_pOwner) return 0;
    return pricegrid::OpenStockPage(dynamic_cast<CPanelView*>(m_pOwner), stockId, &m_Group);
}

int CGridModule::KeyDown(UINT nChar) {
    if (PageKey(nChar)) return 1;
    switch (nChar) {
        case VK_RETURN:
            return OpenSelected();
        case VK_UP:
        case VK_DOWN: {
            if (m_nTotal == 0) return 0;
            const int n = std::min<int>(m_nShowRows, PageRows());
            if (n <= 0) return 0;
            int row = m_nSelRow;
            if (nChar == VK_UP)
                row = row <= 0 ? n - 1 : row - 1;
            else
                row = row >= n - 1 ? 0 : row + 1;
            row = std::clamp(row, 0, n - 1);
            if (row == m_nSelRow) return 0;
            m_nSelRow = static_cast<short>(row);
            NotifyOwner();
            return 1;
        }
        case VK_LEFT:
        case VK_RIGHT: {
            int scroll = m_nColScroll;
            if (nChar == VK_LEFT)
                scroll = std::max(0, scroll - 1);
            else if (GetFieldCount() > 0 && scroll < GetFieldCount() - 5)
                ++scroll;
            if (scroll == m_nColScroll) return 0;
            m_nColScroll = static_cast<short>(scroll);
            Size(m_rect);
            NotifyOwner();
            return 1;
        }
        default:
            return 0;
    }
}

int CGridModule::Input(CString text) {
    struct Code {
        const char* text;
        int viewType;
        int flag;
        enum { Stock, StockData, MainPage, MultiStock } then;
    };
    static constexpr Code kCodes[] = {
        {"01", 6, 1, Code::Stock},     {"02", 7, 1, Code::Stock},      {"05", 3, 0, Code::MainPage},
        {"10", 5, 1, Code::StockData}, {"11", 4, 1, Code::MultiStock},
    };
    const LONG stockId = SelectedStock();
    if (stockId == 0) return 0;
    CChildView* child = g_MyChildView;
    if (!child) return 0;
    for (const Code& code : kCodes) {
        if (text != code.text) continue;
        child->ActivePanelView(code.viewType, code.flag);
        CPanelView* page = child->m_pCurView;
        if (!page) return 1;
        if (code.then == Code::MainPage && pricegrid::MainQuotePage().setGroup)
            pricegrid::MainQuotePage().setGroup(page, m_Group);
        if (code.then == Code::MultiStock && pricegrid::MultiStock().setGroup)
            pricegrid::MultiStock().setGroup(page, m_Group);
        page->SetStockID(stockId);
        if (code.then != Code::Stock) page->RequestData();
        return 1;
    }
    return 0;
}

int CGridModule::OnMenu(UINT nID) {
    if (nID != ID_GROUPS_OF_STOCK) return CModule::OnMenu(nID);
    if (m_nSelRow < 0 || m_nSelRow >= m_nShowRows) return CModule::OnMenu(nID);
    const LONG stockId = Line(m_nSelRow)->m_lStockID;
    if (stockId <= 0) return CModule::OnMenu(nID);
    if (pricegrid::PickGroups(m_pOwner, stockId) == 1 && g_MyChildView) g_MyChildView->m_nViewType = 0;
    return 1;
}

// ---- User marks ----------------------------------------------------------------------------------

void CGridModule::SetUserDefMark(int row, UINT command, const char* text) {
    if (row < 0 || row >= m_arrLine.GetSize()) return;
    CGridLine* line = Line(row);
    const LONG old = line->m_lMarkType;
    LONG type = old;
    if (command == ID_MARK_NONE)
        type = 0;
    else if (command >= ID_MARK_FIRST && command < ID_MARK_TEXT)
        type = static_cast<LONG>(command - ID_MARK_FIRST + 1);
    else if (command == ID_MARK_TEXT)
        type = 7;
    line->m_lMarkType = type;
    if (m_pMarkMng) {
        if (old == 0 && type >= 1)
            m_pMarkMng->AddItem(line->m_lStockID, type, text ? text : "");
        else if (type == 0 && old > 0)
            m_pMarkMng->Delete(line->m_lStockID);
        else if (type != old || (type == 7 && old == 7))
            m_pMarkMng->ModifyType(line->m_lStockID, type, text ? text : "");
    }
    if (type != old) NotifyOwner();
}

void CGridModule::UpdateDefuserMark() {
    for (int i = 0; i < m_nShowRows && i < kLines; ++i) {
        CGridLine* line = Line(i);
        line->m_lMarkType = m_pMarkMng ? m_pMarkMng->GetFromStockId(line->m_lStockID) : 0;
    }
    NotifyOwner();
}

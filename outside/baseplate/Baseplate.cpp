#include "outside/baseplate/Baseplate.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/Msg.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

CPoint PointOf(LPARAM lParam) {
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

constexpr int kWheelRows = 3;

}  // namespace

// ---- mo_manager ------------------------------------------------------------------------------

mo_manager::mo_manager() = default;

mo_manager::~mo_manager() {
    for (mo_element* e : m_elements) e->m_manager = nullptr;
}

void mo_manager::add(mo_element* element) {
    if (std::find(m_elements.begin(), m_elements.end(), element) == m_elements.end())
        m_elements.push_back(element);
    if (!m_focus && element->takes_focus()) m_focus = element;
}

void mo_manager::remove(mo_element* element) {
    std::erase(m_elements, element);
    if (m_focus == element) m_focus = nullptr;
    if (m_pressed == element) m_pressed = nullptr;
}

mo_element* mo_manager::ElementAt(CPoint point) const {
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        if ((*it)->get_rect().PtInRect(point)) return *it;
    return nullptr;
}

void mo_manager::Paint() {
    CWnd* wnd = CWnd::FromHandle(m_hwnd);
    CPaintDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    for (mo_element* e : m_elements) e->on_draw(&mem, e->get_rect());
}

bool mo_manager::handle_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT ignored = 0;
    if (!result) result = &ignored;
    switch (message) {
        case WM_PAINT:
            if (!m_hwnd) return false;
            Paint();
            *result = 0;
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            mo_element* target = ElementAt(PointOf(lParam));
            m_pressed = target;
            if (target && target->takes_focus()) m_focus = target;
            return target && target->process_message(message, wParam, lParam, result);
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE: {
            mo_element* target = m_pressed ? m_pressed : ElementAt(PointOf(lParam));
            if (message != WM_MOUSEMOVE) m_pressed = nullptr;
            return target && target->process_message(message, wParam, lParam, result);
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
            return m_focus && m_focus->process_message(message, wParam, lParam, result);
        default:
            return false;
    }
}

// ---- mo_element ------------------------------------------------------------------------------

mo_element::mo_element() = default;

mo_element::mo_element(const mo_element& other) : m_rect(other.m_rect) {}

mo_element::~mo_element() {
    if (m_manager) m_manager->remove(this);
}

bool mo_element::create(mo_manager* manager, mo_element* parent) {
    if (!manager) return false;
    m_manager = manager;
    m_parent = parent;
    manager->add(this);
    LRESULT result = 0;
    process_message(WM_CREATE, 0, 0, &result);
    return true;
}

void mo_element::set_rect(const CRect& rect) {
    m_rect = rect;
    LRESULT result = 0;
    process_message(WM_SIZE, 0, MAKELPARAM(rect.Width(), rect.Height()), &result);
}

void mo_element::invalid() {
    HWND h = hwnd();
    if (h && ::IsWindow(h)) ::InvalidateRect(h, &m_rect, FALSE);
}

bool mo_element::process_message(UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

void mo_element::on_draw(CDC*, const CRect&) {}

// ---- mo_list ---------------------------------------------------------------------------------

mo_list::mo_list() = default;

mo_list::mo_list(const mo_list& other)
    : mo_element(other),
      m_rowHeights(other.m_rowHeights),
      m_colWidths(other.m_colWidths),
      m_fixedRows(other.m_fixedRows),
      m_fixedCols(other.m_fixedCols) {}

void mo_list::add_row(int height, int) {
    m_rowHeights.push_back(std::max(height, 1));
}

void mo_list::add_col(int width, int) {
    m_colWidths.push_back(std::max(width, 1));
}

void mo_list::clear() {
    m_rowHeights.clear();
    m_colWidths.clear();
    m_posV = m_posH = 0;
    m_startRow = m_startCol = 0;
    m_endRow = m_endCol = -1;
    m_select = {0, 0};
}

void mo_list::calculte() {
    calculte_row();
    calculte_col();
}

void mo_list::calculte_row() {
    const int total = get_total_row();
    const int fixed = std::min(m_fixedRows, total);
    int y = m_rect.top;
    for (int r = 0; r < fixed; ++r) y += m_rowHeights[r];
    m_posV = std::clamp(m_posV, 0, std::max(0, total - fixed - 1));
    m_startRow = fixed + m_posV;
    m_endRow = m_startRow - 1;
    for (int r = m_startRow; r < total && y < m_rect.bottom; ++r) {
        y += m_rowHeights[r];
        m_endRow = r;
    }
}

void mo_list::calculte_col() {
    const int total = get_cols();
    const int fixed = std::min(m_fixedCols, total);
    int x = m_rect.left;
    for (int c = 0; c < fixed; ++c) x += m_colWidths[c];
    m_posH = std::clamp(m_posH, 0, std::max(0, total - fixed - 1));
    m_startCol = fixed + m_posH;
    m_endCol = m_startCol - 1;
    for (int c = m_startCol; c < total && x < m_rect.right; ++c) {
        x += m_colWidths[c];
        m_endCol = c;
    }
}

int mo_list::RowY(int row) const {
    int y = m_rect.top;
    if (row < m_fixedRows) {
        for (int r = 0; r < row; ++r) y += m_rowHeights[r];
        return y;
    }
    for (int r = 0; r < std::min(m_fixedRows, get_total_row()); ++r) y += m_rowHeights[r];
    for (int r = m_startRow; r < row; ++r) y += m_rowHeights[r];
    return y;
}

int mo_list::ColX(int col) const {
    int x = m_rect.left;
    if (col < m_fixedCols) {
        for (int c = 0; c < col; ++c) x += m_colWidths[c];
        return x;
    }
    for (int c = 0; c < std::min(m_fixedCols, get_cols()); ++c) x += m_colWidths[c];
    for (int c = m_startCol; c < col; ++c) x += m_colWidths[c];
    return x;
}

CRect mo_list::cell_rect(int row, int col) const {
    if (row < 0 || col < 0 || row >= get_total_row() || col >= get_cols()) return CRect();
    const bool rowShown = row < m_fixedRows || (row >= m_startRow && row <= m_endRow);
    const bool colShown = col < m_fixedCols || (col >= m_startCol && col <= m_endCol);
    if (!rowShown || !colShown) return CRect();
    const int x = ColX(col);
    const int y = RowY(row);
    return CRect(x, y, x + m_colWidths[col], y + m_rowHeights[row]);
}

mo_item_id mo_list::calculte_xy(CPoint point) const {
    if (!m_rect.PtInRect(point)) return {};
    auto rows = [&](auto&& f) {
        for (int r = 0; r < std::min(m_fixedRows, get_total_row()); ++r) f(r);
        for (int r = m_startRow; r <= m_endRow; ++r) f(r);
    };
    auto cols = [&](auto&& f) {
        for (int c = 0; c < std::min(m_fixedCols, get_cols()); ++c) f(c);
        for (int c = m_startCol; c <= m_endCol; ++c) f(c);
    };
    mo_item_id hit;
    rows([&](int r) {
        cols([&](int c) {
            if (cell_rect(r, c).PtInRect(point)) hit = {r, c};
        });
    });
    return hit;
}

int mo_list::RowsPerPage() const {
    return std::max(1, m_endRow - m_startRow + 1);
}

void mo_list::set_pos_v(int row) {
    m_posV = row - m_fixedRows;
    calculte_row();
}

void mo_list::set_pos_h(int col) {
    m_posH = col - m_fixedCols;
    calculte_col();
}

void mo_list::MoveSelection(int row, int col) {
    row = std::clamp(row, 0, std::max(0, get_total_row() - 1));
    col = std::clamp(col, 0, std::max(0, get_cols() - 1));
    if (row >= m_fixedRows) {
        if (row < m_startRow)
            set_pos_v(row);
        else if (row > m_endRow)
            set_pos_v(m_startRow + (row - m_endRow));
    }
    if (col >= m_fixedCols) {
        if (col < m_startCol)
            set_pos_h(col);
        else if (col > m_endCol)
            set_pos_h(m_startCol + (col - m_endCol));
    }
    const mo_item_id next{row, col};
    const bool changed = next != m_select;
    m_select = next;
    invalid();
    if (changed) {
        LRESULT result = 0;
        process_message(MO_SELCHANGED, 0, 0, &result);
    }
}

void mo_list::on_draw(CDC* dc, const CRect&) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    auto drawRow = [&](int r) {
        auto drawCell = [&](int c) {
            mo_draw_item item{{r, c}, cell_rect(r, c), dc};
            LRESULT result = 0;
            process_message(MO_DRAWITEM, reinterpret_cast<WPARAM>(&item), 0, &result);
        };
        for (int c = 0; c < std::min(m_fixedCols, get_cols()); ++c) drawCell(c);
        for (int c = m_startCol; c <= m_endCol; ++c) drawCell(c);
    };
    for (int r = 0; r < std::min(m_fixedRows, get_total_row()); ++r) drawRow(r);
    for (int r = m_startRow; r <= m_endRow; ++r) drawRow(r);
    dc->RestoreDC(saved);
}

void mo_list::on_key_down(UINT key) {
    int row = m_select.row;
    int col = m_select.col;
    switch (key) {
        case VK_UP:
            --row;
            break;
        case VK_DOWN:
            ++row;
            break;
        case VK_LEFT:
            --col;
            break;
        case VK_RIGHT:
            ++col;
            break;
        case VK_PRIOR:
            row -= RowsPerPage();
            break;
        case VK_NEXT:
            row += RowsPerPage();
            break;
        case VK_HOME:
            row = m_fixedRows;
            break;
        case VK_END:
            row = get_total_row() - 1;
            break;
        default:
            return;
    }
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT)
        row = std::max(row, std::min(m_fixedRows, get_total_row() - 1));
    MoveSelection(row, col);
}

void mo_list::on_lbutton_up(CPoint point) {
    const mo_item_id hit = calculte_xy(point);
    if (hit.row < 0) return;
    MoveSelection(hit.row, hit.col);
}

void mo_list::on_vscroll(UINT code, int pos) {
    switch (code) {
        case SB_LINEUP:
            set_pos_v(m_startRow - 1);
            break;
        case SB_LINEDOWN:
            set_pos_v(m_startRow + 1);
            break;
        case SB_PAGEUP:
            set_pos_v(m_startRow - RowsPerPage());
            break;
        case SB_PAGEDOWN:
            set_pos_v(m_startRow + RowsPerPage());
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            set_pos_v(m_fixedRows + pos);
            break;
        case SB_TOP:
            set_pos_v(m_fixedRows);
            break;
        case SB_BOTTOM:
            set_pos_v(get_total_row());
            break;
        default:
            return;
    }
    invalid();
}

bool mo_list::process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SIZE:
            calculte();
            return false;
        case WM_KEYDOWN:
            on_key_down(static_cast<UINT>(wParam));
            *result = 0;
            return true;
        case WM_LBUTTONUP:
            on_lbutton_up(PointOf(lParam));
            *result = 0;
            return true;
        case WM_VSCROLL:
            on_vscroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            *result = 0;
            return true;
        case WM_MOUSEWHEEL: {
            const short delta = static_cast<short>(HIWORD(wParam));
            on_vscroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            for (int i = 1; i < kWheelRows; ++i) on_vscroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            *result = 1;
            return true;
        }
        default:
            return false;
    }
}

#pragma once
// baseplate: a small UI foundation of drawn elements inside one window.
//
// A mo_manager is bound to a window (set_hwnd); the window offers it every message
// (handle_message). The manager paints its elements on WM_PAINT, hands mouse messages to the
// element under the pointer (or to the one that had the last press), and keys, wheel turns and
// scroll messages to the element that took the last click (the first list created until then).
// Elements see messages through the virtual process_message and may answer them.
//
// mo_list: rows and columns of fixed sizes, the first fixed rows and columns never scroll.
// It draws each visible cell by sending itself MO_DRAWITEM (1129) with a mo_draw_item, and tells
// itself of a new selected cell with MO_SELCHANGED (1131). Arrow keys, Page Up/Down, Home/End,
// the wheel and WM_VSCROLL scroll it; a left-button release selects the cell under the pointer.
//
// User-interface thread only.

#include "platform/afx/Wnd.h"
#include "platform/core/Geometry.h"

#include <vector>

class CDC;

constexpr UINT MO_DRAWITEM = 1129;    // wParam: mo_draw_item*
constexpr UINT MO_SELCHANGED = 1131;  // no parameters

struct mo_item_id {
    int row = -1;
    int col = -1;
    bool operator==(const mo_item_id&) const = default;
};

// One cell to draw: its row and column, its rectangle in the window, and the context.
struct mo_draw_item {
    mo_item_id id;
    CRect rect;
    CDC* dc = nullptr;
};

class mo_element;

class mo_manager {
public:
    mo_manager();
    ~mo_manager();
    mo_manager(const mo_manager&) = delete;
    mo_manager& operator=(const mo_manager&) = delete;

    void set_hwnd(HWND hwnd) { m_hwnd = hwnd; }
    HWND get_hwnd() const { return m_hwnd; }
    // Offers a message to the elements; true when one handled it (its result in *result).
    bool handle_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

    // Element bookkeeping (create and the element's destructor call these).
    void add(mo_element* element);
    void remove(mo_element* element);
    mo_element* focus() const { return m_focus; }

private:
    mo_element* ElementAt(CPoint point) const;
    void Paint();

    HWND m_hwnd = nullptr;
    std::vector<mo_element*> m_elements;  // borrowed, in creation order
    mo_element* m_focus = nullptr;        // keys, wheel, scroll
    mo_element* m_pressed = nullptr;      // mouse messages between press and release
};

class mo_element {
public:
    mo_element();
    mo_element(const mo_element& other);
    mo_element& operator=(const mo_element&) = delete;
    virtual ~mo_element();

    // Joins the manager (parent is kept for the element's own use) and sends itself WM_CREATE.
    virtual bool create(mo_manager* manager, mo_element* parent);
    CRect get_rect() const { return m_rect; }
    // Moves the element and sends itself WM_SIZE with the new size.
    void set_rect(const CRect& rect);
    // Asks the window to repaint the element's rectangle.
    void invalid();

    // The element's own handling; true when handled (result in *result).
    virtual bool process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void on_draw(CDC* dc, const CRect& rect);

    mo_manager* manager() const { return m_manager; }
    HWND hwnd() const { return m_manager ? m_manager->get_hwnd() : nullptr; }
    virtual bool takes_focus() const { return false; }

protected:
    friend class mo_manager;
    mo_manager* m_manager = nullptr;
    mo_element* m_parent = nullptr;
    CRect m_rect;
};

class mo_list : public mo_element {
public:
    mo_list();
    mo_list(const mo_list& other);

    // Appends a row of the given height (the flag is kept for the caller's use).
    void add_row(int height, int flag = 1);
    void add_col(int width, int flag = 1);
    void set_fixed_row(int n) { m_fixedRows = n; }
    void set_fixed_col(int n) { m_fixedCols = n; }
    // Removes every row and column and the scroll positions; the selection goes to (0, 0).
    void clear();
    int get_cols() const { return static_cast<int>(m_colWidths.size()); }
    int get_fixed_row() const { return m_fixedRows; }
    int get_fixed_col() const { return m_fixedCols; }
    int get_total_row() const { return static_cast<int>(m_rowHeights.size()); }
    // First and last scrolling row (column) in view; end < start when none is.
    int get_start_row() const { return m_startRow; }
    int get_end_row() const { return m_endRow; }
    int get_start_col() const { return m_startCol; }
    int get_end_col() const { return m_endCol; }

    // Lays the list out for its rectangle: the rows and columns in view.
    void calculte();
    void calculte_row();
    void calculte_col();
    // The cell at a point of the window; row and column -1 when none.
    mo_item_id calculte_xy(CPoint point) const;
    // Scrolls so that the scrolling part starts with the row (column) of that index; kept in range.
    void set_pos_v(int row);
    void set_pos_h(int col);

    mo_item_id get_select() const { return m_select; }
    void set_select_cell(mo_item_id id) { m_select = id; }
    // The cell's rectangle in the window (empty when it is not in view).
    CRect cell_rect(int row, int col) const;

    void on_draw(CDC* dc, const CRect& rect) override;
    void on_key_down(UINT key);
    void on_lbutton_up(CPoint point);
    void on_vscroll(UINT code, int pos);
    bool process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool takes_focus() const override { return true; }

private:
    // Moves the selection to (row, col) kept in range, scrolls it into view and tells itself.
    void MoveSelection(int row, int col);
    int RowsPerPage() const;
    int ColX(int col) const;  // left of a column in view (fixed or scrolled)
    int RowY(int row) const;

    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_posV = 0;  // first scrolling row, as an index counted from the first non-fixed row
    int m_posH = 0;
    int m_startRow = 0;
    int m_endRow = -1;
    int m_startCol = 0;
    int m_endCol = -1;
    mo_item_id m_select{0, 0};
};

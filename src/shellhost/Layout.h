#pragma once
// CmyLayout: child windows arranged in nested rows and columns, without windows of its own.
//
// A layout is a tree of cells. A cell either wraps one window, or is a container divided into
// parts stacked top to bottom (vertical) or placed side by side; each part holds a cell and a
// size in pixels (fixed) or in percent of the whole container. OnSize computes every part's
// rectangle and moves the wrapped windows. Windows hidden from the layout (show_window) take no
// room and get an empty rectangle.
//
//     CmyLayout root(nullptr);
//     root.division_wnd(3, true);                        // three stacked parts
//     CmyLayout title(&m_wndTitle), grid(&m_wndGrid), chart(&m_wndChart);
//     root.set_layout_part(0, &title, 24, true);          // 24 pixels
//     root.set_layout_part(1, &grid, 60, false);          // 60 % of the height
//     root.set_layout_part(2, &chart, 40, false);         // the rest (the last visible part
//                                                         // always reaches the far edge)
//     ...
//     void CMyView::OnSize(UINT, int cx, int cy) { root.OnSize(CRect(0, 0, cx, cy)); }
//
// set_layout_part keeps a deep copy of the cell it is given; the caller keeps its own.
//
// A CBarSplitter (BarSplitter.h) wrapped in a middle part of a container moves the boundary
// between its two neighbours when dragged (splitter_wnd); both neighbours keep at least 10
// pixels.

#include "platform/core/Geometry.h"

#include <vector>

class CWnd;
class CmyLayout;

// One part of a container: its cell (owned by the container; null until set), its size and
// whether the size is in pixels (fixed) or percent.
struct MY_LAYOUT_PART {
    CmyLayout* cell = nullptr;
    double size = 0;
    bool fixed = false;
};

// Where a bar window sits: the parts before and after it, its own part, the container and the
// container's direction.
struct MY_FIND_SPLITTER {
    MY_LAYOUT_PART* before = nullptr;
    MY_LAYOUT_PART* after = nullptr;
    MY_LAYOUT_PART* self = nullptr;
    CmyLayout* container = nullptr;
    bool vertical = true;
};

// An edge of a rectangle.
enum EN_EDAGE { EN_EDAGE_LEFT = 0, EN_EDAGE_RIGHT = 1, EN_EDAGE_TOP = 2, EN_EDAGE_BOTTOM = 3 };

class CmyLayout {
public:
    // A cell wrapping pWnd, or a container when pWnd is null.
    explicit CmyLayout(CWnd* pWnd = nullptr);
    virtual ~CmyLayout();

    // Replaces the parts by n empty parts (no cell, size 0, not fixed), stacked when vertical.
    void division_wnd(int n, bool vertical);
    // Puts a deep copy of cell into part index with its size (pixels when fixed, else percent).
    // Nothing for a null cell or an index outside the parts.
    void set_layout_part(int index, CmyLayout* cell, int size, bool fixed);
    // true: parts are placed from the top (left) edge in order; false: from the bottom (right)
    // edge in reverse order.
    void set_assgin_style(bool fromStart);
    // Lays the tree out in rc and moves the wrapped windows.
    void OnSize(CRect rc);
    // Hides pWnd from this container (show false: it takes no room from the next OnSize on) or
    // gives it its place back. Nothing is shown or hidden on screen.
    void show_window(CWnd* pWnd, bool show);
    // Moves the boundary at bar window pBar by delta pixels (y for stacked parts, x for parts
    // side by side), keeping both neighbours at least 10 pixels, and stores the new sizes.
    void splitter_wnd(CWnd* pBar, int delta);

    // The rectangle last given to OnSize.
    const CRect& GetRect() const { return m_rect; }

private:
    // Deep copy (window, direction, rectangle, assign style, parts and their cells); the hidden
    // list is not copied. Only set_layout_part copies cells.
    CmyLayout(const CmyLayout& other);
    CmyLayout& operator=(const CmyLayout&);

    void clear_layout_obj();
    bool find_splitter_wnd(CWnd* pBar, MY_FIND_SPLITTER& out);
    bool is_last_show_cell(int index, EN_EDAGE edge);
    bool is_need_hide(CmyLayout* cell);

    std::vector<MY_LAYOUT_PART> m_parts;
    CWnd* m_pWnd = nullptr;
    bool m_bVertical = true;
    CRect m_rect;
    bool m_bAssignFromStart = true;
    std::vector<CWnd*> m_hidden;
};

/*
 * Implements the SysListView32 window class: a ListViewState kept for the window holds its items,
 * columns, selection and scroll offsets. Proc offers a message to six group handlers in turn, and
 * the first that answers ends the search; what they leave goes to Default. Items live in m_items,
 * or, under LVS_OWNERDATA, as a bare count plus a sparse map of states, with texts and images
 * fetched from the parent by LVN_GETDISPINFO. A header child shows the report view's columns, and
 * m_columns is kept in step with it both ways. Notifications run the parent's code at once and may
 * change the list, so indexes are checked again after many of them. Changes of size, count or
 * columns end in UpdateScrollBars, which clamps the offsets that later geometry and painting start
 * from.
 */
#include "platform/controls/ListCtrl.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/user/BufferedPaint.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr const char* kListViewClass = "SysListView32";
constexpr int kLabelPad = 2;    // text inset of the first column
constexpr int kSubItemPad = 6;  // text inset of the other columns
// Rows with check boxes are at least this plus 3 high, so 16 (see MeasureRows).
constexpr int kCheckSize = 13;
// Holds the drawn box with its margins: 2 on the left, 13 for the box and 3 left over make 18.
constexpr int kStateImageWidth = 18;
constexpr int kDispTextMax = 260;  // the buffer LVN_GETDISPINFO fills
// Bounds both InsertItem and SetItemCount, so an item index fits an int with room to spare.
constexpr int kMaxItems = 100000000;
// The least width of an icon view cell; a 32 pixel image asks for 40 and so gets 76, while a 96
// pixel image gets 104.
constexpr int kIconCellWidth = 76;
// Caps small icon and list cells, including a list column width set by LVM_SETCOLUMNWIDTH.
constexpr int kSmallCellMaxWidth = 200;

// One column's worth of an item. A cell that was not stored reads as one with these defaults:
// empty text and no image.
struct Cell {
    std::string text;
    // Set when the text was given as LPSTR_TEXTCALLBACK; `text` then stays empty and the parent is
    // asked whenever the text is needed.
    bool callback = false;
    // May also be I_IMAGECALLBACK, in which case Image asks the parent.
    int image = I_IMAGENONE;
};

// An item of an ordinary list; owner data lists keep none of these. Selection, focus and check
// state travel inside it, so sorting moves them along with the texts.
struct ListItem {
    std::vector<Cell> cells;  // cells[0] is the item itself
    LPARAM lParam = 0;
    // LVIS_ bits, with the one-based state image index in bits 12 to 15: 0x1000 is an unchecked
    // box and 0x2000 a checked one.
    UINT state = 0;
    int indent = 0;
    POINT position{-1, -1};
};

// A report column, held at the same index as its item in the header. The order on screen is not
// kept here; ColumnOrder asks the header for it.
struct Column {
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::string text;
    // The cell of each item this column shows, which can differ from the column's own index after
    // insertions or deletions in front of it.
    int subItem = 0;
    int image = -1;
};

// The high bit of the key state means held down; the low bit is the toggle and is masked away.
bool KeyDown(int vk) {
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// The macros sign-extend each half, which matters while the mouse is captured: a point left of or
// above the window has negative coordinates.
POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The right and bottom edges lie outside, so neighbouring cells do not both claim a point and an
// area of zero width is hit by none.
bool PtIn(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The state and behaviour of one list view window. Methods that take an item index mostly accept
// -1 or a stale index and do nothing for it, which lets callers pass m_focus or m_hot unchecked;
// StoreState and CellOf are exceptions and need a valid one.
class ListViewState final : public ControlState {
public:
    explicit ListViewState(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> LookMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ColumnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> StateMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- Shape -------------------------------------------------------------------------
    // The style word as the paint under way began with it (see m_paintLayout): an owner drawing
    // its rows asks about every cell, and each answer reads the style several times.
    DWORD Style() const { return m_paintLayout ? m_paintLayout->style : ControlState::Style(); }
    // The view is a value inside the mask, not a set of flags, so it is compared for equality and
    // not tested bit by bit.
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    bool Report() const { return View() == LVS_REPORT; }
    // Decides where items live. Under this style m_items is not used: look to m_ownerCount and
    // m_odStates instead.
    bool OwnerData() const { return (Style() & LVS_OWNERDATA) != 0; }
    bool SingleSel() const { return (Style() & LVS_SINGLESEL) != 0; }
    bool Checkboxes() const { return (m_exStyle & LVS_EX_CHECKBOXES) != 0; }
    bool FullRow() const { return (m_exStyle & LVS_EX_FULLROWSELECT) != 0; }
    bool HasFocus() const { return ::GetFocus() == m_hwnd; }
    int Count() const { return OwnerData() ? m_ownerCount : static_cast<int>(m_items.size()); }
    // Also false for -1, the value that stands for "no item" in m_focus, m_mark and m_hot.
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    // A client rectangle starts at 0,0, so callers use `right` and `bottom` directly as width and
    // height.
    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }
    // The space the rows must leave at the top; 0 outside the report view and while the header is
    // hidden.
    int HeaderHeight() const {
        if (m_paintLayout) return m_paintLayout->headerHeight;
        if (!Report() || !m_header || !::IsWindowVisible(m_header)) return 0;
        RECT r{};
        ::GetWindowRect(m_header, &r);
        return r.bottom - r.top;
    }
    // Counts whole rows: a client height of 205 with a 20 pixel header and 18 pixel rows gives 185
    // / 18 = 10. Painting adds to this for the row cut off at the bottom.
    int VisibleRows() const {
        int h = Client().bottom - HeaderHeight();
        // The row height is kept from dividing by zero, and a client lower than the header gives 0
        // rows rather than a negative number.
        return std::max(0, h / std::max(1, m_rowH));
    }
    int TotalWidth() const {
        int w = 0;
        for (const Column& c : m_columns) w += c.cx;
        return w;
    }
    // The display order: entry k is the index of the column shown in place k. Starts as 0, 1, 2
    // and is overwritten by the header's answer.
    std::vector<int> ColumnOrder() const {
        std::vector<int> order(m_columns.size());
        std::iota(order.begin(), order.end(), 0);
        // The header is asked only when it has as many items as m_columns. While a column is being
        // inserted or deleted the two differ for a moment, and the plain order stands in rather
        // than an array of the wrong length.
        if (m_header && order.size() == static_cast<size_t>(::SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0)))
            ::SendMessage(m_header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    // The column order cells are placed by: the one the paint under way began with (see
    // m_paintLayout), else the header's now, kept in `asked`.
    const std::vector<int>& PlacingOrder(std::vector<int>& asked) const {
        // The parent may add or remove columns while a paint runs. The saved order is then
        // dropped, as its indexes would no longer fit m_columns.
        if (m_paintLayout && m_paintLayout->order.size() == m_columns.size()) return m_paintLayout->order;
        asked = ColumnOrder();
        return asked;
    }
    // Left and right of a column in client coordinates (scrolled).
    std::pair<int, int> ColumnSpan(int col) const {
        std::vector<int> asked;
        return ColumnSpanIn(PlacingOrder(asked), col);
    }
    // Adds up widths in display order until the column is reached. With widths 100, 50, 80, order
    // 0, 2, 1 and a scroll of 10, column 1 starts at -10 + 100 + 80 = 170 and ends at 220.
    std::pair<int, int> ColumnSpanIn(const std::vector<int>& order, int col) const {
        int x = -m_scrollX;
        for (int c : order) {
            int w = m_columns[static_cast<size_t>(c)].cx;
            if (c == col) return {x, x + w};
            x += w;
        }
        // A column the order does not name gets an empty span at the right end.
        return {x, x};
    }
    // Every column's span at once, by column index, each as ColumnSpan gives it.
    void ColumnSpans(std::vector<std::pair<int, int>>& spans) const {
        // One walk over the order serves all columns, where calling ColumnSpan for each would walk
        // it again every time.
        std::vector<int> asked;
        const std::vector<int>& order = PlacingOrder(asked);
        spans.assign(m_columns.size(), std::pair<int, int>{0, 0});
        std::vector<bool> placed(m_columns.size(), false);
        int x = -m_scrollX;
        for (int c : order) {
            const int w = m_columns[static_cast<size_t>(c)].cx;
            // The first place counts if the order names a column twice, matching ColumnSpanIn,
            // which returns at the first match.
            if (!placed[static_cast<size_t>(c)]) spans[static_cast<size_t>(c)] = {x, x + w};
            placed[static_cast<size_t>(c)] = true;
            x += w;
        }
        for (size_t c = 0; c < spans.size(); ++c)
            if (!placed[c]) spans[c] = {x, x};
    }
    // 0 without a small image list, which collapses the icon area so that labels begin right after
    // the state image.
    int SmallImageWidth() const {
        int cx = 0, cy = 0;
        if (m_small && ImageList_GetIconSize(m_small, &cx, &cy)) return cx;
        return 0;
    }
    // Width set aside for the state image. A state image list takes precedence over the built-in
    // check boxes and gets a 2 pixel gap, so 16 pixel images need 18.
    int StateWidth() const {
        if (m_state) {
            int cx = 0, cy = 0;
            if (ImageList_GetIconSize(m_state, &cx, &cy)) return cx + 2;
        }
        return Checkboxes() ? kStateImageWidth : 0;
    }

    // ---- Items -------------------------------------------------------------------------
    UINT State(int i) const {
        // An item that does not exist has no state bits, so callers may test the result without
        // checking the index.
        if (!Valid(i)) return 0;
        if (OwnerData()) {
            auto it = m_odStates.find(i);
            // An item missing from the map is in the plain state: unchecked when there are check
            // boxes, otherwise 0.
            return it == m_odStates.end() ? (Checkboxes() ? INDEXTOSTATEIMAGEMASK(1) : 0) : it->second;
        }
        return m_items[static_cast<size_t>(i)].state;
    }
    // Writes the state and nothing more: no notification, no focus bookkeeping, no repaint.
    // ChangeState and ChangeAll add those. For an ordinary list `i` must be valid.
    void StoreState(int i, UINT state) {
        if (OwnerData()) {
            UINT plain = Checkboxes() ? INDEXTOSTATEIMAGEMASK(1) : 0;
            // Plain states are erased rather than stored, so the map stays as small as the number
            // of items that differ, whatever the item count.
            if (state == plain)
                m_odStates.erase(i);
            else
                m_odStates[i] = state;
        } else {
            m_items[static_cast<size_t>(i)].state = state;
        }
    }
    // Owner data items carry no parameter, so the parent gets 0 for them and must go by the index.
    LPARAM Param(int i) const {
        if (!Valid(i) || OwnerData()) return 0;
        return m_items[static_cast<size_t>(i)].lParam;
    }

    // Asks the parent for what an item leaves to it.
    void DispInfo(int i, int sub, UINT mask, std::string* text, int* image, int* indent) const {
        // Zeroed first, so a parent that answers nothing gives empty text, image 0 and indent 0.
        NMLVDISPINFO di{};
        // One byte longer than the size told to the parent, so there is a terminator even when all
        // 260 bytes are filled.
        char buffer[kDispTextMax + 1] = {};
        di.item.mask = mask;
        di.item.iItem = i;
        di.item.iSubItem = sub;
        di.item.pszText = buffer;
        di.item.cchTextMax = kDispTextMax;
        di.item.lParam = Param(i);
        di.item.state = State(i);
        NotifyParent(m_hwnd, LVN_GETDISPINFO, &di.hdr);
        if ((mask & LVIF_TEXT) && text) {
            // The parent may point pszText at its own buffer instead of filling ours.
            const char* src = di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? di.item.pszText : "";
            // The length of our own buffer is bounded by its size; a buffer the parent pointed at
            // is read up to its terminator.
            size_t n = src == buffer ? ::strnlen(buffer, kDispTextMax) : std::strlen(src);
            *text = std::string(src, n);
        }
        if ((mask & LVIF_IMAGE) && image) *image = di.item.iImage;
        if ((mask & LVIF_INDENT) && indent) *indent = di.item.iIndent;
    }

    // The text of a cell as shown, from the store or from the parent. Returned as a copy, so it
    // outlives any later change to the list; an index out of range gives an empty string.
    std::string Text(int i, int sub) const {
        // The style is read once: a table's paint asks for every cell's text.
        const bool ownerData = OwnerData();
        if (i < 0 || i >= (ownerData ? m_ownerCount : static_cast<int>(m_items.size()))) return {};
        if (const std::string* stored = StoredText(i, sub, ownerData)) return *stored;
        std::string t;
        DispInfo(i, sub, LVIF_TEXT, &t, nullptr, nullptr);
        return t;
    }
    // The text the list holds for an existing item's cell, or nullptr where the parent gives it
    // (owner data, LPSTR_TEXTCALLBACK).
    const std::string* StoredText(int i, int sub, bool ownerData) const {
        // A static empty string, so that "no text" is a valid pointer and stays distinct from
        // nullptr, which means "ask the parent". The pointers returned here hold until the items
        // change.
        static const std::string none;
        if (ownerData) return nullptr;
        const ListItem& item = m_items[static_cast<size_t>(i)];
        // Cells are created when first written, so a column beyond them is simply empty.
        if (sub < 0 || static_cast<size_t>(sub) >= item.cells.size()) return &none;
        const Cell& c = item.cells[static_cast<size_t>(sub)];
        return c.callback ? nullptr : &c.text;
    }

    // The image index of a cell. Owner data lists ask the parent every time, others only for
    // I_IMAGECALLBACK; a negative result draws nothing (see DrawImage).
    int Image(int i, int sub) const {
        if (!Valid(i)) return I_IMAGENONE;
        if (OwnerData()) {
            int image = I_IMAGENONE;
            DispInfo(i, sub, LVIF_IMAGE, nullptr, &image, nullptr);
            return image;
        }
        const ListItem& item = m_items[static_cast<size_t>(i)];
        if (sub < 0 || static_cast<size_t>(sub) >= item.cells.size()) return I_IMAGENONE;
        int image = item.cells[static_cast<size_t>(sub)].image;
        if (image == I_IMAGECALLBACK) DispInfo(i, sub, LVIF_IMAGE, nullptr, &image, nullptr);
        return image;
    }

    // Counted in steps, which ItemParts turns into pixels.
    int Indent(int i) const { return Valid(i) && !OwnerData() ? m_items[static_cast<size_t>(i)].indent : 0; }

    // Creates the missing cells up to `sub`. `i` must be valid and `sub` not negative. Growing the
    // vector moves the cells, so a reference from an earlier call for the same item must not be
    // kept.
    Cell& CellOf(int i, int sub) {
        ListItem& item = m_items[static_cast<size_t>(i)];
        if (item.cells.size() <= static_cast<size_t>(sub)) item.cells.resize(static_cast<size_t>(sub) + 1);
        return item.cells[static_cast<size_t>(sub)];
    }

    // Changes the bits of `mask` in an item's state, with LVN_ITEMCHANGING (refusable, not for
    // owner data) and LVN_ITEMCHANGED. Returns false when refused.
    bool ChangeState(int i, UINT state, UINT mask) {
        if (!Valid(i)) return false;
        UINT old = State(i);
        // Bits outside `mask` are kept. With an old state of 0x1002 (unchecked, selected), state
        // LVIS_FOCUSED (1) and mask 3, the result is 0x1001: still unchecked, now focused and no
        // longer selected.
        UINT now = (old & ~mask) | (state & mask);
        // No change means no notifications, and counts as success.
        if (now == old) return true;
        NMLISTVIEW nm{};
        nm.iItem = i;
        // Both fields carry the whole state, not just the bits that differ; the parent compares
        // the two.
        nm.uNewState = now;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = Param(i);
        // A nonzero answer refuses the change, before anything was touched.
        if (!OwnerData() && NotifyParent(m_hwnd, LVN_ITEMCHANGING, &nm.hdr)) return false;
        // The handler may have deleted items, so the index is checked again.
        if (!Valid(i)) return false;
        // One item at most has the focus. Taking it here removes it from the item that had it,
        // through a nested call with its own notifications.
        if ((now & LVIS_FOCUSED) && m_focus != i) {
            int previous = m_focus;
            // Must be set before the nested call: that call then sees m_focus on another item and
            // leaves it alone, where it would otherwise reset it to -1.
            m_focus = i;
            if (Valid(previous)) ChangeState(previous, 0, LVIS_FOCUSED);
        } else if (!(now & LVIS_FOCUSED) && m_focus == i) {
            m_focus = -1;
        }
        // Stored before LVN_ITEMCHANGED goes out, so a parent that asks for the state from its
        // handler sees the new one.
        StoreState(i, now);
        InvalidateItem(i);
        NMLISTVIEW done{};
        done.iItem = i;
        done.uNewState = now;
        done.uOldState = old;
        done.uChanged = LVIF_STATE;
        done.lParam = Param(i);
        NotifyParent(m_hwnd, LVN_ITEMCHANGED, &done.hdr);
        return true;
    }

    // Sets the state of every item (LVM_SETITEMSTATE with -1).
    void ChangeAll(UINT state, UINT mask) {
        // The short way is for selection and focus bits alone. Check marks and other state bits of
        // owner data items go through ChangeState one by one like those of ordinary lists.
        if (OwnerData() && !(mask & ~(LVIS_SELECTED | LVIS_FOCUSED))) {
            // Owner data: one notification for all items, as Windows sends it.
            bool changed = false;
            for (int i = 0; i < Count(); ++i) {
                UINT old = State(i), now = (old & ~mask) | (state & mask);
                if (old != now) {
                    StoreState(i, now);
                    changed = true;
                }
            }
            // The stored bits are gone by now; m_focus has to follow them.
            if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED)) m_focus = -1;
            if (changed) {
                NMLISTVIEW nm{};
                // Item -1 tells the parent that the change concerns all items. Here uNewState
                // holds just the bits asked for, unlike in ChangeState.
                nm.iItem = -1;
                nm.uNewState = state & mask;
                nm.uOldState = 0;
                nm.uChanged = LVIF_STATE;
                NotifyParent(m_hwnd, LVN_ITEMCHANGED, &nm.hdr);
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
            }
            return;
        }
        // Count is read again on each round, as the parent's handlers may remove items on the way.
        for (int i = 0; i < Count(); ++i) ChangeState(i, state, mask);
    }

    // Clears every other selected item, then selects and focuses `keep`. The clearing comes first,
    // so the parent does not see two selected items in between. An invalid `keep` leaves nothing
    // selected, apart from refusals.
    void SelectOnly(int keep) {
        // Works on a copy of the list of indexes: ChangeState may erase entries from m_odStates,
        // which would break an iteration over the map itself.
        for (int i : SelectedItems())
            if (i != keep) ChangeState(i, 0, LVIS_SELECTED);
        if (Valid(keep)) ChangeState(keep, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Indexes in ascending order. For owner data the cost follows the number of stored states, for
    // ordinary lists the number of items.
    std::vector<int> SelectedItems() const {
        std::vector<int> out;
        if (OwnerData()) {
            for (const auto& [i, s] : m_odStates)
                if (s & LVIS_SELECTED) out.push_back(i);
            return out;
        }
        for (int i = 0; i < Count(); ++i)
            if (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED) out.push_back(i);
        return out;
    }

    // ---- Geometry ----------------------------------------------------------------------
    // Grid views (icon, small icon, list): the size of a cell and how many fit.
    SIZE CellSize() const {
        // The size shared by all cells of a grid view. In the icon view it comes from the image
        // and two lines of text: 32 x 32 images and a line height of 16 give 76 x 74.
        int lineH = FontLineHeight(ControlFont(m_hwnd));
        if (View() == LVS_ICON) {
            int cx = 32, cy = 32;
            if (m_normal) ImageList_GetIconSize(m_normal, &cx, &cy);
            return SIZE{std::max(kIconCellWidth, cx + 8), cy + 2 * lineH + 10};
        }
        int textW = 0;
        HFONT font = ControlFont(m_hwnd);
        int n = std::min(Count(), 2000);  // enough to size the cells; very long lists use the same width
        // The widest label decides the width for all cells, so changing one text can move every
        // item. Each text may be a question to the parent.
        for (int i = 0; i < n; ++i) textW = std::max<int>(textW, TextSize(nullptr, font, Text(i, 0)).cx);
        // State image, icon, text, its padding and 8 pixels of space: 18 + 16 + 60 + 4 + 8 = 106.
        int w = StateWidth() + SmallImageWidth() + textW + 2 * kLabelPad + 8;
        // A width set for the list view replaces the measured one, but the cap in the next line
        // still applies to it.
        if (View() == LVS_LIST && m_listColumnWidth > 0) w = m_listColumnWidth;
        return SIZE{std::min(w, kSmallCellMaxWidth), m_rowH};
    }
    // Cells per row (icon and small icon) or per column (list).
    int CellsPerLine() const {
        // At least 1 in both branches, because GridCell divides by it. A client 400 wide with 76
        // pixel cells holds 5 per row; the remaining 20 pixels stay empty.
        SIZE cell = CellSize();
        RECT c = Client();
        if (View() == LVS_LIST) return std::max(1, static_cast<int>(c.bottom) / std::max<int>(1, cell.cy));
        return std::max(1, static_cast<int>(c.right) / std::max<int>(1, cell.cx));
    }
    // Items are placed by index alone. With 5 cells of 76 x 74 per row, item 7 has major 1 and
    // minor 2, so it sits at x = 152, y = 74 less the vertical scroll.
    RECT GridCell(int i) const {
        SIZE cell = CellSize();
        int per = CellsPerLine();
        int major = i / per, minor = i % per;
        int x, y;
        // The list view fills columns from top to bottom and scrolls sideways; the icon views fill
        // rows from left to right and scroll up and down.
        if (View() == LVS_LIST) {
            x = major * cell.cx - m_scrollX;
            y = minor * cell.cy;
        } else {
            x = minor * cell.cx;
            y = major * cell.cy - m_scrollY;
        }
        return RECT{x, y, x + cell.cx, y + cell.cy};
    }

    // Pure arithmetic, without checking the index: rows scrolled away come out above the header or
    // below the client area. With a 20 pixel header, 18 pixel rows and m_top 3, row 5 starts at 20
    // + 2 * 18 = 56. The width is that of the columns, not of the client area.
    RECT RowRect(int i) const {
        int top = HeaderHeight() + (i - m_top) * m_rowH;
        return RECT{-m_scrollX, top, TotalWidth() - m_scrollX, top + m_rowH};
    }

    // The parts of an item: its whole bounds, the state image, the icon and the label.
    struct Parts {
        // An area that does not apply has zero width, which PtIn does not hit.
        RECT bounds{}, state{}, icon{}, label{};
    };
    // The one place that lays out an item; hit tests, rectangles sent to callers and drawing take
    // their areas from it, so they agree on where things are.
    Parts ItemParts(int i) const {
        Parts p;
        if (Report()) {
            RECT row = RowRect(i);
            p.bounds = row;
            // Column 0 is meant by index, wherever the user has dragged it. A list without columns
            // gets an empty span at the start of the row.
            auto [l, r] = m_columns.empty() ? std::pair<int, int>{row.left, row.left} : ColumnSpan(0);
            // One indent step is as wide as a small image, but at least 16 pixels, so items are
            // indented even without images.
            int x = l + Indent(i) * std::max(SmallImageWidth(), 16);
            int sw = StateWidth();
            p.state = RECT{x, row.top, x + sw, row.bottom};
            x += sw;
            int iw = SmallImageWidth();
            p.icon = RECT{x, row.top, x + iw, row.bottom};
            x += iw;
            // In a narrow column the state image and the icon can use up all the room. The left
            // edge is held at the right one then, giving an empty label instead of a reversed one:
            // a 30 pixel column with 18 + 16 pixels of images has its label at 30 to 30.
            p.label = RECT{std::min(x, r), row.top, r, row.bottom};
            return p;
        }
        RECT cell = GridCell(i);
        p.bounds = cell;
        if (View() == LVS_ICON) {
            int cx = 32, cy = 32;
            if (m_normal) ImageList_GetIconSize(m_normal, &cx, &cy);
            // The image is centred in its cell and the label takes what is left below it.
            int ix = cell.left + (cell.right - cell.left - cx) / 2;
            p.icon = RECT{ix, cell.top + 2, ix + cx, cell.top + 2 + cy};
            p.state = RECT{ix - kStateImageWidth, cell.top + 2, ix, cell.top + 2 + kStateImageWidth};
            // Without check boxes or state images the area is emptied, so a click left of the icon
            // is not taken for one on the check box.
            if (!Checkboxes() && !m_state) p.state = RECT{ix, cell.top, ix, cell.top};
            p.label = RECT{cell.left + 2, p.icon.bottom + 2, cell.right - 2, cell.bottom - 2};
            return p;
        }
        int x = cell.left;
        p.state = RECT{x, cell.top, x + StateWidth(), cell.bottom};
        x += StateWidth();
        p.icon = RECT{x, cell.top, x + SmallImageWidth(), cell.bottom};
        x += SmallImageWidth();
        p.label = RECT{x, cell.top, cell.right, cell.bottom};
        return p;
    }

    // The rectangle of one cell, or of a part of it. Outside the report view `sub` makes no
    // difference.
    RECT SubItemRect(int i, int sub, int area) const {
        if (sub == 0 || !Report()) {
            Parts p = ItemParts(i);
            if (area == LVIR_ICON) return p.icon;
            if (area == LVIR_LABEL) return p.label;
            // The bounds of the first column's cell cover that column alone, while ItemRect gives
            // the whole row for the same code.
            if (Report() && sub == 0) {
                auto [l, r] = ColumnSpan(0);
                return RECT{l, p.bounds.top, r, p.bounds.bottom};
            }
            return p.bounds;
        }
        return SubItemRectIn(i, sub, area, RowRect(i), ColumnSpan(sub));
    }
    // A report view's cell past the first column, in its row, the column's span given.
    RECT SubItemRectIn(int i, int sub, int area, const RECT& row, std::pair<int, int> span) const {
        auto [l, r] = span;
        RECT cell{l, row.top, r, row.bottom};
        // Without LVS_EX_SUBITEMIMAGES the icon area is empty but keeps its place at the cell's
        // left edge.
        if (area == LVIR_ICON) {
            int w = (m_exStyle & LVS_EX_SUBITEMIMAGES) ? SmallImageWidth() : 0;
            return RECT{l, row.top, l + w, row.bottom};
        }
        // Room for an image is taken from the label just when the cell has one, and finding out
        // may mean asking the parent.
        if (area == LVIR_LABEL && (m_exStyle & LVS_EX_SUBITEMIMAGES) && Image(i, sub) >= 0)
            cell.left += SmallImageWidth();
        return cell;
    }

    // LVM_GETROWCELLS: the row's cells, each as LVM_GETSUBITEMRECT and LVM_GETITEMTEXT answer it.
    LRESULT RowCells(int i, LVROWCELLS* ask) {
        // Fills in places and texts for as many cells as the caller has room for.
        if (!ask || !Valid(i)) return 0;
        const int count = static_cast<int>(m_columns.size());
        // A null array or a count of 0 asks for no cells; the return value still tells how many
        // columns there are, so the caller can size its array and ask again.
        const int room = ask->pCells ? std::clamp(ask->cCells, 0, count) : 0;
        // The places first and then the texts the parent gives, as either may ask the parent, which
        // may change the list; the texts the list holds are pointed at last, when nothing can.
        if (Report()) {
            // All spans are worked out once into a local vector, which also keeps them unaffected
            // by what the parent does while the images are asked for.
            std::vector<std::pair<int, int>> spans;
            ColumnSpans(spans);
            const RECT row = RowRect(i);
            for (int col = 0; col < room && col < static_cast<int>(spans.size()); ++col) {
                LVROWCELL& cell = ask->pCells[col];
                if (col == 0) {
                    // Column 0 goes through the general method, as its label starts after indent,
                    // state image and icon.
                    cell.rcBounds = SubItemRect(i, 0, LVIR_BOUNDS);
                    cell.rcLabel = SubItemRect(i, 0, LVIR_LABEL);
                } else {
                    cell.rcBounds = SubItemRectIn(i, col, LVIR_BOUNDS, row, spans[static_cast<size_t>(col)]);
                    cell.rcLabel = SubItemRectIn(i, col, LVIR_LABEL, row, spans[static_cast<size_t>(col)]);
                }
            }
        } else {
            // Outside the report view every column of an item answers the item's own places.
            const RECT bounds = SubItemRect(i, 0, LVIR_BOUNDS), label = SubItemRect(i, 0, LVIR_LABEL);
            for (int col = 0; col < room; ++col) {
                ask->pCells[col].rcBounds = bounds;
                ask->pCells[col].rcLabel = label;
            }
        }
        // 0 or less means the caller wants places alone; the text pointers are then set to null.
        const int max = ask->cchTextMax;
        std::vector<std::string> given;
        std::vector<bool> fromParent;
        for (int col = 0; max > 0 && col < room; ++col) {
            // Read again for each column, since the question to the parent in the round before may
            // have changed the list.
            const bool ownerData = OwnerData();
            // Cells whose text the list holds are left for the last loop.
            if (!Valid(i) || StoredText(i, col, ownerData)) continue;
            std::string t;
            DispInfo(i, col, LVIF_TEXT, &t, nullptr, nullptr);
            // The vectors are sized when the first text arrives, so a row held entirely by the
            // list allocates nothing here.
            given.resize(static_cast<size_t>(room));
            fromParent.resize(static_cast<size_t>(room), false);
            given[static_cast<size_t>(col)] = std::move(t);
            fromParent[static_cast<size_t>(col)] = true;
        }
        // The parent's texts are moved into the member, because the caller gets pointers to them.
        // They last until the next call, which swaps in its own.
        m_rowTexts.swap(given);
        // Asked after the last notification. From here on no parent code runs, so pointers into
        // m_items stay good until the caller has them.
        const bool ownerData = OwnerData(), there = Valid(i);
        for (int col = 0; col < room; ++col) {
            LVROWCELL& cell = ask->pCells[col];
            const std::string* text = nullptr;
            if (max > 0 && static_cast<size_t>(col) < fromParent.size() &&
                fromParent[static_cast<size_t>(col)])
                text = &m_rowTexts[static_cast<size_t>(col)];
            else if (max > 0 && there)
                text = StoredText(i, col, ownerData);
            // No text was wanted, the item is gone, or the cell turned into a callback meanwhile.
            if (!text) {
                cell.pszText = nullptr;
                cell.cchText = 0;
                continue;
            }
            // The length leaves one byte for a terminator and does not split a double-byte
            // character: with max 5 a longer text gives 4, or 3 if the fourth byte begins such a
            // character.
            const size_t n =
                CharBoundaryAtOrBefore(*text, std::min(text->size(), static_cast<size_t>(max - 1)));
            // Points at the whole stored text, without a copy. When the text was cut, it goes on
            // beyond cchText, so the caller must go by the length.
            cell.pszText = text->data();
            cell.cchText = static_cast<int>(n);
        }
        return count;
    }

    // The answer for LVM_GETITEMRECT and for the focus rectangle; an unknown code gives the whole
    // bounds.
    RECT ItemRect(int i, int code) const {
        Parts p = ItemParts(i);
        switch (code) {
            case LVIR_ICON:
                return p.icon;
            case LVIR_LABEL:
                return p.label;
            case LVIR_SELECTBOUNDS: {
                // With full row selection the highlight covers the row, otherwise the icon and the
                // label together.
                if (Report() && FullRow()) return p.bounds;
                RECT r = p.icon;
                r.right = std::max(r.right, p.label.right);
                return r;
            }
            default:
                return p.bounds;
        }
    }

    // Item (and sub-item) under a client point; flags as LVM_HITTEST gives them.
    int HitTest(POINT p, UINT* flags, int* subItem) const {
        // `flags` must not be null, but `subItem` may be, and this affects the answer: with it, a
        // point in a further column names its row; without it, such a point hits no item unless
        // the whole row selects.
        RECT c = Client();
        *flags = 0;
        if (subItem) *subItem = -1;
        // The header strip counts as above the items, though the point is inside the client area.
        if (p.y < HeaderHeight() && Report()) *flags |= LVHT_ABOVE;
        if (p.y < 0) *flags |= LVHT_ABOVE;
        if (p.y >= c.bottom) *flags |= LVHT_BELOW;
        if (p.x < 0) *flags |= LVHT_TOLEFT;
        if (p.x >= c.right) *flags |= LVHT_TORIGHT;
        // Outside the item area the direction flags are the whole answer; they can be combined,
        // such as above and to the left.
        if (*flags) return -1;
        int i = -1;
        if (Report()) {
            // With a 20 pixel header, 18 pixel rows and m_top 4, y = 60 gives 4 + 40 / 18 = 6. The
            // checks above have ruled out points over the header, so the division is not of a
            // negative number.
            i = m_top + (p.y - HeaderHeight()) / std::max(1, m_rowH);
        } else {
            for (int k = 0; k < Count(); ++k) {
                if (PtIn(GridCell(k), p)) {
                    i = k;
                    break;
                }
            }
        }
        // Below the last row, or between the cells of a grid view.
        if (!Valid(i)) {
            *flags = LVHT_NOWHERE;
            return -1;
        }
        Parts parts = ItemParts(i);
        if (Report() && subItem) {
            // The result is a column index, found by the place on screen, so it is right for
            // reordered columns too.
            for (size_t col = 0; col < m_columns.size(); ++col) {
                auto [l, r] = ColumnSpan(static_cast<int>(col));
                if (p.x >= l && p.x < r) *subItem = static_cast<int>(col);
            }
        }
        // The areas are tried from the most specific to the least. The full row and the grid cell
        // come last and count as the label.
        if (PtIn(parts.state, p))
            *flags = LVHT_ONITEMSTATEICON;
        else if (PtIn(parts.icon, p))
            *flags = LVHT_ONITEMICON;
        else if (PtIn(parts.label, p))
            *flags = LVHT_ONITEMLABEL;
        else if (Report() && FullRow() && PtIn(parts.bounds, p))
            *flags = LVHT_ONITEMLABEL;
        else if (!Report() && PtIn(parts.bounds, p))
            *flags = LVHT_ONITEMLABEL;
        else
            *flags = LVHT_NOWHERE;
        if (*flags == LVHT_NOWHERE) {
            // A sub-item hit still names the row (LVM_SUBITEMHITTEST), though the item itself
            // is not hit there.
            if (subItem && *subItem > 0 && PtIn(parts.bounds, p)) {
                *flags = LVHT_ONITEMLABEL;
                return i;
            }
            return -1;
        }
        return i;
    }

    // The row under a point for a click: the item when the click selects it (*onItem), and the
    // row and column it fell on, for the click notification.
    int ClickTarget(POINT p, bool* onItem, int* sub) const {
        // Tests twice on purpose. The first test, without a column, says whether the click
        // selects; the second finds the row for the notification. Without full row selection, a
        // click on row 5 in column 2 gives *onItem false but still returns 5 with *sub 2.
        UINT flags = 0;
        int item = HitTest(p, &flags, nullptr);
        *onItem = item >= 0;
        // Grid views have no columns, so the notification names column 0.
        if (*onItem && !Report()) {
            *sub = 0;
            return item;
        }
        int row = HitTest(p, &flags, sub);
        return row;
    }

    // ---- Scrolling ---------------------------------------------------------------------
    int MaxTop() const { return std::max(0, Count() - std::max(1, VisibleRows())); }

    void UpdateScrollBars() {
        // Setting scroll bars can resize the client area and bring WM_SIZE back here through
        // Relayout; the flag stops that inner call.
        if (m_updatingBars || (Style() & LVS_NOSCROLL)) return;
        m_updatingBars = true;
        // Runs twice because one bar can make the other necessary: a vertical bar narrows the
        // client area, and the columns that just fitted no longer do. The second round works with
        // the new size.
        for (int pass = 0; pass < 2; ++pass) {
            RECT c = Client();
            SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
            SCROLLINFO h = v;
            if (Report()) {
                // Clamping comes before the bar is set, so after deletions or a larger window the
                // list does not stay scrolled past its end.
                m_top = std::clamp(m_top, 0, MaxTop());
                // The range ends are inclusive. 100 rows with 10 visible give a range of 0 to 99
                // and a page of 10, so the thumb stops at 90, the same as MaxTop.
                v.nMax = std::max(0, Count() - 1);
                v.nPage = static_cast<UINT>(VisibleRows());
                v.nPos = m_top;
                int total = TotalWidth();
                m_scrollX = std::clamp(m_scrollX, 0, std::max(0, total - static_cast<int>(c.right)));
                // The horizontal bar works in pixels, while the vertical one of the report view
                // works in rows.
                h.nMax = std::max(0, total - 1);
                h.nPage = static_cast<UINT>(c.right);
                h.nPos = m_scrollX;
            } else if (View() == LVS_LIST) {
                int per = CellsPerLine();
                // Rounds up: 11 items with 5 per line need (11 + 4) / 5 = 3 lines.
                int lines = (Count() + per - 1) / per;
                int total = lines * CellSize().cx;
                m_scrollX = std::clamp(m_scrollX, 0, std::max(0, total - static_cast<int>(c.right)));
                h.nMax = std::max(0, total - 1);
                h.nPage = static_cast<UINT>(c.right);
                h.nPos = m_scrollX;
                // A page of 1 over the range 0 to 0 covers everything, so the bar is not needed
                // and goes away.
                v.nPage = 1;
            } else {
                int per = CellsPerLine();
                int lines = (Count() + per - 1) / per;
                int total = lines * CellSize().cy;
                m_scrollY = std::clamp(m_scrollY, 0, std::max(0, total - static_cast<int>(c.bottom)));
                v.nMax = std::max(0, total - 1);
                v.nPage = static_cast<UINT>(c.bottom);
                v.nPos = m_scrollY;
                h.nPage = 1;
            }
            ::SetScrollInfo(m_hwnd, SB_VERT, &v, TRUE);
            ::SetScrollInfo(m_hwnd, SB_HORZ, &h, TRUE);
            // Inside the loop, as the header's width follows the client area and the horizontal
            // offset just clamped, and its height counts in the next round.
            LayoutHeader();
        }
        m_updatingBars = false;
    }

    // Clamps first and compares afterwards, so scrolling on at either end neither repaints nor
    // touches the bars.
    void ScrollRowsTo(int top) {
        top = std::clamp(top, 0, MaxTop());
        if (top == m_top) return;
        m_top = top;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    void ScrollXTo(int x) {
        // The lower bound alone is applied here. The upper one is left to UpdateScrollBars, which
        // works out the full width and clamps to it when the style lets the list scroll.
        x = std::max(0, x);
        if (x == m_scrollX) return;
        m_scrollX = x;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // Used by the icon views, in pixels; bounded in the same two steps as ScrollXTo.
    void ScrollYTo(int y) {
        y = std::max(0, y);
        if (y == m_scrollY) return;
        m_scrollY = y;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // Turns a scroll bar message into a new offset and hands it to the method that owns that
    // offset.
    void OnScroll(bool vertical, WPARAM wParam) {
        const int bar = vertical ? SB_VERT : SB_HORZ;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hwnd, bar, &si);
        int page = std::max(1, static_cast<int>(si.nPage));
        // The size of one line step, in the unit of the bar: one row in the report view, pixels
        // elsewhere. Sideways it is 10 pixels in the report view and a whole cell in the others.
        int line = vertical ? (Report() ? 1 : std::max(1, m_rowH))
                            : (Report() ? 10 : std::max(1, static_cast<int>(CellSize().cx)));
        const std::optional<int> target = ScrollCodeTarget(
            LOWORD(wParam), si.nPos, line, page, ThumbPosition(m_hwnd, bar, wParam), si.nMin, si.nMax);
        // Codes that lead to no position change nothing.
        if (!target) return;
        const int pos = *target;
        if (vertical) {
            if (Report())
                ScrollRowsTo(pos);
            else
                ScrollYTo(pos);
        } else {
            ScrollXTo(pos);
        }
    }

    // Scrolls by the least amount that brings the item into view, and not at all when it is there
    // already.
    void EnsureVisible(int i) {
        if (!Valid(i)) return;
        if (Report()) {
            int rows = std::max(1, VisibleRows());
            if (i < m_top)
                ScrollRowsTo(i);
            else if (i >= m_top + rows)
                ScrollRowsTo(i - rows + 1);
            return;
        }
        RECT cell = GridCell(i), c = Client();
        if (View() == LVS_LIST) {
            // `left` is negative here, so adding it scrolls back by exactly the hidden part.
            if (cell.left < 0)
                ScrollXTo(m_scrollX + cell.left);
            else if (cell.right > c.right)
                ScrollXTo(m_scrollX + (cell.right - c.right));
        } else {
            if (cell.top < 0)
                ScrollYTo(m_scrollY + cell.top);
            else if (cell.bottom > c.bottom)
                ScrollYTo(m_scrollY + (cell.bottom - c.bottom));
        }
    }

    // ---- Layout ------------------------------------------------------------------------
    void LayoutHeader() {
        // Null while the window is being created and if the header could not be made.
        if (!m_header) return;
        bool show = Report() && !(Style() & LVS_NOCOLUMNHEADER);
        if (!show) {
            ::ShowWindow(m_header, SW_HIDE);
            return;
        }
        RECT c = Client();
        // The area starts at minus the scroll offset, so the header moves with the columns, and
        // reaches at least to the client's right edge, so no gap shows past the last column.
        RECT area{-m_scrollX, 0, std::max<int>(c.right, TotalWidth() - m_scrollX), c.bottom};
        WINDOWPOS wp{};
        // The header fills in `wp` with its place inside `area`; moving it there is up to the
        // list.
        HDLAYOUT layout{&area, &wp};
        ::SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        ::SetWindowPos(m_header, nullptr, wp.x, wp.y, wp.cx, wp.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // Finds the height shared by all rows: a line of text plus 4, raised to fit the small images,
    // the state images and the check box. A 14 pixel line gives 18, or 32 with images of that
    // height.
    void MeasureRows() {
        HFONT font = ControlFont(m_hwnd);
        int h = FontLineHeight(font) + 4;
        int cx = 0, cy = 0;
        if (m_small && ImageList_GetIconSize(m_small, &cx, &cy)) h = std::max(h, cy);
        if (m_state && ImageList_GetIconSize(m_state, &cx, &cy)) h = std::max(h, cy);
        if (Checkboxes()) h = std::max(h, kCheckSize + 3);
        // The owner of the rows has the last word. It is offered the height found so far and may
        // leave it or replace it.
        if ((Style() & LVS_OWNERDRAWFIXED) && Report()) {
            MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(CtrlId()), 0, 0, static_cast<UINT>(h), 0};
            ::SendMessage(::GetParent(m_hwnd), WM_MEASUREITEM, static_cast<WPARAM>(CtrlId()),
                          reinterpret_cast<LPARAM>(&mis));
            // The answer is held to at least 1, as the row height is a divisor elsewhere.
            h = std::max(1, static_cast<int>(mis.itemHeight));
        }
        // Repaints only for a real change, since this also runs on every WM_WINDOWPOSCHANGED.
        if (h != m_rowH) {
            m_rowH = h;
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
        }
    }

    // The order matters: the scroll bars count visible rows, which depend on the row height and on
    // the header's height.
    void Relayout() {
        MeasureRows();
        LayoutHeader();
        UpdateScrollBars();
    }

    // Marks one item for repainting. An invalid index is ignored, which ChangeState's and the hot
    // item's callers rely on.
    void InvalidateItem(int i) {
        if (!Valid(i)) return;
        RECT r = Report() ? RowRect(i) : GridCell(i);
        // A row is widened to the whole client area, beyond its last column and whatever the
        // horizontal offset.
        if (Report()) {
            r.left = 0;
            r.right = std::max<int>(Client().right, r.right);
        }
        ::InvalidateRect(m_hwnd, &r, TRUE);
    }

    // ---- Messages ------------------------------------------------------------------------
    LRESULT OnCreate() {
        // The system colours are taken once here; later ones come through LVM_SETBKCOLOR and
        // LVM_SETTEXTCOLOR.
        m_bk = ::GetSysColor(COLOR_WINDOW);
        m_text = ::GetSysColor(COLOR_WINDOWTEXT);
        // No colour of its own: DrawReportRow then puts the list's background behind the text.
        m_textBk = CLR_NONE;
        RegisterHeaderClass();
        // Without HDS_BUTTONS the header's items do not act as buttons, which is what
        // LVS_NOSORTHEADER asks for.
        DWORD hs = WS_CHILD | HDS_HORZ | ((Style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
        // Created hidden and without a size. LayoutHeader places and shows it, or leaves it hidden
        // in views that have none.
        m_header = ::CreateWindowEx(0, kHeaderClass, "", hs, 0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
        if (m_header)
            ::SendMessage(m_header, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(m_hwnd)), FALSE);
        Relayout();
        return 0;
    }

    // Adds an item and returns its index, or -1. Owner data lists refuse, as their number of items
    // is set by SetItemCount.
    int InsertItem(const LVITEM* lv) {
        if (!lv || OwnerData() || Count() >= kMaxItems) return -1;
        ListItem item;
        item.cells.resize(1);
        if (lv->mask & LVIF_TEXT) {
            // The callback value is a marker and not a string, so it has to be recognised before
            // the pointer is read.
            item.cells[0].callback = lv->pszText == LPSTR_TEXTCALLBACK;
            if (lv->pszText && !item.cells[0].callback) item.cells[0].text = lv->pszText;
        }
        if (lv->mask & LVIF_IMAGE) item.cells[0].image = lv->iImage;
        if (lv->mask & LVIF_PARAM) item.lParam = lv->lParam;
        if (lv->mask & LVIF_INDENT) item.indent = lv->iIndent;
        UINT state = 0;
        if (lv->mask & LVIF_STATE) state = lv->state & lv->stateMask;
        // With check boxes each item needs a state image; one that names none starts unchecked.
        if (Checkboxes() && !(state & LVIS_STATEIMAGEMASK)) state |= INDEXTOSTATEIMAGEMASK(1);
        // An index past the end appends, and a negative one inserts at the front.
        int at = std::clamp(lv->iItem, 0, Count());
        // A sort style overrides the caller's index. The new item goes after those equal to it:
        // into a, c, c the text b goes to 1 and another c to 3. This relies on the items being in
        // order already.
        if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool descending = (Style() & LVS_SORTDESCENDING) != 0;
            const std::string key = item.cells[0].text;
            at = 0;
            while (at < Count()) {
                int cmp = platform::CompareNoCaseGbk(Text(at, 0), key);
                if (descending ? cmp < 0 : cmp > 0) break;
                ++at;
            }
        }
        // Selection and focus live in the item; take them out and set them with notifications.
        UINT pending = state & (LVIS_SELECTED | LVIS_FOCUSED);
        // These two bits may need other items changed and the parent told, so they are left out of
        // the stored state for ChangeState to set afterwards.
        item.state = state & ~(LVIS_SELECTED | LVIS_FOCUSED);
        m_items.insert(m_items.begin() + at, std::move(item));
        // Items at or after the place moved down by one, and the focus and the mark move along.
        // The value -1 is not affected, as `at` is never negative.
        if (m_focus >= at) ++m_focus;
        if (m_mark >= at) ++m_mark;
        NMLISTVIEW nm{};
        nm.iItem = at;
        nm.lParam = Param(at);
        // Sent once the item is in place, so the parent can already ask for it by its index.
        NotifyParent(m_hwnd, LVN_INSERTITEM, &nm.hdr);
        // Last, so that the parent hears of the selection of an item it has been told about.
        if (pending) ChangeState(at, pending, pending);
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return at;
    }

    BOOL DeleteItem(int i) {
        if (!Valid(i)) return FALSE;
        if (!OwnerData()) {
            // Sent while the item still exists, so that the parent can release what lParam refers
            // to.
            NMLISTVIEW nm{};
            nm.iItem = i;
            nm.lParam = Param(i);
            NotifyParent(m_hwnd, LVN_DELETEITEM, &nm.hdr);
            // The parent may have removed items in its handler, so the index might not exist any
            // more.
            if (!Valid(i)) return FALSE;
            m_items.erase(m_items.begin() + i);
        } else {
            // The states are keyed by index, so those behind the removed item move down by one:
            // with states for 2, 5 and 7, removing 5 leaves 2 and 6.
            std::map<int, UINT> moved;
            for (const auto& [k, s] : m_odStates)
                if (k != i) moved[k > i ? k - 1 : k] = s;
            m_odStates = std::move(moved);
            --m_ownerCount;
        }
        // The focus is dropped with its item rather than passed to a neighbour.
        if (m_focus == i)
            m_focus = -1;
        else if (m_focus > i)
            --m_focus;
        if (m_mark == i)
            m_mark = -1;
        else if (m_mark > i)
            --m_mark;
        if (m_hot == i) m_hot = -1;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    BOOL DeleteAll() {
        if (!OwnerData()) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            // A zero answer asks for LVN_DELETEITEM for every item.
            if (!NotifyParent(m_hwnd, LVN_DELETEALLITEMS, &nm.hdr)) {
                // The items are all still there while the parent is told of each, and are cleared
                // in one go afterwards.
                for (int i = 0; i < Count(); ++i) {
                    NMLISTVIEW one{};
                    one.iItem = i;
                    one.lParam = Param(i);
                    NotifyParent(m_hwnd, LVN_DELETEITEM, &one.hdr);
                }
            }
            // Ordinary lists empty the vector; for owner data the count and the states take its
            // place, and no notification is sent.
            m_items.clear();
        } else {
            m_ownerCount = 0;
            m_odStates.clear();
        }
        // Every remembered index is void now. The horizontal offset stays, as the columns remain.
        m_focus = m_mark = m_hot = -1;
        m_top = 0;
        m_scrollY = 0;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    // Fills in the fields that `mask` asks for and leaves the others alone. Callback texts come
    // back as the text the parent gives, not as the marker.
    BOOL GetItem(LVITEM* lv) const {
        if (!lv || !Valid(lv->iItem)) return FALSE;
        int i = lv->iItem, sub = lv->iSubItem;
        if (lv->mask & LVIF_TEXT) {
            // The caller supplies the buffer; without one, the text is skipped and the call still
            // succeeds.
            if (lv->pszText && lv->cchTextMax > 0) {
                std::string t = Text(i, sub);
                // Leaves a byte for the terminator and steps back to a whole character, so a
                // double-byte one is not cut in half.
                size_t n =
                    CharBoundaryAtOrBefore(t, std::min(t.size(), static_cast<size_t>(lv->cchTextMax - 1)));
                std::memcpy(lv->pszText, t.data(), n);
                lv->pszText[n] = '\0';
            }
        }
        if (lv->mask & LVIF_IMAGE) lv->iImage = Image(i, sub);
        if (lv->mask & LVIF_PARAM) lv->lParam = Param(i);
        if (lv->mask & LVIF_STATE) lv->state = State(i) & lv->stateMask;
        if (lv->mask & LVIF_INDENT) lv->iIndent = Indent(i);
        return TRUE;
    }

    // Changes an existing item or one of its cells. The state goes last: if the parent refuses it
    // the answer is FALSE, with the other fields already stored.
    BOOL SetItem(const LVITEM* lv) {
        if (!lv || !Valid(lv->iItem)) return FALSE;
        int i = lv->iItem, sub = std::max(0, lv->iSubItem);
        // For owner data the parent holds texts, images and parameters, so those fields are passed
        // over; the state can still be set.
        if (!OwnerData()) {
            if (lv->mask & LVIF_TEXT) {
                Cell& c = CellOf(i, sub);
                c.callback = lv->pszText == LPSTR_TEXTCALLBACK;
                c.text = lv->pszText && !c.callback ? lv->pszText : "";
            }
            if (lv->mask & LVIF_IMAGE) CellOf(i, sub).image = lv->iImage;
            // Parameter and indent belong to the item as a whole and are taken just from its first
            // cell.
            if (sub == 0 && (lv->mask & LVIF_PARAM)) m_items[static_cast<size_t>(i)].lParam = lv->lParam;
            if (sub == 0 && (lv->mask & LVIF_INDENT)) m_items[static_cast<size_t>(i)].indent = lv->iIndent;
        }
        if ((lv->mask & LVIF_STATE) && sub == 0 && !ChangeState(i, lv->state, lv->stateMask)) return FALSE;
        InvalidateItem(i);
        return TRUE;
    }

    int GetNextItem(int start, UINT flags) const {
        // With none of these flags every item matches, so the call walks through the list.
        UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        auto matches = [&](int i) {
            UINT s = State(i);
            if ((want & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) return false;
            if ((want & LVNI_SELECTED) && !(s & LVIS_SELECTED)) return false;
            if ((want & LVNI_CUT) && !(s & LVIS_CUT)) return false;
            if ((want & LVNI_DROPHILITED) && !(s & LVIS_DROPHILITED)) return false;
            return true;
        };
        // Searches backwards by index, ending at 0; the starting item itself is not considered in
        // either direction.
        if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
            for (int i = start - 1; i >= 0; --i)
                if (matches(i)) return i;
            return -1;
        }
        // Goes from one stored state to the next, so a search for the selection in a list of
        // millions does not visit each item. A start of -1 finds the first entry.
        if (want == LVNI_SELECTED && OwnerData()) {
            auto it = m_odStates.upper_bound(start);
            for (; it != m_odStates.end(); ++it)
                if (it->second & LVIS_SELECTED) return it->first;
            return -1;
        }
        // There is at most one focused item and its index is known, so no search is needed.
        if (want == LVNI_FOCUSED) return m_focus > start ? m_focus : -1;
        for (int i = std::max(0, start + 1); i < Count(); ++i)
            if (matches(i)) return i;
        return -1;
    }

    int FindItem(int start, const LVFINDINFO* fi) const {
        if (!fi) return -1;
        // Only the parent knows the texts, so it does the search and its answer is returned as it
        // is.
        if (OwnerData()) {
            NMLVFINDITEM nm{};
            nm.iStart = start + 1;
            nm.lvfi = *fi;
            return static_cast<int>(NotifyParent(m_hwnd, LVN_ODFINDITEM, &nm.hdr));
        }
        int n = Count();
        if (n == 0) return -1;
        int from = start + 1;
        // Starting behind the last item finds something only with LVFI_WRAP.
        if (from >= n) {
            if (!(fi->flags & LVFI_WRAP)) return -1;
            from = 0;
        }
        std::string key = fi->psz ? fi->psz : "";
        // At most one full round. With 5 items, start 2 and wrapping, the order is 3, 4, 0, 1 and
        // last the starting item 2.
        for (int step = 0; step < n; ++step) {
            int i = from + step;
            if (i >= n) {
                if (!(fi->flags & LVFI_WRAP)) break;
                i -= n;
            }
            // A search by parameter takes precedence; the text flags are not looked at then.
            if (fi->flags & LVFI_PARAM) {
                if (Param(i) == fi->lParam) return i;
                continue;
            }
            if (fi->flags & (LVFI_STRING | LVFI_PARTIAL)) {
                std::string t = Text(i, 0);
                if (fi->flags & LVFI_PARTIAL) {
                    // Compares as many bytes as the key has, without regard to case. An empty key
                    // matches the first item tried.
                    if (t.size() >= key.size() &&
                        platform::CompareNoCaseGbk(t.substr(0, key.size()), key) == 0)
                        return i;
                } else if (platform::CompareNoCaseGbk(t, key) == 0) {
                    return i;
                }
            }
        }
        return -1;
    }

    // Adds a column to m_columns and the same one to the header, and returns its index.
    int InsertColumn(int index, const LVCOLUMN* col) {
        if (!col) return -1;
        index = std::clamp(index, 0, static_cast<int>(m_columns.size()));
        Column c;
        if (col->mask & LVCF_FMT) c.fmt = col->fmt;
        if (col->mask & LVCF_WIDTH) c.cx = std::max(0, col->cx);
        if ((col->mask & LVCF_TEXT) && col->pszText && col->pszText != LPSTR_TEXTCALLBACK)
            c.text = col->pszText;
        // Without LVCF_SUBITEM the column shows the cell that has its own index at the time of
        // insertion.
        c.subItem = (col->mask & LVCF_SUBITEM) ? col->iSubItem : index;
        if (col->mask & LVCF_IMAGE) c.image = col->iImage;
        // The first column is always left-aligned, as on Windows.
        if (index == 0) c.fmt &= ~LVCFMT_JUSTIFYMASK;
        // The list comes first and the header second; between the two ColumnOrder finds different
        // counts and uses the plain order.
        m_columns.insert(m_columns.begin() + index, c);
        if (m_header) {
            HDITEM hi{};
            hi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
            hi.cxy = c.cx;
            // Points into the local copy, which lasts until the message has been answered.
            hi.pszText = const_cast<char*>(c.text.c_str());
            hi.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
            if (c.image >= 0) {
                hi.mask |= HDI_IMAGE;
                hi.iImage = c.image;
                hi.fmt |= HDF_IMAGE;
            }
            if (col->mask & LVCF_ORDER) {
                hi.mask |= HDI_ORDER;
                hi.iOrder = col->iOrder;
            }
            // Keeps OnHeaderNotify from passing notifications of this change to the parent, which
            // should hear just of what the user does to the header.
            m_syncingHeader = true;
            ::SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&hi));
            m_syncingHeader = false;
        }
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return index;
    }

    // Removes the column but not the items' cells. The other columns keep their subItem, so each
    // still shows the same data as before.
    BOOL DeleteColumn(int index) {
        if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) return FALSE;
        m_columns.erase(m_columns.begin() + index);
        if (m_header) ::SendMessage(m_header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    // Copies out the fields named by `mask`; the display place comes from the header, the rest
    // from m_columns.
    BOOL GetColumn(int index, LVCOLUMN* col) const {
        if (!col || index < 0 || static_cast<size_t>(index) >= m_columns.size()) return FALSE;
        const Column& c = m_columns[static_cast<size_t>(index)];
        if (col->mask & LVCF_FMT) col->fmt = c.fmt;
        if (col->mask & LVCF_WIDTH) col->cx = c.cx;
        if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
        if (col->mask & LVCF_IMAGE) col->iImage = c.image;
        if (col->mask & LVCF_ORDER) {
            auto order = ColumnOrder();
            // The reverse of the order array: with the order 0, 2, 1, column 1 is found in place
            // 2.
            col->iOrder = static_cast<int>(std::find(order.begin(), order.end(), index) - order.begin());
        }
        if ((col->mask & LVCF_TEXT) && col->pszText && col->cchTextMax > 0) {
            size_t n = CharBoundaryAtOrBefore(
                c.text, std::min(c.text.size(), static_cast<size_t>(col->cchTextMax - 1)));
            std::memcpy(col->pszText, c.text.data(), n);
            col->pszText[n] = '\0';
        }
        return TRUE;
    }

    BOOL SetColumn(int index, const LVCOLUMN* col) {
        if (!col || index < 0 || static_cast<size_t>(index) >= m_columns.size()) return FALSE;
        Column& c = m_columns[static_cast<size_t>(index)];
        // Collects just what the header has to know, so a change of subItem or image alone sends
        // it nothing.
        HDITEM hi{};
        if (col->mask & LVCF_FMT) {
            // The first column stays left-aligned, the same rule as in InsertColumn.
            c.fmt = index == 0 ? (col->fmt & ~LVCFMT_JUSTIFYMASK) : col->fmt;
            hi.mask |= HDI_FORMAT;
            hi.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
        }
        if (col->mask & LVCF_WIDTH) {
            c.cx = std::max(0, col->cx);
            hi.mask |= HDI_WIDTH;
            hi.cxy = c.cx;
        }
        if ((col->mask & LVCF_TEXT) && col->pszText && col->pszText != LPSTR_TEXTCALLBACK) {
            c.text = col->pszText;
            hi.mask |= HDI_TEXT;
            // The pointer refers to the text stored in m_columns, already updated, and not to the
            // caller's buffer.
            hi.pszText = const_cast<char*>(c.text.c_str());
        }
        if (col->mask & LVCF_SUBITEM) c.subItem = col->iSubItem;
        if (col->mask & LVCF_IMAGE) c.image = col->iImage;
        if (m_header && hi.mask) {
            m_syncingHeader = true;
            ::SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hi));
            m_syncingHeader = false;
        }
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    // Takes a width in pixels or one of the two automatic values, which are worked out here and
    // then set like any other.
    BOOL SetColumnWidth(int index, int cx) {
        if (!Report()) {
            // The list view has one width for all its columns, so the index is not used. CellSize
            // reads the value.
            if (View() == LVS_LIST) {
                m_listColumnWidth = std::max(1, cx);
                UpdateScrollBars();
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return TRUE;
            }
            return FALSE;
        }
        if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) return FALSE;
        HFONT font = ControlFont(m_hwnd);
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            int w = 0;
            int sub = m_columns[static_cast<size_t>(index)].subItem;
            // Measures the text of every item, and each one left to the parent costs a
            // notification; in a long owner data list that adds up.
            for (int i = 0; i < Count(); ++i) w = std::max<int>(w, TextSize(nullptr, font, Text(i, sub)).cx);
            w += 2 * kSubItemPad;
            // The first column also has to hold the state image and the icon.
            if (index == 0) w += StateWidth() + SmallImageWidth();
            if (cx == LVSCW_AUTOSIZE_USEHEADER) {
                // The heading counts as well here, with 4 pixels more than a cell's padding.
                w = std::max<int>(w, TextSize(nullptr, font, m_columns[static_cast<size_t>(index)].text).cx +
                                         2 * kSubItemPad + 4);
                // The last column takes the rest of the client width.
                if (static_cast<size_t>(index) + 1 == m_columns.size()) {
                    int others = TotalWidth() - m_columns[static_cast<size_t>(index)].cx;
                    // With a client width of 500 and 300 taken by the other columns, the last one
                    // gets at least 200.
                    w = std::max(w, static_cast<int>(Client().right) - others);
                }
            }
            cx = w;
        }
        LVCOLUMN col{};
        col.mask = LVCF_WIDTH;
        col.cx = cx;
        // Goes through SetColumn, so the header, the scroll bars and the display follow.
        return SetColumn(index, &col);
    }

    // Sorts by the caller's function, which gets the items' parameters or, with `byIndex`, their
    // indexes. Owner data lists have nothing here to sort.
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM data, bool byIndex) {
        if (!compare || OwnerData()) return FALSE;
        // Sorts a list of indexes and leaves the items in place meanwhile. The function may look
        // items up by index, and those indexes must keep their meaning until the last comparison.
        std::vector<size_t> order(m_items.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // Stable, so items that compare equal keep their order, and sorting by a second column
        // keeps the first as a tie-breaker.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            LPARAM x = byIndex ? static_cast<LPARAM>(a) : m_items[a].lParam;
            LPARAM y = byIndex ? static_cast<LPARAM>(b) : m_items[b].lParam;
            return compare(x, y, data) < 0;
        });
        std::vector<ListItem> sorted;
        sorted.reserve(m_items.size());
        for (size_t k : order) sorted.push_back(std::move(m_items[k]));
        int focusOld = m_focus, markOld = m_mark;
        m_items = std::move(sorted);
        m_focus = m_mark = -1;
        // The focus and the mark follow their items: with the order 2, 0, 1, an item that was
        // focused at 2 is now at 0. The state bits moved with the items.
        for (size_t k = 0; k < order.size(); ++k) {
            if (static_cast<int>(order[k]) == focusOld) m_focus = static_cast<int>(k);
            if (static_cast<int>(order[k]) == markOld) m_mark = static_cast<int>(k);
        }
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
    }

    // Sets how many items an owner data list claims to have. The parent must be able to answer for
    // every index below it.
    void SetItemCount(int count, LPARAM flags) {
        if (!OwnerData()) return;  // only a hint for ordinary lists
        count = std::clamp(count, 0, kMaxItems);
        m_ownerCount = count;
        // Drops the states of items beyond the new end, so they do not come back selected if the
        // count grows again.
        for (auto it = m_odStates.begin(); it != m_odStates.end();) {
            if (it->first >= count)
                it = m_odStates.erase(it);
            else
                ++it;
        }
        if (m_focus >= count) m_focus = -1;
        if (m_mark >= count) m_mark = -1;
        if (!(flags & LVSICF_NOSCROLL)) m_top = std::clamp(m_top, 0, MaxTop());
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // ---- Input -------------------------------------------------------------------------
    void Activate(UINT code, int item, int sub, POINT pt) {
        // Sends one of the click notifications. The item may be -1 for a click on empty space; its
        // parameter is 0 then.
        NMITEMACTIVATE nm{};
        nm.iItem = item;
        nm.iSubItem = sub;
        nm.ptAction = pt;
        nm.lParam = Param(item);
        // The modifier keys as they are now, which for a click means at the release of the button.
        nm.uKeyFlags = (KeyDown(VK_CONTROL) ? LVKF_CONTROL : 0) | (KeyDown(VK_SHIFT) ? LVKF_SHIFT : 0) |
                       (KeyDown(VK_MENU) ? LVKF_ALT : 0);
        NotifyParent(m_hwnd, code, &nm.hdr);
    }

    void ToggleCheck(int i) {
        UINT s = State(i);
        // State image 2 is the checked box and 1 the empty one; any other value becomes checked.
        UINT image = (s & LVIS_STATEIMAGEMASK) >> 12;
        // Through ChangeState, so the parent is told and can refuse the new mark.
        ChangeState(i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    }

    // Selection after a click or key on item i, with the modifier keys.
    void SelectFrom(int i, bool ctrl, bool shift) {
        if (!Valid(i)) return;
        // Selects from the mark to the item and deselects the rest. The mark stays, so the range
        // turns around it: with mark 3, Shift and 6 select 3 to 6, and Shift and 1 afterwards
        // select 1 to 3.
        if (!SingleSel() && shift && Valid(m_mark)) {
            int a = std::min(m_mark, i), b = std::max(m_mark, i);
            for (int k : SelectedItems())
                if (k < a || k > b) ChangeState(k, 0, LVIS_SELECTED);
            for (int k = a; k <= b; ++k) ChangeState(k, LVIS_SELECTED, LVIS_SELECTED);
            ChangeState(i, LVIS_FOCUSED, LVIS_FOCUSED);
            return;
        }
        if (!SingleSel() && ctrl) {
            // Ctrl flips the selection of this item alone and gives it the focus either way.
            ChangeState(i, (State(i) & LVIS_SELECTED) ? LVIS_FOCUSED : (LVIS_SELECTED | LVIS_FOCUSED),
                        LVIS_SELECTED | LVIS_FOCUSED);
            m_mark = i;
            return;
        }
        // A plain click, or any click in a single selection list, leaves just this item selected.
        SelectOnly(i);
        m_mark = i;
    }

    void OnButtonDown(POINT p, bool right, bool doubleClick) {
        // The focus comes first, so the selection changes below are drawn with the focused
        // colours.
        if (!HasFocus()) ::SetFocus(m_hwnd);
        UINT flags = 0;
        int sub = -1;
        bool onItem = false;
        // `i` may name a row even if the click selects nothing; `onItem` makes the difference, and
        // `i` is still passed on with the notification.
        int i = ClickTarget(p, &onItem, &sub);
        // Repeated for the flags, which ClickTarget keeps to itself.
        HitTest(p, &flags, nullptr);
        bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
        if (onItem) {
            // The box is toggled and the click goes on to select the item as usual.
            if (!right && Checkboxes() && (flags & LVHT_ONITEMSTATEICON)) ToggleCheck(i);
            if (right) {
                // A right click on a selected item keeps the whole selection, so a context menu
                // can act on all of it. On another item it selects that one first.
                if (!(State(i) & LVIS_SELECTED))
                    SelectFrom(i, false, false);
                else
                    ChangeState(i, LVIS_FOCUSED, LVIS_FOCUSED);
            } else {
                SelectFrom(i, ctrl, shift);
            }
            EnsureVisible(i);
        } else if (!ctrl && !shift) {
            // A click on empty space clears the selection but leaves the focus where it was; with
            // Ctrl or Shift nothing changes.
            for (int k : SelectedItems()) ChangeState(k, 0, LVIS_SELECTED);
        }
        // No press is remembered for a double click, so the release that follows sends no further
        // click.
        if (doubleClick) {
            Activate(right ? NM_RDBLCLK : NM_DBLCLK, i, sub, p);
            if (!right && i >= 0) Activate(LVN_ITEMACTIVATE, i, sub, p);
            return;
        }
        // The click is reported at the release, unless the pointer moves far enough before to
        // become a drag. The capture brings the release here even outside the window.
        m_press = Press{true, right, i, sub, p};
        ::SetCapture(m_hwnd);
    }

    void OnButtonUp(POINT p, bool right) {
        // Ignores a release without a press of the same button here, as after a drag or a double
        // click.
        if (!m_press.active || m_press.right != right) return;
        // Copied and cleared before the capture is released: WM_CAPTURECHANGED resets m_press, and
        // the parent's handlers may start a new press.
        Press press = m_press;
        m_press = Press{};
        if (::GetCapture() == m_hwnd) ::ReleaseCapture();
        (void)p;
        if (right) {
            NMITEMACTIVATE nm{};
            nm.iItem = press.item;
            nm.iSubItem = press.sub;
            // The place of the press, since that is where the item was found.
            nm.ptAction = press.at;
            nm.lParam = Param(press.item);
            // A nonzero answer means that the parent has dealt with the click, and no context menu
            // message follows.
            if (NotifyParent(m_hwnd, NM_RCLICK, &nm.hdr)) return;
            POINT screen = press.at;
            ::ClientToScreen(m_hwnd, &screen);
            ::SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                          MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            return;
        }
        Activate(NM_CLICK, press.item, press.sub, press.at);
    }

    void OnMouseMove(POINT p) {
        // A drag needs an item under the press; after a press on empty space the pointer may move
        // freely and the release still counts as a click.
        if (m_press.active && Valid(m_press.item)) {
            int dx = std::abs(p.x - m_press.at.x), dy = std::abs(p.y - m_press.at.y);
            // The pointer has to leave a small area around the press first, so an unsteady hand
            // does not turn a click into a drag.
            if (dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) {
                // A drag: no click follows.
                Press press = m_press;
                // With the press cleared before the notification, the release that ends the
                // parent's drag is not reported as a click.
                m_press = Press{};
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
                NMLISTVIEW nm{};
                nm.iItem = press.item;
                nm.ptAction = press.at;
                nm.lParam = Param(press.item);
                NotifyParent(m_hwnd, press.right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, &nm.hdr);
            }
            return;
        }
        if (m_exStyle & LVS_EX_TRACKSELECT) {
            UINT flags = 0;
            int i = HitTest(p, &flags, nullptr);
            // Repaints just the item left and the item entered, and nothing while the pointer
            // stays on one. Either index can be -1.
            if (i != m_hot) {
                InvalidateItem(m_hot);
                m_hot = i;
                InvalidateItem(m_hot);
            }
        }
    }

    // The item a navigation key leads to from the focus.
    int Target(UINT vk) const {
        // Results stay inside the list. Without a focused item the arrow and page keys lead to
        // item 0; -1 comes back for an empty list.
        int n = Count();
        if (n == 0) return -1;
        int from = Valid(m_focus) ? m_focus : -1;
        // A page in the report view is one row less than is visible, so with 10 rows it moves by 9
        // and one row stays in sight for orientation.
        int page = Report() ? std::max(1, VisibleRows() - 1) : CellsPerLine();
        int step = 1, lineStep = Report() ? 1 : CellsPerLine();
        // The list view runs down its columns, so Up and Down move by one there and Left and Right
        // by a column. With 10 cells per column, item 7 leads to 8 and 17; in an icon view with 5
        // per row Down leads from 7 to 12 and Right to 8.
        if (View() == LVS_LIST) {
            step = CellsPerLine();
            lineStep = 1;
        }
        switch (vk) {
            case VK_HOME:
                return 0;
            case VK_END:
                return n - 1;
            case VK_UP:
                return from < 0 ? 0 : std::max(0, from - (View() == LVS_LIST ? 1 : lineStep));
            case VK_DOWN:
                return from < 0 ? 0 : std::min(n - 1, from + (View() == LVS_LIST ? 1 : lineStep));
            case VK_LEFT:
                // The report view has no item to the side; OnKeyDown scrolls it before getting
                // here.
                return Report() ? from : (from < 0 ? 0 : std::max(0, from - (View() == LVS_LIST ? step : 1)));
            case VK_RIGHT:
                return Report() ? from
                                : (from < 0 ? 0 : std::min(n - 1, from + (View() == LVS_LIST ? step : 1)));
            case VK_PRIOR:
                return from < 0 ? 0 : std::max(0, from - page);
            case VK_NEXT:
                return from < 0 ? 0 : std::min(n - 1, from + page);
            default:
                return from;
        }
    }

    void OnKeyDown(UINT vk) {
        NMLVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(vk);
        // The parent hears of the key first, and its answer does not stop the handling. The focus
        // and the items are read after this, so changes made in the handler count.
        NotifyParent(m_hwnd, LVN_KEYDOWN, &kd.hdr);
        bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
        switch (vk) {
            case VK_LEFT:
            case VK_RIGHT:
                if (Report()) {
                    // Left and Right move the report view sideways by 10 pixels and leave the
                    // selection alone.
                    ScrollXTo(m_scrollX + (vk == VK_LEFT ? -10 : 10));
                    return;
                }
                [[fallthrough]];
            case VK_UP:
            case VK_DOWN:
            case VK_HOME:
            case VK_END:
            case VK_PRIOR:
            case VK_NEXT: {
                int t = Target(vk);
                if (!Valid(t)) return;
                // Ctrl alone moves the focus without selecting, so that Ctrl and Space can then
                // pick single items.
                if (ctrl && !shift && !SingleSel())
                    ChangeState(t, LVIS_FOCUSED, LVIS_FOCUSED);
                else
                    SelectFrom(t, false, shift);
                // Without Shift the next range starts here; with Shift the mark has to stay where
                // the range began.
                if (!shift) m_mark = t;
                EnsureVisible(t);
                return;
            }
            case VK_SPACE:
                if (Valid(m_focus)) {
                    // With check boxes Space sets the mark; otherwise it selects, or toggles the
                    // selection together with Ctrl.
                    if (Checkboxes())
                        ToggleCheck(m_focus);
                    else if (ctrl && !SingleSel())
                        ChangeState(m_focus, State(m_focus) ^ LVIS_SELECTED, LVIS_SELECTED);
                    else
                        SelectFrom(m_focus, false, false);
                }
                return;
            case VK_RETURN: {
                NMHDR h{};
                // Enter is left to the parent; the list itself does nothing with it.
                NotifyParent(m_hwnd, NM_RETURN, &h);
                return;
            }
            // Letter keys arrive as the code of the capital letter, whatever the state of Shift.
            case 'A':
                if (ctrl && !SingleSel()) ChangeAll(LVIS_SELECTED, LVIS_SELECTED);
                return;
            default:
                return;
        }
    }

    // Typing jumps to the next item whose text starts with the typed letter.
    void OnChar(UINT ch) {
        // Control characters, the bytes of double-byte characters and Ctrl combinations are not
        // used for searching.
        if (ch < 0x20 || ch >= 0x80 || KeyDown(VK_CONTROL)) return;
        char key[2] = {static_cast<char>(ch), 0};
        int n = Count();
        // An empty list does not enter the loop, so the remainder below is not taken with 0.
        for (int step = 1; step <= n; ++step) {
            // Starts behind the focus and wraps around, with the focused item last: 5 items and
            // the focus at 3 give 4, 0, 1, 2, 3. Typing the same letter again therefore moves on
            // to the next match.
            int i = (std::max(m_focus, -1) + step) % n;
            std::string t = Text(i, 0);
            if (!t.empty() && platform::CompareNoCaseGbk(t.substr(0, 1), key) == 0) {
                SelectFrom(i, false, false);
                EnsureVisible(i);
                return;
            }
        }
    }

    // ---- Painting ----------------------------------------------------------------------
    COLORREF SelectionBack() const { return HasFocus() ? skin::kSelection : RGB(217, 217, 217); }
    // Goes with SelectionBack: without the focus the background is light grey and needs the normal
    // text colour.
    COLORREF SelectionText() const { return HasFocus() ? skin::kSelectionText : skin::kText; }
    // Without the focus the selection is drawn only if the style asks for it; the state bits stay
    // set either way.
    bool ShowsSelection() const { return HasFocus() || (Style() & LVS_SHOWSELALWAYS); }

    // Asks the parent about one stage of the painting. The structure is passed by reference, as
    // the parent answers by changing its colours and state, which the caller reads afterwards.
    LRESULT CustomDraw(NMLVCUSTOMDRAW& cd, DWORD stage) const {
        cd.nmcd.dwDrawStage = stage;
        return NotifyParent(m_hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }

    void DrawImage(HDC dc, HIMAGELIST list, int image, const RECT& area, bool selected) const {
        // Negative indexes mean that there is no image.
        if (!list || image < 0) return;
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        // At the left of the area and centred from top to bottom.
        ImageList_Draw(list, image, dc, area.left, area.top + (area.bottom - area.top - cy) / 2,
                       selected ? ILD_SELECTED : ILD_TRANSPARENT);
    }

    void DrawStateImage(HDC dc, int i, const RECT& area) const {
        // The index in the state counts from 1, and 0 means no state image.
        UINT image = (State(i) & LVIS_STATEIMAGEMASK) >> 12;
        if (image == 0) return;
        if (m_state) {
            // The image list counts from 0, hence one less.
            DrawImage(dc, m_state, static_cast<int>(image) - 1, area, false);
            return;
        }
        if (!Checkboxes()) return;
        // In an 18 pixel row the 13 pixel box starts (18 - 13) / 2 = 2 pixels down.
        int top = area.top + (area.bottom - area.top - kCheckSize) / 2;
        RECT box{area.left + 2, top, area.left + 2 + kCheckSize, top + kCheckSize};
        ButtonLook look;
        look.disabled = !Enabled();
        DrawCheckBoxGlyph(dc, box, image == 2 ? 1 : 0, look);
    }

    // Draws one row of the report view: handed over whole to the owner, or cell by cell in display
    // order, with the custom draw stages for the row and its cells around the default drawing.
    void DrawReportRow(HDC dc, int i, HFONT font, const RECT& clip) {
        RECT row = RowRect(i);
        // PaintTo offers every row in view, and those outside the area to be painted end here,
        // before the parent is asked anything.
        if (row.bottom <= clip.top || row.top >= clip.bottom) return;
        UINT state = State(i);
        bool selected = (state & LVIS_SELECTED) && ShowsSelection();
        bool focusedItem = (state & LVIS_FOCUSED) && HasFocus();
        // An owner-drawn row gets one WM_DRAWITEM for its full width, and neither custom drawing
        // nor the texts come into play.
        if ((Style() & LVS_OWNERDRAWFIXED)) {
            UINT odState = (selected ? ODS_SELECTED : 0) | (focusedItem ? ODS_FOCUS : 0) |
                           (Enabled() ? 0 : ODS_DISABLED);
            DRAWITEMSTRUCT dis{ODT_LISTVIEW,
                               static_cast<UINT>(CtrlId()),
                               static_cast<UINT>(i),
                               ODA_DRAWENTIRE,
                               odState,
                               m_hwnd,
                               dc,
                               row,
                               static_cast<ULONG_PTR>(Param(i))};
            // The owner may change fonts, colours and clipping as it likes; restoring the context
            // keeps that from reaching the next row.
            int saved = ::SaveDC(dc);
            ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                          reinterpret_cast<LPARAM>(&dis));
            ::RestoreDC(dc, saved);
            return;
        }
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = row;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
        cd.nmcd.uItemState =
            (selected ? CDIS_SELECTED : 0) | (focusedItem ? CDIS_FOCUS : 0) | (i == m_hot ? CDIS_HOT : 0);
        cd.nmcd.lItemlParam = Param(i);
        cd.clrText = m_text;
        // Without a text background of its own the row starts with the list's, and as long as it
        // stays equal to m_bk no extra fill is made below.
        cd.clrTextBk = m_textBk == CLR_NONE ? m_bk : m_textBk;
        LRESULT itemResult = CDRF_DODEFAULT;
        // Asked only if the parent wanted item stages at the start of this paint (see PaintTo).
        if (m_cdItems) {
            itemResult = CustomDraw(cd, CDDS_ITEMPREPAINT);
            if (itemResult & CDRF_SKIPDEFAULT) return;
        }
        // The parent may take the selection look away by clearing CDIS_SELECTED.
        selected = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
        // A parent that answers CDRF_NEWFONT has selected its font into the context, so it is
        // picked up from there.
        HFONT useFont =
            (itemResult & CDRF_NEWFONT) ? static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT)) : font;
        bool rowHighlight = selected && FullRow();
        if (rowHighlight)
            FillSolid(dc, row, SelectionBack());
        else if (cd.clrTextBk != m_bk && cd.clrTextBk != CLR_NONE)
            FillSolid(dc, row, cd.clrTextBk);
        auto order = ColumnOrder();
        for (int col : order) {
            const Column& column = m_columns[static_cast<size_t>(col)];
            // `sub` says which of the item's texts to show and `col` where it goes; the two need
            // not be equal.
            int sub = column.subItem;
            // Each cell starts from a copy of the row's answers. Colours set for the row thus
            // reach all cells, while those set for one cell end with it.
            NMLVCUSTOMDRAW sd = cd;
            LRESULT subResult = CDRF_DODEFAULT;
            if (m_cdItems && (itemResult & CDRF_NOTIFYSUBITEMDRAW)) {
                sd.iSubItem = col;
                subResult = CustomDraw(sd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                // Skips this cell alone and goes on with the next column.
                if (subResult & CDRF_SKIPDEFAULT) continue;
            }
            HFONT cellFont =
                (subResult & CDRF_NEWFONT) ? static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT)) : useFont;
            RECT label = SubItemRect(i, sub == 0 ? 0 : col, LVIR_LABEL);
            // The first column has more to draw, and its label begins after the indent, the state
            // image and the icon.
            if (sub == 0 && col == 0) {
                Parts parts = ItemParts(i);
                DrawStateImage(dc, i, parts.state);
                // The icon is tinted only when the label is highlighted by itself; in full row
                // mode the row's colour is already behind it.
                DrawImage(dc, m_small, Image(i, 0), parts.icon, selected && !FullRow() && HasFocus());
                label = parts.label;
            } else if ((m_exStyle & LVS_EX_SUBITEMIMAGES) && m_small) {
                RECT icon = SubItemRect(i, col, LVIR_ICON);
                DrawImage(dc, m_small, Image(i, sub), icon, false);
            }
            std::string text = Text(i, sub);
            COLORREF ink = sd.clrText;
            // Without full row selection only the label in the first column shows the selection.
            bool labelHighlight = selected && !FullRow() && col == 0;
            if (labelHighlight) {
                RECT hl = label;
                // The highlight is as wide as the text with its padding, but ends at the column's
                // edge.
                int w = TextSize(nullptr, cellFont, text).cx + 2 * kLabelPad + 2;
                hl.right = std::min<int>(hl.right, hl.left + w);
                FillSolid(dc, hl, SelectionBack());
            } else if (!rowHighlight && sd.clrTextBk != cd.clrTextBk && sd.clrTextBk != CLR_NONE) {
                // The cell is filled only if the parent changed the background for it in
                // particular, and not over a highlighted row.
                FillSolid(dc, SubItemRect(i, col, LVIR_BOUNDS), sd.clrTextBk);
            }
            // The order sets the precedence: the selection's text colour replaces the parent's,
            // and a disabled list replaces both.
            if (selected && (FullRow() || labelHighlight)) ink = SelectionText();
            if (!Enabled()) ink = skin::kTextDisabled;
            int pad = col == 0 ? kLabelPad : kSubItemPad;
            RECT tr{label.left + pad, label.top, label.right - pad, label.bottom};
            UINT align = (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                         : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                              : DT_LEFT;
            DrawTextIn(dc, cellFont, text, tr,
                       align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, ink);
            if (m_cdItems && (subResult & CDRF_NOTIFYPOSTPAINT))
                CustomDraw(sd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
        }
        if (focusedItem) {
            // Around the whole row or just the label, the same area that shows the selection.
            RECT fr = FullRow() ? row : ItemRect(i, LVIR_LABEL);
            ::DrawFocusRect(dc, &fr);
        }
        if (m_cdItems && (itemResult & CDRF_NOTIFYPOSTPAINT)) CustomDraw(cd, CDDS_ITEMPOSTPAINT);
    }

    // Draws one item of the icon, small icon and list views: state image, icon, label and, with
    // the focus, a dotted frame.
    void DrawGridItem(HDC dc, int i, HFONT font) {
        Parts parts = ItemParts(i);
        UINT state = State(i);
        bool selected = (state & LVIS_SELECTED) && ShowsSelection();
        HIMAGELIST list = View() == LVS_ICON ? m_normal : m_small;
        DrawStateImage(dc, i, parts.state);
        DrawImage(dc, list, Image(i, 0), parts.icon, selected && HasFocus());
        std::string text = Text(i, 0);
        UINT format = View() == LVS_ICON
                          ? (DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX)
                          : (DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        RECT label = parts.label;
        if (selected) {
            RECT hl = label;
            // In the icon view the whole label area is highlighted, as the text is centred and may
            // take several lines; elsewhere the highlight follows the text's width.
            if (View() != LVS_ICON)
                hl.right =
                    std::min<int>(hl.right, hl.left + TextSize(nullptr, font, text).cx + 2 * kLabelPad + 2);
            FillSolid(dc, hl, SelectionBack());
        }
        RECT tr{label.left + kLabelPad, label.top, label.right - kLabelPad, label.bottom};
        DrawTextIn(dc, font, text, tr, format,
                   selected ? SelectionText() : (Enabled() ? m_text : skin::kTextDisabled));
        if ((state & LVIS_FOCUSED) && HasFocus()) ::DrawFocusRect(dc, &label);
    }

    // Draws the client area into `dc` (WM_PAINT, and WM_PRINTCLIENT for a caller's context).
    void PaintTo(HDC dc, const RECT& clip) {
        // The header's answers hold for the whole paint (see m_paintLayout).
        const PaintLayout layout{ColumnOrder(), HeaderHeight(), Style()};
        // Puts back the previous layout on every way out. The pointer refers to a local of this
        // call and must not outlast it, and a paint nested in another one gives the outer layout
        // back.
        struct Scope {
            const PaintLayout*& current;
            const PaintLayout* outer;
            ~Scope() { current = outer; }
        } scope{m_paintLayout, std::exchange(m_paintLayout, &layout)};
        PAINTSTRUCT ps{};
        ps.rcPaint = clip;
        RECT c = Client();
        HFONT font = ControlFont(m_hwnd);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        // The background is filled first, as an erase before the paint: the parent's custom
        // drawing sees it, and the buffered paint needs no copy of the window's pixels.
        if (m_bk != CLR_NONE) FillBackground(dc, ps.rcPaint);
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = c;
        // The parent's first say. Its answer decides whether the default drawing runs and whether
        // it wants to be asked per item and at the end.
        LRESULT pre = CustomDraw(cd, CDDS_PREPAINT);
        if (!(pre & CDRF_SKIPDEFAULT)) {
            // Remembered for DrawReportRow, which would otherwise send stages the parent did not
            // ask for; cleared again below.
            m_cdItems = (pre & CDRF_NOTIFYITEMDRAW) != 0;
            if (Report()) {
                // VisibleRows counts whole rows, so more are added to reach the row cut off at the
                // bottom; rows beyond the area are skipped when drawn.
                int last = std::min(Count(), m_top + VisibleRows() + 2);
                if (OwnerData() && last > m_top) {
                    // The parent may fetch the rows about to be drawn in one go.
                    NMLVCACHEHINT hint{};
                    hint.iFrom = m_top;
                    // Both ends of the range are inclusive, while `last` is one past the end.
                    hint.iTo = last - 1;
                    NotifyParent(m_hwnd, LVN_ODCACHEHINT, &hint.hdr);
                }
                for (int i = m_top; i < last; ++i) DrawReportRow(dc, i, font, ps.rcPaint);
                // After the rows, since their fills would cover the lines.
                if (m_exStyle & LVS_EX_GRIDLINES) DrawGrid(dc);
            } else {
                for (int i = 0; i < Count(); ++i) {
                    RECT cell = GridCell(i);
                    // Only the cells that touch the area are drawn, and only they ask the parent
                    // for a text or an image to draw.
                    if (cell.right <= ps.rcPaint.left || cell.left >= ps.rcPaint.right ||
                        cell.bottom <= ps.rcPaint.top || cell.top >= ps.rcPaint.bottom)
                        continue;
                    DrawGridItem(dc, i, font);
                }
            }
            m_cdItems = false;
        }
        // Sent if asked for, even when the parent skipped the default drawing.
        if (pre & CDRF_NOTIFYPOSTPAINT) CustomDraw(cd, CDDS_POSTPAINT);
        ::SelectObject(dc, oldFont);
    }

    // Fills the background under `clip`. An owner that paints every column of each row it is
    // given whole (LVM_SETOWNERFILLSROWS) has the rows' band left to it, so those pixels are not
    // filled twice; a disabled list is filled whole, as its owner paints the enabled look.
    void FillBackground(HDC dc, const RECT& clip) {
        const COLORREF back = Enabled() ? m_bk : skin::kFieldBackDisabled;
        // The same last row as in PaintTo. The two must agree, or rows would be left without a
        // background or be filled twice.
        const int last = std::min(Count(), m_top + VisibleRows() + 2);
        // Any of these means that no owner covers the rows: the setting is off, the list is
        // disabled, the rows are not owner-drawn, or there are none.
        if (!m_ownerFillsRows || !Enabled() || !(Style() & LVS_OWNERDRAWFIXED) || !Report() ||
            last <= m_top) {
            FillSolid(dc, clip, back);
            return;
        }
        // The area the owner will paint, from the first row drawn to the last and as wide as the
        // columns, then cut down to what is being painted.
        const RECT first = RowRect(m_top);
        RECT band{first.left, first.top, first.right, RowRect(last - 1).bottom};
        band.left = std::max(band.left, clip.left);
        band.right = std::min(band.right, clip.right);
        band.top = std::max(band.top, clip.top);
        band.bottom = std::min(band.bottom, clip.bottom);
        // The painted area does not touch the rows, as when only the strip beside them is
        // uncovered, so it is filled as a whole.
        if (band.left >= band.right || band.top >= band.bottom) {
            FillSolid(dc, clip, back);
            return;
        }
        // Four strips around the band that do not overlap. For a 400 x 300 area and a band from 0
        // to 350 and 20 to 200 these are the top 20 rows, everything below 200, nothing on the
        // left and 350 to 400 on the right.
        FillSolid(dc, RECT{clip.left, clip.top, clip.right, band.top}, back);
        FillSolid(dc, RECT{clip.left, band.bottom, clip.right, clip.bottom}, back);
        FillSolid(dc, RECT{clip.left, band.top, band.left, band.bottom}, back);
        FillSolid(dc, RECT{band.right, band.top, clip.right, band.bottom}, back);
    }

    // Draws the lines over the finished rows, on the last pixel of each row and column, so they
    // take no space of their own.
    void DrawGrid(HDC dc) {
        RECT c = Client();
        int top = HeaderHeight();
        COLORREF line = skin::kBorderDisabled;
        int right = TotalWidth() - m_scrollX;
        // Goes on below the last item to the bottom of the client area.
        for (int y = top + m_rowH - 1; y < c.bottom; y += m_rowH)
            FillSolid(dc, RECT{0, y, right, y + 1}, line);
        int x = -m_scrollX;
        for (int col : ColumnOrder()) {
            x += m_columns[static_cast<size_t>(col)].cx;
            FillSolid(dc, RECT{x - 1, top, x, c.bottom}, line);
        }
    }

    // ---- Header notifications ----------------------------------------------------------
    LRESULT OnHeaderNotify(NMHDR* h, bool* handled) {
        *handled = false;
        // Notifications from other windows are left to Default, which the caller learns through
        // *handled.
        if (!h || h->hwndFrom != m_header) return 0;
        *handled = true;
        // The structure fits the header's own codes; the cases below that read it are all such
        // codes.
        auto* nm = reinterpret_cast<NMHEADER*>(h);
        // The header's notifications go on to the list's parent, which may answer them.
        HWND parent = ::GetParent(m_hwnd);
        // The parent hears first and sees the header as the sender. Changes the list itself makes
        // to the header are not passed on.
        LRESULT answer = (parent && !m_syncingHeader)
                             ? ::SendMessage(parent, WM_NOTIFY, h->idFrom, reinterpret_cast<LPARAM>(h))
                             : 0;
        switch (h->code) {
            case HDN_ITEMCHANGED:
                // Takes over a width that changed in the header, so the rows follow when the user
                // drags a divider. The index is checked, as header and list may differ for a
                // moment.
                if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
                    static_cast<size_t>(nm->iItem) < m_columns.size()) {
                    m_columns[static_cast<size_t>(nm->iItem)].cx = nm->pitem->cxy;
                    UpdateScrollBars();
                    ::InvalidateRect(m_hwnd, nullptr, TRUE);
                }
                return answer;
            case HDN_ITEMCLICK: {
                NMLISTVIEW lv{};
                // A column click concerns no item, so the column travels in iSubItem.
                lv.iItem = -1;
                lv.iSubItem = nm->iItem;
                NotifyParent(m_hwnd, LVN_COLUMNCLICK, &lv.hdr);
                return answer;
            }
            case HDN_DIVIDERDBLCLICK:
                // A nonzero answer means the parent dealt with it; otherwise the column is fitted
                // to its texts.
                if (!answer) SetColumnWidth(nm->iItem, LVSCW_AUTOSIZE);
                return answer;
            default:
                return answer;
        }
    }

    // A button held down, remembered until it is released, becomes a drag or loses the capture.
    struct Press {
        bool active = false;
        bool right = false;
        // The row under the press, or -1; it can be set although the click selected nothing.
        int item = -1;
        int sub = -1;
        POINT at{0, 0};
    };

    static constexpr const char* kHeaderClass = "SysHeader32";

    // Empty for owner data lists; use Count and Valid instead of its size.
    std::vector<ListItem> m_items;
    // Indexed like the header's items. Change both together, as InsertColumn, DeleteColumn and
    // SetColumn do.
    std::vector<Column> m_columns;
    int m_ownerCount = 0;
    std::map<int, UINT> m_odStates;  // owner data: states that differ from the plain one
    HWND m_header = nullptr;
    // While the list paints, the header's column order and height and the list's style word as
    // they were when the paint began: every row's cells, and an owner's questions about them
    // while it draws its rows, are placed and answered from these, without asking the header or
    // the window table again for each cell.
    struct PaintLayout {
        std::vector<int> order;
        int headerHeight = 0;
        DWORD style = 0;
    };
    // Points to a local of PaintTo while it runs and is null at any other time, when the window
    // and the header are asked directly.
    const PaintLayout* m_paintLayout = nullptr;
    std::vector<std::string> m_rowTexts;  // LVM_GETROWCELLS: the texts the parent gave for the last row asked
    // The three image lists are set by LVM_SETIMAGELIST and belong to the control unless
    // LVS_SHAREIMAGELISTS is set.
    HIMAGELIST m_normal = nullptr;
    HIMAGELIST m_small = nullptr;
    HIMAGELIST m_state = nullptr;
    DWORD m_exStyle = 0;
    COLORREF m_bk = RGB(255, 255, 255);
    COLORREF m_text = 0;
    COLORREF m_textBk = CLR_NONE;
    UINT m_callbackMask = 0;
    // Also the cell height of the small icon and list views. Kept at 1 or more by MeasureRows.
    int m_rowH = 18;
    // The first row shown in the report view, as a row number; the other offsets are in pixels.
    int m_top = 0;
    int m_scrollX = 0;
    // Used by the icon and small icon views.
    int m_scrollY = 0;
    // 0 means that the width comes from the texts.
    int m_listColumnWidth = 0;
    // Repeats the LVIS_FOCUSED bit of the items, so the focused item is found without a search.
    // ChangeState keeps the two together, and code that moves items has to adjust it.
    int m_focus = -1;
    // The fixed end of a Shift selection. Unlike the focus it has no bit in the items.
    int m_mark = -1;
    int m_hot = -1;
    bool m_cdItems = false;
    bool m_ownerFillsRows = false;  // LVM_SETOWNERFILLSROWS
    // Stops UpdateScrollBars from entering itself through WM_SIZE.
    bool m_updatingBars = false;
    // True while the list changes its own header (see OnHeaderNotify).
    bool m_syncingHeader = false;
    Press m_press;
};

LRESULT ListViewState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group :
         {&ListViewState::WindowMessage, &ListViewState::InputMessage, &ListViewState::LookMessage,
          &ListViewState::ItemMessage, &ListViewState::ColumnMessage, &ListViewState::StateMessage}) {
        // An empty result means "not mine", which a plain LRESULT could not express, as 0 is a
        // valid answer.
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, painting, size, font, focus and the enabled state.
std::optional<LRESULT> ListViewState::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            LRESULT r = Default(msg, wParam, lParam);
            // Creation failed in the default handling, so no header is made for a window about to
            // go.
            if (r == -1) return -1;
            OnCreate();
            return r;
        }
        case WM_DESTROY:
            // Image lists not marked shared go with the control, as on Windows.
            if (!(Style() & LVS_SHAREIMAGELISTS)) {
                // Each slot is emptied after its list is destroyed, so later messages find no
                // image list instead of a dead one.
                for (HIMAGELIST* l : {&m_normal, &m_small, &m_state}) {
                    if (*l) ImageList_Destroy(*l);
                    *l = nullptr;
                }
            }
            return Default(msg, wParam, lParam);
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(
                m_hwnd, msg, wParam, [this](HDC dc, const RECT& area) { PaintTo(dc, area); },
                m_bk != CLR_NONE ? PaintCover::Whole : PaintCover::Partial);
        case WM_ERASEBKGND:
            // Claims that the background is erased although nothing is drawn: PaintTo fills it
            // together with the items, which avoids flicker.
            return 1;
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, HasFocus())) return 0;
            return Default(msg, wParam, lParam);
        case WM_SIZE:
        case WM_STYLECHANGED:
            Relayout();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return Default(msg, wParam, lParam);
        case WM_WINDOWPOSCHANGED: {
            // The default handling goes first, as it is what brings WM_SIZE; the rows are then
            // measured for the new size.
            LRESULT r = Default(msg, wParam, lParam);
            // Owner-drawn rows are measured again, as Windows does on this message.
            MeasureRows();
            UpdateScrollBars();
            return r;
        }
        case WM_SETFONT:
            // Passed on first, so that the new font is in place when Relayout measures with it.
            Default(msg, wParam, lParam);
            if (m_header) ::SendMessage(m_header, WM_SETFONT, wParam, lParam);
            Relayout();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR h{};
            // The colour of the selection, the focus frame and the border depend on the focus, so
            // the client area and the frame are both repainted.
            NotifyParent(m_hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &h);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return 0;
        }
        case WM_ENABLE:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // In a dialog this brings arrow keys and characters to the list, while Tab and Enter
            // stay with the dialog.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return std::nullopt;
    }
}

// The pointer, keys, scroll bars and the header's notices.
std::optional<LRESULT> ListViewState::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            OnButtonDown(PointOf(lParam), false, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnButtonDown(PointOf(lParam), false, true);
            return 0;
        case WM_RBUTTONDOWN:
            OnButtonDown(PointOf(lParam), true, false);
            return 0;
        case WM_RBUTTONDBLCLK:
            OnButtonDown(PointOf(lParam), true, true);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(PointOf(lParam), false);
            return 0;
        case WM_RBUTTONUP:
            OnButtonUp(PointOf(lParam), true);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(PointOf(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the release will not arrive; the press is
            // forgotten and no click is sent.
            if (reinterpret_cast<HWND>(lParam) != m_hwnd) m_press = Press{};
            return 0;
        case WM_MOUSEWHEEL: {
            // The high word is signed: turning the wheel away from the user gives 120, one notch,
            // and scrolls up; -120 scrolls down.
            int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            // The value used if the system setting cannot be read.
            UINT lines = 3;
            ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            if (Report())
                ScrollRowsTo(m_top - notches * static_cast<int>(lines));
            else if (View() == LVS_LIST)
                ScrollXTo(m_scrollX - notches * CellSize().cx);
            else
                ScrollYTo(m_scrollY - notches * static_cast<int>(lines) * m_rowH);
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam));
            return 0;
        case WM_VSCROLL:
            OnScroll(true, wParam);
            return 0;
        case WM_HSCROLL:
            OnScroll(false, wParam);
            return 0;
        case WM_NOTIFY: {
            bool handled = false;
            LRESULT r = OnHeaderNotify(reinterpret_cast<NMHDR*>(lParam), &handled);
            return handled ? r : Default(msg, wParam, lParam);
        }
        default:
            return std::nullopt;
    }
}

// Colours and image lists.
std::optional<LRESULT> ListViewState::LookMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LVM_GETBKCOLOR:
            return static_cast<LRESULT>(m_bk);
        case LVM_SETBKCOLOR:
            m_bk = static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return static_cast<LRESULT>(m_text);
        case LVM_SETTEXTCOLOR:
            m_text = static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return static_cast<LRESULT>(m_textBk);
        case LVM_SETTEXTBKCOLOR:
            m_textBk = static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? m_normal
                                             : wParam == LVSIL_SMALL ? m_small
                                                                     : m_state);
        case LVM_SETIMAGELIST: {
            HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &m_normal
                               : wParam == LVSIL_SMALL ? &m_small
                               : wParam == LVSIL_STATE ? &m_state
                                                       : nullptr;
            if (!slot) return 0;
            // The previous list is handed back and no longer held here, so it becomes the caller's
            // to destroy.
            HIMAGELIST old = *slot;
            *slot = reinterpret_cast<HIMAGELIST>(lParam);
            // The size of the images enters the row height and the places of the labels.
            Relayout();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        default:
            return std::nullopt;
    }
}

// Items: count, contents, search, rectangles, positions, hit tests and scrolling.
std::optional<LRESULT> ListViewState::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LVM_GETITEMCOUNT:
            return Count();
        case LVM_GETITEM:
            return GetItem(reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEM:
            return SetItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_INSERTITEM:
            return InsertItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            return DeleteItem(static_cast<int>(wParam));
        case LVM_DELETEALLITEMS:
            return DeleteAll();
        case LVM_GETCALLBACKMASK:
            return m_callbackMask;
        case LVM_SETCALLBACKMASK:
            m_callbackMask = static_cast<UINT>(wParam);
            return TRUE;
        case LVM_GETNEXTITEM:
            // The cast goes through a signed type of the same width, so that -1, "start at the
            // beginning", survives.
            return GetNextItem(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(lParam));
        case LVM_FINDITEM:
            return FindItem(static_cast<int>(static_cast<INT_PTR>(wParam)),
                            reinterpret_cast<const LVFINDINFO*>(lParam));
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            int i = static_cast<int>(wParam);
            // The rectangle carries the question too: its `left` holds the code of the wanted area
            // when the message arrives.
            if (!r || !Valid(i)) return FALSE;
            *r = ItemRect(i, r->left);
            return TRUE;
        }
        case LVM_GETSUBITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            int i = static_cast<int>(wParam);
            if (!r || !Valid(i)) return FALSE;
            // Here `top` holds the column and `left` the area code. Both are read before the
            // result overwrites them.
            int sub = r->top, area = r->left;
            // A report view without columns still answers for column 0.
            if (sub < 0 || (Report() && static_cast<size_t>(sub) >= std::max<size_t>(m_columns.size(), 1)))
                return FALSE;
            *r = SubItemRect(i, sub, area);
            return TRUE;
        }
        case LVM_SETITEMPOSITION:
        case LVM_SETITEMPOSITION32: {
            int i = static_cast<int>(wParam);
            if (!Valid(i) || OwnerData()) return FALSE;
            POINT p = msg == LVM_SETITEMPOSITION ? POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}
                                                 : *reinterpret_cast<POINT*>(lParam);
            m_items[static_cast<size_t>(i)].position = p;
            return TRUE;
        }
        case LVM_GETITEMPOSITION: {
            auto* p = reinterpret_cast<POINT*>(lParam);
            int i = static_cast<int>(wParam);
            if (!p || !Valid(i)) return FALSE;
            RECT r = ItemRect(i, LVIR_BOUNDS);
            *p = POINT{r.left, r.top};
            return TRUE;
        }
        case LVM_GETSTRINGWIDTH:
            return lParam ? TextSize(nullptr, ControlFont(m_hwnd), reinterpret_cast<LPCSTR>(lParam)).cx : 0;
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            int sub = -1;
            // LVM_HITTEST passes no column, so a point in a further column hits nothing unless
            // full rows select; LVM_SUBITEMHITTEST names the row and the column.
            info->iItem = HitTest(info->pt, &info->flags, msg == LVM_SUBITEMHITTEST ? &sub : nullptr);
            if (msg == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? std::max(sub, 0) : -1;
            return info->iItem;
        }
        case LVM_ENSUREVISIBLE:
            EnsureVisible(static_cast<int>(wParam));
            // The index is checked after scrolling and tells the caller whether there was such an
            // item.
            return Valid(static_cast<int>(wParam));
        case LVM_SCROLL: {
            int dx = static_cast<int>(wParam), dy = static_cast<int>(lParam);
            if (Report()) {
                ScrollXTo(m_scrollX + dx);
                // The distance is in pixels but the report view scrolls in whole rows: 40 pixels
                // with 18 pixel rows move it by 2.
                ScrollRowsTo(m_top + dy / std::max(1, m_rowH));
            } else {
                ScrollXTo(m_scrollX + dx);
                ScrollYTo(m_scrollY + dy);
            }
            return TRUE;
        }
        case LVM_REDRAWITEMS:
            // The range includes both ends; indexes that do not exist are ignored.
            for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) InvalidateItem(i);
            return TRUE;
        case LVM_UPDATE:
            InvalidateItem(static_cast<int>(wParam));
            return TRUE;
        case LVM_ARRANGE:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_EDITLABEL:
        case LVM_GETEDITCONTROL:
            return 0;
        default:
            return std::nullopt;
    }
}

// Columns, the header and the view's rectangle and origin.
std::optional<LRESULT> ListViewState::ColumnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LVM_GETCOLUMN:
            return GetColumn(static_cast<int>(wParam), reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMN:
            return SetColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_INSERTCOLUMN:
            return InsertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN:
            return DeleteColumn(static_cast<int>(wParam));
        case LVM_GETCOLUMNWIDTH: {
            int i = static_cast<int>(wParam);
            // Outside the report view only the list view has a column width, the same for each of
            // its columns.
            if (!Report()) return View() == LVS_LIST ? CellSize().cx : 0;
            return i >= 0 && static_cast<size_t>(i) < m_columns.size() ? m_columns[static_cast<size_t>(i)].cx
                                                                       : 0;
        }
        // The low word is read as signed, so the negative values that ask for an automatic width
        // arrive as such.
        case LVM_SETCOLUMNWIDTH:
            return SetColumnWidth(static_cast<int>(wParam),
                                  static_cast<int>(static_cast<short>(LOWORD(lParam))));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(m_header);
        case LVM_GETVIEWRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            if (Report())
                *r = RECT{-m_scrollX, 0, TotalWidth() - m_scrollX, HeaderHeight() + Count() * m_rowH};
            else
                *r = Count() ? GridCell(Count() - 1) : RECT{};
            return TRUE;
        }
        case LVM_GETTOPINDEX:
            return Report() ? m_top : 0;
        case LVM_GETCOUNTPERPAGE:
            return Report() ? VisibleRows() : Count();
        case LVM_GETORIGIN: {
            auto* p = reinterpret_cast<POINT*>(lParam);
            // Only the icon and small icon views have an origin, and they scroll just vertically.
            if (!p || Report() || View() == LVS_LIST) return FALSE;
            *p = POINT{0, m_scrollY};
            return TRUE;
        }
        default:
            return std::nullopt;
    }
}

// Item states and texts, sorting, spacing, extended styles, column order and marks.
std::optional<LRESULT> ListViewState::StateMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LVM_SETITEMSTATE: {
            const auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            if (!lv) return FALSE;
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            // An index of -1 means all items.
            if (i == -1) {
                ChangeAll(lv->state, lv->stateMask);
                return TRUE;
            }
            return ChangeState(i, lv->state, lv->stateMask);
        }
        case LVM_GETITEMSTATE:
            return State(static_cast<int>(wParam)) & static_cast<UINT>(lParam);
        case LVM_GETROWCELLS:
            return RowCells(static_cast<int>(wParam), reinterpret_cast<LVROWCELLS*>(lParam));
        case LVM_GETITEMTEXT: {
            auto* lv = reinterpret_cast<LVITEM*>(lParam);
            int i = static_cast<int>(wParam);
            // Without a buffer the length is 0 as well; the text is not measured for its own sake.
            if (!lv || !lv->pszText || lv->cchTextMax <= 0) return 0;
            // An item that does not exist has no text: Text gives it empty.
            std::string t = Text(i, lv->iSubItem);
            size_t n = CharBoundaryAtOrBefore(t, std::min(t.size(), static_cast<size_t>(lv->cchTextMax - 1)));
            std::memcpy(lv->pszText, t.data(), n);
            lv->pszText[n] = '\0';
            // The number of bytes copied, without the terminator.
            return static_cast<LRESULT>(n);
        }
        case LVM_SETITEMTEXT: {
            auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            if (!lv) return FALSE;
            // A copy, as the message gives the index in wParam and the caller's structure may have
            // anything in iItem and `mask`.
            LVITEM set = *lv;
            set.iItem = static_cast<int>(wParam);
            set.mask = LVIF_TEXT;
            return SetItem(&set);
        }
        case LVM_SETITEMCOUNT:
            SetItemCount(static_cast<int>(wParam), lParam);
            return TRUE;
        case LVM_SORTITEMS:
            return SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), false);
        case LVM_SORTITEMSEX:
            return SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), true);
        case LVM_GETSELECTEDCOUNT:
            // Counted afresh each time; no running total is kept.
            return static_cast<LRESULT>(SelectedItems().size());
        case LVM_GETITEMSPACING: {
            SIZE s = CellSize();
            return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
        }
        case LVM_SETICONSPACING:
            return 0;
        case LVM_SETOWNERFILLSROWS:
            m_ownerFillsRows = wParam != 0;
            return TRUE;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 means that all styles are replaced; otherwise only those in the mask
            // change and the rest stay as they were.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            DWORD old = m_exStyle;
            m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            // Owner data lists need no such step, as State gives an item without a stored state an
            // empty box once the style is on.
            if ((m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES) && !OwnerData()) {
                // Every item starts unchecked when the boxes appear.
                for (ListItem& item : m_items)
                    if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
            }
            // Check boxes can raise the row height and move the labels.
            Relayout();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(old);
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return static_cast<LRESULT>(m_exStyle);
        case LVM_SETCOLUMNORDERARRAY:
            // The order belongs to the header. m_columns stays sorted by index, so neither columns
            // nor cells are moved.
            if (!m_header) return FALSE;
            ::SendMessage(m_header, HDM_SETORDERARRAY, wParam, lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETCOLUMNORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lParam);
            auto order = ColumnOrder();
            // The caller's array must have exactly one entry per column, since that is how many
            // are written.
            if (!out || wParam != order.size()) return FALSE;
            std::copy(order.begin(), order.end(), out);
            return TRUE;
        }
        case LVM_SETHOTITEM: {
            int old = m_hot;
            m_hot = static_cast<int>(wParam);
            // Both items are repainted, the one that loses the look and the one that gains it.
            InvalidateItem(old);
            InvalidateItem(m_hot);
            return old;
        }
        case LVM_GETHOTITEM:
            return m_hot;
        case LVM_APPROXIMATEVIEWRECT: {
            int n = static_cast<int>(static_cast<INT_PTR>(wParam));
            // A negative count asks for the size with the present number of items.
            if (n < 0) n = Count();
            return MAKELONG(static_cast<WORD>(TotalWidth()), static_cast<WORD>(HeaderHeight() + n * m_rowH));
        }
        case LVM_GETSELECTIONMARK:
            return m_mark;
        case LVM_SETSELECTIONMARK: {
            int old = m_mark;
            m_mark = static_cast<int>(lParam);
            return old;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

// Must run before a list view is created. The header's class is registered along with it, as
// OnCreate makes a header for each list.
void RegisterListViewClass() {
    RegisterHeaderClass();
    // Without CS_DBLCLKS the second click would arrive as another button press, and OnButtonDown
    // would not learn of the double click.
    RegisterControlClass(kListViewClass, ControlWndProc<ListViewState>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui

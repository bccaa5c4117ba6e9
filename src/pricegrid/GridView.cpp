/*
 * Shows a price ranking as a scrolling table above a strip of market tabs and refreshes the part
 * in view. Scrolling, arrow keys, title clicks and tab changes start short timers; when one fires,
 * the view turns the rows in view into a request on its data id's session slot. The reply arrives
 * as a window message, is decoded, matched against the market last asked for and written into the
 * cells, whose flash colours a further timer fades. Nothing is sorted here: rows stay in the order
 * of the reply. The cell rows and the base list's own row and column counts must change together.
 */
#include "src/pricegrid/GridView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Msg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(grid_view, CPanelView)

namespace pricegrid {
namespace {

enum class Source { Place, Code, Name, Field, ChangePct, Change, Dash };
enum class Tint { Grey, Name, Settle, Change, Fixed };

// An entry's position in the table is its column number, and other code relies on these numbers:
// WriteCell singles out 19, apply flashes from 3 up, and DrawItem aligns by 0 to 2. Inserting or
// moving a column means adjusting those too.
struct ColumnSpec {
    const char* title;
    int width;
    Source source;
    int field;  // record field for Source::Field; also the sort field
    const char* format;
    Tint tint;
    // Read only for Tint::Name and Tint::Fixed; the Settle and Change colours are worked out for
    // each value in WriteCell.
    COLORREF fixed;
    // The number RankSortField hands out. Requests carry it plus one, so the place column's -1
    // goes out as 0 and the last price's 10 as 11.
    int sortField;
};

// The ranking columns: title, width, what they show, format, colour and sort field number.
constexpr ColumnSpec kColumns[kRankColumns] = {
    {"序", 30, Source::Place, 0, "%d", Tint::Grey, kGrey, -1},
    {"代码", 80, Source::Code, 0, "%s", Tint::Grey, kGrey, 0},
    {"名称", 120, Source::Name, 1, "%s", Tint::Name, 0xA6FDF5, 1},
    {"最新", 80, Source::Field, rankfield::kLast, "%.3f", Tint::Settle, 0, 10},
    {"涨幅%", 80, Source::ChangePct, 0, "%.3f", Tint::Change, 0, 33},
    {"涨跌", 80, Source::Change, 0, "%.3f", Tint::Change, 0, 34},
    {"买入价", 80, Source::Field, rankfield::kBid1, "%.3f", Tint::Settle, 0, 13},
    {"卖出价", 80, Source::Field, rankfield::kAsk1, "%.3f", Tint::Settle, 0, 23},
    {"买量", 80, Source::Field, rankfield::kBidVol1, "%.0f", Tint::Fixed, kUpColor, 18},
    {"卖量", 80, Source::Field, rankfield::kAskVol1, "%.0f", Tint::Fixed, kDownColor, 28},
    {"总量", 80, Source::Field, rankfield::kTotalVolume, "%.0f", Tint::Grey, kGrey, 11},
    {"现量", 80, Source::Field, rankfield::kCurVolume, "%.0f", Tint::Grey, kGrey, 3},
    {"持仓量", 80, Source::Field, rankfield::kOpenInterest, "%.0f", Tint::Grey, kGrey, 4},
    {"日增", 80, Source::Dash, rankfield::kOpenInterest, "--", Tint::Grey, kGrey, 4},
    {"昨结算", 80, Source::Field, rankfield::kPrevSettle, "%.3f", Tint::Grey, kGrey, 2},
    // The day's amount runs to eleven and more digits: at 80 pixels its leading digits were cut.
    {"金额", 120, Source::Field, rankfield::kAmount, "%.2f", Tint::Fixed, 0xFFFF00, 12},
    {"开盘", 80, Source::Field, rankfield::kOpen, "%.3f", Tint::Settle, 0, 7},
    {"最高", 80, Source::Field, rankfield::kHigh, "%.3f", Tint::Settle, 0, 8},
    {"最低", 80, Source::Field, rankfield::kLow, "%.3f", Tint::Settle, 0, 9},
    {"结算", 80, Source::Field, rankfield::kSettle, "%.3f", Tint::Settle, 0, 5},
};

constexpr float kTiny = 0.00001f;

// Strictly above the base gives the up colour, strictly below the down colour, and an equal value
// stays grey.
COLORREF Against(float value, float base) {
    return value > base ? kUpColor : value < base ? kDownColor : kGrey;
}

// The value a column shows (column 13 flashes with the open interest).
float ColumnValue(const RankRecord& rec, int col) {
    const float prev = rec.Field(rankfield::kPrevSettle);
    const float last = rec.Field(rankfield::kLast);
    switch (kColumns[col].source) {
        case Source::ChangePct:
            // A missing or zero previous settlement would make the division meaningless, so the
            // column shows 0 then. With prev 100 and last 101.5 the result is 1.5, shown as 1.500.
            return prev <= 0 ? 0.0f : (last - prev) * 100.0f / prev;
        case Source::Change:
            return last - prev;
        case Source::Field:
        case Source::Dash:
            return rec.Field(kColumns[col].field);
        default:
            return 0;
    }
}

// The format must take exactly one double. Output beyond 63 characters is cut by snprintf rather
// than overrunning the buffer.
std::string Format(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Fills text and text colour only; stock id, last value, last price and background are left to
// apply, which still needs their old contents. The place column does not come through here, since
// set_row writes its number once.
void WriteCell(cell_item_s& cell, const RankRecord& rec, int col) {
    const ColumnSpec& spec = kColumns[col];
    const float prev = rec.Field(rankfield::kPrevSettle);
    const float change = rec.Field(rankfield::kLast) - prev;
    const float value = ColumnValue(rec, col);
    switch (spec.source) {
        case Source::Code:
            cell.text = rec.code;
            break;
        case Source::Name:
            cell.text = rec.name;
            break;
        case Source::Dash:
            cell.text = "--";
            break;
        default:
            cell.text = Format(spec.format, value);
            break;
    }
    switch (spec.tint) {
        case Tint::Grey:
            cell.text_color = kGrey;
            break;
        case Tint::Name:
        case Tint::Fixed:
            cell.text_color = spec.fixed;
            break;
        case Tint::Settle:
            cell.text_color = Against(value, prev);
            break;
        case Tint::Change:
            // The percentage and the absolute change both take their colour from last minus
            // previous settlement, so the two columns agree.
            cell.text_color = Against(change, 0);
            break;
    }
    // Column 19 is the settlement price. Until it is set it reads 0, which the Settle tint would
    // have coloured as a fall, so this override has to follow the colour switch.
    if (col == 19 && std::fabs(value) < kTiny) {
        cell.text = "--";
        cell.text_color = kGrey;
    }
}

// One step along kFlash1, kFlash2, kFlash3, then 0 for no fill. A cell without a last price goes
// straight to 0.
COLORREF NextFade(const cell_item_s& cell) {
    if (std::fabs(cell.last_price) < kTiny) return 0;
    if (cell.bk_color == kFlash1) return kFlash2;
    if (cell.bk_color == kFlash2) return kFlash3;
    return 0;
}

// Null while there is no child view. Callers also test the handle, because selecting a font that
// was not created would fail.
CFont* SystemFont() {
    return g_MyChildView ? &g_MyChildView->m_fontSys1 : nullptr;
}

}  // namespace

// Any column outside the table counts as unsorted, so callers may pass a column number unchecked.
int RankSortField(int col) {
    return col >= 0 && col < kRankColumns ? kColumns[col].sortField : -1;
}

}  // namespace pricegrid

using namespace pricegrid;

// ---- grid_ctrl -------------------------------------------------------------------------------

grid_ctrl::grid_ctrl() : underline_pen(PS_SOLID, 1, 0x00C0C0) {}

grid_ctrl::~grid_ctrl() = default;

// Row 0 of the cells holds the titles, so data row r is place r in the ranking. Each push into
// rows is paired with an add_row, which keeps the cells and the base list at the same count.
void grid_ctrl::BuildTitles() {
    clear();
    rows.clear();
    std::vector<cell_item_s> titles(kRankColumns);
    for (int c = 0; c < kRankColumns; ++c) {
        titles[c].text = kColumns[c].title;
        titles[c].text_color = kTitleColor;
        add_col(kColumns[c].width, 1);
    }
    rows.push_back(std::move(titles));
    add_row(kRankRowHeight, 1);
    set_fixed_row(1);
    set_fixed_col(3);
}

void grid_ctrl::set_row(int n) {
    if (n < 0) n = 0;
    // The title row is not counted: 21 stored rows mean 20 places.
    const int have = static_cast<int>(rows.size()) - 1;
    if (rows_made && have == n) return;
    // The rows follow the total whenever it changes (a first total of 0 leaves room for later).
    if (n < have) {
        // The base list is rebuilt from nothing at the smaller size while the remaining cells keep
        // their contents. Rectangle, selection and fixed counts are read before clear() and put
        // back afterwards. With row 18 selected and a new total of 10, the selection moves to row
        // 10; with a total of 0 it lands on the title row.
        rows.resize(static_cast<size_t>(n) + 1);
        const CRect rc = get_rect();
        const mo_item_id sel = get_select();
        const int fixedRows = get_fixed_row(), fixedCols = get_fixed_col();
        clear();
        for (int c = 0; c < kRankColumns; ++c) add_col(kColumns[c].width, 1);
        for (size_t r = 0; r < rows.size(); ++r) add_row(kRankRowHeight, 1);
        set_fixed_row(fixedRows);
        set_fixed_col(fixedCols);
        set_select_cell({std::min(sel.row, n), sel.col});
        set_rect(rc);
    }
    for (int r = have + 1; r <= n; ++r) {
        std::vector<cell_item_s> row(kRankColumns);
        row[0].text = std::to_string(r);
        rows.push_back(std::move(row));
        add_row(kRankRowHeight, 1);
    }
    // Set even for a total of 0. From here on an unchanged total returns early above, and
    // RequestVisible trusts the list's row range instead of estimating it.
    rows_made = 1;
    set_rect(get_rect());
}

void grid_ctrl::set_select(int row, int col) {
    set_select_cell({row, col});
}

// Only records the wanted order and asks again; the rows change when the reply arrives. The
// direction flips on every call, also when another column is chosen, so the first click after
// reset, which leaves ascending at 0, asks for ascending order.
void grid_ctrl::sort() {
    sort_col = get_select().col;
    ascending = ascending ? 0 : 1;
    calculte();
    invalid();
    if (owner) owner->need_data2();
}

// Empties the table for another market. Clearing rows_made lets the next total through set_row
// whatever it is, and the two timers repeat the first request and the head selection made at
// creation.
void grid_ctrl::reset() {
    BuildTitles();
    rows_made = 0;
    sort_col = 1;
    ascending = 0;
    calculte();
    set_select(0, 0);
    invalid();
    if (owner && owner->GetSafeHwnd()) {
        owner->SetTimer(grid_view::kTimerFirst, 100, nullptr);
        owner->SetTimer(grid_view::kTimerHead, 500, nullptr);
    }
}

// Writes a reply into the rows and moves the flash colours on. On an unknown stock id it stops
// with false: rows before that record are already written, and on_data_ack then skips its repaint
// and fade timer.
bool grid_ctrl::apply(const RankReply& reply) {
    set_row(reply.total);
    for (size_t i = 0; i < reply.records.size(); ++i) {
        const RankRecord& rec = reply.records[i];
        if (!g_MyGetStock(rec.id)) return false;
        // reply.first counts places from 0 and row 0 holds the titles, hence the 1: with first 20,
        // record 0 goes to row 21.
        const size_t r = reply.first + i + 1;
        // Records beyond the announced total have no row to go to.
        if (r >= rows.size()) break;
        std::vector<cell_item_s>& row = rows[r];
        // Must be read before the second loop below overwrites the id. After a re-sort a row may
        // hold another stock, and the difference between two stocks' figures is not a price move,
        // so such a row does not flash.
        const bool same = row[1].stock_id == rec.id;
        const float price = rec.Field(rankfield::kLast);
        for (int c = 1; c < kRankColumns; ++c) {
            cell_item_s& cell = row[c];
            WriteCell(cell, rec, c);
            // Say the last price of the same stock goes from 5.10 to 5.12: the cell gets kFlash1.
            // Further replies with 5.12 move it to kFlash2, kFlash3 and then 0. A stock without a
            // last price gets no flash at all.
            if (c >= 3) {
                const float value = ColumnValue(rec, c);
                if (std::fabs(price) < kTiny)
                    cell.bk_color = 0;
                else if (value != cell.last_value && same)
                    cell.bk_color = kFlash1;
                else if (cell.bk_color == kFlash1 && same)
                    cell.bk_color = kFlash2;
                else if (cell.bk_color == kFlash2 && same)
                    cell.bk_color = kFlash3;
                else
                    cell.bk_color = 0;
                // Stored after the comparison above, as the base for the next reply.
                cell.last_value = value;
            }
        }
        // Every column but the place gets the id, so a selection in any of them leads to the
        // stock. Column 0 keeps none, which is why the selection handlers demand a column above 0.
        // NextFade reads the price stored here.
        for (int c = 1; c < kRankColumns; ++c) {
            row[c].stock_id = rec.id;
            row[c].last_price = price;
        }
    }
    return true;
}

// Steps only the fixed and the visible cells and tells whether any is still lit. A cell at kFlash1
// needs three steps to go dark; cells scrolled out of view keep their colour until they are
// visited or written again.
bool grid_ctrl::fade_step() {
    bool lit = false;
    auto visit = [&](int r) {
        if (r < 0 || r >= static_cast<int>(rows.size())) return;
        auto cellAt = [&](int c) {
            if (c < 0 || c >= kRankColumns) return;
            cell_item_s& cell = rows[r][c];
            cell.bk_color = NextFade(cell);
            if (cell.bk_color != 0) lit = true;
        };
        for (int c = 0; c < get_fixed_col(); ++c) cellAt(c);
        for (int c = get_start_col(); c <= get_end_col(); ++c) cellAt(c);
    };
    for (int r = 0; r < get_fixed_row(); ++r) visit(r);
    // The r >= 0 test keeps the loop from running when the start row is negative.
    for (int r = get_start_row(); r <= get_end_row() && r >= 0; ++r) visit(r);
    invalid();
    return lit;
}

namespace {

CGJSDataSocket* Session() {
    return g_MyChildView ? &g_MyChildView->m_GJSDataSocket : nullptr;
}

}  // namespace

// Adds the two hint lines when there is no connection and no data row holds a stock id, so they
// don't cover figures that can still be read.
void grid_ctrl::on_draw(CDC* dc, const CRect& rect) {
    mo_list::on_draw(dc, rect);
    const CGJSDataSocket* session = Session();
    if (!dc || (session && session->m_bConnected)) return;
    for (size_t r = 1; r < rows.size(); ++r)
        if (!rows[r].empty() && rows[r][1].stock_id != 0) return;  // rows of an earlier session stay readable
    CFont* oldFont = nullptr;
    if (SystemFont() && SystemFont()->GetSafeHandle()) oldFont = dc->SelectObject(SystemFont());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kGrey);
    const CRect titles = cell_rect(0, 0);
    // The hint starts 24 pixels below the titles, or below the top of the area if the title cell
    // has no rectangle. With titles ending at 30 the lines start at 54 and 76.
    const int top = titles.IsRectEmpty() ? rect.top + 24 : titles.bottom + 24;
    CRect line(rect.left, top, rect.right, top + 20);
    dc->DrawText(kNotConnected, -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    line.OffsetRect(0, 22);
    dc->DrawText(kHowToConnect, -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont) dc->SelectObject(oldFont);
}

void grid_ctrl::DrawItem(const mo_draw_item& item) {
    CDC* dc = item.dc;
    const int r = item.id.row, c = item.id.col;
    if (!dc || r < 0 || c < 0 || r >= static_cast<int>(rows.size()) || c >= kRankColumns) return;
    const cell_item_s& cell = rows[r][c];
    CRect rc = item.rect;
    // The flash colour is not painted over the selected cell.
    if (!(item.id == get_select())) {
        if (cell.bk_color) dc->FillSolidRect(&rc, cell.bk_color);
    }
    // A column the list's right edge cuts keeps its texts to itself: a right-aligned figure
    // would leave its leading digits at the edge, to be read as a figure of their own.
    const bool cut = rc.right > get_rect().right;
    CFont* oldFont = nullptr;
    if ((r == 0 || c == 2) && SystemFont() && SystemFont()->GetSafeHandle())
        oldFont = dc->SelectObject(SystemFont());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(cell.text_color);
    UINT align = c == 0 ? DT_CENTER : c <= 2 ? DT_LEFT : DT_RIGHT;
    CRect textRect = rc;
    // The sorted column gives its rightmost 10 pixels to the arrow, so an 80 pixel title is laid
    // out in 70 and the two don't overlap. The text colour is set back afterwards for the title
    // itself.
    if (!cut && r == 0 && c == sort_col) {
        textRect.right -= 10;
        CRect mark(textRect.right, rc.top, rc.right, rc.bottom);
        dc->SetTextColor(ascending ? kDownColor : kUpColor);
        dc->DrawText(ascending ? "↑" : "↓", -1, &mark, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        dc->SetTextColor(cell.text_color);
    }
    if (!cut) dc->DrawText(cell.text.c_str(), -1, &textRect, align | DT_SINGLELINE | DT_VCENTER);
    if (oldFont) dc->SelectObject(oldFont);
    const mo_item_id sel = get_select();
    // Each cell of the selected row draws its own piece of the line, which together underline the
    // whole row. The old pen goes back because a pen must not stay selected in a device context it
    // may outlive or be outlived by.
    if (sel.row > 0 && sel.col > 0 && r == sel.row) {
        CPen* oldPen = dc->SelectObject(&underline_pen);
        dc->MoveTo(rc.left, rc.bottom - 1);
        dc->LineTo(rc.right, rc.bottom - 1);
        dc->SelectObject(oldPen);
    }
}

void grid_ctrl::OnSelChanged() {
    invalid();
    const mo_item_id sel = get_select();
    // Titles and places carry no stock id, and the selected row is checked against the cells
    // before it is used as an index.
    if (owner && sel.row > 0 && sel.col > 0 && sel.row < static_cast<int>(rows.size()))
        owner->OnSetStock(rows[sel.row][sel.col].stock_id);
}

void grid_ctrl::OnDblClk() {
    const mo_item_id sel = get_select();
    if (owner && sel.row > 0 && sel.col > 0) owner->OpenMainQuotePage();
}

bool grid_ctrl::process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_CREATE:
            BuildTitles();
            return true;
        case WM_KEYDOWN:
            // The base list goes first, so the selection has already moved when the key is acted
            // on.
            mo_list::process_message(message, wParam, lParam, result);
            if (wParam == VK_RETURN) OnDblClk();
            if ((wParam == VK_UP || wParam == VK_DOWN) && owner) owner->need_data2();
            return true;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
            // Asking before the list has scrolled does no harm: the rows in view are read only
            // when the timer fires.
            if (owner) owner->need_data2();
            return mo_list::process_message(message, wParam, lParam, result);
        case WM_LBUTTONUP:
            mo_list::process_message(message, wParam, lParam, result);
            // The selection is read after the base list has handled the release. The place
            // column's title does not sort.
            if (get_select().row == 0 && get_select().col > 0) sort();
            return true;
        case WM_LBUTTONDBLCLK:
            OnDblClk();
            return true;
        case MO_DRAWITEM:
            DrawItem(*reinterpret_cast<const mo_draw_item*>(wParam));
            return true;
        case MO_SELCHANGED:
            OnSelChanged();
            return true;
        default:
            return mo_list::process_message(message, wParam, lParam, result);
    }
}

// ---- grid_tab --------------------------------------------------------------------------------

grid_tab::grid_tab() = default;

// The tabs form a singly linked list owned by this object, so next is read before its item is
// deleted.
grid_tab::~grid_tab() {
    while (items) {
        tab_item_s* next = items->next;
        delete items;
        items = next;
    }
}

void grid_tab::add_tab(const char* text, int id) {
    auto* item = new tab_item_s{text ? text : "", id, CRect(), nullptr};
    // Walks the links rather than the items, so an empty list needs no case of its own and the new
    // tab lands at the end.
    tab_item_s** at = &items;
    while (*at) at = &(*at)->next;
    *at = item;
    Layout();
}

// Removes the first tab that matches both id and text. The link leading to it is pointed past it
// before the delete, and the return avoids reading the freed item.
void grid_tab::remove_tab(const char* text, int id) {
    for (tab_item_s** at = &items; *at; at = &(*at)->next) {
        if ((*at)->id == id && (*at)->text == (text ? text : "")) {
            tab_item_s* gone = *at;
            *at = gone->next;
            delete gone;
            return;
        }
    }
}

tab_item_s* grid_tab::get_tab(int id) const {
    for (tab_item_s* t = items; t; t = t->next)
        if (t->id == id) return t;
    return nullptr;
}

// PtInRect leaves out the right and bottom edges, so neighbouring tabs never both match: with the
// strip starting at 0, x = 99 is the first tab and x = 100 the second. Off the tabs the answer is
// -1.
int grid_tab::get_id_pt(CPoint point) const {
    for (tab_item_s* t = items; t; t = t->next)
        if (t->rect.PtInRect(point)) return t->id;
    return -1;
}

void grid_tab::Layout() {
    int x = m_rect.left;
    for (tab_item_s* t = items; t; t = t->next, x += 100)
        t->rect = CRect(x, m_rect.top, x + 100, m_rect.bottom);
}

void grid_tab::on_draw(CDC* dc, const CRect& rect) {
    if (!dc) return;
    dc->FillSolidRect(&rect, 0x191919);
    CFont* oldFont = nullptr;
    if (SystemFont() && SystemFont()->GetSafeHandle()) oldFont = dc->SelectObject(SystemFont());
    dc->SetBkMode(TRANSPARENT);
    for (tab_item_s* t = items; t; t = t->next) {
        const bool cur = t->id == current;
        dc->FillSolidRect(&t->rect, cur ? 0x002AB3 : 0x191919);
        dc->SetTextColor(cur ? RGB(255, 255, 255) : 0xA0A0A0);
        CRect rc = t->rect;
        dc->DrawText(t->text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont) dc->SelectObject(oldFont);
}

bool grid_tab::process_message(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return false;
        case WM_LBUTTONDOWN:
            pressed = 1;
            *result = 0;
            return true;
        case WM_LBUTTONUP: {
            // The casts through short keep the sign of coordinates left of or above the window.
            const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            const int id = get_id_pt(pt);
            if (pressed && id != -1 && id != current) {
                // The owner is told before current changes. That works because change_tab only
                // starts timers, and the market is read from current once they fire.
                if (owner) owner->change_tab(id);
                current = id;
                invalid();
            }
            pressed = 0;
            *result = 0;
            return true;
        }
        default:
            return false;
    }
}

// ---- grid_view -------------------------------------------------------------------------------

grid_view::grid_view(int dataId) : m_nDataID(dataId) {}

grid_view::~grid_view() {
    // Needed only if the window still exists; otherwise OnDestroy has already done it.
    if (m_hWnd) datalink::RemoveDataIdWindows(m_hWnd);
}

int grid_view::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Returning -1 makes Windows give up creating the window, so no child control is set up on a
    // failed base.
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    manager.set_hwnd(m_hWnd);
    list.create(&manager, nullptr);
    tabs.create(&manager, nullptr);
    list.owner = this;
    tabs.owner = this;
    tabs.add_tab("NYMEX原油", 0);
    tabs.add_tab("纽约COMEX", 1);
    tabs.current = 0;
    SetTimer(kTimerFirst, 100, nullptr);
    SetTimer(kTimerHead, 500, nullptr);
    return 0;
}

void grid_view::OnDestroy() {
    // Replies for this data id reach no window from now on.
    datalink::RemoveDataIdWindows(m_hWnd);
    CPanelView::OnDestroy();
}

void grid_view::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    // The strip takes the bottom kTabStripHeight pixels. In a window lower than that, the list
    // shrinks to height 0 and the strip starts at the top, so no coordinate turns negative.
    list.set_rect(CRect(0, 0, cx, std::max(0, cy - kTabStripHeight)));
    tabs.set_rect(CRect(0, std::max(0, cy - kTabStripHeight), cx, cy));
}

LRESULT grid_view::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) need_data2();
    // Claims the background as erased, so Windows does not clear it before each paint and cause
    // flicker.
    if (message == WM_ERASEBKGND) return 1;
    if (message == CGJSDataSocket::kMsgReply) return on_data_ack(wParam, lParam);
    LRESULT result = 0;
    manager.handle_message(message, wParam, lParam, &result);
    // Ends here because the default handling would pass the wheel message on to the parent window.
    if (message == WM_MOUSEWHEEL) return 1;
    return CPanelView::WindowProc(message, wParam, lParam);
}

void grid_view::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kTimerFirst: {
            KillTimer(nIDEvent);
            m_nMarket = tabs.current == 0 ? 3 : 4;
            // Asks for the first screenful at 20 pixels a row, so 600 pixels give 30 places. Sort
            // field 0 in descending order matches the state reset leaves: sort column 1, ascending
            // 0.
            req_data({0, list.get_rect().Height() / 20, 0, 0, m_nMarket});
            break;
        }
        case kTimerHead:
            KillTimer(nIDEvent);
            if (head_id > 0) OnSetStock(head_id);
            break;
        case kTimerNeedData:
        case kTimerNeedData2:
            KillTimer(nIDEvent);
            RequestVisible();
            break;
        case kTimerFade:
            // Unlike the one-shot timers above, this one keeps running until check_bk_clr finds no
            // cell lit.
            check_bk_clr();
            break;
        default:
            CPanelView::OnTimer(nIDEvent);
    }
}

// List rows count the titles while request places start at 0, so the first row loses one. The last
// row's number then serves as an exclusive end: rows 21 to 40 give first 20 and end 40, a count of
// 20.
void grid_view::RequestVisible() {
    m_nMarket = tabs.current == 0 ? 3 : 4;
    // Every visible ranking row (none yet: the places the list has room for).
    const int first = std::max(0, list.get_start_row() - 1);
    int end = list.get_end_row();
    if (!list.rows_made || end < list.get_start_row()) end = first + list.get_rect().Height() / 20;
    req_data({first, end, RankSortField(list.sort_col), list.ascending, m_nMarket});
}

void grid_view::RequestData() {
    need_data();
}

// Setting a timer with the same id restarts it, so a burst of calls ends in one request 800 ms
// after the last of them.
void grid_view::need_data() {
    if (m_hWnd) SetTimer(kTimerNeedData, 800, nullptr);
}

// The same merging with a shorter wait, for user actions. Its timer id differs from need_data's,
// so neither call postpones the other.
void grid_view::need_data2() {
    if (m_hWnd) SetTimer(kTimerNeedData2, 200, nullptr);
}

// The id is not needed: the timers started by reset read the tab from tabs.current.
void grid_view::change_tab(int) {
    list.reset();
}

void grid_view::OnSetStock(int id) {
    if (m_cbSelStock) m_cbSelStock(id);
}

void grid_view::check_bk_clr() {
    if (!list.fade_step() && m_hWnd) KillTimer(kTimerFade);
}

void grid_view::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // The cast to WORD keeps the bits of a negative delta: -120 travels as 0xFF88 and reads back
    // as -120.
    if (m_hWnd)
        SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<WORD>(zDelta)), MAKELPARAM(pt.x, pt.y));
}

void grid_view::req_data(const req_params& params) {
    CGJSDataSocket* session = Session();
    if (!session) return;
    const DWORD id = static_cast<DWORD>(m_nDataID);
    // Has to be asked before PrepareSlot, after which a slot exists either way. The window is
    // entered for this data id only when there was no slot.
    const bool fresh = !session->GetCommDataByID(id);
    CCommData* slot = datalink::PrepareSlot(session, id, kRankMessageType, true);
    if (!slot) return;  // refused: the list keeps what it shows
    if (fresh) data_id_to_hwnd[m_nDataID] = m_hWnd;
    RankRequest request;
    request.market = static_cast<uint16_t>(params.market);
    // Negative values are raised to 0 before the narrowing casts, since -1 would turn into 65535.
    // An end before first gives a count of 0.
    request.first = static_cast<uint16_t>(std::max(0, params.first));
    request.count = static_cast<uint16_t>(std::max(0, params.end - params.first));
    request.sortField = static_cast<uint16_t>(params.sortField + 1);
    request.ascending = static_cast<uint8_t>(params.ascending ? 1 : 0);
    const std::string body = EncodeRankRequest(request);
    datalink::SendBody(session, slot, id, body);
}

// Works on this view's own data id whatever the argument. Type and length are cleared both in the
// head structure and in its raw bytes, so the two stay in step, and without a slot there is
// nothing to cancel.
void grid_view::RemoveData(int) {
    CGJSDataSocket* session = Session();
    if (!session) return;
    const DWORD id = static_cast<DWORD>(m_nDataID);
    CCommData* slot = session->GetCommDataByID(id);
    if (!slot) return;
    // A frame of type 0 cancels the subscription; it still carries the last request body.
    slot->m_Head.wType = 0;
    slot->m_Head.dwLength = 0;
    datalink::PutLeU16(slot->m_RawHead + datalink::kOffType, 0);
    datalink::PutLeU32(slot->m_RawHead + datalink::kOffLength, 0);
    session->Add2SendQueue(id);
}

LRESULT grid_view::on_data_ack(WPARAM, LPARAM) {
    CGJSDataSocket* session = Session();
    CCommData* slot = session ? session->GetCommDataByID(static_cast<DWORD>(m_nDataID)) : nullptr;
    if (!slot || !slot->m_bRecv) return 0;
    // Fading pauses while a reply is applied, because apply moves the flash colours itself; the
    // timer starts afresh with a full 400 ms at the end.
    KillTimer(kTimerFade);
    slot->m_bRecv = 0;
    // A length shorter than the head would wrap round to a huge value in the unsigned subtraction
    // below.
    if (slot->m_nRecvLen < static_cast<DWORD>(datalink::kHeadSize)) return 0;
    const auto reply =
        DecodeRankReply(slot->m_pRecvBuf + datalink::kHeadSize, slot->m_nRecvLen - datalink::kHeadSize);
    if (!reply) {
        OutputDebugString("grid_view: ranking reply dropped, records beyond its body");
        return 0;
    }
    // A late reply for the market shown before must not fill the new one's rows. m_nMarket changes
    // when a request is made, not at the click on the tab.
    if (reply->market != m_nMarket) return 0;
    if (!list.apply(*reply)) return 0;
    list.invalid();
    SetTimer(kTimerFade, 400, nullptr);
    if (m_cbProcData) m_cbProcData();
    return 0;
}

// Opens the full quote page for the selected stock. The id is copied before the panel switch, and
// the group is handed over before the stock is set and data requested.
void grid_view::OpenMainQuotePage() {
    CChildView* child = g_MyChildView;
    if (!child) return;
    const mo_item_id sel = list.get_select();
    if (sel.row <= 0 || sel.col <= 0 || sel.row >= static_cast<int>(list.rows.size())) return;
    const int stockId = list.rows[sel.row][sel.col].stock_id;
    child->ActivePanelView(3, 0);
    CPanelView* page = child->m_pCurView;
    if (!page) return;
    // Passes on the row's place and the current order; the sort number has the same plus one as in
    // req_data.
    magic_seq = sel.row;
    magic_sort_id = RankSortField(list.sort_col) + 1;
    magic_ascend = list.ascending;
    CGroup group;
    group.MakeGroup(18);
    group.m_nSortID = 0;
    // Both page hooks are optional and are skipped while unset.
    if (pricegrid::MainQuotePage().setGroup) pricegrid::MainQuotePage().setGroup(page, group);
    page->SetStockID(stockId);
    page->RequestData();
    if (pricegrid::MainQuotePage().queryValueByFields) pricegrid::MainQuotePage().queryValueByFields(page);
}

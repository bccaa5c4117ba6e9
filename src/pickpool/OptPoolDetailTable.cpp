/*
 * Shows the rows a page has let through its filter in a grid, below a strip with the caption, the
 * update time and the filter buttons. The table reads and sorts the page's m_shownRows in place
 * through m_pSource, so grid row i is element i of that vector. A click on the strip flips the
 * button's switch here and then runs through the button and ApplyFilter to the page. Painting the
 * strip also records the button rectangles that ClickAt tests. The grid's notifications are
 * unpacked into handlers that take plain row and column numbers.
 */
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/PoolGrid.h"

#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/OptPoolTab.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pickpool {

namespace {

struct DetailColumn {
    const char* title;
    UINT align;
    int width;
};
// The position in this array is the column number that DetailCellText, CompareDetailRows and
// SortDetailRows switch on, so inserting or moving an entry means renumbering the cases there.
constexpr DetailColumn kColumns[] = {
    {"序号", 2, 40},      {"股票代码", 2, 80}, {"股票名称", 2, 110}, {"涨幅", 2, 80},
    {"量比", 2, 80},      {"换手%", 2, 80},    {"多空状态", 2, 80},  {"转多天数", 2, 100},
    {"机构次数", 2, 80},  {"机构日期", 2, 80}, {"热点日期", 2, 80},  {"入选日期", 2, 100},
    {"入选时间", 2, 100}, {"行业", 2, 100},    {"风格", 1, 500},     {"概念", 1, 500},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// Returns an index into g_MyUiColor, with a narrow band around zero that counts as unchanged.
int SignColour(float v) {
    if (v > -0.00001f && v < 0.0001f) return 5;
    return v > 0 ? 3 : 4;
}

CString Number(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

// Zero stands for "no value" in these columns and shows as a dash.
CString IntOrDash(int32_t v) {
    if (v == 0) return "-";
    CString s;
    s.Format("%d", v);
    return s;
}

// strnlen stops at the array's end, so a field filled to its last byte, without a terminator, is
// still read within bounds.
std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Compares the common length first and lets the shorter string go first on a tie: "ab" comes
// before "abc". memcmp takes bytes as unsigned, so multi-byte Chinese text sorts after ASCII.
int CompareBytes(const std::string& a, const std::string& b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int CompareValues(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Differences below 0.001 count as equal; SortDetailRows avoids this function for that reason.
int CompareFloat(float a, float b) {
    const float d = a - b;
    if (std::fabs(d) < 0.001f) return 0;
    return d < 0 ? -1 : 1;
}

}  // namespace

// One state for all detail tables: a header click in one decides how the others sort at their next
// Refresh.
DetailSortState& DetailSort() {
    static DetailSortState state;
    return state;
}

// Fills the text and colour index of one cell. Columns that choose no colour keep 10. For a column
// outside 0 to 15 it returns false with the text untouched.
bool DetailCellText(const PoolRow& row, int gridRow, int column, DetailCell& cell) {
    cell.colour = 10;
    switch (column) {
        case 0:
            // Numbers the place on screen, so the column reads 1, 2, 3 under any sort; sorting by
            // this column uses row.position instead.
            cell.text.Format("%d", gridRow + 1);
            break;
        case 1: {
            // The code is looked up by id each time the cell is asked for; an id the stock table
            // does not know gives an empty cell.
            CStock* stock = g_MyGetStock(row.stockId);
            cell.text = stock ? stock->GetCode() : CString("");
            cell.colour = 14;
            break;
        }
        case 2: {
            cell.text = Text(row.name, sizeof(row.name)).c_str();
            CStock* stock = g_MyGetStock(row.stockId);
            // The name comes from the row itself, so it shows even when the stock is unknown; only
            // the flag colour needs the stock.
            cell.colour = stock && stock->m_lColorFlag ? 2 : 14;
            break;
        }
        case 3:
            cell.text = Number("%.2f", row.rise);
            cell.colour = SignColour(row.rise);
            break;
        case 4:
            cell.text = Number("%.2f", row.volumeRatio);
            cell.colour = SignColour(row.volumeRatio);
            break;
        case 5:
            cell.text = Number("%.2f", row.turnover);
            cell.colour = 5;
            break;
        case 6:
            cell.text = row.longShort == 1 ? "多头" : row.longShort == 2 ? "空头" : "-";
            cell.colour = row.longShort == 1 ? 3 : row.longShort == 2 ? 4 : 5;
            break;
        case 7:
            cell.text = IntOrDash(row.daysLong);
            break;
        case 8:
            cell.text = IntOrDash(row.orgCount);
            break;
        case 9:
            cell.text = IntOrDash(row.orgDate);
            break;
        case 10:
            cell.text = IntOrDash(row.hotDate);
            break;
        case 11:
            cell.text = IntOrDash(row.selectDate);
            break;
        case 12: {
            const int32_t t = row.selectTime;
            if (t == 0) {
                cell.text = "-";
            } else {
                // Takes the time apart digit by digit, which keeps the leading zero and drops the
                // seconds: 93005 gives 0, 9, 3 and 0, shown as 09:30.
                cell.text.Format("%d%d:%d%d", t / 100000, (t / 10000) % 10, (t % 10000) / 1000,
                                 ((t % 10000) / 100) % 10);
            }
            break;
        }
        case 13:
            cell.text = Text(row.industry, sizeof(row.industry)).c_str();
            break;
        case 14:
            cell.text = Text(row.style, sizeof(row.style)).c_str();
            break;
        case 15:
            cell.text = Text(row.concepts, sizeof(row.concepts)).c_str();
            break;
        default:
            return false;
    }
    return true;
}

int CompareDetailRows(const PoolRow& a, const PoolRow& b, int column) {
    switch (column) {
        case 0:
            return CompareValues(a.position, b.position);
        case 1:
            // Orders by id, not by the code text the cell shows.
            return CompareValues(a.stockId, b.stockId);
        case 2:
            return CompareBytes(Text(a.name, sizeof(a.name)), Text(b.name, sizeof(b.name)));
        case 13:
            return CompareBytes(Text(a.industry, sizeof(a.industry)), Text(b.industry, sizeof(b.industry)));
        case 14:
            return CompareBytes(Text(a.style, sizeof(a.style)), Text(b.style, sizeof(b.style)));
        case 15:
            return CompareBytes(Text(a.concepts, sizeof(a.concepts)), Text(b.concepts, sizeof(b.concepts)));
        case 3:
            return CompareFloat(a.rise, b.rise);
        case 4:
            return CompareFloat(a.volumeRatio, b.volumeRatio);
        case 5:
            return CompareFloat(a.turnover, b.turnover);
        case 6:
            return CompareValues(a.longShort, b.longShort);
        case 7:
            return CompareValues(a.daysLong, b.daysLong);
        case 8:
            return CompareValues(a.orgCount, b.orgCount);
        case 9:
            return CompareValues(a.orgDate, b.orgDate);
        case 10:
            return CompareValues(a.hotDate, b.hotDate);
        // Columns 11 and 12 have no case above and count as equal here.
        default:
            return 0;
    }
}

void SortDetailRows(std::vector<PoolRow>& rows) {
    // A copy, so the whole sort runs under one column and direction.
    const DetailSortState state = DetailSort();
    // For the two selection columns, and for a number outside the table, the rows keep the order
    // they have.
    if (state.column == 11 || state.column == 12 || state.column < 0 || state.column >= kColumnCount) return;
    // The float tolerance is no strict ordering, so the float columns sort on exact values
    // (which keeps every pair the tolerance calls unequal in its order) and the order of rows
    // the tolerance calls equal is merely kept stable.
    auto exact = [&](const PoolRow& a, const PoolRow& b) {
        switch (state.column) {
            case 3:
                return CompareValues(a.rise, b.rise);
            case 4:
                return CompareValues(a.volumeRatio, b.volumeRatio);
            case 5:
                return CompareValues(a.turnover, b.turnover);
            default:
                return CompareDetailRows(a, b, state.column);
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const PoolRow& a, const PoolRow& b) {
        const int c = exact(a, b);
        // Direction 0 puts the larger first: for rises 3.5 and 1.2, c is 1 and 3.5 leads. Both
        // tests are strict, so equal rows keep their order in either direction.
        return state.direction == 0 ? c > 0 : c < 0;
    });
}

}  // namespace pickpool

using pickpool::kStripHeight;

COptPool_detail_table::COptPool_detail_table() {
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0,
                      "HelveticaNeueLT Pro 55 Roman");
    // DrawFilterStrip places the buttons from the right edge in this order, so the first one here
    // stands rightmost. m_pCurrentFilter points at objects held by this vector, so a button must
    // not be removed while it is current.
    m_buttons.push_back(std::make_unique<CDetailTable_FilterBtn_save_to_block>());
    m_buttons.push_back(std::make_unique<CDetailTable_FilterBtn_optimise>());
    m_buttons.push_back(std::make_unique<CDetailTable_FilterBtn_custom>());
}

COptPool_detail_table::~COptPool_detail_table() {
    if (m_grid.GetSafeHwnd()) m_grid.DestroyWindow();
}

// Only the pointer is kept, so the page has to stay alive while it is the source. The button
// switches and the current filter are not reset by a change of page.
void COptPool_detail_table::SetSource(COptPool_tab_moudleBase* source) {
    m_pSource = source;
    Refresh();
}

// To be called whenever the page's m_shownRows has changed: it sorts the vector and then gives the
// grid the new count. Before the window exists or without a page it does nothing.
void COptPool_detail_table::Refresh() {
    if (!GetSafeHwnd() || !m_pSource) return;
    pickpool::SortDetailRows(m_pSource->m_shownRows);
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(static_cast<int>(m_pSource->m_shownRows.size()));
    Invalidate(TRUE);
    if (m_grid.GetSafeHwnd()) m_grid.Invalidate(TRUE);
}

void COptPool_detail_table::ApplyFilter(CDetailTable_FilterBtn* button) {
    if (!m_pSource || !button) return;
    // The page does the filtering; it gets the button because that carries both the filter and its
    // switch.
    m_pSource->ApplyFilter(button);
}

int COptPool_detail_table::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The size is a placeholder until OnSize places the grid below the strip.
    m_grid.Create(CRect(0, 0, 100, 100), this, pickpool::kGridId);
    for (int i = 0; i < static_cast<int>(std::size(pickpool::kColumns)); ++i) {
        const auto& c = pickpool::kColumns[i];
        m_grid.InsertColumn(i, c.title, c.align, c.width);
    }
    pickpool::DressPoolGrid(m_grid, 5, 3);
    pickpool::UsePoolGridFont(m_grid, m_pChildView);
    // The grid header starts from the shared sort state, the one SortDetailRows orders the rows
    // by.
    m_grid.m_nSortCol = pickpool::DetailSort().column;
    m_grid.m_nSortDir = pickpool::DetailSort().direction;
    return 0;
}

void COptPool_detail_table::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    if (!m_grid.GetSafeHwnd()) return;
    CRect rc;
    // Width and height come from the client area; in a window lower than the strip the grid gets
    // height 0, not a negative one.
    GetClientRect(&rc);
    m_grid.MoveWindow(rc.left, kStripHeight, rc.Width(),
                      std::max(0, static_cast<int>(rc.bottom) - kStripHeight), TRUE);
}

BOOL COptPool_detail_table::OnEraseBkgnd(CDC*) {
    // Tells Windows the background is done. OnPaint fills the whole strip and the grid covers the
    // area below, so erasing first would only cause flicker.
    return TRUE;
}

// Lays the buttons out from right to left and returns the right limit for the text beside them.
// The rectangles are stored as drawn, so a button can be hit only once it has been painted. With
// right = 400 and a caption 60 wide, r is 396, x is 396 - 60 - 4 = 332, and the next button ends
// at 332 - 8 = 324.
int COptPool_detail_table::DrawFilterStrip(CDC* pDC, int left, int top, int right, int bottom) {
    if (!pDC || !m_pSource) return left;
    const int buttonTop = bottom - 19;
    if (buttonTop < 0) return 0;
    const int buttonBottom = bottom - 3;
    int r = right - 4;
    (void)top;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(g_MyUiColor[0]);
    CFont* old = pDC->SelectObject(&m_font);
    for (auto& button : m_buttons) {
        const int width = pDC->GetTextExtent(button->caption).cx;
        // In a narrow strip x stops at 0 and r becomes -8 for the next button. Its rectangle then
        // has a negative width: it is not drawn and no point can hit it.
        const int x = std::max(0, r - width - 4);
        button->rect = RECT{x, buttonTop, r, buttonBottom};
        CRect rc(button->rect);
        if (rc.Width() > 0) {
            pDC->FillSolidRect(&rc, g_MyUiColor[13]);
            pDC->DrawText(button->caption, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        r = x - 8;
    }
    // Puts the former font back, so m_font does not stay selected in a device context it does not
    // belong to.
    pDC->SelectObject(old);
    return r;
}

void COptPool_detail_table::OnPaint() {
    CPaintDC dc(this);
    CRect strip;
    GetClientRect(&strip);
    // Only the strip is painted here; the grid is a window of its own and draws itself.
    strip.bottom = kStripHeight;
    if (strip.Width() <= 0) return;
    CMemDC mem(&dc, strip);
    mem.FillSolidRect(&strip, g_MyUiColor[0]);
    // The buttons come first because their left edge limits the room for the texts.
    const int limit = DrawFilterStrip(&mem, strip.left, strip.top, strip.right, strip.bottom);
    CFont* old = mem.SelectObject(&m_font);
    CRect text(strip.left + 8, strip.top + 7, limit - 4, strip.bottom);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(g_MyUiColor[5]);
    if (m_pSource) {
        mem.DrawText(m_pSource->m_caption, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
        // Without a header there is no update time and the filter text gets the room. The numbers
        // are split by decimal places: a time of 143005 gives 14:30, with the seconds dropped.
        if (const int32_t* header = PoolStockFile::Instance().GetHeader()) {
            const int d = header[0], t = header[1];
            CString updated;
            updated.Format("更新日期:%02d-%02d-%02d %02d:%02d", d / 10000, (d % 10000) / 100, d % 100,
                           t / 10000, (t % 10000) / 100);
            // The left edge moves past each text drawn, so the next one starts 10 further on
            // instead of on top of it.
            text.left += mem.GetTextExtent(m_pSource->m_caption).cx + 10;
            mem.DrawText(updated, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
            text.left += mem.GetTextExtent(updated).cx + 10;
        }
    }
    text.bottom -= 4;
    CString filter = "当前没有选择过滤器";
    if (m_pCurrentFilter) filter.Format("当前过滤为:%s", m_pCurrentFilter->caption.GetString());
    // Caption and update time may have used up the room; the filter text is then left out.
    if (text.left < text.right)
        mem.DrawText(filter, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    mem.SelectObject(old);
}

void COptPool_detail_table::OnLButtonUp(UINT nFlags, CPoint point) {
    CModuleWnd::OnLButtonUp(nFlags, point);
    ClickAt(point);
}

// Works out the button under the point, updates the filter choice and then runs the button. A
// click on the current filter switches it off and leaves none current; a click on another one
// makes that current and on. The button it replaces keeps its switch, so m_pCurrentFilter alone
// tells which filter is current.
void COptPool_detail_table::ClickAt(CPoint point) {
    if (!m_pSource) return;
    CDetailTable_FilterBtn* hit = nullptr;
    for (auto& button : m_buttons) {
        if (CRect(button->rect).PtInRect(point)) {
            hit = button.get();
            break;
        }
    }
    if (!hit) return;
    // The save button is no filter choice, so saving leaves the current filter alone.
    if (hit->IsFilterChoice()) {
        if (hit == m_pCurrentFilter) {
            hit->switchedOn = hit->switchedOn ? 0 : 1;
            if (!hit->switchedOn) m_pCurrentFilter = nullptr;
        } else {
            hit->switchedOn = 1;
            m_pCurrentFilter = hit;
        }
    }
    // Has to follow the switch, because the handlers read switchedOn. A button just switched off
    // still goes to ApplyFilter, and its FilterRow now accepts any row that is not null.
    hit->OnClicked(this);
    if (GetSafeHwnd()) Invalidate();
}

void COptPool_detail_table::OnCellText(DATAGRIDNOTIFY& record) {
    if (!m_pSource) return;
    // In a cell notification C is the row and A the column.
    const int row = record.C;
    if (row < 0 || row >= static_cast<int>(m_pSource->m_shownRows.size())) return;
    const PoolRow copy = m_pSource->m_shownRows[static_cast<size_t>(row)];
    pickpool::DetailCell cell;
    // Set before the lookup, so a cell outside the known columns still gets its colours, though no
    // text.
    record.crBack = g_MyUiColor[0];
    record.crText = g_MyUiColor[10];
    if (!pickpool::DetailCellText(copy, row, record.A, cell)) return;
    // snprintf cuts long texts, such as a list of concepts, to the record's buffer and always
    // terminates them.
    std::snprintf(record.text, sizeof(record.text), "%s", cell.text.GetString());
    record.crText = g_MyUiColor[cell.colour];
}

void COptPool_detail_table::OnHeaderClick(int column, int direction) {
    // The running number is no sort key for a click; the former sort stays.
    if (!m_pSource || column == 0) return;
    pickpool::DetailSort().column = column;
    pickpool::DetailSort().direction = direction;
    // Reads the shared state, so column and direction have to be stored before this call.
    pickpool::SortDetailRows(m_pSource->m_shownRows);
    if (m_grid.GetSafeHwnd()) m_grid.Invalidate();
}

// Expects a valid row and a set m_pSource; both callers check them first. The message and its
// payload live on the stack, so the receiver may use the pointers only during the call.
void COptPool_detail_table::SendRowMessage(int type, int row) {
    CChildView* child = m_pChildView;
    if (!child || !child->m_pCurView) return;
    ST_PANEVIEW_ROW payload{m_pSource->m_shownRows[static_cast<size_t>(row)].stockId, 1, nullptr, nullptr, 1};
    ST_PANEVIEW_MSG msg{m_pView, type, &payload};
    child->m_pCurView->DoPaneViewMsg(&msg);
}

void COptPool_detail_table::OnRowOpen(int row) {
    if (!m_pSource || row < 0 || row >= static_cast<int>(m_pSource->m_shownRows.size())) return;
    CChildView* child = m_pChildView;
    if (!child) return;
    // On this page the opened row is reported to the current view as type 1; on other pages the
    // child view gets a message with the stock id.
    if (child->m_nViewType == pickpool::kCustomLayoutPage) {
        SendRowMessage(1, row);
        return;
    }
    // Posted, not sent, so the grid's notification is finished before the message is handled. The
    // id travels by value and stays valid even if the rows change meanwhile.
    if (child->GetSafeHwnd())
        child->PostMessage(pickpool::kOpenStockMessage,
                           static_cast<WPARAM>(m_pSource->m_shownRows[static_cast<size_t>(row)].stockId), 0);
}

// Reports the row as type 0, on whatever page the table stands; opening uses type 1.
void COptPool_detail_table::OnRowClick(int row) {
    if (!m_pSource || row < 0 || row >= static_cast<int>(m_pSource->m_shownRows.size())) return;
    SendRowMessage(0, row);
}

const platform::ui::MessageTable* COptPool_detail_table::GetMessageTable() const {
    using Map = platform::ui::MessageMap<COptPool_detail_table>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&COptPool_detail_table::OnGridCellText>(pickpool::kGridId, kGridCellText),
        Map::Notify<&COptPool_detail_table::OnGridHeaderClick>(pickpool::kGridId, kGridHeaderClick),
        Map::Notify<&COptPool_detail_table::OnGridRowActivate>(pickpool::kGridId, kGridRowActivate),
        Map::Notify<&COptPool_detail_table::OnGridRowChanged>(pickpool::kGridId, kGridRowChanged),
    };
    // Built once and chained to the base table, which takes the messages not listed here.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void COptPool_detail_table::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    OnCellText(*reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR));
}

void COptPool_detail_table::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT*) {
    const auto* record = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    // The direction sits in the low byte of C; the higher bits are masked off.
    OnHeaderClick(record->A, record->C & 0xFF);
}

void COptPool_detail_table::OnGridRowActivate(NMHDR* pNMHDR, LRESULT*) {
    OnRowOpen(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}

void COptPool_detail_table::OnGridRowChanged(NMHDR* pNMHDR, LRESULT*) {
    // Here A is the row, unlike in the cell and header notifications, where it is the column.
    OnRowClick(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}

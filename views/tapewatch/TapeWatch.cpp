/*
 * Shows the market's moves as a live list under a band of tick boxes, one per kind of move. Start
 * asks the feed for the A shares; each reply reaches ProcData, which passes the changed rows to
 * the model and calls Refill when events came. The grid holds no texts: it asks for each cell
 * through OnNotify, which reads the model's shown list, so the grid's row count must follow that
 * list. Ticking a box goes through SetKinds, which updates the model, the settings, the boxes and
 * the list together. Hiding or destroying the window cancels the request.
 */
#include "views/tapewatch/TapeWatch.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMarketMonitorMng, CPanelView)

namespace {

using tapewatch::MonitorColumn;
using tapewatch::MoveKind;

// A line under the header, the header shown and the current row painted.
constexpr UINT kGridStyle = 0x00001101;
constexpr int kBoxHeight = 20;
constexpr int kBoxGap = 6;
constexpr int kBandPadding = 3;
constexpr int kColumnPadding = 10;
// The floor for the narrow list's column padding; below it the columns overrun the pane instead of
// touching each other.
constexpr int kLeastPadding = 2;
constexpr int kScrollRoom = 16;  // the list's vertical bar
// Caps how far a wide pane spreads the columns, so that they stay close enough to read across a
// row.
constexpr double kMostStretch = 1.6;
// A stock of the Shanghai or Shenzhen A shares (the market feed's group).
constexpr DWORD kAShares = STOCK_SH_A | STOCK_SZ_A;

UINT ColumnFormat(MonitorColumn column) {
    return column == MonitorColumn::Figure ? 2u : 1u;  // figures right, the rest left
}

}  // namespace

// Recording the trading day here keeps the first reply from being taken for a change of day. The
// kinds are loaded before the window exists, so OnCreate can set the boxes from the model.
CMarketMonitorMng::CMarketMonitorMng()
    : m_feed(datalink::MoveFields()), m_nTradingDay(stockdb::TradingDaySerial()) {
    m_model.SetKinds(tapewatch::LoadTickedKinds());
}

CMarketMonitorMng::~CMarketMonitorMng() {
    if (m_bRequested) m_feed.Cancel(shellhost::ChildQuoteSession());
}

// ---- Data ---------------------------------------------------------------------------------------

void CMarketMonitorMng::RequestData() {
    // A hidden monitor (the extended area's pane of another stock kind) asks for nothing.
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    Start();
}

// Asks without checking visibility, for callers that run while the window is only just being
// shown. Without a session m_bRequested stays false, so a later show asks again.
void CMarketMonitorMng::Start() {
    CClientSocket* session = shellhost::ChildQuoteSession();
    if (!session) return;
    m_feed.Request(session, kAShares);
    m_bRequested = true;
}

void CMarketMonitorMng::RemoveData(int) {
    // Hiding and then destroying the window both come here; the flag makes the second call do
    // nothing.
    if (!m_bRequested) return;
    m_feed.Cancel(shellhost::ChildQuoteSession());
    m_bRequested = false;
}

void CMarketMonitorMng::FollowTradingDay() {
    const uint32_t day = stockdb::TradingDaySerial();
    if (day == m_nTradingDay) return;
    m_nTradingDay = day;
    // Yesterday's last pushes are no measure of today's (volumes start again from nothing, a
    // stock held at its limit has not opened it), and yesterday's events are not today's.
    m_model.NewDay();
    Refill();
}

void CMarketMonitorMng::ProcData(int) {
    // The day is checked before the reply is read, so that the first quotes of a new day are not
    // compared with the last ones of the day before. It also runs when the reply turns out not to
    // be the feed's.
    FollowTradingDay();
    if (!m_feed.TakeReply(shellhost::ChildQuoteSession())) return;
    const datalink::MoveColumns columns(m_feed);
    // The |= below calls Observe for every readable row; a short-circuiting || would stop at the
    // first event and leave the remaining stocks' states behind.
    bool changed = false;
    // The stocks whose quote moved since the last push, each compared with its push before.
    for (size_t row : m_feed.TakeChanged())
        if (const std::optional<tapewatch::StockQuote> quote = columns.QuoteOfRow(row))
            changed |= m_model.Observe(*quote);
    if (changed) Refill();
}

// Serves both a click and a caller that sets the kinds directly, which is why the boxes are set
// again here. The settings get the model's masked value, not the raw argument. Box k stands for
// the MoveKind whose value is k, so the boxes depend on the enum running from 0 without gaps.
void CMarketMonitorMng::SetKinds(uint32_t kinds) {
    m_model.SetKinds(kinds);
    tapewatch::SaveTickedKinds(m_model.Kinds());
    for (int k = 0; k < tapewatch::kMoveKindCount; ++k) {
        CXPCheckBox& box = m_boxes[static_cast<size_t>(k)];
        if (box.GetSafeHwnd())
            box.SetCheck((m_model.Kinds() & tapewatch::KindBit(static_cast<MoveKind>(k))) ? BST_CHECKED
                                                                                          : BST_UNCHECKED);
    }
    Refill();
}

void CMarketMonitorMng::Refill() {
    // Leaving before TakeAddedOnTop keeps the pending count for a later call.
    if (!m_Grid.GetSafeHwnd()) return;
    const int count = static_cast<int>(m_model.Shown().size());
    const std::optional<int> added = m_model.TakeAddedOnTop();
    // The newest row is on top: a new event moves every row down. On the first page the drawn
    // rows move down with the window's pixels and only the new ones are painted; a reader
    // further down keeps the events they were reading in view.
    const int start = m_Grid.m_nStartRow;
    if (added && start == 0) {
        m_Grid.SetItemCountAddedOnTop(count, *added);
        return;
    }
    // With 40 rows, the list scrolled to row 12 and 3 new events on top, grown is 3 and the start
    // moves to 15, where the same events now are.
    const int grown = count - m_Grid.GetItemCount();
    m_Grid.SetItemCount(count);
    if (start > 0 && grown > 0) m_Grid.m_GridModule.SetStartRow(start + grown);
    m_Grid.Invalidate(FALSE);
}

void CMarketMonitorMng::OpenRow(int row) {
    const std::vector<tapewatch::MoveEvent>& shown = m_model.Shown();
    // Enter can arrive with no current row or an empty list, so the index is checked here for all
    // callers.
    if (row < 0 || row >= static_cast<int>(shown.size())) return;
    const LONG id = shown[static_cast<size_t>(row)].stockId;
    // In a running custom layout the layout is told to open the stock, with type 1; otherwise the
    // open is posted. A mere change of row sends type 0 from OnNotify.
    if (get_runing_layout_flag() == 1) {
        shellhost::TellLayoutStock(this, 1, id);
        return;
    }
    shellhost::PostOpenStock(id);
}

// Returns 1 when the key was used, 0 to let it go on. Row keys are offered to the grid first; of
// the others only Enter is taken.
int CMarketMonitorMng::KeyDown(UINT nChar) {
    if (!m_Grid.GetSafeHwnd()) return 0;
    if (m_Grid.MoveByRowKey(nChar)) return 1;
    if (nChar != VK_RETURN) return 0;
    OpenRow(m_Grid.m_nCurRow);
    return 1;
}

void CMarketMonitorMng::ApplyConfig() {
    for (int k = 0; k < tapewatch::kMoveKindCount; ++k) {
        CXPCheckBox& box = m_boxes[static_cast<size_t>(k)];
        box.SetBackColor(g_MyUiColor[0]);
        // The same up and down colours as the kind's cells in the list, so each box also serves as
        // a legend.
        box.SetTextColor(tapewatch::IsUpMove(static_cast<MoveKind>(k)) ? g_MyUiColor[3] : g_MyUiColor[4]);
    }
    m_Grid.m_crBack = g_MyUiColor[0];
    m_Grid.m_crText = g_MyUiColor[10];
    m_Grid.m_crLine = g_MyUiColor[6];
    if (GetSafeHwnd()) Invalidate();
}

// ---- Window -------------------------------------------------------------------------------------

int CMarketMonitorMng::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The parts are created before ApplyConfig colours them, and the columns exist before Refill
    // sets the rows. The wide column set is only a start: the first OnSize with a real size
    // chooses by width.
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    for (int k = 0; k < tapewatch::kMoveKindCount; ++k) {
        const auto kind = static_cast<MoveKind>(k);
        CXPCheckBox& box = m_boxes[static_cast<size_t>(k)];
        const UINT id = kFirstKindBoxId + static_cast<UINT>(k);
        box.SetButtonID(id);
        // A box that cannot be made is skipped and the page still opens; the other methods test
        // each box's handle for this reason.
        if (!box.Create(tapewatch::MoveKindText(kind), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                        CRect(0, 0, 60, kBoxHeight), this, id))
            continue;
        if (CFont* font = shellhost::ListFont()) box.SetFont(font, FALSE);
        box.SetCheck((m_model.Kinds() & tapewatch::KindBit(kind)) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (m_Grid.Create(CRect(0, 0, 100, 100), this, kGridId)) {
        m_Grid.SetStyle(kGridStyle);
        m_Grid.m_GridModule.SetTextFontHead(shellhost::ListFont());
        m_Grid.m_GridModule.SetTextFontCell(shellhost::ListFont());
        m_Grid.SetBorderLineEnable(0, 1, 0, 0);
    }
    ApplyConfig();
    SetColumns(false, lpCreateStruct->cx);
    Refill();
    return 0;
}

// Sizes the columns to the given pane width, and rebuilds them only when the pane crosses between
// narrow and wide. The widths come from sample texts, not from the rows shown, so they do not jump
// as events arrive.
void CMarketMonitorMng::SetColumns(bool narrow, int width) {
    if (!m_Grid.GetSafeHwnd()) return;
    const std::vector<MonitorColumn>& columns = tapewatch::MonitorColumns(narrow);
    // Each column as wide as its widest text and title; a wide pane spreads them a little.
    CClientDC dc(this);
    CFont* old = shellhost::ListFont() ? dc.SelectObject(shellhost::ListFont()) : nullptr;
    std::vector<int> widths;
    int texts = 0;
    for (MonitorColumn column : columns) {
        widths.push_back(std::max(dc.GetTextExtent(tapewatch::MonitorColumnSample(column)).cx,
                                  dc.GetTextExtent(tapewatch::MonitorColumnTitle(column)).cx));
        texts += widths.back();
    }
    // The list font must be out of the DC before the DC is released at the end of the method.
    if (old) dc.SelectObject(old);
    const int room = width - kScrollRoom;
    // A narrow pane gives up some of the space between columns rather than push the figures out
    // of sight.
    const int count = static_cast<int>(widths.size());
    // In a narrow pane with four columns whose texts take 150 pixels, full padding needs 190. If
    // the room is 174, the padding becomes (174 - 150) / 4 = 6. A negative result is raised to
    // kLeastPadding.
    int padding = kColumnPadding;
    if (narrow && count > 0 && texts + count * padding > room)
        padding = std::clamp((room - texts) / count, kLeastPadding, kColumnPadding);
    int total = 0;
    // Adds the padding into each stored width as well as into the total.
    for (int& w : widths) total += (w += padding);
    // With a total of 300 and room for 400 the widths grow by a third; with room for 800 the
    // factor stops at 1.6, giving about 480. Fractions are cut off, so the columns do not outgrow
    // the room.
    if (!narrow && total > 0 && room > total) {
        const double stretch = std::min(kMostStretch, static_cast<double>(room) / total);
        for (int& w : widths) w = static_cast<int>(w * stretch);
    }
    if (!m_bColumnsSet || narrow != m_bNarrow) {
        // OnNotify uses m_bNarrow to tell which column an index means, so it is set before the
        // grid's columns are replaced.
        m_bNarrow = narrow;
        m_bColumnsSet = true;
        m_Grid.DeleteAllColumns();
        for (size_t i = 0; i < columns.size(); ++i)
            m_Grid.InsertColumn(static_cast<int>(i), tapewatch::MonitorColumnTitle(columns[i]),
                                ColumnFormat(columns[i]), widths[i]);
        return;
    }
    for (size_t i = 0; i < columns.size(); ++i) m_Grid.SetColumnWidth(static_cast<int>(i), widths[i]);
}

// Places the boxes left to right, wrapping to a new row when one would pass the right edge, and
// returns the band's height: 26 pixels for one row, 46 for two. The grid is placed below that
// height.
int CMarketMonitorMng::LayoutBoxes(int width) {
    CClientDC dc(this);
    CFont* old = shellhost::ListFont() ? dc.SelectObject(shellhost::ListFont()) : nullptr;
    int x = kBandPadding, y = kBandPadding;
    for (CXPCheckBox& box : m_boxes) {
        if (!box.GetSafeHwnd()) continue;
        CString text;
        box.GetWindowText(text);
        const int w = dc.GetTextExtent(text).cx + 22;
        // The first test keeps a box that is wider than the whole pane on its present row; without
        // it such a box would leave an empty row above itself.
        if (x > kBandPadding && x + w > width - kBandPadding) {
            x = kBandPadding;
            y += kBoxHeight;
        }
        box.MoveWindow(x, y, w, kBoxHeight, TRUE);
        x += w + kBoxGap;
    }
    if (old) dc.SelectObject(old);
    return y + kBoxHeight + kBandPadding;
}

void CMarketMonitorMng::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    // A minimized or not yet sized window has no width to lay out for; the previous layout is
    // kept.
    if (cx <= 0 || cy <= 0) return;
    // The boxes go first, because the band's height, which depends on how they wrap, fixes where
    // the grid begins.
    m_nBandHeight = LayoutBoxes(cx);
    SetColumns(cx < kNarrowWidth, cx);
    if (m_Grid.GetSafeHwnd()) m_Grid.MoveWindow(0, m_nBandHeight, cx, std::max(0, cy - m_nBandHeight), TRUE);
}

BOOL CMarketMonitorMng::OnEraseBkgnd(CDC*) {
    // Reporting the background as erased avoids a flash: OnPaint fills the band and the grid child
    // covers the rest.
    return TRUE;
}

void CMarketMonitorMng::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(CRect(0, 0, client.Width(), m_nBandHeight), g_MyUiColor[0]);
}

void CMarketMonitorMng::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPanelView::OnShowWindow(bShow, nStatus);
    // Not visible yet while this runs: asked for here, not through RequestData.
    if (!bShow)
        RemoveData(1);
    else if (!m_bRequested)
        Start();
}

void CMarketMonitorMng::OnDestroy() {
    // The request is cancelled while the window still exists; m_bRequested is then false, so the
    // destructor does not cancel again.
    RemoveData(1);
    CPanelView::OnDestroy();
}

BOOL CMarketMonitorMng::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= kFirstKindBoxId &&
        id < kFirstKindBoxId + static_cast<UINT>(tapewatch::kMoveKindCount)) {
        // The boxes are auto check boxes, so the clicked one already has its new state when
        // BN_CLICKED arrives. The whole set is read afresh instead of flipping one bit.
        uint32_t kinds = 0;
        for (int k = 0; k < tapewatch::kMoveKindCount; ++k) {
            const CXPCheckBox& box = m_boxes[static_cast<size_t>(k)];
            if (box.GetSafeHwnd() && box.GetCheck() == BST_CHECKED)
                kinds |= tapewatch::KindBit(static_cast<MoveKind>(k));
        }
        SetKinds(kinds);
        return TRUE;
    }
    return CPanelView::OnCommand(wParam, lParam);
}

BOOL CMarketMonitorMng::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != kGridId) return CPanelView::OnNotify(wParam, lParam, pResult);
    // The meaning of the fields depends on the code: for a cell's text C is the row and A the
    // column, while for the row notifications A is the row.
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
    if (hdr->code == kGridCellText) {
        const std::vector<tapewatch::MoveEvent>& shown = m_model.Shown();
        const std::vector<MonitorColumn>& columns = tapewatch::MonitorColumns(m_bNarrow);
        // The grid may ask for a row by its old count after the shown list has become shorter, so
        // both indexes are checked; outside the range the notification's text is left as it came.
        if (n->C >= 0 && n->C < static_cast<int>(shown.size()) && n->A >= 0 &&
            n->A < static_cast<int>(columns.size())) {
            const tapewatch::MonitorModel::Cell cell = tapewatch::MonitorModel::CellOf(
                shown[static_cast<size_t>(n->C)], columns[static_cast<size_t>(n->A)]);
            // The copy is bounded by the size of the notification's own text field.
            platform::CopyGbkFieldText(n->text, sizeof n->text, cell.text.GetString(),
                                       static_cast<size_t>(cell.text.GetLength()));
            n->crText = cell.colour;
        }
    } else if (hdr->code == kGridRowActivate) {
        OpenRow(n->A);
    } else if (hdr->code == kGridRowChanged && get_layout_view_type() == 1) {
        // Inside a custom layout the other panes follow the chosen row's stock.
        const std::vector<tapewatch::MoveEvent>& shown = m_model.Shown();
        if (n->A >= 0 && n->A < static_cast<int>(shown.size()))
            shellhost::TellLayoutStock(this, 0, shown[static_cast<size_t>(n->A)].stockId);
    }
    if (pResult) *pResult = 0;
    return TRUE;
}

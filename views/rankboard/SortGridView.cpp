/*
 * Shows the ranking page: requests a market's live values, has the board rank them and paints the
 * nine tables under a title line. A reply travels from ProcData() through a posted kMsgRank to
 * RankNow(), which invalidates just the rows or cells the board reports. m_Group and the board's
 * mask name the same market and are changed together in ShowGroup(). Layout() sets the rectangles
 * and column edges that painting, hit testing and invalidation share, and tells the board how many
 * rows fit. A timer watches the session for the notice in the title.
 */
#include "views/rankboard/SortGridView.h"

#include "outside/tablectl/Field.h"
#include "src/appstate/GlobalState.h"
#include "src/pricegrid/PageCalls.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kColumnGap = 4;
constexpr const char* kCodeTitle = "代码";
constexpr const char* kNameTitle = "名称";
constexpr const char* kPriceTitle = "现价";

// The figure column's title: the figure's name, with "%" where the painter shows a bare number.
CString FigureTitle(const rankboard::RankingSpec& spec) {
    CString title(spec.figureTitle);
    if (spec.field == 67) title += "%";
    return title;
}

COLORREF Scheme(int slot) {
    // Looked up at each call, so a changed colour table takes effect at the next paint.
    return static_cast<COLORREF>(g_MyUiColor[slot]);
}

}  // namespace

IMPLEMENT_DYNAMIC(CSortGridView, CPanelView)

CSortGridView::CSortGridView() : m_feed(rankboard::FeedFields()) {
    // The group comes first, as making it supplies the type bits the board's mask is taken from.
    m_Group.MakeGroup(kDefaultGroup);
    m_board.SetMask(m_Group.m_dwType);
}

CSortGridView::~CSortGridView() = default;

CClientSocket* CSortGridView::Socket() {
    // The socket is a member of the child view, so the pointer is only borrowed and is null while
    // there is no such view.
    return g_MyChildView ? &g_MyChildView->m_DataSocket : nullptr;
}

bool CSortGridView::SessionDown() {
    const CClientSocket* socket = Socket();
    // Having no socket counts as a session that is down.
    return !socket || !socket->m_bConnected;
}

// ---- Data ----------------------------------------------------------------------------------------

void CSortGridView::RequestData() {
    // m_bLive remembers whether the request went through; ShowGroup() asks again for a new market
    // only while it is set.
    m_bLive = m_feed.Request(Socket(), m_Group.m_dwType);
    // Checked at once, so the notice in the title need not wait for the next timer tick.
    FollowSession();
}

void CSortGridView::RemoveData(int) {
    m_feed.Cancel(Socket());
    // From here a change of market no longer sends a request, until RequestData() is called again.
    m_bLive = false;
}

void CSortGridView::ProcData(int) {
    if (!m_feed.TakeReply(Socket()) || !m_feed.AnswerDone()) return;
    // The pages of one push come one after the other: they are ranked once, after the last.
    if (m_bRankPosted || !::IsWindow(m_hWnd)) return;
    // Further answers are not posted while one message is waiting. A failed post leaves the flag
    // false, so the next complete answer tries again.
    m_bRankPosted = PostMessage(kMsgRank) != FALSE;
}

LRESULT CSortGridView::OnRank(WPARAM, LPARAM) {
    // Cleared before ranking, so that an answer arriving from now on can post the next message.
    m_bRankPosted = false;
    RankNow();
    return 0;
}

void CSortGridView::RankNow() {
    // What the feed reports as changed is not used: the repaint rests on the board's own
    // comparison of old and new rows.
    m_feed.TakeChanged();
    const std::vector<rankboard::ChangedRow> changed = m_board.Rank(m_feed);
    // The ranking above runs even without a window, so the tables are current when one appears;
    // only the invalidation needs it.
    if (!::IsWindow(m_hWnd)) return;
    for (const rankboard::ChangedRow& c : changed) {
        if (c.whole) {
            InvalidateRect(RowRect(c.table, c.row), FALSE);
            continue;
        }
        // Columns 2 and 3 are the price and the figure. Code and name belong to the stock, so they
        // are redrawn only with the whole row.
        if (c.price) InvalidateRect(CellRect(c.table, c.row, 2), FALSE);
        if (c.figure) InvalidateRect(CellRect(c.table, c.row, 3), FALSE);
    }
}

void CSortGridView::SetGroup(short nGroup) {
    ShowGroup(nGroup);
}

short CSortGridView::MakeGroupByInputStr(CString text) {
    // The text is tried on a separate group, so input that names no group leaves the page's own
    // group untouched.
    CGroup probe;
    const short index = probe.MakeGroupByInputStr(text);
    if (index > 0) ShowGroup(index);
    return index;
}

void CSortGridView::ShowGroup(short index) {
    // Tried on a local group first, because making m_Group directly would lose the current market
    // when the index has none.
    CGroup group;
    group.MakeGroup(index);
    if (group.m_dwType == 0) return;  // no market of that index: the page keeps its own
    m_nGroupIndex = index;
    // Compared before m_Group is made again below. Two groups with the same type bits share their
    // tables, so only the title and the remembered index change between them.
    const bool newMarket = group.m_dwType != m_Group.m_dwType;
    m_Group.MakeGroup(index);
    if (newMarket) {
        m_board.SetMask(m_Group.m_dwType);
        m_board.Select(m_board.SelectedTable(), 0);
        // While the page is not live only the mask changes; the new market is then asked for by
        // the next RequestData().
        if (m_bLive) RequestData();
        // Fills the emptied tables at once with any stocks of the new market the feed already
        // holds. The list of changed rows is dropped, as the whole page is invalidated below.
        m_board.Rank(m_feed);
    }
    if (::IsWindow(m_hWnd)) {
        Invalidate(FALSE);
        // A hidden page must not pull the keyboard away from the one in view, for instance while a
        // layout is being loaded.
        if (IsWindowVisible()) TakeFocus();
    }
}

void CSortGridView::layout_save(const char* file, const char* section) {
    if (!file || !section) return;
    // A 32-bit number takes at most 12 bytes with its sign and terminator, so 16 are enough.
    char value[16];
    std::snprintf(value, sizeof value, "%d", m_nGroupIndex);
    ::WritePrivateProfileString(section, kLayoutKey, value, file);
}

void CSortGridView::layout_load(const char* file, const char* section) {
    if (!file || !section) return;
    const UINT index = ::GetPrivateProfileInt(section, kLayoutKey, kDefaultGroup, file);
    // The limit keeps the cast to short from wrapping: 40000 becomes 32767 and not -25536. An
    // index without a market is then turned down by ShowGroup().
    ShowGroup(static_cast<short>(std::min<UINT>(index, 0x7FFF)));
}

// ---- Input ---------------------------------------------------------------------------------------

int CSortGridView::OpenSelected() {
    const LONG stockId = m_board.SelectedStock();
    // An empty row gives 0, which KeyDown() hands on as not handled, so Enter goes to the base
    // class.
    if (stockId <= 0) return 0;
    // The page's group is built afresh and filled by init(), then goes along as the list the stock
    // is opened from.
    CGroup list;
    list.MakeGroup(m_nGroupIndex);
    list.init();
    return pricegrid::OpenStockPage(this, stockId, &list);
}

// Returns nonzero when the key was used, which is what keeps OnKeyDown() from passing it to the
// base class.
int CSortGridView::KeyDown(UINT nChar) {
    using rankboard::Move;
    Move move;
    switch (nChar) {
        case VK_RETURN:
            return OpenSelected();
        case VK_UP:
            move = Move::Up;
            break;
        case VK_DOWN:
            move = Move::Down;
            break;
        case VK_LEFT:
            move = Move::Left;
            break;
        case VK_RIGHT:
            move = Move::Right;
            break;
        case VK_TAB:
            // GetKeyState() is negative while the key is held down, since the state is in the high
            // bit.
            move = ::GetKeyState(VK_SHIFT) < 0 ? Move::PreviousTable : Move::NextTable;
            break;
        default:
            return 0;
    }
    // InvalidateSelection() works on the current selection, so it is called once before the move
    // for the old row and once after it for the new one.
    InvalidateSelection();
    // A move that goes nowhere, such as Up at the very top, still uses up the key.
    if (!m_board.MoveSelection(move)) return 1;
    InvalidateSelection();
    return 1;
}

void CSortGridView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!KeyDown(nChar)) CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CSortGridView::OnGetDlgCode() {
    // Inside the pop-up pane the arrows, Tab and Enter are the page's, not the dialog's.
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void CSortGridView::OnLButtonDown(UINT nFlags, CPoint point) {
    // Focus is taken wherever the click falls, so the arrow keys work on the page afterwards.
    TakeFocus();
    int table = 0, row = 0;
    if (HitTest(point, table, row)) {
        if (table != m_board.SelectedTable() || row != m_board.SelectedRow()) {
            InvalidateSelection();
            m_board.Select(table, row);
            InvalidateSelection();
        }
        // Sent for a click on the row already selected as well, and with stock 0 when the row is
        // empty.
        pricegrid::TellLayoutSelected(this, m_board.SelectedStock());
    }
    CPanelView::OnLButtonDown(nFlags, point);
}

void CSortGridView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    int table = 0, row = 0;
    // Selects the row itself and does not count on the first click having done so; OpenSelected()
    // reads the board's selection.
    if (HitTest(point, table, row)) {
        InvalidateSelection();
        m_board.Select(table, row);
        InvalidateSelection();
        OpenSelected();
    }
    CPanelView::OnLButtonDblClk(nFlags, point);
}

void CSortGridView::TakeFocus() {
    if (::IsWindow(m_hWnd) && ::GetFocus() != m_hWnd) SetFocus();
}

void CSortGridView::InvalidateSelection() {
    if (!::IsWindow(m_hWnd)) return;
    const int table = m_board.SelectedTable();
    InvalidateRect(RowRect(table, m_board.SelectedRow()), FALSE);
    // The caption is coloured by whether its table holds the selection, so it has to be repainted
    // along with the row.
    InvalidateRect(CaptionRect(table), FALSE);
}

// ---- Geometry ------------------------------------------------------------------------------------

int CSortGridView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // A negative height asks for the size of the characters themselves, without the internal
    // leading.
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    m_fontBold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    // Nothing reaches the page while the session is down, so it looks for itself.
    m_bSessionDown = SessionDown();
    SetTimer(kSessionTimer, kSessionCheckMs, nullptr);
    return 0;
}

void CSortGridView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kSessionTimer) {
        FollowSession();
        return;
    }
    CPanelView::OnTimer(nIDEvent);
}

void CSortGridView::FollowSession() {
    const bool down = SessionDown();
    // Called at each timer tick, so an unchanged state must cost no repaint.
    if (down == m_bSessionDown) return;
    m_bSessionDown = down;
    if (::IsWindow(m_hWnd)) InvalidateRect(m_rcTitle, FALSE);
}

void CSortGridView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Layout(CRect(0, 0, cx, cy));
    // Every rectangle may have moved, so nothing of the old picture can be kept.
    Invalidate(FALSE);
}

void CSortGridView::Layout(const CRect& client) {
    CClientDC dc(this);
    // The texts are measured in the font the cells are drawn with; the old font goes back before
    // the DC is released.
    CFont* old = dc.SelectObject(&m_font);
    auto textWidth = [&dc](const char* text) {
        return dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx + 2 * kColumnGap;
    };
    // Each column as wide as its widest text with a gap either side.
    const int minimum[4] = {textWidth("0000000"), textWidth("测试测试0"), textWidth("10000.00"),
                            textWidth("+100.00%")};
    // The floor of 12 keeps the row height at 16 or more, so the division by it further down
    // cannot be by zero.
    const int text = std::max<int>(dc.GetTextExtent("0", 1).cy, 12);
    dc.SelectObject(old);
    m_nRowHeight = text + 4;
    m_nHeaderHeight = text + 4;
    m_nCaptionHeight = text + 6;

    m_rcTitle = CRect(client.left, client.top, client.right, client.top + m_nCaptionHeight);
    const int top = m_rcTitle.bottom;
    const int width = client.Width();
    const int height = std::max(client.bottom - top, 0);
    for (int t = 0; t < rankboard::kTableCount; ++t) {
        const int column = t % rankboard::kTableColumns;
        const int line = t / rankboard::kTableColumns;
        const int lines = rankboard::kTableCount / rankboard::kTableColumns;
        // Both edges come from the full width, so neighbours share an edge and no pixel is lost: a
        // width of 100 splits at 33 and 66, giving tables of 33, 33 and 34.
        m_rcTables[static_cast<size_t>(t)] = CRect(
            client.left + width * column / rankboard::kTableColumns, top + height * line / lines,
            client.left + width * (column + 1) / rankboard::kTableColumns, top + height * (line + 1) / lines);
    }
    // The columns of a table: each at least as wide as its texts, the space to spare shared out
    // evenly; a narrow table takes it from the price and the figure, whose painter then shows
    // shorter forms of the numbers.
    const int tableWidth = m_rcTables[0].Width() - 1;
    int widths[4] = {minimum[0], minimum[1], minimum[2], minimum[3]};
    const int spare = tableWidth - (widths[0] + widths[1] + widths[2] + widths[3]);
    if (spare >= 0) {
        for (int c = 0; c < 4; ++c) widths[c] += spare / 4;
    } else {
        // Code and name keep their width. If 31 pixels remain, the price gets 15 and the figure
        // 16.
        const int numbers = std::max(tableWidth - widths[0] - widths[1], 0);
        widths[2] = numbers / 2;
        widths[3] = numbers - numbers / 2;
    }
    m_nColumnX[0] = 0;
    for (size_t c = 0; c < 4; ++c) m_nColumnX[c + 1] = m_nColumnX[c] + widths[c];
    // The last edge is set to the table's width, so the figure column takes what the division by 4
    // left over: of 7 spare pixels each column gets 1 and the figure 3 more.
    m_nColumnX[4] = tableWidth;
    // With a text height of 12 and a table 200 high this is (200 - 18 - 16 - 1) / 16 = 10 rows.
    const int rows = (m_rcTables[0].Height() - m_nCaptionHeight - m_nHeaderHeight - 1) / m_nRowHeight;
    m_board.SetRows(std::max(rows, 1));
    // More rows may show now: the tables are filled again (the whole page is repainted).
    m_board.Rank(m_feed);
}

CRect CSortGridView::CaptionRect(int table) const {
    const CRect box = TableRect(table);
    return CRect(box.left, box.top, box.right - 1, box.top + m_nCaptionHeight);
}

CRect CSortGridView::RowRect(int table, int row) const {
    const CRect box = TableRect(table);
    // The row is not checked against the board, and DrawTable() uses that to find where the space
    // below the last row begins.
    const int top = box.top + m_nCaptionHeight + m_nHeaderHeight + row * m_nRowHeight;
    return CRect(box.left, top, box.right - 1, top + m_nRowHeight);
}

CRect CSortGridView::CellRect(int table, int row, int column) const {
    const CRect line = RowRect(table, row);
    // There are five edges for four columns, so column 3 is the highest whose right edge exists.
    const size_t c = static_cast<size_t>(std::clamp(column, 0, 3));
    return CRect(line.left + m_nColumnX[c], line.top, line.left + m_nColumnX[c + 1], line.bottom);
}

bool CSortGridView::HitTest(CPoint point, int& table, int& row) const {
    for (int t = 0; t < rankboard::kTableCount; ++t) {
        const CRect box = TableRect(t);
        if (!box.PtInRect(point)) continue;
        const int top = box.top + m_nCaptionHeight + m_nHeaderHeight;
        // Captions and column titles are no rows. The height is still 0 before the first Layout(),
        // and the test guards the division below.
        if (point.y < top || m_nRowHeight <= 0) return false;
        const int r = (point.y - top) / m_nRowHeight;
        // The strip below the last full row belongs to no row. An empty row within the limit does
        // count as a hit.
        if (r >= m_board.Rows()) return false;
        table = t;
        row = r;
        return true;
    }
    return false;
}

// ---- Painting ------------------------------------------------------------------------------------

BOOL CSortGridView::OnEraseBkgnd(CDC*) {
    // Reports the background as erased without touching it, which avoids flicker; Draw() fills the
    // areas itself.
    return TRUE;
}

void CSortGridView::OnPaint() {
    // The region a push invalidated is a few rows here and there; its bounding box, which the
    // paint hands over, would take in whole tables. Only what lies in the region is drawn.
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    // Asked for before the painting starts, because beginning a paint empties the window's update
    // region. Failure and an empty region both compare as not above NULLREGION.
    const bool region = ::GetUpdateRgn(m_hWnd, static_cast<HRGN>(update.GetSafeHandle()), FALSE) > NULLREGION;
    m_pPaintRegion = region ? &update : nullptr;
    AfxPaintClient(this, [this](CDC& dc, const CRect& area) { Draw(dc, area); });
    // The region is a local of this call, so the member must not keep pointing at it.
    m_pPaintRegion = nullptr;
}

bool CSortGridView::Needs(const CRect& rc, const CRect& area) const {
    CRect part;
    if (!part.IntersectRect(&rc, &area)) return false;
    // Without a region the bounding area alone decides, which draws more than needed but misses
    // nothing.
    return !m_pPaintRegion || m_pPaintRegion->RectInRegion(&rc);
}

void CSortGridView::Draw(CDC& dc, const CRect& area) {
    CFont* oldFont = dc.SelectObject(&m_font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (Needs(m_rcTitle, area)) {
        dc.FillSolidRect(&m_rcTitle, Scheme(0));
        CString title;
        title.Format("%s  综合排名", m_Group.m_strGroupName.GetString());
        dc.SelectObject(&m_fontBold);
        dc.SetTextColor(Scheme(8));
        CRect text = m_rcTitle;
        text.left += 6;
        dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // Measured while the bold font is still selected, as the title was drawn in it.
        const CSize used = dc.GetTextExtent(title);
        dc.SelectObject(&m_font);
        if (m_bSessionDown) {
            CRect notice = m_rcTitle;
            // The notice starts 24 pixels after the title and never beyond its own right edge;
            // what does not fit is cut with an ellipsis.
            notice.left = std::min<int>(notice.right, text.left + used.cx + 24);
            notice.right -= 6;
            dc.SetTextColor(Scheme(18));
            dc.DrawText(kSessionDownNotice, &notice, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        // Drawn last, since the fill at the top covers this line too.
        dc.FillSolidRect(m_rcTitle.left, m_rcTitle.bottom - 1, m_rcTitle.Width(), 1, Scheme(6));
    }
    for (int t = 0; t < rankboard::kTableCount; ++t)
        if (Needs(m_rcTables[static_cast<size_t>(t)], area)) DrawTable(dc, t, area);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void CSortGridView::DrawTable(CDC& dc, int table, const CRect& area) {
    const rankboard::RankingSpec& spec = rankboard::kRankings[static_cast<size_t>(table)];
    const CRect box = TableRect(table);
    const bool selected = table == m_board.SelectedTable();
    // The caption band, marked while the table holds the selection.
    const CRect caption = CaptionRect(table);
    if (Needs(caption, area)) {
        dc.FillSolidRect(&caption, selected ? Scheme(20) : Scheme(16));
        dc.SelectObject(&m_fontBold);
        dc.SetTextColor(Scheme(8));
        CRect text = caption;
        dc.DrawText(spec.title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(&m_font);
    }
    // The column titles.
    const CRect header(box.left, caption.bottom, box.right - 1, caption.bottom + m_nHeaderHeight);
    if (Needs(header, area)) {
        dc.FillSolidRect(&header, Scheme(0));
        dc.SetTextColor(Scheme(7));
        const CString titles[4] = {kCodeTitle, kNameTitle, kPriceTitle, FigureTitle(spec)};
        for (size_t c = 0; c < 4; ++c) {
            CRect cell(header.left + m_nColumnX[c] + kColumnGap, header.top,
                       header.left + m_nColumnX[c + 1] - kColumnGap, header.bottom);
            // Code and name stand on the left, price and figure on the right, inset by the same
            // gap as the cells below them.
            dc.DrawText(titles[c], &cell, (c < 2 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The rows, then what is left below them.
    const CRect body(box.left, header.bottom, box.right - 1, box.bottom - 1);
    for (int r = 0; r < m_board.Rows(); ++r) {
        const CRect row = RowRect(table, r);
        // A row that would run into the bottom frame line is not drawn; this matters when the
        // table is too low even for the one row the board keeps at least.
        if (row.bottom > body.bottom) break;
        if (Needs(row, area)) DrawRow(dc, table, r);
    }
    const CRect below(box.left, RowRect(table, m_board.Rows()).top, box.right - 1, box.bottom - 1);
    if (Needs(below, area)) dc.FillSolidRect(&below, Scheme(0));
    // The frame lines on the right and at the bottom, between the tables.
    const CRect right(box.right - 1, box.top, box.right, box.bottom);
    const CRect bottom(box.left, box.bottom - 1, box.right, box.bottom);
    if (Needs(right, area)) dc.FillSolidRect(&right, Scheme(6));
    if (Needs(bottom, area)) dc.FillSolidRect(&bottom, Scheme(6));
}

void CSortGridView::DrawRow(CDC& dc, int table, int row) {
    const CRect line = RowRect(table, row);
    const bool selected = table == m_board.SelectedTable() && row == m_board.SelectedRow();
    // Filled before the check for a stock, so a row that has become empty loses its old text and
    // can still show the selection.
    dc.FillSolidRect(&line, selected ? Scheme(19) : Scheme(0));
    const std::vector<rankboard::RankedRow>& rows = m_board.Table(table);
    if (row >= static_cast<int>(rows.size())) return;
    const rankboard::RankedRow& ranked = rows[static_cast<size_t>(row)];
    const CStock* stock = g_MyGetStock(ranked.id);
    const rankboard::RankingSpec& spec = rankboard::kRankings[static_cast<size_t>(table)];

    CField cell;
    cell.m_lStockID = ranked.id;
    // Copies as many bytes as the cell's array holds, so the stock's array must not be the shorter
    // one.
    if (stock) std::memcpy(cell.m_szName, stock->m_szName, sizeof cell.m_szName);
    cell.m_fPreClose = ranked.prevClose;
    cell.m_bPrice3Decimal = stock ? stock->IsPrice3Decimal() : 0;
    cell.m_bHandUnit = stock ? stock->IsHandUnit() : 0;
    cell.m_bZQ = stock ? stock->IsZQ() : 0;
    cell.m_crText = tablectl::kFlatColour;
    // Field ids of the code, name, price and figure columns. The first two have no number of their
    // own and get the value 0.
    const short fields[4] = {-2, -1, 2, spec.field};
    const float values[4] = {0, 0, ranked.price, ranked.figure};
    for (int c = 0; c < 4; ++c) {
        CRect rc = CellRect(table, row, c);
        rc.DeflateRect(kColumnGap, 0);
        cell.m_nFieldID = fields[c];
        cell.m_fValue = values[c];
        // Rows count from 0 here and from 1 in the cell.
        cell.m_nRow = row + 1;
        cell.Size(rc);
        cell.Draw(&dc, 0, 0);
    }
}

// ---- Messages ------------------------------------------------------------------------------------

const platform::ui::MessageTable* CSortGridView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSortGridView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CSortGridView::OnRank>(kMsgRank),
    };
    // Messages without an entry here are looked up in the base class's table. The table is static,
    // so the returned pointer stays valid.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

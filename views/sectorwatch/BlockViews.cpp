/*
 * Shows the blocks of one class of stocks in two ways: as bars of weighted rise beside their
 * leading stocks, and as a table that ranks the blocks day by day. The shared base page owns the
 * class strip, the title band and the live quote request. Pushed quotes are written to the stock
 * table, and once an answer is complete OnQuotes makes the page compute its rows again from there.
 * The rotation page also loads day bars stock by stock through a fixed set of request slots and
 * adds today from the live quotes. Choosing a class runs Rebuild, which the later steps build on.
 */
#include "views/sectorwatch/BlockViews.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupShowTarget.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/ExRights.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CBlockPage, CPanelView)
IMPLEMENT_DYNAMIC(CBlockBarView, CBlockPage)
IMPLEMENT_DYNAMIC(CBlockRoundView, CBlockPage)

namespace {

// The quote fields a block's row is made of: price, volume, amount, P/E and turnover (the
// previous close comes with the code list, the shares from the finance table).
const std::vector<int16_t> kBlockFields = {2, 5, 6, 70, 71};
constexpr DWORD kAShares = STOCK_SH_A | STOCK_SZ_A;
// Day bars asked for each stock: the most days the table shows, the close before them and
// today's.
constexpr short kBarsWanted = 22;
// Between a bar's figure and its leading stock.
constexpr int kLeaderGap = 18;

// The default source of every page, and the one SetSource falls back to on null. Pages keep a
// plain pointer, so another source has to outlive its use by the page.
blocksets::GroupStatSource g_TerminalGroups;

// The format has to take exactly one double, which is the fraction times 100: 0.0123 gives
// "+1.23%". Longer text is cut to fit the buffer.
CString Percent(double fraction, const char* format = "%+.2f%%") {
    char text[32];
    std::snprintf(text, sizeof text, format, fraction * 100.0);
    return text;
}

// NaN fails both comparisons and so gets the colour of an unchanged price.
COLORREF RiseColour(double value) {
    if (value > 0) return g_MyUiColor[3];
    if (value < 0) return g_MyUiColor[4];
    return g_MyUiColor[5];
}

// A stock's rise today, NaN without a price.
double RiseOf(const CStock* stock) {
    // Value 0 is the divisor and value 2 the price, so both must be positive: 10.50 over 10.00
    // gives 0.05. Callers have to test the result with isnan, because NaN compares unequal even to
    // itself.
    if (!stock || stock->m_fValue[0] <= 0 || stock->m_fValue[2] <= 0) return std::nan("");
    return static_cast<double>(stock->m_fValue[2]) / stock->m_fValue[0] - 1.0;
}

// The heat colour of rank r among n: deep red for the best through the background grey to deep
// green for the worst.
COLORREF HeatColour(int rank, int count) {
    // Ranks count from 1; 0 means the block has no rank and leaves the cell in the background
    // colour.
    if (rank <= 0) return g_MyUiColor[0];
    // The rank becomes a position from 0 to 1, and each half blends two of the three colours. Rank
    // 2 of 5 gives t = 0.25 and u = 0.5, halfway from red to grey: RGB(122, 34, 34). Rank 3 gives
    // t = 0.5, which is plain grey. A single block takes t = 0 and avoids a division by zero.
    const double t = count > 1 ? static_cast<double>(rank - 1) / (count - 1) : 0.0;
    struct Rgb {
        double r, g, b;
    };
    const Rgb best{200, 24, 24}, middle{44, 44, 44}, worst{24, 150, 56};
    const Rgb& from = t < 0.5 ? best : middle;
    const Rgb& to = t < 0.5 ? middle : worst;
    const double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
    return RGB(static_cast<int>(from.r + (to.r - from.r) * u), static_cast<int>(from.g + (to.g - from.g) * u),
               static_cast<int>(from.b + (to.b - from.b) * u));
}

// DrawText wants a rectangle it may write to, hence the copy. DT_NOPREFIX keeps an ampersand in a
// name as a plain character.
void DrawTextAt(CDC& dc, const CString& text, const CRect& rc, COLORREF colour, UINT format) {
    dc.SetTextColor(colour);
    CRect r = rc;
    dc.DrawText(text, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

// ---- CBlockPage ---------------------------------------------------------------------------------

CBlockPage::CBlockPage(const char* title)
    : m_strTitle(title), m_feed(kBlockFields), m_pSource(&g_TerminalGroups), m_Tabs(true) {}

// The flag is still set only if RemoveData has not run since the last request, so a page whose
// window went through OnDestroy does not cancel a second time.
CBlockPage::~CBlockPage() {
    if (m_bRequested) m_feed.Cancel(shellhost::ChildQuoteSession());
}

// Before the window exists only the pointer changes; OnCreate fills the strip from it later.
void CBlockPage::SetSource(blocksets::GroupStatSource* source) {
    m_pSource = source ? source : &g_TerminalGroups;
    if (GetSafeHwnd()) FillClassTabs();
}

// An index outside the list, as with a source that has no classes, gives an empty name. Rebuild
// and the title both rely on that to mean "no class".
CString CBlockPage::ClassName() const {
    return m_nClass >= 0 && m_nClass < static_cast<int>(m_classes.size())
               ? m_classes[static_cast<size_t>(m_nClass)]
               : CString();
}

// Reads the classes anew, returns to the first one and rebuilds the page. It is reached from
// OnCreate and SetSource, not from the constructor, because Rebuild belongs to the derived page.
void CBlockPage::FillClassTabs() {
    m_classes = sectorwatch::BlockClasses(*m_pSource);
    m_Tabs.DeleteAllItems();
    for (size_t i = 0; i < m_classes.size(); ++i) {
        const CString& name = m_classes[i];
        // The suffix is for the label only. m_classes keeps the source's own name, which the
        // lookups through ClassName need.
        m_Tabs.InsertItem(static_cast<int>(i), name.Find("板块") >= 0 ? name : name + "板块");
    }
    // Set before Rebuild, which reads the class through this index. With no classes it stays 0 and
    // ClassName's range check covers it.
    m_nClass = 0;
    if (!m_classes.empty()) m_Tabs.SetCurSel(0);
    CRect client;
    GetClientRect(&client);
    m_Tabs.my_movewindow(CRect(0, client.Height() - kTabHeight, client.Width(), client.Height()));
    Rebuild();
    Invalidate(FALSE);
}

// Serves both the strip's own change and a choice made in code. The strip is moved only when it
// stands elsewhere, and choosing the current class again still rebuilds the page.
void CBlockPage::SelectClass(int index) {
    if (index < 0 || index >= static_cast<int>(m_classes.size())) return;
    m_nClass = index;
    if (m_Tabs.GetSafeHwnd() && m_Tabs.GetCurSel() != index) m_Tabs.SetCurSel(index);
    Rebuild();
    Invalidate(FALSE);
}

// A hidden page asks for nothing. m_bRequested is set only when there was a session to ask;
// RemoveData and the rotation page's bar requests both go by it.
void CBlockPage::RequestData() {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (CClientSocket* session = shellhost::ChildQuoteSession()) {
        m_feed.Request(session, kAShares);
        m_bRequested = true;
    }
}

// Clearing the flag makes repeated calls harmless, which matters because hiding the window and
// destroying it both end up here.
void CBlockPage::RemoveData(int) {
    if (!m_bRequested) return;
    m_feed.Cancel(shellhost::ChildQuoteSession());
    m_bRequested = false;
}

// Takes whatever has arrived: first the quote feed's reply, then the page's own replies, then one
// OnQuotes for the finished answer. The values must be stored before OnQuotes, since the pages
// compute from the stock table and not from the feed.
void CBlockPage::ProcData(int) {
    CClientSocket* session = shellhost::ChildQuoteSession();
    if (m_feed.TakeReply(session)) {
        // The pushed values go into the stock table, where the blocks' rows read them.
        const std::vector<size_t> rows = m_feed.TakeChanged();
        sectorwatch::StoreQuotes(m_feed, rows);
        // The flag gathers over the pages of an answer. If the first page changed three rows and
        // the last one none, it is still set at the end and OnQuotes runs once.
        m_bQuotesMoved |= !rows.empty();
    }
    // Called even when the quote feed had nothing, because the day bars arrive in slots of their
    // own.
    TakeOtherReplies(session);
    // The pages of one answer come one after the other: the blocks follow them once, after the
    // last.
    if (m_bQuotesMoved && m_feed.AnswerDone()) {
        m_bQuotesMoved = false;
        OnQuotes();
    }
}

void CBlockPage::TakeOtherReplies(CClientSocket*) {}

void CBlockPage::ApplyConfig() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CBlockPage::TellLayout(int type, const CString& groupName, LONG positionId) {
    const CString className = ClassName();
    shellhost::TellLayout(this, type, {1, 0, className.GetString(), groupName.GetString(), positionId});
}

// In a running layout the page stays where it is and the other panes are told. Otherwise the panel
// view is switched and the view that is then current gets the block. The class name is read before
// the switch.
void CBlockPage::OpenBlock(const CString& groupName, LONG positionId) {
    const CString className = ClassName();
    CChildView* child = shellhost::PanelsChildView();
    if (!child) return;
    if (get_runing_layout_flag() == 1) {
        TellLayout(1, groupName, positionId);
        return;
    }
    child->ActivePanelView(0, 1);
    // Looked up after ActivePanelView, since that is what decides the current view. A view that is
    // no CGroupShowTarget gives null here and no block is chosen.
    if (auto* table = dynamic_cast<CGroupShowTarget*>(child->m_pCurView))
        table->OnSelNonSystemGroup(className, groupName, positionId);
}

CRect CBlockPage::TitleRect() const {
    CRect client;
    GetClientRect(&client);
    return CRect(0, 0, client.Width(), kTitleHeight);
}

// In a window too low for title and strip the bottom is held at kTitleHeight, so the rectangle is
// empty and not upside down.
CRect CBlockPage::BodyRect() const {
    CRect client;
    GetClientRect(&client);
    return CRect(0, kTitleHeight, client.Width(), std::max<int>(kTitleHeight, client.Height() - kTabHeight));
}

int CBlockPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // The strip starts with an empty rectangle; FillClassTabs gives it its place. It must exist
    // before that call, which inserts the tabs.
    m_Tabs.Create(CRect(0, 0, 0, 0), this, kTabId, nullptr);
    FillClassTabs();
    return 0;
}

void CBlockPage::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_Tabs.GetSafeHwnd()) m_Tabs.my_movewindow(CRect(0, cy - kTabHeight, cx, cy));
    Invalidate(FALSE);
}

// Reports the background as done, because OnPaint fills its whole area in the memory DC first.
// Erasing here would show as flicker.
BOOL CBlockPage::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBlockPage::DrawTitleExtras(CDC&, const CRect&) {}

int CBlockPage::TitleRight() const {
    return TitleRect().right;
}

// Paints through a memory DC, limited to the dirty area above the class strip, which is a window
// that paints itself.
void CBlockPage::OnPaint() {
    CPaintDC dc(this);
    CRect area = dc.m_ps.rcPaint;
    CRect client;
    GetClientRect(&client);
    area.IntersectRect(&area, CRect(0, 0, client.Width(), std::max<int>(0, client.Height() - kTabHeight)));
    if (area.IsRectEmpty()) return;
    CMemDC mem(&dc, area);
    mem.FillSolidRect(&area, g_MyUiColor[0]);
    CFont* old = shellhost::ListFont() ? mem.SelectObject(shellhost::ListFont()) : nullptr;
    mem.SetBkMode(TRANSPARENT);
    // The title band is drawn only when the dirty area touches it. The pages repaint their body
    // far more often than their title.
    const CRect band = TitleRect();
    if (CRect inter; inter.IntersectRect(&band, &area)) {
        CString title = m_strTitle;
        if (!ClassName().IsEmpty())
            title += " － " + ClassName() + (ClassName().Find("板块") >= 0 ? "" : "板块");
        // A narrow pane keeps the view's name only, clear of the band's own controls.
        const CRect room(band.left + 6, band.top, TitleRight(), band.bottom);
        if (mem.GetTextExtent(title).cx > room.Width()) title = m_strTitle;
        DrawTextAt(mem, title, room, g_MyUiColor[9], DT_LEFT);
        DrawTitleExtras(mem, band);
        mem.FillSolidRect(CRect(band.left, band.bottom - 1, band.right, band.bottom), g_MyUiColor[6]);
    }
    // The body gets its full rectangle and not the dirty part, so that column and row positions do
    // not depend on what is being repainted.
    DrawBody(mem, BodyRect());
    // The old font goes back in before the memory DC ends, as a DC should not be released with a
    // borrowed font still selected.
    if (old) mem.SelectObject(old);
}

void CBlockPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPanelView::OnShowWindow(bShow, nStatus);
    // Goes through the derived page's RemoveData as well, so the rotation page also gives its bar
    // slots back when it is hidden.
    if (!bShow) RemoveData(1);
}

BOOL CBlockPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The class strip's change comes with its id (the strip is two windows; only its tab window
    // carries the id).
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != kTabId || hdr->code != TCN_SELCHANGE)
        return CPanelView::OnNotify(wParam, lParam, pResult);
    m_Tabs.OnTabSelChange();
    // The strip already stands on this index, so SelectClass does not set it again.
    SelectClass(m_Tabs.GetCurSel());
    if (pResult) *pResult = 0;
    return TRUE;
}

void CBlockPage::OnDestroy() {
    // Done while the derived page is still whole, so that its own RemoveData runs; in the base
    // destructor only the base part would be left.
    RemoveData(1);
    CPanelView::OnDestroy();
}

// ---- CBlockBarView ------------------------------------------------------------------------------

CBlockBarView::CBlockBarView() : CBlockPage("板块监控") {}
CBlockBarView::~CBlockBarView() = default;

// Shares the body among the bars and the title row, within the two limits: 400 pixels for 19 bars
// give 20 each. Few blocks stop at the largest height; many stop at the smallest, and the rest are
// reached by scrolling.
int CBlockBarView::RowHeight() const {
    const CRect body = BodyRect();
    const int rows = std::max<int>(1, static_cast<int>(m_bars.size()) + 1);  // and the column titles
    return std::clamp(body.Height() / rows, kMinRowHeight, kMaxRowHeight);
}

// The one taken off is the title row: 400 pixels at 20 a row show 19 bars. A very low body gives
// 0.
int CBlockBarView::RowsShown() const {
    return std::max(0, BodyRect().Height() / RowHeight() - 1);
}

// Gives an empty rectangle for a bar that does not exist or is scrolled out of view, and callers
// use that as the test. With m_nFirst at 3, bar 5 is row 2 and starts three row heights below the
// body's top, the first being the titles.
CRect CBlockBarView::BarRowRect(int i) const {
    const int row = i - m_nFirst;
    if (i < 0 || i >= static_cast<int>(m_bars.size()) || row < 0 || row >= RowsShown()) return CRect();
    const CRect body = BodyRect();
    const int top = body.top + (row + 1) * RowHeight();
    return CRect(body.left, top, body.right, top + RowHeight());
}

// Gives -1 on the column titles and on the space below the last bar.
int CBlockBarView::BarAt(CPoint pt) const {
    for (int i = m_nFirst; i < m_nFirst + RowsShown() && i < static_cast<int>(m_bars.size()); ++i)
        if (BarRowRect(i).PtInRect(pt)) return i;
    return -1;
}

double CBlockBarView::Scale() const {
    // A bar whose rise is NaN leaves this untouched, because std::max keeps its first argument
    // when the comparison fails. The order of the arguments matters.
    double most = 0;
    for (const GROUPSTAT& bar : m_bars)
        most = std::max(most, std::fabs(static_cast<double>(bar.fWeightedRise)));
    // Whole half per cents, at least one per cent, so that small moves keep the scale.
    return std::max(0.01, std::ceil(most * 200.0 - 1e-9) / 200.0);
}

// A new class starts at its first row with nothing selected, because both members are row indices
// of the old class.
void CBlockBarView::Rebuild() {
    m_nFirst = 0;
    m_nSelected = -1;
    m_blocks = sectorwatch::ReadClassBlocks(Source(), ClassName());
    Recompute(true);
}

// Unlike Rebuild this keeps the selection, and the scroll position as far as the new rows allow.
// The bars are shown from the values at hand before the quotes are asked for.
void CBlockBarView::RequestData() {
    if (GetSafeHwnd() && IsWindowVisible()) {
        // The block files may have come again (with the base data) since they were read.
        m_blocks = sectorwatch::ReadClassBlocks(Source(), ClassName());
        Recompute(true);
    }
    CBlockPage::RequestData();
}

void CBlockBarView::OnQuotes() {
    Recompute(false);
}

// Moves the old bars aside, builds the new ones from the stock table and compares the two to
// decide how much to repaint. Passing true repaints the whole body regardless.
void CBlockBarView::Recompute(bool repaintAll) {
    const std::vector<GROUPSTAT> before = std::move(m_bars);
    std::vector<double> leadersBefore;
    for (const GROUPSTAT& bar : before) leadersBefore.push_back(RiseOf(g_MyGetStock(bar.nLeaderID)));
    sectorwatch::BuildBlockBars(m_blocks, m_bars);
    const double scale = Scale();
    // Without a window there is no body to measure or repaint; the bars and their scale are ready
    // for the first paint.
    if (!GetSafeHwnd()) {
        m_dScale = scale;
        return;
    }
    // A new scale changes the length of every bar, and a new number of bars can change the row
    // height, so in both cases single rows will not do.
    if (repaintAll || scale != m_dScale || before.size() != m_bars.size()) {
        m_dScale = scale;
        const int rows = static_cast<int>(m_bars.size());
        // Keeps the last page full after the list has shrunk: 30 bars with 20 shown allow a first
        // row of at most 10.
        if (m_nFirst > std::max(0, rows - RowsShown())) m_nFirst = std::max(0, rows - RowsShown());
        InvalidateRect(BodyRect(), FALSE);
        return;
    }
    // Only the rows whose block, change or leader moved.
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const GROUPSTAT& a = before[i];
        const GROUPSTAT& b = m_bars[i];
        const double leader = RiseOf(g_MyGetStock(b.nLeaderID));
        const bool same =
            std::strcmp(a.szName, b.szName) == 0 && a.fWeightedRise == b.fWeightedRise &&
            a.nLeaderID == b.nLeaderID &&
            (leader == leadersBefore[i] || (std::isnan(leader) && std::isnan(leadersBefore[i])));
        if (!same) {
            const CRect rc = BarRowRect(static_cast<int>(i));
            if (!rc.IsRectEmpty()) InvalidateRect(rc, FALSE);
        }
    }
}

// Clamps any request, so callers need not check their sums. Calling it with the current position,
// as OnSize does, only pulls back a position that no longer fits.
void CBlockBarView::ScrollTo(int first) {
    const int most = std::max(0, static_cast<int>(m_bars.size()) - RowsShown());
    first = std::clamp(first, 0, most);
    if (first == m_nFirst) return;
    m_nFirst = first;
    InvalidateRect(BodyRect(), FALSE);
}

void CBlockBarView::DrawBody(CDC& dc, const CRect& body) {
    // The columns are name, bars around a middle axis, figure and leading stock. With digits 7 and
    // the sample name 56 pixels wide they take 68, 62 and 146, so a body of 600 leaves 324 for the
    // bars. A body of 340 would leave 64, so the leaders go and the bars get 210.
    const int h = RowHeight();
    const int charWidth = std::max(6, dc.GetTextExtent("0", 1).cx);
    const int nameWidth = dc.GetTextExtent("国国国国", 8).cx + 12;
    const int figureWidth = 8 * charWidth + 6;
    int leaderWidth = kLeaderGap + dc.GetTextExtent("国国国国", 8).cx + 8 * charWidth + 16;
    int zone = body.Width() - nameWidth - figureWidth - leaderWidth;
    if (zone < 80) {
        // A narrow pane keeps the bars and leaves the leading stocks out.
        leaderWidth = 0;
        zone = body.Width() - nameWidth - figureWidth;
    }
    // The bars take what the columns leave, so that the chart fills a wide screen as a narrow one.
    zone = std::max(zone, 0);
    const int zoneLeft = body.left + nameWidth;
    const int axis = zoneLeft + zone / 2;
    const int leaderLeft = zoneLeft + zone + figureWidth;

    // Column titles.
    const CRect head(body.left, body.top, body.right, body.top + h);
    DrawTextAt(dc, "板块", CRect(head.left + 6, head.top, zoneLeft, head.bottom), g_MyUiColor[10], DT_LEFT);
    DrawTextAt(dc, "加权涨幅", CRect(zoneLeft, head.top, zoneLeft + zone + figureWidth, head.bottom),
               g_MyUiColor[10], DT_CENTER);
    if (leaderWidth > 0)
        DrawTextAt(dc, "领涨股",
                   CRect(leaderLeft + kLeaderGap, head.top, leaderLeft + leaderWidth - 4, head.bottom),
                   g_MyUiColor[10], DT_LEFT);
    dc.FillSolidRect(CRect(body.left, head.bottom - 1, body.right, head.bottom), g_MyUiColor[6]);

    for (int i = m_nFirst; i < static_cast<int>(m_bars.size()); ++i) {
        // The first empty rectangle is the end of the visible rows, as later bars lie further down
        // still.
        const CRect row = BarRowRect(i);
        if (row.IsRectEmpty()) break;
        const GROUPSTAT& bar = m_bars[static_cast<size_t>(i)];
        if (i == m_nSelected) dc.FillSolidRect(&row, g_MyUiColor[11]);
        DrawTextAt(dc, bar.szName, CRect(row.left + 6, row.top, zoneLeft, row.bottom), g_MyUiColor[14],
                   DT_LEFT);
        const double rise = bar.fWeightedRise;
        // A rise that is not a number draws no bar (and no figure beside it).
        const int length = m_dScale > 0 && std::isfinite(rise)
                               ? platform::PixelOf(std::round(rise / m_dScale * (zone / 2 - 2)))
                               : 0;
        const int barTop = row.top + std::max(3, h / 5), barBottom = row.bottom - std::max(3, h / 5);
        if (length != 0) {
            // A fall has a negative length, so the two ends are sorted to keep left before right.
            const CRect rc(std::min(axis, axis + length), barTop, std::max(axis, axis + length), barBottom);
            dc.FillSolidRect(&rc, RiseColour(rise));
        }
        dc.FillSolidRect(CRect(axis, row.top, axis + 1, row.bottom), g_MyUiColor[6]);
        if (std::isfinite(rise))
            DrawTextAt(dc, Percent(rise),
                       CRect(zoneLeft + zone, row.top, zoneLeft + zone + figureWidth, row.bottom),
                       RiseColour(rise), DT_RIGHT);
        // An id of 0 stands for no leading stock. Name and rise share one cell, left and right;
        // without a price only the name is drawn.
        if (leaderWidth > 0 && bar.nLeaderID != 0) {
            const CStock* leader = g_MyGetStock(bar.nLeaderID);
            const CRect cell(leaderLeft + kLeaderGap, row.top, leaderLeft + leaderWidth - 4, row.bottom);
            DrawTextAt(dc, bar.szLeaderName, cell, g_MyUiColor[14], DT_LEFT);
            const double leaderRise = RiseOf(leader);
            if (!std::isnan(leaderRise))
                DrawTextAt(dc, Percent(leaderRise), cell, RiseColour(leaderRise), DT_RIGHT);
        }
    }
    if (m_bars.empty())
        DrawTextAt(dc, "没有板块数据", CRect(body.left, body.top + h, body.right, body.top + 3 * h),
                   g_MyUiColor[7], DT_CENTER);
}

void CBlockBarView::OnSize(UINT nType, int cx, int cy) {
    CBlockPage::OnSize(nType, cx, cy);
    // A new height changes how many rows fit, so the scroll position is clamped again.
    ScrollTo(m_nFirst);
}

void CBlockBarView::OnLButtonDown(UINT nFlags, CPoint point) {
    CBlockPage::OnLButtonDown(nFlags, point);
    SetFocus();
    const int hit = BarAt(point);
    // A click on empty space or on the row already selected stops here, so the other panes are not
    // told of the same block again.
    if (hit < 0 || hit == m_nSelected) return;
    const int old = m_nSelected;
    m_nSelected = hit;
    // The old selection may be -1 or scrolled out of view; BarRowRect then gives an empty
    // rectangle and nothing is repainted for it.
    for (int i : {old, hit}) {
        const CRect rc = BarRowRect(i);
        if (!rc.IsRectEmpty()) InvalidateRect(rc, FALSE);
    }
    // Inside a custom layout the other panes follow the chosen block.
    if (get_layout_view_type() == 1) {
        const GROUPSTAT bar = m_bars[static_cast<size_t>(hit)];
        TellLayout(0, bar.szName, bar.nLeaderID);
    }
}

void CBlockBarView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int hit = BarAt(point);
    if (hit >= 0) OpenBar(hit);
    CBlockPage::OnLButtonDblClk(nFlags, point);
}

void CBlockBarView::OpenBar(int i) {
    if (i < 0 || i >= static_cast<int>(m_bars.size())) return;
    // Copies: the bars may be rebuilt while the quote table comes up.
    const GROUPSTAT bar = m_bars[static_cast<size_t>(i)];
    OpenBlock(bar.szName, bar.nLeaderID);
}

// Returns 1 when the key was used and 0 to leave it to others. With nothing selected the index is
// -1, so both Up and Down land on the first row. Unlike a click, moving by key does not tell the
// other panes.
int CBlockBarView::KeyDown(UINT nChar) {
    const int count = static_cast<int>(m_bars.size());
    if (count == 0) return 0;
    int sel = m_nSelected;
    switch (nChar) {
        case VK_UP:
            sel = std::max(0, sel - 1);
            break;
        case VK_DOWN:
            sel = std::min(count - 1, sel + 1);
            break;
        case VK_PRIOR:
            // At least one row, so that the page keys still move in a pane too low to show a bar.
            sel = std::max(0, sel - std::max(1, RowsShown()));
            break;
        case VK_NEXT:
            sel = std::min(count - 1, sel + std::max(1, RowsShown()));
            break;
        case VK_RETURN:
            // With nothing selected the index is -1, which OpenBar ignores.
            OpenBar(m_nSelected);
            return 1;
        default:
            return 0;
    }
    m_nSelected = sel;
    // Scrolls just enough to bring the selection into view: row 25 with 20 shown makes 6 the first
    // row, so that 25 is the last.
    if (sel < m_nFirst)
        ScrollTo(sel);
    else if (sel >= m_nFirst + RowsShown())
        ScrollTo(sel - RowsShown() + 1);
    // Needed even when ScrollTo has repainted nothing, because the highlight has moved.
    InvalidateRect(BodyRect(), FALSE);
    return 1;
}

// Three rows for each message whatever the size of the turn; only its direction counts.
void CBlockBarView::MouseWheel(UINT, short zDelta, CPoint) {
    ScrollTo(m_nFirst + (zDelta > 0 ? -3 : 3));
}

// ---- CBlockRoundView ----------------------------------------------------------------------------

CBlockRoundView::CBlockRoundView() : CBlockPage("板块轮动") {
    // The two lists run in parallel: a request id and the stock waited for on it, with -1 for a
    // free slot. Their length limits how many bar requests are out at once.
    for (int i = 0; i < kBarsInFlight; ++i) {
        m_slots.push_back(static_cast<DWORD>(g_MyGetControlID()));
        m_slotStock.push_back(-1);
    }
}

CBlockRoundView::~CBlockRoundView() = default;

void CBlockRoundView::RequestData() {
    // Must come first, because it sets the flag without which RequestBars sends nothing.
    CBlockPage::RequestData();
    RequestBars();
}

void CBlockRoundView::RemoveData(int nFlag) {
    CBlockPage::RemoveData(nFlag);
    // Replies to day-bar requests still out are not waited for: those stocks are asked again.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Put at the back of the queue, where RequestBars takes from, so these stocks are the next
        // to be asked for.
        if (m_slotStock[i] >= 0) m_wanted.push_back(m_slotStock[i]);
        m_slotStock[i] = -1;
    }
}

// Counts the stocks still queued and those in flight: 300 queued with 8 slots busy make 308.
// Moving a stock from queue to slot leaves the sum unchanged.
int CBlockRoundView::BarsMissing() const {
    int busy = 0;
    for (LONG id : m_slotStock) busy += id >= 0 ? 1 : 0;
    return static_cast<int>(m_wanted.size()) + busy;
}

// Only the offered choices are accepted. No bars are asked for again, since the daily changes
// already kept serve every choice.
void CBlockRoundView::SetDays(int days) {
    if (std::find(std::begin(kDayChoices), std::end(kDayChoices), days) == std::end(kDayChoices) ||
        days == m_nDays)
        return;
    m_nDays = days;
    m_nFirst = 0;
    Recompute();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Reads the blocks of the class and works out which stocks still lack day bars. m_past is kept
// across classes, so a stock loaded for one class is not queued again for another.
void CBlockRoundView::Rebuild() {
    m_blocks.clear();
    m_blocksOf.clear();
    m_nFirst = 0;
    const CString className = ClassName();
    CStringArray groups;
    if (!className.IsEmpty()) Source().Groups(className, groups);
    std::vector<LONG> wanted;
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        Block block;
        block.name = groups[g];
        CPtrArray members;
        Source().Members(className, groups[g], members);
        sectorwatch::FillShares(members);
        for (INT_PTR m = 0; m < members.GetSize(); ++m) {
            auto* stock = static_cast<CStock*>(members[m]);
            if (!stock) continue;
            block.members.push_back(stock);
            // Maps a stock to the blocks it is in, so that its bars mark just those sums stale.
            // The block is appended after this loop, so the current size is the index it will get.
            // Comparing with the last entry is enough to drop a stock listed twice in one block,
            // because blocks are filled one at a time.
            std::vector<size_t>& of = m_blocksOf[stock->GetID()];
            if (of.empty() || of.back() != m_blocks.size()) of.push_back(m_blocks.size());
            if (!m_past.count(stock->GetID())) wanted.push_back(stock->GetID());
        }
        m_blocks.push_back(std::move(block));
    }
    // These lists and m_today share the index of m_blocks and must be sized anew with it. Marking
    // everything stale makes the next Recompute build the sums from the days already loaded.
    m_pastSums.assign(m_blocks.size(), {});
    m_pastStale.assign(m_blocks.size(), true);
    // A stock that belongs to several blocks is asked for once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // The stocks asked for first come off the back.
    std::reverse(wanted.begin(), wanted.end());
    m_wanted = std::move(wanted);
    RequestBars();
    // Must come before Recompute, which reads m_today by block index; the old sums belong to the
    // blocks of the previous class.
    SumToday();
    Recompute();
}

// Fills each free slot with the next stock from the queue. It stays idle until the base page has
// made its request, so a hidden page loads no bars.
void CBlockRoundView::RequestBars() {
    CClientSocket* session = shellhost::ChildQuoteSession();
    if (!session || !m_bRequested) return;
    for (size_t i = 0; i < m_slots.size() && !m_wanted.empty(); ++i) {
        if (m_slotStock[i] >= 0) continue;
        const LONG id = m_wanted.back();
        m_wanted.pop_back();
        if (datalink::SendRequest(
                session, m_slots[i], stockdb::kDayBarsType,
                stockdb::DayBarsRequest(id, stockdb::kDayBarsKind, kBarsWanted, kBarsWanted)))
            m_slotStock[i] = id;
    }
}

bool CBlockRoundView::TakeBars(const char* body, size_t length) {
    std::optional<stockdb::DayBarsReply> reply = stockdb::ReadDayBarsReply(body, length, kBarsWanted);
    if (!reply) return false;
    // Today comes from the live quotes.
    if (g_MyCurTradeDate > 0)
        std::erase_if(reply->bars, [](const CHisDay& bar) { return bar.m_lDate >= g_MyCurTradeDate; });
    TakePastDays(reply->stockId, reply->bars);
    return true;
}

void CBlockRoundView::TakePastDays(LONG id, const std::vector<CHisDay>& bars) {
    std::vector<sectorwatch::DayChange> days;
    if (!bars.empty()) {
        if (const CStock* stock = g_MyGetStock(id))
            days = sectorwatch::DailyChanges(bars, stockdb::ExRightsOf(*stock));
    }
    // An entry is written even when there are no days. Its presence marks the stock as answered,
    // so Rebuild does not queue it again.
    m_past[id] = std::move(days);
    // A stock of a class no longer shown is not in the map; its days are kept but no sum has to
    // change.
    if (const auto of = m_blocksOf.find(id); of != m_blocksOf.end())
        for (size_t b : of->second) m_pastStale[b] = true;
}

void CBlockRoundView::TakeOtherReplies(CClientSocket* session) {
    bool answered = false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        CCommData* slot = datalink::TakeReply(session, m_slots[i]);
        if (!slot) continue;
        // The length is capped at the size of the packet buffer before it serves as the limit for
        // reading.
        const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
        const LONG waited = m_slotStock[i];
        // Freed whatever the reply holds, so the slot can be used again. The days are filed under
        // the stock id in the reply; the id waited for matters only when the reply cannot be read.
        m_slotStock[i] = -1;
        answered = true;
        // A stock whose reply was damaged counts with its live quote only.
        if (!TakeBars(slot->m_pRecvBuf, length) && waited >= 0 && !m_past.count(waited))
            TakePastDays(waited, {});
    }
    // A freed slot asks for the next stock, whether or not its reply was sound: the loading never
    // stalls on damaged replies.
    if (!answered) return;
    RequestBars();
    RecomputeSoon();
}

void CBlockRoundView::OnQuotes() {
    // Today's column, the totals and with them the order change: the body again.
    SumToday();
    RecomputeSoon();
}

// Sums weight times rise and the weights themselves, leaving the division to later. Members of
// weight 300 at +2% and 100 at -2% give 6 - 2 = 4 over 400, which is 1%. A member without a price
// is left out of both sums, and one without a positive weight counts as 1.
void CBlockRoundView::SumToday() {
    m_today.assign(m_blocks.size(), {});
    // The sums stay at zero weight, which Recompute takes to mean that there is no column for
    // today.
    if (g_MyCurTradeDate <= 0) return;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        sectorwatch::DaySums& today = m_today[b];
        for (const CStock* stock : m_blocks[b].members) {
            const double rise = RiseOf(stock);
            if (std::isnan(rise)) continue;
            const double w = stock->m_fValue[90] > 0 ? stock->m_fValue[90] : 1.0;
            today.weighted += w * rise;
            today.weight += w;
        }
    }
}

// Gathers many changes into one new table: by timer while bars are loading, by a posted message
// otherwise. Without a window neither can arrive, so the table is built at once.
void CBlockRoundView::RecomputeSoon() {
    if (!GetSafeHwnd()) {
        Recompute();
        return;
    }
    // Thousands of replies come one after the other while the bars load: the table (and the
    // title's count) follows them a few times a second, not once for each.
    if (BarsMissing() > 0) {
        // The flag says a timer is running, and later calls just wait for it. If none could be
        // set, the posted message takes over.
        if (!m_bRetableTimer) m_bRetableTimer = SetTimer(kRetableTimer, kLoadingRetableMs, nullptr) != 0;
        if (m_bRetableTimer) return;
    }
    // One message in the queue is enough for all changes made before it is handled.
    if (!m_bRetablePosted) m_bRetablePosted = PostMessage(kMsgRetable) != FALSE;
    if (!m_bRetablePosted) Recompute();
}

LRESULT CBlockRoundView::OnRetable(WPARAM, LPARAM) {
    // Cleared before the work, so that a change from now on posts a new message.
    m_bRetablePosted = false;
    Retable();
    return 0;
}

void CBlockRoundView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRetableTimer) {
        CBlockPage::OnTimer(nIDEvent);
        return;
    }
    // Used as a one-shot timer; the next change during loading starts it again.
    KillTimer(kRetableTimer);
    m_bRetableTimer = false;
    Retable();
}

void CBlockRoundView::Retable() {
    Recompute();
    // Today's column, the totals and with them the order change: the body again; the title's
    // count of the bars still to come when it changed.
    InvalidateRect(BodyRect(), FALSE);
    const int missing = BarsMissing();
    if (missing != m_nMissingShown) InvalidateRect(TitleRect(), FALSE);
    m_nMissingShown = missing;
}

// Builds the table in two steps. The sums of past days are cached for each block and rebuilt only
// when stale; today's sums are then added to a copy. A quote update thus costs no pass over the
// members' past days.
void CBlockRoundView::Recompute() {
    std::vector<CString> names;
    std::vector<sectorwatch::BlockDays> sums;
    names.reserve(m_blocks.size());
    sums.reserve(m_blocks.size());
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const Block& block = m_blocks[b];
        if (m_pastStale[b]) {
            sectorwatch::BlockDays& past = m_pastSums[b];
            past.clear();
            // A member whose bars have not come yet is skipped; TakePastDays marks the block stale
            // when they do.
            for (const CStock* stock : block.members) {
                const auto it = m_past.find(stock->GetID());
                if (it != m_past.end()) sectorwatch::AddMember(past, {stock->m_fValue[90], it->second});
            }
            m_pastStale[b] = false;
        }
        names.push_back(block.name);
        // A copy, so that today's changing sums do not get into the cached past.
        sectorwatch::BlockDays& days = sums.emplace_back(m_pastSums[b]);
        // Past days end before today (the bars of today are left to the live quotes).
        if (b < m_today.size() && m_today[b].weight > 0) days[g_MyCurTradeDate] = m_today[b];
    }
    m_table = sectorwatch::BuildRotation(names, sums, m_nDays);
    // The new table may have fewer rows, so the scroll position is pulled back into range.
    const int most = std::max(0, static_cast<int>(m_table.rows.size()) - RowsShown());
    m_nFirst = std::clamp(m_nFirst, 0, most);
}

int CBlockRoundView::RowsShown() const {
    return std::max(0, BodyRect().Height() / kRowHeight - 1);
}

void CBlockRoundView::ScrollTo(int first) {
    const int most = std::max(0, static_cast<int>(m_table.rows.size()) - RowsShown());
    first = std::clamp(first, 0, most);
    if (first == m_nFirst) return;
    m_nFirst = first;
    InvalidateRect(BodyRect(), FALSE);
}

int CBlockRoundView::RowAt(CPoint pt) const {
    const CRect body = BodyRect();
    if (!body.PtInRect(pt)) return -1;
    // The title row comes out as -1 and the row below it as 0. A row cut off at the bottom is
    // refused by the RowsShown test, in line with what DrawBody paints.
    const int row = (pt.y - body.top) / kRowHeight - 1;
    const int i = m_nFirst + row;
    if (row < 0 || row >= RowsShown() || i >= static_cast<int>(m_table.rows.size())) return -1;
    return i;
}

CRect CBlockRoundView::DayChoiceRect(int i) const {
    const CRect band = TitleRect();
    constexpr int kWidth = 40;
    // Laid out from the right edge. In a band 500 wide the third choice spans 454 to 494, the
    // second 410 to 450 and the first 366 to 406. The 2 is the index of the last choice and goes
    // with the loops over three in the drawing and the click handling.
    const int right = band.right - 6 - (2 - i) * (kWidth + 4);
    return CRect(right - kWidth, band.top + 3, right, band.bottom - 4);
}

CString CBlockRoundView::LoadingText() const {
    const int missing = BarsMissing();
    if (missing <= 0) return CString();
    CString text;
    text.Format("载入日线 %d", missing);
    return text;
}

// The right limit of the title text, left of the day choices and of the loading count if there is
// one. With the first choice at 366 and a count 80 wide it is 366 - 4 - 88 = 274.
int CBlockRoundView::TitleRight() const {
    int right = DayChoiceRect(0).left - 4;
    const CString loading = LoadingText();
    if (!loading.IsEmpty() && GetSafeHwnd()) {
        CClientDC dc(const_cast<CBlockRoundView*>(this));
        // Measured in the font OnPaint draws with; with another font the title could run into the
        // count.
        CFont* old = shellhost::ListFont() ? dc.SelectObject(shellhost::ListFont()) : nullptr;
        right -= dc.GetTextExtent(loading).cx + 8;
        if (old) dc.SelectObject(old);
    }
    return right;
}

void CBlockRoundView::DrawTitleExtras(CDC& dc, const CRect& band) {
    for (int i = 0; i < 3; ++i) {
        const CRect rc = DayChoiceRect(i);
        const bool chosen = kDayChoices[i] == m_nDays;
        if (chosen) dc.FillSolidRect(&rc, g_MyUiColor[20]);
        char text[8];
        std::snprintf(text, sizeof text, "%d日", kDayChoices[i]);
        DrawTextAt(dc, text, rc, chosen ? g_MyUiColor[22] : g_MyUiColor[21], DT_CENTER);
    }
    const CString loading = LoadingText();
    if (!loading.IsEmpty())
        DrawTextAt(dc, loading, CRect(TitleRight(), band.top, DayChoiceRect(0).left - 8, band.bottom),
                   g_MyUiColor[7], DT_RIGHT);
}

void CBlockRoundView::DrawBody(CDC& dc, const CRect& body) {
    const int n = static_cast<int>(m_table.dates.size());
    const int charWidth = std::max(6, dc.GetTextExtent("0", 1).cx);
    const int nameWidth = dc.GetTextExtent("国国国国", 8).cx + 12;
    const int totalWidth = 8 * charWidth + 6;
    // At least one, so that an empty table does not divide by zero.
    const int cells = std::max(1, n);
    // A body of 700 with 68 for the name and 62 for the total leaves 57 for each of 10 days.
    // Digits 7 wide need 46, so the figures are drawn. With 20 days a cell is 28 wide and shows
    // its colour only.
    const int cellWidth = std::max(4, (body.Width() - nameWidth - totalWidth) / cells);
    const int textWidth = 6 * charWidth + 4;
    const bool cellText = cellWidth >= textWidth;

    // Column titles: the dates (MM-DD, today "今日"), then the days' total.
    const CRect head(body.left, body.top, body.right, body.top + kRowHeight);
    DrawTextAt(dc, "板块", CRect(head.left + 6, head.top, head.left + nameWidth, head.bottom),
               g_MyUiColor[10], DT_LEFT);
    for (int c = 0; c < n; ++c) {
        // The date is a packed year, month and day, so the last two digits are the day and the two
        // before them the month. Cells narrower than five digits show the day alone, and those
        // below two digits get no title.
        const int32_t date = m_table.dates[static_cast<size_t>(c)];
        const CRect rc(body.left + nameWidth + c * cellWidth, head.top,
                       body.left + nameWidth + (c + 1) * cellWidth, head.bottom);
        char text[16];
        if (date == g_MyCurTradeDate)
            std::snprintf(text, sizeof text, "今日");
        else if (cellWidth >= 5 * charWidth)
            std::snprintf(text, sizeof text, "%02d-%02d", date / 100 % 100, date % 100);
        else
            std::snprintf(text, sizeof text, "%d", date % 100);
        if (cellWidth >= 2 * charWidth) DrawTextAt(dc, text, rc, g_MyUiColor[10], DT_CENTER);
    }
    char total[16];
    std::snprintf(total, sizeof total, "%d日", m_nDays);
    DrawTextAt(dc, total, CRect(body.right - totalWidth, head.top, body.right - 2, head.bottom),
               g_MyUiColor[10], DT_CENTER);
    dc.FillSolidRect(CRect(body.left, head.bottom - 1, body.right, head.bottom), g_MyUiColor[6]);

    const int count = static_cast<int>(m_table.rows.size());
    for (int i = m_nFirst; i < count && i - m_nFirst < RowsShown(); ++i) {
        const sectorwatch::RotationRow& row = m_table.rows[static_cast<size_t>(i)];
        const int top = head.bottom + (i - m_nFirst) * kRowHeight;
        DrawTextAt(dc, row.name, CRect(body.left + 6, top, body.left + nameWidth, top + kRowHeight),
                   g_MyUiColor[14], DT_LEFT);
        for (int c = 0; c < n; ++c) {
            // The extra pixel at the left and top lets the background show through as grid lines.
            const CRect rc(body.left + nameWidth + c * cellWidth + 1, top + 1,
                           body.left + nameWidth + (c + 1) * cellWidth, top + kRowHeight);
            const int rank = row.rank[static_cast<size_t>(c)];
            dc.FillSolidRect(&rc, HeatColour(rank, count));
            // A rank of 0 means no figure for that day, so no text is drawn that could pass for a
            // real change.
            if (cellText && rank > 0)
                DrawTextAt(dc, Percent(row.change[static_cast<size_t>(c)], "%+.2f"), rc, RGB(240, 240, 240),
                           DT_CENTER);
        }
        const CRect tc(body.right - totalWidth, top + 1, body.right - 2, top + kRowHeight);
        if (row.totalRank > 0) {
            dc.FillSolidRect(&tc, HeatColour(row.totalRank, count));
            DrawTextAt(dc, Percent(row.total), tc, RGB(240, 240, 240), DT_CENTER);
        }
    }
    if (count == 0)
        DrawTextAt(dc, "没有板块数据",
                   CRect(body.left, head.bottom, body.right, head.bottom + 2 * kRowHeight), g_MyUiColor[7],
                   DT_CENTER);
}

void CBlockRoundView::OnLButtonDown(UINT nFlags, CPoint point) {
    CBlockPage::OnLButtonDown(nFlags, point);
    SetFocus();
    // The choices do not overlap, so the first hit settles the click. This page has no selected
    // row; a single click elsewhere only takes the focus.
    for (int i = 0; i < 3; ++i) {
        if (DayChoiceRect(i).PtInRect(point)) {
            SetDays(kDayChoices[i]);
            return;
        }
    }
}

void CBlockRoundView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int row = RowAt(point);
    if (row >= 0) {
        // The block's leading stock today, to place the quote table on.
        const CString name = m_table.rows[static_cast<size_t>(row)].name;
        LONG leader = 0;
        // The table rows need not stand in the order of m_blocks, so the block is found by its
        // name. Without a match the leader stays 0.
        for (const Block& block : m_blocks) {
            if (block.name != name) continue;
            CPtrArray members;
            for (CStock* stock : block.members) members.Add(stock);
            leader = blocksets::GroupStatRow(ClassName(), name, members, 0).nLeaderID;
        }
        OpenBlock(name, leader);
    }
    CBlockPage::OnLButtonDblClk(nFlags, point);
}

// With no selection on this page the keys scroll the table. They count as used even when it cannot
// move further.
int CBlockRoundView::KeyDown(UINT nChar) {
    switch (nChar) {
        case VK_UP:
            ScrollTo(m_nFirst - 1);
            return 1;
        case VK_DOWN:
            ScrollTo(m_nFirst + 1);
            return 1;
        case VK_PRIOR:
            ScrollTo(m_nFirst - std::max(1, RowsShown()));
            return 1;
        case VK_NEXT:
            ScrollTo(m_nFirst + std::max(1, RowsShown()));
            return 1;
        default:
            return 0;
    }
}

void CBlockRoundView::MouseWheel(UINT, short zDelta, CPoint) {
    ScrollTo(m_nFirst + (zDelta > 0 ? -3 : 3));
}

const platform::ui::MessageTable* CBlockRoundView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CBlockRoundView>;
    // Both tables are static because the page hands out a pointer to them that outlives the call.
    // The base table is chained in, so messages not listed here still reach the base page.
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CBlockRoundView::OnRetable>(kMsgRetable),
    };
    static const platform::ui::MessageTable kTable(kEntries, CBlockPage::GetMessageTable());
    return &kTable;
}

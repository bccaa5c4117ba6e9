/*
 * Shows a stock's bought and sold amounts for a minute range, kept as two positions where a last
 * of -1 means up to the newest minute. Pane messages and a change of stock set the range, and
 * ShownRange cuts it to the minutes held before Draw uses it. LayoutFor serves both Draw and
 * OnSeries, so what a data change invalidates is exactly where the figures and lines are painted.
 */
#include "views/capflowbase/FundsStatCoreMngView.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/stockdb/Stock.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFundsStatCoreMngView, CPanelView)

using namespace capflowbase;

namespace {

constexpr int kIntervalMessage = 4;
constexpr int kMinuteInterval = 1;

}  // namespace

CFundsStatCoreMngView::CFundsStatCoreMngView() = default;
CFundsStatCoreMngView::~CFundsStatCoreMngView() = default;

void CFundsStatCoreMngView::RemoveData() {
    CSizeFlowPanel::RemoveData(1);
}

bool CFundsStatCoreMngView::Serves(const CStock* stock) const {
    // Shares and funds of the two exchanges: an index has no orders of its own, a metals
    // contract no order sizes.
    return stock && !stock->IsIndex() && (stock->m_cMarket == 0 || stock->m_cMarket == 1);
}

void CFundsStatCoreMngView::SetStockID(LONG lStockID) {
    // Setting the same stock again keeps the chosen range; another stock starts with the whole
    // day.
    if (lStockID != m_lStockID) {
        m_nFirst = 0;
        m_nLast = -1;
    }
    CSizeFlowPanel::SetStockID(lStockID);
}

void CFundsStatCoreMngView::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    // Messages this panel sent itself are ignored, as are other types and ones without data.
    if (!msg || msg->sender == this || msg->type != kIntervalMessage || !msg->data) return;
    const auto* interval = static_cast<const ST_PANEVIEW_INTERVAL*>(msg->data);
    if (interval->kind == kMinuteInterval && interval->start >= 0 && interval->end >= interval->start) {
        // Both ends are held to the day's last position, which keeps them in order: 230 to 250
        // becomes 230 to 240.
        m_nFirst = std::min<int>(interval->start, kDayPositions - 1);
        m_nLast = std::min<int>(interval->end, kDayPositions - 1);
    } else {
        // The whole day: a reset, or a range of days this panel holds no data for.
        m_nFirst = 0;
        m_nLast = -1;
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFundsStatCoreMngView::ShownRange(int& first, int& last) const {
    first = m_nFirst;
    // The stored range is left alone, so it fills as minutes arrive. A range of 30 to 90 with 61
    // minutes held shows 30 to 60; with 20 held last is 19, below first, and nothing is shown.
    last = m_nLast < 0 ? m_series.Count() - 1 : std::min(m_nLast, m_series.Count() - 1);
}

CFundsStatCoreMngView::Layout CFundsStatCoreMngView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    CFont* old = dc->SelectObject(PanelFont());
    const int rowHeight = RowHeight(dc);
    l.header = CRect(client.left, client.top, client.right, client.top + rowHeight);
    l.title = CRect(client.left + 2, l.header.top,
                    client.left + 2 + dc->GetTextExtent(CString("盘口分析")).cx + 8, l.header.bottom);
    l.range = CRect(l.title.right, l.header.top, client.right - 2, l.header.bottom);
    // A tall panel gives each order size a second line for its bar.
    const int linesPerSize = client.Height() >= 20 * rowHeight ? 2 : 1;
    const int tableBottom =
        std::min<int>(client.bottom, l.header.bottom + (kSizeCount + 1) * linesPerSize * rowHeight);
    l.table = CRect(client.left, l.header.bottom, client.right, tableBottom);
    l.lines = CRect(client.left + 2, tableBottom + rowHeight / 2, client.right - 2, client.bottom - 2);
    // An empty rectangle is the sign to Draw that the chart is left out, here when under three
    // text rows remain.
    if (l.lines.Height() < 3 * rowHeight) l.lines.SetRectEmpty();
    dc->SelectObject(old);
    return l;
}

void CFundsStatCoreMngView::OnSeries(int changedFrom, bool latestChanged) {
    if (!GetSafeHwnd() || !latestChanged) return;
    // A range that ended before the changed minutes shows what it showed.
    if (m_nLast >= 0 && changedFrom > m_nLast) return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The title is left out of the invalidation, since its text does not depend on the data.
    const Layout l = LayoutFor(&dc, client);
    InvalidateRect(&l.range, FALSE);
    InvalidateRect(&l.table, FALSE);
    InvalidateRect(&l.lines, FALSE);
}

void CFundsStatCoreMngView::Draw(CDC* dc, const CRect& client) {
    const Layout l = LayoutFor(dc, client);
    CFont* old = dc->SelectObject(PanelFont());
    int first = 0, last = -1;
    ShownRange(first, last);
    const bool held = last >= first;
    PutText(dc, l.title, "盘口分析", TitleColour(), DT_LEFT);
    // RangeText gets -1 as its last position when the range holds no minute.
    PutText(dc, l.range, "统计区间 " + RangeText(first, held ? last : -1), LabelColour(), DT_RIGHT);
    DrawSplitTable(dc, l.table, SplitRows(m_series.Range(first, last)), held);
    if (!l.lines.IsRectEmpty()) DrawBuySellLines(dc, l.lines, m_series, first, last);
    dc->SelectObject(old);
}

void CFundsStatCoreMngView::OnSize(UINT nType, int cx, int cy) {
    CSizeFlowPanel::OnSize(nType, cx, cy);
    // The table and the chart are placed from the client size, so no part of the old picture can
    // be kept.
    Invalidate(FALSE);
}

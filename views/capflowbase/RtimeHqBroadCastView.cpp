/*
 * Shows a live list of large trades, newest first, and opens a trade's stock on a double click.
 * ProcData feeds each reply to m_list, and OnPaint draws from it starting at index m_nFirst. The
 * layout is computed anew for painting, hit tests and partial repaints alike, so they agree on
 * where a row lies; each of them derives the row from l.rows.top and rowHeight, and a change to
 * that placement must reach them all. The request names no stock, so m_lStockID only decides which
 * trades are marked as the current stock's.
 */
#include "views/capflowbase/RtimeHqBroadCastView.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/PenScope.h"
#include "platform/user/Paint.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CRtimeHqBroadCastView, CPanelView)

using namespace capflowbase;

namespace {

constexpr int kColumns = static_cast<int>(BroadcastColumn::Count);
constexpr const char* kTitles[kColumns] = {"时间", "名称", "价格", "成交额", "", "手数", "涨幅"};
// The widest text of each column.
constexpr const char* kWidest[kColumns] = {"00:00:00", "四字股名", "888.88", "8888.8万",
                                           "买",       "88888手",  "+10.00%"};
constexpr UINT kAligns[kColumns] = {DT_LEFT, DT_LEFT, DT_RIGHT, DT_RIGHT, DT_CENTER, DT_RIGHT, DT_RIGHT};
constexpr int kRtimeHqBroadCastViewGap = 6;
constexpr int kOpenedInLayout = 1;

// A stock missing from the table is shown by the last six digits of its id, with leading zeros:
// 1000725 gives 000725.
CString NameOf(LONG id) {
    if (const CStock* stock = g_MyGetStock(id)) return stock->GetName();
    CString code;
    code.Format("%06d", static_cast<int>(id % 1000000));
    return code;
}

}  // namespace

CRtimeHqBroadCastView::CRtimeHqBroadCastView() : m_dwDataId(static_cast<DWORD>(g_MyGetControlID())) {}

CRtimeHqBroadCastView::~CRtimeHqBroadCastView() {
    if (m_bRequested) capflow::Cancel(m_dwDataId);
}

void CRtimeHqBroadCastView::RequestData() {
    m_bRequested = capflow::Send(m_dwDataId, kMarketTradesType, EncodeBroadcastRequest(kMaxBroadcastTrades));
}

void CRtimeHqBroadCastView::RemoveData(int nFlag) {
    if (!nFlag || !m_bRequested) return;
    capflow::Cancel(m_dwDataId);
    m_bRequested = false;
}

void CRtimeHqBroadCastView::ProcData(int) {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwDataId);
    if (!slot) return;
    // The length received is held to the buffer's size, so that the reader is not told of bytes
    // past its end.
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    BroadcastReply reply;
    if (!ReadBroadcastReply(slot->m_pRecvBuf, length, reply)) return;
    // The trades are stored before the window is looked at, so a list received without one is
    // there for the first paint.
    const int added = m_list.Take(reply);
    Layout l;
    if (!CurrentLayout(l)) return;
    // A reply that is not a push puts the view back at the newest trade, while a push keeps the
    // reader's place.
    if (!reply.push) {
        m_nFirst = 0;
        Invalidate(FALSE);
        return;
    }
    // A push without new trades changes nothing on screen. Otherwise, with the newest shown, 3 new
    // trades at a row height of 18 scroll the rows by 54 pixels, and just the strip laid bare is
    // repainted; the shift is held to the height of the rows.
    if (added <= 0) return;
    // Three new trades in front turn index 10 into 13, which is the same trade, so nothing is
    // repainted. The limit keeps the index within the list.
    if (m_nFirst > 0) {
        // Scrolled away from the newest: the rows shown stay where they are.
        m_nFirst = std::min<int>(m_nFirst + added, static_cast<int>(m_list.Trades().size()) - 1);
        return;
    }
    // The rows on screen move down by the new trades, which are painted above them.
    const int dy = std::min(added * l.rowHeight, l.rows.Height());
    ::ScrollWindowEx(m_hWnd, 0, dy, &l.rows, &l.rows, nullptr, nullptr, SW_INVALIDATE);
}

void CRtimeHqBroadCastView::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    const LONG old = m_lStockID;
    m_lStockID = lStockID;
    // Both stocks are repainted after the id changed: rows of the old one lose the mark and rows
    // of the new one gain it.
    RepaintStock(old);
    RepaintStock(lStockID);
}

void CRtimeHqBroadCastView::RepaintStock(LONG stockId) {
    Layout l;
    if (!CurrentLayout(l)) return;
    const auto& trades = m_list.Trades();
    const int shown = VisibleRows();
    for (int i = 0; i < shown && m_nFirst + i < static_cast<int>(trades.size()); ++i) {
        if (trades[static_cast<size_t>(m_nFirst + i)].stockId != stockId) continue;
        CRect row(l.rows.left, l.rows.top + i * l.rowHeight, l.rows.right,
                  l.rows.top + (i + 1) * l.rowHeight);
        InvalidateRect(&row, FALSE);
    }
}

void CRtimeHqBroadCastView::ApplyConfig() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CRtimeHqBroadCastView::Layout CRtimeHqBroadCastView::LayoutFor(CDC* dc, const CRect& client) const {
    Layout l;
    CFont* old = dc->SelectObject(PanelFont());
    l.rowHeight = RowHeight(dc);
    l.title = CRect(client.left, client.top, client.right, client.top + l.rowHeight);
    l.head = CRect(client.left, l.title.bottom, client.right, l.title.bottom + l.rowHeight);
    // In a window lower than two text rows the bottom is set to the top, so the height is 0 and
    // not negative.
    l.rows = CRect(client.left, l.head.bottom, client.right, std::max<int>(l.head.bottom, client.bottom));
    // Columns from the left while they fit whole.
    int used = 2;
    for (int c = 0; c < kColumns; ++c) {
        const int width =
            std::max(dc->GetTextExtent(CString(kWidest[c])).cx, dc->GetTextExtent(CString(kTitles[c])).cx) +
            kRtimeHqBroadCastViewGap;
        // Stops at the first column that does not fit, rather than trying a narrower later one,
        // because the drawing also ends at the first column without a width.
        if (used + width > client.Width()) break;
        l.widths[static_cast<size_t>(c)] = width;
        used += width;
    }
    // What is left is shared by the columns shown, so that a wide pane's table spans it.
    const int shown =
        static_cast<int>(std::count_if(l.widths.begin(), l.widths.end(), [](int w) { return w > 0; }));
    if (shown > 0) {
        // In a client 400 wide with seven columns using 380, (400 - 380 - 2) / 7 adds 2 pixels to
        // each; the remainder stays blank on the right.
        const int extra = std::max(0, client.Width() - used - 2) / shown;
        for (int& width : l.widths)
            if (width > 0) width += extra;
    }
    dc->SelectObject(old);
    return l;
}

bool CRtimeHqBroadCastView::CurrentLayout(Layout& layout) {
    if (!GetSafeHwnd()) return false;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    layout = LayoutFor(&dc, client);
    return true;
}

int CRtimeHqBroadCastView::VisibleRows() {
    Layout l;
    if (!CurrentLayout(l) || l.rowHeight <= 0) return 0;
    // Rounds up so that a row cut off at the bottom counts: a height of 105 with rows of 20 gives
    // 6.
    return (l.rows.Height() + l.rowHeight - 1) / l.rowHeight;
}

void CRtimeHqBroadCastView::ScrollTo(int first) {
    const int last = std::max(0, static_cast<int>(m_list.Trades().size()) - 1);
    first = std::clamp(first, 0, last);
    if (first == m_nFirst) return;
    m_nFirst = first;
    Layout l;
    if (CurrentLayout(l)) InvalidateRect(&l.rows, FALSE);
}

int CRtimeHqBroadCastView::TradeAt(CPoint point) {
    Layout l;
    if (!CurrentLayout(l) || !l.rows.PtInRect(point) || l.rowHeight <= 0) return -1;
    const int index = m_nFirst + (point.y - l.rows.top) / l.rowHeight;
    return index < static_cast<int>(m_list.Trades().size()) ? index : -1;
}

void CRtimeHqBroadCastView::OpenTrade(int index) {
    if (index < 0 || index >= static_cast<int>(m_list.Trades().size())) return;
    const LONG id = m_list.Trades()[static_cast<size_t>(index)].stockId;
    if (get_layout_view_type() != 0) {
        shellhost::TellLayoutStock(this, kOpenedInLayout, id);
        return;
    }
    shellhost::PostOpenStock(id);
}

// Returns 1 for a key it handles, even when the list is already at its end; on 0 OnKeyDown passes
// the key to the base class.
int CRtimeHqBroadCastView::KeyDown(UINT nChar) {
    // A page is one row less than the rows shown, so a row stays in sight between pages. It is at
    // least 1, so that the keys still move in a tiny window.
    const int page = std::max(1, VisibleRows() - 1);
    switch (nChar) {
        case VK_UP:
            ScrollTo(m_nFirst - 1);
            return 1;
        case VK_DOWN:
            ScrollTo(m_nFirst + 1);
            return 1;
        case VK_PRIOR:
            ScrollTo(m_nFirst - page);
            return 1;
        case VK_NEXT:
            ScrollTo(m_nFirst + page);
            return 1;
        case VK_HOME:
            ScrollTo(0);
            return 1;
        default:
            return 0;
    }
}

void CRtimeHqBroadCastView::MouseWheel(UINT, short zDelta, CPoint) {
    ScrollTo(m_nFirst + (zDelta > 0 ? -3 : 3));
}

void CRtimeHqBroadCastView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!KeyDown(nChar)) CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CRtimeHqBroadCastView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    MouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CRtimeHqBroadCastView::OnLButtonDblClk(UINT, CPoint point) {
    OpenTrade(TradeAt(point));
}

void CRtimeHqBroadCastView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

// Reports the background as erased, since OnPaint fills the whole client area; a separate erase
// would flicker.
BOOL CRtimeHqBroadCastView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CRtimeHqBroadCastView::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
        dc->FillSolidRect(&client, BackColour());
        const Layout l = LayoutFor(dc, client);
        CFont* old = dc->SelectObject(PanelFont());
        PutText(dc, CRect(l.title.left + 2, l.title.top, l.title.right - 2, l.title.bottom), "实时播报",
                TitleColour(), DT_LEFT);
        PutText(dc, CRect(l.title.left + 2, l.title.top, l.title.right - 2, l.title.bottom), "成交500手以上",
                LabelColour(), DT_RIGHT);
        // Head and rows go through the same walk, which keeps them aligned. A column 60 wide
        // starting at 2 has its text between 2 and 59, and the next starts at 62.
        auto columns = [&](const CRect& line, const auto& cellOf) {
            int x = line.left + 2;
            for (int c = 0; c < kColumns; ++c) {
                const int width = l.widths[static_cast<size_t>(c)];
                if (width <= 0) break;
                const auto [text, colour] = cellOf(c);
                const CRect box(x, line.top, x + width - kRtimeHqBroadCastViewGap / 2, line.bottom);
                PutText(dc, box, text, colour, kAligns[c]);
                x += width;
            }
        };
        columns(l.head, [](int c) { return std::pair<CString, COLORREF>(kTitles[c], LabelColour()); });
        {
            platform::PenScope pen(dc, PS_SOLID, 1, g_MyUiColor[6]);
            dc->MoveTo(l.head.left, l.head.bottom - 1);
            dc->LineTo(l.head.right, l.head.bottom - 1);
        }
        const auto& trades = m_list.Trades();
        // The last row may be cut off at the bottom. VisibleRows counts it too, so RepaintStock
        // covers the same rows that are drawn here.
        for (int i = 0; l.rows.top + i * l.rowHeight < l.rows.bottom; ++i) {
            const int index = m_nFirst + i;
            if (index >= static_cast<int>(trades.size())) break;
            const BroadcastTrade& t = trades[static_cast<size_t>(index)];
            const CString name = NameOf(t.stockId);
            const CRect line(l.rows.left, l.rows.top + i * l.rowHeight, l.rows.right,
                             l.rows.top + (i + 1) * l.rowHeight);
            columns(line, [&](int c) {
                const BroadcastCell cell =
                    BroadcastCellOf(t, static_cast<BroadcastColumn>(c), name, t.stockId == m_lStockID);
                return std::pair<CString, COLORREF>(cell.text, cell.colour);
            });
        }
        dc->SelectObject(old);
    });
}

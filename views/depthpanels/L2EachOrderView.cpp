/*
 * Shows a stock's individual orders in columns, paged by the arrow keys and following the newest
 * until the user pages back. Replies go from ProcData to ReadReply, which joins them to the held
 * stretch of the day's orders, trims it, places the page and repaints what changed. Order numbers
 * count through the whole day, and m_nHeldFrom is the number of the first element of m_Orders, so
 * the two must change together. Size needs the stock's decimals and previous close for its column
 * width, so a stock change lays out again.
 */
#include "views/depthpanels/L2EachOrderView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>

using namespace depthpanels;
using namespace quotepanels;

namespace {

constexpr int kGap = 8;
constexpr int kPad = 3;
// Sample texts that fix the widths of the volume and side cells; ColumnWidth and CellsOf must
// measure the same ones.
constexpr const char* kVolumeTemplate = "99999";
constexpr const char* kSideTemplate = "买入";
constexpr signed char kShenzhenMarket = 1;

}  // namespace

const L2Order* CL2EachOrderModule::Order(int i) const {
    // With m_nHeldFrom at 200, order 210 is element 10 of m_Orders; an order not held gives null.
    if (i < m_nHeldFrom || i >= HeldEnd()) return nullptr;
    return &m_Orders[static_cast<size_t>(i - m_nHeldFrom)];
}

// ---- Page ------------------------------------------------------------------------------------------

int CL2EachOrderModule::Page() const {
    // At least one, so paging still moves and the last-page arithmetic holds when the area has no
    // room for a row.
    return std::max(1, m_Columns.PageSize());
}

int CL2EachOrderModule::ColumnWidth(CDC* pDC) const {
    // The price cell is measured for a price 20% above the previous close: 10.00 reserves room for
    // 12.00. The floor of 8.88 keeps a usable width when there is no previous close.
    const float top = std::max(m_fPreClose * 1.2f, 8.88f);
    return kPad + TextWidth(pDC, "00:00:00") + kGap + TextWidth(pDC, PriceText(top, m_nDecimals)) + kGap +
           TextWidth(pDC, kVolumeTemplate) + kGap + TextWidth(pDC, kSideTemplate) + kPad;
}

void CL2EachOrderModule::Size(CRect rc) {
    CModule::Size(rc);
    // A fallback of 30 character widths for when there is no window to measure text with.
    int minWidth = PanelCharWidth() * 30;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        CClientDC dc(m_pOwner);
        CFont* old = PanelFont() ? dc.SelectObject(PanelFont()) : nullptr;
        minWidth = ColumnWidth(&dc);
        // The font goes back before the device context is destroyed, as GDI requires of selected
        // objects.
        if (old) dc.SelectObject(old);
    }
    CRect area = rc;
    area.DeflateRect(1, 1);
    m_Columns = LayOutColumns(area, PanelLineHeight() + 3, minWidth);
    PlacePage();
}

void CL2EachOrderModule::PlacePage() {
    // The last page is the one that ends with the newest order: held orders 200 to 249 and a page
    // of 40 start it at 210. With fewer orders than a page it starts at the first one held. A page
    // the user moved stays put unless its orders are no longer held.
    const int last = std::max(m_nHeldFrom, HeldEnd() - Page());
    m_nFirst = m_bFollow ? last : std::clamp(m_nFirst, m_nHeldFrom, last);
}

int CL2EachOrderModule::KeyDown(UINT nChar) {
    // Up and down move by a whole page; 0 tells the caller that the key was not used.
    if (nChar != VK_UP && nChar != VK_DOWN) return 0;
    const int before = m_nFirst;
    const int last = std::max(m_nHeldFrom, HeldEnd() - Page());
    m_nFirst = std::clamp(m_nFirst + (nChar == VK_UP ? -Page() : Page()), m_nHeldFrom, last);
    // Reaching the last page turns following back on, and paging away from it turns it off.
    m_bFollow = m_nFirst == last;
    if (m_nFirst != before) Invalidate(m_rect);
    return 1;
}

CRect CL2EachOrderModule::OrderRect(int i) const {
    // An order outside the page gets an empty rectangle, which ReadReply and DrawOrder both count
    // on.
    if (i < m_nFirst || i >= std::min(HeldEnd(), m_nFirst + Page())) return {};
    return m_Columns.ItemRect(i - m_nFirst);
}

// ---- Data ------------------------------------------------------------------------------------------

void CL2EachOrderModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    RemoveData(1);
    CModule::SetStockID(lStockID);
    const CStock* stock = g_MyGetStock(lStockID);
    TakeStockFigures(stock);
    // The stock is dereferenced only if m_bRequestable is set, so TakeStockFigures must leave that
    // false for a null stock. The other-market flag has to be worked out before the next line
    // clears m_bRequestable, or the notice would never show.
    m_bOtherMarket = m_bRequestable && stock->m_cMarket != kShenzhenMarket;
    m_bRequestable = m_bRequestable && !m_bOtherMarket;
    m_Orders.clear();
    m_nHeldFrom = m_nTotal = m_nFirst = 0;
    m_bFollow = true;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) Size(m_rect);  // the price column follows the stock
    Invalidate(m_rect);
}

void CL2EachOrderModule::RequestData() {
    if (m_bReview || !m_bRequestable) return;
    // Asks for at least a full page, so a large window can be filled by the first answer.
    SendOrdersRequest(m_dwDataID, m_lStockID, std::max(kWantedOrders, Page()));
}

void CL2EachOrderModule::ProcData(int nFlag) {
    // Taken before the review check, so a reply that arrives during review is dropped and does not
    // wait in the slot.
    const std::optional<std::string> body = TakeLevelTwoReply(m_dwDataID);
    if (!body || m_bReview) return;
    ReadReply(body->data(), body->size(), nFlag);
}

bool CL2EachOrderModule::ReadReply(const char* body, size_t length, int redraw) {
    std::optional<OrdersReply> reply = ReadOrdersReply(body, length);
    // Rejects a late answer for the previous stock before anything held is touched.
    if (!reply || reply->stockId != m_lStockID) return false;
    const int before = m_nFirst;
    bool restarted = false;
    // With orders 100 to 149 held, a reply of 10 orders from 145 keeps the first 45 and appends,
    // giving 100 to 154. One starting at 160 would leave a gap that the numbering cannot express,
    // so it replaces everything held.
    if (!m_Orders.empty() && reply->start >= m_nHeldFrom && reply->start <= HeldEnd()) {
        // Continues (or overlaps the end of) what is held.
        m_Orders.resize(static_cast<size_t>(reply->start - m_nHeldFrom));
        m_Orders.insert(m_Orders.end(), reply->orders.begin(), reply->orders.end());
    } else {
        m_Orders = std::move(reply->orders);
        m_nHeldFrom = reply->start;
        restarted = true;
    }
    // The oldest orders go first, and m_nHeldFrom rises by the same number so that the remaining
    // ones keep their day numbers.
    if (static_cast<int>(m_Orders.size()) > kHeldOrders) {
        const int dropped = static_cast<int>(m_Orders.size()) - kHeldOrders;
        m_Orders.erase(m_Orders.begin(), m_Orders.begin() + dropped);
        m_nHeldFrom += dropped;
    }
    // A push can only raise the total; the answer to a request sets it outright.
    m_nTotal = reply->push ? std::max(m_nTotal, reply->total) : reply->total;
    // Runs after joining and trimming, since both can move the limits of the page.
    PlacePage();
    if (!redraw) return true;
    // Once the first order shown has changed, every row holds another order and the whole module
    // is repainted.
    if (restarted || m_nFirst != before) {
        Invalidate(m_rect);
    } else {
        // If the page stayed, only rows from the reply's start on can differ. Orders below the
        // page give empty rectangles, so a user reading older orders sees no repaint of those
        // rows.
        for (int i = std::max(reply->start, m_nFirst); i < HeldEnd(); ++i) Invalidate(OrderRect(i));
    }
    return true;
}

// ---- Drawing ---------------------------------------------------------------------------------------

CL2EachOrderModule::Cells CL2EachOrderModule::CellsOf(CDC* pDC, const CRect& row) const {
    // Time is placed from the left, side and volume from the right, and price takes what remains,
    // so extra column width goes to the price. Draw passes the title row through here too, which
    // keeps headings above their values.
    Cells c;
    const int time = TextWidth(pDC, "00:00:00");
    const int side = TextWidth(pDC, kSideTemplate);
    c.time = CRect(row.left + kPad, row.top, row.left + kPad + time, row.bottom);
    c.side = CRect(row.right - kPad - side, row.top, row.right - kPad, row.bottom);
    c.volume =
        CRect(c.side.left - kGap - TextWidth(pDC, kVolumeTemplate), row.top, c.side.left - kGap, row.bottom);
    c.price = CRect(c.time.right, row.top, c.volume.left - kGap, row.bottom);
    return c;
}

void CL2EachOrderModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kSchemeBackground]);
    // The font and pen found here are put back at the end, because the context belongs to the
    // caller.
    CFont* oldFont = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    CPen* oldPen = pDC->SelectObject(&m_pen);
    const COLORREF label = g_MyUiColor[kSchemeLabel];
    for (int col = 0; col < m_Columns.columns; ++col) {
        const CRect title = m_Columns.TitleRect(col);
        const Cells c = CellsOf(pDC, title);
        DrawCellText(pDC, c.time, "时间", label, DT_LEFT);
        DrawCellText(pDC, c.price, "价格", label, DT_RIGHT);
        DrawCellText(pDC, c.volume, "数量", label, DT_RIGHT);
        DrawCellText(pDC, c.side, "方向", label, DT_RIGHT);
        // The notice of another market runs across the columns: no rules through it.
        if (col > 0 && !m_bOtherMarket) {
            pDC->MoveTo(title.left, m_Columns.area.top);
            pDC->LineTo(title.left, m_Columns.area.bottom);
        }
    }
    // The rule sits on the last pixel line of the title row, just above the first order.
    pDC->MoveTo(m_Columns.area.left, m_Columns.area.top + m_Columns.rowHeight - 1);
    pDC->LineTo(m_Columns.area.right, m_Columns.area.top + m_Columns.rowHeight - 1);
    if (m_pView && m_pView->m_bBorderLeft) {
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom);
    }
    if (m_bOtherMarket) {
        CRect below(m_Columns.area.left, m_Columns.area.top + m_Columns.rowHeight, m_Columns.area.right,
                    m_Columns.area.bottom);
        DrawCellText(pDC, below, kShenzhenOnlyNotice, label, DT_CENTER);
    }
    const int end = std::min(HeldEnd(), m_nFirst + Page());
    // The end is limited by the orders held, so a part-filled last page leaves its remaining rows
    // blank.
    for (int i = m_nFirst; i < end; ++i) DrawOrder(pDC, i);
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CL2EachOrderModule::DrawOrder(CDC* pDC, int i) {
    const L2Order* o = Order(i);
    const CRect row = OrderRect(i);
    if (!o || row.IsRectEmpty()) return;
    const Cells c = CellsOf(pDC, row);
    char time[16];
    // Splits hhmmss: 93005 gives 9, 30 and 5, shown as 09:30:05.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", o->time / 10000 % 100, o->time / 100 % 100,
                  o->time % 100);
    DrawCellText(pDC, c.time, time, g_MyUiColor[kSchemeLabel], DT_LEFT);
    // The colour comes from comparing the order's price with the previous close, not with the
    // order before it.
    DrawCellText(pDC, c.price, PriceText(o->price, m_nDecimals), MoveColour(o->price, m_fPreClose), DT_RIGHT);
    DrawCellText(pDC, c.volume, g_MyformatVolume(m_bHandUnit, m_bZQ, o->volume), g_MyUiColor[kSchemeVolume],
                 DT_RIGHT);
    const bool buy = o->side > 0;
    DrawCellText(pDC, c.side, buy ? "买入" : "卖出", g_MyUiColor[buy ? kSchemeRise : kSchemeFall], DT_RIGHT);
}

// ---- CL2EachOrderView ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2EachOrderView, CPanelView)

CL2EachOrderView::CL2EachOrderView() = default;
CL2EachOrderView::~CL2EachOrderView() = default;

int CL2EachOrderView::KeyDown(UINT nChar) {
    // Paging and the used-or-not answer both come from the hosted module.
    return m_pHosted->KeyDown(nChar);
}

/*
 * Splits the panel's rectangle into an ask half above a bid half and derives the header line, the
 * bar area and each bar from that split, so painting and repainting use the same rectangles.
 * ReadReply parses a depth reply, finds which halves would look different from the book held,
 * stores the new book and invalidates those halves. Draw then paints both halves from m_Book.
 * Rectangles are worked out afresh on each call from m_rect and the held queues, so no layout step
 * comes first, but bar rectangles change as soon as m_Book does.
 */
#include "views/depthpanels/L2QueueOrderView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/quotepanels/PanelCells.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace depthpanels;
using namespace quotepanels;

namespace {

constexpr int kL2QueueOrderViewPad = 3;
constexpr int kBarGap = 1;

// Compares just what a half shows: the best level's price, volume and order count, and the queue
// order by order. A change deeper in the book therefore repaints nothing.
bool SameSide(const DepthBook& a, const DepthBook& b, bool ask) {
    const DepthLevel& x = ask ? a.asks[0] : a.bids[0];
    const DepthLevel& y = ask ? b.asks[0] : b.bids[0];
    return x.price == y.price && x.volume == y.volume && x.orders == y.orders &&
           (ask ? a.askQueue == b.askQueue : a.bidQueue == b.bidQueue);
}

}  // namespace

// ---- CL2QueueModule --------------------------------------------------------------------------------

// ---- Geometry --------------------------------------------------------------------------------------

CRect CL2QueueModule::SideRect(bool ask) const {
    // With an odd height the spare pixel goes to the bids; both halves use the same middle, so
    // they meet without a gap or overlap.
    const int middle = m_rect.top + m_rect.Height() / 2;
    return ask ? CRect(m_rect.left, m_rect.top, m_rect.right, middle)
               : CRect(m_rect.left, middle, m_rect.right, m_rect.bottom);
}

CRect CL2QueueModule::HeaderRect(bool ask) const {
    const CRect side = SideRect(ask);
    return CRect(side.left, side.top, side.right,
                 std::min<LONG>(side.bottom, side.top + PanelLineHeight() + 4));
}

CRect CL2QueueModule::BarsRect(bool ask) const {
    // Under the bars a line for their sizes.
    const CRect side = SideRect(ask);
    // The 3 and the 2 leave room for the line of sizes, which DrawSide starts two pixels below
    // bars.bottom; changing one means changing the other.
    CRect bars(side.left + kL2QueueOrderViewPad, HeaderRect(ask).bottom + 2,
               side.right - kL2QueueOrderViewPad, side.bottom - 3 - PanelLineHeight() - 2);
    // In a half too short for header, bars and sizes the bottom would lie above the top; the area
    // then collapses to zero height instead of a negative one.
    if (bars.bottom < bars.top) bars.bottom = bars.top;
    return bars;
}

CRect CL2QueueModule::BarRect(bool ask, int i) const {
    const std::vector<float>& queue = Queue(ask);
    if (i < 0 || i >= static_cast<int>(queue.size())) return {};
    const CRect area = BarsRect(ask);
    const int n = static_cast<int>(queue.size());
    // Every order a bar of the same width, at most four characters wide; a queue too long for
    // the width shows its front.
    const int width = std::clamp((area.Width() + kBarGap) / n - kBarGap, 1, 4 * PanelCharWidth());
    // The gap added before dividing allows for n bars having n - 1 gaps. In an area 100 wide, 20
    // orders give 101 / 20 - 1 = 4 pixels a bar, 99 in all. 80 orders give 0, raised to 1, so bars
    // start every 2 pixels and those from index 50 on would pass the right edge and come back
    // empty.
    const int left = area.left + i * (width + kBarGap);
    if (left + width > area.right) return {};
    // Heights are scaled to the largest order in the whole book, not in this queue, which is what
    // makes the two sides comparable.
    const std::vector<int> heights = QueueBarLengths(queue, LargestQueueOrder(m_Book), area.Height());
    const int height = heights[static_cast<size_t>(i)];
    if (height <= 0) return {};
    return CRect(left, area.bottom - height, left + width, area.bottom);
}

// ---- Data ------------------------------------------------------------------------------------------

bool CL2QueueModule::ReadReply(const char* body, size_t length, int redraw) {
    // A reply that can't be read or belongs to another stock leaves the held book as it was.
    std::optional<DepthBook> book = ReadDepthReply(body, length);
    if (!book || book->stockId != m_lStockID) return false;
    // Everything that compares the old book with the new one has to run before m_Book is
    // overwritten below. The first book counts as a change on both sides.
    const bool first = !m_bHaveBook;
    // The bars of both sides follow the largest order of the two.
    const bool rescaled = first || LargestQueueOrder(*book) != LargestQueueOrder(m_Book);
    const bool askChanged = first || rescaled || !SameSide(m_Book, *book, true);
    const bool bidChanged = first || rescaled || !SameSide(m_Book, *book, false);
    m_Book = std::move(*book);
    m_bHaveBook = true;
    // Without redraw the book is still stored, so the next paint shows it.
    if (!redraw) return true;
    if (askChanged) Invalidate(SideRect(true));
    if (bidChanged) Invalidate(SideRect(false));
    return true;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CL2QueueModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kSchemeBackground]);
    // The previous font and pen are put back before returning, so the device context does not keep
    // this panel's objects selected.
    CFont* oldFont = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    DrawSide(pDC, true);
    DrawSide(pDC, false);
    CPen* oldPen = pDC->SelectObject(&m_pen);
    // The divider is drawn after both halves and lies on the first pixel row of the bid half.
    const int middle = SideRect(false).top;
    pDC->MoveTo(m_rect.left, middle);
    pDC->LineTo(m_rect.right, middle);
    if (m_pView && m_pView->m_bBorderLeft) {
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom);
    }
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CL2QueueModule::DrawSide(CDC* pDC, bool ask) {
    const CRect header = HeaderRect(ask);
    CRect text(header.left + kL2QueueOrderViewPad, header.top, header.right - kL2QueueOrderViewPad,
               header.bottom);
    const CString label = ask ? "卖一" : "买一";
    DrawCellText(pDC, text, label, g_MyUiColor[kSchemeLabel], DT_LEFT);
    // Without a book, or with one that has no levels, the label stands alone.
    if (!m_bHaveBook || m_Book.levels == 0) return;
    const DepthLevel& best = ask ? m_Book.asks[0] : m_Book.bids[0];
    const std::vector<float>& queue = Queue(ask);
    // The line: price, then from the right the volume and the order count, each only when the
    // line still holds it whole.
    int x = text.left + TextWidth(pDC, label) + 8;
    const CString price = PriceText(best.price, m_nDecimals);
    DrawCellText(pDC, CRect(x, text.top, text.right, text.bottom), price, MoveColour(best.price, m_fPreClose),
                 DT_LEFT);
    x += TextWidth(pDC, price) + 8;
    // The header shows the sum of the queued orders, and falls back to the level's own volume when
    // the queue is empty.
    const float queued = std::accumulate(queue.begin(), queue.end(), 0.0f);
    char orders[32];
    std::snprintf(orders, sizeof orders, "%d笔", best.orders);
    const CString volume = g_MyformatVolume(m_bHandUnit, m_bZQ, queued > 0 ? queued : best.volume) + "手";
    int right = text.right;
    // The volume is tried first; if it does not fit, the order count is not tried either. With x
    // at 120 and the right edge at 200, a volume 40 wide takes 160 to 200 and moves the edge to
    // 152; a count 30 wide then starts at 122 and fits, while one 40 wide would start at 112 and
    // is left out.
    for (const CString& part : {volume, CString(orders)}) {
        const int width = TextWidth(pDC, part);
        if (right - width < x) break;
        DrawCellText(pDC, CRect(right - width, text.top, right, text.bottom), part,
                     part == volume ? g_MyUiColor[kSchemeVolume] : g_MyUiColor[kSchemeLabel], DT_RIGHT);
        right -= width + 8;
    }
    // The bars, on a base line.
    const CRect bars = BarsRect(ask);
    const COLORREF colour = g_MyUiColor[ask ? kSchemeFall : kSchemeRise];
    for (int i = 0; i < static_cast<int>(queue.size()); ++i) {
        const CRect bar = BarRect(ask, i);
        if (!bar.IsRectEmpty()) pDC->FillSolidRect(&bar, colour);
    }
    CPen* oldPen = pDC->SelectObject(&m_pen);
    pDC->MoveTo(bars.left, bars.bottom);
    pDC->LineTo(bars.right, bars.bottom);
    pDC->SelectObject(oldPen);
    // The sizes in lots under the bars when each fits its bar, else the largest order's alone.
    std::vector<CString> sizes;
    // One size wider than its bar and gap, or one order without a bar, is enough to switch to
    // showing the largest alone.
    bool all = true;
    int largest = -1;
    for (int i = 0; i < static_cast<int>(queue.size()); ++i) {
        sizes.push_back(g_MyformatVolume(m_bHandUnit, m_bZQ, queue[static_cast<size_t>(i)]));
        const CRect bar = BarRect(ask, i);
        if (bar.IsRectEmpty() || TextWidth(pDC, sizes.back()) > bar.Width() + kBarGap) all = false;
        // The strict comparison keeps the order nearest the front among equals: for 300, 500, 500
        // it is index 1.
        if (largest < 0 || queue[static_cast<size_t>(i)] > queue[static_cast<size_t>(largest)]) largest = i;
    }
    const int top = bars.bottom + 2, bottom = top + PanelLineHeight();
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        if (!all && i != largest) continue;
        const CRect bar = BarRect(ask, i);
        if (bar.IsRectEmpty()) continue;
        const int width = TextWidth(pDC, sizes[static_cast<size_t>(i)]);
        // Centred under its bar but kept inside the bar area: with the area starting at 3, a text
        // 20 wide under a bar centred at 5 would begin at -5 and is moved to 3.
        const int left = std::clamp<int>(bar.CenterPoint().x - width / 2, bars.left, bars.right - width);
        DrawCellText(pDC, CRect(left, top, left + width, bottom), sizes[static_cast<size_t>(i)],
                     g_MyUiColor[kSchemeVolume], DT_CENTER);
    }
}

// ---- CL2QueueOrderView -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2QueueOrderView, CPanelView)

CL2QueueOrderView::CL2QueueOrderView() = default;
CL2QueueOrderView::~CL2QueueOrderView() = default;

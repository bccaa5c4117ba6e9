/*
 * Keeps a paged, multi-column view of one security's trades and repaints what changes. Answers
 * from either server take the same two steps: TakeTotal moves the page and sizes m_Ticks, then
 * TakeTrades copies the records in and widens the held range. That order matters, because the copy
 * relies on the room made before it. Draw shows the overlap of the page (m_nFirst .. m_nEnd) and
 * the held range (m_nLoadedFrom .. m_nLoadedTo), so rows still awaited stay blank. Replay fills
 * the same array and ranges itself, and live requests and answers are ignored meanwhile.
 */
#include "src/quotepanels/TradeTapeModule.h"

#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/TickPage.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>

using namespace quotepanels;

namespace {

constexpr int kGap = 8;
constexpr int kPad = 3;
// The widest volume text a column makes room for.
constexpr const char* kVolumeTemplate = "99999";

}  // namespace

// Both bounds are clamped to the array, and a `to` below `from` gives an empty result. Own sides
// 0, 1, 0, 0, -1, 0 come out as 0, 1, 1, 1, -1, -1.
std::vector<int8_t> quotepanels::TradeSides(const std::vector<tagBargainTick>& ticks, int from, int to) {
    from = std::clamp(from, 0, static_cast<int>(ticks.size()));
    to = std::clamp(to, from, static_cast<int>(ticks.size()));
    std::vector<int8_t> sides;
    sides.reserve(static_cast<size_t>(to - from));
    int8_t last = 0;
    for (int i = from; i < to; ++i) {
        const int8_t own = ticks[static_cast<size_t>(i)].side;
        if (own != 0) last = own > 0 ? int8_t{1} : int8_t{-1};
        sides.push_back(last);
    }
    return sides;
}

CTradeTapeModule::CTradeTapeModule() : CTickListModule(kGjsPushKind) {
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[kSchemeLine]);
}

CTradeTapeModule::~CTradeTapeModule() {
    RemoveData(1);
}

void CTradeTapeModule::ApplyConfig() {
    // The old pen is released before the member takes a new one. Draw puts the previous pen back
    // before it returns, so m_pen is not selected into its DC at this point.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[kSchemeLine]);
}

// Null for a trade that is not held. The array is larger than the held range, so an index inside
// the array alone may name an entry that was never filled.
const tagBargainTick* CTradeTapeModule::Tick(int index) const {
    if (index < m_nLoadedFrom || index >= m_nLoadedTo || index >= static_cast<int>(m_Ticks.size()))
        return nullptr;
    return &m_Ticks[static_cast<size_t>(index)];
}

// ---- Page ------------------------------------------------------------------------------------------

int CTradeTapeModule::Page() const {
    // At least 1 even when no row fits, so Up and Down still have a step to move by.
    return std::clamp(m_Columns.PageSize(), 1, kMaxPage);
}

void CTradeTapeModule::ClampPage() {
    // An unknown total of -1 counts as an empty list, which gives the page 0 .. 0.
    ClampTickPage(m_nFirst, m_nEnd, Page(), std::max(m_nTotal, 0));
}

int CTradeTapeModule::ColumnWidth(CDC* pDC) const {
    // The price column leaves room for a rise of 20 percent, and for at least the width of 8.88: a
    // previous close of 10 measures 12, one of 5 would give 6 and so measures 8.88.
    const float top = std::max(m_fPreClose * 1.2f, 8.88f);
    const int price = TextWidth(pDC, PriceText(top, m_nDecimals));
    return kPad + TextWidth(pDC, "00:00:00") + kGap + price + kGap + TextWidth(pDC, kVolumeTemplate) + 2 +
           TextWidth(pDC, "B") + kPad;
}

void CTradeTapeModule::Size(CRect rc) {
    CModule::Size(rc);
    // Read before the new layout replaces m_Columns, to tell below whether the page grew.
    const int before = Page();
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        CClientDC dc(m_pOwner);
        CFont* old = PanelFont() ? dc.SelectObject(PanelFont()) : nullptr;
        m_nMinColumnWidth = ColumnWidth(&dc);
        if (old) dc.SelectObject(old);
    } else {
        m_nMinColumnWidth = PanelCharWidth() * 26;
    }
    CRect area = rc;
    area.DeflateRect(1, 1);
    m_Columns = LayOutColumns(area, PanelLineHeight() + 3, m_nMinColumnWidth);
    if (m_nTotal >= 0) {
        // A larger page shows more of the newest trades; a smaller one keeps its last trade.
        if (m_nEnd == m_nTotal) m_nFirst = m_nTotal;
        ClampPage();
    }
    if (Page() > before) {
        // A page grown from 60 to 90 rows at the end of 1000 trades starts at 910, so 90 trades
        // are wanted. With the total still unknown, the page length alone sets the count.
        m_nWanted = std::max(m_nWanted, Page());
        if (m_nTotal >= 0) GrowWanted(m_nWanted, m_nTotal, m_nFirst);
        RequestData();
    }
}

int CTradeTapeModule::KeyDown(UINT nChar) {
    if (nChar != VK_UP && nChar != VK_DOWN) return 0;
    // The key is consumed even when there is nothing to page through.
    if (m_nTotal <= 0) return 1;
    const int before = m_nFirst;
    m_nFirst += nChar == VK_UP ? -Page() : Page();
    ClampPage();
    if (m_nFirst == before) return 1;
    // With 1000 trades and a page of 50 at the end, Up moves first from 950 to 900 and wanted
    // grows to 100, so a request goes out. Paging within what was already asked for sends none.
    if (!m_bReview && GrowWanted(m_nWanted, m_nTotal, m_nFirst)) RequestData();
    InvalidateRect(m_rect);
    return 1;
}

CRect CTradeTapeModule::TradeRect(int index) const {
    if (index < m_nFirst || index >= m_nEnd) return {};
    return m_Columns.ItemRect(index - m_nFirst);
}

void CTradeTapeModule::InvalidateRect(const CRect& rc) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || rc.IsRectEmpty() || m_bHide) return;
    // Clipped to the module's own rectangle, so the neighbouring panels of the same owner window
    // are not repainted.
    CRect area = rc;
    area.IntersectRect(&area, &m_rect);
    if (!area.IsRectEmpty()) m_pOwner->InvalidateRect(&area, FALSE);
}

// ---- Data ------------------------------------------------------------------------------------------

void CTradeTapeModule::Reset() {
    // -1 marks the total as unknown: the next answer's total is then adopted as it is and places
    // the page afresh.
    m_nTotal = -1;
    m_nWanted = Page();
    m_nLoadedFrom = m_nLoadedTo = m_nFirst = m_nEnd = 0;
    m_Builder.Clear();
}

void CTradeTapeModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    // Pending requests are cancelled while m_lStockID still names the old security.
    RemoveData(1);
    CModule::SetStockID(lStockID);
    m_fPreClose = 0;
    m_bPrice3Decimal = m_bHandUnit = m_bZQ = m_bGjs = 0;
    const CStock* stock = g_MyGetStock(lStockID);
    if (stock) TakeStockTraits(*stock);
    m_nDecimals = PriceDecimals(stock);
    // Comes before Size, which with the total unknown again leaves the page alone and only lays
    // out the columns.
    Reset();
    if (m_pOwner && m_pOwner->GetSafeHwnd()) Size(m_rect);  // the price column follows the stock
    if (m_bGjs) RequestGjsQuote();
    InvalidateRect(m_rect);
}

void CTradeTapeModule::RequestData() {
    // A negative id means no security is set.
    if (m_bReview || m_lStockID < 0) return;
    CTickListModule::RequestData();
}

void CTradeTapeModule::RemoveData(int nFlag) {
    if (!nFlag) return;
    if (CClientSocket* quote = ChildQuoteSession()) CancelSlot(*quote, m_dwTickID);
    if (CClientSocket* gjs = ChildGjsSession()) CancelSlot(*gjs, m_dwGjsQuoteID);
}

void CTradeTapeModule::ProcData(int nFlag) {
    if (m_bReview || m_lStockID < 0) return;
    CTickListModule::ProcData(nFlag);
}

bool CTradeTapeModule::TakeTotal(int total) {
    // Tested before any member changes, so a refused total leaves page and trades as they were.
    if (total > kMaxTicks) {
        TRACE("quotepanels: trade tape over its cap (%d)\n", total);
        return false;
    }
    // The braces bind references to the members, so the call moves the page directly and ClampPage
    // already sees the new total. A total of 0 counts as fresh too: the first trades of an empty
    // list place the page as a first answer does.
    TakeTickTotal({m_nTotal, m_nFirst, m_nEnd, m_nLoadedFrom, Page()}, total, m_nTotal <= 0,
                  [this] { ClampPage(); });
    // Afterwards the array covers every index below m_nTotal, which the unchecked copy in
    // TakeTrades depends on.
    ReserveTicks(m_Ticks, m_nTotal);
    return true;
}

bool CTradeTapeModule::ReadTickReply(const char* body, size_t length, int redraw) {
    const auto reply = quotepanels::ReadTickReply(body, length, HasShortTickPrices(m_lStockID), m_nTotal);
    // An answer for a security shown earlier is dropped here.
    if (!reply || reply->stockId != m_lStockID) return false;
    const int first = m_nFirst;
    if (!TakeTotal(reply->total)) return false;
    if (reply->start >= 0) {
        // Records past the list's total are cut off: with a total of 1000, a start of 990 and 15
        // records, 10 are stored.
        const int n = std::min<int>(static_cast<int>(reply->records.size()), m_nTotal - reply->start);
        // A moved page shifts every row, so the whole module is repainted; otherwise TakeTrades
        // repaints just the rows affected.
        if (first != m_nFirst) InvalidateRect(m_rect);
        TakeTrades(reply->start, reply->records.data(), n, redraw);
    }
    return true;
}

void CTradeTapeModule::TakeGjsBatch(int redraw, const TickBatch& batch,
                                    const std::vector<tagBargainTick>& ticks) {
    if (static_cast<int>(ticks.size()) != batch.count) return;
    // A batch for another security means the builder's counts are not this one's either, so both
    // start over and the ticks are asked for again.
    if (batch.stockId != m_lStockID) {
        Reset();
        RequestGjsTicks();
        return;
    }
    const int first = m_nFirst;
    if (batch.total < 0 || batch.first < 0 || !TakeTotal(batch.total)) return;
    if (first != m_nFirst) InvalidateRect(m_rect);
    TakeTrades(batch.first, ticks.data(), std::min(batch.count, m_nTotal - batch.first), redraw);
    // The server sends a contract's day in parts, newest first: the page asks on until it is whole.
    int remaining = 0;
    // Each batch that leaves the top of the page unfilled triggers the next request, and the chain
    // ends when the page is covered or the builder has nothing left to fetch.
    if (m_nFirst < m_nLoadedFrom && m_Builder.GetRemaining(remaining) && !m_bReview) RequestGjsTicks();
}

// The caller must have made room through TakeTotal and cut n to the total; an n of 0 or less, as
// from a start beyond the total, stores nothing.
void CTradeTapeModule::TakeTrades(int first, const tagBargainTick* ticks, int n, int redraw) {
    if (n <= 0) return;
    std::copy(ticks, ticks + n, m_Ticks.begin() + first);
    // The held range has to stay one unbroken run, since Tick and Draw take every index inside it
    // as filled. With 900 .. 1000 held, a run 1000 .. 1005 touches it and gives 900 .. 1005, while
    // 1005 .. 1010 would leave a gap and becomes the whole range.
    if (m_nLoadedTo <= m_nLoadedFrom || first > m_nLoadedTo || first + n < m_nLoadedFrom) {
        // A run apart from what is held starts the held range anew.
        m_nLoadedFrom = first;
        m_nLoadedTo = first + n;
    } else {
        m_nLoadedFrom = std::min(m_nLoadedFrom, first);
        m_nLoadedTo = std::max(m_nLoadedTo, first + n);
    }
    if (!redraw) return;
    // The new trades' rows and those after them (their side may follow a new move).
    for (int i = std::max(first, m_nFirst); i < m_nEnd; ++i) InvalidateRect(TradeRect(i));
}

// ---- Replay ----------------------------------------------------------------------------------------

void CTradeTapeModule::StartReview() {
    CModule::StartReview();
    // 0 rather than -1: a replay starts from a known, empty list.
    m_nTotal = 0;
    m_nLoadedFrom = m_nLoadedTo = m_nFirst = m_nEnd = 0;
    if (static_cast<int>(m_Ticks.size()) < kReplayTrades) m_Ticks.resize(kReplayTrades);
    m_nReviewDate = -1;
    InvalidateRect(m_rect);
}

void CTradeTapeModule::Review(LONG lTime) {
    // Kept before the base class call and the assignment below, because ReplayTrades needs both
    // the old and the new time.
    const LONG previous = m_lReviewTime;
    CModule::Review(lTime);
    m_lReviewTime = lTime;
    int count = std::max(m_nTotal, 0);
    const int appended = ReplayTrades(m_pReviewData, lTime, previous, m_nReviewDate, m_nReviewPos, m_Ticks,
                                      count, kReplayTrades);
    // A negative result leaves the page and the held range unchanged.
    if (appended < 0) return;
    m_nTotal = count;
    m_nLoadedFrom = 0;
    m_nLoadedTo = count;
    // Each step puts the page back at the newest replayed trade, even if the user had paged up.
    m_nFirst = count;
    ClampPage();
    InvalidateRect(m_rect);
}

void CTradeTapeModule::EndReview() {
    // The replayed trades are dropped before live data is asked for. The request comes last
    // because RequestData sends nothing while m_bReview is set.
    Reset();
    CModule::EndReview();
    InvalidateRect(m_rect);
    RequestData();
}

// ---- Drawing ---------------------------------------------------------------------------------------

CString CTradeTapeModule::VolumeText(float volume) const {
    if (volume < 0) return "-";
    // Contracts and hand-unit securities trade in their own unit; shares show as lots.
    return g_MyformatVolume(m_bGjs ? 1 : m_bHandUnit, m_bZQ, volume);
}

void CTradeTapeModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kSchemeBackground]);
    CFont* oldFont = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    CPen* oldPen = pDC->SelectObject(&m_pen);
    for (int c = 0; c < m_Columns.columns; ++c) {
        DrawTitles(pDC, c);
        const CRect title = m_Columns.TitleRect(c);
        // The first column has no divider at its left; the view's own border flag decides on a
        // line there.
        if (c > 0) {
            pDC->MoveTo(title.left, m_Columns.area.top);
            pDC->LineTo(title.left, m_Columns.area.bottom);
        }
    }
    pDC->MoveTo(m_Columns.area.left, m_Columns.area.top + m_Columns.rowHeight - 1);
    pDC->LineTo(m_Columns.area.right, m_Columns.area.top + m_Columns.rowHeight - 1);
    if (m_pView && m_pView->m_bBorderLeft) {
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom);
    }
    const int from = std::max(m_nFirst, m_nLoadedFrom), to = std::min(m_nEnd, m_nLoadedTo);
    // Sides are worked out from the start of the held range, not of the page, so a first row
    // without a side of its own can continue a move above the page. With trades held from 900, row
    // 950 reads sides[50].
    const std::vector<int8_t> sides = TradeSides(m_Ticks, m_nLoadedFrom, to);
    for (int i = from; i < to; ++i) DrawTrade(pDC, i, sides[static_cast<size_t>(i - m_nLoadedFrom)]);
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CTradeTapeModule::DrawTitles(CDC* pDC, int column) {
    const CRect rc = m_Columns.TitleRect(column);
    const int time = TextWidth(pDC, "00:00:00");
    const int side = TextWidth(pDC, "B");
    // These offsets must match those in DrawTrade, or the titles no longer stand over their
    // values. ColumnWidth adds up the same parts.
    const int volumeRight = rc.right - kPad - side - 2;
    const int volumeLeft = volumeRight - TextWidth(pDC, kVolumeTemplate);
    const COLORREF colour = g_MyUiColor[kSchemeLabel];
    DrawCellText(pDC, CRect(rc.left + kPad, rc.top, rc.left + kPad + time, rc.bottom), "时间", colour,
                 DT_LEFT);
    DrawCellText(pDC, CRect(rc.left + kPad + time, rc.top, volumeLeft - kGap, rc.bottom), "价格", colour,
                 DT_RIGHT);
    DrawCellText(pDC, CRect(volumeLeft, rc.top, volumeRight, rc.bottom), "现手", colour, DT_RIGHT);
}

void CTradeTapeModule::DrawTrade(CDC* pDC, int index, int8_t side) {
    const tagBargainTick* t = Tick(index);
    const CRect rc = TradeRect(index);
    if (!t || rc.IsRectEmpty()) return;
    const int hhmmss = t->time;
    char time[16];
    // 93005 is split into 9, 30 and 5 and shows as 09:30:05.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hhmmss / 10000 % 100, hhmmss / 100 % 100,
                  hhmmss % 100);
    const int timeWidth = TextWidth(pDC, "00:00:00");
    const int sideWidth = TextWidth(pDC, "B");
    const int volumeRight = rc.right - kPad - sideWidth - 2;
    const int volumeLeft = volumeRight - TextWidth(pDC, kVolumeTemplate);
    DrawCellText(pDC, CRect(rc.left + kPad, rc.top, rc.left + kPad + timeWidth, rc.bottom), time,
                 g_MyUiColor[kSchemeLabel], DT_LEFT);
    DrawCellText(pDC, CRect(rc.left + kPad + timeWidth, rc.top, volumeLeft - kGap, rc.bottom),
                 PriceText(t->price, m_nDecimals), MoveColour(t->price, m_fPreClose), DT_RIGHT);
    const CStock* stock = g_MyGetStock(m_lStockID);
    const bool hongKong = stock && stock->IsHKStock();
    DrawCellText(pDC, CRect(volumeLeft, rc.top, volumeRight, rc.bottom), VolumeText(t->volume),
                 VolumeColour(t->volume, hongKong), DT_RIGHT);
    // This is the side carried on by TradeSides, which may differ from the trade's own; at 0 the
    // cell stays blank.
    if (side != 0) {
        DrawCellText(pDC, CRect(volumeRight + 2, rc.top, rc.right - kPad, rc.bottom), side > 0 ? "B" : "S",
                     g_MyUiColor[side > 0 ? kSchemeRise : kSchemeFall], DT_RIGHT);
    }
}

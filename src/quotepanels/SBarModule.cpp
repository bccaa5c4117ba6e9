// CSBarModule: the compact latest-trades list's data, paging, locating and replay.
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/TickPage.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cstring>

using namespace quotepanels;

namespace {

// Limits of the page size. In a low module the minimum wins, so the page may hold more rows than
// fit.
constexpr int kMinRows = 10;
constexpr int kMaxRows = 50;
constexpr int kTickDetailView = 6;

// Offsets in a 208-byte replay snapshot: time, last price, cumulative volume, cumulative deals
// (value 7) and the side byte.
constexpr size_t kReplayPrice = 4, kReplayVolume = 16, kReplayDeals = 24, kReplaySide = 108;

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for a float.
float ReplayFloat(const char* rec, size_t at) {
    float v = 0;
    std::memcpy(&v, rec + at, 4);
    return v;
}

}  // namespace

// Hands the base class this list's own push kind. Ten wanted trades match the smallest page until
// Size computes the real one.
CSBarModule::CSBarModule() : CTickListModule(kGjsCompactPushKind) {
    m_nWanted = 10;
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[6]);
}

CSBarModule::~CSBarModule() = default;

// Checks against the buffer's size, not the total or the loaded range, so an entry that has not
// been received yet can be returned; callers must limit the index themselves.
const tagBargainTick* CSBarModule::Tick(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Ticks.size())) return nullptr;
    return &m_Ticks[static_cast<size_t>(index)];
}

void CSBarModule::ApplyConfig() {
    // The old pen is released first, because a CPen holds one GDI handle at a time.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[6]);
}

// ---- Stock change ----------------------------------------------------------------------------------

void CSBarModule::Reset() {
    // -1 means that no total has been received, unlike 0, a known empty list. The buffer keeps its
    // old trades, but the empty loaded range keeps them from counting as held.
    m_nTotal = -1;
    m_nWanted = m_nRowsPerPage;
    m_nLoadedFrom = m_nLoadedTo = m_nFirst = m_nLast = 0;
    m_lLocateTime = 0;
    m_Builder.Clear();
}

void CSBarModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    m_fPreClose = 0;
    // Cleared before the lookup so that a stock missing from the table does not inherit the
    // previous one's traits. Reset leaves these flags alone, so m_bGjs still holds the new stock's
    // value when it is tested below.
    m_bPrice3Decimal = m_bHandUnit = m_bZQ = m_bGjs = 0;
    if (const CStock* stock = g_MyGetStock(lStockID)) TakeStockTraits(*stock);
    Reset();
    if (m_bGjs) RequestGjsQuote();
}

// ---- Page ------------------------------------------------------------------------------------------

void CSBarModule::Size(CRect rc) {
    CModule::Size(rc);
    const int before = m_nRowsPerPage;
    m_nRowHeight = (m_pChildView ? m_pChildView->m_nCharHeight : 12) + 1;
    // The 2 pixels are the one-pixel inset on each side that DrawRow uses. A height of 340 with
    // 13-pixel rows gives 338 / 13 = 26 rows; a height of 80 gives 6, raised to 10.
    m_nRowsPerPage = std::clamp((rc.Height() - 2) / m_nRowHeight, kMinRows, kMaxRows);
    // The newest page stays the newest page when it grows (the information bar closed below the
    // list, a larger window): it starts earlier rather than leaving its new rows empty.
    if (m_nRowsPerPage > before && m_nTotal > 0 && m_nLast == m_nTotal) {
        // With 100 trades, growing from 20 to 30 rows moves the start from 80 to 70 and keeps the
        // end at 100.
        m_nFirst = std::max(m_nTotal - m_nRowsPerPage, 0);
        Normalise();
    }
    // Must follow the page change, since the wanted count is derived from m_nFirst. Only growth
    // needs a request; a smaller page shows fewer of the same trades.
    UpdateWanted();
    if (m_nRowsPerPage > before) RequestData();
}

void CSBarModule::UpdateWanted() {
    // Counts back from the newest trade to the top of the page: total 100 and first 70 want 30.
    // Before a total is known, one page is wanted.
    m_nWanted = m_nTotal < 0 ? m_nRowsPerPage : m_nTotal - m_nFirst;
}

void CSBarModule::Normalise() {
    ClampTickPage(m_nFirst, m_nLast, m_nRowsPerPage, m_nTotal);
}

// Up and Down page through the list and return 1 even when the page cannot move; other keys go to
// the base class.
int CSBarModule::KeyDown(UINT nChar) {
    if (nChar != VK_UP && nChar != VK_DOWN) return CModule::KeyDown(nChar);
    if (m_nTotal <= 0) return 1;
    const int before = m_nFirst;
    m_nFirst += nChar == VK_UP ? -m_nRowsPerPage : m_nRowsPerPage;
    Normalise();
    if (m_nFirst == before) return 1;
    // When GrowWanted reports true, nothing is painted here; AfterTicks repaints once the reply
    // has filled the page. Otherwise the page is painted only if it is wholly loaded.
    if (GrowWanted(m_nWanted, m_nTotal, m_nFirst))
        RequestData();
    else if (m_nLoadedFrom <= m_nFirst && m_nLoadedTo >= m_nLast)
        Repaint();
    return 1;
}

void CSBarModule::LocateBargins(LONG hhmm) {
    // Converts to the hhmmss form of the trade times: 935 becomes 93500. If nothing is loaded yet,
    // the time stays pending and AfterTicks resumes the search.
    m_lLocateTime = hhmm * 100;
    if (m_nLoadedTo > m_nLoadedFrom) ContinueLocate();
}

// One step of a search that can span several replies. While the oldest loaded trade is later than
// the target and older ones exist, it pages up and returns; otherwise it places the page and
// clears the target. A target of 0 means no search is pending.
void CSBarModule::ContinueLocate() {
    if (m_lLocateTime == 0 || m_nLoadedTo <= m_nLoadedFrom) return;
    const tagBargainTick* oldest = Tick(m_nLoadedFrom);
    if (oldest && oldest->time > m_lLocateTime && m_nLoadedFrom > 0) {
        KeyDown(VK_UP);  // the reply continues the search
        return;
    }
    int at = -1;
    // Relies on trades being in time order: for target 93500 among 93458 and 93503, the page
    // starts at 93503.
    for (int i = m_nLoadedFrom; i < m_nLoadedTo; ++i) {
        if (m_Ticks[static_cast<size_t>(i)].time >= m_lLocateTime) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        // Every loaded trade is earlier than the target, so the start is set past the end and
        // Normalise brings the page back within the list.
        m_nFirst = m_nTotal;
        Normalise();
    } else {
        m_nFirst = at;
        m_nLast = at + m_nRowsPerPage;
        if (m_nLast > m_nTotal) {
            // Shifts the page back by its overhang: a match at 90 of 100 with 20 rows would end at
            // 110, so the page becomes 80 to 100.
            m_nFirst = std::max(0, m_nFirst - (m_nLast - m_nTotal));
            m_nLast = m_nTotal;
        }
    }
    // Ends the search, so later replies do not move the page again.
    m_lLocateTime = 0;
    if (m_nLoadedFrom <= m_nFirst && m_nLoadedTo >= m_nLast) Repaint();
}

// ---- Quote server ----------------------------------------------------------------------------------

void CSBarModule::RequestData() {
    // During a replay Review fills the list. The same test in ProcData keeps live replies from
    // mixing with the replayed trades.
    if (m_bReview || m_lStockID < 0) return;
    CTickListModule::RequestData();
}

void CSBarModule::ProcData(int nFlag) {
    if (m_bReview || m_lStockID < 0) return;
    CTickListModule::ProcData(nFlag);
}

// Returning false makes the callers drop the whole batch. ReserveTicks runs after the total is
// taken and before any trade is stored, because the callers write into m_Ticks by index.
bool CSBarModule::TakeTotal(int total) {
    if (total > kMaxTicks) {
        TRACE("quotepanels: compact list over its cap (%d)\n", total);
        return false;
    }
    TakeTickTotal({m_nTotal, m_nFirst, m_nLast, m_nLoadedFrom, m_nRowsPerPage}, total, m_nTotal <= 0,
                  [this] { Normalise(); });
    ReserveTicks(m_Ticks, m_nTotal);
    return true;
}

bool CSBarModule::ReadTickReply(const char* body, size_t length, int redraw) {
    // The qualified name is needed: inside the class, the plain name finds this member function
    // instead of the parser.
    const auto reply = quotepanels::ReadTickReply(body, length, HasShortTickPrices(m_lStockID), m_nTotal);
    if (!reply || reply->stockId != m_lStockID) return false;
    if (!TakeTotal(reply->total)) return false;
    m_bContinuous = reply->push;
    const int start = reply->start;
    // The total has been taken by now, so the reply counts as read even though it brings no usable
    // trades.
    if (start < 0 || reply->count < 0) return true;
    std::copy(reply->records.begin(), reply->records.end(), m_Ticks.begin() + start);
    const int end = std::min<int>(start + reply->count, m_nTotal);
    // The loaded range must have no gaps. With nothing held and a start of 60, keeping
    // m_nLoadedFrom at 0 would mark trades 0 to 59 as received; the range therefore restarts at
    // 60. Pushes do not move the page this way.
    if (m_bContinuous == 0 && start > m_nLoadedTo) {
        // A fresh run past what is held: the page starts there.
        m_nLoadedFrom = start;
        m_nFirst = start;
        m_nLast = std::min(start + m_nRowsPerPage, m_nTotal);
    }
    AfterTicks(start, end, redraw);
    return true;
}

// Common end of both servers' batches: widens the loaded range, repaints only when it covers the
// whole visible page, then resumes a pending search, even if the list is hidden.
void CSBarModule::AfterTicks(int start, int end, int redraw) {
    m_nLoadedFrom = std::min(m_nLoadedFrom, start);
    m_nLoadedTo = std::max(m_nLoadedTo, end);
    if (m_nLoadedFrom <= m_nFirst && m_nLoadedTo >= m_nLast && redraw && !m_bHide) Repaint();
    ContinueLocate();
}

void CSBarModule::RemoveData(int nFlag) {
    if (m_bReview) return;
    // The precious-metals quote is cancelled whatever nFlag says; the tick request is cancelled
    // only when nFlag is set.
    RemoveGjsQuote(1);
    if (nFlag && quotepanels::ChildQuoteSession()) CancelSlot(*quotepanels::ChildQuoteSession(), m_dwTickID);
}

// ---- Precious-metals server ------------------------------------------------------------------------

void CSBarModule::RemoveGjsQuote(int flag) {
    if (flag && quotepanels::ChildGjsSession()) CancelSlot(*quotepanels::ChildGjsSession(), m_dwGjsQuoteID);
}

void CSBarModule::TakeGjsBatch(int redraw, const TickBatch& batch, const std::vector<tagBargainTick>& ticks) {
    ApplyTicks(redraw, batch, ticks);
}

void CSBarModule::ApplyTicks(int redraw, const TickBatch& batch, const std::vector<tagBargainTick>& ticks) {
    // The copy below indexes ticks by the batch's count, so the two must agree.
    if (static_cast<int>(ticks.size()) != batch.count) return;
    // A batch for another stock discards what is held and asks again for the current stock's
    // trades.
    if (batch.stockId != m_lStockID) {
        Reset();
        RequestGjsTicks();
        return;
    }
    if (batch.total < 0 || batch.first < 0 || !TakeTotal(batch.total)) return;
    // Trades past the total are cut off: first 95, count 10 and total 100 store five.
    const int end = std::min(batch.first + batch.count, m_nTotal);
    for (int i = batch.first; i < end; ++i)
        m_Ticks[static_cast<size_t>(i)] = ticks[static_cast<size_t>(i - batch.first)];
    AfterTicks(batch.first, end, redraw);
}

// ---- Clicks ----------------------------------------------------------------------------------------

void CSBarModule::LButtonDblClk(CPoint) {
    if (!m_pChildView) return;
    m_pChildView->ActivePanelView(kTickDetailView, 0);
    // The current view is read after the switch, so the stock goes to the view that is active
    // then.
    if (m_pChildView->m_pCurView) m_pChildView->m_pCurView->SetStockID(m_lStockID);
}

// ---- Replay ----------------------------------------------------------------------------------------

void CSBarModule::StartReview() {
    // The replay starts from a known empty list, 0 rather than -1. The page end already spans a
    // full page, and Draw stops at the total.
    m_nTotal = 0;
    m_nFirst = 0;
    m_nLast = m_nRowsPerPage;
    m_nLoadedFrom = m_nLoadedTo = 0;
    if (static_cast<int>(m_Ticks.size()) < m_nRowsPerPage)
        m_Ticks.resize(static_cast<size_t>(m_nRowsPerPage));
    CModule::StartReview();
}

void CSBarModule::Review(LONG lTime) {
    // Kept before m_lReviewTime is overwritten, so that ReplayTrades can recognise a step
    // backwards.
    const LONG previousTime = m_lReviewTime;
    CModule::Review(lTime);
    m_lReviewTime = lTime;
    // Works on a copy with the -1 of an unknown total raised to 0; the members change only if
    // replay data was available.
    int count = std::max(m_nTotal, 0);
    const int appended = ReplayTrades(m_pReviewData, lTime, previousTime, m_nReviewDate, m_nReviewPos,
                                      m_Ticks, count, m_nRowsPerPage);
    if (appended < 0) return;
    m_nTotal = count;
    m_nFirst = m_nLoadedFrom = 0;
    m_nLast = m_nLoadedTo = count;
    if (appended && !m_bHide) Repaint();
}

// Turns cumulative snapshots into single trades and keeps the latest cap of them. The caller holds
// date and pos between calls, so each step reads only new records. Returns -1 without replay data,
// 1 if trades were added, otherwise 0.
int quotepanels::ReplayTrades(CDataMng* data, LONG time, LONG previousTime, int& date, int& pos,
                              std::vector<tagBargainTick>& ticks, int& count, int cap) {
    auto* holder = dynamic_cast<CReviewData*>(data);
    if (!holder || !holder->m_pData) return -1;
    cap = std::max(cap, 1);
    const int day = static_cast<int>(holder->m_head[0]);
    // Another day or an earlier time cannot be reached by reading on, so the list is rebuilt from
    // the first record.
    if (day != date || time < previousTime) {
        pos = 0;
        date = day;
        count = 0;
    }
    const int records = std::min(holder->m_nCount, holder->m_nCapacity);
    if (static_cast<int>(ticks.size()) < cap) ticks.resize(static_cast<size_t>(cap));
    count = std::clamp(count, 0, cap);
    int appended = 0;
    while (pos < records) {
        const char* rec = holder->Record(pos);
        tagBargainTick t;
        std::memcpy(&t.time, rec, 4);
        // pos stays on this record, so the next step begins with it.
        if (t.time > time) break;
        const char* before = pos > 0 ? holder->Record(pos - 1) : nullptr;
        t.price = ReplayFloat(rec, kReplayPrice);
        // Volumes are running totals: 1200 followed by 1500 gives a trade of 300, and the first
        // record counts in full. The difference uses the previous record, not the previous list
        // entry, so dropped entries do not matter.
        t.volume = ReplayFloat(rec, kReplayVolume) - (before ? ReplayFloat(before, kReplayVolume) : 0);
        t.count = platform::ClampedTruncate<int16_t>(ReplayFloat(rec, kReplayDeals) -
                                                     (before ? ReplayFloat(before, kReplayDeals) : 0));
        t.side = static_cast<int8_t>(rec[kReplaySide]);
        if (count >= cap) {
            // The window is full, so the oldest trade is dropped by moving the others down one
            // place; with a cap of 1 there is nothing to move.
            std::move(ticks.begin() + 1, ticks.begin() + count, ticks.begin());
            --count;
        }
        ticks[static_cast<size_t>(count++)] = t;
        ++pos;
        appended = 1;
    }
    return appended;
}

void CSBarModule::EndReview() {
    // Puts the total back to -1, so that the next live total is treated as the first.
    Reset();
    CModule::EndReview();
}

// ---- Repainting ------------------------------------------------------------------------------------

void CSBarModule::Repaint() {
    // Counted before the window test, so calls without a window or with an empty rectangle are
    // included.
    ++m_nRepaints;
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || m_rect.IsRectEmpty()) return;
    // FALSE skips the background erase, and UpdateWindow paints at once instead of waiting for the
    // message queue.
    m_pOwner->InvalidateRect(&m_rect, FALSE);
    m_pOwner->UpdateWindow();
}

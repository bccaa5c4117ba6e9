/*
 * Keeps the trades of one stock on one day and shows a page of them at a time, fetching older ones
 * as the view moves back. RequestData asks the quote socket for m_nWanted trades, counted back
 * from the latest; ProcData later takes the reply, stores each trade at its number within the day
 * and redraws. m_nFirst to m_nEnd is the page shown, m_nLowest to m_nLoadedEnd the part received,
 * both with the end excluded, and m_nTotal is -1 until the first reply. Scrolling sends a new
 * request only when the page reaches further back than was asked for before.
 */
#include "src/intradaychart/HisBarModule.h"

#include "src/intradaychart/OffscreenDraw.h"
#include "src/intradaychart/PaneDraw.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/core/ByteReader.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

constexpr size_t kReplyHeadBytes = 18;  // stock, date, reference price, total, first, count
constexpr int kFrameColour = 6;
constexpr int kTimeColour = 10;
constexpr int kVolumeColour = 8;
constexpr int kBigOrderColour = 28;
constexpr int kBigOrderHands = 499;  // a trade of more hands is a big one

}  // namespace

namespace intraday {

// Decodes a reply whose head is big-endian and whose trade records are little-endian. The head is
// checked before anything is stored, so a bad head leaves the caller's reply untouched.
bool ReadDayTicksReply(std::string_view body, DayTicksReply& reply) {
    platform::ByteReader head(body, platform::ByteOrder::Big);
    int32_t stockId = 0, date = 0;
    float refPrice = 0;
    int16_t total = 0, first = 0;
    uint16_t count = 0;
    if (!head.I32(stockId) || !head.I32(date) || !head.F32(refPrice) || !head.I16(total) ||
        !head.I16(first) || !head.U16(count))
        return false;
    if (total < 0 || total > kMaxDayTicks || first < 0) return false;
    // The subtraction cannot wrap, since reading the head has already proved that its 18 bytes are
    // there.
    if (size_t{count} * kDayTickBytes > body.size() - kReplyHeadBytes) return false;
    reply.stockId = stockId;
    reply.date = date;
    reply.refPrice = refPrice;
    reply.total = total;
    reply.first = first;
    reply.ticks.assign(count, DayTick{});
    platform::ByteReader records(body.substr(kReplyHeadBytes), platform::ByteOrder::Little);
    // Each record takes 16 bytes: three four-byte fields, the side byte and three bytes skipped.
    for (DayTick& t : reply.ticks) {
        records.I32(t.time);
        records.F32(t.price);
        records.F32(t.volume);
        records.U8(t.side);
        records.Skip(3);
    }
    return records.Ok();
}

// The body is ten bytes: stock, date, and a two-byte count, which is why the wanted number is held
// to 0-32767.
std::string DayTicksRequest(LONG stockId, LONG date, int wanted) {
    std::string body(10, '\0');
    const short want = static_cast<short>(std::clamp(wanted, 0, 32767));
    g_MyInt2Buf(body.data(), &stockId, 4);
    g_MyInt2Buf(body.data() + 4, &date, 4);
    g_MyInt2Buf(body.data() + 8, &want, 2);
    return body;
}

}  // namespace intraday

// This id ties the module's requests, cancellations and replies on the socket together.
CHisBarModule::CHisBarModule() : m_dwDataID(static_cast<DWORD>(g_MyGetControlID())) {}

CHisBarModule::~CHisBarModule() = default;

CClientSocket* CHisBarModule::QuoteSocket() const {
    return m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
}

// ---- state ---------------------------------------------------------------------------------

void CHisBarModule::Change() {
    // Forgets the loaded day. A total of -1 means that no reply has come yet, unlike 0, which is a
    // day without trades; until then one page is wanted.
    m_fRefPrice = 1.0f;
    m_nTotal = -1;
    m_nWanted = m_nRows;
    m_nLowest = m_nLoadedEnd = m_nFirst = m_nEnd = 0;
    m_Ticks.clear();
    m_Ticks.shrink_to_fit();
    // m_nCapacity stands for the number of usable elements in m_Ticks and guards the indexing
    // elsewhere, so the two must be reset together.
    m_nCapacity = 0;
}

void CHisBarModule::CalcWant() {
    // The wanted trades run from the first shown one to the end of the day: with 1000 trades and
    // the page starting at 940, that is 60.
    m_nWanted = m_nTotal < 0 ? m_nRows : m_nTotal - m_nFirst;
}

void CHisBarModule::CalcDraw() {
    // Holds the page inside the list. Callers set m_nFirst to m_nTotal to get the last page: with
    // 1000 trades and 20 rows this makes 980 to 1000, and with only 12 trades 0 to 12.
    m_nFirst = std::max(0, m_nFirst);
    m_nFirst = std::min(m_nFirst, std::max(0, m_nTotal - m_nRows));
    m_nEnd = std::min(m_nFirst + m_nRows, m_nTotal);
}

void CHisBarModule::AllocMem() {
    // The 50 spare elements let a few new trades arrive without another reallocation. If memory
    // runs out, the buffer is emptied and the capacity of 0 keeps ProcData from storing and
    // DrawLine from reading.
    const int capacity = m_nTotal + 50;
    try {
        std::vector<intraday::DayTick> grown(static_cast<size_t>(capacity));
        std::copy(m_Ticks.begin(), m_Ticks.begin() + std::min<size_t>(m_Ticks.size(), grown.size()),
                  grown.begin());
        m_Ticks.swap(grown);
        m_nCapacity = capacity;
    } catch (const std::bad_alloc&) {
        m_Ticks.clear();
        m_nCapacity = 0;
    }
}

void CHisBarModule::SetStockID(LONG lStockID) {
    // Setting the same stock again keeps the loaded trades and the date.
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    const CStock* stock = g_MyGetStock(lStockID);
    m_bPrice3Decimal = stock && stock->IsPrice3Decimal();
    m_bHandUnit = stock && stock->IsHandUnit();
    m_bBond = stock && stock->IsZQ();
    // No date is chosen for the new stock; the next reply supplies one. Nothing is requested here.
    m_lDate = 0;
    Change();
}

void CHisBarModule::ChangeHisDate(LONG date) {
    if (date == m_lDate) return;
    const LONG old = m_lDate;
    // The old day's trades go first, and the request comes last because it reads the new m_lDate.
    Change();
    m_lDate = date;
    if (old == 0 || date == 0) CalcWant();
    RequestData();
}

void CHisBarModule::Size(CRect rc) {
    CModule::Size(rc);
    const int textHeight = m_pChildView && m_pChildView->m_nCharHeight > 0 ? m_pChildView->m_nCharHeight
                                                                           : intraday::Metrics().lineHeight;
    m_nRowHeight = textHeight + 1;
    // Two pixels go to the frame, and at least one row remains: a height of 302 with rows of 15
    // gives 300 / 15 = 20.
    m_nRows = std::max(1, (rc.Height() - 2) / m_nRowHeight);
    CalcWant();
}

// ---- requests and replies -------------------------------------------------------------------

void CHisBarModule::RequestData() {
    intraday::SendRequest(QuoteSocket(), m_dwDataID, intraday::kDayTicksType,
                          intraday::DayTicksRequest(m_lStockID, m_lDate, m_nWanted));
}

void CHisBarModule::RemoveData() {
    intraday::CancelRequest(QuoteSocket(), m_dwDataID);
}

void CHisBarModule::ProcData(int nFlag) {
    // Picks up the reply to this module's request, stores its trades and, while a time is being
    // looked for, carries that search on.
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwDataID);
    if (!slot) return;
    intraday::DayTicksReply reply;
    if (!intraday::ReadDayTicksReply(std::string_view(slot->m_pRecvBuf, slot->m_nRecvLen), reply)) {
        OutputDebugString("CHisBarModule: trade reply cut short or out of range, dropped");
        return;
    }
    // A reply for the stock shown before can still arrive after a change of stock.
    if (reply.stockId != m_lStockID) return;
    m_lDate = reply.date;
    m_fRefPrice = reply.refPrice;
    // The first reply opens the last page. m_nLowest starts at the total so that the minimum taken
    // further down picks up reply.first instead of the 0 left by Change.
    if (m_nTotal < 0) {
        m_nTotal = reply.total;
        m_nFirst = m_nTotal;
        CalcDraw();
        m_nLowest = m_nTotal;
    } else if (reply.total > m_nTotal) {
        // Has to be read before m_nTotal changes. Only a view that stood at the end follows new
        // trades; one scrolled back stays where it is.
        const bool showedLast = m_nEnd == m_nTotal;
        m_nTotal = reply.total;
        if (showedLast) {
            // With 20 rows from trade 0, growing to 25 trades moves the page to 5-25, while
            // growing from 15 to 18 only extends its end.
            if (m_nFirst + m_nRows < m_nTotal) {
                m_nFirst = m_nTotal;
                CalcDraw();
            } else {
                m_nEnd = m_nTotal;
            }
        }
    }
    if (m_nCapacity < m_nTotal) AllocMem();
    const int count = static_cast<int>(reply.ticks.size());
    for (int k = 0; k < count; ++k) {
        const int index = reply.first + k;
        // Stops at trades beyond the day's total, and at once if the buffer could not be
        // allocated.
        if (index >= m_nTotal || index >= m_nCapacity) break;
        m_Ticks[static_cast<size_t>(index)] = reply.ticks[static_cast<size_t>(k)];
    }
    m_nLowest = std::min(m_nLowest, reply.first);
    m_nLoadedEnd = std::max(m_nLoadedEnd, std::min(reply.first + count, m_nTotal));
    if (ShownLoaded() && nFlag && !m_bHide) DrawNow();
    // A pending search pages back and asks again; the next reply comes through here once more,
    // until the loaded part reaches the time. 0 means that no search is pending.
    if (m_lLocateTime) {
        if (LocateNeedsEarlier()) {
            KeyDown(VK_UP);
        } else {
            LocateDraw();
            m_lLocateTime = 0;
        }
    }
}

// ---- scrolling and locating -----------------------------------------------------------------

int CHisBarModule::KeyDown(UINT nChar) {
    if (m_nTotal <= 0) return 1;
    const int old = m_nFirst;
    switch (nChar) {
        case VK_PRIOR:
        case VK_UP:
            m_nFirst -= m_nRows;
            break;
        case VK_NEXT:
        case VK_DOWN:
            m_nFirst += m_nRows;
            break;
        case VK_HOME:
            m_nFirst = 0;
            break;
        default:
            // Any other key, End included, goes to the last page.
            m_nFirst = m_nTotal;
            break;
    }
    CalcDraw();
    if (m_nFirst == old) return 1;
    const int oldWanted = m_nWanted;
    CalcWant();
    // m_nWanted keeps the largest number asked for. With 1000 trades and 20 rows, paging up from
    // 980 raises it from 20 to 40 and sends a request; paging down again computes 20, so 40 is put
    // back and the rows come from memory.
    if (m_nWanted > oldWanted) {
        RequestData();  // the reply draws the new rows
    } else {
        m_nWanted = oldWanted;
        if (ShownLoaded()) DrawNow();
    }
    return 1;
}

bool CHisBarModule::LocateNeedsEarlier() const {
    // Everything from the first trade on is here: nothing earlier to ask for.
    if (m_nLowest <= 0) return false;
    // Nothing usable is loaded yet; this also protects the index in the next line.
    if (m_nLowest >= m_nLoadedEnd || m_nLowest >= m_nCapacity) return true;
    return m_lLocateTime < m_Ticks[static_cast<size_t>(m_nLowest)].time;
}

void CHisBarModule::LocateTicks(LONG hhmm) {
    // Trade times are compared as hhmmss, so 1030 becomes 103000.
    m_lLocateTime = hhmm * 100;
    if (m_nTotal <= 0) return;  // the reply locates it
    if (LocateNeedsEarlier()) {
        KeyDown(VK_UP);
    } else {
        LocateDraw();
        m_lLocateTime = 0;
    }
}

void CHisBarModule::LocateDraw() {
    // Puts the first loaded trade at or after the wanted time in the top row. Callers clear
    // m_lLocateTime only afterwards, as the search reads it.
    int found = -1;
    const int end = std::min(m_nLoadedEnd, m_nCapacity);
    for (int i = std::max(0, m_nLowest); i < end; ++i) {
        if (m_Ticks[static_cast<size_t>(i)].time >= m_lLocateTime) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        m_nFirst = found;
        m_nEnd = m_nFirst + m_nRows;
        // Too few trades follow to fill the page, so it slides back: found at 990 of 1000 with 20
        // rows, it shows 980 to 1000.
        if (m_nEnd > m_nTotal) {
            m_nEnd = m_nTotal;
            m_nFirst = std::max(0, m_nTotal - m_nRows);
        }
    } else {
        // Every loaded trade is earlier than the wanted time, so the last page is shown.
        m_nFirst = m_nTotal;
        CalcDraw();
    }
    if (ShownLoaded() && m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) DrawNow();
}

// ---- drawing --------------------------------------------------------------------------------

void CHisBarModule::DrawNow() {
    if (!m_pOwner || !::IsWindow(m_pOwner->m_hWnd) || m_rect.IsRectEmpty()) return;
    intraday::DrawOffscreen(*this, m_pOwner);
}

void CHisBarModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    CBrush frame(intraday::Colour(kFrameColour));
    pDC->FrameRect(&m_rect, &frame);
    for (int i = m_nFirst; i < m_nEnd; ++i) DrawLine(pDC, i, m_nFirst);
}

void CHisBarModule::DrawLine(CDC* pDC, int index, int first) {
    // The shown range can exceed the buffer when its allocation failed; such rows are left
    // undrawn.
    if (index < 0 || index >= m_nCapacity) return;
    const intraday::DayTick& tick = m_Ticks[static_cast<size_t>(index)];
    CRect rc = m_rect;
    rc.DeflateRect(3, 3);
    const int width = rc.Width();
    const int top = rc.top + m_nRowHeight * (index - first);
    const CRect row(rc.left, top + 1, rc.right, top + m_nRowHeight);
    pDC->FillSolidRect(&row, intraday::Colour(0));
    CFont* font = intraday::Metrics().chart;
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const char market = stock ? stock->m_cMarket : 0;

    // Time takes a quarter of the width, price a third and volume the rest.
    const CRect timeCell(row.left, row.top, row.left + width / 4, row.bottom);
    const int hhmm = CStock::Sec2Min(tick.time, market);
    CString text;
    text.Format("%02d:%02d", hhmm / 100, hhmm % 100);
    intraday::Text(pDC, text, timeCell, intraday::Colour(kTimeColour), DT_LEFT);

    const CRect priceCell(timeCell.right + 1, row.top, timeCell.right + 1 + width / 3, row.bottom);
    // Entry 3 is for a price above the reference price, 4 for one below and 5 for an equal one.
    const int colour = tick.price > m_fRefPrice ? 3 : (tick.price < m_fRefPrice ? 4 : 5);
    CField::DrawFloat(pDC, tick.price, priceCell, intraday::Colour(colour), font, font, m_bPrice3Decimal, 0);

    const CRect volumeCell(priceCell.right + 1, row.top, row.right, row.bottom);
    if (stock && stock->IsIndex()) {
        // The small addition keeps a float just under a whole number, such as 2.99999, from being
        // cut down to 2.
        text.Format("%d", platform::ClampedTruncate<int>(tick.volume + 0.05f));
        intraday::Text(pDC, text, volumeCell, intraday::Colour(kVolumeColour), DT_RIGHT);
    } else {
        const bool hongKong = stock && stock->IsHKStock();
        // The hands only decide the colour; DrawBS gets the raw volume. At 100 shares to a hand,
        // 50,000 shares make 500 hands and count as big, 49,900 make 499 and do not.
        int hands = 0;
        if (m_bHandUnit)
            hands = platform::ClampedTruncate<int>(tick.volume + 0.05f);
        else if (m_bBond)
            hands = platform::ClampedTruncate<int>(tick.volume / 10 + 0.5f);
        else
            hands = platform::ClampedTruncate<int>(tick.volume / 100 + 0.05f);
        const int colourEntry = (hands > kBigOrderHands && !hongKong) ? kBigOrderColour : kVolumeColour;
        CField::DrawBS(pDC, tick.volume, static_cast<char>(tick.side), volumeCell,
                       intraday::Colour(colourEntry), font, m_bHandUnit, m_bBond, hongKong);
    }
    // The chart font must not stay selected in the caller's DC.
    if (old) pDC->SelectObject(old);
}

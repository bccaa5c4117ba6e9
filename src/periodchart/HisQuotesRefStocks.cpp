/*
 * Fetches the bars of stocks laid over a period chart, adjusts their prices and keeps the list of
 * such overlays. Each overlay asks on one of two slots, and replies are merged into m_Source,
 * where m_nLoadFirst and m_nLoadEnd bound the loaded part. CalcDrawDays then groups that part into
 * runs in m_Map, and Fresh folds each run into one bar of m_Drawn before the owner paints. Period,
 * screen size and adjustment mode are read from the owning chart, so m_pOwner must be set before
 * anything is requested. While m_bPending is set, the manager hides the overlay's bars from its
 * readers.
 */
#include "src/periodchart/HisQuotesRefStocks.h"

#include "src/periodchart/HisQuotes.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/NumberFormat.h"
#include "src/datalink/CommData.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/BarFold.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"

#include <algorithm>

using namespace periodchart;

namespace {

CClientSocket* SocketOf(CChildView* view) {
    return view ? &view->m_DataSocket : nullptr;
}

// Keys are compared as unsigned numbers, since a large one turns negative in a LONG: 2501011030 is
// stored as -1793956266 and would otherwise sort before every smaller key.
int64_t Key(LONG value) {
    return static_cast<uint32_t>(value);
}

}  // namespace

// Two separate ids give the period request and the one-minute request a slot each, so either can
// be cancelled or answered without the other.
CHisQuotesRefStocks::CHisQuotesRefStocks(ST_HIS_REF_STOCK_TYPE kind) : m_nKind(kind) {
    m_dwDayID = static_cast<DWORD>(g_MyGetControlID());
    m_dwMinuteID = static_cast<DWORD>(g_MyGetControlID());
    m_Power.m_bAscend = 0;
}

// Both slots are cancelled here, so the manager can delete an overlay while a request is still
// out.
CHisQuotesRefStocks::~CHisQuotesRefStocks() {
    RemoveData();
    RemoveData_1Minute();
}

// An unknown stock, an index or a market other than 0 and 1 ends with no records, and Fresh then
// leaves its prices unscaled. Market 1 looks its records up by the last six digits: 1399001
// becomes 399001.
void CHisQuotesRefStocks::LoadPower() {
    m_Power.RemoveAll();
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock || stock->IsIndex()) return;
    if (stock->m_cMarket == 0)
        g_MyLoadPowerById(m_Power, m_lStockID);
    else if (stock->m_cMarket == 1)
        g_MyLoadPowerById(m_Power, m_lStockID % 1000000);
}

void CHisQuotesRefStocks::RequestData() {
    if (!m_pOwner) return;
    if (m_pOwner->m_nPeriod == kPeriod1Min) {
        RequestData_1Minute();
        return;
    }
    // A total of -1 means nothing has been received since the last Change, so the adjustment
    // records are read once per series and not again for each older page.
    if (m_nTotal == -1) LoadPower();
    const int16_t kind = m_pOwner->m_nPeriod <= kPeriodYear ? kDayKind : kFiveMinuteKind;
    const auto count = static_cast<int16_t>(m_pOwner->m_nScreenBars + 200);
    // The wait starts only if the request really went out; otherwise the overlay would be hidden
    // for an answer that cannot come.
    if (intraday::SendRequest(SocketOf(m_pChildView), m_dwDayID, kPeriodDataType,
                              EncodePeriodRequest(m_lStockID, kind, count, m_nWant)))
        m_Wait.Sent(m_bPending);
}

// The first request carries time 0 and flag 0. Later ones carry the time of the last page taken
// and flag 1, and TakeOneMinuteReply puts their bars in front of those held.
void CHisQuotesRefStocks::RequestData_1Minute() {
    intraday::SendRequest(SocketOf(m_pChildView), m_dwMinuteID, intraday::kOneMinuteType,
                          intraday::EncodeOneMinuteRequest(m_lStockID, static_cast<int32_t>(m_dwMinuteSince),
                                                           m_dwMinuteSince > 0 ? 1 : 0));
}

void CHisQuotesRefStocks::RemoveData() {
    intraday::CancelRequest(SocketOf(m_pChildView), m_dwDayID);
}

void CHisQuotesRefStocks::RemoveData_1Minute() {
    intraday::CancelRequest(SocketOf(m_pChildView), m_dwMinuteID);
}

// Both slots are looked at on every call, as a reply may be waiting on either one.
void CHisQuotesRefStocks::ProcData(int redraw) {
    if (CCommData* slot = intraday::TakeReply(SocketOf(m_pChildView), m_dwDayID)) {
        if (!TakePeriodReply(slot->m_pRecvBuf, slot->m_nRecvLen, redraw))
            ::OutputDebugStringA("period chart: overlay period-data reply dropped\n");
    }
    Data_1Minute();
}

void CHisQuotesRefStocks::Data_1Minute() {
    if (CCommData* slot = intraday::TakeReply(SocketOf(m_pChildView), m_dwMinuteID)) {
        if (!TakeOneMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen))
            ::OutputDebugStringA("period chart: overlay one-minute reply dropped\n");
    }
}

// Merges one page into the loaded range, then either draws or asks for the next page. Returns
// false only for a reply that is refused; one without bars is accepted and ends the wait.
bool CHisQuotesRefStocks::TakePeriodReply(const char* body, size_t length, int redraw) {
    if (!m_pOwner) return false;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const bool shortPrice = stock && (stock->m_dwType & 0x2002) != 0;
    PeriodReplyHead head;
    std::vector<PeriodRecord> records;
    if (!ReadPeriodReply(body, length, shortPrice, head, records)) return false;
    // Refuses a late answer from before a switch between day and five-minute bars. Day, week and
    // month charts share the day kind, so a late answer among those is still usable.
    const int16_t expected = m_pOwner->m_nPeriod <= kPeriod1Min ? kDayKind : kFiveMinuteKind;
    if (head.stockId != m_lStockID || head.kind != expected) return false;
    if (head.total < 0) {
        // The server holds no bars of this stock (an index it does not serve, say): the overlay
        // stops waiting, stays empty and so is not drawn; it asks again with the next period.
        if (!head.update) m_bPending = 0;
        return true;
    }
    if (head.total > kMaxTotal) return false;

    // Used only for an update, as the force argument of Fresh. With 500 bars known, an update
    // starting at 499 touches just the last bar and leaves it 0, while one starting at 400 sets
    // it.
    int restart = 0;
    if (m_nTotal == -1) {
        m_nTotal = head.total;
        restart = 1;
    } else if (head.total > m_nTotal) {
        m_nTotal = head.total;
    } else if (head.start + 1 != m_nTotal) {
        restart = 1;
    }
    if (m_nSize < m_nTotal) AllocMem();
    if (head.start < 0) {
        // An answer without bars ends the wait as well.
        if (!head.update) m_bPending = 0;
        return true;
    }
    if (!head.update) m_Wait.Answered(m_bPending);

    const int end = std::min<int>(head.start + head.count, m_nTotal);
    // A load end of 0 marks an empty range, so the first page sets the start whatever its
    // position. With 300 to 500 held, a page of 200 bars from 100 moves the start to 100 and
    // leaves the end at 500.
    if (m_nLoadEnd == 0 || head.start < m_nLoadFirst) m_nLoadFirst = head.start;
    if (end > m_nLoadEnd) m_nLoadEnd = static_cast<short>(end);
    for (int i = head.start; i < end; ++i) {
        const size_t r = static_cast<size_t>(i - head.start);
        // The head's count may exceed the records read, and the range may exceed the buffer;
        // copying stops at whichever ends first.
        if (r >= records.size() || i >= m_nSize) break;
        const PeriodRecord& rec = records[r];
        CHisDay& b = m_Source[static_cast<size_t>(i)];
        b = SourceBar(rec);
    }

    CalcDrawDays();
    if (head.update) {
        Fresh(m_nLoadFirst, m_nLoadEnd, restart, redraw);
        return true;
    }
    const int screen = m_pOwner->m_nScreenBars;
    const int need = screen + 200;
    const int loaded = m_nLoadEnd - m_nLoadFirst;
    const bool whole = m_pOwner->WantsWholeSeries();
    // Enough bars is not enough for long periods, so drawn runs are counted too. With a 100-bar
    // screen, 300 loaded days satisfy a day chart, but fold into about 60 weeks and call for more.
    // Reaching index 0 always ends the paging, as nothing older exists.
    if ((loaded >= need && m_nCount >= screen && !whole) || m_nLoadFirst <= 0) {
        m_bPending = 0;
        // Asks again only when the last request has been filled. With a total of 1000, m_nWant 0
        // and 300 bars needed, the load start must have come down to 700; until then further pages
        // are awaited and nothing is sent.
        Fresh(m_nLoadFirst, m_nLoadEnd, 1, redraw);
    } else if (loaded >= need && m_nLoadFirst <= m_nTotal - m_nWant - need) {
        CalcWant();
        RequestData();
    }
    return true;
}

// A page goes to one of three places: the first fills the space up to kOneMinuteNewest, an update
// is appended or overwrites the tail, and any other page goes in front of the bars held. Accepted
// bars are regrouped and drawn at once.
bool CHisQuotesRefStocks::TakeOneMinuteReply(const char* body, size_t length) {
    if (!m_pOwner) return false;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const bool shortPrice = stock && (stock->m_dwType & 0x2002) != 0;
    intraday::OneMinuteReplyHead head;
    std::vector<CHisDay> bars;
    if (!intraday::ReadOneMinuteReply(body, length, shortPrice, head, bars)) return false;
    if (head.stockId != m_lStockID) return false;
    const uint32_t time = static_cast<uint32_t>(head.date);
    if (!head.update) {
        m_bPending = 0;
        // Each older page must carry an earlier time than the one before, so a repeated answer is
        // not inserted twice. The wait has already ended by then, even for a refused page.
        if (m_dwMinuteSince > 0 && time >= m_dwMinuteSince) return false;
        m_dwMinuteSince = time;
    }
    const int n = static_cast<int>(bars.size());
    if (n <= 0) {
        // A start of 0 tells the manager's RequestData that no older bars are left, which stops
        // the paging.
        if (!head.update && m_nTotal > 0) m_nLoadFirst = 0;
        m_pOwner->Redraw();
        return true;
    }
    if (m_nTotal == -1) {
        m_nTotal = kOneMinuteTotal;
        AllocMem();
        if (m_Source.empty()) return false;
        // The newest bars of the page are kept and end exactly at kOneMinuteNewest. The space
        // below is left for older pages and the space above for updates; a page of 240 bars starts
        // at kOneMinuteNewest - 240.
        const int keep = std::min(n, kOneMinuteNewest);
        m_nLoadEnd = kOneMinuteNewest;
        m_nLoadFirst = static_cast<short>(kOneMinuteNewest - keep);
        std::copy(bars.end() - keep, bars.end(), m_Source.begin() + m_nLoadFirst);
    } else if (m_nLoadEnd <= m_nLoadFirst || m_Source.empty()) {
        return false;
    } else if (head.update) {
        // An update that begins after the last held bar is appended, or refused whole if it would
        // reach the end of the series.
        if (Key(m_Source[static_cast<size_t>(m_nLoadEnd - 1)].m_lDate) < Key(bars.front().m_lDate)) {
            if (m_nLoadEnd + n >= m_nTotal || m_nLoadEnd + n > m_nSize) return false;
            std::copy(bars.begin(), bars.end(), m_Source.begin() + m_nLoadEnd);
            m_nLoadEnd = static_cast<short>(m_nLoadEnd + n);
        } else {
            // Otherwise the update overlaps, and the held bar with the key of its first bar is
            // searched from the newest backwards. If the last bar, at 500, matches an update of
            // two bars, 500 is overwritten, 501 is added and the load end becomes 502. Without a
            // match the update is refused, since its place is unknown.
            int k = m_nLoadEnd - 1;
            for (; k >= m_nLoadFirst; --k)
                if (Key(m_Source[static_cast<size_t>(k)].m_lDate) == Key(bars.front().m_lDate)) break;
            if (k < m_nLoadFirst) return false;
            const int put = std::min(n, std::min<int>(m_nTotal, m_nSize) - k);
            std::copy(bars.begin(), bars.begin() + put, m_Source.begin() + k);
            m_nLoadEnd = static_cast<short>(std::max<int>(m_nLoadEnd, k + put));
        }
    } else {
        // A page that ends after the first held bar would break the time order that the grouping
        // and the price adjustment depend on.
        if (Key(m_Source[static_cast<size_t>(m_nLoadFirst)].m_lDate) < Key(bars.back().m_lDate)) return false;
        // Only as many bars as fit below the load start are taken, from the newer end of the page
        // so that no gap opens. With the start at 100 and 240 bars received, the last 100 go to 0
        // to 99.
        const int put = std::min<int>(n, m_nLoadFirst);
        std::copy(bars.end() - put, bars.end(), m_Source.begin() + (m_nLoadFirst - put));
        m_nLoadFirst = static_cast<short>(m_nLoadFirst - put);
    }
    CalcDrawDays();
    Fresh(0, m_nCount, 1, 1);
    return true;
}

// Groups neighbouring bars that the owner counts as one period; first and last are both inclusive.
// Bars 10 to 16 with a new week at 15 give the runs 10 to 14 and 15 to 16, and a count of 2.
void CHisQuotesRefStocks::CalcDrawDays() {
    int j = 0;
    const int end = std::min<int>(m_nLoadEnd, m_nSize);
    for (int i = std::max<int>(m_nLoadFirst, 0); i < end; ++i) {
        // The first loaded bar always opens a run, which keeps the comparison from reading a bar
        // before the loaded range and makes j at least 1 for the line below.
        if (i == m_nLoadFirst || !m_pOwner->IsSamePeriod(KeyOf(m_Source[static_cast<size_t>(i - 1)]),
                                                         KeyOf(m_Source[static_cast<size_t>(i)]))) {
            m_Map[static_cast<size_t>(j)].first = static_cast<short>(i);
            ++j;
        }
        m_Map[static_cast<size_t>(j - 1)].last = static_cast<short>(i);
    }
    m_nCount = static_cast<short>(j);
}

// Sets the position the next period request carries. It must run after the load range is updated
// and before RequestData, which sends m_nWant as it stands.
void CHisQuotesRefStocks::CalcWant() {
    // Adjusted backwards like the chart's own bars: from the overlay's first bar on the server.
    if (m_pOwner->WantsWholeSeries()) {
        m_nWant = m_nTotal < 0 ? short{0} : m_nTotal;
        return;
    }
    const short period = m_pOwner->m_nPeriod;
    if (period == kPeriodMonth || period == kPeriodQuarter || period == kPeriodYear) {
        m_nWant = m_nLoadEnd;
        return;
    }
    if (m_nTotal == -1) {
        m_nWant = 0;
        return;
    }
    // Bars already held plus a screenful of the period's source bars, never more than the load
    // end. With 700 to 1000 held, a screen of 100 and a factor of 5, this gives 300 + 500 = 800.
    const int want = m_nLoadEnd + m_pOwner->m_nScreenBars * CHisQuotes::WantFactor(period) - m_nLoadFirst;
    m_nWant = static_cast<short>(std::min<int>(want, m_nLoadEnd));
}

// Without reload the held source bars are grouped anew, which is valid only if the old and new
// periods are built from the same kind of bar, as day and week are. More is requested only if the
// new grouping leaves the screen short and older bars exist.
void CHisQuotesRefStocks::ChangeDataType(int reload) {
    if (reload) {
        Change();
        RequestData();
        return;
    }
    CalcDrawDays();
    if (m_nCount > 0 && m_nCount < m_pOwner->m_nScreenBars && m_Map[0].first > 0) {
        CalcWant();
        RequestData();
    } else {
        Fresh(m_nLoadFirst, m_nLoadEnd, 1, 1);
    }
}

// Forgets the series but keeps the buffers. The total of -1 makes the next period request reload
// the adjustment records and the next reply start a new series.
void CHisQuotesRefStocks::Change() {
    m_nTotal = -1;
    m_dwMinuteSince = 0;
    m_nWant = 0;
    m_nLoadFirst = m_nLoadEnd = 0;
    m_nCount = 0;
}

// Keeps the bars and runs held but blanks m_Drawn, so Fresh has to run before the overlay is read
// again. The capacity stops at 32767, the largest value the short m_nSize can hold.
void CHisQuotesRefStocks::AllocMem() {
    const int capacity = std::min<int>(m_nTotal + kSpareBars, 32767);
    std::vector<CHisDay> source(static_cast<size_t>(std::max(capacity, 0)), CHisDay{});
    std::vector<Run> map(source.size());
    std::copy_n(m_Source.begin(), std::min(m_Source.size(), source.size()), source.begin());
    std::copy_n(m_Map.begin(), std::min(m_Map.size(), map.size()), map.begin());
    m_Source = std::move(source);
    m_Map = std::move(map);
    m_Drawn.assign(m_Source.size(), CHisDay{});
    m_nSize = static_cast<short>(m_Source.size());
}

// Binary search that relies on the newest-first order. With records of 20240601, 20230601 and
// 20220601, the date 20230801 gives index 1. Returns -1 and leaves out untouched if every record
// is newer than date.
int CHisQuotesRefStocks::GetStartCQ(LONG date, CPowerData& out) const {
    const int n = static_cast<int>(m_Power.GetSize());
    int lo = 0;
    int hi = n;  // first index dated on or before date, records newest first
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_Power[mid].m_lDate <= date)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo >= n) return -1;
    out = m_Power[lo];
    return lo;
}

// As records run newest first, a nonzero direction steps to a newer one and zero to an older one.
// At either end it returns -1 and leaves out unchanged, which ends the walk in Fresh.
int CHisQuotesRefStocks::GetNextCQ(int index, CPowerData& out, int direction) const {
    const int n = static_cast<int>(m_Power.GetSize());
    const int next = direction ? index - 1 : index + 1;
    if (index < 0 || index >= n || next < 0 || next >= n) return -1;
    out = m_Power[next];
    return next;
}

// Minute bars are reduced to their day, because adjustment records are dated by day.
int64_t CHisQuotesRefStocks::BarDate(const CHisDay& bar) const {
    return m_pOwner->IsDayBased() ? Key(bar.m_lDate) : CStock::Min5Time2Day(Key(bar.m_lDate));
}

// Rebuilds every drawn bar from the source on each call; first and end are only passed on to
// Paint. Mode 2 scales older bars to the newest price level, mode 1 scales newer bars to the
// oldest, and any other mode leaves prices as they came. CalcDrawDays must have run since the
// source last changed.
void CHisQuotesRefStocks::Fresh(short first, short end, int force, int redraw) {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (m_nCount < 1 || !stock || !m_pOwner) return;
    if (m_Source.empty() || m_Drawn.empty() || m_Map.empty()) {
        m_pOwner->Paint(first, end, force, redraw);
        return;
    }
    if (m_Map[0].first < 0) return;
    const short period = m_pOwner->m_nPeriod;
    const bool timed = period >= kPeriod5Min;
    const char market = stock->m_cMarket;
    const int count = std::min<int>(m_nCount, static_cast<int>(m_Map.size()));
    std::fill_n(m_Drawn.begin(), count, CHisDay{});
    auto dateOf = [&](const CHisDay& src) -> LONG {
        if (!timed) return src.m_lDate;
        return static_cast<LONG>(
            static_cast<uint32_t>(CStock::Time2Time(Key(src.m_lDate), period - kPeriod5Min, market)));
    };
    const int mode = m_pOwner->m_cPowerType;
    float f = 1.0f;
    CPowerData rec{};
    int cur = -1;
    // Applies the events dated in (date(j - 1), date(j)], walking in direction.
    auto cross = [&](int j, int direction) {
        const CHisDay& before = m_Source[static_cast<size_t>(j - 1)];
        const int64_t d0 = BarDate(before);
        const int64_t d1 = BarDate(m_Source[static_cast<size_t>(j)]);
        while (cur >= 0 && rec.m_lDate > d0 && rec.m_lDate <= d1) {
            const float adjusted = rec.AdjustPrice(before.m_fClose);
            if (!g_MyValueIsZero(adjusted - before.m_fClose, 0.0001f))
                f = direction ? f * before.m_fClose / adjusted : f * adjusted / before.m_fClose;
            cur = GetNextCQ(cur, rec, direction);
        }
    };
    const int firstBar = m_Map[0].first;

    // The walk starts at the newest bar with factor 1, at the latest record dated on or before it,
    // so events still to come are ignored.
    if (mode == 2) {
        cur =
            GetStartCQ(static_cast<LONG>(BarDate(m_Source[static_cast<size_t>(m_Map[count - 1].last)])), rec);
        for (int p = count - 1; p >= 0; --p) {
            CHisDay& d = m_Drawn[static_cast<size_t>(p)];
            for (int j = m_Map[p].last; j >= m_Map[p].first; --j) {
                const CHisDay& src = m_Source[static_cast<size_t>(j)];
                // The last source bar of a run gives the drawn bar its date and close; earlier
                // ones are folded in behind it, each with the factor valid on its own side of an
                // event.
                if (j == m_Map[p].last) {
                    d.m_lDate = dateOf(src);
                    d.m_fOpen = src.m_fOpen * f;
                    d.m_fHigh = src.m_fHigh * f;
                    d.m_fLow = src.m_fLow * f;
                    d.m_fClose = src.m_fClose * f;
                    d.m_fAmount = src.m_fAmount;
                    d.m_fVolume = src.m_fVolume;
                } else {
                    stockdb::FoldEarlierBar(d, src, f);
                }
                // The crossing follows the use of bar j, so a factor found between j - 1 and j
                // affects only j - 1 and older bars.
                if (j > firstBar) cross(j, 0);
            }
        }
    } else {
        if (mode == 1) {
            const LONG firstDate = static_cast<LONG>(BarDate(m_Source[static_cast<size_t>(firstBar)]));
            const int start = GetStartCQ(firstDate, rec);
            // A record dated on or before the first bar is already in that bar's price, so the
            // walk begins with the next newer one.
            if (start >= 0) {
                cur = GetNextCQ(start, rec, 1);
            } else if (m_Power.GetSize() > 0) {
                // Every record is newer than the first bar: the walk starts at the oldest one.
                cur = static_cast<int>(m_Power.GetSize()) - 1;
                rec = m_Power[cur];
            }
        }
        for (int p = 0; p < count; ++p) {
            CHisDay& d = m_Drawn[static_cast<size_t>(p)];
            for (int j = m_Map[p].first; j <= m_Map[p].last; ++j) {
                // Here the crossing comes before the bar is used, as bar j is the first one traded
                // after the event and must carry the new factor.
                if (mode == 1 && j > firstBar) cross(j, 1);
                const CHisDay& src = m_Source[static_cast<size_t>(j)];
                if (j == m_Map[p].first) {
                    d = stockdb::ScaledBar(src, f);
                    d.m_lDate = dateOf(src);
                } else {
                    // A day-based bar ends up with the date of its run's last day, while a timed
                    // bar keeps the period time worked out from its first source bar.
                    if (!timed) d.m_lDate = src.m_lDate;
                    stockdb::FoldLaterBar(d, stockdb::ScaledBar(src, f));
                }
            }
        }
    }
    // Zero prices take the close of the bar before, which stops the line dropping to zero. Going
    // left to right carries one close across several empty bars in a row; the first bar has
    // nothing before it and stays as it is.
    for (int p = 1; p < count; ++p) {
        CHisDay& d = m_Drawn[static_cast<size_t>(p)];
        const float prev = m_Drawn[static_cast<size_t>(p - 1)].m_fClose;
        for (float* v : {&d.m_fOpen, &d.m_fHigh, &d.m_fLow, &d.m_fClose})
            if (*v == 0) *v = prev;
    }
    m_pOwner->Paint(first, end, force, redraw);
}

// ---- the manager ----------------------------------------------------------------------------------

void CHisQuotesRefStocksMgr::Add(CHisQuotesRefStocks* overlay) {
    // The manager takes ownership; Remove and RemoveAll delete the object.
    if (overlay) m_Items.push_back(overlay);
}

int CHisQuotesRefStocksMgr::Find(LONG id) const {
    return GetRefStocksValue(id) ? 1 : 0;
}

CHisQuotesRefStocks* CHisQuotesRefStocksMgr::GetRefStocksValue(LONG id) const {
    for (CHisQuotesRefStocks* r : m_Items)
        if (r->m_lStockID == id) return r;
    return nullptr;
}

void CHisQuotesRefStocksMgr::Remove(LONG id) {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
        if ((*it)->m_lStockID == id) {
            // The destructor cancels the open requests. Pointers obtained earlier through At or
            // RequestData(int) are invalid from here on.
            delete *it;
            m_Items.erase(it);
            return;
        }
    }
}

// HIS_REF_ALL matches every kind; the overlays kept stay in their order, though their indices, and
// with them their colours, may shift.
void CHisQuotesRefStocksMgr::RemoveAll(int kind) {
    std::vector<CHisQuotesRefStocks*> keep;
    for (CHisQuotesRefStocks* r : m_Items) {
        if (kind == HIS_REF_ALL || r->m_nKind == kind)
            delete r;
        else
            keep.push_back(r);
    }
    m_Items = std::move(keep);
}

void CHisQuotesRefStocksMgr::RequestData() {
    for (CHisQuotesRefStocks* r : m_Items) {
        // Skips overlays still waiting, so a second request does not replace the one in flight,
        // and those whose first bar is already loaded.
        if (!r->m_bPending && r->m_nLoadFirst > 0) {
            r->CalcWant();
            r->RequestData();
        }
    }
}

void CHisQuotesRefStocksMgr::ProcData() {
    for (CHisQuotesRefStocks* r : m_Items) r->ProcData(1);
}

void CHisQuotesRefStocksMgr::RemoveData() {
    for (CHisQuotesRefStocks* r : m_Items) r->RemoveData();
}

void CHisQuotesRefStocksMgr::RemoveData_1Minute() {
    for (CHisQuotesRefStocks* r : m_Items) r->RemoveData_1Minute();
}

CHisQuotesRefStocks* CHisQuotesRefStocksMgr::At(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_Items[static_cast<size_t>(index)];
}

// Sends nothing: it lends out the drawn bars, which stay valid only until the overlay reallocates
// or is removed. RequestDataSize gives the matching length and is 0 wherever this returns null for
// a bad index or a pending overlay.
const CHisDay* CHisQuotesRefStocksMgr::RequestData(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    if (!r || r->m_bPending) return nullptr;
    return r->m_Drawn.data();
}

int CHisQuotesRefStocksMgr::RequestDataSize(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    if (!r || r->m_bPending) return 0;
    return r->m_nCount;
}

namespace {

// Only ever widens low and high, so the caller must seed them, usually with the range of its own
// bars. A bar dated exactly end counts only with endIncluded.
void Widen(const CHisQuotesRefStocks& r, LONG start, LONG end, bool endIncluded, float& low, float& high) {
    const int n = std::min<int>(r.m_nCount, static_cast<int>(r.m_Drawn.size()));
    for (int i = 0; i < n; ++i) {
        const CHisDay& b = r.m_Drawn[static_cast<size_t>(i)];
        const int64_t d = Key(b.m_lDate);
        if (d < Key(start) || d > Key(end) || (!endIncluded && d == Key(end))) continue;
        low = std::min(low, b.m_fLow);
        high = std::max(high, b.m_fHigh);
    }
}

}  // namespace

// Counts the bar dated end, unlike the overload for a single overlay, which stops just before it.
void CHisQuotesRefStocksMgr::GetMinMax(LONG start, LONG end, float& low, float& high) const {
    for (const CHisQuotesRefStocks* r : m_Items)
        if (!r->m_bPending) Widen(*r, start, end, true, low, high);
}

void CHisQuotesRefStocksMgr::GetMinMax(int index, LONG start, LONG end, float& low, float& high) const {
    const CHisQuotesRefStocks* r = At(index);
    if (r && !r->m_bPending) Widen(*r, start, end, false, low, high);
}

COLORREF CHisQuotesRefStocksMgr::GetRefColor(int index) const {
    static const COLORREF colours[] = {RGB(192, 192, 192), RGB(128, 128, 0), RGB(128, 0, 128)};
    // The double modulo keeps negative indices inside the table: -1 gives entry 2, and 3 wraps to
    // 0.
    return colours[((index % 3) + 3) % 3];
}

LONG CHisQuotesRefStocksMgr::GetRefStockID(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    return r ? r->m_lStockID : 0;
}

ST_HIS_REF_STOCK_TYPE CHisQuotesRefStocksMgr::GetRefStockType(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    return r ? r->m_nKind : HIS_REF_USER;
}

CString CHisQuotesRefStocksMgr::GetRefName(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    const CStock* stock = r ? g_MyGetStock(r->m_lStockID) : nullptr;
    return stock ? stock->GetName() : CString();
}

void CHisQuotesRefStocksMgr::SetAxisRatio(int index, float ratio) {
    CHisQuotesRefStocks* r = At(index);
    // A zero ratio is ignored and the previous one stays in force.
    if (r && ratio != 0) r->m_fAxisRatio = ratio;
}

float CHisQuotesRefStocksMgr::GetAxisRatio(int index) const {
    const CHisQuotesRefStocks* r = At(index);
    return r ? r->m_fAxisRatio : 1.0f;
}

// Needed because a pending overlay is left out of drawing, scaling and paging, so a lost reply
// would otherwise keep it hidden.
void CHisQuotesRefStocksMgr::GiveUpUnansweredRequests() {
    for (CHisQuotesRefStocks* r : m_Items)
        r->m_Wait.GiveUpWhenOverdue(r->m_bPending,
                                    "period chart: overlay request unanswered, no longer waited for\n");
}

// Reports 1 as long as at least one overlay is still waiting for bars.
int CHisQuotesRefStocksMgr::IsFixedMode() const {
    for (const CHisQuotesRefStocks* r : m_Items)
        if (r->m_bPending) return 1;
    return 0;
}

void CHisQuotesRefStocksMgr::ChangeDataType(int reload) {
    for (CHisQuotesRefStocks* r : m_Items) r->ChangeDataType(reload);
}

void CHisQuotesRefStocksMgr::ChangePowerType() {
    for (CHisQuotesRefStocks* r : m_Items) {
        // Applies only when the new mode needs bars back to the first one and some are missing;
        // otherwise the held bars are adjusted again without a request.
        if (r->m_pOwner && r->m_pOwner->WantsWholeSeries() && r->m_nTotal > 0 && r->m_nLoadFirst > 0) {
            // The older bars first; the last page rebuilds the overlay in the new mode.
            r->CalcWant();
            r->RequestData();
            continue;
        }
        r->Fresh(r->m_nLoadFirst, r->m_nLoadEnd, 1, 1);
    }
}

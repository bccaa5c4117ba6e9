/*
 * Keeps the bar series of the reduced period chart: it requests bars from the quote or metals
 * socket, merges the replies, groups them into the chosen period and has the panes recalculate.
 * RequestData picks the request for the current period; ProcData later collects replies, and a day
 * or five-minute reply passes through StoreDayRecords, CalcDrawDays, CalcDraw and Fresh. m_Source
 * holds the bars as received, m_Map the first and last source index of each group, and m_Drawn the
 * folded groups that the panes read through CHisKOwner. CalcDrawDays must run before CalcDraw and
 * Fresh, because both work from the group count it sets.
 */
#include "src/periodchart/HisKQuotes.h"

#include "src/periodchart/MetalsWire.h"
#include "src/periodchart/MinutePages.h"
#include "src/periodchart/PeriodWire.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/BarFold.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <bit>
#include <chrono>

using namespace periodchart;

namespace {

constexpr const char* kSection = "HisKQuotes";
}  // namespace

CHisKQuotes::CHisKQuotes() {
    // Each kind of request has its own control id, by which that kind alone is sent, collected and
    // cancelled.
    m_dwPeriodID = static_cast<DWORD>(g_MyGetControlID());
    m_dw1MinID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsDayID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjs1MinID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjs5MinID = static_cast<DWORD>(g_MyGetControlID());
    CHisKOwner::m_nPeriod = kPeriodDay;
}

CHisKQuotes::~CHisKQuotes() {
    // Only a chart that read its settings writes them back: one that never did would put its
    // defaults over the user's.
    if (m_bSettingsRead) {
        const CINIOperater ini(SettingsFilePath());
        ini.WriteInt(kSection, "KLineType", m_nKLineType);
        ini.WriteInt(kSection, "ChartNum", m_nChartNum);
    }
    DeleteChart();
    RemoveData_1Minute();
}

void CHisKQuotes::init() {
    const CINIOperater ini(SettingsFilePath());
    m_bSettingsRead = 1;
    m_nKLineType = ini.GetInt(kSection, "KLineType", 1);
    // The panes read the kind as a byte, so a stored 300 becomes 255 and -1 becomes 0.
    // m_nKLineType keeps the value as read.
    m_cKLineType = static_cast<BYTE>(std::clamp(m_nKLineType, 0, 255));
    m_nChartNum = ini.GetInt(kSection, "ChartNum", 3);
    CreateChart();
    LoadTool();
}

// ---- panes ---------------------------------------------------------------------------------------

void CHisKQuotes::CreateChart() {
    // Deleting first writes the current panes' indicator names to the settings, and the loop below
    // reads them back, so rebuilding the panes keeps the user's indicators.
    DeleteChart();
    m_nChartNum = 2;
    const CINIOperater ini(SettingsFilePath());
    const struct {
        const char* key;
        const char* fallback;
        int main;
    } panes[] = {{"Chart1", "MA", 1}, {"Chart2", "VOL", 0}};
    for (const auto& p : panes) {
        auto* pane = new CHisKModule;
        pane->m_pHisKQuotes = this;
        pane->m_bMainChart = p.main;
        pane->CModule::m_lStockID = CModule::m_lStockID;
        pane->m_pOwner = m_pOwner;
        pane->SetIndicator(ini.GetString(kSection, p.key, p.fallback));
        m_panes.push_back(pane);
    }
    SizeChart();
}

void CHisKQuotes::DeleteChart() {
    // With no panes nothing is written, so the call that CreateChart makes on a new chart leaves
    // the stored names alone.
    if (m_panes.empty()) return;
    const CINIOperater ini(SettingsFilePath());
    const int height = m_rcArea.Height();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        CHisKModule* pane = m_panes[i];
        CString key;
        key.Format("Chart%d", static_cast<int>(i + 1));
        ini.WriteString(kSection, key, pane->m_strIndName);
        // The height is stored in thousandths of the chart area: a pane of 300 pixels in an area
        // of 400 gives 750. An area without height is skipped, as it would divide by zero.
        if (height > 0) ini.WriteInt(kSection, key + "H", pane->m_rect.Height() * 1000 / height);
        delete pane;
    }
    m_panes.clear();
}

// ---- requests ------------------------------------------------------------------------------------

CClientSocket* CHisKQuotes::QuoteSocket() const {
    // Null while no child view is set; the request and reply helpers receive that null as it is.
    return m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
}

CClientSocket* CHisKQuotes::MetalsSocket() const {
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

bool CHisKQuotes::ShortPrices() const {
    const CStock* stock = g_MyGetStock(CModule::m_lStockID);
    // Either bit of the mask is enough. The result tells the reply readers which price form to
    // expect, and an unknown stock counts as false.
    return stock && (stock->m_dwType & 0x2002) != 0;
}

void CHisKQuotes::RequestData() {
    const short period = CHisKOwner::m_nPeriod;
    // The comparisons rely on the order of the period codes: day to year first, then one minute,
    // then the longer minute periods.
    if (m_bGjs) {
        if (period == kPeriod1Min)
            RequestData_1MinuteGjs();
        else if (period > kPeriod1Min)
            RequestData_5MinuteGjs();
        else
            RequestDataGjs();
        return;
    }
    if (period == kPeriod1Min)
        RequestData_1Minute();
    else
        RequestPeriodData();
}

void CHisKQuotes::RequestPeriodData() {
    // Only day bars and five-minute bars are requested here. Weeks, months, quarter hours and the
    // like are built from them by CalcDrawDays and Fresh.
    const int16_t kind = CHisKOwner::m_nPeriod <= kPeriodYear ? kDayKind : kFiveMinuteKind;
    const auto count = static_cast<int16_t>(m_nScreenBars + kExtraBars);
    // The wait starts only when the request was really sent, so a failed send leaves m_bLoading as
    // it was.
    if (intraday::SendRequest(QuoteSocket(), m_dwPeriodID, kPeriodDataType,
                              EncodePeriodRequest(CModule::m_lStockID, kind, count, m_nWant)))
        m_LoadWait.Sent(m_bLoading);
}

void CHisKQuotes::RequestDataGjs() {
    const int16_t kind = CHisKOwner::m_nPeriod <= kPeriodYear ? kDayKind : kFiveMinuteKind;
    const auto count = static_cast<int16_t>(m_nScreenBars + kMetalsExtraBars);
    if (SendGjsMarkedRequest(MetalsSocket(), m_dwGjsDayID, kGjsDayType,
                             EncodePeriodRequest(CModule::m_lStockID, kind, count, m_nWant)))
        m_LoadWait.Sent(m_bLoading);
}

void CHisKQuotes::GiveUpUnansweredRequest() {
    // ChangeDataType refuses to work while m_bLoading is set, so a request that is never answered
    // would block period changes without this.
    m_LoadWait.GiveUpWhenOverdue(
        m_bLoading, "reduced K-line chart: period-data request unanswered, no longer waited for\n");
}

void CHisKQuotes::RequestData_1MinuteGjs() {
    SendGjsMarkedRequest(MetalsSocket(), m_dwGjs1MinID, kGjs1MinType,
                         EncodeGjsSeriesRequest(CModule::m_lStockID, m_dwOldest1Min));
}

void CHisKQuotes::RequestData_5MinuteGjs() {
    SendGjsMarkedRequest(MetalsSocket(), m_dwGjs5MinID, kGjs5MinType,
                         EncodeGjsSeriesRequest(CModule::m_lStockID, m_dwOldest1Min));
}

void CHisKQuotes::RemoveData_GJS1Minute(int cancel) {
    if (cancel) intraday::CancelRequest(MetalsSocket(), m_dwGjs1MinID);
}

void CHisKQuotes::RemoveData_GJS5Minute(int cancel) {
    if (cancel) intraday::CancelRequest(MetalsSocket(), m_dwGjs5MinID);
}

void CHisKQuotes::RequestData_1Minute() {
    // m_dwOldest1Min is the paging key. It is 0 after Change, which sends a flag of 0; once a
    // minute is held, the flag is 1 and the key says where the held series begins.
    intraday::SendRequest(
        QuoteSocket(), m_dw1MinID, intraday::kOneMinuteType,
        intraday::EncodeOneMinuteRequest(CModule::m_lStockID, static_cast<int32_t>(m_dwOldest1Min),
                                         m_dwOldest1Min > 0 ? 1 : 0));
}

void CHisKQuotes::RemoveData(int all) {
    intraday::CancelRequest(QuoteSocket(), m_dwPeriodID);
    if (all) intraday::CancelRequest(MetalsSocket(), m_dwGjsDayID);
}

void CHisKQuotes::RemoveData_1Minute() {
    intraday::CancelRequest(QuoteSocket(), m_dw1MinID);
}

// ---- replies -------------------------------------------------------------------------------------

void CHisKQuotes::ProcData(int redraw) {
    // Each call looks once at each request id; an id without a reply is passed over, so this can
    // be called at any time.
    ProcDataGjs(redraw);
    ProcData_1MinuteGjs();
    ProcData_5MinuteGjs();
    if (CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dwPeriodID)) {
        // The received length is signed. A negative one becomes 0 here, because converting it
        // straight to size_t would give a huge length.
        TakePeriodReply(slot->m_pRecvBuf, static_cast<size_t>(std::max<LONG>(slot->m_nRecvLen, 0)), redraw);
        Redraw();
    }
    Data_1Minute();
}

void CHisKQuotes::ProcDataGjs(int redraw) {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjsDayID);
    if (!slot) return;
    TakeGjsDayReply(slot->m_pRecvBuf, static_cast<size_t>(std::max<LONG>(slot->m_nRecvLen, 0)), redraw);
    Redraw();
}

void CHisKQuotes::ProcData_1MinuteGjs() {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjs1MinID);
    if (slot && !TakeGjsSeries(slot->m_pRecvBuf, slot->m_nRecvLen, true))
        ::OutputDebugStringA("reduced K-line chart: precious-metals 1-minute answer dropped\n");
}

void CHisKQuotes::ProcData_5MinuteGjs() {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjs5MinID);
    if (slot && !TakeGjsSeries(slot->m_pRecvBuf, slot->m_nRecvLen, false))
        ::OutputDebugStringA("reduced K-line chart: precious-metals 5-minute answer dropped\n");
}

void CHisKQuotes::Data_1Minute() {
    CCommData* slot = intraday::TakeReply(QuoteSocket(), m_dw1MinID);
    if (!slot) return;
    TakeOneMinuteReply(slot->m_pRecvBuf, static_cast<size_t>(std::max<LONG>(slot->m_nRecvLen, 0)));
}

bool CHisKQuotes::TakePeriodReply(const char* body, size_t length, int redraw) {
    PeriodReplyHead head;
    std::vector<PeriodRecord> records;
    if (!ReadPeriodReply(body, length, ShortPrices(), head, records)) return false;
    const int16_t expected = CHisKOwner::m_nPeriod <= kPeriod1Min ? kDayKind : kFiveMinuteKind;
    // A late answer for another stock or another kind of bar must not be merged into the series
    // now held.
    if (head.stockId != CModule::m_lStockID || head.kind != expected) return false;
    std::vector<CHisDay> bars;
    bars.reserve(records.size());
    for (const PeriodRecord& rec : records) {
        CHisDay b = SourceBar(rec);
        // The extra field has two meanings: the rise and fall figure for an index, otherwise the
        // bits of a float holding the previous close. That float is taken only between a tenth and
        // ten times the close, so a close of 12 accepts 1.2 to 120. Anything else, NaN included,
        // becomes 0.
        if (m_bIndex) {
            b.m_dwRiseFall = rec.extra;
        } else {
            const float extra = std::bit_cast<float>(rec.extra);
            b.m_fPreClose = (extra >= rec.close / 10 && extra <= rec.close * 10) ? extra : 0.0f;
        }
        bars.push_back(b);
    }
    return StoreDayRecords(head.total, head.start, head.update == 1, bars, kExtraBars, redraw, false);
}

bool CHisKQuotes::TakeGjsDayReply(const char* frame, size_t length, int redraw) {
    GjsDayHead head;
    std::vector<GjsDayRecord> records;
    if (!ReadGjsDays(frame, length, head, records)) return false;
    const int16_t expected = CHisKOwner::m_nPeriod <= kPeriod1Min ? kDayKind : kFiveMinuteKind;
    if (head.stockId != CModule::m_lStockID || head.kind != expected) return false;
    const int16_t total = head.total;
    const int16_t start = head.start;
    const uint8_t update = head.update;

    std::vector<CHisDay> bars(records.size(), CHisDay{});
    for (size_t i = 0; i < records.size(); ++i) {
        const GjsDayRecord& rec = records[i];
        CHisDay& b = bars[i];
        b.m_lDate = rec.date;
        b.m_fOpen = rec.open;
        b.m_fHigh = rec.high;
        b.m_fLow = rec.low;
        b.m_fClose = rec.close;
        b.m_dwRiseFall = rec.value1;
        b.m_dwReserved = rec.value2;
    }
    // A record with a negative price takes a fill price: the last good close of the answer, else
    // the first later open above 0, else the previous close.
    float fill = -1.0f;
    for (size_t r = 0; r < bars.size(); ++r) {
        CHisDay& b = bars[r];
        if (b.m_fOpen >= 0 && b.m_fHigh >= 0 && b.m_fLow >= 0 && b.m_fClose >= 0) {
            fill = b.m_fClose;
            continue;
        }
        // fill outlives the bar that found it. With two bad bars followed by a good one that opens
        // at 4.9 and closes at 5, the first bad bar searches ahead and finds 4.9, the second
        // reuses it, and the good bar then sets fill to 5 for later bad ones.
        if (fill < 0) {
            for (size_t n = r + 1; n < bars.size(); ++n) {
                fill = bars[n].m_fOpen;
                if (fill > 0) break;
            }
        }
        if (fill < 0 && m_fPreClose > 0) fill = m_fPreClose;
        if (fill > 0) b.m_fOpen = b.m_fHigh = b.m_fLow = b.m_fClose = fill;
    }
    return StoreDayRecords(total, start, update == 1, bars, kMetalsExtraBars, redraw, true);
}

// Merges bars that begin at server position start, then ends the load or asks for more. update
// marks bars that did not come from a load, so it neither ends one nor requests anything. extra
// must be the margin that the matching request used, since it decides whether enough bars have
// arrived.
bool CHisKQuotes::StoreDayRecords(int16_t total, int16_t start, bool update, const std::vector<CHisDay>& bars,
                                  int extra, int redraw, bool metals) {
    if (total < 0) {
        // The server holds no bars of the stock: the load ends with what the chart holds (the
        // empty chart for a new stock) and nothing else changes; the next request asks again.
        if (!update) m_bLoading = 0;
        return true;
    }
    if (!update) m_LoadWait.Answered(m_bLoading);
    const int count = static_cast<int>(bars.size());
    if (!metals) {
        if (CHisKOwner::m_nCount > total) CHisKOwner::m_nCount = total;
        if (m_nValidEnd > total) m_nValidEnd = total;
    }
    int restart = 0;
    bool shrunk = false;
    int newTotal = m_nTotal;
    // -1 means nothing was stored since Change. Otherwise total + m_nShift is the server's length
    // in local positions. With 500 bars held and no shift, a total of 501 extends the series to
    // 501, while 480 marks it as shrunk and leaves 500 standing for the date search below.
    if (m_nTotal == -1) {
        newTotal = total;
        restart = 1;
    } else if (m_nTotal > total + m_nShift) {
        shrunk = true;
    } else {
        newTotal = total + m_nShift;
    }
    // The sum is kept in an int so that it can be refused before it is narrowed to short.
    if (newTotal > kMaxTotal) return false;
    m_nTotal = static_cast<short>(newTotal);
    if (!update) {
        if (!metals) {
            // Remembers the view before the group count changes, so that CalcDraw can show the
            // same bars again once older ones are placed in front.
            m_nSaveEnd = CHisKOwner::m_nDrawEnd;
            m_nSaveCount = CHisKOwner::m_nCount;
        }
        restart = 1;
    } else if (metals) {
        restart = 1;
    }
    // AllocMem keeps the source bars but clears the map and the drawn bars; CalcDrawDays and Fresh
    // below fill those again.
    if (CHisKOwner::m_nSize < m_nTotal) AllocMem();
    if (start < 0) return false;

    const int end = std::min<int>(start + count, m_nTotal);
    // The load window is kept in server positions and grows to cover each answer; an end of 0
    // means that it is still empty. The valid window further down is kept in m_Source positions,
    // which are server positions plus m_nShift.
    if (m_nLoadEnd == 0 || start < m_nLoadFirst) m_nLoadFirst = start;
    if (end > m_nLoadEnd) m_nLoadEnd = static_cast<short>(end);
    if (m_nValidFirst == -1 || m_nValidEnd == -1) {
        m_nValidFirst = m_nLoadFirst;
        m_nValidEnd = m_nLoadEnd;
    } else {
        if (shrunk && start < end && !bars.empty()) {
            // The server's series shrank: find where the answer's first date sits in what is held.
            const LONG first = bars.front().m_lDate;
            // The held bars run from oldest to newest, so the search goes back from the newest and
            // stops at the first one not later than the answer's first date.
            for (int i = m_nValidEnd - 1; i >= m_nValidFirst && i >= 0; --i) {
                if (i >= static_cast<int>(m_Source.size())) continue;
                const LONG held = m_Source[static_cast<size_t>(i)].m_lDate;
                if (held > first) continue;
                if (i > start) {
                    // The shift moves server positions to local ones. With start 0 and the same
                    // date held at 20, the shift is 20 and the new bar replaces the held one. If
                    // the bar at 20 is earlier, the shift is 21 and the new bar goes right after
                    // it.
                    const int shift = i - start + (held == first ? 0 : 1);
                    if (shift + count > kMaxTotal) return false;
                    m_nShift = static_cast<short>(shift);
                    m_nTotal = static_cast<short>(shift + count);
                    if (CHisKOwner::m_nSize < m_nTotal) AllocMem();
                    m_nValidEnd = m_nTotal;
                }
                break;
            }
        }
        m_nValidFirst = static_cast<short>(std::min<int>(m_nValidFirst, m_nLoadFirst + m_nShift));
        m_nValidEnd =
            static_cast<short>(std::min<int>(std::max<int>(m_nValidEnd, m_nLoadEnd + m_nShift), m_nTotal));
    }
    for (int i = start; i < end; ++i) {
        const int at = m_nShift + i;
        const size_t r = static_cast<size_t>(i - start);
        if (r >= bars.size() || at < 0 || at >= static_cast<int>(m_Source.size())) continue;
        m_Source[static_cast<size_t>(at)] = bars[r];
        if (metals)
            m_Source[static_cast<size_t>(at)].m_fAmount = m_Source[static_cast<size_t>(at)].m_fVolume = 0;
    }

    // Must precede the tests below: it sets m_nCount, the number of groups, which they compare
    // with the screen.
    CalcDrawDays();
    if (update) {
        CalcDraw();
        Fresh(0, CHisKOwner::m_nCount, restart, redraw);
        return true;
    }
    const int loaded = m_nLoadEnd - m_nLoadFirst;
    const int need = m_nScreenBars + extra;
    // A load is complete when it holds a screen plus the margin in source bars and a full screen
    // of groups, or when it has reached the first bar the server has. Both counts matter: for a
    // screen of 100 and a margin of 20, 120 day bars satisfy the first, yet grouped by month they
    // make only about six groups.
    if ((loaded >= need && CHisKOwner::m_nCount >= m_nScreenBars) || m_nLoadFirst <= 0) {
        // Earlier wanted bars may still be outstanding; the chart is rebuilt only when the loaded
        // range covers them too.
        if (m_nWant <= 0 || loaded >= m_nWant + need || m_nLoadFirst <= 0) {
            m_bLoading = 0;
            CalcDraw();
            Fresh(0, CHisKOwner::m_nCount, 1, redraw);
        }
    } else if (loaded >= need && m_nLoadFirst <= m_nTotal - m_nWant - need) {
        // Must come before the request, which sends m_nWant.
        CalcWant();
        if (metals)
            RequestDataGjs();
        else
            RequestData();
    }
    return true;
}

bool CHisKQuotes::TakeOneMinuteReply(const char* body, size_t length) {
    bool update = false;
    std::vector<CHisDay> bars;
    // update and bars are used only after an accepted answer; the other two results leave the
    // series untouched.
    switch (TakeOneMinuteAnswer(body, length, ShortPrices(), CModule::m_lStockID, kMaxMinuteRecords,
                                m_bLoading, m_dwOldest1Min, update, bars)) {
        case OneMinuteAnswer::Dropped:
            return false;
        case OneMinuteAnswer::TooLong:
            // An answer longer than one day is ignored before it moves anything (redraw only).
            Redraw();
            return false;
        case OneMinuteAnswer::Accepted:
            break;
    }
    return PlaceMinutes(update, bars, kOneMinuteTotal, kOneMinuteNewest, true);
}

bool CHisKQuotes::TakeGjsSeries(const char* frame, size_t length, bool oneMinute) {
    GjsSeriesPage page;
    if (!TakeGjsSeriesAnswer(frame, length, oneMinute, CModule::m_lStockID, g_MySystemDate, m_fPreClose,
                             m_dwOldest1Min, m_GjsWork, page))
        return false;
    // The answer was taken but there is no page to place yet. Returning true keeps the caller from
    // reporting it as dropped.
    if (!page.ready) return true;
    // Unlike the one-minute answer, these keep no view anchor.
    return PlaceMinutes(page.update, page.bars, page.windowTotal, page.newest, false);
}

bool CHisKQuotes::PlaceMinutes(bool update, const std::vector<CHisDay>& bars, int windowTotal, int newest,
                               bool keepAnchor) {
    // The view is remembered only when none is pending, so several pages arriving before CalcDraw
    // keep the position from before the first one.
    if (keepAnchor && !bars.empty() && m_nSaveEnd == 0 && m_nSaveCount == 0) {
        m_nSaveEnd = CHisKOwner::m_nDrawEnd;
        m_nSaveCount = CHisKOwner::m_nCount;
    }
    return PlaceChartMinutePage(*this, CHisKOwner::m_nCount, update, bars, windowTotal, newest);
}

// ---- series --------------------------------------------------------------------------------------

void CHisKQuotes::SyncOwner() {
    // The panes hold no copy of the bars but read through this raw pointer, so this must run after
    // every reallocation of m_Drawn.
    CHisKOwner::m_pBars = m_Drawn.empty() ? nullptr : m_Drawn.data();
    CHisKOwner::m_nSize = static_cast<short>(m_Source.size());
}

void CHisKQuotes::AllocMem() {
    // Positions and counts are short, so the capacity stops at 32767. The spare bars let the
    // series grow a little without a new allocation.
    const int capacity = std::clamp<int>(m_nTotal + kSpareBars, 0, 32767);
    std::vector<CHisDay> source(static_cast<size_t>(capacity), CHisDay{});
    std::copy_n(m_Source.begin(), std::min(m_Source.size(), source.size()), source.begin());
    m_Source = std::move(source);
    m_Map.assign(m_Source.size(), PeriodRun{});
    m_Drawn.assign(m_Source.size(), CHisDay{});
    SyncOwner();
    // Comes after SyncOwner because the panes' indicators take their length from m_nSize.
    for (CHisKModule* pane : m_panes) pane->AllocMem();
}

void CHisKQuotes::Change() {
    // Marks the series as empty without erasing m_Source: a total of -1 and a valid window of -1
    // are what StoreDayRecords and CalcDrawDays go by. ChangeDataType depends on the bars
    // surviving this call when it regroups them.
    m_dwOldest1Min = 0;
    m_fPreClose = 1.0f;
    m_nTotal = -1;
    CHisKOwner::m_nCount = 0;
    m_nScreenBars = kStartBars;
    m_nRightMargin = 3;
    m_nWant = 0;
    m_nLoadFirst = m_nLoadEnd = 0;
    CHisKOwner::m_nDrawFirst = CHisKOwner::m_nDrawEnd = 0;
    m_nShift = 0;
    m_nValidFirst = m_nValidEnd = -1;
    for (CHisKModule* pane : m_panes) {
        pane->SetDataType(CHisKOwner::m_nPeriod);
        pane->Change();
    }
}

void CHisKQuotes::CalcWant() {
    const short period = CHisKOwner::m_nPeriod;
    // These long periods need so many day bars per group that everything up to the end of the load
    // window is wanted.
    if (period == kPeriodMonth || period == kPeriodQuarter || period == kPeriodYear) {
        m_nWant = m_nLoadEnd;
        return;
    }
    if (m_nTotal < 0) {
        m_nWant = 0;
        return;
    }
    // For the other periods the wish is what is loaded plus one screen of groups in source bars.
    // With 120 loaded, a screen of 100 and a factor of 5 that is 620, limited to the end of the
    // load window.
    const int want = (m_nLoadEnd - m_nLoadFirst) + m_nScreenBars * CHisQuotes::WantFactor(period);
    m_nWant = static_cast<short>(std::min<int>(want, m_nLoadEnd));
}

void CHisKQuotes::CalcDraw() {
    const int count = CHisKOwner::m_nCount;
    const int bars = m_nScreenBars;
    int drawEnd = CHisKOwner::m_nDrawEnd;
    // Keeps the distance to the newest bar. If the view ended at 80 of 100 bars and there are now
    // 340, it ends at 340 + 80 - 100 = 320, still 20 from the newest. The saved pair is cleared so
    // that it is applied once.
    if (m_nSaveEnd > 0 && m_nSaveCount > 0) {
        drawEnd = count + m_nSaveEnd - m_nSaveCount;
        m_nSaveEnd = m_nSaveCount = 0;
    }
    drawEnd = std::min(drawEnd, count);
    // A range of 0 to 0 means that no view was chosen yet, so it starts at the newest bar.
    if (CHisKOwner::m_nDrawFirst == 0 && drawEnd == 0) drawEnd = count;
    int drawFirst = drawEnd - bars;
    if (drawFirst < 0) {
        drawFirst = 0;
        drawEnd = std::min(bars, count);
    }
    // The margin shortens the range from the left: 100 places and a margin of 3 draw 97 bars. When
    // the bars fit without it, here 97 or fewer, it is dropped and stays 0 until Change sets it
    // again.
    if (bars - m_nRightMargin >= count) m_nRightMargin = 0;
    drawFirst += m_nRightMargin;
    CHisKOwner::m_nDrawFirst = static_cast<short>(drawFirst);
    CHisKOwner::m_nDrawEnd = static_cast<short>(drawEnd);
}

bool CHisKQuotes::IsSamePeriod(int64_t t1, int64_t t2) const {
    // Weeks only from 1970.
    if (const std::optional<bool> same = SameDatePeriod(CHisKOwner::m_nPeriod, t1, t2, 1970)) return *same;
    const CStock* stock = g_MyGetStock(CModule::m_lStockID);
    // Reached for the periods that SameDatePeriod does not decide. The kind counts from five
    // minutes as 0, and two times belong together when Time2Time maps both to the same value for
    // the stock's market.
    const int kind = CHisKOwner::m_nPeriod - kPeriod5Min;
    if (!stock) return true;  // both map to 0
    return CStock::Time2Time(t1, kind, stock->m_cMarket) == CStock::Time2Time(t2, kind, stock->m_cMarket);
}

void CHisKQuotes::CalcDrawDays() {
    const short period = CHisKOwner::m_nPeriod;
    int groups = 0;
    const int end = std::min<int>(m_nValidEnd, static_cast<int>(m_Source.size()));
    for (int i = std::max<int>(m_nValidFirst, 0); i < end; ++i) {
        // The first test also keeps i - 1 from reading before the valid window. Day and
        // five-minute periods need no comparison, as each source bar is a group by itself.
        const bool fresh = i == m_nValidFirst || period == kPeriodDay || period == kPeriod5Min ||
                           !IsSamePeriod(KeyOf(m_Source[static_cast<size_t>(i - 1)]),
                                         KeyOf(m_Source[static_cast<size_t>(i)]));
        if (fresh) m_Map[static_cast<size_t>(groups++)].first = static_cast<short>(i);
        // Each bar moves the end of the current run. If bars 0 to 2 fall in one week and 3 to 6 in
        // the next, the runs are 0 to 2 and 3 to 6 and the count is 2.
        if (groups > 0) m_Map[static_cast<size_t>(groups - 1)].last = static_cast<short>(i);
    }
    CHisKOwner::m_nCount = static_cast<short>(groups);
}

void CHisKQuotes::ChangeDataType(short period) {
    GiveUpUnansweredRequest();
    // While a load is running the change is ignored: the period stays as it was and no message is
    // sent.
    if (m_bLoading) return;
    const short old = CHisKOwner::m_nPeriod;
    CHisKOwner::m_nPeriod = period;
    // Periods up to a year share day bars, and those above one minute share five-minute bars. A
    // move within either family can reuse what is held; anything else, including choosing the same
    // period again, loads afresh.
    if (old != period &&
        ((old <= kPeriodYear && period <= kPeriodYear) || (old > kPeriod1Min && period > kPeriod1Min))) {
        // The same source bars regrouped. The oldest minute held stays with them, so that older
        // precious-metals minutes asked for below continue the series rather than repeat its
        // newest page.
        const DWORD oldest = m_dwOldest1Min;
        periodchart::KeepingLoadWindow(*this, [this] { Change(); });
        m_dwOldest1Min = oldest;
        CalcDrawDays();
        if (m_nTotal < 0) {
            // Nothing held (the server had no bars, or the request was given up): ask again.
            RequestData();
        } else if (CHisKOwner::m_nCount > 0) {
            // Too few groups for a screen, and the first one does not begin at the start of the
            // series, so older bars exist and are requested. The count above 0 makes m_Map[0]
            // valid to read.
            if (CHisKOwner::m_nCount < m_nScreenBars && m_Map[0].first > 0) {
                CalcWant();
                RequestData();
            } else {
                // Moves the view to the newest group, since positions from the old grouping mean
                // nothing in the new one.
                CHisKOwner::m_nDrawEnd = CHisKOwner::m_nCount;
                CalcDraw();
                MakeMaxMin();
                Fresh(CHisKOwner::m_nDrawFirst, CHisKOwner::m_nDrawEnd, 1, 1);
            }
        }
    } else {
        if (old == kPeriod1Min && period != kPeriod1Min) RemoveData_1Minute();
        if (period == kPeriod1Min && old != kPeriod1Min) RemoveData(1);
        // Must run before the request, which sends the paging values that this resets.
        Change();
        RequestData();
    }
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
}

void CHisKQuotes::SetStockID(LONG id) {
    // Both base classes have a stock id and both must agree: the requests here use the one in
    // CModule, while CHisKOwner's is there for the panes.
    CModule::SetStockID(id);
    CHisKOwner::m_lStockID = id;
    // An unknown stock clears all these flags. m_bGjs must be right before the next RequestData,
    // because it selects the metals requests; no request is sent from here.
    const CStock* stock = g_MyGetStock(id);
    m_bPrice3Decimal = stock && stock->IsPrice3Decimal() ? 1 : 0;
    m_bHandUnit = stock && stock->IsHandUnit() ? 1 : 0;
    m_bZQ = stock && stock->IsZQ() ? 1 : 0;
    m_bIndex = stock && stock->IsIndex() ? 1 : 0;
    m_bGjs = stock && (stock->m_dwType & 0x800) != 0 ? 1 : 0;
    for (CHisKModule* pane : m_panes) pane->CModule::m_lStockID = id;
    Change();
    LoadTool();
}

// Rebuilds all drawn groups from the source, whatever range the caller passes, then recalculates
// the panes. A redraw needs a changed result or force, and also the redraw argument and a visible
// chart.
void CHisKQuotes::Fresh(short, short, int force, int redraw) {
    const CStock* stock = g_MyGetStock(CModule::m_lStockID);
    if (CHisKOwner::m_nCount < 0 || CHisKOwner::m_nDrawEnd < CHisKOwner::m_nDrawFirst || !stock) return;
    if (m_Source.empty() || m_Drawn.empty()) return;
    const short period = CHisKOwner::m_nPeriod;
    const int count = std::min<int>(CHisKOwner::m_nCount, static_cast<int>(m_Drawn.size()));
    std::fill_n(m_Drawn.begin(), count, CHisDay{});
    const int size = static_cast<int>(m_Source.size());
    int built = 0;
    for (int g = 0; g < count; ++g) {
        const PeriodRun run = m_Map[static_cast<size_t>(g)];
        // Stops at the first run that does not lie in the source series; the groups after it stay
        // zeroed, and built keeps them out of the second pass.
        if (run.first < 0 || run.last < 0 || run.last > m_nTotal + 2 || run.last >= size) break;
        CHisDay& d = m_Drawn[static_cast<size_t>(g)];
        d = m_Source[static_cast<size_t>(run.first)];
        // From 15 minutes up a group carries the time that Time2Time gives for its first bar.
        // Groups of days take the date of their last bar instead, so a week from Monday to Friday
        // is dated Friday.
        if (period >= kPeriod15Min)
            d.m_lDate = static_cast<LONG>(CStock::Time2Time(KeyOf(m_Source[static_cast<size_t>(run.first)]),
                                                            period - kPeriod5Min, stock->m_cMarket));
        for (int i = run.first + 1; i <= run.last; ++i) {
            const CHisDay& s = m_Source[static_cast<size_t>(i)];
            if (period <= kPeriod1Min) d.m_lDate = s.m_lDate;
            stockdb::FoldLaterBar(d, s);
        }
        // Replaces the previous close copied from the source bar, since for a group it is the
        // close of the group before. The first group has none and uses its own open.
        d.m_fPreClose = g == 0 ? d.m_fOpen : m_Drawn[static_cast<size_t>(g - 1)].m_fClose;
        built = g + 1;
    }
    // Goes from left to right so that a filled close serves the next group: closes of 5, 0, 0
    // become 5, 5, 5. The first group has nothing before it and keeps its zeros.
    for (int g = 1; g < built; ++g) {
        CHisDay& d = m_Drawn[static_cast<size_t>(g)];
        const float previous = m_Drawn[static_cast<size_t>(g - 1)].m_fClose;
        for (float* price : {&d.m_fOpen, &d.m_fHigh, &d.m_fLow, &d.m_fClose})
            if (*price == 0.0f) *price = previous;
    }
    const int changed = Calc(0, CHisKOwner::m_nCount);
    if ((changed || force) && redraw && !m_bHide) Redraw();
}

int CHisKQuotes::GetStartCQ(LONG, CPowerData&) {
    return -1;  // this chart never loads ex-rights records
}

int CHisKQuotes::GetNextCQ(int, CPowerData&, int) {
    return -1;
}

int CHisKQuotes::Calc(short first, short end) {
    int changed = 0;
    for (CHisKModule* pane : m_panes)
        if (pane->Calc(first, end)) changed = 1;
    return changed;
}

void CHisKQuotes::MakeMaxMin() {
    for (CHisKModule* pane : m_panes) pane->MakeMaxMin();
}

void CHisKQuotes::ChangeInd() {
    for (CHisKModule* pane : m_panes) {
        // Setting the same name again renews the pane's indicator, which then needs its memory
        // before it can be calculated.
        pane->SetIndicator(pane->m_strIndName);
        pane->AllocMem();
        pane->Calc(0, CHisKOwner::m_nCount);
    }
}

int CHisKQuotes::IsFixedMode() {
    // The panes see fixed mode for as long as m_bLoading is set.
    return m_bLoading;
}

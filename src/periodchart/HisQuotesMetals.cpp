// The precious-metals path of the K-line controller: the server delivers every period as its own
// series (period pages on one slot, the newest minute page on another, a latest quote on a
// third), so each answer bar is one drawn bar. Answers arrive as whole frames (header and
// body) and are read with the bounded readers of MetalsWire.h; a malformed answer is dropped
// with a trace and leaves the chart as it was.
#include "src/periodchart/HisQuotes.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <string>

using namespace periodchart;

namespace {

// A series of the precious-metals server answers this many bars before the controller stops
// asking for older pages (unless it wants more).
constexpr int kGjsMinimumBars = 350;

bool DayBased(short period) {
    return period >= kPeriodDay && period <= kPeriodYear;
}
bool Timed(short period) {
    return period >= kPeriod5Min && period <= kPeriod60Min;
}

void Trace(const char* text) {
    ::OutputDebugStringA(text);
}

// The precious-metals server counts volumes in lots. A chart's bars carry a security's volumes
// as the quote server does (shares, unless the security counts in lots; a bond in tens), which
// every reader of the bars - the volume indicator, the tips, the interval statistics - divides
// back into lots; the server's lots are put into that unit.
float LotsToBarVolume(LONG stockId) {
    const CStock* stock = g_MyGetStock(stockId);
    if (!stock || stock->IsHandUnit()) return 1;
    return stock->IsZQ() ? 10.0f : 100.0f;
}

// Sends a period request on a slot of the metals connection unless the series is complete.
void SendPeriodRequest(CHisQuotes& chart, DWORD id, WORD type) {
    short offset = 0;
    if (!chart.m_Adapter.NextOffset(offset)) return;
    const int16_t code = GjsPeriodCode(chart.m_nPeriod);
    if (!intraday::SendRequest(chart.MetalsSocket(), id, type,
                               EncodeGjsPeriodRequest(chart.m_lStockID, code, offset), true))
        return;
    chart.m_lLastStock = chart.m_lStockID;
    chart.m_nLastCount = static_cast<short>(chart.m_nScreenBars + 200);
    chart.m_nLastPeriod = chart.m_nPeriod;
}

}  // namespace

CClientSocket* CHisQuotes::MetalsSocket() const {
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

int64_t CHisQuotes::GjsTime2Time(int64_t key, int kind, char) {
    const int step = kind == 1 ? 15 : kind == 2 ? 30 : kind == 3 ? 60 : 5;
    const int64_t r = key % 10000;
    return key - r + (r / 100) * 100 + ((r % 100) / step) * step;
}

// ---- requests ---------------------------------------------------------------------------------------

void CHisQuotes::RequestDataGjs() {
    SendPeriodRequest(*this, m_dwGjsPeriodID, kGjsPeriodType);
}

void CHisQuotes::RequestDataGjs_min() {
    SendPeriodRequest(*this, m_dwGjsMinuteID, kGjsMinuteType);
}

void CHisQuotes::RequestNewDataYy() {
    intraday::SendRequest(MetalsSocket(), m_dwGjsQuoteID, kGjsQuoteType, EncodeGjsQuoteRequest(m_lStockID),
                          true);
}

void CHisQuotes::cbTime() {
    // Every 30 seconds the newest page of a timed period is fetched anew.
    CClientSocket* socket = MetalsSocket();
    CCommData* slot = socket ? socket->GetCommDataByID(m_dwGjsMinuteID) : nullptr;
    if (!slot || !m_bGjs || !IsTimeData()) return;
    PutGjsPeriodRequest(slot->m_pSendBuf, m_lStockID, GjsPeriodCode(m_nPeriod), 0);
    slot->m_nSendLen = static_cast<LONG>(kGjsPeriodRequestSize);
    socket->Add2SendQueue(m_dwGjsMinuteID);
    m_Adapter.Reset();
}

// ---- answers ----------------------------------------------------------------------------------------

void CHisQuotes::ProcDataGjs(int draw) {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjsPeriodID);
    if (!slot) return;
    RequestNewDataYy();
    if (!TakeGjsPeriodAnswer(slot->m_pRecvBuf, slot->m_nRecvLen, draw))
        Trace("period chart: precious-metals period answer dropped\n");
}

void CHisQuotes::ProcDataGjs_min() {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjsMinuteID);
    if (!slot) return;
    if (!TakeGjsPeriodAnswer(slot->m_pRecvBuf, slot->m_nRecvLen, 1))
        Trace("period chart: precious-metals minute answer dropped\n");
}

void CHisQuotes::ProcNewDataYy(int draw) {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjsQuoteID);
    if (!slot) return;
    // The callback may cancel the slot or register another callback: both are copied first.
    const std::string frame(slot->m_pRecvBuf, slot->m_nRecvLen);
    if (m_cbNewDataYy) {
        const std::function<void()> callback = m_cbNewDataYy;
        callback();
    }
    if (!TakeGjsLatestQuote(frame.data(), frame.size(), draw))
        Trace("period chart: precious-metals latest quote dropped\n");
}

bool CHisQuotes::TakeGjsPeriodAnswer(const char* frame, size_t length, int draw) {
    GjsPeriodAnswer head;
    std::vector<GjsPeriodRecord> records;
    if (!ReadGjsPeriodAnswer(frame, length, head, records)) return false;
    // An answer of another stock, of the period shown before a change or with a total the
    // series cannot hold never reaches the adapter: its counts would place the next page wrongly.
    if (head.stockId != m_lStockID || head.code != GjsPeriodCode(m_nPeriod) || head.total > kMaxTotal)
        return false;
    KlineDataAck ack;
    std::vector<KLineDayData> bars;
    if (!m_Adapter.Adapt(head, records, ack, bars)) return false;
    const float unit = LotsToBarVolume(m_lStockID);
    for (KLineDayData& bar : bars) bar.fVolume *= unit;
    ProcDataGjs(draw, ack, bars, 0);
    return true;
}

bool CHisQuotes::TakeGjsLatestQuote(const char* frame, size_t length, int draw) {
    std::vector<GjsLatestQuote> quotes;
    if (!ReadGjsLatestQuotes(frame, length, quotes)) return false;
    if (quotes.size() != 1 || IsTimeData() || quotes[0].stockId != m_lStockID || m_nPeriod == kPeriod1Min)
        return true;
    KlineDataAck ack;
    KLineDayData bar;
    if (!m_Adapter.LiveBar(quotes[0], ack, bar)) return true;
    bar.fVolume *= LotsToBarVolume(m_lStockID);
    std::vector<KLineDayData> bars{bar};
    ProcDataGjs(draw, ack, bars, 1);
    return true;
}

void CHisQuotes::ProcDataGjs(int draw, KlineDataAck& ack, std::vector<KLineDayData>& bars, int live) {
    if (ack.lStockID != m_lStockID || static_cast<short>(ack.nTotal) < 0) return;
    // Totals in 32 bits: one the 16-bit series cannot hold leaves the chart untouched.
    int total = m_nTotal;
    if (m_nTotal < 0)
        total = ack.nTotal;
    else if (m_nTotal <= ack.nTotal + m_nShift)
        total = ack.nTotal + m_nShift;
    if (total > kMaxTotal) return;
    m_nSaveFirst = m_nDrawFirst;
    m_nSaveEnd = m_nDrawEnd;
    m_nTotal = static_cast<short>(total);
    if (m_nSize < m_nTotal) AllocMem();
    const int heldBefore = m_nLoadEnd - m_nLoadFirst;
    const int count = std::min<int>(ack.nCount, static_cast<int>(bars.size()));
    if (ack.nStart >= 0 && count > 0 && !m_Source.empty()) {
        const int end = std::min<int>(ack.nStart + count, m_nTotal);
        if (m_nLoadEnd == 0 || ack.nStart < m_nLoadFirst) m_nLoadFirst = ack.nStart;
        if (end > m_nLoadEnd) m_nLoadEnd = static_cast<short>(end);
        if (m_nValidFirst == -1 || m_nValidEnd == -1) {
            m_nValidFirst = m_nLoadFirst;
            m_nValidEnd = m_nLoadEnd;
        } else {
            m_nValidFirst = static_cast<short>(std::min<int>(m_nValidFirst, m_nLoadFirst + m_nShift));
            m_nValidEnd = static_cast<short>(
                std::min<int>(std::max<int>(m_nValidEnd, m_nLoadEnd + m_nShift), m_nTotal));
        }
        const int room = std::min<int>(m_nTotal, m_nSize);
        for (int i = 0; i < end - ack.nStart; ++i) {
            const int at = m_nShift + ack.nStart + i;
            if (at < 0 || at >= room) continue;
            const KLineDayData& src = bars[static_cast<size_t>(i)];
            CHisDay b{};
            b.m_lDate = src.lKey;
            b.m_fOpen = src.fOpen;
            b.m_fHigh = src.fHigh;
            b.m_fLow = src.fLow;
            b.m_fClose = src.fClose;
            b.m_fAmount = src.fAmount;
            b.m_fVolume = src.fVolume;
            m_Source[static_cast<size_t>(at)] = b;
        }
    }
    const int held = m_nLoadEnd - m_nLoadFirst;
    const bool wantsMore = held < m_nWant || (ack.nTotal > kGjsMinimumBars && held < kGjsMinimumBars);
    short offset = 0;
    // The next page only while pages still bring bars: a page that added nothing (the newest
    // minute page asked again) ends the paging instead of asking for it forever.
    if (!live && wantsMore && held > heldBefore && m_Adapter.NextOffset(offset)) {
        RequestDataGjs();
        return;
    }
    CalcDrawDays();
    CalcDraw();
    Fresh(0, m_nCount, 1, draw);
}

// ---- period changes ---------------------------------------------------------------------------------

bool CHisQuotes::ChangeDataTypeGjs(short old, short period) {
    if (old == period) return true;
    const bool hk = m_lStockID / 1000000 == 2;
    if (DayBased(old) && DayBased(period)) {
        // Each period is a series of its own on this server: nothing held is of the new one.
        Change();
        m_nScreenBars = 380;
        CalcDrawDays();
        m_nDrawEnd = m_nCount;
        CalcDraw();
        MakeMaxMin();
        Fresh(m_nDrawFirst, m_nDrawEnd, 1, 1);
        if (!hk) m_RefStocks.ChangeDataType(0);
        RequestData();
        return true;
    }
    if (old == kPeriod1Min) {
        RemoveData_GJS1Minute(1);
        if (Timed(period)) RemoveData(1);
    }
    if (Timed(old) && !Timed(period)) {
        RemoveData_GJS5Minute(1);
        if (period == kPeriod1Min) RemoveData(1);
    }
    if (DayBased(old)) {
        RemoveData(1);
        if (period == kPeriod1Min)
            RemoveData_GJS5Minute(1);
        else
            RemoveData_GJS1Minute(1);
        m_RefStocks.RemoveData();
    }
    Change();
    ClampScreenBars();
    RequestData();
    if (!hk) m_RefStocks.ChangeDataType(1);
    return true;
}

// ---- the separate 1-minute and 5-minute series ---------------------------------------------------------

void CHisQuotes::RemoveData_GJS1Minute(int cancel) {
    if (cancel) intraday::CancelRequest(MetalsSocket(), m_dwGjs1MinID);
}

void CHisQuotes::RemoveData_GJS5Minute(int cancel) {
    if (cancel) intraday::CancelRequest(MetalsSocket(), m_dwGjs5MinID);
}

void CHisQuotes::RequestData_1MinuteGjs() {
    SendGjsMarkedRequest(MetalsSocket(), m_dwGjs1MinID, kGjs1MinType,
                         EncodeGjsSeriesRequest(m_lStockID, m_dwOldestGjs1Min));
}

void CHisQuotes::RequestData_5MinuteGjs() {
    SendGjsMarkedRequest(MetalsSocket(), m_dwGjs5MinID, kGjs5MinType,
                         EncodeGjsSeriesRequest(m_lStockID, m_dwOldestGjs5Min));
}

void CHisQuotes::ProcData_1MinuteGjs() {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjs1MinID);
    if (slot && !TakeGjsSeries(slot->m_pRecvBuf, slot->m_nRecvLen, true))
        Trace("period chart: precious-metals 1-minute series answer dropped\n");
}

void CHisQuotes::ProcData_5MinuteGjs() {
    CCommData* slot = intraday::TakeReply(MetalsSocket(), m_dwGjs5MinID);
    if (slot && !TakeGjsSeries(slot->m_pRecvBuf, slot->m_nRecvLen, false))
        Trace("period chart: precious-metals 5-minute series answer dropped\n");
}

bool CHisQuotes::TakeGjsSeries(const char* frame, size_t length, bool oneMinute) {
    GjsSeriesPage page;
    if (!TakeGjsSeriesAnswer(frame, length, oneMinute, m_lStockID, g_MySystemDate, m_fPreClose,
                             oneMinute ? m_dwOldestGjs1Min : m_dwOldestGjs5Min, m_GjsWork, page))
        return false;
    if (!page.ready) return true;
    return PlaceMinutePage(page.update, page.bars, page.windowTotal, page.newest);
}

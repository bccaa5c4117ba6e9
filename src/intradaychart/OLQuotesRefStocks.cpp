/*
 * Keeps the stocks overlaid on an intraday chart, each with today's minutes, a few day values and
 * a list of past days. Requests leave through the view's data socket under an id held by the
 * requesting object, and a later call collects the reply by that id. A live reply fills the minute
 * array, refreshes the chart and, on a multi-day chart, starts the past-day chain, in which an
 * accepted day triggers the request for the next. The manager owns the overlays and passes
 * chart-wide calls on to them. Call set_chart before requesting, because requests carry the stock
 * id it stores.
 */
#include "src/intradaychart/OLQuotesRefStocks.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/RequestSlots.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CClientSocket* QuoteSocketOf(CChildView* view) {
    return view ? &view->m_DataSocket : nullptr;
}

intraday::RecordForm OverlayForm(LONG id, intraday::MinuteReader reader) {
    intraday::RecordForm f;
    f.reader = reader;
    if (const CStock* s = g_MyGetStock(id)) {
        f.shortPrice = (s->m_dwType & intraday::kShortPriceBits) != 0;
        f.isIndex = s->IsIndex() != 0;
    }
    return f;
}

bool SendMinuteRequest(CChildView* view, DWORD id, const intraday::MinuteRequest& request) {
    return intraday::SendRequest(QuoteSocketOf(view), id, intraday::kMinuteType,
                                 intraday::EncodeMinuteRequest(request));
}

// Leaves the array untouched for an unknown stock and never writes slot 1. Slot 0 is the close
// that rises are measured against; slots 2 and 3 serve as the day's high and low.
void LoadDayValues(LONG id, float* day) {
    if (const CStock* s = g_MyGetStock(id)) {
        day[0] = s->GetValue(0);
        day[2] = s->GetValue(3);
        day[3] = s->GetValue(4);
        day[4] = s->GetValue(50);
    }
}

}  // namespace

// ---- past days of one overlay --------------------------------------------------------------------------

COLQuotesRefHisList::COLQuotesRefHisList(COLQuotesRefStocks* owner)
    : m_dwDataID(static_cast<DWORD>(g_MyGetControlID())), m_pOwner(owner) {}

COLQuotesRefHisList::~COLQuotesRefHisList() {
    DelHisData();
}

void COLQuotesRefHisList::AddHisData() {
    // One past-day request at a time: the chain goes on from its reply.
    if (m_bInFlight || m_nNextDay >= m_nDays) return;
    // The day counter moves on only after a successful send, so a failed one is tried again by the
    // next call. With m_nDays 5 and a fresh list the chain asks for days 1 to 4; day 0 belongs to
    // the overlay's own live request.
    if (!SendMinuteRequest(m_pOwner->m_pChildView, m_dwDataID,
                           {m_pOwner->m_lStockID, m_nDataType, m_lDate, m_nNextDay}))
        return;
    m_bInFlight = 1;
    ++m_nNextDay;
}

void COLQuotesRefHisList::HisData(int redraw) {
    CCommData* slot = intraday::TakeReply(QuoteSocketOf(m_pOwner->m_pChildView), m_dwDataID);
    if (!slot) return;
    intraday::MinuteReplyHead head;
    std::vector<Minute> records;
    if (!intraday::ReadMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                   OverlayForm(m_pOwner->m_lStockID, intraday::MinuteReader::Overlay), head,
                                   records)) {
        OutputDebugString("COLQuotesRefStocks: past-day reply cut short or larger than its body, dropped");
        return;
    }
    COLQuotes* chart = m_pOwner->m_pChart;
    if (head.stockId != m_pOwner->m_lStockID || !chart || chart->m_nDays <= 1) return;
    // The last day in the list counts as the oldest held. A reply must be older still, or older
    // than the current trade date when the list is empty, which also rejects a day delivered
    // twice.
    const LONG newest = m_Days.empty() ? g_MyCurTradeDate : m_Days.back()->lDate;
    if (head.date >= newest || head.update == 1) return;
    // Must be cleared before AddHisData below, which returns at once while a request is in flight
    // and would end the chain.
    m_bInFlight = 0;
    // Keeps the minute range inside one day: with 240 minutes per day, first 230 and count 20 give
    // 230 to 240, not 250.
    const int first = std::clamp<int>(head.first, 0, m_nPerDay);
    const int end = std::min<int>(first + head.count, m_nPerDay);
    auto block = intraday::MakePastDay(head, records, first, end);
    intraday::FillGaps(block->minutes, intraday::kDayMinutesMax, first, end, 0, block->fPreClose);
    AddDay(std::move(block));
    AddHisData();
    if (redraw) chart->Redraw();
}

// Changes the number of days shown, today included; a count outside 1 to kMaxDays is ignored.
// Going from 3 to 5 keeps the days held and resumes the chain at day 3, then 4.
void COLQuotesRefHisList::HisData_Alt0_9(int days) {
    if (days < 1 || days > intraday::kMaxDays) return;
    if (days > m_nDays) {
        m_nNextDay = m_nDays;
        m_nDays = static_cast<short>(days);
        m_bInFlight = 0;
        AddHisData();
    } else if (days < m_nDays) {
        // Today takes one of the days, so going from 5 to 3 leaves two past days, dropped from the
        // old end.
        m_nDays = static_cast<short>(days);
        while (m_Days.size() > static_cast<size_t>(days - 1)) m_Days.pop_back();
    }
}

// Only resets the state; nothing is sent until AddHisData is called.
void COLQuotesRefHisList::InitHisData() {
    m_Days.clear();
    m_nNextDay = 1;
    m_bInFlight = 0;
}

// Days already received stay in the list. The destructor comes through here too, so the owner must
// still be usable when the list is destroyed.
void COLQuotesRefHisList::DelHisData() {
    intraday::CancelRequest(QuoteSocketOf(m_pOwner->m_pChildView), m_dwDataID);
    m_bInFlight = 0;
}

// ---- one overlay ----------------------------------------------------------------------------------------

COLQuotesRefStocks::COLQuotesRefStocks(ST_REF_STOCK_TYPE kind)
    : m_nKind(kind),
      m_dwDataID(0),
      m_pMinutes(std::make_unique<Minute[]>(intraday::kDayMinutesMax)),
      m_pHisList(nullptr) {
    // Clears the minute array, which therefore has to be allocated in the initializer list.
    InitData();
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_pHisList = std::make_unique<COLQuotesRefHisList>(this);
}

COLQuotesRefStocks::~COLQuotesRefStocks() = default;

void COLQuotesRefStocks::InitData() {
    m_nReceived = 0;
    // Zeroed first because LoadDayValues writes nothing for an unknown stock, and values of an
    // earlier one would remain.
    std::fill(std::begin(m_fDay), std::end(m_fDay), 0.0f);
    LoadDayValues(m_lStockID, m_fDay);
    m_lDate = 0;
    m_nDataType = 0;
    std::fill_n(m_pMinutes.get(), intraday::kDayMinutesMax, Minute{});
}

// Stores the settings without loading anything: the new stock's day values arrive with the next
// InitData or RequestData.
void COLQuotesRefStocks::set_chart(COLQuotes* chart, int days, LONG id) {
    m_lStockID = id;
    m_pHisList->m_nDays = static_cast<short>(days);
    m_pChart = chart;
}

int COLQuotesRefStocks::IsPrice3Decimal() const {
    const CStock* s = g_MyGetStock(m_lStockID);
    return s ? s->IsPrice3Decimal() : 0;
}

void COLQuotesRefStocks::RequestData() {
    // Marks the overlay as waiting; meanwhile the manager leaves it out of Calc and of the rise
    // computation.
    m_bNewRequest = 1;
    m_nReceived = 0;
    // The stock table is read only for the current day; for another date its values would not
    // belong to the requested minutes.
    if (m_lDate == 0 || m_lDate == g_MyCurTradeDate) LoadDayValues(m_lStockID, m_fDay);
    SendMinuteRequest(m_pChildView, m_dwDataID, {m_lStockID, m_nDataType, m_lDate, 0});
}

void COLQuotesRefStocks::RemoveData(int) {
    intraday::CancelRequest(QuoteSocketOf(m_pChildView), m_dwDataID);
}

void COLQuotesRefStocks::ProcData(int redraw) {
    if (!m_pMinutes) return;
    CCommData* slot = intraday::TakeReply(QuoteSocketOf(m_pChildView), m_dwDataID);
    if (!slot) return;
    intraday::MinuteReplyHead head;
    std::vector<Minute> records;
    if (!intraday::ReadMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen,
                                   OverlayForm(m_lStockID, intraday::MinuteReader::Overlay), head, records)) {
        OutputDebugString("COLQuotesRefStocks: minute reply cut short or larger than its body, dropped");
        return;
    }
    // A reply to a request made before the stock or date changed is dropped here.
    if (head.stockId != m_lStockID || head.date != m_lDate) return;
    int first = 0;
    int end = 0;
    intraday::TakeLiveMinutes(head, records, m_pMinutes.get(), intraday::kDayMinutesMax, m_fDay, m_nReceived,
                              m_bNewRequest, first, end);
    // Without a chart the minutes are still stored, but nothing is recomputed or painted.
    if (!m_pChart) return;
    m_pChart->Fresh(static_cast<short>(first), static_cast<short>(end), redraw);
    // Harmless to repeat on later replies, since AddHisData does nothing while a request is in
    // flight or after the last day.
    if (m_pChart->is_mulit_day_time_sharing()) m_pHisList->AddHisData();
    // The overlay's new minutes can change the price range, so the scale is renewed before
    // painting, which uses the stored one.
    m_pChart->m_PChart.adjust_coordinate_max_min();
    m_pChart->Redraw();
}

// Fills minutes without a price from the one before, going upwards so that a filled value carries
// on. With a close of 10, prices 0, 10.2, 0 become 10, 10.2, 10.2.
void COLQuotesRefStocks::Calc(short first, short end) {
    for (int i = std::max<int>(first, 0); i < end && i < intraday::kDayMinutesMax; ++i) {
        if (m_pMinutes[i].fPrice == 0) m_pMinutes[i].fPrice = i > 0 ? m_pMinutes[i - 1].fPrice : m_fDay[0];
    }
}

// Only ever raises `rise`, so the caller sets its starting value. Past days are measured against
// the close passed in, not their own: close 10, high 10.8 and low 9.5 give 0.08.
void COLQuotesRefStocks::GetRefStock_MaxRisePer(float close, float& rise) const {
    if (close < 0.001f) return;
    for (int i = 0; i < m_pHisList->GetSize(); ++i) {
        const tagHISMINUTE* day = m_pHisList->GetAt(i);
        rise = std::max({rise, std::fabs(day->fHigh / close - 1), std::fabs(day->fLow / close - 1)});
    }
}

// ---- the overlays of a chart ------------------------------------------------------------------------------

COLQuotesRefStocksMgr::~COLQuotesRefStocksMgr() = default;

// Takes ownership of the pointer. Duplicate ids are not checked; lookup and Remove act on the
// first match.
void COLQuotesRefStocksMgr::Add(COLQuotesRefStocks* ref) {
    if (ref) m_Refs.emplace_back(ref);
}

int COLQuotesRefStocksMgr::Find(LONG id) const {
    return GetRefStocksValue(id) ? 1 : 0;
}

COLQuotesRefStocks* COLQuotesRefStocksMgr::GetRefStocksValue(LONG id) const {
    for (const auto& r : m_Refs)
        if (r->m_lStockID == id) return r.get();
    return nullptr;
}

COLQuotesRefStocks* COLQuotesRefStocksMgr::GetRefStocksByIndex(int i) const {
    return i >= 0 && i < GetSize() ? m_Refs[static_cast<size_t>(i)].get() : nullptr;
}

// Destroys the overlay, so pointers obtained earlier from the lookups or RequestData(i) become
// invalid.
void COLQuotesRefStocksMgr::Remove(LONG id) {
    const auto it =
        std::find_if(m_Refs.begin(), m_Refs.end(), [id](const auto& r) { return r->m_lStockID == id; });
    if (it != m_Refs.end()) m_Refs.erase(it);
}

void COLQuotesRefStocksMgr::RemoveAll(ST_REF_STOCK_TYPE kind) {
    std::erase_if(m_Refs, [kind](const auto& r) { return kind == REF_STOCK_ALL || r->m_nKind == kind; });
}

// Works once until RemoveData clears the flag; an overlay added in between needs its own
// RequestData call.
void COLQuotesRefStocksMgr::RequestData() {
    if (m_bRequested == 1) return;
    for (const auto& r : m_Refs)
        if (!r->m_bNewRequest) r->RequestData();
    m_bRequested = 1;
}

void COLQuotesRefStocksMgr::ProcData() {
    for (const auto& r : m_Refs) r->ProcData(1);
}

void COLQuotesRefStocksMgr::RemoveData(int flag) {
    for (const auto& r : m_Refs) r->RemoveData(flag);
    m_bRequested = 0;
}

// Sends nothing: it lends the overlay's minute array, of which the first RequestDataSize(i)
// entries have been received.
Minute* COLQuotesRefStocksMgr::RequestData(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    return r ? r->m_pMinutes.get() : nullptr;
}

short COLQuotesRefStocksMgr::RequestDataSize(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    return r ? r->m_nReceived : 0;
}

int COLQuotesRefStocksMgr::GetMaxRisePer(float& rise) const {
    rise = 0;
    for (int i = 0; i < GetSize(); ++i) {
        float one = 0;
        GetMaxRisePer(i, one);
        rise = std::max(rise, one);
    }
    return 1;
}

// Returns 0 only for a bad index; a waiting overlay or a missing close gives 1 with a rise of 0.
int COLQuotesRefStocksMgr::GetMaxRisePer(int i, float& rise) const {
    rise = 0;
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    if (!r) return 0;
    const float close = r->m_fDay[0];
    if (close <= 0 || r->m_bNewRequest) return 1;
    r->GetRefStock_MaxRisePer(close, rise);
    const float high = r->m_fDay[2];
    const float low = r->m_fDay[3];
    if (high > 0) rise = std::max(rise, std::fabs(high / close - 1));
    // A low of 0 means no value here; counted, it would give a rise of 1, that is 100 percent.
    if (high > 0 && low > 0) rise = std::max(rise, std::fabs(low / close - 1));
    return 1;
}

DWORD COLQuotesRefStocksMgr::GetRefColor(int i) const {
    static constexpr int kEntries[] = {25, 26, 27, 2, 13};
    // The second modulo keeps negative indexes in range: -1 gives 4, and 7 gives 2.
    const int k = ((i % 5) + 5) % 5;
    return g_MyUiColor[kEntries[k]];
}

LONG COLQuotesRefStocksMgr::GetRefStockID(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    return r ? r->m_lStockID : 0;
}

CString COLQuotesRefStocksMgr::GetRefName(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    const CStock* s = r ? g_MyGetStock(r->m_lStockID) : nullptr;
    if (!s) return CString();
    // One byte more than the field, leaving room for the terminator when the name fills it.
    char name[sizeof s->m_szName + 1] = {};
    platform::CopyGbkFieldText(name, sizeof name, s->m_szName, sizeof s->m_szName);
    return CString(name);
}

float COLQuotesRefStocksMgr::GetClose(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    return r ? r->m_fDay[0] : 0.0f;
}

float COLQuotesRefStocksMgr::GetPrice(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    // The count is checked before it indexes the array; with no minute received the price is 0.
    if (!r || r->m_nReceived < 1 || r->m_nReceived > intraday::kDayMinutesMax) return 0;
    return r->m_pMinutes[r->m_nReceived - 1].fPrice;
}

int COLQuotesRefStocksMgr::IsPrice3Decimal(int i) const {
    const COLQuotesRefStocks* r = GetRefStocksByIndex(i);
    return r ? r->IsPrice3Decimal() : 0;
}

// Answers 1 as long as at least one overlay is still marked as waiting.
int COLQuotesRefStocksMgr::IsFixedMode() const {
    for (const auto& r : m_Refs)
        if (r->m_bNewRequest) return 1;
    return 0;
}

void COLQuotesRefStocksMgr::Calc() {
    for (const auto& r : m_Refs)
        if (!r->m_bNewRequest) r->Calc(0, r->m_nReceived);
}

void COLQuotesRefStocksMgr::HisData_Alt0_9(int days) {
    for (const auto& r : m_Refs) r->m_pHisList->HisData_Alt0_9(days);
}

void COLQuotesRefStocksMgr::AddHisData() {
    for (const auto& r : m_Refs) r->m_pHisList->AddHisData();
}

void COLQuotesRefStocksMgr::HisData(int redraw) {
    for (const auto& r : m_Refs) r->m_pHisList->HisData(redraw);
}

void COLQuotesRefStocksMgr::DelHisData() {
    for (const auto& r : m_Refs) r->m_pHisList->DelHisData();
}

void COLQuotesRefStocksMgr::InitHisData() {
    for (const auto& r : m_Refs) r->m_pHisList->InitHisData();
}

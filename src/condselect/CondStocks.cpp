/*
 * Runs a stock selection on a worker thread and offers the same calculation for a single stock.
 * Play and PlayZongHe copy the conditions, StartRun refreshes outdated quotes or minute files and
 * starts the worker, and ProcCondPick loads each stock, judges it and notes the hits. Replies
 * arrive through ProcData, which wakes the waiting worker on the last page. Counts and hits are
 * shared under m_csStatus; conditions and settings are read without a lock, so both Play methods
 * refuse while m_nRunning is 1. CalcIndicator and BeforeExplore use the same bar buffers and must
 * not be called during a run.
 */
#include "src/condselect/CondStocks.h"

#include "src/condselect/CondStocksRequestDataDlg.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/SessionLinks.h"
#include "src/datalink/ValuesByFields.h"
#include "src/shellhost/ClockModule.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <cstring>

namespace condselect {

const int16_t kRealTimeFields[kRealTimeFieldCount] = {1, 3, 4, 2, 5, 6, 71, 67, 51, 66, 63, 70, 61, 61};

std::string RealTimeRequestBody() {
    return datalink::ValuesByFieldsBody(kRealTimeFields, kRealTimeFieldCount);
}

namespace {

// Seconds are dropped: 93459 becomes 9 * 60 + 34 = 574.
int Minutes(LONG hhmmss) {
    const short hh = static_cast<short>(hhmmss / 10000);
    const short mm = static_cast<short>(hhmmss / 100 % 100);
    return hh * 60 + mm;
}

}  // namespace

// Gives 1 for Sunday to 7 for Saturday, and 0 for a date outside the accepted ranges, which
// IsSamePeriod takes as no match.
int Weekday(LONG date) {
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    if (y < 1970 || y > 3000 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
    // Days since 1970-01-01 (a Thursday), proleptic Gregorian.
    const int yy = y - (m <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = era * 146097L + doe - 719468;
    return static_cast<int>((days + 4) % 7) + 1;
}

bool DayRefreshDue(LONG lastDate, LONG lastTime, LONG date, LONG time) {
    // Due on a new day or once ten minutes of clock time have passed: after 93000 the next refresh
    // is due at 94000 (570 + 10 <= 580), not at 93959 (579).
    return lastDate < date || Minutes(lastTime) + 10 <= Minutes(time);
}

bool DayRefreshDueForStock(LONG lastDate, LONG lastTime, LONG date, LONG time) {
    // Unlike DayRefreshDue, this asks for nothing more on the same day once a refresh was made at
    // 15:00 or later.
    return lastDate < date || (Minutes(lastTime) + 10 <= Minutes(time) && lastTime < 150000);
}

bool MarketClosedForMinutes(LONG date, LONG time) {
    const int weekday = Weekday(date);
    return (time > 113000 && time < 130000) || time > 150000 || weekday == 1 || weekday == 7;
}

bool MinuteDownloadDue(LONG lastDate, LONG lastTime, LONG date, LONG time) {
    // Once a day is enough, except that a download made before 13:00 lacks the afternoon: with the
    // last at 120000, 150500 is due again; with the last at 153000 it is not.
    return lastDate < date || (lastTime < 130000 && time > 150000);
}

}  // namespace condselect

using namespace condselect;

// Shared by all engines, so a refresh made for one spares the others. Zero lies before any real
// date, which makes the first run due.
LONG CCondStocks::m_lLastUpdateDate = 0;
LONG CCondStocks::m_lLastUpdateTime = 0;
LONG CCondStocks::m_lLastUpdateMinuteDate = 0;
LONG CCondStocks::m_lLastUpdateMinuteTime = 0;

namespace {

void RunDialogModally(CCondStocks* engine, int mode, const CDWordArray& ids) {
    CCondStocksRequestDataDlg dialog(nullptr);
    dialog.m_nMode = mode;
    dialog.m_arrStockIds.Copy(ids);
    // ProcData passes replies on to this dialog while DoModal runs. The pointer is taken back
    // right after, since the dialog lives on this stack frame.
    engine->SetRefreshDialogForRun(&dialog);
    dialog.DoModal();
    engine->SetRefreshDialogForRun(nullptr);
}

CCondStocks::RefreshDialogRunner g_refreshRunner = RunDialogModally;

// The quote socket's reply hook: the engine registered with the socket sees every reply.
void ProcDataHook(CCondStocks* engine) {
    if (engine) engine->ProcData(1);
}

void InstallReplyHook() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    if (hooks.condStocks == ProcDataHook) return;
    hooks.condStocks = ProcDataHook;
    datalink::SetSessionHooks(hooks);
}

}  // namespace

void CCondStocks::SetRefreshDialogRunner(RefreshDialogRunner runner) {
    g_refreshRunner = runner ? runner : RunDialogModally;
}

CCondStocks::CCondStocks() {
    m_Status.arrHits.SetSize(0, 1000);
    m_arrPower.m_bAscend = 0;
    m_dwRTDataID = static_cast<DWORD>(g_MyGetControlID());
    InstallReplyHook();
    if (CDataSocket* socket = QuoteSocket()) socket->AddCondStocks(this);
    // Unnamed: a named event would be one for every engine of the process, and one engine's run
    // start would release another's worker before its own reply has come.
    m_hDataEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Both events are manual-reset: a signal given before the worker starts to wait is still there
    // when it does, and StartRun has to clear it for the next run.
    m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&m_csStatus);
}

CCondStocks::~CCondStocks() {
    // Unregistering first keeps new replies away from an engine that is being torn down. Stop then
    // waits for the worker, which uses the buffers, events and critical section released below.
    if (CDataSocket* socket = QuoteSocket()) socket->RemoveCondStocks(this);
    Stop();
    if (m_hThread) CloseHandle(m_hThread);
    Free();
    if (m_hDataEvent) CloseHandle(m_hDataEvent);
    if (m_hStopEvent) CloseHandle(m_hStopEvent);
    DeleteCriticalSection(&m_csStatus);
}

CDataSocket* CCondStocks::QuoteSocket() const {
    // The quote session of the child view, through its session link.
    datalink::ChildViewLink* link = datalink::ChildViewOf(g_MyChildView);
    return link ? link->GetDataSocket() : nullptr;
}

void CCondStocks::SetRefreshDialogForRun(CCondStocksRequestDataDlg* dialog) {
    m_pRequestDlg = dialog;
}

void CCondStocks::RunRefreshDialog(int mode, const CDWordArray& ids) {
    g_refreshRunner(this, mode, ids);
}

int CCondStocks::Play(CPtrArray& conditions, char join, CDWordArray& stockIds, short period, int adjust,
                      int varPeriod, LONG startDate, LONG endDate, int refreshThroughDialog) {
    if (m_nRunning.load() == 1) return 0;
    if (conditions.GetSize() == 0 || stockIds.GetSize() == 0) return 0;
    // The worker judges private copies: the caller's indicators are the registry's own, which
    // the dialogs and the formula editor change while a run goes on.
    m_vPlain.clear();
    m_arrConditions.RemoveAll();
    for (INT_PTR c = 0; c < conditions.GetSize(); ++c) {
        const auto* source = static_cast<const CIndicator*>(conditions[c]);
        if (!source) continue;
        auto copy = std::make_unique<CIndicator>();
        copy->Copy(source);
        // m_arrConditions holds plain pointers to the objects m_vPlain owns. Moving the unique_ptr
        // does not move the object, so the pointer stays good, but both lists have to be rebuilt
        // together.
        m_arrConditions.Add(copy.get());
        m_vPlain.push_back(std::move(copy));
    }
    m_references.Clear();
    for (const auto& condition : m_vPlain) m_references.Collect(*condition);
    m_lStartDate = startDate;
    return StartRun(join, stockIds, period, adjust, varPeriod, endDate, refreshThroughDialog);
}

int CCondStocks::PlayZongHe(std::vector<IndicatorCondInfo*>& conditions, char join, CDWordArray& stockIds,
                            short period, int adjust, int varPeriod, LONG endDate, int refreshThroughDialog) {
    if (m_nRunning.load() == 1) return 0;
    if (conditions.empty() || stockIds.GetSize() == 0) return 0;
    m_vZongHe.clear();
    for (const IndicatorCondInfo* record : conditions) {
        if (!record) continue;
        auto copy = std::make_unique<IndicatorCondInfo>();
        copy->Copy(record);
        // Every condition has its own start date here; ProcCondPick_Item_Zonghe reads it instead
        // of m_lStartDate.
        copy->m_lStartDate = record->m_lStartDate;
        m_vZongHe.push_back(std::move(copy));
    }
    m_references.Clear();
    for (const auto& condition : m_vZongHe) m_references.Collect(*condition);
    return StartRun(join, stockIds, period, adjust, varPeriod, endDate, refreshThroughDialog);
}

int CCondStocks::StartRun(char join, const CDWordArray& stockIds, short period, int adjust, int varPeriod,
                          LONG endDate, int refreshThroughDialog) {
    m_arrStockIds.Copy(stockIds);
    m_cJoin = join;
    m_nPeriod = period;
    m_nAdjust = adjust;
    m_nVarPeriod = varPeriod;
    m_lEndDate = endDate;
    // Registered again in case the quote session was made after the engine (adding twice keeps
    // one registration).
    if (CDataSocket* socket = QuoteSocket()) socket->AddCondStocks(this);
    const LONG date = CClockModule::SystemDate();
    const LONG time = CClockModule::SystemTime();
    // The worker waits for this event, so it starts out set: a run that needs no new quotes goes
    // ahead at once.
    SetEvent(m_hDataEvent);

    if (m_nPeriod <= kPeriodYear) {
        if (DayRefreshDue(m_lLastUpdateDate, m_lLastUpdateTime, date, time)) {
            if (refreshThroughDialog == 1) {
                RunRefreshDialog(2, CDWordArray());
            } else {
                // Cleared before the request goes out; the other way round, the signal of a quick
                // reply could be wiped and the worker would sit out the whole time limit.
                ResetEvent(m_hDataEvent);
                AddRTData();
            }
            m_lLastUpdateDate = date;
            m_lLastUpdateTime = time;
        }
    } else if (MarketClosedForMinutes(date, time)) {
        if (MinuteDownloadDue(m_lLastUpdateMinuteDate, m_lLastUpdateMinuteTime, date, time)) {
            RunRefreshDialog(0, m_arrStockIds);
            m_lLastUpdateMinuteDate = date;
            m_lLastUpdateMinuteTime = time;
        }
    } else if (time >= 91500) {
        // Owned by the selection dialog, which is modeless: unowned, the box would leave it usable.
        ::MessageBox(m_hOwner, kTextMinuteWhileOpen, "", MB_OK | MB_ICONWARNING);
        return 0;
    }

    // The previous worker has ended (running was 0); its handle is released here.
    if (m_hThread) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    EnterCriticalSection(&m_csStatus);
    m_Status.total = static_cast<short>(std::min<INT_PTR>(m_arrStockIds.GetSize(), 32767));
    m_Status.done = 0;
    m_Status.hits = 0;
    m_Status.arrHits.RemoveAll();
    m_Status.arrHits.SetSize(0, 1000);
    LeaveCriticalSection(&m_csStatus);
    // Both flags are set before CreateThread because the worker clears them when it ends; set
    // afterwards, they could overwrite the end of a short run, and Stop would wait forever.
    m_Status.running = 1;
    m_nRunning = 1;
    m_bStop = 0;
    ResetEvent(m_hStopEvent);
    // Taken here, before the worker can look a stock up; the worker lets it go when it ends.
    m_pStockHold = std::make_unique<stockdb::StockHold>();
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    if (!m_hThread) {
        m_pStockHold.reset();
        m_Status.running = 0;
        m_nRunning = 0;
        return 0;
    }
    return 1;
}

DWORD CCondStocks::ThreadMain(LPVOID self) {
    static_cast<CCondStocks*>(self)->ProcCondPick();
    return 0;
}

void CCondStocks::ProcCondPick() {
    // The real-time reply's last page, a stop, or the time limit ends the wait.
    const HANDLE waits[2] = {m_hDataEvent, m_hStopEvent};
    // When the time limit passes, the run goes on with the quotes at hand. After a stop the loop
    // below ends before its first stock, as m_bStop is set before the event.
    WaitForMultipleObjects(2, waits, FALSE, kRealTimeWaitMs);

    {
        // Indicators the conditions name are read from the run's copies, never the registry.
        const formulakit::ScopedIndicatorReferences references(&m_references);
        const INT_PTR count = m_arrStockIds.GetSize();
        for (INT_PTR i = 0; i < count && m_bStop.load() == 0; ++i) {
            const LONG id = static_cast<LONG>(m_arrStockIds[i]);
            const bool hit = m_bZongHe ? ProcCondPick_Item_Zonghe(id) : ProcCondPick_Item(id);
            EnterCriticalSection(&m_csStatus);
            if (hit) {
                m_Status.arrHits.Add(static_cast<DWORD>(id));
                ++m_Status.hits;
            }
            ++m_Status.done;
            LeaveCriticalSection(&m_csStatus);
            // Called after the lock is released: a callback that waits on another thread calling
            // QueryStatus would otherwise hang.
            Notify();
        }
    }
    m_pStockHold.reset();
    m_Status.running = 0;
    // Cleared before the last Notify, so a receiver that asks then finds the run ended. The thread
    // still lives for a moment, which is why Stop and StartRun also wait for its handle.
    m_nRunning = 0;
    Notify();
}

void CCondStocks::Notify() {
    if (m_pNotifyProc) m_pNotifyProc(&m_Status);
}

int CCondStocks::Stop() {
    if (m_nRunning.load() == 1) {
        // The flag ends the loop between two stocks and the event ends the wait for quotes, so a
        // stop needs both to be prompt. A stock being judged is finished first.
        m_bStop = 1;
        SetEvent(m_hStopEvent);
        while (m_nRunning.load() != 0) Sleep(10);
    }
    if (m_hThread) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    return 1;
}

int CCondStocks::QueryStatus(CondStocksSTATUS* status) {
    if (!status) return 0;
    EnterCriticalSection(&m_csStatus);
    status->total = m_Status.total;
    status->done = m_Status.done;
    status->hits = m_Status.hits;
    status->arrHits.Copy(m_Status.arrHits);
    LeaveCriticalSection(&m_csStatus);
    status->running = m_nRunning.load();
    return 1;
}

void CCondStocks::ProcData(int) {
    Data_RT();
    if (m_pRequestDlg) {
        m_pRequestDlg->Data_1Minute();
        m_pRequestDlg->Data_Strategy();
        m_pRequestDlg->Data_RT();
    }
}

// ---- judging ------------------------------------------------------------------------------------

void CCondStocks::CalcOver(CIndicator* indicator) {
    const short n = m_nPeriodCount;
    indicator->m_nStockId = m_lCurStockId;
    indicator->Change();
    // The indicator points into the engine's buffer and has no bars of its own, so m_pBars is good
    // only until the engine loads another stock or goes away.
    indicator->m_pBars = m_vPeriod.data();
    indicator->m_nBars = n;
    indicator->m_nDataStart = 0;
    indicator->m_nDataEnd = n;
    indicator->m_nPeriod = m_nPeriod;
    indicator->AllocMem(n);
    indicator->Calc(0, n);
}

LONG CCondStocks::BarDay(int index) const {
    const LONG stamp = m_vPeriod[index].m_lDate;
    if (m_nPeriod <= kPeriodYear) return stamp;
    // The stamp is yymmddhhmm: 2403151030 / 10000 = 240315, and adding 20000000 gives 20240315.
    // Read as signed, that stamp would be negative.
    return static_cast<LONG>(static_cast<uint32_t>(stamp) / 10000 + 20000000);
}

namespace {

// The last output line of an indicator when it holds valid values, else null.
const CExpression* LastLine(const CIndicator* indicator, short bars) {
    const INT_PTR lines = indicator->m_arExp.GetSize();
    if (lines == 0) return nullptr;
    const CExpression* line = indicator->m_arExp[lines - 1];
    // The length test lets the judges read values up to bars - 1 without a check of their own.
    if (!line || line->m_bValid != 1 || !line->m_pValue || line->m_nLen < bars) return nullptr;
    return line;
}

}  // namespace

short CCondStocks::LoadStockBars(LONG stockId) {
    m_lCurStockId = stockId;
    LoadPower();
    RequestData();
    return m_nPeriodCount;
}

bool CCondStocks::ProcCondPick_Item(LONG stockId) {
    const short n = LoadStockBars(stockId);
    if (n <= 0) return false;
    for (INT_PTR c = 0; c < m_arrConditions.GetSize(); ++c)
        if (auto* indicator = static_cast<CIndicator*>(m_arrConditions[c])) CalcOver(indicator);

    float* result = m_vResult.data();
    std::fill(result, result + n, 0.0f);
    bool first = true;
    for (INT_PTR c = 0; c < m_arrConditions.GetSize(); ++c) {
        const auto* indicator = static_cast<const CIndicator*>(m_arrConditions[c]);
        const CExpression* line = indicator ? LastLine(indicator, n) : nullptr;
        // A condition without a valid line is passed over and neither fails nor passes the stock.
        // If that is so for all of them, result stays at zero and there is no hit.
        if (!line) continue;
        const float* values = line->m_pValue;
        if (first) {
            std::copy(values, values + n, result);
            first = false;
            continue;
        }
        // NaN compares unequal to zero, so it counts as true, as a non-zero value does.
        if (m_cJoin == 1) {
            // Joined bar by bar, so both have to hold on the same bar: 1, 0, 1 with 2, 5, 0 gives
            // 1, 0, 0 here and 1, 1, 1 under OR.
            for (short i = 0; i < n; ++i) result[i] = (result[i] != 0.0f && values[i] != 0.0f) ? 1.0f : 0.0f;
        } else {
            for (short i = 0; i < n; ++i) result[i] = (result[i] != 0.0f || values[i] != 0.0f) ? 1.0f : 0.0f;
        }
    }
    // Without dates only the newest bar decides. Otherwise one bar in the window, both ends
    // included, is enough.
    if (m_lStartDate <= 0 && m_lEndDate <= 0) return result[n - 1] > 0.0f;
    for (short i = 0; i < n; ++i) {
        const LONG day = BarDay(i);
        if (m_lStartDate <= day && day <= m_lEndDate && result[i] > 0.0f) return true;
    }
    return false;
}

bool CCondStocks::ProcCondPick_Item_Zonghe(LONG stockId) {
    const short n = LoadStockBars(stockId);
    if (n <= 0) return false;
    for (auto& condition : m_vZongHe) CalcOver(condition.get());
    std::fill(m_vResult.begin(), m_vResult.begin() + n, 0.0f);

    if (m_vZongHe.empty()) return false;
    int held = 0;
    for (auto& condition : m_vZongHe) {
        const CExpression* line = LastLine(condition.get(), n);
        if (!line) continue;
        for (short i = 0; i < n; ++i) {
            const LONG day = BarDay(i);
            if (condition->m_lStartDate <= day && day <= m_lEndDate && line->m_pValue[i] > 0.0f) {
                ++held;
                break;
            }
        }
    }
    // A condition without a valid line is missing from held, so under AND it fails the stock,
    // unlike in ProcCondPick_Item. With two of three held, AND gives no hit (2 != 3) and OR gives
    // one.
    if (m_cJoin == 1) return held == static_cast<int>(m_vZongHe.size());
    return held > 0;
}

// ---- single-stock services ----------------------------------------------------------------------

int CCondStocks::CalcIndicator(CIndicator* indicator, LONG stockId, short period, int adjust, int varPeriod) {
    if (!indicator) return 0;
    m_nPeriod = period;
    m_nAdjust = adjust;
    m_nVarPeriod = varPeriod;
    if (LoadStockBars(stockId) <= 0) return 0;
    if (m_nPeriodCount > kCalcIndicatorBars) {
        std::memmove(m_vPeriod.data(), m_vPeriod.data() + (m_nPeriodCount - kCalcIndicatorBars),
                     kCalcIndicatorBars * sizeof(CHisDay));
        m_nPeriodCount = kCalcIndicatorBars;
    }
    CalcOver(indicator);
    return 1;
}

int CCondStocks::BeforeExplore(LONG stockId, LONG from, LONG to, short period, int adjust) {
    m_lCurStockId = stockId;
    m_nPeriod = period;
    m_nAdjust = adjust;
    m_nVarPeriod = 0;
    LoadPower();
    RequestData();
    if (m_nPeriodCount <= 0) return 0;
    if (from <= 0 || to <= 0 || from >= to) return 1;
    int start = -1, end = -1;
    for (int i = 0; i < m_nPeriodCount; ++i) {
        if (start < 0 && m_vPeriod[i].m_lDate >= from) start = i;
        if (end < 0 && m_vPeriod[i].m_lDate >= to) end = i;
    }
    // The bar at end is kept as well: days 20240102 to 20240105 with from 20240103 and to 20240104
    // give start 1, end 2 and two bars. A to after the last bar returns 0 and leaves the bars
    // untrimmed, so the caller has to check the result before ExploreTSIndicator.
    if (start < 0 || end < 0 || start >= end) return 0;
    const int kept = end - start + 1;
    std::memmove(m_vPeriod.data(), m_vPeriod.data() + start, static_cast<size_t>(kept) * sizeof(CHisDay));
    m_nPeriodCount = static_cast<short>(kept);
    return 1;
}

int CCondStocks::ExploreTSIndicator(CIndicator* indicator) {
    // Works on the bars BeforeExplore left in m_vPeriod, so one load can serve several indicators.
    if (m_nPeriodCount <= 0 || m_lCurStockId <= 0 || !indicator) return 0;
    CalcOver(indicator);
    return 1;
}

void CCondStocks::AddTodayData(short period, LONG stockId) {
    const LONG date = CClockModule::SystemDate();
    const LONG time = CClockModule::SystemTime();
    if (period > kPeriodYear) {
        if (!MarketClosedForMinutes(date, time)) return;
        if (!MinuteDownloadDue(m_lLastUpdateMinuteDate, m_lLastUpdateMinuteTime, date, time)) return;
        CDWordArray one;
        one.Add(static_cast<DWORD>(stockId));
        RunRefreshDialog(0, one);
        m_lLastUpdateMinuteDate = date;
        m_lLastUpdateMinuteTime = time;
        return;
    }
    if (!DayRefreshDueForStock(m_lLastUpdateDate, m_lLastUpdateTime, date, time)) return;
    RunRefreshDialog(2, CDWordArray());
    m_lLastUpdateDate = date;
    m_lLastUpdateTime = time;
}

// ---- real-time request --------------------------------------------------------------------------

namespace {

// Where the engine stores the fourteen values: the repeated last field is dropped.
const int16_t kEngineStoreFields[kRealTimeFieldCount] = {1, 3, 4, 2, 5, 6, 71, 67, 51, 66, 63, 70, 61, -1};

}  // namespace

void CCondStocks::AddRTData() {
    datalink::SendRequest(QuoteSocket(), m_dwRTDataID, datalink::kValuesByFieldsType, RealTimeRequestBody());
}

void CCondStocks::RemoveData() {
    datalink::CancelRequest(QuoteSocket(), m_dwRTDataID);
}

void CCondStocks::Data_RT() {
    // Each registered engine is told of every reply; the request id picks out its own.
    if (CCommData* slot = datalink::TakeReply(QuoteSocket(), m_dwRTDataID))
        TakeRealTimePage(slot->m_pRecvBuf, slot->m_nRecvLen);
}

bool CCondStocks::TakeRealTimePage(const char* body, size_t length) {
    const auto page =
        datalink::ReadValuesByFieldsReply(body, length, kEngineStoreFields, kRealTimeFieldCount);
    if (!page) return false;
    // Earlier pages leave the worker waiting. A page that cannot be read gives no signal, which
    // leaves the time limit or a stop to end the wait.
    if (page->last()) SetEvent(m_hDataEvent);
    return true;
}

#pragma once
// CCondStocks: the condition stock-selection engine.
//
// A selection dialog hands it stock ids, condition formulas and run options; a worker thread of
// the engine judges the stocks one after the other and collects the ids of the hits. The
// dialogs poll QueryStatus. Plain mode folds the last output line of the caller's indicators by
// AND or OR and judges the newest bar (or any bar of a date range); composite mode evaluates
// private copies of IndicatorCondInfo records, each with its own start date, and joins the
// per-condition answers.
//
// Before a run, today's data are brought up to date: the real-time quote fields of all stocks
// (request 2118, directly or through the refresh dialog) for day-based periods, today's
// 1-minute bars (through the refresh dialog) for minute periods, subject to the time-of-day
// rules of RefreshRules below. Per stock the engine loads the local bars of the period, adds
// today's bar and converts them (CondData.cpp).
//
// Threads: Play, Stop, QueryStatus and ProcData run on the user-interface thread (which also
// runs the quote socket); the worker only loads, judges and updates the status under its lock.
// Each engine has its own manual-reset data event, on which its worker waits for the end of its
// own real-time reply, and a stop event, so Stop never sits out the reply wait; each engine is
// registered with the quote socket on its own, so two engines running at once each get their
// replies. Everything the worker reads besides the stocks is the run's own: copies of the
// conditions and of the registered indicators they name, taken when the run starts. The run
// holds the stocks (stockdb::StockHold), so none it finds is freed while it runs; of a stock it
// reads the quote fields without a lock, as they stand.

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorReferences.h"

#include "src/appstate/FinanceData.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Collections.h"
#include "platform/core/Sync.h"
#include "platform/core/WinDef.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCondStocksRequestDataDlg;
class CDataSocket;

struct CondStocksSTATUS {
    short total = 0;
    short done = 0;
    short hits = 0;
    CDWordArray arrHits;
    short running = 0;
};

// A composite-mode condition: a whole indicator and the first day its bars count.
class IndicatorCondInfo : public CIndicator {
public:
    // The same condition: equal start dates, equal names, equal parameters (CParam ==) and
    // the same last output line (name and source); a record without lines matches nothing.
    bool IsSameCondition(const IndicatorCondInfo& other) const;

    LONG m_lStartDate = 0;  // yyyymmdd; 0 until set
};

namespace condselect {

// Periods of a run.
constexpr short kPeriodDay = 1;
constexpr short kPeriodYear = 5;
constexpr short kPeriodMinute1 = 6;
constexpr short kPeriodMinute5 = 7;
constexpr short kPeriodMinute60 = 10;
// Judging with CalcIndicator looks at this many newest bars at most.
constexpr int kCalcIndicatorBars = 280;
// The worker waits this long for the end of the real-time reply.
constexpr DWORD kRealTimeWaitMs = 5000;
// Bars of one stock kept at most (the formula engine counts bars in 16 bits).
constexpr int kMaxBars = 32000;
constexpr const char* kTextMinuteWhileOpen = "分钟数据只能在收盘后进行下载和选股！";

// The quote fields the real-time request asks for, in order; the last one twice.
constexpr int kRealTimeFieldCount = 14;
extern const int16_t kRealTimeFields[kRealTimeFieldCount];
// The 31-byte body of the real-time request.
std::string RealTimeRequestBody();

// When today's data are renewed. Dates yyyymmdd, times hhmmss (minutes = hh x 60 + mm).
int Weekday(LONG date);  // 1 = Sunday ... 7 = Saturday, 0 when not a date
// Day periods before a run: another day, or ten minutes or more since the last refresh.
bool DayRefreshDue(LONG lastDate, LONG lastTime, LONG date, LONG time);
// Day periods for one stock: as above, and a same-day refresh only while the last one was
// before 15:00.
bool DayRefreshDueForStock(LONG lastDate, LONG lastTime, LONG date, LONG time);
// Minute periods: the market counts as closed at noon, after 15:00 and at weekends.
bool MarketClosedForMinutes(LONG date, LONG time);
// Minute periods, market closed: another day, or the last download was made before the
// afternoon session and it is now after 15:00.
bool MinuteDownloadDue(LONG lastDate, LONG lastTime, LONG date, LONG time);

}  // namespace condselect

class CCondStocks {
public:
    using NotifyProc = void (*)(const CondStocksSTATUS*);
    // How Play and AddTodayData run the refresh dialog (mode 0: 1-minute bars of ids; mode 2:
    // real-time fields). The default runs CCondStocksRequestDataDlg modally; tests replace it.
    using RefreshDialogRunner = void (*)(CCondStocks* engine, int mode, const CDWordArray& ids);
    static void SetRefreshDialogRunner(RefreshDialogRunner runner);

    CCondStocks();
    CCondStocks(const CCondStocks&) = delete;
    CCondStocks& operator=(const CCondStocks&) = delete;
    virtual ~CCondStocks();

    void SetZongHe(int zongHe) { m_bZongHe = zongHe; }
    void SetNotifyProc(NotifyProc proc) { m_pNotifyProc = proc; }
    // The window that owns the engine's message boxes (the selection dialog), or null.
    void SetOwnerWindow(HWND owner) { m_hOwner = owner; }

    // 1 when a plain run started, 0 when refused (running, empty lists, minute data asked for
    // while the market is open). The run judges copies of the conditions taken here.
    int Play(CPtrArray& conditions, char join, CDWordArray& stockIds, short period, int adjust, int varPeriod,
             LONG startDate, LONG endDate, int refreshThroughDialog);
    int PlayZongHe(std::vector<IndicatorCondInfo*>& conditions, char join, CDWordArray& stockIds,
                   short period, int adjust, int varPeriod, LONG endDate, int refreshThroughDialog);
    // Asks the worker to stop and returns when it has; always 1.
    int Stop();
    // Copies the status under the lock; 0 for null.
    int QueryStatus(CondStocksSTATUS* status);
    // Called by the quote socket after each ordinary reply.
    void ProcData(int unused);

    int CalcIndicator(CIndicator* indicator, LONG stockId, short period, int adjust, int varPeriod);
    int BeforeExplore(LONG stockId, LONG from, LONG to, short period, int adjust);
    int ExploreTSIndicator(CIndicator* indicator);
    void AddTodayData(short period, LONG stockId);

    // Real-time request (type 2118) in the engine's slot of the quote socket.
    void AddRTData();
    void RemoveData();
    void Data_RT();
    // Takes one real-time reply page: the values go into the stocks' quote fields, and the data
    // event is signalled after the last page. false (nothing stored) for a page that fails a check.
    bool TakeRealTimePage(const char* body, size_t length);

    // The bars the last load left (period bars), for the single-stock services' callers.
    const CHisDay* PeriodBars() const { return m_vPeriod.data(); }
    short PeriodCount() const { return m_nPeriodCount; }
    DWORD RealTimeRequestId() const { return m_dwRTDataID; }
    // The event the worker waits on for the end of the real-time reply (manual reset).
    HANDLE DataEvent() const { return m_hDataEvent; }
    // The registered indicators the last run's conditions name, copied when it started.
    const formulakit::IndicatorReferences& RunReferences() const { return m_references; }
    CCondStocksRequestDataDlg* RefreshDialog() const { return m_pRequestDlg; }
    // The refresh dialog while it runs modally (its replies are taken by ProcData), else null.
    void SetRefreshDialogForRun(CCondStocksRequestDataDlg* dialog);
    // Float shares stored in a bar (its last four bytes).
    static float FloatShares(const CHisDay& bar);

    static LONG m_lLastUpdateDate;
    static LONG m_lLastUpdateTime;
    static LONG m_lLastUpdateMinuteDate;
    static LONG m_lLastUpdateMinuteTime;

private:
    friend class CCondStocksRequestDataDlg;
    static DWORD ThreadMain(LPVOID self);
    // The run's common start after the conditions are copied: stores the settings both kinds
    // of run share and starts the worker; 1 started, 0 refused.
    int StartRun(char join, const CDWordArray& stockIds, short period, int adjust, int varPeriod,
                 LONG endDate, int refreshThroughDialog);
    void RunRefreshDialog(int mode, const CDWordArray& ids);
    void ProcCondPick();
    bool ProcCondPick_Item(LONG stockId);
    bool ProcCondPick_Item_Zonghe(LONG stockId);
    // Makes stockId the current stock and prepares its period bars (ex-rights records, then the
    // bars); their count.
    short LoadStockBars(LONG stockId);
    void Notify();
    // Binds the period bars to an indicator and calculates it.
    void CalcOver(CIndicator* indicator);
    LONG BarDay(int index) const;  // date of period bar index (minute bars: their day)
    CDataSocket* QuoteSocket() const;

    // ---- data preparation (CondData.cpp) ----
    void LoadPower();
    int RequestData();
    int LoadHisData();
    int LoadRTData();
    void LoadRTData_Day();
    void LoadRTData_Minute();
    void ChangeToMinute5(std::vector<CHisDay>& bars, int& count) const;
    void CalcDrawDays();
    int IsSamePeriod(LONG earlier, LONG later) const;
    void ChangeDataType();
    void CalcVarPeriod();
    int GetStartCQ(LONG date);
    int GetNextCQ();
    int GetStartCQForward(LONG date);
    int GetNextCQForward();
    void AllocMem();
    void ReAlloc();
    void Free();
    LONG SourceDay(int index) const;

    NotifyProc m_pNotifyProc = nullptr;
    CondStocksSTATUS m_Status;
    CPtrArray m_arrConditions;
    CDWordArray m_arrStockIds;
    char m_cJoin = 1;
    short m_nPeriod = condselect::kPeriodDay;
    int m_nAdjust = 0;
    int m_nVarPeriod = 0;
    LONG m_lStartDate = 0;
    LONG m_lEndDate = 0;
    HANDLE m_hThread = nullptr;
    std::atomic<int> m_bStop{0};
    std::atomic<short> m_nRunning{0};
    // Bar buffers: capacity elements each, grown only when a count reaches it.
    std::vector<CHisDay> m_vSource;
    int m_nSourceCount = 0;
    std::vector<CHisDay> m_vPeriod;
    short m_nPeriodCount = 0;
    std::vector<CHisDay> m_vScratch;
    int m_nCapacity = 0;
    std::vector<std::pair<int, int>> m_vRanges;
    LONG m_lCurStockId = -1;
    std::vector<float> m_vResult;
    CKlyArray<CPowerData> m_arrPower;
    int m_nCQ = -1;  // current ex-rights record of a walk
    DWORD m_dwRTDataID = 0;
    HANDLE m_hDataEvent = nullptr;
    HANDLE m_hStopEvent = nullptr;
    CRITICAL_SECTION m_csStatus;
    CCondStocksRequestDataDlg* m_pRequestDlg = nullptr;
    std::vector<std::unique_ptr<CIndicator>> m_vPlain;  // the plain run's copies
    std::vector<std::unique_ptr<IndicatorCondInfo>> m_vZongHe;
    int m_bZongHe = 0;
    HWND m_hOwner = nullptr;
    formulakit::IndicatorReferences m_references;      // the run's copies of named indicators
    std::unique_ptr<stockdb::StockHold> m_pStockHold;  // while a run goes on
};

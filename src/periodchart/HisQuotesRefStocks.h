#pragma once
// Reference stocks laid over the K-line chart: the market index, the industry index and stocks
// the user picks. Each overlay asks for the same kind of bars as its controller under data ids
// of its own, keeps its source bars and ex-rights records, and rebuilds its drawn bars in the
// controller's period and ex-rights mode, dated like the controller's bars so the panes can
// match them by date. The manager owns the overlays and fans the controller's calls out.

#include "src/periodchart/RequestWait.h"

#include "src/appstate/FinanceData.h"
#include "src/stockdb/StockRecords.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <vector>

class CChildView;
class CHisQuotes;

enum ST_HIS_REF_STOCK_TYPE : int32_t {
    HIS_REF_MARKET_INDEX = 0,
    HIS_REF_INDUSTRY = 1,
    HIS_REF_USER = 2,
    HIS_REF_ALL = 3,  // RemoveAll: every kind
};

class CHisQuotesRefStocks {
public:
    explicit CHisQuotesRefStocks(ST_HIS_REF_STOCK_TYPE kind);
    ~CHisQuotesRefStocks();
    CHisQuotesRefStocks(const CHisQuotesRefStocks&) = delete;
    CHisQuotesRefStocks& operator=(const CHisQuotesRefStocks&) = delete;

    void init() {}
    void RequestData();
    void RequestData_1Minute();
    void RemoveData();
    void RemoveData_1Minute();
    void ProcData(int redraw);
    void Data_1Minute();
    // The replies in a body; false when dropped.
    bool TakePeriodReply(const char* body, size_t length, int redraw);
    bool TakeOneMinuteReply(const char* body, size_t length);

    void CalcDrawDays();
    void CalcWant();
    void ChangeDataType(int reload);
    void Change();
    void Fresh(short first, short end, int force, int redraw);
    void AllocMem();
    // Halving search of the records (newest first): the record of that date, else the newest
    // before it; -1 when none.
    int GetStartCQ(LONG date, CPowerData& out) const;
    // direction 1 the next newer record, 0 the next older; -1 past either end.
    int GetNextCQ(int index, CPowerData& out, int direction) const;

    LONG m_lStockID = 0;
    CChildView* m_pChildView = nullptr;
    CHisQuotes* m_pOwner = nullptr;
    std::vector<CHisDay> m_Drawn;
    short m_nLoadFirst = 0;
    short m_nLoadEnd = 0;
    short m_nTotal = -1;
    short m_nSize = 0;
    short m_nCount = 0;
    float m_fAxisRatio = 1.0f;
    int m_bPending = 0;
    periodchart::RequestWait m_Wait;  // of the awaited request (m_bPending)
    DWORD m_dwDayID;
    DWORD m_dwMinuteID;
    uint32_t m_dwMinuteSince = 0;
    CKlyArray<CPowerData> m_Power;
    short m_nWant = 0;
    std::vector<CHisDay> m_Source;
    struct Run {
        short first = 0;
        short last = 0;
    };
    std::vector<Run> m_Map;
    ST_HIS_REF_STOCK_TYPE m_nKind;

private:
    void LoadPower();
    int64_t BarDate(const CHisDay& bar) const;
};

class CHisQuotesRefStocksMgr {
public:
    CHisQuotesRefStocksMgr() = default;
    ~CHisQuotesRefStocksMgr() { RemoveAll(HIS_REF_ALL); }
    CHisQuotesRefStocksMgr(const CHisQuotesRefStocksMgr&) = delete;
    CHisQuotesRefStocksMgr& operator=(const CHisQuotesRefStocksMgr&) = delete;

    void Add(CHisQuotesRefStocks* overlay);
    int Find(LONG id) const;
    CHisQuotesRefStocks* GetRefStocksValue(LONG id) const;
    void Remove(LONG id);
    void RemoveAll(int kind);
    int GetSize() const { return static_cast<int>(m_Items.size()); }

    void RequestData();
    void ProcData();
    void RemoveData();
    void RemoveData_1Minute();

    const CHisDay* RequestData(int index) const;
    int RequestDataSize(int index) const;
    int RequestDataBeginPos(int) const { return 0; }
    // Widens low and high with the bars dated from start up to and including end, over every
    // overlay that is not pending; the second form for one overlay, end excluded.
    void GetMinMax(LONG start, LONG end, float& low, float& high) const;
    void GetMinMax(int index, LONG start, LONG end, float& low, float& high) const;
    COLORREF GetRefColor(int index) const;
    LONG GetRefStockID(int index) const;
    ST_HIS_REF_STOCK_TYPE GetRefStockType(int index) const;
    CString GetRefName(int index) const;
    void SetAxisRatio(int index, float ratio);
    float GetAxisRatio(int index) const;
    int IsFixedMode() const;
    // Stops waiting for the overlays whose request has gone unanswered for
    // periodchart::RequestWait::s_dwTimeout.
    void GiveUpUnansweredRequests();
    void ChangeDataType(int reload);
    void ChangePowerType();
    CHisQuotesRefStocks* At(int index) const;

private:
    std::vector<CHisQuotesRefStocks*> m_Items;
};

#pragma once
// Overlaid stocks of the intraday chart: up to five further stocks drawn over the chart's own
// price line. COLQuotesRefStocks holds one (its minutes of today, its own 2006 request, and its
// past days when the chart shows several); COLQuotesRefStocksMgr holds them all, in the order
// they were added, and owns them.

#include "src/intradaychart/MinuteData.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <memory>
#include <vector>

class CChildView;
class COLQuotes;
class COLQuotesRefStocks;

enum ST_REF_STOCK_TYPE : int {
    REF_STOCK_MARKET = 0,
    REF_STOCK_INDUSTRY = 1,
    REF_STOCK_USER = 2,
    REF_STOCK_ALL = 3
};

// The past days of one overlay, newest first, fetched one request at a time.
class COLQuotesRefHisList {
public:
    explicit COLQuotesRefHisList(COLQuotesRefStocks* owner);
    ~COLQuotesRefHisList();
    COLQuotesRefHisList(const COLQuotesRefHisList&) = delete;
    COLQuotesRefHisList& operator=(const COLQuotesRefHisList&) = delete;

    // Asks for the next past day when it is below the number of days.
    void AddHisData();
    // Takes a past-day reply, asks for the next day, fills the day's gaps; redraws on redraw.
    void HisData(int redraw);
    void HisData_Alt0_9(int days);
    void InitHisData();  // every block freed, next past day 1
    void DelHisData();   // the past-day request cancelled

    // Appends a past day (the next older one).
    void AddDay(std::unique_ptr<tagHISMINUTE> day) { m_Days.push_back(std::move(day)); }
    int GetSize() const { return static_cast<int>(m_Days.size()); }
    const tagHISMINUTE* GetAt(int i) const { return m_Days[static_cast<size_t>(i)].get(); }

    DWORD m_dwDataID;
    COLQuotesRefStocks* m_pOwner;
    short m_nNextDay = 1;
    short m_nDays = 1;
    short m_nDataType = 0;
    int32_t m_lDate = 0;
    short m_nPerDay = 240;
    int m_bInFlight = 0;  // a past-day request waits for its reply

private:
    std::vector<std::unique_ptr<tagHISMINUTE>> m_Days;
};

class COLQuotesRefStocks {
public:
    explicit COLQuotesRefStocks(ST_REF_STOCK_TYPE kind);
    virtual ~COLQuotesRefStocks();
    COLQuotesRefStocks(const COLQuotesRefStocks&) = delete;
    COLQuotesRefStocks& operator=(const COLQuotesRefStocks&) = delete;

    void InitData();
    void RequestData();
    void RemoveData(int);
    void ProcData(int redraw);
    void Calc(short first, short end);
    void SetStockID(LONG id) { m_lStockID = id; }
    LONG get_stock_id() const { return m_lStockID; }
    COLQuotes* get_chart_obj() const { return m_pChart; }
    void set_chart(COLQuotes* chart, int days, LONG id);
    int IsPrice3Decimal() const;
    // The largest |high/close - 1| and |low/close - 1| of the past days against close.
    void GetRefStock_MaxRisePer(float close, float& rise) const;

    ST_REF_STOCK_TYPE m_nKind;
    short m_nReceived = 0;
    int32_t m_lDate = 0;
    short m_nDataType = 0;
    DWORD m_dwDataID;
    int m_bNewRequest = 0;
    float m_fDay[5] = {};  // previous close, open, high, low, volume-ratio base
    std::unique_ptr<Minute[]> m_pMinutes;
    CChildView* m_pChildView = nullptr;
    std::unique_ptr<COLQuotesRefHisList> m_pHisList;
    COLQuotes* m_pChart = nullptr;
    LONG m_lStockID = -1;
};

class COLQuotesRefStocksMgr {
public:
    COLQuotesRefStocksMgr() = default;
    ~COLQuotesRefStocksMgr();
    COLQuotesRefStocksMgr(const COLQuotesRefStocksMgr&) = delete;
    COLQuotesRefStocksMgr& operator=(const COLQuotesRefStocksMgr&) = delete;

    void Add(COLQuotesRefStocks* ref);  // takes ownership of a non-null overlay
    int Find(LONG id) const;
    COLQuotesRefStocks* GetRefStocksValue(LONG id) const;
    COLQuotesRefStocks* GetRefStocksByIndex(int i) const;
    void Remove(LONG id);
    void RemoveAll(ST_REF_STOCK_TYPE kind);
    int GetSize() const { return static_cast<int>(m_Refs.size()); }

    void RequestData();
    void ProcData();
    void RemoveData(int flag);
    Minute* RequestData(int i) const;
    short RequestDataSize(int i) const;
    int GetMaxRisePer(float& rise) const;
    int GetMaxRisePer(int i, float& rise) const;
    DWORD GetRefColor(int i) const;
    LONG GetRefStockID(int i) const;
    CString GetRefName(int i) const;
    float GetClose(int i) const;
    float GetPrice(int i) const;
    int IsPrice3Decimal(int i) const;
    int IsFixedMode() const;
    void Calc();

    void HisData_Alt0_9(int days);
    void AddHisData();
    void HisData(int redraw);
    void DelHisData();
    void InitHisData();

    int m_bRequested = 1;

private:
    std::vector<std::unique_ptr<COLQuotesRefStocks>> m_Refs;
};

#pragma once
// Per-stock data holders, shared by reference count through CStock::RequestData and
// CStock::FreeData: CDataMng loads day bars (optionally aggregated into weeks, months or
// years), CReviewData holds the day's review (replay) snapshots that the quote server pushes,
// kept in the stock's replay file. Created, fed and freed on the user-interface thread.

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"

#include "platform/core/WinDef.h"

class CChildView;

class CDataMng {
public:
    CDataMng();
    virtual ~CDataMng();
    // Holders own their record buffer; no part of the system copies them.
    CDataMng(const CDataMng&) = delete;
    CDataMng& operator=(const CDataMng&) = delete;

    // Frees the records; count and capacity become 0.
    virtual void DeleteData();
    // Reloads: day bars for type 4 (the stock's day file, filtered, with m_nSkip, m_nMax and
    // the date range applied); other types load nothing.
    virtual void RequestData();
    virtual void SaveData() {}
    virtual void GetData() {}
    virtual void RemoveData() {}
    // A reply body of `length` bytes from the quote server; nothing for day bars.
    virtual void ProcData(const char* body, int length);

    // Adds one day record, aggregating by m_nPeriod.
    void AddDay(const CHisDay* bar);

    // The day bars of a type-4 holder.
    CHisDay* GetDays() const { return reinterpret_cast<CHisDay*>(m_pData); }

    // The terminal's child view, set when it is created; the review holder reaches the
    // quote-server socket through it.
    static CChildView* m_pChildView;

    CStock* m_pStock = nullptr;
    int m_nDataType = -1;     // EM_DATA_TYPE
    int m_nPeriod = -1;       // EM_PERIOD_TYPE
    int m_bFresh = 0;         // 1 after a load: the next review reply replaces the records
    char* m_pData = nullptr;  // owned: 40-byte day records or 208-byte snapshots
    int m_nCount = 0;
    int m_nCapacity = 0;
    LONG m_lStartDate = -1;  // first date AddDay accepts, -1 no limit
    LONG m_lEndDate = -1;    // last date AddDay accepts, -1 no limit
    short m_nSkip = 0;       // newest day records left out when loading
    short m_nMax = -1;       // keep at most this many of the remaining newest, <= 0 all
    int m_nRef = 0;
    LONG m_lTradeDate = 0;  // trading date of the review records
    LONG m_lLoadTime = 0;   // g_MySystemTime when the review records were loaded
    int m_nDataID;          // data id of the holder's request slot
    CHisDay m_dayLast{};    // the last source record added by AddDay

protected:
    // Makes room for at least `records` records of `recordSize` bytes, keeping the content.
    bool Reserve(int records, int recordSize);

private:
    void LoadDays();
    bool InSamePeriod(LONG a, LONG b) const;
};

class CReviewData : public CDataMng {
public:
    CReviewData() = default;
    ~CReviewData() override = default;

    // Loads the stock's replay file when it belongs to the current trading date.
    void RequestData() override;
    // Writes the replay file: head with the current trading date, then the records.
    void SaveData() override;
    // Asks the quote server for the stock's review data.
    void GetData() override;
    // Tells the quote server to stop sending (message type 0 on the holder's slot).
    void RemoveData() override;
    // Parses a review reply (after its stock id): four head words, a record count and the
    // records. A body shorter than its count needs is dropped whole.
    void ProcData(const char* body, int length) override;
    // The entry the quote-server connection calls with a review reply body after its stock id.
    void Data(const char* body, int length) { ProcData(body, length); }
    // Appends one 208-byte snapshot, growing the buffer by 100 records when full.
    void Add(const char* record);

    const char* Record(int i) const { return m_pData + static_cast<size_t>(i) * stockdb::kReplayRecordSize; }

    // Replay head: trading date, then the four head words of the last review reply.
    DWORD m_head[5] = {};
};

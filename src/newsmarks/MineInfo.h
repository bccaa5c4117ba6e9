#pragma once
// The information mine: per-stock hot-news records that the charts mark and the information bar
// lists, and the user's trade-log entries beside them.
//
// One process-wide hidden window, CMineInfoDownload, keeps an entry per stock that some chart
// shows (MINE_STOCK_ENTRY): it reads the stock's hot-news database (downloaded from the data
// server into "data\mine\his\…") into history and today's records, lists the stock's trade-log
// entries, and copies all three lists into every chart data object (CMineInfoDataObj) of that
// stock. Downloads are queued when an entry is made and every ten minutes (timer 1). The download
// thread reads a new database itself (opening an encrypted database derives its key, tens of
// milliseconds the interface thread must not spend while a stock's page opens) and posts the rows
// to the window (kMsgHotNewsRead), which gives them to the entry of that file, if it still has one,
// and pushes its lists. A report sent as message 7024 (local path, result 1 for a new file) makes
// the entry read the file on the spot.
//
// The hot-news databases are opened with the "[newsmarks] HotNewsKey" setting of
// config_keys.ini; without it no database is read (the charts show no mines). Codes that cannot
// be part of a file name give no paths.

#include "src/newsmarks/MineRecord.h"
#include "src/newsmarks/TradeLogStore.h"

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CMineInfoDataObj;

// The information bar as the data objects drive it (the bar installs itself).
class IMineBarLink {
public:
    virtual ~IMineBarLink() = default;
    // The bar is shown (switched on, not empty, visible).
    virtual bool IsBarShown() = 0;
    virtual CMineInfoDataObj* GetCurrentMineData() = 0;
    virtual short get_main_type() = 0;
    virtual short get_data_type() = 0;
    virtual void HiLightItem(int mainType, int dataType, int index) = 0;
    virtual void update_data_from_MineData() = 0;
};
extern IMineBarLink* g_pMineBarLink;

// The rows of a hot-news database in the order it gave them; `complete` once every row was read
// (a failure part way keeps the rows before it).
struct MINE_HOT_NEWS_ROWS {
    std::vector<MINE_INDEX_RECORD> rows;
    bool complete = false;
};

// Reads a hot-news database (no rows when it is missing, empty or unreadable, or the key is not
// configured). Touches no state of the interface thread: the download thread calls it too.
MINE_HOT_NEWS_ROWS ReadHotNews(const CString& path);

struct MINE_STOCK_ENTRY {
    LONG stock_id = -1;
    std::vector<CMineInfoDataObj*> subscribers;  // not owned, in the order they came
    CTradeLogStore* log_store = nullptr;         // not owned
    std::vector<MINE_INDEX_RECORD> his_records;
    std::vector<MINE_INDEX_RECORD> real_records;
    std::vector<MINE_INDEX_RECORD> log_records;

    CString GetLocalPath() const;
    CString GetServerPath() const;
    void LoadHotNews();
    // History and today's records from the rows a read gave, sorted when the read was complete.
    void TakeHotNews(const MINE_HOT_NEWS_ROWS& news);
    void RefreshTradeLog();
    void AddSubscriber(CMineInfoDataObj* object);
    void RemoveSubscriber(CMineInfoDataObj* object);
    void CopyRecordsTo(CMineInfoDataObj* object) const;
    void NotifySubscribers();
};

class CMineInfoDownload : public CWnd {
public:
    static constexpr UINT kWindowId = 121;
    static constexpr UINT_PTR kRenewTimer = 1;
    static constexpr UINT kRenewPeriodMs = 600000;
    // Posted by the download thread: lParam owns a HotNewsRead (the file and its rows).
    static constexpr UINT kMsgHotNewsRead = WM_APP + 0x24;

    CMineInfoDownload() = default;
    ~CMineInfoDownload() override = default;

    // Creates the hidden window (a child of the application's main window, or a hidden pop-up
    // when there is none) when it does not exist.
    void EnsureWindow();

    void Subscribe(LONG oldId, LONG newId, CMineInfoDataObj* object);
    void Unsubscribe(LONG id, CMineInfoDataObj* object);
    MINE_STOCK_ENTRY* FindEntry(LONG id);

    void DeleteTradeLog(LONG id, const MINE_INDEX_RECORD& record);
    void DeleteAllTradeLog(LONG id);
    void AddTradeLog(LONG id, const char* title, const char* text, int64_t time);
    void ModifyTradeLog(LONG id, const char* title, const char* text, int64_t time,
                        const MINE_INDEX_RECORD& record);
    void GetTradeLogTitleAndText(LONG id, CString& title, CString& text, const MINE_INDEX_RECORD& record);
    CString MakeTradeLogPage(LONG id, const MINE_INDEX_RECORD& record);

    LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnHotNewsRead(WPARAM wParam, LPARAM lParam);
    void RequeueAllDownloads();

    std::vector<MINE_STOCK_ENTRY> m_entries;
    CTradeLogStore m_logStore;

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void QueueDownload(const MINE_STOCK_ENTRY& entry);
    // The download thread's report of a finished request (owner: this object).
    static int PASCAL DownloadFinished(void* owner, int msg, WPARAM wParam, LPARAM lParam);
};

// The one download object of the process (made on first use, lives as long as the process).
CMineInfoDownload& g_MineInfoDownload();

// What a chart holds to show the mines of its stock: copies of the stock's three lists.
class CMineInfoDataObj {
public:
    CMineInfoDataObj();
    ~CMineInfoDataObj();
    CMineInfoDataObj(const CMineInfoDataObj&) = delete;
    CMineInfoDataObj& operator=(const CMineInfoDataObj&) = delete;

    void SetStockID(LONG id);
    void mine_file_update();
    void Invalidate_OwnerWnd();
    // The tooltip of one marker: trade-log flag non-zero the diary, else history flag 1 the
    // history, else today's records.
    CString GetMineCaption(int tradeLog, int history, int index) const;

    std::vector<MINE_INDEX_RECORD> m_hisRecords;
    std::vector<MINE_INDEX_RECORD> m_realRecords;
    std::vector<MINE_INDEX_RECORD> m_logRecords;
    LONG* m_pStockId = nullptr;
    LONG m_stockId = -1;
    CWnd* m_pOwnerWnd = nullptr;
};

// Size and modification time (seconds since 1970) of a file; 0 and 0 when it is not there.
void g_GetFileSizeAndTime(const char* path, LONG& size, LONG& time);

/*
 * Keeps one entry per stock with its news and trade-log records and hands copies to the chart data
 * objects subscribed to it. SetStockID on a data object moves its subscription; a stock's first
 * subscriber makes the entry read the local database, fill the trade log and queue a download. A
 * finished download is read on the download thread and posted to a window, whose handler updates
 * the entry and notifies its subscribers, which in turn update the bar and redraw their owner. One
 * trade-log store serves all entries, so the stock must be selected in it before each use.
 */
#include "src/newsmarks/MineInfo.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/afx/MessageTable.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// May be null: mine_file_update tests it and then only redraws the owner window.
IMineBarLink* g_pMineBarLink = nullptr;

namespace {

// The number serves twice, as the code DownloadFinished accepts in its callback and as a window
// message mapped to OnDownloadDone.
constexpr UINT kMineInfoMsgDownloadDone = 7024;

// The stock's code when it can be part of a file name.
bool SafeCode(const CStock& stock, CString& code) {
    code = stock.GetCode();
    // The code is spliced into local and server paths, so a refused one makes both path functions
    // return an empty string, at which reading and queueing stop.
    if (platform::IsSafeName(std::string_view(code.GetString(), code.GetLength()))) return true;
    TRACE("information mine: stock %ld has a code that cannot name a file\n",
          static_cast<long>(stock.GetID()));
    return false;
}

void FillRecord(MINE_INDEX_RECORD& r, const CRecordstoreQuery& q) {
    std::memset(&r, 0, sizeof r);
    const MINE_DATETIME t = ParseMineDateTime(q.getStringField("Pub_date_time", ""));
    // Date and time are packed as decimal digits: 5 March 2024, 09:30:15 gives 20240305 and 93015.
    // TakeHotNews compares the date with the trade date, and GetMineCaption takes the time apart
    // again.
    r.pub_date = t.year * 10000 + t.month * 100 + t.day;
    r.pub_time = t.hour * 10000 + t.minute * 100 + t.second;
    CopyMineField(r.author, sizeof r.author, q.getStringField("news_autor", ""));
    CopyMineField(r.first_pub, sizeof r.first_pub, q.getStringField("news_first_pub", ""));
    CopyMineField(r.title, sizeof r.title - 1, q.getStringField("news_title", ""));
    const std::string folder = FormatDateFolder(t);
    std::snprintf(r.server_path, sizeof r.server_path, "data\\new_data\\Context\\%s\\%d.txt", folder.c_str(),
                  q.getIntField("ob_id", 0));
    CString local;
    local.Format("%sdata\\mine\\his\\sh\\content\\%s\\%d.txt", g_MyExePath, folder.c_str(),
                 q.getIntField("ob_id", 0));
    CopyMineField(r.local_path, sizeof r.local_path - 1, local.GetString());
}

// A hot-news database the download thread read, posted to the window.
struct HotNewsRead {
    // OnHotNewsRead finds the entry by comparing this with each GetLocalPath, so it must stay
    // exactly the path the download was queued with.
    CString path;
    MINE_HOT_NEWS_ROWS news;
};

}  // namespace

// ---- MINE_STOCK_ENTRY ----

CString MINE_STOCK_ENTRY::GetLocalPath() const {
    CStock* stock = g_MyGetStock(stock_id);
    CString code;
    if (!stock || !SafeCode(*stock, code)) return CString();  // names no file: nothing is loaded
    CString s;
    // The index test comes first: an index is filed under its numeric id, not its code, so id 1234
    // gives index\1234.db whatever its market.
    if (stock->IsIndex())
        s.Format("%s\\data\\mine\\his\\index\\%ld.db", g_MyExePath, static_cast<long>(stock_id));
    else if (stock->m_cMarket == 0)
        s.Format("%s\\data\\mine\\his\\SH\\B%s_hotnews.db", g_MyExePath, code.GetString());
    else
        s.Format("%s\\data\\mine\\his\\SZ\\A%s_hotnews.db", g_MyExePath, code.GetString());
    return s;
}

CString MINE_STOCK_ENTRY::GetServerPath() const {
    CStock* stock = g_MyGetStock(stock_id);
    CString code;
    if (!stock || !SafeCode(*stock, code)) return CString();
    CString s;
    // Market 0 with code 600000 gives data/news/stocknews/SH/B600000_hotnews.db, relative and with
    // forward slashes, unlike the local path.
    if (stock->m_cMarket == 0)
        s.Format("data/news/stocknews/SH/B%s_hotnews.db", code.GetString());
    else
        s.Format("data/news/stocknews/SZ/A%s_hotnews.db", code.GetString());
    return s;
}

MINE_HOT_NEWS_ROWS ReadHotNews(const CString& path) {
    // Runs on the interface thread through LoadHotNews and on the download thread through
    // DownloadFinished, so the rows are returned by value and no entry is touched. The early
    // returns give no rows, with complete left unset.
    MINE_HOT_NEWS_ROWS news;
    if (path.IsEmpty() || _access(path, 0) != 0) return news;
    LONG size = 0, time = 0;
    g_GetFileSizeAndTime(path, size, time);
    if (size <= 0) return news;  // an empty file is not opened at all
    std::string key;
    if (!util::GetConfigKey("newsmarks", "HotNewsKey", key)) return news;
    // Both objects are declared outside the try block so that the handler can still finalize and
    // close them.
    CRecordstoreDB db;
    CRecordstoreQuery q;
    try {
        if (!db.open(path, key.c_str())) {
            TRACE("information mine: cannot open %s\n", path.GetString());
            return news;
        }
        q = db.execQuery("select *from _hot_news order by Pub_date_time");
        while (!q.eof()) {
            MINE_INDEX_RECORD r;
            FillRecord(r, q);
            news.rows.push_back(r);
            q.nextRow();
        }
        q.finalize();
        db.close();
        // Set only after the last row has been read and the database closed; TakeHotNews sorts
        // only then.
        news.complete = true;
    } catch (const CRecordstoreException& e) {
        // The rows read before the failure stay, as they came.
        TRACE("information mine: reading %s failed: %s\n", path.GetString(), e.errorMessage());
        q.finalize();
        db.close();
    }
    return news;
}

void MINE_STOCK_ENTRY::LoadHotNews() {
    TakeHotNews(ReadHotNews(GetLocalPath()));
}

void MINE_STOCK_ENTRY::TakeHotNews(const MINE_HOT_NEWS_ROWS& news) {
    // Replaces the old rows even when the new set is empty or partial. Today's list is a subset of
    // the history, so a record of the current trade date stands in both. Partial rows keep the
    // query's order by publication time.
    his_records = news.rows;
    real_records.clear();
    for (const MINE_INDEX_RECORD& r : news.rows)
        if (r.pub_date == g_MyCurTradeDate) real_records.push_back(r);
    if (!news.complete) return;
    std::sort(his_records.begin(), his_records.end(), CompareMineRecords);
    std::sort(real_records.begin(), real_records.end(), CompareMineRecords);
}

void MINE_STOCK_ENTRY::RefreshTradeLog() {
    if (!log_store) return;
    log_store->SetStockID(stock_id);
    log_store->FillMineRecords(log_records);
    // The loop runs over a copy of the list, so a subscription changed during mine_file_update
    // cannot invalidate the iteration. Only the log records are copied here; the news lists of the
    // objects stay as they are.
    for (CMineInfoDataObj* object : std::vector<CMineInfoDataObj*>(subscribers)) {
        object->m_logRecords = log_records;
        object->mine_file_update();
    }
}

void MINE_STOCK_ENTRY::AddSubscriber(CMineInfoDataObj* object) {
    // A null or repeated object is ignored. A new one gets its records at once but no update call;
    // SetStockID makes that call itself once the new id is stored.
    if (!object || std::find(subscribers.begin(), subscribers.end(), object) != subscribers.end()) return;
    subscribers.push_back(object);
    CopyRecordsTo(object);
}

void MINE_STOCK_ENTRY::RemoveSubscriber(CMineInfoDataObj* object) {
    auto it = std::find(subscribers.begin(), subscribers.end(), object);
    if (it != subscribers.end()) subscribers.erase(it);
}

void MINE_STOCK_ENTRY::CopyRecordsTo(CMineInfoDataObj* object) const {
    if (!object) return;
    // Each data object holds its own copies, so a change to the entry stays unseen until this runs
    // again.
    object->m_logRecords = log_records;
    object->m_hisRecords = his_records;
    object->m_realRecords = real_records;
}

void MINE_STOCK_ENTRY::NotifySubscribers() {
    for (CMineInfoDataObj* object : std::vector<CMineInfoDataObj*>(subscribers)) {
        CopyRecordsTo(object);
        object->mine_file_update();
    }
}

// ---- CMineInfoDownload ----

CMineInfoDownload& g_MineInfoDownload() {
    // Made once and never destroyed: its window lives on the interface thread until the process
    // ends, and no exit-time destructor may touch a window table that is gone.
    static CMineInfoDownload* instance = new CMineInfoDownload;
    return *instance;
}

void CMineInfoDownload::EnsureWindow() {
    // Every data object's constructor comes through here, so normally the window exists already.
    // As a child it is destroyed with the main window, which is why the handle is checked as well.
    if (GetSafeHwnd() && ::IsWindow(GetSafeHwnd())) return;
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) {
        Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), main, kWindowId);
    } else {
        // No main window yet (a tool or a test): a hidden pop-up serves the timer and the
        // download reports as well.
        CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    }
}

int CMineInfoDownload::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The timer lives with this window and periodically queues the downloads of all entries again.
    SetTimer(kRenewTimer, kRenewPeriodMs, nullptr);
    return 0;
}

void CMineInfoDownload::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRenewTimer) RequeueAllDownloads();
    CWnd::OnTimer(nIDEvent);
}

const platform::ui::MessageTable* CMineInfoDownload::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMineInfoDownload>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CMineInfoDownload::OnDownloadDone>(kMineInfoMsgDownloadDone),
        Map::Message<&CMineInfoDownload::OnHotNewsRead>(kMsgHotNewsRead),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

MINE_STOCK_ENTRY* CMineInfoDownload::FindEntry(LONG id) {
    for (MINE_STOCK_ENTRY& e : m_entries) {
        // The pointer leads into m_entries, so don't keep it across a call that may add or erase
        // entries, such as Subscribe or Unsubscribe.
        if (e.stock_id == id) return &e;
    }
    return nullptr;
}

void CMineInfoDownload::QueueDownload(const MINE_STOCK_ENTRY& entry) {
    if (!g_MyIsConnectedInfoSvr || !g_MyThreadDownFileNews) return;
    const CString server = entry.GetServerPath();
    const CString local = entry.GetLocalPath();
    if (server.IsEmpty() || local.IsEmpty()) return;
    LONG size = 0, time = 0;
    // The size and time of the local copy go along with the request; both start at 0.
    g_GetFileSizeAndTime(local, size, time);
    g_MyThreadDownFileNews->AddDownLoadFileToList_GetFileByPath_Moudle(
        this, &CMineInfoDownload::DownloadFinished, server, local, size, time, 1, true, false, 0);
}

int PASCAL CMineInfoDownload::DownloadFinished(void* owner, int msg, WPARAM wParam, LPARAM lParam) {
    // On the download thread. Only a new file is read; the window takes the rows on its thread.
    const char* path = reinterpret_cast<const char*>(wParam);
    // Anything but a completed download with a path, an owner and lParam 1 is dropped here, before
    // the file is opened.
    if (msg != static_cast<int>(kMineInfoMsgDownloadDone) || !path || lParam != 1 || !owner) return 0;
    auto read = std::make_unique<HotNewsRead>();
    read->path = path;
    read->news = ReadHotNews(read->path);
    const HWND window = static_cast<CMineInfoDownload*>(owner)->GetSafeHwnd();
    // Ownership passes to the window only if the message was posted; otherwise the unique_ptr
    // frees the rows on return.
    if (window && ::PostMessage(window, kMsgHotNewsRead, 0, reinterpret_cast<LPARAM>(read.get())))
        read.release();  // the window's handler owns it now
    return 0;
}

void CMineInfoDownload::Subscribe(LONG oldId, LONG newId, CMineInfoDataObj* object) {
    if (!object) return;
    // Leaving the old stock may erase its entry, so the new entry is looked up only afterwards.
    Unsubscribe(oldId, object);
    MINE_STOCK_ENTRY* entry = FindEntry(newId);
    if (!entry) {
        MINE_STOCK_ENTRY fresh;
        fresh.stock_id = newId;
        fresh.log_store = &m_logStore;
        m_entries.push_back(std::move(fresh));
        entry = &m_entries.back();
        // Local data is loaded before the object subscribes, so RefreshTradeLog has nobody to
        // notify yet and AddSubscriber then copies filled lists. The download comes last and
        // refreshes the news later, through OnHotNewsRead.
        entry->LoadHotNews();
        entry->RefreshTradeLog();
        QueueDownload(*entry);
    }
    entry->AddSubscriber(object);
}

void CMineInfoDownload::Unsubscribe(LONG id, CMineInfoDataObj* object) {
    if (!object) return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->stock_id != id) continue;
        it->RemoveSubscriber(object);
        // An entry lives only as long as it has subscribers; the next Subscribe for the stock
        // loads it afresh. The return must follow directly, because the erase invalidates the
        // iterator.
        if (it->subscribers.empty()) m_entries.erase(it);
        return;
    }
}

void CMineInfoDownload::DeleteTradeLog(LONG id, const MINE_INDEX_RECORD& record) {
    MINE_STOCK_ENTRY* entry = FindEntry(id);
    // Without an entry, that is with no data object on this stock, nothing is deleted. The other
    // functions that change the log keep the same rule.
    if (!entry) return;
    m_logStore.SetStockID(id);
    m_logStore.DeleteLog(record);
    entry->RefreshTradeLog();
}

void CMineInfoDownload::DeleteAllTradeLog(LONG id) {
    MINE_STOCK_ENTRY* entry = FindEntry(id);
    if (!entry) return;
    // The store may still be set to another stock from an earlier call, and DeleteAllLog takes no
    // id, so this line decides whose log is emptied.
    m_logStore.SetStockID(id);
    m_logStore.DeleteAllLog();
    entry->RefreshTradeLog();
}

void CMineInfoDownload::AddTradeLog(LONG id, const char* title, const char* text, int64_t time) {
    MINE_STOCK_ENTRY* entry = FindEntry(id);
    if (!entry) return;
    m_logStore.SetStockID(id);
    m_logStore.AddLog(title, text, time);
    entry->RefreshTradeLog();
}

void CMineInfoDownload::ModifyTradeLog(LONG id, const char* title, const char* text, int64_t time,
                                       const MINE_INDEX_RECORD& record) {
    MINE_STOCK_ENTRY* entry = FindEntry(id);
    if (!entry) return;
    m_logStore.SetStockID(id);
    m_logStore.ModifyLog(title, text, time, record);
    entry->RefreshTradeLog();
}

void CMineInfoDownload::GetTradeLogTitleAndText(LONG id, CString& title, CString& text,
                                                const MINE_INDEX_RECORD& record) {
    // Reading needs no entry, only the right stock selected in the shared store.
    m_logStore.SetStockID(id);
    m_logStore.GetLogTitleAndText(title, text, record);
}

CString CMineInfoDownload::MakeTradeLogPage(LONG id, const MINE_INDEX_RECORD& record) {
    m_logStore.SetStockID(id);
    return m_logStore.MakeLogHtmlPage(record);
}

LRESULT CMineInfoDownload::OnDownloadDone(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!path || lParam != 1) return 0;
    for (MINE_STOCK_ENTRY& e : m_entries) {
        if (e.GetLocalPath() == path) {
            // This path reads the database on the window's own thread, whereas OnHotNewsRead
            // receives rows already read.
            e.LoadHotNews();
            e.NotifySubscribers();
            break;
        }
    }
    return 0;
}

LRESULT CMineInfoDownload::OnHotNewsRead(WPARAM, LPARAM lParam) {
    // Takes over the object DownloadFinished released, so it is freed even when no entry matches.
    const std::unique_ptr<HotNewsRead> read(reinterpret_cast<HotNewsRead*>(lParam));
    if (!read) return 0;
    // The entry may have gone (its last chart switched away) while the file was read.
    for (MINE_STOCK_ENTRY& e : m_entries) {
        if (e.GetLocalPath() == read->path) {
            e.TakeHotNews(read->news);
            e.NotifySubscribers();
            break;
        }
    }
    return 0;
}

void CMineInfoDownload::RequeueAllDownloads() {
    if (!g_MyIsConnectedInfoSvr || !g_MyThreadDownFileNews) return;
    for (const MINE_STOCK_ENTRY& e : m_entries) QueueDownload(e);
}

// ---- CMineInfoDataObj ----

CMineInfoDataObj::CMineInfoDataObj() : m_pStockId(&m_stockId) {
    // The window has to exist before a download finishes, since DownloadFinished posts its rows
    // there and drops them without one.
    g_MineInfoDownload().EnsureWindow();
}

CMineInfoDataObj::~CMineInfoDataObj() {
    // Without this the entry would keep a dangling pointer and call it at the next notification.
    g_MineInfoDownload().Unsubscribe(*m_pStockId, this);
}

void CMineInfoDataObj::SetStockID(LONG id) {
    const LONG old = *m_pStockId;
    if (id == old || id < 0) return;
    // Subscribe fills the record lists first, then the id is stored, and only then is the bar
    // told, so it finds the new id and its records together.
    g_MineInfoDownload().Subscribe(old, id, this);
    m_stockId = id;
    mine_file_update();
}

void CMineInfoDataObj::mine_file_update() {
    IMineBarLink* bar = g_pMineBarLink;
    if (bar) {
        // Only the object the bar is showing may refresh it; other charts just redraw their own
        // window.
        const bool current = bar->GetCurrentMineData() == this;
        if (current && bar->IsBarShown()) bar->HiLightItem(bar->get_main_type(), bar->get_data_type(), -1);
        if (current) bar->update_data_from_MineData();
    }
    Invalidate_OwnerWnd();
}

void CMineInfoDataObj::Invalidate_OwnerWnd() {
    if (m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd() && ::IsWindow(m_pOwnerWnd->GetSafeHwnd()))
        m_pOwnerWnd->InvalidateRect(nullptr, TRUE);
}

CString CMineInfoDataObj::GetMineCaption(int tradeLog, int history, int index) const {
    const std::vector<MINE_INDEX_RECORD>* list = &m_realRecords;
    const char* head = nullptr;
    // The trade log takes precedence over history, and any history value other than 1 means
    // today's news. Only that last case leaves head null and describes a single record instead of
    // a whole day.
    if (tradeLog != 0) {
        list = &m_logRecords;
        head = "投资日志(双击进入查看)";
    } else if (history == 1) {
        list = &m_hisRecords;
        head = "历史信息地雷(双击进入查看)";
    }
    if (index < 0 || index >= static_cast<int>(list->size())) return CString();
    const MINE_INDEX_RECORD& at = (*list)[static_cast<size_t>(index)];
    if (!head) {
        // 93015 gives hour 9 and minute 30, shown as 09:30; the seconds are dropped.
        const int hour = at.pub_time / 10000, minute = at.pub_time / 100 % 100;
        const char hhmm[6] = {static_cast<char>('0' + hour / 10),   static_cast<char>('0' + hour % 10),   ':',
                              static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10), 0};
        char title[129] = {};
        std::memcpy(title, at.title, sizeof at.title);
        CString s;
        s.Format("实时信息地雷(双击进入查看)\n%s  %s", hhmm, title);
        return s;
    }
    CString s = head;
    // Limits the titles to fewer than 700 bytes, counting a line break for each. With 20-byte
    // titles each costs 21, so 33 fit (693) and the 34th ends the loop.
    int budget = 700;
    for (const MINE_INDEX_RECORD& r : *list) {
        // The scan starts at the top of the list, not at index, so on a busy day the record
        // pointed at may itself fall outside the budget.
        if (r.pub_date != at.pub_date) continue;
        const size_t n = strnlen(r.title, sizeof r.title);
        const int cost = static_cast<int>(n) + 1;
        if (budget - cost <= 0) break;
        budget -= cost;
        s += "\n";
        s += CString(r.title, static_cast<int>(n));
    }
    return s;
}

void g_GetFileSizeAndTime(const char* path, LONG& size, LONG& time) {
    // The results come back through the two references; the callers here set both to 0 beforehand.
    CModule::GetLocalFileInfo(path, size, time);
}

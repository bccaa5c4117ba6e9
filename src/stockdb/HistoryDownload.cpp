/*
 * Brings local stock files up to date over HTTP, one stock per call. Each Down method builds an
 * address, fetches it through DownHisData, which hands the answer to MergeToFile, then counts the
 * result code and reports progress. The kind and date range are members, so they must be set
 * before the first stock of a run. A stop travels as an atomic flag plus a cancel token, and the
 * pass count turns -1 once a transfer has been stopped. The rest is the reusable merge buffers, a
 * thin wrapper over a blocking downloader and the address builder for minute files.
 */
#include "src/stockdb/HistoryDownload.h"

#include "src/stockdb/RecordFileMerge.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/DataServerFetch.h"
#include "src/fetchpack/Downloaders.h"

#include "platform/core/Profile.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace detail = stockdb::detail;

constexpr const char* kHisAgentFormat = "sessonobg_%d";
constexpr const char* kFetcherAgent = "OvrwbnllTJX__011";
constexpr time_t kOneDay = 86400;

// Reads the record's leading four bytes, which hold its date or minute stamp. The copy avoids a
// misaligned read, since a record can start at any byte of a buffer.
uint32_t FirstField(const char* record) {
    uint32_t v;
    std::memcpy(&v, record, sizeof(v));
    return v;
}

}  // namespace

void FreeHisProgressText(WPARAM wParam) {
    delete[] reinterpret_cast<char*>(wParam);
}

// Splits the decimal digits: 20240105 gives year 2024, month 1, day 5. On failure result is left
// as it was.
bool DateToTime(int date, CTime& result) {
    const int year = date / 10000;
    const int month = date % 10000 / 100;
    const int day = date % 100;
    if (year < 1970 || year > 2030 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    result = CTime(year, month, day, 0, 0, 0);
    return true;
}

// ---------------------------------------------------------------------------- buffer list

CHisBufList::~CHisBufList() {
    FreeAll();
}

// The search and the marking happen under one lock, so two callers cannot receive the same node. A
// new node has no buffer yet; Reserve gives it one.
CHisBufList::Node* CHisBufList::GetFree() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (Node* node = m_head; node; node = node->next) {
        if (!node->inUse) {
            node->inUse = true;
            return node;
        }
    }
    Node* node = new Node;
    node->inUse = true;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    return node;
}

void CHisBufList::Release(Node* node) {
    if (!node) return;
    std::lock_guard<std::mutex> guard(m_lock);
    node->inUse = false;
}

// Keeps the nodes and their buffers for reuse. It must not run while a merge still holds a node,
// because GetFree would then hand the same buffer out again.
void CHisBufList::ResetAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (Node* node = m_head; node; node = node->next) node->inUse = false;
}

// Walks the list without taking the lock, so no other thread may be using it. Every node pointer
// handed out earlier is invalid afterwards.
void CHisBufList::FreeAll() {
    Node* node = m_head;
    while (node) {
        Node* next = node->next;
        delete[] node->buffer;
        delete node;
        node = next;
    }
    m_head = m_tail = nullptr;
}

// The new block is allocated before the old one is deleted, so a failed allocation leaves the node
// with its former buffer and capacity.
bool CHisBufList::Reserve(Node* node, int bytes) {
    if (!node || bytes < 0) return false;
    if (node->capacity >= bytes) return true;
    char* grown = new (std::nothrow) char[static_cast<size_t>(bytes)];
    if (!grown) return false;
    delete[] node->buffer;
    node->buffer = grown;
    node->capacity = bytes;
    return true;
}

int CHisBufList::NodeCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (Node* node = m_head; node; node = node->next) ++n;
    return n;
}

// ---------------------------------------------------------------------------- engine

CGetbjDlg::CGetbjDlg() {
    // The market folders exist before the first merge.
    for (LONG id : {1L, 1000001L}) {
        // One stock from each market supplies the paths. If the stock table does not hold it, the
        // folders of that market are not made here.
        if (CStock* stock = g_MyGetStock(id)) {
            fetchpack::MakeDirsForFile(stock->GetMin5FilePath());
            fetchpack::MakeDirsForFile(stock->GetDayFilePath());
            fetchpack::MakeDirsForFile(stock->GetExtDayFilePath());
        }
    }
}

// This only signals the stop and waits for no thread, so a worker must have finished with the
// engine before it is destroyed.
CGetbjDlg::~CGetbjDlg() {
    StopDownload();
}

// The token reaches a transfer that is already running; the flag is what the polling callback and
// the paging loop of DownDayData look at.
bool CGetbjDlg::StopDownload() {
    m_stop.store(true);
    m_cancel.Cancel();
    return true;
}

bool CGetbjDlg::ResetStop() {
    m_stop.store(false);
    m_cancel.Reset();
    return true;
}

// Reads and clears the flag in one atomic step, so a single stop is seen by one caller only.
bool CGetbjDlg::ConsumeStop() {
    return m_stop.exchange(false);
}

// This also clears the record-end-date flag, so a run over all stocks must set m_nRecordEndDate
// after this call.
void CGetbjDlg::ClearCount() {
    m_nSuccess = 0;
    m_nFail = 0;
    m_nLastFailure = 0;
    m_nCount = 0;
    m_nIndex = 0;
    m_nRecordEndDate = 0;
}

// The first window given stays for the life of the engine; later calls only free the buffers. Call
// it between runs, not during a merge.
bool CGetbjDlg::SetNotifyWnd(HWND window) {
    if (!m_hNotify) m_hNotify = window;
    m_bufList.ResetAll();
    return true;
}

void CGetbjDlg::SetDateRange(CTime start, CTime end) {
    m_tmStart = start;
    m_tmEnd = end;
}

void CGetbjDlg::SetDownType(int kind) {
    m_nKind = kind;
}

void CGetbjDlg::SetProgressHook(std::function<void(const char*, int)> hook) {
    m_progressHook = std::move(hook);
}

bool CGetbjDlg::MakeHisUrl(CStock* stock, char* buffer, int size, CTime start, CTime end) const {
    if (!stock || !buffer || size < 1) return false;
    const char* name = m_nKind == kDayExt ? "GetHisDayextByDate"
                       : m_nKind == kMin5 ? "GetHis5MinByDate"
                                          : "GetHisDayByDate";
    char query[200];
    // The stock is written as one market digit and a six-digit code, so market 1 with code 1
    // becomes 1000001. The dates follow as yyyymmdd, and the tick count at the end varies the
    // address between requests.
    std::snprintf(query, sizeof(query), "%s&%01d%06ld&%d%02d%02d&%d%02d%02d&%d", name,
                  static_cast<int>(stock->m_cMarket), static_cast<long>(stock->m_lCode), start.GetYear(),
                  start.GetMonth(), start.GetDay(), end.GetYear(), end.GetMonth(), end.GetDay(),
                  static_cast<int>(GetTickCount()));
    // The port is an unsigned 16-bit number kept in a signed field.
    const int written = std::snprintf(buffer, static_cast<size_t>(size), "http://%s:%d%s%s", g_MyWebDataAddr,
                                      static_cast<int>(static_cast<unsigned short>(g_MyWebDataPort)),
                                      fetchpack::kIsapiPath, query);
    // A cut address would ask for another range (or another stock): refuse it.
    if (written < 0 || written >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

// Minute stamps carry a two-digit year, so the century comes from the current trade date: 20240105
// / 1000000 is 20, stamp 2401051030 / 100000000 is 24, together 2024. The division must stay
// unsigned, as that stamp exceeds the signed 32-bit range. Day records hold yyyymmdd, so 20240105
// / 10000 is 2024.
int CGetbjDlg::RecordYear(uint32_t value) const {
    if (m_nKind == kMin5)
        return 100 * (static_cast<int>(g_MyCurTradeDate) / 1000000) + static_cast<int>(value / 100000000);
    return static_cast<int32_t>(value) / 10000;
}

// Month and day are taken from the last four digits, which suits yyyymmdd keys but not minute
// stamps; MergeToFile calls it for day and extended day records only.
bool CGetbjDlg::RecordDateToTime(uint32_t value, CTime& result) const {
    const int32_t v = static_cast<int32_t>(value);
    const int year = RecordYear(value);
    const int month = v % 10000 / 100;
    const int day = v % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || year > 2030) return false;
    result = CTime(year, month, day, 0, 0, 0);
    return true;
}

int CGetbjDlg::MergeToFile(char* records, int length, const char* path) {
    // Day dates compare signed; extended day dates and minute stamps (past the signed range from
    // 2022 on) unsigned.
    stockdb::RecordFileMerge how;
    how.recordSize = static_cast<size_t>(RecordSize());
    how.key = m_nKind == kDay ? detail::SignedRecordKey : detail::UnsignedRecordKey;
    how.localPlausible = [this](const char* first) {
        const int year = RecordYear(FirstField(first));
        return year >= 1970 && year <= 2030;
    };
    uint32_t newest = 0;
    const int result = stockdb::MergeRecordsIntoFile(records, length, path, how, m_bufList, &newest);
    if (result != stockdb::kMergeDone) return result;

    // The next start is the day after the newest record now in the file (day and extended day).
    if (m_nKind != kMin5) {
        CTime date;
        // A newest record of 20240105 makes the next start 2024-01-06. With an implausible date
        // the previous next start stays.
        if (RecordDateToTime(newest, date)) m_tmNextStart = CTime(date.GetTime() + kOneDay);
    }
    return 1;
}

int CGetbjDlg::DownHisData(const char* url, const char* localPath) {
    if (!url || !localPath) return -3;
    fetchpack::FetchOptions options;
    char agent[40];
    std::snprintf(agent, sizeof(agent), kHisAgentFormat, static_cast<int>(GetTickCount()));
    options.agent = agent;
    // The poll consumes the stop, so the flag is already clear when the fetch returns. Setting
    // m_nPass to -1 below is what tells the calling method about it.
    options.stopRequested = [this] { return ConsumeStop(); };
    // A stop that has been consumed leaves the token cancelled; make it ready for this transfer.
    if (!m_stop.load()) m_cancel.Reset();
    options.cancel = m_cancel;

    fetchpack::FetchedAnswer answer;
    switch (fetchpack::FetchAnswer(url, options, answer)) {
        case fetchpack::FetchOutcome::Downloaded:
            // The limit is checked before the size is narrowed to the int length that MergeToFile
            // takes.
            if (answer.bytes.size() > static_cast<size_t>(fetchpack::kMaxAnswerBytes)) return -3;
            return MergeToFile(reinterpret_cast<char*>(answer.bytes.data()),
                               static_cast<int>(answer.bytes.size()), localPath);
        case fetchpack::FetchOutcome::NothingNew:
            return 0;
        case fetchpack::FetchOutcome::OpenFailed:
            return -1;
        case fetchpack::FetchOutcome::Stopped:
            m_nPass = -1;
            return -2;
        default:
            return -3;
    }
}

// An answer with nothing new (0) counts as a success. The last failure code survives later
// successes, because the summary at the end of the run names it.
void CGetbjDlg::CountResult(int result) {
    m_nLastResult = result;
    if (result >= 0) {
        ++m_nSuccess;
    } else {
        ++m_nFail;
        m_nLastFailure = result;
    }
}

// The argument kind selects only the local file, while the address and record size follow m_nKind.
// SetDownType must therefore have been called with the same kind, or records would go into the
// wrong file.
int CGetbjDlg::DownOne(int stockId, int index, int count, int kind) {
    m_nCount = count;
    m_nIndex = index;
    m_nStockId = stockId;
    CStock* stock = g_MyGetStock(stockId);
    if (!stock) return 0;
    m_nPass = 0;
    char url[260];
    int result = -3;
    if (MakeHisUrl(stock, url, sizeof(url), m_tmStart, m_tmEnd)) {
        const CString path = kind == kMin5 ? stock->GetMin5FilePath() : stock->GetExtDayFilePath();
        result = DownHisData(url, path);
    }
    if (m_nPass != -1) ++m_nPass;
    CountResult(result);
    PostProgress();
    return result;
}

void CGetbjDlg::DownMin5Data(int stockId, int index, int count) {
    DownOne(stockId, index, count, kMin5);
}

void CGetbjDlg::DownDayExtData(int stockId, int index, int count) {
    DownOne(stockId, index, count, kDayExt);
}

// Pages through the range, since one answer may cover only part of it. If the range starts on
// January 2 and the newest record in the file after the first merge is January 15, the second
// request starts on January 16. Paging ends once the start reaches the range end. The type must be
// kDay, as the address and record size depend on it.
void CGetbjDlg::DownDayData(int stockId, int index, int count) {
    m_nCount = count;
    m_nIndex = index;
    m_nStockId = stockId;
    CStock* stock = g_MyGetStock(stockId);
    if (!stock) return;
    int result = 0;
    m_nPass = 0;
    CTime previous(1980, 1, 1, 0, 0, 0);
    CTime passStart = m_tmStart;
    const CString path = stock->GetDayFilePath();
    for (;;) {
        // The first pass is exempt from this test, so a range whose start and end are the same day
        // is still requested once.
        if (m_nPass != 0 && !(passStart < m_tmEnd)) break;
        if (passStart == previous) break;  // no progress
        char url[260];
        result = MakeHisUrl(stock, url, sizeof(url), passStart, m_tmEnd) ? DownHisData(url, path) : -3;
        if (m_nPass == -1) break;  // stopped
        ++m_nPass;
        previous = passStart;
        passStart = m_tmNextStart;
        // A failed request is not repeated, and an answer that brought nothing ends the paging
        // (the next start would still be that of an earlier merge).
        if (result != 1) break;
        // Catches a stop that arrived after the transfer had ended. The result is still 1 here, so
        // the stock counts as a success.
        if (ConsumeStop()) break;
    }
    // Only the last pass is counted: a stock whose later page failed is a failure, although the
    // earlier pages are already in its file.
    CountResult(result);
    PostProgress();
}

void CGetbjDlg::PostProgress() {
    if (!m_hNotify && !m_progressHook) return;
    CStock* stock = g_MyGetStock(m_nStockId);
    if (!stock) return;
    // The index is 0-based, so with 3 stocks index 2 is the last one and gets the summary instead
    // of its own line.
    if (m_nIndex == m_nCount - 1) {
        const std::string summary = stockdb::DownloadSummary(m_nCount, m_nSuccess, m_nFail, m_nLastFailure);
        std::snprintf(m_szProgress, sizeof(m_szProgress), "%s", summary.c_str());
        SaveEndTime();
    } else {
        std::snprintf(m_szProgress, sizeof(m_szProgress), "正在下载:%s %s.dat 共下载%d个文件，当前第%d个",
                      stock->GetName().GetString(), stock->GetCode().GetString(), m_nCount, m_nIndex + 1);
    }
    if (m_progressHook) m_progressHook(m_szProgress, m_nSuccess);
    if (m_hNotify) {
        // Each message carries its own copy: the engine rewrites its text for the next stock while
        // the window may still be reading this one.
        const size_t length = std::strlen(m_szProgress) + 1;
        char* copy = new char[length];
        std::memcpy(copy, m_szProgress, length);
        // A message that could not be posted has no receiver to free the text, so it is freed
        // here.
        if (!PostMessage(m_hNotify, kHisProgressMessage, reinterpret_cast<WPARAM>(copy), m_nSuccess))
            FreeHisProgressText(reinterpret_cast<WPARAM>(copy));
    }
}

void CGetbjDlg::SaveEndTime() {
    // A run with failures keeps the old end date, so the next run asks for the missing days again.
    if (m_nRecordEndDate != 1 || m_nFail > 0) return;
    // Each kind keeps its end date in a section of its own, so a run of one kind does not move the
    // start of another.
    const char* section = m_nKind == kDayExt ? "DayDunItem" : m_nKind == kMin5 ? "MInuteItem" : "DayItem";
    char value[16];
    std::snprintf(value, sizeof(value), "%04d%02d%02d", m_tmEnd.GetYear(), m_tmEnd.GetMonth(),
                  m_tmEnd.GetDay());
    const CString file = CString(g_MyExePath) + "config_custom.ini";
    WritePrivateProfileString(section, "EndTime", value, file);
}

namespace stockdb {

const char* DownloadFailureText(int result) {
    switch (result) {
        case -1:
            return "无法连接数据服务器";
        case -7:
            return "本地文件无法写入";
        default:
            return "数据服务器的应答有误或不完整";
    }
}

std::string DownloadSummary(int count, int succeeded, int failed, int lastFailure) {
    char text[256];
    if (failed <= 0)
        std::snprintf(text, sizeof text, "下载完成. 共下载%d个文件，成功%d个。", count, succeeded);
    else
        std::snprintf(text, sizeof text, "下载结束. 共下载%d个文件，成功%d个，失败%d个(%s)。", count,
                      succeeded, failed, DownloadFailureText(lastFailure));
    return text;
}

}  // namespace stockdb

// ---------------------------------------------------------------------------- file fetcher

CFileFetcher::CFileFetcher()
    : m_pDownloader(std::make_unique<fetchpack::BlockingDownloader>(kFetcherAgent)) {}

// The stop is issued while the downloader still exists; the member is destroyed only after this
// body.
CFileFetcher::~CFileFetcher() {
    Stop();
}

void CFileFetcher::Stop() {
    m_pDownloader->Stop();
}

int CFileFetcher::DownloadByPath(const char* server, const char* serverPath, const char* localPath) {
    if (!server || !*server || !serverPath || !localPath) return -3;
    const std::string base = std::string("http://") + server;
    return m_pDownloader->DownloadByPath(base.c_str(), serverPath, localPath);
}

// The folder is created before the transfer starts, so it exists even if the download then fails.
int CFileFetcher::DownloadUrl(const char* url, const char* localPath) {
    if (localPath) fetchpack::MakeDirsForFile(localPath);
    return m_pDownloader->DownloadUrl(url, localPath);
}

// The trading date is split by digits, 20240105 becoming 2024, 01 and 05. An address that does not
// fit is refused and leaves an empty string in the buffer, so a cut request cannot be sent.
bool MakeHisMinUrl(CStock* stock, int tradeDate, int32_t localSize, int32_t localTime, char* buffer,
                   int size) {
    if (!stock || !buffer || size < 1) return false;
    const int written = std::snprintf(
        buffer, static_cast<size_t>(size), "http://%s:%d%sGetHisMinByDate&%01d%06ld&%d%02d%02d&%d&%d&%d",
        g_MyWebDataAddr, static_cast<int>(static_cast<unsigned short>(g_MyWebDataPort)),
        fetchpack::kIsapiPath, static_cast<int>(stock->m_cMarket), static_cast<long>(stock->m_lCode),
        tradeDate / 10000, tradeDate % 10000 / 100, tradeDate % 100, localSize, localTime,
        static_cast<int>(GetTickCount()));
    if (written < 0 || written >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

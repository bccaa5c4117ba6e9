#include "src/periodchart/DayDownloader.h"

#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/EventCenter.h"
#include "src/fetchpack/DataServerFetch.h"
#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/RecordFileMerge.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace periodchart {

namespace {

constexpr const char* kSettingsFile = "config_stock_down_time.ini";
constexpr const char* kSection = "DayItem";
constexpr int kFirstDay = 19900101;
constexpr size_t kRecordSize = sizeof(CHisDay);

bool ToDays(int date, int& days) {
    using namespace std::chrono;
    const year_month_day ymd{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                             day{static_cast<unsigned>(date % 100)}};
    if (date <= 0 || !ymd.ok()) return false;
    days = sys_days{ymd}.time_since_epoch().count();
    return true;
}

int FromDays(int days) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

bool FinitePrice(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

// Hands the notice to the child view's current panel view (user-interface thread).
void DeliverToPanelView(LONG stockId) {
    if (!g_MyChildView || !g_MyChildView->m_pCurView) return;
    ST_PANEVIEW_ROW row;
    row.stockId = static_cast<int32_t>(stockId);
    row.isStock = 1;
    row.positionId = 1;
    ST_PANEVIEW_MSG msg;
    msg.type = 6;
    msg.data = &row;
    g_MyChildView->m_pCurView->DoPaneViewMsg(&msg);
}

}  // namespace

CGetbjDlg::CGetbjDlg(DoneSink sink) : m_sink(std::move(sink)), m_buffers(std::make_unique<CHisBufList>()) {
    // The event centre's window belongs to the thread that first asks for it: this one.
    GetEventCenter();
    // The market folders exist before the first merge.
    for (LONG id : {1L, 1000001L}) {
        if (CStock* stock = g_MyGetStock(id)) {
            fetchpack::MakeDirsForFile(stock->GetMin5FilePath());
            fetchpack::MakeDirsForFile(stock->GetDayFilePath());
            fetchpack::MakeDirsForFile(stock->GetExtDayFilePath());
        }
    }
    try {
        m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        OutputDebugString("CGetbjDlg::Run 创建线程 ERROR!\n");
    }
}

CGetbjDlg::~CGetbjDlg() {
    RequestStock(kStop);
    if (m_worker.joinable()) m_worker.join();
}

bool CGetbjDlg::SetNotifyWnd(CWnd* target) {
    CWnd* none = nullptr;
    if (target) m_target.compare_exchange_strong(none, target);
    return true;
}

void CGetbjDlg::RequestStock(LONG stockId) {
    if (stockId == kStop) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requested.store(kStop);
        }
        m_cancel.Cancel();
        m_wake.notify_all();
        return;
    }
    Job job;
    job.stockId = stockId;
    if (const CStock* stock = stockId >= 0 ? g_MyGetStock(stockId) : nullptr) {
        job.known = true;
        job.market = stock->m_cMarket;
        job.code = stock->m_lCode;
        job.dayFile = stock->GetDayFilePath().GetString();
        job.key = stock->GetSHSZCode().GetString();
        job.tradeDate = static_cast<int>(g_MyCurTradeDate);
        job.settingsFile = std::string(g_MyExePath) + kSettingsFile;
        job.host = g_MyWebDataAddr;
        // The port is an unsigned 16-bit number kept in a signed field.
        job.port = static_cast<unsigned short>(g_MyWebDataPort);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_requested.load() == kStop) return;
        m_job = std::move(job);
        m_requested.store(stockId);
    }
    m_wake.notify_all();
}

int CGetbjDlg::StartDate(const char* storedValue) {
    if (!storedValue || std::strlen(storedValue) != 8) return kFirstDay;
    int date = 0;
    for (int i = 0; i < 8; ++i) {
        if (storedValue[i] < '0' || storedValue[i] > '9') return kFirstDay;
        date = date * 10 + (storedValue[i] - '0');
    }
    return PlausibleDate(date) ? date : kFirstDay;
}

bool CGetbjDlg::PlausibleDate(int32_t date) {
    int days = 0;
    return date / 10000 >= 1970 && date / 10000 <= 2100 && ToDays(date, days);
}

bool CGetbjDlg::AcceptableRecords(const char* bytes, size_t length, int from, int to) {
    if (!bytes || length == 0 || length % kRecordSize != 0) return false;
    for (size_t at = 0; at < length; at += kRecordSize) {
        CHisDay day;
        std::memcpy(&day, bytes + at, kRecordSize);
        if (!PlausibleDate(day.m_lDate) || day.m_lDate < from || day.m_lDate > to) return false;
        if (!FinitePrice(day.m_fOpen) || !FinitePrice(day.m_fHigh) || !FinitePrice(day.m_fLow) ||
            !FinitePrice(day.m_fClose) || !std::isfinite(day.m_fAmount) || !std::isfinite(day.m_fVolume))
            return false;
    }
    return true;
}

void CGetbjDlg::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait_for(guard, std::chrono::milliseconds(100), [this] {
                const LONG id = m_requested.load();
                return id == kStop || (id >= 0 && id != m_handled);
            });
            const LONG id = m_requested.load();
            if (id == kStop) return;
            if (id < 0 || id == m_handled) continue;
            job = m_job;
        }
        m_handled = job.stockId;
        // A stock that is not in the stock table is skipped without notice.
        if (job.known) Download(job);
    }
}

void CGetbjDlg::Download(const Job& job) {
    int passes = 0;
    int previous = 19800101;
    int today = 0;
    if (!ToDays(job.tradeDate, today)) return;
    for (;;) {
        if (Stopping()) return;
        char stored[16] = {};
        GetPrivateProfileString(kSection, job.key.c_str(), "", stored, sizeof(stored),
                                job.settingsFile.c_str());
        const int start = StartDate(stored);
        int startDays = 0;
        ToDays(start, startDays);
        // Up to date, or a pass that moved nothing: the stock is done.
        if ((startDays >= today && passes != 0) || start == previous) {
            NotifyDone(job.stockId);
            return;
        }
        DownloadRange(job, start, job.tradeDate);
        if (Stopping()) return;
        ++passes;
        previous = start;
    }
}

bool CGetbjDlg::DownloadRange(const Job& job, int from, int to) {
    char url[260];
    const int written = std::snprintf(
        url, sizeof(url), "http://%s:%d%sGetHisDayByDate&%01d%06ld&%d%02d%02d&%d%02d%02d&%d",
        job.host.c_str(), job.port, fetchpack::kIsapiPath, job.market, job.code, from / 10000,
        from / 100 % 100, from % 100, to / 10000, to / 100 % 100, to % 100, static_cast<int>(GetTickCount()));
    // A cut address would ask for another range or stock.
    if (written < 0 || written >= static_cast<int>(sizeof(url))) return false;

    fetchpack::FetchOptions options;
    char agent[40];
    std::snprintf(agent, sizeof(agent), "sessonobg_%d", static_cast<int>(GetTickCount()));
    options.agent = agent;
    options.stopRequested = [this] { return Stopping(); };
    options.cancel = m_cancel;
    fetchpack::FetchedAnswer answer;
    if (fetchpack::FetchAnswer(url, options, answer) != fetchpack::FetchOutcome::Downloaded) return false;
    const char* bytes = reinterpret_cast<const char*>(answer.bytes.data());
    if (!AcceptableRecords(bytes, answer.bytes.size(), from, to)) return false;

    stockdb::RecordFileMerge how;
    how.recordSize = kRecordSize;
    how.key = stockdb::detail::SignedRecordKey;
    how.localPlausible = [](const char* first) {
        int32_t date;
        std::memcpy(&date, first, sizeof(date));
        return PlausibleDate(date);
    };
    uint32_t newest = 0;
    if (stockdb::MergeRecordsIntoFile(bytes, static_cast<int>(answer.bytes.size()), job.dayFile.c_str(), how,
                                      *m_buffers, &newest) != stockdb::kMergeDone)
        return false;
    int days = 0;
    if (ToDays(static_cast<int32_t>(newest), days)) {
        char value[16];
        std::snprintf(value, sizeof(value), "%08d", FromDays(days + 1));
        WritePrivateProfileString(kSection, job.key.c_str(), value, job.settingsFile.c_str());
    }
    return true;
}

void CGetbjDlg::NotifyDone(LONG stockId) {
    // Only the stock still asked for is reported; a newer request supersedes this one.
    if (!m_target.load() || m_requested.load() != stockId) return;
    DoneSink sink = m_sink;
    auto* event = new CEventBack(
        [sink, stockId] {
            if (sink)
                sink(stockId);
            else
                DeliverToPanelView(stockId);
        },
        1);
    GetEventCenter().PostEvent(event, nullptr);
}

}  // namespace periodchart

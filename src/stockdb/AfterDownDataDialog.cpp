#include "src/stockdb/AfterDownDataDialog.h"

#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/ListCtrl.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/TabCtrl.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Sync.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

static_assert(kHisProgressMessage == 0x0400 + 101, "the status message of the dialog");

namespace stockdb {

namespace {

std::atomic<DownloadPagesFactory> g_pagesFactory{nullptr};

constexpr UINT kCtlColorStatic = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;
constexpr COLORREF kStatusColour = RGB(0, 0, 255);
constexpr COLORREF kFailureColour = RGB(210, 0, 0);

// The template of the dialog in this library's resources.
HINSTANCE RegisterTemplate() {
    using platform::ui::AddDialogItem;
    using platform::ui::DlgRect;
    HINSTANCE library = platform::ui::ResourceLibrary(CAfterDownDataDialog::kLibraryName);
    platform::ui::DialogTemplate t = platform::ui::DialogFrame("盘后数据下载", 293, 249);
    auto add = [&](const char* cls, UINT id, const char* text, RECT r, DWORD style) {
        AddDialogItem(t, cls, id, text, r, style | WS_VISIBLE);
    };
    // The tab control and its pages leave the status line that lies over them alone.
    add("SysTabControl32", CAfterDownDataDialog::IDC_TAB, "", DlgRect(5, 7, 278, 211),
        WS_TABSTOP | WS_CLIPSIBLINGS);
    add("Static", CAfterDownDataDialog::IDC_STATUS, "", DlgRect(11, 190, 265, 8), SS_LEFT);
    add("msctls_progress32", CAfterDownDataDialog::IDC_PROGRESS, "", DlgRect(5, 225, 167, 14), WS_BORDER);
    add("Button", CAfterDownDataDialog::IDC_START, "开始下载", DlgRect(182, 225, 44, 14),
        WS_TABSTOP | BS_DEFPUSHBUTTON);
    add("Button", IDCANCEL, "关闭", DlgRect(239, 225, 44, 14), WS_TABSTOP | BS_PUSHBUTTON);
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CAfterDownDataDialog::IDD), t);
    return library;
}

void RegisterOnce() {
    [[maybe_unused]] static const HINSTANCE library = RegisterTemplate();
}

const char* const kTabLabels[CAfterDownDataDialog::kTabs] = {"日线数据", "5分钟数据", "分时数据", "资金数据",
                                                             "财务数据", "专家画线",  "优化信息"};

char* CopyText(const char* text) {
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

// The per-stock texts of a file-kind run, posted in bursts: a post per stock would wake the
// window's thread for every file, thousands of times a second, for a line that changes a few
// times a second. Every text still goes out as a message 1125 of its own, in order; the first at
// once, the others at most kStatusBurstMs after they were made.
class StatusBurst {
public:
    explicit StatusBurst(CAfterDownDataDialog& dialog)
        : m_dialog(dialog), m_lastPost(GetTickCount() - CAfterDownDataDialog::kStatusBurstMs) {}
    StatusBurst(const StatusBurst&) = delete;
    StatusBurst& operator=(const StatusBurst&) = delete;
    ~StatusBurst() { Post(); }

    void Add(const char* text, int pos) {
        m_texts.emplace_back(CopyText(text), pos);
        if (m_texts.size() >= kMaxTexts ||
            GetTickCount() - m_lastPost >= CAfterDownDataDialog::kStatusBurstMs)
            Post();
    }
    // Posts what is held, before a text that must follow it.
    void Post() {
        for (const auto& [copy, pos] : m_texts) m_dialog.PostStatusCopy(copy, pos);
        m_texts.clear();
        m_lastPost = GetTickCount();
    }

private:
    // Bounds what a burst holds when the files come faster than expected.
    static constexpr size_t kMaxTexts = 1024;

    CAfterDownDataDialog& m_dialog;
    std::vector<std::pair<char*, int>> m_texts;  // heap copies, owned until posted
    DWORD m_lastPost;
};

CTime TradeDayMidnight() {
    CTime day;
    if (g_MyCurTradeDate && DateToTime(g_MyCurTradeDate, day)) return day;
    const CTime now = CTime::GetCurrentTime();
    return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

}  // namespace

DownloadPagesFactory SetDownloadPagesFactory(DownloadPagesFactory factory) {
    return g_pagesFactory.exchange(factory);
}

DownloadPagesFactory GetDownloadPagesFactory() {
    return g_pagesFactory.load();
}

}  // namespace stockdb

CAfterDownDataDialog::CAfterDownDataDialog(CWnd* pParent)
    : CMyDialog(IDD, pParent),
      m_pTab(std::make_unique<CTabCtrl>()),
      m_pEngine(std::make_unique<CGetbjDlg>()) {
    stockdb::RegisterOnce();
}

CAfterDownDataDialog::~CAfterDownDataDialog() {
    StopWorker();
    // The pages are children of the tab control; they go before the objects behind them.
    if (GetSafeHwnd()) DestroyWindow();
    m_pages.clear();
    m_pEngine->StopDownload();
    if (m_hCancel) CloseHandle(m_hCancel);
    if (m_hDone) CloseHandle(m_hDone);
}

INT_PTR CAfterDownDataDialog::DoModal() {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::DoModal();
}

BOOL CAfterDownDataDialog::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_hSelf = m_hWnd;
    m_dwLastClick = 0;
    if (!m_hCancel) m_hCancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hDone) m_hDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_bDownloading = 0;
    m_bCloseRequested = 0;
    m_pTab->SubclassDlgItem(IDC_TAB, this);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_status.SubclassDlgItem(IDC_STATUS, this);
    m_btnStart.SubclassDlgItem(IDC_START, this);
    m_btnClose.SubclassDlgItem(IDCANCEL, this);
    for (int i = 0; i < kTabs; ++i) m_pTab->InsertItem(i, stockdb::kTabLabels[i]);

    if (auto factory = stockdb::GetDownloadPagesFactory()) m_pages = factory();
    if (m_pages.size() != static_cast<size_t>(kTabs)) m_pages.clear();
    CRect place;
    m_pTab->GetClientRect(&place);
    place.top += 20;
    place.left += 4;
    place.right -= 4;
    place.bottom -= 4;
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        if (!m_pages[i]->CreatePage(m_pTab.get())) continue;
        m_pPageWnd[i] = m_pages[i]->PageWnd();
        m_pPageWnd[i]->MoveWindow(&place);
        m_pPageWnd[i]->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
    }
    // The status line lies over the tab control's lower part, below the pages' controls, and
    // stays above them.
    m_status.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_nCurTab = 0;
    m_pTab->SetCurSel(0);
    return TRUE;
}

const platform::ui::MessageTable* CAfterDownDataDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CAfterDownDataDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CAfterDownDataDialog::OnDowndata>(IDC_START, BN_CLICKED),
        Map::Notify<&CAfterDownDataDialog::OnTabSelChange>(IDC_TAB, TCN_SELCHANGE),
        Map::Message<&CAfterDownDataDialog::OnNotifyDownOver>(kDownOverMessage),
        Map::Message<&CAfterDownDataDialog::OnDownLoadFunFileMessage>(kHisProgressMessage),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CAfterDownDataDialog::OnTabSelChange(NMHDR*, LRESULT* pResult) {
    OnSelchangeDowndataTab();
    if (pResult) *pResult = 0;
}

void CAfterDownDataDialog::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStatusTimer) {
        ShowHeldStatus();
        return;
    }
    CMyDialog::OnTimer(nIDEvent);
}

HBRUSH CAfterDownDataDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == stockdb::kCtlColorStatic && pWnd &&
        pWnd->GetDlgCtrlID() == static_cast<int>(IDC_STATUS)) {
        // The line lies over the page, which does not paint under it: it fills itself with the
        // page's face, so a shorter text leaves nothing of a longer one behind.
        pDC->SetTextColor(m_bRetryFailed ? stockdb::kFailureColour : stockdb::kStatusColour);
        pDC->SetBkMode(TRANSPARENT);
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return CMyDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAfterDownDataDialog::OnDestroy() {
    // A window that goes without the run's end (destroyed from outside) still stops its worker
    // first, and frees the texts nobody will show.
    StopWorker();
    FreePendingTexts();
    CMyDialog::OnDestroy();
}

void CAfterDownDataDialog::StopWorker() {
    if (!m_worker.joinable()) return;
    if (m_hCancel) SetEvent(m_hCancel);
    m_pEngine->StopDownload();
    m_worker.join();
}

void CAfterDownDataDialog::FreePendingTexts() {
    if (!m_hWnd) return;
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, kHisProgressMessage, kHisProgressMessage, PM_REMOVE))
        FreeHisProgressText(msg.wParam);
}

void CAfterDownDataDialog::OnSelchangeDowndataTab() {
    if (m_nCurTab >= 0 && m_nCurTab < kTabs && m_pPageWnd[m_nCurTab])
        m_pPageWnd[m_nCurTab]->ShowWindow(SW_HIDE);
    const int selected = m_pTab->GetCurSel();
    if (selected < 0 || selected >= kTabs) return;
    if (selected != m_nCurTab) SetRetryFailed(false);
    m_nCurTab = selected;
    if (m_pPageWnd[m_nCurTab]) m_pPageWnd[m_nCurTab]->ShowWindow(SW_SHOW);
}

void CAfterDownDataDialog::OnDowndata() {
    const DWORD now = GetTickCount();
    const DWORD since = now - m_dwLastClick;
    m_dwLastClick = now;
    if (since < kClickGapMs) return;

    // A stopped run is over only when its end message arrives.
    if (m_worker.joinable() && !m_bDownloading) return;
    if (m_bDownloading) {
        // Stop: the button stays disabled until the run's end arrives, so a new run never
        // starts over the old worker.
        m_btnStart.EnableWindow(FALSE);
        SetEvent(m_hCancel);
        if (m_nCurTab == 0 || m_nCurTab == 1 || m_nCurTab == 3) m_pEngine->StopDownload();
        // 1124 is posted before the done event is signalled, so the post wakes this loop.
        platform::ui::PumpUntil([this] { return WaitForSingleObject(m_hDone, 0) == WAIT_OBJECT_0; }, -1);
        m_bDownloading = 0;
        return;
    }

    send_msg_to_wnd("", 0);
    if (m_bRetryFailed && !m_arrFailed.empty()) {
        // The failed stocks of the last run, with its kind and dates.
        m_arrIds = m_arrFailed;
        SetRetryFailed(false);
        StartRun();
        return;
    }
    SetRetryFailed(false);
    stockdb::IDownloadPage* page = m_pPageWnd[m_nCurTab] ? m_pages[m_nCurTab].get() : nullptr;
    if (!page || !page->ItemChecked()) {
        send_msg_to_wnd(m_nCurTab == 1 || m_nCurTab == 2 ? "请先选择下载项!" : "请选择下载项!", -1);
        return;
    }
    CListCtrl& list = page->StockList();
    if (!page->AllStocksChecked() && list.GetItemCount() == 0) {
        send_msg_to_wnd("请先选择股票!", -1);
        return;
    }
    m_arrIds.clear();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (auto* stock = reinterpret_cast<CStock*>(list.GetItemData(row)))
            m_arrIds.push_back(stock->GetID());
    }
    m_run = RunSettings{m_nCurTab, page->StartTime(), page->EndTime(), page->AllStocksChecked()};
    StartRun();
}

void CAfterDownDataDialog::SetRetryFailed(bool on) {
    if (on == m_bRetryFailed) return;
    m_bRetryFailed = on;
    if (!on) m_arrFailed.clear();
    if (m_btnStart.GetSafeHwnd() && !m_bDownloading) m_btnStart.SetWindowText(on ? "重试失败项" : "开始下载");
    if (m_status.GetSafeHwnd()) m_status.Invalidate();
}

void CAfterDownDataDialog::StartRun() {
    m_arrFailed.clear();
    ResetEvent(m_hCancel);
    ResetEvent(m_hDone);
    m_btnStart.SetWindowText("停止下载");
    m_bDownloading = 1;
    m_progress.SetRange32(0, static_cast<int>(m_arrIds.size()));
    m_pTab->EnableWindow(FALSE);
    try {
        // The worker looks the stocks up as it goes: it holds them, so none it finds is freed
        // under it (the hold goes with the thread's function when the thread ends).
        m_worker =
            std::thread([this, hold = std::make_shared<stockdb::StockHold>()] { StartDownload(this); });
    } catch (const std::system_error&) {
        // No thread to be had: back to idle, as after a run that could not start.
        m_bDownloading = 0;
        m_btnStart.SetWindowText("开始下载");
        DisConnect();
    }
}

unsigned CAfterDownDataDialog::StartDownload(void* dialog) {
    auto* self = static_cast<CAfterDownDataDialog*>(dialog);
    self->m_strResult.Empty();
    self->send_msg_to_wnd("", 0);
    int finished = 0;
    if (!self->ConnectSvr()) {
        self->m_strResult = "下载失败。 行情服务器已断开。";
    } else {
        switch (self->m_run.tab) {
            case 0:
            case 3:
                finished = self->Down_day_Kline_data();
                break;
            case 1: {
                const CTimeSpan back = stockdb::TradeDayMidnight() - self->m_run.start;
                const LONGLONG days = back.GetTotalSeconds() / 86400;
                if (days > kMin5Days) {
                    std::snprintf(self->m_szStatus, sizeof self->m_szStatus, "日期应该在%d天之内!",
                                  kMin5Days);
                    self->send_msg_to_wnd(self->m_szStatus, 0);
                } else {
                    finished = self->Down_day_Kline_data();
                }
                break;
            }
            default:
                finished = self->Extern_Fun_download_data();
                break;
        }
    }
    const unsigned result = finished ? 1 : 0;
    ::PostMessage(self->m_hSelf, kDownOverMessage, result, 0);
    // The last act: after this the window may go away at any time.
    SetEvent(self->m_hDone);
    return result;
}

int CAfterDownDataDialog::Down_day_Kline_data() {
    const int count = static_cast<int>(m_arrIds.size());
    if (count == 0) {
        m_strResult = "无下载项目!";
        return 0;
    }
    if (!g_MyIsConnectedInfoSvr) return 1;
    CGetbjDlg& engine = *m_pEngine;
    engine.StopDownload();
    engine.ClearCount();
    engine.SetNotifyWnd(m_hSelf);
    engine.ResetStop();
    engine.SetDateRange(m_run.start, m_run.end);
    engine.SetDownType(m_run.tab == 0   ? CGetbjDlg::kDay
                       : m_run.tab == 1 ? CGetbjDlg::kMin5
                                        : CGetbjDlg::kDayExt);
    engine.m_nRecordEndDate = m_run.allStocks;
    if (m_run.tab != 0) {
        const char* refusal = nullptr;
        if (m_run.start == m_run.end)
            refusal = "下载结束时间与结束时间相等，无须下载";
        else if (m_run.start > m_run.end)
            refusal = "日期选择不对";
        if (refusal) {
            send_msg_to_wnd(refusal, count);
            return 1;
        }
    }
    for (int i = 0; i < count; ++i) {
        const int failedBefore = engine.GetFailCount();
        switch (m_run.tab) {
            case 0:
                engine.DownDayData(m_arrIds[i], i, count);
                break;
            case 1:
                engine.DownMin5Data(m_arrIds[i], i, count);
                break;
            default:
                engine.DownDayExtData(m_arrIds[i], i, count);
                break;
        }
        if (engine.GetFailCount() > failedBefore) m_arrFailed.push_back(m_arrIds[i]);
        if (is_user_cancel_download()) {
            std::snprintf(m_szStatus, sizeof m_szStatus, "用户取消下载.已经下载%d个。", i);
            send_msg_to_wnd(m_szStatus, i);
            return 1;
        }
    }
    return 1;
}

int CAfterDownDataDialog::Extern_Fun_download_data() {
    const int count = static_cast<int>(m_arrIds.size());
    if (count == 0) {
        m_strResult = "无下载项目!";
        return 0;
    }
    // The worker's own fetcher, destroyed once when this returns.
    std::unique_ptr<CFileFetcher> fetcher(new (std::nothrow) CFileFetcher);
    if (!g_MyIsConnectedInfoSvr || !fetcher) return 1;

    stockdb::StatusBurst burst(*this);
    int passed = 0;     // stocks whose files were all fetched (or that are not in the table)
    int succeeded = 0;  // stocks none of whose fetches failed
    int lastFailure = 0;
    bool cancelled = false;
    for (int i = 0; i < count && !cancelled; ++i) {
        CStock* stock = g_MyGetStock(m_arrIds[i]);
        if (!stock) {
            ++passed;
            continue;
        }
        bool failed = false;
        auto fetch = [&](const CString& local, const CString& remote) {
            const int result = fetcher->DownloadByPath(g_MyWebAddr, remote, local);
            if (result < 0 && result != -2) {
                failed = true;
                lastFailure = result;
            }
        };
        // Cancellation is looked at after every file; the file in hand is always finished.
        auto stopHere = [&] {
            if (!is_user_cancel_download()) return false;
            burst.Add("下载被取消!", 0);
            burst.Post();
            cancelled = true;
            return true;
        };
        bool complete = true;
        switch (m_run.tab) {
            case 4:
                for (int j = 0; j < 4; ++j) {
                    fetch(stock->GetExternFunDayFilePathLocal(j), stock->GetExternFunDayFilePathRemote(j));
                    if (stopHere()) {
                        complete = j == 3;
                        break;
                    }
                }
                break;
            case 5:
                fetch(stock->GetSysToolFilePathLocal(), stock->GetSysToolFilePathRemote());
                stopHere();
                break;
            case 6:
                fetch(stock->GetOptInfoFilePathLocal(), stock->GetOptInfoFilePathRemote());
                stopHere();
                break;
            default: {
                const CString local = stock->GetMinuteFilePath();
                int32_t size = 0, mtime = 0;
                GetLocalFileInfo(local, size, mtime);
                const CTime day = stockdb::TradeDayMidnight();
                const int tradeDate = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
                char url[512];
                const int result = MakeHisMinUrl(stock, tradeDate, size, mtime, url, sizeof url)
                                       ? fetcher->DownloadUrl(url, local)
                                       : -3;
                if (result < 0 && result != -2) {
                    failed = true;
                    lastFailure = result;
                }
                stopHere();
                break;
            }
        }
        if (complete) ++passed;
        if (!failed)
            ++succeeded;
        else
            m_arrFailed.push_back(m_arrIds[i]);
        // The finance tab reports the stock it was in; the one-file tabs leave at once.
        if (cancelled && m_run.tab != 4) break;
        std::snprintf(m_szStatus, sizeof m_szStatus, "正在下载:%s %s.dat 共下载%d个文件，当前第%d个",
                      stock->GetName().GetString(), stock->GetCode().GetString(), count, i + 1);
        burst.Add(m_szStatus, i);
        if (!cancelled && is_user_cancel_download()) cancelled = true;
    }
    if (cancelled && passed < count)
        std::snprintf(m_szStatus, sizeof m_szStatus, "用户取消下载.已经下载%d个。", passed);
    else
        std::snprintf(
            m_szStatus, sizeof m_szStatus, "%s",
            stockdb::DownloadSummary(count, succeeded, static_cast<int>(m_arrFailed.size()), lastFailure)
                .c_str());
    burst.Add(m_szStatus, count);
    burst.Post();
    return 1;
}

int CAfterDownDataDialog::GetLocalFileInfo(const char* path, int32_t& size, int32_t& mtime) {
    size = 0;
    mtime = 0;
    struct _stat32 status {};
    if (!path || _stat32(path, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return 0;
    size = status.st_size;
    mtime = status.st_mtim.tv_sec;
    return 1;
}

int CAfterDownDataDialog::ConnectSvr() {
    return g_MyIsConnectedInfoSvr;
}

void CAfterDownDataDialog::DisConnect() {
    m_pTab->EnableWindow(TRUE);
}

bool CAfterDownDataDialog::is_user_cancel_download() {
    return WaitForSingleObject(m_hCancel, 0) == WAIT_OBJECT_0;
}

void CAfterDownDataDialog::send_msg_to_wnd(const char* text, int pos) {
    // Each message carries its own copy, so no text is rewritten before the window shows it.
    PostStatusCopy(stockdb::CopyText(text ? text : ""), pos);
}

void CAfterDownDataDialog::PostStatusCopy(char* copy, int pos) {
    if (!::PostMessage(m_hSelf, kHisProgressMessage, reinterpret_cast<WPARAM>(copy), pos))
        FreeHisProgressText(reinterpret_cast<WPARAM>(copy));
}

void CAfterDownDataDialog::ShowStatus(const char* text, LPARAM pos) {
    if (text && *text) m_status.SetWindowText(text);
    if (pos >= 0) m_progress.SetPos(static_cast<int>(pos));
}

void CAfterDownDataDialog::HoldStatus(const char* text, LPARAM pos) {
    if (text && *text) m_heldText = text;
    if (pos >= 0) m_heldPos = pos;
    m_statusHeld = true;
}

void CAfterDownDataDialog::ShowHeldStatus() {
    if (m_statusTimer) {
        KillTimer(kStatusTimer);
        m_statusTimer = false;
    }
    if (!m_statusHeld) return;
    ShowStatus(m_heldText.c_str(), m_heldPos);
    m_heldText.clear();
    m_heldPos = -1;
    m_statusHeld = false;
    m_lastStatusShown = GetTickCount();
}

LRESULT CAfterDownDataDialog::OnDownLoadFunFileMessage(WPARAM wParam, LPARAM lParam) {
    HoldStatus(reinterpret_cast<const char*>(wParam), lParam);
    FreeHisProgressText(wParam);
    // Outside a run (a refusal, a check that failed) the line answers at once.
    const DWORD since = GetTickCount() - m_lastStatusShown;
    if (!m_bDownloading || since >= kStatusIntervalMs) {
        ShowHeldStatus();
    } else if (!m_statusTimer) {
        m_statusTimer = SetTimer(kStatusTimer, kStatusIntervalMs - since, nullptr) != 0;
        if (!m_statusTimer) ShowHeldStatus();
    }
    return 0;
}

LRESULT CAfterDownDataDialog::OnNotifyDownOver(WPARAM, LPARAM) {
    if (m_worker.joinable()) m_worker.join();
    DisConnect();
    m_bDownloading = 0;
    m_btnStart.SetWindowText("开始下载");
    m_btnStart.EnableWindow(TRUE);
    // A run that was not stopped by the person and in which some stocks failed offers to retry them.
    SetRetryFailed(!m_arrFailed.empty() && WaitForSingleObject(m_hCancel, 0) != WAIT_OBJECT_0);
    // Every status the worker posted came before this message, so the result is the last word.
    ShowHeldStatus();
    if (!m_strResult.IsEmpty()) ShowStatus(m_strResult, 0);
    if (m_bCloseRequested) CMyDialog::OnCancel();
    return 0;
}

void CAfterDownDataDialog::OnCancel() {
    if (!m_bDownloading) {
        CMyDialog::OnCancel();
        return;
    }
    SetEvent(m_hCancel);
    m_bCloseRequested = 1;
}

#include "src/notices/PopMsgDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/HttpRequest.h"
#include "src/basekit/MiscUtil.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/basekit/TextUtil.h"
#include "src/notices/MiniPopWnd.h"
#include "src/notices/MsgListWnd.h"
#include "src/notices/NoticesResources.h"
#include "src/notices/PopMsgFilterRule.h"
#include "src/shellhost/ChildView.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/afx/MessageTable.h"
#include "platform/core/FileSystem.h"
#include "platform/core/JsonText.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace notices {

namespace {

CString& ApiUrl() {
    static CString url = "/larkmoor/index.php/index/apijson/func_lkvmq";
    return url;
}

CString& PageBaseUrl() {
    static CString url = "/larkmoor/index.php/index/api/xms_new_content";
    return url;
}

TickFunction& Tick() {
    static TickFunction tick = [] { ::Sleep(kTickMs); };
    return tick;
}

constexpr DWORD kWorkerStopWaitMs = 5000;

std::atomic<DWORD>& WorkerStopWait() {
    static std::atomic<DWORD> wait{kWorkerStopWaitMs};
    return wait;
}

CPopMsgDlg*& TheInstance() {
    static CPopMsgDlg* instance = nullptr;
    return instance;
}

// A key of the wrong JSON type: the reply is dropped whole.
struct WrongKey : std::runtime_error {
    explicit WrongKey(const char* key) : std::runtime_error(key) {}
};

std::string Text(const Json::Value& object, const char* key) {
    if (!object.isObject()) throw WrongKey(key);
    const Json::Value* value = object.find(key, key + std::strlen(key));
    if (!value || !value->isString()) throw WrongKey(key);
    return value->asString();
}

constexpr const char* kIniSection = "小秘书消息";
constexpr const char* kIniId = "新闻ID";
constexpr const char* kIniTime = "最新时间";

CString CustomIni() {
    return CString(g_MyExePath) + "config_custom.ini";
}

// "vexourl.ini" beside the running program.
CString VexoIni() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    CString file = path;
    const int slash = file.ReverseFind('\\');
    return (slash >= 0 ? file.Left(slash + 1) : CString(g_MyExePath)) + "vexourl.ini";
}

}  // namespace

std::string StripReplyPrefix(const std::string& body) {
    std::string text = body;
    if (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    const size_t first = text.find_first_not_of("<pre/>");
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool ParsePopMessage(const std::string& text, PopMessage& message) {
    const std::optional<Json::Value> parsed = platform::ParseJsonText(text);
    if (!parsed) {
        TRACE0("pop-up messages: the reply is not JSON\n");
        return false;
    }
    const Json::Value& root = *parsed;
    try {
        const std::string host = Text(root, "host");
        const Json::Value& list = root["news_list"];
        if (!list.isArray()) throw WrongKey("news_list");
        const int count = std::min(static_cast<int>(list.size()), kMaxReplyMessages);
        if (count < 1) return false;
        const Json::Value& first = list[0];
        // Every key is read before anything is kept.
        Text(first, "classid");
        const std::string id = Text(first, "id");
        const std::string title = Text(first, "title");
        const std::string url = Text(first, "content_url");
        const std::string time = Text(first, "newstime");
        const std::string summary = Text(first, "smalltext");
        message.id = static_cast<int32_t>(std::atoi(id.c_str()));
        message.title = util::UTF8ToANSI(title).c_str();
        message.summary = util::UTF8ToANSI(summary).c_str();
        message.url = (host + url).c_str();
        message.time = time.c_str();
        return true;
    } catch (const std::runtime_error& e) {
        // JSON's own type errors are runtime errors as well.
        TRACE1("pop-up messages: the reply has a wrong value for %s\n", e.what());
        return false;
    }
}

std::string BuildPageQuery(const std::string& pageUrl, const QueryValues& values) {
    char text[128];
    std::snprintf(text, sizeof text, "prd=%d&comp=%d&lib=", values.level, values.agent);
    std::string query = pageUrl + "?" + text + util::UrlEncode(values.user);
    std::snprintf(text, sizeof text, "&tm=%u&id=%d", values.tm, values.id);
    return query + text;
}

std::string BuildApiQuery(const std::string& apiUrl, const QueryValues& values) {
    // The time comes from the reply: it is encoded like every other text.
    return BuildPageQuery(apiUrl, values) + "&nt=" + util::UrlEncode(values.time);
}

const CString& MsgApiUrl() {
    return ApiUrl();
}

const CString& MsgPageUrl() {
    return PageBaseUrl();
}

void SetTickFunction(TickFunction tick) {
    Tick() = tick ? std::move(tick) : TickFunction([] { ::Sleep(kTickMs); });
}

void SetWorkerStopWait(DWORD milliseconds) {
    WorkerStopWait().store(milliseconds ? milliseconds : kWorkerStopWaitMs);
}

void RunPopWorker(PopWorkerState& state) {
    int wait = kFirstWaitTicks;
    for (;;) {
        for (int i = 0; i < wait; ++i) {
            if (state.run.load() == 0) return;
            Tick()();
        }
        wait = kLaterWaitTicks;
        if (state.run.load() == 0) return;
        const std::string reply = RequestPopReply(state);
        if (!reply.empty()) {
            {
                CMutexlock hold(state.lock);
                if (reply != state.reply) state.reply = reply;
            }
            // Posted: a window being destroyed never waits for this thread and this thread never
            // waits for it. A window that is gone refuses the message.
            const HWND hwnd = state.window.load();
            if (hwnd && state.run.load() != 0) ::PostMessage(hwnd, kNewReplyMessage, 0, 0);
        }
        if (state.run.load() == 0) return;
    }
}

std::string RequestPopReply(PopWorkerState& state) {
    std::string url;
    {
        CMutexlock hold(state.lock);
        const QueryValues values{
            g_VEXO_LEVEL, g_MyAgentID,
            g_MyUserCode, static_cast<uint32_t>(std::strtoul(state.lastTime.c_str(), nullptr, 10)),
            state.lastId, state.lastTime};
        url = BuildApiQuery(state.apiUrl, values);
    }
    CInternetSession session;
    session.SetCancelToken(state.cancel);
    http::ApplyTransferLimits(session);
    std::string text;
    CHttpFile* file = nullptr;
    try {
        file = session.OpenURL(
            url.c_str(), 1,
            INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY);
        CString line;
        while (file && file->ReadString(line)) {
            text.append(line.GetString(), static_cast<size_t>(line.GetLength()));
            if (text.size() > kMaxReplyBytes) {
                TRACE0("pop-up messages: the reply is too long\n");
                text.clear();
                break;
            }
        }
    } catch (CInternetException* e) {
        e->Delete();
        text.clear();
    }
    if (file) {
        file->Close();
        delete file;
    }
    session.Close();
    return StripReplyPrefix(text);
}

}  // namespace notices

// ---- CPopMsgDlg -------------------------------------------------------------------------------

CPopMsgDlg::CPopMsgDlg(CWnd* pParent, UINT) : CDialog(notices::kServiceTemplate, pParent) {
    notices::RegisterTemplates();
    char server[260] = {};
    ::GetPrivateProfileString("VEXOURL", "MSGSERVER", notices::kDefaultServer, server, sizeof server,
                              notices::VexoIni());
    notices::ApiUrl() = CString(server) + notices::kApiPath;
    notices::PageBaseUrl() = CString(server) + notices::kPagePath;
    const CINIOperater ini(notices::CustomIni());
    m_nLastId = ini.GetInt(notices::kIniSection, notices::kIniId, 0);
    m_strLastTime = ini.GetString(notices::kIniSection, notices::kIniTime, "0");
    m_pWorker = std::make_shared<notices::PopWorkerState>();
    m_pWorker->apiUrl = notices::ApiUrl().GetString();
    m_pWorker->lastId = m_nLastId;
    m_pWorker->lastTime = m_strLastTime.GetString();
    m_strPageUrl = GetMsgPageURL().c_str();
    m_pMiniPop = new CMiniPopWnd(nullptr);
    m_pFilterRule = new CPopMsgFilterRule;
    m_pMiniPop->SetFilterRule(m_pFilterRule);
    m_pList = new notices::CWndWithMyScroll;
    m_pReading = new notices::CRichEditWithMyScroll;
}

CPopMsgDlg::~CPopMsgDlg() {
    StopWorker();
    if (m_hWnd) DestroyWindow();
    delete m_pFilterRule;
    m_pFilterRule = nullptr;
    delete m_pList;
    m_pList = nullptr;
    delete m_pReading;
    m_pReading = nullptr;
    delete m_pMiniPop;
    m_pMiniPop = nullptr;
    if (m_pPageWnd) {
        if (m_pPageWnd->GetSafeHwnd()) m_pPageWnd->DestroyWindow();
        delete m_pPageWnd;  // with the page control it holds
    } else {
        delete m_pPage;
    }
    m_pPageWnd = nullptr;
    m_pPage = nullptr;
}

CPopMsgDlg* CPopMsgDlg::Instance() {
    return notices::TheInstance();
}

void CPopMsgDlg::start_pop_msg() {
    if (notices::TheInstance()) return;
    const HINSTANCE previous = AfxGetResourceHandle();
    auto* dialog = new CPopMsgDlg(nullptr, notices::kServiceTemplate);
    notices::TheInstance() = dialog;
    if (const HMODULE module = ::GetModuleHandleA(notices::kModuleName)) {
        AfxSetResourceHandle(module);
        dialog->Create(notices::kServiceTemplate, nullptr);
    }
    if (previous) AfxSetResourceHandle(previous);
}

void CPopMsgDlg::show_pop_mag_window() {
    if (CPopMsgDlg* dialog = notices::TheInstance()) dialog->show_pub_content(-1);
}

void CPopMsgDlg::delete_this() {
    if (CPopMsgDlg* dialog = notices::TheInstance()) {
        notices::TheInstance() = nullptr;
        delete dialog;
    }
}

void CPopMsgDlg::show_pub_content(int) {
    show_msg_windows(nullptr);
}

void CPopMsgDlg::RemoveData() {
    // Queued news-file requests that would report to this window.
    if (g_MyThreadDownFileNews && m_hWnd)
        g_MyThreadDownFileNews->RemoveDownLoadFileToList_GetFileByPath(m_hWnd);
}

void CPopMsgDlg::ProcData(int) {}

void CPopMsgDlg::DoDataExchange(CDataExchange*) {}

BOOL CPopMsgDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

std::string CPopMsgDlg::GetMsgApiURL() const {
    notices::QueryValues values{
        g_VEXO_LEVEL, g_MyAgentID,
        g_MyUserCode, static_cast<uint32_t>(std::strtoul(m_strLastTime.GetString(), nullptr, 10)),
        m_nLastId,    m_strLastTime.GetString()};
    return notices::BuildApiQuery(notices::ApiUrl().GetString(), values);
}

std::string CPopMsgDlg::GetMsgPageURL() const {
    notices::QueryValues values{
        g_VEXO_LEVEL, g_MyAgentID,
        g_MyUserCode, static_cast<uint32_t>(std::strtoul(m_strLastTime.GetString(), nullptr, 10)),
        m_nLastId,    m_strLastTime.GetString()};
    return notices::BuildPageQuery(notices::PageBaseUrl().GetString(), values);
}

int CPopMsgDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(notices::kCaption);
    m_pList->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                    CRect(0, 0, 0, 0), this, notices::kListId);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_pReading->Create(
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
        CRect(0, 0, 0, 0), this, notices::kReadingId);
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    paragraph.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_SPACEAFTER | PFM_LINESPACING;
    paragraph.dxStartIndent = 240;
    paragraph.dxRightIndent = 240;
    paragraph.bLineSpacingRule = 4;
    paragraph.dyLineSpacing = 350;
    m_pReading->SetParaFormat(paragraph);
    m_pReading->SetBackgroundColor(FALSE, m_crReading);
    {
        platform::ui::ScopedResourceLibrary resources(notices::kModuleName);
        m_pMiniPop->Create(CMiniPopWnd::IDD, CWnd::GetDesktopWindow());
    }
    m_pMiniPop->SetService(this);
    m_pList->InsertColumn(0, "时间", LVCFMT_LEFT);
    m_pList->InsertColumn(1, "标题", LVCFMT_LEFT);
    // What an earlier run left is gone; this run's announcements come from the data server.
    ::DeleteFile(get_local_popmsg_name().c_str());
    RequestAnnouncements();
    SetTimer(notices::kStartTimer, notices::kStartDelayMs, nullptr);
    return 0;
}

std::string CPopMsgDlg::get_local_popmsg_name() const {
    return CPopMsgFilterRule::AnnouncementPath();
}

std::string CPopMsgDlg::get_query_str() const {
    char path[64];
    std::snprintf(path, sizeof path, "data/pop/%d_%d.db", g_MyAgentID, g_MySysVerType);
    return path;
}

void CPopMsgDlg::RequestAnnouncements() {
    if (!g_MyThreadDownFileNews || !m_hWnd) {
        TRACE0("pop-up messages: no news downloader, the announcements are not asked for\n");
        return;
    }
    // No local copy (it was just deleted): the server sends its file whole.
    g_MyThreadDownFileNews->AddDownLoadFileToList_GetFileByPath(m_hWnd, get_query_str().c_str(),
                                                                get_local_popmsg_name().c_str(), 0, 0,
                                                                notices::kAnnouncementKey, false, false, 0);
}

void CPopMsgDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == notices::kStartTimer) {
        if (!GetThreadHandle()) StartWorker();
        KillTimer(notices::kStartTimer);
    }
    CDialog::OnTimer(nIDEvent);
}

void CPopMsgDlg::StartWorker() {
    m_pWorker->window.store(m_hWnd);
    CreateAndRunThread([state = m_pWorker] { notices::RunPopWorker(*state); });
}

void CPopMsgDlg::StopWorker() {
    m_pWorker->run.store(0);
    m_pWorker->cancel.Cancel();  // a request in flight ends within about 50 ms
    // A worker that does not end in time (it cannot block for long: every wait is bounded and
    // cancelled) is left to finish on its own rather than killed; it holds the state it shares
    // with this dialog, never the dialog.
    if (!Wait(static_cast<int>(notices::WorkerStopWait().load()))) Destroy();
}

void CPopMsgDlg::OnDestroy() {
    RemoveData();
    StopWorker();
    KillTimer(notices::kStartTimer);
    CDialog::OnDestroy();
}

const platform::ui::MessageTable* CPopMsgDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPopMsgDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CPopMsgDlg::OnNewReplyMessage>(notices::kNewReplyMessage),
        Map::Message<&CPopMsgDlg::OnDownloadDoneMessage>(notices::kDownloadDoneMessage),
        Map::Control<&CPopMsgDlg::OnCloseClicked>(notices::kCloseId, BN_CLICKED),
        Map::Notify<&CPopMsgDlg::OnListClick>(notices::kListId, NM_CLICK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

LRESULT CPopMsgDlg::OnNewReplyMessage(WPARAM, LPARAM) {
    TakeReply();
    return 0;
}

// wParam: the downloaded file's path; lParam: 1 when it arrived, 0 unchanged, below 0 failed
// (the list stays as it is).
LRESULT CPopMsgDlg::OnDownloadDoneMessage(WPARAM wParam, LPARAM lParam) {
    if (!wParam) return 0;
    ++m_nDownloadReports;
    m_nLastDownloadResult = static_cast<int>(lParam);
    if (lParam == 1) {
        if (IsWindowVisible()) update_list_from_db();
    } else if (lParam < 0) {
        TRACE1("pop-up messages: the announcements did not arrive (result %d)\n", static_cast<int>(lParam));
    }
    return 0;
}

void CPopMsgDlg::OnCloseClicked() {
    ShowWindow(SW_HIDE);
}

void CPopMsgDlg::OnListClick(NMHDR*, LRESULT* pResult) {
    OnNMClickTitle();
    if (pResult) *pResult = 0;
}

std::string CPopMsgDlg::RequestData() {
    return notices::RequestPopReply(*m_pWorker);
}

void CPopMsgDlg::TakeReply() {
    ++m_nHanded;
    std::string reply;
    {
        CMutexlock hold(m_pWorker->lock);
        reply = m_pWorker->reply;
    }
    notices::PopMessage message;
    if (notices::ParsePopMessage(reply, message)) Apply(message);
}

void CPopMsgDlg::Apply(const notices::PopMessage& message) {
    m_nLastId = message.id;
    m_strLastTime = message.time;
    {
        CMutexlock hold(m_pWorker->lock);
        m_pWorker->lastId = message.id;
        m_pWorker->lastTime = message.time.GetString();
    }
    m_strTitle = message.title;
    m_strContentUrl = message.url;
    m_strSummary = message.summary;
    m_strPageUrl = message.url;
    const CINIOperater ini(notices::CustomIni());
    CString id;
    id.Format("%d", message.id);
    ini.WriteString(notices::kIniSection, notices::kIniId, id);
    ini.WriteString(notices::kIniSection, notices::kIniTime, message.time);
    if (m_pMiniPop && m_pMiniPop->GetSafeHwnd()) {
        CString sound;
        sound.Format("%s\\definesys\\sound\\1.wav", g_MyExePath);
        util::AsyncPlaySound(sound, 1);
        m_pMiniPop->show_message(m_strTitle, m_strSummary, m_strContentUrl);
    }
}

void CPopMsgDlg::show_msg_windows(const char* url) {
    bool changed = false;
    if (url && m_strOpenedUrl != url) {
        m_strOpenedUrl = url;
        changed = true;
    }
    // Only web addresses are opened: the address is the reply's own text.
    auto page = [this]() -> CString {
        return platform::display::PageOrigin(m_strOpenedUrl.GetString()).empty() ? CString() : m_strOpenedUrl;
    };
    if (!m_pPageWnd) {
        if (m_strOpenedUrl.IsEmpty() && !m_strPageUrl.IsEmpty()) m_strOpenedUrl = m_strPageUrl;
        m_pPage = new CWebPageMngCtrlEx;
        m_pPage->GetBrowser()->SetHostBridge(FALSE);
        m_pPage->OpenUrl(0, page(), notices::kCaption);
        CWnd* parent = g_MyChildView;
        m_pPageWnd = new CPopDlgForPaneView(m_pPage, notices::kCaption, parent);
        m_pPageWnd->set_window_rect(CRect(0, 0, 850, 650));
        m_pPageWnd->create_dlg(parent);
    } else if (changed) {
        m_pPage->OpenUrl(0, page(), notices::kCaption);
    }
    if (m_pPageWnd->GetSafeHwnd()) {
        m_pPageWnd->ShowWindow(SW_SHOW);
        m_pPageWnd->BringWindowToTop();
    }
}

// ---- The list window --------------------------------------------------------------------------

void CPopMsgDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    m_pList->MoveWindow(0, 0, cx, cy);
    m_pList->SetColumnWidth(0, 150);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    const bool scrolls = m_pList->GetScrollInfo(SB_VERT, &info) &&
                         info.nMax - info.nMin + 1 > static_cast<int>(info.nPage) && info.nPage > 0;
    m_pList->SetColumnWidth(1, cx - (scrolls ? 168 : 150));
    if (m_pReading && m_pReading->GetSafeHwnd()) m_pReading->MoveWindow(0, 233, cx, std::max(0, cy - 233));
    m_pList->set_row_height(25);
}

void CPopMsgDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize = POINT{400, 500};
    CDialog::OnGetMinMaxInfo(lpMMI);
}

void CPopMsgDlg::clear_list_line_data() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    const int count = m_pList->GetItemCount();
    for (int i = 0; i < count; ++i) {
        delete reinterpret_cast<tagPubInfo*>(m_pList->GetItemData(0));
        m_pList->DeleteItem(0);
    }
}

void CPopMsgDlg::update_list_from_db() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    m_pList->SetRedraw(FALSE);
    clear_list_line_data();
    if (m_pFilterRule && m_pFilterRule->load_recent()) {
        for (;;) {
            auto record = std::make_unique<tagPubInfo>();
            if (!m_pFilterRule->take_record(*record)) break;
            const int row = m_pList->InsertItem(
                m_pList->GetItemCount(), notices::ListTimeText(record->pub_date, record->pub_time).c_str());
            m_pList->SetItemText(row, 1, record->pub_title);
            m_pList->SetItemData(row, reinterpret_cast<DWORD_PTR>(record.release()));
        }
    }
    m_pList->SetRedraw(TRUE);
    m_pList->Invalidate();
}

void CPopMsgDlg::OnNMClickTitle() {
    if (!m_pList) return;
    POSITION position = m_pList->GetFirstSelectedItemPosition();
    if (!position) return;
    const int row = m_pList->GetNextSelectedItem(position);
    const auto* record = reinterpret_cast<const tagPubInfo*>(m_pList->GetItemData(row));
    if (!record) return;
    ShowRecord(*record);
    if (m_pFilterRule) m_pFilterRule->mark_opened(*record);
}

void CPopMsgDlg::ShowRecord(const tagPubInfo& record) {
    if (!m_pReading || !m_pReading->GetSafeHwnd()) return;
    m_pReading->SetRedraw(FALSE);
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    paragraph.dwMask =
        PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_SPACEAFTER | PFM_LINESPACING | PFM_OFFSETINDENT;
    paragraph.dxStartIndent = 140;
    paragraph.dxRightIndent = 140;
    m_pReading->SetParaFormat(paragraph);
    m_pReading->SetWindowText("");
    const size_t title = ::strnlen(record.pub_title, sizeof record.pub_title);
    const size_t text = ::strnlen(record.pub_text, sizeof record.pub_text);
    if (m_readBuffer.capacity() < title + text + 200) m_readBuffer.reserve(title + text + 200);
    m_readBuffer.assign("\n");
    m_readBuffer.append(record.pub_title, title);
    m_readBuffer.append("\n\n");
    m_readBuffer.append(record.pub_text, text);
    m_readBuffer.append("\n");
    m_pReading->SetWindowText(m_readBuffer.c_str());
    // The title's characters: a double-byte character counts once.
    long characters = 1;
    for (size_t i = 0; i < title; ++i, ++characters)
        if (static_cast<unsigned char>(record.pub_title[i]) > 0x80 && i + 1 < title) ++i;
    CHARFORMAT2 heading{};
    heading.cbSize = sizeof heading;
    heading.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
    heading.dwEffects = CFE_BOLD;
    heading.crTextColor = RGB(192, 0, 0);
    heading.yHeight = 300;
    m_pReading->SetSel(0, characters);
    m_pReading->SetSelectionCharFormat(heading);
    CHARFORMAT2 body{};
    body.cbSize = sizeof body;
    body.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
    body.dwEffects = 0;
    body.crTextColor = RGB(0, 0, 0);
    body.yHeight = 192;
    m_pReading->SetSel(characters, -1);
    m_pReading->SetSelectionCharFormat(body);
    m_pReading->SetSel(0, 0);
    m_pReading->SetRedraw(TRUE);
    m_pReading->Invalidate();
}

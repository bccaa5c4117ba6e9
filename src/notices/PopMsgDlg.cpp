#include "src/notices/PopMsgDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/MiscUtil.h"
#include "src/basekit/TextUtil.h"
#include "src/notices/MiniPopWnd.h"
#include "src/notices/NoticesResources.h"
#include "src/notices/PopMsgFilterRule.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 20;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        TRACE0("pop-up messages: the reply is not JSON\n");
        return false;
    }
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

}  // namespace notices

// ---- CPopMsgDlg -------------------------------------------------------------------------------

CPopMsgDlg::CPopMsgDlg(CWnd* pParent, UINT) : CDialog(notices::kServiceTemplate, pParent) {
    notices::RegisterTemplates();
    char server[260] = {};
    ::GetPrivateProfileString("VEXOURL", "MSGSERVER", notices::kDefaultServer, server, sizeof server, notices::VexoIni());
    notices::ApiUrl() = CString(server) + notices::kApiPath;
    notices::PageBaseUrl() = CString(server) + notices::kPagePath;
    const CINIOperater ini(notices::CustomIni());
    m_nLastId = ini.GetInt(notices::kIniSection, notices::kIniId, 0);
    m_strLastTime = ini.GetString(notices::kIniSection, notices::kIniTime, "0");
    m_strPageUrl = GetMsgPageURL().c_str();
    m_pMiniPop = new CMiniPopWnd(nullptr);
    m_pFilterRule = new CPopMsgFilterRule;
    m_pMiniPop->SetFilterRule(m_pFilterRule);
}

CPopMsgDlg::~CPopMsgDlg() {
    StopWorker();
    if (m_hWnd) DestroyWindow();
    delete m_pFilterRule;
    m_pFilterRule = nullptr;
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

void CPopMsgDlg::RemoveData() {}

void CPopMsgDlg::ProcData(int) {}

void CPopMsgDlg::DoDataExchange(CDataExchange*) {}

BOOL CPopMsgDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

std::string CPopMsgDlg::GetMsgApiURL() const {
    CMutexlock hold(m_lock);
    notices::QueryValues values{g_VEXO_LEVEL, g_MyAgentID, g_MyUserCode,
                                static_cast<uint32_t>(std::strtoul(m_strLastTime.GetString(), nullptr, 10)),
                                m_nLastId, m_strLastTime.GetString()};
    return notices::BuildApiQuery(notices::ApiUrl().GetString(), values);
}

std::string CPopMsgDlg::GetMsgPageURL() const {
    CMutexlock hold(m_lock);
    notices::QueryValues values{g_VEXO_LEVEL, g_MyAgentID, g_MyUserCode,
                                static_cast<uint32_t>(std::strtoul(m_strLastTime.GetString(), nullptr, 10)),
                                m_nLastId, m_strLastTime.GetString()};
    return notices::BuildPageQuery(notices::PageBaseUrl().GetString(), values);
}

int CPopMsgDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(notices::kCaption);
    {
        platform::ui::ScopedResourceLibrary resources(notices::kModuleName);
        m_pMiniPop->Create(CMiniPopWnd::IDD, CWnd::GetDesktopWindow());
    }
    m_pMiniPop->SetService(this);
    // The announcement database is fetched again when wanted: what an earlier run left is gone.
    ::DeleteFile(CPopMsgFilterRule::AnnouncementPath().c_str());
    SetTimer(notices::kStartTimer, notices::kStartDelayMs, nullptr);
    return 0;
}

void CPopMsgDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == notices::kStartTimer) {
        if (!GetThreadHandle()) CreateAndRunThread();
        KillTimer(notices::kStartTimer);
    }
    CDialog::OnTimer(nIDEvent);
}

void CPopMsgDlg::StopWorker() {
    m_nRun.store(0);
    m_cancel.Cancel();  // a request in flight ends within about 50 ms
    // A worker that does not end in time (it cannot block for long: every wait is bounded and
    // cancelled) is left to finish on its own rather than killed.
    if (!Wait(5000)) Destroy();
}

void CPopMsgDlg::OnDestroy() {
    StopWorker();
    KillTimer(notices::kStartTimer);
    CDialog::OnDestroy();
}

LRESULT CPopMsgDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == notices::kNewReplyMessage) {
        TakeReply();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPopMsgDlg::Run() {
    int wait = notices::kFirstWaitTicks;
    for (;;) {
        for (int i = 0; i < wait; ++i) {
            if (m_nRun.load() == 0) return;
            notices::Tick()();
        }
        wait = notices::kLaterWaitTicks;
        if (m_nRun.load() == 0) return;
        const std::string reply = RequestData();
        if (!reply.empty()) {
            {
                CMutexlock hold(m_lock);
                if (reply != m_strReply) m_strReply = reply;
            }
            // Posted: a window being destroyed never waits for this thread and this thread never
            // waits for it.
            const HWND hwnd = m_hWnd;
            if (hwnd) ::PostMessage(hwnd, notices::kNewReplyMessage, 0, 0);
        }
        if (m_nRun.load() == 0) return;
    }
}

std::string CPopMsgDlg::RequestData() {
    const std::string url = GetMsgApiURL();
    CInternetSession session;
    session.SetCancelToken(m_cancel);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000);
    session.SetOption(INTERNET_OPTION_SEND_TIMEOUT, 2000);
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 5000);
    session.SetOption(INTERNET_OPTION_DATA_SEND_TIMEOUT, 2000);
    session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 5000);
    session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 3);
    std::string text;
    CHttpFile* file = nullptr;
    try {
        file = session.OpenURL(url.c_str(), 1,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY);
        CString line;
        while (file && file->ReadString(line)) {
            text.append(line.GetString(), static_cast<size_t>(line.GetLength()));
            if (text.size() > notices::kMaxReplyBytes) {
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
    return notices::StripReplyPrefix(text);
}

void CPopMsgDlg::TakeReply() {
    ++m_nHanded;
    std::string reply;
    {
        CMutexlock hold(m_lock);
        reply = m_strReply;
    }
    notices::PopMessage message;
    if (notices::ParsePopMessage(reply, message)) Apply(message);
}

void CPopMsgDlg::Apply(const notices::PopMessage& message) {
    {
        CMutexlock hold(m_lock);
        m_nLastId = message.id;
        m_strLastTime = message.time;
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

#include "src/shellhost/ScrollNewsBar.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/HttpRequest.h"
#include "src/basekit/TextUtil.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/ChildView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/core/JsonText.h"
#include "platform/core/Profile.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"
#include "platform/user/MessageLoop.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <ctime>
#include <memory>
#include <sstream>

using namespace DuiLib;

namespace {

constexpr const char* kNewsListPath = "/larkmoor/index.php/Home/Apijson/get_news_list?bname=ttxw";
constexpr const char* kPopupTitle = "滚动消息";

// The news-list address as the last item constructor read it.
CString& NewsListUrlText() {
    static CString url;
    return url;
}

CString& LastArticle() {
    static CString url;
    return url;
}

// "%02d:%02d" of a 32-bit time on the exchange's clock; "" when it cannot be converted.
CString LocalHourMinute(int32_t seconds) {
    const std::tm local = platform::ExchangeTm(seconds);
    CString text;
    if (local.tm_mday) text.Format("%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

bool IsWebAddress(const CString& url) {
    const std::string s(url.GetString());
    auto startsWith = [&s](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (s.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

int TextWidth(CPaintManagerUI* manager, CLabelUI* control, const CString& text) {
    if (!manager || text.IsEmpty()) return 0;
    return CRenderEngine::GetTextSize(manager->GetPaintDC(), manager, text, control->GetFont(), 0).cx;
}

}  // namespace

// ---- CChildNewsBar ----------------------------------------------------------------------------

CChildNewsBar::CChildNewsBar() {
    NewsListUrlText() = NewsListUrl();
}

CString CChildNewsBar::NewsListUrl() {
    char base[260] = {};
    const CString ini = CString(g_MyExePath) + "vexourl.ini";
    ::GetPrivateProfileString("INTERFACE_SVR", "INFO", "", base, sizeof(base), ini);
    return CString(base) + kNewsListPath;
}

LPVOID CChildNewsBar::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, kInterface) == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CChildNewsBar::DoInit() {
    CHorizontalLayoutUI::DoInit();
    InitOnce();
}

void CChildNewsBar::InitOnce() {
    if (!m_bInitPending) return;
    m_bInitPending = 0;
    SetPadding(RECT{0, 0, 40, 0});
    m_pTime = new CLabelUI;
    m_pTime->SetPadding(RECT{0, 0, 12, 0});
    m_pTime->SetTextColor(0xFFA5A5A5);
    Add(m_pTime);
    m_pTitle = new CButtonUI;
    m_pTitle->SetHotTextColor(0xFFFFC832);
    m_pTitle->SetTextColor(0xFFDCDCDC);  // light on the bar's dark grey
    m_pTitle->OnEvent += MakeDelegate(this, &CChildNewsBar::OnTitleEvent);
    Add(m_pTitle);
}

bool CChildNewsBar::OnTitleEvent(void* param) {
    auto* event = static_cast<TEventUI*>(param);
    if (event->Type != UIEVENT_BUTTONDOWN) return true;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return false;
}

void CChildNewsBar::SetNews(const NewsItem& item) {
    InitOnce();
    m_news = item;
    m_pTime->SetText(item.strTime);
    m_pTitle->SetText(item.strTitle);
    const int tw = TextWidth(m_pManager, m_pTime, item.strTime);
    const int bw = TextWidth(m_pManager, m_pTitle, item.strTitle);
    m_pTime->SetFixedWidth(tw);
    m_pTitle->SetFixedWidth(bw);
    // The time label's right padding is part of the item too, else the title loses its end.
    SetFixedWidth(tw + m_pTime->GetPadding().right + bw);
}

// ---- CScrollNewsBar ---------------------------------------------------------------------------

CScrollNewsBar::CScrollNewsBar() {
    m_PaintManager.SetUnfocus(true);
}

CScrollNewsBar::~CScrollNewsBar() {
    StopWorker();
    WaitWorker();
    if (m_pRoot) m_pRoot->RemoveAll();  // auto-destroy is off: the items stay ours
    for (CChildNewsBar* item : m_items) delete item;
    m_items.clear();
    delete m_pPopDlg;  // deletes the web page with it
    m_pPopDlg = nullptr;
    m_pWebPage = nullptr;
}

CString CScrollNewsBar::LastArticleUrl() {
    return LastArticle();
}

void CScrollNewsBar::ResetLastArticleUrl() {
    LastArticle().Empty();
}

void CScrollNewsBar::InitDefControl() {
    m_pRoot = static_cast<CHorizontalLayoutUI*>(m_PaintManager.FindControl("root"));
    m_pBtnNews = m_PaintManager.FindControl("btnNews");
}

void CScrollNewsBar::InitWindow() {
    if (m_pRoot) m_pRoot->SetAutoDestroy(false);
    m_PaintManager.SetDefaultFont("宋体", 15, false, false, false);
    for (int i = 0; i < kItems && m_pRoot; ++i) {
        auto* item = new CChildNewsBar;
        m_items.push_back(item);
        m_pRoot->Add(item);
    }
    StartWorker();
    ::SetTimer(m_hWnd, kFetchTimer, kFetchMs, nullptr);
}

void CScrollNewsBar::StartWorker() {
    if (m_bStopping) return;
    m_strUrl = NewsListUrlText().GetString();
    m_hWndNotify = m_hWnd;
    CreateAndRunThread();
}

void CScrollNewsBar::StartScroll() {
    if (m_pRoot) m_pRoot->SetTimer(kScrollTimer, kScrollMs);
}

void CScrollNewsBar::StopScroll() {
    if (m_pRoot) m_pRoot->KillTimer(kScrollTimer);
}

void CScrollNewsBar::StopWorker() {
    m_bStopping = true;
    m_cancel.Cancel();
}

void CScrollNewsBar::WaitWorker() {
    while (!Wait(0)) {
        MSG msg;
        ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // serves messages sent to this thread
        Wait(2);
    }
}

LRESULT CScrollNewsBar::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_MOUSELEAVE:
            StartScroll();
            m_bPaused = 0;
            break;
        case WM_TIMER:
            if (wParam == kFetchTimer && Wait(0)) StartWorker();
            break;
        case WM_NEWS_REPLY: {
            CMutexlock lock(m_lock);
            if (!m_bStopping) ParseReply(m_strReply);
            return 0;
        }
        default:
            break;
    }
    return WindowBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CScrollNewsBar::OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!m_bPaused && m_pRoot && ::PtInRect(&m_pRoot->GetPos(), pt) &&
        !(m_pBtnNews && ::PtInRect(&m_pBtnNews->GetPos(), pt))) {
        m_bPaused = 1;
        StopScroll();
    }
    return WindowBase::OnMouseMove(uMsg, wParam, lParam, bHandled);
}

// ---- The worker -------------------------------------------------------------------------------

std::string CScrollNewsBar::FetchNewsList(const char* url, const platform::HttpCancelToken& cancel) {
    std::string text;
    try {
        CInternetSession session;
        session.SetCancelToken(cancel);
        http::ApplyTransferLimits(session);
        const DWORD flags =
            INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY;
        std::unique_ptr<CHttpFile> file(session.OpenURL(url, 1, flags));
        CString line;
        while (file && file->ReadString(line)) {
            text.append(line.GetString(), line.GetLength());
            if (text.size() > kMaxReplyBytes) {
                text.clear();  // too long for a list of twenty entries: dropped
                break;
            }
        }
        if (file) file->Close();
    } catch (CInternetException* e) {
        e->Delete();
        text.clear();
    }
    const size_t start = text.find_first_not_of("<pre/>");
    return start == std::string::npos ? std::string() : text.substr(start);
}

void CScrollNewsBar::Run() {
    if (m_bStopping) return;
    const std::string text = FetchNewsList(m_strUrl.c_str(), m_cancel);
    if (text.empty() || m_bStopping) return;
    bool changed = false;
    {
        CMutexlock lock(m_lock);
        if (text != m_strReply) {
            m_strReply = text;
            changed = true;
        }
    }
    if (changed && !m_bStopping && m_hWndNotify) ::SendMessage(m_hWndNotify, WM_NEWS_REPLY, 0, 0);
}

// ---- Parsing and scrolling ----------------------------------------------------------------------

void CScrollNewsBar::ParseReply(const std::string& text) {
    const std::optional<Json::Value> parsed = platform::ParseJsonText(text);
    if (!parsed) return;
    const Json::Value& root = *parsed;

    size_t filled = 0;
    bool emptied = false;
    try {
        const std::string host = root["host"].asString();
        const Json::Value& list = root["news_list"];
        const size_t n = std::min<size_t>(list.size(), kMaxNews);
        m_vecNews.clear();
        m_vecNews.resize(n);
        emptied = true;
        for (size_t i = 0; i < n; ++i) {
            const Json::Value& entry = list[static_cast<Json::ArrayIndex>(i)];
            NewsItem& item = m_vecNews[i];
            item.nClassId = std::atoi(entry["classid"].asString().c_str());
            item.nNewsId = std::atoi(entry["newsid"].asString().c_str());
            item.strTitle = util::UTF8ToANSI(entry["title"].asString()).c_str();
            item.strUrl = (host + entry["content_url"].asString()).c_str();
            item.strTime =
                LocalHourMinute(static_cast<int32_t>(std::atoll(entry["newstime"].asString().c_str())));
            ++filled;
        }
    } catch (const std::exception&) {
        // A value of the wrong type: the entries before it are kept.
        if (!emptied) return;
        m_vecNews.resize(filled);
    }

    const int n = static_cast<int>(m_vecNews.size());
    if (m_bFirstFill) {
        m_bFirstFill = 0;
        int k = 0;
        for (; k < kItems && k < n && k < static_cast<int>(m_items.size()); ++k)
            m_items[k]->SetNews(m_vecNews[k]);
        m_nNextEntry = k < n ? k : 0;
        StartScroll();
    } else {
        m_nNextEntry = 0;
    }
}

void CScrollNewsBar::ScrollStep() {
    if (!m_pRoot || m_pRoot->GetCount() == 0) return;
    CControlUI* first = m_pRoot->GetItemAt(0);
    RECT p = m_pRoot->GetPadding();
    const int d = -p.left - first->GetFixedWidth();
    RECT next = p;
    if (d >= 0) {
        auto* item = static_cast<CChildNewsBar*>(first->GetInterface(CChildNewsBar::kInterface));
        if (item && !m_vecNews.empty()) {
            if (m_nNextEntry >= static_cast<int>(m_vecNews.size())) m_nNextEntry = 0;
            item->SetNews(m_vecNews[m_nNextEntry]);
            if (++m_nNextEntry >= static_cast<int>(m_vecNews.size())) m_nNextEntry = 0;
        }
        m_pRoot->RemoveAt(0, true);
        m_pRoot->Add(first);
        next = RECT{-d, 0, 0, 0};
    }
    next.left -= 1;
    m_pRoot->SetPadding(next);
}

void CScrollNewsBar::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_TIMER) {
        if (msg.pSender == m_pRoot && msg.wParam == kScrollTimer) ScrollStep();
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (msg.pSender && msg.pSender == m_pBtnNews) {
            OpenArticle(nullptr);
        } else if (msg.pSender) {
            if (auto* item =
                    static_cast<CChildNewsBar*>(msg.pSender->GetInterface(CChildNewsBar::kInterface)))
                OpenArticle(item->GetNews().strUrl);
        }
    }
}

void CScrollNewsBar::OpenArticle(const char* url) {
    bool changed = false;
    if (url && *url && LastArticle() != url) {
        LastArticle() = url;
        changed = true;
    }
    if (!m_pPopDlg) {
        if (LastArticle().IsEmpty() && !m_vecNews.empty()) LastArticle() = m_vecNews[0].strUrl;
        if (!m_pWebPage) m_pWebPage = new CWebPageMngCtrlEx;
        m_pWebPage->GetBrowser()->SetHostBridge(FALSE);
        m_pWebPage->OpenUrl(0, IsWebAddress(LastArticle()) ? LastArticle() : CString(), kPopupTitle);
        CWnd* parent = g_MyChildView;
        m_pPopDlg = new CPopDlgForPaneView(m_pWebPage, kPopupTitle, parent);
        m_pPopDlg->set_window_rect(CRect(0, 0, 700, 588));
        m_pPopDlg->create_dlg(parent);
    } else if (changed) {
        m_pWebPage->OpenUrl(0, IsWebAddress(LastArticle()) ? LastArticle() : CString(), kPopupTitle);
    }
    if (m_pPopDlg->GetSafeHwnd()) m_pPopDlg->ShowWindow(SW_SHOW);
}

#include "src/webpanels/DuiNewsList.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/DateUtil.h"
#include "src/basekit/HttpRequest.h"
#include "src/basekit/TextUtil.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/ChildView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/core/Process.h"
#include "platform/core/JsonText.h"
#include "platform/core/Profile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ctime>

using namespace DuiLib;

namespace webpanels {

namespace {

struct Feed {
    const char* tab;
    const char* path;
};
constexpr Feed kFeeds[kFeedCount] = {
    {"要闻精华", "/larkmoor/index.php/home/apijson/get_news_kblist/bname/gsxw"},
    {"研究报告", "/larkmoor/index.php/home/apijson/get_news_kblist/bname/yb"},
    {"公司快讯", "/larkmoor/index.php/home/apijson/get_news_kblist/bname/hyzx"},
};

// Until a list builds them, the URLs are the bare paths.
std::array<CString, kFeedCount>& FeedUrls() {
    static std::array<CString, kFeedCount> urls{kFeeds[0].path, kFeeds[1].path, kFeeds[2].path};
    return urls;
}

int32_t SystemClock() {
    return static_cast<int32_t>(std::time(nullptr));
}

NewsClock g_clock = SystemClock;

}  // namespace

bool IsWebAddressText(const CString& url) {
    auto startsWith = [&url](const char* prefix) {
        const int n = static_cast<int>(std::strlen(prefix));
        if (url.GetLength() <= n) return false;
        for (int i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

const char* FeedPath(int feed) {
    return feed >= 0 && feed < kFeedCount ? kFeeds[feed].path : "";
}

const char* FeedTabText(int feed) {
    return feed >= 0 && feed < kFeedCount ? kFeeds[feed].tab : "";
}

int FeedOfTabText(const char* text) {
    for (int i = 0; text && i < kFeedCount; ++i)
        if (std::strcmp(text, kFeeds[i].tab) == 0) return i;
    return -1;
}

const CString& FeedUrl(int feed) {
    static const CString none;
    return feed >= 0 && feed < kFeedCount ? FeedUrls()[static_cast<size_t>(feed)] : none;
}

void BuildFeedUrls() {
    CString base;
    if (g_IsTesting) {
        base = kTestInfoServer;
    } else {
        char buffer[260] = {};
        ::GetPrivateProfileString("INTERFACE_SVR", "INFO", "", buffer, sizeof buffer,
                                  CString(g_MyExePath) + "vexourl.ini");
        base = buffer;
    }
    for (int i = 0; i < kFeedCount; ++i) FeedUrls()[static_cast<size_t>(i)] = base + kFeeds[i].path;
}

std::string StripPreMarker(const std::string& text) {
    const size_t first = text.find_first_not_of("<pre/>");
    return first == std::string::npos ? std::string() : text.substr(first);
}

int ParseNewsReply(const std::string& text, CRingQueue& queue) {
    const std::optional<Json::Value> parsed = platform::ParseJsonText(text);
    if (!parsed) {
        TRACE0("news list: the reply is not JSON\n");
        return 0;
    }
    const Json::Value& root = *parsed;
    int added = 0;
    try {
        const std::string host = root["host"].asString();
        const Json::Value& list = root["news_list"];
        if (!list.isArray()) return 0;
        const int n = std::min(static_cast<int>(list.size()), kMaxReplyElements);
        for (int i = n - 1; i >= 0; --i) {
            const Json::Value& element = list[i];
            const int32_t id =
                static_cast<int32_t>(std::strtol(element["id"].asString().c_str(), nullptr, 10));
            if (queue.HasId(id)) continue;
            t_NewsListData item;
            item.nClassId =
                static_cast<int32_t>(std::strtol(element["classid"].asString().c_str(), nullptr, 10));
            item.nId = id;
            item.strTitle = util::UTF8ToANSI(element["title"].asString()).c_str();
            item.strLink = (host + element["content_url"].asString()).c_str();
            const int32_t seconds =
                static_cast<int32_t>(std::strtoll(element["newstime"].asString().c_str(), nullptr, 10));
            item.strTime = util::GetDate("H:i", &seconds).c_str();
            queue.Push(item);
            ++added;
        }
    } catch (const Json::Exception& e) {
        // A wrongly typed value ends the parse; what was added stays.
        TRACE1("news list: %s\n", e.what());
    }
    return added;
}

void SetNewsClock(NewsClock clock) {
    g_clock = clock ? clock : SystemClock;
}

}  // namespace webpanels

// ---- CDuiNewsListDataMananger -----------------------------------------------------------------

CDuiNewsListDataMananger::CDuiNewsListDataMananger(int feed, const CString& url, Completion completion)
    : m_nFeed(feed),
      m_strUrl(url),
      m_nTimerId(GetEventCenter().GetUniqueTimeID()),
      m_completion(std::move(completion)) {}

CDuiNewsListDataMananger::~CDuiNewsListDataMananger() {
    Stop();
}

CString CDuiNewsListDataMananger::NextRequestUrl() {
    CString url = m_strUrl;
    if (m_nLastRequestTime != 0)
        url.Format("%s/newstime/%ld", m_strUrl.GetString(), static_cast<long>(m_nLastRequestTime));
    m_nLastRequestTime = webpanels::g_clock();
    return url;
}

void CDuiNewsListDataMananger::Request() {
    const CString url = NextRequestUrl();
    http::AsynRequest(
        url.GetString(), [this](http::HttpResponse& response) { OnReply(response); }, &m_life);
}

void CDuiNewsListDataMananger::Start() {
    Request();
    // A timer already running under this id is kept.
    if (m_bTimerRunning) return;
    GetEventCenter().SetTimer(m_nTimerId, webpanels::kNewsPeriodMs, new CEventBack([this] { Request(); }, 1));
    m_bTimerRunning = true;
}

void CDuiNewsListDataMananger::Stop() {
    GetEventCenter().KillTimer(m_nTimerId);
    m_bTimerRunning = false;
}

void CDuiNewsListDataMananger::OnReply(const http::HttpResponse& response) {
    if (!response.IsSuccess()) return;
    std::string text = webpanels::StripPreMarker(response.GetBody());
    if (text != m_strLastReply) m_strLastReply = std::move(text);
    webpanels::ParseNewsReply(m_strLastReply, m_items);
    if (m_completion) m_completion(m_nFeed);
}

// ---- CDuiNewsList -----------------------------------------------------------------------------

CDuiNewsList::CDuiNewsList() {
    webpanels::BuildFeedUrls();
}

CDuiNewsList::~CDuiNewsList() {
    if (m_pManager) m_pManager->RemoveNotifier(this);
    if (m_pPopDlg)
        delete m_pPopDlg;  // destroys the web page with it
    else
        delete m_pWebPage;
    for (auto& loader : m_loaders) loader.reset();
}

void CDuiNewsList::DoInit() {
    CListUI::DoInit();
    if (m_loaders[0]) return;  // made once, even when the list moves to another manager
    if (m_pManager) m_pManager->AddNotifier(this);
    GetHeader()->SetVisible(false);
    SetItemTextColor(0xFFC8C8C8);
    SetSelectedItemTextColor(0xFFC8C8C8);
    SetSelectedItemBkColor(0);
    SetHotItemBkColor(0);
    SetHotItemTextColor(0xFFFFC832);
    SetTextCallback(this);
    auto* title = new CListHeaderItemUI;
    title->SetPadding(RECT{6, 0, 0, 0});
    Add(title);
    auto* time = new CListHeaderItemUI;
    time->SetFixedWidth(44);
    time->SetPadding(RECT{0, 0, 4, 0});
    Add(time);
    for (int i = 0; i < kRows; ++i) {
        auto* row = new CListTextElementUI;
        row->SetVisible(false);
        Add(row);
    }
    for (int i = 0; i < webpanels::kFeedCount; ++i)
        m_loaders[static_cast<size_t>(i)] = std::make_unique<CDuiNewsListDataMananger>(
            i, webpanels::FeedUrl(i), [this](int feed) { ShowRows(feed); });
}

CDuiNewsListDataMananger* CDuiNewsList::GetLoader(int feed) const {
    return feed >= 0 && feed < webpanels::kFeedCount ? m_loaders[static_cast<size_t>(feed)].get() : nullptr;
}

LPCTSTR CDuiNewsList::GetItemText(CControlUI*, int iItem, int iSubItem) {
    const CDuiNewsListDataMananger* loader = GetLoader(m_nCurFeed);
    const t_NewsListData* item = loader ? loader->GetItem(iItem) : nullptr;
    if (!item) return "--";
    m_strCell = iSubItem == 0 ? item->strTitle : iSubItem == 1 ? item->strTime : CString();
    return m_strCell.GetString();
}

void CDuiNewsList::ShowRows(int) {
    const CDuiNewsListDataMananger* loader = GetLoader(m_nCurFeed);
    const int shown = loader ? std::min(loader->GetCount(), static_cast<int>(kRows)) : 0;
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* row = GetItemAt(i)) row->SetVisible(i < shown);
    Invalidate();
}

void CDuiNewsList::StartCurrent() {
    if (CDuiNewsListDataMananger* loader = GetLoader(m_nCurFeed)) loader->Start();
}

void CDuiNewsList::StopAll() {
    for (auto& loader : m_loaders)
        if (loader) loader->Stop();
}

void CDuiNewsList::ShowFlag(bool shown) {
    if (shown)
        StartCurrent();
    else
        StopAll();
}

void CDuiNewsList::Wheel(int direction) {
    // LineUp and LineDown move the selection instead in select-by-scroll mode.
    if (direction > 0)
        LineUp();
    else
        LineDown();
}

void CDuiNewsList::Notify(TNotifyUI& msg) {
    if (msg.pSender != this) return;
    if (msg.sType == DUI_MSGTYPE_TRIGGER) {
        const int feed = webpanels::FeedOfTabText(GetUserData().GetString());
        if (feed >= 0) m_nCurFeed = feed;
        StopAll();
        StartCurrent();
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
        const int row = static_cast<int>(msg.wParam);
        // Clearing the selection sends "itemselect" for row -1, which opens nothing.
        SelectItem(-1);
        OpenItem(row);
    }
}

void CDuiNewsList::OpenItem(int row) {
    const CDuiNewsListDataMananger* loader = GetLoader(m_nCurFeed);
    const t_NewsListData* item = loader ? loader->GetItem(row) : nullptr;
    if (!item) return;
    // The link is the reply's text: anything but a web address opens an empty page.
    const CString link = webpanels::IsWebAddressText(item->strLink) ? item->strLink : CString();
    if (!m_pPopDlg) {
        if (!m_pWebPage) m_pWebPage = new CWebPageMngCtrlEx;
        m_pWebPage->GetBrowser()->SetHostBridge(FALSE);
        m_pWebPage->OpenUrl(0, link, kPageTitle);
        CWnd* parent = g_MyChildView;
        m_pPopDlg = new CPopDlgForPaneView(m_pWebPage, kPageTitle, parent);
        m_pPopDlg->set_window_rect(CRect(0, 0, 700, 588));
        m_pPopDlg->create_dlg(parent);
    } else {
        m_pWebPage->OpenUrl(0, link, kPageTitle);
    }
    if (m_pPopDlg->GetSafeHwnd()) m_pPopDlg->ShowWindow(SW_SHOW);
}

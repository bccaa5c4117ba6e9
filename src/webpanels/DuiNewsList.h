#pragma once
// The news lists of the market panorama.
//
// CDuiNewsListDataMananger: one loader per feed (要闻精华, 研究报告, 公司快讯). Start requests
// the feed at once and then every 60 s on an event-centre timer; Stop kills the timer. A request
// after the first asks only for what is new since the previous request ("/newstime/<seconds>",
// the terminal's own clock at that request). A reply with status 200-298 has its leading
// "<pre/>" characters stripped and is parsed: at most its first 50 elements, pushed from the
// last to the first (element 0 ends on top), ids already held skipped. The completion callback
// runs after every successful reply, also when nothing was added. The owner token drops replies
// that arrive after the loader is gone.
//
// CDuiNewsList: the list control (class "DuiNewsList" of the panorama skin), its own text
// callback and notifier. 100 rows made once and only shown or hidden; the current feed's items
// give the texts (title, time). A "trigger" from the list itself switches the feed by the
// list's user data (the tab text); an "itemselect" from it opens the item's page in a pop-up
// web window (700 x 588, made once). Only http and https links are opened, in a page without
// the host bridge: a link is the reply's own text.
//
// Everything runs on the user-interface thread.

#include "src/basekit/EventCenter.h"
#include "src/webpanels/RingQueue.h"

#include "duilib/UIList.h"
#include "duilib/UIManager.h"

#include "platform/core/CString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPopDlgForPaneView;
class CWebPageMngCtrlEx;

namespace http {
class HttpResponse;
}

namespace webpanels {

constexpr int kFeedCount = 3;
constexpr int kMaxReplyElements = 50;
constexpr uint32_t kNewsPeriodMs = 60000;

// The feed's path under the information service, and its tab text.
const char* FeedPath(int feed);
const char* FeedTabText(int feed);
// The feed index of a tab text, -1 for any other text.
int FeedOfTabText(const char* text);
// The three feed URLs, built again by every news-list constructor: [INTERFACE_SVR] INFO of
// "vexourl.ini" in the program folder followed by the path (test mode: the test server).
// Before any list exists they are the bare paths.
const CString& FeedUrl(int feed);
void BuildFeedUrls();
// The information service of test mode (g_IsTesting).
constexpr const char* kTestInfoServer = "http://127.0.0.1:8190";

// Removes every leading character of the set "<pre/>".
std::string StripPreMarker(const std::string& text);
// Parses a reply's text into the queue; returns the number of items added. Unparsable text
// adds nothing; a wrongly typed value ends the parse, keeping what was added before it.
int ParseNewsReply(const std::string& text, CRingQueue& queue);

// Whether a link is an http or https address (the only ones the pop-up opens).
bool IsWebAddressText(const CString& url);

// The seconds since 1970 that requests stamp (a test can set a clock).
using NewsClock = int32_t (*)();
void SetNewsClock(NewsClock clock);

}  // namespace webpanels

class CDuiNewsListDataMananger {
public:
    using Completion = std::function<void(int feed)>;

    CDuiNewsListDataMananger(int feed, const CString& url, Completion completion);
    ~CDuiNewsListDataMananger();
    CDuiNewsListDataMananger(const CDuiNewsListDataMananger&) = delete;
    CDuiNewsListDataMananger& operator=(const CDuiNewsListDataMananger&) = delete;

    // One request now (see the file comment).
    void Request();
    // Requests at once and starts the 60 s timer (a running timer is kept).
    void Start();
    void Stop();

    // The URL the next request goes to, stamping the current time as the last request's.
    CString NextRequestUrl();
    // What a reply does (status check, strip, parse, completion).
    void OnReply(const http::HttpResponse& response);

    int GetCount() const { return m_items.GetCount(); }
    const t_NewsListData* GetItem(int position) const { return m_items.GetAt(position); }
    int GetFeed() const { return m_nFeed; }
    const CString& GetUrl() const { return m_strUrl; }
    uint32_t GetTimerId() const { return m_nTimerId; }
    bool IsTimerRunning() const { return m_bTimerRunning; }
    int32_t GetLastRequestTime() const { return m_nLastRequestTime; }

private:
    int m_nFeed;
    CString m_strUrl;
    int32_t m_nLastRequestTime = 0;
    uint32_t m_nTimerId;
    CRingQueue m_items;
    bool m_bTimerRunning = false;
    std::string m_strLastReply;
    Completion m_completion;
    CLifeCycle m_life;  // last: destroyed first, dropping pending replies
};

class CDuiNewsList : public DuiLib::CListUI, public DuiLib::IListCallbackUI, public DuiLib::INotifyUI {
public:
    static constexpr int kRows = 100;
    static constexpr const char* kPageTitle = "新闻";

    CDuiNewsList();
    ~CDuiNewsList() override;

    // CControlUI overrides
    void DoInit() override;
    // IListCallbackUI overrides
    LPCTSTR GetItemText(DuiLib::CControlUI* pList, int iItem, int iSubItem) override;
    // INotifyUI overrides
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The loaders' completion: the first (held count) rows shown, the others hidden.
    void ShowRows(int feed);
    void StartCurrent();
    void StopAll();
    // Shown: start the current feed; hidden: stop all feeds.
    void ShowFlag(bool shown);
    // One line up for a positive direction, down otherwise (or the selection, in select-by-
    // scroll mode).
    void Wheel(int direction);

    int GetCurrentFeed() const { return m_nCurFeed; }
    CDuiNewsListDataMananger* GetLoader(int feed) const;
    CPopDlgForPaneView* GetPopup() const { return m_pPopDlg; }
    CWebPageMngCtrlEx* GetWebPage() const { return m_pWebPage; }

private:
    void OpenItem(int row);

    int m_nCurFeed = 0;
    std::array<std::unique_ptr<CDuiNewsListDataMananger>, webpanels::kFeedCount> m_loaders;
    CPopDlgForPaneView* m_pPopDlg = nullptr;  // owned
    CWebPageMngCtrlEx* m_pWebPage = nullptr;  // owned by the pop-up once it exists
    CString m_strCell;                        // the text handed out last
};

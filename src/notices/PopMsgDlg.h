#pragma once
// The pop-up message service.
//
// One hidden modeless dialog per process (template 5101 of "notices.dll") owns a worker thread
// that asks the message web service every 30 s, the toast that shows the newest message at the
// corner of the screen, the read-flag rule and the page window that shows a message's web page.
//
//   start_pop_msg        once, after login: makes the dialog and its window (hidden), which
//                        deletes the announcement database an earlier run left and asks the
//                        news downloader for the data server's; timer 101 starts the worker
//                        3 s later
//   show_pop_mag_window  a menu command: opens the message page window
//   delete_this          at exit: stops the worker and destroys the dialog
//
// The worker waits 5 ticks of 500 ms before its first request and 60 before each later one,
// looking at the run flag every tick; a non-empty reply is stored under the reply lock and the
// dialog is told with a posted 1147 (WM_USER + 123). The user-interface thread parses the stored
// reply: the first message of "news_list" becomes the newest message, its id and time go to
// "config_custom.ini" [小秘书消息] and the toast shows it. Every query carries the id and time of
// the newest message. Stopping is cooperative: the run flag is cleared, the request in flight
// is cancelled through its session's cancel token, and the thread is joined; nothing is killed.
// The worker never touches the dialog object: it works on a state it shares with the dialog
// (run flag, cancel token, the window captured when it started, the query values and the
// reply), so a worker that a stop could not wait for outlives the dialog harmlessly.
//
// Addresses: the service is [VEXOURL] MSGSERVER of "vexourl.ini"; a message's page is the
// reply's "host" + "content_url" and is opened only when it is an http or https address.

#include "src/basekit/SimpleThread.h"

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"
#include "platform/net/HttpCancel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMiniPopWnd;
class CPopDlgForPaneView;
struct tagPubInfo;
namespace notices {
class CWndWithMyScroll;
class CRichEditWithMyScroll;
}  // namespace notices
class CPopMsgFilterRule;
class CWebPageMngCtrlEx;

namespace notices {

constexpr UINT kServiceTemplate = 5101;
constexpr UINT_PTR kStartTimer = 101;
constexpr UINT kStartDelayMs = 3000;
constexpr UINT kNewReplyMessage = WM_USER + 123;  // 1147
constexpr UINT kDownloadDoneMessage = 7024;       // a downloader's file arrived
constexpr int kAnnouncementKey = 5101;            // the announcements' request on the downloader
constexpr UINT kListId = 1001;
constexpr UINT kReadingId = 1002;
constexpr UINT kCloseId = 1003;
constexpr int kFirstWaitTicks = 5;
constexpr int kLaterWaitTicks = 60;
constexpr DWORD kTickMs = 500;
constexpr int kMaxReplyMessages = 20;
// Replies longer than this are taken as failures.
constexpr size_t kMaxReplyBytes = 1 << 20;
constexpr const char* kCaption = "小秘书消息";
constexpr const char* kApiPath = "/zhongduan/index.php/index/apijson/func_lkvmq";
constexpr const char* kPagePath = "/zhongduan/index.php/index/api/xms_new_content";
// The service of an installation whose "vexourl.ini" names none: none, so the worker's
// requests fail at once without any traffic (the shipped "vexourl.ini" names the service).
constexpr const char* kDefaultServer = "";

// The newest message of a reply.
struct PopMessage {
    int32_t id = 0;
    CString title;    // GBK
    CString summary;  // GBK
    CString url;      // host + content_url
    CString time;     // "newstime" as sent
};

// Drops a leading UTF-8 byte-order mark (from a text longer than 3 bytes), then every leading
// character of the set "<pre/>".
std::string StripReplyPrefix(const std::string& body);
// The first message of a reply; false (message untouched) for text that is no JSON, a missing
// or non-string "host", or a first message with a missing or non-string key; also false for an
// empty "news_list".
bool ParsePopMessage(const std::string& text, PopMessage& message);

// The query values of the service.
struct QueryValues {
    int level = 0;     // g_VEXO_LEVEL
    int agent = 0;     // g_MyAgentID
    std::string user;  // g_MyUserCode (GBK)
    uint32_t tm = 0;   // the newest message's time as a number
    int32_t id = 0;    // the newest message's id
    std::string time;  // the newest message's time as text
};
// "<api>?prd=..&comp=..&lib=..&tm=..&id=..&nt=.." and the page's query without "nt"; every text
// value is percent-encoded (the user code from UTF-8).
std::string BuildApiQuery(const std::string& apiUrl, const QueryValues& values);
std::string BuildPageQuery(const std::string& pageUrl, const QueryValues& values);

// The API and page addresses every service constructor builds from [VEXOURL] MSGSERVER.
const CString& MsgApiUrl();
const CString& MsgPageUrl();

// What one worker tick does (500 ms of sleep); tests count ticks instead.
using TickFunction = std::function<void()>;
void SetTickFunction(TickFunction tick);
// How long a stopping dialog waits for its worker before it gives up on it (5000 ms, and the
// thread's own 500 ms of Destroy); tests shorten it. 0 restores the default.
void SetWorkerStopWait(DWORD milliseconds);

// What the dialog and its worker share; the worker keeps it alive as long as it runs.
struct PopWorkerState {
    std::atomic<int> run{1};
    platform::HttpCancelToken cancel;
    std::atomic<HWND> window{nullptr};  // the dialog's window, captured when the worker starts
    std::string apiUrl;                 // the service's address, fixed before the worker starts
    CMutable lock;                      // guards the reply and the newest message's id and time
    std::string reply;
    int32_t lastId = 0;
    std::string lastTime;
};

// The worker's loop: ticks, a request every so often, each new non-empty reply stored and the
// window told with 1147, until the run flag is cleared.
void RunPopWorker(PopWorkerState& state);
// One request of the state's query; the body without its prefix, or "" on any failure.
std::string RequestPopReply(PopWorkerState& state);

}  // namespace notices

class CPopMsgDlg : public CDialog, public CSimpleThread {
public:
    CPopMsgDlg(CWnd* pParent, UINT nIDTemplate);
    ~CPopMsgDlg() override;

    static void start_pop_msg();
    static void show_pop_mag_window();
    static void delete_this();
    static CPopMsgDlg* Instance();

    void show_pub_content(int);
    // Opens or shows the page window; `url` (when given) replaces the page it shows.
    void show_msg_windows(const char* url);
    virtual void RemoveData();
    virtual void ProcData(int);

    // The announcement database: its local file and its path on the data server
    // ("data/pop/<agent>_<edition>.db").
    std::string get_local_popmsg_name() const;
    std::string get_query_str() const;
    // Asks the news downloader for the announcement database, reporting here (7024); when it
    // has arrived and the list window is shown, the list is filled from it.
    void RequestAnnouncements();

    // The list window: the announcements of the last 15 days, and the chosen one's text.
    void update_list_from_db();
    void clear_list_line_data();
    // Shows a record in the reading pane.
    void ShowRecord(const tagPubInfo& record);
    notices::CWndWithMyScroll* List() const { return m_pList; }
    notices::CRichEditWithMyScroll* ReadingPane() const { return m_pReading; }

    // Parses the stored reply (what 1147 does).
    void TakeReply();
    // The query of the next request.
    std::string GetMsgApiURL() const;
    std::string GetMsgPageURL() const;
    // One request of the API query; the body without its prefix, or "" on any failure.
    std::string RequestData();

    int32_t LastId() const { return m_nLastId; }
    const CString& LastTime() const { return m_strLastTime; }
    const CString& Title() const { return m_strTitle; }
    const CString& Summary() const { return m_strSummary; }
    const CString& ContentUrl() const { return m_strContentUrl; }
    const CString& PageUrl() const { return m_strPageUrl; }
    CMiniPopWnd* Toast() const { return m_pMiniPop; }
    CPopDlgForPaneView* PageWindow() const { return m_pPageWnd; }
    CWebPageMngCtrlEx* PageControl() const { return m_pPage; }
    CPopMsgFilterRule* FilterRule() const { return m_pFilterRule; }
    int HandedReplies() const { return m_nHanded; }
    // The downloader's reports handled so far, and the result code of the last one.
    int DownloadReports() const { return m_nDownloadReports; }
    int LastDownloadResult() const { return m_nLastDownloadResult; }
    bool IsRunning() const { return m_pWorker->run.load() != 0; }
    // What the worker works on (it holds a share of it while it runs).
    std::shared_ptr<notices::PopWorkerState> WorkerState() const { return m_pWorker; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    // The reply and download messages, the close button and a click in the list.
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnNewReplyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadDoneMessage(WPARAM wParam, LPARAM lParam);
    void OnCloseClicked();
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void StartWorker();
    void StopWorker();
    void Apply(const notices::PopMessage& message);
    void OnNMClickTitle();

    notices::CWndWithMyScroll* m_pList = nullptr;          // owned
    notices::CRichEditWithMyScroll* m_pReading = nullptr;  // owned
    CPopMsgFilterRule* m_pFilterRule = nullptr;            // owned
    CMiniPopWnd* m_pMiniPop = nullptr;                     // owned
    CString m_strLastTime;
    CString m_strTitle;
    CString m_strSummary;
    CString m_strContentUrl;
    int32_t m_nLastId = 0;
    CString m_strPageUrl;
    std::shared_ptr<notices::PopWorkerState> m_pWorker;
    CPopDlgForPaneView* m_pPageWnd = nullptr;  // owned
    CWebPageMngCtrlEx* m_pPage = nullptr;      // owned by the page window once it exists
    CString m_strOpenedUrl;                    // the page the page window shows
    int m_nHanded = 0;
    int m_nDownloadReports = 0;
    int m_nLastDownloadResult = 0;
    COLORREF m_crReading = RGB(231, 231, 231);
    std::string m_readBuffer;  // grown and reused for the reading pane's text
};

#pragma once
// CScrollNewsBar: the news ticker in the middle of the information bar, a DirectUI window
// (skin "ScrollNewsBar.xml": the row "root", a horizontal layout, and the button "btnNews")
// whose five CChildNewsBar items scroll left by one pixel every 30 ms (control timer 10 of the
// row, notification "timer"). A worker thread fetches the news list (UTF-8 JSON) once per
// start; window timer 100 restarts it every 60 s when the previous run has ended. The worker
// stores a changed reply under the lock and sends message 1147, on which the user-interface
// thread parses it. The mouse over the row (not over the news button) pauses the row; leaving
// the window restarts it. A click on an item opens its article in a pop-up web window; the news
// button opens the last article (or the first of the list).
//
// Stopping: the worker's transfer carries a cancel token. StopWorker cancels it; WaitWorker
// waits for the thread to end while serving messages sent to this thread, so a worker blocked
// in its send of 1147 finishes. The destructor does both, so the object outlives its thread.
//
// Safety: the reply is read up to kMaxReplyBytes (a longer one is dropped); titles are plain
// text; an article opens only for an http or https address, and its page gets no host bridge.

#include "src/basekit/SimpleThread.h"

#include "duilib/UIlib.h"

#include "platform/core/CString.h"
#include "platform/net/HttpCancel.h"

#include <atomic>
#include <string>
#include <vector>

class CPopDlgForPaneView;
class CWebPageMngCtrlEx;

// One entry of the news list.
struct NewsItem {
    CString strTime;   // "%02d:%02d" local time; empty when the time cannot be converted
    CString strTitle;  // GBK
    CString strUrl;    // host + content_url
    int nClassId = 0;
    int nNewsId = 0;
};

// One news item on screen: a time label and a title button sized to their texts.
class CChildNewsBar : public DuiLib::CHorizontalLayoutUI {
public:
    static constexpr const char* kInterface = "DUI_CTR_CHILDNEWSBAR";

    CChildNewsBar();

    // CControlUI overrides
    LPVOID GetInterface(LPCTSTR name) override;
    void DoInit() override;

    void SetNews(const NewsItem& item);
    const NewsItem& GetNews() const { return m_news; }
    DuiLib::CLabelUI* TimeLabel() const { return m_pTime; }
    DuiLib::CButtonUI* TitleButton() const { return m_pTitle; }

    // The news-list address: [INTERFACE_SVR] INFO of "vexourl.ini" in the program folder,
    // followed by the list's path. Every item constructor reads it again.
    static CString NewsListUrl();

private:
    bool OnTitleEvent(void* param);
    void InitOnce();

    DuiLib::CLabelUI* m_pTime = nullptr;
    DuiLib::CButtonUI* m_pTitle = nullptr;
    NewsItem m_news;
    int m_bInitPending = 1;
};

class CScrollNewsBar : public DuiLib::WindowBase, public CSimpleThread {
public:
    static constexpr UINT WM_NEWS_REPLY = WM_USER + 123;  // 1147
    static constexpr UINT kScrollTimer = 10;
    static constexpr UINT kScrollMs = 30;
    static constexpr UINT_PTR kFetchTimer = 100;
    static constexpr UINT kFetchMs = 60000;
    static constexpr size_t kMaxNews = 20;
    static constexpr int kItems = 5;
    static constexpr size_t kMaxReplyBytes = 256 * 1024;

    CScrollNewsBar();
    ~CScrollNewsBar() override;

    // DuiLib::WindowBase overrides
    LPCTSTR GetWindowClassName() const override { return "ScrollNewsBar"; }
    DuiLib::CDuiString GetSkinFile() override { return "ScrollNewsBar.xml"; }
    void InitWindow() override;
    void InitDefControl() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Asks the worker to stop: its transfer ends within about 50 ms and it sends nothing more.
    void StopWorker();
    // Waits until the worker thread has ended, serving messages sent to this thread meanwhile.
    void WaitWorker();

    // Parses a reply (what message 1147 does with the stored reply text).
    void ParseReply(const std::string& text);
    // One scroll step (the "timer" notification).
    void ScrollStep();
    // Opens the article at url (null: the last one, or the first of the list).
    void OpenArticle(const char* url);

    // Read access for the owner and tests.
    const std::vector<NewsItem>& GetNews() const { return m_vecNews; }
    int GetNextEntry() const { return m_nNextEntry; }
    bool IsPaused() const { return m_bPaused != 0; }
    DuiLib::CHorizontalLayoutUI* GetRow() const { return m_pRoot; }
    DuiLib::CControlUI* GetNewsButton() const { return m_pBtnNews; }
    CPopDlgForPaneView* GetPopup() const { return m_pPopDlg; }
    CWebPageMngCtrlEx* GetWebPage() const { return m_pWebPage; }
    // The last article address opened (process-wide, as the pop-up is shared).
    static CString LastArticleUrl();
    static void ResetLastArticleUrl();

    // Fetches the news list once: the text with its leading "<pre/>" characters removed, or
    // "" on any failure (also a reply over kMaxReplyBytes or a cancelled transfer).
    static std::string FetchNewsList(const char* url, const platform::HttpCancelToken& cancel);

protected:
    // DuiLib::WindowBase overrides
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // CSimpleThread overrides
    void Run() override;

private:
    void StartScroll();
    void StopScroll();
    // Starts one fetch of the address the items read last (copied for the worker).
    void StartWorker();

    DuiLib::CHorizontalLayoutUI* m_pRoot = nullptr;
    DuiLib::CControlUI* m_pBtnNews = nullptr;
    int m_bPaused = 0;
    std::vector<NewsItem> m_vecNews;
    int m_nNextEntry = 0;
    int m_bFirstFill = 1;
    CMutable m_lock;
    std::string m_strReply;                   // guarded by m_lock
    CPopDlgForPaneView* m_pPopDlg = nullptr;  // owned
    CWebPageMngCtrlEx* m_pWebPage = nullptr;  // owned by the pop-up once it exists
    std::vector<CChildNewsBar*> m_items;      // owned: the row does not delete its items
    std::string m_strUrl;                     // written before each start, read by the worker
    HWND m_hWndNotify = nullptr;              // the window the worker reports to, likewise
    platform::HttpCancelToken m_cancel;
    std::atomic<bool> m_bStopping{false};
};

// The news ticker against the simulator's news list: filling and recycling the five items,
// the cut to twenty entries, local times, replies that change nothing, the scroll step's
// padding, pausing under the mouse, opening articles, and closing during a slow fetch.

#include "ShellhostTest.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/ScrollNewsBar.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "platform/display/PageView.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsList.h"

#include "platform/core/Profile.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using DuiLib::CControlUI;
using quotesim::NewsListKind;
using quotesim::NewsListOptions;

class NewsBarTest : public UiFixture {
protected:
    using Clock = std::chrono::steady_clock;
    // A fetch ends at the latest at its transfer's time-outs (seconds each); a loaded machine
    // running an instrumented build takes seconds for one, so the waits for it allow far more.
    static constexpr int kFetchLimitMs = 30000;

    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
        DuiLib::CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
        CScrollNewsBar::ResetLastArticleUrl();
        ASSERT_TRUE(server.Start());
        SetInfo(server.BaseUrl());
        ASSERT_TRUE(host.Make(CRect(50, 50, 850, 70)));
    }
    void TearDown() override {
        bar.reset();
        server.Stop();
        UiFixture::TearDown();
    }
    static void SetInfo(const std::string& base) {
        const CString ini = CString(g_MyExePath) + "vexourl.ini";
        ::WritePrivateProfileString("INTERFACE_SVR", "INFO", base.c_str(), ini);
    }
    // Makes the bar over the host; with a list, waits until it is shown and stops the row, so
    // the test drives the scroll steps.
    void MakeBar(bool waitForList = true) {
        bar = std::make_unique<CScrollNewsBar>();
        ASSERT_TRUE(bar->Create(host.GetSafeHwnd(), "DUIWnd", 0x56000000, 0, 0, 0, 800, 20));
        if (!waitForList) return;
        ASSERT_TRUE(FetchUntil([&] { return !bar->GetNews().empty(); }));
        bar->GetRow()->KillTimer(CScrollNewsBar::kScrollTimer);
    }
    bool WorkerEnded() const { return bar->Wait(0) != 0; }
    // Pumps until `done` holds, within the fetch limit. The worker's end wakes no message loop,
    // so the pump looks again every few milliseconds.
    bool PumpWithinFetchLimit(const std::function<bool()>& done) {
        const auto end = Clock::now() + std::chrono::milliseconds(kFetchLimitMs);
        while (!PumpUntil(done, 10))
            if (Clock::now() >= end) return false;
        return true;
    }
    // Serves the fetches until `taken` holds: the one running, then, each time the worker has
    // ended without it, the next, which the fetch timer starts as the bar's own timer would a
    // minute later (a fetch gives up at its receive time-out, which a loaded machine running an
    // instrumented build can reach).
    bool FetchUntil(const std::function<bool()>& taken) {
        const auto end = Clock::now() + std::chrono::milliseconds(kFetchLimitMs);
        for (;;) {
            if (!PumpWithinFetchLimit([&] { return taken() || WorkerEnded(); })) return false;
            if (taken()) return true;
            if (Clock::now() >= end) return false;
            ::SendMessage(bar->GetHWND(), WM_TIMER, CScrollNewsBar::kFetchTimer, 0);
        }
    }
    CChildNewsBar* Item(int index) const {
        CControlUI* c = bar->GetRow()->GetItemAt(index);
        return c ? static_cast<CChildNewsBar*>(c->GetInterface(CChildNewsBar::kInterface)) : nullptr;
    }
    int EntryOf(const CChildNewsBar* item) const {
        const auto& news = bar->GetNews();
        for (size_t i = 0; i < news.size(); ++i)
            if (news[i].strTitle == item->GetNews().strTitle && !item->GetNews().strTitle.IsEmpty())
                return static_cast<int>(i);
        return -1;
    }
    // Steps until the first item has been recycled; returns the entry it shows at the end.
    int Recycle() {
        CChildNewsBar* first = Item(0);
        for (int i = 0; i < 5000 && Item(0) == first; ++i) bar->ScrollStep();
        return EntryOf(Item(bar->GetRow()->GetCount() - 1));
    }

    quotesim::HttpServer server;
    HostWnd host;
    std::unique_ptr<CScrollNewsBar> bar;
};

TEST_F(NewsBarTest, ItemsAreFilledAndRecycledInListOrder) {
    struct Case {
        int listed;
        int kept;
        std::vector<int> onScreen;  // entries of items 0-4 (-1: empty)
        std::vector<int> recycled;  // entries shown by the next recycled items
    };
    const Case cases[] = {
        {20, 20, {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 1}},
        {3, 3, {0, 1, 2, -1, -1}, {0, 1, 2, 0, 1}},
        {27, 20, {0, 1, 2, 3, 4}, {5}},
    };
    for (const Case& c : cases) {
        NewsListOptions options;
        options.count = c.listed;
        quotesim::InstallNewsList(server, options);
        MakeBar();
        ASSERT_EQ(bar->GetNews().size(), static_cast<size_t>(c.kept)) << c.listed;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(EntryOf(Item(i)), c.onScreen[i]) << c.listed << " item " << i;
        std::vector<int> recycled;
        for (size_t i = 0; i < c.recycled.size(); ++i) recycled.push_back(Recycle());
        EXPECT_EQ(recycled, c.recycled) << c.listed;
        bar.reset();
    }
}

TEST_F(NewsBarTest, EntriesCarryAddressTimeAndPlainTitle) {
    const char* savedTz = std::getenv("TZ");
    const std::string saved = savedTz ? savedTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    NewsListOptions options;
    options.count = 2;
    options.firstTime = 0;
    options.timeStep = 3600 * 5 + 60 * 7;
    quotesim::InstallNewsList(server, options);
    MakeBar();
    const auto& news = bar->GetNews();
    EXPECT_EQ(news[0].strTime, CString("08:00"));
    EXPECT_EQ(news[1].strTime, CString("13:07"));
    EXPECT_EQ(news[1].strUrl, CString((server.BaseUrl() + "/larkmoor/news/1001.html").c_str()));
    EXPECT_EQ(news[1].nNewsId, 1001);
    EXPECT_EQ(news[1].strTitle, CString("市场快讯 第2条"));
    EXPECT_EQ(Item(1)->TitleButton()->GetText(), CString("市场快讯 第2条"));
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(NewsBarTest, RepliesThatChangeNothing) {
    quotesim::InstallNewsList(server, {});
    MakeBar();
    Recycle();
    ASSERT_EQ(bar->GetNextEntry(), 6);
    // One more fetch, as timer 100 starts it once the last one has ended; the worker may be
    // sending its reply, which the pump serves.
    auto refetch = [&] {
        ASSERT_TRUE(PumpWithinFetchLimit([&] { return WorkerEnded(); }));
        const size_t before = server.RequestCount();
        ::SendMessage(bar->GetHWND(), WM_TIMER, CScrollNewsBar::kFetchTimer, 0);
        ASSERT_TRUE(server.WaitForRequests(before + 1, kFetchLimitMs));
        ASSERT_TRUE(PumpWithinFetchLimit([&] { return WorkerEnded(); }));
        Drain();
    };
    refetch();  // the same list: not parsed again
    EXPECT_EQ(bar->GetNextEntry(), 6);

    const std::string good = quotesim::NewsListText("http://h", {});
    NewsListOptions wrong;
    wrong.kind = NewsListKind::WrongTypes;
    wrong.badEntry = 3;
    struct Case {
        const char* what;
        std::string text;
        size_t kept;
    };
    const Case cases[] = {
        {"not JSON", quotesim::NewsListText("http://h", {.kind = NewsListKind::NotJson}), 20},
        {"cut", good.substr(0, good.size() / 2), 20},
        // Nesting past the reader's limit is refused, never thrown at the caller.
        {"a thousand open brackets", std::string(1000, '['), 20},
        {"nested list", "{\"host\":\"http://h\",\"news_list\":" + std::string(1000, '[') + "}", 20},
        {"no list", "{\"host\":\"http://h\"}", 0},
        {"a title of the wrong type", quotesim::NewsListText("http://h", wrong), 3},
        {"a host of the wrong type", "{\"host\":[1],\"news_list\":[]}", 3},
    };
    for (const Case& c : cases) {
        bar->ParseReply(c.text);
        EXPECT_EQ(bar->GetNews().size(), c.kept) << c.what;
    }
    EXPECT_EQ(bar->GetNews()[2].strUrl, CString("http://h/larkmoor/news/1002.html"));

    // A changed list on the server is taken and starts the recycling from its first entry.
    NewsListOptions changed;
    changed.revision = 1;
    quotesim::InstallNewsList(server, changed);
    ASSERT_TRUE(FetchUntil([&] { return bar->GetNews().size() == 20u; }));
    EXPECT_EQ(bar->GetNextEntry(), 0);
}

TEST_F(NewsBarTest, FetchStripsThePrefixAndFailsOnBrokenTransfers) {
    const std::string url = server.BaseUrl() + "/larkmoor/index.php/Home/Apijson/get_news_list?bname=ttxw";
    const platform::HttpCancelToken token;
    NewsListOptions pre;
    pre.kind = NewsListKind::PrePrefix;
    quotesim::InstallNewsList(server, pre);
    const std::string text = CScrollNewsBar::FetchNewsList(url.c_str(), token);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '{');

    server.SetFault(quotesim::kNewsListPath, {.cutAfter = 100});
    EXPECT_EQ(CScrollNewsBar::FetchNewsList(url.c_str(), token), "");
    server.ClearFaults();
    quotesim::HttpServer big;
    big.Route(quotesim::kNewsListPath, [](const quotesim::HttpRequestInfo&) {
        return quotesim::HttpReply{200, {}, "application/json", {}, CScrollNewsBar::kMaxReplyBytes + 1};
    });
    ASSERT_TRUE(big.Start());
    const std::string bigUrl = big.BaseUrl() + quotesim::kNewsListPath;
    EXPECT_EQ(CScrollNewsBar::FetchNewsList(bigUrl.c_str(), token), "");
}

TEST_F(NewsBarTest, ScrollStepMovesThePaddingAndRotatesTheFirstItem) {
    quotesim::InstallNewsList(server, {});
    MakeBar();
    struct Case {
        int left;      // the row's left padding before the step
        int width;     // the first item's width
        int after;     // the left padding after it
        bool rotated;  // the first item went to the end
    };
    const Case cases[] = {
        {0, 100, -1, false}, {-99, 100, -100, false}, {-100, 100, -1, true}, {-107, 100, -8, true}};
    for (const Case& c : cases) {
        CControlUI* first = bar->GetRow()->GetItemAt(0);
        first->SetFixedWidth(c.width);
        bar->GetRow()->SetPadding(RECT{c.left, 0, 0, 0});
        bar->ScrollStep();
        EXPECT_EQ(bar->GetRow()->GetPadding().left, c.after) << c.left;
        EXPECT_EQ(bar->GetRow()->GetItemAt(4) == first, c.rotated) << c.left;
    }
}

TEST_F(NewsBarTest, TheMouseOverTheRowPausesIt) {
    quotesim::InstallNewsList(server, {});
    MakeBar();
    const HWND hwnd = bar->GetHWND();
    const RECT button = bar->GetNewsButton()->GetPos();
    const RECT row = bar->GetRow()->GetPos();
    auto moveTo = [hwnd](const RECT& rc) {
        ::SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 5, (rc.top + rc.bottom) / 2));
    };
    moveTo(button);
    EXPECT_FALSE(bar->IsPaused());
    moveTo(row);
    EXPECT_TRUE(bar->IsPaused());
    ::SendMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(bar->IsPaused());
}

TEST_F(NewsBarTest, ClicksOpenTheArticleInThePopup) {
    quotesim::InstallNewsList(server, {});
    MakeBar();
    Drain();
    const RECT title = Item(1)->TitleButton()->GetPos();
    platform::display::headless::ClickClient(bar->GetHWND(),
                                             POINT{title.left + 3, (title.top + title.bottom) / 2});
    Drain();
    ASSERT_NE(bar->GetPopup(), nullptr);
    EXPECT_EQ(bar->GetWebPage()->GetPageAddress(), bar->GetNews()[1].strUrl);
    EXPECT_FALSE(bar->GetWebPage()->GetBrowser()->GetHostBridge());
    EXPECT_TRUE(::IsWindowVisible(bar->GetPopup()->GetSafeHwnd()));

    // The article comes from the configured service, yet nothing its page sends is obeyed;
    // the same page with the bridge on would be.
    HostWnd receiver;
    ASSERT_TRUE(receiver.Make(CRect(0, 0, 10, 10)));
    CmyCustomOccManager manager;
    AfxEnableControlContainer(&manager);
    manager.SetWndPtr(&receiver);
    CmyWebBrowser2* browser = bar->GetWebPage()->GetBrowser();
    const HWND content = browser->GetContentWnd()->GetSafeHwnd();
    ASSERT_TRUE(platform::display::headless::PostFromPage(content, R"({"msg":1126})"));
    Drain();
    EXPECT_TRUE(receiver.Of(1126).empty());
    browser->SetHostBridge(TRUE);
    ASSERT_TRUE(platform::display::headless::PostFromPage(content, R"({"msg":1126})"));
    Drain();
    EXPECT_EQ(receiver.Of(1126).size(), 1u);
    browser->SetHostBridge(FALSE);
    AfxEnableControlContainer(nullptr);

    // Only web addresses are opened.
    bar->OpenArticle("file:///etc/passwd");
    EXPECT_EQ(bar->GetWebPage()->GetPageAddress(), CString(""));
}

TEST_F(NewsBarTest, TheNewsButtonBeforeAnyListOpensAnEmptyPage) {
    SetInfo("");
    MakeBar(false);
    Drain();
    const RECT button = bar->GetNewsButton()->GetPos();
    platform::display::headless::ClickClient(bar->GetHWND(),
                                             POINT{button.left + 5, (button.top + button.bottom) / 2});
    Drain();
    ASSERT_NE(bar->GetPopup(), nullptr);
    EXPECT_TRUE(bar->GetNews().empty());
    EXPECT_EQ(bar->GetWebPage()->GetPageAddress(), CString(""));
}

TEST_F(NewsBarTest, ClosingDuringASlowFetchEndsQuickly) {
    quotesim::InstallNewsList(server, {});
    server.SetFault(quotesim::kNewsListPath, {.delayMs = 3000});
    MakeBar(false);
    ASSERT_TRUE(server.WaitForRequests(1, kFetchLimitMs));
    const auto start = std::chrono::steady_clock::now();
    bar.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // Waiting for the fetch would take the server's 3 s; a loaded machine may need a good part of
    // a second to tear the bar down, so the bound lies well between the two.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace shelltest

// The news lists: the ring of the newest 100, reply parsing (the "<pre/>" marker, at most 50
// elements, the top row, repeated ids, text that is no JSON, wrongly typed values), the feed
// URLs from the settings, the "/newstime/" stamp of the previous request, replies that change
// nothing, and the list control: rows shown by the held count, texts, the feed switch, the
// item pop-up made once, and a loader against the simulator's feeds.

#include "ShellhostTest.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/HttpRequest.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/webpanels/DuiNewsList.h"
#include "src/webpanels/RingQueue.h"

#include "duilib/UIWindow.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsFeeds.h"

#include "platform/core/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string NewsUtf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A reply of n elements with ids first, first + 1, ...; element i has newstime base + 60 i.
std::string NewsReply(int n, int first = 1, const char* host = "http://news.example") {
    std::string json = std::string("{\"host\":\"") + host + "\",\"news_list\":[";
    for (int i = 0; i < n; ++i) {
        if (i) json += ",";
        json += "{\"id\":\"" + std::to_string(first + i) + "\",\"classid\":\"7\",\"title\":\"" +
                NewsUtf8(u8"标题") + std::to_string(first + i) + "\",\"content_url\":\"/a/" +
                std::to_string(first + i) + ".html\",\"newstime\":\"" + std::to_string(1700000000 + 60 * i) +
                "\"}";
    }
    return json + "]}";
}

std::vector<int> NewsIds(const CRingQueue& queue) {
    std::vector<int> ids;
    for (int i = 0; i < queue.GetCount(); ++i) ids.push_back(queue.GetAt(i)->nId);
    return ids;
}

std::vector<int> Range(int from, int downTo) {
    std::vector<int> out;
    for (int i = from; i >= downTo; --i) out.push_back(i);
    return out;
}

TEST(RingQueueTest, KeepsTheNewest100NewestFirst) {
    CRingQueue queue;
    EXPECT_EQ(queue.GetAt(0), nullptr);
    for (int id = 1; id <= 130; ++id) {
        t_NewsListData item;
        item.nId = id;
        queue.Push(item);
        if (id == 1) {
            EXPECT_EQ(queue.GetAt(0)->nId, 1);
        }
    }
    EXPECT_EQ(queue.GetCount(), 100);
    EXPECT_EQ(NewsIds(queue), Range(130, 31));
    EXPECT_TRUE(queue.HasId(31));
    EXPECT_FALSE(queue.HasId(30));  // overwritten
    EXPECT_EQ(queue.GetAt(100), nullptr);
    EXPECT_EQ(queue.GetAt(-1), nullptr);
}

TEST(NewsReplyTest, StripsOnlyTheLeadingMarker) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"<pre/>{\"a\":1}", "{\"a\":1}"},
        {"<pre>{}", "{}"},
        {"{\"p\":\"<pre/>\"}", "{\"p\":\"<pre/>\"}"},
        {"<pre/>", ""},
        {"", ""},
        {"  {}", "  {}"},
    };
    for (const auto& c : cases) EXPECT_EQ(webpanels::StripPreMarker(c.in), c.out) << c.in;
}

TEST(NewsReplyTest, EightyElementsGiveTheFirstFiftyWithElementZeroOnTop) {
    CRingQueue queue;
    EXPECT_EQ(webpanels::ParseNewsReply(NewsReply(80), queue), 50);
    EXPECT_EQ(NewsIds(queue).front(), 1);
    EXPECT_EQ(NewsIds(queue).back(), 50);
    const t_NewsListData* top = queue.GetAt(0);
    EXPECT_STREQ(top->strTitle, "标题1");  // GBK
    EXPECT_STREQ(top->strLink, "http://news.example/a/1.html");
    EXPECT_EQ(top->nClassId, 7);
    // 1700000000 is 2023-11-15 06:13:20 in Shanghai.
    EXPECT_STREQ(top->strTime, "06:13");
    EXPECT_STREQ(queue.GetAt(1)->strTime, "06:14");
}

TEST(NewsReplyTest, RepeatedIdsAddNothingAndNewOnesGoOnTop) {
    CRingQueue queue;
    ASSERT_EQ(webpanels::ParseNewsReply(NewsReply(10, 1), queue), 10);
    EXPECT_EQ(webpanels::ParseNewsReply(NewsReply(10, 1), queue), 0);
    EXPECT_EQ(NewsIds(queue), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Ids 9 to 12: 11 and 12 are new and land above the old top.
    EXPECT_EQ(webpanels::ParseNewsReply(NewsReply(4, 9), queue), 2);
    EXPECT_EQ(NewsIds(queue), (std::vector<int>{11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(NewsReplyTest, BadRepliesKeepWhatIsHeld) {
    const std::string wrongTitle =  // element 1 of 3 has an object for a title
        "{\"host\":\"h\",\"news_list\":[{\"id\":\"101\",\"title\":\"a\"},{\"id\":\"102\",\"title\":{\"x\":1}}"
        ","
        "{\"id\":\"103\",\"title\":\"c\"}]}";
    const struct {
        const char* name;
        std::string text;
        std::vector<int> ids;  // after 1..3 were held
    } cases[] = {
        {"not JSON", "<html>502</html>", {1, 2, 3}},
        {"cut short", NewsReply(5, 20).substr(0, 60), {1, 2, 3}},
        {"no list", "{\"host\":\"h\"}", {1, 2, 3}},
        {"list is an object", "{\"host\":\"h\",\"news_list\":{\"id\":\"9\"}}", {1, 2, 3}},
        {"root is an array", "[1,2]", {1, 2, 3}},
        // Nesting past the reader's limit is refused, never thrown at the caller.
        {"a thousand open brackets", std::string(1000, '['), {1, 2, 3}},
        {"nested list", "{\"host\":\"h\",\"news_list\":[" + std::string(2000, '[') + "]}", {1, 2, 3}},
        // Read from the last element: 103 is added, then the wrong title ends the parse.
        {"wrong type midway", wrongTitle, {103, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        CRingQueue queue;
        webpanels::ParseNewsReply(NewsReply(3, 1), queue);
        webpanels::ParseNewsReply(c.text, queue);
        EXPECT_EQ(NewsIds(queue), c.ids) << c.name;
    }
}

TEST(NewsReplyTest, OnlyWebAddressesAreOpened) {
    const struct {
        const char* link;
        bool web;
    } cases[] = {
        {"http://h/a.html", true},
        {"HTTPS://h/a", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/a/1.html", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(webpanels::IsWebAddressText(c.link), c.web) << c.link;
}

// ---- Loaders and lists on the user-interface thread -------------------------------------------

int32_t g_newsNow = 0;
int32_t NewsNow() {
    return g_newsNow;
}

class NewsListFixture : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        g_newsNow = 1800000000;
        webpanels::SetNewsClock(NewsNow);
        m_savedTesting = g_IsTesting;
        g_IsTesting = 0;
    }
    void TearDown() override {
        webpanels::SetNewsClock(nullptr);
        g_IsTesting = m_savedTesting;
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        UiFixture::TearDown();
    }
    static void SetInfo(const std::string& base) {
        ::WritePrivateProfileString("INTERFACE_SVR", "INFO", base.c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
    }
    static http::HttpResponse Response(int status, const std::string& body) {
        http::HttpResponse r;
        r.SetHttpCode(status);
        r.SetBody(body);
        return r;
    }
    SHORT m_savedTesting = 0;
};

TEST_F(NewsListFixture, FeedUrlsComeFromTheSettingsOrTheTestServer) {
    const std::string path0 = "/larkmoor/index.php/home/apijson/get_news_kblist/bname/gsxw";
    const std::string path2 = "/larkmoor/index.php/home/apijson/get_news_kblist/bname/hyzx";
    {
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        CDuiNewsList list;
        EXPECT_EQ(std::string(webpanels::FeedUrl(0)), path0);  // no settings: the bare path
    }
    SetInfo("http://info.example:81");
    {
        CDuiNewsList list;
        EXPECT_EQ(std::string(webpanels::FeedUrl(0)), "http://info.example:81" + path0);
        EXPECT_EQ(std::string(webpanels::FeedUrl(2)), "http://info.example:81" + path2);
    }
    g_IsTesting = 1;
    {
        CDuiNewsList list;
        EXPECT_EQ(std::string(webpanels::FeedUrl(1)),
                  std::string(webpanels::kTestInfoServer) +
                      "/larkmoor/index.php/home/apijson/get_news_kblist/bname/yb");
    }
}

TEST_F(NewsListFixture, EveryRequestAfterTheFirstCarriesThePreviousRequestTime) {
    CDuiNewsListDataMananger loader(0, "http://h/feed", nullptr);
    EXPECT_EQ(std::string(loader.NextRequestUrl()), "http://h/feed");
    g_newsNow = 1800000060;
    EXPECT_EQ(std::string(loader.NextRequestUrl()), "http://h/feed/newstime/1800000000");
    g_newsNow = 1800000200;
    EXPECT_EQ(std::string(loader.NextRequestUrl()), "http://h/feed/newstime/1800000060");
    EXPECT_EQ(loader.GetLastRequestTime(), 1800000200);
}

TEST_F(NewsListFixture, RepliesThatFailChangeNothingAndSuccessesAlwaysComplete) {
    std::vector<int> completions;
    CDuiNewsListDataMananger loader(2, "u", [&](int feed) { completions.push_back(feed); });
    loader.OnReply(Response(200, "<pre/>" + NewsReply(3)));
    EXPECT_EQ(loader.GetCount(), 3);
    for (int status : {404, 500, 299, -1}) loader.OnReply(Response(status, NewsReply(5, 50)));
    EXPECT_EQ(loader.GetCount(), 3);
    EXPECT_EQ(completions, std::vector<int>{2});
    loader.OnReply(Response(200, "garbage"));  // nothing added, yet the list is told
    loader.OnReply(Response(298, NewsReply(3)));
    EXPECT_EQ(loader.GetCount(), 3);
    EXPECT_EQ(completions, (std::vector<int>{2, 2, 2}));
}

// The list in a kit window of its own.
class NewsWindow : public DuiLib::WindowBase {
public:
    LPCTSTR GetWindowClassName() const override { return "NewsListTestWnd"; }
    DuiLib::CDuiString GetSkinFile() override { return "NewsListTest.xml"; }
    DuiLib::CControlUI* CreateControl(LPCTSTR cls) override {
        if (std::string_view(cls) != "DuiNewsList") return nullptr;
        list = new CDuiNewsList;
        return list;
    }
    CDuiNewsList* list = nullptr;
};

class NewsListControlTest : public NewsListFixture {
protected:
    void SetUp() override {
        NewsListFixture::SetUp();
        const auto skins = testsupport::MakeTempDir("newsskin");
        testsupport::WriteBytes(
            skins / "NewsListTest.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"400,300\">"
            "<Font id=\"0\" name=\"宋体\" size=\"12\" default=\"true\"/>"
            "<VerticalLayout bkcolor=\"0xFF000000\"><DuiNewsList name=\"news\" itemheight=\"22\"/>"
            "</VerticalLayout></Window>");
        m_previousSkins = DuiLib::CPaintManagerUI::GetResourcePath().GetString();
        DuiLib::CPaintManagerUI::SetResourcePath((skins.string() + "/").c_str());
        ASSERT_TRUE(server.Start());
        quotesim::InstallNewsFeeds(server, {.count = 12});
        SetInfo(server.BaseUrl());
        ASSERT_TRUE(host.Make(RECT{0, 0, 400, 300}));
        ASSERT_NE(window.Create(host.m_hWnd, "news", WS_CHILD | WS_VISIBLE, 0, 0, 0, 400, 300), nullptr);
        list = window.list;
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        if (list) list->StopAll();
        server.Stop();
        DuiLib::CPaintManagerUI::SetResourcePath(m_previousSkins.c_str());
        NewsListFixture::TearDown();
    }
    int ShownRows() const {
        int shown = 0;
        for (int i = 0; i < list->GetCount(); ++i) shown += list->GetItemAt(i)->IsVisible() ? 1 : 0;
        return shown;
    }
    std::string Cell(int row, int column) { return list->GetItemText(list, row, column); }

    quotesim::HttpServer server;
    shelltest::HostWnd host;
    NewsWindow window;
    CDuiNewsList* list = nullptr;
    std::string m_previousSkins;
};

TEST_F(NewsListControlTest, RowsFollowTheFeedAndTheTabsSwitchIt) {
    EXPECT_EQ(list->GetCount(), CDuiNewsList::kRows);
    EXPECT_EQ(ShownRows(), 0);
    EXPECT_EQ(Cell(0, 0), "--");
    list->ShowFlag(true);
    ASSERT_TRUE(PumpUntil([&] { return ShownRows() == 12; }, 5000));
    EXPECT_EQ(Cell(0, 0), "要闻 12 央行公开市场操作平稳");  // the newest on top
    EXPECT_EQ(Cell(11, 1), "06:13");
    EXPECT_EQ(Cell(12, 0), "--");
    EXPECT_TRUE(list->GetLoader(0)->IsTimerRunning());

    // The tab text selects the feed; the old feed's timer stops.
    list->SetUserData("研究报告");
    window.GetPaintManager().SendNotify(list, DuiLib::DUI_MSGTYPE_TRIGGER);
    EXPECT_EQ(list->GetCurrentFeed(), 1);
    EXPECT_FALSE(list->GetLoader(0)->IsTimerRunning());
    EXPECT_TRUE(list->GetLoader(1)->IsTimerRunning());
    ASSERT_TRUE(PumpUntil([&] { return list->GetLoader(1)->GetCount() == 12; }, 5000));
    PumpUntil([&] { return Cell(0, 0).rfind("研报", 0) == 0; }, 1000);
    EXPECT_EQ(Cell(0, 0), "研报 12 央行公开市场操作平稳");

    // Another text keeps the feed but asks again, now for what is newer than the last request.
    const size_t before = server.RequestCount();
    list->SetUserData("其他");
    window.GetPaintManager().SendNotify(list, DuiLib::DUI_MSGTYPE_TRIGGER);
    EXPECT_EQ(list->GetCurrentFeed(), 1);
    ASSERT_TRUE(server.WaitForRequests(before + 1, 5000));
    EXPECT_EQ(server.Requests().back().path,
              "/larkmoor/index.php/home/apijson/get_news_kblist/bname/yb/newstime/1800000000");

    list->ShowFlag(false);
    for (int feed = 0; feed < 3; ++feed) EXPECT_FALSE(list->GetLoader(feed)->IsTimerRunning());
}

TEST_F(NewsListControlTest, ItemsOpenInOnePopupMadeOnce) {
    list->ShowFlag(true);
    ASSERT_TRUE(PumpUntil([&] { return ShownRows() == 12; }, 5000));
    ASSERT_TRUE(list->SelectItem(0));
    CPopDlgForPaneView* popup = list->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(list->GetCurSel(), -1);  // the selection is cleared
    const std::string base = server.BaseUrl().substr(std::string("http://").size());
    EXPECT_EQ(std::string(list->GetWebPage()->GetPageAddress()),
              "http://" + base + "/larkmoor/feeds/12.html");
    EXPECT_EQ(std::string(list->GetWebPage()->GetTitle()), "新闻");
    ASSERT_TRUE(list->SelectItem(3));
    EXPECT_EQ(list->GetPopup(), popup);
    EXPECT_EQ(std::string(list->GetWebPage()->GetPageAddress()), "http://" + base + "/larkmoor/feeds/9.html");
    EXPECT_TRUE(popup->IsWindowVisible());
}

}  // namespace

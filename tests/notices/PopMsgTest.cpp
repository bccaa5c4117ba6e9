// The pop-up message service: the reply's prefix and keys, the query strings, the service
// against the simulator (first message shown and remembered, the poll cadence on a counted
// clock, a byte-order mark and "<pre/>", 25 messages, a time-out, a prompt stop during a slow
// request), the page window's addresses, and the toast (wrapping, placement, dragging, a
// picture).

#include "ShellhostTest.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/notices/MiniPopWnd.h"
#include "src/notices/PopMsgDlg.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PopMessages.h"

#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace phl = platform::display::headless;

std::string PopUtf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string PopElement(const std::string& skip = "", const std::string& id = "\"7\"") {
    std::string element = "{";
    const std::pair<std::string, std::string> keys[] = {
        {"classid", "\"1\""},
        {"id", id},
        {"title", "\"" + PopUtf8(u8"维护通知") + "\""},
        {"content_url", "\"/msg/7.html\""},
        {"newstime", "\"1765760000\""},
        {"smalltext", "\"" + PopUtf8(u8"今晚维护") + "\""},
    };
    bool first = true;
    for (const auto& [key, value] : keys) {
        if (key == skip) continue;
        if (!first) element += ",";
        first = false;
        element += "\"" + key + "\":" + value;
    }
    return element + "}";
}

TEST(PopReplyTest, ThePrefixGoesBeforeParsing) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xEF\xBB\xBF<pre/>{\"a\":1}", "{\"a\":1}"},
        {"<pre/>\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}"},  // the mark only at the very start
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},            // three bytes: kept
        {"<pre><pre/>[1]", "[1]"},
        {"{\"p\":\"<pre/>\"}", "{\"p\":\"<pre/>\"}"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(notices::StripReplyPrefix(c.in), c.out) << c.in;
}

TEST(PopReplyTest, OnlyTheFirstMessageCountsAndEveryKeyMustBeAString) {
    std::string list;
    for (int i = 0; i < 25; ++i)
        list += (i ? "," : "") + PopElement("", "\"" + std::to_string(100 - i) + "\"");
    notices::PopMessage message;
    ASSERT_TRUE(notices::ParsePopMessage("{\"host\":\"http://h:9\",\"news_list\":[" + list + "]}", message));
    EXPECT_EQ(message.id, 100);
    EXPECT_STREQ(message.title, "维护通知");
    EXPECT_STREQ(message.summary, "今晚维护");
    EXPECT_STREQ(message.url, "http://h:9/msg/7.html");
    EXPECT_STREQ(message.time, "1765760000");

    const struct {
        const char* name;
        std::string text;
    } dropped[] = {
        {"not JSON", "<html>"},
        {"no classid", "{\"host\":\"h\",\"news_list\":[" + PopElement("classid") + "]}"},
        {"no smalltext", "{\"host\":\"h\",\"news_list\":[" + PopElement("smalltext") + "]}"},
        {"id as a number", "{\"host\":\"h\",\"news_list\":[" + PopElement("", "8") + "]}"},
        {"no host", "{\"news_list\":[" + PopElement() + "]}"},
        {"host as a number", "{\"host\":1,\"news_list\":[" + PopElement() + "]}"},
        {"empty list", "{\"host\":\"h\",\"news_list\":[]}"},
        {"list is an object", "{\"host\":\"h\",\"news_list\":" + PopElement() + "}"},
        {"root is an array", "[" + PopElement() + "]"},
        // Nesting past the reader's limit is refused, never thrown at the caller.
        {"twenty open brackets", std::string(20, '[')},
        {"nested list", "{\"host\":\"h\",\"news_list\":" + std::string(1000, '[') + "}"},
    };
    for (const auto& c : dropped) {
        notices::PopMessage kept;
        kept.id = 5;
        EXPECT_FALSE(notices::ParsePopMessage(c.text, kept)) << c.name;
        EXPECT_EQ(kept.id, 5) << c.name;
        EXPECT_TRUE(kept.title.IsEmpty()) << c.name;
    }
}

TEST(PopReplyTest, QueriesEncodeEveryText) {
    notices::QueryValues values;
    values.level = 3;
    values.agent = 1201;
    values.user = "张a b";
    values.tm = 1765760000;
    values.id = 42;
    values.time = "1765760000";
    EXPECT_EQ(notices::BuildPageQuery("http://s/p", values),
              "http://s/p?prd=3&comp=1201&lib=%E5%BC%A0a+b&tm=1765760000&id=42");
    EXPECT_EQ(notices::BuildApiQuery("http://s/a", values),
              "http://s/a?prd=3&comp=1201&lib=%E5%BC%A0a+b&tm=1765760000&id=42&nt=1765760000");
    // A time sent by the service cannot add parameters of its own.
    values.time = "1&id=0";
    EXPECT_EQ(notices::BuildApiQuery("u", values)
                  .substr(std::string("u?prd=3&comp=1201&lib=%E5%BC%A0a+b&tm=1765760000&id=42").size()),
              "&nt=1%26id%3D0");
}

// ---- The service against the simulator ---------------------------------------------------------

std::atomic<int> g_popTicks{0};

class PopServiceTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
        testsupport::InstallConfigKeys();
        g_popTicks = 0;
        notices::SetTickFunction([] {
            ++g_popTicks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        std::filesystem::remove(testsupport::ProgramFolder() / "config_custom.ini");
        m_savedAgent = g_MyAgentID;
        g_MyAgentID = 1201;
    }
    void TearDown() override {
        CPopMsgDlg::delete_this();
        server.Stop();
        notices::SetTickFunction(nullptr);
        g_MyAgentID = m_savedAgent;
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        std::filesystem::remove(testsupport::ProgramFolder() / "config_custom.ini");
        UiFixture::TearDown();
    }
    // Serves the messages and remembers the counted tick of every request.
    void Serve(const quotesim::PopMessageOptions& options = {}) {
        quotesim::InstallPopMessages(server, options);
        server.Route(quotesim::kPopMessagePath, [this, options](const quotesim::HttpRequestInfo& request) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                m_ticksAt.push_back(g_popTicks.load());
            }
            const std::string query = request.query;
            const size_t at = query.find("&id=");
            const int after = at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 4);
            return quotesim::HttpReply{
                200,
                quotesim::PopMessageText(after, "http://" + request.Header("Host").value_or(""), options),
                "application/json"};
        });
        ASSERT_TRUE(server.Start());
        ::WritePrivateProfileString("VEXOURL", "MSGSERVER", server.BaseUrl().c_str(),
                                    (std::string(g_MyExePath) + "vexourl.ini").c_str());
    }
    std::vector<int> TicksAt() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_ticksAt;
    }
    // The program folder's copy of "vexourl.ini" is the one beside the program in these tests.
    quotesim::HttpServer server;
    std::mutex m_mutex;
    std::vector<int> m_ticksAt;
    int m_savedAgent = 0;
};

TEST_F(PopServiceTest, TheNewestMessageIsShownRememberedAndAskedPast) {
    Serve({.count = 3, .bom = true, .prePrefix = true});
    CPopMsgDlg::start_pop_msg();
    CPopMsgDlg* service = CPopMsgDlg::Instance();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(service->IsWindowVisible());
    CPopMsgDlg::start_pop_msg();  // a second start changes nothing
    EXPECT_EQ(CPopMsgDlg::Instance(), service);

    ASSERT_TRUE(PumpUntil([&] { return service->LastId() == 3; }, 10000));
    EXPECT_STREQ(service->Title(), "今日盘前提示");
    EXPECT_EQ(std::string(service->ContentUrl()), server.BaseUrl() + "/zhongduan/msg/3.html");
    CMiniPopWnd* toast = service->Toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsWindowVisible());
    EXPECT_STREQ(toast->TitleText(), "今日盘前提示");
    // Remembered for the next run.
    const CINIOperater ini(CString(g_MyExePath) + "config_custom.ini");
    EXPECT_EQ(ini.GetInt("小秘书消息", "新闻ID", 0), 3);
    EXPECT_STREQ(ini.GetString("小秘书消息", "最新时间", ""), std::to_string(1765760000 + 2 * 3600).c_str());

    // The next questions carry the newest id; nothing newer: nothing changes.
    ASSERT_TRUE(PumpUntil([&] { return TicksAt().size() >= 3; }, 10000));
    const std::vector<quotesim::HttpRequestInfo> requests = server.Requests();
    EXPECT_NE(requests[0].query.find("comp=1201"), std::string::npos);
    EXPECT_NE(requests[0].query.find("&id=0&nt=0"), std::string::npos);
    EXPECT_NE(requests[1].query.find("&id=3&nt=1765767200"), std::string::npos);
    EXPECT_EQ(service->LastId(), 3);
    // The cadence: 5 ticks before the first request, 60 before each later one.
    const std::vector<int> ticks = TicksAt();
    EXPECT_EQ(ticks[0], 5);
    EXPECT_EQ(ticks[1], 65);
    EXPECT_EQ(ticks[2], 125);

    phl::PumpPending(300);
    EXPECT_TRUE(
        phl::SaveWindowPng(toast->m_hWnd, (testsupport::PictureFolder() / "popmsg_toast.png").string()));
}

TEST_F(PopServiceTest, AFirstRunStartsFromTheStoredMessage) {
    const CINIOperater ini(CString(g_MyExePath) + "config_custom.ini");
    ini.WriteString("小秘书消息", "新闻ID", "2");
    ini.WriteString("小秘书消息", "最新时间", "1765763600");
    Serve({.count = 3});
    CPopMsgDlg::start_pop_msg();
    CPopMsgDlg* service = CPopMsgDlg::Instance();
    EXPECT_EQ(service->LastId(), 2);
    EXPECT_NE(service->PageUrl().Find("&id=2"), -1);
    ASSERT_TRUE(PumpUntil([&] { return service->LastId() == 3; }, 10000));
    EXPECT_NE(server.Requests().front().query.find("&id=2&nt=1765763600"), std::string::npos);
}

TEST_F(PopServiceTest, ATimeOutGivesNothingAndAStopEndsASlowRequest) {
    Serve();
    CPopMsgDlg::start_pop_msg();
    CPopMsgDlg* service = CPopMsgDlg::Instance();
    // The receive time-out is 5 s: a reply that takes longer is no reply.
    server.SetFault(quotesim::kPopMessagePath, {.delayMs = 7000});
    EXPECT_EQ(service->RequestData(), "");
    // A stop while a request waits ends the worker without waiting for the server.
    server.SetFault(quotesim::kPopMessagePath, {.delayMs = 3000});
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= 2; }, 10000));
    service->DestroyWindow();
    EXPECT_FALSE(service->IsRunning());
    EXPECT_EQ(service->Wait(0), 1);
    EXPECT_EQ(service->LastId(), 0);
}

// A tick that waits while the test holds the worker in it.
std::mutex g_tickMutex;
std::condition_variable g_tickChanged;
bool g_holdTick = false;
bool g_heldInTick = false;

TEST_F(PopServiceTest, AWorkerTheStopCannotWaitForOutlivesItsDialog) {
    notices::SetTickFunction([] {
        std::unique_lock<std::mutex> lock(g_tickMutex);
        if (!g_holdTick) return;
        g_heldInTick = true;
        g_tickChanged.notify_all();
        g_tickChanged.wait(lock, [] { return !g_holdTick; });
    });
    notices::SetWorkerStopWait(20);
    Serve();
    {
        std::lock_guard<std::mutex> lock(g_tickMutex);
        g_holdTick = true;
        g_heldInTick = false;
    }
    CPopMsgDlg::start_pop_msg();
    CPopMsgDlg* service = CPopMsgDlg::Instance();
    ASSERT_NE(service, nullptr);
    const std::shared_ptr<notices::PopWorkerState> state = service->WorkerState();
    ASSERT_TRUE(PumpUntil(
        [] {
            std::lock_guard<std::mutex> lock(g_tickMutex);
            return g_heldInTick;
        },
        10000));
    // The dialog goes while its worker is stuck: the stop gives up on it.
    CPopMsgDlg::delete_this();
    EXPECT_EQ(CPopMsgDlg::Instance(), nullptr);
    EXPECT_EQ(0, state->run.load());
    EXPECT_TRUE(state->cancel.IsCancelled());
    // Let go, the worker sees the stop in what it shares with the dialog and ends, touching
    // nothing of the dialog; its share of the state is the last thing it lets go.
    {
        std::lock_guard<std::mutex> lock(g_tickMutex);
        g_holdTick = false;
    }
    g_tickChanged.notify_all();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (state.use_count() > 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(1, state.use_count());
    EXPECT_EQ(0u, server.RequestCount());
    notices::SetWorkerStopWait(0);
}

TEST_F(PopServiceTest, ThePageWindowOpensOnlyWebAddresses) {
    Serve();
    CPopMsgDlg::show_pop_mag_window();  // no service yet: nothing
    CPopMsgDlg::start_pop_msg();
    CPopMsgDlg* service = CPopMsgDlg::Instance();
    // Before any message: the page query built at construction.
    CPopMsgDlg::show_pop_mag_window();
    ASSERT_NE(service->PageWindow(), nullptr);
    EXPECT_EQ(std::string(service->PageControl()->GetPageAddress()), std::string(service->PageUrl()));
    EXPECT_EQ(std::string(service->PageUrl())
                  .rfind(server.BaseUrl() + "/zhongduan/index.php/index/api/xms_new_content?", 0),
              0u);
    service->show_msg_windows("javascript:alert(1)");
    EXPECT_EQ(std::string(service->PageControl()->GetPageAddress()), "");
    service->show_msg_windows((server.BaseUrl() + "/zhongduan/msg/2.html").c_str());
    EXPECT_EQ(std::string(service->PageControl()->GetPageAddress()),
              server.BaseUrl() + "/zhongduan/msg/2.html");
    EXPECT_TRUE(service->PageWindow()->IsWindowVisible());
}

// ---- The toast ---------------------------------------------------------------------------------

TEST(PopToastRulesTest, SummariesWrapByCharacterWidthAndEndInDots) {
    const notices::WrapMetrics m{6, 12, 12};  // "w" 6, "文" 12, lines 12 high
    const struct {
        const char* name;
        std::string text;
        int width, height;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one line", "abc", 60, 80, {"abc"}},
        // 36 wide: six narrow characters reach the width, the sixth still on the line.
        {"narrow wrap", "abcdefghijkl", 36, 80, {"abcdef", "ghijkl"}},
        {"double-byte wrap", "一二三四五六", 36, 80, {"一二三", "四五六"}},
        {"mixed", "a一二三b", 36, 80, {"a一二三", "b"}},
        // Three lines of 17 px fit in 52 px; text remains after the third: it ends in "..".
        {"last line that fits", "abcdefghijklmnopqrstuvwx", 36, 52, {"abcdef", "ghijkl", "mnop.."}},
        // The last two bytes are a lead byte and an ASCII byte: the byte before them goes too.
        {"lead byte before the dots", std::string("abcd\xD6") + "xyzuvw", 36, 20, {"abc..."}},
        {"ends exactly at the last line", "abcdefghijkl", 36, 35, {"abcdef", "ghijkl"}},
        {"too narrow for a character", "abc", 4, 80, {}},
        {"too low for a line", "abc", 60, 16, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notices::WrapSummary(c.text, c.width, c.height, m), c.lines) << c.name;
}

TEST(PopToastRulesTest, TheToastSitsFivePixelsInFromTheWorkAreasCorner) {
    const POINT at = notices::ToastPlace(RECT{0, 0, 1280, 760}, SIZE{267, 170});
    EXPECT_EQ(at.x, 1280 - 267 - 5);
    EXPECT_EQ(at.y, 760 - 170 - 5);
    const RECT text = notices::SummaryRect(SIZE{267, 170});
    EXPECT_EQ(text.left, 10);
    EXPECT_EQ(text.top, 60);
    EXPECT_EQ(text.right, 255);
    EXPECT_EQ(text.bottom, 135);
}

class PopToastTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
    }
};

TEST_F(PopToastTest, AMessageReplacesTheLastAndTheCaptionBandDrags) {
    CMiniPopWnd toast(nullptr);
    ASSERT_TRUE(toast.HasBackground());
    ASSERT_TRUE(toast.Create(CMiniPopWnd::IDD, CWnd::GetDesktopWindow()));
    EXPECT_FALSE(toast.IsWindowVisible());
    toast.show_message("第一条", "摘要", "http://h/1.html");
    toast.show_message("第二条",
                       "两市昨日小幅收涨，成交额温和放大；今日关注科技板块与北向资金的动向，注意控制仓位，"
                       "理性投资。两市昨日小幅收涨，成交额温和放大；今日关注科技板块与北向资金的动向。",
                       "http://h/2.html");
    EXPECT_TRUE(toast.IsWindowVisible());
    EXPECT_STREQ(toast.TitleText(), "第二条");
    EXPECT_STREQ(toast.Url(), "http://h/2.html");
    CRect rc;
    toast.GetWindowRect(&rc);
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(rc, CRect(work.right - 267 - 5, work.bottom - 170 - 5, work.right - 5, work.bottom - 5));
    // The top 30 pixels drag the toast; below them is the toast itself.
    EXPECT_EQ(::SendMessage(toast.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 100, rc.top + 29)),
              HTCAPTION);
    EXPECT_NE(::SendMessage(toast.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 100, rc.top + 30)),
              HTCAPTION);
    // Closing only hides it.
    ::SendMessage(toast.m_hWnd, WM_COMMAND, MAKEWPARAM(CMiniPopWnd::kCloseId, BN_CLICKED), 0);
    EXPECT_FALSE(toast.IsWindowVisible());
    toast.show_message("第二条",
                       "两市昨日小幅收涨，成交额温和放大；今日关注科技板块与北向资金的动向，注意控制仓位，"
                       "理性投资。两市昨日小幅收涨，成交额温和放大；今日关注科技板块与北向资金的动向。",
                       "http://h/2.html");
    phl::PumpPending(300);
    EXPECT_TRUE(
        phl::SaveWindowPng(toast.m_hWnd, (testsupport::PictureFolder() / "popmsg_toast_long.png").string()));
    toast.DestroyWindow();
}

}  // namespace

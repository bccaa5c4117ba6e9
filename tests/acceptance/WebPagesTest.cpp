// The web pages a person opens from the menus, the tool bar and the 小秘书 toast: each shows an
// address of the service that answers with a page of its own (not a placeholder), and the
// toast of a new message opens that message's page.
//
// On the headless display a page records the address it loads and draws it in its place; the
// scenarios read that address as drawn and ask the service (the test's quotesim) for it. The
// pages as WebKit draws them are looked at in test_webhost_gtk.
#include "tests/acceptance/Harness.h"

#include "tools/quotesim/PopMessages.h"

#include <httplib.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The first service address in a drawn text (up to the next separator of the joined texts).
std::string AddressIn(const std::string& drawn, const std::string& base) {
    const size_t at = drawn.find(base);
    if (at == std::string::npos) return {};
    const size_t end = drawn.find_first_of("|\n", at);
    return drawn.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

class WebPages : public Acceptance {
protected:
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(servers->http.Port()); }

    // The addresses the visible pages of every shown window draw, with the top-level window of
    // each.
    std::vector<std::pair<std::string, Window>> ShownPages() {
        std::vector<std::pair<std::string, Window>> out;
        for (const Window& top : Windows()) {
            if (!top.visible) continue;
            for (const Window& c : Children(top)) {
                if (c.cls != "Internet Explorer_Server" || !c.visible) continue;
                const std::string address = AddressIn(DrawnJoined(c), Base());
                if (!address.empty()) out.emplace_back(address, top);
            }
        }
        return out;
    }
    // Waits for a shown page whose address contains `part` and is not among `seen`.
    std::string WaitForPage(const std::string& part, const std::set<std::string>& seen,
                            Window* top = nullptr) {
        std::string found;
        WaitFor(
            [&] {
                for (const auto& [address, window] : ShownPages())
                    if (address.find(part) != std::string::npos && !seen.count(address)) {
                        found = address;
                        if (top) *top = window;
                        return true;
                    }
                return false;
            },
            20000);
        return found;
    }
    // What the service answers for a shown address: its own page (the title as heading, no
    // placeholder), or a failure that names the address.
    void ExpectContentPage(const std::string& address, const std::string& title) {
        SCOPED_TRACE(address);
        httplib::Client client("127.0.0.1", servers->http.Port());
        auto reply = client.Get(address.substr(Base().size()));
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("<h1>" + title + "</h1>"), std::string::npos)
            << reply->body.substr(0, 400);
        EXPECT_EQ(reply->body.find(U8(u8"模拟网页服务的页面")), std::string::npos);
    }
    // Clicks the tool-bar button that shows `text`.
    bool ClickToolButton(const std::string& text) {
        const Window frame = MainFrame();
        for (const Window& c : Children(frame)) {
            if (!c.visible) continue;
            for (const DrawnText& t : Drawn(c)) {
                int x = 0, y = 0;
                if (t.text != text || !ClientPointOf(c, t, x, y)) continue;
                Click(c, x, y);
                return true;
            }
        }
        ADD_FAILURE() << "no tool button " << text;
        return false;
    }
};

// Every web page of the menus and the tool bar: the address the terminal opens, and what the
// service answers there.
TEST_P(WebPages, MenuAndToolBarPagesShowTheServicesOwnPages) {
    if (IsGtk()) GTEST_SKIP() << "a recording page (headless) draws the address it loads";
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    std::set<std::string> seen;
    for (const auto& [address, top] : ShownPages()) seen.insert(address);

    struct Step {
        std::u8string_view menu;  // "" a tool-bar button
        std::u8string_view item;
        std::string part;          // in the address the page loads
        std::u8string_view title;  // the heading of the service's page
    };
    const Step steps[] = {
        {u8"特色", u8"热点渗透", "/index/page/kind/5", u8"热点渗透"},
        {u8"特色", u8"形态选股", "/index/page/kind/4", u8"形态选股"},
        {u8"特色", u8"竞价监控", "/auction/monitor.html", u8"竞价监控"},
        {u8"系统", u8"我的信息", "/Index/index/index/", u8"个人中心"},
        {u8"资讯", u8"资讯中心", "/index/page/key/%E8%B5%84%E8%AE%AF%E4%B8%AD%E5%BF%83", u8"资讯中心"},
        {u8"资讯", u8"今日资讯", "/index/page/key/%E8%B5%84%E8%AE%AF%E7%B2%BE%E9%80%89", u8"资讯精选"},
        {u8"", u8"深度资料", "/index/page/key/%E6%B7%B1%E5%BA%A6%E8%B5%84%E6%96%99", u8"深度资料"},
        {u8"", u8"行情直播", "/index/page/key/%E8%A1%8C%E6%83%85%E7%9B%B4%E6%92%AD", u8"行情直播"},
        {u8"", u8"资讯精选", "/index/page/key/%E8%B5%84%E8%AE%AF%E7%B2%BE%E9%80%89", u8"资讯精选"},
        {u8"", u8"个人中心", "/Index/index/index/", u8"个人中心"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(U8(step.item));
        if (!step.menu.empty()) {
            ASSERT_TRUE(OpenMenuBar(U8(step.menu)) && ChooseMenuItem(U8(step.item)) && MenusClosed());
        } else {
            ASSERT_TRUE(ClickToolButton(U8(step.item)));
        }
        ASSERT_TRUE(Idle());
        // A page shown before (资讯精选 of 今日资讯 and of the tool bar) is shown again.
        bool before = false;
        for (const std::string& a : seen) before = before || a.find(step.part) != std::string::npos;
        const std::string address = WaitForPage(step.part, before ? std::set<std::string>{} : seen);
        ASSERT_FALSE(address.empty()) << "no page of " << step.part << " is shown";
        seen.insert(address);
        ExpectContentPage(address, U8(step.title));
        // A page of the child view: its tab reads as the menu item did.
        if (step.menu == u8"资讯") {
            EXPECT_NE(DrawnJoined(MainFrame()).find(U8(step.item)), std::string::npos);
        }
    }
    Png(MainFrame(), "web_pages");
    ASSERT_TRUE(ExitProgram());
}

// The 小秘书 toast on every display, under a window manager too.
class Toasts : public WebPages {};
INSTANTIATE_TEST_SUITE_P(Displays, Toasts,
                         ::testing::Values(Display::Headless, Display::Gtk, Display::GtkWindowManager),
                         DisplayName);

// A new message of the service shows its toast at the lower right, above the main window also
// while the person works there; the toast opens the message's own page.
TEST_P(Toasts, ANewMessageShowsItsToastOnTopWhichOpensItsPage) {
    // The message service of the quotesim program: a new message every ten minutes.
    quotesim::PopMessageOptions messages;
    messages.timeStep = 600;
    messages.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    quotesim::InstallPopMessages(servers->http, messages);
    const int newest = quotesim::NewestPopMessage(messages);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // Message k has title (k - 1) % 5 of the service's five.
    const std::u8string_view kTitles[] = {u8"系统维护通知", u8"新功能上线：一键选股", u8"今日盘前提示",
                                          u8"节假日休市安排", u8"行情服务器升级完成"};
    const std::string expected = U8(kTitles[(newest - 1) % 5]);
    Window toast;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const Window& w : Windows()) {
                if (!w.visible) continue;
                const std::string drawn = DrawnJoined(w);
                if (drawn.find(expected) != std::string::npos &&
                    drawn.find(U8(u8"小秘书消息")) != std::string::npos)
                    toast = w;
            }
            return bool(toast);
        },
        30000))
        << "no toast of message " << newest;
    // At the lower right of the screen, on top, and still on top after a click in the main window.
    const Window frame = MainFrame();
    EXPECT_GE(toast.rect.right, frame.rect.right - 40);
    EXPECT_GE(toast.rect.bottom, frame.rect.bottom - 80);
    EXPECT_TRUE(ShownOnTop(toast));
    Click(frame, frame.rect.Width() / 2, frame.rect.Height() / 2);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShownOnTop(toast, 5000)) << "the main window came over the toast";
    ShownPng(toast, "toast");
    // A click on its text opens the message's page.
    const size_t mark = TraceMark();
    Click(toast, toast.rect.Width() / 2, 70);
    ASSERT_TRUE(Idle());
    const std::string page = "/zhongduan/msg/" + std::to_string(newest) + ".html";
    std::string address;
    if (IsGtk()) {
        // The engine's trace names the page it loaded.
        WaitFor(
            [&] {
                for (const std::string& line : Trace(mark)) {
                    const size_t at = line.find("load finished " + Base() + page);
                    if (at != std::string::npos) address = Base() + page;
                }
                return !address.empty();
            },
            60000);
    } else {
        address = WaitForPage(page, {});
    }
    ASSERT_FALSE(address.empty()) << "the message's page is not shown";
    ExpectContentPage(address, expected);
    ASSERT_TRUE(ExitProgram());
}

INSTANTIATE_TEST_SUITE_P(Displays, WebPages, ::testing::Values(Display::Headless), DisplayName);

}  // namespace acceptance

// The embedded browser on the GTK display under Xvfb: a dialog-like window hosts a page of the
// loopback web service; the page loads in WebKit (sandboxed), its title arrives, keys typed
// into it reach it, its login button posts the login requests to the window, and the page
// follows the window as it moves and hides; a message box opened while a page message is being
// delivered shows and answers, and keeps the keys when the page under it is clicked; frames of another origin
// inside a service page are not obeyed; the login page works over HTTPS with a certificate of the authority
// the test trusts, and a page whose certificate another authority issued is not shown. Every wait is on an
// event with a time limit.
#include "platform_gtk/GtkTestSupport.h"

#include "outside/webhost/MyWebBrowser2.h"
#include "outside/webhost/OccManager.h"

#include "platform/afx/Edit.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/display/PageView.h"
#include "support/TestSupport.h"
#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PasswordPage.h"
#include "tools/quotesim/WebPages.h"

#include <X11/keysym.h>
#include <httplib.h>
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gtktest;

// A page's first load starts WebKit's processes; on a busy machine that takes seconds.
constexpr int kLoadTimeoutMs = 90000;
constexpr int kEventTimeoutMs = 20000;
constexpr uint32_t kPageColour = 0x10243E;                   // the service pages' background
constexpr POINT kLoginPageBackground{100 + 600, 100 + 250};  // a point of the login page's background
constexpr COLORREF kHostColour = RGB(0x40, 0x80, 0x40);

class HostDialog : public CWnd {
public:
    std::vector<std::pair<UINT, std::string>> requests;  // 1226 token, 1230 user id, 1232 user code
    int moveSizeStarted = 0, moveSizeEnded = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERSIZEMOVE) ++moveSizeStarted;
        if (message == WM_EXITSIZEMOVE) ++moveSizeEnded;
        if (message == 1230 && lParam) requests.emplace_back(message, reinterpret_cast<const char*>(lParam));
        if (message == 1226)
            requests.emplace_back(message, lParam ? reinterpret_cast<const char*>(lParam) : "");
        if ((message == 1232 || message == 1134) && wParam)
            requests.emplace_back(message, reinterpret_cast<const char*>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kHostColour);
    }
};

class RecordingBrowser : public CmyWebBrowser2 {
public:
    int completed = 0;
    void OnDocumentComplete(LPCTSTR) override { ++completed; }
};

uint32_t PixelAt(POINT pt) {
    std::vector<uint32_t> px;
    if (!ScreenPixels(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, &px)) return 0xFFFFFFFF;
    return px[0];
}

// Whether a bubblewrap sandbox runs below this process (WebKit's sandboxed web processes).
bool SandboxRunning() {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool found = false;
    const pid_t self = ::getpid();
    while (dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        // Walk up the parents of every bwrap process.
        std::string pid = e->d_name;
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name != "bwrap") continue;
        for (int depth = 0; depth < 8 && !found; ++depth) {
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string line;
            std::getline(stat, line);
            size_t close = line.rfind(')');
            if (close == std::string::npos) break;
            int ppid = 0;
            char state = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid <= 1) break;
            if (ppid == self) found = true;
            pid = std::to_string(ppid);
        }
        if (found) break;
    }
    ::closedir(proc);
    return found;
}

class WebhostGtkTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!platform::display::PageEngineAvailable()) GTEST_SKIP() << "built without WebKitGTK";
        testsupport::InstallWebBridge();
        accounts = quotesim::InstallWebPages(server);
        ASSERT_TRUE(server.Start());
        std::string ini = platform::ProgramFolder() + "\\vexourl.ini";
        ::WritePrivateProfileString("VEXOURL", "MSGSERVER", server.BaseUrl().c_str(), ini.c_str());
        AfxEnableControlContainer(&manager);
    }
    void TearDown() override {
        AfxEnableControlContainer(nullptr);
        GtkTest::TearDown();
        server.Stop();
    }

    // A dialog with a browser over its top, shown; the page is loaded by the test.
    void OpenDialog(HostDialog& dialog, RecordingBrowser& browser) {
        ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "登录", WS_POPUP | WS_VISIBLE, 100, 100, 640,
                                    420, nullptr, nullptr));
        manager.SetWndPtr(&dialog);
        ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 300), &dialog, 152));
        dialog.SetActiveWindow();
        ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));
    }
    void UseService(const std::string& baseUrl) {
        std::string ini = platform::ProgramFolder() + "\\vexourl.ini";
        ::WritePrivateProfileString("VEXOURL", "MSGSERVER", baseUrl.c_str(), ini.c_str());
    }

    quotesim::HttpServer server;
    std::shared_ptr<quotesim::WebAccounts> accounts;
    CmyCustomOccManager manager;
};

// Types letters and digits as a person does.
void TypeKeys(const std::string& text) {
    for (char c : text) {
        if (c >= 'a' && c <= 'z') FakeKeyPress(XK_a + static_cast<unsigned long>(c - 'a'));
        if (c >= '0' && c <= '9') FakeKeyPress(XK_0 + static_cast<unsigned long>(c - '0'));
    }
}

// While its page has not come yet, the browser shows the window under it (its skin), never the
// engine's white nor the black of a view with nothing drawn; the page replaces it when it has
// loaded, and nothing else shows on the way.
TEST_F(WebhostGtkTest, APageStillLoadingShowsTheWindowUnderItNotWhite) {
    // The service holds the page back far longer than the look below lasts.
    server.SetFault("/zhongduan/index.php", {.delayMs = 8000});
    HostDialog dialog;
    RecordingBrowser browser;
    OpenDialog(dialog, browser);
    if (HasFatalFailure()) return;
    // A loaded X server can map the dialog before its first paint reaches the screen: the look
    // is judged from the moment the window under the browser shows.
    const POINT pageSpot{100 + 600, 100 + 250};
    ASSERT_TRUE(
        PumpUntil([&] { return PixelAt(pageSpot) == static_cast<uint32_t>(0x408040); }, kEventTimeoutMs))
        << std::hex << PixelAt(pageSpot) << " where the window under the browser should show";
    browser.Navigate((server.BaseUrl() + "/zhongduan/index.php?s=/index/user/login/theme/rwpm").c_str());
    EXPECT_FALSE(PumpUntil([&] { return PixelAt(pageSpot) != static_cast<uint32_t>(0x408040); }, 2000))
        << std::hex << PixelAt(pageSpot) << " shown over the window while the page loads";
    std::set<uint32_t> shown;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const uint32_t pixel = PixelAt(pageSpot);
            shown.insert(pixel);
            return pixel == kPageColour;
        },
        kLoadTimeoutMs))
        << std::hex << PixelAt(pageSpot);
    shown.erase(0x408040);
    shown.erase(kPageColour);
    EXPECT_TRUE(shown.empty()) << std::hex << *shown.begin() << " showed between the window and the page";
}

TEST_F(WebhostGtkTest, ADialogShowsAServicePageThatPostsTheLoginAndFollowsTheDialog) {
    HostDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "登录", WS_POPUP | WS_VISIBLE, 100, 100, 640, 420,
                                nullptr, nullptr));
    manager.SetWndPtr(&dialog);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 330, 300, 356),
                            &dialog, 10));
    RecordingBrowser browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 300), &dialog, 152));
    dialog.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));

    const std::string login = server.BaseUrl() + "/zhongduan/index.php?s=/index/user/login/theme/rwpm";
    browser.Navigate(login.c_str());
    ASSERT_TRUE(PumpUntil(
        [&] { return browser.completed > 0 && browser.GetLocationName() == "行情终端登录"; }, kLoadTimeoutMs))
        << "completed " << browser.completed << ", title " << static_cast<LPCTSTR>(browser.GetLocationName());
    EXPECT_EQ(browser.GetReadyState(), READYSTATE_COMPLETE);
    EXPECT_EQ(std::string(browser.GetLocationURL()), login);
    EXPECT_TRUE(SandboxRunning()) << "the page runs in WebKit's bubblewrap sandbox";

    // WebKit draws the page where the browser window is: the page's colour below its fields.
    const POINT pageSpot{100 + 600, 100 + 250};
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(pageSpot) == kPageColour; }, kEventTimeoutMs))
        << std::hex << PixelAt(pageSpot);
    EXPECT_EQ(PixelAt(POINT{100 + 600, 100 + 320}), static_cast<uint32_t>(0x408040))
        << "the dialog below the page";

    // Keys typed after a click into the page's user field reach the page.
    FakeClick(POINT{100 + 280, 100 + 68});
    ASSERT_TRUE(
        PumpUntil([&] { return ::GetFocus() == browser.GetContentWnd()->GetSafeHwnd(); }, kEventTimeoutMs))
        << "the page took the focus, so the content window has it";
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 100 + 280) << "a press on the page tells the platform where the pointer is";
    EXPECT_EQ(cursor.y, 100 + 68);
    // The field shows its focus ring once the page has put the focus there; keys typed then
    // reach it (mouse and key events travel to the web process separately).
    const POINT ring{100 + 110, 100 + 68};
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(ring) == 0xFFD200; }, kEventTimeoutMs))
        << std::hex << PixelAt(ring);
    FakeKeyPress(XK_7);
    FakeKeyPress(XK_7);
    // Enter in a field logs in: the page posts the web user (1230) and the end of the login
    // (1226) to the dialog. Keys keep their order, so the typed digits are in.
    FakeKeyPress(XK_Return);
    const std::vector<std::pair<UINT, std::string>> expected = {{1230u, "demo77"}, {1226u, "tkdemo77"}};
    ASSERT_TRUE(PumpUntil([&] { return dialog.requests.size() >= 2; }, kEventTimeoutMs));
    EXPECT_EQ(dialog.requests, expected);
    // So does the login button.
    dialog.requests.clear();
    FakeClick(POINT{100 + 96, 100 + 160});
    ASSERT_TRUE(PumpUntil([&] { return dialog.requests.size() >= 2; }, kEventTimeoutMs));
    EXPECT_EQ(dialog.requests, expected);

    const std::string picture = (testsupport::PictureFolder() / "webhost_gtk_login.png").string();
    EXPECT_TRUE(SaveScreenPng(RECT{100, 100, 740, 520}, picture));

    // Focus back in one of our windows: typed keys go there, not to the page.
    FakeClick(POINT{100 + 100, 100 + 343});
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit.GetSafeHwnd(); }, kEventTimeoutMs));
    FakeKeyPress(XK_a);
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowTextLength() == 1; }, kEventTimeoutMs));

    // The page follows the dialog when it moves ...
    dialog.MoveWindow(400, 300, 640, 420);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return PixelAt(POINT{400 + 600, 300 + 250}) == kPageColour;
        },
        kEventTimeoutMs));
    EXPECT_NE(PixelAt(POINT{100 + 50, 100 + 250}), kPageColour) << "nothing of the page is left behind";
    // ... hides with the browser window and comes back with it ...
    browser.ShowWindow(SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(POINT{400 + 600, 300 + 250}) == 0x408040; }, kEventTimeoutMs));
    browser.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return PixelAt(POINT{400 + 600, 300 + 250}) == kPageColour;
        },
        kEventTimeoutMs));
    // ... and with the dialog.
    dialog.ShowWindow(SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));
    EXPECT_NE(PixelAt(POINT{400 + 600, 300 + 250}), kPageColour);
    dialog.DestroyWindow();
}

// GTK puts the focus into a page by itself (a window shown gives its first widget the focus):
// that is no one's choice, and the keyboard stays where the program has it, so keys typed go to
// the program's edit box, not to the page. A click into the page gives it the keyboard.
TEST_F(WebhostGtkTest, APageFocusedByGtkItselfLeavesTheKeysWhereTheProgramHasThem) {
    HostDialog dialog;
    RecordingBrowser browser;
    OpenDialog(dialog, browser);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 330, 300, 356),
                            &dialog, 10));
    const std::string login = server.BaseUrl() + "/zhongduan/index.php?s=/index/user/login/theme/rwpm";
    browser.Navigate(login.c_str());
    ASSERT_TRUE(
        PumpUntil([&] { return browser.completed > 0 && browser.GetLocationName() == "行情终端登录"; },
                  kLoadTimeoutMs));
    edit.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit.GetSafeHwnd(); }, kEventTimeoutMs));
    GtkWindow* window = GTK_WINDOW(Gtk()->WidgetOf(dialog.GetSafeHwnd()));
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(window); }, kEventTimeoutMs));
    // GTK moves its focus to the first widget that takes it: the page's view.
    gtk_widget_child_focus(GTK_WIDGET(window), GTK_DIR_TAB_FORWARD);
    ASSERT_NE(gtk_window_get_focus(window), nullptr);
    platform::display::headless::PumpPending(500);
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd()) << "the page took the program's keyboard";
    FakeKeyPress(XK_6);
    EXPECT_TRUE(PumpUntil([&] { return edit.GetWindowTextLength() == 1; }, kEventTimeoutMs))
        << "the key went to the page";

    // A click into the page's user field: the page has the keyboard.
    FakeClick(POINT{100 + 280, 100 + 68});
    EXPECT_TRUE(
        PumpUntil([&] { return ::GetFocus() == browser.GetContentWnd()->GetSafeHwnd(); }, kEventTimeoutMs));
    dialog.DestroyWindow();
}

// The service's pages made of its market, as WebKit draws them (pictures webhost_gtk_page_*.png):
// the terminal's dark look, and a share's row asks the host through the bridge to open it.
TEST_F(WebhostGtkTest, TheServicesContentPagesShowAndOpenAShareThroughTheBridge) {
    quotesim::Market market(1, 300);
    market.SetClock(20240105, 1400);
    quotesim::HttpServer content;
    quotesim::InstallWebPages(content, &market);
    quotesim::InstallContentPages(content, market);
    ASSERT_TRUE(content.Start());
    UseService(content.BaseUrl());
    HostDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "热点渗透", WS_POPUP | WS_VISIBLE, 100, 100, 900,
                                560, nullptr, nullptr));
    manager.SetWndPtr(&dialog);
    RecordingBrowser browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 560), &dialog, 152));
    dialog.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));

    const struct {
        std::string path;
        const char* title;  // GBK, as the browser gives it
        const char* picture;
    } pages[] = {
        {"/zhongduan/index.php?s=/index/page/key/%E8%B5%84%E8%AE%AF%E7%B2%BE%E9%80%89", "资讯精选",
         "webhost_gtk_page_news.png"},
        {"/auction/monitor.html", "竞价监控", "webhost_gtk_page_auction.png"},
        {"/zhongduan/index.php?s=/index/page/kind/5&uid=demo", "热点渗透", "webhost_gtk_page_hot_spots.png"},
    };
    const POINT corner{100 + 890, 100 + 540};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        // A blank page between two of the service's: the next one is seen once its own black
        // replaces the white.
        browser.Navigate("about:blank");
        ASSERT_TRUE(PumpUntil([&] { return PixelAt(corner) == 0xFFFFFF; }, kEventTimeoutMs))
            << std::hex << PixelAt(corner);
        const int before = browser.completed;
        browser.Navigate((content.BaseUrl() + page.path).c_str());
        ASSERT_TRUE(
            PumpUntil([&] { return browser.completed > before && browser.GetLocationName() == page.title; },
                      kLoadTimeoutMs))
            << static_cast<LPCTSTR>(browser.GetLocationName());
        // The page's black, under its heading bar.
        ASSERT_TRUE(PumpUntil([&] { return PixelAt(corner) == 0x07090D; }, kEventTimeoutMs))
            << std::hex << PixelAt(corner);
        EXPECT_TRUE(
            SaveScreenPng(RECT{100, 100, 1000, 660}, (testsupport::PictureFolder() / page.picture).string()));
    }
    // The hot spots' first row is the best block: a click opens its leading share.
    FakeClick(POINT{100 + 300, 100 + 128});
    ASSERT_TRUE(PumpUntil([&] { return !dialog.requests.empty(); }, kEventTimeoutMs));
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].first, 1134u);
    // The share of the page's first row, as the service wrote it.
    httplib::Client client("127.0.0.1", content.Port());
    auto served = client.Get(pages[2].path);
    ASSERT_TRUE(served);
    const std::string head = "onclick=\"openStock(";
    const size_t call = served->body.find(head);
    ASSERT_NE(call, std::string::npos);
    const size_t from = call + head.size();
    const std::string first = served->body.substr(from, served->body.find(')', from) - from);
    EXPECT_EQ(dialog.requests[0].second, first);
    std::lock_guard<std::mutex> lock(market.Mutex());
    const quotesim::SimStock* share = market.Find(static_cast<uint32_t>(std::stoul(first)));
    ASSERT_NE(share, nullptr) << first;
    EXPECT_FALSE(share->isIndex);
    dialog.DestroyWindow();
    content.Stop();
}

// The 帮助 menu's 修改密码 page changes the account's password as a person fills it in: two new
// passwords that differ are refused on the page itself, the right ones reach the service, which
// then holds the new password, and the page says so.
TEST_F(WebhostGtkTest, TheChangePasswordPageChangesThePasswordAsAPersonFillsItIn) {
    HostDialog dialog;
    RecordingBrowser browser;
    OpenDialog(dialog, browser);
    if (HasFatalFailure()) return;
    browser.Navigate(
        (server.BaseUrl() + "/zhongduan/index.php?s=/index/api/index/id/demo/rnd/tk/resetPwd/tk").c_str());
    ASSERT_TRUE(PumpUntil([&] { return browser.GetLocationName() == "修改密码"; }, kLoadTimeoutMs))
        << static_cast<LPCTSTR>(browser.GetLocationName());
    const POINT pageSpot{100 + 600, 100 + 250};
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(pageSpot) == kPageColour; }, kEventTimeoutMs));

    // The old password, then the new one twice (the second mistyped), Enter.
    auto field = [](int top) { return POINT{100 + 200, 100 + top + 11}; };  // a box of the form
    auto focused = [](int top) { return PixelAt(POINT{100 + 110, 100 + top + 11}) == 0xFFD200; };
    FakeClick(field(92));
    ASSERT_TRUE(PumpUntil([&] { return focused(92); }, kEventTimeoutMs));
    TypeKeys("demo123");
    FakeKeyPress(XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return focused(128); }, kEventTimeoutMs));
    TypeKeys("abcd5678");
    FakeKeyPress(XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return focused(164); }, kEventTimeoutMs));
    TypeKeys("abcd5679");
    FakeKeyPress(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return browser.GetLocationName() == "修改密码 - 两次输入的新密码不一致"; },
                          kEventTimeoutMs))
        << static_cast<LPCTSTR>(browser.GetLocationName());
    EXPECT_TRUE(accounts->Matches("demo", "demo123"));

    // The last digit put right: the service takes the new password, and the page's line says so.
    const RECT statusLine{100 + 16, 100 + 256, 100 + 400, 100 + 276};
    std::vector<uint32_t> refused, said;
    // The refusal's line as the screen shows it, once drawn.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ScreenPixels(statusLine, &refused) &&
                   std::any_of(refused.begin(), refused.end(), [](uint32_t p) { return p != kPageColour; });
        },
        kEventTimeoutMs));
    // (Enter, not a click on 确认修改: keys keep their order, a click may overtake them.)
    FakeKeyPress(XK_BackSpace);
    TypeKeys("8");
    FakeKeyPress(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return browser.GetLocationName() == "密码已修改"; }, kEventTimeoutMs))
        << static_cast<LPCTSTR>(browser.GetLocationName());
    EXPECT_TRUE(accounts->Matches("demo", "abcd5678"));
    EXPECT_TRUE(
        PumpUntil([&] { return ScreenPixels(statusLine, &said) && said != refused; }, kEventTimeoutMs));
    const std::string picture = (testsupport::PictureFolder() / "webhost_gtk_change_password.png").string();
    EXPECT_TRUE(SaveScreenPng(RECT{100, 100, 740, 400}, picture));
    dialog.DestroyWindow();
}

TEST_F(WebhostGtkTest, APageInsideAPanelIsCutByThePanelAndFollowsItsSize) {
    HostDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP | WS_VISIBLE, 200, 150, 640, 300,
                                nullptr, nullptr));
    HostDialog panel;
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 320, 300),
                             &dialog, 1));
    RecordingBrowser browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 300), &panel, 152));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));
    // A document from memory: no address, no network.
    browser.LoadHTML(
        "<html><head><title>面板</title></head><body style=\"background:#10243e\"></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return browser.completed > 0 && browser.GetLocationName() == "面板"; },
                          kLoadTimeoutMs));
    const POINT inside{200 + 100, 150 + 150}, beyond{200 + 500, 150 + 150};
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(inside) == kPageColour; }, kEventTimeoutMs));
    EXPECT_EQ(PixelAt(beyond), static_cast<uint32_t>(0x408040)) << "the page stops at the panel's edge";
    panel.MoveWindow(0, 0, 640, 300);
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(beyond) == kPageColour; }, kEventTimeoutMs));
    dialog.DestroyWindow();
}

// The login dialogs' drag procedure on the page's content window: a press in the top 40
// pixels of the dialog starts a caption drag of the dialog.
WNDPROC g_oldContentProc = nullptr;
HWND g_dragTarget = nullptr;
LRESULT DragByPage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE && g_dragTarget) {
        RECT strip{};
        ::GetWindowRect(g_dragTarget, &strip);
        strip.bottom = strip.top + 40;
        POINT pt{};
        ::GetCursorPos(&pt);
        if (::PtInRect(&strip, pt)) ::PostMessage(g_dragTarget, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 1;
    }
    return ::CallWindowProc(g_oldContentProc, hwnd, message, wParam, lParam);
}

TEST_F(WebhostGtkTest, ADialogDragsItselfByThePagesTopStrip) {
    HostDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "登录", WS_POPUP | WS_VISIBLE, 150, 120, 640, 300,
                                nullptr, nullptr));
    RecordingBrowser browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 300), &dialog, 152));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));
    browser.LoadHTML("<html><body style=\"background:#10243e\"></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return browser.completed > 0; }, kLoadTimeoutMs));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return PixelAt(POINT{150 + 300, 120 + 150}) == kPageColour;
        },
        kEventTimeoutMs));

    HWND content = browser.GetContentWnd()->GetSafeHwnd();
    g_dragTarget = dialog.GetSafeHwnd();
    g_oldContentProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DragByPage)));
    FakeMove(POINT{150 + 300, 120 + 20});
    PumpFor(20);
    FakeButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return dialog.moveSizeStarted > 0; }, kEventTimeoutMs))
        << "the press starts a drag";
    FakeMove(POINT{150 + 330, 120 + 45});
    PumpFor(20);
    FakeMove(POINT{150 + 360, 120 + 70});
    PumpFor(20);
    FakeButton(1, false);
    auto moved = [&] {
        CRect rc;
        dialog.GetWindowRect(&rc);
        return rc.left == 210 && rc.top == 170;
    };
    EXPECT_TRUE(PumpUntil([&] { return moved() && dialog.moveSizeEnded > 0; }, kEventTimeoutMs));
    EXPECT_TRUE(PumpUntil(
        [&] {
            return PixelAt(POINT{210 + 300, 170 + 150}) == kPageColour;
        },
        kEventTimeoutMs))
        << "the page came along";
    ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldContentProc));
    g_dragTarget = nullptr;
    dialog.DestroyWindow();
}

// A login dialog whose page reports the end of the login, and the host answers with a message
// box while the report is being delivered (the dialog's modal loop, the page's event delivery,
// the handler, the box's own loop, nested in that order).
class LoginFailDialog : public HostDialog {
public:
    int boxResult = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 1226) {
            boxResult = ::MessageBox(m_hWnd, "行情服务器登录失败", nullptr, MB_RETRYCANCEL);
            EndModalLoop(boxResult);
            return 0;
        }
        return HostDialog::WindowProc(message, wParam, lParam);
    }
};

// Opens a login dialog owned by `frame`, with the service's login page loaded in a browser over
// its top and shown by the server.
void OpenLoginPage(HostDialog& frame, LoginFailDialog& dialog, RecordingBrowser& browser,
                   CmyCustomOccManager& manager, const std::string& baseUrl) {
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 675,
                               nullptr, nullptr));
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "登录", WS_POPUP | WS_VISIBLE, 100, 100, 640, 420,
                                frame.GetSafeHwnd(), nullptr));
    manager.SetWndPtr(&dialog);
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 300), &dialog, 152));
    dialog.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog.GetSafeHwnd()); }, kEventTimeoutMs));
    browser.Navigate((baseUrl + "/zhongduan/index.php?s=/index/user/login/theme/rwpm").c_str());
    ASSERT_TRUE(PumpUntil([&] { return browser.completed > 0; }, kLoadTimeoutMs));
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(kLoginPageBackground) == kPageColour; }, kEventTimeoutMs));
}

TEST_F(WebhostGtkTest, AMessageBoxOpenedWhileAPageMessageIsDeliveredShowsAndAnswers) {
    HostDialog frame;
    LoginFailDialog dialog;
    RecordingBrowser browser;
    ASSERT_NO_FATAL_FAILURE(OpenLoginPage(frame, dialog, browser, manager, server.BaseUrl()));

    // Inside the dialog's loop the page's login button is pressed; the box that opens is
    // answered with a click on its Cancel button once the server shows it as drawn.
    std::string picture = (testsupport::PictureFolder() / "webhost_gtk_box_from_page.png").string();
    ModalAnswer answer([&](HWND box) {
        RECT r{};
        ::GetWindowRect(box, &r);
        EXPECT_TRUE(SaveScreenPng(r, picture));
        ClickControlOf(box, IDCANCEL);
    });
    UINT_PTR press = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        FakeClick(POINT{100 + 96, 100 + 160});
    });
    ASSERT_TRUE(press);
    int result = dialog.RunModalLoop();
    EXPECT_TRUE(answer.opened) << "no box opened";
    EXPECT_EQ(answer.seen, answer.opened)
        << "the server never showed the box as drawn; " << answer.unlike << " pixels differ";
    EXPECT_EQ(result, IDCANCEL) << "the click on Cancel reached the box";
    EXPECT_EQ(dialog.boxResult, IDCANCEL);
    dialog.DestroyWindow();
    frame.DestroyWindow();
}

HWND s_unanswered = nullptr;  // a box the test closes itself when the key it sent went elsewhere

// A box over a dialog holding a page keeps the keyboard and stays on top when the person clicks
// the page beside the box and the server hands the dialog its focus (as a window manager does on
// a click, or X for the window under the pointer): the page's focus that comes with it neither
// activates the dialog nor takes the keys from the box; Enter answers the box.
TEST_F(WebhostGtkTest, APageClickedUnderABoxLeavesTheKeysToTheBox) {
    HostDialog frame;
    LoginFailDialog dialog;
    RecordingBrowser browser;
    ASSERT_NO_FATAL_FAILURE(OpenLoginPage(frame, dialog, browser, manager, server.BaseUrl()));

    const POINT beside = kLoginPageBackground;  // beside the box
    const HWND shell = dialog.GetSafeHwnd();
    GtkWindow* shellWindow = GTK_WINDOW(Gtk()->WidgetOf(shell));
    ModalAnswer answer([&](HWND box) {
        RECT r{}, shown{};
        ::GetWindowRect(box, &r);
        ASSERT_FALSE(::PtInRect(&r, beside));
        FakeClick(beside);
        FocusOnServer(shell);
        // The page takes the press and the dialog's keyboard on the server.
        ASSERT_TRUE(PumpUntil(
            [&] { return gtk_window_is_active(shellWindow) && gtk_window_get_focus(shellWindow) != nullptr; },
            kEventTimeoutMs))
            << "the page under the box never had the server's keyboard";
        platform::display::headless::PumpPending(kEventTimeoutMs);  // what the page's focus brought
        EXPECT_EQ(::GetActiveWindow(), box);
        const HWND focus = ::GetFocus();
        EXPECT_TRUE(focus == box || ::IsChild(box, focus)) << "the keyboard went to " << focus;
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_TRUE(ServerTopWindowAt(centre, &shown) && ::EqualRect(&shown, &r)) << "the box went under";
        // The box's own loop takes the key; a key that went elsewhere leaves the box open, and
        // it is closed with OK after a while so that the test ends.
        FakeKeyPress(XK_Return);
        s_unanswered = box;
        ::SetTimer(nullptr, 0, kEventTimeoutMs, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            if (::IsWindow(s_unanswered) && ::IsWindowVisible(s_unanswered)) ::EndDialog(s_unanswered, IDOK);
        });
    });
    UINT_PTR press = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        FakeClick(POINT{100 + 96, 100 + 160});
    });
    ASSERT_TRUE(press);
    dialog.RunModalLoop();
    EXPECT_TRUE(answer.seen) << "the server never showed the box as drawn";
    EXPECT_EQ(dialog.boxResult, IDRETRY) << "Enter did not reach the box";
    dialog.DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(WebhostGtkTest, OnlyFramesOfTheServiceOriginArePostingToTheHost) {
    // A second loopback server: another origin, with the same pages.
    quotesim::HttpServer other;
    quotesim::InstallWebPages(other);
    ASSERT_TRUE(other.Start());
    HostDialog dialog;
    RecordingBrowser browser;
    OpenDialog(dialog, browser);
    ASSERT_FALSE(HasFatalFailure());

    // The service page embeds the frame page of the service and of the other server; each frame
    // posts its user code as it loads, and the page posts "top" once both have loaded.
    const std::string host = server.BaseUrl() + "/zhongduan/index.php/index/dmrsubpage/framehost?ports=" +
                             std::to_string(server.Port()) + "." + std::to_string(other.Port());
    browser.Navigate(host.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.requests.empty() && dialog.requests.back().second == "top"; },
                          kLoadTimeoutMs))
        << dialog.requests.size() << " requests";
    EXPECT_TRUE(other.WaitForRequests(1, kEventTimeoutMs)) << "the other origin's frame was loaded";
    const std::vector<std::pair<UINT, std::string>> expected = {
        {1232u, "frame " + std::to_string(server.Port())}, {1232u, "top"}};
    EXPECT_EQ(dialog.requests, expected) << "the frame of the other origin was obeyed";
    dialog.DestroyWindow();
    other.Stop();
}

TEST_F(WebhostGtkTest, TheLoginPageWorksOverHttpsWithACertificateOfTheTrustedAuthority) {
    quotesim::HttpServer tls(quotesim::HttpScheme::HttpsTestAuthority);
    quotesim::InstallWebPages(tls);
    ASSERT_TRUE(tls.Start());
    ASSERT_TRUE(platform::display::TrustTestAuthority(tls.AuthorityPem()));
    UseService(tls.BaseUrl());
    const std::string path = "/zhongduan/index.php?s=/index/user/login/theme/rwpm";
    {
        HostDialog dialog;
        RecordingBrowser browser;
        OpenDialog(dialog, browser);
        ASSERT_FALSE(HasFatalFailure());
        const std::string login = tls.BaseUrl() + path;
        browser.Navigate(login.c_str());
        ASSERT_TRUE(
            PumpUntil([&] { return browser.completed > 0 && browser.GetLocationName() == "行情终端登录"; },
                      kLoadTimeoutMs))
            << "completed " << browser.completed << ", title "
            << static_cast<LPCTSTR>(browser.GetLocationName());
        EXPECT_EQ(std::string(browser.GetLocationURL()), login);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return PixelAt(POINT{100 + 600, 100 + 250}) == kPageColour;
            },
            kEventTimeoutMs));
        FakeClick(POINT{100 + 96, 100 + 160});
        const std::vector<std::pair<UINT, std::string>> expected = {{1230u, "demo"}, {1226u, "tkdemo"}};
        ASSERT_TRUE(PumpUntil([&] { return dialog.requests.size() >= 2; }, kEventTimeoutMs));
        EXPECT_EQ(dialog.requests, expected);
        EXPECT_TRUE(SaveScreenPng(RECT{100, 100, 740, 520},
                                  (testsupport::PictureFolder() / "webhost_gtk_login_https.png").string()));
        dialog.DestroyWindow();
    }

    // A server of the same host whose certificate another authority issued is refused: the
    // connection ends before any request.
    quotesim::HttpServer stranger(quotesim::HttpScheme::HttpsTestAuthority);
    quotesim::InstallWebPages(stranger);
    ASSERT_TRUE(stranger.Start());
    HostDialog dialog;
    RecordingBrowser browser;
    OpenDialog(dialog, browser);
    ASSERT_FALSE(HasFatalFailure());
    browser.Navigate((stranger.BaseUrl() + path).c_str());
    ASSERT_TRUE(PumpUntil([&] { return browser.completed > 0; }, kLoadTimeoutMs));
    EXPECT_NE(browser.GetLocationName(), "行情终端登录");
    EXPECT_EQ(stranger.RequestCount(), 0u) << "no request went over a refused connection";
    dialog.DestroyWindow();
    stranger.Stop();
    tls.Stop();
}

}  // namespace

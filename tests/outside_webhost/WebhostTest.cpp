// The embedded browser, its control-site manager, the page bridge and the web page panels on
// the headless display: what each call asks of the page, the allow-list of addresses, and
// page requests reaching the host window only from the configured service.
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/MyWebBrowser2.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/display/PageView.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
namespace pd = platform::display;
namespace fs = std::filesystem;

constexpr const char* kService = "http://127.0.0.1:18080";
constexpr const char* kSecureService = "https://svc.example.com";

// What the host window received, copied while the message was being handled (the records
// live only for the call).
struct Request {
    UINT message = 0;
    WPARAM wParam = 0;
    std::string text1, text2;  // texts, or user and password of an account record
    int kind = 0;
    // Tells the messages that carry a second value in lParam (1226 with a token, 1230) from those
    // that must pass zero there.
    bool nullLParam = true;
};

// Stands in the place of the program window that receives page requests. Messages from 1126 to
// 1234 are copied into requests and answered with 0; the rest take the normal CWnd path.
class HostWnd : public CWnd {
public:
    std::vector<Request> requests;
    std::vector<std::pair<WPARAM, LPARAM>> activations;  // WM_MOUSEACTIVATE of the content window

    bool Make() {
        return CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480, nullptr,
                        nullptr) != FALSE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 1126 && message <= 1234 && message != WM_MOUSEACTIVATE) {
            Request r;
            r.message = message;
            r.wParam = wParam;
            r.nullLParam = lParam == 0;
            // A null pointer and an empty text both become an empty string, so a test that must
            // tell them apart for lParam looks at nullLParam.
            auto text = [](WPARAM p) {
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            if (message == 1129 || message == 1147) {
                const auto* info = reinterpret_cast<const WEB_ACCOUNT_INFO*>(wParam);
                // The search is bounded by the field's size, so a field without its terminating
                // NUL shows up as a failure of its own, apart from the text comparison.
                EXPECT_NE(std::memchr(info->szUser, 0, sizeof info->szUser), nullptr);
                EXPECT_NE(std::memchr(info->szPassword, 0, sizeof info->szPassword), nullptr);
                r.text1 = info->szUser;
                r.text2 = info->szPassword;
            } else if (message == 1148) {
                const auto* request = reinterpret_cast<const WEB_PAGE_REQUEST*>(wParam);
                r.kind = request->nKind;
                r.text1 = request->szUrl;
                r.text2 = request->szTitle;
            } else if (message == 1224 || message == 1232 || message == 1134) {
                r.text1 = text(wParam);
            } else if (message == 1226) {
                // Here wParam is the plain ok flag (0 or 1) and must not be read as a pointer; the
                // token travels in lParam, which is null when the page sent none.
                r.text1 = text(static_cast<WPARAM>(lParam));
            } else if (message == 1230) {
                r.text1 = text(wParam);
                r.text2 = text(static_cast<WPARAM>(lParam));
            }
            // Stored by value with its own strings, so tests can read it after the sender's record
            // is gone.
            requests.push_back(r);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A browser that records its notices.
class RecordingBrowser : public CmyWebBrowser2 {
public:
    std::vector<std::string> completed, titles;
    // Called from the message loop, so the list grows while hl::PumpPending runs and not inside
    // Navigate.
    void OnDocumentComplete(LPCTSTR url) override { completed.emplace_back(url); }
    void OnTitleChange(LPCTSTR text) override { titles.emplace_back(text); }
};

// A content window's WM_MOUSEACTIVATE, seen by replacing its window procedure as a dialog
// that drags itself by the page does.
WNDPROC g_oldProc = nullptr;
// A global because a window procedure has no object to count in; a test that uses it sets it to 0
// first.
int g_activations = 0;
// Counts and then passes every message on to the replaced procedure, so the page window keeps
// working while it is watched. g_oldProc must be set before messages are dispatched here.
LRESULT DragProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE) ++g_activations;
    return ::CallWindowProc(g_oldProc, hwnd, message, wParam, lParam);
}

// Gives each test a fresh manager, host window and browser object. The browser's window is made
// only when a test calls MakeBrowser; the panel tests leave it out and create their own.
class WebhostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless display comes first, because the host window below is already created on
        // it.
        pd::InstallHeadless();
        std::string ini = platform::ProgramFolder() + "\\vexourl.ini";
        ::WritePrivateProfileString("VEXOURL", "MSGSERVER", kService, ini.c_str());
        ::WritePrivateProfileString("INTERFACE_SVR", "UC", kSecureService, ini.c_str());
        ASSERT_TRUE(host.Make());
        // Registers a pointer to a fixture member in global state, so TearDown has to take it back
        // before the fixture is destroyed.
        AfxEnableControlContainer(&manager);
        // Requests go to this window. A test may point the manager at another window, or at none.
        manager.SetWndPtr(&host);
    }
    // The order matters: the manager is unregistered first, the browser goes before the host that
    // is its parent, and the last pump drains what the destruction left in the queue so that
    // nothing leaks into the next test.
    void TearDown() override {
        AfxEnableControlContainer(nullptr);
        ::unsetenv("MKTDESK_DEBUG");
        // A test may never have made the browser, or may have destroyed it itself, so the handle
        // is checked first.
        if (browser.GetSafeHwnd()) browser.DestroyWindow();
        if (host.GetSafeHwnd()) host.DestroyWindow();
        hl::PumpPending();
    }

    void MakeBrowser() {
        // A failed ASSERT returns from this helper only; the calling test goes on, with content
        // still null.
        ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &host, 152));
        // The handle is kept because the headless calls find a page by its content window, not by
        // the browser object.
        content = browser.GetContentWnd()->GetSafeHwnd();
    }
    // Needs a live content window: PageOf gives null once the window is destroyed, and the result
    // is dereferenced unchecked.
    const pd::headless::PageRecord& Page() const { return *hl::PageOf(content); }
    // Shows a page of `url` and lets it post `json`; returns the requests the host got.
    std::vector<Request> PostFrom(const char* url, const std::string& json) {
        host.requests.clear();
        browser.Navigate(url);
        // The page has to be loaded before it posts, since its address decides whether the request
        // is accepted. The second pump below delivers the request itself.
        hl::PumpPending();
        EXPECT_TRUE(hl::PostFromPage(content, json));
        hl::PumpPending();
        return host.requests;
    }

    // Declared before host and browser, so it is destroyed after them.
    CmyCustomOccManager manager;
    HostWnd host;
    RecordingBrowser browser;
    HWND content = nullptr;
};

// Dialogs look for the page window by its class name and replace its procedure to be dragged by
// the page. This checks what they depend on: the name, the parent, the size and the activation
// message.
TEST_F(WebhostTest, TheContentWindowFillsTheBrowserAndSeesPresses) {
    MakeBrowser();
    char cls[64] = {};
    ::GetClassName(content, cls, sizeof cls);
    EXPECT_STREQ(cls, "Internet Explorer_Server");
    EXPECT_EQ(::GetParent(content), browser.GetSafeHwnd());
    browser.MoveWindow(10, 20, 300, 200);
    CRect rc;
    ::GetClientRect(content, &rc);
    // Client coordinates start at 0, so the browser's position (10, 20) does not appear; only its
    // 300 by 200 size is passed on to the content window.
    EXPECT_EQ(rc, CRect(0, 0, 300, 200));

    // Found as a dialog finds it, by class among its descendants.
    HWND found = nullptr;
    ::EnumChildWindows(
        host.GetSafeHwnd(),
        [](HWND h, LPARAM p) -> BOOL {
            char name[64] = {};
            ::GetClassName(h, name, sizeof name);
            // TRUE continues the enumeration and FALSE ends it, so found holds the first match.
            if (std::strcmp(name, "Internet Explorer_Server") != 0) return TRUE;
            *reinterpret_cast<HWND*>(p) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_EQ(found, content);
    // The counter is global and could hold presses from an earlier test.
    g_activations = 0;
    g_oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DragProc)));
    ASSERT_TRUE(hl::PressPage(content));
    hl::PumpPending();
    EXPECT_EQ(g_activations, 1) << "a press on the page asks the content window";
    ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
}

TEST_F(WebhostTest, NavigationsHtmlTitlesAndDocumentCompleteAreRecorded) {
    MakeBrowser();
    browser.SetSilent(TRUE);
    EXPECT_TRUE(Page().silent);

    browser.Navigate("http://127.0.0.1:18080/zhongduan/index.php?s=/index/user/login/theme/rwpm");
    // Before the loop runs, Navigate has only started the load: the state is loading, the browser
    // is busy and no notice has been given.
    EXPECT_EQ(browser.GetReadyState(), READYSTATE_LOADING);
    EXPECT_TRUE(browser.GetBusy());
    EXPECT_TRUE(browser.completed.empty()) << "document-complete comes from the loop, not from Navigate";
    hl::PumpPending();
    EXPECT_EQ(browser.GetReadyState(), READYSTATE_COMPLETE);
    ASSERT_EQ(browser.completed.size(), 1u);
    EXPECT_EQ(browser.completed[0],
              "http://127.0.0.1:18080/zhongduan/index.php?s=/index/user/login/theme/rwpm");
    EXPECT_EQ(browser.GetLocationURL(), browser.completed[0].c_str());

    // The page side speaks UTF-8 while the program's texts are GBK, so the same title is written
    // as a u8 literal going in and as a plain literal coming out.
    ASSERT_TRUE(hl::SetPageTitle(content, testsupport::U8(u8"行情终端登录")));
    hl::PumpPending();
    EXPECT_EQ(browser.GetLocationName(), "行情终端登录") << "titles arrive as GBK";
    EXPECT_EQ(browser.titles.back(), "行情终端登录");

    browser.LoadHTML("<html><head><title>资讯</title></head><body>今日</body></html>");
    hl::PumpPending();
    ASSERT_EQ(Page().html.size(), 1u);
    // The conversion also runs the other way: HTML given as GBK reaches the page as UTF-8.
    EXPECT_EQ(Page().html[0],
              testsupport::U8(u8"<html><head><title>资讯</title></head><body>今日</body></html>"));
    // HTML loaded from memory has no address of its own and reports about:blank; its name comes
    // from the title element.
    EXPECT_EQ(browser.GetLocationURL(), "about:blank");
    EXPECT_EQ(browser.GetLocationName(), "资讯");

    browser.Navigate("about:blank");
    hl::PumpPending();
    EXPECT_EQ(Page().navigations.back(), "about:blank");
    EXPECT_EQ(browser.completed.back(), "about:blank");
    // The service page and about:blank make 2. LoadHTML is recorded in html and does not count as
    // a navigation.
    EXPECT_EQ(Page().navigations.size(), 2u);
}

TEST_F(WebhostTest, OnlyWebAddressesAndLocalPagesOfTheProgramFolderAreOpened) {
    MakeBrowser();
    const fs::path folder = platform::NativeProgramFolder();
    fs::create_directories(folder / "info");
    testsupport::WriteBytes(folder / "info" / "mine.htm", "<html>local</html>");
    // The process id in the name keeps test runs at the same time from sharing the file.
    const fs::path outside =
        fs::temp_directory_path() / ("webhost_outside_" + std::to_string(::getpid()) + ".htm");
    testsupport::WriteBytes(outside, "<html>secret</html>");
    std::error_code ec;
    // create_symlink throws when the name is taken, so a link left by an earlier run is removed
    // first.
    fs::remove(folder / "info" / "link.htm", ec);
    fs::create_symlink(outside, folder / "info" / "link.htm");

    // One local page in two spellings, a Windows path and a file: address; both must open.
    const std::string localWindows = platform::ProgramFolder() + "\\info\\mine.htm";
    const std::string localUrl = pd::FileUrlFromNativePath((folder / "info" / "mine.htm").string());
    struct Case {
        std::string address;
        bool opened;
    };
    // The refused rows cover script and data addresses, files outside the program folder, other
    // schemes, a line break, a missing host and an overlong address. In the row with substr,
    // cutting 8 characters drops "mine.htm", and the two ".." steps then climb from info past the
    // program folder. The link row shows that where a file really lies decides, not the path that
    // names it.
    const Case cases[] = {
        {"http://127.0.0.1:18080/a?b=1", true},
        {"HTTPS://svc.example.com/", true},
        {"about:blank", true},
        {localWindows, true},
        {localUrl, true},
        {"javascript:alert(1)", false},
        {"JavaScript:host({msg:1129})", false},
        {"data:text/html,<script>x()</script>", false},
        {"file:///etc/passwd", false},
        {pd::FileUrlFromNativePath(outside.string()), false},
        {pd::FileUrlFromNativePath((folder / "info" / "link.htm").string()),
         false},  // a link out of the folder
        {localUrl.substr(0, localUrl.size() - 8) + "../../etc/passwd", false},
        {"file://otherhost" + (folder / "info" / "mine.htm").string(), false},
        {"\\etc\\passwd", false},
        {"ftp://127.0.0.1/x", false},
        {"about:config", false},
        {"http://a.example.com/x\ny", false},
        {"http:///nohost", false},
        {"http://" + std::string(5000, 'a') + ".com/", false},
    };
    for (const Case& c : cases) {
        size_t before = Page().navigations.size();
        browser.Navigate(c.address.c_str());
        // The record grows inside Navigate, so no pump is needed: an accepted address adds exactly
        // one entry and a refused one adds none.
        EXPECT_EQ(Page().navigations.size() - before, c.opened ? 1u : 0u) << c.address.substr(0, 80);
    }
    // Index 3 is the fourth row, localWindows: the rows before it are all opened and add one entry
    // each. Moving rows in the table changes this index.
    EXPECT_EQ(Page().navigations[3], localUrl)
        << "a Windows path of the program folder opens as its file: address";
    fs::remove(outside);
}

TEST_F(WebhostTest, OriginsAreSchemeHostAndPort) {
    // The host is put in lower case, a missing port becomes 80 or 443, and user, password, path
    // and query are dropped. Port 0, a port above 65535 or one with a letter gives an empty
    // origin, as do schemes other than http and https.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:18080/x", "http://127.0.0.1:18080"},
        {"http://Example.COM/x", "http://example.com:80"},
        {"https://example.com", "https://example.com:443"},
        {"https://user:pw@example.com:8443/?q", "https://example.com:8443"},
        {"http://[::1]:81/", "http://[::1]:81"},
        {"http://example.com:0/", ""},
        {"http://example.com:99999/", ""},
        {"http://example.com:8a/", ""},
        {"file:///x", ""},
        {"about:blank", ""},
        {"javascript:1", ""},
    };
    for (const auto& [url, origin] : cases) EXPECT_EQ(pd::PageOrigin(url), origin) << url;
}

TEST_F(WebhostTest, PageRequestsReachTheManagersWindowAsWindowMessages) {
    MakeBrowser();
    const char* page = "http://127.0.0.1:18080/zhongduan/index.php?s=/index/page/kind/73";
    // The Chinese name is posted as UTF-8 and compared with a GBK literal, which checks the
    // conversion on the way to the host.
    auto got = PostFrom(page, testsupport::U8(u8R"({"msg":1129,"user":"张三","password":"p@ss"})"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, 1129u);
    EXPECT_EQ(got[0].text1, "张三") << "texts arrive as GBK";
    EXPECT_EQ(got[0].text2, "p@ss");

    struct Case {
        std::string json;
        UINT message;
        WPARAM wParam;
        std::string text1, text2;
        int kind;
        bool nullLParam;
    };
    // The two 1226 rows show both forms: ok 1 with a token gives wParam 1 and a text in lParam,
    // while ok 0 without one gives 0 and a null lParam.
    const Case cases[] = {
        {R"({"msg":1126})", 1126, 0, "", "", 0, true},
        {R"({"msg":1147,"user":"demo","password":"x"})", 1147, 0, "demo", "x", 0, true},
        {R"({"msg":1148,"kind":2,"url":"http://127.0.0.1:18080/d","title":"t"})", 1148, 0,
         "http://127.0.0.1:18080/d", "t", 2, true},
        {R"({"msg":1224,"url":"http://127.0.0.1:18080/live?a=1"})", 1224, 0,
         "http://127.0.0.1:18080/live?a=1", "", 0, true},
        {R"({"msg":1225})", 1225, 0, "", "", 0, true},
        {R"({"msg":1226,"ok":1,"token":"tk9"})", 1226, 1, "tk9", "", 0, false},
        {R"({"msg":1226,"ok":0})", 1226, 0, "", "", 0, true},
        {R"({"msg":1230,"data":"ok","userid":"u42"})", 1230, 0, "ok", "u42", 0, false},
        {R"({"msg":1231})", 1231, 0, "", "", 0, true},
        {R"({"msg":1232,"usercode":"demo"})", 1232, 0, "demo", "", 0, true},
        {R"({"msg":1234})", 1234, 0, "", "", 0, true},
        // A page opens a stock on the chart page, or the account information.
        {R"({"msg":1134,"code":"1000002"})", 1134, 0, "1000002", "", 0, true},
        {R"({"msg":1131,"flag":1})", 1131, 1, "", "", 0, true},
        {R"({"msg":1131,"flag":0})", 1131, 0, "", "", 0, true},
    };
    for (const Case& c : cases) {
        got = PostFrom(page, c.json);
        // Stops the test if nothing arrived, because got[0] is read next.
        ASSERT_EQ(got.size(), 1u) << c.json;
        EXPECT_EQ(got[0].message, c.message) << c.json;
        // Only these two messages carry a plain number in wParam that the table states. Where a
        // text or record is sent, wParam is an address that cannot be known beforehand, so the 0
        // in those rows is not compared.
        if (c.message == 1226 || c.message == 1131) {
            EXPECT_EQ(got[0].wParam, c.wParam) << c.json;
        }
        EXPECT_EQ(got[0].text1, c.text1) << c.json;
        EXPECT_EQ(got[0].text2, c.text2) << c.json;
        EXPECT_EQ(got[0].kind, c.kind) << c.json;
        EXPECT_EQ(got[0].nullLParam, c.nullLParam) << c.json;
    }

    // The secure service address counts as well; without a manager window the main window
    // would get them, here the manager's window does.
    EXPECT_EQ(PostFrom("https://svc.example.com/x", R"({"msg":1126})").size(), 1u);
    manager.SetWndPtr(nullptr);
    EXPECT_TRUE(PostFrom(page, R"({"msg":1126})").empty()) << "no main window here: nobody receives it";
}

TEST_F(WebhostTest, RequestsFromOtherOriginsOrMalformedAreIgnored) {
    MakeBrowser();
    const std::string fill = R"({"msg":1129,"user":"u","password":"secret-pw-77"})";
    // Each address misses the service in one respect: port, host name, scheme, another host, or a
    // port other than the default. Hosts are compared as text, so localhost does not count as
    // 127.0.0.1.
    const char* others[] = {"http://127.0.0.1:18081/", "http://localhost:18080/", "https://127.0.0.1:18080/",
                            "http://evil.example.com/", "https://svc.example.com:444/"};
    ::setenv("MKTDESK_DEBUG", "1", 1);
    // Capturing starts before the first refusal so that the log checks at the end see all of them.
    testing::internal::CaptureStderr();
    for (const char* origin : others) EXPECT_TRUE(PostFrom(origin, fill).empty()) << origin;
    // A local page has no origin and sends nothing.
    browser.LoadHTML("<html>x</html>");
    hl::PumpPending();
    EXPECT_TRUE(hl::PostFromPage(content, fill));
    hl::PumpPending();
    EXPECT_TRUE(host.requests.empty());

    const char* page = "http://127.0.0.1:18080/p";
    // Besides broken JSON, the rows hold values of the wrong type, an unknown message number and a
    // repeated name. The last row is a well-formed 1126 whose padding alone is as long as the
    // limit, so the braces and names around it push it over and size is the only reason to refuse
    // it.
    const std::string malformed[] = {
        "not json",
        R"([1129])",
        R"({"msg":"1129"})",
        R"({"msg":1129,"user":5,"password":"secret-pw-77"})",
        R"({"msg":1148,"kind":"2","url":"u"})",
        R"({"msg":1134,"code":600000})",
        R"({"msg":1131,"flag":"1"})",
        R"({"msg":99})",
        R"({"msg":1129,"user":"a","user":"b","password":"secret-pw-77"})",
        std::string(100, '[') + std::string(100, ']'),  // deeper than the reader goes
        R"({"msg":1126,"pad":")" + std::string(webhost::kMaxPageMessageBytes, 'x') + R"("})",
    };
    for (const std::string& json : malformed) EXPECT_TRUE(PostFrom(page, json).empty()) << json.substr(0, 60);
    // The same request is accepted from the right page, which shows that the refusals above came
    // from origin and form and not from a dead connection.
    EXPECT_EQ(PostFrom(page, fill).size(), 1u);
    // The capture ends after the accepted request, so the password check covers that one as well
    // as the refusals.
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("1129"), std::string::npos) << "refusals are traced";
    EXPECT_EQ(log.find("secret-pw-77"), std::string::npos) << "a password is never logged";
}

TEST_F(WebhostTest, AccountFieldsAreCutToTheirSizeOnAWholeCharacter) {
    MakeBrowser();
    std::string longUser(100, 'u');
    // 40 two-byte characters: 80 GBK bytes; the field keeps 31 of them (62 bytes) and the NUL.
    std::string longPassword;
    for (int i = 0; i < 40; ++i) longPassword += testsupport::U8(u8"密");
    auto got = PostFrom("http://127.0.0.1:18080/p",
                        R"({"msg":1147,"user":")" + longUser + R"(","password":")" + longPassword + R"("})");
    ASSERT_EQ(got.size(), 1u);
    // Of 100 letters 63 are kept, leaving one byte of a 64-byte field for the NUL.
    EXPECT_EQ(got[0].text1, std::string(63, 'u'));
    std::string expected;
    for (int i = 0; i < 31; ++i) expected += "密";
    // A 32nd character would fill bytes 63 and 64 and leave no room for the NUL. Keeping 63 bytes
    // would leave half a character, so the text ends at 62.
    EXPECT_EQ(got[0].text2, expected);
}

TEST_F(WebhostTest, AHostMayDestroyTheBrowserWhileItHandlesARequest) {
    MakeBrowser();
    browser.Navigate("http://127.0.0.1:18080/p");
    hl::PumpPending();
    // The host closes the page on the first request; the second, queued behind it, goes with it.
    struct Closer : HostWnd {
        CmyWebBrowser2* browser = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            // The page goes away in the middle of its own request, before the base class records
            // the message. The code that sent it must not touch the browser's page after the call
            // returns.
            if (message == 1126) browser->DestroyWindow();
            return HostWnd::WindowProc(message, wParam, lParam);
        }
    } closer;
    ASSERT_TRUE(closer.Make());
    closer.browser = &browser;
    manager.SetWndPtr(&closer);
    ASSERT_TRUE(hl::PostFromPage(content, R"({"msg":1126})"));
    // Both requests are posted before the loop runs, so this one is still waiting when the first
    // destroys the page, and it must never arrive.
    ASSERT_TRUE(hl::PostFromPage(content, R"({"msg":1225})"));
    hl::PumpPending();
    ASSERT_EQ(closer.requests.size(), 1u);
    EXPECT_EQ(closer.requests[0].message, 1126u);
    EXPECT_FALSE(::IsWindow(content));
    EXPECT_EQ(hl::PageOf(content), nullptr);
    // The fixture's TearDown knows only its own host, so this local window is closed here.
    closer.DestroyWindow();
}

// ---- htmlpanes --------------------------------------------------------------------------------

class WebPanelTest : public WebhostTest {
protected:
    HWND ContentOf(CWebPageMngCtrl& panel) { return panel.GetBrowser()->GetContentWnd()->GetSafeHwnd(); }
    std::vector<std::string> Navigations(CWebPageMngCtrl& panel) {
        // PageOf gives null for a window without a page, which is returned as an empty list. The
        // panel's window must exist, since its browser is used unchecked.
        const auto* page = hl::PageOf(ContentOf(panel));
        return page ? page->navigations : std::vector<std::string>{};
    }
};

TEST_F(WebPanelTest, PageKindsKeysAndAddressesChooseThePage) {
    // The user code is a global in GBK; the page address carries it as percent-encoded UTF-8, so
    // these two characters become the six bytes E5 BC A0 E4 B8 89.
    std::strcpy(g_MyUserCode, "张三");
    const std::string base = std::string(kService) + "/zhongduan/index.php?s=/index/page/";
    struct Case {
        long kind;
        const char* url;  // address text set beforehand ("" none)
        const char* key;  // Input ("" none)
        std::string shown;
    };
    // A kind of 0 or more in these rows chooses a kind/ address with the user code. With -1, an
    // address set beforehand wins over the key, a key that is a whole address is opened unchanged,
    // and other keys are encoded under key/. "http:/broken" lacks a slash and so is treated as a
    // key. With neither address nor key, nothing is opened.
    const Case cases[] = {
        {7, "", "", base + "kind/7&uid=%E5%BC%A0%E4%B8%89"},
        {73, "", "", base + "kind/73&uid=%E5%BC%A0%E4%B8%89"},
        {69, "", "", base + "kind/69&uid=%E5%BC%A0%E4%B8%89"},
        {-1, "", "资讯精选", base + "key/%E8%B5%84%E8%AE%AF%E7%B2%BE%E9%80%89"},
        {-1, "http://127.0.0.1:18080/zhongduan/index.php?s=/Index/index/index/id/u/rnd/r", "W26",
         "http://127.0.0.1:18080/zhongduan/index.php?s=/Index/index/index/id/u/rnd/r"},
        // A key that is a whole address (a pop-up pane's configured page) is that address.
        {-1, "", "http://127.0.0.1:18080/auction/monitor.html",
         "http://127.0.0.1:18080/auction/monitor.html"},
        {-1, "", "HTTPS://quotes.example.com:8443/a?b=1", "HTTPS://quotes.example.com:8443/a?b=1"},
        {-1, "", "http:/broken", base + "key/http%3A%2Fbroken"},
        {-1, "", "", ""},
    };
    for (const Case& c : cases) {
        CWebPageMngCtrl panel(c.kind);
        // The address is set before the window exists, while the key is given to the created
        // panel.
        if (*c.url) panel.SetUrl(c.url);
        ASSERT_TRUE(panel.Create(CRect(0, 0, 400, 300), &host, 52));
        if (*c.key) {
            EXPECT_EQ(panel.Input(c.key), 1);
        }
        hl::PumpPending();
        EXPECT_EQ(panel.GetPageKind(), c.kind);
        EXPECT_EQ(std::string(panel.GetPageAddress()), c.shown);
        std::vector<std::string> nav = Navigations(panel);
        if (c.shown.empty()) {
            EXPECT_TRUE(nav.empty());
        } else {
            ASSERT_FALSE(nav.empty()) << c.shown;
            // Only the last navigation is compared, so a panel may open another page before it
            // settles.
            EXPECT_EQ(nav.back(), c.shown);
        }
        // The browser fills the view and follows it.
        panel.MoveWindow(0, 0, 500, 350);
        CRect rc;
        panel.GetBrowser()->GetClientRect(&rc);
        EXPECT_EQ(rc, CRect(0, 0, 500, 350));
        panel.DestroyWindow();
    }
    // The user code outlives this test, so it is emptied again for the tests that follow.
    g_MyUserCode[0] = '\0';
}

// A page panel given the keyboard keeps it itself, so the terminal's keys reach the frame while
// the page is shown; a press in the page hands the keyboard to the page (its text fields).
TEST_F(WebPanelTest, ThePanelKeepsTheKeyboardUntilThePageIsPressed) {
    CWebPageMngCtrl panel(-1);
    ASSERT_TRUE(panel.Create(CRect(0, 0, 400, 300), &host, 52));
    ASSERT_TRUE(panel.Input("资讯精选"));
    hl::PumpPending();
    host.SetActiveWindow();
    panel.SetFocus();
    hl::PumpPending();
    // Hides the fixture's member of the same name, which stays null here because MakeBrowser is
    // not called.
    const HWND content = ContentOf(panel);
    EXPECT_EQ(::GetFocus(), panel.GetSafeHwnd());
    ASSERT_NE(hl::PageOf(content), nullptr);
    // The panel having the focus is not enough: the page itself must not believe it has the
    // keyboard, or it would take the terminal's keys.
    EXPECT_FALSE(hl::PageOf(content)->focused);

    ASSERT_TRUE(hl::PressPage(content));
    hl::PumpPending();
    EXPECT_EQ(::GetFocus(), content);
    EXPECT_TRUE(hl::PageOf(content)->focused);
    panel.DestroyWindow();
}

TEST_F(WebPanelTest, OpenUrlBeforeAndAfterTheWindowAndCarryArg) {
    CWebPageMngCtrlEx panel;
    // There is no window yet, so the panel has to keep the address and title until Create; the
    // title is readable at once.
    panel.OpenUrl(0, "http://127.0.0.1:18080/larkmoor/index.php/index/api/xms_new_content?id=1",
                  "小秘书消息");
    EXPECT_EQ(panel.GetTitle(), "小秘书消息");
    ASSERT_TRUE(panel.Create(CRect(0, 0, 400, 300), &host, 30));
    hl::PumpPending();
    CString text;
    panel.GetWindowText(text);
    EXPECT_EQ(text, "小秘书消息");
    ASSERT_EQ(Navigations(panel).size(), 1u) << "the address given before the window opens with it";
    EXPECT_EQ(Navigations(panel)[0],
              "http://127.0.0.1:18080/larkmoor/index.php/index/api/xms_new_content?id=1");

    panel.OpenUrl(2, "https://svc.example.com/zhongduan/index.php/index/dmrsubpage/disclaimer?comp=1&prd=2",
                  "免责条款");
    EXPECT_EQ(panel.GetOpenKind(), 2);
    EXPECT_EQ(Navigations(panel).back(),
              "https://svc.example.com/zhongduan/index.php/index/dmrsubpage/disclaimer?comp=1&prd=2");
    panel.OpenUrlCarryArg("http://127.0.0.1:18080/live?code=600000&u=1");
    EXPECT_EQ(Navigations(panel).back(), "http://127.0.0.1:18080/live?code=600000&u=1");
    panel.RequestData();
    // The count is one from Create, one from the second OpenUrl, one from OpenUrlCarryArg and one
    // from RequestData, which repeats the current address.
    EXPECT_EQ(Navigations(panel).size(), 4u) << "RequestData shows the page again";
    panel.OpenUrl(0, "javascript:alert(1)", "x");
    // A refused address adds no navigation, so the count stays at 4.
    EXPECT_EQ(Navigations(panel).size(), 4u) << "refused addresses are not opened";
    panel.DestroyWindow();
}

TEST_F(WebPanelTest, APopUpPaneHostsThePanelAndItsPageSpeaksToTheDialog) {
    // The change-password pop-up of the login dialog: the manager points at the dialog while
    // the pop-up is open.
    auto* panel = new CWebPageMngCtrl(7);
    auto* dialog = new CPopDlgForPaneView(panel, "修改密码", &host);
    // The rectangle is given before create_dlg, so the window is made with it.
    dialog->set_window_rect(CRect(0, 0, 568, 353));
    dialog->create_dlg(&host);
    ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
    dialog->ShowWindow(SW_SHOW);
    hl::PumpPending();
    ASSERT_EQ(dialog->get_pane_view(), panel);
    ASSERT_FALSE(Navigations(*panel).empty());
    CRect client, browserRect;
    panel->GetClientRect(&client);
    panel->GetBrowser()->GetClientRect(&browserRect);
    EXPECT_EQ(browserRect, client);

    HWND pageWindow = ContentOf(*panel);
    // The manager still points at the host set in SetUp, so the request is looked for there and
    // not in the dialog. Clearing first leaves only what this page sends.
    host.requests.clear();
    ASSERT_TRUE(hl::PostFromPage(pageWindow, R"({"msg":1129,"user":"demo","password":"pw"})"));
    hl::PumpPending();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].text1, "demo");

    const fs::path png = testsupport::PictureFolder() / "webhost_headless_popup.png";
    // Checks that the picture could be written; its contents are not compared with anything.
    EXPECT_TRUE(hl::SaveWindowPng(dialog->m_hWnd, png.string()));
    delete dialog;
}

}  // namespace

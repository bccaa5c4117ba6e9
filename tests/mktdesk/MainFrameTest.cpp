// The main frame on the headless display: what creation builds and how it looks, keys through
// the real pre-translation, the exit sequence per prompt result with the ini it writes and the
// order of saving and starting the new process, and the frame's own messages.

#include "FrameFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/LoginDlgProxy.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/blocksets/Group.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyStatusBar.h"
#include "src/mktdesk/SettingLayoutEnterDlg.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/skinshell/DuiMiniToolBar.h"
#include "src/stockdb/StockTable.h"
#include "outside/bcmenu/BCMenu.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/sweepview/Radar.h"

#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
namespace hl = platform::display::headless;

namespace frametest {
namespace {

std::string CustomValue(const char* section, const char* key) {
    return CINIOperater(mktdesk::CustomFileOfProgram()).GetString(section, key, "<missing>").GetString();
}

TEST_F(FrameWindowTest, CreationBuildsAndLaysOutTheParts) {
    MakeFrame();
    ASSERT_NE(frame->ChildView(), nullptr);
    EXPECT_EQ(g_MyChildView, frame->ChildView());
    EXPECT_EQ(static_cast<void*>(g_MypStockStatusBar), static_cast<void*>(frame->StatusBar()));
    // The quote table is the child view's first page; then the first feature with a button and
    // a page of its own is opened without asking for data.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "activate 0 0");
    EXPECT_EQ(g_log[1], "activate 20 0");

    CRect client;
    frame->GetClientRect(&client);
    CRect view;
    frame->ChildView()->GetWindowRect(&view);
    frame->ScreenToClient(&view);
    const int top = frame->GetTitlebarHeight() + 50 + 21;
    EXPECT_EQ(view.top, top);
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.right, client.right);
    EXPECT_EQ(view.bottom, client.bottom - 22);
    CRect status;
    frame->StatusBar()->GetWindowRect(&status);
    frame->ScreenToClient(&status);
    EXPECT_EQ(status.bottom, client.bottom);

    const std::string png = (testsupport::PictureFolder() / "mktdesk_main_frame.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(hwnd, png));
}

TEST_F(FrameWindowTest, KeysGoThroughTheFrame) {
    MakeFrame();
    g_log.clear();
    frame->ChildView()->m_nViewType = 0;
    ::SetFocus(frame->ChildView()->m_hWnd);
    hl::PressKey(VK_F5);
    hl::TypeGbk("6");
    PumpPending();
    EXPECT_EQ(g_log, (std::vector<std::string>{"key 116", "char 54"}));
}

// Exit per prompt result: what is written and in which order the new process starts.
TEST_F(FrameWindowTest, ExitSequencePerPromptResult) {
    struct Case {
        const char* name;
        int prompt;
        bool shown;
        std::vector<std::string> log;
        bool closed;
        bool positionWritten;
    };
    const std::string start = "start " + std::string(g_MyExePath);
    const Case cases[] = {
        {"exit", 1, true, {"prompt", "save"}, true, true},
        {"cancel", 2, true, {"prompt"}, false, false},
        {"log in again", 3, true, {"prompt", "save", "release lock", "<start>"}, true, true},
        {"hidden frame", 1, false, {"prompt", "save"}, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        g_MyCurTradeDate = 20240102;
        std::strcpy(g_MyUIStyle, "黑白配色");
        MakeFrame(c.prompt, c.shown);
        g_log.clear();
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
        PumpPending();
        ASSERT_EQ(g_log.size(), c.log.size()) << c.name;
        for (size_t i = 0; i < c.log.size(); ++i) {
            if (c.log[i] == "<start>")
                EXPECT_EQ(g_log[i].rfind("start ", 0), 0u) << c.name;
            else
                EXPECT_EQ(g_log[i], c.log[i]) << c.name;
        }
        EXPECT_EQ(::IsWindow(hwnd) == FALSE, c.closed) << c.name;
        if (c.closed) {
            EXPECT_EQ(CustomValue("基本配置", "交易日期"), "20240102") << c.name;
            EXPECT_EQ(CustomValue("用户自定义", "配色方案"), "黑白配色") << c.name;
        } else {
            EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "config_custom.ini")) << c.name;
        }
        EXPECT_EQ(CustomValue("主窗体", "Left") != "<missing>", c.positionWritten) << c.name;
        TearDown();
    }
}

TEST_F(FrameWindowTest, ForcedOffLineTellsAndClosesWithoutAsking) {
    MakeFrame(2);
    std::vector<std::string> boxes;
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    g_log.clear();
    frame->CloseWithoutAsking();
    PumpPending();
    EXPECT_EQ(boxes, std::vector<std::string>{"您的帐号在另一个客户端登入，您已被迫下线!"});
    EXPECT_EQ(g_log, std::vector<std::string>{"save"});
    EXPECT_FALSE(::IsWindow(hwnd));
}

// Restart: saved first, then the lock is released and the new process started; the old one
// closes without asking and without saving again.
TEST_F(FrameWindowTest, RestartSavesOnceBeforeTheNewProcessStarts) {
    MakeFrame(2);
    g_log.clear();
    ::SendMessage(hwnd, 1231, 0, 0);
    PumpPending();
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "save");
    EXPECT_EQ(g_log[1], "release lock");
    // The running program file itself: the program folder of the tests (MKTDESK_HOME) holds no
    // program, as a program folder set apart from the program does not.
    const std::string running = platform::NativeExecutablePath();
    EXPECT_EQ(g_log[2], "start " + platform::ToWindowsPath(running));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(FrameWindowTest, LoginFinishedMessages) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                            "[VEXOURL]\nMSGSERVER=https://msg.test\n");
    // Refused: the addresses are built from the token, then the frame closes quietly.
    MakeFrame(2);
    ::SendMessage(hwnd, 1230, reinterpret_cast<WPARAM>("step"), reinterpret_cast<LPARAM>("u42"));
    g_log.clear();
    ::SendMessage(hwnd, 1226, 0, reinterpret_cast<LPARAM>("tok"));
    EXPECT_EQ(std::string(CMainFrame::m_strPersonalPageUrl.GetString()),
              "https://msg.test/zhongduan/index.php?s=/Index/index/index/id/u42/rnd/tok");
    EXPECT_EQ(std::string(CMainFrame::m_strChangePasswordUrl.GetString()),
              "https://msg.test/zhongduan/index.php?s=/index/api/index/id/u42/rnd/tok/resetPwd/tok");
    PumpPending();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(g_log, std::vector<std::string>{"save"});

    // Accepted, and the quote server's code list does not come within the wait: the process
    // ends, restarting first when Retry is chosen; nothing is saved either way.
    for (int button : {IDRETRY, IDCANCEL}) {
        SetUp();
        codeListWaitMs = 300;
        MakeFrame(1);
        std::vector<std::string> boxes;
        platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box.text);
            return button;
        });
        g_log.clear();
        ::SendMessage(hwnd, 1226, 1, 0);
        EXPECT_TRUE(boxes.empty()) << "the login failed before waiting for the code list";
        ASSERT_TRUE(Pump([&] { return !boxes.empty(); }, 10000));
        EXPECT_EQ(boxes, std::vector<std::string>{"行情服务器登录失败"});
        if (button == IDRETRY) {
            ASSERT_EQ(g_log.size(), 3u);
            EXPECT_EQ(g_log[0], "release lock");
            EXPECT_EQ(g_log[1].rfind("start ", 0), 0u);
        } else {
            ASSERT_EQ(g_log.size(), 1u);
        }
        EXPECT_EQ(g_log.back(), "end 0");
        TearDown();
    }

    // A refusal while the login waits for the code list closes the terminal quietly.
    SetUp();
    codeListWaitMs = 300;
    MakeFrame(1);
    {
        std::vector<std::string> boxes;
        platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box.text);
            return IDCANCEL;
        });
        g_log.clear();
        ::SendMessage(hwnd, 1226, 1, 0);
        ::SendMessage(hwnd, 1226, 0, 0);
        EXPECT_TRUE(Pump([&] { return !::IsWindow(hwnd); }, 10000));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(g_log, std::vector<std::string>{"save"});
    }
    codeListWaitMs = 30000;
    fs::remove(testsupport::ProgramFolder() / "vexourl.ini");
}

// A login dialog of the test: when it opens, the web login answers at once (the token given in
// a buffer the sender overwrites after the message); the quote session's code list only comes
// `codeListAfter` later. A dialog still open after `giveUp` ends itself with kGaveUp.
class EarlyWebLoginDialog : public CLoginDlgBase {
public:
    static constexpr int kGaveUp = 77;
    static constexpr UINT_PTR kStepTimer = 1;

    EarlyWebLoginDialog(CMainFrame* frame, std::chrono::milliseconds codeListAfter)
        : m_frame(frame), m_codeListAfter(codeListAfter) {
        m_template.caption = "登录";
        m_template.rect = RECT{0, 0, 160, 80};
        m_template.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
        InitModalIndirect(&m_template, frame);
    }
    void SetProgressText(CString) override {}
    void EnableInputs() override {}
    void StartFastestSearch() override {}
    void OnSpeedResult(int, int, float) override {}
    void ShowPrompt(const char*) override {}

    bool openWhenCodeListCame = false;
    bool codeListCame = false;

protected:
    BOOL OnInitDialog() override {
        CLoginDlgBase::OnInitDialog();
        std::string token = "tk-early";
        ::SendMessage(m_frame->m_hWnd, 1226, 1, reinterpret_cast<LPARAM>(token.c_str()));
        token.assign(token.size(), 'x');
        m_opened = std::chrono::steady_clock::now();
        SetTimer(kStepTimer, 50, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        if (id != kStepTimer) return CLoginDlgBase::OnTimer(id);
        const auto since = std::chrono::steady_clock::now() - m_opened;
        if (!codeListCame && since >= m_codeListAfter) {
            codeListCame = true;
            openWhenCodeListCame = ::IsWindowVisible(m_hWnd) != FALSE;
            m_frame->ChildView()->ChildViewsRequestData();
        }
        if (since >= std::chrono::seconds(15)) EndDialog(kGaveUp);
    }

private:
    CMainFrame* m_frame;
    std::chrono::milliseconds m_codeListAfter;
    std::chrono::steady_clock::time_point m_opened;
    platform::ui::DialogTemplate m_template;
};

// The web login finishes while the quote session is still loading its code list: the login
// dialog stays until the list is there and then ends with OK, with the token the answer gave.
TEST_F(FrameWindowTest, WebLoginBeforeTheCodeListWaitsForIt) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                            "[VEXOURL]\nMSGSERVER=https://msg.test\n");
    MakeFrame(1);
    std::vector<std::string> boxes;
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
        boxes.push_back(box.text);
        return IDCANCEL;
    });
    CMainFrame::m_strPersonalPageUrl.Empty();
    ::SendMessage(hwnd, 1230, reinterpret_cast<WPARAM>("step"), reinterpret_cast<LPARAM>("u7"));
    g_log.clear();
    CChildView* view = frame->ChildView();
    CLoginDlgBase* shipped = view->m_LoginProxy.m_pLoginDlg;
    INT_PTR result = 0;
    {
        EarlyWebLoginDialog dialog(frame, std::chrono::milliseconds(700));
        view->m_LoginProxy.m_pLoginDlg = &dialog;
        result = dialog.DoModal();
        view->m_LoginProxy.m_pLoginDlg = shipped;
        EXPECT_TRUE(dialog.codeListCame);
        EXPECT_TRUE(dialog.openWhenCodeListCame) << "the login dialog ended before the code list came";
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_log, std::vector<std::string>{"initial data"});
    EXPECT_EQ(std::string(CMainFrame::m_strPersonalPageUrl.GetString()),
              "https://msg.test/zhongduan/index.php?s=/Index/index/index/id/u7/rnd/tk-early");
    EXPECT_TRUE(::IsWindow(hwnd));
    fs::remove(testsupport::ProgramFolder() / "vexourl.ini");
}

TEST_F(FrameWindowTest, UserCodeMessage) {
    MakeFrame();
    std::strcpy(g_MyUserCode, "before");
    ::SendMessage(hwnd, 1232, 0, 0);
    EXPECT_STREQ(g_MyUserCode, "before");
    ::SendMessage(hwnd, 1232, reinterpret_cast<WPARAM>("trader"), 0);
    EXPECT_STREQ(g_MyUserCode, "trader");
    std::string longCode;
    for (int i = 0; i < 20; ++i) longCode += "号";
    ::SendMessage(hwnd, 1232, reinterpret_cast<WPARAM>(longCode.c_str()), 0);
    EXPECT_EQ(std::string(g_MyUserCode), longCode.substr(0, 30));
}

// A page that records the stock it is given.
class RecordingPage : public CPanelView {
public:
    void SetStockID(LONG id) override {
        g_log.push_back("stock " + std::to_string(id));
        CPanelView::SetStockID(id);
    }
    void RequestData() override { g_log.push_back("request"); }
};

TEST_F(FrameWindowTest, ShowStockPrefersTheShenzhenSecurityOverTheShanghaiIndex) {
    g_MyRemoveStocks();
    stockdb::ApplyCodeListRecord(1, "上证指数", 8, 3000.0f);
    stockdb::ApplyCodeListRecord(1000001, "平安银行", 8, 10.0f);
    stockdb::ApplyCodeListRecord(600000, "浦发银行", 8, 8.0f);
    stockdb::ApplyCodeListRecord(1399001, "深证成指", 8, 9000.0f);
    struct Case {
        const char* code;
        int viewType;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"000001", 0, {"activate 3 1", "stock 1000001", "request"}},
        {"600000", 0, {"activate 3 1", "stock 600000", "request"}},
        {"399001", 0, {"activate 3 1", "stock 1399001", "request"}},
        {"600000", 9, {"stock 600000", "request"}},  // a custom layout keeps its page
        {"123456", 0, {}},
    };
    MakeFrame();
    RecordingPage page;
    for (const Case& c : cases) {
        frame->ChildView()->m_nViewType = c.viewType;
        frame->ChildView()->m_pCurView = &page;
        g_log.clear();
        ::SendMessage(hwnd, 1134, reinterpret_cast<WPARAM>(c.code), 0);
        EXPECT_EQ(g_log, c.log) << c.code;
    }
    ::SendMessage(hwnd, 1134, 0, 0);
    frame->ChildView()->m_pCurView = nullptr;
    g_MyRemoveStocks();
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAreOpened) {
    struct Case {
        const char* text;
        bool web;
    };
    const std::string tooLong = "https://example.com/" + std::string(3000, 'a');
    const Case cases[] = {
        {"http://127.0.0.1:18080/page", true},
        {"HTTPS://news.example.com/a?b=1", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https://example.com/\r\nX: y", false},
        {"", false},
        {tooLong.c_str(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mktdesk::IsWebAddress(c.text, mktdesk::kMaxWebAddress), c.web) << c.text;
    EXPECT_FALSE(mktdesk::IsWebAddress(nullptr, 10));
}

// A prompt that, while it is shown, receives a web page request, as a page of the service
// would send one.
class PromptWithRequest : public mktdesk::ExitPrompt {
public:
    PromptWithRequest(HWND frame, const mktdesk::WebPageRequest* request)
        : m_frame(frame), m_request(request) {}
    int DoModal(CWnd*) override {
        ::SendMessage(m_frame, 1148, reinterpret_cast<WPARAM>(m_request), 0);
        return m_closed ? 2 : 1;
    }
    void Close() override {
        g_log.push_back("prompt closed");
        m_closed = true;
    }

private:
    HWND m_frame;
    const mktdesk::WebPageRequest* m_request;
    bool m_closed = false;
};

struct RequestBuffer {
    explicit RequestBuffer(int kind, const std::string& url, const std::string& title) {
        bytes.assign(offsetof(mktdesk::WebPageRequest, title) + title.size() + 1, '\0');
        auto* r = reinterpret_cast<mktdesk::WebPageRequest*>(bytes.data());
        r->kind = kind;
        std::memcpy(r->url, url.data(), std::min(url.size(), sizeof r->url));
        std::memcpy(r->title, title.c_str(), title.size() + 1);
    }
    const mktdesk::WebPageRequest* get() const {
        return reinterpret_cast<const mktdesk::WebPageRequest*>(bytes.data());
    }
    std::string bytes;
};

TEST_F(FrameWindowTest, WebPageRequestsOpenOnlyWebAddresses) {
    MakeFrame();
    CWebPageMngCtrlEx page;
    ASSERT_TRUE(page.Create(CRect(0, 0, 200, 100), frame->ChildView(), 600));
    frame->ChildView()->m_pCurView = &page;

    const RequestBuffer good(0, "https://news.example.com/a", "新闻");
    g_log.clear();
    ::SendMessage(hwnd, 1148, reinterpret_cast<WPARAM>(good.get()), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"activate 30 1"});
    EXPECT_EQ(std::string(page.GetPageAddress().GetString()), "https://news.example.com/a");
    EXPECT_EQ(std::string(page.GetTitle().GetString()), "新闻");

    // An address that fills its whole field without a terminating zero is not read beyond it.
    const RequestBuffer unterminated(0, "https://x.example/" + std::string(600, 'a'), "t");
    const RequestBuffer local(0, "file:///etc/passwd", "t");
    for (const RequestBuffer* refused : {&unterminated, &local}) {
        g_log.clear();
        ::SendMessage(hwnd, 1148, reinterpret_cast<WPARAM>(refused->get()), 0);
        EXPECT_TRUE(g_log.empty());
        EXPECT_EQ(std::string(page.GetPageAddress().GetString()), "https://news.example.com/a");
    }
    ::SendMessage(hwnd, 1148, 0, 0);

    // 1224 opens its address with its arguments on the live-quotes page only.
    frame->ChildView()->m_nViewType = 31;
    ::SendMessage(hwnd, 1224, reinterpret_cast<WPARAM>("http://127.0.0.1:18080/live?code=600000"), 0);
    EXPECT_EQ(std::string(page.GetPageAddress().GetString()), "http://127.0.0.1:18080/live?code=600000");
    ::SendMessage(hwnd, 1224, reinterpret_cast<WPARAM>("javascript:alert(1)"), 0);
    EXPECT_EQ(std::string(page.GetPageAddress().GetString()), "http://127.0.0.1:18080/live?code=600000");
    frame->ChildView()->m_pCurView = nullptr;
    page.DestroyWindow();
}

TEST_F(FrameWindowTest, AWebPageRequestClosesTheOpenExitPrompt) {
    const RequestBuffer request(2, "https://service.example/disclaimer", "免责声明");
    promptFactory = [this, &request] { return std::make_unique<PromptWithRequest>(hwnd, request.get()); };
    MakeFrame();
    CWebPageMngCtrlEx page;
    ASSERT_TRUE(page.Create(CRect(0, 0, 200, 100), frame->ChildView(), 600));
    frame->ChildView()->m_pCurView = &page;
    g_log.clear();
    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"activate 30 1", "prompt closed"}));
    EXPECT_TRUE(::IsWindow(hwnd));  // the closed prompt answered "cancel"
    EXPECT_EQ(page.GetOpenKind(), 2);
    frame->ChildView()->m_pCurView = nullptr;
    page.DestroyWindow();
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameWindowTest, SmallMessages) {
    MakeFrame();
    g_log.clear();
    // A click on a tab of the real tab bar (control 1000) activates the tab's view type and asks
    // for data; the same notice from another window is not the tab bar's.
    {
        CTabBarWnd bar;
        ASSERT_TRUE(bar.Create(CRect(0, 0, 600, 26), frame, CMainFrame::kTabBarId));
        bar.ActivationTab("报价表格", 0);
        bar.ActivationTab("个人主页", 20);
        g_log.clear();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(g_log, std::vector<std::string>{"activate 0 1"});
        g_log.clear();
        CWnd other;
        ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1001));
        NMHDR header{other.m_hWnd, 4, static_cast<UINT>(-551)};
        ::SendMessage(hwnd, WM_NOTIFY, static_cast<WPARAM>(-551), reinterpret_cast<LPARAM>(&header));
        EXPECT_TRUE(g_log.empty());
        other.DestroyWindow();
        bar.DestroyWindow();
    }

    int closes = 0;
    g_cbWebClose = [&closes] { ++closes; };
    ::SendMessage(hwnd, 1126, 0, 0);
    g_cbWebClose = nullptr;
    ::SendMessage(hwnd, 1126, 0, 0);
    EXPECT_EQ(closes, 1);

    // The title text is taken only when it is longer than one character.
    std::strcpy(g_MyMainFrameTopTitleText, "X");
    ::SendMessage(hwnd, 1378, 0, 0);
    std::strcpy(g_MyMainFrameTopTitleText, "上证指数");
    ::SendMessage(hwnd, 1378, 0, 0);
    g_MyMainFrameTopTitleText[0] = '\0';

    // Messages without an effect leave the frame as it is.
    for (UINT message : {1223u, 1227u, 1228u, 1229u, 1233u}) EXPECT_EQ(::SendMessage(hwnd, message, 1, 1), 0);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(::IsWindow(hwnd));
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// file: the name in UTF-8, as it is on disk.
void WriteLayout(const std::string& file, const char* shortcut) {
    const fs::path folder = testsupport::ProgramFolder() / "defineuser" / "workspace";
    fs::create_directories(folder);
    testsupport::WriteBytes(folder / file, std::string("[WORKSPACE]\nSHORTCUT=") + shortcut + "\n");
}

std::vector<std::string> LayoutEntries(CMainFrame* frame) {
    std::vector<std::string> out;
    CMenu* features = frame->LayoutsMenu();
    if (!features) return out;
    CMenu* layouts = features->GetSubMenu(static_cast<int>(features->GetMenuItemCount()) - 1);
    for (int i = 8; layouts && i < static_cast<int>(layouts->GetMenuItemCount()); ++i) {
        CString text;
        layouts->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        out.push_back(std::to_string(layouts->GetMenuItemID(i)) + " " + text.GetString());
    }
    return out;
}

TEST_F(FrameWindowTest, MainMenuPicturesAndTheLayoutsMenu) {
    fs::remove_all(testsupport::ProgramFolder() / "defineuser" / "workspace");
    WriteLayout(testsupport::U8(u8"盘面.ws"), "K2");
    WriteLayout(testsupport::U8(u8"自选.ws"), "K1");
    MakeFrame();
    myWBCMenu* menu = frame->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    // Items with a picture; the stock-selection and online-help items are gone from the menu.
    for (const mktdesk::MenuPicture& picture : mktdesk::kMenuPictures) {
        if (picture.command == 30027) continue;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        ASSERT_TRUE(menu->GetMenuItemInfo(picture.command, &info, FALSE)) << picture.command;
        EXPECT_NE(info.hbmpItem, nullptr) << picture.command;
    }
    MENUITEMINFO gone{};
    gone.cbSize = sizeof gone;
    gone.fMask = MIIM_ID;
    EXPECT_FALSE(menu->GetMenuItemInfo(32943, &gone, FALSE));
    EXPECT_FALSE(menu->GetMenuItemInfo(30027, &gone, FALSE));

    // The saved layouts follow the eight fixed items, ordered by shortcut.
    EXPECT_EQ(LayoutEntries(frame), (std::vector<std::string>{"2001 自选\t  K1", "2002 盘面\t  K2"}));
    WriteLayout(testsupport::U8(u8"新版面.ws"), "K0");
    ::SendMessage(hwnd, 1380, 0, 0);
    EXPECT_EQ(LayoutEntries(frame),
              (std::vector<std::string>{"2001 新版面\t  K0", "2002 自选\t  K1", "2003 盘面\t  K2"}));
    fs::remove_all(testsupport::ProgramFolder() / "defineuser" / "workspace");
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// A floating window of the charts, as a plain popup.
class FloatingWnd : public CWnd {
public:
    bool Make(const CRect& rc, bool visible) {
        return CreateEx(0, nullptr, "float", WS_POPUP | (visible ? WS_VISIBLE : 0), rc.left, rc.top,
                        rc.Width(), rc.Height(), nullptr, nullptr) != FALSE;
    }
};

TEST_F(FrameWindowTest, FloatingWindows) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "config_custom.ini",
                            "[主窗体]\nLeft=140\nTop=-5\n");
    FloatingWnd valueBar, drawBar;
    CPoint given;
    valueBarFactory = [&](CWnd*, CPoint position) {
        given = position;
        valueBar.Make(CRect(position.x, position.y, position.x + 200, position.y + 30), false);
        return &valueBar;
    };
    drawToolBarFactory = [&](CWnd*) {
        drawBar.Make(CRect(500, 300, 560, 500), true);
        return &drawBar;
    };
    MakeFrame();
    // A remembered top above the screen is replaced by 300.
    EXPECT_EQ(given, CPoint(140, 300));

    // Escape on the main quote page that the page does not take hides the drawing tool bar and
    // keeps the page; the next one closes its tab.
    frame->ChildView()->m_nViewType = 3;
    ::SetFocus(frame->ChildView()->m_hWnd);
    const size_t logged = g_log.size();
    hl::PressKey(VK_ESCAPE);
    PumpPending();
    EXPECT_FALSE(drawBar.IsWindowVisible());
    EXPECT_EQ(std::count(g_log.begin() + static_cast<std::ptrdiff_t>(logged), g_log.end(), "close tab"), 0);
    hl::PressKey(VK_ESCAPE);
    PumpPending();
    EXPECT_EQ(g_log.back(), "close tab");

    // The value bar's screen position is written at exit (its left minus 2).
    valueBar.MoveWindow(400, 220, 200, 30);
    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_EQ(CustomValue("主窗体", "Left"), "398");
    EXPECT_EQ(CustomValue("主窗体", "Top"), "220");
    valueBar.DestroyWindow();
    drawBar.DestroyWindow();
}

// The radars take their switches from the settings as the child view sets them up (after the
// login), before the scrolling bar exists, so the frame tells the bar their states once it has
// made it.
TEST_F(FrameWindowTest, TheScrollingBarShowsTheRadarSwitches) {
    ASSERT_TRUE(sweepview::SaveUserAlertSettings({1, {}}));
    CRadar radar;
    CUserRadar userRadar;
    g_MypRadar = &radar;
    g_MypUserRadar = &userRadar;
    CMyScrollInfoBar bar;
    scrollInfoBarFactory = [&bar](CWnd* owner, UINT id) -> CWnd* {
        if (!bar.Create(owner, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return nullptr;
        g_MyScrollInfoStatus = &bar;
        return &bar;
    };
    bar.SetSysRadar(1);
    MakeFrame();
    EXPECT_EQ(bar.GetSysRadar(), 0);
    EXPECT_EQ(bar.GetUserRadar(), 1);
    EXPECT_EQ(userRadar.m_bOn, 1);
    ::WritePrivateProfileString("条件预警", nullptr, nullptr, sweepview::RadarSettingsFile().GetString());

    ::DestroyWindow(hwnd);
    hwnd = nullptr;
    PumpPending();
    g_MyScrollInfoStatus = nullptr;
    g_MypRadar = nullptr;
    g_MypUserRadar = nullptr;
}

// What the frame looked like while a login dialog stood over it, and when that was.
struct FrameDuringLogin {
    bool seen = false;
    bool frameVisible = true;
    bool miniToolBar = false;
    bool layoutsMenu = false;
    bool statusBar = true;
    bool scrollingBar = true;
    bool statusBarPublished = true;
    size_t logSize = 0;
};

// The terminal's child view whose login is a real modal dialog over the frame, as the login
// dialog is: it stays up until the frame has made its floating value bar (the last of what the
// frame makes while it waits) or 5 s have passed, and records the frame as it was then.
class ModalLoginChildView : public RecordingChildView {
public:
    static inline CMainFrame* s_frame = nullptr;
    static inline CDialog* s_dialog = nullptr;
    static inline FrameDuringLogin s_during;
    static inline std::chrono::steady_clock::time_point s_giveUp;

    void InitLogin() override {
        RecordingChildView::InitLogin();
        CSettingLayoutEnterDlg dialog(GetParent());
        s_dialog = &dialog;
        s_during = {};
        s_giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, &Watch);
        dialog.DoModal();
        ::KillTimer(nullptr, timer);
        s_dialog = nullptr;
        g_log.push_back("login over");
    }

    static void Watch(HWND, UINT, UINT_PTR, DWORD) {
        if (!s_dialog || !s_dialog->m_hWnd || s_during.seen) return;
        const bool made = std::count(g_log.begin(), g_log.end(), "value bar made") > 0;
        if (!made && std::chrono::steady_clock::now() < s_giveUp) return;
        FrameDuringLogin& d = s_during;
        d.seen = true;
        d.frameVisible = s_frame->IsWindowVisible() != FALSE;
        d.miniToolBar = s_frame->MiniToolBar() && ::IsWindow(s_frame->MiniToolBar()->GetHWND());
        d.layoutsMenu = s_frame->LayoutsMenu() != nullptr;
        d.statusBar = s_frame->StatusBar() != nullptr;
        d.scrollingBar = s_frame->ScrollInfoBar() != nullptr;
        d.statusBarPublished = g_MypStockStatusBar != nullptr;
        d.logSize = g_log.size();
        s_dialog->EndDialog(IDOK);
    }
};

// While the login dialog waits, the hidden frame makes what does not depend on the sign-in (the
// mini tool bar, the menus, the floating windows); the pages, the bottom bars that show the
// sessions' messages and what is published to the rest of the program come after the login, in
// their order.
TEST_F(FrameWindowTest, TheHiddenFrameMakesItsPartsWhileTheLoginDialogWaits) {
    FloatingWnd valueBar;
    valueBarFactory = [&](CWnd*, CPoint position) {
        g_log.push_back("value bar made");
        valueBar.Make(CRect(position.x, position.y, position.x + 200, position.y + 30), false);
        return &valueBar;
    };
    CMyScrollInfoBar bar;
    scrollInfoBarFactory = [&bar](CWnd* owner, UINT id) -> CWnd* {
        g_log.push_back("scrolling bar made");
        if (!bar.Create(owner, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return nullptr;
        g_MyScrollInfoStatus = &bar;
        return &bar;
    };
    childViewFactory = [this]() -> CChildView* {
        ModalLoginChildView::s_frame = frame;
        return new ModalLoginChildView;
    };
    // The frame is hidden while its child view logs in, as at start-up.
    MakeFrame(1, false);

    const FrameDuringLogin& d = ModalLoginChildView::s_during;
    ASSERT_TRUE(d.seen) << "the login dialog never went idle";
    EXPECT_FALSE(d.frameVisible);
    EXPECT_TRUE(d.miniToolBar);
    EXPECT_TRUE(d.layoutsMenu);
    EXPECT_FALSE(d.statusBar);
    EXPECT_FALSE(d.scrollingBar);
    EXPECT_FALSE(d.statusBarPublished);
    // Nothing of the sign-in ran while the dialog stood: the pages and the bars come after it,
    // the quote table first, then the first feature, then the bottom bars.
    const std::vector<std::string> during(g_log.begin(),
                                          g_log.begin() + static_cast<std::ptrdiff_t>(d.logSize));
    EXPECT_EQ(std::count(during.begin(), during.end(), "activate 0 0"), 0);
    const std::vector<std::string> after(g_log.begin() + static_cast<std::ptrdiff_t>(d.logSize), g_log.end());
    const std::vector<std::string> expected{"login over", "activate 0 0", "activate 20 0",
                                            "scrolling bar made"};
    std::vector<std::string> seen;
    for (const std::string& e : after)
        if (std::find(expected.begin(), expected.end(), e) != expected.end()) seen.push_back(e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(static_cast<void*>(g_MypStockStatusBar), static_cast<void*>(frame->StatusBar()));

    ::DestroyWindow(hwnd);
    hwnd = nullptr;
    PumpPending();
    g_MyScrollInfoStatus = nullptr;
    valueBar.DestroyWindow();
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// A panel view that shows rankings, as the ranking grid does.
class RankingPanel : public CPlaceholderPage, public CRankingGridPage {
public:
    RankingPanel() : CPlaceholderPage(2, "CRankingPanel", "综合排名") {}
    short MakeGroupByInputStr(CString) override { return 0; }
    DWORD GetGroupKind() const override { return kind; }
    DWORD kind = 0;
};

short QuoteTableRanking(const char* code) {
    CGroup group;
    return group.QuoteTableMakeGroupByInputStr(code);
}

// The ranking menu of a panel view (1384): the item of the view's group checked, the chosen
// ranking given to the view; nothing without a view.
TEST_F(FrameWindowTest, RankingMenuOfAPanelView) {
    MakeFrame();
    RankingPanel panel;
    CGroup chiNext;
    chiNext.MakeGroup(QuoteTableRanking("612"));
    panel.kind = chiNext.m_dwType;
    int shown = 0;
    std::vector<UINT> checked;
    platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& popup) {
        ++shown;
        for (UINT id = 30080; id <= 30090; ++id) {
            const UINT state = popup.GetMenuState(id, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & MF_CHECKED)) checked.push_back(id);
        }
        return 30082u;  // 深证A股
    });
    ::SendMessage(hwnd, 1384, 0, 0);
    EXPECT_EQ(shown, 0);
    ::SendMessage(hwnd, 1384, 0, reinterpret_cast<LPARAM>(static_cast<CPanelView*>(&panel)));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(checked, std::vector<UINT>{30090});
    EXPECT_EQ(panel.Calls(), std::vector<std::string>{"SetGroup " + std::to_string(QuoteTableRanking("63"))});
}

TEST_F(FrameWindowTest, LayoutsContextMenu) {
    fs::remove_all(testsupport::ProgramFolder() / "defineuser" / "workspace");
    WriteLayout("A.ws", "K1");
    MakeFrame();
    for (UINT choice : {40002u, 2001u, 0u}) {
        bool checked = false;
        platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& popup) {
            // The child view's handlers ran before the menu showed.
            checked = (popup.GetMenuState(40004, MF_BYCOMMAND) & MF_CHECKED) != 0;
            return choice;
        });
        g_log.clear();
        ::SendMessage(hwnd, 1381, 300, 200);
        EXPECT_TRUE(checked) << choice;
        if (choice)
            EXPECT_EQ(g_log, std::vector<std::string>{"command " + std::to_string(choice)});
        else
            EXPECT_TRUE(g_log.empty());
    }
    fs::remove_all(testsupport::ProgramFolder() / "defineuser" / "workspace");
}

// What the user-file reader and writer found is said over the frame: what waited while the
// frame was made in one box, whatever comes later as it comes, several at once in one box.
TEST_F(FrameWindowTest, NoticesOfTheUsersFilesAreSaidInOneBox) {
    const fs::path folder = testsupport::MakeTempDir("noticed");
    auto damage = [&](const char* name) {
        testsupport::WriteBytes(folder / name, "damaged");
        const std::string path = platform::FromNativePath((folder / name).string());
        platform::ReadUserFile(path.c_str(), 64, platform::UserFileKind{}, [](std::string_view) {
            return platform::UserFileCheck{true, std::nullopt};
        });
        return platform::ShownPath(path);
    };
    std::vector<platform::ui::MessageBoxInfo> boxes;
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
        boxes.push_back(box);
        return IDOK;
    });
    platform::TakeUserFileNotices();
    const std::string first = damage("first.dat");
    const std::string second = damage("second.dat");
    MakeFrame();
    ASSERT_TRUE(Pump([&] { return !boxes.empty(); }));
    PumpPending();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "文件损坏");
    for (const std::string& shown : {first, second}) {
        EXPECT_NE(boxes[0].text.find(shown + " 已损坏，原文件已另存为 " + shown + ".bak"), std::string::npos)
            << boxes[0].text;
    }
    // Found later: said then, in a box of its own, over the frame.
    const std::string third = damage("third.dat");
    ASSERT_TRUE(Pump([&] { return boxes.size() == 2; }));
    EXPECT_NE(boxes[1].text.find(third), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].owner, hwnd);
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
}

}  // namespace
}  // namespace frametest

// The exit prompt and the start-up layout dialog on the headless display, driven as a person
// would: the dialogs run modally and a driver window acts on them from inside their loop.
#include "FrameFixture.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/PromptExitDlg.h"
#include "src/mktdesk/SettingLayoutEnterDlg.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/MyWebBrowser2.h"

#include "platform/controls/Button.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using frametest::FrameWindowTest;

// Runs steps against the shown dialog of that caption, one step per tick of its timer, from
// inside the dialog's modal loop. A step returns false to be tried again at the next tick.
// A step that pumps messages itself lets the timer tick inside it: that tick is passed over,
// so no step runs inside another or twice.
class DialogDriver : public CWnd {
public:
    using Step = std::function<bool(HWND dialog)>;

    // The caption finds the dialog; `skip` names a window that has the same caption and must not
    // be taken for it, or is null when there is none. Build the driver before the call that opens
    // the dialog, since that call returns only once the dialog is closed. The steps here capture
    // test locals by reference, so those locals are declared before the driver and outlive it.
    DialogDriver(std::string caption, HWND skip, std::vector<Step> steps)
        : m_caption(std::move(caption)), m_skip(skip), m_steps(std::move(steps)) {
        // Created without WS_VISIBLE, this window exists only to receive the timer.
        CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        // Whichever message loop is running delivers the ticks, including a dialog's modal loop.
        // That is how a step gets in while the test itself is blocked.
        SetTimer(1, 20, nullptr);
    }
    ~DialogDriver() override { DestroyWindow(); }
    // Counts completed steps, so it stays false if the dialog closed before the last step had its
    // turn.
    bool Finished() const { return m_next == m_steps.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (m_inStep || Finished()) return;
        HWND dialog = nullptr;
        // Passing the last hit back in makes FindWindowEx go on behind it, so several windows with
        // one caption are all looked at. The break keeps the accepted handle; running out of
        // windows leaves null.
        while ((dialog = ::FindWindowEx(nullptr, dialog, nullptr, m_caption.c_str())) != nullptr)
            if (dialog != m_skip && ::IsWindowVisible(dialog)) break;
        // No visible dialog means the step stays due and is looked at again next tick. A step that
        // closes the dialog must therefore be the last one.
        if (!dialog) return;
        m_inStep = true;
        const bool done = m_steps[m_next](dialog);
        m_inStep = false;
        if (done) ++m_next;
    }

private:
    std::string m_caption;
    HWND m_skip;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_inStep = false;
};

// Gives a child's rectangle in the dialog's client coordinates. With the client origin at screen
// (100, 50), a button at (480, 360)-(554, 382) becomes (380, 310, 454, 332).
CRect ChildRect(HWND dialog, UINT id) {
    CRect r;
    ::GetWindowRect(::GetDlgItem(dialog, static_cast<int>(id)), &r);
    // Only the top left corner is converted; width and height are the same in both coordinate
    // systems and are added back.
    POINT corner{r.left, r.top};
    ::ScreenToClient(dialog, &corner);
    return CRect(corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height());
}

// Clicks the middle of the child through the dialog's coordinates: (380, 310, 454, 332) is clicked
// at (417, 321).
void ClickChild(HWND dialog, UINT id) {
    const CRect r = ChildRect(dialog, id);
    hl::ClickClient(dialog, POINT{r.left + r.Width() / 2, r.top + r.Height() / 2});
}

std::string Picture(const char* name) {
    return (testsupport::PictureFolder() / name).string();
}

// ---- the exit prompt ----

class ExitPromptTest : public FrameWindowTest {
protected:
    void SetUp() override {
        FrameWindowTest::SetUp();
        testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                                "[INTERFACE_SVR]\r\nUC=https://uc.example.com\r\n");
        // Set after the base SetUp, which has saved the old value for its TearDown to put back.
        // This value and the next two return as prd, comp and lid in the expected page address.
        g_MySysVerType = 7;
        g_MyAgentID = 1203;
        // An ampersand, a space and non-ASCII characters make the address test cover each kind of
        // escaping.
        std::strcpy(g_MyUserCode, "a&b 用户");
        platform::SetCurrentWinThread(&m_thread);
        promptFactory = &mktdesk::MakeExitPrompt;
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        // The base TearDown destroys the frame, so the thread lets go of it first; the current
        // thread is then cleared before m_thread itself goes away with the fixture.
        m_thread.m_pMainWnd = nullptr;
        platform::SetCurrentWinThread(nullptr);
        FrameWindowTest::TearDown();
    }
    // Kept out of SetUp because the address test needs no frame. The frame gets the caption the
    // prompt will also carry, which is why the drivers in these tests skip hwnd.
    void MakeMainFrame() {
        MakeFrame();
        frame->SetWindowText(kCaption);
        m_thread.m_pMainWnd = frame;
    }
    static constexpr const char* kCaption = "行情终端";

    CWinThread m_thread;
};

// WM_CLOSE is sent, not posted, so the call comes back only after the prompt has ended. Meanwhile
// the first step records the layout and the second sends the page request that closes the prompt;
// the checks run afterwards on the recorded values.
TEST_F(ExitPromptTest, ShowsTheExitPageAboveThreeButtonsAndClosesOnAPageRequest) {
    MakeMainFrame();
    CWebPageMngCtrlEx page;
    ASSERT_TRUE(page.Create(CRect(0, 0, 200, 100), frame->ChildView(), 600));
    frame->ChildView()->m_pCurView = &page;
    std::string address, caption;
    std::vector<CRect> buttons;
    CRect window, browser;
    DialogDriver driver(
        kCaption, hwnd,
        {[&](HWND dialog) {
             hl::PumpPending(200);
             hl::SaveWindowPng(dialog, Picture("prompt_exit_dlg.png"));
             // The browser is recognised by its C++ type among the direct children. A child
             // without a permanent CWnd yields null, which the cast passes on as null.
             for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                 if (auto* b = dynamic_cast<CmyWebBrowser2*>(CWnd::FromHandlePermanent(child))) {
                     address = b->GetLocationURL().GetString();
                     browser = ChildRect(dialog, static_cast<UINT>(::GetDlgCtrlID(child)));
                 }
             // Ids in left-to-right order, so buttons[0] is the button that returns 3.
             for (UINT id : {3u, 1u, 2u}) buttons.push_back(ChildRect(dialog, id));
             char text[64] = {};
             ::GetWindowText(dialog, text, sizeof text);
             caption = text;
             ::GetWindowRect(dialog, &window);
             return true;
         },
         [&](HWND) {
             // A page of the service asks for a web address while the prompt is open.
             std::vector<char> bytes(offsetof(mktdesk::WebPageRequest, title) + 16, '\0');
             // The buffer reaches 16 bytes past the start of title, enough for the six UTF-8 bytes
             // and terminator copied there. SendMessage waits for the handler, so the buffer only
             // has to live until then.
             auto* request = reinterpret_cast<mktdesk::WebPageRequest*>(bytes.data());
             request->kind = 2;
             std::strcpy(request->url, "https://service.example/news");
             std::strcpy(request->title, "新闻");
             ::SendMessage(hwnd, 1148, reinterpret_cast<WPARAM>(request), 0);
             return true;
         }});
    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    // Both steps ran, so the prompt was still open after the first and no button was clicked to
    // end it.
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(::IsWindow(hwnd));  // the prompt ended as Cancel: the terminal keeps running
    // An unescaped ampersand in the user code would start a new parameter, so it must arrive as
    // %26; the space becomes + and each UTF-8 byte of the two characters its own %XX.
    EXPECT_EQ(address,
              "https://uc.example.com/zhongduan/index.php/index/dmrsubpage/"
              "exitad?prd=7&comp=1203&lid=a%26b+%E7%94%A8%E6%88%B7");
    EXPECT_EQ(caption, kCaption);
    EXPECT_EQ(window.Width(), 610);
    EXPECT_EQ(window.Height(), 360);
    // The page fills the full width and leaves 360 - 310 = 50 pixels below it for the buttons.
    EXPECT_EQ(browser, CRect(0, 0, 610, 310));
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0], CRect(280, 310, 354, 332));  // 重新登录
    EXPECT_EQ(buttons[1], CRect(380, 310, 454, 332));  // 退出
    EXPECT_EQ(buttons[2], CRect(480, 310, 554, 332));  // 取消
    // The page is a local, so the child view must drop its pointer before the page is destroyed;
    // the frame lives on until TearDown.
    frame->ChildView()->m_pCurView = nullptr;
    page.DestroyWindow();
}

// The x values fall inside the button rectangles of the layout test: 300 in 280-354, 400 in
// 380-454, 500 in 480-554, with y 320 in 310-332.
TEST_F(ExitPromptTest, TheButtonsGiveThreeOneAndTwoFromLeftToRight) {
    MakeMainFrame();
    for (const auto& [x, expected] : std::vector<std::pair<int, int>>{{300, 3}, {400, 1}, {500, 2}}) {
        auto prompt = mktdesk::MakeExitPrompt();
        // The init-capture copies x because a structured binding cannot be captured directly
        // before C++20.
        DialogDriver driver(kCaption, hwnd, {[x = x](HWND dialog) {
                                hl::ClickClient(dialog, POINT{x, 320});
                                return true;
                            }});
        EXPECT_EQ(prompt->DoModal(frame), expected) << x;
    }
}

TEST_F(ExitPromptTest, AMissingServiceFileStillOpensThePromptWithThePathAlone) {
    std::remove((testsupport::ProgramFolder() / "vexourl.ini").string().c_str());
    CPromptExitDlg dialog(nullptr);
    // The first eight characters already belong to the path, which shows that no host stands
    // before it.
    EXPECT_EQ(CPromptExitDlg::MakePageAddress().Left(8), "/zhongdu");
}

// ---- the start-up layout dialog ----

class StartLayoutTest : public FrameWindowTest {
protected:
    void SetUp() override {
        FrameWindowTest::SetUp();
        g_MyLayoutItemArray.RemoveAll();
        for (const auto& [name, shortcut] : std::vector<std::pair<const char*, const char*>>{
                 {"盯盘", ".01"}, {"短线", ".02"}, {"资金", ".03"}})
            g_MyLayoutItemArray.Add(LAYOUTITEM{name, shortcut});
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        g_MyLayoutItemArray.RemoveAll();
        FrameWindowTest::TearDown();
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ui::TakeMessageBoxLog()) texts.push_back(box.text);
        return texts;
    }
    static bool ListEnabled(HWND dialog) {
        return ::IsWindowEnabled(::GetDlgItem(dialog, CSettingLayoutEnterDlg::kListId));
    }
    static bool Checked(HWND dialog) {
        return ::SendMessage(::GetDlgItem(dialog, CSettingLayoutEnterDlg::kCheckId), BM_GETCHECK, 0, 0) ==
               BST_CHECKED;
    }
    // Answers each message box with IDOK for as long as the fixture lives, so a test gets past a
    // box with nobody there to click it.
    platform::ui::ScopedMessageBoxResponder answerOk{
        [](const platform::ui::MessageBoxInfo&) { return IDOK; }};
};

// The stored shortcut matches a row, so the dialog opens checked with the list enabled, and Enter
// alone hands the same shortcut back.
TEST_F(StartLayoutTest, EnterTakesTheCurrentLayoutAgain) {
    g_MySetEnteryLayout(".02");
    bool enabled = false, checked = false;
    DialogDriver driver("设置初始化版面", nullptr, {[&](HWND dialog) {
                            hl::PumpPending(200);
                            hl::SaveWindowPng(dialog, Picture("setting_layout_enter_dlg.png"));
                            enabled = ListEnabled(dialog);
                            checked = Checked(dialog);
                            hl::PressKey(VK_RETURN);
                            return true;
                        }});
    mktdesk::StartLayoutChoice choice;
    EXPECT_TRUE(mktdesk::MakeRealChildViewDialogs()->RunStartLayout(nullptr, choice));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(choice.useAtStartUp);
    EXPECT_EQ(choice.shortcut, ".02");
    EXPECT_EQ(Messages(), std::vector<std::string>{"\r\n提示：需要设置的初始版面下次进入系统后才生效!"});
}

// A step that runs the loop itself for several ticks of the driver's timer (as one that waits
// for a picture does on a slow machine) still runs once, and the next step follows it.
TEST_F(StartLayoutTest, AStepThatRunsTheLoopLongerThanATickRunsOnce) {
    g_MySetEnteryLayout(".02");
    int firstRuns = 0, secondRuns = 0;
    DialogDriver driver("设置初始化版面", nullptr,
                        {[&](HWND) {
                             ++firstRuns;
                             const DWORD start = ::GetTickCount();
                             // At 20 ms a tick, about seven ticks can arrive in these 150 ms, and
                             // the driver has to pass over them. The unsigned subtraction stays
                             // right when the counter wraps: from 4294967290 to 144 is 150.
                             hl::PumpUntil([&] { return ::GetTickCount() - start >= 150; }, 5000);
                             return true;
                         },
                         [&](HWND dialog) {
                             ++secondRuns;
                             ClickChild(dialog, IDCANCEL);
                             return true;
                         }});
    mktdesk::StartLayoutChoice choice;
    EXPECT_FALSE(mktdesk::MakeRealChildViewDialogs()->RunStartLayout(nullptr, choice));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_TRUE(driver.Finished());
}

TEST_F(StartLayoutTest, UncheckingDisablesTheListAndChoosesNoLayout) {
    g_MySetEnteryLayout(".03");
    // Starts at the opposite of the expected value, so the check fails if the step never ran.
    bool enabledAfter = true;
    DialogDriver driver("设置初始化版面", nullptr,
                        {[&](HWND dialog) {
                             ClickChild(dialog, CSettingLayoutEnterDlg::kCheckId);
                             return true;
                         },
                         [&](HWND dialog) {
                             enabledAfter = ListEnabled(dialog);
                             ClickChild(dialog, IDOK);
                             return true;
                         }});
    mktdesk::StartLayoutChoice choice;
    EXPECT_TRUE(mktdesk::MakeRealChildViewDialogs()->RunStartLayout(nullptr, choice));
    EXPECT_FALSE(enabledAfter);
    // OK with the box cleared still counts as accepted, but it brings no layout and no notice
    // about the next start.
    EXPECT_FALSE(choice.useAtStartUp);
    EXPECT_TRUE(Messages().empty());
}

// No row has .09, so nothing is selected when the box gets checked. Enter then brings up a message
// instead of closing, the third step still finds the dialog, and only Cancel ends it, with false.
TEST_F(StartLayoutTest, AStaleShortcutOpensUncheckedAndACheckWithoutARowAsksForOne) {
    g_MySetEnteryLayout(".09");
    bool enabledAtOpen = true, checkedAtOpen = true, enabledAfterCheck = false, stillOpen = false;
    DialogDriver driver("设置初始化版面", nullptr,
                        {[&](HWND dialog) {
                             enabledAtOpen = ListEnabled(dialog);
                             checkedAtOpen = Checked(dialog);
                             ClickChild(dialog, CSettingLayoutEnterDlg::kCheckId);
                             return true;
                         },
                         [&](HWND dialog) {
                             enabledAfterCheck = ListEnabled(dialog);
                             hl::PressKey(VK_RETURN);
                             return true;
                         },
                         [&](HWND dialog) {
                             stillOpen = ::IsWindowVisible(dialog);
                             ClickChild(dialog, IDCANCEL);
                             return true;
                         }});
    mktdesk::StartLayoutChoice choice;
    EXPECT_FALSE(mktdesk::MakeRealChildViewDialogs()->RunStartLayout(nullptr, choice));
    EXPECT_FALSE(enabledAtOpen);
    EXPECT_FALSE(checkedAtOpen);
    EXPECT_TRUE(enabledAfterCheck);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Messages(), std::vector<std::string>{"请选择初始进入的版面"});
}

}  // namespace

// The replay dialog against an owner window that records the replay messages it gets and, as
// the main quote page does, reports every new replay time back (22054, then 22035).
#include "ChildViewFixture.h"

#include "src/intradaychart/DlgPlayStock.h"

#include "platform/afx/DateTime.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/Slider.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Sent = std::vector<std::pair<UINT, LPARAM>>;

// Runs the steps one by one from a thread timer while a modal loop turns.
struct Stepper {
    // s_next moves on before the step runs, so a step that turns a message loop itself lets the
    // next tick start the following step, not the same one again. Ticks after the last step do
    // nothing.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (s_steps && s_next < s_steps->size()) (*s_steps)[s_next++]();
    }
    // Points at a vector owned by the test, so it has to be cleared before that vector goes out of
    // scope.
    static inline std::vector<std::function<void()>>* s_steps = nullptr;
    static inline size_t s_next = 0;
};

// Keeps the number and lParam of the replay messages, answers them with 0 and passes the rest on
// to CWnd. A new time (2044) is reported back by SendMessage from inside the handler, so the
// dialog's picker and slider are already updated when its own send returns.
class RecordingOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const bool replay = (message >= 2035 && message <= 2044) || message == 3055 || message == 3058;
        if (replay) {
            sent.emplace_back(message, lParam);
            if (message == 2044 && report && report->m_hWnd) {
                report->SendMessage(CDlgPlayStock::kSetPlayTime, 0, lParam);
                report->SendMessage(CDlgPlayStock::kSetPlayPos, 0, lParam);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Empties the list as it hands it over, so a check sees just the messages sent since the last
    // Take.
    Sent Take() { return std::exchange(sent, {}); }
    Sent sent;
    CWnd* report = nullptr;  // the dialog the new times are reported to
};

class DlgPlayStockTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
        ASSERT_TRUE(
            owner.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override { platform::display::headless::DestroyThreadWindows(); }

    // The dialog modeless on the owner, the reports switched on.
    void Open() {
        // The reports are switched on after Create, so nothing sent while the window is built is
        // answered. Take then drops whatever opening the dialog has sent.
        ASSERT_TRUE(dialog.Create());
        owner.report = &dialog;
        dialog.ShowWindow(SW_SHOW);
        owner.Take();
    }
    // Sends the dialog the command a pressed button would send. It goes past the button itself, so
    // it works on a hidden or disabled one too.
    void Click(UINT id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
    }
    // TBM_SETPOS moves the thumb without notifying the parent, so the WM_HSCROLL that a user's
    // move would cause is sent by hand afterwards.
    void Scroll(int pos, UINT code) {
        HWND slider = ::GetDlgItem(dialog.m_hWnd, CDlgPlayStock::kSlider);
        ::SendMessage(slider, TBM_SETPOS, TRUE, pos);
        dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(slider));
    }
    int SliderPos() {
        return static_cast<int>(
            ::SendMessage(::GetDlgItem(dialog.m_hWnd, CDlgPlayStock::kSlider), TBM_GETPOS, 0, 0));
    }
    CString SpeedText() {
        CString s;
        dialog.GetDlgItemText(CDlgPlayStock::kSpeedEdit, s);
        return s;
    }
    // The time as one number HHMMSS, the form the replay messages carry: 9:30:00 gives 93000.
    LONG PickerTime() {
        SYSTEMTIME st{};
        ::SendMessage(::GetDlgItem(dialog.m_hWnd, CDlgPlayStock::kTimePicker), DTM_GETSYSTEMTIME, 0,
                      reinterpret_cast<LPARAM>(&st));
        return st.wHour * 10000 + st.wMinute * 100 + st.wSecond;
    }
    bool Visible(UINT id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    bool Enabled(UINT id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

    // Declared before the dialog, which is built with its address, so the owner is also destroyed
    // after it.
    RecordingOwner owner;
    CDlgPlayStock dialog{&owner};
};

// The steps run in order on one dialog. Play and pause both send the picker's time and then the
// speed twice before their own message; restart sends 2040 and 2039 first and the time and speed
// last. The comparison is exact, so an added or dropped message fails.
TEST_F(DlgPlayStockTest, ButtonsSendTheirMessageSequences) {
    Open();
    struct Step {
        const char* what;
        std::function<void()> act;
        Sent want;
    } steps[] = {
        {"play", [&] { Click(CDlgPlayStock::kPlay); }, {{2044, 93000}, {3055, 10}, {3055, 10}, {2035, 0}}},
        {"pause", [&] { Click(CDlgPlayStock::kPause); }, {{2044, 93000}, {3055, 10}, {3055, 10}, {2039, 0}}},
        {"restart",
         [&] { Click(CDlgPlayStock::kRestart); },
         {{2040, 0}, {2039, 0}, {2044, 93000}, {3055, 10}, {3055, 10}}},
        {"back", [&] { Click(CDlgPlayStock::kBack); }, {{2037, 0}}},
        {"forward", [&] { Click(CDlgPlayStock::kForward); }, {{2038, 0}}},
        {"end", [&] { Click(CDlgPlayStock::kToEnd); }, {{2041, 0}}},
        {"enter does nothing", [&] { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }, {}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(owner.Take(), s.want) << s.what;
    }
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
}

TEST_F(DlgPlayStockTest, PlayHidesItselfAndLocksTheInputsUntilAnotherButton) {
    Open();
    Click(CDlgPlayStock::kPlay);
    EXPECT_FALSE(Visible(CDlgPlayStock::kPlay));
    EXPECT_TRUE(Visible(CDlgPlayStock::kPause));
    EXPECT_FALSE(Enabled(CDlgPlayStock::kSpeedEdit));
    EXPECT_FALSE(Enabled(CDlgPlayStock::kTimePicker));
    Click(CDlgPlayStock::kForward);
    EXPECT_TRUE(Visible(CDlgPlayStock::kPlay));
    EXPECT_FALSE(Visible(CDlgPlayStock::kPause));
    EXPECT_TRUE(Enabled(CDlgPlayStock::kSpeedEdit));
    EXPECT_TRUE(Enabled(CDlgPlayStock::kTimePicker));
    // The second press of the same place pauses.
    Click(CDlgPlayStock::kPlay);
    // Drops what play sent, so that back() below can come from the pause click alone.
    owner.Take();
    Click(CDlgPlayStock::kPause);
    EXPECT_EQ(owner.Take().back(), (std::pair<UINT, LPARAM>{2039, 0}));
}

// The three ways out must send the same messages in the same order. A new dialog is made for each
// case because the case before has ended its own.
TEST_F(DlgPlayStockTest, EscapeCloseAndExitEndTheReplay) {
    const Sent ending = {{2041, 0}, {2039, 0}, {3058, 0}};
    struct Case {
        const char* what;
        std::function<void(CDlgPlayStock&)> act;
    } cases[] = {
        {"escape",
         [](CDlgPlayStock& d) {
             MSG msg{d.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
             EXPECT_TRUE(d.PreTranslateMessage(&msg));
         }},
        {"close box", [](CDlgPlayStock& d) { d.SendMessage(WM_CLOSE); }},
        {"command 805", [](CDlgPlayStock& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(805, BN_CLICKED), 0); }},
    };
    for (const Case& c : cases) {
        CDlgPlayStock d(&owner);
        ASSERT_TRUE(d.Create());
        d.ShowWindow(SW_SHOW);
        owner.Take();
        c.act(d);
        EXPECT_EQ(owner.Take(), ending) << c.what;
        // The window may disappear only after queued messages are handled, so the loop is pumped
        // for up to a second.
        EXPECT_TRUE(
            platform::display::headless::PumpUntil([&] { return !::IsWindowVisible(d.m_hWnd); }, 1000))
            << c.what;
    }
}

// Positions count trading minutes from 9:30 and skip the lunch break: 119 is 11:29, 120 is already
// 13:00 and 240 is 15:00. The last three scroll codes must send nothing, although the slider
// stands at a valid position.
TEST_F(DlgPlayStockTest, TheSliderCountsTradingMinutes) {
    Open();
    struct Case {
        int pos;
        UINT code;
        LPARAM sent;  // 0: nothing
    } cases[] = {
        {119, TB_THUMBPOSITION, 112900},
        {120, TB_THUMBTRACK, 130000},
        {240, TB_LINEDOWN, 150000},
        {0, TB_LINEUP, 93000},
        {45, TB_PAGEDOWN, 101500},
        {30, TB_TOP, 100000},
        {60, TB_PAGEUP, 0},
        {60, TB_BOTTOM, 0},
        {60, TB_ENDTRACK, 0},
    };
    for (const Case& c : cases) {
        owner.report = nullptr;
        Scroll(c.pos, c.code);
        const Sent sent = owner.Take();
        if (c.sent == 0) {
            EXPECT_TRUE(sent.empty()) << c.pos << " " << c.code;
        } else {
            EXPECT_EQ(sent, (Sent{{2044, c.sent}})) << c.pos;
        }
    }
}

// The way back from time to position: 13:30 is 120 + 30 = 150 and 11:30 is 120, the place that
// 13:00 has when the slider is moved. 12:00 lies in the break and gives 0; it follows 150, so the
// thumb really has to move for it.
TEST_F(DlgPlayStockTest, OwnerReportsMoveTheSliderAndThePicker) {
    Open();
    struct Case {
        LONG time;
        int pos;
    } positions[] = {{101500, 45}, {133000, 150}, {120000, 0}, {93000, 0}, {113000, 120}, {150000, 240}};
    for (const Case& c : positions) {
        dialog.SendMessage(CDlgPlayStock::kSetPlayPos, 0, c.time);
        EXPECT_EQ(SliderPos(), c.pos) << c.time;
    }
    // The time: from 15:00 on the replay stops before the picker shows it.
    dialog.SendMessage(CDlgPlayStock::kSetPlayTime, 0, 101520);
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(PickerTime(), 101520);
    dialog.SendMessage(CDlgPlayStock::kSetPlayTime, 0, 150000);
    EXPECT_EQ(owner.Take(), (Sent{{2039, 0}}));
    EXPECT_EQ(PickerTime(), 150000);
    // A report of a slider move comes back as the new time.
    Scroll(120, TB_THUMBPOSITION);
    // The whole round trip: the move sends 2044 with 130000, the owner reports that time back, and
    // the dialog sets its picker and slider from the report.
    EXPECT_EQ(PickerTime(), 130000);
    EXPECT_EQ(SliderPos(), 120);
}

TEST_F(DlgPlayStockTest, TheSpeedStaysBetweenOneAndSixHundred) {
    Open();
    std::vector<std::string> boxes;
    // Answers the message box at once and keeps its text; otherwise the modal box would wait for a
    // user.
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    dialog.SetDlgItemText(CDlgPlayStock::kSpeedEdit, "700");
    EXPECT_EQ(SpeedText(), "600");
    EXPECT_EQ(boxes, std::vector<std::string>{"速度值不能超过600(10分钟)！"});
    // Values below the range are raised to 1 without a box, which is why the count at the end is
    // still 1.
    dialog.SetDlgItemText(CDlgPlayStock::kSpeedEdit, "0");
    EXPECT_EQ(SpeedText(), "1");
    dialog.SetDlgItemText(CDlgPlayStock::kSpeedEdit, "");
    EXPECT_EQ(SpeedText(), "1");
    Click(CDlgPlayStock::kPlay);
    EXPECT_EQ(owner.Take(), (Sent{{2044, 93000}, {3055, 1}, {3055, 1}, {2035, 0}}));
    // Play has disabled the edit, but text set by the program still arrives. 600 is the upper
    // limit itself and is accepted without a box.
    dialog.SetDlgItemText(CDlgPlayStock::kSpeedEdit, "600");
    Click(CDlgPlayStock::kRestart);
    EXPECT_EQ(owner.Take(), (Sent{{2040, 0}, {2039, 0}, {2044, 93000}, {3055, 600}, {3055, 600}}));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DlgPlayStockTest, TheDialogStandsAtItsPlaceWithItsSixButtons) {
    Open();
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(700, 10));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, "分时回放");
    // Play and pause (800 and 799) share the place at 5, since one is hidden while the other
    // shows. The rest follow at steps of 49 pixels.
    const std::pair<UINT, int> buttons[] = {{800, 5},   {799, 5},   {801, 54},
                                            {802, 103}, {803, 152}, {804, 201}};
    for (const auto& [id, x] : buttons) {
        CWnd* button = dialog.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        // The cast succeeds only if the dialog has attached its own button objects to the
        // controls; a plain CWnd wrapper would give null.
        EXPECT_NE(dynamic_cast<CmyXPButton*>(button), nullptr) << id;
        CRect rc;
        button->GetWindowRect(&rc);
        dialog.ScreenToClient(&rc);
        EXPECT_EQ(rc.TopLeft(), CPoint(x, 5)) << id;
        CString text;
        button->GetWindowText(text);
        EXPECT_TRUE(text.IsEmpty()) << id;
    }
    EXPECT_EQ(::SendMessage(::GetDlgItem(dialog.m_hWnd, CDlgPlayStock::kSlider), TBM_GETRANGEMAX, 0, 0), 240);
    EXPECT_EQ(SpeedText(), "10");
    EXPECT_EQ(PickerTime(), 93000);
    EXPECT_FALSE(Visible(CDlgPlayStock::kSpin));
    dialog.SendMessage(CDlgPlayStock::kSetPlayPos, 0, 103000);
    dialog.SendMessage(CDlgPlayStock::kSetPlayTime, 0, 103000);
    dialog.UpdateWindow();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(dialog.m_hWnd,
                                                           shelltest::PngFolder() + "/replay_dialog.png"));
}

// DoModal does not return until the dialog ends, so the steps have to run from a timer inside its
// loop. The expected list is play's four messages, the 2039 caused by the 15:00 report, and the
// three that escape sends.
TEST_F(DlgPlayStockTest, TheTerminalRunsItModally) {
    std::vector<std::function<void()>> steps = {
        [&] {
            owner.report = &dialog;
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgPlayStock::kPlay, BN_CLICKED), 0);
        },
        [&] { dialog.SendMessage(CDlgPlayStock::kSetPlayTime, 0, 150000); },
        [&] {
            MSG msg{dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
            dialog.PreTranslateMessage(&msg);
        },
    };
    Stepper::s_steps = &steps;
    // Without a window the timer belongs to the thread, and the modal loop itself dispatches its
    // ticks to Stepper::Tick.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, &Stepper::Tick);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    Stepper::s_steps = nullptr;
    Stepper::s_next = 0;
    EXPECT_EQ(
        owner.Take(),
        (Sent{{2044, 93000}, {3055, 10}, {3055, 10}, {2035, 0}, {2039, 0}, {2041, 0}, {2039, 0}, {3058, 0}}));
}

}  // namespace

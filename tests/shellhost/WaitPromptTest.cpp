// The wait prompt with a clock the test moves: default text and the 2-second minimum, the
// display time, hidden parents, restarts, the spinner with and without the animation file,
// and the keys and button that close it.

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/PictureWnd.h"
#include "src/shellhost/WaitPrompt.h"

#include "tests/support/TestSupport.h"

#include "platform/gdi/Image.h"
#include "platform/user/Window.h"

#include <filesystem>
#include <memory>
#include <string>

namespace shelltest {
namespace {

// Drives the wait prompt through its holder with time read from `now`, and then, in a second
// group, a picture window whose parent only counts caption presses. A test moves `now` and sends
// WM_TIMER itself, so expiry is checked without waiting. SetUp replaces the static clock, takes
// the animation file away and makes the host before the holder that is built on it. The clock and
// the file outlive a test, so TearDown puts both back.
class WaitPromptTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
        // The build ships the animation file; each test starts without it.
        if (std::filesystem::exists(GifPath())) shippedGif = testsupport::ReadBytes(GifPath());
        // Removing a file that is not there just returns false, so this needs no check; a real
        // failure throws.
        std::filesystem::remove(GifPath());
        // Clock() hands out a reference, and the function stored here captures this fixture, so it
        // must not stay in place after the test.
        CDlgWaitPromt::Clock() = [this] { return now; };
        ASSERT_TRUE(host.Make(CRect(100, 100, 900, 700)));
        holder = std::make_unique<CShowWaitPromtDlg>(&host);
    }
    void TearDown() override {
        // The holder goes first, while its host still exists and before the clock changes under
        // it.
        holder.reset();
        CDlgWaitPromt::Clock() = [] { return static_cast<int64_t>(std::time(nullptr)); };
        std::filesystem::remove(GifPath());
        // An empty string means that SetUp found no file, and then none is written.
        if (!shippedGif.empty()) testsupport::WriteBytes(GifPath(), shippedGif);
        UiFixture::TearDown();
    }
    static std::filesystem::path GifPath() {
        return testsupport::ProgramFolder() / "definesys/images/dlg_wait_promt.gif";
    }
    CDlgWaitPromt* Prompt() const { return holder->GetPrompt(); }
    bool Shown() const { return ::IsWindowVisible(Prompt()->GetSafeHwnd()) != FALSE; }
    // Moves the clock to `at` seconds and delivers the prompt's one-second tick.
    void TickAt(int64_t at) {
        now = at;
        // SendMessage runs the handler before it returns, so `now` must be set first and the
        // caller can check the result at once.
        Prompt()->SendMessage(WM_TIMER, CDlgWaitPromt::kTimer, 0);
    }

    int64_t now = 1000;
    std::string shippedGif;
    HostWnd host;
    // Declared after the host, so that it is destroyed before it even without the reset in
    // TearDown.
    std::unique_ptr<CShowWaitPromtDlg> holder;
};

TEST_F(WaitPromptTest, ShowsForItsTimeButAtLeastPastTwoSeconds) {
    struct Case {
        const char* text;
        int seconds;
        int lastShownTick;  // seconds after the show at which it is still shown
        int hiddenTick;
    };
    // Shown at 1000 for 10 seconds, the prompt is still up at 1009 and gone at 1010. With 0 or 1
    // second the minimum decides: it is still up at 1002 and goes at 1003.
    const Case cases[] = {{nullptr, 0, 2, 3}, {"正在载入", 10, 9, 10}, {"正在载入", 1, 2, 3}};
    for (const Case& c : cases) {
        // Each case starts from the same moment, since the previous one left the clock at its
        // hiding tick.
        now = 1000;
        holder->show_window(c.text, c.seconds);
        ASSERT_TRUE(Shown()) << c.seconds;
        EXPECT_EQ(Prompt()->GetText(), CString(c.text ? c.text : "请稍后，正在初始化数据...")) << c.seconds;
        CRect rc;
        Prompt()->GetWindowRect(&rc);
        CRect own;
        Prompt()->GetClientRect(&own);
        EXPECT_EQ(rc.Size(), CSize(300, 78));
        // Placed by the size it had, centred and 15 pixels above the middle.
        EXPECT_NEAR(rc.left, 100 + (800 - 300) / 2, 6);
        // For the 800 x 600 host at (100, 100) the expected corner is left 350, top 346, each with
        // 6 pixels of tolerance.
        EXPECT_NEAR(rc.top, 100 + (600 - 78) / 2 - 15, 6);
        TickAt(1000 + c.lastShownTick);
        EXPECT_TRUE(Shown()) << c.seconds;
        TickAt(1000 + c.hiddenTick);
        EXPECT_FALSE(Shown()) << c.seconds;
    }
}

TEST_F(WaitPromptTest, ASecondShowRestartsTheTime) {
    holder->show_window("a", 10);
    TickAt(1008);
    // The first show would end at 1010. This one, made at 1008, runs to 1018, so the prompt must
    // survive the ticks at 1012 and 1017.
    holder->show_window("b", 10);
    TickAt(1012);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Prompt()->GetText(), CString("b"));
    TickAt(1017);
    EXPECT_TRUE(Shown());
    TickAt(1018);
    EXPECT_FALSE(Shown());
    holder->show_window(nullptr, 10);
    // Hiding takes effect at once, without a tick and with the time not yet used up.
    holder->hide_window();
    EXPECT_FALSE(Shown());
}

TEST_F(WaitPromptTest, AHiddenParentNeverShowsIt) {
    host.ShowWindow(SW_HIDE);
    holder->show_window(nullptr, 10);
    EXPECT_FALSE(Shown());
    host.ShowWindow(SW_SHOW);
    // The test asks again after the host is visible; it does not expect the earlier request to be
    // made good.
    holder->show_window(nullptr, 10);
    EXPECT_TRUE(Shown());
}

TEST_F(WaitPromptTest, OnlyTheCloseButtonClosesIt) {
    holder->show_window(nullptr, 10);
    // IDOK is what the Enter key sends in a dialog, and it must not close the prompt.
    Prompt()->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Shown());
    // The point is in screen coordinates and lies inside the prompt, whose corner is near (350,
    // 346). Answering HTCAPTION lets the user drag it by its body.
    EXPECT_EQ(Prompt()->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(400, 380)), HTCAPTION);
    Prompt()->SendMessage(WM_COMMAND, CDlgWaitPromt::kCloseID, 0);
    EXPECT_FALSE(Shown());
}

TEST_F(WaitPromptTest, TheSpinnerPlaysOnlyWithTheAnimationFile) {
    holder->show_window(nullptr, 10);
    EXPECT_FALSE(Prompt()->GetAnimation().IsPlaying());
    EXPECT_FALSE(::IsWindowVisible(Prompt()->GetAnimation().GetSafeHwnd()));
    // This prompt was made without the file, so a new one is made once the file is back.
    holder.reset();

    // The shipped file is a real picture.
    ASSERT_FALSE(shippedGif.empty());
    testsupport::WriteBytes(GifPath(), shippedGif);
    CImage picture;
    ASSERT_EQ(picture.Load(GifPath().string().c_str()), S_OK);
    EXPECT_EQ(picture.GetWidth(), 70);
    holder = std::make_unique<CShowWaitPromtDlg>(&host);
    holder->show_window(nullptr, 10);
    CGIFControl& gif = Prompt()->GetAnimation();
    ASSERT_TRUE(gif.IsPlaying());
    EXPECT_TRUE(::IsWindowVisible(gif.GetSafeHwnd()));
    // Twelve 100-ms frames: 1.2 seconds to come round.
    for (int i = 1; i <= CGIFControl::kFrames; ++i) {
        // Each message advances one frame; the twelfth gives 12 % 12 = 0, back at the first.
        gif.SendMessage(WM_TIMER, CGIFControl::kFrameTimer, 0);
        EXPECT_EQ(gif.GetFrame(), i % CGIFControl::kFrames);
    }
    EXPECT_EQ(CGIFControl::kFrames * CGIFControl::kFrameMs, 1200u);
    gif.SendMessage(WM_TIMER, CGIFControl::kFrameTimer, 0);
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the spinner, so
    // the saved picture shows both.
    Prompt()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(Prompt()->GetSafeHwnd(),
                                                           PngFolder() + "/wait_prompt.png"));
    gif.Stop();
    EXPECT_FALSE(gif.IsPlaying());
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A parent that records caption presses (and does not start a move).
class CaptionHost : public HostWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCLBUTTONDOWN) {
            // Presses with another hit code are swallowed too, but not counted.
            captionPresses += wParam == HTCAPTION ? 1 : 0;
            return 0;
        }
        return HostWnd::WindowProc(message, wParam, lParam);
    }
    int captionPresses = 0;
};

class PictureWndTest : public UiFixture {};

TEST_F(PictureWndTest, ShowsThePictureCentredAndDragsItsParent) {
    testsupport::InstallSkinImages();
    CaptionHost host;
    ASSERT_TRUE(host.Make(CRect(100, 100, 400, 200)));
    CPictureWnd picture;
    ASSERT_TRUE(picture.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 60), &host, 1));
    picture.SetPicture(CString(g_MyExePath) + "definesys\\Images\\statusBar\\Server_Online_Default.png");
    ASSERT_TRUE(picture.HasPicture());
    // Paints now, so that the pixels can be read without running a message loop.
    picture.UpdateWindow();
    const HWND hwnd = picture.GetSafeHwnd();
    using platform::display::headless::ClientPixel;
    EXPECT_EQ(ClientPixel(hwnd, POINT{2, 2}), CPictureWnd::kBackColor);
    // Column 199 is the last of the 200-pixel width, so the line runs along the right edge.
    EXPECT_EQ(ClientPixel(hwnd, POINT{199, 30}), CPictureWnd::kLineColor);
    // The online lamp sits in the picture's lower right corner: (87 + 20, 17 + 20).
    const COLORREF lamp = ClientPixel(hwnd, POINT{87 + 20, 17 + 20});
    // Only the green component is checked, so the exact shade is left open.
    EXPECT_GT(GetGValue(lamp), 150);

    picture.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The count is read right after the press, so the picture must pass it to its parent within
    // the same call.
    EXPECT_EQ(host.captionPresses, 1);
    // The cast selects the overload that takes an id instead of a path.
    picture.SetPicture(static_cast<UINT>(5008));  // by id: nothing changes
    EXPECT_TRUE(picture.HasPicture());
}

}  // namespace
}  // namespace shelltest

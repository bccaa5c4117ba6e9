// The connection notice window: the reason of each mode, the countdown and the one callback at
// the 118th tick, the frame and the keyed picture, and ShowWindow that hides nothing.
#include "src/datalink/ChangeDayDlg.h"

#include "tests/datalink/LoginUiSupport.h"

#include <cstring>
#include <vector>

namespace {

namespace hl = logintest::hl;

struct Call {
    CMyChildView* owner;
    long mode;
};
// Global because the callback is a plain function pointer and can't carry a test's state; SetUp
// empties it for each test.
std::vector<Call> g_calls;

int Record(CMyChildView* owner, long mode) {
    g_calls.push_back({owner, mode});
    return 0;
}

class ChangeDayDlgTest : public logintest::LoginUiTest {
protected:
    void SetUp() override {
        LoginUiTest::SetUp();
        testsupport::InstallSkinImages();
        g_calls.clear();
        // The colour table is shared by the whole process, so the entries changed here are kept
        // and put back in TearDown.
        m_saved0 = g_MyUiColor[0];
        m_saved6 = g_MyUiColor[6];
        g_MyUiColor[0] = RGB(0, 0, 0);
        // The picture test expects this colour in the window's frame.
        g_MyUiColor[6] = RGB(200, 40, 40);
        // Becomes the window's caption, which the countdown test reads back.
        std::strcpy(g_MySysVerName, "行情终端");
    }
    void TearDown() override {
        g_MyUiColor[0] = m_saved0;
        g_MyUiColor[6] = m_saved6;
        LoginUiTest::TearDown();
    }
    DWORD m_saved0 = 0, m_saved6 = 0;
};

TEST_F(ChangeDayDlgTest, ReasonsByMode) {
    struct Case {
        int mode;
        const char* reason;
    };
    // Modes 1 and 5 give the same text.
    for (const Case& c :
         {Case{0, "原因: 当前主站正在进行初始化数据"}, Case{2, "原因: 当前主站正在进行收盘作业"},
          Case{1, "原因: 当前主站被异常断开"}, Case{5, "原因: 当前主站被异常断开"}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_STREQ(CChangeDayDlg::ReasonOf(c.mode), c.reason);
    }
}

TEST_F(ChangeDayDlgTest, CountsDownAndCallsItsOwnerOnce) {
    CChangeDayDlg dialog;
    auto* owner = reinterpret_cast<CMyChildView*>(&dialog);  // any address: the window only passes it on
    // The 99 never reaches the callback: SetMode replaces it, and the call at expiry carries the
    // mode set last, which is 5.
    dialog.SetCallBack(owner, &Record, 99);
    dialog.SetMode(2);
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.GetExStyle() & WS_EX_TOPMOST);
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(CChangeDayDlg::kWidth, CChangeDayDlg::kHeight));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "行情终端");

    // Hiding through the class does nothing.
    EXPECT_TRUE(dialog.ShowWindow(SW_HIDE));
    EXPECT_TRUE(dialog.IsWindowVisible());

    EXPECT_STREQ(dialog.CountdownText(), "117 秒");
    // The ticks are sent by hand, so the test needn't wait for a real timer. After 117 of them the
    // text has gone from 117 to 0, and the callback has not run yet; it takes one more tick.
    for (int tick = 1; tick <= 117; ++tick) dialog.SendMessage(WM_TIMER, CChangeDayDlg::kCountTimer, 0);
    EXPECT_STREQ(dialog.CountdownText(), "0 秒");
    EXPECT_TRUE(g_calls.empty());
    dialog.SetMode(5);  // the mode at expiry is passed on
    dialog.SendMessage(WM_TIMER, CChangeDayDlg::kCountTimer, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].owner, owner);
    EXPECT_EQ(g_calls[0].mode, 5);
    // A tick after expiry must not call the owner a second time.
    dialog.SendMessage(WM_TIMER, CChangeDayDlg::kCountTimer, 0);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(dialog.IsWindowVisible());  // its owner closes it
    dialog.DestroyWindow();
}

TEST_F(ChangeDayDlgTest, WithoutACallbackNothingIsCalled) {
    CChangeDayDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
    // Two ticks more than expiry needs. The text ends at -1, not at 117 - 120 = -3, so the count
    // stops at the 118th tick even when there is no callback to run.
    for (int tick = 0; tick < 120; ++tick) dialog.SendMessage(WM_TIMER, CChangeDayDlg::kCountTimer, 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_STREQ(dialog.CountdownText(), "-1 秒");
    dialog.DestroyWindow();
}

TEST_F(ChangeDayDlgTest, FramePictureAndPicture) {
    CChangeDayDlg dialog;
    dialog.SetMode(0);
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
    for (int tick = 0; tick < 3; ++tick) dialog.SendMessage(WM_TIMER, CChangeDayDlg::kCountTimer, 0);
    // Lets the window paint before its pixels are read.
    hl::PumpPending(100);
    CRect client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{0, 0}), RGB(200, 40, 40));
    // The right and bottom of a client rectangle lie just outside it, so the last pixel is one
    // less in each direction.
    EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{client.right - 1, client.bottom - 1}), RGB(200, 40, 40));
    // One pixel in from the corner is already the face colour, so the frame is a single pixel
    // wide.
    EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{1, 1}), CChangeDayDlg::kFace);
    // The picture's black corner is keyed out; its monitor shows.
    EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{6, 21}), CChangeDayDlg::kFace);
    // The picture starts at (5, 20), so this is its own pixel (57, 17), and the keyed-out one
    // above is its pixel (1, 1).
    EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{5 + 57, 20 + 17}), RGB(0x3F, 0x73, 0xDA));
    ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("change_day")));
    dialog.DestroyWindow();
}

}  // namespace

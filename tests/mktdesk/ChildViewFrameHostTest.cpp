// The child view's commands and messages that act on the real main frame: its bars and its
// exit sequences.

#include "FrameFixture.h"

#include "src/mktdesk/MyStatusBar.h"

#include "platform/controls/MessageBox.h"
#include "platform/user/Window.h"

#include <string>
#include <vector>

namespace frametest {
namespace {

TEST_F(FrameWindowTest, TheStatusBarCommandHidesAndShowsTheBar) {
    MakeFrame();
    CMyStatusBar* bar = frame->StatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    // The bar starts out visible, so the first command has to hide it and the second bring it
    // back; the same command id does both.
    for (bool visible : {false, true}) {
        frame->SendMessage(WM_COMMAND, 32778, 0);
        PumpPending();
        EXPECT_EQ(bar->IsWindowVisible() != FALSE, visible);
    }
}

TEST_F(FrameWindowTest, TheExitCommandAsksFirst) {
    MakeFrame(1);
    g_log.clear();
    frame->SendMessage(WM_COMMAND, 30005, 0);
    PumpPending();
    // Comparing the whole log fixes the order, the prompt before the save, and rules out a second
    // save.
    EXPECT_EQ(g_log, (std::vector<std::string>{"prompt", "save"}));
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(FrameWindowTest, ForcedOffLineAtTheChildViewClosesWithoutAsking) {
    MakeFrame(2);
    std::vector<std::string> boxes;
    // Installed before the message is sent, so that the box is answered with OK without a user;
    // `boxes` is declared first because the lambda writes to it by reference.
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    g_log.clear();
    frame->ChildView()->SendMessage(1385, 0, 0);
    PumpPending();
    EXPECT_EQ(boxes, std::vector<std::string>{"您的帐号在另一个客户端登入，您已被迫下线!"});
    // No "prompt" entry, unlike after command 30005: the notice is the only box, and the save
    // still happens once.
    EXPECT_EQ(g_log, std::vector<std::string>{"save"});
    EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
}  // namespace frametest

// Modal loops: nesting, the end order, what keeps running inside them, and WM_QUIT.
#include "UiTestSupport.h"

#include "platform/user/FdWatch.h"
#include "platform/afx/Wnd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace uitest;

namespace {

// Runs modal loops on small popup windows and drives them with posted messages, a timer and a file
// descriptor. ModalWnd hands its private messages to a callback, in which a test starts, ends or
// destroys something while a loop is running. The checks are the value RunModalLoop returns and
// the order or number of events seen meanwhile.
class ModalLoopTest : public UiTest {};

constexpr UINT WM_START_INNER = WM_USER + 1;
constexpr UINT WM_END_INNER = WM_USER + 2;
constexpr UINT WM_END_OUTER = WM_USER + 3;

class ModalWnd : public CWnd {
public:
    std::function<void(UINT, WPARAM)> onUser;
    // Messages from WM_USER to WM_USER + 99 go to the callback and are answered with 0. Without a
    // callback, and for other messages, CWnd must get them or the window loses its normal
    // behaviour.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER && message < WM_USER + 100 && onUser) {
            onUser(message, wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Make() { return CreateEx(0, nullptr, "modal", WS_POPUP, 0, 0, 30, 30, nullptr, nullptr) != FALSE; }
};

TEST_F(ModalLoopTest, NestedLoopsEndInnermostFirstEvenWhenTheOuterEndsFirst) {
    ModalWnd outer, inner;
    ASSERT_TRUE(outer.Make());
    ASSERT_TRUE(inner.Make());
    std::vector<std::string> events;
    outer.onUser = [&](UINT m, WPARAM) {
        if (m == WM_START_INNER) {
            events.push_back("inner start");
            // The outer loop is told to end while the inner one still runs.
            outer.PostMessage(WM_END_OUTER);
            // Runs inside the outer window's handler, so the outer loop waits on the stack. The
            // inner loop is the one that delivers the WM_END_OUTER posted just before.
            int r = inner.RunModalLoop(MLF_NOIDLEMSG);
            events.push_back("inner end " + std::to_string(r));
        } else if (m == WM_END_OUTER) {
            events.push_back("outer asked to end");
            // Only marks the outer loop as ended. Its RunModalLoop cannot return before the inner
            // call above it on the stack has, so "outer end 1" comes last.
            outer.EndModalLoop(1);
            inner.PostMessage(WM_END_INNER);
        }
    };
    inner.onUser = [&](UINT m, WPARAM) {
        if (m == WM_END_INNER) {
            events.push_back("inner asked to end");
            inner.EndModalLoop(2);
        }
    };
    outer.PostMessage(WM_START_INNER);
    int r = outer.RunModalLoop(MLF_NOIDLEMSG);
    events.push_back("outer end " + std::to_string(r));
    std::vector<std::string> expected{"inner start", "outer asked to end", "inner asked to end",
                                      "inner end 2", "outer end 1"};
    EXPECT_EQ(events, expected);
    outer.DestroyWindow();
    inner.DestroyWindow();
}

TEST_F(ModalLoopTest, TimersPostedMessagesAndDescriptorsKeepRunningInsideAModalLoop) {
    ModalWnd dlg;
    ASSERT_TRUE(dlg.Make());
    HWND other = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    Log::Get().Watch({WM_TIMER, WM_USER + 50});
    // Starting at 1 makes the descriptor readable at once. The read in the callback takes the
    // count back to 0, so it stops being readable.
    int fd = eventfd(1, EFD_NONBLOCK | EFD_CLOEXEC);
    bool fdSeen = false;
    platform::FdWatchId id = platform::WatchFd(fd, platform::FdRead, [&](uint32_t) {
        uint64_t v;
        [[maybe_unused]] ssize_t n = read(fd, &v, sizeof v);
        fdSeen = true;
    });
    SetTimer(other, 1, 2, nullptr);
    PostMessage(other, WM_USER + 50, 0, 0);
    // The loop is ended from a timer once everything has been seen.
    Log::Get().SetHandler(other, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Checked again at each timer tick, since the three sources may arrive in any order.
        if (m == WM_TIMER && fdSeen && Log::Get().Count(other, WM_USER + 50) == 1 &&
            Log::Get().Count(other, WM_TIMER) >= 3)
            dlg.EndModalLoop(5);
        return std::nullopt;
    });
    EXPECT_EQ(dlg.RunModalLoop(MLF_NOIDLEMSG), 5);
    EXPECT_TRUE(fdSeen);
    EXPECT_GE(Log::Get().Count(other, WM_TIMER), 3);
    // The watch goes before the descriptor is closed, so it never refers to a closed or reused
    // number.
    platform::UnwatchFd(id);
    close(fd);
    KillTimer(other, 1);
    dlg.DestroyWindow();
}

TEST_F(ModalLoopTest, QuitEndsTheModalLoopAndIsLeftForTheOuterLoop) {
    ModalWnd dlg;
    ASSERT_TRUE(dlg.Make());
    PostQuitMessage(3);
    EXPECT_EQ(dlg.RunModalLoop(MLF_NOIDLEMSG), -1);
    MSG msg;
    // GetMessage returns FALSE for WM_QUIT, and wParam carries the exit code. Getting 3 here shows
    // that the modal loop did not swallow the quit.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    dlg.DestroyWindow();
}

TEST_F(ModalLoopTest, DestroyingTheWindowEndsItsLoopAndTheOwnerHearsItIsIdle) {
    ModalWnd dlg;
    ASSERT_TRUE(dlg.Make());
    HWND owner = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    ::SetWindowLongPtr(dlg.GetSafeHwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    ::SetWindowLong(dlg.GetSafeHwnd(), GWL_STYLE, static_cast<LONG>(WS_POPUP));
    Log::Get().Watch({WM_ENTERIDLE});
    dlg.onUser = [&](UINT m, WPARAM) {
        if (m == WM_END_INNER) dlg.DestroyWindow();
    };
    Log::Get().SetHandler(owner, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ENTERIDLE) dlg.PostMessage(WM_END_INNER);
        return std::nullopt;
    });
    // Kept because the window is destroyed inside the loop, and its old handle is still needed for
    // the last check.
    HWND dlgHwnd = dlg.GetSafeHwnd();
    // Nothing calls EndModalLoop in this test, so the value set beforehand is what the loop
    // returns.
    dlg.m_nModalResult = 8;
    // Passing 0 instead of MLF_NOIDLEMSG lets the owner receive WM_ENTERIDLE. That starts the
    // chain that ends the loop: the owner posts WM_END_INNER, and the dialog destroys itself on
    // it.
    EXPECT_EQ(dlg.RunModalLoop(0), 8);
    EXPECT_GE(Log::Get().Count(owner, WM_ENTERIDLE), 1);
    EXPECT_FALSE(IsWindow(dlgHwnd));
}

}  // namespace

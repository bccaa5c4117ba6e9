// Posted messages, retrieval order and filters, WM_QUIT, timers, and descriptor watches.
#include "UiTestSupport.h"

#include "platform/user/FdWatch.h"
#include "platform/user/ThreadQueue.h"

#include <atomic>
#include <chrono>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

using namespace uitest;

namespace {

class MessageQueueTest : public UiTest {};

// Takes every message ready now (without waiting) and returns their numbers, dispatching them.
std::vector<UINT> TakeReady(UINT first = WM_USER, UINT last = WM_USER + 0x100,
                            bool includePaintTimer = true) {
    std::vector<UINT> out;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        bool interesting = (msg.message >= first && msg.message <= last) ||
                           (includePaintTimer && (msg.message == WM_PAINT || msg.message == WM_TIMER));
        if (interesting) out.push_back(msg.message);
        DispatchMessage(&msg);
    }
    return out;
}

TEST_F(MessageQueueTest, PostedMessagesKeepTheirOrderAcrossWindowsAndThreadMessages) {
    HWND a = CreateTop(RECT{10, 10, 200, 200}, WS_OVERLAPPEDWINDOW);
    HWND b = CreateTop(RECT{20, 20, 200, 200}, WS_OVERLAPPEDWINDOW);
    Drain();
    std::vector<MSG> sent;
    for (int i = 0; i < 60; ++i) {
        HWND target = i % 3 == 0 ? a : i % 3 == 1 ? b : nullptr;
        UINT msg = WM_USER + static_cast<UINT>(i);
        if (target)
            PostMessage(target, msg, static_cast<WPARAM>(i), 0);
        else
            PostThreadMessage(platform::ui::CurrentThreadId(), msg, static_cast<WPARAM>(i), 0);
    }
    std::vector<std::pair<HWND, UINT>> got;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_USER, WM_USER + 100, PM_REMOVE))
        got.emplace_back(msg.hwnd, msg.message);
    ASSERT_EQ(got.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        HWND expected = i % 3 == 0 ? a : i % 3 == 1 ? b : nullptr;
        EXPECT_EQ(got[static_cast<size_t>(i)].first, expected) << i;
        EXPECT_EQ(got[static_cast<size_t>(i)].second, WM_USER + static_cast<UINT>(i)) << i;
    }
}

TEST_F(MessageQueueTest, PaintAndTimerAreMadeOnlyWhenNothingElseWaitsPaintFirst) {
    HWND w = CreateTop(RECT{10, 10, 200, 200});
    Drain();
    SetTimer(w, 7, 1, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the timer is due
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    std::vector<UINT> order = TakeReady();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], WM_USER + 1);
    EXPECT_EQ(order[1], WM_USER + 2);
    EXPECT_EQ(order[2], static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(order[3], static_cast<UINT>(WM_TIMER));
    // Painted once: the update area was validated by the default painting.
    EXPECT_EQ(std::count(order.begin(), order.end(), static_cast<UINT>(WM_PAINT)), 1);
    KillTimer(w, 7);
}

TEST_F(MessageQueueTest, TimerRestartsFromRetrievalAndStopsWhenKilled) {
    static std::atomic<int> fired{0};
    fired = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
    ASSERT_NE(id, 0u);
    PumpFor([] { return fired >= 3; });
    EXPECT_TRUE(KillTimer(nullptr, id));
    int seen = fired;
    platform::display::headless::PumpUntil([] { return false; }, 40);
    EXPECT_EQ(fired, seen);
    EXPECT_FALSE(KillTimer(nullptr, id));

    // A window timer with the same id replaces the old one rather than adding a second.
    HWND w = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(SetTimer(w, 3, 1000, nullptr), 3u);
    EXPECT_EQ(SetTimer(w, 3, 2, nullptr), 3u);
    Log::Get().Watch({WM_TIMER});
    PumpFor([&] { return Log::Get().Count(w, WM_TIMER) >= 2; });
    KillTimer(w, 3);
}

TEST_F(MessageQueueTest, PeekMessageFiltersByWindowRangeAndThread) {
    HWND a = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    HWND b = CreateTop(RECT{20, 20, 100, 100}, WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(b, RECT{0, 0, 10, 10}, 5);
    Drain();
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    PostThreadMessage(platform::ui::CurrentThreadId(), WM_USER + 3, 0, 0);
    PostMessage(a, WM_APP + 4, 0, 0);
    MSG msg;
    // A window filter takes the window and its children.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    // (HWND)-1 takes only thread messages.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3);
    EXPECT_EQ(msg.hwnd, nullptr);
    // A range skips what lies outside it, leaving it queued.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 4);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_APP + 10, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndCarriesItsCode) {
    HWND w = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    Drain();
    PostMessage(w, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    PostMessage(w, WM_USER + 2, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(GetMessage(&msg, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)), 0, 0), -1);
}

TEST_F(MessageQueueTest, PostingToADestroyedWindowFailsAndItsHandleStaysDead) {
    HWND w = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    PostMessage(w, WM_USER + 1, 0, 0);
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Its queued messages went with it, and a new window never gets the old handle.
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
    HWND again = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    EXPECT_NE(again, w);
}

TEST_F(MessageQueueTest, DescriptorWatchesRunInTheLoopAndWakeIt) {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<int> calls{0};
    platform::FdWatchId id = 0;
    id = platform::WatchFd(fd, platform::FdRead, [&](uint32_t ready) {
        EXPECT_EQ(ready & platform::FdRead, static_cast<uint32_t>(platform::FdRead));
        uint64_t v;
        ASSERT_EQ(read(fd, &v, sizeof v), static_cast<ssize_t>(sizeof v));
        // Level-triggered: drained, so it is not called again until the next write.
        if (++calls == 2) platform::UnwatchFd(id);  // removing itself inside its callback is safe
    });
    ASSERT_NE(id, 0u);
    // Each write waits until the callback has drained the one before it: two writes the loop has
    // not yet seen add up in the eventfd's counter and would be read as one.
    std::thread writer([fd, &calls] {
        for (int i = 0; i < 3; ++i) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (calls < i && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            uint64_t one = 1;
            ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        }
    });
    // GetMessage blocks in the loop; the descriptor wakes it and the callback runs there.
    PumpFor([&] { return calls >= 2; });
    writer.join();
    platform::display::headless::PumpUntil([] { return false; }, 30);
    EXPECT_EQ(calls.load(), 2);
    close(fd);
}

TEST_F(MessageQueueTest, PostingFromAnotherThreadWakesABlockedGetMessage) {
    HWND w = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    Drain();
    std::thread poster([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(w, WM_USER + 9, 42, 0);
    });
    MSG msg;
    do {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        DispatchMessage(&msg);
    } while (msg.message != WM_USER + 9);
    EXPECT_EQ(msg.wParam, 42u);
    poster.join();
}

}  // namespace

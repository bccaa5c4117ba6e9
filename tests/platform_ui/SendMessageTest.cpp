// SendMessage within a thread and across threads: blocking, replies, nested sends back to a
// waiting sender, timeouts, and senders released when the receiving thread ends.
#include "UiTestSupport.h"

#include "platform/user/ThreadQueue.h"
#include "platform/afx/Wnd.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace uitest;

namespace {

// Exercises sends in both directions between the test's thread and helper threads, mostly through
// message handlers whose return values are computed from the parameters, so a wrong route or lost
// reply shows up as a wrong number. WorkerWindow supplies a receiver that pumps; other tests use
// the test's own window, or a bare thread that never pumps, to control exactly when a send can be
// served. Results written on another thread are either atomic or read only after that thread is
// joined.
class SendMessageTest : public UiTest {};

constexpr UINT WM_PING = WM_USER + 100;
constexpr UINT WM_PONG = WM_USER + 101;
// Reserved for WorkerWindow's shutdown: its wrapper consumes this message, so the handler passed
// in never sees it.
constexpr UINT WM_STOP = WM_USER + 102;

// A worker thread with a window of its own and a message loop, for sends towards it.
class WorkerWindow {
public:
    // Blocks until the new thread has a window ready for messages. The window has to be created on
    // that thread, because sends are handled by the thread that owns the window.
    explicit WorkerWindow(Handler handler) {
        std::promise<HWND> ready;
        auto future = ready.get_future();
        m_thread = std::thread([this, handler, &ready] {
            HWND w = CreateWindowEx(0, TestClass(), "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
            Log::Get().SetHandler(w,
                                  [handler](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
                                      if (m == WM_STOP) {
                                          PostQuitMessage(0);
                                          return 0;
                                      }
                                      return handler(h, m, wp, lp);
                                  });
            // Stored before the promise is fulfilled, so the id and the handler are both in place
            // once the constructor returns.
            m_threadId = platform::ui::CurrentThreadId();
            ready.set_value(w);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
            DestroyWindow(w);
        });
        m_hwnd = future.get();
    }
    // Posts the stop message and joins, so the handler cannot run after destruction. Declare a
    // WorkerWindow after the locals its handler captures by reference; it is then destroyed, and
    // its thread finished, before they are.
    ~WorkerWindow() {
        PostMessage(m_hwnd, WM_STOP, 0, 0);
        m_thread.join();
    }
    HWND Hwnd() const { return m_hwnd; }
    uint32_t ThreadId() const { return m_threadId; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    std::atomic<uint32_t> m_threadId{0};
};

TEST_F(SendMessageTest, SameThreadSendCallsTheProcedureDirectly) {
    HWND w = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    // Starts as true so that the later false can only come from the handler having run.
    bool inSend = true;
    Log::Get().SetHandler(w, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PING) return std::nullopt;
        inSend = InSendMessage();
        return static_cast<LRESULT>(wp * 2);
    });
    EXPECT_EQ(SendMessage(w, WM_PING, 21, 0), 42);
    EXPECT_FALSE(inSend);  // nothing was queued
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PING, WM_PING, PM_REMOVE));
}

// A modal-loop owner, as a dialog would run one.
class ModalOwner : public CWnd {
public:
    uint32_t handledOn = 0;
    // Answers a ping with wParam + 1 and lets a pong end the modal loop with wParam as its result,
    // so the test can tell the two sends apart.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PING) {
            handledOn = platform::ui::CurrentThreadId();
            return static_cast<LRESULT>(wParam + 1);
        }
        if (message == WM_PONG) {
            EndModalLoop(static_cast<int>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SendMessageTest, WorkerSendIsHandledOnTheOwnerThreadWhileItSitsInAModalLoop) {
    ModalOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    HWND hwnd = owner.GetSafeHwnd();
    std::atomic<LRESULT> workerGot{0};
    std::thread worker([&] {
        // The worker blocks until the owner has handled the message, then ends the loop.
        workerGot = SendMessage(hwnd, WM_PING, 41, 0);
        SendMessage(hwnd, WM_PONG, 9, 0);
    });
    // The worker's sends wait until this loop retrieves messages, even if the worker starts first.
    // The ping 41 comes back as 42, and the pong 9 becomes the loop's result.
    int result = owner.RunModalLoop(MLF_NOIDLEMSG);
    worker.join();
    EXPECT_EQ(workerGot.load(), 42);
    EXPECT_EQ(result, 9);
    EXPECT_EQ(owner.handledOn, platform::ui::CurrentThreadId());
    owner.DestroyWindow();
}

// Traces one value through both threads: 4 goes to the worker, which sends it back here, gets 4 *
// 10 = 40, adds 1 and returns 41. The middle step works only if a thread blocked in SendMessage
// still serves sends addressed to it.
TEST_F(SendMessageTest, OwnerSendingToAWorkerThatSendsBackDoesNotDeadlock) {
    HWND mine = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    uint32_t mainThread = platform::ui::CurrentThreadId();
    std::atomic<uint32_t> pongThread{0};
    Log::Get().SetHandler(mine, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PONG) return std::nullopt;
        pongThread = platform::ui::CurrentThreadId();
        return static_cast<LRESULT>(wp * 10);
    });
    WorkerWindow worker([mine](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PING) return std::nullopt;
        // Sent back to the thread that is itself blocked sending to us.
        LRESULT back = SendMessage(mine, WM_PONG, wp, 0);
        return back + 1;
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessage(worker.Hwnd(), WM_PING, 4, 0), 41);
    EXPECT_EQ(pongThread.load(), mainThread);
    // Bounds the elapsed time, so a nested send that gets through only after a long stall fails
    // too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SendMessageTest, CrossThreadSendsAreServedBeforePostedMessages) {
    HWND mine = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    // Empties the queue of messages left from creating the window, so the single GetMessage below
    // returns the posted pong.
    Drain();
    std::vector<UINT> order;
    Log::Get().SetHandler(mine, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PING || m == WM_PONG) order.push_back(m);
        return std::nullopt;
    });
    PostMessage(mine, WM_PONG, 0, 0);
    std::thread sender([mine] { SendMessage(mine, WM_PING, 0, 0); });
    // Wait until the send is queued, then retrieve once: the send runs inside, first.
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
    MSG msg;
    // The waiting ping runs inside this call and is never returned in msg; the pong is returned
    // and reaches the handler only through DispatchMessage.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    DispatchMessage(&msg);
    sender.join();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], WM_PING);
    EXPECT_EQ(order[1], WM_PONG);
}

TEST_F(SendMessageTest, TimeoutReturnsWhenTheOwnerDoesNotAnswer) {
    HWND mine = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    std::atomic<bool> done{false};
    // Preset to a value other than the expected 0, so an untouched result cannot pass.
    LRESULT result = -1;
    DWORD error = 0;
    std::thread sender([&] {
        DWORD_PTR r = 0;
        result = SendMessageTimeout(mine, WM_PING, 0, 0, SMTO_NORMAL, 30, &r);
        // The last error is kept per thread, so it has to be read here on the sending thread,
        // straight after the call.
        error = GetLastError();
        done = true;
    });
    // This thread does not pump until the sender gave up.
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    // The abandoned send is still handled later without harm.
    Drain();
}

// The sender must receive 77 from the first reply, not 78 from the second or 5 from the handler's
// own return.
TEST_F(SendMessageTest, ReplyMessageReleasesTheSenderBeforeTheHandlerEnds) {
    std::atomic<bool> senderReleased{false};
    std::atomic<bool> handlerFinished{false};
    WorkerWindow worker([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PING) return std::nullopt;
        EXPECT_TRUE(InSendMessage());
        EXPECT_TRUE(ReplyMessage(77));
        EXPECT_FALSE(ReplyMessage(78));  // only the first reply counts
        // Keeps the handler running until the sender reports that it is free. The limit of 2000
        // one-millisecond sleeps, roughly two seconds, ends the wait if the reply releases nobody.
        for (int i = 0; i < 2000 && !senderReleased; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        handlerFinished = true;
        return 5;
    });
    EXPECT_EQ(SendMessage(worker.Hwnd(), WM_PING, 0, 0), 77);
    senderReleased = true;
    EXPECT_FALSE(handlerFinished.load());
}

// The owner thread waits until the send is in its queue and then exits without retrieving it, so
// the sender is already blocked when the thread ends.
TEST_F(SendMessageTest, ASenderIsReleasedWhenTheReceivingThreadEnds) {
    std::promise<HWND> created;
    std::atomic<bool> sendQueued{false};
    std::thread owner([&] {
        HWND w = CreateWindowEx(0, TestClass(), "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        created.set_value(w);
        // Never pumps: ends while the send is waiting.
        while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
        sendQueued = true;
    });
    HWND w = created.get_future().get();
    // No handler ever produces a result, so the released sender gets 0.
    EXPECT_EQ(SendMessage(w, WM_PING, 0, 0), 0);
    owner.join();
    EXPECT_TRUE(sendQueued.load());
    // The thread's windows ended with it.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(PostMessage(w, WM_PING, 0, 0));
}

TEST_F(SendMessageTest, OnlyTheOwnerThreadMayDestroyAWindowOrSetItsTimers) {
    HWND mine = CreateTop(RECT{10, 10, 100, 100}, WS_OVERLAPPEDWINDOW);
    // Both results start at values that mean success, so the checks pass only if the calls from
    // the other thread really report failure.
    BOOL destroyed = TRUE;
    UINT_PTR timer = 1;
    std::thread([&] {
        destroyed = DestroyWindow(mine);
        timer = SetTimer(mine, 1, 10, nullptr);
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(timer, 0u);
    EXPECT_TRUE(IsWindow(mine));
}

}  // namespace

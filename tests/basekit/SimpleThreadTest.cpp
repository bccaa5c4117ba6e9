#include "src/basekit/SimpleThread.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long long SimpleThreadTestMsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls its running flag, as the owners' threads do.
class PollingThread : public CSimpleThread {
public:
    std::atomic<bool> running{true};
    std::atomic<bool> started{false};
    std::atomic<bool> sawStopRequest{false};
    std::atomic<int> runs{0};

protected:
    void Run() override {
        ++runs;
        started = true;
        while (running.load()) {
            if (platform::ThreadStopRequested()) {
                sawStopRequest = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// Ignores stop requests until it is let go.
class StubbornThread : public CSimpleThread {
public:
    std::atomic<bool> letGo{false};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};

protected:
    void Run() override {
        started = true;
        while (!letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished = true;
    }
};

TEST(SimpleThreadTest, NoThreadStarted) {
    PollingThread thread;
    EXPECT_EQ(thread.GetThreadHandle(), nullptr);
    EXPECT_EQ(thread.GetThreadID(), 0u);
    const auto start = Clock::now();
    EXPECT_EQ(thread.Wait(1000), 1);
    EXPECT_LT(SimpleThreadTestMsSince(start), 100);
    thread.Destroy();  // nothing to do
    EXPECT_EQ(thread.GetThreadHandle(), nullptr);
}

TEST(SimpleThreadTest, OwnerStopPatternAndRestart) {
    PollingThread thread;
    thread.CreateAndRunThread();
    ASSERT_NE(thread.GetThreadHandle(), nullptr);
    EXPECT_NE(thread.GetThreadID(), 0u);

    const auto start = Clock::now();
    EXPECT_EQ(thread.Wait(0), 0);  // still running: tested without blocking
    EXPECT_LT(SimpleThreadTestMsSince(start), 100);

    thread.running = false;
    EXPECT_EQ(thread.Wait(500), 1);
    EXPECT_EQ(thread.Wait(0), 1);                  // ended threads keep reporting 1
    EXPECT_NE(thread.GetThreadHandle(), nullptr);  // the handle stays until Destroy

    // The restart check of the owners, then a second run on the same object.
    thread.running = true;
    thread.CreateAndRunThread();
    EXPECT_EQ(thread.Wait(0), 0);
    thread.running = false;
    EXPECT_EQ(thread.Wait(500), 1);
    EXPECT_EQ(thread.runs.load(), 2);
}

TEST(SimpleThreadTest, DestroyAsksTheThreadToStop) {
    PollingThread thread;
    thread.CreateAndRunThread();
    while (!thread.started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const auto start = Clock::now();
    thread.Destroy();
    EXPECT_LT(SimpleThreadTestMsSince(start), 450);  // the thread saw the request and ended early
    EXPECT_TRUE(thread.sawStopRequest.load());
    EXPECT_EQ(thread.GetThreadHandle(), nullptr);
    EXPECT_EQ(thread.GetThreadID(), 0u);
    thread.Destroy();  // a second call does nothing
    EXPECT_EQ(thread.Wait(0), 1);
}

TEST(SimpleThreadTest, DestroyOfAThreadThatIgnoresTheRequestWaitsThenLetsGo) {
    StubbornThread thread;
    thread.CreateAndRunThread();
    HANDLE handle = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread.GetThreadHandle(), GetCurrentProcess(), &handle,
                                0, FALSE, 0x2 /*DUPLICATE_SAME_ACCESS*/));
    while (!thread.started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const auto start = Clock::now();
    thread.Destroy();
    const auto waited = SimpleThreadTestMsSince(start);
    EXPECT_GE(waited, 450);
    EXPECT_LT(waited, 2000);
    EXPECT_EQ(thread.GetThreadHandle(), nullptr);
    EXPECT_FALSE(thread.finished.load());  // never killed: it is still running

    // The object must outlive its thread: let it finish before the object goes.
    thread.letGo = true;
    EXPECT_EQ(WaitForSingleObject(handle, 2000), WAIT_OBJECT_0);
    EXPECT_TRUE(thread.finished.load());
    CloseHandle(handle);
}

TEST(SimpleThreadTest, MutexlockIsRecursiveAndExcludesOtherThreads) {
    CMutable lock;
    std::atomic<bool> otherInside{false};
    std::thread other;
    {
        CMutexlock outer(lock);
        {
            CMutexlock inner(lock);  // the same thread takes it again without blocking
        }
        other = std::thread([&] {
            CMutexlock guard(lock);
            otherInside = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherInside.load());  // still held once by this thread
    }
    other.join();
    EXPECT_TRUE(otherInside.load());
}

}  // namespace

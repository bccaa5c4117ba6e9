/*
 * Starts real threads through the platform layer's Win32-style calls and through CWinThread, then
 * checks what handles, exit codes and flags report. Several tests pass a struct on their own stack
 * to the new thread, so they wait for the thread's handle before that struct goes out of scope.
 * Results come back through atomics, and ThreadTestWaitFor polls for states that have no handle to
 * wait on. Creating a thread suspended lets a test examine or change it before any of its code
 * runs. The loop-hook test swaps a process-wide function pointer and must put the old one back.
 */
#include "platform/core/Thread.h"

#include "platform/core/Process.h"
#include "platform/core/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

// Checks the condition about once a millisecond until it holds or the time is up. The final call
// after the loop gives it one more chance when the last sleep ran past the deadline, so even ms =
// 0 tests it once. The condition may run many times and adds its own duration to the wait.
bool ThreadTestWaitFor(const std::function<bool()>& condition, int ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// What a test thread saw and should do.
struct Probe {
    HANDLE gate = nullptr;  // the thread waits for it before returning
    std::atomic<bool> ran{false};
    std::atomic<DWORD> threadId{0};
    // Needs no atomic: it is set before the thread is created and only read afterwards.
    DWORD exitCode = 0;
};

// Stores threadId before ran, so a test that has seen ran become true can rely on the id. The exit
// code is read last, after the gate opens.
DWORD ProbeMain(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->threadId = GetCurrentThreadId();
    probe->ran = true;
    // Without a gate the thread returns at once. With one, the wait still ends after 5 seconds if
    // nobody signals it.
    if (probe->gate) WaitForSingleObject(probe->gate, 5000);
    return probe->exitCode;
}

}  // namespace

TEST(Thread, ExitCodeAndWaitingOnTheThread) {
    Probe probe;
    // Manual-reset and initially unset: once SetEvent is called it stays set, so it does not
    // matter whether the thread is already waiting.
    probe.gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    probe.exitCode = 42;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ProbeMain, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    // CreateThread can return before the new thread has run at all, so the id it stores may only
    // be compared after ran is set.
    ASSERT_TRUE(ThreadTestWaitFor([&] { return probe.ran.load(); }));
    EXPECT_EQ(probe.threadId.load(), id);
    EXPECT_EQ(GetThreadId(thread), id);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // The closed gate keeps the thread alive here, so STILL_ACTIVE and the timeout below do not
    // depend on how fast the thread runs.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);

    SetEvent(probe.gate);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signaled
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
    CloseHandle(probe.gate);

    EXPECT_FALSE(GetExitCodeThread(thread, &code));  // closed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, WaitAllForManyWorkers) {
    // Twelve workers with their own stack size, waited for together.
    std::atomic<int> sum{0};
    std::vector<HANDLE> threads;
    std::vector<DWORD> ids;
    for (int i = 0; i < 12; ++i) {
        unsigned id = 0;
        uintptr_t h = _beginthreadex(
            nullptr, 256 * 1024,
            [](void* p) -> unsigned {
                static_cast<std::atomic<int>*>(p)->fetch_add(1);
                return 7;
            },
            &sum, 0, &id);
        // _beginthreadex reports failure with 0, not with -1 as _beginthread does.
        ASSERT_NE(h, 0u);
        threads.push_back(reinterpret_cast<HANDLE>(h));
        ids.push_back(id);
    }
    // TRUE asks for all handles, so success means that every worker has ended and sum can be read
    // as final.
    EXPECT_EQ(WaitForMultipleObjects(12, threads.data(), TRUE, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(sum.load(), 12);
    // An early worker may end before a later one is created, so an id must not be given out again
    // while the ended thread's handle is still open.
    EXPECT_EQ(std::set<DWORD>(ids.begin(), ids.end()).size(), 12u);  // ids are unique
    for (HANDLE h : threads) {
        DWORD code = 0;
        GetExitCodeThread(h, &code);
        EXPECT_EQ(code, 7u);
        CloseHandle(h);
    }
}

TEST(Thread, SuspendedThreadStartsOnTheLastResume) {
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // Suspend and resume return the count from before the call. Creation leaves it at 1, this call
    // returns 1 and makes it 2, the first resume returns 2 and leaves 1, and the second returns 1,
    // reaches 0 and starts the thread.
    EXPECT_EQ(SuspendThread(thread), 1u);  // held twice now
    EXPECT_EQ(ResumeThread(thread), 2u);
    // Gives a thread that was started too early the time to set ran and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(probe.ran.load());
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(probe.ran.load());
    // The thread has ended and nothing holds it any more, so the previous count is 0.
    EXPECT_EQ(ResumeThread(thread), 0u);

    // A running thread cannot be suspended.
    Probe running;
    running.gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE second = CreateThread(nullptr, 0, ProbeMain, &running, 0, nullptr);
    ASSERT_TRUE(ThreadTestWaitFor([&] { return running.ran.load(); }));
    // Cleared first, so that the code checked below must come from the failing call and not from
    // an earlier one.
    SetLastError(0);
    EXPECT_EQ(SuspendThread(second), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    SetEvent(running.gate);
    WaitForSingleObject(second, 5000);
    CloseHandle(second);
    CloseHandle(running.gate);
    CloseHandle(thread);
}

TEST(Thread, TerminateIsAStopRequest) {
    // A running thread: TerminateThread only asks; the thread sees it and ends by itself.
    struct Worker {
        std::atomic<bool> started{false};
        std::atomic<int> loops{0};
    } worker;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* w = static_cast<Worker*>(p);
            w->started = true;
            // Takes no handle: it asks about the calling thread, which is why the same call on the
            // test's thread stays false.
            while (!platform::ThreadStopRequested()) {
                ++w->loops;
                Sleep(1);
            }
            return 5;
        },
        &worker, 0, nullptr);
    ASSERT_TRUE(ThreadTestWaitFor([&] { return worker.started.load(); }));
    EXPECT_FALSE(platform::ThreadStopRequested());  // not this thread's request
    SetLastError(0);
    // FALSE means only that the thread was not ended by force. The request has still been
    // recorded, which is what lets the worker leave its loop and the wait below succeed.
    EXPECT_FALSE(TerminateThread(thread, 99));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 5u);                       // its own exit code
    EXPECT_TRUE(TerminateThread(thread, 99));  // already ended
    CloseHandle(thread);

    // A thread that has not started yet really ends, without running.
    Probe probe;
    HANDLE held = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr);
    EXPECT_TRUE(TerminateThread(held, 3));
    // A timeout of 0 demands that the handle is already signaled when TerminateThread returns. No
    // thread code ran to supply an exit code, so the 3 passed to the call is used.
    EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
    GetExitCodeThread(held, &code);
    EXPECT_EQ(code, 3u);
    EXPECT_FALSE(probe.ran.load());
    CloseHandle(held);
}

TEST(Thread, ExitThreadUnwindsTheStack) {
    // Static because neither the local struct's destructor nor a lambda without captures can use
    // the test's automatic variables. It outlives one run of the test, hence the reset below.
    static std::atomic<bool> destroyed{false};
    struct Guard {
        ~Guard() { destroyed = true; }
    };
    destroyed = false;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            Guard guard;
            // Does not return, so the lambda needs no return statement. The exit code must arrive
            // as 17 and guard must still be destroyed on the way out.
            ExitThread(17);
        },
        nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 17u);
    EXPECT_TRUE(destroyed.load());
    CloseHandle(thread);

    // _endthreadex leaves the handle open, so the test can read the exit code and has to close the
    // handle itself.
    uintptr_t crt = _beginthreadex(
        nullptr, 0, [](void*) -> unsigned { _endthreadex(23); }, nullptr, 0, nullptr);
    HANDLE h = reinterpret_cast<HANDLE>(crt);
    ASSERT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 23u);
    CloseHandle(h);
}

TEST(Thread, CooperativePause) {
    struct Worker {
        std::atomic<int> steps{0};
    } worker;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* w = static_cast<Worker*>(p);
            // Blocks while the thread is paused, and returns false once a stop is requested, which
            // ends the loop.
            while (platform::ThreadPausePoint()) {
                ++w->steps;
                Sleep(1);
            }
            return 0;
        },
        &worker, 0, nullptr);
    ASSERT_TRUE(ThreadTestWaitFor([&] { return worker.steps > 2; }));
    EXPECT_TRUE(platform::PauseThread(thread, true));
    int before = worker.steps;
    // A pause takes effect only when the worker next reaches its pause point. It counts as paused
    // once steps stays the same for 20 ms, since a running worker adds a step roughly every
    // millisecond.
    ASSERT_TRUE(ThreadTestWaitFor([&] {
        int seen = worker.steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return worker.steps == seen;
    }));
    // Allows for a step that was already under way when the pause was requested.
    EXPECT_LE(worker.steps - before, 2);
    int paused = worker.steps;
    EXPECT_TRUE(platform::PauseThread(thread, false));
    ASSERT_TRUE(ThreadTestWaitFor([&] { return worker.steps > paused + 2; }));

    // A stop request ends a paused thread's pause point with false.
    platform::PauseThread(thread, true);
    // The pause is never lifted, so the thread can end only if the stop request also wakes it from
    // the pause point.
    EXPECT_TRUE(platform::RequestThreadStop(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(Thread, PrioritiesAreRecorded) {
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_FALSE(SetThreadPriority(thread, 42));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    // The test's own thread goes on to run other tests, so its normal priority is put back.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
    // The held thread must run and end before probe goes out of scope, because it holds a pointer
    // to it.
    ResumeThread(thread);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
}

// ---------------------------------------------------------------------------------------------
// CWinThread

TEST(WinThread, WorkerThroughAfxBeginThread) {
    struct Seen {
        std::atomic<CWinThread*> current{nullptr};
    } seen;
    // Created suspended so that m_bAutoDelete can be changed in time: a running thread could end
    // and delete the object first.
    CWinThread* thread = AfxBeginThread(
        [](LPVOID p) -> UINT {
            static_cast<Seen*>(p)->current = AfxGetThread();
            return 11;
        },
        &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;  // keep the object to read its handle afterwards
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_EQ(thread->ResumeThread(), 1u);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(seen.current.load(), thread);
    DWORD code = 0;
    GetExitCodeThread(*thread, &code);
    EXPECT_EQ(code, 11u);
    EXPECT_EQ(AfxGetThread(), nullptr);  // this thread has no CWinThread
    // With auto-delete off the test owns the object, and may delete it only after its last use of
    // the thread's handle.
    delete thread;
}

namespace {

std::atomic<int> g_uiThreadsAlive{0};
std::atomic<bool> g_uiLoopRan{false};

// Dynamic creation lets AfxBeginThread build the object from its runtime class alone. InitInstance
// succeeds only if AfxGetThread already returns this object on the new thread, and the 7 from
// ExitInstance becomes the exit code.
class CTestUiThread : public CWinThread {
    DECLARE_DYNCREATE(CTestUiThread)

public:
    CTestUiThread() { ++g_uiThreadsAlive; }
    ~CTestUiThread() override { --g_uiThreadsAlive; }
    BOOL InitInstance() override { return AfxGetThread() == this; }
    int ExitInstance() override { return 7; }
};
IMPLEMENT_DYNCREATE(CTestUiThread, CWinThread)

}  // namespace

TEST(WinThread, UserInterfaceThreadRunsTheLoopHook) {
    // The window layer's loop hook stands in here: it records that it ran and quits at once.
    auto* previous = platform::g_runThreadMessageLoop;
    // Reaches its flag through a global because a lambda with captures would not convert to a
    // plain function pointer.
    platform::g_runThreadMessageLoop = [](CWinThread* t) {
        g_uiLoopRan = true;
        return t->ExitInstance();
    };
    CWinThread* thread =
        AfxBeginThread(RUNTIME_CLASS(CTestUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    HANDLE handle = nullptr;
    // The object and its m_hThread vanish when the thread ends, so the test waits on a handle of
    // its own that refers to the same thread.
    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, 0);
    thread->ResumeThread();  // auto-delete: the object goes away when the thread ends
    ASSERT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(handle, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(g_uiLoopRan.load());
    // Holds only if the object is deleted before the thread's handle becomes signaled, since
    // nothing else is waited for.
    EXPECT_EQ(g_uiThreadsAlive.load(), 0);
    CloseHandle(handle);
    platform::g_runThreadMessageLoop = previous;

    // A class that is not a CWinThread is refused.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CObject)), nullptr);
}

TEST(WinThread, AfxEndThreadEndsAndDeletes) {
    static std::atomic<bool> destroyed{false};
    class Tracked : public CWinThread {
    public:
        using CWinThread::CWinThread;
        ~Tracked() override { destroyed = true; }
    };
    destroyed = false;
    // The function never returns a value, so the 31 can only come from AfxEndThread, which also
    // has to delete this heap object.
    auto* thread = new Tracked([](LPVOID) -> UINT { AfxEndThread(31); }, nullptr);
    ASSERT_TRUE(thread->CreateThread(CREATE_SUSPENDED));
    HANDLE handle = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, 0);
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(handle, &code);
    EXPECT_EQ(code, 31u);
    EXPECT_TRUE(destroyed.load());
    CloseHandle(handle);
}

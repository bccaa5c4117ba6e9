/*
 * Checks the Win32-style waiting and locking calls: events, semaphores, mutexes, waits on several
 * objects, critical sections, the MFC lock classes and interlocked operations. Tests with blocked
 * threads start the waiters, let LetThreadsBlock confirm that their waits are registered, and only
 * then signal, so the outcome does not hang on thread timing. Named mutexes are tested between
 * processes by running this executable again, with its orders in environment variables and pipes
 * as its input and output. Other tests pass an object defined here, extra wake conditions and a
 * custom sleep to platform::WaitForObjectsEx.
 */
#include "platform/core/Sync.h"

#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Child::Start copies this list and adds its own variables to the copy, so this process's
// environment stays as it is.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Polls `condition` until it holds or `ms` milliseconds have passed.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return condition();
}

int64_t ElapsedMs(Clock::time_point since) {
    // The cast rounds down: 39.9 ms counts as 39, so a check for at least 40 fails on a wait that
    // ended slightly early.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Handles closed at the end of a test.
struct Handles {
    std::vector<HANDLE> list;
    HANDLE Add(HANDLE h) {
        list.push_back(h);
        return h;
    }
    // Tests declare Handles before Waiters. Locals are destroyed in reverse order, so the waiting
    // threads are joined before their handles are closed.
    ~Handles() {
        for (HANDLE h : list) CloseHandle(h);
    }
};

// Starts `count` threads that each wait once on `handle` (up to `timeoutMs`) and counts results.
struct Waiters {
    // Atomic because the threads add to the counters while the test is already reading them.
    std::atomic<int> woken{0};
    // Counts each result other than WAIT_OBJECT_0, so a failed wait lands here too.
    std::atomic<int> timedOut{0};
    std::vector<std::thread> threads;
    void Start(int count, HANDLE handle, DWORD timeoutMs) {
        for (int i = 0; i < count; ++i) {
            // Handle and time-out are captured by value because the threads outlive this call. The
            // object is captured by address, so it must stay where it is until Join.
            threads.emplace_back([this, handle, timeoutMs] {
                DWORD r = WaitForSingleObject(handle, timeoutMs);
                (r == WAIT_OBJECT_0 ? woken : timedOut)++;
            });
        }
    }
    void Join() {
        for (auto& t : threads) t.join();
        // Clearing lets the destructor call Join again after a test already did; joining the same
        // thread twice would throw.
        threads.clear();
    }
    // Also covers a test that leaves early at a failed ASSERT: destroying a thread that is still
    // joinable would end the whole program.
    ~Waiters() { Join(); }
};

// Waits until `n` waits are registered with `object`: from then on, whatever signals or pulses
// it reaches those threads.
void LetThreadsBlock(const std::shared_ptr<platform::WaitableObject>& object, std::size_t n) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(WaitFor([&] { return object->WaiterCount() >= n; })) << object->WaiterCount() << " of " << n;
}
// Looks the object up while the handle is still open, so call this before closing the handle.
void LetThreadsBlock(HANDLE handle, std::size_t n) {
    LetThreadsBlock(platform::LookupWaitable(handle), n);
}

}  // namespace

TEST(SyncEvent, TimeOutsOfSingleAnyAndAll) {
    Handles h;
    // The second argument selects manual reset and the third the initial state, so both events
    // start unset and stay set once signaled.
    HANDLE a = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    HANDLE b = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    HANDLE both[] = {a, b};

    struct Case {
        const char* name;
        std::function<DWORD()> wait;
    } cases[] = {
        {"single", [&] { return WaitForSingleObject(a, 40); }},
        {"any", [&] { return WaitForMultipleObjects(2, both, FALSE, 40); }},
        {"all", [&] { return WaitForMultipleObjects(2, both, TRUE, 40); }},
    };
    for (const auto& c : cases) {
        auto start = Clock::now();
        EXPECT_EQ(c.wait(), WAIT_TIMEOUT) << c.name;
        int64_t elapsed = ElapsedMs(start);
        EXPECT_GE(elapsed, 40) << c.name;
        // A loose upper limit that catches a wait running far past its time-out without failing on
        // a busy machine.
        EXPECT_LT(elapsed, 1000) << c.name;
    }

    // A zero time-out only tests; wait-all still needs every object.
    SetEvent(b);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    // Only b is set, and its place in the array is 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // the lowest index wins
    // Manual-reset events are not used up by a wait, so the wait-any just before leaves both set
    // for this one.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
}

TEST(SyncEvent, AutoResetReleasesExactlyOneWaiter) {
    Handles h;
    HANDLE event = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    Waiters waiters;
    waiters.Start(3, event, 5000);
    LetThreadsBlock(event, 3);

    SetEvent(event);
    ASSERT_TRUE(WaitFor([&] { return waiters.woken == 1; }));
    // A count of 1 might be seen on the way to 2. The pause gives a wrongly released second thread
    // time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(waiters.woken, 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // consumed by the waiter

    // Setting an event that is already set adds nothing: one more waiter per SetEvent.
    SetEvent(event);
    // The second thread must have taken the event before the next SetEvent. Otherwise the two
    // signals would merge into one and the third thread would time out.
    ASSERT_TRUE(WaitFor([&] { return waiters.woken == 2; }));
    SetEvent(event);
    waiters.Join();
    EXPECT_EQ(waiters.woken, 3);
    EXPECT_EQ(waiters.timedOut, 0);
}

TEST(SyncEvent, ManualResetWakesAllAndStaysSet) {
    Handles h;
    HANDLE event = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    Waiters waiters;
    waiters.Start(4, event, 5000);
    LetThreadsBlock(event, 4);
    SetEvent(event);
    waiters.Join();
    EXPECT_EQ(waiters.woken, 4);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

    // Auto-reset and created set: the first wait uses up the initial state and the second finds
    // nothing.
    HANDLE initiallySet = h.Add(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_TIMEOUT);
}

TEST(SyncEvent, PulseReleasesCurrentWaitersOnly) {
    Handles h;
    HANDLE manual = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    HANDLE automatic = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));

    PulseEvent(manual);  // nobody waits: nothing is left signaled
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    {
        Waiters waiters;
        waiters.Start(2, manual, 5000);
        // Essential for a pulse, which leaves nothing behind: a thread that began waiting
        // afterwards would miss it and sit out its 5 seconds.
        LetThreadsBlock(manual, 2);
        PulseEvent(manual);
        waiters.Join();
        EXPECT_EQ(waiters.woken, 2);
        EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    }
    {
        Waiters waiters;
        // The time-out is short because one of the two threads is meant to run into it, yet long
        // enough for both to be registered before the pulse.
        waiters.Start(2, automatic, 300);
        LetThreadsBlock(automatic, 2);
        PulseEvent(automatic);
        waiters.Join();
        EXPECT_EQ(waiters.woken, 1);
        EXPECT_EQ(waiters.timedOut, 1);
    }
}

TEST(SyncSemaphore, CountsAndMaximum) {
    Handles h;
    // Starts with 2 of at most 3 counts, so two waits pass and the third times out.
    HANDLE sem = h.Add(CreateSemaphore(nullptr, 2, 3, nullptr));
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);

    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(sem, 2, &previous));
    EXPECT_EQ(previous, 0);
    // Reset to a value no count can have, so the check below proves that a refused release does
    // not write it.
    previous = -1;
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(sem, 2, &previous));  // 2 + 2 > 3: refused, count unchanged
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(previous, -1);
    EXPECT_TRUE(ReleaseSemaphore(sem, 1, &previous));
    EXPECT_EQ(previous, 2);
    EXPECT_FALSE(ReleaseSemaphore(sem, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Three counts: three waiters of five get through.
    Waiters waiters;
    // The count is 0 + 2 + 1 = 3 here. The refused releases added nothing, and the two threads
    // left over end by their 200 ms time-out.
    waiters.Start(5, sem, 200);
    waiters.Join();
    EXPECT_EQ(waiters.woken, 3);
    EXPECT_EQ(waiters.timedOut, 2);

    // Each pair breaks a rule: the initial count must lie between 0 and the maximum, and the
    // maximum must be positive.
    struct Bad {
        LONG initial, maximum;
    } bad[] = {{-1, 3}, {4, 3}, {0, 0}, {0, -5}};
    for (const auto& c : bad) {
        EXPECT_EQ(CreateSemaphore(nullptr, c.initial, c.maximum, nullptr), nullptr)
            << c.initial << "/" << c.maximum;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(SyncMutex, RecursiveOwnershipAndRelease) {
    Handles h;
    // Created already owned by this thread. Together with the wait below it is held twice and
    // needs two releases.
    HANDLE mutex = h.Add(CreateMutex(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner takes it again

    // Tries the mutex from a new thread, because ownership belongs to a thread and this one would
    // simply succeed again. What it takes it gives back, or the mutex would be abandoned when the
    // thread ends. The join makes reading r safe.
    auto otherThreadTakes = [&] {
        DWORD r = 0;
        std::thread([&] {
            r = WaitForSingleObject(mutex, 0);
            if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
        }).join();
        return r == WAIT_OBJECT_0;
    };
    EXPECT_FALSE(otherThreadTakes());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(otherThreadTakes());  // still held once
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(otherThreadTakes());

    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));  // not the owner any more
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST(SyncMutex, OwnerEndingAbandonsTheMutex) {
    Handles h;
    HANDLE mutex = h.Add(CreateMutex(nullptr, FALSE, nullptr));
    // Both a thread of this layer and one it did not start.
    auto viaCreateThread = [](HANDLE m) {
        // A lambda without captures can serve as the thread function, so the mutex travels through
        // the void pointer. The thread returns while it owns the mutex, which is what abandons it.
        HANDLE t = CreateThread(
            nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 1000); },
            m, 0, nullptr);
        // Waits for the thread's end, so the mutex is already abandoned when the test looks at it.
        WaitForSingleObject(t, 5000);
        CloseHandle(t);
    };
    auto viaStdThread = [](HANDLE m) { std::thread([m] { WaitForSingleObject(m, 1000); }).join(); };
    for (auto& takeAndEnd :
         {std::function<void(HANDLE)>(viaCreateThread), std::function<void(HANDLE)>(viaStdThread)}) {
        takeAndEnd(mutex);
        // This result still grants ownership; it only adds that the former owner ended without
        // releasing.
        EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
        EXPECT_TRUE(ReleaseMutex(mutex));  // the new owner holds it normally
        // The abandoned state is reported once. After a normal release the next wait gives the
        // plain result.
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex));
    }

    // In a multiple wait the result names the abandoned mutex's index.
    HANDLE event = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    viaStdThread(mutex);
    HANDLE list[] = {event, mutex};
    // The event is never set, so only index 1 can end this wait.
    EXPECT_EQ(WaitForMultipleObjects(2, list, FALSE, 1000), WAIT_ABANDONED_0 + 1);
    ReleaseMutex(mutex);
}

TEST(SyncWaitAll, TakesAllObjectsInOneStep) {
    Handles h;
    HANDLE event = h.Add(CreateEvent(nullptr, FALSE, TRUE, nullptr));  // auto-reset, set
    HANDLE sem = h.Add(CreateSemaphore(nullptr, 0, 1, nullptr));
    HANDLE list[] = {event, sem};

    // Only one of two available: the wait-all takes nothing.
    EXPECT_EQ(WaitForMultipleObjects(2, list, TRUE, 30), WAIT_TIMEOUT);
    // Proves that the timed-out wait-all left the event alone. This wait uses the event up, so it
    // is set again below.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // still set until now

    // A wait-all blocked on the semaphore leaves the event to a single waiter meanwhile.
    std::atomic<DWORD> allResult{0xDEAD};
    std::thread all([&] { allResult = WaitForMultipleObjects(2, list, TRUE, 5000); });
    // Registration with the semaphore shows that the wait-all is blocked before the event is set.
    LetThreadsBlock(sem, 1);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    // The starting value is no wait result, so finding it still there means the wait-all has not
    // returned.
    EXPECT_EQ(allResult.load(), 0xDEADu);

    SetEvent(event);
    // Only now are both objects available. The order of the two calls does not matter, since the
    // wait-all takes nothing until it can take both.
    ReleaseSemaphore(sem, 1, nullptr);
    all.join();
    EXPECT_EQ(allResult.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // both consumed
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
}

TEST(SyncWaitAll, ContendedWaitAllNeverTakesHalf) {
    // Two wait-all threads share one semaphore count and each has its own auto-reset event.
    // Whoever wins must have taken both of its objects, never the semaphore alone.
    Handles h;
    HANDLE sem = h.Add(CreateSemaphore(nullptr, 0, 100, nullptr));
    HANDLE e1 = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    HANDLE e2 = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    // Many rounds, because a wait that took one object too early would show only under some thread
    // timings.
    constexpr int kRounds = 200;
    std::atomic<int> done1{0}, done2{0};
    auto worker = [&](HANDLE e, std::atomic<int>& done) {
        HANDLE list[] = {sem, e};
        for (int i = 0; i < kRounds; ++i) {
            // A time-out or failure ends the worker, its count stops, and the round check in the
            // main loop reports it.
            if (WaitForMultipleObjects(2, list, TRUE, 5000) != WAIT_OBJECT_0) return;
            ++done;
        }
    };
    std::thread t1(worker, e1, std::ref(done1));
    std::thread t2(worker, e2, std::ref(done2));
    for (int i = 0; i < kRounds; ++i) {
        // Gives two counts, one for each worker, while each worker has its own event. A worker
        // that took a count without its event could leave the other one short.
        ReleaseSemaphore(sem, 2, nullptr);
        SetEvent(e1);
        SetEvent(e2);
        // Both workers must finish the round first: setting an auto-reset event that is still set
        // would be lost, and the next round would come up one short.
        ASSERT_TRUE(WaitFor([&] { return done1 == i + 1 && done2 == i + 1; })) << "round " << i;
    }
    t1.join();
    t2.join();
    // 200 rounds release 400 counts and two workers take 200 each, so none may remain.
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
}

TEST(SyncWait, BadArgumentsFail) {
    Handles h;
    HANDLE event = h.Add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    HANDLE same[] = {event, event};
    // One more than the limit of 64. The entries repeat one event, which a wait-any accepts, so
    // the number is the only thing wrong.
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, event);
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777770));

    struct Case {
        const char* name;
        std::function<DWORD()> wait;
        DWORD error;
    } cases[] = {
        {"no objects", [&] { return WaitForMultipleObjects(0, same, FALSE, 0); }, ERROR_INVALID_PARAMETER},
        {"65 objects", [&] { return WaitForMultipleObjects(65, tooMany.data(), FALSE, 0); },
         ERROR_INVALID_PARAMETER},
        {"same object twice in wait-all", [&] { return WaitForMultipleObjects(2, same, TRUE, 0); },
         ERROR_INVALID_PARAMETER},
        {"unknown handle", [&] { return WaitForSingleObject(bogus, 0); }, ERROR_INVALID_HANDLE},
        {"null handle", [&] { return WaitForSingleObject(nullptr, 0); }, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the error checked is the one this call set.
        SetLastError(0);
        EXPECT_EQ(c.wait(), WAIT_FAILED) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // The same object twice is fine in a wait-any.
    EXPECT_EQ(WaitForMultipleObjects(2, same, FALSE, 0), WAIT_OBJECT_0);

    // 64 objects is the limit, and the index reaches the last one.
    std::vector<HANDLE> many;
    for (int i = 0; i < 64; ++i) many.push_back(h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr)));
    // Only the last of the 64 is set, so a loop that stopped one short would fail to find it.
    SetEvent(many[63]);
    EXPECT_EQ(WaitForMultipleObjects(64, many.data(), FALSE, 0), WAIT_OBJECT_0 + 63);
}

TEST(SyncWait, HandleClosedWhileAThreadWaits) {
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE second = nullptr;
    // A second handle to the same event, needed because the first is closed while the thread still
    // waits on the object.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &second, 0, FALSE, 0));
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForSingleObject(event, 5000); });
    LetThreadsBlock(event, 1);

    EXPECT_TRUE(CloseHandle(event));  // the wait goes on: it holds the object, not the handle
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Neither closing the handle nor the failed SetEvent may end the wait.
    EXPECT_EQ(result.load(), 0xDEADu);
    EXPECT_TRUE(SetEvent(second));
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    CloseHandle(second);

    // A thread's handle closed while another thread waits on it: the end still arrives.
    HANDLE gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 5000); }, gate,
        0, nullptr);
    HANDLE threadCopy = nullptr;
    // Copied before the original is closed, so that the exit code can still be read afterwards.
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &threadCopy, 0, FALSE, 0);
    std::atomic<DWORD> threadWait{0xDEAD};
    std::thread watcher([&] { threadWait = WaitForSingleObject(thread, 5000); });
    LetThreadsBlock(thread, 1);
    CloseHandle(thread);
    // The thread can end only now, when its handle is already closed and the watcher is
    // registered.
    SetEvent(gate);
    watcher.join();
    EXPECT_EQ(threadWait.load(), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(threadCopy, &code));
    // The thread returns its own wait result, so this confirms that the gate ended it and not its
    // time-out.
    EXPECT_EQ(code, WAIT_OBJECT_0);
    CloseHandle(threadCopy);
    CloseHandle(gate);
}

TEST(SyncNamed, EventsShareTheirNameInsideTheProcess) {
    Handles h;
    // The process id keeps two test runs at the same time from sharing the name.
    std::string name = "mk-event-" + std::to_string(getpid());
    HANDLE first = h.Add(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
    // Success has to set the last error as well, because both a new and an existing event return a
    // valid handle and only this value tells them apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = h.Add(CreateEvent(nullptr, FALSE, TRUE, name.c_str()));  // flags ignored
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The second call asked for a set event, but the existing one keeps its state.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // manual reset, from the first call

    // Events and semaphores share one set of names, so a name in use for another kind gives null
    // and not a second object.
    EXPECT_EQ(CreateSemaphore(nullptr, 1, 1, name.c_str()), nullptr);  // the name is an event's
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// ---------------------------------------------------------------------------------------------
// Named mutexes across processes: the test re-runs this executable as a child process
// (NamedMutexChild.DISABLED_Run, which ordinary runs leave out) that creates the mutex and
// checks what it found.

namespace {

// One run of this executable as a child process. Call Start, optionally ReadUntil, then Finish
// exactly once; there is no destructor, so only Finish collects the process and closes the pipes.
struct Child {
    pid_t pid = -1;
    int toChild = -1;    // the child's standard input
    int fromChild = -1;  // the child's standard output

    // Starts the child with the mutex name and the result it must see; `home`, when given, is
    // the child's program folder.
    bool Start(const std::string& name, const char* expect, bool hold, const std::string& home = {}) {
        int in[2], out[2];
        // O_CLOEXEC keeps the parent's ends out of the child. If the child inherited the writing
        // end of its own input, its read would never see the end and Finish would hang. The copies
        // made as descriptors 0 and 1 do not carry the flag and stay open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);

        std::vector<std::string> env;
        // With a home given, an existing MKTDESK_HOME entry is skipped, because two entries with
        // one name would leave it unclear which one the child reads.
        for (char** e = environ; *e; ++e)
            if (home.empty() || std::string_view(*e).rfind("MKTDESK_HOME=", 0) != 0) env.emplace_back(*e);
        if (!home.empty()) env.push_back("MKTDESK_HOME=" + home);
        env.push_back("MK_MUTEX_CHILD_NAME=" + name);
        env.push_back(std::string("MK_MUTEX_CHILD_EXPECT=") + expect);
        env.push_back(std::string("MK_MUTEX_CHILD_HOLD=") + (hold ? "1" : "0"));
        // Holds pointers into the strings of env, so env must be complete before this loop: adding
        // to it later could move the strings.
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);

        std::string exe = platform::NativeExecutablePath();
        std::string filter = "--gtest_filter=NamedMutexChild.DISABLED_Run";
        // Tests with the DISABLED_ prefix are left out even when the filter names them, so this
        // switch is needed as well.
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends. While it held the writing end of the output,
        // ReadUntil would get no end of file after the child exits.
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
        // Returned only after the cleanup, so the child's pipe ends are closed even when the start
        // failed.
        return rc == 0;
    }

    // Reads the child's output until `marker` appears (or the child ends / 10 s pass).
    bool ReadUntil(const std::string& marker) {
        std::string seen;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && seen.find(marker) == std::string::npos) {
            pollfd p{fromChild, POLLIN, 0};
            // Waits at most 100 ms at a time, so the deadline is looked at again even when the
            // child stays silent.
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            ssize_t n = read(fromChild, buffer, sizeof buffer);
            // Zero means the child has closed its output, usually by ending, so the marker can no
            // longer come.
            if (n <= 0) break;
            // Collected over all reads, because the marker can be split between two of them and
            // the test framework's own output comes first.
            seen.append(buffer, static_cast<size_t>(n));
        }
        return seen.find(marker) != std::string::npos;
    }

    // Lets the child end (closes its input) and returns its exit status.
    int Finish() {
        // Closing the pipe is the signal to stop: a holding child sits in read until its input
        // ends. It must come before waitpid, or both sides would wait for each other.
        if (toChild >= 0) close(toChild);
        toChild = -1;
        int status = -1;
        waitpid(pid, &status, 0);
        if (fromChild >= 0) close(fromChild);
        fromChild = -1;
        // The child is a test run itself, so 0 means its checks passed. An end by a signal gives
        // -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST(NamedMutexChild, DISABLED_Run) {
    const char* name = std::getenv("MK_MUTEX_CHILD_NAME");
    // Without the variable this is an ordinary run with disabled tests switched on, and there is
    // nothing to check.
    if (!name) GTEST_SKIP() << "runs only as the child of SyncNamedMutex tests";
    std::string expect = std::getenv("MK_MUTEX_CHILD_EXPECT");
    HANDLE mutex = CreateMutex(nullptr, TRUE, name);
    // Read at once, before another call can replace it.
    DWORD error = GetLastError();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(error, expect == "exists" ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    if (std::string(std::getenv("MK_MUTEX_CHILD_HOLD")) == "1") {
        // Uses write directly so that the text is not held in a stdio buffer; the parent waits for
        // it before it touches the mutex.
        ASSERT_EQ(write(1, "ready\n", 6), 6);
        char c;
        // Blocks until the parent closes the pipe, and then read returns 0. The mutex stays open
        // until that moment.
        while (read(0, &c, 1) > 0) {
        }
    }
    CloseHandle(mutex);
}

TEST(SyncNamedMutex, SingleInstanceAcrossProcesses) {
    // The name holds a space and non-ASCII characters on purpose, since it must be found again in
    // another process.
    std::string name = "mk-single-" + std::to_string(getpid()) + "-Orlanto 行情";

    // This process holds the name: another process is told it exists.
    HANDLE mine = CreateMutex(nullptr, FALSE, name.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Keeps a second handle open. The name is free only when both are closed.
    HANDLE again = CreateMutex(nullptr, FALSE, name.c_str());  // this process too
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    {
        Child child;
        ASSERT_TRUE(child.Start(name, "exists", false));
        // Exit code 0 says that the child saw the expected last error.
        EXPECT_EQ(child.Finish(), 0);
    }
    // A name is the user's, as in a Windows session: a process of another program folder sees
    // it taken too (one terminal runs at a time, wherever it is installed).
    {
        Child child;
        ASSERT_TRUE(child.Start(name, "exists", false, testsupport::MakeTempDir("other-home").string()));
        EXPECT_EQ(child.Finish(), 0);
    }

    // All handles closed: the name is free for the next process.
    CloseHandle(again);
    CloseHandle(mine);
    {
        Child child;
        // Any word but "exists" makes the child expect a newly created mutex.
        ASSERT_TRUE(child.Start(name, "new", false));
        EXPECT_EQ(child.Finish(), 0);
    }

    // Another process holds it: this one sees it existing (also through OpenMutex) until that
    // process ends, which releases it.
    {
        Child child;
        ASSERT_TRUE(child.Start(name, "new", true));
        // The child must have made the mutex first; otherwise this process could create the name
        // and the roles would be reversed.
        ASSERT_TRUE(child.ReadUntil("ready"));
        HANDLE opened = OpenMutex(SYNCHRONIZE, FALSE, name.c_str());
        EXPECT_NE(opened, nullptr);
        CloseHandle(opened);
        // Asks for ownership of a mutex that the child holds. A handle still comes back, and the
        // last error tells that the mutex existed.
        HANDLE second = CreateMutex(nullptr, TRUE, name.c_str());
        EXPECT_NE(second, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
        CloseHandle(second);
        EXPECT_EQ(child.Finish(), 0);
    }
    HANDLE after = CreateMutex(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(after);
    // OpenMutex does not create anything, so a free name gives null.
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(SyncNamedMutex, LockFilesArePrivate) {
    std::string folder = platform::NamedMutexLockFolder();
    ASSERT_FALSE(folder.empty());
    // Contains dots, both kinds of slash, a colon and a space, which would lead out of the folder
    // or form an odd file name if used unchanged.
    std::string name = "../mk/x:y\\z " + std::to_string(getpid());
    HANDLE mutex = CreateMutex(nullptr, FALSE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    struct stat st {};
    // Uses lstat so that a symbolic link in place of the folder is seen as a link and fails the
    // next check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    // The name never leaves the folder: every byte outside [A-Za-z0-9_-] is escaped.
    std::string file = folder + "/mutex-%2E%2E%2Fmk%2Fx%3Ay%5Cz%20" + std::to_string(getpid()) + ".lock";
    // The file name holds each escaped byte as its hex code: a dot is %2E, a slash %2F, a
    // backslash %5C. The digits of the process id stay as they are.
    ASSERT_EQ(lstat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    CloseHandle(mutex);
    // The name contains the process id, so lock files left behind would gather from run to run.
    unlink(file.c_str());
}

// ---------------------------------------------------------------------------------------------
// The generic wait mechanism

namespace {

// A waitable object of another module: signaled while its counter is positive.
class CounterObject final : public platform::WaitableObject {
public:
    bool IsSignaled(DWORD) const override { return m_count > 0; }
    // Takes one count without looking at it first, so the caller must have seen IsSignaled hold;
    // at zero the count would go negative.
    platform::AcquireResult Acquire(DWORD) override {
        --m_count;
        return platform::AcquireResult::Acquired;
    }
    // The count changes and the waiters are told under one lock, so a waiter cannot check the old
    // count and then miss the notice.
    void Add() {
        platform::WaitStateLock lock;
        ++m_count;
        NotifyWaiters();
    }

private:
    int m_count = 0;
};

}  // namespace

TEST(SyncWaitEx, OwnObjectsAndExtraConditions) {
    auto counter = std::make_shared<CounterObject>();
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The order fixes the results below: the event is index 0 and the counter index 1.
    std::shared_ptr<platform::WaitableObject> objects[] = {platform::LookupWaitable(event), counter};

    // A module's own object wakes a waiter like any other.
    std::atomic<DWORD> result{0xDEAD};
    std::thread t([&] { result = platform::WaitForObjectsEx(objects, false, 5000); });
    LetThreadsBlock(counter, 1);
    counter->Add();
    t.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);

    // alsoWake: "input arrived" ends the wait with index = number of objects.
    std::atomic<bool> input{false};
    std::atomic<DWORD> waiterId{0};
    platform::WaitOptions options;
    options.alsoWake = [&] { return input.load(); };
    std::thread u([&] {
        // Stores the thread's id so that the test can wake exactly this wait.
        waiterId = GetCurrentThreadId();
        result = platform::WaitForObjectsEx(objects, false, 5000, &options);
    });
    ASSERT_TRUE(WaitFor([&] { return waiterId != 0; }));
    // The first wait used up the counter's only count, so this wait blocks and just the extra
    // condition can end it.
    LetThreadsBlock(counter, 1);
    // Set before the wake call, which makes the thread look at its condition again; the other way
    // round it could find false and go back to sleep.
    input = true;
    platform::WakeThreadWait(waiterId);
    u.join();
    // There are two objects, with indexes 0 and 1, so the extra condition is reported as 2.
    EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 2);

    // Objects come first when both hold; with no objects, only the condition and the time-out.
    SetEvent(event);
    // The input flag is still true here, and the set event wins all the same.
    EXPECT_EQ(platform::WaitForObjectsEx(objects, false, 0, &options), WAIT_OBJECT_0);
    input = false;
    auto start = Clock::now();
    EXPECT_EQ(platform::WaitForObjectsEx({}, false, 30, &options), WAIT_TIMEOUT);
    EXPECT_GE(ElapsedMs(start), 30);
    // With no objects and no condition there is nothing to wait for, which is an error and not a
    // time-out.
    EXPECT_EQ(platform::WaitForObjectsEx({}, false, 0, nullptr), WAIT_FAILED);
    CloseHandle(event);
}

TEST(SyncWaitEx, CustomSleepIsWokenThroughItsWakeFunction) {
    // The loop's own sleep: a poll() on an eventfd, as a message loop with descriptors does.
    int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wakeFd, 0);
    std::atomic<int> sleeps{0};
    platform::WaitOptions options;
    options.sleep = [&](DWORD ms) {
        ++sleeps;
        pollfd p{wakeFd, POLLIN, 0};
        // poll takes -1 for no limit, so INFINITE has to be translated.
        poll(&p, 1, ms == INFINITE ? -1 : static_cast<int>(ms));
        uint64_t value;
        // Empties the eventfd. It stays readable until it is read, and each later poll would
        // return at once. It is non-blocking, so the last read fails instead of hanging.
        while (read(wakeFd, &value, sizeof value) > 0) {
        }
    };
    options.wake = [&] {
        uint64_t one = 1;
        // The value stays in the eventfd, so a wake that arrives just before poll starts is not
        // lost.
        ssize_t n = write(wakeFd, &one, sizeof one);
        (void)n;
    };
    HANDLE sem = CreateSemaphore(nullptr, 0, 1, nullptr);
    std::shared_ptr<platform::WaitableObject> objects[] = {platform::LookupWaitable(sem)};
    std::atomic<DWORD> result{0xDEAD};
    std::thread t([&] { result = platform::WaitForObjectsEx(objects, false, 5000, &options); });
    // The count goes up as the sleep function is entered, so the thread has found the semaphore
    // empty by then.
    ASSERT_TRUE(WaitFor([&] { return sleeps > 0; }));
    ReleaseSemaphore(sem, 1, nullptr);
    t.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    // Few calls prove that the thread slept until it was woken and did not check in small steps.
    EXPECT_LT(sleeps.load(), 5);

    auto start = Clock::now();
    // The time-out has to work through the custom sleep too, with nobody calling wake.
    EXPECT_EQ(platform::WaitForObjectsEx(objects, false, 40, &options), WAIT_TIMEOUT);
    EXPECT_GE(ElapsedMs(start), 40);
    CloseHandle(sem);
    close(wakeFd);
}

// ---------------------------------------------------------------------------------------------
// Critical sections, MFC classes, interlocked operations

TEST(SyncCriticalSection, RecursiveAndExclusive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Trying succeeds for the thread that already owns the section and adds a level like a normal
    // entry, which makes three.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    EXPECT_EQ(cs.recursionCount, 3);
    EXPECT_EQ(cs.owningThread, GetCurrentThreadId());
    BOOL otherGot = TRUE;
    // Needs another thread, because the owner's own attempt would succeed. Anything it did get it
    // gives back before it ends.
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&cs);
        if (otherGot) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    // After the third leave, matching the three entries, the section has no owner, which is stored
    // as 0.
    EXPECT_EQ(cs.owningThread, 0u);

    // Counting under the lock from several threads loses nothing.
    long total = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                EnterCriticalSection(&cs);
                // A plain long, so the section alone keeps additions from being lost: 4 threads
                // times 10000 make 40000.
                ++total;
                LeaveCriticalSection(&cs);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(total, 40000);
    DeleteCriticalSection(&cs);
}

TEST(SyncMfc, SingleLockOverEachObject) {
    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        // A second lock on the same section in the same thread must not block. The two are
        // released in reverse order at the end of the block.
        CSingleLock nested(&section, TRUE);  // recursive
        EXPECT_TRUE(nested.IsLocked());
    }
    EXPECT_TRUE(TryEnterCriticalSection(section));
    LeaveCriticalSection(section);

    // Starts unset, and it resets itself after one successful wait.
    CEvent event(FALSE, FALSE);
    // Without the second argument the lock does not take the object yet; Lock does that later.
    CSingleLock eventLock(&event);
    EXPECT_FALSE(eventLock.Lock(10));
    EXPECT_FALSE(eventLock.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(eventLock.Lock(0));
    EXPECT_TRUE(eventLock.Unlock());
    EXPECT_FALSE(eventLock.IsLocked());

    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        DWORD other = 0;
        // Asks from another thread because a mutex lets its own thread in again.
        std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
        EXPECT_EQ(other, WAIT_TIMEOUT);
    }
    DWORD after = 0;
    std::thread([&] {
        after = WaitForSingleObject(mutex, 0);
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(after, WAIT_OBJECT_0);  // the lock's destructor released it

    // One count is available, so a takes it and b can pass only after a gives it back.
    CSemaphore semaphore(1, 2);
    CSingleLock a(&semaphore, TRUE);
    CSingleLock b(&semaphore);
    EXPECT_FALSE(b.Lock(0));
    EXPECT_TRUE(a.Unlock());
    EXPECT_TRUE(b.Lock(0));
}

TEST(SyncInterlocked, ReturnValuesAndAtomicity) {
    LONG volatile value = 5;
    // Increment and decrement return the new value, while the exchange calls below return the old
    // one.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    // The third argument is the expected value. The variable holds 9 + 3 = 12, not 0, so nothing
    // is stored, and the value returned tells the caller why.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 0), 12);  // no match: unchanged
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
    LONG volatile wrap = INT32_MAX;
    EXPECT_EQ(InterlockedIncrement(&wrap), INT32_MIN);  // wraps like the 32-bit counter it is

    // Too big for 32 bits, so a version that worked on the lower half only would give wrong
    // results.
    LONGLONG volatile big = 1LL << 40;
    EXPECT_EQ(InterlockedIncrement64(&big), (1LL << 40) + 1);
    EXPECT_EQ(InterlockedCompareExchange64(&big, 7, (1LL << 40) + 1), (1LL << 40) + 1);
    EXPECT_EQ(big, 7);
    int target = 0;
    PVOID volatile pointer = nullptr;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &target), nullptr);
    EXPECT_EQ(pointer, &target);

    LONG volatile counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            // Volatile alone would lose additions between threads; the full total of 4 times 50000
            // shows that each increment is one indivisible step.
            for (int k = 0; k < 50000; ++k) InterlockedIncrement(&counter);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 200000);
}

TEST(SyncSleep, SleepsAtLeastTheTimeAsked) {
    auto start = Clock::now();
    Sleep(20);
    // Only the lower limit is checked, since the system may wake a thread later than asked but
    // must not wake it earlier.
    EXPECT_GE(ElapsedMs(start), 20);
    // Zero means that the time ran out, as opposed to an early end of the alertable sleep.
    EXPECT_EQ(SleepEx(0, TRUE), 0u);
    EXPECT_TRUE(SwitchToThread());
}

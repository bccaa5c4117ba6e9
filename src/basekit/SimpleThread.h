#pragma once
// CSimpleThread: a worker thread that runs the virtual Run of its object; CMutable, a recursive
// lock, and CMutexlock, which holds one for the length of a scope.
//
// Stopping a thread. A thread cannot be killed safely on this platform (its locks would stay
// held and its objects half built), so Destroy is cooperative: it sets the thread's stop request
// (which Run sees through platform::ThreadStopRequested()), waits up to kDestroyWaitMs for the
// thread to end, then closes the handle and clears handle and id. A thread that is still
// running after that wait is left to finish on its own and is no longer tracked. Owners follow
// one pattern: clear their own running flag (which Run polls), Wait(500), and Destroy only when
// that wait ran out. Run must therefore poll its running flag (or ThreadStopRequested) often
// and use bounded blocking calls, and the object must outlive its thread, since the thread
// calls Run on it. An owner that cannot promise that starts its thread with a work function
// instead, which holds what the thread needs (shared with the owner) and nothing of the object.

#include "platform/core/Sync.h"
#include "platform/core/WinDef.h"

#include <functional>

class CSimpleThread {
public:
    // How long Destroy waits for the thread to end after asking it to stop.
    static constexpr DWORD kDestroyWaitMs = 500;

    CSimpleThread() = default;
    CSimpleThread(const CSimpleThread&) = delete;
    CSimpleThread& operator=(const CSimpleThread&) = delete;
    // Closes the handle; a thread still running is left running (see the top of the file).
    ~CSimpleThread();

    // Starts a thread that calls Run. A handle left from an earlier thread is closed first.
    // On failure the handle is null (and Wait reports 1 at once).
    void CreateAndRunThread();
    // Starts a thread that calls `work` instead of Run: the thread never touches this object,
    // which may therefore go before the thread has ended. Handle, Wait and Destroy as above.
    void CreateAndRunThread(std::function<void()> work);
    // 1 when no thread was started or the thread ended within `milliseconds` (0: test only);
    // 0 when the time ran out.
    int Wait(int milliseconds);
    // Asks the thread to stop, waits up to kDestroyWaitMs, closes the handle and clears handle
    // and id. Without a handle: nothing.
    void Destroy();

    HANDLE GetThreadHandle() const { return m_hThread; }
    DWORD GetThreadID() const { return m_dwThreadID; }

protected:
    // The thread's work; the base version returns at once.
    virtual void Run() {}

private:
    static unsigned _ThreadProc(void* parameter);
    static unsigned _WorkProc(void* parameter);
    void Started(uintptr_t handle, unsigned id);

    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadID = 0;
};

// A recursive lock: a thread that holds it may take it again and leaves it as often as it
// entered. Only CMutexlock takes it.
class CMutable {
public:
    CMutable();
    ~CMutable();
    CMutable(const CMutable&) = delete;
    CMutable& operator=(const CMutable&) = delete;

private:
    friend class CMutexlock;
    void lock();
    void unlock();

    CRITICAL_SECTION m_section;
};

// Holds a CMutable from construction to destruction.
class CMutexlock {
public:
    explicit CMutexlock(CMutable& lock);
    ~CMutexlock();
    CMutexlock(const CMutexlock&) = delete;
    CMutexlock& operator=(const CMutexlock&) = delete;

private:
    CRITICAL_SECTION* m_pSection;
};

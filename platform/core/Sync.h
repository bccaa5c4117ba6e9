#pragma once
// Synchronisation objects and waits: events, semaphores, mutexes (unnamed and named),
// WaitForSingleObject / WaitForMultipleObjects, CRITICAL_SECTION, the MFC lock classes,
// Interlocked* and Sleep.
//
// Every waitable kernel object derives from platform::WaitableObject. All their state is read
// and changed under one process-wide lock (platform::WaitStateLock), which is what makes a
// wait-all take all its objects in one atomic step. A waiting thread sleeps on its own
// condition variable (or on a sleep function the caller supplies, see WaitOptions) and is
// woken by any object it waits on when that object may have become signaled.
//
// Other modules make their own waitable objects by deriving from WaitableObject and wait with
// extra conditions through platform::WaitForObjectsEx (the message loop builds
// MsgWaitForMultipleObjects on it).
//
// Named objects: events and semaphores with a name are shared inside this process only. A named
// mutex is also the single-instance mechanism between processes: the first process to create a
// name holds an exclusive flock() on a lock file in the user's runtime folder for as long as the
// mutex object lives (until its last handle is closed, or the process ends); CreateMutex with
// that name in any process of the same user then reports ERROR_ALREADY_EXISTS. Waiting on a
// named mutex orders the threads of this process only.

#include "platform/core/KernelObject.h"
#include "platform/core/WinDef.h"

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Access rights accepted (and ignored: every handle has full access) by the Open* functions.
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;

namespace platform {

// ---------------------------------------------------------------------------------------------
// Generic wait mechanism (for modules that make their own waitable objects)

// Holds the process-wide wait-state lock for its lifetime. Not recursive: never call a
// Win32 wait or signal function while holding it.
class WaitStateLock {
public:
    WaitStateLock();
    ~WaitStateLock();
    WaitStateLock(const WaitStateLock&) = delete;
    WaitStateLock& operator=(const WaitStateLock&) = delete;
};

enum class AcquireResult {
    Acquired,
    Abandoned,  // a mutex whose owner ended without releasing it: the wait reports WAIT_ABANDONED
};

struct WaitBlock;

class WaitableObject : public KernelObject {
public:
    ~WaitableObject() override;

    // Both are called with the wait-state lock held, on the waiting thread `threadId`.
    // IsSignaled must not change state; Acquire takes what a satisfied wait consumes (resets an
    // auto-reset event, counts a semaphore down, makes the thread a mutex's owner).
    virtual bool IsSignaled(DWORD threadId) const = 0;
    virtual AcquireResult Acquire(DWORD threadId) = 0;

    // Call with the wait-state lock held after a change that may have made the object
    // signaled: every thread waiting on it re-examines its wait.
    void NotifyWaiters();

    // PulseEvent: ends the waits of threads blocked on this object right now without changing
    // its state: all of them, or only the first one waiting for this object alone or for any of
    // its objects. Wait-all waiters are not released by a pulse. Lock held.
    void PulseWaiters(bool all);

    // How many waits are registered with this object right now (takes the wait-state lock).
    // A thread counts from the moment its wait has registered, before it sleeps; anything that
    // signals or pulses the object after that reaches the wait. Lets a test know that other
    // threads are blocked on the object instead of guessing with a sleep.
    std::size_t WaiterCount() const;

private:
    friend struct WaitEngine;
    std::vector<WaitBlock*> m_waiters;  // guarded by the wait-state lock
};

// Extra conditions of a wait (all optional).
struct WaitOptions {
    // Checked without the wait-state lock, after the objects and before every sleep; when it
    // returns true the wait ends with WAIT_OBJECT_0 + number of objects (the "queue has input"
    // result of MsgWaitForMultipleObjects). Something that makes it true from another thread must
    // then call WakeThreadWait(threadId) (or signal a WaitableObject of the wait) so that a
    // sleeping waiter looks again.
    std::function<bool()> alsoWake;

    // Replaces the built-in sleep, e.g. by a poll() over the loop's descriptors and a wake fd.
    // Called without the lock with the milliseconds left (INFINITE for no limit); may return
    // early at any time (the wait re-checks everything). `wake` must then also be given: it is
    // called, with the wait-state lock held and from any thread, when the wait must look again,
    // and must make the current or the next `sleep` call return promptly (write to an eventfd:
    // level-triggered, so no wake-up is lost). It must not block, and must take no lock: it runs
    // inside SetEvent, ReleaseSemaphore and the like, whatever locks their callers hold.
    std::function<void(DWORD timeoutMs)> sleep;
    std::function<void()> wake;
};

// Waits for one (waitAll false: the lowest index that is signaled) or all (waitAll true: taken in
// one atomic step) of the objects. Returns WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i,
// WAIT_OBJECT_0 + objects.size() when options->alsoWake ended the wait, WAIT_TIMEOUT, or
// WAIT_FAILED (no objects and no alsoWake, or more than MAXIMUM_WAIT_OBJECTS, or the same object
// twice in a wait-all: ERROR_INVALID_PARAMETER). With waitAll and alsoWake, the wait ends when
// all objects are signaled or when alsoWake holds.
DWORD WaitForObjectsEx(std::span<const std::shared_ptr<WaitableObject>> objects, bool waitAll,
                       DWORD timeoutMs, const WaitOptions* options = nullptr);

// Makes the thread's current wait (if any) re-check its alsoWake condition; safe from any
// thread, also when the thread is not waiting.
void WakeThreadWait(DWORD threadId);

// The waitable object behind a handle (events, semaphores, mutexes, threads, processes, and the
// current-thread pseudo handle), or null.
std::shared_ptr<WaitableObject> LookupWaitable(HANDLE handle);

// Run by the thread machinery when a thread ends: mutexes the thread still owns become
// abandoned (the next wait on each returns WAIT_ABANDONED).
void AbandonMutexesOfCurrentThread();

// The folder that holds the named-mutex lock files (created 0700 when missing), native.
std::string NamedMutexLockFolder();

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// Win32 functions

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Fails with ERROR_TOO_MANY_POSTS (count unchanged) when the maximum would be exceeded.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Unnamed: a recursive mutex owned by a thread. Named: see the top of this file; a second
// CreateMutex of an existing name returns a handle and sets ERROR_ALREADY_EXISTS (initialOwner
// is then ignored, as Windows does); a new object sets ERROR_SUCCESS.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// A handle to an existing named mutex (of this process, or held by another process); NULL with
// ERROR_FILE_NOT_FOUND when no process has it.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

inline HANDLE CreateEventA(LPSECURITY_ATTRIBUTES a, BOOL m, BOOL i, LPCSTR n) {
    return CreateEvent(a, m, i, n);
}
inline HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES a, LONG i, LONG m, LPCSTR n) {
    return CreateSemaphore(a, i, m, n);
}
inline HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES a, BOOL o, LPCSTR n) {
    return CreateMutex(a, o, n);
}
inline HANDLE OpenMutexA(DWORD a, BOOL i, LPCSTR n) {
    return OpenMutex(a, i, n);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// There are no asynchronous procedure calls here: the alertable forms wait like the plain ones.
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                               BOOL alertable);

void Sleep(DWORD milliseconds);
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
BOOL SwitchToThread();

// CRITICAL_SECTION: a recursive lock of the threads of this process. It is not a kernel object
// and never goes through the wait mechanism, so it stays cheap.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
    DWORD owningThread;  // 0 when free; written by the owner only
    LONG recursionCount;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations: sequentially consistent; the value-returning forms return what their
// Windows namesakes return (Increment/Decrement: the new value; Exchange*, CompareExchange: the
// old value).
inline LONG InterlockedIncrement(LONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange,
                                             LONGLONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// ---------------------------------------------------------------------------------------------
// MFC synchronisation classes

class CSyncObject {
public:
    explicit CSyncObject(LPCSTR name);
    virtual ~CSyncObject();  // closes m_hObject
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }
    virtual BOOL Lock(DWORD timeout = INFINITE);  // a wait on m_hObject; TRUE when it was taken
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr);

    HANDLE m_hObject = nullptr;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL PulseEvent();
    BOOL Unlock() override;  // nothing to give back: TRUE
    using CSyncObject::Unlock;
};

class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL Unlock() override;  // ReleaseMutex
    using CSyncObject::Unlock;
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG initialCount = 1, LONG maxCount = 1, LPCSTR name = nullptr,
                        LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL Unlock() override;  // releases one count
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr) override;
};

// A CRITICAL_SECTION as a CSyncObject (m_hObject stays null). Lock with a time-out other than
// INFINITE waits without limit, as MFC does.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;
    operator CRITICAL_SECTION*() { return &m_sect; }
    BOOL Lock();
    BOOL Lock(DWORD timeout) override;
    BOOL Unlock() override;
    using CSyncObject::Unlock;

    CRITICAL_SECTION m_sect;
};

// Holds a CSyncObject for a scope: the destructor unlocks what Lock took.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired = FALSE;
};

#include "platform/core/Thread.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Sync.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>

namespace platform {

int (*g_runThreadMessageLoop)(CWinThread* thread) = nullptr;

namespace {

std::atomic<DWORD> g_nextThreadId{1};

DWORD NewThreadId() {
    DWORD id = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    if (id == 0) id = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);  // after a wrap
    return id;
}

thread_local DWORD t_threadId = 0;

}  // namespace

class ThreadObject final : public WaitableObject {
public:
    ThreadObject(DWORD id, LPTHREAD_START_ROUTINE start, LPVOID parameter, int suspendCount)
        : m_id(id), m_start(start), m_parameter(parameter), m_suspendCount(suspendCount) {}

    bool IsSignaled(DWORD) const override { return m_ended; }
    AcquireResult Acquire(DWORD) override { return AcquireResult::Acquired; }

    const DWORD m_id;
    const LPTHREAD_START_ROUTINE m_start;  // null for a thread this layer did not start
    const LPVOID m_parameter;

    // Guarded by the wait-state lock.
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
    int m_priority = THREAD_PRIORITY_NORMAL;

    // Read by the thread itself without the lock.
    std::atomic<int> m_suspendCount;  // > 0: held before its start
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_paused{false};

    // Whether the start routine runs: the thread moves NotStarted -> Running when it passes its
    // start; TerminateThread moves NotStarted -> Cancelled, and the thread then ends without
    // running any of its code. Whoever moves first decides.
    enum StartState : int { NotStarted, Running, Cancelled };
    std::atomic<int> m_startState{NotStarted};
    std::atomic<DWORD> m_cancelExitCode{0};  // written before m_startState becomes Cancelled
};

namespace {

// The calling thread's own state. For threads this layer did not start (the main thread,
// threads of libraries) the thread object is made on first need and signaled when the
// thread ends.
struct CurrentThreadState {
    std::shared_ptr<ThreadObject> object;
    bool adopted = false;
    CWinThread* winThread = nullptr;
    bool afxEndKeepsObject = false;  // AfxEndThread(code, FALSE)

    ~CurrentThreadState() {
        if (adopted && object) {
            AbandonMutexesOfCurrentThread();
            WaitStateLock lock;
            object->m_exitCode = 0;
            object->m_ended = true;
            object->NotifyWaiters();
        }
        // Left empty for any later thread_local destructor that asks about this thread.
        object.reset();
        adopted = false;
        winThread = nullptr;
    }
};
thread_local CurrentThreadState t_state;

std::shared_ptr<ThreadObject> CurrentThreadObject() {
    if (!t_state.object) {
        t_state.object = std::make_shared<ThreadObject>(GetCurrentThreadId(), nullptr, nullptr, 0);
        t_state.adopted = true;
    }
    return t_state.object;
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
    if (handle == GetCurrentThread()) return CurrentThreadObject();
    auto object = LookupHandleAs<ThreadObject>(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Blocks the calling thread until `ready` holds; WakeThreadWait(its id) makes it look again.
void WaitUntil(const std::function<bool()>& ready) {
    WaitOptions options;
    options.alsoWake = ready;
    WaitForObjectsEx({}, false, INFINITE, &options);
}

// Each platform thread runs on its own alternate signal stack, so that the crash report can
// still be written when the thread has overflowed its stack.
class AltSignalStack {
public:
    AltSignalStack() : m_memory(new char[kSize]) {
        stack_t stack{};
        stack.ss_sp = m_memory.get();
        stack.ss_size = kSize;
        sigaltstack(&stack, nullptr);
    }
    ~AltSignalStack() {
        stack_t stack{};
        stack.ss_flags = SS_DISABLE;
        sigaltstack(&stack, nullptr);
    }
    AltSignalStack(const AltSignalStack&) = delete;
    AltSignalStack& operator=(const AltSignalStack&) = delete;

private:
    static constexpr size_t kSize = 64 * 1024;
    std::unique_ptr<char[]> m_memory;
};

void* ThreadMain(void* argument) {
    AltSignalStack signalStack;
    std::shared_ptr<ThreadObject> self(std::move(*static_cast<std::shared_ptr<ThreadObject>*>(argument)));
    delete static_cast<std::shared_ptr<ThreadObject>*>(argument);
    t_threadId = self->m_id;
    t_state.object = self;

    if (self->m_suspendCount.load() > 0) {
        WaitUntil([&] {
            return self->m_suspendCount.load() == 0 || self->m_startState.load() == ThreadObject::Cancelled;
        });
    }

    DWORD exitCode;
    int state = ThreadObject::NotStarted;
    if (!self->m_startState.compare_exchange_strong(state, ThreadObject::Running)) {
        exitCode = self->m_cancelExitCode.load();
    } else {
        try {
            exitCode = self->m_start(self->m_parameter);
        } catch (const ThreadExitUnwind& exit) {
            exitCode = exit.exitCode;
        }
    }

    // Mutexes first, so that a thread woken by this thread's end finds them abandoned.
    AbandonMutexesOfCurrentThread();
    {
        WaitStateLock lock;
        self->m_exitCode = exitCode;
        self->m_ended = true;
        self->NotifyWaiters();
    }
    return nullptr;
}

bool ValidPriority(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_TIME_CRITICAL:
            return true;
        default:
            return priority >= -7 && priority <= 6;  // the range Windows accepts for any priority class
    }
}

}  // namespace

std::shared_ptr<WaitableObject> CurrentThreadWaitable() {
    return CurrentThreadObject();
}

bool ThreadStopRequested() {
    return t_state.object && t_state.object->m_stopRequested.load(std::memory_order_acquire);
}

bool RequestThreadStop(HANDLE thread) {
    auto object = LookupThread(thread);
    if (!object) return false;
    object->m_stopRequested.store(true, std::memory_order_release);
    WakeThreadWait(object->m_id);
    return true;
}

bool PauseThread(HANDLE thread, bool paused) {
    auto object = LookupThread(thread);
    if (!object) return false;
    object->m_paused.store(paused);
    if (!paused) WakeThreadWait(object->m_id);
    return true;
}

bool ThreadPausePoint() {
    ThreadObject* self = t_state.object.get();
    if (!self) return true;
    if (self->m_paused.load() && !self->m_stopRequested.load())
        WaitUntil([self] { return !self->m_paused.load() || self->m_stopRequested.load(); });
    return !self->m_stopRequested.load();
}

void SetCurrentWinThread(CWinThread* thread) {
    t_state.winThread = thread;
}

}  // namespace platform

using platform::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(platform::NewThreadId(), start, parameter,
                                                 (creationFlags & CREATE_SUSPENDED) ? 1 : 0);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) {
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_t size = std::max<size_t>(stackSize, PTHREAD_STACK_MIN);
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attributes, size);
    }
    auto* argument = new std::shared_ptr<ThreadObject>(object);
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, &platform::ThreadMain, argument);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete argument;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = object->m_id;
    return platform::RegisterHandle(std::move(object));
}

uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId) {
    if (!start) {
        errno = EINVAL;
        return 0;
    }
    // unsigned (*)(void*) and DWORD (*)(LPVOID) are the same function type here.
    static_assert(sizeof(unsigned) == sizeof(DWORD));
    DWORD id = 0;
    HANDLE handle = CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(security), stackSize,
                                 reinterpret_cast<LPTHREAD_START_ROUTINE>(start), argument, initFlag, &id);
    if (!handle) {
        errno = EAGAIN;
        return 0;
    }
    if (threadId) *threadId = id;
    return reinterpret_cast<uintptr_t>(handle);
}

void _endthreadex(unsigned exitCode) {
    ExitThread(exitCode);
}

void ExitThread(DWORD exitCode) {
    if (platform::t_state.object && !platform::t_state.adopted) throw platform::ThreadExitUnwind{exitCode};
    // A thread this layer did not start has no catch point of ours: end it the POSIX way.
    platform::AbandonMutexesOfCurrentThread();
    pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() {
    if (platform::t_threadId == 0) platform::t_threadId = platform::NewThreadId();
    return platform::t_threadId;
}

HANDLE GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

DWORD GetThreadId(HANDLE thread) {
    auto object = platform::LookupThread(thread);
    return object ? object->m_id : 0;
}

DWORD ResumeThread(HANDLE thread) {
    auto object = platform::LookupThread(thread);
    if (!object) return static_cast<DWORD>(-1);
    int previous = object->m_suspendCount.load();
    while (previous > 0 && !object->m_suspendCount.compare_exchange_weak(previous, previous - 1)) {
    }
    if (previous == 1) platform::WakeThreadWait(object->m_id);
    return static_cast<DWORD>(previous);
}

DWORD SuspendThread(HANDLE thread) {
    auto object = platform::LookupThread(thread);
    if (!object) return static_cast<DWORD>(-1);
    // Only a thread that has not started yet can be held safely (see Thread.h).
    int previous = object->m_suspendCount.load();
    while (previous > 0 && !object->m_suspendCount.compare_exchange_weak(previous, previous + 1)) {
    }
    if (previous <= 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return static_cast<DWORD>(previous);
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
    auto object = platform::LookupThread(thread);
    if (!object) return FALSE;
    // A thread that has not reached its start routine (held by CREATE_SUSPENDED) has run none of
    // its code: that one can end for real.
    int state = ThreadObject::NotStarted;
    object->m_cancelExitCode.store(exitCode);
    if (object->m_start && object->m_startState.compare_exchange_strong(state, ThreadObject::Cancelled)) {
        platform::WakeThreadWait(object->m_id);
        std::shared_ptr<platform::WaitableObject> waitable = object;
        platform::WaitForObjectsEx(std::span(&waitable, 1), false, INFINITE);
        return TRUE;
    }
    // The answer follows the thread's state when the call is made: a thread that has ended is
    // done; a running one is only asked to stop (it may end at once, before this returns).
    {
        platform::WaitStateLock lock;
        if (object->m_ended) return TRUE;
    }
    object->m_stopRequested.store(true, std::memory_order_release);
    platform::WakeThreadWait(object->m_id);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = platform::LookupThread(thread);
    if (!object) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::WaitStateLock lock;
    *exitCode = object->m_ended ? object->m_exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    auto object = platform::LookupThread(thread);
    if (!object) return FALSE;
    if (!platform::ValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::WaitStateLock lock;
    object->m_priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    auto object = platform::LookupThread(thread);
    if (!object) return THREAD_PRIORITY_ERROR_RETURN;
    platform::WaitStateLock lock;
    return object->m_priority;
}

// ---------------------------------------------------------------------------------------------
// CWinThread

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter)
    : m_pThreadParams(parameter), m_pfnThreadProc(proc) {}

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
    if (platform::t_state.winThread == this) platform::t_state.winThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES attributes) {
    if (m_hThread) return FALSE;
    // Started held, so that m_hThread and m_nThreadID are set before the thread can use them
    // (or delete the object).
    DWORD id = 0;
    HANDLE handle = ::CreateThread(attributes, stackSize, &CWinThread::ThreadEntry, this,
                                   createFlags | CREATE_SUSPENDED, &id);
    if (!handle) return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ThreadEntry(LPVOID self) {
    auto* thread = static_cast<CWinThread*>(self);
    platform::SetCurrentWinThread(thread);
    DWORD exitCode;
    bool deleteObject = true;
    try {
        if (thread->m_pfnThreadProc)
            exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
        else if (thread->InitInstance())
            exitCode = static_cast<DWORD>(thread->Run());
        else
            exitCode = static_cast<DWORD>(thread->ExitInstance());
    } catch (const platform::ThreadExitUnwind& exit) {
        exitCode = exit.exitCode;
        deleteObject = !platform::t_state.afxEndKeepsObject;
    }
    platform::SetCurrentWinThread(nullptr);
    if (deleteObject) thread->Delete();
    return exitCode;
}

int CWinThread::GetThreadPriority() {
    return ::GetThreadPriority(m_hThread);
}
BOOL CWinThread::SetThreadPriority(int priority) {
    return ::SetThreadPriority(m_hThread, priority);
}
DWORD CWinThread::SuspendThread() {
    return ::SuspendThread(m_hThread);
}
DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    if (platform::g_runThreadMessageLoop) return platform::g_runThreadMessageLoop(this);
    return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG*) {
    return FALSE;
}
BOOL CWinThread::OnIdle(LONG) {
    return FALSE;
}
int CWinThread::ExitInstance() {
    return m_nQuitCode;
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES attributes) {
    if (!proc) return nullptr;
    auto* thread = new CWinThread(proc, parameter);
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();  // the object may be gone after this
    return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
    if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
    auto* thread = static_cast<CWinThread*>(threadClass->CreateObject());
    if (!thread) return nullptr;
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

CWinThread* AfxGetThread() {
    return platform::t_state.winThread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
    platform::t_state.afxEndKeepsObject = !deleteThread;
    ExitThread(exitCode);
}

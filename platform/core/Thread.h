#pragma once
// Threads: CreateThread / _beginthreadex, thread ids and handles, exit codes, priorities, and the
// MFC thread class CWinThread with AfxBeginThread.
//
// A thread handle is a waitable object that becomes signaled when the thread ends; its exit code
// reads STILL_ACTIVE until then. Thread ids are small numbers given out by this process (never
// 0, never reused); every thread has one, also threads this layer did not start.
//
// Stopping threads. There is no forced termination: a thread cannot be stopped from outside
// without leaving its locks held and its objects half built. TerminateThread therefore only
// records a stop request, which the thread sees through platform::ThreadStopRequested(), and
// returns FALSE with ERROR_NOT_SUPPORTED while the thread is still running. (A thread that has
// not reached its start routine yet, e.g. one still held by CREATE_SUSPENDED, is really ended:
// it never runs, its exit code is the one given, and TerminateThread returns TRUE.) Code that ends a
// worker must signal it (a stop flag or event the worker checks, or ThreadStopRequested in its
// loop), then wait for its handle, and must keep every object the worker uses alive until that
// wait has succeeded. ExitThread, _endthreadex and AfxEndThread end the calling thread by
// unwinding its stack to the thread's start (destructors run); code that catches every
// exception with catch (...) must rethrow platform::ThreadExitUnwind.
//
// Suspending. A thread created with CREATE_SUSPENDED starts on the ResumeThread that brings its
// suspend count to 0. A running thread cannot be stopped safely at an arbitrary point: for it,
// SuspendThread fails ((DWORD)-1, ERROR_NOT_SUPPORTED). A worker that must be pausable polls
// platform::ThreadPausePoint(), which blocks while platform::PauseThread holds it.

#include "platform/core/Object.h"
#include "platform/core/WinDef.h"

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// The C run time's form: returns the handle as a number, 0 on failure (errno is set as well).
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId);
[[noreturn]] void _endthreadex(unsigned exitCode);
[[noreturn]] void ExitThread(DWORD exitCode);

DWORD GetCurrentThreadId();
// The pseudo handle (HANDLE)-2 meaning "the calling thread"; it needs no CloseHandle.
HANDLE GetCurrentThread();
DWORD GetThreadId(HANDLE thread);

// Returns the previous suspend count, (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
// See the top of this file: a stop request; TRUE only when the thread has ended (or never started).
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Priorities are accepted and recorded (GetThreadPriority reads them back); scheduling is left
// to the system.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

namespace platform {

// True once TerminateThread or RequestThreadStop has been called for the calling thread.
bool ThreadStopRequested();
// Sets the stop request of a thread; false for an unknown handle.
bool RequestThreadStop(HANDLE thread);

// Cooperative pause: PauseThread(thread, true) makes the thread block in its next
// ThreadPausePoint() until PauseThread(thread, false) or a stop request. ThreadPausePoint returns
// false when the thread should stop (its stop request is set), true otherwise.
bool PauseThread(HANDLE thread, bool paused);
bool ThreadPausePoint();

// Thrown by ExitThread and its relatives to unwind the calling thread to its start.
struct ThreadExitUnwind {
    DWORD exitCode;
};

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// CWinThread

class CWnd;
struct MSG;
class CWinThread;

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

namespace platform {
// Set by the window layer: runs the message loop of a user-interface thread (GetMessage,
// PreTranslateMessage, OnIdle, dispatch) until WM_QUIT, stores the quit code in
// CWinThread::m_nQuitCode, and returns thread->ExitInstance(). Without it, CWinThread::Run
// returns ExitInstance() at once.
extern int (*g_runThreadMessageLoop)(CWinThread* thread);

// Makes `thread` the object AfxGetThread() returns on the calling thread (the application object
// registers itself on the main thread this way).
void SetCurrentWinThread(CWinThread* thread);
}  // namespace platform

class CWinThread : public CObject {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    CWinThread(AFX_THREADPROC proc, LPVOID parameter);  // a worker thread
    ~CWinThread() override;                             // closes m_hThread
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread. The object must stay alive while the thread runs; with m_bAutoDelete
    // (the default) it deletes itself when the thread ends.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);

    operator HANDLE() const { return m_hThread; }
    int GetThreadPriority();
    BOOL SetThreadPriority(int priority);
    DWORD SuspendThread();
    DWORD ResumeThread();

    // CWinThread overrides, for user-interface threads.
    virtual BOOL InitInstance();  // FALSE: a user-interface thread must override it
    virtual int Run();            // the message loop (platform::g_runThreadMessageLoop)
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();  // returns m_nQuitCode
    virtual void Delete();       // deletes the object when m_bAutoDelete is set
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    LPVOID m_pThreadParams = nullptr;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    int m_nQuitCode = 0;  // wParam of the WM_QUIT that ended the message loop

private:
    static DWORD ThreadEntry(LPVOID self);
};

// Worker form: runs proc(parameter) on a new thread; the returned object deletes itself when the
// thread ends (set m_bAutoDelete to FALSE after a CREATE_SUSPENDED start to keep it).
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES attributes = nullptr);
// User-interface form: creates the thread object through the run-time class (which must describe
// a class derived from CWinThread, made by its creator function) and runs InitInstance, Run and
// ExitInstance on the new thread. NULL when the object cannot be created.
CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES attributes = nullptr);
CWinThread* AfxGetThread();
// Ends the calling thread (see ExitThread); deletes its CWinThread when `deleteThread` is set and
// the object auto-deletes.
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);

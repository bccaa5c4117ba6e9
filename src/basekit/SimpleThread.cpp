#include "src/basekit/SimpleThread.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"

CSimpleThread::~CSimpleThread() {
    if (m_hThread) CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadID = 0;
}

unsigned CSimpleThread::_ThreadProc(void* parameter) {
    if (parameter) static_cast<CSimpleThread*>(parameter)->Run();
    return 0;
}

void CSimpleThread::CreateAndRunThread() {
    if (m_hThread) CloseHandle(m_hThread);  // an earlier thread keeps running untracked, if it still runs
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &CSimpleThread::_ThreadProc, this, 0, &id);
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_dwThreadID = handle ? id : 0;
}

int CSimpleThread::Wait(int milliseconds) {
    if (!m_hThread) return 1;
    const DWORD timeout = milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds);
    return WaitForSingleObject(m_hThread, timeout) == WAIT_OBJECT_0 ? 1 : 0;
}

void CSimpleThread::Destroy() {
    if (!m_hThread) return;
    // TerminateThread only records a stop request here; the thread ends when Run notices it.
    TerminateThread(m_hThread, 0);
    if (WaitForSingleObject(m_hThread, kDestroyWaitMs) != WAIT_OBJECT_0)
        TRACE("CSimpleThread: thread %u did not stop within %u ms; it is left to finish\n",
              static_cast<unsigned>(m_dwThreadID), static_cast<unsigned>(kDestroyWaitMs));
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadID = 0;
}

CMutable::CMutable() {
    InitializeCriticalSection(&m_section);
}
CMutable::~CMutable() {
    DeleteCriticalSection(&m_section);
}
void CMutable::lock() {
    EnterCriticalSection(&m_section);
}
void CMutable::unlock() {
    LeaveCriticalSection(&m_section);
}

CMutexlock::CMutexlock(CMutable& lock) : m_pSection(&lock.m_section) {
    lock.lock();
}
CMutexlock::~CMutexlock() {
    LeaveCriticalSection(m_pSection);
}

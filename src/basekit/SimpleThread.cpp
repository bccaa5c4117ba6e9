#include "src/basekit/SimpleThread.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include <memory>

CSimpleThread::~CSimpleThread() {
    if (m_hThread) CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadID = 0;
}

unsigned CSimpleThread::_ThreadProc(void* parameter) {
    if (parameter) static_cast<CSimpleThread*>(parameter)->Run();
    return 0;
}

unsigned CSimpleThread::_WorkProc(void* parameter) {
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    if (work && *work) (*work)();
    return 0;
}

void CSimpleThread::Started(uintptr_t handle, unsigned id) {
    if (m_hThread) CloseHandle(m_hThread);  // an earlier thread keeps running untracked, if it still runs
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_dwThreadID = handle ? id : 0;
}

void CSimpleThread::CreateAndRunThread() {
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &CSimpleThread::_ThreadProc, this, 0, &id);
    Started(handle, id);
}

void CSimpleThread::CreateAndRunThread(std::function<void()> work) {
    auto* held = new std::function<void()>(std::move(work));
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &CSimpleThread::_WorkProc, held, 0, &id);
    if (!handle) delete held;  // no thread took it
    Started(handle, id);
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

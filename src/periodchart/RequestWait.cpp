/*
 * Keeps the address of one owner's flag and a tick count, and turns them into a timeout. Sent
 * raises the flag and, with an overdue step set, arms a timer whose Check either waits out the
 * remainder or clears the flag and runs the step. The flag must stay alive while the timer is
 * armed.
 */
#include "src/periodchart/RequestWait.h"

#include "src/basekit/EventCenter.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"

#include <utility>

namespace periodchart {

RequestWait::RequestWait() = default;

RequestWait::~RequestWait() {
    Disarm();
}

void RequestWait::SetOverdueStep(std::function<void()> step, const char* trace) {
    m_overdue = std::move(step);
    m_pTrace = trace ? trace : "";
}

void RequestWait::Sent(int& flag) {
    flag = 1;
    m_pFlag = &flag;
    m_dwSince = ::GetTickCount();
    if (m_overdue) Arm(s_dwTimeout);
}

void RequestWait::Answered(int flag) {
    if (flag) m_dwSince = ::GetTickCount();
}

bool RequestWait::GiveUpWhenOverdue(int& flag, const char* trace) {
    // The unsigned subtraction stays right when the tick count wraps past zero.
    if (!flag || ::GetTickCount() - m_dwSince < s_dwTimeout) return false;
    ::OutputDebugStringA(trace);
    flag = 0;
    Disarm();
    return true;
}

void RequestWait::Stop() {
    Disarm();
}

void RequestWait::Check() {
    if (!m_pFlag || !*m_pFlag) {
        Disarm();
        return;
    }
    const DWORD waited = ::GetTickCount() - m_dwSince;
    if (waited < s_dwTimeout) {
        // A page came meanwhile: the rest of the wait.
        Disarm();
        Arm(s_dwTimeout - waited);
        return;
    }
    // Disarmed before the step runs: the step may call Sent, and disarming afterwards would kill
    // the new timer.
    Disarm();
    if (!GiveUpWhenOverdue(*m_pFlag, m_pTrace)) return;
    if (m_overdue) m_overdue();
}

void RequestWait::Arm(DWORD ms) {
    Disarm();
    CEventCenter& centre = GetEventCenter();
    if (!m_pTimerEvent) {
        m_nTimerID = centre.GetUniqueTimeID();
        m_pTimerEvent = std::make_unique<CEventBack>([this] { Check(); }, 0);
    }
    // The centre adopts one reference and gives it back at KillTimer; the object stays ours.
    m_pTimerEvent->AddRef();
    centre.SetTimer(m_nTimerID, ms > 0 ? ms : 1, m_pTimerEvent.get());
    m_bArmed = true;
}

void RequestWait::Disarm() {
    if (!m_bArmed) return;
    m_bArmed = false;
    GetEventCenter().KillTimer(m_nTimerID);
}

}  // namespace periodchart

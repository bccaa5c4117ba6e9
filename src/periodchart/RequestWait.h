#pragma once
// The wait for an outstanding period-data request, shared by both K-line controllers and the
// overlaid stocks. The flag it drives stays the owner's own (a controller's loading flag, an
// overlay's pending flag), because the panes and the keys read it; the wait only remembers when
// the flag was set or last saw a page arrive, so that a request nobody answers holds the chart's
// period and zoom keys for s_dwTimeout at most. User-interface thread only.
//
// An owner that gives the wait an overdue step (the K-line chart: it says so on the page and asks
// again) is told by the wait itself, through a timer of the event centre armed while the flag is
// set: nothing else may come (a server that answers nothing sends no reply to look at). Without
// one, the owner gives the wait up at the user's next period change or zoom key, which then asks
// anew.

#include "platform/core/WinDef.h"

#include <cstdint>
#include <functional>
#include <memory>

class CEventBack;

namespace periodchart {

class RequestWait {
public:
    // How long a request may go unanswered before the chart stops waiting for it. Each page that
    // arrives restarts the wait.
    static inline DWORD s_dwTimeout = 15000;

    RequestWait();
    ~RequestWait();
    RequestWait(const RequestWait&) = delete;
    RequestWait& operator=(const RequestWait&) = delete;

    // The owner's step when a request has gone unanswered for s_dwTimeout: the wait has then
    // cleared the flag and written `trace` to the debug output. The step may send again (Sent).
    void SetOverdueStep(std::function<void()> step, const char* trace);

    // A request went out: the flag is set and the wait starts.
    void Sent(int& flag);
    // A page of the awaited answer arrived (the flag still set): the wait starts again.
    void Answered(int flag);
    // Clears the flag when it has been set for s_dwTimeout and writes `trace` to the debug output;
    // true when it gave up.
    bool GiveUpWhenOverdue(int& flag, const char* trace);
    // The owner no longer waits for its request (it cancelled it): the overdue step does not run.
    // The flag stays as it is.
    void Stop();

private:
    // The timer's turn: nothing while the flag is clear or time is left (the timer is set again
    // for what is left), else the overdue step.
    void Check();
    void Arm(DWORD ms);
    void Disarm();

    DWORD m_dwSince = 0;
    int* m_pFlag = nullptr;  // the owner's flag, set by Sent
    std::function<void()> m_overdue;
    const char* m_pTrace = "";
    uint32_t m_nTimerID = 0;  // taken when first armed
    std::unique_ptr<CEventBack> m_pTimerEvent;
    bool m_bArmed = false;
};

}  // namespace periodchart

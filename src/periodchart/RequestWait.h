#pragma once
// The wait for an outstanding period-data request, shared by both K-line controllers and the
// overlaid stocks. The flag it drives stays the owner's own (a controller's loading flag, an
// overlay's pending flag), because the panes and the keys read it; the wait only remembers when
// the flag was set or last saw a page arrive, so that a request nobody answers holds the chart's
// period and zoom keys for s_dwTimeout at most. The owner gives it up at the user's next period
// change or zoom key, which then asks anew. User-interface thread only.

#include "platform/core/WinDef.h"

namespace periodchart {

class RequestWait {
public:
    // How long a request may go unanswered before the chart stops waiting for it. Each page that
    // arrives restarts the wait.
    static inline DWORD s_dwTimeout = 15000;

    // A request went out: the flag is set and the wait starts.
    void Sent(int& flag);
    // A page of the awaited answer arrived (the flag still set): the wait starts again.
    void Answered(int flag);
    // Clears the flag when it has been set for s_dwTimeout and writes `trace` to the debug output;
    // true when it gave up.
    bool GiveUpWhenOverdue(int& flag, const char* trace);

private:
    DWORD m_dwSince = 0;
};

}  // namespace periodchart

#pragma once
// StartupPreparation: start-up work on windows nobody sees yet, done while the login dialog
// waits for its sign-in page instead of after the sign-in.
//
// The main window is made hidden around the modal login, and the login dialog's loop is idle for
// as long as the page takes to load. The main frame queues here the parts of its content that
// neither the sign-in's result (the user, the rights, the server's answers) nor the servers take
// part in; while a modal dialog over the frame is idle (WM_ENTERIDLE) one step runs at a time,
// so input, paints and page events are served between steps. Whatever has not run when the
// login ends runs at once, in the queued order, before the steps that depend on the sign-in.
// Steps never depend on when they run: each does what it would have done in place.

#include <cstddef>
#include <functional>
#include <vector>

namespace mktdesk {

class StartupPreparation {
public:
    // Queues a step behind those queued before.
    void Add(std::function<void()> step);
    // Runs the next queued step; false when none was left or a step is running (a step that
    // runs a modal loop of its own does not start the next one from inside it).
    bool RunNext();
    // Runs every step still queued, in order.
    void Finish();
    bool Pending() const { return m_next < m_steps.size(); }

private:
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    bool m_running = false;
};

}  // namespace mktdesk

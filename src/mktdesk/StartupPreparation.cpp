#include "src/mktdesk/StartupPreparation.h"

#include <utility>

namespace mktdesk {

void StartupPreparation::Add(std::function<void()> step) {
    m_steps.push_back(std::move(step));
}

bool StartupPreparation::RunNext() {
    if (m_running || !Pending()) return false;
    // Taken off the queue before it runs: a step is never run twice, whatever it calls.
    std::function<void()> step = std::move(m_steps[m_next++]);
    m_running = true;
    step();
    m_running = false;
    if (!Pending()) {
        m_steps.clear();
        m_next = 0;
    }
    return true;
}

void StartupPreparation::Finish() {
    while (RunNext()) {
    }
}

}  // namespace mktdesk

#pragma once
// Helpers of the base-library tests that run callbacks through the event centre: the headless
// display, the centre created on the test thread, and a bounded pump of its message loop.

#include <functional>
#include <memory>

namespace basekittest {

// Installs the headless display and creates the event centre on the calling thread (once).
void PrepareEventCenter();

// Pumps the calling thread's message loop until done() holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Pumps for about ms milliseconds (for "nothing more happens" checks).
void PumpFor(int ms);

// Tells when a heap event has been deleted: capture the token's Tracker in the event's callable;
// the tracker dies with the callable, and with it the event.
class LifeWatch {
public:
    LifeWatch() : m_tracker(std::make_shared<int>(0)), m_watch(m_tracker) {}
    // The copy to capture; call once, before posting.
    std::shared_ptr<int> Take() { return std::move(m_tracker); }
    bool Deleted() const { return m_watch.expired(); }

private:
    std::shared_ptr<int> m_tracker;
    std::weak_ptr<int> m_watch;
};

}  // namespace basekittest

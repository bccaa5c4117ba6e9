#pragma once
// File-descriptor watches on a thread's message loop.
//
// Sockets and the display back end wake the same loop that delivers window messages and
// timers: a watch registered on a thread is serviced by every message loop running on that
// thread (GetMessage, PeekMessage, modal loops, a thread blocked in a cross-thread SendMessage).
// The callback runs on that thread, between messages, never re-entrantly for the same watch.

#include <poll.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {

enum FdEvent : uint32_t {
    FdRead = 1,   // readable, or the peer closed (read returns 0), or an error is pending
    FdWrite = 2,  // writable, or a non-blocking connect finished
};

using FdWatchId = uint64_t;

// Registers `fd` with the calling thread's loop for the given FdEvent mask. The callback gets
// the ready events. Level-triggered: it is called again while the condition holds and the
// event is still in the mask. Returns 0 on failure.
FdWatchId WatchFd(int fd, uint32_t events, std::function<void(uint32_t readyEvents)> callback);

// Changes the event mask of a watch (0 pauses it). Only from the thread that registered it.
void UpdateFdWatch(FdWatchId id, uint32_t events);

// Removes a watch. Only from the thread that registered it; safe inside its own callback.
void UnwatchFd(FdWatchId id);

// An event source with descriptors and time-outs of its own (a GLib main context): every loop
// of the thread that added it asks it before sleeping, sleeps on its descriptors beside the
// others, and lets it dispatch afterwards. While messages keep a loop busy it is also looked at
// now and then without sleeping, as descriptor watches are.
class LoopSource {
public:
    virtual ~LoopSource() = default;
    // Before a look: appends the descriptors to wait on to `fds` (events set, revents 0) and
    // answers the longest wait it allows in milliseconds (-1: no limit, 0: ready now).
    virtual int Prepare(std::vector<pollfd>& fds) = 0;
    // After the look: the descriptors Prepare appended, with what happened to them. Runs what is
    // ready. Called exactly once after every Prepare, on the same thread.
    virtual void Dispatch(std::span<pollfd> fds) = 0;
};

// Adds a source to the calling thread's loops (borrowed: remove it before it dies). Only one
// dispatch of a source runs at a time; a loop nested inside its dispatch leaves it out.
void AddLoopSource(LoopSource* source);
void RemoveLoopSource(LoopSource* source);

// Wakes the loop of the thread with the given id (a thread id from GetCurrentThreadId),
// so that it re-examines its queue; safe from any thread.
void WakeThreadLoop(uint32_t threadId);

}  // namespace platform

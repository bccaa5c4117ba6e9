#pragma once
// The module-message queue: a process-wide first-in first-out list of download completions
// that the download threads append to (CModule::PostMsgModule) and one thread hands to their
// modules (ProcsessModuleMsgWndThread), one message at a time with a pause of 100 ms after
// each turn, so at most ten a second, never on the user-interface thread.
//
// Messages name their module by its token (CModule::GetMsgToken): a number given to one module
// instance and never to another, so a module made later at the address of a destroyed one is
// not mistaken for it.
//
// Safety rules the queue keeps:
//   - A message whose token is not that of a live module (never issued, or its module's
//     destructor has begun) is dropped; so is one for a hidden module or one whose
//     rectangle's bottom is negative.
//   - The queue lock is never held while a module's handler runs. A module being destroyed
//     while its handler runs waits in its destructor for that call only.
//   - A file name travels as the queue's own copy.
//   - The thread stops on request and is joined; nothing is ended by force.
//
// The terminal starts the thread once with StartModuleMsgThread and stops it at exit with
// StopModuleMsgThread (a thread still running when the program ends is stopped and joined
// then). Tests drive the queue directly (DeliverOne) or run the thread with a pacer that only
// counts time.

#include "platform/core/WinDef.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

class CModule;

// The thread procedure of the module-message thread (a LPTHREAD_START_ROUTINE). param is null
// (pauses of real time) or a panelbase::ModuleMsgPacer*. Returns 0 once a stop was requested.
DWORD ProcsessModuleMsgWndThread(LPVOID param);

namespace panelbase {

// The message number of a finished download.
constexpr int kModuleMsgDownloadComplete = 7024;
// The pause after each turn of the delivery loop.
constexpr int kModuleMsgPauseMs = 100;
// A file name longer than this (no terminating zero within it) is cut.
constexpr size_t kModuleMsgMaxPath = 4096;

// A flag that one thread sets and another waits on.
class StopSignal {
public:
    void Request();
    void Reset();
    bool IsSet() const;
    // Waits up to ms milliseconds or until the flag is set; true when it is set.
    bool WaitFor(int ms) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_set = false;
};

// Paces the delivery loop between two turns.
class ModuleMsgPacer {
public:
    virtual ~ModuleMsgPacer() = default;
    // Waits ms milliseconds, returning early once stop is set.
    virtual void Pause(int ms, const StopSignal& stop) = 0;
};

// The process-wide queue.
namespace modulemsg {

// Appends one message for the module of a token (see CModule::PostMsgModule).
void Post(void* token, int msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest message and delivers it as the rules above say. False when the queue was
// empty. Runs on the module-message thread (or a test's thread).
bool DeliverOne();
// Messages waiting.
size_t Count();
// Runs the delivery loop on the calling thread until stop is set.
void Run(ModuleMsgPacer& pacer, const StopSignal& stop);

// Called by CModule's constructor and destructor. Register gives the module its token.
// Unregister withdraws the token, drops its messages and returns once no handler of the module
// runs on another thread.
void* Register(CModule* module);
void Unregister(const void* token);

}  // namespace modulemsg

// Starts the module-message thread (once; false when it already runs). pacer null: real time.
// The pacer must outlive the thread.
bool StartModuleMsgThread(ModuleMsgPacer* pacer = nullptr);
// Asks the thread to stop and joins it; nothing when it does not run.
void StopModuleMsgThread();
bool IsModuleMsgThreadRunning();
// The stop flag ProcsessModuleMsgWndThread watches, for a terminal that runs the procedure on a
// thread of its own (set it, then wait for that thread).
StopSignal& ModuleMsgStopSignal();

}  // namespace panelbase

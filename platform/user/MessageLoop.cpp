/*
 * Carries messages between windows and threads and runs the loops that retrieve and dispatch them.
 * A call first resolves a window handle to its procedure, owner thread and queue under the table
 * lock, then works on that copy with the lock released. Sends on the owner's thread become direct
 * procedure calls, while other sends and posts go through the owner's ThreadQueue. Retrieval
 * samples the queue's change counter, peeks, and waits on that sample, so a change arriving
 * between the peek and the wait is not slept through. Window procedures run behind an exception
 * guard that lets only the thread-exit unwind pass.
 */
#include "platform/user/MessageLoop.h"

#include "platform/core/Process.h"
#include "platform/core/Thread.h"
#include "platform/user/Input.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

#include <atomic>

namespace platform::ui {

// While this is null, both pump helpers go straight to TranslateMessage and DispatchMessage.
PreTranslateHookFn g_preTranslateHook = nullptr;

namespace {

// Counted per thread without locking. Direct sends and timer callbacks raise it too, not only
// messages taken from the queue.
thread_local uint64_t t_dispatched = 0;

// A copy of what a call needs from the window's table entry, so the entry is not touched after the
// lock is released. The shared pointer keeps the queue alive even if the window goes away
// meanwhile.
struct Target {
    WNDPROC proc = nullptr;
    uint32_t threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
};

// Sets ERROR_INVALID_WINDOW_HANDLE on failure, so callers just return their own failure value.
// With forSend, the queue stays empty for a window of the calling thread; callers that need the
// queue in every case must leave forSend false.
bool ResolveTarget(HWND hwnd, Target* target, bool forSend = false) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    target->proc = w->proc;
    target->threadId = w->threadId;
    // A send on the window's own thread calls its procedure directly and needs no queue.
    if (!forSend || w->threadId != CurrentThreadId()) target->queue = w->queue;
    return true;
}

// Stamps the message with the present time and pointer position. The time is cut to 32 bits and so
// wraps after about 49.7 days; compare such times by unsigned subtraction.
MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt{};
    GetCursorPos(&pt);
    return MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(MonotonicMs()), pt};
}

// Queues the request to the owner and blocks until it is marked done. A negative timeoutMs means
// no limit. The request is shared between the two threads, as a sender that times out leaves while
// the receiver may still hold it.
LRESULT SendCrossThread(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT msg, WPARAM wParam,
                        LPARAM lParam, int timeoutMs, bool* timedOut) {
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->message = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    // Lets the replying thread wake this one through Notify.
    sm->sender = ThreadQueue::CurrentShared();
    ThreadQueue& me = *sm->sender;
    if (!target || !target->EnqueueSend(sm)) return 0;
    uint64_t deadline = timeoutMs >= 0 ? MonotonicMs() + static_cast<uint64_t>(timeoutMs) : 0;
    while (!sm->done.load(std::memory_order_acquire)) {
        // Must be read before the sends are served and done is checked again: a reply landing
        // after this point changes the counter, so Wait returns instead of sleeping on it.
        uint64_t seen = me.ChangeSeq();
        // Sends to our own windows keep being served while we wait: the receiver may send back.
        me.ProcessSentMessages();
        // Serving sends may take long enough for the reply to arrive, so look again before working
        // out a wait.
        if (sm->done.load(std::memory_order_acquire)) break;
        int remaining = -1;
        if (timeoutMs >= 0) {
            uint64_t now = MonotonicMs();
            if (now >= deadline) {
                if (timedOut) *timedOut = true;
                // The request is not withdrawn here, so the receiver may still handle the message
                // after the sender has given up.
                return 0;
            }
            remaining = static_cast<int>(deadline - now);
        }
        // Descriptor watches run here too; the sender's posted messages wait.
        me.Wait(seen, remaining);
    }
    // The acquire load of done pairs with the release store made on reply, so the result is fully
    // visible here.
    return sm->result;
}

}  // namespace

// Calls a window procedure with an exception firewall: nothing thrown by a handler may
// unwind through the loop or into a C caller.
LRESULT CallProcGuarded(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    ++t_dispatched;
    try {
        return proc(hwnd, msg, wParam, lParam);
    } catch (const platform::ThreadExitUnwind&) {
        throw;  // ExitThread unwinds through the loop to the thread's start
    } catch (...) {
        ::OutputDebugString("window procedure threw; the message is dropped");
        return 0;
    }
}

// For windows of the calling thread only; an unknown window or one owned elsewhere gives 0 without
// setting an error. The lock is dropped before the procedure runs, as the procedure may itself
// call functions that take the table lock.
LRESULT DeliverToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w || w->threadId != CurrentThreadId()) return 0;
        proc = w->proc;
    }
    return CallProcGuarded(proc, hwnd, msg, wParam, lParam);
}

uint64_t DispatchedMessageCount() {
    return t_dispatched;
}

bool PumpOneMessage(bool wait, MSG* quitMsg) {
    MSG msg;
    if (wait) {
        // With a null window filter GetMessage cannot return -1, so zero here means WM_QUIT.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            if (quitMsg) *quitMsg = msg;
            return false;
        }
    } else {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        // PeekMessage reports WM_QUIT as an ordinary message, unlike GetMessage, so it has to be
        // picked out by hand.
        if (msg.message == WM_QUIT) {
            if (quitMsg) *quitMsg = msg;
            return false;
        }
    }
    if (!g_preTranslateHook || !g_preTranslateHook(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

// Handles one message per turn and tests done before each. The deadline is looked at only when
// Peek finds nothing, so waiting messages are handled first even with a timeout of 0, and a steady
// stream can outlast the limit.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    ThreadQueue& q = ThreadQueue::Current();
    uint64_t deadline = timeoutMs >= 0 ? MonotonicMs() + static_cast<uint64_t>(timeoutMs) : 0;
    while (!done()) {
        uint64_t seen = q.ChangeSeq();
        MSG msg;
        if (q.Peek(&msg, nullptr, 0, 0, true)) {
            if (msg.message == WM_QUIT) {
                // Left for the loop that owns the thread.
                q.PostQuit(static_cast<int>(msg.wParam));
                // Leaves at once; another turn would only fetch the quit that was just put back.
                return done();
            }
            // Peek is called on the queue directly, so the bookkeeping that GetMessage and
            // PeekMessage do on removal is repeated here.
            q.lastMessageTime = msg.time;
            q.lastMessagePos = msg.pt;
            NoteMessageRetrieved(msg);
            if (!g_preTranslateHook || !g_preTranslateHook(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // A descriptor callback run inside Peek may have finished the work.
        if (done()) return true;
        int remaining = -1;
        if (timeoutMs >= 0) {
            uint64_t now = MonotonicMs();
            if (now >= deadline) return done();
            // Works out what is left of the limit on each turn: started at 1000 with a limit of
            // 50, the deadline is 1050, and at 1030 the wait is at most 20 ms.
            remaining = static_cast<int>(deadline - now);
        }
        q.Wait(seen, remaining);
    }
    return true;
}

}  // namespace platform::ui

using platform::ui::ThreadQueue;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            std::lock_guard guard(platform::ui::TableMutex());
            // The list is copied so that the sends run without the lock. A window destroyed by an
            // earlier send is then turned away by ResolveTarget.
            tops = platform::ui::TopLevelOrder();
        }
        for (HWND h : tops) SendMessage(h, msg, wParam, lParam);
        return 0;
    }
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target, true)) return 0;
    if (target.threadId == platform::ui::CurrentThreadId())
        return platform::ui::CallProcGuarded(target.proc, hwnd, msg, wParam, lParam);
    return platform::ui::SendCrossThread(target.queue, hwnd, msg, wParam, lParam, -1, nullptr);
}

// The limit applies to cross-thread sends only; a window of the calling thread is called directly
// and runs to its end. On timeout, *result is left untouched.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           PDWORD_PTR result) {
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target, true)) return 0;
    LRESULT r;
    if (target.threadId == platform::ui::CurrentThreadId()) {
        r = platform::ui::CallProcGuarded(target.proc, hwnd, msg, wParam, lParam);
    } else {
        bool timedOut = false;
        // INFINITE becomes -1 in this cast, which SendCrossThread takes as no limit.
        r = platform::ui::SendCrossThread(target.queue, hwnd, msg, wParam, lParam,
                                          static_cast<int>(timeoutMs), &timedOut);
        if (timedOut) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target)) return FALSE;
    if (target.threadId == platform::ui::CurrentThreadId()) {
        platform::ui::CallProcGuarded(target.proc, hwnd, msg, wParam, lParam);
        return TRUE;
    }
    // No sender is set, so nobody is woken when the message is done and its result goes unread.
    auto sm = std::make_shared<platform::ui::SentMessage>();
    sm->hwnd = hwnd;
    sm->message = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    return target.queue && target.queue->EnqueueSend(std::move(sm)) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window the message goes to the calling thread's own queue, and DispatchMessage
    // will later drop it unless it is a timer with a callback.
    if (!hwnd) return PostThreadMessage(platform::ui::CurrentThreadId(), msg, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            std::lock_guard guard(platform::ui::TableMutex());
            tops = platform::ui::TopLevelOrder();
        }
        for (HWND h : tops) PostMessage(h, msg, wParam, lParam);
        // A broadcast reports success whatever the single posts returned.
        return TRUE;
    }
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target)) return FALSE;
    return target.queue && target.queue->Post(platform::ui::MakeMsg(hwnd, msg, wParam, lParam)) ? TRUE
                                                                                                : FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto queue = ThreadQueue::ForThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return queue->Post(platform::ui::MakeMsg(nullptr, msg, wParam, lParam)) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue::Current().PostQuit(exitCode);
}

BOOL InSendMessage() {
    return ThreadQueue::Current().currentIncoming ? TRUE : FALSE;
}

DWORD InSendMessageEx(LPVOID) {
    ThreadQueue& q = ThreadQueue::Current();
    if (!q.currentIncoming) return ISMEX_NOSEND;
    // Both flags are set once ReplyMessage has released the sender but the handler is still
    // running.
    return ISMEX_SEND | (q.currentReplied ? ISMEX_REPLIED : 0);
}

// Releases the waiting sender before the handler returns. Works once per incoming message: outside
// a send, or after an earlier reply, it returns FALSE.
BOOL ReplyMessage(LRESULT result) {
    ThreadQueue& q = ThreadQueue::Current();
    if (!q.currentIncoming || q.currentReplied) return FALSE;
    platform::ui::SentMessage* sm = q.currentIncoming;
    q.currentReplied = true;
    sm->result = result;
    // Taken before done is set, because the sender may go on from that moment; the local copy
    // keeps its queue alive for Notify. It is null for SendNotifyMessage.
    auto sender = sm->sender;
    // Must come after the result is stored, as the sender reads the result as soon as it sees
    // done.
    sm->done.store(true, std::memory_order_release);
    if (sender) sender->Notify();
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
    // The handle value -1 is a special filter, not a window, so it skips the validity check and
    // goes on to Peek.
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    ThreadQueue& q = ThreadQueue::Current();
    for (;;) {
        uint64_t seen = q.ChangeSeq();
        if (q.Peek(msg, hwnd, minFilter, maxFilter, true)) {
            q.lastMessageTime = msg->time;
            q.lastMessagePos = msg->pt;
            platform::ui::NoteMessageRetrieved(*msg);
            // The message is filled in for WM_QUIT too, so the caller finds the exit code in
            // wParam.
            return msg->message != WM_QUIT;
        }
        q.Wait(seen, -1);
    }
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags) {
    ThreadQueue& q = ThreadQueue::Current();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (!q.Peek(msg, hwnd, minFilter, maxFilter, remove)) return FALSE;
    // A message only looked at stays in the queue, so GetMessageTime and GetMessagePos keep
    // describing the last one taken.
    if (remove) {
        q.lastMessageTime = msg->time;
        q.lastMessagePos = msg->pt;
        platform::ui::NoteMessageRetrieved(*msg);
    }
    return TRUE;
}

BOOL WaitMessage() {
    ThreadQueue& q = ThreadQueue::Current();
    uint64_t seen = q.ChangeSeq();
    MSG msg;
    if (q.Peek(&msg, nullptr, 0, 0, false)) return TRUE;
    q.Wait(seen, -1);
    return TRUE;
}

DWORD MsgWaitForInputIdle(DWORD timeoutMs) {
    ThreadQueue& q = ThreadQueue::Current();
    uint64_t seen = q.ChangeSeq();
    MSG msg;
    if (q.Peek(&msg, nullptr, 0, 0, false)) return WAIT_OBJECT_0;
    q.Wait(seen, timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs));
    // The answer comes from a second look at the queue, not from why Wait returned, since a
    // wake-up need not leave a message to retrieve.
    return q.Peek(&msg, nullptr, 0, 0, false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // A timer with a callback calls it directly, if the timer still exists.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        ++platform::ui::t_dispatched;
        // The callback does not pass through CallProcGuarded, so the same exception rules are
        // repeated here.
        try {
            proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(platform::ui::MonotonicMs()));
        } catch (const platform::ThreadExitUnwind&) {
            throw;
        } catch (...) {
            ::OutputDebugString("timer callback threw");
        }
        return 0;
    }
    if (!msg->hwnd) return 0;
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(msg->hwnd, &target)) return 0;
    // A window procedure must run on the thread that owns the window, so a message for another
    // thread's window is dropped.
    if (target.threadId != platform::ui::CurrentThreadId()) return 0;
    LRESULT r = platform::ui::CallProcGuarded(target.proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) platform::ui::AfterPaintDispatch(msg->hwnd);
    return r;
}

DWORD GetQueueStatus(UINT flags) {
    UINT status = ThreadQueue::Current().QueueStatus() & flags;
    // Both words carry the same current state: a masked status of 0x0008 gives 0x00080008.
    return MAKELONG(status, status);
}

DWORD GetMessageTime() {
    return ThreadQueue::Current().lastMessageTime;
}

DWORD GetMessagePos() {
    POINT pt = ThreadQueue::Current().lastMessagePos;
    // Packs x in the low word and y in the high word, 16 bits each. For x = -5 and y = 10 the
    // value is 0x000AFFFB, so callers must read the halves as signed.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!hwnd) {
        // Thread timers get fresh ids, never 0.
        static std::atomic<UINT_PTR> nextId{0x7FFF0001};
        // The id passed in is ignored for a thread timer; KillTimer needs the one returned. The
        // counter is shared by all threads, hence atomic.
        UINT_PTR newId = nextId++;
        return ThreadQueue::Current().AddTimer(nullptr, newId, elapse, proc) ? newId : 0;
    }
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target) || !target.queue) return 0;
    // Only the thread that owns the window may give it timers, as on Windows.
    if (target.threadId != platform::ui::CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (!target.queue->AddTimer(hwnd, id, elapse, proc)) return 0;
    // Id 0 is allowed for a window timer, but returning 0 would mean failure, so 1 is returned.
    // The queue was given 0, and that is the id to pass to KillTimer.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    // Looks only in the calling thread's queue, so a thread timer has to be killed by the thread
    // that set it.
    if (!hwnd) return ThreadQueue::Current().RemoveTimer(nullptr, id) ? TRUE : FALSE;
    platform::ui::Target target;
    if (!platform::ui::ResolveTarget(hwnd, &target) || !target.queue) return FALSE;
    if (target.threadId != platform::ui::CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return target.queue->RemoveTimer(hwnd, id) ? TRUE : FALSE;
}

BOOL AfxPumpMessage() {
    // Blocks until a message comes. The exit code carried by WM_QUIT is not handed to the caller.
    return platform::ui::PumpOneMessage(true) ? TRUE : FALSE;
}

#pragma once
// The per-thread message queue and loop state (internal to the window layer).
//
// Each thread that touches windows gets one ThreadQueue on first use. Other threads post
// and send into it under its mutex and wake it through an eventfd; the owning thread runs
// every loop (GetMessage, PeekMessage, modal loops, a blocked cross-thread SendMessage)
// over the same state, so sockets, timers, sent and posted messages all keep flowing
// whatever loop the thread sits in.

#include "platform/user/FdWatch.h"
#include "platform/user/Msg.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::ui {

class ThreadQueue;

// The id the loop machinery uses for the calling thread (the same numbers as GetCurrentThreadId).
uint32_t CurrentThreadId();

// Milliseconds on the monotonic clock, as message times and timers count them.
uint64_t MonotonicMs();

// One cross-thread SendMessage in flight. The sender keeps a reference while it waits; the
// receiver keeps one until it has replied.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::shared_ptr<ThreadQueue> sender;  // woken when the reply is ready
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t due;
};

struct FdWatchEntry {
    FdWatchId id;
    int fd;
    uint32_t events;
    std::shared_ptr<std::function<void(uint32_t)>> callback;
    bool inCallback = false;
};

// How a mouse message from the host was routed when it was queued. Windows decides the window
// of mouse input when the loop takes it, with the capture of that moment; input here is routed
// when it arrives, so a message whose capture changed while it waited (a press handled after the
// next click was already queued) is routed again when it is taken, from what is kept here.
struct MouseRoute {
    HWND viaCapture = nullptr;  // the capture window it was routed to; null: the window under the pointer
    MSG atPoint{};              // the message for the window under the pointer (hwnd null: none takes it)
    WPARAM keys = 0;            // MK_ flags at input time, for a client message to a capture window
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    explicit ThreadQueue(uint32_t threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // The calling thread's queue, created on first use.
    static ThreadQueue& Current();
    static std::shared_ptr<ThreadQueue> CurrentShared();
    // The queue of another thread, or null when that thread has none (or has ended).
    static std::shared_ptr<ThreadQueue> ForThread(uint32_t threadId);

    uint32_t ThreadId() const { return m_threadId; }

    // Cross-thread entry points (any thread).
    bool Post(const MSG& msg);  // false once the thread has ended
    // Host mouse input routed as `route` says (the owner's capture decides again when it is taken).
    bool PostMouseInput(const MSG& msg, const MouseRoute& route);
    bool PostFront(const MSG& msg);  // ahead of everything queued (TranslateMessage's WM_CHAR)
    bool EnqueueSend(std::shared_ptr<SentMessage> sm);
    void MarkPaintPending();
    // Puts a window on the list of windows with pending updates and marks painting due. Called
    // with TableMutex held, once per window until the loop finds it has nothing left to paint.
    void AddPaintWindow(HWND hwnd);
    void Notify();  // something changed: wake the owner if it sleeps
    bool AddTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool RemoveTimer(HWND hwnd, UINT_PTR id);
    void RemoveWindowTimers(HWND hwnd);
    void PostQuit(int code);

    // Owner-thread loop primitives.
    // Runs the pending cross-thread sends; true when at least one ran.
    bool ProcessSentMessages();
    // Looks for the next message matching the filter in the Windows order: sent messages are
    // serviced, then posted/input messages, WM_QUIT, WM_PAINT, WM_TIMER. Fills *msg.
    bool Peek(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove);
    // Sleeps until something may have changed since changeSeq `seen`, a timer is due, a
    // watched descriptor is ready (its callback runs) or timeoutMs passes (-1: no limit).
    void Wait(uint64_t seen, int timeoutMs);
    uint64_t ChangeSeq();
    UINT QueueStatus();

    // Descriptor watches (owner thread only).
    FdWatchId AddWatch(int fd, uint32_t events, std::function<void(uint32_t)> callback);
    void UpdateWatch(FdWatchId id, uint32_t events);
    void RemoveWatch(FdWatchId id);
    // Loop sources (owner thread only).
    void AddSource(LoopSource* source);
    void RemoveSource(LoopSource* source);
    // Polls the watched descriptors without blocking if enough time passed since the last look,
    // so a flood of messages cannot starve sockets.
    void PollWatchesIfDue();

    // Called by the thread-exit hook: answers every pending send with 0 and refuses new ones.
    void Close();

    // Per-thread window state (owner thread only), as Windows keeps it per queue.
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    int captureKind = 0;                     // 0 none, 1 client capture, 2 system (move/size) loop
    SentMessage* currentIncoming = nullptr;  // the cross-thread send being handled
    bool currentReplied = false;
    DWORD lastMessageTime = 0;
    POINT lastMessagePos{0, 0};
    int modalDepth = 0;

private:
    bool PeekPosted(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove);
    bool PeekPaint(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter);
    bool PeekTimer(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove);
    void RunWatchCallbacks(const std::vector<std::pair<FdWatchId, uint32_t>>& ready);
    // The descriptors one source appended in a look: fds[begin, end).
    struct SourceSlice {
        LoopSource* source;
        size_t begin;
        size_t end;
    };
    struct SourceEntry {
        LoopSource* source;
        bool busy;  // dispatching now: nested loops leave it out
    };
    int PrepareSources(std::vector<pollfd>& fds, std::vector<SourceSlice>& slices);
    void DispatchSources(std::vector<pollfd>& fds, const std::vector<SourceSlice>& slices);
    int NextTimerTimeout();
    void DrainWakeFd();

    const uint32_t m_threadId;
    int m_wakeFd = -1;

    std::mutex m_mutex;
    struct PostedMessage {
        MSG msg;
        std::optional<MouseRoute> mouse;
    };
    bool PostEntry(const PostedMessage& entry);
    std::deque<PostedMessage> m_posted;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::vector<Timer> m_timers;
    uint64_t m_changeSeq = 0;
    bool m_sleeping = false;
    bool m_quit = false;
    int m_quitCode = 0;
    bool m_paintPending = false;
    std::vector<HWND> m_paintList;  // windows with pending updates (WindowData::paintListed)
    bool m_closed = false;

    std::vector<FdWatchEntry> m_watches;
    std::vector<SourceEntry> m_sources;
    FdWatchId m_nextWatchId = 1;
    uint64_t m_lastWatchPoll = 0;
};

// The window of keyboard and wheel input while it waits in a queue: such input goes to the
// thread's focus of the moment the loop takes it (else to its active window, keys then as
// system keys), so keys typed ahead of a focus change land where the change put the focus.
inline HWND FocusInputWindow() {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
}

// Whether `hwnd` passes a GetMessage/PeekMessage window filter: null takes everything,
// (HWND)-1 only thread messages, otherwise the window and its descendants.
bool MatchesWindowFilter(HWND msgHwnd, HWND filter);

}  // namespace platform::ui

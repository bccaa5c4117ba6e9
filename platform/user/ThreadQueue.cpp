#include "platform/user/ThreadQueue.h"

#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace platform::ui {

uint32_t CurrentThreadId() {
    thread_local const uint32_t id = ::GetCurrentThreadId();
    return id;
}

uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void ReleaseThreadWindows(uint32_t threadId);  // Window.cpp

namespace {

// Descriptors are looked at without blocking at least this often while messages keep coming.
constexpr uint64_t kWatchPollIntervalMs = 2;

struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::weak_ptr<ThreadQueue>> queues;
};

QueueRegistry& TheQueueRegistry() {
    static auto* registry = new QueueRegistry;  // never destroyed: threads may end during exit
    return *registry;
}

// Ends the thread's queue when the thread ends: pending senders get 0 instead of waiting forever.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        queue->Close();
        // Windows of an ended thread go with it, as on Windows (without messages: nothing
        // runs on this thread any more).
        ReleaseThreadWindows(queue->ThreadId());
        QueueRegistry& r = TheQueueRegistry();
        std::lock_guard guard(r.mutex);
        r.queues.erase(queue->ThreadId());
    }
};

thread_local QueueHolder t_holder;

// MatchesWindowFilter with the table lock already held.
bool MatchesWindowFilterLocked(HWND hwnd, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return false;
    for (WindowData* w = LookupWindow(hwnd); w; w = LookupWindow(w->parent)) {
        if (w->hwnd == filter) return true;
    }
    return false;
}

bool InRange(UINT message, UINT minFilter, UINT maxFilter) {
    if (minFilter == 0 && maxFilter == 0) return true;
    if (minFilter <= maxFilter) return message >= minFilter && message <= maxFilter;
    // An inverted range selects everything outside it, as Windows does.
    return message >= minFilter || message <= maxFilter;
}

}  // namespace

bool MatchesWindowFilter(HWND msgHwnd, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
    if (msgHwnd == filter) return true;
    if (!msgHwnd) return false;
    std::lock_guard guard(TableMutex());
    for (WindowData* w = LookupWindow(msgHwnd); w && w->parent; w = LookupWindow(w->parent)) {
        if (w->parent == filter) return true;
    }
    return false;
}

ThreadQueue::ThreadQueue(uint32_t threadId) : m_threadId(threadId) {
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ThreadQueue::~ThreadQueue() {
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

ThreadQueue& ThreadQueue::Current() {
    return *CurrentShared();
}

std::shared_ptr<ThreadQueue> ThreadQueue::CurrentShared() {
    if (!t_holder.queue) {
        auto queue = std::make_shared<ThreadQueue>(CurrentThreadId());
        QueueRegistry& r = TheQueueRegistry();
        std::lock_guard guard(r.mutex);
        r.queues[queue->ThreadId()] = queue;
        t_holder.queue = std::move(queue);
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::ForThread(uint32_t threadId) {
    if (threadId == CurrentThreadId()) return CurrentShared();
    QueueRegistry& r = TheQueueRegistry();
    std::lock_guard guard(r.mutex);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second.lock();
}

void ThreadQueue::Notify() {
    bool wake;
    {
        std::lock_guard guard(m_mutex);
        ++m_changeSeq;
        wake = m_sleeping;
        m_sleeping = false;
    }
    if (wake) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

bool ThreadQueue::Post(const MSG& msg) {
    return PostEntry(PostedMessage{msg, std::nullopt});
}

bool ThreadQueue::PostMouseInput(const MSG& msg, const MouseRoute& route) {
    return PostEntry(PostedMessage{msg, route});
}

bool ThreadQueue::PostEntry(const PostedMessage& entry) {
    const MSG& msg = entry.msg;
    bool wake;
    {
        std::lock_guard guard(m_mutex);
        if (m_closed) return false;
        // Consecutive mouse moves to the same window collapse into the latest, as Windows does.
        if (msg.message == WM_MOUSEMOVE && !m_posted.empty()) {
            PostedMessage& last = m_posted.back();
            if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == msg.hwnd &&
                last.msg.wParam == msg.wParam && last.mouse.has_value() == entry.mouse.has_value()) {
                last = entry;
                return true;
            }
        }
        m_posted.push_back(entry);
        ++m_changeSeq;
        wake = m_sleeping;
        m_sleeping = false;
    }
    if (wake) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    return true;
}

bool ThreadQueue::PostFront(const MSG& msg) {
    {
        std::lock_guard guard(m_mutex);
        if (m_closed) return false;
        m_posted.push_front(PostedMessage{msg, std::nullopt});
    }
    Notify();
    return true;
}

bool ThreadQueue::EnqueueSend(std::shared_ptr<SentMessage> sm) {
    {
        std::lock_guard guard(m_mutex);
        if (m_closed) return false;
        m_sent.push_back(std::move(sm));
    }
    Notify();
    return true;
}

void ThreadQueue::MarkPaintPending() {
    {
        std::lock_guard guard(m_mutex);
        if (m_paintPending) return;
        m_paintPending = true;
    }
    Notify();
}

void ThreadQueue::AddPaintWindow(HWND hwnd) {
    {
        std::lock_guard guard(m_mutex);
        m_paintList.push_back(hwnd);
        if (m_paintPending) return;
        m_paintPending = true;
    }
    Notify();
}

void ThreadQueue::PostQuit(int code) {
    {
        std::lock_guard guard(m_mutex);
        m_quit = true;
        m_quitCode = code;
    }
    Notify();
}

bool ThreadQueue::AddTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // Windows clamps very short periods; 0 would otherwise spin the loop.
    elapse = std::max<UINT>(elapse, 1);
    {
        std::lock_guard guard(m_mutex);
        if (m_closed) return false;
        uint64_t due = MonotonicMs() + elapse;
        for (Timer& t : m_timers) {
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.due = due;
                goto done;
            }
        }
        m_timers.push_back(Timer{hwnd, id, elapse, proc, due});
    }
done:
    Notify();
    return true;
}

bool ThreadQueue::RemoveTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard guard(m_mutex);
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end()) return false;
    m_timers.erase(it);
    // A WM_TIMER already posted for it stays, as on Windows only generated ones vanish.
    return true;
}

void ThreadQueue::RemoveWindowTimers(HWND hwnd) {
    std::lock_guard guard(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(m_posted, [&](const PostedMessage& p) {
        return p.msg.hwnd == hwnd || (p.mouse && p.mouse->atPoint.hwnd == hwnd && p.mouse->viaCapture);
    });
}

uint64_t ThreadQueue::ChangeSeq() {
    std::lock_guard guard(m_mutex);
    return m_changeSeq;
}

UINT ThreadQueue::QueueStatus() {
    std::lock_guard guard(m_mutex);
    UINT status = 0;
    for (const PostedMessage& p : m_posted) {
        const MSG& m = p.msg;
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
            status |= QS_KEY;
        else if (m.message == WM_MOUSEMOVE)
            status |= QS_MOUSEMOVE;
        else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            status |= QS_MOUSEBUTTON;
        else
            status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    if (!m_sent.empty()) status |= QS_SENDMESSAGE;
    if (m_paintPending) status |= QS_PAINT;
    uint64_t now = MonotonicMs();
    for (const Timer& t : m_timers) {
        if (t.due <= now) status |= QS_TIMER;
    }
    if (m_quit) status |= QS_POSTMESSAGE;
    return status;
}

void ThreadQueue::Close() {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard guard(m_mutex);
        m_closed = true;
        pending.swap(m_sent);
        m_posted.clear();
        m_timers.clear();
    }
    for (auto& sm : pending) {
        sm->result = 0;
        sm->done.store(true, std::memory_order_release);
        if (sm->sender) sm->sender->Notify();
    }
}

LRESULT DeliverToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // MessageLoop.cpp
bool ServiceNcPaint(HWND hwnd);                                              // Paint.cpp

bool ThreadQueue::ProcessSentMessages() {
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard guard(m_mutex);
            if (m_sent.empty()) break;
            sm = std::move(m_sent.front());
            m_sent.pop_front();
        }
        any = true;
        SentMessage* prevIncoming = currentIncoming;
        bool prevReplied = currentReplied;
        currentIncoming = sm.get();
        currentReplied = false;
        LRESULT result = DeliverToWindow(sm->hwnd, sm->message, sm->wParam, sm->lParam);
        if (!currentReplied) {
            sm->result = result;
            sm->done.store(true, std::memory_order_release);
            if (sm->sender) sm->sender->Notify();
        }
        currentIncoming = prevIncoming;
        currentReplied = prevReplied;
    }
    return any;
}

namespace {

bool IsNonClientMouse(UINT message) {
    return message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK;
}

// A double click only counts on the window that had the first click: moved to another window,
// it is a plain press.
UINT WithoutDoubleClick(UINT message) {
    switch (message) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDBLCLK:
            return message - 2;
        default:
            return message;
    }
}

// Routes queued mouse input again by the capture of the moment it is taken (see MouseRoute):
// while a window has the capture everything goes to it as client messages; once no window has
// it, input routed to a capture window goes to the window that was under the pointer. False
// when no window takes it.
bool RouteQueuedMouse(MSG& m, const MouseRoute& route, HWND captureNow, POINT captureOrigin) {
    if (captureNow) {
        if (m.hwnd == captureNow && !IsNonClientMouse(m.message)) return true;
        UINT message = m.message;
        if (m.hwnd != captureNow) message = WithoutDoubleClick(message);
        if (IsNonClientMouse(message)) message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
        m.hwnd = captureNow;
        m.message = message;
        m.wParam = route.keys;
        m.lParam = MAKELPARAM(static_cast<WORD>(m.pt.x - captureOrigin.x),
                              static_cast<WORD>(m.pt.y - captureOrigin.y));
        return true;
    }
    if (!route.viaCapture) return true;
    if (!route.atPoint.hwnd) return false;
    m = route.atPoint;
    return true;
}

}  // namespace

bool ThreadQueue::PeekPosted(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove) {
    // The window filter is resolved before the queue lock (the table lock comes first).
    std::unordered_set<HWND> accepted;
    bool specificWindow = hwndFilter && hwndFilter != reinterpret_cast<HWND>(-1);
    if (specificWindow) {
        std::lock_guard guard(TableMutex());
        std::vector<HWND> stack{hwndFilter};
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            accepted.insert(h);
            if (WindowData* w = LookupWindow(h))
                stack.insert(stack.end(), w->children.begin(), w->children.end());
        }
    }
    // Queued keyboard and wheel input takes the focus (or the active window) of this moment;
    // queued mouse input the capture of this moment.
    HWND focusNow = nullptr;
    HWND activeNow = nullptr;
    HWND captureNow = nullptr;
    POINT captureOrigin{0, 0};
    {
        std::lock_guard guard(TableMutex());
        if (focus && LookupWindow(focus)) focusNow = focus;
        if (active && LookupWindow(active)) activeNow = active;
        // A window disabled under a modal dialog takes no keys, wherever the focus was left.
        auto disabledTop = [](HWND h) {
            WindowData* top = h ? LookupWindow(TopLevelOf(h)) : nullptr;
            return top && (top->style & WS_DISABLED);
        };
        if (disabledTop(focusNow)) focusNow = nullptr;
        if (disabledTop(activeNow)) activeNow = nullptr;
        if (capture && LookupWindow(capture)) captureNow = capture;
    }
    if (captureNow) ClientToScreen(captureNow, &captureOrigin);
    std::lock_guard guard(m_mutex);
    for (auto it = m_posted.begin(); it != m_posted.end();) {
        MSG m = it->msg;
        if (it->mouse) {
            if (!RouteQueuedMouse(m, *it->mouse, captureNow, captureOrigin)) {
                it = m_posted.erase(it);  // no window takes it now
                continue;
            }
        }
        if (!InRange(m.message, minFilter, maxFilter)) {
            ++it;
            continue;
        }
        if (m.hwnd == FocusInputWindow()) {
            m.hwnd = focusNow ? focusNow : activeNow;
            if (!m.hwnd) {
                // No window of this thread takes keys: the key is dropped, but its press or
                // release still counts, as it does on Windows. A key released while a modal
                // dialog is on its way up (no window active yet) would otherwise stay held for
                // GetKeyState until pressed again.
                NoteMessageRetrieved(m);
                it = m_posted.erase(it);
                continue;
            }
            if (!focusNow && m.message == WM_KEYDOWN) m.message = WM_SYSKEYDOWN;
            if (!focusNow && m.message == WM_KEYUP) m.message = WM_SYSKEYUP;
        }
        bool wanted = specificWindow ? accepted.count(m.hwnd) != 0 : !(hwndFilter && m.hwnd);
        if (!wanted) {
            ++it;
            continue;
        }
        *msg = m;
        if (remove) m_posted.erase(it);
        return true;
    }
    return false;
}

bool ThreadQueue::PeekPaint(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter) {
    if (!InRange(WM_PAINT, minFilter, maxFilter)) return false;
    HWND found = nullptr;
    bool more = false;
    {
        // Only the windows on the list of pending updates are looked at, never the whole tree.
        // The table lock comes first; windows join the list only under it.
        std::lock_guard table(TableMutex());
        std::lock_guard guard(m_mutex);
        if (!m_paintPending) return false;
        // Cleared before the scan: an invalidation afterwards sets it again.
        m_paintPending = false;
        auto needsPaint = [&](const WindowData* w) {
            return w && w->paintListed && w->threadId == m_threadId && PaintDueLocked(w);
        };
        std::vector<HWND> kept;
        kept.reserve(m_paintList.size());
        for (HWND h : m_paintList) {
            WindowData* w = LookupWindow(h);
            if (!w) continue;
            if (!w->paintListed) continue;  // listed twice
            if (!PaintDueLocked(w) || w->threadId != m_threadId) {
                w->paintListed = false;  // nothing left (validated, hidden, or painted meanwhile)
                continue;
            }
            kept.push_back(h);
        }
        m_paintList = kept;
        // Parents before children, so that a child paints over the parent it sits on: the first
        // listed window with no listed ancestor. Windows held by LockWindowUpdate wait.
        for (HWND h : m_paintList) {
            WindowData* w = LookupWindow(h);
            if (PaintHeldLocked(w)) continue;
            bool ancestorDue = false;
            for (WindowData* a = LookupWindow(w->parent); a && !ancestorDue; a = LookupWindow(a->parent))
                ancestorDue = needsPaint(a) && !PaintHeldLocked(a);
            if (ancestorDue) {
                more = true;
                continue;
            }
            if (!found && MatchesWindowFilterLocked(h, hwndFilter))
                found = h;
            else
                more = true;
        }
        if (found || more) m_paintPending = true;
    }
    if (!found) return false;
    *msg = MSG{found, WM_PAINT, 0, 0, static_cast<DWORD>(MonotonicMs()), lastMessagePos};
    return true;
}

bool ThreadQueue::PeekTimer(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove) {
    if (!InRange(WM_TIMER, minFilter, maxFilter)) return false;
    std::lock_guard guard(m_mutex);
    if (m_timers.empty()) return false;
    uint64_t now = MonotonicMs();
    Timer* best = nullptr;
    for (Timer& t : m_timers) {
        if (t.due > now) continue;
        if (hwndFilter == reinterpret_cast<HWND>(-1) && t.hwnd) continue;
        if (hwndFilter && hwndFilter != reinterpret_cast<HWND>(-1) && t.hwnd != hwndFilter) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    *msg =
        MSG{best->hwnd,    WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
            lastMessagePos};
    // The timer restarts from the moment its message is taken; missed periods do not pile up.
    if (remove) best->due = now + best->elapse;
    return true;
}

bool ThreadQueue::Peek(MSG* msg, HWND hwndFilter, UINT minFilter, UINT maxFilter, bool remove) {
    PollWatchesIfDue();
    ProcessSentMessages();
    if (PeekPosted(msg, hwndFilter, minFilter, maxFilter, remove)) return true;
    {
        std::lock_guard guard(m_mutex);
        if (m_quit) {
            *msg = MSG{
                nullptr,       WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, static_cast<DWORD>(MonotonicMs()),
                lastMessagePos};
            if (remove) m_quit = false;
            return true;
        }
    }
    // WM_NCPAINT goes out (sent) before the window's WM_PAINT; a window that only needed its
    // frame drawn produces no WM_PAINT.
    for (int tries = 0; tries < 256; ++tries) {
        if (!PeekPaint(msg, hwndFilter, minFilter, maxFilter)) break;
        if (ServiceNcPaint(msg->hwnd)) return true;
    }
    // The paint pass is over: each top-level window drawn on presents its pixels once.
    FlushPresents();
    if (PeekTimer(msg, hwndFilter, minFilter, maxFilter, remove)) return true;
    return false;
}

int ThreadQueue::NextTimerTimeout() {
    std::lock_guard guard(m_mutex);
    if (m_timers.empty()) return -1;
    uint64_t now = MonotonicMs();
    uint64_t next = UINT64_MAX;
    for (const Timer& t : m_timers) next = std::min(next, t.due);
    return next <= now ? 0 : static_cast<int>(std::min<uint64_t>(next - now, 1u << 30));
}

void ThreadQueue::DrainWakeFd() {
    uint64_t value;
    while (::read(m_wakeFd, &value, sizeof value) > 0) {
    }
}

int ThreadQueue::PrepareSources(std::vector<pollfd>& fds, std::vector<SourceSlice>& slices) {
    int timeout = -1;
    for (SourceEntry& e : m_sources) {
        if (e.busy) continue;
        size_t start = fds.size();
        int t = e.source->Prepare(fds);
        slices.push_back(SourceSlice{e.source, start, fds.size()});
        if (t >= 0 && (timeout < 0 || t < timeout)) timeout = t;
    }
    return timeout;
}

void ThreadQueue::DispatchSources(std::vector<pollfd>& fds, const std::vector<SourceSlice>& slices) {
    for (const SourceSlice& slice : slices) {
        auto it = std::find_if(m_sources.begin(), m_sources.end(),
                               [&](const SourceEntry& e) { return e.source == slice.source; });
        if (it == m_sources.end()) continue;  // removed by an earlier dispatch
        it->busy = true;
        try {
            slice.source->Dispatch(std::span<pollfd>(fds.data() + slice.begin, slice.end - slice.begin));
        } catch (const platform::ThreadExitUnwind&) {
            throw;
        } catch (...) {
            ::OutputDebugString("loop source dispatch threw");
        }
        it = std::find_if(m_sources.begin(), m_sources.end(),
                          [&](const SourceEntry& e) { return e.source == slice.source; });
        if (it != m_sources.end()) it->busy = false;
    }
}

void ThreadQueue::Wait(uint64_t seen, int timeoutMs) {
    int timerTimeout = NextTimerTimeout();
    if (timerTimeout >= 0 && (timeoutMs < 0 || timerTimeout < timeoutMs)) timeoutMs = timerTimeout;

    std::vector<pollfd> fds;
    std::vector<FdWatchId> ids;
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    for (const FdWatchEntry& w : m_watches) {
        if (!w.events || w.inCallback) continue;
        short ev = 0;
        if (w.events & FdRead) ev |= POLLIN;
        if (w.events & FdWrite) ev |= POLLOUT;
        fds.push_back(pollfd{w.fd, ev, 0});
        ids.push_back(w.id);
    }
    std::vector<SourceSlice> slices;
    if (!m_sources.empty()) {
        int sourceTimeout = PrepareSources(fds, slices);
        if (sourceTimeout >= 0 && (timeoutMs < 0 || sourceTimeout < timeoutMs)) timeoutMs = sourceTimeout;
    }
    {
        std::lock_guard guard(m_mutex);
        if (m_changeSeq != seen)
            timeoutMs = 0;
        else if (timeoutMs != 0)
            m_sleeping = true;
    }
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    {
        std::lock_guard guard(m_mutex);
        m_sleeping = false;
    }
    m_lastWatchPoll = MonotonicMs();
    if (n < 0) {
        for (pollfd& p : fds) p.revents = 0;
    }
    if (fds[0].revents) DrainWakeFd();
    std::vector<std::pair<FdWatchId, uint32_t>> ready;
    for (size_t i = 1; i <= ids.size(); ++i) {
        uint32_t ev = 0;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ev |= FdRead;
        if (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) ev |= FdWrite;
        if (ev) ready.emplace_back(ids[i - 1], ev);
    }
    RunWatchCallbacks(ready);
    if (!slices.empty()) DispatchSources(fds, slices);
}

void ThreadQueue::PollWatchesIfDue() {
    if (m_watches.empty() && m_sources.empty()) return;
    uint64_t now = MonotonicMs();
    if (now - m_lastWatchPoll < kWatchPollIntervalMs) return;
    m_lastWatchPoll = now;
    std::vector<pollfd> fds;
    std::vector<FdWatchId> ids;
    for (const FdWatchEntry& w : m_watches) {
        if (!w.events || w.inCallback) continue;
        short ev = 0;
        if (w.events & FdRead) ev |= POLLIN;
        if (w.events & FdWrite) ev |= POLLOUT;
        fds.push_back(pollfd{w.fd, ev, 0});
        ids.push_back(w.id);
    }
    std::vector<SourceSlice> slices;
    if (!m_sources.empty()) PrepareSources(fds, slices);
    if (fds.empty() && slices.empty()) return;
    if (::poll(fds.data(), fds.size(), 0) < 0) {
        for (pollfd& p : fds) p.revents = 0;
    }
    std::vector<std::pair<FdWatchId, uint32_t>> ready;
    for (size_t i = 0; i < ids.size(); ++i) {
        uint32_t ev = 0;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ev |= FdRead;
        if (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) ev |= FdWrite;
        if (ev) ready.emplace_back(ids[i], ev);
    }
    RunWatchCallbacks(ready);
    if (!slices.empty()) DispatchSources(fds, slices);
}

void ThreadQueue::RunWatchCallbacks(const std::vector<std::pair<FdWatchId, uint32_t>>& ready) {
    for (const auto& [id, ev] : ready) {
        auto it = std::find_if(m_watches.begin(), m_watches.end(),
                               [&](const FdWatchEntry& w) { return w.id == id; });
        if (it == m_watches.end() || it->inCallback) continue;  // removed by an earlier callback
        uint32_t wanted = ev & it->events;
        if (!wanted) continue;
        auto callback = it->callback;
        it->inCallback = true;
        try {
            (*callback)(wanted);
        } catch (const platform::ThreadExitUnwind&) {
            throw;
        } catch (...) {
            // A callback's exception stops here: the loop must keep running.
            ::OutputDebugString("descriptor watch callback threw");
        }
        it = std::find_if(m_watches.begin(), m_watches.end(),
                          [&](const FdWatchEntry& w) { return w.id == id; });
        if (it != m_watches.end()) it->inCallback = false;
    }
}

FdWatchId ThreadQueue::AddWatch(int fd, uint32_t events, std::function<void(uint32_t)> callback) {
    if (fd < 0 || !callback) return 0;
    FdWatchEntry entry;
    entry.id = m_nextWatchId++;
    entry.fd = fd;
    entry.events = events & (FdRead | FdWrite);
    entry.callback = std::make_shared<std::function<void(uint32_t)>>(std::move(callback));
    m_watches.push_back(std::move(entry));
    m_lastWatchPoll = 0;  // look at it on the next pass
    return m_watches.back().id;
}

void ThreadQueue::UpdateWatch(FdWatchId id, uint32_t events) {
    for (FdWatchEntry& w : m_watches) {
        if (w.id == id) {
            w.events = events & (FdRead | FdWrite);
            m_lastWatchPoll = 0;
        }
    }
}

void ThreadQueue::RemoveWatch(FdWatchId id) {
    std::erase_if(m_watches, [&](const FdWatchEntry& w) { return w.id == id; });
}

void ThreadQueue::AddSource(LoopSource* source) {
    if (!source) return;
    for (const SourceEntry& e : m_sources) {
        if (e.source == source) return;
    }
    m_sources.push_back(SourceEntry{source, false});
    m_lastWatchPoll = 0;
}

void ThreadQueue::RemoveSource(LoopSource* source) {
    std::erase_if(m_sources, [&](const SourceEntry& e) { return e.source == source; });
}

}  // namespace platform::ui

// The descriptor-watch API the socket layer and display back ends use.
namespace platform {

FdWatchId WatchFd(int fd, uint32_t events, std::function<void(uint32_t readyEvents)> callback) {
    return ui::ThreadQueue::Current().AddWatch(fd, events, std::move(callback));
}

void UpdateFdWatch(FdWatchId id, uint32_t events) {
    ui::ThreadQueue::Current().UpdateWatch(id, events);
}

void UnwatchFd(FdWatchId id) {
    ui::ThreadQueue::Current().RemoveWatch(id);
}

void AddLoopSource(LoopSource* source) {
    ui::ThreadQueue::Current().AddSource(source);
}

void RemoveLoopSource(LoopSource* source) {
    ui::ThreadQueue::Current().RemoveSource(source);
}

void WakeThreadLoop(uint32_t threadId) {
    if (auto q = ui::ThreadQueue::ForThread(threadId)) q->Notify();
}

}  // namespace platform

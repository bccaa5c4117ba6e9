#include "src/panelbase/ModuleMsgQueue.h"

#include "src/panelbase/Module.h"

#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <cstdint>
#include <unordered_map>

namespace panelbase {

// ---- StopSignal ------------------------------------------------------------------------------

void StopSignal::Request() {
    {
        std::lock_guard guard(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void StopSignal::Reset() {
    std::lock_guard guard(m_mutex);
    m_set = false;
}

bool StopSignal::IsSet() const {
    std::lock_guard guard(m_mutex);
    return m_set;
}

bool StopSignal::WaitFor(int ms) const {
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; });
    return m_set;
}

namespace {

// A message number that never arrives: peeking for it only services the messages other
// threads send to the calling thread's windows.
constexpr UINT kNeverPosted = 0xBFFF;

struct Record {
    void* module = nullptr;  // the module's token
    int msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool ownsPath = false;  // wParam is replaced by path's address at delivery
    std::string path;
};

class Queue {
public:
    void Post(void* token, int msg, WPARAM wParam, LPARAM lParam) {
        Record r;
        r.module = token;
        r.msg = msg;
        r.wParam = wParam;
        r.lParam = lParam;
        if (msg == kModuleMsgDownloadComplete && wParam) {
            // The downloader reuses its buffer once this call returns; keep a copy.
            const char* text = reinterpret_cast<const char*>(wParam);
            r.path.assign(text, strnlen(text, kModuleMsgMaxPath));
            r.ownsPath = true;
        }
        std::lock_guard guard(m_mutex);
        if (!token || !m_live.count(token)) {
            OutputDebugString("module message for a module that does not exist dropped\n");
            return;
        }
        m_queue.push_back(std::move(r));
    }

    bool DeliverOne() {
        Record r;
        CModule* target = nullptr;
        {
            std::lock_guard guard(m_mutex);
            if (m_queue.empty()) return false;
            r = std::move(m_queue.front());
            m_queue.pop_front();
            // Only the tokens of live modules are in the map; a token is never given twice, so a
            // module made later at a dead module's address never receives the dead one's messages.
            const auto live = m_live.find(r.module);
            if (live != m_live.end()) {
                target = live->second;
                m_delivering = r.module;
                m_deliveringThread = std::this_thread::get_id();
            }
        }
        if (!target) return true;
        // A hidden module, or one moved out of sight, drops the message rather than delaying it.
        if (!target->m_bHide && target->m_rect.bottom >= 0) {
            const WPARAM wParam = r.ownsPath ? reinterpret_cast<WPARAM>(r.path.c_str()) : r.wParam;
            try {
                target->DownLoadFileMessageComplete(wParam, r.lParam);
            } catch (...) {
                OutputDebugString("\nProcsessModuleMsgWndThread 捕获了一个异常");
            }
        }
        {
            std::lock_guard guard(m_mutex);
            m_delivering = nullptr;
        }
        m_idle.notify_all();
        return true;
    }

    size_t Count() {
        std::lock_guard guard(m_mutex);
        return m_queue.size();
    }

    void* Register(CModule* module) {
        std::lock_guard guard(m_mutex);
        // Odd numbers: never the address of a module (nor of anything aligned), so an address
        // handed in place of a token is refused. 2^63 tokens do not run out.
        void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(2 * ++m_issued + 1));
        m_live.emplace(token, module);
        return token;
    }

    void Unregister(const void* token) {
        std::unique_lock lock(m_mutex);
        m_live.erase(token);
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (it->module == token) {
                it = m_queue.erase(it);
            } else {
                ++it;
            }
        }
        // A module that destroys itself inside its own handler cannot wait for it.
        while (m_delivering == token && m_deliveringThread != std::this_thread::get_id()) {
            if (m_idle.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_delivering != token; }))
                break;
            // The handler may be waiting for this thread in a SendMessage: serve it. Only then
            // does this thread look at its queue, and it takes nothing from it.
            lock.unlock();
            if (HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) {
                MSG msg;
                ::PeekMessage(&msg, reinterpret_cast<HWND>(-1), kNeverPosted, kNeverPosted, PM_NOREMOVE);
            }
            lock.lock();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<Record> m_queue;
    std::unordered_map<const void*, CModule*> m_live;  // token -> module
    uint64_t m_issued = 0;
    const void* m_delivering = nullptr;  // token of the module whose handler runs
    std::thread::id m_deliveringThread;
};

// Made when first used and never destroyed: modules destroyed during program exit, and a
// thread that still runs then, always find it.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

class RealTimePacer final : public ModuleMsgPacer {
public:
    void Pause(int ms, const StopSignal& stop) override { stop.WaitFor(ms); }
};

// The thread StartModuleMsgThread made. Its destructor runs at program exit and stops and
// joins a thread the terminal left running.
StopSignal& StopFlag() {
    static StopSignal* signal = new StopSignal;
    return *signal;
}

struct ThreadHolder {
    std::mutex mutex;
    std::thread thread;
    ~ThreadHolder() {
        if (thread.joinable()) {
            StopFlag().Request();
            thread.join();
        }
    }
};

ThreadHolder& Holder() {
    static ThreadHolder holder;
    return holder;
}

}  // namespace

namespace modulemsg {

void Post(void* module, int msg, WPARAM wParam, LPARAM lParam) {
    TheQueue().Post(module, msg, wParam, lParam);
}
bool DeliverOne() {
    return TheQueue().DeliverOne();
}
size_t Count() {
    return TheQueue().Count();
}

void Run(ModuleMsgPacer& pacer, const StopSignal& stop) {
    while (!stop.IsSet()) {
        DeliverOne();
        pacer.Pause(kModuleMsgPauseMs, stop);
    }
}

void* Register(CModule* module) {
    return TheQueue().Register(module);
}
void Unregister(const void* token) {
    TheQueue().Unregister(token);
}

}  // namespace modulemsg

StopSignal& ModuleMsgStopSignal() {
    return StopFlag();
}

bool StartModuleMsgThread(ModuleMsgPacer* pacer) {
    ThreadHolder& h = Holder();
    std::lock_guard guard(h.mutex);
    if (h.thread.joinable()) return false;
    ModuleMsgStopSignal().Reset();
    h.thread = std::thread([pacer] { ProcsessModuleMsgWndThread(pacer); });
    return true;
}

void StopModuleMsgThread() {
    ThreadHolder& h = Holder();
    std::lock_guard guard(h.mutex);
    if (!h.thread.joinable()) return;
    ModuleMsgStopSignal().Request();
    h.thread.join();
}

bool IsModuleMsgThreadRunning() {
    ThreadHolder& h = Holder();
    std::lock_guard guard(h.mutex);
    return h.thread.joinable();
}

}  // namespace panelbase

DWORD ProcsessModuleMsgWndThread(LPVOID param) {
    panelbase::RealTimePacer realTime;
    panelbase::ModuleMsgPacer* pacer = param ? static_cast<panelbase::ModuleMsgPacer*>(param) : &realTime;
    panelbase::modulemsg::Run(*pacer, panelbase::ModuleMsgStopSignal());
    return 0;
}

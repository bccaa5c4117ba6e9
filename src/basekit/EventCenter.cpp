#include "src/basekit/EventCenter.h"

#include "platform/core/Process.h"
#include "platform/core/Thread.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kWindowClass = "MessageCenterClass";

// The centre whose window procedure runs; set before its window is created, so that the
// messages of the creation itself find it without re-entering GetEventCenter.
CEventCenter* g_center = nullptr;

// Callbacks run inside a message dispatch; an exception must not cross it.
void ProcessGuarded(IEvent* event) {
    try {
        event->Process();
    } catch (const platform::ThreadExitUnwind&) {
        throw;
    } catch (const std::exception& error) {
        TRACE("event centre: a callback threw: %s\n", error.what());
    } catch (...) {
        TRACE("event centre: a callback threw\n");
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events

void IEvent::Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) Release_();
}

CEventBack::CEventBack(std::function<void()> callable, int autoDelete)
    : m_callable(std::move(callable)), m_nAutoDelete(autoDelete) {}

void CEventBack::Process() {
    if (m_callable) m_callable();
}

void CEventBack::Release_() {
    if (m_nAutoDelete) delete this;
}

CEventBackParam::CEventBackParam(Callable callable, std::shared_ptr<void> argument, int autoDelete)
    : m_callable(std::move(callable)), m_argument(std::move(argument)), m_nAutoDelete(autoDelete) {}

void CEventBackParam::Process() {
    if (m_callable) m_callable(m_argument);
}

void CEventBackParam::Release_() {
    if (m_nAutoDelete) delete this;
}

// ---------------------------------------------------------------------------------------------
// Owner token

CLifeCycle::~CLifeCycle() {
    for (IEvent* event : m_events) {
        event->SetInvalid();
        event->Release();
    }
}

void CLifeCycle::RecordEvent(IEvent* event) {
    if (!event) return;
    if (m_events.size() >= m_nextPrune) DropDelivered();
    event->AddRef();
    m_events.push_back(event);
}

void CLifeCycle::DropDelivered() {
    // An event held by the token alone has been delivered (its delivery reference is gone) and can
    // no longer reach the owner, so the token lets it go. The threshold grows with what remains,
    // keeping the scans rare.
    auto kept = std::remove_if(m_events.begin(), m_events.end(), [](IEvent* event) {
        if (event->GetRefCount() != 1) return false;
        event->Release();
        return true;
    });
    m_events.erase(kept, m_events.end());
    m_nextPrune = std::max(kFirstPrune, m_events.size() * 2);
}

// ---------------------------------------------------------------------------------------------
// Centre

CEventCenter& GetEventCenter() {
    static CEventCenter center;
    static const bool created = [] {
        g_center = &center;
        center.m_ownerThread = GetCurrentThreadId();
        center._CreateWIndow();
        return true;
    }();
    (void)created;
    if (!center.m_hWnd && center.m_ownerThread == GetCurrentThreadId()) center._CreateWIndow();
    return center;
}

void CEventCenter::_CreateWIndow() {
    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = &CEventCenter::MsgWinProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    // Never shown: an overlapped window of size 0 whose only use is its message queue.
    m_hWnd = CreateWindowEx(0, kWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr, instance,
                            nullptr);
    if (!m_hWnd) TRACE("event centre: the hidden window could not be created (error %u)\n", GetLastError());
}

CEventCenter::~CEventCenter() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    std::vector<std::pair<uint32_t, IEvent*>> timers;
    timers.swap(m_timers);
    for (auto& entry : timers) entry.second->Release();
    if (g_center == this) g_center = nullptr;
}

LRESULT CALLBACK CEventCenter::MsgWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_center) return DefWindowProc(hwnd, message, wParam, lParam);
    return g_center->WinProc(hwnd, message, wParam, lParam);
}

void CEventCenter::PostEvent(IEvent* event, CLifeCycle* owner) {
    if (event && owner) owner->RecordEvent(event);
    if (!m_hWnd || !PostMessage(m_hWnd, kPostEventMessage, reinterpret_cast<WPARAM>(event), 0)) {
        // The message cannot travel (no window, or the process is ending): its reference is
        // dropped here instead of at the delivery, so the event is not leaked.
        TRACE("event centre: an event could not be posted (error %u)\n", GetLastError());
        if (event) event->Release();
    }
}

void CEventCenter::SetTimer(uint32_t id, uint32_t periodMs, IEvent* event) {
    if (!event) return;
    for (const auto& entry : m_timers)
        if (entry.first == id) return;
    m_timers.emplace_back(id, event);
    ::SetTimer(m_hWnd, id, periodMs, nullptr);
}

void CEventCenter::KillTimer(uint32_t id) {
    auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [id](const auto& entry) { return entry.first == id; });
    if (it != m_timers.end()) {
        IEvent* event = it->second;
        m_timers.erase(it);
        event->Release();
    }
    ::KillTimer(m_hWnd, id);
}

LRESULT CEventCenter::WinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostEventMessage) {
        if (IEvent* event = reinterpret_cast<IEvent*>(wParam)) {
            if (!event->IsInvalid()) ProcessGuarded(event);
            event->Release();  // the reference that travelled with the message
        }
    } else if (message == WM_NCDESTROY && hwnd == m_hWnd) {
        // Destroyed from outside: the window's timers are gone with it, and so are their events.
        m_hWnd = nullptr;
        std::vector<std::pair<uint32_t, IEvent*>> timers;
        timers.swap(m_timers);
        for (auto& entry : timers) entry.second->Release();
    } else if (message == WM_TIMER) {
        const uint32_t id = static_cast<uint32_t>(wParam);
        for (const auto& entry : m_timers) {
            if (entry.first != id) continue;
            IEvent* event = entry.second;
            if (!event->IsInvalid()) {
                // Held for the length of the callback: a callback that kills its own timer must
                // not destroy the event it is running in. The list may change under the callback,
                // so the walk ends here.
                event->AddRef();
                ProcessGuarded(event);
                event->Release();
            }
            break;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

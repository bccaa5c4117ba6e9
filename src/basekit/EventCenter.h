#pragma once
// The event centre: deferred callbacks and repeating timers that run on the user-interface
// thread, through a hidden window of that thread.
//
// Work that finishes on another thread wraps its callback in an IEvent and posts it with
// GetEventCenter().PostEvent; the callback runs later inside the user-interface thread's
// message loop. An object that asks for callbacks keeps a CLifeCycle member and passes it when
// posting: destroying the member cancels every callback still pending for that object, so a
// callback never reaches a dead owner. Timers run an event on every tick until killed.
//
// Events are reference counted by hand: the creator holds the first reference, which travels
// with the posted message (or passes to the timer list); an owner token holds one more. Release
// calls Release_ on the step from 1 to 0 only; Release_ decides whether the object is deleted.
//
// Threads: the first GetEventCenter call creates the hidden window, which belongs to the
// calling thread for good; the terminal makes that call on its user-interface thread during
// start-up, before any other thread starts. PostEvent without an owner token may be called from
// any thread. Owner tokens, SetTimer, KillTimer and GetUniqueTimeID belong to that thread only.

#include "platform/core/WinDef.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The abstract callback object.
class IEvent {
public:
    IEvent() = default;
    IEvent(const IEvent&) = delete;
    IEvent& operator=(const IEvent&) = delete;
    virtual ~IEvent() = default;

    // Runs the callback.
    virtual void Process() = 0;
    // Drops one reference; calls Release_ on the step from 1 to 0 only (a count released further
    // goes negative and Release_ is not called again).
    virtual void Release();

    void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
    // Marks the event cancelled: it is never processed again, but still released.
    void SetInvalid() { m_nInvalid.store(1, std::memory_order_release); }
    int IsInvalid() const { return m_nInvalid.load(std::memory_order_acquire); }
    // The current reference count (the owner token uses it to drop events already delivered).
    int32_t GetRefCount() const { return m_nRef.load(std::memory_order_acquire); }

protected:
    // What happens when the last reference is gone.
    virtual void Release_() = 0;

private:
    std::atomic<int32_t> m_nInvalid{0};
    std::atomic<int32_t> m_nRef{1};  // the creator's reference
};

// An event that calls a function without arguments. With autoDelete nonzero the object deletes
// itself when its last reference goes (heap events for one use or one timer); with 0 it is a
// member of its owner and is only released.
class CEventBack : public IEvent {
public:
    CEventBack(std::function<void()> callable, int autoDelete);

    // IEvent overrides
    void Process() override;

protected:
    void Release_() override;

private:
    std::function<void()> m_callable;
    int32_t m_nAutoDelete;
};

// An event that calls a function with one shared argument (a copy of it per call).
class CEventBackParam : public IEvent {
public:
    using Callable = std::function<void(std::shared_ptr<void>)>;
    CEventBackParam(Callable callable, std::shared_ptr<void> argument, int autoDelete);

    // IEvent overrides
    void Process() override;

protected:
    void Release_() override;

private:
    Callable m_callable;
    std::shared_ptr<void> m_argument;
    int32_t m_nAutoDelete;
};

// The owner token: a member of an object that receives deferred callbacks. Every recorded event
// holds one reference for the token; destroying the token cancels (SetInvalid) and releases
// them, in the order recorded. Events whose delivery is over (only the token's reference is
// left) are dropped from time to time while the token lives, so a long-lived owner that posts
// often does not accumulate them.
class CLifeCycle {
public:
    CLifeCycle() = default;
    CLifeCycle(const CLifeCycle&) = delete;
    CLifeCycle& operator=(const CLifeCycle&) = delete;
    ~CLifeCycle();

    // Ignores a null event; otherwise AddRef and append.
    void RecordEvent(IEvent* event);

    // Events the token still holds (for tests and diagnostics).
    size_t RecordedCount() const { return m_events.size(); }

private:
    void DropDelivered();

    std::vector<IEvent*> m_events;
    size_t m_nextPrune = kFirstPrune;
    static constexpr size_t kFirstPrune = 64;
};

class CEventCenter {
public:
    // Window message of a posted event: wParam is the IEvent*, lParam 0.
    static constexpr UINT kPostEventMessage = 1024 + 100;

    CEventCenter(const CEventCenter&) = delete;
    CEventCenter& operator=(const CEventCenter&) = delete;
    // Destroys the window and releases the events of timers still set.
    ~CEventCenter();

    // Hands the event to the centre's thread (any thread, when owner is null). With event and
    // owner both non-null the owner token records the event first. The creator's reference
    // travels with the message; a null event is posted as an empty message.
    void PostEvent(IEvent* event, CLifeCycle* owner);
    // Starts a repeating timer whose ticks run the event, adopting the caller's reference. A null
    // event, or an id already in use, changes nothing (the new event stays the caller's).
    void SetTimer(uint32_t id, uint32_t periodMs, IEvent* event);
    // Stops the timer and releases its event; an unknown id releases nothing.
    void KillTimer(uint32_t id);
    // 0, 1, 2, ...
    uint32_t GetUniqueTimeID() { return m_nNextTimerId++; }

    LRESULT WinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure of the window class; forwards to the centre's WinProc.
    static LRESULT CALLBACK MsgWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The hidden window (null after destruction).
    HWND GetWindowHandle() const { return m_hWnd; }

private:
    friend CEventCenter& GetEventCenter();
    CEventCenter() = default;
    void _CreateWIndow();

    HWND m_hWnd = nullptr;
    DWORD m_ownerThread = 0;  // the thread of the first call, which owns the window for good
    uint32_t m_nNextTimerId = 0;
    std::vector<std::pair<uint32_t, IEvent*>> m_timers;  // each entry owns one reference
};

// The one centre of the process, constructed (with its window) on the first call. When the
// window was destroyed from outside (a test ending its thread's windows), the owner thread's next
// call makes a new one; the timers did not survive the old window.
CEventCenter& GetEventCenter();

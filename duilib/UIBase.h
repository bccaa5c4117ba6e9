#pragma once
// The kit's small shared types: strings, the pointer array the option groups use, the
// notification and event records, the receiver interfaces and the control delegates.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/user/Msg.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace DuiLib {

class CControlUI;

// Kit texts are the system's GBK strings.
using CDuiString = CString;

// An ordered list of untyped pointers (option groups, notifier lists).
class CStdPtrArray {
public:
    bool IsEmpty() const { return m_items.empty(); }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void* GetAt(int index) const;  // null outside the array
    void* operator[](int index) const { return GetAt(index); }
    bool Add(void* item);
    bool InsertAt(int index, void* item);
    bool Remove(int index);
    int Find(void* item) const;  // -1 when absent
    void Empty() { m_items.clear(); }

private:
    std::vector<void*> m_items;
};

// Event codes a control receives in DoEvent (and its OnEvent delegates see).
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN = 2,
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__KEYEND = 7,
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,  // left button down
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_CONTEXTMENU = 17,
    UIEVENT_SCROLLWHEEL = 18,  // wParam: the WM_MOUSEWHEEL wParam
    UIEVENT__MOUSEEND = 19,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,  // wParam: the control's timer id
    UIEVENT__LAST = 25,
};

// Notification types the kit sends.
inline constexpr const char* DUI_MSGTYPE_CLICK = "click";
inline constexpr const char* DUI_MSGTYPE_SELECTCHANGED = "selectchanged";
inline constexpr const char* DUI_MSGTYPE_TIMER = "timer";
inline constexpr const char* DUI_MSGTYPE_ITEMSELECT = "itemselect";
inline constexpr const char* DUI_MSGTYPE_ITEMCLICK = "itemclick";
inline constexpr const char* DUI_MSGTYPE_DBCLICK = "dbclick";
inline constexpr const char* DUI_MSGTYPE_TRIGGER = "trigger";
inline constexpr const char* DUI_MSGTYPE_WINDOWINIT = "windowinit";

struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    TCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees a window's messages before the kit does; bHandled = true ends the message there.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// A delegate: a callable taking the event record (as void*) and answering whether the event
// goes on (false consumes it). Two delegates are equal when they name the same object and
// member function, so `-=` removes what an earlier `+=` added.
class CDelegate {
public:
    template <class T>
    CDelegate(T* object, bool (T::*method)(void*)) : m_object(object) {
        static_assert(sizeof(method) <= sizeof(m_method));
        std::memcpy(m_method.data(), &method, sizeof(method));
        m_call = [object, method](void* param) { return (object->*method)(param); };
    }
    explicit CDelegate(bool (*function)(void*))
        : m_object(reinterpret_cast<void*>(function)), m_call(function) {}

    bool operator()(void* param) const { return m_call(param); }
    bool operator==(const CDelegate& other) const {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    void* m_object;
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    std::function<bool(void*)> m_call;
};

template <class T>
CDelegate MakeDelegate(T* object, bool (T::*method)(void*)) {
    return CDelegate(object, method);
}
inline CDelegate MakeDelegate(bool (*function)(void*)) {
    return CDelegate(function);
}

// The delegates of one event of a control. Calling runs them in order until one answers false.
class CEventSource {
public:
    void operator+=(const CDelegate& d) { m_delegates.push_back(d); }
    void operator-=(const CDelegate& d);
    bool operator()(void* param) const;
    bool IsEmpty() const { return m_delegates.empty(); }
    void Clear() { m_delegates.clear(); }

private:
    std::vector<CDelegate> m_delegates;
};

}  // namespace DuiLib

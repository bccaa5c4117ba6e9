#pragma once
// What the tab-window tests share: a top-level window that records the notifications and
// commands it receives.

#include "platform/afx/Wnd.h"
#include "platform/controls/ControlBase.h"

#include <functional>
#include <vector>

namespace tabtest {

// One message a window saw: WM_NOTIFY (with its NMHDR) or WM_COMMAND.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT_PTR idFrom;
    UINT code;
    HWND from;
};

class Recorder : public CWnd {
public:
    bool Make(const RECT& rc, const char* title) {
        return CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                        rc.bottom - rc.top, nullptr, nullptr) != FALSE;
    }
    std::vector<Seen> seen;
    // Runs inside the WM_NOTIFY handling (to throw from a handler, say).
    std::function<void()> onNotify;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            seen.push_back(Seen{message, wParam, lParam, nm->idFrom, nm->code, nm->hwndFrom});
            if (onNotify) onNotify();
            return 0;
        }
        if (message == WM_COMMAND) {
            seen.push_back(Seen{message, wParam, lParam, 0, 0, nullptr});
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace tabtest

#pragma once
// The direct children of a window, taken as handles before anything is done to them (moving or
// subclassing one must not change which others are visited), and a child's rectangle in its
// parent's client coordinates.

#include "platform/afx/Wnd.h"
#include "platform/user/Window.h"

#include <vector>

namespace legacyctl {

inline std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    return children;
}

inline CRect PlaceInParent(CWnd* parent, HWND child) {
    CRect r;
    ::GetWindowRect(child, &r);
    parent->ScreenToClient(&r);
    return r;
}

}  // namespace legacyctl

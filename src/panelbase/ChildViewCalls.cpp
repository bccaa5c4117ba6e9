/*
 * Passes requests from the panel code to the child view through three installed function pointers,
 * so CChildView's definition is not needed here. Each wrapper tests the view, then loads its
 * pointer once and tests and calls that copy, so a concurrent SetChildViewCalls cannot empty it in
 * between.
 */
#include "src/panelbase/ChildViewCalls.h"

#include <atomic>

namespace panelbase {

namespace {
constinit std::atomic<void (*)(CChildView*, CPanelView*)> g_forgetPanelView{nullptr};
constinit std::atomic<CWnd* (*)(CChildView*)> g_window{nullptr};
constinit std::atomic<void (*)(CChildView*, int)> g_keyboardChar{nullptr};
}  // namespace

void SetChildViewCalls(const ChildViewCalls& calls) {
    // The release stores pair with the acquire loads in the wrappers. Each pointer is swapped on
    // its own, not the three as one unit.
    g_forgetPanelView.store(calls.forgetPanelView, std::memory_order_release);
    g_window.store(calls.window, std::memory_order_release);
    g_keyboardChar.store(calls.keyboardChar, std::memory_order_release);
}

void ForgetPanelView(CChildView* view, CPanelView* panel) {
    if (!view) return;
    if (const auto forget = g_forgetPanelView.load(std::memory_order_acquire)) forget(view, panel);
}

CWnd* ChildViewWnd(CChildView* view) {
    if (!view) return nullptr;
    const auto window = g_window.load(std::memory_order_acquire);
    return window ? window(view) : nullptr;
}

}  // namespace panelbase

namespace panelbase {

bool KeyboardChar(CChildView* view, int ch) {
    if (!view) return false;
    const auto typed = g_keyboardChar.load(std::memory_order_acquire);
    if (!typed) return false;
    typed(view, ch);
    return true;
}

}  // namespace panelbase

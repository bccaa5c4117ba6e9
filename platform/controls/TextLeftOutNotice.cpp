/*
 * Drives one tracking tooltip per thread purely by messages to the tooltip class. Each call
 * retires the previous tool, registers the target window as the new one with a fresh text, sets
 * the position and then activates, and a timer callback later switches the tip off. Both paths
 * describe the tool from the same thread-local state, so window and words must change together.
 */
#include "platform/controls/TextLeftOutNotice.h"

#include "platform/controls/ToolTip.h"
#include "platform/user/Caret.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdio>

namespace platform::ui {

namespace {

constexpr UINT_PTR kHideTimer = 1;
constexpr UINT_PTR kToolId = 1;

// The thread's tip and the window its tool names (a tip is owned by one top-level window and
// goes with it).
struct NoticeState {
    HWND tip = nullptr;
    HWND tool = nullptr;
    std::string words;
};
thread_local NoticeState t_notice;

TOOLINFO ToolOf(NoticeState& s) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = s.tool;
    ti.uId = kToolId;
    ti.lpszText = s.words.data();
    return ti;
}

// SetTimer repeats until it is killed, so the callback ends its own timer first.
void CALLBACK HideNotice(HWND tip, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(tip, id);
    NoticeState& s = t_notice;
    if (tip != s.tip || !::IsWindow(tip)) return;
    TOOLINFO ti = ToolOf(s);
    ::SendMessage(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

// Where the tip goes: below the caret when the window owns it, else below the window's lower
// left corner (screen coordinates).
POINT NoticePoint(HWND hwnd) {
    const CaretInfo caret = CurrentCaret();
    POINT at{};
    if (caret.owner == hwnd) {
        at = POINT{caret.rect.left, caret.rect.bottom + 2};
        ::ClientToScreen(hwnd, &at);
        return at;
    }
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    return POINT{window.left, window.bottom + 2};
}

}  // namespace

std::string TextLeftOutWords(size_t count) {
    char words[160];
    std::snprintf(words, sizeof words, "已略去%zu个本程序无法保存的字符（如表情符号）", count);
    return words;
}

void ShowTextLeftOutNotice(HWND hwnd, size_t count) {
    if (count == 0 || !::IsWindow(hwnd)) return;
    NoticeState& s = t_notice;
    const HWND top = ::GetAncestor(hwnd, GA_ROOT);
    // The tip is destroyed with its owner, and a target under another top-level window needs a tip
    // with another owner; both cases lead to a new one.
    if (s.tip && (!::IsWindow(s.tip) || ::GetWindow(s.tip, GW_OWNER) != top)) {
        if (::IsWindow(s.tip)) ::DestroyWindow(s.tip);
        s.tip = nullptr;
    }
    if (!s.tip) {
        s.tip =
            ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             0, 0, 0, 0, top, nullptr, nullptr, nullptr);
        if (!s.tip) return;
        s.tool = nullptr;
    }
    // The tip finds a tool by window and id, so the old one has to go while s.tool still names it.
    if (s.tool) {
        TOOLINFO old = ToolOf(s);
        ::SendMessage(s.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&old));
        ::SendMessage(s.tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&old));
    }
    s.tool = hwnd;
    s.words = TextLeftOutWords(count);
    TOOLINFO ti = ToolOf(s);
    ::SendMessage(s.tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    // The position is sent before the activation, which shows the tip at the last tracked point.
    // Reusing the timer id restarts the time for a repeated notice.
    const POINT at = NoticePoint(hwnd);
    ::SendMessage(s.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessage(s.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    ::SetTimer(s.tip, kHideTimer, g_textLeftOutNoticeMs, &HideNotice);
}

HWND TextLeftOutNoticeWindow() {
    const NoticeState& s = t_notice;
    return s.tip && ::IsWindow(s.tip) && ::IsWindowVisible(s.tip) ? s.tip : nullptr;
}

}  // namespace platform::ui

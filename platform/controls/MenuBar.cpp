// The menu bar of top-level windows: layout and painting in the non-client area, and the
// default handling that starts menu tracking (a click on the bar, Alt or F10, Alt+letter).
#include "platform/controls/MenuBar.h"

#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/MenuInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

constexpr int kItemPadding = 8;  // each side of a bar item's text

// The default values mean "nothing highlighted", so a window without a map entry and one with a
// fresh BarState paint alike.
struct BarState {
    int hot = -1;
    bool open = false;
};

std::mutex& StateMutex() {
    static std::mutex m;
    return m;
}

// Allocated once and never deleted, so the map stays usable during process exit. Callers must hold
// StateMutex for as long as they use the reference or an iterator from it.
std::map<HWND, BarState>& States() {
    static auto* states = new std::map<HWND, BarState>;
    return *states;
}

// Returns a copy, so the caller can paint without holding the lock.
BarState ReadState(HWND hwnd) {
    std::lock_guard guard(StateMutex());
    auto it = States().find(hwnd);
    return it == States().end() ? BarState{} : it->second;
}

HFONT BarFont() {
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Gives the text as it appears on screen, for measuring only: "&File" becomes "File", "A&&B"
// becomes "A&B", and a lone "&" at the end is dropped. Painting passes the marked label on
// instead.
std::string PlainText(const std::string& label) {
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += label[i];
    }
    return out;
}

// Alt pressed and released with nothing between (per thread: keys come to the focus thread).
thread_local bool t_altAlone = false;
// Rewritten on every key-down, so it holds only while F10 is the last key pressed on this thread.
thread_local bool t_f10Down = false;

}  // namespace

RECT MenuBarRect(HWND hwnd) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE));
    if ((style & WS_CHILD) || !::GetMenu(hwnd)) return RECT{};
    RECT wr{};
    ::GetWindowRect(hwnd, &wr);
    // The bar sits outside the client edge, so the edge widths are taken back off the insets. With
    // insets of 6 left and 30 top and a 2-pixel edge, the bar starts at x 4, y 28.
    RECT in = NonClientInsets(style, exStyle, false);
    int edge = ((exStyle & WS_EX_CLIENTEDGE) ? ::GetSystemMetrics(SM_CXEDGE) : 0) +
               ((exStyle & WS_EX_STATICEDGE) ? 1 : 0);
    int border = in.left - edge;
    int top = in.top - edge;
    return RECT{border, top, (wr.right - wr.left) - border, top + ::GetSystemMetrics(SM_CYMENU)};
}

std::vector<RECT> MenuBarItemRects(HWND hwnd, HMENU menu) {
    std::vector<RECT> rects;
    auto items = SnapshotMenu(menu);
    if (!items) return rects;
    RECT bar = MenuBarRect(hwnd);
    HFONT font = BarFont();
    int x = bar.left;
    rects.reserve(items->size());
    for (const MenuItemInfo& it : *items) {
        int w = 0;
        if (it.IsSeparator()) {
            w = 6;
        } else if (it.type & MFT_BITMAP) {
            BITMAP bm{};
            if (it.typeBitmap && ::GetObject(it.typeBitmap, sizeof bm, &bm) == static_cast<int>(sizeof bm))
                w = bm.bmWidth + 4;
        } else {
            std::string label;
            SplitMenuText(it.text, &label, nullptr);
            w = TextSize(nullptr, font, PlainText(label)).cx + 2 * kItemPadding;
        }
        // Items that do not fit on the bar are left without a rectangle.
        if (x + w > bar.right) w = std::max(0, static_cast<int>(bar.right) - x);
        // An item that is cut off still gets an entry, which keeps rectangle indices equal to menu
        // positions. With bar.right at 200, an item 50 wide at x 180 is cut to 20, and those after
        // it get zero width at x 200.
        rects.push_back(RECT{x, bar.top, x + w, bar.bottom});
        x += w;
    }
    return rects;
}

int MenuBarItemAt(HWND hwnd, POINT screenPt) {
    HMENU menu = ::GetMenu(hwnd);
    if (!menu) return -1;
    RECT wr{};
    ::GetWindowRect(hwnd, &wr);
    // The item rectangles count from the window's top-left corner, not the client area's, so the
    // window origin is subtracted.
    POINT p{screenPt.x - wr.left, screenPt.y - wr.top};
    auto rects = MenuBarItemRects(hwnd, menu);
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // Right and bottom are exclusive: neighbours never both match on their shared edge, and
        // zero-width items cannot be hit.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void SetMenuBarHot(HWND hwnd, int index, bool open) {
    {
        // The lock covers only the map update. It must be released before DrawMenuBar, because
        // painting takes the same non-recursive mutex in ReadState.
        std::lock_guard guard(StateMutex());
        auto& states = States();
        // Entries of windows that no longer exist are dropped on each call, which keeps the map
        // from growing and a reused handle from inheriting old state.
        for (auto it = states.begin(); it != states.end();) {
            if (!::IsWindow(it->first))
                it = states.erase(it);
            else
                ++it;
        }
        if (index < 0)
            states.erase(hwnd);
        else
            states[hwnd] = BarState{index, open};
    }
    ::DrawMenuBar(hwnd);
}

void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar) {
    // Filled before the menu is looked at, so an invalid menu still leaves a clean background.
    FillSolid(windowDc, bar, ::GetSysColor(COLOR_MENU));
    HMENU menu = ::GetMenu(hwnd);
    auto items = SnapshotMenu(menu);
    if (!items) return;
    auto rects = MenuBarItemRects(hwnd, menu);
    BarState state = ReadState(hwnd);
    HFONT font = BarFont();
    // The items and the rectangles come from two separate snapshots, and the menu may change in
    // between, so the loop is bounded by both sizes.
    for (size_t i = 0; i < items->size() && i < rects.size(); ++i) {
        const MenuItemInfo& it = (*items)[i];
        const RECT& r = rects[i];
        if (r.right <= r.left || it.IsSeparator()) continue;
        bool hot = static_cast<int>(i) == state.hot || (it.state & MFS_HILITE);
        if (hot) {
            FillSolid(windowDc, r, state.open ? skin::kButtonPressed : skin::kHotItem);
            FrameSolid(windowDc, r, state.open ? skin::kAccentDark : skin::kBorderHot);
        }
        // The 2-pixel margins match the 4 pixels added to the bitmap's width in MenuBarItemRects.
        // An item whose bitmap could not be read has zero width there and was skipped above.
        if (it.type & MFT_BITMAP) {
            HDC mem = ::CreateCompatibleDC(windowDc);
            HGDIOBJ old = ::SelectObject(mem, it.typeBitmap);
            ::BitBlt(windowDc, r.left + 2, r.top, r.right - r.left - 4, r.bottom - r.top, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
            continue;
        }
        std::string label;
        SplitMenuText(it.text, &label, nullptr);
        DrawTextIn(windowDc, font, label, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                   it.IsDisabled() ? skin::kTextDisabled : skin::kText);
    }
}

bool MenuBarSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a system command are used by the system and must be masked off before
    // comparing: 0xF093 becomes 0xF090, SC_MOUSEMENU.
    UINT cmd = static_cast<UINT>(wParam) & 0xFFF0;
    if (cmd != SC_MOUSEMENU && cmd != SC_KEYMENU) return false;
    HMENU menu = ::GetMenu(hwnd);
    // True although nothing is tracked: the command counts as handled once it is one of the two
    // menu commands.
    if (!menu || (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return true;
    if (cmd == SC_MOUSEMENU) {
        int index = MenuBarItemAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (index >= 0) TrackMenuBar(hwnd, index, true, true);
        return true;
    }
    auto ch = static_cast<unsigned char>(lParam & 0xFF);
    if (ch == 0) {
        TrackMenuBar(hwnd, 0, false, false);
        return true;
    }
    // MenuMnemonic returns lower-case ASCII, so the typed letter is folded to match: 'F' (70)
    // becomes 70 - 65 + 97 = 102, 'f'.
    char wanted = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    auto items = SnapshotMenu(menu);
    if (!items) return true;
    // The first match wins when two items share a mnemonic. Disabled items are not passed over
    // here.
    for (size_t i = 0; i < items->size(); ++i) {
        std::string label;
        SplitMenuText((*items)[i].text, &label, nullptr);
        if (!(*items)[i].IsSeparator() && MenuMnemonic(label) == wanted) {
            TrackMenuBar(hwnd, static_cast<int>(i), true, false);
            return true;
        }
    }
    ::MessageBeep(0);
    return true;
}

bool MenuBarKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Keys arrive at the focused control, which may be a child, while the menu belongs to its root
    // window.
    HWND top = ::GetAncestor(hwnd, GA_ROOT);
    switch (msg) {
        case WM_SYSKEYDOWN:
        case WM_KEYDOWN:
            if (wParam == VK_MENU) {
                // Bit 30 of lParam is set when the key was already down. Without this test,
                // auto-repeat of Alt after Alt+X would arm the flag again, and releasing Alt would
                // enter the menu.
                if (!(lParam & (1L << 30))) t_altAlone = true;  // first press, not a repeat
            } else {
                t_altAlone = false;
            }
            t_f10Down = wParam == VK_F10;
            return false;
        case WM_SYSKEYUP:
        case WM_KEYUP: {
            bool enter = (wParam == VK_MENU && t_altAlone) || (wParam == VK_F10 && t_f10Down);
            // Any key release clears both flags, and does so before the SendMessage below, which
            // may run a whole menu loop on this thread.
            t_altAlone = false;
            t_f10Down = false;
            if (!enter || !top || !::GetMenu(top)) return false;
            ::SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return true;
        }
        case WM_SYSCHAR:
            // Cleared so that letting go of Alt after the letter does not start the bar a second
            // time.
            t_altAlone = false;
            if (!top || !::GetMenu(top)) return false;
            ::SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
            return true;
        default:
            return false;
    }
}

}  // namespace platform::ui

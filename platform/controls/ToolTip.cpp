/*
 * Implements the tooltip window: it keeps a list of tools, works out which one the mouse is over
 * and shows that tool's text after a delay. Mouse messages reach Relay through TTM_RELAYEVENT or
 * through WatchProc, which replaces the procedure of windows whose tools ask for TTF_SUBCLASS.
 * Relay picks the tool and starts a timer, the timer calls Show, and Hide ends the display when
 * the mouse leaves, a button is pressed or a second timer runs out. Tracking tools are shown and
 * moved by messages instead. The table of watched windows is shared by the process under one
 * mutex.
 */
#include "platform/controls/ToolTip.h"

#include "platform/core/CString.h"
#include "platform/user/BufferedPaint.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr const char* kToolTipClass = "tooltips_class32";
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;
constexpr int kDefaultInitial = 500;
constexpr int kCursorGap = 20;  // the tip shows this far below the cursor
constexpr size_t kMaxTools = 4096;
constexpr size_t kMaxTipText = 4096;
// Stands for a text that the tool's window supplies on request. It is a marker and not an address,
// so it has to be compared before anything reads through the pointer.
inline LPSTR const kTextCallback = reinterpret_cast<LPSTR>(-1);

// One registered tool, identified by hwnd and id together. At most one of text, callback and
// resourceId is the source of the words, as ApplyText sets them. With TTF_IDISHWND the id is
// itself a window handle, and the hit test uses that window's rectangle instead of rect.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::string text;
    bool callback = false;
    UINT resourceId = 0;
    LPARAM lParam = 0;
};

bool IsMouseButton(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONUP ||
           m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN;
}

// Windows watched for TTF_SUBCLASS tools: their previous procedure and the tooltips to tell.
struct Watched {
    // Stays set after the last tip is taken off the list, because the window keeps WatchProc as
    // its procedure and still needs somewhere to pass its messages.
    WNDPROC super = nullptr;
    std::vector<HWND> tips;
};

std::mutex& WatchMutex() {
    static std::mutex m;
    return m;
}

std::map<HWND, Watched>& WatchTable() {
    static auto* t = new std::map<HWND, Watched>;
    return *t;
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class ToolTipState final : public ControlState {
public:
    explicit ToolTipState(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ToolMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ShowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

public:
    // A mouse message seen by a tool window (relayed or watched).
    void Relay(const MSG& msg) {
        if (!m_active) return;
        // A tracking tip follows TTM_TRACKPOSITION only; the mouse leaves it alone.
        if (m_shown && m_current >= 0 && (m_tools[static_cast<size_t>(m_current)].flags & TTF_TRACK)) return;
        UINT m = msg.message;
        if (m == WM_MOUSELEAVE || m == WM_NCMOUSELEAVE) {
            LeaveTools();
            return;
        }
        bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
        if (!move && !IsMouseButton(m)) return;
        // Non-client messages take the point from msg.pt. Client messages carry client coordinates
        // in lParam, which are converted so that ToolAt receives screen coordinates in both cases.
        POINT screen = msg.pt;
        if (m == WM_MOUSEMOVE || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST)) {
            screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ::ClientToScreen(msg.hwnd, &screen);
        }
        int tool = ToolAt(msg.hwnd, screen);
        if (IsMouseButton(m)) {
            // A press hides the tip; it waits until the mouse has left the tool.
            Hide();
            StopInitial();
            m_current = tool;
            m_suppressed = tool >= 0;
            return;
        }
        if (tool != m_current) {
            // Hide clears m_shown, so the old value is kept to choose the delay: going from a
            // visible tip straight to another tool uses the reshow time, by default 100 ms instead
            // of 500.
            bool wasShown = m_shown;
            Hide();
            m_current = tool;
            m_suppressed = false;
            StopInitial();
            if (tool >= 0) StartInitial(wasShown ? m_reshow : m_initial);
            return;
        }
        // Still on the same tool with nothing showing and no timer pending, as after TTM_POP or a
        // callback that gave no text: the next move starts the delay again. A running timer is
        // left alone, so steady movement does not postpone the tip.
        if (tool >= 0 && !m_shown && !m_suppressed && !m_timerRunning) StartInitial(m_initial);
    }

    void ForgetWindow(HWND hwnd) {
        m_tools.erase(
            std::remove_if(m_tools.begin(), m_tools.end(), [&](const Tool& t) { return t.hwnd == hwnd; }),
            m_tools.end());
        if (m_current >= static_cast<int>(m_tools.size())) m_current = -1;
    }

private:
    void StartInitial(int ms) {
        ::SetTimer(m_hwnd, kInitialTimer, static_cast<UINT>(std::max(ms, 1)), nullptr);
        m_timerRunning = true;
    }
    void StopInitial() {
        ::KillTimer(m_hwnd, kInitialTimer);
        m_timerRunning = false;
    }

    // Returns the index of the first tool in list order that contains the screen point, or -1.
    // Right and bottom edges lie outside: a rectangle from 10 to 20 covers 10 to 19. Tracking
    // tools are passed over, so the mouse cannot select them.
    int ToolAt(HWND from, POINT screen) const {
        for (size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& t = m_tools[i];
            if (t.flags & TTF_TRACK) continue;
            if (t.flags & TTF_IDISHWND) {
                auto w = reinterpret_cast<HWND>(t.id);
                RECT r{};
                // The message may come from the tool window itself or from a child inside it; both
                // count, provided the point lies within the window's rectangle.
                if (::IsWindow(w) && ::GetWindowRect(w, &r) && screen.x >= r.left && screen.x < r.right &&
                    screen.y >= r.top && screen.y < r.bottom && (from == w || ::IsChild(w, from)))
                    return static_cast<int>(i);
                continue;
            }
            if (from != t.hwnd) continue;
            POINT c = screen;
            ::ScreenToClient(t.hwnd, &c);
            if (c.x >= t.rect.left && c.x < t.rect.right && c.y >= t.rect.top && c.y < t.rect.bottom)
                return static_cast<int>(i);
        }
        return -1;
    }

    // A null info gives -1, so callers that get an index of 0 or more may read through ti.
    int Find(const TOOLINFO* ti) const {
        if (!ti) return -1;
        for (size_t i = 0; i < m_tools.size(); ++i)
            if (m_tools[i].hwnd == ti->hwnd && m_tools[i].id == ti->uId) return static_cast<int>(i);
        return -1;
    }

    // Resets all three text sources before setting one, so a tool that changes from a resource to
    // a string keeps nothing of the old one. A null pointer leaves the text empty; it needs its
    // own test because null also passes IS_INTRESOURCE. Strings are copied up to kMaxTipText
    // bytes.
    static void ApplyText(Tool& t, const TOOLINFO* ti) {
        t.callback = ti->lpszText == kTextCallback;
        t.resourceId = 0;
        t.text.clear();
        if (t.callback) return;
        if (ti->lpszText && IS_INTRESOURCE(ti->lpszText)) {
            t.resourceId = static_cast<UINT>(reinterpret_cast<uintptr_t>(ti->lpszText));
        } else if (ti->lpszText) {
            t.text.assign(ti->lpszText, ::strnlen(ti->lpszText, kMaxTipText));
        }
    }

    void FillInfo(const Tool& t, TOOLINFO* ti) const {
        if (!ti) return;
        ti->uFlags = t.flags;
        ti->hwnd = t.hwnd;
        ti->uId = t.id;
        ti->rect = t.rect;
        ti->hinst = t.hinst;
        ti->lParam = t.lParam;
        // Text is written only into a real buffer: null, the callback marker and resource ids are
        // no addresses to write to. Of a text of 100 bytes at most 79 are copied, which leaves a
        // place for the terminator.
        if (ti->lpszText && ti->lpszText != kTextCallback && !IS_INTRESOURCE(ti->lpszText)) {
            // The caller's buffer holds at least 80 characters, as Windows assumes.
            std::string text = TextOf(t, false);
            size_t n = CharBoundaryAtOrBefore(text, std::min<size_t>(text.size(), 79));
            std::memcpy(ti->lpszText, text.data(), n);
            ti->lpszText[n] = '\0';
        }
    }

    // The tool's text; asks the tool's window for callback texts (when `ask`).
    std::string TextOf(const Tool& t, bool ask) const {
        if (t.resourceId) {
            char buffer[1024] = {};
            ::LoadString(t.hinst ? t.hinst : AfxGetResourceHandle(), t.resourceId, buffer, sizeof buffer);
            return buffer;
        }
        if (!t.callback || !ask) return t.text;
        NMTTDISPINFO di{};
        di.hdr.hwndFrom = m_hwnd;
        di.hdr.idFrom = t.id;
        di.hdr.code = TTN_GETDISPINFO;
        di.lParam = t.lParam;
        di.uFlags = t.flags;
        HWND to = t.hwnd ? t.hwnd : ::GetParent(m_hwnd);
        ::SendMessage(to, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
        // The window can answer in three ways, tried in this order: a string resource with its
        // instance, a pointer to a text, or the characters in szText. The text is copied here at
        // once, and the length limits hold even when it has no terminator.
        if (di.hinst && di.lpszText && IS_INTRESOURCE(di.lpszText)) {
            char buffer[1024] = {};
            ::LoadString(di.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(di.lpszText)), buffer,
                         sizeof buffer);
            return buffer;
        }
        if (di.lpszText && di.lpszText != kTextCallback && !IS_INTRESOURCE(di.lpszText))
            return std::string(di.lpszText, ::strnlen(di.lpszText, kMaxTipText));
        return std::string(di.szText, ::strnlen(di.szText, sizeof di.szText));
    }

    // The size of the tip window for a text.
    SIZE TipSize(const std::string& text) const {
        HFONT font = ControlFont(m_hwnd);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        RECT r{0, 0, m_maxWidth > 0 ? m_maxWidth : 4096, 0};
        UINT format = DT_CALCRECT | DT_EXPANDTABS | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) |
                      ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
        // DT_SINGLELINE would ignore line breaks, so a text that contains one is measured as
        // several lines; Paint makes the same choice.
        if (m_maxWidth <= 0 && text.find('\n') != std::string::npos) format &= ~DT_SINGLELINE;
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        // The extra 8 and 4 match the insets in Paint, 4 at the left and right and 2 at the top
        // and bottom. A text of 100 by 16 with zero margins gives a window of 108 by 20.
        return SIZE{r.right - r.left + m_margin.left + m_margin.right + 8,
                    r.bottom - r.top + m_margin.top + m_margin.bottom + 4};
    }

    void Show(int tool, const POINT* at) {
        if (tool < 0 || static_cast<size_t>(tool) >= m_tools.size()) return;
        // Without TTS_ALWAYSTIP a tip appears only while the owner's top-level window is the
        // active one. Tracking tools are exempt from this test.
        if (!(Style() & TTS_ALWAYSTIP) && !(m_tools[static_cast<size_t>(tool)].flags & TTF_TRACK)) {
            HWND owner = ::GetParent(m_hwnd);
            if (owner && ::GetActiveWindow() != ::GetAncestor(owner, GA_ROOT)) return;
        }
        // Works on a copy: the text request and TTN_SHOW run code of the tool's window, which may
        // add or remove tools and so invalidate a reference into m_tools.
        Tool t = m_tools[static_cast<size_t>(tool)];
        std::string text = TextOf(t, true);
        if (text.empty()) return;
        m_text = text;
        ::SetWindowText(m_hwnd, text.c_str());
        SIZE s = TipSize(text);
        POINT p{};
        if (at) {
            p = *at;
        } else {
            ::GetCursorPos(&p);
            p.y += kCursorGap;
        }
        RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (p.x + s.cx > screen.right) p.x = std::max<int>(0, screen.right - s.cx);
        // A tip that would cross the bottom edge goes above the cursor. With the cursor at 590 on
        // a screen 600 high, p.y is 610; a tip 20 high moves to 610 - 20 - 40 = 550 and ends at
        // 570, 20 above the cursor.
        if (p.y + s.cy > screen.bottom) p.y = std::max<int>(0, p.y - s.cy - 2 * kCursorGap);
        ::SetWindowPos(m_hwnd, HWND_TOPMOST, p.x, p.y, s.cx, s.cy, SWP_NOACTIVATE);
        m_current = tool;
        NMHDR h{m_hwnd, t.id, TTN_SHOW};
        HWND to = t.hwnd ? t.hwnd : ::GetParent(m_hwnd);
        ::SendMessage(to, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&h));
        ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        m_shown = true;
        // A tracking tip stays until it is switched off, and an auto-pop time of 0 sets no timer
        // either.
        if (!(t.flags & TTF_TRACK) && m_autoPop > 0)
            ::SetTimer(m_hwnd, kAutoPopTimer, static_cast<UINT>(m_autoPop), nullptr);
    }

    void Hide() {
        ::KillTimer(m_hwnd, kAutoPopTimer);
        if (!m_shown) return;
        // Cleared before the window is hidden and TTN_POP is sent, so a nested Hide from the
        // handler returns early and the notification goes out once. m_current is kept; callers
        // that leave the tool reset it themselves.
        m_shown = false;
        ::ShowWindow(m_hwnd, SW_HIDE);
        if (m_current >= 0 && static_cast<size_t>(m_current) < m_tools.size()) {
            const Tool& t = m_tools[static_cast<size_t>(m_current)];
            NMHDR h{m_hwnd, t.id, TTN_POP};
            HWND to = t.hwnd ? t.hwnd : ::GetParent(m_hwnd);
            ::SendMessage(to, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&h));
        }
    }

    void LeaveTools() {
        StopInitial();
        Hide();
        m_current = -1;
        m_suppressed = false;
    }

    void Watch(HWND tool) {
        if (!::IsWindow(tool)) return;
        // The lock covers both the swap of the procedure and the storing of super, so WatchProc
        // cannot look up an entry that is half filled. A window with super set is not hooked
        // again; that would make WatchProc its own predecessor and recurse without end.
        std::lock_guard guard(WatchMutex());
        Watched& w = WatchTable()[tool];
        if (!w.super)
            w.super = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc)));
        if (std::find(w.tips.begin(), w.tips.end(), m_hwnd) == w.tips.end()) w.tips.push_back(m_hwnd);
    }

    // Takes only this tip off the list. The entry and the replaced procedure stay until the
    // window's WM_NCDESTROY, so a hook placed on the window later is not cut out.
    void Unwatch(HWND tool) {
        std::lock_guard guard(WatchMutex());
        auto it = WatchTable().find(tool);
        if (it == WatchTable().end()) return;
        auto& tips = it->second.tips;
        tips.erase(std::remove(tips.begin(), tips.end(), m_hwnd), tips.end());
    }

    void Paint(HDC dc) {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        FillSolid(dc, c, m_bk);
        FrameSolid(dc, c, skin::kBorder);
        RECT text{c.left + m_margin.left + 4, c.top + m_margin.top + 2, c.right - m_margin.right - 4,
                  c.bottom - m_margin.bottom - 2};
        UINT format =
            DT_EXPANDTABS |
            (m_maxWidth > 0 || m_text.find('\n') != std::string::npos ? DT_WORDBREAK
                                                                      : DT_SINGLELINE | DT_VCENTER) |
            ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
        DrawTextIn(dc, ControlFont(m_hwnd), m_text, text, format, m_textColor);
    }

    std::vector<Tool> m_tools;
    std::string m_text;
    // Index into m_tools of the tool under the mouse or on display, or -1. It can be set while
    // nothing shows, during the delay or after a press.
    int m_current = -1;
    bool m_shown = false;
    bool m_active = true;
    // Belongs to the current tool: set by a press on it or by the auto-pop timer, and cleared when
    // the mouse reaches another tool or none.
    bool m_suppressed = false;
    bool m_timerRunning = false;
    int m_initial = kDefaultInitial;
    // Auto-pop is ten times the initial delay and reshow a fifth of it, here 5000 and 100 ms.
    int m_autoPop = kDefaultInitial * 10;
    int m_reshow = kDefaultInitial / 5;
    // Zero or less means no limit; a positive value makes the text wrap.
    int m_maxWidth = -1;
    RECT m_margin{0, 0, 0, 0};
    COLORREF m_bk = RGB(255, 255, 225);
    COLORREF m_textColor = RGB(0, 0, 0);
    POINT m_trackAt{0, 0};
};

// Asks the groups in turn and stops at the first that returns a value. A result of 0 still counts
// as handled, because the test is on the optional and not on the number; only nullopt passes the
// message on, in the end to Default.
LRESULT ToolTipState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group :
         {&ToolTipState::WindowMessage, &ToolTipState::ToolMessage, &ToolTipState::ShowMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// The window, its timers, activation and the delays.
std::optional<LRESULT> ToolTipState::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            m_bk = ::GetSysColor(COLOR_INFOBK);
            m_textColor = ::GetSysColor(COLOR_INFOTEXT);
            return Default(msg, wParam, lParam);
        case WM_DESTROY:
            // Takes the tip off the lists of its watched windows, so WatchProc stops relaying to a
            // window that is going away.
            for (const Tool& t : m_tools)
                if (t.flags & TTF_SUBCLASS)
                    Unwatch((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd);
            return Default(msg, wParam, lParam);
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // the mouse goes through to the window beneath
        case WM_TIMER:
            if (wParam == kInitialTimer) {
                // Window timers repeat, so this one is stopped before the tip is shown. Show gets
                // no point here and places the tip at the cursor.
                StopInitial();
                if (m_active && !m_suppressed && m_current >= 0) Show(m_current, nullptr);
                return 0;
            }
            if (wParam == kAutoPopTimer) {
                ::KillTimer(m_hwnd, kAutoPopTimer);
                Hide();
                m_suppressed = true;  // not again until the mouse leaves the tool
                return 0;
            }
            return Default(msg, wParam, lParam);

        case TTM_ACTIVATE:
            m_active = wParam != 0;
            if (!m_active) LeaveTools();
            return 0;
        case TTM_SETDELAYTIME: {
            // The time is read as a signed 16-bit value, so -1 stays negative and selects the
            // default, and the longest delay is 32767 ms. Setting 200 with TTDT_AUTOMATIC gives
            // 200 initial, 2000 auto-pop and 40 reshow.
            int t = static_cast<int>(static_cast<short>(LOWORD(lParam)));
            switch (wParam) {
                case TTDT_AUTOMATIC:
                    if (t < 0) t = kDefaultInitial;
                    m_initial = t;
                    m_autoPop = t * 10;
                    m_reshow = t / 5;
                    break;
                case TTDT_INITIAL:
                    m_initial = t < 0 ? kDefaultInitial : t;
                    break;
                case TTDT_AUTOPOP:
                    // A negative time is derived from the initial delay in force now, so the order
                    // of these messages matters: after an initial delay of 300 it becomes 3000.
                    m_autoPop = t < 0 ? m_initial * 10 : t;
                    break;
                case TTDT_RESHOW:
                    m_reshow = t < 0 ? m_initial / 5 : t;
                    break;
                default:
                    break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            switch (wParam) {
                case TTDT_INITIAL:
                case TTDT_AUTOMATIC:
                    return m_initial;
                case TTDT_AUTOPOP:
                    return m_autoPop;
                case TTDT_RESHOW:
                    return m_reshow;
                default:
                    return 0;
            }
        default:
            return std::nullopt;
    }
}

// Tools: adding and removing them, their rectangles, infos and texts, hit tests, enumeration.
std::optional<LRESULT> ToolTipState::ToolMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TTM_ADDTOOL: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!ti || m_tools.size() >= kMaxTools) return FALSE;
            Tool t;
            t.flags = ti->uFlags;
            t.hwnd = ti->hwnd;
            t.id = ti->uId;
            t.rect = ti->rect;
            t.hinst = ti->hinst;
            t.lParam = ti->lParam;
            ApplyText(t, ti);
            // A tool with the same window and id is replaced in place, so no duplicate arises and
            // the indexes, m_current among them, stay valid.
            int existing = Find(ti);
            if (existing >= 0)
                m_tools[static_cast<size_t>(existing)] = t;
            else
                m_tools.push_back(t);
            if (t.flags & TTF_SUBCLASS)
                Watch((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd);
            return TRUE;
        }
        case TTM_DELTOOL: {
            int i = Find(reinterpret_cast<const TOOLINFO*>(lParam));
            if (i < 0) return 0;
            // Has to run before the erase: Hide reads the tool through m_current to send TTN_POP.
            if (i == m_current) LeaveTools();
            const Tool& t = m_tools[static_cast<size_t>(i)];
            if (t.flags & TTF_SUBCLASS)
                Unwatch((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd);
            m_tools.erase(m_tools.begin() + i);
            // Entries behind the removed one move down: with m_current 5 and tool 2 removed, the
            // same tool is now 4.
            if (m_current > i) --m_current;
            return 0;
        }
        case TTM_NEWTOOLRECT: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = Find(ti);
            if (i >= 0) m_tools[static_cast<size_t>(i)].rect = ti->rect;
            return 0;
        }
        case TTM_RELAYEVENT: {
            auto* m = reinterpret_cast<const MSG*>(lParam);
            if (m) Relay(*m);
            return 0;
        }
        case TTM_GETTOOLINFO:
        case TTM_GETCURRENTTOOL: {
            auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
            // The current tool is reported only while its tip shows, not during the delay before
            // it.
            int i = msg == TTM_GETCURRENTTOOL ? (m_shown ? m_current : -1) : Find(ti);
            if (i < 0) return FALSE;
            FillInfo(m_tools[static_cast<size_t>(i)], ti);
            return TRUE;
        }
        case TTM_SETTOOLINFO: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = Find(ti);
            if (i < 0) return 0;
            Tool& t = m_tools[static_cast<size_t>(i)];
            t.flags = ti->uFlags;
            t.rect = ti->rect;
            t.hinst = ti->hinst;
            t.lParam = ti->lParam;
            ApplyText(t, ti);
            return 0;
        }
        case TTM_HITTEST: {
            auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
            if (!hit) return FALSE;
            POINT screen = hit->pt;
            ::ClientToScreen(hit->hwnd, &screen);
            int i = ToolAt(hit->hwnd, screen);
            if (i < 0) return FALSE;
            FillInfo(m_tools[static_cast<size_t>(i)], &hit->ti);
            return TRUE;
        }
        case TTM_GETTEXT: {
            auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
            int i = Find(ti);
            if (i < 0 || !ti->lpszText) return 0;
            std::string text = TextOf(m_tools[static_cast<size_t>(i)], false);
            // wParam is the buffer size with the terminator, taken as 80 when it is 0; a size of 1
            // gives an empty string.
            size_t cap = wParam ? static_cast<size_t>(wParam) : 80;
            size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), cap - 1));
            std::memcpy(ti->lpszText, text.data(), n);
            ti->lpszText[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case TTM_UPDATETIPTEXT: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = Find(ti);
            if (i < 0) return 0;
            ApplyText(m_tools[static_cast<size_t>(i)], ti);
            if (m_shown && i == m_current) {
                RECT r{};
                ::GetWindowRect(m_hwnd, &r);
                // Shown again at its present corner, because the new text may need another window
                // size.
                POINT at{r.left, r.top};
                Show(i, &at);
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(m_tools.size());
        case TTM_ENUMTOOLS: {
            size_t i = static_cast<size_t>(wParam);
            if (i >= m_tools.size()) return FALSE;
            FillInfo(m_tools[i], reinterpret_cast<TOOLINFO*>(lParam));
            return TRUE;
        }
        case TTM_WINDOWFROMPOINT: {
            auto* p = reinterpret_cast<const POINT*>(lParam);
            return p ? reinterpret_cast<LRESULT>(::WindowFromPoint(*p)) : 0;
        }
        default:
            return std::nullopt;
    }
}

// Tracking, colours, width, margins, showing and hiding, the bubble's size and the title.
std::optional<LRESULT> ToolTipState::ShowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TTM_TRACKACTIVATE: {
            int i = Find(reinterpret_cast<const TOOLINFO*>(lParam));
            // Activating an unknown tool does nothing, while deactivating hides whatever is
            // showing, without looking at the tool.
            if (wParam && i >= 0) {
                POINT at = m_trackAt;
                Show(i, &at);
            } else if (!wParam) {
                Hide();
                m_current = -1;
            }
            return 0;
        }
        case TTM_TRACKPOSITION:
            // Stored even while nothing shows, as the next activation places the tip here. The
            // halves are read as signed 16-bit values, so negative positions survive the packing.
            m_trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_shown && m_current >= 0 && (m_tools[static_cast<size_t>(m_current)].flags & TTF_TRACK))
                ::SetWindowPos(m_hwnd, HWND_TOPMOST, m_trackAt.x, m_trackAt.y, 0, 0,
                               SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case TTM_SETTIPBKCOLOR:
            m_bk = static_cast<COLORREF>(wParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            m_textColor = static_cast<COLORREF>(wParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case TTM_GETTIPBKCOLOR:
            return static_cast<LRESULT>(m_bk);
        case TTM_GETTIPTEXTCOLOR:
            return static_cast<LRESULT>(m_textColor);
        case TTM_SETMAXTIPWIDTH: {
            int old = m_maxWidth;
            m_maxWidth = static_cast<int>(lParam);
            return old;
        }
        case TTM_GETMAXTIPWIDTH:
            return m_maxWidth;
        case TTM_SETMARGIN:
            if (lParam) m_margin = *reinterpret_cast<const RECT*>(lParam);
            return 0;
        case TTM_GETMARGIN:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = m_margin;
            return 0;
        case TTM_POP:
            // Unlike the auto-pop timer this does not suppress the tool, so a further move over it
            // starts the delay again.
            Hide();
            return 0;
        case TTM_UPDATE:
            if (m_shown && m_current >= 0) {
                RECT r{};
                ::GetWindowRect(m_hwnd, &r);
                POINT at{r.left, r.top};
                Show(m_current, &at);
            }
            return 0;
        case TTM_POPUP:
            if (m_current >= 0) Show(m_current, nullptr);
            return 0;
        case TTM_GETBUBBLESIZE: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = Find(ti);
            if (i < 0) return 0;
            // Measures the text as Show would, which for a callback tool sends TTN_GETDISPINFO to
            // its window. The width is returned in the low word and the height in the high word.
            SIZE s = TipSize(TextOf(m_tools[static_cast<size_t>(i)], true));
            return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
        }
        case TTM_ADJUSTRECT:
            return lParam ? TRUE : FALSE;
        case TTM_SETTITLE:
            return TRUE;
        default:
            return std::nullopt;
    }
}

// Stands in front of a watched window's own procedure: it lets the tips see mouse messages first
// and then hands the message on unchanged.
LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC super = nullptr;
    std::vector<HWND> tips;
    {
        // The list is copied under the lock and used after its release, since Relay sends messages
        // that can lead back into Watch, Unwatch or this procedure, and the mutex is not
        // recursive.
        std::lock_guard guard(WatchMutex());
        auto it = WatchTable().find(hwnd);
        if (it != WatchTable().end()) {
            super = it->second.super;
            tips = it->second.tips;
            // The entry goes with the window. super and tips are already copied, so this message
            // still reaches the old procedure and the tips.
            if (msg == WM_NCDESTROY) WatchTable().erase(it);
        }
    }
    bool mouse =
        (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE || msg == WM_NCMOUSEMOVE;
    if (mouse && msg != WM_MOUSEWHEEL) {
        MSG m{hwnd, msg, wParam, lParam, 0, {}};
        ::GetCursorPos(&m.pt);
        for (HWND tip : tips)
            if (auto* state = StateAs<ToolTipState>(tip)) state->Relay(m);
        // TrackMouseEvent reports one leave and then ends, so it is requested again with each
        // move.
        if (msg == WM_MOUSEMOVE) {
            // Leaving the window is reported so the tip goes with the mouse.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
            ::TrackMouseEvent(&tme);
        }
    }
    if (msg == WM_NCDESTROY) {
        for (HWND tip : tips)
            if (auto* state = StateAs<ToolTipState>(tip)) state->ForgetWindow(hwnd);
    }
    return super ? ::CallWindowProc(super, hwnd, msg, wParam, lParam)
                 : ::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterToolTipClass() {
    RegisterControlClass(kToolTipClass, ControlWndProc<ToolTipState>, CS_SAVEBITS, IDC_ARROW);
}

}  // namespace platform::ui

// Menu tracking: popup windows, their layout, placement in the work area, scrolling and
// painting, and the modal menu loop shared by TrackPopupMenu and the menu bar.
#include "platform/core/Geometry.h"
#include "platform/core/Mbcs.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/controls/MenuInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr const char* kPopupClass = "#32768";  // the class name Windows gives menu windows
constexpr int kGutter = 26;                    // check marks and item pictures
constexpr int kArrowColumn = 20;               // submenu arrows
constexpr int kTextRightPad = 8;
constexpr int kAccelGap = 24;
constexpr int kSeparatorHeight = 7;
constexpr int kFrame = 1;    // window outline
constexpr int kPadding = 2;  // between the outline and the items
// A menu taller than the work area shows part of its items between two strips with arrows,
// which scroll it while the pointer rests on them, as Windows does.
constexpr int kScrollStrip = 16;
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollPeriodMs = 60;
constexpr int kWheelItems = 3;  // items scrolled by one notch of the wheel

// Popup menus keep no log: the owner's WM_COMMAND shows what was chosen.
using PopupMenuSlot = ResponderSlot<CMenu, UINT>;

PopupMenuSlot& PopupMenuResponders() {
    // Allocated once and not deleted, so the slot can still be used while static objects are being
    // destroyed at exit.
    static auto* slot = new PopupMenuSlot;
    return *slot;
}

PopupMenuResponder CurrentResponder() {
    return PopupMenuResponders().Current();
}

HFONT MenuFont() {
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int ItemHeight() {
    // Rows are the font's line height plus 8, but at least 22: a line of 13 gives 22, one of 16
    // gives 24. Layout uses it for ordinary items, and the strips and the wheel use it as their
    // scrolling step.
    return std::max(22, FontLineHeight(MenuFont()) + 8);
}

// A label without its mnemonic markers ("&&" stays one "&").
std::string PlainLabel(const std::string& label) {
    std::string out;
    // "&Save && exit" becomes "Save & exit", and a single '&' at the end disappears. Layout
    // measures this form; PaintLevel passes the marked label on so that the mnemonic can be drawn.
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

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    // A null handle, or one that GetObject does not describe as a bitmap, counts as 0 by 0.
    // DrawBitmapAt then draws nothing.
    if (!bitmap || ::GetObject(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Item pictures keep their transparency (32-bit bitmaps with alpha); others are copied.
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int maxW, int maxH) {
    SIZE s = BitmapSize(bitmap);
    if (s.cx <= 0 || s.cy <= 0) return;
    HDC mem = ::CreateCompatibleDC(dc);
    // The bitmap must be selected out again before the memory DC is deleted, so the previous
    // object is kept.
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    // Source and destination take the same size, so a picture larger than its room is cut at the
    // right and bottom, not scaled.
    int w = std::min<int>(s.cx, maxW), h = std::min<int>(s.cy, maxH);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h, blend);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

// The font of default items (MFS_DEFAULT): the menu font in bold.
HFONT BoldMenuFont() {
    // Created on first use and shared from then on; callers must not delete the returned font.
    static HFONT bold = [] {
        LOGFONT lf{};
        ::GetObject(MenuFont(), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        return ::CreateFontIndirect(&lf);
    }();
    return bold;
}

bool Inside(const RECT& r, POINT p) {
    // The right and bottom edges are outside, so two items that touch do not both claim the pixel
    // row between them.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The work area of the monitor at a point (the nearest monitor): menus stay inside it whole,
// clear of the desktop's panels.
RECT WorkAreaAt(POINT p) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // cbSize has to be filled in before GetMonitorInfo is called. If no monitor information is
    // available, the primary work area serves instead.
    if (HMONITOR monitor = ::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
        monitor && ::GetMonitorInfo(monitor, &info))
        return info.rcWork;
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// One open popup.
struct Level {
    // `items` is a snapshot taken when the popup opens, and rects[i] belongs to items[i]; Layout
    // fills the rectangles once in menu coordinates. Scrolling changes `scroll` alone, and Shown
    // turns a rectangle into window coordinates. `hot` is -1 while nothing is highlighted.
    HMENU menu = nullptr;
    HWND wnd = nullptr;
    std::vector<MenuItemInfo> items;
    std::vector<RECT> rects;      // the items laid out from the top of the menu
    std::vector<int> columnLeft;  // left edges of columns that start with a bar break
    SIZE size{0, 0};              // of the whole menu
    int hot = -1;
    // The window's height: the menu's, or the work area's for a menu that scrolls; then
    // `scroll` pixels of the items are above the upper strip and `scrolling` is the direction
    // the strip under the pointer moves them (0: none).
    int viewHeight = 0;
    int scroll = 0;
    int scrolling = 0;

    bool Scrolls() const { return viewHeight < size.cy; }
    // The part of the window that shows items (client coordinates).
    int ItemsTop() const { return Scrolls() ? kScrollStrip : 0; }
    int ItemsBottom() const { return Scrolls() ? viewHeight - kScrollStrip : viewHeight; }
    // The strips take their height from the visible part: a menu of 1000 pixels in a view of 600
    // shows 600 - 32 = 568 and can scroll by 432.
    int MaxScroll() const { return Scrolls() ? size.cy - (ItemsBottom() - ItemsTop()) : 0; }
    // Item i in client coordinates.
    RECT Shown(size_t i) const {
        // With 40 pixels scrolled away, an item laid out at 100 appears at 100 + 16 - 40 = 76.
        // Items out of view get coordinates beyond the visible part.
        RECT r = rects[i];
        ::OffsetRect(&r, 0, ItemsTop() - scroll);
        return r;
    }
    // -1 over the upper strip, +1 over the lower one, 0 elsewhere (client coordinates).
    int StripAt(POINT c) const {
        if (!Scrolls() || c.x < 0 || c.x >= size.cx) return 0;
        if (c.y >= 0 && c.y < ItemsTop()) return -1;
        if (c.y >= ItemsBottom() && c.y < viewHeight) return 1;
        return 0;
    }
};

class Tracker;
// The tracker running on this thread, or null. PopupProc, EndMenu and GetMenuItemRect find it here
// because a popup window holds no pointer to it. TrackMenuBar and TrackPopupMenuEx set it for the
// length of their run and then put the previous value back, as they do with t_trackingRoot.
thread_local Tracker* t_tracker = nullptr;
thread_local HMENU t_trackingRoot = nullptr;

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace

void RegisterPopupMenuClass() {
    // OpenLevel calls this for each popup, and call_once keeps the class from being registered
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_SAVEBITS | CS_DROPSHADOW;
        wc.lpfnWndProc = PopupProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kPopupClass;
        ::RegisterClass(&wc);
    });
}

namespace {

// Runs one menu from opening to dismissal. RunPopup and RunBar bracket their work with Begin and
// End, and between them Loop reads the thread's messages and hands keys and mouse input to the
// handlers. m_levels is a stack: index 0 is the first popup, and each later level hangs from the
// highlighted item of the one before. Handlers do not leave the loop themselves; they set m_done,
// and m_chosen when a command was picked. t_tracker must point to the object before a run starts,
// or its windows would not paint.
class Tracker {
public:
    Tracker(HWND owner, UINT flags, bool popupMode) : m_owner(owner), m_flags(flags), m_popupMode(popupMode) {
        // TPM_NONOTIFY silences the loop, opening, closing and selection messages. WM_MEASUREITEM
        // and WM_DRAWITEM are sent regardless, since owner-drawn items cannot be laid out or shown
        // without them.
        m_notify = !(flags & TPM_NONOTIFY);
    }

    // ---- Entry points ------------------------------------------------------------------

    // TrackPopupMenu: returns the chosen id (0 when dismissed).
    UINT RunPopup(HMENU menu, POINT at, const RECT* exclude) {
        m_root = menu;
        Begin(menu);
        // Begin comes first so that the owner can adjust the menu in WM_INITMENU before its items
        // are read. When no popup opens, End still runs and WM_ENTERMENULOOP gets its matching
        // exit message.
        if (!OpenLevel(menu, 0, &at, exclude)) {
            End();
            return 0;
        }
        Loop();
        End();
        return m_chosen;
    }

    // The menu bar of m_owner.
    UINT RunBar(HMENU barMenu, int start, bool openPopup, bool fromMouse) {
        m_bar = barMenu;
        m_root = barMenu;
        m_barHot = start;
        Begin(barMenu);
        // Needed before OpenBarPopup, which hangs the popup from these rectangles and opens
        // nothing for an index without one.
        UpdateBarRects();
        SetMenuBarHot(m_owner, m_barHot, false);
        if (openPopup)
            OpenBarPopup(m_barHot, !fromMouse);
        else
            SelectNotify(m_bar, m_barHot, false);
        // When a press on the bar started the menu, the release of that same press may already
        // choose an item, so one press, drag and release is enough.
        m_mouseActive = fromMouse;
        Loop();
        End();
        return m_chosen;
    }

    // Sets the flag and returns; the popups are closed later, when Loop sees the flag and the run
    // reaches End.
    void Cancel() { m_done = true; }

    // ---- Painting (the popup windows' WM_PAINT) ----------------------------------------

    void Paint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        for (size_t li = 0; li < m_levels.size(); ++li) {
            // A window that is not in m_levels draws nothing, but BeginPaint and EndPaint still
            // validate it, or its WM_PAINT would come again and again.
            if (m_levels[li].wnd == hwnd) PaintLevel(m_levels[li], dc);
        }
        ::EndPaint(hwnd, &ps);
    }

    bool ItemScreenRect(HMENU menu, UINT item, RECT* out) const {
        for (const Level& l : m_levels) {
            // Another menu, or an index past its end, moves on to the next level. For an item
            // scrolled out of view the rectangle lies outside the visible part of the popup.
            if (l.menu != menu || item >= l.rects.size()) continue;
            RECT r = l.Shown(item);
            POINT o{0, 0};
            ::ClientToScreen(l.wnd, &o);
            ::OffsetRect(&r, o.x, o.y);
            *out = r;
            return true;
        }
        return false;
    }

private:
    // ---- Notifications -----------------------------------------------------------------

    void Begin(HMENU menu) {
        // The owner is told before the capture moves to it. From then on the owner's window holds
        // the mouse, and Loop takes the loss of that capture as the sign to end the menu.
        if (m_notify) {
            ::SendMessage(m_owner, WM_ENTERMENULOOP, m_popupMode ? TRUE : FALSE, 0);
            ::SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        }
        m_previousCapture = ::GetCapture();
        ::SetCapture(m_owner);
    }

    void End() {
        while (!m_levels.empty()) CloseLevel();
        // The popups are closed before the bar loses its highlight. The capture is released only
        // if the owner still has it, so a window that took it over keeps it. A WM_MENUSELECT with
        // flags 0xFFFF and no menu is how Windows reports that the menu has closed, and
        // WM_EXITMENULOOP comes last.
        if (m_bar) SetMenuBarHot(m_owner, -1, false);
        if (::GetCapture() == m_owner) ::ReleaseCapture();
        if (m_notify && ::IsWindow(m_owner)) {
            ::SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            ::SendMessage(m_owner, WM_EXITMENULOOP, m_popupMode ? TRUE : FALSE, 0);
        }
    }

    void SelectNotify(HMENU menu, int index, bool mouse) {
        if (!m_notify || !::IsWindow(m_owner)) return;
        // Reads the menu afresh, as bar items have no Level to take a snapshot from. An index
        // outside the menu sends nothing.
        auto items = SnapshotMenu(menu);
        if (!items || index < 0 || static_cast<size_t>(index) >= items->size()) return;
        const MenuItemInfo& it = (*items)[static_cast<size_t>(index)];
        UINT flags = MF_HILITE | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
                     (it.type & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) | (mouse ? MF_MOUSESELECT : 0);
        // WM_MENUSELECT names a command by its id but an item with a submenu by its position, with
        // MF_POPUP telling the two apart.
        WORD idOrIndex = static_cast<WORD>(it.id);
        if (it.sub) {
            flags |= MF_POPUP;
            idOrIndex = static_cast<WORD>(index);
        }
        ::SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, static_cast<WORD>(flags)),
                      reinterpret_cast<LPARAM>(menu));
    }

    // ---- Levels ------------------------------------------------------------------------

    // Opens a popup. `at`: the requested point for the first popup (TPM alignment applies);
    // otherwise `anchor` is the screen rectangle of the item (or bar item) it hangs from.
    bool OpenLevel(HMENU menu, int indexInParent, const POINT* at, const RECT* anchor,
                   bool belowAnchor = false) {
        // Sent before the snapshot below, so that items the owner adds, removes or greys in its
        // handler appear in the popup.
        if (m_notify) {
            ::SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                          MAKELPARAM(static_cast<WORD>(indexInParent), 0));
        }
        // The handler may have ended the menu or destroyed the owner; in either case no window is
        // created.
        if (m_done || !::IsWindow(m_owner)) return false;
        auto items = SnapshotMenu(menu);
        if (!items || items->empty()) return false;
        Level level;
        level.menu = menu;
        level.items = std::move(*items);
        Layout(level);
        // Kept inside the work area of the monitor it opens on: flipped to the other side of its
        // point or item where it does not fit, then moved in, and a menu taller than the work
        // area scrolls.
        POINT origin{0, 0};
        if (at)
            origin = *at;
        else if (anchor)
            origin = POINT{anchor->left, anchor->top};
        const RECT work = WorkAreaAt(origin);
        const int workW = work.right - work.left, workH = work.bottom - work.top;
        // The layout must be known before the popup is placed. The height is cut to the work area,
        // and a view shorter than the menu is what makes Level::Scrolls true.
        int w = level.size.cx, h = std::min<int>(level.size.cy, workH);
        int x = 0, y = 0;
        if (at) {
            x = at->x;
            y = at->y;
            if (m_flags & TPM_CENTERALIGN)
                x -= w / 2;
            else if (m_flags & TPM_RIGHTALIGN)
                x -= w;
            if (m_flags & TPM_VCENTERALIGN)
                y -= h / 2;
            else if (m_flags & TPM_BOTTOMALIGN)
                y -= h;
            // A popup that overflows flips to the other side of the point: at x = 1900 with width
            // 200 and a right edge of 1920 it moves to 1700. One aligned to its right edge is
            // pushed inward instead. The vertical rule is the same.
            if (x + w > work.right) x = (m_flags & TPM_RIGHTALIGN) ? work.right - w : at->x - w;
            if (y + h > work.bottom) y = (m_flags & TPM_BOTTOMALIGN) ? work.bottom - h : at->y - h;
            // A popup aligned to its bottom edge goes below the point when it does not fit above
            // and there is room underneath.
            if (y < work.top && (m_flags & TPM_BOTTOMALIGN) && at->y + h <= work.bottom) y = at->y;
            // A popup that would cover the excluded rectangle goes below or above it.
            if (anchor && x < anchor->right && x + w > anchor->left && y < anchor->bottom &&
                y + h > anchor->top) {
                // In this branch `anchor` is the caller's excluded rectangle, not a menu item. The
                // popup moves vertically only: below the rectangle if it fits, otherwise above.
                y = anchor->bottom + h <= work.bottom ? anchor->bottom : anchor->top - h;
            }
        } else if (anchor && belowAnchor) {
            x = anchor->left;
            y = anchor->bottom;
            // A popup of the bar opens upward only if it fits there whole; otherwise it stays
            // below and is moved in by the clamp.
            if (y + h > work.bottom && anchor->top - h >= work.top) y = anchor->top - h;
        } else if (anchor) {
            RECT parentRect{};
            ::GetWindowRect(m_levels.back().wnd, &parentRect);
            // A submenu overlaps its parent by 3 pixels, and lifting it by the frame and padding
            // puts its first item level with the item it hangs from. Without room on the right it
            // opens on the parent's left. The parent is m_levels.back(), so a level must already
            // be open.
            x = parentRect.right - 3;
            y = anchor->top - kFrame - kPadding;
            if (x + w > work.right) x = parentRect.left - w + 3;
        }
        // Clamping needs a lower bound that does not exceed the upper one, which a popup wider
        // than the work area would break, so it is pinned to the left edge. The height was limited
        // above and needs no such case.
        x = w >= workW ? static_cast<int>(work.left) : std::clamp<int>(x, work.left, work.right - w);
        y = std::clamp<int>(y, work.top, work.bottom - h);
        level.viewHeight = h;
        RegisterPopupMenuClass();
        // WS_EX_NOACTIVATE leaves activation and focus with the application's window. Keys still
        // reach the menu because Loop takes them from the thread's queue whichever window they are
        // meant for.
        level.wnd = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                     WS_POPUP, x, y, w, h, m_owner, nullptr, nullptr, nullptr);
        if (!level.wnd) return false;
        // The level has to be on the stack before the window is shown, because UpdateWindow paints
        // at once and Paint looks the window up in m_levels.
        m_levels.push_back(std::move(level));
        ::ShowWindow(m_levels.back().wnd, SW_SHOWNOACTIVATE);
        ::UpdateWindow(m_levels.back().wnd);
        return true;
    }

    void CloseLevel() {
        // Taken off the stack before the window is destroyed and the owner is told, so anything
        // those calls run no longer finds the closing popup among the open ones. m_levels must not
        // be empty here.
        Level level = std::move(m_levels.back());
        m_levels.pop_back();
        if (level.wnd) ::DestroyWindow(level.wnd);
        if (level.hot >= 0) SetItemHilite(level.menu, level.hot, false);
        if (m_notify && ::IsWindow(m_owner))
            ::SendMessage(m_owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
        if (!m_levels.empty()) Invalidate(m_levels.back());
    }

    void CloseLevelsAbove(size_t keep) {
        while (m_levels.size() > keep) CloseLevel();
    }

    void Invalidate(const Level& l) {
        if (l.wnd) ::InvalidateRect(l.wnd, nullptr, FALSE);
    }

    void SetHot(size_t li, int index, bool mouse) {
        Level& l = m_levels[li];
        // Separators and indexes out of range count as no highlight.
        if (index >= 0 && (static_cast<size_t>(index) >= l.items.size() ||
                           l.items[static_cast<size_t>(index)].IsSeparator()))
            index = -1;
        // The pointer sends many moves over one item; leaving here keeps them from repainting it
        // and repeating WM_MENUSELECT.
        if (l.hot == index) return;
        if (l.hot >= 0) SetItemHilite(l.menu, l.hot, false);
        l.hot = index;
        if (index >= 0) SetItemHilite(l.menu, index, true);
        // May scroll the menu, which also closes the popups hanging from it.
        if (index >= 0) ScrollIntoView(l, static_cast<size_t>(index));
        Invalidate(l);
        // Sent last, once the highlight and scroll position are settled. Removing the highlight
        // sends no message.
        if (index >= 0) SelectNotify(l.menu, index, mouse);
    }

    // ---- Scrolling ---------------------------------------------------------------------

    void ScrollTo(Level& l, int scroll) {
        // Callers can pass a position past either end. At the limit nothing changes, so deeper
        // popups stay open.
        scroll = std::clamp(scroll, 0, l.MaxScroll());
        if (scroll == l.scroll) return;
        l.scroll = scroll;
        // Deeper popups hang from items that have moved.
        for (size_t i = 0; i < m_levels.size(); ++i) {
            if (&m_levels[i] == &l) {
                // Closing deeper levels takes elements off the end of the vector, so the reference
                // `l` stays valid.
                CloseLevelsAbove(i + 1);
                break;
            }
        }
        Invalidate(l);
    }

    void ScrollIntoView(Level& l, size_t index) {
        if (!l.Scrolls()) return;
        const RECT& r = l.rects[index];
        // Moves by the least amount that shows the whole item: with 568 pixels visible from 0, an
        // item from 600 to 622 scrolls the menu to 622 - 568 = 54.
        const int shown = l.ItemsBottom() - l.ItemsTop();
        if (r.top < l.scroll)
            ScrollTo(l, r.top);
        else if (r.bottom > l.scroll + shown)
            ScrollTo(l, r.bottom - shown);
    }

    // The strip under the pointer scrolls its menu while the pointer stays there.
    void FollowStrip(Level& l, int direction) {
        // Called on pointer moves, so an unchanged direction must return early; otherwise the
        // timer would start over with each move and might not fire.
        if (direction == l.scrolling) return;
        l.scrolling = direction;
        if (direction != 0) {
            ::SetTimer(l.wnd, kScrollTimer, kScrollPeriodMs, nullptr);
            // The first step comes at once and the timer supplies the following ones.
            ScrollTo(l, l.scroll + direction * ItemHeight());
        } else {
            ::KillTimer(l.wnd, kScrollTimer);
        }
    }

public:
    // The scroll timer of a popup window.
    void OnScrollTimer(HWND hwnd) {
        for (Level& l : m_levels) {
            if (l.wnd != hwnd) continue;
            // A tick can still arrive after the pointer has left the strip; it stops the timer and
            // scrolls nothing.
            if (l.scrolling == 0) {
                ::KillTimer(hwnd, kScrollTimer);
                return;
            }
            ScrollTo(l, l.scroll + l.scrolling * ItemHeight());
            return;
        }
    }

private:
    // The wheel scrolls the menu under the pointer, or the deepest one.
    void OnWheel(const MSG& msg) {
        if (m_levels.empty()) return;
        // The wheel distance is signed, so the high word is read as a short.
        const int delta = static_cast<short>(HIWORD(msg.wParam));
        size_t li = m_levels.size() - 1;
        for (size_t i = 0; i < m_levels.size(); ++i) {
            RECT wr{};
            ::GetWindowRect(m_levels[i].wnd, &wr);
            // Later levels win, so where a submenu overlaps its parent the submenu scrolls. With
            // the pointer outside the popups the deepest one is used.
            if (Inside(wr, msg.pt)) li = i;
        }
        Level& l = m_levels[li];
        // Movements smaller than a full notch count as one: 240 gives 2 and 40 gives 1. A positive
        // distance lowers the scroll position, so one notch forward shows three earlier items.
        const int notches = delta / WHEEL_DELTA != 0 ? delta / WHEEL_DELTA : (delta > 0 ? 1 : -1);
        ScrollTo(l, l.scroll - notches * kWheelItems * ItemHeight());
    }

    // Opens the submenu of the hot item of level li (when it has one and is enabled).
    bool OpenSubmenu(size_t li, bool selectFirst) {
        Level& l = m_levels[li];
        if (l.hot < 0) return false;
        const MenuItemInfo& it = l.items[static_cast<size_t>(l.hot)];
        // False also tells OnKeyDown that the right arrow found nothing to open and may move along
        // the bar.
        if (!it.sub || it.IsDisabled()) return false;
        CloseLevelsAbove(li + 1);
        RECT anchor{};
        if (!ItemScreenRect(l.menu, static_cast<UINT>(l.hot), &anchor)) return false;
        if (!OpenLevel(it.sub, l.hot, nullptr, &anchor)) return false;
        // OpenLevel may have reallocated m_levels, so `l` and `it` must not be used from here on;
        // the new level is reached through the vector again.
        if (selectFirst) SetHot(m_levels.size() - 1, NextSelectable(m_levels.back(), -1, +1), false);
        return true;
    }

    bool SubmenuOpenFor(size_t li) const {
        // Level li + 1 belongs to the highlighted item only if that item's submenu is the menu it
        // shows. The highlight can move on while the popup is still open.
        return li + 1 < m_levels.size() && m_levels[li].hot >= 0 &&
               m_levels[li].items[static_cast<size_t>(m_levels[li].hot)].sub == m_levels[li + 1].menu;
    }

    // The next item after `from` that can be highlighted (separators are skipped), wrapping;
    // from -1 starts at the first (step +1) or last (step -1) item.
    static int NextSelectable(const Level& l, int from, int step) {
        int n = static_cast<int>(l.items.size());
        if (n == 0) return -1;
        // Starting one place outside the list lets the first step land on the first or last item.
        int i = from < 0 ? (step > 0 ? -1 : n) : from;
        // Limiting the tries to n ends the search in a menu made of separators, which gives -1.
        // With 5 items, a step of +1 from 4 leads to 0. Disabled items are not skipped, so they
        // can be highlighted.
        for (int tries = 0; tries < n; ++tries) {
            i = ((i + step) % n + n) % n;
            if (!l.items[static_cast<size_t>(i)].IsSeparator()) return i;
        }
        return -1;
    }

    // ---- The menu bar --------------------------------------------------------------------

    void UpdateBarRects() {
        // The bar's rectangles come relative to the window and are shifted to screen coordinates
        // to match the pointer position in MSG. RunBar asks for them once, at its start.
        m_barRects = MenuBarItemRects(m_owner, m_bar);
        RECT wr{};
        ::GetWindowRect(m_owner, &wr);
        for (RECT& r : m_barRects) ::OffsetRect(&r, wr.left, wr.top);
    }

    int BarItemAt(POINT p) const {
        for (size_t i = 0; i < m_barRects.size(); ++i) {
            if (Inside(m_barRects[i], p)) return static_cast<int>(i);
        }
        return -1;
    }

    void OpenBarPopup(int index, bool selectFirst) {
        // One popup of the bar is open at a time, so the previous one and its submenus go first.
        CloseLevelsAbove(0);
        m_barHot = index;
        auto items = SnapshotMenu(m_bar);
        if (!items || index < 0 || static_cast<size_t>(index) >= items->size()) return;
        // Opening without a first selection is how mouse use is marked here, hence the negated
        // argument.
        SelectNotify(m_bar, index, !selectFirst);
        const MenuItemInfo& it = (*items)[static_cast<size_t>(index)];
        SetMenuBarHot(m_owner, index, it.sub != nullptr);
        // An item without a submenu, or a disabled one, gets the highlight and its WM_MENUSELECT
        // but no popup.
        if (!it.sub || it.IsDisabled() || index >= static_cast<int>(m_barRects.size())) return;
        RECT anchor = m_barRects[static_cast<size_t>(index)];
        if (!OpenLevel(it.sub, index, nullptr, &anchor, true)) return;
        if (selectFirst) SetHot(0, NextSelectable(m_levels[0], -1, +1), false);
    }

    void MoveBar(int step) {
        auto items = SnapshotMenu(m_bar);
        int n = items ? static_cast<int>(items->size()) : 0;
        if (n == 0) return;
        // Adding n before the remainder makes the step wrap to the left as well: with 5 items, -1
        // from item 0 gives 4.
        int next = ((m_barHot < 0 ? 0 : m_barHot) + step + n) % n;
        bool wasOpen = !m_levels.empty();
        // An open popup is carried along to the neighbour; with the popups closed just the
        // highlight moves.
        if (wasOpen) {
            OpenBarPopup(next, true);
        } else {
            m_barHot = next;
            SetMenuBarHot(m_owner, next, false);
            SelectNotify(m_bar, next, false);
        }
    }

    // ---- Choosing ----------------------------------------------------------------------

    void Execute(size_t li, int index, bool fromKeyboard) {
        Level& l = m_levels[li];
        if (index < 0 || static_cast<size_t>(index) >= l.items.size()) return;
        const MenuItemInfo& it = l.items[static_cast<size_t>(index)];
        // Separators and disabled items leave the menu open and the choice empty.
        if (it.IsSeparator() || it.IsDisabled()) return;
        if (it.sub) {
            SetHot(li, index, !fromKeyboard);
            OpenSubmenu(li, true);
            return;
        }
        // The command is not sent from here. The id is returned by the run, and Deliver passes it
        // on after End has closed the popups.
        m_chosen = it.id;
        m_done = true;
    }

    // ---- Input -------------------------------------------------------------------------

    void OnKeyDown(UINT vk) {
        // True while an item of the bar is highlighted and no popup is open; the arrow, Enter and
        // character keys then act on the bar.
        bool inBar = m_bar && m_levels.empty();
        size_t deepest = m_levels.empty() ? 0 : m_levels.size() - 1;
        switch (vk) {
            case VK_DOWN:
            case VK_UP:
                if (inBar) {
                    OpenBarPopup(m_barHot, true);
                    // OpenBarPopup has selected the first item; Up moves on to the last one.
                    if (vk == VK_UP && !m_levels.empty())
                        SetHot(0, NextSelectable(m_levels[0], -1, -1), false);
                } else if (!m_levels.empty()) {
                    SetHot(deepest,
                           NextSelectable(m_levels[deepest], m_levels[deepest].hot, vk == VK_DOWN ? +1 : -1),
                           false);
                }
                break;
            case VK_HOME:
            case VK_END:
                if (!m_levels.empty())
                    SetHot(deepest, NextSelectable(m_levels[deepest], -1, vk == VK_HOME ? +1 : -1), false);
                break;
            case VK_RIGHT:
                if (inBar) {
                    MoveBar(+1);
                } else if (!m_levels.empty() && !OpenSubmenu(deepest, true) && m_bar) {
                    MoveBar(+1);
                }
                break;
            case VK_LEFT:
                if (inBar) {
                    MoveBar(-1);
                } else if (m_levels.size() > 1) {
                    CloseLevel();
                } else if (m_bar) {
                    MoveBar(-1);
                }
                break;
            case VK_ESCAPE:
                // Escape goes back one stage at a time: a submenu closes to its parent, a popup of
                // the bar closes to the highlighted bar item, and after that the menu ends.
                if (m_levels.size() > 1) {
                    CloseLevel();
                } else if (m_levels.size() == 1 && m_bar) {
                    CloseLevel();
                    SetMenuBarHot(m_owner, m_barHot, false);
                } else {
                    m_done = true;
                }
                break;
            case VK_RETURN:
                if (inBar)
                    OpenBarPopup(m_barHot, true);
                else if (!m_levels.empty())
                    Execute(deepest, m_levels[deepest].hot, true);
                break;
            case VK_MENU:
            case VK_F10:
                m_done = true;
                break;
            default:
                break;
        }
    }

    void OnChar(UINT ch) {
        if (ch >= 0x80) return;  // mnemonics are ASCII; double-byte input is left alone
        // Letters are compared in lower case, so Shift and Caps Lock make no difference.
        char wanted = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        bool inBar = m_bar && m_levels.empty();
        // Outside the bar at least one popup must be open here, since the deepest one receives the
        // character.
        HMENU menu = inBar ? m_bar : m_levels.back().menu;
        std::vector<MenuItemInfo> items;
        int current = -1;
        if (inBar) {
            auto snap = SnapshotMenu(m_bar);
            if (snap) items = std::move(*snap);
            current = m_barHot;
        } else {
            items = m_levels.back().items;
            current = m_levels.back().hot;
        }
        std::vector<int> matches;
        for (size_t i = 0; i < items.size(); ++i) {
            std::string label;
            SplitMenuText(items[i].text, &label, nullptr);
            // Items shown as a bitmap or drawn by the owner have no visible label to match; the
            // owner can handle their letters through WM_MENUCHAR.
            if (!items[i].IsSeparator() && !(items[i].type & (MFT_BITMAP | MFT_OWNERDRAW)) &&
                MenuMnemonic(label) == wanted)
                matches.push_back(static_cast<int>(i));
        }
        if (matches.empty()) {
            if (!m_notify || !::IsWindow(m_owner)) return;
            LRESULT r =
                ::SendMessage(m_owner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(ch), inBar ? 0 : MF_POPUP),
                              reinterpret_cast<LPARAM>(menu));
            // The owner's answer carries the action in the high word and an item position in the
            // low word. The position is checked against the items before use.
            WORD action = HIWORD(static_cast<DWORD>(r));
            int index = LOWORD(static_cast<DWORD>(r));
            if (action == MNC_CLOSE) {
                m_done = true;
            } else if (action == MNC_EXECUTE || action == MNC_SELECT) {
                if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
                if (inBar) {
                    OpenBarPopup(index, true);
                } else {
                    SetHot(m_levels.size() - 1, index, false);
                    if (action == MNC_EXECUTE) Execute(m_levels.size() - 1, index, true);
                }
            }
            return;
        }
        // A letter that fits one item acts at once: it opens the bar's popup, or executes the item
        // in the deepest popup.
        if (matches.size() == 1) {
            if (inBar)
                OpenBarPopup(matches[0], true);
            else
                Execute(m_levels.size() - 1, matches[0], true);
            return;
        }
        // Several items share the letter: move to the next of them.
        int next = matches[0];
        // With matches at 1, 4 and 6, a highlight on 4 moves to 6, and from 6 the default takes it
        // back to 1.
        for (int m : matches) {
            if (m > current) {
                next = m;
                break;
            }
        }
        if (inBar) {
            m_barHot = next;
            SetMenuBarHot(m_owner, next, false);
            SelectNotify(m_bar, next, false);
        } else {
            SetHot(m_levels.size() - 1, next, false);
        }
    }

    // The level and item under a screen point (-1 level: none).
    std::pair<int, int> HitTest(POINT p) const {
        // The deepest popup is tested first because submenus lie on top of their parents and
        // overlap them.
        for (int li = static_cast<int>(m_levels.size()) - 1; li >= 0; --li) {
            const Level& l = m_levels[static_cast<size_t>(li)];
            RECT wr{};
            ::GetWindowRect(l.wnd, &wr);
            if (!Inside(wr, p)) continue;
            // The popups have no border or caption, so window and client coordinates are the same.
            POINT c{p.x - wr.left, p.y - wr.top};
            // Items scrolled under a strip must not be hit through it. The popup is still
            // reported, with item -1, so the press does not count as outside the menu.
            if (c.y < l.ItemsTop() || c.y >= l.ItemsBottom()) return {li, -1};
            for (size_t i = 0; i < l.rects.size(); ++i) {
                if (Inside(l.Shown(i), c)) return {li, static_cast<int>(i)};
            }
            return {li, -1};
        }
        return {-1, -1};
    }

    void OnMouse(const MSG& msg) {
        POINT p = msg.pt;
        auto [li, item] = HitTest(p);
        // A popup covering part of the bar takes precedence, so the bar is asked only when no
        // popup was hit.
        int barItem = (m_bar && li < 0) ? BarItemAt(p) : -1;
        UINT m = msg.message;
        bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                    m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_NCLBUTTONDOWN ||
                    m == WM_NCRBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
        bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
        bool rightUp = m == WM_RBUTTONUP || m == WM_NCRBUTTONUP;
        bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;

        // The strips of a scrolling menu: resting on one scrolls, a press moves one item.
        for (size_t i = 0; i < m_levels.size(); ++i) {
            Level& l = m_levels[i];
            RECT wr{};
            ::GetWindowRect(l.wnd, &wr);
            const int strip = Inside(wr, p) ? l.StripAt(POINT{p.x - wr.left, p.y - wr.top}) : 0;
            // Done for all levels on a move, because leaving a strip has to give direction 0 to
            // the level whose timer is running.
            if (move) FollowStrip(l, strip);
            if (strip != 0 && static_cast<int>(i) == li) {
                if (down) ScrollTo(l, l.scroll + strip * ItemHeight());
                // Over a strip the message ends here, so a press or release there cannot dismiss
                // the menu or choose an item.
                return;
            }
        }
        if (move) {
            if (li >= 0) {
                auto l = static_cast<size_t>(li);
                if (item >= 0 && !m_levels[l].items[static_cast<size_t>(item)].IsSeparator())
                    m_mouseActive = true;
                // Moving over an item closes deeper popups that do not belong to it.
                if (!(SubmenuOpenFor(l) && m_levels[l].hot == item)) CloseLevelsAbove(l + 1);
                SetHot(l, item, true);
                if (item >= 0 && m_levels[l].items[static_cast<size_t>(item)].sub && !SubmenuOpenFor(l))
                    OpenSubmenu(l, false);
            } else if (barItem >= 0) {
                // Sliding along the bar switches popups once one is open or the mouse has been
                // used on the menu.
                if (barItem != m_barHot && (!m_levels.empty() || m_mouseActive)) OpenBarPopup(barItem, false);
            } else if (!m_levels.empty()) {
                size_t deepest = m_levels.size() - 1;
                if (!SubmenuOpenFor(deepest)) SetHot(deepest, -1, true);
            }
            return;
        }
        if (down) {
            if (li >= 0) {
                m_mouseActive = true;
                auto l = static_cast<size_t>(li);
                if (item >= 0) {
                    SetHot(l, item, true);
                    if (m_levels[l].items[static_cast<size_t>(item)].sub && !SubmenuOpenFor(l))
                        OpenSubmenu(l, false);
                }
            } else if (barItem >= 0) {
                m_mouseActive = true;
                if (barItem == m_barHot && !m_levels.empty())
                    m_done = true;  // a second click closes the menu
                else
                    OpenBarPopup(barItem, false);
            } else {
                m_done = true;  // a press outside the menu dismisses it, and is eaten
            }
            return;
        }
        // m_mouseActive guards against the release of the click that opened a context menu: until
        // the pointer has moved over an item or pressed in the menu, a release chooses nothing.
        if (up && li >= 0 && item >= 0 && m_mouseActive) {
            // In a popup from TrackPopupMenu the right button chooses only if the caller passed
            // TPM_RIGHTBUTTON.
            if (rightUp && !(m_flags & TPM_RIGHTBUTTON) && m_popupMode) return;
            const MenuItemInfo& it = m_levels[static_cast<size_t>(li)].items[static_cast<size_t>(item)];
            if (!it.sub) Execute(static_cast<size_t>(li), item, false);
        }
    }

    // ---- The loop ----------------------------------------------------------------------

    void Loop() {
        while (!m_done) {
            MSG msg;
            // Peeking instead of waiting in GetMessage lets an empty queue be followed by a test
            // of the owner, which may have been destroyed by the last message. WaitMessage then
            // sleeps until there is more input.
            if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!::IsWindow(m_owner)) break;
                ::WaitMessage();
                continue;
            }
            // WM_QUIT was meant for the application's own loop, so it is posted again with the
            // same exit code before the menu ends.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!::IsWindow(m_owner)) break;
            if (IsKeyMessage(msg.message)) {
                if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                    UINT vk = static_cast<UINT>(msg.wParam);
                    // Bit 30 of lParam is set when the key was already down, so the automatic
                    // repeat of a held Alt does not close the menu.
                    bool navigation = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT ||
                                      vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_HOME || vk == VK_END ||
                                      vk == VK_F10 || (vk == VK_MENU && !(msg.lParam & (1L << 30)));
                    if (navigation)
                        OnKeyDown(vk);
                    else
                        ::TranslateMessage(&msg);
                } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                    OnChar(static_cast<UINT>(msg.wParam) & 0xFF);
                }
                continue;
            }
            if (IsMouseMessage(msg.message)) {
                if (msg.message == WM_MOUSEWHEEL)
                    OnWheel(msg);
                else
                    OnMouse(msg);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            // Checked after each dispatched message, since its handler may have moved the capture.
            if (::GetCapture() != m_owner && ::IsWindow(m_owner) && !m_done) {
                // Someone took the mouse away (a dialog, a drag): the menu gives way, as on Windows.
                m_done = true;
            }
        }
    }

    // ---- Layout and painting ---------------------------------------------------------------

    void Layout(Level& l) {
        HFONT font = MenuFont();
        int itemH = ItemHeight();
        l.rects.assign(l.items.size(), RECT{});
        l.columnLeft.clear();
        int x = kFrame + kPadding, y = kFrame + kPadding;
        int columnStart = 0, columnWidth = 0, bottom = y;
        // The width of a column is known after its last item has been measured, so the items start
        // with no width and get a common right edge here.
        auto closeColumn = [&](size_t end) {
            for (size_t i = static_cast<size_t>(columnStart); i < end; ++i)
                l.rects[i].right = l.rects[i].left + columnWidth;
        };
        for (size_t i = 0; i < l.items.size(); ++i) {
            const MenuItemInfo& it = l.items[i];
            if (i > 0 && (it.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
                closeColumn(i);
                // A bar break leaves 3 pixels between the columns for its line: after a column at
                // 3 with width 100 the next starts at 106 and the line stands at 104.
                x += columnWidth + ((it.type & MFT_MENUBARBREAK) ? 3 : 0);
                if (it.type & MFT_MENUBARBREAK) l.columnLeft.push_back(x - 2);
                columnStart = static_cast<int>(i);
                columnWidth = 0;
                y = kFrame + kPadding;
            }
            int w = 0, h = itemH;
            if (it.IsSeparator()) {
                h = kSeparatorHeight;
                w = kGutter + 16;
            } else if (it.IsOwnerDraw()) {
                // The height is preset to a normal row, so an owner that fills in just the width
                // gets the usual height.
                MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, static_cast<UINT>(itemH), it.data};
                // The menu being measured is published for the length of the message. The previous
                // value is put back because measuring can nest when the handler lays out another
                // menu.
                HMENU previous = MenuBeingMeasured();
                SetMenuBeingMeasured(l.menu);
                ::SendMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                SetMenuBeingMeasured(previous);
                w = static_cast<int>(mis.itemWidth);
                h = std::max(1, static_cast<int>(mis.itemHeight));
            } else if (it.type & MFT_BITMAP) {
                SIZE s = BitmapSize(it.typeBitmap);
                w = kGutter + s.cx + kTextRightPad;
                h = std::max<int>(itemH, s.cy + 4);
            } else {
                std::string label, accel;
                SplitMenuText(it.text, &label, &accel);
                HFONT itemFont = (it.state & MFS_DEFAULT) ? BoldMenuFont() : font;
                // A label 60 pixels wide needs 26 + 60 + 8 + 20 = 114; an accelerator text adds
                // its own width and a gap of 24. The arrow column is reserved whether or not the
                // item has a submenu.
                w = kGutter + TextSize(nullptr, itemFont, PlainLabel(label)).cx + kTextRightPad +
                    kArrowColumn;
                if (!accel.empty()) w += kAccelGap + TextSize(nullptr, font, accel).cx;
                if (it.bmpItem) h = std::max<int>(h, BitmapSize(it.bmpItem).cy + 4);
            }
            l.rects[i] = RECT{x, y, x, y + h};
            columnWidth = std::max(columnWidth, w);
            y += h;
            bottom = std::max(bottom, y);
        }
        closeColumn(l.items.size());
        // The last column is at least 80 wide, and the items already have their right edges by
        // now, so the column is closed a second time.
        columnWidth = std::max(columnWidth, 80);
        closeColumn(l.items.size());
        // x and bottom already include the frame and padding at the left and top; here the same is
        // added on the other two sides.
        l.size = SIZE{x + columnWidth + kPadding + kFrame, bottom + kPadding + kFrame};
    }

    void PaintLevel(const Level& l, HDC dc) {
        RECT client{0, 0, l.size.cx, l.viewHeight};
        FillSolid(dc, client, skin::kFieldBack);
        FrameSolid(dc, client, skin::kBorder);
        if (l.Scrolls()) {
            // The strips: an arrow each, greyed at the end it cannot go past.
            const RECT up{kFrame, kFrame, l.size.cx - kFrame, l.ItemsTop()};
            const RECT down{kFrame, l.ItemsBottom(), l.size.cx - kFrame, l.viewHeight - kFrame};
            DrawArrowGlyph(dc, up, Arrow::Up, l.scroll > 0 ? skin::kText : skin::kTextDisabled);
            DrawArrowGlyph(dc, down, Arrow::Down,
                           l.scroll < l.MaxScroll() ? skin::kText : skin::kTextDisabled);
        }
        // Clipping to the item area keeps half-scrolled items from painting over the strips. The
        // matching RestoreDC at the end removes the clip.
        const int clipped = ::SaveDC(dc);
        ::IntersectClipRect(dc, 0, l.ItemsTop(), l.size.cx, l.ItemsBottom());
        for (int x : l.columnLeft)
            FillSolid(dc, RECT{x, kFrame + kPadding, x + 1, l.viewHeight - kFrame - kPadding},
                      skin::kBorderDisabled);
        HFONT font = MenuFont();
        for (size_t i = 0; i < l.items.size(); ++i) {
            const MenuItemInfo& it = l.items[i];
            const RECT r = l.Shown(i);
            if (r.bottom <= l.ItemsTop() || r.top >= l.ItemsBottom()) continue;
            bool hot = static_cast<int>(i) == l.hot;
            if (it.IsSeparator()) {
                int mid = (r.top + r.bottom) / 2;
                FillSolid(dc, RECT{r.left + kGutter, mid, r.right - 4, mid + 1}, skin::kBorderDisabled);
                continue;
            }
            if (it.IsOwnerDraw()) {
                UINT state = (hot ? ODS_SELECTED : 0) | (it.IsDisabled() ? (ODS_GRAYED | ODS_DISABLED) : 0) |
                             (it.IsChecked() ? ODS_CHECKED : 0);
                // For menus hwndItem carries the menu handle, as Windows does it, hence the cast.
                DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id,  ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(l.menu),
                                   dc,       r, it.data};
                // The owner may select fonts or change colours and clipping; saving the DC keeps
                // that from reaching the items that follow.
                int saved = ::SaveDC(dc);
                ::SendMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
                ::RestoreDC(dc, saved);
                continue;
            }
            // Disabled items can be highlighted too, in muted colours, since the arrow keys stop
            // on them.
            if (hot) {
                FillSolid(dc, r, it.IsDisabled() ? skin::kFieldBackDisabled : skin::kHotItem);
                FrameSolid(dc, r, it.IsDisabled() ? skin::kBorderDisabled : skin::kBorderHot);
            }
            COLORREF ink = it.IsDisabled() ? skin::kTextDisabled : skin::kText;
            RECT gutter{r.left, r.top, r.left + kGutter, r.bottom};
            // A picture set for the item's current state replaces the built-in mark, so an
            // unchecked item can show one as well. The item's own picture appears only if neither
            // kind of mark does.
            HBITMAP mark = it.IsChecked() ? it.bmpChecked : it.bmpUnchecked;
            if (mark) {
                SIZE s = BitmapSize(mark);
                DrawBitmapAt(dc, mark, gutter.left + (kGutter - s.cx) / 2,
                             r.top + (r.bottom - r.top - s.cy) / 2, kGutter, r.bottom - r.top);
            } else if (it.IsChecked()) {
                // A box of 14 by 14 centred in the row: in a row of 24 it starts 5 pixels down.
                RECT box{gutter.left + 6, r.top + (r.bottom - r.top - 14) / 2, gutter.left + 20, 0};
                box.bottom = box.top + 14;
                if (it.type & MFT_RADIOCHECK) {
                    RECT dot{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
                    HBRUSH b = ::CreateSolidBrush(ink);
                    HPEN p = ::CreatePen(PS_SOLID, 1, ink);
                    // Brush and pen are selected out before they are deleted, because an object
                    // must not be deleted while a DC holds it.
                    HGDIOBJ ob = ::SelectObject(dc, b), op = ::SelectObject(dc, p);
                    ::Ellipse(dc, dot.left, dot.top, dot.right, dot.bottom);
                    ::SelectObject(dc, ob);
                    ::SelectObject(dc, op);
                    ::DeleteObject(b);
                    ::DeleteObject(p);
                } else {
                    DrawCheckGlyph(dc, box, ink);
                }
            } else if (it.bmpItem) {
                SIZE s = BitmapSize(it.bmpItem);
                DrawBitmapAt(dc, it.bmpItem, gutter.left + (kGutter - s.cx) / 2,
                             r.top + (r.bottom - r.top - s.cy) / 2, kGutter, r.bottom - r.top);
            }
            if (it.type & MFT_BITMAP) {
                SIZE s = BitmapSize(it.typeBitmap);
                DrawBitmapAt(dc, it.typeBitmap, r.left + kGutter, r.top + (r.bottom - r.top - s.cy) / 2,
                             r.right - r.left - kGutter, r.bottom - r.top);
            } else {
                std::string label, accel;
                SplitMenuText(it.text, &label, &accel);
                // Label and accelerator share this rectangle, one aligned left and the other
                // right; Layout made it wide enough for both. DT_NOPREFIX keeps an '&' in the
                // accelerator literal.
                RECT text{r.left + kGutter, r.top, r.right - kArrowColumn, r.bottom};
                DrawTextIn(dc, (it.state & MFS_DEFAULT) ? BoldMenuFont() : font, label, text,
                           DT_SINGLELINE | DT_VCENTER | DT_LEFT, ink);
                if (!accel.empty())
                    DrawTextIn(dc, font, accel, text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
                               ink);
            }
            if (it.sub) {
                RECT arrow{r.right - kArrowColumn, r.top, r.right - 4, r.bottom};
                DrawArrowGlyph(dc, arrow, Arrow::Right, ink);
            }
        }
        ::RestoreDC(dc, clipped);
    }

    HWND m_owner;
    UINT m_flags;
    bool m_popupMode;
    bool m_notify = true;
    HMENU m_root = nullptr;
    HMENU m_bar = nullptr;
    int m_barHot = -1;
    std::vector<RECT> m_barRects;
    // Open popups, outermost first. Opening one can reallocate the vector, so references to a
    // level do not outlast OpenLevel.
    std::vector<Level> m_levels;
    bool m_done = false;
    // Set once the mouse has taken part in the menu; OnMouse ignores button releases until then.
    bool m_mouseActive = false;
    // Stays 0 when the menu is dismissed, which callers read as no choice.
    UINT m_chosen = 0;
    HWND m_previousCapture = nullptr;
};

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            if (t_tracker) {
                t_tracker->Paint(hwnd);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // PaintLevel fills the whole popup, so erasing first would only flicker.
            return 1;
        case WM_TIMER:
            if (wParam == kScrollTimer && t_tracker) {
                t_tracker->OnScrollTimer(hwnd);
                return 0;
            }
            break;
        case WM_MOUSEACTIVATE:
            // A click in the popup must not take activation away from the owner.
            return MA_NOACTIVATE;
        default:
            break;
    }
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Sends WM_INITMENUPOPUP for every submenu of `menu`, depth first (the responder's view of a
// menu is the one a user would see after opening each popup).
void InitSubmenus(HWND owner, HMENU menu, int depth) {
    // The limit ends the recursion for a menu that contains itself.
    if (depth > 16) return;
    auto items = SnapshotMenu(menu);
    if (!items) return;
    for (size_t i = 0; i < items->size(); ++i) {
        HMENU sub = (*items)[i].sub;
        if (!sub) continue;
        ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                      MAKELPARAM(static_cast<WORD>(i), 0));
        // The submenu is read inside this call, after its own WM_INITMENUPOPUP, so items added by
        // the handler are visited too.
        InitSubmenus(owner, sub, depth + 1);
    }
}

bool IsEnabledCommand(HMENU menu, UINT id, int depth) {
    // Id 0 means nothing was chosen, and the depth limit matches the one in InitSubmenus.
    if (depth > 16 || id == 0) return false;
    auto items = SnapshotMenu(menu);
    if (!items) return false;
    for (const MenuItemInfo& it : *items) {
        if (it.sub) {
            // A command below a disabled submenu does not count there, since a user could not
            // reach it.
            if (!it.IsDisabled() && IsEnabledCommand(it.sub, id, depth + 1)) return true;
        } else if (!it.IsSeparator() && it.id == id) {
            // The first command item with this id decides, even if a later one with the same id is
            // enabled.
            return !it.IsDisabled();
        }
    }
    return false;
}

// The responder's run: the notifications of a real menu, its choice checked against the menu.
UINT RespondTo(const PopupMenuResponder& responder, HWND owner, HMENU popup, HMENU initMenu, UINT flags,
               bool popupMode, int indexInParent) {
    // Sends the opening messages, asks the responder, then sends the closing ones, without
    // creating a window or taking the mouse. With TPM_NONOTIFY the responder sees the menu as it
    // stands.
    bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        ::SendMessage(owner, WM_ENTERMENULOOP, popupMode ? TRUE : FALSE, 0);
        ::SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(initMenu), 0);
        ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                      MAKELPARAM(static_cast<WORD>(indexInParent), 0));
        InitSubmenus(owner, popup, 0);
    }
    UINT chosen = 0;
    if (CMenu* menu = CMenu::FromHandle(popup)) chosen = responder(*menu);
    // An id that is not in the menu, or is disabled, becomes 0, just as a user could not have
    // picked it.
    if (!IsEnabledCommand(popup, chosen, 0)) chosen = 0;
    // The responder may have destroyed the owner.
    if (notify && ::IsWindow(owner)) {
        ::SendMessage(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        ::SendMessage(owner, WM_EXITMENULOOP, popupMode ? TRUE : FALSE, 0);
    }
    return chosen;
}

BOOL Deliver(HWND owner, UINT flags, UINT chosen, bool systemMenu) {
    // With TPM_RETURNCMD the id is the return value and no command is posted; 0 then means the
    // menu was dismissed.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the command runs after the tracking call has returned. Without
    // TPM_RETURNCMD a dismissed menu also returns TRUE.
    if (chosen && ::IsWindow(owner)) {
        if (systemMenu)
            ::PostMessage(owner, WM_SYSCOMMAND, chosen, 0);
        else
            ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    }
    return TRUE;
}

}  // namespace

PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder) {
    // While a responder is set, TrackMenuBar and TrackPopupMenuEx take its answer and open no
    // popup; an empty one brings back real menus.
    return PopupMenuResponders().Set(std::move(responder));
}

HMENU TrackingRootMenu() {
    return t_trackingRoot;
}

void TrackMenuBar(HWND hwnd, int start, bool openPopup, bool fromMouse) {
    HMENU bar = ::GetMenu(hwnd);
    // A menu already running on this thread keeps a second one from starting from the bar.
    if (!bar || t_tracker) return;
    int count = ::GetMenuItemCount(bar);
    if (count <= 0) return;
    // A start position outside the bar is moved to its nearest item.
    start = std::clamp(start, 0, count - 1);
    UINT chosen = 0;
    if (PopupMenuResponder responder = CurrentResponder()) {
        HMENU popup = ::GetSubMenu(bar, start);
        if (!popup) return;
        chosen = RespondTo(responder, hwnd, popup, bar, 0, false, start);
    } else {
        Tracker tracker(hwnd, 0, false);
        // The tracker is a local object, so the thread's pointer to it must be put back before the
        // block ends. The root menu is saved and restored along with it.
        Tracker* outer = t_tracker;
        HMENU outerRoot = t_trackingRoot;
        t_tracker = &tracker;
        t_trackingRoot = bar;
        chosen = tracker.RunBar(bar, start, openPopup, fromMouse);
        t_tracker = outer;
        t_trackingRoot = outerRoot;
    }
    // Flags of 0 make the choice arrive as a posted WM_COMMAND.
    Deliver(hwnd, 0, chosen, false);
}

}  // namespace platform::ui

using namespace platform::ui;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!::IsMenu(menu) || !::IsWindow(owner)) return FALSE;
    if (t_tracker && !(flags & TPM_RECURSE)) return FALSE;  // one menu at a time, as on Windows
    bool systemMenu = false;
    UINT chosen = 0;
    if (PopupMenuResponder responder = CurrentResponder()) {
        chosen = RespondTo(responder, owner, menu, menu, flags, true, 0);
    } else {
        Tracker tracker(owner, flags, true);
        // TPM_RECURSE allows a menu inside a menu: the outer tracker is set aside while the inner
        // one runs and takes over again afterwards.
        Tracker* outer = t_tracker;
        HMENU outerRoot = t_trackingRoot;
        t_tracker = &tracker;
        t_trackingRoot = menu;
        POINT at{x, y};
        chosen = tracker.RunPopup(menu, at, params ? &params->rcExclude : nullptr);
        t_tracker = outer;
        t_trackingRoot = outerRoot;
    }
    return Deliver(owner, flags, chosen, systemMenu);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // The two unnamed parameters have no effect here; an excluded rectangle can be given through
    // TrackPopupMenuEx.
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
    // Works on the calling thread's menu, as t_tracker is thread-local; without one it returns
    // FALSE.
    if (!t_tracker) return FALSE;
    t_tracker->Cancel();
    // Wake the loop so it sees the request.
    ::PostMessage(nullptr, WM_NULL, 0, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
    if (!rect) return FALSE;
    // An open popup is tried first. Failing that, `menu` has to be the bar of `hwnd`, whose
    // rectangles are shifted from window to screen coordinates. A popup menu that is not open has
    // no position, so the result is FALSE.
    if (t_tracker && t_tracker->ItemScreenRect(menu, item, rect)) return TRUE;
    if (hwnd && ::GetMenu(hwnd) == menu) {
        auto rects = MenuBarItemRects(hwnd, menu);
        if (item >= rects.size()) return FALSE;
        RECT wr{};
        ::GetWindowRect(hwnd, &wr);
        *rect = rects[item];
        ::OffsetRect(rect, wr.left, wr.top);
        return TRUE;
    }
    return FALSE;
}

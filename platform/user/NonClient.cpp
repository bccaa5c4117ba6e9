// The non-client area: frame sizes, hit testing, the classic frame drawing, and the system
// commands (move and size loops, minimise, maximise, restore, close).
#include "platform/core/Geometry.h"
#include "platform/gdi/DcDevice.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowHooks.h"
#include "platform/user/WindowTable.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Thickness in pixels of each non-client part, with 0 for a part the window lacks. Measuring, hit
// testing and painting all start from one of these, which keeps them in step with each other.
struct Frame {
    int border = 0;   // frame thickness on every side
    int edge = 0;     // client edge inside the frame
    int caption = 0;  // caption height (below the top frame)
    int menu = 0;
    int vscroll = 0;
    int hscroll = 0;
};

// Turns styles into thicknesses. The frame kinds exclude each other and the widest style wins: a
// window with WS_THICKFRAME and WS_BORDER gets only the sizing frame.
Frame FrameFor(DWORD style, DWORD exStyle, bool hasMenu) {
    Frame f;
    if (style & WS_THICKFRAME)
        f.border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f.border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        f.border = GetSystemMetrics(SM_CXBORDER);
    // Client edge and static edge add up, so a window with both styles gets the sum of the two.
    if (exStyle & WS_EX_CLIENTEDGE) f.edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) f.edge += 1;
    // Both caption bits must be set, since either one alone is only a border style.
    if ((style & WS_CAPTION) == WS_CAPTION)
        f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    // Child windows have no menu bar, whatever the caller passes.
    if (hasMenu && !(style & WS_CHILD)) f.menu = GetSystemMetrics(SM_CYMENU);
    if (style & WS_VSCROLL) f.vscroll = GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) f.hscroll = GetSystemMetrics(SM_CYHSCROLL);
    return f;
}

// A copy of what hit testing and painting need from the window table, so they can work, and call
// out to hooks, after the table lock has been released.
struct WindowInfo {
    DWORD style = 0;
    DWORD exStyle = 0;
    bool hasMenu = false;
    RECT screen{};  // window rectangle on screen
    std::string text;
    bool child = false;
};

// Fills info under the table lock. For a handle that is not in the table it returns false and
// leaves info as it was.
bool Info(HWND hwnd, WindowInfo* info) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return false;
    info->style = w->style;
    info->exStyle = w->exStyle;
    info->child = (w->style & WS_CHILD) != 0;
    // The id member serves two purposes: for a child it is the control's number, for any other
    // window a non-zero value means there is a menu.
    info->hasMenu = !info->child && w->id != 0;
    POINT o = WindowOriginOnScreen(w);
    // Only the size is taken from rect; the position comes from WindowOriginOnScreen, because rect
    // need not be in screen coordinates.
    info->screen = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    info->text = w->text;
    return true;
}

// Caption buttons from the right: close, maximise, minimise (window coordinates).
// Whether the close button works (the controls library knows the system menu).
bool CloseAllowed(HWND hwnd) {
    // With no hooks installed, or no closeAllowed entry among them, closing counts as allowed.
    const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire);
    return !nc || !nc->closeAllowed || nc->closeAllowed(hwnd);
}

// Index 0 is the rightmost box. With a width of 300, a border of 4 and a caption of 20, size is
// 16: box 0 spans x 276 to 294 and box 1 spans 258 to 276, both from y 6 to 22. Painting and hit
// testing both call this, so a change here moves the picture and the click area together.
RECT CaptionButton(const WindowInfo& info, const Frame& f, int index) {
    int size = f.caption - 4;
    int width = info.screen.right - info.screen.left;
    int right = width - f.border - 2 - index * (size + 2);
    int top = f.border + 2;
    return RECT{right - size - 2, top, right, top + size};
}

// Left and top count as inside, right and bottom as outside, so a point on the line between two
// touching boxes belongs to just one of them.
bool In(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The caption button pressed on this thread and still waiting for its release.
// DefaultNcLButtonDown sets the pair, and DefaultNcLButtonUp reads and clears it.
thread_local HWND t_pressedHwnd = nullptr;
thread_local int t_pressedHit = HTNOWHERE;

// The move or size loop: follows the mouse until the left button comes up or Escape is pressed.
void MoveSizeLoop(HWND hwnd, int sizeEdge) {
    // The high bit tells whether the button is down now. If it has already come up, no release
    // would arrive to end the loop, so it is not started.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    RECT start{};
    GetWindowRect(hwnd, &start);
    HWND parent = GetParent(hwnd);
    bool child = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    // A window manager moves and sizes top-level windows itself and reports the result.
    if (!child && CurrentDisplay().BeginHostMoveSize(hwnd, sizeEdge)) return;
    // From here on the loop does the work itself, for child windows and for top-level windows
    // whose display declined the request.
    POINT origin{};
    GetCursorPos(&origin);
    MINMAXINFO mmi{};
    DefaultMinMaxInfo(hwnd, &mmi);
    // The defaults go in first, so a window that ignores the message still has a usable minimum
    // size for the clamping below.
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Capture brings the mouse messages here even when the pointer leaves the window. Losing it is
    // also how the loop learns that something else has taken over.
    SetCapture(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    RECT current = start;
    // Places the window for one pointer position. It always works from the start rectangle and the
    // total distance moved, so clamped or altered steps do not add up to a drift.
    auto apply = [&](POINT pt) {
        int dx = pt.x - origin.x, dy = pt.y - origin.y;
        RECT r = start;
        if (sizeEdge == 0) {
            OffsetRect(&r, dx, dy);
            SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        } else {
            // WMSZ_: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8
            // bottom-right.
            bool left = sizeEdge == 1 || sizeEdge == 4 || sizeEdge == 7;
            bool right = sizeEdge == 2 || sizeEdge == 5 || sizeEdge == 8;
            bool top = sizeEdge == 3 || sizeEdge == 4 || sizeEdge == 5;
            bool bottom = sizeEdge == 6 || sizeEdge == 7 || sizeEdge == 8;
            // The moving edge stops where the minimum size is reached and the opposite edge stays
            // put. With left 100, right 300, a minimum of 120 and dx of 100, the result is
            // min(200, 180) = 180.
            if (left) r.left = std::min<LONG>(r.left + dx, r.right - mmi.ptMinTrackSize.x);
            if (right) r.right = std::max<LONG>(r.right + dx, r.left + mmi.ptMinTrackSize.x);
            if (top) r.top = std::min<LONG>(r.top + dy, r.bottom - mmi.ptMinTrackSize.y);
            if (bottom) r.bottom = std::max<LONG>(r.bottom + dy, r.top + mmi.ptMinTrackSize.y);
            // The window may change the rectangle through the pointer, to snap or keep a ratio for
            // instance, and the changed one is applied below.
            SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(sizeEdge), reinterpret_cast<LPARAM>(&r));
        }
        current = r;
        POINT tl{r.left, r.top};
        // The rectangle is in screen coordinates, but a child is positioned relative to its
        // parent's client area.
        if (child && parent) ScreenToClient(parent, &tl);
        SetWindowPos(hwnd, nullptr, tl.x, tl.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizeEdge == 0 ? SWP_NOSIZE : 0));
    };
    for (;;) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT was meant for the outer message loop, so it is posted again with its exit
            // code before this loop ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A handler may have taken the capture away or destroyed the window. The message in hand
        // is still delivered, so that it is not lost.
        if (GetCapture() != hwnd || !IsWindow(hwnd)) {
            DispatchMessage(&msg);
            break;
        }
        bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                     (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
        if (mouse) {
            // Applied before the test for the release, so the window ends up where the button was
            // let go. Mouse messages are used up here and never dispatched.
            apply(msg.pt);
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
            continue;
        }
        // Escape puts back the position and size the window had when the loop started.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            origin = msg.pt;
            POINT tl{start.left, start.top};
            if (child && parent) ScreenToClient(parent, &tl);
            SetWindowPos(hwnd, nullptr, tl.x, tl.y, start.right - start.left, start.bottom - start.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        // Other plain key messages are dropped, so that typing during a drag does not reach the
        // program. Everything else, such as timers and painting, is dispatched as usual.
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The capture may belong to another window by now, and this one may be gone, so both are
    // checked before the loop is closed with WM_EXITSIZEMOVE.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

// Returns thicknesses for the four sides and not a rectangle with a position. Scroll bars are left
// out. A border of 4, an edge of 2, a caption of 20 and a menu of 20 give 6 on three sides and 46
// at the top.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    Frame f = FrameFor(style, exStyle, hasMenu);
    int side = f.border + f.edge;
    return RECT{side, side + f.caption + f.menu, side, side};
}

void DefaultMinMaxInfo(HWND hwnd, MINMAXINFO* info) {
    WindowInfo wi;
    Info(hwnd, &wi);
    // Only the border is used here, so the menu does not matter and false is passed.
    Frame f = FrameFor(wi.style, wi.exStyle, false);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // A maximised window puts its frame just outside the work area, as Windows does.
    info->ptMaxSize = POINT{(work.right - work.left) + 2 * f.border, (work.bottom - work.top) + 2 * f.border};
    // With a border of 4 and a work area of 1920 by 1040 at 0,0, the window becomes 1928 by 1048
    // at -4,-4, which hides the frame and fills the work area exactly.
    info->ptMaxPosition = POINT{work.left - f.border, work.top - f.border};
    info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

// Tests from the outside in: frame, caption, menu, scroll bars, client. Each step relies on the
// earlier ones having ruled out the area around it, so the order matters.
LRESULT DefaultHitTest(HWND hwnd, POINT screenPt) {
    WindowInfo wi;
    if (!Info(hwnd, &wi)) return HTNOWHERE;
    if (!In(wi.screen, screenPt)) return HTNOWHERE;
    POINT p{screenPt.x - wi.screen.left, screenPt.y - wi.screen.top};
    int width = wi.screen.right - wi.screen.left, height = wi.screen.bottom - wi.screen.top;
    Frame f = FrameFor(wi.style, wi.exStyle, wi.hasMenu);
    RECT inner{f.border, f.border, width - f.border, height - f.border};
    if (!In(inner, p)) {
        // A frame that cannot be dragged, because the window is not sizable or is maximised, is
        // plain border.
        if (!(wi.style & WS_THICKFRAME) || wi.style & WS_MAXIMIZE) return HTBORDER;
        // Corners reach along each edge for a caption height plus the border, which makes them
        // easier to catch. With a border of 4 and a caption of 20 that is 24 pixels, so the point
        // 10,2 is top-left and not top.
        int corner = GetSystemMetrics(SM_CYCAPTION) + f.border;
        bool left = p.x < f.border, right = p.x >= width - f.border;
        bool top = p.y < f.border, bottom = p.y >= height - f.border;
        if (top || bottom) {
            if (p.x < corner) return top ? HTTOPLEFT : HTBOTTOMLEFT;
            if (p.x >= width - corner) return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
            return top ? HTTOP : HTBOTTOM;
        }
        if (p.y < corner) return left ? HTTOPLEFT : HTTOPRIGHT;
        if (p.y >= height - corner) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : (right ? HTRIGHT : HTBORDER);
    }
    if (f.caption && p.y < f.border + f.caption) {
        int index = 0;
        if (wi.style & WS_SYSMENU) {
            if (In(CaptionButton(wi, f, index++), p)) return HTCLOSE;
            // One box style is enough to reserve both places, so that the remaining button does
            // not shift. The place of the missing one answers HTBORDER.
            if (wi.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                if (In(CaptionButton(wi, f, index++), p))
                    return (wi.style & WS_MAXIMIZEBOX) ? HTMAXBUTTON : HTBORDER;
                if (In(CaptionButton(wi, f, index++), p))
                    return (wi.style & WS_MINIMIZEBOX) ? HTMINBUTTON : HTBORDER;
            }
            // The system menu icon is the left end of the caption, as wide as the caption is high.
            if (p.x < f.border + f.caption) return HTSYSMENU;
        }
        return HTCAPTION;
    }
    int top = f.border + f.caption;
    if (f.menu && p.y < top + f.menu) return HTMENU;
    top += f.menu;
    // Still includes the scroll bars, which are taken off in the tests that follow.
    RECT clientArea{f.border + f.edge, top + f.edge, width - f.border - f.edge, height - f.border - f.edge};
    // The vertical bar's column: at the right, or at the left with WS_EX_LEFTSCROLLBAR.
    const bool left = (wi.exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    const bool inBarColumn =
        f.vscroll && (left ? p.x >= clientArea.left && p.x < clientArea.left + f.vscroll
                           : p.x >= clientArea.right - f.vscroll && p.x < clientArea.right);
    if (inBarColumn && p.y < clientArea.bottom - f.hscroll) return HTVSCROLL;
    if (f.hscroll && p.y >= clientArea.bottom - f.hscroll && p.y < clientArea.bottom) {
        // The square where both bars would meet belongs to neither of them.
        if (inBarColumn) return HTGROWBOX;
        return HTHSCROLL;
    }
    if (In(clientArea, p)) return HTCLIENT;
    // What remains is the client edge.
    return HTBORDER;
}

// Paints in window coordinates, with 0,0 at the window's top-left corner. Later fills lie over
// earlier ones, so the order of the steps is part of the result.
void DefaultNcPaint(HWND hwnd, bool active) {
    WindowInfo wi;
    if (!Info(hwnd, &wi)) return;
    Frame f = FrameFor(wi.style, wi.exStyle, wi.hasMenu);
    // Windows without any non-client part leave before a DC is fetched.
    if (!f.border && !f.edge && !f.caption && !f.menu && !f.vscroll && !f.hscroll) return;
    HDC hdc = GetWindowDC(hwnd);
    DcDevice* dc = DcDevice::FromHandle(hdc);
    if (!dc) {
        if (hdc) ReleaseDC(hwnd, hdc);
        return;
    }
    int width = wi.screen.right - wi.screen.left, height = wi.screen.bottom - wi.screen.top;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Frame.
    if (f.border) {
        dc->FillSolidRect(RECT{0, 0, width, f.border}, face);
        dc->FillSolidRect(RECT{0, height - f.border, width, height}, face);
        dc->FillSolidRect(RECT{0, 0, f.border, height}, face);
        dc->FillSolidRect(RECT{width - f.border, 0, width, height}, face);
        // A thick frame gets a dark line at the bottom and right only, for a raised look. A
        // one-pixel border is covered completely by the window-frame colour.
        if (f.border > 1) {
            COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
            dc->FillSolidRect(RECT{0, height - 1, width, height}, shadow);
            dc->FillSolidRect(RECT{width - 1, 0, width, height}, shadow);
        } else {
            COLORREF line = GetSysColor(COLOR_WINDOWFRAME);
            dc->FillSolidRect(RECT{0, 0, width, 1}, line);
            dc->FillSolidRect(RECT{0, height - 1, width, height}, line);
            dc->FillSolidRect(RECT{0, 0, 1, height}, line);
            dc->FillSolidRect(RECT{width - 1, 0, width, height}, line);
        }
    }
    // Caption with its title and buttons.
    if (f.caption) {
        // Stops one pixel short of the caption height; the next fill puts a line in the face
        // colour there.
        RECT cap{f.border, f.border, width - f.border, f.border + f.caption - 1};
        dc->FillSolidRect(cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        dc->FillSolidRect(RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, face);
        auto font = gdi::Stock(DEFAULT_GUI_FONT);
        if (font) dc->SelectObject(font->Handle());
        dc->Attr().textColor = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        dc->Attr().bkMode = TRANSPARENT;
        // The title takes the caption up to the buttons the window has (a small tool window
        // with only its close button keeps its short title whole).
        const int count = !(wi.style & WS_SYSMENU)                         ? 0
                          : (wi.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) ? 3
                                                                           : 1;
        // The leftmost button limits the title. At a width of 300, a border of 4 and a caption of
        // 20, the text may run to 238 with three buttons and to 274 with only the close button.
        const int textRight = count > 0 ? CaptionButton(wi, f, count - 1).left - 2 : cap.right - 2;
        RECT textRect{cap.left + 4, cap.top, textRight, cap.bottom};
        dc->DrawText(wi.text, &textRect,
                     DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        for (int i = 0; i < count; ++i) {
            RECT b = CaptionButton(wi, f, i);
            dc->FillSolidRect(b, face);
            dc->FillSolidRect(RECT{b.left, b.bottom - 1, b.right, b.bottom}, GetSysColor(COLOR_3DDKSHADOW));
            dc->FillSolidRect(RECT{b.right - 1, b.top, b.right, b.bottom}, GetSysColor(COLOR_3DDKSHADOW));
            // A small glyph: a cross, a box or a bar.
            int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            COLORREF ink = GetSysColor(COLOR_BTNTEXT);
            if (i == 0 && !CloseAllowed(hwnd)) ink = GetSysColor(COLOR_GRAYTEXT);
            if (i == 0) {
                // Each of the seven rows gets a two-pixel dash on both diagonals, and the two
                // cross at d = 0.
                for (int d = -3; d <= 3; ++d) {
                    dc->FillSolidRect(RECT{cx + d, cy + d, cx + d + 2, cy + d + 1}, ink);
                    dc->FillSolidRect(RECT{cx + d, cy - d, cx + d + 2, cy - d + 1}, ink);
                }
            } else if (i == 1) {
                RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
                dc->FillSolidRect(RECT{box.left, box.top, box.right, box.top + 2}, ink);
                dc->FillSolidRect(RECT{box.left, box.bottom - 1, box.right, box.bottom}, ink);
                dc->FillSolidRect(RECT{box.left, box.top, box.left + 1, box.bottom}, ink);
                dc->FillSolidRect(RECT{box.right - 1, box.top, box.right, box.bottom}, ink);
            } else {
                dc->FillSolidRect(RECT{cx - 4, cy + 2, cx + 3, cy + 4}, ink);
            }
        }
    }
    if (f.menu) {
        int top = f.border + f.caption;
        dc->FillSolidRect(RECT{f.border, top, width - f.border, top + f.menu}, GetSysColor(COLOR_MENU));
        // The bar's background is filled first, so the hook only draws the items on top. An
        // installed hook table has to provide paintMenuBar, as only the table itself is checked.
        if (const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire))
            nc->paintMenuBar(hwnd, hdc, RECT{f.border, top, width - f.border, top + f.menu});
    }
    // Sunken client edge.
    if (f.edge) {
        int top = f.border + f.caption + f.menu;
        RECT e{f.border, top, width - f.border, height - f.border};
        COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
        // Dark at the top and left, light at the bottom and right, makes the client area look
        // sunken. The light lines come last and so own the corners they share with the dark ones.
        dc->FillSolidRect(RECT{e.left, e.top, e.right, e.top + 1}, dark);
        dc->FillSolidRect(RECT{e.left, e.top, e.left + 1, e.bottom}, dark);
        dc->FillSolidRect(RECT{e.left, e.bottom - 1, e.right, e.bottom}, light);
        dc->FillSolidRect(RECT{e.right - 1, e.top, e.right, e.bottom}, light);
        if (f.edge > 1) {
            dc->FillSolidRect(RECT{e.left + 1, e.top + 1, e.right - 1, e.top + 2},
                              GetSysColor(COLOR_3DDKSHADOW));
            dc->FillSolidRect(RECT{e.left + 1, e.top + 1, e.left + 2, e.bottom - 1},
                              GetSysColor(COLOR_3DDKSHADOW));
        }
    }
    // Scroll-bar areas are left in the face colour for the scroll bars to draw on. They lie
    // beside the client area as the window's WM_NCCALCSIZE placed it: the vertical bar at its
    // right, or at its left with WS_EX_LEFTSCROLLBAR.
    if (f.vscroll || f.hscroll) {
        RECT client{};
        GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // Moves the client rectangle from client to window coordinates, by way of its position on
        // screen.
        OffsetRect(&client, origin.x - wi.screen.left, origin.y - wi.screen.top);
        const int barLeft = (wi.exStyle & WS_EX_LEFTSCROLLBAR) ? client.left - f.vscroll : client.right;
        // Runs down past the client area by the height of the horizontal bar, which also fills the
        // corner between the two bars.
        if (f.vscroll)
            dc->FillSolidRect(RECT{barLeft, client.top, barLeft + f.vscroll, client.bottom + f.hscroll},
                              GetSysColor(COLOR_SCROLLBAR));
        if (f.hscroll)
            dc->FillSolidRect(RECT{client.left, client.bottom, client.right, client.bottom + f.hscroll},
                              GetSysColor(COLOR_SCROLLBAR));
    }
    // The window DC is given back before the scroll-bar hook runs, as the hook receives only the
    // window handle.
    ReleaseDC(hwnd, hdc);
    if (f.vscroll || f.hscroll) {
        if (const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire))
            nc->paintScrollBars(hwnd);
    }
}

LRESULT DefaultSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Strips the detail in the low four bits, so SC_SIZE + 8 (0xF008) is still recognised as
    // SC_SIZE.
    UINT cmd = static_cast<UINT>(wParam) & 0xFFF0;
    switch (cmd) {
        case SC_MOVE:
            MoveSizeLoop(hwnd, 0);
            return 0;
        case SC_SIZE:
            // The low four bits name the edge or corner to drag, numbered as DefaultNcLButtonDown
            // produced them.
            MoveSizeLoop(hwnd, static_cast<int>(wParam & 0x0F));
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_CLOSE:
            if (GetClassLong(hwnd, GCL_STYLE) & CS_NOCLOSE) return 0;
            // Only asks the window to close; its WM_CLOSE handler may refuse.
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MOUSEMENU:
        case SC_KEYMENU:
            if (const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire))
                nc->menuBarSysCommand(hwnd, wParam, lParam);
            return 0;
        default:
            return 0;
    }
}

LRESULT DefaultNcLButtonDown(HWND hwnd, WPARAM hitTest, LPARAM screenPos) {
    int hit = static_cast<int>(hitTest);
    switch (hit) {
        case HTCAPTION:
            // Clicking a caption activates the window and starts the move loop (SC_MOVE | HTCAPTION).
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screenPos);
            return 0;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // HTLEFT (10) becomes edge 1 and HTBOTTOMRIGHT (17) becomes edge 8, the numbering that
            // MoveSizeLoop expects.
            SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), screenPos);
            return 0;
        case HTVSCROLL:
        case HTHSCROLL:
            if (const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire))
                nc->trackScrollBar(hwnd, hit, POINT{GET_X_LPARAM(screenPos), GET_Y_LPARAM(screenPos)});
            return 0;
        case HTMENU:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, screenPos);
            return 0;
        case HTCLOSE:
            // A disabled close button records no press, so the release later does nothing.
            if (!CloseAllowed(hwnd)) return 0;
            [[fallthrough]];
        case HTMINBUTTON:
        case HTMAXBUTTON:
            // Acted on when the button comes up over the same box.
            t_pressedHwnd = hwnd;
            t_pressedHit = hit;
            return 0;
        default:
            return 0;
    }
}

// WM_NCLBUTTONUP: finishes a caption-button press.
LRESULT DefaultNcLButtonUp(HWND hwnd, WPARAM hitTest, LPARAM screenPos) {
    HWND pressed = t_pressedHwnd;
    int pressedHit = t_pressedHit;
    // Cleared before any command is sent, because the command may destroy the window or run
    // further messages, and an old press must not fire twice.
    t_pressedHwnd = nullptr;
    t_pressedHit = HTNOWHERE;
    // Letting go over anything but the button that was pressed cancels the click. Without an
    // earlier press, pressed is null and does not match either.
    if (pressed != hwnd || static_cast<int>(hitTest) != pressedHit) return 0;
    switch (pressedHit) {
        case HTCLOSE:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, screenPos);
            break;
        case HTMINBUTTON:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, screenPos);
            break;
        case HTMAXBUTTON:
            // The same box maximises a normal window and restores a maximised one.
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, screenPos);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace platform::ui

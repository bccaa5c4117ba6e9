// DefWindowProc: what a window does with the messages its procedure leaves alone.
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

#include <cstring>
#include <optional>

namespace platform::ui {
LRESULT DefaultNcLButtonUp(HWND hwnd, WPARAM hitTest, LPARAM screenPos);  // NonClient.cpp
}  // namespace platform::ui

using namespace platform::ui;

namespace {

// The keys that start the menu bar, once the menus are in use.
void MenuBarKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The acquire load makes the hook table's contents visible along with its pointer. While the
    // pointer is null, the keys do nothing here.
    if (const NonClientHooks* nc = g_nonClientHooks.load(std::memory_order_acquire))
        nc->menuBarKeyMessage(hwnd, msg, wParam, lParam);
}

void EraseBackground(HWND hwnd, HDC hdc) {
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    if (!brush) return;
    platform::DcDevice* dc = platform::DcDevice::FromHandle(hdc);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    auto value = reinterpret_cast<uintptr_t>(brush);
    // A class brush of 6, COLOR_WINDOW + 1, gives colour 5.
    if (value <= 31) {
        // A system colour index plus one, as window classes may give it.
        dc->FillSolidRect(client, GetSysColor(static_cast<int>(value) - 1));
        return;
    }
    // A real brush handle is looked up by kind; if it names no brush, the pixels stay as they are.
    auto object = platform::gdi::LookupAs<platform::gdi::BrushObject>(brush, platform::gdi::Kind::Brush);
    if (object) dc->FillRect(client, object.get());
}

LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // A child's parent may decide first, as on Windows.
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        // A parent that leaves the message to DefWindowProc asks its own parent in the same way,
        // so the request climbs through the chain of children and the outermost window answers
        // first. A nonzero answer ends the search.
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    // The hit code is signed: HTERROR is -2 and arrives in the low word as 65534, which the cast
    // to SHORT turns back into -2. Without it the HTERROR case would not match.
    int hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
        case HTCLIENT: {
            HCURSOR cls = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
            if (cls) {
                SetCursor(cls);
                return TRUE;
            }
            // No class cursor: the window sets its own; leave the current one.
            return FALSE;
        }
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        case HTERROR:
            return FALSE;
        // Caption, menu, scroll bars and other frame parts get the arrow.
        default:
            break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return TRUE;
}

}  // namespace

namespace {

// Creation, the frame and its clicks, system commands and closing.
std::optional<LRESULT> FrameMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // The text is stored here, so a procedure that handles WM_NCCREATE without passing it on
        // creates its window without the title. TRUE lets the creation go on.
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName) {
                std::lock_guard guard(TableMutex());
                if (WindowData* w = LookupWindow(hwnd)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            // The rectangle comes in as the whole window and leaves as the client area. The cast
            // fits both forms of the message, because NCCALCSIZE_PARAMS begins with that same
            // rectangle.
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
            // For a child window the menu slot holds its control id, so only other windows are
            // asked for a menu.
            bool menu = !(style & WS_CHILD) && GetMenu(hwnd);
            RECT in = NonClientInsets(style, exStyle, menu);
            r->left += in.left;
            r->top += in.top;
            r->right -= in.right;
            r->bottom -= in.bottom;
            // The vertical bar stands at the right, or at the left with WS_EX_LEFTSCROLLBAR.
            if (style & WS_VSCROLL) {
                if (exStyle & WS_EX_LEFTSCROLLBAR)
                    r->left += GetSystemMetrics(SM_CXVSCROLL);
                else
                    r->right -= GetSystemMetrics(SM_CXVSCROLL);
            }
            if (style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
            // A window smaller than its frame gets an empty client area, not an inverted one:
            // edges 0 and 10 with insets of 8 become 8 and 2, and right is then raised to 8.
            if (r->right < r->left) r->right = r->left;
            if (r->bottom < r->top) r->bottom = r->top;
            return 0;
        }
        case WM_NCHITTEST:
            return DefaultHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCPAINT:
            // A child's frame looks active when the top-level window it belongs to is the active
            // one.
            DefaultNcPaint(hwnd, GetActiveWindow() == GetAncestor(hwnd, GA_ROOT));
            return 0;
        case WM_NCACTIVATE:
            // Here wParam, not the current active window, decides the look, since the message may
            // come while activation is still changing. TRUE lets the change go ahead.
            if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) DefaultNcPaint(hwnd, wParam != 0);
            return TRUE;
        case WM_NCLBUTTONDOWN:
            return DefaultNcLButtonDown(hwnd, wParam, lParam);
        case WM_NCLBUTTONUP:
            return DefaultNcLButtonUp(hwnd, wParam, lParam);
        case WM_NCLBUTTONDBLCLK:
            // A double click on a scroll bar acts as a second press.
            if (wParam == HTVSCROLL || wParam == HTHSCROLL) return DefaultNcLButtonDown(hwnd, wParam, lParam);
            // The command is sent, not carried out here, so the window's procedure can still
            // intercept the maximize or restore.
            if (wParam == HTCAPTION && (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
                SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        case WM_SYSCOMMAND:
            return DefaultSysCommand(hwnd, wParam, lParam);
        case WM_CLOSE:
            // A procedure that wants to ask the user before closing has to handle WM_CLOSE itself
            // and not pass it on.
            DestroyWindow(hwnd);
            return 0;
        default:
            return std::nullopt;
    }
}

// The window text, painting and erasing.
std::optional<LRESULT> TextAndPaintMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT: {
            auto text = reinterpret_cast<LPCSTR>(lParam);
            bool top;
            {
                std::lock_guard guard(TableMutex());
                WindowData* w = LookupWindow(hwnd);
                if (!w) return FALSE;
                w->text = text ? text : "";
                top = !w->parent;
                // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is
                // compared; a window with only a border has no title to repaint.
                if (top && (w->style & WS_CAPTION) == WS_CAPTION) {
                    w->ncPaint = true;
                    platform::ui::MarkPaintPendingLocked(w);
                }
            }
            // Runs after the table lock is released, and for every top-level window, even one
            // without a caption, because a host may show the title elsewhere.
            if (top) platform::ui::CurrentDisplay().CaptionChanged(hwnd, text ? text : "");
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            if (!w) return 0;
            // The buffer size in wParam includes the NUL, so at most max - 1 bytes of text fit.
            int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
            // Never end inside a double-byte character.
            int cut = 0;
            // Walks from the start because a trail byte can look like a lead byte, so the end
            // alone does not tell. With "A" followed by one double-byte character and a buffer of
            // 3, n is 2: "A" moves cut to 1, the next character would end at 3, and only "A" is
            // copied.
            for (int i = 0; i < n;) {
                int len = (static_cast<unsigned char>(w->text[static_cast<size_t>(i)]) >= 0x81 &&
                           i + 1 < static_cast<int>(w->text.size()))
                              ? 2
                              : 1;
                if (i + len > n) break;
                i += len;
                cut = i;
            }
            std::memcpy(buffer, w->text.data(), static_cast<size_t>(cut));
            buffer[cut] = '\0';
            return cut;
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            // Counts bytes, without the NUL. WM_GETTEXT may return less when the buffer is short
            // or would split a character.
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty pair clears the update area; without it the window would go on asking to
            // be painted.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Zero tells the sender that nothing was erased, as there is no class brush to do it
            // with.
            if (!GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND)) return 0;
            EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
            return 1;
        default:
            return std::nullopt;
    }
}

// The cursor, activation, moves and redrawing.
std::optional<LRESULT> ActivationMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETCURSOR:
            return SetCursorDefault(hwnd, wParam, lParam);
        case WM_MOUSEACTIVATE:
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
                HWND parent = GetParent(hwnd);
                if (parent) {
                    // A nonzero answer from the parent stands, so a parent can refuse activation
                    // for a click on its child.
                    LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
                    if (r) return r;
                }
            }
            return MA_ACTIVATE;
        case WM_ACTIVATE:
            // The window takes the focus when it becomes active and nothing inside it has it.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                HWND focus = GetFocus();
                // Focus already on this window or inside it is kept, so a control focused earlier
                // does not lose it. The nonzero high word tested above means the window is
                // minimized, and then no focus is taken.
                if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
            }
            return 0;
        // WM_MOVE and WM_SIZE are sent from here, so a procedure that keeps this message to itself
        // receives neither by this route.
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!pos) return 0;
            constexpr UINT kNoClientSize = 0x0800, kNoClientMove = 0x1000;
            if (!(pos->flags & kNoClientMove)) {
                RECT client{};
                GetClientRect(hwnd, &client);
                POINT origin{0, 0};
                ClientToScreen(hwnd, &origin);
                HWND parent = GetParent(hwnd);
                // WM_MOVE carries the client area's origin: in the parent's client coordinates for
                // a child, in screen coordinates otherwise.
                if (parent && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &origin);
                // The casts to WORD keep negative positions intact for GET_X_LPARAM: -8 travels as
                // 0xFFF8 and is read back as -8.
                SendMessage(hwnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
            }
            if (!(pos->flags & kNoClientSize)) {
                RECT client{};
                GetClientRect(hwnd, &client);
                WPARAM type = IsZoomed(hwnd)   ? SIZE_MAXIMIZED
                              : IsIconic(hwnd) ? SIZE_MINIMIZED
                                               : SIZE_RESTORED;
                // A client rectangle starts at 0,0, so right and bottom are its width and height.
                SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_SETREDRAW: {
            // Redraw off clears the visible bit without hiding anything, as Windows does; the
            // caller invalidates when it turns drawing back on.
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            if (!w) return 0;
            if (wParam)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~WS_VISIBLE;
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// Keys, the context menu and the wheel.
std::optional<LRESULT> InputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SYSKEYDOWN:
            MenuBarKeyMessage(hwnd, msg, wParam, lParam);
            // Bit 29 of lParam is set while Alt is held, which tells Alt+F4 from a plain F4.
            if (wParam == VK_F4 && (lParam & (1L << 29))) {
                // The key goes to whichever window has the focus, often a control, so the close
                // command is sent to its top-level window.
                HWND top = GetAncestor(hwnd, GA_ROOT);
                SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            // Alt or F10 on their own and Alt+letter open the menu bar.
            MenuBarKeyMessage(hwnd, msg, wParam, lParam);
            return 0;
        case WM_RBUTTONUP: {
            // A right click that reaches the default handling asks for a context menu.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // WM_RBUTTONUP has client coordinates while WM_CONTEXTMENU expects screen ones. The
            // non-client case below already has screen coordinates and passes lParam on unchanged.
            ClientToScreen(hwnd, &pt);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                        MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            return 0;
        }
        case WM_NCRBUTTONUP:
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
            return 0;
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL:
            // Passed up to the parent when the child does not want it.
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
                HWND parent = GetParent(hwnd);
                // wParam goes up unchanged, so for a context menu the parent can still see which
                // child was clicked. The climb ends at the first window that is not a child.
                if (parent) return SendMessage(parent, msg, wParam, lParam);
            }
            return 0;
        default:
            return std::nullopt;
    }
}

// Sizes, dialog codes, control colours, the font and the end of the session.
std::optional<LRESULT> QueryMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        // Answering 0 leaves the MINMAXINFO limits as the sender filled them in, and for
        // WM_GETDLGCODE claims no keys from the dialog.
        case WM_GETMINMAXINFO:
        case WM_SHOWWINDOW:
        case WM_GETDLGCODE:
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            platform::DcDevice* dc = platform::DcDevice::FromHandle(reinterpret_cast<HDC>(wParam));
            bool editLike = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
            // Without a device context the colours are skipped, but the sender still gets its
            // brush.
            if (dc) {
                dc->Attr().textColor = GetSysColor(COLOR_WINDOWTEXT);
                dc->Attr().bkColor = GetSysColor(editLike ? COLOR_WINDOW : COLOR_BTNFACE);
            }
            // A system-colour brush (index plus one), which FillRect-style calls accept.
            return static_cast<LRESULT>((editLike ? COLOR_WINDOW : COLOR_BTNFACE) + 1);
        }
        case WM_SETFONT: {
            std::lock_guard guard(TableMutex());
            // Only the handle is stored. The redraw flag in lParam is not looked at, so the sender
            // has to invalidate the window to see the new font.
            if (WindowData* w = LookupWindow(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        }
        case WM_GETFONT: {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            return w ? reinterpret_cast<LRESULT>(w->font) : 0;
        }
        case WM_QUERYENDSESSION:
            // Agrees to the end of the session; a window with unsaved work has to answer for
            // itself.
            return TRUE;
        default:
            return std::nullopt;
    }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Taken before the groups: wParam is the number of characters that ClipboardTextForPaste found
    // left out.
    if (msg == WM_HOSTTEXTLEFTOUT) {
        platform::ui::TellTextLeftOut(hwnd, static_cast<size_t>(wParam));
        return 0;
    }
    for (auto group : {FrameMessage, TextAndPaintMessage, ActivationMessage, InputMessage, QueryMessage}) {
        // An empty optional means the group does not know the message, which a plain 0 could not
        // say, since 0 is a valid answer. No message is listed in two groups, so their order does
        // not affect the result. Unknown messages end with 0.
        if (const std::optional<LRESULT> result = group(hwnd, msg, wParam, lParam)) return *result;
    }
    return 0;
}

// The GTK display on an Xvfb server: windows the server shows, input the server sends (XTest)
// reaching the controls as on the headless display, input-method text, pop-up menus with
// pointer grabs, caption drags through the window-manager path, message boxes opened from
// commands and timers, pixels and idle cost.
#include "GtkTestSupport.h"

#include "platform/afx/Button.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Edit.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/ControlChannel.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"
#include "platform_ui/DialogTestSupport.h"
#include "platform_ui/Gallery.h"
#include "support/TestSupport.h"

#include <X11/keysym.h>
#include <cairo.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace gtktest;
namespace ui = platform::ui;

namespace {

class GtkDisplayTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        uitest::Log::Get().Clear();
    }
};

int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The pixels that differ inside the screen, of two images of a window at `screenRect`: what
// the server holds of a window's parts off the screen is not defined.
int CountDifferentOnScreen(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                           const RECT& screenRect) {
    const long width = screenRect.right - screenRect.left;
    if (a.size() != b.size() || a.size() != static_cast<size_t>(width * (screenRect.bottom - screenRect.top)))
        return -1;
    const long right = std::min<long>(screenRect.right, GetSystemMetrics(SM_CXSCREEN));
    const long bottom = std::min<long>(screenRect.bottom, GetSystemMetrics(SM_CYSCREEN));
    int n = 0;
    for (long y = std::max<long>(screenRect.top, 0); y < bottom; ++y) {
        for (long x = std::max<long>(screenRect.left, 0); x < right; ++x) {
            const size_t i = static_cast<size_t>((y - screenRect.top) * width + (x - screenRect.left));
            n += a[i] != b[i];
        }
    }
    return n;
}

// Shows the controls gallery (focus on OK, so no caret blinks) and returns its pixels as
// drawn. The caller destroys the dialog.
std::vector<uint32_t> ShowGallery(uitest::gallery::GalleryDialog& dlg) {
    using namespace uitest::gallery;
    ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kGallery), GalleryTemplate());
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(uitest::TestLibrary());
    bool made = dlg.Create(kGallery, nullptr);
    AfxSetResourceHandle(old);
    if (!made) return {};
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDOK));
    // Every paint done (the same loop primitive on either display).
    platform::display::headless::PumpPending(5000);
    return SurfacePixels(dlg.m_hWnd);
}

TEST_F(GtkDisplayTest, GalleryDialogOnTheServerEqualsTheHeadlessRendering) {
    // The same dialog drawn on the headless display first.
    std::vector<uint32_t> headless;
    {
        auto old = ui::InstallDisplay(std::make_unique<platform::display::HeadlessDisplay>());
        uitest::gallery::GalleryDialog dlg(nullptr);
        headless = ShowGallery(dlg);
        dlg.DestroyWindow();
        ui::InstallDisplay(std::move(old));
    }
    ASSERT_FALSE(headless.empty());

    uitest::gallery::GalleryDialog dlg(nullptr);
    std::vector<uint32_t> drawn = ShowGallery(dlg);
    ASSERT_TRUE(dlg.m_hWnd);
    EXPECT_STREQ(ui::CurrentDisplay().Name(), "gtk");
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dlg.m_hWnd); }));
    EXPECT_EQ(CountDifferent(drawn, headless), 0) << "the surface differs from the headless rendering";
    // The server's pixels of the window, frame and caption included (the window is undecorated).
    RECT r{};
    GetWindowRect(dlg.m_hWnd, &r);
    std::vector<uint32_t> screen;
    int different = -1;
    PumpUntil([&] {
        if (!ScreenPixels(r, &screen)) return false;
        different = CountDifferent(screen, headless);
        return different == 0;
    });
    EXPECT_EQ(different, 0) << "pixels on the X server differ from the headless rendering";
    dlg.DestroyWindow();
}

// What a user does to a check box and an edit, once through the headless test API and once
// through the X server; the controls must notify alike.
struct Outcome {
    std::vector<std::tuple<UINT, int, UINT>> notes;
    UINT checked;
    std::string text;
};

enum : int { kCheckId = 11, kEditId = 12 };

template <typename Click, typename Type>
Outcome RunControlsScenario(Click click, Type type) {
    uitest::HostWnd host;
    EXPECT_TRUE(host.CreateHost(RECT{200, 150, 600, 450}, "host"));
    CButton check;
    check.Create("check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 150, 30), &host, kCheckId);
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 50, 200, 74), &host, kEditId);
    PumpFor(100);
    host.Clear();
    click(uitest::ClientCenter(check.m_hWnd), check.m_hWnd);
    PumpUntil([&] { return check.GetCheck() == BST_CHECKED; }, 2000);
    click(uitest::ClientCenter(edit.m_hWnd), edit.m_hWnd);
    PumpUntil([&] { return GetFocus() == edit.m_hWnd; }, 2000);
    type();
    PumpUntil([&] { return uitest::TextOf(edit.m_hWnd) == "ab1"; }, 2000);
    PumpFor(50);
    Outcome out;
    for (const uitest::Note& n : host.notes) out.notes.emplace_back(n.message, n.id, n.code);
    out.checked = check.GetCheck();
    out.text = uitest::TextOf(edit.m_hWnd);
    host.DestroyWindow();
    PumpFor(20);
    return out;
}

TEST_F(GtkDisplayTest, ServerClicksAndKeysNotifyAsOnTheHeadlessDisplay) {
    Outcome headless;
    {
        auto old = ui::InstallDisplay(std::make_unique<platform::display::HeadlessDisplay>());
        headless = RunControlsScenario(
            [](POINT clientPt, HWND h) { platform::display::headless::ClickClient(h, clientPt); },
            [] {
                for (UINT vk : {UINT('A'), UINT('B'), UINT('1'), UINT('X'), UINT(VK_BACK)})
                    platform::display::headless::PressKey(vk);
            });
        ui::InstallDisplay(std::move(old));
    }
    Outcome server = RunControlsScenario(
        [](POINT clientPt, HWND h) {
            ClientToScreen(h, &clientPt);
            FakeClick(clientPt);
        },
        [] {
            for (unsigned long ks : {XK_a, XK_b, XK_1, XK_x, XK_BackSpace}) FakeKeyPress(ks);
        });
    EXPECT_EQ(headless.checked, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(headless.text, "ab1");
    EXPECT_EQ(server.checked, headless.checked);
    EXPECT_EQ(server.text, headless.text);
    EXPECT_EQ(server.notes, headless.notes);
    EXPECT_FALSE(server.notes.empty());
}

// The WM_KEYDOWN keys and WM_CHAR bytes a window receives while the loop translates as an
// application's does.
struct KeyLog {
    std::vector<WPARAM> keys;
    std::string chars;
};

KeyLog LogKeys(HWND hwnd) {
    KeyLog log;
    for (const uitest::Logged& e : uitest::Log::Get().Entries()) {
        if (e.hwnd != hwnd) continue;
        if (e.message == WM_KEYDOWN || e.message == WM_SYSKEYDOWN) log.keys.push_back(e.wParam);
        if (e.message == WM_CHAR) log.chars += static_cast<char>(e.wParam);
    }
    return log;
}

TEST_F(GtkDisplayTest, KeysAndInputMethodTextArriveAsGbkCharsOnce) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    SetFocus(top);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }))
        << "the window never got the keyboard focus of the server";
    struct Case {
        std::vector<unsigned long> press;  // pressed in order, released in reverse
        std::vector<WPARAM> keys;
        std::string chars;
    } cases[] = {
        {{XK_a}, {'A'}, "a"},
        {{XK_Shift_L, XK_1}, {VK_SHIFT, '1'}, "!"},
        {{XK_F5}, {VK_F5}, ""},
        {{XK_KP_Add}, {VK_ADD}, "+"},
        {{XK_Control_L, XK_c}, {VK_CONTROL, 'C'}, "\x03"},
        {{XK_Return}, {VK_RETURN}, "\r"},
        {{XK_Left}, {VK_LEFT}, ""},
    };
    for (const Case& c : cases) {
        uitest::Log::Get().Watch({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR});
        for (unsigned long ks : c.press) FakeKey(ks, true);
        for (auto it = c.press.rbegin(); it != c.press.rend(); ++it) FakeKey(*it, false);
        PumpUntil([&] {
            return LogKeys(top).keys.size() >= c.keys.size() && LogKeys(top).chars.size() >= c.chars.size();
        });
        PumpFor(30);
        KeyLog got = LogKeys(top);
        EXPECT_EQ(got.keys, c.keys) << "keysym " << c.press.back();
        EXPECT_EQ(got.chars, c.chars) << "keysym " << c.press.back();
        EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    }
    // Caps Lock: the toggle bit follows, and a letter then comes as a capital.
    uitest::Log::Get().Watch({WM_KEYDOWN, WM_CHAR});
    FakeKeyPress(XK_Caps_Lock);
    FakeKeyPress(XK_a);
    PumpUntil([&] { return LogKeys(top).chars.size() >= 1; });
    EXPECT_TRUE(GetKeyState(VK_CAPITAL) & 1);
    EXPECT_EQ(LogKeys(top).chars, "A");
    FakeKeyPress(XK_Caps_Lock);
    FakeKeyPress(XK_b);
    PumpUntil([&] { return LogKeys(top).chars.size() >= 2; });
    EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 1);
    EXPECT_EQ(LogKeys(top).chars, "Ab");
    // Text the input method commits: GBK bytes, lead then trail; a character GBK lacks is
    // dropped whole.
    uitest::Log::Get().Watch({WM_CHAR});
    Gtk()->CommitText(top, "\xE4\xB8\xAD\xE6\x96\x87");  // 中文
    PumpUntil([&] { return LogKeys(top).chars.size() >= 4; });
    EXPECT_EQ(LogKeys(top).chars, "\xD6\xD0\xCE\xC4");
    uitest::Log::Get().Watch({WM_CHAR});
    Gtk()->CommitText(top, "x\xF0\x9F\x98\x80y");
    PumpUntil([&] { return LogKeys(top).chars.size() >= 2; });
    PumpFor(20);
    EXPECT_EQ(LogKeys(top).chars, "xy");
}

// A floating tool window (a floating control bar's frame) shown without activation beside its
// active owner, which then gets the server's keyboard focus all the same: the owner stays the
// active window, and the server's keys reach the owner's focus.
TEST_F(GtkDisplayTest, AToolWindowGivenTheServersFocusLeavesTheKeyboardToItsOwner) {
    HWND top = uitest::CreateTop(RECT{100, 100, 700, 500});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    SetFocus(top);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }))
        << "the window never got the keyboard focus of the server";
    HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, uitest::TestClass(), "tool",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 150, 150, 200, 240, top,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(tool);
    ShowWindow(tool, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(tool); }));
    FocusOnServer(tool);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(tool))); }));
    uitest::Log::Get().Watch({WM_KEYDOWN});
    FakeKeyPress(XK_Right);
    ASSERT_TRUE(PumpUntil([&] { return !uitest::Log::Get().Entries().empty(); }));
    EXPECT_EQ(uitest::Log::Get().Entries().front().hwnd, top);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);

    // A click on it activates it, as on Windows.
    RECT r{};
    GetWindowRect(tool, &r);
    FakeClick(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == tool; }));
}

// A dialog is activated while it is made, before it shows (a modal dialog such as the keyboard
// search bar, opened by a key typed just after another window was activated): a focus-in the
// server sends a moment later for the window activated before it answers that older request and
// leaves the dialog the active window, so it does not end between two typed keys.
TEST_F(GtkDisplayTest, ALateFocusInForTheWindowBeforeLeavesADialogActivatedWhileHiddenActive) {
    HWND main = uitest::CreateTop(RECT{60, 60, 660, 460}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "main");
    HWND pane = uitest::CreateTop(RECT{700, 60, 1000, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "pane");
    ASSERT_TRUE(PumpUntil([&] { return Viewable(main) && Viewable(pane); }));
    SetActiveWindow(pane);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(pane))); }))
        << "the pane never got the keyboard focus of the server";
    // Made hidden and activated, then shown, as a modal dialog is.
    HWND dialog = CreateWindowEx(0, uitest::TestClass(), "dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200,
                                 200, 240, 120, main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), dialog);
    // The server hands the focus back to the pane, late.
    FocusOnServer(pane);
    PumpFor(200);
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);
}

TEST_F(GtkDisplayTest, PopupMenuChosenByMouseAndClosedByAnOutsideClick) {
    HWND top = uitest::CreateTop(RECT{100, 100, 600, 500});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, "first");
    AppendMenu(menu, MF_STRING, 102, "second");
    AppendMenu(menu, MF_STRING, 103, "third");
    // Inside the menu's loop: wait for the pop-up on the server, then click an item.
    auto clickItem = [&](UINT item) {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(top, menu, item, &r));
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        HWND popup = WindowFromPoint(centre);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(popup); }));
        FakeMove(POINT{centre.x, centre.y - 2});
        PumpFor(30);
        FakeClick(centre);
    };
    {
        uitest::Script script;
        script.Add([&] { clickItem(1); });
        script.Start(30);
        int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 200, 200, 0, top, nullptr);
        EXPECT_EQ(chosen, 102);
        EXPECT_TRUE(script.Done());
    }
    {
        uitest::Script script;
        script.Add([&] {
            RECT r{};
            ASSERT_TRUE(GetMenuItemRect(top, menu, 0, &r));
            ASSERT_TRUE(PumpUntil([&] { return Viewable(WindowFromPoint(POINT{r.left + 5, r.top + 5})); }));
            // Outside every window of the program: the grab brings the click to the menu.
            FakeClick(POINT{1400, 900});
        });
        script.Start(30);
        int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 200, 200, 0, top, nullptr);
        EXPECT_EQ(chosen, 0);
        EXPECT_TRUE(script.Done());
    }
    DestroyMenu(menu);
    PumpFor(30);
}

TEST_F(GtkDisplayTest, CaptionDragThroughTheWindowManagerPathMovesTheWindow) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    PumpFor(50);
    uitest::Log::Get().Watch({WM_MOVE, WM_WINDOWPOSCHANGED, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE});
    POINT grip{300, 100 + GetSystemMetrics(SM_CYFRAME) + 6};
    ASSERT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCAPTION);
    FakeMove(grip);
    PumpFor(30);
    FakeButton(1, true);
    PumpFor(100);  // the press reaches the window layer, which hands the drag over
    for (int step = 1; step <= 8; ++step) {
        FakeMove(POINT{grip.x + step * 10, grip.y + step * 5});
        PumpFor(15);
    }
    FakeButton(1, false);
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(top, &r);
        return r.left == 180 && r.top == 140;
    })) << "window at "
        << r.left << "," << r.top;
    EXPECT_EQ(r.right - r.left, 400);
    ASSERT_GE(uitest::Log::Get().Count(top, WM_MOVE), 1);
    // WM_MOVE reports the client origin, which moved with the window.
    POINT client{0, 0};
    ClientToScreen(top, &client);
    LPARAM last = 0;
    for (const uitest::Logged& e : uitest::Log::Get().Entries()) {
        if (e.hwnd == top && e.message == WM_MOVE) last = e.lParam;
    }
    EXPECT_EQ(static_cast<SHORT>(LOWORD(last)), client.x);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(last)), client.y);
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    // The drag is bracketed as the platform's own move loop brackets it.
    EXPECT_TRUE(PumpUntil([&] { return uitest::Log::Get().Count(top, WM_EXITSIZEMOVE) == 1; }));
    std::vector<UINT> seen = uitest::Log::Get().Messages(top);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), WM_ENTERSIZEMOVE);
    EXPECT_EQ(seen.back(), WM_EXITSIZEMOVE);
    EXPECT_EQ(uitest::Log::Get().Count(top, WM_ENTERSIZEMOVE), 1);
}

TEST_F(GtkDisplayTest, SetCursorPosMovesThePointerOnTheServer) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    ASSERT_TRUE(SetCursorPos(321, 234));
    EXPECT_TRUE(PumpUntil([] {
        POINT p = ServerPointer();
        return p.x == 321 && p.y == 234;
    }));
    POINT mine{};
    GetCursorPos(&mine);
    EXPECT_EQ(mine.x, 321);
    EXPECT_EQ(mine.y, 234);
}

TEST_F(GtkDisplayTest, WheelStepsFromTheServer) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    SetFocus(top);
    FakeMove(POINT{300, 250});
    PumpFor(30);
    uitest::Log::Get().Watch({WM_MOUSEWHEEL});
    FakeButton(4, true);  // wheel up
    FakeButton(4, false);
    FakeButton(5, true);  // wheel down
    FakeButton(5, false);
    ASSERT_TRUE(PumpUntil([&] { return uitest::Log::Get().Count(top, WM_MOUSEWHEEL) == 2; }));
    PumpFor(50);
    EXPECT_EQ(uitest::Log::Get().Count(top, WM_MOUSEWHEEL), 2) << "one step each, never doubled";
    std::vector<uitest::Logged> e = uitest::Log::Get().Entries();
    EXPECT_EQ(static_cast<SHORT>(HIWORD(e[0].wParam)), WHEEL_DELTA);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(e[1].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(e[0].lParam)), 300);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(e[0].lParam)), 250);
}

TEST_F(GtkDisplayTest, WindowManagerCloseRequestAsksTheWindow) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    uitest::Log::Get().Watch({WM_SYSCOMMAND, WM_CLOSE});
    uitest::Log::Get().SetHandler(top, [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CLOSE) return 0;  // refuses: the window stays
        return std::nullopt;
    });
    GdkEvent* e = gdk_event_new(GDK_DELETE);
    e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Gtk()->WidgetOf(top))));
    gtk_main_do_event(e);
    gdk_event_free(e);
    PumpUntil([&] { return uitest::Log::Get().Count(top, WM_CLOSE) == 1; });
    EXPECT_EQ(uitest::Log::Get().Messages(top), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_TRUE(IsWindow(top));
    uitest::Log::Get().SetHandler(top, nullptr);
}

TEST_F(GtkDisplayTest, ClipboardFollowsTheSystemClipboard) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The platform's CF_TEXT (GBK) is offered to other programs as UTF-8.
    ASSERT_TRUE(ui::SetClipboardText("\xD0\xD0\xC7\xE9", top));  // 行情
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "\xE8\xA1\x8C\xE6\x83\x85");
    g_free(text);
    // Text another program puts there arrives as CF_TEXT in GBK.
    gtk_clipboard_set_text(clipboard, "\xE6\x8C\x87\xE6\xA0\x87 A", -1);  // 指标 A
    std::string got;
    EXPECT_TRUE(PumpUntil([&] { return ui::ClipboardText(&got) && got == "\xD6\xB8\xB1\xEA A"; })) << got;
}

TEST_F(GtkDisplayTest, NativeWidgetFollowsItsChildWindow) {
    HWND top = uitest::CreateTop(RECT{100, 100, 600, 500});
    HWND child = uitest::CreateChild(top, RECT{20, 30, 220, 130}, 7);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    GtkWidget* area = gtk_drawing_area_new();
    g_object_ref_sink(area);
    ASSERT_TRUE(Gtk()->AttachNativeChild(child, area));
    // Where the child is inside its top-level window, and where GTK put the widget.
    auto placed = [&] {
        RECT c{}, t{};
        GetWindowRect(child, &c);
        GetWindowRect(top, &t);
        GtkAllocation a{};
        gtk_widget_get_allocation(area, &a);
        int x = -1, y = -1;
        gtk_widget_translate_coordinates(area, Gtk()->WidgetOf(top), 0, 0, &x, &y);
        return x == c.left - t.left && y == c.top - t.top && a.width == c.right - c.left &&
               a.height == c.bottom - c.top;
    };
    EXPECT_TRUE(PumpUntil(placed));
    SetWindowPos(child, nullptr, 60, 80, 150, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil(placed));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(gtk_widget_is_visible(area));
    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(gtk_widget_is_visible(area));
    // Cut by its parent: only the part inside the parent's client area shows.
    SetWindowPos(child, nullptr, 400, 300, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    auto shown = [&] {
        GtkWidget* clip = gtk_widget_get_parent(area);
        GtkAllocation a{};
        gtk_widget_get_allocation(clip, &a);
        RECT client{};
        GetClientRect(top, &client);
        return gtk_widget_is_visible(area) && a.width == client.right - 400 &&
               a.height == client.bottom - 300 && placed();
    };
    EXPECT_TRUE(PumpUntil(shown));
    SetWindowPos(child, nullptr, 700, 300, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(gtk_widget_is_visible(area)) << "wholly outside its parent";
    // The child's end takes the widget off the window; the caller's reference keeps it.
    DestroyWindow(child);
    EXPECT_EQ(gtk_widget_get_parent(area), nullptr);
    g_object_unref(area);
}

// A modifier pressed while a native widget (a web page the person clicked into: the window
// layer's focus is on its window) has the keyboard goes to the widget, not to the platform. When the widget
// then gives up the keyboard (its page is hidden) and a key comes with the modifier still held, the window
// gets the combination the person typed: the modifier first, then the key with its character (Ctrl+F is the
// control character, not "f").
TEST_F(GtkDisplayTest, AModifierHeldAsANativeWidgetGivesUpTheKeyboardStillModifiesTheNextKey) {
    constexpr int kWithin = 20000;  // ms; only a failing run waits this long
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    HWND child = uitest::CreateChild(top, RECT{20, 30, 220, 130}, 7);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }, kWithin));
    SetFocus(top);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }, kWithin))
        << "the window never got the keyboard focus of the server";
    ASSERT_EQ(GetActiveWindow(), top);
    GtkWidget* entry = gtk_entry_new();
    g_object_ref_sink(entry);
    ASSERT_TRUE(Gtk()->AttachNativeChild(child, entry));
    int widgetKeys = 0;
    g_signal_connect(entry, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &widgetKeys);
    struct Case {
        unsigned long modifier, key;
        std::vector<WPARAM> keys;
        std::string chars;
    } cases[] = {
        {XK_Control_L, XK_f, {VK_CONTROL, 'F'}, "\x06"},
        {XK_Shift_L, XK_1, {VK_SHIFT, '1'}, "!"},
    };
    for (const Case& c : cases) {
        ShowWindow(child, SW_SHOW);
        SetFocus(child);
        gtk_widget_grab_focus(entry);
        ASSERT_TRUE(gtk_widget_has_focus(entry));
        uitest::Log::Get().Watch({WM_KEYDOWN, WM_CHAR});
        const int before = widgetKeys;
        FakeKey(c.modifier, true);
        ASSERT_TRUE(PumpUntil([&] { return widgetKeys > before; }, kWithin))
            << "the widget never got the modifier";
        // The page goes (a tab switched away from it): the widget loses the keyboard.
        ShowWindow(child, SW_HIDE);
        ASSERT_FALSE(gtk_widget_has_focus(entry));
        FakeKey(c.key, true);
        FakeKey(c.key, false);
        FakeKey(c.modifier, false);
        PumpUntil(
            [&] {
                const KeyLog got = LogKeys(top);
                return got.keys.size() >= c.keys.size() && got.chars.size() >= c.chars.size() &&
                       !(GetKeyState(static_cast<int>(c.keys.front())) & 0x8000);
            },
            kWithin);
        const KeyLog got = LogKeys(top);
        EXPECT_EQ(got.keys, c.keys) << "keysym " << c.key;
        EXPECT_EQ(got.chars, c.chars) << "keysym " << c.key;
        EXPECT_EQ(widgetKeys, before + 1) << "keysym " << c.key;
        EXPECT_FALSE(GetKeyState(static_cast<int>(c.keys.front())) & 0x8000) << "the modifier stays held";
    }
    DestroyWindow(child);
    g_object_unref(entry);
}

// A native widget (a web page) holds the keyboard only while the window layer's focus is on its
// window: GTK may focus it by itself (the first widget of a window shown), and then the keys go
// where the window layer has the focus. Holding it, it still leaves the program its own keys:
// Escape, the function keys and Ctrl+Tab come to its window as the platform's keys.
TEST_F(GtkDisplayTest, ANativeWidgetTakesOnlyTheKeysOfTheWindowLayersFocusAndNeverTheProgramsOwn) {
    constexpr int kWithin = 20000;  // ms; only a failing run waits this long
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    HWND edit =
        uitest::CreateChild(top, RECT{10, 200, 390, 230}, 8, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, "Edit");
    HWND child = uitest::CreateChild(top, RECT{20, 30, 220, 130}, 7);
    SetWindowText(edit, "");
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }, kWithin));
    SetFocus(edit);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }, kWithin))
        << "the window never got the keyboard focus of the server";
    GtkWidget* entry = gtk_entry_new();
    g_object_ref_sink(entry);
    ASSERT_TRUE(Gtk()->AttachNativeChild(child, entry));
    std::vector<guint> widgetKeys;  // the key symbols the widget was pressed with
    g_signal_connect(entry, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer keys) -> gboolean {
                         static_cast<std::vector<guint>*>(keys)->push_back(e->keyval);
                         return FALSE;
                     }),
                     &widgetKeys);

    // GTK's focus on the widget, the window layer's on the edit: typed text is the edit's.
    gtk_widget_grab_focus(entry);
    ASSERT_TRUE(gtk_widget_has_focus(entry));
    FakeKeyPress(XK_a);
    ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLength(edit) == 1; }, kWithin))
        << "the edit never got the key";
    EXPECT_TRUE(widgetKeys.empty());

    // The window layer's focus on the widget's window: the widget takes what is typed, and the
    // program's keys come to the window.
    SetFocus(child);
    gtk_widget_grab_focus(entry);
    uitest::Log::Get().Watch({WM_KEYDOWN});
    FakeKeyPress(XK_b);
    ASSERT_TRUE(PumpUntil([&] { return widgetKeys.size() == 1; }, kWithin)) << "the widget never got the key";
    FakeKeyPress(XK_Escape);
    FakeKeyPress(XK_F6);
    FakeKey(XK_Control_L, true);
    FakeKeyPress(XK_Tab);
    FakeKey(XK_Control_L, false);
    const std::vector<WPARAM> program = {VK_ESCAPE, VK_F6, VK_TAB};
    PumpUntil(
        [&] {
            std::vector<WPARAM> got = LogKeys(child).keys;
            std::erase(got, static_cast<WPARAM>(VK_CONTROL));
            return got.size() >= program.size();
        },
        kWithin);
    std::vector<WPARAM> got = LogKeys(child).keys;
    std::erase(got, static_cast<WPARAM>(VK_CONTROL));
    EXPECT_EQ(got, program);
    // The modifier alone is the page's, as every key but the program's.
    EXPECT_EQ(widgetKeys, (std::vector<guint>{GDK_KEY_b, GDK_KEY_Control_L}))
        << "the program's keys went to the widget too";
    DestroyWindow(child);
    g_object_unref(entry);
}

// A window the window layer activates while it is hidden (a frame made active, then shown) gets
// the server's keyboard once it is shown.
TEST_F(GtkDisplayTest, AWindowActivatedWhileHiddenGetsTheKeyboardWhenShown) {
    HWND other = uitest::CreateTop(RECT{600, 100, 800, 300});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(other); }, 20000));
    SetFocus(other);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(other))); }, 20000));
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
    SetActiveWindow(top);
    SetFocus(top);
    ASSERT_EQ(GetActiveWindow(), top);
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }, 20000))
        << "the window shown never got the keyboard focus of the server";
    uitest::Log::Get().Watch({WM_KEYDOWN});
    FakeKeyPress(XK_c);
    EXPECT_TRUE(PumpUntil([&] { return !LogKeys(top).keys.empty(); }, 20000)) << "the key went elsewhere";
    DestroyWindow(top);
    DestroyWindow(other);
}

// The control channel's idle wait on the GTK display: keys a client gave through the X server just
// before it asked are all taken when the answer comes. The server sends them to the program a
// moment later, and GDK hands them over one at a time with the loop's own work in between, so
// an idle wait that looked only at the loop's queue answered with most of them still waiting.
TEST_F(GtkDisplayTest, TheChannelsIdleWaitTakesTheInputTheServerSentBeforeIt) {
    const std::string path = (testsupport::MakeTempDir("control") / "socket").string();
    setenv("MKTDESK_CONTROL", path.c_str(), 1);
    ASSERT_TRUE(platform::display::InstallControlChannel());
    unsetenv("MKTDESK_CONTROL");
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    HWND edit =
        uitest::CreateChild(top, RECT{10, 10, 390, 40}, 7, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, "Edit");
    SetWindowText(edit, "");
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }, 20000));
    SetFocus(edit);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk()->WidgetOf(top))); }, 20000))
        << "the window never got the keyboard focus of the server";
    constexpr int kKeys = 120;
    std::vector<std::string> idle, text;
    std::atomic<bool> done{false};
    std::thread client([&] {
        uitest::ChannelClient c;
        if (c.Connect(path)) {
            for (int i = 0; i < kKeys; ++i) FakeKeyPress(XK_a);
            idle = c.Ask("idle 30000", 35000);
            text = c.Ask("text " + uitest::ChannelClient::Handle(edit));
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); }, 60000);
    client.join();
    ASSERT_FALSE(idle.empty());
    EXPECT_EQ(idle.back(), "ok");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), "ok " + std::string(kKeys, 'a'));
}

// A 16 x 16 icon or cursor of one colour.
HICON SolidIcon(BOOL isIcon, COLORREF colour, DWORD hotX = 0, DWORD hotY = 0) {
    std::vector<uint32_t> bits(
        16 * 16, 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    std::vector<uint32_t> mask(16 * 16, 0xFF000000u);
    HBITMAP colourBmp = CreateBitmap(16, 16, 1, 32, bits.data());
    HBITMAP maskBmp = CreateBitmap(16, 16, 1, 32, mask.data());
    ICONINFO info{isIcon, hotX, hotY, maskBmp, colourBmp};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colourBmp);
    DeleteObject(maskBmp);
    return icon;
}

TEST_F(GtkDisplayTest, WindowIconAndImageCursorsComeFromOurImages) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
    HICON icon = SolidIcon(TRUE, RGB(200, 30, 30));
    SendMessage(top, WM_SETICON, 1, reinterpret_cast<LPARAM>(icon));
    uitest::Log::Get().SetHandler(top, [icon](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_GETICON) return reinterpret_cast<LRESULT>(icon);
        return std::nullopt;
    });
    ShowWindow(top, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    GdkPixbuf* shown = gtk_window_get_icon(GTK_WINDOW(Gtk()->WidgetOf(top)));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(shown), 16);

    // The pointer over the window, then a cursor of ours. The cursor goes to the window the
    // pointer is known to be over, so the move must have arrived first: a loaded X server can
    // take longer than any fixed pause.
    FakeMove(POINT{300, 250});
    ASSERT_TRUE(PumpUntil([&] { return uitest::Log::Get().Count(top, WM_MOUSEMOVE) >= 1; }));
    HCURSOR cursor = SolidIcon(FALSE, RGB(0, 0, 255), 3, 5);
    SetCursor(cursor);
    CursorImage shape;
    EXPECT_TRUE(PumpUntil([&] { return ServerCursor(&shape) && shape.centre == 0xFF0000FFu; }))
        << std::hex << shape.centre;
    EXPECT_EQ(shape.width, 16);
    EXPECT_EQ(shape.hotX, 3);
    EXPECT_EQ(shape.hotY, 5);
    // A standard shape is a cursor of the theme again.
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_TRUE(PumpUntil([&] { return ServerCursor(&shape) && shape.centre != 0xFF0000FFu; }));
    uitest::Log::Get().SetHandler(top, nullptr);
    DestroyWindow(top);
    DestroyIcon(icon);
}

// A skinned window that shows itself while it is being made and only then takes its size and
// place, as a dialog does in WM_INITDIALOG: a dark fill with a red band along its top edge.
class SkinnedWindow : public CWnd {
public:
    RECT finalRect{};
    bool showFirst = true;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_CREATE:
                if (showFirst) ShowWindow(SW_SHOW);
                SetWindowPos(nullptr, finalRect.left, finalRect.top, finalRect.right - finalRect.left,
                             finalRect.bottom - finalRect.top, SWP_NOZORDER);
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = ::BeginPaint(m_hWnd, &ps);
                RECT client{};
                GetClientRect(&client);
                HBRUSH skin = CreateSolidBrush(RGB(0x10, 0x24, 0x3e));
                HBRUSH band = CreateSolidBrush(RGB(0xc8, 0x10, 0x2e));
                FillRect(dc, &client, skin);
                RECT top{0, 0, client.right, 4};
                FillRect(dc, &top, band);
                DeleteObject(skin);
                DeleteObject(band);
                ::EndPaint(m_hWnd, &ps);
                return 0;
            }
            default:
                return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

TEST_F(GtkDisplayTest, TheFirstFrameTheServerShowsOfAWindowIsItsPaintedSurface) {
    FirstFrames frames;
    ASSERT_EQ(frames.Problem(), "");
    struct Case {
        const char* name;
        DWORD style;
        bool showFirst;  // shown while being made (then sized), else made visible
        bool owned;      // an owned caption-less pop-up maps without asking a window manager
        bool readied;    // made hidden, readied for a maximised show, then shown maximised
    } cases[] = {
        {"shown in its creation, then sized and placed", WS_POPUP, true, false, false},
        {"made visible", WS_POPUP | WS_VISIBLE, false, false, false},
        {"with a frame and caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, false, false},
        {"an owned pop-up shown in its creation", WS_POPUP, true, true, false},
        {"readied hidden for a maximised show", WS_OVERLAPPEDWINDOW, false, false, true},
    };
    HWND owner = uitest::CreateTop(RECT{20, 20, 120, 120});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(owner); }, 20000));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedWindow window;
        window.finalRect = RECT{200 + 40 * n, 150, 980 + 40 * n, 567};
        window.showFirst = c.showFirst;
        ++n;
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "skinned", c.style, 100, 100, 300, 200,
                                    c.owned ? owner : nullptr, nullptr));
        if (c.readied) {
            // The server's pixmap made while it was hidden holds nothing drawn yet: the window
            // must still first show as painted when it is shown.
            ASSERT_TRUE(PrepareShowWindow(window.m_hWnd, SW_SHOWMAXIMIZED));
            // Drawn into at its hidden size meanwhile, as a frame measures its title.
            if (HDC dc = ::GetDC(window.m_hWnd)) ::ReleaseDC(window.m_hWnd, dc);
            platform::display::headless::PumpPending(2000);
            EXPECT_FALSE(Viewable(window.m_hWnd));
            window.ShowWindow(SW_SHOWMAXIMIZED);
        }
        ASSERT_TRUE(PumpUntil([&] { return Viewable(window.m_hWnd); }, 20000));
        RECT placed{};
        window.GetWindowRect(&placed);
        ASSERT_TRUE(PumpUntil([&] { return bool(frames.Of(placed)); }, 20000));
        RECT r{};
        window.GetWindowRect(&r);
        if (c.readied)
            EXPECT_TRUE(window.IsZoomed());
        else
            EXPECT_EQ(r.right - r.left, 780);
        std::optional<FirstFrames::Frame> first = frames.Of(r);
        ASSERT_TRUE(first) << "the window was not first mapped at its own place and size ("
                           << frames.All().size() << " maps)";
        const std::vector<uint32_t> drawn = SurfacePixels(window.m_hWnd);
        EXPECT_EQ(CountDifferentOnScreen(first->pixels, drawn, r), 0)
            << "the server's first frame is not the painted window";
        EXPECT_TRUE(SavePixelsPng(
            first->pixels, r.right - r.left, r.bottom - r.top,
            (testsupport::PictureFolder() / ("gtk_first_frame_" + std::to_string(n) + ".png")).string()));
        window.DestroyWindow();
    }
    DestroyWindow(owner);
}

TEST_F(GtkDisplayTest, IdleWindowWithOneSecondTimerUsesAlmostNoCpu) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    PumpFor(200);
    uitest::Log::Get().Watch({WM_TIMER});
    SetTimer(top, 1, 1000, nullptr);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    uint64_t start = ui::MonotonicMs();
    PumpFor(5000);
    uint64_t wall = ui::MonotonicMs() - start;
    getrusage(RUSAGE_SELF, &after);
    auto ms = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    double cpu = ms(after) - ms(before);
    KillTimer(top, 1);
    EXPECT_GE(uitest::Log::Get().Count(top, WM_TIMER), 4);
    EXPECT_LT(cpu, 0.02 * static_cast<double>(wall)) << cpu << " ms of CPU in " << wall << " ms";
    RecordProperty("cpu_ms", std::to_string(cpu));
}

// A window whose menu command and timer open a message box, as a program's handlers do.
class BoxOpener : public CWnd {
public:
    HWND owner = nullptr;
    int result = 0;
    void Open() {
        result = ::MessageBox(owner ? owner : m_hWnd, "行情服务器登录失败", nullptr, MB_RETRYCANCEL);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) != kOpenCommand) return CWnd::OnCommand(wParam, lParam);
        Open();
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kOpenTimer) {
            KillTimer(kOpenTimer);
            Open();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    static constexpr UINT kOpenCommand = 40001;
    static constexpr UINT_PTR kOpenTimer = 9;
};

TEST_F(GtkDisplayTest, MessageBoxesFromCommandsAndTimersShowTheirPixelsAndTakeClicksAndKeys) {
    BoxOpener opener;
    ASSERT_TRUE(opener.CreateEx(0, AfxRegisterWndClass(0), "opener", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                100, 600, 400, nullptr, nullptr));
    // A caption-less owned pop-up (a GTK pop-up window) as the box's owner.
    HWND popup = CreateWindowEx(0, "Static", "pop-up", WS_POPUP | WS_VISIBLE | WS_BORDER, 150, 150, 500, 300,
                                opener.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(opener.m_hWnd) && Viewable(popup); }));
    struct Case {
        const char* name;
        bool timer;        // opened from WM_TIMER, else from a menu command
        bool popupOwner;   // owned by the pop-up, else by the opener
        bool clickCancel;  // answered by a click on Cancel, else by Enter (the default Retry)
        int expected;
    } cases[] = {
        {"menu command, Enter", false, false, false, IDRETRY},
        {"menu command, click", false, false, true, IDCANCEL},
        {"timer, click", true, false, true, IDCANCEL},
        {"timer over a pop-up owner, Enter", true, true, false, IDRETRY},
        {"menu command over a pop-up owner, click", false, true, true, IDCANCEL},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opener.owner = c.popupOwner ? popup : nullptr;
        opener.result = 0;
        std::string picture =
            (testsupport::PictureFolder() / ("gtk_message_box_" + std::to_string(n++) + ".png")).string();
        ModalAnswer answer([&](HWND box) {
            RECT r{};
            GetWindowRect(box, &r);
            EXPECT_TRUE(SaveScreenPng(r, picture));
            if (c.clickCancel)
                ClickControlOf(box, IDCANCEL);
            else
                FakeKeyPress(XK_Return);
        });
        if (c.timer)
            opener.SetTimer(BoxOpener::kOpenTimer, 10, nullptr);
        else
            opener.PostMessage(WM_COMMAND, BoxOpener::kOpenCommand, 0);
        ASSERT_TRUE(PumpUntil([&] { return opener.result != 0; }, 30000));
        EXPECT_TRUE(answer.opened) << "no box opened";
        EXPECT_EQ(answer.seen, answer.opened)
            << answer.unlike << " pixels on the server differ from the box's";
        EXPECT_EQ(opener.result, c.expected);
    }
    DestroyWindow(popup);
    opener.DestroyWindow();
}

// ---- modal dialogs over their owners ----

// A modal dialog from a template of its own, with an OK button (Escape cancels).
class StackedDialog : public CDialog {
public:
    StackedDialog(const char* caption, CWnd* parent) {
        m_template.caption = caption;
        m_template.rect = RECT{0, 0, 160, 80};
        m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        m_template.items.push_back(ui::DialogItemTemplate{"Button", IDOK, "OK", RECT{55, 55, 105, 70},
                                                          BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE});
        InitModalIndirect(&m_template, parent);
    }

private:
    ui::DialogTemplate m_template;
};

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Whether the server shows `hwnd` on top at its own centre.
bool OnTopOnServer(HWND hwnd) {
    RECT shown{}, r{};
    GetWindowRect(hwnd, &r);
    return ServerTopWindowAt(CentreOf(hwnd), &shown) && EqualRect(&shown, &r);
}

// A modal dialog opened from a modal dialog, on a server without a window manager: each opens
// centred on the main window and above every window of the program; when the inner one ends, the
// outer one is back on top with the activation, and the main window it disabled takes neither
// the mouse nor the keys, even when the server hands it the focus or a click lands on it.
TEST_F(GtkDisplayTest, AModalDialogFromAModalDialogStaysAboveAndItsOwnerTakesNoInput) {
    constexpr int kShownWithin = 20000;  // ms; only a failing run waits this long
    HWND main = uitest::CreateTop(RECT{60, 60, 960, 660}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "main");
    ASSERT_TRUE(PumpUntil([&] { return Viewable(main); }));
    SetActiveWindow(main);
    CWnd* mainWnd = CWnd::FromHandle(main);
    StackedDialog outer("outer", mainWnd);
    StackedDialog inner("inner", mainWnd);
    INT_PTR innerResult = 0;
    uitest::Script script;
    script.Add(
        [&] {
            // Waits for what is expected: a loaded machine may take seconds to map a window.
            ASSERT_TRUE(PumpUntil([&] { return Viewable(outer.m_hWnd) && OnTopOnServer(outer.m_hWnd); },
                                  kShownWithin))
                << "the outer dialog is not shown on top";
            const POINT c = CentreOf(outer.m_hWnd), m = CentreOf(main);
            EXPECT_NEAR(c.x, m.x, 1);
            EXPECT_NEAR(c.y, m.y, 1);
            innerResult = inner.DoModal();
        },
        [&] { return outer.m_hWnd && IsWindowVisible(outer.m_hWnd); });
    script.Add(
        [&] {
            ASSERT_TRUE(PumpUntil([&] { return Viewable(inner.m_hWnd) && OnTopOnServer(inner.m_hWnd); },
                                  kShownWithin))
                << "the inner dialog is not shown on top";
            EXPECT_EQ(GetActiveWindow(), inner.m_hWnd);
            EXPECT_FALSE(IsWindowEnabled(main));
            RECT r{};
            GetWindowRect(main, &r);
            EXPECT_TRUE(
                SaveScreenPng(r, (testsupport::PictureFolder() / "gtk_modal_over_modal.png").string()));
            inner.EndDialog(IDOK);
        },
        [&] { return inner.m_hWnd && IsWindowVisible(inner.m_hWnd); });
    script.Add([&] {
        EXPECT_EQ(innerResult, IDOK);
        EXPECT_TRUE(PumpUntil(
            [&] { return GetActiveWindow() == outer.m_hWnd && OnTopOnServer(outer.m_hWnd); }, kShownWithin))
            << "the outer dialog went under the main window";
        uitest::Log::Get().Watch({WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR});
        // The server gives the main window the focus, as a window manager or X itself may.
        FocusOnServer(main);
        PumpFor(300);
        EXPECT_EQ(GetActiveWindow(), outer.m_hWnd);
        EXPECT_TRUE(OnTopOnServer(outer.m_hWnd));
        // A click on the main window beside the dialog, then keys.
        RECT r{};
        GetWindowRect(main, &r);
        FakeClick(POINT{r.left + 40, r.bottom - 40});
        PumpFor(300);
        EXPECT_EQ(GetActiveWindow(), outer.m_hWnd);
        EXPECT_TRUE(OnTopOnServer(outer.m_hWnd));
        EXPECT_EQ(uitest::Log::Get().Count(main, WM_LBUTTONDOWN), 0);
        GetWindowRect(main, &r);
        EXPECT_TRUE(SaveScreenPng(r, (testsupport::PictureFolder() / "gtk_modal_after_inner.png").string()));
        // Escape reaches the dialog, not the main window.
        FakeKeyPress(XK_Escape);
    });
    script.Start(20);
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(uitest::Log::Get().Count(main, WM_KEYDOWN), 0);
    EXPECT_EQ(uitest::Log::Get().Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(main);
}

// Last in the file: it ends the X server of the test program.
TEST_F(GtkDisplayTest, LosingTheDisplayEndsTheLoopWithQuit) {
    HWND top = uitest::CreateTop(RECT{100, 100, 500, 400});
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    StopServer();
    // The loop ends as on any other quit: WM_QUIT arrives instead of the process vanishing.
    PumpUntil([] { return false; }, 5000);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit path still works on the dead connection.
    EXPECT_TRUE(DestroyWindow(top));
    PumpFor(50);
}

}  // namespace

// Mouse routing (pointer, capture, leave and hover), double clicks, activation, keyboard
// focus, key messages and GBK text as WM_CHAR bytes.
#include "UiTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <thread>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

class InputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two borderless windows side by side: client coordinates are window coordinates.
        a = CreateTop(RECT{100, 100, 300, 300}, WS_POPUP | WS_VISIBLE, "a");
        b = CreateTop(RECT{300, 100, 500, 300}, WS_POPUP | WS_VISIBLE, "b");
        Drain();
        Log::Get().Clear();
    }
    std::vector<Logged> Of(UINT message) {
        std::vector<Logged> out;
        for (const Logged& e : Log::Get().Entries()) {
            if (e.message == message) out.push_back(e);
        }
        return out;
    }
    HWND a = nullptr;
    HWND b = nullptr;
};

TEST_F(InputTest, MouseGoesToTheWindowUnderThePointerInClientCoordinates) {
    Log::Get().Watch({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    hl::MouseMove(POINT{150, 120});
    hl::MouseMove(POINT{350, 130});
    Drain();
    auto moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, a);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 20);
    EXPECT_EQ(moves[1].hwnd, b);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), 50);
    hl::MouseDown(POINT{360, 140});
    Drain();
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, b);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    hl::MouseUp(POINT{360, 140});
    Drain();
}

TEST_F(InputTest, CaptureRoutesTheMouseToTheCapturingWindowUntilReleased) {
    Log::Get().Watch({WM_MOUSEMOVE, WM_CAPTURECHANGED, WM_LBUTTONUP});
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    hl::MouseMove(POINT{400, 200});  // over b
    hl::MouseUp(POINT{400, 200});
    Drain();
    auto moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, a);
    // Client coordinates of the capturing window, outside its client area.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 300);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 100);
    EXPECT_EQ(Of(WM_LBUTTONUP).at(0).hwnd, a);

    EXPECT_TRUE(ReleaseCapture());
    auto changed = Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, a);
    EXPECT_EQ(changed[0].lParam, 0);
    Log::Get().Clear();
    Log::Get().Watch({WM_MOUSEMOVE, WM_CAPTURECHANGED});
    hl::MouseMove(POINT{410, 210});
    Drain();
    EXPECT_EQ(Of(WM_MOUSEMOVE).at(0).hwnd, b);

    // Capture moving to another window tells the old one who took it.
    SetCapture(a);
    SetCapture(b);
    changed = Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, a);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), b);
    ReleaseCapture();
}

TEST_F(InputTest, MouseLeaveComesOnceAfterTrackMouseEventWhenThePointerLeaves) {
    Log::Get().Watch({WM_MOUSELEAVE, WM_MOUSEHOVER});
    hl::MouseMove(POINT{150, 150});
    Drain();
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    hl::MouseMove(POINT{160, 160});  // still inside
    Drain();
    EXPECT_EQ(Log::Get().Count(a, WM_MOUSELEAVE), 0);
    hl::MouseMove(POINT{350, 150});  // into b
    hl::MouseMove(POINT{360, 150});
    Drain();
    EXPECT_EQ(Log::Get().Count(a, WM_MOUSELEAVE), 1);
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.dwFlags, 0u);  // tracking ended with the notice

    // Asking to track a window the pointer is not over gives the notice at once.
    TRACKMOUSEEVENT away{sizeof away, TME_LEAVE, a, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&away));
    Drain();
    EXPECT_EQ(Log::Get().Count(a, WM_MOUSELEAVE), 2);

    // Hover fires after the pointer rests, with client coordinates.
    TRACKMOUSEEVENT hover{sizeof hover, TME_HOVER, b, 20};
    ASSERT_TRUE(TrackMouseEvent(&hover));
    PumpFor([&] { return Log::Get().Count(b, WM_MOUSEHOVER) == 1; });
    auto hovers = Of(WM_MOUSEHOVER);
    EXPECT_EQ(GET_X_LPARAM(hovers[0].lParam), 60);
    EXPECT_EQ(GET_Y_LPARAM(hovers[0].lParam), 50);
}

// Hiding a window changes the window under a pointer that stays still: a tracked window inside
// the hidden one hears the leave then, not at the next move; hiding another window tells nothing.
TEST_F(InputTest, HidingTheWindowUnderThePointerSendsTheLeaveOfATrackedWindowInsideIt) {
    HWND inner = CreateWindowEx(0, TestClass(false), "inner", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, a,
                                nullptr, nullptr, nullptr);
    Drain();
    Log::Get().Watch({WM_MOUSELEAVE});
    hl::MouseMove(POINT{150, 150});  // over inner
    Drain();
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, inner, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    ShowWindow(b, SW_HIDE);
    Drain();
    EXPECT_EQ(Log::Get().Count(inner, WM_MOUSELEAVE), 0);
    ShowWindow(a, SW_HIDE);  // the parent goes, the pointer stays
    Drain();
    EXPECT_EQ(Log::Get().Count(inner, WM_MOUSELEAVE), 1);
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.dwFlags, 0u);
    ShowWindow(a, SW_SHOW);
    hl::MouseMove(POINT{152, 152});
    Drain();
    EXPECT_EQ(Log::Get().Count(inner, WM_MOUSELEAVE), 1);  // tracking ended with the notice
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndComeWithinTheTimeAndDistance) {
    HWND plain = CreateWindowEx(0, TestClass(false), "plain", WS_POPUP | WS_VISIBLE, 100, 400, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    Drain();
    Log::Get().Clear();
    Log::Get().Watch({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    hl::DoubleClick(POINT{150, 150});  // a: CS_DBLCLKS
    hl::DoubleClick(POINT{150, 450});  // plain: no CS_DBLCLKS
    Drain();
    EXPECT_EQ(Log::Get().Messages(a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    EXPECT_EQ(Log::Get().Messages(plain), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    Log::Get().Clear();
    Log::Get().Watch({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    // Too far apart: two single clicks.
    hl::Click(POINT{150, 150});
    hl::Click(POINT{170, 150});
    Drain();
    EXPECT_EQ(Log::Get().Messages(a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// Input that arrives faster than the loop takes it: a press and its release are queued before
// the press is handled, and the press's handler takes the capture (as a button does). The
// window of each queued message is the one the capture of the moment it is taken names, as on
// Windows: no click is lost and no window keeps the capture.
TEST_F(InputTest, QueuedMouseInputFollowsTheCaptureOfTheMomentItIsTaken) {
    enum Kind { Down, Up, Move, TakeOne };
    struct Step {
        Kind kind;
        POINT at;
    };
    constexpr POINT kOnA{150, 150}, kOnB{400, 150};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<UINT> toA, toB;
    } cases[] = {
        // The next click (the pointer's move to it, its press) is queued while a still holds the
        // capture of the first: it reaches b.
        {"a click queued behind a click in another window",
         {{Down, kOnA}, {TakeOne, {}}, {Up, kOnA}, {Down, kOnB}, {TakeOne, {}}, {Up, kOnB}},
         {WM_LBUTTONDOWN, WM_LBUTTONUP},
         {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        // The pointer leaves a before a's press is handled: the capture brings the move and the
        // release back to a.
        {"a drag out of the window queued before the press is handled",
         {{Down, kOnA}, {Move, kOnB}, {Up, kOnB}},
         {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP},
         {}},
    };
    auto captureWhilePressed = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONDOWN) SetCapture(hwnd);
        if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
        return std::nullopt;
    };
    Log::Get().SetHandler(a, captureWhilePressed);
    Log::Get().SetHandler(b, captureWhilePressed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::MouseMove(c.steps.front().at);
        Drain();
        Log::Get().Watch({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
        for (const Step& step : c.steps) {
            if (step.kind == Down) hl::MouseDown(step.at);
            if (step.kind == Up) hl::MouseUp(step.at);
            if (step.kind == Move) hl::MouseMove(step.at);
            if (step.kind == TakeOne) {
                MSG msg{};
                ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
                DispatchMessage(&msg);
            }
        }
        Drain();
        EXPECT_EQ(Log::Get().Messages(a), c.toA);
        EXPECT_EQ(Log::Get().Messages(b), c.toB);
        EXPECT_EQ(GetCapture(), nullptr);
        ReleaseCapture();
    }
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesIt) {
    SetActiveWindow(a);
    Drain();
    Log::Get().Clear();
    Log::Get().Watch({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_LBUTTONDOWN});
    hl::Click(POINT{400, 200});
    Drain();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    std::vector<UINT> bSeq = Log::Get().Messages(b);
    std::vector<UINT> expected{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN};
    EXPECT_EQ(bSeq, expected);
    auto activates = Of(WM_ACTIVATE);
    ASSERT_EQ(activates.size(), 2u);
    EXPECT_EQ(activates[0].hwnd, a);
    EXPECT_EQ(LOWORD(activates[0].wParam), WA_INACTIVE);
}

// A window leaving hands the activation to its owner, else to a window below it, never to one
// above it: a notice kept on top at the corner of the screen, shown without activation, stays
// inactive while a dialog under it closes with its owner still disabled, and is passed over
// when nothing below can take the activation.
TEST_F(InputTest, AWindowLeavingNeverActivatesANoticeAboveIt) {
    HWND notice = CreateTop(RECT{600, 500, 700, 560}, WS_POPUP, "notice", WS_EX_TOPMOST);
    ShowWindow(notice, SW_SHOWNOACTIVATE);
    SetActiveWindow(a);
    Drain();
    for (bool belowEnabled : {true, false}) {
        SCOPED_TRACE(belowEnabled ? "a window below can take it" : "nothing below can take it");
        EnableWindow(b, belowEnabled);
        HWND dialog = CreateWindowEx(0, TestClass(), "dialog", WS_POPUP | WS_CAPTION, 150, 150, 200, 120, a,
                                     nullptr, nullptr, nullptr);
        ShowWindow(dialog, SW_SHOW);
        EnableWindow(a, FALSE);  // as a modal run holds its owner
        Drain();
        ASSERT_EQ(GetActiveWindow(), dialog);
        Log::Get().Clear();
        Log::Get().Watch({WM_ACTIVATE});
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Drain();
        EXPECT_EQ(Log::Get().Messages(notice), std::vector<UINT>{});
        EXPECT_EQ(GetActiveWindow(), belowEnabled ? b : nullptr);
        EnableWindow(a, TRUE);
        SetActiveWindow(a);
        DestroyWindow(dialog);
        Drain();
        EXPECT_EQ(GetActiveWindow(), a);
    }
    EnableWindow(b, TRUE);
    DestroyWindow(notice);
}

TEST_F(InputTest, FocusMovesWithKillThenSetAndTextArrivesAsGbkBytes) {
    HWND e1 = CreateChild(a, RECT{10, 10, 100, 30}, 1);
    HWND e2 = CreateChild(a, RECT{10, 40, 100, 60}, 2);
    Drain();
    SetFocus(e1);
    Log::Get().Clear();
    Log::Get().Watch({WM_SETFOCUS, WM_KILLFOCUS, WM_CHAR});
    EXPECT_EQ(SetFocus(e2), e1);
    auto entries = Log::Get().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].hwnd, e1);
    EXPECT_EQ(entries[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(reinterpret_cast<HWND>(entries[0].wParam), e2);
    EXPECT_EQ(entries[1].hwnd, e2);
    EXPECT_EQ(entries[1].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(reinterpret_cast<HWND>(entries[1].wParam), e1);

    Log::Get().Clear();
    Log::Get().Watch({WM_CHAR});
    hl::TypeUtf8(testsupport::U8(u8"中a"));
    Drain();
    auto chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    for (const auto& c : chars) EXPECT_EQ(c.hwnd, e2);
    std::string gbk = platform::Utf8ToGbk(testsupport::U8(u8"中"));
    ASSERT_EQ(gbk.size(), 2u);
    EXPECT_EQ(chars[0].wParam, static_cast<unsigned char>(gbk[0]));  // lead byte first
    EXPECT_EQ(chars[1].wParam, static_cast<unsigned char>(gbk[1]));
    EXPECT_EQ(chars[0].wParam, 0xD6u);
    EXPECT_EQ(chars[1].wParam, 0xD0u);
    EXPECT_EQ(chars[2].wParam, static_cast<WPARAM>('a'));
}

TEST_F(InputTest, KeysBecomeKeyMessagesAndTranslatedCharactersWithKeyState) {
    SetFocus(a);
    Drain();
    Log::Get().Clear();
    Log::Get().Watch({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR});
    SHORT shiftInHandler = 0;
    Log::Get().SetHandler(a, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && wp == 'Q') shiftInHandler = GetKeyState(VK_SHIFT);
        return std::nullopt;
    });
    hl::KeyDown(VK_SHIFT);
    hl::PressKey('Q');
    hl::KeyUp(VK_SHIFT);
    hl::PressKey('1');
    hl::PressKey(VK_RETURN);
    Drain();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Logged& e : Log::Get().Entries()) got.emplace_back(e.message, e.wParam);
    std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_KEYDOWN, VK_SHIFT},  {WM_KEYDOWN, 'Q'}, {WM_CHAR, 'Q'},       {WM_KEYUP, 'Q'},
        {WM_KEYUP, VK_SHIFT},    {WM_KEYDOWN, '1'}, {WM_CHAR, '1'},       {WM_KEYUP, '1'},
        {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},   {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(got, expected);
    EXPECT_LT(shiftInHandler, 0);  // high bit: down while the key message was handled
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // With Alt held, keys are system keys.
    Log::Get().Clear();
    Log::Get().Watch({WM_SYSKEYDOWN, WM_SYSCHAR});
    hl::KeyDown(VK_MENU);
    hl::PressKey('X');
    hl::KeyUp(VK_MENU);
    Drain();
    auto sys = Log::Get().Messages(a);
    EXPECT_EQ(sys, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
}

TEST_F(InputTest, TheCursorComesFromTheClassOrTheFrameEdgeUnderThePointer) {
    HWND framed = CreateTop(RECT{600, 100, 800, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "framed");
    Drain();
    auto& display = platform::display::InstallHeadless();
    hl::MouseMove(POINT{700, 200});  // client: the class cursor (the arrow)
    EXPECT_EQ(platform::ui::StandardCursorId(display.LastCursor()), 32512);
    hl::MouseMove(POINT{601, 200});                                          // left sizing edge
    EXPECT_EQ(platform::ui::StandardCursorId(display.LastCursor()), 32644);  // IDC_SIZEWE
    // A window answering WM_SETCURSOR itself keeps its own shape.
    Log::Get().SetHandler(framed, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_SETCURSOR) return std::nullopt;
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    });
    hl::MouseMove(POINT{700, 210});
    EXPECT_EQ(platform::ui::StandardCursorId(display.LastCursor()), 32649);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(InputTest, ARightClickAsksForAContextMenuThatClimbsToTheParent) {
    HWND child = CreateChild(a, RECT{10, 10, 100, 100}, 1);
    Drain();
    Log::Get().Watch({WM_CONTEXTMENU});
    hl::Click(POINT{130, 130}, 1);
    Drain();
    auto menus = Log::Get().Entries();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].hwnd, child);
    EXPECT_EQ(menus[1].hwnd, a);
    EXPECT_EQ(reinterpret_cast<HWND>(menus[1].wParam), child);
    EXPECT_EQ(GET_X_LPARAM(menus[1].lParam), 130);  // screen coordinates
}

// Keys typed faster than the program handles them wait in the queue; the first one may move
// the focus (a digit opening a search box), and the rest must reach the new focus, not the
// window that had it when they were typed.
TEST_F(InputTest, QueuedInputGoesToTheFocusOfTheMomentItIsTaken) {
    HWND view = CreateChild(a, RECT{10, 10, 100, 100}, 1);
    HWND box = CreateChild(a, RECT{10, 110, 100, 130}, 2);
    SetFocus(view);
    Drain();
    Log::Get().Clear();
    Log::Get().Watch({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_MOUSEWHEEL});
    Log::Get().SetHandler(view, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR && wp == '6') SetFocus(box);
        return std::nullopt;
    });
    hl::TypeUtf8("600");
    hl::Wheel(POINT{150, 150}, 120);
    Drain();
    struct Case {
        UINT message;
        WPARAM wParam;
        HWND hwnd;
    };
    std::vector<Case> expected{{WM_CHAR, '6', view},
                               {WM_CHAR, '0', box},
                               {WM_CHAR, '0', box},
                               {WM_MOUSEWHEEL, 0, box},
                               {WM_MOUSEWHEEL, 0, a}};
    auto got = Log::Get().Entries();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, expected[i].message);
        if (expected[i].message == WM_CHAR) {
            EXPECT_EQ(got[i].wParam, expected[i].wParam);
        }
        EXPECT_EQ(got[i].hwnd, expected[i].hwnd);
    }

    // With nobody focused when the loop takes them, keys go to the active window as system keys.
    Log::Get().Clear();
    Log::Get().Watch({WM_KEYDOWN, WM_SYSKEYDOWN});
    Log::Get().SetHandler(box, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && wp == 'A') SetFocus(nullptr);
        return std::nullopt;
    });
    SetFocus(box);
    HWND active = GetActiveWindow();
    ASSERT_EQ(active, a);
    hl::PressKey('A');
    hl::PressKey('B');
    Drain();
    std::vector<std::pair<HWND, UINT>> keys;
    for (const Logged& e : Log::Get().Entries()) keys.emplace_back(e.hwnd, e.message);
    EXPECT_EQ(keys, (std::vector<std::pair<HWND, UINT>>{{box, WM_KEYDOWN}, {active, WM_SYSKEYDOWN}}));
}

// A key that opens a modal window leaves the thread, for a moment, with no window that takes
// keys: keys released then reach no window, yet count as released, so that a Ctrl of the
// shortcut is not held for the modal window's text.
TEST_F(InputTest, KeysReleasedWhileNoWindowTakesKeysAreReleased) {
    SetFocus(a);
    Drain();
    Log::Get().Clear();
    Log::Get().Watch({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    Log::Get().SetHandler(a, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && wp == 'F') EnableWindow(a, FALSE);
        return std::nullopt;
    });
    hl::KeyDown(VK_CONTROL);
    hl::PressKey('F');
    hl::KeyUp(VK_CONTROL);
    Drain();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Logged& e : Log::Get().Entries()) got.emplace_back(e.message, e.wParam);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'F'}}));
    for (int vk : {static_cast<int>(VK_CONTROL), static_cast<int>('F')}) EXPECT_GE(GetKeyState(vk), 0) << vk;
    EnableWindow(a, TRUE);
}

TEST_F(InputTest, TheWheelGoesToTheFocusAndUnhandledItClimbsToTheParent) {
    HWND child = CreateChild(a, RECT{10, 10, 100, 100}, 1);
    SetFocus(child);
    Log::Get().Watch({WM_MOUSEWHEEL});
    hl::Wheel(POINT{450, 150}, -120);  // over b, but b does not have the focus
    Drain();
    auto wheels = Log::Get().Entries();
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, child);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), 450);  // screen coordinates
    EXPECT_EQ(wheels[1].hwnd, a);
}

TEST_F(InputTest, AShapedWindowIsHitOnlyInsideItsRegion) {
    SetWindowRgn(a, CreateEllipticRgn(0, 0, 200, 200), TRUE);
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), a);        // centre
    EXPECT_EQ(WindowFromPoint(POINT{102, 102}), nullptr);  // corner, outside the ellipse
    HRGN copy = CreateRectRgn(0, 0, 1, 1);
    EXPECT_NE(GetWindowRgn(a, copy), 0);
    DeleteObject(copy);
}

TEST_F(InputTest, ClipCursorKeepsThePointerInside) {
    RECT clip{100, 100, 200, 200};
    ClipCursor(&clip);
    hl::MouseMove(POINT{500, 50});
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 199);
    EXPECT_EQ(pt.y, 100);
    ClipCursor(nullptr);
    hl::MouseMove(POINT{500, 50});
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 500);
}

}  // namespace

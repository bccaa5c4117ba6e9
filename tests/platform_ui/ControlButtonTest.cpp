// Buttons operated with the mouse and keyboard: clicks, check states, radio groups, owner draw.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/Button.h"
#include "platform/gdi/Dc.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;

namespace {

// Drives real button windows with simulated mouse and keyboard input, then checks the WM_COMMAND
// codes the host recorded, the button states and the painted pixels. Plain buttons come from Make,
// which returns the window handle and keeps the CButton in owned until TearDown; the owner-draw
// test uses a local object instead. Raw hl mouse calls are followed by PumpPending before their
// result is checked. The host's record builds up during a test, so counts run on until Clear.
class ButtonTest : public ControlTest {
protected:
    HWND Make(const char* text, DWORD style, int id, RECT r) {
        CButton* b = new CButton;
        // The vector takes ownership before Create runs, so the object is released in TearDown
        // even if creation fails. EXPECT_TRUE only records such a failure, and the test goes on
        // with whatever handle the object holds.
        owned.emplace_back(b);
        EXPECT_TRUE(b->Create(text, style | WS_CHILD | WS_VISIBLE, r, &host, static_cast<UINT>(id)));
        return b->m_hWnd;
    }
    std::vector<std::unique_ptr<CButton>> owned;

    void TearDown() override {
        // The buttons were created as children of host, so they are released before the base class
        // does its own cleanup.
        owned.clear();
        ControlTest::TearDown();
    }
};

TEST_F(ButtonTest, PushButtonClicksOnlyWhenReleasedOverIt) {
    HWND b = Make("确定", BS_PUSHBUTTON | WS_TABSTOP, 100, RECT{10, 10, 90, 36});
    ClickControl(b);
    EXPECT_EQ(host.Count(100, WM_COMMAND, BN_CLICKED), 1);
    EXPECT_EQ(::GetFocus(), b) << "a click gives the button the focus";

    // Pressed, dragged off and released outside: no click, and the button is up again.
    host.Clear();
    POINT inside = hl::ClientToScreenPt(b, uitest::ClientCenter(b));
    hl::MouseDown(inside);
    hl::PumpPending();
    EXPECT_TRUE(::SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The button is 80 wide, so its centre is at client x 40; adding 200 gives 240, well past the
    // right edge. The height stays the same, so only the sideways move takes the pointer off the
    // button.
    hl::MouseMove(POINT{inside.x + 200, inside.y});
    hl::PumpPending();
    EXPECT_FALSE(::SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    hl::MouseUp(POINT{inside.x + 200, inside.y});
    hl::PumpPending();
    EXPECT_EQ(host.Count(100, WM_COMMAND, BN_CLICKED), 0);

    // Space with the focus clicks; BM_CLICK clicks; a disabled button ignores the mouse.
    Press(VK_SPACE);
    // The focus is still on the button from the first click, so Space reaches it. Counts run on
    // from the Clear above: 1 after Space, 2 after BM_CLICK, and still 2 after the click on the
    // disabled button.
    EXPECT_EQ(host.Count(100, WM_COMMAND, BN_CLICKED), 1);
    ::SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(host.Count(100, WM_COMMAND, BN_CLICKED), 2);
    ::EnableWindow(b, FALSE);
    ClickControl(b);
    EXPECT_EQ(host.Count(100, WM_COMMAND, BN_CLICKED), 2);
}

TEST_F(ButtonTest, CheckBoxesCycleTheirStates) {
    struct Case {
        DWORD style;
        std::vector<int> states;  // after each of three clicks
    };
    // Each box starts unchecked. The three-state style goes 0, 1, 2 (BST_INDETERMINATE) and back
    // to 0, while the two-state one goes 0, 1, 0, 1.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0}},
        {BS_CHECKBOX, {0, 0, 0}},  // the parent decides: the click only notifies
    };
    // Each style gets its own id (200, 201, 202), so the count of 3 below belongs to one box
    // without clearing the host. All boxes share one rectangle, which is why each window is
    // destroyed before the next is made.
    int id = 200;
    for (const Case& c : cases) {
        HWND b = Make("选项", c.style, id, RECT{10, 50, 150, 70});
        for (int expected : c.states) {
            ClickControl(b);
            EXPECT_EQ(::SendMessage(b, BM_GETCHECK, 0, 0), expected) << "style " << c.style;
        }
        EXPECT_EQ(host.Count(id, WM_COMMAND, BN_CLICKED), 3);
        ::DestroyWindow(b);
        ++id;
    }
    // BM_SETCHECK keeps to the states a style has.
    HWND two = Make("二态", BS_AUTOCHECKBOX, 210, RECT{10, 50, 150, 70});
    ::SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    // The two-state style has no third state, so asking for 2 leaves it at 1.
    EXPECT_EQ(::SendMessage(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND push = Make("按钮", BS_PUSHBUTTON, 211, RECT{10, 80, 150, 100});
    ::SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(::SendMessage(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, AutoRadioButtonsClearTheirGroupOnly) {
    // WS_GROUP starts a group that runs up to the next control with that style: a1, a2 and a3 form
    // one group, and b1 begins another.
    HWND a1 = Make("甲", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 301, RECT{10, 10, 100, 30});
    HWND a2 = Make("乙", BS_AUTORADIOBUTTON | BS_NOTIFY, 302, RECT{10, 40, 100, 60});
    HWND a3 = Make("丙", BS_AUTORADIOBUTTON, 303, RECT{10, 70, 100, 90});
    HWND b1 = Make("丁", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 304, RECT{200, 10, 300, 30});
    // Children are created on top: put them in creation order, as a dialog template would.
    for (HWND h : {a1, a2, a3, b1})
        ::SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessage(b1, BM_SETCHECK, BST_CHECKED, 0);
    ClickControl(a1);
    ClickControl(a3);
    EXPECT_EQ(::SendMessage(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessage(a3, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessage(b1, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
    // The checked radio button is its group's tab stop.
    EXPECT_TRUE(::GetWindowLong(a3, GWL_STYLE) & WS_TABSTOP);
    // a1 was created with WS_TABSTOP and a3 without it, so these two checks show that the style
    // moved along with the check mark.
    EXPECT_FALSE(::GetWindowLong(a1, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(host.Count(303, WM_COMMAND, BN_CLICKED), 1);
    // A double click on a radio button with BS_NOTIFY notifies it.
    hl::DoubleClick(hl::ClientToScreenPt(a2, uitest::ClientCenter(a2)));
    hl::PumpPending();
    EXPECT_EQ(host.Count(302, WM_COMMAND, BN_DOUBLECLICKED), 1);
}

class RecordingButton : public CButton {
public:
    // One entry per draw request, in order, so back() is the state painted last.
    std::vector<UINT> states;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        states.push_back(dis->itemState);
        CDC* dc = CDC::FromHandle(dis->hDC);
        // The fill colour carries the selected state, which lets the test read it back from a
        // single pixel.
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
};

TEST_F(ButtonTest, OwnerDrawButtonsDrawThemselvesThroughReflection) {
    RecordingButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 60, 40}, &host, 400));
    hl::PumpPending();
    // ASSERT rather than EXPECT, because the later back() calls are undefined on an empty vector.
    ASSERT_FALSE(b.states.empty());
    EXPECT_EQ(hl::ClientPixel(b.m_hWnd, POINT{5, 5}), RGB(0, 0, 255));
    POINT p = hl::ClientToScreenPt(b.m_hWnd, POINT{5, 5});
    hl::MouseDown(p);
    hl::PumpPending();
    EXPECT_TRUE(b.states.back() & ODS_SELECTED);
    // Pressing the mouse also gives the button the focus, so the redraw reports both flags.
    EXPECT_TRUE(b.states.back() & ODS_FOCUS);
    EXPECT_EQ(hl::ClientPixel(b.m_hWnd, POINT{5, 5}), RGB(255, 0, 0));
    hl::MouseUp(p);
    hl::PumpPending();
    EXPECT_FALSE(b.states.back() & ODS_SELECTED);
    EXPECT_EQ(host.Count(400, WM_COMMAND, BN_CLICKED), 1);
    b.EnableWindow(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(b.states.back() & ODS_DISABLED);
}

TEST_F(ButtonTest, NotifyStyleReportsFocus) {
    HWND a = Make("通知", BS_PUSHBUTTON | BS_NOTIFY, 500, RECT{10, 10, 90, 36});
    HWND b = Make("其他", BS_PUSHBUTTON, 501, RECT{100, 10, 180, 36});
    ::SetFocus(a);
    ::SetFocus(b);
    // Moving the focus from a to b gives a its two codes in this order. b also gains the focus but
    // lacks BS_NOTIFY, so it reports nothing.
    EXPECT_EQ(host.Codes(500), (std::vector<UINT>{BN_SETFOCUS, BN_KILLFOCUS}));
    EXPECT_TRUE(host.Codes(501).empty());
}

}  // namespace

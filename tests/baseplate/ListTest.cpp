// mo_list inside a window: layout of fixed and scrolling parts, keys, scrolling, the selected
// cell and the cells drawn through MO_DRAWITEM.
#include "outside/baseplate/Baseplate.h"

#include "platform/controls/ScrollBar.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Msg.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// A list of 1 fixed and 30 scrolling rows of 20 pixels, 2 fixed and 8 scrolling columns of 50.
class RecordingList : public mo_list {
public:
    // Draw requests are recorded and end here with true, so the base class does not see them;
    // selection changes are counted and still passed on to it.
    bool process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == MO_DRAWITEM) {
            drawn.insert({reinterpret_cast<mo_draw_item*>(wParam)->id.row,
                          reinterpret_cast<mo_draw_item*>(wParam)->id.col});
            return true;
        }
        if (message == MO_SELCHANGED) ++selChanges;
        return mo_list::process_message(message, wParam, lParam, result);
    }
    // A set, so a cell drawn twice counts once.
    std::set<std::pair<int, int>> drawn;
    int selChanges = 0;
};

class Host : public CWnd {
public:
    mo_manager manager;
    RecordingList list;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // The manager gets each message first, and its result is final when it handles one; the
        // rest goes to CWnd.
        if (manager.handle_message(message, wParam, lParam, &result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "list", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        host.manager.set_hwnd(host.m_hWnd);
        ASSERT_TRUE(host.list.create(&host.manager, nullptr));
        for (int r = 0; r < 31; ++r) host.list.add_row(20);
        for (int c = 0; c < 10; ++c) host.list.add_col(50);
        host.list.set_fixed_row(1);
        host.list.set_fixed_col(2);
        host.list.set_rect(CRect(0, 0, 300, 200));
    }
    void TearDown() override {
        host.DestroyWindow();
        hl::PumpPending(200);
    }
    Host host;
};

TEST_F(ListTest, LayoutKeysAndScrolling) {
    mo_list& l = host.list;
    // The fixed row takes 20 of the 200 pixels and the other 180 hold nine rows, 1 to 9. Across,
    // 300 - 100 leaves room for four columns, 2 to 5.
    EXPECT_EQ(std::make_pair(l.get_start_row(), l.get_end_row()), std::make_pair(1, 9));
    EXPECT_EQ(std::make_pair(l.get_start_col(), l.get_end_col()), std::make_pair(2, 5));
    EXPECT_EQ(l.cell_rect(0, 3), CRect(150, 0, 200, 20));
    // x 160 lies in column 3 (150 to 199) and y 25 in row 1 (20 to 39).
    EXPECT_EQ(l.calculte_xy(CPoint(160, 25)), (mo_item_id{1, 3}));

    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        mo_item_id select;
        int startRow;
    } steps[] = {
        {"down", WM_KEYDOWN, VK_DOWN, {1, 0}, 1},
        {"page down", WM_KEYDOWN, VK_NEXT, {10, 0}, 2},
        {"end", WM_KEYDOWN, VK_END, {30, 0}, 22},
        {"home", WM_KEYDOWN, VK_HOME, {1, 0}, 1},
        {"up stays below the title", WM_KEYDOWN, VK_UP, {1, 0}, 1},
        {"scroll line", WM_VSCROLL, SB_LINEDOWN, {1, 0}, 2},
        {"scroll page", WM_VSCROLL, SB_PAGEDOWN, {1, 0}, 11},
        {"scroll past the end", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 400), {1, 0}, 30},
        {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), {1, 0}, 27},
    };
    ::SetFocus(host.m_hWnd);
    // Each step starts from the state the one before left. Page down moves the selection nine
    // rows, from 1 to 10, and scrolls just far enough to show it, rows 2 to 10. The scroll
    // messages leave the selection alone: a page goes from 2 to 11, position 400 stops at the last
    // row, 30, and one wheel notch goes back three rows to 27.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ::SendMessage(host.m_hWnd, s.message, s.wParam, 0);
        EXPECT_EQ(l.get_select(), s.select);
        EXPECT_EQ(l.get_start_row(), s.startRow);
    }
    // Down, page down, end and home change the selection; up on row 1 and the scroll messages do
    // not.
    EXPECT_EQ(host.list.selChanges, 4);
}

TEST_F(ListTest, ClicksSelectAndPaintingDrawsTheCellsInView) {
    hl::ClickClient(host.m_hWnd, POINT{160, 45});
    hl::PumpPending(200);
    EXPECT_EQ(host.list.get_select(), (mo_item_id{2, 3}));
    // Drops the cells recorded so far, so that only the repaint below is counted.
    host.list.drawn.clear();
    ::InvalidateRect(host.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(host.m_hWnd);
    // Ten rows (title and nine) of six columns (two fixed and four).
    EXPECT_EQ(host.list.drawn.size(), 60u);
    // Column 5 covers x 250 to 299; column 6 would start at 300, outside the list.
    EXPECT_TRUE(host.list.drawn.count({0, 5}));
    EXPECT_FALSE(host.list.drawn.count({0, 6}));
}

}  // namespace

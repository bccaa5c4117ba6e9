// The tab windows side by side in the default colour scheme, written to a PNG for a person to
// look at: both looks of the tab window, the grid tab with red marking and equal cells, the
// scrolling tab row with its arrows (plain and grid) and the vertical simple tab strip.

#include "TabTestSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/widgets/GridTab.h"
#include "src/widgets/SimpleTabWnd.h"
#include "src/widgets/TabWnd.h"
#include "src/widgets/TabWndMoving.h"
#include "support/TestSupport.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

namespace hl = platform::display::headless;

namespace {

TEST(TabGalleryTest, EveryTabWindowInBothLooks) {
    platform::display::InstallHeadless();
    g_MyGetDefaultUiColor(g_MyUiColor);
    tabtest::Recorder host;
    ASSERT_TRUE(host.Make(CRect(0, 0, 640, 330), "tabs"));
    const char* const captions[] = {"沪深A股",  "上证指数", "深证成指", "创业板",
                                    "期货现货", "港股通",   "美股"};

    CTabWnd up, down;
    up.SetDirection(0);
    down.SetDirection(1);
    int y = 10;
    for (CTabWnd* tab : {&up, &down}) {
        ASSERT_TRUE(tab->Create(WS_CHILD | WS_VISIBLE | TCS_HOTTRACK, CRect(10, y, 590, y + 22), &host, 1));
        for (const char* c : captions) tab->InsertItem(tab->GetItemCount(), c);
        tab->SetCurSel(2);
        y += 32;
    }

    CmyGridTab grid, equal;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(10, y, 590, y + 22), &host, 2));
    for (const char* c : captions) grid.InsertItem(grid.GetItemCount(), c);
    grid.set_border_left(true);
    grid.AddRedTabStr("创业板");
    grid.AddRedTabStr("美股");
    grid.RedTab(true);
    y += 32;
    equal.equal_width = true;
    ASSERT_TRUE(equal.Create(WS_CHILD | WS_VISIBLE, CRect(10, y, 330, y + 22), &host, 3));
    for (const char* c : {"分时走势", "技术分析超长标签文字", "F10"})
        equal.InsertItem(equal.GetItemCount(), c);
    equal.SetCurSel(1);
    y += 32;

    CTabWnd_Moving plainRow, gridRow(true);
    for (CTabWnd_Moving* row : {&plainRow, &gridRow}) {
        ASSERT_TRUE(row->Create(CRect(0, 0, 10, 10), &host, 4, nullptr));
        for (const char* c : captions) row->InsertItem(1000, c);
        row->set_border_left(true);
        row->my_movewindow(CRect(10, y, 330, y + 22));
        row->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));  // scroll one tab
        row->SetCurSel(3);
        y += 32;
    }

    CSimpleTabWnd strip;
    ASSERT_TRUE(strip.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(600, 10, 630, 320), &host, 5));
    strip.AddItem("分时图");
    strip.AddItem("K线", 4);
    strip.AddItem("成交明细");
    strip.SetActive(1);

    hl::PumpPending(500);
    // The selected tab of the first look takes the selected-tab colour.
    CRect sel;
    up.GetItemRect(2, &sel);
    EXPECT_EQ(hl::ClientPixel(up.m_hWnd, {sel.left + 3, sel.top + 2}), RGB(224, 110, 39));
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "widgets_tabwindows.png").string()));
}

}  // namespace

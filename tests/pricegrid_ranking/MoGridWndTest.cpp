// mo_grid_wnd: binds its manager on creation, answers erasing with 1 and ends 0x363 itself.
#include "RankingFixture.h"

#include "src/pricegrid/MoGridWnd.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Msg.h"

#include <gtest/gtest.h>

namespace {

using MoGridWndTest = ranktest::UiFixture;

TEST_F(MoGridWndTest, MoGridWndBindsItsManagerAndAnswersTheIdleUpdate) {
    mo_grid_wnd wnd;
    ASSERT_TRUE(wnd.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &host, 5));
    EXPECT_EQ(wnd.manager.get_hwnd(), wnd.m_hWnd);
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, mo_grid_wnd::kIdleUpdateCmdUi, 0, 0), 0);
    wnd.DestroyWindow();
}

}  // namespace

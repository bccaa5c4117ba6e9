// The child view's formula window over the formula library's tree: created hidden beside the
// pages, its own width, and filled from the registry when asked.
#include "src/mktdesk/FormulaPane.h"

#include "src/formulakit/DuiEmbedFormulaWnd.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "FrameFixture.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Follows the formula window from its hidden creation under a bare parent to a click on its close
// button. The registry is emptied and given one formula first, so that the node count after
// FreshFormulaTree is known. The click goes through the headless display's input and must reach
// the registered callback.
TEST(FormulaPaneTest, TheTreeWindowStandsInForTheFormulaWindow) {
    frametest::PrepareChildViewProgram();
    // A fatal assertion in a helper leaves only that helper, so the test has to ask and stop here
    // itself.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    g_MyRemoveIndicators();
    auto* ind = new CIndicator;
    ind->m_strName = "PANEF";
    ind->m_strDesc = "面板";
    ind->m_SubType = 4;
    g_MyAddIndicator(ind);

    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    mktdesk::CEmbedFormulaPane pane;
    EXPECT_EQ(pane.Window(), nullptr);
    ASSERT_TRUE(pane.Create(&parent));
    CWnd* window = pane.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(window->GetParent(), &parent);
    CRect rc;
    window->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), pane.GetWidth());
    EXPECT_EQ(pane.GetWidth(), 260);

    ASSERT_NE(pane.Tree().Tree(), nullptr);  // the shipped skin was found
    pane.FreshFormulaTree();
    EXPECT_EQ(pane.Tree().Tree()->GetCount(), 10);  // nine groups and the one formula
    int closes = 0;
    pane.SetClickCloseBtnCallback([&closes] { ++closes; });
    window->MoveWindow(0, 0, 260, 400);
    window->ShowWindow(SW_SHOW);
    // The button's rectangle is read after the window has been sized, shown and its messages
    // handled, so that the click lands where the button was laid out.
    platform::display::headless::PumpPending();
    const RECT close = pane.Tree().GetPaintManager().FindControl("closebtn")->GetPos();
    platform::display::headless::ClickClient(
        window->m_hWnd, POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    platform::display::headless::PumpPending();
    EXPECT_EQ(closes, 1);
    // The registry is global; emptying it keeps PANEF out of later tests.
    g_MyRemoveIndicators();
    platform::display::headless::DestroyThreadWindows();
}

}  // namespace

// The market monitor's window: made modeless from its library's template with the monitor page
// over the client area; closing or Escape hides it, and it shows again as it was.
#include "views/tapewatch/MarketMonitorDlg.h"

#include "platform/display/Headless.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

namespace hl = platform::display::headless;

namespace {

TEST(MarketMonitorDlgTest, MadeWithItsPageAndHiddenWhenClosed) {
    platform::display::InstallHeadless();
    const HINSTANCE before = AfxGetResourceHandle();
    CMarketMonitorMngDlg* dialog = CMarketMonitorMngDlg::Make(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), before) << "the resource module is restored";
    dialog->ShowWindow(SW_SHOW);
    CString title;
    dialog->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "市场监控");
    ASSERT_TRUE(dialog->Page().GetSafeHwnd());
    CRect client, page;
    dialog->GetClientRect(&client);
    dialog->Page().GetWindowRect(&page);
    EXPECT_EQ(page.Size(), client.Size());

    dialog->SendMessage(WM_CLOSE);
    hl::PumpPending();
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd)) << "closing hides, never destroys";
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->ShowWindow(SW_SHOW);
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    hl::PumpPending();
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd));
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->DestroyWindow();
    delete dialog;
}

}  // namespace

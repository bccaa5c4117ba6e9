// The usage-tips dialog: its caption, the text with its line breaks kept and not editable, the
// close button ending the modal run, and its picture.
#include "src/periodchart/KLineTipsDlg.h"

#include "platform/display/Headless.h"
#include "platform/controls/Button.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hl = platform::display::headless;

namespace {

class KLineTipsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { platform::display::InstallHeadless(); }
    void TearDown() override { hl::DestroyThreadWindows(); }
};

TEST_F(KLineTipsDlgTest, CaptionAndAReadOnlyTextThatKeepsItsLineBreaks) {
    struct Case {
        const char* name;
        const char* caption;
    };
    const char* usage = "1.金叉买入\r\n2.死叉卖出\r\n\r\n参数: N=12";
    // An empty indicator name leaves only the fixed part of the caption.
    for (const Case& c : {Case{"MACD", "MACD指数用法"}, Case{"", "指数用法"}}) {
        SCOPED_TRACE(c.caption);
        CKLineTipsDlg dialog;
        // Name and text are set before Create, since both are read back right after it.
        dialog.SetIndName(c.name);
        dialog.SetIndTips(usage);
        ASSERT_TRUE(dialog.Create(periodchart::IDD_KLINE_TIPS));
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(std::string(caption.GetString()), c.caption);
        CWnd* edit = dialog.GetDlgItem(periodchart::IDC_TIPS_TEXT);
        ASSERT_NE(edit, nullptr);
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(std::string(text.GetString()), usage);
        EXPECT_NE(edit->GetStyle() & ES_READONLY, 0u);
        // Typing into the box changes nothing.
        dialog.ShowWindow(SW_SHOW);
        // Keystrokes go to the focused window, so without this the text would stay unchanged for
        // the wrong reason.
        edit->SetFocus();
        hl::TypeUtf8("abc");
        hl::PressKey(VK_DELETE);
        // The keys must be handled before the text is read again, or the comparison would prove
        // nothing.
        hl::PumpPending();
        edit->GetWindowText(text);
        EXPECT_EQ(std::string(text.GetString()), usage);
        if (c.name[0] != '\0') {
            EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(),
                                          (testsupport::PictureFolder() / "kline_usage_tips.png").string()));
        }
        dialog.DestroyWindow();
    }
}

// The timer callback is a plain function pointer and its lambda cannot capture, so the dialog
// reaches it through this global.
CWnd* g_running = nullptr;

TEST_F(KLineTipsDlgTest, CloseEndsTheModalRun) {
    CKLineTipsDlg dialog;
    dialog.SetIndName("KDJ");
    dialog.SetIndTips("超买超卖");
    g_running = &dialog;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        // A tick may come before the dialog's window exists or after it is gone; it then does
        // nothing and a later tick tries again.
        if (!g_running || !g_running->GetSafeHwnd()) return;
        CWnd* close = g_running->GetDlgItem(IDCANCEL);
        // The click is posted, not sent, so the modal loop handles it after the callback has
        // returned.
        if (close)
            g_running->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(close->GetSafeHwnd()));
    });
    // DoModal blocks here while its message loop delivers the timer's ticks.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    g_running = nullptr;
}

}  // namespace

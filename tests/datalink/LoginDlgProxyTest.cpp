// The login bridge: the dialog of each edition, the skin images of the customised dialog;
// without a dialog every call does nothing; with one, each call reaches it and the bridge
// deletes it once.
#include "src/datalink/LoginDlgProxy.h"

#include "src/datalink/CustomLoginDlg.h"
#include "src/datalink/HbvltLogOnDlg.h"
#include "src/datalink/LoginDlg.h"

#include "src/appstate/GlobalState.h"

#include "tests/datalink/LoginUiSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the login bridge from outside and checks what arrives at the dialog behind it. Two tests
// swap the dialog the bridge made, for none or for a recording fake, and compare the log the fake
// writes here. The others keep the dialog the constructor picked, so they set g_MySysVerType, and
// write the skin files, before building a bridge. The log and the edition are globals shared
// between tests: the log is cleared at the start of each test that reads it, and the edition is
// put back to 0 at the end.
std::vector<std::string> g_proxyCalls;

// Stands in for a real dialog and turns each call into one line of text, so a single vector
// comparison checks the arguments, the order and the number of calls.
class FakeLoginDlg : public CLoginDlgBase {
public:
    // Runs when the bridge deletes the dialog through its base pointer, so the log shows the
    // deletion as well as the calls.
    ~FakeLoginDlg() override { g_proxyCalls.push_back("deleted"); }
    void SetProgressText(CString text) override {
        g_proxyCalls.push_back("progress " + std::string(text.GetString()));
    }
    void EnableInputs() override { g_proxyCalls.push_back("enable"); }
    void StartFastestSearch() override { g_proxyCalls.push_back("search"); }
    void OnSpeedResult(int status, int delay, float load) override {
        // The load is cast to int because std::to_string on a float would print 100 as
        // "100.000000".
        g_proxyCalls.push_back("result " + std::to_string(status) + " " + std::to_string(delay) + " " +
                               std::to_string(static_cast<int>(load)));
    }
    void ShowPrompt(const char* text) override {
        g_proxyCalls.push_back(std::string("prompt ") + (text ? text : ""));
    }
};

// The inner block ends before the log is read, so the bridge's destructor also runs with a null
// dialog.
TEST(LoginDlgProxyTest, WithoutADialogNothingHappens) {
    g_proxyCalls.clear();
    {
        CLoginDlgProxy bridge;
        // As a bridge whose dialog could not be made.
        delete bridge.m_pLoginDlg;
        bridge.m_pLoginDlg = nullptr;
        EXPECT_EQ(bridge.get_child_view(), nullptr);
        bridge.setProgressState("连接中");
        bridge.InitEnableState();
        bridge.StartSelectHost();
        bridge.OnTestResult(0, 10, 5);
        bridge.set_promt_str("断开");
        // A made-up address that the test only compares. Reading it back shows that the bridge
        // keeps the view itself, without needing a dialog.
        auto* view = reinterpret_cast<CChildView*>(0x10);
        bridge.set_child_view(view);
        EXPECT_EQ(bridge.get_child_view(), view);
    }
    EXPECT_TRUE(g_proxyCalls.empty());
}

TEST(LoginDlgProxyTest, EveryCallReachesTheDialogWhichIsDeletedOnce) {
    g_proxyCalls.clear();
    auto* view = reinterpret_cast<CChildView*>(0x20);
    {
        CLoginDlgProxy bridge;
        // The constructor has already made a dialog; it must be deleted here, because the pointer
        // to it is overwritten below.
        delete bridge.m_pLoginDlg;
        auto* dialog = new FakeLoginDlg;
        // This dialog was not made by the bridge, so its link back has to be set by hand.
        dialog->m_pProxy = &bridge;
        bridge.m_pLoginDlg = dialog;
        bridge.set_child_view(view);
        EXPECT_EQ(dialog->m_pChildView, view);
        bridge.setProgressState("连接中");
        bridge.InitEnableState();
        bridge.StartSelectHost();
        // The result goes in through the CIServerObj interface, to show that the bridge's override
        // is reached through that base too.
        CIServerObj& tester = bridge;
        tester.OnTestResult(1, -1, 100);
        bridge.set_promt_str("断开");
    }
    // "deleted" comes last and once: the block above has ended, and the bridge has destroyed the
    // dialog it was given.
    EXPECT_EQ(g_proxyCalls, (std::vector<std::string>{"progress 连接中", "enable", "search",
                                                      "result 1 -1 100", "prompt 断开", "deleted"}));
}

using LoginBridgeTest = logintest::LoginUiTest;

TEST_F(LoginBridgeTest, EditionChoosesTheDialogAndTheCallsReachIt) {
    struct Case {
        int edition;
        const char* dialog;
    };
    // Neighbouring numbers can differ: 703 gives the customised dialog, while 704 falls to the
    // standard one, as 0 does.
    for (const Case& c :
         {Case{90, "CHbvltLogOnDlg"}, Case{91, "CHbvltLogOnDlg"}, Case{15, "CCustomLoginDlg"},
          Case{700, "CCustomLoginDlg"}, Case{703, "CCustomLoginDlg"}, Case{805, "CCustomLoginDlg"},
          Case{0, "CLoginDlg"}, Case{802, "CCustomLoginDlg"}, Case{704, "CLoginDlg"}}) {
        SCOPED_TRACE(c.edition);
        // Has to be set before the bridge is built, since the dialog is already there and checked
        // right after construction.
        g_MySysVerType = c.edition;
        CLoginDlgProxy bridge;
        ASSERT_NE(bridge.m_pLoginDlg, nullptr);
        // Compares the run-time class name, which tells the exact class where a base pointer would
        // not.
        EXPECT_STREQ(bridge.m_pLoginDlg->GetRuntimeClass()->m_lpszClassName, c.dialog);
        EXPECT_EQ(bridge.m_pLoginDlg->m_pProxy, &bridge);
        EXPECT_EQ(bridge.get_child_view(), nullptr);
    }

    // The precious-metals dialog takes the progress text; the customised one starts its search.
    g_MySysVerType = 90;
    {
        CLoginDlgProxy bridge;
        // The static_cast checks nothing at run time; it relies on edition 90 giving this class,
        // as the loop above establishes.
        auto* metals = static_cast<CHbvltLogOnDlg*>(bridge.m_pLoginDlg);
        bridge.setProgressState("连接成功,验证用户信息中...");
        EXPECT_STREQ(metals->m_statusText, "连接成功,验证用户信息中...");
        bridge.set_promt_str("网络已断开");
        EXPECT_STREQ(metals->m_statusText, "网络已断开");
    }
    g_MySysVerType = 703;
    {
        CLoginDlgProxy bridge;
        auto* custom = static_cast<CCustomLoginDlg*>(bridge.m_pLoginDlg);
        ServerNode node{};
        std::snprintf(node.szName, sizeof node.szName, "%s", "S1");
        std::snprintf(node.szIp, sizeof node.szIp, "%s", "127.0.0.1");
        node.nPort = testsupport::RefusingLoopbackPort();
        // Gives the search one entry on the loopback address, at a port meant to refuse, so no
        // outside host is contacted.
        custom->m_servers = {node};
        bridge.StartSelectHost();
        EXPECT_TRUE(custom->m_search.Running());
        bridge.setProgressState("下载用户数据...");  // shows nothing, changes nothing
        EXPECT_STREQ(custom->m_szStatus, "请输入用户名及密码信息.");
        // Stops the search while the dialog still exists; the end of the block deletes it together
        // with the bridge.
        custom->m_search.Stop();
    }
    g_MySysVerType = 0;
}

TEST_F(LoginBridgeTest, CustomisedDialogGetsItsSkinImagesFromBothFolders) {
    // Each image a size of its own, so the bitmap shows which file it came from.
    const auto images = testsupport::ProgramFolder() / "definesys" / "images";
    struct Image {
        const char* file;
        int width;
    };
    // The 99-wide file is a decoy: the net button exists in both folders, and the copy in "custom"
    // (14) has to win over the one in "custom2".
    const Image written[] = {{"custom2/dlglogin_btn_login.bmp", 11}, {"custom2/dlglogin_btn_login2.bmp", 12},
                             {"custom2/dlglogin_btn_close.bmp", 13}, {"custom/dlglogin_btn_net.bmp", 14},
                             {"custom2/dlglogin_btn_net.bmp", 99},   {"custom2/dlglogin_btn_reg.bmp", 15}};
    for (const Image& i : written) logintest::WriteSolidBmp(images / i.file, i.width, 5, RGB(1, 2, 3));
    // The images are already on disk at this point, because the bitmaps are examined straight
    // after construction with no further call.
    g_MySysVerType = 700;
    CLoginDlgProxy bridge;
    auto* custom = static_cast<CCustomLoginDlg*>(bridge.m_pLoginDlg);
    // Bitmaps 2 and 3 both come from the net button's file, hence 14 twice; the second login image
    // (12) sits last, not beside the first.
    const int expected[6] = {11, 14, 14, 13, 15, 12};  // bitmaps 1 to 6
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        BITMAP info{};
        ASSERT_NE(custom->m_bitmaps[i].GetSafeHandle(), nullptr);
        custom->m_bitmaps[i].GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, expected[i]);
    }
    // Only what this test wrote goes: the shipped skin images stay for the tests after it.
    for (const Image& i : written) std::filesystem::remove(images / i.file);
    g_MySysVerType = 0;
}

}  // namespace

// The login bridge: without a dialog every call does nothing; with one, each call reaches it and
// the bridge deletes it once.
#include "src/datalink/LoginDlgProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

class FakeLoginDlg : public CLoginDlgBase {
public:
    ~FakeLoginDlg() override { g_calls.push_back("deleted"); }
    void SetProgressText(CString text) override {
        g_calls.push_back("progress " + std::string(text.GetString()));
    }
    void EnableInputs() override { g_calls.push_back("enable"); }
    void StartFastestSearch() override { g_calls.push_back("search"); }
    void OnSpeedResult(int status, int delay, float load) override {
        g_calls.push_back("result " + std::to_string(status) + " " + std::to_string(delay) + " " +
                          std::to_string(static_cast<int>(load)));
    }
    void ShowPrompt(const char* text) override {
        g_calls.push_back(std::string("prompt ") + (text ? text : ""));
    }
};

TEST(LoginDlgProxyTest, WithoutADialogNothingHappens) {
    g_calls.clear();
    {
        CLoginDlgProxy bridge;
        EXPECT_EQ(bridge.m_pLoginDlg, nullptr);
        EXPECT_EQ(bridge.get_child_view(), nullptr);
        bridge.setProgressState("连接中");
        bridge.InitEnableState();
        bridge.StartSelectHost();
        bridge.OnTestResult(0, 10, 5);
        bridge.set_promt_str("断开");
        auto* view = reinterpret_cast<CChildView*>(0x10);
        bridge.set_child_view(view);
        EXPECT_EQ(bridge.get_child_view(), view);
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST(LoginDlgProxyTest, EveryCallReachesTheDialogWhichIsDeletedOnce) {
    g_calls.clear();
    auto* view = reinterpret_cast<CChildView*>(0x20);
    {
        CLoginDlgProxy bridge;
        auto* dialog = new FakeLoginDlg;
        dialog->m_pProxy = &bridge;
        bridge.m_pLoginDlg = dialog;
        bridge.set_child_view(view);
        EXPECT_EQ(dialog->m_pChildView, view);
        bridge.setProgressState("连接中");
        bridge.InitEnableState();
        bridge.StartSelectHost();
        CIServerObj& tester = bridge;
        tester.OnTestResult(1, -1, 100);
        bridge.set_promt_str("断开");
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"progress 连接中", "enable", "search", "result 1 -1 100",
                                                 "prompt 断开", "deleted"}));
}

}  // namespace

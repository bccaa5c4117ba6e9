// CModuleWnd: a window an owner drives as a module, its right clicks handed to the parent, its
// background paint.
#include "ShellhostTest.h"

#include "src/panelbase/ModuleMsgQueue.h"
#include "src/panelbase/ModuleWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using shelltest::HostWnd;
using shelltest::UiFixture;

// A module window that overrides part of the protocol, as the views built on it do.
class QuoteStrip : public CModuleWnd {
public:
    void RequestData() override { calls.push_back("RequestData"); }
    void ProcData(int flag) override { calls.push_back("ProcData(" + std::to_string(flag) + ")"); }
    int KeyDown(UINT nChar) override { return nChar == VK_F5 ? 1 : CModuleWnd::KeyDown(nChar); }
    void DownLoadFileMessageComplete(WPARAM wParam, LPARAM lParam) override {
        calls.push_back(std::string("Downloaded ") + reinterpret_cast<const char*>(wParam) + " " +
                        std::to_string(lParam));
    }
    std::vector<std::string> calls;
};

class ModuleWndTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(host.Make(RECT{100, 100, 500, 400}));
        ASSERT_TRUE(strip.Create(CRect(50, 40, 250, 200), &host, 77));
        Drain();
        host.Forget();
    }
    HostWnd host;
    QuoteStrip strip;
};

TEST_F(ModuleWndTest, AnOwnerDrivesTheWindowThroughTheModuleProtocol) {
    EXPECT_EQ(strip.GetDlgCtrlID(), 77);
    EXPECT_TRUE(strip.GetStyle() & WS_VISIBLE);
    CModule* module = &strip;  // how an owner keeps it
    module->Size(CRect(0, 0, 200, 160));
    module->SetStockID(1000001);
    module->RequestData();
    module->ProcData(1);
    EXPECT_EQ(module->KeyDown(VK_F5), 1);
    EXPECT_EQ(module->KeyDown('A'), 0);
    EXPECT_EQ(strip.m_rect, CRect(0, 0, 200, 160));
    EXPECT_EQ(module->GetStockID(), 1000001);
    EXPECT_EQ(strip.calls, (std::vector<std::string>{"RequestData", "ProcData(1)"}));

    // A module window answers 0 for its module id; the module part keeps the stored one.
    module->SetModuleID(7);
    EXPECT_EQ(module->GetModuleID(), 0);
    EXPECT_EQ(strip.CModule::GetModuleID(), 7);
}

TEST_F(ModuleWndTest, DownloadCompletionsReachTheModulePartOfTheWindow) {
    // The module's token is what the downloader must be given; neither the window's address
    // nor that of its module part names the module, and their completions are dropped.
    CModule::PostMsgModule(strip.GetMsgToken(), panelbase::kModuleMsgDownloadComplete,
                           reinterpret_cast<WPARAM>("f10\\600000.txt"), 1);
    CModule::PostMsgModule(static_cast<CWnd*>(&strip), panelbase::kModuleMsgDownloadComplete,
                           reinterpret_cast<WPARAM>("wrong"), 1);
    CModule::PostMsgModule(static_cast<CModule*>(&strip), panelbase::kModuleMsgDownloadComplete,
                           reinterpret_cast<WPARAM>("address"), 1);
    while (panelbase::modulemsg::DeliverOne()) {
    }
    EXPECT_EQ(strip.calls, std::vector<std::string>{"Downloaded f10\\600000.txt 1"});
}

TEST_F(ModuleWndTest, ARightClickArrivesAtTheParentAtTheSameScreenPosition) {
    const POINT screen = hl::ClientToScreenPt(strip.m_hWnd, POINT{10, 20});
    hl::Click(screen, 1);
    Drain();
    auto ups = host.Of(WM_RBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 60);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 60);
    EXPECT_EQ(hl::ClientToScreenPt(host.m_hWnd, POINT{60, 60}).x, screen.x);

    // Inside a custom layout the click stays with the module window.
    host.Forget();
    strip.m_runing_layout_flag = 1;
    hl::Click(screen, 1);
    Drain();
    EXPECT_EQ(host.Of(WM_RBUTTONUP).size(), 0u);
}

TEST_F(ModuleWndTest, PaintsItsWholeClientAreaInTheSchemeBackground) {
    strip.Invalidate();
    Drain();
    for (POINT p : {POINT{0, 0}, POINT{199, 159}, POINT{100, 80}}) {
        EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, p), shelltest::kBackground) << p.x << "," << p.y;
    }
    // The host around it keeps its own colour.
    EXPECT_EQ(hl::ClientPixel(host.m_hWnd, POINT{49, 40}), shelltest::kHostColor);
}

}  // namespace

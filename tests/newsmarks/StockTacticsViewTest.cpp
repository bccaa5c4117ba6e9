// The tactics panel: its module fills the view, draws a one-pixel frame and the centred
// caption in the scheme's colours, and a change of stock changes nothing on it.

#include "src/newsmarks/StockTacticsView.h"

#include "src/appstate/GlobalState.h"
#include "support/TestSupport.h"

#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace hl = platform::display::headless;

class StockTacticsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        saved = {g_MyUiColor[0], g_MyUiColor[6], g_MyUiColor[10]};
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[6] = RGB(128, 0, 0);
        g_MyUiColor[10] = RGB(255, 255, 0);
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        view = std::make_unique<CStockTacticsView>();
        ASSERT_TRUE(view->Create(CRect(0, 0, 300, 200), &host, 5));
        view->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        view.reset();
        host.DestroyWindow();
        g_MyUiColor[0] = saved[0];
        g_MyUiColor[6] = saved[1];
        g_MyUiColor[10] = saved[2];
    }
    // The module's calls of one paint.
    std::shared_ptr<platform::DcRecorder> Paint() {
        auto recorder = std::make_shared<platform::DcRecorder>();
        const HWND module = view->m_pModule->GetSafeHwnd();
        platform::ui::RecordWindowDrawing(module, recorder);
        view->m_pModule->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        platform::ui::RecordWindowDrawing(module, nullptr);
        return recorder;
    }

    CWnd host;
    std::unique_ptr<CStockTacticsView> view;
    std::vector<DWORD> saved;
};

TEST_F(StockTacticsViewTest, FramedCaptionFollowsTheSize) {
    ASSERT_TRUE(view->m_pModule->GetSafeHwnd());
    EXPECT_EQ(view->m_pModule->GetDlgCtrlID(), 121);
    for (CSize size : {CSize(120, 60), CSize(300, 200)}) {
        view->MoveWindow(0, 0, size.cx, size.cy);
        CRect rc;
        view->m_pModule->GetClientRect(&rc);
        EXPECT_EQ(rc, CRect(0, 0, size.cx, size.cy));
        const auto recorder = Paint();
        const auto fills = recorder->CallsOf(platform::DrawKind::FillRect);
        ASSERT_GE(fills.size(), 2u) << recorder->Dump();
        EXPECT_EQ(CRect(fills[0].rect), CRect(0, 0, size.cx, size.cy));
        EXPECT_EQ(fills[0].color, RGB(128, 0, 0));
        EXPECT_EQ(CRect(fills[1].rect), CRect(1, 1, size.cx - 1, size.cy - 1));
        EXPECT_EQ(fills[1].color, RGB(0, 0, 0));
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u) << recorder->Dump();
        EXPECT_EQ(texts[0].text, testsupport::U8(u8"操盘策略"));
        EXPECT_EQ(texts[0].textColor, RGB(255, 255, 0));
        // Centred: the text box's middle is the inner rectangle's.
        const CRect box(texts[0].rect);
        EXPECT_NEAR(box.CenterPoint().x, size.cx / 2, 1) << recorder->Dump();
        EXPECT_NEAR(box.CenterPoint().y, size.cy / 2, 2) << recorder->Dump();
    }
    EXPECT_EQ(hl::ClientPixel(view->m_pModule->GetSafeHwnd(), POINT{0, 0}), RGB(128, 0, 0));
    EXPECT_EQ(hl::ClientPixel(view->m_pModule->GetSafeHwnd(), POINT{3, 3}), RGB(0, 0, 0));
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "newsmarks_tactics.png").string()));

    // A stock change is kept and draws nothing new.
    const auto before = Paint()->Dump();
    view->SetStockID(600000);
    view->RequestData();
    view->ProcData(0);
    view->RemoveData(1);
    EXPECT_EQ(view->m_pModule->GetStockID(), 600000);
    EXPECT_EQ(Paint()->Dump(), before);
}

}  // namespace

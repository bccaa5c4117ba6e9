// The chip distribution panel view: the module gets the client area inside the drawing offsets,
// the chart's notifications reach it, a click reaches the header buttons, and the picture of a
// distribution beside a chart band.
#include "ChipFixture.h"

#include "src/chipdist/CostMngView.h"
#include "src/chipdist/CostMode.h"

#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include "src/stockdb/StockTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace hl = platform::display::headless;
using chiptest::kStock;

class CostViewTest : public chiptest::ChipFixture {
protected:
    void SetUp() override {
        ChipFixture::SetUp();
        ASSERT_TRUE(frame.Make(RECT{0, 0, 240, 412}));
    }
    void TearDown() override {
        if (view) {
            view->DestroyWindow();
            view.reset();
        }
        frame.DestroyWindow();
        ChipFixture::TearDown();
    }
    CCostMngView& View() {
        if (!view) {
            view = std::make_unique<CCostMngView>();
            EXPECT_TRUE(view->Create(CRect(0, 0, 240, 412), &frame, 9));
        }
        return *view;
    }

    shelltest::HostWnd frame;
    std::unique_ptr<CCostMngView> view;
};

TEST_F(CostViewTest, TheModuleFollowsTheViewAndTheChart) {
    view = std::make_unique<CCostMngView>();
    view->m_nOffset1 = 2;
    view->m_nOffset2 = 3;
    view->m_nOffset3 = 4;
    view->m_nOffset4 = 5;
    ASSERT_TRUE(view->Create(CRect(0, 0, 240, 412), &frame, 9));
    CCostMode& m = *view->Module();
    EXPECT_EQ(m.m_pOwner, view.get());
    EXPECT_EQ(m.m_rect, CRect(2, 3, 236, 407));

    // A cursor move before a chart is bound does nothing.
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    view->MouseMove(250, 10.0f);
    EXPECT_EQ(m.m_calc.date, 0u);

    // A controller without panes binds no pane: cursor moves compute nothing.
    CHisQuotes bare;
    bare.m_lStockID = kStock;
    bare.m_nValidFirst = 0;
    view->SetStockID(kStock);
    view->SetHistoryQuote(&bare);
    EXPECT_EQ(m.m_pHisQuotes, &bare);
    EXPECT_EQ(m.m_pChart, nullptr);
    view->MouseMove(250, 10.0f);
    EXPECT_EQ(m.m_calc.date, 0u);

    view->SetHistoryQuote(quotes.get());
    EXPECT_EQ(m.m_pChart, pane);
    EXPECT_EQ(m.m_pStock, g_MyGetStock(kStock));
    view->MouseMove(250, 10.0f);
    EXPECT_EQ(m.m_calc.date, 20200101u + 250);

    // After the chart is resized the band is read again.
    pane->m_rect.bottom = 300;
    view->OnSizeChange();
    EXPECT_EQ(m.m_yBottom, 300 - CharHeight());

    // A click on the second header button switches to the profit/loss view.
    view->SendMessage(WM_LBUTTONDOWN, 0,
                      MAKELPARAM(m.m_rcButton[1].CenterPoint().x, m.m_rcButton[1].CenterPoint().y));
    EXPECT_EQ(m.m_nMode, 1);
    view->RemoveData(0);
    EXPECT_EQ(m.m_nMode, 0);
}

TEST_F(CostViewTest, PictureOfADistribution) {
    // The price pane takes the chart's upper part, as beside a real chart (volume and indicator
    // panes below it); the legend stands in the lower part.
    pane->m_rect = CRect(0, 0, 300, 240);
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    CCostMngView& v = View();
    v.SetStockID(kStock);
    v.SetHistoryQuote(quotes.get());
    v.MouseMove(260, 0.0f);
    v.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(frame.m_hWnd, (testsupport::PictureFolder() / "chip_distribution.png").string()));
    v.Module()->m_nMode = 1;
    v.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(frame.m_hWnd, (testsupport::PictureFolder() / "chip_profit_loss.png").string()));
}

}  // namespace

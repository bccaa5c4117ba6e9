// The shareholder analysis panel: the three modules stacked 35 / 41 / 24 % as a full page, the
// ratio chart alone when embedded, the protocol passed on in creation order, the flag reaching
// the modules, and the chart's double click opening or leaving the full page.
#include "PanelsFixture.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "src/panelbase/ModuleWnd.h"
#include "src/stockdb/Stock.h"

#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

class HoldersPanelTest : public paneltest::PanelsFixture {
protected:
    void TearDown() override {
        if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
        panel.reset();
        hl::DestroyThreadWindows();
        PanelsFixture::TearDown();
    }
    void Make(int showIn, const CRect& rc) {
        panel = std::make_unique<CSMAnalysisMng>();
        if (showIn) panel->set_show_in_flag(showIn);
        ASSERT_TRUE(panel->Create(rc, &host, 17));
    }
    CRect RectOf(int number) const {
        CRect rc;
        CModuleWnd* module = panel->ModuleOf(number);
        if (!module) return rc;
        module->GetWindowRect(&rc);
        panel->ScreenToClient(&rc);
        return rc;
    }
    std::unique_ptr<CSMAnalysisMng> panel;
};

TEST_F(HoldersPanelTest, TheFullPageStacksTheThreeModules) {
    const struct { int height; } heights[] = {{400}, {333}, {101}};
    for (const auto& h : heights) {
        Make(0, CRect(0, 0, 500, h.height));
        ASSERT_EQ(panel->m_modules.size(), 3u);
        EXPECT_EQ(panel->m_modules[0].second, CSMAnalysisMng::kTopTen);
        EXPECT_EQ(panel->m_modules[1].second, CSMAnalysisMng::kRatioChart);
        EXPECT_EQ(panel->m_modules[2].second, CSMAnalysisMng::kInvestments);
        const CRect top = RectOf(CSMAnalysisMng::kTopTen), chart = RectOf(CSMAnalysisMng::kRatioChart),
                    invest = RectOf(CSMAnalysisMng::kInvestments);
        EXPECT_EQ(top.top, 0);
        EXPECT_NEAR(top.Height(), h.height * 0.35, 1.0) << h.height;
        EXPECT_EQ(chart.top, top.bottom);
        EXPECT_NEAR(chart.Height(), h.height * 0.41, 1.0) << h.height;
        EXPECT_EQ(invest.top, chart.bottom);
        EXPECT_EQ(invest.bottom, h.height) << "the last cell reaches the bottom whatever the rounding";
        EXPECT_EQ(invest.Width(), 500);
        // The top-ten grid tells the investments grid of its holder.
        EXPECT_EQ(
            static_cast<CBigStockOwnerRatioGrid*>(panel->ModuleOf(CSMAnalysisMng::kTopTen))->m_hInvestWnd,
            panel->ModuleOf(CSMAnalysisMng::kInvestments)->m_hWnd);
        panel->DestroyWindow();
    }
}

TEST_F(HoldersPanelTest, EmbeddedItHoldsTheChartAlone) {
    paneltest::AddStock(600036, "招商银行", STOCK_SH_A);
    Make(1, CRect(0, 0, 300, 200));
    ASSERT_EQ(panel->m_modules.size(), 1u);
    EXPECT_EQ(RectOf(CSMAnalysisMng::kRatioChart), CRect(0, 0, 300, 200));
    EXPECT_EQ(panel->Chart()->m_nShowInFlag, 1);
    panel->SetStockID(600036);
    EXPECT_EQ(panel->GetStockID(), 600036);
    EXPECT_EQ(panel->Chart()->GetStockID(), 600036);
    EXPECT_STREQ(panel->Chart()->m_szStem, "B600036");
    // The flag changed after creation reaches the chart but makes no other modules.
    panel->set_show_in_flag(0);
    EXPECT_EQ(panel->Chart()->m_nShowInFlag, 0);
    EXPECT_EQ(panel->m_modules.size(), 1u);
    panel->ProcData(1);
    panel->RemoveData();
    EXPECT_EQ(panel->Chart()->GetStockID(), 600036) << "nothing visible changes";
}

TEST_F(HoldersPanelTest, TheChartsDoubleClickOpensOrLeavesTheFullPage) {
    paneltest::AddStock(600036, "招商银行", STOCK_SH_A);
    auto* saved = CModule::m_pChildView;
    {
        paneltest::PageRecordingChildView pages;
        paneltest::RecordingPage full;
        pages.m_pCurView = &full;
        Make(1, CRect(0, 0, 300, 200));
        panel->SetStockID(600036);
        panel->Chart()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
        EXPECT_EQ(pages.calls, (std::vector<std::string>{"ActivePanelView(17,0)"}));
        EXPECT_EQ(full.calls, (std::vector<std::string>{"SetStockID(600036)"}));
        panel->DestroyWindow();

        pages.calls.clear();
        Make(0, CRect(0, 0, 300, 400));
        panel->Chart()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
        EXPECT_EQ(pages.calls, (std::vector<std::string>{"RemovePanelView(0)"}));
        // Inside a custom layout the double click does nothing of its own.
        pages.calls.clear();
        panel->set_layout_view_type(1);
        panel->Chart()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
        EXPECT_TRUE(pages.calls.empty());
        panel->DestroyWindow();
        pages.m_pCurView = nullptr;
    }
    CModule::m_pChildView = saved;
}

TEST_F(HoldersPanelTest, Picture) {
    Make(0, CRect(0, 0, 700, 600));
    panel->Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "holder_panel_empty.png").string()));
}

}  // namespace

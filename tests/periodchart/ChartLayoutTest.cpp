// The K-line chart's panes on a temporary settings file (build, save, delete, templates, the
// sub-pane zoom), their layout with the split bars, and the module's coordinates.
#include "ChartFixture.h"

#include "src/appstate/CommandIds.h"

namespace charttest {
namespace {

using Panes = std::vector<std::string>;

// What a person changes reaches the settings file at once, not when the chart goes: a kill
// right after loses nothing.
TEST_F(ChartTest, APersonsChangesReachTheSettingsAtOnce) {
    chart->Size(CRect(0, 0, 600, 420));
    chart->m_bSettingsRead = 1;  // as init leaves a chart that read its file
    chart->CreateChart();
    ASSERT_EQ(Names(), (Panes{"MA", "VOL", "MACD"}));
    chart->m_nSelChart = 2;
    ASSERT_EQ(chart->Input("KDJ"), 1);
    EXPECT_EQ(std::string(Ini().GetString("HisQuotes", "Chart3", "").GetString()), "KDJ");
    chart->OnCmdMsg(appstate::kCmdAxisFirst + 2);
    EXPECT_EQ(Ini().GetInt("HisQuotes", "AxisType", 0), 2);
    chart->OnCmdMsg(appstate::kCmdPaneCountFirst + 1);
    EXPECT_EQ(Ini().GetInt("HisQuotes", "ChartNum", 0), 2);
    EXPECT_EQ(PaneCount(), 2);
    // A chart that never read its file writes nothing over the user's.
    std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
    chart->m_bSettingsRead = 0;
    chart->OnCmdMsg(appstate::kCmdAxisFirst + 1);
    EXPECT_FALSE(std::filesystem::exists(testsupport::ProgramFolder() / "config_HisQuotes.ini"));
}

TEST_F(ChartTest, PanesRoundTripThroughTheSettings) {
    chart->Size(CRect(0, 0, 600, 420));
    chart->CreateChart();
    ASSERT_EQ(Names(), (Panes{"MA", "VOL", "MACD"}));
    EXPECT_EQ(P(0)->m_bMainChart, 1);
    EXPECT_EQ(P(1)->m_bMainChart, 0);
    EXPECT_EQ(P(0)->m_nAxeDiv, 5);
    EXPECT_EQ(P(1)->m_nAxeDiv, 4);
    EXPECT_EQ(P(2)->m_nAxeDiv, 3);
    EXPECT_EQ(P(0)->m_nHeight, 500);
    EXPECT_EQ(P(2)->m_nHeight, 300);

    P(2)->SetIndicator("KDJ", 0);
    chart->SizeChart();
    const int h = chart->m_rcChart.Height();
    const int p0 = P(0)->m_rect.Height();
    chart->DeleteChart();
    EXPECT_EQ(PaneCount(), 0);
    EXPECT_EQ(std::string(Ini().GetString("HisQuotes", "Chart3", "").GetString()), "KDJ");
    EXPECT_EQ(Ini().GetInt("HisQuotes", "Chart1H", 0), p0 * 1000 / h);

    chart->CreateChart();
    EXPECT_EQ(Names(), (Panes{"MA", "VOL", "KDJ"}));
    EXPECT_EQ(P(0)->m_nHeight, p0 * 1000 / h);

    // Inside a custom layout nothing is written back.
    P(1)->SetIndicator("RSI", 0);
    chart->m_layout_view_type = 1;
    chart->DeleteChart();
    EXPECT_EQ(std::string(Ini().GetString("HisQuotes", "Chart2", "").GetString()), "VOL");
}

TEST_F(ChartTest, PaneCountFromTheSettingsIsClamped) {
    const struct {
        int chartNum;
        int panes;
    } cases[] = {{9, 6}, {6, 6}, {2, 2}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chartNum);
        Ini().WriteInt("HisQuotes", "ChartNum", c.chartNum);
        chart->m_nTemplateMode = 1;  // so that returning to the settings panes rebuilds
        chart->ChangeIndModel(0, -1);
        EXPECT_EQ(PaneCount(), c.panes);
        EXPECT_EQ(Names().back(), (Panes{"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS"}[c.panes - 1]));
    }
}

TEST_F(ChartTest, WeightsDivideTheChartAreaAndSplitBarsSitOnTheBoundaries) {
    chart->m_nChartNum = 2;
    chart->CreateChart();
    chart->m_rcChart = CRect(10, 0, 510, 400);
    chart->m_rect = CRect(10, 0, 560, 420);
    chart->SizeChart();
    EXPECT_EQ(P(0)->m_rect, CRect(10, 0, 510, 250));
    EXPECT_EQ(P(1)->m_rect, CRect(10, 250, 510, 400));
    ASSERT_EQ(chart->m_arrSplitBar.GetSize(), 1);
    const CSplitBar& bar = chart->m_arrSplitBar[0];
    EXPECT_EQ(bar.m_nY, 250);
    EXPECT_EQ(bar.m_nIndex, 0);
    EXPECT_EQ(bar.m_rcRange, CRect(10, 0, 560, 400));
    EXPECT_EQ(bar.m_pWnd, &m_host);
    EXPECT_EQ(chart->m_nDragSplit, -1);
}

// Alt+1 … Alt+6 lay the panes out anew: the sub-panes share what the main pane leaves them
// equally, the main pane keeping its share when sub-panes stood under it, and the layout
// survives a restart. Going through one pane on the way squeezes nothing.
TEST_F(ChartTest, PaneCountKeysShareTheHeightAmongTheSubPanes) {
    struct Case {
        const char* what;
        int height;             // of the module: a whole window, or one beside the information panel
        std::vector<int> keys;  // Alt+N in turn
        int panes;
        int mainThousandths;  // the main pane's share afterwards
    };
    const Case cases[] = {
        {"six, one, four", 780, {6, 1, 4}, 4, 357},
        {"six, one, four beside the information panel", 400, {6, 1, 4}, 4, 357},
        {"three, six: the main pane keeps its share", 780, {3, 6}, 6, 454},
        {"six, one, five, two", 780, {6, 1, 5, 2}, 2, 294},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
        chart->m_bSettingsRead = 1;
        chart->m_nChartNum = 3;
        chart->Size(CRect(0, 0, 1300, c.height));
        chart->CreateChart();
        chart->SizeChart();
        for (int n : c.keys) chart->OnCmdMsg(appstate::kCmdPaneCountFirst + static_cast<UINT>(n) - 1);
        auto check = [&] {
            ASSERT_EQ(PaneCount(), c.panes);
            const int area = chart->m_rcChart.Height();
            EXPECT_NEAR(P(0)->m_rect.Height(), area * c.mainThousandths / 1000, 2);
            const int sub = (area - P(0)->m_rect.Height()) / (c.panes - 1);
            // Rows lost to the division go to the last pane.
            for (int i = 1; i < c.panes; ++i) EXPECT_NEAR(P(i)->m_rect.Height(), sub, c.panes) << i;
        };
        check();
        // The next start builds the same panes from the settings.
        chart->DeleteChart();
        chart->CreateChart();
        chart->SizeChart();
        check();
    }
}

TEST_F(ChartTest, MarketShareIndicatorCollapsesOutsideIndexes) {
    Ini().WriteString("HisQuotes", "Chart2", "DPCW");
    chart->m_rcChart = CRect(0, 0, 500, 400);
    chart->CreateChart();
    chart->m_bIndex = 0;
    chart->SizeChart();
    EXPECT_EQ(P(1)->m_rect.Height(), 0);
    EXPECT_EQ(P(2)->m_rect.top, P(0)->m_rect.bottom);
    EXPECT_EQ(P(2)->m_rect.bottom, 400);
    chart->DeleteChart();
    EXPECT_EQ(Ini().GetInt("HisQuotes", "Chart2H", -1), 0);
    chart->CreateChart();
    EXPECT_EQ(P(1)->m_nHeight, 300);  // a saved 0 reads back as the default

    chart->m_bIndex = 1;  // an index shows the pane
    chart->SizeChart();
    EXPECT_GT(P(1)->m_rect.Height(), 0);
}

// The stock switch lays the panes out for the new stock at once: the market-share pane shows
// for an index and folds away for a share, without waiting for a resize.
TEST_F(ChartTest, AStockSwitchLaysThePanesOutForTheNewStock) {
    Ini().WriteString("HisQuotes", "Chart2", "DPCW");
    chart->m_rcChart = CRect(0, 0, 500, 400);
    chart->CreateChart();
    chart->SizeChart();
    ASSERT_EQ(P(1)->m_strIndName, "DPCW");
    ASSERT_EQ(P(1)->m_rect.Height(), 0);
    chart->SetStockID(1);
    EXPECT_GT(P(1)->m_rect.Height(), 0);
    EXPECT_EQ(P(1)->m_rect.top, P(0)->m_rect.bottom);
    chart->SetStockID(kStock);
    EXPECT_EQ(P(1)->m_rect.Height(), 0);
    EXPECT_EQ(P(2)->m_rect.top, P(0)->m_rect.bottom);
    EXPECT_EQ(P(2)->m_rect.bottom, 400);
}

TEST_F(ChartTest, DoubleClickZoomsOneSubPaneAndBack) {
    chart->m_nChartNum = 4;
    chart->m_rcChart = CRect(0, 0, 500, 400);
    chart->CreateChart();
    chart->SizeChart();
    ScriptedPane* second = P(2);
    EXPECT_FALSE(chart->chat_number_switch(P(0)->m_rect.CenterPoint()));  // the main pane never zooms
    ASSERT_TRUE(chart->chat_number_switch(second->m_rect.CenterPoint()));
    ASSERT_EQ(PaneCount(), 2);
    EXPECT_EQ(P(1), second);
    EXPECT_EQ(second->m_nHeight, 900);  // the three sub panes' weights together
    EXPECT_EQ(chart->m_nSelChart, 1);
    EXPECT_EQ(chart->m_arrSplitBar.GetSize(), 0);
    EXPECT_EQ(second->m_rect.bottom, 400);

    ASSERT_TRUE(chart->chat_number_switch(second->m_rect.CenterPoint()));
    ASSERT_EQ(PaneCount(), 4);
    EXPECT_EQ(P(2), second);
    EXPECT_EQ(second->m_nHeight, 300);
    EXPECT_EQ(chart->m_arrSplitBar.GetSize(), 3);

    // A rebuild while zoomed saves all four panes.
    chart->chat_number_switch(second->m_rect.CenterPoint());
    chart->DeleteChart();
    EXPECT_EQ(std::string(Ini().GetString("HisQuotes", "Chart4", "").GetString()), "RSI");
}

TEST_F(ChartTest, TemplateBindsItsPeriodAndPanes) {
    const CINIOperater ini = Ini();
    ini.WriteInt("指标模板0", "当前窗口数", 2);
    ini.WriteInt("指标模板0", "绑定周期", 7);
    ini.WriteString("指标模板0", "子图0指标名称", "BSL");
    ini.WriteString("指标模板0", "子图1指标名称", "WR");
    ini.WriteInt("指标模板0", "子图1窗口高度", 450);
    ini.WriteInt("指标模板1", "当前窗口数", 0);
    chart->m_rcChart = CRect(0, 0, 500, 400);
    chart->m_pHostPage = &page;
    LoadDays(30);
    chart->CreateChart();

    chart->ChangeIndModel(1, 1);  // a template without panes does nothing
    EXPECT_EQ(Names(), (Panes{"MA", "VOL", "MACD"}));

    page.calls.clear();
    chart->ChangeIndModel(1, 0);
    EXPECT_EQ(chart->m_nPeriod, periodchart::kPeriod5Min);
    EXPECT_EQ(Names(), (Panes{"BSL", "WR"}));
    EXPECT_EQ(P(0)->m_bBSL, 0);  // no BSL mark from a template
    EXPECT_EQ(P(1)->m_nHeight, 450);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"detach 0", "size change"}));

    // Back to the settings panes: the template's panes were written over the first keys.
    chart->ChangeIndModel(0, -1);
    EXPECT_EQ(Names(), (Panes{"BSL", "WR", "MACD"}));
    EXPECT_EQ(P(0)->m_bBSL, 1);
    EXPECT_EQ(chart->m_nPeriod, periodchart::kPeriodDay);
    EXPECT_EQ(page.calls.back(), "detach 1");  // rebuilt through CreateChart
}

TEST_F(ChartTest, LastIndicatorNeedsTwoPanes) {
    chart->m_nChartNum = 1;
    chart->CreateChart();
    EXPECT_EQ(chart->GetLastInd(), "");
    chart->m_nChartNum = 3;
    chart->CreateChart();
    EXPECT_EQ(chart->GetLastInd(), "MACD");
}

TEST_F(ChartTest, InitBuildsThePanesAndTheTooltips) {
    Ini().WriteInt("HisQuotes", "ChartNum", 4);
    chart->init();
    EXPECT_EQ(Names(), (Panes{"MA", "VOL", "MACD", "RSI"}));
    for (auto& tip : chart->m_pToolTip) EXPECT_TRUE(tip && tip->HasWindow());
    // The destructor saves the panes.
    P(3)->SetIndicator("WR", 0);
    chart.reset();
    EXPECT_EQ(std::string(Ini().GetString("HisQuotes", "Chart4", "").GetString()), "WR");
}

TEST_F(ChartTest, TooltipsAreCreatedOnceWithToolsOneToThree) {
    chart->InitToolTipCtrl();
    chart->InitToolTipCtrl();
    for (UINT i = 0; i < 3; ++i) {
        auto* tip = static_cast<FakeTip*>(chart->m_pToolTip[i].get());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->toolId, i + 1);
    }
}

// ---- geometry and coordinates -------------------------------------------------------------------

TEST_F(ChartTest, SizeDividesTheModuleIntoChartAreaAndDateStrip) {
    chart->CreateChart();
    chart->Size(CRect(20, 10, 700, 410));
    const int unit = view->m_nCharWidth;
    EXPECT_EQ(chart->m_rcDateAxe, CRect(20, 410 - kTitle - 1, 700, 410));
    EXPECT_EQ(chart->m_rcChart, CRect(20, 10, 700 - 6 * unit, 410 - kTitle - 1));
    EXPECT_EQ(P(2)->m_rect.bottom, chart->m_rcChart.bottom);
    EXPECT_EQ(chart->get_arrow_up_down_rc(), CRect(700 - (kTitle + 1), 410 - kTitle - 1, 700, 410));
    EXPECT_EQ(chart->GetChartRect(), CRect(P(0)->m_rect.left, P(0)->m_rect.top + kTitle + 2,
                                           P(0)->m_rect.right, P(0)->m_rect.bottom));
}

TEST_F(ChartTest, BarPositionsAndPixels) {
    chart->m_rcChart = CRect(30, 0, 630, 300);
    chart->m_nScreenBars = 80;
    chart->m_nDrawFirst = 40;
    EXPECT_FLOAT_EQ(chart->WidthPerPos(), 7.1875f);
    EXPECT_EQ(chart->Pos2X(40), 34);
    for (short p : {40, 41, 77, 119}) EXPECT_EQ(chart->X2Pos(chart->Pos2X(p)), p) << p;
    chart->m_nDrawFirst = 0;
    EXPECT_EQ(chart->X2Pos(0), 0);  // left of the chart area: never negative
    EXPECT_EQ(chart->X2Pos(-500), 0);
}

TEST_F(ChartTest, TimesMapToBarColumns) {
    chart->m_rcChart = CRect(0, 0, 425, 300);
    EXPECT_EQ(chart->Time2X(20230104), 0);  // no bars
    EXPECT_EQ(chart->X2Time(100), 0);
    LoadDays(5);  // 20230102 .. 20230106
    chart->m_nScreenBars = 5;
    chart->m_nDrawFirst = 0;
    const struct {
        LONG time;
        int pos;  // -1: 0 expected
    } cases[] = {{20221230, 0}, {20230102, 0}, {20230104, 2}, {20230106, 4}, {20230109, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(chart->Time2X(c.time), c.pos < 0 ? 0 : chart->Pos2X(static_cast<short>(c.pos)));
    }
    // A date missing from the bars takes the next bar.
    chart->m_Drawn[2].m_lDate = 20230105;
    chart->m_Drawn[3].m_lDate = 20230106;
    chart->m_Drawn[4].m_lDate = 20230109;
    EXPECT_EQ(chart->Time2X(20230104), chart->Pos2X(2));
    EXPECT_EQ(chart->X2Time(chart->Pos2X(3)), 20230106);
    EXPECT_EQ(chart->X2Time(5000), 20230109);  // beyond the bars: the last one
}

}  // namespace
}  // namespace charttest

// The K-line pane: construction and ranges, calculation of its indicator slots, buttons, the
// value range, the conversions between values and rows, the grid step and the frame with its
// three price axes.
#include "PaneFixture.h"

#include "platform/gdi/DcRecorder.h"

#include "src/periodchart/HisChartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Gdiplus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace periodtest;
using namespace panetest;

namespace {

// ---- construction, Change, Calc, buttons -----------------------------------------------------------

TEST_F(PaneTest, RangesAtConstructionAndChangeAndCalcReportsOnlyAChange) {
    Pane pane;
    EXPECT_FLOAT_EQ(pane.m_fMax, 0.03f);
    EXPECT_FLOAT_EQ(pane.m_fMin, 0.01f);
    EXPECT_EQ(pane.m_nAxeDiv, 5);
    EXPECT_EQ(pane.m_nAxeMul, 1);
    EXPECT_EQ(pane.m_pInd, nullptr);
    pane.Change();
    EXPECT_FLOAT_EQ(pane.m_fMax, 2.0f);
    EXPECT_FLOAT_EQ(pane.m_fMin, 0.0f);

    Load(Bars({10, 11, 12}));
    auto main = MakePane(1);
    EXPECT_EQ(main->Calc(0, 3), 1);  // no indicator: the bars widen 0.03 / 0.01
    EXPECT_FLOAT_EQ(main->m_fMax, 12.2f);
    EXPECT_FLOAT_EQ(main->m_fMin, 0.01f);
    EXPECT_EQ(main->Calc(0, 3), 0);  // the same range again
    EXPECT_TRUE(main->is_need_show_mine_icon());
    auto sub = MakePane(0);
    EXPECT_EQ(sub->Calc(0, 3), 0);  // a sub pane without indicator keeps its range
    EXPECT_FALSE(sub->is_need_show_mine_icon());
}

TEST_F(PaneTest, ButtonImagesComeFromTheProgramFolder) {
    {
        // A program folder without the images: nothing to draw, and no failure.
        const std::string saved = g_MyExePath;
        const std::string empty = testsupport::MakeTempDir("noimages").string() + "/";
        std::snprintf(g_MyExePath, sizeof g_MyExePath, "%s", empty.c_str());
        Pane missing;
        std::snprintf(g_MyExePath, sizeof g_MyExePath, "%s", saved.c_str());
        ASSERT_NE(missing.m_pImageClose, nullptr);
        EXPECT_EQ(missing.m_pImageClose->GetWidth(), 0u);
        EXPECT_EQ(missing.m_pImageTips->GetWidth(), 0u);
    }
    testsupport::InstallSkinImages();
    Pane pane;
    for (Gdiplus::Image* image : {pane.m_pImageClose, pane.m_pImageTips}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(image->GetWidth(), 17u);
    }
    EXPECT_EQ(pane.m_ImageList.GetImageCount(), 14);
    EXPECT_EQ(pane.m_ImageSize.GetImageCount(), 6);
}

TEST_F(PaneTest, ButtonRectanglesOfMainAndSubPane) {
    auto sub = MakePane(0, CRect(0, 40, 100, 140));
    EXPECT_EQ(sub->m_rcClose, CRect(82, 41, 99, 58));
    EXPECT_EQ(sub->m_rcTips, CRect(64, 41, 81, 58));
    auto main = MakePane(1, CRect(0, 0, 100, 100));
    EXPECT_EQ(main->m_rcTips, CRect(28, 1, 45, 18));
    EXPECT_EQ(main->m_rcClose, CRect());
}

TEST_F(PaneTest, IndexIndicatorsTakeTheirMarketsIndexAndBslWaitsUntilForced) {
    Load(Bars({10, 11, 12, 13}));
    struct Case {
        LONG stock;
        int shanghai;
    };
    for (const Case& c : {Case{kStockSz, 0}, Case{kStock, 1}}) {
        SCOPED_TRACE(c.stock);
        chart->m_lStockID = c.stock;
        auto pane = MakePane(0);
        pane->indexBars = Bars({100, 200, 300, 400});
        pane->indexBars.resize(chart->m_nSize);
        pane->m_pInd = new CIndicator;
        pane->m_pInd->m_strName = "IKDJ";
        pane->m_pInd->m_bIndexData = 1;
        auto* e = new CExpression("X", "CLOSE");
        e->m_nStyle = 1;
        pane->m_pInd->m_arExp.Add(e);
        pane->AllocMem();
        pane->Calc(0, 4);
        EXPECT_EQ(pane->shanghaiIndex, std::vector<int>{c.shanghai});
        ASSERT_TRUE(e->m_bValid);
        EXPECT_FLOAT_EQ(e->m_pValue[3], 400.0f);  // calculated over the index's bars
    }

    auto pane = MakePane(1);
    pane->m_pInd = MakeIndicator("BSL", {{1, {7, 7, 7, 7}}});
    CExpression* out = pane->m_pInd->m_arExp[0];
    out->m_strExp = "CLOSE";
    pane->AllocMem();
    out->m_pValue[2] = 7;  // what an earlier calculation left
    pane->Calc(0, 4);
    EXPECT_FLOAT_EQ(out->m_pValue[2], 7.0f);  // not forced: kept
    pane->AddStrengeIndSig(1, kStock);
    pane->Calc(0, 4);
    EXPECT_FLOAT_EQ(out->m_pValue[2], 12.0f);
}

TEST_F(PaneTest, TipsDialogGetsNameAndUsageAndNeedsAnIndicator) {
    std::vector<std::pair<CString, CString>> shown;
    CHisChartModule::s_fnTipsDialog = [&](const CString& n, const CString& u) { shown.emplace_back(n, u); };
    auto pane = MakePane(0);
    pane->OpenTipsDlg();
    EXPECT_TRUE(shown.empty());
    pane->m_strIndName = "MACD";
    pane->m_pInd = MakeIndicator("MACD", {});
    pane->m_pInd->m_strUsage = "金叉买入";
    pane->OpenTipsDlg();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "MACD");
    EXPECT_EQ(shown[0].second, "金叉买入");
}

// ---- indicator slots -------------------------------------------------------------------------------

TEST_F(PaneTest, SlotsReplaceEmptyAndRepaintAsAsked) {
    Load(Bars({10, 11, 12, 13, 14}));
    chart->m_nPeriod = 2;
    chart->m_nKLineType = 3;
    auto registered = [](const char* name, short type, BYTE place) {
        CIndicator* ind = MakeIndicator(name, {});
        auto* e = new CExpression("X", "CLOSE");
        e->m_nStyle = 1;
        ind->m_arExp.Add(e);
        ind->m_MainType = type;
        ind->m_nPlace = place;
        ASSERT_GE(g_MyAddIndicator(ind), 0);
    };
    registered("MA", 0, 0);
    registered("VOL", 0, 0);
    registered("CANDLE", 0, 1);
    registered("KXT", 3, 0);
    registered("JYXT", 2, 0);
    ASSERT_NE(g_MyGetIndicator("KXT", 3), nullptr);

    auto sub = MakePane(0);
    sub->SetIndicator("MA", 0);
    ASSERT_NE(sub->m_pInd, nullptr);
    EXPECT_EQ(sub->m_pInd->m_nPeriod, 2);
    sub->SetIndicator("NOPE", 0);  // unknown: the old indicator and name stay
    EXPECT_EQ(sub->m_strIndName, "MA");
    EXPECT_EQ(sub->m_pInd->m_strName, "MA");
    sub->SetIndicator("CANDLE", 0);  // a sub pane keeps the registry's main-chart kind
    EXPECT_EQ(sub->m_pInd->m_nPlace, 1);
    auto main = MakePane(1);
    main->SetIndicator("MA", 0);  // the main pane takes the controller's K-line type
    EXPECT_EQ(main->m_pInd->m_nPlace, 3);
    sub->SetDataType(7);
    EXPECT_EQ(sub->m_pInd->m_nPeriod, 7);

    // The trade system is calculated over all bars before the pane is repainted.
    main->AllocMem();
    short endAtRepaint = -1;
    main->onRepaint = [&] { endAtRepaint = main->m_pIndJyxt ? main->m_pIndJyxt->m_arExp[0]->m_nEnd : -2; };
    main->SetIndicator_Jyxt("JYXT");
    EXPECT_EQ(endAtRepaint, 5);
    EXPECT_EQ(main->repaints, 1);
    main->SetIndicator_Wckx("KXT");
    ASSERT_NE(main->m_pIndWckx, nullptr);
    EXPECT_EQ(main->repaints, 2);
    main->SetIndicator_Wckx("");  // emptied, no repaint
    EXPECT_EQ(main->m_pIndWckx, nullptr);
    EXPECT_EQ(main->repaints, 2);
    main->DeleteIndicator_Expert();
    EXPECT_EQ(main->m_pIndJyxt, nullptr);
    EXPECT_EQ(main->repaints, 3);
}

// ---- value range -----------------------------------------------------------------------------------

constexpr float N = formulakit::kNoValue;

TEST_F(PaneTest, MakeMaxMinCases) {
    Load(Bars({10, 10.5f, 11, 10.8f}));  // highs up to 11.2 (bar 2), lows from 9.7 (bar 0)
    chart->m_lStockID = kStock;
    struct Case {
        const char* what;
        int main;
        std::vector<Line> lines;
        float max, min;
    };
    const DrawRecord z{0, 0, 0, 0};
    const std::vector<Case> cases = {
        {"no values keep the start range", 0, {{1, {N, N, N, N}}}, 0.03f, 0.01f},
        {"flat 5 is widened by 2 %", 0, {{1, {5, 5, 5, 5}}}, 5.1f, 4.9f},
        {"volume sets the minimum to 0", 0, {{2, {300, 500, 400, 200}}, {1, {20, 30, 25, 22}}}, 500, 0},
        {"values before the first valid bar are left out", 0, {{1, {99, 3, 4, 5}, {}, 1}}, 5, 3},
        {"an output 10001 times the high is cut in the main pane",
         1,
         {{1, {11.2f * 10001, 10, 10, 10}}},
         11.2f,
         9.7f},
        {"a condition line that never draws adds nothing",
         0,
         {{20, {0, 0, 0, 0}, {{50, 0, 0, 0}, {60, 0, 0, 0}, {70, 0, 0, 0}, {80, 0, 0, 0}}},
          {1, {2, 3, 4, 5}}},
         5,
         2},
        {"a condition line adds its price where it draws",
         0,
         {{20, {0, 1, 0, 0}, {z, {50, 0, 0, 0}, z, z}}, {1, {2, 3, 4, 5}}},
         50,
         2},
        {"sticklines add both ends", 0, {{23, {1, 1, 1, 1}, {{8, 1, 0, 0}, {9, 2, 0, 0}, z, z}}}, 9, 0},
        {"DRAWKLINE adds high and low",
         0,
         {{22, {1, 1, 1, 1}, {{0, 7, 6, 0}, {0, 8, 5, 0}, {0, 7, 6, 0}, {0, 7, 6, 0}}}},
         8,
         5},
        {"a hit tip without price adds nothing",
         0,
         {{28, {1, 1, 1, 1}, {{0, N, 0, 0}, {0, 4, 0, 0}, {0, N, 0, 0}, {0, N, 0, 0}}}},
         4.08f,
         3.92f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pane = MakePane(c.main);
        pane->m_pInd = MakeIndicator("T", c.lines);
        pane->MakeMaxMin();
        EXPECT_NEAR(pane->m_fMax, c.max, 1e-3);
        EXPECT_NEAR(pane->m_fMin, c.min, 1e-3);
    }
}

TEST_F(PaneTest, OverlaysWidenTheMainRangeOnlyOnTheLinearAxisOutsideHongKong) {
    Load(Bars({10, 10.5f, 11, 10.8f}));
    // An overlay whose prices run far beyond the stock's over the same dates.
    AddOverlay(600002, Bars({30, 31, 32, 33}));
    struct Case {
        LONG stock;
        int axis;
        float max;
    };
    for (const Case& c : {Case{kStock, 0, 33.3f}, Case{kStock, 1, 11.2f}, Case{2000700, 0, 11.2f}}) {
        SCOPED_TRACE(c.stock * 10 + c.axis);
        chart->m_lStockID = c.stock;
        chart->m_nAxisType = c.axis;
        auto pane = MakePane(1);
        pane->m_pInd = MakeIndicator("MA", {{1, {N, N, N, N}}});
        pane->MakeMaxMin();
        EXPECT_NEAR(pane->m_fMax, c.max, 1e-3);
    }
}

TEST_F(PaneTest, CandleIndicatorInASubPane) {
    Load(Bars({10, 10.5f, 11, 10.8f}));
    const DrawRecord z{0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<Line> lines;
        float max, min;
    };
    const std::vector<Case> cases = {
        // the threshold list ignores coordinates of 1.0 or less
        {"TWR",
         {{26, {1, 1, 1, 1}, {{1.0f, 0, 0, 0}, {0.5f, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}}}},
         30,
         20},
        {"KX",
         {{26, {1, 1, 1, 1}, {{1.0f, 0, 0, 0}, {0.5f, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}}}},
         30,
         0.5f},
        // plain value styles add nothing here; a too narrow range takes the bars' range
        {"KX", {{1, {50, 60, 70, 80}}}, 11.2f, 9.7f},
        {"KX", {{22, {1, 1, 1, 1}, {z, {0, 15, 12, 0}, z, z}}}, 15, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pane = MakePane(0);
        pane->m_pInd = MakeIndicator(c.name, c.lines, {}, 1);
        pane->MakeMaxMin();
        EXPECT_NEAR(pane->m_fMax, c.max, 1e-3);
        EXPECT_NEAR(pane->m_fMin, c.min, 1e-3);
    }
}

// ---- conversions -----------------------------------------------------------------------------------

TEST_F(PaneTest, ValueRowsTable) {
    // Sub pane 0..212: value rows 14 .. 212; main pane 0..212: 14 .. 200.
    struct Case {
        const char* what;
        int main;
        const char* name;
        float max, min, value;
        int clamp, y;
    };
    const std::vector<Case> cases = {
        {"flat range: middle row", 0, "T", 10.0005f, 10, 12, 0, 113},
        {"maximum is the top row", 0, "T", 20, 10, 20, 0, 14},
        {"minimum is the bottom row", 0, "T", 20, 10, 10, 0, 212},
        {"main pane bottom leaves the date row", 1, "T", 20, 10, 10, 0, 200},
        {"clamped above", 0, "T", 20, 10, 30, 1, 14},
        {"clamped below", 0, "T", 20, 10, 0, 1, 211},
        {"unclamped below", 0, "T", 20, 10, 0, 0, 410},
        {"POS starts 16 rows lower", 0, "POS", 20, 10, 20, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pane = MakePane(c.main);
        pane->m_pInd = MakeIndicator(c.name, {});
        pane->m_fMax = c.max;
        pane->m_fMin = c.min;
        EXPECT_EQ(pane->Value2Y(c.value, c.clamp), c.y);
    }
    auto pane = MakePane(0);
    pane->m_fMax = 20;
    pane->m_fMin = 10;
    EXPECT_FLOAT_EQ(pane->Y2Value(14), 20);
    EXPECT_FLOAT_EQ(pane->Y2Value(212), 10);
    EXPECT_GT(pane->Y2Value(0), 20);
    pane->Size(CRect(0, 0, 400, 14));  // no rows at all: the middle value
    EXPECT_FLOAT_EQ(pane->Y2Value(5), 15);
}

TEST_F(PaneTest, LogarithmicRowsRoundTripAndFallBackBelowZero) {
    chart->m_nAxisType = 2;
    auto main = MakePane(1);
    main->m_fMax = 100;
    main->m_fMin = 1;
    EXPECT_EQ(main->Value2Y(10, 0), 14 + 93);  // half the decades: half the rows
    for (float v : {1.5f, 7.0f, 33.0f, 90.0f}) {
        const int y = main->Value2Y(v, 0);
        EXPECT_LE(main->Y2Value(y + 1), v);
        EXPECT_GE(main->Y2Value(y - 1), v);
    }
    // A minimum of 0 (after Change) maps linearly: no logarithm of 0.
    main->m_fMin = 0;
    EXPECT_EQ(main->Value2Y(50, 0), 14 + 93);
    EXPECT_FLOAT_EQ(main->Y2Value(200), 0);
    main->m_fMin = 1;
    EXPECT_EQ(main->Value2Y(0, 1), 199);  // a zero price: linear, clamped
    // Sub panes never use the logarithmic mapping.
    auto sub = MakePane(0);
    sub->m_fMax = 100;
    sub->m_fMin = 1;
    EXPECT_EQ(sub->Value2Y(50.5f, 0), 14 + 99);
}

// ---- grid step -------------------------------------------------------------------------------------

TEST_F(PaneTest, ScaledValTable) {
    struct Case {
        int main;
        float max, min;
        short rows;
        float base, step;
    };
    const std::vector<Case> cases = {
        {1, 25.6f, 20.1f, 5, 20, 2}, {1, 1234, 1230, 5, 1000, 500}, {0, 1.5f, 0, 5, 0, 0.5f},  // s = 0.3
        {1, 1.5f, 0, 5, 0, 0.5f},    // s = 0.3 in the main pane
        {0, 1.1f, 0, 5, 0, 0.25f},   // s = 0.22
        {1, 1.1f, 0, 5, 0, 0.5f},    // s = 0.22 in the main pane
        {0, 5e12f, 0, 5, 0, 1e11f},  // ten divisions, then snapped to 10
        {0, 10, 0.5f, 5, 0, 2},      // base of 0.5 is 0
        {0, 200, 95, 5, 90, 25},     // base of 95 is 90; s = 21 -> 2.1 -> 2.5
        {0, 3, 2, 5, 2, 0.2f},       // s = 0.2 keeps its entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.min << " main " << c.main);
        auto pane = MakePane(c.main);
        float base = -1;
        float step = -1;
        pane->GetScaledVal(c.max, c.min, c.rows, base, step);
        EXPECT_NEAR(base, c.base, 1e-3);
        EXPECT_NEAR(step / c.step, 1.0f, 1e-5);
    }
}

// ---- frame -----------------------------------------------------------------------------------------

class PaneFrameTest : public PaneTest {
protected:
    static constexpr COLORREF kGrid = RGB(200, 0, 0);
    void SetUp() override {
        PaneTest::SetUp();
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[6] = kGrid;
    }
    int TextHeight(Canvas& c) {
        CFont* old = c.dc.SelectObject(&view->m_fontSys1);
        const int h = c.dc.GetTextExtent("0", 1).cy;
        c.dc.SelectObject(old);
        return h;
    }
    // Rows between x0 and x1 that carry grid dots.
    static std::vector<int> GridRows(Canvas& c, int x0, int x1, int top, int bottom) {
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x)
                if (c.dc.GetPixel(x, y) == kGrid) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

TEST_F(PaneFrameTest, SubPaneGridIsAnchoredAtZero) {
    Load(Bars({10, 11, 12}));
    struct Case {
        float max, min;
        int rows;  // grid rows the pane's height fits
        std::vector<float> values;
    };
    // 2..17 over five rows: step 3, lines from 3; -7..7 over three rows: step 5, from 0 both ways.
    for (const Case& c : {Case{17, 2, 5, {3, 6, 9, 12, 15}}, Case{7, -7, 3, {0, 5, -5}}}) {
        SCOPED_TRACE(c.max);
        Canvas canvas(460, 220, RGB(0, 0, 0));
        auto pane = MakePane(0, CRect(0, 0, 400, kTitle + 1 + c.rows * (TextHeight(canvas) + 5) + 2));
        pane->m_pInd = MakeIndicator("T", {});
        pane->m_fMax = c.max;
        pane->m_fMin = c.min;
        pane->DrawFrame(&canvas.dc, 1, 1);
        EXPECT_EQ(pane->m_nAxeDiv, c.rows);
        std::vector<int> expected;
        for (float v : c.values) expected.push_back(pane->Value2Y(v, 0));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(GridRows(canvas, 10, 20, 13, 220), expected);
        EXPECT_EQ(pane->m_nAxeMul, 1);
    }
}

TEST_F(PaneFrameTest, FixedAxisLinesSkipNearLabels) {
    Load(Bars({10, 11, 12}));
    auto pane = MakePane(0);
    // 0..100 over 198 rows: 20 and 21 lie two rows apart, 1 too near the bottom.
    pane->m_pInd = MakeIndicator("T", {}, {1, 20, 21, 50, 80});
    pane->m_fMax = 100;
    pane->m_fMin = 0;
    Canvas canvas(460, 220, RGB(0, 0, 0));
    pane->DrawFrame(&canvas.dc, 1, 1);
    EXPECT_EQ(GridRows(canvas, 10, 20, 13, 211),
              (std::vector<int>{pane->Value2Y(80, 0), pane->Value2Y(50, 0), pane->Value2Y(20, 0)}));
    canvas.Save("kline_pane_axis_lines.png");
}

TEST_F(PaneFrameTest, LargeValuesGetAMultiplierBox) {
    Load(Bars({10, 11, 12}));
    auto pane = MakePane(0);
    pane->m_pInd = MakeIndicator("VOL", {});
    pane->m_fMax = 250000;
    pane->m_fMin = 0;
    Canvas canvas(460, 220, RGB(0, 0, 0));
    pane->DrawFrame(&canvas.dc, 1, 1);
    EXPECT_EQ(pane->m_nAxeMul, 10);
    // The box frame at the strip's bottom, and no grid line below the first step.
    EXPECT_EQ(canvas.dc.GetPixel(400, 211), kGrid);
    EXPECT_FALSE(GridRows(canvas, 10, 20, 13, 211).empty());
    ASSERT_TRUE(canvas.Save("kline_sub_pane_multiplier.png"));
}

// The price axis's labels in the strip the chart leaves them (six character units): a label
// too wide for it drops its leading blank, then its last decimal, and keeps its leading digits,
// for an index's prices and for three-decimal prices.
TEST_F(PaneFrameTest, PriceLabelsKeepTheirLeadingDigitsInTheStrip) {
    Load(Bars({10, 10, 10}));
    Canvas canvas(460, 220, RGB(0, 0, 0));
    CFont* oldFont = canvas.dc.SelectObject(&view->m_fontSys1);
    const int unit =
        std::max((canvas.dc.GetTextExtent("测试", 4).cx + 3) / 4, canvas.dc.GetTextExtent("0", 1).cx);
    canvas.dc.SelectObject(oldFont);
    chart->m_rect = CRect(0, 0, 400 + 6 * unit, 220);
    const struct {
        float max, min;
        int three;
    } cases[] = {{11520.0f, 11440.0f, 0}, {18.2f, 17.3f, 0}, {12.38f, 12.30f, 1}, {980.5f, 960.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        chart->m_bPrice3Decimal = c.three;
        auto pane = MakePane(1, CRect(0, 0, 400, 220));
        pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
        pane->m_fMax = c.max;
        pane->m_fMin = c.min;
        auto recorder = std::make_shared<platform::DcRecorder>();
        canvas.dc.SetRecorder(recorder);
        pane->DrawFrame(&canvas.dc, 1, 1);
        canvas.dc.SetRecorder(nullptr);
        int labels = 0;
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
            if (call.rect.left <= 400) continue;
            ++labels;
            canvas.dc.SelectObject(&view->m_fontSys1);
            const int width =
                canvas.dc.GetTextExtent(call.text.c_str(), static_cast<int>(call.text.size())).cx;
            canvas.dc.SelectObject(oldFont);
            EXPECT_LE(width, call.rect.right - call.rect.left) << call.text;
            const double shown = std::strtod(call.text.c_str(), nullptr);
            EXPECT_GE(shown, c.min - 1) << call.text << " keeps its leading digits";
            EXPECT_LE(shown, c.max + 1) << call.text;
        }
        EXPECT_GT(labels, 2);
    }
    canvas.Save("kline_price_axis_labels.png");
}

// Above 1000 a share's price labels and axis tip drop their decimals, as index levels do; a
// precious-metals contract keeps its two decimals at any price, on the linear and on the
// logarithmic axis.
TEST_F(PaneFrameTest, AMetalsContractsPriceLabelsKeepItsDecimals) {
    constexpr LONG kGold = 3400002;
    AddStock(kGold, STOCK_GJS, 2045.1f);
    Load(Bars({2060, 2061, 2062}));
    chart->m_rect = CRect(0, 0, 470, 220);  // room for the longest label
    chart->m_fPreClose = 2045.1f;
    const struct {
        const char* what;
        LONG stock;
        int axisType;
        int decimals;  // every label's
    } cases[] = {
        {"a share above 1000", kStock, 0, 0},
        {"a metals contract", kGold, 0, 2},
        {"a metals contract, logarithmic axis", kGold, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_lStockID = c.stock;
        chart->m_nAxisType = c.axisType;
        auto pane = MakePane(1, CRect(0, 0, 400, 220));
        pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
        pane->m_fMax = 2068.5f;
        pane->m_fMin = 2041.0f;
        Canvas canvas(470, 220, RGB(0, 0, 0));
        auto recorder = std::make_shared<platform::DcRecorder>();
        canvas.dc.SetRecorder(recorder);
        pane->DrawFrame(&canvas.dc, 1, 1);
        canvas.dc.SetRecorder(nullptr);
        std::vector<std::string> labels;
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
            if (call.rect.left > 400 && call.text.find('%') == std::string::npos) labels.push_back(call.text);
        ASSERT_GE(labels.size(), 2u);
        for (const std::string& label : labels) {
            const size_t dot = label.find('.');
            EXPECT_EQ(dot == std::string::npos ? 0 : label.size() - dot - 1, static_cast<size_t>(c.decimals))
                << label;
        }
        const std::string tip = pane->GetYAxeTip(pane->Value2Y(2050.25f, 0)).GetString();
        const size_t dot = tip.find('.');
        EXPECT_EQ(dot == std::string::npos ? 0 : tip.size() - dot - 1, static_cast<size_t>(c.decimals))
            << tip;
        if (c.stock == kGold && c.axisType == 0) canvas.Save("kline_metals_price_axis.png");
    }
}

// The linear price axis writes its labels in the scheme's axis-line colour (entry 6), the
// colour of its grid lines.
TEST_F(PaneFrameTest, PriceLabelsTakeTheAxisLineColour) {
    Load(Bars({10, 11, 12}));
    auto pane = MakePane(1, CRect(0, 0, 400, 220));
    pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
    pane->m_fMax = 12.5f;
    pane->m_fMin = 9.5f;
    Canvas canvas(460, 220, RGB(0, 0, 0));
    auto recorder = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(recorder);
    pane->DrawFrame(&canvas.dc, 1, 1);
    canvas.dc.SetRecorder(nullptr);
    int labels = 0;
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
        if (call.rect.left <= 400) continue;
        ++labels;
        EXPECT_EQ(call.textColor, g_MyUiColor[6]) << call.text;
    }
    EXPECT_GT(labels, 2);
}

TEST_F(PaneFrameTest, PercentAxisStepsAndOverlayWidening) {
    // Steps: 3 % over 6 rows is 2 %, 50 % over 6 rows 16 %. Six rows of text height + 1.
    struct Case {
        float max;
        long long step;
    };
    Load(Bars({10, 10, 10}));
    chart->m_nAxisType = 1;
    chart->m_lStockID = kStock;
    auto& bars = chart->m_Drawn;
    for (int i = 0; i < 3; ++i) bars[i].m_fOpen = 10;
    for (const Case& c : {Case{10.3f, 2}, Case{15.0f, 16}}) {
        SCOPED_TRACE(c.max);
        auto pane = MakePane(1);
        pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
        Canvas canvas(460, 220, RGB(0, 0, 0));
        const int th = [&] {
            CFont* old = canvas.dc.SelectObject(&view->m_fontSys1);
            const int h = canvas.dc.GetTextExtent("0", 1).cy;
            canvas.dc.SelectObject(old);
            return h;
        }();
        pane->Size(CRect(0, 0, 400, 6 * (th + 1) + kTitle + 1 + kTitle + 1));
        pane->m_fMax = c.max;
        pane->m_fMin = 10;
        pane->DrawFrame(&canvas.dc, 1, 1);
        const int rowStep = pane->Value2Y(10, 0) - pane->Value2Y(10 * (1 + c.step / 100.0f), 0);
        const auto rows = GridRows(canvas, 10, 20, 0, 220);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_NEAR(rows[rows.size() - 1] - rows[rows.size() - 2], rowStep, 1);
    }

    // An overlay that rose 25 % from its first open by the last shown bar widens the range to
    // 12.5; its lowest low, 1.5 % below that open, takes the minimum to 9.85.
    std::vector<CHisDay> overlay = Bars({20, 25, 30});
    for (auto& b : overlay) {
        b.m_fOpen = 20;
        b.m_fHigh = std::max(b.m_fClose, 20.0f);
    }
    AddOverlay(600002, overlay);
    auto pane = MakePane(1, CRect(0, 0, 400, 300));
    pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
    pane->m_fMax = 10.3f;
    pane->m_fMin = 9.9f;
    Canvas canvas(460, 300, RGB(0, 0, 0));
    pane->DrawFrame(&canvas.dc, 1, 1);
    EXPECT_NEAR(pane->m_fMax, 12.5f, 1e-3);
    EXPECT_NEAR(pane->m_fMin, 9.85f, 1e-3);
    EXPECT_NEAR(chart->m_RefStocks.GetAxisRatio(0), 2.0f, 1e-5);
    ASSERT_TRUE(canvas.Save("kline_main_pane_percent.png"));
}

TEST_F(PaneFrameTest, MainPaneOnTheLinearAndLogarithmicAxes) {
    Load(Bars({10, 12, 15, 20, 26, 30}));
    auto pane = MakePane(1, CRect(0, 0, 400, 300));
    pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
    pane->MakeMaxMin();
    Canvas linear(460, 300, RGB(0, 0, 0));
    pane->DrawFrame(&linear.dc, 1, 1);
    ASSERT_TRUE(linear.Save("kline_main_pane_linear.png"));
    const auto linearRows = GridRows(linear, 10, 20, 13, 287);
    ASSERT_GE(linearRows.size(), 3u);
    // Even steps: equal spacing.
    EXPECT_NEAR(linearRows[1] - linearRows[0], linearRows[2] - linearRows[1], 1);

    chart->m_nAxisType = 2;
    chart->m_fPreClose = 10;
    Canvas log(460, 300, RGB(0, 0, 0));
    pane->DrawFrame(&log.dc, 1, 1);
    ASSERT_TRUE(log.Save("kline_main_pane_log.png"));
    // Lines at 10 × 1.1^q: every one the same distance apart on the logarithmic axis.
    const auto logRows = GridRows(log, 10, 20, 13, 287);
    ASSERT_GE(logRows.size(), 5u);
    EXPECT_EQ(logRows.back(), pane->Value2Y(10, 0));
    for (size_t i = 2; i < logRows.size(); ++i)
        EXPECT_NEAR(logRows[i] - logRows[i - 1], logRows[1] - logRows[0], 1);
}

// The logarithmic axis labels the prices on screen whatever its base price holds: the chart's
// reference (the previous close, 1.0 after a change of data, 0 when unknown, or a price far from
// the bars shown) only anchors the steps of a tenth when it lies among the shown prices.
TEST_F(PaneFrameTest, LogarithmicAxisLabelsTheShownPricesWhateverItsBase) {
    Load(Bars({10, 12, 15, 20, 26, 30}));
    auto pane = MakePane(1, CRect(0, 0, 400, 300));
    pane->m_pInd = MakeIndicator("MA", {}, {}, 1);
    pane->MakeMaxMin();
    chart->m_nAxisType = 2;
    // Bands of rows in the axis strip that hold some text.
    auto labels = [](Canvas& c) {
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < 300; ++y) {
            bool text = false;
            for (int x = 402; x < 458 && !text; ++x) text = c.dc.GetPixel(x, y) != RGB(0, 0, 0);
            if (text && !inBand) ++bands;
            inBand = text;
        }
        return bands;
    };
    struct Case {
        const char* what;
        float base;
        int anchor;  // the row of a grid line, or -1 when the base is off the chart
    };
    const Case cases[] = {
        {"the previous close among the bars", 15, pane->Value2Y(15, 0)},
        {"1.0 after a change of data", 1.0f, -1},
        {"no base at all", 0, -1},
        {"the highest price shown", 30, -1},
        {"far above the bars", 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->m_fPreClose = c.base;
        Canvas canvas(460, 300, RGB(0, 0, 0));
        pane->DrawFrame(&canvas.dc, 1, 1);
        const auto rows = GridRows(canvas, 10, 20, 13, 287);
        // Grid lines a tenth apart from the 10 of the lowest bar to the 30 of the highest.
        EXPECT_GE(rows.size(), 9u);
        if (c.anchor >= 0) {
            EXPECT_NE(std::find(rows.begin(), rows.end(), c.anchor), rows.end());
        }
        // Price labels (and their percentages) down the axis, not one or none.
        EXPECT_GE(labels(canvas), 4);
        if (c.base == 1.0f) {
            ASSERT_TRUE(canvas.Save("kline_main_pane_log_after_change.png"));
        }
    }
}

TEST_F(PaneFrameTest, DaySeparatorsOnlyForOneAndFiveMinutePeriods) {
    // Minute dates past the signed range (yymmddhhmm of 2023).
    std::vector<CHisDay> bars = Bars({10, 10, 10, 10, 10, 10});
    const uint32_t keys[] = {2301030930u, 2301031500u, 2301040930u, 2301041000u, 2301050930u, 2301051500u};
    for (size_t i = 0; i < bars.size(); ++i) bars[i].m_lDate = static_cast<LONG>(keys[i]);
    Load(bars);
    chart->m_rect = chart->m_rcChart = CRect(0, 0, 400, 220);
    struct Case {
        short period;
        size_t lines;
    };
    for (const Case& c : {Case{6, 2}, Case{7, 2}, Case{8, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.period);
        chart->m_nPeriod = c.period;
        auto pane = MakePane(0);
        pane->m_pInd = MakeIndicator("T", {});
        Canvas canvas(460, 220, RGB(0, 0, 0));
        CPen pen(PS_SOLID, 1, kGrid);
        CPen* old = canvas.dc.SelectObject(&pen);
        pane->DrawVerticalSplitLine(&canvas.dc);
        canvas.dc.SelectObject(old);
        std::vector<int> columns;
        for (int x = 0; x < 400; ++x)
            if (canvas.dc.GetPixel(x, 100) == kGrid || canvas.dc.GetPixel(x, 101) == kGrid ||
                canvas.dc.GetPixel(x, 102) == kGrid || canvas.dc.GetPixel(x, 103) == kGrid)
                columns.push_back(x);
        EXPECT_EQ(columns.size(), c.lines);
        if (c.lines == 2) {
            EXPECT_EQ(columns[0], chart->Pos2X(2));
        }
    }
}

}  // namespace

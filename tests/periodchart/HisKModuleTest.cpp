// The reduced K-line pane under a small owner: ranges, conversions, what it draws and the
// colours of its outputs, and a two-pane picture.
#include "PaneTestSupport.h"

#include "src/periodchart/HisKModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace periodtest;
using namespace panetest;

namespace {

constexpr float HisKModuleTestN = formulakit::kNoValue;

// The reduced controller as its panes read it.
class Owner : public CHisKOwner {
public:
    int IsFixedMode() override { return fixed; }
    float WidthPerPos() override {
        return static_cast<float>(m_rcChart.Width() - 60) / std::max<short>(m_nCount, 1);
    }
    int Pos2X(short pos) override {
        return m_rcChart.left + static_cast<int>(WidthPerPos() * (pos - m_nDrawFirst + 0.5f)) + 1;
    }
    void Load(std::vector<CHisDay> bars) {
        data = std::move(bars);
        m_nCount = static_cast<short>(data.size());
        data.resize(data.size() + 5);
        m_pBars = data.data();
        m_nSize = static_cast<short>(data.size());
        m_nDrawFirst = 0;
        m_nDrawEnd = m_nCount;
    }
    std::vector<CHisDay> data;
    int fixed = 0;
};

class ReducedPane : public CHisKModule {
public:
    using CHisKModule::GetScaledVal;
};

class ReducedPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(appstate::InitExePath());
        g_MyRemoveIndicators();
        g_MyGetDefaultUiColor(g_MyUiColor);
        for (int i = 23; i < 64; ++i) g_MyUiColor[i] = RGB(i * 4, 255 - i * 3, 120);
        g_MyUiColor[0] = RGB(0, 0, 0);
        view = std::make_unique<shelltest::TestChildView>();
        view->CreateFonts();
        view->m_nDigitHeight = 12;
        CModule::m_pChildView = view.get();
        owner.m_lStockID = kStock;
        owner.m_rcChart = CRect(0, 0, 400, 300);
    }
    void TearDown() override {
        CModule::m_pChildView = nullptr;
        view.reset();
        g_MyRemoveIndicators();
    }
    std::unique_ptr<ReducedPane> MakePane(CRect rc, CIndicator* ind = nullptr) {
        auto pane = std::make_unique<ReducedPane>();
        pane->m_pHisKQuotes = &owner;
        pane->Size(rc);
        pane->m_pInd = ind;
        return pane;
    }
    std::unique_ptr<shelltest::TestChildView> view;
    Owner owner;
};

TEST_F(ReducedPaneTest, Ranges) {
    owner.Load(Bars({10, 10.5f, 11, 10.8f}));
    ReducedPane fresh;
    EXPECT_FLOAT_EQ(fresh.m_fMax, 0.03f);
    EXPECT_EQ(fresh.m_nAxeDiv, 4);
    fresh.Change();
    EXPECT_FLOAT_EQ(fresh.m_fMax, 0.3f);
    EXPECT_FLOAT_EQ(fresh.m_fMin, 0.1f);
    EXPECT_EQ(fresh.Calc(0, 4), 0);  // no indicator: nothing computed
    fresh.m_pHisKQuotes = &owner;
    fresh.MakeMaxMin();
    EXPECT_FLOAT_EQ(fresh.m_fMax, 0.3f);

    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<short> axes;
        BYTE place;
        float max, min;
    };
    const DrawRecord far{500, 600, 0, 0};
    const std::vector<Case> cases = {
        {"axis lines give the range", {{1, {0, 100, 5, 5}}}, {20, 50, 80}, 0, 80, 20},
        {"flat 5 widens upwards only", {{1, {5, 5, 5, 5}}}, {}, 0, 5.02f, 5},
        {"volume sets the minimum to 0", {{2, {300, 500, 400, 200}}}, {}, 0, 500, 0},
        {"drawing commands enter by their values", {{26, {7, 8, 9, 1}, {far, far, far, far}}}, {}, 0, 9, 1},
        {"candles take the bars' range", {}, {}, 1, 11.2f, 9.7f},
        {"no test for missing values", {{1, {HisKModuleTestN, 3, 4, 5}}}, {}, 0, 5, HisKModuleTestN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pane = MakePane(CRect(0, 0, 340, 200), MakeIndicator("T", c.lines, c.axes, c.place));
        pane->MakeMaxMin();
        EXPECT_NEAR(pane->m_fMax, c.max, 1e-3);
        EXPECT_FLOAT_EQ(pane->m_fMin, c.min);
    }
}

TEST_F(ReducedPaneTest, ConversionsUseTheWholeRectangle) {
    auto pane = MakePane(CRect(0, 100, 340, 300));
    pane->m_fMax = 20;
    pane->m_fMin = 10;
    EXPECT_EQ(pane->Value2Y(20, 0), 100);
    EXPECT_EQ(pane->Value2Y(10, 0), 300);
    EXPECT_EQ(pane->Value2Y(5, 1), 299);
    EXPECT_EQ(pane->Value2Y(25, 1), 100);
    EXPECT_FLOAT_EQ(pane->Y2Value(200), 15);
    pane->m_fMax = 10.005f;  // narrow range: the middle row
    EXPECT_EQ(pane->Value2Y(3, 0), 200);
}

TEST_F(ReducedPaneTest, ScaledValUsesTheCandleKindForItsLadder) {
    struct Case {
        BYTE place;
        float max, min, base, step;
    };
    // 1234 / 1230 has no special rule here: s = 0.8 stays on the ladder.
    for (const Case& c : {Case{1, 1234, 1230, 1000, 1}, Case{0, 1234, 1230, 1000, 1},
                          Case{1, 1.1f, 0, 0, 0.5f}, Case{0, 1.1f, 0, 0, 0.25f}}) {
        auto pane = MakePane(CRect(0, 0, 340, 200), MakeIndicator("T", {}, {}, c.place));
        float base = 0;
        float step = 0;
        pane->GetScaledVal(c.max, c.min, 5, base, step);
        EXPECT_NEAR(base, c.base, 1e-3);
        EXPECT_NEAR(step, c.step, 1e-4);
    }
}

TEST_F(ReducedPaneTest, OutputColoursCountOnWithoutWrappingAtTheLineColours) {
    EXPECT_EQ(CHisKModule::OutputColorIndex(0), 23);
    EXPECT_EQ(CHisKModule::OutputColorIndex(5), 28);
    EXPECT_EQ(CHisKModule::OutputColorIndex(40), 63);
    EXPECT_EQ(CHisKModule::OutputColorIndex(41), 23);

    // Six line outputs: the sixth is drawn in entry 28.
    owner.Load(Bars({10, 11, 12, 13}));
    std::vector<Line> lines;
    for (int k = 0; k < 6; ++k) lines.push_back({1, {float(k), float(k), float(k), float(k)}});
    auto pane = MakePane(CRect(0, 0, 340, 300), MakeIndicator("T", lines));
    pane->m_fMax = 6;
    pane->m_fMin = -1;
    Canvas canvas(400, 300, RGB(0, 0, 0));
    pane->Draw(&canvas.dc, 1);
    const int y = pane->Value2Y(5, 1);
    EXPECT_EQ(canvas.dc.GetPixel(owner.Pos2X(1) + 3, y), g_MyUiColor[28]);
}

TEST_F(ReducedPaneTest, WhatIsDrawn) {
    owner.Load(Bars({10, 11, 12, 13}));
    g_MyUiColor[6] = RGB(200, 0, 0);
    auto count = [](Canvas& c, COLORREF colour) {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 340; ++x)
                if (c.dc.GetPixel(x, y) == colour) ++n;
        return n;
    };
    const DrawRecord r{8, 9, 0, 0};
    // A drawing command draws nothing, though its values set the range.
    {
        auto pane = MakePane(CRect(0, 0, 340, 300), MakeIndicator("T", {{26, {3, 4, 5, 6}, {r, r, r, r}}}));
        pane->MakeMaxMin();
        EXPECT_FLOAT_EQ(pane->m_fMax, 6);
        Canvas canvas(400, 300, RGB(0, 0, 0));
        pane->Draw(&canvas.dc, 1);
        EXPECT_EQ(count(canvas, g_MyUiColor[23]), 0);
    }
    // A line is drawn; in fixed mode only the frame is.
    for (int fixed : {0, 1}) {
        SCOPED_TRACE(fixed);
        owner.fixed = fixed;
        auto pane = MakePane(CRect(0, 0, 340, 300), MakeIndicator("T", {{1, {3, 4, 5, 6}}}));
        pane->MakeMaxMin();
        Canvas canvas(400, 300, RGB(0, 0, 0));
        pane->Draw(&canvas.dc, 1);
        EXPECT_EQ(count(canvas, g_MyUiColor[23]) > 0, fixed == 0);
        EXPECT_EQ(canvas.dc.GetPixel(0, 150), g_MyUiColor[6]);  // the frame's left edge
    }
}

TEST_F(ReducedPaneTest, TwoPaneChartPicture) {
    std::vector<float> closes;
    for (int i = 0; i < 40; ++i) closes.push_back(10 + 2 * std::sin(i / 5.0f) + i * 0.05f);
    owner.Load(Bars(closes));
    owner.m_rcChart = CRect(0, 0, 460, 320);
    std::vector<float> volume;
    std::vector<float> ma;
    for (int i = 0; i < 40; ++i) {
        volume.push_back(owner.data[i].m_fVolume * (1 + (i % 7) * 0.3f));
        ma.push_back(i < 4 ? HisKModuleTestN
                           : (closes[i] + closes[i - 1] + closes[i - 2] + closes[i - 3] + closes[i - 4]) / 5);
    }
    auto price = MakePane(CRect(0, 0, 400, 210), MakeIndicator("MA", {{1, ma, {}, 4}}, {}, 1));
    price->m_bMainChart = 1;
    auto lower = MakePane(CRect(0, 210, 400, 320), MakeIndicator("VOL", {{2, volume}}));
    for (CHisKModule* p : {static_cast<CHisKModule*>(price.get()), static_cast<CHisKModule*>(lower.get())})
        p->MakeMaxMin();
    EXPECT_FLOAT_EQ(lower->m_fMin, 0);
    Canvas canvas(460, 320, RGB(0, 0, 0));
    price->Draw(&canvas.dc, 1);
    lower->Draw(&canvas.dc, 1);
    ASSERT_TRUE(canvas.Save("kline_reduced_two_panes.png"));
}

}  // namespace

// The market gauge: scores and falling flags over a fixed bar set with the real formula engine,
// the flag rule on hand-made values, recomputing only when the shown range moves, the advice
// table, the needle checked on pixels, and pictures at 20, 50 and 80.
#include "PanelsFixture.h"

#include "src/quotepanels/DaPanMaLiBiao.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/periodchart/HisQuotes.h"
#include "src/stockdb/StockRecords.h"

#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace quotepanels;

// 60 rising bars, then 60 falling ones; every close is its bar's high going up and its low
// going down.
std::vector<CHisDay> RiseThenFall() {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 120; ++i) {
        const float close =
            i < 60 ? 10.0f + 0.1f * static_cast<float>(i) : 15.9f - 0.1f * static_cast<float>(i - 59);
        CHisDay d{};
        d.m_lDate = 20240101 + i;
        d.m_fOpen = close;
        d.m_fHigh = i < 60 ? close : close + 0.05f;
        d.m_fLow = i < 60 ? close - 0.05f : close;
        d.m_fClose = close;
        d.m_fVolume = 1000;
        d.m_fAmount = 10000;
        bars.push_back(d);
    }
    return bars;
}

class MarketGaugeTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        quotes = std::make_unique<CHisQuotes>();
        quotes->m_Drawn = RiseThenFall();
        quotes->m_nCount = static_cast<short>(quotes->m_Drawn.size());
        quotes->m_Drawn.resize(quotes->m_Drawn.size() + 10);
        quotes->m_nSize = static_cast<short>(quotes->m_Drawn.size());
        Show(30, 120);
        gauge.Init();
        gauge.SetHistoryQuote(quotes.get());
    }
    void TearDown() override {
        gauge.SetHistoryQuote(nullptr);
        quotes.reset();
        PanelsFixture::TearDown();
    }
    void Show(short first, short end) {
        quotes->m_nDrawFirst = first;
        quotes->m_nDrawEnd = end;
    }

    std::unique_ptr<CHisQuotes> quotes;
    CDaPanMaLiBiao gauge;
};

TEST_F(MarketGaugeTest, ScoresAndFallingFlagsOverTheShownBars) {
    gauge.MouseMove(50, 0);
    ASSERT_EQ(gauge.m_Scores.size(), 120u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(gauge.m_Scores[i], 0) << "before the first shown bar: " << i;
    // A steady rise scores the averages and MACD fully (30 + 10 + 25) but not KDJ: with the
    // close at the high, RSV stays 100 and J never rises above K. A steady fall scores the floor.
    for (int i = 40; i < 60; ++i) EXPECT_EQ(gauge.m_Scores[i], 65) << i;
    for (int i = 100; i < 120; ++i) EXPECT_EQ(gauge.m_Scores[i], 15) << i;
    EXPECT_EQ(gauge.m_Trends[30], 0) << "the first shown bar is never falling";
    // After the turn the score drops and is marked falling until it rises again.
    int firstFalling = -1;
    for (int i = 60; i < 120 && firstFalling < 0; ++i)
        if (gauge.m_Trends[i]) firstFalling = i;
    ASSERT_GT(firstFalling, 59);
    EXPECT_LT(gauge.m_Scores[firstFalling], gauge.m_Scores[firstFalling - 1]);
    for (int i = 40; i < 60; ++i) EXPECT_EQ(gauge.m_Trends[i], 0) << i;
    EXPECT_EQ(gauge.m_nScore, 65);
    EXPECT_EQ(gauge.m_nTrend, 0);

    // Exactly the shown bars are computed: none past the end.
    Show(30, 90);
    gauge.MouseMove(50, 0);
    const CExpression* score = gauge.Indicator()->m_arExp[kMaLiExpressions - 1];
    EXPECT_NE(score->m_pValue[89], 0.0f);
    EXPECT_EQ(score->m_pValue[95], 0.0f);
    EXPECT_EQ(gauge.m_Scores.size(), 90u);
}

TEST_F(MarketGaugeTest, FallingFlagRule) {
    const std::vector<float> values{50, 40, 60, 55, 55, 70, 30.9f};
    const struct {
        int first;
        std::vector<int> scores, trends;
    } cases[] = {
        // From bar 0 the previous score of the first bar is its own.
        {0, {50, 40, 60, 55, 55, 70, 30}, {0, 1, 0, 1, 1, 0, 1}},
        // From a later bar the first bar's previous score is 0: never falling.
        {2, {0, 0, 60, 55, 55, 70, 30}, {0, 0, 0, 1, 1, 0, 1}},
        {6, {0, 0, 0, 0, 0, 0, 30}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> scores, trends;
        MaLiScoreBars(values.data(), c.first, static_cast<int>(values.size()), scores, trends);
        EXPECT_EQ(scores, c.scores) << c.first;
        EXPECT_EQ(trends, c.trends) << c.first;
    }
}

TEST_F(MarketGaugeTest, RecomputesOnlyWhenTheShownRangeMoves) {
    const struct {
        short first, end, bar;
        int recalculated;
        int score;
    } steps[] = {
        {30, 120, 50, 1, 65},  {30, 120, 110, 1, 15},  // the cursor moves: no recomputation
        {30, 120, -1, 1, 15},                          // a negative bar matches nothing
        {30, 120, 500, 1, 15},                         // nor one past the vectors
        {31, 120, 50, 2, 65},                          // scrolled
        {20, 100, 50, 3, 65},                          // zoomed
    };
    for (const auto& s : steps) {
        Show(s.first, s.end);
        gauge.MouseMove(s.bar, 0);
        EXPECT_EQ(gauge.m_nRecalculated, s.recalculated) << s.first << " " << s.bar;
        EXPECT_EQ(gauge.m_nScore, s.score) << s.first << " " << s.bar;
    }
    // Unbound, nothing changes.
    gauge.SetHistoryQuote(nullptr);
    gauge.MouseMove(110, 0);
    EXPECT_EQ(gauge.m_nScore, 65);
    EXPECT_EQ(gauge.ReCaleData(), 0);
    // An empty range scores nothing.
    gauge.SetHistoryQuote(quotes.get());
    Show(0, 0);
    EXPECT_EQ(gauge.ReCaleData(), 0);
}

TEST_F(MarketGaugeTest, AdviceTable) {
    const struct {
        int score, falling;
        const char *line1, *line2;
    } cases[] = {
        {0, 0, "严格控制仓位", "耐心等待机会"},   {30, 0, "严格控制仓位", "耐心等待机会"},
        {31, 0, "谨慎做多", "逢低轻仓介入"},      {50, 0, "谨慎做多", "逢低轻仓介入"},
        {51, 0, "趋势向好", "逢低适当加仓"},      {70, 0, "趋势向好", "逢低适当加仓"},
        {71, 0, "强势格局延续", "继续持股待涨"},  {80, 0, "强势格局延续", "继续持股待涨"},
        {100, 0, "强势格局延续", "继续持股待涨"}, {15, 1, "做多能量减弱", "适当降低仓位"},
        {40, 1, "短期控制风险", "逢高减仓"},      {60, 1, "观望为主", "高抛低吸"},
        {80, 1, "严格控制仓位", "耐心等待机会"},
    };
    for (const auto& c : cases) {
        CString a, b;
        ASSERT_TRUE(MaLiAdvice(c.score, c.falling, a, b)) << c.score;
        EXPECT_EQ(std::string(a.GetString()), std::string(c.line1)) << c.score << " " << c.falling;
        EXPECT_EQ(std::string(b.GetString()), std::string(c.line2)) << c.score << " " << c.falling;
    }
    CString a, b;
    EXPECT_FALSE(MaLiAdvice(-1, 0, a, b));
    EXPECT_FALSE(MaLiAdvice(101, 1, a, b));
}

// Whether the pixel is the needle's red.
bool IsNeedle(COLORREF c) {
    return GetRValue(c) > 170 && GetGValue(c) < 120 && GetBValue(c) < 110;
}

TEST_F(MarketGaugeTest, TheNeedlePointsAtTheScore) {
    ASSERT_FALSE(gauge.m_imgPointer.IsNull());
    ASSERT_FALSE(gauge.m_imgDial.IsNull());
    constexpr int kWidth = 232, kHeight = 375;
    const double px = 116, py = 129 + 116;
    const int scores[] = {0, 50, 100};
    for (int score : scores) {
        paneltest::Canvas canvas(kWidth, kHeight);
        gauge.m_nScore = score;
        gauge.Paint(&canvas.dc, kWidth, kHeight);
        for (int other : scores) {
            // 40 pixels out from the pivot along each score's direction.
            const double a = MaLiNeedleAngle(other);
            const int x = static_cast<int>(std::lround(px + 40 * std::sin(a)));
            const int y = static_cast<int>(std::lround(py - 40 * std::cos(a)));
            EXPECT_EQ(IsNeedle(canvas.dc.GetPixel(x, y)), other == score) << score << " at " << other;
        }
    }
}

TEST_F(MarketGaugeTest, PicturesAt20_50And80) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 260, 380}));
    CDaPanMaLiBiao shown;
    ASSERT_TRUE(shown.Create(CRect(0, 0, 260, 380), &host, 5));
    shown.Init();
    shown.SetBorderLineEnable(1, 1, 1, 1);
    g_MyUiColor[6] = RGB(150, 0, 0);
    for (const auto& [score, falling] : {std::pair{20, 0}, std::pair{50, 1}, std::pair{80, 0}}) {
        shown.m_nScore = score;
        shown.m_nTrend = falling;
        shown.Invalidate();
        hl::PumpPending();
        const std::string file = "market_gauge_" + std::to_string(score) + ".png";
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / file).string()));
    }
    shown.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace

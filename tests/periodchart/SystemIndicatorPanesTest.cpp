// The K-line panel view with the system indicators the build ships (defineuser\indi\sindi.dat):
// candles with the MA lines in the main pane, the volume pane and the MACD pane drawn where
// their values put them, and a picture of it for a person to look at.
#include "ViewFixture.h"

#include "PickerSupport.h"

#include "src/appstate/FilePaths.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/SetParamDlg.h"

#include "tests/formulakit/FormulaDlgHarness.h"

#include "platform/core/Path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace viewtest {
namespace {

class SystemIndicatorPanesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        testsupport::InstallSkinImages();
        // The shipped file in place of the fixture's empty indicators, read as at start-up.
        const std::filesystem::path shipped =
            testsupport::BuildProgramFolder() / "defineuser" / "indi" / "sindi.dat";
        ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
        m_sindi = platform::ToNativePath(g_MyGetFilePath(FILE_SINDI).GetString());
        std::filesystem::create_directories(m_sindi.parent_path());
        testsupport::WriteBytes(m_sindi, testsupport::ReadBytes(shipped));
        g_MyRemoveIndicators();
        g_MyInitIndicator();
        ASSERT_NE(g_MyGetIndicator("MA", 0), nullptr);
    }
    void TearDown() override {
        std::filesystem::remove(m_sindi);
        ViewTest::TearDown();
    }

    // The view over 120 day bars of a stock that swings up and down, the newest shown.
    CHisQuotesView& SwingingChart() {
        CHisQuotesView& view = View();
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(120);
        for (int i = 0; i < 120; ++i) {
            const float mid = 10 + 2 * std::sin(i / 9.0f) + i * 0.02f;
            const float open = mid + ((i % 3) - 1) * 0.15f;
            const float close = mid - ((i % 4) - 1.5f) * 0.1f;
            bars.push_back(periodtest::Bar{static_cast<uint32_t>(dates[static_cast<size_t>(i)]), open,
                                           std::max(open, close) + 0.2f, std::min(open, close) - 0.2f, close,
                                           close * 100000, 100000 + 40000 * static_cast<float>(i % 7), 0});
        }
        EXPECT_TRUE(periodtest::Load(*view.GetChart(), bars));
        view.Invalidate(FALSE);
        hl::PumpPending();
        return view;
    }

    // How many shown bars of the line have a pixel of one of the colours where the line's value
    // puts it, out of the shown bars with a value.
    static std::pair<int, int> PixelsOnLine(CHisQuotesView& view, CHisChartModule& pane,
                                            const CExpression& line, std::vector<COLORREF> colours) {
        int on = 0;
        int shown = 0;
        for (int i = std::max<int>(pane.FirstBar(), line.m_nFirst); i < pane.EndBar() && i < line.m_nEnd;
             ++i) {
            if (!pane.BarShown(i)) continue;
            ++shown;
            const COLORREF c = hl::ClientPixel(view.m_hWnd, {pane.BarX(i), pane.ValueY(line.m_pValue[i])});
            if (std::find(colours.begin(), colours.end(), c) != colours.end()) ++on;
        }
        return {on, shown};
    }

    std::filesystem::path m_sindi;
};

TEST_F(SystemIndicatorPanesTest, CandlesWithMovingAveragesOverVolumeAndMacd) {
    CHisQuotesView& view = SwingingChart();
    CHisQuotes& q = *view.GetChart();
    ASSERT_EQ(PaneNames(view), (std::vector<std::string>{"MA", "VOL", "MACD"}));
    EXPECT_FALSE(q.m_KHit.empty()) << "candles drawn";
    EXPECT_TRUE(hl::SaveWindowPng(
        m_host.GetSafeHwnd(), (testsupport::PictureFolder() / "periodchart_system_indicators.png").string()));

    // Each drawn line takes the next line colour of the scheme; volume and MACD sticks are red
    // and green.
    const COLORREF rise = g_MyUiColor[1];
    const COLORREF fall = g_MyUiColor[2];
    struct Case {
        int pane;
        const char* line;
        std::vector<COLORREF> colours;
    };
    const Case cases[] = {
        {0, "MA1", {g_MyUiColor[23]}},    {0, "MA2", {g_MyUiColor[24]}}, {0, "MA3", {g_MyUiColor[25]}},
        {0, "MA4", {g_MyUiColor[26]}},    {1, "VOLUME", {rise, fall}},   {1, "MAVOL1", {g_MyUiColor[24]}},
        {1, "MAVOL2", {g_MyUiColor[25]}}, {2, "DIF", {g_MyUiColor[23]}}, {2, "DEA", {g_MyUiColor[24]}},
        {2, "MACD", {rise, fall}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CHisChartModule& pane = *q.Pane(c.pane);
        ASSERT_NE(pane.m_pInd, nullptr);
        const CExpression* line = pane.m_pInd->Find(c.line);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->m_bValid, 1);
        const auto [on, shown] = PixelsOnLine(view, pane, *line, c.colours);
        EXPECT_GT(shown, 40);
        // Other lines, candles and sticks cross a line now and then (the MACD sticks are drawn
        // over DIF and DEA); most of it shows.
        EXPECT_GE(on * 10, shown * 6) << on << " of " << shown;
    }
    // The MA lines lie among the candles: the main pane's scale covers prices, not volumes.
    CHisChartModule& main = *q.Pane(0);
    EXPECT_GT(main.ScaleMax(), 10.0f);
    EXPECT_LT(main.ScaleMax(), 20.0f);
}

// Ctrl+K and Ctrl+E as a person uses them with the shipped formulas: the picker offers coloured
// K-lines and trading systems to choose from, the chosen colour K-line recolours the candles by
// its condition, the chosen trading system puts its buy and sell marks on them, and Ctrl+H takes
// both away.
TEST_F(SystemIndicatorPanesTest, ShippedColourKLinesAndTradingSystemsDrawOnThePriceChart) {
    CHisQuotesView& view = SwingingChart();
    CHisQuotes& q = *view.GetChart();
    CHisChartModule& main = *q.Pane(0);
    const formulakit::FormulaDialogMakers saved = formulakit::FormulaDialogs();
    formulakit::InstallFormulaDialogMakers();
    CHisQuotes::s_pIndicatorChooser = nullptr;

    // Ctrl with a letter while the picker, when one opens, shows its tree and picks an item.
    auto pick = [&](UINT letter, const char* item, std::vector<std::string>& tree) {
        pickertest::PickerVisit visit{item};
        formuladlg::Script script(visit.Steps());
        hl::KeyDown(VK_CONTROL);
        hl::PumpPending();
        view.SendMessage(WM_KEYDOWN, letter, 0);
        hl::KeyUp(VK_CONTROL);
        hl::PumpPending();
        tree = visit.tree;
        return script.Done();
    };

    std::vector<std::string> colours;
    ASSERT_TRUE(pick('K', "MAQR", colours));
    ASSERT_GE(colours.size(), 4u);
    EXPECT_EQ(colours[0], "五彩K线");
    ASSERT_NE(main.m_pIndWckx, nullptr);
    EXPECT_STREQ(main.m_pIndWckx->m_strName.GetString(), "MAQR");
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "periodchart_colour_kline.png").string()));
    // Each candle whose close is at or above its 20-bar average is in the rising colour, the
    // others in the falling colour, whatever its own open and close: the bottom row of the body
    // (filled or framed) carries it.
    const COLORREF rise = g_MyUiColor[1];
    const COLORREF fall = g_MyUiColor[2];
    int right = 0;
    int checked = 0;
    int againstOwnColour = 0;
    for (int i = std::max<int>(main.FirstBar(), 20); i < main.EndBar(); ++i) {
        if (!main.BarShown(i)) continue;
        const CHisDay& b = q.m_Drawn[static_cast<size_t>(i)];
        float sum = 0;
        for (int k = i - 19; k <= i; ++k) sum += q.m_Drawn[static_cast<size_t>(k)].m_fClose;
        const bool strong = b.m_fClose >= sum / 20;
        if (strong != (b.m_fClose >= b.m_fOpen)) ++againstOwnColour;
        const int bottom = std::max(main.ValueY(b.m_fOpen), main.ValueY(b.m_fClose));
        ++checked;
        if (hl::ClientPixel(view.m_hWnd, {main.BarX(i), bottom}) == (strong ? rise : fall)) ++right;
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(againstOwnColour, 5);  // the condition, not the candle, chooses the colour
    EXPECT_GE(right * 10, checked * 9) << right << " of " << checked;

    std::vector<std::string> systems;
    ASSERT_TRUE(pick('E', "MAJY", systems));
    ASSERT_GE(systems.size(), 3u);
    EXPECT_EQ(systems[0], "交易系统");
    ASSERT_NE(main.m_pIndJyxt, nullptr);
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(
        m_host.GetSafeHwnd(), (testsupport::PictureFolder() / "periodchart_trading_system.png").string()));
    // A buy mark under every shown bar where the 5-bar average crosses above the 20-bar one, a
    // sell mark above every one where it crosses below.
    const CExpression* enter = main.m_pIndJyxt->Find("ENTERLONG");
    const CExpression* exit = main.m_pIndJyxt->Find("EXITLONG");
    ASSERT_TRUE(enter && exit);
    int buys = 0;
    int sells = 0;
    for (int i = main.FirstBar(); i < main.EndBar(); ++i) {
        if (enter->m_pValue[i] == 1.0f) ++buys;
        if (exit->m_pValue[i] == 1.0f) ++sells;
    }
    EXPECT_GT(buys + sells, 1);
    EXPECT_EQ(main.m_arSignRect[0].GetSize(), buys);
    EXPECT_EQ(main.m_arSignRect[1].GetSize(), sells);

    hl::KeyDown(VK_CONTROL);
    hl::PumpPending();
    view.SendMessage(WM_KEYDOWN, 'H', 0);
    hl::KeyUp(VK_CONTROL);
    hl::PumpPending();
    EXPECT_EQ(main.m_pIndWckx, nullptr);
    EXPECT_EQ(main.m_pIndJyxt, nullptr);
    formulakit::FormulaDialogs() = saved;
}

}  // namespace
}  // namespace viewtest

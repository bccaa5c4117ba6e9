// The K-line panel view with the system indicators the build ships (defineuser\indi\sindi.dat):
// candles with the MA lines in the main pane, the volume pane and the MACD pane drawn where
// their values put them, and a picture of it for a person to look at.
#include "ViewFixture.h"

#include "src/formulakit/IndicatorRegistry.h"
#include "src/appstate/FilePaths.h"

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

}  // namespace
}  // namespace viewtest

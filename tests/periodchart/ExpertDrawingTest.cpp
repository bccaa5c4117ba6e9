// 专家绘图: the lines the K-line chart draws by itself over the bars on screen (trend rays
// through the last two swing highs and lows, the pressure and support levels with their prices),
// worked out from the bars, switched by the command, drawn dotted under the user's drawings and
// never taken for one of them.
#include "ViewFixture.h"

#include "src/periodchart/ExpertDrawing.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include <string>
#include <vector>

namespace viewtest {
namespace {

using sketchpad::ToolKind;

// A saw of 60 bars rising by 0.05 a bar: tops at bars 10, 30 and 50, bottoms at 20 and 40.
std::vector<CHisDay> Saw(int n = 60) {
    const std::vector<LONG> dates = Weekdays(n);
    std::vector<CHisDay> bars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int phase = i % 20;
        const float mid = 10 + 0.05f * i + 0.2f * static_cast<float>(phase < 10 ? phase : 20 - phase);
        CHisDay& b = bars[static_cast<size_t>(i)];
        b.m_lDate = dates[static_cast<size_t>(i)];
        b.m_fOpen = mid - 0.05f;
        b.m_fClose = mid + 0.05f;
        b.m_fHigh = mid + 0.3f;
        b.m_fLow = mid - 0.3f;
        b.m_fVolume = 1000;
    }
    return bars;
}

// One guide as "kind bar,price bar,price" (bars by their index in the saw) or "text <text>".
std::vector<std::string> Described(const sketchpad::ToolList& guides, const std::vector<CHisDay>& bars) {
    std::vector<std::string> out;
    for (const auto& g : guides) {
        if (g->m_kind == ToolKind::TextMark) {
            out.push_back(std::string("text ") + g->m_strText.GetString());
            continue;
        }
        std::string line = g->m_kind == ToolKind::Ray              ? "ray"
                           : g->m_kind == ToolKind::HorizontalLine ? "level"
                                                                   : "?";
        for (const sketchpad::ToolPoint& p : g->m_points) {
            int at = -1;
            for (size_t i = 0; i < bars.size(); ++i)
                if (bars[i].m_lDate == p.time) at = static_cast<int>(i);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %d,%.2f", at, p.value);
            line += buffer;
        }
        out.push_back(line);
    }
    return out;
}

TEST(ExpertGuidesTest, SwingsOfTheShownBarsGiveTheLines) {
    const std::vector<CHisDay> saw = Saw();
    struct Case {
        const char* what;
        int first, end;
        std::vector<std::string> guides;
    };
    const Case cases[] = {
        {"the whole saw",
         0,
         60,
         {"ray 30,13.80 50,14.80", "ray 20,10.70 40,11.70", "level 0,14.80", "text 压力 14.80",
          "level 0,11.70", "text 支撑 11.70"}},
        // From bar 25 only one bottom (40) lies far enough inside: its level, no support ray.
        {"the last 35 bars",
         25,
         60,
         {"ray 30,13.80 50,14.80", "level 25,14.80", "text 压力 14.80", "level 25,11.70", "text 支撑 11.70"}},
        {"too few bars", 0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Described(periodchart::ExpertGuides(saw.data(), c.first, c.end, false), saw), c.guides);
    }
    // A steady rise has no swing: nothing to draw.
    std::vector<CHisDay> rise = Saw();
    for (size_t i = 0; i < rise.size(); ++i) {
        rise[i].m_fHigh = 10.3f + 0.1f * static_cast<float>(i);
        rise[i].m_fLow = 9.7f + 0.1f * static_cast<float>(i);
    }
    EXPECT_TRUE(periodchart::ExpertGuides(rise.data(), 0, 60, false).empty());
    EXPECT_EQ(periodchart::SwingReach(60), 6);
    EXPECT_EQ(periodchart::SwingReach(300), 8);
    EXPECT_EQ(periodchart::SwingReach(12), 2);
}

class ExpertDrawingViewTest : public ViewTest {
protected:
    void TearDown() override {
        g_SysDrawLeaderType = 0;
        ViewTest::TearDown();
    }
    // Pixels of the guide colour inside the price pane.
    static int GuidePixels(CHisQuotesView& view) {
        const CRect pane = view.GetChart()->GetChartRect();
        int n = 0;
        for (int y = pane.top; y < pane.bottom; ++y)
            for (int x = pane.left; x < pane.right; ++x)
                if (hl::ClientPixel(view.m_hWnd, {x, y}) == g_MyUiColor[18]) ++n;
        return n;
    }
};

TEST_F(ExpertDrawingViewTest, TheCommandDrawsAndRemovesTheLinesOverTheShownBars) {
    CHisQuotesView& view = View();
    CHisQuotes& q = *view.GetChart();
    std::vector<periodtest::Bar> bars;
    for (const CHisDay& b : Saw())
        bars.push_back(periodtest::Bar{static_cast<uint32_t>(b.m_lDate), b.m_fOpen, b.m_fHigh, b.m_fLow,
                                       b.m_fClose, b.m_fClose * 1000, b.m_fVolume, 0});
    ASSERT_TRUE(periodtest::Load(q, bars));
    view.Invalidate(FALSE);
    hl::PumpPending();
    const int before = GuidePixels(view);

    EXPECT_EQ(q.OnCmdMsg(appstate::kCmdExpertDrawing), 1);
    EXPECT_EQ(g_SysDrawLeaderType, 1);
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_EQ(q.GuideTools().size(), 6u);
    EXPECT_GT(GuidePixels(view), before + 200);
    EXPECT_TRUE(hl::SaveWindowPng(
        m_host.GetSafeHwnd(), (testsupport::PictureFolder() / "periodchart_expert_drawing.png").string()));
    // The chart's lines are none of the user's: nothing to select, nothing stored.
    EXPECT_TRUE(q.Tools().empty());
    const CRect pane = q.GetChartRect();
    const sketchpad::ToolPoint& level = q.GuideTools()[2]->m_points[0];
    EXPECT_FALSE(q.DrawingAt(CPoint(pane.CenterPoint().x, q.Value2Y(level.value))));

    // Scrolled back, the lines follow the bars on screen.
    q.m_nDrawFirst = 0;
    q.m_nDrawEnd = 35;
    view.Invalidate(FALSE);
    hl::PumpPending();
    ASSERT_FALSE(q.GuideTools().empty());
    EXPECT_LT(q.GuideTools()[0]->m_points[1].time, Weekdays(60)[35]);

    EXPECT_EQ(q.OnCmdMsg(appstate::kCmdExpertDrawing), 1);
    EXPECT_EQ(g_SysDrawLeaderType, 0);
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(q.GuideTools().empty());
    EXPECT_EQ(GuidePixels(view), before);
}

}  // namespace
}  // namespace viewtest

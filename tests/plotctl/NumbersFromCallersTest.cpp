// Numbers the chart controls take from their callers: a value that is no number (or an infinite
// one) is refused where the control takes it, and sums too large to be a number draw nothing
// instead of reaching a coordinate.

#include "PlotTestSupport.h"

#include "src/plotctl/HistogramCtrl.h"
#include "src/plotctl/PieChartCtrl.h"
#include "src/plotctl/PlotctlBR.h"
#include "src/plotctl/PointRadarCtrl.h"
#include "src/plotctl/PointStartCtrl.h"

#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChartNumbersTest, ValuesThatAreNoNumbersAreRefused) {
    struct Case {
        const char* what;
        std::function<int(double)> set;
    };
    const Case cases[] = {
        {"a histogram bar's height",
         [](double v) {
             myHistogramCtrl chart;
             tagHistogramData bar{};
             bar.dX = 1;
             bar.dY = v;
             return chart.SetData(bar);
         }},
        {"a histogram bar's key",
         [](double v) {
             myHistogramCtrl chart;
             tagHistogramData bar{};
             bar.dX = v;
             bar.dY = 1;
             return chart.SetData(bar);
         }},
        {"a pie slice",
         [](double v) {
             CPieChartCtrl chart;
             tagPieChartData slice{};
             slice.dValue = v;
             std::strcpy(slice.szName, "A");
             return chart.SetData(slice);
         }},
        {"a radar point",
         [](double v) {
             CPointRadarCtrl chart;
             tagPointRadarItemData item{};
             item.x = v;
             item.y = 1;
             return chart.SetData(item);
         }},
        {"a star's energy",
         [](double v) {
             CPointStartCtrl chart;
             tagmyStarData star{};
             star.checkFlag = 1;
             star.energy = static_cast<float>(v);
             return chart.SetData(star);
         }},
        {"a block's ratio",
         [](double v) {
             plotctlBR chart;
             CArray<tagmyBRData> blocks;
             tagmyBRData block{};
             std::strcpy(block.szName, "B");
             block.fRatio = 1;
             blocks.Add(block);
             tagBlocksInfo info{};
             chart.Init(blocks, info);
             block.fRatio = static_cast<float>(v);
             return chart.SetData(0, block) + chart.SetData(block);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(kInf), 0) << c.what;
        EXPECT_EQ(c.set(-kInf), 0) << c.what;
        EXPECT_EQ(c.set(kNaN), 0) << c.what;
        EXPECT_NE(c.set(5), 0) << c.what;  // an ordinary value is still taken
    }
}

TEST(ChartNumbersTest, PieTotalsTooLargeToBeNumbersDrawNoPies) {
    const CPieChartCtrl::PieLayout l = CPieChartCtrl::LayoutFor(300, 300, 1.5e308, 1.5e308);
    EXPECT_EQ(l.rIn, 0);
    EXPECT_EQ(l.rOut, 0);
    const CPieChartCtrl::PieLayout normal = CPieChartCtrl::LayoutFor(300, 300, 1, 3);
    EXPECT_GT(normal.rOut, normal.rIn);
    EXPECT_GT(normal.rIn, 0);
}

}  // namespace

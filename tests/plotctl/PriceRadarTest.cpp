// The price radar: refused items, the column layout from the right, segment angles and the
// radii of a one-sided column, columns without items, the difference texts, the selected
// segment's wedge (none for a sliver), a window too low for the labels, and a picture.

#include "PlotTestSupport.h"

#include "src/plotctl/PriceRadarCtrl.h"

#include "platform/core/CodePage.h"

#include <cstdlib>
#include <limits>
#include <string>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;

namespace {

tagPriceRadarItemData Item(double amount, int id, int side, int column, int date = 20261215) {
    tagPriceRadarItemData item{};
    item.amount = amount;
    item.segmentId = id;
    item.side = side;
    item.column = column;
    item.date = date;
    return item;
}

}  // namespace

TEST(PriceRadarMathTest, RefusalsLayoutAndSegments) {
    CPriceRadarCtrl radar;
    EXPECT_EQ(radar.SetData(Item(0, 1, 0, 0)), 0);
    EXPECT_EQ(radar.SetData(Item(-5, 1, 0, 0)), 0);
    EXPECT_EQ(radar.SetData(Item(5, 1, 0, 8)), 0);
    EXPECT_EQ(radar.SetData(Item(5, 1, 0, -1)), 0);
    EXPECT_EQ(radar.SetData(Item(1, 1, 0, 0)), 1);
    EXPECT_EQ(radar.SetData(Item(3, 2, 0, 0)), 1);
    EXPECT_EQ(radar.SetData(Item(2, 1, 0, 3)), 1);
    EXPECT_EQ(radar.SetData(Item(6, 1, 1, 3)), 1);

    // 800 x 330: title 30, columns 100 wide from the right, h = 300.
    ASSERT_TRUE(radar.Layout(CRect(0, 0, 800, 330)));
    EXPECT_EQ(radar.ColumnAt(0).rcColumn, CRect(700, 30, 800, 330));
    EXPECT_EQ(radar.ColumnAt(1).rcColumn, CRect(600, 30, 701, 330));
    EXPECT_EQ(radar.ColumnAt(7).rcColumn, CRect(0, 30, 101, 330));
    EXPECT_EQ(radar.ColumnAt(0).rcUpper, CRect(700, 59, 800, 180));
    EXPECT_EQ(radar.ColumnAt(0).rcLower, CRect(700, 179, 800, 300));
    EXPECT_EQ(radar.ColumnAt(0).rcBottomLabel, CRect(700, 299, 800, 330));
    EXPECT_EQ(radar.PieRadius(), 50);
    radar.BuildSegments();

    // One-sided column: the upper pie takes the whole radius, two items of 1 and 3 split it.
    const auto& c0 = radar.ColumnAt(0);
    EXPECT_EQ(c0.nUpperRadius, 50);
    EXPECT_EQ(c0.nLowerRadius, 0);
    ASSERT_EQ(c0.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(c0.segments[0].dStart, 0);
    EXPECT_NEAR(c0.segments[0].dEnd, 1.5708, 1e-4);
    EXPECT_NEAR(c0.segments[1].dEnd, 6.2831852, 1e-9);
    EXPECT_EQ(c0.segments[0].nLeft, 700);
    EXPECT_EQ(c0.segments[0].nTop, 59 + (121 - 100) / 2);
    // Shared column: radii by the share of the totals.
    EXPECT_EQ(radar.ColumnAt(3).nUpperRadius, 12);
    EXPECT_EQ(radar.ColumnAt(3).nLowerRadius, 37);
    // A column without items has no pies at all.
    EXPECT_TRUE(radar.ColumnAt(5).segments.empty());
    EXPECT_EQ(radar.ColumnAt(5).nUpperRadius, 0);

    EXPECT_FALSE(radar.Layout(CRect(0, 0, 800, 30)));  // no room under the title
    EXPECT_FALSE(radar.Layout(CRect(0, 0, 800, 90)));  // h / 2 = 30 is not above the labels
}

TEST(PriceRadarMathTest, AmountsBeyondNumbersDrawNoPies) {
    CPriceRadarCtrl radar;
    EXPECT_EQ(radar.SetData(Item(std::numeric_limits<double>::infinity(), 1, 0, 0)), 0);
    EXPECT_EQ(radar.SetData(Item(std::numeric_limits<double>::quiet_NaN(), 1, 0, 0)), 0);
    // Each is a number, the sum of their side is none.
    EXPECT_EQ(radar.SetData(Item(1.5e308, 1, 0, 1)), 1);
    EXPECT_EQ(radar.SetData(Item(1.5e308, 2, 0, 1)), 1);
    EXPECT_EQ(radar.SetData(Item(3, 3, 0, 2)), 1);
    ASSERT_TRUE(radar.Layout(CRect(0, 0, 800, 330)));
    radar.BuildSegments();
    EXPECT_TRUE(radar.ColumnAt(0).segments.empty());
    EXPECT_TRUE(radar.ColumnAt(1).segments.empty());
    EXPECT_EQ(radar.ColumnAt(1).nUpperRadius, 0);
    EXPECT_EQ(radar.ColumnAt(2).segments.size(), 1u);

    Canvas canvas(800, 330);
    canvas.Draw(radar);
    for (platform::DrawKind kind : {platform::DrawKind::Ellipse, platform::DrawKind::Line}) {
        for (const platform::DrawCall& call : canvas.Calls(kind)) {
            for (const POINT& p : call.points)
                EXPECT_LT(std::abs(p.x) + std::abs(p.y), 10000) << canvas.Dump();
            EXPECT_LT(std::abs(call.rect.left) + std::abs(call.rect.bottom), 10000) << canvas.Dump();
        }
    }
}

TEST(PriceRadarMathTest, DifferenceTexts) {
    EXPECT_EQ(CPriceRadarCtrl::DifferenceText(-12345), "-1.23万");
    EXPECT_EQ(CPriceRadarCtrl::DifferenceText(-9999.5), "-9999.50");
    EXPECT_EQ(CPriceRadarCtrl::DifferenceText(250000000), "2.50亿");
    EXPECT_EQ(CPriceRadarCtrl::DifferenceText(0), "0.00");
}

class PriceRadarTest : public PlotTest {};

TEST_F(PriceRadarTest, SelectedSegmentGetsAWedgeUnlessItIsASliver) {
    CPriceRadarCtrl radar;
    radar.SetData(Item(1000, 7, 0, 0, 20261201));
    radar.SetData(Item(1, 8, 0, 0, 20261201));  // a span of about 0.006 radians
    radar.SetData(Item(400, 7, 1, 0, 20261201));
    radar.SetSelectId(8);
    radar.SetSelectId(-1);  // ignored
    EXPECT_EQ(radar.SelectedId(), 8);
    Canvas canvas(800, 330);
    canvas.Draw(radar);
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::Pie).empty()) << canvas.Dump();
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "2026.12.01"));
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "601.00"));

    radar.SetSelectId(7);
    canvas.Clear();
    canvas.Draw(radar);
    EXPECT_EQ(canvas.Calls(platform::DrawKind::Pie).size(), 2u) << canvas.Dump();
}

TEST_F(PriceRadarTest, TooLowShowsOnlyBackgroundAndTitle) {
    CPriceRadarCtrl radar;
    radar.SetData(Item(5, 1, 0, 0));
    std::string title = "价格雷达";
    radar.SetTitleText(title.data());
    Canvas canvas(800, 90);
    canvas.Draw(radar);
    EXPECT_EQ(canvas.Texts(), std::vector<std::string>{platform::GbkToUtf8("价格雷达")});
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::Ellipse).empty());
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::Line).empty());
}

TEST_F(PriceRadarTest, Picture) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(20, 20, 860, 400)));
    CPriceRadarCtrl radar;
    ASSERT_EQ(radar.Create(&host, CRect(10, 10, 830, 370), 6), 1);
    EXPECT_EQ(plottest::ClassOf(radar.m_hWnd), "__PriceRadarCtrl__");
    std::string title = "价格雷达";
    radar.SetTitleText(title.data());
    for (int column = 0; column < 6; ++column) {
        const int date = 20261215 - column;
        for (int id = 0; id < 4; ++id) {
            radar.SetData(Item(100.0 + 37 * id + 11 * column, id, 0, column, date));
            radar.SetData(Item(80.0 + 23 * ((id + column) % 4) * 3, id, 1, column, date));
        }
    }
    radar.SetSelectId(2);
    radar.Play();
    EXPECT_TRUE(plottest::SavePicture(host, "price_radar"));
}

// The industry list: its layout, the symmetric percentage axis, the trading-minute clock, the
// filters and check boxes, the cells of the bottom band, the lines drawn from minute records,
// clicks on lines, and the tooltip text.

#include "IndustryTestSupport.h"

#include "src/industryplots/FirstSection.h"
#include "src/industryplots/IndustryInfo.h"
#include "src/industryplots/ProxyFristSecton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using industrytest::LocalTime;
using industrytest::MakeIndustry;
using industrytest::Minute;
using industrytest::PanelCanvas;
using industrytest::PanelTest;
using industrytest::Utf8;

namespace {

const int64_t kDay930 = LocalTime(2026, 3, 16, 9, 30);

// A list over an 800 x 400 layout at the origin, without a window.
struct BareList : industrytest::WithImages {
    BareList() : layout(nullptr), list(&layout) { layout.m_rect = RECT{0, 0, 800, 400}; }
    void Add(int id, const char* name, double value, std::vector<std::pair<int, double>> minutes = {}) {
        ST_IndustryInfo info = MakeIndustry(id, name, RGB(200, 40 * id % 255, 90), value);
        for (const auto& [m, v] : minutes)
            info.minutes.push_back(Minute(CIndustryInfo::TimeOfMinute(m, kDay930), v));
        list.add_industry_info(info);
    }
    CIndustryInfo_rect layout;
    CIndustryInfo list;
};

bool IsShown(const CIndustryInfo& list, const char* name) {
    for (const auto& info : list.Industries())
        if (std::string(info.name) == name) return info.shown;
    ADD_FAILURE() << name;
    return false;
}

TEST(IndustryListLayoutTest, BandsAndPlot) {
    CIndustryInfo_rect rect(nullptr);
    rect.m_rect = RECT{0, 0, 800, 400};
    RECT band, plot;
    rect.GetBottomBand(&band);
    rect.GetPlotRect(&plot);
    EXPECT_EQ(CRect(band), CRect(0, 302, 800, 400));
    EXPECT_EQ(CRect(plot), CRect(90, 10, 780, 288));
}

TEST(IndustryListAxisTest, PercentAxisIsSymmetricAroundZero) {
    struct Case {
        std::vector<double> values;
        double bottom, division;
    } cases[] = {
        {{-3, 0, 2}, -3.3, 0.66},
        {{0.5, 4}, -4.4, 0.88},
        {{-2, -1}, -2.2, 0.44},
        {{0, 0}, -1, 0.2},  // no spread: the axis stays as it was
    };
    for (const Case& c : cases) {
        BareList l;
        std::vector<std::pair<int, double>> minutes;
        for (size_t i = 0; i < c.values.size(); ++i) minutes.push_back({static_cast<int>(i), c.values[i]});
        l.Add(1, "a", 1, minutes);
        EXPECT_NEAR(l.list.AxisBottom(), c.bottom, 1e-9) << c.values.front();
        EXPECT_NEAR(l.list.AxisDivision(), c.division, 1e-9) << c.values.front();
    }
    // A minute added later widens the axis; emptying the minutes keeps it.
    BareList l;
    l.Add(1, "a", 1, {{0, 1}});
    l.list.add_one_minute_data("a", Minute(CIndustryInfo::TimeOfMinute(1, kDay930), -5));
    EXPECT_NEAR(l.list.AxisBottom(), -5.5, 1e-9);
    l.list.add_one_minute_data("a", Minute(CIndustryInfo::TimeOfMinute(1, kDay930), 2));
    EXPECT_EQ(l.list.Industries()[0].minutes.size(), 2u) << "the same time replaces its record";
    l.list.clear_industry_minute_data("a");
    EXPECT_TRUE(l.list.Industries()[0].minutes.empty());
    EXPECT_NEAR(l.list.AxisBottom(), -2.2, 1e-9);
    l.list.Reset();
    EXPECT_TRUE(l.list.Industries().empty());
    EXPECT_EQ(l.list.AxisBottom(), 0);
    EXPECT_EQ(l.list.AxisDivision(), 1.0);
}

TEST(IndustryListAxisTest, TradingMinutesOfTheDay) {
    struct Case {
        int hour, minute, index;
    } cases[] = {
        {9, 30, 0},   {10, 0, 30},  {11, 29, 119}, {11, 30, 120}, {11, 31, -1}, {12, 0, -1},
        {13, 0, 120}, {13, 1, 121}, {14, 59, 239}, {15, 0, 240},  {15, 1, -1},  {9, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIndustryInfo::MinuteOf(LocalTime(2026, 3, 16, c.hour, c.minute), kDay930), c.index)
            << c.hour << ":" << c.minute;
    EXPECT_EQ(CIndustryInfo::TimeOfMinute(0, kDay930), kDay930);
    EXPECT_EQ(CIndustryInfo::TimeOfMinute(119, kDay930), LocalTime(2026, 3, 16, 11, 29));
    EXPECT_EQ(CIndustryInfo::TimeOfMinute(120, kDay930), LocalTime(2026, 3, 16, 13, 0));
    // The day comes from the given time, whatever its hour.
    EXPECT_EQ(CIndustryInfo::MinuteOf(LocalTime(2026, 3, 17, 10, 0), LocalTime(2026, 3, 17, 23, 59)), 30);
}

TEST(IndustryListFilterTest, FiltersShowHideAndFollowTheIndustries) {
    BareList l;
    for (int i = 0; i < 5; ++i) l.Add(i + 1, std::string(1, char('a' + i)).c_str(), i + 1.0);
    l.list.set_filter_str("a", "b", "c", 1);
    l.list.set_filter_str("x", "y", "z", 7);  // ignored
    l.list.set_filter_str("d", nullptr, "e", 2);
    EXPECT_TRUE(l.list.Filter(2).Names().empty()) << "a filter needs all three names";

    l.list.check_functon_box(1, true);
    EXPECT_TRUE(IsShown(l.list, "a") && IsShown(l.list, "b") && IsShown(l.list, "c"));
    EXPECT_FALSE(IsShown(l.list, "d"));
    l.list.check_functon_box(0, true);
    for (const char* n : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(IsShown(l.list, n)) << n;
    l.list.check_functon_box(0, false);
    for (const char* n : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(IsShown(l.list, n)) << n;
    l.list.check_functon_box(9, true);  // ignored
    EXPECT_FALSE(IsShown(l.list, "a"));

    // A checked filter shows the industries of its new names.
    l.list.check_functon_box(3, true);
    l.list.set_filter_str("d", "e", "q", 3);
    EXPECT_TRUE(IsShown(l.list, "d") && IsShown(l.list, "e"));

    // Clicks on the drawn boxes: "全部" shows everything, and the filter of three shown names
    // reads checked without having been clicked.
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);
    const RECT all = l.list.Filter(0).m_rect;
    ASSERT_FALSE(::IsRectEmpty(&all));
    EXPECT_TRUE(l.list.OnLButtonUp(all.left + 3, all.top + 3));
    for (const char* n : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(IsShown(l.list, n)) << n;
    EXPECT_TRUE(l.list.Filter(0).m_bChecked);
    EXPECT_TRUE(l.list.Filter(1).m_bChecked);
    EXPECT_FALSE(l.list.Filter(3).m_bChecked) << "only two of its three names exist";

    // Hiding "b" by its check box unchecks every filter that passes it.
    const RECT box = l.list.Industries()[1].checkRect;
    EXPECT_TRUE(l.list.OnLButtonUp(box.left + 2, box.top + 2));
    EXPECT_FALSE(IsShown(l.list, "b"));
    EXPECT_FALSE(l.list.Filter(0).m_bChecked);
    EXPECT_FALSE(l.list.Filter(1).m_bChecked);
    EXPECT_EQ(l.list.Selected(), nullptr);
    // Showing it again selects it and re-evaluates the filters.
    EXPECT_TRUE(l.list.OnLButtonUp(box.left + 2, box.top + 2));
    ASSERT_NE(l.list.Selected(), nullptr);
    EXPECT_EQ(std::string(l.list.Selected()->name), "b");
    EXPECT_TRUE(l.list.Filter(0).m_bChecked);
    EXPECT_TRUE(l.list.Filter(1).m_bChecked);

    // The clear button hides everything.
    const RECT clear = l.list.ClearButton();
    ASSERT_FALSE(::IsRectEmpty(&clear)) << "the clear button's image is loaded";
    EXPECT_TRUE(l.list.OnLButtonUp(clear.left + 3, clear.top + 3));
    for (const char* n : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(IsShown(l.list, n)) << n;
    EXPECT_FALSE(l.list.Filter(0).m_bChecked);
}

TEST(IndustryListCellTest, TwentyTwoCellsWithMarketValueBars) {
    BareList l;
    for (int i = 0; i < 24; ++i) l.Add(i, ("i" + std::to_string(i)).c_str(), 10.0 + i);
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);
    const auto& all = l.list.Industries();
    ASSERT_EQ(all.size(), 24u);
    // v = (98 - 84) / 4 + 5 = 8, h = (800 - 506) / 12 = 24.
    EXPECT_EQ(CRect(all[0].cellRect), CRect(24, 310, 70, 338));
    EXPECT_EQ(CRect(all[10].cellRect), CRect(724, 310, 770, 338)) << "last of the first row";
    EXPECT_EQ(CRect(all[11].cellRect), CRect(24, 346, 70, 374)) << "second row";
    EXPECT_EQ(CRect(all[0].checkRect), CRect(26, 311, 41, 326));
    EXPECT_TRUE(::IsRectEmpty(&all[22].cellRect)) << "beyond the 22nd: kept, but no cell";
    EXPECT_TRUE(::IsRectEmpty(&all[23].checkRect));
    // Bars: 5 pixels for the smallest value, the full cell for the largest.
    EXPECT_EQ(all[0].barRect.right - all[0].barRect.left, 5);
    EXPECT_EQ(all[0].barRect.top, 330);
    EXPECT_EQ(all[21].barRect.right - all[21].barRect.left, 5 + static_cast<int>(41 * 21.0 / 23));
    // Equal values: every bar full.
    BareList flat;
    flat.Add(1, "a", 3);
    flat.Add(2, "b", 3);
    flat.list.Draw(&canvas.dc);
    EXPECT_EQ(flat.list.Industries()[1].barRect.right - flat.list.Industries()[1].barRect.left, 46);
}

TEST(IndustryListDrawTest, TimeLabelsAndLines) {
    BareList l;
    // From 9:35, with a gap from minute 7 to minute 10.
    l.Add(1, "a", 5, {{5, 1.0}, {6, 2.0}, {7, 1.5}, {10, -1.0}});
    l.Add(2, "b", 6, {{0, 0.5}, {1, 0.7}});
    l.list.check_functon_box(0, true);
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);

    std::vector<std::string> texts = canvas.Texts();
    auto has = [&](const char* t) { return std::find(texts.begin(), texts.end(), Utf8(t)) != texts.end(); };
    for (const char* t : {"9:30", "10:00", "10:30", "11:00", "13:00", "13:30", "14:00", "14:30", "15:00"})
        EXPECT_TRUE(has(t)) << t;
    EXPECT_FALSE(has("11:30")) << "the midday tick shares the 13:00 label";
    EXPECT_TRUE(has("0.00%"));
    EXPECT_TRUE(has("-2.20%"));
    EXPECT_TRUE(has("2.20%"));

    // Industry a: flat at 0 from 9:30 to its first minute, then through its records, with a
    // level stretch before the gap is closed.
    const COLORREF color = l.list.Industries()[0].color;
    std::vector<POINT> path;
    for (const auto& call : canvas.Calls(platform::DrawKind::Line)) {
        if (call.penColor != color) continue;
        if (path.empty() || path.back().x != call.points[0].x || path.back().y != call.points[0].y)
            path.push_back(call.points[0]);
        path.push_back(call.points[1]);
    }
    auto px = [&](int m) { return static_cast<int>(l.list.MinuteToX(m)); };
    auto py = [&](double v) { return static_cast<int>(l.list.ValueToY(v)); };
    const std::vector<POINT> expected = {{px(0), py(0)},    {px(5), py(0)},   {px(5), py(1.0)},
                                         {px(6), py(2.0)},  {px(7), py(1.5)}, {px(9), py(1.5)},
                                         {px(10), py(-1.0)}};
    ASSERT_EQ(path.size(), expected.size());
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(path[i].x, expected[i].x) << i;
        EXPECT_EQ(path[i].y, expected[i].y) << i;
    }
}

TEST(IndustryListDrawTest, NoLinesUntilTheFirstIndustryHasTwoMinutes) {
    BareList l;
    l.Add(1, "a", 5, {{0, 1.0}});
    l.Add(2, "b", 6, {{0, 0.5}, {1, 0.7}});
    l.list.check_functon_box(0, true);
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);
    for (const auto& call : canvas.Calls(platform::DrawKind::Line))
        EXPECT_NE(call.penColor, l.list.Industries()[1].color);
}

TEST(IndustryListClickTest, AClickNearALineSelectsItsIndustry) {
    BareList l;
    l.Add(1, "a", 5, {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}});
    l.Add(2, "b", 6, {{0, -1.0}, {1, -1.0}, {2, -1.0}, {3, -1.0}});
    l.list.check_functon_box(0, true);
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);
    const int x = static_cast<int>(l.list.MinuteToX(1.5));
    const int yb = static_cast<int>(l.list.ValueToY(-1.0));
    EXPECT_FALSE(l.list.OnLButtonUp(x, yb - 12)) << "more than 10 pixels off";
    EXPECT_TRUE(l.list.OnLButtonUp(x, yb - 8));
    ASSERT_NE(l.list.Selected(), nullptr);
    EXPECT_EQ(l.list.Selected()->id, 2);
    EXPECT_FALSE(l.list.OnLButtonUp(x, yb + 3)) << "the selected line again: nothing";
    // After the last record the line is not there.
    EXPECT_FALSE(
        l.list.OnLButtonUp(static_cast<int>(l.list.MinuteToX(50)), static_cast<int>(l.list.ValueToY(1.0))));
    // Hidden industries are not hit.
    l.list.check_functon_box(0, false);
    EXPECT_FALSE(l.list.OnLButtonUp(x, static_cast<int>(l.list.ValueToY(1.0))));
}

TEST(IndustryListTipTest, TheTooltipNamesTheMarketValueUnderTheMouse) {
    BareList l;
    l.Add(1, "银行", 1234.5);
    l.Add(2, "地产", 88);
    PanelCanvas canvas(800, 400);
    l.list.Draw(&canvas.dc);
    const RECT bar = l.list.Industries()[0].barRect;
    EXPECT_STREQ(static_cast<LPCTSTR>(l.list.TipText(bar.left + 1, bar.top + 1)),
                 "银行行业流通市值1234.50亿");
    EXPECT_STREQ(static_cast<LPCTSTR>(l.list.TipText(bar.left + 1, bar.top - 1)), "");
}

class IndustryListPanelTest : public PanelTest {};

TEST_F(IndustryListPanelTest, SelectionsArePostedToTheParent) {
    CProxy_FristSecton proxy;
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 760, 420), 9), 1);
    const char* names[] = {"银行", "地产", "煤炭", "医药", "电子", "汽车"};
    const COLORREF colors[] = {RGB(230, 60, 60),  RGB(240, 200, 40),  RGB(80, 160, 255),
                               RGB(90, 220, 120), RGB(220, 110, 240), RGB(255, 140, 40)};
    for (int i = 0; i < 6; ++i) {
        ST_IndustryInfo info = MakeIndustry(100 + i, names[i], colors[i], 400.0 + 350 * i);
        for (int m = 0; m < 240; m += 2) {
            const double v = 1.6 * std::sin(m / (30.0 + 7 * i) + i) + 0.3 * (i - 2.5);
            info.minutes.push_back(Minute(CIndustryInfo::TimeOfMinute(m, kDay930), v));
        }
        proxy.add_industry_info(info);
    }
    proxy.set_filter_str("银行", "地产", "煤炭", 1);
    proxy.check_functon_box(0, true);
    CmyFirstSection* panel = proxy.Panel();
    panel->Invalidate();
    panel->UpdateWindow();
    Pump();

    // The check box of the third industry: hide, then show (selected and posted).
    const RECT box = panel->List().Industries()[2].checkRect;
    const LPARAM at = MAKELPARAM(box.left + 3, box.top + 3);
    panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    panel->SendMessage(WM_LBUTTONUP, 0, at);
    panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    panel->SendMessage(WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0].message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(host_.notices[0].wParam, 2u);
    EXPECT_EQ(host_.notices[0].lParam, 102);

    // The tooltip follows the mouse over the market-value bars.
    const RECT bar = panel->List().Industries()[4].barRect;
    panel->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(bar.left + 2, bar.top + 2));
    CString tip;
    panel->Tip().GetText(tip, panel);
    EXPECT_STREQ(static_cast<LPCTSTR>(tip), "电子行业流通市值1800.00亿");
    panel->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 100));
    panel->Tip().GetText(tip, panel);
    EXPECT_STREQ(static_cast<LPCTSTR>(tip), "");
    SavePicture("industryplots_list");
}

}  // namespace

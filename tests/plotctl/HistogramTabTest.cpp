// The histogram (bar spans, sorting and highlight by id, labels under every other bar, the
// small-client cut-off, title limits) and the tab strip (tab rectangles per style, vertical
// captions cut to fit, clicks and their WM_COMMAND, style 3 drawing nothing but taking clicks).

#include "PlotTestSupport.h"

#include "src/plotctl/HistogramCtrl.h"
#include "src/plotctl/MyTabControl.h"

#include "platform/core/CodePage.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagHistogramData HBar(double x, double y, int id) {
    tagHistogramData b{};
    b.dX = x;
    b.dY = y;
    b.nId = id;
    return b;
}

tagTabItemData Tab(int id, const char* caption) {
    tagTabItemData t{};
    t.nId = id;
    std::strncpy(t.szCaption, caption, sizeof t.szCaption - 1);
    return t;
}

std::vector<std::string> Gbk(std::initializer_list<const char*> items) {
    std::vector<std::string> out;
    for (const char* s : items) out.emplace_back(s);
    return out;
}

}  // namespace

TEST(HistogramMathTest, BarSpansLeaveAGapOfHalfABar) {
    struct Case {
        int i, n, cw;
        int left, right;
    } cases[] = {
        {0, 1, 325, 131, 293},  // a = 81
        {0, 5, 325, 70, 110},   // a = 20
        {4, 5, 325, 310, 350},
        {19, 20, 325, 340, 350},  // a = 5 (325 / 61)
    };
    for (const Case& c : cases) {
        const auto span = myHistogramCtrl::BarAt(c.i, c.n, c.cw);
        EXPECT_EQ(span.left, c.left) << c.i << "/" << c.n;
        EXPECT_EQ(span.right, c.right) << c.i << "/" << c.n;
    }
}

TEST(HistogramMathTest, SortsByXAndHighlightsInSortedOrder) {
    myHistogramCtrl chart;
    chart.Init();
    for (auto b : {HBar(3, 30, 13), HBar(1, 10, 11), HBar(2, 25, 12)}) EXPECT_EQ(chart.SetData(b), 1);
    tagHistogramData zeroX = HBar(0, 5, 1), zeroY = HBar(5, 0, 1);
    EXPECT_EQ(chart.SetData(zeroX), 0);
    EXPECT_EQ(chart.SetData(zeroY), 0);
    chart.Play();
    ASSERT_EQ(chart.Bars().size(), 3u);
    EXPECT_EQ(chart.Bars()[0].nId, 11);
    EXPECT_EQ(chart.Bars()[1].nId, 12);
    EXPECT_EQ(chart.Bars()[2].nId, 13);
    EXPECT_DOUBLE_EQ(chart.Largest(), 30);
    EXPECT_EQ(chart.SetIndex(13), 1);
    EXPECT_EQ(chart.Highlight(), 2);
    EXPECT_EQ(chart.SetIndex(99), 0);
    EXPECT_EQ(chart.Highlight(), 2);  // kept
    for (int i = 0; i < 17; ++i) {
        tagHistogramData b = HBar(10 + i, 1, i);
        EXPECT_EQ(chart.SetData(b), 1);
    }
    tagHistogramData more = HBar(50, 1, 50);
    EXPECT_EQ(chart.SetData(more), 0);  // a 21st bar
    chart.Init();
    EXPECT_TRUE(chart.Bars().empty());
    EXPECT_EQ(chart.Highlight(), -1);
}

class HistogramTest : public PlotTest {};

TEST_F(HistogramTest, LabelsUnderEveryOtherBarAndTitlesCutTo99) {
    myHistogramCtrl chart;
    for (int i = 5; i >= 1; --i) {
        tagHistogramData b = HBar(i * 1.5, i * 2.0, i);
        chart.SetData(b);
    }
    std::string longTitle(120, 'x');
    chart.SetXTitle(longTitle.data());
    Canvas canvas(400, 300);
    canvas.Draw(chart);  // painting sorts too
    const auto texts = canvas.Texts();
    for (const char* shown : {"1.50", "4.50", "7.50"}) EXPECT_TRUE(plottest::HasText(texts, shown)) << shown;
    for (const char* hidden : {"3.00", "6.00"}) EXPECT_FALSE(plottest::HasText(texts, hidden)) << hidden;
    EXPECT_TRUE(plottest::HasText(texts, std::string(99, 'x')));
    EXPECT_TRUE(plottest::HasText(texts, "10.0"));  // top of the value axis
    EXPECT_TRUE(plottest::HasText(texts, platform::GbkToUtf8("数目")));
    EXPECT_EQ(canvas.Calls(platform::DrawKind::FillRect).size(), 5u) << canvas.Dump();
}

TEST_F(HistogramTest, Picture) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 540, 400)));
    myHistogramCtrl chart;
    ASSERT_EQ(chart.Create(&host, CRect(10, 10, 430, 290), 8), 1);
    EXPECT_EQ(plottest::ClassOf(chart.m_hWnd), "__HistogramCtrl__");
    const double counts[] = {42, 35, 27, 30, 18, 12, 9, 6, 4, 2};
    for (int i = 0; i < 10; ++i) {
        tagHistogramData b = HBar(50.0 * (10 - i), counts[i], 100 + i);
        chart.SetData(b);
    }
    chart.Play();
    EXPECT_EQ(chart.SetIndex(103), 1);
    EXPECT_TRUE(plottest::SavePicture(host, "histogram"));
}

TEST_F(HistogramTest, SmallClientShowsOnlyBackgroundAndGrid) {
    myHistogramCtrl chart;
    tagHistogramData b = HBar(1, 1, 1);
    chart.SetData(b);
    Canvas canvas(80, 80);
    canvas.Draw(chart);
    EXPECT_TRUE(canvas.Texts().empty()) << canvas.Dump();
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::FillRect).empty());
    EXPECT_FALSE(canvas.Calls(platform::DrawKind::Line).empty());  // the dashed grid
}

class TabTest : public PlotTest {};

TEST_F(TabTest, TabRectanglesPerStyle) {
    struct Case {
        tagTabCtrlStyle style;
        int index;
        std::optional<CRect> rect;
    } cases[] = {
        {TabStyleHorzTab, 0, CRect(0, 0, 33, 40)},    {TabStyleHorzTab, 2, CRect(66, 0, 99, 40)},
        {TabStyleHorzFrame, 1, CRect(33, 0, 66, 40)}, {TabStyleVertTab, 1, CRect(0, 13, 100, 26)},
        {TabStyleVertNone, 2, CRect(0, 26, 100, 39)}, {static_cast<tagTabCtrlStyle>(7), 0, std::nullopt},
        {TabStyleHorzTab, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        CMyTabControl tabs;
        // The style is only taken by Create; make a window for it.
        PlotHost host;
        ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 200, 100)));
        ASSERT_EQ(tabs.Create(&host, CRect(0, 0, 100, 40), 9, c.style), 1);
        for (int i = 0; i < 3; ++i) tabs.AddItem(Tab(i, "t"));
        EXPECT_EQ(tabs.TabRect(c.index, CRect(0, 0, 100, 40)), c.rect) << c.style << " tab " << c.index;
        host.DestroyWindow();
    }
}

TEST(TabMathTest, VerticalCaptionsCutToTheLinesThatFit) {
    struct Case {
        const char* caption;
        int height, line;
        std::vector<std::string> lines;
    } cases[] = {
        {"主力资金流向", 50, 14, Gbk({"主", "力", ":"})},
        {"主力资金流向", 84, 14, Gbk({"主", "力", "资", "金", "流", "向"})},
        {"A股", 60, 14, Gbk({"A", "股"})},
        {"主力资金", 20, 14, Gbk({":"})},
        {"主力资金", 10, 14, {}},
        {"", 100, 14, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMyTabControl::VerticalLines(c.caption, c.height, c.line), c.lines) << c.height;
}

TEST_F(TabTest, ClicksActivateAndNotifyEveryTime) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 560, 300)));
    CMyTabControl tabs;
    ASSERT_EQ(tabs.Create(&host, CRect(10, 10, 310, 40), 4321, TabStyleHorzTab), 1);
    EXPECT_EQ(plottest::ClassOf(tabs.m_hWnd), "__TabCtrl__");
    EXPECT_EQ(tabs.GetActiveId(), -1);
    EXPECT_EQ(tabs.AddItem(Tab(100, "资金流向")), 0);
    EXPECT_EQ(tabs.AddItem(Tab(200, "主力持仓")), 1);
    EXPECT_EQ(tabs.AddItem(Tab(300, "大单统计")), 2);
    tabs.SelectTabById(999);
    EXPECT_EQ(tabs.GetActiveId(), -1);
    tabs.SelectTabById(300);
    EXPECT_EQ(tabs.GetActiveId(), 300);
    Pump();
    EXPECT_EQ(host.Count(WM_COMMAND), 0);  // selecting by id does not notify

    hl::ClickClient(tabs.m_hWnd, CPoint(150, 15));
    ASSERT_TRUE(hl::PumpUntil([&] { return host.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(tabs.GetActiveId(), 200);
    EXPECT_EQ(host.notes.back().wParam, 4321u);
    EXPECT_EQ(host.notes.back().lParam, 0);
    // Again on the active tab (away from the first press, so that it is no double click).
    hl::ClickClient(tabs.m_hWnd, CPoint(190, 15));
    ASSERT_TRUE(hl::PumpUntil([&] { return host.Count(WM_COMMAND) == 2; }));
    EXPECT_EQ(tabs.GetActiveId(), 200);
    EXPECT_EQ(CWnd::GetFocus() == &tabs, false);

    CMyTabControl vertical;
    ASSERT_EQ(vertical.Create(&host, CRect(330, 10, 360, 190), 4322, TabStyleVertTab), 1);
    vertical.AddItem(Tab(1, "资金流向"));
    vertical.AddItem(Tab(2, "主力持仓"));
    vertical.SelectTabById(1);
    EXPECT_TRUE(plottest::SavePicture(host, "tabs"));

    tabs.ClearContent();
    EXPECT_EQ(tabs.GetActiveId(), -1);
}

TEST_F(TabTest, StyleThreeDrawsNothingButTakesClicks) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(100, 100, 300, 300)));
    CMyTabControl tabs;
    ASSERT_EQ(tabs.Create(&host, CRect(0, 0, 60, 120), 7, TabStyleVertNone), 1);
    tabs.AddItem(Tab(1, "one"));
    tabs.AddItem(Tab(2, "two"));
    Canvas canvas(60, 120);
    canvas.Draw(tabs);
    EXPECT_EQ(canvas.Calls(platform::DrawKind::FillRect).size(), 1u) << canvas.Dump();
    EXPECT_TRUE(canvas.Texts().empty());
    EXPECT_TRUE(canvas.Calls(platform::DrawKind::Region).empty());
    hl::ClickClient(tabs.m_hWnd, CPoint(30, 90));
    ASSERT_TRUE(hl::PumpUntil([&] { return host.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(tabs.GetActiveId(), 2);
}

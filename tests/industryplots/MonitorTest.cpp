// The industry monitor: its layout rectangle and the offset that keeps the zero line off the
// plot's edges, the value scale of a node, sorting and selection, the bars it draws with their
// hit records, and clicks on bars through the panel.

#include "IndustryTestSupport.h"

#include "src/industryplots/FirstSection.h"
#include "src/industryplots/IndustryMonitor.h"
#include "src/industryplots/ProxyFristSecton.h"

#include "platform/display/Headless.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using industrytest::MakeNode;
using industrytest::PanelCanvas;
using industrytest::PanelTest;
using industrytest::Utf8;

namespace {

// A monitor over a 600 x 300 layout at the origin, without a window.
struct BareMonitor : industrytest::WithImages {
    BareMonitor() : layout(nullptr), monitor(&layout, nullptr) { layout.m_rect = RECT{0, 0, 600, 300}; }
    CmyMonitor_rect layout;
    CIndustryMonitor monitor;
};

TEST(MonitorLayoutTest, PlotRectFollowsTheOffset) {
    CmyMonitor_rect rect(nullptr);
    rect.m_rect = RECT{0, 0, 600, 300};
    struct Case {
        int offset;
        RECT plot;
    } cases[] = {
        {CmyMonitor_rect::kOffsetPending, {110, 10, 585, 280}},
        {30, {110, 40, 585, 280}},
        {-22, {110, 10, 585, 258}},
        {0, {110, 10, 585, 280}},
    };
    for (const Case& c : cases) {
        rect.m_nOffset = c.offset;
        RECT plot;
        rect.GetPlotRect(&plot);
        EXPECT_EQ(CRect(plot), CRect(c.plot)) << c.offset;
    }
    // No top band: the left column starts 20 below the top and ends at the bottom band.
    RECT column;
    rect.GetLeftColumn(&column);
    EXPECT_EQ(CRect(column), CRect(0, 20, 25, 260));
}

TEST(MonitorScaleTest, ScaleSpansTheNodeInSixDivisions) {
    struct Case {
        std::vector<std::pair<int, double>> items;
        double bottom, division;
    } cases[] = {
        {{{1, 5}, {2, 3}, {3, 1}}, 0, 5.5 / 6},      // all positive: from 0
        {{{1, -1}, {2, -4}}, -4.4, (1 + 4.4) / 6},   // all negative: up to 1
        {{{1, 2}, {2, -3}}, -3.3, (2.2 + 3.3) / 6},  // both sides
        {{{1, 0}, {2, 0}}, 0, 1.0},                  // flat at 0: no division, the scale stays
    };
    for (const Case& c : cases) {
        BareMonitor m;
        std::vector<ST_Monitor_Node> nodes = {MakeNode("n", "t", c.items)};
        m.monitor.set_monitor_data(nodes);
        m.monitor.SelectNode(0);
        EXPECT_NEAR(m.monitor.BottomValue(), c.bottom, 1e-9) << c.items.size();
        EXPECT_NEAR(m.monitor.DivisionValue(), c.division, 1e-9) << c.items.size();
        EXPECT_EQ(m.monitor.ItemSlots(), static_cast<int>(c.items.size()));
    }
}

TEST(MonitorScaleTest, SortingAndSelectionFollowTheNode) {
    BareMonitor m;
    std::vector<ST_Monitor_Node> nodes = {MakeNode("a", "A", {{1, -2}, {2, 7}, {3, 4}}),
                                          MakeNode("b", "B", {{9, 1}})};
    m.monitor.set_monitor_data(nodes);
    EXPECT_EQ(m.monitor.CurrentNode(), nullptr) << "no node is current until one is drawn or chosen";
    const auto& items = m.monitor.Nodes()[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, 2);
    EXPECT_EQ(items[2].key, 1) << "largest first";

    m.monitor.SelectNode(0);
    ASSERT_NE(m.monitor.SelectedItem(), nullptr);
    EXPECT_EQ(m.monitor.SelectedItem()->key, 2) << "a node of two or more items selects its first";
    EXPECT_EQ(m.layout.m_nOffset, CmyMonitor_rect::kOffsetPending);
    EXPECT_EQ(m.monitor.HitList().size(), 3u);

    // The selection stays at its position when the values are re-sorted.
    m.monitor.modify_monitor_data("a", 1, 50);
    m.monitor.sort_monitor_node("a");
    EXPECT_EQ(m.monitor.SelectedItem()->key, 1);
    EXPECT_NEAR(m.monitor.DivisionValue(), 55.0 / 6, 1e-9) << "the current node's scale follows the sort";

    m.monitor.monitor_select_cur_industry(3);
    EXPECT_EQ(m.monitor.SelectedItem()->key, 3);
    m.monitor.monitor_select_cur_industry(77);
    EXPECT_EQ(m.monitor.SelectedItem()->key, 3) << "an unknown key changes nothing";

    m.monitor.SelectNode(1);
    EXPECT_EQ(m.monitor.SelectedItem(), nullptr) << "a single item is not selected";
    m.monitor.SelectNode(2);
    EXPECT_EQ(m.monitor.CurrentNode(), nullptr);

    // New data resets the current node; the next drawing shows the first one.
    m.monitor.SelectNode(1);
    nodes = {MakeNode("c", "C", {{5, 1}, {6, 2}})};
    m.monitor.set_monitor_data(nodes);
    EXPECT_EQ(m.monitor.CurrentNode(), nullptr);
    EXPECT_EQ(m.monitor.SelectedItem(), nullptr);
    PanelCanvas canvas(600, 300);
    m.monitor.Draw(&canvas.dc);
    ASSERT_NE(m.monitor.CurrentNode(), nullptr);
    EXPECT_EQ(std::string(m.monitor.CurrentNode()->name), "c");
}

TEST(MonitorScaleTest, DrawingMovesTheZeroLineOffTheEdges) {
    struct Case {
        std::vector<std::pair<int, double>> items;
        int offset;
    } cases[] = {
        {{{1, 5}, {2, 3}}, -32},    // zero at the plot bottom: the bottom moves up 32
        {{{1, 0}, {2, -3}}, 40},    // zero at the plot top: the top moves down 40
        {{{1, -5}, {2, -3}}, 0},    // all negative: the scale reaches up to 1
        {{{1, 1}, {2, -26}}, 30},   // zero 10 below the top
        {{{1, 26}, {2, -1}}, -22},  // zero 10 above the bottom
        {{{1, 5}, {2, -5}}, 0},     // in the middle: stays
    };
    for (const Case& c : cases) {
        BareMonitor m;
        std::vector<ST_Monitor_Node> nodes = {MakeNode("n", "t", c.items)};
        m.monitor.set_monitor_data(nodes);
        PanelCanvas canvas(600, 300);
        m.monitor.Draw(&canvas.dc);
        EXPECT_EQ(m.layout.m_nOffset, c.offset) << c.items[1].second;
        // The scale is taken from the moved plot.
        RECT plot;
        m.layout.GetPlotRect(&plot);
        EXPECT_DOUBLE_EQ(m.monitor.ValueToY(m.monitor.BottomValue()), plot.bottom) << c.items[1].second;
    }
}

TEST(MonitorDrawTest, BarsStandOnTheZeroLineInTheirColours) {
    BareMonitor m;
    std::vector<ST_Monitor_Node> nodes = {MakeNode("n", "标题", {{11, 6}, {12, 3}, {13, -3}})};
    m.monitor.set_monitor_data(nodes);
    PanelCanvas canvas(600, 300);
    m.monitor.Draw(&canvas.dc);
    // Draw again with the offset settled.
    canvas.recorder->Clear();
    m.monitor.Draw(&canvas.dc);

    const MonitorAttr& a = m.monitor.m_attr;
    RECT plot;
    m.layout.GetPlotRect(&plot);
    const int zero = static_cast<int>(m.monitor.ValueToY(0));
    const auto& hits = m.monitor.HitList();
    ASSERT_EQ(hits.size(), 3u);
    const double w = (plot.right - plot.left) / 3.0;
    const int f = static_cast<int>(w / 6);
    struct Expect {
        COLORREF color;
        bool negative;
    } expect[] = {{a.selected_color, false}, {a.rise_color, false}, {a.fall_color, true}};
    std::vector<platform::DrawCall> fills = canvas.Calls(platform::DrawKind::FillRect);
    for (int i = 0; i < 3; ++i) {
        const RECT& r = hits[i].rect;
        EXPECT_EQ(r.left, static_cast<int>(plot.left + w * i + f)) << i;
        EXPECT_EQ(r.right, static_cast<int>(plot.left + w * (i + 1) - f)) << i;
        if (expect[i].negative) {
            EXPECT_EQ(r.top, zero + 1) << i;
            EXPECT_GT(r.bottom, zero) << i;
        } else {
            EXPECT_EQ(r.bottom, zero) << i;
            EXPECT_LT(r.top, zero) << i;
        }
        bool found = false;
        for (const auto& call : fills)
            if (CRect(call.rect) == CRect(r) && call.brushColor == expect[i].color) found = true;
        EXPECT_TRUE(found) << "bar " << i << " in its colour";
    }
    // The largest bar reaches 1/1.1 of the way to the top of the scale.
    EXPECT_NEAR(hits[0].rect.top, m.monitor.ValueToY(6), 1);

    // The names: below the zero line for rising items, above it for falling ones.
    int below = 0, above = 0;
    for (const auto& call : canvas.Calls(platform::DrawKind::Text)) {
        if (call.text == Utf8("标题") || call.text.find_first_of("0123456789") != std::string::npos) continue;
        if (call.rect.top > zero) ++below;
        if (call.rect.top < zero && call.rect.bottom <= zero + 5) ++above;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);

    // Value labels: 0.00 on the zero line, steps of one division either way.
    std::vector<std::string> texts = canvas.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0.00"), texts.end());
    // The node's title in its vertical face: upright characters one under the other.
    const platform::DrawCall* first = nullptr;
    const platform::DrawCall* second = nullptr;
    const std::vector<platform::DrawCall> calls = canvas.Calls(platform::DrawKind::Text);
    for (const auto& call : calls) {
        if (call.text == Utf8("标")) first = &call;
        if (call.text == Utf8("题")) second = &call;
    }
    ASSERT_TRUE(first && second) << canvas.recorder->Dump();
    EXPECT_EQ(first->fontFace, "HelveticaNeueLT Pro 55 Roman") << "the face without its vertical mark";
    EXPECT_EQ(first->points[0].x, second->points[0].x);
    EXPECT_GT(second->points[0].y, first->points[0].y);
    EXPECT_LT(first->points[0].x, 45) << "left of the turned text's reference line";
}

class MonitorPanelTest : public PanelTest {};

TEST_F(MonitorPanelTest, ClickingABarSelectsItAndTellsTheParent) {
    CProxy_FristSecton proxy;
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 700, 380), 7), 1);
    std::vector<ST_Monitor_Node> nodes = {MakeNode("银行", "银行板块", {{101, 4}, {102, 2}, {103, -1}}),
                                          MakeNode("地产", "地产板块", {{201, 3}, {202, 1}})};
    proxy.set_monitor_data(nodes);
    proxy.show_industry_monitor(true);
    CmyFirstSection* panel = proxy.Panel();
    EXPECT_TRUE(panel->Combo().IsWindowVisible());
    EXPECT_EQ(panel->Combo().GetCount(), 2);
    panel->UpdateWindow();
    Pump();
    const auto& hits = panel->Monitor().HitList();
    ASSERT_EQ(hits.size(), 3u);

    // Outside every bar: nothing changes, nothing is posted.
    panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 370));
    panel->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 370));
    Pump();
    EXPECT_TRUE(host_.notices.empty());
    EXPECT_EQ(panel->Monitor().SelectedItem()->key, 101);

    const RECT bar = hits[1].rect;
    const int x = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
    panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    panel->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0].message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(host_.notices[0].wParam, 102u);
    EXPECT_EQ(panel->Monitor().SelectedItem()->key, 102);

    SavePicture("industryplots_monitor_bars");

    // Choosing the second node in the combo box posts the key of its first item.
    host_.notices.clear();
    panel->Combo().SetCurSel(1);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CmyFirstSection::kComboId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(panel->Combo().m_hWnd));
    Pump();
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0].wParam, 201u);
    SavePicture("industryplots_monitor");

    proxy.show_industry_monitor(false);
    EXPECT_FALSE(panel->Combo().IsWindowVisible());
}

}  // namespace

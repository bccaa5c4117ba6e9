// The main quote page's arithmetic: placement of the parts, size flags, first-run sizes and the
// replay clock.
#include "src/quoteviews/MainHQLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using quoteviews::MainHQLayoutInput;
using quoteviews::MainHQRects;

struct LayoutCase {
    const char* name;
    MainHQLayoutInput in;
    CRect chart, queue, extern_, board, finance, sideTab;
};

MainHQLayoutInput Input(int large, int mid, int largeVer, int kind, int market, LONG hqType, bool l1, bool l2,
                        bool finance) {
    MainHQLayoutInput in;
    in.width = 1600;
    in.height = 900;
    in.flags = {large, mid, largeVer};
    in.stockKind = kind;
    in.market = market;
    in.hqType = hqType;
    in.rowHeight = 15;
    in.hasL1Board = l1;
    in.hasL2Board = l2;
    in.hasFinance = finance;
    return in;
}

// 1600 x 900, bar 262, quote 226, queue 150, rows of 15 pixels.
const CRect kNone(0, 0, 0, 0);
const LayoutCase kLayouts[] = {
    {"share level-1", Input(0, 0, 0, 0, 1, 1, true, false, true), CRect(0, 24, 1112, 750),
     CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 302), kNone,
     CRect(1374, 302, 1600, 900)},
    {"mid chart: no extended column, the right bar takes the bar width",
     Input(0, 1, 0, 0, 1, 1, true, false, true), CRect(0, 24, 1338, 750), CRect(0, 750, 1338, 900), kNone,
     CRect(1338, 0, 1600, 302), kNone, CRect(1338, 302, 1600, 900)},
    {"precious metals with both flags clear", Input(0, 0, 0, 0, 3, 1, true, false, true),
     CRect(0, 24, 1338, 750), CRect(0, 750, 1338, 900), kNone, CRect(1338, 0, 1600, 302), kNone,
     CRect(1338, 302, 1600, 900)},
    {"large chart fills the page", Input(2, 0, 0, 0, 1, 1, true, false, true), CRect(0, 24, 1600, 750),
     CRect(0, 750, 1600, 900), kNone, kNone, kNone, kNone},
    {"vertical large: chart to the bottom, no strip", Input(0, 0, 1, 0, 1, 1, true, false, true),
     CRect(0, 24, 1112, 900), kNone, CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 302), kNone,
     CRect(1374, 302, 1600, 900)},
    {"index level-1: 15 rows, finance 174 under it", Input(0, 0, 0, 1, 1, 1, true, false, true),
     CRect(0, 24, 1112, 750), CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 225),
     CRect(1374, 225, 1600, 399), CRect(1374, 399, 1600, 900)},
    {"index level-2 board: 15 rows + 2", Input(0, 0, 0, 1, 1, 2, false, true, false), CRect(0, 24, 1112, 750),
     CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 227), kNone,
     CRect(1374, 227, 1600, 900)},
    {"fund level-1: 10 rows + 2", Input(0, 0, 0, 2, 1, 1, true, false, true), CRect(0, 24, 1112, 750),
     CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 152), kNone,
     CRect(1374, 152, 1600, 900)},
    {"fund under level-2 with the level-1 board: 22 rows + 2", Input(0, 0, 0, 2, 1, 2, true, false, false),
     CRect(0, 24, 1112, 750), CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 332),
     kNone, CRect(1374, 332, 1600, 900)},
    {"share level-2: level-2 board on top, side tab the rest", Input(0, 0, 0, 0, 1, 2, false, true, false),
     CRect(0, 24, 1112, 750), CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), CRect(1374, 0, 1600, 302),
     kNone, CRect(1374, 302, 1600, 900)},
    {"no board: the side tab from the top", Input(0, 0, 0, 0, 1, 1, false, false, false),
     CRect(0, 24, 1112, 750), CRect(0, 750, 1112, 900), CRect(1112, 0, 1374, 900), kNone, kNone,
     CRect(1374, 0, 1600, 900)},
};

TEST(MainHQLayout, PlacesEveryPartByModeKindAndQuoteType) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        const MainHQRects r = quoteviews::LayoutMainHQ(c.in);
        EXPECT_EQ(r.topBar, CRect(0, 0, c.chart.right, 24));
        EXPECT_EQ(r.chart, c.chart);
        EXPECT_EQ(r.queue, c.queue);
        EXPECT_EQ(r.extern_, c.extern_);
        EXPECT_EQ(r.board, c.board);
        EXPECT_EQ(r.finance, c.finance);
        EXPECT_EQ(r.sideTab, c.sideTab);
    }
}

// Column widths kept from a large first-start screen or from the user's drags, in windows
// down to 1024 x 700 and below: the stored widths while the chart keeps its least width and stays
// wider than each column beside it, else without the extended column; widths that would leave the
// chart narrower than a column give way to the shares a first start on this width would give.
TEST(MainHQLayout, ANarrowWindowKeepsTheChartWiderThanTheColumnsBesideIt) {
    struct {
        const char* name;
        int market, width, bar, quote;
        int right, extended, chartRight;  // widths placed (extended 0: left out)
    } cases[] = {
        {"a 2560 screen's columns in a 1024 window", 1, 954, 589, 520, 193, 218, 543},
        {"room for both and the chart", 1, 954, 200, 226, 226, 200, 528},
        {"both at the chart's least width", 1, 200 + 226 + quoteviews::kMinChartWidth, 200, 226, 226, 200,
         quoteviews::kMinChartWidth},
        {"one pixel less: the extended column gives way", 1, 200 + 226 + quoteviews::kMinChartWidth - 1, 200,
         226, 226, 0, quoteviews::kMinChartWidth + 199},
        {"dragged columns the chart is still wider than", 1, 1000, 400, 400, 400, 0, 600},
        {"dragged columns in a small window", 1, 700, 400, 400, 150, 160, 390},
        {"no room even for the shares: the least right bar", 1, 400, 262, 226, 150, 0, 250},
        {"precious metals: the bar width from a 2560 screen", 3, 954, 589, 520, 218, 0, 736},
        {"precious metals: the default bar width", 3, 954, 262, 226, 262, 0, 692},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainHQLayoutInput in = Input(0, 0, 0, 0, c.market, 1, true, false, true);
        in.width = c.width;
        in.height = 640;
        in.sizes.barWidth = c.bar;
        in.sizes.quoteWidth = c.quote;
        const MainHQRects r = quoteviews::LayoutMainHQ(in);
        EXPECT_EQ(r.chart.right, c.chartRight);
        EXPECT_EQ(r.topBar.right, c.chartRight);
        EXPECT_EQ(r.sideTab, CRect(c.width - c.right, 302, c.width, 640));
        if (c.extended) {
            EXPECT_EQ(r.extern_, CRect(c.chartRight, 0, c.width - c.right, 640));
        } else {
            EXPECT_TRUE(r.extern_.IsRectEmpty());
        }
    }
}

// A strip height kept from a tall first-start screen gives way: to the share a first start on
// this height gives the strip when the chart would be lower than the strip, and always to the
// chart's least height.
TEST(MainHQLayout, AShortWindowKeepsTheChartTallerThanTheStrip) {
    struct {
        int height, queue, chartBottom;
    } cases[] = {
        {525, 450, 525 - 525 * 118 / 369},               // a 1440 screen's strip
        {900, 150, 750},                                 // room for both
        {24 + 2 * 250, 250, 24 + 250},                   // as tall as the chart: kept
        {24 + 2 * 250 - 1, 250, 523 - 523 * 118 / 369},  // one pixel less: the share
        {300, 150, 24 + quoteviews::kMinChartHeight},    // the chart's least height
        {200, 150, 200},                                 // not even the chart fits: no strip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        MainHQLayoutInput in = Input(0, 0, 0, 0, 1, 1, true, false, true);
        in.height = c.height;
        in.sizes.queueHeight = c.queue;
        const MainHQRects r = quoteviews::LayoutMainHQ(in);
        EXPECT_EQ(r.chart.bottom, c.chartBottom);
        EXPECT_EQ(r.queue, CRect(0, c.chartBottom, r.chart.right, c.height));
    }
}

TEST(MainHQLayout, NothingIsPlacedInAnEmptyArea) {
    for (auto [w, h] : {std::pair{0, 900}, std::pair{1600, 0}}) {
        MainHQLayoutInput in = Input(0, 0, 0, 0, 1, 1, true, false, true);
        in.width = w;
        in.height = h;
        const MainHQRects r = quoteviews::LayoutMainHQ(in);
        EXPECT_TRUE(r.chart.IsRectNull());
        EXPECT_TRUE(r.board.IsRectNull());
        EXPECT_FALSE(r.rightBar);
    }
}

TEST(MainHQLayout, LayoutModeFromFlagsAndMarket) {
    struct {
        int large, mid, market, mode;
    } cases[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {2, 0, 1, 2}, {2, 1, 1, 1},
                 {0, 0, 3, 1}, {0, 0, 4, 1}, {1, 0, 4, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(quoteviews::MainHQLayoutMode({c.large, c.mid, 0}, c.market), c.mode)
            << c.large << " " << c.mid << " " << c.market;
    }
}

TEST(MainHQLayout, SizeFlagsAreExclusiveAndCycle) {
    quoteviews::MainHQFlags f{0, 1, 0};
    quoteviews::SetMainHQLarge(f, 2);
    EXPECT_EQ(f.mid, 0);
    quoteviews::SetMainHQMid(f, 1);
    EXPECT_EQ(f.large, 0);
    quoteviews::SetMainHQLarge(f, 0);
    EXPECT_EQ(f.mid, 1) << "clearing the large flag leaves mid alone";
    quoteviews::SetMainHQLarge(f, 2);
    quoteviews::SetMainHQMid(f, 0);
    EXPECT_EQ(f.large, 2) << "clearing mid leaves large alone";

    // normal -> mid -> large -> normal
    quoteviews::MainHQFlags c{};
    const int expected[][2] = {{0, 1}, {2, 0}, {0, 0}, {0, 1}};
    for (const auto& e : expected) {
        quoteviews::CycleMainHQSize(c);
        EXPECT_EQ(c.large, e[0]);
        EXPECT_EQ(c.mid, e[1]);
    }
}

TEST(MainHQLayout, TabKeyLargeFlagByQuoteTypeAndChart) {
    struct {
        int large;
        LONG hq;
        int mode, next;
    } cases[] = {{0, 1, 0, 2}, {2, 1, 0, 0}, {1, 1, 0, 0}, {0, 2, 0, 1}, {1, 2, 0, 2},
                 {2, 2, 0, 0}, {0, 2, 1, 2}, {1, 2, 1, 2}, {2, 2, 1, 0}, {0, 1, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(quoteviews::NextTabLargeFlag(c.large, c.hq, c.mode), c.next)
            << c.large << " " << c.hq << " " << c.mode;
}

TEST(MainHQLayout, FirstRunSizesFromTheScreen) {
    const auto s = quoteviews::FirstRunSizes(1600, 900);
    EXPECT_EQ(s.barWidth, 367);
    EXPECT_EQ(s.quoteWidth, 325);
    EXPECT_EQ(s.queueHeight, 278);
    const auto p = quoteviews::FirstRunPaneHeights(900);
    EXPECT_EQ(p.chart1, 304);
    EXPECT_EQ(p.chart2, 60);
    EXPECT_EQ(p.chart3, 60);
    EXPECT_EQ(p.chart4, 493 - 304 - 120);
}

TEST(MainHQReplayClock, AdvanceKeepsToTheSession) {
    struct {
        int time, seconds, expected;
    } cases[] = {
        {112950, 30, 130000},   // over the midday break going forward
        {130010, -30, 113000},  // back into the morning
        {130000, -1, 113000},  {112959, 1, 130000},     {113000, -10, 112950}, {93010, -30, 93000},
        {92000, 5, 93000},     {145950, 30, 150000},    {150000, 10, 150000},  {100000, 60, 100100},
        {105959, 1, 110000},   {140000, -3600, 130000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteviews::AdvanceReplayTime(c.time, c.seconds), c.expected) << c.time << " " << c.seconds;
}

TEST(MainHQReplayClock, ClampAndQuickStep) {
    EXPECT_EQ(quoteviews::ClampReplayTime(140000, 135000), 135000);
    EXPECT_EQ(quoteviews::ClampReplayTime(135000, 135000), 135000);
    EXPECT_EQ(quoteviews::ClampReplayTime(130000, 135000), 130000);
    EXPECT_EQ(quoteviews::ClampReplayTime(140000, 0), 140000);
    const int steps[][2] = {{1, 10}, {2, 60}, {4, 120}, {10, 300}, {11, 10}, {0, 10}, {-3, 10}};
    for (const auto& s : steps) EXPECT_EQ(quoteviews::ReplayQuickStep(s[0]), s[1]) << s[0];
}

TEST(MainHQReplayClock, LastRecordOnlyWhenHeldAndInSession) {
    auto records = [](std::vector<int32_t> times) {
        std::vector<char> bytes(times.size() * 208, 0);
        for (size_t i = 0; i < times.size(); ++i) std::memcpy(bytes.data() + i * 208, &times[i], 4);
        return bytes;
    };
    const auto day = records({93000, 113000, 130000, 141500});
    EXPECT_EQ(quoteviews::LastReplayRecordTime(day.data(), day.size(), 4), 141500);
    EXPECT_EQ(quoteviews::LastReplayRecordTime(day.data(), day.size(), 2), 113000);
    EXPECT_EQ(quoteviews::LastReplayRecordTime(day.data(), day.size(), 5), 0)
        << "count beyond the bytes held";
    EXPECT_EQ(quoteviews::LastReplayRecordTime(day.data(), day.size() - 1, 4), 0);
    EXPECT_EQ(quoteviews::LastReplayRecordTime(day.data(), day.size(), 0), 0);
    EXPECT_EQ(quoteviews::LastReplayRecordTime(nullptr, 0, 1), 0);
    for (int32_t bad : {120000, 80000, 160000, -1}) {
        const auto odd = records({93000, bad});
        EXPECT_EQ(quoteviews::LastReplayRecordTime(odd.data(), odd.size(), 2), 0) << bad;
    }
}

}  // namespace

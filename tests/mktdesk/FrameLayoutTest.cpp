// The main frame's layout as a table: frame size, information bar and bottom bars in, the
// rectangles of the parts out.

#include "src/mktdesk/FrameLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using mktdesk::ComputeFrameLayout;
using mktdesk::FrameLayoutInput;

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(FrameLayout, TableOfCases) {
    struct Case {
        const char* name;
        FrameLayoutInput in;
        CRect tab, child, splitter, info;
    };
    auto input = [](int w, int h, bool info, int last, int clientH, bool status, bool scroll) {
        FrameLayoutInput in;
        in.width = w;
        in.height = h;
        in.client = CRect(0, 0, w, h);
        in.titleBarHeight = 30;
        in.miniToolBarShown = true;
        in.infoBarShown = info;
        in.infoBarLastHeight = last;
        in.infoBarClientHeight = clientH;
        in.statusBarVisible = status;
        in.statusBarTop = h - 22;
        in.scrollBarVisible = scroll;
        in.scrollBarTop = h - 48;
        return in;
    };
    FrameLayoutInput fromClient = input(0, 0, false, 0, 0, true, false);
    fromClient.client = CRect(0, 0, 1024, 700);
    fromClient.miniToolBarShown = false;
    fromClient.statusBarTop = 678;
    const CRect none(0, 0, 0, 0);
    const Case cases[] = {
        {"both bars, no information bar",
         input(1280, 800, false, 0, 0, true, true),
         {0, 80, 1280, 101},
         {0, 101, 1280, 752},
         none,
         none},
        {"information bar takes its client height",
         input(1280, 800, true, 0, 150, true, true),
         {0, 80, 1280, 101},
         {0, 101, 1280, 600},
         {0, 600, 1280, 602},
         {0, 602, 1280, 752}},
        {"information bar keeps its last height",
         input(1280, 800, true, 200, 150, true, false),
         {0, 80, 1280, 101},
         {0, 101, 1280, 576},
         {0, 576, 1280, 578},
         {0, 578, 1280, 778}},
        {"information bar at most a third of the frame",
         input(1280, 800, true, 0, 500, false, false),
         {0, 80, 1280, 101},
         {0, 101, 1280, 532},
         {0, 532, 1280, 534},
         {0, 534, 1280, 800}},
        {"information bar without a height takes a third of the rest",
         input(1280, 800, true, 0, 0, false, false),
         {0, 80, 1280, 101},
         {0, 101, 1280, 558},
         {0, 558, 1280, 560},
         {0, 560, 1280, 800}},
        {"height 0: the client rectangle, mini tool bar hidden",
         fromClient,
         {0, 30, 1024, 51},
         {0, 51, 1024, 678},
         none,
         none},
    };
    for (const Case& c : cases) {
        const mktdesk::FrameLayout out = ComputeFrameLayout(c.in);
        EXPECT_EQ(Text(out.menuBar), Text(CRect(0, 0, c.in.height ? c.in.width : 1024, 30))) << c.name;
        EXPECT_EQ(Text(out.tabBar), Text(c.tab)) << c.name;
        EXPECT_EQ(Text(out.childView), Text(c.child)) << c.name;
        EXPECT_EQ(Text(out.splitter), Text(c.splitter)) << c.name;
        EXPECT_EQ(Text(out.infoBar), Text(c.info)) << c.name;
        EXPECT_EQ(out.miniToolBar.top, 30) << c.name;
        EXPECT_EQ(out.miniToolBar.Width(), out.menuBar.Width()) << c.name;
    }
}

}  // namespace

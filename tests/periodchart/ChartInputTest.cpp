// The K-line chart's keys and mouse: zoom keys, the keyboard cursor with scrolling, the date
// strip's zoom drag, split-bar drops, double clicks, the page's layout buttons and the period
// button's menu; then the command table, typed text and the interval menu.
#include "ChartFixture.h"

#include "platform/core/Time.h"

#include "src/panelbase/PanelView.h"

#include "platform/afx/WindowDc.h"
#include "src/periodchart/PeriodchartModule.h"

#include "platform/controls/Menu.h"

namespace charttest {
namespace {

// Drives a sized chart through its input handlers, KeyDown, the mouse calls, OnCmdMsg and Input,
// and reads the outcome from the chart's own fields, the panes and the recording fakes. SetUp
// creates the panes and then sizes the chart, so the layout rectangles exist before a test clicks
// on them. Most tests next call Window to fix which bars are loaded and drawn, since the expected
// bar numbers follow from it. Pointer position, pointer confinement and the g_My globals live
// outside the chart, so tests set them explicitly. The menu tests at the end need only the plain
// ChartTest fixture.
class ChartInputTest : public ChartTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, because the chart used on the next lines comes from
        // it.
        ChartTest::SetUp();
        chart->CreateChart();
        chart->Size(CRect(0, 0, 700, 420));
    }
    void TearDown() override {
        // TearDown runs even after a fatal assertion, so a test that stops in the middle of a drag
        // still gives back Ctrl and the pointer. Both are released before the base fixture is torn
        // down.
        Ctrl(false);
        ::ClipCursor(nullptr);
        ChartTest::TearDown();
    }
    // count bars loaded; the window shows `shown` bars ending at `end`.
    void Window(int count, int shown, int end) {
        // Loading comes first so that the fields set below override whatever window the load
        // chose.
        LoadDays(count);
        chart->m_nScreenBars = static_cast<short>(shown);
        chart->m_nRightMargin = 0;
        chart->m_nDrawEnd = static_cast<short>(end);
        // The draw end is exclusive: Window(200, 80, 180) draws bars 100 to 179. The fields are
        // shorts, so counts in these tests must stay within that range.
        chart->m_nDrawFirst = static_cast<short>(end - shown);
    }
};

TEST_F(ChartInputTest, ZoomKeys) {
    // The window may grow slightly past the data: with 100 bars in total, 80 widened by half would
    // be 120 but is cut to 103. In the 1 minute period the step is a fixed 240 instead, so 3500
    // would become 3740 and is cut to 3600.
    const struct Case {
        const char* what;
        short period;
        int count;
        short loadFirst;
        short total;
        short bars;
        UINT key;
        short after;
    } cases[] = {
        {"Up below 15 does nothing", periodchart::kPeriodDay, 200, 0, 200, 14, VK_UP, 14},
        {"Up narrows to two thirds", periodchart::kPeriodDay, 200, 0, 200, 15, VK_UP, 10},
        {"Down widens by half", periodchart::kPeriodDay, 200, 0, 200, 80, VK_DOWN, 120},
        {"Down stops at the total", periodchart::kPeriodDay, 100, 0, 100, 80, VK_DOWN, 103},
        {"Down with everything shown and loaded", periodchart::kPeriodDay, 100, 0, 100, 103, VK_DOWN, 103},
        {"Down in 1 minute adds 240", periodchart::kPeriod1Min, 4000, 0, 4000, 300, VK_DOWN, 540},
        {"Down in 1 minute caps at 3600", periodchart::kPeriod1Min, 4000, 0, 4000, 3500, VK_DOWN, 3600},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, which a loop over a table would otherwise hide.
        SCOPED_TRACE(c.what);
        LoadDays(c.count);
        chart->m_nPeriod = c.period;
        chart->m_nLoadFirst = c.loadFirst;
        chart->m_nTotal = c.total;
        chart->m_nScreenBars = c.bars;
        chart->KeyDown(c.key);
        EXPECT_EQ(chart->m_nScreenBars, c.after);
    }
}

TEST_F(ChartInputTest, ZoomKeysWaitWhileLoading) {
    Window(200, 80, 200);
    chart->m_LoadWait.Sent(chart->m_bLoading);  // a request just sent
    // The key counts as taken although it does nothing. Without the wait, 80 bars would narrow to
    // about 53.
    EXPECT_EQ(chart->KeyDown(VK_UP), 1);
    EXPECT_EQ(chart->m_nScreenBars, 80);
}

TEST_F(ChartInputTest, CursorMovesScrollTheWindowAtItsEdges) {
    // With 80 bars shown, an end of 180 means the window starts at bar 100. A step past an edge
    // shifts both ends by the same amount, so Left on bar 100 gives 99 to 179 and the window keeps
    // its width.
    const struct Case {
        const char* what;
        int end;  // draw end before (80 bars shown of 200)
        short cursor;
        UINT key;
        bool ctrl;
        short first, last, after;  // window and cursor afterwards
    } cases[] = {
        {"Left inside the window", 180, 120, VK_LEFT, false, 100, 180, 119},
        {"Left on the first bar scrolls", 180, 100, VK_LEFT, false, 99, 179, 99},
        {"Left at the oldest bar stays", 80, 0, VK_LEFT, false, 0, 80, 0},
        {"Right on the last bar scrolls", 180, 179, VK_RIGHT, false, 101, 181, 180},
        {"Right at the newest bar stays", 200, 199, VK_RIGHT, false, 120, 200, 199},
        {"Ctrl+Left steps five", 180, 120, VK_LEFT, true, 100, 180, 115},
        {"Home moves to the window's first bar", 180, 150, VK_HOME, false, 100, 180, 100},
        {"End moves to the window's last bar", 180, 150, VK_END, false, 100, 180, 179},
        {"Ctrl+Home shows the oldest bars", 180, 150, VK_HOME, true, 0, 80, 0},
        {"Ctrl+End shows the newest bars", 120, 60, VK_END, true, 120, 200, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window(200, 80, c.end);
        chart->m_bCursor = 1;
        chart->m_nCursorPos = c.cursor;
        // The value -1 marks the height as untouched, so the last check can tell a cursor that
        // stayed, which keeps -1, from one that moved and got a new height.
        chart->m_nCursorY = -1;
        Ctrl(c.ctrl);
        // Moves inside cursor mode answer 0 even when the cursor or window changed, unlike the key
        // that enters the mode, which answers 1.
        EXPECT_EQ(chart->KeyDown(c.key), 0);
        Ctrl(false);
        EXPECT_EQ(chart->m_nDrawFirst, c.first);
        EXPECT_EQ(chart->m_nDrawEnd, c.last);
        EXPECT_EQ(chart->m_nCursorPos, c.after);
        // A moved cursor sits on its bar's close.
        EXPECT_EQ(chart->m_nCursorY, c.after == c.cursor ? -1 : chart->Pos2Y(c.after));
    }
}

TEST_F(ChartInputTest, CursorModeEntersAndLeaves) {
    Window(200, 80, 180);
    EXPECT_EQ(chart->KeyDown(VK_ESCAPE), 0);  // not in cursor mode: not taken
    // Outside cursor mode an arrow key only enters it. Right starts at the window's first bar,
    // here 180 - 80 = 100, without taking a step as well.
    EXPECT_EQ(chart->KeyDown(VK_RIGHT), 1);
    EXPECT_EQ(chart->m_nCursorPos, 100);
    EXPECT_EQ(chart->KeyDown(VK_ESCAPE), 1);
    EXPECT_EQ(chart->m_bCursor, 0);
    // Leaving the mode resets both the bar and the height to -1, so neither can be mistaken for a
    // real position.
    EXPECT_EQ(chart->m_nCursorPos, -1);
    EXPECT_EQ(chart->m_nCursorY, -1);
    // Space enters from the other side, on the last drawn bar: the exclusive end 180 gives 179.
    // Pressing it again leaves the mode, as Escape does.
    EXPECT_EQ(chart->KeyDown(VK_SPACE), 1);
    EXPECT_EQ(chart->m_nCursorPos, 179);
    // The pointer follows the cursor onto the bar's close.
    CPoint at;
    ::GetCursorPos(&at);
    // GetCursorPos reports screen coordinates, while Pos2X and Pos2Y work in the host window's
    // client area.
    m_host.ScreenToClient(&at);
    EXPECT_EQ(at, CPoint(chart->Pos2X(179), chart->Pos2Y(179)));
    EXPECT_EQ(chart->KeyDown(VK_SPACE), 1);
    EXPECT_EQ(chart->m_bCursor, 0);
}

TEST_F(ChartInputTest, ControlAndAltKeysAreCommands) {
    Window(200, 80, 200);
    Ctrl(true);
    // Ctrl+V ends in the same state as command 30212 in the command table test, an m_cPowerType of
    // 2.
    EXPECT_EQ(chart->KeyDown('V'), 1);
    Ctrl(false);
    EXPECT_EQ(chart->m_cPowerType, 2);
    // Alt stays down around the key call, and pending messages are pumped after the press and
    // again after the release. The digit then picks the number of panes, so the default three
    // become two.
    hl::KeyDown(VK_MENU);
    hl::PumpPending();
    EXPECT_EQ(chart->KeyDown('2'), 1);
    hl::KeyUp(VK_MENU);
    hl::PumpPending();
    EXPECT_EQ(PaneCount(), 2);
}

TEST_F(ChartInputTest, DateStripDragZoomsWithinLimits) {
    Window(200, 80, 200);
    const int y = chart->m_rcDateAxe.CenterPoint().y;
    // The bar width is taken before the drag, while 80 bars are shown. It changes with the number
    // of bars, so reading it later would give other distances.
    const float w = chart->WidthPerPos();
    chart->LButtonDown(CPoint(300, y));
    ASSERT_EQ(chart->m_bZoomDrag, 1);
    CRect clip;
    ::GetClipCursor(&clip);
    CRect strip = chart->m_rcDateAxe;
    // The clip rectangle is in screen coordinates, so the strip has to be converted before the two
    // can be compared.
    m_host.ClientToScreen(&strip);
    EXPECT_EQ(clip, strip);

    // The cast drops the fraction and one more pixel is taken off, so the distance is always short
    // of a full bar and the count must not change yet.
    chart->MouseMove(CPoint(300 + static_cast<int>(w) - 1, y));  // less than a bar
    EXPECT_EQ(chart->m_nScreenBars, 80);
    // The cast can lose part of a pixel, and the added one makes sure that the tenth bar width is
    // passed. Each full width to the right adds a bar, so 80 becomes 90.
    chart->MouseMove(CPoint(300 + static_cast<int>(10 * w) + 1, y));
    EXPECT_EQ(chart->m_nScreenBars, 90);
    for (int drag = 0; drag < 4; ++drag) {  // far left, again and again: never below 15 bars
        // Ends the drag still running from before the loop or from the previous pass. The drag of
        // the last pass is ended after the loop.
        chart->LButtonUp(CPoint(0, y));
        chart->LButtonDown(CPoint(550, y));
        chart->MouseMove(CPoint(0, y));
    }
    EXPECT_EQ(chart->m_nScreenBars, 15);
    chart->LButtonUp(CPoint(0, y));
    EXPECT_EQ(chart->m_bZoomDrag, 0);
    ::GetClipCursor(&clip);
    EXPECT_NE(clip, strip);
}

TEST_F(ChartInputTest, DestroyingTheChartFreesAConfinedPointer) {
    Window(200, 80, 200);
    chart->LButtonDown(chart->m_rcDateAxe.CenterPoint());
    CRect confined;
    ::GetClipCursor(&confined);
    // The chart goes in the middle of a drag, with no button release to free the pointer. Its
    // destructor has to do that, or the pointer would stay locked in the strip of a chart that no
    // longer exists.
    chart.reset();
    CRect clip;
    ::GetClipCursor(&clip);
    EXPECT_NE(clip, confined);
}

TEST_F(ChartInputTest, SplitBarDropRescalesOrSnapsBack) {
    chart->m_nChartNum = 2;
    // The panes are built again because SetUp made them with the default count. Weights of 500 and
    // 300 over 400 pixels put the boundary at 400 * 500 / 800 = 250.
    chart->CreateChart();
    chart->m_rcChart = CRect(0, 0, 500, 400);
    chart->SizeChart();
    const int text = view->m_nCharHeight;
    // A drop counts only if both panes stay higher than a line of text. At 400 - text + 1 the
    // lower pane would have text - 1 pixels; at text the upper one would have exactly one line,
    // which is refused too.
    const struct Case {
        int dropY;
        bool moved;
    } cases[] = {{300, true}, {400 - text + 1, false}, {text, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropY);
        // An accepted drop rewrites the weights to 600 and 200, so each case sets them back to get
        // the boundary at 250 again.
        P(0)->m_nHeight = 500;
        P(1)->m_nHeight = 300;
        chart->SizeChart();
        panel.saves = 0;
        chart->LButtonDown(CPoint(200, 250));
        // Must be fatal: if the press missed the bar, the move and release below would test
        // something other than a split-bar drag. The value is the index of the grabbed bar, and -1
        // means none.
        ASSERT_EQ(chart->m_nDragSplit, 0);
        // Painting is switched off for the length of the drag and has to be back on after the
        // release, whether the drop was accepted or not.
        EXPECT_EQ(chart->m_bCanPaint, 0);
        chart->MouseMove(CPoint(200, c.dropY));
        chart->LButtonUp(CPoint(200, c.dropY));
        EXPECT_EQ(chart->m_nDragSplit, -1);
        EXPECT_EQ(chart->m_bCanPaint, 1);
        if (c.moved) {
            EXPECT_EQ(P(0)->m_rect.bottom, 300);
            EXPECT_EQ(P(1)->m_rect.top, 300);
            EXPECT_EQ(P(0)->m_nHeight, 600);  // 300 / 250 of 500
            EXPECT_EQ(P(1)->m_nHeight, 200);  // 100 / 150 of 300
            EXPECT_EQ(panel.saves, 1);
        } else {
            EXPECT_EQ(P(0)->m_rect.bottom, 250);
            // A refused drop must put the bar itself back as well as the panes, or its grab
            // position would no longer match the boundary.
            EXPECT_EQ(chart->m_arrSplitBar[0].m_nY, 250);
            EXPECT_EQ(P(0)->m_nHeight, 500);
            EXPECT_EQ(panel.saves, 0);
        }
    }
}

TEST_F(ChartInputTest, DoubleClickOnTheCursorBarLeavesCursorMode) {
    Window(200, 80, 200);
    const CPoint onBar(chart->Pos2X(150), P(0)->m_rect.CenterPoint().y);
    chart->LButtonDblClk(onBar);
    EXPECT_EQ(chart->m_bCursor, 1);
    EXPECT_EQ(chart->m_nCursorPos, 150);
    // A double click keeps the height that was clicked, whereas keyboard moves put the cursor on
    // the bar's close.
    EXPECT_EQ(chart->m_nCursorY, onBar.y);
    chart->LButtonDblClk(onBar);
    EXPECT_EQ(chart->m_bCursor, 0);
    EXPECT_EQ(chart->m_nCursorPos, -1);
}

TEST_F(ChartInputTest, DoubleClickOnAMineMarkOrTheLeftAxisLinksOut) {
    Window(200, 80, 200);
    chart->m_pHostPage = &page;
    FakeMineBar bar;
    // This pointer is static and refers to a local object.
    CHisQuotes::s_pMineBar = &bar;
    const CPoint pt = P(0)->m_rect.CenterPoint();
    P(0)->mine = 3;
    chart->LButtonDblClk(pt);
    EXPECT_EQ(bar.panel, &panel);
    // The last number is the mark that the pane reported for the clicked point.
    EXPECT_EQ(bar.calls, std::vector<std::string>{"0,1,3"});
    EXPECT_EQ(chart->m_bCursor, 0);  // the mark took the click
    // With -1 the pane reports no mark, so the click passes on to the left axis check.
    P(0)->mine = -1;
    P(0)->leftAxe = 1;
    chart->LButtonDblClk(pt);
    EXPECT_EQ(page.calls, std::vector<std::string>{"input 05"});
    EXPECT_EQ(chart->m_bCursor, 0);
    // Cleared before the local bar goes out of scope, or later tests would find a dangling
    // pointer. A fatal assertion added above would skip this line.
    CHisQuotes::s_pMineBar = nullptr;
}

TEST_F(ChartInputTest, CloseButtonsActOnlyWhileADrawingToolIsCurrent) {
    const CRect button(600, P(1)->m_rect.top + 2, 610, P(1)->m_rect.top + 12);
    P(1)->closeBtn = button;
    P(0)->closeBtn = CRect(600, 2, 610, 12);  // the main pane is never closed
    // No drawing tool is current yet, so a click right on the button must leave all three panes.
    chart->LButtonDown(button.CenterPoint());
    EXPECT_EQ(PaneCount(), 3);
    chart->m_nToolCmd = 30301;
    chart->LButtonDown(CPoint(605, 7));
    EXPECT_EQ(PaneCount(), 3);
    chart->LButtonDown(button.CenterPoint());
    // The middle pane, VOL, was the one closed. The remaining panes take up its space, so the last
    // one again ends at the bottom of the chart area.
    EXPECT_EQ(Names(), (std::vector<std::string>{"MA", "MACD"}));
    EXPECT_EQ(chart->m_nChartNum, 2);
    EXPECT_EQ(P(1)->m_rect.bottom, chart->m_rcChart.bottom);
    chart->m_nToolCmd = 0;
}

TEST_F(ChartInputTest, LayoutButtonsDriveThePageAbove) {
    Window(200, 80, 200);
    chart->m_pPageAbove = &page;
    // The scripted pane answers any point with this code, so the click position does not matter
    // and only the chart's reaction to the code is tested.
    P(0)->chartCode = [](CPoint) { return 4; };
    chart->LButtonUp(CPoint(100, 5));
    EXPECT_EQ(page.large, 2);
    EXPECT_EQ(chart->m_bBigChart, 2);
    P(0)->chartCode = [](CPoint) { return 7; };
    chart->LButtonUp(CPoint(100, 5));
    EXPECT_EQ(page.middle, 1);
    // The big and middle layouts exclude each other, so choosing the middle one clears the big
    // state.
    EXPECT_EQ(chart->m_bBigChart, 0);
    EXPECT_EQ(chart->m_bMidChart, 1);
    // The arrow button is found by its own rectangle, so the pane must stop answering with a code
    // first.
    P(0)->chartCode = nullptr;
    chart->LButtonUp(chart->get_arrow_up_down_rc().CenterPoint());
    EXPECT_EQ(page.vertical, 2);
    EXPECT_EQ(chart->m_bLargeChartVert, 2);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"resize 1000x700", "request", "resize 1000x700",
                                                    "request", "resize 1000x700", "request"}));
    // Inside a custom layout the buttons do nothing.
    chart->m_layout_view_type = 1;
    P(0)->chartCode = [](CPoint) { return 4; };
    chart->LButtonUp(CPoint(100, 5));
    EXPECT_EQ(page.large, 2);
}

TEST_F(ChartInputTest, PeriodButtonOpensThePeriodMenu) {
    Window(200, 80, 200);
    CClientDC dc(&m_host);
    chart->DrawAxe(&dc, 1);  // places the period button
    ASSERT_FALSE(chart->m_rcPeriodBtn.IsRectEmpty());
    std::vector<UINT> offered;
    // Stands in for the user: it sees the popup, notes its items and returns the chosen id, so no
    // real menu waits for input.
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            offered.push_back(menu.GetMenuItemID(static_cast<int>(i)));
        return 30219u;
    });
    chart->LButtonUp(chart->m_rcPeriodBtn.CenterPoint());
    EXPECT_EQ(offered,
              (std::vector<UINT>{30213, 30214, 30215, 30216, 30217, 30218, 30219, 30220, 30221, 30222}));
    EXPECT_EQ(chart->m_nPeriod, periodchart::kPeriodWeek);
    // The global keeps the command id, not the period value stored in the chart.
    EXPECT_EQ(g_MyPeriod, 30219);
}

TEST_F(ChartInputTest, PointerMoveTellsThePageAndPlacesTheTags) {
    Window(200, 80, 200);
    chart->m_pHostPage = &page;
    const CPoint pt(chart->Pos2X(150), P(0)->m_rect.CenterPoint().y);
    chart->MouseMove(pt);
    EXPECT_EQ(chart->m_nMouseBar, 150);
    // The expected tag is the plain pixel height of the pointer, so the check needs no price
    // scale.
    EXPECT_EQ(chart->m_strValueTag, CString(std::to_string(pt.y).c_str()));
    EXPECT_EQ(chart->m_rcDateTag.top, chart->m_rcDateAxe.top);
    EXPECT_EQ(chart->m_rcValueTag.left, chart->m_rcChart.right);
    EXPECT_EQ(chart->m_rcValueTag.right, chart->m_rect.right);
    ASSERT_FALSE(page.calls.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the text is left open.
    EXPECT_EQ(page.calls.back().rfind("cost 150", 0), 0u);
}

// After a full redraw the pointer's position is replayed, so that the read-outs follow the bar
// now under it: here a pushed new bar moves the window by one bar under a pointer that stays.
TEST_F(ChartInputTest, AFullRedrawReplaysThePointerSoTheReadOutsFollowTheNewBars) {
    Window(200, 80, 200);
    chart->m_pHostPage = &page;
    CPoint pt(chart->Pos2X(150), P(0)->m_rect.CenterPoint().y);
    // The real pointer is moved along with the MouseMove call, because the replay after a redraw
    // has no mouse message to take a position from.
    CPoint screen = pt;
    m_host.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    chart->MouseMove(pt);
    ASSERT_EQ(chart->m_nMouseBar, 150);
    page.calls.clear();

    const LONG newest = Weekdays(201).back();
    // The reply carries a single bar with the date of the 201st weekday, so the 200 loaded bars
    // become 201. The window then shifts from 120..199 to 121..200.
    const std::string push = periodtest::PeriodBody(kStock, 1, 1, 201, 200,
                                                    {periodtest::Flat(static_cast<uint32_t>(newest), 10.5f)});
    ASSERT_TRUE(chart->TakePeriodReply(push.data(), push.size(), 1));
    ASSERT_EQ(chart->m_nCount, 201);
    ASSERT_EQ(chart->X2Pos(pt.x), 151);  // the pointer now stands over the next bar
    // No further MouseMove was sent, so the new value can only come from the replay.
    EXPECT_EQ(chart->m_nMouseBar, 151);
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls.back().rfind("cost 151", 0), 0u);

    // A pointer outside the chart leaves the read-outs alone.
    screen = CPoint(chart->m_rect.right + 50, chart->m_rect.bottom + 50);
    m_host.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    page.calls.clear();
    const std::string again = periodtest::PeriodBody(
        kStock, 1, 1, 202, 201, {periodtest::Flat(static_cast<uint32_t>(Weekdays(202).back()), 10.6f)});
    ASSERT_TRUE(chart->TakePeriodReply(again.data(), again.size(), 1));
    EXPECT_EQ(chart->m_nMouseBar, 151);
    // The page does not even hear of the newest bar here, because the user has already pointed at
    // a bar of this stock.
    EXPECT_TRUE(page.calls.empty());
}

// A new stock's bars tell the page their newest bar, and keep telling it with every push,
// until the user points at them: a pointer left over the chart from the previous stock points
// at nothing of the new one (the chip distribution must not show that stock's pointed day).
TEST_F(ChartInputTest, ANewStocksChipFollowsItsNewestBarUntilThePointerMoves) {
    Window(200, 80, 200);
    chart->m_pHostPage = &page;
    const CPoint pt(chart->Pos2X(150), P(0)->m_rect.CenterPoint().y);
    CPoint screen = pt;
    m_host.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    chart->MouseMove(pt);
    ASSERT_EQ(page.calls.back().rfind("cost 150", 0), 0u);

    // Another stock under the pointer that stayed where it was.
    chart->SetStockID(kStockSz);
    // Cleared after the switch, so that only calls made while the new bars load are judged.
    page.calls.clear();
    LoadDays(120, 20);
    ASSERT_EQ(chart->m_nCount, 120);
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls.back(), "cost 119 0");
    // Checks each cost call and not just the last: a brief message for the pointed bar would
    // already show the wrong day, even if the newest bar followed.
    for (const std::string& call : page.calls) {
        if (call.rfind("cost ", 0) == 0) {
            EXPECT_EQ(call, "cost 119 0");
        }
    }
    // A push: still the newest bar.
    page.calls.clear();
    const std::string push = periodtest::PeriodBody(
        kStockSz, 1, 1, 121, 120, {periodtest::Flat(static_cast<uint32_t>(Weekdays(121).back()), 20.5f)});
    ASSERT_TRUE(chart->TakePeriodReply(push.data(), push.size(), 1));
    ASSERT_EQ(chart->m_nCount, 121);
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls.back(), "cost 120 0");

    // Once the user points at a bar, the chip follows the pointer, pushes included.
    const CPoint on(chart->Pos2X(100), pt.y);
    screen = on;
    m_host.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    chart->MouseMove(on);
    EXPECT_EQ(page.calls.back().rfind("cost 100", 0), 0u);
    page.calls.clear();
    const std::string next = periodtest::PeriodBody(
        kStockSz, 1, 1, 122, 121, {periodtest::Flat(static_cast<uint32_t>(Weekdays(122).back()), 20.6f)});
    ASSERT_TRUE(chart->TakePeriodReply(next.data(), next.size(), 1));
    ASSERT_FALSE(page.calls.empty());
    // The expected bar is worked out after the push, since the new bar may have moved the window
    // under the resting pointer.
    EXPECT_EQ(page.calls.back().rfind("cost " + std::to_string(chart->X2Pos(on.x)), 0), 0u)
        << page.calls.back();
    // With 122 bars the newest is 121, so this rules out a return to following the newest bar.
    EXPECT_NE(page.calls.back(), "cost 121 0");
}

TEST_F(ChartInputTest, InALayoutTheHostHearsOnlyTheChipNotifications) {
    // A chart in a custom layout has a host for its chip panes: it hears of the pointer, of
    // rebuilt panes and of size changes, and of nothing else the main quote page would get.
    Window(200, 80, 200);
    chart->m_layout_view_type = 1;
    chart->m_pHostPage = &page;
    chart->MouseMove(CPoint(chart->Pos2X(150), P(0)->m_rect.CenterPoint().y));
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_EQ(page.calls[0].rfind("cost 150", 0), 0u);

    page.calls.clear();
    P(0)->leftAxe = 1;
    chart->LButtonDblClk(P(0)->m_rect.CenterPoint());  // the main quote page would get "05"
    EXPECT_TRUE(page.calls.empty());

    // A pane count command rebuilds the panes, which the chip panes' host must hear about even
    // inside a layout.
    EXPECT_EQ(chart->OnCmdMsg(30236), 1);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"detach 1", "detach 0", "size change", "cost 199 0"}));
}

// ---- commands and typed text -------------------------------------------------------------------

TEST_F(ChartInputTest, CommandTable) {
    Window(200, 80, 200);
    chart->m_pHostPage = &page;
    EXPECT_EQ(chart->OnCmdMsg(30212), 1);
    EXPECT_EQ(chart->m_cPowerType, 2);
    EXPECT_EQ(g_MyFuQuanType, 30212);
    EXPECT_EQ(chart->OnCmdMsg(30212), 1);  // the same mode again returns to unadjusted
    EXPECT_EQ(chart->m_cPowerType, 0);
    EXPECT_EQ(g_MyFuQuanType, 30210);

    // The axis type is the id minus 30230. The order runs downwards so that the loop ends on type
    // 0.
    for (UINT id : {30232u, 30231u, 30230u}) {
        EXPECT_EQ(chart->OnCmdMsg(id), 1);
        EXPECT_EQ(chart->m_nAxisType, static_cast<int>(id) - 30230);
    }
    page.calls.clear();
    EXPECT_EQ(chart->OnCmdMsg(30239), 1);
    EXPECT_EQ(PaneCount(), 5);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"detach 1", "detach 0", "size change", "cost 199 0"}));

    const int panes = PaneCount();
    const short period = chart->m_nPeriod;
    EXPECT_EQ(chart->OnCmdMsg(12345), 1);  // unknown ids: handled, nothing changes
    EXPECT_EQ(PaneCount(), panes);
    EXPECT_EQ(chart->m_nPeriod, period);

    // 30100 without a context pane goes to the last pane.
    EXPECT_EQ(chart->OnCmdMsg(30100), 1);
    EXPECT_EQ(P(panes - 1)->commands, std::vector<UINT>{30100});
    // Called for its side effect: the pane under the point becomes the context pane, and the next
    // pane command goes there instead of to the last pane.
    chart->AddMenu(nullptr, P(1)->m_rect.CenterPoint());
    chart->OnCmdMsg(32781);
    EXPECT_EQ(P(1)->commands, std::vector<UINT>{32781});
}

TEST_F(ChartInputTest, ExpertIndicatorsThroughTheChooser) {
    auto* colour = MakeIndicator("WCK", {});
    // The main type decides which chooser offers an indicator: 33061 asks for kind 3 and 33062 for
    // kind 2.
    colour->m_MainType = 3;
    g_MyAddIndicator(colour);
    auto* system = MakeIndicator("JYX", {});
    system->m_MainType = 2;
    g_MyAddIndicator(system);
    EXPECT_EQ(chart->OnCmdMsg(33061), 0);  // cancelled
    EXPECT_EQ(P(0)->m_pIndWckx, nullptr);
    chooser.answer = "WCK";
    EXPECT_EQ(chart->OnCmdMsg(33061), 1);
    ASSERT_NE(P(0)->m_pIndWckx, nullptr);
    EXPECT_EQ(P(0)->m_pIndWckx->m_strName, "WCK");
    chooser.answer = "JYX";
    EXPECT_EQ(chart->OnCmdMsg(33062), 1);
    ASSERT_NE(P(0)->m_pIndJyxt, nullptr);
    // The cancelled call is recorded too, which is why kind 3 appears twice.
    EXPECT_EQ(chooser.kinds, (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(chart->OnCmdMsg(33063), 1);
    EXPECT_EQ(P(0)->m_pIndWckx, nullptr);
    EXPECT_EQ(P(0)->m_pIndJyxt, nullptr);
}

TEST_F(ChartInputTest, TypedPeriodsAndChartTypes) {
    Window(200, 80, 200);
    // The text 08 depends on the current period: it goes to the day chart from elsewhere, but from
    // the day chart on to the week. Texts such as 91 or 96 name one period whatever came before.
    const struct Case {
        const char* text;
        short before;
        int answer;
        short period;
        LONG command;
    } cases[] = {
        {"08", periodchart::kPeriod60Min, 1, periodchart::kPeriodDay, 30218},
        {"08", periodchart::kPeriodDay, 1, periodchart::kPeriodWeek, 30219},
        {"910", periodchart::kPeriodDay, 1, periodchart::kPeriodYear, 30222},
        {"91", periodchart::kPeriodDay, 1, periodchart::kPeriod1Min, 30213},
        {"96", periodchart::kPeriodWeek, 1, periodchart::kPeriodDay, 30218},
        {"90", periodchart::kPeriodDay, 0, periodchart::kPeriodDay, 30218},  // an indicator name; none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        chart->m_nPeriod = c.before;
        // Starts each case from a known id, so the refused text can be seen to leave the global
        // alone.
        g_MyPeriod = 30218;
        EXPECT_EQ(chart->Input(c.text), c.answer);
        EXPECT_EQ(chart->m_nPeriod, c.period);
        EXPECT_EQ(g_MyPeriod, c.command);
    }
    EXPECT_EQ(chart->Input("K"), 0);  // candles already
    EXPECT_EQ(chart->Input("B"), 1);
    EXPECT_EQ(chart->m_nKLineType, 2);
    // The chart type has to reach the main pane's indicator as well as the chart's own field.
    EXPECT_EQ(P(0)->m_pInd->m_nPlace, 2);
    EXPECT_EQ(chart->Input("B"), 0);
}

TEST_F(ChartInputTest, TypedIndicatorsGoToTheirKindOfPane) {
    chart->m_nSelChart = 0;  // the main pane is selected
    // RSI belongs in a sub-pane, so with the main pane selected it replaces the last pane's MACD.
    // The reverse holds below: MA2 goes to the main pane although a sub-pane is selected.
    EXPECT_EQ(chart->Input("RSI"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MA", "VOL", "RSI"}));
    chart->m_nSelChart = 1;
    EXPECT_EQ(chart->Input("MA2"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MA2", "VOL", "RSI"}));
    EXPECT_EQ(chart->Input("KDJ"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MA2", "KDJ", "RSI"}));
    EXPECT_EQ(chart->Input("NOSUCH"), 0);
    chart->m_nSelChart = 7;
    EXPECT_EQ(chart->Input("KDJ"), 1);  // a selection outside the panes takes it without effect
    EXPECT_EQ(Names(), (std::vector<std::string>{"MA2", "KDJ", "RSI"}));
}

TEST_F(ChartInputTest, IntervalStatisticsDialogReceivesTheWindow) {
    Window(200, 80, 200);
    // The price adjustment is switched on first, because the request and its caption carry the
    // mode's name.
    chart->OnCmdMsg(30212);
    EXPECT_EQ(chart->OnCmdMsg(32798), 1);
    ASSERT_EQ(stat.requests.size(), 1u);
    const HisStatRequest& r = stat.requests[0];
    EXPECT_EQ(r.chart, chart.get());
    EXPECT_EQ(r.first, 120);
    // The request names the last bar inclusively, so the exclusive draw end of 200 becomes 199.
    EXPECT_EQ(r.last, 199);
    EXPECT_EQ(r.mode, "前复权");
    EXPECT_EQ(r.name, "股票");
    EXPECT_EQ(r.caption, "股票 区间统计(前复权)");
}

// The current panel view of the child view, recording the date messages it receives.
class RecordingPanel : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        // The type tells what the data pointer refers to, so it must be checked before the cast.
        // The interval is copied, so the record does not depend on the sender's object.
        if (msg->type == 4) intervals.push_back(*static_cast<ST_PANEVIEW_INTERVAL*>(msg->data));
    }
    std::vector<ST_PANEVIEW_INTERVAL> intervals;
};

TEST_F(ChartInputTest, IntervalMenuSendsAtMostTheLast640Bars) {
    chart->m_lStockID = kShort;           // an A share: the fund statistics item is offered
    chart->Size(CRect(0, 0, 2200, 420));  // bars wider than a pixel
    LoadDays(700);
    chart->m_nScreenBars = 700;
    chart->m_nDrawFirst = 0;
    chart->m_nDrawEnd = 700;
    chart->m_pHostPage = &page;
    RecordingPanel panelView;
    view->m_pCurView = &panelView;
    std::vector<UINT> offered;
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            offered.push_back(menu.GetMenuItemID(static_cast<int>(i)));
        return 33018u;
    });
    // Both edges are turned back into bar numbers, which works only while each bar has a pixel
    // column of its own.
    CRect dragged(chart->Pos2X(0), 50, chart->Pos2X(699), 80);
    chart->ShowStat(dragged);
    // The recording panel is a local object, so the view must let go of it before any fatal
    // assertion can end the test.
    view->m_pCurView = nullptr;
    EXPECT_EQ(offered, (std::vector<UINT>{33017, 33018}));
    EXPECT_EQ(chart->m_nMouseState, 2);
    ASSERT_EQ(panelView.intervals.size(), 1u);
    const ST_PANEVIEW_INTERVAL& sent = panelView.intervals[0];
    EXPECT_EQ(sent.tag, 2);
    EXPECT_EQ(sent.kind, 2);
    EXPECT_EQ(sent.count, 640);
    // All 700 bars were dragged, and the limit drops the oldest: 700 - 640 = 60 is the first bar
    // sent.
    EXPECT_EQ(sent.start, chart->m_Drawn[60].m_lDate);
    EXPECT_EQ(sent.end, chart->m_Drawn[699].m_lDate);
}

TEST_F(ChartInputTest, ZoomInShowsTheDraggedBarsAtLeastTen) {
    // The higher bar is the exclusive end, so dragging from 150 to 120 shows 30 bars, 120 to 149.
    // A shorter span is filled up to ten: 190 - 185 = 5 needs five more, and 199 - 196 = 3 needs
    // seven.
    const struct {
        short from, to;  // dragged bars, either way round
        short first, end;
    } cases[] = {{150, 120, 120, 150},   // wide enough
                 {190, 185, 185, 195},   // five bars: five more on the right
                 {196, 199, 189, 199}};  // no room on the right: seven more on the left
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Window(200, 80, 200);
        // When the drag runs leftwards, the rectangle's left edge lies right of its right edge, so
        // ZoomIn has to accept rectangles that are not normalised.
        CRect dragged(chart->Pos2X(c.from), 10, chart->Pos2X(c.to), 20);
        chart->ZoomIn(dragged);
        EXPECT_EQ(chart->m_nDrawFirst, c.first);
        EXPECT_EQ(chart->m_nDrawEnd, c.end);
        EXPECT_EQ(chart->m_nScreenBars, c.end - c.first);
    }
    chart->m_nScreenBars = 10;  // ten bars or fewer: no further zoom
    CRect again(chart->Pos2X(181), 10, chart->Pos2X(185), 20);
    chart->ZoomIn(again);
    EXPECT_EQ(chart->m_nScreenBars, 10);
}

TEST_F(ChartInputTest, IntervalMarkDates) {
    // An end date of 0 means an open interval, which is closed with this trading date.
    g_MyCurTradeDate = 20230630;
    const struct {
        LONG start, end, markStart, markEnd;
    } cases[] = {{20230102, 20230201, 20230102, 20230201},
                 {20230102, 0, 20230102, 20230630},
                 {0, 20230201, 0, 0},
                 {20230301, 20230201, 0, 0}};
    for (const auto& c : cases) {
        // The marks carry over from one case to the next, so the last two rows also show that a
        // missing start, or an end before the start, clears earlier marks.
        chart->MarkupIntervalDate(c.start, c.end);
        EXPECT_EQ(chart->m_lMarkStart, c.markStart);
        EXPECT_EQ(chart->m_lMarkEnd, c.markEnd);
    }
}

TEST_F(ChartInputTest, RegressionChannel) {
    LoadDays(10);
    float start = 0, end = 0, up = 0, down = 0;
    // Only ten bars are loaded, so a range reaching to 20 is refused with 0.
    EXPECT_EQ(chart->XXHG(0, 20, start, end, up, down), 0);
    for (int i = 0; i < 5; ++i) {
        CHisDay& b = chart->m_Drawn[static_cast<size_t>(i)];
        b.m_fClose = 10.0f + i;  // a straight line
        // The closes lie exactly on the fitted line, so the channel's edges are simply the largest
        // gaps: 1.0 above at bar 2 and 2.0 below at bar 3.
        b.m_fHigh = b.m_fClose + (i == 2 ? 1.0f : 0.5f);
        b.m_fLow = b.m_fClose - (i == 3 ? 2.0f : 0.25f);
    }
    EXPECT_EQ(chart->XXHG(0, 4, start, end, up, down), 1);
    EXPECT_NEAR(start, 10.0f, 1e-4);
    EXPECT_NEAR(end, 14.0f, 1e-4);
    EXPECT_NEAR(up, 1.0f, 1e-4);
    EXPECT_NEAR(down, -2.0f, 1e-4);
    // With a single bar the line is its close, 12. The high of 13 gives 1 and the low of 11.75
    // gives -0.25.
    EXPECT_EQ(chart->XXHG(2, 2, start, end, up, down), 1);  // one bar: its own extremes
    EXPECT_NEAR(up, 1.0f, 1e-4);
    EXPECT_NEAR(down, -0.25f, 1e-4);
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

// Every command id of a popup and its submenus, in order.
void Collect(const CMenu& menu, std::vector<UINT>& ids) {
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        // Submenus are tested first, because an item that opens one has no command id of its own.
        // Separators have the id 0 and are skipped.
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i)))
            Collect(*sub, ids);
        else if (const UINT id = menu.GetMenuItemID(static_cast<int>(i)); id != 0)
            ids.push_back(id);
    }
}

TEST_F(ChartTest, ChartMenuHasSixPopups) {
    CMenu menu;
    {
        // Kept in its own block, so the module's resources are held only for the load and the
        // checks work on the loaded menu alone.
        const periodchart::CModuleResources resources;
        ASSERT_TRUE(menu.LoadMenu(40002));
    }
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    const struct {
        int popup;
        const char* title;
        size_t commands;
        UINT first, last;
    } cases[] = {{0, "CRClick", 28, 30500, 33056},     {1, "HRClick", 50, 30500, 30013},
                 {2, "BRClick", 12, 32862, 33016},     {3, "自定义模块的右键菜单", 39, 30100, 30029},
                 {4, "拖动后的菜单", 1, 33017, 33017}, {5, "贵金属菜单", 30, 30008, 30013}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CString title;
        menu.GetMenuString(static_cast<UINT>(c.popup), title, MF_BYPOSITION);
        EXPECT_EQ(title, c.title);
        std::vector<UINT> ids;
        Collect(*menu.GetSubMenu(c.popup), ids);
        // Fatal on purpose: front and back below are undefined on an empty list.
        ASSERT_EQ(ids.size(), c.commands);
        EXPECT_EQ(ids.front(), c.first);
        EXPECT_EQ(ids.back(), c.last);
    }
}

// Other code opens submenus of this menu by position: the view fills the page popup's templates,
// the controller offers the custom popup's periods, and the main quote page's top tab bar lists
// the page popup's periods.
TEST_F(ChartTest, SubmenusStandWhereTheirUsersOpenThem) {
    CMenu menu;
    {
        const periodchart::CModuleResources resources;
        ASSERT_TRUE(menu.LoadMenu(40002));
    }
    // Positions count every item, separators included, so inserting or removing anything ahead of
    // these submenus shifts them and breaks the code that opens them.
    const struct {
        int popup, position;
        const char* title;
        UINT first;
    } cases[] = {{1, 5, "指标模板", 32788}, {1, 11, "分析周期", 30213}, {3, 7, "分析周期", 30213}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CMenu* popup = menu.GetSubMenu(c.popup);
        ASSERT_NE(popup, nullptr);
        CString title;
        popup->GetMenuString(static_cast<UINT>(c.position), title, MF_BYPOSITION);
        EXPECT_EQ(title, c.title);
        CMenu* sub = popup->GetSubMenu(c.position);
        // GetSubMenu gives null for an item that is not a submenu, so a shifted position stops
        // here before the pointer is used.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetMenuItemID(0), c.first);
    }
}

}  // namespace
}  // namespace charttest

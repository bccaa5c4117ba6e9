// The drawing-tools base over a chart with simple linear mappings, hosted by a headless
// window: drawings made with the mouse and kept in chart terms per stock and type, hit tests
// with handles, moving, deleting, the right button, the interval, zoom and regression tools
// reaching their chart slots, the rubber band leaving no trace, the paint flags, the stored
// file and its damaged forms, the tool commands, and a picture of the drawings.
#include "outside/sketchpad/ToolChart.h"

#include "outside/sketchpad/MarkTextDlg.h"
#include "outside/sketchpad/ToolResources.h"
#include "src/widgets/DrawToolBar.h"

#include "src/appstate/GlobalState.h"
#include "support/TestSupport.h"
#include "tests/formulakit/FormulaDlgHarness.h"

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Frame.h"
#include "platform/afx/Wnd.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include "platform/core/UserFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace hl = platform::display::headless;
using sketchpad::ToolKind;

namespace {

// The price pane is (10,10)-(410,210): one minute a pixel from x = 10, a price of 0.1 a pixel
// from 0 at the bottom.
class FakeChart : public CToolChart {
public:
    short X2Pos(int x) override { return static_cast<short>(x - 10); }
    int Pos2X(short pos) override { return pos + 10; }
    LONG X2Time(int x) override { return x - 10; }
    int Time2X(LONG time) override { return static_cast<int>(time) + 10; }
    float Y2Value(int y) override { return static_cast<float>(210 - y) / 10.0f; }
    int Value2Y(float value) override { return 210 - static_cast<int>(std::lround(value * 10.0f)); }
    CRect GetChartRect() override { return CRect(10, 10, 410, 210); }
    int ToolType() override { return m_type; }
    void ShowStat(CRect& rc) override { m_stats.push_back(rc); }
    void ZoomIn(CRect& rc) override { m_zooms.push_back(rc); }
    int XXHG(short first, short last, float& start, float& end, float& above, float& below) override {
        m_regressions.push_back({first, last});
        start = 10;
        end = 12;
        above = 1;
        below = -1;
        return 1;
    }

    int m_type = 0;
    std::vector<CRect> m_stats, m_zooms;
    std::vector<std::pair<short, short>> m_regressions;
};

class Host : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "chart", WS_POPUP | WS_VISIBLE, 0, 0, 420, 220, nullptr, nullptr) !=
               FALSE;
    }
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(rc, RGB(0, 0, 0));
        if (m_chart) m_chart->Draw(dc, 1);
        EndPaint(&ps);
    }
    CToolChart* m_chart = nullptr;
};

class ToolChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
        g_MyUiColor[24] = RGB(255, 255, 0);
        g_MyUiColor[13] = RGB(0, 128, 255);
        std::filesystem::remove_all(testsupport::ProgramFolder() / "defineuser" / "drawtool");
        ASSERT_TRUE(m_host.Make());
        m_host.m_chart = &m_chart;
        m_chart.m_pOwner = &m_host;
        m_chart.m_rect = CRect(0, 0, 420, 220);
        m_chart.SetStockID(1000001);
        m_chart.LoadTool();
        hl::PumpPending();
    }
    void TearDown() override {
        m_host.DestroyWindow();
        hl::PumpPending();
    }

    void Drag(CPoint from, CPoint to) {
        m_chart.LButtonDown(from);
        m_chart.MouseMove(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        m_chart.MouseMove(to);
        m_chart.LButtonUp(to);
    }
    void DrawWith(UINT cmd, CPoint from, CPoint to) {
        m_chart.OnCmdMsg(cmd);
        Drag(from, to);
    }

    FakeChart m_chart;
    Host m_host;
};

TEST_F(ToolChartTest, SegmentDrawnByMouseIsKeptInChartTermsPerStockAndType) {
    DrawWith(30302, CPoint(50, 100), CPoint(150, 60));
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    const CBoxTool& tool = *m_chart.Tools()[0];
    EXPECT_EQ(tool.m_kind, ToolKind::Segment);
    ASSERT_EQ(tool.m_points.size(), 2u);
    EXPECT_EQ(tool.m_points[0].time, 40);
    EXPECT_FLOAT_EQ(tool.m_points[0].value, 11.0f);
    EXPECT_EQ(tool.m_points[1].time, 140);
    EXPECT_FLOAT_EQ(tool.m_points[1].value, 15.0f);
    EXPECT_EQ(m_chart.m_pSelTool, &tool);
    EXPECT_EQ(m_chart.m_nSelPoints, 2);
    EXPECT_EQ(m_chart.m_bDrawing, 0);
    EXPECT_EQ(m_chart.m_bCanPaint, 1);

    // Another stock has none; the first stock's drawing comes back with it.
    m_chart.SetStockID(1000002);
    EXPECT_TRUE(m_chart.Tools().empty());
    EXPECT_EQ(m_chart.m_pSelTool, nullptr);
    m_chart.SetStockID(1000001);
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_points[1].time, 140);

    // Another chart type (a K-line period) of the same stock keeps its own drawings.
    m_chart.m_type = 5;
    EXPECT_TRUE(m_chart.Tools().empty());
    DrawWith(30304, CPoint(60, 70), CPoint(61, 70));
    m_chart.m_type = 0;
    EXPECT_EQ(m_chart.Tools().size(), 1u);
    m_chart.m_type = 5;
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_kind, ToolKind::HorizontalLine);
}

TEST_F(ToolChartTest, WhatEachToolLeavesBehind) {
    struct Case {
        UINT cmd;
        CPoint from, to;
        size_t kept;
        ToolKind kind;
    };
    const Case cases[] = {
        {30302, {50, 100}, {51, 101}, 0, ToolKind::None},            // a click is no segment
        {30303, {50, 100}, {90, 80}, 1, ToolKind::Ray},              //
        {30304, {50, 100}, {50, 100}, 1, ToolKind::HorizontalLine},  // a click places a level
        {30306, {50, 100}, {200, 100}, 1, ToolKind::Regression},     //
        {30307, {50, 100}, {200, 150}, 0, ToolKind::None},           // interval: statistics only
        {30308, {50, 100}, {200, 150}, 0, ToolKind::None},           // zoom: the chart zooms
        {30301, {50, 100}, {200, 150}, 0, ToolKind::None},           // the pointer draws nothing
        {30309, {50, 100}, {200, 150}, 0, ToolKind::None},           // a text mark needs its text
        {30315, {50, 100}, {200, 150}, 1, ToolKind::Segment},        // spare ids draw segments
        {30302, {5, 100}, {200, 150}, 0, ToolKind::None},            // outside the price pane
    };
    m_chart.m_pAskMarkText = [](CToolChart*, CString&) { return false; };  // its prompt cancelled
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        m_chart.DeleteTool();
        DrawWith(c.cmd, c.from, c.to);
        ASSERT_EQ(m_chart.Tools().size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(m_chart.Tools()[0]->m_kind, c.kind);
        }
        EXPECT_EQ(m_chart.m_bCanPaint, 1);
        EXPECT_EQ(m_chart.m_bDrawing, 0);
    }
}

TEST_F(ToolChartTest, IntervalZoomAndRegressionReachTheirChartSlots) {
    DrawWith(30307, CPoint(200, 150), CPoint(50, 100));
    ASSERT_EQ(m_chart.m_stats.size(), 1u);
    EXPECT_EQ(m_chart.m_stats[0], CRect(50, 100, 200, 150));  // normalised, whichever way dragged
    EXPECT_TRUE(m_chart.m_zooms.empty());

    DrawWith(30308, CPoint(60, 40), CPoint(300, 180));
    ASSERT_EQ(m_chart.m_zooms.size(), 1u);
    EXPECT_EQ(m_chart.m_zooms[0], CRect(60, 40, 300, 180));

    // A drag that ends beyond the pane is held at its edge.
    DrawWith(30307, CPoint(300, 50), CPoint(900, 400));
    ASSERT_EQ(m_chart.m_stats.size(), 2u);
    EXPECT_EQ(m_chart.m_stats[1], CRect(300, 50, 409, 209));

    DrawWith(30306, CPoint(210, 100), CPoint(60, 100));
    m_chart.m_regressions.clear();
    int handle = 0;
    m_chart.SelectTool(CPoint(5, 5), handle);  // no handles over the lines
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(420, 220, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    m_chart.DrawTool(&dc);
    // The channel spans the minutes under the drag, first before last.
    ASSERT_FALSE(m_chart.m_regressions.empty());
    EXPECT_EQ(m_chart.m_regressions[0], std::make_pair(short(50), short(200)));
    // Centre line from (60, y(10)) to (210, y(12)), and the lines one price above and below.
    EXPECT_EQ(dc.GetPixel(60, 110), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetPixel(210, 90), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetPixel(60, 100), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetPixel(60, 120), RGB(255, 255, 0));
    dc.SelectObject(old);
}

TEST_F(ToolChartTest, HitTestsFindHandlesBodiesAndNothing) {
    DrawWith(30302, CPoint(50, 100), CPoint(150, 60));    // tool 0: segment
    DrawWith(30304, CPoint(300, 180), CPoint(300, 180));  // tool 1: level at y 180
    DrawWith(30303, CPoint(100, 200), CPoint(120, 190));  // tool 2: ray up to the right
    struct Case {
        CPoint pt;
        int hit;
        int handle;
    };
    const Case cases[] = {
        {{50, 100}, 0, 0},   {{152, 62}, 0, 1},   // the segment's ends, within reach
        {{100, 80}, 0, -1},  {{100, 83}, 0, -1},  // its body and three pixels off it
        {{100, 85}, -1, -1},                      // four pixels off: nothing
        {{170, 52}, -1, -1},                      // beyond its end
        {{20, 180}, 1, -1},  {{300, 180}, 1, 0},  // the level runs across the pane
        {{300, 100}, 2, -1},                      // the ray goes on past its second point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        int handle = 7;
        const int hit = m_chart.SelectTool(c.pt, handle);
        EXPECT_EQ(hit, c.hit >= 0 ? 1 : 0);
        if (c.hit >= 0) {
            EXPECT_EQ(m_chart.m_pSelTool, m_chart.Tools()[static_cast<size_t>(c.hit)].get());
            EXPECT_EQ(handle, c.handle);
        } else {
            EXPECT_EQ(m_chart.m_pSelTool, nullptr);
            EXPECT_EQ(m_chart.m_nSelPoints, 0);
        }
    }
}

TEST_F(ToolChartTest, DraggingMovesAPointOrTheWholeDrawingAndStoresIt) {
    DrawWith(30302, CPoint(50, 100), CPoint(150, 60));
    m_chart.OnCmdMsg(30301);
    Drag(CPoint(150, 60), CPoint(170, 40));  // the second handle
    const CBoxTool& tool = *m_chart.Tools()[0];
    EXPECT_EQ(tool.m_points[0].time, 40);
    EXPECT_EQ(tool.m_points[1].time, 160);
    EXPECT_FLOAT_EQ(tool.m_points[1].value, 17.0f);
    Drag(CPoint(110, 70), CPoint(120, 80));  // the body: both points shift
    EXPECT_EQ(tool.m_points[0].time, 50);
    EXPECT_FLOAT_EQ(tool.m_points[0].value, 10.0f);
    EXPECT_EQ(tool.m_points[1].time, 170);
    // Stored: a reload gives the moved drawing.
    m_chart.LoadTool();
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_points[1].time, 170);
}

TEST_F(ToolChartTest, ChannelTakesAThirdClickForItsParallel) {
    DrawWith(30305, CPoint(50, 150), CPoint(250, 100));
    EXPECT_TRUE(m_chart.Tools().empty());
    EXPECT_EQ(m_chart.m_bDrawing, 1);  // the moves go to the base until the third click
    m_chart.MouseMove(CPoint(150, 150));
    m_chart.LButtonDown(CPoint(150, 155));
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    const CBoxTool& tool = *m_chart.Tools()[0];
    EXPECT_EQ(tool.m_kind, ToolKind::Channel);
    ASSERT_EQ(tool.m_points.size(), 3u);
    EXPECT_EQ(tool.m_points[2].time, 140);
    EXPECT_EQ(m_chart.m_bDrawing, 0);
    EXPECT_EQ(m_chart.m_bCanPaint, 1);
    // The parallel is hit through its whole length: at x 50 it lies 30 pixels under the line.
    int handle = 0;
    EXPECT_EQ(m_chart.SelectTool(CPoint(50, 180), handle), 1);
}

// While the channel waits for its third click the host window may repaint (a tip going, a
// push): the band stays true to the screen, so the next move leaves no stray line, and a click
// outside the price pane places the parallel at the pane's edge.
TEST_F(ToolChartTest, TheChannelsBandSurvivesARepaintAndItsParallelStaysInThePane) {
    const HWND host = m_host.GetSafeHwnd();
    hl::PumpPending();
    const COLORREF ground = hl::ClientPixel(host, POINT{150, 180});
    DrawWith(30305, CPoint(50, 150), CPoint(250, 100));
    m_chart.MouseMove(CPoint(150, 180));  // the parallel through (150,180) follows the pointer
    ASSERT_NE(hl::ClientPixel(host, POINT{150, 180}), ground);
    m_host.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_NE(hl::ClientPixel(host, POINT{150, 180}), ground) << "the band is in the new picture";
    m_chart.MouseMove(CPoint(150, 60));
    EXPECT_EQ(hl::ClientPixel(host, POINT{150, 180}), ground) << "and the move takes it away";
    EXPECT_NE(hl::ClientPixel(host, POINT{150, 60}), ground);

    m_chart.LButtonDown(CPoint(150, 300));  // below the pane
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    const sketchpad::ToolPoint third = m_chart.Tools()[0]->m_points[2];
    EXPECT_EQ(third.time, 140);
    EXPECT_FLOAT_EQ(third.value, m_chart.Y2Value(209));  // the pane's last row
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(host, POINT{150, 60}), ground);
    EXPECT_TRUE(hl::SaveWindowPng(host, (testsupport::PictureFolder() / "sketchpad_channel.png").string()));
}

TEST_F(ToolChartTest, DeleteRemovesTheSelectionAndStoresTheRest) {
    DrawWith(30302, CPoint(50, 100), CPoint(150, 60));
    DrawWith(30302, CPoint(50, 150), CPoint(150, 190));
    const std::string path = sketchpad::ToolFilePath(1000001, 0);
    int handle = 0;
    ASSERT_EQ(m_chart.SelectTool(CPoint(100, 80), handle), 1);
    // What the Delete key does.
    m_chart.DeleteTool(m_chart.m_pSelTool);
    m_chart.SaveTool();
    EXPECT_EQ(m_chart.m_pSelTool, nullptr);
    m_chart.LoadTool();
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_points[1].time, 140);
    EXPECT_FLOAT_EQ(m_chart.Tools()[0]->m_points[1].value, 2.0f);
    // The last one gone, the file goes too.
    m_chart.DeleteTool(m_chart.Tools()[0].get());
    m_chart.SaveTool();
    EXPECT_FALSE(PathFileExists(path.c_str()));
    // Deleting something that is not the chart's changes nothing.
    CBoxTool stranger;
    m_chart.DeleteTool(&stranger);
    m_chart.DeleteTool(nullptr);
}

TEST_F(ToolChartTest, RightClickOnADrawingSelectsItAndTakesTheClick) {
    DrawWith(30302, CPoint(50, 100), CPoint(150, 60));
    m_chart.OnCmdMsg(30301);
    int handle = 0;
    m_chart.SelectTool(CPoint(5, 5), handle);  // nothing selected
    EXPECT_EQ(m_chart.RButtonDown(CPoint(100, 80)), 1);
    EXPECT_EQ(m_chart.m_pSelTool, m_chart.Tools()[0].get());
    EXPECT_NE(m_chart.RButtonUp(CPoint(100, 80)), 0);  // no context menu
    EXPECT_EQ(m_chart.RButtonDown(CPoint(300, 30)), 0);
    EXPECT_EQ(m_chart.m_pSelTool, nullptr);
    EXPECT_EQ(m_chart.RButtonUp(CPoint(300, 30)), 0);  // the menu shows
}

TEST_F(ToolChartTest, RubberBandHoldsPaintingBackAndLeavesNoTrace) {
    hl::PumpPending();
    const POINT probe{100, 80};
    const COLORREF before = hl::ClientPixel(m_host.GetSafeHwnd(), probe);
    m_chart.OnCmdMsg(30302);
    m_chart.LButtonDown(CPoint(50, 100));
    EXPECT_EQ(m_chart.m_bCanPaint, 0);
    EXPECT_EQ(m_chart.m_bDrawing, 1);
    m_chart.MouseMove(CPoint(150, 60));
    EXPECT_NE(hl::ClientPixel(m_host.GetSafeHwnd(), probe), before);  // the band is shown
    m_chart.MouseMove(CPoint(150, 190));
    EXPECT_EQ(hl::ClientPixel(m_host.GetSafeHwnd(), probe), before);  // and taken back
    m_chart.m_bNeedRedraw = 1;                                        // a reply came meanwhile
    m_chart.LButtonUp(CPoint(150, 190));
    EXPECT_EQ(m_chart.m_bCanPaint, 1);
    EXPECT_EQ(m_chart.m_bNeedRedraw, 0);
    // After the repaint the stored drawing shows in the drawing colour.
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(m_host.GetSafeHwnd(), POINT{100, 145}), RGB(255, 255, 0));
}

TEST_F(ToolChartTest, ToolCommandsAndTheirMenuMarks) {
    EXPECT_EQ(m_chart.OnCmdMsg(30302), 1);
    EXPECT_EQ(m_chart.m_nToolCmd, 30302u);
    EXPECT_EQ(m_chart.OnMenu(30319), 1);
    EXPECT_EQ(m_chart.m_nToolCmd, 30319u);
    EXPECT_EQ(m_chart.OnCmdMsg(30320), 0);
    EXPECT_EQ(m_chart.OnCmdMsg(30300), 0);
    EXPECT_EQ(m_chart.m_nToolCmd, 30319u);
    // Without a tool bar 30013 is taken and changes nothing.
    g_MypDrawToolBar = nullptr;
    EXPECT_EQ(m_chart.OnCmdMsg(30013), 1);
    EXPECT_EQ(m_chart.m_nToolCmd, 30319u);

    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int check) override { checked = check; }
        BOOL enabled = -1;
        int checked = -1;
    };
    const struct {
        UINT id;
        int answer;
        int checked;
    } cases[] = {{30319, 1, 1}, {30302, 1, 0}, {30013, 1, 0}, {30320, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Probe probe;
        probe.m_nID = c.id;
        EXPECT_EQ(m_chart.OnUpdateMenu(&probe), c.answer);
        EXPECT_EQ(probe.checked, c.checked);
    }
}

TEST_F(ToolChartTest, TextMarkTakesTheOwnersTextCutToItsLimit) {
    m_chart.m_pAskMarkText = [](CToolChart*, CString& text) {
        text = CString('x', 100);
        return true;
    };
    m_chart.OnCmdMsg(30309);
    m_chart.LButtonDown(CPoint(100, 100));
    m_chart.LButtonUp(CPoint(100, 100));
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_strText.GetLength(), static_cast<int>(sketchpad::kMaxMarkText));
    m_chart.LoadTool();
    ASSERT_EQ(m_chart.Tools().size(), 1u);
    EXPECT_EQ(m_chart.Tools()[0]->m_kind, ToolKind::TextMark);
    int handle = 0;
    EXPECT_EQ(m_chart.SelectTool(CPoint(130, 95), handle), 1);  // inside the text
}

// The text tool as the charts have it, with the base's own prompt: a click opens "文字标注",
// and what the user types there, once confirmed, stands at the click; a cancelled or empty
// prompt places nothing, and a text longer than a mark holds cannot be typed.
TEST_F(ToolChartTest, TheTextToolAsksForItsTextAtTheClick) {
    ASSERT_EQ(m_chart.m_pAskMarkText, &sketchpad::AskMarkText);
    struct Case {
        const char* what;
        std::string typed;
        int button;
        std::string kept;  // "" no mark
    } const cases[] = {
        {"typed and confirmed", "压力位", IDOK, "压力位"},
        {"cancelled", "支撑", IDCANCEL, ""},
        {"only blanks", "   ", IDOK, ""},
        {"longer than a mark holds", std::string(80, 'x'), IDOK, std::string(sketchpad::kMaxMarkText, 'x')},
    };
    m_chart.OnCmdMsg(30309);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_chart.DeleteTool();
        std::string caption;
        HWND dlg = nullptr;
        formuladlg::Script script({
            [&] {
                dlg = formuladlg::OpenDialogWith(CMarkTextDlg::kEditId);
                return dlg != nullptr;
            },
            [&] {
                char text[64] = {};
                ::GetWindowText(dlg, text, sizeof text);
                caption = text;
                formuladlg::Type(dlg, CMarkTextDlg::kEditId, c.typed.c_str());
                if (c.button == IDOK && c.kept == c.typed) {
                    EXPECT_TRUE(hl::SaveWindowPng(
                        dlg, (testsupport::PictureFolder() / "sketchpad_text_prompt.png").string()));
                }
                formuladlg::Click(dlg, c.button);
                return true;
            },
        });
        m_chart.LButtonDown(CPoint(120, 80));
        m_chart.LButtonUp(CPoint(120, 80));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(caption, "文字标注");
        if (c.kept.empty()) {
            EXPECT_TRUE(m_chart.Tools().empty());
            continue;
        }
        ASSERT_EQ(m_chart.Tools().size(), 1u);
        const CBoxTool& mark = *m_chart.Tools()[0];
        EXPECT_EQ(mark.m_kind, ToolKind::TextMark);
        EXPECT_EQ(std::string(mark.m_strText.GetString()), c.kept);
        ASSERT_EQ(mark.m_points.size(), 1u);
        EXPECT_EQ(mark.m_points[0].time, 110);  // the click's minute and price
        EXPECT_FLOAT_EQ(mark.m_points[0].value, 13.0f);
    }
}

TEST_F(ToolChartTest, PictureOfTheDrawings) {
    DrawWith(30302, CPoint(40, 180), CPoint(160, 60));
    DrawWith(30303, CPoint(200, 190), CPoint(240, 150));
    DrawWith(30304, CPoint(100, 40), CPoint(100, 40));
    DrawWith(30306, CPoint(250, 100), CPoint(390, 100));
    DrawWith(30305, CPoint(60, 200), CPoint(200, 130));
    m_chart.LButtonDown(CPoint(120, 200));
    m_chart.m_pAskMarkText = [](CToolChart*, CString& text) {
        text = "压力位";
        return true;
    };
    m_chart.OnCmdMsg(30309);
    m_chart.LButtonDown(CPoint(300, 60));
    int handle = 0;
    m_chart.SelectTool(CPoint(100, 120), handle);
    m_host.Invalidate();
    hl::PumpPending();
    const std::string png = (testsupport::PictureFolder() / "sketchpad_drawings.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), png));
}

TEST_F(ToolChartTest, ToolBarButtonsAndTheShowCommand) {
    // Heap-allocated: the frame deletes itself when its window goes.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CDrawToolBar* bar = g_MyCreateDrawToolBar(frame);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(g_MypDrawToolBar, bar);
    EXPECT_FALSE(bar->IsWindowVisible());
    for (int i = 0; i < sketchpad::kToolBarButtons; ++i)
        EXPECT_EQ(bar->GetItemID(i), 30301u + static_cast<UINT>(i));
    // Three columns: the rows end after the third, sixth and ninth button.
    ASSERT_TRUE(bar->SetColumns(3));
    for (int i = 0; i < sketchpad::kToolBarButtons; ++i)
        EXPECT_EQ((bar->GetButtonStyle(i) & TBBS_WRAPPED) != 0, i % 3 == 2) << i;

    // 30013 shows it and turns drawing mode on; again hides it and turns it off.
    EXPECT_EQ(m_chart.OnCmdMsg(30013), 1);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(m_chart.m_nToolCmd, 30301u);
    EXPECT_EQ(m_chart.OnCmdMsg(30013), 1);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(m_chart.m_nToolCmd, 0u);
    frame->DestroyWindow();
    hl::PumpPending();
    g_MypDrawToolBar = nullptr;
}

// ---- storage ----

std::string Stored(const std::vector<CBoxTool>& tools) {
    sketchpad::ToolList list;
    for (const CBoxTool& t : tools) list.push_back(std::make_unique<CBoxTool>(t));
    return sketchpad::SerializeTools(list);
}

CBoxTool Make(ToolKind kind, std::vector<sketchpad::ToolPoint> pts, const char* text = "") {
    CBoxTool t(kind);
    t.m_points = std::move(pts);
    t.m_strText = text;
    return t;
}

TEST(ToolStoreTest, RoundTripAndDamagedBytes) {
    const std::string good = Stored({Make(ToolKind::Segment, {{930, 10.5f}, {1100, 11.25f}}),
                                     Make(ToolKind::TextMark, {{1300, 9.0f}}, "支撑"),
                                     Make(ToolKind::Channel, {{1, 1}, {2, 2}, {3, 3}})});
    const auto back = sketchpad::ParseTools(good);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[0]->m_points[1].time, 1100);
    EXPECT_FLOAT_EQ((*back)[0]->m_points[1].value, 11.25f);
    EXPECT_STREQ((*back)[1]->m_strText.GetString(), "支撑");
    EXPECT_EQ((*back)[2]->m_points.size(), 3u);

    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string countTooHigh = good;
    countTooHigh[6] = 4;
    std::string zoomKind = Stored({Make(ToolKind::Segment, {{1, 1}, {2, 2}})});
    zoomKind[8] = static_cast<char>(ToolKind::Zoom);
    std::string unknownKind = zoomKind;
    unknownKind[8] = 42;
    std::string wrongPoints = Stored({Make(ToolKind::HorizontalLine, {{1, 1}, {2, 2}})});
    std::string nulInText = Stored({Make(ToolKind::TextMark, {{1, 1}}, "ab")});
    nulInText[nulInText.size() - 1] = '\0';
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"bad magic", badMagic},
        {"truncated", good.substr(0, good.size() - 1)},
        {"bytes left over", good + "x"},
        {"count beyond the bytes", countTooHigh},
        {"count beyond the limit", std::string("SKPD\x01\x00\xff\xff", 8)},
        {"a kind that is never kept", zoomKind},
        {"unknown kind", unknownKind},
        {"points that do not fit the kind", wrongPoints},
        {"zero byte in a text", nulInText},
        {"larger than the cap", good + std::string(sketchpad::kMaxToolFileBytes, '\0')},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        EXPECT_FALSE(sketchpad::ParseTools(d.bytes));
    }
}

TEST(ToolStoreTest, FilesAreNamedFromNumbersAndDamagedFilesGiveNoDrawings) {
    const std::string path = sketchpad::ToolFilePath(2600036, 7);
    EXPECT_NE(path.find("defineuser\\drawtool\\2600036_7.dat"), std::string::npos);
    EXPECT_EQ(sketchpad::ToolFilePath(-1, 0), "");
    EXPECT_FALSE(sketchpad::SaveTools(-1, 0, {}));

    sketchpad::ToolList list;
    list.push_back(std::make_unique<CBoxTool>(Make(ToolKind::Ray, {{5, 1}, {6, 2}})));
    ASSERT_TRUE(sketchpad::SaveTools(2600036, 7, list));
    EXPECT_EQ(sketchpad::LoadTools(2600036, 7).size(), 1u);
    EXPECT_TRUE(sketchpad::LoadTools(2600036, 8).empty());

    const auto native = testsupport::ProgramFolder() / "defineuser" / "drawtool" / "2600036_7.dat";
    std::string bytes = testsupport::ReadBytes(native);
    testsupport::WriteBytes(native, bytes.substr(0, bytes.size() - 3));
    EXPECT_TRUE(sketchpad::LoadTools(2600036, 7).empty());
    testsupport::WriteBytes(native, std::string(sketchpad::kMaxToolFileBytes + 10, 'S'));
    EXPECT_TRUE(sketchpad::LoadTools(2600036, 7).empty());
}

// A drawing file cut short keeps the drawings that are whole: the damaged file is kept aside
// whole under the name the notice gives, the whole drawings take its place at once, and the
// user's next drawing is saved with them.
TEST(ToolStoreTest, AFileCutShortKeepsItsWholeDrawings) {
    const std::string three =
        Stored({Make(ToolKind::Segment, {{1, 1}, {2, 2}}), Make(ToolKind::Segment, {{3, 3}, {4, 4}}),
                Make(ToolKind::Segment, {{5, 5}, {6, 6}})});
    ASSERT_EQ(three.size(), 65u);
    const std::string path = sketchpad::ToolFilePath(600299, 1);
    const auto native = testsupport::ProgramFolder() / "defineuser" / "drawtool" / "600299_1.dat";
    const auto kept = testsupport::ProgramFolder() / "defineuser" / "drawtool" / "600299_1.dat.bak";
    struct Case {
        const char* what;
        std::string bytes;
        size_t whole;
    } cases[] = {
        {"cut inside the third drawing", three.substr(0, 50), 2},
        {"cut inside the first drawing", three.substr(0, 20), 0},
        {"count beyond the drawings", three.substr(0, 6) + std::string("\x04\x00", 2) + three.substr(8), 3},
        {"bytes behind the drawings", three + "xyz", 3},
        {"random bytes", std::string("\x91\x33\x07\xfe\x10\x55", 6), 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(native.parent_path());
        testsupport::WriteBytes(native, c.bytes);
        platform::TakeUserFileNotices();
        sketchpad::ToolList tools = sketchpad::LoadTools(600299, 1);
        ASSERT_EQ(tools.size(), c.whole);
        for (size_t i = 0; i < tools.size(); ++i)
            EXPECT_EQ(tools[i]->m_points[0].time, static_cast<LONG>(2 * i + 1));
        EXPECT_EQ(testsupport::ReadBytes(kept), c.bytes);
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].text.find(platform::ShownPath(path) + " 已损坏，原文件已另存为 " +
                                       platform::ShownPath(path + ".bak")),
                  std::string::npos)
            << notices[0].text;
        // The whole drawings are on disk at once; the next start finds them without a word.
        EXPECT_EQ(std::filesystem::exists(native), c.whole > 0);
        EXPECT_EQ(sketchpad::LoadTools(600299, 1).size(), c.whole);
        EXPECT_TRUE(platform::TakeUserFileNotices().empty());
        tools.push_back(std::make_unique<CBoxTool>(Make(ToolKind::Ray, {{9, 9}, {10, 10}})));
        ASSERT_TRUE(sketchpad::SaveTools(600299, 1, tools));
        EXPECT_EQ(sketchpad::LoadTools(600299, 1).size(), c.whole + 1);
        EXPECT_EQ(testsupport::ReadBytes(kept), c.bytes) << "the copy is never replaced";
    }
}

// A damaged drawing file that cannot be kept aside (a read-only folder) is left as it is and
// never replaced: the user is told, and a new drawing is not saved over it.
TEST(ToolStoreTest, ADamagedFileThatCannotBeKeptAsideIsNotReplaced) {
    const std::string two =
        Stored({Make(ToolKind::Segment, {{1, 1}, {2, 2}}), Make(ToolKind::Segment, {{3, 3}, {4, 4}})});
    const auto native = testsupport::ProgramFolder() / "defineuser" / "drawtool" / "600300_1.dat";
    std::filesystem::remove_all(native.parent_path());
    testsupport::WriteBytes(native, two.substr(0, 40));
    std::filesystem::permissions(native.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    platform::TakeUserFileNotices();
    {
        const testsupport::WithoutFileOverride asUser;
        sketchpad::ToolList tools = sketchpad::LoadTools(600300, 1);
        EXPECT_EQ(tools.size(), 1u);
        tools.push_back(std::make_unique<CBoxTool>(Make(ToolKind::Ray, {{9, 9}, {10, 10}})));
        EXPECT_FALSE(sketchpad::SaveTools(600300, 1, tools));
    }
    std::filesystem::permissions(native.parent_path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(testsupport::ReadBytes(native), two.substr(0, 40));
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 2u) << platform::UserFileNoticesText(notices);
    EXPECT_EQ(notices[0].kind, platform::UserFileNotice::Kind::Damaged);
    EXPECT_EQ(notices[1].kind, platform::UserFileNotice::Kind::NotWritten);
}

TEST(ToolCommandTest, CommandsMapToKinds) {
    const struct {
        UINT id;
        ToolKind kind;
        bool tool;
    } cases[] = {
        {30300, ToolKind::None, false},          {30301, ToolKind::None, true},
        {30302, ToolKind::Segment, true},        {30303, ToolKind::Ray, true},
        {30304, ToolKind::HorizontalLine, true}, {30305, ToolKind::Channel, true},
        {30306, ToolKind::Regression, true},     {30307, ToolKind::Interval, true},
        {30308, ToolKind::Zoom, true},           {30309, ToolKind::TextMark, true},
        {30310, ToolKind::Segment, true},        {30319, ToolKind::Segment, true},
        {30320, ToolKind::None, false},          {30013, ToolKind::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(sketchpad::KindOfCommand(c.id), c.kind);
        EXPECT_EQ(sketchpad::IsToolCommand(c.id), c.tool);
    }
}

}  // namespace
